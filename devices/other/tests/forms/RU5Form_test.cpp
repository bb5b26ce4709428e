// The two-relay switch form on the simulated bus.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <string>
#include <vector>

#include "buslink/NotaUnit.h"
#include "buslink/Tunes.h"
#include "buslink/tests/support/TestPaths.h"
#include "devices/other/tests/forms/OtherFormsFixture.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "platform/IniFile.h"
#include "sim/devices/Gate.h"
#include "sim/devices/RelaySwitch.h"

namespace vemo {
namespace {

// Checks the two-relay switch form field by field against a simulated switch, with a gate beside
// it to provoke ID conflicts. A read carries data from the device to the form and leaves the list
// entry alone. ZmenitButtonClick validates the form and stores it in the entry, while
// WriteButtonClick updates the entry and the device too. SetUp puts the gate at index 0 and the
// selected switch at index 1, and the helpers and many checks count on those positions.
class RU5FormTest : public testing::OtherFormsFixture {
 protected:
  sim::RelaySwitch* relay = nullptr;

  // The switch at 86 (selected) and a gate at 20.
  void SetUp() override {
    OtherFormsFixture::SetUp();
    // The bus owns the device. `relay` is a plain pointer into it, used to plant and inspect
    // EEPROM bytes.
    relay = static_cast<sim::RelaySwitch*>(&bus.Add(std::make_unique<sim::RelaySwitch>(86)));
    bus.Add(std::make_unique<sim::Gate>(20));
    form->AddDevice(20, kBranaType);
    form->AddDevice(86, kRU5Type);
    // Clears the change marks after both entries are added, so a mark seen later was made by the
    // test's own action.
    for (TZarizeni& e : Devices()) e.Zmena = 0;
    Select(1);
  }
  // Looks up index 1 on each call, so it is right only while the list keeps its SetUp order. After
  // a project is reopened the tests search by ID instead.
  TRU5& Record() { return *Devices()[1].Record<TRU5>(); }
  void SetCell(int row, int column, const char* text) {
    ru5->DIDSG1->item(row, column)->setText(text);
  }
};

TEST_F(RU5FormTest, ReadShowsTheSwitchAndLeavesTheEntry) {
  relay->eeprom[1] = 0x2C;
  relay->eeprom[21] = 0x01;  // 300: 30.0 s
  // Third digit of the code, which starts at byte 8. 0xFF stands for no digit and is shown as a
  // dash, giving 12-456.
  relay->eeprom[10] = 0xFF;
  relay->eeprom[18] = 0xA5;
  relay->eeprom[105] = 33;
  // Virtual numbers are stored high byte first, so 0x12 and 0x34 read as 0x1234 = 4660. The relay
  // time above is the other way round and split between two distant bytes.
  relay->eeprom[114] = 0x12;
  relay->eeprom[115] = 0x34;
  relay->eeprom[22] = 1;
  const TRU5 before = Record();
  ru5->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(ru5->IDEdit->text(), "86");
  EXPECT_EQ(ru5->CasReleEdit->text(), "30.0");
  EXPECT_EQ(ru5->HesloEdit->text(), "12-456");
  EXPECT_EQ(ru5->ReleOpenEdit->text(), "A5");
  EXPECT_EQ(ru5->DobaVyzvaneniEdit->text(), "30");
  EXPECT_EQ(ru5->DIDSG1->item(1, 0)->text(), "33");
  EXPECT_EQ(ru5->DIDSG1->item(1, 1)->text(), "4660");
  EXPECT_TRUE(ru5->PovolitVolaniVsemCB->isChecked());
  EXPECT_EQ(ru5->MelodieStd[1], 2);
  // The form now differs from the entry, yet neither the record nor its change mark may move until
  // the user stores the form.
  EXPECT_EQ(Record(), before);
  EXPECT_EQ(Devices()[1].Zmena, 0);
  const std::vector<std::string>& captions = progress.titles;
  EXPECT_NE(std::find(captions.begin(), captions.end(), "Čtu data"), captions.end());
}

TEST_F(RU5FormTest, WriteSplitsTheRelayTimeAndZeroesTheUnusedBytes) {
  // Stale bytes planted in unused places, so the zeros expected after the write prove that the
  // whole image is sent.
  relay->eeprom[23] = 0x55;
  relay->eeprom[127] = 0x55;
  // 6000.0 s is 60000 tenths, or 0xEA60. The low byte 0x60 = 96 goes to byte 1 and the high byte
  // 0xEA = 234 to byte 21.
  ru5->CasReleEdit->setText("6000.0");
  ru5->HesloEdit->setText("654321");
  ru5->ReleTelefonuEdit->setText("ff");
  // Row 3 shows the table layout: the ID goes to 104 + 3, the third column to 108 + 3, and the
  // two-byte number to 112 + 2 * 3.
  SetCell(3, 0, "200");
  SetCell(3, 1, "65535");
  SetCell(3, 2, "2");
  ru5->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Record().CasRele, 60000);
  EXPECT_EQ(relay->eeprom[1], 96);
  EXPECT_EQ(relay->eeprom[21], 234);
  EXPECT_EQ(relay->eeprom[8], 6);
  EXPECT_EQ(relay->eeprom[17], 255);
  EXPECT_EQ(relay->eeprom[107], 200);
  EXPECT_EQ(relay->eeprom[111], 2);
  EXPECT_EQ(relay->eeprom[118], 0xFF);
  EXPECT_EQ(relay->eeprom[119], 0xFF);
  EXPECT_EQ(relay->eeprom[23], 0);
  EXPECT_EQ(relay->eeprom[127], 0);
  EXPECT_EQ(Devices()[1].Zmena, 0);
  const std::vector<std::string>& captions = progress.titles;
  EXPECT_NE(std::find(captions.begin(), captions.end(), "Zapisuji data"), captions.end());
}

TEST_F(RU5FormTest, ExtraIdsConflictBothWays) {
  // Rows count from 0 but the message counts from 1, so row 1 is reported as extra ID 2.
  SetCell(1, 0, "20");
  ru5->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"[Doplňkové ID 2] Zařízení s tímto číslem již existuje"});
  EXPECT_EQ(Devices()[1].Zmena, 0);

  // ID 0 in a row never conflicts; 150 is free and taken.
  ui.messages.clear();
  SetCell(1, 0, "150");
  SetCell(2, 0, "0");
  ru5->ZmenitButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Record().DoplnkovaID[1].ID, 150);
  EXPECT_EQ(Devices()[1].Zmena, 1);

  // The gate may not take the switch's extra ID as its own.
  Select(0);
  // The same check from the other side: 150 is no device's main ID, only the extra ID stored in
  // the switch a moment ago, and the gate must still be refused and keep 20.
  brana->IDEdit->setText("150");
  brana->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                            "Zařízení s tímto číslem má se zařízením 86 shodné ID položky: "
                            "Doplňkové ID 2"});
  EXPECT_EQ(Devices()[0].ID, 20);

  // Virtual numbers end at 65535.
  Select(1);
  ui.messages.clear();
  SetCell(0, 1, "65536");
  ru5->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Doplňková ID: Virtuální musí být 0 až 65535"});
}

