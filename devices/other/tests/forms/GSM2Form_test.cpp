// The second-generation GSM gateway's form against the simulated gateway on
// the virtual clock: the rules of Změnit with their messages, Přečíst and
// Zapsat, the relay options, the settings file, and the log and overview
// pages with their export and erase.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <filesystem>

#include "buslink/Hardware.h"
#include "buslink/HelpUnit.h"
#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/TypeIntoCombo.h"
#include "controls/GroupsUnit.h"
#include "devices/other/GSM2Unit.h"
#include "devices/other/GSMServisUnit.h"
#include "devices/other/SeznamGSMUnit.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "sim/devices/GsmGateway.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;
// The same ID serves the gateway built in SetUp, its list entry and the gateway in the demo bus
// file, which DemoGatewayRoad looks up by it.
constexpr int kId = 81;

// Each test starts with one list entry open in the form and one simulated gateway under the same
// ID and password. A test types into the form's fields and calls its click handlers directly. It
// then checks the record, the boxes collected in ui, the progress window and the gateway's memory.
class GSM2FormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TGSM2Form> gsm;
  // The bus owns the gateway. After bus.RemoveAll() this pointer must not be used, which is why
  // DemoGatewayRoad finds its own.
  sim::GsmGateway* gw = nullptr;

  // The base fixture comes first because it provides the bus, the device list and its form. The
  // form family and the device type are registered before AddDevice and OpenEntry need them.
  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetDefaultPIN();
    DeviceList().DefaultPassword = "trombix";
    RegisterGSM2FormFamily();
    Hw().DevTypes.push_back({15, "GSM modul verze 2", "GSM2"});
    gsm = std::make_unique<TGSM2Form>();
    // The global points at this test's form before the entry is opened, and TearDown clears it
    // before the form is destroyed.
    GSM2Form = gsm.get();
    gw = static_cast<sim::GsmGateway*>(&bus.Add(std::make_unique<sim::GsmGateway>(kId)));
    gw->password = "heslo";
    gw->waitFrames = false;
    gw->fwDay = 1;
    gw->fwMonth = 3;
    gw->fwYear = 24;
    form->AddDevice(kId, kGSM2Type);
    // The entry and the form's password field both hold the gateway's password, so a test that
    // wants a prompt has to change one of the passwords first.
    Devices()[0].HesloCfg = "heslo";
    testing::OpenEntry(*form, 0);
    gsm->HesloCfgEdit->setText("heslo");
  }
  // Undoes SetUp in reverse: the global goes first so that it never dangles, then the form, then
  // the base fixture it was built on.
  void TearDown() override {
    GSM2Form = nullptr;
    gsm.reset();
    DeviceListFixture::TearDown();
  }
  // This is a reference to the live record of entry 0. A test that compares before and after has
  // to take a copy.
  TGSM2& Record() { return *Devices()[0].Record<TGSM2>(); }
  // Změnit; the message it showed, empty when it took the values.
  std::string Zmenit() {
    // Earlier boxes are dropped so that the returned text belongs to this press alone.
    ui.messages.clear();
    gsm->ZmenitButtonClick();
    return ui.messages.empty() ? "" : ui.messages.back().text;
  }
  // Returns the frames sent on the bus with command cmd, in sending order, each paired with the ID
  // it was addressed to. Byte 1 holds that ID, byte 5 the command, and the data of a write starts
  // at byte 9. Frames from before the last ClearTrace() are not in the trace.
  std::vector<std::pair<int, Bytes>> Frames(int cmd) const {
    std::vector<std::pair<int, Bytes>> out;
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() >= 9 && f[0] == 1 && f[5] == cmd) out.push_back({f[1], f});
    return out;
  }
  // A cell without an item reads as an empty string, so comparing with "" does not tell a missing
  // cell from an empty one.
  static std::string Cell(const QTableWidget* g, int row, int col) {
    const QTableWidgetItem* item = g->item(row, col);
    return item ? item->text().toStdString() : "";
  }
  // Presses the real button, so the form's click handling runs as it does for a user. The index is
  // the button's place among the group's children and must exist.
  void ClickItem(TCheckGroup* g, int index) { g->findChildren<QAbstractButton*>()[index]->click(); }
};

