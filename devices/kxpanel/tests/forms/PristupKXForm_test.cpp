// The KX access-list editor as the user works it: OK and its messages, the
// buttons, the parameter menu, the files in both formats, painting and
// printing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEngine>
#include <QPushButton>
#include <QSize>
#include <QTest>
#include <QTextItem>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "buslink/CodeTable.h"
#include "buslink/HelpUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/tests/forms/Screenshot.h"
#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "devices/kxpanel/PristupKXUnit.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

// A paint device that keeps every text drawn on it, page by page.
class RecordingEngine : public QPaintEngine {
 public:
  // The int 1 selects the size constructor, so recording starts with one empty page and
  // drawTextItem can call back() before any page break.
  std::vector<std::vector<std::pair<QPointF, QString>>> pages{1};
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  // Keeps the texts in drawing order with the point each was drawn at, so the printing test can
  // address them by index: title first, then headings, then rows.
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    pages.back().push_back({p, item.text()});
  }
  Type type() const override { return User; }
};

class RecordingDevice : public QPaintDevice {
 public:
  RecordingEngine engine;
  // QPaintDevice declares this method const yet wants a pointer to a mutable engine, hence the
  // cast. The device is created non-const in the test, so writing through the pointer is well
  // defined.
  QPaintEngine* paintEngine() const override { return const_cast<RecordingEngine*>(&engine); }

 protected:
  // Describes an A4 sheet, and the values have to agree: 210 mm / 25.4 * 300 dpi is about 2480
  // pixels across, and 297 mm about 3508 down. The x positions expected in the printing test are
  // worked out from 2480.
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return 2480;
      case PdmHeight:
        return 3508;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 300;
      case PdmDepth:
        return 32;
      case PdmWidthMM:
        return 210;
      case PdmHeightMM:
        return 297;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        // Qt wants this ratio as a fixed-point integer, so a ratio of 1.0 is the scale factor
        // itself.
        return int(devicePixelRatioFScale());
      default:
        return 0;
    }
  }
};

// Gives each test a new form for device 60 with room for 16 entries, and a folder for its files.
// The cipher settings outlive a form, so they are reset both before and after a test; otherwise
// the DefaultAccessCode set in one test could reach the next.
class PristupKXFormTest : public testing::SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    ResetCipher();
    dir = folder.Dir();
    form = std::make_unique<TPristupKXForm>();
    form->MaxPocet = 16;
    form->IDZarizeni = 60;
  }
  void TearDown() override {
    form.reset();
    fs::remove_all(dir);
    ResetCipher();
    SimFixture::TearDown();
  }
  // Reads through the model, so a test sees the text as displayed; the code column, for one,
  // changes with the format chosen in the menu.
  std::string Cell(int row, int column) {
    return form->Model->index(row, column).data().toString().toStdString();
  }
  // Rebuilds the grid from the list. After that the two are separate: edits made in the grid reach
  // Pristupy when OK accepts them.
  void Show(std::vector<TPristupKX> list) {
    form->Pristupy = std::move(list);
    form->FillGrid();
  }
  // Binary mode keeps the \r\n line ends, so comparisons are exact to the byte. A file that cannot
  // be opened reads as an empty string.
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::unique_ptr<TPristupKXForm> form;
  vemo::testing::TempFolder folder{"vemo-pristupkx"};
  fs::path dir;
};

