/*
 * Signs CFE elements with the certificate loaded in the work area and checks the result both as
 * text and with the separate tool xmlsec1. Mode 1 takes a whole document, cleans and converts its
 * text and signs the elements with the given tag; mode 2 takes a single element and keeps its
 * content byte for byte. In both, the start tag is rewritten before the digest is taken, so the
 * signed bytes are not the ones passed in. Without a loaded certificate the result is an empty
 * string.
 */
#include "einvoice/cfe_signature.h"

#include <gtest/gtest.h>

#include "einvoice/app_routines.h"
#include "einvoice/certificate_store.h"
#include "einvoice/invoice_fixture.h"
#include "platform/pki/codec.h"
#include "support/label.h"

namespace einvoice {
namespace {

using pki::testing::RunTool;

// Two CFE of a document, in Latin-1, between a head and a tail.
const std::string kDocument =
    "<?xml version=\"1.0\"?>\r\n<EnvioCFE>\r\n"
    "<CFE xmlns=\"urn:old\" id=\"x1\" version=\"9.9\"><eTck><Encabezado><IdDoc><TipoCFE>101</TipoCFE>\n"
    "<Serie>A</Serie>\n<Nro>25</Nro>\n</IdDoc><Emisor><RznSoc>Mu\xF1oz &amp; C\xED" "a</RznSoc></Emisor>"
    "</Encabezado><Detalle>\t<Item>O'Neil ^`\xB4</Item>\r\n</Detalle></eTck></CFE>\n"
    "<CFE version=\"1.0\"><eTck><Encabezado><IdDoc><TipoCFE>101</TipoCFE>\n<Serie>A</Serie>\n"
    "<Nro>26</Nro>\n</IdDoc></Encabezado></eTck></CFE>\r\n</EnvioCFE>\r\n";

class CfeSignatureTest : public testing::InvoiceTest {
 protected:
  // The base set-up must run first, since LoadCompany works on what it prepares; after it, `area`
  // holds the certificate used for signing.
  void SetUp() override {
    InvoiceTest::SetUp();
    LoadCompany();
  }
  // xmlsec1's verdict on one signed element standing alone.
  testsupport::CommandResult Verify(const std::string& element) {
    // The element is written without the envelope around it, so it has to carry the namespaces it
    // needs on its own start tag. The file is replaced at each call.
    work.Write("signed.xml", element);
    return RunTool({"xmlsec1", "--verify", "--trusted-pem", Fixture("ca.pem"), Work("signed.xml")}, true);
  }
  std::string Sign(const std::string& doc, int mode = 1, const char* tag = "CFE") {
    return XCryptoSign(area, mode, doc, tag, true);
  }
};

TEST_F(CfeSignatureTest, EverySignedCfeVerifiesWithXmlsec) {
  const std::string signed_doc = Sign(kDocument);
  ASSERT_NE(signed_doc, "");
  for (int n = 1; n <= 2; ++n) {
    // Elements are numbered from 1, and asking for one past the last gives an empty string, which
    // is how the end of the test shows that no third CFE appeared.
    const std::string cfe = GetToken(signed_doc, "CFE", n);
    ASSERT_NE(cfe, "") << n;
    testsupport::CommandResult r = Verify(cfe);
    EXPECT_TRUE(r.ok()) << "CFE " << n << ": " << r.output;
  }
  EXPECT_EQ(GetToken(signed_doc, "CFE", 3), "");
}

TEST_F(CfeSignatureTest, TamperedCfeFailsToVerify) {
  std::string cfe = GetToken(Sign(kDocument), "CFE", 2);
  // Both texts are 7 characters long, so only one digit of the signed content changes. The test
  // above shows that this same element verifies when left alone.
  cfe.replace(cfe.find("<Nro>26"), 7, "<Nro>27");
  EXPECT_FALSE(Verify(cfe).ok());
}

TEST_F(CfeSignatureTest, DocumentKeepsItsHeadAndTailAndJoinsTheElements) {
  const std::string signed_doc = Sign(kDocument);
  // Outside the signed elements, too, each CR LF pair becomes a single line feed.
  EXPECT_TRUE(signed_doc.starts_with("<?xml version=\"1.0\"?>\n<EnvioCFE>\n<CFE xmlns=\"http://cfe.dgi.gub.uy\""));
  EXPECT_TRUE(signed_doc.ends_with("</Signature></CFE>\n</EnvioCFE>\n"));
  // The line feed between the two elements is not carried over.
  EXPECT_NE(signed_doc.find("</Signature></CFE><CFE xmlns="), std::string::npos);
}

TEST_F(CfeSignatureTest, TextIsCleanedAndConvertedBeforeSigning) {
  const std::string cfe = GetToken(Sign(kDocument), "CFE", 1);
  // Latin-1 F1 and ED become the UTF-8 pairs C3 B1 and C3 AD. The literal is split before the "a"
  // because that letter would otherwise be read as another hex digit of the escape.
  EXPECT_NE(cfe.find("<RznSoc>Mu\xC3\xB1oz &amp; C\xC3\xAD" "a</RznSoc>"), std::string::npos);
  // The apostrophe, caret, backtick and acute accent are dropped while the space before them
  // stays, so "O'Neil ^`´" ends as "ONeil ".
  EXPECT_NE(cfe.find("<Item>ONeil </Item>\n</Detalle>"), std::string::npos);
  EXPECT_EQ(cfe.find('\r'), std::string::npos);
  EXPECT_EQ(cfe.find('\t'), std::string::npos);
}

struct StartTagCase {
  const char* element;
  const char* start;
};

// GoogleTest finds this by argument lookup and uses it to print the case, here as a label made
// from the input element.
void PrintTo(const StartTagCase& c, std::ostream* os) { *os << testsupport::Label(c.element); }

class StartTagTest : public CfeSignatureTest, public ::testing::WithParamInterface<StartTagCase> {};

TEST_P(StartTagTest, IsRewritten) {
  const std::string done = Sign(GetParam().element, 2);
  EXPECT_TRUE(done.starts_with(GetParam().start)) << done.substr(0, 200);
}

// The first case loses its old namespace and the extra attribute, and its version 2.5 becomes 1.0.
// The second has no version and must not gain one. The third has a > inside a quoted value, which
// must not be taken for the end of the start tag.
INSTANTIATE_TEST_SUITE_P(Cases, StartTagTest, ::testing::Values(
    StartTagCase{"<CFE xmlns=\"urn:x\" a=\"1\" version=\"2.5\"><n>1</n></CFE>",
                 "<CFE xmlns=\"http://cfe.dgi.gub.uy\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                 "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" version=\"1.0\"><n>1</n>"},
    StartTagCase{"<CFE a=\"1\"><n>1</n></CFE>",
                 "<CFE xmlns=\"http://cfe.dgi.gub.uy\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                 "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><n>1</n>"},
    StartTagCase{"<CFE b=\"x>y\"><n>1</n></CFE>",
                 "<CFE xmlns=\"http://cfe.dgi.gub.uy\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                 "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><n>1</n>"}));

TEST_F(CfeSignatureTest, OneElementIsSignedByteForByte) {
  const std::string element = "<CFE version=\"1.0\"><n>Mu\xF1oz\r\n</n></CFE>";
  const std::string done = Sign(element, 2);
  // The Latin-1 byte and the CR LF survive, in contrast to mode 1, and the signature goes in just
  // before the closing tag.
  EXPECT_NE(done.find("<n>Mu\xF1oz\r\n</n><Signature "), std::string::npos);
  const std::string rewritten =
      "<CFE xmlns=\"http://cfe.dgi.gub.uy\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" version=\"1.0\"><n>Mu\xF1oz\r\n</n></CFE>";
  // The expected digest is worked out here from the rewritten element without its signature, as
  // the Base64 text of its SHA-1. Hashing the element as passed in would give another value.
  EXPECT_EQ(XGetDigest(done), pki::Base64FromBytes(pki::Sha1(rewritten)));
}

TEST_F(CfeSignatureTest, SigningIsDeterministicAndTheDigestIsTheFirstElements) {
  const std::string a = Sign(kDocument), b = Sign(kDocument);
  EXPECT_EQ(a, b);
  const std::string first = GetToken(a, "CFE", 1);
  EXPECT_EQ(XGetDigest(a), XGetDigest(first));
  // The two elements differ in content, numbers 25 and 26 among the rest, so equal digests would
  // mean that the wrong one was read.
  EXPECT_NE(XGetDigest(a), XGetDigest(GetToken(a, "CFE", 2)));
  runtime::Value arg[] = {runtime::Value::Text(a)};
  EXPECT_EQ(rt.registry().Call("xGetDigest", arg), runtime::Value::Text(XGetDigest(a)));
  EXPECT_EQ(XGetDigest("<a>no signature</a>"), "");
}

TEST_F(CfeSignatureTest, TheSignatureCarriesTheLoadedCertificate) {
  const std::string cfe = GetToken(Sign(kDocument), "CFE", 2);
  const XCryptoUtils& c = *area.crypto();
  // The fragment runs to the closing CFE tag, so it fixes the order of the certificate parts and
  // shows that the signature is the element's last child.
  EXPECT_NE(cfe.find("<X509IssuerSerial><X509IssuerName>" + c.issuername + "</X509IssuerName><X509SerialNumber>4660"
                     "</X509SerialNumber></X509IssuerSerial><X509Certificate>" + c.x509certificate +
                     "</X509Certificate></X509Data></KeyInfo></Signature></CFE>"),
            std::string::npos);
  EXPECT_TRUE(c.includebase64cert);
}

TEST_F(CfeSignatureTest, NothingIsSignedWithoutAnElementOrACertificate) {
  // CFE_Adenda only begins with the tag, so names have to be matched whole.
  EXPECT_EQ(Sign("<EnvioCFE><CFE_Adenda>x</CFE_Adenda></EnvioCFE>"), "");
  EXPECT_EQ(Sign("<CFE>never closed"), "");
  EXPECT_EQ(Sign("<CFE/>", 2), "");
  // The certificate is closed only after the other cases; done earlier, their empty results would
  // say nothing about the input.
  XCrypClose(area);
  EXPECT_EQ(Sign(kDocument), "");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(CfeSignatureTest, AnExpiredCertificateIsReportedAndReleased) {
  // The clock is set to the very end of validity, so the limit itself already counts as expired.
  SetClock(area.crypto()->_notafter);
  runtime::Value args[] = {runtime::Value::Num(1), runtime::Value::Text(kDocument),
                           runtime::Value::Text("CFE"), runtime::Value::Num(1)};
  EXPECT_EQ(rt.registry().Call("xCryptoSign", args), runtime::Value::Text(""));
  // The failed call also drops the certificate from the area, so later calls find none loaded.
  EXPECT_EQ(area.crypto(), nullptr);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(Boxes()[0].starts_with("Este Certificado caduc\xC3\xB3 en "));
}

}  // namespace
}  // namespace einvoice
