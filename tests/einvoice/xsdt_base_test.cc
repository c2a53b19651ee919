// The data-type base: making types with their metadata rows, Clear, New,
// Clone, CopyTo and EsNulo.
#include <gtest/gtest.h>

#include "einvoice/types/sdt_data_format.h"
#include "sdt_fixture.h"

namespace einvoice {
namespace {

using runtime::Value;
using testing::SdtTest;

// Loading of the metadata table: the first Make reads it, the index is then kept in types, and
// Reset makes the next Make read it again.
class XsdtMetadata : public SdtTest {};

TEST_F(XsdtMetadata, ATypeTakesItsOwnRowsInTableOrder) {
  auto doc = Make("tst_Doc");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->sdtid(), testing::kDocId);
  EXPECT_EQ(doc->xmlname(), "Doc");
  EXPECT_EQ(doc->xmlnspace(), testing::kTestNamespace);
  // 13 members, the row of a member it lacks, the row without element.
  ASSERT_EQ(doc->lastrec(), 15u);
  EXPECT_EQ(doc->tbl()[0].member, "titulo");
  EXPECT_EQ(doc->tbl()[0].element, "Titulo");
  // tbl() counts from 0, unlike Item() on lists, which counts from 1. Index 13 is thus the row
  // right after those of the 13 members.
  EXPECT_EQ(doc->tbl()[13].member, "fantasma");
  auto head = doc->Object("cabeza");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->xmlname(), "Cabeza") << "the owner names its contained object";
  EXPECT_EQ(head->lastrec(), 2u);
  EXPECT_EQ(doc->List("lineas")->xmlname(), "Linea");
  ASSERT_TRUE(types->objidx());
  // The index covers the records of all types, not just the 15 of tst_Doc.
  EXPECT_EQ(types->objidx()->tope(), testing::DefaultRecords().size());
}

// Having no rows is not an error: the type is still made, and Clear, Clone and EsNulo then work
// from its members.
TEST_F(XsdtMetadata, ATypeWithoutRowsHasNone) {
  auto wrap = Make("tst_Wrap");
  ASSERT_TRUE(wrap);
  EXPECT_EQ(wrap->lastrec(), 0u);
}

TEST_F(XsdtMetadata, PaddedOwnerIdsAndLetterCaseOfMemberNames) {
  std::vector<SdtDataRecord> records;
  SdtDataRecord r;
  r.owner_id = testing::kWrapId;  // "I900", stored padded to 36
  r.member = "NOTA";
  r.element = "Nota";
  records.push_back(r);
  // Comparing only the first four characters would give tst_Wrap this row too, and lastrec() would
  // be 2.
  r.owner_id = "I9000";  // begins with I900, but is another id
  records.push_back(r);
  WriteMetadata(records);
  auto wrap = Make("tst_Wrap");
  ASSERT_EQ(wrap->lastrec(), 1u);
  wrap->Set("nota", Value::Text("x"));
  // Without a usable row, EsNulo of a tst_Wrap looks at its list alone and would answer true here.
  // False therefore proves that the row was tied to the member despite its capitals.
  EXPECT_FALSE(wrap->EsNulo()) << "NOTA names the member nota";
}

TEST_F(XsdtMetadata, IsLoadedOnceAndChangesAreNotSeenUntilReset) {
  ASSERT_TRUE(Make("tst_Doc"));
  const XObjIndex* loaded = types->objidx();
  ASSERT_TRUE(loaded);
  // Empties the table on disk while its rows are already in memory, so the 15 rows seen next can
  // only come from the loaded index.
  ASSERT_TRUE(WriteSdtData(files, sdtdata::kTableName, {}).ok());
  EXPECT_EQ(Make("tst_Doc")->lastrec(), 15u);
  EXPECT_EQ(types->objidx(), loaded);
  types->Reset();
  EXPECT_EQ(Make("tst_Doc")->lastrec(), 0u);
}

TEST_F(XsdtMetadata, LoadingLeavesTheCallersTablesAsTheyWere) {
  // The caller has the metadata open in area 3 at record 2, and area 5
  // selected.
  ASSERT_TRUE(env->Select(3).ok());
  ASSERT_TRUE(env->Use(sdtdata::kTableName).ok());
  ASSERT_TRUE(env->current().Go(2).ok());
  // A third area is selected so that the test can tell "selection restored" from "metadata's area
  // left selected".
  ASSERT_TRUE(env->Select(5).ok());
  ASSERT_TRUE(Make("tst_Doc"));
  EXPECT_EQ(env->selected(), 5);
  xbase::WorkArea* open = env->Find(sdtdata::kTableName);
  ASSERT_TRUE(open) << "the caller's table stays open";
  EXPECT_EQ(open->number(), 3);
  // Loading has to read the whole table, so the record pointer must be put back as well as the
  // selection.
  EXPECT_EQ(open->recno(), 2u);
}

