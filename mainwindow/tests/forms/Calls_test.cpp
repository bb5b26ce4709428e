// The main window's hardware-ID assignment, call and enable/disable
// commands against the simulated bus on the virtual clock.
#include "mainwindow/Calls.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "buslink/ModalResult.h"
#include "buslink/SpojeniUnit.h"
#include "buslink/tests/support/BusBytes.h"
#include "controls/GaugesUnit.h"
#include "mainwindow/Project.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "sim/devices/CallDevice.h"
#include "sim/devices/HandsetDevice.h"

namespace vemo {
namespace {

using testing::Carried;
using testing::kLinkLost;
using testing::WithSum;
using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;

// Expected from all three command groups when the configurator gives no answer.
constexpr const char* kSilent = "USB konfigurátor neodpovídá, zkuste to znovu";

// Common ground for the command tests: it registers a family for types 9 and 31, so entries of
// these types get a record. Type 18 is left out on purpose of the tests that need an entry without
// one.
class CallsTest : public testing::DeviceListFixture {
 protected:
  void SetUp() override {
    DeviceListFixture::SetUp();
    DeviceFamily f;
    f.name = "Plain";
    f.typeCodes = {9, 31};
    // Ignores the type code it is given, so both types get the same kind of record.
    f.newRecord = [](int32_t) { return MakeRecord(0); };
    RegisterDeviceFamily(f);
  }
  // Adds an entry and selects it.
  void Select(int32_t id, int32_t typ) { form->SetVypisItemIndex(form->AddDevice(id, typ)); }
  // Keeps the writes that start with 1, the ones that wrap a frame for the bus. Writes to the
  // configurator itself, such as {5, 3, 255}, are left out, and the empty check has to come before
  // w[0] is read.
  std::vector<Bytes> CarriedWrites() const {
    std::vector<Bytes> out;
    for (const auto& w : PcWrites())
      if (!w.empty() && w[0] == 1) out.push_back(w);
    return out;
  }
  // Returns how many milliseconds of virtual time f takes. It starts on a millisecond boundary,
  // because NowMs gives whole milliseconds and a start in between could shift the difference by
  // one.
  int64_t Elapsed(const std::function<void()>& f) {
    AlignToMs();
    const int64_t t0 = clock.NowMs();
    f();
    return clock.NowMs() - t0;
  }
};

// --- AssignHWID

class AssignHWIDTest : public CallsTest {
 protected:
  // The bus takes ownership of the devices; these pointers only look at them and must not be
  // deleted.
  sim::IdRelayDevice* relay = nullptr;
  sim::HandsetDevice* phone = nullptr;
  // The frame that hands out ID 30 by way of relay 5. The fourth inner byte is the inner length,
  // 8, and WithSum fills the last byte: 1 + 5 + 255 + 8 + 0 + 24 + 30 = 323, which leaves 67
  // modulo 256.
  const Bytes setId30 = Carried(5, 7, WithSum({1, 5, 255, 8, 0, 24, 30, 0}));

  void SetUp() override {
    CallsTest::SetUp();
    relay = &static_cast<sim::IdRelayDevice&>(bus.Add(std::make_unique<sim::IdRelayDevice>(5, 9)));
    // The phone starts with ID 250, so finding 30 on it later proves that it took the new ID.
    phone =
        &static_cast<sim::HandsetDevice&>(bus.Add(std::make_unique<sim::HandsetDevice>(250, 9)));
    phone->handsetLifted = true;
    // The relay has to be the selected entry, since AssignHWID sends through the selected device
    // and does nothing without one.
    Select(5, 9);
    bus.ClearTrace();
  }
};

TEST_F(AssignHWIDTest, TheLiftedPhoneTakesTheIdAndIsAddedOnYes) {
  ui.answers = {mbYes};
  bool added = false;
  // The relay settles 1000 ms, then its chatter is awaited up to 1000 ms.
  EXPECT_GE(Elapsed([&] { added = form->AssignHWID(30, 9); }), 2000);
  EXPECT_TRUE(added);
  // Setting the ID is the last frame sent; the checks for an ID already in use come before it.
  EXPECT_EQ(CarriedWrites().back(), setId30);
  EXPECT_EQ(relay->setIdRequests, Bytes{30});
  EXPECT_EQ(phone->id, 30);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Confirmation);
  EXPECT_EQ(ui.messages[0].text,
            "Nové ID úspěšně zavedeno do práve vyvěšeného telefonu\r\n"
            "Chcete telefon přidat do seznamu?");
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbYes | mbNo));
  ASSERT_EQ(Devices().size(), 2u);
  EXPECT_EQ(Devices()[1].ID, 30);
  EXPECT_EQ(Devices()[1].Typ, 9);
  // The added entry arrives with Zmena at 1, and it also becomes the selected one.
  EXPECT_EQ(Devices()[1].Zmena, 1);
  EXPECT_EQ(form->VypisItemIndex(), 1);
}

