// Configuring all devices in one run ("Konfigurovat"): the opening question,
// the configurator and line checks, then every listed entry written through
// its family's writer under the progress window, which is the cancel flag.
// Also the pieces the families' writers are made of: the region writes and
// the writers' messages.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vemo {

constexpr const char* kConfigureAllQuestion = "Opravdu chcete konfigurovat všechna zařízení?";
constexpr const char* kNoneChangedQuestion = "Jste si jistí, že obsahují správné hodnoty?";
constexpr const char* kAllChangedQuestion =
    "Nechtěli jste náhodou kliknout na tlačítko [Prohledat] ?";
constexpr const char* kConfiguringText = "Konfiguruji zařízení";

// The writers' messages; the "... na adrese " ones are followed by the bytes
// the failed write had completed (AtAddressText).
constexpr const char* kWriteDataFailedText = "Chyba při zápisu dat";
constexpr const char* kWriteToEepromFailedText = "Chyba při zápisu do EEPROM";
constexpr const char* kWriteToFlashFailedText = "Chyba při zápisu do FLASH";
constexpr const char* kWriteEepromFailedText = "Chyba při zápisu EEPROM";
constexpr const char* kWriteFlashFailedText = "Chyba při zápisu FLASH";
constexpr const char* kWriteDataAtText = "Chyba při zápisu dat na adrese ";
constexpr const char* kWriteToEepromAtText = "Chyba při zápisu do EEPROM na adrese ";
constexpr const char* kWriteToFlashAtText = "Chyba při zápisu do FLASH na adrese ";
constexpr const char* kFinishAt1023FailedText = "Chyba při dokončení zápisu dat na adrese 1023";
constexpr const char* kFinishFailedText = "Chyba při dokončení zápisu dat";
constexpr const char* kFlashEraseFailedText = "Chyba při smazání FLASH.";

// What the run needs of the main window; empty members do nothing (the list
// is then refreshed through RefreshDeviceList).
struct ConfigureAllView {
  std::function<void(bool enabled)> setWindowEnabled;
  std::function<void()> repaintList;
};

// The whole command. Every entry the run reaches is marked changed first and
// cleared only after a full write; Stop, a writer that hides the progress
// window, or a lost link end the run after the current entry.
void ConfigureAll(const ConfigureAllView& view = {});

// The writer of one entry: configuration mode with the entry's device
// password (a typed one is kept in its HesloCfg), then the family's write
// slot. True, with the changed mark cleared, when everything was written.
// A family without a write slot (type 72, say) is not touched at all.
bool ConfigureEntry(int32_t index);

// --- pieces of the families' write slots

// EEPROM `len` bytes of `data` to device `id` from address 0 in blocks of 8;
// the bytes written.
int32_t WriteEepromRegion(int32_t id, int32_t len, const uint8_t* data);
// FLASH `len` bytes from address 0 in blocks of `block`, awaiting answer code
// `answerCmd`, the inner gauge running from `progressStart` to `progressEnd`;
// the bytes written.
int32_t WriteFlashRegion(int32_t id, int32_t len, const uint8_t* data, int32_t block,
                         int32_t answerCmd, int32_t progressStart, int32_t progressEnd);
// `prefix` followed by `written` in decimal.
std::string AtAddressText(const char* prefix, int32_t written);
// Shows a writer's message (error, Abort). With `stopsRun` the progress
// window is hidden first, so the run ends after this entry. Returns false.
bool WriterFailed(const std::string& text, bool stopsRun);

}  // namespace vemo
