// The ringing table dialog and the Gensa Bix and Gensa Bix Diru forms on the
// simulated bus, and the panels' whole roads on the demo bus: scan, select,
// Přečíst, Vyzvánění or the lock sound, Zapsat, read again, save and reopen
// the project, Konfigurovat. With VEMO_SHOTS naming a folder the steps are
// grabbed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include "buslink/ModalResult.h"
#include "buslink/NotaUnit.h"
#include "buslink/QtPlacement.h"
#include "buslink/VyberZvukuUnit.h"
#include "buslink/tests/forms/ModalRun.h"
#include "buslink/tests/support/FakePortAudio.h"
#include "devices/access/PristupRDUnit.h"
#include "devices/panels/GensaBixUnit.h"
#include "devices/panels/GensaBixVovuUnit.h"
#include "devices/panels/KeyboardReconfigUnit.h"
#include "devices/panels/VyzvaneniGensaUnit.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/GensaBix.h"

namespace vemo {
namespace {

using testing::RunModal;
using Bytes = std::vector<uint8_t>;

// Presses the forms' own buttons and checks what lands in the record, the Zmena mark and the
// simulated panel's memory. The ring dialog is first tested alone, with a fake UI and fake audio.
// For the panel forms the fixture builds the dialogs too and publishes them through global
// pointers, because the ring table, the access codes and the key map live there and not in the
// panel form. A modal dialog blocks its caller, so the steps inside it are queued before it opens.
// The road tests scan the demo bus, then edit, write and read back. This helper gives a new Diru's
// settings, used to wipe a form between saving and opening a file.
GensaBixSettings SettingsOfNewForm() {
  const TGensaBix r = GensaBixDefaults(kGensaBixDiruType);
  return {GensaBixToFields(r), r.Tlacitka, r.VyzvaneniBytu, {}};
}

// Runs `act` once the next modal dialog is up, then `open` opens it; a
// dialog `act` left open is closed.
template <typename Dialog, typename Act, typename Open>
void WhenShown(Dialog& dialog, Act act, Open open) {
  // The zero timer is queued first and fires inside the dialog's own event loop, once `open` has
  // blocked there. The lambda holds references to this call's arguments, so `open` must not return
  // before the dialog has closed.
  QTimer::singleShot(0, &dialog, [&] {
    act();
    // If `act` pressed a closing button, the dialog is already hidden and its result stands.
    // Otherwise done() ends the modal loop, so a failed step cannot hang the test.
    if (dialog.isVisible()) dialog.done(testing::kStillOpen);
  });
  open();
}

// The dialog without a panel form or a bus: the table is put in and read out through its public
// VyzvaneniBytu.
class RingDialogTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  testing::FakeProgress progress;
  // The ports are global. The former ones are put back in TearDown, or later code would hold
  // pointers to this fixture's destroyed fakes.
  Ports saved_;
  TNotaForm nota;
  testing::FakePortAudio audio;
  TVyzvaneniGensaForm dlg;

