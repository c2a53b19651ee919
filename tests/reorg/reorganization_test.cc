// A previous-version directory carried through the four steps on the real
// table engine, checked after each step and read back by python3-dbf.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>

#include "platform/runtime/text.h"
#include "platform/xbase/cdx_file.h"
#include "platform/xbase/cdx_index_commands.h"
#include "reorg/builders/create_program.h"
#include "reorg/builders/index_program.h"
#include "reorg_fixture.h"
#include "support/previous_tables.h"

namespace reorg {
namespace {

using runtime::Value;

// Each test starts with the old CONTRAT and DBBANC already on disk. The members `env` and
// `functions` hide the RunFixture accessors of the same names, so the accessors have to be called
// with their class name.
class ReorganizationTest : public ::testing::Test, public RunFixture {
 protected:
  // RunFixture is a base, so it is fully built before these two members read from it. The tables
  // are written in a separate void method because gtest's ASSERT macros return from the function
  // and cannot be used in a constructor.
  ReorganizationTest() : env(&RunFixture::env()), functions(RunFixture::functions()) {
    rt().values().Set("tzreadevents", Value::Logical(false));
    rt().values().Set("tz_reorg_status", Value::Num(0));
    MakeOldTables();
  }

  // The previous version's tables, CONTRAT with a field that no longer is
  // and DBBANC with a tag that no longer is.
  void MakeOldTables() {
    catalog::TableDefinition contrat = testsupport::PreviousContrat();
    contrat.fields.push_back({"CarpVieja", 'C', 10, 0});
    ASSERT_TRUE(testsupport::WriteTable(*env, functions, contrat, &testsupport::PreviousContratIndex(),
                                        [](xbase::WorkArea& a) {
      // The rows are out of key order on purpose. After conversion they must come back as AB/7/1,
      // AB/7/2, AB/100/0, VE/12/1, which shows that the copy follows the key and not the record
      // number.
      const struct { const char* tipo; double nro, sub; } rows[] = {
          {"VE", 12, 1}, {"AB", 7, 2}, {"CC", 1, 1}, {"AB", 100, 0}, {"AB", 7, 1}};
      for (const auto& r : rows) {
        const xbase::Status s = a.Insert(
            {Value::Text(r.tipo), Value::Num(r.nro), Value::Num(r.sub), Value::Text("viejo")});
        // The first failed insert is handed back through WriteTable, so the ASSERT around it stops
        // the setup.
        if (!s.ok()) return s;
      }
      // Record numbers start at 1 in insert order, so this is the CC row. It is only marked as
      // deleted and still occupies its place: five records in the file, four that a conversion or
      // a pack keeps.
      const xbase::Status s = a.Go(3);
      return s.ok() ? a.Delete() : s;
    }).ok());
    catalog::IndexDefinition dbbanc_index = testsupport::PreviousDbbancIndex();
    // This extra tag must be gone after a rebuild, which proves that the index file is made anew
    // from the definition and not refreshed tag by tag.
    dbbanc_index.tags.push_back({"bancbic", {{"bcobic", 'C', 11}, {"bcoempr", 'C', 2}}});
    ASSERT_TRUE(testsupport::WriteTable(*env, functions, testsupport::PreviousDbbanc(), &dbbanc_index,
                                        [](xbase::WorkArea& a) {
      // Codes 30, 1, 2 are again out of order. The last value inserted is ten times the code, so
      // each converted row can be matched to its source: 300, 10 and 20.
      const struct { double cod; const char* des; double card; } rows[] = {
          {30, "Tercero", 1.5}, {1, "Uno", 0}, {2, "Dos", 12.25}};
      for (const auto& r : rows) {
        const xbase::Status s = a.Insert({Value::Num(r.cod), Value::Text(r.des), Value::Num(r.card, 2),
                                          Value::Text("BIC"), Value::Text("E1"), Value::Num(r.cod * 10)});
        if (!s.ok()) return s;
      }
      return xbase::Status::OK();
    }).ok());
  }

  // Maps each file name in the run's directory to its full contents, so that a later comparison
  // catches any changed byte, headers included.
  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> files;
    for (const std::string& f : FilesIn(dir())) files[f] = ReadBytes(rt().files().PathFor(f));
    return files;
  }