// The rows run in order on one form. An accepted value stays in its field for the following rows,
// while a refused one is replaced by the old text.
TEST_F(GSM2FormTest, ZmenitRulesAndMessages) {
  struct Case {
    QLineEdit* edit;
    const char* text;
    const char* message;  // empty: accepted
  };
  // The numeric rows sit on or just past the limits: 25.5 passes and 25.6 does not, and 255 and
  // 65536 are each one above the highest value allowed. The last character of "+42O" is a letter,
  // not a zero.
  const Case cases[] = {
      {gsm->CasProvolbyEdit, "0.05", "Chybně zadaný čas volby při provolbě (0.1-25.5)"},
      {gsm->CasProvolbyEdit, "25.6", "Chybně zadaný čas volby při provolbě (0.1-25.5)"},
      {gsm->CasProvolbyEdit, "25.5", ""},
      {gsm->DTMFOpenEdit, "E", "Chybně zadaný DTMF příkaz otevření (0 - 9, #, A - D)"},
      {gsm->DTMFOpenEdit, "10", "Chybně zadaný DTMF příkaz otevření (0 - 9, #, A - D)"},
      {gsm->DTMFOpenEdit, "", "Chybně zadaný DTMF příkaz otevření (0 - 9, #, A - D)"},
      {gsm->DTMFOpenEdit, "#", ""},
      {gsm->PINEdit, "123", "PIN může být dlouhý 4 až 8 znaků"},
      {gsm->PINEdit, "123456789", "PIN může být dlouhý 4 až 8 znaků"},
      {gsm->PINEdit, "12a4", "PIN smí obsahovat jen číslice (0-9)"},
      {gsm->PINEdit, "1234", ""},
      {gsm->IDEdit, "255", "Chybně zadané ID (1-254)"},
      {gsm->VirtualNumberEdit, "65536", "Chybně zadané virtuální číslo (0-65535)"},
      {gsm->CisloAlarmuEdit, "+42O",
       "Neplatné GSM číslo pro alarm, smí obsahovat pouze + a číslice"
       "\r\nnapř. +420123456789 nebo 420 123 456 789 nebo 123 456 789"},
      {gsm->StavMsgEdit, "123456789",
       "Překročena maximální délka SMS zprávy pro požadavek na stav - 8 znaků"},
      {gsm->HlidaniVstupuEdit, "1G0", "Chybně zadané hlídání vstupů (00, A0, A1, A2, A3)"},
      {gsm->PINAttemptsEdit, "4", "Chybně zadaný počet pokusů o odemčení SIM karty (0 - 3)"},
      // The gateway keeps single-byte texts; the login sends what was typed.
      {gsm->HesloCfgEdit, "heslíčko",
       "Chyba - Konfigurační heslo smí obsahovat jen písmena bez diakritiky, číslice a znaky "
       "ASCII"},
      {gsm->HesloCfgEdit, "heslo-1", ""},
  };
  for (const Case& c : cases) {
    // A full copy, so that a refused press can be shown to have changed no field of the record,
    // not just the one under test.
    const TGSM2 before = Record();
    const QString old = c.edit->text();
    c.edit->setText(QString::fromUtf8(c.text));
    EXPECT_EQ(Zmenit(), c.message) << c.edit->objectName().toStdString() << " " << c.text;
    if (*c.message) {
      EXPECT_EQ(Record(), before) << c.text;
      // Without this the faulty text would stay in the field and could be reported again in place
      // of the next row's result.
      c.edit->setText(old);
    }
  }
  // The time is kept in tenths: 25.5 becomes 255, the highest value a byte can hold.
  EXPECT_EQ(Record().CasProvolby, 255);
  // The command is stored as its character code, and '#' is 35.
  EXPECT_EQ(Record().DTMFOpen, 35);
  EXPECT_EQ(Record().PIN, "1234");
  // Accepted values mark the entry as changed. A successful Zapsat sets the mark back to 0.
  EXPECT_EQ(Devices()[0].Zmena, 1);
}

