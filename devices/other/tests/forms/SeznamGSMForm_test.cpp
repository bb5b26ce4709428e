// The GSM number-list editor: the grid filled from a gateway read on the demo
// bus, its commands, OK and Zrušit through "Přiřazení čísel", and its file.
// With VEMO_SCREENSHOT_DIR set the editor is saved there as a PNG.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "buslink/HelpUnit.h"
#include "buslink/tests/forms/Screenshot.h"
#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "buslink/tests/support/qt/HelpPages.h"
#include "devices/other/GSM2.h"
#include "devices/other/SeznamGSMUnit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ReadDevices.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "sim/devices/GsmGateway.h"

namespace vemo {
namespace {

class SeznamGSMFormTest : public testing::SimFixture {
 protected:
  std::unique_ptr<TSeznamGSMForm> editor;

  void SetUp() override {
    SimFixture::SetUp();
    ResetDeviceList();
    ResetDeviceRegistry();
    RegisterGSM2Family();
    Hw().DevTypes = {{15, "GSM modul verze 2", "GSM2"}};
    editor = std::make_unique<TSeznamGSMForm>();
    SeznamGSMForm = editor.get();
  }
  void TearDown() override {
    SeznamGSMForm = nullptr;
    editor.reset();
    ResetDeviceList();
    ResetDeviceRegistry();
    SimFixture::TearDown();
  }

