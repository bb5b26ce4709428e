#include "buslink/Hardware.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "buslink/HardwareInternal.h"
#include "buslink/Ports.h"

namespace vemo {
namespace {

std::unique_ptr<HardwareState>& StatePtr() {
  static std::unique_ptr<HardwareState> state;
  return state;
}

void InitState(HardwareState& s) {
  GuardLink(s.usb);
  s.usb.errorBox = [](const std::string& text) {
    // A script thread's failed write leaves the text standing, boxless.
    if (CurrentPorts().ui && OnWindowThread()) Ui().MessageBox(MsgKind::Error, text, mbOK);
  };
}

constexpr const char* kIoError = "General IO error...";

// Blocks for the next byte at most 1 ms. With an error recorded, or inside
// another operation's wait, the queue reads as empty even when bytes wait, so
// let the time pass on the clock.
void BlockForRx() {
  if (!Hw().usb.HasError() && !InsideOperation())
    Hw().usb.WaitRx(1);
  else
    Clock().SleepMs(1);
}

// Reads up to `count` bytes within `timeoutMs`; `got` receives the count read.
// Returns the milliseconds left. Blocks in the driver while the queue is empty
// instead of spinning.
int32_t ReadExact(uint8_t* buf, int32_t count, int32_t timeoutMs, int32_t& got) {
  HardwareState& hw = Hw();
  const int64_t start = Clock().NowMs();
  got = 0;
  int64_t elapsed = 0;
  do {
    if (count - got <= 0) break;
    const uint32_t rx = hw.usb.RxQueue();
    if (rx > 0) {
      const int32_t want = std::min<int32_t>(int32_t(rx), count - got);
      got += hw.usb.Read(buf + got, want);
    } else {
      BlockForRx();
    }
    elapsed = Clock().NowMs() - start;
  } while (got < count && elapsed < timeoutMs);
  elapsed = Clock().NowMs() - start;
  const int64_t left = timeoutMs - elapsed;
  return left > 0 ? int32_t(left) : 0;
}

void SendShort(uint8_t cmd) {
  uint8_t frame[kBufSize] = {cmd, 2};
  SendConfiguratorFrame(frame);
}

void ShowUnknownReply(uint8_t type) {
  Clock().SleepMs(100);
  HardwareState& hw = Hw();
  uint8_t rest[1023];
  int32_t n = 0;
  const uint32_t rx = hw.usb.RxQueue();
  if (rx > 0) n = hw.usb.Read(rest, int32_t(std::min<uint32_t>(rx, sizeof rest)));
  std::string text = "Neznámá odpověď (vnitřní chyba):Hardware/PrectiPrikaz:";
  char hex[4];
  std::snprintf(hex, sizeof hex, " %02X", type);
  text += hex;
  for (int32_t i = 0; i < n; ++i) {
    std::snprintf(hex, sizeof hex, " %02X", rest[i]);
    text += hex;
  }
  Ui().MessageBox(MsgKind::Plain, text, mbOK);
  PurgeUsb();
}

// Keeps LineShort as the waits do: set by a short-circuit report, kept by
// reply 6 and an empty queue, cleared by anything else.
void TrackLineShort(int32_t r, const uint8_t* buf) {
  if (r == 17 && buf[2] == 0 && buf[3] == 0 && buf[4] == 0 && buf[5] == 0 && buf[6] == 0)
    Hw().LineShort = true;
  else if (r != 6 && r != -1)
    Hw().LineShort = false;
}

bool Matches(const uint8_t* frame, int32_t frameType, int32_t sourceId) {
  const bool typeOk = frame[0] == frameType || (frameType == 0 && frame[0] != 10);
  const bool sourceOk = sourceId == 0 || frame[2] == sourceId;
  return typeOk && sourceOk;
}

// Idle step of a wait: block for the next byte at most 1 ms, then let window
// events run once.
void IdleStep(int32_t r) {
  if (r == -1) BlockForRx();
  Ui().ProcessMessages();
}

// The longest a wait may last in all, however often a Wait frame or a late
// announcement restarts it: kOverallWaitFactor times the longest time it was
// given. Past it the wait ends as no answer.
class OverallLimit {
 public:
  explicit OverallLimit(int64_t ownMs, int64_t deadlineMs = INT64_MAX)
      : begun_(Clock().NowMs()), longest_(ownMs), deadline_(deadlineMs) {}
  void Given(int64_t ms) { longest_ = std::max(longest_, ms); }
  bool Over() const {
    const int64_t now = Clock().NowMs();
    return now >= deadline_ || now - begun_ >= kOverallWaitFactor * longest_;
  }

