/*
 * Runs the real programs of the reorganization on small tables in a temporary directory. The
 * fixture makes the old CONTRAT and DBBANC with their indexes; reorgtbl creates the new tables
 * empty, tz_rpgm2 converts the records, reorgrnm renames the results over the old tables, and
 * reindex builds the indexes. Each step works on the files the one before it left, so a test of a
 * later step first runs reorgtbl or the whole chain. Replaced programs such as tzlock and tz_dsset
 * let a test look in at a chosen moment.
 */
#include "reorg/reorg_steps.h"

#include <gtest/gtest.h>

#include <fstream>

#include "reorg_fixture.h"

namespace reorg {
namespace {

using runtime::Value;

const std::vector<std::string> kCreateLines = {
    "1. Bloqueando el uso de tablas a reorganizar.", "Creando la tabla TZA0474 (Local).",
    "Creando la tabla TZA0165 (Local).",             "Creando la tabla ESCALA (Local).",
    "Creando la tabla ESCALON (Local).",             "Creando la tabla SUPERV (Local).",
    "Creando la tabla SPERCORR (Local)."};

class ReorgStepsTest : public ::testing::Test, public RunFixture {
 protected:
  ReorgStepsTest() {
    rt().values().Set("tzreadevents", Value::Logical(false));
    rt().values().Set("tz_reorg_status", Value::Num(0));
    // The key is 4 + 9 + 4 = 17 characters. STR pads with blanks on the left, so record A, 1, 1
    // has eight blanks before its first 1 and three before its second.
    MakeTable("CONTRAT", {{"CARPTIPO", 'C', 4, 0}, {"CARPNRO", 'N', 9, 0}, {"FLDSUBCLI", 'N', 4, 0}},
              {{{Value::Text("A"), Value::Num(1), Value::Num(1)}},
               {{Value::Text("B"), Value::Num(2), Value::Num(1)}}},
              "contsc", "carptipo+STR(carpnro,9)+STR(fldsubcli,4)");
    MakeTable("DBBANC", {{"BCO_COD", 'N', 3, 0}, {"BCO_DES", 'C', 25, 0}, {"BCOINTCARD", 'N', 5, 2},
                         {"BCOBIC", 'C', 11, 0}, {"BCOEMPR", 'C', 2, 0}, {"BCOCONV", 'N', 6, 0}},
              {{{Value::Num(1), Value::Text("X"), Value::Num(0), Value::Text(""), Value::Text(""),
                 Value::Num(0)}}},
              "banc", "STR(bco_cod,3)");
    // Taken after the table is closed, so these are the finished bytes; tests that stop early
    // compare the file with them.
    contrat_index = ReadBytes(Path("CONTRAT.CDX"));
  }

  // The road as the reorganization window drives it: stops at the first
  // failed step, and after reorgtbl when the status is not 0.
  std::vector<std::string> RunRoad() {
    std::vector<std::string> done;
    for (const char* step : {"reorgtbl", "tz_rpgm2", "reorgrnm", "reindex"}) {
      if (!rt().registry().Run(step).ok()) break;
      done.push_back(step);
      // Looked at after the first step alone. The step is already in `done`, so a road stopped by
      // the lock returns just reorgtbl.
      if (done.size() == 1 && rt().values().NumberOr("tz_reorg_status", 0) != 0) break;
    }
    return done;
  }

