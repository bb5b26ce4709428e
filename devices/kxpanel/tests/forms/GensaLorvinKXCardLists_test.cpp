// The KX form's card lists against a simulated type-65 panel and its card on
// the virtual clock: the access-list editor and the nameplate editor with the
// form's card routines, "Zobrazit záznamy" into the log viewer with its
// marks, search and CSV, and "Smazat záznamy" that keeps the access log.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "buslink/Hardware.h"
#include "buslink/tests/forms/Screenshot.h"
#include "devices/kxpanel/GensaLorvinKXCommands.h"
#include "devices/kxpanel/GensaLorvinKXFamily.h"
#include "devices/kxpanel/GensaLorvinKXUnit.h"
#include "devices/kxpanel/KXLogUnit.h"
#include "devices/kxpanel/PristupKXSDUnit.h"
#include "devices/kxpanel/PristupKXUnit.h"
#include "devices/panels/NastaveniJmenovkyUnit.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "sim/devices/GensaLorvinKX.h"
#include "sim/devices/MemoryCard.h"

namespace vemo {
namespace {

constexpr PanelDateTime kCardListsPcNow{2026, 12, 17, 5, 4, 9};

class KXCardListsTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TGensaLorvinKXForm> kx;
  std::unique_ptr<TPristupKXSDForm> sd;
  std::unique_ptr<TPristupKXForm> inChip;
  std::unique_ptr<TNastaveniJmenovkyForm> names;
  std::unique_ptr<TKXLogForm> logs;
  sim::GensaLorvinKX* panel = nullptr;
  sim::MemoryCard* card = nullptr;
  std::function<PanelDateTime()> pcClock;

  void SetUp() override {
    DeviceListFixture::SetUp();
    pcClock = PanelPcClock();
    PanelPcClock() = [] { return kCardListsPcNow; };
    Hw().DevTypes.push_back({65, "Gensa Lorvin KX", "KX"});
    RegisterGensaLorvinKXFamily();
    kx = std::make_unique<TGensaLorvinKXForm>();
    GensaLorvinKXForm = kx.get();
    sd = std::make_unique<TPristupKXSDForm>();
    PristupKXSDForm = sd.get();
    inChip = std::make_unique<TPristupKXForm>();
    PristupKXForm = inChip.get();
    names = std::make_unique<TNastaveniJmenovkyForm>();
    NastaveniJmenovkyForm = names.get();
    logs = std::make_unique<TKXLogForm>();
    KXLogForm = logs.get();
    panel = &static_cast<sim::GensaLorvinKX&>(bus.Add(std::make_unique<sim::GensaLorvinKX>(60)));
    panel->card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Newer);
    card = panel->card.get();
    card->AddDir("/LOGS");
    card->AddDir("/CODES");
    form->SetVypisItemIndex(form->AddDevice(60, 65));
    form->VypisClick();
    kx->HesloCfgEdit->setText("trombix");
    bus.ClearTrace();
    ui.messages.clear();
  }
  void TearDown() override {
    KXLogForm = nullptr;
    NastaveniJmenovkyForm = nullptr;
    PristupKXForm = nullptr;
    PristupKXSDForm = nullptr;
    GensaLorvinKXForm = nullptr;
    logs.reset();
    names.reset();
    inChip.reset();
    sd.reset();
    kx.reset();
    PanelPcClock() = pcClock;
    DeviceListFixture::TearDown();
  }
  static sim::Bytes Bytes(const std::string& s) { return sim::Bytes(s.begin(), s.end()); }
  static std::string Text(const sim::Bytes* b) {
    return b ? std::string(b->begin(), b->end()) : "-";
  }
  // Runs `act` in `dialog`'s next modal loop, then closes it.
  static void InModal(QDialog* dialog, std::function<void()> act) {
    QTimer::singleShot(0, dialog, [dialog, act] {
      act();
      if (dialog->isVisible()) dialog->reject();
    });
  }
  std::string Cell(int row, int column) const { return logs->Model->Log().Cell(row, column); }
  int Rows() const { return int(logs->Model->Log().rows.size()); }
};

