// The chip list and the weekday dialog: chips laid on a simulated reader
// collected with their holders' names, the display forms, the file; the
// ticks of the weekdays. With VEMO_SHOTS naming a folder the road's steps
// are grabbed there as PNGs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>

#include "buslink/ModalResult.h"
#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "devices/access/CteckaPN512Unit.h"
#include "devices/access/SeznamCipuUnit.h"
#include "devices/access/VyberDnuUnit.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "platform/SafeFile.h"
#include "sim/devices/CardReader.h"

namespace vemo {
namespace {

using sim::CardReader;
using sim::SimChip;

// Takes the chip by value and returns the programmed copy, so it can be used directly in a LayChip
// call.
SimChip Named(SimChip chip, const std::string& name) {
  chip.Program(sim::Bytes(48, 0), name);
  return chip;
}

// Chips reach the list in two ways here: some tests call AddChip directly, the others let the
// list's timer fetch them from a simulated reader, which AddReader or the demo bus file puts on
// the bus.
class SeznamCipuTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TCteckaPN512Form> pn;
  std::unique_ptr<TSeznamCipuForm> list;
  CardReader* reader = nullptr;
  testing::RoadShots shots;

  // No bus file is loaded here, only the factory is added; each test decides what is on the bus.
  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetCipher();
    Cipher().DefaultPassword = Cipher().AccessPassword = "trombix";
    Hw().DevTypes.push_back({57, "Čtečka PN512", "Čtečka PN512"});
    RegisterCteckaPN512Family();
    pn = std::make_unique<TCteckaPN512Form>();
    CteckaPN512Form = pn.get();
    list = std::make_unique<TSeznamCipuForm>();
    SeznamCipuForm = list.get();
    sim::AddRfidReaderFactory(bus);
  }
  void TearDown() override {
    // The list goes first, because its ReaderForm may still point to the reader form that is freed
    // next.
    SeznamCipuForm = nullptr;
    list.reset();
    CteckaPN512Form = nullptr;
    pn.reset();
    ResetCipher();
    DeviceListFixture::TearDown();
  }
  // Reader 73 on the bus and selected in the main window, its form holding
  // the password and the name-read parameters (DESFire application 1, file 2).
  void AddReader() {
    auto dev = sim::MakeMifareReader(73, 57);
    // The plain pointer is taken before the move, since dev is empty afterwards; from then on the
    // bus owns the reader.
    reader = static_cast<CardReader*>(dev.get());
    // Eight bytes are the seven characters and the closing zero.
    std::copy_n("trombix", 8, reader->flash.begin() + 392);
    bus.Add(std::move(dev));
    SelectReader();
  }
  // Kept apart from AddReader for the demo bus, where the file has already brought a reader with
  // this ID.
  void SelectReader() {
    form->AddDevice(73, 57);
    form->RefreshDeviceList();
    form->SetVypisItemIndex(testing::IndexOfId(73));
    pn->HesloEdit->setText("trombix");
    pn->Params.bytes = {0, 0, 0, 0xAA, 4, 0, 0, 1, 2, 9, 1, 3, 0, 0, 0};
    list->ReaderForm = pn.get();
  }
  // A cell without an item reads as empty text, so a wrong row fails the comparison and does not
  // crash the test.
  std::string Cell(int row, int col) const {
    const QTableWidgetItem* it = list->SeznamSG->item(row, col);
    return it ? it->text().toStdString() : std::string();
  }
  // Row 0 of the grid holds the headings, so chips are counted from row 1.
  int Rows() const { return list->SeznamSG->rowCount() - 1; }
};

