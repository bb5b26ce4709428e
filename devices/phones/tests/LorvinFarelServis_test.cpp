// The DSP primitives and the Lorvin Farel service window's poll and commands
// against the simulated phone, on the virtual clock.
#include "devices/phones/LorvinFarelServis.h"

#include <gtest/gtest.h>

#include <map>

#include "buslink/Hardware.h"
#include "buslink/tests/support/SimFixture.h"
#include "devices/common/ServisResults.h"
#include "devices/common/ServisStopped.h"
#include "devices/phones/DspService.h"
#include "devices/phones/LorvinFarel.h"
#include "mainwindow/Devices.h"
#include "sim/devices/LorvinFarel.h"
#include "sim/devices/ServiceDevice.h"

namespace vemo {
namespace {

using Lines = std::vector<std::string>;
using sim::Bytes;

// Checks the text and spectrum helpers against plain tables, then drives LorvinFarelServis and the
// free DSP functions against a simulated phone. A test sets the phone's answers or faults, calls
// Show or a command, lets the virtual clock run, and compares the requests the phone logged with
// what reached the view callbacks. The fixture holds this shared state, and the request log grows
// until a test clears it, so the order of clearing, acting and counting matters. The calibration
// tests add a tone tester and a device record and look above all at how a measurement ends.
TEST(DspText, HexTextToBytes) {
  // Quoted text goes in as character codes and the rest as hex digits taken in pairs, with a space
  // inside a pair skipped: "A 1" is the single byte A1. A digit left over becomes a byte of its
  // own, so ABC gives AB and 0C. One bad character empties the whole result, while a quote left
  // open does not.
  const std::vector<std::pair<std::string, Bytes>> cases = {{"12 \"A\" 3", {0x12, 0x41, 0x03}},
                                                            {"ABC", {0xAB, 0x0C}},
                                                            {"A 1", {0xA1}},
                                                            {"AG", {}},
                                                            {"", {}},
                                                            {"\" \"", {0x20}},
                                                            {"ff 0a", {0xFF, 0x0A}},
                                                            {"\"G\"", {0x47}},
                                                            {"1\"", {0x01}}};
  for (const auto& [text, bytes] : cases) EXPECT_EQ(HexTextToBytes(text), bytes) << text;
  // At most 255 characters are read.
  EXPECT_EQ(HexTextToBytes(std::string(300, 'F')).size(), 128u);
}

TEST(DspText, SpectrumPointAt) {
  struct Case {
    double x, y;
    SpectrumKind kind;
    int32_t point, value;
    bool ok;
  };
  // The rows sit on the limits. Points 1 and 256 are taken while 0 and 257 are refused; 127 passes
  // for Reproduktor, 128 fails for Mikrofon, and Vzdalene takes 32767.
  const Case cases[] = {
      {34, 100, SpectrumKind::Blizke, 1, 100, true},
      {8714, 100, SpectrumKind::Blizke, 257, 100, false},
      {17.0, 5, SpectrumKind::Vzdalene, 0, 5, false},
      {8680, 32767, SpectrumKind::Vzdalene, 256, 32767, true},
      {1000, 128, SpectrumKind::Mikrofon, 29, 128, false},
      {1000, 127, SpectrumKind::Reproduktor, 29, 127, true},
      {1000, -1, SpectrumKind::Blizke, 29, -1, false},
  };
  for (const Case& c : cases) {
    // Starting from -9, which no row expects, shows that both outputs are written even when the
    // position is refused.
    int32_t point = -9, value = -9;
    EXPECT_EQ(SpectrumPointAt(c.x, c.y, c.kind, point, value), c.ok) << c.x;
    EXPECT_EQ(point, c.point) << c.x;
    EXPECT_EQ(value, c.value) << c.x;
  }
}

TEST(ServisText, ResultHelpPages) {
  // The page is named by the part of the line before its value: the text is cut at "=", "[" or
  // "..." together with the one character in front of it, and angle brackets are dropped.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Napětí 3,3V = 3.31 V [OK]", "LorvinFarel\\Test\\Napětí 3,3V.html"},
      {"Napájecí napětí = ", "LorvinFarel\\Test\\Napájecí napětí.html"},
      {"<Nepodařilo se odeslat požadavek>",
       "LorvinFarel\\Test\\Nepodařilo se odeslat požadavek.html"},
      // The character before the stop goes, as the space before "=" does.
      {"Reproduktor...", "LorvinFarel\\Test\\Reprodukto.html"},
      {"Linka [chyba]", "LorvinFarel\\Test\\Linka.html"},
      {"Test", "LorvinFarel\\Test\\Test.html"},
      {"Napětí=1", "LorvinFarel\\Test\\Napět.html"},  // the character before "=" goes
  };
  for (const auto& [line, page] : cases) EXPECT_EQ(LorvinFarelResultHelp(line), page) << line;
  EXPECT_EQ(LorvinFarelPageHelp("Vstupy"), "LorvinFarel\\Vstupy.html");
  // The upper four bits are the buttons, bit 4 being button 1: 0x53 has bits 4 and 6 set, which
  // reads 13, and its low bits 0 and 1 add nothing.
  EXPECT_EQ(ButtonsText(0x53), "Tlačítko = 13");
  EXPECT_EQ(ButtonsText(0), "Tlačítko = ");
  EXPECT_EQ(ButtonsText(0xF0), "Tlačítko = 1234");
  EXPECT_EQ(VoltageText("Linka D = ", 23.41f), "Linka D = 23.41 V");
}

// Puts a simulated phone with ID 47 on the bus and gives the service window a view made of
// lambdas. page and slider are read through the view on demand, so a test may change them after
// Show; the other members record what the window reported.
class LorvinFarelServisTest : public testing::SimFixture {
 protected:
  // Not owned: the bus holds the phone, and this pointer serves to set its answers and read its
  // logs.
  sim::LorvinFarel* phone = nullptr;
  int page = lfpVstupy;
  int slider = 0;
  std::array<uint8_t, 3> inputs{};
  int inputShows = 0;
  std::map<int, std::string> voltages;
  std::vector<bool> statuses;
  // -1 means that no volume has been reported yet.
  int speaker = -1;
  std::vector<bool> enables;
  std::unique_ptr<LorvinFarelServis> servis;

