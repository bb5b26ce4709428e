// Row commands the access-list editors share over their grids' text rows
// (std::array of cells): moving, removing, filling a column, sorting and the
// text search. Rows are the data rows; the title row is not among them.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/access/AccessCodes.h"
#include "platform/Random.h"
#include "platform/Rtl.h"

namespace vemo {

template <class Row>
bool MoveRowUp(std::vector<Row>& rows, int row) {
  if (row < 1 || row >= int(rows.size())) return false;
  std::swap(rows[size_t(row)], rows[size_t(row - 1)]);
  return true;
}

template <class Row>
bool MoveRowDown(std::vector<Row>& rows, int row) {
  if (row < 0 || row + 1 >= int(rows.size())) return false;
  std::swap(rows[size_t(row)], rows[size_t(row + 1)]);
  return true;
}

template <class Row>
void RemoveRow(std::vector<Row>& rows, int row) {
  if (row >= 0 && row < int(rows.size())) rows.erase(rows.begin() + row);
}

// The cell (row, column) into every row of its column.
template <class Row>
void SetColumnFrom(std::vector<Row>& rows, int row, int column) {
  if (row < 0 || row >= int(rows.size()) || column < 0 || column >= int(Row{}.size())) return;
  const std::string value = rows[size_t(row)][size_t(column)];
  for (Row& r : rows) r[size_t(column)] = value;
}

// Stable, by the column's text under `less`.
template <class Row, class Less>
void SortRowsBy(std::vector<Row>& rows, int column, Less less) {
  std::stable_sort(rows.begin(), rows.end(), [column, &less](const Row& a, const Row& b) {
    return less(a[size_t(column)], b[size_t(column)]);
  });
}

// The first cell of columns 0..lastColumn holding `text`, from the selected
// cell right and down to the end, then from the first row up to the
// selected one. With no row selected, or the selection in column 0 or past
// lastColumn, the search starts at the first row's column 1.
template <class Row>
std::optional<std::pair<int, int>> FindInRows(const std::vector<Row>& rows, const std::string& text,
                                              int row, int column, int lastColumn) {
  const int count = int(rows.size());
  if (count == 0) return std::nullopt;
  if (row < 0 || row >= count || column <= 0 || column > lastColumn) {
    row = 0;
    column = 1;
  }
  auto holds = [&](int r, int c) {
    return rows[size_t(r)][size_t(c)].find(text) != std::string::npos;
  };
  for (int r = row; r < count; ++r)
    for (int c = r == row ? column : 0; c <= lastColumn; ++c)
      if (holds(r, c)) return std::make_pair(r, c);
  for (int r = 0; r < row; ++r)
    for (int c = 0; c <= lastColumn; ++c)
      if (holds(r, c)) return std::make_pair(r, c);
  return std::nullopt;
}


// The passwords a grid generates: the first two rows six random digits (the
// first the master), every further row k = row - 2 the two digits of k % 100
// followed by four random digits, its parameter k % 256. `make(index, code,
// param)` builds row `index` (1-based). Refused for a count outside
// 1..maxCount; the rows are replaced only when every password was made.
enum class PasswordsGenerated { Done, Refused, NoRandom };
template <class Row, class Make>
PasswordsGenerated GeneratePasswordRows(std::vector<Row>& rows, const std::string& countText,
                                        int32_t maxCount, Make make) {
  int32_t n = 0;
  if (!TryStrToInt(countText, n) || n < 1 || n > maxCount) return PasswordsGenerated::Refused;
  std::vector<Row> made;
  made.reserve(size_t(n));
  for (int32_t r = 1; r <= n; ++r) {
    std::string digits;
    if (!RandomDecimalDigits(r <= 2 ? 6 : 4, digits)) return PasswordsGenerated::NoRandom;
    if (r <= 2) {
      made.push_back(make(r, digits, std::string("0")));
    } else {
      const int k = r - 2;
      const std::string code = (k % 100 < 10 ? "0" : "") + std::to_string(k % 100) + digits;
      made.push_back(make(r, code, std::to_string(k % 256)));
    }
  }
  rows = std::move(made);
  return PasswordsGenerated::Done;
}

}  // namespace vemo

namespace vemo {

// The text rows of an editor's grid with the row commands above: the stored
// code in column `Hidden`, sorting by the shown columns, the search over
// columns 0..`LastFound`.
template <class Row, int Hidden, int LastFound>
struct TextRowsGrid {
  std::vector<Row> rows;
  CodeDisplay mode = CodeDisplay::HardwareId;

  int Count() const { return int(rows.size()); }
  bool MoveUp(int row) { return MoveRowUp(rows, row); }
  bool MoveDown(int row) { return MoveRowDown(rows, row); }
  void Remove(int row) { RemoveRow(rows, row); }
  void Clear() { rows.clear(); }
  void SetColumn(int row, int column) { SetColumnFrom(rows, row, column); }
  // Ascending by the column's text, stable.
  void Sort(int column) {
    if (column >= 0 && column < Hidden) SortRowsBy(rows, column, std::less<std::string>());
  }
  std::optional<std::pair<int, int>> Find(const std::string& text, int row, int column) const {
    return FindInRows(rows, text, row, column, LastFound);
  }
  // The row whose stored code is `code`, or -1.
  int FindCode(const std::string& code) const {
    for (int i = 0; i < Count(); ++i)
      if (rows[size_t(i)][size_t(Hidden)] == code) return i;
    return -1;
  }
};

}  // namespace vemo
