// The access list editor as the user works it: the grid, its buttons and
// menus, the file, printing and the presented card on the simulated bus.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPdfWriter>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "buslink/CodeTable.h"
#include "buslink/HelpUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "devices/access/PristupRDUnit.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

// Each test gets a new editor for a panel with 16 places, with gate and device ID 51, and a
// temporary folder of its own. Show and Fill load the grid through the form's list, Seznam.
class PristupRDFormTest : public testing::SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    ResetCipher();
    dir = folder.Dir();
    form = std::make_unique<TPristupRDForm>();
    form->MaxPocet = 16;
    form->IDBrany = 51;
    form->IDZarizeni = 51;
  }
  void TearDown() override {
    // The form goes first, while the cipher state and the base fixture's bus are still there.
    form.reset();
    fs::remove_all(dir);
    ResetCipher();
    SimFixture::TearDown();
  }

  // Gives the text the user sees. In the code column that may be a converted form, while acHwKod
  // holds the stored code.
  std::string Cell(int row, int column) {
    return form->Model->index(row, column).data().toString().toStdString();
  }
  // Seznam is the form's input and result: ShowAccessList copies it to the grid, and grid edits
  // reach it again only through a successful OK.
  void Show(std::vector<TPristupRD> list) {
    form->Seznam = std::move(list);
    form->ShowAccessList();
  }
  // The rows are passwords (type 2) with the valid codes 100000, 100001 and so on, so a row can be
  // recognised by its code after a move or a sort.
  void Fill(int rows) {
    std::vector<TPristupRD> list;
    for (int i = 0; i < rows; ++i) list.push_back({std::to_string(100000 + i), 2, 0, 51, 0x10});
    Show(list);
  }
  // Opened as binary so that the CR LF line ends can be compared. A file that cannot be opened
  // gives an empty string.
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::unique_ptr<TPristupRDForm> form;
  vemo::testing::TempFolder folder{"vemo-pristuprd"};
  fs::path dir;
};

// Covers the columns and the three ways of showing a code. The display mode changes only the
// visible column, so the hidden one is checked beside it.
TEST_F(PristupRDFormTest, TheGridShowsTheListWithTheStoredCodeHidden) {
  EXPECT_EQ(form->windowTitle(), "Přístupové kódy");
  Show({{"00000A1B2C", 1, 7, 50, 0x3FF}, {"0000AB12CD", 3, 0, 50, 0x5}, {"123456", 5, 0, 1, 0}});
  ASSERT_EQ(form->Model->rowCount(), 3);
  EXPECT_TRUE(form->PristupGrid->isColumnHidden(acHwKod));
  EXPECT_EQ(form->PristupGrid->columnWidth(acTyp), 140);
  EXPECT_EQ(form->PristupGrid->columnWidth(acKod), 190);
  EXPECT_EQ(form->Model->headerData(acBrana, Qt::Horizontal, Qt::DisplayRole).toString(),
            "ID brány");
  EXPECT_EQ(Cell(0, acParam), "3FF");
  // The parameter is shown in hexadecimal with at least two digits, so 0x5 becomes "05".
  EXPECT_EQ(Cell(1, acParam), "05");
  EXPECT_EQ(Cell(0, acHwKod), "00000A1B2C");

  form->ZobrazitItems[1]->trigger();
  // The last three bytes of the card code are shown as two numbers: 0A is 10 and 1B2C is 6956.
  EXPECT_EQ(Cell(0, acKod), "10,6956");
  // Passwords are not converted in this mode.
  EXPECT_EQ(Cell(2, acKod), "123456");
  form->ZobrazitItems[2]->trigger();
  // One decimal number padded to ten digits: AB12CD is 11211469.
  EXPECT_EQ(Cell(1, acKod), "0011211469");
  // A card code typed in a converted mode does not stick.
  form->Model->setData(form->Model->index(0, acKod), "1,2", Qt::EditRole);
  EXPECT_EQ(Cell(0, acKod), FormatCode("Karta", "00000A1B2C", CodeDisplay::Decimal4));
  EXPECT_EQ(Cell(0, acHwKod), "00000A1B2C");
  // Back to the stored form, the one mode here in which a typed card code is taken over into the
  // hidden column. The menu items exclude one another.
  form->ZobrazitItems[0]->trigger();
  EXPECT_TRUE(form->ZobrazitItems[0]->isChecked());
  EXPECT_FALSE(form->ZobrazitItems[2]->isChecked());
  form->Model->setData(form->Model->index(0, acKod), "1122334455", Qt::EditRole);
  EXPECT_EQ(Cell(0, acHwKod), "1122334455");
}