// The third call brings a known ID: no row is added, the first name stays, and the selection jumps
// back to row 1.
TEST_F(SeznamCipuTest, TheSameChipTwiceGivesOneRowSelectedAgain) {
  list->AddChip(6, "04A1B2C3D4E5F6", "Eva");
  list->AddChip(1, "DEADBEEF", "Jan");
  list->AddChip(6, "04A1B2C3D4E5F6", "Jiné jméno");
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(list->SeznamSG->currentRow(), 1);
  EXPECT_EQ(Cell(1, scTyp), "DesFire");
  EXPECT_EQ(Cell(1, scJmeno), "Eva");
  EXPECT_EQ(Cell(2, scTyp), "MiFare 1k");
  EXPECT_TRUE(list->SeznamSG->isColumnHidden(scHWID));
  EXPECT_FALSE(list->SeznamSG->item(1, scID)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(list->SeznamSG->item(1, scJmeno)->flags() & Qt::ItemIsEditable);
  // A type without a name is shown as a question mark with its number in two digits.
  list->AddChip(9, "A1B2C3", "");
  EXPECT_EQ(Cell(3, scTyp), "? (09)");

  // Each display form rewrites every ID from its HWID; new rows follow it.
  list->ZDveCisla->trigger();
  // The two numbers come from the last three bytes: D4 is 212 and E5F6 is 58870.
  EXPECT_EQ(Cell(1, scID), "212,58870");
  EXPECT_EQ(Cell(3, scID), "161,45763");
  list->ZDesitkove->trigger();
  // The four bytes DEADBEEF read as one number.
  EXPECT_EQ(Cell(2, scID), "3735928559");
  // The new row follows the decimal form at once and is filled with zeros to ten digits.
  list->AddChip(1, "1", "");
  EXPECT_EQ(Cell(4, scID), "0000000001");
  list->ZHardwaroveID->trigger();
  EXPECT_EQ(Cell(1, scID), "04A1B2C3D4E5F6");
  EXPECT_EQ(Cell(1, scHWID), "04A1B2C3D4E5F6");

  list->SeznamSG->setCurrentCell(2, 0);
  list->SmazatRadekBtnClick();
  EXPECT_EQ(Rows(), 3);
  // The rows below move up, so the former row 3 is now found at 2.
  EXPECT_EQ(Cell(2, scHWID), "A1B2C3");
  list->SmazatVseBtnClick();
  EXPECT_EQ(Rows(), 0);
  // Clearing removes the chips only; the heading row has to survive.
  EXPECT_EQ(Cell(0, scJmeno), "Jméno majitele");
}

TEST_F(SeznamCipuTest, ChipsLaidOnTheReaderAreCollectedWithTheirNames) {
  AddReader();
  list->PridavatBtnClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(list->ListState, 176);
  EXPECT_EQ(list->DeviceID, 73);
  EXPECT_TRUE(list->TimerOn());
  // The parameters for reading the name must be in the reader's buffer, because the reader reads
  // the name by them.
  EXPECT_EQ(reader->buffers[2], sim::Bytes(pn->Params.bytes.begin(), pn->Params.bytes.end()));
  EXPECT_EQ(reader->started, std::vector<uint8_t>{176});

  reader->LayChip(bus,
                  Named(SimChip::Desfire({4, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6}), "Eva Malá"));
  clock.RunFor(1000);
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(Cell(1, scTyp), "DesFire");
  EXPECT_EQ(Cell(1, scID), "04A1B2C3D4E5F6");
  EXPECT_EQ(Cell(1, scJmeno), "Eva Malá");

  // A name that cannot be read: "?", and the reader is told so.
  reader->RemoveChip();
  // Leaves time between the two chips, so that the second is laid on a reader that has seen the
  // first one go.
  clock.RunFor(3000);
  // Queued before the chip is laid, so that it is the result of this very reading.
  reader->resultCodes.push_back(0x81);
  reader->LayChip(bus, Named(SimChip::Mifare({0xDE, 0xAD, 0xBE, 0xEF}), "Jan"));
  clock.RunFor(3000);
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(Cell(2, scID), "DEADBEEF");
  EXPECT_EQ(Cell(2, scJmeno), "?");
  // Exactly one signal: the first chip, whose name was read, caused none.
  EXPECT_EQ(reader->signalValues, std::vector<uint8_t>{5});
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];

  list->ZastavitBtnClick();
  EXPECT_FALSE(list->TimerOn());
  EXPECT_EQ(list->ListState, 0);
  EXPECT_EQ(list->DeviceID, 0);
  EXPECT_EQ(reader->cancels, 1);
  // Remembers the count and lets time pass, to show that a stopped list does not start the reader
  // again.
  const size_t started = reader->started.size();
  clock.RunFor(3000);
  EXPECT_EQ(reader->started.size(), started);
}

