/*
 * Tests the device list: where entries are inserted, who owns their records, which ID clashes are
 * reported, which free ID is proposed, how a line is worded and what observers hear. The list, the
 * hardware tables and the family registry are shared global state, so the fixture resets them
 * before and after each test. Tests fill the list through AddDevice, whose return value is the
 * index the new entry landed on, and read messages back from the fake UI. Tests that need a record
 * or a conflict hook register a device family first, because AddDevice takes both from the
 * registry.
 */
#include "mainwindow/Devices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buslink/CodeTable.h"
#include "buslink/Hardware.h"
#include "buslink/tests/support/FakePorts.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/tests/ProjectTestFamily.h"

namespace vemo {
namespace {

// A two-relay switch record as far as the conflict check sees it.
struct TestRU5 {
  // Unset slots stay 0, so a hook asked for ID 0 would match one. The ID zero test relies on this.
  int32_t DoplnkovaID[4] = {};
};

using testing::Counted;

class DevicesTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  testing::FakeProgress progress;
  int hookCalls = 0;

  void SetUp() override {
    ResetHardware();
    ResetDeviceRegistry();
    ResetDeviceList();
    SetPorts({&ui, &progress, nullptr});
    // Types 45 and 100 are missing from this table on purpose of the tests below: entries of an
    // unnamed type can still be added, and type 100 shows the fallback text.
    Hw().DevTypes = {{0, "Neznámé", "?"}, {9, "Telefon", "Tel"}, {31, "Zdroj", "Zdr"}};
  }
  void TearDown() override {
    ResetDeviceList();
    ResetDeviceRegistry();
    ResetHardware();
    // Detaches the fakes while they still exist, since ui and progress are destroyed with the
    // fixture after TearDown.
    SetPorts({});
  }

  // Type 45 with the family's hook: the caption of the additional ID that
  // holds the asked ID.
  void RegisterRU5() {
    // The hook captures the fixture, so the registration must not outlive it; TearDown resets the
    // registry. The hook answers by filling text and leaves it untouched when nothing matches.
    RegisterDeviceFamily({
        .name = "TestRU5",
        .typeCodes = {45},
        .newRecord = [](int32_t) { return MakeRecord<TestRU5>(); },
        .kontrola =
            [this](std::string& text, int32_t id, int32_t index) {
              // Counted before any early return, so even a call that finds nothing shows up in
              // hookCalls.
              ++hookCalls;
              const TZarizeni& e = Devices()[size_t(index)];
              if (e.ID == id) {
                text = "ID";
                return;
              }
              const TestRU5* r = e.Record<TestRU5>();
              if (e.Typ != 45 || !r) return;
              for (int n = 0; n < 4; ++n)
                if (r->DoplnkovaID[n] == id) {
                  // Slots are numbered from 1 in the caption: index 1 gives "Doplňkové ID 2".
                  text = "Doplňkové ID " + std::to_string(n + 1);
                  return;
                }
            },
    });
  }

  std::vector<int32_t> Ids() const {
    std::vector<int32_t> ids;
    for (const TZarizeni& e : Devices()) ids.push_back(e.ID);
    return ids;
  }
};

TEST_F(DevicesTest, NewEntriesGoBeforeTheFirstHigherId) {
  EXPECT_EQ(AddDevice(3, 9), 0);  // empty list
  AddDevice(9, 9);
  AddDevice(5, 9);
  // Marks the existing 5, so the next step can tell it from the second entry with the same ID.
  Devices()[1].Popis = "first five";
  EXPECT_EQ(Ids(), (std::vector<int32_t>{3, 5, 9}));

  // In 3, 5, 9 the first higher ID is 9 at index 2, so the new 5 lands there, behind its equal.
  EXPECT_EQ(AddDevice(5, 31), 2);  // after the existing 5
  EXPECT_EQ(Ids(), (std::vector<int32_t>{3, 5, 5, 9}));
  EXPECT_EQ(Devices()[1].Popis, "first five");
  EXPECT_EQ(Devices()[2].Typ, 31);
  EXPECT_EQ(AddDevice(12, 9), 4);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{3, 5, 5, 9, 12}));

  // The entry that moves up keeps its description; the new one has none.
  Devices()[4].Popis = "moves up";
  // 12 sits at index 4 and is the first ID above 10; it moves to index 5 and takes its description
  // along.
  EXPECT_EQ(AddDevice(10, 9), 4);
  EXPECT_EQ(Devices()[4].Popis, "");
  EXPECT_EQ(Devices()[5].Popis, "moves up");
}

