/*
 * Checks the expression language from text to number. ParseExpression turns a text into a tree of
 * TPrvek nodes, EvaluateExpression walks the tree with a message, Value and Res, and
 * FreeExpression releases it and clears the pointer. Error text, X, Y, the data series and the
 * bracket counters live in the shared Expression() state, so what one call leaves there can reach
 * the next. Parse errors start with the whole text and a colon; evaluation errors are the bare
 * message.
 */
#include "buslink/Vyraz.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vemo {
namespace {

class VyrazTest : public ::testing::Test {
 protected:
  TExprMessage msg{};

  // The state outlives a test, so X, Y, a series or an error would otherwise carry over.
  void SetUp() override { ResetExpressionState(); }

  // Parses and evaluates; fails the test on any error.
  double Eval(const std::string& text, double value = 0, double res = 0) {
    TPrvek* tree = nullptr;
    const int32_t rc = ParseExpression(text, tree);
    EXPECT_EQ(rc, 0) << text << " -> " << Expression().ExprError;
    // Starting from NaN, a failed parse cannot pass for an expected number.
    double result = std::numeric_limits<double>::quiet_NaN();
    if (rc == 0) {
      // EvaluateExpression returns true on an error, the reverse of a success flag.
      EXPECT_FALSE(EvaluateExpression(tree, result, msg, value, res)) << Expression().ExprError;
    }
    FreeExpression(tree);
    EXPECT_EQ(tree, nullptr);
    return result;
  }

  // The error text of a parse that must fail.
  std::string ParseError(const std::string& text) {
    TPrvek* tree = nullptr;
    const int32_t rc = ParseExpression(text, tree);
    EXPECT_NE(rc, 0) << text;
    EXPECT_NE(tree, nullptr) << "the root is allocated also on error";
    // A failed parse still hands over a root that the caller must free. The error text belongs to
    // the shared state, so it can be read afterwards.
    FreeExpression(tree);
    return Expression().ExprError;
  }
};

// Operators of equal rank group from the right: 10-4-3 is 10-(4-3) = 9, 8/4/2 is 8/(4/2) = 4 and
// 2^3*2 is 2^(3*2) = 64. NEG, NOT, % and the bit operators work on whole numbers: NEG(5) flips the
// bits to -6, NOT(0.5) sees 0, and 7.9%2 is 7%2. The width functions keep the low bits, so
// Byte(300) is 300 - 256 = 44. round() takes a half to the even neighbour.
TEST_F(VyrazTest, Values) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"1e5", 100000},
      {"1+ 2", 3},
      {"2*3^2", 18},
      {"2^3*2", 64},  // "^" binds like "*", grouped from the right
      {"10-4-3", 9},
      {"8/4/2", 4},
      {"(1+2)*3", 9},
      {"[3]", 3},
      {"((4))", 4},
      {"2^(0-1)", 0.5},
      {"0^2", 0},
      {"5^0", 1},
      {"0^0", 1},
      {"(0-2)^3", -8},
      {"4^0.5", 2},
      {"7%(0-2)", 1},
      {"(0-7)%2", -1},
      {"7.9%2", 1},
      {"sin(0)x", 0},
      {"NEG(5)", -6},
      {"NOT(0)", 1},
      {"NOT(0.5)", 1},
      {"NOT(3)", 0},
      {"log(0)", 0},
      {"$1F", 31},
      {"0x10", 16},
      {" 7", 7},
      {"6 AND 3", 2},
      {"6&3", 2},
      {"2+6 AND 3*2", 6},  // " AND " binds tighter than "*": 2 + ((6 AND 3) * 2)
      {"6 OR 3", 7},
      {"6|1", 7},
      {"6 XOR 3", 5},
      {"1=1", 1},
      {"1=2", 0},
      {"2>=2", 1},
      {"1<=0", 0},
      {"3>2", 1},
      {"3<2", 0},
      {"1!=2", 1},
      {"1+1=2", 1},  // comparisons bind loosest
      {"abs(0-3)", 3},
      {"sqrt(16)", 4},
      {"exp(0)", 1},
      {"fmod(7,2)", 1},
      {"fmod(0-7,2)", -1},
      {"modf(7.5,2)", 1.5},
      {"log10(1000)", 3},
      {"trunc(0-2.7)", -2},
      {"round(2.5)", 2},
      {"round(3.5)", 4},
      {"Byte(300)", 44},
      {"Int(65537)", 1},
      {"Long(0-1)", 4294967295.0},
      {"SByte(255)", -1},
      {"SInt(65535)", -1},
      {"SLong(4294967295)", -1},
      {"cos(0)", 1},
      {"tan(0)", 0},
      {"asin(0)", 0},
      {"acos(1)", 0},
      {"atan(0)", 0},
      {"sinh(0)", 0},
      {"cosh(0)", 1},
      {"tanh(0)", 0},
      {"tanh(6000)", 1},
      {"tanh(0-6000)", -1},
      {"tanh(0-400)", -1},
      {"PI", 3.141592653589793},
      {"e", 2.718281828459045},
      {"fmod(abs(0-9),sqrt(16))+[Byte(258)]", 3},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Eval(c.text), c.value) << c.text;
  // log adds 1 to its argument before taking the natural logarithm: log(e-1) is ln(e) = 1, and
  // log(0) above is 0. log10 does not.
  EXPECT_DOUBLE_EQ(Eval("log(e-1)"), 1);
  EXPECT_NEAR(Eval("tanh(1)"), std::tanh(1.0), 1e-15);
  EXPECT_NEAR(Eval("sinh(1)"), std::sinh(1.0), 1e-15);
}

