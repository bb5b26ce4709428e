// The project file: its frame, the dispatch to the family's keys, saving
// with Stop and opening, on files in a temporary folder.
#include "mainwindow/Project.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/tests/support/FakePorts.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "platform/IniFile.h"

namespace vemo {
namespace {

using testing::kProjectHookType;
using testing::kProjectTestType;
using testing::ProjectTestRecord;
using testing::ReadFileText;
using testing::WriteFileText;

using testing::Counted;
// The project text in OpeningReplacesTheWholeListAndFreesItsRecords spells this code out as
// "Typ=19", so both have to change together. It must also stay apart from 31 and 45, which the
// test family registers.
constexpr int32_t kCountedType = 19;

// The device list, the family registry and the ports are reached through free functions and
// outlive a single test, so the fixture resets them on both sides of each test and gives every
// test its own temporary folder. Tests build a list with Add or AddDevice, save or open a file
// through Path, and then read the result from Devices(), the file's text and what the two fakes
// recorded.
class ProjectTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  testing::FakeProgress progress;
  testing::TempFolder folder{"vemo_project"};

  void SetUp() override {
    ResetHardware();
    // The registry is emptied before the families are registered; the other way round the test
    // would run without any.
    ResetDeviceRegistry();
    ResetDeviceList();
    SetPorts({&ui, &progress, nullptr});
    testing::RegisterProjectTestFamily();
    DeviceFamily counted;
    counted.typeCodes = {kCountedType};
    // The temporary counts itself in and out again, so only the record that stays held adds to
    // Counted::alive. Counted declares a copy constructor and therefore has no implicit move,
    // which keeps the count right when a record is built from another one.
    counted.newRecord = [](int32_t) { return MakeRecord(Counted{}); };
    // Opening a project builds its records with emptyRecord, so sharing the factory makes loaded
    // devices count in the same way as added ones.
    counted.emptyRecord = counted.newRecord;
    RegisterDeviceFamily(counted);
  }
  void TearDown() override {
    // The entries go first, while the families that made their records are still registered. The
    // ports are cleared last but still before the fakes are destroyed, since the fakes are members
    // of this fixture and the ports hold their addresses.
    ResetDeviceList();
    ResetDeviceRegistry();
    SetPorts({});
  }