TEST_F(DevicesTest, ANewEntryIsChangedWithTheDefaultPasswordAndNoHookOfItsOwn) {
  DeviceList().DefaultPassword = "tajne";
  // Added directly, past AddDevice, with an ID above 36. The new entry therefore goes in front of
  // it, and the moved entry's ListInfo must not show through in the new one.
  Devices().emplace_back();  // an old entry with other values
  Devices()[0].ID = 50;
  Devices()[0].ListInfo = {1, 2, 3, 4};
  const int32_t i = AddDevice(36, 36);
  const TZarizeni& e = Devices()[size_t(i)];
  EXPECT_EQ(e.Typ, 36);
  EXPECT_EQ(e.ID, 36);
  EXPECT_EQ(e.Zmena, 1);
  EXPECT_EQ(e.HesloCfg, "tajne");
  EXPECT_EQ(e.ListInfo, (std::array<uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_TRUE(e.Popis.empty());
  // Type 36 belongs to no registered family, so there is no hook to take over.
  EXPECT_FALSE(e.Kontrola);
  // No family and no generic one yet: no record.
  EXPECT_EQ(e.Parametry, nullptr);

  // The reset also drops the password set above, so the next entry gets the shipped default again.
  ResetDeviceList();
  EXPECT_EQ(DeviceList().DefaultPassword, ShippedDefaultPassword());
  EXPECT_EQ(Devices()[AddDevice(1, 3)].HesloCfg, "trombix");
}

TEST_F(DevicesTest, RemovingAndClearingFreeEveryRecordOnce) {
  // Counted keeps the number of live records in alive, which makes both a leaked and a doubly
  // freed record visible.
  RegisterDeviceFamily({.name = "Counted", .typeCodes = {9}, .newRecord = [](int32_t) {
                          return MakeRecord<Counted>();
                        }});
  // The list sorts these to 2, 4, 6, 8, so index 1 below means ID 4, not 2.
  for (int id : {4, 2, 8, 6}) AddDevice(id, 9);
  EXPECT_EQ(Counted::alive, 4);

  RemoveDevice(1);  // ID 4
  EXPECT_EQ(Counted::alive, 3);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{2, 6, 8}));
  // Three entries are left, so 3 is one past the end. An index out of range on either side changes
  // nothing.
  RemoveDevice(3);
  RemoveDevice(-1);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{2, 6, 8}));

  {
    // A copy of an entry owns a copy of the record.
    TZarizeni copy = Devices()[0];
    // Three listed records plus the copy's own make 4; the count falls back to 3 when the copy
    // leaves its scope.
    EXPECT_EQ(Counted::alive, 4);
    EXPECT_NE(copy.Parametry.get(), Devices()[0].Parametry.get());
  }
  EXPECT_EQ(Counted::alive, 3);

  ClearDevices();
  EXPECT_TRUE(Devices().empty());
  EXPECT_EQ(Counted::alive, 0);

  AddDevice(1, 9);
  RemoveDevice(0);  // the last entry
  EXPECT_TRUE(Devices().empty());
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(DevicesTest, CountByIdCountsEqualIds) {
  EXPECT_EQ(CountByID(5), 0);
  for (int id : {5, 3, 5}) AddDevice(id, 9);
  EXPECT_EQ(CountByID(5), 2);
  EXPECT_EQ(CountByID(3), 1);
  EXPECT_EQ(CountByID(4), 0);
}

