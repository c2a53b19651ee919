// make_sample's creation sample under `menu -NOGUI`: the saved values send
// the run down the creation road, which runs to its end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "catalog/tables/table_definitions.h"
#include "platform/runtime/text.h"
#include "reorg/program_numbers.h"
#include "road_runs.h"
#include "sample_checks.h"

namespace road_testing {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(SampleRoadsTest, TheCreationSampleRunsTheCreationRoadToItsEnd) {
  TempDir temp{"creation-sample"};
  const fs::path work = temp.path() / "work";
  ASSERT_TRUE(MakeSample(work, {"--creation", "--records", "40"}));
  const std::map<std::string, size_t> before = sample_checks::LiveRecords(work);
  ASSERT_FALSE(before.empty());
  const RunResult r = Menu(work, "", 300);
  ASSERT_TRUE(r.exited(0)) << r.err << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
  EXPECT_EQ(r.err, "");

  // The lock, every table of the catalogue created, every tag built.
  std::vector<std::string> expected = {"1. Bloqueando el uso de tablas a reorganizar."};
  for (const catalog::TableDefinition& t : catalog::TableDefinitions()) {
    expected.push_back("Creando la tabla " + t.table + " (Local).");
  }
  for (const catalog::IndexDefinition* d : reorg::AllIndexDefinitions()) {
    for (const catalog::TagDefinition& t : d->tags) {
      expected.push_back("Creando el \xC3\xADndice " + runtime::ToUpperAscii(t.name) + " ...");
      expected.push_back("");
    }
  }
  expected.push_back("Creacion completa");
  EXPECT_THAT(Lines(r.out), ::testing::ElementsAreArray(expected));

  // The created tables are empty; the sample's kept their live records.
  std::map<std::string, size_t> live = before;
  for (const catalog::TableDefinition& t : catalog::TableDefinitions()) live[t.table] = 0;
  EXPECT_EQ(sample_checks::IndexMismatches(work, live), "");
  EXPECT_EQ(ReadFile(work / "rmenu.prg"), ReadFile(work / "menu.prg"));
  EXPECT_TRUE(fs::exists(work / "CPYMDL.DAT"));
}

}  // namespace
}  // namespace road_testing
