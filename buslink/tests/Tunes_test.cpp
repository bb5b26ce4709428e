/*
 * Checks the note names, the rendering of notes to 8-bit samples, the table of built-in sounds and
 * the tune files. One formula links names and rendering: divider d sounds at 3 686 400 / 64 / (d +
 * 1) Hz, so a larger divider is a lower note. Tune files go from sixteen text columns through
 * SaveMelodieFile and back through LoadMelodieFile, where a stored divider overrides the note
 * name. OpenMelodieFile adds the refusals and messages that the editor shows. Sample counts are
 * for 22 050 samples a second.
 */
#include "buslink/Tunes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

// A note's band starts at its own frequency: divider 217 gives 57 600 / 218 = 264.2 Hz and is C4,
// while 218 gives 263.0 Hz and falls to H3. Frequencies above the last band take its name, H8.
TEST(NoteNames, DividerToName) {
  const struct {
    int divider;
    const char* name;
  } cases[] = {
      {130, "A4"}, {0, "H8"},   {1, "H8"},    // 28 800 Hz lies above every band
      {255, "A3"},                            // 225 Hz
      {64, "A5"},  {217, "C4"}, {218, "H3"},  // 263.0 Hz is still below 264
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DividerToNoteName(uint8_t(c.divider)), c.name) << c.divider;
    std::string out = "old";
    // The second overload has to replace the old text, not append to it.
    DividerToNoteName(out, uint8_t(c.divider));
    EXPECT_EQ(out, c.name);
  }
}

