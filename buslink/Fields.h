// Rules of the configuration forms' field routines that need no widgets: the
// refusal texts, the value-list and hex-message parsers, digit strings, the
// combo codes and the check-group mask of the form settings files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vemo {

class IniFile;

// "Chyba - " + name + " (min-max)".
std::string RangeErrorText(const std::string& name, int32_t min, int32_t max);
// The same with min and max in fixed notation with `decimals` digits.
std::string FloatRangeErrorText(const std::string& name, double min, double max, int decimals);
std::string SignedListErrorText(const std::string& name, int count);
std::string UnsignedListErrorText(const std::string& name, int count);
std::string HexErrorText(const std::string& name);
// " (délka)" without a number, " (délka n)" with one (n > 0).
std::string LengthErrorText(const std::string& name, int messageNumber = 0);
std::string TextLengthErrorText(const std::string& name, int count);
// How a device field keeps a text: the bytes it takes (none given: its UTF-8
// bytes) and what the refusal says a letter takes.
struct TextCoding {
  std::string (*bytes)(const std::string& text) = nullptr;
  const char* letters = " (písmeno s diakritikou zabírá dva)";
};
// The bytes `text` takes in a field of `coding`.
size_t TextByteCount(const std::string& text, const TextCoding& coding = {});
// What a field of `maxBytes` keeps of `text`: the longest start that fits
// whole (a text that is no UTF-8, a device's own bytes, cut as bytes).
std::string TextThatFits(const std::string& text, size_t maxBytes, const TextCoding& coding = {});
// A text (a password, a description) the device keeps in `count` bytes.
std::string TextBytesErrorText(const std::string& name, int count, const TextCoding& coding = {});

// A comma-separated list of up to buf.size() numbers into buf: every comma
// ends a field, an empty or missing field is 0, fields beyond buf are
// ignored. Signed lists take -127..127 (stored as two's complement), unsigned
// ones 0..255; an empty text, a field that is no number and a number outside
// the range are refused. buf is written up to the first refused field.
bool ParseSignedListText(const std::string& text, std::span<uint8_t> buf);
bool ParseUnsignedListText(const std::string& text, std::span<uint8_t> buf);

struct HexParseResult {
  enum Kind { Ok, BadHex, BadLength } kind = Ok;
  // For lists: the number of the message the length error names.
  int messageNumber = 0;
  explicit operator bool() const { return kind == Ok; }
};

// Bytes typed in hexadecimal: every space removed, pairs of digits, the last
// pair may be one digit. False at a character that is no hex digit.
bool ReadHexBytes(const std::string& text, std::vector<uint8_t>& bytes);

// One bus message typed in hexadecimal (spaces ignored, pairs of digits, the
// last pair may be one digit). buf is zero-filled first; an empty text is an
// empty message. The length byte (byte 3) must be 6..buf.size() and equal the
// number of bytes typed. Nothing is written beyond buf.
HexParseResult ParseHexMessageText(const std::string& text, std::span<uint8_t> buf);
// Several messages one after the other, each as long as its byte 3 (at least
// 6); together exactly the bytes typed and at most buf.size().
HexParseResult ParseHexMessageListText(const std::string& text, std::span<uint8_t> buf);

// A text of exactly buf.size() digits into buf (digit values, 255 for a
// character that is no digit). 0 all digits, 1 wrong length (buf untouched),
// 2 some character is not a digit.
int CheckTextLengthText(const std::string& text, std::span<uint8_t> buf);

// A typed combo value: decimal, or hexadecimal after "$", leading blanks
// skipped. `value` gets the number (0 when it is none); true when it is a
// number within min..max.
bool ReadComboNumber(const std::string& text, int32_t min, int32_t max, int32_t& value);
// The code a card-type (message-type) combo item stands for; -1 for an item
// index without a code.
int32_t CardTypeCode(int itemIndex);
int32_t MessageTypeCode(int itemIndex);

// Check groups in settings files: item i sets bit (i mod 32) of a 32-bit
// mask, written sign-widened to 64 bits.
int64_t CheckGroupMask(const std::vector<bool>& checked);
bool CheckGroupItemChecked(int64_t stored, int itemIndex);

// Real numbers in settings files: the shortest text that reads back as the
// same value ("." as separator).
std::string IniRealText(double value);
bool ReadIniReal(const std::string& text, double& value);

// Writes a settings or project file the user chose. A failed save (also of a
// read-only file, which stays as it was) shows (error, OK) "Soubor " + the
// path + " se nepodařilo uložit" and returns false.
bool SaveIniFileOrReport(IniFile& ini);

}  // namespace vemo
