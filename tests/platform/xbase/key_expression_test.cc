// Key expressions: the encodings keys are made of, user functions by name,
// and compile errors.
#include "platform/xbase/key_expression.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixture_table.h"
#include "platform/runtime/calendar.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text.h"

namespace xbase {
namespace {

using runtime::Value;

// A record of named fields holding Values (no stored bytes).
class FakeRecord : public RecordView {
 public:
  // Each entry pairs what FindField reports to the compiler (type, width, decimals) with the value
  // that evaluation reads. The two are set apart from each other, so a test can change the value
  // while the declared width stays as compiled.
  struct F {
    std::string name;
    char type;
    int width, decimals;
    Value value;
  };
  explicit FakeRecord(std::vector<F> fields) : fields_(std::move(fields)) {}
  // The search ignores case, so an expression may write "n4" for "N4". The index returned is the
  // position in fields_, which is what FieldValue takes later; the vector must therefore keep its
  // order once an expression has been compiled against the record.
  std::optional<KeyField> FindField(std::string_view name) const override {
    for (size_t i = 0; i < fields_.size(); ++i) {
      if (runtime::EqualsNoCase(fields_[i].name, name)) {
        return KeyField{static_cast<int>(i), fields_[i].type, fields_[i].width, fields_[i].decimals};
      }
    }
    return std::nullopt;
  }
  Value FieldValue(int i) const override { return fields_[static_cast<size_t>(i)].value; }
  // The name must be one of the record's fields, because the result of FindField is dereferenced
  // without a test.
  void Set(std::string_view name, Value v) { fields_[static_cast<size_t>(FindField(name)->index)].value = std::move(v); }

 private:
  std::vector<F> fields_;
};

int32_t Jdn(int y, int m, int d) { return runtime::JulianDayFromYmd({y, m, d}); }

// Texts are padded to the declared width by hand, as a stored field would be: "ABC" plus 11 blanks
// fills the 14 of RUC_ACREED. The \xF1 literal is split from "and" because a hex escape takes
// every hex digit after it, and 'a' is one.
FakeRecord Sample() {
  return FakeRecord({{"N4", 'N', 4, 0, Value::Num(0)},
                     {"N2", 'N', 2, 0, Value::Num(0)},
                     {"N11_3", 'N', 11, 3, Value::Num(0, 3)},
                     {"RUC_ACREED", 'C', 14, 0, Value::Text("ABC           ")},
                     {"NRO_ACREED", 'N', 6, 0, Value::Num(17)},
                     {"NOMBRE", 'C', 6, 0, Value::Text("\xF1" "and\xFA ")},
                     {"FECHA", 'D', 8, 0, Value::OfDate({Jdn(2024, 3, 15)})},
                     {"VACIA", 'D', 8, 0, Value::OfDate({})},
                     {"HORA", 'T', 8, 0, Value::OfDateTime({Jdn(2024, 3, 15), (8 * 3600 + 30 * 60) * 1000})},
                     {"HORAV", 'T', 8, 0, Value::OfDateTime({})},
                     {"ACTIVO", 'L', 1, 0, Value::Logical(true)}});
}

struct Case {
  const char* expr;
  const char* field;  // set before evaluating, when not null
  double number;
  const char* key;
};

// The rows cover right-justified numbers, a result wider than its operand (99 - -9 = 108), empty
// dates that key as blanks of full width, and the descending helpers. tzdesc maps each byte to 254
// minus itself: 'A' is 0x41 and gives 0xBD, a blank is 0x20 and gives 0xDE. tzddesc subtracts the
// day from that of 9999-01-01: 5373120 - 2460385 = 2912735 for 2024-03-15, and 08:30 takes off a
// further 0.354167.
const Case kCases[] = {
    {"STR(n4,4)", "n4", 3, "   3"},
    {"STR(n4,4)", "n4", -5, "  -5"},
    {"STR(99-n2,3)", "n2", 99, "  0"},
    {"STR(99-n2,3)", "n2", 0, " 99"},
    {"STR(99-n2,3)", "n2", -9, "108"},
    {"STR(99-n2,3)", "n2", 5, " 94"},
    {"STR(9999999.999-N11_3,12,3)", "n11_3", 1.5, " 9999998.499"},
    {"STR(n11_3,11,3)", "n11_3", 12.5, "     12.500"},
    {"ruc_acreed+STR(nro_acreed,6)", nullptr, 0, "ABC               17"},
    {"DTOS(fecha)", nullptr, 0, "20240315"},
    {"DTOS(vacia)", nullptr, 0, "        "},
    {"DTOS(hora)", nullptr, 0, "20240315"},
    {"TTOC(hora,1)", nullptr, 0, "20240315083000"},
    {"TTOC(horav,1)", nullptr, 0, "              "},
    {"UPPER(nombre)", nullptr, 0, "\xD1" "AND\xDA "},
    {"nombre+DTOS(fecha)", nullptr, 0, "\xF1" "and\xFA 20240315"},
    {"tzdesc(ruc_acreed)", nullptr, 0, "\xBD\xBC\xBB\xDE\xDE\xDE\xDE\xDE\xDE\xDE\xDE\xDE\xDE\xDE"},
    {"STR(n4,4)+tzddesc(fecha)", "n4", 1, "   1 2912735.000000"},
    {"tzddesc(hora)", nullptr, 0, "       2912734.645833"},
};

TEST(KeyExpression, KeysAreTheEncodingsOfTheirParts) {
  KeyFunctions fns;
  testing::RegisterDescendingHelpers(&fns);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expr);
    FakeRecord r = Sample();
    Result<KeyExpression> e = KeyExpression::Compile(c.expr, r, fns);
    ASSERT_TRUE(e.ok()) << e.status().message();
    // The value changes after Compile, so a key that had captured the field at compile time would
    // show the sample's value and fail.
    if (c.field != nullptr) r.Set(c.field, Value::Num(c.number));
    std::string key;
    e->EvaluateKey(r, &key);
    std::string expected = c.key;
    // The table's text for this row carries six blanks more than the 15-byte key. Going through
    // string_view compares the characters; two const char pointers would compare addresses.
    if (std::string_view(c.expr) == "tzddesc(hora)") expected = expected.substr(6);
    EXPECT_EQ(key, expected);
    // The width is known from the expression alone, and it has to match the length of each key,
    // empty values included.
    EXPECT_EQ(e->width(), expected.size());
  }
}

