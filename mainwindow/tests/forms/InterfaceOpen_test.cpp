// The main window's interface search and opening: DeviceSelect, FirmwareLabel,
// the warnings and the version-2 settings dialog, on the simulated bus.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

#include "buslink/AudioLibrary.h"
#include "buslink/Hardware.h"
#include "buslink/ModalResult.h"
#include "buslink/Nastavenikonf2Unit.h"
#include "buslink/tests/support/FakePorts.h"
#include "mainwindow/Interface.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/tests/InterfaceDrivers.h"
#include "mainwindow/tests/forms/MainFormSimFixture.h"
#include "platform/usb/CompositeDriver.h"
#include "sim/SimBus.h"
#include "sim/SimRfidReader.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::CallLog;
using testing::Forward;
using testing::Renamed;

// Shared by the tests for an empty search and for a chosen device that has disappeared: both end
// with the same message.
constexpr const char* kNotFound =
    "USB Vemo konfigurátor nenalezen\r\nZkuste opojit a připojit konfigurátor";

class InterfaceOpenTest : public testing::MainFormSimFixture {
 protected:
  testing::ScriptedDriver scripted;
  std::unique_ptr<testing::RecordingDriver> recording;
  std::unique_ptr<TVemoZezorirudivi2SetForm> v2;

  void SetUp() override {
    MainFormSimFixture::SetUp();
    v2 = std::make_unique<TVemoZezorirudivi2SetForm>();
    VemoZezorirudivi2SetForm = v2.get();
    // The reader is listed first on purpose: the configurator then has index 1, so opening it
    // shows that the search does not simply take the first entry.
    Use({"rfid", "sim"});
  }
  void TearDown() override {
    // The link is closed while the drivers still exist. The global pointer is cleared here because
    // v2 itself is destroyed only later, with the fixture.
    CloseUsb();
    VemoZezorirudivi2SetForm = nullptr;
    MainFormSimFixture::TearDown();
  }

  // The interfaces listed, in order: "sim", "rfid", "scripted" or a v2 name.
  void Use(std::initializer_list<const char*> order, const char* simName = nullptr) {
    // Replacing the composite leaves the old recording driver referring to a destroyed object
    // until both it and InterfaceDriver are replaced below, so nothing may use the driver in
    // between. The simulated and scripted drivers are only wrapped and keep their state over
    // repeated calls.
    composite = std::make_unique<CompositeDriver>();
    for (const char* d : order) {
      const std::string name = d;
      if (name == "sim" && simName) composite->Add(std::make_unique<Renamed>(*simDriver, simName));
      if (name == "sim" && !simName) composite->Add(std::make_unique<Forward>(*simDriver));
      if (name == "rfid") composite->Add(sim::MakeSimRfidReaderDriver(reader));
      if (name == "scripted") composite->Add(std::make_unique<Forward>(scripted));
    }
    recording = std::make_unique<testing::RecordingDriver>(*composite);
    MainState().InterfaceDriver = recording.get();
  }

  std::unique_ptr<TMainForm> Form() {
    auto form = std::make_unique<TMainForm>();
    ui.messages.clear();  // the missing audio library
    return form;
  }

  static std::vector<std::string> Items(const QComboBox* box) {
    std::vector<std::string> out;
    for (int i = 0; i < box->count(); ++i) out.push_back(box->itemText(i).toStdString());
    return out;
  }

  static std::string Label(const TMainForm& f) { return f.FirmwareLabel->text().toStdString(); }

  // Counts exact matches among the bytes written by the PC since the trace was last cleared; a
  // longer write that merely contains the command does not count.
  int Writes(const Bytes& command) const {
    int n = 0;
    for (const auto& e : bus.Trace())
      if (e.fromPc && e.bytes == command) ++n;
    return n;
  }
};

// Runs `look` when a modal dialog's loop is up and closes the dialog with
// Cancel. The timer dies with the object, so it never fires in another test.
class WhenModal {
 public:
  // The timer has no delay but needs a running event loop, which in these tests is the one the
  // modal dialog starts. The object therefore has to be created before the call that opens the
  // dialog. If no dialog appears, seen stays false.
  explicit WhenModal(std::function<void()> look) : look_(std::move(look)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      seen = VemoZezorirudivi2SetForm && VemoZezorirudivi2SetForm->isVisible();
      if (look_) look_();
      // Without this the dialog's loop would go on and the test would hang. It comes after look_,
      // which reads the controls while the dialog is still shown.
      if (seen) VemoZezorirudivi2SetForm->done(mrCancel);
    });
    timer_.start(0);
  }
  bool seen = false;

 private:
  std::function<void()> look_;
  QTimer timer_;
};

