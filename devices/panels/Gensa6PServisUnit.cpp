#include "devices/panels/Gensa6PServisUnit.h"

#include "devices/panels/Dvere.h"

namespace vemo {

TGensa6PServisForm* Gensa6PServisForm = nullptr;

TGensa6PServisForm::TGensa6PServisForm()
    : TGensaServisForm(kGensa6PType, "Gensa6PServisForm", "Gensa6P Servis") {}

}  // namespace vemo
