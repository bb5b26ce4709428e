// The simulated KX panel's stored spectra and the far measurement's call.
#include "sim/BusCodes.h"
#include "sim/devices/GensaLorvinKX.h"
#include "sim/devices/LorvinFarel.h"

namespace vemo::sim {

namespace {
constexpr uint8_t kFarCall = 55;
}  // namespace

void GensaLorvinKX::OnFarCall(const Bytes& f) {
  // [3, ID, src, 8, 55 or 0, 55, remote ID, sum]
  if (f.size() == 8 && f[0] == kByte && f[1] == uint8_t(id) && f[5] == kFarCall &&
      (f[4] == f[5] || f[4] == 0)) {
    byteMessages.push_back({f[5], f[6]});
    callRemote = f[6];
    callPolls = 0;
  }
}

bool GensaLorvinKX::OnSpectrum(SimBus& bus, const Bytes& f) {
  const uint8_t sub = f[6];
  const Bytes params(f.begin() + 7, f.end() - 1);
  auto p = [&](size_t i) -> uint8_t { return i < params.size() ? params[i] : 0; };
  const uint8_t kind = p(0);
  Bytes data;
  uint8_t index = f[4];
  switch (sub) {
    case 29: {
      if (kind < 1 || kind > 4 || params.size() < 35) return true;
      Bytes& to = staged[kind];
      if (to.empty()) to = buffers[kind];
      const size_t at = size_t(p(1)) << 8 | p(2);
      for (size_t i = 0; i < 32 && at + i < to.size(); ++i) to[at + i] = p(3 + i);
      if (kind == 1) index = p(2);
      break;
    }
    case 30:
      if (kind < 1 || kind > 4) return true;
      if (!staged[kind].empty()) buffers[kind] = staged[kind];
      staged[kind].clear();
      commits.push_back(kind);
      break;
    case 31:
      ++factoryStores;
      break;
    case 37: {
      ++callPolls;
      data.assign(7, 0);
      if (callRemote == 0) break;
      // The phone at the dialled ID decides; where none can take the call
      // it rings for ever.
      const FarCall how = LorvinFarel::CallManner(bus, callRemote);
      if (how == FarCall::Busy) {
        data[6] = 1;
      } else if (how != FarCall::Refuse) {
        data[0] = 1;
        if (how == FarCall::Accept && callPolls >= connectAfterPolls) data[2] = callRemote;
      }
      break;
    }
    case 40:
      callRemote = 0;
      return false;  // the measurement's own stop follows
    default:
      return false;
  }
  ServiceAnswer(bus, index, kService, sub, data);
  return true;
}

}  // namespace vemo::sim
