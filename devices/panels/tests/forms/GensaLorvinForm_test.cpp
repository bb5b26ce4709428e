// The Gensa Lorvin form filled from an entry of the main list; Změnit's
// checks and what it stores, the list dialogs, the panel clock against a
// simulated panel on the virtual clock, the export file and file drops.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>

#include "buslink/Hardware.h"
#include "buslink/HelpUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/PanelData.h"
#include "buslink/SpojeniUnit.h"
#include "buslink/TextEditUnit.h"
#include "buslink/tests/forms/ModalRun.h"
#include "buslink/tests/support/TypeIntoCombo.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "controls/EditsUnit.h"
#include "controls/GaugesUnit.h"
#include "controls/LogViewUnit.h"
#include "controls/MetersUnit.h"
#include "devices/access/PristupRDUnit.h"
#include "devices/access/PristupSDUnit.h"
#include "devices/common/CardFilesUnit.h"
#include "devices/panels/AkceUnit.h"
#include "devices/panels/GensaLorvinServisUnit.h"
#include "devices/panels/GensaLorvinUnit.h"
#include "devices/panels/GensardCfg.h"
#include "devices/panels/NastavitI2CTlacitkaUnit.h"
#include "devices/panels/TextLogUnit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "platform/Volumes.h"
#include "sim/devices/GensaLorvin.h"
#include "sim/devices/MemoryCard.h"

namespace vemo {
namespace {

// The fixed PC time lets tests spell out derived values: the bytes 26, 12, 17, 5, 4, 9 in the
// clock frame, and 5:07 as the time the export page offers.
constexpr PanelDateTime kPcNow{2026, 12, 17, 5, 4, 9};

// Fixture for tests that drive the real form against a simulated panel. Panel puts a device on the
// bus together with its list entry, Set types into a control by its object name, and FlashWrites
// and PcWrites tell what was sent. The form and its dialogs are reached through program-wide
// pointers, so a test that needs a further dialog must set that pointer itself and null it before
// the dialog dies.
class GensaLorvinFormTest : public testing::DeviceListFixture {
 protected:
  // These own the forms; the program-wide pointers set in SetUp only borrow them.
  std::unique_ptr<TGensaLorvinForm> lorvin;
  std::unique_ptr<TPristupRDForm> pristup;
  std::unique_ptr<TPristupSDForm> pristupSD;
  std::unique_ptr<TAkceForm> akce;
  // The two hooks as they stood before the test, kept so that TearDown can put them back for
  // whatever runs next in the same process.
  std::function<PanelDateTime()> pcClock;
  std::function<std::vector<std::string>()> volumes;

  // The demo's neighbours of 50 a scan from 49 to 51 meets, so it tells of
  // no unknown type.
  static void NameTheNeighbours() {
    // Call it before FastSearch(49, 51), since the scan looks the types up while it runs.
    Hw().DevTypes.push_back({72, "Nerda RK14", "NerdaRK14"});
    Hw().DevTypes.push_back({10, "Jednotka dveří", "Dvere"});
  }

  // The base comes first, because the list form it provides is what entries are added to. Each
  // program-wide pointer is set as soon as its form exists, and the door panel tables are reset so
  // that nothing staged by an earlier test shows up in this one.
  void SetUp() override {
    DeviceListFixture::SetUp();
    pcClock = PanelPcClock();
    // PanelPcClock returns a reference to the stored function, so assigning to the call's result
    // replaces the clock for the whole program.
    PanelPcClock() = [] { return kPcNow; };
    volumes = RemovableVolumes();
    // No volumes by default, so the export file name does not depend on what is plugged into the
    // machine running the tests.
    RemovableVolumes() = [] { return std::vector<std::string>{}; };
    ResetDoorPanels();
    RegisterGensaLorvinFamily();
    lorvin = std::make_unique<TGensaLorvinForm>();
    GensaLorvinForm = lorvin.get();
    pristup = std::make_unique<TPristupRDForm>();
    PristupRDForm = pristup.get();
    pristupSD = std::make_unique<TPristupSDForm>();
    PristupSDForm = pristupSD.get();
    akce = std::make_unique<TAkceForm>();
    AkceForm = akce.get();
  }
  // Undoes SetUp in reverse. The pointers are nulled before the forms are destroyed, so code
  // running during destruction finds null and not a dead form; the hooks go back before the base
  // is torn down.
  void TearDown() override {
    AkceForm = nullptr;
    PristupSDForm = nullptr;
    PristupRDForm = nullptr;
    GensaLorvinForm = nullptr;
    akce.reset();
    pristupSD.reset();
    pristup.reset();
    lorvin.reset();
    ResetDoorPanels();
    RemovableVolumes() = volumes;
    PanelPcClock() = pcClock;
    DeviceListFixture::TearDown();
  }
  // Returns the record inside the list, not a copy, so a test can prepare values that Open will
  // then show. The tests finish with the reference before they add another entry; Record fetches
  // it afresh.
  TGensaLorvin& Add(int id) {
    const int index = form->AddDevice(id, kGensaLorvinType);
    return *Devices()[size_t(index)].Record<TGensaLorvin>();
  }
  // The entry has to be selected as well as opened, because the form's commands work on the list's
  // selected row. The ASSERT leaves only this helper when it fails; the calling test carries on.
  void Open(int index) {
    form->SetVypisItemIndex(index);
    ASSERT_TRUE(ShowDeviceForm(index));
  }
  TGensaLorvin& Record(int index = 0) { return *Devices()[size_t(index)].Record<TGensaLorvin>(); }
  // Works for combo boxes and line edits only: whatever is not a QComboBox is cast to QLineEdit
  // without a check, so do not pass the name of a check box or a label. A misspelt name fails the
  // test and sets nothing.
  void Set(const char* name, const char* text) {
    QWidget* c = lorvin->findChild<QWidget*>(name);
    ASSERT_NE(c, nullptr) << name;
    if (auto* cb = qobject_cast<QComboBox*>(c)) {
      // Drop the selected item first. Otherwise its index could stay set beside the new text, and
      // the form would have both a chosen item and a typed value.
      cb->setCurrentIndex(-1);
      cb->setEditText(QString::fromUtf8(text));
    } else {
      static_cast<QLineEdit*>(c)->setText(QString::fromUtf8(text));
    }
  }
  // A panel on the bus and its selected entry.
  sim::GensaLorvin& Panel(int id) {
    // The bus takes ownership and hands back a reference to the device it stored, which stays
    // usable as long as the device is on the bus. Bus.RemoveAll ends that.
    auto& p = static_cast<sim::GensaLorvin&>(bus.Add(std::make_unique<sim::GensaLorvin>(id)));
    Add(id);
    Open(int(Devices().size()) - 1);
    // Opening the form may leave traffic or messages behind. Clearing both here means that a
    // test's counts and exact comparisons cover only what it does itself.
    bus.ClearTrace();
    ui.messages.clear();
    // This is the password the entry is known to open the panel with. It is separate from HesloCfg
    // in the record, which is the one the form shows and a write will set, so filling it here
    // spares the tests a password prompt.
    Devices().back().HesloCfg = p.ConfigPassword();
    return p;
  }
  // FLASH writes (command 14) as sent: target ID and the frame; the commit
  // is the one without data.
  std::vector<std::pair<int, sim::Bytes>> FlashWrites() const {
    std::vector<std::pair<int, sim::Bytes>> out;
    // In a bus frame index 1 is the target, index 5 the command, and data starts at index 9. A
    // frame without data thus has nine bytes and a checksum, ten in all, and the size test drops
    // it; that is how the commit is left out.
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() > 10 && f[0] == 1 && f[5] == 14) out.push_back({f[1], f});
    return out;
  }
  // What the PC wrote, before it becomes a bus frame, so the layout differs from FlashWrites: in a
  // call to panel 50 the ID stands at index 5 here, but at index 1 on the bus.
  std::vector<sim::Bytes> PcWrites() const {
    std::vector<sim::Bytes> out;
    for (const auto& e : bus.Trace())
      if (e.fromPc) out.push_back(e.bytes);
    return out;
  }
  bool SentByPc(const sim::Bytes& frame) const {
    const auto w = PcWrites();
    return std::find(w.begin(), w.end(), frame) != w.end();
  }
  // A panel with an empty card of the older kind.
  sim::GensaLorvin& CardPanel(int id) {
    sim::GensaLorvin& p = Panel(id);
    p.card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Older);
    // The card commands log in with the password in this field, not the one kept in the entry.
    // With a wrong text here the panel refuses the listing, as the rename test shows at its end.
    lorvin->HesloCfgEdit->setText(QString::fromStdString(p.ConfigPassword()));
    return p;
  }
  static QString Q(const std::string& s) { return QString::fromStdString(s); }
  static std::vector<std::string> GridNames(QTableWidget* grid) {
    std::vector<std::string> names;
    // Row 0 holds the column titles, so names start at row 1.
    for (int r = 1; r < grid->rowCount(); ++r)
      names.push_back(grid->item(r, 0)->text().toStdString());
    return names;
  }
  // Moves the current cell only; it does not make the grid the active pane, for which
  // SDCardListEnter or SDFileListEnter is needed. Call it again after a command that refills the
  // grid. If the name is missing the test is marked failed but goes on with the old selection.
  static void SelectName(QTableWidget* grid, const std::string& name) {
    for (int r = 1; r < grid->rowCount(); ++r)
      if (grid->item(r, 0)->text().toStdString() == name) {
        grid->setCurrentCell(r, 0);
        return;
      }
    ADD_FAILURE() << "no row " << name;
  }
  // A missing card file gives "-", so a comparison fails with a readable text where dereferencing
  // null would crash the run.
  static std::string Text(const sim::Bytes* b) {
    return b ? std::string(b->begin(), b->end()) : "-";
  }
  static sim::Bytes Bytes(const std::string& s) { return sim::Bytes(s.begin(), s.end()); }
};

// One refused input: the texts to type, the control the form must lead the user to, and the exact
// message. Several fields are given where the rule compares them.
struct Refusal {
  std::vector<std::pair<const char*, const char*>> fields;
  const char* failed;  // the control focused
  std::string message;
};

