// The Lorvin Farel form against a simulated type-26 phone on the virtual
// clock: Změnit's checks and questions, Přečíst and Zapsat (344 bytes), the
// main window's read and configure-all, the call frame, the settings file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <memory>

#include "buslink/ModalResult.h"
#include "buslink/SpojeniUnit.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "devices/phones/LorvinFarelUnit.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/ReadDevices.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "platform/IniFile.h"
#include "sim/devices/LorvinFarel.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;

// Drives the phone form through its widgets and button handlers, then compares four places that
// should agree or stay apart: the messages shown, entry 0 with its record, the simulated phone's
// memory and the frames on the bus. The set-up publishes the form and the call monitor through
// global pointers, puts a phone with ID 30 on the bus and opens a matching new entry. A test that
// expects a question puts the replies in ui.answers before the click. Opening the entry again
// reloads the widgets from the record, which several tests use to drop earlier edits.
class LorvinFarelFormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TLorvinFarelForm> lf;
  std::unique_ptr<TSpojeniForm> monitor;
  sim::LorvinFarel* phone = nullptr;

  void SetUp() override {
    DeviceListFixture::SetUp();
    // The name in this row is what ExistujeNamesTheTypeFromTheTable later finds in the message.
    Hw().DevTypes.push_back({26, "Lorvin Farel", "LF"});
    RegisterLorvinFarelFamily();
    lf = std::make_unique<TLorvinFarelForm>();
    // The main window is never handed this form, so the pointer has to be set before VypisClick
    // below fills the form from the entry.
    LorvinFarelForm = lf.get();
    monitor = std::make_unique<TSpojeniForm>();
    SpojeniForm = monitor.get();
    // The bus takes ownership, and phone only borrows. The cast is sound because the object was
    // created as this very type on the same line.
    phone = &static_cast<sim::LorvinFarel&>(bus.Add(std::make_unique<sim::LorvinFarel>(30)));
    // AddDevice returns the new entry's list index. Selecting it and clicking opens the entry, so
    // each test starts with the form already filled.
    form->SetVypisItemIndex(form->AddDevice(30, 26));
    form->VypisClick();
    // Traffic and messages from the set-up are dropped, so byte counts and message lists in the
    // tests hold only what the test itself caused.
    bus.ClearTrace();
    ui.messages.clear();
  }
  void TearDown() override {
    // Each global is cleared before its object is destroyed, so it never points at a dead form.
    // The base fixture goes last because the forms were built on top of it.
    SpojeniForm = nullptr;
    monitor.reset();
    LorvinFarelForm = nullptr;
    lf.reset();
    DeviceListFixture::TearDown();
  }
  // Returns a reference into entry 0, so a test can change the stored record directly. A test that
  // needs the earlier state must copy it, as the ones with "before" do.
  TLorvinFarel& Record() { return *Devices()[0].Record<TLorvinFarel>(); }
  // A form whose Změnit asks nothing.
  void FillValid() {
    // An empty service password and an invalid user password would each raise a question; these
    // two values raise none.
    lf->HesloServisEdit->setText("4321");
    lf->HesloEdit->setText("123456");
  }
  // Adds up byte 8 of the frames that start with 1 and carry the command in byte 5; the tests use
  // 4 for reading and 3 for writing. Because it is a sum, it doesn't matter how a transfer is
  // split, but a frame sent twice would push the total past 344. The call frame in
  // VolatSendsTheCallFrame has 30 in byte 5, so neither command counts it.
  int BytesMoved(int command) const {
    int n = 0;
    // The size check must come first: a shorter frame has no byte 8 to read.
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() >= 9 && f[0] == 1 && f[5] == command) n += f[8];
    return n;
  }
};