TEST_F(RU5FormTest, TuneEditorCancelKeepsTheTuneAndOkReachesTheRecordWithZmenit) {
  TNotaForm editor;
  // The form reaches the editor through this global pointer. It is set to null again before the
  // local `editor` goes out of scope.
  NotaForm = &editor;
  const RU5Tune before = ru5->MelodieStd;
  QString shownName, shownLength;
  auto edit = [&](bool ok) {
    // `ok` is captured by value because the timer fires after edit() has returned and its
    // parameter is gone. The other captures are locals of the test and outlive the click.
    QTimer::singleShot(0, &editor, [&, ok] {
      shownName = editor.Cells(1, 1);
      shownLength = editor.Cells(1, 2);
      editor.SetCells(1, 2, "0.5");
      editor.SetCells(1, 3, "99");
      (ok ? editor.BitBtn2 : editor.BitBtn3)->click();
    });
  };
  // BitBtn3 cancels: the cells are changed first, so an unchanged tune shows that the edits were
  // dropped.
  edit(false);
  ru5->MelodieStdBtnClick();
  EXPECT_EQ(ru5->MelodieStd, before);
  EXPECT_EQ(shownLength, "0.02");
  EXPECT_EQ(shownName.toStdString(), DividerToNoteName(30));
  edit(true);
  ru5->MelodieStdBtnClick();
  NotaForm = nullptr;
  EXPECT_EQ(ru5->MelodieStd[0], 99);
  // 0.5 s is kept as 50 hundredths, just as the stored 2 was shown as 0.02.
  EXPECT_EQ(ru5->MelodieStd[1], 50);
  EXPECT_EQ(Record().MelodieStd, before);  // not before Změnit
  ru5->ZmenitButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Record().MelodieStd[0], 99);
  // The second tune started out equal to the first, so this shows that editing one does not touch
  // the other.
  EXPECT_EQ(Record().MelodieID, before);
}

