// The memory-card access list editor of the KX panel: callbacks (fakes),
// the presented chip, the check and its own parameter menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "buslink/CodeTable.h"
#include "buslink/HelpUnit.h"
#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "devices/kxpanel/PristupKXSDUnit.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

// Gives each test a new editor for device 61, with the cipher settings reset on both sides because
// new rows take their code from them.
class PristupKXSDFormTest : public testing::SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    ResetCipher();
    form = std::make_unique<TPristupKXSDForm>();
    form->IDZarizeni = 61;
  }
  void TearDown() override {
    form.reset();
    ResetCipher();
    SimFixture::TearDown();
  }
  // A reference to the form's own rows. Tests that write here directly call ObnovitClick when the
  // view has to follow.
  KXSDAccessGrid& Grid() { return form->Rows(); }
  std::unique_ptr<TPristupKXSDForm> form;
};

TEST_F(PristupKXSDFormTest, TenColumnsAndTheNewRow) {
  EXPECT_EQ(form->Model->columnCount(), 10);
  EXPECT_TRUE(form->PristupGrid->isColumnHidden(ksHwKod));
  EXPECT_EQ(form->PristupGrid->columnWidth(ksPristup), 80);
  form->AddBtn->click();
  ASSERT_EQ(Grid().Count(), 1);
  // Type comes before access in this editor. The default code stands twice, in the visible Kód
  // column and in the hidden last one, and the gate is the device number 61.
  EXPECT_EQ(Grid().rows[0], (KXSDRow{"Heslo", "Uživatel", Cipher().DefaultAccessCode, "0", "61",
                                     "0010", "0", "", "", Cipher().DefaultAccessCode}));
}

TEST_F(PristupKXSDFormTest, SdButtonsWithoutAndWithCallbacks) {
  // With no callback set, each button reports the missing assignment and does nothing more.
  form->ReadSDBtn->click();
  form->WriteSDBtn->click();
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{
                "Vnitřní chyba přiřazení funkce PrecistSD v PristupKXSDUnit.ReadSDBtnClick",
                "Vnitřní chyba programu, přiřazení funkce ZapsatSD v "
                "PristupKXSDUnit.WriteSDBtnClick"}));
  std::vector<int32_t> ids;
  form->PrecistSD = [&](int32_t id, KXSDAccessGrid& g) {
    ids.push_back(id);
    // The callback writes straight into the rows it is given and does not touch the model; the row
    // count checked below comes from the model.
    CodesLineToRow("25\tU\t123456\t0\t1\t10\t0\t\t", g.rows, g.mode);
  };
  form->ZapsatSD = [&](int32_t id, KXSDAccessGrid& g) {
    ids.push_back(id);
    // Comparing addresses shows that the form hands over its own grid, not a copy.
    EXPECT_EQ(&g, &Grid());
  };
  form->ReadSDBtn->click();
  form->WriteSDBtn->click();
  EXPECT_EQ(ids, (std::vector<int32_t>{61, 61}));
  EXPECT_EQ(form->Model->rowCount(), 1);
}

TEST_F(PristupKXSDFormTest, PresentedChip) {
  // Starts without a code, which the form takes as no card presented yet. The callback reads it by
  // reference, so filling it in below changes the next click.
  TPristupKX next;
  form->PrecistKartu = [&](TPristupKX& e, int32_t id) {
    EXPECT_EQ(id, 61);
    e = next;
  };
  form->PrilozenaBtn->click();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Žádná karta nebyla ještě přiložena"});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Information);
  next.TypKodu = 1;
  next.Kod = "01020304";
  form->PrilozenaBtn->click();
  ASSERT_EQ(Grid().Count(), 1);
  EXPECT_EQ(Grid().rows[0], (KXSDRow{"MiFare 1k", "Uživatel", "01020304", "0", "61", "0010", "0",
                                     "", "", "01020304"}));
  // The same chip again adds no row; the form warns and selects the code column.
  form->PrilozenaBtn->click();
  EXPECT_EQ(Grid().Count(), 1);
  EXPECT_EQ(ui.Texts().back(), "Karta již existuje v seznamu");
  EXPECT_EQ(form->SelectedColumn(), ksKod);
}

TEST_F(PristupKXSDFormTest, KontrolaAndTheOwnParameterMenu) {
  // The type is known but "user" is not an access name, so the check must stop at that cell.
  Grid().rows = {{"MiFare 1k", "user", "01020304", "0", "1", "0110", "0", "", "", "01020304"}};
  // The rows were set directly, so the view is refreshed before the check has to select a cell in
  // it.
  form->ObnovitClick();
  form->KontrolaBtn->click();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Neznámý přístup"});
  EXPECT_EQ(form->SelectedColumn(), ksPristup);

  form->SelectCell(0, ksParam);
  form->GridContextMenu(form->PristupGrid->visualRect(form->Model->index(0, ksParam)).center());
  // Unlike in the other KX editor, this menu's first item is bit 0x010. Parameter 0110 is 0x100 +
  // 0x010, hence items 7 and 0 are ticked.
  const QList<QAction*> items = form->ParamMenu->actions();
  EXPECT_EQ(items[0]->text(), "Dveře");
  EXPECT_TRUE(items[0]->isChecked());  // 0x010
  EXPECT_TRUE(items[7]->isChecked());  // Otevřít současně 0x100
  form->ParamMenu->hide();
  // The action works on the selected row even with the menu hidden: 0x110 + 0x800 = 0x910, written
  // back without a leading zero.
  items[10]->trigger();  // Gensa otevírá definované 0x800
  EXPECT_EQ(Grid().rows[0][ksParam], "910");
}

TEST_F(PristupKXSDFormTest, ASemicolonListWithoutItsTitleLeavesTheGrid) {
  Grid().rows = {{"MiFare 1k", "Uživatel", "01020304", "0", "1", "0110", "0", "", "", "01020304"}};
  const auto before = Grid().rows;
  testing::TempFolder dir("kxsd_wrong");
  const std::string path = dir.Path("wrong.csv");
  // An empty file, text that merely has a semicolon, and another kind of file are all refused,
  // each with the same message and the rows unchanged.
  for (const std::string text : {"", "garbage;x\r\n", "[Gensa]\r\nID=1\r\n"}) {
    std::ofstream(path, std::ios::binary) << text;
    ui.messages.clear();
    ui.fileAnswers = {{true, path}};
    ui.fileFilters = {1};
    form->OpenBtn->click();
    EXPECT_EQ(Grid().rows, before) << text;
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Soubor " + path +
                                                    " není seznamem přístupových kódů.\r\n"
                                                    "Seznam zůstal beze změny."}))
        << text;
  }
  // The exported list opens.
  std::ofstream(path, std::ios::binary) << Grid().ExportCsv();
  // Cleared so that the one row counted afterwards must come from the exported file.
  Grid().rows.clear();
  ui.messages.clear();
  ui.fileAnswers = {{true, path}};
  ui.fileFilters = {1};
  form->OpenBtn->click();
  EXPECT_EQ(Grid().Count(), 1);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PristupKXSDFormTest, HelpPageShips) {
  // Looks in the source tree, so a renamed or missing page fails here rather than when a user asks
  // for help.
  EXPECT_TRUE(fs::is_regular_file(fs::path(testing::SourceDir()) / "data/GensaLorvinKX/PristupSD.html"));
}

}  // namespace
}  // namespace vemo
