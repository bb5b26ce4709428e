// A link on the simulated bus with door panels that carry memory cards: the
// older kind (type 41) and the newer (type 65).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "buslink/tests/support/SimFixture.h"
#include "sim/devices/MemoryCard.h"

namespace vemo::testing {

class CardFixture : public SimFixture {
 protected:
  static constexpr int kOlder = 50, kNewer = 60;

  sim::MemoryCard& AddPanel(int id, uint16_t type) {
    sim::SimDevice& d = bus.AddGeneric(id, type);
    d.card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::KindForType(type));
    return *d.card;
  }
  sim::MemoryCard& Older() { return AddPanel(kOlder, 41); }
  sim::MemoryCard& Newer() { return AddPanel(kNewer, 65); }

  // Bus frames the configurator sent for the PC whose command is `cmd`.
  std::vector<sim::Bytes> SentWith(uint8_t cmd) const {
    std::vector<sim::Bytes> out;
    for (const auto& f : bus.SentOnBus())
      if (f.size() > 5 && f[5] == cmd) out.push_back(f);
    return out;
  }
  // The send times (virtual ms) of the carried frames the PC wrote.
  std::vector<int64_t> CarriedTimesMs() const {
    std::vector<int64_t> out;
    for (const auto& e : bus.Trace())
      if (e.fromPc && !e.bytes.empty() && e.bytes[0] == 1) out.push_back(e.us / 1000);
    return out;
  }
};

inline sim::Bytes Pattern(size_t n, uint8_t seed) {
  sim::Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + 7 * i + i / 251);
  return b;
}

}  // namespace vemo::testing
