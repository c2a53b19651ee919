/*
 * Offers the pki layer to the application's programs as procedures that take and return plain
 * texts. Where that layer reports failure with an empty optional, the wrapper returns an empty
 * text, so a caller cannot tell a failure from an empty result by the text alone. The file readers
 * resolve their name through PathOf first; the conversions need no area. RegisterPkiWrappers binds
 * the procedures to names, using one table for each of the two common signatures and single
 * registrations for the rest.
 */
#include "einvoice/pki_wrappers.h"

#include <filesystem>
#include <limits>
#include <optional>

#include "einvoice/invoice_texts.h"
#include "einvoice/x_crypto_utils.h"
#include "platform/pki/certificate.h"
#include "platform/pki/codec.h"
#include "platform/pki/pki_error.h"
#include "platform/pki/provider.h"
#include "platform/pki/rsa_key.h"
#include "platform/runtime/program_args.h"
#include "platform/runtime/text.h"

namespace einvoice {

using runtime::Args;
using runtime::Value;

namespace {

std::filesystem::path PathOf(InvoiceArea& area, std::string_view file) {
  return area.rt().files().PathFor(file);
}

}  // namespace

void Decpki() { pki::LoadProviders(); }

std::string CnvB64StrFromBytes(std::string_view bytes) { return pki::Base64FromBytes(bytes); }

std::string CnvBytesFromB64Str(std::string_view text) {
  return pki::BytesFromBase64(text).value_or(std::string());
}

std::string CnvHexStrFromBytes(std::string_view bytes) { return pki::HexFromBytes(bytes); }

std::string CnvBytesFromHexStr(std::string_view hex) {
  return pki::BytesFromHex(hex).value_or(std::string());
}

std::string CnvB64StrFromHexStr(std::string_view hex) {
  // Goes through the raw bytes: 4D616E becomes the three bytes of Man, then TWFu. Hexadecimal that
  // cannot be decoded has become an empty text by then, so the failure carries through as empty.
  return CnvB64StrFromBytes(CnvBytesFromHexStr(hex));
}

std::string CnvHexStrFromB64Str(std::string_view text) {
  return CnvHexStrFromBytes(CnvBytesFromB64Str(text));
}

std::string ConvertUTF8(std::string_view latin1) { return runtime::Latin1ToUtf8(latin1); }

std::string ConvertLatin1(std::string_view utf8) { return runtime::Utf8ToLatin1(utf8); }

std::string RsaReadPrivateKey(InvoiceArea& area, std::string_view file, std::string_view password) {
  const std::filesystem::path path = PathOf(area, file);
  // The reader must use p, the password OpenWithPassword hands to it, and not the caller's
  // password, which may differ from it.
  return OpenWithPassword(password, [&](std::string_view p) { return pki::ReadEncryptedPrivateKey(path, p); })
      .value_or(std::string());
}

std::string RsaReadPublicKey(InvoiceArea& area, std::string_view file) {
  return pki::ReadPublicKey(PathOf(area, file)).value_or(std::string());
}

std::string RsaReadPrivateKeyInfo(InvoiceArea& area, std::string_view file) {
  return pki::ReadPrivateKeyInfo(PathOf(area, file)).value_or(std::string());
}

std::string RsaGetPublicKeyFromCert(InvoiceArea& area, std::string_view file) {
  return pki::PublicKeyFromCertificateFile(PathOf(area, file)).value_or(std::string());
}

std::string GetRSAKeyValueFromCert(InvoiceArea& area, std::string_view file) {
  std::optional<std::string> key = pki::PublicKeyFromCertificateFile(PathOf(area, file));
  // Only a certificate whose key cannot be read brings up the message; a key that fails to convert
  // to XML gives the empty text silently.
  if (!key) {
    area.Message(std::string(texts::kCannotReadCertificateFile) + std::string(file) + "'");
    return std::string();
  }
  return pki::KeyToXml(*key).value_or(std::string());
}

std::string PkiGetLastError() { return pki::LastErrorText(); }

std::string PkiErrorLookup(int code) { return pki::ErrorLookup(code); }

namespace {

// A program's number as an error code: one beyond int's range (or not a
// number) is no code at all.
int ErrorCodeOf(double n) {
  // NaN fails both comparisons and so takes the -1 branch. The test must come before the cast,
  // because converting a double outside int's range is undefined behaviour. A fraction is cut off:
  // 12.9 becomes 12, while 3e9 becomes -1.
  return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() ? static_cast<int>(n)
                                                                                     : -1;
}

}  // namespace

void RegisterPkiWrappers(InvoiceArea& area) {
  runtime::Registry& reg = area.rt().registry();
  runtime::Dispatcher& d = area.rt().dispatcher();
  using Text1 = std::string (*)(std::string_view);
  const std::pair<const char*, Text1> conversions[] = {
      {"cnvB64StrFromBytes", CnvB64StrFromBytes}, {"cnvBytesFromB64Str", CnvBytesFromB64Str},
      {"cnvHexStrFromBytes", CnvHexStrFromBytes}, {"cnvBytesFromHexStr", CnvBytesFromHexStr},
      {"cnvB64StrFromHexStr", CnvB64StrFromHexStr}, {"cnvHexStrFromB64Str", CnvHexStrFromB64Str},
      {"ConvertUTF8", ConvertUTF8},               {"ConvertLatin1", ConvertLatin1},
  };
  for (const auto& entry : conversions) {
    // The procedure keeps its own copy of the function pointer, because the table is a local that
    // is gone when the program later calls it.
    const Text1 f = entry.second;
    reg.Register(kCryptoModule, entry.first,
                 [&d, f](Args a) { return Value::Text(f(runtime::TextArg(d, a, 0))); });
  }
  using FileReader = std::string (*)(InvoiceArea&, std::string_view);
  const std::pair<const char*, FileReader> readers[] = {
      {"rsaReadPublicKey", RsaReadPublicKey},
      {"rsaReadPrivateKeyInfo", RsaReadPrivateKeyInfo},
      {"rsaGetPublicKeyFromCert", RsaGetPublicKeyFromCert},
      {"GetRSAKeyValueFromCert", GetRSAKeyValueFromCert},
  };
  for (const auto& entry : readers) {
    const FileReader f = entry.second;
    reg.Register(kCryptoModule, entry.first,
                 [&area, &d, f](Args a) { return Value::Text(f(area, runtime::TextArg(d, a, 0))); });
  }
  // Registered apart from the readers above because it takes a second argument, the password.
  reg.Register(kCryptoModule, "rsaReadPrivateKey", [&area, &d](Args a) {
    return Value::Text(RsaReadPrivateKey(area, runtime::TextArg(d, a, 0), runtime::TextArg(d, a, 1)));
  });
  reg.Register(kCryptoModule, kDeclarePki, [](Args) {
    Decpki();
    return Value();
  });
  reg.Register(kCryptoModule, "pkiGetLastError", [](Args) { return Value::Text(PkiGetLastError()); });
  reg.Register(kCryptoModule, "pkiErrorLookup", [&area](Args a) {
    const Value& given = runtime::Arg(a, 0);
    const Value& named = area.rt().values().Get("nerrcode");
    // The first number found wins, even when it is 0 or out of range: an argument of 3e9 is looked
    // up as -1 and does not fall back to nerrcode. An argument that is not a number is passed over
    // without an error.
    const int code = given.is_number()   ? ErrorCodeOf(given.number())
                     : named.is_number() ? ErrorCodeOf(named.number())
                                         : static_cast<int>(pki::LastErrorCode());
    return Value::Text(PkiErrorLookup(code));
  });
}

}  // namespace einvoice
