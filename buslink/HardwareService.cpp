// Service requests (bus command 12) and their answer matching, status items,
// frames sent without a device answer, the configurator's line sampler and
// the text form of the older panels' access codes.
#include <algorithm>
#include <cstring>

#include "buslink/Hardware.h"
#include "buslink/HardwareInternal.h"
#include "buslink/Ports.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

constexpr int kSendTries = 5;
constexpr int kSentReplyMs = 100;
constexpr int kSliceMs = 10;
constexpr int kSamplerMs = 20;
constexpr uint8_t kUsbFlagMessage = 2;
constexpr uint8_t kUsbFlagQuestion = 6;
constexpr uint8_t kReplySamples = 13;
constexpr uint8_t kCmdSampler = 12;
constexpr uint8_t kCmdSamples = 13;

// Fills the request's header bytes and sends it once; false when the
// caller's length does not fit a frame.
bool SendRequest(uint8_t* frame, int32_t id, int32_t index) {
  ClearUsbError();
  uint8_t* bus = frame + 4;
  bus[0] = ftConfig;
  bus[1] = uint8_t(id);
  bus[2] = 255;
  bus[4] = uint8_t(index);
  bus[5] = ccService;
  if (BuildBusFrame(frame, kUsbFlagPlain, bus[3]) == 0) return false;
  SendConfiguratorFrame(frame);
  return true;
}

// Waits in 10 ms slices for answers with `answerCmd` until one satisfies
// `match` or `timeoutMs` has passed; at least one slice is waited. Answers
// that do not match are dropped (they are left in the buffer).
template <typename Match>
bool WaitInSlices(uint8_t* frame, int32_t id, int32_t answerCmd, int32_t timeoutMs, Match match) {
  const int64_t start = Clock().NowMs();
  bool pollFirst = false;
  do {
    if (WaitBusAnswer(answerCmd, id, kSliceMs, pollFirst, frame)) {
      if (match(frame)) return true;
      // The next answer may have been announced while the dropped one was
      // acknowledged; without a poll it would wait unseen in the configurator.
      pollFirst = true;
    } else if (!IsUsbConnected()) {
      // An unplugged configurator: the driver has said so once; every
      // further slice would only repeat its message.
      return false;
    }
  } while (Clock().NowMs() - start < timeoutMs);
  return false;
}

bool SubMatches(const uint8_t* answer, int32_t sub) {
  return uint8_t(sub) == 0 || answer[6] == uint8_t(sub);
}

// Sends a prepared configurator frame up to 5 times until the configurator
// reports that it went out on the bus.
bool SendUntilSent(const uint8_t* frame) {
  TBuf reply{};
  for (int i = 0; i < kSendTries; ++i) {
    ClearUsbError();
    SendConfiguratorFrame(frame);
    if (WaitConfiguratorReply(kReplySent, kSentReplyMs, reply.data())) return true;
    if (!IsUsbConnected()) return false;  // unplugged: no try can go out
  }
  return false;
}

bool CheckSamplerLink() {
  ClearUsbError();
  if (IsUsbConnected()) return true;
  ShowError(kLinkLostText);
  return false;
}

// Characters of data[0 .. max-1] up to the first zero byte.
std::string TextUpToZero(const uint8_t* data, size_t max) {
  const auto* p = reinterpret_cast<const char*>(data);
  return std::string(p, strnlen(p, max));
}

// The first `n` bytes of `text` into dest, the rest of the 10 bytes zero.
void CopyPadded(const std::string& text, size_t n, uint8_t* dest) {
  const size_t len = std::min(n, text.size());
  std::memset(dest, 0, kAccessCodeBytes);
  std::memcpy(dest, text.data(), len);
}

}  // namespace

// --- service requests

bool SendServiceRequestSub(uint8_t* frame, int32_t id, int32_t sub, int32_t timeoutMs) {
  if (!SendRequest(frame, id, 0)) return false;
  return WaitInSlices(frame, id, ccService, timeoutMs,
                      [sub](const uint8_t* a) { return SubMatches(a, sub); });
}

