// The KX form's files on the PC: Uložit and Otevřít of the settings file
// with the dialogs' tables, the project with a read panel, and the export
// of the accepted record for the memory card.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "buslink/PanelData.h"
#include "buslink/tests/forms/Screenshot.h"
#include "controls/EditsUnit.h"
#include "devices/kxpanel/GensaLorvinKXFamily.h"
#include "devices/kxpanel/GensaLorvinKXFiles.h"
#include "devices/kxpanel/GensaLorvinKXUnit.h"
#include "devices/kxpanel/PristupKXUnit.h"
#include "mainwindow/Project.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "platform/IniFile.h"
#include "platform/Volumes.h"
#include "sim/devices/GensaLorvinKX.h"

namespace vemo {
namespace {

// Clicks the KX form's save, open and export buttons and checks the written files, the dialogs'
// requests and the entry's record. SetUp replaces the PC clock and the list of removable volumes,
// resets the shared door panel tables and puts both forms behind their global pointers, and
// TearDown takes all of that back. A test queues the file dialog's answer before the click, then
// reads ui.fileRequests and ui.messages. Values pass from the edits and tables to the file and
// back, while the record is compared separately. The clock's nine seconds matter to the export
// test, which expects them to be dropped.
constexpr PanelDateTime kSettingsPcNow{2026, 12, 17, 5, 4, 9};

class GensaLorvinKXSettingsTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TGensaLorvinKXForm> kx;
  std::unique_ptr<TPristupKXForm> pristup;
  std::unique_ptr<testing::TempFolder> dir;
  std::function<PanelDateTime()> pcClock;
  std::function<std::vector<std::string>()> volumes;

  void SetUp() override {
    DeviceListFixture::SetUp();
    pcClock = PanelPcClock();
    PanelPcClock() = [] { return kSettingsPcNow; };
    volumes = RemovableVolumes();
    // An empty volume list keeps the proposed export name independent of the drives plugged into
    // the test machine.
    RemovableVolumes() = [] { return std::vector<std::string>{}; };
    // KeyMap and Actions are reached through DoorPanels() and not through a form, so values left
    // by one test would show up in the next. They are reset here and again in TearDown.
    ResetDoorPanels();
    Hw().DevTypes.push_back({65, "Gensa Lorvin KX", "KX"});
    RegisterGensaLorvinKXFamily();
    pristup = std::make_unique<TPristupKXForm>();
    PristupKXForm = pristup.get();
    kx = std::make_unique<TGensaLorvinKXForm>();
    GensaLorvinKXForm = kx.get();
    dir = std::make_unique<testing::TempFolder>("kx_settings");
  }
  void TearDown() override {
    // The globals are raw pointers to forms the fixture owns, so they are cleared before the forms
    // are destroyed.
    GensaLorvinKXForm = nullptr;
    PristupKXForm = nullptr;
    kx.reset();
    pristup.reset();
    dir.reset();
    ResetDoorPanels();
    RemovableVolumes() = volumes;
    PanelPcClock() = pcClock;
    DeviceListFixture::TearDown();
  }
  // A panel entry at ID 60, selected and shown.
  void AddPanel() {
    // AddDevice's result serves as the list index, so the new entry is the one VypisClick shows.
    form->SetVypisItemIndex(form->AddDevice(60, kGensaLorvinKXType));
    form->VypisClick();
    // Drops whatever adding the entry reported, so a later check for no messages covers only the
    // test's own steps.
    ui.messages.clear();
  }
  // Gives a reference into the first entry, so a test can both compare the record and write to it.
  // The list must not be empty.
  TGensaLorvinKX& Record() { return *Devices()[0].Record<TGensaLorvinKX>(); }
  // The cast is unchecked: the name must belong to a control that really is a QLineEdit.
  QLineEdit* Edit(const char* name) { return static_cast<QLineEdit*>(kx->Control(name)); }
  void Answer(const std::string& path) { ui.fileAnswers.push_back({true, path}); }
};

TEST_F(GensaLorvinKXSettingsTest, OpenGivesBackWhatWasSavedWithTheDialogsTables) {
  AddPanel();
  const std::string path = dir->Path("panel.gensa");
  Edit("CasVolaniEdit")->setText("45");
  kx->HesloCfgEdit->setText("tajne");
  DoorPanels().KeyMap[3] = 0x33;
  // Index 1 lands in section "Akce2", because the file counts from one. The first number, 4, is
  // what its "ID" key must hold.
  DoorPanels().Actions[1] = {4, 3, 1, 2, 3, 4, 5, 6};
  // The entries differ in length, letters and flags. The second one supplies the "Kod 2" key
  // checked below.
  pristup->Pristupy = {{37, "1234", 1, 0, 0, 0x0A10, 2}, {2, "0A0B0C0D", 3, 1, 20, 5, 0}};
  kx->ExportTime.SetTimeCB->setChecked(true);
  Answer(path);
  kx->UlozitButtonClick();
  ASSERT_EQ(ui.fileRequests.size(), 1u);
  EXPECT_EQ(ui.fileRequests[0].defaultExt, "gensa");
  EXPECT_EQ(ui.fileRequests[0].filter, "Soubory gensa (*.gensa)");
  // Every control is one the field routines know.
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // it holds the password
  {
    const IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Volání", "CasVolaniEdit", ""), "45");
    EXPECT_EQ(ini.ReadInteger("Akce2", "ID", -1), 4);
    EXPECT_EQ(ini.ReadString("Pristupy", "Kod 2", ""), "0A0B0C0D");
    // The ID and the export's clock are not the file's.
    for (const char* name : {"IDEdit", "SetTimeCB", "HodinEdit", "MinutEdit", "DateEdit1"})
      for (const std::string& section : ini.ReadSections())
        EXPECT_FALSE(ini.ValueExists(section, name)) << section << " " << name;
    // Shows that the Export section is written, so the absence of the clock fields above is not
    // just a missing section.
    EXPECT_TRUE(ini.ValueExists("Export", "AddMinEdit"));
  }

  // Each saved value is moved away first, so a match after opening can only come from the file.
  // The ID 61 and the unticked box are the opposite case: opening must leave them alone.
  Edit("CasVolaniEdit")->setText("99");
  kx->IDEdit->setText("61");
  kx->ExportTime.SetTimeCB->setChecked(false);
  DoorPanels().KeyMap[3] = 3;
  DoorPanels().Actions[1] = {};
  pristup->Pristupy.clear();
  // A copy, not a reference, since it is compared with the record after the file is opened.
  const TGensaLorvinKX before = Record();
  Answer(path);
  kx->OtevritButtonClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Edit("CasVolaniEdit")->text(), "45");
  EXPECT_EQ(kx->HesloCfgEdit->text(), "tajne");
  EXPECT_EQ(kx->IDEdit->text(), "61");
  EXPECT_FALSE(kx->ExportTime.SetTimeCB->isChecked());
  EXPECT_EQ(DoorPanels().KeyMap[3], 0x33);
  EXPECT_EQ(DoorPanels().Actions[1], (TActionRow{4, 3, 1, 2, 3, 4, 5, 6}));
  ASSERT_EQ(pristup->Pristupy.size(), 2u);
  EXPECT_EQ(pristup->Pristupy[0], (TPristupKX{37, "1234", 1, 0, 0, 0x0A10, 2}));
  // The entry changes only with Změnit.
  EXPECT_EQ(Record(), before);