  void SetUp() override {
    SimFixture::SetUp();
    phone = static_cast<sim::LorvinFarel*>(&bus.Add(std::make_unique<sim::LorvinFarel>(47)));
    LorvinFarelServisView v;
    v.page = [this] { return page; };
    v.visible = [] { return true; };
    v.showInputs = [this](uint8_t a, uint8_t b, uint8_t c) {
      inputs = {a, b, c};
      ++inputShows;
    };
    v.setVoltage = [this](int i, const std::string& t) { voltages[i] = t; };
    v.sliderPosition = [this] { return slider; };
    v.setSpeakerVolume = [this](int s) { speaker = s; };
    v.setStatus = [this](bool ok) { statuses.push_back(ok); };
    v.enableWindow = [this](bool on) { enables.push_back(on); };
    servis = std::make_unique<LorvinFarelServis>(v);
    servis->ID = 47;
  }
  void TearDown() override {
    // The window goes first, while the base fixture it runs on still stands.
    servis.reset();
    SimFixture::TearDown();
  }
  // Service requests by sub-code, their bytes from 4 (index) on without the sum.
  std::vector<Bytes> Requests(uint8_t sub) const {
    std::vector<Bytes> out;
    // Byte 6 of the frame is the sub-code, so in the returned slice it is element 2 and the
    // arguments start at element 3: {8, 12, 17, 1} is sub-code 17 with argument 1. Mute conditions
    // see the whole frame, where the same argument is byte 7.
    for (const Bytes& f : phone->serviceRequests)
      if (f[6] == sub) out.emplace_back(f.begin() + 4, f.end() - 1);
    return out;
  }
};

TEST_F(LorvinFarelServisTest, PowerUpSendsTheModeAndPollsTheDspStatusTenTimes) {
  phone->powerByte8 = 1;  // powered, but byte 8 says otherwise
  EXPECT_FALSE(PowerUpDsp(47, 3));
  EXPECT_EQ(phone->dspMode, 3);
  const std::vector<Bytes> status = Requests(kDspSubPower);
  ASSERT_EQ(status.size(), 10u);
  for (const Bytes& r : status) EXPECT_EQ(r, (Bytes{8, 12, 17, 1}));
  EXPECT_EQ(ui.Texts(), Lines{"Chyba - procesor nezapnul napájení, nelze pokračovat"});

  ui.messages.clear();
  phone->serviceRequests.clear();
  phone->powerByte8 = 0;
  // Two answers still report the power off and the third reports it on, so polling stops after
  // three requests instead of using up all ten.
  phone->powerUpDelay = 2;
  EXPECT_TRUE(PowerUpDsp(47, 1));
  EXPECT_EQ(Requests(kDspSubPower).size(), 3u);
  EXPECT_TRUE(ui.messages.empty());
}

// A change of mode ends WaitMeasurement, and the progress that comes with it decides the outcome:
// 255 is success, 254 a measuring error.
TEST_F(LorvinFarelServisTest, WaitMeasurementEndsOnTheModeChangeOnlyAtFullProgress) {
  auto& nerda =
      static_cast<sim::ServiceDevice&>(bus.Add(std::make_unique<sim::ServiceDevice>(49, 72)));
  auto poll = [](uint8_t progress, uint8_t over, uint8_t mode) {
    return std::vector<sim::ServiceDevice::Reply>{{Bytes{2, 12, 36, progress, over, mode}}};
  };
  struct Case {
    uint8_t lastProgress;
    bool result;
    Lines texts;
  };
  for (const Case& c :
       {Case{254, false, {"Došlo k chybě při měření přeslechu"}}, Case{255, true, {}}}) {
    ui.messages.clear();
    progress.colors.clear();
    // The overload flag is set in the first answer and clear in the second, so the caller's
    // overload is true at the end only if the wait remembers it. The mode moves from 9, the one
    // waited on, to 11.
    nerda.script = {poll(100, 1, 9), poll(c.lastProgress, 0, 11), {{Bytes{0, 7, 40}}}};
    // A hidden progress window stands for Stop in these tests, so the wait is given a visible one.
    progress.Show("");
    bool overload = false;
    MeasurementWait how;
    EXPECT_EQ(WaitMeasurement(49, 9, overload, how), c.result);
    EXPECT_TRUE(overload);
    EXPECT_EQ(ui.Texts(), c.texts);
    EXPECT_EQ(progress.colors.front(), kOverloadColor);
    // The overload colour is taken back at the end, so it does not carry over to the next
    // measurement.
    EXPECT_EQ(progress.color, clDefault);
  }
}

TEST_F(LorvinFarelServisTest, PageZeroShowsTheInputs) {
  phone->inputs = {0x81, 0x12, 0x53};
  servis->Show();
  ASSERT_TRUE(servis->Polling());
  // The first tick comes 200 ms after Show, so just one exchange fits in here. The tick then sets
  // the interval of this page, 250 ms.
  clock.RunFor(200);
  EXPECT_EQ(inputShows, 1);
  EXPECT_EQ(inputs, (std::array<uint8_t, 3>{0x81, 0x12, 0x53}));
  EXPECT_EQ(Requests(2), (std::vector<Bytes>{{0, 12, 2, 0}}));
  EXPECT_EQ(servis->IntervalMs(), 250);
  EXPECT_EQ(statuses, std::vector<bool>{true});
}

TEST_F(LorvinFarelServisTest, AConfiguratorPulledWhilePollingIsToldOnceAndThePollEnds) {
  servis->Show();
  clock.RunFor(600);
  ASSERT_GT(inputShows, 0);
  bus.Unplug();
  // Long enough for eight more intervals of 250 ms, each of which would add another box if the
  // poll went on.
  clock.RunFor(2000);
  // The failed exchange's box only, the lamp off, and no tick after it.
  ASSERT_EQ(ui.messages.size(), 1u) << ::testing::PrintToString(ui.Texts());
  // rfind with position 0 can match at the very start alone, so this is a "begins with" test.
  EXPECT_EQ(ui.messages[0].text.rfind("Usb", 0), 0u) << ui.messages[0].text;
  EXPECT_FALSE(statuses.back());
  EXPECT_FALSE(servis->Polling());
}

TEST_F(LorvinFarelServisTest, AVoltageWithoutAnswerEndsTheTicksReadings) {
  page = lfpNapeti;
  // Byte 7 is the channel. Channel 6 belongs to row 2 of the view, so the keys of voltages are row
  // numbers and not channel numbers.
  phone->mute = [](const Bytes& f) { return f[6] == 3 && f[7] == 6; };  // "Napětí 1,8V"
  servis->Show();
  clock.RunFor(200);
  // Rows 0 and 1 were read before the silent channel. The tick stops there, so a dead phone costs
  // one wait instead of one for each remaining row.
  EXPECT_EQ(voltages, (std::map<int, std::string>{{0, "Napájecí napětí = 23.90 V"},
                                                  {1, "Napětí 3,3V = 3.31 V"}}));
  EXPECT_EQ(statuses, std::vector<bool>{false});
  EXPECT_EQ(servis->IntervalMs(), 1000);
  phone->mute = nullptr;
  // A short answer is not a missing one: its row shows "?", the other rows are still read and the
  // tick counts as good.
  phone->shortChannels = {1};
  clock.RunFor(1100);
  EXPECT_EQ(voltages.size(), 11u);
  EXPECT_EQ(voltages[6], "Linka D = 23.41 V");
  EXPECT_EQ(voltages[9], "LineOut = ?");
  EXPECT_EQ(voltages[10], "Výstup kodeku = 1.02 V");
  EXPECT_EQ(statuses.back(), true);
}

TEST_F(LorvinFarelServisTest, ASliderMoveIsSentOnceEvenWhenUnanswered) {
  page = lfpReproduktor;
  servis->Show();
  // Show ran with the slider at 0, so the first tick finds it moved.
  slider = 90;
  phone->mute = [](const Bytes& f) { return f[6] == 14; };
  clock.RunFor(1000);
  // The phone logs a request even when mute keeps it from answering, so one entry proves that
  // later ticks did not repeat the set.
  EXPECT_EQ(Requests(14), (std::vector<Bytes>{{0, 12, 14, 90}}));
  // The unanswered set made the tick bad and skipped the read back.
  EXPECT_EQ(statuses.front(), false);
  EXPECT_GE(Requests(15).size(), 2u);
  // The set was not answered, and the read back on a later tick brings the phone's own 128, not
  // the 90 asked for.
  EXPECT_EQ(speaker, 128);
}

// Command may be called from the message loop while an exchange is still waiting for its answer.
// The action is then held back until the running tick has finished its readings, so two exchanges
// do not mix on the link.
TEST_F(LorvinFarelServisTest, NastavClickedDuringAVoltageExchangeGoesOutAfterIt) {
  page = lfpNapeti;
  servis->Show();
  bool clicked = false;
  size_t voltagesAtClick = 0;
  ui.onProcessMessages = [&] {
    // Requires a voltage request to be on its way, so that the click lands inside the exchange and
    // not between two ticks.
    if (!clicked && LinkBusy() && !Requests(3).empty()) {
      clicked = true;
      voltagesAtClick = phone->serviceRequests.size();
      servis->Command([this] { servis->Nastav(0x7F, 0xF7); });
    }
    // This hook runs in the middle of an exchange and fires the due timers itself, which gives a
    // poll tick the chance to start there; the overlapping count below must still be 0.
    clock.RunDueTimers();
  };
  clock.RunFor(300);
  ASSERT_TRUE(clicked);
  EXPECT_GT(voltagesAtClick, 0u);
  // All eleven channels, then the outputs.
  ASSERT_EQ(phone->serviceRequests.size(), 12u);
  EXPECT_EQ(phone->serviceRequests.back()[6], 1);
  EXPECT_EQ(phone->outputs, (std::array<uint8_t, 2>{0x7F, 0xF7}));
  EXPECT_EQ(phone->overlapping, 0);
  EXPECT_TRUE(servis->Polling());
}

// A spectrum is 256 values of two bytes, high byte first, which is 512 bytes or 16 pages of 32.
TEST_F(LorvinFarelServisTest, OnLineReadsSixteenPagesOfTheLiveSpectrum) {
  const std::optional<SpectrumValues> v = servis->OnLine(34);
  ASSERT_TRUE(v);
  EXPECT_EQ(phone->dspCommands, Bytes{34});
  const std::vector<Bytes> pages = Requests(12);
  ASSERT_EQ(pages.size(), 16u);
  for (size_t p = 0; p < 16; ++p) {
    // The low address byte is sent twice, as the frame's index and as the last argument. Page 9
    // starts at 288, so it goes out as 32, 12, 12, 33, 1, 32.
    const uint16_t a = uint16_t(p * 32);
    EXPECT_EQ(pages[p], (Bytes{uint8_t(a), 12, 12, 33, uint8_t(a >> 8), uint8_t(a)}));
  }
  const Bytes& raw = phone->buffers[33];
  EXPECT_EQ((*v)[0], raw[0] * 256 + raw[1]);
  EXPECT_EQ((*v)[255], raw[510] * 256 + raw[511]);
  EXPECT_FALSE(progress.visible);
  // The window is disabled for the length of the read and enabled again afterwards.
  EXPECT_EQ(enables, (std::vector<bool>{false, true}));
}

TEST_F(LorvinFarelServisTest, OnLineLostPageAndStop) {
  // Byte 9 is the low address byte, so this silences the page at 64, the third after 0 and 32. The
  // read ends there without trying the other pages.
  phone->mute = [](const Bytes& f) { return f[6] == 12 && f[9] == 64; };
  EXPECT_FALSE(servis->OnLine(35));
  EXPECT_EQ(ui.Texts(), Lines{"Chyba při čtení na adrese 64"});
  // The closing message 0, 0 goes out after a lost page as well as after Stop.
  EXPECT_EQ(phone->byteMessages.back(), (sim::CallableDevice::ByteMessage{0, 0}));
  EXPECT_EQ(Requests(12).size(), 3u);

  ui.messages.clear();
  phone->mute = nullptr;
  phone->byteMessages.clear();
  progress.onUpdate = [](testing::FakeProgress& p) {
    // Position 96 is reached after three pages of 32 bytes, so Stop takes effect before a fourth
    // request.
    if (p.pos == 96) p.visible = false;  // Stop
  };
  EXPECT_FALSE(servis->OnLine(35));
  EXPECT_EQ(ui.Texts(), Lines{kReadStoppedText});
  EXPECT_EQ(phone->byteMessages, (std::vector<sim::CallableDevice::ByteMessage>{{0, 0}}));
  // The log was not cleared in between: three requests from the lost page and three from the
  // stopped read.
  EXPECT_EQ(Requests(12).size(), 3u + 3u);
}

TEST_F(LorvinFarelServisTest, RawI2CAndLcdRequests) {
  phone->i2cData = {0x01, 0x0A, 0xFF, 0x00};
  // The text gives device address, memory address and count. The memory address is first written
  // with the lowest bit of A1 cleared, as A0 10, and then four bytes are read from A1.
  EXPECT_EQ(servis->ZiskatI2C("A1 10 04"), std::optional<std::string>("01 0A FF 00 "));
  EXPECT_EQ(phone->i2cWrites, (std::vector<Bytes>{{0xA0, 0x10}}));
  EXPECT_EQ(Requests(8), (std::vector<Bytes>{{2, 12, 8, 0xA1, 0x04}}));
  phone->i2cNak = true;
  EXPECT_EQ(servis->ZiskatI2C("A1 10 04"), std::optional<std::string>("I2C neopdovídá (NAK)"));

  servis->OdeslatLCD("1F40", "00 FF");
  ASSERT_EQ(phone->lcdWrites.size(), 1u);
  // The address goes out low byte first, in front of the data.
  EXPECT_EQ(phone->lcdWrites[0], (Bytes{0x40, 0x1F, 0x00, 0xFF}));
  EXPECT_EQ(phone->serviceRequests.back()[3], 12);  // 10 + the data bytes
  servis->OdeslatLCD("ABCDE", "1");
  // Of a longer address the low 16 bits count: ABCDE leaves BCDE, sent as DE BC.
  EXPECT_EQ(phone->lcdWrites[1], (Bytes{0xDE, 0xBC, 0x01}));
  servis->OdeslatI2C("\"AB\" 7");
  EXPECT_EQ(phone->i2cWrites.back(), (Bytes{0x41, 0x42, 0x07}));
  servis->OdeslatDSP("17");
  EXPECT_EQ(phone->dspCommands, Bytes{17});
  // The index in the failure text is evaluated only when the check fails, and then there is at
  // least one message.
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];

