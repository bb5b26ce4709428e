// The main window's read, decode and configure-all write of a family whose
// device keeps its record as one EEPROM image from address 0, of the size its
// form moves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devices/common/DeviceFormCommands.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ReadDevices.h"

namespace vemo {

// `decode` returns the description the device names (empty: none); `encode`
// leaves byte 0, which gets the entry's ID.
template <class R>
void SetEepromImageSlots(DeviceFamily& f, const DeviceFormKind& kind,
                         std::string (*decode)(const uint8_t*, R&),
                         void (*encode)(const R&, uint8_t*)) {
  const int32_t size = kind.memorySize;
  f.read = [size](int32_t, int32_t id, int32_t, DeviceReadData& data) {
    return ReadEepromStep(id, size, data.Buffer.data());
  };
  f.decode = [decode](TZarizeni& e, int32_t, const DeviceReadData& data, std::string& popis) {
    if (R* r = e.template Record<R>()) popis = decode(data.Buffer.data(), *r);
  };
  f.write = [&kind, encode](int32_t index) {
    const TZarizeni& e = Devices()[size_t(index)];
    const R* r = e.template Record<R>();
    if (!r) return false;
    std::vector<uint8_t> img(size_t(kind.memorySize), 0);
    img[0] = uint8_t(e.ID);
    encode(*r, img.data());
    return WriteConfigureAllEntry(kind, index, img);
  };
}

}  // namespace vemo