TEST_F(SeznamCipuTest, TheReaderIsArmedAgainEveryTenRuns) {
  AddReader();
  list->PridavatBtnClick();
  ASSERT_EQ(reader->started.size(), 1u);
  // The runs by hand; the port timer is off while one runs.
  for (int run = 1; run <= 21; ++run) {
    list->Timer1Timer();
    // The reader was started once by the button. Runs 1 to 10 add nothing, run 11 starts it a
    // second time and run 21 a third time.
    const size_t expected = run < 11 ? 1 : run < 21 ? 2 : 3;
    ASSERT_EQ(reader->started.size(), expected) << run;
  }
  EXPECT_EQ(reader->started, (std::vector<uint8_t>{176, 176, 176}));
  // A chip resets the count to five: the next arming comes five runs later.
  reader->LayChip(bus, Named(SimChip::Mifare({1, 2, 3, 4}), "Petr"));
  list->Timer1Timer();
  ASSERT_EQ(Rows(), 1);
  for (int run = 1; run <= 5; ++run) list->Timer1Timer();
  // Three starts from before and one from these five runs.
  EXPECT_EQ(reader->started.size(), 4u);
  // Closing the dialog must end the reading as the stop button does, with one cancel sent to the
  // reader.
  list->done(mrCancel);
  EXPECT_EQ(list->DeviceID, 0);
  EXPECT_FALSE(list->TimerOn());
  EXPECT_EQ(reader->cancels, 1);
}

TEST_F(SeznamCipuTest, APulledConfiguratorEndsTheReadingWithTheLinksOneBox) {
  AddReader();
  list->PridavatBtnClick();
  ASSERT_TRUE(list->TimerOn());
  ui.messages.clear();
  bus.Unplug();
  // Long enough for several timer runs; a timer that went on after the failure would put up a box
  // again and again.
  clock.RunFor(5000);
  EXPECT_FALSE(list->TimerOn());
  EXPECT_EQ(list->ListState, 0);
  EXPECT_LE(ui.messages.size(), 1u) << ::testing::PrintToString(ui.Texts());
}

// Level 0 itself is no failure of the login: nothing is shown.
TEST_F(SeznamCipuTest, ALoginRefusedLeavesTheListIdle) {
  AddReader();
  pn->HesloEdit->setText("jiné");
  list->PridavatBtnClick();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(list->ListState, 0);
  EXPECT_FALSE(list->TimerOn());
  // The reading must not be started after a refused login, even though no message tells of it.
  EXPECT_TRUE(reader->started.empty());
}

TEST_F(SeznamCipuTest, TheListIsSavedOwnerOnlyAndAFailureKeepsTheOldFile) {
  const testing::WorkingFolder dir;
  const std::string path = (dir.Path() / "cipy.csv").string();
  ui.fileAnswers.push_back({true, path});
  list->SaveBtnClick();
  std::string text;
  ASSERT_TRUE(ReadWholeFile(path, text, 1 << 20));
  // An empty list still gives a complete file: the UTF-8 mark, the section line and the headings,
  // with CR LF line ends.
  EXPECT_EQ(text, "\xEF\xBB\xBF[Seznam karet]\r\nTyp;ID;Jméno majitele\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask leaves only the permission bits; 0600 is reading and writing for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  list->AddChip(6, "04A1B2C3", "Eva");
  list->ZDveCisla->trigger();
  ui.fileAnswers.push_back({true, path});
  list->SaveBtnClick();
  ASSERT_TRUE(ReadWholeFile(path, text, 1 << 20));
  // The ID is saved in the form being displayed, here the two numbers 161,45763 for the last three
  // bytes, not as the hardware ID.
  EXPECT_EQ(text,
            "\xEF\xBB\xBF[Seznam karet]\r\nTyp;ID;Jméno majitele\r\nDesFire;161,45763;Eva\r\n");

  ::chmod(path.c_str(), 0400);
  ui.fileAnswers.push_back({true, path});
  list->SaveBtnClick();
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Soubor " + path +
                                     " se nepodařilo uložit\r\nSoubor je jen pro čtení."});
  // The refused save must leave the earlier content in place, with the row written before.
  ASSERT_TRUE(ReadWholeFile(path, text, 1 << 20));
  EXPECT_NE(text.find("Eva"), std::string::npos);
}