  // From here on each input is refused with a message before anything is sent, so the phone's log
  // must keep this length.
  const size_t sent = phone->serviceRequests.size();
  servis->OdeslatDSP("256");
  servis->OdeslatDSP("abc");
  servis->OdeslatI2C("xyz");
  servis->OdeslatI2C("\"" + std::string(244, 'a'));  // one byte over the frame
  servis->OdeslatLCD("", "00");
  // With the two address bytes this payload also comes to 244 bytes, the length refused for I2C
  // above.
  servis->OdeslatLCD("12", "\"" + std::string(242, 'a'));
  EXPECT_EQ(servis->ZiskatI2C("A1 10"), std::nullopt);
  EXPECT_EQ(ui.Texts(), (Lines{"Chybný příkaz", "Chybný příkaz", "Chyba I2C dat (HEX)",
                               "Chyba I2C dat (HEX)", "Chyba adresy (HEX)", "Chyba dat (HEX)",
                               "Použítí: Adresa_I2C Adresa_Prostoru Počet_Dat"}));
  EXPECT_EQ(phone->serviceRequests.size(), sent);
}

// Hide ends the timer, and Show starts over with the first delay of 200 ms, whatever interval the
// page had set before.
TEST_F(LorvinFarelServisTest, HidingStopsThePollAndShowingStartsItAgainAt200) {
  servis->Show();
  clock.RunFor(300);
  servis->Hide();
  EXPECT_FALSE(servis->Polling());
  const size_t n = phone->serviceRequests.size();
  clock.RunFor(1000);
  EXPECT_EQ(phone->serviceRequests.size(), n);
  servis->Show();
  EXPECT_EQ(servis->IntervalMs(), 200);
  EXPECT_TRUE(phone->configMode);
}

