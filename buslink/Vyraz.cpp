/*
 * Turns the text of a formula into a tree of TPrvek nodes and computes the tree's value.
 * ParseExpression makes the root and hands it to Parser, whose Range cuts the text into operators,
 * calls and operands and recurses into the parts; Evaluate walks the finished tree from the leaves
 * up. Opcode numbers tie the three tables to the switch in Evaluate. Errors, X, Y and the data
 * array live in one shared ExpressionState. Parsing drops the data pointer, so callers set
 * ExprData and then call SetExpressionData between parsing and evaluating.
 */
#include "buslink/Vyraz.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/Rtl.h"

namespace vemo {

// Text, level and opcode; level 0 binds loosest, level 3 tightest. Within a level the first
// matching entry wins, so ">=" and "<=" must stay above ">" and "<": otherwise "a>=b" would split
// at ">" and leave "=b" as the right operand. The word operators match only with a blank on both
// sides.
const std::array<TOperator, 17> kOperators = {{
    {"+", 1, 1},
    {"-", 1, 2},
    {"*", 2, 3},
    {"/", 2, 4},
    {"^", 2, 5},
    {" AND ", 3, 6},
    {" OR ", 1, 7},
    {" XOR ", 1, 8},
    {"&", 3, 6},
    {"|", 1, 7},
    {"%", 2, 9},
    {"=", 0, 10},
    {">=", 0, 13},
    {"<=", 0, 14},
    {">", 0, 11},
    {"<", 0, 12},
    {"!=", 0, 15},
}};

// Name, argument count and opcode. The opening bracket is part of the name, so "log(" cannot match
// the start of "log10(" and the order of the entries does not matter.
const std::array<TFunkce, 32> kFunctions = {{
    {"Msg8[", 1, 16},  {"Msg[", 1, 16},   {"Msg16[", 1, 17}, {"Msg32[", 1, 18}, {"MsgF[", 1, 19},
    {"Data[", 1, 20},  {"abs(", 1, 21},   {"sqrt(", 1, 22},  {"exp(", 1, 23},   {"fmod(", 2, 24},
    {"log(", 1, 25},   {"log10(", 1, 26}, {"modf(", 2, 27},  {"trunc(", 1, 28}, {"round(", 1, 29},
    {"Byte(", 1, 30},  {"Int(", 1, 31},   {"Long(", 1, 32},  {"SByte(", 1, 33}, {"SInt(", 1, 34},
    {"SLong(", 1, 35}, {"NEG(", 1, 36},   {"NOT(", 1, 37},   {"sin(", 1, 38},   {"cos(", 1, 39},
    {"tan(", 1, 40},   {"asin(", 1, 41},  {"acos(", 1, 42},  {"atan(", 1, 43},  {"sinh(", 1, 44},
    {"cosh(", 1, 45},  {"tanh(", 1, 46},
}};

// Operand compares these with the whole operand, case included, so "e" does not collide with
// "exp(" and "pi" is not found.
const std::array<TVariable, 9> kVariables = {{
    {"PI", 47},
    {"e", 48},
    {"X", 49},
    {"Y", 50},
    {"Value", 51},
    {"Res", 52},
    {"MaxData", 53},
    {"MinData", 54},
    {"MeanData", 55},
}};

namespace {

// Deeper nesting would only exhaust the stack; no description comes near it.
constexpr int32_t kMaxBracketNesting = 500;
// Nesting is not the only way to get deep: in "1+1+1" each further operator puts its right side
// one level lower. The limit therefore also bounds the recursion of Evaluate and of the node
// destructor.
constexpr int32_t kMaxTreeDepth = 1000;
constexpr int32_t kLastOpcode = 55;

// The four counters of a bracket scan.
struct Depths {
  int32_t paren = 0;
  int32_t bracket = 0;
  // Bracket depth at the latest "(", which the next ")" must find unchanged.
  int32_t bracketAtParen = 0;
  // The same for "[": the parenthesis depth its "]" must meet.
  int32_t parenAtBracket = 0;

  enum Result { kOk, kParenAtOtherBracketDepth, kBracketAtOtherParenDepth };

