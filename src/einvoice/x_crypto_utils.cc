#include "einvoice/x_crypto_utils.h"

#include <optional>

#include "einvoice/app_routines.h"
#include "einvoice/invoice_texts.h"
#include "platform/pki/certificate.h"
#include "platform/pki/rsa_key.h"

namespace einvoice {

namespace {

// Where the holder's identification begins in a subject name.
constexpr std::string_view kRutMark = "=RUC";
constexpr size_t kRutLength = 15;  // "RUC" and twelve characters
// The subject name is read into a buffer of this many characters.
constexpr size_t kSubjectLimit = 512;

bool EndsInPem(std::string_view name) {
  return name.size() >= 3 && runtime::EqualsNoCase(name.substr(name.size() - 3), "pem");
}

}  // namespace

XCryptoUtils::~XCryptoUtils() {
  pki::Cleanse(privatekey);
  pki::Cleanse(_tit);
}

std::string ContainerPassword(const InvoiceSettings& settings, std::string_view base,
                              std::string_view password) {
  if (password.empty()) {
    return settings.empty_password_opens_with_base_name ? std::string(base) : std::string();
  }
  return Xencripta(settings, password);
}

std::string XCryptoUtils::FindCertificate(InvoiceArea& area, std::string_view file,
                                          std::string_view password) {
  const runtime::FileResolver& files = area.rt().files();
  const std::string name = runtime::Trim(file);
  std::optional<pki::Certificate> cert;
  if (std::optional<std::filesystem::path> path = files.Find(name)) {
    cert = pki::Certificate::FromFile(*path);
  }
  if (!cert) {
    area.Message(std::string(texts::kCannotReadCertificate) + std::string(file) + "'");
    return std::string();
  }
  const std::string serial = cert->SerialNumber();
  if (serial.empty()) {
    area.Message(std::string(texts::kCannotReadCertificateSerial) + std::string(file) + "'");
    return std::string();
  }
  const std::string issuer = cert->IssuerName();
  const std::string subject = cert->SubjectName().substr(0, kSubjectLimit);
  const std::string not_before = cert->NotBefore();
  const std::string not_after = cert->NotAfter();

  const std::string now = IsoDateString(area.rt().clock());
  if (now < not_before) {
    area.Message(std::string(texts::kNotYetValid) + not_before);
    return std::string();
  }
  if (now > not_after) {
    area.Message(std::string(texts::kExpired) + not_after);
    return std::string();
  }

  const std::string public_key = cert->PublicKey().value_or(std::string());
  if (const int bits = pki::KeyBits(public_key); bits < area.settings().min_rsa_bits) {
    area.Message(std::string(texts::kShortKey) + std::to_string(bits) + std::string(texts::kShortKeyFloor) +
                 std::to_string(area.settings().min_rsa_bits));
    return std::string();
  }

  const bool pem = EndsInPem(name);
  _base = runtime::ToLowerAscii(pem ? name.substr(0, name.size() - 4) : name);
  _tit = ContainerPassword(area.settings(), _base, password);
  std::optional<std::string> key;
  if (pem) {
    privkfile = _base + ".pfx";
    // The container is looked up by the name as given, whatever its case.
    std::optional<std::filesystem::path> container = files.Find(name.substr(0, name.size() - 4) + ".pfx");
    if (!container) {
      area.Message(std::string(texts::kNoPrivateKeyFile) + privkfile + "'");
      return std::string();
    }
    key = OpenWithPassword(_tit, [&](std::string_view p) { return pki::PrivateKeyFromPfx(*container, p); });
  }
  if (!key || key->empty()) {
    area.Message(texts::kBadPassword);
    return std::string();
  }
  if (!pki::SameKey(*key, public_key)) {
    pki::Cleanse(*key);
    area.Message(std::string(texts::kKeyMismatch) + privkfile + std::string(texts::kKeyMismatchEnd));
    return std::string();
  }
  privatekey = std::move(*key);
  _notafter = not_after;
  issuername = issuer;
  issuerserial = serial;
  x509certificate = pki::Base64FromBytes(cert->Der());

  const size_t mark = subject.find(kRutMark);
  _rut = mark == std::string::npos ? "RUC" : subject.substr(mark + 1, kRutLength);
  publickey = public_key;
  return _rut;
}

}  // namespace einvoice
