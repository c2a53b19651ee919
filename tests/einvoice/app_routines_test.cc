/*
 * Exercises the helpers that cut elements out of XML text, format a time as UTC, and read or
 * replace files. GetToken returns a whole element and GetValue strips the outer tags; the two
 * chain, since a failed search gives an empty string that GetValue accepts. The last test calls a
 * helper by name and shows that routines dropped from the registry come back when their module is
 * loaded.
 */
#include "einvoice/app_routines.h"

#include <gtest/gtest.h>

#include "einvoice/invoice_fixture.h"
#include "platform/runtime/calendar.h"
#include "support/label.h"

namespace einvoice {
namespace {

struct TokenCase {
  const char* text;
  const char* tag;
  int n;
  const char* element;
};

// GoogleTest finds this overload through the argument's namespace, so it must stay beside
// TokenCase; without it a case prints as the raw bytes of the struct.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << testsupport::Label(std::string(c.tag) + " " + std::to_string(c.n) + " in " + c.text); }

class GetTokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(GetTokenTest, TakesTheNthElementVerbatim) {
  const TokenCase& c = GetParam();
  EXPECT_EQ(GetToken(c.text, c.tag, c.n), c.element) << c.text << " / " << c.tag << " " << c.n;
}

// The tag must match the whole name, case and prefix included, so CFE does not match CFE_Adenda.
// Numbers start at 1 and follow the start tags: with one a nested in another, 1 is the outer
// element and 2 the inner. A closing bracket inside a quoted attribute does not end the tag.
INSTANTIATE_TEST_SUITE_P(Cases, GetTokenTest, ::testing::Values(
    TokenCase{"<a><CFE>1</CFE></a>", "CFE", 1, "<CFE>1</CFE>"},
    TokenCase{"<CFE_Adenda><CFE v=\"1\">x</CFE></CFE_Adenda>", "CFE", 1, "<CFE v=\"1\">x</CFE>"},
    TokenCase{"<CFE_Adenda>x</CFE_Adenda>", "CFE", 1, ""},
    TokenCase{"<CFE>1</CFE>\n<CFE>2</CFE>", "CFE", 2, "<CFE>2</CFE>"},
    TokenCase{"<CFE>1</CFE>\n<CFE>2</CFE>", "CFE", 3, ""},
    TokenCase{"<CFE>1</CFE>", "CFE", 0, ""},
    TokenCase{"<a><a>in</a>out</a>", "a", 1, "<a><a>in</a>out</a>"},
    TokenCase{"<a><a>in</a>out</a>", "a", 2, "<a>in</a>"},
    TokenCase{"x<Nro/>y<Nro>5</Nro>", "Nro", 1, "<Nro/>"},
    TokenCase{"<Nro a='1' />", "Nro", 1, "<Nro a='1' />"},
    TokenCase{"<t a=\"x>y\">v</t>", "t", 1, "<t a=\"x>y\">v</t>"},
    TokenCase{"<t>v</t >", "t", 1, "<t>v</t >"},
    TokenCase{"<t>never closed", "t", 1, ""},
    TokenCase{"<T>upper</T>", "t", 1, ""},
    TokenCase{"<dgi:xmlData>p</dgi:xmlData>", "xmlData", 1, ""},
    TokenCase{"<dgi:xmlData>p</dgi:xmlData>", "dgi:xmlData", 1, "<dgi:xmlData>p</dgi:xmlData>"},
    TokenCase{"", "CFE", 1, ""}));

TEST(AppRoutinesTest, GetValueIsTheContentBetweenTheTags) {
  EXPECT_EQ(GetValue("<MAIL a=\"1\">x@y.uy</MAIL>"), "x@y.uy");
  EXPECT_EQ(GetValue("<a><b>1</b></a>"), "<b>1</b>");
  EXPECT_EQ(GetValue("<a>R&amp;D</a>"), "R&amp;D");  // references stay as written
  EXPECT_EQ(GetValue("<a/>"), "");
  EXPECT_EQ(GetValue(""), "");
  EXPECT_EQ(GetValue(GetToken("<x>no tag here</x>", "MAIL", 1)), "");
}

TEST(AppRoutinesTest, GetEnvTokenPicksTheElementThatHoldsTheText) {
  const std::string text = "<CFE>1 a</CFE><CFE>2 b</CFE><CFE>3 b</CFE>";
  // The number counts matching elements only, so number 2 for the same text is the third CFE.
  EXPECT_EQ(GetEnvToken(text, "b", "CFE", 1), "<CFE>2 b</CFE>");
  EXPECT_EQ(GetEnvToken(text, "b", "CFE", 2), "<CFE>3 b</CFE>");
  EXPECT_EQ(GetEnvToken(text, "c", "CFE", 1), "");
}

TEST(AppRoutinesTest, XencriptaIsTheIdentityUnlessReplaced) {
  InvoiceSettings settings;
  EXPECT_EQ(Xencripta(settings, "clave"), "clave");
  settings.password_transform = [](std::string_view p) { return "x" + std::string(p); };
  EXPECT_EQ(Xencripta(settings, "clave"), "xclave");
}

TEST(AppRoutinesTest, IsoDateStringIsUtcThroughTheClock) {
  // 3723456 milliseconds after midnight is 01:02:03.456; the fraction is dropped.
  runtime::ManualClock clock(runtime::DateTime{runtime::JulianDayFromYmd({2026, 1, 2}), 3723'456});
  EXPECT_EQ(IsoDateString(clock), "2026-01-02T01:02:03Z");
  clock.set_utc_offset_minutes(-180);  // Montevideo: UTC is three hours ahead
  EXPECT_EQ(IsoDateString(clock), "2026-01-02T04:02:03Z");
  // Two hours ahead of UTC, 01:02:03 local time belongs to the day before, so the date must move
  // with the time.
  clock.set_utc_offset_minutes(120);
  EXPECT_EQ(IsoDateString(clock), "2026-01-01T23:02:03Z");
}

class AppFilesTest : public testing::InvoiceTest {};

TEST_F(AppFilesTest, FilesAreReadAndReplacedByteForByte) {
  // The explicit length carries the text past the NUL byte, where a plain C string would end.
  const std::string bytes("<a>\xF1\r\n\0</a>", 10);
  ASSERT_FALSE(WriteFileFromString(rt.files(), "Salida.XML", bytes));
  EXPECT_EQ(ReadStringFromFile(rt.files(), "salida.xml"), bytes);
  // The existing Salida.XML is rewritten although the case differs, and the shorter text leaves
  // none of the old bytes behind.
  ASSERT_FALSE(WriteFileFromString(rt.files(), "SALIDA.xml", "short"));
  EXPECT_EQ(work.Read("Salida.XML"), "short");
  EXPECT_EQ(ReadStringFromFile(rt.files(), "missing.xml"), "");
}

TEST_F(AppFilesTest, RoutinesAreCalledByNameWhileTheirModuleIsAvailable) {
  runtime::Value args[] = {runtime::Value::Text("<r><a>1</a><a>2</a></r>"), runtime::Value::Text("a"),
                           runtime::Value::Num(2)};
  EXPECT_EQ(rt.registry().Call("gettoken", args), runtime::Value::Text("<a>2</a>"));
  rt.registry().DropAll();
  EXPECT_FALSE(rt.registry().IsCallable("gettoken"));
  EXPECT_FALSE(rt.registry().IsCallable("xCrypCreate"));
  ASSERT_FALSE(rt.registry().Load(kCryptoModule));
  EXPECT_TRUE(rt.registry().IsCallable("xCrypCreate"));
}

}  // namespace
}  // namespace einvoice
