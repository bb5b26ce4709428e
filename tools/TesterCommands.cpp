// The tester window's commands besides the monitor: sending a typed frame,
// the repeat count, the history file and the bytes-to-single conversion.
#include <charconv>
#include <cmath>

#include "buslink/Codecs.h"
#include "platform/Rtl.h"
#include "tools/AutoSend.h"
#include "tools/Tester.h"

namespace vemo {

// RepeatSendFrame builds the frame from the text behind the first colon, or from the whole text
// when it has none, and an empty result means the text was refused.
bool Tester::SendText(const std::string& text) {
  const size_t colon = text.find(':');
  const std::vector<uint8_t> frame =
      RepeatSendFrame(0, RepeatCount, colon == std::string::npos ? text : text.substr(colon + 1));
  // Its length byte 4 + n would wrap.
  if (frame.empty()) {
    Ui().MessageBox(MsgKind::Error, kSendTooLongText, mbOK);
    return false;
  }
  // Read before Stop, so that a tester whose poll timer was off is not started by a send.
  const bool wasRunning = TimerEnabled();
  Stop();
  {
    // The hold ends with this block, before Start begins receiving again.
    const LinkHold hold;
    WriteUsb(frame.data(), int32_t(frame.size()));
  }
  if (wasRunning) Start();
  return true;
}

std::string RepeatCaption(int32_t count) {
  return "Opakovat = " + std::to_string(count);
}

int32_t ParseOwnAddress(const std::string& text) {
  // The "$" makes the conversion hexadecimal: "FF" is read as "$FF" and gives 255, while "0" and
  // "100" (256) fall outside the range and give -1.
  const int32_t v = StrToIntDef("$" + text, -1);
  return v >= 1 && v <= 255 && !text.empty() && text[0] != '$' ? v : -1;
}

int32_t ParseRepeatCount(const std::string& text) {
  int32_t v = 0;
  return TryStrToInt(text, v) && v >= 1 && v <= kMaxRepeat ? v : -1;
}

std::string HistoryFileText(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += item + "\r\n";
  return out;
}

std::vector<std::string> HistoryFromFileText(const std::string& text) {
  std::vector<std::string> items;
  size_t from = 0;
  // A last line without a line end still counts, and a final line end adds no empty item:
  // "a\r\n\r\nb" gives "a", "" and "b".
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    items.push_back(std::move(line));
    from = end + 1;
  }
  return items;
}

std::string ConversionValueText(double v) {
  if (!std::isfinite(v)) return FloatToStrGeneral(v, 15);
  // Zero and negative numbers pass the second test too, so -5 shows as "-5.00000E+00". Of the
  // rest, 2.5 becomes "2.50" and 0.5 becomes "0.50000".
  if (v > 100000 || v <= 0.01) {
    // to_chars is printf's "%.5E" without the locale's decimal comma.
    char s[32];
    std::string out(s, std::to_chars(s, s + sizeof s, v, std::chars_format::scientific, 5).ptr);
    for (char& c : out)
      if (c == 'e') c = 'E';
    return out;
  }
  return FloatToStrFixed(v, v > 1 ? 2 : 5);
}

bool BytesToDoubleText(const std::string& selection, std::string& text, std::string& error) {
  std::string digits;
  // Blanks go first, so "00 00 80 3F" and "0000803F" read alike; both give "1.00000" as the normal
  // value. Digits after the eighth are ignored.
  for (char c : selection)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') digits += c;
  if (digits.size() < 8) {
    error = kShortSelectionText;
    return false;
  }
  uint8_t b[4];
  for (int i = 0; i < 4; ++i) {
    const int32_t hi = HexDigitValue(digits[size_t(2 * i)]);
    const int32_t lo = HexDigitValue(digits[size_t(2 * i + 1)]);
    if (hi < 0 || lo < 0) {
      error = "Chyba";
      return false;
    }
    b[i] = uint8_t(hi * 16 + lo);
  }
  text = "Normální = " + ConversionValueText(BytesToSingle(b[0], b[1], b[2], b[3])) +
         "\r\nPřevrácený = " + ConversionValueText(BytesToSingle(b[3], b[2], b[1], b[0]));
  return true;
}

}  // namespace vemo
