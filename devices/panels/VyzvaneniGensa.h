// The ringing table of the two-wire panels: for every flat 1-255 the number
// of the tune the panel rings it with, the dialog's column of texts and its
// rules, and the 24 tunes the panels have built in (for the preview).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "buslink/Tunes.h"

namespace vemo {

using TRingTable = std::array<uint8_t, 256>;
constexpr int kRingRows = 255;
constexpr int kRingTuneCount = 24;
constexpr const char* kRingRowErrorText = "Chyba na řádku ";

// The built-in tunes 0-23, 16 notes each (tunes 16-23 have no pauses: they
// ring while a button is held).
const std::array<std::array<TTon, kTuneNotes>, kRingTuneCount>& RingTunes();
// Tune `n` as the player takes it; empty outside 0-23.
TMelodie RingTune(int32_t n);

// Column 1 of the grid, rows 1-255 (index 0 unused).
using RingTexts = std::array<std::string, 256>;
// LoadRingGrid: element i in decimal.
RingTexts RingTableTexts(const TRingTable& table);
// Rozdělit: row i gets (i - 1) mod n; n 0 counts as 16.
void SpreadRingTunes(RingTexts& texts, int32_t n);
// Nastavit: every row gets n.
void SetRingTunes(RingTexts& texts, int32_t n);
// OK: every row must hold an integer 0-255. Returns 0 with `table` rows
// 1-255 stored, or the first bad row with `table` untouched.
int StoreRingTexts(const RingTexts& texts, TRingTable& table);
// The tune a cell previews: its integer when 0-23, else -1.
int32_t RingPreviewTune(const std::string& cell);

}  // namespace vemo
