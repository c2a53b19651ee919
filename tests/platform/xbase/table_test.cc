/*
 * Runs a DBF table through its life on real files in a test directory: create, append, change,
 * delete, pack, zap, close and reopen. Several tests read the closed file back as raw bytes, so
 * the layout on disk is pinned and not just what the table reports about itself. Others compare
 * records read in mixed order with a list of expected values kept beside the table. Closing comes
 * before the byte checks because appends are buffered until then. The rest cover refused field
 * lists, failed opens with their error numbers, and field lookup by name.
 */
#include "platform/xbase/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/runtime/calendar.h"
#include "platform/runtime/dispatcher.h"
#include "platform/runtime/text.h"
#include "platform/xbase/dbf_format.h"
#include "test_dir.h"

namespace xbase {
namespace {

using runtime::Value;

// One field of each type used here. The second name is longer than the ten characters a DBF
// descriptor holds, and the widths given for T and M differ from what is stored: T loses its 5
// decimals and M becomes 4 bytes. A record is thus 1 + 6 + 10 + 10 + 8 + 8 + 1 + 4 = 48 bytes, the
// first being the deletion flag.
std::vector<FieldSpec> Sample() {
  return {{"Codigo", 'N', 6, 0},        {"Nombre_largo_cliente", 'C', 10, 0},
          {"Saldo", 'N', 10, 2},        {"Fecha", 'D', 8, 0},
          {"Momento", 'T', 8, 5},       {"Activo", 'L', 1, 0},
          {"Notas", 'M', 25600, 0}};
}

int32_t Jdn(int y, int m, int d) { return runtime::JulianDayFromYmd({y, m, d}); }

class TableTest : public TestDir {};

TEST_F(TableTest, CreateLaysOutAFreeTableWithFixedStoredSizes) {
  auto t = Table::Create(files, "cli", Sample());
  ASSERT_TRUE(t.ok()) << t.status().message();
  ASSERT_TRUE((*t)->Close().ok());
  std::string b = Read("cli.DBF");
  // The 32-byte file header, seven descriptors of 32, the 0x0D terminator and a 263-byte area
  // after it: 520 in all. An empty table adds just the end byte 0x1A, so the file is 521 bytes.
  const size_t header_len = 32 + 32 * 7 + 1 + 263;
  ASSERT_EQ(b.size(), header_len + 1);
  EXPECT_EQ(uint8_t(b[0]), 0x30);
  // Stored low byte first. 520 is 0x0208, so both bytes count.
  EXPECT_EQ(uint8_t(b[8]) | uint8_t(b[9]) << 8, header_len);
  EXPECT_EQ(uint8_t(b[10]), 1 + 6 + 10 + 10 + 8 + 8 + 1 + 4);
  EXPECT_EQ(uint8_t(b[28]), dbf::kFlagMemo);
  // The explicit length keeps the padding zeros, which a plain literal would lose at the first
  // one.
  EXPECT_EQ(b.substr(32, 11), std::string("CODIGO\0\0\0\0\0", 11));
  EXPECT_EQ(b.substr(64, 11), std::string("NOMBRE_LAR\0", 11));
  // T: 8 bytes, no decimals, binary flag; M: 4 bytes.
  EXPECT_EQ(b[32 * 5 + 11], 'T');
  // Descriptor n, counted from 1, starts at 32 * n, so 32 * 5 is Momento and 32 * 7 is Notas.
  // Within it, byte 11 is the type, 16 the width, 17 the decimals and 18 the flags.
  EXPECT_EQ(uint8_t(b[32 * 5 + 16]), 8);
  EXPECT_EQ(uint8_t(b[32 * 5 + 17]), 0);
  EXPECT_EQ(uint8_t(b[32 * 5 + 18]), 0x04);
  EXPECT_EQ(uint8_t(b[32 * 7 + 16]), 4);
  EXPECT_EQ(uint8_t(b[32 * 8]), 0x0D);
  EXPECT_EQ(uint8_t(b.back()), 0x1A);
  std::string m = Read("cli.FPT");
  ASSERT_EQ(m.size(), 512u);
  // Memo header numbers are stored high byte first, unlike those of the DBF. The next free block
  // is 8 and a block is 64 bytes: 8 * 64 = 512, the first byte after this header.
  EXPECT_EQ(m.substr(0, 8), std::string("\0\0\0\x08\0\0\0\x40", 8));
}

// Each row breaks one rule: width 0, C above 254, N above 20, decimals that leave no room for a
// digit and the point, no name, an unknown type, and a name starting with a digit.
TEST_F(TableTest, RejectsBadFieldRows) {
  struct Case {
    FieldSpec spec;
  } cases[] = {{{"A", 'C', 0, 0}},  {{"A", 'C', 255, 0}}, {{"A", 'N', 21, 0}},
               {{"A", 'N', 5, 4}},  {{"", 'C', 5, 0}},    {{"A", 'X', 5, 0}},
               {{"1A", 'C', 5, 0}}};
  for (const Case& c : cases) {
    auto t = Table::Create(files, "bad", {c.spec});
    EXPECT_FALSE(t.ok()) << c.spec.name << c.spec.type << c.spec.width;
  }
  // Names are compared as stored: Cod_corredor cut to ten characters is COD_CORRED, the second
  // field's name.
  auto dup = Table::Create(files, "bad", {{"Cod_corredor", 'C', 5, 0}, {"COD_CORRED", 'N', 3, 0}});
  EXPECT_FALSE(dup.ok());
  // None of the eight refused calls may leave a table file behind.
  EXPECT_FALSE(files.Exists("bad.dbf"));
}

// The table is closed and opened again between writing and reading, so the values must come from
// the file. 49530123 is milliseconds since midnight, 13:45:30.123.
TEST_F(TableTest, ValuesRoundTripThroughTheRecord) {
  {
    auto t = Table::Create(files, "cli", Sample());
    ASSERT_TRUE(t.ok());
    Table& tb = **t;
    ASSERT_TRUE(tb.AppendBlank().ok());
    ASSERT_TRUE(tb.Replace({{0, Value::Num(-42)},
                            {1, Value::Text("Muñoz")},
                            {2, Value::Num(1234.567)},
                            {3, Value::OfDate({Jdn(2024, 2, 29)})},
                            {4, Value::OfDateTime({Jdn(2024, 2, 29), 49530123})},
                            {5, Value::Logical(true)},
                            {6, Value::Text("first memo text")}})
                    .ok());
    ASSERT_TRUE(tb.AppendBlank().ok());
    ASSERT_TRUE(tb.Close().ok());
  }
  OpenOptions o;
  auto t = Table::Open(files, "CLI", o);
  ASSERT_TRUE(t.ok()) << t.status().message();
  Table& tb = **t;
  ASSERT_EQ(tb.record_count(), 2u);
  ASSERT_TRUE(tb.Go(1).ok());
  EXPECT_EQ(tb.Get("codigo")->number(), -42);
  // Width counts bytes: the name takes 6 in UTF-8, which leaves 4 blanks of padding.
  EXPECT_EQ(tb.Get("NOMBRE_LARGO_CLIENTE")->text(), "Muñoz" + std::string(10 - 6, ' '));
  EXPECT_DOUBLE_EQ(tb.Get("saldo")->number(), 1234.57);
  EXPECT_EQ(tb.Get("saldo")->decimals(), 2);
  EXPECT_EQ(tb.Get("fecha")->date().jdn, Jdn(2024, 2, 29));
  EXPECT_EQ(tb.Get("momento")->datetime(), (runtime::DateTime{Jdn(2024, 2, 29), 49530123}));
  EXPECT_TRUE(tb.Get("activo")->logical());
  EXPECT_EQ(tb.Get("notas")->text(), "first memo text");
  std::string raw(reinterpret_cast<const char*>(tb.record()), tb.record_length());
  // 27 bytes are the flag, Codigo, the name and Saldo (1 + 6 + 10 + 10). Numbers are right-aligned
  // text, and 1234.567 was rounded to the field's two decimals.
  EXPECT_EQ(raw.substr(0, 27), "    -42Muñoz       1234.57");
  // The blank record.
  ASSERT_TRUE(tb.Go(2).ok());
  EXPECT_EQ(tb.Get("codigo")->number(), 0);
  EXPECT_TRUE(tb.Get("fecha")->date().empty());
  EXPECT_TRUE(tb.Get("momento")->datetime().empty());
  EXPECT_FALSE(tb.Get("activo")->logical());
  EXPECT_EQ(tb.Get("notas")->text(), "");
  raw.assign(reinterpret_cast<const char*>(tb.record()), tb.record_length());
  // A blank T or M field is zero bytes, since both are binary; the others are spaces, which read
  // back as 0, an empty date or false.
  EXPECT_EQ(raw, std::string(1 + 6 + 10 + 10 + 8, ' ') + std::string(8, '\0') + " " +
                     std::string(4, '\0'));
}

TEST_F(TableTest, ReplaceIsAllOrNothingAndChecksTypes) {
  auto t = Table::Create(files, "cli", Sample());
  ASSERT_TRUE(t.ok());
  Table& tb = **t;
  ASSERT_TRUE(tb.AppendBlank().ok());
  // The first pair is valid by itself, so codigo still being 0 afterwards shows that a bad later
  // value keeps the earlier ones out too.
  Status s = tb.Replace({{0, Value::Num(7)}, {1, Value::Num(3)}});
  EXPECT_EQ(s.error_number(), runtime::err::kDataTypeMismatch);
  EXPECT_EQ(tb.Get("codigo")->number(), 0);
  // Too wide for N(6): asterisks, as the format stores an overflow.
  ASSERT_TRUE(tb.Replace(0, Value::Num(12345678)).ok());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(tb.record()) + 1, 6), "******");
  EXPECT_EQ(tb.Get("nope").status().error_number(), runtime::err::kVariableNotFound);
}

