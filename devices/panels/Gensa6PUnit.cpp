#include "devices/panels/Gensa6PUnit.h"

namespace vemo {

TGensa6PForm* Gensa6PForm = nullptr;

TGensa6PForm::TGensa6PForm() : TDoorPanelForm(kGensa6PFormKind, "Gensa6PForm", "Gensa 6P") {}

}  // namespace vemo