  // An entry of the test family with contents that depend on `n`.
  int Add(int32_t id, int n, int32_t typ = kProjectTestType) {
    // AddDevice keeps the list in ID order, so the new entry need not be the last one: after
    // Add(5, 1), Add(3, 2) puts its entry at index 0. The returned index is the one to use, and an
    // index kept from an earlier call may then name another device.
    const int index = AddDevice(id, typ);
    TZarizeni& e = Devices()[size_t(index)];
    *e.Record<ProjectTestRecord>() = testing::TestRecordFor(n);
    e.Popis = "Zařízení " + std::to_string(n);
    return index;
  }
  std::string Path(const char* name) const { return folder.Path(name); }
};

TEST_F(ProjectTest, EmptyListSavesOnlyTheCountOwnerOnly) {
  ASSERT_EQ(SaveProjectFile(Path("a.rediredi")), SaveResult::Saved);
  EXPECT_EQ(ReadFileText(Path("a.rediredi")), "[Rediredi]\r\nPocet=0\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(Path("a.rediredi").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: the owner may read and write,
  // group and others get nothing.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(progress.titles, std::vector<std::string>{"Ukládám seznam"});
  EXPECT_FALSE(progress.gauge2);
  EXPECT_TRUE(ui.messages.empty());

  // The list gets an entry before the empty project is opened, so the empty list afterwards shows
  // that a count of 0 replaces the old content.
  AddDevice(5, kProjectTestType);
  ASSERT_TRUE(OpenProjectFile(Path("a.rediredi")));
  EXPECT_TRUE(Devices().empty());
}

// ID 3 is added second but written as Device0, because the list is ordered by ID. In each device
// section Typ, M_Popis and ID come before the family's keys. The shared section stands after
// Device0, whose writer created it; Device1 writes the same key again and adds no second section.
TEST_F(ProjectTest, FrameKeysThenTheFamilysKeysInListOrder) {
  Add(5, 1);
  Add(3, 2, kProjectHookType);
  // Index 1 is the device with ID 5. Clearing its flag gives the list one changed and one
  // unchanged entry, so the check after saving would notice a save that sets the flags as well as
  // one that clears them.
  Devices()[1].Zmena = 0;
  ASSERT_EQ(SaveProjectFile(Path("p.rediredi")), SaveResult::Saved);
  // The values follow from TestRecordFor. For n = 2, Cas is 100 + 2, Proud is 65000 + 2, the
  // melody starts at 2 * 16 = 32, which is hex 20, and 2 % 4 = 2 gives two access pairs with the
  // codes K20 and K21.
  EXPECT_EQ(ReadFileText(Path("p.rediredi")),
            "[Rediredi]\r\nPocet=2\r\n"
            "[Device0]\r\nTyp=45\r\nM_Popis=Zařízení 2\r\nID=3\r\nCas=102\r\nProud=65002\r\n"
            "Text=Vchod č. 2\r\nMelodie=2021222324252627\r\nTL1=2\r\nTL2=-2\r\nTL3=7\r\n"
            "PristupTyp0=1\r\nPristupCode0=K20\r\nPristupTyp1=2\r\nPristupCode1=K21\r\n"
            "DoplnkoveID=0\r\n"
            "[Spolecne]\r\nHodnota=5\r\n"
            "[Device1]\r\nTyp=31\r\nM_Popis=Zařízení 1\r\nID=5\r\nCas=101\r\nProud=65001\r\n"
            "Text=Vchod č. 1\r\nMelodie=1011121314151617\r\nTL1=1\r\nTL2=-1\r\nTL3=7\r\n"
            "PristupTyp0=1\r\nPristupCode0=K10\r\nDoplnkoveID=0\r\n");
  EXPECT_EQ(progress.max, 2);
  // Saving changes nothing in the list.
  EXPECT_EQ(Devices()[0].Zmena, 1);
  EXPECT_EQ(Devices()[1].Zmena, 0);
}

TEST_F(ProjectTest, OpeningWhatWasSavedGivesTheListBackKeyForKey) {
  // 7 and 30 share no factor, so the twelve IDs differ: n = 0 to 5 gives 1, 8, 15, 22, 29 and 6.
  // Every third n takes the hook type, and n % 4 varies the access list from none to three
  // entries.
  for (int n = 0; n < 12; ++n) Add(n * 7 % 30 + 1, n, n % 3 ? kProjectTestType : kProjectHookType);
  Devices()[4].HesloCfg = "tajne";
  for (TZarizeni& e : Devices())
    if (e.Typ == kProjectHookType) e.Record<ProjectTestRecord>()->doplnkoveId = 200;
  // These copies are compared after ResetDeviceList, so their records have to outlast the entries
  // of the list they were taken from.
  const std::vector<TZarizeni> saved = Devices();
  ASSERT_EQ(SaveProjectFile(Path("a.rediredi")), SaveResult::Saved);
  const std::string text = ReadFileText(Path("a.rediredi"));
  EXPECT_NE(text.find("[Device10]\r\nTyp="), std::string::npos);  // the eleventh device

  ResetDeviceList();
  ASSERT_TRUE(OpenProjectFile(Path("a.rediredi")));
  ASSERT_EQ(Devices().size(), saved.size());
  for (size_t i = 0; i < saved.size(); ++i) {
    SCOPED_TRACE(i);
    const TZarizeni& e = Devices()[i];
    EXPECT_EQ(e.Typ, saved[i].Typ);
    EXPECT_EQ(e.ID, saved[i].ID);
    EXPECT_EQ(e.Popis, saved[i].Popis);
    EXPECT_EQ(e.Zmena, 0);
    EXPECT_EQ(e.HesloCfg, "");  // never stored
    EXPECT_EQ(e.ListInfo, (std::array<uint8_t, 4>{}));
    // The hook is not in the file. An opened entry gets it again from the family registered for
    // its type, so it is present for type 45 and absent for type 31.
    EXPECT_EQ(bool(e.Kontrola), e.Typ == kProjectHookType);
    const auto& r = *e.Record<ProjectTestRecord>();
    const auto& o = *saved[i].Record<ProjectTestRecord>();
    EXPECT_EQ(r.cas, o.cas);
    EXPECT_EQ(r.proud, o.proud);
    EXPECT_EQ(r.text, o.text);
    EXPECT_EQ(r.melodie, o.melodie);
    EXPECT_EQ(r.tl, o.tl);
    ASSERT_EQ(r.pristup.size(), o.pristup.size());
    for (size_t k = 0; k < r.pristup.size(); ++k) {
      EXPECT_EQ(r.pristup[k].typ, o.pristup[k].typ);
      EXPECT_EQ(r.pristup[k].code, o.pristup[k].code);
    }
    // The counter is 0 in an empty record and goes up with each run of LoadTestKeys, so 1 means
    // the loader ran exactly once for this device.
    EXPECT_EQ(r.loads, 1);
  }
  // A loaded hook still finds the ID its record names.
  EXPECT_TRUE(CheckIDConflict("", -1, 200));
  // Saving the loaded list must give the same bytes as the first save. This also covers key order
  // and formatting, which the field comparisons above cannot see.
  ASSERT_EQ(SaveProjectFile(Path("b.rediredi")), SaveResult::Saved);
  EXPECT_EQ(ReadFileText(Path("b.rediredi")), text);
}

// Five sections are written first and then a single one to the same path. If the saver updated the
// existing file instead of replacing it, Device1 to Device4 would remain beside the new count of
// 1.
TEST_F(ProjectTest, SavingOverALongerProjectLeavesNothingOfIt) {
  for (int n = 0; n < 5; ++n) Add(n + 1, n);
  ASSERT_EQ(SaveProjectFile(Path("a.rediredi")), SaveResult::Saved);
  ClearDevices();
  Add(9, 1);
  ASSERT_EQ(SaveProjectFile(Path("a.rediredi")), SaveResult::Saved);
  const std::string text = ReadFileText(Path("a.rediredi"));
  EXPECT_EQ(IniFile::FromString(text).ReadSections(),
            (std::vector<std::string>{"Rediredi", "Device0", "Spolecne"}));
  EXPECT_EQ(text.find("Device1"), std::string::npos);
}

TEST_F(ProjectTest, StopKeepsTheOldFileAndCreatesNone) {
  WriteFileText(Path("old.rediredi"), "[Rediredi]\r\nPocet=1\r\n[Device0]\r\nTyp=9\r\n");
  for (int n = 0; n < 4; ++n) Add(n + 1, n);
  // Hiding the progress window is how Stop reaches the saver. The callback fires at position 2 of
  // 4, so part of the list has been handled when saving ends, and neither the old file nor the
  // folder may show a trace of it.
  progress.onUpdate = [](testing::FakeProgress& p) {
    if (p.visible && p.pos == 2) p.Hide();  // Stop before the third device
  };
  EXPECT_EQ(SaveProjectFile(Path("old.rediredi")), SaveResult::Stopped);
  EXPECT_EQ(ReadFileText(Path("old.rediredi")), "[Rediredi]\r\nPocet=1\r\n[Device0]\r\nTyp=9\r\n");
  EXPECT_EQ(SaveProjectFile(Path("new.rediredi")), SaveResult::Stopped);
  EXPECT_FALSE(std::filesystem::exists(Path("new.rediredi")));
  // The one entry is old.rediredi. A leftover temporary file or a started new.rediredi would raise
  // the count to 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Dir()), {}), 1);  // no temp
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(Devices().size(), 4u);
}

TEST_F(ProjectTest, StopWhileTheLastDeviceIsWrittenLeavesTheWholeFile) {
  for (int n = 0; n < 3; ++n) Add(n + 1, n);
  // The family's writer of the last device runs when Stop comes.
  DeviceFamily f = *FindDeviceFamily(kProjectTestType);
  f.saveProject = [this](const TZarizeni& e, IniFile& ini, const std::string& s) {
    testing::SaveTestKeys(e, ini, s);
    if (e.ID == 3) progress.Hide();
  };
  RegisterDeviceFamily(f);
  EXPECT_EQ(SaveProjectFile(Path("a.rediredi")), SaveResult::Saved);
  ResetDeviceList();
  ASSERT_TRUE(OpenProjectFile(Path("a.rediredi")));
  EXPECT_EQ(Devices().size(), 3u);
}

TEST_F(ProjectTest, ProcessesWindowMessagesOncePerDevice) {
  for (int n = 0; n < 3; ++n) Add(n + 1, n);
  ASSERT_EQ(SaveProjectFile(Path("a.rediredi")), SaveResult::Saved);
  // Window messages are what let a click on Stop arrive during a save, so the saver has to process
  // them for each device: three devices, three calls.
  EXPECT_EQ(ui.processCount, 3);
}

TEST_F(ProjectTest, AFileThatCannotBeWrittenIsReported) {
  Add(1, 1);
  // The parent folder does not exist, so the save fails without a file to fall back on. It must
  // name the path and the reason in a single error box and take the progress window down.
  EXPECT_EQ(SaveProjectFile(Path("missing/a.rediredi")), SaveResult::Failed);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].text,
            "Soubor " + Path("missing/a.rediredi") + " se nepodařilo uložit\r\nSložka neexistuje.");
  EXPECT_FALSE(progress.visible);
}