  // Gives the tag names in the order the index file holds them, lowered so that expectations need
  // not follow the stored case. A file that does not open counts as a failure and gives an empty
  // list, so the test goes on.
  std::vector<std::string> TagsOf(const std::string& table) {
    auto cdx = xbase::CdxFile::Open(rt().files().PathFor(table + ".CDX"));
    EXPECT_TRUE(cdx.ok()) << table;
    std::vector<std::string> tags;
    if (!cdx.ok()) return tags;
    for (size_t i = 0; i < (*cdx)->tag_count(); ++i) {
      tags.push_back(runtime::ToLowerAscii((*cdx)->tag(i).name));
    }
    return tags;
  }

  // Counts records marked as deleted too; the check mode test relies on that to tell five from
  // four.
  uint32_t Count(const std::string& table) {
    return static_cast<uint32_t>(Records(table).size());
  }

  // The records of `table` as python3-dbf reads them, one line each.
  std::vector<std::string> ReadByPython(const std::string& table) {
    // The first line printed is the field names. Values go through repr, so text appears quoted
    // with its padding blanks and a wrong field width shows up in the comparison.
    const std::string script =
        "import dbf,sys\n"
        "t=dbf.Table(sys.argv[1]); t.open(dbf.READ_ONLY)\n"
        "print('|'.join(t.field_names))\n"
        "for r in t:\n"
        "  print('|'.join(repr(v) for v in r))\n"
        "t.close()\n";
    const std::filesystem::path py = dir() / "read.py";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before Python starts.
    std::ofstream(py) << script;
    // Error output is merged into the lines read, so a Python traceback appears in the failed
    // comparison instead of being lost.
    const std::string cmd = "/usr/bin/python3 '" + py.string() + "' '" +
                            rt().files().PathFor(table + ".dbf").string() + "' 2>&1";
    std::vector<std::string> lines;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr) return lines;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p) != nullptr) {
      std::string line(buf);
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      lines.push_back(line);
    }
    ::pclose(p);
    // The script sits in the directory under test and would otherwise turn up in later file
    // listings.
    std::filesystem::remove(py);
    return lines;
  }

  xbase::Environment* env;
  const xbase::KeyFunctions& functions;
};

// Tables that the fixture does not create: the first step makes them under their final names, and
// they must still be empty at the end.
const std::vector<std::string> kNewTables = {"ESCALA", "ESCALON", "SUPERV", "SPERCORR"};

