/*
 * Supplies the routines that scripts call and runs the scripts. Hex text is read and edited here,
 * command frames are built from script text, and AutoSend binds both to the engine. Compile
 * belongs to the window thread and clears the stop flag; Execute then runs on the script thread,
 * whose routines reach the windows through OnWindow. A wait either watches the tester's atomic
 * fields until they become 0, or takes over the link while the tester's timer is suspended. The
 * stop flag is shared between the threads and ends sleeps and waits early.
 */
#include "tools/AutoSend.h"

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "platform/Rtl.h"
#include "tools/AutoSendDeclarations.h"

namespace vemo {

namespace {

bool IsHex(char c) {
  return HexDigitValue(c) >= 0;
}

// Where byte `index` of a hex text is. Found: `pos` and `len` (1 or 2) of its
// digits; Short: `count` holds the bytes the text has.
enum class Scan { Found, Short, Bad };
Scan ScanHexText(const std::string& s, int32_t index, size_t& pos, size_t& len, int32_t& count) {
  count = 0;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ' ') {
      ++i;
      continue;
    }
    if (!IsHex(s[i])) return Scan::Bad;
    // A single digit counts as a byte only before a blank or at the end of the text. "1 2F" holds
    // 1 and 2F, "123" holds 12 and 3, and "1G" is bad.
    size_t n = 1;
    if (i + 1 < s.size() && IsHex(s[i + 1]))
      n = 2;
    else if (i + 1 < s.size() && s[i + 1] != ' ')
      return Scan::Bad;
    // The scan ends here, so text after the wanted byte is not checked: in "12 ZZ" index 0 is
    // found, while index 1 is bad.
    if (count == index) {
      pos = i;
      len = n;
      return Scan::Found;
    }
    ++count;
    i += n;
  }
  return Scan::Short;
}

}  // namespace

int32_t HexTextByte(const std::string& s, int32_t index, HexTextError& error) {
  error = HexTextError::None;
  if (index < 0 || index > 255) {
    error = HexTextError::OutOfIndex;
    return -1;
  }
  size_t pos = 0, len = 0;
  int32_t count = 0;
  switch (ScanHexText(s, index, pos, len, count)) {
    case Scan::Bad:
      error = HexTextError::HexString;
      return -1;
    case Scan::Short:
      // The error stays None, so a script may read on until -1 marks the end of the text without
      // being stopped.
      return -1;
    case Scan::Found:
      break;
  }
  int32_t v = HexDigitValue(s[pos]);
  if (len == 2) v = v * 16 + HexDigitValue(s[pos + 1]);
  return v;
}

HexTextError SetHexTextByte(std::string& s, int32_t index, int32_t value) {
  if (index < 0 || index > 255) return HexTextError::OutOfIndex;
  // Only the low 8 bits count: 300 becomes "2C" and -1 becomes "FF".
  const std::string digits = IntToHex(value & 0xFF, 2);
  size_t pos = 0, len = 0;
  int32_t count = 0;
  switch (ScanHexText(s, index, pos, len, count)) {
    case Scan::Bad:
      return HexTextError::HexString;
    case Scan::Found:
      // A one-digit byte grows to two digits: setting index 0 of "1 2" to 255 gives "FF 2".
      s.replace(pos, len, digits);
      return HexTextError::None;
    case Scan::Short:
      break;
  }
  // Without the blank a final single digit would merge with what follows: "1" extended by "02"
  // would read as 10 and 2.
  if (!s.empty() && s.back() != ' ') s += ' ';
  // count is the number of bytes present. For "AB" with index 3 and value 5 it is 1, two filler
  // bytes are added and the result is "AB 00 00 05".
  for (int32_t i = count; i < index; ++i) s += "00 ";
  s += digits;
  return HexTextError::None;
}

