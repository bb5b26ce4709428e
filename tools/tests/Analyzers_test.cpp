// The I2C and SPI analyzers end to end against the simulated configurator's
// ports on the virtual clock: frames, awaited replies, log texts and kinds.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "buslink/tests/support/SimFixture.h"
#include "tools/I2CAnalyzer.h"
#include "tools/SPIAnalyzer.h"

namespace vemo {
namespace {

using sim::Bytes;
using Pieces = std::vector<std::pair<std::string, std::string>>;

// Text and kind name of each stretch of one kind of a line.
Pieces LinePieces(const LogModel& m, size_t line) {
  // Neighbouring runs of the same kind are joined, so an expectation does not depend on how many
  // pieces the analyzer logged a text in. Plain text gets an empty kind name.
  Pieces out;
  for (const LogRun& r : m.Runs(line)) {
    const std::string text = m.Line(line).substr(r.begin, r.end - r.begin);
    const std::string kind = r.kind == kPlainKind ? "" : m.Kind(r.kind).name;
    if (!out.empty() && out.back().second == kind)
      out.back().first += text;
    else
      out.emplace_back(text, kind);
  }
  return out;
}

// A line begun but still empty is included, which is why many expected lists end with "".
std::vector<std::string> LogLines(const LogModel& m) {
  std::vector<std::string> out;
  for (size_t i = 0; i < m.LineCount(); ++i) out.push_back(m.Line(i));
  return out;
}

class AnalyzerTest : public testing::SimFixture {
 protected:
  LogModelAnalyzerLog log;
  const LogModel& m = log.model;