TEST(KeyExpression, UserFunctionsAreCalledByNameOnEveryEvaluation) {
  KeyFunctions fns;
  testing::RegisterDescendingHelpers(&fns);
  FakeRecord r = Sample();
  Result<KeyExpression> e = KeyExpression::Compile("TZDDESC(fecha)+STR(n4,2)", r, fns);
  ASSERT_TRUE(e.ok());
  // tzddesc gives 15 bytes and STR(n4,2) gives 2.
  EXPECT_EQ(e->width(), 17u);
  std::string key;
  // 9999-01-01 is the day tzddesc counts down from, so its key is zero. The day before gives 1:
  // earlier dates get larger keys, which is what turns an ascending index around.
  r.Set("fecha", Value::OfDate({Jdn(9999, 1, 1)}));
  e->EvaluateKey(r, &key);
  EXPECT_EQ(key, "       0.000000 0");
  r.Set("fecha", Value::OfDate({Jdn(9998, 12, 31)}));  // the record changes later
  // The string still holds the previous key here; EvaluateKey has to replace its contents and not
  // append to them.
  e->EvaluateKey(r, &key);
  EXPECT_EQ(key, "       1.000000 0");
  // A replacement registered under the same name is what the key calls.
  fns.Register("tzddesc", [](std::span<const Value>) { return Value::Text("xxxxxxxxxxxxxxx"); });
  // The expression is not compiled again, so it must look the function up in fns when it is
  // evaluated. The names differ in case (TZDDESC and tzddesc), and the replacement returns 15
  // bytes too, which keeps the key at its compiled width of 17.
  e->EvaluateKey(r, &key);
  EXPECT_EQ(key, "xxxxxxxxxxxxxxx 0");
}

TEST(KeyExpression, FilterIsTrueOnlyForLogicalTrue) {
  KeyFunctions fns;
  FakeRecord r = Sample();
  Result<KeyExpression> e = KeyExpression::Compile("activo", r, fns);
  ASSERT_TRUE(e.ok());
  // A filter is an expression of logical type; callers can check this before they ask for
  // EvaluateCondition.
  EXPECT_EQ(e->type(), 'L');
  EXPECT_TRUE(e->EvaluateCondition(r));
  r.Set("activo", Value::Logical(false));
  EXPECT_FALSE(e->EvaluateCondition(r));
}

