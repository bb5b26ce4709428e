// The Nerda RK14 form against a simulated type-72 handset on the virtual
// clock: Změnit's checks and questions, Přečíst and Zapsat of both memories
// with their failures, the main window's read and configure-all, the byte
// messages and the settings file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>
#include <memory>

#include "buslink/tests/support/WorkingFolder.h"
#include "devices/phones/NerdaRK14Unit.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/ReadDevices.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "platform/IniFile.h"
#include "sim/devices/NerdaRK14.h"

namespace vemo {
namespace {

using Texts = std::vector<std::string>;
using Fault = sim::MemoryDevice::Fault;

// The handset has ID 40 and its entry is row 0, opened in the form before a test body runs. A test
// edits the controls, presses Změnit, Přečíst or Zapsat through their handlers, and checks the
// form, the entry and the handset's two memories. Blocks looks at the bus from outside to see
// which writes really went out, while Silence makes chosen requests fail. ReadDevice and
// ConfigureEntry take the main window's route to the same handset.
class NerdaRK14FormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TNerdaRK14Form> rk;
  // The bus owns the handset; the pointer lets tests prepare its memories and look at the result.
  sim::NerdaRK14* handset = nullptr;

  void SetUp() override {
    DeviceListFixture::SetUp();
    Hw().DevTypes.push_back({72, "Nerda RK14", "NerdaRK14"});
    RegisterNerdaRK14Family();
    rk = std::make_unique<TNerdaRK14Form>();
    NerdaRK14Form = rk.get();
    handset = &static_cast<sim::NerdaRK14&>(bus.Add(std::make_unique<sim::NerdaRK14>(40)));
    form->SetVypisItemIndex(form->AddDevice(40, 72));
    form->VypisClick();
    bus.ClearTrace();
    ui.messages.clear();
  }
  void TearDown() override {
    // The global pointer goes first, so it doesn't outlive the form it refers to.
    NerdaRK14Form = nullptr;
    rk.reset();
    DeviceListFixture::TearDown();
  }
  TNerdaRK14& Record() { return *Devices()[0].Record<TNerdaRK14>(); }
  // A form whose Změnit asks nothing.
  void FillValid() {
    // Without a configuration password Změnit asks whether to leave the service menu open, and
    // without a valid code it asks about that too. Both need a value before a test can expect no
    // messages.
    rk->KonfiguracniHesloEdit->setText("servis1");
    rk->HesloEdit->setText("123456");
  }
  // Memory requests with data (command, destination, count) sent so far.
  struct Block {
    int command, to, count;
    bool operator==(const Block&) const = default;
  };
  std::vector<Block> Blocks() const {
    std::vector<Block> out;
    // Command 3 writes EEPROM and 14 writes FLASH. The length test comes first because the count
    // is read from byte 8, so a shorter frame must not get that far.
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() >= 9 && f[0] == 1 && (f[5] == 3 || f[5] == 14)) out.push_back({f[5], f[1], f[8]});
    return out;
  }
  // The next `tries` memory requests from the `n`-th one on go unanswered.
  void Silence(int n, int tries = 5) {
    // Counting starts from 1 at the moment of the call. One failed transfer is repeated by the
    // sender, so a single silent answer might be made good by the next try; five in a row make the
    // operation fail.
    for (int k = 0; k < tries; ++k) handset->FailRequest(n + k, Fault::Silent);
  }
};