  // The I2C or SPI port commands the PC wrote, whole.
  std::vector<Bytes> PortWrites(uint8_t cmd) const {
    // The first byte of a write is the command: 11 for the I2C port, 29 for SPI. The second is the
    // length of the whole frame, the third the sub-command.
    std::vector<Bytes> out;
    for (const Bytes& w : PcWrites())
      if (!w.empty() && w[0] == cmd) out.push_back(w);
    return out;
  }
  // `address` is the 8-bit write address, so a device at 0xA0 is read through 0xA1. `ack` counts
  // the acknowledged bytes with the address included; with the default -1 the writes below are
  // acknowledged whole.
  void AddI2C(uint8_t address, Bytes data = {0xFF}, int ack = -1) {
    sim::SimBus::I2CDevice d;
    d.address = address;
    d.readData = std::move(data);
    d.ackBytes = ack;
    bus.i2c.devices.push_back(d);
  }
};

TEST(OutputLine, QuotedTextHexPairsAndInvalidLines) {
  // Quoted text turns into hex digits before the digits are paired. In A"B" the B becomes 42, the
  // digits read A42, and the bytes are A4 and a lone 2, which is 02. Text is taken as UTF-8, so č
  // gives two bytes.
  const std::pair<const char*, Bytes> valid[] = {
      {"A0\"AB\"", {0xA0, 0x41, 0x42}}, {"A0 1", {0xA0, 0x01}},          {"A\"B\"", {0xA4, 0x02}},
      {"a0 b1c2", {0xA0, 0xB1, 0xC2}},  {"\"a b\"", {0x61, 0x20, 0x62}}, {"", {}},
      {"\"č\"", {0xC4, 0x8D}},
  };
  for (const auto& [line, bytes] : valid) {
    // The 9 must be gone afterwards: parsing replaces the vector's content, and an empty line
    // leaves it empty.
    std::vector<uint8_t> out{9};
    EXPECT_TRUE(ParseOutputLine(line, out)) << line;
    EXPECT_EQ(out, bytes) << line;
  }
  // A refused line leaves the caller's bytes as they were, even though A0 before the bad character
  // is valid.
  std::vector<uint8_t> kept{1, 2};
  EXPECT_FALSE(ParseOutputLine("A0 G1", kept));
  EXPECT_FALSE(ParseOutputLine("A0,1", kept));
  EXPECT_EQ(kept, (std::vector<uint8_t>{1, 2}));
}

TEST_F(AnalyzerTest, MasterLogsTheModeAndResumesTheLineState) {
  I2CAnalyzerModel a(log);
  a.FormShow();
  a.MasterBtnClick();
  EXPECT_EQ(PortWrites(11).back(), (Bytes{11, 3, 0}));
  EXPECT_TRUE(bus.i2c.master);
  // The first new line of an empty log is the line the text goes to.
  EXPECT_EQ(LogLines(m), (std::vector<std::string>{"--- Master ---", ""}));
  EXPECT_EQ(LinePieces(m, 0), (Pieces{{"--- Master ---", "fmtMode"}}));
  EXPECT_TRUE(a.TimerEnabled());
  EXPECT_TRUE(ui.messages.empty());
}

// The delay byte counts steps of 4 us, so 1000 / 4 = 250. 1001 gives 250 as well, and the log
// shows the time really set, 250 * 4 = 1000 us.
TEST_F(AnalyzerTest, DelaySendsQuartersOfMicrosecondsAndRefusesWhatDoesNotFit) {
  I2CAnalyzerModel a(log);
  for (const char* t : {"1000", "1001"}) {
    bus.ClearTrace();
    a.SetOutputLine(t);
    a.DelayBtnClick();
    EXPECT_EQ(PortWrites(11), (std::vector<Bytes>{{11, 4, 12, 250}})) << t;
    // The last line is the empty one begun after the message, so the message is the second from
    // the end.
    EXPECT_EQ(m.Line(m.LineCount() - 2), "Delay time = 1000 us");
  }
  // The largest delay is 255 * 4 = 1020 us. 1021 is refused, although dividing it by 4 and
  // dropping the rest would still give 255.
  const std::pair<const char*, const char*> refused[] = {
      {"1021", kDelayTooLongText}, {"abc", kDelayTimeText}, {"-4", kDelayTimeText}};
  for (const auto& [t, text] : refused) {
    bus.ClearTrace();
    ui.messages.clear();
    a.SetOutputLine(t);
    a.DelayBtnClick();
    EXPECT_TRUE(PortWrites(11).empty()) << t;
    ASSERT_EQ(ui.Texts(), std::vector<std::string>{text}) << t;
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  }
}

// The output line holds the device's address and then the number of bytes to read. Count 0 is
// refused before anything is written to the port. With an absent device the START with the read
// address A1 goes unacknowledged, so sub-command 2, the STOP, follows in place of the read.
TEST_F(AnalyzerTest, SarpRefusesCountZeroAndStopsAtAnAbsentDevice) {
  I2CAnalyzerModel a(log);
  a.SetOutputLine("A0 00");
  a.SARPBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nepovolená délka 0"});
  EXPECT_TRUE(PortWrites(11).empty());

  // The clock is virtual, so the 5 ms window is exact enough to show that no further wait is
  // added.
  const int64_t t0 = clock.NowMs();
  a.SetOutputLine("A0 03");
  a.SARPBtnClick();
  EXPECT_EQ(PortWrites(11), (std::vector<Bytes>{{11, 4, 1, 0xA1}, {11, 3, 2}}));
  // Pause and the START's wait; the STOP is not waited for.
  EXPECT_GE(clock.NowMs() - t0, 100);
  EXPECT_LT(clock.NowMs() - t0, 105);
  EXPECT_EQ(LinePieces(m, m.LineCount() - 2), (Pieces{{"Zařízení A0 Neexistuje", "fmtError"}}));
  EXPECT_TRUE(a.TimerEnabled());
}

TEST_F(AnalyzerTest, SarpReadsTheCountFromThePresentDevice) {
  AddI2C(0xA0, {0x56, 0x65, 0x6D, 0x6F});
  I2CAnalyzerModel a(log);
  a.SetOutputLine("A0 03");
  a.SARPBtnClick();
  // The count byte is 0x80 + 3: the top bit asks for a STOP after the last byte. That is why no
  // STOP frame of its own follows, and the device's fourth byte stays unread.
  EXPECT_EQ(PortWrites(11), (std::vector<Bytes>{{11, 4, 1, 0xA1}, {11, 4, 4, 0x83}}));
  EXPECT_EQ(LinePieces(m, 0), (Pieces{{"S ", "fmtStartStop"},
                                      {"W:A1 ", "fmtWrite"},
                                      {"R=56 65 6D", "fmtRead"},
                                      {"P", "fmtStartStop"}}));
  EXPECT_EQ(bus.i2c.selected, -1);  // stopped
}

TEST_F(AnalyzerTest, MissingAnswerToStartGivesAnErrorAndResumes) {
  // Sub-command 11 is the START. When it stays unanswered, the user gets the message, the log
  // stays empty and the line-state timer runs again.
  bus.i2c.muteSub = 11;
  I2CAnalyzerModel a(log);
  a.StartBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kI2CErrorText});
  EXPECT_EQ(m.LineCount(), 0u);
  EXPECT_TRUE(a.TimerEnabled());
}

