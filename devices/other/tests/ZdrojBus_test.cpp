// The power supply's bus work against the simulated supply: the form's read
// and write, the configure-all write and the status window's poll.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "buslink/tests/support/SimFixture.h"
#include "devices/common/DeviceFormCommands.h"
#include "devices/other/Zdroj.h"
#include "devices/other/ZdrojStav.h"
#include "mainwindow/ConfigModeEntry.h"
#include "mainwindow/Devices.h"
#include "sim/devices/PowerSupply.h"

namespace vemo {
namespace {

// Puts one simulated supply with ID 10 on the bus and one matching entry at index 0 of the device
// list, which is the index the tests pass to the form commands. Both IDs must agree, or the
// commands would address a device that is not there.
class ZdrojBusTest : public testing::SimFixture {
 protected:
  sim::PowerSupply* supply = nullptr;
  // Holds the last state passed to the enable callback. A command that switches its window off has
  // to switch it on again on failure as well, which the tests check here.
  bool enabled = true;

  void SetUp() override {
    SimFixture::SetUp();
    ResetDeviceList();
    Hw().DevTypes = {{31, "Zdroj", "Zdr"}};
    // The bus takes ownership; supply is a borrowed pointer for setting up faults and looking at
    // the memory, and must not be deleted.
    supply = static_cast<sim::PowerSupply*>(&bus.Add(std::make_unique<sim::PowerSupply>(10)));
    TZarizeni e;
    e.Typ = kZdrojType;
    e.ID = 10;
    e.HesloCfg = "vychozi";
    e.Parametry = MakeRecord(ZdrojDefaults());
    Devices().push_back(std::move(e));
  }
  void TearDown() override {
    ResetDeviceList();
    SimFixture::TearDown();
  }

  // Binds the configuration-mode entry to this fixture's enabled flag. The password is passed by
  // reference, so entering the mode can change the caller's string.
  ConfigModeEnterer Enter() {
    return [this](int32_t id, int32_t typ, std::string& password) {
      return EnterConfigModeWith([this](bool on) { enabled = on; }, id, typ, password, false);
    };
  }
  std::function<void(bool)> Enable() {
    return [this](bool on) { enabled = on; };
  }

