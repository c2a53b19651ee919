// Index programs on the real table engine. The whole database: every
// table that has an index program, holding records of edge values, is
// rebuilt by indices; every tag then holds, in order, the keys computed
// here from the records by the encoding rules alone, as another process
// reads them after a fresh open; check mode afterwards touches nothing.
// One table: its messages, and a tag that cannot be built.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "catalog/indexes/index_definitions.h"
#include "catalog/tables/table_definitions.h"
#include "platform/runtime/calendar.h"
#include "platform/runtime/text.h"
#include "platform/xbase/cdx_file.h"
#include "platform/xbase/cdx_index_commands.h"
#include "platform/xbase/environment.h"
#include "reorg/builders/desc_keys.h"
#include "reorg/builders/index_program.h"
#include "reorg/index_drivers.h"
#include "reorg/program_numbers.h"
#include "reorg_fixture.h"
#include "support/fault_file_system.h"
#include "support/foreign_lock.h"
#include "support/indexed_tables.h"
#include "support/previous_tables.h"

namespace reorg {
namespace {

using runtime::Value;

// ---- Field values, and the key texts made from them here ----

struct Ymd {
  int y = 0, m = 0, d = 0;  // y 0: empty
};
struct Cell {
  long long scaled = 0;  // N: the value times 10^decimals
  std::string text;      // C, M
  Ymd date;              // D, T
  int seconds = 0;       // T: of the day
};

long long Pow10(int n) {
  long long p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// `scaled` / 10^decimals as decimal text right-aligned in `width`.
std::string Decimal(long long scaled, int width, int decimals) {
  const bool negative = scaled < 0;
  const long long a = negative ? -scaled : scaled;
  std::string digits = std::to_string(a / Pow10(decimals));
  if (decimals > 0) {
    std::string fraction = std::to_string(a % Pow10(decimals));
    digits += "." + std::string(static_cast<size_t>(decimals) - fraction.size(), '0') + fraction;
  }
  if (negative) digits = "-" + digits;
  return std::string(static_cast<size_t>(width) - digits.size(), ' ') + digits;
}

long long Days(const Ymd& d) {
  return std::chrono::sys_days(std::chrono::year(d.y) / d.m / d.d).time_since_epoch().count();
}

std::string Digits(int v, int n) {
  std::string s = std::to_string(v);
  return std::string(static_cast<size_t>(n) - s.size(), '0') + s;
}

// The largest value of an N(w,d) field, times 10^d.
long long Largest(int width, int decimals) { return Pow10(decimals ? width - 1 : width) - 1; }

// One key part's text for a field of stored type `stored` holding `c`.
std::string PartText(const catalog::KeyPart& p, char stored, const Cell& c) {
  switch (p.type) {
    case 'N':
      return p.descending ? Decimal(Largest(p.width, p.decimals) - c.scaled, p.width + 1, p.decimals)
                          : Decimal(c.scaled, p.width, p.decimals);
    case 'C': {
      std::string t = c.text.substr(0, static_cast<size_t>(p.width));
      t.resize(static_cast<size_t>(p.width), ' ');
      if (p.descending) {
        for (char& ch : t) ch = static_cast<char>(254 - static_cast<unsigned char>(ch));
      }
      return t;
    }
    default: {
      const bool time = stored == 'T';
      if (c.date.y == 0) return std::string(p.descending ? 15 : (p.type == 'T' ? 14 : 8), ' ');
      const std::string ymd = Digits(c.date.y, 4) + Digits(c.date.m, 2) + Digits(c.date.d, 2);
      if (!p.descending) {
        if (p.type == 'D') return ymd;
        return ymd + Digits(c.seconds / 3600, 2) + Digits(c.seconds / 60 % 60, 2) +
               Digits(c.seconds % 60, 2);
      }
      const long long days = Days({9999, 1, 1}) - Days(c.date);
      if (!time) return Decimal(days, 8, 0) + ".000000";
      // Millionths of a day, half away from zero.
      const long long seconds = days * 86400 - (time ? c.seconds : 0);
      const long long micro = (seconds * 2'000'000 + (seconds >= 0 ? 86400 : -86400)) / 172800;
      return Decimal(micro, 15, 6);
    }
  }
}

// ---- The database ----

// Rows of every table, in physical order; the third is marked deleted.
constexpr int kRows = 6;
constexpr int kDeletedRow = 2;

Cell Generate(const catalog::FieldDefinition& f, int row) {
  Cell c;
  switch (f.type) {
    case 'N': {
      const int whole = f.decimals ? f.width - f.decimals - 2 : f.width - 1;  // digits beside a minus
      const long long values[kRows] = {
          5 * Pow10(f.decimals) + (f.decimals ? 5 * Pow10(f.decimals - 1) : 0),  // 5.5
          Largest(f.width, f.decimals),                                          // all nines
          7 * Pow10(f.decimals),                                                 // deleted
          whole >= 1 ? -(Pow10(whole + f.decimals) - 1) : 0,                     // most negative
          0,
          0};
      c.scaled = values[row];
      break;
    }
    case 'D':
    case 'T': {
      const Ymd dates[kRows] = {{2024, 3, 15}, {9998, 12, 31}, {2000, 2, 29}, {}, {1900, 1, 1}, {1900, 1, 1}};
      const int seconds[kRows] = {8 * 3600 + 5 * 60 + 9, 86399, 43200, 0, 1, 1};
      c.date = dates[row];
      c.seconds = f.type == 'T' ? seconds[row] : 0;
      break;
    }
    default: {
      // Full width with a byte above 127, blank, one letter twice.
      std::string full(static_cast<size_t>(f.width), 'Z');
      full[0] = '\xD1';
      const std::string texts[kRows] = {"ABC", full, "QQ", "", "A", "A"};
      c.text = texts[row].substr(0, static_cast<size_t>(f.width));
      break;
    }
  }
  return c;
}

Value ValueOf(const catalog::FieldDefinition& f, const Cell& c) {
  switch (f.type) {
    case 'N':
      return Value::Num(static_cast<double>(c.scaled) / static_cast<double>(Pow10(f.decimals)), f.decimals);
    case 'D':
      return Value::OfDate({c.date.y ? runtime::JulianDayFromYmd({c.date.y, c.date.m, c.date.d}) : 0});
    case 'T':
      return Value::OfDateTime(
          {c.date.y ? runtime::JulianDayFromYmd({c.date.y, c.date.m, c.date.d}) : 0, c.seconds * 1000});
    default:
      return Value::Text(c.text);
  }
}

struct TableData {
  const catalog::IndexDefinition* index = nullptr;
  catalog::TableDefinition layout;
  std::vector<std::vector<Cell>> rows;  // physical order, the deleted one included
};

// The tables FICHA and F3100 hold their tzddesc fields as date-times, the
// others as dates.
char DateOrTimeOf(const std::string& table) {
  return table == "FICHA" || table == "F3100" ? 'T' : 'D';
}

catalog::TableDefinition LayoutOf(const catalog::IndexDefinition& index) {
  return IndexedTableLayout(index, DateOrTimeOf(index.table));
}

// Flushes to the disk do nothing here: what these tests read back is what
// the files hold, not what a power cut would leave.
testing_support::FaultPlan NoFlush() {
  testing_support::FaultPlan plan;
  plan.no_flush = true;
  return plan;
}

class IndexRebuildTest : public ::testing::Test, public RunFixture {
 protected:
  IndexRebuildTest()
      : no_flush(NoFlush()), env(&RunFixture::env()) {
    runtime::SetFileSystem(&no_flush);
    RegisterIndexDrivers(ctx());
    rt().registry().Register("", "tzauxwin", [](runtime::Args) { return Value(); });
  }

  void MakeDatabase() {
    const std::vector<const catalog::IndexDefinition*> all = AllIndexDefinitions();
    ASSERT_EQ(all.size(), 364u);
    for (const catalog::IndexDefinition* d : all) MakeTable(*d, LayoutOf(*d));
  }

  // The table of `index` with the fields of `layout` and the edge rows.
  void MakeTable(const catalog::IndexDefinition& index, catalog::TableDefinition layout) {
    TableData t;
    t.index = &index;
    t.layout = std::move(layout);
    ASSERT_TRUE(env->Create(index.table, testsupport::FieldSpecs(t.layout)).ok()) << index.table;
    for (int row = 0; row < kRows; ++row) {
      std::vector<Cell> cells;
      std::vector<Value> values;
      for (const catalog::FieldDefinition& f : t.layout.fields) {
        cells.push_back(Generate(f, row));
        values.push_back(ValueOf(f, cells.back()));
      }
      ASSERT_TRUE(env->current().Insert(values).ok()) << index.table << " row " << row;
      if (row == kDeletedRow) {
        ASSERT_TRUE(env->current().Delete().ok());
      }
      t.rows.push_back(std::move(cells));
    }
    ASSERT_TRUE(env->Close().ok());
    tables.push_back(std::move(t));
  }

  static const catalog::IndexDefinition& Index(int number) {
    for (const catalog::IndexDefinition& d : catalog::IndexDefinitions()) {
      if (d.number == number) return d;
    }
    ADD_FAILURE() << number;
    return catalog::IndexDefinitions().front();
  }

  // The index file's tags, as stored, after all tables are closed.
  std::vector<std::string> StoredTags(const std::string& table) {
    EXPECT_TRUE(env->CloseAll().ok());
    std::vector<std::string> out;
    auto f = xbase::CdxFile::Open(rt().files().PathFor(table + ".CDX"));
    if (!f.ok()) return {"<" + f.status().message() + ">"};
    for (size_t i = 0; i < (*f)->tag_count(); ++i) out.push_back((*f)->tag(i).name);
    return out;
  }

  runtime::CallResult RunProgram(const std::string& name, bool check = false) {
    const Value flag = Value::Logical(check);
    return rt().registry().Run(name, runtime::Args(&flag, 1));
  }

  // Every tag's (key, recno) pairs as the records give them, in key order:
  // "TABLE TAG" -> pairs. The deleted row is gone, the later ones moved up.
  std::map<std::string, std::vector<std::pair<std::string, uint32_t>>> Expected() const {
    std::map<std::string, std::vector<std::pair<std::string, uint32_t>>> out;
    for (const TableData& t : tables) {
      for (const catalog::TagDefinition& tag : t.index->tags) {
        auto& keys = out[t.index->table + " " + tag.name];
        uint32_t recno = 0;
        for (int row = 0; row < kRows; ++row) {
          if (row == kDeletedRow) continue;
          ++recno;
          std::string key;
          for (const catalog::KeyPart& p : tag.parts) {
            size_t f = 0;
            while (f < t.layout.fields.size() &&
                   runtime::ToLowerAscii(t.layout.fields[f].name.substr(0, 10)) != p.field) {
              ++f;
            }
            if (f == t.layout.fields.size()) {
              ADD_FAILURE() << t.index->table << " has no field " << p.field;
              continue;
            }
            key += PartText(p, t.layout.fields[f].type, t.rows[static_cast<size_t>(row)][f]);
          }
          keys.emplace_back(key, recno);
        }
        std::sort(keys.begin(), keys.end());
      }
    }
    return out;
  }

  ~IndexRebuildTest() override {
    (void)env->CloseAll();
    runtime::SetFileSystem(nullptr);
  }

  testing_support::FaultFileSystem no_flush;
  xbase::Environment* env;
  std::vector<TableData> tables;
};

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    out += digits[static_cast<unsigned char>(c) >> 4];
    out += digits[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

// In a child process, a fresh open of every table with its structural
// index and a walk of each tag from the top: "TABLE TAG RECNO HEXKEY" lines
// into `out`. True when the child ended well within `seconds`.
bool WalkInAnotherProcess(const std::filesystem::path& dir, const std::vector<TableData>& tables,
                          const std::filesystem::path& out, int seconds) {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    runtime::FileResolver files(dir);
    xbase::KeyFunctions fns;
    RegisterDescKeyFunctions(fns);
    auto e = xbase::Environment::Main(files);
    e->set_index_opener(xbase::CdxIndexOpener(fns));
    std::ofstream lines(out);
    int failures = 0;
    for (const TableData& t : tables) {
      if (!e->Use(t.index->table).ok()) {
        ++failures;
        continue;
      }
      xbase::WorkArea& a = e->current();
      for (const catalog::TagDefinition& tag : t.index->tags) {
        if (!a.SetOrder(tag.name).ok()) {
          lines << t.index->table << " " << tag.name << " missing\n";
          continue;
        }
        for (xbase::Status s = a.GoTop(); s.ok() && !a.eof(); s = a.Skip(1)) {
          std::optional<std::string> key = a.table()->index_set()->CurrentKey();
          lines << t.index->table << " " << tag.name << " " << a.recno() << " "
                << (key ? Hex(*key) : "?") << "\n";
        }
      }
      if (!e->Close().ok()) ++failures;
    }
    lines.close();
    ::_exit(failures == 0 && lines ? 0 : 1);
  }
  int status = 0;
  for (int waited = 0; waited < seconds * 20; ++waited) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return false;
}

TEST_F(IndexRebuildTest, EveryTagOfTheDatabaseHoldsItsRecordsKeysInOrder) {
  MakeDatabase();
  ASSERT_EQ(tables.size(), 364u);
  const runtime::CallResult rebuilt = rt().registry().Run("indices");
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error.message;
  EXPECT_EQ(messages.size(), 2u * 954);

  const std::filesystem::path walk = dir().parent_path() / (dir().filename().string() + ".walk");
  ASSERT_TRUE(WalkInAnotherProcess(dir(), tables, walk, 120));
  std::map<std::string, std::vector<std::pair<std::string, uint32_t>>> walked;
  {
    std::ifstream in(walk);
    std::string table, tag, recno, key;
    while (in >> table >> tag >> recno) {
      ASSERT_NE(recno, "missing") << table << " " << tag;
      in >> key;
      walked[table + " " + tag].emplace_back(key, static_cast<uint32_t>(std::stoul(recno)));
    }
  }
  std::filesystem::remove(walk);
  const auto expected = Expected();
  ASSERT_EQ(expected.size(), 954u);
  for (const auto& [tag, keys] : expected) {
    std::vector<std::pair<std::string, uint32_t>> want;
    for (const auto& [key, recno] : keys) want.emplace_back(Hex(key), recno);
    EXPECT_EQ(walked[tag], want) << tag;
  }

  // Check mode on the rebuilt database: nothing opened, built or sent.
  messages.clear();
  testing_support::FaultPlan watch = NoFlush();
  watch.kinds = testing_support::kFaultOpen | testing_support::kFaultChanges;
  testing_support::FaultFileSystem watched(watch);
  runtime::SetFileSystem(&watched);
  const Value check = Value::Logical(true);
  const runtime::CallResult r = rt().registry().Run("chkindx", runtime::Args(&check, 1));
  runtime::SetFileSystem(&no_flush);
  ASSERT_TRUE(r.ok()) << r.error.message;
  EXPECT_EQ(watched.points(), 0u);
  EXPECT_TRUE(messages.empty());
}

TEST_F(IndexRebuildTest, ATablesRebuildSendsEachAnnouncementAndAnEmptyLine) {
  MakeTable(Index(14), LayoutOf(Index(14)));  // DEPART
  std::ofstream(dir() / "depart.cdx") << "old";
  ASSERT_TRUE(RunProgram("tzi0014").ok());
  EXPECT_EQ(messages, (std::vector<std::string>{"Creando el índice DEPA ...", "",
                                                "Creando el índice DEPADES ...", ""}));
  EXPECT_TRUE(env->Used("DEPART"));
  EXPECT_EQ(StoredTags("DEPART"), (std::vector<std::string>{"DEPA", "DEPADES"}));
  // Digits stay as they are; check mode builds silently but for the lines.
  MakeTable(Index(70), LayoutOf(Index(70)));  // SPRF
  messages.clear();
  ASSERT_TRUE(RunProgram("tzi0070").ok());
  EXPECT_EQ(messages, (std::vector<std::string>{"Creando el índice SPRF1 ...", ""}));
  std::filesystem::remove(dir() / "SPRF.CDX");
  messages.clear();
  ASSERT_TRUE(RunProgram("tzi0070", true).ok());
  EXPECT_EQ(messages, (std::vector<std::string>{""}));
  EXPECT_EQ(StoredTags("SPRF"), (std::vector<std::string>{"SPRF1"}));
}

// A table another program holds, by flock(2) or by a POSIX lock of the
// whole file, is busy: nothing is announced, built or erased, and the
// holder's file keeps its name. (Check mode opens a table only when its
// index file is missing.)
TEST_F(IndexRebuildTest, ATableHeldByAnotherProgramIsBusyForEitherKindOfLock) {
  MakeTable(Index(14), LayoutOf(Index(14)));  // DEPART
  for (testsupport::ForeignLockKind kind :
       {testsupport::ForeignLockKind::kFlockExclusive, testsupport::ForeignLockKind::kFlockShared,
        testsupport::ForeignLockKind::kFcntlExclusive, testsupport::ForeignLockKind::kFcntlShared}) {
    for (bool check : {false, true}) {
      const std::string label = testsupport::ForeignLockName(kind) + std::string(check ? " check" : "");
      std::filesystem::remove(dir() / "depart.cdx");
      if (!check) std::ofstream(dir() / "depart.cdx") << "old";
      messages.clear();
      testsupport::ForeignLock holder(dir() / "DEPART.DBF", kind);
      ASSERT_TRUE(holder.held()) << label;
      const runtime::CallResult r = RunProgram("tzi0014", check);
      ASSERT_FALSE(r.ok()) << label;
      EXPECT_EQ(r.error.number, runtime::err::kFileInUseByOther) << label << ": " << r.error.message;
      EXPECT_TRUE(messages.empty()) << label;
      EXPECT_TRUE(holder.Release()) << label;
      if (check) {
        EXPECT_FALSE(rt().files().Exists("DEPART.CDX")) << label;
      } else {
        EXPECT_EQ(testsupport::ReadFile(dir() / "depart.cdx"), "old") << label;
      }
    }
  }
  ASSERT_TRUE(RunProgram("tzi0014").ok());
  EXPECT_EQ(StoredTags("DEPART"), (std::vector<std::string>{"DEPA", "DEPADES"}));
}

// The tags before it are built and announced; the failing one is announced
// and its failure reported; no later tag is built.
TEST_F(IndexRebuildTest, ATagThatCannotBeBuiltFailsAtItsPlace) {
  catalog::TableDefinition acreed = LayoutOf(Index(1));
  std::erase_if(acreed.fields, [](const catalog::FieldDefinition& f) {
    return runtime::ToLowerAscii(f.name.substr(0, 10)) == "cod_imputa";
  });
  MakeTable(Index(1), acreed);
  const runtime::CallResult r = RunProgram("tzi0001");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error.number, runtime::err::kVariableNotFound);
  EXPECT_NE(r.error.message.find("COD_IMPUTA"), std::string::npos) << r.error.message;
  EXPECT_EQ(messages, (std::vector<std::string>{"Creando el índice ACRE ...", "",
                                                "Creando el índice ACREPERF ...", "",
                                                "Creando el índice ACREIMPU ..."}));
  EXPECT_EQ(StoredTags("ACREED"), (std::vector<std::string>{"ACRE", "ACREPERF"}));
}

// REJPE as its create program makes it, without the rjcodhade its first
// tag keys: no index file is left, so check mode does not take it for one.
TEST_F(IndexRebuildTest, AFirstTagThatCannotBeBuiltLeavesNoIndexFile) {
  const catalog::TableDefinition* rejpe = nullptr;
  for (const catalog::TableDefinition& t : catalog::TableDefinitions()) {
    if (t.table == "REJPE") rejpe = &t;
  }
  ASSERT_NE(rejpe, nullptr);
  MakeTable(Index(412), *rejpe);
  const runtime::CallResult r = RunProgram("tzi0412");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error.number, runtime::err::kVariableNotFound);
  EXPECT_EQ(messages, (std::vector<std::string>{"Creando el índice REJP ..."}));
  ASSERT_TRUE(env->CloseAll().ok());
  EXPECT_FALSE(rt().files().Exists("REJPE.CDX"));
}

// An index file that does not open as one is erased and built anew by the
// rebuild, which says so; any other open of the table still fails on it.
TEST_F(IndexRebuildTest, ADamagedIndexFileIsBuiltAnewWithARowNamingIt) {
  struct Case {
    const char* damage;
    std::function<void(std::string&)> poke;
  } cases[] = {
      {"first kilobyte zeroed", [](std::string& b) { std::fill_n(b.begin(), 1024, '\0'); }},
      {"cut inside its header", [](std::string& b) { b.resize(100); }},
      {"cut after its header", [](std::string& b) { b.resize(1024); }},
      {"empty", [](std::string& b) { b.clear(); }},
  };
  MakeTable(Index(1), LayoutOf(Index(1)));  // ACREED
  ASSERT_TRUE(RunProgram("tzi0001").ok());
  const std::vector<std::string> tags = StoredTags("ACREED");
  ASSERT_EQ(tags.size(), Index(1).tags.size());
  const std::filesystem::path cdx = rt().files().PathFor("ACREED.CDX");
  const std::string good = testsupport::ReadFile(cdx);
  ASSERT_GT(good.size(), 2048u);
  for (const Case& c : cases) {
    std::string bytes = good;
    c.poke(bytes);
    testsupport::WriteFile(cdx, bytes);
    const xbase::Status plain = env->Use("ACREED");
    EXPECT_TRUE(plain.IsCorruption()) << c.damage << ": " << plain.message();
    messages.clear();
    const runtime::CallResult r = RunProgram("tzi0001");
    ASSERT_TRUE(r.ok()) << c.damage << ": " << r.error.message;
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Rehaciendo el índice dañado ACREED.CDX ...") << c.damage;
    EXPECT_EQ(messages[1], "Creando el índice ACRE ...") << c.damage;
    EXPECT_EQ(messages.size(), 1 + 2 * tags.size()) << c.damage;
    EXPECT_EQ(StoredTags("ACREED"), tags) << c.damage;
    EXPECT_EQ(testsupport::ReadFile(cdx), good) << c.damage << ": the same file as before";
  }
  // A sound index file: no such row.
  messages.clear();
  ASSERT_TRUE(RunProgram("tzi0001").ok());
  EXPECT_EQ(messages[0], "Creando el índice ACRE ...");
}

TEST_F(IndexRebuildTest, AKeyPartWithoutAnEncodingFailsAfterItsAnnouncement) {
  MakeTable(Index(14), LayoutOf(Index(14)));
  const catalog::IndexDefinition odd{14, "tzi0014", "DEPART",
                                     {{"depa", {{"cod_dep", 'N', 3}}}, {"depades", {{"des_dep", 'L', 30}}}}};
  rt().registry().Register("", "tzi9999", [&](runtime::Args) {
    RunIndexProgram(ctx(), odd, false);
    return Value();
  });
  const runtime::CallResult r = RunProgram("tzi9999");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error.number, err::kUnknownKeyType);
  EXPECT_EQ(messages, (std::vector<std::string>{"Creando el índice DEPA ...", "",
                                                "Creando el índice DEPADES ..."}));
  EXPECT_EQ(StoredTags("DEPART"), (std::vector<std::string>{"DEPA"}));
}

