// The configurator's own bootloader: entered by a ping followed within 5 ms
// by "BOOTLDR", it takes single-byte commands and 64-byte blocks and runs the
// new image on 0xFF. Also the pass-through that hands the PC's bytes to a
// device's serial bootloader while the configurator runs at 230400 Bd.
#include <algorithm>
#include <memory>

#include "sim/BusCodes.h"
#include "sim/SimBus.h"

namespace vemo::sim {

namespace {

constexpr int64_t kEntryWindowUs = 5000;
constexpr char kEntry[] = "BOOTLDR";
constexpr size_t kEntryLength = sizeof kEntry - 1;
constexpr uint8_t kLoaderType = 0x03, kLoaderErase = 0x07, kLoaderAddress = 0x04,
                  kLoaderBlock = 0x05, kLoaderRun = 0xFF;
constexpr size_t kLoaderBlockSize = 64;

struct BootState {
  bool pingPending = false;
  uint64_t pingGen = 0;
  size_t entryMatched = 0;
  bool active = false;
  Bytes command;
  uint32_t address = 0;
  uint64_t eraseGen = 0;
  int restarts = 0;
  int64_t restartUs = 0;
};
// The new image takes the USB chip off the bus this long after 0xFF.
constexpr int64_t kRestartUs = 20'000;

}  // namespace

static BootState& State(std::shared_ptr<void>& p) {
  if (!p) p = std::make_shared<BootState>();
  return *static_cast<BootState*>(p.get());
}

bool SimBus::InConfiguratorBootloader() const {
  return bootState_ && static_cast<const BootState*>(bootState_.get())->active;
}

int SimBus::Restarts() const {
  return bootState_ ? static_cast<const BootState*>(bootState_.get())->restarts : 0;
}

int64_t SimBus::RestartUs() const {
  return bootState_ ? static_cast<const BootState*>(bootState_.get())->restartUs : 0;
}

void SimBus::PassThroughReply(Bytes bytes, int64_t delayUs) {
  SearchAt(SimNowUs() + delayUs, [this, bytes] { ConfiguratorReply(bytes); });
}

bool SimBus::BootPing() {
  ConfiguratorBootloader& cb = configuratorBoot;
  if (!cb.present) return false;
  BootState& s = State(bootState_);
  s.pingPending = true;
  s.entryMatched = 0;
  const uint64_t gen = ++s.pingGen;
  // No "BOOTLDR" in time: the ping is answered as usual, only later.
  SearchAt(SimNowUs() + kEntryWindowUs, [this, gen] {
    BootState& st = State(bootState_);
    if (!st.pingPending || st.pingGen != gen) return;
    st.pingPending = false;
    ConfiguratorReply({255});
  });
  return true;
}

bool SimBus::BootByte(uint8_t b) {
  if (ConfiguratorBaud() == kHighBaud) {
    for (SimDevice* d : AllDevices())
      if (d->OnSerialByte(*this, b)) return true;
    return false;
  }
  if (!bootState_) return false;
  BootState& s = State(bootState_);
  ConfiguratorBootloader& cb = configuratorBoot;
  if (s.pingPending) {
    if (b != uint8_t(kEntry[s.entryMatched])) {
      s.entryMatched = 0;
      return false;
    }
    if (++s.entryMatched < kEntryLength) return true;
    s.pingPending = false;
    s.active = true;
    s.command.clear();
    ++cb.entries;
    if (!cb.silent) ConfiguratorReply({1});
    return true;
  }
  if (!s.active) return false;

  Bytes& c = s.command;
  c.push_back(b);
  switch (c[0]) {
    case kLoaderType: {
      Bytes r{kLoaderType};
      if (!cb.noTypeText) {
        r.insert(r.end(), cb.typeText.begin(), cb.typeText.end());
        r.push_back(0);
      }
      if (!cb.silent) ConfiguratorReply(std::move(r));
      break;
    }
    case kLoaderErase: {
      ++cb.erases;
      std::fill(cb.memory.begin(), cb.memory.end(), 0xFF);
      const uint64_t gen = ++s.eraseGen;
      if (!cb.silent && !cb.noEraseAnswer)
        SearchAt(SimNowUs() + int64_t(cb.eraseMs) * 1000, [this, gen] {
          BootState& st = State(bootState_);
          if (st.active && st.eraseGen == gen) ConfiguratorReply({kLoaderErase});
        });
      break;
    }
    case kLoaderAddress:
      if (c.size() < 5) return true;
      s.address = uint32_t(c[1]) << 24 | uint32_t(c[2]) << 16 | uint32_t(c[3]) << 8 | c[4];
      break;
    case kLoaderBlock: {
      if (c.size() < 1 + kLoaderBlockSize) return true;
      ++cb.blocks;
      for (size_t i = 0; i < kLoaderBlockSize; ++i)
        if (s.address + i < cb.memory.size()) cb.memory[s.address + i] = c[1 + i];
      const bool answer = !cb.silent && int64_t(s.address) != cb.silentBlockAt;
      s.address += kLoaderBlockSize;
      if (answer) ConfiguratorReply({kLoaderBlock});
      break;
    }
    case kLoaderRun:
      // The new image runs: the chip leaves the USB list and comes back with
      // the image's firmware date.
      ++cb.runs;
      s.active = false;
      ++s.restarts;
      s.restartUs = SimNowUs() + kRestartUs;
      fwDay = cb.newFwDay;
      fwMonth = cb.newFwMonth;
      fwYear = cb.newFwYear;
      break;
    default:
      break;
  }
  c.clear();
  return true;
}

}  // namespace vemo::sim
