#include "tools/Tester.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iterator>

#include "platform/FreeMemory.h"
#include "platform/Rtl.h"
#include "tools/HexByte.h"

namespace vemo {

namespace {

int64_t SystemWallMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

const TColor kPalette[16] = {clBlack, clMaroon,  clGreen, clOlive, clNavy, clPurple,
                             clTeal,  clSilver,  clGray,  clRed,   clLime, clYellow,
                             clBlue,  clFuchsia, clAqua,  clWhite};

}  // namespace

std::vector<TesterAttrInfo> TesterAttributes(TColor background) {
  std::vector<TesterAttrInfo> a = {
      {"fmtStatus", 0x008000, clDefault, fsItalic}, {"fmtTime", 0x808080, clDefault, fsNone},
      {"fmtTyp", 0x0000FF, clDefault, fsBold},      {"fmtID", 0xFF0000, clDefault, fsBold},
      {"fmtDelka", 0x800080, clDefault, fsBold},    {"fmtUID", 0x808080, clDefault, fsBold},
      {"fmtParams", 0x800000, clDefault, fsBold},   {"fmtData", 0x000000, clDefault, fsBold},
      {"fmtCRC", 0x008000, clDefault, fsBold},      {"fmtError", 0x0096EA, clDefault, fsBold},
      {"fmtBadCRC", background, 0x008000, fsBold},  {"fmtZarizeni", 0x008080, clDefault, fsNone},
  };
  for (int i = 0; i < 16; ++i)
    a.push_back({"Color" + std::to_string(i), kPalette[i], clDefault, fsBold});
  return a;
}

int StyleAttribute(int code, int current) {
  if (code >= dsType && code <= dsNames) return taTyp + (code - dsType);
  if (code >= dsPalette && code < dsPalette + 16) return taColor0 + (code - dsPalette);
  return current;
}

LogModelListing::LogModelListing(TColor background) {
  for (const TesterAttrInfo& a : TesterAttributes(background))
    kinds_.push_back(model.AddKind(a.Name, a.Color, a.Background, a.Style));
}

void LogModelListing::Append(const std::string& text, int attr) {
  model.Append(text, kinds_[size_t(attr)]);
}

std::string TesterTimeText(int64_t wallMs) {
  const std::time_t secs = std::time_t(wallMs / 1000);
  std::tm tm{};
  localtime_r(&secs, &tm);
  char s[40];
  std::snprintf(s, sizeof s, "%d.%d. %d:%02d:%02d.%03d", tm.tm_mday, tm.tm_mon + 1, tm.tm_hour,
                tm.tm_min, tm.tm_sec, int(wallMs % 1000));
  return s;
}

std::string HexRun(const uint8_t* data, int n) {
  std::string s;
  s.reserve(size_t(n) * 2);
  for (int i = 0; i < n; ++i) s += Hex2(data[i]);
  return s;
}

namespace {

// The pairs of hexadecimal digits from the start, up to the first that is
// not one or `max` bytes; how many were read.
size_t HexToBytes(const std::string& text, uint8_t* out, size_t max) {
  size_t n = 0;
  for (size_t i = 0; i + 1 < text.size() && n < max; i += 2, ++n) {
    const int32_t hi = HexDigitValue(text[i]);
    const int32_t lo = HexDigitValue(text[i + 1]);
    if (hi < 0 || lo < 0) break;
    out[n] = uint8_t(hi * 16 + lo);
  }
  return n;
}

}  // namespace

TFrame FrameFromHex(const std::string& text) {
  TFrame f{};
  HexToBytes(text, f.data(), f.size());
  return f;
}

// Every byte waiting in the link is read at once; the replies are parsed
// from here. The loop polls only when this and the link's queue are empty,
// so the wire sees what a byte-by-byte reader would send.
class Tester::ReplyBuffer {
 public:
  bool Failed() const { return !UsbErrorText().empty(); }
  bool Empty() const { return pos_ == data_.size(); }

  // Reads what waits in the link; false on a link error.
  bool Fill() {
    if (Failed()) return false;
    const uint32_t rx = Hw().usb.RxQueue();
    if (Failed()) return false;
    if (rx == 0) return true;
    if (Empty()) {
      data_.clear();
      pos_ = 0;
    }
    const size_t old = data_.size();
    data_.resize(old + rx);
    const int got = Hw().usb.Read(data_.data() + old, int(rx));
    data_.resize(old + size_t(got > 0 ? got : 0));
    return !Failed();
  }

  uint8_t Next() { return data_[pos_++]; }