TEST_F(PristupKXFormTest, TheGridShowsTheListWithHWKodHidden) {
  // The fields run type, code, access, info, gate, parameter, group. Type 32 is shown as RFID 125
  // kHz and 37 as Heslo, access 3 as Master and 1 as Uživatel, and parameter 0x1A as the four hex
  // digits 001A.
  Show({{32, "0011223344", 3, 7, 60, 0x1A, 2}, {37, "907381", 1, 0, 60, 0x10, 0}});
  ASSERT_EQ(form->Model->rowCount(), 2);
  ASSERT_EQ(form->Model->columnCount(), 8);
  EXPECT_TRUE(form->PristupGrid->isColumnHidden(kxHwKod));
  const char* titles[] = {"Přístup", "Typ kódu", "Kód", "Info", "ID brány", "Parametr", "Skupina"};
  for (int c = 0; c < 7; ++c)
    EXPECT_EQ(form->Model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);
  EXPECT_EQ(Cell(0, kxPristup), "Master");
  EXPECT_EQ(Cell(0, kxTyp), "RFID 125 kHz");
  EXPECT_EQ(Cell(0, kxParam), "001A");
  // This format splits the last three bytes of a card code: 0x22 is 34 and 0x3344 is 13124. A
  // password has no such form and stays as typed.
  form->ZobrazitItems[1]->trigger();
  EXPECT_EQ(Cell(0, kxKod), "34,13124");
  EXPECT_EQ(Cell(1, kxKod), "907381");
  // Here the last four bytes become one decimal number padded to ten digits: 0x11223344 is
  // 287454020, shown as 0287454020.
  form->ZobrazitItems[2]->trigger();
  EXPECT_EQ(Cell(0, kxKod), "0287454020");
  EXPECT_EQ(form->FormatCode("MiFare 1k", "0011223344"), "0287454020");
}

TEST_F(PristupKXFormTest, OkStopsAtTheFirstFaultAndKeepsPristupy) {
  const std::vector<TPristupKX> kept = {{37, "111111", 1, 0, 60, 0x10, 0}};
  Show(kept);
  // Five bytes are one too many for a MiFare 1k code here; the four-byte code put in below is
  // accepted.
  form->Grid().rows.push_back(
      {"Uživatel", "MiFare 1k", "0A0B0C0D0E", "0", "60", "10", "0", "0A0B0C0D0E"});
  // The row was added behind the model's back, so the model must be reset before it can show and
  // select it.
  form->Model->Reset();
  form->OKButton->click();
  EXPECT_EQ(form->Pristupy, kept);
  EXPECT_EQ(form->SelectedRow(), 1);
  EXPECT_EQ(form->SelectedColumn(), int(kxKod));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Chybný kód");
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);

  // Correcting the hidden cell alone is enough, although the Kód cell still holds the old text: OK
  // takes the code from kxHwKod.
  form->Grid().rows[1][kxHwKod] = "0A0B0C0D";
  // Seventeen rows are one more than MaxPocet allows. The refusal must again leave Pristupy as it
  // was.
  form->Grid().rows.resize(17, form->Grid().rows[1]);
  form->OKButton->click();
  EXPECT_EQ(ui.messages.back().text, "Překročen maximální počet karet");
  EXPECT_EQ(form->Pristupy, kept);

  form->Grid().rows.resize(2);
  form->OKButton->click();
  EXPECT_EQ(form->result(), mrOk);
  ASSERT_EQ(form->Pristupy.size(), 2u);
  // The cell texts are turned back into numbers: MiFare 1k into 1, Uživatel into 1, and the
  // parameter "10" is read as hex, giving 0x10.
  EXPECT_EQ(form->Pristupy[1], (TPristupKX{1, "0A0B0C0D", 1, 0, 60, 0x10, 0}));
}