// There is no unary minus: in "-5" the left operand is missing. "1e-5" is split at the minus,
// which leaves the bad number "1e". Names are matched by case, so PI is known and pi is not. Each
// opening bracket needs a closing one of its own kind, and crossed pairs are errors.
TEST_F(VyrazTest, ParseErrors) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"-5", "-5:Chybí identifikátor na pozici 0"},
      {"5-", "5-:Chybí identifikátor na pozici 2"},
      {"1*-5", "1*-5:Prázdný operand"},
      {"1e-5", "1e-5:Chybné  číslo (1e)"},
      {"1 +2", "1 +2:Chybné  číslo (1 )"},
      {"a and b", "a and b:Chybné  číslo (a and b)"},
      {"1,2", "1,2:Chybné  číslo (1,2)"},
      {"pi", "pi:Chybné  číslo (pi)"},
      {"", ":Prázdný operand"},
      {"()", "():Prázdný operand"},
      {"(1+)*2", "(1+)*2:Prázdný operand"},
      {"fmod(7)", "fmod(7):Málo argumentů"},
      {"abs(1,2)", "abs(1,2):Hodně argumentů"},
      {"Msg[1,2]", "Msg[1,2]:Hodně argumentů"},
      {"sqrt(1+)", "sqrt(1+):Prázdný operand"},
      {"abs()", "abs():Prázdný operand"},
      {"(1+2", "(1+2:Chybí závorka )"},
      {"1+(2", "1+(2:Chybí závorka )"},
      {"[1+2", "[1+2:Chybí závorka )"},
      {"1+[2", "1+[2:Chybí závorka )"},
      {"Msg[1", "Msg[1:Chybí závorka ]"},
      {"abs(1", "abs(1:Chybí závorka )"},
      {"1+2)", "1+2):Nadbytečná závorka )"},
      {"1+2]", "1+2]:Nadbytečná závorka ]"},
      {"([1)]", "([1)]:Chybí závorka ]"},
      {"[(1])", "[(1]):Chybí závorka )"},
      {"1+([2)]", "1+([2)]:Chybí závorka ]"},
      {"sqrt(1+)x", "sqrt(1+)x:Prázdný operand"},
      // Positions count characters.
      {"1+č-", "1+č-:Chybí identifikátor na pozici 4"},
  };
  // The position is the one just after the operator when the right operand is missing: 2 for "5-".
  // The letter č takes two bytes in UTF-8, so counting bytes would give 5 in the last case, not 4.
  for (const Case& c : cases) EXPECT_EQ(ParseError(c.text), c.error) << c.text;
}

