// Compound indexes open with their tables: orders, seeks, the missing
// structural index, upkeep on every change, named files and damage.
#include "platform/xbase/cdx_index_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>

#include "fixture_table.h"
#include "platform/runtime/calendar.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text.h"
#include "platform/xbase/cdx_format.h"
#include "platform/xbase/cdx_index_commands.h"
#include "platform/xbase/coding.h"
#include "platform/xbase/environment.h"
#include "test_dir.h"

namespace xbase {
namespace {

using runtime::Value;
using Entries = std::vector<std::pair<std::string, uint32_t>>;

class CdxIndexSetTest : public TestDir {
 protected:
  void SetUp() override {
    TestDir::SetUp();
    testing::RegisterDescendingHelpers(&fns);
    env = Environment::Main(files);
    env->set_index_opener(CdxIndexOpener(fns));
  }
  void TearDown() override {
    EXPECT_TRUE(env->CloseAll().ok());
    TestDir::TearDown();
  }
  void CopyFixture(const std::string& table) {
    for (const char* ext : {".dbf", ".cdx", ".fpt"}) {
      auto from = testing::FixtureDir() / (table + ext);
      if (!std::filesystem::exists(from)) continue;
      std::filesystem::copy_file(from, dir / (table + ext));
      std::filesystem::permissions(dir / (table + ext), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add);
    }
  }
  WorkArea& area() { return env->current(); }
  // Record numbers in the current order, from the top.
  std::vector<uint32_t> Walk() {
    std::vector<uint32_t> out;
    for (Status s = area().GoTop(); s.ok() && !area().eof(); s = area().Skip(1)) out.push_back(area().recno());
    return out;
  }
  std::vector<uint32_t> WalkBack() {
    std::vector<uint32_t> out;
    for (Status s = area().GoBottom(); s.ok() && !area().bof() && !area().eof(); s = area().Skip(-1)) {
      out.push_back(area().recno());
    }
    return out;
  }
  static std::vector<uint32_t> Recnos(const Entries& e) {
    std::vector<uint32_t> out;
    for (const auto& [k, r] : e) out.push_back(r);
    return out;
  }
  // Every tag's (key, recno) pairs as stored in `cdx`.
  std::map<std::string, Entries> Stored(const std::string& cdx) {
    std::map<std::string, Entries> out;
    auto f = CdxFile::Open(dir / cdx);
    EXPECT_TRUE(f.ok()) << f.status().message();
    if (!f.ok()) return out;
    for (size_t i = 0; i < (*f)->tag_count(); ++i) {
      TagKeys* k = *(*f)->Keys(i);
      Entries& e = out[(*f)->tag(i).name];
      for (auto p = k->Begin(); !k->AtEnd(p); k->Next(&p)) e.emplace_back(std::string(k->key(p)), k->recno(p));
    }
    return out;
  }

  // Every tag's (key, recno) pairs as its expression gives them over each
  // record as stored, sorted.
  std::map<std::string, Entries> Evaluated(Table& t, const std::vector<TagSpec>& tags) {
    std::map<std::string, Entries> out;
    for (const TagSpec& spec : tags) {
      Result<KeyExpression> key = KeyExpression::Compile(spec.key_expr, t, fns);
      EXPECT_TRUE(key.ok()) << spec.key_expr;
      if (!key.ok()) continue;
      Entries& e = out[runtime::ToUpperAscii(spec.name)];
      std::string k;
      for (uint32_t r = 1; r <= t.record_count(); ++r) {
        EXPECT_TRUE(t.Go(r).ok());
        key->EvaluateKey(t, &k);
        e.emplace_back(k, r);
      }
      std::sort(e.begin(), e.end());
    }
    return out;
  }

