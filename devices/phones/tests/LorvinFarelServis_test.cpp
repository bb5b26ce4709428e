// The DSP primitives and the Lorvin Farel service window's poll and commands
// against the simulated phone, on the virtual clock.
#include "devices/phones/LorvinFarelServis.h"

#include <gtest/gtest.h>

#include <map>

#include "buslink/Hardware.h"
#include "buslink/tests/support/SimFixture.h"
#include "devices/phones/DspService.h"
#include "devices/phones/ServisResults.h"
#include "sim/devices/LorvinFarel.h"
#include "sim/devices/ServiceDevice.h"

namespace vemo {
namespace {

using Lines = std::vector<std::string>;
using sim::Bytes;

TEST(DspText, HexTextToBytes) {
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
    int32_t point = -9, value = -9;
    EXPECT_EQ(SpectrumPointAt(c.x, c.y, c.kind, point, value), c.ok) << c.x;
    EXPECT_EQ(point, c.point) << c.x;
    EXPECT_EQ(value, c.value) << c.x;
  }
}

TEST(ServisText, ResultHelpPages) {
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
  EXPECT_EQ(ButtonsText(0x53), "Tlačítko = 13");
  EXPECT_EQ(ButtonsText(0), "Tlačítko = ");
  EXPECT_EQ(ButtonsText(0xF0), "Tlačítko = 1234");
  EXPECT_EQ(VoltageText("Linka D = ", 23.41f), "Linka D = 23.41 V");
}

class LorvinFarelServisTest : public testing::SimFixture {
 protected:
  sim::LorvinFarel* phone = nullptr;
  int page = lfpVstupy;
  int slider = 0;
  std::array<uint8_t, 3> inputs{};
  int inputShows = 0;
  std::map<int, std::string> voltages;
  std::vector<bool> statuses;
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
    servis.reset();
    SimFixture::TearDown();
  }
  // Service requests by sub-code, their bytes from 4 (index) on without the sum.
  std::vector<Bytes> Requests(uint8_t sub) const {
    std::vector<Bytes> out;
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
  phone->powerUpDelay = 2;
  EXPECT_TRUE(PowerUpDsp(47, 1));
  EXPECT_EQ(Requests(kDspSubPower).size(), 3u);
  EXPECT_TRUE(ui.messages.empty());
}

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
    nerda.script = {poll(100, 1, 9), poll(c.lastProgress, 0, 11), {{Bytes{0, 7, 40}}}};
    progress.Show("");
    bool overload = false;
    MeasurementWait how;
    EXPECT_EQ(WaitMeasurement(49, 9, overload, how), c.result);
    EXPECT_TRUE(overload);
    EXPECT_EQ(ui.Texts(), c.texts);
    EXPECT_EQ(progress.colors.front(), kOverloadColor);
    EXPECT_EQ(progress.color, clDefault);
  }
}

TEST_F(LorvinFarelServisTest, PageZeroShowsTheInputs) {
  phone->inputs = {0x81, 0x12, 0x53};
  servis->Show();
  ASSERT_TRUE(servis->Polling());
  clock.RunFor(200);
  EXPECT_EQ(inputShows, 1);
  EXPECT_EQ(inputs, (std::array<uint8_t, 3>{0x81, 0x12, 0x53}));
  EXPECT_EQ(Requests(2), (std::vector<Bytes>{{0, 12, 2, 0}}));
  EXPECT_EQ(servis->IntervalMs(), 250);
  EXPECT_EQ(statuses, std::vector<bool>{true});
}

TEST_F(LorvinFarelServisTest, AVoltageWithoutAnswerEndsTheTicksReadings) {
  page = lfpNapeti;
  phone->mute = [](const Bytes& f) { return f[6] == 3 && f[7] == 6; };  // "Napětí 1,8V"
  servis->Show();
  clock.RunFor(200);
  EXPECT_EQ(voltages, (std::map<int, std::string>{{0, "Napájecí napětí = 23.90 V"},
                                                  {1, "Napětí 3,3V = 3.31 V"}}));
  EXPECT_EQ(statuses, std::vector<bool>{false});
  EXPECT_EQ(servis->IntervalMs(), 1000);
  phone->mute = nullptr;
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
  slider = 90;
  phone->mute = [](const Bytes& f) { return f[6] == 14; };
  clock.RunFor(1000);
  EXPECT_EQ(Requests(14), (std::vector<Bytes>{{0, 12, 14, 90}}));
  // The unanswered set made the tick bad and skipped the read back.
  EXPECT_EQ(statuses.front(), false);
  EXPECT_GE(Requests(15).size(), 2u);
  EXPECT_EQ(speaker, 128);
}

