/*
 * Builds command 29 requests for the configurator's SPI port, waits for each answer and writes the
 * outcome to the shared analyzer log. Set-up and select requests expect a plain acknowledgement,
 * while transfers and received blocks come back as replies carrying data. The parsed output line
 * is kept between calls and feeds both transfers and the receive request. The receive loop pumps
 * window messages, so other buttons run inside it and steer it through the receiving flag.
 */
#include "tools/SPIAnalyzer.h"

#include <algorithm>

#include "buslink/Hardware.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

constexpr uint8_t kCmdSpi = 29;
constexpr uint8_t kReplySpi = 28;
constexpr uint8_t kSubSetUp = 0, kSubSelect = 1, kSubExchange = 2, kSubExchangeAutoSS = 3,
                  kSubReceive = 4;
constexpr double kSpiClockHz = 36'864'000;

bool SpiAcknowledged() {
  TBuf reply{};
  return WaitConfiguratorReply(kPortReplyAck, kSpiReplyMs, reply.data());
}

}  // namespace

const std::array<const char*, 8> kSpiSetups = {
    "SCK=0, Phase=0, Sample=Center", "SCK=1, Phase=0, Sample=Center",
    "SCK=0, Phase=1, Sample=Center", "SCK=1, Phase=1, Sample=Center",
    "SCK=0, Phase=0, Sample=End",    "SCK=1, Phase=0, Sample=End",
    "SCK=0, Phase=1, Sample=End",    "SCK=1, Phase=1, Sample=End"};

// Index 5 as master gives 5 << 1 | 1 = 11; an index above 7 counts as 7.
uint8_t SpiModeByte(int setupIndex, bool master) {
  const int index = std::clamp(setupIndex, 0, 7);
  return uint8_t(index << 1 | (master ? 1 : 0));
}

// At 1 MHz, 9.216 - 1 = 8.216 rounds to 8. Speeds above 9.216 MHz end at 0, and zero, negative or
// NaN speeds give the slowest divider, 255.
uint8_t SpiDivider(double speedMhz) {
  if (!(speedMhz > 0)) return 255;
  const int64_t d = RoundHalfEven(kSpiClockHz / (speedMhz * 4 * 1'000'000) - 1);
  return uint8_t(std::clamp<int64_t>(d, 0, 255));
}

SpiAnalyzerModel::SpiAnalyzerModel(AnalyzerLog& log) : log_(log) {}

bool SpiAnalyzerModel::SetOutputLine(const std::string& line) {
  // After a failed parse, transfers and receiving return without sending anything.
  valid_ = ParseOutputLine(line, data_);
  return valid_;
}

void SpiAnalyzerModel::SetUp(bool master) {
  if (receiving_ && InsideOperation()) {
    // From inside the receive loop's wait: the loop ends first.
    receiving_ = false;
    // Kept for PrijemBtnClick, which runs the set-up once its loop has ended, so the two exchanges
    // don't interleave.
    setUpAfterLoop_ = master;
    return;
  }
  receiving_ = false;
  if (!AnalyzerConnected()) return;
  if (OnSwitchControls) OnSwitchControls(master ? SpiMode::Master : SpiMode::Slave);
  LinkHold hold;
  SendPortCommand(kCmdSpi, kSubSetUp,
                  {SpiModeByte(Settings.setupIndex, master), SpiDivider(Settings.speedMhz)});
  if (!SpiAcknowledged()) {
    AnalyzerError(kSpiErrorText);
    return;
  }
  log_.NewLine();
  log_.AppendLog(master ? "--- Master ---" : "--- Slave ---", fmtMode);
  log_.NewLine();
  if (master) ssActive_ = false;
  // Reached only after an acknowledgement; a failed set-up keeps the previous mode.
  mode_ = master ? SpiMode::Master : SpiMode::Slave;
}

void SpiAnalyzerModel::Select(uint8_t level) {
  LinkHold hold;
  SendPortCommand(kCmdSpi, kSubSelect, {level});
  if (!SpiAcknowledged()) {
    AnalyzerError(kSpiErrorText);
    return;
  }
  log_.AppendLog(level == 0 ? "S " : " P", fmtStartStop);
  ssActive_ = level == 0;
}