// The alarm password appears as eight binary digits: 10010010 is 128 + 16 + 2 = 146, the value
// ZapsatWritesTheWholeImage finds in the phone's memory.
TEST_F(LorvinFarelFormTest, OpeningTheEntryShowsTheNewEntryValues) {
  EXPECT_EQ(lf->IDEdit->text(), "30");
  EXPECT_EQ(lf->DobaVyzvaneniEdit->text(), "30");
  EXPECT_EQ(lf->HesloAlarmuEdit->text(), "10010010");
  EXPECT_EQ(lf->PopisEdit->text(), "Lorvin Farel");
  EXPECT_EQ(lf->ModTelefonuCB->currentText(), "Normální");
  EXPECT_EQ(lf->HesloServisEdit->echoMode(), QLineEdit::Password);
  EXPECT_EQ(lf->SeznamSG->item(3, 0)->text(), "0");
  EXPECT_TRUE(lf->ServisBtn->isEnabled());
}

// Every case spoils one field of an otherwise valid form, so exactly one message may appear. A
// refusal must also leave the record and the change mark alone and turn to the tab that holds the
// bad field.
TEST_F(LorvinFarelFormTest, ZmenitRefusesWhatItMustAndStoresTheRest) {
  struct Case {
    const char* name;
    std::function<void()> edit;
    std::string text;
    // Index of the tab that must be in front after the refusal.
    int page;
  };
  const Case cases[] = {
      {"ID 255", [&] { lf->IDEdit->setText("255"); }, "Chybně zadané ID (1-254)", 0},
      {"seven bits", [&] { lf->HesloAlarmuEdit->setText("1000000"); }, "Chyba - Heslo alarmu", 4},
      {"a 2", [&] { lf->HesloAlarmuEdit->setText("10000002"); }, "Chyba - Heslo alarmu", 4},
      {"priority B", [&] { lf->PrioritaBEdit->setText("256"); }, "Chyba - Priorita V (0-255)", 1},
      {"call length", [&] { lf->DobaHovoruEdit->setText("0"); }, "Chyba - Doba hovoru (1-255)", 0},
      {"virtual number", [&] { lf->VirtualniCisloEdit->setText("65536"); },
       "Chyba - Virtuální číslo (0-65535)", 3},
      {"crosstalk", [&] { lf->MaxVzdalenyPreslechEdit->setText("x"); },
       "Chyba - Max. vzdál. přeslech (0-255)", 3},
      {"mode", [&] { lf->ModTelefonuCB->setEditText("abc"); }, "Chyba - Mód telefonu", 0},
      {"camera", [&] { lf->KamerySG->item(3, 0)->setText(""); }, "Chyba - Číslo kamer (0-255)", 7},
      {"contact", [&] { lf->SeznamSG->item(8, 0)->setText("256"); },
       "Chyba - Číslo v seznamu (0-255)", 6},
      // A name takes 15 bytes on the display, a capital with a mark two.
      {"contact name", [&] { lf->SeznamSG->item(2, 1)->setText("Čížková Růženka"); },
       "Chyba - Popis 2 může mít nejvýše 15 bajtů (malé písmeno s českou diakritikou zabírá "
       "jeden, velké dva)",
       6},
      {"camera name", [&] { lf->KamerySG->item(3, 1)->setText("Vchod do dvora 1"); },
       "Chyba - Popis 3 může mít nejvýše 15 bajtů (malé písmeno s českou diakritikou zabírá "
       "jeden, velké dva)",
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reopening the entry removes the previous case's bad value. FillValid has to follow it, since
    // reopening also brings back the stored passwords.
    form->VypisClick();
    FillValid();
    // No case expects tab 5, so a form that stayed where it was would fail the page check.
    lf->PageControl1->setCurrentIndex(5);
    // AddDevice leaves the mark at 1, so without this reset the check for 0 below would fail even
    // after a proper refusal.
    Devices()[0].Zmena = 0;
    const TLorvinFarel before = Record();
    ui.messages.clear();
    c.edit();
    lf->ZmenitButtonClick();
    EXPECT_EQ(ui.Texts(), Texts{c.text});
    EXPECT_EQ(lf->PageControl1->currentIndex(), c.page);
    EXPECT_EQ(Record(), before);
    EXPECT_EQ(Devices()[0].Zmena, 0);
  }
  // The last case spoiled the name in row 3, column 1, with 16 plain characters, one too many. The
  // cell cursor must have gone to that cell, not just to the tab.
  EXPECT_EQ(lf->KamerySG->currentRow(), 3);
  EXPECT_EQ(lf->KamerySG->currentColumn(), 1);
  // 15 display bytes fit whole: lower-case marks take one.
  form->VypisClick();
  FillValid();
  // These 14 characters need 15 bytes, because the capital Č counts as two. "Čížková Růženka" in
  // the table has 15 characters and so needs 16.
  lf->SeznamSG->item(2, 1)->setText("Čížková Růžena");
  ui.messages.clear();
  lf->ZmenitButtonClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // Grid row n belongs to array element n - 1, so row 2 is Seznam[1].
  EXPECT_EQ(Record().Seznam[1].Popis, "Čížková Růžena");
}

// ID and description end up in the list entry itself, the other fields in the type's own record.
// Both sides are checked after a single click.
TEST_F(LorvinFarelFormTest, ZmenitStoresTheFieldsAndTheDescription) {
  FillValid();
  lf->IDEdit->setText("254");
  // The leftmost digit is the highest bit, so this must store 128; reading it the other way round
  // would give 1.
  lf->HesloAlarmuEdit->setText("10000000");
  // Deselecting also empties the combo box's text, so it has to come before the typed value.
  lf->ModTelefonuCB->setCurrentIndex(-1);
  lf->ModTelefonuCB->setEditText("7");
  lf->PopisEdit->setText("Novák");
  lf->SeznamSG->item(1, 0)->setText("31");
  lf->SeznamSG->item(1, 1)->setText("Recepce");
  lf->FirstInstallCB->setChecked(true);
  lf->PouzitSirenuCB->setChecked(false);
  lf->ZmenitButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Devices()[0].ID, 254);
  EXPECT_EQ(Devices()[0].Popis, "Novák");
  EXPECT_EQ(Devices()[0].Zmena, 1);
  EXPECT_EQ(Record().HesloAlarmu, 128);
  EXPECT_EQ(Record().ModTelefonu, 7);
  EXPECT_EQ(Record().Seznam[0], (TSeznamVolani{31, "Recepce"}));
  // The tick is stored as the byte 241, not as 1.
  EXPECT_EQ(Record().FirstInstall, 241);
  // Only the siren bit may drop out of the new entry's 185; the other option bits must survive the
  // click.
  EXPECT_EQ(Record().Config1, 185 & ~kPouzitSirenu);
  // All eight digits set is the top of the range, 255, and must not overflow or be refused.
  lf->HesloAlarmuEdit->setText("11111111");
  lf->ZmenitButtonClick();
  EXPECT_EQ(Record().HesloAlarmu, 255);
  // A typed mode shows as its number again.
  form->VypisClick();
  EXPECT_EQ(lf->ModTelefonuCB->currentText(), "7");
}

