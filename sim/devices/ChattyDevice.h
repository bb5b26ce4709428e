// A device that keeps talking: from a chosen virtual time it puts frames to
// the configurator on the bus at a steady pace, in turn a call report (Byte
// frame), a ConfigAnswer and a status Answer, none of them asked for. It
// answers nothing itself, so no scan lists it.
#pragma once

#include <cstdint>

#include "sim/SimBus.h"

namespace vemo::sim {

class ChattyDevice : public SimDevice {
 public:
  ChattyDevice(int id, uint16_t type) : SimDevice(id, type) { listAnswers = 0; }

  // Frames every `periodMs` from `fromUs` up to `untilUs`, addressed to the
  // configurator's own address.
  void Chatter(SimBus& bus, int64_t fromUs, int64_t untilUs, int periodMs = 20);
  void OnFrame(SimBus&, const Bytes&) override {}
  int sent = 0;  // frames put on the bus so far
  bool quiet = false;  // set: it sends nothing more
};

}  // namespace vemo::sim
