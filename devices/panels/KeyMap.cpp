/*
 * Fills, checks, saves and loads the 255 texts of a button map. The texts are the working form:
 * the fill rules change them freely, and only ApplyKeyMapTexts turns them into numbers in the map.
 * KeyValue decides what counts as a button value, both there and when a file is recognized.
 * Opening a file reads it whole, checks its kind and only then writes to the texts, so a refused
 * file changes nothing.
 */
#include "devices/panels/KeyMap.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "buslink/Ports.h"
#include "platform/Rtl.h"
#include "platform/SafeFile.h"

namespace vemo {

KeyMapTexts KeyMapToTexts(const TKeyMap& map) {
  KeyMapTexts t;
  for (int n = 1; n <= kKeyMapRows; ++n)
    t[size_t(n)] = map[size_t(n)] == 0 ? kKeyMapUnusedText : std::to_string(map[size_t(n)]);
  return t;
}

void StandardKeyMapTexts(KeyMapTexts& texts) {
  for (int n = 1; n <= kKeyMapRows; ++n) texts[size_t(n)] = std::to_string(n);
}

void UnusedKeyMapTexts(KeyMapTexts& texts, int row) {
  // A Qt table without a current cell reports row -1, and row 0 holds the captions; both leave the
  // texts as they are.
  if (row < 1 || row > kKeyMapRows) return;
  const std::string text = texts[size_t(row)];
  for (int n = row; n <= kKeyMapRows; ++n) texts[size_t(n)] = text;
}

// Start 8 with division 1 gives last = 21 and the rows 8, 9, 10, 11, 111, 211, 221, 231, 241, 251,
// then 255 to the end. Start 1 with division 2 gives 1, 2, 11, 12, 21, 22, 111, 112 and so on.
void RedirediKeyMapTexts(KeyMapTexts& texts, int start, int division) {
  int a = start;
  const int d = division;
  const int last = (d + 1) * 10 + 1;
  for (int n = 1; n <= kKeyMapRows; ++n) {
    if (a > 255) a = 255;
    texts[size_t(n)] = std::to_string(a);
    // After the unit digit equal to the division, the rest of the ten is skipped: with division 2,
    // 12 becomes 20 here and 21 after the increment. A remainder is never 10, so division 10 skips
    // nothing.
    if (d != 0 && a % 10 == d) a += 10 - d;
    ++a;
    if (a == last)
      a = 111;
    else if (a == last + 100)
      a = 211;
  }
}

namespace {

// The number a row's text gives, V (unused) as 0; false for any other text.
bool KeyValue(std::string t, int32_t& v) {
  // Only ASCII letters are raised, independent of the locale, so a small v also means unused. A
  // typed 0 gives the same value and is shown as V the next time.
  std::transform(t.begin(), t.end(), t.begin(),
                 [](unsigned char c) { return char(c >= 'a' && c <= 'z' ? c - 32 : c); });
  v = 0;
  if (t == kKeyMapUnusedText) return true;
  return TryStrToInt(t, v) && v >= 0 && v <= 255;
}

}  // namespace

int ApplyKeyMapTexts(const KeyMapTexts& texts, TKeyMap& map) {
  for (int n = 1; n <= kKeyMapRows; ++n) {
    int32_t v = 0;
    if (!KeyValue(texts[size_t(n)], v)) return n;
    map[size_t(n)] = uint8_t(v);
  }
  return 0;
}

std::string KeyMapFileText(const KeyMapTexts& texts) {
  std::string out;
  for (int n = 1; n <= kKeyMapRows; ++n) {
    out += texts[size_t(n)];
    out += "\r\n";
  }
  return out;
}

bool IsKeyMapText(std::string_view text) {
  // A save writes one button value per line (a number or V, typed in the
  // grid); a file without one line that OK would take, or with control
  // bytes, is another kind's file, garbage or empty.
  bool value = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    // Every line is scanned, even after a value was found, because one control byte anywhere
    // refuses the file. The cast keeps UTF-8 bytes from counting as control bytes where char is
    // signed. CR LF merely yields an extra empty line here.
    for (const char c : line)
      if (uint8_t(c) < 0x20 && c != '\t') return false;
    int32_t v = 0;
    if (!value && KeyValue(std::string(line), v)) value = true;
    pos = end + 1;
  }
  return value;
}

int LoadKeyMapFileText(std::string_view text, KeyMapTexts& texts, bool& more) {
  more = false;
  int row = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find_first_of("\r\n", pos);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    // Tested only while text remains, so a file of exactly 255 lines with a final line end does
    // not set `more`.
    if (row == kKeyMapRows) {
      more = true;
      break;
    }
    texts[size_t(++row)] = std::string(text.substr(pos, stop - pos));
    pos = stop;
    // CR LF has to be taken as one end; otherwise each line of a saved file would be followed by
    // an empty row.
    if (pos < text.size() && text[pos] == '\r') {
      ++pos;
      if (pos < text.size() && text[pos] == '\n') ++pos;
    } else if (pos < text.size()) {
      ++pos;
    }
  }
  return row;
}

bool SaveKeyMapFile(const std::string& path, const KeyMapTexts& texts) {
  if (SaveFileSafely(path, KeyMapFileText(texts), false)) return true;
  Ui().MessageBox(MsgKind::Error, SaveFailedText(path), mbOK);
  return false;
}

bool OpenKeyMapFile(const std::string& path, KeyMapTexts& texts) {
  std::string data;
  if (const std::string why = ReadWholeFileOrWhy(path, data, kKeyMapFileLimit,
                                                 "Soubor " + path + " se nepodařilo otevřít");
      !why.empty()) {
    Ui().MessageBox(MsgKind::Error, why, mbOK);
    return false;
  }
  if (!IsKeyMapText(data)) {
    Ui().MessageBox(MsgKind::Error,
                    "Soubor " + path +
                        " není souborem konfigurace tlačítek.\r\nTabulka zůstala beze změny.",
                    mbOK);
    return false;
  }
  bool more = false;
  LoadKeyMapFileText(data, texts, more);
  if (more) Ui().MessageBox(MsgKind::Warning, kKeyMapFileTooLongText, mbOK);
  return true;
}

}  // namespace vemo
