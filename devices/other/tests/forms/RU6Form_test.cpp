// The RU6 form on the simulated module: the road a new user takes on the
// demo bus, the checks of Změnit, the settings file, the enciphered read's
// faults and the access recovery. With VEMO_SHOTS naming a folder the road's
// steps are grabbed there as PNGs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <filesystem>

#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/TypeIntoCombo.h"
#include "controls/EditsUnit.h"
#include "controls/GroupsUnit.h"
#include "devices/other/RU6Unit.h"
#include "mainwindow/ReaderLogin.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "platform/IniFile.h"
#include "sim/devices/ModuleDevice.h"

namespace vemo {
namespace {

using sim::ModuleDevice;

// Tests the RU6 form, its list entry and the enciphered exchange with a simulated module. The
// login state in RU6Access() and the cipher state in Cipher() are global, so both are reset around
// each test. Reading logs in and fills the form only; Změnit validates the form into the entry,
// and writing also sends it to the module. Tests of single rules start from AddModule, which
// builds a module and an entry that agree, while the long road test takes its module from the demo
// bus. Several tests count memory requests or bus frames to show what was or was not sent.
class RU6FormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TRU6Form> ru6;
  testing::RoadShots shots;

  // The cipher and login state are cleared before the form is created, so no test starts with a
  // session left over from another one.
  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetCipher();
    RU6Access() = {};
    Hw().DevTypes.push_back({61, "RU6", "RU6"});
    RegisterRU6Family();
    ru6 = std::make_unique<TRU6Form>();
    RU6Form = ru6.get();
  }
  // The global form pointer is cleared before the form is destroyed, so it never points at a dead
  // object. The permission dialog hook is emptied as well, because a test may have stored a lambda
  // there that refers to its own locals.
  void TearDown() override {
    RU6Form = nullptr;
    ru6.reset();
    ModulePermissionDialog() = {};
    RU6Access() = {};
    ResetCipher();
    DeviceListFixture::TearDown();
  }
  // A module on the bus at `id` with the default password, encryption on,
  // and its list entry, opened in the form.
  ModuleDevice* AddModule(int id = 83) {
    auto* m = static_cast<ModuleDevice*>(&bus.Add(std::make_unique<ModuleDevice>(id)));
    TDevMemory image = EncodeRU6(RU6Defaults(), id);
    // Byte 8 holds the encryption setting. It must match the Sifrovani = 2 given to the list entry
    // below, or the module and the entry would disagree on how to talk.
    image.Eeprom[8] = 2;
    std::copy(image.Eeprom.begin(), image.Eeprom.end(), m->eeprom.begin());
    const int32_t index = AddDevice(id, kRU6Type);
    Devices()[size_t(index)].Record<TRU6>()->Sifrovani = 2;
    form->SetVypisItemIndex(index);
    form->VypisClick();
    // The pointer stays owned by the bus; tests use it to inspect the module and to plant faults.
    return m;
  }
  int32_t Index() const { return form->VypisItemIndex(); }
  // Opens the entry of `id`.
  void Open(int32_t id) {
    // If no entry has this ID the selection stays as it was and the current entry is opened again.
    for (size_t i = 0; i < Devices().size(); ++i)
      if (Devices()[i].ID == id) form->SetVypisItemIndex(int(i));
    form->VypisClick();
  }
  // Follows the current selection rather than a fixed row, so a test that selects another entry
  // gets that one's record.
  const TRU6& Entry() const { return *Devices()[size_t(Index())].Record<TRU6>(); }
};

