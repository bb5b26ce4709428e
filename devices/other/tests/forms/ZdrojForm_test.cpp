// The power supply form and its status window with the main window on the
// simulated bus.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <functional>

#include "buslink/HelpUnit.h"
#include "buslink/tests/support/TestPaths.h"
#include "controls/GaugesUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/other/ZdrojStavUnit.h"
#include "devices/other/ZdrojUnit.h"
#include "devices/other/tests/forms/ZdrojFixture.h"
#include "mainwindow/Project.h"
#include "mainwindow/ReadDevices.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "platform/IniFile.h"
#include "sim/devices/PowerSupply.h"

namespace vemo {
namespace {

// Exercises the power supply form, its settings files and its status window against a simulated
// supply. Two entries of type 31 are listed, IDs 10 and 20, but just ID 10 has a device behind it,
// so bus traffic goes through entry 0. Values live in three places that the tests keep apart: the
// form's fields, the entry's record and the device's EEPROM. Reading and opening a settings file
// change the form alone, Zmenit carries the form into the record, and writing updates both record
// and device. Zmena is cleared in SetUp so that later checks see what the tested command did to
// it.
class ZdrojFormTest : public testing::ZdrojFixture {
 protected:
  sim::PowerSupply* supply = nullptr;

  void SetUp() override {
    ZdrojFixture::SetUp();
    supply = static_cast<sim::PowerSupply*>(&bus.Add(std::make_unique<sim::PowerSupply>(10)));
    form->AddDevice(10, 31);
    form->AddDevice(20, 31);
    Devices()[0].Zmena = 0;
    Devices()[1].Zmena = 0;
    Select(0);
  }

