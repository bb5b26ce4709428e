/*
 * Translates between the service window's values and the gateway's bytes, without touching the bus
 * or any control. Answers go through GsmItemText or GsmModemOutputText, which cut the raw text out
 * of a frame; the decoders then split it at commas or test single bits. In the other direction,
 * GsmAtLine and GsmSmsText prepare raw text for GsmDataFrame, and the box functions give parameter
 * bytes for a service request. The frame builders for requests, data and alarms finish with the
 * same checksum. Apart from the text a GsmInfoLines object collects, nothing is kept between
 * calls.
 */
#include "devices/other/GSMServis.h"

#include <algorithm>
#include <cstring>

#include "buslink/Hardware.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

// Has to be the last step, since it covers every byte present and appends the result. The state
// question for ID 1 adds up 5 + 1 + 255 + 7 + 0 + 1 = 269, which leaves 13 in eight bits.
void Sum(GsmFrame& f) {
  uint8_t s = 0;
  for (uint8_t b : f) s = uint8_t(s + b);
  f.push_back(s);
}

// The first `n` characters of UTF-8 `text` (code points, not bytes).
std::string FirstChars(const std::string& utf8, size_t n) {
  size_t i = 0, count = 0;
  while (i < utf8.size() && count < n) {
    // Steps over the lead byte, then over its continuation bytes (binary 10xxxxxx), so the cut
    // never falls inside a letter.
    ++i;
    while (i < utf8.size() && (uint8_t(utf8[i]) & 0xC0) == 0x80) ++i;
    ++count;
  }
  return utf8.substr(0, i);
}

}  // namespace

std::string GsmItemText(const uint8_t* answer) {
  const int len = answer[3];
  // Seven header bytes and the sum make 8, so a length of 12 holds 4 characters. A smaller length
  // would turn the subtraction below into a huge size.
  if (len < 8) return {};
  return std::string(reinterpret_cast<const char*>(answer + 7), size_t(len - 8));
}