TEST_F(LorvinFarelServisTest, LiveMicrophoneKeepsTheMaximaOfConsistentBins) {
  int draws = 0, gauge = -1;
  LorvinFarelServisView v;
  v.page = [] { return int(lfpMikrofon); };
  v.visible = [] { return true; };
  v.drawMicrophone = [&](const SpectrumValues&) { ++draws; };
  v.setMicGauge = [&](int level) { gauge = level; };
  // Replaces the whole view, so the fixture's recorders get nothing more in this test.
  servis->SetView(v);
  SpectrumValues response{};
  // A value other than 0, so that the clearing done by the start can be seen.
  response.fill(9);
  // The window works on this very array, which is why the checks below can read the maxima from
  // it.
  servis->BindMicResponse(response);
  servis->Show();
  // The second and third numbers are the level, high byte first: 0x03 and 0x00 make 768. The later
  // 0x01 and 0x00 make 256, which is below the maximum already held for bin 7.
  phone->micAnswers = {{4, 0x01, 0x00, 0, 50, 4},   // bin 0: ignored
                       {5, 0x02, 0x00, 7, 51, 6},   // bytes 7 and 12 differ: ignored
                       {6, 0x03, 0x00, 7, 52, 6},   // bin 7 = 768
                       {7, 0x01, 0x00, 7, 53, 7}};  // lower: the maximum stays
  servis->StartMicrophone();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_TRUE(servis->LiveMicrophone);
  EXPECT_EQ(phone->dspMode, 1);
  EXPECT_EQ(Requests(kDspSubCommand).back(), (Bytes{1, 12, 20, 25}));
  for (int32_t r : response) EXPECT_EQ(r, 0);  // cleared by the start
  // Taken after the start, so that the drawing done for the cleared curve is left out of the
  // difference.
  const int cleared = draws;
  clock.RunFor(800);
  EXPECT_EQ(response[0], 0);
  EXPECT_EQ(response[7], 768);
  // A redraw happens when a bin's maximum rises: one for bin 7 and one for each higher bin that
  // got a value after the scripted answers. The ignored and the lower answers draw nothing.
  EXPECT_EQ(draws - cleared, 1 + int(std::count_if(response.begin() + 8, response.end(),
                                                   [](int32_t r) { return r > 0; })));
  EXPECT_GT(gauge, 0);
  EXPECT_EQ(servis->IntervalMs(), 150);

  servis->StopMicrophone();
  EXPECT_FALSE(servis->LiveMicrophone);
  EXPECT_FALSE(phone->micLive);
  EXPECT_TRUE(servis->Polling());
  const std::vector<Bytes> polls = Requests(kDspSubFarelPoll);
  clock.RunFor(1000);
  EXPECT_EQ(Requests(kDspSubFarelPoll).size(), polls.size());  // the page is idle
  for (const Bytes& r : polls) EXPECT_EQ(r, (Bytes{2, 12, 22, 0x80, 6}));
}

