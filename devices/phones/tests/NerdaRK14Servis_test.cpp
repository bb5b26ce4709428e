// The Nerda RK14 service window's poll, live commands and displays against
// the simulated handset, on the virtual clock.
#include "devices/phones/NerdaRK14Servis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "buslink/Codecs.h"
#include "buslink/tests/support/SimFixture.h"
#include "sim/devices/NerdaRK14.h"

namespace vemo {
namespace {

using Lines = std::vector<std::string>;
using sim::Bytes;

TEST(NerdaRK14Displays, TemperatureVoltagesAndLamps) {
  // Exactly -1000 is the error value; -999 is already shown as a temperature.
  EXPECT_EQ(NerdaTemperatureText(-1000), "Teplota: Chyba");
  EXPECT_EQ(NerdaTemperatureText(-999), "Teplota: -999.0°C");
  EXPECT_EQ(NerdaTemperatureText(24.56), "Teplota: 24.6°C");

  // Builds a reply with ten four-byte singles from byte 7 on, so value i starts at 7 + 4 * i and
  // the last one ends at byte 46.
  auto show = [](std::array<float, 10> v) {
    std::array<uint8_t, 64> f{};
    for (int i = 0; i < 10; ++i) PutSingle(v[size_t(i)], &f[size_t(7 + 4 * i)]);
    return NerdaVoltages(f.data());
  };
  std::array<float, 10> normal{3.3f, 15, 5, 10, 4.6f, 2.5f, 12, 5, 1, 15.5f};
  auto s = show(normal);
  for (const LabelShow& l : s) EXPECT_EQ(l.color, clDefault) << l.text;
  EXPECT_EQ(s[0].text, "3.3V: 3.30");
  EXPECT_EQ(s[7].text, "D: 5.00");
  std::array<float, 10> v = normal;
  v[1] = 13.9f;
  s = show(v);
  EXPECT_EQ(s[1].text, "Napájení: 13.90");
  EXPECT_EQ(s[1].color, clYellow);
  v[1] = 18.01f;
  EXPECT_EQ(show(v)[1].color, clRed);
  v = normal;
  v[9] = 14.9f;  // normal on its own, but below the supply
  EXPECT_EQ(show(v)[9].color, clYellow);
  v[0] = 3.05f;
  v[7] = 4.4f;
  // A value that is no number is shown in the default colour, neither yellow nor red.
  v[8] = NAN;
  s = show(v);
  EXPECT_EQ(s[0].color, clRed);
  EXPECT_EQ(s[7].color, clYellow);
  EXPECT_EQ(s[8].color, clDefault);

  // Red is the low byte here too. Red with white gives FF in red and A0 in the other two, and no
  // lamp at all gives grey, not black.
  EXPECT_EQ(RgbwColor(1 | 8), 0xA0A0FFu);
  EXPECT_EQ(RgbwColor(1 | 2), 0x00A0A0u);
  EXPECT_EQ(RgbwColor(0), 0x606060u);
  EXPECT_EQ(RgbwColor(15), 0xFFFFFFu);
  LedShow led{};
  // The LED byte and the position in the radio group are not the same number: byte 2 is position 1
  // and byte 1 is position 2. NerdaLedByte must stay the inverse of this mapping.
  ASSERT_TRUE(NerdaLedShow(2, led));
  EXPECT_TRUE(led.lit);
  EXPECT_EQ(led.color, 0xC0C0C0u);
  EXPECT_EQ(led.groupIndex, 1);
  ASSERT_TRUE(NerdaLedShow(1, led));
  EXPECT_EQ(led.groupIndex, 2);
  EXPECT_FALSE(NerdaLedShow(3, led));
  EXPECT_EQ(NerdaLedByte(0), 0);
  EXPECT_EQ(NerdaLedByte(1), 2);
  EXPECT_EQ(NerdaLedByte(2), 1);
}

TEST(NerdaRK14Displays, HelpPages) {
  EXPECT_EQ(NerdaRK14PageHelp("IO a napětí"), "NerdaRK14\\Servis-IO a napětí.html");
  EXPECT_EQ(NerdaRK14PageHelp("A/B?C"), "NerdaRK14\\Servis-A B C.html");
  // The page name is the line's text before its value and bracket, without angle brackets; the dot
  // in "Test 1.5" belongs to the name and stays. A line with no complete pair of brackets has no
  // page.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Napájení [OK]", "NerdaRK14/V3/Napájení.html"},
      {"<Mikrofon> [chyba]", "NerdaRK14/V3/Mikrofon.html"},
      {"Linka: 3.2 [OK]", "NerdaRK14/V3/Linka.html"},
      {"Test 1.5 = 2 []", "NerdaRK14/V3/Test 1.5.html"},
      {"Bez závorek", ""},
      {"Jen [", ""},
  };
  for (const auto& [line, page] : cases) EXPECT_EQ(NerdaRK14ResultHelp(line, 3), page) << line;
}

// Runs the service window against a simulated handset. The view's callbacks read the members below
// as if they were the window's controls and record what the window shows, so a test moves a
// control by assigning a member.
class NerdaRK14ServisTest : public testing::SimFixture {
 protected:
  sim::NerdaRK14* nerda = nullptr;
  int page = npIO;
  bool resetOnHide = true;
  std::vector<bool> statuses;
  std::vector<Bytes> ios, voltages;
  int keys = -1, volumeShown = -1;
  int volume = 100, sensitivity = 128, backlight = 0, sound = 5;
  std::array<uint8_t, 7> nastav{};
  std::unique_ptr<NerdaRK14Servis> servis;

