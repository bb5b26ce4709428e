// The door unit's form (type 10): its fields, its code list through the
// iButton dialog, and the hand-built Existuje.
#pragma once

#include "devices/panels/DoorPanelFormUnit.h"

namespace vemo {

class TDvereForm : public TDoorPanelForm {
  Q_OBJECT

 public:
  TDvereForm();
};

extern FormRef<TDvereForm> DvereForm;

}  // namespace vemo
