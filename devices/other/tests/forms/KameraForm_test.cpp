// The camera switch form on the simulated bus: its own password field opens
// the device, Přečíst takes the device's password into the entry, Zapsat
// writes the new one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QLineEdit>
#include <string>
#include <vector>

#include "buslink/tests/support/TestPaths.h"
#include "devices/other/tests/forms/OtherFormsFixture.h"
#include "mainwindow/ReadDevices.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "platform/IniFile.h"
#include "sim/devices/CameraSwitch.h"

namespace vemo {
namespace {

// The list holds entries 80 and 81, but only 80 has a simulated camera on the bus. The tests work
// the form for entry 0 and compare its fields, the camera's `eeprom` and the entry, which keeps
// the password both in itself and in its record.
class KameraFormTest : public testing::OtherFormsFixture {
 protected:
  // Not owned: the bus holds the camera, and this stays valid as long as the bus keeps it.
  sim::CameraSwitch* camera = nullptr;

  void SetUp() override {
    OtherFormsFixture::SetUp();
    camera = static_cast<sim::CameraSwitch*>(&bus.Add(std::make_unique<sim::CameraSwitch>(80)));
    form->AddDevice(80, kKameraType);
    form->AddDevice(81, kKameraType);
    for (TZarizeni& e : Devices()) e.Zmena = 0;
    Select(0);
  }
  TKamera& Record(int index) { return *Devices()[size_t(index)].Record<TKamera>(); }
};

TEST_F(KameraFormTest, ReadOfAnErasedPasswordAreaEmptiesTheEntrysPassword) {
  camera->eeprom[2] = 81;
  // 6 is binary 110, two flags set: the two boxes expected checked below are those, and NapajeniCB
  // stays off.
  camera->eeprom[4] = 6;
  camera->eeprom[15] = 99;
  Devices()[0].HesloCfg = "trombix";
  // The same password stands in the entry and in the field, so both can be seen to be emptied by
  // the read.
  kamera->HesloCfgEdit->setText("trombix");
  // No device listens on 77. The read still succeeds and puts 80 back, so it goes to the selected
  // entry's ID and not to the typed one.
  kamera->IDEdit->setText("77");
  kamera->ReadButtonClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(kamera->IDEdit->text(), "80");
  EXPECT_EQ(kamera->DalsiKameraEdit->text(), "81");
  EXPECT_FALSE(kamera->NapajeniCB->isChecked());
  EXPECT_TRUE(kamera->ZapnutiCB->isChecked());
  EXPECT_TRUE(kamera->SystemVemoCB->isChecked());
  EXPECT_EQ(kamera->KamEdits[7]->text(), "99");
  EXPECT_EQ(kamera->PopisEdit->text(), "Kamera");
  EXPECT_EQ(kamera->HesloCfgEdit->text(), "");
  EXPECT_EQ(Devices()[0].HesloCfg, "");
  // Only the password reaches the entry.
  EXPECT_EQ(Record(0), KameraDefaults());
  // Taking over the password does not count as a change that still has to be written.
  EXPECT_EQ(Devices()[0].Zmena, 0);
  EXPECT_EQ(kamera->HesloCfgEdit->echoMode(), QLineEdit::Password);
}

// Reading the listed devices takes the description and the password into
// the entry as well; an erased password area gives none.
TEST_F(KameraFormTest, ReadingTheListFillsDescriptionAndPassword) {
  // The camera has a password and the entry has none, so the read depends on the prompt answer
  // queued below.
  camera->SetPassword("k80");
  Devices()[0].HesloCfg = "";
  ui.promptAnswers = {{true, "k80"}};
  ReadAll(false, ReadAllView{});
  EXPECT_EQ(Devices()[0].Zmena, 0);
  EXPECT_EQ(Devices()[0].Popis, "Kamera");
  EXPECT_EQ(Devices()[0].HesloCfg, "k80");
  // The password is kept twice, in the entry and in its record, and a read has to fill both alike.
  EXPECT_EQ(Record(0).HesloCfg, "k80");
  EXPECT_EQ(Record(0).CasKamery, 120);

  // The password area starts at byte 32, right after the 16 bytes of description, so the
  // description survives this fill. The entry still holds "k80" from the first read and has to
  // lose it.
  std::fill(camera->eeprom.begin() + 32, camera->eeprom.end(), 0xFF);
  ReadAll(false, ReadAllView{});
  EXPECT_EQ(Devices()[0].HesloCfg, "");
  EXPECT_EQ(Record(0).HesloCfg, "");
}

TEST_F(KameraFormTest, CzechPasswordIsStoredAndSentInTheSameBytes) {
  const std::string before = camera->ConfigPassword();
  // 15 letters in 21 bytes: the switch would keep a cut the login does not send.
  kamera->HesloCfgEdit->setText(QString::fromUtf8("žluťoučký kůň"));
  kamera->WriteButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba - Konfigurační heslo může mít nejvýše 16 "
                                                 "bajtů (písmeno s diakritikou zabírá dva)"});
  EXPECT_EQ(camera->ConfigPassword(), before);
  ui.messages.clear();
  // Eight characters, five of them with diacritics and taking two bytes each, make 13 bytes, which
  // fits into 16.
  kamera->HesloCfgEdit->setText(QString::fromUtf8("čeřeň ůž"));
  kamera->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(camera->ConfigPassword(), "čeřeň ůž");
  EXPECT_EQ(Devices()[0].HesloCfg, "čeřeň ůž");
  kamera->ReadButtonClick();
  EXPECT_TRUE(ui.messages.empty());
  // The prompts are not cleared in this test, so this covers both writes as well as the read.
  EXPECT_TRUE(ui.prompts.empty());
}