// The position can be picked from the list or typed as hex, and the data is a row of hex bytes.
// The record always holds 22 data bytes, with 0xFF in the places not given.
TEST_F(GSM2FormTest, ActionPositionAndData) {
  gsm->TypAkceCB->setCurrentIndex(3);
  gsm->DataAkceEdit->setText("03 05 01 08 00 10 20 3A");
  EXPECT_EQ(Zmenit(), "");
  EXPECT_EQ(Record().TypAkce, 3);
  // The eighth and last typed byte lands at index 7, and the filler begins right after it.
  EXPECT_EQ(Record().DataAkce[7], 0x3A);
  EXPECT_EQ(Record().DataAkce[8], 0xFF);
  // Only the fourth byte differs from the accepted text, 09 instead of 08. The parameters are
  // therefore checked by value and not just by their form.
  gsm->DataAkceEdit->setText("03 05 01 09 00 10 20 3A");
  EXPECT_EQ(Zmenit(), "Chybně zadaná zpráva, parametry akce");
  // Empty data is valid and overwrites the earlier bytes, leaving filler in all 22 places.
  gsm->DataAkceEdit->setText("");
  EXPECT_EQ(Zmenit(), "");
  EXPECT_EQ(
      Record().DataAkce,
      (std::array<uint8_t, 22>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

  // A typed position is read as hex, so "1F" is stored as 31. Two data bytes are enough for it.
  gsm->TypAkceCB->setEditText("1F");
  gsm->DataAkceEdit->setText("01 02");
  EXPECT_EQ(Zmenit(), "");
  EXPECT_EQ(Record().TypAkce, 31);
  EXPECT_EQ(Record().DataAkce[0], 1);
  EXPECT_EQ(Record().DataAkce[1], 2);
  for (size_t i = 2; i < 22; ++i) EXPECT_EQ(Record().DataAkce[i], 0xFF) << i;
  // Showing the record again must give back the text "1F", so a typed position survives the way to
  // the record and back.
  gsm->ShowRecord(Record());
  EXPECT_EQ(gsm->TypAkceCB->currentText().toStdString(), "1F");
  // Hex 100 is 256, one above the highest position FF.
  gsm->TypAkceCB->setEditText("100");
  EXPECT_EQ(Zmenit(), "Chybně zadaná akce, pozice náhrady (00 - FF)");
  // Puts a valid position back into the form. Otherwise the next press would still have the faulty
  // position to report and the parameter rule would not be reached.
  gsm->ShowRecord(Record());
  gsm->ParamAkceCB->setEditText("XY");
  EXPECT_EQ(Zmenit(), "Chybně zadaná náhrada parametru akce (00 - FF)");
}

// By default an editable Qt combo adds text committed with Enter as a new item. The unchanged item
// count shows that this does not happen here, and the stored value shows that the text is read as
// hex. "1F" comes twice so that a second commit of the same text is covered too.
TEST_F(GSM2FormTest, AnActionPositionCommittedWithEnterIsStoredAsTyped) {
  const int items = gsm->TypAkceCB->count();
  for (const char* typed : {"1F", "A0", "1F"}) {
    SCOPED_TRACE(typed);
    testing::TypeIntoCombo(gsm->TypAkceCB, typed);
    EXPECT_EQ(Zmenit(), "");
    EXPECT_EQ(Record().TypAkce, std::stoi(typed, nullptr, 16));
    EXPECT_EQ(gsm->TypAkceCB->count(), items);
  }
}

// A typed hex digit is the value, in either case: "a" is 0x0A, not the item
// "AltID" that starts with it.
TEST_F(GSM2FormTest, ATypedHexParameterIsNeverCompletedIntoAnItem) {
  const int items = gsm->ParamAkceCB->count();
  // Qt's default completion for a combo ignores case, so both "a" and "A" could be completed to an
  // item. The expected values are plain hex: "a" is 10 and "1a" is 26.
  for (const char* typed : {"a", "A", "b", "C", "d", "E", "f", "1a"}) {
    SCOPED_TRACE(typed);
    testing::TypeIntoCombo(gsm->ParamAkceCB, typed);
    EXPECT_EQ(Zmenit(), "");
    EXPECT_EQ(Record().ParamAkce, std::stoi(typed, nullptr, 16));
    EXPECT_EQ(gsm->ParamAkceCB->count(), items);
  }
}

// Alternative IDs are checked against the IDs in the device list, and the message names the field
// that failed. Device 40 is added to cause the conflict.
TEST_F(GSM2FormTest, AlternativeIdsGoThroughTheConflictCheck) {
  form->AddDevice(40, 9);
  // The gateway is looked up by ID, so the test does not depend on where the new device was placed
  // in the list.
  testing::OpenEntry(*form, testing::IndexOfId(kId));
  const int index = testing::IndexOfId(kId);
  gsm->AltID1Edit->setText("40");
  EXPECT_EQ(Zmenit(), "[Alternativní ID/Číslo 1] Zařízení s tímto číslem již existuje");
  // Zero is accepted here, which leaves the second field as the only one that can cause the next
  // message.
  gsm->AltID1Edit->setText("0");
  gsm->AltID2Edit->setText("40");
  EXPECT_EQ(Zmenit(), "[Alternativní ID/Číslo 2] Zařízení s tímto číslem již existuje");
  gsm->AltID2Edit->setText("41");
  EXPECT_EQ(Zmenit(), "");
  // Uses the looked-up index, because Record() is fixed to entry 0.
  EXPECT_EQ(Devices()[size_t(index)].Record<TGSM2>()->AltID2, 41);
}

// In each relay's group, option 4 cannot stand together with options 5 and 6. Clicking one side
// clears the other, and only in the group that was clicked.
TEST_F(GSM2FormTest, PulsAndInvertedLogicExcludeEachOtherPerRelay) {
  for (TCheckGroup* g : {gsm->VystupACG, gsm->VystupBCG}) {
    // These options are set from code and the later ones are clicked, since it is the click that
    // has to clear the others.
    g->SetChecked(5, true);
    g->SetChecked(6, true);
  }
  ClickItem(gsm->VystupACG, 4);
  EXPECT_TRUE(gsm->VystupACG->Checked(4));
  EXPECT_FALSE(gsm->VystupACG->Checked(5));
  EXPECT_FALSE(gsm->VystupACG->Checked(6));
  EXPECT_TRUE(gsm->VystupBCG->Checked(5));
  EXPECT_TRUE(gsm->VystupBCG->Checked(6));
  ClickItem(gsm->VystupACG, 6);
  EXPECT_FALSE(gsm->VystupACG->Checked(4));
  EXPECT_TRUE(gsm->VystupACG->Checked(6));
  EXPECT_EQ(Zmenit(), "");
  // Each option is the bit of its index: option 6 alone gives 0x40, and options 5 and 6 give 0x20
  // + 0x40 = 0x60.
  EXPECT_EQ(Record().VystupA, 0x40);
  EXPECT_EQ(Record().VystupB, 0x60);
}

// Changing the ID during a write moves the gateway to a new address partway through. The first
// EEPROM frame still goes to 81 and carries the new ID. Everything after it, the FLASH list
// included, has to go to 83.
TEST_F(GSM2FormTest, ZapsatWithANewIdAndAFailedZapsat) {
  gsm->IDEdit->setText("83");
  gsm->AlarmTextEdit->setText("Poplach");
  gsm->Seznam = {{40, 1, "420123", 0, 0}};
  // Leaves only the frames of this Zapsat in the trace, so ee[0] really is its first write.
  bus.ClearTrace();
  gsm->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  const auto ee = Frames(3);
  ASSERT_FALSE(ee.empty());
  EXPECT_EQ(ee[0].first, kId);
  EXPECT_EQ(ee[0].second[9], 83) << "byte 0 of the image: the new ID";
  for (size_t i = 1; i < ee.size(); ++i) EXPECT_EQ(ee[i].first, 83) << i;
  const auto fl = Frames(14);
  ASSERT_FALSE(fl.empty());
  for (const auto& f : fl) EXPECT_EQ(f.first, 83);
  EXPECT_EQ(gw->id, 83);
  EXPECT_EQ(gw->flash[0], 40);
  // The alarm text starts at EEPROM address 80, and the seven letters of "Poplach" fill addresses
  // 80 to 86.
  EXPECT_EQ(std::string(gw->eeprom.begin() + 80, gw->eeprom.begin() + 87), "Poplach");
  EXPECT_EQ(Devices()[0].ID, 83);
  EXPECT_EQ(Devices()[0].Zmena, 0);
  EXPECT_TRUE(gsm->isEnabled());
  EXPECT_FALSE(progress.visible);

  // Set only after the successful write, so the fault hits the second Zapsat at the start of its
  // FLASH part.
  gw->FailWriteAt(sim::MemoryDevice::Memory::Flash, 0);
  gsm->GroupEdit->setText("7");
  gsm->WriteButtonClick();
  // The messages are not cleared in between, so a count of one also shows that the first write
  // reported nothing.
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Chyba při zápisu do FLASH na adrese 0");
  // Zapsat takes the fields into the record before it writes. After a failure the new values stay
  // there, and the mark below says they still have to be written.
  EXPECT_EQ(Record().Group, 7);
  EXPECT_EQ(Devices()[0].Zmena, 1);
  EXPECT_TRUE(gsm->isEnabled());
  EXPECT_FALSE(progress.visible);
}

// Přečíst changes the fields on screen and leaves the record alone. The values reach the record
// only through Změnit or Zapsat.
TEST_F(GSM2FormTest, PrecistFillsTheFormOnly) {
  gw->eeprom[8] = 12;   // Group
  gw->eeprom[13] = 45;  // CasProvolby
  // The PIN takes eight bytes filled up with spaces. The copy stops before the literal's closing
  // zero, and the form is expected to show the PIN without the spaces.
  const char pin[] = "4321    ";
  std::copy(pin, pin + 8, gw->eeprom.begin() + 112);
  const TGSM2 before = Record();
  gsm->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_TRUE(ui.prompts.empty()) << "the typed password opened it";
  EXPECT_EQ(gsm->GroupEdit->text().toStdString(), "12");
  // The stored byte counts tenths, so 45 is shown as 4.5.
  EXPECT_EQ(gsm->CasProvolbyEdit->text().toStdString(), "4.5");
  EXPECT_EQ(gsm->PINEdit->text().toStdString(), "4321");
  EXPECT_EQ(Record(), before);
  EXPECT_EQ(Devices()[0].HesloCfg, "") << "the gateway keeps no password";
  EXPECT_TRUE(gsm->isEnabled());
  EXPECT_FALSE(progress.visible);
}

TEST_F(GSM2FormTest, LogIsReadAndListed) {
  // One 16-byte log record. Byte 1 is the ID 40, and bytes 2 to 7 are the time, 21, 3, 5, 7, 4, 9
  // for 5.3.2021 7:04:09. The number has two digits to a byte and ends at 0xFF, so 42 01 23 gives
  // 420123. The last two bytes are the length, 0x012C = 300 seconds.
  const Bytes call{3, 40, 21, 3, 5, 7, 4, 9, 0x42, 0x01, 0x23, 0xFF, 0xFF, 0xFF, 0x01, 0x2C};
  // The log begins at 2048, behind the call overview. The record goes into the second slot, and
  // the single row expected below shows that the other slots are not listed.
  std::copy(call.begin(), call.end(), gw->records.begin() + 2048 + 16);
  // The typed password no longer fits, so the read has to ask. The answer must then replace the
  // text in the password field.
  gw->password = "jine";
  ui.promptAnswers.push_back({true, "jine"});
  gsm->PrecistLOGClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(gsm->HesloCfgEdit->text().toStdString(), "jine") << "the accepted password";
  ASSERT_EQ(gsm->StringGrid1->rowCount(), 1);
  EXPECT_EQ(Cell(gsm->StringGrid1, 0, 0), "5.3.2021 7:04:09");
  EXPECT_EQ(Cell(gsm->StringGrid1, 0, 1), "40");
  EXPECT_EQ(Cell(gsm->StringGrid1, 0, 2), "Příchozí volání z GSM sítě");
  EXPECT_EQ(Cell(gsm->StringGrid1, 0, 3), "420123");
  EXPECT_EQ(Cell(gsm->StringGrid1, 0, 4), "300");
  EXPECT_EQ(progress.titles.back(), "Čtu záznamy");
  EXPECT_TRUE(gsm->isEnabled());
  EXPECT_FALSE(progress.visible);

  // A gateway whose memory ends early: the count is reported, the grid stays.
  gw->records.resize(2048 + 40);
  gsm->PrecistLOGClick();
  ASSERT_EQ(ui.messages.size(), 1u);
  // rfind with position 0 tests the beginning of the text only, which leaves the reported address
  // open.
  EXPECT_EQ(ui.messages[0].text.rfind("Chyba při načítání záznamů na adrese ", 0), 0u)
      << ui.messages[0].text;
  EXPECT_EQ(gsm->StringGrid1->rowCount(), 1);
  EXPECT_TRUE(gsm->isEnabled());
  EXPECT_FALSE(progress.visible);

  // Stopped halfway: the grid stays and one box says the read was stopped.
  gw->records.resize(2048 + 0xF800, 0xFF);
  ui.messages.clear();
  // Hiding the progress window is how a stop is signalled to the read. The check of p.max is
  // needed because 0 * 2 >= 0 would stop the read before any range was set.
  progress.onUpdate = [](testing::FakeProgress& p) {
    if (p.max > 0 && p.pos * 2 >= p.max) p.visible = false;
  };
  gsm->PrecistLOGClick();
  progress.onUpdate = nullptr;
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kReadStoppedText});
  EXPECT_EQ(gsm->StringGrid1->rowCount(), 1);
  EXPECT_TRUE(gsm->isEnabled());
  EXPECT_FALSE(progress.visible);
}