TEST_F(NerdaRK14FormTest, OpeningTheEntryShowsTheNewRecord) {
  EXPECT_EQ(rk->IDEdit->text(), "40");
  EXPECT_EQ(rk->DobaHovoruEdit->text(), "60");
  EXPECT_EQ(rk->HesloAlarmuEdit->text(), "10010010");
  EXPECT_EQ(rk->TextPozaruEdit->text(), "Požár");
  EXPECT_EQ(rk->JazykCB->currentText(), "Česky");
  EXPECT_EQ(rk->StavAlarmuCB->currentText(), "Vypnuto");
  EXPECT_TRUE(rk->EkvalizerMikrofonuCB->isChecked());
  EXPECT_FALSE(rk->ZakazatAktualizaceCB->isChecked());
  EXPECT_EQ(rk->KonfiguracniHesloEdit->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(rk->ServisBtn->isEnabled());
  EXPECT_EQ(rk->PageControl1->count(), 8);
  // The ID's tune stands beside the ID, on its row.
  QWidget* page = rk->IDMelodieEdit->parentWidget();
  auto* grid = qobject_cast<QGridLayout*>(page->layout());
  ASSERT_NE(grid, nullptr);
  // The two rows start with different values, so a control missing from the grid leaves them
  // unequal and the test fails. The spans aren't needed, which is why one variable takes both.
  int idRow = -1, tuneRow = -2, col = 0, span = 0;
  grid->getItemPosition(grid->indexOf(rk->IDMelodieEdit), &idRow, &col, &span, &span);
  grid->getItemPosition(grid->indexOf(rk->MelodieIDEdit), &tuneRow, &col, &span, &span);
  EXPECT_EQ(tuneRow, idRow);
}

TEST_F(NerdaRK14FormTest, ZmenitRefusesWhatItMustAndLeavesTheEntry) {
  struct Case {
    const char* name;
    std::function<void()> edit;
    std::string text;  // empty: accepted
    int page;
  };
  // The password limit counts UTF-8 bytes, not letters: eight two-byte letters and one plain
  // letter are 9 characters but 17 bytes, one over the limit. Lower-case č is refused while
  // capital Č passes. IDs above 250 are accepted, up to 254.
  const Case cases[] = {
      {"ID 0", [&] { rk->IDEdit->setText("0"); }, "Chybně zadané ID (1-254)", 0},
      {"ID 255", [&] { rk->IDEdit->setText("255"); }, "Chybně zadané ID (1-254)", 0},
      {"ID 251", [&] { rk->IDEdit->setText("251"); }, "", 5},
      {"č", [&] { rk->KonfiguracniHesloEdit->setText("heslč"); },
       "Chyba - Konfigurační heslo nesmí obsahovat interpunkci", 0},
      {"Č", [&] { rk->KonfiguracniHesloEdit->setText("Čaj"); }, "", 5},
      {"17 bytes", [&] { rk->KonfiguracniHesloEdit->setText("ČČČČČČČČa"); },
       "Chyba - Konfigurační heslo může být maximálně 16 znaků dlouhé", 0},
      {"nine bits", [&] { rk->HesloAlarmuEdit->setText("100100100"); }, "Chyba - Heslo alarmu",
       4},
      {"call time", [&] { rk->DobaHovoruEdit->setText("0"); },
       "Chyba - Doba hovoru [s] (1-255)", 0},
      {"virtual number", [&] { rk->VirtualniCisloEdit->setText("1000"); },
       "Chyba - Virtuální číslo (0-999)", 3},
      {"alarm target", [&] { rk->IDSirenyEdit3->setText("256"); },
       "Chyba - Cíl alarmu 3 (0-255)", 4},
      {"empty number", [&] { rk->SeznamSG->item(2, 0)->setText(""); },
       "Chyba - Číslo v seznamu (0-255)", 6},
      {"camera", [&] { rk->KamerySG->item(8, 0)->setText("256"); },
       "Chyba - Číslo kamer (0-255)", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->VypisClick();
    FillValid();
    // No refusal in the table leads to page 5, so a refused case must visibly turn the page and an
    // accepted one must stay here.
    rk->PageControl1->setCurrentIndex(5);
    // The mark is cleared so that afterwards it tells an accepted Změnit, which sets it, from a
    // refused one.
    Devices()[0].Zmena = 0;
    const TNerdaRK14 before = Record();
    ui.messages.clear();
    c.edit();
    rk->ZmenitButtonClick();
    EXPECT_EQ(rk->PageControl1->currentIndex(), c.page);
    if (c.text.empty()) {
      EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
      EXPECT_EQ(Devices()[0].Zmena, 1);
      // An accepted case really changed the entry, so the record and the ID are put back and the
      // next case starts from the same state.
      Record() = before;
      Devices()[0].ID = 40;
      continue;
    }
    EXPECT_EQ(ui.Texts(), Texts{c.text});
    EXPECT_EQ(Record(), before);
    EXPECT_EQ(Devices()[0].Zmena, 0);
  }
}

TEST_F(NerdaRK14FormTest, ZmenitStoresTheRecordAfterItsQuestions) {
  const std::string empty =
      "Opravdu chcete uživatelům povolit vstup do servisního menu?\r\nPrázdné servisní heslo";
  Devices()[0].Zmena = 0;
  const std::string stored = Devices()[0].HesloCfg;
  // The questions come in a fixed order and No to either ends the storing. The first run stops at
  // the service menu; the second says Yes there and is stopped by the code's question.
  ui.answers = {mbNo};
  rk->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), Texts{empty});
  EXPECT_EQ(Devices()[0].Zmena, 0);
  ui.messages.clear();
  ui.answers = {mbYes, mbNo};
  rk->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), (Texts{empty, "Chcete povolit neplatné heslo?"}));
  EXPECT_EQ(Devices()[0].Zmena, 0);

  ui.messages.clear();
  FillValid();
  rk->JazykCB->setCurrentIndex(1);
  rk->StavAlarmuCB->setCurrentIndex(2);
  rk->HesloAlarmuEdit->setText("11111111");
  rk->PIR_nHVCB->setChecked(true);
  rk->ZakazatAktualizaceCB->setChecked(true);
  rk->InfoOVstupuCB->setChecked(false);
  rk->FirstInstallCB->setChecked(true);
  rk->PopisEdit->setText("Recepce");
  rk->SeznamSG->item(1, 0)->setText("0");
  rk->KamerySG->item(1, 0)->setText("50");
  rk->KamerySG->item(1, 1)->setText("Vchod");
  rk->ZmenitButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Record().Jazyk, 1);
  // The list position isn't what is stored: position 2 becomes 162, while position 1, Alarm,
  // stands for 161, as the read test shows.
  EXPECT_EQ(Record().StavAlarmu, 162);
  // The alarm password is typed as binary digits and kept as one byte, so eight ones give 255.
  EXPECT_EQ(Record().HesloAlarmu, 255);
  // The expected value starts from the new record's bits, adds one bit for each of the two ticked
  // boxes and removes the one that was unticked. Bits whose boxes weren't touched must survive.
  EXPECT_EQ(Record().Konfigurace, (0x1FDD | rk14::HVJeVstupAlarmu | rk14::BlokovatAktualizace) &
                                      ~rk14::InfoHeslo);
  EXPECT_EQ(Record().FirstInstall, 241);
  EXPECT_EQ(Record().HesloCfg, "servis1");
  // Row 1 of the table is element 0 of the array, so the rows are shifted by one against the
  // record.
  EXPECT_EQ(Record().Kamery[0], (TSeznamVolani{50, "Vchod"}));
  EXPECT_EQ(Devices()[0].Popis, "Recepce");
  EXPECT_EQ(Devices()[0].Zmena, 1);
  // The entry's device password changes only with a written handset.
  EXPECT_EQ(Devices()[0].HesloCfg, stored);
}