  std::string contrat_index;  // CONTRAT.CDX as the old version left it
};

// The replaced tzlock notes how many lines were sent before it: 1 means after the announcement and
// before the first table is created.
TEST_F(ReorgStepsTest, ReorgtblLocksThenCreatesTheSixTablesEmpty) {
  std::vector<std::string> order;
  rt().registry().Register("", "tzlock", [&](runtime::Args) {
    order.push_back("tzlock after " + std::to_string(messages.size()) + " lines");
    return Value();
  });
  ASSERT_TRUE(rt().registry().Run("reorgtbl").ok());
  EXPECT_EQ(messages, kCreateLines);
  EXPECT_EQ(order, std::vector<std::string>{"tzlock after 1 lines"});
  for (const char* t : {"TZA0474", "TZA0165", "ESCALA", "ESCALON", "SUPERV", "SPERCORR"}) {
    EXPECT_FALSE(env().Used(t)) << t;
    EXPECT_TRUE(Records(t).empty()) << t;
  }
}

// reorgtbl still creates its tables when the lock fails, so the new table is there but empty, and
// the old one keeps its 2 records and its index.
TEST_F(ReorgStepsTest, ALockStatusStopsTheRoadBeforeAnyRecordIsConverted) {
  rt().registry().Register("", "tzlock", [&](runtime::Args) {
    rt().values().Set("tz_reorg_status", Value::Num(1));
    return Value();
  });
  EXPECT_EQ(RunRoad(), std::vector<std::string>{"reorgtbl"});
  EXPECT_TRUE(Records("TZA0474").empty());
  EXPECT_EQ(Records("CONTRAT").size(), 2u);
  EXPECT_EQ(ReadBytes(Path("CONTRAT.CDX")), contrat_index);
}

// tz_dsset is called once in each conversion, which makes it a good place to note the modules
// loaded at that moment.
TEST_F(ReorgStepsTest, TzRpgm2LoadsEachConversionAloneAndLeavesNoneLoaded) {
  rt().registry().DefineModule("xcrypto");
  // Loaded beforehand to show that tz_rpgm2 clears out modules it did not load: xcrypto is in
  // neither list and is gone at the end.
  ASSERT_FALSE(rt().registry().Load("xcrypto"));
  std::vector<std::vector<std::string>> loaded;
  rt().registry().Register("", "tz_dsset", [&](runtime::Args) {
    loaded.push_back(rt().registry().loaded());
    return Value();
  });
  ASSERT_TRUE(rt().registry().Run("reorgtbl").ok());
  // Drops reorgtbl's lines; the check below then proves that the conversions send none.
  messages.clear();
  ASSERT_TRUE(rt().registry().Run("tz_rpgm2").ok());
  EXPECT_EQ(loaded, (std::vector<std::vector<std::string>>{{"C474"}, {"C165"}}));
  EXPECT_TRUE(rt().registry().loaded().empty());
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Records("TZA0474").size(), 2u);
  EXPECT_EQ(Records("TZA0165").size(), 1u);
}

TEST_F(ReorgStepsTest, ACancelledConversionStopsTheRoadBeforeTheRename) {
  // Answers yes each time it is asked, so the first conversion is the one cancelled.
  ctx().user_cancel = [] { return true; };
  const std::string contrat = ReadBytes(Path("CONTRAT.dbf"));
  EXPECT_EQ(RunRoad(), std::vector<std::string>{"reorgtbl"});
  ASSERT_EQ(reporter.errors.size(), 1u);
  EXPECT_EQ(reporter.errors[0].number, err::kConversionIncomplete);
  EXPECT_TRUE(rt().registry().loaded().empty());
  // Records needs the table closed everywhere, and a conversion that was stopped may have left
  // tables open.
  ASSERT_TRUE(env().CloseAll().ok());
  EXPECT_TRUE(Records("TZA0165").empty());  // c165 never ran
  EXPECT_TRUE(std::filesystem::exists(Path("TZA0474.dbf")));
  EXPECT_EQ(ReadBytes(Path("CONTRAT.dbf")), contrat);
  EXPECT_EQ(ReadBytes(Path("CONTRAT.CDX")), contrat_index);
}

TEST_F(ReorgStepsTest, ReorgrnmPutsTheTemporaryFilesInPlaceOfTheOldOnes) {
  ASSERT_TRUE(rt().registry().Run("reorgtbl").ok());
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // rename. Plain text will do, as reorgrnm moves the file without reading it as a table.
  std::ofstream(Path("TZA0474.dbf")) << "new contrat";
  // The old table now has another letter case. FilesIn makes names upper case, so an old file left
  // beside the new one would show as a second DBBANC.DBF in the list below.
  std::filesystem::rename(Path("DBBANC.dbf"), dir() / "dbbanc.DBF");
  UseFree("ESCALA");
  ASSERT_TRUE(rt().registry().Run("reorgrnm").ok());
  EXPECT_FALSE(env().Used("ESCALA"));  // every table closed first
  EXPECT_EQ(ReadBytes(Path("CONTRAT.dbf")), "new contrat");
  EXPECT_FALSE(std::filesystem::exists(Path("TZA0474.dbf")));
  EXPECT_FALSE(std::filesystem::exists(Path("TZA0165.dbf")));
  EXPECT_EQ(FilesIn(dir()), (std::vector<std::string>{"CONTRAT.CDX", "CONTRAT.DBF", "DBBANC.CDX",
                                                      "DBBANC.DBF", "ESCALA.DBF", "ESCALON.DBF",
                                                      "SPERCORR.DBF", "SUPERV.DBF", "TZREORG.JNL"}));
  // The journal stays for the road to remove at its end.
  EXPECT_EQ(ReadBytes(Path("TZREORG.JNL")),
            "TZA0474.dbf CONTRAT.dbf\nTZA0165.dbf DBBANC.dbf\n");
}

// A temporary file that is gone counts as a rename already made when the journal lists it. CONTRAT
// must therefore be left alone and DBBANC alone replaced.
TEST_F(ReorgStepsTest, ReorgrnmWithAJournalMakesTheRenamesStillToBeMade) {
  // A run that stopped after its first rename: CONTRAT is the converted
  // table, TZA0165 still waits, the old DBBANC is there.
  ASSERT_TRUE(rt().registry().Run("reorgtbl").ok());
  std::ofstream(Path("TZA0165.dbf")) << "new dbbanc";
  std::filesystem::remove(Path("TZA0474.dbf"));
  std::ofstream(Path("CONTRAT.dbf")) << "new contrat";
  std::ofstream(Path("TZREORG.JNL")) << "TZA0474.dbf CONTRAT.dbf\nTZA0165.dbf DBBANC.dbf\n";
  ASSERT_TRUE(rt().registry().Run("reorgrnm").ok());
  EXPECT_EQ(ReadBytes(Path("CONTRAT.dbf")), "new contrat");
  EXPECT_EQ(ReadBytes(Path("DBBANC.dbf")), "new dbbanc");
  EXPECT_FALSE(rt().files().Exists("TZA0165.dbf"));
  // Run again, it has nothing left to do.
  ASSERT_TRUE(rt().registry().Run("reorgrnm").ok());
  EXPECT_EQ(ReadBytes(Path("DBBANC.dbf")), "new dbbanc");
}

// The four journals are empty, one name short, with a path in place of a plain name, and one word
// too long. All are refused before the first rename, so the same directory serves for each.
TEST_F(ReorgStepsTest, ReorgrnmRefusesADamagedJournalAndTouchesNothing) {
  ASSERT_TRUE(rt().registry().Run("reorgtbl").ok());
  for (const char* journal : {"", "TZA0474.dbf\n", "TZA0474.dbf ../CONTRAT.dbf\n",
                              "TZA0474.dbf CONTRAT.dbf extra\n"}) {
    std::ofstream(Path("TZREORG.JNL")) << journal;
    const auto before = FilesIn(dir());
    const runtime::CallResult r = rt().registry().Run("reorgrnm");
    ASSERT_FALSE(r.ok()) << journal;
    EXPECT_EQ(r.error.number, runtime::err::kTableCorrupt) << journal;
    EXPECT_NE(r.error.message.find("TZREORG.JNL"), std::string::npos) << r.error.message;
    EXPECT_EQ(FilesIn(dir()), before) << journal;
    EXPECT_TRUE(std::filesystem::exists(Path("TZA0474.dbf")));
  }
}

// Without a journal a missing temporary file is an error, not a rename already made. The equal
// lists also show that no journal was written before the check.
TEST_F(ReorgStepsTest, ReorgrnmWithATemporaryFileMissingTouchesNothing) {
  ASSERT_TRUE(rt().registry().Run("reorgtbl").ok());
  std::filesystem::remove(Path("TZA0165.dbf"));
  const auto before = FilesIn(dir());
  const runtime::CallResult r = rt().registry().Run("reorgrnm");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error.number, runtime::err::kFileDoesNotExist);
  EXPECT_EQ(FilesIn(dir()), before);
}