// Starts one row short of the limit of 16, so the first click fits and the second does not.
TEST_F(PristupRDFormTest, AddTakesTheDefaultCodeAndStopsAtMaxPocet) {
  Cipher().DefaultAccessCode = "555666";
  Fill(15);
  form->AddBtn->click();
  ASSERT_EQ(form->Model->rowCount(), 16);
  // The columns are type, shown code, Info, gate ID, parameter and stored code. The default code
  // goes into both code columns.
  EXPECT_EQ(form->Grid().rows[15], (AccessRow{"Heslo", "555666", "0", "51", "10", "555666"}));
  form->AddBtn->click();
  EXPECT_EQ(form->Model->rowCount(), 16);
  // Adding to a full list is refused silently, whereas the button for a presented card names the
  // limit.
  EXPECT_TRUE(ui.messages.empty());
  form->PrilozBtn->click();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Překročen maximální počet karet"});
  EXPECT_EQ(form->Model->rowCount(), 16);
}

// One good count is followed by four answers that must leave the list alone: zero, text that is no
// number, 17 against the limit of 16, and a cancelled prompt with a valid number in it.
TEST_F(PristupRDFormTest, HeslaReplacesTheList) {
  Fill(3);
  ui.promptAnswers = {{true, "5"}, {true, "0"}, {true, "x"}, {true, "17"}, {false, "3"}};
  form->HeslaBtn->click();
  EXPECT_EQ(ui.prompts.back(), "Vytvoření náhodných hesel|Zadejte počet hesel");
  ASSERT_EQ(form->Model->rowCount(), 5);
  EXPECT_EQ(Cell(0, acTyp), "Master heslo");
  // The fifth row carries number 3, both as the first two digits of its code and as its Info.
  EXPECT_EQ(Cell(4, acHwKod).substr(0, 2), "03");
  EXPECT_EQ(Cell(4, acInfo), "3");
  // Copied, as the next clicks work on the same grid.
  const auto before = form->Grid().rows;
  for (int i = 0; i < 4; ++i) {
    form->HeslaBtn->click();
    EXPECT_EQ(form->Grid().rows, before);
  }
  EXPECT_TRUE(ui.messages.empty());
}

// OK is all or nothing: it checks the grid, selects the first fault and replaces Seznam only when
// no row is faulty. The second row is spoiled and mended twice.
TEST_F(PristupRDFormTest, OKStopsAtTheFirstFaultAndKeepsSeznam) {
  const std::vector<TPristupRD> list = {{"123456", 2, 0, 51, 0x10}, {"0A1B2C3D4E", 1, 0, 51, 0x10}};
  Show(list);
  // One digit short of a card's ten. It is put straight into the hidden column, which is the one
  // checked.
  form->Grid().rows[1][acHwKod] = "0A1B2C3D4";
  form->OKButton->click();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chybný kód"});
  EXPECT_EQ(ui.messages[0].buttons, mbOK);
  EXPECT_EQ(form->SelectedRow(), 1);
  // The fault lies in the hidden column, so the visible code column is selected for the user.
  EXPECT_EQ(form->SelectedColumn(), acKod);
  EXPECT_EQ(form->Seznam, list);

  form->Grid().rows[1][acHwKod] = "0A1B2C3D4E";
  // Hexadecimal 400 is one above the highest value, 3FF.
  form->Model->setData(form->Model->index(1, acParam), "400", Qt::EditRole);
  form->OKButton->click();
  EXPECT_EQ(ui.messages.back().text, "Chybný parametr brány (0-3FF)");
  EXPECT_EQ(form->SelectedColumn(), acParam);
  EXPECT_EQ(form->Seznam, list);

  // Small hexadecimal digits are accepted. With the new type name the row comes out as type 4 and
  // parameter 0x3FF.
  form->Model->setData(form->Model->index(1, acParam), "3ff", Qt::EditRole);
  form->Model->setData(form->Model->index(1, acTyp), "Delete karta", Qt::EditRole);
  form->OKButton->click();
  EXPECT_EQ(form->result(), mrOk);
  EXPECT_EQ(form->Seznam,
            (std::vector<TPristupRD>{{"123456", 2, 0, 51, 0x10}, {"0A1B2C3D4E", 4, 0, 51, 0x3FF}}));
}