TEST_F(GensaLorvinFormTest, ZmenitRefusesTheFirstBadFieldAndStoresNothing) {
  // The values sit just past each limit. The button address is hex, so 40 means 64 and leaves 254
  // - 64 = 190: a count of 96 needs 192 and is refused, while 95 needs 190 and is stored in the
  // next test. The card command is hex too, so "100" is 256, one over the range. "2,5" fails for
  // its comma.
  const std::vector<Refusal> cases = {
      {{{"IDEdit", "255"}}, "IDEdit", "Chybně zadané ID (1-254)"},
      {{{"ZamekEdit", "2,5"}}, "ZamekEdit", "Chybně zadaná doba otevření zámku (0.1-25.5)"},
      {{{"ZamekEdit", "0.04"}}, "ZamekEdit", "Chybně zadaná doba otevření zámku (0.1-25.5)"},
      {{{"CasDoVolbyEdit", "0"}}, "CasDoVolbyEdit", "Chybně zadaný čas do volby (0.1-25)"},
      {{{"CasDoVolbyEdit", "0.06"}}, "CasDoVolbyEdit", "Chybně zadaný čas do volby (0.1-25)"},
      {{{"VyzvaneniEdit", "10"}, {"ZruseniVolaniEdit", "10"}},
       "ZruseniVolaniEdit",
       "Čas zrušení volání musí být menší než doba vyzvánění"},
      {{{"AdresaTlacitekEdit", "40"}, {"PocetTlacitekEdit", "96"}},
       "PocetTlacitekEdit",
       "Chybně zadaný počet tlačítek (0-128), Počet*2<254-Adresa"},
      {{{"AdresaTlacitekEdit", "41"}, {"PocetTlacitekEdit", "0"}},
       "AdresaTlacitekEdit",
       "Chybně zadaná adresa I2C tlačítek (02h-FEh), pouze sudá čísla"},
      {{{"CasPriblizeniEdit", "20"}, {"PriblizeniOnEdit", "21"}, {"PriblizeniOffEdit", "5"}},
       "PriblizeniOnEdit",
       "Čas zapnutí přiblížení je větší než celkový čas měření přiblížení"},
      {{{"CasPriblizeniEdit", "20"}, {"PriblizeniOnEdit", "10"}, {"PriblizeniOffEdit", "10"}},
       "PriblizeniOffEdit",
       "Čas vypnutí přiblížení je větší nebo roven času zapnutí přiblížení"},
      {{{"CallAsDeviceEdit", "256"}},
       "CallAsDeviceEdit",
       "Chybně zadané číslo pro volání jako (0-255)"},
      {{{"MaxVirtualEdit", "10000"}},
       "MaxVirtualEdit",
       "Chybně zadané maximální virtuální číslo (0-9999)"},
      {{{"OtevreniKartouCB", "1G"}}, "OtevreniKartouCB", "Chybně zadaný příkaz karty (0-255)"},
      {{{"OtevreniKartouCB", "100"}}, "OtevreniKartouCB", "Chybně zadaný příkaz karty (0-255)"},
      {{{"ZmenaOteviraniEdit", ""}}, "ZmenaOteviraniEdit", "Chybně zadaná změna otevírání (00-FF)"},
      {{{"AutoDoorsEdit", "-1"}}, "AutoDoorsEdit", "Chybně zadané auto dveře (0-255)"},
      {{{"MonitorIDEdit", "51"}},
       "MonitorIDEdit",
       "[MonitorID] Zařízení s tímto číslem již existuje"},
  };
  // A value unlike the default, so that comparing whole records would notice a record rebuilt from
  // scratch. The second entry, 51, exists for the last case, where the monitor's ID collides with
  // it.
  Add(50).GlobalniTlacitko = 77;
  Add(51);
  for (const Refusal& c : cases) {
    // Reopening refills the fields from the record, so the wrong text of the previous case cannot
    // trigger the message of this one.
    Open(0);
    // Start on the first page, so that the check at the end of the loop proves Změnit itself
    // turned to the page holding the bad field.
    lorvin->PageControl1->setCurrentIndex(0);
    const TGensaLorvin before = Record();
    // Zmena is the entry's mark for changes the panel does not have yet. It starts at 0 here so
    // that a refused Změnit that set it would be seen.
    Devices()[0].Zmena = 0;
    for (const auto& [name, text] : c.fields) Set(name, text);
    ui.messages.clear();
    lorvin->ZmenitButtonClick();
    // Comparing the whole list also proves that checking stops at the first bad field: one
    // message, not one per field.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message}) << c.failed;
    EXPECT_FALSE(lorvin->ChangeApplied());
    EXPECT_EQ(Record(), before) << c.failed;
    EXPECT_EQ(Devices()[0].ID, 50);
    EXPECT_EQ(Devices()[0].Zmena, 0);
    QWidget* failed = lorvin->findChild<QWidget*>(c.failed);
    EXPECT_TRUE(lorvin->PageControl1->currentWidget()->isAncestorOf(failed)) << c.failed;
  }
}

TEST_F(GensaLorvinFormTest, ZmenitStoresScaledHexAndComboValuesTheBitsTextsAndTables) {
  TGensaLorvin& r = Add(50);
  // The test types nothing for these two values. They must come through Změnit unchanged, which
  // means the form updates the stored record and does not replace it with a new one.
  r.GlobalniTlacitko = 77;
  r.CasZadavani = 12;
  Add(51);
  Open(0);
  Set("IDEdit", "52");
  // Times are stored in tenths. 2.5 becomes 25; 0.25 is 2.5 tenths and ends as 2; 0.06 is 0.6
  // tenths and ends as 1, so the fraction is rounded and not cut off.
  Set("ZamekEdit", "2.5");
  Set("VyberZamkuEdit", "0");
  Set("CasBranyEdit", "0.25");
  Set("CasHeslaEdit", "0.06");
  Set("VyzvaneniEdit", "10");
  // Just inside the rules the previous test breaks: the cancel time 9.9 is under the ringing time
  // 10, proximity on may equal the total of 20, and proximity off at 19 is one below on.
  Set("ZruseniVolaniEdit", "9.9");
  Set("AdresaTlacitekEdit", "40");
  Set("PocetTlacitekEdit", "95");
  Set("CasPriblizeniEdit", "20");
  Set("PriblizeniOnEdit", "20");
  Set("PriblizeniOffEdit", "19");
  // Hex input: 1F is stored as 31. The next field shows that lower case digits are taken as well.
  Set("OtevreniKartouCB", "1F");
  Set("ZmenaOteviraniEdit", "3f");
  Set("MonitorIDEdit", "0");
  Set("PopisEdit", "Vchod B");
  Set("HavarieEdit", "Požár");
  Set("HesloCfgEdit", "nove");
  lorvin->VemoInfoCB->setChecked(true);
  lorvin->VypinatKameruCB->setChecked(false);
  lorvin->ZmenaOteviraniCipyCB->setChecked(true);
  lorvin->SaveCardNumCB->setChecked(false);
  lorvin->SaveCardIDCB->setChecked(true);
  // The dialogs' copies go in although no field tells of them.
  DoorPanels().KeyMap[5] = 9;
  DoorPanels().Actions[2] = {1, 2, 3, 4, 5, 6, 7, 8};
  pristup->Seznam = {{"0A0B0C0D0E", 1, 0, 52, 0x20}};
  const std::string hesloBefore = Devices()[0].HesloCfg;
  lorvin->ZmenitButtonClick();
  // Google Test evaluates what follows << only when the check fails, so front() is never called on
  // an empty list. The same pattern with Texts()[0] is used throughout.
  EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();
  ASSERT_TRUE(lorvin->ChangeApplied());
  const TGensaLorvin& s = Record();
  EXPECT_EQ(s.Zamek, 25);
  EXPECT_EQ(s.VyberZamku, 0);
  EXPECT_EQ(s.CasBrany, 2);
  EXPECT_EQ(s.CasHesla, 1);
  EXPECT_EQ(s.ZruseniVolani, 99);
  EXPECT_EQ(s.AdresaI2CTlacitek, 64);
  EXPECT_EQ(s.PocetI2CTlacitek, 95);
  EXPECT_EQ(s.OtevreniKartou, 31);
  EXPECT_EQ(s.ZmenaOtevirani, 0x3F);
  EXPECT_EQ(s.MonitorID, 0);
  EXPECT_EQ(s.GlobalniTlacitko, 77);
  EXPECT_EQ(s.CasZadavani, 12);
  // Masking with both bits checks in one go that the ticked option is set and the unticked one
  // cleared, and leaves the other bits of Volby1 out of it.
  EXPECT_EQ(s.Volby1 & (glInfomaceVemo | glVypinatKameru), glInfomaceVemo);
  EXPECT_NE(s.Volby2 & glZmenaOteviraniCipy, 0);
  EXPECT_EQ(s.UkladaniKaret, glUkladaniIDKaret);
  EXPECT_EQ(s.Popis, "Vchod B");
  EXPECT_EQ(s.TextHavarie, "Požár");
  EXPECT_EQ(s.HesloCfg, "nove");
  EXPECT_EQ(s.Tlacitka[5], 9);
  EXPECT_EQ(s.Akce[2], (TActionRow{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(s.Pristupy, pristup->Seznam);
  EXPECT_EQ(Devices()[0].ID, 52);
  EXPECT_EQ(Devices()[0].Popis, "Vchod B");
  EXPECT_EQ(Devices()[0].Zmena, 1);
  // Změnit puts the new password in the record only. The entry keeps the old one, because the
  // panel still answers to it until a write succeeds.
  EXPECT_EQ(Devices()[0].HesloCfg, hesloBefore);

  // Choosing a list item stores that item's own number, 149 for index 2, and the text is not read
  // as hex. Reopening has refilled the access list from the record, so adding one row makes two.
  Open(0);
  lorvin->OtevreniKartouCB->setCurrentIndex(2);
  pristup->Seznam.push_back({"4711", 2, 0, 52, 0});
  lorvin->ZmenitButtonClick();
  EXPECT_EQ(Record().OtevreniKartou, 149);
  EXPECT_EQ(Record().Pristupy.size(), 2u);
}

TEST_F(GensaLorvinFormTest, ListDialogsGetThePanelAndTheCardRoutinesOnlyWhileShown) {
  Add(50);
  Open(0);
  // KodyBtnClick blocks until the dialog closes. The closing call must therefore be queued before
  // the click; the zero timer fires once the dialog's own event loop runs.
  QTimer::singleShot(0, pristup.get(), [&] { pristup->close(); });
  lorvin->KodyBtnClick();
  EXPECT_EQ(pristup->MaxPocet, 16);
  EXPECT_EQ(pristup->IDBrany, 50);
  EXPECT_EQ(pristup->IDZarizeni, 50);
  int presented = 0;
  // Replaces the routine that reads a card held to the reader, so the test can count the calls
  // that come through the dialog.
  lorvin->ReadPresentedCard = [&](int32_t, std::string&) { ++presented; };
  bool readSet = false, menuSet = false;
  // The dialog's routines have to be looked at from inside its event loop, since the form takes
  // them away again when the dialog closes. The results go to local flags that are checked
  // afterwards.
  QTimer::singleShot(0, pristupSD.get(), [&] {
    readSet = bool(pristupSD->PrecistSD) && bool(pristupSD->ZapsatSD);
    menuSet = pristupSD->ParamMenu == pristupSD->PristupParamMenu;
    std::string code;
    pristupSD->PrecistKartu(7, code);
    // The form's card routine runs: no panel 50 answers here.
    pristupSD->ReadSDBtn->click();
    pristupSD->close();
  });
  lorvin->KodySDBtnClick();
  EXPECT_TRUE(readSet);
  EXPECT_TRUE(menuSet);
  EXPECT_EQ(presented, 1);
  EXPECT_EQ(pristupSD->IDZarizeni, 50);
  EXPECT_EQ(pristupSD->HelpPage, "GensaLorvin\\PristupSD.html");
  // The routines belong to the Gensa Lorvin form. Left in place, another device that opens the
  // same shared dialog would run them.
  EXPECT_FALSE(pristupSD->PrecistKartu);
  EXPECT_EQ(pristupSD->ParamMenu, nullptr);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba konfigurace, zkuste to znovu"});
  QTimer::singleShot(0, akce.get(), [&] { akce->close(); });
  lorvin->AkceBtnClick();
  EXPECT_EQ(akce->HelpPage, "Help/Akce.html");
}

TEST_F(GensaLorvinFormTest, NastavitCasSendsThePcTimeAndRestartsTheClock) {
  sim::GensaLorvin& panel = Panel(50);
  // Showing this page is what starts the clock; the test never calls the timer directly.
  lorvin->PageControl1->setCurrentIndex(kGensaLorvinZaznamyPage);
  EXPECT_TRUE(lorvin->TimerOn()) << "the page switches it on";
  lorvin->NastavitCasBtnClick();
  EXPECT_TRUE(ui.Texts().empty());
  ASSERT_EQ(panel.clockSets.size(), 1u);
  // The frame up to its checksum: index 1 is the panel, index 3 the full length of 14 with the
  // checksum counted, and index 5 the command. The last six bytes are the date and time of kPcNow,
  // the year without its century.
  sim::Bytes want = {1, 50, 255, 14, 0, 12, 12, 26, 12, 17, 5, 4, 9};
  // The checksum is the sum of the bytes before it, kept to eight bits. They add up to 417 here,
  // and 417 - 256 gives 161.
  uint8_t sum = 0;
  for (uint8_t b : want) sum = uint8_t(sum + b);
  want.push_back(sum);
  EXPECT_EQ(panel.clockSets[0], want);
  EXPECT_TRUE(lorvin->TimerOn());
  // One second on the virtual clock makes one poll. The simulated panel has counted that second as
  // well, so the label reads 5:04:10; the hour is padded with a blank, hence the two spaces.
  clock.AdvanceTo(clock.NowUs() + 1'000'000);
  clock.RunDueTimers();
  EXPECT_EQ(lorvin->Casvtable->text(), "Čas v Gensa: 17.12.2026  5:04:10");

  // The panel now ignores the command. The form must still restart its clock and enable itself
  // again, or one lost answer would leave it dead.
  panel.answerClock = false;
  lorvin->NastavitCasBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při nastavování času"});
  EXPECT_TRUE(lorvin->TimerOn());
  EXPECT_TRUE(lorvin->isEnabled());
  // Leaving the page does not stop the timer by itself. The next tick notices that another page is
  // shown, stops the timer and resets the label, so a second has to pass before the check.
  lorvin->PageControl1->setCurrentIndex(0);
  clock.AdvanceTo(clock.NowUs() + 1'000'000);
  clock.RunDueTimers();
  EXPECT_FALSE(lorvin->TimerOn());
  EXPECT_EQ(lorvin->Casvtable->text(), "Čas v Gensa nezjišťován");
  lorvin->CasvtableClick();
  EXPECT_TRUE(lorvin->TimerOn());
}

TEST_F(GensaLorvinFormTest, ExportWritesTheStoredRecordWhereTheLastRemovableVolumeIs) {
  const vemo::testing::TempFolder folder("lorvin");
  const std::string dir = folder.Dir().string();
  TGensaLorvin& r = Add(50);
  r.Popis = "Vchod";
  Open(0);
  // Typed but never stored with Změnit. The file must hold "Vchod" from the record, because the
  // export works from the stored entry and not from the fields.
  Set("PopisEdit", "neuloženo");
  // With several volumes the last one is offered, so /media/G and not /media/E.
  RemovableVolumes() = [] { return std::vector<std::string>{"/media/E", "/media/G"}; };
  lorvin->PageControl1->setCurrentIndex(kGensaLorvinExportPage);
  // The page fills in the time when it is shown: the PC's date, and the minute three ahead, 5:04
  // giving 7. It therefore uses the clock set in SetUp.
  EXPECT_EQ(lorvin->ExportTime.DateEdit1->date(), QDate(2026, 12, 17));
  EXPECT_EQ(lorvin->ExportTime.MinutEdit->Value(), 7);
  // The user's answer to the save dialog. It differs from the proposed name, so the proposal can
  // be checked without writing to /media.
  ui.fileAnswers.push_back({true, dir + "/GENSARD.CFG"});
  lorvin->ExportBtnClick();
  ASSERT_EQ(ui.fileRequests.size(), 1u);
  const FileDialogRequest& req = ui.fileRequests[0];
  EXPECT_EQ(req.title, "Exportovat nastavení jako soubor");
  EXPECT_EQ(req.fileName, "/media/G/GENSARD.CFG");
  EXPECT_EQ(req.defaultExt, "CFG");
  std::string data;
  ASSERT_TRUE(ReadWholeFile(dir + "/GENSARD.CFG", data, 1 << 20));
  // Without SetTimeCB ticked the file carries no time, whatever the time controls show.
  EXPECT_EQ(data, GensardCfgText(Record(), 50, std::nullopt));

  // Without a volume only the bare file name is proposed. With the box ticked the file takes the
  // offered time, with the seconds at zero: 5:07:00 and not 5:07:09.
  RemovableVolumes() = [] { return std::vector<std::string>{}; };
  lorvin->ExportTime.SetTimeCB->setChecked(true);
  ui.fileAnswers.push_back({true, dir + "/GENSARD.CFG"});
  lorvin->ExportBtnClick();
  EXPECT_EQ(ui.fileRequests[1].fileName, "GENSARD.CFG");
  ASSERT_TRUE(ReadWholeFile(dir + "/GENSARD.CFG", data, 1 << 20));
  EXPECT_EQ(data, GensardCfgText(Record(), 50, PanelDateTime{2026, 12, 17, 5, 7, 0}));

  // The folder does not exist. The export must report that and must not create it.
  const std::string bad = dir + "/missing/GENSARD.CFG";
  ui.fileAnswers.push_back({true, bad});
  lorvin->ExportBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Soubor " + bad +
                                                 " se nepodařilo uložit\r\nSložka neexistuje."});
  EXPECT_FALSE(std::filesystem::exists(dir + "/missing"));
  std::filesystem::remove_all(dir);
}

TEST_F(GensaLorvinFormTest, DropUploadsTheFirstFileOnTheCardGridOnly) {
  sim::GensaLorvin& panel = CardPanel(50);
  testing::TempFolder dir("lorvin_drop");
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) testing::WriteFileText(dir.Path(name), name);
  lorvin->PageControl1->setCurrentIndex(kGensaLorvinSouboryPage);
  // The form decides by position which grid was hit, so the grids need a real layout first.
  // Without the resize and the event round their rectangles may not be final.
  lorvin->resize(900, 700);
  QApplication::processEvents();
  const auto at = [&](QTableWidget* grid) {
    // The drop position is given in the form's coordinates, while a viewport's rectangle starts at
    // its own corner, so the centre has to be mapped.
    return grid->viewport()->mapTo(lorvin.get(), grid->viewport()->rect().center());
  };
  // Three drops: two files on the card grid, of which the first goes up; one on the PC grid, which
  // is ignored; and an empty drop, which must not reach for a first element.
  lorvin->FormDropFiles({Q(dir.Path("a.wav")), Q(dir.Path("b.wav"))}, at(lorvin->SDCardList));
  lorvin->FormDropFiles({Q(dir.Path("c.wav"))}, at(lorvin->SDFileList));
  lorvin->FormDropFiles({}, at(lorvin->SDCardList));
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  ASSERT_NE(panel.card->File("\\A.WAV"), nullptr);
  EXPECT_EQ(panel.card->File("\\B.WAV"), nullptr);
  EXPECT_EQ(panel.card->File("\\C.WAV"), nullptr);
  EXPECT_EQ(GridNames(lorvin->SDCardList), std::vector<std::string>{"A.WAV"});
}