TEST_F(PristupKXFormTest, AddPresentedAndGenerated) {
  Cipher().DefaultAccessCode = "123987";
  form->MaxPocet = 2;
  for (int i = 0; i < 3; ++i) form->AddBtn->click();
  ASSERT_EQ(form->Model->rowCount(), 2);
  EXPECT_EQ(Cell(0, kxHwKod), "123987");
  EXPECT_EQ(Cell(0, kxBrana), "60");
  EXPECT_TRUE(ui.messages.empty());  // a full list says nothing

  // Without a reader nothing happens; with a full list it says so.
  form->PrilozBtn->click();
  EXPECT_TRUE(ui.messages.empty());
  // Counts the calls to the reader, which shows when the form refuses before asking for a card.
  // The callback holds presented by reference, so assigning to it changes what the next click
  // reads.
  int reads = 0;
  TPristupKX presented{1, "0A0B0C0D"};
  form->PrecistKartu = [&](TPristupKX& card, int32_t id) {
    ++reads;
    EXPECT_EQ(id, 60);
    card = presented;
  };
  form->PrilozBtn->click();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Překročen maximální počet karet"});
  // The limit is checked before the reader is called, so a full list costs no read.
  EXPECT_EQ(reads, 0);

  form->MaxPocet = 16;
  form->PrilozBtn->click();
  ASSERT_EQ(form->Model->rowCount(), 3);
  EXPECT_EQ(Cell(2, kxTyp), "MiFare 1k");
  EXPECT_EQ(form->SelectedRow(), 2);
  // Moves the selection away first; otherwise finding row 2 selected afterwards would not prove
  // that the duplicate's existing row was sought out.
  form->SelectCell(0, 0);
  form->PrilozBtn->click();
  EXPECT_EQ(form->Model->rowCount(), 3);
  EXPECT_EQ(ui.messages.back().text, "Karta již existuje v seznamu");
  EXPECT_EQ(ui.messages.back().kind, MsgKind::Warning);
  EXPECT_EQ(form->SelectedRow(), 2);
  presented = {0, ""};  // no card read
  form->PrilozBtn->click();
  EXPECT_EQ(form->Model->rowCount(), 3);
  // The three reads are the added card, the duplicate and the empty one.
  EXPECT_EQ(reads, 3);

  // One answer for each of three clicks: 5 is carried out, 18 exceeds MaxPocet of 16, and the last
  // prompt is cancelled. The five new rows replace the three present, as appending would give
  // eight; the other two clicks must leave the rows untouched.
  ui.promptAnswers = {{true, "5"}, {true, "18"}, {false, "3"}};
  form->HeslaBtn->click();
  ASSERT_EQ(form->Model->rowCount(), 5);
  EXPECT_EQ(Cell(0, kxPristup), "Master");
  EXPECT_EQ(Cell(4, kxHwKod).substr(0, 2), "03");
  const auto rows = form->Grid().rows;
  form->HeslaBtn->click();
  form->HeslaBtn->click();
  EXPECT_EQ(form->Grid().rows, rows);
}

TEST_F(PristupKXFormTest, ParameterMenuSetsBits) {
  // 0x210 is 0x200 + 0x10, which ticks items 8 and 4. An item's position is therefore not always
  // its bit number: item 8 stands for bit 9, and item 10 for bit 11 (2048).
  Show({{37, "111111", 1, 0, 60, 0x210, 0}, {37, "222222", 1, 0, 60, 0x10, 0}});
  form->show();
  const QRect cell = form->PristupGrid->visualRect(form->Model->index(0, kxParam));
  form->PristupGridContextPopup(cell.center());
  ASSERT_TRUE(form->KXPopupMenu->isVisible());
  ASSERT_EQ(form->ParamItems.size(), 11u);
  EXPECT_EQ(form->ParamItems[9]->text(), "Gensa otevírá čtečku");
  for (size_t n = 0; n < 11; ++n)
    EXPECT_EQ(form->ParamItems[n]->isChecked(), n == 4 || n == 8) << n;
  form->ParamItems[10]->trigger();  // Gensa otevírá definované, 2048
  // Triggering an action from code does not close the popup, and the last check of this test needs
  // it closed.
  form->KXPopupMenu->hide();
  EXPECT_EQ(Cell(0, kxParam), "0A10");
  // Carries the parameter of row 0 over to the other row: 0010 becomes 0A10, which is 0x210 +
  // 0x800.
  form->NastavitParamItem->trigger();
  EXPECT_EQ(Cell(1, kxParam), "0A10");
  // Columns 0 to 4 open the grid menu, the group column none.
  form->PristupGridContextPopup(
      form->PristupGrid->visualRect(form->Model->index(1, kxInfo)).center());
  EXPECT_TRUE(form->PopupMenu1->isVisible());
  form->PopupMenu1->hide();
  form->PristupGridContextPopup(
      form->PristupGrid->visualRect(form->Model->index(1, kxSkupina)).center());
  EXPECT_FALSE(form->PopupMenu1->isVisible());
  EXPECT_FALSE(form->KXPopupMenu->isVisible());
}