  // Sets the list selection as well as showing the form, because Zmenit takes its target from the
  // selected list item and reports an error when there is none.
  void Select(int index) {
    form->SetVypisItemIndex(index);
    ShowDeviceForm(index);
  }
  // Gives a reference into the live device list; copy the record before clearing or reloading the
  // list.
  const TZdroj& Record(int index) { return *Devices()[size_t(index)].Record<TZdroj>(); }
};

TEST_F(ZdrojFormTest, OpeningTheEntryFillsTheFormFromItsRecord) {
  // The record counts this current in hundredths and the form shows one decimal, so 57 appears as
  // 0.6. MinAku is in tenths: 90 appears as 9.0.
  Devices()[1].Record<TZdroj>()->NabijeciProud = 57;
  Devices()[1].Record<TZdroj>()->GlobalInfo = 1;
  Select(1);
  EXPECT_TRUE(zdroj->isVisible());
  EXPECT_EQ(zdroj->IDEdit->text(), "20");
  EXPECT_EQ(zdroj->ProudAkuEdit->text(), "0.6");
  EXPECT_EQ(zdroj->MinAkuEdit->text(), "9.0");
  EXPECT_TRUE(zdroj->GlobalInfoCB->isChecked());
  EXPECT_EQ(zdroj->ReakceNaZkratCB->currentText(), "Vypnout výstup");
  HideDeviceForms();
  EXPECT_FALSE(zdroj->isVisible());
}

TEST_F(ZdrojFormTest, ReadShowsTheDeviceButLeavesTheEntryUntilZmenit) {
  // Bytes 1 and 2 hold CasZkratu with the high byte first: 0x03E8 is 1000. The last byte, 2, is
  // the short-circuit reaction, which counts from 1 while the combo box counts from 0, hence index
  // 1 below.
  supply->eeprom = {10, 0x03, 0xE8, 5, 15, 100, 6, 90, 110, 135, 115, 57, 0, 1, 90, 110, 2};
  // A wrong ID is typed in first, so that the 10 seen afterwards must have come from the device.
  zdroj->IDEdit->setText("77");
  zdroj->ReadButtonClick();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(zdroj->IDEdit->text(), "10");
  EXPECT_EQ(zdroj->CasZkratuEdit->text(), "1000");
  EXPECT_EQ(zdroj->ProudAkuEdit->text(), "0.6");
  EXPECT_EQ(zdroj->ReakceNaZkratCB->currentIndex(), 1);
  EXPECT_TRUE(zdroj->GlobalInfoCB->isChecked());
  EXPECT_TRUE(zdroj->isEnabled());
  EXPECT_FALSE(progress.visible);
  // The record stays at its defaults and the entry unchanged until Zmenit is pressed.
  EXPECT_EQ(Record(0), ZdrojDefaults());
  EXPECT_EQ(Devices()[0].Zmena, 0);

  zdroj->ZmenitButtonClick();
  EXPECT_TRUE(zdroj->Commands.ChangeAccepted());
  // The record is built from the displayed text, so the device's 57 comes back from "0.6" as 60. A
  // read followed by Zmenit can therefore round a value.
  EXPECT_EQ(Record(0).NabijeciProud, 60);
  EXPECT_EQ(Record(0).CasZkratu, 1000);
  EXPECT_EQ(Record(0).ReakceNaZkrat, 2);
  EXPECT_EQ(Devices()[0].Zmena, 1);
}

TEST_F(ZdrojFormTest, InvalidZmenitLeavesEntryExactlyAsItWas) {
  // The new ID is acceptable but 16 lies above the 11.0-15.0 range. The ID must not be stored on
  // its own, so the entry keeps 10 as well as its old record.
  zdroj->IDEdit->setText("15");
  zdroj->KonecAkuEdit->setText("16");
  zdroj->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chybně zadaný konec nabíjení (11.0-15.0)"}));
  EXPECT_FALSE(zdroj->Commands.ChangeAccepted());
  EXPECT_EQ(Devices()[0].ID, 10);
  EXPECT_EQ(Devices()[0].Zmena, 0);
  EXPECT_EQ(Record(0), ZdrojDefaults());
}

TEST_F(ZdrojFormTest, ZmenitWithoutSelectionClosesTheForm) {
  zdroj->show();
  // An index of -1 leaves the list without a selection, so Zmenit has no entry to store into: it
  // shows the error and hides the form.
  form->SetVypisItemIndex(-1);
  zdroj->ZmenitButtonClick();
  EXPECT_EQ(
      ui.Texts(),
      (std::vector<std::string>{"Došlo k neočekávané chybě:MainListBox ztratil vybranou položku"}));
  EXPECT_FALSE(zdroj->isVisible());
}

TEST_F(ZdrojFormTest, WriteWithANewIdGoesToTheOldIdAndMovesTheDevice) {
  // The supply still answers to 10 at this point, so the write has to be addressed to the old ID
  // while the image it carries holds 12. Addressing 12 straight away would reach no device.
  zdroj->IDEdit->setText("12");
  zdroj->CasZkratuEdit->setText("1000");
  zdroj->WriteButtonClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The expected image is built from the record, so the comparison also shows that the write
  // stored the form in the entry. 1000 is split as 3 * 256 + 232.
  const ZdrojImage expected = EncodeZdroj(Record(0), 12);
  EXPECT_EQ(supply->eeprom, std::vector<uint8_t>(expected.begin(), expected.end()));
  EXPECT_EQ(supply->eeprom[1], 3);
  EXPECT_EQ(supply->eeprom[2], 232);
  EXPECT_EQ(supply->id, 12);
  EXPECT_EQ(Devices()[0].ID, 12);
  // Entry and device agree after a successful write, so no change is left pending.
  EXPECT_EQ(Devices()[0].Zmena, 0);
  EXPECT_TRUE(zdroj->isEnabled());

  // Read again: the device answers under its new ID with the new value.
  zdroj->CasZkratuEdit->setText("");
  zdroj->ReadButtonClick();
  EXPECT_EQ(zdroj->CasZkratuEdit->text(), "1000");
  EXPECT_EQ(zdroj->IDEdit->text(), "12");
}

TEST_F(ZdrojFormTest, RefusedWriteSendsNothing) {
  // 899 falls short of nine times the switch-on time held in the form, whereas the 1000 written in
  // the previous test passes the same rule.
  zdroj->CasZkratuEdit->setText("899");
  // Drops the traffic recorded so far, so the final check covers this click alone.
  bus.ClearTrace();
  zdroj->WriteButtonClick();
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Čas zkratu musí být alespoň 9 x větší než čas zapínání"}));
  EXPECT_TRUE(CarriedWrites().empty());
}

TEST_F(ZdrojFormTest, CancelledDialogsChangeNothing) {
  // No file answers are queued, so both dialogs come back cancelled. The prompts recorded below
  // prove that they were really shown.
  const ZdrojFields before = zdroj->Fields();
  zdroj->SaveButtonClick();
  zdroj->OpenButtonClick();
  EXPECT_EQ(zdroj->Fields(), before);
  EXPECT_EQ(ui.prompts, (std::vector<std::string>{"save|", "open|"}));
  EXPECT_EQ(Record(0), ZdrojDefaults());
}

TEST_F(ZdrojFormTest, SettingsFileRoundTripKeepsTheId) {
  testing::TempFolder dir("zdroj_settings");
  const std::string path = dir.Path("a.zdroj");
  zdroj->MaxProudEdit->setText("2.5");
  zdroj->ReakceNaZkratCB->setCurrentIndex(0);
  ui.fileAnswers = {{true, path}, {true, path}};
  zdroj->SaveButtonClick();
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The settings file is readable and writable by its owner and closed to everyone else.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const IniFile ini(path);
  EXPECT_EQ(ini.ReadString("Zdroj", "MaxProud", ""), "2.5");
  // The ID is left out of the file, so one supply's settings can be loaded into another without
  // giving both the same address. The 44 typed below must survive the opening.
  EXPECT_FALSE(ini.ValueExists("Zdroj", "ID"));
  // Moves the saved fields to other values, so that seeing 2.5 and index 0 again proves they came
  // from the file.
  zdroj->MaxProudEdit->setText("1.0");
  zdroj->ReakceNaZkratCB->setCurrentIndex(3);
  zdroj->IDEdit->setText("44");
  zdroj->OpenButtonClick();
  EXPECT_EQ(zdroj->MaxProudEdit->text(), "2.5");
  EXPECT_EQ(zdroj->ReakceNaZkratCB->currentIndex(), 0);
  EXPECT_EQ(zdroj->IDEdit->text(), "44");
  EXPECT_EQ(Record(0), ZdrojDefaults());
}

// A file that is not the power supply's is refused and the form kept: a
// later Zapsat would write defaults to the device.
TEST_F(ZdrojFormTest, AFileOfAnotherKindLeavesTheForm) {
  testing::TempFolder dir("zdroj_wrong_file");
  zdroj->MaxProudEdit->setText("2.5");
  zdroj->CasZkratuEdit->setText("1500");
  // Taken after the edits, so a refused file that reset the form to its defaults would be noticed.
  const ZdrojFields before = zdroj->Fields();
  std::string utf16 = "\xFF\xFE";
  // Follows each ASCII character with a zero byte, giving UTF-16 little endian behind its byte
  // order mark. The section name is right, but not in an encoding the form accepts.
  for (char c : std::string("[Zdroj]\r\nMaxProud=1.0\r\n")) utf16 += std::string{c, '\0'};
  // The last two cases are well-formed INI text of other kinds. The project even describes a
  // supply of type 31, but under [Device0] and not [Zdroj].
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty.zdroj", ""},
      {"garbage.zdroj", std::string("\177ELF\2\1\1\0\0\0", 10)},
      {"utf16.zdroj", utf16},
      {"phone.NB8", "[Základní]\r\nSkupinaEdit=3\r\n[Vyzvánění]\r\nLEDCG4=130\r\n"},
      {"project.rediredi", "[Rediredi]\r\nPocet=1\r\n[Device0]\r\nTyp=31\r\nID=10\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Path(c.name);
    std::ofstream(path, std::ios::binary) << c.text;
    ui.messages.clear();
    ui.fileAnswers = {{true, path}};
    zdroj->OpenButtonClick();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Soubor " + path +
                                                   " není souborem nastavení tohoto zařízení."
                                                   "\r\nFormulář zůstal beze změny."});
    EXPECT_EQ(zdroj->Fields(), before);
  }
  // A named pipe or a device is no file: opening one would wait for ever.
  const std::string fifo = dir.Path("roura.zdroj");
  // The pipe has no writer, so a plain open for reading would block. Both paths must be turned
  // down with the "could not open" message, not the "wrong kind" one used above.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    ui.messages.clear();
    ui.fileAnswers = {{true, path}};
    zdroj->OpenButtonClick();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Soubor " + path + " se nepodařilo otevřít"});
    EXPECT_EQ(zdroj->Fields(), before);
  }
  // An older file of the kind with a single key still opens.
  const std::string old = dir.Path("old.zdroj");
  std::ofstream(old, std::ios::binary) << "[Zdroj]\r\nMaxProud=3.5\r\n";
  ui.messages.clear();
  ui.fileAnswers = {{true, old}};
  zdroj->OpenButtonClick();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(zdroj->MaxProudEdit->text(), "3.5");
}

