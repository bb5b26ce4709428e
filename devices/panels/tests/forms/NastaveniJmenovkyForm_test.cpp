// The nameplate editor opened from the Gensa Lorvin form: the list on the
// panel's card, the names on the simulated nameplate server, Vytvořit, the
// PC export, and a tour of the demo bus.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>
#include <memory>

#include "buslink/Hardware.h"
#include "buslink/ModalResult.h"
#include "buslink/tests/forms/ModalRun.h"
#include "devices/access/PristupRDUnit.h"
#include "devices/access/PristupSDUnit.h"
#include "devices/panels/GensaLorvinUnit.h"
#include "devices/panels/NastaveniJmenovkyUnit.h"
#include "devices/panels/VytvoreniSeznamuJmenovekUnit.h"
#include "devices/phones/LorvinFarel.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "platform/SafeFile.h"
#include "sim/devices/GensaLorvin.h"
#include "sim/devices/MemoryCard.h"
#include "sim/devices/NameplateServer.h"

namespace vemo {
namespace {

using testing::OnModal;

// Takes the fields in grid order, all as text, because a cell may hold something that is no
// number. Row("12", "", "1", "2", "Jan Novák") is ID 12 with no shown number, on nameplate 1 at
// position 2, and the card's list holds it as "12", an empty field, "1-2" and the name, with tabs
// between.
NameplateRow Row(std::string id, std::string shown, std::string plate, std::string pos,
                 std::string name) {
  return {id, shown, plate, pos, name};
}

// Sets up the three real forms behind the program's own form variables, on top of the device list
// and simulated bus of the base fixture. A test that needs a panel calls CardPanel first; the
// others work on the grid alone.
class NameplateEditorTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TGensaLorvinForm> lorvin;
  std::unique_ptr<TNastaveniJmenovkyForm> names;
  std::unique_ptr<TVytvoreniSeznamuJmenovekForm> create;
  // Not owned: the simulated bus holds the device. It stays null until CardPanel has run, so
  // CardText and AddFile may be used only after that.
  sim::GensaLorvin* panel = nullptr;
  // Shared, so a test can put in a fresh card and attach the same server to it, keeping what the
  // server has recorded so far.
  std::shared_ptr<sim::NameplateServer> server = std::make_shared<sim::NameplateServer>();

  // The base comes first because the forms work on its device list and bus. The door panel state
  // is global, so it is reset before any form is made.
  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetDoorPanels();
    RegisterGensaLorvinFamily();
    lorvin = std::make_unique<TGensaLorvinForm>();
    GensaLorvinForm = lorvin.get();
    names = std::make_unique<TNastaveniJmenovkyForm>();
    NastaveniJmenovkyForm = names.get();
    create = std::make_unique<TVytvoreniSeznamuJmenovekForm>();
    VytvoreniSeznamuJmenovekForm = create.get();
  }
  // Undoes SetUp in reverse. The form variables are cleared before the forms are deleted, so none
  // of them points at a dead form in between, and the door panels are reset because a test may
  // have changed the key map.
  void TearDown() override {
    VytvoreniSeznamuJmenovekForm = nullptr;
    NastaveniJmenovkyForm = nullptr;
    GensaLorvinForm = nullptr;
    create.reset();
    names.reset();
    lorvin.reset();
    ResetDoorPanels();
    DeviceListFixture::TearDown();
  }
  // A panel without a password, its card with \CODES and a nameplate server,
  // selected in the list, the editor's card routines set as Upravit does.
  void CardPanel(int id = 50) {
    // The bus takes the device over and hands back a reference to its base type. The cast is right
    // because the object was made as a GensaLorvin on this very line.
    panel = static_cast<sim::GensaLorvin*>(&bus.Add(std::make_unique<sim::GensaLorvin>(id)));
    panel->SetPassword("");
    panel->card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Older);
    panel->card->nameplates = server;
    form->AddDevice(id, kGensaLorvinType);
    // The commands act on the device selected in the list. The new one was appended, so its index
    // is the size less one.
    form->SetVypisItemIndex(int(Devices().size()) - 1);
    names->OddelovacSD = '\\';
    // The editor reaches the card only through these two callbacks. They capture the fixture and
    // call the Lorvin form, so that form has to outlive their use; TearDown deletes the editor
    // first.
    names->ZapsatSouborSD = [this](int32_t i, const std::string& f, const std::string& d) {
      return lorvin->WriteFileToSD(i, f, d);
    };
    names->PrecistJmenovkySD = [this](int32_t i, std::string& f, std::string& d) {
      return lorvin->ReadNamesFromSD(i, f, d);
    };
    // Forgets the traffic of the set-up, so a later check that nothing was sent sees only what the
    // test itself caused.
    bus.ClearTrace();
  }
  // Gives "-" for a file that is not there and an empty string for one that is there but empty.
  // Tests rely on the difference: an empty list written to the card is "", a removed one is "-".
  std::string CardText(const std::string& path) const {
    const sim::Bytes* b = panel->card->File(path);
    return b ? std::string(b->begin(), b->end()) : "-";
  }
  void AddFile(const std::string& path, const std::string& s) {
    panel->card->AddFile(path, sim::Bytes(s.begin(), s.end()));
  }
  // Row 0 of the grid is the title, so row 1 is the first nameplate. The cell must already have an
  // item, which SetRows provides for its rows.
  void Cell(int row, int column, const std::string& text) {
    names->JmenaSG->item(row, column)->setText(QString::fromStdString(text));
  }
};

