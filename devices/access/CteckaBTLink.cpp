// The Bluetooth reader's device list fields and the messages of its
// connection page: the last device it saw and the pairing codes.
#include <algorithm>
#include <cstring>

#include "buslink/Codecs.h"
#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "devices/access/CteckaBT.h"
#include "mainwindow/ReaderLogin.h"
#include "platform/Random.h"

namespace vemo {

namespace {

constexpr int32_t kKeyLen = 8, kCipherLen = 16;
// Enciphered answers carry 16 bytes from byte 9 and their key from byte 25.
constexpr size_t kCipherAt = 9, kKeyAt = 25;
// 25 + 8 + 1 = 34: the key fills bytes 25 to 32 and the check byte follows. Callers of Deciphered
// compare the frame length with this first.
constexpr size_t kEncipheredLength = kKeyAt + kKeyLen + 1;

std::string Hex(const uint8_t* at, size_t n) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += kHex[at[i] >> 4];
    s += kHex[at[i] & 15];
  }
  return s;
}

// Bytes [at, at + n) lie before the frame's check byte.
bool Holds(const uint8_t* frame, size_t at, size_t n) {
  // A frame of length 14 holds six bytes from byte 7, as 7 + 6 = 13. The test for at least 1 keeps
  // the unsigned subtraction from wrapping to a huge limit when the length is 0.
  return frame[3] >= 1 && at + n <= size_t(frame[3]) - 1;
}

// The 16 bytes from byte 9 deciphered with the key from byte 25, then with
// the session key when `twice`.
std::array<uint8_t, kCipherLen> Deciphered(const uint8_t* frame, bool twice,
                                           const TSessionKey& sessionKey) {
  // Works on a copy, so the frame keeps its enciphered bytes. The frame's key comes off before the
  // session key, the reverse of the order in BuildBTPairingReply.
  std::array<uint8_t, kCipherLen> plain;
  std::memcpy(plain.data(), frame + kCipherAt, kCipherLen);
  CodeTableDecrypt(frame + kKeyAt, plain.data(), kKeyLen, kCipherLen, kBTCodeRounds);
  if (twice) CodeTableDecrypt(sessionKey.data(), plain.data(), kKeyLen, kCipherLen, kBTCodeRounds);
  return plain;
}

}  // namespace

bool ParseBTTargets(const std::string& text, uint8_t& mask) {
  mask = 0;
  int words = 0;
  size_t at = 0;
  // "1,,3" sets bits 0 and 2, mask 5. The <= permits one last empty word after a trailing comma;
  // at == size() is still a valid start for substr. On a bad word the mask keeps the bits set so
  // far, so it counts only when the result is true. Spaces are not trimmed: " 2" fails.
  while (at <= text.size() && words < 8) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    ++words;
    if (word.size() != 1 || word[0] < '1' || word[0] > '8') return false;
    mask |= uint8_t(1u << (word[0] - '1'));
  }
  return true;
}

std::string BTTargetsText(uint8_t mask) {
  std::string s;
  for (int n = 1; n <= 8; ++n)
    if (mask & (1u << (n - 1))) s += (s.empty() ? "" : ",") + std::to_string(n);
  return s;
}

