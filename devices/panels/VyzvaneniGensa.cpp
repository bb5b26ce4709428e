/*
 * Holds the built-in tunes and the rules for editing the table that assigns a tune number to each
 * flat. RingTableTexts turns the table into editable texts, SpreadRingTunes and SetRingTunes
 * overwrite those texts, and StoreRingTexts checks them and brings them back into the table. The
 * table accepts any byte, while previews exist just for the built-in tunes, so a stored number
 * need not have one. Row numbers are also the array indexes, which leaves index 0 unused
 * throughout.
 */
#include "devices/panels/VyzvaneniGensa.h"

#include "platform/Rtl.h"

namespace vemo {

namespace {

using Tune = std::array<TTon, kTuneNotes>;

// Takes at most kTuneNotes pairs, as the index is not checked; with fewer, the remaining notes
// stay zero. Both numbers of a pair have to fit a byte.
Tune Notes(std::initializer_list<std::pair<int, int>> notes) {
  Tune t{};
  size_t i = 0;
  for (auto [d, len] : notes) t[i++] = TTon{uint8_t(d), uint8_t(len)};
  return t;
}

// A group of notes repeated until the 16 are filled.
Tune Repeated(std::initializer_list<std::pair<int, int>> group) {
  Tune t{};
  // The end is tested only between whole groups, so the group's size has to divide 16, as the
  // sizes 1, 2 and 4 used below do. A group of three would start its last round at index 15 and
  // write past the array; an empty one would loop forever.
  for (size_t i = 0; i < t.size();)
    for (auto [d, len] : group) t[i++] = TTon{uint8_t(d), uint8_t(len)};
  return t;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references to it stay
// valid. A tune's position is its number in the ringing table, so reordering entries would change
// what stored numbers preview.
const std::array<Tune, kRingTuneCount>& RingTunes() {
  // clang-format off
  static const std::array<Tune, kRingTuneCount> tunes = {
      Notes({{32, 10}, {35, 10}, {43, 10}, {32, 10}, {35, 10}, {43, 10}, {30, 10}, {35, 10},
             {43, 10}, {32, 10}, {35, 10}, {43, 10}, {32, 10}, {35, 10}, {43, 10}, {0, 200}}),
      Notes({{64, 20}, {47, 20}, {40, 20}, {47, 20}, {64, 20}, {47, 20}, {0, 20}, {64, 20},
             {47, 20}, {40, 20}, {47, 20}, {64, 20}, {47, 20}, {0, 100}, {0, 50}, {0, 50}}),
      Notes({{108, 30}, {64, 20}, {72, 20}, {81, 20}, {86, 20}, {81, 30}, {0, 20}, {108, 20},
             {0, 20}, {108, 20}, {64, 20}, {72, 20}, {81, 20}, {86, 20}, {81, 30}, {0, 200}}),
      Notes({{86, 10}, {54, 10}, {86, 10}, {54, 10}, {86, 10}, {54, 10}, {86, 10}, {0, 200},
             {86, 10}, {54, 10}, {86, 10}, {54, 10}, {86, 10}, {54, 10}, {86, 10}, {0, 200}}),
      Notes({{30, 2}, {35, 2}, {30, 2}, {35, 2}, {30, 2}, {35, 2}, {30, 2}, {35, 2}, {30, 2},
             {30, 2}, {35, 2}, {30, 2}, {35, 2}, {30, 2}, {0, 250}, {0, 250}}),
      Notes({{217, 20}, {163, 20}, {217, 20}, {163, 20}, {217, 20}, {0, 40}, {193, 20}, {144, 20},
             {193, 20}, {144, 20}, {193, 20}, {0, 40}, {130, 40}, {130, 40}, {130, 40}, {0, 100}}),
      Notes({{26, 8}, {0, 10}, {26, 8}, {0, 10}, {75, 8}, {0, 10}, {75, 8}, {0, 10}, {0, 10},
             {0, 10}, {0, 10}, {0, 10}, {0, 10}, {0, 10}, {0, 20}, {0, 100}}),
      Notes({{30, 10}, {0, 10}, {35, 10}, {0, 10}, {30, 10}, {0, 10}, {35, 10}, {0, 10}, {60, 10},
             {0, 10}, {70, 10}, {0, 10}, {60, 10}, {0, 10}, {70, 10}, {0, 100}}),
      Notes({{108, 10}, {54, 30}, {108, 20}, {96, 10}, {0, 30}, {108, 10}, {0, 10}, {96, 50},
             {81, 20}, {96, 10}, {108, 10}, {0, 30}, {108, 10}, {0, 50}, {0, 50}, {0, 50}}),
      Notes({{217, 20}, {174, 20}, {144, 40}, {217, 20}, {174, 20}, {144, 40}, {0, 30}, {193, 20},
             {163, 20}, {130, 40}, {193, 20}, {163, 20}, {130, 40}, {144, 20}, {174, 20},
             {0, 150}}),
      Notes({{72, 5}, {96, 5}, {72, 5}, {96, 5}, {72, 5}, {96, 5}, {72, 5}, {96, 5}, {72, 5},
             {96, 5}, {72, 5}, {96, 5}, {0, 30}, {0, 30}, {0, 30}, {0, 30}}),
      Notes({{174, 20}, {0, 2}, {174, 20}, {217, 40}, {174, 20}, {0, 2}, {174, 20}, {217, 40},
             {174, 20}, {0, 2}, {174, 20}, {163, 20}, {174, 20}, {174, 20}, {193, 40}, {0, 250}}),
      Notes({{193, 20}, {163, 20}, {193, 20}, {0, 30}, {193, 20}, {163, 20}, {193, 20}, {0, 30},
             {193, 20}, {163, 20}, {193, 20}, {163, 20}, {193, 20}, {163, 20}, {193, 20},
             {0, 250}}),
      Notes({{144, 50}, {0, 20}, {115, 50}, {0, 20}, {144, 50}, {0, 20}, {193, 50}, {0, 20},
             {144, 50}, {0, 20}, {0, 20}, {0, 20}, {0, 20}, {0, 20}, {0, 50}, {0, 50}}),
      Notes({{115, 50}, {193, 50}, {0, 50}, {144, 50}, {217, 50}, {0, 10}, {0, 10}, {0, 20},
             {0, 20}, {0, 20}, {0, 20}, {0, 20}, {0, 20}, {0, 20}, {0, 20}, {0, 20}}),
      Notes({{32, 5}, {0, 5}, {32, 5}, {0, 5}, {32, 5}, {0, 5}, {64, 20}, {0, 20}, {0, 20},
             {0, 20}, {0, 20}, {0, 20}, {0, 20}, {0, 20}, {0, 20}, {0, 120}}),
      Notes({{30, 2}, {35, 2}, {30, 2}, {35, 2}, {30, 2}, {35, 2}, {30, 2}, {35, 2}, {30, 2},
             {30, 2}, {35, 2}, {30, 2}, {35, 2}, {30, 2}, {30, 2}, {30, 2}}),
      Repeated({{72, 5}, {96, 5}}),
      Repeated({{250, 50}}),
      Repeated({{80, 5}, {60, 5}}),
      Repeated({{120, 3}, {130, 3}}),
      Repeated({{255, 5}, {200, 5}}),
      Repeated({{86, 10}, {54, 10}}),
      Repeated({{18, 3}, {36, 6}, {51, 8}, {69, 11}}),
  };
  // clang-format on
  return tunes;
}

TMelodie RingTune(int32_t n) {
  // Checked before the cast to size_t, which would turn a negative number into a huge index.
  // RingPreviewTune's -1 thus ends up as an empty melody.
  if (n < 0 || n >= kRingTuneCount) return {};
  const Tune& t = RingTunes()[size_t(n)];
  return TMelodie(t.begin(), t.end());
}

RingTexts RingTableTexts(const TRingTable& table) {
  RingTexts t;
  for (int i = 1; i <= kRingRows; ++i) t[size_t(i)] = std::to_string(table[size_t(i)]);
  return t;
}

void SpreadRingTunes(RingTexts& texts, int32_t n) {
  // Keeps the remainder below from dividing by zero; negative counts are treated the same way.
  if (n <= 0) n = 16;
  // With n = 16, row 1 gets 0, row 16 gets 15, row 17 starts again at 0 and row 255 gets 254 mod
  // 16 = 14. A count above kRingTuneCount is not cut, so it also yields numbers without a built-in
  // tune.
  for (int i = 1; i <= kRingRows; ++i) texts[size_t(i)] = std::to_string((i - 1) % n);
}

void SetRingTunes(RingTexts& texts, int32_t n) {
  // The number is not checked here: 300 fills every row, and StoreRingTexts then refuses the table
  // at row 1.
  for (int i = 1; i <= kRingRows; ++i) texts[size_t(i)] = std::to_string(n);
}

int StoreRingTexts(const RingTexts& texts, TRingTable& table) {
  // Every row is checked before any is stored, so a refused OK followed by
  // Storno leaves the table as it was.
  TRingTable next = table;
  for (int i = 1; i <= kRingRows; ++i) {
    int32_t v = 0;
    // Stops at the first bad row, so its number can be shown to the user: "300" in row 7 returns 7
    // even if later rows are bad too. Rows start at 1, which keeps 0 free to mean success.
    if (!TryStrToInt(texts[size_t(i)], v) || v < 0 || v > 255) return i;
    next[size_t(i)] = uint8_t(v);
  }
  // Element 0 has no row and comes through unchanged, because `next` started as a copy of the
  // table.
  table = next;
  return 0;
}

int32_t RingPreviewTune(const std::string& cell) {
  int32_t v = 0;
  // The limit is tighter than in StoreRingTexts: "23" can be previewed, while "24" gives -1
  // although it may be stored.
  if (!TryStrToInt(cell, v) || v < 0 || v >= kRingTuneCount) return -1;
  return v;
}

}  // namespace vemo