TEST_F(ReorganizationTest, CarriesThePreviousVersionThroughTheFourSteps) {
  // Taken before any step, so it holds just the old tables and their index files.
  const auto old = Snapshot();

  ASSERT_TRUE(rt().registry().Run("reorgtbl").ok());
  // The two tables that already exist get a new, empty counterpart beside them, TZA0474 for
  // CONTRAT and TZA0165 for DBBANC. The old files keep their names until the third step.
  EXPECT_EQ(FilesIn(dir()),
            (std::vector<std::string>{"CONTRAT.CDX", "CONTRAT.DBF", "DBBANC.CDX", "DBBANC.DBF",
                                      "ESCALA.DBF", "ESCALON.DBF", "SPERCORR.DBF", "SUPERV.DBF",
                                      "TZA0165.DBF", "TZA0474.DBF"}));
  for (const char* t : {"TZA0474", "TZA0165", "ESCALA", "ESCALON", "SUPERV", "SPERCORR"}) {
    EXPECT_EQ(Count(t), 0u) << t;
    EXPECT_FALSE(env->Used(t)) << t;
  }

  const runtime::CallResult rpgm2 = rt().registry().Run("tz_rpgm2");
  ASSERT_TRUE(rpgm2.ok()) << rpgm2.error.message;
  // Five old records less the deleted one.
  EXPECT_EQ(Count("TZA0474"), 4u);
  EXPECT_EQ(Count("TZA0165"), 3u);
  // The conversion only reads the old tables. Until the rename they remain a complete copy of the
  // data.
  for (const auto& [name, bytes] : old) EXPECT_EQ(ReadBytes(dir() / name), bytes) << name;
  EXPECT_TRUE(rt().registry().loaded().empty());
  const std::string converted = ReadBytes(rt().files().PathFor("TZA0474.dbf"));

  ASSERT_TRUE(rt().registry().Run("reorgrnm").ok());
  EXPECT_EQ(FilesIn(dir()),
            (std::vector<std::string>{"CONTRAT.CDX", "CONTRAT.DBF", "DBBANC.CDX", "DBBANC.DBF",
                                      "ESCALA.DBF", "ESCALON.DBF", "SPERCORR.DBF", "SUPERV.DBF",
                                      "TZREORG.JNL"}));
  // The rename moves the converted file into place without rewriting it. CONTRAT.CDX is still the
  // old index at this point and does not describe the new table, so reindex has to follow.
  EXPECT_EQ(ReadBytes(rt().files().PathFor("CONTRAT.dbf")), converted);
  EXPECT_EQ(ReadBytes(rt().files().PathFor("CONTRAT.CDX")), old.at("CONTRAT.CDX"));

  ASSERT_TRUE(rt().registry().Run("reindex").ok());
  EXPECT_EQ(TagsOf("CONTRAT"), std::vector<std::string>{"contsc"});
  EXPECT_EQ(TagsOf("DBBANC"), (std::vector<std::string>{"banc", "bancdes"}));
  EXPECT_EQ(TagsOf("ESCALA"), std::vector<std::string>{"iescala"});
  EXPECT_EQ(TagsOf("ESCALON"), std::vector<std::string>{"esca"});
  EXPECT_EQ(TagsOf("SUPERV"), std::vector<std::string>{"isuperv"});
  EXPECT_EQ(TagsOf("SPERCORR"), (std::vector<std::string>{"scor", "scorcorr"}));
  for (const std::string& t : kNewTables) EXPECT_EQ(Count(t), 0u) << t;
  for (const char* t : {"CONTRAT", "DBBANC", "ESCALA", "ESCALON", "SUPERV", "SPERCORR"}) {
    EXPECT_FALSE(env->Used(t)) << t;
  }

  std::vector<std::string> want = {
      "1. Bloqueando el uso de tablas a reorganizar.", "Creando la tabla TZA0474 (Local).",
      "Creando la tabla TZA0165 (Local).",             "Creando la tabla ESCALA (Local).",
      "Creando la tabla ESCALON (Local).",             "Creando la tabla SUPERV (Local).",
      "Creando la tabla SPERCORR (Local)."};
  // Every tag sends two messages, its line and a blank one, which makes 7 + 8 * 2 = 23 in all.
  // Comparing the whole list also shows that the conversion and the rename send nothing.
  for (const char* tag : {"CONTSC", "BANC", "BANCDES", "IESCALA", "ESCA", "ISUPERV", "SCOR",
                          "SCORCORR"}) {
    want.push_back(std::string("Creando el índice ") + tag + " ...");
    want.push_back("");
  }
  EXPECT_EQ(messages, want);

  // CarpVieja is gone, the two added fields hold 0, and the records lie physically in key order,
  // with 7 before 100 as numbers and not as text.
  EXPECT_EQ(ReadByPython("CONTRAT"),
            (std::vector<std::string>{"carptipo|carpnro|fldsubcli|fclistatus|fclititula",
                                      "'AB  '|7|1|0|0", "'AB  '|7|2|0|0", "'AB  '|100|0|0|0",
                                      "'VE  '|12|1|0|0"}));
  // The added character field is filled with blanks to its full width.
  const std::string blanks25 = "'" + std::string(25, ' ') + "'";
  EXPECT_EQ(ReadByPython("DBBANC"),
            (std::vector<std::string>{
                "bco_cod|bco_des|bcointcard|bcobic|bcoempr|bcoconv|bcorefe",
                "1|'Uno                      '|0.0|'BIC        '|'E1'|10|" + blanks25,
                "2|'Dos                      '|12.25|'BIC        '|'E1'|20|" + blanks25,
                "30|'Tercero                  '|1.5|'BIC        '|'E1'|300|" + blanks25}));
}