  void SetUp() override {
    saved_ = CurrentPorts();
    SetPorts({&ui, &progress, nullptr});
    audio.metered = true;
    // The table must be set before LoadRingGrid, which fills the cells from it.
    dlg.VyzvaneniBytu = GensaBixDefaults(kGensaBixType).VyzvaneniBytu;
    dlg.LoadRingGrid();
  }
  void TearDown() override {
    // Whether a tune plays is static state that outlives the dialog, so it is stopped here before
    // the next test looks at it.
    TNotaForm::StopTune();
    SetPorts(saved_);
  }
  // Row 0 is the heading, so a row's number is also its flat number. The row must lie in 0-255:
  // item() gives null outside the grid and is dereferenced here.
  QString Cell(int row) const { return dlg.ZvukyGrid->item(row, 1)->text(); }
};

// 256 rows are the heading plus flats 1-255, so entry 0 of the table has no row to edit.
TEST_F(RingDialogTest, DesignAndGrid) {
  EXPECT_EQ(dlg.windowTitle(), "Vyzvánění");
  EXPECT_EQ(dlg.ZvukyGrid->rowCount(), 256);
  EXPECT_EQ(dlg.ZvukyGrid->item(0, 0)->text(), "Číslo bytu");
  EXPECT_EQ(dlg.ZvukyGrid->item(0, 1)->text(), "Vyzvánění");
  EXPECT_EQ(dlg.ZvukyGrid->item(255, 0)->text(), "255");
  EXPECT_EQ(Cell(9), "1");
  EXPECT_EQ(dlg.DeleniEdit->value(), 1);
  EXPECT_EQ(dlg.DeleniEdit->maximum(), 23);
  EXPECT_EQ(dlg.BitBtn3->toolTip(), "Rozdělí melodie podle zadané hodnoty");
}

// The buttons change just the grid; OK carries the cells over into the table.
TEST_F(RingDialogTest, SpreadSetAndOk) {
  dlg.DeleniEdit->setValue(4);
  dlg.BitBtn3->click();
  // Flat n gets tune (n - 1) mod 4: flat 1 gets 0, flat 4 gets 3, and flat 5 starts again at 0.
  EXPECT_EQ((QStringList{Cell(1), Cell(2), Cell(3), Cell(4), Cell(5)}),
            (QStringList{"0", "1", "2", "3", "0"}));
  // A divisor of 0 spreads over 16 tunes: flat 16 gets 15 and flat 17 is back at 0.
  dlg.DeleniEdit->setValue(0);
  dlg.BitBtn3->click();
  EXPECT_EQ(Cell(17), "0");
  EXPECT_EQ(Cell(16), "15");
  dlg.DeleniEdit->setValue(23);
  // This button gives the spin field's number itself to the whole column; the first and the last
  // flat are looked at.
  dlg.BitBtn4->click();
  EXPECT_EQ(Cell(1), "23");
  EXPECT_EQ(Cell(255), "23");
  // The limit of 23 belongs to the spin field. A number typed into a cell may go beyond it.
  dlg.ZvukyGrid->item(200, 1)->setText("200");
  EXPECT_EQ(RunModal(dlg, [&] { dlg.BitBtn1->click(); }), mrOk);
  EXPECT_EQ(dlg.VyzvaneniBytu[1], 23);
  EXPECT_EQ(dlg.VyzvaneniBytu[200], 200) << "any tune number 0-255 is taken";
}

// OK checks the rows before it stores them: a bad one leaves the dialog open and the table as it
// was.
TEST_F(RingDialogTest, BadRowKeepsTheDialogAndStornoTheTable) {
  const TRingTable before = dlg.VyzvaneniBytu;
  dlg.DeleniEdit->setValue(4);
  dlg.BitBtn3->click();
  dlg.ZvukyGrid->item(7, 1)->setText("");
  EXPECT_EQ(RunModal(dlg,
                     [&] {
                       // The refused OK does not end the modal run, so Storno can still be pressed
                       // in the same run and gives the result mrCancel.
                       dlg.BitBtn1->click();
                       EXPECT_TRUE(dlg.isVisible());
                       dlg.BitBtn2->click();
                     }),
            mrCancel);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba na řádku 7"});
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  // The cursor is moved to the refused row, so the user lands on the cell to mend.
  EXPECT_EQ(dlg.ZvukyGrid->currentRow(), 7);
  // The spread had already turned flat 9 from 1 to 0 in the grid, so an unchanged table shows that
  // the edits stayed in the cells.
  EXPECT_EQ(dlg.VyzvaneniBytu, before) << "Storno after a refused OK";
}

// Leaving the grid takes the current cell into PreviewTune; the button then plays that number or
// stops what is playing. The exit handlers are called directly, with no real change of focus.
TEST_F(RingDialogTest, PreviewRepeatsTheCellsTuneUntilPressedAgain) {
  dlg.ZvukyGrid->item(3, 1)->setText("5");
  dlg.ZvukyGrid->setCurrentCell(3, 1);
  dlg.ZvukyGridExit();
  EXPECT_EQ(dlg.PreviewTune, 5);
  dlg.PlayBtnClick();
  ASSERT_EQ(audio.Opened(), 1);
  EXPECT_FALSE(TNotaForm::IsTuneStopped());
  const size_t once = RenderTune(RingTune(5)).size();
  // Asks for one whole pass and 8 buffers more. The division drops less than one buffer, so output
  // longer than `once` means the tune has started again.
  audio.Pull(int(once / kTuneFramesPerBuffer) + 8);
  EXPECT_FALSE(TNotaForm::IsTuneStopped()) << "the tune repeats";
  EXPECT_GT(audio.Output().size(), once);
  dlg.PlayBtnClick();
  EXPECT_TRUE(TNotaForm::IsTuneStopped());

  // 200 only stops; so does the header row.
  dlg.ZvukyGrid->item(3, 1)->setText("200");
  dlg.ZvukyGridExit();
  // 200 is a number OK accepts for a flat, yet it has no preview: PreviewTune becomes -1, and the
  // press opens no second stream.
  EXPECT_EQ(dlg.PreviewTune, -1);
  dlg.PlayBtnClick();
  EXPECT_EQ(audio.Opened(), 1);
  // The spin field's exit previews its value; hiding stops the tune.
  dlg.DeleniEdit->setValue(16);
  dlg.DeleniEditExit();
  dlg.PlayBtnClick();
  EXPECT_FALSE(TNotaForm::IsTuneStopped());
  // The tune already plays when the dialog is shown; closing it by Storno hides it, and that ends
  // the tune.
  EXPECT_EQ(RunModal(dlg, [&] { dlg.BitBtn2->click(); }), mrCancel);
  EXPECT_TRUE(TNotaForm::IsTuneStopped());
}

// Both panel forms with the dialogs they share. Editing a dialog's public table stands for the
// user's work in that dialog.
class GensaBixFormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TGensaBixForm> bix;
  std::unique_ptr<TGensaBixVovuForm> diru;
  std::unique_ptr<TVyberZvukuForm> zvuk;
  std::unique_ptr<TVyzvaneniGensaForm> ring;
  std::unique_ptr<TPristupRDForm> kody;
  std::unique_ptr<TKeyboardReconfigForm> keys;

