// libftdi1 backend for real configurators.
#pragma once

#include <memory>

#include "platform/usb/UsbDriver.h"

namespace vemo {
std::unique_ptr<UsbDriver> MakeFtdiDriver();
}