  // EEPROM requests (read 4, write 3) on the bus: (command, address, count).
  std::vector<std::vector<int>> MemoryRequests() const {
    std::vector<std::vector<int>> out;
    // The length test has to come first, since f[8] is read afterwards. The address is sent low
    // byte first, so bytes 8 and 0 give address 8.
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() >= 9 && f[0] == 1 && (f[5] == 3 || f[5] == 4))
        out.push_back({f[5], f[6] | f[7] << 8, f[8]});
    return out;
  }
};

// Seventeen bytes split into 8 + 8 + 1, so the last request asks for a single byte at address 16.
// The bytes read go to the image alone; the entry's record and its Zmena mark change elsewhere.
TEST_F(ZdrojBusTest, ReadTakesSeventeenBytesInBlocksOfEightAndLeavesTheEntry) {
  // These values differ from the defaults, for example 0, 57 where the default CasZkratu of 900
  // would give 3, 132. A read that wrongly filled the entry would therefore fail the comparison
  // with the defaults below.
  supply->eeprom = {10, 0, 57, 5, 15, 100, 6, 90, 110, 135, 115, 57, 0, 1, 90, 110, 2};
  std::vector<uint8_t> image;
  ASSERT_TRUE(ReadFormDevice(kZdrojFormKind, 0, "vychozi", Enter(), Enable(), image));
  EXPECT_EQ(image, supply->eeprom);
  EXPECT_EQ(MemoryRequests(), (std::vector<std::vector<int>>{{4, 0, 8}, {4, 8, 8}, {4, 16, 1}}));
  EXPECT_TRUE(enabled);
  EXPECT_FALSE(progress.visible);
  EXPECT_NE(std::find(progress.titles.begin(), progress.titles.end(), "Čtu zařízení"),
            progress.titles.end());
  EXPECT_EQ(*Devices()[0].Record<TZdroj>(), ZdrojDefaults());
  EXPECT_EQ(Devices()[0].Zmena, 0);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ZdrojBusTest, ShortReadReportsAndKeepsTheImage) {
  // The first request is answered and the next five are not, which is enough for the read to give
  // up on the second block.
  supply->FailRequest(2, sim::MemoryDevice::Fault::Silent);
  supply->FailRequest(3, sim::MemoryDevice::Fault::Silent);
  supply->FailRequest(4, sim::MemoryDevice::Fault::Silent);
  supply->FailRequest(5, sim::MemoryDevice::Fault::Silent);
  supply->FailRequest(6, sim::MemoryDevice::Fault::Silent);
  std::vector<uint8_t> image = {1, 2, 3};
  EXPECT_FALSE(ReadFormDevice(kZdrojFormKind, 0, "", Enter(), Enable(), image));
  // Eight bytes did arrive, yet the caller's image is untouched: it is handed over complete or not
  // at all.
  EXPECT_EQ(image, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při načítání dat"}));
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  EXPECT_TRUE(enabled);
  EXPECT_FALSE(progress.visible);
}

// Covers the case where the form already shows ID 12 but the supply still listens on 10, so the
// old ID has to be passed separately from the entry's own.
TEST_F(ZdrojBusTest, WriteUnderTheOldIdMovesTheDeviceToTheNewOne) {
  TZdroj r = ZdrojDefaults();
  r.CasZkratu = 1000;
  Devices()[0].ID = 12;  // Změnit changed the ID
  Devices()[0].Zmena = 1;
  // Byte 0 of the image is the ID. Once the first block is stored the supply answers as 12, and
  // blocks sent to 10 after that would reach nobody.
  const ZdrojImage img = EncodeZdroj(r, 12);
  ASSERT_TRUE(WriteFormDevice(kZdrojFormKind, 0, 10, "",
                              std::vector<uint8_t>(img.begin(), img.end()), Enter(), Enable()));
  EXPECT_EQ(supply->eeprom, std::vector<uint8_t>(img.begin(), img.end()));
  EXPECT_EQ(supply->id, 12);
  // CasZkratu is stored high byte first: 1000 = 3 * 256 + 232.
  EXPECT_EQ(supply->eeprom[1], 3);
  EXPECT_EQ(supply->eeprom[2], 232);
  EXPECT_EQ(Devices()[0].Zmena, 0);
  EXPECT_EQ(MemoryRequests(), (std::vector<std::vector<int>>{{3, 0, 8}, {3, 8, 8}, {3, 16, 1}}));
  // The first block went to the old ID, the rest to the new one.
  std::vector<int> dests;
  // f[1] is the destination of the request.
  for (const sim::Bytes& f : bus.SentOnBus())
    if (f.size() >= 9 && f[0] == 1 && f[5] == 3) dests.push_back(f[1]);
  EXPECT_EQ(dests, (std::vector<int>{10, 12, 12}));
  EXPECT_TRUE(ui.messages.empty());
}

// Block 0 is written and the block at address 8 gets no answer, so the message names 8. Zmena must
// stay 1, because the supply now holds just part of the new settings.
TEST_F(ZdrojBusTest, ShortWriteNamesTheAddressAndKeepsTheMark) {
  Devices()[0].Zmena = 1;
  for (int n = 2; n <= 6; ++n) supply->FailRequest(n, sim::MemoryDevice::Fault::Silent);
  const ZdrojImage img = EncodeZdroj(ZdrojDefaults(), 10);
  EXPECT_FALSE(WriteFormDevice(kZdrojFormKind, 0, 10, "",
                               std::vector<uint8_t>(img.begin(), img.end()), Enter(), Enable()));
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při zápisu dat na adrese 8"}));
  EXPECT_EQ(Devices()[0].Zmena, 1);
  EXPECT_TRUE(enabled);
}

// The entry keeps "vychozi" while the supply wants "tajne", so the user is asked. The typed
// password serves this read but is not stored in the entry.
TEST_F(ZdrojBusTest, TypedPasswordServesOneCommandOnly) {
  supply->password = "tajne";
  ui.promptAnswers = {{true, "tajne"}};
  std::vector<uint8_t> image;
  ASSERT_TRUE(ReadFormDevice(kZdrojFormKind, 0, Devices()[0].HesloCfg, Enter(), Enable(), image));
  EXPECT_EQ(Devices()[0].HesloCfg, "vychozi");
  EXPECT_EQ(ui.prompts.size(), 1u);
  // Taking the supply out of configuration mode makes the next read enter it anew. The one
  // prepared answer is used up by then, so the second prompt ends in failure.
  supply->configMode = false;
  EXPECT_FALSE(ReadFormDevice(kZdrojFormKind, 0, Devices()[0].HesloCfg, Enter(), Enable(), image));
  EXPECT_EQ(ui.prompts.size(), 2u);  // asked again
}

// This write takes neither an old ID nor the enter and enable callbacks: the run around it has its
// own progress window, and the address comes from the entry.
TEST_F(ZdrojBusTest, ConfigureAllWritesUnderTheEntryId) {
  progress.Show("Konfiguruji");  // the run's progress window
  Devices()[0].Zmena = 1;
  Devices()[0].Record<TZdroj>()->MaxProud = 22;
  const ZdrojImage img = EncodeZdroj(*Devices()[0].Record<TZdroj>(), 10);
  ASSERT_TRUE(
      WriteConfigureAllEntry(kZdrojFormKind, 0, std::vector<uint8_t>(img.begin(), img.end())));
  EXPECT_EQ(supply->eeprom[4], 22);
  EXPECT_EQ(Devices()[0].Zmena, 0);

  Devices()[0].Zmena = 1;
  for (int n = 1; n <= 5; ++n) supply->FailRequest(n, sim::MemoryDevice::Fault::Silent);
  EXPECT_FALSE(
      WriteConfigureAllEntry(kZdrojFormKind, 0, std::vector<uint8_t>(img.begin(), img.end())));
  // The text carries no address here, unlike the one from the form's write, but the Zmena mark is
  // kept in the same way.
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při zápisu dat"}));
  EXPECT_EQ(Devices()[0].Zmena, 1);
}

// --- the status window's poll

class ZdrojStavTest : public ZdrojBusTest {
 protected:
  std::map<ZdrojStavLabel, std::string> labels;
  std::map<ZdrojStavLed, bool> leds;
  // Keeps each value set for the yellow lamp in order, since the last state alone could not tell
  // blinking from a steady light.
  std::vector<bool> yellowHistory;
  bool warning = false;
  bool visible = true;
  int closes = 0;
  std::unique_ptr<ZdrojStavPoller> poller;

  void SetUp() override {
    ZdrojBusTest::SetUp();
    // The poller reaches the window through these callbacks alone, so maps and flags can stand in
    // for it. They capture this, and the poller must not outlive the fixture.
    poller = std::make_unique<ZdrojStavPoller>(
        ZdrojStavView{.setLabel = [this](ZdrojStavLabel l, const std::string& t) { labels[l] = t; },
                      .setLed =
                          [this](ZdrojStavLed l, bool lit) {
                            leds[l] = lit;
                            if (l == ZdrojStavLed::Yellow) yellowHistory.push_back(lit);
                          },
                      .showWarning = [this](bool s) { warning = s; },
                      .visible = [this] { return visible; },
                      .close =
                          [this] {
                            // Closing also makes the window invisible, so that the poller finds
                            // the same state as after a real close.
                            visible = false;
                            ++closes;
                          }});
  }
  void TearDown() override {
    // The poller goes first, while the bus and the device list it was set up with still exist.
    poller.reset();
    ZdrojBusTest::TearDown();
  }

  void Open() {
    // On failure the assertion returns from Open, so Start is not called after a refused Prepare.
    ASSERT_TRUE(poller->Prepare(10, Enable()));
    poller->Start();
  }
  // Runs ticks until `n` questions for item 1 were asked.
  void Ticks(int n) {
    // The target is relative to the questions already asked, so calls can follow one another. The
    // guard ends the loop after 1000 steps of 50 when the poll has stopped asking; it reports
    // nothing itself, so the tests check the outcome.
    const size_t target = Item1Count() + size_t(n);
    for (int guard = 0; guard < 1000 && Item1Count() < target; ++guard) clock.RunFor(50);
  }
  size_t Item1Count() const {
    // Item 1 is the question that goes out on each tick. Counting the statistics items as well
    // would make a fifth tick look like nine.
    return size_t(std::count(supply->statusQuestions.begin(), supply->statusQuestions.end(), 1));
  }
};

TEST_F(ZdrojStavTest, OpeningShowsUnknownLiveTextsAndDarkLamps) {
  Open();
  EXPECT_EQ(labels[ZdrojStavLabel::Stav], "Stav: Nezjišťěno");
  EXPECT_EQ(labels[ZdrojStavLabel::Vystup], "Výstup: Nezjišťěno");
  EXPECT_EQ(labels[ZdrojStavLabel::Proud], "Proud: Nezjišťěno");
  EXPECT_EQ(labels[ZdrojStavLabel::NapetiAku], "Napětí akumulátoru: Nezjišťěno");
  EXPECT_FALSE(leds[ZdrojStavLed::Green] || leds[ZdrojStavLed::Yellow] || leds[ZdrojStavLed::Red]);
  // Start asks nothing at once; the first question waits for the clock, so the unknown texts are
  // what the user sees first.
  EXPECT_TRUE(supply->statusQuestions.empty());
  EXPECT_TRUE(enabled);
}

// Prepare needs an answer from the configurator. When none comes it reports, fails and leaves the
// window enabled.
TEST_F(ZdrojStavTest, OpeningWithASilentConfiguratorReports) {
  bus.SetSilent(true);
  EXPECT_FALSE(poller->Prepare(10, Enable()));
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"USB konfigurátor neodpovídá, zkuste to znovu"}));
  EXPECT_TRUE(enabled);
}