TEST_F(PristupKXFormTest, FilesInBothFormats) {
  Show({{37, "123456", 3, 0, 60, 0x10, 0}, {1, "0A0B0C0D", 1, 2, 60, 0x20, 5}});
  const std::string kx = (dir / "kx.csv").string();
  const std::string lorvin = (dir / "lorvin.csv").string();
  ui.fileAnswers = {{true, kx}, {true, lorvin}};
  // Filter 1 selects the KX format and 2 the older one, which joins access and type in one column
  // ("Master heslo") and has no group column, so the group 5 is lost there.
  ui.fileFilters = {1, 2};
  form->SaveBtn->click();
  form->SaveBtn->click();
  EXPECT_EQ(Read(kx),
            "[Seznam karet]\r\nPřístup;Typ kódu;HWKod;Info;ID brány;Parametr;Skupina\r\n"
            "Master;Heslo;123456;0;60;0010;0\r\nUživatel;MiFare 1k;0A0B0C0D;2;60;0020;5\r\n");
  EXPECT_EQ(Read(lorvin),
            "[Seznam karet]\r\nTyp kódu;HWKod;Info;ID brány;Parametr\r\n"
            "Master heslo;123456;0;60;0010\r\nMiFare 1k;0A0B0C0D;2;60;0020\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(kx.c_str(), &st), 0);
  // Access codes are readable and writable by the file's owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const auto saved = form->Grid().rows;
  // Empties the grid so that the rows compared below can only have come from the file.
  form->VymazatClick();
  ui.fileAnswers = {{true, kx}, {true, lorvin}};
  ui.fileFilters = {1, 2};
  form->OpenBtn->click();
  EXPECT_EQ(form->Grid().rows, saved);
  form->OpenBtn->click();
  ASSERT_EQ(form->Model->rowCount(), 1);  // "MiFare 1k" is no older type
  EXPECT_EQ(Cell(0, kxPristup), "Master");
  EXPECT_EQ(Cell(0, kxTyp), "Heslo");
  EXPECT_TRUE(ui.messages.empty());

  // Neither an empty file nor another kind's file replaces the grid.
  for (const std::string text : {"", "[Gensa]\r\nID=12\r\n"}) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // form opens the file.
    std::ofstream(kx, std::ios::binary) << text;
    ui.messages.clear();
    ui.fileAnswers = {{true, kx}};
    ui.fileFilters = {1};
    form->OpenBtn->click();
    EXPECT_EQ(form->Model->rowCount(), 1) << text;
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Soubor " + kx +
                                                    " není seznamem přístupových kódů.\r\n"
                                                    "Seznam zůstal beze změny."}));
  }

  // A folder that cannot be written keeps the grid and says so.
  const std::string bad = (dir / "chybi" / "x.csv").string();
  ui.fileAnswers = {{true, bad}};
  form->SaveBtn->click();
  EXPECT_EQ(ui.Texts().back(), "Soubor " + bad + " se nepodařilo uložit\r\nSložka neexistuje.");
}

TEST_F(PristupKXFormTest, FaultyCellsAreLightRed) {
  // The five-digit password in row 0 is faulty and the six-digit one in row 1 is not; the group is
  // the other way round, with 300 refused in row 1. Each column thus has a good cell to compare
  // with the bad one.
  Show({{37, "12345", 1, 0, 60, 0x10, 0}, {37, "123456", 1, 0, 60, 0x10, 0}});
  form->Grid().rows[1][kxSkupina] = "300";
  form->resize(900, 400);
  form->show();
  // Puts the current cell where no colour is sampled, so its highlight cannot hide the fault
  // colour.
  form->SelectCell(1, kxPristup);
  QImage image(form->PristupGrid->viewport()->size(), QImage::Format_ARGB32);
  form->PristupGrid->viewport()->render(&image);
  auto colour = [&](int row, int column) {
    const QRect r = form->PristupGrid->visualRect(form->Model->index(row, column));
    // Samples just inside the top right corner, to meet the cell's background rather than its text
    // or the grid line.
    return QColor(image.pixel(r.right() - 2, r.top() + 2));
  };
  const QColor red(0xFF, 0x88, 0x88);
  EXPECT_EQ(colour(0, kxKod), red);
  EXPECT_NE(colour(1, kxKod), red);
  EXPECT_EQ(colour(1, kxSkupina), red);
  EXPECT_NE(colour(0, kxSkupina), red);
}