TEST_F(VyrazTest, DeepNestingFailsInsteadOfOverflowing) {
  const std::string open(10000, '(');
  // Nesting beyond the limit is reported as a missing bracket although the text is balanced.
  EXPECT_EQ(ParseError(open + "1" + std::string(10000, ')')),
            open + "1" + std::string(10000, ')') + ":Chybí závorka )");
  // 500 levels still parse.
  std::string deep = "1";
  // Function calls and plain brackets are tried apart, and both must allow 500 levels.
  for (int i = 0; i < 500; ++i) deep = "abs(" + deep + ")";
  EXPECT_DOUBLE_EQ(Eval(deep), 1);
  EXPECT_DOUBLE_EQ(Eval("(" + std::string(499, '[') + "2" + std::string(499, ']') + ")"), 2);
  // A long chain of operators is a deep tree too.
  std::string chain = "1";
  // Grouping from the right puts every further "+1" one level deeper, so a text without any
  // brackets can be as deep as a nested one. 900 operators must still work.
  for (int i = 0; i < 2000; ++i) chain += "+1";
  EXPECT_EQ(ParseError(chain), chain + ":Výraz je příliš složitý");
  std::string fine = "1";
  for (int i = 0; i < 900; ++i) fine += "+1";
  EXPECT_DOUBLE_EQ(Eval(fine), 901);
  // Past the length limit a text is refused before it is scanned level by
  // level; at the limit a flat text still parses.
  std::string huge = "1";
  while (huge.size() <= kMaxExpressionLength) huge += "+1";
  EXPECT_EQ(ParseError(huge), huge + ":Výraz je příliš složitý");
  std::string flat = "(" + std::string(kMaxExpressionLength - 2, '1') + ")";
  // The first eight characters are the bracket and seven ones, so this evaluates a short cut of
  // the text.
  EXPECT_DOUBLE_EQ(Eval(flat.substr(0, 8) + ")"), 1111111);
  // flat is exactly kMaxExpressionLength characters long, and the x makes it one too long.
  EXPECT_EQ(ParseError(flat + "x"), flat + "x:Výraz je příliš složitý");
}

TEST_F(VyrazTest, AFailedParseLeavesNothingBehind) {
  // The unmatched bracket must not stay in the counters, or the balanced text after it would fail.
  EXPECT_EQ(ParseError("((1+2)"), "((1+2):Chybí závorka )");
  EXPECT_DOUBLE_EQ(Eval("(1+2)*[2]"), 6);
  // A successful parse and evaluation leave the old error text cleared.
  EXPECT_EQ(Expression().ExprError, "");
  EXPECT_EQ(ParseError("[(1]"), "[(1]:Chybí závorka )");
  EXPECT_DOUBLE_EQ(Eval("Msg[(1)]"), 0);
}

// The result is the index of the closing bracket. Here 0 means that none was found in the range,
// and -1 that a round bracket was closed across an open square one. The counters keep their last
// values after the call, which is how the cases below can read them.
TEST_F(VyrazTest, MatchBracketAndItsCounters) {
  EXPECT_EQ(MatchBracket("(a(b)c)d", 0, 8), 6);
  EXPECT_EQ(MatchBracket("[a(b)]", 0, 6), 5);
  EXPECT_EQ(MatchBracket("(a", 0, 2), 0);
  EXPECT_EQ(Expression().ParenDepth, 1);
  EXPECT_EQ(MatchBracket("([)]", 0, 4), -1);
  EXPECT_EQ(MatchBracket("[(])", 0, 4), 0);
  // In "[(])" both kinds are still open at the end. The two "At" counters hold the depth of the
  // other kind at the moment of opening: no round bracket was open at "[", one square bracket was
  // open at "(".
  EXPECT_EQ(Expression().BracketDepth, 1);
  EXPECT_EQ(Expression().ParenDepth, 1);
  EXPECT_EQ(Expression().ParenDepthAtBracket, 0);
  EXPECT_EQ(Expression().BracketDepthAtParen, 1);
  // The range end is exclusive.
  EXPECT_EQ(MatchBracket("(a)", 0, 2), 0);
}

TEST_F(VyrazTest, MessageFunctions) {
  msg[0] = 0x11;
  msg[3] = 0x04;
  msg[4] = 0x05;
  msg[5] = 0x06;
  msg[6] = 0x80;
  msg[1000] = 0x22;
  const float f = 2.5f;
  const auto bits = std::bit_cast<uint32_t>(f);
  // Multi-byte values are stored low byte first, so the float is written that way too.
  for (int k = 0; k < 4; ++k) msg[size_t(10 + k)] = uint8_t(bits >> (8 * k));
  msg[1019] = 0x40;  // 2.0f in bytes 1016..1019
  // Evaluation must only read the message; the copy is compared at the end.
  const TExprMessage before = msg;

  // 0x05 × 256 + 0x04 = 1 284.
  EXPECT_DOUBLE_EQ(Eval("Msg16[3]"), 1284);
  EXPECT_DOUBLE_EQ(Eval("Msg8[3]+Msg[4]"), 9);
  // The top bit is set, so a signed 32-bit reading would give a negative number.
  EXPECT_DOUBLE_EQ(Eval("Msg32[3]"), 0x80060504);
  EXPECT_DOUBLE_EQ(Eval("MsgF[10]"), 2.5);
  EXPECT_DOUBLE_EQ(Eval("MsgF[1016]"), 2);
  EXPECT_DOUBLE_EQ(Eval("MsgF[1020]"), 0);
  EXPECT_DOUBLE_EQ(Eval("MsgF[0-1]"), 0);
  EXPECT_DOUBLE_EQ(Eval("Msg[1000]"), 0x22);
  // Further bytes wrap at 256: byte 1001 is read as byte 233.
  msg[233] = 1;
  // 1001 - 3 × 256 = 233: the low byte 0x22 comes from byte 1000 itself, the high byte 1 from byte
  // 233.
  EXPECT_DOUBLE_EQ(Eval("Msg16[1000]"), 0x122);
  msg[233] = 0;
  // The byte after 255 wraps to byte 0, so its 0x11 becomes the high byte over a zero low byte.
  EXPECT_DOUBLE_EQ(Eval("Msg16[255]"), 0x1100);
  // Outside the message.
  for (const char* t : {"Msg8[1024]", "Msg[0-1]", "Msg16[1024]", "Msg32[5000]"})
    EXPECT_DOUBLE_EQ(Eval(t), 0) << t;
  // Both indexes fall back to byte 0, which gives 0x11 twice.
  EXPECT_DOUBLE_EQ(Eval("Msg[0/0]+Msg[1/0]"), 0x22);  // NaN and infinity take the integer 0
  EXPECT_EQ(msg, before);
}

