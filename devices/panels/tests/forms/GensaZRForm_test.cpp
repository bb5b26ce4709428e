// The Gensa ZR form on the simulated bus: Zapsat with a new ID, Přečíst with
// the form's password, the settings file, and the panel's whole road on the
// demo bus (scan, Přečíst behind its password, change, Zapsat, Volat, save
// and reopen the project, configure all). With VEMO_SHOTS naming a folder
// the steps are grabbed.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>

#include "buslink/tests/support/TestPaths.h"
#include "devices/access/PristupRDUnit.h"
#include "devices/panels/AkceUnit.h"
#include "devices/panels/GensaZRUnit.h"
#include "devices/panels/KeyboardReconfigUnit.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "platform/IniFile.h"
#include "sim/devices/GensaZR.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;

// Runs the ZR form against a simulated panel and compares four places that can disagree: the
// form's fields, the device list entry, the settings record inside that entry and the panel's own
// memory. Panel() creates the simulated panel with a matching entry and opens it, after which a
// test edits fields and calls the button handlers. Key map, actions and the code list live outside
// the form in shared objects, so the fixture resets the door panel state before and after each
// test. The last test goes through the whole sequence on the demo bus file.
class GensaZRFormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TGensaZRForm> zr;
  std::unique_ptr<TPristupRDForm> kody;
  std::unique_ptr<TKeyboardReconfigForm> keys;
  std::unique_ptr<TAkceForm> akce;

  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetDoorPanels();
    // Differs from the passwords the simulated panels are given, so the default alone does not
    // open a protected panel.
    DeviceList().DefaultPassword = "trombix";
    RegisterGensaZRFamily();
    Hw().DevTypes.push_back({29, "Gensa 7Y 2014", "ZR"});
    kody = std::make_unique<TPristupRDForm>();
    PristupRDForm = kody.get();
    keys = std::make_unique<TKeyboardReconfigForm>();
    KeyboardReconfigForm = keys.get();
    akce = std::make_unique<TAkceForm>();
    AkceForm = akce.get();
    zr = std::make_unique<TGensaZRForm>();
    GensaZRForm = zr.get();
  }
  void TearDown() override {
    // Global pointers go first and the windows after them, so no pointer outlives its form.
    GensaZRForm = nullptr;
    AkceForm = nullptr;
    KeyboardReconfigForm = nullptr;
    PristupRDForm = nullptr;
    zr.reset();
    akce.reset();
    keys.reset();
    kody.reset();
    ResetDoorPanels();
    DeviceListFixture::TearDown();
  }
  sim::GensaZRPanel& Panel(int id, const std::string& password) {
    // The bus takes ownership, so the returned reference is good only while the bus keeps the
    // panel.
    auto& d = static_cast<sim::GensaZRPanel&>(bus.Add(std::make_unique<sim::GensaZRPanel>(id)));
    // Only the panel gets the password. The list entry is left without it, and a test that needs
    // it there or in the form sets it itself.
    d.SetPassword(password);
    d.waitFrames = false;
    form->AddDevice(id, kGensaZRType);
    testing::OpenEntry(*form, testing::IndexOfId(id));
    return d;
  }
  // Returns the live record, not a copy. A test that wants to compare before and after has to copy
  // it first.
  TGensa7Y& Record(int index) { return *Devices()[size_t(index)].Record<TGensa7Y>(); }
  // Memory frames of command `cmd` as sent: target ID and the frame.
  std::vector<std::pair<int, Bytes>> Frames(int cmd) const {
    std::vector<std::pair<int, Bytes>> out;
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() >= 9 && f[0] == 1 && f[5] == cmd) out.push_back({f[1], f});
    return out;
  }
};

TEST_F(GensaZRFormTest, ZapsatWithANewIdLogsInAtTheOldOne) {
  sim::GensaZRPanel& d = Panel(55, "1234");
  Devices()[0].HesloCfg = "1234";
  EXPECT_EQ(zr->windowTitle(), "Gensa Lorvin Lite (ZR)");
  EXPECT_TRUE(zr->ServisBtn->isEnabled());  // the service window has landed
  // One code in the list makes the FLASH image one 16-byte item longer than the 320 bytes in front
  // of it.
  kody->Seznam = {{"0A1B2C3D4E", 1, 2, 55, 0x1FF}};
  zr->IDEdit->setText("58");
  zr->HesloCfgEdit->setText("nove");
  zr->VyzvaneniEdit->setText("44");
  // Drops the earlier traffic, so the frame counts below belong to this write alone.
  bus.ClearTrace();
  zr->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_TRUE(ui.prompts.empty());

  const auto ee = Frames(3);
  ASSERT_EQ(ee.size(), 8u);
  EXPECT_EQ(ee[0].first, 55);
  EXPECT_EQ(ee[0].second[9], 58) << "byte 0 of the image: the new ID";
  // The first frame already changes the panel's address, so every later frame has to go to 58.
  // Frames still sent to 55 would find nobody there.
  for (size_t i = 1; i < ee.size(); ++i) EXPECT_EQ(ee[i].first, 58) << i;
  const auto erase = Frames(13);
  ASSERT_EQ(erase.size(), 1u);
  EXPECT_EQ(erase[0].first, 58);
  const auto fl = Frames(14);
  // 320 bytes plus 16 for the single code make 336, sent as 21 blocks of 16.
  ASSERT_EQ(fl.size(), 21u);  // 336 bytes
  for (const auto& f : fl) EXPECT_EQ(f.first, 58);
  EXPECT_EQ(d.flashCommits, 0);

  EXPECT_EQ(d.id, 58);
  EXPECT_EQ(d.eeprom[7], 44);
  EXPECT_EQ(d.ConfigPassword(), "nove");
  EXPECT_EQ(d.flash[320 + 13], 0xFF) << "the parameter's low byte";
  EXPECT_EQ(d.flash[336 + 10], 0xFF) << "erased behind the list";
  EXPECT_EQ(Devices()[0].ID, 58);
  // A successful write clears the change mark that Změnit sets.
  EXPECT_EQ(Devices()[0].Zmena, 0);
  EXPECT_EQ(Devices()[0].HesloCfg, "nove");
  EXPECT_TRUE(zr->isEnabled());
  EXPECT_FALSE(progress.visible);
}