// When the start or the stop command gets no answer, the window reports it and ends its poll; Show
// is needed to get it going again.
TEST_F(LorvinFarelServisTest, MicrophoneCommandsThatAreNotTaken) {
  servis->Show();
  phone->mute = [](const Bytes& f) { return f[6] == 20; };
  servis->StartMicrophone();
  EXPECT_FALSE(servis->LiveMicrophone);
  EXPECT_FALSE(servis->Polling());  // until the window is shown again
  servis->Show();
  servis->StopMicrophone();
  EXPECT_FALSE(servis->Polling());
  EXPECT_EQ(ui.Texts(),
            (Lines{"Nepodařilo se odeslat požadavek", "Nepodařilo se odeslat požadavek"}));
  // 25 is the command that starts the live microphone and 7 the one that ends it.
  EXPECT_EQ(Requests(kDspSubCommand), (std::vector<Bytes>{{1, 12, 20, 25}, {1, 12, 20, 7}}));
}

// Adds the tone tester to the same bus, and a device entry whose type and ID match the phone, as
// the selection a calibration writes its result to.
class CalibrationTest : public LorvinFarelServisTest {
 protected:
  sim::MicrophoneTester* tester = nullptr;
  TZarizeni entry;
  std::vector<int> shown;

  void SetUp() override {
    // The base comes first, since it creates the phone and the window and readies the bus the
    // tester joins.
    LorvinFarelServisTest::SetUp();
    tester =
        static_cast<sim::MicrophoneTester*>(&bus.Add(std::make_unique<sim::MicrophoneTester>()));
    entry.Typ = kLorvinFarelType;
    entry.ID = 47;
    entry.Parametry = std::make_unique<RecordOf<TLorvinFarel>>();
  }
  void Calibrate(TZarizeni* selected) {
    servis->CalibrateMicrophone(selected, [this](int c) { shown.push_back(c); });
  }
  TLorvinFarel& Record() { return *entry.Record<TLorvinFarel>(); }
};

