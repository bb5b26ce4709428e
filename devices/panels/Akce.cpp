/*
 * Converts the button action table to grid texts and back, and picks the shade of each cell. Both
 * directions use the same command names, so a named command survives the round trip. Parsing
 * accepts the table as a whole or not at all, while shading judges one cell at a time from the
 * current texts.
 */
#include "devices/panels/Akce.h"

#include "platform/Rtl.h"

namespace vemo {

namespace {

// A cell that must hold a decimal integer 0-255.
bool ByteText(const std::string& text, int32_t& v) {
  // v may hold an out-of-range number when this returns false, so use it only after true.
  return TryStrToInt(text, v) && v >= 0 && v <= 255;
}

}  // namespace

std::string AkceCommandName(int32_t code) {
  if (code < 0 || code > 7) return kAkceCommandNames[0];
  return kAkceCommandNames[size_t(code)];
}

int AkceCommandParams(int32_t code) {
  // Indexed by command code: code 3 uses two parameters, code 7 four.
  static constexpr std::array<int, 8> kParams = {0, 1, 1, 2, 3, 1, 3, 4};
  if (code < 0 || code > 7) return 0;
  return kParams[size_t(code)];
}

int32_t AkceCommandCode(const std::string& text) {
  // Names are tried before numbers, so "Dveře" and "3" both give 3. Numbers come back unchecked:
  // "300" gives 300, and the caller must test the range.
  for (size_t c = 0; c < kAkceCommandNames.size(); ++c)
    if (text == kAkceCommandNames[c]) return int32_t(c);
  int32_t v = -1;
  if (!TryStrToInt(text, v)) return -1;
  return v;
}

AkceTexts ActionsToTexts(const TActionTable& table) {
  AkceTexts t;
  for (int r = 0; r < kAkceRows; ++r) {
    const TActionRow& a = table[size_t(r)];
    t[size_t(r)][kAkceButtonCol] = std::to_string(a[kActionButton]);
    t[size_t(r)][kAkceCommandCol] = AkceCommandName(a[kActionCommand]);
    for (int j = 0; j < 6; ++j)
      t[size_t(r)][size_t(kAkceParam1Col + j)] = std::to_string(a[size_t(kActionParam1 + j)]);
  }
  return t;
}

bool ParseActionTexts(const AkceTexts& texts, TActionTable& out, AkceError& error) {
  // Rows are filled in a copy, so a failure in row 5 does not leave rows 0-4 changed in the
  // caller's table.
  TActionTable copy = out;
  auto fail = [&](int row, int col, const char* text) {
    error = {row, col, text};
    return false;
  };
  for (int r = 0; r < kAkceRows; ++r) {
    const auto& row = texts[size_t(r)];
    TActionRow& a = copy[size_t(r)];
    int32_t v = 0;
    if (!ByteText(row[kAkceButtonCol], v)) return fail(r, kAkceButtonCol, kAkceButtonErrorText);
    a[kActionButton] = v;
    const int32_t command = AkceCommandCode(row[kAkceCommandCol]);
    if (command < 0 || command > 255) return fail(r, kAkceCommandCol, kAkceCommandErrorText);
    a[kActionCommand] = command;
    // All six parameters must be valid, including those the command does not use.
    for (int j = 0; j < 6; ++j) {
      if (!ByteText(row[size_t(kAkceParam1Col + j)], v))
        return fail(r, kAkceParam1Col + j, kAkceParamErrorText);
      a[size_t(kActionParam1 + j)] = v;
    }
  }
  out = copy;
  return true;
}

AkceShade AkceCellShade(const AkceTexts& texts, int row, int col) {
  if (row < 0 || row >= kAkceRows || col < 0 || col >= kAkceCols) return AkceShade::Normal;
  const auto& cells = texts[size_t(row)];
  if (col == kAkceCommandCol) {
    // Only an exact name is Normal here; a numeric code is shaded Invalid even where parsing takes
    // it.
    for (const char* name : kAkceCommandNames)
      if (cells[kAkceCommandCol] == name) return AkceShade::Normal;
    return AkceShade::Invalid;
  }
  if (col >= kAkceParam1Col) {
    // Text that is no command gives -1 and so no used parameters, which shades all six Unused
    // whatever they hold. With code 3, columns 2 and 3 are checked and column 4 is Unused.
    const int used = AkceCommandParams(AkceCommandCode(cells[kAkceCommandCol]));
    if (col - kAkceParam1Col >= used) return AkceShade::Unused;
  }
  int32_t v = 0;
  return ByteText(cells[size_t(col)], v) ? AkceShade::Normal : AkceShade::Invalid;
}

}  // namespace vemo