TEST_F(XsdtMetadata, DeletedRecordsAreRowsOnlyWhileDeletedRecordsAreShown) {
  ASSERT_TRUE(env->Use(sdtdata::kTableName).ok());
  ASSERT_TRUE(env->current().Go(1).ok());  // tst_Doc's titulo
  // Delete only marks the record; it stays in the file, which is why all 15 rows are still found
  // while deleted records are shown.
  ASSERT_TRUE(env->current().Delete().ok());
  ASSERT_TRUE(env->Close().ok());
  EXPECT_EQ(Make("tst_Doc")->lastrec(), 15u);
  // Needed because the rows already loaded would otherwise be used again and the changed setting
  // would have no effect.
  types->Reset();
  env->settings().deleted_hidden = true;
  auto doc = Make("tst_Doc");
  ASSERT_EQ(doc->lastrec(), 14u);
  // The marked record was titulo's, the first row, so the count drops from 15 to 14 and nota moves
  // up to index 0.
  EXPECT_EQ(doc->tbl()[0].member, "nota");
}

TEST_F(XsdtMetadata, ATableItOpensItClosesAgain) {
  ASSERT_TRUE(env->Select(2).ok());
  ASSERT_TRUE(Make("tst_Doc"));
  // The counterpart of the case above: a table that was not open beforehand must not stay open,
  // and area 2 must still be selected.
  EXPECT_EQ(env->Find(sdtdata::kTableName), nullptr);
  EXPECT_EQ(env->selected(), 2);
}

TEST_F(XsdtMetadata, AMissingOrDamagedTableIsAnErrorAndIsTriedAgain) {
  ASSERT_FALSE(files.Erase("_sdtdata.dbf"));
  // Calls types->Make directly because the test needs the status of the failure, not just an
  // object.
  xbase::Result<std::shared_ptr<Xsdt>> made = types->Make("tst_Doc");
  ASSERT_FALSE(made.ok());
  EXPECT_TRUE(made.status().IsNotFound()) << made.status().message();
  // A failed load leaves no index behind, so the next Make reads the file again without a Reset.
  EXPECT_EQ(types->objidx(), nullptr);

  // Not the metadata: three columns.
  ASSERT_TRUE(env->Create("_sdtdata", {{"A", 'C', 10, 0}, {"B", 'C', 10, 0}, {"C", 'N', 1, 0}})
                  .ok());
  ASSERT_TRUE(env->Close().ok());
  made = types->Make("tst_Doc");
  ASSERT_FALSE(made.ok());
  EXPECT_TRUE(made.status().IsCorruption());
  EXPECT_NE(made.status().message().find("17"), std::string::npos) << made.status().message();

  // Truncated file.
  Put("_sdtdata.dbf", "\x30\x01\x02");
  // Three bytes are less than the 32-byte header that starts a DBF file. Just the failure is
  // checked, not its kind.
  made = types->Make("tst_Doc");
  EXPECT_FALSE(made.ok());

  WriteMetadata(testing::DefaultRecords());
  // Succeeds on the same types object after three failures, so none of them may leave a
  // half-loaded state.
  made = types->Make("tst_Doc");
  EXPECT_TRUE(made.ok()) << made.status().message();
}

TEST_F(XsdtMetadata, AnElementNameNoXmlCanCarryIsRefused) {
  std::vector<SdtDataRecord> records = testing::DefaultRecords();
  // Written out as a tag, this name would break the XML around it. It is refused at loading time,
  // and the whole Make fails instead of the one row being skipped.
  records[0].element = "Bad><x";
  WriteMetadata(records);
  xbase::Result<std::shared_ptr<Xsdt>> made = types->Make("tst_Doc");
  ASSERT_FALSE(made.ok());
  EXPECT_TRUE(made.status().IsCorruption());
}