bool SendServiceRequestIndexed(uint8_t* frame, int32_t id, int32_t sub, int32_t index,
                               int32_t timeoutMs) {
  if (!SendRequest(frame, id, index)) return false;
  return WaitInSlices(frame, id, ccService, timeoutMs, [sub, index](const uint8_t* a) {
    return SubMatches(a, sub) && a[4] == uint8_t(index);
  });
}

bool SendServiceRequestSubValue(uint8_t* frame, int32_t id, int32_t sub, int32_t value,
                                int32_t timeoutMs) {
  if (!SendRequest(frame, id, 0)) return false;
  return WaitInSlices(frame, id, ccService, timeoutMs, [sub, value](const uint8_t* a) {
    return SubMatches(a, sub) && a[7] == uint8_t(value);
  });
}

bool SendServiceRequest(uint8_t* frame, int32_t id, int32_t answerCmd, int32_t timeoutMs) {
  if (!SendRequest(frame, id, 0)) return false;
  return WaitBusAnswer(answerCmd, id, timeoutMs, false, frame);
}

bool SendServiceRequestIndexedAnswer(uint8_t* frame, int32_t id, int32_t answerCmd, int32_t index,
                                     int32_t timeoutMs) {
  if (!SendRequest(frame, id, index)) return false;
  return WaitInSlices(frame, id, answerCmd, timeoutMs,
                      [index](const uint8_t* a) { return a[4] == uint8_t(index); });
}

bool SendServiceRequestIndexedExact(uint8_t* frame, int32_t id, int32_t sub, int32_t index,
                                    int32_t timeoutMs) {
  if (!SendRequest(frame, id, index)) return false;
  return WaitInSlices(frame, id, ccService, timeoutMs, [sub, index](const uint8_t* a) {
    return a[6] == uint8_t(sub) && a[4] == uint8_t(index);
  });
}

// --- status items

bool ReadStatusItem(int32_t id, uint8_t item, int32_t tries, int32_t timeoutMs, uint8_t* buf) {
  ClearUsbError();
  if (!IsUsbConnected()) return false;
  TBuf frame{};
  const uint8_t bus[] = {ftQuestion, uint8_t(id), 255, 7, item, item};
  std::memcpy(frame.data() + 4, bus, sizeof bus);
  BuildBusFrame(frame.data(), kUsbFlagQuestion, 7);
  for (int32_t t = 0; t < tries; ++t) {
    SendConfiguratorFrame(frame.data());
    // Answers to other items are dropped; a silent wait ends the try, and so
    // does a device that keeps sending them.
    const int64_t deadline = OverallDeadline(timeoutMs);
    while (WaitBusFrameUntil(ftAnswer, id, timeoutMs, deadline, buf))
      if (buf[4] == item) return true;
  }
  return false;
}

// --- frames without a device answer

bool SendBusFrame(const uint8_t* busFrame, int32_t usbFlag) {
  ClearUsbError();
  if (!IsUsbConnected()) return false;
  const int32_t len = busFrame[3];
  if (len < 7 || len > kMaxBusFrame) return false;
  TBuf frame{};
  std::memcpy(frame.data() + 4, busFrame, size_t(len));
  BuildBusFrame(frame.data(), usbFlag, len);
  return SendUntilSent(frame.data());
}

bool SendByteMessage(int32_t id, uint8_t code, uint8_t value) {
  ClearUsbError();
  if (!IsUsbConnected()) return false;
  TBuf frame{};
  const uint8_t bus[] = {ftByte, uint8_t(id), 255, 8, code, code, value};
  std::memcpy(frame.data() + 4, bus, sizeof bus);
  BuildBusFrame(frame.data(), kUsbFlagMessage, 8);
  return SendUntilSent(frame.data());
}

