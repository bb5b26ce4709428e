// The main window's project commands "Uložit" and "Otevřít": their buttons,
// menu items and dialogs, the list commands held off while they run, and
// loaded entries whose ID no device can have.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "buslink/QtPorts.h"
#include "mainwindow/Project.h"
#include "mainwindow/ReadDevices.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "platform/IniFile.h"
#include "sim/devices/MemoryDevice.h"

namespace vemo {
namespace {

using testing::kProjectTestType;
using testing::ProjectTestRecord;

// Runs the save and open commands through the main form, with project files in a temporary folder
// and dialog and message answers queued in the fake ui. SetUp extends a copy of the shared project
// test family with a reader, a decoder and a form-hiding hook, then registers it. Some tests
// register further changed copies, whose save and load hooks look at the form while the command is
// still running. Results are judged by the device list, the recorded messages and prompts, the
// files written and the frames on the bus.
class ProjectFileTest : public testing::DeviceListFixture {
 protected:
  testing::TempFolder folder{"vemo_project_form"};
  // Counts calls of the family's hideForm hook. Set it to 0 right before the action under test, so
  // that calls from earlier list changes do not count.
  int hidden = 0;

  void SetUp() override {
    DeviceListFixture::SetUp();
    // The family must be registered before it is looked up, because the pointer that
    // FindDeviceFamily returns is dereferenced without a check.
    testing::RegisterProjectTestFamily();
    // The test family gets a form and a reader of 4 EEPROM bytes.
    DeviceFamily f = *FindDeviceFamily(kProjectTestType);
    f.form = "TZdrojForm";
    f.hideForm = [this] { ++hidden; };
    // The four bytes land at the start of d.Buffer, so EEPROM address 1 is Buffer[1] for the
    // decoder below. The step's result is passed on as the result of the whole read.
    f.read = [](int32_t, int32_t id, int32_t, DeviceReadData& d) {
      return ReadEepromStep(id, 4, d.Buffer.data());
    };
    f.decode = [](TZarizeni& e, int32_t, const DeviceReadData& d, std::string&) {
      e.Record<ProjectTestRecord>()->cas = d.Buffer[1];
    };
    // f is a copy, so the hooks set above take effect only through this call.
    RegisterDeviceFamily(f);
  }
  std::string Path(const char* name) const { return folder.Path(name); }
  std::vector<std::string> Texts() const { return ui.Texts(); }
};

// Saving by button and by menu item must give identical files. The open that follows has to
// replace the list, not add to it.
TEST_F(ProjectFileTest, ButtonsAndMenuItemsSaveAndOpen) {
  ASSERT_TRUE(form->UlozitButton->isEnabled());
  ASSERT_TRUE(form->OtevritButton->isEnabled());
  ASSERT_TRUE(form->UlozitMI->isEnabled());
  ASSERT_TRUE(form->OtevritMI->isEnabled());
  EXPECT_EQ(form->SaveDialog1.filter, "Soubory rediredi (*.rediredi)");
  EXPECT_EQ(form->SaveDialog1.defaultExt, "rediredi");
  EXPECT_EQ(form->OpenDialog1.filter, "Soubory rediredi (*.rediredi)");

  // Added as 5, 2 and expected back as 2, 5, since the list is kept in ID order.
  form->AddDevice(5, kProjectTestType);
  form->AddDevice(2, kProjectTestType);
  // Each dialog takes the next answer: a.rediredi goes to the button, b.rediredi to the menu item.
  ui.fileAnswers = {{true, Path("a.rediredi")}, {true, Path("b.rediredi")}};
  form->UlozitButton->click();
  form->UlozitMI->trigger();
  EXPECT_EQ(testing::ReadFileText(Path("a.rediredi")), testing::ReadFileText(Path("b.rediredi")));

  form->ClearDevices();
  // ID 9 is in the list but not in the file, so it would show up below if opening merged the two.
  form->AddDevice(9, kProjectTestType);
  ui.fileAnswers = {{true, Path("a.rediredi")}};
  hidden = 0;
  form->OtevritButton->click();
  EXPECT_EQ(hidden, 1);  // the device forms first
  ASSERT_EQ(Devices().size(), 2u);
  EXPECT_EQ(Devices()[0].ID, 2);
  EXPECT_EQ(Devices()[1].ID, 5);
  EXPECT_EQ(form->VypisModel->rowCount(), 2);
  EXPECT_EQ(ui.prompts,
            (std::vector<std::string>{"save|Uložit soubor", "save|Uložit soubor", "open|Otevřít"}));
  // Cancelled dialogs change nothing.
  form->OtevritMI->trigger();
  // The queue of file answers is used up by now, which the fake ui treats as a cancelled dialog.
  form->UlozitButton->click();
  EXPECT_EQ(Devices().size(), 2u);
  EXPECT_TRUE(ui.messages.empty());
}

// The open dialog itself: a name typed without the extension opens the
// project with ".rediredi".
TEST_F(ProjectFileTest, TheOpenDialogAddsTheDefaultExtension) {
  form->AddDevice(5, kProjectTestType);
  form->AddDevice(2, kProjectTestType);
  progress.Show("");
  ASSERT_EQ(SaveProjectFile(Path("demo.rediredi")), SaveResult::Saved);
  progress.Hide();
  form->ClearDevices();

  // Takes the place of the fake ui, so that the button opens a real Qt dialog. The progress window
  // and the clock stay the simulated ones.
  QtUi dialogs;
  SetPorts({&dialogs, &progress, &clock});
  // The bare name "demo" is looked up in this folder.
  form->OpenDialog1.initialDir = folder.Dir().string();
  bool typed = false;
  // Queued before the click, because the click does not return until the dialog closes. The timer
  // fires inside the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dlg) return;
    if (auto* name = dlg->findChild<QLineEdit*>("fileNameEdit")) {
      name->setText("demo");
      typed = true;
      // A dialog that does not find "demo" says so in a box: close it.
      QTimer::singleShot(0, [] {
        // The box would run a loop nested inside accept, so this timer has to be queued before
        // accept is called. Without a box the cast gives null and nothing happens.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
          box->reject();
      });
      // accept is protected in QFileDialog, hence the call by name. A direct connection runs it at
      // once, so the visibility check below sees its outcome.
      QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
    }
    // A dialog still open here would keep the click from returning and hang the test.
    if (dlg->isVisible()) dlg->reject();
  });
  form->OtevritButton->click();
  // Done before the assertions, since a failing ASSERT leaves the test and dialogs is a local
  // object.
  SetPorts({&ui, &progress, &clock});
  EXPECT_TRUE(typed);
  ASSERT_EQ(Devices().size(), 2u);
  EXPECT_EQ(Devices()[0].ID, 2);
  EXPECT_EQ(Devices()[1].ID, 5);
}

