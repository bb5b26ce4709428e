// "Konfigurovat": every listed device written in one run from the main
// window, against simulated devices of test families on the virtual clock.
#include "mainwindow/ConfigureAll.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "buslink/tests/support/BusBytes.h"
#include "mainwindow/Project.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "sim/devices/MemoryDevice.h"

namespace vemo {
namespace {

using sim::MemoryDevice;
using testing::kLinkLost;
using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;

// Test families: a panel whose EEPROM failure stops the run, a phone whose
// failure lets it go on, and a type that is never written.
constexpr int32_t kPanel = 6;
constexpr int32_t kPhone = 9;
constexpr int32_t kNeverWritten = 72;
constexpr int32_t kPanelEeprom = 304;
constexpr int32_t kPhoneEeprom = 200;

// Asked when no entry carries the changed mark, which takes in the empty list.
const std::string kQuestionNone =
    "Opravdu chcete konfigurovat všechna zařízení?\r\nJste si jistí, že obsahují správné hodnoty?";
// Asked when the whole list is marked changed, as it is right after entries are added; a mix of
// marks brings up neither question.
const std::string kQuestionAll =
    "Opravdu chcete konfigurovat všechna zařízení?\r\nNechtěli jste náhodou kliknout na "
    "tlačítko [Prohledat] ?";

// The record behind an entry of the test families. The writer works on a copy of the image, so a
// run leaves the record as it was created.
struct ImageRecord {
  Bytes eeprom;
};

// Byte i is seed + 7 * i, cut to eight bits: seed 6 gives 6, 13, 20 and so on, and at i = 36 the
// sum 258 wraps to 2. Values repeat only after 256 bytes, so a block written to the wrong address
// shows up in a comparison.
Bytes Pattern(int32_t len, uint8_t seed) {
  Bytes b(static_cast<size_t>(len));
  for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(seed + 7 * i);
  return b;
}

// Puts scripted device families in the registry, so the real run started from the main window
// calls writers that record what they saw. The tests then compare the messages, the marks, the bus
// trace and the simulated EEPROM.
class ConfigureAllTest : public testing::DeviceListFixture {
 protected:
  // Runs after an entry's write went through, with its index.
  std::function<void(int32_t)> afterWrite;
  // What the test saw while a writer ran.
  std::vector<bool> windowEnabledDuringWrite;
  // Holds bus IDs, not list indexes. An ID is added only after its full image went out, so a
  // failed or skipped entry is absent.
  std::vector<int32_t> written;

  // The base must go first: it empties the registry and replaces the type table, which would drop
  // the types and families added here.
  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetDeviceChecks();
    Hw().DevTypes.push_back({kPanel, "Gensa Bix", "GB"});
    Hw().DevTypes.push_back({kNeverWritten, "Nerda RK14", "RK"});
    // The argument n is the number of bytes that got through, which is also the address of the
    // first byte that failed. WriterFailed's second argument decides the run's fate: true ends it
    // here, false for the phone below lets the next entry follow.
    Register(kPanel, kPanelEeprom,
             [](int32_t n) { return WriterFailed(AtAddressText(kWriteToEepromAtText, n), true); });
    Register(kPhone, kPhoneEeprom,
             [](int32_t) { return WriterFailed(kWriteDataFailedText, false); });
    // This family has a record but no write function, which is what the run meets for type 72.
    DeviceFamily never;
    never.name = "Never";
    never.typeCodes = {kNeverWritten};
    never.newRecord = [](int32_t) { return MakeRecord(ImageRecord{}); };
    RegisterDeviceFamily(never);
  }
  void TearDown() override {
    ResetDeviceChecks();
    DeviceListFixture::TearDown();
  }

  // A family with one EEPROM region of `len` bytes, byte 0 the entry's ID.
  void Register(int32_t typ, int32_t len, std::function<bool(int32_t)> failed) {
    DeviceFamily f;
    f.name = "Image" + std::to_string(typ);
    f.typeCodes = {typ};
    // The type code seeds the pattern, so a panel image and a phone image differ from their first
    // bytes on.
    f.newRecord = [len, typ](int32_t) {
      return MakeRecord(ImageRecord{Pattern(len, uint8_t(typ))});
    };
    // The registry keeps this function after Register returns, so `failed` is captured by value.
    // Capturing `this` works because the registry is reset in TearDown, while the fixture still
    // exists.
    f.write = [this, failed](int32_t index) {
      windowEnabledDuringWrite.push_back(form->isEnabled());
      const TZarizeni& e = Devices()[size_t(index)];
      // A copy, so putting the ID into byte 0 does not alter the entry's record.
      Bytes image = e.Record<ImageRecord>()->eeprom;
      image[0] = uint8_t(e.ID);
      const int32_t n = WriteEepromRegion(e.ID, int32_t(image.size()), image.data());
      // A short count means the write stopped: 160 of 304 bytes makes the panel's message name
      // address 160. Returning here also keeps the ID out of `written` and leaves `afterWrite`
      // uncalled.
      if (n != int32_t(image.size())) return failed(n);
      written.push_back(e.ID);
      if (afterWrite) afterWrite(index);
      return true;
    };
    RegisterDeviceFamily(f);
  }

