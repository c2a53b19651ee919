/*
 * Compiles the text of a key or condition expression into a tree of nodes and evaluates that tree
 * against records. Parser descends from Expr through Unary to Primary and checks operand types as
 * it builds the nodes. A node can give a Value (Eval), add its fixed-width bytes to a key (Append)
 * or give a plain double (Number); several nodes take the stored field bytes when the record
 * offers them and compute the result otherwise. KeyExpression holds the root and, where the key is
 * made wholly of stored fields, the list of those parts.
 */
#include "platform/xbase/key_expression.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/runtime/calendar.h"
#include "platform/runtime/error.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/text.h"
#include "platform/xbase/field_codec.h"

namespace xbase {
namespace key_internal {

using runtime::Value;

// A compiled expression node. Character nodes have a fixed width, and
// Append() adds exactly that many bytes.
class Node {
 public:
  Node(char type, uint32_t width) : type_(type), width_(width) {}
  virtual ~Node() = default;
  char type() const { return type_; }
  uint32_t width() const { return width_; }
  virtual Value Eval(const RecordView& r) const = 0;
  // Types other than C have width 0, so this adds nothing for them; a character node whose value
  // is not text adds width() blanks.
  virtual void Append(const RecordView& r, std::string* out) const {
    Value v = Eval(r);
    AppendFixed(v.is_text() ? std::string_view(v.text()) : std::string_view(), out);
  }
  // Numbers without building a Value, where a node can.
  virtual double Number(const RecordView& r) const {
    Value v = Eval(r);
    return v.is_number() ? v.number() : 0;
  }
  // Adds the node's stored parts (KeyExpression::stored_parts); false when
  // it is not made of them.
  virtual bool StoredParts(std::vector<KeyExpression::StoredPart>*) const { return false; }

 protected:
  // Cuts or pads to width_: at width 5, "ab" gains three blanks and "abcdefg" becomes "abcde".
  // Fixed widths keep the later parts of a concatenated key at the same offset from record to
  // record.
  void AppendFixed(std::string_view text, std::string* out) const {
    size_t n = std::min<size_t>(text.size(), width_);
    out->append(text.data(), n);
    out->append(width_ - n, ' ');
  }

 private:
  char type_;
  uint32_t width_;
};

using NodePtr = std::shared_ptr<const Node>;

double ParseDecimal(std::string_view raw) {
  // The qualifier is needed: inside key_internal the plain name finds this overload, which hides
  // the codec's.
  return xbase::ParseDecimal(reinterpret_cast<const uint8_t*>(raw.data()),
                             static_cast<int>(raw.size()));
}

char KeyType(char stored) {
  switch (stored) {
    case 'C': return 'C';
    case 'N': case 'F': case 'I': case 'Y': case 'B': return 'N';
    case 'D': return 'D';
    case 'T': return 'T';
    case 'L': return 'L';
    // 0 marks a field that cannot stand in an expression; Primary reports it as a variable not
    // found.
    default: return 0;
  }
}

class FieldNode : public Node {
 public:
  FieldNode(const KeyField& f) : Node(KeyType(f.type), KeyType(f.type) == 'C' ? f.width : 0), f_(f) {}
  Value Eval(const RecordView& r) const override { return r.FieldValue(f_.index); }
  void Append(const RecordView& r, std::string* out) const override {
    // The stored bytes are the key bytes of a character field, so no Value is built. Without raw
    // bytes the base version goes through Eval.
    if (auto raw = r.RawField(f_.index)) return AppendFixed(*raw, out);
    Node::Append(r, out);
  }
  double Number(const RecordView& r) const override {
    if (f_.type == 'N' || f_.type == 'F') {
      if (auto raw = r.RawField(f_.index)) return ParseDecimal(*raw);
    }
    return Node::Number(r);
  }
  const KeyField& field() const { return f_; }
  bool StoredParts(std::vector<KeyExpression::StoredPart>* out) const override {
    if (f_.type != 'C') return false;
    out->push_back({f_.index, width(), false, 0});
    return true;
  }

 private:
  KeyField f_;
};

class ConstNode : public Node {
 public:
  // The base is initialized before v_, so the type and the width are read before v is moved from.
  explicit ConstNode(Value v)
      : Node(v.type(), v.is_text() ? static_cast<uint32_t>(v.text().size()) : 0), v_(std::move(v)) {}
  Value Eval(const RecordView&) const override { return v_; }

