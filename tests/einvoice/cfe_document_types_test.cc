// The CFE document types: what they write, what the authority's schema
// says of it, and what they read back.
#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "platform/runtime/text.h"

namespace einvoice {
namespace {

using runtime::Value;
using testing::SetAt;
using testing::WithPlaceholderSignatures;

// The declaration ends in CR LF, while the lines between elements end in LF alone.
constexpr char kDecl[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

class CfeDocument : public testing::CatalogueTest {};

// The version attribute is written even when empty, whereas child elements without a value leave
// no trace, not even a line break.
TEST_F(CfeDocument, ANewDocumentIsAnEmptyCfeElement) {
  auto cfe = Make("dgi_CFEDefType");
  EXPECT_EQ(cfe->ToXml(),
            std::string(kDecl) + "<CFE version=\"\" xmlns=\"http://cfe.dgi.gub.uy\"></CFE>");
  EXPECT_TRUE(cfe->EsNulo());
}

// The settings are changed before the objects are made. The CFE and WS types follow them; the
// eFact type reports no namespace at all, and the signature type keeps the fixed XML signature
// one.
TEST_F(CfeDocument, TheNamespacesAreTheLibrarysSettings) {
  settings.cfe_namespace = "urn:test:cfe";
  settings.ws_namespace = "urn:test:ws";
  EXPECT_EQ(Make("dgi_CFEDefType")->xmlnspace(), "urn:test:cfe");
  EXPECT_EQ(Make("dgi_IdDoc_Fact")->xmlnspace(), "urn:test:cfe");
  EXPECT_EQ(Make("dgi_CFEDefTypeeFact")->xmlnspace(), "");
  EXPECT_EQ(Make("WS_eFacturaData")->xmlnspace(), "urn:test:ws");
  EXPECT_EQ(Make("dgiSignatureType")->xmlnspace(), "http://www.w3.org/2000/09/xmldsig#");
}

TEST_F(CfeDocument, OneValueDeepInsideWritesItsKindHeaderAndIdOnly) {
  auto cfe = Make("dgi_CFEDefType");
  // The dotted path leads to the owning object and the next argument names its member. One value
  // makes each element above it appear, while empty siblings stay out.
  SetAt(*cfe, "efact.encabezado.iddoc", "nro", Value::Num(5));
  EXPECT_EQ(cfe->ToXml(), std::string(kDecl) +
                              "<CFE version=\"\" xmlns=\"http://cfe.dgi.gub.uy\">\n"
                              "<eFact>\n<Encabezado>\n<IdDoc>\n<Nro>5</Nro>\n</IdDoc>\n"
                              "</Encabezado>\n</eFact>\n</CFE>");
}

// The values are set in the opposite order to the one expected, so the output order cannot come
// from the order of assignment.
TEST_F(CfeDocument, TwoKindsAreWrittenInTheOrderOfTheRows) {
  auto cfe = Make("dgi_CFEDefType");
  SetAt(*cfe, "eresg.encabezado.iddoc", "serie", Value::Text("B"));
  SetAt(*cfe, "etck.encabezado.iddoc", "serie", Value::Text("A"));
  const std::string xml = cfe->ToXml();
  const size_t tck = xml.find("<eTck>"), resg = xml.find("<eResg>");
  ASSERT_NE(tck, std::string::npos);
  ASSERT_NE(resg, std::string::npos);
  EXPECT_LT(tck, resg);
}

TEST_F(CfeDocument, VersionIsTheAttributeAndTheSignatureIsNeverWritten) {
  auto cfe = Make("dgi_CFEDefType");
  SetAt(*cfe, "", "version", Value::Text("1.0"));
  SetAt(*cfe, "", "signature", Value::Text("SIG"));
  // Gives the document a body, so the absence of the signature is not just that of an empty
  // document.
  SetAt(*cfe, "etck", "tmstfirma", Value::Text("t"));
  const std::string xml = cfe->ToXml();
  EXPECT_NE(xml.find("<CFE version=\"1.0\" xmlns="), std::string::npos);
  EXPECT_EQ(xml.find("SIG"), std::string::npos);
  EXPECT_EQ(xml.find("<version>"), std::string::npos);
}

// Path gives a null result for a member the kind does not have, so the false expectations fix
// which parts are absent. The class names matter too: erem and erem_exp use different classes for
// their totals, and a change to one does not reach the other.
TEST_F(CfeDocument, TheKindsHaveTheirOwnParts) {
  auto cfe = Make("dgi_CFEDefType");
  EXPECT_TRUE(cfe->Path("efact.compl_fiscal"));
  EXPECT_FALSE(cfe->Path("efact_exp.compl_fiscal"));
  for (const char* kind : {"erem", "erem_exp", "eresg"}) {
    EXPECT_FALSE(cfe->Path(std::string(kind) + ".dscrcgglobal")) << kind;
    EXPECT_FALSE(cfe->Path(std::string(kind) + ".mediospago")) << kind;
    EXPECT_TRUE(cfe->Path(std::string(kind) + ".referencia")) << kind;
  }
  EXPECT_EQ(cfe->Path("efact_exp.encabezado.iddoc")->class_name(), "dgi_IdDoc_Fact");
  EXPECT_EQ(cfe->Path("efact_exp.encabezado.receptor")->class_name(), "dgi_Receptor_Fact");
  EXPECT_EQ(cfe->Path("erem.encabezado.totales")->class_name(), "EncabezadoTotales");
  EXPECT_EQ(cfe->Path("erem_exp.encabezado.totales")->class_name(), "dgi_Totales");
  EXPECT_EQ(cfe->Path("eresg.encabezado.totales")->class_name(), "dgi_Totales_Resg");
}

// A type has an element name of its own, but the member that holds it decides what is written:
// Receptor_Fact appears as Receptor.
TEST_F(CfeDocument, PartsAreWrittenUnderTheNamesTheirOwnersGive) {
  auto receptor = Make("dgi_Receptor_Fact");
  EXPECT_EQ(receptor->xmlname(), "Receptor_Fact");
  auto cfe = Invoice();
  // Without a value inside, Compl_Fiscal would not be written and could not be checked.
  SetAt(*cfe, "efact.compl_fiscal.compl_fiscal_data", "rucemisor", Value::Text("210000000017"));
  const std::string xml = cfe->ToXml();
  EXPECT_NE(xml.find("<Receptor>\n"), std::string::npos);
  EXPECT_EQ(xml.find("Receptor_Fact"), std::string::npos);
  EXPECT_NE(xml.find("<Item>\n<NroLinDet>1</NroLinDet>\n<CodItem>\n"), std::string::npos);
  EXPECT_NE(xml.find("<Compl_Fiscal>\n<Compl_Fiscal_Data>\n<RUCEmisor>"), std::string::npos);
  // The wrappers write their element with the items inside.
  EXPECT_NE(xml.find("<MediosPago>\n<MedioPago>\n<NroLinMP>1</NroLinMP>"), std::string::npos);
  auto ref = Make("dgi_ReferenciaReferencia");
  SetAt(*ref, "", "nrolinref", Value::Num(1));
  // The wrapper and its items share one element name, hence a Referencia directly inside another.
  cfe->Path("efact.referencia")->List("dgi_referencia")->Add(ref);
  EXPECT_NE(cfe->ToXml().find("<Referencia>\n<Referencia>\n<NroLinRef>1</NroLinRef>\n"
                              "</Referencia>\n</Referencia>\n"),
            std::string::npos);
}

TEST_F(CfeDocument, TypeSeriesAndNumberStandOnLinesOfTheirOwn) {
  const std::string xml = Invoice(4567)->ToXml();
  EXPECT_NE(xml.find("<TipoCFE>111</TipoCFE>\n<Serie>A</Serie>\n<Nro>4567</Nro>\n"),
            std::string::npos);
}

TEST_F(CfeDocument, AnInvoiceIsValidForTheAuthoritysSchemaOnceSigned) {
  // ToXml returns Latin-1 text although the declaration says UTF-8, so it has to be converted
  // before a validator reads it.
  const std::string unsigned_xml = runtime::Latin1ToUtf8(Invoice()->ToXml());
  std::string why;
  EXPECT_FALSE(SchemaAccepts(unsigned_xml, "CFEDGI.xsd", &why));
  // Checks the reason as well as the refusal, so that an unrelated schema error cannot pass for
  // the absent signature.
  EXPECT_NE(why.find("Signature"), std::string::npos) << why;
  const std::string xml = runtime::Latin1ToUtf8(WithPlaceholderSignatures(Invoice()->ToXml()));
  EXPECT_TRUE(SchemaAccepts(xml, "CFEDGI.xsd", &why)) << why << xml;
}

// One loop builds four kinds, each with its type number and the class of its lines. The shared
// header comes first, then a branch fills what differs in totals and line, and the CAE data closes
// the document.
TEST_F(CfeDocument, EveryKindIsValidForTheSchema) {
  // A minimal document of each kind, built from the parts the schema
  // requires.
  struct Kind {
    const char* member;
    int tipo;
    const char* line_class;
  };
  for (const Kind& k : {Kind{"etck", 101, "dgi_Item_Det_Fact"}, Kind{"efact", 111, "dgi_Item_Det_Fact"},
                        Kind{"erem", 181, "dgi_Item_Rem"}, Kind{"eresg", 182, "dgi_Item_Resg"}}) {
    auto cfe = Make("dgi_CFEDefType");
    const std::string m = k.member;
    // An empty path means the document itself.
    SetAt(*cfe, "", "version", Value::Text("1.0"));
    SetAt(*cfe, m, "tmstfirma", Value::Text("2024-03-15T14:05:59-03:00"));
    SetAt(*cfe, m + ".encabezado.iddoc", "tipocfe", Value::Num(k.tipo));
    SetAt(*cfe, m + ".encabezado.iddoc", "serie", Value::Text("A"));
    SetAt(*cfe, m + ".encabezado.iddoc", "nro", Value::Num(1));
    SetAt(*cfe, m + ".encabezado.iddoc", "fchemis", Value::Text("2024-03-15"));
    const std::string em = m + ".encabezado.emisor";
    SetAt(*cfe, em, "rucemisor", Value::Text("210000000017"));
    SetAt(*cfe, em, "rznsoc", Value::Text("Empresa"));
    SetAt(*cfe, em, "domfiscal", Value::Text("Calle 1"));
    SetAt(*cfe, em, "ciudad", Value::Text("Montevideo"));
    SetAt(*cfe, em, "departamento", Value::Text("Montevideo"));
    // The line is made on its own, filled in the branch below and added to the items only after
    // that.
    auto line = Make(k.line_class);
    SetAt(*line, "", "nrolindet", Value::Num(1));
    const std::string to = m + ".encabezado.totales";
    // This kind carries no currency or amounts: the type of transfer, the line count and the goods
    // are enough.
    if (m == "erem") {
      SetAt(*cfe, m + ".encabezado.iddoc", "tipotraslado", Value::Num(1));
      SetAt(*cfe, to, "cantlindet", Value::Num(1));
      SetAt(*line, "", "nomitem", Value::Text("Caja"));
      SetAt(*line, "", "cantidad", Value::Num(1));
      SetAt(*line, "", "unimed", Value::Text("N/A"));
    } else if (m == "eresg") {
      SetAt(*cfe, to, "tpomoneda", Value::Text("UYU"));
      // The 10 withheld appears three times: as the total here, per code in the totals' list, and
      // on the line, where the base is 100. Both lists use the same code.
      SetAt(*cfe, to, "mnttotretenido", Value::Num(10));
      SetAt(*cfe, to, "cantlindet", Value::Num(1));
      auto tr = Make("dgi_Totales_ResgRetencPercep");
      SetAt(*tr, "", "codret", Value::Text("2183114"));
      SetAt(*tr, "", "valretperc", Value::Num(10));
      cfe->Path(to)->List("retencperceps")->Add(tr);
      auto rp = Make("dgi_RetPerc_Resg");
      SetAt(*rp, "", "codret", Value::Text("2183114"));
      SetAt(*rp, "", "mntsujetoaret", Value::Num(100));
      SetAt(*rp, "", "valretperc", Value::Num(10));
      line->List("retencperceps")->Add(rp);
    } else {
      // etck and efact share this branch: they need a form of payment, a currency and a total,
      // which may be 0.
      SetAt(*cfe, m + ".encabezado.iddoc", "fmapago", Value::Num(1));
      SetAt(*cfe, to, "tpomoneda", Value::Text("UYU"));
      SetAt(*cfe, to, "mnttotal", Value::Num(0));
      SetAt(*cfe, to, "cantlindet", Value::Num(1));
      SetAt(*line, "", "indfact", Value::Num(1));
      SetAt(*line, "", "nomitem", Value::Text("Servicio"));
      SetAt(*line, "", "cantidad", Value::Num(1));
      SetAt(*line, "", "unimed", Value::Text("N/A"));
    }
    cfe->Path(m + ".detalle")->List("items")->Add(line);
    // The number does not fit in 32 bits, but a double holds it exactly. The range set below, 1 to
    // 100, contains the document number 1.
    SetAt(*cfe, m + ".caedata", "cae_id", Value::Num(90110002222.0));
    SetAt(*cfe, m + ".caedata", "dnro", Value::Num(1));
    SetAt(*cfe, m + ".caedata", "hnro", Value::Num(100));
    SetAt(*cfe, m + ".caedata", "fecvenc", Value::Text("2025-12-31"));
    // The signature goes in before the closing CFE tag, and the conversion comes last; the
    // signature text is plain ASCII, so the order of the two does not change the result.
    const std::string xml = runtime::Latin1ToUtf8(WithPlaceholderSignatures(cfe->ToXml()));
    std::string why;
    EXPECT_TRUE(SchemaAccepts(xml, "CFEDGI.xsd", &why)) << k.member << ": " << why << xml;
  }
}

// Equality is judged by writing both objects again, which covers values and their order but not
// members that are never written.
TEST_F(CfeDocument, AnInvoiceReadsBackEqual) {
  auto cfe = Invoice();
  // The text is taken before the telephones are cleared, so the reader does meet them and has to
  // pass over them.
  const std::string xml = cfe->ToXml();
  auto back = Make("dgi_CFEDefType");
  EXPECT_EQ(back->FromXml(Put("cfe.xml", xml)), Value::Logical(true));
  // The issuer's telephone numbers are plain values, which are not read.
  cfe->Path("efact.encabezado.emisor")->List("telefonos")->Clear();
  EXPECT_EQ(back->ToXml(), cfe->ToXml());
}

// eFact is the beginning of eFact_Exp, and eRem of eRem_Exp, so a reader that matched by prefix
// would fill the wrong member. The values 9 and 8 differ to show a mix-up between the two.
TEST_F(CfeDocument, AnExportKindFillsItsOwnMemberOnly) {
  auto cfe = Make("dgi_CFEDefType");
  SetAt(*cfe, "efact_exp.encabezado.iddoc", "nro", Value::Num(9));
  SetAt(*cfe, "erem_exp.encabezado.iddoc", "nro", Value::Num(8));
  auto back = Make("dgi_CFEDefType");
  back->FromXml(Put("exp.xml", cfe->ToXml()));
  EXPECT_EQ(back->Path("efact_exp.encabezado.iddoc")->Get("nro"), Value::Num(9));
  EXPECT_EQ(back->Path("erem_exp.encabezado.iddoc")->Get("nro"), Value::Num(8));
  EXPECT_TRUE(back->Path("efact")->EsNulo()) << "eFact_Exp is not read into eFact";
  EXPECT_TRUE(back->Path("erem")->EsNulo());
  EXPECT_EQ(back->ToXml(), cfe->ToXml()) << "a read-then-write keeps one kind";
}

// A clone must go all the way down: the line objects and the codes inside them are different
// objects with equal text. With shared ones, changing the copy would change the original.
TEST_F(CfeDocument, ACloneHoldsCopiesOfTheLinesAndTheirCodes) {
  auto cfe = Invoice();
  auto copy = cfe->Clone();
  auto lines = copy->Path("efact.detalle")->List("items");
  ASSERT_EQ(lines->count(), 2u);
  // Items are numbered from 1, so the loop runs up to and including the count.
  for (size_t i = 1; i <= 2; ++i) {
    auto line = lines->Item(i).object();
    auto original = cfe->Path("efact.detalle")->List("items")->Item(i).object();
    EXPECT_NE(line, original);
    EXPECT_EQ(line->ToString(), original->ToString());
    ASSERT_EQ(line->List("coditems")->count(), 1u);
    EXPECT_NE(line->List("coditems")->Item(1).object(), original->List("coditems")->Item(1).object());
  }
  EXPECT_EQ(copy->ToXml(), cfe->ToXml());
}

TEST_F(CfeDocument, ASignedDocumentPutsItsSignatureTextInSignature) {
  auto back = Make("dgi_CFEDefType");
  back->FromXml(Put("signed.xml", runtime::Latin1ToUtf8(WithPlaceholderSignatures(Invoice()->ToXml()))));
  // Only the text inside the signature is kept, with the tags gone: AAAA from DigestValue and AAAA
  // from SignatureValue join into eight letters. The algorithm names are attributes and add
  // nothing.
  EXPECT_EQ(back->Get("signature"), Value::Text("AAAAAAAA"));
  // The version, written as an attribute of the root, is read back into the member of that name.
  EXPECT_EQ(back->Get("version"), Value::Text("1.0"));
}

}  // namespace
}  // namespace einvoice