// The permission bits decide (the tests may run as root): a read-only project
// stays as it was, and nothing writes it behind the error box.
TEST_F(ProjectTest, AReadOnlyProjectIsNotReplaced) {
  Add(1, 1);
  const std::string path = Path("ro.rediredi");
  const std::string old = "[Rediredi]\r\nPocet=0\r\n";
  { std::ofstream(path, std::ios::binary) << old; }
  ::chmod(path.c_str(), 0444);
  // The user makes the file writable while the error box is open.
  ui.onMessage = [&](const testing::ShownMessage&) { ::chmod(path.c_str(), 0644); };
  // The callback above makes the file writable again during the box, so a save that tried once
  // more afterwards would succeed and replace the old text. The unchanged content and the single
  // OK button show that the failure is final.
  EXPECT_EQ(SaveProjectFile(path), SaveResult::Failed);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbOK));
  EXPECT_EQ(ui.messages[0].text,
            "Soubor " + path + " se nepodařilo uložit\r\nSoubor je jen pro čtení.");
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
  EXPECT_FALSE(progress.visible);
}

TEST_F(ProjectTest, OpeningDamagedOrPartialFiles) {
  // Damage inside an existing frame does not stop the opening. A missing or negative count gives
  // an empty list. A missing Typ reads as 0, and "5x" is not a number, so the ID becomes 0. IDs
  // outside 1 to 254, here 300 and 0, are kept as read and mark the entry as changed.
  struct Case {
    const char* text;
    std::vector<std::array<int32_t, 3>> entries;  // Typ, ID, Zmena
    const char* popis0;
  } cases[] = {
      {"[Rediredi]\r\nJiny=1\r\n[Device0]\r\nTyp=31\r\nID=5\r\n", {}, ""},    // no "Pocet"
      {"[Rediredi]\r\nPocet=-3\r\n[Device0]\r\nTyp=31\r\nID=5\r\n", {}, ""},  // negative
      {"[Rediredi]\r\nPocet=1\r\n[Device0]\r\nTyp=31\r\nID=5\r\n[Device1]\r\nTyp=31\r\nID=6\r\n",
       {{31, 5, 0}},
       ""},  // sections beyond the count are ignored
      {"[rediredi]\r\npocet = 2 \r\n[DEVICE0]\r\nTyp=31\r\nID=5\r\n[DEVICE1]\r\nTyp=31\r\nID=6"
       "\r\nM_Popis=Druhý\r\n",
       {{31, 5, 0}, {31, 6, 0}},
       ""},  // names in any case
      {"[Rediredi]\r\nPocet=1\r\n[Device0]\r\nID=300\r\nM_Popis=X\r\n", {{0, 300, 1}}, "X"},
      {"[Rediredi]\r\nPocet=1\r\n[Device0]\r\nTyp=31\r\nID=5x\r\n", {{31, 0, 1}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFileText(Path("c.rediredi"), c.text);
    // An entry is put in before each opening, so a case that expects an empty list fails if the
    // old list was merely left alone.
    AddDevice(1, kProjectTestType);
    ASSERT_TRUE(OpenProjectFile(Path("c.rediredi")));
    ASSERT_EQ(Devices().size(), c.entries.size());
    for (size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(Devices()[i].Typ, c.entries[i][0]);
      EXPECT_EQ(Devices()[i].ID, c.entries[i][1]);
      EXPECT_EQ(Devices()[i].Zmena, c.entries[i][2]);
    }
    if (!c.entries.empty()) {
      EXPECT_EQ(Devices()[0].Popis, c.popis0);
    }
  }
  // The file is never written by opening it.
  EXPECT_EQ(ReadFileText(Path("c.rediredi")), cases[5].text);
}

// A file that is not a project, or one that lost devices (cut off, or a
// section missing: it would replace the list with empty entries for them).
TEST_F(ProjectTest, AFileThatIsNotAProjectIsRefusedAndTheListStays) {
  const std::string kept = ".\r\nSeznam zařízení zůstal beze změny.";
  // The message gives the count the file claims and the first section that is absent, counted from
  // Device0, not a list of the absent ones.
  const auto lost = [](int listed, const char* section) {
    return " je neúplný: uvádí " + std::to_string(listed) + " zařízení, ale chybí v něm oddíl [" +
           section + "]";
  };
  // Each character is followed by a zero byte after the two-byte mark, so the section name does
  // not match although the text would look right in an editor.
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("[Rediredi]\r\nPocet=1\r\n")) utf16 += std::string{c, '\0'};
  // The count says 38 but only Device0 to Device19 exist, so Device20 is the first one missed.
  std::string cut = "[Rediredi]\r\nPocet=38\r\n";
  for (int i = 0; i < 20; ++i)
    cut += "[Device" + std::to_string(i) + "]\r\nTyp=31\r\nID=" + std::to_string(i + 10) + "\r\n";
  // The default reason applies to texts without a usable [Rediredi] section; the others bring
  // their own. A header with no key below it counts as missing, for the frame as for a device,
  // whereas a frame holding some other key opens as an empty project. The garbage text needs its
  // explicit length of 16, or the string would end at its first zero byte.
  const struct {
    const char* what;
    std::string text;
    std::string why = " není soubor projektu (chybí v něm oddíl [Rediredi])";
  } cases[] = {
      {"empty", ""},
      {"garbage", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)},
      {"UTF-16", utf16},
      {"a device settings file", "[Zdroj]\r\nMaxProud=25\r\nCasZkratu=1500\r\n"},
      {"devices without the frame", "[Device0]\r\nTyp=31\r\nID=5\r\n"},
      {"an empty frame", "[Rediredi]\r\n[Device0]\r\nTyp=31\r\nID=5\r\n"},
      {"cut off", cut, lost(38, "Device20")},
      {"a section missing",
       "[Rediredi]\r\nPocet=3\r\n[Device0]\r\nTyp=31\r\nID=5\r\n[Device2]\r\nTyp=31\r\nID=7\r\n",
       lost(3, "Device1")},
      {"an empty section", "[Rediredi]\r\nPocet=1\r\n[Device0]\r\n", lost(1, "Device0")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetDeviceList();
    Add(7, 1);
    // The changed flag is set on purpose: a refused file must leave the entry's state alone, not
    // only its presence.
    Devices()[0].Zmena = 1;
    ui.messages.clear();
    WriteFileText(Path("x.rediredi"), c.text);
    EXPECT_FALSE(OpenProjectFile(Path("x.rediredi")));
    ASSERT_EQ(Devices().size(), 1u);
    EXPECT_EQ(Devices()[0].ID, 7);
    EXPECT_EQ(Devices()[0].Zmena, 1);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Soubor " + Path("x.rediredi") + c.why + kept});
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
    EXPECT_EQ(ReadFileText(Path("x.rediredi")), c.text);
  }
  // Larger than any project: refused before it is read.
  ui.messages.clear();
  // The semicolon starts a comment line, so the filler adds size without adding a key and the text
  // remains a valid project with no devices.
  std::string big = "[Rediredi]\r\nPocet=0\r\n;";
  big.resize(kProjectFileLimit + 1, 'x');
  WriteFileText(Path("big.rediredi"), big);
  EXPECT_FALSE(OpenProjectFile(Path("big.rediredi")));
  EXPECT_EQ(Devices().size(), 1u);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Soubor " + Path("big.rediredi") +
                                                 " je příliš velký: soubor tohoto druhu má "
                                                 "nejvýše 16 MB, nebyl načten" +
                                                 kept});
  // One byte less puts the file exactly at the limit, which is still accepted. With a count of 0
  // it then empties the list that the refusal had kept.
  big.resize(kProjectFileLimit);
  WriteFileText(Path("big.rediredi"), big);
  ui.messages.clear();
  EXPECT_TRUE(OpenProjectFile(Path("big.rediredi")));
  EXPECT_TRUE(Devices().empty());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ProjectTest, EntriesWithIdsNoBusHasAreNamedWhenOpened) {
  WriteFileText(Path("id.rediredi"),
                "[Rediredi]\r\nPocet=4\r\n[Device0]\r\nTyp=31\r\nID=0\r\n[Device1]\r\nTyp=31\r\n"
                "ID=12\r\n[Device2]\r\nTyp=31\r\nID=255\r\n[Device3]\r\nTyp=31\r\nID=-1\r\n");
  // Bad IDs do not refuse the file: the entries are loaded, marked as changed and listed in one
  // warning in file order. ID 12 lies within 1 to 254 and stays unmarked and unnamed.
  ASSERT_TRUE(OpenProjectFile(Path("id.rediredi")));
  ASSERT_EQ(Devices().size(), 4u);
  EXPECT_EQ(Devices()[0].Zmena, 1);
  EXPECT_EQ(Devices()[1].Zmena, 0);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
  EXPECT_EQ(ui.messages[0].text,
            "Soubor obsahuje zařízení s neplatným ID: 0, 255, -1\r\nPlatná ID jsou 1 až 254. Tato "
            "zařízení jsou označena jako změněná a nelze je oslovit, dokud jejich ID neopravíte.");
}

