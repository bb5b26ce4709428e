// The behaviour every simulated device shares: the type request and the
// firmware date. Families override OnFrame and fall back to this one.
#include "sim/SimBus.h"

namespace vemo::sim {

namespace {
constexpr uint8_t kFrameConfig = 1;
constexpr uint8_t kCmdType = 9, kAnsType = 10;
constexpr uint8_t kCmdFwDate = 20, kAnsFwDate = 21;
constexpr uint8_t kUnsupported = 0;
}  // namespace

void SimDevice::OnFrame(SimBus& bus, const Bytes& frame) {
  if (OnSharedRequest(bus, frame)) return;
  if (frame.size() < 7 || frame[0] != kFrameConfig) return;
  switch (frame[5]) {
    case kCmdType:
      Answer(bus, kAnsType, {uint8_t(type & 0xFF), uint8_t(type >> 8)});
      break;
    case kCmdFwDate:
      if (fwDateSupported)
        // Byte 6 is not read by the program; the date is in bytes 7 to 9.
        Answer(bus, kAnsFwDate, {0, fwYear, fwMonth, fwDay});
      else
        Answer(bus, kUnsupported);
      break;
    default:
      break;
  }
}

void SimDevice::Answer(SimBus& bus, uint8_t code, const Bytes& params, uint8_t frameType) {
  Bytes f{frameType, answerTo_, uint8_t(id), uint8_t(params.size() + 7), 0, code};
  f.insert(f.end(), params.begin(), params.end());
  f.push_back(0);  // the bus fills in the sum
  bus.DeviceSend(std::move(f), bus.deviceAnswerUs);
}

}  // namespace vemo::sim
