/*
 * Reads certificates and private keys from PEM, DER and PKCS#12 files and compares the results
 * with the fixture's files and with what the openssl command line reports. SetUp makes the fixture
 * on first use and stops a test when that failed. Path then names the files, and X509Query fetches
 * the expected names and dates. Failures come back as an empty optional, with the reason in
 * LastErrorCode, which the tests read right after the call concerned.
 */
#include "platform/pki/certificate.h"

#include <gtest/gtest.h>

#include "platform/pki/codec.h"
#include "platform/pki/pki_error.h"
#include "platform/pki/pki_fixture.h"
#include "platform/pki/provider.h"
#include "platform/pki/rsa_key.h"

namespace pki {
namespace {

using testing::FixtureDir;
using testing::kPassword;
using testing::RunTool;

class CertificateTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works on files that were
  // not made.
  void SetUp() override { ASSERT_EQ(testing::FixtureError(), ""); }
  static std::string Path(const char* name) { return (FixtureDir() / name).string(); }
  // One line of `openssl x509 -noout ...`, without its "name=" and line end.
  static std::string X509Query(const std::vector<std::string>& options) {
    std::vector<std::string> argv = {"openssl", "x509", "-in", Path("empresa.pem"), "-noout"};
    argv.insert(argv.end(), options.begin(), options.end());
    testsupport::CommandResult r = RunTool(argv);
    // Cuts at the first equals sign only, so "issuer=CN=A,O=B" gives "CN=A,O=B". Without one, npos
    // + 1 wraps to 0 and the whole output is kept.
    std::string out = r.output.substr(r.output.find('=') + 1);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
};

TEST_F(CertificateTest, PemAndDerFilesGiveTheSameCertificate) {
  std::optional<Certificate> pem = Certificate::FromFile(Path("empresa.pem"));
  std::optional<Certificate> der = Certificate::FromFile(Path("empresa.cer"));
  ASSERT_TRUE(pem && der);
  EXPECT_EQ(pem->Der(), testing::ReadBytes(FixtureDir() / "empresa.cer"));
  EXPECT_EQ(der->Der(), pem->Der());
}

TEST_F(CertificateTest, QueriesAgreeWithTheOpensslCommandLine) {
  std::optional<Certificate> c = Certificate::FromFile(Path("empresa.pem"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->SerialNumber(), testing::kCompanySerialDecimal);
  EXPECT_EQ(X509Query({"-serial"}), "1234");  // 4660 in hexadecimal
  // -esc_msb turns off the escaping of bytes above 127, so the UTF-8 of the name comes out raw, as
  // IssuerName gives it.
  EXPECT_EQ(c->IssuerName(), X509Query({"-issuer", "-nameopt", "RFC2253,-esc_msb"}));
  // The literal is split after \xBA because the b that follows is a hexadecimal digit and would be
  // taken into the escape. RFC 2253 puts the last part of the name first, so CN precedes O and C.
  EXPECT_EQ(c->IssuerName(),
            "CN=Autoridad Certificadora P\xC3\xBA" "blica de Prueba,O=Autoridad de Prueba,C=UY");
  EXPECT_EQ(c->SubjectName(), X509Query({"-subject", "-nameopt", "RFC2253,-esc_msb"}));
  EXPECT_NE(c->SubjectName().find("serialNumber=RUC210000000017"), std::string::npos);
  std::string end = X509Query({"-enddate", "-dateopt", "iso_8601"});  // "2036-01-02 03:04:05Z"
  // Position 10 is the space between date and time. With the T in its place the text has the 20
  // characters that NotBefore is also checked for.
  end[10] = 'T';
  EXPECT_EQ(c->NotAfter(), end);
  EXPECT_EQ(c->NotBefore().size(), 20u);
  // Comparing the texts compares the times, because both have fixed width and run from year to
  // second.
  EXPECT_LT(c->NotBefore(), c->NotAfter());
}

TEST_F(CertificateTest, ThePemIsWrittenInLinesOf64) {
  std::optional<Certificate> c = Certificate::FromFile(Path("empresa.cer"));
  ASSERT_TRUE(c);
  const std::string pem = c->Pem();
  EXPECT_TRUE(pem.starts_with("-----BEGIN CERTIFICATE-----\n"));
  EXPECT_TRUE(pem.ends_with("-----END CERTIFICATE-----\n"));
  size_t longest = 0;
  // Takes one line per turn, its length without the line feed, and passes over the two marker
  // lines. A result of exactly 64 shows both that a full line exists and that none is longer.
  for (size_t at = 0, next; at < pem.size(); at = next + 1) {
    next = pem.find('\n', at);
    if (pem.compare(at, 5, "-----") != 0) longest = std::max(longest, next - at);
  }
  EXPECT_EQ(longest, 64u);
}

TEST_F(CertificateTest, ModernAndLegacyContainersOpen) {
  // Needed for legacy.pfx: OpenSSL 3 keeps RC2-40 in its legacy provider, which is not loaded by
  // default.
  ASSERT_TRUE(LoadProviders());
  for (const char* pfx : {"empresa.pfx", "legacy.pfx"}) {
    std::optional<std::string> key = PrivateKeyFromPfx(Path(pfx), kPassword);
    ASSERT_TRUE(key) << pfx << ": " << LastErrorText();
    std::optional<Certificate> c = Certificate::FromPfx(Path(pfx), kPassword);
    ASSERT_TRUE(c) << pfx;
    EXPECT_EQ(c->Der(), testing::ReadBytes(FixtureDir() / "empresa.cer")) << pfx;
    // The key is the certificate's: both give the same public half.
    EXPECT_EQ(KeyToXml(*key), KeyToXml(*c->PublicKey())) << pfx;
    Cleanse(*key);
  }
}

TEST_F(CertificateTest, WrongPasswordDoesNotOpenTheContainer) {
  EXPECT_EQ(PrivateKeyFromPfx(Path("empresa.pfx"), "wrong"), std::nullopt);
  EXPECT_EQ(LastErrorCode(), ErrorCode::kBadPassword);
  EXPECT_EQ(PrivateKeyFromPfx(Path("legacy.pfx"), ""), std::nullopt);
  EXPECT_EQ(LastErrorCode(), ErrorCode::kBadPassword);
}

TEST_F(CertificateTest, FilesThatHoldNoCertificateAreRefused) {
  EXPECT_EQ(Certificate::FromFile(Path("missing.pem")), std::nullopt);
  EXPECT_EQ(LastErrorCode(), ErrorCode::kCannotRead);
  // This file can be read but holds no certificate, which gives a different code from the missing
  // file above.
  EXPECT_EQ(Certificate::FromFile(Path("openssl.cnf")), std::nullopt);
  EXPECT_EQ(LastErrorCode(), ErrorCode::kBadFormat);
  EXPECT_EQ(Certificate::FromFile(Path("empresa.key")), std::nullopt);
  // One byte after the end of a valid DER certificate is enough to refuse it.
  EXPECT_EQ(Certificate::FromDer(testing::ReadBytes(FixtureDir() / "empresa.cer") + "x"), std::nullopt);
  EXPECT_EQ(PrivateKeyFromPfx(Path("empresa.pem"), kPassword), std::nullopt);
  EXPECT_EQ(LastErrorCode(), ErrorCode::kBadFormat);
}

TEST_F(CertificateTest, PublicKeyOfACertificateFile) {
  std::optional<std::string> key = PublicKeyFromCertificateFile(Path("empresa.pem"));
  ASSERT_TRUE(key);
  // 256 bytes are the 2048 bits the fixture asks for.
  EXPECT_EQ(KeyBytes(*key), 256);
  EXPECT_EQ(key, ReadPublicKey(Path("public.pem")));
}

}  // namespace
}  // namespace pki