// Record i + 1 holds i, so record 9999 reads "9998" and the last record holds "9999". Changing
// record 1 after all the appends checks that a late change to an early record reaches the file as
// well.
TEST_F(TableTest, HeaderCountAndEndByteStayTrueAcrossBufferedAppends) {
  auto t = Table::Create(files, "big", {{"A", 'C', 100, 0}});
  ASSERT_TRUE(t.ok());
  Table& tb = **t;
  for (int i = 0; i < 10000; ++i) {
    ASSERT_TRUE(tb.AppendBlank().ok());
    ASSERT_TRUE(tb.Replace(0, Value::Text(std::to_string(i))).ok());
  }
  ASSERT_TRUE(tb.Go(1).ok());
  ASSERT_TRUE(tb.Replace(0, Value::Text("first")).ok());
  ASSERT_TRUE(tb.Go(9999).ok());
  EXPECT_EQ(runtime::TrimRight(tb.Get(size_t{0})->text()), "9998");
  ASSERT_TRUE(tb.Close().ok());
  std::string b = Read("big.DBF");
  size_t hl = 32 + 32 + 1 + 263;
  // 328 header bytes, 10000 records of 101 (flag plus 100) and a single end byte, however many
  // times the buffer was written out.
  ASSERT_EQ(b.size(), hl + 10000 * 101 + 1);
  EXPECT_EQ(uint8_t(b[4]) | uint8_t(b[5]) << 8, 10000);
  EXPECT_EQ(b.substr(hl + 1, 5), "first");
  // The + 1 steps over the deletion flag of the last record.
  EXPECT_EQ(b.substr(hl + 9999 * 101 + 1, 4), "9999");
  EXPECT_EQ(uint8_t(b.back()), 0x1A);
}