  void SetUp() override {
    // The base comes first: the list form and the bus it sets up are used by what follows.
    // ResetDoorPanels clears global state such as the key map, here and again in TearDown.
    DeviceListFixture::SetUp();
    ResetDoorPanels();
    RegisterGensaBixFamily();
    Hw().DevTypes.push_back({6, "Gensa Bix", "GB"});
    Hw().DevTypes.push_back({51, "Gensa Bix Diru", "GensaBixVovu"});
    ring = std::make_unique<TVyzvaneniGensaForm>();
    VyzvaneniGensaForm = ring.get();
    kody = std::make_unique<TPristupRDForm>();
    PristupRDForm = kody.get();
    keys = std::make_unique<TKeyboardReconfigForm>();
    KeyboardReconfigForm = keys.get();
    bix = std::make_unique<TGensaBixForm>();
    GensaBixForm = bix.get();
    diru = std::make_unique<TGensaBixVovuForm>();
    GensaBixVovuForm = diru.get();
    zvuk = std::make_unique<TVyberZvukuForm>();
    VyberZvukuForm = zvuk.get();
  }
  void TearDown() override {
    // A global pointer is cleared before its form is destroyed, so none names a dead form, and the
    // panel forms go before the dialogs they use.
    VyberZvukuForm = nullptr;
    GensaBixVovuForm = nullptr;
    diru.reset();
    zvuk.reset();
    GensaBixForm = nullptr;
    KeyboardReconfigForm = nullptr;
    PristupRDForm = nullptr;
    VyzvaneniGensaForm = nullptr;
    bix.reset();
    keys.reset();
    kody.reset();
    ring.reset();
    ResetDoorPanels();
    DeviceListFixture::TearDown();
  }
  // Gives -1 when the ID is not in the list, so callers check it before using it as an index. Look
  // it up again after the list has been rebuilt.
  int IndexOf(int id) const {
    for (size_t i = 0; i < Devices().size(); ++i)
      if (Devices()[i].ID == id) return int(i);
    return -1;
  }
  // Setting the index just moves the selection; VypisClick does what a user's click does and opens
  // the entry's form.
  void Select(int index) {
    form->SetVypisItemIndex(index);
    form->VypisClick();
  }
  // A reference into the live entry, which must hold a TGensaBix. Tests that compare with an
  // earlier state take a copy.
  TGensaBix& Record(int index) { return *Devices()[size_t(index)].Record<TGensaBix>(); }
  // The demo bus scanned from `from` to `to` and the panel `id` opened.
  void ScanAndOpen(int id, int to, sim::GensaBixPanel*& panel, int& index) {
    // The factory must be known before the bus file is loaded, or the file's panels could not be
    // made as GensaBixPanel. A fatal check here leaves just this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    sim::AddGensaBixFactory(bus);
    std::string err;
    ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
    // The neighbour the scans of 54 meet, so the scan tells of no unknown type.
    Hw().DevTypes.push_back({29, "Gensa ZR", "GensaZR"});
    panel = dynamic_cast<sim::GensaBixPanel*>(bus.Find(id));
    ASSERT_NE(panel, nullptr);
    form->resize(640, 480);
    form->show();
    // The wanted panel's own ID is the lower end of the scan, as in 54 to 55.
    ASSERT_TRUE(form->FastSearch(id, to));
    index = IndexOf(id);
    ASSERT_GE(index, 0);
    Select(index);
  }
};