// A disk that fills up at any write of an index file, and stays full: one
// report, nothing of the rebuild after it, the tables close without a
// second report and no aside file stays; a rerun on a disk with room
// builds every tag.
TEST_F(IndexRebuildTest, AFullDiskAtAnyIndexWriteIsReportedOnceAndStopsTheRebuild) {
  const std::vector<int> numbers = {14, 70, 1};  // DEPART, SPRF, ACREED
  std::vector<std::string> programs;
  for (int n : numbers) {
    MakeTable(Index(n), LayoutOf(Index(n)));
    programs.push_back(Index(n).program);
  }
  rt().registry().Register("", "rebuild3", [&](runtime::Args) {
    const Value flag = Value::Logical(false);
    for (const std::string& p : programs) rt().registry().Call(p, runtime::Args(&flag, 1));
    return Value();
  });
  ASSERT_TRUE(rt().registry().Run("rebuild3").ok());
  ASSERT_TRUE(env->CloseAll().ok());
  testing_support::FaultPlan plan = NoFlush();
  plan.kinds = testing_support::kFaultWrite;
  plan.file = "*.CDX*";
  uint64_t writes = 0;
  {
    testing_support::FaultFileSystem counting(plan);
    runtime::SetFileSystem(&counting);
    ASSERT_TRUE(rt().registry().Run("rebuild3").ok());
    ASSERT_TRUE(env->CloseAll().ok());
    writes = counting.points();
    runtime::SetFileSystem(&no_flush);
  }
  ASSERT_GE(writes, numbers.size());
  for (uint64_t at = 1; at <= writes; ++at) {
    SCOPED_TRACE("from write " + std::to_string(at));
    plan.at = at;
    plan.onwards = true;
    plan.error = ENOSPC;
    testing_support::FaultFileSystem full(plan);
    runtime::SetFileSystem(&full);
    reporter.errors.clear();
    messages.clear();
    const runtime::CallResult r = rt().registry().Run("rebuild3");
    EXPECT_FALSE(r.ok());
    ASSERT_EQ(reporter.errors.size(), 1u);
    EXPECT_NE(reporter.errors[0].message.find("No space left on device"), std::string::npos)
        << reporter.errors[0].message;
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().rfind("Creando el índice ", 0), 0u) << messages.back();
    const xbase::Status closed = env->CloseAll();
    EXPECT_TRUE(closed.ok()) << closed.message();
    EXPECT_EQ(reporter.errors.size(), 1u);
    runtime::SetFileSystem(&no_flush);
    for (const std::string& f : FilesIn(dir())) EXPECT_EQ(f.find(".~"), std::string::npos) << f;
    ASSERT_TRUE(rt().registry().Run("rebuild3").ok());
    for (int n : numbers) {
      std::vector<std::string> want;
      for (const catalog::TagDefinition& t : Index(n).tags) want.push_back(runtime::ToUpperAscii(t.name));
      EXPECT_EQ(StoredTags(Index(n).table), want);
    }
  }
}