TEST_F(GensaLorvinFormTest, ShowsTheEntrysRecordAndStagesItsTables) {
  TGensaLorvin& r = Add(50);
  // These check the way back from stored to shown: tenths become "3.0", the button address 32
  // shows as hex 20, and card command 149 shows as its item's text.
  r.Zamek = 30;
  r.AdresaI2CTlacitek = 32;
  r.ZmenaOtevirani = 0x1F;
  r.OtevreniKartou = 149;
  r.Volby2 = glPrepocitatKlavesnici | glZmenaOteviraniCipy;
  r.UkladaniKaret = glUkladaniJmenaKaret;
  r.Tlacitka[3] = 99;
  r.Akce[1] = {4, 2, 1, 0, 0, 0, 0, 7};
  r.Pristupy = {{"0102030405", 1, 5, 50, 0x10}, {"4711", 2, 0, 50, 0}};
  r.HesloCfg = "tajne";
  Open(0);
  EXPECT_EQ(lorvin->IDEdit->text(), "50");
  EXPECT_EQ(lorvin->ZamekEdit->text(), "3.0");
  EXPECT_EQ(lorvin->AdresaTlacitekEdit->text(), "20");
  EXPECT_EQ(lorvin->ZmenaOteviraniEdit->text(), "1F");
  EXPECT_EQ(lorvin->OtevreniKartouCB->currentText(), "doOutputs");
  EXPECT_EQ(lorvin->OtevreniKartouCB->currentIndex(), 2);
  // The test sets neither this time nor the lowest virtual number, so the two checks pin the
  // defaults of a newly added record.
  EXPECT_EQ(lorvin->CasHeslaEdit->text(), "1.0");
  EXPECT_EQ(lorvin->MinVirtualEdit->text(), "300");
  EXPECT_TRUE(lorvin->PrepocitatKlavesniciCB->isChecked());
  EXPECT_TRUE(lorvin->ZmenaOteviraniCipyCB->isChecked());
  EXPECT_FALSE(lorvin->ZpozdeneZapnutiCB->isChecked());
  EXPECT_TRUE(lorvin->SaveCardNameCB->isChecked());
  EXPECT_FALSE(lorvin->SaveCardNumCB->isChecked());
  EXPECT_TRUE(lorvin->VypinatKameruCB->isChecked());
  EXPECT_EQ(lorvin->HesloCfgEdit->text(), "tajne");
  EXPECT_EQ(lorvin->HesloCfgEdit->echoMode(), QLineEdit::Password);
  EXPECT_EQ(lorvin->HesloCfgEdit->maxLength(), 16);
  EXPECT_EQ(lorvin->MonitorIDLabel->text(), "MonitorID");
  // Opening copies the tables to where the dialogs edit them. Změnit stores from those copies, so
  // opening without staging would write the previous entry's tables into this one.
  EXPECT_EQ(DoorPanels().KeyMap, r.Tlacitka);
  EXPECT_EQ(DoorPanels().Actions, r.Akce);
  EXPECT_EQ(pristup->Seznam, r.Pristupy);
  EXPECT_TRUE(lorvin->isVisible());
}

TEST_F(GensaLorvinFormTest, CardCommandOutsideTheItemsShowsAsHex) {
  // The stored number for each list item, in item order: index 0 stands for 128, index 2 for 149.
  // Reordering the combo without these numbers would change what existing records mean.
  const int32_t values[] = {128, 6, 149, 3};
  TGensaLorvin& r = Add(50);
  for (int i = 0; i < 4; ++i) {
    r.OtevreniKartou = values[i];
    Open(0);
    EXPECT_EQ(lorvin->OtevreniKartouCB->currentIndex(), i);
  }
  // 31 belongs to no item, so the box shows it as hex text with nothing selected. Zmenit can then
  // read the same text back as 31.
  r.OtevreniKartou = 31;
  Open(0);
  EXPECT_EQ(lorvin->OtevreniKartouCB->currentIndex(), -1);
  EXPECT_EQ(lorvin->OtevreniKartouCB->currentText(), "1F");
}

// A card command typed as hex stays hex: "d" is 0x0D, not "doOutputs" (149).
TEST_F(GensaLorvinFormTest, ATypedCardCommandIsNeverCompletedIntoAnItem) {
  Add(50);
  Open(0);
  // Each letter but "j" is a complete hex number and the start of a possible completion. "j" is no
  // hex digit, so it must be refused and not turned into jqOpen.
  for (const char* typed : {"d", "D", "b", "c", "j", "a", "F"}) {
    SCOPED_TRACE(typed);
    testing::TypeIntoCombo(lorvin->OtevreniKartouCB, typed);
    ui.messages.clear();
    lorvin->ZmenitButtonClick();
    if (typed[0] == 'j') {
      EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chybně zadaný příkaz karty (0-255)"});
      continue;
    }
    EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();
    EXPECT_EQ(Record().OtevreniKartou, std::stoi(typed, nullptr, 16));
  }
}