TEST_F(AnalyzerTest, WriteColoursWhatTheSlaveAcknowledged) {
  // With 2 acknowledged bytes the device at 0x40 accepts its address and one data byte.
  AddI2C(0x40, {0xF0}, 2);
  I2CAnalyzerModel a(log);
  // At A0 there is no device, so even the address counts as not acknowledged. At 40 the address
  // and 01 are accepted and 02 is not, so the colour changes inside the write. In 40 07 both bytes
  // fit within the two.
  struct Case {
    const char* line;
    Pieces pieces;
  } cases[] = {
      {"A0 01 02", {{"S ", "fmtStartStop"}, {"W:", "fmtWrite"}, {"A0 01 02 ", "fmtNoAck"}}},
      {"40 01 02", {{"S ", "fmtStartStop"}, {"W:40 01 ", "fmtWrite"}, {"02 ", "fmtNoAck"}}},
      {"40 07", {{"S ", "fmtStartStop"}, {"W:40 07 ", "fmtWrite"}}},
  };
  for (const Case& c : cases) {
    log.Clear();
    bus.ClearTrace();
    a.StartBtnClick();
    a.SetOutputLine(c.line);
    a.ZapsatBtnClick();
    std::vector<uint8_t> data;
    ParseOutputLine(c.line, data);
    // The frame has four bytes before the data: command, whole length, sub-command 3 and the data
    // count. The count has no 0x80 here, as this button sends no STOP.
    Bytes frame{11, uint8_t(data.size() + 4), 3, uint8_t(data.size())};
    frame.insert(frame.end(), data.begin(), data.end());
    EXPECT_EQ(PortWrites(11).back(), frame) << c.line;
    EXPECT_EQ(LinePieces(m, 0), c.pieces) << c.line;
  }
  // The simulated device keeps what follows its address, so 40 07 leaves just 07.
  EXPECT_EQ(bus.i2c.devices[0].writes.back(), (Bytes{0x07}));
}

TEST_F(AnalyzerTest, WriteOfMoreThanAFrameHoldsIsRefused) {
  I2CAnalyzerModel a(log);
  // Two digits make a byte, so this line holds 252. With the four header bytes the frame would be
  // 256 long, more than its one-byte length can tell. Both write buttons refuse it, and no START
  // goes out first.
  a.SetOutputLine(std::string(2 * 252, '1'));
  a.ZapsatBtnClick();
  a.SWPBtnClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kWriteTooLongText, kWriteTooLongText}));
  EXPECT_TRUE(PortWrites(11).empty());
  // 251 bytes make a frame of exactly 255, the longest possible. Two writes are expected because
  // the START precedes the data.
  a.SetOutputLine(std::string(2 * 251, '1'));
  a.SWPBtnClick();
  ASSERT_EQ(PortWrites(11).size(), 2u);
  EXPECT_EQ(PortWrites(11)[1].size(), 255u);
  EXPECT_EQ(PortWrites(11)[1][3], uint8_t(251 + 0x80));
}