bool IsIndexFile(const std::string& name) {
  return name.size() > 4 && runtime::ToUpperAscii(name.substr(name.size() - 4)) == ".CDX";
}

// chkindx over four tables (ACREED and DOCUME, with memos, each with a
// record to pack; DEPART and SPRF), the other programs doing nothing: the
// index files written, flushed and renamed on the commit queue.
class QueuedRebuildTest : public IndexRebuildTest {
 protected:
  void SetUp() override {
    for (int n : kTables) MakeTable(Index(n), LayoutOf(Index(n)));
    for (const catalog::IndexDefinition* d : AllIndexDefinitions()) {
      if (std::find(std::begin(kTables), std::end(kTables), d->number) == std::end(kTables))
        rt().registry().Register("", d->program, [](runtime::Args) { return Value(); });
    }
    ASSERT_TRUE(Rebuild().ok());
    // A record of ACREED to pack away, and DOCUME's first, so that the
    // memos after it move in the packed memo file.
    for (const auto& [table, recno] : {std::pair<std::string, uint32_t>{"ACREED", 2}, {"DOCUME", 1}}) {
      ASSERT_TRUE(env->Use(table).ok());
      ASSERT_TRUE(env->current().Go(recno).ok());
      ASSERT_TRUE(env->current().Delete().ok());
    }
    ASSERT_TRUE(env->CloseAll().ok());
    base = Snapshot();
    messages.clear();
    ASSERT_TRUE(Rebuild().ok());
    done = Snapshot();
    done_messages = messages;
    size_t tags = 0;
    for (int n : kTables) tags += Index(n).tags.size();
    ASSERT_EQ(done_messages.size(), 2 * tags);
  }
  runtime::CallResult Rebuild() {
    const runtime::CallResult r = RunProgram("chkindx");
    const xbase::Status closed = env->CloseAll();
    EXPECT_TRUE(closed.ok()) << closed.message();
    return r;
  }
  // The names whose bytes differ between `a` and `b`.
  static std::string Differing(const std::map<std::string, std::string>& a,
                               const std::map<std::string, std::string>& b) {
    std::string out;
    for (const auto& [name, bytes] : a) {
      auto it = b.find(name);
      if (it == b.end() || it->second != bytes) out += name + " ";
    }
    for (const auto& [name, bytes] : b)
      if (a.count(name) == 0) out += name + " ";
    return out;
  }
  // Each file's bytes; an index file's without its change counter.
  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir())) {
      std::string bytes = ReadBytes(e.path());
      if (IsIndexFile(e.path().filename().string()) && bytes.size() >= 12)
        bytes.replace(8, 4, 4, '\0');
      out[runtime::ToUpperAscii(e.path().filename().string())] = bytes;
    }
    return out;
  }
  void Restore(const std::map<std::string, std::string>& files) {
    for (const auto& e : std::filesystem::directory_iterator(dir())) std::filesystem::remove(e.path());
    for (const auto& [name, bytes] : files) std::ofstream(dir() / name, std::ios::binary) << bytes;
  }
  // What is wrong with the directory now: each file old or new (an index
  // file may be missing, erased for its rebuild), no other file but aside
  // files and the journal of a pack whose renames the next run completes.
  std::string Unsound() {
    std::string wrong;
    const auto now = Snapshot();
    for (const auto& [name, bytes] : now) {
      if (name.find(".~") != std::string::npos) continue;  // aside, or a journal
      auto b = base.find(name), d = done.find(name);
      if ((b == base.end() || b->second != bytes) && (d == done.end() || d->second != bytes))
        wrong += name + " is neither old nor new; ";
    }
    for (const auto& [name, bytes] : done) {
      if (now.count(name) == 0 && !IsIndexFile(name)) wrong += name + " is missing; ";
    }
    return wrong;
  }
  struct Outcome {
    bool killed = false;
    bool ok = false;
    int errors = 0;
    std::string error;  // the first
    std::vector<std::string> messages;
  };
  // The lines before the failure of `error` (about one table's files): all
  // those of the tables before it, and, for its index file's write, the
  // announcement at which its tags are saved.
  std::vector<std::string> LinesBefore(const std::string& error) const {
    for (int n : kTables) {
      const std::string table = Index(n).table;
      if (error.find("'" + table + ".") == std::string::npos) continue;
      const std::string first = "Creando el índice " + runtime::ToUpperAscii(Index(n).tags[0].name) + " ...";
      auto at = std::find(done_messages.begin(), done_messages.end(), first);
      if (at == done_messages.end()) break;
      if (error.find(table + ".CDX': ") != std::string::npos && error.rfind("Error writing", 0) == 0) ++at;
      return std::vector<std::string>(done_messages.begin(), at);
    }
    ADD_FAILURE() << "no table in " << error;
    return {};
  }
  static testing_support::FaultPlan Plan(uint64_t at, int error, unsigned kinds = kPoints) {
    testing_support::FaultPlan plan = NoFlush();
    plan.kinds = kinds;
    plan.at = at;
    plan.error = error;
    return plan;
  }
  // The rebuild in a child process on `plan`: what it reported and showed.
  Outcome RunInChild(const testing_support::FaultPlan& plan) {
    const std::filesystem::path out = dir().parent_path() / (dir().filename().string() + ".out");
    const pid_t pid = ::fork();
    if (pid == 0) {
      testing_support::FaultFileSystem faults(plan);
      runtime::SetFileSystem(&faults);
      reporter.errors.clear();
      messages.clear();
      const bool ok = RunProgram("chkindx").ok() && env->CloseAll().ok();
      std::ofstream f(out);
      f << (ok ? "ok" : "failed") << "\n" << reporter.errors.size() << "\n"
        << (reporter.errors.empty() ? "" : reporter.errors[0].message) << "\n";
      for (const std::string& m : messages) f << "|" << m << "\n";
      f.close();
      ::_exit(f ? 0 : 1);
    }
    Outcome o;
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return o;
    o.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    std::ifstream in(out);
    std::string line;
    if (!o.killed && std::getline(in, line)) {
      o.ok = line == "ok";
      if (std::getline(in, line)) o.errors = std::stoi(line);
      std::getline(in, o.error);
      while (std::getline(in, line)) o.messages.push_back(line.substr(1));
    }
    in.close();
    std::filesystem::remove(out);
    return o;
  }
  uint64_t CountPoints(const testing_support::FaultPlan& plan) {
    testing_support::FaultFileSystem counting(plan);
    runtime::SetFileSystem(&counting);
    Restore(base);
    EXPECT_TRUE(Rebuild().ok());
    runtime::SetFileSystem(&no_flush);
    return counting.points();
  }

  // ACREED, DEPART, DOCUME (with memos), SPRF: in the order chkindx runs them.
  static constexpr int kTables[] = {1, 14, 70, 73};
  static constexpr unsigned kPoints =
      testing_support::kFaultSync | testing_support::kFaultRename | testing_support::kFaultRemove;
  std::map<std::string, std::string> base, done;
  std::vector<std::string> done_messages;
};

