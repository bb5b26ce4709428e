/*
 * Gives the shared service window the Gensa 6P type, so the base class does the work.
 */
#include "devices/panels/Gensa6PServisUnit.h"

#include "devices/panels/Dvere.h"

namespace vemo {

FormRef<TGensa6PServisForm> Gensa6PServisForm;

TGensa6PServisForm::TGensa6PServisForm()
    : TGensaServisForm(kGensa6PType, "Gensa6PServisForm", "Gensa6P Servis") {}

}  // namespace vemo
