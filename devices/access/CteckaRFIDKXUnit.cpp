#include "devices/access/CteckaRFIDKXUnit.h"

namespace vemo {

TCteckaRFIDKXForm* CteckaRFIDKXForm = nullptr;

}  // namespace vemo