// The card routines must be there while the editor is open and gone once it closes, or a later use
// of the editor could reach a card that is no longer meant. The separator is treated differently
// and keeps its value.
TEST_F(NameplateEditorTest, UpravitJmenovkyHandsOverTheCardRoutinesOnlyWhileShown) {
  form->AddDevice(50, kGensaLorvinType);
  form->SetVypisItemIndex(0);
  bool set = false;
  char separator = 0;
  // Only prepares what will run inside the modal loop. The click below opens the editor and
  // returns when it has closed, so the values are taken inside and checked afterwards.
  OnModal(*names, [&] {
    set = bool(names->ZapsatSouborSD) && bool(names->PrecistJmenovkySD);
    separator = names->OddelovacSD;
  });
  lorvin->UpravitJmenovkyBtn->click();
  EXPECT_TRUE(set);
  EXPECT_EQ(separator, '\\');
  EXPECT_FALSE(names->ZapsatSouborSD);
  EXPECT_FALSE(names->PrecistJmenovkySD);
  EXPECT_EQ(names->OddelovacSD, '\\') << "keeps the last one";
  // A new editor starts with the other separator, which proves that the backslash seen above was
  // set by the click.
  EXPECT_EQ(TNastaveniJmenovkyForm().OddelovacSD, '/');
  EXPECT_EQ(names->windowTitle(), "Povolení změny jména elektronické jmenovky pomocí telefonu");
}

// Follows one list through its states on the card: written as NAMES.TXT, read back, renamed to
// NAMES.VYP by Zakázat, and written again empty. The steps build on each other, so their order
// matters.
TEST_F(NameplateEditorTest, ZapsatWritesNamesTxtAndPrecistReadsItBack) {
  CardPanel();
  AddFile("\\NAMES.VYP", "9\t9\t1-1\tstará\n");
  // One row has no name and the other no shown number, to prove that empty fields keep their place
  // between the tabs in both directions.
  names->SetRows({Row("1", "1", "1", "1", ""), Row("12", "", "1", "2", "Jan Novák")});
  names->ZapsatBtnClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(CardText("\\NAMES.TXT"), "1\t1\t1-1\t\n12\t\t1-2\tJan Novák\n");
  EXPECT_EQ(CardText("\\NAMES.VYP"), "-") << "no disabled copy beside the list";
  EXPECT_FALSE(progress.visible);
  EXPECT_NE(std::find(progress.titles.begin(), progress.titles.end(), "Zapisuji na SD kartu"),
            progress.titles.end());

  // The grid is emptied so that the rows compared next can only have come from the card.
  names->SetRows({});
  names->PrecitBtnClick();
  EXPECT_EQ(names->Rows(),
            (NameplateRows{Row("1", "1", "1", "1", ""), Row("12", "", "1", "2", "Jan Novák")}));
  EXPECT_FALSE(progress.visible);
  EXPECT_TRUE(ui.messages.empty());

  // Zakázat renames it; reading then says the list is disabled.
  names->ZakazatBtnClick();
  EXPECT_EQ(CardText("\\NAMES.TXT"), "-");
  EXPECT_EQ(CardText("\\NAMES.VYP"), "1\t1\t1-1\t\n12\t\t1-2\tJan Novák\n");
  EXPECT_TRUE(ui.messages.empty());
  names->PrecitBtnClick();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Information);
  EXPECT_EQ(ui.messages[0].text, "Povolení zápisu do jmenovek je zakázáno\r\nZápisem povolíte");
  // Two rows in either case: the disabled file holds the same list that was in the grid. What
  // matters is that the message does not go with an emptied grid.
  EXPECT_EQ(names->Rows().size(), 2u);
  // Zakázat again: nothing to disable, nothing said.
  ui.messages.clear();
  names->ZakazatBtnClick();
  EXPECT_TRUE(ui.messages.empty());

  // An empty grid writes an empty list and erases the disabled one.
  names->SetRows({});
  // Writing is also how a disabled list is enabled again, so the .VYP file has to go even when
  // there are no rows. NAMES.TXT is then present with no content, not missing.
  names->ZapsatBtnClick();
  EXPECT_EQ(CardText("\\NAMES.TXT"), "");
  EXPECT_EQ(CardText("\\NAMES.VYP"), "-");
}

