/*
 * Tests of the window-free rules behind the number edits: reading text as integers or reals,
 * judging it against a range, writing values back, choosing the state's colour and placing the
 * label beside the edit. Most tests feed literal inputs to one function and compare exact results.
 * The inputs sit on the edges where behaviour changes, such as range bounds, the length cut and
 * halves in rounding.
 */
#include "controls/EditsModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vemo {
namespace {

// One above INT32_MIN, so "-2147483648" is readable and still out of the default range.
constexpr int32_t kDefMin = -2147483647;
constexpr int32_t kDefMax = 2147483647;

// An empty value means the text can't be read, which must go with NotANumber.
struct IntCase {
  const char* text;
  bool isHex;
  std::optional<int32_t> value;
  EditState state;  // with the default range
};

TEST(EditsModelTest, IntegerTextsTheEditReads) {
  // Decimal mode drops blanks even between digits and accepts the prefixes $ and 0x (hex), %
  // (binary) and & (octal). Hex mode takes bare digits only, without prefix or sign, and reads
  // eight digits as a bit pattern, so FFFFFFFF is -1. 4294967297 is 2^32 + 1, which would pass as
  // 1 if overflow wrapped.
  const IntCase cases[] = {
      {"15", false, 15, EditState::Normal},
      {"1 5", false, 15, EditState::Normal},
      {" -7 ", false, -7, EditState::Normal},
      {"1 000", false, 1000, EditState::Normal},
      {"\t12", false, 12, EditState::Normal},
      {"$FF", false, 255, EditState::Normal},
      {"0x10", false, 16, EditState::Normal},
      {"$1F", false, 31, EditState::Normal},
      {"%11", false, 3, EditState::Normal},
      {"&10", false, 8, EditState::Normal},
      {"", false, std::nullopt, EditState::NotANumber},
      {"   ", false, std::nullopt, EditState::NotANumber},
      {"-", false, std::nullopt, EditState::NotANumber},
      {"12a", false, std::nullopt, EditState::NotANumber},
      {"4294967297", false, std::nullopt, EditState::NotANumber},
      {"2147483648", false, std::nullopt, EditState::NotANumber},
      {"-2147483648", false, INT32_MIN, EditState::OutOfRange},
      {"2147483647", false, kDefMax, EditState::Normal},
      {"ff", true, 255, EditState::Normal},
      {"F F", true, 255, EditState::Normal},
      {"FFFFFFFF", true, -1, EditState::Normal},
      {"$FF", true, std::nullopt, EditState::NotANumber},
      {"0xFF", true, std::nullopt, EditState::NotANumber},
      {"-1", true, std::nullopt, EditState::NotANumber},
      {"", true, std::nullopt, EditState::NotANumber},
      {"100000000", true, std::nullopt, EditState::NotANumber},
  };
  // Each text goes through both functions, so the parser and the state can't drift apart.
  for (const IntCase& c : cases) {
    EXPECT_EQ(ParseRangeEditText(c.text, c.isHex), c.value) << '"' << c.text << '"' << c.isHex;
    EXPECT_EQ(RangeEditState(c.text, c.isHex, kDefMin, kDefMax), c.state) << c.text;
  }
}

TEST(EditsModelTest, OnlyTheFirst255CharactersCount) {
  // 255 zeros then a 7: the 7 is cut away.
  EXPECT_EQ(ParseRangeEditText(std::string(255, '0') + "7", false), 0);
  // Here the 7 is character 255, the last one kept.
  EXPECT_EQ(ParseRangeEditText(std::string(254, '0') + "7", false), 7);
  // Spaces are removed before the cut.
  EXPECT_EQ(ParseRangeEditText(std::string(300, ' ') + "7", false), 7);
}

TEST(EditsModelTest, RangeBoundsAreInside) {
  EXPECT_EQ(RangeEditState("0", false, 0, 255), EditState::Normal);
  EXPECT_EQ(RangeEditState("255", false, 0, 255), EditState::Normal);
  EXPECT_EQ(RangeEditState("256", false, 0, 255), EditState::OutOfRange);
  EXPECT_EQ(RangeEditState("-1", false, 0, 255), EditState::OutOfRange);
  // Hex FFFFFFFF is -1, so it fails at the lower bound, not the upper one.
  EXPECT_EQ(RangeEditState("FFFFFFFF", true, 0, 255), EditState::OutOfRange);
  EXPECT_EQ(FloatEditState("-1000", -1000, 1000), EditState::Normal);
  EXPECT_EQ(FloatEditState("1000.0", -1000, 1000), EditState::Normal);
  EXPECT_EQ(FloatEditState("1000.01", -1000, 1000), EditState::OutOfRange);
  // A decimal comma makes the text unreadable, even though 25.5 would be in range.
  EXPECT_EQ(FloatEditState("25,5", -1000, 1000), EditState::NotANumber);
}

TEST(EditsModelTest, IntegerValueTexts) {
  // The last argument is a minimum count of hex digits: it pads 5 to 0005 but never shortens, so
  // -1 keeps all eight digits. Decimal output ignores it.
  EXPECT_EQ(FormatRangeEditValue(5, true, 4), "0005");
  EXPECT_EQ(FormatRangeEditValue(-1, true, 2), "FFFFFFFF");
  EXPECT_EQ(FormatRangeEditValue(0x1234, true, 2), "1234");
  EXPECT_EQ(FormatRangeEditValue(0, true, 0), "0");
  EXPECT_EQ(FormatRangeEditValue(-42, false, 4), "-42");
  EXPECT_EQ(FormatRangeEditValue(INT32_MIN, false, 2), "-2147483648");
}

TEST(EditsModelTest, RealTextsAndScaledValues) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } const parse[] = {
      {"25.5", 25.5},         {" 2 5 . 5", 25.5}, {"-0.5", -0.5},        {"1e2", 100.0},
      {"25,5", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt}, {"$10", std::nullopt},
  };
  for (const auto& c : parse) EXPECT_EQ(ParseFloatEditText(c.text), c.value) << c.text;

  // Halves go to the even neighbour: 2.25 with one decimal is 22.5 and gives 22, while 2.35 is
  // 23.5 and gives 24. Values too large for 32 bits stop at INT32_MAX.
  struct Scaled {
    double value;
    int decimals;
    int32_t intValue;
  } const scaled[] = {
      {25.5, 1, 255}, {2.25, 1, 22}, {2.35, 1, 24}, {-2.25, 1, -22},
      {0.125, 2, 12}, {3.0, 0, 3},   {2.5, 0, 2},   {1e12, 1, INT32_MAX},
  };
  for (const auto& s : scaled)
    EXPECT_EQ(FloatToIntValue(s.value, s.decimals), s.intValue) << s.value << " " << s.decimals;

  // The integer counts units of the last decimal: 255 with one decimal is 25.5, and -5 with two is
  // -0.05.
  EXPECT_EQ(FormatFloatEditValue(IntValueToFloat(255, 1), 1), "25.5");
  EXPECT_EQ(FormatFloatEditValue(3.5, 2), "3.50");
  EXPECT_EQ(FormatFloatEditValue(-12.0, 0), "-12");
  EXPECT_EQ(FormatFloatEditValue(IntValueToFloat(-5, 2), 2), "-0.05");
}

