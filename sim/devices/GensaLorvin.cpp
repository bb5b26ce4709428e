#include "sim/devices/GensaLorvin.h"

#include <algorithm>
#include <cstring>

namespace vemo::sim {

namespace {
constexpr uint8_t kConfigFrame = 1, kWriteFlash = 14;
}

GensaLorvin::GensaLorvin(int id, uint16_t type) : ClockPanel(id, type, 256, 65536) {
  // The panel keeps its ID in the parameter image, not in the EEPROM.
  idInEeprom = false;
  flashDoneCode = 7;
  std::fill(flash.begin() + kImageSize, flash.end(), 0xFF);
  std::fill(flash.begin(), flash.begin() + kImageSize, 0);
  // Bytes 0-50 as a new panel holds them: ID, times, I2C boards at 20h,
  // camera 230, options, virtual numbers from 300 (2Ch 01h), brightness 255.
  const uint8_t head[] = {uint8_t(id), 50, 30,  30,  3,  30, 3, 30, 0, 25, 1, 32, 20,
                          15,          5,  60,  230, 0,  1,  2, 30, 1, 30, 3, 10, 3,
                          10,          0,  255, 0,   44, 1,  0, 0,  1, 0,  0, 0,  0,
                          0,           0,  255, 10,  10, 0,  0, 3,  0, 0,  0, 0};
  static_assert(sizeof head == 51);
  std::copy(std::begin(head), std::end(head), flash.begin());
  for (size_t n = 0; n < 256; ++n) flash[120 + n] = uint8_t(n);
  const char popis[] = "Gensa Lorvin";
  std::memcpy(&flash[632], popis, sizeof popis - 1);
  const char havarie[] = "Havarie";
  std::memcpy(&flash[664], havarie, sizeof havarie - 1);
  SetPassword("trombix");
}

std::string GensaLorvin::ConfigPassword() const {
  // Erased memory: no password.
  if (flash[kPasswordAt] == 0xFF) return {};
  const auto* p = reinterpret_cast<const char*>(&flash[kPasswordAt]);
  return std::string(p, strnlen(p, kPasswordBytes));
}

void GensaLorvin::SetPassword(const std::string& p) {
  std::fill_n(flash.begin() + kPasswordAt, kPasswordBytes, 0);
  std::copy_n(p.begin(), std::min(p.size(), kPasswordBytes), flash.begin() + kPasswordAt);
}

void GensaLorvin::OnFrame(SimBus& bus, const Bytes& f) {
  if (OnClockFrame(bus, f)) return;
  // [1, id, src, 10, sub, 14, A lo, A hi, 0, sum]: the commit.
  const bool commit = f.size() == 10 && f[0] == kConfigFrame && f[5] == kWriteFlash && f[8] == 0;
  if (commit && flash[0] >= 1 && flash[0] <= 254) id = flash[0];
  CallableDevice::OnFrame(bus, f);
}

void AddGensaLorvinFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == GensaLorvin::kType) return std::make_unique<GensaLorvin>(id, type);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