std::string GsmField(const std::string& text, size_t index) {
  size_t start = 0;
  // Skips one comma per step. For "20,3" index 1 gives "3" and index 2 gives empty text, the same
  // as for a field that is present but blank.
  for (size_t k = 0; k < index; ++k) {
    const size_t comma = text.find(',', start);
    if (comma == std::string::npos) return {};
    start = comma + 1;
  }
  const size_t end = text.find(',', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int GsmClamp(int value, int max) {
  // Without this, 99 would be clamped to the maximum and show as the strongest signal instead of
  // the weakest.
  if (value == 99) value = 0;
  return std::clamp(value, 0, max);
}

std::string GsmSignalText(int strength) {
  // The range 0 to 31 gives -113 to -51 dBm.
  return "Síla signálu " + std::to_string(2 * strength - 113) + " dBm";
}

std::string GsmBitErrorText(int errorClass) {
  static const char* const kTexts[] = {"Chybovost < 0,2%", "Chybovost 0,28%",  "Chybovost 0,57%",
                                       "Chybovost 1,13%",  "Chybovost 2,26%",  "Chybovost 4,53%",
                                       "Chybovost 9,05%",  "Chybovost > 12,8%"};
  return kTexts[std::clamp(errorClass, 0, 7)];
}

GsmSignal DecodeGsmSignal(const std::string& text) {
  GsmSignal s;
  int32_t v = 0;
  // Each field is judged separately, so an unreadable strength does not hide the error class.
  // "17,99" gives strength 17 and class 0, both marked as known.
  if (TryStrToInt(GsmField(text, 0), v)) {
    s.strengthKnown = true;
    s.strength = GsmClamp(v, 31);
  }
  if (TryStrToInt(GsmField(text, 1), v)) {
    s.classKnown = true;
    s.errorClass = GsmClamp(v, 7);
  }
  return s;
}

std::string GsmOperatorText(const std::string& text) {
  const std::string bracketed = " [" + text + "]";
  // Two commas mean three fields, the last being the name: "0,0,Net" becomes "Net [0,0,Net]".
  // Other texts appear only in brackets, with a space in front.
  if (std::count(text.begin(), text.end(), ',') == 2) return GsmField(text, 2) + bracketed;
  return bracketed;
}

std::string GsmRegistrationText(const std::string& text) {
  static const char* const kTexts[] = {"Neregistrovaný", "Registrovaný, domácí síť",
                                       "Vyhledávám",     "Registrance odepřena",
                                       "Neznámá",        "Registrovaný, roaming"};
  int32_t v = 0;
  // The range check keeps the index inside the six texts. "0,1" gives the home network text, while
  // "0,9" or a missing second field returns the input unchanged.
  if (TryStrToInt(GsmField(text, 1), v) && v >= 0 && v <= 5) return kTexts[v];
  return text;
}

void GsmInfoLines::Add(const std::string& raw) {
  text_ += raw + "\r\n";
  // Cut after appending, so the CR LF counts towards the limit. The text stays single-byte until
  // Utf8 converts it, so no letter can be split here.
  if (text_.size() > kGsmInfoMax) text_.resize(kGsmInfoMax);
}

std::string GsmInfoLines::Utf8() const {
  return Cp1250ToUtf8(text_);
}

GsmInputs DecodeGsmInputs(uint8_t bits) {
  static const char* const kDip[] = {
      "Stav DIP:00 (Konfigurace zakázána)",
      "Stav DIP:10 (Konfigurace povolena jen z čísla GSM brány Tronvik)",
      "Stav DIP:01 (Konfigurace povolena autorizovaným uživatelům)",
      "Stav DIP:11 (Konfigurace povolena z libovolného čísla)"};
  GsmInputs in;
  in.vstupA = bits & 0x01;
  in.vstupB = bits & 0x02;
  in.releA = bits & 0x04;
  in.releB = bits & 0x08;
  in.alarm = bits & 0x40;
  // Bit 4 is the low bit of the index but the first digit in the text: 0x10 selects entry 1,
  // "DIP:10".
  in.dipText = kDip[(bits >> 4) & 3];
  return in;
}

GsmSelfTest DecodeGsmSelfTest(uint8_t bits) {
  GsmSelfTest t;
  // The two bits have opposite senses: a set bit 0 is a fault, a set bit 1 is good. So 0x02 lights
  // both lamps, and 0x00 only the I2C one.
  const bool i2cFault = bits & 0x01, eepromOk = bits & 0x02;
  t.i2c = {!i2cFault, i2cFault ? "I2C chyba" : "I2C OK"};
  t.eeprom = {eepromOk, eepromOk ? "EEPROM OK" : "EEPROM chyba"};
  return t;
}

std::array<bool, 8> GsmStateLamps(uint8_t bits) {
  std::array<bool, 8> lit{};
  for (size_t k = 0; k < lit.size(); ++k) lit[k] = (bits >> k) & 1;
  return lit;
}

bool GsmModemOutputText(const uint8_t* frame, int32_t sourceId, std::string& raw) {
  const int len = frame[3];
  // The length test stands before the read of byte 6, so a frame too short to have an identifier
  // is refused first. A refused frame leaves raw unchanged.
  if (frame[0] != 4 || frame[2] != uint8_t(sourceId) || len < 8 || frame[6] != kGsmDataModemOutput)
    return false;
  // Byte 5 counts the identifier too; the sum byte is never text.
  const int count = std::min(int(frame[5]) - 1, len - 8);
  const auto* p = reinterpret_cast<const char*>(frame + 7);
  raw.assign(p, count > 0 ? strnlen(p, size_t(count)) : 0);
  return true;
}

uint8_t GsmOutputsByte(const std::array<bool, 6>& boxes) {
  // Box k sets bit k: LED3 and GsmPower, at positions 2 and 4, give 4 + 16 = 20.
  uint8_t b = 0;
  for (size_t k = 0; k < boxes.size(); ++k)
    if (boxes[k]) b |= uint8_t(1u << k);
  return b;
}

uint8_t GsmRelaysByte(const std::array<bool, 4>& boxes) {
  uint8_t b = 0;
  for (size_t k = 0; k < boxes.size(); ++k)
    if (boxes[k]) b |= uint8_t(1u << k);
  return b;
}

std::string GsmAtLine(const std::string& utf8Text, bool ctrlZ) {
  // The text is cut before the ending is added, so a long line still ends in CR LF or Ctrl+Z.
  return Utf8ToCp1250(FirstChars(utf8Text, kGsmAtLineMax)) + (ctrlZ ? "\x1A" : "\r\n");
}

std::string GsmSmsText(const std::string& utf8Number, const std::string& utf8Text) {
  std::string number = utf8Number;
  number.erase(std::remove(number.begin(), number.end(), ' '), number.end());
  std::string all = Utf8ToCp1250(number);
  all.push_back('\0');
  all += Utf8ToCp1250(utf8Text);
  // The limit covers number, zero and text together: a number of 13 characters leaves 34 for the
  // message.
  if (all.size() > kGsmSmsMax) all.resize(kGsmSmsMax);
  return all;
}

int GsmFontSizeStep(int size, bool larger) {
  // Sizes below 8 restart from a base: 0 grows to 13 and shrinks to 11. Shrinking bottoms out at
  // 7, since 7 is first raised to 8.
  if (larger) {
    if (size < 8) size = 12;
    return size + 1;
  }
  if (size == 0) size = 12;
  if (size < 8) size = 8;
  return size - 1;
}

GsmFrame GsmServiceFrame(int32_t id, uint8_t sub, const std::vector<uint8_t>& params) {
  // The length counts seven fixed bytes, the parameters and the sum, so two parameters give 10. It
  // is one byte, so at most 247 parameters fit.
  GsmFrame f{1, uint8_t(id), 255, uint8_t(8 + params.size()), 0, 12, sub};
  f.insert(f.end(), params.begin(), params.end());
  Sum(f);
  return f;
}

GsmFrame GsmStateQuestion(int32_t id) {
  GsmFrame f{5, uint8_t(id), 255, 7, 0, kGsmStateItem};
  Sum(f);
  return f;
}

GsmFrame GsmDataFrame(int32_t id, uint8_t ident, const std::string& raw) {
  const size_t n = raw.size();
  // The nine extra bytes are seven of header, the closing zero and the sum. Callers have to test
  // for the empty result before sending.
  if (n + 9 > size_t(kMaxBusFrame)) return {};
  GsmFrame f{4, uint8_t(id), 255, uint8_t(n + 9), 0, uint8_t(n + 2), ident};
  f.insert(f.end(), raw.begin(), raw.end());
  f.push_back(0);
  Sum(f);
  return f;
}

GsmFrame GsmAlarmFrame(int32_t id, uint8_t source, bool activate) {
  GsmFrame f{3,
             uint8_t(id),
             source,
             8,
             0,
             activate ? kGsmAlarmActivate : kGsmAlarmCancel,
             activate ? kGsmAlarmActivateValue : kGsmAlarmCancelValue};
  Sum(f);
  return f;
}

GsmFrame GsmAlarmCarrier(int32_t id, uint8_t source, bool activate) {
  // These four bytes go in front of a finished alarm frame; its sum does not cover them, and no
  // second sum is added.
  GsmFrame c{1, 12, 1, 0};
  const GsmFrame f = GsmAlarmFrame(id, source, activate);
  c.insert(c.end(), f.begin(), f.end());
  return c;
}

std::string GsmServisHelpPage(const std::string& caption) {
  // The caption becomes part of the file name, so renaming a page in kGsmServisPages also needs a
  // renamed help file.
  return "GSM\\Servis-" + caption + ".html";
}

}  // namespace vemo
