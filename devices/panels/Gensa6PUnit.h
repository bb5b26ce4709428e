// The Gensa 6P's form (type 18): the panel fields, button map, actions and
// its code list through the iButton dialog (Kódy).
#pragma once

#include "devices/panels/DoorPanelFormUnit.h"

namespace vemo {

class TGensa6PForm : public TDoorPanelForm {
  Q_OBJECT

 public:
  TGensa6PForm();
};

extern FormRef<TGensa6PForm> Gensa6PForm;

}  // namespace vemo