// Tone on, then tone off. A calibration that got as far as the tester has to leave exactly this
// pair, however it ends.
const std::vector<Bytes> kToneOnOff = {{1, 232, 3, 255}, {1, 0, 0, 0}};

TEST_F(CalibrationTest, TheResultGoesToTheRecordAndEepromByte50) {
  phone->calibrationResult = 177;
  phone->calibrationProgress = {0, 3, 7, 9, 200, 255};
  std::vector<int> gauge;  // while the measurement's window shows
  progress.onUpdate = [&](testing::FakeProgress& p) {
    // Other steps use the progress window too; a maximum of 7 picks out the measurement.
    if (p.visible && p.max == 7) gauge.push_back(p.pos);
  };
  Calibrate(&entry);
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(tester->messages, kToneOnOff);
  EXPECT_EQ(shown, std::vector<int>{177});
  EXPECT_EQ(Record().CitlivostMikrofonu, 177);
  // The entry's Zmena stays 0 although the record took a new value; EEPROM byte 50 holds the same
  // value by then.
  EXPECT_EQ(entry.Zmena, 0);
  EXPECT_EQ(phone->eeprom[50], 177);
  EXPECT_EQ(progress.titles.back(), "Měřím mikrofon");
  EXPECT_EQ(gauge, (std::vector<int>{0, 3, 7}));  // 9 and 200 leave it at 7
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(phone->i2cWrites.back(), (Bytes{208, 128, 96, 0}));
  const std::vector<Bytes> commands = Requests(kDspSubCommand);
  // 37 starts the calibration measurement and 7 ends it.
  EXPECT_EQ(commands, (std::vector<Bytes>{{2, 12, 20, 37}, {2, 12, 20, 7}}));
  EXPECT_EQ(Requests(kDspSubFarelPoll).back(), (Bytes{2, 12, 22, 128, 1}));
}