// The road a new user takes on the demo bus: the reader of type 57 with the
// chips the bus file lays on it in turn.
TEST_F(SeznamCipuTest, CollectingTheDemoReadersChips) {
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  reader = dynamic_cast<CardReader*>(bus.Find(73));
  ASSERT_NE(reader, nullptr);
  SelectReader();
  form->resize(640, 480);
  form->show();
  list->show();
  list->PridavatBtnClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // Time for several chips to be laid on and taken off in turn.
  clock.RunFor(20000);
  // A lower bound only, so more chips in the bus file do not break the test.
  EXPECT_GE(Rows(), 3);
  EXPECT_TRUE(ui.messages.empty());
  std::vector<std::string> names;
  for (int r = 1; r <= Rows(); ++r) names.push_back(Cell(r, scJmeno));
  EXPECT_NE(std::find(names.begin(), names.end(), "Jana Dvořáková"), names.end());
  shots.Grab(*list, "seznam-cipu-collected");
  list->ZDesitkove->trigger();
  shots.Grab(*list, "seznam-cipu-decimal");
  list->ZastavitBtnClick();
  list->hide();
}

TEST(VyberDnu, TicksFromTextAndTheMaskBack) {
  TVyberDnuForm dlg;
  EXPECT_EQ(dlg.windowTitle().toStdString(), "Výběr dnů");
  EXPECT_EQ(dlg.CheckBox7->text().toStdString(), "Neděle");
  EXPECT_TRUE(dlg.BitBtn1->isDefault());
  // Given out of order on purpose: the ticks do not depend on it, and the text made from the mask
  // comes out sorted as 13.
  dlg.SetDaysFromText("3,1");
  EXPECT_TRUE(dlg.CheckBox1->isChecked());
  EXPECT_FALSE(dlg.CheckBox2->isChecked());
  EXPECT_TRUE(dlg.CheckBox3->isChecked());
  // Accepting is what gathers the ticks into Dny, here 1 + 4 = 5 for days 1 and 3.
  dlg.BitBtn1Click();
  EXPECT_EQ(dlg.result(), mrOk);
  EXPECT_EQ(WeekdayMaskToText(dlg.Dny), "13");
  // Numbers outside 1 to 7 and the empty text tick nothing, and they also clear the mask left from
  // the step before.
  for (const char* none : {"8", "0", ""}) {
    dlg.SetDaysFromText(none);
    for (QCheckBox* b : {dlg.CheckBox1, dlg.CheckBox4, dlg.CheckBox7}) EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(dlg.Dny, 0);
  }
  for (QCheckBox* b : {dlg.CheckBox1, dlg.CheckBox2, dlg.CheckBox3, dlg.CheckBox4, dlg.CheckBox5,
                       dlg.CheckBox6, dlg.CheckBox7})
    b->setChecked(true);
  dlg.BitBtn1Click();
  // Seven days give 1 + 2 + 4 + 8 + 16 + 32 + 64 = 127.
  EXPECT_EQ(dlg.Dny, 127);
  EXPECT_EQ(WeekdayMaskToText(dlg.Dny), "1234567");
  // The lowest bit is day 1: bit 1 ticks the second box and bit 6 the seventh.
  dlg.SetDays(0b1000010);
  EXPECT_TRUE(dlg.CheckBox2->isChecked());
  EXPECT_TRUE(dlg.CheckBox7->isChecked());
  EXPECT_FALSE(dlg.CheckBox1->isChecked());
}

}  // namespace
}  // namespace vemo