bool IsBTAddress(const std::string& text) {
  return text.size() == 12 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

std::string BTAddressFromReport(const uint8_t* f, const TSessionKey& sessionKey) {
  if (f[3] < 8) return {};
  const int32_t n = f[5];
  switch (f[6]) {
    case 136:
    case 150:
      // With byte 5 = 8 the address is the six bytes 7 to 12. A count below 2 must be refused
      // first, or n - 2 would turn into a huge size.
      if (n < 2 || !Holds(f, 7, size_t(n - 2))) return {};
      return Hex(f + 7, size_t(n - 2));
    case 151:
    case 152: {
      if (f[3] < kEncipheredLength) return {};
      const auto plain = Deciphered(f, f[6] == 152, sessionKey);
      std::string text;
      IdentifierToHex(text, plain.data(), plain.size());
      return text;
    }
    case 153:
      // The address starts two bytes later than in kinds 136 and 150, hence 4: byte 5 = 10 gives
      // the six bytes 9 to 14.
      if (n < 4 || !Holds(f, 9, size_t(n - 4))) return {};
      return Hex(f + 9, size_t(n - 4));
    default:
      return {};
  }
}

bool ParseBTPairingMessage(const uint8_t* f, const TSessionKey& sessionKey, BTPairingMessage& m) {
  m = {};
  if (f[3] < 9) return false;
  m.kind = f[6];
  m.mode = f[7];
  // Other kinds carry no code to extract, so kind and mode are enough for success.
  if (m.kind != kBTShowCode) return true;
  const int32_t n = f[5];
  if (n < 2 || !Holds(f, 8, size_t(n - 2))) return false;
  const size_t count = size_t(n - 2);
  if (m.mode == 1 || m.mode == 2) {
    // At most 1 + 16 = 17 characters can be rebuilt; a larger count is refused rather than
    // returned cut.
    if (f[3] < kEncipheredLength || count > kCipherLen + 1) return false;
    // Byte 8 travels plain, the 16 after it enciphered.
    const auto plain = Deciphered(f, m.mode == 2, sessionKey);
    std::string text(1, char(f[8]));
    text.append(reinterpret_cast<const char*>(plain.data()), kCipherLen);
    m.code = text.substr(0, count);
  } else {
    m.code.assign(reinterpret_cast<const char*>(f + 8), count);
  }
  return true;
}

bool BuildBTPairingReply(int32_t id, uint8_t mode, const std::string& code,
                         const TSessionKey& sessionKey, std::vector<uint8_t>& f) {
  // Fourteen characters end at byte 21, inside the summed bytes 8 to 22 and clear of the sum at
  // 23.
  if (code.empty() || code.size() > kBTCodeMaxLength) return false;
  const bool enciphered = mode == 1 || mode == 2;
  const size_t length = enciphered ? 33 : code.size() + 9;
  f.assign(length, 0);
  f[0] = 4;
  f[1] = uint8_t(id);
  f[2] = 255;
  f[3] = uint8_t(length);
  f[5] = uint8_t(code.size() + 2);
  f[6] = kBTShowCode;
  f[7] = mode;
  // One call fills both the padding behind the code and the key at 24 to 31. It must precede the
  // copy of the code, which it would overwrite. On failure `f` is already partly built and must
  // not be sent.
  if (enciphered && !SystemRandomBytes(&f[8], 24)) return false;
  std::memcpy(&f[8], code.data(), code.size());
  if (enciphered) {
    // Byte 23 is the last of the 16 enciphered bytes, so the sum has to be in place before either
    // encryption.
    f[23] = uint8_t(SumBytes(&f[8], 15));
    if (mode == 2) CodeTableEncrypt(sessionKey.data(), &f[8], kKeyLen, kCipherLen, kBTCodeRounds);
    CodeTableEncrypt(&f[24], &f[8], kKeyLen, kCipherLen, kBTCodeRounds);
  }
  return true;
}

std::string ReadBTLastDeviceId(int32_t id) {
  if (!ModuleLogin(CteckaBTAccess(), id)) return {};
  TBuf buf{};
  // No answer and an answer without an address show different texts; a refused login returns
  // before both.
  if (!SendByteMessage(id, 14, 0) || !WaitBusFrame(4, id, 200, buf.data())) {
    Ui().MessageBox(MsgKind::Error, kBTNoAnswerText, mbAbort);
    return {};
  }
  std::string address = BTAddressFromReport(buf.data(), Cipher().SessionKey);
  if (address.empty()) Ui().MessageBox(MsgKind::Error, kBTNoDeviceText, mbAbort);
  return address;
}

}  // namespace vemo