TEST_F(DevicesTest, ADuplicateIdIsReportedWithThePrefixUnlessItIsTheExcludedEntry) {
  AddDevice(3, 9);
  AddDevice(7, 31);
  // The arguments are the message prefix, the index to leave out (-1 for none) and the ID to look
  // for.
  EXPECT_TRUE(CheckIDConflict("", -1, 7));
  EXPECT_FALSE(CheckIDConflict("", 1, 7));  // the entry itself
  EXPECT_TRUE(CheckIDConflict("Zařízení 3: ", 0, 7));
  EXPECT_FALSE(CheckIDConflict("", -1, 20));
  // Two of the four calls found a conflict; the other two must stay silent.
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbOK));
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Zařízení s tímto číslem již existuje",
                                      "Zařízení 3: Zařízení s tímto číslem již existuje"}));
}

TEST_F(DevicesTest, AnAdditionalIdOfATwoRelaySwitchIsAConflict) {
  RegisterRU5();
  AddDevice(3, 9);
  const int32_t ru5 = AddDevice(7, 45);
  // Index 1 is the second slot, which the hook's caption calls 2.
  Devices()[size_t(ru5)].Record<TestRU5>()->DoplnkovaID[1] = 20;
  ASSERT_TRUE(Devices()[size_t(ru5)].Kontrola);

  EXPECT_TRUE(CheckIDConflict("", -1, 20));
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Zařízení s tímto číslem má se zařízením 7 "
                                                  "shodné ID položky: Doplňkové ID 2"}));
  // The switch's own form excludes it.
  EXPECT_FALSE(CheckIDConflict("", ru5, 20));
  EXPECT_FALSE(CheckIDConflict("", -1, 21));
  EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(DevicesTest, TheDirectCheckComesFirstAndHooksAreNeverAskedForIdZero) {
  RegisterRU5();
  AddDevice(7, 45);
  AddDevice(20, 9);
  // Both checks would now find ID 20: the entry at index 1 directly and the switch at index 0
  // through its hook. The direct one must win without the hook being called.
  Devices()[0].Record<TestRU5>()->DoplnkovaID[0] = 20;
  hookCalls = 0;
  EXPECT_TRUE(CheckIDConflict("", -1, 20));
  EXPECT_EQ(ui.Texts().back(), "Zařízení s tímto číslem již existuje");
  EXPECT_EQ(hookCalls, 0);

  // All four slots now hold 0, so the hook would report a match for ID 0 if it were asked.
  Devices()[0].Record<TestRU5>()->DoplnkovaID[0] = 0;
  EXPECT_FALSE(CheckIDConflict("", -1, 0));
  EXPECT_FALSE(CheckIDConflict("", -1, -3));
  EXPECT_EQ(hookCalls, 0);
}

TEST_F(DevicesTest, KonfliktyStopsAtTheFirstConflictOrSaysThereIsNone) {
  EXPECT_FALSE(CheckAllIDConflicts());  // empty list
  for (int id : {1, 2, 3}) AddDevice(id, 9);
  EXPECT_FALSE(CheckAllIDConflicts());
  // One message comes from the empty list and one from the three distinct IDs: a run without
  // conflicts always reports that.
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1].kind, MsgKind::Information);
  EXPECT_EQ(ui.messages[1].buttons, unsigned(mbOK));
  EXPECT_EQ(ui.messages[1].text, "Konflikty nenalezeny");

  ui.messages.clear();
  // The list becomes 1, 2, 2, 3, 3. Both 2 and 3 clash, but one message is expected, for the lower
  // ID.
  AddDevice(2, 31);
  AddDevice(3, 31);
  EXPECT_TRUE(CheckAllIDConflicts());
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Zařízení 2: Zařízení s tímto číslem již existuje"}));
}

