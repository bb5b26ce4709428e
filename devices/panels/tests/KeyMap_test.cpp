// The remap dialog's rules and the button map file.
#include "devices/panels/KeyMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "buslink/tests/support/FakePorts.h"
#include "mainwindow/tests/ProjectTestFamily.h"

namespace vemo {
namespace {

// Rows count from 1 and index 0 is skipped. std::stoi throws on text such as "V", so this suits
// purely numeric maps.
std::vector<int> Numbers(const KeyMapTexts& t, int rows) {
  std::vector<int> out;
  for (int n = 1; n <= rows; ++n) out.push_back(std::stoi(t[size_t(n)]));
  return out;
}

TEST(KeyMapTest, RedirediNumbersForAnIntercomLayout) {
  struct Case {
    int start, division;
    std::vector<int> first;
  };
  // With division 2 or 3, the last two digits run from 1 up to the division: division 3 gives 11
  // to 13, 21 to 23 and 31 to 33, then goes on at 111. With start 8 and division 1 the numbers end
  // at 251 in row 10.
  const Case cases[] = {
      {8, 1, {8, 9, 10, 11, 111, 211, 221, 231, 241, 251, 255, 255, 255}},
      {0, 3, {0, 1, 2, 3, 11, 12, 13, 21, 22, 23, 31, 32, 33, 111, 112}},
      {11, 2, {11, 12, 21, 22, 111, 112, 121, 122, 211, 212, 221}},
  };
  for (const Case& c : cases) {
    // Packs both inputs into one number for the failure output: start 8 with division 1 shows as
    // 801.
    SCOPED_TRACE(c.start * 100 + c.division);
    KeyMapTexts t;
    RedirediKeyMapTexts(t, c.start, c.division);
    EXPECT_EQ(Numbers(t, int(c.first.size())), c.first);
    if (c.start == 8) {
      // From row 11 to the end of the table, all rows must hold the filler 255.
      for (int n = 11; n <= kKeyMapRows; ++n) ASSERT_EQ(t[size_t(n)], "255") << n;
    }
  }
}

TEST(KeyMapTest, StandardUnusedAndShowKeyMap) {
  KeyMapTexts t;
  StandardKeyMapTexts(t);
  EXPECT_EQ(t[1], "1");
  EXPECT_EQ(t[255], "255");
  t[255] = "V";
  // The text of the given row is copied to all rows below it. From row 255 there is nothing below,
  // so the table stays as it was.
  UnusedKeyMapTexts(t, 255);
  EXPECT_EQ(t[254], "254");
  EXPECT_EQ(t[255], "V");
  t[200] = "222";
  UnusedKeyMapTexts(t, 200);
  EXPECT_EQ(t[199], "199");
  // Row 200 held "222", so rows 200 to 255 now repeat it while row 199 keeps its own number.
  for (int n = 200; n <= 255; ++n) ASSERT_EQ(t[size_t(n)], "222");

  TKeyMap map{};
  map[1] = 0;
  map[2] = 17;
  map[0] = 99;  // never shown
  const KeyMapTexts shown = KeyMapToTexts(map);
  // A button mapped to 0 is shown as "V".
  EXPECT_EQ(shown[1], "V");
  EXPECT_EQ(shown[2], "17");
  EXPECT_EQ(shown[0], "");
}

TEST(KeyMapTest, OkStoresRowByRowAndStopsAtTheFirstBadRow) {
  for (const char* bad : {"256", "-1", "abc"}) {
    SCOPED_TRACE(bad);
    KeyMapTexts t;
    StandardKeyMapTexts(t);
    t[1] = "v";
    t[2] = "0";
    t[3] = "V";
    t[7] = bad;
    TKeyMap map;
    // 77 marks entries that were not written, since the standard map would put 7 in entry 7 and 0
    // never comes up there.
    map.fill(77);
    // The result is the number of the first bad row. The rows before it are already stored by
    // then, so a refused table still leaves the map partly changed.
    EXPECT_EQ(ApplyKeyMapTexts(t, map), 7);
    EXPECT_EQ(map[1], 0);
    EXPECT_EQ(map[2], 0);
    EXPECT_EQ(map[3], 0);
    EXPECT_EQ(map[6], 6);
    EXPECT_EQ(map[7], 77);
    EXPECT_EQ(map[0], 77);  // entry 0 is carried along
    // "0" and "V" store the same value, so a typed "0" comes back as "V".
    EXPECT_EQ(KeyMapToTexts(map)[2], "V");
  }
  KeyMapTexts t;
  StandardKeyMapTexts(t);
  t[255] = "0";
  TKeyMap map{};
  // 0 means that every row was accepted. It cannot be mistaken for a row, as rows start at 1.
  EXPECT_EQ(ApplyKeyMapTexts(t, map), 0);
  EXPECT_EQ(map[255], 0);
  EXPECT_EQ(map[254], 254);
}

TEST(KeyMapTest, FileLinesFillTheFirstRowsOnly) {
  KeyMapTexts t;
  StandardKeyMapTexts(t);
  bool more = true;
  // Any line end; the last line needs none.
  EXPECT_EQ(LoadKeyMapFileText("V\r\n2\n3\r4\r\n\r\n6\r\n7\r\n8\r\n9\r\n10", t, more), 10);
  EXPECT_FALSE(more);
  EXPECT_EQ(t[1], "V");
  EXPECT_EQ(t[4], "4");
  // The empty line counts as a row and clears it. Skipping it would move all later rows up by one.
  EXPECT_EQ(t[5], "");
  EXPECT_EQ(t[10], "10");
  // Rows past the end of the file keep what they held before.
  EXPECT_EQ(t[11], "11");

  std::string longFile;
  for (int n = 0; n < 300; ++n) longFile += "5\r\n";
  EXPECT_EQ(LoadKeyMapFileText(longFile, t, more), 255);
  EXPECT_TRUE(more);
  EXPECT_EQ(t[255], "5");

  // Exactly 255 lines is not more.
  EXPECT_EQ(LoadKeyMapFileText(longFile.substr(0, 255 * 3), t, more), 255);
  EXPECT_FALSE(more);
  EXPECT_EQ(LoadKeyMapFileText("", t, more), 0);
}

// Puts a fake UI in place of the global ports to collect the messages. The old ports are saved
// before the swap and put back afterwards, so other tests don't meet a destroyed UI.
class KeyMapFileTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  Ports saved_;
  void SetUp() override {
    saved_ = CurrentPorts();
    SetPorts({&ui, nullptr, nullptr});
  }
  void TearDown() override { SetPorts(saved_); }
};

TEST_F(KeyMapFileTest, SavedMapsReloadEqualAndLongFilesWarn) {
  testing::TempFolder dir("keymap_file");
  KeyMapTexts t;
  RedirediKeyMapTexts(t, 8, 1);
  t[3] = "V";
  t[4] = "007";  // saved as typed
  const std::string path = dir.Path("a.kbcfg");
  ASSERT_TRUE(SaveKeyMapFile(path, t));
  // Nine bytes cover the first three rows, each one character and a CR LF.
  EXPECT_EQ(testing::ReadFileText(path).substr(0, 9), "8\r\n9\r\nV\r\n");
  KeyMapTexts back;
  ASSERT_TRUE(OpenKeyMapFile(path, back));
  for (int n = 1; n <= kKeyMapRows; ++n) ASSERT_EQ(back[size_t(n)], t[size_t(n)]) << n;
  EXPECT_TRUE(ui.messages.empty());

  std::string longFile;
  for (int n = 1; n <= 300; ++n) longFile += std::to_string(n % 256) + "\r\n";
  testing::WriteFileText(dir.Path("long.kbcfg"), longFile);
  // A file that is too long still opens, with the first 255 rows loaded and one warning shown.
  ASSERT_TRUE(OpenKeyMapFile(dir.Path("long.kbcfg"), back));
  EXPECT_EQ(back[255], "255");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Soubor má více než 255 řádků, další řádky nebyly načteny.");
}

TEST_F(KeyMapFileTest, FailedSaveKeepsTheOldFileAndSaysSo) {
  testing::TempFolder dir("keymap_fail");
  KeyMapTexts t;
  StandardKeyMapTexts(t);
  const std::string missing = dir.Path("none/x.kbcfg");
  EXPECT_FALSE(SaveKeyMapFile(missing, t));
  // The message names the full path and, on a second line, the reason. The missing folder is not
  // created.
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Soubor " + missing +
                                                  " se nepodařilo uložit\r\nSložka neexistuje."}));
  EXPECT_FALSE(std::filesystem::exists(missing));

  ui.messages.clear();
  KeyMapTexts kept = t;
  EXPECT_FALSE(OpenKeyMapFile(dir.Path("absent.kbcfg"), kept));
  EXPECT_EQ(ui.messages.size(), 1u);
  // A failed open leaves the caller's table as it was.
  EXPECT_EQ(kept, t);
}