TEST_F(AnalyzerTest, SwpWritesWithStopAndReportsAMissingAnswer) {
  AddI2C(0xA0);
  I2CAnalyzerModel a(log);
  a.SetOutputLine("A0 00 11");
  a.SWPBtnClick();
  // START first, then the data with 0x83: three bytes and the STOP bit.
  EXPECT_EQ(PortWrites(11), (std::vector<Bytes>{{11, 3, 11}, {11, 7, 3, 0x83, 0xA0, 0, 0x11}}));
  EXPECT_EQ(LinePieces(m, 0),
            (Pieces{{"S ", "fmtStartStop"}, {"W:A0 00 11 ", "fmtWrite"}, {"P", "fmtStartStop"}}));
  // Now the START is answered but the data frame is not. The S is already logged, so the error
  // text follows it on the same line.
  bus.i2c.muteSub = 3;
  a.SWPBtnClick();
  EXPECT_EQ(LinePieces(m, 1), (Pieces{{"S ", "fmtStartStop"}, {" Chyba!!!", "fmtError"}}));
}

TEST_F(AnalyzerTest, ReadsLogTheByteAndTheLastOneStops) {
  AddI2C(0xA0, {0x56, 0x65});
  I2CAnalyzerModel a(log);
  // A1 addresses the device for reading. The two reads then take its bytes in turn, 56 and 65.
  a.SetOutputLine("A1");
  a.StartBtnClick();
  a.ZapsatBtnClick();
  a.PrecistBtnClick();
  a.PosledniCteniBtnClick();
  EXPECT_EQ(m.Line(0), "S W:A1 R=56 R=65 P");
  // The last read asks for one byte with the STOP bit, 0x80 + 1, and logs the P.
  EXPECT_EQ(PortWrites(11).back(), (Bytes{11, 4, 4, 0x81}));
  bus.i2c.muteSub = 4;
  a.PrecistBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kI2CErrorText});
}

TEST_F(AnalyzerTest, ScanProbesEveryWriteAddress) {
  I2CAnalyzerModel a(log);
  a.SeznamBtnClick();
  // The probes go to the even addresses, so there are 128 of them and the one at index 127 asks
  // for 2 * 127 = 254.
  EXPECT_EQ(PortWrites(11).size(), 128u);
  EXPECT_EQ(PortWrites(11)[127], (Bytes{11, 4, 9, 254}));
  EXPECT_EQ(LogLines(m), (std::vector<std::string>{"Vyhledávání dokončeno", ""}));
  EXPECT_TRUE(a.TimerEnabled());

  log.Clear();
  AddI2C(0xA0);
  AddI2C(0x40);
  a.SeznamBtnClick();
  // The devices are listed in the order of their addresses, not in the order they were added.
  EXPECT_EQ(LogLines(m), (std::vector<std::string>{"Nalezeno 0x40", "Nalezeno 0xA0",
                                                "Vyhledávání dokončeno", ""}));
  a.SetOutputLine("40");
  a.ExistujeBtnClick();
  a.SetOutputLine("42");
  a.ExistujeBtnClick();
  EXPECT_EQ(m.Line(m.LineCount() - 4), "Zařízení 40 Existuje");
  EXPECT_EQ(m.Line(m.LineCount() - 2), "Zařízení 42 Neexistuje");
}

TEST_F(AnalyzerTest, LineStateLightsTheLampsEvery200ms) {
  bus.i2c.intLine = true;
  I2CAnalyzerModel a(log);
  std::vector<std::array<bool, 3>> shown;
  a.OnLineState = [&](bool sda, bool scl, bool i) { shown.push_back({sda, scl, i}); };
  a.FormShow();
  // The poll comes every 200 ms, so 450 ms hold two of them, at 200 and 400.
  clock.RunFor(450);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], (std::array<bool, 3>{true, true, true}));
  a.PullUpOffBtnClick();
  EXPECT_EQ(bus.i2c.pullUp, 0);
  // Without the pull-ups SDA and SCL read low, while the interrupt line keeps its own state. 250
  // ms is long enough for one more poll.
  clock.RunFor(250);
  EXPECT_EQ(shown.back(), (std::array<bool, 3>{false, false, true}));
  // Switching to slave ends the poll, and so does hiding the form.
  a.SLaveBtnClick();
  EXPECT_FALSE(a.TimerEnabled());
  a.FormShow();
  a.FormHide();
  EXPECT_FALSE(a.TimerEnabled());
  // A missing answer changes nothing.
  bus.i2c.muteSub = 14;
  a.FormShow();
  // Counted after FormShow, so the check covers the two polls that fall in the next 400 ms, both
  // unanswered.
  const size_t n = shown.size();
  clock.RunFor(400);
  EXPECT_EQ(shown.size(), n);
}