// A save that fails says so; a read-only file stays as it was, also when it
// becomes writable while the error box is open.
TEST_F(ZdrojFormTest, FailedSettingsSavesAreReportedAndReplaceNothing) {
  testing::TempFolder dir("zdroj_settings_fail");
  const std::string missing = dir.Path("none/a.zdroj");
  const std::string readOnly = dir.Path("ro.zdroj");
  const std::string old = "[Zdroj]\r\nMaxProud=3.3\r\n";
  testing::WriteFileText(readOnly, old);
  ::chmod(readOnly.c_str(), 0444);
  // Unlocks the file while the error box is showing. If the save were retried or finished after
  // the box closed, it would now succeed and the old text would be lost.
  ui.onMessage = [&](const testing::ShownMessage&) { ::chmod(readOnly.c_str(), 0644); };

  // The older scheme of the power supply, then the newer one of the shared
  // commands (every control of a form).
  QWidget newer;
  // The window title becomes the section name and the control's object name the key, as the check
  // of ok.kamera at the end shows.
  newer.setWindowTitle("Novější");
  auto* edit = new QLineEdit("5", &newer);
  edit->setObjectName("PoleEdit");
  DeviceFormCommands commands(newer, kKameraFormKind);
  const std::vector<std::pair<const char*, std::function<void()>>> saves = {
      {"TZdrojForm", [&] { zdroj->SaveButtonClick(); }},
      {"SaveNewer", [&] { commands.SaveNewer(); }},
  };
  for (const auto& [what, save] : saves) {
    // The read-only mode is set again on each pass, since the message hook unlocked the file
    // during the one before.
    for (const std::string& path : {missing, readOnly}) {
      ui.messages.clear();
      ::chmod(readOnly.c_str(), 0444);
      ui.fileAnswers = {{true, path}};
      save();
      ASSERT_EQ(ui.messages.size(), 1u) << what << " " << path;
      EXPECT_EQ(ui.messages[0].text,
                "Soubor " + path + " se nepodařilo uložit\r\n" +
                    (path == missing ? "Složka neexistuje." : "Soubor je jen pro čtení."))
          << what;
      EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
      EXPECT_EQ(ui.messages[0].buttons, unsigned(mbOK));
    }
    // A failed save must not create the missing folder on the way.
    EXPECT_FALSE(std::filesystem::exists(dir.Path("none"))) << what;
    EXPECT_EQ(testing::ReadFileText(readOnly), old) << what;
  }

  // A writable file is saved without a word.
  ui.messages.clear();
  // Removes the hook that unlocks the read-only file before the successful saves, which should
  // raise no message.
  ui.onMessage = {};
  ui.fileAnswers = {{true, dir.Path("ok.zdroj")}, {true, dir.Path("ok.kamera")}};
  zdroj->SaveButtonClick();
  commands.SaveNewer();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(IniFile(dir.Path("ok.zdroj")).ReadString("Zdroj", "MaxProud", ""), "1.5");
  EXPECT_EQ(IniFile(dir.Path("ok.kamera")).ReadString("Novější", "PoleEdit", ""), "5");
}