TEST_F(VyrazTest, CallerValuesAndTheSeries) {
  // X and Y are read from the shared state and survive parsing, while Value and Res are passed
  // with each evaluation: 12 + (10 - 2) = 20.
  Expression().ExprX = 3;
  Expression().ExprY = 4;
  EXPECT_DOUBLE_EQ(Eval("X*Y+Value-Res", 10, 2), 20);

  const std::vector<double> series = {2, 8, -1, 3, 100};
  TPrvek* tree = nullptr;
  ASSERT_EQ(ParseExpression("Data[X]+MaxData*1000+MinData*100+MeanData", tree), 0);
  // The series is set after the parse, because parsing clears it. SetExpressionData then takes the
  // count and works out the statistics: over 2, 8, -1 and 3 the mean is 12 / 4 = 3.
  Expression().ExprData = series.data();
  SetExpressionData(4);  // the last value is not part of the series
  EXPECT_DOUBLE_EQ(Expression().MaxData, 8);
  EXPECT_DOUBLE_EQ(Expression().MinData, -1);
  EXPECT_DOUBLE_EQ(Expression().MeanData, 3);
  double r = 0;
  for (const auto& [x, expected] : std::vector<std::pair<double, double>>{
           {1, 8}, {3, 3}, {4, 0}, {0 - 1, 0}, {1e300, 2}}) {  // 1e300 takes index 0
    // One tree serves all the rounds; X is looked up at each evaluation. Index 4 gives 0 although
    // the vector has a fifth value, because the count passed was 4.
    Expression().ExprX = x;
    ASSERT_FALSE(EvaluateExpression(tree, r, msg, 0, 0));
    EXPECT_DOUBLE_EQ(r, expected + 8000 - 100 + 3) << x;
  }
  FreeExpression(tree);

  // Parsing drops the series; without one "Data[" and the statistics are 0.
  Expression().ExprX = 2;
  EXPECT_DOUBLE_EQ(Eval("Data[2]"), 0);
  EXPECT_EQ(Expression().ExprData, nullptr);
  // A count without a series must not be used to read through the null pointer.
  SetExpressionData(5);
  EXPECT_DOUBLE_EQ(Eval("MaxData+MinData+MeanData"), 0);
  Expression().ExprData = series.data();
  // With no values the mean is 0, not the NaN of 0/0.
  SetExpressionData(0);
  EXPECT_DOUBLE_EQ(Expression().MeanData, 0);
}

