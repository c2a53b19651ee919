// Envelopes, acknowledgements and the daily report.
#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "platform/runtime/text.h"

namespace einvoice {
namespace {

using runtime::Value;
using testing::SetAt;
using testing::WithPlaceholderSignatures;

// Base of the tests here. They build an object by class name, fill it through SetAt, write it with
// ToXml, then search the text for exact fragments, read it back into a fresh object, or hand it to
// the schema validator. The fragments include line feeds, so a change in layout fails them as
// surely as a change in content.
class CfeExchange : public testing::CatalogueTest {
 protected:
  // Writes `obj`, reads it into a new object of its class and gives that.
  std::shared_ptr<Xsdt> ReadBack(const Xsdt& obj) {
    // Taking the class from the object itself means that the copy starts out empty but has the
    // same members and element names as the source.
    auto back = Make(obj.class_name());
    // A failed read is recorded but does not stop the test, so the caller still gets the object,
    // filled as far as the read went.
    EXPECT_EQ(back->FromXml(Put("back.xml", obj.ToXml())), Value::Logical(true));
    return back;
  }
};

TEST_F(CfeExchange, AnEnvelopeCarriesVersionsOnItselfItsCoverAndEachCfe) {
  auto envelope = Envelope({Invoice(1), Invoice(2)});
  const std::string xml = envelope->ToXml();
  // The version is set like any other member but has to come out as an attribute, on the root as
  // well as on the cover, and RutReceptor has to be the cover's first child element.
  EXPECT_NE(xml.find("<EnvioCFE version=\"1.0\" xmlns=\"http://cfe.dgi.gub.uy\">\n"
                     "<Caratula version=\"1.0\">\n<RutReceptor>"),
            std::string::npos)
      << xml;
  // A numeric zero has to be written here and not dropped as if it were empty.
  EXPECT_NE(xml.find("<Idemisor>0</Idemisor>"), std::string::npos);
  size_t cfes = 0;
  // Moving one character past the start of a match keeps find from returning the same place again;
  // the loop ends when no further start tag is found.
  for (size_t at = 0; (at = xml.find("<CFE version=\"1.0\">\n", at)) != std::string::npos; ++at)
    ++cfes;
  EXPECT_EQ(cfes, 2u);
  // The search starts at the cover, beyond the root's own xmlns. Were there no cover it would
  // start at npos and find nothing, but the first check of this test fails in that case.
  EXPECT_EQ(xml.find("xmlns", xml.find("<Caratula")), std::string::npos)
      << "only the root carries a namespace";
}

TEST_F(CfeExchange, AnEnvelopeIsValidForTheAuthoritysSchemaOnceItsCfesAreSigned) {
  // The written text is Latin-1. XML without an encoding declaration is read as UTF-8, where a
  // lone byte such as F1 for ñ is malformed, so the text is converted before validation.
  const std::string xml =
      runtime::Latin1ToUtf8(WithPlaceholderSignatures(Envelope({Invoice(1), Invoice(2)})->ToXml()));
  std::string why;
  EXPECT_TRUE(SchemaAccepts(xml, "EnvioCFE.xsd", &why)) << why << xml;
}

TEST_F(CfeExchange, AnEnvelopeReadsBackWithItsCfes) {
  auto envelope = Envelope({Invoice(1), Invoice(2)});
  auto back = ReadBack(*envelope);
  // The count is asserted because Item(2) is used straight after; items are numbered from 1.
  ASSERT_EQ(back->List("cfes")->count(), 2u);
  EXPECT_EQ(back->List("cfes")->Item(2).object()->Path("efact.encabezado.iddoc")->Get("nro"),
            Value::Num(2));
  // The telephones are cleared in the source only, so the texts can match only if the copy that
  // was read back writes no telephones either.
  for (size_t i = 1; i <= 2; ++i)
    envelope->List("cfes")->Item(i).object()->Path("efact.encabezado.emisor")->List("telefonos")->Clear();
  EXPECT_EQ(back->ToXml(), envelope->ToXml());
}

TEST_F(CfeExchange, TheEnvelopeBetweenCompaniesPairsEachCfeWithItsAddenda) {
  auto between = Make("EnvioCFE_entreEmpresas");
  SetAt(*between, "", "version", Value::Text("1.0"));
  SetAt(*between, "caratula", "rucemisor", Value::Text("210000000017"));
  auto entry = Make("CFE_Empresas");
  // The entry has no element name of its own, so the CFE_Adenda wrapper looked for below has to
  // come from outside the object.
  EXPECT_EQ(entry->xmlname(), "");
  // The invoice is copied into the entry's cfe member, which must keep the layout of a CFE written
  // on its own.
  Invoice(7)->CopyTo(*entry->Object("cfe"));
  SetAt(*entry, "adenda", "observaciones", Value::Text("Entregar de tarde"));
  between->List("cfe_adendas")->Add(entry);
  const std::string xml = between->ToXml();
  EXPECT_NE(xml.find("<EnvioCFE version=\"1.0\" xmlns=\"http://cfe.dgi.gub.uy\">"),
            std::string::npos);
  EXPECT_NE(xml.find("<CFE_Adenda>\n<CFE version=\"1.0\">\n<eFact>"), std::string::npos) << xml;
  // The addenda has to follow its CFE inside the same pair, after the closing tag and not within
  // it.
  EXPECT_NE(xml.find("</CFE>\n<Adenda>\n<Observaciones>Entregar de tarde</Observaciones>\n"
                     "</Adenda>\n</CFE_Adenda>\n"),
            std::string::npos)
      << xml;
  auto back = ReadBack(*between);
  ASSERT_EQ(back->List("cfe_adendas")->count(), 1u);
  EXPECT_EQ(back->List("cfe_adendas")->Item(1).object()->Path("adenda")->Get("observaciones"),
            Value::Text("Entregar de tarde"));
}

TEST_F(CfeExchange, AnEnvelopeAcknowledgementRoundTrips) {
  auto ack = Make("dgiACKSobredefType");
  SetAt(*ack, "", "version", Value::Text("1.0"));
  SetAt(*ack, "caratula", "rucreceptor", Value::Text("214844360018"));
  SetAt(*ack, "caratula", "rucemisor", Value::Text("210000000017"));
  SetAt(*ack, "caratula", "idrespuesta", Value::Num(4711));
  SetAt(*ack, "caratula", "nomarch", Value::Text("Sob_210000000017_20240315.xml"));
  SetAt(*ack, "caratula", "fechrecibido", Value::Text("2024-03-15T14:06:10-03:00"));
  SetAt(*ack, "caratula", "idemisor", Value::Num(0));
  SetAt(*ack, "caratula", "idreceptor", Value::Num(99));
  SetAt(*ack, "caratula", "cantidadcfe", Value::Num(2));
  SetAt(*ack, "caratula", "tmst", Value::Text("2024-03-15T14:06:11-03:00"));
  SetAt(*ack, "detalle", "estado", Value::Text("BS"));
  const char* const kReasons[][2] = {
      {"S01", "Formato del archivo no es el indicado"},
      {"S02", "No coincide RUC de Sobre, Certificado, env\xedo o CFE"}};  // Latin-1
  for (const auto& r : kReasons) {
    auto reason = Make("dgiRechazoSobreType");
    SetAt(*reason, "", "motivo", Value::Text(r[0]));
    SetAt(*reason, "", "glosa", Value::Text(r[1]));
    ack->Path("detalle")->List("motivosrechazos")->Add(reason);
  }
  SetAt(*ack, "detalle.paramconsulta", "token", Value::Text("dG9rZW4="));
  SetAt(*ack, "detalle.paramconsulta", "fechahora", Value::Text("2024-03-15T15:00:00-03:00"));
  const std::string xml = ack->ToXml();
  EXPECT_NE(xml.find("<ACKSobre version=\"1.0\" xmlns=\"http://cfe.dgi.gub.uy\">\n<Caratula>\n"),
            std::string::npos);
  // The version was set as a member of the root, and must appear only as the root's attribute,
  // never as a child element.
  EXPECT_EQ(xml.find("<version>"), std::string::npos);
  // S02 is the second reason, so finding it right after an opening tag shows that the list repeats
  // MotivosRechazo for each reason instead of putting both in one.
  EXPECT_NE(xml.find("<MotivosRechazo>\n<Motivo>S02</Motivo>"), std::string::npos);
  EXPECT_NE(xml.find("<IDEmisor>0</IDEmisor>"), std::string::npos);
  auto back = ReadBack(*ack);
  // Nothing is cleared first here, unlike in the envelope test: the whole acknowledgement must
  // survive reading, including the Latin-1 í in the second reason.
  EXPECT_EQ(back->ToXml(), xml);
  EXPECT_EQ(back->Get("version"), Value::Text("1.0"));
  EXPECT_EQ(back->Path("detalle")->List("motivosrechazos")->count(), 2u);
  // Valid for the schema once signed.
  const std::string signed_xml =
      runtime::Latin1ToUtf8(WithPlaceholderSignatures(xml, "</ACKSobre>"));
  std::string why;
  EXPECT_TRUE(SchemaAccepts(signed_xml, "ACKSobre.xsd", &why)) << why << signed_xml;
}

TEST_F(CfeExchange, ACfeAcknowledgementRoundTrips) {
  auto ack = Make("dgiACKCFEdefType");
  SetAt(*ack, "", "version", Value::Text("1.0"));
  SetAt(*ack, "caratula", "cantensobre", Value::Num(2));
  SetAt(*ack, "caratula", "cantresponden", Value::Num(2));
  for (int i = 1; i <= 2; ++i) {
    auto det = Make("dgiACKCFEdefTypeACKCFE_Det");
    SetAt(*det, "", "nro_ordinal", Value::Num(i));
    SetAt(*det, "", "tipocfe", Value::Num(111));
    SetAt(*det, "", "estado", Value::Text(i == 1 ? "AE" : "BE"));
    // Only the second detail gets a reason, so one text covers both a detail with an empty list of
    // reasons and one with a filled list.
    if (i == 2) {
      auto reason = Make("dgiRechazoCFE_DGIType");
      SetAt(*reason, "", "motivo", Value::Text("E02"));
      det->List("motivosrechazocfs")->Add(reason);
    }
    ack->List("ackcfe_dets")->Add(det);
  }
  const std::string xml = ack->ToXml();
  EXPECT_NE(xml.find("<ACKCFE_Det>\n<Nro_ordinal>2</Nro_ordinal>"), std::string::npos);
  EXPECT_NE(xml.find("<MotivosRechazoCF>\n<Motivo>E02</Motivo>\n</MotivosRechazoCF>"),
            std::string::npos);
  EXPECT_EQ(ReadBack(*ack)->ToXml(), xml);
}

// A report with every summary: the summary at position k gets TipoComp k,
// one amount line, the document counts and a range of numbers.
class DailyReport : public CfeExchange {
 protected:
  // The summaries are found by walking the class definition, so the report follows the metadata
  // without a list of names here. Values derive from the position k, which makes a summary read
  // into the wrong member show up as a wrong number.
  std::shared_ptr<Xsdt> FullReport() {
    auto report = Make("ReporteDefType");
    SetAt(*report, "caratula", "version", Value::Text("1.0"));
    SetAt(*report, "caratula", "rucemisor", Value::Text("210000000017"));
    SetAt(*report, "caratula", "fecharesumen", Value::Text("2024-03-15"));
    SetAt(*report, "caratula", "secenvio", Value::Num(1));
    SetAt(*report, "caratula", "tmstfirmaenv", Value::Text("2024-03-16T01:00:00-03:00"));
    SetAt(*report, "caratula", "cantcomprobantes", Value::Num(36));
    int k = 0;
    for (const SdtMemberDef& m : report->definition().members) {
      // The cover is filled above and is not a summary; skipping it also keeps it out of the count
      // k.
      if (m.name == "caratula") continue;
      auto summary = report->Object(m.name);
      ++k;
      // The type is 100 plus the position: the eleventh summary gets 111, which the round-trip
      // test looks for.
      summary->Set("tipocomp", Value::Num(100 + k));
      auto data = summary->Object("rsmndata");
      data->Set("cantdocsutil", Value::Num(k));
      data->Set("cantdocsemi", Value::Num(k));
      // The summaries are not all of one class, so the class of the amount line is looked up in
      // the metadata of this summary's own data.
      auto amount = MakeItemOf(*data, "montos");
      amount->Set("fecha", Value::Text("2024-03-15"));
      amount->Set("codsuc", Value::Num(1));
      data->List("montos")->Add(amount);
      auto range = MakeItemOf(*data, "rngdocsutil");
      range->Set("serie", Value::Text("A"));
      // Ranges are ten numbers wide and do not overlap between summaries: k = 11 gives 110 to 119,
      // k = 12 gives 120 to 129.
      range->Set("nrodesde", Value::Num(k * 10));
      range->Set("nrohasta", Value::Num(k * 10 + 9));
      data->List("rngdocsutil")->Add(range);
    }
    // A summary added to or removed from the class fails here first. The same number is written as
    // cantcomprobantes above, so the two change together.
    EXPECT_EQ(k, 36);
    return report;
  }
  // A new item of the class the metadata names for the list `list`.
  std::shared_ptr<Xsdt> MakeItemOf(const Xsdt& owner, const std::string& list) {
    // A name that is not a member gives null, and FullReport uses the result at once, so the list
    // passed must exist in the owner's definition.
    for (const SdtMemberDef& m : owner.definition().members)
      if (m.name == list) return Make(m.item_class);
    return nullptr;
  }
};

TEST_F(DailyReport, WithAllItsSummariesRoundTrips) {
  auto report = FullReport();
  const std::string xml = report->ToXml();
  // FullReport sets only fecha and codsuc on the amount line, yet TotMntTotal is expected as 0:
  // this amount is written even when it was never set.
  EXPECT_NE(xml.find("<Rsmn_Tck_CtaAj_Cont_Nota_Credi>\n<TipoComp>111</TipoComp>\n<RsmnData>\n"
                     "<Montos>\n<Mnts_FyT_Item>\n<Fecha>2024-03-15</Fecha>\n<CodSuc>1</CodSuc>\n"
                     "<TotMntTotal>0</TotMntTotal>\n</Mnts_FyT_Item>\n</Montos>\n"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<RngDocsUtil>\n<RDU_Item>\n<Serie>A</Serie>\n<NroDesde>110</NroDesde>\n"),
            std::string::npos);
  auto back = ReadBack(*report);
  EXPECT_EQ(back->ToXml(), xml);
  auto data = back->Path("rt_a_c_ncredito.rsmndata");
  // Asserted because the next checks go through this pointer.
  ASSERT_TRUE(data);
  EXPECT_EQ(data->List("montos")->count(), 1u) << "amounts inside their wrapper come back";
  EXPECT_EQ(data->List("rngdocsutil")->Item(1).object()->Get("nrohasta"), Value::Num(119));
  // One element name is the beginning of the other, Rsmn_Tck and Rsmn_Tck_Cont. Matching by prefix
  // would mix up the values 101 and 104, the first and fourth positions.
  EXPECT_EQ(back->Path("rt_cont")->Get("tipocomp"), Value::Num(104));
  EXPECT_EQ(back->Path("resm_tck")->Get("tipocomp"), Value::Num(101))
      << "Rsmn_Tck_Cont is not read into Rsmn_Tck";
}

TEST_F(DailyReport, TheLongNamesAreWrittenCutAndReadInFull) {
  auto report = Make("ReporteDefType");
  SetAt(*report, "rf_a_c_ndebito", "tipocomp", Value::Num(113));
  const std::string xml = report->ToXml();
  // The name stops at its 30th character: Debito loses its last letter, as Credito loses two in
  // the test above.
  EXPECT_NE(xml.find("<Rsmn_Fac_CtaAj_Cont_Nota_Debit>\n<TipoComp>113</TipoComp>\n"
                     "</Rsmn_Fac_CtaAj_Cont_Nota_Debit>\n"),
            std::string::npos)
      << "a summary with only its type writes only that";
  EXPECT_EQ(xml.find("Rsmn_Tck"), std::string::npos) << "empty summaries are not written";
  // The schema's own name reads into the member cut short.
  auto back = Make("ReporteDefType");
  // The element here has the full 31-character name, and the value differs from the 113 written
  // above. The result of the read is not checked; the value shows whether it worked.
  back->FromXml(Put("rep.xml",
                    "<Reporte><Rsmn_Fac_CtaAj_Cont_Nota_Debito><TipoComp>124</TipoComp>"
                    "</Rsmn_Fac_CtaAj_Cont_Nota_Debito></Reporte>"));
  EXPECT_EQ(back->Path("rf_a_c_ndebito")->Get("tipocomp"), Value::Num(124));
  // Another summary must keep its default of zero, so the value went to the intended member alone.
  EXPECT_EQ(back->Path("rf_aj_cont")->Get("tipocomp"), Value::Num(0));
}

TEST_F(DailyReport, IsValidForTheSchemaSaveForTheNamesCutShort) {
  auto report = FullReport();
  // Keep two summaries of whole names: the e-ticket's and the
  // withholding's.
  for (const SdtMemberDef& m : report->definition().members)
    if (m.name != "caratula" && m.name != "resm_tck" && m.name != "rsmn_resg")
      report->Object(m.name)->Clear();
  // As the first summary, resm_tck already holds 101. The other held 100 plus its position, at
  // most 136, which 182 replaces.
  SetAt(*report, "resm_tck", "tipocomp", Value::Num(101));
  SetAt(*report, "rsmn_resg", "tipocomp", Value::Num(182));
  std::string why;
  // No conversion to UTF-8 is needed, since the values in this report are plain ASCII and have the
  // same bytes in both encodings.
  const std::string xml = WithPlaceholderSignatures(report->ToXml(), "</Reporte>");
  EXPECT_TRUE(SchemaAccepts(xml, "ReporteDiarioCFE.xsd", &why)) << why << xml;
  // Bringing back one summary whose name is cut must turn acceptance into refusal.
  SetAt(*report, "rt_a_c_ncredito", "tipocomp", Value::Num(101));
  SetAt(*report, "rt_a_c_ncredito.rsmndata", "cantcfcemi", Value::Num(1));
  EXPECT_FALSE(SchemaAccepts(WithPlaceholderSignatures(report->ToXml(), "</Reporte>"),
                             "ReporteDiarioCFE.xsd", &why));
  // The validator has to name the cut element, otherwise the refusal could come from some other
  // error in the report.
  EXPECT_NE(why.find("Rsmn_Tck_CtaAj_Cont_Nota_Credi"), std::string::npos) << why;
}

TEST_F(DailyReport, OneSummaryClassServesManyMembers) {
  auto report = Make("ReporteDefType");
  std::map<std::string, int> uses;
  for (const SdtMemberDef& m : report->definition().members)
    if (m.kind == SdtMemberKind::kObject && m.name != "caratula") ++uses[m.cls];
  // The four counts add up to 24 + 8 + 2 + 2 = 36, the number of summaries FullReport fills. A
  // class that no member uses would read as 0, because indexing the map creates the entry.
  EXPECT_EQ(uses["Rsmn"], 24);
  EXPECT_EQ(uses["Rsmn_Export"], 8);
  EXPECT_EQ(uses["Rsmn_Rem"], 2);
  EXPECT_EQ(uses["Rsmn_Resg"], 2);
  // The element name belongs to the member that holds the object: the same class made on its own
  // has an empty name, which is what lets one class serve many members.
  EXPECT_EQ(report->Object("rt_cont")->xmlname(), "Rsmn_Tck_Cont");
  EXPECT_EQ(Make("Rsmn")->xmlname(), "");
}

}  // namespace
}  // namespace einvoice