// The service password is asked about first, the user password second. A No to either ends the
// click without storing; only two Yes answers let the values through.
TEST_F(LorvinFarelFormTest, PasswordQuestions) {
  const std::string servis =
      "Opravdu chcete uživatelům povolit vstup do servisního menu?\r\nPrázdné servisní heslo";
  // The new entry's empty service password and "------": both asked, No ends.
  ui.answers = {mbNo};
  lf->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), Texts{servis});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
  EXPECT_EQ(Devices()[0].Zmena, 1);  // still from AddDevice
  // Cleared so that the next refusal can show it leaves the mark at 0, and the double Yes after it
  // can show that it sets the mark.
  Devices()[0].Zmena = 0;
  ui.messages.clear();
  ui.answers = {mbYes, mbNo};
  lf->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), (Texts{servis, "Chcete povolit neplatné heslo?"}));
  EXPECT_EQ(Devices()[0].Zmena, 0);
  ui.messages.clear();
  ui.answers = {mbYes, mbYes};
  lf->ZmenitButtonClick();
  EXPECT_EQ(Record().Heslo, "------");
  EXPECT_EQ(Devices()[0].Zmena, 1);
  // One value is a digit short, the other has six characters with a letter among them. The service
  // password is filled in here, so only the second question may come.
  for (const char* heslo : {"12345", "12a456"}) {
    ui.messages.clear();
    lf->HesloServisEdit->setText("1");
    lf->HesloEdit->setText(heslo);
    ui.answers = {mbNo};
    lf->ZmenitButtonClick();
    EXPECT_EQ(ui.Texts(), Texts{"Chcete povolit neplatné heslo?"}) << heslo;
  }
  ui.messages.clear();
  // Seven digits pass without a question, just as the six in FillValid do, so six is not an upper
  // limit.
  lf->HesloEdit->setText("1234567");
  lf->ZmenitButtonClick();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(Record().Heslo, "1234567");
}

