/*
 * Defines the program-wide reference through which the type-68 form is reached.
 */
#include "devices/access/CteckaRFIDKXUnit.h"

namespace vemo {

FormRef<TCteckaRFIDKXForm> CteckaRFIDKXForm;

}  // namespace vemo