// The answer decides only about the list. The phone has been given its ID before the question is
// asked, so a No does not take it back, and the method still returns false.
TEST_F(AssignHWIDTest, NoMeansTheListStaysAsItWas) {
  ui.answers = {mbNo};
  EXPECT_FALSE(form->AssignHWID(30, 9));
  EXPECT_EQ(phone->id, 30);  // the phone has it all the same
  EXPECT_EQ(Devices().size(), 1u);
  EXPECT_EQ(form->VypisItemIndex(), 0);
}

TEST_F(AssignHWIDTest, AnIdOutsideOneTo254IsRefusedBeforeAnyTraffic) {
  // 0 and 255 are the nearest values outside the range. Cut to a byte, -1 would become 255 and 256
  // would become 0, so the check has to look at the full integer.
  for (int32_t id : {0, 255, -1, 256}) {
    SCOPED_TRACE(id);
    ui.messages.clear();
    EXPECT_FALSE(form->AssignHWID(id, 9));
    EXPECT_TRUE(bus.Trace().empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Nové ID musí být v rozsahu 1 až 254");
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  }
}

// Two checks in order: the list is searched first, without any traffic, and only then is the bus
// asked whether a device answers under that ID.
TEST_F(AssignHWIDTest, AnIdOfTheListOrOfTheBusIsRefused) {
  form->AddDevice(30, 31);
  form->SetVypisItemIndex(0);
  EXPECT_FALSE(form->AssignHWID(30, 9));
  EXPECT_EQ(ui.Texts(), Texts{"Zařízení s tímto číslem již existuje"});
  EXPECT_TRUE(bus.Trace().empty());

  ui.messages.clear();
  // Device 40 is on the bus but not in the list, so only the type request can find it.
  bus.AddGeneric(40, 31);
  EXPECT_FALSE(form->AssignHWID(40, 9));
  EXPECT_EQ(ui.Texts(), Texts{"Zařízení s číslem 40 existuje v systému"});
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  // The type request was the last thing sent.
  EXPECT_EQ(CarriedWrites(), std::vector<Bytes>{Carried(3, 7, WithSum({1, 40, 255, 7, 0, 9, 0}))});
  EXPECT_EQ(phone->id, 250);
}

TEST_F(AssignHWIDTest, FailuresOnTheWay) {
  // The cases share one relay and one phone, so the loop puts the bus and the phone back before
  // applying each fault. A new fault needs its own reset there unless it is used up by the run.
  struct Case {
    const char* name;
    std::function<void()> fault;
    std::string text;
    unsigned buttons;
    bool progressHidden;
  } cases[] = {
      {"silent configurator", [&] { bus.SetSilent(true); }, kSilent, mbAbort, true},
      {"line D shorted", [&] { bus.SetLineShort(true); }, "Zkrat na lince D", mbAbort, false},
      {"no lifted handset", [&] { phone->handsetLifted = false; },
       "Žádné zařízení nepotvrdilo změnu ID", mbOK, false},
      // The relay's answer to the InitConfig is the first device answer.
      {"another code", [&] { bus.WrongAnswerCode(2, 61); }, "Žádné zařízení nepotvrdilo změnu ID",
       mbOK, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bus.SetSilent(false);
    bus.SetLineShort(false);
    phone->handsetLifted = true;
    // A run may fail after the phone has already taken 30. Left like that, the next run would stop
    // at the check for an ID in use on the bus.
    phone->TakeId(250);
    ui.messages.clear();
    // Shown beforehand so that hiding it can be noticed; of these failures, only the silent
    // configurator hides it.
    progress.visible = true;
    c.fault();
    EXPECT_FALSE(form->AssignHWID(30, 9));
    EXPECT_EQ(ui.Texts(), Texts{c.text});
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.messages[0].buttons, c.buttons);
    EXPECT_EQ(Devices().size(), 1u);
    EXPECT_EQ(progress.visible, !c.progressHidden);
  }
}

// A missing selection is no error to the user: the command returns false without a message.
TEST_F(AssignHWIDTest, WithoutASelectedEntryNothingHappens) {
  form->SetVypisItemIndex(-1);
  EXPECT_FALSE(form->AssignHWID(30, 9));
  EXPECT_TRUE(bus.Trace().empty());
  EXPECT_TRUE(ui.messages.empty());
}

// --- CallDevice

class CallDeviceTest : public CallsTest {
 protected:
  // CallDevice finds the monitor through the global SpojeniForm, so SetUp points it at this member
  // and TearDown clears it before the member is destroyed.
  TSpojeniForm monitor;
  sim::CallableDevice* callee = nullptr;
  bool monitorShown = false;

  void SetUp() override {
    CallsTest::SetUp();
    SpojeniForm = &monitor;
    callee =
        &static_cast<sim::CallableDevice&>(bus.Add(std::make_unique<sim::CallableDevice>(20, 18)));
    Select(20, 18);
    bus.ClearTrace();
  }
  void TearDown() override {
    SpojeniForm = nullptr;
    CallsTest::TearDown();
  }
  // Runs `act` inside the monitor's modal loop when CallDevice opens it.
  int Call(std::function<void()> act = {}) {
    // Queued ahead of CallDevice, which blocks while the monitor is open. If act leaves the
    // monitor open, done(-1) ends the loop and the result no longer matches. When the monitor
    // never opens, act would still run with it hidden, so the failure tests pass none.
    QTimer::singleShot(0, &monitor, [this, act] {
      monitorShown = monitor.isVisible();
      if (act) act();
      if (monitor.isVisible()) monitor.done(-1);
    });
    const int result = form->CallDevice();
    QCoreApplication::processEvents();  // a timer of a monitor that never opened
    return result;
  }
};

TEST_F(CallDeviceTest, TheCallRingsAndTheMonitorFollowsIt) {
  callee->onCall = {{1}};  // taken by the call's own wait
  const int result = Call([&] {
    // At this point only the first report has arrived: the call is ringing and not yet connected.
    EXPECT_TRUE(monitor.VyzvaniLED->Lit());
    EXPECT_FALSE(monitor.HovorLED->Lit());
    EXPECT_EQ(monitor.CallID, 20);
    callee->SendReport(bus, 2);
    // Lets virtual time pass so that the monitor can pick up report 2, which gives the second log
    // line.
    clock.RunFor(300);
    monitor.ZavesitButton->click();
  });
  EXPECT_TRUE(monitorShown);
  EXPECT_EQ(result, mrCancel);
  EXPECT_EQ(monitor.LogLines(), (Texts{"Vyzvání", "Spojeno"}));
  const auto carried = CarriedWrites();
  // Only a lower bound, because the monitor may send frames of its own after the call.
  ASSERT_GE(carried.size(), 1u);
  // The call frame to device 20, with 20 as the second inner byte. Its sum is 3 + 20 + 255 + 8 + 1
  // + 1 + 41 = 329, which leaves 73 modulo 256.
  EXPECT_EQ(carried[0], Carried(5, 2, WithSum({3, 20, 255, 8, 1, 1, 41, 0})));
  // This write to the configurator goes out before the call frame, which CarriedWrites does not
  // show.
  EXPECT_EQ(PcWrites()[0], (Bytes{5, 3, 255}));
  EXPECT_EQ(callee->hangUps, Bytes{0});
  EXPECT_TRUE(ui.messages.empty());
}

// Busy is an answer, not a fault: the message is information instead of an error, yet the result
// is mrAbort as for a failure. The call frame is sent once and not repeated.
TEST_F(CallDeviceTest, ABusyDeviceGivesObsazenoAndNoMonitor) {
  callee->busy = true;
  EXPECT_EQ(Call(), mrAbort);
  EXPECT_FALSE(monitorShown);
  EXPECT_EQ(monitor.CallID, 0);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Obsazeno");
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Information);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  EXPECT_EQ(CarriedWrites(),
            std::vector<Bytes>{Carried(5, 2, WithSum({3, 20, 255, 8, 1, 1, 41, 0}))});
}

