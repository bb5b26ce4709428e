#include "devices/access/CteckaMifareKXServisUnit.h"

namespace vemo {

TCteckaMifareKXServisForm* CteckaMifareKXServisForm = nullptr;

}  // namespace vemo
