// The chip list: chips laid on a MIFARE/DESFire reader collected with their
// type, identifier and the holder's name the chip stores, shown in one of
// four forms and exported as a CSV file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devices/access/CardProtocol.h"
#include "mainwindow/ConfigModeEntry.h"

namespace vemo {

// How the "ID" column shows an identifier (upper-case hex text).
enum class ChipIdDisplay {
  HardwareId,     // "Hardwarové ID": unchanged
  TwoNumbers,     // "Dvě čísla (3 byty)": 2 and 4 of the last 6 digits, decimal
  Decimal4,       // "Desítkové číslo (4 byty)": the last 8 digits, 10 decimal digits
  Decimal4First,  // "Desítkové číslo (4 první byty)": the first 8 digits
};
std::string FormatChipForDisplay(ChipIdDisplay mode, const std::string& identifier);

struct ChipListRow {
  std::string type, id, name;
};
constexpr const char* kChipListTitle = "[Seznam karet]";
constexpr const char* kChipListHeader = "Typ;ID;Jméno majitele";
// The file: UTF-8 with its byte order mark, CR LF line ends.
std::string ChipListFileText(const std::vector<ChipListRow>& rows);
// Owner-only through a temporary file; false with the old file kept.
bool SaveChipList(const std::string& path, const std::vector<ChipListRow>& rows);

// The reader at `id` given the holder-name read: login with `password`
// (messages shown, `window` re-enabled on failure; a success keeps the
// password as AccessPassword and the session key), the parameter block into
// buffer 2, then card command 176. False when any step failed.
bool ArmHolderNameRead(int32_t id, const std::string& password, const WindowEnabler& window,
                       const CardParameterBlock& params);

// The last chip the reader at `id` read, after a login as above: its type
// and identifier. False when the login failed, the query was not taken, the
// key expired or nothing came within 500 ms.
bool ReadLastChipOf(int32_t id, const std::string& password, const WindowEnabler& window,
                    uint8_t& type, std::string& identifier);

}  // namespace vemo