TEST(EditsModelTest, StateColours) {
  const EditColors defaults;
  EXPECT_EQ(defaults.normal, clDefault);
  EXPECT_EQ(defaults.err, 0xB9B9FFu);
  EXPECT_EQ(defaults.range, 0x88FFFFu);
  // Three different colours, so a mix-up between states would show.
  const EditColors custom{0x111111, 0x222222, 0x333333};
  EXPECT_EQ(StateColor(EditState::Normal, custom), 0x111111u);
  EXPECT_EQ(StateColor(EditState::NotANumber, custom), 0x222222u);
  EXPECT_EQ(StateColor(EditState::OutOfRange, custom), 0x333333u);
}

TEST(EditsModelTest, LabelAndEditPlaces) {
  // The edit's present width (80) and its width setting (100) differ on purpose, so each result
  // shows which one was used.
  InputLayoutIn in;
  in.inputWidth = 200;
  in.labelWidth = 50;
  in.labelHeight = 15;
  in.editTop = 4;
  in.editWidth = 80;
  in.editHeight = 23;
  in.labelSpacing = 2;
  in.editWidthSetting = 100;

  // The edit fills the input's width and starts below label and spacing: 15 + 2 = 17, ending at 17
  // + 23 = 40, which is also the input's height.
  in.position = lpAbove;
  InputLayout out = LayoutInput(in);
  EXPECT_EQ(out.label, (Rect{0, 0, 50, 15}));
  EXPECT_EQ(out.edit, (Rect{0, 17, 200, 40}));
  EXPECT_EQ(out.inputHeight, 40);

  // The edit keeps its own width of 80 and moves to the top; the label starts at 23 + 2 = 25 and
  // gets the full width.
  in.position = lpBelow;
  out = LayoutInput(in);
  EXPECT_EQ(out.edit, (Rect{0, 0, 80, 23}));
  EXPECT_EQ(out.label, (Rect{0, 25, 200, 40}));
  EXPECT_EQ(out.inputHeight, 40);

  // The edit takes the width setting at the right end, 200 - 100 = 100, and keeps its top. The
  // label's top is 4 + (23 - 15) / 2 = 8.
  in.position = lpLeft;
  out = LayoutInput(in);
  EXPECT_EQ(out.edit, (Rect{100, 4, 200, 27}));
  EXPECT_EQ(out.label, (Rect{0, 8, 50, 23}));  // centred on the edit
  // Side by side, the layout leaves the input's height unset.
  EXPECT_FALSE(out.inputHeight);

  // The edit moves to the top left corner, so its old top of 4 is dropped; the label starts at 100
  // + 2 = 102 and is centred at (23 - 15) / 2 = 4.
  in.position = lpRight;
  out = LayoutInput(in);
  EXPECT_EQ(out.edit, (Rect{0, 0, 100, 23}));
  EXPECT_EQ(out.label, (Rect{102, 4, 152, 19}));
  EXPECT_FALSE(out.inputHeight);
}

}  // namespace
}  // namespace vemo