  KeyFunctions fns;
  std::unique_ptr<Environment> env;
};

TEST_F(CdxIndexSetTest, StructuralIndexOpensWithTheTableAndWalksEveryTagInOrder) {
  CopyFixture("FXCLI");
  ASSERT_TRUE(env->Use("fxcli").ok());
  auto dump = testing::ReadReferenceDump();
  for (const testing::DumpTag& t : dump["FXCLI"]) {
    SCOPED_TRACE(t.name);
    ASSERT_TRUE(area().SetOrder(t.name).ok());
    EXPECT_EQ(area().order(), t.name);
    std::vector<uint32_t> order = Recnos(t.keys);
    EXPECT_EQ(Walk(), order);
    // The records that follow, taken a few at a time, are the walk's too.
    ASSERT_TRUE(area().GoTop().ok());
    std::vector<uint32_t> batched = {area().recno()};
    for (;;) {
      uint32_t next[5];
      Result<size_t> n = area().table()->index_set()->NextRecords(batched.back(), next);
      ASSERT_TRUE(n.ok());
      if (*n == 0) break;
      batched.insert(batched.end(), next, next + *n);
      ASSERT_TRUE(area().Go(batched.back()).ok());
    }
    EXPECT_EQ(batched, order);
    std::reverse(order.begin(), order.end());
    EXPECT_EQ(WalkBack(), order);
  }
  // Going to a record and skipping follows the tag from there.
  ASSERT_TRUE(area().SetOrder("nomfec").ok());
  ASSERT_TRUE(area().Go(9).ok());  // CERO
  ASSERT_TRUE(area().Skip(1).ok());
  EXPECT_EQ(area().recno(), 11u);  // MAXIMO
  ASSERT_TRUE(area().Skip(-2).ok());
  EXPECT_EQ(area().recno(), 7u);  // BORRADO
  EXPECT_EQ(area().SetOrder("nosuch").error_number(), runtime::err::kTagNotFound);
}

// A working folder named relative to the current directory: the memo and
// index files stay beside the table, not in a folder named twice.
TEST_F(CdxIndexSetTest, TablesInARelativeFolderKeepTheirFilesBesideThem) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::current_path(dir);
  {
    runtime::FileResolver relative(std::filesystem::path("sub"));
    auto e = Environment::Main(relative);
    e->set_index_opener(CdxIndexOpener(fns));
    Status s = e->Create("T", {{"Codigo", 'N', 4, 0}, {"Notas", 'M', 10, 0}});
    EXPECT_TRUE(s.ok()) << s.message();
    if (s.ok()) {
      EXPECT_TRUE(e->current().Insert({Value::Num(7), Value::Text("siete")}).ok());
      s = IndexOn(*e->current().table(), fns, "STR(codigo,4)", "codigo");
      EXPECT_TRUE(s.ok()) << s.message();
      EXPECT_TRUE(e->CloseAll().ok());
      s = e->Use("t");
      EXPECT_TRUE(s.ok()) << s.message();
      EXPECT_TRUE(e->current().SetOrder("codigo").ok());
      EXPECT_TRUE(e->CloseAll().ok());
    }
  }
  std::filesystem::current_path(before);
  for (const char* f : {"T.DBF", "T.FPT", "T.CDX"}) EXPECT_TRUE(std::filesystem::exists(dir / "sub" / f)) << f;
  EXPECT_FALSE(std::filesystem::exists(dir / "sub" / "sub"));
}

TEST_F(CdxIndexSetTest, SeekExactNearestAndPrefix) {
  CopyFixture("FXCLI");
  ASSERT_TRUE(env->Use("fxcli").ok());
  ASSERT_TRUE(area().SetOrder("nomfec").ok());
  struct Case {
    std::string key;
    bool found;
    uint32_t recno;  // found record, else the next higher key's (0: none)
  } cases[] = {
      {"ALVAREZ             20240315", true, 1},
      {"ALVAREZ G", true, 2},
      {"B", true, 3},
      {"BZ", false, 9},  // nearest: CERO
      {"ZZ", false, 6},  // "alvarez" sorts after capitals
      {"\xFF", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto* set = area().table()->index_set();
    Result<IndexSet::SeekResult> r = set->Seek(Value::Text(c.key));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->found, c.found);
    EXPECT_EQ(r->recno, c.recno);
  }
  ASSERT_TRUE(area().Seek(Value::Text("MU")).ok());
  EXPECT_TRUE(area().found());
  EXPECT_EQ(area().recno(), 4u);
  ASSERT_TRUE(area().Skip(1).ok());
  EXPECT_EQ(area().recno(), 10u);  // NEGATIVO follows in tag order
  // Descending tag: the first match in its own order.
  ASSERT_TRUE(area().SetOrder("nomdesc").ok());
  ASSERT_TRUE(area().Seek(Value::Text("ALVAREZ")).ok());
  EXPECT_EQ(area().recno(), 2u);  // ALVAREZ GOMEZ comes first going down
  EXPECT_EQ(area().Seek(Value::Num(1)).error_number(), runtime::err::kDataTypeMismatch);
}

// With deleted records hidden, a seek passes over them in tag order: it
// lands on the first visible record that matches (or, nearest, on the first
// visible one after the key) and fails when the only matches are deleted.
TEST_F(CdxIndexSetTest, SeekPassesOverHiddenDeletedRecords) {
  ASSERT_TRUE(env->Create("S", {{"Nombre", 'C', 4, 0}}).ok());
  const struct {
    const char* key;
    bool deleted;
  } rows[] = {{"A", false}, {"B", true}, {"B", true},  {"B", false}, {"BB", false},
              {"C", true},  {"D", false}, {"E", true}, {"E", true}};
  for (const auto& row : rows) {
    ASSERT_TRUE(area().Insert({Value::Text(row.key)}).ok());
    if (row.deleted) {
      ASSERT_TRUE(area().Delete().ok());
    }
  }
  ASSERT_TRUE(IndexOn(*area().table(), fns, "nombre", "nombre").ok());
  struct Case {
    const char* key;
    bool near;
    bool hidden;
    bool found;
    uint32_t recno;  // 0: at the end
  } cases[] = {
      {"A", false, true, true, 1},
      {"B", false, true, true, 4},     // 2 and 3 are deleted
      {"B   ", false, true, true, 4},  // the whole key
      {"BB", false, true, true, 5},
      {"C", false, true, false, 0},    // its only record is deleted
      {"C", true, true, false, 7},     // nearest: D, the next visible
      {"CZ", true, true, false, 7},
      {"E", false, true, false, 0},
      {"E", true, true, false, 0},     // nothing visible after it
      {"DZ", true, true, false, 0},
      {"B", false, false, true, 2},    // deleted records shown
      {"C", false, false, true, 6},
      {"E", true, false, true, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.near ? " near" : "") + (c.hidden ? " hidden" : " shown"));
    env->settings().deleted_hidden = c.hidden;
    ASSERT_TRUE(area().GoTop().ok());  // the seek does not depend on where it starts
    ASSERT_TRUE(area().Seek(Value::Text(c.key), c.near).ok());
    EXPECT_EQ(area().found(), c.found);
    EXPECT_EQ(area().eof(), c.recno == 0);
    EXPECT_EQ(area().recno(), c.recno == 0 ? area().record_count() + 1 : c.recno);
  }
  // Skipping goes on from the record found.
  env->settings().deleted_hidden = true;
  ASSERT_TRUE(area().Seek(Value::Text("B")).ok());
  ASSERT_TRUE(area().Skip(1).ok());
  EXPECT_EQ(area().recno(), 5u);
}