TEST_F(RU6FormTest, ReadEditWriteAndReadAgainOnTheDemoBus) {
  sim::AddModuleFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  auto* module = dynamic_cast<ModuleDevice*>(bus.Find(83));
  ASSERT_NE(module, nullptr);
  const int32_t index = AddDevice(83, kRU6Type);
  form->resize(640, 480);
  form->show();
  form->SetVypisItemIndex(index);
  form->VypisClick();
  ASSERT_TRUE(ru6->isVisible());
  // A new entry's defaults.
  EXPECT_EQ(ru6->PopisEdit->text(), "Čtečka RFID");
  EXPECT_EQ(ru6->TextAlarmuEdit->text(), "RU6 alarm!");
  EXPECT_EQ(ru6->IDEdit->text(), "83");
  EXPECT_EQ(ru6->HesloEdit->echoMode(), QLineEdit::Password);
  shots.Grab(*ru6, "ru6-opened");

  ru6->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The read performs the login itself and leaves the granted level in the shared access state.
  EXPECT_EQ(RU6Access().AccessLevel, 2);
  EXPECT_EQ(ru6->PopisEdit->text(), "Sklad");
  EXPECT_EQ(ru6->CasReleAEdit->text(), "3.0");
  EXPECT_TRUE(ru6->isEnabled());
  EXPECT_FALSE(progress.visible);
  // Přečíst leaves the entry alone.
  EXPECT_EQ(Devices()[size_t(index)].Record<TRU6>()->Popis, "Čtečka RFID");

  // The largest time that fits: 6553.5 s is 65535 tenths, which fills both bytes 2 and 3 with
  // 0xFF.
  ru6->CasReleAEdit->setText("6553.5");
  // The new entry's code has no digits yet ("------"): Změnit asks.
  ui.answers = {mbYes};
  ru6->WriteButtonClick();
  ASSERT_EQ(ui.Texts(), std::vector<std::string>{"Chcete povolit neplatné heslo?"});
  ui.messages.clear();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Devices()[size_t(index)].Record<TRU6>()->CasRele1, 65535);
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0);
  EXPECT_EQ(module->eeprom[2], 0xFF);
  EXPECT_EQ(module->eeprom[3], 0xFF);
  EXPECT_EQ(module->StoredPassword(), "trombix");
  // One write of the whole form must end in a single FLASH commit.
  EXPECT_EQ(module->flashCommits, 1);
  EXPECT_TRUE(ru6->isEnabled());

  // Emptied so that the 6553.5 found after the read must come from the module.
  ru6->CasReleAEdit->setText("");
  ru6->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(ru6->CasReleAEdit->text(), "6553.5");
  EXPECT_EQ(ru6->PopisEdit->text(), "Sklad");
  ru6->PageControl->setCurrentIndex(0);
  shots.Grab(*ru6, "ru6-read-again");
  // Starts at 1 because tab 0 has just been grabbed under its own name.
  for (int tab = 1; tab < ru6->PageControl->count(); ++tab) {
    ru6->PageControl->setCurrentIndex(tab);
    shots.Grab(*ru6, "ru6-tab" + std::to_string(tab));
  }

  // Save and reopen the project, configure all: the persistent login runs
  // first, so block 0 goes out under this module's own level and key.
  testing::TempFolder dir("ru6_road");
  ASSERT_TRUE(testing::SaveAndReopenProject(progress, dir.Path("demo.rediredi")));
  TZarizeni* e = nullptr;
  // The entry is searched for again after reopening, since the list was rebuilt and old indexes
  // and pointers into it cannot be relied on.
  for (TZarizeni& d : Devices())
    if (d.ID == 83) e = &d;
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Record<TRU6>()->CasRele1, 65535);
  // Changed in the record alone. 1234 is 0x04D2, so byte 4 must receive 0xD2 and byte 5 must
  // receive 0x04, low byte first.
  e->Record<TRU6>()->CasRele2 = 1234;
  // Forgets the login made by the form, so configure all has to log in by itself.
  RU6Access() = {};
  ui.messages.clear();
  form->KonfigurovatButtonClick();
  EXPECT_EQ(module->eeprom[4], 1234 & 0xFF);
  EXPECT_EQ(module->eeprom[5], 1234 >> 8);
  EXPECT_EQ(e->Zmena, 0);

  // Reading all devices logs in, reads and takes the description and table.
  module->eeprom[136] = 'K';
  e->Popis.clear();
  // One bit of the entry's code table is flipped, so the match with the default table below proves
  // that the reading replaced it.
  e->Record<TRU6>()->CodeTable[0] ^= 1;
  RU6Access() = {};
  form->ReadAll(false);
  for (TZarizeni& d : Devices())
    if (d.ID == 83) e = &d;
  EXPECT_EQ(e->Popis, "Kklad");
  EXPECT_EQ(e->Record<TRU6>()->Popis, "Kklad");
  EXPECT_EQ(e->Record<TRU6>()->CasRele2, 1234);
  EXPECT_EQ(e->Record<TRU6>()->CodeTable, kDefaultCodeTable);
  EXPECT_EQ(Cipher().CodeTable, kDefaultCodeTable);
}