// The new list is first written beside the old one as Names.new and takes its place only when
// complete. A failure on the way therefore leaves the panel with the names it had.
TEST_F(NameplateEditorTest, ZapsatKeepsTheOldListUntilTheNewOneIsWhole) {
  CardPanel();
  const std::string old = "1\t1\t1-1\tEva\n";
  AddFile("\\NAMES.TXT", old);
  NameplateRows rows;
  for (int i = 1; i <= 20; ++i)
    rows.push_back(Row(std::to_string(i), "", "1", std::to_string(i), "Jan Novák"));
  names->SetRows(rows);
  // The card fills up midway through the new list.
  panel->card->capacity = old.size() + 60;
  // The old list is 12 bytes, so the limit leaves 60 for the new one. Its twenty rows take 18 to
  // 20 bytes each in UTF-8, so the space runs out in the fourth.
  names->ZapsatBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nedostatek místa při zápisu souboru Names.new"});
  EXPECT_EQ(CardText("\\NAMES.TXT"), old);
  EXPECT_FALSE(progress.visible);

  // With room it takes the old list's place and no copy stays.
  ui.messages.clear();
  // One megabyte, far more than both lists need together, so the same rows now go through to the
  // end.
  panel->card->capacity = 1 << 20;
  names->ZapsatBtnClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(CardText("\\NAMES.TXT"), NamesTxt(rows));
  EXPECT_EQ(CardText("\\NAMES.NEW"), "-");

  // A Names.txt that cannot be replaced (here a folder) is told, and the
  // new list is kept beside it.
  ui.messages.clear();
  panel->card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Older);
  // Adding a file below \NAMES.TXT turns that name into a folder on this fresh card, so the
  // finished list cannot be given the name. The write itself succeeds; only the last step fails.
  ASSERT_TRUE(panel->card->AddFile("\\NAMES.TXT\\A.TXT", {}));
  names->ZapsatBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nový seznam zůstal na kartě jako Names.new, "
                                                 "Names.txt se nepodařilo nahradit"});
  EXPECT_EQ(CardText("\\NAMES.NEW"), NamesTxt(rows));
  EXPECT_FALSE(progress.visible);
}