TEST_F(GensaLorvinFormTest, SevenPagesInOrder) {
  ASSERT_EQ(lorvin->PageControl1->count(), 7);
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(lorvin->PageControl1->tabText(i).toStdString(), kGensaLorvinTabs[size_t(i)]);
  EXPECT_EQ(lorvin->windowTitle(), "Gensa Lorvin");
}

TEST_F(GensaLorvinFormTest, ZapsatWithANewIdWritesToTheOldOneAndCommitsUnderTheNew) {
  sim::GensaLorvin& panel = Panel(50);
  EXPECT_TRUE(lorvin->ServisBtn->isEnabled());  // the service window has landed
  // The panel still listens under 50 while the form already says 57. Writes sent to the new ID
  // would reach nobody, so the data has to go to the old one.
  Set("IDEdit", "57");
  Set("VyzvaneniEdit", "44");
  Set("HesloCfgEdit", "nove");
  lorvin->WriteButton->click();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  const auto writes = FlashWrites();
  // These are the data frames; FlashWrites leaves out the commit, which flashCommits counts below.
  ASSERT_EQ(writes.size(), 64u);
  for (const auto& w : writes) EXPECT_EQ(w.first, 50);
  EXPECT_EQ(writes[0].second[9], 57) << "byte 0 of the image: the new ID";
  EXPECT_EQ(panel.flashCommits, 1);
  EXPECT_EQ(panel.id, 57) << "the commit answered under the new ID";
  EXPECT_EQ(panel.ConfigPassword(), "nove");
  EXPECT_EQ(Devices()[0].ID, 57);
  // Zapsat stores the form first, which sets the mark, and a completed write clears it. The
  // entry's password changes at the same moment, since the panel now answers to the new one.
  EXPECT_EQ(Devices()[0].Zmena, 0);
  EXPECT_EQ(Devices()[0].HesloCfg, "nove");
  EXPECT_EQ(Record().DobaVyzvaneni, 44);
  EXPECT_TRUE(lorvin->isEnabled());
  EXPECT_FALSE(progress.visible);
}

TEST_F(GensaLorvinFormTest, CzechPasswordIsStoredSentAndComparedInTheSameBytes) {
  sim::GensaLorvin& panel = Panel(50);
  // 15 letters, 21 bytes: the panel could keep only a cut of it.
  Set("HesloCfgEdit", "žluťoučký kůň");
  // The field's limit of 16 counts characters, and this text has 13, so it fits. The panel's limit
  // counts UTF-8 bytes, where each accented letter takes two; the text comes to 19 and Zapsat has
  // to refuse it before sending anything.
  lorvin->WriteButtonClick();
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Chyba - Konfigurační heslo může mít nejvýše 16 bajtů "
                                     "(písmeno s diakritikou zabírá dva)"});
  EXPECT_TRUE(FlashWrites().empty());
  EXPECT_EQ(panel.ConfigPassword(), "trombix");
  EXPECT_EQ(Devices()[0].HesloCfg, "trombix");
  // Start from another page, to show that Změnit applies the same rule and turns to the page with
  // the password field.
  lorvin->PageControl1->setCurrentIndex(3);
  ui.messages.clear();
  lorvin->ZmenitButtonClick();
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_TRUE(lorvin->PageControl1->currentWidget()->isAncestorOf(lorvin->HesloCfgEdit));

  // One that fits whole opens the panel afterwards without a prompt.
  ui.messages.clear();
  Set("HesloCfgEdit", "čeřeň ůž");  // 14 bytes
  lorvin->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(panel.ConfigPassword(), "čeřeň ůž");
  EXPECT_EQ(Devices()[0].HesloCfg, "čeřeň ůž");
  // Reading logs in with the password the entry took over from the write. A differently encoded
  // copy would be refused by the panel and bring up a prompt.
  bus.ClearTrace();
  lorvin->ReadButtonClick();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(ui.prompts.empty());
  EXPECT_EQ(lorvin->HesloCfgEdit->text(), QString::fromUtf8("čeřeň ůž"));
}

TEST_F(GensaLorvinFormTest, ZapsatFailuresLeaveTheEntryMarkedAndItsPassword) {
  struct Case {
    std::function<void(sim::GensaLorvin&)> fault;
    std::string message;
  };
  // The first case fails halfway through the data. In the second all data goes through and the
  // panel rejects the commit. In both the panel has not taken over the new settings.
  const Case cases[] = {
      {[](sim::GensaLorvin& p) { p.FailWriteAt(sim::MemoryDevice::Memory::Flash, 512); },
       "Chyba při zápisu dat na adrese 512"},
      {[](sim::GensaLorvin& p) { p.flashCommitCode = 99; },
       "Chyba při dokončení zápisu dat na adrese 1023"},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh panel and a list with one entry, as the checks use index 0.
    // RemoveAll destroys the previous panel, so the reference is taken anew below.
    bus.RemoveAll();
    Devices().clear();
    sim::GensaLorvin& panel = Panel(50);
    c.fault(panel);
    Set("HesloCfgEdit", "nove");
    lorvin->WriteButtonClick();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
    EXPECT_EQ(Devices()[0].Zmena, 1) << "Změnit stored the form";
    // The panel still has its old password, so the entry must keep it too, or the next attempt
    // would try to log in with "nove".
    EXPECT_EQ(Devices()[0].HesloCfg, "trombix");
    EXPECT_TRUE(lorvin->isEnabled());
    EXPECT_FALSE(progress.visible);
  }

  // A refused field: nothing at all on the bus.
  bus.ClearTrace();
  // Zapsat goes through the same field checks as Změnit, and it does so before any login, so a bad
  // field must cost no traffic.
  ui.messages.clear();
  Set("VyzvaneniEdit", "x");
  lorvin->WriteButtonClick();
  EXPECT_EQ(ui.messages.size(), 1u);
  for (const sim::Bytes& f : PcWrites()) ADD_FAILURE() << ::testing::PrintToString(f);
}

TEST_F(GensaLorvinFormTest, PrecistShowsThePanelAndTakesOnlyItsPassword) {
  sim::GensaLorvin& panel = Panel(50);
  // Changed directly in the panel's memory, so that the form's field and the panel differ before
  // the read.
  panel.flash[2] = 77;  // DobaVyzvaneni
  const TGensaLorvin before = Record();
  const std::string popis = Devices()[0].Popis;
  lorvin->ReadButton->click();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(lorvin->VyzvaneniEdit->text(), "77");
  EXPECT_EQ(lorvin->HesloCfgEdit->text(), "trombix");
  // Číst fills the form only. Closing it without Změnit drops what was read, and the record must
  // be as before; just the password that opened the panel stays in the entry.
  lorvin->close();
  EXPECT_EQ(Record(), before);
  EXPECT_EQ(Devices()[0].HesloCfg, "trombix");
  EXPECT_EQ(Devices()[0].Popis, popis);

  // A panel that stops answering mid-read.
  for (int n = 3; n < 8; ++n) panel.FailRequest(n, sim::MemoryDevice::Fault::Silent);
  lorvin->ReadButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při načítání dat"});
  EXPECT_TRUE(lorvin->isEnabled());
  EXPECT_FALSE(progress.visible);
}

TEST_F(GensaLorvinFormTest, VolatRingsOrSaysBusyAndZavesitHangsUp) {
  sim::GensaLorvin& panel = Panel(50);
  auto spojeni = std::make_unique<TSpojeniForm>();
  // The call monitor is reached through this pointer, which is nulled at the end of the test
  // before the unique_ptr destroys the form.
  SpojeniForm = spojeni.get();
  std::vector<std::string> seen;
  // Queued first, because VolatButton blocks while the monitor is open. The log lines are copied
  // before done closes it.
  QTimer::singleShot(0, spojeni.get(), [&] {
    seen = spojeni->LogLines();
    spojeni->done(mrCancel);
  });
  lorvin->PageControl1->setCurrentIndex(kGensaLorvinZaznamyPage);
  ASSERT_TRUE(lorvin->TimerOn());
  lorvin->VolatButton->click();
  // Twelve bytes, as index 1 says. From index 4 on they hold an eight-byte bus frame for panel 50,
  // whose last byte is its checksum: 3 + 50 + 255 + 8 + 0 + 1 + 41 = 358, and 358 - 256 = 102.
  EXPECT_TRUE(SentByPc({1, 12, 5, 2, 3, 50, 255, 8, 0, 1, 41, 102}));
  EXPECT_EQ(seen, std::vector<std::string>{"Vyzvání"});
  EXPECT_EQ(panel.calls, 1);
  EXPECT_FALSE(lorvin->TimerOn()) << "the call stops the clock";

  // A busy panel brings a plain notice and no monitor. No closing timer is queued this time, so a
  // monitor that opened anyway would hang the test here.
  panel.busy = true;
  seen.clear();
  lorvin->VolatButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Obsazeno"});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Information);
  EXPECT_TRUE(seen.empty()) << "no call monitor";

  ui.messages.clear();
  lorvin->ZavesitButton->click();
  EXPECT_TRUE(SentByPc({1, 12, 5, 0, 3, 50, 255, 8, 0, 0, 0, 60}));
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(panel.hangUps, std::vector<uint8_t>{0});
  SpojeniForm = nullptr;
}

TEST_F(GensaLorvinFormTest, NoSelectionSendsNothing) {
  // A panel that would answer is on the bus, so an empty trace proves that nothing was sent, not
  // that nobody was there.
  bus.Add(std::make_unique<sim::GensaLorvin>(50));
  Add(50);
  form->SetVypisItemIndex(-1);
  bus.ClearTrace();
  lorvin->ReadButtonClick();
  lorvin->ExistButtonClick();
  lorvin->VolatButtonClick();
  lorvin->ZavesitButtonClick();
  EXPECT_TRUE(ui.messages.empty());
  // Zapsat alone speaks up about the missing selection; the four commands before it return
  // silently.
  lorvin->WriteButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kLostSelectionText});
  EXPECT_TRUE(PcWrites().empty());
}

