/*
 * Holds the one door-panel state, created on first use.
 */
#include "buslink/PanelData.h"

#include <memory>

namespace vemo {
namespace {

std::unique_ptr<DoorPanelState>& DoorPanelStatePtr() {
  static std::unique_ptr<DoorPanelState> state;
  return state;
}

}  // namespace

DoorPanelState& DoorPanels() {
  auto& p = DoorPanelStatePtr();
  if (!p) p = std::make_unique<DoorPanelState>();
  return *p;
}

// Replaces the whole object, so references obtained earlier from DoorPanels() must not be used
// afterwards.
void ResetDoorPanels() {
  DoorPanelStatePtr() = std::make_unique<DoorPanelState>();
}

}  // namespace vemo
