/*
 * Logs in to a device by challenge and response, and turns identifiers into hex text.
 * AuthenticateDevice asks for the challenge, enciphers the block from BuildLoginBlock with it,
 * sends the result and waits for the verdict. The steps depend on that order, since the challenge
 * is the cipher key.
 */
#include "mainwindow/ReaderLogin.h"

#include <algorithm>
#include <cstring>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "platform/Random.h"
#include "platform/Utf8.h"

namespace vemo {

namespace {

constexpr uint8_t kChallengeRequest = 3;
constexpr uint8_t kResponseSub = 5;
constexpr uint8_t kVerdict = 5;
constexpr int32_t kLoginWaitMs = 200;
constexpr int32_t kKeyLen = 8;
constexpr int32_t kLoginRounds = 160;
constexpr int32_t kResponseLen = 24;

}  // namespace

bool BuildLoginBlock(const std::string& password, TLoginBlock& block) {
  block.fill(0);
  // Cut like the image's password field, never inside a character.
  const std::string bytes = Utf8Prefix(password, kLoginBlockSize);
  const size_t n = bytes.size();
  std::memcpy(block.data(), bytes.data(), n);
  // The two zero bytes end the password; what follows only fills the block.
  const size_t fillFrom = std::min<size_t>(n + 2, kLoginBlockSize);
  // A 6-byte password leaves bytes 6 and 7 zero and gets random bytes from 8 to 15.
  return SystemRandomBytes(block.data() + fillFrom, kLoginBlockSize - fillFrom);
}

uint8_t AuthenticateDevice(int32_t id, const std::string& password, bool showErrors,
                           const WindowEnabler& window, std::string& usedPassword,
                           TSessionKey& key) {
  auto fail = [&](const char* text) -> uint8_t {
    if (showErrors) {
      if (window) window(true);
      Progress().Hide();
      Ui().MessageBox(MsgKind::Error, text, mbAbort);
    }
    return alRefused;
  };

  SendByteMessage(id, kChallengeRequest, 0);
  TBuf buf{};
  if (!WaitBusFrame(ftArray, id, kLoginWaitMs, buf.data()) || buf[6] != kChallengeRequest)
    return fail(kRandomInitFailedText);
  // This is the shared key, so a login that fails later has already replaced it, while key and
  // usedPassword are still untouched.
  TSessionKey& session = Cipher().SessionKey;
  std::memcpy(session.data(), &buf[7], kKeyLen);

  TLoginBlock block;
  if (!BuildLoginBlock(password, block)) return fail(kRandomInitFailedText);
  CodeTableEncrypt(session.data(), block.data(), kKeyLen, kLoginBlockSize, kLoginRounds);

  TBuf frame{};
  uint8_t* bus = frame.data() + 4;
  const uint8_t head[] = {ftArray, uint8_t(id), 255, kResponseLen, 0, 17, kResponseSub};
  std::memcpy(bus, head, sizeof head);
  std::memcpy(bus + sizeof head, block.data(), kLoginBlockSize);
  block.fill(0);
  BuildBusFrame(frame.data(), 0, kResponseLen);
  SendConfiguratorFrame(frame.data());

  if (!WaitBusFrame(ftByte, id, kLoginWaitMs, buf.data())) return fail(kAccessAttemptFailedText);
  if (buf[5] != kVerdict) return fail(kAccessDeniedText);
  // A verdict with level 0 gets here too: it returns the same value as a failure, but with
  // usedPassword and key set.
  usedPassword = password;
  key = session;
  return buf[6];
}

void IdentifierToHex(std::string& text, const uint8_t* data, size_t size) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  text.clear();
  // Must come first: data[0] would not exist, and size - 1 would wrap to a huge count.
  if (size == 0) return;
  // The kind byte is not printed. With size 3, bytes 0A F3 after it and a code length of 2 or
  // more, the text is "0AF3".
  const size_t n = std::min<size_t>(size_t(CodeLengthForType(data[0])), size - 1);
  for (size_t i = 1; i <= n; ++i) {
    text += kHex[data[i] >> 4];
    text += kHex[data[i] & 15];
  }
}

}  // namespace vemo
