#include "devices/panels/Gensa7YUnit.h"

namespace vemo {

TGensa7YForm* Gensa7YForm = nullptr;

TGensa7YForm::TGensa7YForm() : TDoorPanelForm(kGensa7YFormKind, "Gensa7YForm", "Gensa 7Y") {}

}  // namespace vemo
