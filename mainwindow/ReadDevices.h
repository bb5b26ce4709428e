// Reading listed devices into their entries: the read of one entry (checks,
// configuration mode with the program-wide password, the family's read and
// decode), the run over the whole list, and the read steps the families'
// read slots are made of.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"

namespace vemo {

constexpr const char* kFlashDecipherFailedText = "Chyba při dešifrování dat z FLASH";

// AddDevice, then the views are told the list changed. Returns the index.
int32_t AddDeviceAndRefresh(int32_t id, int32_t typ);

// Reads device `id` into the entry at `index`, whose type code is `typ`:
// the duplicate probe, the firmware-date check, configuration mode (without
// a password, then with DefaultPassword, then with typed ones, each of which
// replaces DefaultPassword for the rest of the run), then the family's read
// and decode. True when the entry was read: its record and description are
// new and its changed flag is 0. A failed read leaves the entry as it was.
bool ReadDevice(int32_t index, int32_t id, int32_t typ);
// Fills the entry's record and description from what was read.
void DecodeDevice(int32_t index, int32_t typ, const DeviceReadData& data);

// What the run over the list needs of the main window.
struct ReadAllView {
  bool hexView = false;
  std::function<void()> closeDeviceForms;  // empty: HideDeviceForms
  std::function<void()> clearSelection;
};
// Reads every listed device in list order under the progress window, which
// is the cancel flag: Stop ends the run after the entry being read, the
// entries read so far keep what was read. With checks it first checks the
// interface and the configurator (a scan that has just run skips them).
void ReadAll(bool withChecks, const ReadAllView& view);
// The progress caption while `entry` is read.
std::string ReadingCaption(const TZarizeni& entry, bool hexView);

// --- read steps for the families' read slots; each is true when it
// delivered all it asked for.

// EEPROM `len` bytes from address 0 in blocks of 8.
bool ReadEepromStep(int32_t id, int32_t len, uint8_t* dest);
// FLASH `len` bytes from `address` in blocks of `block`, the configurator as
// source.
bool ReadFlashStep(int32_t id, int32_t len, int32_t address, int32_t block, uint8_t* dest);
// The FLASH of the readers with enciphered memory: 480 bytes in blocks of 32.
// At access level 2 each block is deciphered with SessionKey and the first
// 256 bytes must then equal CodeTable, else "Chyba při dešifrování dat z
// FLASH" is shown and the step fails.
constexpr int32_t kReaderFlashSize = 480;
bool ReadReaderFlash(int32_t id, uint8_t level, uint8_t* dest);

}  // namespace vemo
