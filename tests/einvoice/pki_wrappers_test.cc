/*
 * Checks the wrappers around the PKI library, partly by direct calls and partly through the
 * runtime's registry, where procedures are looked up by name. Conversions run as a table of cases.
 * The key and certificate tests copy fixture files into the working directory and compare what
 * different readers return for the same key. Failures are expected to come back as empty text,
 * with the reason in the last error or in a message box.
 */
#include "einvoice/pki_wrappers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "einvoice/invoice_fixture.h"
#include "platform/pki/certificate.h"
#include "support/label.h"

namespace einvoice {
namespace {

using runtime::Value;

struct ConversionCase {
  const char* procedure;
  std::string in;
  std::string out;
};

// GoogleTest finds this overload by argument-dependent lookup, so a case is shown by its procedure
// and input and not as a dump of the struct's bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << testsupport::Label(std::string(c.procedure) + " " + c.in); }

class ConversionTest : public testing::InvoiceTest,
                       public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(ConversionTest, ConvertsByName) {
  const ConversionCase& c = GetParam();
  Value arg[] = {Value::Text(c.in)};
  EXPECT_EQ(rt.registry().Call(c.procedure, arg), Value::Text(c.out)) << c.procedure << " " << c.in;
}

// The first case gives its length, 8, because the literal starts with a zero byte and would
// otherwise become an empty string. Literals such as "Pe\xF1" "a" are split because a hex escape
// takes in every hex digit after it, so \xF1a would be read as one number. Malformed input gives
// the same empty text as empty input.
INSTANTIATE_TEST_SUITE_P(Cases, ConversionTest, ::testing::Values(
    ConversionCase{"cnvBytesFromHexStr", "0011AABBCCDDEEFF", std::string("\x00\x11\xAA\xBB\xCC\xDD\xEE\xFF", 8)},
    ConversionCase{"cnvB64StrFromHexStr", "0011AABBCCDDEEFF", "ABGqu8zd7v8="},
    ConversionCase{"cnvHexStrFromB64Str", "ABGqu8zd7v8=", "0011AABBCCDDEEFF"},
    ConversionCase{"cnvB64StrFromBytes", "abc", "YWJj"},
    ConversionCase{"cnvBytesFromB64Str", "YWJj", "abc"},
    ConversionCase{"cnvHexStrFromBytes", "\x01\xFE", "01FE"},
    ConversionCase{"cnvBytesFromHexStr", "", ""},
    ConversionCase{"cnvBytesFromHexStr", "XYZ", ""},
    ConversionCase{"cnvBytesFromB64Str", "not base64!", ""},
    ConversionCase{"cnvB64StrFromBytes", "", ""},
    ConversionCase{"ConvertUTF8", "Pe\xF1" "a \xF3", "Pe\xC3\xB1" "a \xC3\xB3"},
    ConversionCase{"ConvertLatin1", "Pe\xC3\xB1" "a \xC3\xB3", "Pe\xF1" "a \xF3"},
    ConversionCase{"ConvertUTF8", "", ""},
    ConversionCase{"ConvertLatin1", "", ""}));

class PkiWrappersTest : public testing::InvoiceTest {};

TEST_F(PkiWrappersTest, KeyReadersFindTheirFilesInAnyCase) {
  Copy("key.p8", "CLAVE.P8");
  Copy("key-plain.pem", "Plain.pem");
  Copy("public.pem");
  Copy("empresa.pem");
  const std::string priv = RsaReadPrivateKey(area, "clave.p8", pki::testing::kPassword);
  EXPECT_FALSE(priv.empty());
  // The encrypted and the plain file hold the same key, so both readers must return the same text.
  EXPECT_EQ(RsaReadPrivateKeyInfo(area, "plain.PEM"), priv);
  EXPECT_EQ(RsaReadPublicKey(area, "public.pem"), RsaGetPublicKeyFromCert(area, "EMPRESA.pem"));
  // A wrong password gives an empty key, and the last error checked next is what tells the caller
  // that something failed.
  EXPECT_EQ(RsaReadPrivateKey(area, "clave.p8", "wrong"), "");
  EXPECT_NE(PkiGetLastError(), "");
  EXPECT_EQ(RsaReadPublicKey(area, "missing.pem"), "");
}

TEST_F(PkiWrappersTest, AKeyWhosePasswordHasAnEnyeOpens) {
  Copy("key-plain.pem");
  const std::string plain = RsaReadPrivateKeyInfo(area, "key-plain.pem");
  ASSERT_NE(plain, "");
  // Encrypted PKCS #8: PBES2 (AES-256, PBKDF2) and the older PKCS #12 scheme.
  const std::vector<std::vector<std::string>> forms = {{}, {"-v1", "PBE-SHA1-3DES"}};
  // The same password is given to openssl as UTF-8, where the letter takes the two bytes C3 B1,
  // and as Latin-1, where it is the single byte F1. The reader is passed the Latin-1 form both
  // times and must open either file.
  for (const char* made_with : {"Contrase\xC3\xB1" "a", "Contrase\xF1" "a"}) {
    for (const std::vector<std::string>& form : forms) {
      std::vector<std::string> argv = {"openssl", "pkcs8", "-topk8", "-in", Work("key-plain.pem"),
                                       "-out", Work("enye.p8"), "-passout", std::string("pass:") + made_with};
      argv.insert(argv.end(), form.begin(), form.end());
      ASSERT_TRUE(pki::testing::RunTool(argv, true).ok());
      // The number at the end of the message tells the schemes apart: 0 extra arguments for PBES2,
      // 2 for the PKCS #12 one.
      EXPECT_EQ(RsaReadPrivateKey(area, "enye.p8", "Contrase\xF1" "a"), plain) << made_with << form.size();
      // A plain n in place of the letter must not open the key, so trying other encodings must not
      // turn into ignoring the accent.
      EXPECT_EQ(RsaReadPrivateKey(area, "enye.p8", "Contrasena"), "");
    }
  }
}

TEST_F(PkiWrappersTest, KeyValueOfACertificateOrItsMessage) {
  Copy("empresa.pem");
  Value file[] = {Value::Text("empresa.pem")};
  const Value xml = rt.registry().Call("GetRSAKeyValueFromCert", file);
  ASSERT_TRUE(xml.is_text());
  EXPECT_TRUE(xml.text().starts_with("<RSAKeyValue><Modulus>"));
  // Has to come before the failing call below, since the boxes shown add up over the test.
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(GetRSAKeyValueFromCert(area, "nada.pem"), "");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Cannot read certificate file 'nada.pem'"});
}

TEST_F(PkiWrappersTest, ErrorLookupTakesItsCodeFromTheArgumentOrNerrcode) {
  Value code[] = {Value::Num(4)};
  EXPECT_EQ(rt.registry().Call("pkiErrorLookup", code), Value::Text("Invalid password"));
  // The variable gets a different code from the argument used above, 3 and not 4, so the text
  // returned shows which of the two was read.
  rt.values().Set("nerrcode", Value::Num(3));
  EXPECT_EQ(rt.registry().Call("pkiErrorLookup"), Value::Text("Unexpected format"));
}

TEST_F(PkiWrappersTest, ErrorLookupOfANumberBeyondAnyCodeIsAnUnknownCode) {
  Value unknown[] = {Value::Num(99999)};
  const Value text = rt.registry().Call("pkiErrorLookup", unknown);
  // Converting a double that doesn't fit the integer type is undefined in C++, so these must be
  // caught before any conversion. 4.0e9 is just past the signed 32-bit maximum of 2147483647, and
  // NaN fails every ordered comparison, so a check of the form "below low or above high" lets it
  // through.
  for (double n : {1e300, -1e300, 4.0e9, std::nan("")}) {
    Value code[] = {Value::Num(n)};
    EXPECT_EQ(rt.registry().Call("pkiErrorLookup", code), text) << n;
  }
}

TEST_F(PkiWrappersTest, DecpkiIsTheLibrarysOwn) {
  EXPECT_TRUE(rt.registry().IsCallable("decpki"));
  // The registered procedure can be called and answers with an empty Value. Opening a PFX is
  // tested on the library's own function below.
  EXPECT_EQ(rt.registry().Call("decpki"), Value());
  Copy("legacy.pfx");
  EXPECT_FALSE(pki::PrivateKeyFromPfx(Work("legacy.pfx"), pki::testing::kPassword) == std::nullopt);
}

}  // namespace
}  // namespace einvoice