void SpiAnalyzerModel::Transfer(bool reading, bool showReceived) {
  if (!valid_ || data_.empty()) return;
  // When reading, the first output byte is a count, not data: 3 with a fill of 0 sends 00 00 00.
  // The cut below limits a count of 200 to 125.
  std::vector<uint8_t> bytes = reading ? std::vector<uint8_t>(data_[0], Settings.readByte) : data_;
  if (bytes.size() > size_t(kSpiMaxBytes)) bytes.resize(kSpiMaxBytes);
  const std::string text = HexPairs(bytes, false);
  const bool autoSS = Settings.autoSS;
  // A select already made by hand has its "S" in the log, so it isn't written twice.
  if (autoSS && !ssActive_) log_.AppendLog("S ", fmtStartStop);
  const uint8_t sub = autoSS ? kSubExchangeAutoSS : kSubExchange;
  std::vector<uint8_t> args{uint8_t(bytes.size())};
  args.insert(args.end(), bytes.begin(), bytes.end());
  LinkHold hold;
  SendPortCommand(kCmdSpi, sub, args);
  TBuf reply{};
  const bool answered = WaitConfiguratorReply(kReplySpi, kSpiTransferMs, reply.data());
  // reply[1] counts the subcommand byte plus the data, so it must be at least 1 for the
  // subtraction below: 4 means three bytes starting at reply[3].
  const bool matching = answered && reply[1] >= 1 && reply[2] == sub;
  log_.AppendLog("W=" + text, matching ? fmtWrite : fmtError);
  if (autoSS) log_.AppendLog(" P", fmtStartStop);
  log_.NewLine();
  if (!matching) {
    AnalyzerError(answered ? kSpiWrongReplyText : kSpiErrorText);
    return;
  }
  if (showReceived) {
    log_.AppendLog("  R=" + HexPairs(reply.data() + 3, reply[1] - 1u, false), fmtRead);
    log_.NewLine();
  }
  if (autoSS) ssActive_ = false;
}

void SpiAnalyzerModel::PrijemBtnClick() {
  receiving_ = false;
  if (!AnalyzerConnected()) return;
  if (!valid_) return;
  std::vector<uint8_t> prepared = data_;
  if (prepared.size() > size_t(kSpiMaxBytes)) prepared.resize(kSpiMaxBytes);
  const uint8_t fill = Settings.readByte;
  log_.AppendLog("Příjem:" + HexPairs(prepared, true) + IntToHex(fill, 2) + "...", fmtMode);
  log_.NewLine();
  std::vector<uint8_t> args{Settings.announceTime, fill, uint8_t(prepared.size())};
  args.insert(args.end(), prepared.begin(), prepared.end());
  {
    // Held only for the request and its acknowledgement, so handlers run from the loop below don't
    // find the link still held.
    LinkHold hold;
    SendPortCommand(kCmdSpi, kSubReceive, args);
    if (!SpiAcknowledged()) {
      AnalyzerError(kSpiErrorText);
      return;
    }
  }
  receiving_ = true;
  // A window closed meanwhile ends the loop.
  const OperationStop stop([this] { receiving_ = false; });
  while (receiving_) {
    // Stop, Master, Slave and closing the window run from here and end the loop.
    Ui().ProcessMessages();
    // A handler may just have cleared the flag; leaving here skips another wait for a reply.
    if (!receiving_) break;
    TBuf reply{};
    bool got;
    {
      LinkHold hold;
      got = WaitConfiguratorReply(kReplySpi, kSpiReplyMs, reply.data());
    }
    // Pulled, the configurator will announce nothing more: its box has said
    // so, and the loop would wait for Stop alone.
    if (!got && !IsUsbConnected()) receiving_ = false;
    // A timeout is normal while nothing arrives, so the loop simply polls again.
    if (!got || reply[1] < 2 || reply[2] != kSubReceive) continue;
    // Two counted bytes precede the data, which starts at reply[4]: a length of 5 leaves three
    // bytes.
    const uint8_t n = uint8_t(reply[1] - 2);
    log_.AppendLog("R(0x" + IntToHex(n, 2) + ")=" + HexPairs(reply.data() + 4, n, false), fmtRead);
    log_.NewLine();
  }
  // The flag is false by now, so SetUp takes its direct path instead of postponing again.
  if (setUpAfterLoop_) {
    const bool master = *setUpAfterLoop_;
    setUpAfterLoop_.reset();
    SetUp(master);
  }
}

}  // namespace vemo