TEST_F(KXCardListsTest, AccessListEditorGetsTheCardRoutinesWhileShown) {
  card->AddFile("/CODES/Codes.txt", Bytes("25\t123456\tU\t0\t60\t0010\t0\tByt 1\t\n"
                                          "25\t908070\tM\t0\t60\t0010\t0\tSpráva\t\n"));
  card->AddFile("/CODES/C0A.txt", Bytes("20\t0A1B2C3D0A\tU\t0\t60\t0010\t1\tByt 2\tZVONEK.WAV\n"));
  panel->chipType = 1;
  panel->chip = {0x11, 0x22, 0x33, 0x44};
  bool inside = false;
  InModal(sd.get(), [&] {
    inside = true;
    EXPECT_TRUE(sd->PrecistKartu && sd->PrecistSD && sd->ZapsatSD);
    EXPECT_EQ(sd->IDZarizeni, 60);
    EXPECT_EQ(sd->HelpPage, "GensaLorvinKX\\PristupSD.html");
    sd->ReadSDBtn->click();
    ASSERT_EQ(sd->Rows().Count(), 3);
    EXPECT_EQ(sd->Rows().rows[1][ksPristup], "Master");
    EXPECT_EQ(sd->Rows().rows[2][ksZvuk], "ZVONEK.WAV");
    EXPECT_EQ(sd->Model->rowCount(), 3);
    // The chip held to the panel's reader.
    sd->PrilozenaBtn->click();
    ASSERT_EQ(sd->Rows().Count(), 4);
    EXPECT_EQ(sd->Rows().rows[3][ksTyp], "MiFare 1k");
    EXPECT_EQ(sd->Rows().rows[3][ksHwKod], "11223344");
    // Written back: one line more in C44.txt.
    sd->WriteSDBtn->click();
    EXPECT_EQ(Text(card->File("/CODES/C44.txt")), "01\t11223344\tU\t0\t60\t0010\t0\t\t\n");
    // A row with a line break stops it and is selected.
    sd->Rows().rows[0][ksJmeno] = "Jan\nM";
    const std::string before = Text(card->File("/CODES/Codes.txt"));
    ui.messages.clear();
    sd->WriteSDBtn->click();
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Buňka na řádku 1 obsahuje tabulátor nebo konec řádku"});
    EXPECT_EQ(Text(card->File("/CODES/Codes.txt")), before);
    EXPECT_EQ(sd->PristupGrid->currentIndex().row(), 0);
    EXPECT_EQ(sd->PristupGrid->currentIndex().column(), int(ksJmeno));
  });
  kx->KodySDBtn->click();
  EXPECT_TRUE(inside);
  EXPECT_TRUE(kx->KodySDBtn->isEnabled());
  EXPECT_FALSE(sd->PrecistKartu || sd->PrecistSD || sd->ZapsatSD);
  EXPECT_TRUE(kx->CardFiles.empty());

  // The in-chip editor reads the chip the same way.
  InModal(inChip.get(), [&] {
    ASSERT_TRUE(inChip->PrecistKartu);
    TPristupKX entry;
    inChip->PrecistKartu(entry, 60);
    EXPECT_EQ(entry.TypKodu, 1);
    EXPECT_EQ(entry.Kod, "11223344");
  });
  kx->KodyBtnClick();
  EXPECT_FALSE(inChip->PrecistKartu);
  // Both buttons say which list they open.
  EXPECT_EQ(kx->KodyBtn->toolTip(), "ID karet v paměti mikropočítače (omezené)");
  EXPECT_EQ(kx->KodySDBtn->toolTip(), "ID karet na SD kartě (neomezené)");
}