// The formula runs backwards and is rounded: C4 at 264 Hz gives 57 600 / 264 - 1 = 217.2, so 217.
// C3 gives 435, which does not fit a byte, so callers must not narrow the result unchecked.
// Letters match in either case, B and H are the same note, and a name without a known letter and
// an octave from 3 to 8 gives 0.
TEST(NoteNames, NameToDivider) {
  const struct {
    const char* name;
    int divider;
  } cases[] = {
      {"c4", 217}, {"C3", 435}, {"a4", 130}, {"H8", 6}, {"B4", 115}, {"h4", 115},
      {"C8x", 13},  // characters after the octave are ignored
      {"X4", 0},   {"C9", 0},   {"C2", 0},   {"C", 0},  {"", 0},     {"4C", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(NoteNameToDivider(c.name), c.divider) << c.name;
}

TEST(Render, SixteenShortNotesAre220SamplesEach) {
  TMelodie tune(16, TTon{130, 1});
  // Each note is rounded by itself, so sixteen notes of 220.5 samples give 3 520 and not 3 528.
  EXPECT_EQ(RenderTune(tune).size(), 16u * 220);
  // 0.03 s: 661.5 samples, the even neighbour.
  EXPECT_EQ(RenderTune({{130, 3}}).size(), 662u);
  EXPECT_TRUE(RenderTune({}).empty());
}

TEST(Render, SquareWaveOfTheHalfPeriod) {
  // Divider 255: 225 Hz, half period 49 samples.
  const std::vector<uint8_t> s = RenderTune({{255, 1}});
  ASSERT_EQ(s.size(), 220u);
  // (255 + 1) / 57 600 × 11 025 is 49. A tune starts at the low level, so samples 0 to 48 are 64
  // and 49 to 97 are 192; both levels lie 64 away from the silence at 128.
  for (size_t i = 0; i < s.size(); ++i) ASSERT_EQ(s[i], (i / 49) % 2 ? 192 : 64) << i;
}

TEST(Render, DividerOneIsConstantAndRestIsSilence) {
  // The half period is 2 / 57 600 × 11 025 = 0.38 samples, which rounds to none. The level then
  // never toggles and stays where it was, here at the low start.
  for (uint8_t v : RenderTune({{1, 5}})) ASSERT_EQ(v, 64);
  for (uint8_t v : RenderTune({{0, 5}})) ASSERT_EQ(v, 128);
}

TEST(Render, LevelCarriesOverRestsToTheNextNote) {
  // Divider 100 (half period 19) toggles 11 times in 220 samples: the level is
  // high at the end, the rest keeps it, and divider 1 holds it.
  const std::vector<uint8_t> s = RenderTune({{100, 1}, {0, 1}, {1, 1}});
  ASSERT_EQ(s.size(), 660u);
  // 219 / 19 is 11 whole half periods, an odd number, hence the high level.
  EXPECT_EQ(s[219], 192);
  EXPECT_EQ(s[220], 128);
  EXPECT_EQ(s[439], 128);
  // Had the rest reset the level, these samples would be 64.
  for (size_t i = 440; i < 660; ++i) ASSERT_EQ(s[i], 192) << i;
}

TEST(Render, FractionalDividersAndSampleCounts) {
  // The editor passes dividers as typed and lengths in samples.
  const std::vector<uint8_t> s = RenderNotes({{254.6, 100}, {0, 3}});
  // Lengths are plain sample counts here, so 100 and 3 simply add up.
  ASSERT_EQ(s.size(), 103u);
  // The half period of 48.9 is rounded to 49, not cut to 48, so sample 48 is still low.
  EXPECT_EQ(s[48], 64);
  EXPECT_EQ(s[49], 192);  // 255.6 × 64 / 3 686 400 × 11 025 = 48.9
  EXPECT_EQ(s[102], 128);
}

TEST(BuiltInSounds, WalkFindsEverySound) {
  // The 24 sounds below have 153 notes in all; two bytes a note and three more for each sound make
  // 306 + 72 = 378.
  EXPECT_EQ(BuiltInSounds().size(), 378u);
  const struct {
    int sound;
    bool loop;
    size_t notes;
    TTon first;
    TTon last;
  } cases[] = {
      {1, true, 2, {40, 20}, {0, 20}},      {2, true, 2, {131, 100}, {0, 200}},
      {3, false, 4, {144, 10}, {240, 10}},  {4, false, 4, {80, 10}, {32, 10}},
      {5, false, 1, {16, 10}, {16, 10}},    {6, true, 2, {240, 5}, {224, 5}},
      {7, true, 1, {255, 200}, {255, 200}}, {8, false, 6, {16, 10}, {0, 10}},
      {9, false, 9, {64, 25}, {48, 50}},    {10, false, 3, {104, 10}, {56, 10}},
      {11, false, 3, {56, 10}, {104, 10}},  {12, false, 40, {88, 2}, {10, 2}},
      {13, false, 40, {12, 2}, {90, 2}},    {14, true, 2, {50, 20}, {20, 20}},
      {15, false, 4, {144, 10}, {240, 10}}, {16, false, 8, {144, 7}, {32, 7}},
      {17, false, 7, {160, 20}, {240, 40}}, {18, false, 2, {48, 10}, {32, 10}},
      {19, false, 5, {160, 10}, {240, 30}}, {20, false, 3, {23, 8}, {23, 8}},
      {21, false, 1, {15, 30}, {15, 30}},   {22, false, 1, {250, 30}, {250, 30}},
      {23, false, 1, {14, 100}, {14, 100}}, {24, true, 2, {30, 50}, {50, 50}},
  };
  for (const auto& c : cases) {
    BuiltInSound s;
    ASSERT_TRUE(FindBuiltInSound(c.sound, s)) << c.sound;
    EXPECT_EQ(s.loop, c.loop) << c.sound;
    // An ASSERT, because front() and back() on an empty list would be undefined.
    ASSERT_EQ(s.notes.size(), c.notes) << c.sound;
    EXPECT_EQ(s.notes.front().d, c.first.d) << c.sound;
    EXPECT_EQ(s.notes.front().length, c.first.length) << c.sound;
    EXPECT_EQ(s.notes.back().d, c.last.d) << c.sound;
    EXPECT_EQ(s.notes.back().length, c.last.length) << c.sound;
  }
  BuiltInSound alarm;
  ASSERT_TRUE(FindBuiltInSound(12, alarm));
  // The divider falls by 2 a note, from 88 to 88 - 2 × 39 = 10, so the pitch rises; the table
  // above checks only the two ends.
  for (size_t i = 0; i < alarm.notes.size(); ++i) EXPECT_EQ(alarm.notes[i].d, 88 - 2 * int(i));
}

TEST(BuiltInSounds, NumbersWithoutAnEntry) {
  BuiltInSound s;
  // The sounds are numbered 1 to 24; zero, negative numbers and numbers beyond a byte simply give
  // false.
  for (int n : {0, 25, 30, 255, 256, -1}) EXPECT_FALSE(FindBuiltInSound(n, s)) << n;
  // The first entry as the devices hold it.
  const auto& t = BuiltInSounds();
  EXPECT_EQ((std::vector<uint8_t>(t.begin(), t.begin() + 7)),
            (std::vector<uint8_t>{1, 1, 2, 40, 20, 0, 20}));
  // The last entry ends at the table's last byte.
  EXPECT_EQ((std::vector<uint8_t>(t.end() - 7, t.end())),
            (std::vector<uint8_t>{24, 1, 2, 30, 50, 50, 50}));
}

// Gives each test a temporary folder and one file path in it. The members must keep this order,
// since each initialiser uses the one before it.
class MelodieFileTest : public ::testing::Test {
 protected:
  vemo::testing::TempFolder folder{"vemo_mel"};
  fs::path dir = folder.Dir();
  std::string path = (dir / "tune.mel").string();

  // Binary mode keeps the \r\n pairs as given. The stream is a temporary, so the file is closed
  // and complete when the statement ends.
  void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  std::string Read() {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(MelodieFileTest, SavedFileReadsBackTheSameColumns) {
  MelodieColumns c;
  for (int k = 0; k < kTuneNotes; ++k) {
    const int d = 100 + k;
    c.pamet[k] = std::to_string(d);
    // The name has to match its divider, because loading rebuilds names from "Pamet"; any other
    // name would not come back the same.
    c.noty[k] = DividerToNoteName(uint8_t(d));
    // One odd length shows that lengths are kept as text: "2.5" is not rewritten to two decimals.
    c.delky[k] = k == 3 ? "2.5" : "0.10";
  }
  ASSERT_TRUE(SaveMelodieFile(path, c));
  const std::string text = Read();
  // rfind with position 0 tests for a prefix, so nothing may stand before the section line.
  EXPECT_EQ(text.rfind("[Melodie]\r\nNoty=", 0), 0u) << text;
  EXPECT_NE(text.find("\r\nDelky=0.10,0.10,0.10,2.5,0.10,"), std::string::npos) << text;
  EXPECT_NE(
      text.find("\r\nPamet=100,101,102,103,104,105,106,107,108,109,110,111,112,113,114,115\r\n"),
      std::string::npos)
      << text;
  const MelodieColumns back = LoadMelodieFile(path);
  EXPECT_EQ(back.noty, c.noty);
  EXPECT_EQ(back.delky, c.delky);
  EXPECT_EQ(back.pamet, c.pamet);
}

// Saving over a file replaces it: nothing of the old file is kept.
TEST_F(MelodieFileTest, SavingOverAFileReplacesIt) {
  MelodieColumns c;
  c.noty[0] = DividerToNoteName(120);
  c.pamet[0] = "120";
  c.delky[0] = "0.10";
  // This path has no earlier file, so its bytes show what a save writes by itself.
  const std::string fresh = (dir / "fresh.mel").string();
  ASSERT_TRUE(SaveMelodieFile(fresh, c));
  Write("[Zdroj]\r\nHeslo=tajne\r\n[Melodie]\r\nNoty=A\r\nJina=1\r\n");
  ASSERT_TRUE(SaveMelodieFile(path, c));
  EXPECT_EQ(Read(), vemo::testing::FileBytes(fresh));
}

TEST_F(MelodieFileTest, StoredDividersWinOverNoteNames) {
  Write(
      "[Melodie]\r\n"
      "Noty=c4,A4,G4\r\n"
      "Delky=0.10,0.20\r\n"
      "Pamet=130,x,,64\r\n");
  const MelodieColumns c = LoadMelodieFile(path);
  // Column 1: the divider's name replaces the typed one.
  EXPECT_EQ(c.noty[0], "A4");
  EXPECT_EQ(c.pamet[0], "130");
  // Column 2: no integer, so the name stays as "Noty" gave it.
  EXPECT_EQ(c.noty[1], "A4");
  EXPECT_EQ(c.pamet[1], "x");
  // Column 3: an empty item is no integer either.
  EXPECT_EQ(c.noty[2], "G4");
  EXPECT_EQ(c.pamet[2], "");
  // Column 4: only a divider.
  EXPECT_EQ(c.noty[3], "A5");
  EXPECT_EQ(c.pamet[3], "64");
  EXPECT_EQ(c.delky[0], "0.10");
  EXPECT_EQ(c.delky[1], "0.20");
  EXPECT_EQ(c.delky[2], "");
  // Lists with fewer than sixteen items leave the remaining columns empty.
  for (int k = 4; k < kTuneNotes; ++k) {
    EXPECT_EQ(c.noty[k], "") << k;
    EXPECT_EQ(c.pamet[k], "") << k;
  }
}

TEST_F(MelodieFileTest, NamesGiveDividersAndItemsAfterTheSixteenthAreIgnored) {
  std::string noty, pamet;
  // Items 17 and 18 of "Pamet" hold a divider while the first sixteen are empty, so any that
  // strayed into the grid would show.
  for (int k = 0; k < 18; ++k) {
    noty += std::string(k ? "," : "") + "c4";
    pamet += std::string(k ? "," : "") + (k >= 16 ? "1" : "");
  }
  Write("[Melodie]\r\nNoty=" + noty + "\r\nPamet=" + pamet + "\r\n");
  const MelodieColumns c = LoadMelodieFile(path);
  for (int k = 0; k < kTuneNotes; ++k) {
    EXPECT_EQ(c.noty[k], "c4") << k;
    // The empty "Pamet" items overwrite the dividers the names gave.
    EXPECT_EQ(c.pamet[k], "") << k;
  }
  // Without a "Pamet" key the dividers come from the names: c4 gives 217, the unknown X1 gives 0
  // and a column without a name stays empty.
  Write("[Melodie]\r\nNoty=c4,X1\r\n");
  const MelodieColumns names = LoadMelodieFile(path);
  EXPECT_EQ(names.pamet[0], "217");
  EXPECT_EQ(names.pamet[1], "0");
  EXPECT_EQ(names.pamet[2], "");
}

TEST_F(MelodieFileTest, TheEditorRefusesAFileThatIsNotATuneAndKeepsItsGrid) {
  testing::FakeUi ui;
  const Ports saved = CurrentPorts();
  SetPorts({&ui, nullptr, nullptr});
  MelodieColumns shown;
  shown.noty[0] = "A4";
  // Five refusals: an empty file, binary data, another section, the right section without a known
  // key, and a text over the size limit. The binary text starts with a zero byte, so its length is
  // given; as a C string it would be empty and repeat the first case.
  const struct {
    std::string text;
    std::string why;
  } cases[] = {
      {"", " není souborem melodie.\r\nMelodie zůstala beze změny."},
      {std::string("\x00\xFF\x01Noty=c4\r\n", 12),
       " není souborem melodie.\r\nMelodie zůstala beze změny."},
      {"[Zdroj]\r\nMaxProud=2.5\r\n", " není souborem melodie.\r\nMelodie zůstala beze změny."},
      {"[Melodie]\r\nJine=1\r\n", " není souborem melodie.\r\nMelodie zůstala beze změny."},
      {"[Melodie]\r\nNoty=" + std::string(kMelodieFileLimit, 'c') + "\r\n", " je příliš velký"},
  };
  for (const auto& c : cases) {
    Write(c.text);
    ui.messages.clear();
    // A new copy each round, so a change made by one refused file cannot hide behind another.
    MelodieColumns columns = shown;
    EXPECT_FALSE(OpenMelodieFile(path, columns)) << c.text.substr(0, 40);
    EXPECT_EQ(columns.noty, shown.noty);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("Soubor " + path, 0), 0u) << ui.messages[0].text;
    EXPECT_NE(ui.messages[0].text.find(c.why), std::string::npos) << ui.messages[0].text;
  }
  ui.messages.clear();
  MelodieColumns columns = shown;
  // A file that cannot be opened has its own message, while LoadMelodieFile just returns empty
  // columns for the same path.
  EXPECT_FALSE(OpenMelodieFile((dir / "none.mel").string(), columns));
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Soubor " + (dir / "none.mel").string() +
                                                  " se nepodařilo otevřít"}));
  // One key is enough, in any case.
  Write("[melodie]\r\npamet=64\r\n");
  ui.messages.clear();
  EXPECT_TRUE(OpenMelodieFile(path, columns));
  // The name is filled in from the divider although the file has no "Noty".
  EXPECT_EQ(columns.noty[0], "A5");
  EXPECT_TRUE(ui.messages.empty());
  SetPorts(saved);
}

TEST_F(MelodieFileTest, MissingFileOrSectionIsEmpty) {
  const MelodieColumns c = LoadMelodieFile((dir / "none.mel").string());
  for (int k = 0; k < kTuneNotes; ++k) EXPECT_TRUE(c.noty[k].empty() && c.pamet[k].empty());
}

}  // namespace
}  // namespace vemo
