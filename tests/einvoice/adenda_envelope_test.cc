/*
 * Checks the routine that takes the first CFE out of a signed envelope and wraps it, with two
 * free-text notes, in a new file beside the source. The name cases try AdendaFileName alone,
 * without files. The other tests put a source in the fixture's work folder, call XAdenda directly
 * or by name through the registry, and then look at what the folder holds.
 */
#include "einvoice/adenda_envelope.h"

#include <gtest/gtest.h>

#include "einvoice/invoice_fixture.h"
#include "support/label.h"

namespace einvoice {
namespace {

struct NameCase {
  const char* in;
  const char* out;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << testsupport::Label(c.in); }

class AdendaNameTest : public ::testing::TestWithParam<NameCase> {};

// The cut falls at the first point after the last slash or backslash: factura.v2.xml loses
// .v2.xml, while the point in datos.old stays.
TEST_P(AdendaNameTest, CutsTheNameAtItsFirstPoint) {
  EXPECT_EQ(AdendaFileName(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdendaNameTest, ::testing::Values(
    NameCase{"c:\\cfe\\factura.xml", "c:\\cfe\\facturaAD.xml"},
    NameCase{"c:\\datos.old\\factura.xml", "c:\\datos.old\\facturaAD.xml"},
    NameCase{"/srv/datos.old/factura.xml", "/srv/datos.old/facturaAD.xml"},
    NameCase{"factura.v2.xml", "facturaAD.xml"},
    NameCase{"/srv/cfe/factura", "/srv/cfe/facturaAD.xml"},
    NameCase{"./factura.xml", "./facturaAD.xml"}));

// Some values have blanks around them and there are two CFE elements, so that trimming and the
// choice of the first document show in the result.
const char kSigned[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<EnvioCFE>\n"
    "<CFE version=\"1.0\"><eFact><Encabezado><Emisor><RUCEmisor> 210000000017 </RUCEmisor>"
    "<Idemisor> 7 </Idemisor></Emisor><Receptor><DocRecep>  219999990019</DocRecep></Receptor>"
    "</Encabezado><Signature><X509Data><X509Certificate>MIIB</X509Certificate></X509Data></Signature>"
    "</eFact></CFE>\n<CFE version=\"1.0\"><n>2</n></CFE>\n<Fecha> 2026-01-02T10:00:00-03:00</Fecha>\n"
    "</EnvioCFE>";

class AdendaTest : public testing::InvoiceTest {};

TEST_F(AdendaTest, WritesTheEnvelopeBesideTheDocument) {
  work.Write("factura.xml", kSigned);
  // The source is found although the case differs, and the result takes its capital F from the
  // name passed here. The Latin-1 byte F3 comes out as the UTF-8 pair C3 B3.
  ASSERT_TRUE(XAdenda(area, Work("Factura.XML"), "Entrega en dep\xF3sito", "R&D <urgente>"));
  // The three identifiers are trimmed in the Caratula, with RutReceptor taken from DocRecep, while
  // Fecha and the CFE are copied as whole elements, blanks included.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<EnvioCFE_entreEmpresas version=\"1.0\" xmlns=\"http://cfe.dgi.gub.uy\">\n"
      "<Caratula version=\"1.0\">\n"
      "<RutReceptor>219999990019</RutReceptor>\n"
      "<RUCEmisor>210000000017</RUCEmisor>\n"
      "<Idemisor>7</Idemisor>\n"
      "<CantCFE>1</CantCFE>\n"
      "<Fecha> 2026-01-02T10:00:00-03:00</Fecha>\n"
      "<X509Certificate>MIIB</X509Certificate>\n"
      "</Caratula>\n"
      "<CFE_Adenda>\n"
      "<CFE version=\"1.0\"><eFact><Encabezado><Emisor><RUCEmisor> 210000000017 </RUCEmisor>"
      "<Idemisor> 7 </Idemisor></Emisor><Receptor><DocRecep>  219999990019</DocRecep></Receptor>"
      "</Encabezado><Signature><X509Data><X509Certificate>MIIB</X509Certificate></X509Data></Signature>"
      "</eFact></CFE>\n"
      "<Adenda>\n"
      "<Observaciones>Entrega en dep\xC3\xB3sito</Observaciones>\n"
      "<Notas>R&amp;D &lt;urgente&gt;</Notas>\n"
      "</Adenda>\n"
      "</CFE_Adenda>\n"
      "</EnvioCFE_entreEmpresas>";
  ASSERT_TRUE(work.Has("FacturaAD.xml"));
  EXPECT_EQ(work.Read("FacturaAD.xml"), expected);
}

TEST_F(AdendaTest, MissingElementsGiveEmptyContentAndTheEnvelopeIsWritten) {
  work.Write("vacio.xml", "<nada/>");
  runtime::Value args[] = {runtime::Value::Text(Work("vacio.xml")), runtime::Value::Text(""),
                           runtime::Value::Text("")};
  EXPECT_EQ(rt.registry().Call("xAdenda", args), runtime::Value());
  const std::string out = work.Read("vacioAD.xml");
  EXPECT_NE(out.find("<RutReceptor></RutReceptor>\n"), std::string::npos);
  // With no CFE in the source its place stays empty, which leaves two line breaks in a row.
  EXPECT_NE(out.find("<CFE_Adenda>\n\n<Adenda>"), std::string::npos);
}

TEST_F(AdendaTest, AMissingDocumentWritesNothing) {
  EXPECT_FALSE(XAdenda(area, Work("nada.xml"), "o", "n"));
  EXPECT_TRUE(testsupport::Snapshot(work.path()).empty());
}

}  // namespace
}  // namespace einvoice
