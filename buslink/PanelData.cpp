#include "buslink/PanelData.h"

#include <memory>

namespace vemo {
namespace {

std::unique_ptr<DoorPanelState>& StatePtr() {
  static std::unique_ptr<DoorPanelState> state;
  return state;
}

}  // namespace

DoorPanelState& DoorPanels() {
  auto& p = StatePtr();
  if (!p) p = std::make_unique<DoorPanelState>();
  return *p;
}

void ResetDoorPanels() {
  StatePtr() = std::make_unique<DoorPanelState>();
}

}  // namespace vemo