TEST_F(AnalyzerTest, APulledConfiguratorEndsTheLineStatePoll) {
  I2CAnalyzerModel a(log);
  int shown = 0;
  a.OnLineState = [&](bool, bool, bool) { ++shown; };
  a.FormShow();
  clock.RunFor(450);
  ASSERT_EQ(shown, 2);
  // 2000 ms would hold ten polls. The timer has to stop by itself, without a message for every
  // failed poll.
  bus.Unplug();
  clock.RunFor(2000);
  EXPECT_FALSE(a.TimerEnabled());
  EXPECT_LE(ui.messages.size(), 1u);
  EXPECT_EQ(shown, 2);
}

TEST_F(AnalyzerTest, LegendAndClearing) {
  I2CAnalyzerModel a(log);
  a.BitBtn3Click();
  // The legend uses the same kinds as the real entries. Its third line is split, because
  // acknowledged and unacknowledged data have different colours.
  EXPECT_EQ(LogLines(m), (std::vector<std::string>{"S - START podmínka", "P - STOP podmínka",
                                                "W:Zápis, data potvrzena ACK, data nepotvrzena "
                                                "NO ACK",
                                                "R=Přečtená data", "Chyby"}));
  EXPECT_EQ(LinePieces(m, 2), (Pieces{{"W:Zápis, data potvrzena ACK,", "fmtWrite"},
                                      {" data nepotvrzena NO ACK", "fmtNoAck"}}));
  a.SmazatBtnClick();
  // Clearing leaves no line at all, not one empty line.
  EXPECT_EQ(m.LineCount(), 0u);
}

TEST_F(AnalyzerTest, LostLinkShowsTheConnectionBoxInBothAnalyzers) {
  bus.Unplug();
  PurgeUsb();  // the failing call records the link's error
  // The messages of the failing call are dropped, so the two expected below come from the two
  // buttons.
  ui.messages.clear();
  I2CAnalyzerModel a(log);
  SpiAnalyzerModel s(log);
  a.MasterBtnClick();
  s.MasterBtnClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kLinkLostText, kLinkLostText}));
  EXPECT_EQ(std::string(kLinkLostText),
            "Chyba při práci s konfiguračním zařízením\r\nZařízení může být nepřipojeno\r\n"
            "Zkuste prohledat USB zařízení");
}

TEST(SpiSetUp, DividerAndModeByte) {
  // The values fit 8 / MHz cut to a whole number and held at 255: 4.6 gives 1.7 and so 1, 0.01
  // gives 800 and so 255. Speed 0 gets the slowest divider too.
  const std::pair<double, int> dividers[] = {{40.0, 0}, {0.01, 255}, {1.0, 8}, {0, 255}, {4.6, 1}};
  for (const auto& [mhz, d] : dividers) EXPECT_EQ(SpiDivider(mhz), d) << mhz;
  EXPECT_EQ(std::string(kSpiSetups[7]), "SCK=1, Phase=1, Sample=End");
  // The set-up index sits above the lowest bit, which marks the master: 7 * 2 + 1 = 15, and 14 for
  // the slave. Index -1 gives 1, the same as set-up 0 as master.
  EXPECT_EQ(SpiModeByte(7, true), 15);
  EXPECT_EQ(SpiModeByte(7, false), 14);
  EXPECT_EQ(SpiModeByte(-1, true), 1);
}