TEST_F(VyrazTest, ArithmeticFaultsGiveIeeeValuesNotCrashes) {
  EXPECT_TRUE(std::isnan(Eval("5%0")));
  EXPECT_TRUE(std::isnan(Eval("0/0")));
  EXPECT_TRUE(std::isinf(Eval("1/0")));
  EXPECT_TRUE(std::isnan(Eval("sqrt(0-1)")));
  EXPECT_DOUBLE_EQ(Eval("Byte(1/0)"), 0);
  EXPECT_DOUBLE_EQ(Eval("NEG(0/0)"), -1);
  // The left side is -2^63, the smallest 64-bit integer. Its remainder by -1 overflows in C++ and
  // stops the program on some processors, so the evaluator has to answer 0 without dividing.
  EXPECT_DOUBLE_EQ(Eval("(0-9223372036854775807-1)%(0-1)"), 0);
  // The product overflows to infinity, which the bit operators take as 0.
  EXPECT_DOUBLE_EQ(Eval("(1e300*1e300) AND 7"), 0);
  EXPECT_DOUBLE_EQ(Eval("(0-1)^2147483647"), -1);  // no two billion multiplications
  // The smallest positive double. Computing it as 1 / 2^1074 would give 0, since 2^1074 overflows.
  EXPECT_DOUBLE_EQ(Eval("2^(0-1074)"), std::ldexp(1.0, -1074));
  EXPECT_TRUE(std::isinf(Eval("0^(0-1)")));
  EXPECT_TRUE(std::isnan(Eval("(0-8)^(1/3)")));
  // NaN differs from everything, itself included, so != is the one comparison here that gives 1.
  EXPECT_DOUBLE_EQ(Eval("(0/0)!=(0/0)"), 1);
  EXPECT_DOUBLE_EQ(Eval("(0/0)=(0/0)"), 0);
  EXPECT_DOUBLE_EQ(Eval("(0/0)<1"), 0);
}

TEST_F(VyrazTest, EvaluationErrorsCarryTheMessageAlone) {
  double r = 0;
  EXPECT_TRUE(EvaluateExpression(nullptr, r, msg, 0, 0));
  EXPECT_EQ(Expression().ExprError, "Neexistující prvek");

  // Nodes built by hand reach states that a parse would not normally leave: two arguments are
  // announced, but the child list is still empty.
  TPrvek node;
  node.Opcode = 1;
  node.ArgCount = 2;
  EXPECT_TRUE(EvaluateExpression(&node, r, msg, 0, 0));
  EXPECT_EQ(Expression().ExprError, "Prázdný seznam");

  // The first child evaluates without trouble, so the error comes from the null second one.
  node.Children.push_back(std::make_unique<TPrvek>());
  node.Children.push_back(nullptr);
  EXPECT_TRUE(EvaluateExpression(&node, r, msg, 0, 0));
  EXPECT_EQ(Expression().ExprError, "Neexistující prvek");

  TPrvek unknown;
  unknown.Opcode = 56;
  EXPECT_TRUE(EvaluateExpression(&unknown, r, msg, 0, 0));
  EXPECT_EQ(Expression().ExprError, "Neznámá operace 56");
  node.Children[1] = std::make_unique<TPrvek>();
  // The bad opcode sits in a child, so its error has to travel up through the parent.
  node.Children[1]->Opcode = -3;
  EXPECT_TRUE(EvaluateExpression(&node, r, msg, 0, 0));
  EXPECT_EQ(Expression().ExprError, "Neznámá operace -3");
}

TEST_F(VyrazTest, TreeShapeAndTables) {
  TPrvek* tree = nullptr;
  ASSERT_EQ(ParseExpression("fmod(X,2)-1-PI", tree), 0);
  // a - (b - c)
  EXPECT_EQ(tree->Opcode, 2);
  EXPECT_EQ(tree->ArgCount, 2);
  ASSERT_EQ(tree->Children.size(), 2u);
  const TPrvek& call = *tree->Children[0];
  // Opcodes checked here: 2 for minus, 24 for fmod, 49 for X, 0 for a plain number with its Value,
  // and 47 for PI.
  EXPECT_EQ(call.Opcode, 24);
  EXPECT_EQ(call.ArgCount, 2);
  ASSERT_EQ(call.Children.size(), 2u);
  EXPECT_EQ(call.Children[0]->Opcode, 49);
  EXPECT_EQ(call.Children[1]->Opcode, 0);
  EXPECT_DOUBLE_EQ(call.Children[1]->Value, 2);
  EXPECT_EQ(tree->Children[1]->Opcode, 2);
  EXPECT_EQ(tree->Children[1]->Children[1]->Opcode, 47);
  FreeExpression(tree);

  // The spaces are part of the operator, so the word alone, without them, is not recognised as
  // one.
  EXPECT_STREQ(kOperators[5].Text, " AND ");
  EXPECT_STREQ(kOperators[9].Text, "|");
  EXPECT_EQ(kFunctions.back().Opcode, 46);
  EXPECT_STREQ(kVariables.back().Name, "MeanData");
  // The first two entries share opcode 16 and every later one is one higher than the entry before
  // it, up to 46 at index 31. Variables go on from 47, so a function inserted in the middle would
  // shift the opcodes behind it.
  for (size_t i = 0; i < kFunctions.size(); ++i)
    EXPECT_EQ(kFunctions[i].Opcode, int32_t(i < 1 ? 16 : i + 15)) << kFunctions[i].Name;
}

}  // namespace
}  // namespace vemo