bool SendDataMessage(int32_t id, int32_t len, const uint8_t* data) {
  // The connection is not tested: a lost link makes the sends fail.
  if (len < 0 || len + 7 > kMaxBusFrame) return false;
  TBuf frame{};
  uint8_t* bus = frame.data() + 4;
  const uint8_t ident = len > 0 ? data[0] : 0;
  const uint8_t head[] = {ftArray, uint8_t(id), 255, uint8_t(len + 7), ident, uint8_t(len)};
  std::memcpy(bus, head, sizeof head);
  if (len > 0) std::memcpy(bus + 6, data, size_t(len));
  BuildBusFrame(frame.data(), kUsbFlagMessage, len + 7);
  return SendUntilSent(frame.data());
}

// --- line sampler

TSampleBuffer& SampleBuffer() {
  static TSampleBuffer buffer{};
  return buffer;
}

bool SetConfiguratorSampler(int32_t period, int32_t mode, int32_t level, int32_t position) {
  if (!CheckSamplerLink()) return false;
  PurgeUsb();
  TBuf frame{};
  const uint8_t cmd[] = {kCmdSampler,
                         9,
                         uint8_t(period >> 8),
                         uint8_t(period),
                         uint8_t(mode),
                         uint8_t(level),
                         uint8_t(position >> 8),
                         uint8_t(position),
                         0};
  std::memcpy(frame.data(), cmd, sizeof cmd);
  SendConfiguratorFrame(frame.data());
  TBuf reply{};
  if (WaitConfiguratorReply(kReplySent, kSamplerMs, reply.data())) return true;
  Progress().Hide();
  ShowError("USB konfigurátor neodpovídá, zkuste to znovu");
  return false;
}

bool ReadSamples() {
  if (!CheckSamplerLink()) return false;
  PurgeUsb();
  TSampleBuffer& samples = SampleBuffer();
  for (int32_t i = 0; i < kSampleBlocks; ++i) {
    const int32_t offset = kSampleBlockSize * i;
    TBuf frame{};
    const uint8_t cmd[] = {kCmdSamples, 4, uint8_t(offset >> 8), uint8_t(offset)};
    std::memcpy(frame.data(), cmd, sizeof cmd);
    SendConfiguratorFrame(frame.data());
    TBuf reply{};
    // The reply: its type, one further byte, then the 32 samples.
    if (!WaitConfiguratorReply(kReplySamples, kSamplerMs, reply.data())) return false;
    std::memcpy(samples.data() + offset, reply.data() + 2, kSampleBlockSize);
  }
  return true;
}

// --- access codes

void CodeToText(std::string& text, int32_t codeType, const uint8_t* data) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  text.clear();
  switch (codeType) {
    case 1:
    case 3:
    case 4:
      for (int i = 0; i < 5; ++i) {
        text += kHex[data[i] >> 4];
        text += kHex[data[i] & 15];
      }
      break;
    case 2:
    case 5:
      text = TextUpToZero(data, 10);
      break;
    case 6:
      text = TextUpToZero(data, 5);
      break;
    default:
      break;
  }
}

void TextToCode(int32_t codeType, const std::string& text, uint8_t* dest) {
  std::string t;
  for (char c : text)
    if (c != ' ') t += c;
  switch (codeType) {
    case 1:
    case 3:
    case 4: {
      if (t.size() < 10) t.append(10 - t.size(), '0');
      std::memset(dest, 0, kAccessCodeBytes);
      for (int k = 0; k < 5; ++k) {
        const int hi = HexDigitValue(t[size_t(2 * k)]), lo = HexDigitValue(t[size_t(2 * k + 1)]);
        dest[k] = hi < 0 || lo < 0 ? 0 : uint8_t(hi * 16 + lo);
      }
      break;
    }
    case 6:
      CopyPadded(t, 5, dest);
      break;
    case 2:
    case 5:
      CopyPadded(t, 10, dest);
      break;
    default:
      break;
  }
}

}  // namespace vemo