TEST_F(GensaZRFormTest, PrecistUsesTheFormsPasswordAndLeavesTheRecord) {
  sim::GensaZRPanel& d = Panel(55, "1234");
  // The panel's memory is changed behind the form's back, so the values checked below can only
  // come from reading it.
  d.eeprom[7] = 60;
  d.flash[5] = 50;
  const TGensa7Y before = Record(0);
  zr->HesloCfgEdit->setText("1234");
  zr->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_TRUE(ui.prompts.empty()) << "the form's password opened it";
  EXPECT_EQ(zr->VyzvaneniEdit->text(), "60");
  EXPECT_EQ(DoorPanels().KeyMap[5], 50);
  // Reading fills the form and the shared key map but leaves the stored record alone. The password
  // is the exception: it goes into the list entry at once.
  EXPECT_EQ(Record(0), before);
  EXPECT_EQ(Devices()[0].HesloCfg, "1234");

  // Erased password bytes: no password, and the entry's is empty.
  std::fill(d.eeprom.begin() + 48, d.eeprom.end(), 0xFF);
  zr->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(zr->HesloCfgEdit->text(), "");
  EXPECT_EQ(Devices()[0].HesloCfg, "");

  // A FLASH block that never answers (five tries) is reported with Abort.
  for (int n = 10; n < 15; ++n) d.FailRequest(n, sim::MemoryDevice::Fault::Silent);
  zr->ReadButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při načítání dat z FLASH"});
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  // A failed read must also leave the form usable and the progress window hidden, just as a good
  // one does.
  EXPECT_TRUE(zr->isEnabled());
  EXPECT_FALSE(progress.visible);
}

TEST_F(GensaZRFormTest, ZmenitRefusesAndStoresNothing) {
  Panel(55, "");
  // Starts from a cleared mark, so a refused change that still set it would be noticed.
  Devices()[0].Zmena = 0;
  zr->IDEdit->setText("255");
  zr->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chybně zadané ID (1-254)"});
  EXPECT_FALSE(zr->Validated());
  ui.messages.clear();
  zr->IDEdit->setText("55");
  // The record keeps tenths, so 0.1 is stored as 1 and the limits 1-25 mean 0.1 to 2.5. The value
  // 0.05 falls just below.
  zr->ZamekEdit->setText("0.05");
  zr->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chybně zadaná doba otevření zámku (1-25)"});
  EXPECT_EQ(Devices()[0].Zmena, 0);
  ui.messages.clear();
  zr->ZamekEdit->setText("0.1");
  // 15 letters in 21 bytes: the panel would keep a cut the login does not send.
  zr->HesloCfgEdit->setText(QString::fromUtf8("žluťoučký kůň"));
  zr->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba - Konfigurační heslo může mít nejvýše 16 "
                                                 "bajtů (písmeno s diakritikou zabírá dva)"});
  EXPECT_FALSE(zr->Validated());
  EXPECT_EQ(Devices()[0].Zmena, 0);
  ui.messages.clear();
  // Eight characters, five of them taking two bytes in UTF-8, make 13 bytes, which fits the limit
  // of 16.
  zr->HesloCfgEdit->setText(QString::fromUtf8("čeřeň ůž"));
  zr->PopisEdit->setText("Zadní branka");
  // Actions are edited in the shared door panel state, and Změnit copies them into the record
  // along with the form's fields.
  DoorPanels().Actions[0] = {1, 3, 1, 0, 0, 0, 0, 0};
  zr->ZmenitButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_TRUE(zr->Validated());
  EXPECT_EQ(Record(0).Zamek, 1);
  EXPECT_EQ(Record(0).Akce[0][1], 3);
  EXPECT_EQ(Devices()[0].Popis, "Zadní branka");
  // The change is stored in the project but not yet in the panel, hence the mark.
  EXPECT_EQ(Devices()[0].Zmena, 1);
}

