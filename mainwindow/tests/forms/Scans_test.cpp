// The bus scans of the main window against the simulated bus on the virtual
// clock: the quick search, the device list request, the sequential scan, the
// checks before them and the save offer after a quick scan with reading.
#include "mainwindow/Scans.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "buslink/UlozitKonfiguraciUnit.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "sim/devices/MemoryDevice.h"

namespace vemo {
namespace {

using sim::Bytes;
using sim::MemoryDevice;

// Runs the main form's scans on a simulated bus and judges them by the device list, the messages,
// the frames written and the virtual time used. Progress updates arrive in one callback of the
// fixture, which records the gauge position and then calls onGauge. Through that hook a test
// presses Stop, silences the bus or shorts the line at an exact point of a running scan. ScansTest
// takes the global save-offer dialog away, and SaveOfferTest puts one of its own in its place. The
// last test checks the conditions for the offer on the list alone.
constexpr int32_t kScanTestType = 70;

// Holds the first 8 EEPROM bytes once the device has been read, and is empty until then.
struct ScanRecord {
  Bytes eeprom;
};

class ScansTest : public testing::DeviceListFixture {
 protected:
  std::vector<int> positions;  // every main-gauge position set
  // Optional hook of a single test. It runs after the position has been recorded, so the position
  // it reacts to is already in positions.
  std::function<void(testing::FakeProgress&)> onGauge;

  // The global dialog pointer as it was before the test, given back in TearDown.
  TUlozitKonfiguraciForm* savedOffer = nullptr;

  void SetUp() override {
    DeviceListFixture::SetUp();
    // No save offer unless a test brings its dialog.
    savedOffer = UlozitKonfiguraciForm;
    // A modal offer would wait for a click that most of these tests do not supply.
    UlozitKonfiguraciForm = nullptr;
    // This state is shared and outlives a test, so each one starts with a fresh copy.
    DeviceChecks() = DeviceCheckState();
    DeviceFamily f;
    f.name = "ScanRecord";
    f.typeCodes = {kScanTestType};
    f.newRecord = [](int32_t) { return MakeRecord(ScanRecord{}); };
    f.emptyRecord = f.newRecord;
    f.read = [](int32_t, int32_t id, int32_t, DeviceReadData& d) {
      return ReadEepromStep(id, 8, d.Buffer.data());
    };
    f.decode = [](TZarizeni& e, int32_t, const DeviceReadData& d, std::string&) {
      e.Record<ScanRecord>()->eeprom.assign(d.Buffer.begin(), d.Buffer.begin() + 8);
    };
    RegisterDeviceFamily(f);
    progress.onUpdate = [this](testing::FakeProgress& p) {
      positions.push_back(p.pos);
      if (onGauge) onGauge(p);
    };
  }

  void TearDown() override {
    // Restored before the base class takes its own setup down.
    UlozitKonfiguraciForm = savedOffer;
    DeviceListFixture::TearDown();
  }