// Flushing the table writes the index changes too, with the table open.
TEST_F(CdxIndexSetTest, FlushWritesTheIndexFiles) {
  ASSERT_TRUE(env->Create("F", {{"Nombre", 'C', 6, 0}}).ok());
  for (const char* n : {"PEREZ", "GOMEZ"}) ASSERT_TRUE(area().Insert({Value::Text(n)}).ok());
  ASSERT_TRUE(IndexOn(*area().table(), fns, "nombre", "nombre").ok());
  ASSERT_TRUE(area().Insert({Value::Text("ABAD")}).ok());
  ASSERT_TRUE(area().Go(1).ok());
  ASSERT_TRUE(area().Replace("nombre", Value::Text("ZAPATA")).ok());
  EXPECT_EQ(Stored("F.CDX")["NOMBRE"], (Entries{{"GOMEZ ", 2}, {"PEREZ ", 1}}));
  ASSERT_TRUE(area().Flush().ok());
  const Entries now{{"ABAD  ", 3}, {"GOMEZ ", 2}, {"ZAPATA", 1}};
  EXPECT_EQ(Stored("F.CDX")["NOMBRE"], now);
  // The set stays open and in use.
  ASSERT_TRUE(area().Seek(Value::Text("GO")).ok());
  EXPECT_EQ(area().recno(), 2u);
  ASSERT_TRUE(env->CloseAll().ok());
  EXPECT_EQ(Stored("F.CDX")["NOMBRE"], now);
}

TEST_F(CdxIndexSetTest, MissingStructuralIndexIs1707ThenOpensWithoutIt) {
  CopyFixture("FXCLI");
  std::filesystem::remove(dir / "FXCLI.cdx");
  Status s = env->Use("fxcli");
  EXPECT_TRUE(s.IsIndexMissing());
  EXPECT_EQ(s.error_number(), runtime::err::kStructuralIndexMissing);
  UseOptions without;
  without.ignore_missing_index = true;
  ASSERT_TRUE(env->Use("fxcli", without).ok());
  EXPECT_EQ(area().table()->index_set(), nullptr);
  // The first tag creates the file again and keeps the header flag.
  ASSERT_TRUE(IndexOn(*area().table(), fns, "STR(codigo,6)", "codigo").ok());
  EXPECT_EQ(area().order(), "CODIGO");
  ASSERT_TRUE(env->CloseAll().ok());
  ASSERT_TRUE(env->Use("fxcli").ok());
  ASSERT_TRUE(area().SetOrder("codigo").ok());
  auto dump = testing::ReadReferenceDump();
  ASSERT_FALSE(dump["FXCLI"].empty());
  EXPECT_EQ(Walk(), Recnos(dump["FXCLI"][0].keys));
}