// The family's hooks are called from inside the running command, which is the one moment when the
// disabled state can be seen.
TEST_F(ProjectFileTest, ListCommandsAreOffWhileASaveRuns) {
  form->AddDevice(5, kProjectTestType);
  std::vector<QWidget*> buttons = {form->ProhledatButton, form->PridatButton,  form->OdebratButton,
                                   form->SmazatButton,    form->OtevritButton, form->UlozitButton};
  std::vector<QAction*> items = {form->OtevritMI,      form->UlozitMI,  form->ProhledatMI,
                                 form->FastScanItem,   form->ReadItems, form->ScanSeznamMI,
                                 form->ScanReadItemsMI};
  ASSERT_TRUE(form->PridatButton->isEnabled());
  const bool vzorBefore = form->VzorButton->isEnabled();
  int checked = 0;
  DeviceFamily f = *FindDeviceFamily(kProjectTestType);
  // Still writes the usual keys, so the file is complete for the open further down.
  f.saveProject = [&](const TZarizeni& e, IniFile& ini, const std::string& s) {
    for (QWidget* w : buttons) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QAction* a : items) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    ++checked;
    testing::SaveTestKeys(e, ini, s);
  };
  RegisterDeviceFamily(f);
  ui.fileAnswers = {{true, Path("a.rediredi")}};
  form->UlozitButtonClick();
  EXPECT_EQ(checked, 1);
  for (QWidget* w : buttons) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  for (QAction* a : items) EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_EQ(form->VzorButton->isEnabled(), vzorBefore);  // as it was, not switched on

  f.loadProject = [&](TZarizeni& e, IniFile& ini, const std::string& s) {
    EXPECT_FALSE(form->SmazatButton->isEnabled());
    ++checked;
    testing::LoadTestKeys(e, ini, s);
  };
  // f keeps its save hook as well. The count goes from 1 after the save to 3: one load, then one
  // more save pass that notes the list, again with the commands off.
  RegisterDeviceFamily(f);
  ui.fileAnswers = {{true, Path("a.rediredi")}};
  form->OtevritButtonClick();
  // The load, and the list noted as the project holds it (for quitting).
  EXPECT_EQ(checked, 3);
  EXPECT_TRUE(form->SmazatButton->isEnabled());
}

