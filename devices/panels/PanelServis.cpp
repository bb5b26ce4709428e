/*
 * Carries a panel's service request over the bus and waits for the fitting answer.
 * PanelServisRequest prepares a request; PanelExchange has BuildPanelRequest lay it out, sends it
 * and then receives into the same buffer, so the answer overwrites the request.
 */
#include "devices/panels/PanelServis.h"

#include <algorithm>

#include "buslink/Ports.h"

namespace vemo {

PanelRequest PanelServisRequest(uint8_t sub, std::vector<uint8_t> params, bool data) {
  PanelRequest r;
  r.params = {sub};
  r.params.insert(r.params.end(), params.begin(), params.end());
  if (sub == psButton || sub == psButtonSource || sub == psProximity)
    r.usbFlag = kPanelUsbFlagQuick;
  if (data) r.configuratorCommand = kPanelDataCommand;
  return r;
}

bool BuildPanelRequest(TBuf& frame, int32_t id, const PanelRequest& r) {
  // Six bytes precede the parameters and the sum follows them: a sub-command with two parameters
  // gives 3 + 7 = 10.
  const int32_t len = int32_t(r.params.size()) + 7;
  if (len > kMaxBusFrame) return false;
  frame.fill(0);
  uint8_t* bus = frame.data() + 4;
  bus[0] = ftConfig;
  bus[1] = uint8_t(id);
  bus[2] = 255;
  bus[4] = 0;
  bus[5] = r.command;
  std::copy(r.params.begin(), r.params.end(), bus + 6);
  if (BuildBusFrame(frame.data(), r.usbFlag, len) == 0) return false;
  frame[0] = r.configuratorCommand;
  return true;
}

bool PanelExchange(int32_t id, const PanelRequest& r, PanelAnswer answer, int32_t waitMs,
                   TBuf& frame, int32_t totalMs) {
  if (!BuildPanelRequest(frame, id, r)) return false;
  SendConfiguratorFrame(frame.data());
  const int64_t end = Clock().NowMs() + (totalMs > 0 ? totalMs : 10 * waitMs);
  for (;;) {
    const int64_t left = end - Clock().NowMs();
    if (left <= 0) return false;
    // The wait is cut to the time left: with 100 ms remaining, a 300 ms wait lasts 100. Other
    // answers from the panel just use up that time.
    if (!WaitBusFrame(ftConfigAnswer, id, int32_t(std::min<int64_t>(waitMs, left)), frame.data()))
      return false;
    if (frame[5] == answer.command && (answer.sub < 0 || frame[6] == answer.sub)) return true;
  }
}

}  // namespace vemo
