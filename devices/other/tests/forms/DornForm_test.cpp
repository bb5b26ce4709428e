// The Dorn form on the simulated monitor: the road a new user takes on the
// demo bus, the chip list, the presented chip, the live level view, the
// checks of Změnit, the logins of Zapsat and the settings file. With
// VEMO_SHOTS naming a folder the road's steps are grabbed there as PNGs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/TypeIntoCombo.h"
#include "controls/EditsUnit.h"
#include "controls/GroupsUnit.h"
#include "devices/other/DornUnit.h"
#include "mainwindow/ReaderLogin.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "platform/IniFile.h"
#include "platform/Random.h"
#include "sim/devices/DornMonitor.h"

namespace vemo {
namespace {

using sim::DornMonitor;

// Exercises the Dorn form together with a simulated monitor, the device list and a clock the tests
// advance themselves. A read moves the monitor's EEPROM and flash into the form's fields and chip
// grid; Změnit checks these and stores them in the list entry, and Zapsat does the same before
// sending the entry to the monitor. Logins depend on the process-wide Cipher() and DornAccess()
// state, which is why it is reset around each test. The live view is driven by a timer, so its
// labels change only when a test runs the clock.
class DornFormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TDornForm> dorn;
  testing::RoadShots shots;

  // The cipher and access state are global, so leftovers from an earlier test would change which
  // login succeeds. They are reset before the form is built, and the global DornForm is then
  // pointed at this test's form.
  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetCipher();
    DornAccess() = {};
    Hw().DevTypes.push_back({62, "Dorn", "Dorn"});
    RegisterDornFamily();
    dorn = std::make_unique<TDornForm>();
    DornForm = dorn.get();
  }
  // The global pointer is cleared before the form it points to is destroyed, so it never dangles.
  // The random source is reset as well because a test may have installed its own, and the base
  // fixture goes last since it was set up first.
  void TearDown() override {
    DornForm = nullptr;
    dorn.reset();
    ModulePermissionDialog() = {};
    SetRandomSource({});
    DornAccess() = {};
    ResetCipher();
    DeviceListFixture::TearDown();
  }
  // A monitor at `id` holding `r` (its password the default one, enciphered
  // when `mode` is not 0) and its list entry, opened in the form.
  DornMonitor* AddMonitor(uint8_t mode = 1, int id = 84) {
    // The bus takes ownership; the raw pointer is only for inspecting the monitor and for setting
    // up its answers.
    auto* m = static_cast<DornMonitor*>(&bus.Add(std::make_unique<DornMonitor>(id)));
    TDorn r = DornDefaults();
    r.Heslo = Cipher().DefaultPassword;
    r.Sifrovani = mode;
    r.Popis = "Sklad";
    const TDevMemory image = EncodeDorn(r, id);
    std::copy(image.Eeprom.begin(), image.Eeprom.end(), m->eeprom.begin());
    std::copy(image.Flash.begin(), image.Flash.end(), m->flash.begin());
    // Only the ID and type go to the list entry. The name "Sklad" and the other values of `r`
    // exist just in the monitor until a test reads them.
    const int32_t index = AddDevice(id, kDornType);
    form->SetVypisItemIndex(index);
    form->VypisClick();
    return m;
  }
  int32_t Index() const { return form->VypisItemIndex(); }
  // The reference leads into the list entry itself, so a test that needs the earlier state has to
  // copy it, as `before` does.
  const TDorn& Entry() const { return *Devices()[size_t(Index())].Record<TDorn>(); }
  // A cell without an item gives an empty string, so a missing cell and an empty one look the same
  // to the caller.
  std::string Cell(int row, int column) const {
    const QTableWidgetItem* item = dorn->SeznamCipu->item(row, column);
    return item ? item->text().toStdString() : std::string();
  }
  // Replaces the whole grid. Rows are created through the form's own Add button, which has to
  // append at the end, because the texts go into the last row. The table owns the items passed to
  // setItem.
  void SetRows(const std::vector<std::pair<std::string, std::string>>& rows) {
    dorn->SeznamCipu->setRowCount(0);
    for (const auto& [type, id] : rows) {
      dorn->AddBtnClick();
      const int row = dorn->SeznamCipu->rowCount() - 1;
      dorn->SeznamCipu->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(type)));
      dorn->SeznamCipu->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(id)));
    }
  }
  // Selecting a tab has side effects: the measuring tab starts the live view and leaving it stops
  // it. A caption that matches no tab leaves the current one selected.
  void ShowTab(const char* caption) {
    for (int i = 0; i < dorn->PageControl->count(); ++i)
      if (dorn->PageControl->tabText(i) == QString::fromUtf8(caption))
        dorn->PageControl->setCurrentIndex(i);
  }
  std::string Text(const QLabel* l) const { return l->text().toStdString(); }
};

