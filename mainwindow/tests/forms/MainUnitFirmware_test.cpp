// The main window's firmware commands on the simulated configurator: the
// chooser of "Firmware" and "Vybrat firmware" with its confirmation, the
// configurator's update and the interface opened again afterwards.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <functional>
#include <memory>

#include "buslink/AudioLibrary.h"
#include "buslink/FirmwareUnit.h"
#include "buslink/Hardware.h"
#include "buslink/ModalResult.h"
#include "buslink/SelectUnit.h"
#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/HexRecords.h"
#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "mainwindow/Devices.h"
#include "mainwindow/Interface.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/tests/InterfaceDrivers.h"
#include "mainwindow/tests/forms/MainFormSimFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "platform/usb/CompositeDriver.h"
#include "sim/SimBus.h"
#include "sim/SimRfidReader.h"
#include "sim/devices/Bootloader.h"
#include "sim/devices/NerdaRK14.h"

namespace vemo {
namespace {

using Items = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// The answer when the interface's description is not one the update knows; both firmware commands
// must give it.
constexpr const char* kUnknown = "Neznámé zařízení. Neumím provést update firmwaru";

// The chooser and the firmware window are reached through global pointers, so the fixture owns
// them and sets those pointers. The main form is built by Open and not by SetUp, which lets a test
// pick the driver and write files first.
class MainUnitFirmwareTest : public testing::MainFormSimFixture {
 protected:
  std::unique_ptr<TSelectForm> chooser;
  std::unique_ptr<TFirmwareForm> firmwareWindow;
  std::unique_ptr<testing::WorkingFolder> cwd;
  std::unique_ptr<TMainForm> form;

  void SetUp() override {
    // Must come first: it resets the shared state and installs the ports that the windows and the
    // driver below rely on.
    MainFormSimFixture::SetUp();
    ResetDeviceList();
    ResetFirmwareImage();
    chooser = std::make_unique<TSelectForm>();
    SelectForm = chooser.get();
    firmwareWindow = std::make_unique<TFirmwareForm>();
    FirmwareForm = firmwareWindow.get();
    cwd = std::make_unique<testing::WorkingFolder>();
    // Gives the simulated configurator a bootloader to update through. The date set next appears
    // as 3.5. in the label before an update, so the 16.7. after it can only come from the new
    // image.
    bus.configuratorBoot.present = true;
    bus.fwDay = 3;
    bus.fwMonth = 5;
    Use(nullptr);
  }
  void TearDown() override {
    // The form goes first, while the driver and both windows it may use still exist. The base is
    // torn down last because it takes away the ports and the driver pointer.
    form.reset();
    CloseUsb();
    cwd.reset();
    FirmwareForm = nullptr;
    SelectForm = nullptr;
    ResetDeviceList();
    ResetFirmwareImage();
    MainFormSimFixture::TearDown();
  }
  // The simulated configurator under `name` (its own when null), or the
  // RFID reader alone.
  void Use(const char* name, bool readerOnly = false) {
    // Replaces the composite of an earlier call. The wrappers refer to simDriver, which stays with
    // the fixture, so a test can switch interfaces more than once.
    composite = std::make_unique<CompositeDriver>();
    if (readerOnly)
      composite->Add(sim::MakeSimRfidReaderDriver(reader));
    else if (name)
      composite->Add(std::make_unique<testing::Renamed>(*simDriver, name));
    else
      composite->Add(std::make_unique<testing::Forward>(*simDriver));
    MainState().InterfaceDriver = composite.get();
  }
  void Open() {
    form = std::make_unique<TMainForm>();
    // Set after the form is built and before it is activated. Code 72 is the type the tests add to
    // the list, and its name is what the chooser shows.
    Hw().DevTypes = {{0, "Neznámé", "?"}, {72, "Nerda RK14", "NerdaRK14"}};
    form->FormActivate();
    // Forgets what start-up showed and sent, so a test sees only the effects of its own command.
    ui.messages.clear();
    bus.ClearTrace();
  }
  // Each answer serves one file dialog; with none queued the dialog counts as cancelled.
  void ChooseFile(const std::string& path) { ui.fileAnswers.push_back({true, path}); }
  std::string Label() const { return form->FirmwareLabel->text().toStdString(); }
};

// Looks at the chooser once its modal loop runs, then closes it with
// `result`.
class WhenChooserShown {
 public:
  // Has to be created before the click that opens the chooser, since that click blocks in the
  // modal loop. The timer with interval 0 then fires inside that loop, on each pass until the
  // chooser is visible. If it never opens, `shown` stays false and the timer ends with this
  // object.
  WhenChooserShown(int result, std::function<void()> look) : look_(std::move(look)) {
    QObject::connect(&timer_, &QTimer::timeout, [this, result] {
      if (!SelectForm->isVisible()) return;
      // Stopped before `look_` runs, so that events handled in there cannot start the same work
      // again.
      timer_.stop();
      shown = true;
      for (int i = 0; i < SelectForm->SelectListBox->count(); ++i)
        items.push_back(SelectForm->SelectListBox->item(i)->text().toStdString());
      label = SelectForm->Label1->text().toStdString();
      if (look_) look_();
      // Ends the modal loop and hands `result` to the waiting command, so the texts must have been
      // collected by now.
      SelectForm->done(result);
    });
    timer_.start(0);
  }
  bool shown = false;
  Items items;
  std::string label;

