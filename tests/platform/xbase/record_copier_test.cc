// Records copied as stored: the bytes are those that appending the
// source's values writes, the copy follows the area's tag past hidden
// records, and it goes on where it stopped after a failure.
#include "platform/xbase/record_copier.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/file_system.h"
#include "platform/xbase/cdx_index_commands.h"
#include "platform/xbase/environment.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/key_functions.h"
#include "support/fault_file_system.h"
#include "test_dir.h"

namespace xbase {
namespace {

using runtime::Value;

// The length is passed explicitly because date-time fields may hold zero bytes, where a plain C
// string would end. The record starts with its deletion flag, so comparisons cover that byte too.
std::string RecordBytes(const Table& t) {
  return std::string(reinterpret_cast<const char*>(t.record()), t.record_length());
}

class RecordCopierTest : public TestDir {
 protected:
  // A failure is reported with EXPECT and a null pointer, since the ASSERT macros return without a
  // value and do not compile in a function that returns one.
  std::unique_ptr<Table> Make(const std::string& name, const std::vector<FieldSpec>& fields) {
    Result<std::unique_ptr<Table>> t = Table::Create(files, name, fields);
    EXPECT_TRUE(t.ok()) << t.status().message();
    return t.ok() ? std::move(*t) : nullptr;
  }
};

TEST_F(RecordCopierTest, BuildsTheBytesThatAppendingTheValuesWrites) {
  // The last old field has no counterpart in the new table, and the last two new fields have none
  // here. The copy therefore has to drop a column and fill two from constants.
  const std::vector<FieldSpec> old_fields = {{"Tipo", 'C', 4, 0}, {"Nro", 'N', 9, 0},   {"Imp", 'N', 7, 2},
                                             {"Fec", 'D', 8, 0},  {"Ok", 'L', 1, 0},    {"Hora", 'T', 8, 0},
                                             {"Viejo", 'C', 3, 0}};
  const std::vector<FieldSpec> new_fields = {{"Tipo", 'C', 4, 0}, {"Nro", 'N', 9, 0},   {"Imp", 'N', 7, 2},
                                             {"Fec", 'D', 8, 0},  {"Ok", 'L', 1, 0},    {"Hora", 'T', 8, 0},
                                             {"Nuevo", 'N', 2, 0}, {"Refe", 'C', 5, 0}};
  std::unique_ptr<Table> from = Make("OLD", old_fields);
  std::unique_ptr<Table> to = Make("NEW", new_fields);
  std::unique_ptr<Table> by_value = Make("REF", new_fields);
  // There is one entry per target field, in target order: the index of a source field, or -1 with
  // the constant to write.
  const std::vector<RecordCopier::FieldSource> plan = {
      {0, {}}, {1, {}}, {2, {}}, {3, {}}, {4, {}}, {5, {}}, {-1, Value::Num(0)}, {-1, Value::Text(" ")}};
  std::optional<RecordCopier> copier = RecordCopier::Make(*from, *to, plan);
  ASSERT_TRUE(copier.has_value());

  // The explicit length keeps the zero byte inside the literal; without it the string would stop
  // there and the record would come out too short.
  const std::string when("\xd2\x8a\x25\x00\x0b\xc5\xf3\x02", 8);
  const std::string empty_time(8, '\0');
  const std::string odd_time("\0\0\0\0\1\0\0\0", 8);
  // The first row is the model. Each row marked false differs from it in a single field: a leading
  // zero, a missing decimal, 30 February, a blank logical, or a date-time that is neither empty
  // nor regular. A wrong answer thus points at the check for one type.
  const struct {
    std::string flag, tipo, nro, imp, fec, ok, hora;
    bool as_stored;
  } fields[] = {
      {" ", "AB  ", "   123456", "  12.50", "20240229", "T", when, true},
      {"*", "ZZZZ", "       -7", "  -0.50", "        ", "F", empty_time, true},
      {" ", "AB  ", "        0", "   0.00", "        ", "T", when, true},
      {" ", "AB  ", "         ", "   1.00", "        ", "T", when, true},  // a blank number is its zero
      {" ", "AB  ", "  0123456", "  12.50", "20240229", "T", when, false},
      {" ", "AB  ", "   123456", "   12.5", "20240229", "T", when, false},
      {" ", "AB  ", "   123456", "  12.50", "20240230", "T", when, false},
      {" ", "AB  ", "   123456", "  12.50", "20240229", " ", when, false},
      {" ", "AB  ", "   123456", "  12.50", "20240229", "T", odd_time, false},
  };
  struct Case {
    std::string record;
    bool as_stored;
  };
  std::vector<Case> cases;
  for (const auto& f : fields) {
    // The parts must follow the order of old_fields, with the flag first: 1+4+9+7+8+1+8+3 = 41
    // bytes. "xyz" fills Viejo, which the plan does not use, so it would show up if the copier
    // read past the planned fields.
    cases.push_back({f.flag + f.tipo + f.nro + f.imp + f.fec + f.ok + f.hora + "xyz", f.as_stored});
  }
  for (const auto& c : cases) {
    ASSERT_EQ(c.record.size(), from->record_length());
    // Raw bytes are appended because going through values would write the irregular texts in
    // regular form and lose what the rows test.
    ASSERT_TRUE(from->AppendRecord(reinterpret_cast<const uint8_t*>(c.record.data())).ok());
    std::vector<Value> values;
    // These are the values the plan describes: six source fields, then the same two constants.
    // They carry no deletion mark, so the row flagged '*' must still build a record without one.
    for (size_t i = 0; i < 6; ++i) values.push_back(*from->Get(i));
    values.push_back(Value::Num(0));
    values.push_back(Value::Text(" "));
    ASSERT_TRUE(by_value->AppendValues(values).ok());
    // The filler makes a byte that Build leaves unwritten stand out in the comparison. When Build
    // returns false the buffer is not looked at.
    std::string built(to->record_length(), '?');
    const bool as_stored = copier->Build(from->record(), reinterpret_cast<uint8_t*>(built.data()));
    EXPECT_EQ(as_stored, c.as_stored) << c.record;
    if (as_stored) {
      EXPECT_EQ(built, RecordBytes(*by_value)) << c.record;
    }
  }

  // Plans that cannot go over as stored.
  std::unique_ptr<Table> wider = Make("WIDER", {{"Tipo", 'C', 5, 0}});
  // The memo field gets a constant source here, so the plan is complete and the memo type itself
  // is the reason for the refusal.
  std::unique_ptr<Table> memo = Make("MEMO", {{"Tipo", 'C', 4, 0}, {"Notas", 'M', 4, 0}});
  // Both fields are character, but 4 bytes do not fill a field of 5.
  EXPECT_FALSE(RecordCopier::Make(*from, *wider, {{0, {}}}));
  EXPECT_FALSE(RecordCopier::Make(*from, *memo, {{0, {}}, {-1, Value::Text("")}}));
  EXPECT_FALSE(RecordCopier::Make(*from, *to, {{0, {}}}));  // fields left without a source
  // The second entry sends the character field Tipo into the numeric Nro; the rest of the plan is
  // the valid one from above.
  EXPECT_FALSE(RecordCopier::Make(*from, *to, {{0, {}}, {0, {}}, {2, {}}, {3, {}}, {4, {}}, {5, {}},
                                              {-1, Value::Num(0)}, {-1, Value::Text(" ")}}));
  // A constant must match its target's type as well: the text "0" is no source for the numeric
  // Nuevo.
  EXPECT_FALSE(RecordCopier::Make(*from, *to, {{0, {}}, {1, {}}, {2, {}}, {3, {}}, {4, {}}, {5, {}},
                                              {-1, Value::Text("0")}, {-1, Value::Text(" ")}}));
}

// A source of 5,000 records of about 200 bytes in a random order of its
// tag, one in ten deleted and hidden, and a few whose number has a leading
// zero (to copy by value); the copy goes into TGT, as the conversion does.
class CopyRecordsTest : public TestDir {
 protected:
  void SetUp() override {
    TestDir::SetUp();
    env = Environment::Main(files);
    env->set_index_opener(CdxIndexOpener(functions));
    // This must be on before the expected records are gathered, since both that loop and the copy
    // rely on the area skipping deleted records.
    env->settings().deleted_hidden = true;
    ASSERT_TRUE(env->Create("SRC", {{"Codigo", 'N', 6, 0}, {"Texto", 'C', 200, 0}}).ok());
    // The fixed seed gives the same numbers, and so the same deletions, on each run.
    std::mt19937 rng(5);
    for (int i = 0; i < kRecords; ++i) {
      Table& t = *env->current().table();
      // This holds for i = 7, 1007, 2007, 3007 and 4007, five records in all. For i = 7 the number
      // is stored as "  0107", a form that cannot be copied as it is.
      if (i % 1000 == 7) {
        std::string raw = " " + std::string("  0") + std::to_string(100 + i % 900) + "cero";
        raw.resize(t.record_length(), ' ');
        ASSERT_TRUE(t.AppendRecord(reinterpret_cast<const uint8_t*>(raw.data())).ok());
        // Leaving the loop body here skips the random deletion, so all five stay visible and the
        // count of by-value copies is exact.
        continue;
      }
      ASSERT_TRUE(env->current().Insert({Value::Num(rng() % 100000), Value::Text("r" + std::to_string(i))}).ok());
      if (rng() % 10 == 0) {
        ASSERT_TRUE(env->current().Delete().ok());
      }
    }
    ASSERT_TRUE(IndexOn(*env->current().table(), functions, "STR(codigo,6)", "cod").ok());
    ASSERT_TRUE(env->CloseAll().ok());
    for (const char* name : {"TGT", "REF"}) {
      // Selecting 0 picks a free work area, so each table opened next gets its own and does not
      // replace the one before.
      ASSERT_TRUE(env->Select(0).ok());
      ASSERT_TRUE(env->Create(name, {{"Codigo", 'N', 6, 0}, {"Texto", 'C', 200, 0}, {"Marca", 'N', 1, 0}}).ok());
    }
    target = env->Find("TGT");
    ASSERT_TRUE(env->Select(0).ok());
    UseOptions use;
    use.order = "cod";
    ASSERT_TRUE(env->Use("SRC", use).ok());
    source = &env->current();
    // What the copy should give: every visible record in tag order, by value.
    WorkArea& ref = *env->Find("REF");
    // The expectation is built by the slow route, value by value, and kept as raw bytes. Any
    // difference in padding or number format between the two routes then makes a test fail.
    for (Status s = source->GoTop(); s.ok() && !source->eof(); s = source->Skip(1)) {
      ASSERT_TRUE(ref.Insert({*source->Get(0), *source->Get(1), Value::Num(0)}).ok());
      expected.push_back(RecordBytes(*ref.table()));
    }
    // The loop above ended at eof; the copy starts from the current record, so the source has to
    // go back to the top.
    ASSERT_TRUE(source->GoTop().ok());
    copier = RecordCopier::Make(*source->table(), *target->table(), {{0, {}}, {1, {}}, {-1, Value::Num(0)}});
    ASSERT_TRUE(copier.has_value());
  }
  void TearDown() override {
    // TearDown also runs after a failed ASSERT has left a test early. The fault file system, a
    // local of that test, is destroyed by then and must not stay installed.
    runtime::SetFileSystem(nullptr);
    TestDir::TearDown();
  }
  // Copies as the conversion does: as stored, and the records that need it
  // by value, one at a time. Returns how the last call stopped.
  Result<CopyStop> CopyAll(CopyProgress* progress, const std::function<bool()>& go_on = nullptr) {
    for (;;) {
      Result<CopyStop> r = source->CopyRecords(*target, *copier, go_on, progress);
      // On kByValue the source stands on the record that could not go over as stored. It is
      // inserted from its values and skipped here, and the next CopyRecords call continues behind
      // it.
      if (!r.ok() || *r != CopyStop::kByValue) return r;
      ++by_value;
      Status s = target->Insert({*source->Get(0), *source->Get(1), Value::Num(0)});
      if (s.ok()) s = source->Skip(1);
      if (!s.ok()) return s;
      // The callback is asked after a by-value record too, which keeps it at one question per
      // record copied, whichever way the record went.
      if (go_on && !go_on()) return CopyStop::kStopped;
    }
  }
  // Records are read in physical order, which is the order they were appended in, so the result
  // can be compared with the tag order of the source. This moves the target's record pointer.
  std::vector<std::string> Copied() {
    std::vector<std::string> out;
    Table& t = *target->table();
    for (uint32_t r = 1; r <= t.record_count(); ++r) {
      EXPECT_TRUE(t.Go(r).ok());
      out.push_back(RecordBytes(t));
    }
    return out;
  }