TEST_F(CdxIndexSetTest, FirstTagCreatesTheFileAndSetsTheHeaderFlag) {
  ASSERT_TRUE(env->Create("T", {{"Nombre", 'C', 6, 0}, {"Num", 'N', 4, 0}}).ok());
  for (int i : {5, 3, 9}) ASSERT_TRUE(area().Insert({Value::Text("N" + std::to_string(i)), Value::Num(i)}).ok());
  EXPECT_FALSE(area().table()->has_structural_index_flag());
  ASSERT_TRUE(IndexOn(*area().table(), fns, "STR(num,4)", "num").ok());
  EXPECT_TRUE(area().table()->has_structural_index_flag());
  EXPECT_TRUE(files.Exists("T.CDX"));
  // Later tags are added to the same file.
  ASSERT_TRUE(IndexOn(*area().table(), fns, "nombre", "nombre").ok());
  ASSERT_TRUE(IndexOn(*area().table(), fns, "STR(9999-num,5)", "numdes").ok());
  ASSERT_TRUE(env->CloseAll().ok());
  EXPECT_EQ(static_cast<uint8_t>(Read(files.Find("T.DBF")->filename().string())[28]) & 0x01, 0x01);
  auto stored = Stored("T.CDX");
  EXPECT_EQ(stored["NUM"], (Entries{{"   3", 2}, {"   5", 1}, {"   9", 3}}));
  EXPECT_EQ(stored["NOMBRE"], (Entries{{"N3    ", 2}, {"N5    ", 1}, {"N9    ", 3}}));
  EXPECT_EQ(stored["NUMDES"], (Entries{{" 9990", 3}, {" 9994", 1}, {" 9996", 2}}));
}

