// `create` over the catalogue in an empty directory, with the real table
// engine: every table made empty with its fields as defined (and the field
// its tag keys where the definition lacks it), read back by the engine and
// by python3-dbf.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/tables/table_definitions.h"
#include "platform/runtime/text.h"
#include "platform/xbase/environment.h"
#include "reorg/creation_drivers.h"
#include "reorg/reorg_steps.h"
#include "reorg_fixture.h"
#include "support/command.h"

namespace reorg {
namespace {

using catalog::FieldDefinition;
using catalog::TableDefinition;
using ::testing::ElementsAreArray;

// What the table file stores for a field row: the first 10 characters of
// the name, the declared width and decimals, except that a memo field takes
// 4 bytes (its block number) and a date-time field 8 without decimals.
xbase::Field StoredField(const FieldDefinition& f) {
  xbase::Field s{runtime::ToUpperAscii(f.name.substr(0, 10)), f.type, f.width, f.decimals};
  if (f.type == 'M') s.width = 4;
  if (f.type == 'T') s.decimals = 0;
  return s;
}

std::string Describe(const xbase::Field& f) {
  std::ostringstream s;
  s << f.name << " " << f.type << " " << f.width << " " << f.decimals;
  return s.str();
}

// The tables whose tag keys a field their definition lacks are created
// with it too, at the end.
const std::map<std::string, FieldDefinition> kKeyedFields = {
    {"REJPE", {"RjCodHade", 'N', 3, 0}},
    {"REJHD", {"RjCodHade", 'N', 3, 0}},
    {"ESTCUR", {"EcFecha", 'D', 8, 0}},
};

std::vector<FieldDefinition> CreatedFields(const TableDefinition& t) {
  std::vector<FieldDefinition> fields = t.fields;
  if (auto it = kKeyedFields.find(t.table); it != kKeyedFields.end()) fields.push_back(it->second);
  return fields;
}

bool HasMemo(const TableDefinition& t) {
  return std::any_of(t.fields.begin(), t.fields.end(),
                     [](const FieldDefinition& f) { return f.type == 'M'; });
}

class CatalogueCreationTest : public ::testing::Test, public RunFixture {
 protected:
  CatalogueCreationTest() { RegisterCreationDrivers(rt()); }
  void Create() {
    const runtime::CallResult r = rt().registry().Run("create");
    ASSERT_TRUE(r.ok()) << r.error.message;
    ASSERT_TRUE(reporter.errors.empty());
  }
};

TEST_F(CatalogueCreationTest, CreateAnnouncesTheLockAndThenEveryTableInAscendingNumber) {
  Create();
  std::vector<std::string> expected = {std::string(kLockMessage)};
  for (const TableDefinition& t : catalog::TableDefinitions()) {
    expected.push_back("Creando la tabla " + t.table + " (Local).");
  }
  // One lock message plus 281 tables. The fixed number catches a table lost from the catalogue,
  // which the loop above would not notice because it builds its list from the same definitions.
  ASSERT_EQ(expected.size(), 282u);
  EXPECT_THAT(messages, ElementsAreArray(expected));
}

TEST_F(CatalogueCreationTest, EveryTableIsEmptyWithItsFieldsAndOnlyMemoTablesHaveAMemoFile) {
  Create();
  std::vector<std::string> files;
  int memo_tables = 0;
  for (const TableDefinition& t : catalog::TableDefinitions()) {
    files.push_back(t.table + ".DBF");
    if (HasMemo(t)) {
      files.push_back(t.table + ".FPT");
      ++memo_tables;
    }
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(memo_tables, 7);
  EXPECT_THAT(FilesIn(dir()), ElementsAreArray(files));  // and no index file

  EXPECT_FALSE(env().Used("ACREED"));  // each program closed its table
  for (const TableDefinition& t : catalog::TableDefinitions()) {
    SCOPED_TRACE(t.program);
    EXPECT_TRUE(Records(t.table).empty());
    std::vector<std::string> got, want;
    for (const xbase::Field& f : FieldsOf(t.table)) got.push_back(Describe(f));
    for (const FieldDefinition& f : CreatedFields(t)) want.push_back(Describe(StoredField(f)));
    EXPECT_THAT(got, ElementsAreArray(want));
  }
}

TEST_F(CatalogueCreationTest, PythonDbfReadsEveryTableAsDefined) {
  Create();
  std::vector<const TableDefinition*> by_name;
  for (const TableDefinition& t : catalog::TableDefinitions()) by_name.push_back(&t);
  std::sort(by_name.begin(), by_name.end(),
            [](const TableDefinition* a, const TableDefinition* b) { return a->table < b->table; });
  std::string expected;
  for (const TableDefinition* t : by_name) {
    expected += t->table + " records 0\n";
    for (const FieldDefinition& f : CreatedFields(*t)) {
      xbase::Field s = StoredField(f);
      s.name = runtime::ToLowerAscii(s.name);
      expected += t->table + " " + Describe(s) + "\n";
    }
  }
  const testsupport::CommandResult r =
      testsupport::RunCommand("timeout 120 /usr/bin/python3 '" + std::string(MENU_SOURCE_DIR) +
                              "/tests/reorg/table_structures.py' '" + dir().string() + "' 2>&1");
  ASSERT_TRUE(r.ok()) << r.output;
  EXPECT_EQ(r.output, expected);
}

}  // namespace
}  // namespace reorg