TEST_F(ZdrojStavTest, ChargingFromMainsLightsYellowSteadilyAndGreen) {
  // The low bits give the source, 1 for mains, and 0x80 adds charging. Current and voltage come in
  // tenths: 12 shows as 1.2 A and 132 as 13.2 V.
  supply->state = 0x81;
  supply->output = 3;
  supply->current = 12;
  supply->batteryVoltage = 132;
  Open();
  Ticks(1);
  EXPECT_EQ(labels[ZdrojStavLabel::Stav], "Stav: Zapnuto, napájení za sítě, nabíjení aku");
  EXPECT_EQ(labels[ZdrojStavLabel::Vystup], "Výstup: Zapnut");
  EXPECT_EQ(labels[ZdrojStavLabel::Proud], "Proud: 1.2 A");
  EXPECT_EQ(labels[ZdrojStavLabel::NapetiAku], "Napětí akumulátoru: 13.2 V");
  EXPECT_TRUE(leds[ZdrojStavLed::Yellow]);
  EXPECT_TRUE(leds[ZdrojStavLed::Green]);
  EXPECT_FALSE(leds[ZdrojStavLed::Red]);
  // A second tick is needed to tell a steady lamp from one that blinks and happens to be lit on
  // the first.
  Ticks(1);
  EXPECT_TRUE(leds[ZdrojStavLed::Yellow]);
}

