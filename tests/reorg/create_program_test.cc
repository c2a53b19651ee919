/*
 * Runs table-creating programs by name against the in-memory engine and checks the definition they
 * pass, the message they show and what they do with a table that is already there. A run announces
 * itself, creates the table and closes it; the engine's log and its tables show the outcome.
 * Failures pass through the dispatcher to the reporter or to a handler that may ask for another
 * try.
 */
#include "reorg/create_program.h"

#include <gtest/gtest.h>

#include "fake_table_engine.h"
#include "reorg_fixture.h"

namespace reorg {
namespace {

class CreateProgramTest : public ::testing::Test, public RunFixture {
 protected:
  CreateProgramTest() : engine(rt().files()) { Start(engine); }
  FakeTableEngine engine;
};

TEST_F(CreateProgramTest, AnnouncesCreatesWithTheDefinitionAndCloses) {
  EXPECT_TRUE(rt().registry().Run("TZT0477").ok());
  EXPECT_EQ(messages, std::vector<std::string>{"Creando la tabla ESCALON (Local)."});
  // The fake logs a line for each record count too, so this exact list shows that nothing is
  // counted when the table does not exist yet.
  EXPECT_EQ(engine.log, (std::vector<std::string>{"create ESCALON", "close ESCALON"}));
  const auto& fields = engine.tables.at("ESCALON").fields;
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[1].name, "ESCALON");
  EXPECT_EQ(fields[1].width, 10);
  EXPECT_EQ(fields[1].decimals, 2);
  EXPECT_FALSE(engine.IsOpen("ESCALON"));
}

// ESCALA may be replaced because it has no records, TZA0474 although it has one, being temporary.
// Both start with a single field, so a table left alone would show.
TEST_F(CreateProgramTest, ReplacesAnEmptyTableOrATemporaryOne) {
  engine.AddTable("ESCALA", {{"X", 'N', 1, 0}});
  auto& tza = engine.AddTable("tza0474", {{"X", 'N', 1, 0}});
  tza.records.push_back({{runtime::Value::Num(1)}});
  EXPECT_TRUE(rt().registry().Run("tzt0476").ok());
  EXPECT_TRUE(rt().registry().Run("tza0474").ok());
  EXPECT_EQ(engine.tables.at("ESCALA").fields.size(), 4u);
  EXPECT_TRUE(engine.tables.at("TZA0474").records.empty());
}

// One record is enough to refuse: the old definition and the record both stay, and the error is
// reported once.
TEST_F(CreateProgramTest, ATableWithRecordsIsNotOverwritten) {
  auto& superv = engine.AddTable("superv", {{"X", 'N', 1, 0}});
  superv.records.push_back({{runtime::Value::Num(7)}});
  const runtime::CallResult r = rt().registry().Run("tzt0478");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error.number, runtime::err::kFileExists);
  EXPECT_EQ(engine.tables.at("SUPERV").records.size(), 1u);
  EXPECT_EQ(engine.tables.at("SUPERV").fields.size(), 1u);
  EXPECT_EQ(reporter.errors.size(), 1u);
}

TEST_F(CreateProgramTest, AnEngineFailureGoesToTheHandlerAndIsRetried) {
  // The fake uses up a queued failure on the first log line that begins with "create", so the
  // retried call goes through and the handler is asked just once.
  engine.failures.push_back({"create", xbase::Status::IoError("disk full", 1105)});
  int seen = 0;
  rt().dispatcher().SetHandler([&](const runtime::Error& e) {
    ++seen;
    EXPECT_EQ(e.number, 1105);
    return runtime::HandlerAnswer::kRetry;  // the second try succeeds
  });
  EXPECT_TRUE(rt().registry().Run("tzt0479").ok());
  EXPECT_EQ(seen, 1);
  EXPECT_TRUE(engine.tables.count("SPERCORR"));
}

}  // namespace
}  // namespace reorg
