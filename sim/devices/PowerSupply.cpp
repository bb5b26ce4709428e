/*
 * Simulates a supply whose status answers are rebuilt for each incoming frame. OnFrame first calls
 * Publish, which writes the public fields into statusItems, and then lets ServiceDevice handle the
 * frame, so a field changed by a test shows in the next answer. When live is set, Publish also
 * adds the time elapsed on the bus clock.
 */
#include "sim/devices/PowerSupply.h"

#include <algorithm>
#include <cstring>

namespace vemo::sim {

namespace {

Bytes U32Item(uint32_t v) {
  // Byte 5, then the value little-endian in bytes 6 to 9.
  return {0, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

}  // namespace

PowerSupply::PowerSupply(int id, uint16_t type) : ServiceDevice(id, type) {
  eeprom.assign(kEepromSize, 0);
  // The factory settings of a new supply.
  const uint8_t defaults[kEepromSize] = {uint8_t(id), 3,   132, 5, 15, 100, 6,   90, 110,
                                         135,         115, 30,  0, 0,  90,  110, 4};
  std::copy(std::begin(defaults), std::end(defaults), eeprom.begin());
}

void PowerSupply::Publish(SimBus& bus) {
  uint32_t elapsed = 0;
  if (live) {
    const int64_t now = bus.Clock().NowUs();
    // The count starts at the first frame received, not at construction, and runs in whole
    // seconds.
    if (startUs_ < 0) startUs_ = now;
    elapsed = uint32_t((now - startUs_) / 1'000'000);
  }
  uint8_t amps = current;
  // A live supply's line current wanders a little, tick by tick.
  if (live) amps = uint8_t(current + (bus.Clock().NowUs() / 200'000) % 3);
  statusItems.clear();
  statusItems[1] = {statusKind, statusLength, state, output, amps, batteryVoltage};
  statusItems[3] = U32Item(timePowered + elapsed);
  statusItems[4] = U32Item(timeOnBattery);
  statusItems[5] = U32Item(switchOns);
  statusItems[6] = U32Item(switchesToBattery);
  uint32_t bits;
  // The capacity travels as the raw bits of the float, not as a rounded number.
  std::memcpy(&bits, &capacity, sizeof bits);
  statusItems[7] = U32Item(bits);
  statusItems[8] = U32Item(chargingCycles);
  statusItems[9] = {0, cyclesLastMinute, 0, 0, 0};
  statusItems[10] = U32Item(sinceSwitchOn + elapsed);
  // Removed last, since the lines above have just put every item back.
  for (uint8_t item : silentItems) statusItems.erase(item);
}

void PowerSupply::OnFrame(SimBus& bus, const Bytes& frame) {
  Publish(bus);
  ServiceDevice::OnFrame(bus, frame);
}

void AddPowerSupplyFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == PowerSupply::kType) {
      auto d = std::make_unique<PowerSupply>(id, type);
      d->live = true;
      return d;
    }
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