TEST_F(NerdaRK14FormTest, ReadShowsBothMemoriesAndLeavesTheEntry) {
  // The values are planted in both memories, the alarm state in EEPROM and the rest in FLASH, so
  // the form can be right only if both were read.
  handset->eeprom[1] = 161;
  handset->flash[3] = 90;
  handset->flash[60] = 33;
  // The handset's text uses one byte per letter in its own code, so three bytes become the three
  // letters of žák. The name follows its number, which is at 60.
  const char name[] = "\x8A\x7B\x6B";  // žák
  std::copy(name, name + 3, handset->flash.begin() + 61);
  const TNerdaRK14 before = Record();
  rk->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(progress.title, "Čtu konfiguraci");
  EXPECT_EQ(rk->DobaHovoruEdit->text(), "90");
  EXPECT_EQ(rk->StavAlarmuCB->currentText(), "Alarm");
  EXPECT_EQ(rk->SeznamSG->item(1, 1)->text(), "žák");
  EXPECT_EQ(rk->KonfiguracniHesloEdit->text(), "");
  EXPECT_TRUE(rk->isEnabled());
  EXPECT_EQ(Record(), before);

  // An alarm state the list lacks shows as off and stays in the record.
  Record().StavAlarmu = 7;
  form->VypisClick();
  EXPECT_EQ(rk->StavAlarmuCB->currentText(), "Vypnuto");
  EXPECT_EQ(Record().StavAlarmu, 7);
}