// Zapsat ended before the new list is whole on the card: the panel keeps
// its old names, and one box says why: the failure's own, or after Stop
// that the new file on the card is cut.
TEST_F(NameplateEditorTest, ZapsatStoppedOrFailedKeepsTheOldListAndSaysSoOnce) {
  CardPanel();
  const std::string old = "1\t1\t1-1\tEva\n";
  NameplateRows rows;
  for (int i = 1; i <= 20; ++i)
    rows.push_back(Row(std::to_string(i), "", "1", std::to_string(i), "Jan Novák"));
  // The length of the complete list, against which the handler below decides when half of it is
  // written and the last check decides that the file was cut.
  const size_t whole = NamesTxt(rows).size();
  struct Case {
    const char* name;
    size_t capacity;
    bool stop;  // Stop once half the new list is on the card
    std::string text;
  } cases[] = {
      {"Stop halfway", 1 << 20, true, "Soubor Names.new na SD kartě není úplný, zapište ho znovu"},
      {"card full", old.size() + 60, false, "Nedostatek místa při zápisu souboru Names.new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own card, otherwise the cut Names.new of the first would still lie there
    // in the second. The server has to be attached again since it belongs to the card.
    panel->card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Older);
    panel->card->nameplates = server;
    AddFile("\\NAMES.TXT", old);
    panel->card->capacity = c.capacity;
    names->SetRows(rows);
    ui.messages.clear();
    // The handler already in place is kept and called from the new one, so whatever it does while
    // the program waits goes on during the write.
    const auto served = ui.onProcessMessages;
    ui.onProcessMessages = [&] {
      const std::string cut = CardText("\\NAMES.NEW");
      // Hiding the progress window is how the fake plays a press of Stop. The "-" is excluded
      // because it means that the new file does not exist yet.
      if (c.stop && cut != "-" && cut.size() * 2 >= whole) progress.visible = false;
      if (served) served();
    };
    names->ZapsatBtnClick();
    // Put back before the next round, because the handler refers to this round's case and would
    // outlive it.
    ui.onProcessMessages = served;
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.text});
    EXPECT_EQ(CardText("\\NAMES.TXT"), old);
    // Shorter than the whole list is all that is asked, since the point of the cut differs between
    // the two cases.
    EXPECT_LT(CardText("\\NAMES.NEW").size(), whole);
    EXPECT_FALSE(progress.visible);
  }
}

// Tabs separate the fields in both the card's list and the PC file, so a tab inside a name would
// shift everything after it when read back. Both ways out must refuse such a cell before they
// write.
TEST_F(NameplateEditorTest, ACellWithATabStopsZapsatAndTheExport) {
  CardPanel();
  AddFile("\\NAMES.TXT", "1\t1\t1-1\tEva\n");
  names->SetRows({Row("1", "1", "1", "1", "Eva"), Row("2", "2", "1", "2", "Novák\tX")});
  names->ZapsatBtnClick();
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Buňka na řádku 2 obsahuje tabulátor nebo konec řádku"});
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbOK));
  // The cell at fault becomes the current one: grid row 2, the same number as in the message
  // because the title row counts as 0.
  EXPECT_EQ(names->JmenaSG->currentRow(), 2);
  EXPECT_EQ(names->JmenaSG->currentColumn(), njJmeno);
  EXPECT_EQ(CardText("\\NAMES.TXT"), "1\t1\t1-1\tEva\n");
  // The check covers the whole grid before the first telegram, so the good first row is not sent
  // either.
  EXPECT_TRUE(bus.SentOnBus().empty());

  ui.messages.clear();
  testing::TempFolder dir("names_export");
  ui.fileAnswers = {{true, dir.Path("seznam.csv")}};
  names->SaveBtnClick();
  EXPECT_EQ(ui.Texts().size(), 1u);
  // A file name was on offer, yet the refusal leaves no file behind, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(dir.Path("seznam.csv")));
}

// The PC file differs from the card's list in its title line and its CR LF line ends; the rows
// themselves have the same tab-separated form.
TEST_F(NameplateEditorTest, ExportAndImportKeepTheRowsAndSkipTitleAndEmptyLines) {
  testing::TempFolder dir("names_export");
  const NameplateRows rows = {Row("1", "", "1", "1", "Eva"), Row("2", "2", "1", "2", "")};
  names->SetRows(rows);
  ui.fileAnswers = {{true, dir.Path("seznam.csv")}};
  names->SaveBtnClick();
  EXPECT_EQ(ui.fileRequests.back().filter, "Soubor oddělený tabulátory (*.csv)");
  EXPECT_EQ(ui.fileRequests.back().defaultExt, "csv");
  EXPECT_EQ(
      testing::ReadFileText(dir.Path("seznam.csv")),
      "ID/Číslo\tZobrazené číslo\tJmenovka-Pozice\tJméno\r\n1\t\t1-1\tEva\r\n2\t2\t1-2\t\r\n");
  // Made by hand to differ from an export: a short title, empty lines at two places, and a last
  // row with no line end. Just the two real rows may come out of it.
  testing::WriteFileText(dir.Path("jiny.csv"), "ID/x\r\n\r\n3\t3\t2-1\tPetr\r\n\r\n4\t4\t2-2\tJan");
  names->SetRows({});
  ui.fileAnswers = {{true, dir.Path("seznam.csv")}};
  names->OpenBtnClick();
  EXPECT_EQ(names->Rows(), rows);
  ui.fileAnswers = {{true, dir.Path("jiny.csv")}};
  names->OpenBtnClick();
  // The rows read before are replaced, not added to: two rows here, not four.
  EXPECT_EQ(names->Rows(),
            (NameplateRows{Row("3", "3", "2", "1", "Petr"), Row("4", "4", "2", "2", "Jan")}));
  EXPECT_TRUE(ui.messages.empty());
}

