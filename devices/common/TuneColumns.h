// The grid texts of the tune editor for a 32-byte tune of the device forms.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "buslink/Tunes.h"

namespace vemo {

class IniFile;

// One column of the tune editor's grid: rows 1 to 3.
struct TuneColumn {
  std::string name, length, divider;
};
using TuneColumns = std::array<TuneColumn, kTuneNotes>;

// A 32-byte tune (divider, length per note) as the grid shows it: the note
// name, the length in seconds with two decimals, the divider.
TuneColumns TuneToColumns(const uint8_t* tune);
// The grid back into the tune: the divider's low byte (no number: 0), the
// seconds times 100 rounded with halves to even, low byte (no number: 0).
void ColumnsToTune(const TuneColumns& columns, uint8_t* tune);

// A 32-byte tune in a form's settings file: key `key` of section "Melodie",
// 64 upper-case hexadecimal digits. Reading takes a value of at least 64
// characters only (else the tune stays); a pair that is not hexadecimal
// gives 0.
void WriteTuneSetting(IniFile& ini, const char* key, const uint8_t* tune);
void ReadTuneSetting(const IniFile& ini, const char* key, uint8_t* tune);

}  // namespace vemo
