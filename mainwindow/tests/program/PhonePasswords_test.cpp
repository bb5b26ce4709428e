// The password commands over the device list with every family of the
// program registered: random passwords, one typed password for all phones,
// the password list and the template copy.
#include "mainwindow/PhonePasswords.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "buslink/tests/support/FakePorts.h"
#include "devices/other/Zdroj.h"
#include "devices/panels/Dvere.h"
#include "devices/panels/GensaBix.h"
#include "devices/panels/GensaLorvin.h"
#include "devices/panels/GensaZR.h"
#include "devices/phones/LorvinFarel.h"
#include "devices/phones/Telefon.h"
#include "devices/phones/TelefonBix.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/program/ScriptedRandom.h"
#include "platform/Random.h"
#include "sim/SimClock.h"

namespace vemo {
namespace {

using Bix = std::array<uint8_t, 8>;
using Digits = std::array<uint8_t, 6>;

// Runs the password commands against a real device list, with a fake user interface, progress and
// clock in place of the program's ports. A test fills the list with pairs of ID and type, writes
// into the typed records, calls one command, then reads back the records, the Zmena marks and the
// messages the fake collected. The list, registry, ports and random source are global, so SetUp
// builds them afresh and TearDown puts them back. Devices() is ordered by ID, whatever order the
// pairs are given in, and the expected random digits, export rows and template indexes depend on
// that.
class PhonePasswordsTest : public ::testing::Test {
 protected:
  sim::VirtualClock clock;
  testing::FakeUi ui;
  testing::FakeProgress progress;

  void SetUp() override {
    SetPorts({&ui, &progress, &clock});
    // The registry is emptied before the families are registered, so each test starts from the
    // same set whatever ran before it in this process.
    ResetDeviceRegistry();
    RegisterProgramFamilies();
    ResetDeviceList();
  }
  void TearDown() override {
    // Needed by the test that installs a failing source directly; ScriptedRandom already restores
    // the source in its own destructor.
    SetRandomSource({});
    ResetDeviceList();
    ResetDeviceRegistry();
    // The ports point at members of this fixture, so they must be cleared before the fixture is
    // destroyed.
    SetPorts({});
  }

