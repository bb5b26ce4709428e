// The memory-card access list editor of the Gensa Lorvin panel as the user
// works it: the grid, the callbacks the panel form installs (fakes here),
// the check, the parameter menu and the files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "buslink/CodeTable.h"
#include "buslink/HelpUnit.h"
#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "devices/access/PristupSDUnit.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

// Each test gets a new editor with device ID 52 and no callbacks installed. Tests install the ones
// they need, and fill the rows directly through Grid().
class PristupSDFormTest : public testing::SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    ResetCipher();
    dir = folder.Dir();
    form = std::make_unique<TPristupSDForm>();
    form->IDZarizeni = 52;
  }
  void TearDown() override {
    form.reset();
    fs::remove_all(dir);
    ResetCipher();
    SimFixture::TearDown();
  }
  // The displayed text of a cell, read through the model, unlike Grid(), which gives the rows
  // behind it.
  std::string Cell(int row, int column) {
    return form->Model->index(row, column).data().toString().toStdString();
  }
  // A reference to the form's own rows. Changing them does not tell the view, so tests that need
  // cell positions call ObnovitClick afterwards.
  SDAccessGrid& Grid() { return form->Rows(); }

  std::unique_ptr<TPristupSDForm> form;
  vemo::testing::TempFolder folder{"vemo-pristupsdform"};
  fs::path dir;
};

// The eighth column is the stored code, present in the model and hidden in the view.
TEST_F(PristupSDFormTest, TheGridHasItsEightColumns) {
  EXPECT_EQ(form->windowTitle(), "Přístupy na SD kartě");
  EXPECT_EQ(form->Model->columnCount(), 8);
  EXPECT_TRUE(form->PristupGrid->isColumnHidden(sdHwKod));
  EXPECT_EQ(form->PristupGrid->columnWidth(sdJmeno), 178);
  EXPECT_EQ(form->Model->headerData(sdZvuk, Qt::Horizontal, Qt::DisplayRole).toString(), "Zvuk");
  EXPECT_EQ(form->ReadSDBtn->toolTip(), "Přečte hlavní soubor z SD karty");
}

// An unset callback must end in a message, not in a call of an empty function, and the rows must
// stay.
TEST_F(PristupSDFormTest, SdButtonsWithoutCallbacksSayInternalError) {
  // The columns are type, shown code, Info, gate ID, parameter, name, sound and stored code.
  Grid().rows = {{"Heslo", "123456", "0", "1", "10", "", "", "123456"}};
  form->ReadSDBtn->click();
  form->WriteSDBtn->click();
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{
                "Vnitřní chyba přiřazení funkce PrecistSD v PristupSDUnit.ReadSDBtnClick",
                "Vnitřní chyba programu, přiřazení funkce ZapsatSD v "
                "PristupSDUnit.WriteSDBtnClick"}));
  EXPECT_EQ(Grid().Count(), 1);
}

// The fakes take the place of the panel form: one fills the grid it is given, the other looks at
// what it gets.
TEST_F(PristupSDFormTest, SdButtonsPassTheIdAndTheGrid) {
  std::vector<int32_t> ids;
  form->PrecistSD = [&](int32_t id, SDAccessGrid& g) {
    ids.push_back(id);
    g.rows = {{"Karta", "0000A1B2C3", "0", "1", "10", "", "", "0000A1B2C3"}};
  };
  form->ZapsatSD = [&](int32_t id, SDAccessGrid& g) {
    ids.push_back(id);
    // Compares addresses: the callback works on the form's rows themselves and not on a copy.
    EXPECT_EQ(&g, &Grid());
  };
  form->ReadSDBtn->click();
  // The callback changed only the rows, so a model count of 1 shows that the button refreshed the
  // view after it.
  EXPECT_EQ(form->Model->rowCount(), 1);
  EXPECT_EQ(Cell(0, sdKod), "0000A1B2C3");
  form->WriteSDBtn->click();
  EXPECT_EQ(ids, (std::vector<int32_t>{52, 52}));
  EXPECT_TRUE(ui.messages.empty());
}

// A new row takes the default code and the form's device ID as its gate. The card button then runs
// through a new card, the same card again and no card.
TEST_F(PristupSDFormTest, AddAndPresentedCard) {
  form->AddBtn->click();
  ASSERT_EQ(Grid().Count(), 1);
  EXPECT_EQ(Grid().rows[0], (SDRow{"Heslo", Cipher().DefaultAccessCode, "0", "52", "10", "", "",
                                   Cipher().DefaultAccessCode}));
  form->PrilozenaBtn->click();  // no callback: nothing
  // Captured by reference, so the test can change the presented card between clicks.
  std::string next = "0000A1B2C3";
  form->PrecistKartu = [&](int32_t id, std::string& code) {
    EXPECT_EQ(id, 52);
    code = next;
  };
  form->PrilozenaBtn->click();
  form->PrilozenaBtn->click();
  ASSERT_EQ(Grid().Count(), 2);
  EXPECT_EQ(Grid().rows[1][sdTyp], "Karta");
  // The second click gave the same code: a message and a selection of the existing row, but no new
  // row.
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Karta již existuje v seznamu"});
  EXPECT_EQ(form->SelectedRow(), 1);
  EXPECT_EQ(form->SelectedColumn(), sdKod);
  // An empty code from the callback means that there is no card, and nothing is added.
  next.clear();
  form->PrilozenaBtn->click();
  EXPECT_EQ(Grid().Count(), 2);
}