// Přečíst fills only the widgets. The stored record and the entry's description stay as they were
// until the values are stored.
TEST_F(LorvinFarelFormTest, ReadShowsTheDeviceAndLeavesTheEntry) {
  phone->eeprom[2] = 45;
  const char name[] = "\x8A\x7B\x6B";  // žák
  // Copies three bytes without the closing zero. They are in the display's own character code,
  // which the form must turn into readable text.
  std::copy(name, name + 3, phone->eeprom.begin() + 65);
  // A contact takes its number first and its name from the next byte on, so 64 and 65 belong to
  // grid row 1.
  phone->eeprom[64] = 33;
  const TLorvinFarel before = Record();
  lf->PrecistButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(BytesMoved(4), 344);
  EXPECT_EQ(lf->DobaVyzvaneniEdit->text(), "45");
  EXPECT_EQ(lf->SeznamSG->item(1, 0)->text(), "33");
  EXPECT_EQ(lf->SeznamSG->item(1, 1)->text(), "žák");
  // The new entry held "------", so this text can only have come from the phone.
  EXPECT_EQ(lf->HesloEdit->text(), "123456");
  EXPECT_EQ(lf->IDEdit->text(), "30");
  EXPECT_EQ(Record(), before);
  EXPECT_EQ(Devices()[0].Popis, "");
}

TEST_F(LorvinFarelFormTest, ZapsatWritesTheWholeImage) {
  FillValid();
  lf->KamerySG->item(2, 0)->setText("7");
  lf->KamerySG->item(2, 1)->setText("Dvůr");
  lf->ZapsatButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(BytesMoved(3), 344);
  EXPECT_EQ(phone->eeprom[0], 30);
  // A camera takes 16 bytes, one for the number and 15 for the name. The second camera therefore
  // starts at 192 + 16 = 208 and its name at 209.
  EXPECT_EQ(phone->eeprom[192 + 16], 7);
  // The letter ů must arrive as the single byte 0x88. The escape ends before the r, which is not a
  // hexadecimal digit.
  EXPECT_EQ(std::string(phone->eeprom.begin() + 209, phone->eeprom.begin() + 213), "Dv\x88r");
  EXPECT_EQ(phone->eeprom[26], 146);
  // The entry came from AddDevice marked as changed; a successful write clears the mark.
  EXPECT_EQ(Devices()[0].Zmena, 0);
}