// Looser than ScanHexText, as no input is an error. "1 23G4" gives 01, 23 and 04: the blank closes
// the 1, the G is skipped, and the end of the text closes the 4.
std::vector<uint8_t> MessageBytes(const std::string& s) {
  std::vector<uint8_t> out;
  int32_t high = -1;  // a single digit read so far
  for (char c : s) {
    const int32_t v = HexDigitValue(c);
    if (high >= 0) {
      if (v >= 0) {
        out.push_back(uint8_t(high * 16 + v));
      } else {
        out.push_back(uint8_t(high));
      }
      high = -1;
    } else if (v >= 0) {
      high = v;
    }
  }
  if (high >= 0) out.push_back(uint8_t(high));
  return out;
}

namespace {
std::vector<uint8_t> CommandFrame(std::vector<uint8_t> head, const std::string& s) {
  const std::vector<uint8_t> bytes = MessageBytes(s);
  // The total length has to fit the single length byte. That leaves 251 message bytes after a head
  // of four and 250 after a head of five; anything longer yields an empty frame, which SendFrame
  // reports.
  if (head.size() + bytes.size() > 255) return {};
  head.insert(head.end(), bytes.begin(), bytes.end());
  // The head arrives with 0 in this place, since the length is known only after the message is
  // appended. It counts the whole frame, head included.
  head[1] = uint8_t(head.size());
  return head;
}
}  // namespace

std::vector<uint8_t> RepeatSendFrame(int32_t expected, int32_t repeat, const std::string& s) {
  // The frame holds repeat before expected, the reverse of the parameter order; both are cut to
  // their low 8 bits.
  return CommandFrame({kCmdRepeatSend, 0, uint8_t(repeat), uint8_t(expected)}, s);
}

std::vector<uint8_t> RepeatSendIntFrame(int32_t intByte, int32_t expected, int32_t repeat,
                                        const std::string& s) {
  return CommandFrame({kCmdRepeatSendInt, 0, uint8_t(repeat), uint8_t(expected), uint8_t(intByte)},
                      s);
}

void ValText(const std::string& s, int32_t& x, int32_t& err) {
  if (TryStrToInt(s, x)) {
    err = 0;
    return;
  }
  x = 0;
  // The first character that cannot be read: the one after the longest
  // prefix that is a number.
  size_t good = 0;
  int32_t v;
  // The whole text has already failed, so only proper prefixes are tried. Shorter failures do not
  // end the search: in "-5x" the prefix "-" fails but "-5" still counts.
  for (size_t n = 1; n < s.size(); ++n)
    if (TryStrToInt(s.substr(0, n), v)) good = n;
  // For "12x" the longest good prefix has 2 characters, so the position is 3. The inner maximum
  // makes an empty text report 1.
  err = int32_t(std::min(good + 1, std::max<size_t>(s.size(), 1)));
}

// --- the routines

AutoSend::AutoSend(Tester& tester, AutoSendWindow& window, WindowCall onWindow)
    : tester_(tester),
      window_(window),
      onWindow_(std::move(onWindow)),
      random_(std::random_device{}()) {
  // The callback holds this, so the object has to stay where it is for as long as the engine may
  // compile.
  engine_.SetOnCompile([this](ps::Engine& e) { Register(e); });
}