TEST_F(PristupKXFormTest, PrintingPutsTheTitleAtopEveryPage) {
  std::vector<TPristupKX> list;
  for (int i = 0; i < 16; ++i) list.push_back({37, std::to_string(100000 + i), 3, 0, 60, 0x10, 0});
  Show(list);
  form->Grid().rows.resize(120, form->Grid().rows[0]);  // more than a page
  RecordingDevice device;
  {
    QPainter p(&device);
    // The callback stands in for the printer's page feed: texts drawn after it land on a new
    // recorded page.
    form->PaintPages(p, device, device.width(), device.height(),
                     [&] { device.engine.pages.emplace_back(); });
  }
  const auto& pages = device.engine.pages;
  ASSERT_GE(pages.size(), 2u);
  for (const auto& page : pages) {
    // The title, six headings and at least one row text make eight, which also keeps the indexes
    // below in range.
    ASSERT_GE(page.size(), 8u);
    EXPECT_EQ(page[0].second, "Přístupové kódy");
    EXPECT_EQ(page[1].second, "Přístup Typ kódu");
    EXPECT_EQ(page[1].first.x(), 50);
    EXPECT_EQ(page[2].second, "Kód");
    // Access and type share the first heading, so seven titles need six. Integer division puts Kód
    // at 50 + 496 = 546 and Skupina at 50 + 1984 = 2034.
    EXPECT_EQ(page[2].first.x(), 50 + 2480 / 5);
    EXPECT_EQ(page[6].second, "Skupina");
    EXPECT_EQ(page[6].first.x(), 50 + 12 * 2480 / 15);
  }
  EXPECT_EQ(pages[0][7].second, "Master Heslo");
}

TEST_F(PristupKXFormTest, SearchAndHelp) {
  Show({{37, "111111", 1, 0, 60, 0x10, 0}, {37, "222222", 1, 7, 60, 0x10, 0}});
  // A child widget counts as visible only while its window is shown, so the checks on SearchEdit
  // need this.
  form->show();
  form->NajitBtn->click();
  EXPECT_TRUE(form->SearchEdit->isVisible());
  QTest::keyClicks(form->SearchEdit, "2222");
  EXPECT_EQ(form->SelectedRow(), 1);
  EXPECT_EQ(form->SelectedColumn(), int(kxKod));
  QTest::keyClick(form->SearchEdit, Qt::Key_Escape);
  EXPECT_FALSE(form->SearchEdit->isVisible());

  std::vector<std::string> opened;
  SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
  const fs::path old = fs::current_path();
  // The help page is looked up from the working folder. Both the folder and the opener are put
  // back before the ASSERT, which could leave the test early; the opener also refers to the local
  // vector.
  fs::current_path(testing::SourceDir() + "/data");
  form->BitBtn6->click();
  fs::current_path(old);
  SetUrlOpener({});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("GensaLorvinKX/Pristup.html"), std::string::npos);
  EXPECT_TRUE(ui.messages.empty());
}

// The editor with five generated passwords and one card (the picture kept in
// VEMO_SCREENSHOT_DIR when it is set).
TEST_F(PristupKXFormTest, ScreenshotWithFiveGeneratedRows) {
  const testing::ScreenshotFolder shots;
  ui.promptAnswers = {{true, "5"}};
  form->HeslaBtn->click();
  // Both code cells are changed so that the hidden code and the displayed one agree.
  form->Grid().rows[4][kxHwKod] = form->Grid().rows[4][kxKod] = "12";  // one faulty code
  form->resize(900, 420);
  form->show();
  form->SelectCell(1, kxKod);
  QApplication::processEvents();
  ASSERT_EQ(form->Grid().rows.size(), 5u);
  const QImage img = form->grab().toImage();
  // The grabbed picture is in device pixels, so the logical size is multiplied by the screen's
  // ratio.
  EXPECT_EQ(img.size(), QSize(900, 420) * form->devicePixelRatio());
  EXPECT_TRUE(testing::ShowsSomething(img));
  EXPECT_TRUE(testing::SavedAndReadBack(img, shots.Path("pristupkx.png")));
}

}  // namespace
}  // namespace vemo