  // Up to `n` bytes within `timeoutMs`; the count taken. `leftMs` gets the
  // time left.
  int Take(uint8_t* out, int n, int timeoutMs, int& leftMs) {
    const int64_t start = Clock().NowMs();
    int got = 0;
    for (;;) {
      while (got < n && !Empty()) out[got++] = Next();
      if (got == n) break;
      if (!Fill()) break;
      if (!Empty()) continue;
      if (Clock().NowMs() - start >= timeoutMs) break;
      Hw().usb.WaitRx(1);
    }
    const int64_t left = timeoutMs - (Clock().NowMs() - start);
    leftMs = left > 0 ? int(left) : 0;
    return got;
  }

 private:
  std::vector<uint8_t> data_;
  size_t pos_ = 0;
};

Tester::Tester(TesterListing& listing) : WallClockMs(SystemWallMs), listing_(listing) {
  lastFrameMs_ = Clock().NowMs();
}

Tester::~Tester() {
  Stop();
  if (freeTimer_ != 0) Clock().StopTimer(freeTimer_);
}

std::string TRadek::Time() const {
  return "t=" + TesterTimeText(WallMs) + (HwDelta ? " HWDelta=" : " SWDelta=") +
         std::to_string(Delta);
}

std::string TRadek::Raw() const {
  if (Kind != rkFrame) return Data;
  return HexRun(reinterpret_cast<const uint8_t*>(Data.data()), int(Data.size()));
}

TRadekTexts DecodeRecord(const TRadek& r) {
  TRadekTexts t;
  if (r.Kind != rkFrame) return t;
  TFrame f{};
  std::copy_n(r.Data.begin(), std::min(r.Data.size(), f.size()), f.begin());
  MessageDecoder().Settings.NamesSetting = r.Output;
  DecodeReceivedFrame(f, t.Decoded, t.Names);
  return t;
}

void Tester::AddListingLine(uint8_t kind, const std::string& text, bool show) {
  if (kind != rkFrame) {
    Keep(kind, text, show);
    return;
  }
  TFrame f;
  AddFrame(f.data(), HexToBytes(text, f.data(), f.size()), show);
}

void Tester::AddFrame(const uint8_t* data, size_t n, bool show) {
  const size_t kept = std::min(n, std::tuple_size_v<TFrame>);
  Keep(rkFrame, std::string(reinterpret_cast<const char*>(data), kept), show);
}

void Tester::Keep(uint8_t kind, std::string data, bool show) {
  TRadek r;
  r.Kind = kind;
  r.Output = uint8_t(Options.Output);
  r.WallMs = WallClockMs();
  const int64_t now = Clock().NowMs();
  const int32_t delta = Hw().HwDelta;
  r.HwDelta = !(delta == -1 || delta == 0xFFFF);
  r.Delta = r.HwDelta ? delta : now - lastFrameMs_;
  if (kind == rkFrame) lastFrameMs_ = now;
  r.Data = std::move(data);
  records_.push_back(std::move(r));
  // A re-render under way reaches it in its turn.
  if (show && !rerendering_) Show(records_.back());
  Trim();
}

void Tester::Trim() {
  if (records_.size() <= maxRecords_) return;
  // One call for all: each would refresh the listing.
  size_t lines = 0;
  while (records_.size() > maxRecords_) {
    // A re-render under way has not given the later ones lines yet.
    if (!rerendering_ || firstSeq_ < rerenderNext_) lines += records_.front().Lines;
    records_.pop_front();
    ++firstSeq_;
    ++droppedRecords_;
  }
  listing_.DropFirstLines(lines);
  if (OnDropped) OnDropped();
}

void Tester::SetMaxRecords(size_t n) {
  maxRecords_ = std::clamp<size_t>(n, 1, kMaxRecordsCap);
  // Many dropped at once: the ones kept move to a fresh store, the others
  // are freed in steps and the listing is rendered again in steps.
  constexpr size_t kManyDropped = 10'000;
  if (rerendering_ || records_.size() <= maxRecords_ + kManyDropped) {
    Trim();
    return;
  }
  const size_t drop = records_.size() - maxRecords_;
  TRadekStore kept(std::make_move_iterator(records_.begin() + std::ptrdiff_t(drop)),
                   std::make_move_iterator(records_.end()), &arena_);
  retired_.push_back(std::move(records_));
  records_ = std::move(kept);
  firstSeq_ += drop;
  droppedRecords_ += drop;
  FreeRetiredInSteps();
  if (OnDropped) OnDropped();
  RerenderListing();
}

void Tester::RenderStyled(const std::string& text) {
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kStyleMark) continue;
    // A mark in the last two characters ends the text.
    if (i + 2 >= text.size()) {
      if (i > from) listing_.Append(text.substr(from, i - from), currentAttr_);
      return;
    }
    if (i > from) listing_.Append(text.substr(from, i - from), currentAttr_);
    currentAttr_ = StyleAttribute(uint8_t(text[i + 1]), currentAttr_);
    from = i + 2;
    ++i;
  }
  if (from < text.size()) listing_.Append(text.substr(from), currentAttr_);
}

