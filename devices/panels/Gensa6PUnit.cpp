/*
 * Sets up the shared door panel form for the Gensa 6P.
 */
#include "devices/panels/Gensa6PUnit.h"

namespace vemo {

FormRef<TGensa6PForm> Gensa6PForm;

TGensa6PForm::TGensa6PForm() : TDoorPanelForm(kGensa6PFormKind, "Gensa6PForm", "Gensa 6P") {}

}  // namespace vemo
