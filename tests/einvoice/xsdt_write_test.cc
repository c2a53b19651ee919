// Writing data types as XML: ToXml, ToString and the member walk.
#include <gtest/gtest.h>

#include "einvoice/types/sdt_value_text.h"
#include "sdt_fixture.h"

namespace einvoice {
namespace {

using runtime::Value;
using testing::Jdn;
using testing::SdtTest;

// Only the declaration ends in a carriage return and newline; the lines after it end in a bare
// newline, so the two must not be made alike.
constexpr char kDecl[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

class XsdtWrite : public SdtTest {};

// Shows where the two forms differ: ToXml adds the declaration and the namespace, writes the empty
// Nota and ends without a newline. ToString leaves all of these out and ends with a newline. The
// zero Total is in both.
TEST_F(XsdtWrite, AnEmptyDocument) {
  auto doc = Make("tst_Doc");
  EXPECT_EQ(doc->ToXml(), std::string(kDecl) +
                              "<Doc version=\"\" xmlns=\"urn:test:doc\">\n"
                              "<Nota></Nota>\n"
                              "<Total>0</Total>\n"
                              "</Doc>");
  EXPECT_EQ(doc->ToString(), "<Doc version=\"\">\n<Total>0</Total>\n</Doc>\n");
  EXPECT_TRUE(XmllintAccepts(doc->ToXml()));
}

// The expected text fixes both order and layout. Nota and Total were never set, yet appear in
// their own places between the others, and an element with children puts each child on a line of
// its own.
TEST_F(XsdtWrite, ADocumentWithEveryKindOfMember) {
  auto doc = Make("tst_Doc");
  doc->Set("version", Value::Text("1.0"));
  // Only the angle brackets and the ampersand are escaped; quotes may stand as they are in element
  // text.
  doc->Set("titulo", Value::Text("T <1> & \"2\""));
  // The second argument does not pad the output: the number is written as 1234.5, not 1234.50.
  doc->Set("monto", Value::Num(1234.5, 2));
  doc->Set("fecha", Value::OfDate({Jdn(2024, 3, 15)}));
  doc->Set("hora", Value::OfDateTime({Jdn(2024, 3, 15), ((14 * 60 + 5) * 60 + 59) * 1000}));
  doc->Object("cabeza")->Set("codigo", Value::Text("H1"));
  auto line = Make("tst_Line");
  line->Set("nombre", Value::Text("uno"));
  auto code = Make("tst_Code");
  // The code's other member, valor, stays blank and so has no element in the expected text.
  code->Set("tipo", Value::Text("INT"));
  line->List("codigos")->Add(code);
  doc->List("lineas")->Add(line);
  auto wrapped = Make("tst_Line");
  // This list has a wrapper, so its item stands inside Grupo, while the items of "lineas" stand
  // directly in Doc.
  wrapped->Set("precio", Value::Num(3));
  doc->List("envueltas")->Add(wrapped);
  doc->List("telefonos")->Add(Value::Text("099 1"));
  doc->Set("signature", Value::Text("never written"));
  doc->Set("firmavalor", Value::Text("never written"));
  const std::string xml = doc->ToXml();
  EXPECT_EQ(xml, std::string(kDecl) +
                     "<Doc version=\"1.0\" xmlns=\"urn:test:doc\">\n"
                     "<Titulo>T &lt;1&gt; &amp; \"2\"</Titulo>\n"
                     "<Nota></Nota>\n"
                     "<Monto>1234.5</Monto>\n"
                     "<Total>0</Total>\n"
                     "<Fecha>2024/03/15</Fecha>\n"
                     "<Hora>2024/03/15 14:05</Hora>\n"
                     "<Cabeza>\n<Codigo>H1</Codigo>\n<Numero>0</Numero>\n</Cabeza>\n"
                     "<Linea>\n<Nombre>uno</Nombre>\n<Codigo>\n<Tipo>INT</Tipo>\n</Codigo>\n"
                     "</Linea>\n"
                     "<Grupo>\n<Linea>\n<Precio>3</Precio>\n</Linea>\n</Grupo>\n"
                     "<Telefono>099 1</Telefono>\n"
                     "</Doc>");
  EXPECT_TRUE(XmllintAccepts(xml));
}

// One member set on an empty tst_Doc; the line that must (or must not)
// appear in ToXml and in ToString.
struct WriteCase {
  const char* member;
  Value value;
  // Searched for as a part of the output. Where nothing may be written, the cases give only an
  // opening tag or a bare name, so that the element would be found whatever its content.
  const char* line;  // an element line, or an attribute text
  bool in_xml;
  bool in_string;
};

class XsdtWriteMember : public SdtTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(XsdtWriteMember, Writes) {
  const WriteCase& c = GetParam();
  auto doc = Make("tst_Doc");
  // Stops the case when the member cannot be set; otherwise a misspelt name would pass every case
  // that expects nothing to be written.
  ASSERT_TRUE(doc->Set(c.member, c.value));
  const std::string xml = doc->ToXml();
  const std::string str = doc->ToString();
  EXPECT_EQ(xml.find(c.line) != std::string::npos, c.in_xml) << xml;
  EXPECT_EQ(str.find(c.line) != std::string::npos, c.in_string) << str;
  EXPECT_TRUE(XmllintAccepts(xml)) << xml;
}

INSTANTIATE_TEST_SUITE_P(
    Members, XsdtWriteMember,
    ::testing::Values(
        // Blank texts: never by ToString, by ToXml only with the flag.
        WriteCase{"titulo", Value::Text("   "), "<Titulo>", false, false},
        WriteCase{"nota", Value::Text("   "), "<Nota>   </Nota>\n", true, false},
        WriteCase{"nota", Value::Text(""), "<Nota></Nota>\n", true, false},
        WriteCase{"titulo", Value::Text("ab  "), "<Titulo>ab  </Titulo>\n", true, true},
        // Zero: written exactly when the row says so, in both forms.
        WriteCase{"monto", Value::Num(0), "<Monto>", false, false},
        WriteCase{"total", Value::Num(0), "<Total>0</Total>\n", true, true},
        WriteCase{"monto", Value::Num(-3.25, 2), "<Monto>-3.25</Monto>\n", true, true},
        // Dates and date-times are always written.
        WriteCase{"fecha", Value::OfDate({}), "<Fecha></Fecha>\n", true, true},
        WriteCase{"fecha", Value::OfDate({2460385}), "<Fecha>2024/03/15</Fecha>\n", true, true},
        WriteCase{"hora", Value::OfDateTime({}), "<Hora></Hora>\n", true, true},
        WriteCase{"hora", Value::OfDateTime({2460385, 59 * 1000}), "<Hora>2024/03/15 00:00</Hora>",
                  true, true},
        // A date kept as text is written as that text.
        WriteCase{"fecha", Value::Text("2024-03-15"), "<Fecha>2024-03-15</Fecha>\n", true, true},
        // Logical and no value write nothing.
        WriteCase{"titulo", Value::Logical(true), "<Titulo>", false, false},
        WriteCase{"titulo", Value(), "<Titulo>", false, false},
        // Never as elements, in any letter case of their element names.
        WriteCase{"signature", Value::Text("S"), "Signature", false, false},
        WriteCase{"firmavalor", Value::Text("S"), "SIGNATUREVALUE", false, false},
        WriteCase{"version", Value::Text("2.0"), "<version>", false, false},
        // `version` is the attribute: a text, even empty, is written.
        WriteCase{"version", Value::Text("2.0"), "version=\"2.0\"", true, true},
        WriteCase{"version", Value::Text(""), "version=\"\"", true, true},
        WriteCase{"version", Value(), "<Doc version=", false, false},
        WriteCase{"version", Value::Num(1), "<Doc version=", false, false}));

// Without a namespace the attribute is written empty and not left out, so the root of ToXml has
// the same form for every type tested here.
TEST_F(XsdtWrite, AnEmptyNamespaceStillGetsItsAttribute) {
  auto head = Make("tst_Head");
  EXPECT_EQ(head->ToXml(), std::string(kDecl) +
                               "<HeadType xmlns=\"\">\n<Numero>0</Numero>\n</HeadType>");
}

// An empty HeadType written on its own still shows its zero Numero, but as a member the whole
// object is dropped while it is empty. Setting numero to 7 is enough to bring it back.
TEST_F(XsdtWrite, AnEmptyDataTypeMemberIsNotWrittenDespiteItsFlags) {
  auto doc = Make("tst_Doc");
  EXPECT_EQ(doc->ToXml().find("Cabeza"), std::string::npos);
  doc->Object("cabeza")->Set("numero", Value::Num(7));
  EXPECT_NE(doc->ToXml().find("<Cabeza>\n<Numero>7</Numero>\n</Cabeza>\n"), std::string::npos);
}

TEST_F(XsdtWrite, AListWhoseSlotsAreAllEmptiedWritesOnlyItsWrapper) {
  auto doc = Make("tst_Doc");
  for (const char* list : {"envueltas", "lineas"}) {
    doc->List(list)->Add(Make("tst_Line"));
    doc->List(list)->Add(Make("tst_Line"));
    // Two items are added and removed twice, yet one slot remains, as the count below confirms.
    // Writers must therefore cope with a slot that holds no object and not judge by the count
    // alone.
    doc->List(list)->Remove(1);
    doc->List(list)->Remove();
    ASSERT_EQ(doc->List(list)->count(), 1u);
  }
  // Of the two lists only "envueltas" has a wrapper, and it is written empty; "lineas" leaves no
  // trace.
  std::string xml = doc->ToString();
  EXPECT_NE(xml.find("<Grupo></Grupo>\n"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("Linea"), std::string::npos) << xml;
}

// Whether a list gets a wrapper, by its row's element and item names.
struct WrapperCase {
  const char* element;
  const char* item;
  bool wrapper;
};

class XsdtWrapper : public SdtTest, public ::testing::WithParamInterface<WrapperCase> {};

// Replaces the names in the row for "lineas" and looks for the element name followed directly by
// an item. The second check holds in every case, because the items are written as Linea whether or
// not something surrounds them.
TEST_P(XsdtWrapper, Rule) {
  std::vector<SdtDataRecord> records = testing::DefaultRecords();
  for (SdtDataRecord& r : records) {
    if (r.owner_id == testing::kDocId && r.member == "lineas") {
      r.element = GetParam().element;
      r.item_element = GetParam().item;
    }
  }
  WriteMetadata(records);
  auto doc = Make("tst_Doc");
  auto line = Make("tst_Line");
  line->Set("nombre", Value::Text("n"));
  doc->List("lineas")->Add(line);  // the items are named "Linea" by the list
  const std::string wrapped = std::string("<") + GetParam().element + ">\n<Linea>";
  const std::string xml = doc->ToString();
  EXPECT_EQ(xml.find(wrapped) != std::string::npos, GetParam().wrapper) << xml;
  EXPECT_NE(xml.find("<Linea>\n<Nombre>n</Nombre>\n</Linea>\n"), std::string::npos) << xml;
}

// In these cases a wrapper appears when the row names an item and the element name does not begin
// with that name. Lineas begins with Linea, so no wrapper; Lin is shorter than Linea, so it gets
// one; an empty item name gives none.
INSTANTIATE_TEST_SUITE_P(Names, XsdtWrapper,
                         ::testing::Values(WrapperCase{"Linea", "Linea", false},
                                           WrapperCase{"Lineas", "Linea", false},
                                           WrapperCase{"Detalle", "", false},
                                           WrapperCase{"Detalle", "Linea", true},
                                           WrapperCase{"Lin", "Linea", true}));

// As the root of ToXml such a type comes out as an empty element, even though its list has an
// item, while ToString writes the item. The nota member has no row and appears in neither form.
TEST_F(XsdtWrite, ATypeWithoutRowsWritesItsItemsOnlyInsideAnOwner) {
  auto wrap = Make("tst_Wrap");
  auto code = Make("tst_Code");
  code->Set("valor", Value::Text("v"));
  wrap->List("items")->Add(code);
  wrap->Set("nota", Value::Text("not a row"));
  EXPECT_EQ(wrap->ToXml(), std::string(kDecl) + "<Wrap xmlns=\"\"></Wrap>");
  EXPECT_EQ(wrap->ToString(), "<Wrap>\n<Item>\n<Valor>v</Valor>\n</Item>\n</Wrap>\n");
  EXPECT_TRUE(XmllintAccepts(wrap->ToXml()));
}

// The object has a value set, so the empty result comes from the missing element name and not from
// a lack of content. Not even the declaration is written.
TEST_F(XsdtWrite, ATypeWithoutAnElementNameWritesNothing) {
  auto head = Make("tst_Head");
  head->set_xmlname("");
  head->Set("codigo", Value::Text("x"));
  EXPECT_EQ(head->ToXml(), "");
  EXPECT_EQ(head->ToString(), "");
}

// Writing twice must give the same text, which would fail if the walk added, renamed or cleared
// anything on its way.
TEST_F(XsdtWrite, WritingLeavesTheObjectUnchanged) {
  auto doc = Make("tst_Doc");
  doc->Set("titulo", Value::Text("x"));
  doc->List("lineas")->Add(Make("tst_Line"));
  const std::string first = doc->ToXml();
  EXPECT_EQ(doc->ToXml(), first);
  EXPECT_EQ(doc->List("lineas")->count(), 1u);
  EXPECT_EQ(doc->Get("titulo"), Value::Text("x"));
}

struct NumberCase {
  double value;
  const char* text;
};

class XsdtNumberText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(XsdtNumberText, IsDecimalWithAPointAndNoExponent) {
  EXPECT_EQ(NumberText(GetParam().value), GetParam().text);
}

// 0.1 + 0.2 is slightly more than 0.3 as a double, so the text must be rounded to fewer digits
// than the full value has. Negative zero loses its sign, and 1e20 lies beyond a 64-bit integer, so
// converting through one would not do.
INSTANTIATE_TEST_SUITE_P(Values, XsdtNumberText,
                         ::testing::Values(NumberCase{0, "0"}, NumberCase{-0.0, "0"},
                                           NumberCase{101, "101"}, NumberCase{12.5, "12.5"},
                                           NumberCase{-3.25, "-3.25"}, NumberCase{0.1 + 0.2, "0.3"},
                                           NumberCase{1234567.891, "1234567.891"},
                                           NumberCase{1e15, "1000000000000000"},
                                           NumberCase{1e20, "100000000000000000000"},
                                           NumberCase{0.0000001, "0.0000001"},
                                           NumberCase{-0.00012345, "-0.00012345"}));

}  // namespace
}  // namespace einvoice