 private:
  int64_t begun_;
  int64_t longest_;
  int64_t deadline_;
};

// Reading a cut frame's rest may have used up the wait: once per wait, the
// frame polled again gets a short one of its own. It never shortens the wait.
void WaitForRepolled(bool& repolled, int64_t& start, int64_t& limit, OverallLimit& overall,
                     int64_t deadlineMs) {
  if (repolled) return;
  repolled = true;
  const int64_t now = Clock().NowMs();
  limit = std::max<int64_t>(limit - (now - start), 20);
  start = now;
  overall = OverallLimit(limit, deadlineMs);
}

// The poll loop shared by WaitBusFrame and WaitBusAnswer.
bool PollLoop(int32_t timeoutMs, bool polled, int64_t deadlineMs, uint8_t* out,
              bool (*accept)(const uint8_t*, int32_t, int32_t), int32_t a, int32_t b) {
  const LinkHold hold;  // timers firing in IdleStep see the link taken
  TBuf buf{};
  bool pollFlag = polled;
  int64_t start = Clock().NowMs();
  int64_t limit = timeoutMs;
  OverallLimit overall(timeoutMs, deadlineMs);
  bool repolled = false;
  while (Clock().NowMs() - start < limit && !overall.Over()) {
    const int32_t r = PrectiPrikaz(buf.data());
    TrackLineShort(r, buf.data());
    if (r == 5) {
      SendShort(3);
      if (accept(buf.data(), a, b)) {
        std::memcpy(out, buf.data(), buf[3]);
        TBuf ack{};
        WaitConfiguratorReply(1, 20, ack.data());
        return true;
      }
      if (buf[0] == 10) {
        const int64_t left = limit - (Clock().NowMs() - start);
        if (left < buf[5]) {
          start = Clock().NowMs();
          limit = buf[5];
          overall.Given(limit);
        }
      }
      SendShort(2);
      continue;
    }
    if ((r == kReplyStored || r == kReplyStoreFull) && !pollFlag) {
      SendShort(2);
      pollFlag = true;
      if (r == kReplyStored && Clock().NowMs() - start > limit - 10) {
        start = Clock().NowMs();
        limit = 20;
        overall.Given(limit);
      }
      continue;
    }
    if (r == 6) {
      pollFlag = false;
      continue;
    }
    if (r == -1 && RepollCutFrame(2)) {
      pollFlag = true;
      WaitForRepolled(repolled, start, limit, overall, deadlineMs);
      continue;
    }
    IdleStep(r);
  }
  return false;
}

}  // namespace

bool RepollCutFrame(uint8_t pollCmd) {
  if (!Hw().CutFrameDropped) return false;
  Hw().CutFrameDropped = false;
  if (pollCmd != 0) SendShort(pollCmd);
  return true;
}

namespace {

bool AcceptFrame(const uint8_t* f, int32_t frameType, int32_t sourceId) {
  return Matches(f, frameType, sourceId);
}

bool AcceptAnswer(const uint8_t* f, int32_t cmd, int32_t sourceId) {
  return f[0] == 7 && (sourceId == 0 || f[2] == sourceId) && (cmd == 0 || f[5] == cmd);
}

}  // namespace

HardwareState& Hw() {
  auto& p = StatePtr();
  if (!p) {
    p = std::make_unique<HardwareState>();
    InitState(*p);
  }
  return *p;
}

void ResetHardware() {
  StatePtr() = std::make_unique<HardwareState>();
  InitState(*StatePtr());
}

bool CheckHardwareKind(int32_t kind) {
  const int32_t have = Hw().HardwareKind;
  if (have & kind) return true;
  if (have == 0) return false;
  const char* text;
  if (kind == hkConfigurator)
    text = "Vybraný hardware není konfigurátor Vemo.\r\nVyberte konfigurátor Vemo.";
  else if (kind == hkRfidReader)
    text = "Vybraný hardware není RFID čtečka.\r\nVyberte RFID čtečku.";
  else
    text = "Vybraný hardware není podporován pro tuto akci.\r\nVyberte správný hardware.";
  Ui().MessageBox(MsgKind::Error, text, mbOK);
  return false;
}

namespace {
void TypeName(std::string& name, int32_t type, bool hexIfUnknown, bool shortName) {
  for (const auto& t : Hw().DevTypes)
    if (t.Value == type) {
      name = shortName ? t.ShortName : t.Name;
      return;
    }
  if (hexIfUnknown) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%04X", unsigned(type) & 0xFFFFu);
    name = hex;
  } else {
    name.clear();
  }
}
}  // namespace

void GetDeviceTypeName(std::string& name, int32_t type, bool hexIfUnknown) {
  TypeName(name, type, hexIfUnknown, false);
}

