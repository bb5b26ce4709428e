// The Gensa 7Y's form (type 34): the panel fields with brightness and group
// calls, button map and actions.
#pragma once

#include "devices/panels/DoorPanelFormUnit.h"

namespace vemo {

class TGensa7YForm : public TDoorPanelForm {
  Q_OBJECT

 public:
  TGensa7YForm();
};

extern FormRef<TGensa7YForm> Gensa7YForm;

}  // namespace vemo