TEST_F(InterfaceOpenTest, FirstActivationOpensTheConfiguratorBesideAReader) {
  auto form = Form();
  EXPECT_TRUE(form->DeviceSelect->isEnabled());
  EXPECT_TRUE(form->NastaveniHWMI->isEnabled());
  form->FormActivate();
  EXPECT_EQ(Items(form->DeviceSelect),
            (std::vector<std::string>{"USB RFID Reader", sim::kSimDescription}));
  EXPECT_EQ(form->DeviceSelect->currentIndex(), 1);
  EXPECT_EQ(Hw().HardwareKind, hkConfigurator);
  // The exact log shows that the reader was not opened on the way, and that the port is set up
  // only after it has been opened.
  EXPECT_EQ(*recording->log, (CallLog{"open 1:sim", "baud 57600", "data 8 1 N", "flow none",
                                      "latency 2", "timeouts 1 0"}));
  EXPECT_EQ(Label(*form), "Firmware: 16.7.2024");
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(Hw().usb.showErrors);
}

TEST_F(InterfaceOpenTest, TheUserPicksTheReader) {
  auto form = Form();
  form->ProhledatUSBClick();
  recording->log->clear();
  form->DeviceSelect->setCurrentIndex(0);
  // setCurrentIndex alone does not emit activated, which Qt keeps for choices made by the user, so
  // the test emits it itself.
  emit form->DeviceSelect->activated(0);
  EXPECT_EQ(Hw().HardwareKind, hkRfidReader);
  // The configurator is closed before the reader opens, and the reader gets 9600 baud and no
  // latency setting.
  EXPECT_EQ(*recording->log, (CallLog{"close", "open 0:sim-rfid", "baud 9600", "data 8 1 N",
                                      "flow none", "timeouts 1 0"}));
  EXPECT_EQ(Label(*form), "RFID Čtečka OK");

  // A new search keeps the chosen reader.
  recording->log->clear();
  form->ProhledatUSB->click();
  EXPECT_EQ(Hw().HardwareKind, hkRfidReader);
  EXPECT_EQ(form->DeviceSelect->currentIndex(), 0);
  EXPECT_TRUE(ui.messages.empty());
}

// The old firmware date makes a repeated check visible, as each opening of this configurator
// raises the warning again.
TEST_F(InterfaceOpenTest, ChoosingTheOpenInterfaceAgainDoesNothing) {
  const std::vector<std::string> oldFirmware{
      "Konfigurátor má starý firmware z data 12.4.2018,\r\nJe nutno provést update firmware "
      "pomocí tlačítka FIRMWARE"};
  bus.fwDay = 12;
  bus.fwMonth = 4;
  bus.fwYear = 18;
  auto form = Form();
  form->ProhledatUSBClick();
  ASSERT_EQ(form->DeviceSelect->currentIndex(), 1);
  ASSERT_EQ(ui.Texts(), oldFirmware);
  ui.messages.clear();
  recording->log->clear();
  bus.ClearTrace();

  // The configurator chosen again: no reopening, no checks, no warning.
  emit form->DeviceSelect->activated(1);
  EXPECT_TRUE(recording->log->empty());
  EXPECT_TRUE(bus.Trace().empty());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(IsUsbConnected());
  EXPECT_EQ(Hw().HardwareKind, hkConfigurator);
  EXPECT_EQ(Label(*form), "Firmware: 12.4.2018");

  // Another interface and back: each is a change and opens.
  form->DeviceSelect->setCurrentIndex(0);
  emit form->DeviceSelect->activated(0);
  EXPECT_EQ(Hw().HardwareKind, hkRfidReader);
  // The reader chosen a second time must do nothing. The two closes counted below belong to the
  // two real changes; reopening here would add a third.
  emit form->DeviceSelect->activated(0);
  form->DeviceSelect->setCurrentIndex(1);
  emit form->DeviceSelect->activated(1);
  EXPECT_EQ(Hw().HardwareKind, hkConfigurator);
  EXPECT_EQ(std::count(recording->log->begin(), recording->log->end(), "close"), 2);
  EXPECT_EQ(ui.Texts(), oldFirmware);
}