  void SetUp() override {
    SimFixture::SetUp();
    // The bus takes ownership of the handset; nerda only points at it and must not be used after
    // the bus lets it go.
    nerda = static_cast<sim::NerdaRK14*>(&bus.Add(std::make_unique<sim::NerdaRK14>(49)));
    nerda->SetPassword("tajne");
    NerdaRK14ServisView v;
    v.page = [this] { return page; };
    v.visible = [] { return true; };
    v.setStatus = [this](bool ok) { statuses.push_back(ok); };
    // Keeps a copy of bytes 7 to 18, twelve in all; the voltages below are bytes 7 to 46, ten
    // singles of four bytes.
    v.showIO = [this](const uint8_t* f) { ios.emplace_back(f + 7, f + 19); };
    v.showVoltages = [this](const uint8_t* f) { voltages.emplace_back(f + 7, f + 47); };
    v.showKeys = [this](uint8_t k) { keys = k; };
    v.showVolume = [this](uint8_t k) { volumeShown = k; };
    v.resetOnHide = [this] { return resetOnHide; };
    v.nastavBytes = [this] { return nastav; };
    v.keyBacklight = [this] { return backlight; };
    v.volume = [this] { return volume; };
    v.sensitivity = [this] { return sensitivity; };
    v.sound = [this] { return sound; };
    servis = std::make_unique<NerdaRK14Servis>(v);
    servis->ID = 49;
    servis->Password = "tajne";
  }
  void TearDown() override {
    // The window goes first, while the fixture's bus and clock are still set up.
    servis.reset();
    SimFixture::TearDown();
  }
  // Picks the requests whose byte 6 is the given subcommand and strips the first three bytes and
  // the last one. The subcommand is therefore at index 3 of each result and its data follow from
  // index 4.
  std::vector<Bytes> Requests(uint8_t sub) const {
    std::vector<Bytes> out;
    for (const Bytes& f : nerda->serviceRequests)
      if (f[6] == sub) out.emplace_back(f.begin() + 3, f.end() - 1);
    return out;
  }
};

TEST_F(NerdaRK14ServisTest, ThePollOfEachPage) {
  nerda->outputs = {0x41, 0x92};
  nerda->leds = {0, 1, 2, 0, 1};
  nerda->inputs = 0x25;
  nerda->temperature = -1000;
  servis->Show();
  EXPECT_TRUE(nerda->configMode);
  // The status is cleared before configuration mode is tried and set once the handset has accepted
  // it.
  EXPECT_EQ(statuses, (std::vector<bool>{false, true}));
  ASSERT_TRUE(servis->Polling());
  // The first poll comes 200 ms after Show, so at 199 ms nothing may have been shown.
  clock.RunFor(199);
  EXPECT_TRUE(ios.empty());
  clock.RunFor(1);
  ASSERT_EQ(ios.size(), 1u);
  // The reply carries the two output bytes, then the five LEDs, then the inputs.
  EXPECT_EQ((Bytes(ios[0].begin(), ios[0].begin() + 8)), (Bytes{0x41, 0x92, 0, 1, 2, 0, 1, 0x25}));
  ASSERT_EQ(voltages.size(), 1u);
  EXPECT_FLOAT_EQ(float(GetSingle(&voltages[0][4])), 15.2f);
  EXPECT_EQ(Requests(2), (std::vector<Bytes>{{8, 0, 12, 2}}));
  EXPECT_EQ(servis->IntervalMs(), 300);

  // PageChanged is not called here: each tick asks the view for the page, so the next one polls
  // the keys and sets the interval for that page.
  page = npTlacitka;
  nerda->keys = 0x11;
  clock.RunFor(300);
  EXPECT_EQ(keys, 0x11);
  EXPECT_EQ(servis->IntervalMs(), 200);
  page = npHlasitosti;
  nerda->speakerVolume = 77;
  clock.RunFor(200);
  EXPECT_EQ(volumeShown, 77);
  EXPECT_EQ(servis->IntervalMs(), 300);

  // A lost answer: "Chyba" for the tick and configuration mode again.
  nerda->mute = [](const Bytes& f) { return f[6] == 23; };
  // Only subcommand 23 goes unanswered, so the entry into configuration mode still gets through.
  // Clearing the flag by hand shows that the window itself entered it again within the same tick.
  nerda->configMode = false;
  statuses.clear();
  clock.RunFor(300);
  EXPECT_EQ(statuses, std::vector<bool>{false});
  EXPECT_TRUE(nerda->configMode);

  // The spectrum page has no poll; PageChanged must stop the timer on the way in and start it
  // again on the way back.
  page = npSpektrum;
  servis->PageChanged();
  EXPECT_FALSE(servis->Polling());
  page = npIO;
  servis->PageChanged();
  EXPECT_TRUE(servis->Polling());
}

TEST_F(NerdaRK14ServisTest, ATrackBarDraggedDuringThePollSendsItsLastPositionOnce) {
  servis->Show();
  int steps = 0;
  // Stands for the message loop that runs while an exchange waits for its answer. From the poll's
  // first request on, it moves both track bars five times and calls Volume while the link is busy.
  ui.onProcessMessages = [&] {
    if (LinkBusy() && steps < 5 && !Requests(2).empty()) {
      ++steps;
      volume = 100 + steps;
      sensitivity = 10 * steps;
      servis->Volume();
    }
    clock.RunDueTimers();
  };
  clock.RunFor(200);
  EXPECT_EQ(steps, 5);
  const std::vector<Bytes> sets = Requests(27);
  // The five calls collapse into one request, sent when the link is free, with the last positions:
  // volume 100 + 5 = 105 and sensitivity 10 * 5 = 50.
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0], (Bytes{10, 0, 12, 27, 105, 50}));
  EXPECT_EQ(nerda->sensitivity, 50);
  // After the poll's two exchanges.
  EXPECT_EQ(nerda->serviceRequests.back()[6], 27);
  // The poll's second exchange still follows its first directly; the waiting command may not slip
  // in between them or overlap either.
  EXPECT_EQ(nerda->serviceRequests[1][6], 6);
  EXPECT_EQ(nerda->overlapping, 0);
  EXPECT_TRUE(servis->Polling());
}