// A description goes to the camera whole, zero-padded to its 16 bytes; one
// the camera would keep cut is refused and nothing is written, so the entry
// never holds more than the device.
TEST_F(KameraFormTest, DescriptionsAreWrittenPaddedToSixteenBytesAndALongerOneIsRefused) {
  // One description and the 16 bytes expected in the camera's description area.
  struct Case {
    const char* popis;
    std::vector<uint8_t> bytes;  // empty: refused
  };
  // The first text fills all 16 bytes and leaves no room for a closing zero; "Dvr" needs 13 zeros.
  // The third is 20 bytes of plain ASCII, so it is refused without any diacritics.
  const Case cases[] = {
      {"Parkoviste sever",
       {'P', 'a', 'r', 'k', 'o', 'v', 'i', 's', 't', 'e', ' ', 's', 'e', 'v', 'e', 'r'}},
      {"Dvr", {'D', 'v', 'r', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"Parkoviste sever 123", {}},
      {"Kamera – vchod č", {}},  // 16 letters, 19 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.popis);
    // Taken anew for each case, because accepted texts change both the camera and the entry: at
    // the third case they hold "Dvr", and that is what must survive the refusal.
    const std::vector<uint8_t> before = camera->eeprom;
    const std::string entryBefore = Devices()[0].Popis;
    ui.messages.clear();
    kamera->PopisEdit->setText(QString::fromUtf8(c.popis));
    kamera->WriteButtonClick();
    if (c.bytes.empty()) {
      EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba - Popis může mít nejvýše 16 bajtů "
                                                     "(písmeno s diakritikou zabírá dva)"});
      EXPECT_EQ(camera->eeprom, before);
      EXPECT_EQ(Devices()[0].Popis, entryBefore);
      // The checks below hold only for accepted texts.
      continue;
    }
    ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
    // Bytes 16 to 31 are compared whole, so old text left behind a shorter one would be noticed:
    // "Dvr" comes right after a text that filled the area.
    EXPECT_EQ(std::vector<uint8_t>(camera->eeprom.begin() + 16, camera->eeprom.begin() + 32),
              c.bytes);
    EXPECT_EQ(camera->eeprom[0], 80);
    EXPECT_EQ(camera->eeprom[6], 0);
    EXPECT_EQ(camera->eeprom[7], 0);
    EXPECT_EQ(Devices()[0].Popis, c.popis);
    EXPECT_EQ(Devices()[0].Zmena, 0);
  }
}

TEST_F(KameraFormTest, ANewPasswordIsOfferedFirstAndTheOldOneAskedFor) {
  // The camera still has the old password while the field already holds the new one, so the new
  // one cannot open it and the user has to be asked.
  camera->SetPassword("stare");
  kamera->HesloCfgEdit->setText("nove");
  ui.promptAnswers = {{true, "stare"}};
  kamera->WriteButtonClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(ui.prompts.size(), 1u);
  // Without, with the field's text, with the typed one; the write itself
  // then finds the device open.
  const std::vector<std::string> tried = InitConfigPasswords(80);
  // Guards the begin() + 3 below. More than three attempts are allowed; only the first three and
  // their order are fixed.
  ASSERT_GE(tried.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(tried.begin(), tried.begin() + 3),
            (std::vector<std::string>{"", "nove", "stare"}));
  EXPECT_EQ(camera->ConfigPassword(), "nove");
  EXPECT_EQ(Devices()[0].HesloCfg, "nove");
  // After the write, the entry and its record must both hold the password the camera now expects.
  EXPECT_EQ(Record(0).HesloCfg, "nove");

  // The device now opens with the new password, without a prompt.
  camera->configMode = false;
  // The prompt from the write is dropped, so the check after the read sees only what the read
  // itself asks. Configuration mode was switched off above, otherwise the camera would still be
  // open and the password would not be tested.
  ui.prompts.clear();
  kamera->ReadButtonClick();
  EXPECT_TRUE(ui.prompts.empty());
  EXPECT_EQ(kamera->HesloCfgEdit->text(), "nove");
}