 private:
  Value v_;
};

class ConcatNode : public Node {
 public:
  ConcatNode(NodePtr a, NodePtr b) : Node('C', a->width() + b->width()), a_(std::move(a)), b_(std::move(b)) {}
  Value Eval(const RecordView& r) const override {
    std::string s;
    Append(r, &s);
    return Value::Text(std::move(s));
  }
  void Append(const RecordView& r, std::string* out) const override {
    a_->Append(r, out);
    b_->Append(r, out);
  }
  bool StoredParts(std::vector<KeyExpression::StoredPart>* out) const override {
    // May return false after the left side has added its parts; the KeyExpression constructor then
    // clears the list.
    return a_->StoredParts(out) && b_->StoredParts(out);
  }

 private:
  NodePtr a_, b_;
};

class ArithNode : public Node {
 public:
  ArithNode(char op, NodePtr a, NodePtr b) : Node('N', 0), op_(op), a_(std::move(a)), b_(std::move(b)) {}
  Value Eval(const RecordView& r) const override { return Value::Num(Number(r)); }
  double Number(const RecordView& r) const override {
    // An operand that evaluates to no number counts as 0.
    double x = a_->Number(r), y = b_->Number(r);
    return op_ == '+' ? x + y : x - y;
  }

 private:
  char op_;
  NodePtr a_, b_;
};

class StrNode : public Node {
 public:
  StrNode(NodePtr n, int width, int decimals)
      : Node('C', static_cast<uint32_t>(width)), n_(std::move(n)), decimals_(decimals) {
    // STR of an N field at its own width and decimals: its stored text,
    // when that is in the form STR gives.
    if (auto* f = dynamic_cast<const FieldNode*>(n_.get());
        f && f->field().type == 'N' && f->field().width == width && f->field().decimals == decimals) {
      // STR(X,8,2) on an N field of width 8 with 2 decimals gets here; STR(X,10,2) on it does not
      // and is formatted for each key.
      field_ = f->field().index;
    }
  }
  Value Eval(const RecordView& r) const override {
    return Value::Text(runtime::FormatNumber(n_->Number(r), static_cast<int>(width()), decimals_));
  }
  void Append(const RecordView& r, std::string* out) const override {
    if (field_ >= 0) {
      // With 2 decimals, "    7.50" is copied as it is, but "  007.50" is not plain and goes
      // through FormatNumber, so equal numbers give equal keys however they were stored.
      if (auto raw = r.RawField(field_); raw && PlainNumberText(*raw, decimals_)) {
        out->append(*raw);
        return;
      }
    }
    out->append(runtime::FormatNumber(n_->Number(r), static_cast<int>(width()), decimals_));
  }
  bool StoredParts(std::vector<KeyExpression::StoredPart>* out) const override {
    if (field_ < 0) return false;
    // Unlike the parts of FieldNode and DtosNode, this one is marked true and carries its
    // decimals, since the stored text serves as key bytes only when it passes PlainNumberText.
    out->push_back({field_, width(), true, decimals_});
    return true;
  }

 private:
  NodePtr n_;
  int decimals_;
  int field_ = -1;  // the field whose stored text may serve as it is
};

class DtosNode : public Node {
 public:
  explicit DtosNode(NodePtr d) : Node('C', 8), d_(std::move(d)) {
    // DTOS of a date field: its stored text.
    if (auto* f = dynamic_cast<const FieldNode*>(d_.get()); f && f->field().type == 'D') {
      field_ = f->field().index;
      field_width_ = f->field().width;
    }
  }
  Value Eval(const RecordView& r) const override {
    std::string s;
    Append(r, &s);
    return Value::Text(std::move(s));
  }
  bool StoredParts(std::vector<KeyExpression::StoredPart>* out) const override {
    // Another width is padded or cut to eight bytes.
    if (field_ < 0 || field_width_ != 8) return false;
    out->push_back({field_, 8, false, 0});
    return true;
  }
  void Append(const RecordView& r, std::string* out) const override {
    if (field_ >= 0) {
      // A date is stored as YYYYMMDD, which is what DTOS gives, so the bytes need no conversion.
      if (auto raw = r.RawField(field_)) return AppendFixed(*raw, out);
    }
    Value v = d_->Eval(r);
    int32_t jdn = v.is_date() ? v.date().jdn : (v.is_datetime() ? v.datetime().jdn : 0);
    out->append(runtime::DateToDtos(jdn));
  }

