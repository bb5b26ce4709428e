/*
 * Turns the analyzer's buttons into port commands for the configurator and writes the answers to a
 * log. A typical handler checks the connection, holds the link, stops the line-state timer with
 * Pause, sends a frame, waits for its reply, logs it or shows an error box, and ends with Resume.
 * Handlers that send bytes use the line last given to SetOutputLine. Between commands the timer
 * asks for the line state and reports it through OnLineState.
 */
#include "tools/I2CAnalyzer.h"

#include <algorithm>

#include "buslink/Hardware.h"
#include "platform/Rtl.h"
#include "tools/HexByte.h"

namespace vemo {

namespace {

constexpr uint8_t kReplyNak = 3;
constexpr uint8_t kSubMaster = 0, kSubStartAddress = 1, kSubStop = 2, kSubWrite = 3, kSubRead = 4,
                  kSubProbe = 9, kSubStart = 11, kSubDelay = 12, kSubPullUp = 13, kSubLines = 14;

void SendI2C(uint8_t sub, const std::vector<uint8_t>& args = {}) {
  SendPortCommand(kCmdI2C, sub, args);
}

bool Acknowledged(int ms = kI2CReplyMs) {
  TBuf reply{};
  return WaitConfiguratorReply(kPortReplyAck, ms, reply.data());
}

// Reply 11 whose payload begins with `sub`; other replies 11 are passed over.
bool WaitPayload(uint8_t sub, TBuf& reply) {
  const int64_t start = Clock().NowMs();
  for (;;) {
    // The time left is counted from the first wait, so replies that are passed over do not extend
    // it: after 30 ms of them 20 ms remain.
    const int64_t left = kI2CReplyMs - (Clock().NowMs() - start);
    if (left <= 0 || !WaitConfiguratorReply(kReplyI2C, int32_t(left), reply.data())) return false;
    // reply[1] counts the payload bytes that start at reply[2], so an empty payload must not be
    // compared with sub.
    if (reply[1] >= 1 && reply[2] == sub) return true;
  }
}

}  // namespace

// Works on single digits and pairs them only at the end: A"1" collects A, 3, 1 and gives the bytes
// A3 and 01. A quote left open takes the rest of the line as text, and an empty line is valid with
// no bytes.
bool ParseOutputLine(const std::string& line, std::vector<uint8_t>& bytes) {
  // Quoted bytes join the hexadecimal text as their two digits, so an odd
  // digit before them pairs with their first one.
  std::vector<int> digits;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted) {
      digits.push_back(uint8_t(c) >> 4);
      digits.push_back(uint8_t(c) & 0x0F);
    } else if (c != ' ') {
      const int d = HexDigitValue(c);
      if (d < 0) return false;
      digits.push_back(d);
    }
  }
  bytes.clear();
  for (size_t i = 0; i < digits.size(); i += 2)
    bytes.push_back(uint8_t(i + 1 < digits.size() ? digits[i] << 4 | digits[i + 1] : digits[i]));
  return true;
}

std::string HexPairs(const uint8_t* data, size_t n, bool blankAfterEach) {
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && !blankAfterEach) s += ' ';
    s += Hex2(data[i]);
    if (blankAfterEach) s += ' ';
  }
  return s;
}

// The rows must stand in the order of AnalyzerKind, because the logs register them by position and
// look a kind up by its enum value.
const std::array<AnalyzerKindInfo, 6> kAnalyzerKinds = {{
    {"fmtMode", 0xFFC52B, fsBold},
    {"fmtStartStop", 0x0000FF, fsBold},
    {"fmtWrite", 0xFF0000, fsBold},
    {"fmtNoAck", 0x808080, fsBold},
    {"fmtRead", 0x000000, fsBold},
    {"fmtError", 0xFF00FF, fsItalic},
}};

LogModelAnalyzerLog::LogModelAnalyzerLog() {
  for (size_t i = 0; i < kAnalyzerKinds.size(); ++i)
    kinds_[i] = model.AddKind(kAnalyzerKinds[i].name, kAnalyzerKinds[i].color, clDefault,
                              kAnalyzerKinds[i].style);
}

void LogModelAnalyzerLog::AppendLog(const std::string& text, AnalyzerKind kind) {
  model.Append(text, kinds_[size_t(kind)]);
}

LogHtmlOptions AnalyzerHtmlOptions() {
  LogHtmlOptions o;
  o.fontName = "Courier New";
  o.fontSize = 13;
  o.sizeInPixels = true;
  o.textColor = clBlack;
  o.backgrounds = false;
  return o;
}

void AnalyzerError(const std::string& text) {
  Ui().MessageBox(MsgKind::Error, text, mbAbort);
}