TEST_F(DornFormTest, ReadAddAPresentedChipWriteAndWatchTheLevelOnTheDemoBus) {
  // The Dorn factory is registered before the bus file is loaded, so that the monitor at 84 can be
  // created from it as a DornMonitor.
  sim::AddDornFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  auto* monitor = dynamic_cast<DornMonitor*>(bus.Find(84));
  ASSERT_NE(monitor, nullptr);
  const int32_t index = AddDevice(84, kDornType);
  form->resize(640, 480);
  form->show();
  form->SetVypisItemIndex(index);
  form->VypisClick();
  ASSERT_TRUE(dorn->isVisible());
  EXPECT_EQ(dorn->IDEdit->text(), "84");
  EXPECT_EQ(dorn->PopisEdit->text(), "Dorn");
  EXPECT_EQ(dorn->HesloEdit->echoMode(), QLineEdit::Password);
  EXPECT_EQ(dorn->SeznamCipu->rowCount(), 0);
  shots.Grab(*dorn, "dorn-opened");

  // The password field is empty: the persistent login gets in with the
  // access password.
  dorn->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(DornAccess().AccessLevel, 2);
  EXPECT_EQ(dorn->PopisEdit->text(), "Nádrž sklad");
  EXPECT_EQ(dorn->HesloEdit->text(), "trombix");
  ASSERT_EQ(dorn->SeznamCipu->rowCount(), 2);
  EXPECT_EQ(Cell(0, 0), "MiFare 1k");
  EXPECT_EQ(Cell(0, 1), "1A2B3C4D");
  EXPECT_EQ(Cell(1, 0), "MiFare 4k7");
  EXPECT_EQ(Cell(1, 1), "04112233445566");
  EXPECT_TRUE(dorn->isEnabled());
  EXPECT_FALSE(progress.visible);
  // Přečíst leaves the entry alone.
  EXPECT_EQ(Devices()[size_t(index)].Record<TDorn>()->Popis, "Dorn");

  // The chip held to it comes enciphered twice at level 2.
  ShowTab(kChipTabCaption);
  dorn->PrilozBtnClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  ASSERT_EQ(dorn->SeznamCipu->rowCount(), 3);
  EXPECT_EQ(Cell(2, 0), "MiFare 1k");
  EXPECT_EQ(Cell(2, 1), "04A73C19");
  EXPECT_EQ(dorn->SeznamCipu->currentRow(), 2);
  EXPECT_EQ(dorn->SeznamCipu->currentColumn(), 1);
  shots.Grab(*dorn, "dorn-chips");
  // Moving the selection to the first row makes the later check meaningful: the form itself has to
  // jump back to row 2, where the duplicate ID is.
  dorn->SeznamCipu->setCurrentCell(0, 0);
  dorn->PrilozBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"ID již existuje v seznamu"});
  EXPECT_EQ(dorn->SeznamCipu->rowCount(), 3);
  EXPECT_EQ(dorn->SeznamCipu->currentRow(), 2);
  ui.messages.clear();

  // Zapsat first takes the fields into the entry, which is why the entry now has the name read
  // from the monitor and the third chip.
  dorn->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  const TDorn& written = *Devices()[size_t(index)].Record<TDorn>();
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0);
  EXPECT_EQ(Devices()[size_t(index)].Popis, "Nádrž sklad");
  ASSERT_EQ(written.Cipy.size(), 3u);
  // Chip slots take 8 bytes each from flash address 256, so the third is at 256 + 2 * 8 = 272. It
  // holds type 1, the four ID bytes and 0xFF padding; the ninth byte checked is the type of the
  // next, empty slot.
  EXPECT_EQ(std::vector<uint8_t>(monitor->flash.begin() + 272, monitor->flash.begin() + 281),
            (std::vector<uint8_t>{1, 0x04, 0xA7, 0x3C, 0x19, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(monitor->flashCommits, 0);
  // The table last put into a monitor is the written one.
  EXPECT_EQ(Cipher().LastCodeTable, written.CodeTable);
  EXPECT_TRUE(dorn->isEnabled());

  // The live view follows the simulated distance.
  monitor->sweepMm = 0;
  // Level and distance add up to 1020 mm in both steps: 420 gives a level of 600, and 520 gives
  // 500.
  monitor->distance = 420;
  ShowTab(kMeasureTabCaption);
  ASSERT_TRUE(dorn->Timer1Enabled());
  // Entering the tab sends 100 at once, before the clock runs; leaving it later sends 0, which
  // ends the measuring.
  EXPECT_EQ(monitor->measureRequests, std::vector<uint8_t>{100});
  clock.RunFor(1000);
  EXPECT_EQ(Text(dorn->VzdalenostLabel), "Vzdálenost od senzoru 420 mm");
  EXPECT_EQ(Text(dorn->VyskaLabel), "Výška hladiny 600 mm");
  shots.Grab(*dorn, "dorn-measuring");
  monitor->distance = 520;
  clock.RunFor(1000);
  EXPECT_EQ(Text(dorn->VyskaLabel), "Výška hladiny 500 mm");
  EXPECT_EQ(TDornForm::ShapeColor(dorn->HladinaShape), TDornForm::ShapeColor(dorn->PrumerShape));
  ShowTab("Základní");
  EXPECT_FALSE(dorn->Timer1Enabled());
  EXPECT_EQ(monitor->measureRequests, (std::vector<uint8_t>{100, 0}));
  EXPECT_EQ(Text(dorn->VyskaLabel), "Výška hladiny");
  EXPECT_FALSE(monitor->measuring);
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];

  // Reading all devices logs in and takes the name, the table and the chips.
  DornAccess() = {};
  // With the name emptied and the access state reset, the name expected below can only come from a
  // new login and read.
  Devices()[size_t(index)].Popis.clear();
  form->ReadAll(false);
  const TZarizeni& e = Devices()[size_t(index)];
  EXPECT_EQ(e.Popis, "Nádrž sklad");
  EXPECT_EQ(e.Record<TDorn>()->Cipy.size(), 3u);
}

TEST_F(DornFormTest, TheLevelBarAndTheRequestsOfTheLiveView) {
  DornMonitor* m = AddMonitor(0);
  // Tank height and measuring start together give 800 + 220 = 1020 mm, from which the distance is
  // subtracted. At 420 mm the level is therefore 600, exactly the first of the three thresholds.
  dorn->VyskaDornuEdit->SetValue(800);
  dorn->PocatekMereniEdit->SetValue(220);
  dorn->HladinaPrumerEdit->SetValue(600);
  dorn->HladinaVysokaEdit->SetValue(700);
  dorn->HladinaKritickaEdit->SetValue(750);
  m->distance = 420;
  ShowTab(kMeasureTabCaption);
  ASSERT_TRUE(dorn->Timer1Enabled());
  // The first request has just gone out, so the countdown to the next one starts at its full
  // length.
  EXPECT_EQ(dorn->Countdown(), kDornRequestTicks);
  clock.RunFor(600);
  EXPECT_EQ(Text(dorn->VzdalenostLabel), "Vzdálenost od senzoru 420 mm");
  EXPECT_EQ(Text(dorn->VyskaLabel), "Výška hladiny 600 mm");
  const QFrame* tank = dorn->DornShape;
  // The drawing scale maps 1020 mm to the height inside the frame less the sensor. `bottom`
  // reaches one pixel into the lower frame line, so the bar leaves no gap above it.
  const int usable = tank->height() - 2 * tank->lineWidth() - dorn->CidloShape->height();
  const int bottom = tank->y() + tank->height() - tank->lineWidth() + 1;
  const int bar = int(std::lround(usable * 600.0 / 1020.0));
  EXPECT_EQ(dorn->HladinaShape->height(), bar);
  EXPECT_EQ(dorn->HladinaShape->y(), bottom - bar);
  // A level equal to a threshold counts as having reached it: 600 is no longer drawn in the colour
  // of the first band but in that of the next, which ends at 700.
  EXPECT_EQ(TDornForm::ShapeColor(dorn->HladinaShape), TDornForm::ShapeColor(dorn->VysokaShape));
  EXPECT_EQ(TDornForm::ShapeColor(dorn->VysokaShape), QColor(0, 255, 0));
  // The marker is centred on its height, hence the subtraction of half its own size; the bar above
  // is placed by its top edge instead.
  EXPECT_EQ(dorn->VyskaDornuShape->y(), bottom - int(std::lround(usable * 800.0 / 1020.0)) -
                                            dorn->VyskaDornuShape->height() / 2);

  // Beyond the tank: a negative level and an empty bar.
  m->distance = 1100;
  // 1020 - 1100 = -80: the label shows the negative level as it is, while the bar is limited to a
  // height of 0.
  clock.RunFor(600);
  EXPECT_EQ(Text(dorn->VyskaLabel), "Výška hladiny -80 mm");
  EXPECT_EQ(dorn->HladinaShape->height(), 0);

  // A request about every 5 s keeps the monitor measuring.
  clock.RunFor(12'000);
  // Over 13 seconds have passed since the tab was opened, enough for the first request and two
  // repeats. All of them must be 100, since a 0 would have stopped the monitor in between.
  EXPECT_TRUE(m->measuring);
  EXPECT_GE(m->measureRequests.size(), 3u);
  for (uint8_t v : m->measureRequests) EXPECT_EQ(v, 100);

  // A missing frame leaves the view as it was.
  m->sweepMm = 0;
  // The count is taken before stopping, so that the two seconds afterwards prove the monitor
  // itself went quiet and not just that the form stopped listening.
  const int reports = m->reports;
  dorn->ZastavitBtnClick();
  EXPECT_FALSE(dorn->Timer1Enabled());
  EXPECT_EQ(m->measureRequests.back(), 0);
  EXPECT_EQ(Text(dorn->VzdalenostLabel), "Vzdálenost od senzoru");
  clock.RunFor(2000);
  EXPECT_EQ(m->reports, reports);

  // Měřit starts again; hiding the form stops it.
  dorn->MeritBtnClick();
  ASSERT_TRUE(dorn->Timer1Enabled());
  // Hiding the form must send the 0 too; otherwise the monitor would be left measuring with nobody
  // watching.
  dorn->hide();
  EXPECT_FALSE(dorn->Timer1Enabled());
  EXPECT_EQ(m->measureRequests.back(), 0);
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
}

TEST_F(DornFormTest, APulledConfiguratorEndsTheLiveViewWithTheLinksOneBox) {
  DornMonitor* m = AddMonitor(0);
  m->distance = 420;
  ShowTab(kMeasureTabCaption);
  clock.RunFor(600);
  ASSERT_EQ(Text(dorn->VzdalenostLabel), "Vzdálenost od senzoru 420 mm");
  bus.Unplug();
  clock.RunFor(12'000);
  EXPECT_FALSE(dorn->Timer1Enabled());
  EXPECT_EQ(Text(dorn->VzdalenostLabel), "Vzdálenost od senzoru");
  // The 12 seconds cover many timer ticks and more than one repeat of the request, yet the user
  // may get one message at most.
  EXPECT_LE(ui.messages.size(), 1u) << ::testing::PrintToString(ui.Texts());
}

TEST_F(DornFormTest, ThePresentedChipsAnswersAndFaults) {
  DornMonitor* m = AddMonitor(0);
  dorn->HesloEdit->setText(QString::fromStdString(Cipher().DefaultPassword));
  // The cases share one monitor and each changes only part of its state, so their order matters.
  // The case without a chip keeps the iButton data from the case before it, and the last case
  // still has keyExpired set but must report the missing answer.
  struct Case {
    const char* name;
    std::function<void()> set;
    std::string message, type, id;
  } cases[] = {
      {"in clear",
       [&] {
         m->lastChip = std::array<uint8_t, 8>{8, 1, 2, 3, 4, 5, 6, 7};
         m->reportKind = 153;
       },
       "", "MiFare 4k7", "01020304050607"},
      {"enciphered",
       [&] {
         // The first byte is the type and the rest the ID. Type 64 shows six ID bytes, so the
         // trailing 0 does not appear in "090807060504", whereas type 8 above shows all seven.
         m->lastChip = std::array<uint8_t, 8>{64, 9, 8, 7, 6, 5, 4, 0};
         m->reportKind = 151;
       },
       "", "iButton", "090807060504"},
      {"no chip", [&] { m->reportKind = 136; }, "", "? (00)", ""},
      {"key expired", [&] { m->keyExpired = true; }, "Vypršela platnost klíče", "", ""},
      {"silence", [&] { m->lastChip.reset(); }, "Nepřišla odpověď čipu", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dorn->SeznamCipu->setRowCount(0);
    ui.messages.clear();
    c.set();
    // The click returns only when an answer has come or the wait has run out, so the simulated
    // time spent in it can be measured around the call.
    const int64_t start = clock.NowMs();
    dorn->PrilozBtnClick();
    if (!c.message.empty()) {
      EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
      EXPECT_EQ(dorn->SeznamCipu->rowCount(), 0);
      if (c.message == "Nepřišla odpověď čipu") {
        // Silence may be reported only after at least 500 ms, which leaves a slow monitor time to
        // answer.
        EXPECT_GE(clock.NowMs() - start, 500);
      }
      // A case that ends in a message adds no row, so there are no cells to compare.
      continue;
    }
    ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
    ASSERT_EQ(dorn->SeznamCipu->rowCount(), 1);
    EXPECT_EQ(Cell(0, 0), c.type);
    EXPECT_EQ(Cell(0, 1), c.id);
  }
  // No configuration mode was asked for.
  EXPECT_FALSE(m->configMode);
}

// Each refused case must leave the entry exactly as it was, even though all the other fields are
// valid. The second half then stores values at the upper limits and shows them again.
TEST_F(DornFormTest, ZmenitChecksTheFieldsAndTheChipRows) {
  AddMonitor();
  const TDorn before = Entry();
  struct Case {
    const char* name;
    std::function<void()> set;
    std::string text;
    int row = -1, column = -1;
  } cases[] = {
      {"relay time", [&] { dorn->CasReleEdit->setText("25.6"); }, "Chyba - Čas relé"},
      {"repeats", [&] { dorn->OpakovaniMereniEdit->setText("0"); }, "Chyba - Opakování měření"},
      {"tank height", [&] { dorn->VyskaDornuEdit->setText("6001"); }, "Chyba - Výška dornu"},
      {"short ID",
       [&] {
         // The first row is valid, 14 hex digits being the 7 bytes its type needs. The second has
         // 3 bytes where 4 are needed, so the cursor must land in row 1, column 1.
         SetRows({{"MiFare 4k7", "0123456789ABCD"}, {"MiFare 1k", "123456"}});
       },
       "Neplatné ID čipu", 1, 1},
      {"unknown type",
       [&] {
         SetRows({{"Neznámý", "12345678"}});
       },
       "Chybný typ čipu", 0, 0},
      {"shown-only type",
       [&] {
         // The ID has a valid form, so the refusal comes from the type alone: some types can be
         // displayed but not stored.
         SetRows({{"- Jméno", "01020304050607"}});
       },
       "Chybný typ čipu", 0, 0},
      {"too many chips",
       [&] {
         SetRows(std::vector<std::pair<std::string, std::string>>(256, {"MiFare 1k", "01020304"}));
       },
       "Seznam může obsahovat nejvýše 255 čipů"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restores the fields spoiled by the previous case. The ID is not part of the record and is
    // set separately; going back to the first tab shows that the check itself switches to the chip
    // tab.
    dorn->ShowRecord(before);
    dorn->IDEdit->setText("84");
    ShowTab("Základní");
    ui.messages.clear();
    c.set();
    dorn->ZmenitButtonClick();
    ASSERT_FALSE(ui.messages.empty());
    // Finding the text at position 0 is a prefix test, as the message may go on after it.
    EXPECT_EQ(ui.Texts()[0].rfind(c.text, 0), 0u) << ui.Texts()[0];
    EXPECT_FALSE(dorn->Commands.ChangeAccepted());
    EXPECT_EQ(Entry(), before);
    if (c.row >= 0) {
      EXPECT_EQ(dorn->PageControl->tabText(dorn->PageControl->currentIndex()),
                QString::fromUtf8(kChipTabCaption));
      EXPECT_EQ(dorn->SeznamCipu->currentRow(), c.row);
      EXPECT_EQ(dorn->SeznamCipu->currentColumn(), c.column);
    }
  }

  // Accepted: tenths, the groups, 255 chips and spaces between the pairs.
  dorn->ShowRecord(before);
  // Stored in tenths, 25.5 becomes 255, the largest value a byte can hold. That is why 25.6 is
  // refused above.
  dorn->CasReleEdit->setText("25.5");
  dorn->OdeslatMereniCG->SetChecked(0, false);
  dorn->SeznamZakazuRG->SetItemIndex(0);
  dorn->SirenaVniknutiCB->setChecked(false);
  dorn->PopisEdit->setText("Nová nádrž");
  std::vector<std::pair<std::string, std::string>> rows(255, {"MiFare 1k", "01 02 03 04"});
  rows[0] = {"MiFare 4k7", "0123456789ABCD"};
  SetRows(rows);
  ui.messages.clear();
  dorn->ZmenitButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  ASSERT_TRUE(dorn->Commands.ChangeAccepted());
  const TDorn& r = Entry();
  EXPECT_EQ(r.CasRele, 255);
  // 30 is 11110 in binary: unchecking box 0 cleared bit 0 and left the bits of the other boxes
  // set.
  EXPECT_EQ(r.OdeslatMereni, 30);
  EXPECT_EQ(r.BitConfig, 63 - 32);
  EXPECT_EQ(r.Popis, "Nová nádrž");
  EXPECT_EQ(Devices()[size_t(Index())].Popis, "Nová nádrž");
  ASSERT_EQ(r.Cipy.size(), 255u);
  EXPECT_EQ(r.Cipy[0].Bytes[0], 8);
  // The entry keeps the type and the ID without the typed spaces, and fills the unused bytes with
  // 255. Showing the record again gives "01020304".
  EXPECT_EQ(r.Cipy[1].Bytes, (std::array<uint8_t, 8>{1, 1, 2, 3, 4, 255, 255, 255}));
  dorn->ShowRecord(r);
  EXPECT_EQ(Cell(0, 1), "0123456789ABCD");
  EXPECT_EQ(Cell(1, 1), "01020304");
  EXPECT_EQ(dorn->CasReleEdit->text(), "25.5");
}

TEST_F(DornFormTest, AnEncryptionModeCommittedWithEnterIsStoredAsTyped) {
  AddMonitor(0);
  // Starting from mode 0, the sequence goes up, down and up again, so a value left over from an
  // earlier round would be noticed.
  for (const char* typed : {"2", "1", "2"}) {
    SCOPED_TRACE(typed);
    testing::TypeIntoCombo(dorn->SifrovaniCB, typed);
    ui.messages.clear();
    dorn->ZmenitButtonClick();
    ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
    EXPECT_EQ(Entry().Sifrovani, std::stoi(typed));
    // An editable Qt combo box adds unknown text as a new item on Enter by default; the count
    // shows that typing a mode picked one of the three existing items.
    EXPECT_EQ(dorn->SifrovaniCB->count(), 3);
  }
}

TEST_F(DornFormTest, AFullListOf255ChipsIsReadCompletely) {
  DornMonitor* m = AddMonitor(1);
  for (int slot = 0; slot < 255; ++slot) {
    // The last slot, 254, starts at 256 + 254 * 8 = 2288. The slot number is the first ID byte, so
    // the final row must show "FEA0B0C0".
    const size_t at = 256 + size_t(slot) * 8;
    const uint8_t chip[8] = {1, uint8_t(slot), 0xA0, 0xB0, 0xC0, 0xFF, 0xFF, 0xFF};
    std::copy(std::begin(chip), std::end(chip), m->flash.begin() + long(at));
  }
  dorn->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  ASSERT_EQ(dorn->SeznamCipu->rowCount(), 255);
  EXPECT_EQ(Cell(0, 1), "00A0B0C0");
  EXPECT_EQ(Cell(254, 1), "FEA0B0C0");
}

TEST_F(DornFormTest, TheChipButtonsEditTheGrid) {
  AddMonitor();
  SetRows({{"MiFare 1k", "01020304"}, {"iButton", "010203040506"}, {"DesFire", "01020304050607"}});
  // DesFire moves above iButton and stays selected, which lets repeated clicks carry a row
  // further.
  dorn->SeznamCipu->setCurrentCell(2, 1);
  dorn->UpBtnClick();
  EXPECT_EQ(Cell(1, 0), "DesFire");
  EXPECT_EQ(dorn->SeznamCipu->currentRow(), 1);
  // Moving the first row up, like moving the last one down further below, changes nothing and
  // shows no message.
  dorn->SeznamCipu->setCurrentCell(0, 0);
  dorn->UpBtnClick();
  EXPECT_EQ(Cell(0, 0), "MiFare 1k");
  dorn->DownBtnClick();
  EXPECT_EQ(Cell(1, 0), "MiFare 1k");
  EXPECT_EQ(dorn->SeznamCipu->currentRow(), 1);
  dorn->SeznamCipu->setCurrentCell(2, 0);
  dorn->DownBtnClick();
  EXPECT_EQ(Cell(2, 0), "iButton");
  // Remove deletes the selected row, here iButton; the last button then empties the whole list.
  dorn->RemoveBtnClick();
  EXPECT_EQ(dorn->SeznamCipu->rowCount(), 2);
  dorn->VymazatSeznamBtnClick();
  EXPECT_EQ(dorn->SeznamCipu->rowCount(), 0);
  EXPECT_TRUE(ui.messages.empty());
}

// The monitor starts without encryption, at access level 1. Writing the table turns encryption on,
// so the rest of the data has to be enciphered with the key of a later login.
TEST_F(DornFormTest, WritingALevel1MonitorThatTurnsEncryptionOnUsesTheSecondLoginsKey) {
  DornMonitor* m = AddMonitor(0);
  dorn->HesloEdit->setText(QString::fromStdString(Cipher().DefaultPassword));
  dorn->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  ASSERT_EQ(DornAccess().AccessLevel, 1);
  dorn->SifrovaniCB->setCurrentIndex(1);
  dorn->PopisEdit->setText("Šifrovaný");
  SetRows({{"MiFare 1k", "0A0B0C0D"}});
  // Counted after the read, so that only the logins made by the write are included in the
  // difference.
  const int challenges = m->challenges;
  dorn->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(DornAccess().AccessLevel, 2);
  EXPECT_GE(m->challenges, challenges + 3);  // Zapsat's, after block 0, after the table
  // What the monitor deciphered and stored is the plain image.
  const TDevMemory image = EncodeDorn(Entry(), 84);
  // Comparing with the plain image catches a block enciphered with an outdated key, because the
  // monitor would have deciphered it to different bytes.
  EXPECT_TRUE(std::equal(image.Eeprom.begin(), image.Eeprom.end(), m->eeprom.begin()));
  EXPECT_TRUE(std::equal(image.Flash.begin(), image.Flash.end(), m->flash.begin()));
  EXPECT_EQ(m->eeprom[296], 0xFF);
  EXPECT_EQ(Cipher().LastCodeTable, Entry().CodeTable);

  // Read back at level 2.
  dorn->PopisEdit->setText("");
  // The name field was emptied first, so the text must come from the monitor.
  dorn->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(dorn->PopisEdit->text(), "Šifrovaný");
  EXPECT_EQ(Cell(0, 1), "0A0B0C0D");
}

TEST_F(DornFormTest, AnotherTableLoadedSinceIsRetriedWithTheLastOneBeforeThePassword) {
  DornMonitor* m = AddMonitor(1);
  dorn->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  ASSERT_EQ(DornAccess().AccessLevel, 2);
  // The user loads another table: the login under it fails.
  TCodeTable other = Cipher().CodeTable;
  // Rotating by one keeps the same byte values in different positions, so the table stays well
  // formed but no longer matches the monitor's.
  std::rotate(other.begin(), other.begin() + 1, other.end());
  Cipher().CodeTable = other;
  // With a wrong password in the field, the write can only get in through the table last put into
  // a monitor, which LastCodeTable still holds.
  dorn->HesloEdit->setText("spatne");
  dorn->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Devices()[size_t(Index())].Zmena, 0);
  // Změnit took the loaded table into the record; it is now the monitor's.
  EXPECT_EQ(Entry().CodeTable, other);
  EXPECT_TRUE(std::equal(other.begin(), other.end(), m->flash.begin()));
  EXPECT_EQ(Cipher().LastCodeTable, other);
}

TEST_F(DornFormTest, ARefusedWriteLoginSaysSoAndLeavesTheEntryChanged) {
  DornMonitor* m = AddMonitor(1);
  const int requests = m->memoryRequests;
  // Both the remembered password and the typed one are wrong, so no login attempt can fall back on
  // a good one.
  DornAccess().LoginPassword = "spatne";
  dorn->HesloEdit->setText("spatne");
  dorn->WriteButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba přístupu"});
  // An unchanged count shows that the write stopped at the login, before touching the monitor's
  // memory.
  EXPECT_EQ(m->memoryRequests, requests);
  // The fields were taken into the entry before the login failed, so the mark has to stay until a
  // write succeeds.
  EXPECT_EQ(Devices()[size_t(Index())].Zmena, 1);
  EXPECT_TRUE(dorn->isEnabled());
  EXPECT_FALSE(progress.visible);
}

TEST_F(DornFormTest, SettingsFileRestoresTheNameAndTheChipsButNotTheEntry) {
  AddMonitor();
  const std::string description = Devices()[size_t(Index())].Popis;
  testing::TempFolder dir("dorn_settings");
  const std::string path = dir.Path("a.Dorn");
  dorn->PopisEdit->setText("Nádrž 2");
  dorn->SeznamZakazuRG->SetItemIndex(0);
  dorn->OdeslatMereniCG->SetChecked(2, false);
  SetRows({{"MiFare 1k", "01020304"}, {"Wiegand26", "ABCDEF"}});
  // A recognisable first byte, expected as the hex text "5A" in the file and again in the cipher
  // after opening.
  Cipher().CodeTable[0] = 0x5A;
  ui.fileAnswers = {{true, path}};
  dorn->SaveButtonClick();
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::group_read,
            std::filesystem::perms::none);
  IniFile ini(path);
  // Chip keys count from 1 while grid rows count from 0, so "Typ čipu2" belongs to row 1.
  EXPECT_EQ(ini.ReadString("Seznam čipů", "Typ čipu2", ""), "Wiegand26");
  EXPECT_EQ(ini.ReadString("Seznam čipů", "ID čipu1", ""), "01020304");
  EXPECT_EQ(ini.ReadString("Dorn", "CodeTable", "").substr(0, 2), "5A");
  EXPECT_EQ(ini.ReadString("Základní", "PopisEdit", ""), "Nádrž 2");

  // Form and table are overwritten with other values, so whatever the checks find after opening
  // was restored from the file.
  dorn->ShowRecord(DornDefaults());
  Cipher().CodeTable[0] = 0;
  ui.fileAnswers = {{true, path}};
  dorn->OpenButtonClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(dorn->PopisEdit->text(), "Nádrž 2");
  EXPECT_EQ(dorn->SeznamZakazuRG->ItemIndex(), 0);
  EXPECT_FALSE(dorn->OdeslatMereniCG->Checked(2));
  ASSERT_EQ(dorn->SeznamCipu->rowCount(), 2);
  EXPECT_EQ(Cell(1, 1), "ABCDEF");
  EXPECT_EQ(Cipher().CodeTable[0], 0x5A);
  // The entry's description changes only with Změnit.
  EXPECT_EQ(Devices()[size_t(Index())].Popis, description);
  dorn->ZmenitButtonClick();
  EXPECT_EQ(Devices()[size_t(Index())].Popis, "Nádrž 2");
}

TEST_F(DornFormTest, ANewTableComesFromTheRandomSourceAndIsSaved) {
  AddMonitor();
  // Descending bytes make the order visible: entry 0 must be 255 and entry 255 must be 0, so the
  // table takes the source's bytes unchanged.
  SetRandomSource([](uint8_t* out, size_t count) {
    for (size_t i = 0; i < count; ++i) out[i] = uint8_t(255 - i);
    return true;
  });
  testing::TempFolder dir("dorn_table");
  const std::string path = dir.Path("a.CodeTable");
  ui.fileAnswers = {{true, path}};
  dorn->CreateSTBtnClick();
  EXPECT_EQ(Cipher().CodeTable[0], 255);
  EXPECT_EQ(Cipher().CodeTable[255], 0);
  // One byte per table entry: the file is the raw table with no header.
  EXPECT_EQ(std::filesystem::file_size(path), 256u);
  // A cancelled save keeps the new table; a failing source keeps the old one.
  SetRandomSource([](uint8_t* out, size_t count) {
    std::fill(out, out + count, uint8_t(7));
    return true;
  });
  ui.fileAnswers = {{false, ""}};
  dorn->CreateSTBtnClick();
  EXPECT_EQ(Cipher().CodeTable[0], 7);
  SetRandomSource([](uint8_t*, size_t) { return false; });
  dorn->CreateSTBtnClick();
  EXPECT_EQ(Cipher().CodeTable[0], 7);
  // Just one message in the whole test: cancelling the save dialog is silent, while a failing
  // source is reported.
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Náhodnou šifrovací tabulku se nepodařilo vytvořit"});
}

TEST_F(DornFormTest, DefaultsNeedTheJumperAndEmptyTheChipList) {
  DornMonitor* m = AddMonitor();
  // Makes the first chip slot look occupied, so that the 0xFF found there at the end proves the
  // list was emptied.
  m->flash[256] = 1;
  ui.answers = {mbYes};
  dorn->PristupBtnClick();
  // The question is answered with Yes, yet without the jumper the monitor does not restore its
  // defaults and the form reports it after the question.
  EXPECT_EQ(ui.Texts().back(), "Chyba při nastavení výchozí konfigurace");
  EXPECT_NE(ui.Texts()[0].find("Opravdu chcete provést výchozí nastavení? Všechno se vymaže!"),
            std::string::npos);
  EXPECT_EQ(ui.messages[0].title, "Výchozí nastavení");
  m->jumper = true;
  ui.messages.clear();
  ui.answers = {mbYes};
  dorn->PristupBtnClick();
  // The only text is the question itself, so success adds no message of its own.
  EXPECT_EQ(ui.Texts().size(), 1u);
  EXPECT_EQ(m->defaultsRestored, 1);
  EXPECT_EQ(m->flash[256], 0xFF);
  EXPECT_TRUE(dorn->isEnabled());
}

}  // namespace
}  // namespace vemo