void AutoSend::Register(ps::Engine& e) {
  const auto& d = AutoSendDeclarations();
  // Callbacks are matched to declarations by position alone. Adding, removing or moving a
  // declaration needs the same change in the order of the reg calls below, or routines get the
  // wrong bodies.
  size_t k = 0;
  auto reg = [&](ps::Callback cb) { e.Register(d[k++], std::move(cb)); };
  reg([](ps::CallArgs& a) { a.ResultStr(std::to_string(a.Int(0))); });
  reg([](ps::CallArgs& a) {
    const int32_t digits = a.Int(1);
    a.ResultStr(IntToHex(a.Int(0), digits < 1 ? 1 : digits > 255 ? 255 : digits));
  });
  reg([](ps::CallArgs& a) {
    int32_t x = 0, err = 0;
    ValText(a.Str(0), x, err);
    a.SetInt(1, x);
    a.SetInt(2, err);
  });
  reg([this](ps::CallArgs& a) {
    const int32_t l = a.Int(0);
    // Random(6) gives 0 to 5. Zero and negative limits are answered with 0, because the
    // distribution needs an upper bound not below its lower one.
    a.ResultInt(l <= 0 ? 0 : int32_t(std::uniform_int_distribution<int32_t>(0, l - 1)(random_)));
  });
  // Sleep and DelayMs sleep in slices and end on Stop, so a long Sleep never
  // keeps a stopped script or a closing program waiting; the window thread
  // keeps its own event loop meanwhile.
  auto sleep = [this](ps::CallArgs& a) {
    const uint32_t ms = a.Card(0);
    const int64_t end = Clock().NowMs() + ms;
    // The remaining time is taken from the clock after each slice, so slices that run long do not
    // add up. Sleep(25) asks for 10, 10 and 5 ms when each slice is exact.
    for (int64_t left = ms; left > 0 && !stop_.load(); left = end - Clock().NowMs())
      Clock().SleepMs(int(std::min<int64_t>(left, kSleepSliceMs)));
  };
  reg(sleep);
  reg(sleep);
  reg([this](ps::CallArgs& a) { Result(a.Str(0)); });
  reg([this](ps::CallArgs&) { OnWindow([this] { window_.ClearResults(); }); });
  reg([this](ps::CallArgs& a) {
    const std::string s = a.Str(0);
    // Capturing the local s by reference relies on OnWindow returning only after the lambda has
    // run.
    OnWindow([this, &s] { tester_.AddListingLine(rkStatus, s, true); });
  });
  reg([this](ps::CallArgs& a) {
    std::string s;
    for (char c : a.Str(0))
      if (c != ' ') s += c;
    OnWindow([this, &s] { tester_.AddListingLine(rkFrame, s, true); });
  });
  reg([this](ps::CallArgs& a) {
    HexTextError error;
    a.ResultInt(HexTextByte(a.Str(0), a.Int(1), error));
    Fail(error);
  });
  reg([this](ps::CallArgs& a) {
    std::string s = a.Str(0);
    const HexTextError error = SetHexTextByte(s, a.Int(1), a.Int(2));
    // On an error s is unchanged, so the script's variable keeps its text.
    a.SetStr(0, s);
    Fail(error);
  });
  reg([this](ps::CallArgs& a) { SendFrame(RepeatSendFrame(a.Int(0), a.Int(1), a.Str(2))); });
  reg([this](ps::CallArgs& a) { a.ResultInt(WaitForAnswer(a.Int(0), a.Int(1), a.Bool(2))); });
  reg([this](ps::CallArgs& a) {
    std::string res;
    // res is empty when the wait fails, so the script's out parameter does not keep an older
    // message.
    a.ResultInt(WaitForMessage(a.Int(0), a.Int(1), a.Int(2), a.Bool(3), res));
    a.SetStr(4, res);
  });
  reg([this](ps::CallArgs& a) {
    SendFrame(RepeatSendIntFrame(a.Int(0), a.Int(1), a.Int(2), a.Str(3)));
  });
}

void AutoSend::Result(const std::string& line) {
  OnWindow([this, &line] { window_.AddResult(line); });
}

void AutoSend::Fail(HexTextError error) {
  if (error == HexTextError::None) return;
  // Only the engine is stopped; stop_ stays as it is, so StopRequested does not report this as a
  // requested stop.
  engine_.Stop();
  Result(error == HexTextError::OutOfIndex ? kOutOfIndexText : kHexStringText);
}

void AutoSend::SendFrame(const std::vector<uint8_t>& frame) {
  if (frame.empty()) {
    Result(kMessageTooLongText);
    return;
  }
  // A failed write sends nothing; its text stands in the link and the script
  // goes on.
  WriteUsb(frame.data(), int32_t(frame.size()));
}

bool AutoSend::Expired(int64_t start, int32_t cas) const {
  // A limit of zero or less means none: only a stop then makes this true.
  return stop_.load() || (cas > 0 && Clock().NowMs() - start >= cas);
}