I2CAnalyzerModel::I2CAnalyzerModel(AnalyzerLog& log) : log_(log) {}

// The timer's callback holds this, so it must not outlive the model.
I2CAnalyzerModel::~I2CAnalyzerModel() {
  StopTimer();
}

bool I2CAnalyzerModel::SetOutputLine(const std::string& line) {
  line_ = line;
  // A line that cannot be parsed leaves the bytes of the last good one in data_, so valid_ has to
  // be tested before data_ is used.
  valid_ = ParseOutputLine(line, data_);
  return valid_;
}

bool AnalyzerConnected() {
  if (IsUsbConnected()) return true;
  AnalyzerError(kLinkLostText);
  return false;
}

void SendPortCommand(uint8_t cmd, uint8_t sub, const std::vector<uint8_t>& args) {
  TBuf frame{};
  frame[0] = cmd;
  // The length counts the whole frame, with the command, the length itself and sub: a probe with
  // one argument sends 4. The caller has to keep the arguments within 252, the most this byte can
  // express.
  frame[1] = uint8_t(3 + args.size());
  frame[2] = sub;
  for (size_t i = 0; i < args.size(); ++i) frame[3 + i] = args[i];
  // Purging before the send keeps a late reply to an earlier command from being taken for the
  // answer to this one.
  PurgeUsb();
  SendConfiguratorFrame(frame.data());
}

void I2CAnalyzerModel::StopTimer() {
  if (timer_ == 0) return;
  Clock().StopTimer(timer_);
  timer_ = 0;
}

// Leaves the timer stopped, so a handler that polls on afterwards needs Resume on each of its ways
// out, the early returns included.
void I2CAnalyzerModel::Pause() {
  StopTimer();
  Clock().SleepMs(kI2CPauseMs);
}

void I2CAnalyzerModel::Resume() {
  // A running timer is kept, so calling this twice does not start a second one whose id would
  // replace the first.
  if (timer_ == 0) timer_ = Clock().StartTimer(kI2CTimerMs, [this] { Timer1Timer(); });
}

void I2CAnalyzerModel::Timer1Timer() {
  // A command or another window holds the link: skip this tick.
  if (LinkBusy()) return;
  LinkHold hold;
  SendI2C(kSubLines);
  TBuf reply{};
  if (!WaitConfiguratorReply(kReplyI2C, kI2CLineStateMs, reply.data()) || reply[1] < 3 ||
      reply[2] != kSubLines) {
    // A pulled configurator ends the poll; the next command the user gives restarts it.
    if (!IsUsbConnected()) StopTimer();
    return;
  }
  // The state comes low byte first after sub, hence the three payload bytes required above. A
  // value of 3 reports SDA and SCL set and INT clear.
  const int v = reply[3] + 256 * reply[4];
  if (OnLineState) OnLineState(v & 1, v & 2, v & 4);
}

void I2CAnalyzerModel::MasterBtnClick() {
  if (!AnalyzerConnected()) return;
  LinkHold hold;
  Pause();
  SendI2C(kSubMaster);
  if (Acknowledged()) {
    log_.NewLine();
    log_.AppendLog("--- Master ---", fmtMode);
    log_.NewLine();
  } else {
    AnalyzerError(kI2CErrorText);
  }
  Resume();
}

void I2CAnalyzerModel::SLaveBtnClick() {
  if (!AnalyzerConnected()) return;
  Pause();
}

void I2CAnalyzerModel::StartBtnClick() {
  if (!AnalyzerConnected()) return;
  LinkHold hold;
  Pause();
  SendI2C(kSubStart);
  if (Acknowledged())
    log_.AppendLog("S ", fmtStartStop);
  else
    AnalyzerError(kI2CErrorText);
  Resume();
}

void I2CAnalyzerModel::LogWrite(const std::vector<uint8_t>& bytes, size_t acked) {
  const std::string text = HexPairs(bytes, true);
  // Each byte takes three characters in the text, two digits and a blank. For A0 10 20 with 2
  // acknowledged the cut is at 6, which leaves "20 " for the other kind. The minimum keeps a count
  // larger than the write from making substr throw.
  const size_t cut = std::min(text.size(), 3 * acked);
  log_.AppendLog("W:", fmtWrite);
  log_.AppendLog(text.substr(0, cut), fmtWrite);
  log_.AppendLog(text.substr(cut), fmtNoAck);
}