 private:
  NodePtr d_;
  int field_ = -1;  // the date field whose stored text serves as it is
  int field_width_ = 0;
};

class TtosNode : public Node {
 public:
  explicit TtosNode(NodePtr t) : Node('C', 14), t_(std::move(t)) {}
  // There is no stored-text shortcut, since date-time fields are binary. A date counts as
  // midnight, and a value of another kind gives 14 blanks to keep the width.
  Value Eval(const RecordView& r) const override {
    Value v = t_->Eval(r);
    if (v.is_date()) return Value::Text(runtime::DateTimeToTtos(v.date().jdn, 0));
    if (v.is_datetime()) return Value::Text(runtime::DateTimeToTtos(v.datetime().jdn, v.datetime().millis));
    return Value::Text(std::string(14, ' '));
  }

 private:
  NodePtr t_;
};

// Upper case in Windows-1252: ASCII letters, the accented letters of
// 0xE0-0xFE (not 0xF7), and the four letters of 0x9A-0xFF with capitals
// elsewhere.
char UpperCp1252(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
  // 0xE9 becomes 0xC9. 0xF7 is the division sign, and 32 below it lies the multiplication sign,
  // not a capital.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
  switch (u) {
    case 0x9A: return static_cast<char>(0x8A);
    case 0x9C: return static_cast<char>(0x8C);
    case 0x9E: return static_cast<char>(0x8E);
    case 0xFF: return static_cast<char>(0x9F);
    default: return c;
  }
}

class UpperNode : public Node {
 public:
  explicit UpperNode(NodePtr c) : Node('C', c->width()), c_(std::move(c)) {}
  Value Eval(const RecordView& r) const override {
    std::string s;
    Append(r, &s);
    return Value::Text(std::move(s));
  }
  void Append(const RecordView& r, std::string* out) const override {
    // The string may already hold earlier parts of the key, which must keep their case: in
    // NAME+UPPER(CITY) only the bytes added by c_ are changed.
    size_t start = out->size();
    c_->Append(r, out);
    for (size_t i = start; i < out->size(); ++i) (*out)[i] = UpperCp1252((*out)[i]);
  }

 private:
  NodePtr c_;
};

class UserNode : public Node {
 public:
  UserNode(char type, uint32_t width, const KeyFunctions::Fn* fn, std::vector<NodePtr> args)
      : Node(type, width), fn_(fn), args_(std::move(args)) {}
  Value Eval(const RecordView& r) const override {
    std::vector<Value> values;
    values.reserve(args_.size());
    for (const NodePtr& a : args_) values.push_back(a->Eval(r));
    // The base Append() fits the result to the width measured at compile time: with 6 bytes
    // measured, a result of 8 is cut and one of 4 gains two blanks.
    return (*fn_)(values);
  }

 private:
  // Not owned: the function must outlive the expression that calls it.
  const KeyFunctions::Fn* fn_;
  std::vector<NodePtr> args_;
};

// The blank value of a type, for sizing user-function results.
class BlankView : public RecordView {
 public:
  explicit BlankView(const RecordView& schema) : schema_(schema) {}
  std::optional<KeyField> FindField(std::string_view name) const override { return schema_.FindField(name); }
  Value FieldValue(int) const override { return Value(); }

 private:
  const RecordView& schema_;
};

Value BlankOf(const Node& n) {
  switch (n.type()) {
    // As wide as the argument will be in records, so that a function whose result follows its
    // argument's length is measured at full width.
    case 'C': return Value::Text(std::string(n.width(), ' '));
    case 'N': return Value::Num(0);
    case 'D': return Value::OfDate({});
    case 'T': return Value::OfDateTime({});
    default: return Value::Logical(false);
  }
}

class Parser {
 public:
  Parser(std::string_view text, const RecordView& schema, const KeyFunctions& fns)
      : s_(text), schema_(schema), fns_(fns) {}

  Result<NodePtr> Parse() {
    Result<NodePtr> e = Expr();
    if (!e.ok()) return e;
    Skip();
    // Expr stops at the first thing it cannot continue with, so text left over, as in "A B", is an
    // error.
    if (pos_ < s_.size()) return Syntax("unexpected text");
    return e;
  }