TEST_F(DevicesTest, KonfliktyFindsAConflictThroughAHook) {
  RegisterRU5();
  AddDevice(4, 9);
  AddDevice(7, 45);
  // The prefix names the device being checked, 4, while the message names the one holding the ID,
  // 7.
  Devices()[1].Record<TestRU5>()->DoplnkovaID[3] = 4;
  EXPECT_TRUE(CheckAllIDConflicts());
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Zařízení 4: Zařízení s tímto číslem má se "
                                      "zařízením 7 shodné ID položky: Doplňkové ID 4"}));
}

TEST_F(DevicesTest, TheProposedIdIsTheLowestFreeOneUpTo254) {
  struct Case {
    std::vector<int> used;
    int32_t proposed;
  };
  std::vector<int> upTo253, all;
  for (int i = 1; i <= 253; ++i) upTo253.push_back(i);
  all = upTo253;
  all.push_back(254);
  // Gaps are filled from the bottom: 1, 2, 4 gives 3, and a lone 2 gives 1. With 1 to 254 all used
  // the answer is still 254, so a proposal is not proof that the ID is free.
  const Case cases[] = {{{}, 1}, {{1, 2, 4}, 3}, {{2}, 1}, {upTo253, 254}, {all, 254}};
  for (const Case& c : cases) {
    ClearDevices();
    for (int id : c.used) AddDevice(id, 9);
    EXPECT_EQ(ProposeFreeID(), c.proposed) << c.used.size() << " used";
  }
}

TEST_F(DevicesTest, LineTextsShowTheIdAsTheViewAsksAndUnknownTypesInHex) {
  EXPECT_EQ(DeviceIdText(26, false), "26");
  EXPECT_EQ(DeviceIdText(26, true), "0x1A");
  EXPECT_EQ(DeviceIdText(5, true), "0x05");
  AddDevice(26, 31);
  // Type 100 has no name in the table, so its line shows the code as four hex digits, 0064, even
  // with the ID in decimal.
  AddDevice(30, 100);
  EXPECT_EQ(DeviceLineText(Devices()[0], false), "26 Zdroj");
  EXPECT_EQ(DeviceLineText(Devices()[0], true), "0x1A Zdroj");
  EXPECT_EQ(DeviceLineText(Devices()[1], false), "30 0064");
}

// Writes each callback as a short text, so one comparison checks both the order and the pairing:
// "+0" opens an insertion at index 0 and a bare "+" closes it.
class RecordingObserver : public DeviceListObserver {
 public:
  std::vector<std::string> events;
  void BeginInsert(int32_t i) override { events.push_back("+" + std::to_string(i)); }
  void EndInsert() override { events.push_back("+"); }
  void BeginRemove(int32_t i) override { events.push_back("-" + std::to_string(i)); }
  void EndRemove() override { events.push_back("-"); }
  void BeginReset() override { events.push_back("reset"); }
  void EndReset() override { events.push_back("reset done"); }
  void Refresh() override { events.push_back("refresh"); }
};

TEST_F(DevicesTest, ObserversHearInsertsAndRemovalsNotRebuilds) {
  RecordingObserver o;
  AddDeviceListObserver(&o);
  AddDevice(5, 9);
  // ID 3 goes in front of 5, so the index heard is 0 again.
  AddDevice(3, 9);
  RefreshDeviceList();
  RemoveDevice(1);
  // Clearing is heard as one reset pair, not as a removal for each entry.
  ClearDevices();
  RemoveDeviceListObserver(&o);
  // The observer is already unregistered here, so this insertion must leave no event.
  AddDevice(1, 9);
  EXPECT_EQ(o.events, (std::vector<std::string>{"+0", "+", "+0", "+", "refresh", "-1", "-", "reset",
                                                "reset done"}));
}

}  // namespace
}  // namespace vemo