  // A file without access entries leaves the editor's list.
  const std::string other = dir->Path("bez.gensa");
  // A file with a single key: the edit goes to 30 while the two access entries and the key map
  // keep what the previous file loaded.
  testing::WriteFileText(other, "[Volání]\r\nCasVolaniEdit=30\r\n");
  Answer(other);
  kx->OtevritButtonClick();
  EXPECT_EQ(Edit("CasVolaniEdit")->text(), "30");
  EXPECT_EQ(pristup->Pristupy.size(), 2u);
  EXPECT_EQ(DoorPanels().KeyMap[3], 0x33);

  // Cancelled dialogs and a missing file change nothing.
  ui.fileAnswers.push_back({false, ""});
  kx->OtevritButtonClick();
  ui.fileAnswers.push_back({false, ""});
  kx->UlozitButtonClick();
  EXPECT_TRUE(ui.messages.empty());
  Answer(dir->Path("chybi.gensa"));
  kx->OtevritButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Soubor " + dir->Path("chybi.gensa") +
                                                 " se nepodařilo otevřít"});
  EXPECT_EQ(Edit("CasVolaniEdit")->text(), "30");
}

TEST_F(GensaLorvinKXSettingsTest, SavingAShorterListOverAnOlderFileDropsTheRest) {
  AddPanel();
  const std::string path = dir->Path("stary.gensa");
  pristup->Pristupy.clear();
  for (int32_t n = 1; n <= 5; ++n) pristup->Pristupy.push_back({2, "0" + std::to_string(n), 1});
  Answer(path);
  kx->UlozitButtonClick();
  // Saves two entries over a file that holds five, so keys of entries 3 to 5 must disappear.
  pristup->Pristupy.resize(2);
  Answer(path);
  kx->UlozitButtonClick();
  // Two entries at seven keys each make 14. Had the old ones stayed, there would be 35.
  EXPECT_EQ(IniFile(path).ReadSection("Pristupy").size(), 14u);
  // Emptied so that the two entries counted at the end must have been read from the file.
  pristup->Pristupy.clear();
  Answer(path);
  kx->OtevritButtonClick();
  EXPECT_EQ(pristup->Pristupy.size(), 2u);
}

