/*
 * Checks and converts what the configuration forms hold: number lists, hexadecimal messages, digit
 * strings, combo choices and check groups, along with the Czech refusal texts. The parsers write
 * into a buffer of fixed size given by the caller and report the outcome as a result, leaving it
 * to the caller to choose and show a message. Only saving a settings file shows a box itself.
 * Several parsers fill the buffer before they have finished checking, so its contents count only
 * after a successful result.
 */
#include "buslink/Fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "buslink/Ports.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"
#include "platform/SafeFile.h"
#include "platform/Utf8.h"

namespace vemo {
namespace {

// The loop runs over the buffer, not over the text, so missing fields become 0 and surplus ones
// are never looked at. "1,,3" into four bytes gives 1, 0, 3, 0. An empty text is refused although
// an empty field is not.
bool ParseListText(const std::string& text, std::span<uint8_t> buf, int32_t min, int32_t max) {
  if (text.empty()) return false;
  size_t pos = 0;  // start of the next field; npos once the text is used up
  for (uint8_t& out : buf) {
    std::string field;
    if (pos != std::string::npos) {
      const size_t comma = text.find(',', pos);
      field = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
      pos = comma == std::string::npos ? std::string::npos : comma + 1;
    }
    if (field.empty()) {
      out = 0;
      continue;
    }
    int32_t v = 0;
    if (!TryStrToInt(field, v) || v < min || v > max) return false;
    // The cast stores negative numbers as two's complement: -1 becomes 255.
    out = uint8_t(v);
  }
  return true;
}

void CopyInto(const std::vector<uint8_t>& bytes, std::span<uint8_t> buf) {
  std::fill(buf.begin(), buf.end(), uint8_t(0));
  std::copy_n(bytes.begin(), std::min(bytes.size(), buf.size()), buf.begin());
}

}  // namespace

// Spaces are dropped before the digits are paired, so they do not separate bytes: "1 2 3" is read
// as 123 and gives 0x12, 0x03. On a bad character the bytes completed before it remain in the
// vector.
bool ReadHexBytes(const std::string& text, std::vector<uint8_t>& bytes) {
  std::string digits;
  for (char c : text)
    if (c != ' ') digits += c;
  bytes.clear();
  for (size_t i = 0; i < digits.size(); i += 2) {
    int v = 0;
    for (size_t j = i; j < std::min(i + 2, digits.size()); ++j) {
      const int d = HexDigitValue(digits[j]);
      if (d < 0) return false;
      v = v * 16 + d;
    }
    bytes.push_back(uint8_t(v));
  }
  return true;
}

std::string RangeErrorText(const std::string& name, int32_t min, int32_t max) {
  return "Chyba - " + name + " (" + std::to_string(min) + "-" + std::to_string(max) + ")";
}

std::string FloatRangeErrorText(const std::string& name, double min, double max, int decimals) {
  return "Chyba - " + name + " (" + FloatToStrFixed(min, decimals) + "-" +
         FloatToStrFixed(max, decimals) + ")";
}

std::string SignedListErrorText(const std::string& name, int count) {
  return "Chyba " + name + " (max " + std::to_string(count) +
         " hodnot -127 až 127 oddělených čárkami)";
}

std::string UnsignedListErrorText(const std::string& name, int count) {
  return "Chyba " + name + " (max " + std::to_string(count) +
         " hodnot 0 až 255 oddělených čárkami)";
}

std::string HexErrorText(const std::string& name) {
  return "Chyba " + name + " (hex)";
}

std::string LengthErrorText(const std::string& name, int messageNumber) {
  if (messageNumber <= 0) return "Chyba " + name + " (délka)";
  return "Chyba " + name + " (délka " + std::to_string(messageNumber) + ")";
}

std::string TextLengthErrorText(const std::string& name, int count) {
  return name + " musí mít " + std::to_string(count) + " znaků";
}

size_t TextByteCount(const std::string& text, const TextCoding& coding) {
  return coding.bytes ? coding.bytes(text).size() : text.size();
}

// Stops at the first character that does not fit, even if a shorter one follows, so the result is
// always a start of the text. "aéb" with 2 bytes of UTF-8 keeps only "a". Each character is
// measured alone, so a coding must give it the same size alone as within the text.
std::string TextThatFits(const std::string& text, size_t maxBytes, const TextCoding& coding) {
  if (!IsValidUtf8(text)) return text.substr(0, maxBytes);
  std::string kept;
  size_t bytes = 0;
  for (const std::string& ch : Utf8Chars(text)) {
    bytes += TextByteCount(ch, coding);
    if (bytes > maxBytes) break;
    kept += ch;
  }
  return kept;
}

std::string TextBytesErrorText(const std::string& name, int count, const TextCoding& coding) {
  return "Chyba - " + name + " může mít nejvýše " + std::to_string(count) + " bajtů" +
         coding.letters;
}

bool ParseSignedListText(const std::string& text, std::span<uint8_t> buf) {
  return ParseListText(text, buf, -127, 127);
}

bool ParseUnsignedListText(const std::string& text, std::span<uint8_t> buf) {
  return ParseListText(text, buf, 0, 255);
}

HexParseResult ParseHexMessageText(const std::string& text, std::span<uint8_t> buf) {
  std::vector<uint8_t> bytes;
  const bool hex = ReadHexBytes(text, bytes);
  // The buffer is filled before the checks, so it also holds the bytes read when the result is an
  // error.
  CopyInto(bytes, buf);
  if (!hex) return {HexParseResult::BadHex};
  if (bytes.empty()) return {};
  // With fewer than four bytes there is no length byte; 0 then stands in and fails the test for at
  // least 6.
  const size_t length = bytes.size() > 3 ? bytes[3] : 0;
  if (length < 6 || length > buf.size() || length != bytes.size())
    return {HexParseResult::BadLength};
  return {};
}

// Walks from message to message by their length bytes. Fourteen bytes with lengths 6 and 8 end
// exactly at 14 and pass; with 6 and 9 the sum is 15 and the error names message 2. An empty text
// is an empty list and passes.
HexParseResult ParseHexMessageListText(const std::string& text, std::span<uint8_t> buf) {
  std::vector<uint8_t> bytes;
  const bool hex = ReadHexBytes(text, bytes);
  CopyInto(bytes, buf);
  if (!hex) return {HexParseResult::BadHex};
  size_t sum = 0;
  int count = 0;
  while (sum < bytes.size()) {
    ++count;
    const size_t length = sum + 3 < bytes.size() ? bytes[sum + 3] : 0;
    // The minimum also guarantees that the walk moves on; a length of 0 would repeat the same
    // position for ever.
    if (length < 6) return {HexParseResult::BadLength, count};
    sum += length;
  }
  if (sum != bytes.size() || sum > buf.size()) return {HexParseResult::BadLength, count};
  return {};
}

int CheckTextLengthText(const std::string& text, std::span<uint8_t> buf) {
  if (text.size() != buf.size()) return 1;
  int result = 0;
  // The loop goes on after a bad character, so the whole buffer is filled: "12a4" gives 1, 2, 255,
  // 4 and result 2.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      buf[i] = uint8_t(c - '0');
    } else {
      buf[i] = 255;
      result = 2;
    }
  }
  return result;
}