// The choice is remembered by device and not by position. Device "b" now has the reader's old
// index 1, but it must not be opened in its place.
TEST_F(InterfaceOpenTest, TheChosenDeviceGoneWithTwoListedOpensNothing) {
  Use({"scripted", "rfid"});
  scripted.devices = {{"FT232R USB UART", "", "a"}};
  auto form = Form();
  form->ProhledatUSBClick();
  form->DeviceSelect->setCurrentIndex(1);
  form->DeviceSelectChange();
  ASSERT_EQ(Hw().HardwareKind, hkRfidReader);
  ui.messages.clear();

  // The reader is unplugged; another device now sits at its place.
  scripted.devices = {{"FT232R USB UART", "", "a"}, {"FT232R USB UART", "", "b"}};
  Use({"scripted"});
  form->ProhledatUSBClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kNotFound});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbOK));
  EXPECT_FALSE(IsUsbOpen());
  EXPECT_EQ(Label(*form), "RFID Čtečka OK") << "the label keeps its text";
  // The list is refreshed to the two devices found, with none selected. That cleared selection is
  // what lets the next search try a device again.
  EXPECT_EQ(form->DeviceSelect->currentIndex(), -1);
  EXPECT_EQ(form->DeviceSelect->count(), 2);

  // Nothing is chosen now, so the next search opens what it can.
  ui.messages.clear();
  form->ProhledatUSBClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Zařízení není podporováno systémem Vemo"});
}

// A single listed device leaves nothing to choose from, so the earlier choice of the reader does
// not block it as it does when two are listed.
TEST_F(InterfaceOpenTest, ASingleDeviceIsOpenedWhateverWasChosen) {
  auto form = Form();
  form->ProhledatUSBClick();
  form->DeviceSelect->setCurrentIndex(0);
  form->DeviceSelectChange();  // the reader
  Use({"sim"});
  form->ProhledatUSBClick();
  EXPECT_EQ(Hw().HardwareKind, hkConfigurator);
  EXPECT_EQ(form->DeviceSelect->currentText().toStdString(), sim::kSimDescription);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(InterfaceOpenTest, NoHardwareIsReportedAndTheProgramRunsOn) {
  Use({"scripted"});
  auto form = Form();
  form->FormActivate();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kNotFound});
  EXPECT_EQ(Label(*form), "Firmware:");
  EXPECT_FALSE(IsUsbOpen());
  EXPECT_EQ(Hw().HardwareKind, 0);

  // A driver that cannot list anything says nothing and keeps the old list.
  ui.messages.clear();
  // A failed listing is not the same as an empty one: it raises no message and leaves the list
  // alone. The item added by hand makes that visible, since the list was empty until then.
  scripted.listError = "no USB";
  form->DeviceSelect->addItem("Vemo configurator v1");
  form->ProhledatUSBClick();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(form->DeviceSelect->count(), 1);
}

// The dates sit at the limits: 12.4.2018 is still too old and 13.4.2018 is accepted, while
// 17.7.2024 is one day past the default 16.7.2024, which raises no warning in the first test.
TEST_F(InterfaceOpenTest, ConfiguratorFirmwareDatesInTheLabelAndWarnings) {
  struct Case {
    int d, m, y;
    const char* label;
    std::vector<std::string> texts;
  } cases[] = {
      {12,
       4,
       2018,
       "Firmware: 12.4.2018",
       {"Konfigurátor má starý firmware z data 12.4.2018,\r\nJe nutno provést update firmware "
        "pomocí tlačítka FIRMWARE"}},
      {13, 4, 2018, "Firmware: 13.4.2018", {}},
      {17,
       7,
       2024,
       "Firmware: 17.7.2024",
       {"Konfigurátor má novější firmware z data 17.7.2024, než je SW konfigurátoru.\r\n"
        "Doporučuji stáhnout novou verzi SW konfigurátoru ze stránek Halvorstek"}},
  };
  auto form = Form();
  for (const Case& c : cases) {
    bus.fwDay = uint8_t(c.d);
    bus.fwMonth = uint8_t(c.m);
    // The bus holds the year without its century, so 2018 is stored as 18 and the label has to add
    // 2000 again.
    bus.fwYear = uint8_t(c.y - 2000);
    ui.messages.clear();
    form->ProhledatUSBClick();
    EXPECT_EQ(Label(*form), c.label);
    EXPECT_EQ(ui.Texts(), c.texts);
    EXPECT_TRUE(IsUsbConnected()) << "the warnings stop nothing";
  }
}

// No answer to the firmware query does not count as a missing device: the link stays open and the
// kind stays set, and only the label says the date is unknown.
TEST_F(InterfaceOpenTest, ASilentConfiguratorIsLeftOpenUnknown) {
  bus.SetSilent(true);
  auto form = Form();
  form->ProhledatUSBClick();
  EXPECT_EQ(Label(*form), "Firmware: nezjištěno");
  EXPECT_TRUE(IsUsbOpen());
  EXPECT_EQ(Hw().HardwareKind, hkConfigurator);
}