// "Proud=x" is present but not a number and is treated like a missing key. Cas tells the sources
// of a value apart: an empty record holds 0, a new device 30, and the loader's default is 20.
TEST_F(ProjectTest, MissingKeysTakeTheKeyListsDefaults) {
  WriteFileText(Path("d.rediredi"),
                "[Rediredi]\r\nPocet=1\r\n[Device0]\r\nTyp=31\r\nID=7\r\nProud=x\r\n");
  ASSERT_TRUE(OpenProjectFile(Path("d.rediredi")));
  const auto& r = *Devices()[0].Record<ProjectTestRecord>();
  EXPECT_EQ(r.cas, 20);  // not the 30 of a new device
  EXPECT_EQ(r.proud, 0);
  EXPECT_EQ(r.melodie, (std::array<uint8_t, 8>{}));
  EXPECT_TRUE(r.pristup.empty());
}

// In Device0 the type 0 is an ordinary entry and only the negative -7 ends the list, so the 5
// behind it is not read and two entries remain. In Device1 key 3 is missing and reads as the
// default -1, which ends the list at three entries before the 9 at index 4.
TEST_F(ProjectTest, AListEndsAtTheFirstLeadValueThatEndsIt) {
  WriteFileText(Path("l.rediredi"),
                "[Rediredi]\r\nPocet=2\r\n"
                "[Device0]\r\nTyp=31\r\nID=1\r\nPristupTyp0=4\r\nPristupCode0=A\r\n"
                "PristupTyp1=0\r\nPristupTyp2=-7\r\nPristupTyp3=5\r\n"
                "[Device1]\r\nTyp=31\r\nID=2\r\nPristupTyp0=1\r\nPristupTyp1=2\r\nPristupTyp2=3\r\n"
                "PristupTyp4=9\r\n");
  ASSERT_TRUE(OpenProjectFile(Path("l.rediredi")));
  const auto& a = Devices()[0].Record<ProjectTestRecord>()->pristup;
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].code, "A");
  EXPECT_EQ(a[1].typ, 0);
  EXPECT_EQ(Devices()[1].Record<ProjectTestRecord>()->pristup.size(), 3u);
}