TEST_F(KXCardListsTest, NameplateEditorGetsTheSlashAndTheCardRoutines) {
  card->AddFile("/Names.vyp", Bytes("1\t1\t1-1\tNovák\n"));
  bool inside = false;
  InModal(names.get(), [&] {
    inside = true;
    EXPECT_EQ(names->OddelovacSD, '/');
    ASSERT_TRUE(names->ZapsatSouborSD && names->PrecistJmenovkySD);
    std::string file, text;
    EXPECT_TRUE(names->PrecistJmenovkySD(60, file, text));
    EXPECT_EQ(file, "Names.vyp");
    EXPECT_EQ(text, "1\t1\t1-1\tNovák\n");
    EXPECT_TRUE(names->ZapsatSouborSD(60, "Names.txt", "2\t2\t1-2\tEva\n"));
    EXPECT_EQ(Text(card->File("/Names.txt")), "2\t2\t1-2\tEva\n");
  });
  kx->UpravitJmenovkyBtn->click();
  EXPECT_TRUE(inside);
  EXPECT_FALSE(names->ZapsatSouborSD || names->PrecistJmenovkySD);
  EXPECT_EQ(names->OddelovacSD, '/');
}

TEST_F(KXCardListsTest, LogsShowInByteOrderWithTheirMarks) {
  card->AddFile("/LOGS/b.log", Bytes("1.3.2026\t8:00:00\t1\t2\t3\t4\t5\t6\n"));
  card->AddFile("/LOGS/Access.log", Bytes("1.3.2026\t7:00:00\t \t \tPC\tZápis konfigurace\n"));
  card->AddFile("/LOGS/A.log", Bytes("Datum\tČas\tČtečka\tČíslo\tID\tJméno\r\n"
                                     "2.3.2026\t9:00:00\t1\t12\t60\tJan\n"));
  // An empty file: its block without data is answered Yes and adds nothing.
  card->AddFile("/LOGS/e.log", Bytes(""));
  testing::TempFolder dir("kx_logs");
  const std::string csv = (dir.Dir() / "zaznamy").string();
  ui.fileAnswers = {{true, csv}};
  InModal(logs.get(), [&] {
    ASSERT_EQ(Rows(), 7);
    const std::vector<std::pair<std::string, std::string>> marks = {
        {"Soubor", "A.log"}, {"Hlavicka", "Datum"}, {"", "2.3.2026"}, {"Soubor", "Access.log"},
        {"", "1.3.2026"},    {"Soubor", "b.log"},   {"", "1.3.2026"}};
    for (int r = 0; r < 7; ++r) {
      EXPECT_EQ(Cell(r, 0), marks[size_t(r)].first) << r;
      EXPECT_EQ(Cell(r, 1), marks[size_t(r)].second) << r;
    }
    // The eight-word line of b.log came last and grew the grid to nine columns.
    EXPECT_EQ(logs->Model->columnCount(), 9);
    EXPECT_TRUE(logs->Zaznamy->isColumnHidden(0));
    // "PC" from the last row wraps to the program's line.
    logs->Zaznamy->setCurrentIndex(logs->Model->index(6, 1));
    logs->NajitBtn->click();
    EXPECT_TRUE(logs->SearchEdit->isVisible());
    logs->SearchEdit->setText("PC");
    EXPECT_EQ(logs->Zaznamy->currentIndex().row(), 4);
    EXPECT_EQ(logs->Zaznamy->currentIndex().column(), 5);
    logs->SearchEdit->setText("Soubor");
    EXPECT_EQ(logs->Zaznamy->currentIndex().row(), 4);
    testing::GrabScreenshot(*logs, "kx_zaznamy.png");
    logs->SaveBtn->click();
  });
  kx->ZobrazitZaznamyBtn->click();
  EXPECT_TRUE(kx->isEnabled());
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(kx->Casvtable->text(), "Čas v Gensa nezjišťován");
  EXPECT_EQ(card->CurrentDir(), "/LOGS");
  // Door and card codes: owner-only, as the access lists.
  EXPECT_EQ(std::filesystem::status(csv + ".csv").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::ifstream in(csv + ".csv", std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  // Every row has the eight shown columns.
  EXPECT_EQ(all.str().rfind("A.log;;;;;;;\r\nDatum;", 0), 0u);
  EXPECT_NE(all.str().find("1.3.2026;7:00:00; ; ;PC;Zápis konfigurace;;\r\n"), std::string::npos);
}

TEST_F(KXCardListsTest, SixFieldsWithTheDesignedColumnsAndNoRowsForAnEmptyFile) {
  card->AddFile("/LOGS/Access.log", Bytes("1.3.2026\t7:00:00\t \t \tPC\tA;B\n"));
  card->AddFile("/LOGS/e.log", Bytes(""));
  testing::TempFolder dir("kx_logs6");
  const std::string csv = (dir.Dir() / "z.csv").string();
  ui.fileAnswers = {{true, csv}};
  InModal(logs.get(), [&] { logs->SaveBtn->click(); });
  kx->ZobrazitZaznamyBtn->click();
  EXPECT_EQ(Rows(), 2);
  std::ifstream in(csv, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(), "Access.log;;;;;\r\n1.3.2026;7:00:00; ; ;PC;\"A;B\"\r\n");
  // The read prompt for the empty file came and was answered Yes.
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při čtení souboru. Opakovat"});
}

TEST_F(KXCardListsTest, SmazatKeepsTheAccessLogInAnyCase) {
  for (const char* spelled : {"access.log", "ACCESS.LOG", "Access.log"}) {
    SCOPED_TRACE(spelled);
    card->AddFile(std::string("/LOGS/") + spelled, Bytes("x\n"));
    card->AddFile("/LOGS/Vstupy.log", Bytes("y\n"));
    card->AddFile("/LOGS/b.txt", Bytes("z\n"));
    ui.messages.clear();
    kx->SmazatZaznamyBtn->click();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Opravdu smazat všechny záznamy?"});
    EXPECT_EQ(card->File("/LOGS/Vstupy.log"), nullptr);
    EXPECT_EQ(card->File("/LOGS/b.txt"), nullptr);
    EXPECT_EQ(Text(card->File(std::string("/LOGS/") + spelled)),
              "x\n17.12.2026\t5:04:09\t \t \tPC\tSmazat všechny záznamy\n");
    EXPECT_TRUE(kx->isEnabled());
    EXPECT_FALSE(progress.visible);
    // Gone for the next spelling.
    EraseRemoteFile(60, std::string("/LOGS/") + spelled);
  }
  // No stops it.
  card->AddFile("/LOGS/c.log", Bytes("y\n"));
  ui.answers = {mbNo};
  kx->SmazatZaznamyBtn->click();
  EXPECT_NE(card->File("/LOGS/c.log"), nullptr);
}

}  // namespace
}  // namespace vemo

namespace vemo {
namespace {

// Stop after the first log file: the viewer does not open on a part of the
// logs as if it were all of them, and one box says the read was stopped.
TEST_F(KXCardListsTest, LogsStoppedOnTheWaySayItAndShowNoViewer) {
  card->AddFile("/LOGS/A.log", Bytes("2.3.2026\t9:00:00\t1\t12\t60\tJan\n"));
  card->AddFile("/LOGS/b.log", Bytes("1.3.2026\t8:00:00\t1\t2\t3\t4\t5\t6\n"));
  // Shared: when the viewer never opens, the call comes after the test.
  const auto shown = std::make_shared<bool>(false);
  InModal(logs.get(), [shown] { *shown = true; });
  ui.messages.clear();
  progress.onUpdate = [](testing::FakeProgress& p) {
    if (p.title == "Čtu záznamy" && p.pos > 0) p.visible = false;
  };
  kx->ZobrazitZaznamyBtn->click();
  progress.onUpdate = nullptr;
  EXPECT_FALSE(*shown);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kReadStoppedText});
  EXPECT_TRUE(kx->isEnabled());
  EXPECT_FALSE(progress.visible);
}

}  // namespace
}  // namespace vemo
