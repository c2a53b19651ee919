// Reading data types from XML: FromXml and FromNode.
#include <gtest/gtest.h>

#include "einvoice/types/sdt_value_text.h"
#include "platform/xml/xml_document.h"
#include "sdt_fixture.h"
#include "support/fault_file_system.h"

namespace einvoice {
namespace {

using runtime::Value;
using testing::Jdn;
using testing::SdtTest;

// Used for input only, so it ends in a bare newline, whereas the declaration ToXml writes ends in
// a carriage return and a newline.
constexpr char kDecl[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Each test puts its XML into a file through the fixture and reads it from there, since FromXml
// takes a file name and not the text. Tests about the file itself (missing, unreadable, other
// letter case) call FromXml directly, because Read would always create in.xml first.
class XsdtRead : public SdtTest {
 protected:
  // Reads `xml` (a file) into `obj`; the result of FromXml.
  Value Read(Xsdt& obj, const std::string& xml) { return obj.FromXml(Put("in.xml", xml)); }
};

// Round trip through every level: plain members, a nested object, a list in a list, and a list
// inside a wrapper element. Comparing the second ToXml with the first covers all that is written;
// the Get calls then check the values held, which equal XML alone would not prove.
TEST_F(XsdtRead, WhatToXmlWroteComesBack) {
  auto doc = Make("tst_Doc");
  doc->Set("version", Value::Text("1.0"));
  // The member holds one byte, f3, for the accented letter while the XML declares UTF-8, so the
  // text has to be converted on the way out and back again. The hex escape ends at "n" because
  // that is no hex digit.
  doc->Set("titulo", Value::Text("Raz\xf3n social & co"));  // Latin-1
  doc->Set("monto", Value::Num(1234.56, 2));
  doc->Object("cabeza")->Set("codigo", Value::Text("H"));
  for (const char* n : {"uno", "dos"}) {
    auto line = Make("tst_Line");
    line->Set("nombre", Value::Text(n));
    auto code = Make("tst_Code");
    code->Set("valor", Value::Text(std::string(n) + "-c"));
    line->List("codigos")->Add(code);
    doc->List("lineas")->Add(line);
  }
  // This item sets only a price, so it shows that an item with few members survives inside the
  // wrapper too.
  auto wrapped = Make("tst_Line");
  wrapped->Set("precio", Value::Num(9));
  doc->List("envueltas")->Add(wrapped);
  const std::string xml = doc->ToXml();

  auto back = Make("tst_Doc");
  EXPECT_EQ(Read(*back, xml), Value::Logical(true));
  EXPECT_EQ(back->ToXml(), xml);
  EXPECT_EQ(back->Get("titulo"), Value::Text("Raz\xf3n social & co"));
  EXPECT_EQ(back->Get("monto"), Value::Num(1234.56));
  ASSERT_EQ(back->List("lineas")->count(), 2u);
  // Items count from 1, so Item(2) is the line named "dos" and its first code holds "dos-c".
  EXPECT_EQ(back->List("lineas")->Item(2).object()->List("codigos")->Item(1).object()->Get("valor"),
            Value::Text("dos-c"));
  // An item made by the reader must also carry its element name, since that is the name it is
  // written under again.
  EXPECT_EQ(back->List("lineas")->Item(1).object()->xmlname(), "Linea");
  ASSERT_EQ(back->List("envueltas")->count(), 1u) << "a list inside a wrapper comes back too";
  EXPECT_EQ(back->List("envueltas")->Item(1).object()->Get("precio"), Value::Num(9));
}

// The XML does not say what type a member has, so the kind of value the member already holds
// decides. A new tst_Doc gets the text as it stands; one given a date beforehand gets a date.
TEST_F(XsdtRead, DatesComeBackAsDatesWhenTheMemberHoldsOne) {
  auto doc = Make("tst_Doc");
  doc->Set("fecha", Value::OfDate({Jdn(2024, 3, 15)}));
  // 14:05:59 as milliseconds since midnight: 14 * 60 + 5 = 845 minutes, 50,759 seconds, 50,759,000
  // ms.
  doc->Set("hora", Value::OfDateTime({Jdn(2024, 3, 15), ((14 * 60 + 5) * 60 + 59) * 1000}));
  const std::string xml = doc->ToXml();
  auto as_text = Make("tst_Doc");
  Read(*as_text, xml);
  EXPECT_EQ(as_text->Get("fecha"), Value::Text("2024/03/15"));
  EXPECT_EQ(as_text->Get("hora"), Value::Text("2024/03/15 14:05"));
  auto as_date = Make("tst_Doc");
  // An empty date is enough to mark the member as one; its content plays no part in the reading.
  as_date->Set("fecha", Value::OfDate({}));
  as_date->Set("hora", Value::OfDateTime({}));
  Read(*as_date, xml);
  EXPECT_EQ(as_date->Get("fecha"), Value::OfDate({Jdn(2024, 3, 15)}));
  // The written text stops at the minute, so 50,759,000 ms comes back as 845 * 60,000 =
  // 50,700,000.
  EXPECT_EQ(as_date->Get("hora"), Value::OfDateTime({Jdn(2024, 3, 15), (14 * 60 + 5) * 60000}))
      << "without its seconds";
}

// Prefixes are cut off as text and not resolved as namespaces, so both the declared dgi and the
// undeclared cfe pair with their rows. A second colon stays in the name: x:y:Nota becomes y:Nota,
// which pairs with no row here.
TEST_F(XsdtRead, ElementsPairByTheirLocalName) {
  auto doc = Make("tst_Doc");
  Read(*doc, std::string(kDecl) +
                 "<dgi:Doc xmlns:dgi=\"urn:x\"><dgi:Titulo>a</dgi:Titulo>"
                 "<cfe:Monto>5</cfe:Monto><x:y:Nota>n</x:y:Nota><Total>7</Total></dgi:Doc>");
  EXPECT_EQ(doc->Get("titulo"), Value::Text("a"));
  EXPECT_EQ(doc->Get("monto"), Value::Num(5)) << "an undeclared prefix is cut off too";
  EXPECT_EQ(doc->Get("nota"), Value::Text("")) << "local name y:Nota";
  EXPECT_EQ(doc->Get("total"), Value::Num(7));
}

// The counterpart of the y:Nota case above: with a row whose element name itself holds a colon,
// cutting at the first colon gives a match. a:b:Valor becomes b:Valor; cutting at the last colon
// would give Valor and find nothing.
TEST_F(XsdtRead, TheLocalNameIsAllAfterTheFirstColon) {
  std::vector<SdtDataRecord> records = testing::DefaultRecords();
  for (SdtDataRecord& r : records)
    if (r.owner_id == testing::kCodeId && r.member == "valor") r.element = "b:Valor";
  // The changed rows are in place before the object is made from them.
  WriteMetadata(records);
  auto code = Make("tst_Code");
  Read(*code, "<Code><a:b:Valor>v</a:b:Valor></Code>");
  EXPECT_EQ(code->Get("valor"), Value::Text("v"));
}

// A beginning is enough only where the row's name was cut short. The long element here has 32
// characters in the file but 30 in what ToXml writes, and still reaches "largo"; eFact_Exp also
// begins with eFact, yet must not land in "efact".
TEST_F(XsdtRead, NamesMatchExactlyButThoseCutShortMatchTheirBeginning) {
  auto kinds = Make("tst_Kinds");
  Read(*kinds,
       "<Kinds><eFact_Exp><Codigo>exp</Codigo></eFact_Exp>"
       "<Rsmn_Tck_Cont><Codigo>cont</Codigo></Rsmn_Tck_Cont>"
       "<Rsmn_Tck_CtaAj_Cont_Nota_Credito><Codigo>largo</Codigo></Rsmn_Tck_CtaAj_Cont_Nota_Credito>"
       "</Kinds>");
  EXPECT_EQ(kinds->Path("efact_exp")->Get("codigo"), Value::Text("exp"));
  EXPECT_EQ(kinds->Path("efact")->Get("codigo"), Value::Text("")) << "eFact_Exp is not eFact";
  EXPECT_EQ(kinds->Path("rt_cont")->Get("codigo"), Value::Text("cont"));
  EXPECT_EQ(kinds->Path("corto")->Get("codigo"), Value::Text(""));
  EXPECT_EQ(kinds->Path("largo")->Get("codigo"), Value::Text("largo"));
  // The second trip reads the 30-character name back, so a shortened name has to pair with itself
  // as well as with the full one.
  auto again = Make("tst_Kinds");
  Read(*again, kinds->ToXml());
  EXPECT_EQ(again->ToXml(), kinds->ToXml());
  EXPECT_NE(kinds->ToXml().find("<Rsmn_Tck_CtaAj_Cont_Nota_Credi>\n"), std::string::npos);
}

// Blank content is treated by the kind of value held. The two spaces in Titulo count as empty, and
// text and number keep what they had; a date or date-time is cleared, so for those an empty
// element does change the object.
TEST_F(XsdtRead, AnEmptyChildKeepsTextAndNumberAndEmptiesADate) {
  auto doc = Make("tst_Doc");
  doc->Set("titulo", Value::Text("keep"));
  doc->Set("monto", Value::Num(5));
  doc->Set("fecha", Value::OfDate({Jdn(2024, 1, 1)}));
  doc->Set("hora", Value::OfDateTime({Jdn(2024, 1, 1), 1000}));
  Read(*doc, "<Doc><Titulo>  </Titulo><Monto/><Fecha></Fecha><Hora/></Doc>");
  EXPECT_EQ(doc->Get("titulo"), Value::Text("keep"));
  EXPECT_EQ(doc->Get("monto"), Value::Num(5));
  EXPECT_EQ(doc->Get("fecha"), Value::OfDate({}));
  EXPECT_EQ(doc->Get("hora"), Value::OfDateTime({}));
}

TEST_F(XsdtRead, VersionComesFromTheAttributeOfTheElementRead) {
  auto doc = Make("tst_Doc");
  Read(*doc, "<Doc version=\"1.0\"><Titulo>t</Titulo></Doc>");
  EXPECT_EQ(doc->Get("version"), Value::Text("1.0"));
  // Reading the same object again shows that a missing attribute clears the earlier "1.0" and does
  // not leave it standing.
  Read(*doc, "<Doc><Titulo>t</Titulo></Doc>");
  EXPECT_TRUE(doc->Get("version").absent()) << "no attribute: no value";
  // The cleared version has to vanish from the output altogether. An empty text would still be
  // written as version="", which is why the member must be absent and not blank.
  EXPECT_EQ(doc->ToXml().find("version=\"\""), std::string::npos);
  EXPECT_EQ(doc->ToXml().find("<Doc version"), std::string::npos);
  auto untouched = Make("tst_Doc");
  // The attribute is taken only when the element has at least one child, so this "9" outlives a
  // file that says "1.0".
  untouched->Set("version", Value::Text("9"));
  Read(*untouched, "<Doc version=\"1.0\"></Doc>");
  EXPECT_EQ(untouched->Get("version"), Value::Text("9")) << "no child element, no change";
}

// FromXml neither resets the object nor replaces its lists. Each read adds two lines, the empty
// Linea element counting as one, so two reads give four; a caller who wants only the file's
// content needs a new object.
TEST_F(XsdtRead, ReadingAddsToWhatTheObjectHolds) {
  const std::string xml = "<Doc><Linea><Nombre>a</Nombre></Linea><Linea/></Doc>";
  auto doc = Make("tst_Doc");
  doc->Set("titulo", Value::Text("kept"));
  Read(*doc, xml);
  Read(*doc, xml);
  EXPECT_EQ(doc->List("lineas")->count(), 4u);
  EXPECT_EQ(doc->Get("titulo"), Value::Text("kept"));
}

// The member receives the text of all nested elements joined without a separator: "si" and "sv"
// give "sisv". ToXml leaves the member out, so a signature that was read does not come out again.
TEST_F(XsdtRead, TheSignatureIsReadAsText) {
  auto doc = Make("tst_Doc");
  Read(*doc, "<Doc><Signature><SignedInfo>si</SignedInfo><SignatureValue>sv</SignatureValue>"
             "</Signature></Doc>");
  EXPECT_EQ(doc->Get("signature"), Value::Text("sisv"));
  EXPECT_EQ(doc->ToXml().find("sisv"), std::string::npos);
}

TEST_F(XsdtRead, WhatPairsWithNoRowIsPassedOver) {
  auto doc = Make("tst_Doc");
  Read(*doc, "<Doc><Otro>x</Otro><Fantasma>f</Fantasma><Titulo>t</Titulo><!-- c --></Doc>");
  EXPECT_EQ(doc->Get("titulo"), Value::Text("t"));
  // Plain values and the items of a type without rows are not read.
  Read(*doc, "<Doc><Telefono>1</Telefono></Doc>");
  // ToXml does write a plain value such as a phone number in this list, so the list does not
  // survive a round trip.
  EXPECT_EQ(doc->List("telefonos")->count(), 0u);
  auto wrap = Make("tst_Wrap");
  Read(*wrap, "<Wrap><Item><Valor>v</Valor></Item></Wrap>");
  EXPECT_EQ(wrap->List("items")->count(), 0u);
}

// Two ways for an item class to be refused. The first name has the mark, but what follows names no
// class; the second names a real class but lacks the mark. In both cases the elements are passed
// over and the lists stay empty.
TEST_F(XsdtRead, ItemsAreMadeOnlyOfRegisteredClassesNamedAfterTheMark) {
  std::vector<SdtDataRecord> records = testing::DefaultRecords();
  for (SdtDataRecord& r : records) {
    if (r.owner_id != testing::kDocId) continue;
    if (r.member == "lineas") r.item_class = "sdt_no_such_class";
    if (r.member == "envueltas") r.item_class = "tst_Line";  // no "sdt" mark
  }
  WriteMetadata(records);
  auto doc = Make("tst_Doc");
  Read(*doc, "<Doc><Linea/><Grupo><Linea/></Grupo></Doc>");
  EXPECT_EQ(doc->List("lineas")->count(), 0u);
  EXPECT_EQ(doc->List("envueltas")->count(), 0u);
}

// The empty text sets a missing file apart from one that exists but cannot be read or parsed,
// which gives logical false. A directory of that name counts as missing.
TEST_F(XsdtRead, AMissingFileGivesTheEmptyText) {
  auto doc = Make("tst_Doc");
  EXPECT_EQ(doc->FromXml("no_such.xml"), Value::Text(""));
  std::filesystem::create_directory(dir / "sub");
  EXPECT_EQ(doc->FromXml("sub"), Value::Text(""));
}

TEST_F(XsdtRead, FileNamesMatchInAnyLetterCase) {
  Put("Entrada.XML", "<Doc><Titulo>t</Titulo></Doc>");
  auto doc = Make("tst_Doc");
  EXPECT_EQ(doc->FromXml("entrada.xml"), Value::Logical(true));
  EXPECT_EQ(doc->Get("titulo"), Value::Text("t"));
}

// In the first text Titulo is complete before the error is met, so the value "before" survives
// only if nothing is stored until the whole file has parsed. The empty file is a parse failure
// too, not a missing file.
TEST_F(XsdtRead, AFileThatDoesNotParseGivesFalseAndChangesNothing) {
  auto doc = Make("tst_Doc");
  doc->Set("titulo", Value::Text("before"));
  for (const char* bad : {"<Doc><Titulo>x</Titulo>", "", "<Doc><Titulo>x</Doc>", "not xml"}) {
    EXPECT_EQ(Read(*doc, bad), Value::Logical(false)) << bad;
    EXPECT_EQ(doc->Get("titulo"), Value::Text("before"));
  }
}

TEST_F(XsdtRead, AFileThatCannotBeReadGivesFalseAndChangesNothing) {
  Put("entrada.xml", "<Doc><Titulo>t</Titulo></Doc>");
  auto doc = Make("tst_Doc");
  doc->Set("titulo", Value::Text("before"));
  // The file exists and is well formed; only opening it fails, with an I/O error. That must give
  // false and not the empty text of a missing file.
  testing_support::FaultFileSystem faulty(*testing_support::ParseFaultPlan("open@entrada.xml 1 EIO"));
  runtime::SetFileSystem(&faulty);
  const Value read = doc->FromXml("entrada.xml");
  // The replacement file system is global and points to a local object, so it is taken out
  // straight after the read, before any check can end the test.
  runtime::SetFileSystem(nullptr);
  EXPECT_EQ(read, Value::Logical(false));
  EXPECT_EQ(doc->Get("titulo"), Value::Text("before"));
}

// The document type alone is the reason to refuse, whatever it contains: a huge entity, a harmless
// element declaration, an external subset or an external entity. Each text is otherwise well
// formed, so false cannot come from a syntax error.
TEST_F(XsdtRead, ADocumentWithADocumentTypeGivesFalseAndChangesNothing) {
  // A real file stands behind the external references, so they fail because of the refusal and not
  // because their target is missing.
  const std::string secret = Put("secret.txt", "SECRET");
  // One 100 KB entity referenced 2,000 times: 200 MB of text if expanded.
  std::string expansion = "<!DOCTYPE Doc [<!ENTITY big \"" + std::string(100'000, 'x') + "\">]><Doc>";
  for (int i = 0; i < 2'000; ++i) expansion += "<Titulo>&big;</Titulo>";
  expansion += "</Doc>";
  const std::string cases[] = {
      expansion,
      std::string(kDecl) + "<!DOCTYPE Doc [<!ELEMENT Doc ANY>]><Doc><Titulo>t</Titulo></Doc>",
      "<!DOCTYPE Doc SYSTEM \"file://" + secret + "\"><Doc><Titulo>t</Titulo></Doc>",
      "<?xml version=\"1.0\"?><!DOCTYPE Doc [<!ENTITY x SYSTEM \"file://" + secret +
          "\">]><Doc><Titulo>&x;</Titulo><Nota>n&x;</Nota></Doc>",
  };
  for (const std::string& xml : cases) {
    auto doc = Make("tst_Doc");
    doc->Set("titulo", Value::Text("before"));
    // The first case is over 100,000 characters long, so only its beginning goes into the message.
    EXPECT_EQ(Read(*doc, xml), Value::Logical(false)) << xml.substr(0, 60);
    EXPECT_EQ(doc->Get("titulo"), Value::Text("before"));
  }
}

TEST_F(XsdtRead, TextsBecomeLatin1) {
  auto doc = Make("tst_Doc");
  // The accented letter is two bytes in UTF-8 and becomes the single byte f3; the three bytes of
  // the euro sign become a single question mark.
  Read(*doc, std::string(kDecl) + "<Doc><Titulo>Raz\xc3\xb3n \xe2\x82\xac</Titulo></Doc>");
  EXPECT_EQ(doc->Get("titulo"), Value::Text("Raz\xf3n ?")) << "the euro sign has no Latin-1 code";
}

// Number texts, and what a number member becomes.
struct NumberRead {
  const char* text;
  double value;
};

class XsdtReadNumber : public ::testing::TestWithParam<NumberRead> {};

// Leading blanks are skipped and reading stops at the first character that cannot continue a plain
// decimal. "1,5" gives 1 because a comma is no decimal point, "1e3" gives 1 because exponents are
// not known, and a text without digits gives 0.
TEST_P(XsdtReadNumber, FromTheStartOfTheText) {
  EXPECT_EQ(ReadNumber(GetParam().text).number(), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, XsdtReadNumber,
                         ::testing::Values(NumberRead{"12", 12}, NumberRead{"  12.50abc", 12.5},
                                           NumberRead{"-3", -3}, NumberRead{"+4.5", 4.5},
                                           NumberRead{".5", 0.5}, NumberRead{"1,5", 1},
                                           NumberRead{"abc", 0}, NumberRead{"-", 0},
                                           NumberRead{"1e3", 1}, NumberRead{"0.1", 0.1}));

struct DateRead {
  const char* text;
  int32_t jdn;  // 0: the empty date
  // Milliseconds since midnight. The date tests do not look at it, so their rows hold 0.
  int32_t millis;
};

class XsdtReadDate : public ::testing::TestWithParam<DateRead> {};

// Either separator is accepted, but both must be the same, and month and day may have one digit.
// Apart from blanks around it the whole text must be a date: a time after it, a day-first order or
// 30 February gives the empty date.
TEST_P(XsdtReadDate, YearFirst) {
  EXPECT_EQ(ReadDate(GetParam().text).jdn, GetParam().jdn) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, XsdtReadDate,
    ::testing::Values(DateRead{"2024/03/15", 2460385, 0}, DateRead{"2024-03-15", 2460385, 0},
                      DateRead{" 2024-3-15 ", 2460385, 0}, DateRead{"2024/02/30", 0, 0},
                      DateRead{"15/03/2024", 0, 0}, DateRead{"2024/03-15", 0, 0},
                      DateRead{"2024-03-15T10:00", 0, 0}, DateRead{"", 0, 0}));

class XsdtReadDateTime : public ::testing::TestWithParam<DateRead> {};

// Seconds are optional, while fractions and a zone suffix are accepted and dropped. The offset is
// not applied: 14:05:59-03:00 stays 14:05:59, or 50,759,000 ms. A missing or invalid time empties
// the date as well, so there is no half-filled result.
TEST_P(XsdtReadDateTime, DateThenTime) {
  runtime::DateTime t = ReadDateTime(GetParam().text);
  EXPECT_EQ(t.jdn, GetParam().jdn) << GetParam().text;
  EXPECT_EQ(t.millis, GetParam().millis) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, XsdtReadDateTime,
    ::testing::Values(DateRead{"2024/03/15 14:05", 2460385, (14 * 60 + 5) * 60000},
                      DateRead{"2024-03-15 14:05:59", 2460385, ((14 * 60 + 5) * 60 + 59) * 1000},
                      DateRead{"2024-03-15T14:05:59-03:00", 2460385,
                               ((14 * 60 + 5) * 60 + 59) * 1000},
                      DateRead{"2024-03-15T14:05:59.123Z", 2460385,
                               ((14 * 60 + 5) * 60 + 59) * 1000},
                      DateRead{"2024/03/15", 0, 0}, DateRead{"2024/03/15 25:00", 0, 0},
                      DateRead{"2024/03/15 14", 0, 0}, DateRead{"2024/03/15 14:05 x", 0, 0}));

}  // namespace
}  // namespace einvoice