TEST_F(KeyMapFileTest, AFileThatIsNotAButtonMapIsRefusedAndTheGridKept) {
  testing::TempFolder dir("keymap_wrong");
  KeyMapTexts shown;
  RedirediKeyMapTexts(shown, 8, 1);
  const struct {
    const char* name;
    // A std::string with an explicit length, because the UTF-16 text contains NUL bytes at which a
    // plain C string would end.
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"garbage", std::string("\x01\x02\xFF\r\n12\r\n", 8)},
      {"settings", "[Gensa]\r\nID=12\r\n"},
      {"gsm list", "ID/Číslo\tČíslo GSM\r\n1\t123\r\n"},
      {"utf16", std::string("\xFF\xFE"
                            "1\0\r\0\n\0",
                            8)},
      {"out of range", "256\r\n1000\r\n"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.Path(std::string(c.name) + ".kbcfg");
    testing::WriteFileText(path, c.text);
    // Each case starts from a filled table, so a row written before the refusal would show up in
    // the comparison.
    KeyMapTexts t = shown;
    ui.messages.clear();
    EXPECT_FALSE(OpenKeyMapFile(path, t)) << c.name;
    EXPECT_EQ(t, shown) << c.name;
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{"Soubor " + path +
                                        " není souborem konfigurace tlačítek.\r\nTabulka "
                                        "zůstala beze změny."}))
        << c.name;
  }
  // A map whose first rows were typed wrong still opens as typed.
  testing::WriteFileText(dir.Path("typed.kbcfg"), "x\r\n\r\nv\r\n");
  KeyMapTexts t = shown;
  ui.messages.clear();
  // Opening does not judge each row: the bad "x" and the lower-case "v" are loaded unchanged and
  // without a message.
  EXPECT_TRUE(OpenKeyMapFile(dir.Path("typed.kbcfg"), t));
  EXPECT_EQ(t[1], "x");
  EXPECT_EQ(t[3], "v");
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace vemo