TEST_F(RU5FormTest, SettingsFileWithItsFilterKeepsTheCodeToItsOwner) {
  testing::TempFolder dir("ru5_settings");
  const std::string path = dir.Path("a.Spinac5QM");
  ru5->PovolenaIDCallEdit->setText("5;6 7");
  SetCell(0, 2, "3");
  ui.fileAnswers = {{true, path}, {true, path}};
  ru5->SaveButtonClick();
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ru5->PovolenaIDCallEdit->setText("");
  SetCell(0, 2, "0");
  // Set to a different number to show that opening a settings file leaves the ID field alone.
  ru5->IDEdit->setText("33");
  ru5->OpenButtonClick();
  // The list comes back exactly as typed, mixed separators included.
  EXPECT_EQ(ru5->PovolenaIDCallEdit->text(), "5;6 7");
  EXPECT_EQ(ru5->DIDSG1->item(0, 2)->text(), "3");
  EXPECT_EQ(ru5->IDEdit->text(), "33");
  ASSERT_EQ(ui.fileRequests.size(), 2u);
  EXPECT_EQ(ui.fileRequests[0].filter, "Soubory Spínače 5QM (*.Spinac5QM)");
  EXPECT_EQ(ui.fileRequests[1].defaultExt, "Spinac5QM");
}

TEST_F(RU5FormTest, TwoSwitchesOfOneProjectOpenWithTheirOwnExtraIds) {
  form->AddDevice(90, kRU5Type);
  const int other = testing::IndexOfId(90);
  // The two switches get different rows, so a load that mixed up or shared their records would
  // show.
  Record().DoplnkovaID[0] = {101, 5, 1};
  Devices()[size_t(other)].Record<TRU5>()->DoplnkovaID[0] = {102, 6, 2};
  testing::TempFolder dir("ru5_project");
  ASSERT_TRUE(testing::SaveAndReopenProject(progress, dir.Path("two.rediredi")));
  const int a = testing::IndexOfId(86), b = testing::IndexOfId(90);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_EQ(Devices()[size_t(a)].Record<TRU5>()->DoplnkovaID[0], (TRU5DoplnkoveID{101, 5, 1}));
  EXPECT_EQ(Devices()[size_t(b)].Record<TRU5>()->DoplnkovaID[0], (TRU5DoplnkoveID{102, 6, 2}));
  // The loaded entries carry the hook of their extra IDs.
  EXPECT_TRUE(CheckIDConflict("", testing::IndexOfId(20), 102));
}

}  // namespace
}  // namespace vemo