void GetDeviceTypeShortName(std::string& name, int32_t type, bool hexIfUnknown) {
  TypeName(name, type, hexIfUnknown, true);
}

std::string DeviceTypeName(int32_t type, bool hexIfUnknown) {
  std::string n;
  GetDeviceTypeName(n, type, hexIfUnknown);
  return n;
}

bool IsUsbOpen() { return Hw().usb.IsOpen(); }

bool IsUsbConnected() {
  return IsUsbOpen() && Hw().usb.ErrorText().find(kIoError) == std::string::npos;
}

std::string UsbErrorText() { return Hw().usb.ErrorText(); }

void ClearUsbError() { Hw().usb.ClearError(); }

void LinkUserActed() { Hw().usb.RearmGoneBox(); }

void CloseUsb() {
  Hw().usb.Close();
  Hw().usb.ClearError();
}

void PurgeUsb() {
  Hw().usb.Purge(false, true);
  Hw().usb.Purge(true, false);
}

void SendBreak(int32_t milliseconds) {
  Hw().usb.SetBreak(true);
  Clock().SleepMs(milliseconds);
  Hw().usb.SetBreak(false);
}

void WaitTxEmpty() {
  HardwareState& hw = Hw();
  while (hw.usb.IsOpen() && !hw.usb.HasError() && hw.usb.TxQueue() > 0)
    Clock().SleepMs(1);
}

void SendConfiguratorFrame(const uint8_t* frame) {
  ClearUsbError();
  Hw().usb.Write(frame, frame[1]);
  WaitTxEmpty();
}

int32_t WriteUsb(const uint8_t* data, int32_t count) {
  ClearUsbError();
  const int32_t n = Hw().usb.Write(data, count);
  WaitTxEmpty();
  return Hw().usb.ErrorText().empty() ? n : 0;
}

int32_t ReadUsb(uint8_t* buf, int32_t count) { return Hw().usb.Read(buf, count); }

int32_t ReadUsbExact(uint8_t* buf, int32_t count, int32_t timeoutMs) {
  int32_t got;
  return ReadExact(buf, count, timeoutMs, got);
}

int32_t ReadUsbWithin(uint8_t* buf, int32_t count, int32_t timeoutMs) {
  int32_t got;
  ReadExact(buf, count, timeoutMs, got);
  return got;
}

int32_t PrectiPrikaz(uint8_t* buf) {
  HardwareState& hw = Hw();
  if (hw.usb.RxQueue() == 0) return -1;
  uint8_t t = 0;
  if (hw.usb.Read(&t, 1) != 1) return -1;
  int32_t got = 0;
  if (t == kReplyStoreFull) hw.StoreFull = true;
  if (t == 6) hw.StoreFull = false;
  switch (t) {
    case 1: case 2: case 3: case 4: case 6: case 7: case 12: case 255:
      break;
    case 5: {
      const int32_t left = ReadExact(buf, 4, 200, got);
      const int32_t len = got == 4 ? buf[3] : 0;
      int32_t rest = 0;
      if (len >= 7) ReadExact(buf + 4, len - 4, left, rest);
      if (len < 7 || rest != len - 4) {
        // A frame that is not whole would be taken for garbage later; drop it
        // and let the configurator resend it on the next poll.
        PurgeUsb();
        hw.CutFrameDropped = true;
        return -1;
      }
      break;
    }
    case 8: case 9: case 10: case 25: {
      const int32_t n = t == 8 ? 1 : t == 9 ? 6 : t == 10 ? 3 : 1;
      uint8_t scratch[8];
      ReadExact(t == 25 ? scratch : buf, n, 10, got);
      if (got < n) ClearUsbError();
      break;
    }
    case 26: {
      uint8_t d[2];
      ReadExact(d, 2, 10, got);
      if (got == 2) {
        hw.HwDelta = d[0] | (d[1] << 8);
      } else {
        hw.HwDelta = -1;
        ClearUsbError();
      }
      break;
    }
    case 11: case 15: case 17: case 28: {
      buf[0] = t;
      const int32_t left = ReadExact(buf + 1, 1, 20, got);
      if (got == 1) ReadExact(buf + 2, buf[1], left, got);
      break;
    }
    case 13:
      buf[0] = t;
      ReadExact(buf + 1, 33, 20, got);
      break;
    case 16:
      ReadExact(buf, 3, 20, got);
      break;
    case 23: {
      buf[0] = t;
      const int32_t left = ReadExact(buf + 1, 2, 20, got);
      if (got == 2 && buf[2] != 0) ReadExact(buf + 3, buf[1], left, got);
      break;
    }
    case 24:
      ReadExact(buf, 4, 20, got);
      break;
    case 27:
      ReadExact(buf, 2, 20, got);
      break;
    default:
      ShowUnknownReply(t);
      break;
  }
  return t;
}