TEST_F(ZdrojStavTest, OnBatteryNotChargingBlinksYellowTickByTick) {
  supply->state = 0x02;
  Open();
  // Opening sets the lamp too, so the history is emptied to hold just what the ticks do.
  yellowHistory.clear();
  Ticks(4);
  EXPECT_EQ(yellowHistory, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(labels[ZdrojStavLabel::Stav], "Stav: Zapnuto, napájení z akumulátoru");
  // The same battery state with the charging bit added; the lamp now has to stay lit on both
  // ticks.
  supply->state = 0x82;
  yellowHistory.clear();
  Ticks(2);
  EXPECT_EQ(yellowHistory, (std::vector<bool>{true, true}));
}

TEST_F(ZdrojStavTest, ShortCircuitLightsRedAndKeepsGreenDark) {
  supply->state = 0x01;
  // State 1 still means powered from mains, so it is the output value 4 that lights red and keeps
  // green off.
  supply->output = 4;
  Open();
  Ticks(1);
  EXPECT_EQ(labels[ZdrojStavLabel::Vystup], "Výstup: Zkrat");
  EXPECT_TRUE(leds[ZdrojStavLed::Red]);
  EXPECT_FALSE(leds[ZdrojStavLed::Green]);
}

TEST_F(ZdrojStavTest, TextsOfStatesAndOutputs) {
  EXPECT_EQ(ZdrojStateText(0), "Stav: Vypnuto");
  EXPECT_EQ(ZdrojStateText(3), "Stav: Chyba");
  // The charging text is added to whatever the low bits say, here 0 for switched off.
  EXPECT_EQ(ZdrojStateText(0x80), "Stav: Vypnuto, nabíjení aku");
  EXPECT_EQ(ZdrojOutputText(1), "Výstup: Zapínání");
  EXPECT_EQ(ZdrojOutputText(2), "Výstup: Zapínání 2 (PP)");
  EXPECT_EQ(ZdrojOutputText(0), "Výstup: Vypnut");
  EXPECT_EQ(ZdrojOutputText(5), "Výstup: Chyba");
  // 93784 = 86400 + 2 * 3600 + 3 * 60 + 4. Leading zero parts are kept, as the next line shows.
  EXPECT_EQ(ZdrojDurationText(93784), "1d 2h 3m 4s");
  EXPECT_EQ(ZdrojDurationText(59), "0d 0h 0m 59s");
}

// The first four ticks ask item 1 alone. The fifth asks it as usual and then items 3 to 10 in
// order, which gives thirteen questions in total.
TEST_F(ZdrojStavTest, StatisticsOnEveryFifthTick) {
  supply->timePowered = 93784;
  supply->timeOnBattery = 61;
  // Above 2147483647, so the count would show as negative if it passed through a signed 32-bit
  // value.
  supply->switchOns = 4000000000u;
  supply->switchesToBattery = 3;
  supply->capacity = 7.25f;
  supply->chargingCycles = 42;
  supply->cyclesLastMinute = 1;
  supply->sinceSwitchOn = 3600;
  Open();
  Ticks(4);
  EXPECT_EQ(std::count(supply->statusQuestions.begin(), supply->statusQuestions.end(), 3), 0);
  Ticks(1);
  EXPECT_EQ(supply->statusQuestions,
            (std::vector<uint8_t>{1, 1, 1, 1, 1, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(labels[ZdrojStavLabel::CasNapajeni], "Čas napájení: 1d 2h 3m 4s");
  EXPECT_EQ(labels[ZdrojStavLabel::CasAku], "Doba provozu z akumulátoru: 0d 0h 1m 1s");
  EXPECT_EQ(labels[ZdrojStavLabel::PocetZapnuti], "Počet zapnutí: 4000000000");
  EXPECT_EQ(labels[ZdrojStavLabel::PrepnutiNaAku], "Počet přepnutí na akumulátor: 3");
  EXPECT_EQ(labels[ZdrojStavLabel::ZivotnostAku], "Odhadovaná kapacita akumulátoru: 7.250 Ah");
  EXPECT_EQ(labels[ZdrojStavLabel::PocetNabijecichCyklu], "Počet nabíjecích cyklů: 42");
  EXPECT_EQ(labels[ZdrojStavLabel::PoslednichCyklu], "Poslední nabíjecí cykly v minutě: 1");
  EXPECT_EQ(labels[ZdrojStavLabel::PosledniZapnuti], "Doba od posledního zapnutí: 0d 1h 0m 0s");
  EXPECT_FALSE(warning);
  EXPECT_TRUE(poller->Running());
}

// The warning needs a known capacity below 0.5 Ah together with more than 500 cycles or more than
// one cycle in the last minute. The cases sit on both sides of those limits: 500 cycles with 1
// does not warn, 501 with 0 does. A capacity of -1 means unknown, shows as "?" and does not warn.
TEST_F(ZdrojStavTest, WornBatteryWarning) {
  struct Case {
    uint32_t cycles;
    uint8_t lastMinute;
    float capacity;
    bool warned;
    const char* capacityText;
  };
  for (const Case& c : {Case{501, 0, 0.4f, true, "0.400 Ah"}, Case{500, 1, 0.4f, false, "0.400 Ah"},
                        Case{0, 2, 0.4f, true, "0.400 Ah"}, Case{501, 2, -1.0f, false, "? Ah"},
                        Case{501, 2, 0.5f, false, "0.500 Ah"}}) {
    supply->chargingCycles = c.cycles;
    supply->cyclesLastMinute = c.lastMinute;
    supply->capacity = c.capacity;
    // Starts from the opposite value, so the poll must really set the warning and not just leave
    // it alone.
    warning = !c.warned;
    Open();
    Ticks(5);
    EXPECT_EQ(warning, c.warned) << c.cycles << " " << c.capacity;
    EXPECT_EQ(labels[ZdrojStavLabel::ZivotnostAku],
              std::string("Odhadovaná kapacita akumulátoru: ") + c.capacityText);
    // The same poller is opened again for the next case, so it has to be stopped first.
    poller->Stop();
  }
}

// Silence on item 6 gives up the rest of this round: the texts filled before it keep their values
// and the later ones are marked unknown. The poll itself carries on.
TEST_F(ZdrojStavTest, MissingStatisticsItemMarksItAndTheLaterOnes) {
  supply->silentItems = {6};
  Open();
  Ticks(5);
  // The 12 is what the simulated supply reports by itself; this test does not set it.
  EXPECT_EQ(labels[ZdrojStavLabel::PocetZapnuti], "Počet zapnutí: 12");
  EXPECT_EQ(labels[ZdrojStavLabel::PrepnutiNaAku], "Počet přepnutí na akumulátor: Nezjištěno");
  EXPECT_EQ(labels[ZdrojStavLabel::ZivotnostAku], "Odhadovaná kapacita akumulátoru: Nezjištěno");
  EXPECT_EQ(labels[ZdrojStavLabel::PosledniZapnuti], "Doba od posledního zapnutí: Nezjištěno");
  EXPECT_TRUE(poller->Running());
  // Polling goes on.
  Ticks(1);
}

TEST_F(ZdrojStavTest, MissingAnswerShowsUnknownAndPingsTheConfigurator) {
  supply->state = 0x81;
  Open();
  Ticks(1);
  ASSERT_EQ(labels[ZdrojStavLabel::Stav], "Stav: Zapnuto, napájení za sítě, nabíjení aku");
  supply->silentItems = {1};
  // Emptied so that the ping counted below can only come from after the supply went silent.
  bus.ClearTrace();
  Ticks(1);
  // Ticks waits for the question, not for its outcome, so this leaves time for the missing answer
  // to be noticed and the ping to be sent.
  clock.RunFor(200);
  EXPECT_EQ(labels[ZdrojStavLabel::Stav], "Stav: Nezjišťěno");
  EXPECT_EQ(labels[ZdrojStavLabel::NapetiAku], "Napětí akumulátoru: Nezjišťěno");
  EXPECT_FALSE(leds[ZdrojStavLed::Yellow] || leds[ZdrojStavLed::Green]);
  EXPECT_GE(CountWrites({0, 2}), 1);  // the ping
  EXPECT_TRUE(poller->Running());
  EXPECT_EQ(closes, 0);
}

// The supply and the configurator are both out of reach here, unlike in the test above, so the
// window is closed, and one message is shown, not one per tick.
TEST_F(ZdrojStavTest, SilentConfiguratorClosesTheWindow) {
  Open();
  Ticks(1);
  bus.SetSilent(true);
  clock.RunFor(1000);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"USB konfigurátor neodpovídá, zkuste to znovu"}));
  EXPECT_FALSE(poller->Running());
}

TEST_F(ZdrojStavTest, AnswerOfAnotherKindIsIgnored) {
  supply->statusLength = 5;
  Open();
  Ticks(3);
  EXPECT_EQ(labels[ZdrojStavLabel::Stav], "Stav: Nezjišťěno");
  EXPECT_TRUE(poller->Running());
  // Three questions went out, but an answer of the wrong length does not advance the count, so it
  // does not bring the statistics round nearer either.
  EXPECT_EQ(poller->TickCount(), 0);
}

TEST_F(ZdrojStavTest, TickIsSkippedWhileTheLinkIsBusy) {
  Open();
  {
    // Holds the link until the end of this block. Ticks that fall into it are dropped, not saved
    // up: afterwards a single question follows.
    LinkHold hold;
    clock.RunFor(1000);
  }
  EXPECT_TRUE(supply->statusQuestions.empty());
  Ticks(1);
  EXPECT_EQ(Item1Count(), 1u);
}

TEST_F(ZdrojStavTest, ClosedWindowEndsThePoll) {
  Open();
  Ticks(1);
  visible = false;
  // One more question still goes out after the window is gone; the poll ends with it, and the long
  // run below adds none.
  Ticks(1);
  clock.RunFor(2000);
  EXPECT_EQ(Item1Count(), 2u);
  EXPECT_FALSE(poller->Running());
}

}  // namespace
}  // namespace vemo
