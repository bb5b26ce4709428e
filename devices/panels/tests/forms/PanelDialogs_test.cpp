// The button remap and actions dialogs as the user drives them.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "buslink/HelpUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/tests/forms/ModalRun.h"
#include "buslink/tests/forms/Screenshot.h"
#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/TestPaths.h"
#include "devices/panels/AkceUnit.h"
#include "devices/panels/KeyboardReconfigUnit.h"
#include "mainwindow/tests/ProjectTestFamily.h"

namespace vemo {
namespace {

using testing::kStillOpen;
using testing::RunModal;

// Puts fake message boxes and progress in place of the program's ports, which are global, and
// restores the earlier ones afterwards. The key map and action table are global too; the tests
// write to them, so they are reset on both sides.
class PanelDialogsTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  testing::FakeProgress progress;
  Ports saved_;

  void SetUp() override {
    saved_ = CurrentPorts();
    SetPorts({&ui, &progress, nullptr});
    ResetDoorPanels();
  }
  void TearDown() override {
    SetPorts(saved_);
    ResetDoorPanels();
  }
};

// A missing cell fails the test instead of ending the test program.
QString Cell(QTableWidget* g, int row, int col) {
  const QTableWidgetItem* item = g->item(row, col);
  if (!item) ADD_FAILURE() << "no cell " << row << ", " << col;
  return item ? item->text() : QString();
}

// Takes the dialog from display through editing to both ways of closing it. The grid is only a
// working copy: the map changes on OK.
TEST_F(PanelDialogsTest, RemapDialogShowsFillsAndStoresTheMap) {
  TKeyboardReconfigForm form;
  EXPECT_EQ(form.windowTitle(), "Konfigurace tlačítek");
  // A title row and the buttons 1 to 255, so a grid row number is also the button number.
  EXPECT_EQ(form.StringGrid1->rowCount(), 256);
  EXPECT_EQ(Cell(form.StringGrid1, 0, 0), "Tlačítko");
  EXPECT_EQ(Cell(form.StringGrid1, 0, 1), "Číslo");
  EXPECT_EQ(Cell(form.StringGrid1, 255, 0), "255");
  EXPECT_EQ(form.PocatekEdit->value(), 8);
  EXPECT_EQ(form.DeleniEdit->value(), 1);
  EXPECT_EQ(form.PocatekEdit->toolTip(), "Počáteční číslo");

  DoorPanels().KeyMap[1] = 0;
  DoorPanels().KeyMap[2] = 42;
  form.ShowKeyMap();
  // An unused button is stored as 0 but shown as "V".
  EXPECT_EQ(Cell(form.StringGrid1, 1, 1), "V");
  EXPECT_EQ(Cell(form.StringGrid1, 2, 1), "42");

  form.RedirediBtn->click();
  EXPECT_EQ(Cell(form.StringGrid1, 5, 1), "111");
  form.StandardBtn->click();
  EXPECT_EQ(Cell(form.StringGrid1, 200, 1), "200");
  // Unused may be typed in lower case too. The button then fills from the selected row down: 249
  // keeps its number while 255 is marked.
  form.StringGrid1->item(250, 1)->setText("v");
  form.StringGrid1->setCurrentCell(250, 1);
  form.NepouziteBtn->click();
  EXPECT_EQ(Cell(form.StringGrid1, 249, 1), "249");
  EXPECT_EQ(Cell(form.StringGrid1, 255, 1), "v");

  // A bad row: the rows above are stored, the dialog stays open on it.
  form.StringGrid1->item(7, 1)->setText("256");
  const TKeyMap before = DoorPanels().KeyMap;
  // kStillOpen means that the click did not close the dialog, as opposed to a result such as mrOk.
  EXPECT_EQ(RunModal(form, [&] { form.OKBtn->click(); }), kStillOpen);
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba na řádku 7"}));
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  EXPECT_EQ(form.StringGrid1->currentRow(), 7);
  EXPECT_EQ(DoorPanels().KeyMap[6], 6);
  EXPECT_EQ(DoorPanels().KeyMap[8], before[8]);

  form.StringGrid1->item(7, 1)->setText("7");
  EXPECT_EQ(RunModal(form, [&] { form.OKBtn->click(); }), mrOk);
  // The "v" typed in row 250 is stored as 0.
  EXPECT_EQ(DoorPanels().KeyMap[250], 0);
  EXPECT_EQ(DoorPanels().KeyMap[7], 7);

  // Storno keeps the map.
  form.StandardBtn->click();
  // The grid shows 250 at button 250 again, but the map still has the 0 from the last OK.
  EXPECT_EQ(RunModal(form, [&] { form.StornoBtn->click(); }), mrCancel);
  EXPECT_EQ(DoorPanels().KeyMap[250], 0);
  testing::GrabScreenshot(form, "KeyboardReconfigForm.png");
}

// A file fills the grid from row 1, one line to a button. A short one leaves the rest alone and a
// long one is cut at the last button.
TEST_F(PanelDialogsTest, RemapDialogFilesChangeOnlyTheirRows) {
  testing::TempFolder dir("remap_dialog");
  TKeyboardReconfigForm form;
  form.StandardBtn->click();
  std::string ten;
  for (int n = 0; n < 10; ++n) ten += "V\r\n";
  testing::WriteFileText(dir.Path("ten.kbcfg"), ten);
  ui.fileAnswers = {{true, dir.Path("ten.kbcfg")}};
  form.OpenBtn->click();
  // Ten lines reach row 10; row 11 keeps the number the standard layout gave it.
  EXPECT_EQ(Cell(form.StringGrid1, 10, 1), "V");
  EXPECT_EQ(Cell(form.StringGrid1, 11, 1), "11");
  EXPECT_TRUE(ui.messages.empty());

  // 300 lines for 255 buttons, so 45 are left over and the user is told. These lines end in LF and
  // the ten above in CR LF; both kinds must be read.
  std::string many;
  for (int n = 0; n < 300; ++n) many += "3\n";
  testing::WriteFileText(dir.Path("many.kbcfg"), many);
  ui.fileAnswers = {{true, dir.Path("many.kbcfg")}};
  form.OpenBtn->click();
  EXPECT_EQ(Cell(form.StringGrid1, 255, 1), "3");
  EXPECT_EQ(
      ui.Texts(),
      (std::vector<std::string>{"Soubor má více než 255 řádků, další řádky nebyly načteny."}));

  ui.messages.clear();
  form.StringGrid1->item(1, 1)->setText("12");
  ui.fileAnswers = {{true, dir.Path("saved.kbcfg")}};
  form.SaveBtn->click();
  EXPECT_TRUE(ui.messages.empty());
  // The first two lines are the edited "12" and the "3" loaded before, which with their CR LF ends
  // make exactly 7 characters.
  EXPECT_EQ(testing::ReadFileText(dir.Path("saved.kbcfg")).substr(0, 7), "12\r\n3\r\n");
  // A cancelled dialog does nothing.
  ui.fileAnswers = {{false, ""}};
  form.OpenBtn->click();
  EXPECT_EQ(Cell(form.StringGrid1, 1, 1), "12");
}

// Unlike the remap dialog, this one stores nothing until all rows have passed, so a refusal leaves
// the table exactly as it was.
TEST_F(PanelDialogsTest, ActionsDialogChecksOnACopyAndShades) {
  TAkceForm form;
  EXPECT_EQ(form.windowTitle(), "Akce");
  // A title row and eight actions; the columns are the button, the command and six parameters, so
  // parameter n is in column n + 1.
  EXPECT_EQ(form.AkceGrid->rowCount(), 9);
  EXPECT_EQ(form.AkceGrid->columnCount(), 8);
  EXPECT_EQ(form.HelpBtn->text(), "&Nápověda");
  DoorPanels().Actions[0] = {1, 9, 0, 0, 0, 0, 0, 0};
  DoorPanels().Actions[1] = {2, 3, 1, 5, 0, 0, 0, 0};
  form.ShowActions();
  EXPECT_EQ(Cell(form.AkceGrid, 0, 1), "Příkaz");
  EXPECT_EQ(Cell(form.AkceGrid, 0, 7), "Param 6");
  // The stored command 9 has no name, as the list has only eight, 0 to 7. It is shown as
  // unassigned.
  EXPECT_EQ(Cell(form.AkceGrid, 1, 1), "Nepřiřazeno");
  EXPECT_EQ(Cell(form.AkceGrid, 2, 1), "Dveře");

  // "Dveře" shades parameters 3-6 only.
  const QColor unused(224, 224, 255), invalid(255, 136, 136);
  EXPECT_NE(form.CellColor(2, 3), unused);
  EXPECT_NE(form.CellColor(2, 3), invalid);
  for (int c = 4; c <= 7; ++c) EXPECT_EQ(form.CellColor(2, c), unused) << c;
  form.AkceGrid->item(3, 0)->setText("x");
  EXPECT_EQ(form.CellColor(3, 0), invalid);

  // The pick list offers the names in its order and repaints on a choice.
  form.show();
  form.AkceGrid->setCurrentCell(3, 1);
  // The pick list exists only while its cell is being edited, so the edit has to be opened before
  // it can be found.
  form.AkceGrid->editItem(form.AkceGrid->item(3, 1));
  auto* pick = form.AkceGrid->findChild<QComboBox*>("PickList");
  ASSERT_NE(pick, nullptr);
  ASSERT_EQ(pick->count(), 8);
  EXPECT_EQ(pick->itemText(1), "Další kamera");
  // Its drop-down shows every name whole.
  for (int i = 0; i < pick->count(); ++i)
    EXPECT_LE(pick->fontMetrics().horizontalAdvance(pick->itemText(i)),
              pick->view()->minimumWidth())
        << pick->itemText(i).toStdString();
  pick->setCurrentIndex(7);
  // Qt sends activated only for a choice by the user, not for setCurrentIndex, so the test sends
  // it itself.
  emit pick->activated(7);
  EXPECT_EQ(Cell(form.AkceGrid, 3, 1), "Dveře rozsahu");
  // "Dveře rozsahu" uses parameter 4, so its cell has the normal background, where plain "Dveře"
  // shades it.
  EXPECT_EQ(form.CellColor(3, 5), QColor(form.AkceGrid->palette().color(QPalette::Base)));
  // Moving to another cell ends the edit before the form is hidden.
  form.AkceGrid->setCurrentCell(1, 0);
  form.hide();

  // Button 256: selected, message, table unchanged.
  const TActionTable before = DoorPanels().Actions;
  form.AkceGrid->item(3, 0)->setText("256");
  EXPECT_EQ(RunModal(form, [&] { form.OKBtn->click(); }), kStillOpen);
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"ID musí být v rozsahu 0-255"}));
  EXPECT_EQ(form.AkceGrid->currentRow(), 3);
  EXPECT_EQ(form.AkceGrid->currentColumn(), 0);
  EXPECT_EQ(DoorPanels().Actions, before);

  // A letter under "Nepřiřazeno" is refused too.
  ui.messages.clear();
  form.AkceGrid->item(3, 0)->setText("3");
  // Parameter 5 of an unassigned command has no use, yet it still has to be a number.
  form.AkceGrid->item(1, 6)->setText("a");
  EXPECT_EQ(RunModal(form, [&] { form.OKBtn->click(); }), kStillOpen);
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Číslo musí být v rozsahu 0-255"}));
  EXPECT_EQ(DoorPanels().Actions, before);

  // All good: the stored 9 becomes 0, a typed 9 stays 9.
  ui.messages.clear();
  form.AkceGrid->item(1, 6)->setText("0");
  form.AkceGrid->item(4, 1)->setText("9");
  EXPECT_EQ(RunModal(form, [&] { form.OKBtn->click(); }), mrOk);
  EXPECT_TRUE(ui.messages.empty());
  // Row 1 shows the name for unassigned, and that name is stored as 0. The 9 typed in row 4 is
  // taken as a number and kept.
  EXPECT_EQ(DoorPanels().Actions[0][kActionCommand], 0);
  EXPECT_EQ(DoorPanels().Actions[2][kActionCommand], 7);
  EXPECT_EQ(DoorPanels().Actions[3][kActionCommand], 9);
  testing::GrabScreenshot(form, "AkceForm.png");
}

TEST_F(PanelDialogsTest, ActionsDialogOpensItsHelpPage) {
  TAkceForm form;
  form.HelpPage = "Help/Akce.html";
  // The help page is a relative path and the working directory belongs to the whole process, so it
  // is moved to the data folder just for the click and put back at once.
  const std::filesystem::path before = std::filesystem::current_path();
  std::vector<std::string> opened;
  SetUrlOpener([&](const std::string& u) { opened.push_back(u); });
  std::filesystem::current_path(testing::SourceDir() + "/data");
  form.HelpBtn->click();
  std::filesystem::current_path(before);
  // The opener refers to the local list above, so it is removed before the test ends.
  SetUrlOpener({});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(QString::fromStdString(opened[0]).endsWith("/data/Help/Akce.html")) << opened[0];
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace vemo