// The file is judged before the grid is touched, so a wrong choice in the file dialog does not
// cost the user the rows being edited.
TEST_F(NameplateEditorTest, AFileThatIsNotAnExportIsRefusedAndTheRowsKept) {
  testing::TempFolder dir("names_wrong");
  const NameplateRows rows = {Row("1", "1", "1", "1", "Eva")};
  names->SetRows(rows);
  // Each text is close to an export in some way. "card list" is a valid row with no title, and
  // "gsm list" begins its title with the same "ID/Číslo". The garbage is given with its length
  // because it starts with a zero byte, at which a plain C string would end; 14 bytes reach just
  // past the X.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"garbage", std::string("\x00\xFF\x02\r\n1\t1\t1-1\tX\r\n", 14)},
      {"card list", "2\t2\t1-2\tPetr\n"},
      {"settings", "[Gensa]\r\nID=12\r\n"},
      {"gsm list",
       "ID/Číslo\tČíslo GSM\tAlarm\tVolat\tPřijmout\tSMS\tProvolba\tRAT\tŘídit "
       "A\tŘídit B\tSA\tSB\tSpráva\tZrušit\tAV\tAkce V\tAkce D\tDalší\tGSM "
       "ID\tPřesm.\r\n1\t123\r\n"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.Path(std::string(c.name) + ".csv");
    testing::WriteFileText(path, c.text);
    ui.messages.clear();
    ui.fileAnswers = {{true, path}};
    names->OpenBtnClick();
    EXPECT_EQ(names->Rows(), rows) << c.name;
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Soubor " + path +
                                                    " není seznamem jmenovek.\r\nTabulka "
                                                    "zůstala beze změny."}))
        << c.name;
  }
}

TEST_F(NameplateEditorTest, ZmenitJmenoSendsTheSelectedRowsText) {
  CardPanel();
  names->SetRows({Row("7", "7", "2", "16", "Eva Malá"), Row("8", "8", "16", "1", "X")});
  // No current cell means no row to send, and the user is asked to choose one.
  names->JmenaSG->setCurrentCell(-1, -1);
  names->ZmenitJmenoBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Vyberte jméno, které chcete změnit"});
  ui.messages.clear();
  names->JmenaSG->setCurrentCell(1, 0);
  names->ZmenitJmenoBtnClick();
  EXPECT_TRUE(ui.messages.empty());
  ASSERT_EQ(server->stored.size(), 1u);
  // The server gets nameplate 2, position 16 and one text made of the shown number, a no-break
  // space (C2 A0 in UTF-8), a plain space and the name. Position 16 is the highest allowed.
  EXPECT_EQ(server->stored[0], (sim::NameplateServer::Stored{3, 2, 16, "7\xC2\xA0 Eva Malá"}));
  // Only the nameplate that was changed is redrawn.
  EXPECT_EQ(server->redrawn, std::vector<int>{2});
  names->JmenaSG->setCurrentCell(2, 0);
  names->ZmenitJmenoBtnClick();
  // Row 2 names nameplate 16, one above the limit, so it is refused here and the server still has
  // just the one name.
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Špatné číslo jmenovky (1-15)"});
  EXPECT_EQ(server->stored.size(), 1u);

  // A write the panel does not confirm is said.
  ui.messages.clear();
  // With neither a server nor modules on the card, nothing is left to confirm the request.
  panel->card->nameplates = nullptr;
  panel->card->modules.clear();
  names->JmenaSG->setCurrentCell(1, 0);
  names->ZmenitJmenoBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nepodařilo se odeslat požadavek"});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
}