// Several tags from one pass hold what building them one by one gives:
// with few records on the calling thread, with many side by side on
// threads; pending changes to records count.
TEST_F(CdxIndexSetTest, SeveralTagsFromOnePassMatchTagsBuiltOneByOne) {
  const std::vector<TagSpec> tags = {{"t1", "STR(a,3)+b+STR(n,10)"},
                                     {"t2", "DTOS(fecha)+STR(n,10)"},
                                     {"t3", "STR(999-a,4)+tzddesc(fecha)"},
                                     {"t4", "b"}};
  for (uint32_t records : {300u, 60'000u}) {
    SCOPED_TRACE(records);
    const std::string one = "ONE" + std::to_string(records), each = "EACH" + std::to_string(records);
    std::mt19937 rng(records);
    for (const std::string& name : {one, each}) {
      rng.seed(records);
      ASSERT_TRUE(env->Select(0).ok());
      ASSERT_TRUE(env->Create(name, {{"a", 'N', 3, 0}, {"b", 'C', 5, 0}, {"fecha", 'D', 8, 0}, {"n", 'N', 10, 0}}).ok());
      for (uint32_t i = 1; i <= records; ++i) {
        ASSERT_TRUE(area().Insert({Value::Num(static_cast<double>(rng() % 50) - 10),
                                   Value::Text(std::string(1 + rng() % 5, static_cast<char>('A' + rng() % 3))),
                                   Value::OfDate({rng() % 7 == 0 ? 0 : 2460000 + static_cast<int32_t>(rng() % 400)}),
                                   Value::Num(static_cast<double>(i))}).ok());
        if (i % 17 == 0) {
          ASSERT_TRUE(area().Delete().ok());
        }
      }
      // Changed in memory, not yet written.
      ASSERT_TRUE(area().Go(2).ok());
      ASSERT_TRUE(area().Replace("b", Value::Text("ZZZZZ")).ok());
    }
    ASSERT_TRUE(env->Select(std::string_view(each)).ok());
    for (const TagSpec& t : tags) ASSERT_TRUE(IndexOn(*area().table(), fns, t.key_expr, t.name).ok());
    ASSERT_TRUE(env->Select(std::string_view(one)).ok());
    size_t built = 0;
    ASSERT_TRUE(IndexOnEach(*area().table(), fns, tags, &built).ok());
    EXPECT_EQ(built, tags.size());
    EXPECT_EQ(area().order(), "T4");
    EXPECT_TRUE(area().table()->has_structural_index_flag());
    ASSERT_TRUE(env->CloseAll().ok());
    auto from_one = Stored(one + ".CDX");
    ASSERT_EQ(from_one.size(), tags.size());
    EXPECT_EQ(from_one, Stored(each + ".CDX"));
    EXPECT_EQ(from_one["T4"].front(), (std::pair<std::string, uint32_t>{"A    ", from_one["T4"].front().second}));
    EXPECT_EQ(from_one["T4"].back().first, "ZZZZZ");
  }
}

// Keys made of stored bytes are taken from them, on several threads for a
// large table; a record whose number is stored in another form than the
// plain one gets the key its expression gives, like every key that is not
// made of stored bytes.
TEST_F(CdxIndexSetTest, KeysFromStoredBytesAreTheKeysTheExpressionGives) {
  ASSERT_TRUE(env->Create("K", {{"tipo", 'C', 4, 0}, {"nro", 'N', 6, 0}, {"imp", 'N', 7, 2}, {"fec", 'D', 8, 0}}).ok());
  Table& t = *area().table();
  std::mt19937 rng(9);
  const char* odd_nro[] = {"  0123", "      ", "   +12", "    -0", "1234  ", "  12.5"};
  const char* odd_imp[] = {"  12.5 ", "   -.50", "0012.50", "       "};
  const char* odd_fec[] = {"2024 1 1", "        ", "00000000", "20241399"};
  const uint32_t records = 250'000;
  for (uint32_t i = 0; i < records; ++i) {
    char rec[64];
    std::snprintf(rec, sizeof rec, "%c%-4s%6u%7.2f%04u%02u%02u", i % 31 == 0 ? '*' : ' ', i % 3 ? "AB" : "ZZZZ",
                  static_cast<unsigned>(rng() % 999999), (static_cast<int>(rng() % 200000) - 100000) / 100.0,
                  1900 + static_cast<unsigned>(rng() % 200), 1 + static_cast<unsigned>(rng() % 12),
                  1 + static_cast<unsigned>(rng() % 28));
    std::string r(rec, t.record_length());
    if (rng() % 20 == 0) r.replace(5, 6, odd_nro[rng() % 6]);
    if (rng() % 20 == 0) r.replace(11, 7, odd_imp[rng() % 4]);
    if (rng() % 20 == 0) r.replace(18, 8, odd_fec[rng() % 4]);
    ASSERT_TRUE(t.AppendRecord(reinterpret_cast<const uint8_t*>(r.data())).ok());
  }
  const std::vector<TagSpec> tags = {{"stored", "tipo+STR(nro,6)+STR(imp,7,2)+DTOS(fec)"},
                                     {"numero", "STR(nro,6)"},
                                     {"ancho", "STR(nro,9)+tipo"},
                                     {"mayus", "UPPER(tipo)+DTOS(fec)"}};
  // What each key must be: the expression over each record as stored.
  const std::map<std::string, Entries> want = Evaluated(t, tags);
  size_t built = 0;
  ASSERT_TRUE(IndexOnEach(t, fns, tags, &built).ok());
  EXPECT_EQ(built, tags.size());
  ASSERT_TRUE(env->CloseAll().ok());
  EXPECT_EQ(Stored("K.CDX"), want);
}

// Another writer's date field narrower than eight bytes: DTOS of it is its
// bytes padded with blanks, as the expression gives, not the bytes after it.
TEST_F(CdxIndexSetTest, DtosOfANarrowDateFieldIsItsBytesPadded) {
  ASSERT_TRUE(env->Create("W", {{"fec", 'C', 6, 0}, {"x", 'C', 2, 0}}).ok());
  const uint32_t records = 30'000;  // several threads
  for (uint32_t i = 0; i < records; ++i) {
    char rec[16];
    std::snprintf(rec, sizeof rec, " %06uZZ", static_cast<unsigned>((i * 7919) % 1'000'000));
    ASSERT_TRUE(area().table()->AppendRecord(reinterpret_cast<const uint8_t*>(rec)).ok());
  }
  ASSERT_TRUE(env->CloseAll().ok());
  std::string dbf = Read("W.DBF");
  dbf[32 + 11] = 'D';  // the first field's type
  Write("W.DBF", dbf);
  ASSERT_TRUE(env->Use("w").ok());
  Table& t = *area().table();
  const std::vector<TagSpec> tags = {{"fecha", "DTOS(fec)"}, {"ambos", "DTOS(fec)+x"}};
  const std::map<std::string, Entries> want = Evaluated(t, tags);
  ASSERT_EQ(want.at("FECHA").front(), (std::pair<std::string, uint32_t>{"000000  ", 1}));
  size_t built = 0;
  ASSERT_TRUE(IndexOnEach(t, fns, tags, &built).ok());
  ASSERT_TRUE(env->CloseAll().ok());
  EXPECT_EQ(Stored("W.CDX"), want);
}

// The tags before the first that cannot be built are built; none after it.
TEST_F(CdxIndexSetTest, SeveralTagsStopAtTheFirstThatCannotBeBuilt) {
  ASSERT_TRUE(env->Create("T", {{"Nombre", 'C', 6, 0}, {"Num", 'N', 4, 0}}).ok());
  for (int i : {5, 3, 9}) ASSERT_TRUE(area().Insert({Value::Text("N" + std::to_string(i)), Value::Num(i)}).ok());
  const std::vector<TagSpec> tags = {
      {"num", "STR(num,4)"}, {"nombre", "nombre"}, {"falta", "STR(nosuch,3)"}, {"despues", "nombre"}};
  size_t built = 9;
  Status s = IndexOnEach(*area().table(), fns, tags, &built);
  EXPECT_EQ(s.error_number(), runtime::err::kVariableNotFound);
  EXPECT_EQ(built, 2u);
  EXPECT_EQ(area().order(), "NOMBRE");
  ASSERT_TRUE(env->CloseAll().ok());
  auto stored = Stored("T.CDX");
  EXPECT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored["NUM"], (Entries{{"   3", 2}, {"   5", 1}, {"   9", 3}}));
  // A first tag that cannot be built: no index file, no header flag.
  ASSERT_TRUE(env->Create("U", {{"Nombre", 'C', 6, 0}}).ok());
  s = IndexOnEach(*area().table(), fns, std::vector<TagSpec>{{"toolongname", "nombre"}}, &built);
  EXPECT_EQ(s.error_number(), runtime::err::kInvalidArgument);
  EXPECT_EQ(built, 0u);
  EXPECT_FALSE(area().table()->has_structural_index_flag());
  // The same for one tag.
  EXPECT_EQ(IndexOn(*area().table(), fns, "STR(nosuch,3)", "falta").error_number(),
            runtime::err::kVariableNotFound);
  ASSERT_TRUE(env->CloseAll().ok());
  EXPECT_FALSE(files.Exists("U.CDX"));
}