TEST_F(NerdaRK14FormTest, AFailedFlashReadIsReportedByTheFormAndTheMainWindow) {
  Silence(2);  // the first FLASH block, after the EEPROM
  rk->ReadButtonClick();
  EXPECT_EQ(ui.Texts(), Texts{"Chyba při načítání dat z FLASH"});
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  EXPECT_TRUE(rk->isEnabled());
  EXPECT_FALSE(progress.Visible());

  ui.messages.clear();
  Silence(2);
  // The failed read in the form closed the progress window, so it is opened again before the main
  // window's read.
  progress.Show("");
  EXPECT_FALSE(ReadDevice(0, 40, 72));
  EXPECT_EQ(ui.Texts(), Texts{"Chyba při načítání dat z FLASH"});
}

TEST_F(NerdaRK14FormTest, ZapsatWithANewIdWritesToTheOldOneAndCommitsToTheNew) {
  FillValid();
  rk->IDEdit->setText("41");
  rk->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The EEPROM goes first as one block of 2 bytes. FLASH follows as eleven blocks of 32 and one of
  // 20, 372 bytes in all, and an empty block commits it. The destination is 40 throughout, since
  // the handset takes its new ID only at the end.
  std::vector<Block> expected{{3, 40, 2}};
  for (int k = 0; k < 11; ++k) expected.push_back({14, 40, 32});
  expected.push_back({14, 40, 20});
  expected.push_back({14, 40, 0});  // the commit
  EXPECT_EQ(Blocks(), expected);
  EXPECT_EQ(handset->flash[0], 41);
  EXPECT_EQ(handset->id, 41);
  EXPECT_EQ(handset->flashCommits, 1);
  EXPECT_EQ(Devices()[0].ID, 41);
  EXPECT_EQ(Devices()[0].Zmena, 0);
  // The entry takes over the new password once the handset has it; storing it earlier would lock
  // the program out after a failed write.
  EXPECT_EQ(Devices()[0].HesloCfg, "servis1");
  EXPECT_EQ(handset->ConfigPassword(), "servis1");

  // The next read gets in with the stored password, without asking.
  ui.messages.clear();
  rk->ReadButtonClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(rk->KonfiguracniHesloEdit->text(), "servis1");
}

TEST_F(NerdaRK14FormTest, AFailedZapsatKeepsTheMarkAndThePassword) {
  struct Case {
    const char* name;
    std::function<void()> fault;
    std::string text;
  } cases[] = {
      {"commit", [&] { Silence(14); }, "Chyba při dokončení zápisu dat na adrese 768"},
      {"FLASH block 3",
       [&] { handset->FailWriteAt(sim::MemoryDevice::Memory::Flash, 64); },
       "Chyba při zápisu dat do FLASH na adrese 64"},
      {"EEPROM", [&] { Silence(1); }, "Chyba při zápisu dat do EEPROM na adrese 0"},
  };
  Devices()[0].HesloCfg = "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fault set on an address stays until cleared, so without this the FLASH case would also
    // spoil the case after it.
    handset->ClearWriteFaults();
    form->VypisClick();
    FillValid();
    ui.messages.clear();
    c.fault();
    rk->WriteButtonClick();
    EXPECT_EQ(ui.Texts(), Texts{c.text});
    // The form's values reached the entry although the write failed, so the mark must stay as a
    // sign that the handset doesn't have them yet.
    EXPECT_EQ(Devices()[0].Zmena, 1);
    EXPECT_EQ(Devices()[0].HesloCfg, "");
    EXPECT_TRUE(rk->isEnabled());
    EXPECT_FALSE(progress.Visible());
  }
}

TEST_F(NerdaRK14FormTest, MainWindowReadNamesTheEntryAndConfigureAllLeavesItMarked) {
  const char name[] = "Kuchy\x82";  // Kuchyň
  // The name field is 16 bytes long. It is zeroed first, or the tail of a longer old name would
  // follow the six bytes copied in.
  std::fill(handset->flash.begin() + 340, handset->flash.begin() + 356, 0);
  std::copy(name, name + 6, handset->flash.begin() + 340);
  handset->flash[54] = 70;
  progress.Show("");
  ASSERT_TRUE(ReadDevice(0, 40, 72)) << ::testing::PrintToString(ui.Texts());
  EXPECT_EQ(Devices()[0].Popis, "Kuchyň");
  EXPECT_EQ(Record().MaxTeplota, 70);
  bus.ClearTrace();
  Devices()[0].Zmena = 1;
  ConfigureEntry(0);
  // This family registers no write function, so configuring sends no data blocks and the entry
  // stays marked. Zapsat in the form is the way to write this handset.
  EXPECT_TRUE(Blocks().empty());
  EXPECT_EQ(Devices()[0].Zmena, 1);
}