TEST_F(NerdaRK14ServisTest, LiveCommandsSendTheControls) {
  nastav = {0x81, 0xF3, 0, 2, 1, 0, 2};
  servis->Nastav();
  // The first byte is the size of the whole frame: 8 without data, as in the poll's request, and
  // 15 with the seven bytes here. The last five of those are the LEDs.
  EXPECT_EQ(Requests(1), (std::vector<Bytes>{{15, 0, 12, 1, 0x81, 0xF3, 0, 2, 1, 0, 2}}));
  EXPECT_EQ(nerda->leds, (std::array<uint8_t, 5>{0, 2, 1, 0, 2}));
  backlight = 200;
  servis->KeyBacklight();
  EXPECT_EQ(nerda->keyBacklight, 200);
  EXPECT_EQ(Requests(5).at(0)[0], 9);
  sound = 5;
  volume = 90;
  servis->Pip();
  EXPECT_EQ(nerda->beeps, (std::vector<sim::NerdaRK14::Beep>{{5, 90}}));
  EXPECT_TRUE(ui.messages.empty());
  nerda->mute = [](const Bytes&) { return true; };
  // A beep that gets no answer is dropped silently, while Nastav warns about the same failure.
  servis->Pip();
  EXPECT_TRUE(ui.messages.empty());
  servis->Nastav();
  EXPECT_EQ(ui.Texts(), Lines{"Nepodařilo se odeslat požadavek"});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
}

TEST_F(NerdaRK14ServisTest, HidingResetsOnlyWhenAsked) {
  servis->Show();
  clock.RunFor(400);
  resetOnHide = false;
  servis->Hide();
  // The poll stops whether or not a reset was asked for; only the handset's configuration mode
  // depends on resetOnHide.
  EXPECT_FALSE(servis->Polling());
  EXPECT_TRUE(nerda->configMode);
  servis->Show();
  resetOnHide = true;
  servis->Hide();
  EXPECT_FALSE(nerda->configMode);
}

TEST_F(NerdaRK14ServisTest, ResetReentersAndRestartsThePoll) {
  servis->Show();
  const int64_t start = clock.NowUs();
  servis->Reset();
  // The clock counts microseconds, hence the factor of 1000: a reset spends at least 300 + 250 ms
  // of virtual time before the handset is ready again.
  EXPECT_GE(clock.NowUs() - start, (300 + 250) * 1000);
  EXPECT_TRUE(nerda->configMode);
  EXPECT_TRUE(servis->Polling());
  EXPECT_EQ(statuses.back(), true);
  // With another password in the handset the entry after the reset is refused, so the last status
  // is false, where the successful reset above ended with true.
  nerda->SetPassword("jine");
  statuses.clear();
  servis->Reset();
  EXPECT_EQ(statuses, (std::vector<bool>{false, true, false}));
}

}  // namespace
}  // namespace vemo