  static constexpr int kRecords = 5000;
  KeyFunctions functions;
  std::unique_ptr<Environment> env;
  WorkArea* source = nullptr;
  WorkArea* target = nullptr;
  std::optional<RecordCopier> copier;
  std::vector<std::string> expected;
  int by_value = 0;
};

TEST_F(CopyRecordsTest, FollowsTheTagPastHiddenRecordsToTheEnd) {
  CopyProgress progress;
  Result<CopyStop> r = CopyAll(&progress);
  ASSERT_TRUE(r.ok()) << r.status().message();
  EXPECT_EQ(*r, CopyStop::kEnd);
  EXPECT_TRUE(source->eof());
  EXPECT_EQ(by_value, 5);
  // progress.copied counts just the records that went over as stored; the by-value ones are
  // counted by the fixture.
  EXPECT_EQ(progress.copied + by_value, expected.size());
  // About a tenth of 5,000 are hidden, so some 4,500 should remain. The bound keeps the comparison
  // below from passing on a nearly empty set.
  EXPECT_GT(expected.size(), 4000u);
  EXPECT_EQ(Copied(), expected);
}

TEST_F(CopyRecordsTest, AFailedWriteLeavesWhatWasCopiedAndTheNextCallGoesOn) {
  testing_support::FaultFileSystem full(*testing_support::ParseFaultPlan("write@TGT.DBF 2 ENOSPC"));
  runtime::SetFileSystem(&full);
  CopyProgress progress;
  Result<CopyStop> r = CopyAll(&progress);
  ASSERT_FALSE(r.ok());
  // The failure has to fall in the middle of the copy; otherwise the second call would have
  // nothing to resume from or nothing left to do.
  EXPECT_GT(progress.copied, 0u);
  EXPECT_LT(progress.copied, expected.size());
  runtime::SetFileSystem(nullptr);
  // The source is not repositioned and progress is not reset: where to continue follows from the
  // state the failed call left behind.
  r = CopyAll(&progress);
  ASSERT_TRUE(r.ok()) << r.status().message();
  EXPECT_EQ(*r, CopyStop::kEnd);
  EXPECT_EQ(Copied(), expected);  // none lost, none twice
  // Closing and opening again checks the record count as stored in the file, not just the one held
  // in memory.
  ASSERT_TRUE(env->CloseAll().ok());
  ASSERT_TRUE(env->Use("TGT").ok());
  EXPECT_EQ(env->current().record_count(), expected.size());
}

TEST_F(CopyRecordsTest, StopsWhenAskedAfterTheRecordItWasAskedAfter) {
  int asked = 0;
  CopyProgress progress;
  // The callback says no on its 1500th call, after record 1500 has been copied, so exactly 1500
  // records are expected and not 1499.
  Result<CopyStop> r = CopyAll(&progress, [&] { return ++asked < 1500; });
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, CopyStop::kStopped);
  EXPECT_EQ(asked, 1500);
  const std::vector<std::string> copied = Copied();
  ASSERT_EQ(copied.size(), 1500u);
  EXPECT_TRUE(std::equal(copied.begin(), copied.end(), expected.begin()));
}

}  // namespace
}  // namespace xbase
