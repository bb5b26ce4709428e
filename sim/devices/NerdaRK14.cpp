#include "sim/devices/NerdaRK14.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace vemo::sim {

namespace {
constexpr uint8_t kConfig = 1, kWriteFlash = 14;
}  // namespace

NerdaRK14::NerdaRK14(int id) : CallableDevice(id, kType, kEepromSize, kFlashSize) {
  idInEeprom = false;
  flashDoneCode = 14;
  callValues = {41, 10};
  eeprom.assign(kEepromSize, 0);
  flash.assign(kFlashSize, 0);
  flash[0] = uint8_t(id);
  // Factory settings of bytes 1..59, then the phone password and the texts.
  const uint8_t head[] = {0,   30, 60,  5,   0,  5,   0,  0,   0,   0,   0,   1,  0,  15, 14,
                          0,   100, 160, 110, 90, 128, 128, 128, 128, 30,  150, 146, 20, 0,  0,
                          0,   0,  5,   10,  9,  200, 0,   0,   0,   0,   255, 0,   10, 1,  255,
                          255, 4,  30,  100, 75, 75,  50,  25,  60,  1,   0xDD, 0x1F, 0,  0};
  std::copy(std::begin(head), std::end(head), flash.begin() + 1);
  const char heslo[] = "------";
  std::copy(heslo, heslo + 6, flash.begin() + 316);
  const char name[] = "Nerda RK14";
  std::copy(name, name + std::strlen(name), flash.begin() + 340);
  const char fire[] = "Požár";
  std::copy(fire, fire + std::strlen(fire), flash.begin() + 356);
}

std::string NerdaRK14::ConfigPassword() const {
  if (flash[kPasswordAt] == 0xFF) return "";
  std::string p;
  for (size_t i = kPasswordAt; i < kPasswordAt + kPasswordBytes && flash[i] != 0; ++i)
    p += char(flash[i]);
  return p;
}

void NerdaRK14::SetPassword(const std::string& p) {
  std::fill(flash.begin() + kPasswordAt, flash.begin() + kPasswordAt + kPasswordBytes, 0);
  std::copy_n(p.begin(), std::min(p.size(), kPasswordBytes), flash.begin() + kPasswordAt);
}

void NerdaRK14::OnFrame(SimBus& bus, const Bytes& f) {
  if (boot.OnFrame(*this, bus, f)) return;
  // The commit [1, id, src, 10, try, 14, A lo, A hi, 0, sum] makes the
  // written FLASH the settings: the answer already comes from its ID.
  if (f.size() == 10 && f[0] == kConfig && f[1] == uint8_t(id) && f[5] == kWriteFlash &&
      f[8] == 0 && flash[0] >= 1 && flash[0] <= 254)
    id = flash[0];
  CallableDevice::OnFrame(bus, f);
}

bool NerdaRK14::OnSerialByte(SimBus& bus, uint8_t b) {
  serial.OnByte(*this, bus, b, boot.newFwDay, boot.newFwMonth, boot.newFwYear);
  return true;
}

void AddNerdaRK14Factory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == NerdaRK14::kType) return std::make_unique<NerdaRK14>(id);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