TEST_F(ZdrojFormTest, ProjectWithTwoSuppliesOpensIntact) {
  testing::TempFolder dir("zdroj_project");
  const std::string path = dir.Path("p.rediredi");
  Devices()[0].Record<TZdroj>()->CasZkratu = 1500;
  Devices()[1].Record<TZdroj>()->MinAku = 85;
  Devices()[1].Record<TZdroj>()->ReakceNaZkrat = 1;
  progress.Show("x");
  ASSERT_EQ(SaveProjectFile(path), SaveResult::Saved);
  // These must be copies: Record returns references into the device list, which the next line
  // clears.
  const TZdroj first = Record(0), second = Record(1);
  ClearDevices();
  ASSERT_TRUE(OpenProjectFile(path));
  ASSERT_EQ(Devices().size(), 2u);
  EXPECT_EQ(Devices()[0].ID, 10);
  EXPECT_EQ(Devices()[1].ID, 20);
  EXPECT_EQ(Record(0), first);
  EXPECT_EQ(Record(1), second);

  // A newly added supply has 9.0 V, a project file without the key 6.0 V.
  IniFile ini(path);
  // Device1 is the second entry, as sections count from 0. Its saved 85 goes with the key, so the
  // 60 read next can only be the fallback for a missing key.
  ini.DeleteKey("Device1", "MinAku");
  ASSERT_TRUE(ini.UpdateFile());
  ASSERT_TRUE(OpenProjectFile(path));
  EXPECT_EQ(Record(1).MinAku, 60);
  EXPECT_EQ(Devices()[form->AddDevice(30, 31)].Record<TZdroj>()->MinAku, 90);
}