TEST_F(GensaBixFormTest, ShowAndZmenitTakeTheDialogsTables) {
  form->AddDevice(7, kGensaBixType);
  // A new entry comes with the mark set. It is cleared so that the 1 checked below can come from
  // Změnit alone.
  Devices()[0].Zmena = 0;
  Select(0);
  ASSERT_TRUE(bix->isVisible());
  EXPECT_EQ(bix->windowTitle(), "Gensa Bix Diru");
  EXPECT_EQ(bix->IDEdit->text(), "7");
  EXPECT_TRUE(bix->IDEdit->isReadOnly());
  // Times are kept in tenths of a second: a record value of 30 shows as 3.0, and 2.5 typed below
  // is stored as 25.
  EXPECT_EQ(bix->ZamekEdit->text(), "3.0");
  EXPECT_EQ(bix->AdresaTlacitekEdit->text(), "20");
  EXPECT_TRUE(bix->ServisBtn->isEnabled());  // the service window has landed
  EXPECT_EQ(ring->VyzvaneniBytu[9], 1);

  // The access editor: 1024 entries, the panel's ID as device and gate.
  WhenShown(
      *kody,
      [&] {
        EXPECT_EQ(kody->MaxPocet, 1024);
        EXPECT_EQ(kody->IDZarizeni, 7);
        EXPECT_EQ(kody->IDBrany, 7);
        kody->done(mrCancel);
      },
      [&] { bix->KodyBtnClick(); });
  kody->Seznam = {{"0A1B2C3D4E", 1, 2, 9, 300}};
  // These tables belong to the dialogs and the shared panel state. The record does not see them
  // until Změnit gathers them.
  ring->VyzvaneniBytu[4] = 17;
  DoorPanels().KeyMap[3] = 40;
  bix->ZamekEdit->setText("2.5");
  bix->ZmenitButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  const TGensaBix& r = Record(0);
  EXPECT_EQ(r.Zamek, 25);
  EXPECT_EQ(r.VyzvaneniBytu[4], 17);
  EXPECT_EQ(r.Tlacitka[3], 40);
  // A type-6 record keeps the code and the next two numbers; the last two, 9 and 300, come back as
  // 0.
  EXPECT_EQ(r.Pristupy, (std::vector<TPristupRD>{{"0A1B2C3D4E", 1, 2, 0, 0}}));
  EXPECT_EQ(Devices()[0].Zmena, 1);

  // A refused field stores nothing.
  Devices()[0].Zmena = 0;
  // A decimal comma is not accepted. The refusal comes before anything is stored, so the record
  // and the mark both stay.
  bix->ZamekEdit->setText("2,5");
  bix->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chybně zadaná doba otevření zámku (1-25)"});
  EXPECT_EQ(Record(0).Zamek, 25);
  EXPECT_EQ(Devices()[0].Zmena, 0);
}

TEST_F(GensaBixFormTest, FailedWriteIsReportedAndKeepsTheMark) {
  // The bus owns the panel; the reference is kept to plan the failure and stays good as long as
  // the bus holds the panel.
  auto& d = static_cast<sim::GensaBixPanel&>(
      bus.Add(std::make_unique<sim::GensaBixPanel>(5, kGensaBixType)));
  form->AddDevice(5, kGensaBixType);
  Select(0);
  // The write breaks off at EEPROM address 160, and the message must name that same address.
  d.FailWriteAt(sim::MemoryDevice::Memory::Eeprom, 160);
  bix->WriteButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při zápisu do EEPROM na adrese 160"});
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  // The error path must also undo what the write did to the screen: the form usable again, the
  // progress window gone.
  EXPECT_TRUE(bix->isEnabled());
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(Devices()[0].Zmena, 1) << "a failed write keeps the mark";
}