TEST(KeyExpression, BadExpressionsDoNotCompile) {
  KeyFunctions fns;
  FakeRecord r = Sample();
  // The width in STR has to be a literal, since the key width is fixed at compile time; that is
  // why STR(n4,n2) is refused. The huge literals check number parsing: the first does not fit 64
  // bits, 3000000000 exceeds a signed 32-bit int, and 4294967297 is 2^32 + 1, which would turn
  // into 1 if cut to 32 bits.
  struct Bad {
    const char* expr;
    int number;
  } bad[] = {
      {"nofield", runtime::err::kVariableNotFound},
      {"STR(nofield,3)", runtime::err::kVariableNotFound},
      {"tzdesc(nombre)", runtime::err::kFileDoesNotExist},  // not registered here
      {"STR(nombre,3)", runtime::err::kDataTypeMismatch},
      {"nombre+n4", runtime::err::kDataTypeMismatch},
      {"DTOS(n4)", runtime::err::kDataTypeMismatch},
      {"STR(n4,", runtime::err::kInvalidArgument},
      {"nombre nombre", runtime::err::kInvalidArgument},
      {"STR(n4,n2)", runtime::err::kInvalidArgument},
      {"STR(n4,99999999999999999999)", runtime::err::kInvalidArgument},
      {"STR(n4,4,3000000000)", runtime::err::kInvalidArgument},
      {"TTOC(fecha,4294967297)", runtime::err::kDataTypeMismatch},
  };
  for (const Bad& b : bad) {
    Result<KeyExpression> e = KeyExpression::Compile(b.expr, r, fns);
    ASSERT_FALSE(e.ok()) << b.expr;
    EXPECT_EQ(e.status().error_number(), b.number) << b.expr << ": " << e.status().message();
  }
}

// A record of one N(7,2) field whose stored text is given as it is.
class StoredNumber : public RecordView {
 public:
  // The text is owned here and RawField hands out a view of it, so the record must outlive any use
  // of that view.
  explicit StoredNumber(std::string text) : text_(std::move(text)) {}
  std::optional<KeyField> FindField(std::string_view name) const override {
    if (!runtime::EqualsNoCase(name, "f")) return std::nullopt;
    return KeyField{0, 'N', 7, 2};
  }
  // An empty Value makes a key built from FieldValue come out wrong, so the expected keys can be
  // reached through RawField alone.
  Value FieldValue(int) const override { return Value(); }  // only the stored text counts
  std::optional<std::string_view> RawField(int) const override { return text_; }

 private:
  std::string text_;
};

// STR of a number field at its own width keys what STR of its value gives,
// whatever form the stored text takes (other writers', damaged ones).
TEST(KeyExpression, StrOfAStoredNumberIsTheTextOfItsValue) {
  // Each stored text fills the field's 7 bytes. The first four are already in canonical form; the
  // rest need normalizing: leading zeros, a missing zero before the point, minus zero, blanks as
  // zero, too few decimals, left-justified digits and a comma as the decimal point. "    -12" is
  // minus twelve and not -0.12, so no decimals are implied.
  const struct {
    const char* stored;
    const char* key;
  } cases[] = {
      {"  12.50", "  12.50"}, {"-999.99", "-999.99"}, {"   0.00", "   0.00"},
      {"9999.99", "9999.99"}, {" 012.50", "  12.50"}, {"    .50", "   0.50"},
      {"  -0.00", "   0.00"}, {"       ", "   0.00"}, {"   12.5", "  12.50"},
      {"12.50  ", "  12.50"}, {"  -.5  ", "  -0.50"}, {"  1,5  ", "   1.50"},
      {"    -12", " -12.00"}, {"  00.00", "   0.00"},
  };
  KeyFunctions fns;
  for (const auto& c : cases) {
    const StoredNumber record(c.stored);
    // Width 7 and 2 decimals equal the field's own, the one case where the stored bytes could
    // serve as the key unchanged.
    Result<KeyExpression> e = KeyExpression::Compile("STR(f,7,2)", record, fns);
    ASSERT_TRUE(e.ok());
    std::string key;
    e->EvaluateKey(record, &key);
    EXPECT_EQ(key, c.key) << '"' << c.stored << '"';
    // Another width or decimals goes by the value.
    Result<KeyExpression> wider = KeyExpression::Compile("STR(f,8,2)", record, fns);
    ASSERT_TRUE(wider.ok());
    wider->EvaluateKey(record, &key);
    // One more column adds one blank in front and changes nothing else, so both routes must agree
    // on the number.
    EXPECT_EQ(key, std::string(" ") + c.key) << '"' << c.stored << '"';
  }
}

}  // namespace
}  // namespace xbase