 private:
  std::function<void()> look_;
  QTimer timer_;
};

TEST_F(MainUnitFirmwareTest, VybratFirmwareUpdatesTheConfiguratorAndOpensItAgain) {
  Open();
  EXPECT_EQ(Label(), "Firmware: 3.5.2024");
  // 300 bytes of 0x5A starting at 0x200, in a folder of its own: the chosen path is used, wherever
  // it lies.
  cwd->Write("stazene/novy.hex", testing::HexFileText(Bytes(300, 0x5A), 0x200));
  ChooseFile((cwd->Path() / "stazene/novy.hex").string());
  form->VybratFirmwareMIClick();
  // No answer was queued for the question, and the update runs all the same: the fake's default
  // stands for Yes.
  EXPECT_EQ(ui.Texts(), (Items{"Opravdu provést update firmwaru?", "Firmware update proveden"}));
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Confirmation);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbYes | mbNo));
  EXPECT_EQ(bus.configuratorBoot.runs, 1);
  EXPECT_EQ(bus.configuratorBoot.memory[0x200], 0x5A);
  // Listed and opened again: the new image's date, on a working handle.
  EXPECT_EQ(Label(), "Firmware: 16.7.2024");
  // An open port alone would not prove that the new handle works, so a ping 50 ms of virtual time
  // later has to be answered.
  clock.AdvanceTo(clock.NowUs() + 50'000);
  EXPECT_EQ(PingConfiguratorNoPause(), stOk);
  EXPECT_FALSE(progress.visible);
  EXPECT_TRUE(FirmwareImage().Bytes.empty());
}

TEST_F(MainUnitFirmwareTest, VybratFirmwareAnsweredNoOrCancelledSendsNothing) {
  Open();
  cwd->Write("novy.hex", testing::HexFileText(Bytes(64, 1), 0));
  ChooseFile("novy.hex");
  ui.answers.push_back(mbNo);
  form->VybratFirmwareMIClick();
  EXPECT_EQ(ui.Texts(), Items{"Opravdu provést update firmwaru?"});
  form->VybratFirmwareMIClick();  // no file answer: the dialog is cancelled
  EXPECT_EQ(ui.Texts(), Items{"Opravdu provést update firmwaru?"});
  // The bootloader was not entered even once, neither after No nor after the cancelled dialog.
  EXPECT_EQ(bus.configuratorBoot.entries, 0);
}

TEST_F(MainUnitFirmwareTest, VybratFirmwareWithAReaderOrAnUnknownConfigurator) {
  Use(nullptr, true);
  Open();
  ChooseFile("novy.hex");
  form->VybratFirmwareMIClick();
  // Leaves open which messages a reader causes; only the question about the update must not be
  // among them.
  for (const std::string& t : ui.Texts()) EXPECT_NE(t, "Opravdu provést update firmwaru?");
  EXPECT_EQ(bus.configuratorBoot.entries, 0);

  Use("Vemo configurator v3 (USB)");
  Open();
  ChooseFile("novy.hex");
  form->VybratFirmwareMIClick();
  EXPECT_EQ(ui.Texts(), Items{kUnknown});
  // Both queued files are used up, so the file dialog comes before the interface is judged. The
  // file itself was never written, and the unknown name is still what gets reported.
  EXPECT_TRUE(ui.fileAnswers.empty());
}

