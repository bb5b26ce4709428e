/*
 * Exercises a gate record in each form it takes: text fields typed by a user, a byte image,
 * project keys and a settings file. Text goes through ValidateBranaFields into a TBrana, and
 * BranaToFields turns a record back into text, so several tests go out one way and come back the
 * other. The fixture supplies a fake UI whose answers are set beforehand and whose messages are
 * read afterwards, and a two-entry device list that validation and the project functions work on.
 * A code digit that cannot be read is kept as a marker above 9, and which marker it is depends on
 * whether it came from typing or from a project.
 */
#include "devices/other/Brana.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/TestPaths.h"
#include "devices/common/GateCode.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"
#include "platform/Random.h"
#include "sim/SimClock.h"

namespace vemo {
namespace {

using testing::FakeProgress;
using testing::FakeUi;
using Ids = std::array<uint8_t, kAllowedIdPlaces>;
using Code = std::array<uint8_t, kGateCodeDigits>;

class BranaTest : public ::testing::Test {
 protected:
  FakeUi ui;
  FakeProgress progress;
  sim::VirtualClock clock;

  void SetUp() override {
    // The ports point at members of this fixture, so TearDown has to replace them before the
    // fixture is destroyed.
    SetPorts({&ui, &progress, &clock});
    ResetDeviceList();
    // Entry 0 has the ID 20 that Valid() uses; entry 1 holds 21, so typing 21 for entry 0 is a
    // conflict.
    for (int id : {20, 21}) {
      TZarizeni e;
      e.Typ = kBranaType;
      e.ID = id;
      e.Parametry = MakeRecord(BranaDefaults());
      Devices().push_back(std::move(e));
    }
  }
  void TearDown() override {
    ResetDeviceList();
    SetPorts({});
  }