  // Adds the entries, every one unmarked afterwards.
  void List(std::initializer_list<std::pair<int32_t, int32_t>> idTypes) {
    for (auto [id, typ] : idTypes) AddDevice(id, typ);
    // With the marks cleared here, a Zmena of 1 seen later comes from the command under test and
    // not from adding the entry.
    for (TZarizeni& e : Devices()) e.Zmena = 0;
  }
  static TZarizeni& Entry(int32_t id) {
    for (TZarizeni& e : Devices())
      if (e.ID == id) return e;
    // Throwing ends the test with a readable failure, and lets the helper return a reference
    // instead of a pointer to check at every use.
    throw std::runtime_error("no entry " + std::to_string(id));
  }
  template <class R>
  static R& Rec(int32_t id) {
    R* r = Entry(id).Record<R>();
    // Reached when the entry has no record or its record is not an R, so a wrong type in a test's
    // list shows up here instead of as a null dereference.
    if (!r) throw std::runtime_error("no record " + std::to_string(id));
    return *r;
  }
};

// Digits are dealt in ID order: 5, 40, 42, 43, 47, 123. A byte gives its remainder by ten, so 13
// becomes 3 and 249 becomes 9. The script holds 38 bytes: six digits for each of six phones, plus
// 250 and 255, which are thrown away.
TEST_F(PhonePasswordsTest, RandomPasswordsFollowTheSystemSourceAndTheHandsetsTheirID) {
  List({{5, 7}, {40, 9}, {42, 7}, {47, 26}, {123, 70}, {10, 31}, {43, 56}});
  // A copy, not a reference: the power supply's whole record is compared with it at the end to
  // show that the command left it alone.
  const TZdroj zdroj = Rec<TZdroj>(10);
  // 250 and above would favour the low digits: drawn again.
  testing::ScriptedRandom random;
  random.bytes = {250, 1,   2,  3,  4,  5,  6,  7,  8,  9,  0,  1,  2,  13, 14, 15, 16, 17, 255,
                  18,  249, 21, 22, 23, 24, 25, 31, 32, 33, 34, 35, 36, 41, 42, 43, 44, 45, 46};
  ASSERT_TRUE(RandomPhonePasswords());
  EXPECT_TRUE(ui.messages.empty());
  // The draw is 1 2 3 4 5 6, then the first two digits give way to the ID written with two digits,
  // 05. The last two of the eight cells stay 255.
  EXPECT_EQ(Rec<TTelefonBix>(5).Heslo, (Bix{0, 5, 3, 4, 5, 6, 255, 255}));
  EXPECT_EQ(Rec<TTelefon>(40).Heslo, (Digits{7, 8, 9, 0, 1, 2}));
  // Drawn from 13 to 17 and 18, with the 255 between them skipped: 3 4 5 6 7 8, whose first two
  // digits become 42.
  EXPECT_EQ(Rec<TTelefonBix>(42).Heslo, (Bix{4, 2, 5, 6, 7, 8, 255, 255}));
  EXPECT_EQ(Rec<TTelefon>(43).Heslo, (Digits{9, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Rec<TLorvinFarel>(47).Heslo, "123456");
  // An ID of three digits gives its last two, so 123 starts the password with 2 3.
  EXPECT_EQ(Rec<TTelefonBix>(123).Heslo, (Bix{2, 3, 3, 4, 5, 6, 255, 255}));
  for (int32_t id : {5, 40, 42, 43, 47, 123}) EXPECT_EQ(Entry(id).Zmena, 1) << id;
  EXPECT_EQ(Entry(10).Zmena, 0);
  EXPECT_EQ(Rec<TZdroj>(10), zdroj);
}

TEST_F(PhonePasswordsTest, RandomPasswordsChangeNothingWhenTheSourceFails) {
  List({{40, 9}, {42, 7}});
  const Digits before = Rec<TTelefon>(40).Heslo;
  SetRandomSource([](uint8_t*, size_t) { return false; });
  EXPECT_FALSE(RandomPhonePasswords());
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nepodařilo se získat náhodná čísla ze systému"});
  EXPECT_EQ(Rec<TTelefon>(40).Heslo, before);
  EXPECT_EQ(Entry(40).Zmena, 0);
  EXPECT_EQ(Entry(42).Zmena, 0);
}

// No phones is a success for the two password commands, while the template copy returns false
// because index 0 has no entry.
TEST_F(PhonePasswordsTest, AnEmptyListOrEntriesWithoutRecordsTakeNothing) {
  testing::ScriptedRandom random;
  EXPECT_TRUE(RandomPhonePasswords());
  EXPECT_TRUE(SetCommonPhonePassword("123456"));
  EXPECT_FALSE(CopyTemplate(0));
  EXPECT_EQ(PhonePasswordCsv(), "Telefon;Heslo\r\n");

  List({{40, 9}, {41, 9}});
  // The entry stays in the list without its record. The commands must pass over it, neither
  // marking it nor giving it a row in the export.
  Entry(41).Parametry.reset();
  ASSERT_TRUE(RandomPhonePasswords());
  EXPECT_EQ(Entry(41).Zmena, 0);
  // The script is empty, so every byte drawn is zero and phone 40 gets 000000.
  EXPECT_EQ(PhonePasswordCsv(), "Telefon;Heslo\r\n40;000000\r\n");
  EXPECT_TRUE(ui.messages.empty());
}

// Each row gives the typed text, the scripted answers, the expected messages and the result. A
// character that is not a digit is stored as 255 and asks for confirmation first. Length counts
// characters, not bytes: "12ěš56" passes as six and its two letters take one cell each. In
// "1234567" the digit phones take the first six, while the Farel keeps the whole text.
TEST_F(PhonePasswordsTest, OneTypedPasswordForAllPhones) {
  struct Case {
    const char* typed;
    std::deque<MsgButton> answers;
    std::vector<std::string> shown;
    bool set;
    Digits digits;
    const char* text;
  };
  const std::string question = "Opravdu chcete zrušit hesla?\r\nZadali jste neplatné heslo";
  const Case cases[] = {
      {"12ab56", {mbYes}, {question}, true, {1, 2, 255, 255, 5, 6}, "12ab56"},
      {"1234567", {}, {}, true, {1, 2, 3, 4, 5, 6}, "1234567"},
      {"------", {mbYes}, {question}, true, {255, 255, 255, 255, 255, 255}, "------"},
      {"12ěš56", {mbYes}, {question}, true, {1, 2, 255, 255, 5, 6}, "12ěš56"},
      {"12345", {}, {"Heslo musí mít 6 čísel nebo pomlčky"}, false, {}, ""},
      {"12ab56", {mbNo}, {question}, false, {}, ""},
      {"", {}, {}, false, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Every case starts from new records and cleared marks, so a password set by the previous row
    // cannot pass for this one's.
    ResetDeviceList();
    List({{40, 9}, {44, 7}, {45, 71}, {47, 26}, {1, 6}});
    Rec<TTelefon>(40).Heslo = {9, 9, 9, 9, 9, 9};
    Rec<TLorvinFarel>(47).Heslo = "old";
    ui.messages.clear();
    ui.answers = c.answers;
    EXPECT_EQ(SetCommonPhonePassword(c.typed), c.set);
    EXPECT_EQ(ui.Texts(), c.shown);
    // Only the question has Yes and No. The message for a text that is too short comes without a
    // scripted answer and is left out here; its buttons have a test of their own.
    if (!ui.messages.empty() && !c.answers.empty()) {
      EXPECT_EQ(ui.messages[0].buttons, unsigned(mbYes | mbNo));
    }
    if (!c.set) {
      EXPECT_EQ(Rec<TTelefon>(40).Heslo, (Digits{9, 9, 9, 9, 9, 9}));
      EXPECT_EQ(Rec<TLorvinFarel>(47).Heslo, "old");
      for (const TZarizeni& e : Devices()) EXPECT_EQ(e.Zmena, 0) << e.ID;
      continue;
    }
    EXPECT_EQ(Rec<TTelefon>(40).Heslo, c.digits);
    // The handset record has eight cells: the six typed ones, then two that stay 255.
    const Bix bix = {c.digits[0], c.digits[1], c.digits[2], c.digits[3],
                     c.digits[4], c.digits[5], 255,         255};
    EXPECT_EQ(Rec<TTelefonBix>(44).Heslo, bix);
    EXPECT_EQ(Rec<TTelefonBix>(45).Heslo, bix);
    EXPECT_EQ(Rec<TLorvinFarel>(47).Heslo, c.text);
    for (int32_t id : {40, 44, 45, 47}) EXPECT_EQ(Entry(id).Zmena, 1) << id;
    EXPECT_EQ(Entry(1).Zmena, 0);
  }
}

TEST_F(PhonePasswordsTest, TheTooShortPasswordIsAnErrorWithAbort) {
  List({{40, 9}});
  EXPECT_FALSE(SetCommonPhonePassword("12345"));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
}

// Rows come out by ID, not in the order added. Of the panels' entries, those whose second field is
// 2 or 5 are exported, and those with 1, 3 or 6 are not. Cells are written as decimal numbers, so
// the 255 inside phone 12's password gives 12255456, while the two closing 255 cells of handset 44
// do not appear.
TEST_F(PhonePasswordsTest, TheListHoldsPhonesAndPanelPasswordsInListOrder) {
  List({{12, 9}, {44, 7}, {47, 26}, {1, 6}, {54, 51}, {55, 29}, {10, 31}, {50, 41}, {60, 10}});
  Rec<TTelefon>(12).Heslo = {1, 2, 255, 4, 5, 6};
  Rec<TTelefonBix>(44).Heslo = {4, 4, 0, 0, 1, 9, 255, 255};
  Rec<TLorvinFarel>(47).Heslo = "1234567";
  Rec<TGensaBix>(1).Pristupy = {{"0A1B2C3D4E", 1, 0, 0, 0},
                                {"123456", 2, 0, 0, 0},
                                {"908070", 5, 0, 0, 0},
                                {"10203", 6, 0, 0, 0}};
  Rec<TGensaBix>(54).Pristupy = {{"5555", 5, 0, 0, 0}};
  Rec<TGensa7Y>(55).Pristupy = {{"777777", 2, 0, 0, 0}, {"99AA", 3, 0, 0, 0}};
  // A type-41 panel's list is not exported.
  Rec<TGensaLorvin>(50).Pristupy = {{"111111", 2, 0, 0, 0}};
  EXPECT_EQ(PhonePasswordCsv(),
            "Telefon;Heslo\r\n"
            "Gensa 1;123456\r\n"
            "Gensa 1;908070\r\n"
            "12;12255456\r\n"
            "44;440019\r\n"
            "47;1234567\r\n"
            "Gensa 54;5555\r\n"
            "Gensa 55;777777\r\n");
}

TEST_F(PhonePasswordsTest, TheExportIsWrittenOwnerOnlyAndAFailureKeepsTheOldFile) {
  testing::TempFolder dir("phone_passwords");
  List({{12, 9}});
  Rec<TTelefon>(12).Heslo = {1, 2, 3, 4, 5, 6};
  const std::string path = dir.Path("hesla.csv");
  ASSERT_TRUE(ExportPhonePasswords(path));
  EXPECT_EQ(testing::ReadFileText(path), "Telefon;Heslo\r\n12;123456\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(ui.messages.empty());

  // A read-only file stays as it was, and the user is told.
  ::chmod(path.c_str(), 0400);
  Rec<TTelefon>(12).Heslo = {6, 5, 4, 3, 2, 1};
  EXPECT_FALSE(ExportPhonePasswords(path));
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Soubor " + path +
                                     " se nepodařilo uložit\r\nSoubor je jen pro čtení."});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(testing::ReadFileText(path), "Telefon;Heslo\r\n12;123456\r\n");
  ::chmod(path.c_str(), 0600);

  // The dialog: cancelled writes nothing; confirmed writes the file.
  ui.messages.clear();
  FileDialogRequest dialog;
  dialog.title = "Exportovat";
  const std::string other = dir.Path("jina.csv");
  // No file answer is queued, which the fake dialog treats as cancelled. The request is still
  // recorded, hence the count of two below.
  ExportPhonePasswordList(dialog);
  EXPECT_FALSE(std::filesystem::exists(other));
  ui.fileAnswers = {{true, other}};
  ExportPhonePasswordList(dialog);
  // 654321 was put into the record before the refused export, so this file shows the current
  // record and not the earlier file's content.
  EXPECT_EQ(testing::ReadFileText(other), "Telefon;Heslo\r\n12;654321\r\n");
  ASSERT_EQ(ui.fileRequests.size(), 2u);
  EXPECT_EQ(ui.fileRequests[1].title, "Exportovat");
  EXPECT_TRUE(ui.messages.empty());
}

// Types 9, 32 and 56 share the TTelefon record and form one group. The handset and the Farel have
// other records, so they stay unmarked, and so does the source itself.
TEST_F(PhonePasswordsTest, VzorCopiesThePhoneOntoEveryPhoneKeepingPasswordAndName) {
  List({{40, 9}, {42, 32}, {43, 56}, {44, 7}, {47, 26}});
  const TTelefonBix bix = Rec<TTelefonBix>(44);
  TTelefon& source = Rec<TTelefon>(42);
  source.DobaVyzvaneni = 77;
  source.TextPozaru = "Hoří";
  source.Heslo = {1, 1, 1, 1, 1, 1};
  source.Popis = "Zdroj";
  Rec<TTelefon>(40).Heslo = {4, 0, 4, 0, 4, 0};
  Rec<TTelefon>(40).Popis = "Byt 40";
  Rec<TTelefon>(43).Popis = "Byt 43";
  const int32_t index = 1;
  // CopyTemplate takes a position in the list, not an ID; this guards the assumption that phone 42
  // is at position 1.
  ASSERT_EQ(Devices()[index].ID, 42);
  EXPECT_TRUE(CopyTemplate(index));
  for (int32_t id : {40, 43}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Rec<TTelefon>(id).DobaVyzvaneni, 77);
    EXPECT_EQ(Rec<TTelefon>(id).TextPozaru, "Hoří");
    EXPECT_EQ(Entry(id).Zmena, 1);
  }
  EXPECT_EQ(Rec<TTelefon>(40).Heslo, (Digits{4, 0, 4, 0, 4, 0}));
  EXPECT_EQ(Rec<TTelefon>(40).Popis, "Byt 40");
  EXPECT_EQ(Rec<TTelefon>(43).Popis, "Byt 43");
  EXPECT_EQ(Entry(42).Zmena, 0);
  EXPECT_EQ(Entry(44).Zmena, 0);
  EXPECT_EQ(Entry(47).Zmena, 0);
  EXPECT_EQ(Rec<TTelefonBix>(44), bix);
  // Copies, not shared texts.
  source.TextPozaru = "Jinak";
  EXPECT_EQ(Rec<TTelefon>(40).TextPozaru, "Hoří");
  EXPECT_TRUE(ui.messages.empty());
}

// Types 70 and 71 copy onto each other, while type 7 copies only onto type 7. Unlike the phones
// with a TTelefon record, handsets take the source's Popis too; only the password stays their own.
TEST_F(PhonePasswordsTest, VzorOfTheHandsetsStaysWithinTheirGroup) {
  List({{44, 7}, {45, 70}, {46, 71}, {48, 71}, {49, 7}});
  for (int32_t id : {44, 45, 46, 48, 49})
    Rec<TTelefonBix>(id).Heslo = {uint8_t(id % 10), 0, 0, 0, 0, 0, 255, 255};
  Rec<TTelefonBix>(45).HlasitostHovoru = 9;
  Rec<TTelefonBix>(45).Popis = "Bastra";
  ASSERT_TRUE(CopyTemplate(1));
  for (int32_t id : {46, 48}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Rec<TTelefonBix>(id).HlasitostHovoru, 9);
    EXPECT_EQ(Rec<TTelefonBix>(id).Popis, "Bastra");
    // Each handset was given its ID's last digit as the first cell, so 46 must still start with 6
    // and 48 with 8.
    EXPECT_EQ(Rec<TTelefonBix>(id).Heslo, (Bix{uint8_t(id % 10), 0, 0, 0, 0, 0, 255, 255}));
    EXPECT_EQ(Entry(id).Zmena, 1);
  }
  EXPECT_EQ(Entry(44).Zmena, 0);
  EXPECT_EQ(Entry(49).Zmena, 0);

  Rec<TTelefonBix>(44).HlasitostHovoru = 3;
  ASSERT_TRUE(CopyTemplate(0));
  EXPECT_EQ(Rec<TTelefonBix>(49).HlasitostHovoru, 3);
  EXPECT_EQ(Rec<TTelefonBix>(49).Heslo[0], 9);
  EXPECT_EQ(Rec<TTelefonBix>(45).HlasitostHovoru, 9);
}

TEST_F(PhonePasswordsTest, VzorOfTheFarelKeepsItsPasswordAndDescription) {
  List({{47, 26}, {48, 26}});
  TLorvinFarel& source = Rec<TLorvinFarel>(47);
  source.Seznam[0] = {12, "Vrátný"};
  source.Heslo = "111111";
  source.Popis = "Vzor";
  Rec<TLorvinFarel>(48).Heslo = "222222";
  Rec<TLorvinFarel>(48).Popis = "Byt 48";
  ASSERT_TRUE(CopyTemplate(0));
  EXPECT_EQ(Rec<TLorvinFarel>(48).Seznam[0], (TSeznamVolani{12, "Vrátný"}));
  EXPECT_EQ(Rec<TLorvinFarel>(48).Heslo, "222222");
  EXPECT_EQ(Rec<TLorvinFarel>(48).Popis, "Byt 48");
  EXPECT_EQ(Entry(48).Zmena, 1);
}

// Sorted by ID, the list is 50, 51, 52, 53, 56, so index 2 is panel 52. Its record goes to the
// type 10 units 51 and 56, but not to panel 53, although that one holds a TDvere as well.
TEST_F(PhonePasswordsTest, VzorOfADoorPanelSetsOnlyTheDoorUnits) {
  List({{51, 10}, {52, 18}, {53, 34}, {56, 10}, {50, 41}});
  const TDvere panel7Y = Rec<TDvere>(53);
  TDvere& source = Rec<TDvere>(52);
  source.DobaZamku = 8;
  TID code{};
  code[0] = 1;
  code[1] = 0xAB;
  source.Kody = {code};
  ASSERT_EQ(Devices()[2].ID, 52);
  ASSERT_TRUE(CopyTemplate(2));
  for (int32_t id : {51, 56}) {
    SCOPED_TRACE(id);
    // The whole record is compared: a door unit keeps nothing of its own, unlike the phones with
    // their password.
    EXPECT_EQ(Rec<TDvere>(id), source);
    EXPECT_EQ(Entry(id).Zmena, 1);
  }
  EXPECT_EQ(Rec<TDvere>(53), panel7Y);
  EXPECT_EQ(Entry(53).Zmena, 0);
  source.Kody.clear();
  // Clearing the source's codes leaves the copy's single code in place, so the two records share
  // no list.
  EXPECT_EQ(Rec<TDvere>(51).Kody.size(), 1u);

  // A door unit sets the others too; the Lorvin panel and nothing selected copy nothing.
  Rec<TDvere>(51).DobaZamku = 3;
  ASSERT_TRUE(CopyTemplate(1));
  EXPECT_EQ(Rec<TDvere>(56).DobaZamku, 3);
  // The copies above left marks, which are cleared so that the last check sees only what the three
  // refused calls do.
  for (TZarizeni& e : Devices()) e.Zmena = 0;
  EXPECT_FALSE(CopyTemplate(0));
  EXPECT_FALSE(CopyTemplate(-1));
  // The size is one past the last valid index, the nearest wrong value on that side, as -1 is on
  // the other.
  EXPECT_FALSE(CopyTemplate(int32_t(Devices().size())));
  for (const TZarizeni& e : Devices()) EXPECT_EQ(e.Zmena, 0) << e.ID;
}

}  // namespace
}  // namespace vemo