TEST_F(GensaLorvinFormTest, SettingsFileHoldsTheFormAndTheTables) {
  Panel(50);
  testing::TempFolder dir("lorvin_settings");
  const std::string path = dir.Path("panel.gensa");
  Set("VyzvaneniEdit", "41");
  Set("ZamekEdit", "3.5");
  Set("HesloCfgEdit", "tajne");
  Set("OtevreniKartouCB", "jqOpen");
  lorvin->SystemVemoCB->setChecked(true);
  lorvin->SaveCardIDCB->setChecked(true);
  DoorPanels().KeyMap[3] = 9;
  // The last value does not fit a byte. The file keeps the last six values of the row as two hex
  // digits each, so 0x1FF is saved as FF and comes back as 0xFF. The row at index 1 goes to
  // section Akce2, as sections count from 1.
  DoorPanels().Actions[1] = {5, 2, 1, 2, 3, 4, 5, 0x1FF};
  pristup->Seznam = {{"0A1B2C3D4E", 1, 2, 50, 0x1FF}, {"123456", 2, 0, 0, 0}};
  // Saves through the form, then loads the file directly with LoadGensaLorvinSettings, so the file
  // can later be compared with what the form makes of it.
  const GensaLorvinSettings saved = [&] {
    ui.fileAnswers = {{true, path}};
    lorvin->SaveButtonClick();
    IniFile ini(path);
    GensaLorvinSettings s;
    LoadGensaLorvinSettings(ini, s);
    return s;
  }();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  const auto perms = std::filesystem::status(path).permissions();
  // The file holds the password in plain text, so group and others must have no rights to it.
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  IniFile ini(path);
  EXPECT_EQ(ini.ReadString("Zakladni", "SystemVemo", ""), "1");
  EXPECT_EQ(ini.ReadString("Zakladni", "InfomaceVemo", ""), "0");
  EXPECT_EQ(ini.ReadString("Zakladni", "HesloCfg", ""), "tajne");
  EXPECT_EQ(ini.ReadString("Vstup", "OtevreniKartou", ""), "jqOpen");
  EXPECT_EQ(ini.ReadString("Akce2", "Params", ""), "0102030405FF");
  EXPECT_EQ(ini.ReadString("Klavesnice", "Tlacitka", "").size(), 510u);
  EXPECT_FALSE(ini.ValueExists("Zakladni", "ID"));

  // Everything changed, then the file opened again.
  const std::string ringing = lorvin->VyzvaneniEdit->text().toStdString();
  Set("VyzvaneniEdit", "9");
  Set("ZamekEdit", "1.0");
  Set("HesloCfgEdit", "");
  Set("OtevreniKartouCB", "7F");
  // The ID is changed as well but must stay at 60 after loading: a settings file is meant for use
  // with other panels and must not renumber one.
  Set("IDEdit", "60");
  lorvin->SystemVemoCB->setChecked(false);
  lorvin->SaveCardIDCB->setChecked(false);
  DoorPanels().KeyMap[3] = 3;
  DoorPanels().Actions[1] = {};
  pristup->Seznam.clear();
  ui.fileAnswers = {{true, path}};
  lorvin->OpenButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(lorvin->VyzvaneniEdit->text().toStdString(), ringing);
  EXPECT_EQ(lorvin->ZamekEdit->text(), "3.5");
  EXPECT_EQ(lorvin->HesloCfgEdit->text(), "tajne");
  // The command is saved by its caption, and loading finds the item again, so the index is set and
  // not just the text.
  EXPECT_EQ(lorvin->OtevreniKartouCB->currentIndex(), 1);
  EXPECT_EQ(lorvin->IDEdit->text(), "60") << "the ID is not in the file";
  EXPECT_TRUE(lorvin->SystemVemoCB->isChecked());
  EXPECT_TRUE(lorvin->SaveCardIDCB->isChecked());
  EXPECT_EQ(DoorPanels().KeyMap[3], 9);
  EXPECT_EQ(DoorPanels().Actions[1], (TActionRow{5, 2, 1, 2, 3, 4, 5, 0xFF}));
  EXPECT_EQ(pristup->Seznam.size(), 2u);
  EXPECT_EQ(saved.Tables.Pristupy, pristup->Seznam);

  // A file that cannot be read changes nothing.
  Set("VyzvaneniEdit", "9");
  const std::string missing = dir.Path("none/panel.gensa");
  ui.fileAnswers = {{true, missing}};
  lorvin->OpenButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Soubor " + missing + " se nepodařilo otevřít"});
  EXPECT_EQ(lorvin->VyzvaneniEdit->text(), "9");
  ui.messages.clear();
  ui.fileAnswers = {{true, missing}};
  lorvin->SaveButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Soubor " + missing +
                                                 " se nepodařilo uložit\r\nSložka neexistuje."});
}

// Stop during Zapsat leaves a part of the file on the card: the upload says
// so, and the listing shows what the card holds.
TEST_F(GensaLorvinFormTest, AStoppedUploadSaysTheCardFileIsNotWhole) {
  sim::GensaLorvin& panel = CardPanel(50);
  testing::TempFolder dir("lorvin_stop");
  lorvin->SelectDirectoryDialog1 = dir.Dir().string();
  const std::string big = dir.Path("BIG.TXT");
  testing::WriteFileText(big, std::string(4800, 'x'));
  lorvin->SDObnovitBtnClick();
  progress.onUpdate = [](testing::FakeProgress& p) {
    // Hiding the progress window is how a Stop reaches the upload, which looks at its visibility
    // as it goes. The position counts bytes: 480 of 4800, so the file breaks off well before its
    // end.
    if (p.pos >= 480) p.Hide();  // Stop after the tenth block
  };
  lorvin->UploadFileToCard(big);
  // Remove the hook before going on, since later progress windows would otherwise be hidden too.
  progress.onUpdate = nullptr;
  ASSERT_NE(panel.card->File("\\BIG.TXT"), nullptr);
  EXPECT_LT(panel.card->File("\\BIG.TXT")->size(), 4800u);
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Soubor BIG.TXT na SD kartě není úplný, zapište ho znovu"});
  EXPECT_FALSE(progress.visible);
}

// Panel 50 of the demo bus as a new user meets it: found, read, the ringing
// time changed and written, rung and hung up, its settings saved and opened.
// The editor and the log viewer as program-wide forms while a test runs.
struct CardDialogs {
  TTextEditForm edit;
  TTextLogForm log;
  // Sets both program-wide pointers for as long as the object lives, so a test that returns early
  // through an ASSERT still leaves none behind.
  CardDialogs() {
    TextEditForm = &edit;
    TextLogForm = &log;
  }
  // The body of a destructor runs before the members are destroyed, so the pointers are null by
  // the time the two forms go away.
  ~CardDialogs() {
    TextEditForm = nullptr;
    TextLogForm = nullptr;
  }
};

using testing::OnModal;

TEST_F(GensaLorvinFormTest, CardPaneCopiesBothWaysAndAsksAsTheSizeAndNamesNeed) {
  sim::GensaLorvin& panel = CardPanel(50);
  panel.card->AddFile("\\README.TXT", Bytes("ahoj\r\n"));
  panel.card->AddFile("\\ZVUKY\\ZVONEK.WAV", sim::Bytes(100, 7));
  testing::TempFolder dir("lorvin_files");
  lorvin->SelectDirectoryDialog1 = dir.Dir().string();

  // Before either grid was entered the pane commands do nothing.
  lorvin->SDObnovitBtnClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(GridNames(lorvin->SDCardList), (std::vector<std::string>{"README.TXT", "[ZVUKY]"}));
  EXPECT_EQ(lorvin->SDCardList->item(2, 1)->text(), "<DIR>");
  EXPECT_TRUE(GridNames(lorvin->SDFileList).empty());
  // Rename, edit and delete serve both panes and act on the one entered last. Selecting a row does
  // not enter a pane, so the three calls below must cause no prompt, no message and no traffic.
  const size_t sent = bus.SentOnBus().size();
  SelectName(lorvin->SDCardList, "README.TXT");
  lorvin->SDPrejmenovatBtnClick();
  lorvin->SDUpravitBtnClick();
  lorvin->SDSmazatBtnClick();
  EXPECT_TRUE(ui.prompts.empty());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(bus.SentOnBus().size(), sent);

  // 34 560 bytes go without a question, 35 136 ask for a minute.
  const std::string longName = dir.Path("Dlouhy_nazev.text");
  // The sizes are 60 and 61 times 576 bytes. The first still goes without the question about the
  // duration and the second asks, so the limit lies between them.
  testing::WriteFileText(longName, std::string(34560, 'a'));
  lorvin->UploadFileToCard(longName);
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // Card names are in upper case with at most eight letters and three for the extension, so
  // "Dlouhy_nazev.text" is cut to DLOUHY_N.TEX.
  ASSERT_NE(panel.card->File("\\DLOUHY_N.TEX"), nullptr);
  EXPECT_EQ(panel.card->File("\\DLOUHY_N.TEX")->size(), 34560u);
  EXPECT_EQ(progress.titles.back(), "Zapisuji na SD kartu");
  EXPECT_FALSE(progress.gauge2);
  EXPECT_EQ(GridNames(lorvin->SDCardList),
            (std::vector<std::string>{"DLOUHY_N.TEX", "README.TXT", "[ZVUKY]"}));
  testing::WriteFileText(longName, std::string(35136, 'b'));
  // Answers are used in the order of the questions: yes to overwriting, no to the duration. Both
  // questions must come before the first write, or the No would leave a damaged file.
  ui.answers = {mbYes, mbNo};
  lorvin->UploadFileToCard(longName);
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Soubor DLOUHY_N.TEX již na kartě existuje. Přepsat",
                                      "Přenos souboru bude trvat asi 1 minut. Pokračovat"}));
  EXPECT_EQ(panel.card->File("\\DLOUHY_N.TEX")->size(), 34560u) << "No keeps the card file";

  // Names the card cannot take, and a file that is not there.
  ui.messages.clear();
  // Both names are possible in a PC folder here, yet a backslash separates directories on the card
  // and a tab is a control character. They are refused before anything is sent.
  for (const char* bad : {"a\\b.txt", "tab\there.txt"}) {
    testing::WriteFileText(dir.Path(bad), "x");
    lorvin->UploadFileToCard(dir.Path(bad));
  }
  lorvin->UploadFileToCard(dir.Path("chybi.txt"));
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Chybný název souboru", "Chybný název souboru",
                                      "Soubor " + dir.Path("chybi.txt") + " na disku neexistuje"}));
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));

  // Číst into the PC folder, asking before it overwrites.
  ui.messages.clear();
  SelectName(lorvin->SDCardList, "README.TXT");
  // Číst always copies from card to PC, so unlike the three shared commands it works without a
  // pane having been entered.
  lorvin->SDCistBtnClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(testing::ReadFileText(dir.Path("README.TXT")), "ahoj\r\n");
  EXPECT_EQ(progress.titles.back(), "Kopíruji soubor na disk PC");
  EXPECT_EQ(
      GridNames(lorvin->SDFileList),
      (std::vector<std::string>{"Dlouhy_nazev.text", "README.TXT", "a\\b.txt", "tab\there.txt"}));
  ui.answers = {mbNo};
  SelectName(lorvin->SDCardList, "README.TXT");
  lorvin->SDCistBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Soubor README.TXT již existuje. Přepsat"});

  // A file removed after the listing.
  ui.messages.clear();
  // Deletes the file behind the form's back, so the grid still lists a name the card no longer
  // has. The form says so with an OK box, not with the abort box used for failures.
  ASSERT_TRUE(EraseRemoteFile(50, "README.TXT"));
  SelectName(lorvin->SDCardList, "README.TXT");
  lorvin->SDCistBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Soubor zmizel"});
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbOK));

  // Zapsat takes the selected PC row.
  ui.messages.clear();
  lorvin->SDFileListEnter();
  SelectName(lorvin->SDFileList, "README.TXT");
  lorvin->SDZapsatBtnClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The card copy was erased above, so this content can only come from the PC file, and no
  // overwrite question appears.
  EXPECT_EQ(Text(panel.card->File("\\README.TXT")), "ahoj\r\n");
}

