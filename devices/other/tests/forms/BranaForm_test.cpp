// The gate controller form on the simulated bus.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QLineEdit>
#include <string>
#include <vector>

#include "buslink/tests/support/TestPaths.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "devices/other/tests/forms/OtherFormsFixture.h"
#include "platform/IniFile.h"
#include "sim/devices/Gate.h"

namespace vemo {
namespace {

// Runs the gate form against a simulated gate with ID 20 and compares form fields, list record and
// EEPROM bytes. SetUp puts the gate on the bus before adding a list entry with the same ID and
// selecting it, so the form's buttons reach that gate. Reading takes bytes from the gate into the
// fields, while writing parses the fields into the record and sends its image to the gate. The
// tests reach the record through the first list entry, so the gate must stay the first device in
// the list.
class BranaFormTest : public testing::OtherFormsFixture {
 protected:
  sim::Gate* gate = nullptr;

  void SetUp() override {
    OtherFormsFixture::SetUp();
    gate = static_cast<sim::Gate*>(&bus.Add(std::make_unique<sim::Gate>(20)));
    form->AddDevice(20, kBranaType);
    // Adding an entry may mark it as changed; clearing the mark lets each test attribute a later
    // value to its own steps.
    for (TZarizeni& e : Devices()) e.Zmena = 0;
    Select(0);
  }
  TBrana& Record() { return *Devices()[0].Record<TBrana>(); }
};

TEST_F(BranaFormTest, ReadShowsTheDeviceAndAnInvalidDigitAsADash) {
  // Byte 2 holds tenths, so 25 shows as "2.5". Bytes 8 to 13 hold the code digits, and the 255
  // among them becomes the dash in "12-456".
  gate->eeprom = {20, 40, 25, 70, 5, 0, 10, 3, 1, 2, 255, 4, 5, 6, 50, 60, 1, 2, 3, 4, 0, 0, 0, 0};
  const TBrana before = Record();
  brana->ReadButtonClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(brana->IDEdit->text(), "20");
  EXPECT_EQ(brana->CasZakmituEdit->text(), "40");
  EXPECT_EQ(brana->CasReleEdit->text(), "2.5");
  EXPECT_EQ(brana->CasLEDEdit->text(), "70");
  EXPECT_EQ(brana->LEDOtevrenoCB->currentText(), "Bliká zelená");
  EXPECT_EQ(brana->LEDZavrenoCB->currentText(), "Vypnuto");
  EXPECT_EQ(brana->LEDZmenaCB->currentText(), "Červená, červená+zelená, zelená, vypnuto");
  EXPECT_EQ(brana->HesloEdit->text(), "12-456");
  EXPECT_EQ(brana->PovolenaIDEdit->text(), "1,2,3,4,0,0,0,0");
  EXPECT_EQ(brana->PevneDvereEdit->text(), "50");
  EXPECT_EQ(brana->OznameniEdit->text(), "60");
  // Reading fills the fields only; the record and its changed mark stay as they were.
  EXPECT_EQ(Record(), before);
  EXPECT_EQ(Devices()[0].Zmena, 0);
}

TEST_F(BranaFormTest, WriteStoresTheParsedListAndTheAcceptedCode) {
  // The list accepts spaces and commas, and 300 is stored as 44 (300 - 256) because each ID takes
  // one byte. The letter in the code becomes 255, and 0.25 ends as 2 tenths.
  brana->PovolenaIDEdit->setText("41 42,300");
  brana->HesloEdit->setText("12a456");
  brana->CasReleEdit->setText("0.25");
  ui.answers = {mbYes};
  brana->WriteButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chcete povolit neplatné heslo?"});
  EXPECT_EQ(gate->eeprom, (std::vector<uint8_t>{20, 50, 2, 60, 2, 1, 4, 0, 1, 2, 255, 4, 5, 6,
                                                0, 0, 41, 42, 44, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Devices()[0].Zmena, 0);

  // No to the question: nothing is stored, nothing written.
  ui.messages.clear();
  // The one-digit code brings up the question; answering No must also hold back the valid 61 in
  // the LED field.
  brana->HesloEdit->setText("1");
  brana->CasLEDEdit->setText("61");
  ui.answers = {mbNo};
  brana->WriteButtonClick();
  EXPECT_EQ(Record().CasLED, 60);
  EXPECT_EQ(gate->eeprom[3], 60);
}

TEST_F(BranaFormTest, ConfigureAllNamesTheBytesAShortWriteGotThrough) {
  Record().CasZakmitu = 99;
  Devices()[0].Zmena = 1;
  gate->FailWriteAt(sim::MemoryDevice::Memory::Eeprom, 8);
  form->KonfigurovatButtonClick();
  const std::vector<std::string> shown = ui.Texts();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Chyba při zápisu dat na adrese 8"), shown.end());
  EXPECT_EQ(Devices()[0].Zmena, 1);
  // Byte 1 lies before the failing address 8, so it has reached the gate although the entry stays
  // marked for another attempt.
  EXPECT_EQ(gate->eeprom[1], 99);

  gate->ClearWriteFaults();
  ui.messages.clear();
  form->KonfigurovatButtonClick();
  EXPECT_EQ(Devices()[0].Zmena, 0);
  const BranaImage img = EncodeBrana(Record(), 20);
  EXPECT_EQ(gate->eeprom, std::vector<uint8_t>(img.begin(), img.end()));
}

TEST_F(BranaFormTest, SettingsFileRestoresTheListWithItsOwnDialogs) {
  testing::TempFolder dir("brana_settings");
  const std::string path = dir.Path("a.brana");
  brana->PovolenaIDEdit->setText("5;6 7");
  brana->LEDZmenaCB->setCurrentIndex(9);
  ui.fileAnswers = {{true, path}, {true, path}};
  brana->SaveButtonClick();
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  brana->PovolenaIDEdit->setText("");
  brana->LEDZmenaCB->setCurrentIndex(0);
  // The ID is changed between saving and opening to show that the file leaves the ID field alone.
  brana->IDEdit->setText("33");
  brana->OpenButtonClick();
  EXPECT_EQ(brana->PovolenaIDEdit->text(), "5;6 7");
  EXPECT_EQ(brana->LEDZmenaCB->currentIndex(), 9);
  EXPECT_EQ(brana->IDEdit->text(), "33");
  ASSERT_EQ(ui.fileRequests.size(), 2u);
  EXPECT_EQ(ui.fileRequests[0].title, "Uložit jako");
  EXPECT_EQ(ui.fileRequests[1].title, "Otevřít soubor");
  EXPECT_EQ(ui.fileRequests[0].filter, "Soubory brány (*.brana)");
  EXPECT_EQ(ui.fileRequests[1].defaultExt, "brana");
}

}  // namespace
}  // namespace vemo