TEST_F(LorvinFarelFormTest, MainWindowReadNamesTheEntryAndConfigureAllWrites) {
  const char name[] = "Kuchy\x82";  // Kuchyň
  // Clears all 16 bytes of the description, so that the end of a longer name can't remain behind
  // the six bytes copied next.
  std::fill(phone->eeprom.begin() + 320, phone->eeprom.begin() + 336, 0);
  std::copy(name, name + 6, phone->eeprom.begin() + 320);
  progress.Show("");
  ASSERT_TRUE(ReadDevice(0, 30, 26)) << ::testing::PrintToString(ui.Texts());
  EXPECT_EQ(BytesMoved(4), 344);
  // Unlike the form's Přečíst, the main window's read stores into the entry and takes the
  // description from the phone.
  EXPECT_EQ(Devices()[0].Popis, "Kuchyň");
  EXPECT_EQ(Record().CitlivostMikrofonu, 208);
  bus.ClearTrace();
  // The record is changed behind the form's back and marked by hand, so the 99 found in the phone
  // must come from the entry and not from the widgets.
  Record().Jas = 99;
  Devices()[0].Zmena = 1;
  ASSERT_TRUE(ConfigureEntry(0));
  EXPECT_EQ(BytesMoved(3), 344);
  EXPECT_EQ(phone->eeprom[20], 99);
  EXPECT_EQ(Devices()[0].Zmena, 0);
}

TEST_F(LorvinFarelFormTest, VolatSendsTheCallFrame) {
  form->SetVypisItemIndex(0);
  bool shown = false;
  // Queued before the click, so it can close the monitor whether it runs inside the click or in
  // processEvents below. By then it must have run, since it writes to a local variable.
  QTimer::singleShot(0, monitor.get(), [&] {
    shown = monitor->isVisible();
    monitor->done(-1);
  });
  lf->VolatButtonClick();
  QCoreApplication::processEvents();
  EXPECT_TRUE(shown);
  // The whole frame is compared, and the count of one also rules out a repeat. Its second byte,
  // 16, equals the frame's length.
  EXPECT_EQ(CountWrites(Bytes{1, 16, 5, 2, 15, 30, 255, 12, 0, 6, 0, 3, 10, 0, 255, 74}), 1);
  EXPECT_EQ(phone->calls, 1);
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];

  phone->busy = true;
  lf->VolatButtonClick();
  EXPECT_EQ(ui.Texts(), Texts{"Obsazeno"});

  ui.messages.clear();
  // With the line shorted no answer gets through, so the call has to give up by itself, within 210
  // ms of virtual time.
  bus.SetLineShort(true);
  AlignToMs();
  const int64_t t0 = clock.NowMs();
  lf->VolatButtonClick();
  EXPECT_EQ(ui.Texts(), Texts{"Volané zařízení neodpovídá"});
  EXPECT_LE(clock.NowMs() - t0, 210);
  bus.SetLineShort(false);
}

TEST_F(LorvinFarelFormTest, ZvonekAndZavesitAreByteMessages) {
  lf->ZvonekButtonMouseDown();
  lf->ZvonekButtonMouseUp();
  lf->ZavesitButtonClick();
  using M = sim::CallableDevice::ByteMessage;
  // Press and release send the same first byte, 12, followed by 1 and then 0; hanging up sends two
  // zeros. The order counts as well.
  EXPECT_EQ(phone->byteMessages, (std::vector<M>{{12, 1}, {12, 0}, {0, 0}}));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LorvinFarelFormTest, ExistujeNamesTheTypeFromTheTable) {
  phone->fwDay = 2, phone->fwMonth = 2, phone->fwYear = 24;
  lf->ExistButtonClick();
  ASSERT_EQ(ui.messages.size(), 1u);
  // A result of 0 from rfind with position 0 means the text starts this way; what follows the type
  // name is left open.
  EXPECT_EQ(ui.messages[0].text.rfind("Zařízení typu Lorvin Farel\r\n", 0), 0u)
      << ui.messages[0].text;
}