  // Catches interleaved brackets: in "([)" the "(" records bracket depth 0, "[" raises it to 1,
  // and ")" is refused because 1 is not 0. On refusal the counters stay as they were. A surplus
  // ")" alone is no error here; it takes paren to -1, which Function uses to find the end of a
  // call and Range reports as a surplus.
  Result Count(char c) {
    switch (c) {
      case '(':
        ++paren;
        bracketAtParen = bracket;
        break;
      case ')':
        if (bracket != bracketAtParen) return kParenAtOtherBracketDepth;
        --paren;
        break;
      case '[':
        ++bracket;
        parenAtBracket = paren;
        break;
      case ']':
        if (paren != parenAtBracket) return kBracketAtOtherParenDepth;
        --bracket;
        break;
      default:
        break;
    }
    return kOk;
  }
};

// The part must lie wholly before end, so an operator is never matched across the border of a
// range.
bool TextAt(const std::string& text, int32_t pos, int32_t end, const char* part) {
  const std::string_view p(part);
  return pos + int32_t(p.size()) <= end && text.compare(size_t(pos), p.size(), p) == 0;
}

// Whether an operator text can start with `c`; most characters cannot.
bool OperatorStart(char c) {
  // Built once from kOperators, so a new operator needs no change here. The cast to uint8_t keeps
  // the bytes of UTF-8 letters from becoming negative indexes.
  static const std::array<bool, 256> table = [] {
    std::array<bool, 256> t{};
    for (const TOperator& op : kOperators) t[uint8_t(op.Text[0])] = true;
    return t;
  }();
  return table[uint8_t(c)];
}

// The operators of one level, in table order.
const std::vector<const TOperator*>& OperatorsOfLevel(int32_t level) {
  // A level above 3 needs a larger array here and a higher loop bound in Range.
  static const std::array<std::vector<const TOperator*>, 4> levels = [] {
    std::array<std::vector<const TOperator*>, 4> l;
    for (const TOperator& op : kOperators) l[size_t(op.Level)].push_back(&op);
    return l;
  }();
  return levels[size_t(level)];
}

// Recursive parser over half-open ranges [from, to) of one text. Its methods return 0 on success
// and 1 after storing a message. A child is attached to its parent before it is parsed, so after
// an error the partial tree still hangs on the root and is freed with it.
class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text) {}

  int32_t Range(int32_t from, int32_t to, TPrvek& node, int32_t depth) {
    if (depth > kMaxTreeDepth) return Fail(":Výraz je příliš složitý");
    // Brackets around the whole range.
    while (from < to && (text_[size_t(from)] == '(' || text_[size_t(from)] == '[')) {
      // A match lies behind its opening bracket, so a valid index is at least 1 and cannot be
      // mistaken for the error values 0 and -1.
      const int32_t match = MatchBracket(text_, from, to);
      if (match == 0) return Fail(":Chybí závorka )");
      if (match < 0) return Fail(":Chybí závorka ]");
      // In "(a)+(b)" the first bracket closes at index 2, not at the end, so it belongs to an
      // operand and must stay.
      if (match != to - 1) break;
      ++from;
      --to;
    }
    if (from == to) return Fail(":Prázdný operand");
    if (from > to) return Fail(":Chyba Od>Do");

    // The loosest level with an operator outside brackets splits at its
    // leftmost one, so one level groups from the right.
    Depths d;
    // Splitting at the loosest operator first makes it the root: "1+2*3" splits at "+" and leaves
    // "2*3" as one operand. Within a level the leftmost match wins, so "10-3-2" is 10-(3-2) and
    // gives 9.
    for (int32_t level = 0; level <= 3; ++level) {
      d = {};
      for (int32_t p = from; p < to; ++p) {
        if (const int32_t r = BracketError(d.Count(text_[size_t(p)]))) return r;
        if (d.paren != 0 || d.bracket != 0 || !OperatorStart(text_[size_t(p)])) continue;
        for (const TOperator* op : OperatorsOfLevel(level))
          if (TextAt(text_, p, to, op->Text)) return Split(*op, p, from, to, node, depth);
      }
    }
    // No operator was found, so d now holds the counts of the whole range from the last pass.
    if (d.paren > 0) return Fail(":Chybí závorka )");
    if (d.bracket > 0) return Fail(":Chybí závorka ]");
    if (d.paren < 0) return Fail(":Nadbytečná závorka )");
    if (d.bracket < 0) return Fail(":Nadbytečná závorka ]");

    for (const TFunkce& f : kFunctions)
      if (TextAt(text_, from, to, f.Name)) return Function(f, from, to, node, depth);
    return Operand(from, to, node);
  }

 private:
  int32_t Fail(const std::string& message) {
    Expression().ExprError = text_ + message;
    return 1;
  }

