/*
 * Exercises Document::Parse and the Node tree it returns, on XML strings built inside the tests.
 * Well-formed input goes through MustParse, and Elements then picks out the element children whose
 * names, text or namespaces are compared. Input that has to be refused goes to Parse directly or
 * through ExpectRefused, which wants a null document and a reason. The XmlOutside fixture adds
 * real files on disk for such documents to refer to.
 */
#include "platform/xml/xml_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace xml {
namespace {

// Direct children only, in document order; text, comments and processing instructions are skipped,
// so an index here is not an index for child().
std::vector<Node> Elements(const Node& n) {
  std::vector<Node> out;
  for (const Node& c : n.children())
    if (c.is_element()) out.push_back(c);
  return out;
}

// The check inside is EXPECT because gtest's ASSERT macros work only in functions returning void.
// A failed parse therefore still returns null, and callers must assert the pointer before they use
// root().
std::unique_ptr<Document> MustParse(const std::string& bytes) {
  std::string error;
  auto doc = Document::Parse(bytes, &error);
  EXPECT_TRUE(doc) << error;
  return doc;
}

TEST(XmlDocument, TagNamesAsWrittenWithTheirPrefix) {
  auto doc = MustParse(
      "<r xmlns:a=\"urn:a\"><a:Caratula/><dgi:Caratula/><a:b:c/><Plain/></r>");
  ASSERT_TRUE(doc);
  std::vector<Node> kids = Elements(doc->root());
  ASSERT_EQ(kids.size(), 4u);
  EXPECT_EQ(kids[0].tag_name(), "a:Caratula");
  // An undeclared prefix stays part of the name as written.
  EXPECT_EQ(kids[1].tag_name(), "dgi:Caratula");
  // Two colons do not make a valid qualified name, yet the element is kept and its name is not cut
  // at either colon.
  EXPECT_EQ(kids[2].tag_name(), "a:b:c");
  EXPECT_EQ(kids[3].tag_name(), "Plain");
}

TEST(XmlDocument, ChildNodesOfEveryKindInOrder) {
  auto doc = MustParse("<r>t<!--c--><a/><?pi x?><b/></r>");
  ASSERT_TRUE(doc);
  const Node root = doc->root();
  // The five are the text t, the comment, a, the processing instruction and b; with elements alone
  // the count would be 2.
  ASSERT_EQ(root.child_count(), 5u);
  EXPECT_FALSE(root.child(0).is_element());
  EXPECT_FALSE(root.child(1).is_element());
  EXPECT_TRUE(root.child(2).is_element());
  EXPECT_FALSE(root.child(3).is_element());
  EXPECT_EQ(root.child(4).tag_name(), "b");
  // Index 5 is one past the last child and gives an invalid node, not a failure.
  EXPECT_FALSE(root.child(5).valid());
}

TEST(XmlDocument, TextHoldsTheDescendantsText) {
  auto doc = MustParse("<r><a>one<b>two<!--no--></b><?pi no?><![CDATA[<three>]]>&amp;&#243;<c><d>4</d></c>5</a>"
                       "<e></e></r>");
  ASSERT_TRUE(doc);
  std::vector<Node> kids = Elements(doc->root());
  // Comments and processing instructions add nothing, CDATA and references are resolved, and
  // &#243; becomes the UTF-8 bytes C3 B3. The 4 comes from d, two levels down, and the 5 from
  // after c. The literal is split because \xb3 followed directly by 45 would be read as one longer
  // hex escape.
  EXPECT_EQ(kids[0].text(), "onetwo<three>&\xc3\xb3" "45");
  EXPECT_EQ(kids[0].child(0).text(), "one");
  EXPECT_EQ(kids[1].text(), "");
}

TEST(XmlDocument, AttributesByName) {
  auto doc = MustParse("<r version=\"1.0\" xmlns=\"urn:x\" empty=\"\"/>");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->root().attribute("version"), "1.0");
  // An attribute that is present but empty differs from a missing one: a nullopt would not compare
  // equal to "".
  EXPECT_EQ(doc->root().attribute("empty"), "");
  EXPECT_EQ(doc->root().attribute("missing"), std::nullopt);
}