// An exclusive table reads records through a map of its file. Read in any
// order, they are the ones last written: after appends (the file grew past
// the map), changes, pack (a new file) and zap (the file shrank).
TEST_F(TableTest, RecordsReadInAnyOrderAfterAppendChangePackAndZap) {
  auto t = Table::Create(files, "big", {{"Num", 'N', 8, 0}, {"Texto", 'C', 190, 0}});
  ASSERT_TRUE(t.ok());
  Table& tb = **t;
  std::vector<double> want;  // Num of record i + 1
  // A fixed seed gives the same shuffles on each run, so a failure can be repeated.
  std::mt19937 rng(3);
  auto append = [&](int n) {
    for (int i = 0; i < n; ++i) {
      // Numbering goes on from the length of the list, so after a zap clears the list it starts at
      // 1 again.
      double v = static_cast<double>(want.size() + 1);
      ASSERT_TRUE(tb.AppendValues({Value::Num(v), Value::Text("t" + std::to_string(i))}).ok());
      want.push_back(v);
    }
  };
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(tb.record_count(), want.size());
    std::vector<uint32_t> order(want.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i + 1;
    // A shuffled order makes the reads jump back and forth through the file instead of following
    // it.
    std::shuffle(order.begin(), order.end(), rng);
    for (uint32_t r : order) {
      ASSERT_TRUE(tb.Go(r).ok());
      ASSERT_EQ(tb.Get(size_t{0})->number(), want[r - 1]) << "record " << r;
    }
  };
  append(3000);  // far more than one window
  check("appended");
  append(700);
  check("appended past the map");
  for (uint32_t r = 7; r <= want.size(); r += 7) {
    ASSERT_TRUE(tb.Go(r).ok());
    ASSERT_TRUE(tb.Replace(0, Value::Num(-want[r - 1])).ok());
    // The list changes along with the table: record 7 goes from 7 to -7 in both.
    want[r - 1] = -want[r - 1];
  }
  check("changed");
  std::vector<double> kept;
  for (uint32_t r = 1; r <= want.size(); ++r) {
    if (r % 3 == 0) {
      ASSERT_TRUE(tb.Go(r).ok());
      ASSERT_TRUE(tb.SetDeleted(true).ok());
    } else {
      // Pack closes the gaps and keeps the order, so the kept values in sequence are the records
      // expected afterwards: old record 4 becomes record 3.
      kept.push_back(want[r - 1]);
    }
  }
  ASSERT_TRUE(tb.Pack().ok());
  want = kept;
  check("packed");
  ASSERT_TRUE(tb.Zap().ok());
  want.clear();
  append(5);
  check("zapped");
  append(2000);
  ASSERT_TRUE(tb.Close().ok());
  // Each pass closes its table before the next open, as the exclusive one would keep others out.
  for (OpenMode mode : {OpenMode::kExclusive, OpenMode::kShared}) {
    OpenOptions o;
    o.mode = mode;
    auto again = Table::Open(files, "big", o);
    ASSERT_TRUE(again.ok());
    t = std::move(again);
    Table& reopened = **t;
    ASSERT_EQ(reopened.record_count(), want.size());
    // Halving visits 2005, 1002, 501 and so on down to 1, then r becomes 0 and the loop ends.
    for (uint32_t r = static_cast<uint32_t>(want.size()); r >= 1; r /= 2) {
      ASSERT_TRUE(reopened.Go(r).ok());
      EXPECT_EQ(reopened.Get(size_t{0})->number(), want[r - 1]);
    }
    ASSERT_TRUE(reopened.Close().ok());
  }
}