TEST_F(XsdtMetadata, ClassesAreMadeOnlyByNameAndWhileAvailable) {
  EXPECT_TRUE(types->Make("TST_DOC").ok()) << "names match in any letter case";
  EXPECT_TRUE(types->Make("no_such_class").status().IsNotFound());
  bool loaded = false;
  // The predicate is asked again at each Make. An earlier success does not help: tst_Doc was made
  // just above and is refused while the predicate says false.
  types->set_available([&] { return loaded; });
  EXPECT_FALSE(types->Make("tst_Doc").ok());
  loaded = true;
  EXPECT_TRUE(types->Make("tst_Doc").ok());
}

class XsdtClear : public SdtTest {};

TEST_F(XsdtClear, ResetsEveryMemberByWhatItHolds) {
  auto doc = Make("tst_Doc");
  doc->Set("titulo", Value::Text("t"));
  doc->Set("monto", Value::Num(5));
  doc->Set("fecha", Value::OfDate({2460385}));
  doc->Set("hora", Value::OfDateTime({2460385, 1000}));
  // A logical is put into nota on purpose. Clear goes by the value a member holds at that moment,
  // so it resets this one to false and not to an empty text.
  doc->Set("nota", Value::Logical(true));
  doc->Object("cabeza")->Set("codigo", Value::Text("c"));
  doc->List("lineas")->Add(Make("tst_Line"));
  doc->Set("version", Value::Text("1.0"));
  // The element name is set by hand to show that Clear keeps it, while version, an ordinary
  // member, is emptied.
  doc->set_xmlname("Otro");
  doc->Clear();
  EXPECT_EQ(doc->Get("titulo"), Value::Text(""));
  EXPECT_EQ(doc->Get("monto"), Value::Num(0));
  EXPECT_EQ(doc->Get("fecha"), Value::OfDate({}));
  EXPECT_EQ(doc->Get("hora"), Value::OfDateTime({}));
  EXPECT_EQ(doc->Get("nota"), Value::Logical(false));
  EXPECT_EQ(doc->Object("cabeza")->Get("codigo"), Value::Text(""));
  EXPECT_EQ(doc->List("lineas")->count(), 0u);
  EXPECT_EQ(doc->Get("version"), Value::Text(""));
  EXPECT_EQ(doc->xmlname(), "Otro") << "_xmlname is no member";
  EXPECT_TRUE(doc->EsNulo());
}

// Guards against a Clear that stops at the first contained object: efact would be reset, but largo
// would keep its 2.
TEST_F(XsdtClear, MembersAfterAnObjectMemberAreResetToo) {
  // tst_Kinds: its first member is a data type.
  auto kinds = Make("tst_Kinds");
  kinds->Path("efact")->Set("numero", Value::Num(1));
  kinds->Path("largo")->Set("numero", Value::Num(2));
  kinds->Clear();
  EXPECT_EQ(kinds->Path("efact")->Get("numero"), Value::Num(0));
  EXPECT_EQ(kinds->Path("largo")->Get("numero"), Value::Num(0));
}

// The default metadata has no rows for tst_Wrap, so a Clear that walked only the rows would leave
// both nota and items as they were.
TEST_F(XsdtClear, ATypeWithoutRowsIsClearedByItsMembers) {
  auto wrap = Make("tst_Wrap");
  wrap->Set("nota", Value::Text("x"));
  wrap->List("items")->Add(Make("tst_Code"));
  wrap->Clear();
  EXPECT_EQ(wrap->Get("nota"), Value::Text(""));
  EXPECT_EQ(wrap->List("items")->count(), 0u);
}

class XsdtCopy : public SdtTest {
 protected:
  // Builds a line with one new tst_Code for each given text, in the order given. An empty vector
  // leaves the codigos list empty.
  std::shared_ptr<Xsdt> LineWithCodes(const std::string& name, std::vector<std::string> codes) {
    auto line = Make("tst_Line");
    line->Set("nombre", Value::Text(name));
    for (const std::string& c : codes) {
      auto code = Make("tst_Code");
      code->Set("valor", Value::Text(c));
      line->List("codigos")->Add(code);
    }
    return line;
  }
};

