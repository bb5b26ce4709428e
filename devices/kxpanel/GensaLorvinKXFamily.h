// Type 65 in the main window's registry.
#pragma once

namespace vemo {

// New entries, project loads, the bulk read and its decode.
void RegisterGensaLorvinKXFamily();

}  // namespace vemo
