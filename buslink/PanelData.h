// Data the door panels share with the bus link: the access-code list read
// from a door unit's FLASH and the action table of the panels' action dialog.
// Plain data; the panel dialogs show and edit it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vemo {

// One access-code record: byte 0 flag/type, bytes 1 to 7 the code.
using TID = std::array<uint8_t, 8>;

// One row of the action table: button, command, parameters 1 to 6.
using TActionRow = std::array<int32_t, 8>;
// Rows 1 to 8 of the action table, row r at index r - 1.
using TActionTable = std::array<TActionRow, 8>;

constexpr int kActionButton = 0;
constexpr int kActionCommand = 1;
constexpr int kActionParam1 = 2;  // parameter j at kActionParam1 + j - 1

struct DoorPanelState {
  // The list the code-list reader replaces; the iButton editor and the
  // decoding of door units copy it.
  std::vector<TID> CodeList;
  // TAkceForm.Actions: kept between uses of the action dialog.
  TActionTable Actions{};
};

DoorPanelState& DoorPanels();
// A fresh, empty state (tests).
void ResetDoorPanels();

}  // namespace vemo