TEST_F(GensaBixFormTest, RoadOnTheDemoBus) {
  testing::RoadShots shots;
  sim::GensaBixPanel* panel = nullptr;
  int index = -1;
  ASSERT_NO_FATAL_FAILURE(ScanAndOpen(1, 9, panel, index));
  ASSERT_TRUE(bix->isVisible());
  shots.Grab(*bix, "selected");

  // Přečíst: the six entries of the demo panel, the entry untouched.
  const int zmena = Devices()[size_t(index)].Zmena;
  bix->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  ASSERT_EQ(kody->Seznam.size(), 6u);
  EXPECT_EQ(kody->Seznam[4], (TPristupRD{"10203", 6, 0, 0, 0}));
  EXPECT_EQ(kody->Seznam[5], (TPristupRD{"908070", 5, 0, 0, 0}));
  EXPECT_EQ(bix->HovorEdit->text(), "120");
  // Reading fills the form and its dialogs. The record and its mark stay as they were until Změnit
  // or Zapsat.
  EXPECT_EQ(Devices()[size_t(index)].Zmena, zmena);
  EXPECT_TRUE(Record(index).Pristupy.empty());
  shots.Grab(*bix, "read");

  // Vyzvánění: Rozdělit by 4, OK.
  WhenShown(
      *ring,
      [&] {
        ring->DeleniEdit->setValue(4);
        ring->BitBtn3->click();
        shots.Grab(*ring, "ringing");
        ring->BitBtn1->click();
      },
      [&] { bix->VyzvaneniBtnClick(); });
  // By the same rule, (5 - 1) mod 4 is 0 and (8 - 1) mod 4 is 3.
  EXPECT_EQ(ring->VyzvaneniBytu[5], 0);
  EXPECT_EQ(ring->VyzvaneniBytu[8], 3);

  // Zapsat: the record takes the tables and goes to the panel.
  bix->CasHeslaEdit->setText("2.5");
  bix->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0);
  EXPECT_EQ(Record(index).Pristupy.size(), 6u);
  // 2.5 s goes out as 25 tenths in EEPROM byte 5.
  EXPECT_EQ(panel->eeprom[5], 25);
  // The ring table starts at EEPROM byte 48 with one byte a flat, so flat 8 is byte 56.
  EXPECT_EQ(panel->eeprom[48 + 8], 3);
  // Access entries take 16 bytes each from flash address 256. Six of them end at 351; byte 362
  // lies in the seventh place, which must stay blank at 0xFF.
  EXPECT_EQ(panel->flash[256 + 6 * 16 + 10], 0xFF);
  shots.Grab(*form, "written");

  // Read again: the panel holds what was written.
  bix->CasHeslaEdit->setText("");
  // Field, table and list are emptied first, so the values checked next can have come from the
  // panel alone.
  ring->VyzvaneniBytu.fill(0);
  kody->Seznam.clear();
  bix->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(bix->CasHeslaEdit->text(), "2.5");
  EXPECT_EQ(ring->VyzvaneniBytu[8], 3);
  EXPECT_EQ(kody->Seznam.size(), 6u);
  shots.Grab(*bix, "read-again");
}

// Picks sound `n` in the sound picker opened by the Diru's button and closes
// it with OK or Storno.
void PickLockSound(TGensaBixVovuForm& form, TVyberZvukuForm& picker, int n, bool ok) {
  WhenShown(
      picker,
      [&] {
        // The position in the list is the sound's number: choosing index 12 puts 12 in the field.
        picker.VyberZvukuCB->setCurrentIndex(n);
        (ok ? picker.BitBtn1 : picker.BitBtn2)->click();
      },
      [&] { form.ZvukZamkuSB->click(); });
}