TEST_F(XsdtCopy, CloneCopiesLinesAndTheirCodesDeeply) {
  auto doc = Make("tst_Doc");
  doc->Set("titulo", Value::Text("T"));
  doc->Set("monto", Value::Num(12.5));
  doc->Object("cabeza")->Set("codigo", Value::Text("H"));
  doc->List("lineas")->Add(LineWithCodes("uno", {"a", "b"}));
  doc->List("lineas")->Add(LineWithCodes("dos", {"c"}));
  auto copy = doc->Clone();
  ASSERT_TRUE(copy);
  // Equal XML shows that the values match but cannot reveal shared objects, so the pointers are
  // compared as well.
  EXPECT_EQ(copy->ToXml(), doc->ToXml());
  auto lines = copy->List("lineas");
  ASSERT_EQ(lines->count(), 2u);
  EXPECT_NE(lines->Item(1).object(), doc->List("lineas")->Item(1).object()) << "copies, not shared";
  EXPECT_EQ(lines->Item(1).object()->Get("nombre"), Value::Text("uno"));
  // The copied line carries the element name that the list gives its items, which a bare tst_Line
  // does not show by itself.
  EXPECT_EQ(lines->Item(1).object()->xmlname(), "Linea");
  ASSERT_EQ(lines->Item(1).object()->List("codigos")->count(), 2u);
  EXPECT_EQ(lines->Item(1).object()->List("codigos")->Item(2).object()->Get("valor"),
            Value::Text("b"));
  EXPECT_NE(copy->Object("cabeza"), doc->Object("cabeza"));
  // Changing the copy leaves the original.
  lines->Item(2).object()->Set("nombre", Value::Text("otro"));
  // The copy's second line now says "otro"; a shallow copy would have changed this one too.
  EXPECT_EQ(doc->List("lineas")->Item(2).object()->Get("nombre"), Value::Text("dos"));
}

TEST_F(XsdtCopy, CopyToAppendsAfterTheTargetsItems) {
  auto from = Make("tst_Doc");
  from->List("lineas")->Add(LineWithCodes("nueva", {}));
  auto to = Make("tst_Doc");
  to->List("lineas")->Add(LineWithCodes("vieja", {}));
  // Lists are added to, not replaced: one old line and one new line make two, old first. A target
  // meant to end up equal to the source must therefore start with empty lists.
  from->CopyTo(*to);
  auto lines = to->List("lineas");
  ASSERT_EQ(lines->count(), 2u);
  EXPECT_EQ(lines->Item(1).object()->Get("nombre"), Value::Text("vieja"));
  EXPECT_EQ(lines->Item(2).object()->Get("nombre"), Value::Text("nueva"));
}

TEST_F(XsdtCopy, AnEmptiedSlotMovesToTheEndOfTheCopy) {
  auto from = Make("tst_Doc");
  for (const char* n : {"a", "b", "c"}) from->List("lineas")->Add(LineWithCodes(n, {}));
  // Remove empties the slot but does not close the gap: a, b, c becomes a, empty, c. The copy
  // holds a, c, empty, so positions in the source are not valid in the copy.
  from->List("lineas")->Remove(2);
  auto copy = from->Clone();
  auto lines = copy->List("lineas");
  EXPECT_EQ(lines->count(), 3u);
  EXPECT_EQ(lines->Item(1).object()->Get("nombre"), Value::Text("a"));
  EXPECT_EQ(lines->Item(2).object()->Get("nombre"), Value::Text("c"));
  EXPECT_TRUE(lines->Item(3).IsFalse());
}

// Plain values are copied by position, unlike objects, whose emptied slots end up last.
TEST_F(XsdtCopy, PlainItemsKeepTheirSlots) {
  auto from = Make("tst_Doc");
  from->List("telefonos")->Add(Value::Text("1"));
  from->List("telefonos")->Add(Value::Text("2"));
  auto copy = from->Clone();
  EXPECT_EQ(copy->List("telefonos")->count(), 2u);
  EXPECT_EQ(copy->List("telefonos")->Item(2).plain(), Value::Text("2"));
}

TEST_F(XsdtCopy, ACloneOfATypeWithoutRowsKeepsItsItems) {
  auto wrap = Make("tst_Wrap");
  auto code = Make("tst_Code");
  code->Set("valor", Value::Text("v"));
  wrap->List("items")->Add(code);
  wrap->Set("nota", Value::Text("n"));
  auto copy = wrap->Clone();
  ASSERT_EQ(copy->List("items")->count(), 1u);
  EXPECT_EQ(copy->List("items")->Item(1).object()->Get("valor"), Value::Text("v"));
  // The item is duplicated even though no row describes the list, so the copy does not share code
  // with the original.
  EXPECT_NE(copy->List("items")->Item(1).object(), code);
  EXPECT_EQ(copy->Get("nota"), Value::Text("n"));
}

