/*
 * Passes the phones' live tests to the shared call and request routines, and moves three text
 * fields into a phone record.
 */
#include "devices/phones/PhoneFormCommandsUnit.h"

#include "buslink/FieldsUnit.h"
#include "buslink/SpojeniUnit.h"
#include "devices/phones/LorvinPhones.h"

namespace vemo {

void PhoneCall(int32_t index, const DeviceRequest& request) {
  CallDeviceWith(index, request, ShowCallMonitor);
}

void PhoneRequest(int32_t index, const DeviceRequest& request) {
  SendLiveRequest(index, request);
}

bool ReadLorvinPhoneTexts(QLineEdit* popis, QLineEdit* hesloCfg, QLineEdit* pozar, TTelefon& r) {
  const size_t bytes = size_t(kPhoneTextBytes);
  if (!CheckTextBytes(popis, "Popis", bytes) ||
      !CheckTextBytes(hesloCfg, "Konfigurační heslo", bytes) ||
      !CheckTextBytes(pozar, "Text požáru", bytes))
    return false;
  // Reached only when all three checks have passed, so one text that is too long leaves the whole
  // record unchanged.
  r.Popis = DeviceText(popis);
  r.HesloCfg = DeviceText(hesloCfg);
  r.TextPozaru = DeviceText(pozar);
  return true;
}

}  // namespace vemo