// A value still being typed is not in the model yet, so OK has to commit the open editor before it
// checks. Without that the old value 0 would pass.
TEST_F(PristupRDFormTest, OKTakesTheTextOfAnOpenCellEditor) {
  Show({{"123456", 2, 0, 51, 0x10}});
  form->show();
  // The cell editor is found through the keyboard focus, which needs a shown and active window.
  QApplication::setActiveWindow(form.get());
  form->PristupGrid->setFocus();
  const QModelIndex info = form->Model->index(0, acInfo);
  form->PristupGrid->setCurrentIndex(info);
  form->PristupGrid->edit(info);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  editor->setText("300");
  form->OKButton->click();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chybné Info (0-255)"});
  // The refused value stays in the cell for the user to correct.
  EXPECT_EQ(Cell(0, acInfo), "300");
}

// A file longer than the panel's memory: the grid takes what the memory
// holds and says the rest was left in the file.
TEST_F(PristupRDFormTest, AFileLongerThanTheMemoryFillsItAndSaysSo) {
  // Two places against three records in the file, so the last one is left out.
  form->MaxPocet = 2;
  const std::string path = (dir / "dlouhy.csv").string();
  std::ofstream(path, std::ios::binary) << "[Seznam karet]\r\nKarta;00000A1B2C;7;50;3FF\r\n"
                                           "Heslo;907381;0;51;10\r\nHeslo;907382;0;51;10\r\n";
  ui.fileAnswers = {{true, path}};
  form->OpenBtn->click();
  EXPECT_EQ(form->Model->rowCount(), 2);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
  EXPECT_EQ(ui.messages[0].text,
            "Seznam pojme nejvýše 2 záznamů: načteno prvních 2, další řádky souboru nebyly "
            "načteny.");
}

// Follows one file through saving, opening and the failures of both. Opens that fail as a whole
// leave the rows in place, so each step also relies on the grid left by the step before.
TEST_F(PristupRDFormTest, SavedFilesAreOwnerOnlyAndReopen) {
  Show({{"00000A1B2C", 1, 7, 50, 0x3FF}, {"907381", 2, 0, 51, 0x10}});
  const std::string path = (dir / "kody.csv").string();
  ui.fileAnswers = {{true, path}};
  form->SaveBtn->click();
  // The exact text: a section line, the column names with the code's left blank, then the rows
  // with codes in their stored form.
  EXPECT_EQ(Read(path),
            "[Seznam karet]\r\nTyp;;Info;ID brány;Parametr\r\nKarta;00000A1B2C;7;50;3FF\r\n"
            "Heslo;907381;0;51;10\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // Read and write for the owner and nothing for others, since the file holds access codes.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Includes the hidden column, so the comparison after reopening covers the stored codes too.
  const auto saved = form->Grid().rows;
  form->VymazatClick();
  EXPECT_EQ(form->Model->rowCount(), 0);
  ui.fileAnswers = {{true, path}};
  form->OpenBtn->click();
  EXPECT_EQ(form->Grid().rows, saved);
  EXPECT_TRUE(ui.messages.empty());

  // A line of another type is named; a missing file leaves the grid.
  std::ofstream(path, std::ios::binary)
      << "[Seznam karet]\r\nKartaa;1;2;3;4\r\nkarta;0A1B2C3D4E\r\n";
  // Two opens in a row: the file with the odd type first, then a path that does not exist.
  ui.fileAnswers = {{true, path}, {true, (dir / "chybi.csv").string()}};
  form->OpenBtn->click();
  ASSERT_EQ(form->Model->rowCount(), 1);
  // The type is matched without regard to case and shown in its standard spelling.
  EXPECT_EQ(Cell(0, acTyp), "Karta");
  form->OpenBtn->click();
  EXPECT_EQ(form->Model->rowCount(), 1);
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{
                "Tyto řádky souboru nebyly načteny celé:\r\nřádek 2: neznámý typ záznamu",
                "Soubor nelze otevřít: " + (dir / "chybi.csv").string()}));
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);

  // A file that is not an access list leaves the grid.
  std::ofstream(path, std::ios::binary) << "Heslo;123456;1;1;1\r\n";
  ui.messages.clear();
  ui.fileAnswers = {{true, path}};
  form->OpenBtn->click();
  // This is the row from the open before the missing file, still untouched.
  ASSERT_EQ(form->Model->rowCount(), 1);
  EXPECT_EQ(Cell(0, acTyp), "Karta");
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Soubor " + path +
                                                  " není seznamem přístupových kódů.\r\n"
                                                  "Seznam zůstal beze změny."}));

  // A save into a read-only file keeps it and says so.
  ::chmod(path.c_str(), 0400);
  ui.fileAnswers = {{true, path}};
  form->SaveBtn->click();
  EXPECT_EQ(ui.messages.back().text,
            "Soubor " + path + " se nepodařilo uložit\r\nSoubor je jen pro čtení.");
}

