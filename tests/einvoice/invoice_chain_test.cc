// A CFE built with the data types goes the whole way: written by ToXml,
// signed, checked by the authority's schema and by xmlsec1, read back,
// found by its printed-invoice hash, sent in an envelope, and printed as
// a QR code.
#include <gtest/gtest.h>

#include "cfe_samples.h"
#include "einvoice/app_routines.h"
#include "einvoice/cfe_signature.h"
#include "einvoice/qr_hash.h"
#include "einvoice/types/sdt_catalogue.h"
#include "einvoice/types/sdt_data_format.h"
#include "einvoice/types/sdt_types.h"
#include "einvoice/soap_call.h"
#include "einvoice/web_fixture.h"
#include "einvoice/xml_text.h"

namespace einvoice {
namespace {

using pki::testing::RunTool;
using runtime::Value;

// The acknowledgement the loopback server answers a reception with.
const char kAcknowledgement[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ACKSobre version=\"1.0\" xmlns=\"http://cfe.dgi.gub.uy\"><Caratula>"
    "<RUCReceptor>214844360018</RUCReceptor><RUCEmisor>210000000017</RUCEmisor>"
    "<IDRespuesta>4711</IDRespuesta><NomArch>sobre.xml</NomArch>"
    "<FecHRecibido>2024-03-15T14:06:10-03:00</FecHRecibido><IDEmisor>0</IDEmisor>"
    "<IDReceptor>99</IDReceptor><CantidadCFE>2</CantidadCFE>"
    "<Tmst>2024-03-15T14:06:11-03:00</Tmst></Caratula>"
    "<Detalle><Estado>AS</Estado><ParamConsulta><Token>dG9rZW4=</Token>"
    "<Fechahora>2024-03-15T15:00:00-03:00</Fechahora></ParamConsulta></Detalle></ACKSobre>";

// Adds to the web fixture what the data types need: a table environment over the run's files and
// the catalogue's metadata table. The area gets its tables in SetUp, so a test body can make types
// at once.
class InvoiceChain : public testing::WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    tables = xbase::Environment::Main(rt.files());
    // The metadata table is on disk before the area is given the tables, so a class made later
    // finds its rows. ASSERT ends SetUp here if the write fails.
    ASSERT_TRUE(WriteSdtData(rt.files(), sdtdata::kTableName, CatalogueRecords()).ok());
    area.UseTables(*tables);
  }
  void TearDown() override { (void)tables->CloseAll(); }

  std::shared_ptr<Xsdt> Make(const char* name) {
    xbase::Result<std::shared_ptr<Xsdt>> made = area.types()->Make(name);
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and don't
    // compile in a function that returns one. After a recorded failure the caller gets null.
    EXPECT_TRUE(made.ok()) << made.status().message();
    return made.ok() ? *made : nullptr;
  }
  // xmlsec1's verdict on one signed CFE standing alone.
  testsupport::CommandResult Verify(const std::string& cfe) {
    // xmlsec1 is given a path, so the text goes to a file first. Repeated calls overwrite the same
    // file.
    work.Write("verify.xml", cfe);
    // The fixture's CA is the trust anchor, so the verdict covers the signer's certificate as well
    // as the digest and the signature value.
    return RunTool({"xmlsec1", "--verify", "--trusted-pem", Fixture("ca.pem"), Work("verify.xml")}, true);
  }