 private:
  Status Syntax(const std::string& what) const {
    return Status::InvalidArgument("Syntax error in expression \"" + std::string(s_) + "\": " + what + ".",
                                   runtime::err::kInvalidArgument);
  }
  Status Mismatch() const {
    return Status::InvalidArgument("Operator/operand type mismatch in \"" + std::string(s_) + "\".",
                                   runtime::err::kDataTypeMismatch);
  }
  void Skip() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  bool Eat(char c) {
    Skip();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  Result<NodePtr> Expr() {
    Result<NodePtr> left = Unary();
    if (!left.ok()) return left;
    NodePtr a = *left;
    while (true) {
      Skip();
      // Operators group from the left: 10-3-2 becomes (10-3)-2, which is 5, as a takes in each new
      // right operand.
      if (pos_ >= s_.size() || (s_[pos_] != '+' && s_[pos_] != '-')) return a;
      char op = s_[pos_++];
      Result<NodePtr> right = Unary();
      if (!right.ok()) return right;
      NodePtr b = *right;
      if (op == '+' && a->type() == 'C' && b->type() == 'C') {
        a = std::make_shared<ConcatNode>(a, b);
      } else if (a->type() == 'N' && b->type() == 'N') {
        a = std::make_shared<ArithNode>(op, a, b);
      } else {
        return Mismatch();
      }
    }
  }

  Result<NodePtr> Unary() {
    if (Eat('-')) {
      Result<NodePtr> p = Primary();
      if (!p.ok()) return p;
      if ((*p)->type() != 'N') return Mismatch();
      // -X is built as 0 - X, so a negative number is no ConstNode and constant_int refuses it, as
      // in STR(X,-5).
      return NodePtr(std::make_shared<ArithNode>('-', std::make_shared<ConstNode>(Value::Num(0)), *p));
    }
    return Primary();
  }

  Result<NodePtr> Primary() {
    Skip();
    if (pos_ >= s_.size()) return Syntax("missing operand");
    char c = s_[pos_];
    if (c == '(') {
      ++pos_;
      Result<NodePtr> e = Expr();
      if (!e.ok()) return e;
      if (!Eat(')')) return Syntax("missing )");
      return e;
    }
    if (c == '"' || c == '\'') {
      // The text runs to the next quote of the same kind: the other kind may stand inside, and
      // there is no escape.
      size_t end = s_.find(c, pos_ + 1);
      if (end == std::string_view::npos) return Syntax("unterminated text");
      std::string text(s_.substr(pos_ + 1, end - pos_ - 1));
      pos_ = end + 1;
      return NodePtr(std::make_shared<ConstNode>(Value::Text(std::move(text))));
    }
    // Tested before the logical constants, since .5 also begins with a point.
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && pos_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_ + 1])))) {
      size_t start = pos_;
      while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.')) ++pos_;
      std::string_view lit = s_.substr(start, pos_ - start);
      size_t point = lit.find('.');
      int decimals = point == std::string_view::npos ? 0 : static_cast<int>(lit.size() - point - 1);
      return NodePtr(std::make_shared<ConstNode>(Value::Num(ParseDecimal(lit), decimals)));
    }
    if (c == '.') {
      std::string_view rest = s_.substr(pos_);
      for (auto [lit, b] : {std::pair{".T.", true}, {".F.", false}, {".Y.", true}, {".N.", false}}) {
        if (rest.size() >= 3 && runtime::EqualsNoCase(rest.substr(0, 3), lit)) {
          pos_ += 3;
          return NodePtr(std::make_shared<ConstNode>(Value::Logical(b)));
        }
      }
      return Syntax("unexpected '.'");
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t start = pos_;
      while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
      std::string name(s_.substr(start, pos_ - start));
      // A parenthesis after the name makes it a call, even when a field has the same name.
      if (Eat('(')) return Call(name);
      std::optional<KeyField> f = schema_.FindField(name);
      if (!f || KeyType(f->type) == 0) {
        return Status::NotFound("Variable '" + runtime::ToUpperAscii(name) + "' is not found.",
                                runtime::err::kVariableNotFound);
      }
      return NodePtr(std::make_shared<FieldNode>(*f));
    }
    return Syntax(std::string("unexpected '") + c + "'");
  }

  // After "name(": the arguments and the closing parenthesis.
  Result<NodePtr> Call(const std::string& name) {
    std::vector<NodePtr> args;
    if (!Eat(')')) {
      do {
        Result<NodePtr> a = Expr();
        if (!a.ok()) return a;
        args.push_back(*a);
      } while (Eat(','));
      if (!Eat(')')) return Syntax("missing ) after the arguments of " + name);
    }
    std::string upper = runtime::ToUpperAscii(name);
    auto constant_int = [&](size_t i, int* out) {
      // Only a literal will do, since widths are fixed at compile time, before any record is read.
      auto* k = dynamic_cast<const ConstNode*>(args[i].get());
      if (!k || k->type() != 'N') return false;
      const double n = k->Eval(BlankView(schema_)).number();
      // Written this way round so that NaN is refused too. The range has to be checked before the
      // cast, which is undefined for a double that does not fit an int.
      if (!(n >= -1e6 && n <= 1e6)) return false;  // no argument here is larger
      *out = static_cast<int>(n);
      return true;
    };
    if (upper == "STR") {
      int width = 10, decimals = 0;
      if (args.empty() || args.size() > 3 || args[0]->type() != 'N') return Mismatch();
      if (args.size() >= 2 && !constant_int(1, &width)) return Syntax("STR width must be a number");
      if (args.size() == 3 && !constant_int(2, &decimals)) return Syntax("STR decimals must be a number");
      if (width < 1 || width > 255 || decimals < 0) return Syntax("bad STR width");
      return NodePtr(std::make_shared<StrNode>(args[0], width, decimals));
    }
    if (upper == "DTOS") {
      if (args.size() != 1 || (args[0]->type() != 'D' && args[0]->type() != 'T')) return Mismatch();
      return NodePtr(std::make_shared<DtosNode>(args[0]));
    }
    if (upper == "TTOC") {
      int form = 0;
      // The argument count is tested first, so that constant_int finds args[1]. Form 1 is the one
      // TtosNode builds.
      if (args.size() != 2 || (args[0]->type() != 'T' && args[0]->type() != 'D') || !constant_int(1, &form) ||
          form != 1) {
        return Mismatch();
      }
      return NodePtr(std::make_shared<TtosNode>(args[0]));
    }
    if (upper == "UPPER") {
      if (args.size() != 1 || args[0]->type() != 'C') return Mismatch();
      return NodePtr(std::make_shared<UpperNode>(args[0]));
    }
    // The built-in names were tried first, so a user function called STR, DTOS, TTOC or UPPER is
    // not reached.
    const KeyFunctions::Fn* fn = fns_.Find(upper);
    if (fn == nullptr) {
      return Status::NotFound("File '" + runtime::ToLowerAscii(name) + ".prg' does not exist.",
                              runtime::err::kFileDoesNotExist);
    }
    std::vector<Value> blanks;
    for (const NodePtr& a : args) blanks.push_back(BlankOf(*a));
    // The function runs once here on blank arguments to learn its result's type and width, so it
    // must cope with blanks; the width found holds for all later keys.
    Value sample = (*fn)(blanks);
    char type = sample.type();
    if (type != 'C' && type != 'N' && type != 'D' && type != 'T' && type != 'L') return Mismatch();
    uint32_t width = sample.is_text() ? static_cast<uint32_t>(sample.text().size()) : 0;
    return NodePtr(std::make_shared<UserNode>(type, width, fn, std::move(args)));
  }

  std::string_view s_;
  size_t pos_ = 0;
  const RecordView& schema_;
  const KeyFunctions& fns_;
};

}  // namespace key_internal