  // Byte 0 of the EEPROM equals the ID and byte 1 the ID plus one, which ties a record to its
  // device. Values wrap: for ID 250 the bytes are 250 to 255, then 0 and 1.
  MemoryDevice& Device(int id, uint16_t type = kScanTestType) {
    auto& d = static_cast<MemoryDevice&>(bus.Add(std::make_unique<MemoryDevice>(id, type)));
    for (size_t i = 0; i < 8; ++i) d.eeprom[i] = uint8_t(id + i);
    return d;
  }
  // Keeps list order and repeats, so comparing with it also checks sorting and double entries.
  std::vector<int32_t> ListedIds() const {
    std::vector<int32_t> ids;
    for (const TZarizeni& e : Devices()) ids.push_back(e.ID);
    return ids;
  }
  // Looks for the exact frame anywhere in the PC's recorded writes. It does not tell when the
  // frame was sent, or how often.
  bool Wrote(const Bytes& bytes) const {
    const auto w = PcWrites();
    return std::find(w.begin(), w.end(), bytes) != w.end();
  }
  int64_t NowMs() { return clock.NowMs(); }
};

TEST_F(ScansTest, QuickSearchOnAnEmptyBusRunsTheGaugeTo255) {
  const int64_t start = NowMs();
  EXPECT_TRUE(form->FastSearch(1, 255));
  EXPECT_TRUE(Devices().empty());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(progress.titles, std::vector<std::string>{"Získávám seznam"});
  EXPECT_FALSE(progress.gauge2);
  // The gauge counts from the first ID searched: 255 - 1 = 254.
  EXPECT_EQ(progress.max, 254);
  // The configurator reaches ID 255; the gauge ends full, never past its end.
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(*std::max_element(positions.begin(), positions.end()), 254);
  EXPECT_EQ(positions.back(), 254);
  // The last two bytes are the range given to FastSearch.
  EXPECT_TRUE(Wrote({25, 4, 1, 255}));
  // 200 ms after the ping, then one probe time per ID.
  EXPECT_GE(NowMs() - start, 200 + 2550);
  // 255 IDs at 10 ms each make the 2550. The 80 ms on top leave room for the traffic on the link.
  EXPECT_LT(NowMs() - start, 200 + 2550 + 80);
}

TEST_F(ScansTest, QuickSearchListsWhatItFindsWithoutReading) {
  // Added out of order, so that the sorted result below is the list's doing.
  for (int id : {200, 4, 17}) Device(id);
  Device(30, 31);
  form->RychleProhledatItem->trigger();
  EXPECT_EQ(ListedIds(), (std::vector<int32_t>{4, 17, 30, 200}));
  EXPECT_EQ(Devices()[2].Typ, 31);
  // The search lists devices without reading them, so each entry keeps the mark of a new one.
  for (const TZarizeni& e : Devices()) EXPECT_EQ(e.Zmena, 1);
  EXPECT_TRUE(ui.messages.empty());
  // Every device answer is followed by a flush poll, each announcement too.
  EXPECT_TRUE(Wrote({8, 2}));
  EXPECT_EQ(bus.StoredFrames(), 0);
}

TEST_F(ScansTest, EveryScanSaysWhatItMetThatTheListCannotShow) {
  // Two devices sharing ID 10 and a type the table does not know: one
  // warning after the scan, a line per finding. Only the quick search hears
  // the configurator report the lost answers at the ID it probed.
  Device(10);
  Device(10);
  Device(90, 999);
  Device(91, 31);
  const std::string garbled = GarbledAnswerText(10);
  const std::string unknown = UnknownTypeText(90, 999);
  EXPECT_EQ(garbled,
            "Na ID 10 přišla poškozená odpověď (více zařízení se stejným ID?), zařízení není v "
            "seznamu");
  // Both texts are pinned down literally here, so the table below can build on them. 999 is 03E7
  // in hexadecimal.
  EXPECT_EQ(unknown, "Zařízení 90 je neznámého typu 999 (03E7)");
  struct Case {
    const char* name;
    std::function<void()> scan;
    std::string text;
  };
  // With two findings the texts are joined by a line break into one message, instead of opening a
  // box for each.
  const Case cases[] = {
      {"quick search", [this] { EXPECT_TRUE(form->FastSearch(1, 255)); },
       garbled + "\r\n" + unknown},
      {"device list", [this] { EXPECT_TRUE(form->RequestDeviceList(0)); }, unknown},
      {"sequential", [this] { form->ProhledatMIClick(); }, unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.messages.clear();
    c.scan();
    const std::vector<int32_t> ids = ListedIds();
    // The two devices on ID 10 spoil each other's answers, so neither is listed. ID 90 is listed
    // once although its type is unknown.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 10), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 90), 1);
    ASSERT_EQ(ui.messages.size(), 1u) << ui.Texts()[0];
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
    EXPECT_EQ(ui.Texts()[0], c.text);
    EXPECT_FALSE(progress.visible);
  }
  // A bus without either finding says nothing.
  bus.RemoveAll();
  // Type 31 is in the table, so this device alone gives no warning. That also shows it added
  // nothing to the texts above.
  Device(91, 31);
  ui.messages.clear();
  EXPECT_TRUE(form->FastSearch(1, 255));
  EXPECT_EQ(ListedIds(), std::vector<int32_t>{91});
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ScansTest, QuickSearchClearsTheListFirst) {
  // No device answers on ID 9, so this entry could only remain if the search did not clear the
  // list.
  form->AddDevice(9, kScanTestType);
  Device(5);
  EXPECT_TRUE(form->FastSearch(1, 255));
  EXPECT_EQ(ListedIds(), std::vector<int32_t>{5});
}

TEST_F(ScansTest, AStalledSearchIsReportedAndKeepsWhatItFound) {
  Device(10);
  Device(100);
  // The silence starts between the two devices: ID 10 has been found by gauge position 50, ID 100
  // has not.
  onGauge = [this](testing::FakeProgress& p) {
    if (p.pos == 50) bus.SetSilent(true);
  };
  EXPECT_FALSE(form->FastSearch(1, 255));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "Došlo k chybě při hledání, seznam nemusí být úplný, zkuste hledání zopakovat");
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  EXPECT_EQ(ListedIds(), std::vector<int32_t>{10});
  EXPECT_FALSE(progress.visible);
}

// Measures the silence on the virtual clock, from the moment the bus goes quiet at gauge position
// 20 to the return of the search.
TEST_F(ScansTest, StallTimeIsThreeSecondsOfSilence) {
  int64_t silentFrom = 0;
  onGauge = [&](testing::FakeProgress& p) {
    if (p.pos == 20) {
      bus.SetSilent(true);
      silentFrom = NowMs();
    }
  };
  EXPECT_FALSE(form->FastSearch(1, 255));
  EXPECT_GT(NowMs() - silentFrom, 3000);
  // The limit has to be passed, not just reached, and may be overrun by 3 ms at most.
  EXPECT_LE(NowMs() - silentFrom, 3003);
}

TEST_F(ScansTest, AResetOfTheConfiguratorEndsTheSearchWithTheError) {
  // The time is in microseconds, so the byte arrives one second from now, well within a search
  // that takes at least 2.75 s.
  bus.InjectReply({255}, clock.NowUs() + 1'000'000);
  EXPECT_FALSE(form->FastSearch(1, 255));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kSearchIncompleteText});
}

