/*
 * Checks how a list of OpenTherm commands moves between its forms: grid rows of cell texts, a
 * record of command, config byte and 16-bit value, the memory image, and the settings and project
 * files. The fixture puts fakes in place of the user interface, progress and clock, so a refusal
 * can be read back as a message plus the cell that was selected. The file tests add a temporary
 * folder. Settings hold the raw cell texts and projects the converted numbers, so the two kinds of
 * file end their lists by different rules.
 */
#include "devices/other/OpenTherm.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"
#include "sim/SimClock.h"

namespace vemo {
namespace {

using testing::FakeProgress;
using testing::FakeUi;

class OpenThermTest : public ::testing::Test {
 protected:
  FakeUi ui;
  FakeProgress progress;
  sim::VirtualClock clock;
  // Cells handed to the selection callback, as row and column. The first data row counts as 1,
  // while columns count from 0 like the kOTCol constants.
  std::vector<std::pair<int32_t, int32_t>> selected;

  // SetPorts gets pointers to members of this fixture, so TearDown has to clear them before the
  // fakes are destroyed.
  void SetUp() override { SetPorts({&ui, &progress, &clock}); }
  void TearDown() override { SetPorts({}); }

  // Records each selection instead of moving a cursor, so a test can check both which cell was
  // chosen and that it was the only one.
  bool Read(const std::vector<OpenThermRow>& rows, TOpenTherm& r) {
    return ReadOpenThermRows(rows, r, [this](int32_t row, int32_t col) {
      selected.push_back({row, col});
    });
  }
  // Builds on NewOpenThermRow, so the flag cells keep their defaults and a test states just what
  // it varies. Interval 3 is the highest one accepted.
  static OpenThermRow Row(const std::string& command, const std::string& value,
                          const std::string& interval = "3") {
    OpenThermRow row = NewOpenThermRow();
    row[kOTColPrikaz] = command;
    row[kOTColCas] = interval;
    row[kOTColHodnota] = value;
    return row;
  }
};

TEST_F(OpenThermTest, TableHoldsTheFiftyFourIdsInOrderAndNamesMatchExactly) {
  ASSERT_EQ(DataMap.size(), 54u);
  EXPECT_EQ(DataMap.front().Id, 0);
  EXPECT_EQ(DataMap[34].Id, 48);
  EXPECT_EQ(DataMap.back().Id, 127);
  // Strictly rising IDs also rule out duplicates. The numbers have gaps, as position 34 already
  // holds ID 48.
  for (size_t i = 1; i < DataMap.size(); ++i) EXPECT_LT(DataMap[i - 1].Id, DataMap[i].Id);
  EXPECT_EQ(FindDataIdByName("Stav"), 0);
  EXPECT_EQ(FindDataIdByName("stav"), -1);
  EXPECT_EQ(FindDataIdByName("Slave produkt verze"), 127);
  EXPECT_EQ(FindDataIdByName(""), -1);
  // An ID outside the table gets format 0, which the listed ID 0 has too, so the format alone does
  // not tell whether an ID is known.
  EXPECT_EQ(DataFormat(200), 0);
  EXPECT_EQ(DataFormat(33), 4);
}

struct ValueCase {
  int32_t id;
  const char* text;
  int32_t value;      // -1: refused
  const char* shown;  // the value shown again
};

TEST_F(OpenThermTest, ValuesParseAndShowInTheirFormat) {
  // In the two-part formats the first part is the high byte: "-1,-2" gives 0xFF and 0xFE, so
  // 0xFFFE. Format 5 scales by 256: 21.5 * 256 = 5504 = 0x1580, while 128 * 256 = 32768 no longer
  // fits a signed 16-bit value and is refused. The shown text is normalised, so it may differ from
  // the input.
  const ValueCase cases[] = {
      {48, "-1,-2", 0xFFFE, "-1,-2"},  // format 3
      {48, "127,-128", 0x7F80, "127,-128"},
      {1, "-0.5", 0xFF80, "-0.500"},  // format 5
      {1, "21.5", 0x1580, "21.500"},
      {1, "0.001953125", 0, "0.000"},    // half of 1/256 goes to even
      {33, "-32768", 0x8000, "-32768"},  // format 4
      {33, "32767", 0x7FFF, "32767"},
      {4, "1,,2", 0x0102, "1,2"},  // format 1, empty part skipped
      {4, "255,255", 0xFFFF, "255,255"},
      {22, "65535", 0xFFFF, "65535"},  // format 2
      {2, "a5,7", 0xA507, "A5,7"},     // format 6
      {0, "beef", 0xBEEF, "BEEF"},     // format 0
      {200, "12ab", 0x12AB, "12AB"},   // not in the table: hexadecimal
      {4, "300,1", -1, ""},
      {4, "1", -1, ""},
      {2, "1", -1, ""},
      {2, "100,256", -1, ""},
      {2, "$1,5", -1, ""},
      {48, "128,0", -1, ""},
      {0, "10000", -1, ""},
      {0, "-1", -1, ""},
      {0, "", -1, ""},
      {0, "$12", -1, ""},
      {33, "32768", -1, ""},
      {22, "-1", -1, ""},
      {1, "128", -1, ""},
      {1, "1,5", -1, ""},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
    EXPECT_EQ(ParseDataValue(c.id, c.text), c.value);
    // A refused text has nothing to format; cast to uint16_t, -1 would turn into the valid value
    // 0xFFFF.
    if (c.value >= 0) {
      EXPECT_EQ(FormatDataValue(c.id, uint16_t(c.value)), c.shown);
    }
  }
}

TEST_F(OpenThermTest, ImageEndsWithAnEndEntryUntilTheAreaIsFull) {
  TOpenTherm r;
  r.Data = {{1, 0x83, 0x2D00}, {200, 0x20, 0x1234}};
  // An 8-byte header starts with the device ID, then each command takes 4 bytes with the value's
  // high byte first. Two commands and the end entry make 8 + 3 * 4 = 20 bytes.
  const std::vector<uint8_t> img = EncodeOpenTherm(r, 85);
  const std::vector<uint8_t> expected = {85,   0,    0,   0,    0,    0,    0,   0,   1,   0x83,
                                         0x2D, 0x00, 200, 0x20, 0x12, 0x34, 255, 255, 255, 255};
  EXPECT_EQ(img, expected);
  EXPECT_EQ(DecodeOpenTherm(img), r);
  EXPECT_EQ(EncodeOpenTherm(TOpenTherm{}, 3).size(), 12u);

  TOpenTherm full;
  // 254 commands of 4 bytes fill the 1016-byte area, which leaves no room for an end entry.
  // Decoding must therefore stop at the end of the area as well as at an end entry.
  full.Data.assign(size_t(kOpenThermMaxCommands), {5, 1, 2});
  const std::vector<uint8_t> fullImg = EncodeOpenTherm(full, 1);
  EXPECT_EQ(fullImg.size(), 8u + 1016u);
  EXPECT_EQ(DecodeOpenTherm(fullImg), full);
  // Bytes beyond the area are not commands.
  std::vector<uint8_t> longer = fullImg;
  longer.insert(longer.end(), {7, 7, 7, 7});
  EXPECT_EQ(DecodeOpenTherm(longer), full);
  // A header alone, or a cut entry, holds no command.
  EXPECT_TRUE(DecodeOpenTherm({1, 0, 0, 0, 0, 0, 0, 0, 3, 4}).Data.empty());
}

TEST_F(OpenThermTest, RowsShowFlagsNamesAndNumbers) {
  // The cells Cist and RAM show the opposite of Zapsat and EE, and the low bits of the config byte
  // give the interval, here 2. 0xFF00 is -256 as a signed number, and -256 / 256 is shown as
  // -1.000. A known ID appears by name, an unknown one such as 200 by number.
  const OpenThermRow row = OpenThermToRow({27, 0x80 | 0x40 | 0x20 | 2, 0xFF00});
  EXPECT_EQ(row, (OpenThermRow{"Vnější teplota °C", "0", "1", "0", "1", "1", "2", "-1.000"}));
  EXPECT_EQ(OpenThermToRow({200, 1, 0xAB}),
            (OpenThermRow{"200", "1", "0", "1", "0", "0", "1", "00AB"}));
  EXPECT_EQ(NewOpenThermRow(), (OpenThermRow{"", "1", "0", "1", "0", "0", "3", "0"}));
  EXPECT_EQ(CommandCellHint("Rok"), "Word (0...65535)");
  EXPECT_EQ(CommandCellHint("48"), "Signed byte,Signed Byte (-128...127)");
  EXPECT_EQ(CommandCellHint("200"), "Hexadecimální číslo (0-FFFF)");
  EXPECT_EQ(CommandCellHint("rok"), "Nápověda k hodnotě");
  EXPECT_EQ(PairedColumn(kOTColCist), kOTColZapsat);
  EXPECT_EQ(PairedColumn(kOTColEE), kOTColRAM);
  EXPECT_EQ(PairedColumn(kOTColOdeslat), -1);
}

TEST_F(OpenThermTest, ZmenitReadsEveryRowAndBuildsTheFlags) {
  OpenThermRow write = Row("Nastavená teplota vody", "45", "0");
  write[kOTColZapsat] = "1";
  write[kOTColEE] = "1";
  write[kOTColOdeslat] = "1";
  // Columns 1 and 3 are not read.
  write[kOTColCist] = "1";
  write[kOTColRAM] = "1";
  TOpenTherm r;
  ASSERT_TRUE(Read({write, Row("200", "ff", "1"), Row("48", "-1,-2")}, r));
  // Although both cells of each pair are "1" in the first row, only Zapsat, EE and Odeslat count:
  // 0x80 + 0x40 + 0x20 with interval 0 gives 0xE0. The value is 45 * 256 = 0x2D00. The other rows
  // have those three cells at "0", so their config byte is just the interval.
  EXPECT_EQ(r.Data, (std::vector<TOpenThermData>{
                        {1, 0xE0, 0x2D00}, {200, 0x01, 0x00FF}, {48, 0x03, 0xFFFE}}));
  EXPECT_TRUE(ui.messages.empty());
}

struct RefusalCase {
  // The three lists run in parallel with one element per grid row, so they must be equally long.
  std::vector<std::string> command, value, interval;
  const char* message;
  std::pair<int32_t, int32_t> cell;
};

TEST_F(OpenThermTest, ZmenitStopsAtTheFirstBadCellWithItsMessage) {
  // 255 is refused as a command because it marks the end entry of the image. The first case has a
  // good row before the bad one, which shows that the reported row is the failing one.
  const RefusalCase cases[] = {
      {{"Stav", "stav"}, {"0", "0"}, {"3", "3"}, "Chybně zadaný příkaz", {2, 0}},
      {{""}, {"0"}, {"3"}, "Chybně zadaný příkaz", {1, 0}},
      {{"255"}, {"0"}, {"3"}, "Chybně zadaný příkaz", {1, 0}},
      {{"256"}, {"0"}, {"3"}, "Chybně zadaný příkaz", {1, 0}},
      {{"-1"}, {"0"}, {"3"}, "Chybně zadaný příkaz", {1, 0}},
      {{"Remote command"}, {"300,1"}, {"3"}, "Chybně zadaná hodnota", {1, 7}},
      {{"2"}, {"1"}, {"3"}, "Chybně zadaná hodnota", {1, 7}},
      {{"Stav"}, {"10000"}, {"3"}, "Chybně zadaná hodnota", {1, 7}},
      // The value is checked before the interval.
      {{"Stav"}, {"x"}, {"4"}, "Chybně zadaná hodnota", {1, 7}},
      {{"Stav"}, {"0"}, {"4"}, "Chybně zadaný časový interval (0-3)", {1, 6}},
      {{"Stav"}, {"0"}, {""}, "Chybně zadaný časový interval (0-3)", {1, 6}},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.message);
    ui.messages.clear();
    selected.clear();
    std::vector<OpenThermRow> rows;
    for (size_t i = 0; i < c.command.size(); ++i)
      rows.push_back(Row(c.command[i], c.value[i], c.interval[i]));
    TOpenTherm r;
    // Old content that no case could produce proves that a refusal leaves the caller's record
    // alone, even after an earlier row was read successfully.
    r.Data = {{9, 9, 9}};
    EXPECT_FALSE(Read(rows, r));
    EXPECT_EQ(r.Data, (std::vector<TOpenThermData>{{9, 9, 9}}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, c.message);
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.messages[0].buttons, unsigned(mbCancel));
    EXPECT_EQ(selected, (std::vector<std::pair<int32_t, int32_t>>{c.cell}));
  }
}

TEST_F(OpenThermTest, ZmenitTakesAtMost254Rows) {
  std::vector<OpenThermRow> rows(254, Row("Stav", "0"));
  TOpenTherm r;
  ASSERT_TRUE(Read(rows, r));
  EXPECT_EQ(r.Data.size(), 254u);
  // The 255th row would not fit the image. It is reported as a bad command in its own first cell,
  // although its text is valid.
  rows.push_back(Row("Stav", "0"));
  EXPECT_FALSE(Read(rows, r));
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chybně zadaný příkaz"}));
  EXPECT_EQ(selected.back(), (std::pair<int32_t, int32_t>{255, 0}));
}

class OpenThermFileTest : public OpenThermTest {
 protected:
  vemo::testing::TempFolder folder{"opentherm"};
  // Built from folder, so it has to be declared after it: members are initialised in order of
  // declaration.
  std::filesystem::path path = folder.Dir() / "opentherm.OpenTherm";
  void TearDown() override { OpenThermTest::TearDown(); }
};

TEST_F(OpenThermFileTest, SettingsKeepTheCellTextsAndDropRowsOfALongerList) {
  // The longer list is saved first so that the sections Radek4 and Radek5 exist when the shorter
  // save has to remove them.
  const std::vector<OpenThermRow> five(5, Row("Rok", "2024"));
  {
    IniFile ini(path.string());
    SaveOpenThermSettings(ini, five);
    ASSERT_TRUE(ini.UpdateFile());
  }
  // The value "x" and the interval "7" would be refused by ReadOpenThermRows; settings keep them
  // as typed.
  const std::vector<OpenThermRow> three = {Row("Stav", "00FF"), Row("200", "x", "7"),
                                           Row("Datum", "1,2")};
  {
    IniFile ini(path.string());
    SaveOpenThermSettings(ini, three);
    ASSERT_TRUE(ini.UpdateFile());
  }
  IniFile ini(path.string());
  EXPECT_EQ(ini.ReadString("Radek2", "Cas", ""), "7");
  EXPECT_EQ(ini.ReadString("Radek1", "Prikaz", ""), "Stav");
  EXPECT_FALSE(ini.SectionExists("Radek4"));
  EXPECT_FALSE(ini.SectionExists("Radek5"));
  EXPECT_EQ(LoadOpenThermSettings(ini), three);
}

TEST_F(OpenThermFileTest, OpeningStopsAtTheFirstRowWithoutACommand) {
  IniFile ini(path.string());
  // Radek1 has a cell but no command, so reading ends there and the usable Radek2 behind it is not
  // reached.
  ini.WriteString("Radek1", "Cist", "1");
  ini.WriteString("Radek2", "Prikaz", "Stav");
  EXPECT_TRUE(LoadOpenThermSettings(ini).empty());
  ini.WriteString("Radek1", "Prikaz", "Rok");
  const std::vector<OpenThermRow> rows = LoadOpenThermSettings(ini);
  ASSERT_EQ(rows.size(), 2u);
  // Missing keys leave their cells empty.
  EXPECT_EQ(rows[0], (OpenThermRow{"Rok", "1", "", "", "", "", "", ""}));
  EXPECT_EQ(rows[1][kOTColPrikaz], "Stav");
}

TEST_F(OpenThermFileTest, ProjectKeysRestoreTheListAndEndAt255) {
  TZarizeni e;
  e.Typ = kOpenThermType;
  e.ID = 85;
  e.Parametry = MakeRecord<TOpenTherm>();
  // Command 0 and config 0 are ordinary contents and must not end the list.
  e.Record<TOpenTherm>()->Data = {{1, 0x83, 0x2D00}, {0, 0xE2, 0xFFFF}, {200, 0, 7}};
  IniFile ini(path.string());
  SaveOpenThermProject(e, ini, "Zarizeni1");
  EXPECT_EQ(ini.ReadInteger("Zarizeni1", "Prikaz1", -1), 1);
  EXPECT_EQ(ini.ReadInteger("Zarizeni1", "Config1", -1), 0x83);
  EXPECT_EQ(ini.ReadInteger("Zarizeni1", "Hodnota2", -1), 65535);

  TZarizeni back;
  back.Typ = kOpenThermType;
  back.Parametry = MakeRecord<TOpenTherm>();
  LoadOpenThermProject(back, ini, "Zarizeni1");
  EXPECT_EQ(*back.Record<TOpenTherm>(), *e.Record<TOpenTherm>());

  // The record still holds three commands from the load above, so the shorter result also shows
  // that loading replaces the list. 300 ends it just as 255 does.
  ini.WriteInteger("Zarizeni1", "Prikaz2", 255);
  LoadOpenThermProject(back, ini, "Zarizeni1");
  EXPECT_EQ(back.Record<TOpenTherm>()->Data, (std::vector<TOpenThermData>{{1, 0x83, 0x2D00}}));
  ini.WriteInteger("Zarizeni1", "Prikaz1", 300);
  LoadOpenThermProject(back, ini, "Zarizeni1");
  EXPECT_TRUE(back.Record<TOpenTherm>()->Data.empty());
}

}  // namespace
}  // namespace vemo