TEST_F(ProjectFileTest, EntriesWithoutAValidIdAreKeptMarkedAndRefused) {
  auto& device = static_cast<sim::MemoryDevice&>(
      bus.Add(std::make_unique<sim::MemoryDevice>(6, kProjectTestType)));
  // The decoder copies this byte into cas, so a cas of 77 later proves that the device was read.
  device.eeprom[1] = 77;
  // IDs 0 and 255 lie just outside the valid 1 to 254. The good entry sits between them, so
  // refusing the first must not end the run.
  testing::WriteFileText(
      Path("d.rediredi"),
      "[Rediredi]\r\nPocet=3\r\n[Device0]\r\nID=0\r\n[Device1]\r\nTyp=31\r\nID=6\r\n"
      "[Device2]\r\nTyp=31\r\nID=255\r\nM_Popis=Vadné\r\n");
  ui.fileAnswers = {{true, Path("d.rediredi")}};
  form->OtevritButtonClick();
  ASSERT_EQ(Devices().size(), 3u);
  EXPECT_EQ(Devices()[0].Typ, 0);  // no type, ID 0
  EXPECT_EQ(Devices()[0].ID, 0);
  EXPECT_EQ(Devices()[0].Zmena, 1);
  EXPECT_EQ(Devices()[1].Zmena, 0);
  EXPECT_EQ(Devices()[2].Zmena, 1);
  EXPECT_EQ(Devices()[2].Popis, "Vadné");
  // Opening says so at once.
  EXPECT_EQ(Texts(), std::vector<std::string>{
                         "Soubor obsahuje zařízení s neplatným ID: 0, 255\r\nPlatná ID jsou 1 až "
                         "254. Tato zařízení jsou označena jako změněná a nelze je oslovit, dokud "
                         "jejich ID neopravíte."});
  ui.messages.clear();

  // Reading the list refuses the two and reads the good one; nothing goes to
  // ID 0 (every device) or 255.
  bus.ClearTrace();
  form->ReadAll(true);
  EXPECT_EQ(Texts(), (std::vector<std::string>{InvalidBusIDText(0), InvalidBusIDText(255)}));
  EXPECT_EQ(Devices()[1].Zmena, 0);
  EXPECT_EQ(Devices()[1].Record<ProjectTestRecord>()->cas, 77);
  // Byte 1 of a bus frame is the address, and 6 is the only one allowed here.
  for (const auto& f : bus.SentOnBus()) EXPECT_TRUE(f[1] == 6) << int(f[1]);

  // The device forms' entry into configuration mode refuses it before the link.
  ui.messages.clear();
  // With the trace emptied, the last check covers the two refused entries into configuration mode
  // alone.
  bus.ClearTrace();
  QWidget window;
  std::string password;
  EXPECT_FALSE(form->EnterConfigMode(&window, 0, 0, password));
  EXPECT_FALSE(form->EnterConfigModeQuiet(255, 31, password));
  EXPECT_TRUE(window.isEnabled());
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(Texts(), (std::vector<std::string>{InvalidBusIDText(0), InvalidBusIDText(255)}));
  EXPECT_TRUE(bus.WrittenByPc().empty());
}

