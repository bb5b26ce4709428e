// Feeds any bytes to the decoders of the panels' file answers: each input is
// a run of frames (the first byte of each is its length), decoded in both
// file-information layouts and collected as a listing. Every frame lives in
// a buffer of exactly its length, so a read past a frame's end is caught.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "buslink/Hardware.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// A frame of `n` bytes (at least 4) whose length byte says no more than that.
std::vector<uint8_t> Frame(const uint8_t* data, size_t n) {
  std::vector<uint8_t> f(data, data + n);
  f.resize(std::max<size_t>(f.size(), 4), 0);
  if (f[3] > f.size()) f[3] = uint8_t(f.size());
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vemo::RemoteListing listing;
  size_t frames = 0;
  bool ended = false;
  for (size_t at = 0; at < size;) {
    const size_t n = std::min<size_t>(data[at], size - at - 1);
    const std::vector<uint8_t> f = Frame(data + at + 1, n);
    at += n + 1;
    ++frames;
    vemo::TFileInfo counted, shortInfo;
    vemo::DecodeFileInfo(counted, f.data());
    vemo::DecodeShortFileInfo(shortInfo, f.data());
    // Names come from inside the frame, the short one from its 13-byte field.
    Check(counted.Name.empty() || counted.Name.size() + 9 <= f.size());
    Check(shortInfo.Name.size() <= 12);
    Check(std::isfinite(counted.Time) && counted.Time >= 0);
    if (!ended) ended = vemo::TakeListingFrame(listing, f.data());
  }
  Check(listing.infos.size() <= frames);
  Check(listing.next >= 0 && size_t(listing.next) <= frames);
  for (uint32_t packed : {0u, uint32_t(size), size ? uint32_t(data[0]) * 0x01010101u : 1u}) {
    vemo::TDateTime t = -1;
    if (vemo::PackedToDateTime(packed, t)) Check(t >= 29220 && t < 29220 + 128 * 366.0);
  }
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      std::string("\x13\x07\xff\x3c\x13\x00\x35\x07\x02"
                  "ab\x00\x20\x00\x00\x01\x02\x58\xa1\xa0\x2e\x00",
                  20),
      std::string("\x1e\x07\xff\x32\x1e\x00\x1e\x07"
                  "A.TXT\x00\x00\x00\x00\x00\x00\x00\x00\x20"
                  "\x00\x00\x01\x02\x58\xa1\xa0\x2e\x00",
                  31),
      std::string("\x09\x01\xff\x3c\x09\x00\x3b\x00\x00\x00", 10),
      std::string("\x0a\x01\xff\x3c\xff\x03\x3b\x07\xf0"
                  "x",
                  11),
      std::string(300, '\xff'),
  };
  return seeds;
}
