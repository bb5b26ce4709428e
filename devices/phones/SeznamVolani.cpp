/*
 * Converts the phones' lists and texts between UTF-8, the bytes of a device image and project
 * keys. On the way into an image a name passes TextToDisplayBytes, which shortens it by whole
 * characters, and then PutSlot, which pads it; GetSlot and DisplayBytesToText take it back. The
 * alarm password functions turn a byte into its eight-digit pattern and back.
 */
#include "devices/phones/SeznamVolani.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "mainwindow/Devices.h"
#include "mainwindow/Project.h"
#include "mainwindow/ProjectTexts.h"
#include "platform/IniFile.h"

namespace vemo {

namespace {

// The letters of the bytes 0x7B..0x8A, in byte order.
constexpr std::array<std::string_view, 16> kDisplayLetters = {
    "á", "č", "ď", "é", "ě", "í", "ľ", "ň", "ó", "ř", "š", "ť", "ú", "ů", "ý", "ž"};
constexpr uint8_t kFirstDisplayLetter = 0x7B;

// Length of the UTF-8 character that starts with `lead` (1 for a stray byte).
size_t Utf8Length(uint8_t lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string TextToDisplayBytes(const std::string& text, size_t maxBytes) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    // Clamped to what is left, so a text that ends inside a character is not read past its end.
    const size_t n = std::min(Utf8Length(uint8_t(text[i])), text.size() - i);
    const std::string_view ch(text.data() + i, n);
    std::string bytes(ch);
    // The table position gives the byte: "š" is entry 10, so it becomes 0x7B + 10 = 0x85.
    for (size_t k = 0; k < kDisplayLetters.size(); ++k)
      if (ch == kDisplayLetters[k]) bytes = std::string(1, char(kFirstDisplayLetter + k));
    if (out.size() + bytes.size() > maxBytes) break;
    out += bytes;
    i += n;
  }
  return out;
}

const TextCoding kDisplayCoding = {[](const std::string& text) { return TextToDisplayBytes(text); },
                                   " (malé písmeno s českou diakritikou zabírá jeden, velké dva)"};

std::string DisplayBytesToText(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    const uint8_t b = uint8_t(c);
    if (b >= kFirstDisplayLetter && b < kFirstDisplayLetter + kDisplayLetters.size())
      out += kDisplayLetters[b - kFirstDisplayLetter];
    else
      out += c;
  }
  return out;
}

void PutSlot(uint8_t* slot, size_t count, const std::string& bytes) {
  const size_t n = std::min(count, bytes.size());
  // Zeroing the whole slot first removes the rest of a longer old text. A text that fills the slot
  // gets no closing 0, which is why GetSlot also stops at count.
  std::fill(slot, slot + count, 0);
  std::copy(bytes.begin(), bytes.begin() + long(n), slot);
}

std::string GetSlot(const uint8_t* slot, size_t count) {
  std::string s;
  for (size_t i = 0; i < count && slot[i] != 0; ++i) s += char(slot[i]);
  return s;
}

void PutSeznam(uint8_t* at, const TSeznam& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    uint8_t* p = at + kSeznamEntryBytes * i;
    p[0] = uint8_t(list[i].ID & 0xFF);
    // The name is limited to 15 bytes here already, so PutSlot has nothing left to cut and cannot
    // split a character.
    PutSlot(p + 1, kSeznamEntryBytes - 1, TextToDisplayBytes(list[i].Popis, kSeznamEntryBytes - 1));
  }
}

void GetSeznam(const uint8_t* at, TSeznam& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    const uint8_t* p = at + kSeznamEntryBytes * i;
    list[i].ID = p[0];
    list[i].Popis = DisplayBytesToText(GetSlot(p + 1, kSeznamEntryBytes - 1));
  }
}

void SaveSeznamKeys(IniFile& ini, const std::string& s, const char* id, const char* popis,
                    const TSeznam& list) {
  for (int32_t n = 1; n <= kSeznamSize; ++n) {
    ini.WriteInteger(s, NumberedKey(id, n), list[size_t(n - 1)].ID);
    ini.WriteString(s, NumberedKey(popis, n), list[size_t(n - 1)].Popis);
  }
}

void LoadSeznamKeys(const IniFile& ini, const std::string& s, const char* id, const char* popis,
                    TSeznam& list) {
  for (int32_t n = 1; n <= kSeznamSize; ++n) {
    // The entry's present value serves as the default, so the caller sets up the list before
    // loading.
    list[size_t(n - 1)].ID = ini.ReadInteger(s, NumberedKey(id, n), list[size_t(n - 1)].ID);
    list[size_t(n - 1)].Popis =
        ReadProjectText(ini, s, NumberedKey(popis, n), list[size_t(n - 1)].Popis,
                        NumberedKey(popis, n), kSeznamEntryBytes - 1, kDisplayCoding);
  }
}

bool ValidPhonePassword(const std::string& s) {
  return s.size() >= 6 && s.find_first_not_of("0123456789") == std::string::npos;
}

std::string AlarmPatternText(int32_t value) {
  std::string s;
  for (int bit = 7; bit >= 0; --bit) s += (value >> bit) & 1 ? '1' : '0';
  return s;
}

bool ParseAlarmPattern(const std::string& text, int32_t& value) {
  if (text.size() != 8) return false;
  int32_t v = 0;
  for (size_t i = 0; i < 8; ++i) {
    if (text[i] != '0' && text[i] != '1') return false;
    if (text[i] == '1') v |= 1 << (7 - i);
  }
  // Written only after all eight characters have passed, so a failed call leaves the caller's
  // number alone. "10000001" gives 128 + 1 = 129.
  value = v;
  return true;
}

int32_t DefaultAlarmPassword() {
  int32_t v = 0;
  // A configured pattern that does not parse gives way to the shipped one.
  if (ParseAlarmPattern(DeviceList().DefaultAlarmPassword, v)) return v;
  ParseAlarmPattern(kShippedDefaultAlarmPassword, v);
  return v;
}

}  // namespace vemo