// The overview has eight bytes for each ID, at ID * 8. The form joins them with the numbers in
// Seznam, and the export writes the rows as they are currently sorted.
TEST_F(GSM2FormTest, OverviewSortsAndExportsAsCsv) {
  // For ID 12 the 0x3C at byte 2 is 60 seconds of outgoing calls and the 1 at byte 7 is one SMS.
  // For ID 3 below, the 1 at byte 4 stands for 256 seconds of incoming calls.
  const Bytes twelve{0x00, 0x00, 0x3C, 0x00, 0x00, 0x00, 0x00, 0x01};
  std::copy(twelve.begin(), twelve.end(), gw->records.begin() + 12 * 8);
  const Bytes three{0x00, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00};
  std::copy(three.begin(), three.end(), gw->records.begin() + 3 * 8);
  // ID 12 has two numbers, which share one cell, joined by a comma in list order.
  gsm->Seznam = {{12, 0, "777111222", 0, 0}, {12, 0, "602", 0, 0}, {3, 0, "111", 0, 0}};
  gsm->CistPrehledBtnClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  QTableWidget* g = gsm->StringGrid2;
  ASSERT_EQ(g->rowCount(), 2);
  EXPECT_EQ(Cell(g, 1, 0), "12");
  EXPECT_EQ(Cell(g, 1, 1), "0");
  EXPECT_EQ(Cell(g, 1, 2), "60");
  EXPECT_EQ(Cell(g, 1, 3), "1");
  EXPECT_EQ(Cell(g, 1, 4), "777111222,602");
  // Before sorting, the row of ID 3 comes first.
  EXPECT_EQ(Cell(g, 0, 1), "256");
  // Clicking "Příchozí volání [s]" sorts by it, by value.
  g->horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
  EXPECT_EQ(Cell(g, 0, 0), "12");

  testing::TempFolder dir("gsm2_csv");
  const std::string path = dir.Path("prehled.csv");
  ui.fileAnswers.push_back({true, path});
  gsm->UlozitPrehledBtnClick();
  ASSERT_FALSE(ui.fileRequests.empty());
  EXPECT_EQ(ui.fileRequests.back().filter, "Soubory oddělené středníkem (*.csv)");
  EXPECT_EQ(ui.fileRequests.back().defaultExt, "csv");
  std::string text;
  ASSERT_TRUE(ReadWholeFile(path, text, 1 << 20));
  // The rows follow the sorted grid, with 12 before 3. Fields are separated by semicolons, so the
  // comma between two numbers stays inside its field.
  EXPECT_EQ(text,
            "ID;Příchozí volání [s];Odchozí volání [s];SMS;Číslo GSM\r\n"
            "12;0;60;1;777111222,602\r\n"
            "3;256;5;0;111\r\n");

  // A short overview is reported and the grid kept.
  gw->records.resize(1000);
  gsm->CistPrehledBtnClick();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text.rfind("Chyba při načítání přehledu na adrese ", 0), 0u);
  EXPECT_EQ(g->rowCount(), 2);
}