  // Puts a device on the bus without listing it; the bus owns it and the caller gets a reference
  // for later changes. The cast is valid because the object was created as a MemoryDevice on this
  // very line.
  MemoryDevice& Device(int id, uint16_t type, const std::string& password = "") {
    auto& d = static_cast<MemoryDevice&>(bus.Add(std::make_unique<MemoryDevice>(id, type)));
    d.password = password;
    return d;
  }
  // Adds a device and its entry; the entry's changed mark as given.
  MemoryDevice& Listed(int id, uint16_t type, uint8_t zmena = 1) {
    // The list is kept in ID order, so a new entry need not be the last one. The index AddDevice
    // returns is what finds it.
    MemoryDevice& d = Device(id, type);
    Devices()[size_t(form->AddDevice(id, type))].Zmena = zmena;
    return d;
  }
  TZarizeni& Entry(int index) { return Devices()[size_t(index)]; }
  // Keyed by ID, so the expectations do not depend on list positions. Two entries with one ID
  // would collapse into the later one.
  std::map<int, uint8_t> Marks() const {
    std::map<int, uint8_t> m;
    for (const TZarizeni& e : Devices()) m[e.ID] = e.Zmena;
    return m;
  }
  // Bus frames that went out to `id`.
  int FramesTo(int id) const {
    // The second byte of a frame is compared with the ID. Frames of a single byte have no such
    // byte and are passed over by the size check.
    int n = 0;
    for (const auto& f : bus.SentOnBus()) n += f.size() > 1 && f[1] == id;
    return n;
  }
  // Find is not const, hence the cast; nothing is changed through it. The ID must belong to a
  // device on the bus and `len` must fit its EEPROM, as neither is checked here.
  Bytes Eeprom(int id, int32_t len) const {
    auto* d = static_cast<const MemoryDevice*>(const_cast<sim::SimBus&>(bus).Find(id));
    return Bytes(d->eeprom.begin(), d->eeprom.begin() + len);
  }
  // click() runs the connected slot before it returns, so the run is over when the expectations
  // follow. On a disabled button click() does nothing.
  void Run() { form->KonfigurovatButton->click(); }
};

// The marks 1, 0, 1 are mixed, so no question interrupts the run, and entry 5 shows that an
// unchanged device is written too.
TEST_F(ConfigureAllTest, WritesEveryEntryInListOrderUnderTheProgressWindow) {
  Listed(3, kPanel);
  Listed(5, kPhone, 0);
  Listed(8, kPhone);
  DeviceChecks().IgnoreFirmwareCheck = true;
  // Checked before the click, since a disabled button would leave everything below failing for an
  // unrelated reason.
  ASSERT_TRUE(form->KonfigurovatButton->isEnabled());
  ASSERT_TRUE(form->KonfigurovatMI->isEnabled());
  Run();
  EXPECT_EQ(written, (std::vector<int32_t>{3, 5, 8}));
  EXPECT_EQ(Marks(), (std::map<int, uint8_t>{{3, 0}, {5, 0}, {8, 0}}));
  Bytes panel = Pattern(kPanelEeprom, kPanel);
  panel[0] = 3;
  EXPECT_EQ(Eeprom(3, kPanelEeprom), panel);
  Bytes phone = Pattern(kPhoneEeprom, kPhone);
  phone[0] = 8;
  EXPECT_EQ(Eeprom(8, kPhoneEeprom), phone);
  EXPECT_TRUE(ui.messages.empty());  // mixed marks: no question
  // The flag was set to true above; the run clears it, so a choice made earlier does not carry
  // over into this run.
  EXPECT_FALSE(DeviceChecks().IgnoreFirmwareCheck);
  // One value per writer call: the main window is disabled during the writes and enabled again
  // afterwards.
  EXPECT_EQ(windowEnabledDuringWrite, (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(form->isEnabled());
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(progress.titles, Texts{"Konfiguruji zařízení"});
  EXPECT_EQ(progress.max, 3);
  EXPECT_EQ(progress.pos, 3);
  EXPECT_TRUE(progress.gauge2);
  // The configurator is pinged and given its address before anything else.
  ASSERT_GE(PcWrites().size(), 2u);
  EXPECT_EQ(PcWrites()[0], (Bytes{0, 2}));
  EXPECT_EQ(PcWrites()[1], (Bytes{5, 3, 255}));
}

// Walks through the mark combinations, answering No and then Yes where a question is expected.
TEST_F(ConfigureAllTest, TheQuestionDependsOnTheChangedMarks) {
  struct Case {
    const char* name;
    std::vector<uint8_t> marks;
    std::string question;  // empty: none
  } cases[] = {
      {"none changed", {0, 0}, kQuestionNone},
      {"all changed", {1, 1}, kQuestionAll},
      {"mixed", {1, 0}, ""},
      {"empty list", {}, kQuestionNone},
  };
  // The devices join the bus once, while the list is rebuilt for each case with the IDs 3 + 2 * i,
  // that is 3 and 5.
  Device(3, kPhone);
  Device(5, kPhone);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Devices().clear();
    for (size_t i = 0; i < c.marks.size(); ++i)
      Entry(form->AddDevice(int(3 + 2 * i), kPhone)).Zmena = c.marks[i];
    // No comes first because it must leave everything as it was; Yes then starts from the same
    // marks.
    for (MsgButton answer : {mbNo, mbYes}) {
      ui.messages.clear();
      ui.answers = {answer};
      written.clear();
      bus.ClearTrace();
      Run();
      if (c.question.empty()) {
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(written.size(), c.marks.size());
        // Without a question there is no answer to vary, so a second pass would only repeat the
        // first.
        break;
      }
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, c.question);
      EXPECT_EQ(ui.messages[0].kind, MsgKind::Confirmation);
      EXPECT_EQ(ui.messages[0].buttons, unsigned(mbYes | mbNo));
      if (answer == mbNo) {
        // Refusing must come before the configurator checks, so not even a ping may be in the
        // trace.
        EXPECT_TRUE(bus.Trace().empty());
      } else {
        // For the empty list both sizes are 0, and it is the trace below that tells Yes from No.
        EXPECT_EQ(written.size(), c.marks.size());
        EXPECT_FALSE(bus.Trace().empty());  // the checks ran
      }
      EXPECT_TRUE(form->isEnabled());
      EXPECT_FALSE(progress.visible);
      // Answers for the next pass: the run clears nothing it did not write.
      for (size_t i = 0; i < c.marks.size(); ++i) Entry(int(i)).Zmena = c.marks[i];
    }
  }
}

// Mixed marks keep the question away, so the messages seen here come from the checks alone.
TEST_F(ConfigureAllTest, ChecksBeforeTheRunEndIt) {
  Listed(3, kPhone);
  Listed(5, kPhone, 0);
  struct Case {
    const char* name;
    std::function<void()> fault;
    Texts texts;
  } cases[] = {
      {"line D short", [&] { bus.SetLineShort(true); }, {"Zkrat na lince D"}},
      {"silent configurator",
       [&] { bus.SetSilent(true); },
       {"USB konfigurátor neodpovídá, zkuste to znovu"}},
      {"link lost", [&] { CloseUsb(); }, {kLinkLost}},
      {"no configurator", [&] { Hw().HardwareKind = 0; }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.messages.clear();
    c.fault();
    Run();
    EXPECT_EQ(ui.Texts(), c.texts);
    for (const auto& m : ui.messages) EXPECT_EQ(m.buttons, unsigned(mbAbort));
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(FramesTo(3), 0);
    EXPECT_TRUE(progress.titles.empty());
    EXPECT_TRUE(form->isEnabled());
    // Only the short and the silence are undone. The closed link and the cleared HardwareKind stay
    // in force, which is why those cases stand last.
    bus.SetLineShort(false);
    bus.SetSilent(false);
  }
  EXPECT_EQ(Marks(), (std::map<int, uint8_t>{{3, 1}, {5, 0}}));
}

// The panel's image has 304 bytes and its EEPROM refuses at 160, so the write breaks off in the
// middle. Phone 3 is finished by then, phones 5 and 8 are not reached.
TEST_F(ConfigureAllTest, AnEepromWriteThatStopsAt160EndsTheRun) {
  Listed(3, kPhone);
  Listed(4, kPanel).FailWriteAt(MemoryDevice::Memory::Eeprom, 160);
  Listed(5, kPhone, 0);
  Listed(8, kPhone);
  Run();
  EXPECT_EQ(ui.Texts(), Texts{"Chyba při zápisu do EEPROM na adrese 160"});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  EXPECT_EQ(written, std::vector<int32_t>{3});
  // The panel stays changed; the entries after it keep their marks untouched.
  EXPECT_EQ(Marks(), (std::map<int, uint8_t>{{3, 0}, {4, 1}, {5, 0}, {8, 1}}));
  EXPECT_EQ(FramesTo(5), 0);
  EXPECT_EQ(FramesTo(8), 0);
  // The blocks before the failed one are in the panel.
  Bytes first = Pattern(160, kPanel);
  first[0] = 4;
  EXPECT_EQ(Eeprom(4, 160), first);
  EXPECT_EQ(progress.pos, 1);  // the gauge did not move past the panel
  EXPECT_FALSE(progress.visible);
  EXPECT_TRUE(form->isEnabled());
}

// Four entries, three kinds of failure: a write that breaks off, a device that is absent, and a
// type that does not match. Each gives one message, and entry 8 is still written.
TEST_F(ConfigureAllTest, FailuresThatLetTheRunGoOn) {
  Listed(3, kPhone).FailWriteAt(MemoryDevice::Memory::Eeprom, 40);
  Entry(form->AddDevice(4, kPhone)).Zmena = 0;  // nobody answers at 4
  Listed(6, kPanel);                            // the list says panel, the bus a phone
  // The message joins both sides: the listed type's full name and the short name of the type found
  // on the bus, "Tel" for 9.
  bus.Find(6)->type = kPhone;
  Listed(8, kPhone);
  Run();
  EXPECT_EQ(ui.Texts(), (Texts{"Chyba při zápisu dat", "Zařízení s číslem 4 neodpovídá",
                               "Zařízení není typ Gensa Bix. DType=Tel"}));
  EXPECT_EQ(written, std::vector<int32_t>{8});
  // Every entry the run reached is marked changed until written.
  EXPECT_EQ(Marks(), (std::map<int, uint8_t>{{3, 1}, {4, 1}, {6, 1}, {8, 0}}));
  // Entries that failed are counted too, unlike the failure that ends a run and leaves the gauge
  // where it was.
  EXPECT_EQ(progress.pos, 4);
}

TEST_F(ConfigureAllTest, AnEntryWithAnIdNoDeviceCanHaveIsSkippedWithoutTraffic) {
  // The ID is overwritten after the entry was added, so the run itself has to reject it. The
  // failure is reported and entry 5 still gets its turn.
  Entry(form->AddDevice(3, kPhone)).ID = 0;
  Listed(5, kPhone, 0);
  Run();
  EXPECT_EQ(ui.Texts(), Texts{InvalidBusIDText(0)});
  EXPECT_EQ(FramesTo(0), 0);
  EXPECT_EQ(written, std::vector<int32_t>{5});
}

// The first run asks twice, since the first answer is wrong. The accepted password goes into entry
// 3 alone; entry 5 keeps the initial one.
TEST_F(ConfigureAllTest, ATypedPasswordIsKeptInTheEntryForTheNextRun) {
  Device(3, kPhone, "tajne");
  Listed(5, kPhone);
  form->AddDevice(3, kPhone);
  ASSERT_EQ(Entry(0).HesloCfg, "trombix");
  ui.promptAnswers = {{true, "spatne"}, {true, "tajne"}};
  Run();
  EXPECT_EQ(ui.prompts.size(), 2u);
  EXPECT_EQ(Entry(0).HesloCfg, "tajne");
  EXPECT_EQ(Entry(1).HesloCfg, "trombix");
  EXPECT_EQ(written, (std::vector<int32_t>{3, 5}));

  // The device forgets its mode (a restart); the next run opens it with the
  // stored password at once.
  static_cast<MemoryDevice*>(bus.Find(3))->configMode = false;
  ui.prompts.clear();
  const size_t before = bus.SentOnBus().size();
  // After the first run both marks are 0, which would bring up a question. One mark set makes them
  // mixed again.
  Entry(0).Zmena = 1;
  Run();
  EXPECT_TRUE(ui.prompts.empty());
  EXPECT_EQ(Marks(), (std::map<int, uint8_t>{{3, 0}, {5, 0}}));
  // Gathers the frames to device 3 that open the configuration mode, from the second run only: "-"
  // for one without a password, otherwise the password text.
  std::vector<std::string> inits;
  for (size_t i = before; i < bus.SentOnBus().size(); ++i)
    if (const auto& f = bus.SentOnBus()[i]; f.size() >= 9 && f[0] == 1 && f[1] == 3 && f[5] == 1)
      inits.push_back(f.size() == 9 ? "-" : std::string(f.begin() + 8, f.end() - 2));
  // The first attempt goes without a password, the second with the stored one, and no prompt is
  // needed between them.
  EXPECT_EQ(inits, (Texts{"-", "tajne", "-"}));  // the EEPROM write opens it again
}

// No prompt answers are queued, so the prompt counts as cancelled. The stored password must
// survive that, and the run goes on to entry 5.
TEST_F(ConfigureAllTest, ACancelledPromptSkipsThatDevice) {
  Device(3, kPhone, "tajne");
  form->AddDevice(3, kPhone);
  Listed(5, kPhone, 0);
  Run();
  EXPECT_EQ(ui.Texts(), Texts{"Chyba při inicializaci konfiguračního režimu"});
  EXPECT_EQ(Entry(0).HesloCfg, "trombix");
  EXPECT_EQ(written, std::vector<int32_t>{5});
}

// The entry starts unmarked and ends marked: the run marks it on reaching it, and with no writer
// nothing clears the mark. No frame and no message goes with it.
TEST_F(ConfigureAllTest, Type72IsNeverWrittenAndStaysChanged) {
  Listed(3, kNeverWritten, 0);
  Listed(5, kPhone);
  Run();
  EXPECT_EQ(FramesTo(3), 0);
  EXPECT_EQ(Marks(), (std::map<int, uint8_t>{{3, 1}, {5, 0}}));
  EXPECT_TRUE(ui.messages.empty());
}

// Both events strike inside the writer of index 1, after its data went out, so entry 5 counts as
// written and entry 8 gets no frame.
TEST_F(ConfigureAllTest, StopOrALostLinkEndsTheRunAfterTheCurrentEntry) {
  struct Case {
    const char* name;
    std::function<void()> during;
    uint8_t lastMark;  // the entry after the stop
  } cases[] = {
      {"Stop", [&] { progress.Hide(); }, 0},
      // The next entry is marked before the link is found lost.
      {"link lost", [&] { CloseUsb(); }, 1},
  };
  Listed(3, kPhone);
  Listed(5, kPhone);
  Listed(8, kPhone, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives the marks 1, 1, 0 again. The first case leaves them at 0, which would make the second
    // start with a question.
    for (int i = 0; i < 3; ++i) Entry(i).Zmena = i < 2;
    written.clear();
    afterWrite = [&](int32_t index) {
      if (index == 1) c.during();
    };
    Run();
    EXPECT_EQ(written, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(Marks(), (std::map<int, uint8_t>{{3, 0}, {5, 0}, {8, c.lastMark}}));
    EXPECT_EQ(FramesTo(8), 0);
    // A link lost during the run ends it silently, while one found lost by the checks beforehand
    // is reported.
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(progress.visible);
  }
}

// Measures the gaps on the virtual clock in microseconds: from ping to reply, and from the end of
// the reply to the address frame.
TEST_F(ConfigureAllTest, TheAddressFollowsThePingsAnswerAfter200Ms) {
  Listed(3, kPhone);
  Listed(5, kPhone, 0);
  DeviceChecks().IgnoreFirmwareCheck = true;
  bus.ClearTrace();
  Run();
  // The ping waits for reply 255 only; the run's own pause follows it.
  int64_t pingUs = -1, replyUs = -1, addressUs = -1;
  // The value -1 stands for not seen yet, so the first match of each kind is kept, and a 255 from
  // before the ping is not taken for its reply.
  for (const auto& e : bus.Trace()) {
    if (e.fromPc && e.bytes == Bytes{0, 2} && pingUs < 0) pingUs = e.us;
    if (!e.fromPc && e.bytes == Bytes{255} && pingUs >= 0 && replyUs < 0) replyUs = e.doneUs;
    if (e.fromPc && e.bytes == Bytes{5, 3, 255} && addressUs < 0) addressUs = e.us;
  }
  ASSERT_GE(pingUs, 0);
  ASSERT_GT(replyUs, pingUs);
  ASSERT_GT(addressUs, replyUs);
  EXPECT_LT(replyUs - pingUs, 50'000);
  // The two bounds leave 2 ms of room: a second pause added to the 200 ms would push the gap past
  // 202'000.
  EXPECT_GE(addressUs - replyUs, 200'000);
  EXPECT_LT(addressUs - replyUs, 202'000) << "no pause of the ping on top of the run's 200 ms";
  EXPECT_EQ(written, (std::vector<int32_t>{3, 5}));
}

}  // namespace
}  // namespace vemo