TEST_F(CallDeviceTest, FailuresBeforeTheMonitor) {
  // The lost link has to stay the last case, because the loop undoes silence and the shorted line
  // but does not open the USB link again.
  struct Case {
    const char* name;
    std::function<void()> fault;
    std::string text;
  } cases[] = {
      {"silent configurator", [&] { bus.SetSilent(true); }, kSilent},
      {"call not sent", [&] { bus.SetLineShort(true); }, "Volané zařízení neodpovídá"},
      {"link lost", [&] { CloseUsb(); }, kLinkLost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.messages.clear();
    c.fault();
    EXPECT_EQ(Call(), mrAbort);
    EXPECT_FALSE(monitorShown);
    EXPECT_EQ(ui.Texts(), Texts{c.text});
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
    bus.SetSilent(false);
    bus.SetLineShort(false);
  }
  // None of the three faults let a call through to the device.
  EXPECT_EQ(callee->calls, 0);
}

// --- device buttons

class ButtonsTest : public CallsTest {
 protected:
  // Expected frame for blocking or enabling buttons: state 0 blocks and 255 enables. ID 0 with
  // type 0 addresses every device, ID 0 with a type addresses that type, and an ID with type 0
  // addresses one device. For Control(0, 0, 0) the inner bytes add up to 1053, which leaves 29
  // modulo 256, the closing 0x1D. The 20 inner bytes and 4 in front make the total of 24.
  static Bytes Control(uint8_t id, uint8_t state, uint8_t type) {
    return Carried(5, 0, WithSum({15,  id,  255, 20,  0,   15,    0, 11,   'C', 'o',
                                  'n', 't', 'r', 'o', 'l', state, 0, type, 0,   0}));
  }
  std::vector<std::string> BlockItems() const {
    std::vector<std::string> items;
    for (QAction* a : form->BlockMenu->actions()) items.push_back(a->text().toStdString());
    return items;
  }
  // Gives null when no item has that text, and callers use the result unchecked. Look the item up
  // again after each popup, since opening the menu rebuilds it.
  QAction* BlockItem(const char* text) const {
    for (QAction* a : form->BlockMenu->actions())
      if (a->text() == QString::fromUtf8(text)) return a;
    return nullptr;
  }
  void TearDown() override {
    // Some tests end with the menu still open, so it is closed before the form is taken down.
    form->BlockMenu->hide();
    CallsTest::TearDown();
  }
};

TEST_F(ButtonsTest, AllDevicesFromTheButtonsAndTheMenu) {
  auto& phone = bus.AddGeneric(5, 9);
  auto& supply = bus.AddGeneric(6, 31);
  ASSERT_TRUE(form->ZakazBtn->isEnabled());
  ASSERT_TRUE(form->PovolitMI->isEnabled());
  // Blocking and enabling alternate, so each press has to change the devices' state; one that did
  // nothing would leave the previous value and fail.
  struct Case {
    std::function<void()> press;
    uint8_t state;
    bool blocked;
  } cases[] = {
      {[&] { form->ZakazatMI->trigger(); }, 0, true},
      {[&] { form->PovolBtn->click(); }, 255, false},
      {[&] { form->ZakazBtn->click(); }, 0, true},
      {[&] { form->PovolitMI->trigger(); }, 255, false},
  };
  for (const Case& c : cases) {
    bus.ClearTrace();
    c.press();
    // The frame needs some virtual time to reach the devices before their state is read.
    clock.SleepMs(10);
    // Compares the complete traffic: two writes to the configurator come before the single frame,
    // and nothing follows it.
    EXPECT_EQ(PcWrites(), (std::vector<Bytes>{{0, 2}, {5, 3, 255}, Control(0, c.state, 0)}));
    EXPECT_EQ(phone.buttonsBlocked, c.blocked);
    EXPECT_EQ(supply.buttonsBlocked, c.blocked);
  }
  // "Zakázat všechny" in full, as it goes inside [1, 24, ...].
  EXPECT_EQ(Control(0, 0, 0), (Bytes{1,   24,  5,   0,   15,  0,   255, 20, 0, 15, 0, 11,
                                     'C', 'o', 'n', 't', 'r', 'o', 'l', 0,  0, 0,  0, 0x1D}));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ButtonsTest, TheBlockMenuOffersEachTypeOnceInListOrder) {
  form->AddDevice(1, 9);
  form->AddDevice(2, 31);
  form->AddDevice(3, 9);
  // 999 is 3 * 256 + 231, so the item reads 03E7, padded to four digits.
  form->AddDevice(4, 999);  // a type the table lacks: its code in hex
  form->ZakazBtnContextPopup(QPoint(2, 2));
  // The popup handler records which button was used; the menu items later take blocking or
  // enabling from this flag.
  EXPECT_FALSE(form->EnableMode);
  EXPECT_EQ(BlockItems(), (Texts{"Vybrané", "Telefon", "Zdroj", "03E7"}));
  // The item carries its type code as data, so the command does not depend on the displayed name.
  EXPECT_EQ(BlockItem("Zdroj")->data().toInt(), 31);
  EXPECT_TRUE(form->BlockMenu->isVisible());
  form->BlockMenu->hide();

  form->PovolBtnContextPopup(QPoint(2, 2));  // rebuilt, not appended
  EXPECT_TRUE(form->EnableMode);
  EXPECT_EQ(BlockItems(), (Texts{"Vybrané", "Telefon", "Zdroj", "03E7"}));
}

TEST_F(ButtonsTest, ATypeItemSendsToEveryDeviceOfThatTypeAsTheMenuWasOpened) {
  auto& phone = bus.AddGeneric(5, 9);
  auto& supply = bus.AddGeneric(6, 31);
  form->AddDevice(5, 9);
  form->AddDevice(6, 31);
  form->ZakazBtnContextPopup(QPoint(2, 2));
  bus.ClearTrace();
  // The menu came from the blocking button, so this sends state 0. The same item sends 255 after
  // the enabling button's popup below.
  BlockItem("Zdroj")->trigger();
  clock.SleepMs(10);
  // One frame with ID 0 covers the whole type, however many such devices are listed.
  EXPECT_EQ(CarriedWrites(), std::vector<Bytes>{Control(0, 0, 31)});
  EXPECT_TRUE(supply.buttonsBlocked);
  EXPECT_FALSE(phone.buttonsBlocked);

  form->PovolBtnContextPopup(QPoint(2, 2));
  bus.ClearTrace();
  BlockItem("Zdroj")->trigger();
  clock.SleepMs(10);
  EXPECT_EQ(CarriedWrites(), std::vector<Bytes>{Control(0, 255, 31)});
  EXPECT_FALSE(supply.buttonsBlocked);

  // Only the block menu's type items act.
  bus.ClearTrace();
  // Has the text and type code of a real item but does not belong to the menu, so membership is
  // what must decide. A sender that is a button, or null, is ignored as well.
  QAction stray("Zdroj");
  stray.setData(31);
  form->BlockTypeItemClick(&stray);
  form->BlockTypeItemClick(form->PovolBtn);
  form->BlockTypeItemClick(nullptr);
  EXPECT_TRUE(bus.Trace().empty());
}

TEST_F(ButtonsTest, VybraneActsOnTheSelectedEntryWithARecordOnly) {
  auto& supply = bus.AddGeneric(6, 31);
  form->AddDevice(6, 31);
  form->AddDevice(7, 18);  // no family: no record
  form->SetVypisItemIndex(0);
  form->ZakazBtnContextPopup(QPoint(2, 2));
  bus.ClearTrace();
  form->VybreneBM->trigger();
  clock.SleepMs(10);
  // For the selected entry the frame carries its ID, and the type stays 0.
  EXPECT_EQ(CarriedWrites(), std::vector<Bytes>{Control(6, 0, 0)});
  EXPECT_TRUE(supply.buttonsBlocked);

  // Entry 1 has no record and -1 means no selection; both end silently, without traffic or a
  // message.
  for (int index : {1, -1}) {
    form->SetVypisItemIndex(index);
    bus.ClearTrace();
    form->VybreneBM->trigger();
    EXPECT_TRUE(bus.Trace().empty());
  }
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ButtonsTest, ChecksBeforeTheFrame) {
  // Shown first, so that the check below proves the failure hides it.
  progress.visible = true;
  bus.SetSilent(true);
  form->ZakazBtn->click();
  EXPECT_EQ(ui.Texts(), Texts{kSilent});
  EXPECT_FALSE(progress.visible);
  EXPECT_TRUE(CarriedWrites().empty());

  ui.messages.clear();
  bus.SetSilent(false);
  // The kind of hardware is checked before anything is sent, which is why the trace stays empty.
  Hw().HardwareKind = hkRfidReader;
  bus.ClearTrace();
  form->PovolBtn->click();
  EXPECT_EQ(ui.Texts(),
            Texts{"Vybraný hardware není konfigurátor Vemo.\r\nVyberte konfigurátor Vemo."});
  EXPECT_TRUE(bus.Trace().empty());

  ui.messages.clear();
  // Restored before the link is closed; otherwise the message about the wrong hardware would be
  // expected instead of the lost link.
  Hw().HardwareKind = hkConfigurator;
  CloseUsb();
  form->PovolBtn->click();
  EXPECT_EQ(ui.Texts(), Texts{kLinkLost});
}

// Entries a project file loaded may hold an ID no device can have: every
// command on the selected entry refuses it before anything is sent.
TEST_F(CallsTest, AnEntryWithAnIdOutsideOneTo254IsRefusedBeforeAnyTraffic) {
  // Device 5 is really on the bus, so an empty trace shows a refusal and not a missing partner.
  bus.AddGeneric(5, 9);
  for (int32_t id : {0, 255, -3}) {
    SCOPED_TRACE(id);
    Devices().clear();
    // The entry is added with a valid ID and then overwritten in place. Clearing the list first
    // makes it entry 0 in each round.
    Select(5, 9);
    Devices()[0].ID = id;
    // The text depends on the bad ID, so it is built anew for each one.
    const Texts refused{InvalidBusIDText(id)};
    struct Command {
      const char* name;
      std::function<void()> run;
    } commands[] = {
        {"call", [&] { EXPECT_EQ(form->CallDevice(), mrAbort); }},
        {"hardware ID", [&] { EXPECT_FALSE(form->AssignHWID(30, 9)); }},
        {"Vybrané", [&] { form->VybreneBM->trigger(); }},
    };
    for (const Command& c : commands) {
      SCOPED_TRACE(c.name);
      ui.messages.clear();
      bus.ClearTrace();
      c.run();
      EXPECT_EQ(ui.Texts(), refused);
      EXPECT_TRUE(bus.Trace().empty());
    }
  }
}

}  // namespace
}  // namespace vemo