TEST_F(NerdaRK14FormTest, CallTestsAreByteMessages) {
  // Pressing and releasing the button are two messages, {12, 1} and {12, 0}, so the test needs
  // both in this order before hanging up with {0, 0}.
  rk->BitBtn4MouseDown();
  rk->BitBtn4MouseUp();
  rk->ZavesitButtonClick();
  using M = sim::CallableDevice::ByteMessage;
  EXPECT_EQ(handset->byteMessages, (std::vector<M>{{12, 1}, {12, 0}, {0, 0}}));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(NerdaRK14FormTest, SettingsFileHasItsOwnKeysAndLeavesTheId) {
  FillValid();
  rk->ModTelefonuCB->setCurrentIndex(4);
  rk->StavAlarmuCB->setCurrentIndex(1);
  rk->DobaHovoruEdit->setText("77");
  rk->MelodieGensaEdit->setValue(9);
  rk->TouchTouchedEdit->setText("44");
  rk->IDSirenyEdit4->setText("12");
  rk->KamerySG->item(3, 1)->setText("Garáž");
  const vemo::testing::TempFolder folder("rk14_form");
  const std::string path = folder.Path("rk14.telefon");
  {
    IniFile ini(path);
    rk->SaveSettings(ini);
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ini.ReadString("Telefon", "HesloServis", ""), "servis1");
    // The list choice is saved as its text, not its position, and loading finds the position again
    // from that text.
    EXPECT_EQ(ini.ReadString("Telefon", "ModTelefonu", ""), "Přesměrovat");
    EXPECT_EQ(ini.ReadString("Telefon", "DelkaHovoru", ""), "77");
    EXPECT_EQ(ini.ReadInteger("Telefon", "MelodieDveri", 0), 9);
    EXPECT_EQ(ini.ReadString("Alarm", "StavAlarmu", ""), "Alarm");
    EXPECT_EQ(ini.ReadString("Alarm", "IDSireny4", ""), "12");
    EXPECT_FALSE(ini.ValueExists("Telefon", "ID"));
  }
  // A second form that never saw these values shows that they came from the file. Its ID of 99
  // must survive, because the file holds none.
  TNerdaRK14Form other;
  other.IDEdit->setText("99");
  other.LoadSettings(IniFile(path));
  EXPECT_EQ(other.IDEdit->text(), "99");
  EXPECT_EQ(other.KonfiguracniHesloEdit->text(), "servis1");
  EXPECT_EQ(other.ModTelefonuCB->currentIndex(), 4);
  EXPECT_EQ(other.StavAlarmuCB->currentIndex(), 1);
  EXPECT_EQ(other.MelodieGensaEdit->value(), 9);
  EXPECT_EQ(other.TouchTouchedEdit->text(), "44");
  EXPECT_EQ(other.KamerySG->item(3, 1)->text(), "Garáž");

  // Keys this form does not know change nothing; missing ones keep the controls.
  IniFile foreign(folder.Path("other.telefon"));
  // One key is unknown to this form and one is known, so the load has to skip the first, take the
  // second and leave the controls without a key as they were.
  foreign.WriteString("Telefon", "CasZakmitu", "9");
  foreign.WriteString("Telefon", "Popis", "Cizí");
  other.LoadSettings(foreign);
  EXPECT_EQ(other.PopisEdit->text(), "Cizí");
  EXPECT_EQ(other.KonfiguracniHesloEdit->text(), "servis1");
}

TEST_F(NerdaRK14FormTest, HelpPagesAreTheTabs) {
  const DeviceFamily* f = FindDeviceFamily(72);
  ASSERT_TRUE(f);
  // Help pages are looked up by tab position, so their number must match the form's eight tabs and
  // page 4 must be the alarm tab's.
  ASSERT_EQ(f->helpPages.size(), 8u);
  EXPECT_EQ(f->helpPages[4], "NerdaRK14\\Alarm.html");
  EXPECT_FALSE(f->write);
}

}  // namespace
}  // namespace vemo