TEST_F(ProjectTest, OpeningReplacesTheWholeListAndFreesItsRecords) {
  for (int id = 1; id <= 6; ++id) AddDevice(id, kCountedType);
  EXPECT_EQ(Counted::alive, 6);
  WriteFileText(Path("r.rediredi"),
                "[Rediredi]\r\nPocet=2\r\n[Device0]\r\nTyp=31\r\nID=9\r\n[Device1]\r\nTyp=19\r\n"
                "ID=4\r\n");
  ASSERT_TRUE(OpenProjectFile(Path("r.rediredi")));
  // The six old records are gone, and one of the two loaded devices is of the counted type. A
  // higher number would mean a leaked record, a lower one a record freed twice.
  EXPECT_EQ(Counted::alive, 1);
  ASSERT_EQ(Devices().size(), 2u);
  EXPECT_EQ(Devices()[0].ID, 9);  // the file's order, not sorted
  EXPECT_EQ(Devices()[1].ID, 4);
  ResetDeviceList();
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(ProjectTest, TypesWithoutAFamilyTakeTheGenericPath) {
  DeviceFamily generic;
  generic.name = "TAnyDevice";
  // The new record holds twice the type code, so type 36 starts with 72. The empty record holds 0
  // and the loader's default is -1, so reading 72 after opening proves that the value came from
  // the file.
  generic.newRecord = [](int32_t typ) { return MakeRecord(int32_t(typ * 2)); };
  generic.emptyRecord = [](int32_t) { return MakeRecord(int32_t(0)); };
  generic.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    ini.WriteInteger(s, "Obecne", *e.Record<int32_t>());
  };
  generic.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    *e.Record<int32_t>() = ini.ReadInteger(s, "Obecne", -1);
  };
  RegisterGenericFamily(generic);
  AddDevice(8, 36);
  AddDevice(9, 0);
  ASSERT_EQ(SaveProjectFile(Path("g.rediredi")), SaveResult::Saved);
  EXPECT_EQ(ReadFileText(Path("g.rediredi")),
            "[Rediredi]\r\nPocet=2\r\n[Device0]\r\nTyp=36\r\nM_Popis=\r\nID=8\r\nObecne=72\r\n"
            "[Device1]\r\nTyp=0\r\nM_Popis=\r\nID=9\r\nObecne=0\r\n");
  ResetDeviceList();
  ASSERT_TRUE(OpenProjectFile(Path("g.rediredi")));
  ASSERT_EQ(Devices().size(), 2u);
  EXPECT_EQ(*Devices()[0].Record<int32_t>(), 72);
  EXPECT_EQ(Devices()[1].Typ, 0);
}