TEST_F(ReorgStepsTest, ReorgrnmWithoutAnOldTableStillRenames) {
  ASSERT_TRUE(rt().registry().Run("reorgtbl").ok());
  // With the old table removed, the DBBANC.dbf found at the end can only have come from
  // TZA0165.dbf.
  std::filesystem::remove(Path("DBBANC.dbf"));
  ASSERT_TRUE(rt().registry().Run("reorgrnm").ok());
  EXPECT_TRUE(std::filesystem::exists(Path("DBBANC.dbf")));
}

// The lines are 7 from reorgtbl and 2 for each of 8 tags, 23 in all; tz_rpgm2 and reorgrnm add
// none.
TEST_F(ReorgStepsTest, TheWholeRoadSendsExactlyTheseLines) {
  ASSERT_EQ(RunRoad(),
            (std::vector<std::string>{"reorgtbl", "tz_rpgm2", "reorgrnm", "reindex"}));
  std::vector<std::string> want = kCreateLines;
  for (const char* tag : {"CONTSC", "BANC", "BANCDES", "IESCALA", "ESCA", "ISUPERV", "SCOR",
                          "SCORCORR"}) {
    want.push_back(std::string("Creando el índice ") + tag + " ...");
    want.push_back("");
  }
  EXPECT_EQ(messages, want);
  EXPECT_FALSE(env().settings().confirm_overwrite);
  for (const char* t : {"CONTRAT", "DBBANC", "ESCALA", "ESCALON", "SUPERV", "SPERCORR"}) {
    EXPECT_FALSE(env().Used(t)) << t;  // every table closed at the end
  }
}

}  // namespace
}  // namespace reorg
