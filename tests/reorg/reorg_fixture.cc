/*
 * Builds the run that the tests share, and writes and reads tables without going through the
 * programs under test. MakeTable works in the environment's work areas, while Records and FieldsOf
 * open a table on their own, read-only, and close it before they return. So a test sees what is on
 * disk, and a table has to be closed in the environment before it is read here.
 */
#include "reorg_fixture.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/runtime/text.h"
#include "platform/xbase/cdx_index_commands.h"
#include "platform/xbase/table.h"
#include "reorg/reorg_programs.h"

namespace reorg {

// rt_ takes the path of dir_ and run_ takes *rt_, so the three members must stay declared in that
// order.
RunFixture::RunFixture()
    : rt_(std::make_unique<runtime::Runtime>(dir_.path())),
      run_(std::make_unique<testsupport::ReorgRun>(*rt_)) {
  rt_->dispatcher().SetReporter(&reporter);
  // The lambda keeps `this`, so the fixture must stay at its address while programs can run. A
  // missing or non-text argument is recorded as "?".
  rt_->registry().Register("", "tz_msgw", [this](runtime::Args args) {
    std::string line = args.empty() || !args[0].is_text() ? "?" : args[0].text();
    messages.push_back(runtime::TrimRight(line));
    return runtime::Value();
  });
  RegisterReorgPrograms(ctx());
}

// A failed ASSERT returns from this function only: the caller goes on, perhaps with the new table
// still open and another area selected.
void MakeTable(xbase::Environment& env, const xbase::KeyFunctions& functions,
               const std::string& name, const std::vector<xbase::FieldSpec>& fields,
               const std::vector<Row>& rows, const std::string& tag, const std::string& key) {
  const int selected = env.selected();
  ASSERT_TRUE(env.Select(0).ok());
  ASSERT_TRUE(env.Create(name, fields).ok()) << name;
  xbase::WorkArea& area = env.current();
  for (const Row& row : rows) {
    ASSERT_TRUE(area.Insert(row.values).ok()) << name;
    if (row.deleted) {
      ASSERT_TRUE(area.Delete().ok()) << name;
    }
  }
  if (!tag.empty()) {
    ASSERT_TRUE(xbase::IndexOn(*area.table(), functions, key, tag).ok()) << name;
  }
  ASSERT_TRUE(env.Close().ok()) << name;
  ASSERT_TRUE(env.Select(selected).ok());
}

namespace {

std::unique_ptr<xbase::Table> OpenToRead(const runtime::FileResolver& files,
                                         const std::string& name) {
  xbase::OpenOptions open;
  open.mode = xbase::OpenMode::kShared;
  open.read_only = true;
  open.ignore_missing_index = true;
  xbase::Result<std::unique_ptr<xbase::Table>> t = xbase::Table::Open(files, name, open);
  EXPECT_TRUE(t.ok()) << name << ": " << t.status().message();
  return t.ok() ? std::move(*t) : nullptr;
}

}  // namespace

std::vector<Row> Records(const runtime::FileResolver& files, const std::string& name) {
  std::vector<Row> out;
  std::unique_ptr<xbase::Table> t = OpenToRead(files, name);
  if (t == nullptr) return out;
  // Record numbers start at 1: a table of 2 records is read at 1 and 2, an empty one not at all.
  for (uint32_t r = 1; r <= t->record_count(); ++r) {
    EXPECT_TRUE(t->Go(r).ok());
    Row row;
    row.deleted = t->deleted();
    for (size_t f = 0; f < t->fields().size(); ++f) {
      if (t->fields()[f].is_system()) continue;
      xbase::Result<runtime::Value> v = t->Get(f);
      EXPECT_TRUE(v.ok()) << name;
      // A value that can't be read still takes its place, so the later ones keep their positions.
      row.values.push_back(v.ok() ? *v : runtime::Value());
    }
    out.push_back(std::move(row));
  }
  EXPECT_TRUE(t->Close().ok());
  return out;
}

std::vector<xbase::Field> FieldsOf(const runtime::FileResolver& files, const std::string& name) {
  std::vector<xbase::Field> out;
  std::unique_ptr<xbase::Table> t = OpenToRead(files, name);
  if (t == nullptr) return out;
  for (const xbase::Field& f : t->fields()) {
    if (!f.is_system()) out.push_back(f);
  }
  EXPECT_TRUE(t->Close().ok());
  return out;
}

std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    out.push_back(runtime::ToUpperAscii(e.path().filename().string()));
  }
  // directory_iterator gives no set order, and the tests compare whole lists.
  std::sort(out.begin(), out.end());
  return out;
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace reorg