TEST(XmlDocument, BrokenDocumentsDoNotParse) {
  // In turn: no input, an unclosed root, crossed tags, no element, two roots, an unquoted
  // attribute value.
  for (const char* bad : {"", "<r>", "<r><a></r>", "text only", "<r/><r/>", "<r a=1/>"}) {
    std::string error;
    EXPECT_EQ(Document::Parse(bad, &error), nullptr) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

// A byte the declared encoding cannot convert says nothing on standard
// error (the text is then read as Latin-1).
TEST(XmlDocument, AnEncodingErrorPrintsNothing) {
  ::testing::internal::CaptureStderr();
  // In Shift_JIS 81 opens a two-byte character, and the < after it cannot be the second byte, so
  // conversion fails there. As Latin-1 it is U+0081, which is C2 81 in UTF-8.
  auto doc = Document::Parse("<?xml version=\"1.0\" encoding=\"SHIFT_JIS\"?><r>\x81</r>");
  // This call also ends the capture, so it comes before the ASSERT, whose early return would
  // otherwise leave standard error redirected.
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->root().text(), "\xc2\x81");
}

TEST(XmlDocument, NestingBeyondTheParserLimitDoesNotParse) {
  std::string deep;
  // The tags balance, so depth is the only reason left to refuse the document.
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  for (int i = 0; i < 5000; ++i) deep += "</a>";
  EXPECT_EQ(Document::Parse(deep), nullptr);
}

// Refused, with the reason said.
void ExpectRefused(const std::string& bytes) {
  // Only EXPECT is used, so a loop over several inputs goes on after a failure. The message shows
  // just 80 bytes because some inputs run to hundreds of kilobytes.
  std::string error;
  EXPECT_EQ(Document::Parse(bytes, &error), nullptr) << bytes.substr(0, 80);
  EXPECT_FALSE(error.empty());
}

TEST(XmlDocument, EntityAmplificationDoesNotParse) {
  // Each level refers ten times to the one before: a is 10 characters, e0 is 100, and e9, the one
  // used in the root, would be 10^11.
  std::string doc = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">";
  std::string prev = "a";
  for (int i = 0; i < 10; ++i) {
    std::string name = "e" + std::to_string(i);
    doc += "<!ENTITY " + name + " \"";
    for (int k = 0; k < 10; ++k) doc += "&" + prev + ";";
    doc += "\">";
    prev = name;
  }
  doc += "]><r>&" + prev + ";</r>";
  ExpectRefused(doc);
}

TEST(XmlDocument, OneLargeEntityReferencedManyTimesDoesNotParse) {
  // Within libxml2's amplification limit, but its text would be 400 MB.
  std::string doc = "<!DOCTYPE r [<!ENTITY big \"" + std::string(20'000, 'x') + "\">]><r>";
  for (int i = 0; i < 20'000; ++i) doc += "<a>&big;</a>";
  ExpectRefused(doc + "</r>");
}

TEST(XmlDocument, AnyDocumentTypeDeclarationIsRefused) {
  for (const char* bad : {"<!DOCTYPE r><r/>", "<!DOCTYPE r []><r>t</r>",
                          "<!DOCTYPE r [<!ELEMENT r (#PCDATA)>]><r>t</r>",
                          "<?xml version=\"1.0\"?>\n<!DOCTYPE r PUBLIC \"-//X//Y//EN\" \"r.dtd\"><r/>"}) {
    ExpectRefused(bad);
  }
  // An entity without a declaration is no entity.
  ExpectRefused("<r>&undeclared;</r>");
}

class XmlOutside : public ::testing::Test {
 protected:
  std::string Put(const std::string& name, const std::string& bytes) {
    dir_.Write(name, bytes);
    return (dir_.path() / name).string();
  }
  testsupport::TempDir dir_{"xmldoc"};
};

TEST_F(XmlOutside, ExternalEntityIsNotFetched) {
  const std::string secret = Put("secret.txt", "SECRET");
  std::string error;
  EXPECT_EQ(Document::Parse("<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret +
                                "\"><!ENTITY i \"inner\">]><r><a>&x;</a><b>&i;</b></r>",
                            &error),
            nullptr);
  // The reason given must not quote the content of the file either.
  EXPECT_EQ(error.find("SECRET"), std::string::npos);
}

TEST_F(XmlOutside, ExternalDtdIsNotLoaded) {
  const std::string dtd = Put("ext.dtd", "<!ENTITY e \"LOADED\"><!ATTLIST r d CDATA \"DEFAULT\">");
  ExpectRefused("<!DOCTYPE r SYSTEM \"" + dtd + "\"><r>&e;</r>");
  // Nothing here needs the DTD, unlike the &e; above, so the refusal cannot come from an undefined
  // entity.
  ExpectRefused("<!DOCTYPE r SYSTEM \"" + dtd + "\"><r/>");
}

TEST_F(XmlOutside, NetworkReferencesAreNotFollowed) {
  // Port 9 on loopback: nothing listens, and nothing may be asked.
  ExpectRefused(
      "<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/x.dtd\" [<!ENTITY n SYSTEM "
      "\"http://127.0.0.1:9/n\">]><r>&n;</r>");
}

TEST(XmlDocument, ElementsKnowTheirLocalNameAndNamespace) {
  auto doc = MustParse("<s:E xmlns:s=\"urn:s\"><s:B><F xmlns=\"urn:d\"/><G/></s:B></s:E>");
  ASSERT_TRUE(doc);
  const Node root = doc->root();
  EXPECT_EQ(root.local_name(), "E");
  EXPECT_EQ(root.namespace_uri(), "urn:s");
  // The children of s:B. The default namespace declared on F ends with F, so its sibling G, which
  // has no prefix, is in no namespace.
  const std::vector<Node> inner = Elements(Elements(root)[0]);
  ASSERT_EQ(inner.size(), 2u);
  EXPECT_EQ(inner[0].local_name(), "F");
  EXPECT_EQ(inner[0].namespace_uri(), "urn:d");
  EXPECT_EQ(inner[1].namespace_uri(), "");
}

TEST(XmlDocument, DeclaredEncodingsAreRead) {
  auto latin = MustParse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>Raz\xf3n</r>");
  ASSERT_TRUE(latin);
  EXPECT_EQ(latin->root().text(), "Raz\xc3\xb3n");
  auto utf8 = MustParse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>Raz\xc3\xb3n</r>");
  ASSERT_TRUE(utf8);
  EXPECT_EQ(utf8->root().text(), "Raz\xc3\xb3n");
}

TEST(XmlDocument, SingleByteTextUnderAUtf8DeclarationIsReadAsLatin1) {
  // F3 opens a four-byte sequence in UTF-8 and n cannot continue it, so the declaration does not
  // hold. Read as Latin-1, F3 and F1 become C3 B3 and C3 B1.
  auto doc = MustParse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>Raz\xf3n \xf1</r>");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->root().text(), "Raz\xc3\xb3n \xc3\xb1");
  // Still broken as Latin-1: no document.
  EXPECT_EQ(Document::Parse("<r>Raz\xf3n</x>"), nullptr);
}

}  // namespace
}  // namespace xml