class SpiTest : public AnalyzerTest {
 protected:
  // Declared in the derived class, so the log it refers to is built before it and destroyed after
  // it.
  SpiAnalyzerModel s{log};
  std::vector<SpiMode> switched;
  void SetUp() override {
    AnalyzerTest::SetUp();
    s.OnSwitchControls = [this](SpiMode mode) { switched.push_back(mode); };
  }
  // Puts the analyzer in master mode, then drops the set-up's frame and log lines, so a test
  // counts its own from zero.
  void Master() {
    s.Settings.setupIndex = 7;
    s.MasterBtnClick();
    bus.ClearTrace();
    log.Clear();
  }
};

TEST_F(SpiTest, SetUpSendsModeAndDivider) {
  s.Settings.setupIndex = 7;
  s.Settings.speedMhz = 1.0;
  s.MasterBtnClick();
  s.SlaveBtnClick();
  // The frame carries the mode byte and then the divider: 15 and 8 for set-up 7 at 1 MHz as
  // master, 14 as slave.
  EXPECT_EQ(PortWrites(29), (std::vector<Bytes>{{29, 5, 0, 15, 8}, {29, 5, 0, 14, 8}}));
  EXPECT_EQ(switched, (std::vector<SpiMode>{SpiMode::Master, SpiMode::Slave}));
  EXPECT_EQ(LogLines(m), (std::vector<std::string>{"--- Master ---", "", "--- Slave ---", ""}));
  EXPECT_EQ(s.Mode(), SpiMode::Slave);
  // A refused set-up switches the controls and logs nothing.
  bus.spi.muteSub = 0;
  // The controls are switched even though the answer never comes, and the log keeps its four
  // lines.
  s.MasterBtnClick();
  EXPECT_EQ(switched.back(), SpiMode::Master);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kSpiErrorText});
  EXPECT_EQ(m.LineCount(), 4u);
}

TEST_F(SpiTest, ReadAndLongLinesSendAtMost125Bytes) {
  Master();
  // A plain read ignores the output line and clocks out 125 copies of this byte, since SPI
  // receives only while it sends.
  s.Settings.readByte = 0x5A;
  s.SetOutputLine("FF 01");
  s.PrecistBtnClick();
  ASSERT_EQ(bus.spi.exchanges.size(), 1u);
  EXPECT_EQ(bus.spi.exchanges[0], Bytes(125, 0x5A));
  EXPECT_EQ(PortWrites(29)[0][3], 125);
  // 400 digits make 200 bytes of 0x77; the first 125 are sent and the rest dropped.
  s.SetOutputLine(std::string(400, '7'));
  s.RWBtnClick();
  EXPECT_EQ(bus.spi.exchanges[1], Bytes(125, 0x77));
}

TEST_F(SpiTest, AutoSsAfterSs0LogsOneStartAndLeavesSelectInactive) {
  Master();
  // The simulated slave repeats its two bytes, so a transfer of three reads back A5 5A A5.
  bus.spi.answer = {0xA5, 0x5A};
  // Logs the S and marks the slave as selected. The transfer after it sees the mark and adds no
  // second S.
  s.SS0BtnClick();
  EXPECT_TRUE(s.SlaveSelectActive());
  s.SetOutputLine("01 02 03");
  s.RWBtnClick();
  // Sub-command 3 is the transfer with automatic slave select: four header bytes and three of data
  // make the length 7.
  EXPECT_EQ(PortWrites(29).back(), (Bytes{29, 7, 3, 3, 1, 2, 3}));
  EXPECT_EQ(LogLines(m), (std::vector<std::string>{"S W=01 02 03 P", "  R=A5 5A A5", ""}));
  EXPECT_FALSE(s.SlaveSelectActive());
  EXPECT_EQ(bus.spi.ss, 1);
  // The next one starts with its own S.
  s.ZapsatBtnClick();
  EXPECT_EQ(m.Line(2), "S W=01 02 03 P");
  // Without Auto SS: sub-command 2, no S and P.
  s.Settings.autoSS = false;
  s.ZapsatBtnClick();
  EXPECT_EQ(PortWrites(29).back(), (Bytes{29, 7, 2, 3, 1, 2, 3}));
  EXPECT_EQ(LinePieces(m, 3), (Pieces{{"W=01 02 03", "fmtWrite"}}));
}