// The record window of an exclusive table starts at what the table holds
// and grows with its appends; a record appended from the window itself is
// copied whole although the window moves as it grows.
TEST_F(TableTest, ASmallTableGrowsPastTheWindowItWasOpenedWith) {
  {
    auto t = Table::Create(files, "few", {{"Num", 'N', 8, 0}, {"Texto", 'C', 190, 0}});
    ASSERT_TRUE(t.ok());
    for (int i = 1; i <= 3; ++i)
      ASSERT_TRUE((*t)->AppendValues({Value::Num(i), Value::Text("t" + std::to_string(i))}).ok());
    ASSERT_TRUE((*t)->Close().ok());
  }
  auto t = Table::Open(files, "few", OpenOptions{});
  ASSERT_TRUE(t.ok());
  Table& tb = **t;
  for (uint32_t r = 1; r <= 3; ++r) ASSERT_TRUE(tb.Go(r).ok());
  ASSERT_TRUE(tb.Go(2).ok());
  // The source is the table's own current record. Whichever record is current after an append, its
  // bytes equal those of record 2, so all 2000 copies must too.
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(tb.AppendRecord(tb.record()).ok()) << i;
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(tb.AppendValues({Value::Num(-i), Value::Text("n")}).ok());
  // Records 1 to 3 hold their own number, 4 to 2003 are copies of record 2, and from 2004 on they
  // hold 0, -1, -2 down to -1999 in record 4003.
  auto want = [](uint32_t r) { return r <= 3 ? double(r) : r <= 2003 ? 2.0 : -double(r - 2004); };
  auto check = [&](Table& table) {
    ASSERT_EQ(table.record_count(), 4003u);
    for (uint32_t r = 4003; r >= 1; --r) {
      ASSERT_TRUE(table.Go(r).ok());
      ASSERT_EQ(table.Get(size_t{0})->number(), want(r)) << "record " << r;
    }
    // The last copy's text field shows that the copying went beyond the leading number.
    ASSERT_TRUE(table.Go(2003).ok());
    EXPECT_EQ(runtime::TrimRight(table.Get(size_t{1})->text()), "t2");
  };
  check(tb);
  ASSERT_TRUE(tb.Close().ok());
  auto again = Table::Open(files, "few", OpenOptions{});
  ASSERT_TRUE(again.ok());
  check(**again);
}