// Every key of a file as (section, key, value), in file order.
using KeyList = std::vector<std::array<std::string, 3>>;
// Values are taken through ReadString, which removes surrounding quotes. Two files with equal key
// lists can therefore still differ in their text, and a test that cares about quoting has to
// compare the text too.
KeyList KeysOf(const std::string& path) {
  IniFile ini(path);
  KeyList out;
  for (const std::string& s : ini.ReadSections())
    for (const std::string& k : ini.ReadSection(s)) out.push_back({s, k, ini.ReadString(s, k, "")});
  ini.LoadFromString("");
  return out;
}

// Used where only the set of keys matters. A family that writes some of a section's keys itself
// may place them differently from the keys that are merely kept.
KeyList Sorted(KeyList k) {
  std::sort(k.begin(), k.end());
  return k;
}

// Thirty keys of an indoor phone, as its family lists them, values as a
// phone project holds them (a quoted one among them).
std::string PhoneKeys(int n) {
  // The number goes into several values, so the phones of one project can be told apart:
  // DobaVyzvaneni is 21 for n = 1 and 22 for n = 2.
  const std::string v = std::to_string(n);
  return "Heslo=0102030405" + v + v + "\r\nDobaVyzvaneni=2" + v + "\r\nDelkaHovoru=30\r\n" +
         "Config=1\r\nConfig2=0\r\nGroup=" + v + "\r\nPevneGensa=0\r\nNextCall=0\r\n" +
         "CisloVsem=0\r\nPresmerovani=0\r\nPocetPresmerovani=5\r\nCasZakmitu=50\r\n" +
         "DobaVarovani=3\r\nCasDoVolby=15\r\nHlasitostVyzvaneni=250\r\nHlasitostHovoru=30\r\n" +
         "MelodieDveri=1E021E0223022302" + v + "\r\nIDMelodie=0\r\nSelMTelefonu=1\r\n" +
         "TL1=1\r\nTL2=2\r\nTL3=3\r\nPocetCislic=0\r\nKodAlarmu=0A0B0C0D\r\nPriorita=9\r\n" +
         "MinNumPB=255\r\nMaxTeplota=60\r\nPopis=\"  Byt " + v + " \"\r\nTextPozaru=Požár\r\n" +
         "HesloCfg=trombix\r\n";
}

