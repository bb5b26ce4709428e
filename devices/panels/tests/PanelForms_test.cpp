// The panel forms' rules without their windows: the iButton memo, Změnit's
// checks and the "*.gensa" settings files.
#include "devices/panels/PanelForms.h"

#include <gtest/gtest.h>

#include "buslink/tests/support/FakePorts.h"
#include "mainwindow/Devices.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "platform/IniFile.h"

namespace vemo {
namespace {

// Calls the free functions behind the panel forms directly, with a fake UI that records message
// boxes in place of windows. Two kinds of state pass through them: the text fields, handed over as
// PanelFields, and the code list, key map and action rows, which live in the global DoorPanels().
// The memo parser returns its refusal in an out parameter, while field validation reports through
// the UI port. Ports, panel tables and device list are global, so the setup resets them and the
// teardown puts the old ports back.
class PanelFormsTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  Ports saved_;
  void SetUp() override {
    // Must run before SetPorts replaces the ports, or the teardown would restore the fake, whose
    // lifetime ends with this test.
    saved_ = CurrentPorts();
    SetPorts({&ui, nullptr, nullptr});
    ResetDoorPanels();
    ResetDeviceList();
  }
  void TearDown() override {
    SetPorts(saved_);
    ResetDoorPanels();
    ResetDeviceList();
  }
  // Returns an empty text when no box was shown, so a failure message can stream it without
  // calling back() on an empty vector.
  std::string LastText() const { return ui.messages.empty() ? "" : ui.messages.back().text; }
};

TEST_F(PanelFormsTest, MemoLinesParseOrAreRefusedWithTheirMessage) {
  // The layout the parser fills: the ID, then the kind (1 for a ":" line, 2 for a "#" line), then
  // six data bytes. A password keeps one decimal digit in each data byte.
  const TID key{3, 1, 0x01, 0x02, 0x0A, 0x0B, 0x0C, 0x0D};
  struct Case {
    std::string line;
    std::string message;  // empty: accepted
    TID code{};
  };
  // Spaces and letter case do not matter, and the length is judged before the digits.
  // "7:01#20A0B0C0D" splits at the colon, leaving twelve characters, so the length passes and the
  // "#" fails as a hex digit. In "7#:..." the part before the colon is "7#", which is no number,
  // hence the ID message.
  const Case cases[] = {
      {"3: 01 02 0a 0b 0c 0d", "", key},
      {"3:01020A0B0C0D", "", key},
      {"  3:01020a0B0c0D", "", key},
      {"3:01020A0B0C0", "Kód iButton musí mít 12 znaků (6 hex čísel)"},
      {"3:01020A0B0C0G", "Špatná hodnota iButton 0-9,A-F"},
      {"5# 1 2 3 4 5 6", "", TID{5, 2, 1, 2, 3, 4, 5, 6}},
      {"5#12345", "Heslo musí mít 6 čísel"},
      {"5#12345A", "Heslo musí mít 6 čísel v rozsahu 0 - 9"},
      // A line with both marks is an iButton line.
      {"7#:01020A0B0C0D", "Špatné ID"},
      {"7:01#20A0B0C0D", "Špatná hodnota iButton 0-9,A-F"},
      {"", "Chybný příznak \":\" pro iButton, \"#\" pro heslo"},
      {"3 01020A0B0C0D", "Chybný příznak \":\" pro iButton, \"#\" pro heslo"},
      {"??: 01 02 0A 0B 0C 0D", "Špatné ID"},
      // 0 would end the list in the panel's memory.
      {"0: 01 02 0A 0B 0C 0D", "Špatné ID"},
      {"256:01020A0B0C0D", "Špatné ID"},
      {"255:01020A0B0C0D", "", TID{255, 1, 0x01, 0x02, 0x0A, 0x0B, 0x0C, 0x0D}},
  };
  for (const Case& c : cases) {
    // The lone entry 9 matches neither parsed line. It must be gone after a success and still
    // there after a refusal, which shows that the list is replaced as a whole or not touched.
    std::vector<TID> codes{TID{9}};
    int bad = -1;
    std::string message;
    // A valid line goes first so that the expected bad index 1 proves counting from zero and a
    // refusal past the first line. It also shows that an already parsed line is not left in the
    // list when a later one fails.
    const bool ok = ParseIButtonMemo({"1#000000", c.line}, codes, bad, message);
    EXPECT_EQ(ok, c.message.empty()) << c.line;
    if (ok) {
      ASSERT_EQ(codes.size(), 2u) << c.line;
      EXPECT_EQ(codes[1], c.code) << c.line;
    } else {
      EXPECT_EQ(message, c.message) << c.line;
      EXPECT_EQ(bad, 1) << c.line;
      EXPECT_EQ(codes, std::vector<TID>{TID{9}}) << "unchanged on a refused line";
    }
  }
}

TEST_F(PanelFormsTest, MemoHoldsAtMost1024Codes) {
  // The lines are identical, so this also pins that repeated IDs and passwords are accepted; only
  // the number of lines is limited.
  std::vector<std::string> lines(1024, "1#123456");
  std::vector<TID> codes;
  int bad = -1;
  std::string message;
  EXPECT_TRUE(ParseIButtonMemo(lines, codes, bad, message));
  EXPECT_EQ(codes.size(), 1024u);
  lines.push_back("2#123456");
  EXPECT_FALSE(ParseIButtonMemo(lines, codes, bad, message));
  EXPECT_EQ(message, "Seznam může mít nejvýše 1024 kódů");
  EXPECT_EQ(bad, 1024);
  // An empty memo is valid and clears the list, which is how a user deletes the codes.
  EXPECT_TRUE(ParseIButtonMemo({}, codes, bad, message));
  EXPECT_TRUE(codes.empty());
}

TEST_F(PanelFormsTest, MemoLinesOfBothForms) {
  // The third code has kind 7, which is neither iButton nor password, to show how each form of the
  // memo treats an unknown kind.
  const std::vector<TID> codes = {TID{3, 1, 0x01, 0x02, 0x0A, 0x0B, 0x0C, 0x0D},
                                  TID{12, 2, 1, 2, 3, 4, 5, 6}, TID{200, 7, 1, 1, 1, 1, 1, 1}};
  // The door unit's form ignores the kind and prints the data bytes as hex, so the password 123456
  // comes out as 010203040506.
  EXPECT_EQ(DoorUnitMemoLines(codes),
            (std::vector<std::string>{"3:01020A0B0C0D", "12:010203040506", "200:010101010101"}));
  // The ID is right-aligned to three places and the kind picks the mark. The code of kind 7 gets
  // no line at all.
  EXPECT_EQ(PanelMemoLines(codes),
            (std::vector<std::string>{"  3: 01 02 0A 0B 0C 0D", " 12# 123456"}));
  const uint8_t key[6] = {0xAB, 1, 2, 3, 4, 0xFF};
  EXPECT_EQ(CapturedKeyLine(key), "??: AB 01 02 03 04 FF");
  // The dialog reads back what the 6P shows.
  std::vector<TID> back;
  int bad = 0;
  std::string message;
  ASSERT_TRUE(ParseIButtonMemo(PanelMemoLines(codes), back, bad, message)) << message;
  // Two codes return out of three, because the one of kind 7 was never printed. The padding before
  // the IDs does no harm.
  EXPECT_EQ(back, (std::vector<TID>{codes[0], codes[1]}));
}

// Fields of a valid entry of `typ`: the defaults with a brightness the 7Y takes.
PanelFields ValidFields(int32_t typ) {
  TDvere r = DvereDefaults(typ);
  r.MaxJas = 20;
  // The 5 lands in the ID field; validation hands it back through its id parameter.
  return PanelToFields(typ, r, 5);
}

TEST_F(PanelFormsTest, ZmenitChecksFieldsInOrder) {
  struct Case {
    int32_t typ;
    std::vector<std::pair<std::string, std::string>> set;
    std::string message;  // empty: accepted
  };
  // Addresses are read as hex and must be even and not zero. The button cases fit a limit where
  // the address plus twice the count stays below 256: 0x20 with 100 gives 32 + 200 = 232 and
  // passes, with 112 it gives 256 and is refused. 0xFE with one button also reaches 256, while
  // with none it passes. In the proximity cases the on value 25 exceeds the time 20, and an off
  // value equal to the on value is refused.
  const Case cases[] = {
      {kGensa7YType, {}, ""},
      {kGensa6PType, {}, ""},
      {kDvereType, {}, ""},
      {kGensa7YType,
       {{"CasPriblizeniEdit", "20"}, {"PriblizeniOnEdit", "15"}, {"PriblizeniOffEdit", "5"}},
       ""},
      {kGensa7YType,
       {{"CasPriblizeniEdit", "20"}, {"PriblizeniOnEdit", "25"}, {"PriblizeniOffEdit", "5"}},
       kProximityOnText},
      {kGensa6PType, {{"PriblizeniOnEdit", "15"}, {"PriblizeniOffEdit", "15"}}, kProximityOffText},
      {kGensa6PType, {{"AdresaTlacitekEdit", "20"}, {"PocetTlacitekEdit", "100"}}, ""},
      {kGensa6PType, {{"AdresaTlacitekEdit", "20"}, {"PocetTlacitekEdit", "112"}}, kI2CCountText},
      {kGensa6PType, {{"AdresaTlacitekEdit", "FE"}, {"PocetTlacitekEdit", "1"}}, kI2CCountText},
      {kGensa6PType, {{"AdresaTlacitekEdit", "FE"}, {"PocetTlacitekEdit", "0"}}, ""},
      {kGensa6PType, {{"AdresaTlacitekEdit", "21"}}, kI2CAddressText},
      {kGensa6PType, {{"AdresaTlacitekEdit", "0"}}, kI2CAddressText},
      {kGensa6PType, {{"PocetTlacitekEdit", "129"}}, kI2CCountText},
      {kGensa7YType, {{"MaxJasEdit", "255"}}, "Chybně zadaný maximální jas (1-24)"},
      {kGensa7YType, {{"MaxJasEdit", "24"}}, ""},
      {kGensa7YType, {{"IDEdit", "255"}}, "Chybně zadané ID (1-254)"},
      {kDvereType, {{"IDEdit", "0"}}, "Chybně zadané ID (1-254)"},
      {kDvereType, {{"IDEdit", "254"}}, ""},
      {kDvereType, {{"SvetloEdit", "0"}}, "Chybně zadaná doba světla (1-255)"},
      {kDvereType, {{"PresmerovaniEdit", "x"}}, "Chybně zadaný počet přesměrování (0-255)"},
      // The first failure is the one shown.
      {kGensa6PType,
       {{"ZamekEdit", "0"}, {"VemoPCEdit", "300"}},
       "Chybně zadaná doba otevření zámku (1-255)"},
      {kGensa6PType, {{"MaxNumberEdit", "256"}}, "Chybně zadané maximální číslo Vemo (0-255)"},
  };
  for (const Case& c : cases) {
    // Messages pile up in the fake UI, so without this LastText could still hold the text of an
    // earlier case.
    ui.messages.clear();
    PanelFields f = ValidFields(c.typ);
    // Starts from fields that pass and overwrites just the named ones, so a refusal comes from the
    // values listed in the case.
    for (const auto& [edit, text] : c.set) f[edit] = text;
    TDvere r = DvereDefaults(c.typ);
    int32_t id = 0;
    const bool ok = ValidatePanelFields(c.typ, f, -1, r, id, nullptr);
    EXPECT_EQ(ok, c.message.empty()) << c.typ << " " << c.message << LastText();
    if (!c.message.empty()) {
      EXPECT_EQ(LastText(), c.message);
    }
  }
  // A new 7Y shows brightness 255, which Změnit refuses.
  TDvere r = DvereDefaults(kGensa7YType);
  int32_t id = 0;
  EXPECT_FALSE(ValidatePanelFields(kGensa7YType, PanelToFields(kGensa7YType, r, 5), -1, r, id));
}

TEST_F(PanelFormsTest, ZmenitStoresTheFormAndTheDialogsTables) {
  DoorPanelState& t = DoorPanels();
  // These tables are not among the form's fields. Validation takes them from the global state and
  // copies into the record those the panel type has.
  t.iButtonList = {TID{4, 2, 1, 2, 3, 4, 5, 6}};
  t.KeyMap.fill(7);
  t.Actions[0] = {1, 3, 10, 0, 0, 0, 0, 0};
  PanelFields f = ValidFields(kGensa7YType);
  f["AdresaTlacitekEdit"] = "2a";
  f["ZamekEdit"] = "9";
  f.bits = {true, true, true, true};
  TDvere r = DvereDefaults(kGensa7YType);
  // All four bits start set, so the expected 3 shows that the bits a 7Y lacks are cleared and not
  // carried over from the old record.
  r.BitConfig1 = 15;
  // Marks entry 0, which the copy of the key map skips: 99 survives there while entry 255 takes
  // the 7.
  r.Tlacitka[0] = 99;
  int32_t id = 0;
  ASSERT_TRUE(ValidatePanelFields(kGensa7YType, f, -1, r, id));
  EXPECT_EQ(id, 5);
  EXPECT_EQ(r.DobaZamku, 9);
  EXPECT_EQ(r.AdresaI2CTlacitek, 0x2A);
  EXPECT_EQ(r.BitConfig1, 3) << "the 7Y has no bits 2 and 3";
  EXPECT_EQ(r.Tlacitka[0], 99);
  EXPECT_EQ(r.Tlacitka[255], 7);
  EXPECT_EQ(r.Akce, t.Actions);
  // The global list holds a code, but a 7Y record gets none.
  EXPECT_TRUE(r.Kody.empty());

  TDvere six = DvereDefaults(kGensa6PType);
  f = ValidFields(kGensa6PType);
  f.bits = {false, true, false, true};
  ASSERT_TRUE(ValidatePanelFields(kGensa6PType, f, -1, six, id));
  // Boxes 1 and 3 are ticked, which gives 2 + 8 = 10.
  EXPECT_EQ(six.BitConfig1, 10);
  EXPECT_EQ(six.Kody, t.iButtonList);

  TDvere unit = DvereDefaults(kDvereType);
  ASSERT_TRUE(ValidatePanelFields(kDvereType, ValidFields(kDvereType), -1, unit, id));
  // The door unit keeps no kind, so the password's 2 becomes 0 in the record.
  EXPECT_EQ(unit.Kody, (std::vector<TID>{TID{4, 0, 1, 2, 3, 4, 5, 6}}));
  // The global map is still filled with 7, yet the door unit's record keeps its default map.
  EXPECT_EQ(unit.Tlacitka, DvereDefaults(kDvereType).Tlacitka);
}

TEST_F(PanelFormsTest, SettingsFilesOfThe7YKeepTablesAndDefaults) {
  testing::TempFolder dir("panel_forms");
  const std::string path = dir.Path("a.gensa");
  DoorPanelState& t = DoorPanels();
  // Neighbouring entries differ, so a map shifted by one on saving or loading would show.
  for (int n = 0; n < 256; ++n) t.KeyMap[size_t(n)] = uint8_t(255 - n);
  t.Actions[2] = {5, 6, 10, 255, 0, 1, 2, 3};
  PanelFields f = ValidFields(kGensa7YType);
  f["AdresaTlacitekEdit"] = "2a";
  f.bits = {false, true, false, false};
  {
    IniFile ini(path);
    SavePanelSettings(kGensa7YType, ini, f);
    // The file is written here; the second IniFile below reads it from disk, so the order matters.
    ASSERT_TRUE(ini.UpdateFile());
  }
  const IniFile ini(path);
  EXPECT_EQ(ini.ReadString("Gensa", "AdresaI2CTlacitek", ""), "2a");
  // Sections count from 1, so row 2 is "Akce3". Params holds the last six values of the row as hex
  // pairs: 10, 255, 0, 1, 2, 3 become 0A FF 00 01 02 03.
  EXPECT_EQ(ini.ReadString("Akce3", "Params", ""), "0AFF00010203");
  EXPECT_FALSE(ini.ValueExists("Gensa", "DobaSvetla"));
  EXPECT_FALSE(ini.ValueExists("Gensa", "Hesla"));
  EXPECT_FALSE(ini.ValueExists("Gensa", "PocetPresmerovani"));
  // Clears the tables so that the values found later can only come from the file.
  t.KeyMap = {};
  t.Actions = {};
  PanelFields back = ValidFields(kGensa7YType);
  // The loaded file must leave the ID and the redirect count as they stand in the form. The same
  // values go into f afterwards so that the whole field sets can be compared.
  back["IDEdit"] = "77";
  back["PresmerovaniEdit"] = "9";
  LoadPanelSettings(kGensa7YType, ini, back);
  f["IDEdit"] = "77";
  f["PresmerovaniEdit"] = "9";
  EXPECT_EQ(back, f);
  EXPECT_EQ(t.Actions[2], (TActionRow{5, 6, 10, 255, 0, 1, 2, 3}));
  EXPECT_EQ(t.KeyMap[1], 254);
  EXPECT_EQ(t.KeyMap[0], 0) << "entry 0 is not in the file";

  // A bad fifth pair ends the map there; a missing key changes nothing.
  IniFile bad(dir.Path("b.gensa"));
  // Pairs fill the map from entry 1: 01 to 04 land in entries 1 to 4 and "G5" stops the reading.
  // Nothing is written to disk, as the load uses this same object.
  bad.WriteString("Gensa", "Tlacitka", "01020304G5060708");
  bad.WriteString("Akce1", "Params", "0A");
  // 0x33 marks the entries that the load does not reach.
  t.KeyMap.fill(0x33);
  PanelFields g = ValidFields(kGensa7YType);
  LoadPanelSettings(kGensa7YType, bad, g);
  EXPECT_EQ(t.KeyMap[1], 1);
  EXPECT_EQ(t.KeyMap[4], 4);
  EXPECT_EQ(t.KeyMap[5], 0x33);
  // The short "0A" sets the first parameter to 10 and the rest to 0. The two leading values have
  // no key in the section and read as 0.
  EXPECT_EQ(t.Actions[0], (TActionRow{0, 0, 10, 0, 0, 0, 0, 0}));
  EXPECT_EQ(g.Get("ZamekEdit"), "") << "a missing key empties the field";
  EXPECT_EQ(g.Get("AdresaTlacitekEdit"), "20");
  EXPECT_EQ(g.Get("KameraEdit"), "0");
  EXPECT_EQ(g.Get("MaxJasEdit"), "20") << "the 7Y's own keys keep the field";
  EXPECT_TRUE(g.bits[0]) << "ZrusitHovorTelefonu defaults to true";
  EXPECT_FALSE(g.bits[1]);
  // This file was never created and acts like one without keys, so the map stays as it was.
  LoadPanelSettings(kGensa7YType, IniFile(dir.Path("none.gensa")), g);
  EXPECT_EQ(t.KeyMap[5], 0x33);
}

TEST_F(PanelFormsTest, DoorUnitSettingsKeepCodesWithoutTheirKind) {
  testing::TempFolder dir("panel_forms_door");
  DoorPanelState& t = DoorPanels();
  t.iButtonList = {TID{3, 1, 0x01, 0x02, 0x0A, 0x0B, 0x0C, 0x0D}, TID{12, 2, 1, 2, 3, 4, 5, 6}};
  PanelFields f = ValidFields(kDvereType);
  f["IDEdit"] = "51";
  IniFile ini(dir.Path("d.gensa"));
  SavePanelSettings(kDvereType, ini, f);
  // Fourteen hex digits for each code: the ID and the six data bytes, without the kind. ID 12 is
  // written as 0C.
  EXPECT_EQ(ini.ReadString("Gensa", "iButton", ""), "0301020A0B0C0D0C010203040506");
  EXPECT_FALSE(ini.ValueExists("Gensa", "Tlacitka"));
  t.iButtonList.clear();
  PanelFields back = f;
  back["IDEdit"] = "9";
  back["PresmerovaniEdit"] = "4";
  LoadPanelSettings(kDvereType, ini, back);
  EXPECT_EQ(back.Get("IDEdit"), "9");
  EXPECT_EQ(back.Get("PresmerovaniEdit"), "4");
  EXPECT_EQ(back.Get("ZamekEdit"), f.Get("ZamekEdit"));
  // The file does not hold the kind, so both codes come back with 0, whichever kind they had
  // before.
  EXPECT_EQ(t.iButtonList, (std::vector<TID>{TID{3, 0, 0x01, 0x02, 0x0A, 0x0B, 0x0C, 0x0D},
                                             TID{12, 0, 1, 2, 3, 4, 5, 6}}));
  // Short text is padded with "0".
  EXPECT_EQ(DoorCodesFromHex("05AB"), (std::vector<TID>{TID{5, 0, 0xAB, 0, 0, 0, 0, 0}}));
  // No text means no code; padding applies only once a code has begun.
  EXPECT_TRUE(DoorCodesFromHex("").empty());
}

}  // namespace
}  // namespace vemo
