/*
 * Runs table creation programs by name through the registry and checks the files they leave. The
 * tests cover a plain creation, the rule on replacing a table that already exists, and a write
 * that fails once and is retried through the error handler.
 */
#include "reorg/builders/create_program.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/runtime/file_system.h"
#include "reorg_fixture.h"
#include "support/fault_file_system.h"

namespace reorg {
namespace {

using runtime::Value;

class CreateProgramTest : public ::testing::Test, public RunFixture {};

TEST_F(CreateProgramTest, AnnouncesCreatesWithTheDefinitionAndCloses) {
  EXPECT_TRUE(rt().registry().Run("TZT0477").ok());
  EXPECT_EQ(messages, std::vector<std::string>{"Creando la tabla ESCALON (Local)."});
  EXPECT_FALSE(env().Used("ESCALON"));
  const std::vector<xbase::Field> fields = FieldsOf("ESCALON");
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[1].name, "ESCALON");
  EXPECT_EQ(fields[1].width, 10);
  EXPECT_EQ(fields[1].decimals, 2);
  EXPECT_TRUE(Records("ESCALON").empty());
}

TEST_F(CreateProgramTest, ReplacesAnEmptyTableOrATemporaryOne) {
  MakeTable("ESCALA", {{"X", 'N', 1, 0}}, {});
  // This table holds a record and is still replaced, since it is a temporary one; ESCALA may be
  // replaced only because it is empty.
  MakeTable("tza0474", {{"X", 'N', 1, 0}}, {{{Value::Num(1)}}});
  EXPECT_TRUE(rt().registry().Run("tzt0476").ok());
  EXPECT_TRUE(rt().registry().Run("tza0474").ok());
  EXPECT_EQ(FieldsOf("ESCALA").size(), 4u);
  EXPECT_TRUE(Records("TZA0474").empty());
}

TEST_F(CreateProgramTest, ATableWithRecordsIsNotOverwritten) {
  MakeTable("superv", {{"X", 'N', 1, 0}}, {{{Value::Num(7)}}});
  const runtime::CallResult r = rt().registry().Run("tzt0478");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error.number, runtime::err::kFileExists);
  // The refusal comes before the file is touched: the old record and the old one-field layout are
  // both still there.
  EXPECT_EQ(Records("SUPERV").size(), 1u);
  EXPECT_EQ(FieldsOf("SUPERV").size(), 1u);
  EXPECT_EQ(reporter.errors.size(), 1u);
}

TEST_F(CreateProgramTest, AFailingWriteGoesToTheHandlerAndIsRetried) {
  // The plan fails one write to the table's file with a full-disk error, so a retry can get
  // through.
  testing_support::FaultFileSystem fs(*testing_support::ParseFaultPlan("write@SPERCORR.* 1 ENOSPC"));
  runtime::SetFileSystem(&fs);
  int seen = 0;
  rt().dispatcher().SetHandler([&](const runtime::Error& e) {
    ++seen;
    EXPECT_NE(e.message.find("SPERCORR"), std::string::npos) << e.message;
    return runtime::HandlerAnswer::kRetry;  // the second try succeeds
  });
  const runtime::CallResult r = rt().registry().Run("tzt0479");
  // Done before the checks, which read the table, and before the local fs is destroyed.
  runtime::SetFileSystem(nullptr);
  EXPECT_TRUE(r.ok()) << r.error.message;
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(FieldsOf("SPERCORR").size(), 4u);
}

}  // namespace
}  // namespace reorg