// Covers three ways through the erase: refused at the question, ended by the gateway's answers,
// and ended by the time limit when no answers come. Time is measured on the virtual clock, in
// microseconds.
TEST_F(GSM2FormTest, EraseFollowsTheGatewayOrGivesUpAfter1275Ms) {
  // Puts something other than 0xFF into the memory, so that 0xFF in the first byte later proves
  // the erase.
  std::fill(gw->records.begin(), gw->records.begin() + 64, 0x11);
  ui.answers.push_back(mbNo);
  gsm->VymazatBtnClick();
  EXPECT_EQ(gw->recordErases, 0);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Opravdu chcete vymazat všechny záznamy a přehled volání?");
  EXPECT_EQ(ui.messages[0].title, "Vymazat záznamy");

  // The stored password is wrong: the one typed at the prompt is kept.
  Devices()[0].HesloCfg = "stare";
  ui.promptAnswers.push_back({true, "heslo"});
  ui.answers.push_back(mbYes);
  int64_t start = clock.NowUs();
  gsm->VymazatBtnClick();
  // The questions are collected in the same list as the errors, so the kind is checked and not
  // whether the list is empty.
  for (const auto& m : ui.messages) EXPECT_NE(m.kind, MsgKind::Error) << m.text;
  EXPECT_EQ(gw->recordErases, 1);
  EXPECT_EQ(gw->records[0], 0xFF);
  EXPECT_EQ(Devices()[0].HesloCfg, "heslo");
  EXPECT_EQ(progress.titles.back(), "Smazat záznamy");
  EXPECT_FALSE(progress.gauge2);
  EXPECT_EQ(progress.max, 255);
  // The bar ends full even though the gateway finished well before the limit.
  EXPECT_EQ(progress.pos, 255);
  EXPECT_LT(clock.NowUs() - start, 6'000'000) << "the gateway's answers ended it";
  EXPECT_TRUE(gsm->isEnabled());
  EXPECT_FALSE(progress.visible);

  // The gateway still erases, as the count of 2 below shows, but it sends no answers. The form has
  // to wait out its limit of 12.75 s, which is 50 ms for each of the 255 steps of the bar.
  gw->eraseAnswers = false;
  ui.answers.push_back(mbYes);
  start = clock.NowUs();
  gsm->VymazatBtnClick();
  const int64_t took = clock.NowUs() - start;
  EXPECT_GE(took, 12'750'000);
  EXPECT_LT(took, 13'500'000);
  EXPECT_EQ(gw->recordErases, 2);
  EXPECT_FALSE(progress.visible);
}

