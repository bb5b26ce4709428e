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
  if (row < 1 || row > kKeyMapRows) return;
  const std::string text = texts[size_t(row)];
  for (int n = row; n <= kKeyMapRows; ++n) texts[size_t(n)] = text;
}

void RedirediKeyMapTexts(KeyMapTexts& texts, int start, int division) {
  int a = start;
  const int d = division;
  const int last = (d + 1) * 10 + 1;
  for (int n = 1; n <= kKeyMapRows; ++n) {
    if (a > 255) a = 255;
    texts[size_t(n)] = std::to_string(a);
    if (d != 0 && a % 10 == d) a += 10 - d;
    ++a;
    if (a == last)
      a = 111;
    else if (a == last + 100)
      a = 211;
  }
}

int ApplyKeyMapTexts(const KeyMapTexts& texts, TKeyMap& map) {
  for (int n = 1; n <= kKeyMapRows; ++n) {
    std::string t = texts[size_t(n)];
    std::transform(t.begin(), t.end(), t.begin(),
                   [](unsigned char c) { return char(c >= 'a' && c <= 'z' ? c - 32 : c); });
    int32_t v = 0;
    if (t == kKeyMapUnusedText) {
      v = 0;
    } else if (!TryStrToInt(t, v) || v < 0 || v > 255) {
      return n;
    }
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

int LoadKeyMapFileText(std::string_view text, KeyMapTexts& texts, bool& more) {
  more = false;
  int row = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find_first_of("\r\n", pos);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    if (row == kKeyMapRows) {
      more = true;
      break;
    }
    texts[size_t(++row)] = std::string(text.substr(pos, stop - pos));
    pos = stop;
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
  bool more = false;
  LoadKeyMapFileText(data, texts, more);
  if (more) Ui().MessageBox(MsgKind::Warning, kKeyMapFileTooLongText, mbOK);
  return true;
}

}  // namespace vemo
