// Decodes any frame of 0 to 255 bytes with the delivered description files
// and checks that nothing beyond the frame changes what is shown.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/tests/fuzz/DecoderFuzzSupport.h"

namespace {

using namespace vemo;

void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  ResetMessageDecoderState();
  MessageDecoderState& st = MessageDecoder();
  st.Settings.Folder = fuzz::SampleFolder();
  // Power supplies, a repeater (forwarding) and a type without a file.
  for (int id : {10, 11, 12}) st.Ids.TypeCode[size_t(id)] = 31;
  st.Ids.TypeCode[3] = 3;
  st.Ids.TypeCode[20] = 0x77;
  st.Ids.TypeName[10] = "Zdroj";
}

TDecodedStrings Decode(const TFrame& f) {
  TDecodedStrings d;
  std::string names;
  DecodeReceivedFrame(f, d, names);
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Prepare();
  TFrame frame{};
  std::copy_n(data, std::min<size_t>(size, 255), frame.begin());
  const TDecodedStrings d = Decode(frame);
  fuzz::CheckDecoded(d);

  // The header always shows bytes 0 to 4; past them and the frame's length
  // nothing is read.
  TFrame other = frame;
  for (size_t i = std::max<size_t>(frame[3], 5); i < other.size(); ++i) other[i] = uint8_t(0xA5 ^ i);
  const TDecodedStrings o = Decode(other);
  fuzz::Check(o.Commands == d.Commands && o.Messages == d.Messages && o.Errors == d.Errors);
  return 0;
}

// Frames of the demo bus and the edges of the length byte.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      std::string("\x03\x00\x0A\x05\x00", 5),
      std::string("\x06\xFF\x0A\x0C\x01\x01\x04\x83\x03\x0C\x84\x35", 12),
      std::string("\x06\xFF\x0A\x0A\x07\x00\x00\x00\xF0\x40\x00", 11),
      std::string("\x05\x0A\xFF\x07\x03\x03\x00", 7),
      std::string("\x01\x0A\xFF\x0C\x00\x03\x10\x00\x02\xAA\xBB\x00", 12),
      std::string("\x01\x0A\xFF\x0C\x00\x03\x10\x00\xF0\xAA\xBB\x00", 12),
      std::string("\x0F\x00\xFF\x14\x00\x0F\x00\x0BControl\xFF\x00\x00\x00\x00", 20),
      std::string("\x10\x00\xFF\xFF\x00Ahoj", 9),
      std::string("\x07\xFF\x03\x0D\x00\x04\x00\x00\xFF\x01\x02\x03\x00", 13),
      std::string("\x0F\x00\x14\x09\x00\x03\x10\x01\x00", 9),
  };
  return seeds;
}
