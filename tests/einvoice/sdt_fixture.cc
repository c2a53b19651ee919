/*
 * Builds the small data types used by the tests of the data-type base and the working folder they
 * run in. The class definitions are turned into metadata records, the records into a table on
 * disk, and the types are then made over that table. SetUp puts these parts together in order of
 * dependence and TearDown takes them apart in reverse. Through the virtual AddClasses and Records
 * a derived fixture can supply other classes or rows.
 */
#include "sdt_fixture.h"

#include <fstream>

#include "einvoice/types/sdt_data_format.h"
#include "support/command.h"

namespace einvoice::testing {

using namespace sdtdef;  // NOLINT

// Built once and kept for the whole run, so references into the list stay valid. In tst_Kinds
// several element names begin with another member's whole name, such as eFact and eFact_Exp, so
// pairing by a bare prefix could pick the wrong member.
const std::vector<SdtClassDef>& TestClasses() {
  static const std::vector<SdtClassDef> kClasses = {
      {"tst_Doc", "Doc", SdtNamespace::kText, kTestNamespace, kDocId,
       {
           Text("titulo", "Titulo"),
           Text("nota", "Nota", true),
           Num("monto", "Monto"),
           Num("total", "Total", true),
           Text("fecha", "Fecha"),
           Text("hora", "Hora"),
           Obj("cabeza", "tst_Head", "Cabeza"),
           List("lineas", "Linea", "tst_Line"),
           Wrapped("envueltas", "Grupo", "Linea", "tst_Line"),
           Values("telefonos", "Telefono"),
           Text("signature", "Signature"),
           Text("firmavalor", "SIGNATUREVALUE"),
           Text("version", "version"),
       }},
      {"tst_Head", "HeadType", SdtNamespace::kNone, "", kHeadId,
       {
           Text("codigo", "Codigo"),
           Num("numero", "Numero", true),
       }},
      {"tst_Line", "LineType", SdtNamespace::kNone, "", kLineId,
       {
           Text("nombre", "Nombre"),
           Num("precio", "Precio"),
           List("codigos", "Codigo", "tst_Code"),
       }},
      {"tst_Code", "CodeType", SdtNamespace::kNone, "", kCodeId,
       {
           Text("tipo", "Tipo"),
           Text("valor", "Valor"),
       }},
      {"tst_Wrap", "Wrap", SdtNamespace::kNone, "", kWrapId,
       {
           Text("nota", "Nota"),
           List("items", "Item", "tst_Code"),
       }},
      {"tst_Kinds", "Kinds", SdtNamespace::kNone, "", kKindsId,
       {
           Obj("efact", "tst_Head", "eFact"),
           Obj("efact_exp", "tst_Head", "eFact_Exp"),
           Obj("corto", "tst_Head", "Rsmn_Tck"),
           Obj("rt_cont", "tst_Head", "Rsmn_Tck_Cont"),
           Obj("largo", "tst_Head", "Rsmn_Tck_CtaAj_Cont_Nota_Credi"),
       }},
  };
  return kClasses;
}

std::vector<SdtDataRecord> DefaultRecords() {
  std::vector<SdtDataRecord> out;
  for (SdtDataRecord& r : RecordsOf(TestClasses()))
    if (r.owner_id != kWrapId) out.push_back(std::move(r));
  SdtDataRecord ghost;
  ghost.owner_class = "tst_Doc";
  ghost.member = "fantasma";
  ghost.kind = "C";
  ghost.owner_id = kDocId;
  ghost.element = "Fantasma";
  out.push_back(ghost);
  // Copied from the ghost row, so it keeps tst_Doc as its owner. It names titulo, a member that
  // already has a proper row, but gives no element.
  SdtDataRecord unnamed = ghost;
  unnamed.member = "titulo";
  unnamed.element = "";
  out.push_back(unnamed);
  return out;
}

void SdtTest::SetUp() {
  tmp = std::make_unique<testsupport::TempDir>("sdt");
  dir = tmp->path();
  // The resolver needs its folder before the environment and the types are made over it.
  files.set_dir(dir);
  env = xbase::Environment::Main(files);
  types = std::make_unique<SdtTypes>(*env, files, settings);
  // Virtual calls are the reason this happens in SetUp: from the base constructor an override in a
  // derived fixture would not be reached.
  AddClasses(*types);
  // Last, because it ends by resetting the types, which must exist by then.
  WriteMetadata(Records());
}

void SdtTest::AddClasses(SdtTypes& t) const { t.AddClasses(TestClasses()); }

void SdtTest::TearDown() {
  // The types were made over the environment, so they go first. The tables are closed before the
  // temporary folder is let go.
  types.reset();
  // The environment is null if SetUp stopped before making it.
  if (env) (void)env->CloseAll();
  env.reset();
  tmp.reset();
}

void SdtTest::WriteMetadata(const std::vector<SdtDataRecord>& records) {
  xbase::Status s = WriteSdtData(files, sdtdata::kTableName, records);
  // ASSERT leaves just this function, not the calling test, and the reset below is then skipped.
  ASSERT_TRUE(s.ok()) << s.message();
  // Without this, metadata already loaded from the earlier table would still be used.
  types->Reset();
}

std::shared_ptr<Xsdt> SdtTest::Make(const std::string& class_name) {
  xbase::Result<std::shared_ptr<Xsdt>> made = types->Make(class_name);
  EXPECT_TRUE(made.ok()) << class_name << ": " << made.status().message();
  return made.ok() ? *made : nullptr;
}

std::string SdtTest::Put(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path path = files.PathFor(name);
  // The unnamed stream is closed at the end of the statement, so the bytes are on disk before the
  // path is returned. Binary mode keeps line ends as given.
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

bool SdtTest::XmllintAccepts(const std::string& xml) const {
  const std::string path = Put("lint.xml", xml);
  // --nonet keeps xmllint from fetching anything over the network, and the quotes let the path
  // contain spaces. A timeout counts as a refusal.
  return testsupport::RunCommand("timeout 60 xmllint --nonet --noout '" + path + "' 2>/dev/null").ok();
}

}  // namespace einvoice::testing