TEST_F(ScansTest, StopStopsTheConfiguratorsSearchAndTheReadGoesOn) {
  for (int id : {5, 20, 90}) Device(id);
  // Position 40 lies between IDs 20 and 90. The title check ties the Stop to the search, so the
  // read that follows is left to run.
  onGauge = [](testing::FakeProgress& p) {
    if (p.visible && p.pos == 40 && p.titles.back() == "Získávám seznam") p.Hide();
  };
  form->RychleProhledatCteniItem->trigger();
  // The same command that starts a search, here with 0, 0 for the range, tells the configurator to
  // stop.
  EXPECT_TRUE(Wrote({25, 4, 0, 0}));
  EXPECT_EQ(ListedIds(), (std::vector<int32_t>{5, 20}));
  // The search counts as done: the devices found are read.
  for (const TZarizeni& e : Devices()) EXPECT_EQ(e.Zmena, 0) << e.ID;
  EXPECT_EQ(progress.titles.back(), "Čtu zařízení: 20, Bastra Bix+");
  EXPECT_FALSE(bus.Searching());
  EXPECT_TRUE(ui.messages.empty());  // no UlozitKonfiguraciForm here: no offer
}

TEST_F(ScansTest, AShortOnLineDDuringTheSearch) {
  Device(3);
  // ID 3 has already been found when the line is shorted at position 30, and it must stay in the
  // list.
  onGauge = [this](testing::FakeProgress& p) {
    if (p.pos == 30) bus.SetLineShort(true);
  };
  EXPECT_FALSE(form->FastSearch(1, 255));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Zkrat na lince D");
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  // The short is still noted in the hardware state after the search has ended.
  EXPECT_TRUE(Hw().LineShort);
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(ListedIds(), std::vector<int32_t>{3});
}