  // A missing cell fails the test instead of ending the test program.
  QString Cell(int row, int col) const {
    const QTableWidgetItem* item = editor->SeznamSG->item(row, col);
    if (!item) ADD_FAILURE() << "no cell " << row << ", " << col;
    return item ? item->text() : QString();
  }
  void SetCell(int row, int col, const char* text) {
    editor->SeznamSG->item(row, col)->setText(QString::fromUtf8(text));
  }
  // Runs "Přiřazení čísel" and presses `button` once the editor is up,
  // after `inside` has run there.
  bool Assign(TGSMList& list, QPushButton* button, const std::function<void()>& inside = {}) {
    QTimer::singleShot(0, editor.get(), [this, button, inside] {
      if (inside) inside();
      button->click();
      // An OK the checks refused leaves the editor open.
      if (editor->isVisible()) editor->ZrusitBtn->click();
    });
    return PrirazeniCisel(list);
  }
};

TEST_F(SeznamGSMFormTest, TheDemoGatewaysListInTheGrid) {
  sim::AddGsmGatewayFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  const int index = AddDevice(81, kGSM2Type);
  progress.Show("Čtu");
  ASSERT_TRUE(ReadDevice(index, 81, kGSM2Type)) << (ui.messages.empty() ? "" : ui.Texts()[0]);
  const TGSMList& list = Devices()[size_t(index)].Record<TGSM2>()->Seznam;
  ASSERT_EQ(list.size(), 3u);

  editor->SetRows(ListToRows(list));
  editor->UpdateCounts();
  EXPECT_EQ(editor->windowTitle(), "Seznam telefoních čísel GSM");
  EXPECT_EQ(editor->SeznamSG->rowCount(), 4);
  EXPECT_EQ(editor->SeznamSG->columnCount(), 20);
  EXPECT_EQ(Cell(0, 0), "ID/Číslo");
  EXPECT_EQ(Cell(0, 19), "Přesm.");
  EXPECT_EQ(Cell(1, 0), "40");
  EXPECT_EQ(Cell(1, 1), "420123456789");
  EXPECT_EQ(Cell(1, 3), "1");  // Volat
  EXPECT_EQ(Cell(3, 1), "777123456");
  EXPECT_EQ(editor->PocetIDLabel->text(), "Počet ID: 3");
  EXPECT_EQ(editor->PocetGSMLabel->text(), "Počet GSM: 3");
  const QImage shot = testing::GrabScreenshot(*editor, "seznam-gsm-demo.png");
  EXPECT_FALSE(shot.isNull());
}

TEST_F(SeznamGSMFormTest, RowCommands) {
  editor->SetRows({});
  editor->PridatBtnClick();
  EXPECT_EQ(editor->SeznamSG->rowCount(), 2);
  EXPECT_EQ(editor->SeznamSG->currentRow(), 1);
  EXPECT_EQ(Cell(1, 2), "0");
  EXPECT_EQ(Cell(1, 18), "0");
  // A click on a flag cell ticks it; the next new row takes the flags.
  editor->SeznamSGCellClick(1, 4);
  EXPECT_EQ(Cell(1, 4), "1");
  SetCell(1, 0, "5");
  SetCell(1, 1, "111");
  editor->PridatBtnClick();
  EXPECT_EQ(Cell(2, 4), "1");
  EXPECT_EQ(Cell(2, 0), "");
  SetCell(2, 0, "6");
  SetCell(2, 1, "222");
  EXPECT_EQ(editor->PocetIDLabel->text(), "Počet ID: 2");

  // Duplikovat: a copy above the selected row, which stays selected.
  editor->SeznamSG->setCurrentCell(2, 1);
  editor->DuplikovatBtnClick();
  EXPECT_EQ(editor->SeznamSG->rowCount(), 4);
  EXPECT_EQ(Cell(2, 0), "6");
  EXPECT_EQ(Cell(3, 0), "6");
  EXPECT_EQ(editor->SeznamSG->currentRow(), 3);

  // Vzor: every row takes columns 1..19 of the selected one.
  SetCell(3, 19, "9");
  editor->VzorBtnClick();
  EXPECT_EQ(Cell(1, 0), "5");
  EXPECT_EQ(Cell(1, 1), "222");
  EXPECT_EQ(Cell(1, 19), "9");
  EXPECT_EQ(editor->PocetGSMLabel->text(), "Počet GSM: 1");

  // Smazat: the selected range.
  editor->SeznamSG->setRangeSelected(QTableWidgetSelectionRange(2, 0, 3, 19), true);
  editor->SeznamSG->setCurrentCell(2, 0, QItemSelectionModel::NoUpdate);
  editor->SmazatBtnClick();
  EXPECT_EQ(editor->SeznamSG->rowCount(), 2);
  EXPECT_EQ(Cell(1, 0), "5");
  EXPECT_EQ(editor->PocetIDLabel->text(), "Počet ID: 1");
  // Without a selected data row nothing happens.
  editor->SeznamSG->setCurrentCell(0, 0);
  editor->SmazatBtnClick();
  EXPECT_EQ(editor->SeznamSG->rowCount(), 2);
}

TEST_F(SeznamGSMFormTest, OkRebuildsTheListAndZrusitKeepsIt) {
  TGSMList list = {{1, 0x8001, "420111222333", 2, 3}};
  // Zrušit: the list as it was, whatever the grid holds.
  EXPECT_FALSE(Assign(list, editor->ZrusitBtn, [&] { SetCell(1, 0, "77"); }));
  EXPECT_EQ(list, (TGSMList{{1, 0x8001, "420111222333", 2, 3}}));

  // OK: a number with spaces is stored without them.
  EXPECT_TRUE(Assign(list, editor->OKBtn, [&] { SetCell(1, 1, "420 999 888"); }));
  EXPECT_EQ(list, (TGSMList{{1, 0x8001, "420999888", 2, 3}}));

  // A faulty cell keeps the editor open with that cell current.
  int row = -1, col = -1;
  EXPECT_FALSE(Assign(list, editor->OKBtn, [&] {
    SetCell(1, 1, "4201234567890");
    editor->OKBtn->click();
    row = editor->SeznamSG->currentRow();
    col = editor->SeznamSG->currentColumn();
  }));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(col, 1);
  ASSERT_GE(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "Číslo GSM může být dlouhé maximálně 12 číslic\r\nnapř. 420 123 456 789");
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  EXPECT_EQ(list, (TGSMList{{1, 0x8001, "420999888", 2, 3}}));

  // OK on an empty grid gives an empty list.
  EXPECT_TRUE(Assign(list, editor->OKBtn, [&] { editor->SetRows({}); }));
  EXPECT_TRUE(list.empty());
}

TEST_F(SeznamGSMFormTest, SaveAndOpenTheFileAndTheHelpPage) {
  const vemo::testing::TempFolder folder("seznam_form_test");
  const auto dir = folder.Dir();
  const std::string path = (dir / "cisla.seznamgsm").string();
  editor->SetRows(ListToRows({{3, 5, "123", 0, 0}, {4, 0, "456", 1, 1}}));
  ui.fileAnswers.push_back({true, path});
  editor->UlozitBtnClick();
  editor->SetRows({});
  ui.fileAnswers.push_back({true, path});
  editor->OtevritBtnClick();
  EXPECT_EQ(editor->SeznamSG->rowCount(), 3);
  EXPECT_EQ(Cell(2, 1), "456");
  EXPECT_EQ(editor->PocetGSMLabel->text(), "Počet GSM: 2");
  std::filesystem::remove_all(dir);

  testing::HelpPages help;
  editor->NapovedaBtnClick();
  EXPECT_EQ(help.opened, std::vector<std::string>{"GSM/Seznam GSM.html"});
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
}

}  // namespace
}  // namespace vemo