TEST_F(GensaLorvinFormTest, CardPaneRenamesEntersDirectoriesAndDeletes) {
  sim::GensaLorvin& panel = CardPanel(50);
  panel.card->AddFile("\\README.TXT", Bytes("x"));
  panel.card->AddFile("\\ZVUKY\\ZVONEK.WAV", Bytes("wav"));
  lorvin->ListCardFiles();
  lorvin->SDCardListEnter();
  EXPECT_EQ(lorvin->ActivePane(), TGensaLorvinForm::Pane::Card);

  // One letter too many in the name, one too many in the extension, and the parent directory.
  // ABCDEFGH.TXT below uses the full length and is accepted.
  for (const char* bad : {"ABCDEFGHI.TXT", "A.TEXT", ".."}) {
    ui.messages.clear();
    ui.promptAnswers = {{true, bad}};
    SelectName(lorvin->SDCardList, "README.TXT");
    lorvin->SDPrejmenovatBtnClick();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chybný název souboru"}) << bad;
  }
  EXPECT_EQ(ui.prompts.back(), "Přejmenovat|Zadejte nový název souboru ve formátu 8.3");
  ui.messages.clear();
  ui.promptAnswers = {{true, "ABCDEFGH.TXT"}};
  SelectName(lorvin->SDCardList, "README.TXT");
  lorvin->SDPrejmenovatBtnClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Text(panel.card->File("\\ABCDEFGH.TXT")), "x");
  EXPECT_EQ(GridNames(lorvin->SDCardList), (std::vector<std::string>{"ABCDEFGH.TXT", "[ZVUKY]"}));

  // Into the directory and back up through "[..]".
  SelectName(lorvin->SDCardList, "[ZVUKY]");
  // A double click on a bracketed name changes the panel's own current directory and lists it
  // again. The grid shows what the panel is in, so the two must not drift apart.
  lorvin->SDCardListDblClick();
  EXPECT_EQ(panel.card->CurrentDir(), "\\ZVUKY");
  EXPECT_EQ(GridNames(lorvin->SDCardList), (std::vector<std::string>{"ZVONEK.WAV", "[..]"}));
  EXPECT_EQ(lorvin->SDCardList->currentRow(), 1);
  SelectName(lorvin->SDCardList, "[..]");
  lorvin->SDCardListDblClick();
  EXPECT_EQ(panel.card->CurrentDir(), "\\");
  EXPECT_EQ(GridNames(lorvin->SDCardList), (std::vector<std::string>{"ABCDEFGH.TXT", "[ZVUKY]"}));

  // Smazat asks; No keeps the file.
  ui.messages.clear();
  ui.answers = {mbNo};
  SelectName(lorvin->SDCardList, "ABCDEFGH.TXT");
  lorvin->SDSmazatBtnClick();
  EXPECT_NE(panel.card->File("\\ABCDEFGH.TXT"), nullptr);
  ui.answers = {mbYes};
  SelectName(lorvin->SDCardList, "ABCDEFGH.TXT");
  lorvin->SDSmazatBtnClick();
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Opravdu smazat z SD karty soubor ABCDEFGH.TXT ?",
                                      "Opravdu smazat z SD karty soubor ABCDEFGH.TXT ?"}));
  EXPECT_EQ(panel.card->File("\\ABCDEFGH.TXT"), nullptr);
  EXPECT_EQ(GridNames(lorvin->SDCardList), std::vector<std::string>{"[ZVUKY]"});

  // A panel refusing the password: only the listing says so.
  ui.messages.clear();
  // From here on the login fails. Listing reports it, while the double click on a directory stays
  // quiet and leaves the panel where it was.
  lorvin->HesloCfgEdit->setText("spatne");
  lorvin->ListCardFiles();
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Nemohu inicializovat konfiguraci pro zařízení 50"});
  ui.messages.clear();
  SelectName(lorvin->SDCardList, "[ZVUKY]");
  lorvin->SDCardListDblClick();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(panel.card->CurrentDir(), "\\");
}

// The older panel ends a listing with an empty name, and a lost answer gives
// one too: a panel gone silent mid-listing must not pass for a short card.
TEST_F(GensaLorvinFormTest, APanelSilentMidListingIsToldNotShownAsTheWholeCard) {
  sim::GensaLorvin& panel = CardPanel(50);
  // Five files in each place, so both the root listing and the log listing are still under way
  // when the second next-file request comes.
  for (const char* dir : {"\\", "\\LOGS\\"})
    for (const char* n : {"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT"})
      panel.card->AddFile(std::string(dir) + n, Bytes("x"));
  // Silent once its second next-file request has come.
  const auto silentAfterTwoNexts = [&] {
    int nexts = 0;
    // Adds one for each recorded request whose command byte at index 5 is 31; the length is tested
    // first so that a short frame is not read past its end.
    for (const sim::Bytes& f : panel.card->requests) nexts += f.size() > 5 && f[5] == 31;
    if (nexts >= 2) bus.MuteDevice(50, true);
  };
  struct Case {
    const char* what;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"listing", [&] { lorvin->ListCardFiles(); }},
      {"logs",
       [&] {
         lorvin->PageControl1->setCurrentIndex(kGensaLorvinZaznamyPage);
         lorvin->ZobrazitZaznamyBtnClick();
       }},
  };
  for (const Case& c : cases) {
    // The panel was muted by the previous case and its recorded requests still count, so both are
    // reset; otherwise the second case would fall silent at once.
    bus.MuteDevice(50, false);
    panel.card->requests.clear();
    ui.messages.clear();
    // The form processes messages while it waits for the panel, so this hook gets its turn in the
    // middle of a listing.
    ui.onProcessMessages = silentAfterTwoNexts;
    c.run();
    ui.onProcessMessages = nullptr;
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Obsah SD karty se nepodařilo načíst"})
        << c.what;
    EXPECT_TRUE(lorvin->isEnabled()) << c.what;
    EXPECT_FALSE(progress.visible) << c.what;
  }
}

TEST_F(GensaLorvinFormTest, HostileCardNamesStayInTheFolder) {
  sim::GensaLorvin& panel = CardPanel(50);
  // AddRawFile stores the name as given, to imitate a card whose directory holds names with
  // separators in them.
  panel.card->AddRawFile("..\\X.TXT", Bytes("evil"));
  panel.card->AddRawFile("A/B.TXT", Bytes("b"));
  testing::TempFolder dir("lorvin_hostile");
  // The target is one level below the temporary folder. A file written through ".." would land
  // beside "in", where the directory listing further down would find it.
  std::filesystem::create_directory(dir.Path("in"));
  lorvin->SelectDirectoryDialog1 = dir.Path("in");
  lorvin->ListCardFiles();
  for (const char* name : {"..\\X.TXT", "A/B.TXT"}) {
    SelectName(lorvin->SDCardList, name);
    lorvin->SDCistBtnClick();
  }
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The PC file takes just the part after the last separator, whether that is a backslash or a
  // slash.
  EXPECT_EQ(testing::ReadFileText(dir.Path("in/X.TXT")), "evil");
  EXPECT_EQ(testing::ReadFileText(dir.Path("in/B.TXT")), "b");
  std::vector<std::string> outside;
  for (const auto& e : std::filesystem::directory_iterator(dir.Dir()))
    outside.push_back(e.path().filename().string());
  EXPECT_EQ(outside, std::vector<std::string>{"in"});
  // The overwrite question names the file written.
  ui.answers = {mbNo};
  SelectName(lorvin->SDCardList, "..\\X.TXT");
  lorvin->SDCistBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Soubor X.TXT již existuje. Přepsat"});
}

