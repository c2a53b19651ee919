// The catalogue as data: its 117 classes hang together, and the shipped
// metadata table holds their rows.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "catalogue_fixture.h"
#include "einvoice/types/sdt_data_format.h"
#include "platform/runtime/text.h"
#include "platform/xml/xml_writer.h"
#include "support/command.h"

namespace einvoice {
namespace {

// Collects pointers into the catalogues' own vectors, group after group, without copying a
// definition.
std::vector<const SdtClassDef*> AllClasses() {
  std::vector<const SdtClassDef*> out;
  for (const auto* g : {&CfeDocumentClasses(), &CfeExchangeClasses(), &SignatureServiceClasses()})
    for (const SdtClassDef& d : *g) out.push_back(&d);
  return out;
}

TEST(SdtCatalogue, HasTheTypesOfTheThreeGroups) {
  EXPECT_EQ(CfeDocumentClasses().size(), 54u);
  EXPECT_EQ(CfeExchangeClasses().size(), 34u);
  EXPECT_EQ(SignatureServiceClasses().size(), 29u);
  std::set<std::string> names, ids;
  for (const SdtClassDef* d : AllClasses()) {
    // Names are compared in lower case, so two that differ only in case count as a clash. The
    // second part of insert's result is false when the entry was already there.
    EXPECT_TRUE(names.insert(runtime::ToLowerAscii(d->name)).second) << d->name;
    EXPECT_TRUE(ids.insert(d->sdtid).second) << d->name << " " << d->sdtid;
  }
  // 54 + 34 + 29 = 117, which holds only if no name was dropped as a duplicate.
  EXPECT_EQ(names.size(), 117u);
}

TEST(SdtCatalogue, IdsAreGuidsOrWrapperNumbersAndNoneBeginsAnother) {
  const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
  const std::regex wrapper("I[0-9]+");
  std::vector<std::string> ids;
  for (const SdtClassDef* d : AllClasses()) {
    EXPECT_TRUE(std::regex_match(d->sdtid, guid) || std::regex_match(d->sdtid, wrapper))
        << d->name << " " << d->sdtid;
    ids.push_back(d->sdtid);
  }
  for (const std::string& a : ids)
    for (const std::string& b : ids)
      if (&a != &b) {
        // I90 and I900 would both pass the pattern above, yet fail here because the second begins
        // with the first.
        EXPECT_FALSE(runtime::BeginsWith(a, b)) << a << " begins with " << b;
      }
}

TEST(SdtCatalogue, EveryClassNamedExistsAndEveryNameFitsTheMetadata) {
  std::set<std::string> names;
  for (const SdtClassDef* d : AllClasses()) names.insert(d->name);
  // kElement counts fields from 1 and the layout array from 0, hence the subtraction.
  const size_t width = sdtdata::kLayout[sdtdata::kElement - 1].width;
  for (const SdtClassDef* d : AllClasses()) {
    std::set<std::string> members;
    for (const SdtMemberDef& m : d->members) {
      const std::string where = d->name + "." + m.name;
      EXPECT_TRUE(members.insert(m.name).second) << where;
      EXPECT_TRUE(xml::IsXmlName(m.element)) << where << " " << m.element;
      EXPECT_LE(m.element.size(), width) << where;
      if (m.kind == SdtMemberKind::kObject) {
        // The class name must match in its exact letter case, since the set holds the names as
        // they are written.
        EXPECT_TRUE(names.count(m.cls)) << where << " " << m.cls;
        EXPECT_EQ(m.element, m.as) << where << ": an object's row names it as its owner does";
      }
      if (m.kind == SdtMemberKind::kList) {
        EXPECT_TRUE(xml::IsXmlName(m.as)) << where;
        // A list without an item class holds plain values, so there is no class to look up.
        if (!m.item_class.empty()) {
          EXPECT_TRUE(names.count(m.item_class)) << where;
        }
      }
    }
    if (!d->row_order.empty()) {
      EXPECT_EQ(std::set<std::string>(d->row_order.begin(), d->row_order.end()), members)
          << d->name << ": the rows name every member once";
      // Turning the order into a set hides repeats, so the sizes are compared too: an order of a,
      // b, b equals the members a, b as a set, but 3 is not 2.
      EXPECT_EQ(d->row_order.size(), members.size()) << d->name;
    }
  }
}

class ShippedMetadata : public testing::CatalogueTest {};

// Rows and members are checked from both sides: as many rows as the definition has members, and no
// row naming a member the object lacks.
TEST_F(ShippedMetadata, EveryTypeIsMadeWithARowPerMember) {
  for (const SdtClassDef* d : AllClasses()) {
    auto obj = Make(d->name);
    ASSERT_TRUE(obj) << d->name;
    EXPECT_EQ(obj->lastrec(), d->members.size()) << d->name;
    for (const SdtRow& r : obj->tbl()) EXPECT_TRUE(obj->Member(r.member)) << d->name << " " << r.member;
  }
  EXPECT_EQ(types->objidx()->tope(), CatalogueRecords().size());
}

TEST_F(ShippedMetadata, TheBuildsTableIsReadByAnIndependentReader) {
  // Reads the table made by the build, not one that a fixture wrote for the test.
  const std::string table = MENU_BUILD_DIR "/data/_sdtdata.dbf";
  const std::string script = Put("read.py",
                                 "import sys, dbfread\n"
                                 "t = dbfread.DBF(sys.argv[1])\n"
                                 "print(len(t.fields), len(t))\n"
                                 "for r in t:\n"
                                 "    if r['MIEMBRO'] == 'rt_a_c_ncredito':\n"
                                 "        print(r['PADRE'], r['XMLNAME'], r['COLECCION'])\n"
                                 "    if r['TIPOSDT'] == 'RsmnRsmnData' and r['MIEMBRO'] == 'montos':\n"
                                 "        print(r['ITEMCLASE'], r['ITEMXML'], r['XMLNAME'], r['ENVOLT'])\n");
  // Error output is joined to the normal output, so a Python failure shows up in the comparison
  // below. The time limit keeps a stuck reader from blocking the run.
  const std::string out =
      testsupport::RunCommand("timeout 60 /usr/bin/python3 '" + script + "' '" + table + "' 2>&1")
          .output;
  // First the number of fields and of records, then the two picked rows in table order. One has an
  // element name of 30 characters, which must arrive uncut; the other is a list inside an outer
  // element, with Mnts_FyT_Item for the items, Montos around them and the flag 1.
  EXPECT_EQ(out, "17 " + std::to_string(CatalogueRecords().size()) +
                     "\n"
                     "53d01049-5263-4310-a2a0-7b2f4b829f90 Rsmn_Tck_CtaAj_Cont_Nota_Credi 0\n"
                     "sdt_Mnts_FyT_Item Mnts_FyT_Item Montos 1\n");
}

TEST_F(ShippedMetadata, TheWrapperTypesHaveRowsSoTheirListsAreRead) {
  for (const char* name : {"dgi_SubTotInfo", "dgi_DscRcgGlobal", "dgi_MediosPago",
                           "dgi_Referencia", "Messages", "LinkList"}) {
    auto obj = Make(name);
    // Each of these types has a single row, the one for its list. Without it lastrec would be 0.
    EXPECT_EQ(obj->lastrec(), 1u) << name;
  }
}

}  // namespace
}  // namespace einvoice