// Every row is checked before the first is sent. Rows 2 and 3 are both wrong, but only row 2 is
// reported, and the good row 1 is not stored.
TEST_F(NameplateEditorTest, VseZmenitSelectsTheFirstBadCellOrStoresEveryRowAndRedraws) {
  CardPanel();
  names->SetRows(
      {Row("1", "1", "1", "1", "A"), Row("2", "2", "1", "x", "B"), Row("3", "3", "0", "1", "C")});
  names->VseZmenitBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Špatná pozice jmenovky (1-16)"});
  EXPECT_EQ(names->JmenaSG->currentRow(), 2);
  EXPECT_EQ(names->JmenaSG->currentColumn(), njPozice);
  EXPECT_TRUE(server->stored.empty());
  EXPECT_TRUE(bus.SentOnBus().empty());

  ui.messages.clear();
  // Both cells now hold the highest value allowed, 16 for a position and 15 for a nameplate, so
  // the upper limits are tested as accepted.
  Cell(2, njPozice, "16");
  Cell(3, njJmenovka, "15");
  names->VseZmenitBtnClick();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(
      server->stored,
      (std::vector<sim::NameplateServer::Stored>{
          {116, 1, 1, "1\xC2\xA0 A"}, {116, 1, 16, "2\xC2\xA0 B"}, {116, 15, 1, "3\xC2\xA0 C"}}));
  // One redraw of everything follows the whole batch, in place of one for each nameplate as after
  // a single change.
  EXPECT_EQ(server->redrawAll, 1);
  EXPECT_TRUE(server->redrawn.empty());
}

// A full read followed by the ways it can end early. The later steps depend on the grid the
// earlier ones left, as the row counts show.
TEST_F(NameplateEditorTest, CistJmenovkyReadsEveryNameplate) {
  CardPanel();
  // The outer list is the nameplates and the inner one the positions on each, both counted from 1
  // in the grid. The first text has no-break spaces after the number and the others a plain space;
  // the number and name must be split in both.
  server->plates = {{"1\xC2\xA0\xC2\xA0 Jan", "2 Eva", "3 Petr"}, {"40 Marie"}};
  // The Lorvin form's remap: ID 40 is shown as button 4.
  DoorPanels().KeyMap[4] = 40;
  // With the box checked the shown number is looked up in the key map: 40 is found at button 4, so
  // Marie has ID 40 and shown number 4. IDs 1 to 3 are shown unchanged.
  lorvin->PrepocitatKlavesniciCB->setChecked(true);
  names->SetRows({Row("x", "x", "x", "x", "x")});
  names->CistJmenovkyBtnClick();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(names->Rows(),
            (NameplateRows{Row("1", "1", "1", "1", "Jan"), Row("2", "2", "1", "2", "Eva"),
                           Row("3", "3", "1", "3", "Petr"), Row("40", "4", "2", "1", "Marie")}));
  EXPECT_FALSE(progress.visible);

  // Nameplate 2, position 1 is Marie's. The fault is reported once at the end and the list still
  // has four rows.
  server->faulty = {{2, 1}};
  names->CistJmenovkyBtnClick();
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Při čtení došlo k chybě, seznam nemusí být v pořádku"});
  EXPECT_EQ(names->Rows().size(), 4u);

  // Stop keeps the rows the grid held and says so once.
  ui.messages.clear();
  server->faulty.clear();
  // Plays a press of Stop when the progress reaches 2, before all four names are in. The handler
  // is removed after the click, or it would stop the reads below too.
  progress.onUpdate = [](testing::FakeProgress& p) {
    if (p.pos == 2) p.visible = false;
  };
  names->CistJmenovkyBtnClick();
  progress.onUpdate = nullptr;
  EXPECT_EQ(names->Rows().size(), 4u);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kReadStoppedText});

  // No nameplates: said, the grid as it was.
  ui.messages.clear();
  server->plates.clear();
  names->CistJmenovkyBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Server nenašel žádné jmenovky"});
  EXPECT_EQ(names->Rows().size(), 4u);

  // A lost name: titled, the rows read stay.
  ui.messages.clear();
  server->plates = {{"1 A", "2 B"}};
  // Counted from the requests made so far, so the second name asked for in this read gets no
  // answer. The first is already in the grid, which is why one row remains.
  server->silentRead = server->nameRequests + 2;
  names->CistJmenovkyBtnClick();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].title, "Chyba čtení");
  EXPECT_EQ(ui.messages[0].text, "Server nepředal jméno");
  EXPECT_EQ(names->Rows().size(), 1u);
  EXPECT_FALSE(progress.visible);
}