TEST_F(ReorganizationTest, AConversionThatFailsPartWayLeavesTheOldFilesAsTheyWere) {
  // An old CONTRAT whose CarpNro is N(10); the last record in key order
  // holds a number too wide for the new N(9).
  ASSERT_TRUE(env->Create("CONTRAT", std::vector<xbase::FieldSpec>{{"CarpTipo", 'C', 4, 0},
                                                                   {"CarpNro", 'N', 10, 0},
                                                                   {"FldSubCli", 'N', 4, 0}})
                  .ok());
  // 1234567890 has ten digits, so it fits N(10) but not N(9). It is inserted second, yet its key
  // sorts after those of 1 and 3, so two records are converted before the failure.
  for (double nro : {1.0, 1234567890.0, 3.0}) {
    ASSERT_TRUE(env->current()
                    .Insert({Value::Text("AB"), Value::Num(nro), Value::Num(0)})
                    .ok());
  }
  // The key expression uses the old width of 10. STR pads on the left, so the text keys sort in
  // numeric order.
  ASSERT_TRUE(xbase::IndexOn(*env->current().table(), functions,
                             "carptipo+STR(carpnro,10)+STR(fldsubcli,4)", "contsc")
                  .ok());
  ASSERT_TRUE(env->CloseAll().ok());
  const auto old = Snapshot();

  std::vector<std::string> done;
  // Stops at the first step that fails, as the rename must never run on a half converted table.
  for (const char* step : {"reorgtbl", "tz_rpgm2", "reorgrnm", "reindex"}) {
    const runtime::CallResult r = rt().registry().Run(step);
    if (!r.ok()) {
      EXPECT_EQ(r.error.number, runtime::err::kNumericOverflow) << r.error.message;
      break;
    }
    done.push_back(step);
  }
  EXPECT_EQ(done, std::vector<std::string>{"reorgtbl"});
  // The step broke off in the middle of its work, so whatever it left open is closed before the
  // files are read.
  ASSERT_TRUE(env->CloseAll().ok());
  for (const auto& [name, bytes] : old) EXPECT_EQ(ReadBytes(dir() / name), bytes) << name;
  EXPECT_EQ(Count("TZA0474"), 2u);  // the records before the one that did not fit
}

TEST_F(ReorganizationTest, ACreateOverATableWithRecordsFailsAndLeavesIt) {
  // One record is enough to make the create program refuse. The error must be kFileExists and the
  // file must stay identical to the byte.
  ASSERT_TRUE(env->Create("ESCALA", std::vector<xbase::FieldSpec>{{"EscaCod", 'N', 4, 0}}).ok());
  ASSERT_TRUE(env->current().Insert({Value::Num(1)}).ok());
  ASSERT_TRUE(env->CloseAll().ok());
  const std::string before = ReadBytes(rt().files().PathFor("ESCALA.dbf"));
  const runtime::CallResult r = rt().registry().Run("tzt0476");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error.number, runtime::err::kFileExists);
  EXPECT_EQ(ReadBytes(rt().files().PathFor("ESCALA.dbf")), before);
}

TEST_F(ReorganizationTest, CheckModeBuildsOnlyAMissingIndexFileAndNeverPacks) {
  const Value check = Value::Logical(true);
  const std::string cdx = ReadBytes(rt().files().PathFor("CONTRAT.CDX"));
  // With true the program only checks: the index file exists, so it sends no message, rewrites
  // nothing and leaves the table closed.
  ASSERT_TRUE(rt().registry().Run("tzi0474", runtime::Args(&check, 1)).ok());
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(ReadBytes(rt().files().PathFor("CONTRAT.CDX")), cdx);
  EXPECT_FALSE(env->Used("CONTRAT"));

  // The index file gone while the header still names it.
  std::filesystem::remove(rt().files().PathFor("CONTRAT.CDX"));
  ASSERT_TRUE(rt().registry().Run("tzi0474", runtime::Args(&check, 1)).ok());
  // The index is built here, but the "Creando el índice" line is left out and only the blank
  // message is sent.
  EXPECT_EQ(messages, std::vector<std::string>{""});
  EXPECT_EQ(TagsOf("CONTRAT"), std::vector<std::string>{"contsc"});
  ASSERT_TRUE(env->CloseAll().ok());
  EXPECT_EQ(Count("CONTRAT"), 5u);  // the deleted record is still there

  messages.clear();
  // With false the program rebuilds regardless of what exists, announces the tag and packs the
  // table, so the deleted record goes and five become four.
  const Value rebuild = Value::Logical(false);
  ASSERT_TRUE(rt().registry().Run("tzi0474", runtime::Args(&rebuild, 1)).ok());
  EXPECT_EQ(messages, (std::vector<std::string>{"Creando el índice CONTSC ...", ""}));
  ASSERT_TRUE(env->CloseAll().ok());
  EXPECT_EQ(Count("CONTRAT"), 4u);  // packed
}