// Three tags like the catalogue's; random edits; the upkept tags must hold
// exactly what a fresh build gives.
TEST_F(CdxIndexSetTest, IncrementalChangesMatchAFreshBuild) {
  ASSERT_TRUE(env->Create("MOV", {{"a", 'N', 3, 0}, {"b", 'C', 5, 0}, {"fecha", 'D', 8, 0}, {"n", 'N', 10, 0}}).ok());
  const char* keys[][2] = {{"STR(a,3)+b+STR(n,10)", "t1"},
                           {"DTOS(fecha)+STR(n,10)", "t2"},
                           {"STR(999-a,4)+tzddesc(fecha)+STR(n,10)", "t3"}};
  std::mt19937 rng(11);
  auto random_values = [&](int n) {
    return std::vector<Value>{Value::Num(static_cast<double>(rng() % 50)),
                              Value::Text(std::string(1 + rng() % 4, static_cast<char>('A' + rng() % 3))),
                              Value::OfDate({rng() % 7 == 0 ? 0 : 2460000 + static_cast<int32_t>(rng() % 400)}),
                              Value::Num(n)};
  };
  for (int i = 1; i <= 300; ++i) ASSERT_TRUE(area().Insert(random_values(i)).ok());
  for (auto& k : keys) ASSERT_TRUE(IndexOn(*area().table(), fns, k[0], k[1]).ok());
  for (int step = 0; step < 400; ++step) {
    uint32_t r = 1 + rng() % area().record_count();
    switch (rng() % 4) {
      case 0: ASSERT_TRUE(area().Insert(random_values(1000 + step)).ok()); break;
      case 1:
        ASSERT_TRUE(area().Go(r).ok());
        ASSERT_TRUE(area().Replace("a", Value::Num(static_cast<double>(rng() % 50))).ok());
        break;
      case 2: {
        ASSERT_TRUE(area().Go(r).ok());
        auto v = random_values(static_cast<int>(r));
        ASSERT_TRUE(area().Replace({{"b", v[1]}, {"fecha", v[2]}}).ok());
        break;
      }
      case 3:
        ASSERT_TRUE(area().Go(r).ok());
        ASSERT_TRUE(area().Delete().ok());
        break;
    }
  }
  auto check_against_fresh = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(env->CloseAll().ok());
    auto upkept = Stored("MOV.CDX");
    ASSERT_EQ(upkept.size(), 3u);
    ASSERT_TRUE(env->Use("mov").ok());
    for (auto& k : keys) ASSERT_TRUE(IndexOn(*area().table(), fns, k[0], k[1]).ok());
    ASSERT_TRUE(env->CloseAll().ok());
    EXPECT_EQ(Stored("MOV.CDX"), upkept);
    ASSERT_TRUE(env->Use("mov").ok());
  };
  check_against_fresh("after edits");
  ASSERT_TRUE(area().Pack().ok());
  check_against_fresh("after pack");
  ASSERT_TRUE(area().SetOrder("t3").ok());
  EXPECT_EQ(Walk().size(), area().record_count());
  ASSERT_TRUE(area().Zap().ok());
  ASSERT_TRUE(env->CloseAll().ok());
  for (auto& [name, e] : Stored("MOV.CDX")) EXPECT_TRUE(e.empty()) << name;
}

