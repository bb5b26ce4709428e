/*
 * Gives the shared service window the Gensa 7Y type, so the base class does the work.
 */
#include "devices/panels/Gensa7YServisUnit.h"

#include "devices/panels/Dvere.h"

namespace vemo {

FormRef<TGensa7YServisForm> Gensa7YServisForm;

TGensa7YServisForm::TGensa7YServisForm()
    : TGensaServisForm(kGensa7YType, "Gensa7YServisForm", "Gensa7Y Servis") {}

}  // namespace vemo