// Each of the six commands must ask for the configuration session itself, since the user can press
// any of them first.
TEST_F(NameplateEditorTest, CommandsNeedTheConfigurationSession) {
  CardPanel();
  panel->SetPassword("tajne");
  panel->configMode = false;
  names->SetRows({Row("1", "1", "1", "1", "A")});
  // A row is selected so that Změnit jméno gets past its own check and fails for the session, as
  // the others do.
  names->JmenaSG->setCurrentCell(1, 0);
  for (QPushButton* b : {names->ZapsatBtn, names->PrecitBtn, names->ZakazatBtn,
                         names->ZmenitJmenoBtn, names->VseZmenitBtn, names->CistJmenovkyBtn}) {
    ui.messages.clear();
    b->click();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba konfigurace, zkuste to znovu"})
        << b->text().toStdString();
  }
  EXPECT_TRUE(server->stored.empty());
  // Odložené asks for the deferred redraw without a session.
  ui.messages.clear();
  names->OdlozeneBtnClick();
  EXPECT_TRUE(ui.messages.empty());
  ASSERT_EQ(panel->byteMessages.size(), 1u);
  EXPECT_EQ(panel->byteMessages[0], (sim::CallableDevice::ByteMessage{48, 0}));
}

// Covers both sources of the rows: plain numbering up to a given count, and the phones in the
// device list.
TEST_F(NameplateEditorTest, VytvoritNumbersRowsOrTakesThePhonesOfTheList) {
  OnModal(
      *create,
      [&] {
        EXPECT_EQ(create->PocetRadkuEdit->text(), "12") << "no video phones";
        create->SetItemIndex(0);
        create->PocetRadkuEdit->setText("30");
      },
      mrOk);
  names->VytvoritBtnClick();
  const NameplateRows rows = names->Rows();
  ASSERT_EQ(rows.size(), 30u);
  // Numbering moves on to the next nameplate when one is full, and they are not all the same size.
  // The first takes 14 rows, the second 11, so 25 is the last on the second and 30 is the fifth on
  // the third.
  EXPECT_EQ(rows[13], Row("14", "14", "1", "14", ""));
  EXPECT_EQ(rows[14], Row("15", "15", "2", "1", ""));
  EXPECT_EQ(rows[24], Row("25", "25", "2", "11", ""));
  EXPECT_EQ(rows[29], Row("30", "30", "3", "5", ""));

  // Cancel leaves the grid; the dialog keeps its values.
  OnModal(
      *create, [&] { EXPECT_EQ(create->PocetRadkuEdit->text(), "30"); }, mrCancel);
  names->VytvoritBtnClick();
  // The 30 rows from before are still there.
  EXPECT_EQ(names->Rows().size(), 30u);

  form->AddDevice(41, kLorvinFarelType);
  form->AddDevice(9, 9);
  form->AddDevice(42, kLorvinFarelType);
  // Gives each Lorvin phone a description of its own, "Byt 41" and "Byt 42", which must turn up as
  // the name in its row.
  for (TZarizeni& e : Devices())
    if (e.Typ == kLorvinFarelType) {
      TLorvinFarel r;
      r.Popis = "Byt " + std::to_string(e.ID);
      e.Parametry = MakeRecord(r);
    }
  OnModal(
      *create,
      [&] {
        create->SetItemIndex(1);
        // Includes phones of other types as well, here the one with ID 9.
        create->OstatniTelefonyCB->setChecked(true);
      },
      mrOk);
  names->VytvoritBtnClick();
  EXPECT_EQ(names->Rows(),
            (NameplateRows{Row("9", "9", "1", "1", "Telefon"), Row("41", "41", "1", "1", "Byt 41"),
                           Row("42", "42", "1", "2", "Byt 42")}));
}