// Closing the window (title bar, Soubor → Ukončit) with changes the project
// does not hold asks once: Uložit saves as the Uložit command does and quits
// only when the save was made, Neukládat quits, Zrušit stays.
TEST_F(ProjectFileTest, QuittingWithUnsavedChangesAsksFirst) {
  const std::string question = kUnsavedListText;
  // One way of closing the window. Answers go to the message boxes and files to the save dialogs,
  // in order; closes is the expected result of close(), asks tells whether the question must
  // appear.
  struct Case {
    const char* what;
    std::function<void()> change;  // from a list just opened
    std::vector<MsgButton> answers;
    std::vector<testing::FakeUi::PromptAnswer> files;
    bool closes;
    bool asks;
  };
  const auto add = [this] { form->AddDevice(9, kProjectTestType); };
  // 99 has to differ from the cas of TestRecordFor(0), or the "changed" cases would change
  // nothing.
  const auto edit = [] { Devices()[0].Record<ProjectTestRecord>()->cas = 99; };
  const Case cases[] = {
      {"nothing changed", [] {}, {}, {}, true, false},
      {"added, Zrušit", add, {mbCancel}, {}, false, true},
      {"added, Neukládat", add, {mbDontSave}, {}, true, true},
      {"changed, Uložit", edit, {mbSave}, {{true, Path("nove.rediredi")}}, true, true},
      {"changed, Uložit, dialog cancelled", edit, {mbSave}, {{false, ""}}, false, true},
      {"removed, Uložit into a folder",
       [] { RemoveDevice(0); },
       {mbSave},
       {{true, Path("")}},
       false,
       true},
      {"changed back",
       [edit] {
         // Puts the saved value back after the edit. What counts is whether the content differs
         // from the project, not whether it was ever touched.
         edit();
         Devices()[0].Record<ProjectTestRecord>()->cas = testing::TestRecordFor(0).cas;
       },
       {},
       {},
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the same single entry, saved and opened again, so that the list
    // equals what the project holds.
    ClearDevices();
    AddDevice(5, kProjectTestType);
    *Devices()[0].Record<ProjectTestRecord>() = testing::TestRecordFor(0);
    ASSERT_EQ(SaveProjectFile(Path("a.rediredi")), SaveResult::Saved);
    ui.fileAnswers = {{true, Path("a.rediredi")}};
    form->OtevritButtonClick();
    c.change();
    // Counted after the change: 2 when a device was added, 1 when edited, 0 when removed.
    const size_t entries = Devices().size();
    // Emptied after the open, so that messages[0] can only come from closing.
    ui.messages.clear();
    ui.answers.assign(c.answers.begin(), c.answers.end());
    ui.fileAnswers.assign(c.files.begin(), c.files.end());
    // A case before this one may have closed the window, so it is shown again each time.
    form->show();
    EXPECT_EQ(form->close(), c.closes);
    if (c.asks) {
      ASSERT_FALSE(ui.messages.empty());
      EXPECT_EQ(ui.messages[0].text, question);
      EXPECT_EQ(ui.messages[0].buttons, unsigned(mbSave | mbDontSave | mbCancel));
    } else {
      EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
    }
    // A window that stays keeps the list; Uložit wrote the project first.
    if (!c.closes) {
      EXPECT_EQ(Devices().size(), entries);
    }
    // Holds for one row only, "changed, Uložit". The file is read without opening it, which leaves
    // the list alone.
    if (c.answers == std::vector<MsgButton>{mbSave} && c.closes) {
      IniFile saved(Path("nove.rediredi"));
      EXPECT_EQ(ReadProject(saved).size(), entries);
    }
  }
}

}  // namespace
}  // namespace vemo
