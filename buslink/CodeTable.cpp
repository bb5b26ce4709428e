/*
 * Scrambles buffers in place with a table-driven byte cipher and keeps the one program-wide state
 * behind it: code table, session key and passwords. Each round xors one byte with table entries
 * chosen by the key and by the previous round's feedback, then lets the result decide how the byte
 * before it is changed. Decryption runs the same rounds from last to first. The overloads without
 * a table argument use the table in the shared state, which a table file can replace, so both
 * directions must run with the same table loaded.
 */
#include "buslink/CodeTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "buslink/Ports.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"

namespace vemo {
namespace {

CipherState Fresh() {
  CipherState s;
  s.DefaultPassword = ShippedDefaultPassword();
  s.AccessPassword = ShippedDefaultPassword();
  s.DefaultAccessCode = ShippedDefaultAccessCode();
  return s;
}

// The state is built on the first call and lives until the program ends. ResetCipher assigns into
// the same object, so references handed out by Cipher() stay valid and see the new values.
CipherState& State() {
  static CipherState state = Fresh();
  return state;
}

// Only count modulo 8 matters, so callers may pass whole key bytes or positions. For example, 0x81
// rotated left by 9 is rotated by 1 and gives 0x03.
uint8_t RotateLeft(uint8_t x, unsigned count) {
  count &= 7;
  return count == 0 ? x : uint8_t((x << count) | (x >> (8 - count)));
}

uint8_t RotateRight(uint8_t x, unsigned count) {
  count &= 7;
  return count == 0 ? x : uint8_t((x >> count) | (x << (8 - count)));
}

// Two equal bits need no exchange; two different ones are both flipped, which swaps them. With x =
// 1, p = 0 and q = 3 the mask is 9 and the result 8. A second call with the same p and q brings x
// back.
uint8_t ExchangeBits(uint8_t x, unsigned p, unsigned q) {
  p &= 7;
  q &= 7;
  if (((x >> p) & 1u) != ((x >> q) & 1u)) x ^= uint8_t((1u << p) | (1u << q));
  return x;
}

// What a round knows besides the two bytes it scrambles.
struct Round {
  const TCodeTable& t;
  uint8_t v;  // the byte this round produced; its low nibble picks the operation
  uint8_t k;  // key byte
  int32_t a;  // key position
  int32_t i;  // buffer position
};

// Operations 0, 1, 3 and 5 to 15 on the previous byte x; `inverse` turns the
// rotations right. The xors and bit exchanges are their own inverses.
// Operations 2 and 4 reach a second byte and are done by the callers.
uint8_t Scramble(const Round& r, uint8_t x, bool inverse) {
  // Operations that rotate differ only in where the count comes from. With v = 0x30 the low nibble
  // picks operation 0 and the high one rotates by 3; decryption sees the same v and rotates back
  // by 3.
  auto rotate = [&](unsigned count) {
    return inverse ? RotateRight(x, count) : RotateLeft(x, count);
  };
  const TCodeTable& t = r.t;
  switch (r.v & 15) {
    case 0:
      return rotate(r.v >> 4);
    case 1:
      return x ^ t[r.v];
    case 3:
      return x ^ uint8_t(r.a);
    case 5:
      return x ^ uint8_t(r.i);
    case 6:
      return rotate(unsigned(r.a));
    case 7:
      return rotate(unsigned(r.i));
    // Key bytes 254 and 255 would reach past the table; the devices wrap too.
    case 8:
      return ExchangeBits(x, t[(r.k + 1) & 255], t[(r.k + 2) & 255]);
    case 9:
      return ExchangeBits(x, unsigned(r.a), unsigned(r.i));
    case 10:
      return rotate(unsigned(r.a + r.i));
    case 11:
      return rotate(r.k >> 4);
    case 12:
      return rotate(t[r.k]);
    case 13:
      return rotate(r.v >> 5);
    case 14:
      return ExchangeBits(x, r.k >> 4, r.v >> 4);
    case 15:
      return ExchangeBits(x, r.k >> 3, r.v >> 5);
    default:
      return x;
  }
}

int32_t Wrap(int32_t value, int32_t size) {
  const int32_t m = value % size;
  return m < 0 ? m + size : m;
}

}  // namespace

CipherState& Cipher() {
  return State();
}

void ResetCipher() {
  State() = Fresh();
}

std::string ShippedDefaultPassword() {
  return "trombix";
}

std::string LoadDefaultPassword(const std::string& iniPath) {
  const IniFile ini(iniPath);
  std::string password = ini.ReadString("Konfigurace", "VychoziHeslo", ShippedDefaultPassword());
  State().DefaultPassword = password;
  State().AccessPassword = password;
  return password;
}

std::string ShippedDefaultAccessCode() {
  return "907381";
}

std::string LoadDefaultAccessCode(const std::string& iniPath) {
  const IniFile ini(iniPath);
  State().DefaultAccessCode =
      ini.ReadString("Konfigurace", "VychoziKodPristupu", ShippedDefaultAccessCode());
  return State().DefaultAccessCode;
}

void CodeTableEncrypt(const TCodeTable& t, const uint8_t* key, uint8_t* buf, int32_t keyLen,
                      int32_t bufLen, int32_t rounds) {
  int32_t a = 0;
  int32_t i = 0;
  // The first round has no previous byte to scramble. It only does its xor and then sets the
  // feedback for the second round to t[1].
  int32_t j = -1;  // none before the first round
  uint8_t f = t[0];
  for (int32_t r = 0; r < rounds; ++r) {
    const uint8_t k = key[a];
    // The feedback f is itself an index into the table, so round 0 uses t[t[0]] and round 1 uses
    // t[t[1]].
    buf[i] ^= t[k] ^ t[f];
    const uint8_t v = buf[i];
    if (j < 0) {
      f = t[1];
    } else {
      const Round round{t, v, k, a, i};
      const uint8_t e = buf[j];
      // m mirrors i in the buffer: with bufLen 8 and i = 2 it is 5.
      const int32_t m = bufLen - 1 - i;
      uint8_t n;
      switch (v & 15) {
        case 2:
          // When the mirror byte is the previous byte itself, as with bufLen 8 and i = 4 where m
          // and j are both 3, the xor would give 0 and lose the byte, so it is left as it is.
          n = m == j ? e : uint8_t(e ^ buf[m]);
          break;
        case 4:
          // Swaps the previous byte with the mirror byte; the second half of the swap is the store
          // to buf[j] below.
          n = buf[m];
          buf[m] = e;
          break;
        default:
          n = Scramble(round, e, false);
      }
      buf[j] = n;
      f = n;
    }
    if (++a == keyLen) a = 0;
    j = i;
    if (++i == bufLen) i = 0;
  }
}

// The positions are computed from the round number instead of being counted, so rounds must be the
// same number that encryption used. The order within a round is reversed too: v has to be read and
// the previous byte restored while buf[i] is still enciphered, because v selects the operation to
// undo. The xor on buf[i] comes last.
void CodeTableDecrypt(const TCodeTable& t, const uint8_t* key, uint8_t* buf, int32_t keyLen,
                      int32_t bufLen, int32_t rounds) {
  for (int32_t r = rounds - 1; r >= 0; --r) {
    const int32_t a = r % keyLen;
    const int32_t i = r % bufLen;
    const uint8_t v = buf[i];
    const uint8_t k = key[a];
    if (r > 0) {
      const int32_t j = Wrap(r - 1, bufLen);
      const Round round{t, v, k, a, i};
      const uint8_t n = buf[j];
      const int32_t m = bufLen - 1 - i;
      uint8_t e;
      switch (v & 15) {
        case 2:
          e = m == j ? n : uint8_t(n ^ buf[m]);
          break;
        case 4:
          e = buf[m];
          buf[m] = n;
          break;
        default:
          e = Scramble(round, n, true);
      }
      buf[j] = e;
    }
    // The feedback round r used: the byte round r-1 produced, where it stands.
    const uint8_t f = r >= 2 ? buf[Wrap(r - 2, bufLen)] : t[r];
    buf[i] ^= t[f] ^ t[k];
  }
}

void CodeTableEncrypt(const uint8_t* key, uint8_t* buf, int32_t keyLen, int32_t bufLen,
                      int32_t rounds) {
  CodeTableEncrypt(State().CodeTable, key, buf, keyLen, bufLen, rounds);
}

void CodeTableDecrypt(const uint8_t* key, uint8_t* buf, int32_t keyLen, int32_t bufLen,
                      int32_t rounds) {
  CodeTableDecrypt(State().CodeTable, key, buf, keyLen, bufLen, rounds);
}

// Compares contents, so loading a file with the same entries still counts as unchanged.
bool IsCodeTableUnchanged() {
  return State().CodeTable == State().LastCodeTable;
}

bool ReadCodeTableFile(const std::string& path, TCodeTable& table, std::string& error) {
  const std::string unreadable = "Soubor " + path + " nelze přečíst.";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = unreadable;
    return false;
  }
  struct stat st {};
  // The check runs on the open descriptor, so it concerns the very file that is read below.
  // Directories and devices are refused with the same message as a missing file.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = unreadable;
    return false;
  }
  // A longer file gives its first 256 bytes; the rest is never read.
  uint8_t data[kCodeTableSize];
  size_t got = 0;
  bool ok = true;
  // read may deliver fewer bytes than asked, so the loop goes on until the buffer is full or the
  // file ends. An interrupted call is repeated; another error ends the loop with ok false.
  while (got < sizeof data) {
    const ssize_t n = ::read(fd, data + got, sizeof data - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fd);
  if (!ok) {
    error = unreadable;
    return false;
  }
  if (got != size_t(kCodeTableSize)) {
    error = "Soubor " + path + " není šifrovací tabulka: musí mít nejméně 256 bajtů.";
    return false;
  }
  // The caller's table is written only here, after all checks have passed.
  std::copy(data, data + kCodeTableSize, table.begin());
  return true;
}

bool LoadCodeTable(const std::string& path) {
  TCodeTable table;
  std::string error;
  if (!ReadCodeTableFile(path, table, error)) {
    Ui().MessageBox(MsgKind::Error, error, mbOK);
    return false;
  }
  State().CodeTable = table;
  return true;
}

bool SaveCodeTable(const std::string& path, const TCodeTable& table) {
  return SaveFileSafely(
      path, std::string_view(reinterpret_cast<const char*>(table.data()), table.size()), true);
}

}  // namespace vemo
