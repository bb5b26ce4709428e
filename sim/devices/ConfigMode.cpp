// What every simulated device does besides its family's requests:
// configuration mode with its password, Control frames that block the
// buttons, the shared service requests 45, 46, 63, text messages and the
// device list request.
#include <algorithm>
#include <cstring>

#include "buslink/DeviceConstants.h"
#include "sim/BusCodes.h"
#include "sim/SimBus.h"
#include "sim/devices/MemoryCard.h"

namespace vemo::sim {

namespace {
constexpr uint8_t kInit = 1, kStop = 2;
constexpr uint8_t kLineMeasure = 45, kHwVersion = 63;
constexpr uint8_t kPasswordNeeded = 61;
constexpr uint8_t kTextCode = 42;
constexpr uint8_t kListRequest = 12;  // Extended frame: report your type
constexpr uint8_t kPresentedCard = 14;

bool IsControlFrame(const Bytes& f) {
  return f.size() == 20 && f[0] == kExtended && f[5] == 15 && f[7] == 11 &&
         std::memcmp(&f[8], "Control", 7) == 0;
}
}  // namespace

bool SimDevice::NeedsConfigMode(uint8_t command) {
  // EEPROM 3, 4; FLASH 13, 14, 15; external memory and 32-bit FLASH 23, 25,
  // 26, 27; defaults 46.
  static constexpr uint8_t kGuarded[] = {3, 4, 13, 14, 15, 23, 25, 26, 27, kDefaults};
  for (uint8_t c : kGuarded)
    if (c == command) return true;
  return false;
}

void SimDevice::Receive(SimBus& bus, const Bytes& f) {
  if (instrument) {
    OnFrame(bus, f);
    return;
  }
  const bool broadcast = f[1] == 0;
  if (f.size() == 12 && f[0] == kExtended && f[5] == kListRequest) {
    OnListRequest(bus, f);
    return;
  }
  if (IsControlFrame(f)) {
    const uint8_t forType = f[17];
    if (forType != 0 && forType != (type & 0xFF)) return;
    if (f[15] == 0) buttonsBlocked = true;
    if (f[15] == 255) buttonsBlocked = false;
    return;
  }
  if (f[0] == kConfig && f.size() >= 7 && f[5] == kInit) {
    // [1, id, src, L, 0, 1, G1, G2, (password, 0,) sum]
    if (f.size() < 9 || f[6] != kInitConfigGuard1 || f[7] != kInitConfigGuard2) return;
    bool ok;
    const std::string password = ConfigPassword();
    if (f.size() == 9) {
      ok = configMode || password.empty();
    } else {
      const auto* p = reinterpret_cast<const char*>(&f[8]);
      const std::string given(p, strnlen(p, f.size() - 9));
      ok = password.empty() || given == password;
    }
    if (ok) configMode = true;
    // A broadcast acts on every device, but nobody answers it.
    if (!broadcast) Answer(bus, ok ? kDone : kPasswordNeeded);
    if (ok && !broadcast) OnConfigModeOpened(bus);
    return;
  }
  if (f[0] == kConfig && f.size() >= 7 && f[5] == kStop) {
    configMode = false;
    if (!broadcast) Answer(bus, kDone);
    return;
  }
  if (f[0] == kConfig && f.size() >= 7 && NeedsConfigMode(f[5]) && !configMode) return;
  if (f[0] == kConfig && f.size() == 8 && f[5] == kService && f[6] == kPresentedCard &&
      !broadcast && TakesPresentedCard()) {
    // [1, id, src, 8, 0, 12, 14, sum] -> [7, src, id, 13, 0, 12, 14, code x5, sum]
    ++presentedCardRequests;
    if (presentedCard.size() == 5) {
      Bytes params(6, kPresentedCard);
      std::copy(presentedCard.begin(), presentedCard.end(), params.begin() + 1);
      Answer(bus, kService, params);
    }
    return;
  }
  if (!broadcast && OnServiceToolRequest(bus, f)) return;
  if (card && card->OnFrame(bus, *this, f)) return;
  OnFrame(bus, f);
}

bool SimDevice::OnSharedRequest(SimBus& bus, const Bytes& f) {
  if (f[0] == kArray && f.size() >= 8 && f[6] == kTextCode) {
    // [4, id, src, L, 0, n, 42, text, 0, sum]
    const auto* p = reinterpret_cast<const char*>(&f[7]);
    texts.emplace_back(p, strnlen(p, f.size() - 8));
    return true;
  }
  if (f[0] != kConfig || f.size() != 7 || f[1] == 0) return false;
  switch (f[5]) {
    case kLineMeasure:
      Answer(bus, lineMeasureCode);
      if (lineMeasureCode == kDone) {
        bus.lineALoadUntilUs = bus.NowUs() + 1'000'000;
        bus.lineALoad = audioLoad;
      }
      return true;
    case kReset:
      // The device restarts: it leaves configuration mode.
      configMode = false;
      ++resets;
      Answer(bus, kDone);
      return true;
    case kDefaults:
      ++defaultsRestored;
      Answer(bus, kDone);
      return true;
    case kHwVersion:
      Answer(bus, kHwVersion, {hwVersion});
      return true;
    default:
      return false;
  }
}

}  // namespace vemo::sim