TEST_F(GensaBixFormTest, DiruFormShowsItsFieldsAndPicksTheLockSound) {
  form->AddDevice(54, kGensaBixDiruType);
  Select(0);
  ASSERT_TRUE(diru->isVisible());
  EXPECT_FALSE(bix->isVisible());
  EXPECT_EQ(diru->windowTitle(), "Gensa Bix Diru v.2");
  EXPECT_EQ(diru->IDEdit->text(), "54");
  EXPECT_EQ(diru->HlasitostReproduktoruEdit->maximum(), 31);
  EXPECT_EQ(diru->HlasitostReproduktoruEdit->value(), 27);
  EXPECT_EQ(diru->HlasitostInfoEdit->value(), 22);
  EXPECT_EQ(bix->HlasitostInfoEdit->maximum(), 8);
  EXPECT_EQ(diru->HesloEINKEdit->text(), "-----");
  EXPECT_EQ(diru->OznamovatEdit->text(), "0");
  // The type-6 form has this member too but makes no control for it, so code that serves both
  // forms must test it for null.
  EXPECT_EQ(bix->HesloEINKEdit, nullptr);
  EXPECT_TRUE(diru->OpenButton->isEnabled());
  EXPECT_TRUE(diru->SaveButton->isEnabled());
  EXPECT_TRUE(diru->ServisBtn->isEnabled());  // its service window has landed

  // The picker starts at the field's sound; Storno leaves it, OK takes the pick.
  diru->ZvukZamkuEdit->setValue(3);
  // Starts at a value no list position has, so a picker that did not open fails the check for 3.
  int shownAt = -1;
  QPoint pickerAt;
  // The main window places windows across; the picker keeps the field's height.
  SetPlacementRoutine([](int x) { return x; });
  WhenShown(
      *zvuk,
      [&] {
        shownAt = zvuk->VyberZvukuCB->currentIndex();
        pickerAt = zvuk->pos();
        zvuk->VyberZvukuCB->setCurrentIndex(9);
        zvuk->BitBtn2->click();
      },
      [&] { diru->ZvukZamkuSB->click(); });
  EXPECT_EQ(shownAt, 3);
  // The placement routine is global; the empty one takes the test's own away again.
  SetPlacementRoutine({});
  EXPECT_NEAR(pickerAt.y(), diru->ZvukZamkuEdit->mapToGlobal(QPoint(0, 0)).y(), 5)
      << "at the field";
  // Sound 9 was chosen in the picker, but Storno leaves the field at 3.
  EXPECT_EQ(diru->ZvukZamkuEdit->value(), 3);
  PickLockSound(*diru, *zvuk, 12, true);
  EXPECT_EQ(diru->ZvukZamkuEdit->value(), 12);

  // Změnit: an empty nameplate password asks; No keeps the record.
  const TGensaBix before = Record(0);
  diru->HesloEINKEdit->clear();
  diru->OznamovatEdit->setText("17");
  diru->PrepocitatKlavesniciCB->setChecked(true);
  ui.answers = {mbNo};
  diru->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chcete povolit neplatné heslo?"});
  EXPECT_EQ(Record(0), before);
  // Emptied so that the next check speaks of the second press alone.
  ui.messages.clear();
  diru->HesloEINKEdit->setText("54321");
  diru->ZmenitButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Record(0).ZvukZamku, 12);
  EXPECT_EQ(Record(0).Oznamovat, 17);
  EXPECT_EQ(Record(0).HesloEINK, (std::array<uint8_t, 5>{'5', '4', '3', '2', '1'}));
  // The test ticked one box; the other flag comes from the defaults and must survive the store.
  EXPECT_EQ(Record(0).Volby, kBixZrusitHovor | kBixPrepocitatKlavesnici);

  // A type-6 entry is refused by the type-51 form.
  form->AddDevice(7, kGensaBixType);
  // Just the selection moves, with no click, so the Diru form stays up while the selected entry is
  // a type-6 one.
  form->SetVypisItemIndex(IndexOf(7));
  diru->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kLostRecordText});
}

