// The configurator's own commands beyond the carry and poll: its setting
// memory, the v2 comparator, the line-test switch, line voltages, the start
// of the fast search and the switch to 230400 Bd.
#include "sim/SimBus.h"

namespace vemo::sim {

namespace {
constexpr uint8_t kComparator = 18, kLineTest = 19, kMemory = 20, kVoltages = 22;
constexpr uint8_t kSearch = 25, kHighSpeed = 31;
constexpr int kHighBaud = 230400;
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
      ConfiguratorReply({16, lineBytes[0], lineBytes[1], lineBytes[2]});
      return true;
    case kSearch:
      if (c.size() < 4) return false;
      StartSearch(c[2], c[3]);
      return true;
    case kHighSpeed:
      if (c.size() < 4 || c[2] != 9) return false;
      SetConfiguratorBaud(kHighBaud);
      return true;
    default:
      return ExecuteSampler(c);
  }
}

}  // namespace vemo::sim
