/*
 * Sets up the shared door panel form for the Gensa 7Y.
 */
#include "devices/panels/Gensa7YUnit.h"

namespace vemo {

FormRef<TGensa7YForm> Gensa7YForm;

TGensa7YForm::TGensa7YForm() : TDoorPanelForm(kGensa7YFormKind, "Gensa7YForm", "Gensa 7Y") {}

}  // namespace vemo
