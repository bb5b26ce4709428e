#include "tools/Tester.h"

#include <chrono>
#include <cstdio>
#include <ctime>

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

TFrame FrameFromHex(const std::string& text) {
  TFrame f{};
  for (size_t i = 0; i + 1 < text.size() && i / 2 < f.size(); i += 2) {
    const int32_t hi = HexDigitValue(text[i]);
    const int32_t lo = HexDigitValue(text[i + 1]);
    if (hi < 0 || lo < 0) break;
    f[i / 2] = uint8_t(hi * 16 + lo);
  }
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
}

bool Tester::Shown(const TRadek& r) const {
  if (Options.Filtr &&
      (Options.FiltrText.empty() || r.Decoded.Plain.find(Options.FiltrText) == std::string::npos))
    return false;
  if (r.Kind == rkFrame && r.Raw.compare(0, 2, "02") == 0 && !Options.Potvrzeni) return false;
  return true;
}

void Tester::AddListingLine(uint8_t kind, const std::string& text, bool show) {
  TRadek r;
  r.Kind = kind;
  r.Raw = text;
  const int64_t now = Clock().NowMs();
  r.Time = "t=" + TesterTimeText(WallClockMs());
  const int32_t delta = Hw().HwDelta;
  if (delta == -1 || delta == 0xFFFF)
    r.Time += " SWDelta=" + std::to_string(now - lastFrameMs_);
  else
    r.Time += " HWDelta=" + std::to_string(delta);
  if (kind == rkFrame) {
    lastFrameMs_ = now;
    MessageDecoder().Settings.NamesSetting = Options.Output;
    DecodeReceivedFrame(FrameFromHex(text), r.Decoded, r.Names);
  }
  records_.push_back(std::move(r));
  if (show && Shown(records_.back())) Render(records_.back());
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

void Tester::Render(const TRadek& r) {
  auto line = [&](const std::string& text, int attr) {
    listing_.Append(text, attr);
    currentAttr_ = attr;
    listing_.NewLine();
  };
  if (r.Kind != rkFrame) {
    line(r.Raw, taStatus);
    return;
  }
  if (Options.Casy) line(r.Time, taTime);
  if (Options.Output >= 1 && !r.Names.empty()) line(r.Names, taZarizeni);
  if (Options.Output >= 2 && !r.Decoded.Errors.empty()) line(r.Decoded.Errors, taError);
  RenderStyled(Options.Output >= 2 ? r.Decoded.Commands : r.Decoded.Messages);
  listing_.NewLine();
}

void Tester::RerenderListing() {
  const bool wasRunning = TimerEnabled();
  Stop();
  listing_.BeginUpdate();
  listing_.Clear();
  for (const TRadek& r : records_)
    if (Shown(r)) Render(r);
  listing_.EndUpdate();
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
  int64_t flushed = Clock().NowMs();
  int64_t heard = flushed;
  uint8_t b[256];
  int left = 0;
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
      if (!readSomething) break;
      // A configurator that stopped answering the polls ends the pass.
      if (Clock().NowMs() - heard >= kIntervalMs) break;
      const uint8_t poll[kBufSize] = {8, 2};
      SendConfiguratorFrame(poll);
      if (in.Failed()) {
        FtdiError();
        break;
      }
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
      case 4:
        break;
      case 2:
        Status("Úspěch");
        break;
      case 3:
        Status("Neúspěch");
        break;
      case 5: {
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
        AddListingLine(rkFrame, HexRun(frame.data(), got), true);
        break;
      }
      case 6:
        result = false;
        readSomething = false;
        break;
      case 7:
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
    if (Clock().NowMs() - flushed >= kIntervalMs) {
      listing_.EndUpdate();
      Ui().ProcessMessages();
      listing_.BeginUpdate();
      flushed = Clock().NowMs();
    }
  }
  listing_.EndUpdate();
  return result;
}

void Tester::Start() {
  if (timer_ == 0 && !suspended_) timer_ = Clock().StartTimer(kIntervalMs, [this] { OnTimer(); });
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
  if (receiving_) Start();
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
  if (receiving_) Start();
}

void Tester::SuspendTimer() {
  suspended_ = true;
  Stop();
}

void Tester::ResumeTimer() {
  suspended_ = false;
  if (receiving_) Start();
}

void Tester::ZastavitButtonClick() {
  receiving_ = false;
  Stop();
}

void Tester::SmazatButtonClick() {
  lastFrameMs_ = Clock().NowMs();
  records_.clear();
  records_.shrink_to_fit();
  listing_.Clear();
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