TEST_F(TableTest, OpenReportsMissingAndDeniedFiles) {
  OpenOptions o;
  auto missing = Table::Open(files, "nothere", o);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.status().error_number(), runtime::err::kFileDoesNotExist);
  EXPECT_NE(missing.status().message().find("nothere.DBF"), std::string::npos);
  // Root is not bound by permission bits, so the denied open can be tested for other users alone.
  if (::geteuid() != 0) {
    ASSERT_TRUE(Table::Create(files, "ro", {{"A", 'C', 1, 0}}).ok());
    std::filesystem::permissions(dir / "ro.DBF", std::filesystem::perms::owner_read);
    auto denied = Table::Open(files, "ro", o);
    ASSERT_FALSE(denied.ok());
    EXPECT_EQ(denied.status().error_number(), runtime::err::kPermissionDenied);
    // The file can still be read, so asking for no write access is enough to open it.
    o.read_only = true;
    EXPECT_TRUE(Table::Open(files, "ro", o).ok());
  }
}

TEST_F(TableTest, AnOpenThatWaitingCannotMendIsNotABusyFile) {
  // A directory in the table's place: error 1101 would be waited on and
  // tried again without end.
  std::filesystem::create_directory(dir / "FOLDER.DBF");
  OpenOptions o;
  auto t = Table::Open(files, "folder", o);
  ASSERT_FALSE(t.ok());
  // The entry exists, so it must not be reported as missing either.
  EXPECT_EQ(t.status().error_number(), runtime::err::kReadError);
  EXPECT_NE(t.status().message().find("FOLDER.DBF"), std::string::npos);
}

TEST_F(TableTest, FailuresReachTheErrorHandlerWithTheirNumber) {
  // The open fails while this process holds the table; the handler closes
  // it and retries, and the retry succeeds.
  ASSERT_TRUE(Table::Create(files, "held", {{"A", 'C', 1, 0}}).ok());
  OpenOptions o;
  auto holder = Table::Open(files, "held", o);
  ASSERT_TRUE(holder.ok());
  runtime::Dispatcher dispatcher;
  std::vector<runtime::Error> seen;
  dispatcher.SetHandler([&](const runtime::Error& e) {
    seen.push_back(e);
    (void)(*holder)->Close();
    return runtime::HandlerAnswer::kRetry;
  });
  // Declared outside the step so that the table outlives it; the step may run more than once.
  std::unique_ptr<Table> opened;
  dispatcher.Run([&]() -> Status {
    auto t = Table::Open(files, "held", o);
    if (!t.ok()) return t.status();
    opened = std::move(*t);
    return Status::OK();
  });
  // A second entry would mean that the retry failed as well.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].number, runtime::err::kFileInUse);
  EXPECT_NE(seen[0].message.find("held.DBF"), std::string::npos);
  EXPECT_NE(opened, nullptr);
}

TEST_F(TableTest, FieldLookupByStoredNameInAnyCase) {
  auto t = Table::Create(files, "cli", Sample());
  ASSERT_TRUE(t.ok());
  EXPECT_EQ((*t)->FieldIndex("nombre_lar"), 1);
  EXPECT_EQ((*t)->FieldIndex("Nombre_largo_cliente"), 1);
  EXPECT_EQ((*t)->FieldIndex("NOMBRE_LARGO_OTRO"), 1);  // same first 10
  // The name asked for is cut to ten characters but must then match in full; a mere prefix finds
  // nothing.
  EXPECT_EQ((*t)->FieldIndex("nombre"), -1);
  const Field* f = (*t)->FieldNamed("saldo");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->type, 'N');
  EXPECT_EQ(f->width, 10);
  EXPECT_EQ(f->decimals, 2);
  std::optional<KeyField> k = (*t)->FindField("SALDO");
  ASSERT_TRUE(k.has_value());
  EXPECT_EQ(k->index, 2);
  EXPECT_EQ(k->width, 10);
  EXPECT_FALSE((*t)->FindField("x").has_value());
}

}  // namespace
}  // namespace xbase