Result<KeyExpression> KeyExpression::Compile(std::string_view text, const RecordView& schema,
                                             const KeyFunctions& functions) {
  key_internal::Parser p(text, schema, functions);
  Result<key_internal::NodePtr> root = p.Parse();
  if (!root.ok()) return root.status();
  // The parser's view of the text ends with this call; the expression keeps its own trimmed copy.
  return KeyExpression(std::string(runtime::Trim(text)), *root);
}

KeyExpression::KeyExpression(std::string text, std::shared_ptr<const key_internal::Node> root)
    : text_(std::move(text)), root_(std::move(root)) {
  // The list is kept whole or not at all: NAME+DTOS(BORN) on a character field and an 8-byte date
  // field gives two parts, while NAME+UPPER(CITY) adds NAME, fails on the right side and is
  // cleared to none.
  if (root_->type() != 'C' || !root_->StoredParts(&stored_parts_)) stored_parts_.clear();
}

char KeyExpression::type() const { return root_->type(); }
uint32_t KeyExpression::width() const { return root_->width(); }

runtime::Value KeyExpression::Evaluate(const RecordView& record) const { return root_->Eval(record); }

void KeyExpression::EvaluateKey(const RecordView& record, std::string* out) const {
  // The buffer is replaced, not added to, so a caller can reuse one string for many records. A
  // root that is not of type C leaves it empty; the value of such a key comes from Evaluate().
  out->clear();
  root_->Append(record, out);
}

bool KeyExpression::EvaluateCondition(const RecordView& record) const {
  return root_->Eval(record).IsTrue();
}

}  // namespace xbase
