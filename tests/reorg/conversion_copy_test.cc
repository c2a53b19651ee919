// The conversion programs on the real engine write the same temporary
// tables whether the records go over as stored or value by value: old
// tables with deleted records, numbers in forms other than the plain one
// and blank numbers, converted twice, once with the copy as stored turned
// off, and compared byte for byte.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "platform/xbase/cdx_index_commands.h"
#include "platform/xbase/environment.h"
#include "reorg_fixture.h"
#include "support/previous_tables.h"

namespace reorg {
namespace {

using runtime::Value;

// One working directory with the old CONTRAT and DBBANC, and a run over it.
class Side : public RunFixture {
 public:
  explicit Side(bool by_value) : env(&RunFixture::env()), functions(RunFixture::functions()) {
    ctx().copy_as_stored = !by_value;
    rt().values().Set("tzreadevents", Value::Logical(false));
    catalog::TableDefinition contrat = testsupport::PreviousContrat();
    contrat.fields.push_back({"CarpVieja", 'C', 6, 0});
    MakeOld(contrat, testsupport::PreviousContratIndex());
    MakeOld(testsupport::PreviousDbbanc(), testsupport::PreviousDbbancIndex());
  }

  // Random records as stored; one in twenty deleted, one in fifteen with a
  // number in another form (leading zeros, blanks, a plus sign).
  void MakeOld(const catalog::TableDefinition& layout, const catalog::IndexDefinition& index) {
    std::mt19937 rng(static_cast<unsigned>(layout.table.size()));
    const char* odd[] = {"0", " ", "+"};
    ASSERT_TRUE(testsupport::WriteTable(*env, functions, layout, &index, [&](xbase::WorkArea& a) {
      xbase::Table& t = *a.table();
      for (int i = 0; i < 3000; ++i) {
        std::string rec = rng() % 20 == 0 ? "*" : " ";
        for (const xbase::Field& f : t.fields()) {
          std::string v;
          if (f.type == 'C') {
            v = "T" + std::to_string(rng() % 7);
          } else {
            const int whole = f.width - (f.decimals ? f.decimals + 1 : 0);
            const long limit = whole >= 9 ? 999999999L : static_cast<long>(std::pow(10, whole - 1));
            v = std::to_string(static_cast<long>(rng() % limit));
            if (f.decimals) v += "." + std::string(static_cast<size_t>(f.decimals), static_cast<char>('0' + rng() % 10));
            if (rng() % 15 == 0) v = rng() % 4 == 0 ? "" : odd[rng() % 3] + v;
          }
          v.resize(std::min<size_t>(v.size(), f.width));
          rec += f.type == 'C' ? v + std::string(f.width - v.size(), ' ') : std::string(f.width - v.size(), ' ') + v;
        }
        if (xbase::Status s = t.AppendRecord(reinterpret_cast<const uint8_t*>(rec.data())); !s.ok()) return s;
      }
      return xbase::Status::OK();
    }).ok());
  }

  void Convert(const std::string& program, const std::string& temporary) {
    ASSERT_TRUE(rt().registry().Run(temporary).ok());
    ASSERT_FALSE(rt().registry().LoadOnly(program));
    const runtime::CallResult r = rt().registry().Run(program);
    rt().registry().DropAll();
    ASSERT_TRUE(r.ok()) << r.error.message;
    finished = r.value.IsTrue();
  }

  // The table file with its date (header bytes 1-3) left out.
  std::string Undated(const std::string& table) {
    std::string bytes = ReadBytes(dir() / (table + ".DBF"));
    if (bytes.size() > 4) bytes.replace(1, 3, "...");
    return bytes;
  }

  xbase::Environment* env;
  const xbase::KeyFunctions& functions;
  bool finished = false;
};

TEST(ConversionCopyTest, AsStoredAndByValueWriteTheSameTables) {
  Side fast(false), slow(true);
  for (Side* side : {&fast, &slow}) {
    side->Convert("c474", "tza0474");
    side->Convert("c165", "tza0165");
  }
  EXPECT_TRUE(fast.finished);
  const std::string converted = fast.Undated("TZA0474");
  EXPECT_GT(converted.size(), 2500u * 21);
  EXPECT_EQ(converted, slow.Undated("TZA0474"));
  EXPECT_EQ(fast.Undated("TZA0165"), slow.Undated("TZA0165"));
  EXPECT_TRUE(fast.reporter.errors.empty());
}

TEST(ConversionCopyTest, ACancelAfterARecordStopsBothCopiesThere) {
  Side fast(false), slow(true);
  for (Side* side : {&fast, &slow}) {
    int asked = 0;
    side->ctx().user_cancel = [&asked] { return ++asked == 1234; };
    side->Convert("c474", "tza0474");
    EXPECT_FALSE(side->finished);
  }
  const std::string converted = fast.Undated("TZA0474");
  EXPECT_EQ(converted.size(), 456 + 1234u * 21 + 1);  // header, records, end byte
  EXPECT_EQ(converted, slow.Undated("TZA0474"));
}

}  // namespace
}  // namespace reorg