TEST_F(ZdrojFormTest, ReadingAllDecodesTheImage) {
  // Byte 4 of the image is MaxProud. ReadDevice decodes straight into the record, unlike the
  // form's read button, which leaves the record alone until Zmenit.
  supply->eeprom[4] = 33;
  progress.Show("Čtu");  // the run's progress window
  ASSERT_TRUE(vemo::ReadDevice(0, 10, 31)) << (ui.messages.empty() ? "" : ui.Texts()[0]);
  EXPECT_EQ(Record(0).MaxProud, 33);
  EXPECT_EQ(Devices()[0].Zmena, 0);
}

TEST_F(ZdrojFormTest, ExistujeAndHelpUseTheFormsTexts) {
  // The page is looked up relative to the working folder: the program runs in
  // data/, where it ships.
  const std::filesystem::path before = std::filesystem::current_path();
  std::vector<std::string> opened;
  // The opener holds a reference to a local vector, so it has to be reset before the test ends.
  SetUrlOpener([&](const std::string& u) { opened.push_back(u); });
  std::filesystem::current_path(testing::SourceDir() + "/data");
  zdroj->NapovedaBtnClick();
  testing::TempFolder empty("zdroj_help");
  // In an empty folder the relative page path leads nowhere, so the second click gives the message
  // and opens nothing.
  std::filesystem::current_path(empty.Dir());
  zdroj->NapovedaBtnClick();
  // The working folder and the opener are global to the test program. They are put back before the
  // first ASSERT, which would leave the function early and pass them on to later tests.
  std::filesystem::current_path(before);
  SetUrlOpener({});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(QString::fromStdString(opened[0]).endsWith("/data/Zdroj/Zdroj.html")) << opened[0];
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Není soubor s nápovědou:Zdroj/Zdroj.html"}));
  ui.messages.clear();
  zdroj->ExistButtonClick();
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_NE(ui.messages.back().text.find("Zdroj"), std::string::npos);
}

TEST_F(ZdrojFormTest, StatusWindowShowsLiveStateOnItsControls) {
  supply->state = 0x81;
  supply->output = 4;
  // 93784 seconds are 86400 + 2 * 3600 + 3 * 60 + 4, shown below as 1d 2h 3m 4s.
  supply->timePowered = 93784;
  ASSERT_TRUE(stav->Prepare(zdroj.get(), 10));
  EXPECT_TRUE(zdroj->isEnabled());
  // Prepare asks for no state yet, so the label stays at its unknown text until the poller has
  // been started and simulated time has run.
  EXPECT_EQ(stav->StavLabel->text(), "Stav: Nezjišťěno");
  stav->show();
  stav->Poller.Start();
  clock.RunFor(1200);
  EXPECT_EQ(stav->StavLabel->text(), "Stav: Zapnuto, napájení za sítě, nabíjení aku");
  EXPECT_EQ(stav->VystupLabel->text(), "Výstup: Zkrat");
  EXPECT_TRUE(stav->YellowLED->Lit());
  EXPECT_TRUE(stav->RedLED->Lit());
  EXPECT_FALSE(stav->GreenLED->Lit());
  EXPECT_EQ(stav->CasNapajeniLabel->text(), "Čas napájení: 1d 2h 3m 4s");
  EXPECT_EQ(stav->windowTitle(), "Stav zdroje");
  // The button must stop the poller, or the window would go on questioning the supply.
  stav->BitBtn1Click();
  EXPECT_FALSE(stav->Poller.Running());
}

}  // namespace
}  // namespace vemo