bool WaitConfiguratorReply(int32_t replyType, int32_t timeoutMs, uint8_t* buf) {
  const uint8_t types[1] = {uint8_t(replyType)};
  return WaitAnyConfiguratorReply(types, 1, timeoutMs, buf) >= 0;
}

int32_t WaitAnyConfiguratorReply(const uint8_t* types, int32_t count, int32_t timeoutMs,
                                 uint8_t* buf) {
  const int64_t start = Clock().NowMs();
  int64_t limit = timeoutMs;
  while (Clock().NowMs() - start < limit) {
    const int32_t r = PrectiPrikaz(buf);
    if (r == -1) {
      // A frame it dropped is no reply it waits for.
      RepollCutFrame(0);
      BlockForRx();
      continue;
    }
    if (r == 5 && buf[0] == 10) {
      limit = std::max<int64_t>(limit, buf[5]);
      continue;
    }
    for (int32_t i = 0; i < count; ++i)
      if (r == types[i]) return r;
  }
  return -1;
}

bool WaitBusFrame(int32_t frameType, int32_t sourceId, int32_t timeoutMs, uint8_t* buf) {
  return WaitBusFrameUntil(frameType, sourceId, timeoutMs, INT64_MAX, buf);
}

bool WaitBusFrameUntil(int32_t frameType, int32_t sourceId, int32_t timeoutMs, int64_t deadlineMs,
                       uint8_t* buf) {
  ClearUsbError();
  WaitTxEmpty();
  if (!UsbErrorText().empty()) return false;
  bool polled = false;
  if (timeoutMs >= 6) {
    SendShort(2);
    polled = true;
  }
  Hw().LineShort = false;
  return PollLoop(timeoutMs, polled, deadlineMs, buf, AcceptFrame, frameType, sourceId);
}

bool WaitBusAnswer(int32_t cmd, int32_t sourceId, int32_t timeoutMs, bool pollFirst,
                   uint8_t* buf) {
  return WaitBusAnswerUntil(cmd, sourceId, timeoutMs, pollFirst, INT64_MAX, buf);
}

bool WaitBusAnswerUntil(int32_t cmd, int32_t sourceId, int32_t timeoutMs, bool pollFirst,
                        int64_t deadlineMs, uint8_t* buf) {
  ClearUsbError();
  WaitTxEmpty();
  Hw().LineShort = false;
  if (pollFirst) SendShort(2);
  return PollLoop(timeoutMs, pollFirst, deadlineMs, buf, AcceptAnswer, cmd, sourceId);
}

bool PollBusFrame(int32_t frameType, int32_t sourceId, uint8_t* out) {
  const LinkHold hold;
  ClearUsbError();
  WaitTxEmpty();
  SendShort(28);
  bool pollFlag = true;
  int64_t start = Clock().NowMs();
  Hw().LineShort = false;
  int64_t limit = 0;
  int32_t r = 0;
  TBuf buf{};
  // Without a limit of its own it drains what the configurator holds; that
  // never takes as long as an unanswered request.
  OverallLimit overall(kAnswerMs);
  while ((Clock().NowMs() - start < limit || (limit == 0 && r != 6 && r != -1)) &&
         !overall.Over()) {
    r = PrectiPrikaz(buf.data());
    TrackLineShort(r, buf.data());
    if (r == 5) {
      if (Matches(buf.data(), frameType, sourceId)) {
        std::memcpy(out, buf.data(), buf[3]);
        return true;
      }
      if (buf[0] == 10) {
        start = Clock().NowMs();
        limit = buf[5];
        overall.Given(limit);
      }
      SendShort(28);
      continue;
    }
    if ((r == kReplyStored || r == kReplyStoreFull) && !pollFlag) {
      SendShort(28);
      pollFlag = true;
      if (r == kReplyStored && Clock().NowMs() - start > limit - 10) {
        start = Clock().NowMs();
        limit = 20;
        overall.Given(limit);
      }
      continue;
    }
    if (r == 6) {
      pollFlag = false;
      continue;
    }
    // This poll takes a frame from the store as it sends it: a frame cut on
    // its way is gone, and its mark with it.
    if (r == -1) RepollCutFrame(0);
    // Only block when the loop goes on; with no limit an empty queue ends it.
    if (r == -1 && limit > 0) BlockForRx();
    Ui().ProcessMessages();
  }
  return false;
}

int64_t OverallDeadline(int32_t waitMs) {
  return Clock().NowMs() + int64_t(kOverallWaitFactor) * waitMs;
}

bool IsForwardingType(int32_t type) { return type == 3 || type == 5 || type == 59; }

}  // namespace vemo