TEST_F(InterfaceOpenTest, AV2ConfiguratorWhoseSettingDoesNotSuitTheLineShowsTheDialog) {
  Use({"sim"}, "Vemo configurator v2");
  // The low five bits count steps of 0.15625 V and the next two select the divider. So 16 means 16
  // steps, or 2.5 V, with divider 0.
  bus.configuratorMemory[2] = 16;  // 2.5 V, 100 %
  bus.lineBytes[0] = 102;          // 12 V
  auto form = Form();
  double ref = 0;
  int divider = -1, preset = -1;
  std::string labelWhileShown;
  // The values are copied while the dialog is up, because the call below returns only after it has
  // been closed.
  WhenModal modal([&] {
    ref = v2->RefEdit->value();
    divider = v2->DelickaCB->currentIndex();
    preset = v2->RychleCB->currentIndex();
    labelWhileShown = Label(*form);
  });
  form->ProhledatUSBClick();
  ASSERT_TRUE(modal.seen);
  // The dialog offers a setting that suits the line, 25 steps or 3.90625 V with divider 1, and not
  // the stored 2.5 V. The label is already filled, so the firmware date is read before this check.
  EXPECT_DOUBLE_EQ(ref, 3.90625);
  EXPECT_EQ(divider, 1);
  EXPECT_EQ(preset, 1);
  EXPECT_EQ(labelWhileShown, "Firmware: 16.7.2024");
}

TEST_F(InterfaceOpenTest, AV2ConfiguratorWithASuitableSettingShowsNothing) {
  Use({"sim"}, "Vemo configurator v2");
  // 57 is 25 + 32, that is 25 steps with divider 1, the very setting the dialog offers for this
  // line in the test above.
  bus.configuratorMemory[2] = 57;
  bus.lineBytes[0] = 102;
  auto form = Form();
  WhenModal modal(nullptr);
  form->ProhledatUSBClick();
  EXPECT_FALSE(modal.seen);
  // The one read shows that the setting was checked and found suitable, and that the check was not
  // skipped.
  EXPECT_EQ(Writes({20, 4, 2, 1}), 1);
}

// The stored setting is as unsuitable as in the dialog test, but the longer description keeps the
// check from running, so not even the read is sent.
TEST_F(InterfaceOpenTest, OnlyTheExactV2DescriptionIsCheckedOnOpening) {
  bus.configuratorMemory[2] = 16;
  bus.lineBytes[0] = 102;
  auto form = Form();
  WhenModal modal(nullptr);
  form->ProhledatUSBClick();  // "Vemo configurator v2 (simulace)"
  EXPECT_FALSE(modal.seen);
  EXPECT_EQ(Writes({20, 4, 2, 1}), 0);
}

// Opened by the user, the dialog shows what is stored and not a suggestion. The button and the
// menu item are both tried, each with its own WhenModal in its own block, since the timer fires
// only once.
TEST_F(InterfaceOpenTest, HardwareSettingsShowTheStoredSetting) {
  bus.configuratorMemory[2] = 57;  // 3.90625 V, 50 %
  auto form = Form();
  form->ProhledatUSBClick();
  double ref = 0;
  int divider = -1;
  {
    WhenModal modal([&] {
      ref = v2->RefEdit->value();
      divider = v2->DelickaCB->currentIndex();
    });
    form->NastaveniHWBtn->click();
    ASSERT_TRUE(modal.seen);
  }
  EXPECT_DOUBLE_EQ(ref, 3.90625);
  EXPECT_EQ(divider, 1);

  // 0x7F has the low five bits set, giving 31 * 0.15625 = 4.84375, and the next two as well,
  // giving divider 3.
  bus.configuratorMemory[2] = 0x7F;  // 31 steps, both divider bits
  {
    WhenModal modal([&] {
      ref = v2->RefEdit->value();
      divider = v2->DelickaCB->currentIndex();
    });
    form->NastaveniHWMI->trigger();
    ASSERT_TRUE(modal.seen);
  }
  EXPECT_DOUBLE_EQ(ref, 4.84375);
  EXPECT_EQ(divider, 3);
}

// On a v1 configurator the button ends quietly, before anything is written to the bus.
TEST_F(InterfaceOpenTest, HardwareSettingsNeedAV2Configurator) {
  Use({"sim"}, "Vemo configurator v1");
  auto form = Form();
  form->ProhledatUSBClick();
  bus.ClearTrace();
  WhenModal modal(nullptr);
  form->NastaveniHWBtnClick();
  EXPECT_FALSE(modal.seen);
  EXPECT_TRUE(bus.WrittenByPc().empty());
  EXPECT_TRUE(ui.messages.empty());

  // A failed read shows its own message and no dialog.
  Use({"sim"}, "Vemo configurator v2 rev B");
  form->ProhledatUSBClick();
  // Silenced only after the search, so the configurator has been opened and it is the read behind
  // the button that fails.
  bus.SetSilent(true);
  form->NastaveniHWBtnClick();
  EXPECT_FALSE(modal.seen);
}

}  // namespace
}  // namespace vemo