  int32_t BracketError(Depths::Result r) {
    if (r == Depths::kParenAtOtherBracketDepth) return Fail(":Chybí závorka ]");
    if (r == Depths::kBracketAtOtherParenDepth) return Fail(":Chybí závorka )");
    return 0;
  }

  // Positions are shown in characters, not bytes.
  int32_t CharIndex(int32_t pos) const {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. For "á+" the "+" is at byte
    // 2 but at character 1.
    int32_t n = 0;
    for (int32_t i = 0; i < pos; ++i)
      if ((uint8_t(text_[size_t(i)]) & 0xC0) != 0x80) ++n;
    return n;
  }

  int32_t Split(const TOperator& op, int32_t pos, int32_t from, int32_t to, TPrvek& node,
                int32_t depth) {
    // Every operator takes two operands, so a leading minus as in "-5" is refused as well.
    if (pos == from)
      return Fail(":Chybí identifikátor na pozici " + std::to_string(CharIndex(pos)));
    // Catches a one-character operator at the very end of the text. In "(1+)" or "1>=" the right
    // side becomes an empty range instead, which Range refuses.
    if (pos == int32_t(text_.size()) - 1)
      return Fail(":Chybí identifikátor na pozici " + std::to_string(CharIndex(pos) + 1));
    node.Opcode = op.Opcode;
    node.ArgCount = 2;
    // The reference is to the node, not to the list's pointer, so it stays valid when the next
    // emplace_back moves the list.
    TPrvek& left = *node.Children.emplace_back(std::make_unique<TPrvek>());
    TPrvek& right = *node.Children.emplace_back(std::make_unique<TPrvek>());
    if (const int32_t r = Range(from, pos, left, depth + 1)) return r;
    return Range(pos + int32_t(std::string_view(op.Text).size()), to, right, depth + 1);
  }

  // Splits the arguments at commas outside inner brackets. For "fmod(7,3)" the first argument is
  // [5, 6) and the second starts at 7; the ")" at 8 takes paren to -1 and sets callEnd to 9, so
  // the last argument is [7, 8).
  int32_t Function(const TFunkce& f, int32_t from, int32_t to, TPrvek& node, int32_t depth) {
    node.Opcode = f.Opcode;
    node.ArgCount = f.ArgCount;
    const std::string_view name(f.Name);
    // The "[" functions end at the range's last character, taken as their "]".
    const bool square = name.back() == '[';
    // Leaving out the closing "]" keeps the bracket count from going negative: "Msg[1]" scans only
    // index 4.
    const int32_t scanEnd = square ? to - 1 : to;
    int32_t argStart = from + int32_t(name.size());
    int32_t callEnd = to;
    int32_t found = 0;
    Depths d;
    for (int32_t p = argStart; p < scanEnd; ++p) {
      const char c = text_[size_t(p)];
      if (const int32_t r = BracketError(d.Count(c))) return r;
      if (c == ')' && d.paren < 0) {
        callEnd = p + 1;  // what follows the call is ignored
        break;
      }
      if (c == ',' && d.paren == 0 && d.bracket == 0) {
        TPrvek& arg = *node.Children.emplace_back(std::make_unique<TPrvek>());
        if (const int32_t r = Range(argStart, p, arg, depth + 1)) return r;
        ++found;
        argStart = p + 1;
      }
    }
    ++found;
    // The number of arguments is checked before the last one is parsed, while errors in earlier
    // arguments have already been reported.
    if (found < f.ArgCount) return Fail(":Málo argumentů");
    if (found > f.ArgCount) return Fail(":Hodně argumentů");
    TPrvek& last = *node.Children.emplace_back(std::make_unique<TPrvek>());
    return Range(argStart, callEnd - 1, last, depth + 1);
  }

  int32_t Operand(int32_t from, int32_t to, TPrvek& node) {
    const std::string s = text_.substr(size_t(from), size_t(to - from));
    for (const TVariable& v : kVariables) {
      if (s == v.Name) {
        node.Opcode = v.Opcode;
        return 0;
      }
    }
    double real = 0;
    int64_t whole = 0;
    // A number here takes leading blanks only: "1 +2" is an error, although
    // form fields accept trailing blanks.
    const bool trailingBlank = !s.empty() && (s.back() == ' ' || s.back() == '\t');
    if (!trailingBlank && TryStrToFloat(s, real)) {
      node.Value = real;
    } else if (TryStrToInt64(s, whole)) {
      // Whole numbers beyond 2^53 may be rounded here, since nodes store doubles.
      node.Value = double(whole);
    } else {
      return Fail(":Chybné  číslo (" + s + ")");
    }
    node.Opcode = 0;
    return 0;
  }