TEST_F(SpiTest, WrongOrMissingAnswersAreLoggedAsErrors) {
  Master();
  s.SetOutputLine("01");
  s.SS0BtnClick();
  // The answer does not match what was sent. The written bytes are then logged in the error
  // colour, still closed by P.
  bus.spi.wrongEcho = true;
  s.RWBtnClick();
  bus.spi.wrongEcho = false;
  bus.spi.muteSub = 3;
  s.RWBtnClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kSpiWrongReplyText, kSpiErrorText}));
  EXPECT_EQ(LinePieces(m, 0),
            (Pieces{{"S ", "fmtStartStop"}, {"W=01", "fmtError"}, {" P", "fmtStartStop"}}));
  // The slave-select flag is left as it was.
  EXPECT_TRUE(s.SlaveSelectActive());
  // No S here: the slave still counts as selected from SS0, as the failed transfers did not clear
  // that.
  EXPECT_EQ(m.Line(1), "W=01 P");
}

TEST_F(SpiTest, SlaveReceiveLogsEachTransferUntilStop) {
  s.SlaveBtnClick();
  log.Clear();
  bus.ClearTrace();
  s.Settings.readByte = 0xEE;
  s.Settings.announceTime = 10;
  s.SetOutputLine("C1 C2");
  int passes = 0;
  // PrijemBtnClick does not return while it receives; it keeps processing messages. This hook is
  // therefore the test's way in: it advances the timers and presses Stop. The limit of 1000 passes
  // keeps a broken loop from hanging the test.
  ui.onProcessMessages = [&] {
    clock.RunDueTimers();
    // Four lines mean the heading, two transfers and the empty line begun after them.
    if (m.LineCount() >= 4 || ++passes > 1000) s.StopBtnClick();
  };
  s.PrijemBtnClick();
  EXPECT_FALSE(s.Receiving());
  // After sub-command 4 come the announce time 10, the fill byte EE, the count 2 and the two
  // prepared bytes. The log shows the fill byte as "EE..." after them.
  EXPECT_EQ(PortWrites(29).front(), (Bytes{29, 8, 4, 10, 0xEE, 2, 0xC1, 0xC2}));
  EXPECT_EQ(LogLines(m), (std::vector<std::string>{"Příjem:C1 C2 EE...", "R(0x03)=01 02 03",
                                                "R(0x03)=01 02 03", ""}));
  EXPECT_EQ(LinePieces(m, 1), (Pieces{{"R(0x03)=01 02 03", "fmtRead"}}));
  // Master ends a loop from inside it.
  ui.onProcessMessages = [this] { clock.RunDueTimers(); };
  // The log still has four lines here, so the earlier hook would press Stop as soon as messages
  // were processed during the set-up.
  s.SlaveBtnClick();
  log.Clear();
  passes = 0;
  ui.onProcessMessages = [&] {
    clock.RunDueTimers();
    if (m.LineCount() >= 3 || ++passes > 1000) s.MasterBtnClick();
  };
  s.PrijemBtnClick();
  EXPECT_FALSE(s.Receiving());
  EXPECT_EQ(s.Mode(), SpiMode::Master);
}

// The slave's receive loop ends by itself when the configurator is pulled,
// after the link's one box.
TEST_F(SpiTest, APulledConfiguratorEndsTheSlaveReceiveLoop) {
  s.SlaveBtnClick();
  ui.messages.clear();
  s.SetOutputLine("C1");
  int passes = 0;
  ui.onProcessMessages = [&] {
    clock.RunDueTimers();
    // Pulled on the fifth pass, when the loop is already running, not before it starts.
    if (++passes == 5) bus.Unplug();
    if (passes > 10'000) s.StopBtnClick();  // a bound for the test alone
  };
  s.PrijemBtnClick();
  EXPECT_LE(passes, 10'000);
  EXPECT_FALSE(s.Receiving());
  // Exactly one message: the loop must neither end silently nor report again on later passes.
  EXPECT_EQ(ui.messages.size(), 1u);
}

}  // namespace
}  // namespace vemo