// A project holding devices whose families have not registered keys keeps
// every key of theirs, as it was loaded, and writes it back unchanged; the
// keys of a registered family that it does not read are kept beside its own.
TEST_F(ProjectTest, KeysNoFamilyReadsAreWrittenBackUnchanged) {
  // The text is laid out just as the saver writes it, because it is compared byte for byte below.
  // Device0 ends with four keys LoadTestKeys does not read, among them quoted values with inner
  // and outer spaces and one with a lone opening quote. Type 9 has no family here, and the
  // [Telefon] section belongs to no device section at all.
  const std::string text =
      "[Rediredi]\r\nPocet=3\r\n"
      "[Device0]\r\nTyp=31\r\nM_Popis=Zdroj\r\nID=10\r\nCas=101\r\nProud=65001\r\n"
      "Text=Vchod\r\nMelodie=1011121314151617\r\nTL1=1\r\nTL2=-1\r\nTL3=7\r\n"
      "PristupTyp0=1\r\nPristupCode0=K10\r\nDoplnkoveID=0\r\nNovyKlic=z novější verze\r\n"
      "Dalsi=\"x y\"\r\nOkraj=\" a \"\r\nJednaUvozovka=\"z\r\n"
      "[Spolecne]\r\nHodnota=5\r\n"
      "[Device1]\r\nTyp=9\r\nM_Popis=Telefon\r\nID=40\r\n" +
      PhoneKeys(1) +
      "[Telefon]\r\nVirtualniCislo=120\r\nMinVirtualniCislo=100\r\nMaxVirtualniCislo=199\r\n"
      "[Device2]\r\nTyp=9\r\nM_Popis=Telefon 2\r\nID=41\r\n" +
      PhoneKeys(2);
  testing::WriteFileText(Path("a.rediredi"), text);
  ASSERT_TRUE(OpenProjectFile(Path("a.rediredi")));
  ASSERT_EQ(Devices().size(), 3u);
  EXPECT_EQ(Devices()[1].Record<ProjectTestRecord>(), nullptr);  // no family for type 9
  ASSERT_EQ(SaveProjectFile(Path("b.rediredi")), SaveResult::Saved);
  const KeyList before = KeysOf(Path("a.rediredi"));
  const KeyList after = KeysOf(Path("b.rediredi"));
  // The sizes are asserted first because the loop indexes both lists by the length of the first.
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << i;
  EXPECT_EQ(ReadFileText(Path("b.rediredi")), text);

  // The list's changes win: a new ID and description are written, the
  // phone's own keys stay as they were.
  Devices()[1].ID = 42;
  Devices()[1].Popis = "Kuchyně";
  ASSERT_EQ(SaveProjectFile(Path("c.rediredi")), SaveResult::Saved);
  IniFile c(Path("c.rediredi"));
  EXPECT_EQ(c.ReadInteger("Device1", "ID", 0), 42);
  EXPECT_EQ(c.ReadString("Device1", "M_Popis", ""), "Kuchyně");
  // The phone's own Popis key is separate from the frame's M_Popis, so the new description must
  // not reach it.
  EXPECT_EQ(c.ReadString("Device1", "Popis", ""), "  Byt 1 ");
  EXPECT_EQ(c.ReadInteger("Telefon", "VirtualniCislo", 0), 120);
  c.LoadFromString("");

  // A phone family that registers later reads its keys from the saved file
  // and the keys it does not read are still kept.
  struct Phone {
    int32_t doba = 0, virtualni = 0;
  };
  // There is no newRecord because the phones only come from a file from here on, and opening uses
  // emptyRecord.
  DeviceFamily phone;
  phone.typeCodes = {9};
  phone.emptyRecord = [](int32_t) { return MakeRecord(Phone{}); };
  phone.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    e.Record<Phone>()->doba = ini.ReadInteger(s, "DobaVyzvaneni", 20);
    e.Record<Phone>()->virtualni = ini.ReadInteger("Telefon", "VirtualniCislo", 0);
  };
  phone.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    ini.WriteInteger(s, "DobaVyzvaneni", e.Record<Phone>()->doba);
    ini.WriteInteger("Telefon", "VirtualniCislo", e.Record<Phone>()->virtualni);
  };
  RegisterDeviceFamily(phone);
  ASSERT_TRUE(OpenProjectFile(Path("b.rediredi")));
  EXPECT_EQ(Devices()[1].Record<Phone>()->doba, 21);
  EXPECT_EQ(Devices()[2].Record<Phone>()->doba, 22);
  EXPECT_EQ(Devices()[1].Record<Phone>()->virtualni, 120);
  Devices()[1].Record<Phone>()->doba = 45;
  ASSERT_EQ(SaveProjectFile(Path("d.rediredi")), SaveResult::Saved);
  // One value changed in one record, so the expected list is the original with that single key
  // replaced. The same key in Device2 and the phone keys the family never reads must come through
  // untouched.
  KeyList expected = before;
  for (auto& k : expected)
    if (k[0] == "Device1" && k[1] == "DobaVyzvaneni") k[2] = "45";
  EXPECT_EQ(Sorted(KeysOf(Path("d.rediredi"))), Sorted(expected));
}

