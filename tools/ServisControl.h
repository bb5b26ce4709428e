// What the service hub does on the bus besides opening the instruments: the
// quick device list's destination, the tester's per-ID tables and own
// address, the hardware ID change by a device's random number and the bus
// statistics of a device. The entry worked on is the one selected in the
// main window's list (an index into Devices(), -1 when none).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "tools/MessageDefs.h"

namespace vemo {

// Sends the Config request [1, id, 255, L, 0, cmd, params..., sum]; the
// tools wait for its answer themselves.
void SendToolRequest(int32_t id, uint8_t cmd, std::initializer_list<uint8_t> params,
                     uint8_t usbFlag);

// The quick list's text as a decimal ID; anything unreadable asks all (0).
int32_t QuickListDestination(const std::string& text);

// The tester's tables by bus ID, emptied and filled from the device list.
void FillTesterIdTables(TesterIdTables& ids);
// The tester's own address from its hexadecimal field: 1 to 255, else 255
// with the field set to "FF".
int32_t TesterOwnAddress(std::string& idText);

// Bus command 42: [1, old, 255, 12, 0, 42, R0..R3, new, sum].
constexpr uint8_t ccChangeId = 42;
constexpr int32_t kChangeIdConfirmMs = 1000;
// Prompts for the new ID and gives it to the entry's device; true when the
// device confirmed and the entry took it. Shows every message itself.
bool ChangeHardwareId(int32_t index);

// Bus statistics: bus command 43 reads counter n, 44 clears it.
constexpr uint8_t ccReadBusCounter = 43;
constexpr uint8_t ccClearBusCounter = 44;
constexpr int32_t kBusCounterMs = 200;
constexpr int32_t kBusCounterCount = 6;
using BusCounterTexts = std::array<std::string, kBusCounterCount>;
// The counters' names in the grid's first column, row by row.
extern const std::array<const char*, kBusCounterCount> kBusCounterNames;

enum class BusStatisticsRead {
  Show,    // "Výkaz sb.": counter 1 missing ends it with a message
  Reload,  // "Reload": every missing counter is "?"
};
// Reads the six counters into `texts` (the number, or "?"); false when the
// operation ended early with its message.
bool ReadBusStatistics(int32_t index, BusStatisticsRead mode, BusCounterTexts& texts);
// "Nulovat": clears the six counters; false when the session did not open.
bool ClearBusStatistics(int32_t index);

}  // namespace vemo