TEST_F(GensaLorvinKXSettingsTest, ExportWritesTheAcceptedRecordWhereTheLastCardIs) {
  AddPanel();
  const std::string path = dir->Path("Gensa.cfg");
  // Writes 77 straight into the record and shows the entry again, so form and record agree before
  // the edit is changed to 12. The export must then carry 77.
  Record().CasVolani = 77;
  form->VypisClick();
  Edit("CasVolaniEdit")->setText("12");  // not accepted with Změnit
  // With two volumes the proposed name must use the last, /media/u/G.
  RemovableVolumes() = [] { return std::vector<std::string>{"/media/u/E", "/media/u/G"}; };
  kx->PageControl1->setCurrentIndex(kKXExportPage);
  Answer(path);
  kx->ExportBtnClick();
  ASSERT_EQ(ui.fileRequests.size(), 1u);
  const FileDialogRequest& req = ui.fileRequests[0];
  EXPECT_EQ(req.title, "Exportovat nastavení jako soubor");
  EXPECT_EQ(req.fileName, "/media/u/G/Gensa.cfg");
  EXPECT_EQ(req.defaultExt, "CFG");
  EXPECT_EQ(req.filter, "Konfigurační soubory pro GENSARD (GENSARD.CFG)");
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The box for the clock is unticked, so the expected text is built with no time.
  EXPECT_EQ(testing::ReadFileText(path), GensardCfgText(Record(), 60, std::nullopt));
  EXPECT_NE(testing::ReadFileText(path).find("\r\nCasVolani=77\r\n"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  RemovableVolumes() = [] { return std::vector<std::string>{}; };
  kx->ExportTime.SetTimeCB->setChecked(true);
  // setChecked does not emit Qt's clicked signal, so the click handler is called directly.
  kx->SetTimeCBClick();
  Answer(path);
  kx->ExportBtnClick();
  // Without a removable volume only the bare file name is proposed.
  EXPECT_EQ(ui.fileRequests[1].fileName, "Gensa.cfg");
  EXPECT_EQ(testing::ReadFileText(path),
            GensardCfgText(Record(), 60, PanelDateTime{2026, 12, 17, 5, 4, 0}));

  // A file that may not be replaced keeps what it held.
  const std::string before = testing::ReadFileText(path);
  ::chmod(path.c_str(), 0400);
  Answer(path);
  kx->ExportBtnClick();
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Soubor " + path +
                                     " se nepodařilo uložit\r\nSoubor je jen pro čtení."});
  // Mode 0400 still lets the owner read, so the content can be compared after the refused save.
  EXPECT_EQ(testing::ReadFileText(path), before);
  ui.messages.clear();
  ui.fileAnswers.push_back({false, ""});
  kx->ExportBtnClick();
  EXPECT_TRUE(ui.messages.empty());
}

// As a new user: read panel 60 of the demo bus, keep its settings in a file,
// change a field and open the file again, save the project and reopen it,
// then export the configuration.
TEST_F(GensaLorvinKXSettingsTest, RoadOnTheDemoBus) {
  sim::AddGensaLorvinKXFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  form->show();
  // The search range includes 60, and the next check requires that exactly one device was found in
  // it.
  ASSERT_TRUE(form->FastSearch(60, 64));
  ASSERT_EQ(Devices().size(), 1u);
  form->SetVypisItemIndex(0);
  form->VypisClick();
  kx->HesloCfgEdit->setText("trombix");
  kx->PrecistButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(kx->PopisEdit->text(), "Vchod KX");

  const std::string settings = dir->Path("vchod.gensa");
  Answer(settings);
  kx->UlozitButtonClick();
  Edit("CasVolaniEdit")->setText("5");
  Answer(settings);
  kx->OtevritButtonClick();
  // 120 came from the panel and was saved before the edit was set to 5, so opening the file brings
  // it back.
  EXPECT_EQ(Edit("CasVolaniEdit")->text(), "120");
  kx->ZmenitButtonClick();
  ASSERT_TRUE(kx->ChangeAccepted()) << (ui.messages.empty() ? "" : ui.Texts()[0]);
  const TGensaLorvinKX accepted = Record();

  const std::string project = dir->Path("dum.rediredi");
  ASSERT_EQ(SaveProjectFile(project), SaveResult::Saved);
  // Spoils the record after saving, so equality below proves that the project file restored it.
  Record().CasVolani = 1;
  ASSERT_TRUE(OpenProjectFile(project));
  // Reopening must replace the list. If it appended, there would be two entries.
  ASSERT_EQ(Devices().size(), 1u);
  EXPECT_EQ(Devices()[0].ID, 60);
  EXPECT_EQ(Record(), accepted);

  form->SetVypisItemIndex(0);
  form->VypisClick();
  kx->resize(760, 720);
  kx->PageControl1->setCurrentIndex(kKXExportPage);
  const std::string cfg = dir->Path("Gensa.cfg");
  Answer(cfg);
  kx->ExportBtnClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_NE(testing::ReadFileText(cfg).find("\r\nPopis=Vchod KX\r\n"), std::string::npos);
  testing::GrabScreenshot(*kx, "GensaLorvinKXExport.png");
}

}  // namespace
}  // namespace vemo
