/*
 * Checks that the complement of a test document is replaced by an encrypted element that the
 * authority's private key opens, and that the signature then covers this encrypted form.
 * IsTestDocument judges by the text in InfoAdicionalDoc, Xtriple makes the replacement, and
 * XCryptoSign signs the outcome. All of it depends on dgiprueba.pem in the work folder: if it is
 * absent the text stays in the clear, and if it is unreadable the signing fails. Decrypting and
 * verifying are left to openssl and xmlsec1, so other implementations judge the output.
 */
#include "einvoice/complement_encryption.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "einvoice/app_routines.h"
#include "einvoice/certificate_store.h"
#include "einvoice/cfe_signature.h"
#include "einvoice/invoice_fixture.h"
#include "platform/pki/codec.h"
#include "support/label.h"

namespace einvoice {
namespace {

using pki::testing::RunTool;

struct TestDocumentCase {
  const char* info;
  bool test;
};

void PrintTo(const TestDocumentCase& c, std::ostream* os) { *os << testsupport::Label(c.info); }

class TestDocumentTest : public ::testing::TestWithParam<TestDocumentCase> {};

TEST_P(TestDocumentTest, IsRecognisedByCodeAndNumber) {
  const std::string element = "<CFE><InfoAdicionalDoc>" + std::string(GetParam().info) + "</InfoAdicionalDoc></CFE>";
  EXPECT_EQ(IsTestDocument(element), GetParam().test) << GetParam().info;
}

// Code, series and number count together: 1 and 3 go with FCREJ A, 2 and 4 with FCDOJ A. Leading
// zeros and text after the number make no difference.
INSTANTIATE_TEST_SUITE_P(Cases, TestDocumentTest, ::testing::Values(
    TestDocumentCase{"FCREJ A 0000001", true},
    TestDocumentCase{"FCREJ A 3", true},
    TestDocumentCase{"FCREJ A 0000002", false},
    TestDocumentCase{"FCDOJ A 2 pruebas", true},
    TestDocumentCase{"FCDOJ A 0000004", true},
    TestDocumentCase{"FCDOJ A 0000003", false},
    TestDocumentCase{"FCREJ B 0000001", false},
    TestDocumentCase{"FCREJ A", false},
    TestDocumentCase{"", false}));

// A complement of `n` bytes in an element.
std::string WithComplement(size_t n, const std::string& info = "FCREJ A 0000001") {
  // `n` includes the two tags, 19 and 20 characters, so 96 leaves 57 of filling. Below 39 the
  // unsigned subtraction would wrap to a huge length.
  const std::string open = "<Compl_Fiscal_Data>", close = "</Compl_Fiscal_Data>";
  return "<CFE><InfoAdicionalDoc>" + info + "</InfoAdicionalDoc><x>1</x>" + open +
         std::string(n - open.size() - close.size(), 'c') + close + "<y>2</y></CFE>";
}

class ComplementTest : public testing::InvoiceTest {
 protected:
  void SetUp() override {
    InvoiceTest::SetUp();
    Copy("dgiprueba.pem");
  }
  // Decrypts an EncryptedData as the authority does: the key block with
  // its private key, then the data with the vector and key found in it.
  std::string Decrypt(const std::string& encrypted) {
    // The element holds two CipherValues, and the one inside EncryptedKey is the key block.
    const std::string key_value = GetValue(GetToken(GetToken(encrypted, "EncryptedKey", 1), "CipherValue", 1));
    work.Write("key.bin", *pki::BytesFromBase64(key_value));
    testsupport::CommandResult block =
        RunTool({"openssl", "pkeyutl", "-decrypt", "-inkey", Fixture("dgi.key"), "-in", Work("key.bin")});
    EXPECT_TRUE(block.ok());
    EXPECT_EQ(block.output.size(), 32u);
    // EXPECT does not leave the function, so a block of the wrong size must return here before it
    // is cut up.
    if (block.output.size() != 32) return "";
    // The block is the 8-byte vector followed by the 24-byte triple DES key, in that order.
    const std::string iv = block.output.substr(0, 8), key = block.output.substr(8);
    // The data's CipherValue comes after the key's, hence the search from the end; 13 is the
    // length of the opening tag.
    const size_t data_at = encrypted.rfind("<CipherValue>") + 13;
    const std::string data = encrypted.substr(data_at, encrypted.find("</CipherValue>", data_at) - data_at);
    work.Write("data.bin", *pki::BytesFromBase64(data));
    // -nopad leaves the blanks added before encryption in the output, where the caller can compare
    // them; the tool's own padding check would reject them.
    testsupport::CommandResult plain =
        RunTool({"openssl", "enc", "-d", "-des-ede3-cbc", "-nopad", "-K", pki::HexFromBytes(key), "-iv",
                    pki::HexFromBytes(iv), "-in", Work("data.bin")});
    EXPECT_TRUE(plain.ok());
    return plain.output;
  }
  static std::string DataValue(const std::string& text) {
    const size_t at = text.rfind("<CipherValue>") + 13;
    return text.substr(at, text.find("</CipherValue>", at) - at);
  }
};

TEST_F(ComplementTest, TheAuthorityDecryptsTheComplementWithItsBlanks) {
  // Triple DES works on blocks of eight bytes: 100 is filled up with four blanks to 104, while 96
  // is a multiple of eight and gets none.
  for (size_t n : {100, 96}) {
    const std::string xml = WithComplement(n);
    const std::string complement = GetToken(xml, "Compl_Fiscal_Data", 1);
    const std::string out = Xtriple(area, xml);
    ASSERT_NE(out, xml);
    const std::string encrypted = GetToken(out, "EncryptedData", 1);
    EXPECT_EQ(pki::BytesFromBase64(DataValue(encrypted))->size(), n == 100 ? 104u : 96u);
    EXPECT_EQ(Decrypt(encrypted), complement + std::string(n == 100 ? 4 : 0, ' '));
    EXPECT_TRUE(out.starts_with("<CFE><InfoAdicionalDoc>FCREJ A 0000001</InfoAdicionalDoc><x>1</x><EncryptedData"));
    EXPECT_TRUE(out.ends_with("</EncryptedData><y>2</y></CFE>"));
  }
}

TEST_F(ComplementTest, TheElementIsLaidOutLineByLine) {
  const std::string out = GetToken(Xtriple(area, WithComplement(64)), "EncryptedData", 1);
  // The key block and the data change with each call, so they are taken from the output itself;
  // everything around them is compared character by character.
  const std::string key = GetValue(GetToken(GetToken(out, "EncryptedKey", 1), "CipherValue", 1));
  const std::string expected =
      "<EncryptedData xmlns:xenc=\"http://www.w3.org/2001/04/xmlenc#\" "
      "Type=\"http://www.w3.org/2001/04/xmlenc#Element\">\n"
      "<EncryptionMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#tripledes-cbc\"></EncryptionMethod>\n"
      "<KeyInfo xmlns:dsig=\"http://www.w3.org/2000/09/xmldsig#\">\n"
      "<EncryptedKey Recipient=\"name:CERT_DGI_EFACTURA\">\n"
      "<EncryptionMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#rsa-1_5\"></EncryptionMethod>\n"
      "<KeyInfo><KeyName>CERT_DGI_EFACTURA</KeyName></KeyInfo>\n"
      "<CipherData><CipherValue>" + key + "</CipherValue></CipherData></EncryptedKey></KeyInfo>\n"
      "<CipherData><CipherValue>" + DataValue(out) + "</CipherValue></CipherData></EncryptedData>";
  EXPECT_EQ(out, expected);
  // An RSA block is as long as the modulus: 256 bytes for a 2048-bit key.
  EXPECT_EQ(pki::BytesFromBase64(key)->size(), 256u);
}

TEST_F(ComplementTest, EveryCallDrawsAFreshKey) {
  const std::string xml = WithComplement(96);
  const std::string a = Xtriple(area, xml), b = Xtriple(area, xml);
  // RSA padding is random, so the key blocks would differ even for one repeated key. Different
  // data for the same text is what shows a fresh key or vector.
  EXPECT_NE(DataValue(a), DataValue(b));
  EXPECT_NE(GetToken(a, "EncryptedKey", 1), GetToken(b, "EncryptedKey", 1));
}

TEST_F(ComplementTest, TextsItCannotEncryptComeBackUnchanged) {
  const std::string none = "<CFE><x>1</x></CFE>";
  EXPECT_EQ(Xtriple(area, none), none);
  // The next text has a complement that can be encrypted, so the absent certificate alone is why
  // it comes back unchanged.
  std::filesystem::remove(work.path() / "dgiprueba.pem");
  const std::string xml = WithComplement(96);
  EXPECT_EQ(Xtriple(area, xml), xml);
  runtime::Value arg[] = {runtime::Value::Text(xml)};
  EXPECT_EQ(rt.registry().Call("xtriple", arg), runtime::Value::Text(xml));
}

class TestDocumentSigningTest : public ComplementTest {
 protected:
  void SetUp() override {
    ComplementTest::SetUp();
    LoadCompany();
  }
};

TEST_F(TestDocumentSigningTest, ATestDocumentIsSignedOverItsEncryptedForm) {
  const std::string signed_doc = XCryptoSign(area, 1, WithComplement(96), "CFE", false);
  ASSERT_NE(signed_doc, "");
  EXPECT_EQ(signed_doc.find("<Compl_Fiscal_Data>"), std::string::npos);
  // The digest covers the element without its signature, so the text before the signature is given
  // its end tag back and hashed.
  const std::string body = signed_doc.substr(0, signed_doc.find("<Signature "));
  EXPECT_NE(body.find("</EncryptedData><y>2</y>"), std::string::npos);
  EXPECT_EQ(XGetDigest(signed_doc), pki::Base64FromBytes(pki::Sha1(body + "</CFE>")));
  // No copy of the complement in the clear by default.
  EXPECT_EQ(testsupport::Snapshot(work.path()).size(), 3u);
}

TEST_F(TestDocumentSigningTest, TheSignedTestDocumentVerifiesAndStillDecrypts) {
  const std::string element = WithComplement(96);
  const std::string signed_doc = XCryptoSign(area, 1, element, "CFE", true);
  const std::string cfe = GetToken(signed_doc, "CFE", 1);
  ASSERT_NE(cfe, "");
  work.Write("signed.xml", cfe);
  testsupport::CommandResult verdict =
      RunTool({"xmlsec1", "--verify", "--trusted-pem", Fixture("ca.pem"), Work("signed.xml")}, true);
  EXPECT_TRUE(verdict.ok()) << verdict.output;
  // The complement has 96 bytes and needs no filling, so the decrypted text equals it exactly.
  EXPECT_EQ(Decrypt(GetToken(cfe, "EncryptedData", 1)), GetToken(element, "Compl_Fiscal_Data", 1));
}

TEST_F(TestDocumentSigningTest, OtherDocumentsAndAbsentCertificateSignInTheClear) {
  const std::string other = XCryptoSign(area, 1, WithComplement(96, "FCREJ A 0000002"), "CFE", false);
  EXPECT_NE(other.find("<Compl_Fiscal_Data>"), std::string::npos);
  std::filesystem::remove(work.path() / "dgiprueba.pem");
  const std::string clear = XCryptoSign(area, 1, WithComplement(96), "CFE", false);
  EXPECT_NE(clear.find("<Compl_Fiscal_Data>"), std::string::npos);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(TestDocumentSigningTest, TheClearCopyIsWrittenOnlyWhereSetForItsOwnerOnly) {
  area.settings().complement_plaintext_file = "intermedio.xml";
  const std::string element = WithComplement(96);
  ASSERT_NE(XCryptoSign(area, 2, element, "CFE", false), "");
  ASSERT_TRUE(work.Has("intermedio.xml"));
  EXPECT_NE(work.Read("intermedio.xml").find("<Compl_Fiscal_Data>cccc"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(Work("intermedio.xml").c_str(), &st), 0);
  // The mask keeps the permission bits and leaves out the file type; 0600 lets only the owner read
  // and write.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(TestDocumentSigningTest, AFailedEncryptionFailsTheSigning) {
  // A certificate that is there but unreadable is not treated like an absent one: signing gives
  // nothing rather than a document with its complement in the clear.
  work.Write("dgiprueba.pem", "not a certificate");
  EXPECT_EQ(XCryptoSign(area, 1, WithComplement(96), "CFE", false), "");
  // A test document without a complement has nothing to encrypt.
  EXPECT_NE(XCryptoSign(area, 1, "<CFE><InfoAdicionalDoc>FCREJ A 1</InfoAdicionalDoc></CFE>", "CFE", false), "");
}

}  // namespace
}  // namespace einvoice
