/*
 * Checks the exact text an XML writer builds and the calls it refuses. A start tag accepts
 * attributes until content follows, and elements must be ended in turn, which depth and ok let a
 * caller confirm. Escaping is tested both on its own, through a table of cases, and through the
 * writer.
 */
#include "platform/xml/xml_writer.h"

#include <gtest/gtest.h>

namespace xml {
namespace {

TEST(XmlWriter, OneElementPerLineWithExplicitEndTags) {
  Writer w;
  w.StartElement("Parent");
  w.Attribute("version", "1.0");
  w.Element("Leaf", "text");
  // An element started and ended with nothing inside comes out like one given empty text: both
  // tags on one line, not the self-closing form.
  w.StartElement("Empty");
  w.EndElement();
  w.Element("Blank", "");
  w.EndElement();
  EXPECT_EQ(w.text(),
            "<Parent version=\"1.0\">\n"
            "<Leaf>text</Leaf>\n"
            "<Empty></Empty>\n"
            "<Blank></Blank>\n"
            "</Parent>\n");
  EXPECT_TRUE(w.ok());
  EXPECT_EQ(w.depth(), 0u);
}

TEST(XmlWriter, RawTextIsInsertedUnchangedAfterTheStartTag) {
  Writer w;
  w.StartElement("A");
  // Raw does no escaping, so the bare ampersand stays, and the line break has to come from the
  // caller.
  w.Raw("<B>x & y</B>\n");
  w.EndElement();
  EXPECT_EQ(w.text(), "<A>\n<B>x & y</B>\n</A>\n");
}

TEST(XmlWriter, OpeningWritesNothing) {
  Writer w;
  EXPECT_EQ(w.text(), "");
}

// One input, whether it is escaped as an attribute value, and the expected result.
struct EscapeCase {
  const char* text;
  bool attribute;
  const char* written;
};

class XmlEscape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(XmlEscape, Writes) {
  EXPECT_EQ(Escape(GetParam().text, GetParam().attribute), GetParam().written);
}

// Double quotes are escaped only in attributes. Escaping > keeps "]]>" out of text, where XML
// forbids it. Control characters other than tab, LF and CR are dropped. The literal with \x1f is
// split because the e of "end" would otherwise be read as a further hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlEscape,
    ::testing::Values(EscapeCase{"a&b<c>d", false, "a&amp;b&lt;c&gt;d"},
                      EscapeCase{"say \"hi\"", false, "say \"hi\""},
                      EscapeCase{"say \"hi\"", true, "say &quot;hi&quot;"},
                      EscapeCase{"]]>", false, "]]&gt;"},
                      EscapeCase{"tab\tlf\ncr\r", false, "tab\tlf\ncr\r"},
                      EscapeCase{"nul\x01\x02\x1f" "end", false, "nulend"},
                      // Bytes above 127 pass unchanged (Latin-1 "Razón").
                      EscapeCase{"Raz\xf3n", false, "Raz\xf3n"},
                      EscapeCase{"", true, ""}));

TEST(XmlWriter, EscapesTextAndAttributes) {
  Writer w;
  w.StartElement("A");
  w.Attribute("v", "<\"&\">");
  w.Element("B", "1 < 2 & 3 > 2");
  w.EndElement();
  EXPECT_EQ(w.text(), "<A v=\"&lt;&quot;&amp;&quot;&gt;\">\n<B>1 &lt; 2 &amp; 3 &gt; 2</B>\n</A>\n");
}

TEST(XmlWriter, RefusesWhatWouldNotBeWellFormed) {
  {
    // Every case takes a new Writer, so one refusal cannot affect the next. A refused name also
    // leaves no partial tag in the text.
    Writer w;
    w.StartElement("a b");
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(w.text(), "");
  }
  {
    Writer w;
    w.Element("", "x");
    EXPECT_FALSE(w.ok());
  }
  {
    Writer w;
    w.Element("<x>", "x");
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(w.text(), "");
  }
  {
    Writer w;
    w.Attribute("a", "1");  // no start tag
    EXPECT_FALSE(w.ok());
  }
  {
    Writer w;
    w.StartElement("A");
    // Writing B completes the start tag of A, so there is no longer a place for an attribute.
    w.Element("B", "");
    w.Attribute("a", "1");  // after content
    EXPECT_FALSE(w.ok());
  }
  {
    Writer w;
    w.EndElement();
    EXPECT_FALSE(w.ok());
  }
}

// Digits, hyphens and dots are accepted inside a name but not as its first character.
TEST(XmlName, AcceptsXmlNamesOnly) {
  for (const char* good : {"A", "_a", "a1", "a-b.c", "dgi:CFE", "Rsmn_Tck_CtaAj_Cont_Nota_Credi"})
    EXPECT_TRUE(IsXmlName(good)) << good;
  for (const char* bad : {"", "1a", "-a", ".a", "a b", "a>", "a\"", "a/b", "a&b"})
    EXPECT_FALSE(IsXmlName(bad)) << bad;
}

}  // namespace
}  // namespace xml