  // Not a copy: the text must outlive the parser.
  const std::string& text_;
};

// Integer operations: NaN, infinities and values beyond 64 bits take 0.
int64_t ToInt64(double x) {
  // The negated test also catches NaN, for which both comparisons are false. The upper bound is
  // exclusive because 2^63 itself does not fit.
  if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0)) return 0;
  return int64_t(std::trunc(x));
}

double IntPower(double base, int64_t n) {
  // Plain multiplication keeps the usual results bit for bit; large exponents
  // square so that no evaluation takes billions of steps.
  double r = 1;
  if (n <= 64) {
    for (int64_t i = 0; i < n; ++i) r *= base;
    return r;
  }
  // Multiplies in base^(2^k) for each set bit of n: 65 is 64 + 1, so r becomes base times base^64.
  // The largest exponent Power passes needs 31 rounds.
  for (; n > 0; n >>= 1, base *= base)
    if (n & 1) r *= base;
  return r;
}

double Power(double a, double b) {
  // Tested before the zero base, so 0^0 is 1.
  if (b == 0) return 1;
  if (a == 0 && b > 0) return 0;
  // Whole exponents avoid the logarithm, which would give NaN for a negative base. A negative
  // exponent inverts the base first: 2^-3 is 0.5 cubed, 0.125.
  if (std::fabs(b) <= 2147483647.0 && b == std::trunc(b))
    return IntPower(b < 0 ? 1 / a : a, int64_t(std::fabs(b)));
  return std::exp(b * std::log(a));
}

double Remainder(double a, double b) {
  const int64_t ia = ToInt64(a);
  const int64_t ib = ToInt64(b);
  // Both sides are cut to integers first, so a divisor such as 0.5 also ends here, and 7.9 % 3 is
  // 7 % 3 = 1.
  if (ib == 0) return std::numeric_limits<double>::quiet_NaN();
  if (ib == -1) return 0;  // the one quotient that overflows
  return double(ia % ib);
}

// The result takes the sign of a: for -7.5 and 2 the quotient -3.75 is cut to -3, leaving -1.5. A
// zero divisor gives NaN.
double TruncatedRemainder(double a, double b) {
  return a - std::trunc(a / b) * b;
}

double Tanh(double x) {
  if (x > 5678.22249441322) return 1;
  if (x < -5678.22249441322) return -1;
  const double t = std::exp(-2 * x);
  // Without this, x = -400 would compute infinity divided by infinity and return NaN.
  if (std::isinf(t)) return -1;  // e^-2x overflows long before the limit
  return (1 - t) / (1 + t);
}

double MessageByte(const TExprMessage& msg, int64_t i) {
  return i >= 0 && i < int64_t(msg.size()) ? msg[size_t(i)] : 0;
}

// Low byte first: 0x34 followed by 0x12 gives 52 + 256 * 18 = 4660. The bytes after the first wrap
// at 256, so a word at index 255 takes its high byte from index 0.
double MessageWord(const TExprMessage& msg, int64_t i, int bytes) {
  if (i < 0 || i >= int64_t(msg.size())) return 0;
  double v = msg[size_t(i)];
  double weight = 256;
  for (int k = 1; k < bytes; ++k, weight *= 256) v += weight * msg[size_t((i + k) % 256)];
  return v;
}

double MessageFloat(const TExprMessage& msg, int64_t i) {
  if (i < 0 || i >= 1020) return 0;
  uint32_t bits = 0;
  // The byte at i + 3 goes in first and ends up highest, so 00 00 80 3F becomes 0x3F800000, which
  // is 1.0.
  for (int k = 3; k >= 0; --k) bits = bits << 8 | msg[size_t(i + k)];
  return double(std::bit_cast<float>(bits));
}

bool EvalError(const std::string& message) {
  Expression().ExprError = message;
  // True means failure throughout the evaluator, so callers can return this directly.
  return true;
}