void Tester::Show(TRadek& r) {
  r.Lines = 0;
  // Accept frames are known by their first byte before anything is decoded.
  if (r.Kind == rkFrame && !r.Data.empty() && r.Data[0] == 2 && !Options.Potvrzeni) return;
  if (Options.Filtr && (Options.FiltrText.empty() || r.Kind != rkFrame)) return;
  auto line = [&](const std::string& text, int attr) {
    listing_.Append(text, attr);
    currentAttr_ = attr;
    listing_.NewLine();
    ++r.Lines;
  };
  if (r.Kind != rkFrame) {
    line(r.Data, taStatus);
    return;
  }
  const TRadekTexts t = DecodeRecord(r);
  if (Options.Filtr && t.Decoded.Plain.find(Options.FiltrText) == std::string::npos) return;
  if (Options.Casy) line(r.Time(), taTime);
  if (Options.Output >= 1 && !t.Names.empty()) line(t.Names, taZarizeni);
  if (Options.Output >= 2 && !t.Decoded.Errors.empty()) line(t.Decoded.Errors, taError);
  RenderStyled(Options.Output >= 2 ? t.Decoded.Commands : t.Decoded.Messages);
  listing_.NewLine();
  ++r.Lines;
}

void Tester::RerenderListing() {
  const bool wasRunning = TimerEnabled();
  Stop();
  const uint64_t mine = ++rerenders_;
  const bool nested = rerendering_;
  rerendering_ = true;
  listing_.BeginUpdate();
  listing_.Clear();
  size_t shown = 0;
  int64_t sliceStart = Clock().NowMs();
  for (uint64_t seq = firstSeq_;; ++seq) {
    // Records dropped or cleared meanwhile are skipped.
    if (seq < firstSeq_) seq = firstSeq_;
    if (seq - firstSeq_ >= records_.size()) break;
    rerenderNext_ = seq + 1;
    Show(records_[size_t(seq - firstSeq_)]);
    if (++shown < kRerenderStep && Clock().NowMs() - sliceStart < kRerenderSliceMs) continue;
    shown = 0;
    listing_.EndUpdate();
    Ui().ProcessMessages();
    sliceStart = Clock().NowMs();
    listing_.BeginUpdate();
    // Another re-render started meanwhile and did it all.
    if (rerenders_ != mine) break;
  }
  listing_.EndUpdate();
  if (!nested) rerendering_ = false;
  if (wasRunning) Start();
}

void Tester::FtdiError() {
  receiving_ = false;
  Stop();
  if (IsUsbOpen()) CloseUsb();
  Status("Chyba FTDI");
  Ui().MessageBox(MsgKind::Error, "Chyba FTDI", mbAbort);
}

bool Tester::ReceiveConfiguratorReplies() {
  const bool result = Pass();
  RunPending();
  return result;
}

void Tester::Command(std::function<void()> run) {
  if (PassRunning() || inCommand_) {
    pending_.push_back(std::move(run));
    endPass_ = true;
    return;
  }
  inCommand_ = true;
  run();
  inCommand_ = false;
  RunPending();
}

void Tester::RunPending() {
  if (PassRunning() || inCommand_ || pending_.empty()) return;
  auto run = std::move(pending_.front());
  pending_.pop_front();
  // Runs the rest when it has returned.
  Command(std::move(run));
}