// A row may name a member that the class does not have. Clone, Clear and EsNulo all meet such a
// row here and must go on to the next one.
TEST_F(XsdtCopy, ARowNamingAMemberTheClassLacksIsPassedOver) {
  auto doc = Make("tst_Doc");
  ASSERT_FALSE(doc->Member("fantasma"));
  doc->Set("titulo", Value::Text("x"));
  auto copy = doc->Clone();  // no failure on the row "fantasma"
  EXPECT_EQ(copy->Get("titulo"), Value::Text("x"));
  copy->Clear();
  EXPECT_TRUE(copy->EsNulo());
}

// New keeps the class and its metadata rows but takes over no values, unlike Clone.
TEST_F(XsdtCopy, NewGivesTheInitialValues) {
  auto doc = Make("tst_Doc");
  doc->Set("titulo", Value::Text("x"));
  auto fresh = doc->New();
  EXPECT_EQ(fresh->class_name(), "tst_Doc");
  EXPECT_EQ(fresh->Get("titulo"), Value::Text(""));
  EXPECT_EQ(fresh->lastrec(), doc->lastrec());
}

// EsNulo: one row per member set, whether the document is still empty.
struct NullCase {
  const char* what;
  // Gets the test as well as the document, because a lambda in the table has no fixture of its own
  // and may need Make to create items.
  std::function<void(Xsdt&, SdtTest&)> set;
  bool empty;
};

class XsdtEsNulo : public SdtTest, public ::testing::WithParamInterface<NullCase> {};

TEST_P(XsdtEsNulo, Decides) {
  auto doc = Make("tst_Doc");
  GetParam().set(*doc, *this);
  EXPECT_EQ(doc->EsNulo(), GetParam().empty) << GetParam().what;
}

// What counts is the value, not whether a member was set: blank text and an empty date leave the
// document empty, while -1 does not. A logical does not count even when true.
INSTANTIATE_TEST_SUITE_P(
    Members, XsdtEsNulo,
    ::testing::Values(
        NullCase{"nothing", [](Xsdt&, SdtTest&) {}, true},
        NullCase{"blank text", [](Xsdt& d, SdtTest&) { d.Set("titulo", Value::Text("   ")); }, true},
        NullCase{"text", [](Xsdt& d, SdtTest&) { d.Set("titulo", Value::Text("x")); }, false},
        NullCase{"number", [](Xsdt& d, SdtTest&) { d.Set("monto", Value::Num(-1)); }, false},
        NullCase{"empty date", [](Xsdt& d, SdtTest&) { d.Set("fecha", Value::OfDate({})); }, true},
        NullCase{"date", [](Xsdt& d, SdtTest&) { d.Set("fecha", Value::OfDate({2460385})); },
                 false},
        NullCase{"logical", [](Xsdt& d, SdtTest&) { d.Set("titulo", Value::Logical(true)); },
                 true},
        NullCase{"version only", [](Xsdt& d, SdtTest&) { d.Set("version", Value::Text("1.0")); },
                 false},
        NullCase{"signature only",
                 [](Xsdt& d, SdtTest&) { d.Set("signature", Value::Text("s")); }, false},
        NullCase{"member of the row without element name (titulo's second row)",
                 [](Xsdt& d, SdtTest&) { d.Set("total", Value::Num(0)); }, true},
        NullCase{"contained object", [](Xsdt& d,
                                        SdtTest&) { d.Object("cabeza")->Set("numero", Value::Num(3)); },
                 false},
        NullCase{"only an emptied slot",
                 [](Xsdt& d, SdtTest& t) {
                   d.List("lineas")->Add(t.Make("tst_Line"));
                   d.List("lineas")->Add(t.Make("tst_Line"));
                   // Neither line holds a value and the first is removed, yet the document is not
                   // empty: the slots in the list are enough.
                   d.List("lineas")->Remove(1);
                 },
                 false}));

// The text in nota is ignored because no row describes it; with a row for nota, as in the test on
// padded owner ids, it would count.
TEST_F(XsdtCopy, ATypeWithoutRowsIsEmptyExactlyWhenItsFirstListIs) {
  auto wrap = Make("tst_Wrap");
  wrap->Set("nota", Value::Text("n"));
  EXPECT_TRUE(wrap->EsNulo()) << "only the list decides";
  // The added code has no value of its own, so the mere presence of an item decides.
  wrap->List("items")->Add(Make("tst_Code"));
  EXPECT_FALSE(wrap->EsNulo());
}

}  // namespace
}  // namespace einvoice
