/*
 * Converts a tune between its bytes, the editor's grid texts and a hexadecimal settings value.
 * Note n sits at bytes 2n (divider) and 2n + 1 (length), so every `tune` pointer must cover 32
 * bytes.
 */
#include "devices/common/TuneColumns.h"

#include "buslink/IniHex.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

TuneColumns TuneToColumns(const uint8_t* tune) {
  TuneColumns c;
  for (int n = 0; n < kTuneNotes; ++n) {
    const uint8_t divider = tune[2 * n];
    const uint8_t length = tune[2 * n + 1];
    c[size_t(n)].name = DividerToNoteName(divider);
    c[size_t(n)].length = FloatToStrFixed(length / 100.0, 2);
    c[size_t(n)].divider = std::to_string(divider);
  }
  return c;
}

// The name column is ignored; the divider alone decides the pitch.
void ColumnsToTune(const TuneColumns& columns, uint8_t* tune) {
  for (int n = 0; n < kTuneNotes; ++n) {
    const TuneColumn& c = columns[size_t(n)];
    int32_t divider = 0;
    if (!TryStrToInt(c.divider, divider)) divider = 0;
    int32_t length = 0;
    if (!TryStrToScaled32(c.length, 2, length)) length = 0;
    tune[2 * n] = uint8_t(divider & 0xFF);
    // Values past a byte wrap: 3.00 seconds is 300, stored as 44.
    tune[2 * n + 1] = uint8_t(length & 0xFF);
  }
}

namespace {
constexpr const char* kTuneSection = "Melodie";
constexpr int32_t kTuneSettingBytes = 2 * kTuneNotes;
}  // namespace

void WriteTuneSetting(IniFile& ini, const char* key, const uint8_t* tune) {
  WriteIniHexBytes(ini, kTuneSection, key, tune, kTuneSettingBytes);
}

void ReadTuneSetting(const IniFile& ini, const char* key, uint8_t* tune) {
  // Tested before anything is written. A missing key reads as an empty text, so it keeps the tune
  // as well.
  if (ini.ReadString(kTuneSection, key, "").size() < size_t(2 * kTuneSettingBytes)) return;
  ReadIniHexBytes(ini, kTuneSection, key, tune, kTuneSettingBytes, "");
}

}  // namespace vemo
