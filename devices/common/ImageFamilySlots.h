// The main window's read, decode and configure-all write of a family whose
// device keeps its record as one EEPROM image from address 0 (or one FLASH
// image, when its form's kind says so), of the size its form moves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devices/common/DeviceFormCommands.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ReadDevices.h"

namespace vemo {

// The entry's image of `size` bytes: byte 0 its ID, the rest by `encode`
// from its record (bytes `encode` leaves stay 0).
template <class R>
std::vector<uint8_t> EntryImage(const TZarizeni& e, int32_t size,
                                void (*encode)(const R&, uint8_t*)) {
  std::vector<uint8_t> img(size_t(size), 0);
  img[0] = uint8_t(e.ID);
  if (const R* r = e.template Record<R>()) encode(*r, img.data());
  return img;
}

// `decode` returns the description the device names (empty: none); `encode`
// leaves byte 0, which gets the entry's ID.
template <class R>
void SetEepromImageSlots(DeviceFamily& f, const DeviceFormKind& kind,
                         std::string (*decode)(const uint8_t*, R&),
                         void (*encode)(const R&, uint8_t*)) {
  const int32_t size = kind.memorySize;
  const bool flash = kind.flashMemory;
  f.read = [size, flash](int32_t, int32_t id, int32_t, DeviceReadData& data) {
    if (flash) return ReadFlashStep(id, size, 0, kFormBlock, data.Buffer.data());
    return ReadEepromStep(id, size, data.Buffer.data());
  };
  f.decode = [decode](TZarizeni& e, int32_t, const DeviceReadData& data, std::string& popis) {
    if (R* r = e.template Record<R>()) popis = decode(data.Buffer.data(), *r);
  };
  f.write = [&kind, encode](int32_t index) {
    const TZarizeni& e = Devices()[size_t(index)];
    if (!e.template Record<R>()) return false;
    return WriteConfigureAllEntry(kind, index, EntryImage<R>(e, kind.memorySize, encode));
  };
}

}  // namespace vemo
