// The tenths of seconds the relay and gate forms show in their float edits.
#pragma once

#include <cstdint>

#include "controls/EditsUnit.h"
#include "devices/common/DeviceFormCommands.h"
#include "mainwindow/QtFormText.h"

namespace vemo {

inline void SetTenths(TFloatRangeEdit* e, int32_t tenths) {
  e->setText(Q(ScaledText(tenths, 10)));
}

}  // namespace vemo