// Saves one form and loads the file into a second one, which can know the values only from the
// file. The ID is neither saved nor overwritten.
TEST_F(LorvinFarelFormTest, SettingsFileRestoresAnotherPhonesFormButTheId) {
  FillValid();
  lf->ModTelefonuCB->setCurrentIndex(2);
  lf->SeznamSG->item(4, 0)->setText("12");
  lf->SeznamSG->item(4, 1)->setText("Brána");
  lf->KamerySG->item(8, 1)->setText("Garáž");
  lf->VzdaleneAECCB->setChecked(false);
  lf->RizeniHlasitostiEdit->setValue(5);
  lf->HesloAlarmuEdit->setText("00001111");
  lf->JasEdit->setText("77");
  const vemo::testing::TempFolder folder("lf_form");
  const std::string path = folder.Path("lf.telefon");
  {
    // The file object lives only in this block, and UpdateFile has put the contents on disk before
    // the other form loads them.
    IniFile ini(path);
    lf->SaveSettings(ini);
    ASSERT_TRUE(ini.UpdateFile());
    // The mode is saved as its text, not its list index; index 2 is "Tichý". The alarm password
    // keeps its leading zeros because it is saved as eight digits.
    EXPECT_EQ(ini.ReadString("Telefon", "ModTelefonu", ""), "Tichý");
    EXPECT_EQ(ini.ReadString("Alarm", "KodAlarmu", ""), "00001111");
    EXPECT_FALSE(ini.ValueExists("Telefon", "ID"));
  }
  TLorvinFarelForm other;
  // Any value other than the first phone's 30 will do, so that a load touching the ID would show.
  other.IDEdit->setText("99");
  other.LoadSettings(IniFile(path));
  EXPECT_EQ(other.IDEdit->text(), "99");
  EXPECT_EQ(other.ModTelefonuCB->currentIndex(), 2);
  EXPECT_EQ(other.SeznamSG->item(4, 0)->text(), "12");
  EXPECT_EQ(other.SeznamSG->item(4, 1)->text(), "Brána");
  EXPECT_EQ(other.KamerySG->item(8, 1)->text(), "Garáž");
  EXPECT_FALSE(other.VzdaleneAECCB->isChecked());
  EXPECT_EQ(other.RizeniHlasitostiEdit->value(), 5);
  EXPECT_EQ(other.HesloAlarmuEdit->text(), "00001111");
  EXPECT_EQ(other.JasEdit->text(), "77");
  EXPECT_EQ(other.HesloServisEdit->text(), "4321");

  // Without the Seznam section the contacts are cleared; the rest stays.
  IniFile ini(path);
  // A missing contact section means empty contacts, not contacts left from before: the number
  // returns to 0 and the name to nothing. The camera name shows that the other sections still
  // load.
  ini.EraseSection("Seznam");
  ASSERT_TRUE(ini.UpdateFile());
  other.LoadSettings(IniFile(path));
  EXPECT_EQ(other.SeznamSG->item(4, 0)->text(), "0");
  EXPECT_EQ(other.SeznamSG->item(4, 1)->text(), "");
  EXPECT_EQ(other.KamerySG->item(8, 1)->text(), "Garáž");
}