TEST_F(GensaLorvinFormTest, PcPaneRenamesDeletesAndOpensByFileUrl) {
  testing::TempFolder dir("lorvin_pc");
  testing::WriteFileText(dir.Path("a.txt"), "A");
  testing::WriteFileText(dir.Path("b.txt"), "B");
  CardPanel(50);
  std::vector<std::string> asked;
  std::string answer = dir.Dir().string();
  // Stands in for the folder dialog. It notes the title and the folder proposed, and an empty
  // answer plays the user's cancel.
  SetFolderChooser([&](const std::string& title, std::string& folder) {
    asked.push_back(title + "|" + folder);
    if (answer.empty()) return false;
    folder = answer;
    return true;
  });
  lorvin->SlozkaBtnClick();
  EXPECT_EQ(lorvin->SelectDirectoryDialog1, dir.Dir().string());
  EXPECT_EQ(GridNames(lorvin->SDFileList), (std::vector<std::string>{"a.txt", "b.txt"}));
  answer.clear();
  testing::WriteFileText(dir.Path("c.txt"), "C");
  lorvin->SlozkaBtnClick();  // cancelled: the folder stays, the list is refilled
  // The chooser refers to local variables of this test, so it is removed before they go out of
  // scope.
  SetFolderChooser({});
  EXPECT_EQ(asked, (std::vector<std::string>{"Složka PC|.", "Složka PC|" + dir.Dir().string()}));
  EXPECT_EQ(lorvin->SelectDirectoryDialog1, dir.Dir().string());
  EXPECT_EQ(GridNames(lorvin->SDFileList), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  std::filesystem::remove(dir.Path("c.txt"));
  lorvin->SDFileListEnter();

  // A slash would move the file elsewhere, and the two dot names are directories. Each is refused
  // with the file untouched, so a.txt can be selected again in the next round.
  for (const char* bad : {"x/y.txt", ".", ".."}) {
    ui.messages.clear();
    ui.promptAnswers = {{true, bad}};
    SelectName(lorvin->SDFileList, "a.txt");
    lorvin->SDPrejmenovatBtnClick();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chybný název souboru"}) << bad;
  }
  ui.messages.clear();
  // Renaming onto an existing name must not replace that file; the content of b.txt is checked for
  // this.
  ui.promptAnswers = {{true, "b.txt"}};
  SelectName(lorvin->SDFileList, "a.txt");
  lorvin->SDPrejmenovatBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Soubor b.txt již existuje"});
  EXPECT_EQ(testing::ReadFileText(dir.Path("b.txt")), "B");
  ui.messages.clear();
  ui.promptAnswers = {{true, "Nový název.txt"}};
  SelectName(lorvin->SDFileList, "a.txt");
  lorvin->SDPrejmenovatBtnClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(GridNames(lorvin->SDFileList), (std::vector<std::string>{"Nový název.txt", "b.txt"}));

  ui.answers = {mbYes};
  SelectName(lorvin->SDFileList, "b.txt");
  lorvin->SDSmazatBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Opravdu smazat z disku soubor b.txt ?"});
  EXPECT_FALSE(std::filesystem::exists(dir.Path("b.txt")));

  std::vector<std::string> opened;
  // Replaces the opener, so the test sees the address and no program is started. It must be a
  // proper file URL, since the name has a space and accented letters.
  SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
  SelectName(lorvin->SDFileList, "Nový název.txt");
  lorvin->SDFileListDblClick();
  SetUrlOpener({});
  EXPECT_EQ(opened,
            std::vector<std::string>{
                QUrl::fromLocalFile(Q(dir.Path("Nový název.txt"))).toString().toStdString()});
}

TEST_F(GensaLorvinFormTest, UpravitEditsCardAndPcTextsKeepingTheirBytes) {
  CardDialogs dialogs;
  sim::GensaLorvin& panel = CardPanel(50);
  // Text in a one-byte encoding, where E9 is é. The d is written as \x64 because a plain d after
  // \xe9 would be read as another hex digit of the escape.
  const std::string latin = "k\xe9\x64\r\nradek\r\n";
  panel.card->AddFile("\\README.TXT", Bytes(latin));
  lorvin->ListCardFiles();
  lorvin->SDCardListEnter();

  // Hotovo without a change writes the same bytes back.
  std::string shown, caption;
  OnModal(dialogs.edit, [&] {
    shown = dialogs.edit.Obsah->toPlainText().toStdString();
    caption = dialogs.edit.windowTitle().toStdString();
    dialogs.edit.HotovoMIClick();
  });
  SelectName(lorvin->SDCardList, "README.TXT");
  lorvin->SDUpravitBtnClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The editor shows decoded text with bare line feeds. The form has to remember the encoding and
  // the CR LF endings, as the bytes written back must equal those read.
  EXPECT_EQ(shown, "kéd\nradek\n");
  EXPECT_EQ(caption, "README.TXT");
  EXPECT_EQ(Text(panel.card->File("\\README.TXT")), latin);
  EXPECT_TRUE(lorvin->isEnabled());
  EXPECT_NE(std::find(progress.titles.begin(), progress.titles.end(), "Čtu soubor do paměti"),
            progress.titles.end());
  EXPECT_EQ(progress.titles.back(), "Zapisuji soubor na SD kartu");

  OnModal(dialogs.edit, [&] {
    dialogs.edit.Obsah->setPlainText("kéd\nnový\n");
    dialogs.edit.HotovoMIClick();
  });
  SelectName(lorvin->SDCardList, "README.TXT");
  lorvin->SDUpravitBtnClick();
  // The new ý is written as the single byte FD, in the encoding of the old file and not in UTF-8,
  // and the new line gets CR LF like the others.
  EXPECT_EQ(Text(panel.card->File("\\README.TXT")), "k\xe9\x64\r\nnov\xfd\r\n");

  // Closed without Hotovo: the card keeps its file.
  OnModal(
      dialogs.edit, [&] { dialogs.edit.Obsah->setPlainText("pryč"); }, mrCancel);
  SelectName(lorvin->SDCardList, "README.TXT");
  lorvin->SDUpravitBtnClick();
  EXPECT_EQ(Text(panel.card->File("\\README.TXT")), "k\xe9\x64\r\nnov\xfd\r\n");

  // A PC file, UTF-8 with LF.
  testing::TempFolder dir("lorvin_edit");
  testing::WriteFileText(dir.Path("pozn.txt"), "žluťoučký\n");
  lorvin->SelectDirectoryDialog1 = dir.Dir().string();
  lorvin->ListPcFiles();
  lorvin->SDFileListEnter();
  OnModal(dialogs.edit, [&] {
    shown = dialogs.edit.Obsah->toPlainText().toStdString();
    dialogs.edit.Obsah->setPlainText(dialogs.edit.Obsah->toPlainText() + "kůň\n");
    dialogs.edit.HotovoMIClick();
  });
  SelectName(lorvin->SDFileList, "pozn.txt");
  lorvin->SDUpravitBtnClick();
  EXPECT_EQ(shown, "žluťoučký\n");
  // The PC file keeps its own manner as well: UTF-8 with bare line feeds.
  EXPECT_EQ(testing::ReadFileText(dir.Path("pozn.txt")), "žluťoučký\nkůň\n");
}

TEST_F(GensaLorvinFormTest, ClockShowsThePanelsTimeUntilAnotherPageIsShown) {
  sim::GensaLorvin& panel = CardPanel(50);
  panel.clock = {24, 3, 5, 7, 4, 9};
  panel.clockSetUs = clock.NowUs();
  lorvin->PageControl1->setCurrentIndex(kGensaLorvinZaznamyPage);
  ASSERT_TRUE(lorvin->TimerOn());
  bus.ClearTrace();
  // Stop one microsecond short of the tick and set the panel's clock there. When the tick comes,
  // the panel has not counted a second yet, so the label can be compared with exactly 7:04:09.
  clock.AdvanceTo(clock.NowUs() + 1'000'000 - 1);
  clock.RunDueTimers();
  panel.clock = {24, 3, 5, 7, 4, 9};
  panel.clockSetUs = clock.NowUs();
  clock.AdvanceTo(clock.NowUs() + 1);
  clock.RunDueTimers();
  EXPECT_EQ(lorvin->Casvtable->text(), "Čas v Gensa: 5.3.2024  7:04:09");
  // The query: service sub-command 13, no configuration mode.
  for (const sim::Bytes& f : bus.SentOnBus()) EXPECT_NE(f[5], 4) << "no configuration mode";
  // A silent panel changes the label but not the timer, so the time comes back by itself once the
  // panel answers again.
  panel.answerClock = false;
  clock.AdvanceTo(clock.NowUs() + 1'000'000);
  clock.RunDueTimers();
  EXPECT_EQ(lorvin->Casvtable->text(), "Čas v Gensa: Chyba při komunikaci");
  EXPECT_TRUE(lorvin->TimerOn());
  lorvin->PageControl1->setCurrentIndex(kGensaLorvinSouboryPage);
  clock.AdvanceTo(clock.NowUs() + 1'000'000);
  clock.RunDueTimers();
  EXPECT_EQ(lorvin->Casvtable->text(), "Čas v Gensa nezjišťován");
  EXPECT_FALSE(lorvin->TimerOn());
}

TEST_F(GensaLorvinFormTest, LogsShowEveryFileInListingOrderAndDelete) {
  CardDialogs dialogs;
  sim::GensaLorvin& panel = CardPanel(50);
  // The names are added out of order on purpose. The viewer must follow the card's listing, 03,
  // 01, 02, and not sort them.
  panel.card->AddFile("\\LOGS\\2024_03.TXT", Bytes("brezen\r\n"));
  panel.card->AddFile("\\LOGS\\2024_01.TXT", Bytes("leden"));
  panel.card->AddFile("\\LOGS\\2024_02.TXT", Bytes("unor"));
  lorvin->PageControl1->setCurrentIndex(kGensaLorvinZaznamyPage);
  ASSERT_TRUE(lorvin->TimerOn());

  std::string memo;
  OnModal(dialogs.log, [&] { memo = dialogs.log.Memo1->toPlainText().toStdString(); });
  // The second file's block answer is lost: the read fails, the others show.
  for (int n = 2; n <= 11; ++n) panel.card->DropBlockAnswer(n);
  ui.answers = {mbNo};
  lorvin->ZobrazitZaznamyBtnClick();
  EXPECT_FALSE(lorvin->TimerOn());
  EXPECT_EQ(lorvin->Casvtable->text(), "Čas v Gensa nezjišťován");
  EXPECT_EQ(memo,
            "***** [2024_03.TXT] *****\nbrezen\n\n\n"
            "***** [2024_01.TXT] *****\nChyba při čtení souboru !!!\n\n"
            "***** [2024_02.TXT] *****\nunor\n\n");
  EXPECT_TRUE(lorvin->isEnabled());
  EXPECT_FALSE(progress.visible);
  EXPECT_NE(std::find(progress.titles.begin(), progress.titles.end(), "Čtu záznamy"),
            progress.titles.end());

  // Stop during the listing: no viewer, the form enabled, said once.
  dialogs.log.Memo1->setPlainText("před");
  ui.messages.clear();
  // Plays the user's Stop, which the form notices by the progress window no longer being visible.
  ui.onProcessMessages = [&] { progress.visible = false; };
  lorvin->ZobrazitZaznamyBtnClick();
  ui.onProcessMessages = nullptr;
  EXPECT_EQ(dialogs.log.Memo1->toPlainText(), "před");
  EXPECT_TRUE(lorvin->isEnabled());
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kReadStoppedText});

  ui.messages.clear();
  ui.answers = {mbNo};
  lorvin->SmazatZaznamyBtnClick();
  EXPECT_NE(panel.card->File("\\LOGS\\2024_01.TXT"), nullptr);
  ui.answers = {mbYes};
  lorvin->SmazatZaznamyBtnClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Opravdu smazat všechny záznamy?",
                                                  "Opravdu smazat všechny záznamy?"}));
  for (const char* f : {"2024_01", "2024_02", "2024_03"})
    EXPECT_EQ(panel.card->File(std::string("\\LOGS\\") + f + ".TXT"), nullptr) << f;
  EXPECT_TRUE(lorvin->isEnabled());

  // An empty folder clears the viewer; a card without \LOGS says so.
  memo = "x";
  OnModal(dialogs.log, [&] { memo = dialogs.log.Memo1->toPlainText().toStdString(); });
  lorvin->ZobrazitZaznamyBtnClick();
  EXPECT_EQ(memo, "");
  ui.messages.clear();
  // A second panel with an empty card. CardPanel also selects its entry, so the following command
  // goes to 51.
  sim::GensaLorvin& bare = CardPanel(51);
  (void)bare;
  lorvin->ZobrazitZaznamyBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při změně adresáře /LOGS"});
}

TEST_F(GensaLorvinFormTest, LogViewerLaysOutAndSavesAsText) {
  TTextLogForm viewer;
  EXPECT_EQ(viewer.windowTitle(), "Záznamy");
  EXPECT_EQ(viewer.minimumSize(), QSize(294, 200));
  viewer.resize(500, 400);
  viewer.show();
  QApplication::processEvents();
  EXPECT_EQ(viewer.Memo1->width(), viewer.width() - 16);
  EXPECT_EQ(viewer.Memo1->height(), viewer.height() - 68);
  // QRect::right() is the last pixel inside, left + width - 1, so 1 is added to get the edge. The
  // two buttons then keep 16 pixels on either side of the middle.
  EXPECT_EQ(viewer.SaveBtn->geometry().right() + 1, viewer.width() / 2 - 16);
  EXPECT_EQ(viewer.CloseBtn->x(), viewer.width() / 2 + 16);
  EXPECT_EQ(viewer.SaveBtn->y(), viewer.height() - 42);
  testing::TempFolder dir("lorvin_viewer");
  viewer.Memo1->setPlainText("a\nb");
  // The chosen name has no extension, so the viewer adds the default one. The text is saved with
  // CR LF and gets a line end after its last line.
  ui.fileAnswers = {{true, dir.Path("zaznamy")}};
  viewer.SaveBtnClick();
  EXPECT_EQ(ui.fileRequests.back().defaultExt, "TXT");
  EXPECT_EQ(testing::ReadFileText(dir.Path("zaznamy.TXT")), "a\r\nb\r\n");
  // Door and card codes: owner-only, as the access lists.
  EXPECT_EQ(
      std::filesystem::status(dir.Path("zaznamy.TXT")).permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ui.fileAnswers = {{true, dir.Path("chybi/x.txt")}};
  viewer.SaveBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Soubor " + dir.Path("chybi/x.txt") +
                                                 " se nepodařilo uložit\r\nSložka neexistuje."});
}

TEST_F(GensaLorvinFormTest, RoadOnTheDemoBus) {
  testing::RoadShots shots;
  // The factory must be known before the bus file is loaded, because loading creates the devices
  // by type.
  sim::AddGensaLorvinFactory(bus);
  Hw().DevTypes.push_back({kGensaLorvinType, "Gensa Lorvin", "GL"});
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  NameTheNeighbours();
  auto* panel = dynamic_cast<sim::GensaLorvin*>(bus.Find(50));
  ASSERT_NE(panel, nullptr);
  auto spojeni = std::make_unique<TSpojeniForm>();
  SpojeniForm = spojeni.get();
  form->resize(640, 480);
  form->show();
  // The scan takes in the neighbours too. The entry for 50 is then looked up by its ID, as its
  // position depends on what the scan found.
  ASSERT_TRUE(form->FastSearch(49, 51));
  const int index = testing::IndexOfId(50);
  ASSERT_GE(index, 0);
  testing::OpenEntry(*form, index);
  ASSERT_TRUE(lorvin->isVisible());

  // An entry made by the scan has no password yet, so the first read asks for one. The answer is
  // kept in the entry, and the write further down needs no prompt.
  ui.promptAnswers = {{true, panel->ConfigPassword()}};
  lorvin->ReadButton->click();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(lorvin->PopisEdit->text(), "Hlavní vchod");
  EXPECT_EQ(lorvin->VyzvaneniEdit->text(), "45");
  EXPECT_EQ(Devices()[size_t(index)].HesloCfg, panel->ConfigPassword());
  shots.Grab(*lorvin, "read");

  lorvin->PageControl1->setCurrentIndex(1);
  lorvin->VyzvaneniEdit->setText("25");
  lorvin->WriteButton->click();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(panel->flash[2], 25);
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0);

  std::vector<std::string> seen;
  QTimer::singleShot(0, spojeni.get(), [&] {
    seen = spojeni->LogLines();
    spojeni->done(mrCancel);
  });
  lorvin->VolatButton->click();
  EXPECT_EQ(seen, std::vector<std::string>{"Vyzvání"});
  lorvin->ZavesitButton->click();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(panel->hangUps, std::vector<uint8_t>{0});

  testing::TempFolder dir("lorvin_road");
  const std::string path = dir.Path("vchod.gensa");
  ui.fileAnswers = {{true, path}};
  lorvin->SaveButton->click();
  // Changed after saving and not written to the panel, so the 25 that comes back can only be from
  // the file.
  lorvin->VyzvaneniEdit->setText("60");
  ui.fileAnswers = {{true, path}};
  lorvin->OpenButton->click();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(lorvin->VyzvaneniEdit->text(), "25");
  shots.Grab(*lorvin, "opened");
  SpojeniForm = nullptr;
}