void I2CAnalyzerModel::ZapsatBtnClick() {
  if (!valid_) return;
  // With the count byte in front, 251 data bytes make 252 arguments and a frame length of 255, the
  // largest a byte holds.
  if (data_.size() > size_t(kMaxI2CWrite)) {
    AnalyzerError(kWriteTooLongText);
    return;
  }
  if (!AnalyzerConnected()) return;
  LinkHold hold;
  Pause();
  std::vector<uint8_t> args{uint8_t(data_.size())};
  args.insert(args.end(), data_.begin(), data_.end());
  SendI2C(kSubWrite, args);
  TBuf reply{};
  if (!WaitPayload(kSubWrite, reply)) {
    AnalyzerError(kI2CErrorText);
    Resume();
    return;
  }
  // A reply too short to carry the count is logged as if nothing had been acknowledged.
  LogWrite(data_, reply[1] >= 2 ? reply[3] : 0);
  Resume();
}

// Reads a single byte; the caller holds the link and has paused the timer. A good reply has a
// length of 2, sub and the byte read, and another length is shown as a read error.
void I2CAnalyzerModel::Read(uint8_t f) {
  SendI2C(kSubRead, {f});
  TBuf reply{};
  if (!WaitPayload(kSubRead, reply))
    AnalyzerError(kI2CErrorText);
  else if (reply[1] == 2)
    log_.AppendLog("R=" + Hex2(reply[3]) + " ", fmtRead);
  else
    AnalyzerError("Chyba I2C - čtení");
}

void I2CAnalyzerModel::PrecistBtnClick() {
  if (!AnalyzerConnected()) return;
  LinkHold hold;
  Pause();
  Read(1);
  Resume();
}

void I2CAnalyzerModel::PosledniCteniBtnClick() {
  if (!AnalyzerConnected()) return;
  LinkHold hold;
  Pause();
  // The count of 1 with bit 7 set. P is logged after it without a kSubStop command.
  Read(0x81);
  log_.AppendLog("P", fmtStartStop);
  log_.NewLine();
  Resume();
}

void I2CAnalyzerModel::StopBtnClick() {
  if (!AnalyzerConnected()) return;
  LinkHold hold;
  Pause();
  SendI2C(kSubStop);
  if (Acknowledged()) {
    log_.AppendLog("P", fmtStartStop);
    log_.NewLine();
  } else {
    AnalyzerError("Chyba I2C - nelze zastavit při čtení");
  }
  Resume();
}

void I2CAnalyzerModel::ExistujeBtnClick() {
  if (!valid_ || data_.empty()) return;
  if (!AnalyzerConnected()) return;
  LinkHold hold;
  Pause();
  SendI2C(kSubProbe, {data_[0]});
  const uint8_t types[] = {kPortReplyAck, kReplyNak};
  TBuf reply{};
  // Waiting for both types lets a refusal end the wait at once. A refusal and a timeout both count
  // as not present.
  const bool present =
      WaitAnyConfiguratorReply(types, 2, kI2CReplyMs, reply.data()) == kPortReplyAck;
  log_.NewLine();
  log_.AppendLog("Zařízení " + Hex2(data_[0]) + (present ? " Existuje" : " Neexistuje"), fmtMode);
  log_.NewLine();
  Resume();
}

void I2CAnalyzerModel::SeznamBtnClick() {
  // 128 probes on a lost link would only wait out their time.
  if (!AnalyzerConnected()) return;
  LinkHold hold;
  log_.NewLine();
  const uint8_t types[] = {kPortReplyAck, kReplyNak};
  // Bit 0 of an I2C address byte is the read/write direction, so stepping by 2 probes each 7-bit
  // address once, in its write form.
  for (int a = 0; a < 256; a += 2) {
    SendI2C(kSubProbe, {uint8_t(a)});
    TBuf reply{};
    if (WaitAnyConfiguratorReply(types, 2, kI2CReplyMs, reply.data()) == kPortReplyAck) {
      log_.AppendLog("Nalezeno 0x" + Hex2(uint8_t(a)), fmtMode);
      log_.NewLine();
    }
    // The lost link has said so; the probes left would find nothing, and
    // the scan's end would pass a part of the list for all of it.
    if (!IsUsbConnected()) {
      Resume();
      return;
    }
  }
  log_.AppendLog("Vyhledávání dokončeno", fmtMode);
  log_.NewLine();
  Resume();
}

// Reads the raw line as a number instead of using data_, so valid_ plays no part here.
void I2CAnalyzerModel::DelayBtnClick() {
  int32_t t = 0;
  if (!TryStrToInt(line_, t) || t < 0) {
    AnalyzerError(kDelayTimeText);
    return;
  }
  if (t > kMaxI2CDelayUs) {
    AnalyzerError(kDelayTooLongText);
    return;
  }
  if (!AnalyzerConnected()) return;
  LinkHold hold;
  Pause();
  // The delay is sent in steps of 4 us, which makes the limit of 1020 exactly 255. An entry of 10
  // sends 2, and the log shows the 8 us really set.
  SendI2C(kSubDelay, {uint8_t(t / 4)});
  if (Acknowledged()) {
    log_.NewLine();
    log_.AppendLog("Delay time = " + std::to_string(t / 4 * 4) + " us", fmtMode);
    log_.NewLine();
  } else {
    AnalyzerError("Chyba");
  }
  Resume();
}

