// Text rules of the range edits: what a typed text reads as, how a value is
// written back, and which background the text earns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "controls/GaugesModel.h"
#include "controls/Graphics.h"

namespace vemo {

// Default colours of the edits.
constexpr TColor kEditErrColor = 0xB9B9FF;    // light red: not a number
constexpr TColor kEditRangeColor = 0x88FFFF;  // light yellow: outside the range

// The typed text without any space, cut to 255 characters.
std::string CleanEditText(const std::string& text);

// Integer edit: nullopt when the text is not a number (the range plays no part).
// A hexadecimal edit reads the text with "$" in front, so it takes plain hex
// digits only.
std::optional<int32_t> ParseRangeEditText(const std::string& text, bool isHex);
// Text of a value: plain decimal, or upper-case hex without prefix padded to
// `hexDigits` (eight digits of two's complement when negative).
std::string FormatRangeEditValue(int32_t value, bool isHex, int hexDigits);

// Real-number edit: "." is the only decimal separator.
std::optional<double> ParseFloatEditText(const std::string& text);
std::string FormatFloatEditValue(double value, int decimals);
// Value scaled by 10^decimals, halves to even.
int32_t FloatToIntValue(double value, int decimals);
double IntValueToFloat(int32_t intValue, int decimals);

enum class EditState { Normal, OutOfRange, NotANumber };

EditState RangeEditState(const std::string& text, bool isHex, int32_t minRange, int32_t maxRange);
EditState FloatEditState(const std::string& text, double minRange, double maxRange);

struct EditColors {
  TColor normal = clDefault;
  TColor err = kEditErrColor;
  TColor range = kEditRangeColor;
};

TColor StateColor(EditState state, const EditColors& colors);

// Places of label and edit inside a labelled input. Sizes come from the
// widgets; `editTop` and `editWidth` are where the edit stands now (the layout
// keeps what it does not fix).
struct InputLayoutIn {
  TLabelPosition position = lpAbove;
  int inputWidth = 0;
  int labelWidth = 0;
  int labelHeight = 0;
  int editTop = 0;
  int editWidth = 0;
  int editHeight = 0;
  int labelSpacing = 2;
  int editWidthSetting = 100;  // the input's EditWidth
};

struct InputLayout {
  Rect label;
  Rect edit;
  std::optional<int> inputHeight;  // set for label above or below
};

InputLayout LayoutInput(const InputLayoutIn& in);

}  // namespace vemo