// Evaluates all children before the node itself, so no operator skips its right side. On failure
// result is left unwritten and the first error ends the walk.
bool Evaluate(const TPrvek* node, double& result, const TExprMessage& msg, double value,
              double res) {
  if (!node) return EvalError("Neexistující prvek");
  if (node->ArgCount > 0 && node->Children.empty()) return EvalError("Prázdný seznam");
  double args[2] = {0, 0};
  for (size_t i = 0; i < node->Children.size(); ++i) {
    double r = 0;
    if (Evaluate(node->Children[i].get(), r, msg, value, res)) return true;
    if (i < 2) args[i] = r;
  }
  const double a = args[0];
  const double b = args[1];
  // Read anew at each evaluation, so one tree can be computed repeatedly while X, Y or the data
  // change.
  const ExpressionState& st = Expression();
  switch (node->Opcode) {
    case 0:
      result = node->Value;
      break;
    case 1:
      result = a + b;
      break;
    case 2:
      result = a - b;
      break;
    case 3:
      result = a * b;
      break;
    case 4:
      result = a / b;
      break;
    case 5:
      result = Power(a, b);
      break;
    case 6:
      result = double(ToInt64(a) & ToInt64(b));
      break;
    case 7:
      result = double(ToInt64(a) | ToInt64(b));
      break;
    case 8:
      result = double(ToInt64(a) ^ ToInt64(b));
      break;
    case 9:
      result = Remainder(a, b);
      break;
    case 10:
      result = a == b;
      break;
    case 11:
      result = a > b;
      break;
    case 12:
      result = a < b;
      break;
    case 13:
      result = a >= b;
      break;
    case 14:
      result = a <= b;
      break;
    case 15:
      result = a != b;
      break;  // also 1 when either is not a number
    case 16:
      result = MessageByte(msg, ToInt64(a));
      break;
    case 17:
      result = MessageWord(msg, ToInt64(a), 2);
      break;
    case 18:
      result = MessageWord(msg, ToInt64(a), 4);
      break;
    case 19:
      result = MessageFloat(msg, ToInt64(a));
      break;
    case 20: {
      const int64_t i = ToInt64(a);
      // An index outside the data, or no data at all, reads as 0 instead of failing.
      result = st.ExprData && i >= 0 && i < st.ExprDataCount ? st.ExprData[i] : 0;
      break;
    }
    case 21:
      result = std::fabs(a);
      break;
    case 22:
      result = std::sqrt(a);
      break;
    case 23:
      result = std::exp(a);
      break;
    case 24:
      result = TruncatedRemainder(a, b);
      break;
    case 25:
      result = std::log1p(a);
      break;
    case 26:
      result = std::log10(a);
      break;
    case 27:
      result = TruncatedRemainder(a, b);
      break;
    case 28:
      result = std::trunc(a);
      break;
    case 29:
      result = RoundHalfEvenF(a);
      break;
    case 30:
      // Byte, Int and Long keep the low 8, 16 or 32 bits as an unsigned number: Byte(300) is 44
      // and Byte(-1) is 255.
      result = double(ToInt64(a) & 0xFF);
      break;
    case 31:
      result = double(ToInt64(a) & 0xFFFF);
      break;
    case 32:
      result = double(ToInt64(a) & 0xFFFFFFFF);
      break;
    case 33:
      // The signed forms reinterpret the kept bits: SByte(200) is -56.
      result = double(int8_t(uint8_t(ToInt64(a))));
      break;
    case 34:
      result = double(int16_t(uint16_t(ToInt64(a))));
      break;
    case 35:
      result = double(int32_t(uint32_t(ToInt64(a))));
      break;
    case 36:
      // Inverts all 64 bits, so NEG(5) is -6, whereas NOT below yields only 1 or 0.
      result = double(~ToInt64(a));
      break;
    case 37:
      result = ToInt64(a) == 0;
      break;
    case 38:
      result = std::sin(a);
      break;
    case 39:
      result = std::cos(a);
      break;
    case 40:
      result = std::tan(a);
      break;
    case 41:
      result = std::asin(a);
      break;
    case 42:
      result = std::acos(a);
      break;
    case 43:
      result = std::atan(a);
      break;
    case 44:
      result = (std::exp(a) - std::exp(-a)) / 2;
      break;
    case 45:
      result = (std::exp(a) + std::exp(-a)) / 2;
      break;
    case 46:
      result = Tanh(a);
      break;
    case 47:
      result = 3.141592653589793;
      break;
    case 48:
      result = 2.718281828459045;
      break;
    case 49:
      result = st.ExprX;
      break;
    case 50:
      result = st.ExprY;
      break;
    case 51:
      result = value;
      break;
    case 52:
      result = res;
      break;
    case 53:
      result = st.MaxData;
      break;
    case 54:
      result = st.MinData;
      break;
    case 55:
      result = st.MeanData;
      break;
    default:
      return EvalError("Neznámá operace " + std::to_string(node->Opcode));
  }
  // Raising kLastOpcode stops the build here until the switch has been looked at; the opcodes in
  // the tables are not checked.
  static_assert(kLastOpcode == 55);
  return false;
}

}  // namespace