TEST_F(ScansTest, ChecksBeforeEveryScan) {
  // All three scans must make the same checks in the same order: first the kind of hardware, then
  // clearing the list, then whether the configurator answers.
  const std::vector<std::pair<const char*, std::function<void()>>> scans = {
      {"sequential", [this] { form->ProhledatMIClick(); }},
      {"quick", [this] { form->FastSearch(1, 255); }},
      {"list", [this] { form->RequestDeviceList(0); }},
  };
  for (const auto& [name, scan] : scans) {
    SCOPED_TRACE(name);
    ResetDeviceList();
    // One entry per round makes it visible whether a refused scan left the list alone or cleared
    // it.
    form->AddDevice(9, kScanTestType);
    ui.messages.clear();
    progress.titles.clear();
    // The USB RFID reader: its message, nothing cleared.
    Hw().HardwareKind = hkRfidReader;
    scan();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "Vybraný hardware není konfigurátor Vemo.\r\nVyberte konfigurátor "
                              "Vemo."});
    EXPECT_EQ(Devices().size(), 1u);
    // Nothing open: nothing at all.
    Hw().HardwareKind = 0;
    scan();
    // Still the one message from the reader above, so nothing was added.
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(progress.titles.empty());
    // A silent configurator: the list is cleared, then the message.
    Hw().HardwareKind = hkConfigurator;
    bus.SetSilent(true);
    scan();
    bus.SetSilent(false);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "USB konfigurátor neodpovídá, zkuste to znovu");
    EXPECT_FALSE(progress.visible);
    EXPECT_TRUE(Devices().empty());
  }
}