int32_t AutoSend::WaitOnLink(int64_t start, int32_t cas,
                             const std::function<bool(int32_t ms)>& wait) {
  OnWindow([this] { tester_.SuspendTimer(); });
  // The timer may have been switched off inside a pass: the link is ours
  // once that pass is over.
  while (tester_.PassRunning() && !stop_.load()) Clock().SleepMs(kPollMs);
  bool got = false;
  // A pulled configurator answers no more: the wait ends as unanswered, also
  // one without a limit.
  while (!got && !Expired(start, cas) && IsUsbConnected()) {
    // With a limit of 250 ms the slices are at most 100, 100 and 50 ms; without a limit each is
    // 100.
    const int64_t left = cas > 0 ? cas - (Clock().NowMs() - start) : kLinkSliceMs;
    got = wait(int32_t(std::min<int64_t>(left, kLinkSliceMs)));
  }
  // Taken before the timer is resumed, so the blocking call to the window thread does not lengthen
  // the result. The time for suspending it does count, as start lies before that.
  const int64_t waited = Clock().NowMs() - start;
  OnWindow([this] { tester_.ResumeTimer(); });
  return got ? int32_t(waited) : -1;
}

int32_t AutoSend::WaitForAnswer(int32_t cas, int32_t answer, bool receive) {
  const int64_t start = Clock().NowMs();
  if (receive) {
    // 0 in AwaitedReply means that the reply has come, so awaiting 0 would be met at once.
    if (answer == 0) return 0;
    tester_.AwaitedReply.store(answer, std::memory_order_release);
    for (;;) {
      // Checked ahead of the limit, so a reply that came during the last sleep still counts.
      if (tester_.AwaitedReply.load(std::memory_order_acquire) == 0)
        return int32_t(Clock().NowMs() - start);
      if (Expired(start, cas)) return -1;
      Clock().SleepMs(kPollMs);
    }
  }
  TBuf buf{};
  return WaitOnLink(start, cas,
                    [&](int32_t ms) { return WaitConfiguratorReply(answer, ms, buf.data()); });
}

int32_t AutoSend::WaitForMessage(int32_t cas, int32_t typ, int32_t odkud, bool receive,
                                 std::string& res) {
  res.clear();
  const int64_t start = Clock().NowMs();
  if (receive) {
    // No frame has type 0: nothing would ever be captured.
    if (typ == 0) return -1;
    tester_.AwaitedFrameType.store(typ, std::memory_order_release);
    for (;;) {
      if (tester_.AwaitedFrameType.load(std::memory_order_acquire) == 0) {
        // Copied while the awaited type is still 0; once it is set again below, the tester may
        // capture another frame.
        const TBuf frame = tester_.CapturedFrame;
        if (odkud == 0 || frame[2] == odkud) {
          res = HexRun(frame.data(), frame[3]);
          return int32_t(Clock().NowMs() - start);
        }
        // The frame failed the odkud test, so the wait is armed again. start is kept, and the
        // limit covers the whole wait, not each frame.
        tester_.AwaitedFrameType.store(typ, std::memory_order_release);
      }
      if (Expired(start, cas)) return -1;
      Clock().SleepMs(kPollMs);
    }
  }
  TBuf buf{};
  const int32_t waited =
      WaitOnLink(start, cas, [&](int32_t ms) { return WaitBusFrame(typ, odkud, ms, buf.data()); });
  if (waited >= 0) res = HexRun(buf.data(), buf[3]);
  return waited;
}

// --- compile and run

bool AutoSend::Compile(const std::string& script) {
  // Cleared here and not in Execute, so a stop requested between compiling and the start of the
  // thread is still seen.
  stop_.store(false);
  engine_.SetScript(script);
  if (engine_.Compile()) return true;
  // Goes to the window directly, without OnWindow, because Compile already runs on the window
  // thread.
  for (const ps::Message& m : engine_.Messages()) window_.AddResult(m.Format());
  return false;
}

void AutoSend::Execute() {
  // Stopped before it began: a stopped run is no failure.
  if (stop_.load() || engine_.Execute()) return;
  const std::string line = kRunTimeErrorText + engine_.LastError();
  Result(line);
}

void AutoSend::RequestStop() {
  // The flag covers what the engine's own stop cannot: a run that has not begun, and sleeps and
  // waits inside a routine.
  stop_.store(true);
  if (engine_.IsRunning()) engine_.Stop();
}

}  // namespace vemo
