#include "buslink/Ports.h"

namespace vemo {

Ports& CurrentPorts() {
  static Ports ports;
  return ports;
}

void SetPorts(const Ports& ports) { CurrentPorts() = ports; }

}  // namespace vemo
