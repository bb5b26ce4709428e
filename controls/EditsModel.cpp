/*
 * Turns the text of a numeric edit into a value and back, and rates it against a range. Typed text
 * is stripped of spaces and parsed, then rated as unreadable, outside the range or normal, and
 * that rating picks the background colour. LayoutInput is separate arithmetic that places a label
 * around an edit. No state is kept between calls.
 */
#include "controls/EditsModel.h"

#include <cmath>

#include "platform/Rtl.h"

namespace vemo {

std::string CleanEditText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ' ') continue;
    out += c;
    // The limit counts kept characters, so spaces never use it up; tabs stay in and reach the
    // parser.
    if (out.size() == 255) break;
  }
  return out;
}

std::optional<int32_t> ParseRangeEditText(const std::string& text, bool isHex) {
  // The prefix goes on after cleaning: a hex edit holding "1F" parses "$1F" and yields 31.
  const std::string s = (isHex ? std::string("$") : std::string()) + CleanEditText(text);
  int32_t v;
  if (!TryStrToInt(s, v)) return std::nullopt;
  return v;
}

std::string FormatRangeEditValue(int32_t value, bool isHex, int hexDigits) {
  return isHex ? IntToHex(value, hexDigits) : std::to_string(value);
}

std::optional<double> ParseFloatEditText(const std::string& text) {
  double v;
  if (!TryStrToFloat(CleanEditText(text), v)) return std::nullopt;
  return v;
}

std::string FormatFloatEditValue(double value, int decimals) {
  return FloatToStrFixed(value, decimals);
}

int32_t FloatToIntValue(double value, int decimals) {
  // 2.25 with one decimal scales to 22.5, and the tie goes to the even 22.
  return RoundHalfEven32(value * std::pow(10.0, decimals));
}

double IntValueToFloat(int32_t intValue, int decimals) {
  return intValue / std::pow(10.0, decimals);
}

EditState RangeEditState(const std::string& text, bool isHex, int32_t minRange, int32_t maxRange) {
  const auto v = ParseRangeEditText(text, isHex);
  if (!v) return EditState::NotANumber;
  // Both bounds belong to the range: with 0..100, "100" is Normal and "101" is OutOfRange.
  if (*v < minRange || *v > maxRange) return EditState::OutOfRange;
  return EditState::Normal;
}

EditState FloatEditState(const std::string& text, double minRange, double maxRange) {
  const auto v = ParseFloatEditText(text);
  if (!v) return EditState::NotANumber;
  if (*v < minRange || *v > maxRange) return EditState::OutOfRange;
  return EditState::Normal;
}

TColor StateColor(EditState state, const EditColors& colors) {
  switch (state) {
    case EditState::NotANumber:
      return colors.err;
    case EditState::OutOfRange:
      return colors.range;
    case EditState::Normal:
      break;
  }
  return colors.normal;
}

InputLayout LayoutInput(const InputLayoutIn& in) {
  InputLayout out;
  switch (in.position) {
    case lpAbove: {
      // Label at the top-left with its own size; the edit below spans the input.
      out.label = {0, 0, in.labelWidth, in.labelHeight};
      // Label height 13, spacing 2 and edit height 21 put the edit at 15..36 and make the input 36
      // high.
      const int top = in.labelHeight + in.labelSpacing;
      out.edit = {0, top, in.inputWidth, top + in.editHeight};
      out.inputHeight = out.edit.bottom;
      break;
    }
    case lpBelow: {
      // Edit at the top-left keeping its width; the label below spans the input.
      out.edit = {0, 0, in.editWidth, in.editHeight};
      const int top = in.editHeight + in.labelSpacing;
      out.label = {0, top, in.inputWidth, top + in.labelHeight};
      out.inputHeight = out.label.bottom;
      break;
    }
    case lpLeft: {
      // The edit sits against the right border: an input 200 wide with a width setting of 100 puts
      // it at 100..200. inputHeight stays empty, so the caller keeps its height.
      out.edit = {in.inputWidth - in.editWidthSetting, in.editTop, in.inputWidth,
                  in.editTop + in.editHeight};
      const int labelTop = in.editTop + (in.editHeight - in.labelHeight) / 2;
      out.label = {0, labelTop, in.labelWidth, labelTop + in.labelHeight};
      break;
    }
    case lpRight: {
      out.edit = {0, 0, in.editWidthSetting, in.editHeight};
      const int labelTop = (in.editHeight - in.labelHeight) / 2;
      const int labelLeft = out.edit.right + in.labelSpacing;
      out.label = {labelLeft, labelTop, labelLeft + in.labelWidth, labelTop + in.labelHeight};
      break;
    }
  }
  return out;
}

}  // namespace vemo