// The result is stored in the record only if the selected entry has the phone's type. A different
// type or no selection gives the message, but the phone itself still gets its value.
TEST_F(CalibrationTest, AnotherSelectionIsReportedAndTheByteStillWritten) {
  TZarizeni other;
  other.Typ = 9;
  Calibrate(&other);
  EXPECT_EQ(ui.Texts(), Lines{"Došlo k neočekávané chybě:Ztráta pointeru nebo neplatný typ"});
  EXPECT_EQ(phone->eeprom[50], phone->calibrationResult);
  ui.messages.clear();
  // Reset so that the second check cannot pass on the byte left by the first calibration.
  phone->eeprom[50] = 0;
  Calibrate(nullptr);
  EXPECT_EQ(ui.Texts(), Lines{"Došlo k neočekávané chybě:Ztráta pointeru nebo neplatný typ"});
  EXPECT_EQ(phone->eeprom[50], phone->calibrationResult);
}

// The configurator pulled while the calibration polls: it ends with the
// link's one box instead of polling until Stop.
TEST_F(CalibrationTest, APulledConfiguratorEndsItWithOneBox) {
  // There is no 255 among these, so the measurement does not report its end before the
  // configurator is pulled.
  phone->calibrationProgress = {1, 2, 3, 4, 5, 6, 7};
  int64_t pulledMs = -1;
  ui.onProcessMessages = [&] {
    clock.RunDueTimers();
    if (bus.Unplugged()) {
      // A way out for the test: if polling went on for a minute of virtual time, this acts as
      // Stop, and the checks below then fail instead of the test hanging.
      if (clock.NowMs() - pulledMs > 60'000) progress.visible = false;
    } else if (Requests(kDspSubFarelPoll).size() >= 3) {
      bus.Unplug();
      pulledMs = clock.NowMs();
    }
  };
  Calibrate(&entry);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.Texts()[0].find(" - General IO error..."), std::string::npos);
  EXPECT_LT(clock.NowMs() - pulledMs, 1'000);
  EXPECT_FALSE(progress.visible);
  EXPECT_TRUE(shown.empty());
}

TEST_F(CalibrationTest, EveryEndSwitchesTheTesterOff) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    Lines texts;
  };
  // One row for each point at which a calibration can break off. What differs is the message; the
  // clean-up checked in the loop is common to all rows.
  const std::vector<Case> cases = {
      {"EEPROM write lost",
       [this] { phone->FailWriteAt(sim::MemoryDevice::Memory::Eeprom, 50); },
       {"Citlivost mikrofonu má být nastavena na 181\r\nZapiště konfiguraci ručně"}},
      {"I2C request lost",
       [this] { phone->mute = [](const Bytes& f) { return f[6] == 7; }; },
       {"Nepodařilo se odeslat požadavek 1"}},
      {"start lost",
       [this] { phone->mute = [](const Bytes& f) { return f[6] == 20 && f[7] == 37; }; },
       {"Nepodařilo se odeslat požadavek 2"}},
      {"result lost",
       [this] { phone->mute = [](const Bytes& f) { return f[6] == 22 && f[7] == 128; }; },
       {"Nepodařilo se zjistit výsledek"}},
      {"DSP off",
       [this] { phone->powerByte8 = 1; },
       {"Chyba - procesor nezapnul napájení, nelze pokračovat", "Chyba inicializace DSP"}},
      {"overload",
       [this] { phone->overloadAt = {2}; },
       {"Došlo k přetížení při měření, zopakujte měření znovu"}},
      {"stopped with an overload",
       [this] {
         phone->overloadAt = {1};
         phone->calibrationProgress = {1, 2, 3};
         progress.onUpdate = [](testing::FakeProgress& p) {
           // Stop comes after the overload was seen, at progress 3.
           if (p.pos == 3) p.visible = false;
         };
       },
       // Nothing was measured: the overload of the part done is not news.
       {kMeasurementStoppedText}},
  };
  // Faults, answers and logs are reset for each row, so that back() and the message lists below
  // belong to the current one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    phone->ClearWriteFaults();
    phone->mute = nullptr;
    phone->powerByte8 = 0;
    phone->overloadAt.clear();
    phone->calibrationProgress = {0, 1, 2, 3, 4, 5, 6, 7, 255};
    phone->serviceRequests.clear();
    progress.onUpdate = nullptr;
    tester->messages.clear();
    ui.messages.clear();
    c.arrange();
    Calibrate(&entry);
    EXPECT_EQ(ui.Texts(), c.texts);
    if (std::string(c.name) == "EEPROM write lost") {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].title, "Chyba zápisu do EEPROM");
    }
    EXPECT_EQ(tester->messages, kToneOnOff);
    // The end command is sent even when the start was lost or the DSP did not power up.
    EXPECT_EQ(Requests(kDspSubCommand).back(), (Bytes{2, 12, 20, 7})) << "the measurement ended";
    EXPECT_EQ(progress.color, clDefault);
    EXPECT_FALSE(progress.visible);
  }
  // Without the configuration session nothing is sent, not even to the tester.
  tester->messages.clear();
  ui.messages.clear();
  servis->ID = 99;  // nobody answers its configuration session
  Calibrate(&entry);
  EXPECT_TRUE(tester->messages.empty());
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace vemo