TEST_F(GensaBixFormTest, SettingsFileSavesAndOpensTheFormAndItsDialogs) {
  testing::TempFolder dir("gensa_bix_settings");
  const std::string path = dir.Path("diru.gensa");
  diru->CasHeslaEdit->setText("2.5");
  diru->ZvukZamkuEdit->setValue(12);
  diru->HesloEINKEdit->setText("12-45");
  diru->HlasitostInfoEdit->setValue(30);
  DoorPanels().KeyMap[7] = 70;
  ring->VyzvaneniBytu[3] = 21;
  kody->Seznam = {{"1234", 2, 0, 0, 0}};
  // One prepared answer for one file dialog: accepted, with this path.
  ui.fileAnswers = {{true, path}};
  diru->SaveButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  namespace fs = std::filesystem;
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write)
      << "the file holds the nameplate password and codes";

  const GensaBixSettings saved = diru->Settings();
  // Puts defaults in the form, the ring table and the code list, so the equality below shows that
  // the file brought them back.
  diru->SetSettings(SettingsOfNewForm());
  ui.fileAnswers = {{true, path}};
  diru->OpenButtonClick();
  EXPECT_EQ(diru->Settings(), saved);
  EXPECT_EQ(diru->CasHeslaEdit->text(), "2.5");
  EXPECT_EQ(diru->ZvukZamkuEdit->value(), 12);
  EXPECT_EQ(kody->Seznam.size(), 1u);

  // The type-6 form's file in the type-51 form leaves the three controls.
  const std::string six = dir.Path("bix.gensa");
  ui.fileAnswers = {{true, six}};
  bix->SaveButtonClick();
  diru->OznamovatEdit->setText("99");
  ui.fileAnswers = {{true, six}};
  diru->OpenButtonClick();
  EXPECT_EQ(diru->OznamovatEdit->text(), "99");
  EXPECT_EQ(diru->HesloEINKEdit->text(), "12-45");
  // Cancelled dialogs do nothing.
  diru->OpenButtonClick();
  // The prepared answers are used up by now, and the fake UI takes that as a cancel.
  diru->SaveButtonClick();
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GensaBixFormTest, DiruRoadOnTheDemoBus) {
  testing::RoadShots shots;
  sim::GensaBixPanel* panel = nullptr;
  int index = -1;
  ASSERT_NO_FATAL_FAILURE(ScanAndOpen(54, 55, panel, index));
  ASSERT_EQ(Devices()[size_t(index)].Typ, kGensaBixDiruType);
  ASSERT_TRUE(diru->isVisible());
  shots.Grab(*diru, "diru-selected");

  // Moved away from the panel's value, so the 27 after reading is known to come from the bus.
  diru->HlasitostReproduktoruEdit->setValue(0);
  diru->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(diru->HlasitostReproduktoruEdit->value(), 27);

  // The lock sound from the picker, a nameplate password, Zapsat.
  PickLockSound(*diru, *zvuk, 12, true);
  diru->PageControl1->setCurrentIndex(1);
  diru->HesloEINKEdit->setText("12345");
  diru->OznamovatEdit->setText("5");
  shots.Grab(*diru, "diru-lock-sound");
  diru->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0);
  EXPECT_EQ(panel->eeprom[14], 12);
  // The password is five characters in EEPROM bytes 18-22, and byte 23 after it holds Oznamovat.
  EXPECT_EQ(std::string(panel->eeprom.begin() + 18, panel->eeprom.begin() + 23), "12345");
  EXPECT_EQ(panel->eeprom[23], 5);
  // A copy, since reopening the project rebuilds the list; the index is looked up again for the
  // same reason.
  const TGensaBix written = Record(index);

  // The project keeps the record; the form shows it again.
  testing::TempFolder dir("gensa_bix_road");
  ASSERT_TRUE(testing::SaveAndReopenProject(progress, dir.Path("demo.rediredi")));
  index = IndexOf(54);
  ASSERT_GE(index, 0);
  EXPECT_EQ(Devices()[size_t(index)].Typ, kGensaBixDiruType);
  EXPECT_EQ(Record(index), written);
  Select(index);
  ASSERT_TRUE(diru->isVisible());
  EXPECT_EQ(diru->ZvukZamkuEdit->value(), 12);
  EXPECT_EQ(diru->HesloEINKEdit->text(), "12345");
  shots.Grab(*form, "diru-reopened");

  // Konfigurovat writes bytes 18-23 from the record.
  Record(index).HesloEINK = {'9', '8', 0xFF, '6', '5'};
  Record(index).Oznamovat = 200;
  // Writing to the record directly does not set the mark, so it is set by hand; Konfigurovat must
  // clear it.
  Devices()[size_t(index)].Zmena = 1;
  ui.messages.clear();
  form->KonfigurovatButtonClick();
  // The last message is added to a failure if there is one; back() must not be called on an empty
  // list.
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0) << (ui.messages.empty() ? "" : ui.Texts().back());
  EXPECT_EQ(Bytes(panel->eeprom.begin() + 18, panel->eeprom.begin() + 24),
            (Bytes{'9', '8', 0xFF, '6', '5', 200}));
  EXPECT_EQ(panel->eeprom[0], 54);
  shots.Grab(*form, "diru-configured");
}

}  // namespace
}  // namespace vemo
