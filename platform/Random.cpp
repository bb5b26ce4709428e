/*
 * Hands out bytes from a replacement source when one is set, and otherwise from getrandom, with
 * /dev/urandom filling whatever is left if that call fails. The range and digit draws both go
 * through SystemRandomBytes, so a replaced source reaches them too. The replacement is one
 * process-wide object held without a lock, so set it while no other thread draws.
 */
#include "platform/Random.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <utility>

namespace vemo {
namespace {

bool FromUrandom(uint8_t* out, size_t count) {
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t got = 0;
  while (got < count) {
    const ssize_t n = ::read(fd, out + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fd);
  return got == count;
}

bool FromSystem(uint8_t* out, size_t count) {
  size_t got = 0;
  while (got < count) {
    const ssize_t n = ::getrandom(out + got, count - got, 0);
    if (n < 0 && errno == EINTR) continue;
    // Kernels without getrandom still have the device.
    if (n < 0) return FromUrandom(out + got, count - got);
    got += size_t(n);
  }
  return true;
}

RandomSource& Override() {
  static RandomSource source;
  return source;
}

}  // namespace

bool SystemRandomBytes(uint8_t* out, size_t count) {
  if (count == 0) return true;
  if (Override()) return Override()(out, count);
  return FromSystem(out, count);
}

uint8_t RandomBelow(uint8_t n) {
  if (n <= 1) return 0;
  // Largest multiple of n up to 256: n = 10 gives 250, so bytes 250..255 are drawn again. It is an
  // int because n = 128 gives 256, which a uint8_t cannot hold.
  const int limit = 256 - 256 % n;
  for (;;) {
    uint8_t b = 0;
    if (!SystemRandomBytes(&b, 1)) return 0;
    if (b < limit) return uint8_t(b % n);
  }
}

bool RandomDecimalDigits(size_t count, std::string& out) {
  out.clear();
  std::array<uint8_t, 64> bytes{};
  while (out.size() < count) {
    if (!SystemRandomBytes(bytes.data(), bytes.size())) return false;
    for (uint8_t b : bytes) {
      // 250 is the largest multiple of 10 a byte holds: no digit is favoured.
      if (b < 250 && out.size() < count) out += char('0' + b % 10);
    }
  }
  return true;
}

void SetRandomSource(RandomSource source) {
  Override() = std::move(source);
}

}  // namespace vemo