TEST_F(ScansTest, ListRequestFrameAndSixSecondsOfAnswers) {
  auto& a = Device(4);
  a.listInfo = {1, 2, 3, 4};
  Device(9).listAnswers = 2;  // answers twice: listed twice
  auto& shortAnswer = Device(12);
  // Too short to carry the four info bytes. The device is listed all the same, with zeros in place
  // of its 7s.
  shortAnswer.listAnswerLength = 12;
  shortAnswer.listInfo = {7, 7, 7, 7};
  Device(60).listInfo = {0xA, 0xB, 0xC, 0xD};
  // Present on the bus but silent, so ID 77 must be missing from the list.
  Device(77).listAnswers = 0;
  bus.ClearTrace();
  int64_t sentMs = 0;
  EXPECT_TRUE(form->RequestDeviceList(0));
  // Finds the moment the request left the PC. Index 4 of the 16 bytes is the first byte of the bus
  // frame, after four bytes of link header.
  for (const auto& e : bus.Trace())
    if (e.fromPc && e.bytes.size() == 16 && e.bytes[4] == 15) sentMs = e.us / 1000;
  const Bytes bus15 = {15, 0, 255, 12, 0, 12, 0, 136, 19, 0, 0};
  // The checksum covers the eleven bus bytes only and wraps at 256: they add up to 449, which
  // leaves 193. With the header and this byte the frame has the 16 bytes looked for above.
  uint8_t sum = 0;
  for (uint8_t b : bus15) sum = uint8_t(sum + b);
  Bytes expected = {1, 16, 5, 0};
  expected.insert(expected.end(), bus15.begin(), bus15.end());
  expected.push_back(sum);
  EXPECT_TRUE(Wrote(expected));
  ASSERT_GT(sentMs, 0);
  // Measured from the sending of the request, so the checks made before it do not count.
  EXPECT_GE(NowMs() - sentMs, 6000);
  EXPECT_LT(NowMs() - sentMs, 6060);
  // The gauge ends at its maximum, never past it.
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(*std::max_element(positions.begin(), positions.end()), progress.max);

  // An answer makes an entry, so ID 9 appears twice; duplicates are not merged here.
  EXPECT_EQ(ListedIds(), (std::vector<int32_t>{4, 9, 9, 12, 60}));
  EXPECT_EQ(Devices()[0].ListInfo, (std::array<uint8_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(Devices()[3].ListInfo, (std::array<uint8_t, 4>{}));  // a 12-byte answer
  EXPECT_EQ(Devices()[4].ListInfo, (std::array<uint8_t, 4>{0xA, 0xB, 0xC, 0xD}));
  // Sixty steps over six seconds, 100 ms each.
  EXPECT_EQ(progress.max, 60);
  EXPECT_FALSE(progress.visible);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ScansTest, ListRequestWithReading) {
  Device(4);
  Device(9);
  form->FastScanReadItem->trigger();
  EXPECT_EQ(ListedIds(), (std::vector<int32_t>{4, 9}));
  for (const TZarizeni& e : Devices()) {
    EXPECT_EQ(e.Zmena, 0);
    // Expects 5 for ID 4 and 10 for ID 9, so a record filled from the other device would fail.
    EXPECT_EQ(e.Record<ScanRecord>()->eeprom[1], uint8_t(e.ID + 1));
  }
}

TEST_F(ScansTest, StopEndsTheListRequest) {
  Device(4);
  // Position 10 is reached after about one second, so the limit of 1500 ms below leaves no room
  // for waiting out all six.
  onGauge = [](testing::FakeProgress& p) {
    if (p.pos >= 10) p.Hide();
  };
  const int64_t start = NowMs();
  // Being stopped by the user still counts as success.
  EXPECT_TRUE(form->RequestDeviceList(0));
  EXPECT_LT(NowMs() - start, 1500);
}

// While a scan, a read of the list or a configure-all runs, window events
// are processed; the commands that change the list or the link are off then,
// so a click on Smazat cannot clear the list under the run.
TEST_F(ScansTest, ListCommandsAreOffWhileBusWorkRuns) {
  Device(4);
  Device(17);
  const std::pair<const char*, QWidget*> widgets[] = {
      {"Prohledat", form->ProhledatButton}, {"Konfigurovat", form->KonfigurovatButton},
      {"Přidat", form->PridatButton},       {"Odebrat", form->OdebratButton},
      {"Smazat", form->SmazatButton},       {"Otevřít", form->OtevritButton},
      {"Uložit", form->UlozitButton},       {"Prohledat USB", form->ProhledatUSB},
      {"DeviceSelect", form->DeviceSelect},
  };
  const std::pair<const char*, QAction*> actions[] = {
      {"menu Otevřít", form->OtevritMI},
      {"menu Postupně prohledat a číst", form->ProhledatMI},
      {"menu Přečíst prvky v seznamu", form->ReadItems},
      {"menu Konfigurovat", form->KonfigurovatMI},
      {"pop-up Získat seznam", form->ScanSeznamMI},
  };
  // Captions of the commands found enabled during the work. It must stay empty.
  std::vector<std::string> onDuringWork;
  // Proves that events were processed at all. Otherwise an empty onDuringWork would show nothing.
  int processed = 0;
  // Called whenever the run processes window events, which is when a user's click could get
  // through. It runs the due timers of the virtual clock and then looks at every command.
  ui.onProcessMessages = [&] {
    clock.RunDueTimers();
    ++processed;
    for (const auto& [name, w] : widgets)
      if (w->isEnabled()) onDuringWork.push_back(name);
    for (const auto& [name, a] : actions)
      if (a->isEnabled()) onDuringWork.push_back(name);
    // The user presses Smazat and thinks better of it.
    if (form->SmazatButton->isEnabled()) {
      // Put at the front, so that the question raised by this click takes the No ahead of any
      // other queued answer.
      ui.answers.push_front(mbNo);
      form->SmazatButton->click();
    }
  };
  struct Case {
    const char* name;
    std::function<void()> run;
  } cases[] = {
      {"Přečíst prvky v seznamu", [&] { form->ReadItems->trigger(); }},
      {"Prohledat", [&] { form->ProhledatButton->click(); }},
      {"Rychlý seznam a čtení", [&] { form->FastScanReadItem->trigger(); }},
      {"Postupně prohledat a číst", [&] { form->ProhledatMI->trigger(); }},
      {"Konfigurovat", [&] { form->KonfigurovatButton->click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The runs start from the same two entries, which also exist on the bus. Reading them or
    // finding them again therefore ends in the same list.
    ClearDevices();
    form->AddDevice(4, kScanTestType);
    Devices()[size_t(form->AddDevice(17, kScanTestType))].Zmena = 0;  // no question
    onDuringWork.clear();
    ui.messages.clear();
    processed = 0;
    c.run();
    EXPECT_GT(processed, 0);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(onDuringWork.empty()) << onDuringWork.front();
    EXPECT_TRUE(ui.messages.empty()) << ui.Texts().front();
    EXPECT_EQ(ListedIds(), (std::vector<int32_t>{4, 17}));
    // The commands must come back on after each run, and the next case needs them to start.
    for (const auto& [name, w] : widgets) EXPECT_TRUE(w->isEnabled()) << name;
    for (const auto& [name, a] : actions) EXPECT_TRUE(a->isEnabled()) << name;
  }
}

TEST_F(ScansTest, SequentialScanOfAnEmptyBusTakesEveryIdsWaitAndPause) {
  const int64_t start = NowMs();
  // Set on purpose, so that the check after the scan can tell whether the scan cleared it.
  DeviceChecks().IgnoreFirmwareCheck = true;
  form->ProhledatMI->trigger();
  const int64_t took = NowMs() - start;
  EXPECT_FALSE(DeviceChecks().IgnoreFirmwareCheck);  // cleared at the start
  // 255 IDs, each with 200 ms of waiting for an answer and 50 ms of pause, make 63750 ms. The
  // upper limit below adds 4 ms per ID, 1020 ms in all.
  EXPECT_GE(took, 255 * (200 + 50));
  // Link time: the ping, the address and each type request's few bytes.
  EXPECT_LT(took, 255 * (200 + 50) + 255 * 4);
  EXPECT_TRUE(Devices().empty());
  EXPECT_EQ(progress.titles, std::vector<std::string>{"Prohledávám zařízení"});
  EXPECT_EQ(progress.max, 255);
  EXPECT_EQ(progress.pos, 255);
  // This scan has the second gauge on, unlike the quick search, which does not read devices.
  EXPECT_TRUE(progress.gauge2);
  EXPECT_FALSE(progress.visible);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ScansTest, SequentialScanListsAndReadsInIdOrder) {
  for (int id : {250, 7, 1, 66, 130}) Device(id);
  // Here reading is part of the scan, so no separate command is needed for the records to be
  // filled.
  form->ProhledatMIClick();
  EXPECT_EQ(ListedIds(), (std::vector<int32_t>{1, 7, 66, 130, 250}));
  for (const TZarizeni& e : Devices()) {
    EXPECT_EQ(e.Zmena, 0) << e.ID;
    EXPECT_EQ(e.Record<ScanRecord>()->eeprom[0], uint8_t(e.ID));
  }
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ScansTest, StopEndsTheSequentialScanAtOnce) {
  Device(3);
  Device(8);
  // The check of max ties the Stop to the scan's own gauge. At position 5, ID 3 has been handled
  // and ID 8 not yet reached.
  onGauge = [](testing::FakeProgress& p) {
    if (p.pos == 5 && p.max == 255) p.Hide();
  };
  form->ProhledatMIClick();
  EXPECT_EQ(ListedIds(), std::vector<int32_t>{3});
  // The gauge does not move again after Stop.
  EXPECT_EQ(progress.pos, 5);
}

TEST_F(ScansTest, ShortsDuringTheSequentialScan) {
  // Answers for the question about a shorted line, how often it must be asked, and where the gauge
  // ends. Yes tries the same ID again, so Yes, Yes, No asks three times and the gauge stays at 0.
  struct Case {
    std::deque<MsgButton> answers;
    size_t questions;
    int lastGauge;
  } cases[] = {
      {{mbIgnore}, 1, 255},  // later shorts count as no answer without asking
      {{mbNo}, 1, 0},        // ends the scan
      {{mbYes, mbYes, mbNo}, 3, 0},
  };
  for (const Case& c : cases) {
    // The short lasts for the whole scan, so every new try meets it again.
    bus.SetLineShort(true);
    ui.messages.clear();
    ui.answers = c.answers;
    positions.clear();
    form->ProhledatMIClick();
    EXPECT_EQ(ui.messages.size(), c.questions);
    for (const auto& m : ui.messages) {
      EXPECT_EQ(m.text, "Zkrat na lince D, opakovat?");
      EXPECT_EQ(m.buttons, unsigned(mbYes | mbNo | mbIgnore));
    }
    EXPECT_EQ(positions.back(), c.lastGauge);
    EXPECT_FALSE(progress.visible);
  }
}

// The save offer after "Rychle prohledat a přečíst", with a dialog of its own.
class SaveOfferTest : public ScansTest {
 protected:
  std::unique_ptr<TUlozitKonfiguraciForm> offer;
  bool offered = false;
  testing::TempFolder folder{"vemo_scan_offer"};

  void SetUp() override {
    // The base class sets the global pointer to null, so the test's own dialog can only be put
    // there afterwards.
    ScansTest::SetUp();
    offer = std::make_unique<TUlozitKonfiguraciForm>();
    UlozitKonfiguraciForm = offer.get();
  }
  void TearDown() override {
    // Cleared before the dialog is destroyed, so the global pointer does not outlive its object.
    // The base class then restores the one it saved.
    UlozitKonfiguraciForm = nullptr;
    offer.reset();
    ScansTest::TearDown();
  }
  // Runs the quick scan with reading; the offer, if made, is answered with
  // `button` (nullptr: never shown).
  void Run(QPushButton* button) {
    // Queued before the click, as the offer is modal and the click returns only after it closes.
    // With the dialog as context, a timer that has not fired is dropped when the dialog is
    // destroyed.
    QTimer::singleShot(0, offer.get(), [this, button] {
      offered = offer->isVisible();
      if (button) button->click();
      // Closes an offer that no button has closed, or the click below would not return.
      if (offer->isVisible()) offer->done(-1);
    });
    form->ProhledatButton->click();
  }
};

TEST_F(SaveOfferTest, AfterACompleteReadTheOfferSavesOnUlozit) {
  Device(4);
  Device(40);
  ui.fileAnswers = {{true, folder.Path("scan.rediredi")}};
  // A known place away from the screen's corner, so the offset below is measured from the window
  // and not from a default position.
  form->move(100, 80);
  Run(offer->BitBtn1);
  EXPECT_TRUE(offered);
  // 30 pixels below the main window's top.
  EXPECT_EQ(offer->frameGeometry().y(), form->frameGeometry().y() + 30);
  EXPECT_EQ(ui.prompts, std::vector<std::string>{"save|Uložit soubor"});
  const std::string text = testing::ReadFileText(folder.Path("scan.rediredi"));
  // rfind with position 0 matches only at the very start, which makes this a test of the file's
  // beginning.
  EXPECT_EQ(text.rfind("[Rediredi]\r\nPocet=2\r\n", 0), 0u);
}

TEST_F(SaveOfferTest, NeukladatSavesNothing) {
  Device(4);
  Run(offer->BitBtn2);
  EXPECT_TRUE(offered);
  // No file dialog may open when the offer is declined.
  EXPECT_TRUE(ui.prompts.empty());
}

// Three runs, each with a different reason for making no offer. offered is set only from the timer
// in Run, so it stays false while no dialog appears.
TEST_F(SaveOfferTest, NoOfferOnAnEmptyListWhenSwitchedOffOrAfterAFailedRead) {
  Run(nullptr);  // empty bus
  EXPECT_FALSE(offered);

  Device(4);
  form->VarovaniUkladani = false;
  Run(nullptr);
  EXPECT_FALSE(offered);

  // Switched on again, so that the failed read is the only reason left for the run below.
  form->VarovaniUkladani = true;
  // All five tries of the first block have to fail; with fewer faults a repeat would succeed and
  // the read would be complete.
  Device(9).FailRequest(1, MemoryDevice::Fault::Silent);
  for (int n = 2; n <= 5; ++n)
    static_cast<MemoryDevice*>(bus.Find(9))->FailRequest(n, MemoryDevice::Fault::Silent);
  Run(nullptr);
  EXPECT_FALSE(offered);
  // The device whose read failed is still in the list, so the missing offer is not due to a
  // missing entry.
  EXPECT_EQ(Devices().size(), 2u);
  EXPECT_TRUE(ui.prompts.empty());
}

TEST(ShouldOfferSaveTest, Conditions) {
  ResetDeviceRegistry();
  ResetDeviceList();
  EXPECT_FALSE(ShouldOfferSave(true));
  // New entries are marked 1, and a single mark left is enough to hold the offer back. With both
  // at 0 the argument alone decides.
  AddDevice(3, 70);
  AddDevice(4, 70);
  Devices()[0].Zmena = 0;
  EXPECT_FALSE(ShouldOfferSave(true));
  Devices()[1].Zmena = 0;
  EXPECT_TRUE(ShouldOfferSave(true));
  EXPECT_FALSE(ShouldOfferSave(false));
  // The list is shared by the whole program, so it is left empty for the tests that follow.
  ResetDeviceList();
}

}  // namespace
}  // namespace vemo