TEST_F(RU6FormTest, CancellingThePermissionDialogReadsNothing) {
  ModuleDevice* m = AddModule();
  const TRU6 before = Entry();
  // Both places that hold a password get a wrong one, so the login cannot succeed silently and has
  // to turn to the permission dialog.
  Cipher().AccessPassword = "spatne";
  RU6Access().LoginPassword = "spatne";
  int asked = 0;
  // Stands in for the dialog: it counts the calls and returns false, as a user who cancels would.
  ModulePermissionDialog() = [&] {
    ++asked;
    return false;
  };
  const int requests = m->memoryRequests;
  const DeviceFamily* family = FindDeviceFamily(kRU6Type);
  ASSERT_NE(family, nullptr);
  DeviceReadData data;
  // Calls the family's read hook directly, the way the main window reads a device, without going
  // through the form. It must report failure, ask once and send no memory request.
  EXPECT_FALSE(family->read(Index(), 83, kRU6Type, data));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(m->memoryRequests, requests);
  EXPECT_EQ(Entry(), before);
}

TEST_F(RU6FormTest, ZmenitRefusesBadFieldsAndKeepsTheEntry) {
  AddModule();
  AddDevice(40, 9);
  // The entry of the module is opened again because the form has to work on 83, while 40 only
  // serves as the ID that is already taken.
  Open(83);
  const TRU6 before = Entry();
  // Each case spoils one field and names a piece of the message expected. The relay limits sit
  // just outside the range: 6553.6 s would be 65536 tenths, one more than 16 bits hold. The Czech
  // text has 16 letters and signs but takes 19 bytes, because three of them are accented.
  struct Case {
    const char* name;
    std::function<void()> set;
    std::string text;
  } cases[] = {
      {"relay time below", [&] { ru6->CasReleAEdit->setText("-1.0"); }, "Chyba - Čas relé A"},
      {"relay time above", [&] { ru6->CasReleBEdit->setText("6553.6"); }, "Chyba - Čas relé B"},
      {"message length", [&] { ru6->Zprava1Edit->setText("0102030500"); },
       "Chyba Zpráva 1 (délka)"},
      {"long text", [&] { ru6->PopisEdit->setText("01234567890123456"); },
       "Chyba - Popis může mít nejvýše 16 bajtů (písmeno s diakritikou zabírá dva)"},
      // The field holds 16 bytes: Czech letters take two.
      {"long Czech text", [&] { ru6->PopisEdit->setText(QString::fromUtf8("Vrátnice, dvůr č")); },
       "Chyba - Popis může mít nejvýše 16 bajtů (písmeno s diakritikou zabírá dva)"},
      {"relay reaction", [&] { ru6->Relay[0].A->setEditText("16"); },
       "Chyba - Zadání kódu A (0-15)"},
      {"extra ID", [&] { ru6->DIDEdit[1]->setText("40"); }, "[Doplňkové ID 2] "},
      {"code length", [&] { ru6->CodeEdit->setText("12345"); }, "Číselný kód"},
      {"the other device's ID", [&] { ru6->IDEdit->setText("40"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the stored record, so the fault of the previous case cannot cause the
    // message. The ID is set on its own because it belongs to the list entry and not to the
    // record.
    ru6->ShowRecord(before);
    ru6->IDEdit->setText("83");
    ui.messages.clear();
    c.set();
    ru6->ZmenitButtonClick();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.Texts()[0].find(c.text), std::string::npos) << ui.Texts()[0];
    EXPECT_FALSE(ru6->Commands.ChangeAccepted());
    // A refusal must leave the entry whole, with no field stored before the bad one was met.
    EXPECT_EQ(Entry(), before);
  }
}

TEST_F(RU6FormTest, ZmenitStoresWhatTheFieldsSay) {
  AddModule();
  ru6->CasReleAEdit->setText("6553.5");
  ru6->Zprava1Edit->setText("");
  ru6->Zprava2Edit->setText("0102030601FF");
  // The two reactions share one byte, A in the low half and B in the high half: 4 and 15 give
  // 0xF4.
  ru6->Relay[1].A->setCurrentIndex(4);
  ru6->Relay[1].B->setEditText("15");
  for (int n = 0; n < 4; ++n) ru6->DVirtEdit[size_t(n)]->setText(QString::number(100 + n));
  // Overwrites the 102 set by the loop, so the stored list ends as 100, 101, 65535, 103 and covers
  // the upper limit.
  ru6->DVirtEdit[2]->setText("65535");
  // Each check box is one bit: box 3 gives 8 here, and input box 1 gives 2 in NegaceVstupu.
  ru6->ParamCasovaceBCG->SetChecked(3, true);
  ru6->InputCB[0][1]->setChecked(true);
  // A character that is no digit is stored as 255 once the user agrees, and is shown as a dash
  // afterwards.
  ru6->CodeEdit->setText("12a456");
  ui.answers = {mbYes};
  ru6->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chcete povolit neplatné heslo?"});
  ASSERT_TRUE(ru6->Commands.ChangeAccepted());
  const TRU6& r = Entry();
  EXPECT_EQ(r.CasRele1, 65535);
  EXPECT_EQ(r.Zprava1, (std::array<uint8_t, 16>{}));
  EXPECT_EQ(r.Zprava2[3], 6);
  EXPECT_EQ(r.ReleCodeOK, 0xF4);
  EXPECT_EQ(r.DIDVirtualCall, (std::array<uint16_t, 4>{100, 101, 65535, 103}));
  EXPECT_EQ(r.ParamCasovace2, 8);
  EXPECT_EQ(r.NegaceVstupu, 2);
  EXPECT_EQ(r.Code, (std::array<uint8_t, 6>{1, 2, 255, 4, 5, 6}));
  ru6->ShowRecord(r);
  EXPECT_EQ(ru6->CodeEdit->text(), "12-456");
  EXPECT_EQ(ru6->Zprava1Edit->text(), "");
  EXPECT_EQ(ru6->Zprava2Edit->text(), "0102030601FF");

  // No keeps the entry.
  ru6->CodeEdit->setText("1b3456");
  ui.answers = {mbNo};
  ru6->ZmenitButtonClick();
  EXPECT_FALSE(ru6->Commands.ChangeAccepted());
  // Had the refused code been stored, this digit would now be 255 in place of the b.
  EXPECT_EQ(Entry().Code[1], 2);
}

TEST_F(RU6FormTest, NumbersCommittedWithEnterAreStoredAsTyped) {
  AddModule();
  const int items = ru6->Relay[0].B->count();
  // A complete code keeps Změnit from asking about missing digits, so any message in the loop
  // would be a real error.
  ru6->CodeEdit->setText("123456");
  // 5 comes twice with 12 in between, to show that an earlier entry does not disturb a later one.
  for (const char* typed : {"5", "12", "5"}) {
    SCOPED_TRACE(typed);
    testing::TypeIntoCombo(ru6->SifrovaniCB, typed);
    testing::TypeIntoCombo(ru6->Relay[0].B, typed);
    ui.messages.clear();
    ru6->ZmenitButtonClick();
    ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
    EXPECT_EQ(Entry().Sifrovani, std::stoi(typed));
    EXPECT_EQ(Entry().ReleCode >> 4, std::stoi(typed));
    // A typed number must not be added to the list as a new item, so the count stays the same
    // after each round.
    EXPECT_EQ(ru6->Relay[0].B->count(), items);
  }
}

TEST_F(RU6FormTest, TheListsConflictCheckNamesTheExtraId) {
  AddModule();
  // Put straight into the record, as the form would refuse it once device 40 exists.
  // CheckAllIDConflicts must find it from the list alone.
  Devices()[size_t(Index())].Record<TRU6>()->DIDIDs[1] = 40;
  AddDevice(40, 9);
  EXPECT_TRUE(CheckAllIDConflicts());
  bool named = false;
  for (const std::string& t : ui.Texts()) named |= t.find("Doplňkové ID 2") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST_F(RU6FormTest, SettingsFileKeepsTheGroupsAndTheTableOwnerOnly) {
  AddModule();
  testing::TempFolder dir("ru6_settings");
  const std::string path = dir.Path("a.RU6");
  ru6->ParamCasovaceACG->SetChecked(0, true);
  ru6->ParamCasovaceACG->SetChecked(4, true);
  ru6->ConfigCB[9]->setChecked(true);
  // The code table lives in the shared cipher state and not in a form field, yet it is saved with
  // the settings.
  Cipher().CodeTable[0] = 0x5A;
  ui.fileAnswers = {{true, path}};
  ru6->SaveButtonClick();
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::group_read,
            std::filesystem::perms::none);
  IniFile ini(path);
  EXPECT_EQ(ini.ReadString("RU6", "CodeTable", "").substr(0, 2), "5A");
  // The table is written as hexadecimal text, two characters a byte, so 512 characters hold 256
  // bytes.
  EXPECT_EQ(ini.ReadString("RU6", "CodeTable", "").size(), 512u);

  ru6->ParamCasovaceACG->SetChecked(0, false);
  ru6->ParamCasovaceACG->SetChecked(4, false);
  ru6->ConfigCB[9]->setChecked(false);
  // Cleared along with the boxes, so the 0x5A seen after opening must come from the file.
  Cipher().CodeTable[0] = 0;
  ui.fileAnswers = {{true, path}};
  ru6->OpenButtonClick();
  EXPECT_TRUE(ru6->ParamCasovaceACG->Checked(0));
  EXPECT_TRUE(ru6->ParamCasovaceACG->Checked(4));
  EXPECT_FALSE(ru6->ParamCasovaceACG->Checked(1));
  EXPECT_TRUE(ru6->ConfigCB[9]->isChecked());
  EXPECT_EQ(Cipher().CodeTable[0], 0x5A);
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
}

TEST_F(RU6FormTest, AForeignTableLeavesTheFormAsItWas) {
  ModuleDevice* m = AddModule();
  ru6->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The table in FLASH no longer matches the one the module works with.
  m->flash[10] ^= 1;
  // Text that exists only in the form. A read that filled any part of it before finding the fault
  // would replace this.
  ru6->PopisEdit->setText("Beze změny");
  ru6->ReadButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při dešifrování dat z FLASH"});
  EXPECT_EQ(ru6->PopisEdit->text(), "Beze změny");
  EXPECT_TRUE(ru6->isEnabled());
  EXPECT_FALSE(progress.visible);
}

TEST_F(RU6FormTest, ARefusedPasswordSaysSoAndGivesTheFormBack) {
  ModuleDevice* m = AddModule();
  const int requests = m->memoryRequests;
  ru6->HesloEdit->setText("spatne");
  ru6->ReadButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba přístupu"});
  // The login is refused before any memory is asked for, so the count has not moved since before
  // the click.
  EXPECT_EQ(m->memoryRequests, requests);
  EXPECT_TRUE(ru6->isEnabled());
  EXPECT_FALSE(progress.visible);
}

TEST_F(RU6FormTest, AccessRecoverySendsDefaultsThenEndsTheSession) {
  ModuleDevice* m = AddModule();
  ui.answers = {mbYes};
  // First attempt without the jumper: the module must refuse the defaults and the form must say
  // so.
  ru6->PristupBtnClick();
  EXPECT_EQ(ui.Texts().back(), "Chyba při nastavení výchozí konfigurace");
  EXPECT_EQ(m->defaultsRestored, 0);

  m->jumper = true;
  ui.messages.clear();
  // Remembers how many frames were sent so far, so only those of the second attempt are looked at.
  const size_t seen = bus.SentOnBus().size();
  ui.answers = {mbYes};
  ru6->PristupBtnClick();
  ASSERT_EQ(ui.messages.size(), 1u);  // the question only
  EXPECT_EQ(m->defaultsRestored, 1);
  std::vector<int> commands;
  for (size_t i = seen; i < bus.SentOnBus().size(); ++i)
    if (bus.SentOnBus()[i][0] == 1) commands.push_back(bus.SentOnBus()[i][5]);
  ASSERT_GE(commands.size(), 2u);
  // Checked from the end because other commands may come before. The last two must be 46, which
  // restores the defaults, and then 2, which closes the session.
  EXPECT_EQ(commands[commands.size() - 2], 46);
  EXPECT_EQ(commands.back(), 2);
  EXPECT_TRUE(ru6->isEnabled());
  EXPECT_FALSE(progress.visible);

  // No does nothing.
  ui.answers = {mbNo};
  ru6->PristupBtnClick();
  EXPECT_EQ(m->defaultsRestored, 1);
}

}  // namespace
}  // namespace vemo
