#include "sim/devices/GsmGateway.h"

#include <algorithm>
#include <cstring>

namespace vemo::sim {

namespace {

void Text(Bytes& mem, size_t at, size_t len, const char* text) {
  const size_t n = std::min(len, std::strlen(text));
  std::fill(mem.begin() + long(at), mem.begin() + long(at + len), uint8_t(' '));
  std::copy(text, text + n, mem.begin() + long(at));
}

}  // namespace

GsmGateway::GsmGateway(int id) : MemoryDevice(id, kType, kEepromSize, kListAreaSize) {
  // Factory settings: the times, number range, relay time, five forwardings,
  // the usual SMS texts and PIN 0000; no password kept (erased area).
  std::fill(eeprom.begin(), eeprom.end(), uint8_t(0));
  eeprom[0] = uint8_t(id);
  eeprom[2] = 124;
  eeprom[11] = 30;
  eeprom[12] = 10;
  eeprom[13] = 30;
  eeprom[14] = 30;
  eeprom[15] = 1;
  eeprom[16] = 255;
  eeprom[21] = 10;
  eeprom[28] = 5;
  eeprom[29] = 2;
  Text(eeprom, 80, 32, "Alarm info:");
  Text(eeprom, 112, 8, "0000");
  Text(eeprom, 152, 16, "ReleA zap");
  Text(eeprom, 168, 16, "ReleB zap");
  Text(eeprom, 312, 8, "Stav?");
  eeprom[472] = 255;
  eeprom[473] = 255;
  std::fill(eeprom.begin() + 474, eeprom.begin() + 496, uint8_t(0xFF));
  eeprom[496] = 255;
  eeprom[497] = '6';
  std::fill(eeprom.begin() + 520, eeprom.end(), uint8_t(0xFF));
}

size_t GsmGateway::EepromSizeForDate() const {
  const int date = fwDay + 32 * fwMonth + 384 * (2000 + fwYear);
  return fwDateSupported && date <= 13 + 32 * 8 + 384 * 2019 ? kOldEepromSize : kEepromSize;
}

void GsmGateway::FitEeprom() {
  const size_t size = EepromSizeForDate();
  if (eeprom.size() != size) eeprom.resize(size, 0);
}

void GsmGateway::OnFrame(SimBus& bus, const Bytes& frame) {
  FitEeprom();
  MemoryDevice::OnFrame(bus, frame);
}

void AddGsmGatewayFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == GsmGateway::kType) return std::make_unique<GsmGateway>(id);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
