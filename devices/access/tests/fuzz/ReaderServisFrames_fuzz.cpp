// Frames the readers' service windows take from the bus: a card poll's
// answer and a monitor message are read within their own length.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "devices/access/ReaderServis.h"
#include "platform/tests/fuzz/FuzzSupport.h"

using namespace vemo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Bytes beyond the frame are not the frame's: they must never show.
  std::vector<uint8_t> frame(kBufSize, 0xEE);
  std::copy_n(data, std::min(size, frame.size()), frame.begin());
  CardPollResult r;
  int last = 0;
  if (CardPollFrame(frame.data(), r, last) && r.kind == CardPollResult::Card) {
    fuzz::Check(r.hex.size() % 2 == 0 && r.hex.size() <= 2 * size_t(frame[3]));
  }
  std::string text;
  bool tx = false;
  if (BTMonitorText(frame.data(), text, tx)) {
    fuzz::Check(text.size() <= size_t(frame[3]));
    for (char c : text) fuzz::Check(uint8_t(c) >= 0x20);
  }
  return 0;
}

const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      std::string("\x04\xFF\x48\x0D\x00\x06\x88\x01\x02\x03\x04\x05\x00", 13),
      std::string("\x04\xFF\x48\x10\x00\x08\x99\x00\x02\x0A\x0B\x0C\x0D\x0E\x00\x00", 16),
      std::string("\x03\xFF\x48\x08\x08\x08\x03\x00", 8),
      std::string("\x04\xFF\x4C\x0D\x00\x06\x20\x41\x0D\x42\x0A\x43\x00", 13),
      std::string("\x04\xFF\x4C\x09\x00\xFA\x21\x41\x00", 9),
  };
  return seeds;
}