// Saves the form, checks the file's raw keys, then resets the form and loads the file back. A
// second, incomplete file shows what loading leaves alone.
TEST_F(GSM2FormTest, SettingsFileKeepsFieldsTuneAndList) {
  testing::TempFolder dir("gsm2_settings");
  const std::string path = dir.Path("brana.GSM");
  gsm->GroupEdit->setText("9");
  gsm->PINEdit->setText("2468");
  gsm->ConfigCB[9]->setChecked(true);
  gsm->VystupBCG->SetChecked(4, true);
  gsm->Melodie.fill(0x21);
  gsm->Seznam = {{40, 3, "420111", 1, 2}, {41, 0, "420222", 0, 0}};
  ui.fileAnswers.push_back({true, path});
  gsm->SaveButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The file contains the PIN, so the group must not be able to read it.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::group_read,
            std::filesystem::perms::none);
  IniFile ini(path);
  EXPECT_EQ(ini.ReadString("GSM", "Skupina", ""), "9");
  std::string tune;
  // The tune is written as two hex digits for each of its 32 bytes, 64 characters in all.
  for (int i = 0; i < 32; ++i) tune += "21";
  EXPECT_EQ(ini.ReadString("GSM", "MelodieProvolby", ""), tune);
  // Only option 4 is set, and the options are saved as a decimal number: 1 << 4 is 16.
  EXPECT_EQ(ini.ReadString("GSM", "VystupB", ""), "16");
  // The list keys count from 1, so "Number 2" belongs to the second element.
  EXPECT_EQ(ini.ReadString("SeznamGSM", "Number 2", ""), "420222");
  EXPECT_EQ(ini.ReadSections().front(), "GSM");

  // Takes the saved values out of the form, so whatever is found after opening must have come from
  // the file.
  gsm->ShowRecord(GSM2NewDefaults());
  gsm->Seznam.clear();
  ui.fileAnswers.push_back({true, path});
  gsm->OpenButtonClick();
  EXPECT_EQ(gsm->GroupEdit->text().toStdString(), "9");
  EXPECT_EQ(gsm->PINEdit->text().toStdString(), "2468");
  EXPECT_TRUE(gsm->ConfigCB[9]->isChecked());
  EXPECT_TRUE(gsm->VystupBCG->Checked(4));
  EXPECT_EQ(gsm->Melodie[31], 0x21);
  ASSERT_EQ(gsm->Seznam.size(), 2u);
  EXPECT_EQ(gsm->Seznam[0], (TGSMNumber{40, 3, "420111", 1, 2}));

  // A file without a list or a whole tune leaves both as they were.
  IniFile partial(dir.Path("kratky.GSM"));
  // Two bytes instead of 32 are not a whole tune, so the tune already in the form has to stay.
  partial.WriteString("GSM", "MelodieProvolby", "0102");
  partial.WriteString("GSM", "Sirena", "5");
  ASSERT_TRUE(partial.UpdateFile());
  ui.fileAnswers.push_back({true, dir.Path("kratky.GSM")});
  gsm->OpenButtonClick();
  EXPECT_EQ(gsm->SirenaEdit->text().toStdString(), "5");
  EXPECT_EQ(gsm->GroupEdit->text().toStdString(), "9");
  EXPECT_EQ(gsm->Melodie[0], 0x21);
  EXPECT_EQ(gsm->Seznam.size(), 2u);
}

