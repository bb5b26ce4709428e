// The lines of the KX panel's card access files and the chip answer: model
// code without the bus, so the readers can be fuzzed alone.
#include <algorithm>

#include "devices/access/AccessCardFiles.h"
#include "devices/access/AccessCodes.h"
#include "devices/kxpanel/GensaLorvinKXCodes.h"
#include "devices/panels/NastaveniJmenovky.h"
#include "platform/Rtl.h"

namespace vemo {

// Returns the first fault found, line breaks before types, since a break inside a cell would split
// the row's line in the file. Row indexes count from 0, the numbers in the messages from 1.
std::optional<KXRowFault> CheckKXCardRows(const std::vector<KXSDRow>& rows) {
  if (const auto cell = FindLineBreakCell(rows)) {
    // The stored code is hidden; its shown form is selected.
    const int column = cell->column == ksHwKod ? int(ksKod) : cell->column;
    return KXRowFault{cell->row, column, LineBreakCellText(cell->row + 1)};
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string& type = rows[i][ksTyp];
    if (type != kPassword && !IsCardTypeName(type))
      return KXRowFault{int(i), int(ksTyp),
                        "Řádek " + std::to_string(i + 1) + " nemá platný typ kódu"};
  }
  return std::nullopt;
}

// Typed codes go to the main text and card codes to the text of their last byte. Rows of another
// type, or whose code yields no end byte, are left out, so CheckKXCardRows should run first to
// report bad types.
SDCodeFileSet KXCardCodeFiles(const std::vector<KXSDRow>& rows) {
  SDCodeFileSet set;
  set.mainName = kKXCodesTxt;
  set.byteExtension = ".txt";
  for (const KXSDRow& r : rows) {
    std::string* target = nullptr;
    if (r[ksTyp] == kPassword) {
      target = &set.mainText;
    } else if (IsCardTypeName(r[ksTyp])) {
      // Either case: a code ending "0a" belongs to C0A.txt as well.
      const int byte = CodeEndByte(r[ksHwKod]);
      if (byte >= 0) target = &set.byteText[size_t(byte)];
    }
    if (!target) continue;
    *target += RowToCardCodesLine(r);
    *target += '\n';
  }
  return set;
}

// Counts one line feed per row, as KXCardCodeFiles writes it, but includes rows which that
// function would skip.
int64_t KXCardCodesSize(const std::vector<KXSDRow>& rows) {
  int64_t size = 0;
  for (const KXSDRow& r : rows) size += int64_t(RowToCardCodesLine(r).size()) + 1;
  return size;
}

// Appends to `rows` without clearing it. Lines with an unusable type or role field are skipped
// silently and parsing goes on.
void ParseKXCardCodes(std::string_view text, std::vector<KXSDRow>& rows, CodeDisplay mode) {
  for (size_t at = 0; at < text.size();) {
    size_t lf = text.find('\n', at);
    // A last line without a line feed still counts; `at` then passes the end and stops the loop.
    if (lf == std::string_view::npos) lf = text.size();
    std::string line(text.substr(at, lf - at));
    at = lf + 1;
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    const std::vector<std::string> f = SplitAllFields(line, '\t');
    int32_t typeCode = 0;
    // The type is written in hex, and the "$" prefix makes the conversion read it so: "25" gives
    // 37.
    if (f[0].empty() || !TryStrToInt("$" + f[0], typeCode)) continue;
    const std::string type = CardTypeToName(typeCode);
    if (type.empty()) continue;
    const std::string letter = FieldAt(f, 2);
    if (letter.size() != 1 || letter == "#") continue;
    const std::string code = FieldAt(f, 1);
    // The order of the values must match the row's columns. The code goes in twice, formatted for
    // display and, last, as it stood in the file.
    rows.push_back({type, LetterToAccessRole(letter), FormatCardTypeCode(type, code, mode),
                    FieldAt(f, 3), FieldAt(f, 4), FieldAt(f, 5), FieldAt(f, 6), FieldAt(f, 7),
                    FieldAt(f, 8), code});
  }
}

// Bytes 3, 7 and 8 are read before the length is checked, so the buffer must hold at least 9
// bytes.
std::optional<KXChip> ChipOfAnswer(const uint8_t* frame) {
  // [7 or 12, src, id, L, index, 12, 14, type, n, code..., sum]
  const int length = frame[3];
  const int type = frame[7];
  // Code bytes the frame really carries, without the 9 before them and the sum. With L = 14 that
  // is 4, so a stated count of 5 is cut to 4 and the sum byte stays out of the code.
  const int held = std::max(0, length - 1 - 9);
  const int n = std::min({int(frame[8]), int(kKXChipMaxBytes), held});
  if (length < 10 || type == 0 || n == 0) return std::nullopt;
  KXChip chip{type, {}};
  for (int i = 0; i < n; ++i) chip.code += IntToHex(frame[9 + i], 2);
  return chip;
}

}  // namespace vemo