TEST_F(ReorganizationTest, RebuildOpensAfterTheEraseWithoutAnErrorHandler) {
  // Without a handler, an error raised while the table is opened after its index file was erased
  // could not be absorbed. It would show in the call's result or in the reporter, and both are
  // checked below.
  ASSERT_FALSE(rt().dispatcher().has_handler());
  const Value rebuild = Value::Logical(false);
  const runtime::CallResult r = rt().registry().Run("tzi0165", runtime::Args(&rebuild, 1));
  ASSERT_TRUE(r.ok()) << r.error.message;
  EXPECT_TRUE(reporter.errors.empty());
  EXPECT_EQ(TagsOf("DBBANC"), (std::vector<std::string>{"banc", "bancdes"}));
}

TEST_F(ReorganizationTest, LongNamesAreStoredAndKeyedByTheirFirstTenCharacters) {
  // Nro_acreedor has twelve characters and is stored as NRO_ACREED. The memo field is there
  // because it requires a companion FPT file.
  const catalog::TableDefinition table{9998, "tzt9998", "ACREED",
                              {{"Nro_acreedor", 'N', 6, 0},
                               {"Ruc_acreedor", 'C', 14, 0},
                               {"Notas", 'M', 25600, 0},
                               {"Alta_acreedor", 'T', 8, 5}}};
  RunCreateProgram(ctx(), table);
  EXPECT_EQ(messages, std::vector<std::string>{"Creando la tabla ACREED (Local)."});
  EXPECT_TRUE(rt().files().Exists("ACREED.FPT"));
  EXPECT_FALSE(env->Used("ACREED"));
  const std::vector<xbase::Field> fields = FieldsOf("ACREED");
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[0].name, "NRO_ACREED");
  EXPECT_EQ(fields[1].name, "RUC_ACREED");
  EXPECT_EQ(fields[2].type, 'M');
  EXPECT_NE(fields[2].width, 25600);  // the engine's own memo size
  EXPECT_EQ(fields[3].type, 'T');
  EXPECT_EQ(fields[3].width, 8);
  ASSERT_TRUE(env->Use("ACREED").ok());
  // Only the first two of the four fields are given a value.
  ASSERT_TRUE(env->current().Insert({Value::Num(17), Value::Text("ABC")}).ok());
  ASSERT_TRUE(env->CloseAll().ok());

  // Index definitions name the fields by their stored, shortened names, unlike the table
  // definition above.
  const catalog::IndexDefinition index{9998, "tzi9998", "ACREED",
                              {{"acre", {{"nro_acreed", 'N', 6}}},
                               {"acreruc", {{"ruc_acreed", 'C', 14}, {"nro_acreed", 'N', 6}}}}};
  messages.clear();
  RunIndexProgram(ctx(), index, false);
  EXPECT_EQ(messages, (std::vector<std::string>{"Creando el índice ACRE ...", "",
                                                "Creando el índice ACRERUC ...", ""}));
  EXPECT_EQ(TagsOf("ACREED"), (std::vector<std::string>{"acre", "acreruc"}));
  // RunIndexProgram leaves the table open and current, whereas RunCreateProgram closed it. That is
  // why no Use comes first here.
  ASSERT_TRUE(env->current().SetOrder("acreruc").ok());
  ASSERT_TRUE(env->current().GoTop().ok());
  // A lookup by the full name finds the shortened field.
  EXPECT_EQ(env->current().Get("nro_acreedor").value(), Value::Num(17));
  ASSERT_TRUE(env->CloseAll().ok());
}

}  // namespace
}  // namespace reorg