// The search runs as the text changes, with no key to confirm it. The field can be opened by the
// button or Ctrl+F and closed by the button or Escape.
TEST_F(PristupRDFormTest, SearchFieldFindsCellsAndHides) {
  Show({{"123456", 2, 0, 51, 0x10}, {"AB12CD0000", 1, 12, 51, 0x10}});
  // isVisible is true only for widgets of a shown window, so the form must be on screen.
  form->show();
  QApplication::setActiveWindow(form.get());
  EXPECT_FALSE(form->SearchEdit->isVisible());
  form->NajitBtn->click();
  EXPECT_TRUE(form->SearchEdit->isVisible());
  // "12" occurs in both codes and in the second row's Info; the first row is the one selected.
  form->SearchEdit->setText("12");
  EXPECT_EQ(form->SelectedRow(), 0);
  EXPECT_EQ(form->SelectedColumn(), acKod);
  // "CD" occurs only in the second row's code.
  form->SearchEdit->setText("CD");
  EXPECT_EQ(form->SelectedRow(), 1);
  EXPECT_EQ(form->SelectedColumn(), acKod);
  QTest::keyClick(form->SearchEdit, Qt::Key_Escape);
  EXPECT_FALSE(form->SearchEdit->isVisible());
  QTest::keyClick(form->PristupGrid, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(form->SearchEdit->isVisible());
  form->NajitBtn->click();
  EXPECT_FALSE(form->SearchEdit->isVisible());
}

// Menu item n stands for bit n of the parameter: 0x210 has bits 4 and 9 set, so those two items
// are ticked.
TEST_F(PristupRDFormTest, ParameterMenuTogglesBits) {
  Show({{"123456", 2, 0, 51, 0x210}, {"654321", 2, 0, 51, 0x10}});
  form->show();
  const QRect cell = form->PristupGrid->visualRect(form->Model->index(0, acParam));
  form->GridContextMenu(cell.center());
  EXPECT_TRUE(form->ParamMenu->isVisible());
  ASSERT_EQ(form->ParamItems.size(), 10u);
  EXPECT_EQ(form->ParamItems[4]->text(), "Zámek dveří");
  EXPECT_EQ(form->NastavitParamItem->text(), "Nastavit sloupec");
  for (size_t n = 0; n < 10; ++n) EXPECT_EQ(form->ParamItems[n]->isChecked(), n == 4 || n == 9);
  // Switches bit 0 on, so 210 becomes 211 and the other bits stay.
  form->ParamItems[0]->trigger();
  form->ParamMenu->hide();
  EXPECT_EQ(Cell(0, acParam), "211");
  // Copies the value of the clicked cell to the whole column, overwriting the second row's 10.
  form->NastavitParamItem->trigger();
  EXPECT_EQ(Cell(1, acParam), "211");
  // The other columns open the main menu.
  form->GridContextMenu(form->PristupGrid->visualRect(form->Model->index(1, acInfo)).center());
  EXPECT_TRUE(form->PopupMenu1->isVisible());
  form->PopupMenu1->hide();
}

// Draws the grid into an image and compares pixels. A five-digit password is faulty and a
// six-digit one is not.
TEST_F(PristupRDFormTest, FaultyCellsAreLightRed) {
  Show({{"12345", 2, 0, 51, 0x10}, {"123456", 2, 0, 51, 0x10}});
  form->resize(800, 400);
  form->show();
  // Puts the selection in another column, so that its highlight is not what the sampled pixels
  // show.
  form->SelectCell(1, acTyp);
  QImage image(form->PristupGrid->viewport()->size(), QImage::Format_ARGB32);
  form->PristupGrid->viewport()->render(&image);
  const QRect bad = form->PristupGrid->visualRect(form->Model->index(0, acKod));
  const QRect good = form->PristupGrid->visualRect(form->Model->index(1, acKod));
  // Sampled two pixels in from the corner, clear of the border line and of the middle of the cell.
  EXPECT_EQ(QColor(image.pixel(bad.right() - 2, bad.top() + 2)), QColor(0xFF, 0x88, 0x88));
  EXPECT_NE(QColor(image.pixel(good.right() - 2, good.top() + 2)), QColor(0xFF, 0x88, 0x88));
}

// The selection travels with the moved row, so the same row can be moved again at once.
TEST_F(PristupRDFormTest, RowsMoveAndGo) {
  Fill(3);
  form->SelectCell(2, acInfo);
  form->UpBtn->click();
  EXPECT_EQ(form->SelectedRow(), 1);
  EXPECT_EQ(Cell(1, acHwKod), "100002");
  form->DownBtn->click();
  EXPECT_EQ(Cell(2, acHwKod), "100002");
  // The row is already last, so this click must change nothing.
  form->DownBtn->click();
  EXPECT_EQ(form->SelectedRow(), 2);
  // Removes the selected row, code 100002, which leaves the first two.
  form->RemoveBtn->click();
  EXPECT_EQ(form->Model->rowCount(), 2);
  form->SortClick(acKod);
  EXPECT_EQ(Cell(0, acHwKod), "100000");
}

// The first click reads the card and adds it; the second finds the same code in the list and only
// points to it.
TEST_F(PristupRDFormTest, ThePresentedCardIsAddedOnceFromTheSimulatedPanel) {
  // The panel's ID must equal the form's IDZarizeni, where the card is asked for.
  sim::SimDevice& panel = bus.AddGeneric(51, 18);
  // Five bytes, giving the ten hexadecimal digits of the code.
  panel.presentedCard = {0x12, 0x34, 0x56, 0x78, 0x9A};
  Fill(2);
  form->PrilozBtn->click();
  ASSERT_EQ(form->Model->rowCount(), 3);
  EXPECT_EQ(form->Grid().rows[2],
            (AccessRow{"Karta", "123456789A", "0", "51", "10", "123456789A"}));
  EXPECT_EQ(form->SelectedRow(), 2);
  // Moves the selection away, so that its return to row 2 is due to the duplicate.
  form->SelectCell(0, acTyp);
  int selectedWhenWarned = -1;
  // Records the selection at the moment the message appears: the existing card must be selected
  // before the warning, so the user sees which one is meant.
  ui.onMessage = [&](const testing::ShownMessage&) { selectedWhenWarned = form->SelectedRow(); };
  form->PrilozBtn->click();
  EXPECT_EQ(selectedWhenWarned, 2);
  EXPECT_EQ(form->Model->rowCount(), 3);
  EXPECT_EQ(form->SelectedRow(), 2);
  EXPECT_EQ(form->SelectedColumn(), acKod);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Karta již existuje v seznamu"});
}

TEST_F(PristupRDFormTest, PrintingPagesTheList) {
  Fill(150);
  form->Grid().rows[0][acTyp] = "Master heslo";
  const std::string one = (dir / "one.pdf").string();
  const std::string many = (dir / "many.pdf").string();
  // Counts the page objects in the PDF text. The line end in the search text keeps the "/Type
  // /Pages" tree node from being counted.
  auto pages = [this](const std::string& path) {
    const std::string pdf = Read(path);
    int n = 0;
    for (size_t p = pdf.find("/Type /Page\n"); p != std::string::npos;
         p = pdf.find("/Type /Page\n", p + 1))
      ++n;
    return n;
  };
  {
    // The writer finishes the file when it is destroyed, so each one has its own block that ends
    // before the pages are counted.
    QPdfWriter writer(QString::fromStdString(many));
    writer.setResolution(300);
    form->PrintList(writer);
  }
  Fill(3);
  {
    QPdfWriter writer(QString::fromStdString(one));
    writer.setResolution(300);
    form->PrintList(writer);
  }
  EXPECT_EQ(pages(one), 1);
  // Only a lower bound, because the rows that fit on a page depend on the fonts of the machine.
  EXPECT_GE(pages(many), 2);
}

// Catches the page address in place of starting a browser.
TEST_F(PristupRDFormTest, HelpOpensItsPage) {
  std::vector<std::string> opened;
  SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
  const fs::path old = fs::current_path();
  // The help page is looked for from the working folder, so the test moves to the data folder. It
  // moves back before the first assertion that could end the test early.
  fs::current_path(testing::SourceDir() + "/data");
  form->BitBtn6->click();
  fs::current_path(old);
  // The opener refers to the local vector, so it has to be removed before the test returns.
  SetUrlOpener({});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("GensaLorvin/Pristup.html"), std::string::npos);
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace vemo