TEST_F(ProjectTest, ACountBeyondAnyBusIsCut) {
  // The count fits a 32-bit integer but is far above the limit. Exactly kMaxProjectDevices
  // sections exist, so the count has to be cut before the search for missing sections, or the file
  // would be refused as incomplete.
  std::string text = "[Rediredi]\r\nPocet=2000000000\r\n";
  for (int32_t i = 0; i < kMaxProjectDevices; ++i)
    text += "[Device" + std::to_string(i) + "]\r\nID=0\r\n";
  WriteFileText(Path("big.rediredi"), text);
  ASSERT_TRUE(OpenProjectFile(Path("big.rediredi")));
  EXPECT_EQ(int32_t(Devices().size()), kMaxProjectDevices);
  // The ID warning names the first ten bad IDs and then gives the total, which keeps the box
  // readable with 4096 of them.
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{
                "Soubor uvádí 2000000000 zařízení, načteno je prvních 4096",
                "Soubor obsahuje zařízení s neplatným ID: 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 a další, "
                "celkem 4096\r\nPlatná ID jsou 1 až 254. Tato zařízení jsou označena jako "
                "změněná a nelze je oslovit, dokud jejich ID neopravíte."}));
}

// Also a named pipe (it would block the opener until a writer came) and a
// device: only regular files are opened.
TEST_F(ProjectTest, AnUnreadableFileLeavesTheList) {
  AddDevice(3, kProjectTestType);
  ASSERT_EQ(::mkfifo(Path("roura.rediredi").c_str(), 0600), 0);
  for (const std::string& path :
       {Path("none.rediredi"), Path("roura.rediredi"), std::string("/dev/zero")}) {
    ui.messages.clear();
    // Opening must return at once for each path. Reading /dev/zero would never reach an end, and
    // the pipe has no writer.
    EXPECT_FALSE(OpenProjectFile(path));
    EXPECT_EQ(Devices().size(), 1u);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Soubor " + path + " se nepodařilo otevřít"});
  }
}

TEST_F(ProjectTest, CancelledDialogsDoNothing) {
  AddDevice(3, kProjectTestType);
  FileDialogRequest d;
  d.title = "Uložit soubor";
  SaveProject(d);
  d.title = "Otevřít";
  // The callback fails the test if it runs at all. The recorded prompts show that both dialogs did
  // open, and the empty title list that no progress window followed.
  OpenProject(d, [] { FAIL() << "forms are hidden only when a file was chosen"; });
  EXPECT_EQ(ui.prompts, (std::vector<std::string>{"save|Uložit soubor", "open|Otevřít"}));
  EXPECT_EQ(Devices().size(), 1u);
  EXPECT_TRUE(progress.titles.empty());
}

TEST_F(ProjectTest, BusIdsOfEntries) {
  // 1 and 254 are the two ends of the valid range. Each of the four values outside it shows its
  // own message box.
  for (int32_t id : {1, 128, 254}) EXPECT_TRUE(CheckBusID(id));
  for (int32_t id : {0, -1, 255, 300}) EXPECT_FALSE(CheckBusID(id));
  ASSERT_EQ(ui.messages.size(), 4u);
  EXPECT_EQ(ui.messages[0].text,
            "Neplatné ID zařízení: 0\r\nPlatná ID jsou 1 až 254, zařízení nelze oslovit.");
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  // The number is appended directly to the name, so a space that belongs to the key has to be part
  // of the name passed in.
  EXPECT_EQ(NumberedKey("Prepnuti ", 3), "Prepnuti 3");
}

}  // namespace
}  // namespace vemo