bool ReadComboNumber(const std::string& text, int32_t min, int32_t max, int32_t& value) {
  int32_t v = 0;
  const bool number = TryStrToInt(text, v);
  // A number outside the range is still handed back: "300" with a maximum of 255 sets value to 300
  // and returns false.
  value = number ? v : 0;
  return number && v >= min && v <= max;
}

int32_t CardTypeCode(int itemIndex) {
  // The position in this array is the item index, so the order must match the combo's items. The
  // codes have gaps: index 9 gives 10 and index 10 gives 32.
  static constexpr int32_t kCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 32, 33, 34, 35, 64, 65};
  if (itemIndex < 0 || itemIndex >= int(std::size(kCodes))) return -1;
  return kCodes[itemIndex];
}

int32_t MessageTypeCode(int itemIndex) {
  static constexpr int32_t kCodes[] = {136, 150, 153};
  if (itemIndex < 0 || itemIndex >= int(std::size(kCodes))) return -1;
  return kCodes[itemIndex];
}

// Item 31 sets the sign bit, so that item alone gives -2147483648. Item 32 shares bit 0 with item
// 0, so groups of more than 32 items cannot be told apart.
int64_t CheckGroupMask(const std::vector<bool>& checked) {
  uint32_t mask = 0;
  for (size_t i = 0; i < checked.size(); ++i)
    if (checked[i]) mask |= 1u << (i % 32);
  return int64_t(int32_t(mask));
}

bool CheckGroupItemChecked(int64_t stored, int itemIndex) {
  // The bit is widened the same way as the stored mask. For item 31 this also sets the upper 32
  // bits, which a mask from CheckGroupMask has set exactly when item 31 is checked.
  const int64_t bit = int64_t(int32_t(1u << (unsigned(itemIndex) % 32)));
  return (stored & bit) != 0;
}

// to_chars without a format gives the shortest text that reads back exactly and ignores the
// locale, so 0.1 is written as "0.1". 64 characters are enough for any double in this form, which
// is why the error code is not examined.
std::string IniRealText(double value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

bool ReadIniReal(const std::string& text, double& value) {
  return TryStrToFloat(text, value);
}

bool SaveIniFileOrReport(IniFile& ini) {
  if (ini.UpdateFile()) return true;
  Ui().MessageBox(MsgKind::Error, SaveFailedText(ini.FileName()), mbOK);
  return false;
}

}  // namespace vemo