TEST_F(GensaZRFormTest, SettingsFileKeepsTheFormButTheIdAndCancelTime) {
  Panel(55, "");
  testing::TempFolder dir("gensazr_settings");
  const std::string path = dir.Path("zr.gensa");
  zr->CasDoVolbyEdit->setText("4.5");
  zr->HesloCfgEdit->setText("tajne");
  kody->Seznam = {{"123456", 2, 0, 0, 0}};
  ui.fileAnswers = {{true, path}};
  zr->SaveButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  IniFile saved(path);
  EXPECT_EQ(saved.ReadString("Volani", "HesloCfg", ""), "tajne");
  const auto perms = std::filesystem::status(path).permissions();
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none)
      << "the password and codes are the owner's";

  // The fields are changed after saving, so the load shows which ones the file brings back: the
  // first two return to their saved values, while the cancel time stays at 7.7.
  zr->CasDoVolbyEdit->setText("1.0");
  zr->HesloCfgEdit->setText("");
  zr->ZruseniVolaniEdit->setText("7.7");
  kody->Seznam.clear();
  ui.fileAnswers = {{true, path}};
  zr->OpenButtonClick();
  EXPECT_EQ(zr->CasDoVolbyEdit->text(), "4.5");
  EXPECT_EQ(zr->HesloCfgEdit->text(), "tajne");
  EXPECT_EQ(zr->ZruseniVolaniEdit->text(), "7.7");
  EXPECT_EQ(zr->IDEdit->text(), "55");
  EXPECT_EQ(kody->Seznam.size(), 1u);
}

TEST_F(GensaZRFormTest, RoadOnTheDemoBus) {
  testing::RoadShots shots;
  // Has to come before loading the bus file, which otherwise could not create its ZR panel.
  sim::AddGensaZRFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  // The neighbour the scan meets, so it tells of no unknown type.
  Hw().DevTypes.push_back({51, "Gensa Bix Diru", "GensaBixVovu"});
  // Gives null when ID 55 is absent or is another kind of device, and the next check then stops
  // the test.
  auto* panel = dynamic_cast<sim::GensaZRPanel*>(bus.Find(55));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->ConfigPassword(), "1234");
  form->resize(640, 480);
  form->show();
  ASSERT_TRUE(form->FastSearch(54, 56));
  const int index = testing::IndexOfId(55);
  ASSERT_GE(index, 0);
  testing::OpenEntry(*form, index);
  ASSERT_TRUE(zr->isVisible());
  EXPECT_EQ(zr->PageControl1->tabText(1), "Klávesnice");
  shots.Grab(*zr, "selected");

  // Přečíst: the form's password is the default one, so the user is asked.
  ui.promptAnswers = {{true, "1234"}};
  zr->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(ui.prompts.size(), 1u);
  EXPECT_EQ(zr->PopisEdit->text(), "GensaZR");
  EXPECT_EQ(zr->HesloCfgEdit->text(), "1234");
  // The password the user typed is kept in the entry once the read succeeds.
  EXPECT_EQ(Devices()[size_t(index)].HesloCfg, "1234");
  shots.Grab(*zr, "read");

  // Change the ringing time and the description, Zapsat.
  zr->VyzvaneniEdit->setText("40");
  zr->PopisEdit->setText("Vrátnice");
  zr->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(panel->eeprom[7], 40);
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0);
  EXPECT_EQ(panel->ConfigPassword(), "1234");

  // Volat: a busy panel says so.
  panel->busy = true;
  zr->VolatButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Obsazeno"});
  // The call reached the panel and was counted even though it answered as busy.
  EXPECT_EQ(panel->calls, 1);
  ui.messages.clear();
  shots.Grab(*form, "written");

  // Save, reopen, configure all: the panel keeps its password and description.
  Record(index).CisloVolaniJako = 12;
  testing::TempFolder dir("gensazr_road");
  ASSERT_TRUE(testing::SaveAndReopenProject(progress, dir.Path("demo.rediredi")));
  // Reopening loads the list anew, so the entry is looked up again by its ID.
  const int again = testing::IndexOfId(55);
  ASSERT_GE(again, 0);
  EXPECT_EQ(Record(again).CisloVolaniJako, 12);
  EXPECT_EQ(Record(again).Popis, "Vrátnice");
  EXPECT_EQ(Record(again).HesloCfg, "1234");
  // Spoils the ringing time in the panel, so that 40 can only come back through the configuration
  // run.
  panel->eeprom[7] = 1;
  ui.promptAnswers = {{true, "1234"}};
  form->KonfigurovatButtonClick();
  EXPECT_EQ(panel->eeprom[7], 40);
  EXPECT_EQ(panel->eeprom[30], 12);
  EXPECT_EQ(panel->ConfigPassword(), "1234");
  // "Vrátnice" has eight letters, but á takes two bytes, so the text fills the nine bytes 32 to
  // 40.
  EXPECT_EQ(std::string(panel->eeprom.begin() + 32, panel->eeprom.begin() + 41), "Vrátnice");
  EXPECT_EQ(Devices()[size_t(again)].Zmena, 0);
  shots.Grab(*form, "configured");
}

}  // namespace
}  // namespace vemo
