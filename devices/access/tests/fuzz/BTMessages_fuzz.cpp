// The Bluetooth reader's messages to the PC: any frame is an address, a
// pairing request or nothing, and never read past its own length.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "devices/access/CteckaBT.h"
#include "platform/tests/fuzz/FuzzSupport.h"

using namespace vemo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The frame as the link hands it over: a buffer of kBufSize bytes whose
  // bytes beyond the frame are not the frame's.
  std::vector<uint8_t> frame(kBufSize, 0xEE);
  std::copy_n(data, std::min(size, frame.size()), frame.begin());
  const TSessionKey key{1, 2, 3, 4, 5, 6, 7, 8};
  const std::string address = BTAddressFromReport(frame.data(), key);
  fuzz::Check(address.size() % 2 == 0 && address.size() <= 2 * size_t(frame[3]));
  BTPairingMessage m;
  if (ParseBTPairingMessage(frame.data(), key, m)) {
    fuzz::Check(m.kind == frame[6] && m.mode == frame[7]);
    fuzz::Check(m.code.size() <= size_t(frame[3]));
  }
  return 0;
}

const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      std::string("\x04\xFF\x4C\x11\x00\x0A\x99\x00\x21\x00\x1A\x7D\xDA\x71\x13\x00\x00", 17),
      std::string("\x04\xFF\x4C\x0F\x00\x08\x88\x5C\x0A\x5B\x3E\x9F\x21\x00\x00", 15),
      std::string("\x04\xFF\x4C\x0F\x00\x08\x2D\x00\x34\x38\x32\x39\x31\x33\x00", 15),
      std::string("\x04\xFF\x4C\x09\x00\x02\x2E\x01\x00", 9),
      std::string("\x04\xFF\x4C\x22\x00\x1B\x97\x00\x00", 9),
      std::string("\x04\xFF\x4C\x09\x00\xFF\x2D\x02\x00", 9),
  };
  return seeds;
}