// Each child deletes its own children in the same way, so the recursion goes as deep as the tree.
TPrvek::~TPrvek() {
  while (!Children.empty()) Children.pop_back();
}

// The single instance is created on first use. Nothing here locks it, so parsing and evaluating
// must not overlap on different threads.
ExpressionState& Expression() {
  static ExpressionState state;
  return state;
}

void ResetExpressionState() {
  Expression() = ExpressionState{};
}

// Returns the index where both depths are back at 0, 0 when there is none, and -1 when a ")" comes
// while a "[" is still open. The character at start must be an opening bracket; any other leaves
// both depths at 0 and is returned as its own match.
int32_t MatchBracket(const std::string& text, int32_t start, int32_t end) {
  Depths d;
  int32_t result = 0;
  for (int32_t i = std::max(start, 0); i < end && i < int32_t(text.size()); ++i) {
    const Depths::Result r = d.Count(text[size_t(i)]);
    if (r != Depths::kOk) {
      result = r == Depths::kParenAtOtherBracketDepth ? -1 : 0;
      break;
    }
    if (d.paren == 0 && d.bracket == 0) {
      result = i;
      break;
    }
  }
  ExpressionState& st = Expression();
  // The counters are stored on failure too, and each call overwrites those of the one before.
  st.ParenDepth = d.paren;
  st.BracketDepth = d.bracket;
  st.BracketDepthAtParen = d.bracketAtParen;
  st.ParenDepthAtBracket = d.parenAtBracket;
  return result;
}

int32_t ParseExpression(const std::string& text, TPrvek*& tree) {
  ExpressionState& st = Expression();
  st.ExprError.clear();
  st.ExprData = nullptr;
  st.ExprDataCount = 0;
  // The previous pointer is overwritten, not freed. The root exists even when parsing fails, so
  // the caller has to release it with FreeExpression in either case.
  tree = new TPrvek();
  // Every level of the tree scans its part of the text: a text past this
  // (far longer than any expression of a description) would take minutes
  // before the depth limit refuses it.
  if (text.size() > kMaxExpressionLength) {
    st.ExprError = text + ":Výraz je příliš složitý";
    return 1;
  }
  // Counts both kinds of bracket together and only guards the depth; whether they match is left to
  // Range.
  int32_t nesting = 0;
  for (const char c : text) {
    if (c == '(' || c == '[') {
      if (++nesting > kMaxBracketNesting) {
        st.ExprError = text + ":Chybí závorka )";
        return 1;
      }
    } else if (c == ')' || c == ']') {
      --nesting;
    }
  }
  return Parser(text).Range(0, int32_t(text.size()), *tree, 0);
}

// Returns true on failure, with the reason in ExprError. A success does not clear an older
// message.
bool EvaluateExpression(const TPrvek* tree, double& result, TExprMessage msg, double value,
                        double res) {
  return Evaluate(tree, result, msg, value, res);
}

void SetExpressionData(int32_t count) {
  ExpressionState& st = Expression();
  st.MaxData = st.MinData = st.MeanData = 0;
  // Without a data pointer the count becomes 0 whatever was passed, and the three statistics stay
  // 0.
  st.ExprDataCount = st.ExprData && count > 0 ? count : 0;
  if (st.ExprDataCount == 0) return;
  // Starting from the first value rather than 0 gives the right maximum for all-negative data: -5
  // and -3 give -3.
  double max = st.ExprData[0];
  double min = st.ExprData[0];
  double sum = 0;
  for (int32_t i = 0; i < st.ExprDataCount; ++i) {
    const double v = st.ExprData[i];
    if (v > max) max = v;
    if (v < min) min = v;
    sum += v;
  }
  st.MaxData = max;
  st.MinData = min;
  st.MeanData = sum / st.ExprDataCount;
}

// Resetting the caller's pointer makes a second call harmless, since deleting null does nothing.
void FreeExpression(TPrvek*& tree) {
  delete tree;
  tree = nullptr;
}

}  // namespace vemo
