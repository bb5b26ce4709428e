// Data the door panels share with the bus link and the panel dialogs: the
// code list read from a panel's FLASH, the iButton editor's list, the button
// map of the remap dialog and the action table of the actions dialog. They
// are the working copies between device, record and forms: a read or a shown
// entry fills them, a form's Změnit copies them into the entry's record.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vemo {

// One code record: byte 0 the door number (a zero ends the list in device
// memory), byte 1 the kind (1 iButton key, 2 six-digit password), bytes 2 to 7
// the code (an iButton's six bytes, or a password's six digits 0-9, first
// one in byte 2).
using TID = std::array<uint8_t, 8>;
constexpr uint8_t kCodeKindIButton = 1;
constexpr uint8_t kCodeKindPassword = 2;

// One action: button, command, parameters 1 to 6.
using TActionRow = std::array<int32_t, 8>;
// Actions 1 to 8, action r at index r - 1.
using TActionTable = std::array<TActionRow, 8>;

constexpr int kActionButton = 0;
constexpr int kActionCommand = 1;
constexpr int kActionParam1 = 2;  // parameter j at kActionParam1 + j - 1

// The button map: entry n (1-255) is the number button n calls, 0 = unused;
// entry 0 is carried along but never used.
using TKeyMap = std::array<uint8_t, 256>;

// Most codes a code list holds; the code-list reader stops there.
constexpr int32_t kMaxCodeListRecords = 1024;

struct DoorPanelState {
  // The list the code-list reader replaces.
  std::vector<TID> CodeList;
  // The iButton editor's list.
  std::vector<TID> iButtonList;
  // The remap dialog's map.
  TKeyMap KeyMap{};
  // The actions dialog's ActionTable; the action reader fills it too.
  TActionTable Actions{};
};

DoorPanelState& DoorPanels();
// A fresh, empty state (tests).
void ResetDoorPanels();

}  // namespace vemo
