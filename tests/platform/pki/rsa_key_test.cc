/*
 * Checks the RSA key functions against key files made by the openssl tool and, for signing,
 * encryption and the modulus, against that tool's own answers. A reader turns a key file into a
 * key string, and the other functions work on that string alone, so tests stop early with ASSERT
 * when a read fails. Files that a test produces for openssl go into its own temporary folder, not
 * the shared fixture folder.
 */
#include "platform/pki/rsa_key.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/pki/certificate.h"
#include "platform/pki/codec.h"
#include "platform/pki/pki_error.h"
#include "platform/pki/pki_fixture.h"
#include "support/temp_dir.h"

namespace pki {
namespace {

using testing::FixtureDir;
using testing::kPassword;
using testing::RunTool;

class RsaKeyTest : public ::testing::Test {
 protected:
  // A failed fixture setup stops the test here with the setup's message, instead of showing up
  // later as key files that cannot be read.
  void SetUp() override { ASSERT_EQ(testing::FixtureError(), ""); }
  static std::string Path(const char* name) { return (FixtureDir() / name).string(); }
  testsupport::TempDir work;
};

TEST_F(RsaKeyTest, ReadersTakeTheirOwnKindOfFile) {
  std::optional<std::string> enc = ReadEncryptedPrivateKey(Path("key.p8"), kPassword);
  std::optional<std::string> plain = ReadPrivateKeyInfo(Path("key-plain.pem"));
  std::optional<std::string> pub = ReadPublicKey(Path("public.pem"));
  ASSERT_TRUE(enc && plain && pub) << LastErrorText();
  // Both files hold the company key, so taking off the protection must give the very same string.
  EXPECT_EQ(*enc, *plain);
  EXPECT_EQ(KeyBytes(*enc), 256);
  EXPECT_EQ(KeyBytes(*pub), 256);
  // The XML form carries just the modulus and exponent, so the private and the public string give
  // equal text.
  EXPECT_EQ(KeyToXml(*enc), KeyToXml(*pub));
}

TEST_F(RsaKeyTest, AProtectedKeyNeedsItsPasswordAndIsNeverPromptedFor) {
  EXPECT_EQ(ReadEncryptedPrivateKey(Path("key.p8"), "wrong"), std::nullopt);
  EXPECT_EQ(LastErrorCode(), ErrorCode::kBadPassword);
  // The reader that takes no password must refuse a protected key, not stop at the terminal for a
  // passphrase as OpenSSL does by default.
  EXPECT_EQ(ReadPrivateKeyInfo(Path("key.p8")), std::nullopt);
  EXPECT_EQ(ReadPrivateKeyInfo(Path("missing.pem")), std::nullopt);
  EXPECT_EQ(LastErrorCode(), ErrorCode::kCannotRead);
}

TEST_F(RsaKeyTest, SameKeyPairsTheHalvesOfOneKeyOnly) {
  std::optional<std::string> priv = ReadPrivateKeyInfo(Path("key-plain.pem"));
  std::optional<std::string> pub = ReadPublicKey(Path("public.pem"));
  std::optional<std::string> other = PublicKeyFromCertificateFile(Path("norut.pem"));
  ASSERT_TRUE(priv && pub && other) << LastErrorText();
  EXPECT_EQ(KeyBits(*priv), 2048);
  EXPECT_EQ(KeyBits(*pub), 2048);
  EXPECT_TRUE(SameKey(*priv, *pub));
  EXPECT_TRUE(SameKey(*pub, *priv));
  EXPECT_FALSE(SameKey(*priv, *other));
  EXPECT_FALSE(SameKey(*priv, "garbage"));
  // Two equal texts are still no pair when neither is a key.
  EXPECT_FALSE(SameKey("", ""));
}

TEST_F(RsaKeyTest, TextsThatAreNoKeyString) {
  EXPECT_EQ(KeyBytes(""), 0);
  EXPECT_EQ(KeyBytes("RSA-PUBLIC:AAAA"), 0);
  EXPECT_EQ(KeyBytes("garbage"), 0);
  EXPECT_EQ(KeyBits("garbage"), 0);
  std::optional<std::string> pub = ReadPublicKey(Path("public.pem"));
  ASSERT_TRUE(pub);
  EXPECT_EQ(SignSha1(*pub, "x"), std::nullopt);  // a public key cannot sign
}

TEST_F(RsaKeyTest, SignatureVerifiesWithOpensslAndIsDeterministic) {
  std::optional<std::string> key = ReadPrivateKeyInfo(Path("key-plain.pem"));
  ASSERT_TRUE(key);
  const std::string message = "<SignedInfo>firmado \xC3\xB1</SignedInfo>";
  std::optional<std::string> sig = SignSha1(*key, message);
  ASSERT_TRUE(sig);
  EXPECT_EQ(sig->size(), 256u);
  // PKCS #1 v1.5 signatures have no random part, so signing again gives the same bytes.
  EXPECT_EQ(SignSha1(*key, message), sig);
  work.Write("message", message);
  work.Write("sig", *sig);
  testsupport::CommandResult r =
      RunTool({"openssl", "dgst", "-sha1", "-verify", Path("public.pem"), "-signature",
                  (work.path() / "sig").string(), (work.path() / "message").string()});
  EXPECT_TRUE(r.ok()) << r.output;
}

TEST_F(RsaKeyTest, EncryptionDecryptsWithThePrivateKey) {
  std::optional<std::string> pub = PublicKeyFromCertificateFile(Path("dgiprueba.pem"));
  ASSERT_TRUE(pub);
  const std::string block(32, '\x5A');
  std::optional<std::string> a = EncryptPkcs1(*pub, block), b = EncryptPkcs1(*pub, block);
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);  // random padding
  work.Write("block", *a);
  testsupport::CommandResult r = RunTool({"openssl", "pkeyutl", "-decrypt", "-inkey", Path("dgi.key"),
                                         "-in", (work.path() / "block").string()});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.output, block);
  // The padding needs at least 11 bytes of the modulus length: a 2048-bit key takes at most 256 -
  // 11 = 245, so 300 are refused.
  EXPECT_EQ(EncryptPkcs1(*pub, std::string(300, 'x')), std::nullopt);
}

TEST_F(RsaKeyTest, XmlFormHoldsModulusAndExponent) {
  std::optional<std::string> pub = ReadPublicKey(Path("public.pem"));
  ASSERT_TRUE(pub);
  std::optional<std::string> xml = KeyToXml(*pub);
  ASSERT_TRUE(xml);
  // AQAB is Base64 for the bytes 01 00 01, the exponent 65537.
  EXPECT_TRUE(xml->ends_with("</Modulus><Exponent>AQAB</Exponent></RSAKeyValue>"));
  const size_t from = xml->find("<Modulus>") + 9;
  const std::string modulus = *BytesFromBase64(xml->substr(from, xml->find("</Modulus>") - from));
  testsupport::CommandResult r = RunTool({"openssl", "rsa", "-pubin", "-in", Path("public.pem"),
                                         "-noout", "-modulus"});
  // openssl prints upper-case hex without a leading zero byte, so the decoded modulus must have
  // neither lower-case digits nor a sign byte.
  EXPECT_EQ("Modulus=" + HexFromBytes(modulus) + "\n", r.output);
}

}  // namespace
}  // namespace pki