bool Tester::Pass() {
  const LinkHold hold;
  struct PassCount {
    std::atomic<int>& n;
    explicit PassCount(std::atomic<int>& n) : n(n) { ++n; }
    ~PassCount() { --n; }
  } counted(passes_);
  listing_.BeginUpdate();
  ReplyBuffer in;
  bool result = false;
  bool readSomething = false;
  heardFrame_ = false;
  endPass_ = false;
  int64_t flushed = Clock().NowMs();
  int64_t heard = flushed;
  int64_t frameHeard = flushed;
  bool storeEmpty = false;  // the last poll answered 6
  // What came is shown and the window answers the user.
  auto letWindowAnswer = [&] {
    listing_.EndUpdate();
    Ui().ProcessMessages();
    listing_.BeginUpdate();
    flushed = Clock().NowMs();
  };
  uint8_t b[256];
  int left = 0;
  // Polls sent whose answer (5 or 6) has not been read yet.
  int pending = 0;
  const uint8_t poll[kBufSize] = {8, 2};
  for (;;) {
    if (in.Empty() && !in.Fill()) {
      FtdiError();
      break;
    }
    int code;
    if (!in.Empty()) {
      code = in.Next();
      heard = Clock().NowMs();
    } else {
      const int64_t now = Clock().NowMs();
      if (!readSomething && pending == 0 && !heardFrame_) break;
      // A configurator that stopped answering the polls ends the pass.
      if (now - heard >= kIntervalMs) break;
      if (pending > 0) {
        Hw().usb.WaitRx(1);
        continue;
      }
      // Ending: every reply owed has been read whole.
      if (endPass_) break;
      if (heardFrame_) {
        // Every stored frame announces itself and is polled then: a poll of
        // our own would only add a reply 6 to a full line. While frames keep
        // coming the monitor waits for the next; once they stop, one poll
        // makes sure the store is empty.
        if (receiving_ && !endPass_ && now - frameHeard < kListenMs) {
          Hw().usb.WaitRx(1);
          if (Clock().NowMs() - flushed >= kFlushMs) letWindowAnswer();
          continue;
        }
        if (storeEmpty) break;
      }
      SendConfiguratorFrame(poll);
      if (in.Failed()) {
        FtdiError();
        break;
      }
      ++pending;
      Clock().SleepMs(1);
      code = 1;
    }
    result = true;
    readSomething = true;
    int32_t awaited = code;
    AwaitedReply.compare_exchange_strong(awaited, 0, std::memory_order_acq_rel);
    switch (code) {
      case 0:
        Status("Neznámý příkaz");
        break;
      case 1:
        break;
      case 4:
        // Ending: the frame stays stored for the next reader.
        if (endPass_) break;
        // A frame was stored: its poll goes out now, not after the answers
        // already on their way, so a busy bus keeps the link full.
        SendConfiguratorFrame(poll);
        if (in.Failed()) break;
        ++pending;
        heardFrame_ = true;
        frameHeard = heard;
        storeEmpty = false;
        break;
      case 2:
        Status("Úspěch");
        break;
      case 3:
        Status("Neúspěch");
        break;
      case 5: {
        if (pending > 0) --pending;
        heardFrame_ = true;
        frameHeard = heard;
        storeEmpty = false;
        TBuf frame{};
        int got = in.Take(frame.data(), 5, kReplyBytesMs, left);
        int len = got;
        if (got == 5 && frame[3] >= 5) {
          len = frame[3];
          got += in.Take(frame.data() + 5, len - 5, left, left);
        }
        if (got < 5 || frame[3] < 5 || got < len) Status("Chyba čtení");
        int32_t type = frame[0];
        if (got > 0 && AwaitedFrameType.load(std::memory_order_acquire) == type) {
          CapturedFrame = frame;
          AwaitedFrameType.compare_exchange_strong(type, 0, std::memory_order_release);
        }
        AddFrame(frame.data(), size_t(std::max(got, 0)), true);
        break;
      }
      case 6:
        if (pending > 0) --pending;
        storeEmpty = true;
        result = false;
        readSomething = false;
        break;
      case 7:
        heardFrame_ = true;
        frameHeard = heard;
        Status("Buffer full");
        break;
      case 9: {
        const int got = in.Take(b, 6, kReplyBytesMs, left);
        if (got < 6) Status("Chyba čtení");
        std::string s = "iButton:";
        for (int i = 0; i < got; ++i) s += " " + Hex2(b[i]);
        Status(s);
        break;
      }
      case 17: {
        Hw().HwDelta = -1;
        uint8_t n = 0;
        int got = in.Take(&n, 1, kReplyBytesMs, left) == 1 ? in.Take(b, n, left, left) : 0;
        if (got < 5 || got < n) Status("Chyba čtení");
        if (got >= 5 && b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0 && b[4] == 0) {
          Status("Zkrat na lince D");
        } else if (got >= 5) {
          std::string s = "Kolize: Místo=" + Hex2(b[0]) + " Komu=" + Hex2(b[1]) +
                          " Pocatek=" + Hex2(b[2]) + " Konec=" + Hex2(b[3]) +
                          " Zprac=" + Hex2(b[4]);
          if (got > 5) s += " Data=" + HexRun(b + 5, got - 5);
          Status(s);
        } else {
          Status("Kolize: Data=" + HexRun(b, got));
        }
        break;
      }
      case 26:
        Hw().HwDelta = -1;
        if (in.Take(b, 2, kReplyBytesMs, left) == 2) Hw().HwDelta = b[0] | (b[1] << 8);
        break;
      case 27:
        if (in.Take(b, 2, kReplyBytesMs, left) >= 1)
          Status("Hledám 0x" + Hex2(b[0]));
        else
          Status("Chyba čtení");
        break;
      case 255:
        Status("Reset");
        break;
      default:
        Status("Neznámá odpověď:" + std::to_string(code));
    }
    if (in.Failed()) {
      FtdiError();
      break;
    }
    // A bus that never lets the configurator run dry still gets a window
    // that shows what came and answers the user.
    if (Clock().NowMs() - flushed >= kFlushMs) {
      letWindowAnswer();
      // Stopped, closed, handed to the script or to a command meanwhile.
      if (endPass_ && in.Empty() && pending == 0) break;
    }
  }
  listing_.EndUpdate();
  return result;
}

