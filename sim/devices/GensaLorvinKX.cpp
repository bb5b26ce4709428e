#include "sim/devices/GensaLorvinKX.h"

#include <algorithm>
#include <cstring>

namespace vemo::sim {

namespace {
constexpr uint8_t kConfig = 1, kWriteFlash = 14, kDone = 7;
}  // namespace

GensaLorvinKX::GensaLorvinKX(int id, uint16_t type) : ClockPanel(id, type, 256, 65536) {
  // The panel keeps its ID in the parameter image, not in the EEPROM.
  idInEeprom = false;
  flashDoneCode = 14;
  flashCommitCode = kDone;
  std::fill(flash.begin(), flash.end(), 0xFF);
  std::fill(flash.begin(), flash.begin() + kImageSize, 0);
  // Bytes 0-58 as a new panel holds them: ID, language, lock 5 s and gate
  // 2 s (little-endian tenths), then the one-byte settings.
  const uint8_t head[] = {
      uint8_t(id), 0, 50, 0,   20, 0, 50, 0, 120, 3,  34,  33,  10, 0, 255, 255,  10,   0, 0,  0,
      96,          0, 10, 120, 50, 0, 0,  0, 50,  30, 44,  1,   32, 3, 0,   0,    35,   5, 1,  2,
      16,          1, 2,  3,   1,  0, 0,  1, 0,   0,  230, 235, 60, 0, 0,   0xA0, 0x41, 0, 180};
  static_assert(sizeof head == 59);
  std::copy(std::begin(head), std::end(head), flash.begin());
  // Option word 0x5B9C0, little-endian.
  const uint8_t options[] = {0xC0, 0xB9, 0x05, 0x00};
  std::copy(std::begin(options), std::end(options), flash.begin() + 89);
  const char password[] = "trombix";
  std::memcpy(&flash[97], password, sizeof password - 1);
  const char popis[] = "Gensa Lorvin KX";
  std::memcpy(&flash[113], popis, sizeof popis - 1);
  const char havarie[] = "Hav\xC3\xA1rie";
  std::memcpy(&flash[145], havarie, sizeof havarie - 1);
  // Defined gates: each selected by its own button 0-3.
  for (size_t g = 0; g < 4; ++g) flash[169 + 5 * g + 3] = uint8_t(g);
  for (size_t n = 0; n < 256; ++n) flash[253 + n] = uint8_t(n);
}

std::string GensaLorvinKX::ConfigPassword() const {
  if (flash[kPasswordAt] == 0xFF) return "";
  std::string p;
  for (size_t i = kPasswordAt; i < kPasswordAt + kPasswordBytes && flash[i] != 0; ++i)
    p += char(flash[i]);
  return p;
}

void GensaLorvinKX::SetPassword(const std::string& p) {
  std::fill(flash.begin() + kPasswordAt, flash.begin() + kPasswordAt + kPasswordBytes, 0);
  std::copy_n(p.begin(), std::min(p.size(), kPasswordBytes), flash.begin() + kPasswordAt);
}

void GensaLorvinKX::OnFrame(SimBus& bus, const Bytes& f) {
  if (OnClockFrame(bus, f)) return;
  // The commit [1, id, src, 10, try, 14, A lo, A hi, 0, sum] makes the
  // written image the settings: the answer already comes from its ID.
  if (f.size() == 10 && f[0] == kConfig && f[1] == uint8_t(id) && f[5] == kWriteFlash &&
      f[8] == 0 && flash[0] >= 1 && flash[0] <= 254)
    id = flash[0];
  MemoryDevice::OnFrame(bus, f);
}

void AddGensaLorvinKXFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == GensaLorvinKX::kType) return std::make_unique<GensaLorvinKX>(id, type);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
