#include "devices/access/CteckaMifareKXUnit.h"

namespace vemo {

TCteckaMifareKXForm* CteckaMifareKXForm = nullptr;

}  // namespace vemo
