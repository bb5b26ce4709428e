/*
 * Defines the one global FormRef for the type-69 reader's form.
 */
#include "devices/access/CteckaMifareKXUnit.h"

namespace vemo {

FormRef<TCteckaMifareKXForm> CteckaMifareKXForm;

}  // namespace vemo