TEST_F(GensaLorvinFormTest, CardFilesAndLogsOnTheDemoBus) {
  testing::RoadShots shots;
  CardDialogs dialogs;
  sim::AddGensaLorvinFactory(bus);
  Hw().DevTypes.push_back({kGensaLorvinType, "Gensa Lorvin", "GL"});
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  NameTheNeighbours();
  auto* panel = dynamic_cast<sim::GensaLorvin*>(bus.Find(50));
  ASSERT_NE(panel, nullptr);
  form->show();
  ASSERT_TRUE(form->FastSearch(49, 51));
  const int index = testing::IndexOfId(50);
  ASSERT_GE(index, 0);
  testing::OpenEntry(*form, index);
  ASSERT_TRUE(lorvin->isVisible());
  lorvin->resize(900, 600);
  // Typed in directly, because this test does not read the panel first and the card commands take
  // the password from the field.
  lorvin->HesloCfgEdit->setText(QString::fromStdString(panel->ConfigPassword()));
  lorvin->PageControl1->setCurrentIndex(kGensaLorvinSouboryPage);

  testing::TempFolder dir("lorvin_demo");
  testing::WriteFileText(dir.Path("Vzkaz_pro_panel.txt"), "Dobrý den\r\n");
  SetFolderChooser([&](const std::string&, std::string& folder) {
    folder = dir.Dir().string();
    return true;
  });
  lorvin->SlozkaBtn->click();
  SetFolderChooser({});
  lorvin->SDObnovitBtn->click();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  const std::vector<std::string> root = GridNames(lorvin->SDCardList);
  // Checks only that these names are present, so other files may be added to the demo card.
  for (const char* want : {"README.TXT", "[LOGS]", "[ZVUKY]"})
    EXPECT_NE(std::find(root.begin(), root.end(), want), root.end()) << want;

  SelectName(lorvin->SDCardList, "[ZVUKY]");
  lorvin->SDCardListDblClick();
  SelectName(lorvin->SDCardList, "ZVONEK.WAV");
  lorvin->SDCistBtn->click();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(testing::ReadFileText(dir.Path("ZVONEK.WAV")),
            Text(panel->card->File("\\ZVUKY\\ZVONEK.WAV")));
  SelectName(lorvin->SDCardList, "[..]");
  lorvin->SDCardListDblClick();

  lorvin->SDFileListEnter();
  SelectName(lorvin->SDFileList, "Vzkaz_pro_panel.txt");
  lorvin->SDZapsatBtn->click();
  // The first eight letters of the name give VZKAZ_PR. Copying does not convert text: the ý goes
  // over in the bytes it has on the PC.
  EXPECT_EQ(Text(panel->card->File("\\VZKAZ_PR.TXT")), "Dobrý den\r\n");
  shots.Grab(*lorvin, "card-files");

  lorvin->SDCardListEnter();
  // Taken before editing, so the expected content is the old text plus one line and does not
  // depend on what the demo file says.
  const std::string readme = Text(panel->card->File("\\README.TXT"));
  OnModal(dialogs.edit, [&] {
    dialogs.edit.Obsah->setPlainText(dialogs.edit.Obsah->toPlainText() + "Upraveno.\n");
    dialogs.edit.HotovoMIClick();
  });
  SelectName(lorvin->SDCardList, "README.TXT");
  lorvin->SDUpravitBtn->click();
  EXPECT_EQ(Text(panel->card->File("\\README.TXT")), readme + "Upraveno.\r\n");

  lorvin->PageControl1->setCurrentIndex(kGensaLorvinZaznamyPage);
  clock.AdvanceTo(clock.NowUs() + 1'000'000);
  clock.RunDueTimers();
  // The first 25 characters end after the hour. Minutes and seconds are left out, since they
  // depend on how much virtual time the steps above used.
  EXPECT_EQ(lorvin->Casvtable->text().left(25), "Čas v Gensa: 1.12.2026  9");
  shots.Grab(*lorvin, "clock");
  std::string memo;
  OnModal(dialogs.log, [&] {
    memo = dialogs.log.Memo1->toPlainText().toStdString();
    dialogs.log.resize(600, 400);
    shots.Grab(dialogs.log, "logs");
  });
  lorvin->ZobrazitZaznamyBtn->click();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_NE(memo.find("***** [2024_03.TXT] *****\n01.03.2024"), std::string::npos) << memo;
  EXPECT_NE(memo.find("***** [EVENTS.LOG] *****"), std::string::npos) << memo;
}

TEST_F(GensaLorvinFormTest, ServisOpensTheServiceWindowThatFollowsThePanel) {
  TGensaLorvinServisForm servis;
  GensaLorvinServisForm = &servis;
  TI2CTlacitkaForm i2c;
  I2CTlacitkaForm = &i2c;
  std::vector<std::string> opened;
  // Records the help pages asked for, with percent signs decoded so that the Czech names can be
  // searched as plain text.
  SetUrlOpener([&](const std::string& url) {
    opened.push_back(QUrl::fromPercentEncoding(QByteArray::fromStdString(url)).toStdString());
  });
  // The page asked for: opened, or named as missing when run outside data/.
  auto asked = [&] {
    if (!opened.empty()) return opened.back();
    return ui.messages.empty() ? std::string() : ui.messages.back().text;
  };
  sim::GensaLorvin& panel = Panel(50);
  lorvin->HesloCfgEdit->setText(Q(panel.ConfigPassword()));
  lorvin->PageControl1->setCurrentIndex(kGensaLorvinZaznamyPage);
  ASSERT_TRUE(lorvin->TimerOn());
  // A known state for the window to show: the first output on, proximity detected and the first
  // DIP switch set. The checks below expect exactly these and the others off.
  panel.outputsA = 0x01;
  panel.proximity = true;
  panel.dip = 0x01;
  bool ran = false;
  // ServisBtn blocks while the service window is open, so the whole session runs in this callback.
  // The flag ran tells that it did; without it a window that never opened would skip the checks
  // unnoticed.
  QTimer::singleShot(0, &servis, [&] {
    ran = servis.isVisible() && servis.isModal();
    EXPECT_FALSE(lorvin->TimerOn()) << "the form's clock stops";
    EXPECT_EQ(servis.DeviceID, 50);
    EXPECT_EQ(servis.DeviceRecord, &Record());
    EXPECT_TRUE(panel.configMode);
    EXPECT_EQ(servis.PageControl1->currentIndex(), lpTest);
    servis.PageControl1->setCurrentIndex(lpIO);
    // The lights follow the panel's polled state, so virtual time has to pass after a change
    // before they can be checked.
    clock.RunFor(200);
    EXPECT_TRUE(servis.StatusLED->Lit());
    EXPECT_EQ(servis.StatusLED->Caption(), "OK");
    EXPECT_TRUE(servis.OutputLEDs[0]->Lit());
    for (int i = 1; i < 12; ++i) EXPECT_FALSE(servis.OutputLEDs[size_t(i)]->Lit()) << i;
    EXPECT_TRUE(servis.PriblizeniLED->Lit());
    EXPECT_FALSE(servis.TLDveriLED->Lit());
    // A switch that is on is drawn 21 pixels lower than one that is off.
    EXPECT_EQ(servis.DS[0]->y(), servis.Shape2->y() + 21);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(servis.DS[size_t(i)]->y(), servis.Shape2->y());
    EXPECT_EQ(servis.LinkaText->text().toStdString(), "13.20 V");
    EXPECT_EQ(servis.SDALED->OffColor(), TColor(0x0000CB));
    // Older firmware does not report these lines, so the light turns grey: unknown is shown
    // differently from off.
    panel.oldFirmware = true;
    clock.RunFor(200);
    EXPECT_EQ(servis.SDALED->OffColor(), clGray);
    EXPECT_FALSE(servis.SDALED->Lit());
    servis.HelpBtnClick();
    EXPECT_NE(asked().find("GensaLorvin/Servis-I O a napájení.html"), std::string::npos) << asked();

    // The I2C dialog closed without a board configured: no boards, same address.
    lorvin->AdresaTlacitekEdit->setText("24");
    // Again queued before the blocking click. The dialog is refused, yet the count in the main
    // form becomes 0 while the address keeps its 24, and polling must go on afterwards.
    QTimer::singleShot(0, &i2c, [&] { i2c.reject(); });
    servis.BitBtn3Click();
    EXPECT_EQ(lorvin->PocetTlacitekEdit->text().toStdString(), "0");
    EXPECT_EQ(lorvin->AdresaTlacitekEdit->text().toStdString(), "24");
    EXPECT_TRUE(servis.Servis.Polling());

    EXPECT_EQ(servis.DelkaLabel->text().toStdString(), "Délka tónu 0.50 s");
    servis.PageControl1->setCurrentIndex(lpTest);
    // The test asks the user along the way; twenty answers are ready so that it does not run out
    // of them.
    ui.answers.assign(20, mbYes);
    servis.TestBtn->click();
    EXPECT_TRUE(servis.isEnabled());
    EXPECT_GT(servis.Vysledky->LineCount(), 12u);
    if (servis.Vysledky->LineCount() > 12) {
      EXPECT_EQ(servis.Vysledky->Line(11), "Vývody I2C [OK]");
      servis.Vysledky->SetCaretLine(12);
      servis.VysledkyClick();
      EXPECT_NE(asked().find("GensaLorvin/Vývody I2C.html"), std::string::npos) << asked();
    }
    servis.reject();
  });
  lorvin->ServisBtn->click();
  EXPECT_TRUE(ran);
  EXPECT_FALSE(servis.Servis.Polling());
  EXPECT_FALSE(panel.configMode) << "hiding resets the panel";
  EXPECT_EQ(servis.windowTitle().toStdString(), "Gensa Lorvin Servis");
  EXPECT_EQ(servis.AnalogMeter1->Caption(), "Přeslech");
  EXPECT_EQ(servis.AnalogMeter1->Angle(), 120);
  EXPECT_EQ(servis.AnalogMeter1->Max(), 100);
  // The opener refers to a local list, and the two pointers to windows on the stack; all three are
  // cleared before the test returns.
  SetUrlOpener({});
  I2CTlacitkaForm = nullptr;
  GensaLorvinServisForm = nullptr;
}

}  // namespace
}  // namespace vemo