void Tester::Start() {
  StartTimer(kPassIntervalMs);
}

void Tester::StartTimer(int intervalMs) {
  if (timer_ == 0 && !suspended_) timer_ = Clock().StartTimer(intervalMs, [this] { OnTimer(); });
}

void Tester::StartAfterPass() {
  if (receiving_) StartTimer(heardFrame_ ? kBusyIntervalMs : kPassIntervalMs);
}

void Tester::Stop() {
  if (timer_ == 0) return;
  Clock().StopTimer(timer_);
  timer_ = 0;
}

void Tester::OnTimer() {
  // Another exchange holds the link: this tick is skipped.
  if (LinkBusy()) return;
  Timer1Timer();
}

void Tester::Timer1Timer() {
  Stop();
  ReceiveConfiguratorReplies();
  StartAfterPass();
}

void Tester::PrijimatButtonClick() {
  if (!IsUsbOpen()) return;
  Stop();
  receiving_ = true;
  // The script reads the link now; the timer starts when it is done.
  if (suspended_) return;
  const uint8_t poll[kBufSize] = {8, 2};
  SendConfiguratorFrame(poll);
  ReceiveConfiguratorReplies();
  StartAfterPass();
}

void Tester::SuspendTimer() {
  suspended_ = true;
  endPass_ = true;
  Stop();
}

void Tester::ResumeTimer() {
  suspended_ = false;
  if (receiving_) Start();
}

void Tester::ZastavitButtonClick() {
  receiving_ = false;
  endPass_ = true;
  Stop();
}

void Tester::SmazatButtonClick() {
  lastFrameMs_ = Clock().NowMs();
  firstSeq_ += records_.size();
  droppedRecords_ = 0;
  // Millions of records take longer to free than the window may stand
  // still: they are set aside and freed in steps.
  if (!records_.empty()) retired_.push_back(std::move(records_));
  records_.clear();
  listing_.Clear();
  if (OnDropped) OnDropped();
  FreeRetiredInSteps();
}

void Tester::FreeRetiredInSteps() {
  if (!retired_.empty() && freeTimer_ == 0)
    freeTimer_ = Clock().StartTimer(0, [this] { FreeRetiredStep(); });
}

void Tester::FreeRetiredStep() {
  constexpr size_t kFreedPerStep = 25'000;
  for (size_t n = kFreedPerStep; n > 0 && !retired_.empty();) {
    TRadekStore& d = retired_.back();
    for (; n > 0 && !d.empty(); --n) d.pop_back();
    if (d.empty()) retired_.pop_back();
  }
  // Their chunks went back as they emptied.
  if (!retired_.empty()) return;
  Clock().StopTimer(freeTimer_);
  freeTimer_ = 0;
}

TesterModeResult Tester::SendMode(int item) {
  const LinkHold hold;
  ClearUsbError();
  const uint8_t frame[kBufSize] = {9, 3, kTesterModes[size_t(item) % kTesterModes.size()]};
  // The error text is shown once, here, not also by the link.
  const bool show = Hw().usb.showErrors;
  Hw().usb.showErrors = false;
  SendConfiguratorFrame(frame);
  Hw().usb.showErrors = show;
  if (!UsbErrorText().empty()) {
    Ui().MessageBox(MsgKind::Error, UsbErrorText(), mbOK);
    return TesterModeResult::LinkError;
  }
  Clock().SleepMs(20);
  TBuf reply{};
  if (!WaitConfiguratorReply(1, 100, reply.data())) return TesterModeResult::NoReply;
  return TesterModeResult::Ok;
}

void Tester::FormShow(int item) {
  if (!IsUsbOpen()) return;
  if (SendMode(item) == TesterModeResult::NoReply) Status(kModeFailedText);
}

}  // namespace vemo