TEST_F(PristupSDFormTest, KontrolaSelectsTheFault) {
  // The name limit is counted in UTF-8 bytes. Each "Ž" takes two, so the name is too long although
  // it has fewer than 32 letters.
  Grid().rows = {{"Heslo", "123456", "0", "1", "10", "", "", "123456"},
                 {"Karta", "0000A1B2C3", "0", "1", "10", "ŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽ", "", "0000A1B2C3"}};
  // Brings the view up to the two new rows, so that the check can select a cell in the second one.
  form->ObnovitClick();
  form->KontrolaBtn->click();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Jméno je delší než 32 znaků"});
  EXPECT_EQ(form->SelectedRow(), 1);
  EXPECT_EQ(form->SelectedColumn(), sdJmeno);
  ui.messages.clear();
  Grid().rows[1][sdJmeno] = "Jan";
  form->KontrolaBtn->click();
  EXPECT_TRUE(ui.messages.empty());
}

// The menu's ticks follow the cell's bits: hexadecimal 30 is bits 4 and 5. Switching bit 9 on adds
// 0x200 and gives 230.
TEST_F(PristupSDFormTest, TheCallersParameterMenuSetsTheBits) {
  Grid().rows = {{"Heslo", "123456", "0", "1", "30", "", "", "123456"}};
  form->ObnovitClick();
  form->SelectCell(0, sdParam);
  form->GridContextMenu(form->PristupGrid->visualRect(form->Model->index(0, sdParam)).center());
  EXPECT_FALSE(form->PristupParamMenu->isVisible());  // no menu set by the caller
  // The form opens whatever menu ParamMenu points to; here it is lent the form's own.
  form->ParamMenu = form->PristupParamMenu;
  form->GridContextMenu(form->PristupGrid->visualRect(form->Model->index(0, sdParam)).center());
  const QList<QAction*> items = form->PristupParamMenu->actions();
  EXPECT_TRUE(items[4]->isChecked());   // Zámek dveří 0x10
  EXPECT_TRUE(items[5]->isChecked());   // Brána 1 0x20
  EXPECT_FALSE(items[9]->isChecked());
  form->PristupParamMenu->hide();
  items[9]->trigger();  // Vnější otevírá vnitřní 0x200
  EXPECT_EQ(Grid().rows[0][sdParam], "230");
}

// The name column has no menu, the sound column has its own, and the gate column opens the general
// one.
TEST_F(PristupSDFormTest, RightClickOffersTheMenuOfTheColumn) {
  Grid().rows = {{"Heslo", "123456", "0", "1", "10", "", "", "123456"}};
  form->ObnovitClick();
  // Works out the cell's centre at each call, which needs the row to be in the view already.
  auto at = [&](int column) {
    return form->PristupGrid->visualRect(form->Model->index(0, column)).center();
  };
  form->GridContextMenu(at(sdJmeno));
  EXPECT_FALSE(form->PopupMenu1->isVisible());
  EXPECT_FALSE(form->SoundMenu->isVisible());
  form->GridContextMenu(at(sdZvuk));
  EXPECT_TRUE(form->SoundMenu->isVisible());
  form->SoundMenu->hide();
  form->GridContextMenu(at(sdBrana));
  EXPECT_TRUE(form->PopupMenu1->isVisible());
  form->PopupMenu1->hide();
}

// The sound column keeps the bare file name and drops the folder the dialog returned.
TEST_F(PristupSDFormTest, SoundCellTakesTheFileNameOnly) {
  Grid().rows = {{"Heslo", "123456", "0", "1", "10", "", "", "123456"}};
  form->ObnovitClick();
  ui.fileAnswers = {{true, "/home/x/zvuky/ZVONEK.WAV"}};
  form->GridCellClick(form->Model->index(0, sdZvuk));
  EXPECT_EQ(Grid().rows[0][sdZvuk], "ZVONEK.WAV");
}

