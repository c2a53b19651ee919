/*
 * Builds a complete invoice and an envelope around given invoices, and runs an external validator
 * over a file. Objects are made by class name from the catalogue, then filled by dotted path and
 * member name, so a misspelt name shows up as a test failure at run time and not when compiling.
 * Parts that occur once are reached by path inside the document, while list items are made
 * separately, filled and added. The amounts agree with one another, so changing a line means
 * changing the totals, the sub-total and the payment too.
 */
#include "cfe_samples.h"

#include <gtest/gtest.h>

#include "support/command.h"

namespace einvoice::testing {

using runtime::Value;

namespace {

Value T(const char* s) { return Value::Text(s); }
Value N(double v, int decimals = 0) { return Value::Num(v, decimals); }

// A class that cannot be made is recorded as a failure with its name and the reason, and gives
// null so that the builders can return early.
std::shared_ptr<Xsdt> Make(SdtTypes& types, const char* name) {
  xbase::Result<std::shared_ptr<Xsdt>> made = types.Make(name);
  EXPECT_TRUE(made.ok()) << name << ": " << made.status().message();
  return made.ok() ? *made : nullptr;
}

}  // namespace

// The ASSERT macros return only from this function. The test is marked as failed, but the caller
// goes on with the member unset.
void SetAt(Xsdt& obj, const std::string& path, const std::string& member, Value v) {
  Xsdt* at = &obj;
  // Holds the object found by path until the end of the function, because `at` is only a plain
  // pointer into it.
  std::shared_ptr<Xsdt> held;
  if (!path.empty()) {
    held = obj.Path(path);
    ASSERT_TRUE(held) << "no data type at " << path;
    at = held.get();
  }
  ASSERT_TRUE(at->Set(member, std::move(v))) << path << "." << member;
}

std::shared_ptr<Xsdt> SampleInvoice(SdtTypes& types, int nro) {
  auto cfe = Make(types, "dgi_CFEDefType");
  if (!cfe) return nullptr;
  SetAt(*cfe, "", "version", T("1.0"));
  SetAt(*cfe, "efact", "tmstfirma", T("2024-03-15T14:05:59-03:00"));
  const std::string id = "efact.encabezado.iddoc";
  SetAt(*cfe, id, "tipocfe", N(111));
  SetAt(*cfe, id, "serie", T("A"));
  SetAt(*cfe, id, "nro", N(nro));
  SetAt(*cfe, id, "fchemis", T("2024-03-15"));
  SetAt(*cfe, id, "fmapago", N(1));
  const std::string em = "efact.encabezado.emisor";
  SetAt(*cfe, em, "rucemisor", T("210000000017"));
  SetAt(*cfe, em, "rznsoc", T("Empresa de Prueba S.A."));
  SetAt(*cfe, em, "cdgdgisucur", N(1));
  SetAt(*cfe, em, "domfiscal", T("Av. 18 de Julio 1234"));
  SetAt(*cfe, em, "ciudad", T("Montevideo"));
  SetAt(*cfe, em, "departamento", T("Montevideo"));
  // This list holds plain text values, not objects, so the number is added directly.
  cfe->Path(em)->List("telefonos")->Add(T("29001234"));
  const std::string rc = "efact.encabezado.receptor";
  SetAt(*cfe, rc, "tipodocrecep", N(2));
  SetAt(*cfe, rc, "codpaisrecep", T("UY"));
  SetAt(*cfe, rc, "docrecep", T("211111110018"));
  SetAt(*cfe, rc, "rznsocrecep", T("Cliente S.R.L."));
  SetAt(*cfe, rc, "dirrecep", T("Rambla 1"));
  SetAt(*cfe, rc, "ciudadrecep", T("Montevideo"));
  SetAt(*cfe, rc, "paisrecep", T("Uruguay"));
  SetAt(*cfe, rc, "cp", T("11000"));
  const std::string to = "efact.encabezado.totales";
  SetAt(*cfe, to, "tpomoneda", T("UYU"));
  // The net amount is the sum of the lines, 650 + 350 = 1000; 22% of it is 220, and together they
  // make the 1220 of the total and of the amount to pay.
  SetAt(*cfe, to, "mntnetoivatasabasica", N(1000, 2));
  SetAt(*cfe, to, "ivatasabasica", N(22, 3));
  SetAt(*cfe, to, "mntivatasabasica", N(220, 2));
  SetAt(*cfe, to, "mnttotal", N(1220, 2));
  // Has to equal the number of rows in `lines` below.
  SetAt(*cfe, to, "cantlindet", N(2));
  SetAt(*cfe, to, "mntpagar", N(1220, 2));
  auto items = cfe->Path("efact.detalle")->List("items");
  const struct {
    const char* name;
    double qty, price;
  } lines[] = {{"Tornillo", 100, 6.5}, {"Tuerca \xf1", 50, 7}};  // Latin-1 "ñ"
  int n = 0;
  for (const auto& l : lines) {
    auto line = Make(types, "dgi_Item_Det_Fact");
    // The increment must come before the item code is chosen, as that tests n == 1 for the first
    // line.
    SetAt(*line, "", "nrolindet", N(++n));
    auto code = Make(types, "dgi_Item_Det_FactCodItem");
    SetAt(*code, "", "tpocod", T("INT1"));
    SetAt(*code, "", "cod", T(n == 1 ? "T-001" : "U-002"));
    line->List("coditems")->Add(code);
    SetAt(*line, "", "indfact", N(3));
    SetAt(*line, "", "nomitem", T(l.name));
    SetAt(*line, "", "cantidad", N(l.qty, 3));
    SetAt(*line, "", "unimed", T("N/A"));
    SetAt(*line, "", "preciounitario", N(l.price, 6));
    // Computed from the row: 100 x 6.5 = 650 and 50 x 7 = 350.
    SetAt(*line, "", "montoitem", N(l.qty * l.price, 2));
    items->Add(line);
  }
  auto sti = Make(types, "dgi_SubTotInfoSTI_Item");
  SetAt(*sti, "", "nrosti", N(1));
  SetAt(*sti, "", "glosasti", T("Ferreteria"));
  // Equal to the net amount, as the sub-total covers both lines.
  SetAt(*sti, "", "valsubtotsti", N(1000, 2));
  cfe->Path("efact.subtotinfo")->List("dgi_subtotinfo")->Add(sti);
  auto drg = Make(types, "dgi_DscRcgGlobalDRG_Item");
  SetAt(*drg, "", "nrolindr", N(1));
  SetAt(*drg, "", "tpomovdr", T("D"));
  SetAt(*drg, "", "tpodr", N(1));
  SetAt(*drg, "", "glosadr", T("Descuento"));
  // A zero discount puts the section in the document without disturbing the totals.
  SetAt(*drg, "", "valordr", N(0, 2));
  SetAt(*drg, "", "indfactdr", N(3));
  cfe->Path("efact.dscrcgglobal")->List("dgi_dscrcgglobal")->Add(drg);
  auto pay = Make(types, "dgi_MediosPagoMedioPago");
  SetAt(*pay, "", "nrolinmp", N(1));
  SetAt(*pay, "", "codmp", N(1));
  SetAt(*pay, "", "glosamp", T("Efectivo"));
  SetAt(*pay, "", "valorpago", N(1220, 2));
  cfe->Path("efact.mediospago")->List("dgi_mediospago")->Add(pay);
  // The number is beyond 32 bits, but a double holds whole numbers of this size exactly.
  SetAt(*cfe, "efact.caedata", "cae_id", N(90110002222.0));
  SetAt(*cfe, "efact.caedata", "dnro", N(1));
  // The range runs from 1 to 1000, which takes in the default number 123; an `nro` above 1000
  // would fall outside it.
  SetAt(*cfe, "efact.caedata", "hnro", N(1000));
  SetAt(*cfe, "efact.caedata", "fecvenc", T("2025-12-31"));
  return cfe;
}

std::shared_ptr<Xsdt> SampleEnvelope(SdtTypes& types, const std::vector<std::shared_ptr<Xsdt>>& cfes) {
  auto env_doc = Make(types, "dgi_EnvioCFE");
  if (!env_doc) return nullptr;
  SetAt(*env_doc, "", "version", T("1.0"));
  SetAt(*env_doc, "caratula", "version", T("1.0"));
  SetAt(*env_doc, "caratula", "rutreceptor", T("214844360018"));
  SetAt(*env_doc, "caratula", "rucemisor", T("210000000017"));
  SetAt(*env_doc, "caratula", "idemisor", N(0));
  // Taken from the vector, so the count on the cover agrees with the CFEs added below, including
  // for an empty envelope.
  SetAt(*env_doc, "caratula", "cantcfe", N(static_cast<double>(cfes.size())));
  SetAt(*env_doc, "caratula", "fecha", T("2024-03-15T14:06:00-03:00"));
  SetAt(*env_doc, "caratula", "x509certificate", T("QUJD"));
  for (const auto& c : cfes) env_doc->List("cfes")->Add(c);
  return env_doc;
}

bool SchemaAccepts(const std::string& file, const std::string& schema, std::string* why) {
  // Both names are placed between single quotes in a shell command, so neither may contain one.
  // The time limit turns a hung run into a failure, --nonet means the schemas must resolve from
  // local files, and 2>&1 brings in the messages xmllint writes to standard error.
  testsupport::CommandResult r = testsupport::RunCommand(
      "timeout 120 xmllint --nonet --noout --schema '" MENU_FIXTURE_DIR "/cfe-xsd/" + schema + "' '" +
      file + "' 2>&1");
  // Filled on success as well as on refusal; a caller that does not want the text may pass null.
  if (why) *why = r.output;
  return r.ok();
}

}  // namespace einvoice::testing
