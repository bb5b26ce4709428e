// The configurator's own commands beyond the carry and poll: its setting
// memory, the v2 comparator, the line-test switch, line voltages, the start
// of the fast search and the switch to 230400 Bd; the line measurement
// through a device and its cancel.
#include <algorithm>
#include <cmath>

#include "sim/BusCodes.h"
#include "sim/SimBus.h"

namespace vemo::sim {

namespace {
constexpr uint8_t kComparator = 18, kLineTest = 19, kMemory = 20, kVoltages = 22;
constexpr uint8_t kCfgSearch = 25, kHighSpeed = 31;
constexpr uint8_t kCfgCancel = 6, kCfgLineMeasure = 24;
constexpr uint8_t kReplyCancelled = 8, kReplyLineMeasure = 24;
constexpr uint8_t kSettingByte = 2;
}  // namespace

bool SimBus::ExecuteMore(const Bytes& c) {
  switch (c[0]) {
    case kComparator:
      if (c.size() < 4) return false;
      // Kept as the v2 setting byte: 5/32 V steps in bits 0-4, divider in bits 5-6.
      configuratorMemory[kSettingByte] = uint8_t((c[2] >> 3) | (c[3] & 3) << 5);
      ConfiguratorReply({1});
      return true;
    case kLineTest:
      if (c.size() < 3) return false;
      lineTest = c[2];
      ConfiguratorReply({1});
      return true;
    case kMemory: {
      if (c.size() < 4) return false;
      const uint8_t address = c[2], count = c[3];
      Bytes r{15, uint8_t(count + 1), address};
      for (int i = 0; i < count; ++i) r.push_back(configuratorMemory[uint8_t(address + i)]);
      ConfiguratorReply(std::move(r));
      return true;
    }
    case kVoltages:
      if (++voltageReads != silentVoltageRead)
        ConfiguratorReply({16, lineBytes[0], LineAByte(), lineBytes[2]});
      return true;
    case kCfgLineMeasure: {
      // [24, 16, 1, 0, 15, ID, src, 12, 0, 12, 0, 0, 2, 0, 0, sum]
      if (c.size() < 16) return false;
      const Bytes f(c.begin() + 4, c.begin() + 16);
      unsigned sum = 0;
      for (size_t i = 0; i + 1 < f.size(); ++i) sum += f[i];
      SimDevice* d = Find(f[1]);
      if (f[0] != 15 || f[3] != 12 || uint8_t(sum) != f.back() || !d || d->lineReplyDelayMs < 0)
        return true;
      const std::array<uint8_t, 4> r = d->lineReply;
      const uint64_t gen = ++lineMeasureGen_;
      RunAt(NowUs() + int64_t(std::min(d->lineReplyDelayMs, 5000)) * 1000, [this, gen, r] {
        if (gen == lineMeasureGen_) ConfiguratorReply({kReplyLineMeasure, r[0], r[1], r[2], r[3]});
      });
      return true;
    }
    case kCfgCancel:
      ++lineMeasureGen_;
      ConfiguratorReply({kReplyCancelled, 0});
      return true;
    case kCfgSearch:
      if (c.size() < 4) return false;
      StartSearch(c[2], c[3]);
      return true;
    case kHighSpeed:
      if (c.size() < 4 || c[2] != 9) return false;
      SetConfiguratorBaud(kHighBaud);
      return true;
    case 11:
      return ExecuteI2C(c);
    case 29:
      return ExecuteSpi(c);
    default:
      return ExecuteSampler(c);
  }
}

uint8_t SimBus::LineAByte() {
  if (lineTest == 255) {
    // The supply over 660 ohm against N resistors of 470 ohm in parallel,
    // reported so that the program's correction of line A gives it back.
    const double supply = lineBytes[2] * 60.0 / 512;
    const int n = std::max(lineResistors, 0);
    const double a = n == 0 ? 0 : supply * 470 * n / (470.0 * n + 660);
    const double reported = a < supply ? a / (1 + 0.66 / 12) : a;
    return uint8_t(std::clamp<long>(std::lround(reported * 512 / 60), 0, 255));
  }
  if (NowUs() < lineALoadUntilUs) return uint8_t(std::max(0, lineBytes[1] - lineALoad));
  return lineBytes[1];
}

}  // namespace vemo::sim
