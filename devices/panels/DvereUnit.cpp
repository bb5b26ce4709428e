#include "devices/panels/DvereUnit.h"

namespace vemo {

TDvereForm* DvereForm = nullptr;

TDvereForm::TDvereForm() : TDoorPanelForm(kDvereFormKind, "DvereForm", "Jednotka dveří - gensa") {}

}  // namespace vemo