  std::unique_ptr<xbase::Environment> tables;
};

TEST_F(InvoiceChain, TheHashOfAWrittenAndSignedCfeIsItsDigest) {
  auto cfe = testing::SampleInvoice(*area.types(), 123);
  const std::string signed_xml = XCryptoSign(area, 1, cfe->ToXml(), "CFE", true);
  ASSERT_NE(signed_xml, "");
  const std::string digest = XGetDigest(signed_xml);
  // SHA-1 gives 20 bytes, and Base64 writes four characters for each group of three bytes begun: 7
  // groups, 28 characters.
  EXPECT_EQ(digest.size(), 28u) << "a SHA-1 digest in Base64";
  EXPECT_EQ(XGetHash(signed_xml, 111, "A", 123), digest);
  EXPECT_EQ(XGetHash(signed_xml, 111, " A ", 123), digest) << "the series is trimmed";
  // A CFE is found by type, series and number together. With one of them different the answer is
  // empty, even though the text holds just one CFE.
  EXPECT_EQ(XGetHash(signed_xml, 111, "A", 124), "");
  EXPECT_EQ(XGetHash(signed_xml, 101, "A", 123), "");
}

TEST_F(InvoiceChain, ASignedInvoiceIsValidVerifiesAndReadsBackEqual) {
  auto cfe = testing::SampleInvoice(*area.types(), 123);
  const std::string signed_xml = XCryptoSign(area, 1, cfe->ToXml(), "CFE", true);
  ASSERT_NE(signed_xml, "");
  // Both the schema check and FromXml below take a path, so they judge the same bytes.
  work.Write("cfe.xml", signed_xml);
  std::string why;
  EXPECT_TRUE(testing::SchemaAccepts(Work("cfe.xml"), "CFEDGI.xsd", &why)) << why << signed_xml;
  testsupport::CommandResult verified = Verify(signed_xml);
  EXPECT_TRUE(verified.ok()) << verified.output;

  auto back = Make("dgi_CFEDefType");
  EXPECT_EQ(back->FromXml(Work("cfe.xml")), Value::Logical(true));
  EXPECT_NE(back->Get("signature"), Value::Text("")) << "the signature's text is read";
  // The issuer's telephone numbers are plain values, which are not read.
  cfe->Path("efact.encabezado.emisor")->List("telefonos")->Clear();
  // Signing worked on the text, so cfe itself holds no signature. Equality here therefore also
  // shows that the signature text read into back is not written out again by ToXml.
  EXPECT_EQ(back->ToXml(), cfe->ToXml());
  // Items count from 1. The letter \xf1 is one Latin-1 byte in memory, so this checks that a
  // non-ASCII letter survives being written to XML and read back.
  EXPECT_EQ(back->Path("efact.detalle")->List("items")->Item(2).object()->Get("nomitem"),
            Value::Text("Tuerca \xf1"));
}

TEST_F(InvoiceChain, AnEnvelopeOfSignedCfesIsValidAndGoesOutToTheAuthority) {
  auto envelope =
      testing::SampleEnvelope(*area.types(), {testing::SampleInvoice(*area.types(), 1),
                                              testing::SampleInvoice(*area.types(), 2)});
  // The element name selects what is signed, so one call signs both CFEs. The loop below checks
  // them one by one.
  const std::string signed_xml = XCryptoSign(area, 1, envelope->ToXml(), "CFE", true);
  ASSERT_NE(signed_xml, "");
  work.Write("sobre.xml", signed_xml);
  std::string why;
  EXPECT_TRUE(testing::SchemaAccepts(Work("sobre.xml"), "EnvioCFE.xsd", &why)) << why;
  for (int n = 1; n <= 2; ++n) {
    // Cut out of the envelope and verified alone, each CFE must carry a signature that doesn't
    // lean on anything the envelope declares around it.
    const std::string one = GetToken(signed_xml, "CFE", n);
    testsupport::CommandResult verified = Verify(one);
    EXPECT_TRUE(verified.ok()) << "CFE " << n << ": " << verified.output;
  }
  // The lookup has to pass over the first CFE and return the digest of number 2. The expected
  // value is reached another way, by cutting out the second CFE and then its DigestValue.
  EXPECT_EQ(XGetHash(signed_xml, 111, "A", 2), GetValue(GetToken(GetToken(signed_xml, "CFE", 2),
                                                                 "DigestValue", 1)));

  // The acknowledgement is XML carried as text inside xmlData, so it is escaped. Unescaped, its
  // own declaration would stand in the middle of the reply, which is not well-formed XML.
  Serve("<SOAP-ENV:Envelope><SOAP-ENV:Body><WS_eFactura.EFACRECEPCIONSOBREResponse><Dataout>"
        "<xmlData>" + EscapeXmlText(kAcknowledgement) +
        "</xmlData></Dataout></WS_eFactura.EFACRECEPCIONSOBREResponse></SOAP-ENV:Body>"
        "</SOAP-ENV:Envelope>");
  const std::string answer = Xcall(area, "sobre", signed_xml);
  websvc::testing::CapturedRequest sent = Sent();
  EXPECT_NE(sent.body.find(EscapeXmlText("<Nro>2</Nro>")), std::string::npos)
      << "the envelope travels escaped inside the request";
  ASSERT_NE(answer, "");

  // The acknowledgement reads into its data type.
  work.Write("ack.xml", GetValue(answer));
  auto ack = Make("dgiACKSobredefType");
  EXPECT_EQ(ack->FromXml(Work("ack.xml")), Value::Logical(true));
  EXPECT_EQ(ack->Get("version"), Value::Text("1.0"));
  // The element's text 4711 arrives as a number, while version above stays the text 1.0: the
  // member's declared kind decides, not the look of the text.
  EXPECT_EQ(ack->Path("caratula")->Get("idrespuesta"), Value::Num(4711));
  EXPECT_EQ(ack->Path("detalle")->Get("estado"), Value::Text("AS"));
  EXPECT_EQ(ack->Path("detalle.paramconsulta")->Get("token"), Value::Text("dG9rZW4="));
}

TEST_F(InvoiceChain, ThePrintedInvoicesQrCodeDecodes) {
  auto cfe = testing::SampleInvoice(*area.types(), 123);
  const std::string signed_xml = XCryptoSign(area, 1, cfe->ToXml(), "CFE", true);
  const std::string hash = XGetHash(signed_xml, 111, "A", 123);
  ASSERT_NE(hash, "");
  // The digest goes in as it stands, so any plus, slash or equals sign of its Base64 must come
  // through the code unchanged.
  const std::string text = "https://www.efactura.dgi.gub.uy/consultaQR/cfe?210000000017,111,A,123,"
                           "1220.00,15/03/2024," + hash;
  // ASSERT, since the decoder below has nothing to read unless the bitmap was written.
  ASSERT_EQ(XQRBitMap(area, text, Work("qr.bmp")), 1);
  testsupport::CommandResult r = RunTool({"zbarimg", "-q", "--raw", Work("qr.bmp")});
  // With --raw, zbarimg leaves out the symbology prefix and ends each decoded symbol with a
  // newline. Equality thus means exactly one symbol, with nothing lost.
  EXPECT_EQ(r.output, text + "\n");
}

}  // namespace
}  // namespace einvoice