// A failure at each flush, rename, folder flush and erase: the rebuild
// completes as one that never failed, or ends with one report after the
// lines before its place, each file old or new; a rerun completes.
TEST_F(QueuedRebuildTest, AFailureAtEachChangeEndsAtItsPlaceOrIsMadeGood) {
  // Once at each point, and a full disk from each write of an index file.
  std::vector<testing_support::FaultPlan> plans;
  const uint64_t points = CountPoints(Plan(0, 0));
  ASSERT_GE(points, 12u);
  for (uint64_t at = 1; at <= points; ++at) plans.push_back(Plan(at, EIO));
  testing_support::FaultPlan writes = Plan(0, 0, testing_support::kFaultWrite);
  writes.file = "*.CDX*";
  const uint64_t cdx_writes = CountPoints(writes);
  ASSERT_GE(cdx_writes, 3u);
  for (uint64_t at = 1; at <= cdx_writes; ++at) {
    plans.push_back(writes);
    plans.back().at = at;
    plans.back().onwards = true;
    plans.back().error = ENOSPC;
  }
  int failed = 0;
  for (size_t i = 0; i < plans.size(); ++i) {
    SCOPED_TRACE("plan " + std::to_string(i) + ", point " + std::to_string(plans[i].at));
    Restore(base);
    const Outcome r = RunInChild(plans[i]);
    ASSERT_FALSE(r.killed);
    if (r.ok) {
      EXPECT_EQ(r.errors, 0);
      EXPECT_EQ(r.messages, done_messages);
      EXPECT_EQ(Differing(Snapshot(), done), "");
      continue;
    }
    ++failed;
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(r.messages, LinesBefore(r.error)) << r.error;
    EXPECT_EQ(Unsound(), "");
    // Nothing of the tables after the failing one changed.
    bool after = false;
    for (int n : kTables) {
      const std::string table = Index(n).table;
      if (after) {
        const auto now = Snapshot();
        for (const std::string& f : {table + ".DBF", table + ".CDX", table + ".FPT"}) {
          const auto n = now.find(f);
          const auto b = base.find(f);
          EXPECT_TRUE(n == now.end() ? b == base.end() : b != base.end() && n->second == b->second)
              << f << " after " << r.error;
        }
      }
      after = after || r.error.find("'" + table + ".") != std::string::npos;
    }
    const Outcome rerun = RunInChild(Plan(0, 0));
    EXPECT_TRUE(rerun.ok) << "after " << r.error << ": " << rerun.error;
    EXPECT_EQ(Differing(Snapshot(), done), "");
  }
  EXPECT_GE(failed, 3 + static_cast<int>(cdx_writes));
}

// A kill at each flush, rename, folder flush and erase: each file old or
// new, and a rerun completes.
TEST_F(QueuedRebuildTest, AKillAtEachChangeLeavesWhatARerunCompletes) {
  const uint64_t points = CountPoints(Plan(0, 0));
  for (uint64_t at = 1; at <= points; ++at) {
    SCOPED_TRACE("killed at point " + std::to_string(at));
    Restore(base);
    ASSERT_TRUE(RunInChild(Plan(at, 0)).killed);
    EXPECT_EQ(Unsound(), "");
    EXPECT_TRUE(RunInChild(Plan(0, 0)).ok);
    EXPECT_EQ(Differing(Snapshot(), done), "");
  }
}

}  // namespace
}  // namespace reorg
