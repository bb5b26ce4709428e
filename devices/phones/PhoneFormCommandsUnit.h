// The Qt side of the phone forms' own commands: the tune buttons (the tune
// editor), the live tests with the call monitor and the Lorvin phones' texts.
#pragma once

#include <cstdint>

class QLineEdit;

#include "devices/common/TuneEditorUnit.h"
#include "devices/phones/PhoneFormCommands.h"
#include "devices/phones/Telefon.h"

namespace vemo {

// Volat for the entry at `index`: `request` rings it, then the busy check
// and the call monitor.
void PhoneCall(int32_t index, const DeviceRequest& request);
// Zavěsit and Zvonek.
void PhoneRequest(int32_t index, const DeviceRequest& request);

// The Lorvin phones' description, configuration password and fire text into
// `r`; false (reported) when one would not fit the handset's 16 bytes.
bool ReadLorvinPhoneTexts(QLineEdit* popis, QLineEdit* hesloCfg, QLineEdit* pozar, TTelefon& r);

}  // namespace vemo