void I2CAnalyzerModel::PullUp(uint8_t p) {
  LinkHold hold;
  Pause();
  SendI2C(kSubPullUp, {p});
  if (!Acknowledged()) AnalyzerError("Chyba");
  Resume();
}

void I2CAnalyzerModel::SWPBtnClick() {
  if (!valid_) return;
  if (data_.size() > size_t(kMaxI2CWrite)) {
    AnalyzerError(kWriteTooLongText);
    return;
  }
  if (!AnalyzerConnected()) return;
  LinkHold hold;
  Pause();
  // The write is sent only once START has been acknowledged; otherwise the handler stops with a
  // box and the log stays untouched.
  SendI2C(kSubStart);
  if (!Acknowledged()) {
    AnalyzerError(kI2CErrorText);
    Resume();
    return;
  }
  log_.AppendLog("S ", fmtStartStop);
  std::vector<uint8_t> args{uint8_t(data_.size() + 0x80)};
  args.insert(args.end(), data_.begin(), data_.end());
  SendI2C(kSubWrite, args);
  TBuf reply{};
  if (!WaitPayload(kSubWrite, reply)) {
    log_.AppendLog(" Chyba!!!", fmtError);
    log_.NewLine();
    Resume();
    return;
  }
  LogWrite(data_, reply[1] >= 2 ? reply[3] : 0);
  log_.AppendLog("P", fmtStartStop);
  log_.NewLine();
  Resume();
}

// Takes the address from the first byte of the line and the number of bytes to read from the
// second: "A0 10" reads 16 bytes from device A0. Further bytes are ignored.
void I2CAnalyzerModel::SARPBtnClick() {
  if (!valid_ || data_.size() < 2) return;
  if (!AnalyzerConnected()) return;
  const uint8_t k = data_[1];
  // The count travels in bits 0-6 of the read's byte.
  if (k == 0 || k > 0x7F) {
    AnalyzerError("Nepovolená délka " + std::to_string(k));
    return;
  }
  LinkHold hold;
  Pause();
  // Bit 0 set asks for reading, so A0 and A1 in the line both address the device as A1.
  const uint8_t address = data_[0] | 1;
  SendI2C(kSubStartAddress, {address});
  if (!Acknowledged()) {
    log_.NewLine();
    log_.AppendLog("Zařízení " + Hex2(data_[0]) + " Neexistuje", fmtError);
    log_.NewLine();
    // The address command has already put a START on the bus, so a STOP follows even though no
    // device answered. Its reply is not awaited; the next command's purge comes before that
    // command is sent.
    SendI2C(kSubStop);
    Resume();
    return;
  }
  log_.AppendLog("S ", fmtStartStop);
  log_.AppendLog("W:" + Hex2(address) + " ", fmtWrite);
  // Adding 0x80 sets bit 7 above the count: 16 bytes are asked for as 0x90.
  SendI2C(kSubRead, {uint8_t(k + 0x80)});
  TBuf reply{};
  if (!WaitPayload(kSubRead, reply)) {
    AnalyzerError(kI2CErrorText);
    Resume();
    return;
  }
  // A full reply is sub and k bytes long. Another length is marked as an error, but the bytes that
  // did arrive are still logged.
  if (reply[1] != k + 1) log_.AppendLog("Chyba I2C čtení:", fmtError);
  log_.AppendLog("R=", fmtRead);
  // WaitPayload accepts only a length of at least 1, so the subtraction cannot wrap round.
  log_.AppendLog(HexPairs(reply.data() + 3, reply[1] - 1u, false), fmtRead);
  log_.AppendLog("P", fmtStartStop);
  log_.NewLine();
  Resume();
}

// Each entry is written in the kind it explains, so the legend shows the log's own colours.
void I2CAnalyzerModel::BitBtn3Click() {
  log_.NewLine();
  log_.AppendLog("S - START podmínka", fmtStartStop);
  log_.NewLine();
  log_.AppendLog("P - STOP podmínka", fmtStartStop);
  log_.NewLine();
  log_.AppendLog("W:Zápis, data potvrzena ACK,", fmtWrite);
  log_.AppendLog(" data nepotvrzena NO ACK", fmtNoAck);
  log_.NewLine();
  log_.AppendLog("R=Přečtená data", fmtRead);
  log_.NewLine();
  log_.AppendLog("Chyby", fmtError);
}

}  // namespace vemo