TEST_F(MainUnitFirmwareTest, FirmwareOffersTheConfiguratorAndTheHandset) {
  cwd->Write("Firmware/Zezorirudivi2.hex", testing::HexFileText(Bytes(100, 7), 0));
  Open();
  AddDevice(49, 72);
  form->SetVypisItemIndex(0);
  WhenChooserShown look(mrCancel, nullptr);
  form->FirmwareBtnClick();
  ASSERT_TRUE(look.shown);
  EXPECT_EQ(look.label, "Vyberte zařízení pro aktualizaci firmwaru");
  // The configurator comes first, then three entries for the one device in the list: by type, as
  // the selected one and as the quick variant.
  EXPECT_EQ(look.items, (Items{"Vemo configurator v2", "Nerda RK14", "Vybrané:Nerda RK14",
                               "Rychle:Nerda RK14"}));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(bus.configuratorBoot.entries, 0);

  // OK on the first item updates the configurator from its own file.
  WhenChooserShown ok(mrOk, nullptr);
  form->FirmwareBtnClick();
  ASSERT_TRUE(ok.shown);
  // Unlike "Vybrat firmware", this way asks for no confirmation; the only message is the final
  // one.
  EXPECT_EQ(ui.Texts(), Items{"Firmware update proveden"});
  EXPECT_EQ(bus.configuratorBoot.memory[0], 7);
  EXPECT_EQ(Label(), "Firmware: 16.7.2024");
}

// The demo bus as a new user finds it: the configurator's reader reports a
// held key while the user picks "Rychle:" in the chooser, and the update
// still runs to its end. With VEMO_SHOTS set the window is grabbed there.
TEST_F(MainUnitFirmwareTest, RychleOnTheDemoBusRunsToHotovo) {
  sim::AddNerdaRK14Factory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  // Without a held key there would be no waiting report, and the test would pass without checking
  // its case.
  ASSERT_FALSE(bus.iButtonKey.empty());
  cwd->Write("Firmware/Zezorirudivi2.hex", testing::HexFileText(Bytes(100, 7), 0));
  cwd->Write("Firmware/Nerda RK14.hex", testing::HexFileText(Bytes(1100, 5), 0x1D006000));
  Open();
  AddDevice(49, 72);
  form->SetVypisItemIndex(0);
  WhenChooserShown pick(mrOk, [this] {
    clock.RunFor(1500);  // the user takes a while: the report waits in the queue
    // "Rychle:" is the last entry, as the check of `pick.items` below confirms.
    SelectForm->SelectListBox->setCurrentRow(SelectForm->SelectListBox->count() - 1);
  });
  int processed = 0;
  ui.onProcessMessages = [&] {
    clock.RunDueTimers();
    // Hiding the window makes an update that never finishes give up, so the test fails on the
    // status text instead of hanging.
    if (++processed == 20'000) firmwareWindow->hide();  // a bound for the test alone
  };
  form->FirmwareBtnClick();
  // The hook above refers to a local counter, so it must be replaced before the test returns and
  // TearDown runs.
  ui.onProcessMessages = [this] { clock.RunDueTimers(); };
  ASSERT_TRUE(pick.shown);
  EXPECT_EQ(pick.items.back(), "Rychle:Nerda RK14");
  EXPECT_EQ(firmwareWindow->StatusLabel->text().toStdString(), "Hotovo");
  testing::RoadShots shots;
  shots.Grab(*firmwareWindow, "rychle-hotovo");
}

TEST_F(MainUnitFirmwareTest, FirmwareEndsSilentlyWithoutTheConfiguratorsFile) {
  // The working folder holds no firmware file, so not even the chooser opens, although a device is
  // listed.
  Open();
  AddDevice(49, 72);
  WhenChooserShown look(mrCancel, nullptr);
  form->FirmwareBtnClick();
  EXPECT_FALSE(look.shown);
  EXPECT_TRUE(ui.messages.empty());

  Use("Vemo configurator v3 (USB)");
  Open();
  ResetDeviceList();
  form->FirmwareBtnClick();
  // An unknown interface is reported, in contrast to the missing file above, which ends without a
  // word.
  EXPECT_EQ(ui.Texts(), Items{kUnknown});
}

}  // namespace
}  // namespace vemo