  // The code is fixed because BranaDefaults draws a random one. Without that, two calls would
  // differ and the comparisons of whole field sets in the settings test would fail.
  static BranaFields Valid() {
    TBrana r = BranaDefaults();
    r.Heslo = {1, 2, 3, 4, 5, 6};
    return BranaToFields(r, 20);
  }
  // The 0 selects the first gate as the one being edited, so its own ID 20 is not reported as
  // taken. The parsed ID is dropped; a caller that needs it or the refused field calls
  // ValidateBranaFields directly.
  bool Validate(const BranaFields& f, TBrana& r) {
    int32_t id = 0;
    return ValidateBranaFields(f, 0, r, id);
  }
};

TEST_F(BranaTest, AllowedIdListSplitsAtSeparatorRunsAndKeepsEightModulo256) {
  struct Case {
    const char* text;
    bool ok;
    Ids ids;
  };
  // Runs of commas, semicolons and spaces count as one separator, and free places become 0. A
  // number above 255 keeps its low byte: 300 - 256 = 44. A refused text leaves the array as it
  // was, hence the nines.
  const Case cases[] = {
      {"1,2;3  4", true, {1, 2, 3, 4, 0, 0, 0, 0}},
      {"1 2 3 4 5 6 7 8 9", true, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"300", true, {44, 0, 0, 0, 0, 0, 0, 0}},
      {"", true, {}},
      {" ,; ", true, {}},
      {";;5,,6;", true, {5, 6, 0, 0, 0, 0, 0, 0}},
      // Words beyond the eighth are not read at all.
      {"1 2 3 4 5 6 7 8 x", true, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"1,x", false, {9, 9, 9, 9, 9, 9, 9, 9}},
      {"1.5", false, {9, 9, 9, 9, 9, 9, 9, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Ids ids;
    // Nine is neither the filler 0 nor a value in the lists that end early, so places that were
    // cleared can be told from places that were not touched.
    ids.fill(9);
    EXPECT_EQ(ParseAllowedIds(c.text, ids), c.ok);
    EXPECT_EQ(ids, c.ids);
  }
  EXPECT_EQ(AllowedIdsText(Ids{1, 2, 3, 4, 0, 0, 0, 0}), "1,2,3,4,0,0,0,0");
}

TEST_F(BranaTest, CodeDigitsTheirTextAndTheProjectForm) {
  Code code;
  EXPECT_TRUE(ParseGateCode("123456", code));
  EXPECT_EQ(code, (Code{1, 2, 3, 4, 5, 6}));
  // A false result still fills the code: the bad third character becomes 255 and the digits after
  // it are read as usual. Validation relies on this when the user agrees to keep an invalid code.
  EXPECT_FALSE(ParseGateCode("12a456", code));
  EXPECT_EQ(code, (Code{1, 2, 255, 4, 5, 6}));
  EXPECT_EQ(GateCodeText(code), "12-456");
  EXPECT_FALSE(ParseGateCode("123", code));
  EXPECT_EQ(code, (Code{1, 2, 3, 255, 255, 255}));
  EXPECT_TRUE(ParseGateCode("9876543", code));  // the seventh is not read
  EXPECT_EQ(code, (Code{9, 8, 7, 6, 5, 4}));

  // The project form marks a bad or missing digit with 253 instead of 255, and has no result to
  // check.
  GateCodeFromProject("12-4", code);
  EXPECT_EQ(code, (Code{1, 2, 253, 4, 253, 253}));
  GateCodeFromProject("", code);
  EXPECT_EQ(code, (Code{253, 253, 253, 253, 253, 253}));
  // Both 253 and 255 are shown as "-", so the text cannot tell which marker was stored.
  EXPECT_EQ(GateCodeText(code), "------");
}

// Every field gets a value of its own, so two swapped positions in the image would show up.
TEST_F(BranaTest, ImageFollowsTheTableBothWays) {
  TBrana r;
  r.CasZakmitu = 201;
  r.CasRele = 202;
  r.CasLED = 203;
  r.LEDOtevreno = 4;
  r.LEDZavreno = 5;
  r.LEDZmena = 6;
  r.Group = 207;
  r.Heslo = {1, 2, 3, 4, 5, 6};
  r.PevneDvere = 214;
  r.Oznameni = 215;
  r.PovoleneID = {16, 17, 18, 19, 20, 21, 22, 23};
  // The ID is not part of the record: it is passed separately and becomes byte 0, which is why
  // decoding the image can give back exactly r.
  const BranaImage img = EncodeBrana(r, 42);
  const BranaImage expected = {42, 201, 202, 203, 4,  5,  6,  207, 1,  2,  3,  4,
                               5,  6,   214, 215, 16, 17, 18, 19,  20, 21, 22, 23};
  EXPECT_EQ(img, expected);
  EXPECT_EQ(DecodeBrana(img.data()), r);
}

TEST_F(BranaTest, ChangeStoresTheListAndTheCodeAfterTheQuestion) {
  BranaFields f = Valid();
  f.PovolenaID = "1,2;3  4";
  f.Heslo = "12a456";
  TBrana r;
  ui.answers = {mbYes};
  ASSERT_TRUE(Validate(f, r));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chcete povolit neplatné heslo?"});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Confirmation);
  EXPECT_EQ(r.PovoleneID, (Ids{1, 2, 3, 4, 0, 0, 0, 0}));
  EXPECT_EQ(r.Heslo, (Code{1, 2, 255, 4, 5, 6}));
  EXPECT_EQ(BranaToFields(r, 20).Heslo, "12-456");

  ui.messages.clear();
  f.Heslo = "123";
  ASSERT_TRUE(Validate(f, r));
  EXPECT_EQ(r.Heslo, (Code{1, 2, 3, 255, 255, 255}));

  // No: nothing is stored.
  ui.answers = {mbNo};
  // The 7 differs from the 50 that f carries, so a record written despite the refusal would be
  // noticed.
  TBrana untouched;
  untouched.CasZakmitu = 7;
  r = untouched;
  EXPECT_FALSE(Validate(f, r));
  EXPECT_EQ(r, untouched);
}

TEST_F(BranaTest, RelayTimeChecksTheTypedValueAndRoundsHalvesToEven) {
  struct Case {
    const char* text;
    int32_t stored;  // -1: refused
  };
  // The time is stored in tenths. The limit applies before rounding: 25.54 is refused although it
  // would round to 255. Halves go to the even neighbour, so 0.25 gives 2.5 and then 2, while 0.35
  // gives 3.5 and then 4.
  const Case cases[] = {{"25.5", 255}, {"25.6", -1}, {"25.54", -1}, {"0.25", 2},
                        {"0.35", 4},   {"0", 0},     {"-0.1", -1},  {"abc", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ui.messages.clear();
    BranaFields f = Valid();
    f.CasRele = c.text;
    TBrana r;
    EXPECT_EQ(Validate(f, r), c.stored >= 0);
    if (c.stored >= 0) {
      EXPECT_EQ(r.CasRele, c.stored);
      EXPECT_TRUE(ui.messages.empty());
    } else {
      EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chybně zadaný čas relé (0-25.5)"});
    }
  }
}

TEST_F(BranaTest, EachRefusedFieldSaysWhichAndStopsThere) {
  struct Case {
    void (*set)(BranaFields&);
    const char* message;
    BranaField field;
  };
  // Each case spoils one field of an otherwise valid set, so the message and the reported field
  // can come from that field alone. A null message means the text belongs to another check and is
  // not compared.
  const Case cases[] = {
      {[](BranaFields& f) { f.ID = "255"; }, "Chybně zadané ID (1-254)", BranaField::ID},
      {[](BranaFields& f) { f.ID = "21"; }, nullptr, BranaField::ID},  // the conflict check's own
      {[](BranaFields& f) { f.CasZakmitu = "256"; }, "Chybně zadaný čas zákmitů (0-255)",
       BranaField::CasZakmitu},
      {[](BranaFields& f) { f.CasLED = "-1"; }, "Chybně zadaný čas svitu LED (0-255)",
       BranaField::CasLED},
      {[](BranaFields& f) { f.LEDOtevreno = -1; }, "Vyberte svit LED pro otevřeno",
       BranaField::LEDOtevreno},
      {[](BranaFields& f) { f.LEDZavreno = 11; }, "Vyberte svit LED pro zavřeno",
       BranaField::LEDZavreno},
      {[](BranaFields& f) { f.LEDZmena = -1; }, "Vyberte svit LED pro změnu",
       BranaField::LEDZmena},
      {[](BranaFields& f) { f.Group = "x"; }, "Chybně zadaná skupina (0-255)", BranaField::Group},
      {[](BranaFields& f) { f.PevneDvere = "300"; }, "Chybně zadané pevné dveře (0-255)",
       BranaField::PevneDvere},
      {[](BranaFields& f) { f.Oznameni = "300"; }, "Chybně zadané oznámení (0-255)",
       BranaField::Oznameni},
      {[](BranaFields& f) { f.PovolenaID = "1,a"; },
       "Chybně zadaný seznam povolených ID pro volání", BranaField::PovolenaID},
  };
  for (const Case& c : cases) {
    ui.messages.clear();
    BranaFields f = Valid();
    c.set(f);
    TBrana r;
    int32_t id = 0;
    BranaField failed = BranaField::None;
    EXPECT_FALSE(ValidateBranaFields(f, 0, r, id, &failed));
    EXPECT_EQ(failed, c.field);
    ASSERT_EQ(ui.messages.size(), 1u);
    if (c.message) {
      EXPECT_EQ(ui.messages[0].text, c.message);
    }
    EXPECT_EQ(ui.messages[0].buttons, unsigned(mbOK));
  }
}

TEST_F(BranaTest, ProjectKeysRoundTripAndACodelessSectionStores253) {
  // This reference edits the record inside the device list, so the save below sees the changes.
  TBrana& r = *Devices()[0].Record<TBrana>();
  r.Heslo = {1, 2, 255, 4, 5, 6};
  r.CasRele = 77;
  r.PovoleneID = {1, 2, 3, 4, 5, 6, 7, 8};
  IniFile ini;
  // Saving writes the 255 digit as "-", so the code is the one field here that does not survive
  // the round trip unchanged. List keys are numbered from 1, which makes PovoleneID8 the last
  // place.
  SaveBranaProject(Devices()[0], ini, "Device0");
  EXPECT_EQ(ini.ReadString("Device0", "Heslo", ""), "12-456");
  EXPECT_EQ(ini.ReadInteger("Device0", "PovoleneID8", 0), 8);
  TZarizeni back;
  back.Parametry = MakeRecord<TBrana>();
  LoadBranaProject(back, ini, "Device0");
  TBrana expected = r;
  expected.Heslo = {1, 2, 253, 4, 5, 6};  // "-" reads back as 253
  EXPECT_EQ(*back.Record<TBrana>(), expected);

  IniFile empty;
  // The same record is loaded again, so the defaults must replace what the first load left, such
  // as 77 in CasRele. The missing code becomes 253 in each place, not a random code as for a new
  // gate.
  LoadBranaProject(back, empty, "Device0");
  const TBrana& d = *back.Record<TBrana>();
  EXPECT_EQ(d.Heslo, (Code{253, 253, 253, 253, 253, 253}));
  EXPECT_EQ(d.CasZakmitu, 50);
  EXPECT_EQ(d.CasRele, 5);
  EXPECT_EQ(d.CasLED, 60);
  EXPECT_EQ(d.LEDOtevreno, 2);
  EXPECT_EQ(d.LEDZavreno, 1);
  EXPECT_EQ(d.LEDZmena, 4);
  EXPECT_EQ(d.PovoleneID, Ids{});
}

TEST_F(BranaTest, NewGatesDrawTheirCodesFromTheRandomSource) {
  // The first gate uses seven bytes, 3 to 9 with 251 passed over. The second goes on with 2, 6, 5,
  // 3, 5 and wraps round to the leading 3.
  std::vector<uint8_t> script{3, 251, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5};
  size_t at = 0;
  SetRandomSource([&](uint8_t* out, size_t n) {
    for (size_t i = 0; i < n; ++i) out[i] = script[at++ % script.size()];
    return true;
  });
  const TBrana a = BranaDefaults(), b = BranaDefaults();
  // The lambda refers to locals of this test, so it must be removed before they go out of scope.
  // An empty source brings back the system's own.
  SetRandomSource({});
  EXPECT_EQ(a.Heslo, (Code{3, 1, 4, 1, 5, 9}));  // 251 would favour 0 and is skipped
  EXPECT_EQ(b.Heslo, (Code{2, 6, 5, 3, 5, 3}));
  // From the system's source two gates practically never share a code.
  EXPECT_NE(BranaDefaults().Heslo, BranaDefaults().Heslo);
  EXPECT_EQ(a.CasZakmitu, 50);
  EXPECT_EQ(a.CasRele, 5);
  EXPECT_EQ(a.PovoleneID, Ids{});
}

TEST_F(BranaTest, SettingsFileKeepsTheListAndNeverSetsTheId) {
  BranaFields f = Valid();
  f.PovolenaID = "7, 8;9";
  f.ID = "20";
  IniFile ini;
  SaveBranaSettings(ini, f);
  EXPECT_EQ(ini.ReadString("Brana", "ID", ""), "20");
  EXPECT_EQ(ini.ReadInteger("Brana", "LEDZmena", -1), 4);
  // The ID and the list are set to values the file does not hold, so it shows which of them the
  // load replaces. The list returns exactly as typed, separators included.
  BranaFields back = Valid();
  back.ID = "33";
  back.PovolenaID = "";
  LoadBranaSettings(ini, back);
  EXPECT_EQ(back.PovolenaID, "7, 8;9");
  EXPECT_EQ(back.ID, "33");

  // Missing keys leave their fields as they are.
  IniFile partial;
  partial.WriteString("Brana", "CasLED", "99");
  BranaFields kept = Valid();
  LoadBranaSettings(partial, kept);
  BranaFields expected = Valid();
  expected.CasLED = "99";
  EXPECT_EQ(kept, expected);
}

}  // namespace
}  // namespace vemo
