/*
 * Defines the one global FormRef for type 69's service window.
 */
#include "devices/access/CteckaMifareKXServisUnit.h"

namespace vemo {

FormRef<TCteckaMifareKXServisForm> CteckaMifareKXServisForm;

}  // namespace vemo