TEST_F(CdxIndexSetTest, NamedCompoundFileLeavesTheHeaderAlone) {
  ASSERT_TRUE(env->Create("MREODB.DBM", {{"tz_gr_name", 'C', 50, 0}, {"tz_gr_mmbr", 'C', 50, 0},
                                          {"tz_gr_type", 'C', 2, 0}, {"tz_opt_ord", 'N', 5, 0}})
                  .ok());
  Table& t = *area().table();
  ASSERT_TRUE(IndexOn(t, fns, "tz_gr_name+tz_gr_type+tz_gr_mmbr", "gr_name", &files, "MREODB.CDM").ok());
  ASSERT_TRUE(IndexOn(t, fns, "tz_gr_mmbr", "gr_mmbr", &files, "MREODB.CDM").ok());
  ASSERT_TRUE(IndexOn(t, fns, "tz_gr_name+STR(tz_opt_ord,5)", "gr_usrord", &files, "MREODB.CDM").ok());
  EXPECT_EQ(area().order(), "GR_USRORD");
  ASSERT_TRUE(area().SetOrder("gr_name").ok());
  struct Row {
    const char *group, *member, *type;
  } rows[] = {{"_MAIN", "MENU", "MN"}, {"MENU", "B", "MN"}, {"MENU", "A", "PR"}, {"MENU", "A", "MN"}, {"OTRO", "X", "MN"}};
  for (const Row& r : rows) {
    ASSERT_TRUE(area().Insert({Value::Text(r.group), Value::Text(r.member), Value::Text(r.type), Value::Num(0)}).ok());
  }
  EXPECT_FALSE(t.has_structural_index_flag());
  ASSERT_TRUE(env->CloseAll().ok());
  EXPECT_FALSE(files.Exists("MREODB.CDX"));
  EXPECT_EQ(static_cast<uint8_t>(Read("MREODB.DBM")[28]) & 0x01, 0);

  // Opening the table does not open the named file; naming it does.
  ASSERT_TRUE(env->Use("MREODB.DBM").ok());
  EXPECT_EQ(area().table()->index_set(), nullptr);
  ASSERT_TRUE(OpenIndexFile(*area().table(), fns, files, "mreodb.cdm").ok());
  ASSERT_TRUE(area().SetOrder("gr_name").ok());
  ASSERT_TRUE(area().Seek(Value::Text(runtime::PadRight("MENU", 50))).ok());
  ASSERT_TRUE(area().found());
  std::vector<uint32_t> group;
  while (!area().eof() && runtime::TrimRight(area().Get("tz_gr_name")->text()) == "MENU") {
    group.push_back(area().recno());
    ASSERT_TRUE(area().Skip(1).ok());
  }
  EXPECT_EQ(group, (std::vector<uint32_t>{4, 2, 3}));  // by type, then member
  EXPECT_EQ(OpenIndexFile(*area().table(), fns, files, "nosuch.cdm").error_number(),
            runtime::err::kFileDoesNotExist);
}

TEST_F(CdxIndexSetTest, DeletingTheLastTagErasesTheStructuralFile) {
  CopyFixture("FXVACIO");
  ASSERT_TRUE(env->Use("fxvacio").ok());
  ASSERT_TRUE(DeleteTag(*area().table(), "vacod").ok());
  EXPECT_EQ(Stored("FXVACIO.cdx").count("VACOD"), 0u);
  EXPECT_EQ(DeleteTag(*area().table(), "vacod").error_number(), runtime::err::kTagNotFound);
  ASSERT_TRUE(DeleteTag(*area().table(), "VANOM").ok());
  EXPECT_FALSE(files.Exists("FXVACIO.cdx"));
  EXPECT_FALSE(area().table()->has_structural_index_flag());
  ASSERT_TRUE(env->CloseAll().ok());
  ASSERT_TRUE(env->Use("fxvacio").ok()) << "no 1707: the flag went with the file";
}

TEST_F(CdxIndexSetTest, DamagedIndexIsAClearErrorAndTheTableStaysIntact) {
  CopyFixture("FXCLI");
  std::string before = Read("FXCLI.dbf");
  std::string cdx = Read("FXCLI.cdx");
  StoreLE32(reinterpret_cast<uint8_t*>(cdx.data()) + cdx::kHdrRoot, 0x00FFFE00);  // directory root
  Write("FXCLI.cdx", cdx);
  Status s = env->Use("fxcli");
  EXPECT_TRUE(s.IsCorruption()) << s.message();
  EXPECT_NE(s.message().find("FXCLI.cdx"), std::string::npos);
  EXPECT_FALSE(area().used());
  EXPECT_EQ(Read("FXCLI.dbf"), before);

  // A record number beyond the table is found when the tag is used.
  CopyFixture("FXMOV");
  ASSERT_TRUE(env->Use("fxmov").ok());
  ASSERT_TRUE(env->CloseAll().ok());
  std::string dbf = Read("FXMOV.dbf");
  StoreLE32(reinterpret_cast<uint8_t*>(dbf.data()) + 4, 2000);  // fewer records than the tags hold
  Write("FXMOV.dbf", dbf);
  ASSERT_TRUE(env->Use("fxmov").ok());
  s = area().SetOrder("numero");
  EXPECT_TRUE(s.IsCorruption()) << s.message();
}

