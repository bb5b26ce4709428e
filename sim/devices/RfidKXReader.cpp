// The type-68 reader's self-test answers (CONTRACT.md, "Reader service").
#include "sim/devices/RfidKXReader.h"

#include "sim/BusCodes.h"

namespace vemo::sim {

namespace {
constexpr uint8_t kRfidMeasure = 0x80, kLastCard = 14;
}  // namespace

RfidKXReader::RfidKXReader(int id) : ModuleDevice(id, 68) {
  passwordAt = kReaderPasswordAt;
  grantedLevel = 1;
}

void RfidKXReader::OnFrame(SimBus& bus, const Bytes& f) {
  if (IsServiceRequest(f) && f[6] == kRfidMeasure) {
    ++measurementRequests;
    // The request is counted first, so a test also sees those that stay unanswered.
    if (!configMode || silentMeasurement) return;
    // Filling with the sub-code and then copying from index 1 leaves it in front of the measured
    // bytes.
    Bytes body(1 + measurement.size(), kRfidMeasure);
    std::copy(measurement.begin(), measurement.end(), body.begin() + 1);
    ServiceReply(bus, f[4], body);
    return;
  }
  if (f.size() == 8 && f[0] == kByte && f[1] != 0 && f[4] == kLastCard && f[5] == kLastCard) {
    ++cardPolls;
    // One-shot: the flag is cleared, so the next query is handled normally, though this one still
    // counts as a poll.
    if (keyExpired) {
      keyExpired = false;
      bus.DeviceSend({kByte, AnswerTo(), uint8_t(id), 8, 8, 8, 3, 0}, bus.deviceAnswerUs);
      return;
    }
    // A bus file's PresentedCard when no card was set.
    const Bytes& held = card.empty() ? presentedCard : card;
    // The counter already includes this query: with cardAfterPolls at 2, polls 1 and 2 get nothing
    // and the third is answered.
    if (held.empty() || cardPolls <= cardAfterPolls) return;
    Bytes data = cardKind == 153 ? Bytes{153, 0, 2} : Bytes{cardKind};
    data.insert(data.end(), held.begin(), held.end());
    // Six header bytes and the sum make the 7: a 5-byte card of kind 136 gives 6 data bytes and
    // length 13.
    Bytes m{kArray, AnswerTo(), uint8_t(id), uint8_t(data.size() + 7), 0, uint8_t(data.size())};
    m.insert(m.end(), data.begin(), data.end());
    m.push_back(0);
    bus.DeviceSend(std::move(m), bus.deviceAnswerUs);
    return;
  }
  ModuleDevice::OnFrame(bus, f);
}

}  // namespace vemo::sim
