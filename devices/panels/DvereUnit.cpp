/*
 * Sets up the shared door panel form for the door unit.
 */
#include "devices/panels/DvereUnit.h"

namespace vemo {

FormRef<TDvereForm> DvereForm;

TDvereForm::TDvereForm() : TDoorPanelForm(kDvereFormKind, "DvereForm", "Jednotka dveří - gensa") {}

}  // namespace vemo