TEST_F(KameraFormTest, ATypedPasswordServesOneReadOnly) {
  camera->SetPassword("kamera80");
  // With the field empty, the prompt is the only source of the right password.
  kamera->HesloCfgEdit->setText("");
  ui.promptAnswers = {{true, "kamera80"}};
  kamera->ReadButtonClick();
  EXPECT_EQ(ui.prompts.size(), 1u);
  // The device's password shows and becomes the entry's.
  EXPECT_EQ(kamera->HesloCfgEdit->text(), "kamera80");
  EXPECT_EQ(Devices()[0].HesloCfg, "kamera80");
}

TEST_F(KameraFormTest, SettingsFileRestoresEveryFieldButTheIdAndIsOwnerOnly) {
  testing::TempFolder dir("kamera_settings");
  const std::string path = dir.Path("a.kamera");
  kamera->CasKameryEdit->setText("45");
  kamera->KamEdits[3]->setText("17");
  kamera->ZapnutiCB->setChecked(true);
  kamera->PopisEdit->setText("Vjezd");
  kamera->HesloCfgEdit->setText("tajne");
  // Taken after the edits and before saving; it is what the file has to give back.
  const KameraFields saved = kamera->Fields();
  // The first answer serves the save dialog, the second the open dialog.
  ui.fileAnswers = {{true, path}, {true, path}};
  kamera->UlozitButtonClick();
  ASSERT_EQ(ui.fileRequests.size(), 1u);
  EXPECT_EQ(ui.fileRequests[0].filter, "Soubory nastavení kamery (*.kamera)");
  EXPECT_EQ(ui.fileRequests[0].defaultExt, "kamera");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask keeps the permission bits only; 0600 lets the owner read and write and nobody else.
  // This matters because the password is stored in the file as plain text, as the "tajne" check
  // below shows.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const IniFile ini(path);
  // Keys count from 1 while the array counts from 0, so KamEdits[3] is stored as Kam4Edit.
  EXPECT_EQ(ini.ReadString("Kamera", "Kam4Edit", ""), "17");
  EXPECT_EQ(ini.ReadString("Kamera", "HesloCfgEdit", ""), "tajne");
  EXPECT_FALSE(ini.ValueExists("Kamera", "IDEdit"));

  // All fields go back to the defaults, so whatever matches `saved` afterwards was restored from
  // the file.
  kamera->SetFields(KameraToFields(KameraDefaults(), 80));
  kamera->IDEdit->setText("44");
  kamera->OtevritButtonClick();
  KameraFields expected = saved;
  // The ID is not in the file, so opening has to leave the typed 44 alone. One settings file can
  // thus be loaded for another camera without changing its ID.
  expected.ID = "44";
  EXPECT_EQ(kamera->Fields(), expected);
  // Opening fills the fields only; the entry would change with Změnit or Zapsat.
  EXPECT_EQ(Record(0), KameraDefaults());
}

TEST_F(KameraFormTest, ProjectAndConfigureAllKeepTheFlags) {
  kamera->NapajeniCB->setChecked(true);
  kamera->SystemVemoCB->setChecked(true);
  // Stores the fields in the entry, from where the project file takes them.
  kamera->ZmenitButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  testing::TempFolder dir("kamera_project");
  ASSERT_TRUE(testing::SaveAndReopenProject(progress, dir.Path("p.rediredi")));
  // The list has just been loaded again from the file, so its size is checked before an entry is
  // used.
  ASSERT_EQ(Devices().size(), 2u);
  EXPECT_EQ(Record(0).Priznaky, kKameraNapajeni | kKameraSystem);

  // Marked by hand, so that the run has something to write for this entry.
  Devices()[0].Zmena = 1;
  Devices()[0].HesloCfg = "";
  form->KonfigurovatButtonClick();
  EXPECT_EQ(camera->eeprom[0], 80);
  // Byte 4 holds the flags, the same byte the read test presets. Both bits must have survived the
  // project file and the write.
  EXPECT_EQ(camera->eeprom[4], kKameraNapajeni | kKameraSystem);
  EXPECT_EQ(Devices()[0].Zmena, 0);
}

}  // namespace
}  // namespace vemo