TEST_F(CdxIndexSetTest, KeyCallingAnUnregisteredFunctionFailsWhenUsed) {
  CopyFixture("FXCLI");
  KeyFunctions none;
  env->set_index_opener(CdxIndexOpener(none));
  ASSERT_TRUE(env->Use("fxcli").ok());
  ASSERT_TRUE(area().SetOrder("codigo").ok());
  EXPECT_FALSE(area().SetOrder("codfdes").ok());
  ASSERT_TRUE(area().Go(1).ok());
  Status s = area().Replace("nombre", Value::Text("X"));
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("tzddesc"), std::string::npos) << s.message();
}


// Other writers' filtered and unique tags are kept up as well: a filter
// decides whether a record has a key; a unique tag keeps the first record
// that got each key.
TEST_F(CdxIndexSetTest, FilteredAndUniqueTagsFollowChanges) {
  CopyFixture("FXCLI");
  ASSERT_TRUE(env->Use("fxcli").ok());
  ASSERT_TRUE(area().Go(1).ok());
  ASSERT_TRUE(area().Replace("activo", Value::Logical(false)).ok());
  ASSERT_TRUE(area().Go(3).ok());
  ASSERT_TRUE(area().Replace({{"activo", Value::Logical(true)}, {"tipo", Value::Text("QQ")}}).ok());
  ASSERT_TRUE(area().Insert({Value::Num(77), Value::Text("NUEVO"), Value::Text("AB")}).ok());
  ASSERT_TRUE(env->CloseAll().ok());
  auto stored = Stored("FXCLI.cdx");
  EXPECT_EQ(Recnos(stored["ACTIVOS"]), (std::vector<uint32_t>{9, 2, 3, 5, 6, 7, 10, 12}));
  // "C" loses record 3 and does not take record 10 until a rebuild; "AB"
  // keeps record 1, not the new 13.
  EXPECT_EQ(stored["TIPOU"], (Entries{{"    ", 9}, {"AB  ", 1}, {"D   ", 7}, {"QQ  ", 3}, {"XYZ ", 4},
                                      {"ZZZZ", 11}, {"ab  ", 6}}));
}

TEST_F(CdxIndexSetTest, BuildingATagNeedsTheTableExclusively) {
  ASSERT_TRUE(env->Create("T", {{"Num", 'N', 4, 0}}).ok());
  ASSERT_TRUE(env->CloseAll().ok());
  UseOptions shared;
  shared.mode = OpenMode::kShared;
  ASSERT_TRUE(env->Use("t", shared).ok());
  EXPECT_EQ(IndexOn(*area().table(), fns, "STR(num,4)", "num").error_number(), runtime::err::kExclusiveRequired);
  EXPECT_FALSE(files.Exists("T.CDX"));
}

// Another writer's tag on a numeric field: 8-byte keys whose trailing zero
// bytes were cut. It is read in its order; this engine does not keep it up.
TEST_F(CdxIndexSetTest, BinaryKeysOfOtherWritersAreReadInOrder) {
  ASSERT_TRUE(env->Create("T", {{"Num", 'N', 4, 0}}).ok());
  for (int v : {5, -2, 10}) ASSERT_TRUE(area().Insert({Value::Num(v)}).ok());
  ASSERT_TRUE(area().table()->SetStructuralIndexFlag(true).ok());
  ASSERT_TRUE(env->CloseAll().ok());
  auto key = [](double v) {  // big-endian double, sign bit set / all bits flipped
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    bits = v >= 0 ? bits | (uint64_t{1} << 63) : ~bits;
    std::string k(8, '\0');
    for (int i = 0; i < 8; ++i) k[static_cast<size_t>(i)] = static_cast<char>(bits >> (56 - 8 * i));
    return k;
  };
  auto f = CdxFile::Create(dir / "T.CDX");
  TagKeys keys(8);
  keys.Append(key(-2), 2);
  keys.Append(key(5), 1);
  keys.Append(key(5.0000001), 3);  // differs from 5 only where 5 has zeros
  CdxTagInfo info{"NUM", "NUM", "", 8, false, false, false};
  info.fill = 0x00;
  f->PutTag(info, std::move(keys));
  ASSERT_TRUE(f->Save().ok());
  ASSERT_TRUE(env->Use("t").ok());
  ASSERT_TRUE(area().SetOrder("num").ok());
  EXPECT_EQ(Walk(), (std::vector<uint32_t>{2, 1, 3}));
  ASSERT_TRUE(area().Go(1).ok());
  Status s = area().Replace("num", Value::Num(1));
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("NUM"), std::string::npos) << s.message();
}

}  // namespace
}  // namespace xbase