TEST_F(GSM2FormTest, HelpPageOfTheActiveTab) {
  // The current directory and the URL opener belong to the whole process. Both are put back before
  // the checks, because a failed ASSERT leaves the test at once. The opener also refers to the
  // local vector.
  const std::filesystem::path before = std::filesystem::current_path();
  std::vector<std::string> opened;
  SetUrlOpener([&](const std::string& u) { opened.push_back(u); });
  std::filesystem::current_path(testing::SourceDir() + "/data");
  // The page follows the active tab. The tab at index 3 is expected to open the inputs and outputs
  // page.
  gsm->PageControl->setCurrentIndex(3);
  gsm->HelpButtonClick();
  std::filesystem::current_path(before);
  SetUrlOpener({});
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  ASSERT_EQ(opened.size(), 1u);
  // The address is turned back into a file path before comparing, since spaces and Czech letters
  // may be percent-encoded in a URL.
  EXPECT_TRUE(QUrl(QString::fromStdString(opened[0]))
                  .toLocalFile()
                  .endsWith(QString::fromUtf8("/data/GSM/Vstupy a výstupy.html")))
      << opened[0];
}

// The demo bus's gateway as a new user meets it: found and opened, Přečíst,
// a number changed in the list editor, Zapsat, the log read and exported,
// the service window opened. With VEMO_SHOTS naming a folder the steps are
// grabbed there.
TEST_F(GSM2FormTest, DemoGatewayRoad) {
  testing::RoadShots shots;
  auto seznam = std::make_unique<TSeznamGSMForm>();
  // The form reaches both windows through their globals, so these are set before the buttons are
  // used and cleared at the end, before the windows are destroyed.
  SeznamGSMForm = seznam.get();
  auto servis = std::make_unique<TGSMServisForm>();
  GSMServisForm = servis.get();
  form->ClearDevices();
  // This also removes the gateway from SetUp. From here on the test works with demo and not with
  // gw.
  bus.RemoveAll();
  // The factory has to be known to the bus before the file is loaded, or the file's gateway could
  // not be created.
  sim::AddGsmGatewayFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  auto* demo = dynamic_cast<sim::GsmGateway*>(bus.Find(kId));
  ASSERT_NE(demo, nullptr);
  form->resize(640, 480);
  form->show();
  ASSERT_TRUE(form->FastSearch(81, 82));  // 80 is the camera switch
  testing::OpenEntry(*form, testing::IndexOfId(kId));
  gsm->resize(900, 640);
  gsm->show();
  gsm->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  ASSERT_EQ(gsm->Seznam.size(), 3u);
  shots.Grab(*gsm, "gsm2-cisla");

  // The editor holds up PrirazeniBtnClick until it is closed. The timer is therefore set
  // beforehand and fires inside the editor's own event loop, where it edits the cell and presses
  // OK.
  QTimer::singleShot(0, [&] {
    // Row 2 of the editor's grid is Seznam[1]. The spaces are typed on purpose and must be gone
    // from the stored number.
    seznam->SeznamSG->item(2, 1)->setText("420 987 000 111");
    shots.Grab(*seznam, "gsm2-seznam");
    seznam->OKBtnClick();
  });
  gsm->PrirazeniBtnClick();
  EXPECT_EQ(gsm->Seznam[1].Number, "420987000111");
  gsm->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The second number has its 16-byte record at 16, with the digits from byte 4, two to a byte.
  // 420987000111 is packed as 42 09 87 00 01 11, so byte 4 is 0x42 and byte 9 is 0x11.
  EXPECT_EQ(demo->flash[16 + 4], 0x42);
  EXPECT_EQ(demo->flash[16 + 9], 0x11);
  EXPECT_EQ(Devices()[0].Zmena, 0);

  gsm->PageControl->setCurrentIndex(4);
  gsm->PrecistLOGClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  ASSERT_EQ(gsm->StringGrid1->rowCount(), 5);
  EXPECT_EQ(Cell(gsm->StringGrid1, 2, 2), "Záložní napájení");
  shots.Grab(*gsm, "gsm2-zaznamy");
  testing::TempFolder dir("gsm2_road_csv");
  ui.fileAnswers.push_back({true, dir.Path("log.csv")});
  gsm->UlozitLOGClick();
  EXPECT_EQ(
      testing::ReadFileText(dir.Path("log.csv")).rfind("Čas;ID;Akce;Číslo/Info;Doba [s]\r\n", 0),
      0u);

  gsm->PageControl->setCurrentIndex(5);
  gsm->CistPrehledBtnClick();
  ASSERT_EQ(gsm->StringGrid2->rowCount(), 2);
  EXPECT_EQ(Cell(gsm->StringGrid2, 0, 4), "420123456789");
  shots.Grab(*gsm, "gsm2-prehled");

  // Works as for the list editor: the timer fires while the service window is open, and reject()
  // lets ServisBtnClick return.
  QTimer::singleShot(0, [&] {
    shots.Grab(*servis, "gsm2-servis");
    servis->reject();
  });
  gsm->ServisBtnClick();
  EXPECT_EQ(servis->DeviceID, kId);
  // Closing the window must also stop its timer.
  EXPECT_FALSE(servis->Timer1Enabled());
  GSMServisForm = nullptr;
  SeznamGSMForm = nullptr;
}

}  // namespace
}  // namespace vemo