// Filter 3 is the format that spreads the list over files in a CODES folder. That folder is made
// beside the chosen name, and the import is given CODES.TXT inside it.
TEST_F(PristupSDFormTest, FolderExportAndImportThroughTheDialogs) {
  Grid().rows = {{"Karta", "00000012A7", "0", "1", "10", "Jan", "", "00000012A7"},
                 {"Heslo", "123456", "0", "1", "10", "", "A.WAV", "123456"}};
  const std::string chosen = (dir / "seznam.txt").string();
  ui.fileAnswers = {{true, chosen}};
  ui.fileFilters = {3};
  form->SaveBtn->click();
  // The card's file name ends in the last two digits of its code, A7.
  EXPECT_TRUE(fs::exists(dir / "CODES" / "CA7.TXT"));
  EXPECT_TRUE(fs::exists(dir / "CODES" / "CODES.TXT"));
  const SDAccessGrid before = Grid();
  Grid().Clear();
  ui.fileAnswers = {{true, (dir / "CODES" / "CODES.TXT").string()}};
  ui.fileFilters = {3};
  form->OpenBtn->click();
  ASSERT_EQ(Grid().Count(), 2);
  // The rows come back complete but in another order, the password before the card, so they are
  // compared crosswise.
  EXPECT_EQ(Grid().rows[0], before.rows[1]);
  EXPECT_EQ(Grid().rows[1], before.rows[0]);
  EXPECT_TRUE(ui.messages.empty());

  // An unreadable file leaves the grid as it was.
  ui.fileAnswers = {{true, (dir / "missing.csv").string()}};
  ui.fileFilters = {1};
  form->OpenBtn->click();
  EXPECT_EQ(Grid().Count(), 2);
  EXPECT_EQ(ui.Texts().back(), "Soubor nelze otevřít: " + (dir / "missing.csv").string());
}

// The filter chosen in the dialog decides how a file is read, and the contents must fit it. Wrong
// files leave the grid and give the same message; right ones replace it.
TEST_F(PristupSDFormTest, AFileNotOfTheChosenListFormatLeavesTheGrid) {
  Grid().rows = {{"Karta", "00000012A7", "0", "1", "10", "Jan", "", "00000012A7"}};
  const SDAccessGrid before = Grid();
  // Each format by the line every export of it carries; a file of one
  // format picked under another is refused too.
  const std::string csv = "Typ;Kód;Info;ID brány;Parametr;Jméno;Zvuk\r\nHeslo;1;0;1;10;;\r\n";
  const std::string one = "Typ\tKód\tInfo\tID brány\tParametr\tJméno\tZvuk\r\nH\t1\r\n";
  const std::string jq = "[Seznam karet]\r\nTyp;ID;Jméno majitele\r\nKarta;12A7;Jan\r\n";
  // Filter 1 is the semicolon list, 2 the tab list and 4 the list with a section line. Besides
  // junk, the cases put valid files under the wrong filter, such as the semicolon list under 2 and
  // 4.
  const struct {
    int filter;
    std::string text;
  } cases[] = {
      {1, ""}, {1, "garbage\r\n\x01\x02"}, {1, one}, {1, "[Gensa]\r\nID=1\r\n"},
      {2, ""}, {2, csv},
      {4, ""}, {4, csv},
  };
  const std::string path = (dir / "wrong.csv").string();
  for (const auto& c : cases) {
    // The temporary stream is closed at the end of this statement, so the form finds a complete
    // file, and each case overwrites the last.
    std::ofstream(path, std::ios::binary) << c.text;
    ui.messages.clear();
    ui.fileAnswers = {{true, path}};
    ui.fileFilters = {c.filter};
    form->OpenBtn->click();
    EXPECT_EQ(Grid().rows, before.rows) << c.filter << " " << c.text;
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Soubor " + path +
                                                    " není seznamem přístupových kódů.\r\n"
                                                    "Seznam zůstal beze změny."}))
        << c.filter << " " << c.text;
  }
  // Files of the right format still open.
  for (const auto& [filter, text] : {std::pair{1, csv}, {2, one}, {4, jq}}) {
    std::ofstream(path, std::ios::binary) << text;
    ui.messages.clear();
    ui.fileAnswers = {{true, path}};
    ui.fileFilters = {filter};
    form->OpenBtn->click();
    EXPECT_EQ(Grid().Count(), 1) << filter;
    // The grid had one row before as well, so the count alone would not show that the file was
    // taken.
    EXPECT_NE(Grid().rows, before.rows) << filter;
    EXPECT_TRUE(ui.messages.empty()) << filter;
  }
}

// The caller sets the page with a backslash, and the address opened must have a forward slash in
// its place.
TEST_F(PristupSDFormTest, HelpOpensTheCallersPage) {
  std::vector<std::string> opened;
  SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
  const fs::path old = fs::current_path();
  // Pages are found from the working folder, which is set back before the assertions.
  fs::current_path(testing::SourceDir() + "/data");
  form->HelpPage = "GensaLorvin\\PristupSD.html";
  form->HelpBtn->click();
  fs::current_path(old);
  SetUrlOpener({});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("GensaLorvin/PristupSD.html"), std::string::npos);
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace vemo