// Adding and deleting change the grid alone, so no panel is needed.
TEST_F(NameplateEditorTest, RowsAreAddedAndDeleted) {
  names->SetRows({Row("1", "1", "1", "1", "A")});
  names->PridatBtnClick();
  EXPECT_EQ(names->Rows(), (NameplateRows{Row("1", "1", "1", "1", "A"), NameplateRow{}}));
  names->JmenaSG->setCurrentCell(1, 0);
  // Deletes the named first row; the empty one added after it moves up and is left.
  names->SmazatBtnClick();
  EXPECT_EQ(names->Rows(), (NameplateRows{NameplateRow{}}));
  names->JmenaSG->setCurrentCell(0, 0);
  names->SmazatBtnClick();
  EXPECT_EQ(names->Rows().size(), 1u) << "the title row stays";
}

TEST_F(NameplateEditorTest, TourOfTheDemoPanel) {
  testing::RoadShots shots;
  TPristupRDForm pristup;
  PristupRDForm = &pristup;
  // The factory has to be known before the bus file is loaded, as the file's devices are made
  // while it is read.
  sim::AddGensaLorvinFactory(bus);
  Hw().DevTypes.push_back({kGensaLorvinType, "Gensa Lorvin", "GL"});
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  form->show();
  ASSERT_TRUE(form->FastSearch(49, 51));
  const int index = testing::IndexOfId(50);
  ASSERT_GE(index, 0);
  testing::OpenEntry(*form, index);
  ASSERT_TRUE(lorvin->isVisible());
  // The bus finds a device by ID as its base type; the checked cast makes the test fail cleanly if
  // the demo file has another kind at 50.
  auto* p = dynamic_cast<sim::GensaLorvin*>(bus.Find(50));
  ASSERT_NE(p, nullptr);
  // Přečíst opens the panel's configuration mode with its password first.
  ui.promptAnswers = {{true, p->ConfigPassword()}};
  lorvin->ReadButton->click();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  lorvin->HesloCfgEdit->setText(QString::fromStdString(p->ConfigPassword()));

  NameplateRows read, reread;
  // Runs inside the editor once the click below has opened it: read from the nameplates, write to
  // the card, empty the grid, read from the card. The two results are kept for comparison after it
  // has closed.
  OnModal(*names, [&] {
    names->resize(760, 420);
    names->CistJmenovkyBtn->click();
    read = names->Rows();
    shots.Grab(*names, "nameplates");
    names->ZapsatBtn->click();
    names->SetRows({});
    names->PrecitBtn->click();
    reread = names->Rows();
  });
  lorvin->UpravitJmenovkyBtn->click();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(read,
            (NameplateRows{
                Row("1", "1", "1", "1", "Jan Novák"), Row("2", "2", "1", "2", "Eva Svobodová"),
                Row("3", "3", "1", "3", "Petr Dvořák"), Row("4", "4", "2", "1", "Marie Malá")}));
  EXPECT_EQ(reread, read);
  const sim::Bytes* txt = p->card->File("\\NAMES.TXT");
  ASSERT_NE(txt, nullptr);
  EXPECT_EQ(std::string(txt->begin(), txt->end()),
            "1\t1\t1-1\tJan Novák\n2\t2\t1-2\tEva Svobodová\n3\t3\t1-3\tPetr "
            "Dvořák\n4\t4\t2-1\tMarie Malá\n");

  // The access list on its card reads through the same routines.
  TPristupSDForm sd;
  PristupSDForm = &sd;
  OnModal(sd, [&] { sd.ReadSDBtn->click(); });
  lorvin->KodySDBtn->click();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  ASSERT_EQ(sd.Rows().rows.size(), 3u);
  // In the card's listing order: C05.TXT before CODES.TXT.
  EXPECT_EQ(sd.Rows().rows[0][sdHwKod], "0A1B2C3D05");
  EXPECT_EQ(sd.Rows().rows[1][sdTyp], "Heslo");
  // Both forms are locals of this test, so the program's variables must not go on pointing at
  // them.
  PristupSDForm = nullptr;
  PristupRDForm = nullptr;
}

}  // namespace
}  // namespace vemo
