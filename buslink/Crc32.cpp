#include "buslink/Crc32.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "platform/SafeFile.h"

namespace vemo {
namespace {

// zlib inverts the value before and after each update; undoing both gives the
// plain register update with our start value and no final inversion.
constexpr uint32_t kInvert = 0xFFFFFFFFu;

}  // namespace

uint32_t Crc32Step(uint32_t crc, uint8_t data) {
  static const z_crc_t* const table = get_crc_table();
  return uint32_t(table[(crc ^ data) & 0xFFu]) ^ (crc >> 8);
}

uint32_t Crc32Bytes(uint32_t crc, const uint8_t* data, size_t count) {
  uLong c = crc ^ kInvert;
  while (count > 0) {
    const size_t n = std::min<size_t>(count, std::numeric_limits<uInt>::max());
    c = crc32(c, data, uInt(n));
    data += n;
    count -= n;
  }
  return uint32_t(c) ^ kInvert;
}

bool FileCrc32(const std::string& fileName, uint32_t& crc) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(OpenRegularFileStream(fileName), std::fclose);
  if (!f) return false;
  std::vector<uint8_t> buf(kFileCrc32Buffer);
  uint32_t c = kFileCrc32Start;
  for (;;) {
    const size_t n = std::fread(buf.data(), 1, buf.size(), f.get());
    c = Crc32Bytes(c, buf.data(), n);
    if (n < buf.size()) break;
  }
  if (std::ferror(f.get())) return false;
  crc = c;
  return true;
}

}  // namespace vemo