TEST_F(LorvinFarelServisTest, NastavClickedDuringAVoltageExchangeGoesOutAfterIt) {
  page = lfpNapeti;
  servis->Show();
  bool clicked = false;
  size_t voltagesAtClick = 0;
  ui.onProcessMessages = [&] {
    if (!clicked && LinkBusy() && !Requests(3).empty()) {
      clicked = true;
      voltagesAtClick = phone->serviceRequests.size();
      servis->Command([this] { servis->Nastav(0x7F, 0xF7); });
    }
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

TEST_F(LorvinFarelServisTest, OnLineReadsSixteenPagesOfTheLiveSpectrum) {
  const std::optional<SpectrumValues> v = servis->OnLine(34);
  ASSERT_TRUE(v);
  EXPECT_EQ(phone->dspCommands, Bytes{34});
  const std::vector<Bytes> pages = Requests(12);
  ASSERT_EQ(pages.size(), 16u);
  for (size_t p = 0; p < 16; ++p) {
    const uint16_t a = uint16_t(p * 32);
    EXPECT_EQ(pages[p], (Bytes{uint8_t(a), 12, 12, 33, uint8_t(a >> 8), uint8_t(a)}));
  }
  const Bytes& raw = phone->buffers[33];
  EXPECT_EQ((*v)[0], raw[0] * 256 + raw[1]);
  EXPECT_EQ((*v)[255], raw[510] * 256 + raw[511]);
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(enables, (std::vector<bool>{false, true}));
}

TEST_F(LorvinFarelServisTest, OnLineLostPageAndStop) {
  phone->mute = [](const Bytes& f) { return f[6] == 12 && f[9] == 64; };
  EXPECT_FALSE(servis->OnLine(35));
  EXPECT_EQ(ui.Texts(), Lines{"Chyba při čtení na adrese 64"});
  EXPECT_EQ(phone->byteMessages.back(), (sim::CallableDevice::ByteMessage{0, 0}));
  EXPECT_EQ(Requests(12).size(), 3u);

  ui.messages.clear();
  phone->mute = nullptr;
  phone->byteMessages.clear();
  progress.onUpdate = [](testing::FakeProgress& p) {
    if (p.pos == 96) p.visible = false;  // Stop
  };
  EXPECT_FALSE(servis->OnLine(35));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(phone->byteMessages, (std::vector<sim::CallableDevice::ByteMessage>{{0, 0}}));
  EXPECT_EQ(Requests(12).size(), 3u + 3u);
}

TEST_F(LorvinFarelServisTest, RawI2CAndLcdRequests) {
  phone->i2cData = {0x01, 0x0A, 0xFF, 0x00};
  EXPECT_EQ(servis->ZiskatI2C("A1 10 04"), std::optional<std::string>("01 0A FF 00 "));
  EXPECT_EQ(phone->i2cWrites, (std::vector<Bytes>{{0xA0, 0x10}}));
  EXPECT_EQ(Requests(8), (std::vector<Bytes>{{2, 12, 8, 0xA1, 0x04}}));
  phone->i2cNak = true;
  EXPECT_EQ(servis->ZiskatI2C("A1 10 04"), std::optional<std::string>("I2C neopdovídá (NAK)"));

  servis->OdeslatLCD("1F40", "00 FF");
  ASSERT_EQ(phone->lcdWrites.size(), 1u);
  EXPECT_EQ(phone->lcdWrites[0], (Bytes{0x40, 0x1F, 0x00, 0xFF}));
  EXPECT_EQ(phone->serviceRequests.back()[3], 12);  // 10 + the data bytes
  servis->OdeslatLCD("ABCDE", "1");
  EXPECT_EQ(phone->lcdWrites[1], (Bytes{0xDE, 0xBC, 0x01}));
  servis->OdeslatI2C("\"AB\" 7");
  EXPECT_EQ(phone->i2cWrites.back(), (Bytes{0x41, 0x42, 0x07}));
  servis->OdeslatDSP("17");
  EXPECT_EQ(phone->dspCommands, Bytes{17});
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];

  const size_t sent = phone->serviceRequests.size();
  servis->OdeslatDSP("256");
  servis->OdeslatDSP("abc");
  servis->OdeslatI2C("xyz");
  servis->OdeslatI2C("\"" + std::string(244, 'a'));  // one byte over the frame
  servis->OdeslatLCD("", "00");
  servis->OdeslatLCD("12", "\"" + std::string(242, 'a'));
  EXPECT_EQ(servis->ZiskatI2C("A1 10"), std::nullopt);
  EXPECT_EQ(ui.Texts(), (Lines{"Chybný příkaz", "Chybný příkaz", "Chyba I2C dat (HEX)",
                               "Chyba I2C dat (HEX)", "Chyba adresy (HEX)", "Chyba dat (HEX)",
                               "Použítí: Adresa_I2C Adresa_Prostoru Počet_Dat"}));
  EXPECT_EQ(phone->serviceRequests.size(), sent);
}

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

}  // namespace
}  // namespace vemo