TEST_F(LorvinFarelFormTest, SettingsFileCarriesEveryControl) {
  // A record whose every field differs from the new entry's.
  TLorvinFarel r = LorvinFarelDefaults();
  int32_t v = 1;
  // The 40 fields get 101 to 140 in this order, Jas for example 115. All differ, so two fields
  // swapped while saving or loading would show, and all stay below 256.
  for (int32_t* f : {&r.CasZakmitu,
                     &r.DobaVyzvaneni,
                     &r.DobaHovoru,
                     &r.DobaVarovani,
                     &r.CisloPresmerovani,
                     &r.PocetPresmerovani,
                     &r.SoucasneVolani,
                     &r.Skupina,
                     &r.PridelenyVchod,
                     &r.VirtualniCislo,
                     &r.IDMelodie,
                     &r.HlasitostHovoru,
                     &r.HlasitostVyzvaneni,
                     &r.HlasitostInfo,
                     &r.Jas,
                     &r.Kontrast,
                     &r.Sytost,
                     &r.Podsvetleni,
                     &r.AktivaceAlarmu,
                     &r.HlasitostES,
                     &r.CasSireny,
                     &r.IDSireny1,
                     &r.IDSireny2,
                     &r.PocetAlarmu,
                     &r.ZapomenoutSirenu,
                     &r.Priorita,
                     &r.PrioritaA,
                     &r.CisloPA,
                     &r.VirtualPA,
                     &r.PrioritaB,
                     &r.MinNumPB,
                     &r.MaxNumPB,
                     &r.UserLevel,
                     &r.MinDevice,
                     &r.MaxDevice,
                     &r.CasRizeniHlasitosti,
                     &r.CitlivostMikrofonu,
                     &r.HlasitostAEC,
                     &r.MaxBlizkyPreslech,
                     &r.MaxVzdalenyPreslech})
    *f = 100 + v++;
  r.MelodieDveri = 3, r.MelodieTelefonu = 4, r.MelodieZvonku = 5, r.MelodieID = 6;
  r.RizeniHlasitosti = 7, r.ModTelefonu = 3, r.HesloAlarmu = 0x5A;
  // 0x46 is 01000110, the exact complement of the new entry's 185 (10111001), so every option bit
  // has to make the trip.
  r.Config1 = 0x46, r.Config2 = 2, r.Filtry = 4, r.FirstInstall = kFirstInstallOn;
  r.Heslo = "654321", r.Popis = "Jiný", r.HesloServis = "tajne";
  for (size_t i = 0; i < r.Seznam.size(); ++i) {
    // Each row gets its own number and name, so a shifted or repeated row can't go unnoticed.
    r.Seznam[i] = {int32_t(10 + i), "kontakt " + std::to_string(i)};
    r.Kamery[i] = {int32_t(20 + i), "kamera " + std::to_string(i)};
  }
  lf->ShowRecord(r);
  const vemo::testing::TempFolder folder("lf_form");
  const std::string first = folder.Path("lf_first.telefon");
  const std::string second = folder.Path("lf_second.telefon");
  IniFile a(first);
  lf->SaveSettings(a);
  ASSERT_TRUE(a.UpdateFile());

  TLorvinFarelForm other;
  // Starting from the defaults, a control that LoadSettings forgets keeps its old value, which
  // then differs in the second file.
  other.ShowRecord(LorvinFarelDefaults());
  other.IDEdit->setText("99");
  other.LoadSettings(IniFile(first));
  IniFile b(second);
  other.SaveSettings(b);
  // Compares the two files key by key. The fallbacks "?" and "!" differ, so a key that can't be
  // read on either side fails instead of matching.
  for (const std::string& section : a.ReadSections())
    for (const std::string& key : a.ReadSection(section))
      EXPECT_EQ(b.ReadString(section, key, "?"), a.ReadString(section, key, "!"))
          << section << "/" << key;
  // The loop above sees only keys that were saved, so it would miss a control that SaveSettings
  // leaves out. The fixed count covers that; a new control has to raise it.
  EXPECT_EQ(a.ReadSection("Telefon").size() + a.ReadSection("Alarm").size(), 64u);
  EXPECT_EQ(other.IDEdit->text(), "99");
}

// The list is indexed by tab number, so it needs one page for each tab from 0 to 7, in tab order.
TEST_F(LorvinFarelFormTest, HelpPageIsTheActiveTabsPage) {
  const DeviceFamily* f = FindDeviceFamily(26);
  ASSERT_TRUE(f);
  ASSERT_EQ(f->helpPages.size(), 8u);
  EXPECT_EQ(f->helpPages[0], "LorvinFarel\\Základní.html");
  EXPECT_EQ(f->helpPages[3], "LorvinFarel\\Pokročilé.html");
}

}  // namespace
}  // namespace vemo
