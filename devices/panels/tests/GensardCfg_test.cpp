// GENSARD.CFG: the lines the Gensa Lorvin panel applies from its card, the
// name the export proposes and the owner-only save.
#include "devices/panels/GensardCfg.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "platform/SafeFile.h"

namespace vemo {
namespace {

// Splits at each CR LF and drops the line ends. After the loop "at" stands just behind the last CR
// LF, so it equals the text's size only when nothing follows that line end. An unfinished last
// line is not returned, but it fails the test here.
std::vector<std::string> CfgLines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    out.push_back(text.substr(at, end - at));
  EXPECT_EQ(at, text.size()) << "CR LF after the last line";
  return out;
}

// Returns the first match. A miss records a failure but does not stop the test, and the returned
// size is then one past the last index. Callers that build iterators from the result therefore
// assert the line count first.
size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == line) return i;
  ADD_FAILURE() << "no line " << line;
  return lines.size();
}

// The golden file and the fixed line numbers below both depend on these values, so a change here
// must be carried into both.
TGensaLorvin Sample() {
  TGensaLorvin r = GensaLorvinDefaults("cfg");
  r.AdresaI2CTlacitek = 0x40;
  r.PocetI2CTlacitek = 3;
  r.Volby1 = glVypinatKameru | glPowerSave | glInfomaceVemo;
  r.Volby2 = glInverzniZamek | glZmenaOteviraniCipy;
  r.UkladaniKaret = glUkladaniCislaKaret | glUkladaniJmenaKaret;
  r.OtevreniKartou = 149;
  r.ZmenaOtevirani = 0x30;
  r.ZruseniVolani = 77;
  // The CR LF followed by a second "HesloCfg=" tries to break out of its line. The text must come
  // out joined by a space, as "Popis=Vchod HesloCfg=0".
  r.Popis = "Vchod\r\nHesloCfg=0";
  r.TextHavarie = "Požár";
  r.HesloCfg = "tajne";
  r.Akce[0] = {3, 3, 1, 0, 0, 0, 0, 0};
  // Each of the eight values becomes two hex digits. 0x1AB does not fit, so only its low byte is
  // written, which gives "FFAB020304050607".
  r.Akce[7] = {255, 0x1AB, 2, 3, 4, 5, 6, 7};
  // Entry 1 holds 254 and entry 255 holds 0. Counting down makes a line written from the wrong
  // index show up.
  for (size_t i = 0; i < r.Tlacitka.size(); ++i) r.Tlacitka[i] = uint8_t(255 - i);
  // The last number of an entry is split into two lines: 0x0312 gives ParamBrany=18 from the low
  // byte 0x12 and ParamKarty=3 from the high byte.
  r.Pristupy = {{"0102030405", 1, 5, 50, 0x0312},
                {"123456", 2, 0, 50, 0x10},
                {"", 6, 1, 50, 0x0200},
                {"4711", 5, 2, 51, 0x3FF}};
  return r;
}

TEST(GensardCfg, MatchesTheGoldenFile) {
  // Passing a time puts the clock lines under the comparison too.
  const std::string text = GensardCfgText(Sample(), 50, PanelDateTime{2026, 12, 17, 5, 7, 42});
  std::ifstream golden(testing::SourceDir() + "/devices/panels/tests/data/GENSARD.CFG",
                       std::ios::binary);
  ASSERT_TRUE(golden);
  std::stringstream want;
  want << golden.rdbuf();
  EXPECT_EQ(text, want.str());
}

TEST(GensardCfg, LinesInTheirOrderAndForm) {
  const std::vector<std::string> lines = CfgLines(GensardCfgText(Sample(), 50, std::nullopt));
  ASSERT_GE(lines.size(), 64u + 8 + 255);
  EXPECT_EQ(lines[0], "DevID=50");
  EXPECT_EQ(lines[12], "AdresaI2CTlacitek=64");
  EXPECT_EQ(lines[24], "TextHavarie=Požár");
  EXPECT_EQ(lines[61], "Havarie=Požár");
  EXPECT_EQ(lines[60], "Popis=Vchod HesloCfg=0");
  EXPECT_EQ(lines[25], "HesloCfg=tajne");
  EXPECT_EQ(lines[26], "VypinatKameru=1");
  EXPECT_EQ(lines[31], "PowerSave=1");
  EXPECT_EQ(lines[32], "AutoHang=0");
  EXPECT_EQ(lines[33], "RealneVyzvaneni=0");
  EXPECT_EQ(lines[34], "InverzniZamek=1");
  EXPECT_EQ(lines[39], "ZmenaOteviraniCipy=1");
  EXPECT_EQ(lines[58], "OtevreniKartou=149");
  EXPECT_EQ(lines[59], "ZmenaOtevirani=48");
  EXPECT_EQ(lines[63].rfind("AutoDoors=", 0), 0u);
  EXPECT_EQ(lines[64], "SpecialActions0=0303010000000000");
  EXPECT_EQ(lines[71], "SpecialActions7=FFAB020304050607");
  EXPECT_EQ(lines[72], "Tlacitko1=254");
  EXPECT_EQ(lines[326], "Tlacitko255=0");
  EXPECT_EQ(lines.back(), "Play=CFGDONE.WAV");
  for (const std::string& l : lines) {
    // The sample sets ZruseniVolani to 77, yet the key must not appear in the text.
    EXPECT_EQ(l.find("ZruseniVolani"), std::string::npos);
    // Without a time there are no clock lines.
    EXPECT_EQ(l.rfind("Rok=", 0), std::string::npos);
  }
  // One key per line, however the texts were typed.
  EXPECT_EQ(IndexOf(lines, "HesloCfg=tajne"), 25u);
}

TEST(GensardCfg, AccessEntries) {
  const std::vector<std::string> lines = CfgLines(GensardCfgText(Sample(), 50, std::nullopt));
  const size_t first = IndexOf(lines, "Tlacitko255=0") + 1;
  // A code of type 1 is written as it stands, while types 2 and 5 get the hex of their characters,
  // "4711" becoming 34373131. The entry with an empty code has no Kod line at all, so it takes
  // five lines instead of six.
  const std::vector<std::string> want = {
      "Pristup0.Typ=1",          "Pristup0.Kod=0102030405",   "Pristup0.Info=5",
      "Pristup0.IDBrany=50",     "Pristup0.ParamBrany=18",    "Pristup0.ParamKarty=3",
      "Pristup1.Typ=2",          "Pristup1.Kod=313233343536", "Pristup1.Info=0",
      "Pristup1.IDBrany=50",     "Pristup1.ParamBrany=16",    "Pristup1.ParamKarty=0",
      "Pristup2.Typ=6",          "Pristup2.Info=1",           "Pristup2.IDBrany=50",
      "Pristup2.ParamBrany=0",   "Pristup2.ParamKarty=2",     "Pristup3.Typ=5",
      "Pristup3.Kod=34373131",   "Pristup3.Info=2",           "Pristup3.IDBrany=51",
      "Pristup3.ParamBrany=255", "Pristup3.ParamKarty=3",     "Play=CFGDONE.WAV"};
  ASSERT_EQ(lines.size(), first + want.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + long(first), lines.end()), want);
}

TEST(GensardCfg, EmptyListAndTheClock) {
  TGensaLorvin r = Sample();
  r.Pristupy.clear();
  const std::vector<std::string> lines =
      CfgLines(GensardCfgText(r, 7, PanelDateTime{2027, 1, 2, 0, 1, 59}));
  const size_t play = IndexOf(lines, "Tlacitko255=0") + 1;
  // One Play line and six clock lines follow the buttons, with no access entry between them.
  ASSERT_EQ(lines.size(), play + 7);
  EXPECT_EQ(lines[play], "Play=CFGDONE.WAV");
  const std::vector<std::string> clock(lines.begin() + long(play) + 1, lines.end());
  // The seconds are written as 0 although the time passed in has 59.
  EXPECT_EQ(clock, (std::vector<std::string>{"Rok=2027", "Mesic=1", "Den=2", "Hodina=0", "Minuta=1",
                                             "Sekunda=0"}));
}

TEST(GensardCfg, ProposedName) {
  EXPECT_EQ(GensardCfgProposedName({}), "GENSARD.CFG");
  // With several folders the last one is proposed.
  EXPECT_EQ(GensardCfgProposedName({"/media/E", "/media/G"}), "/media/G/GENSARD.CFG");
  // A folder that already ends in a slash gets no second one.
  EXPECT_EQ(GensardCfgProposedName({"/"}), "/GENSARD.CFG");
}

TEST(GensardCfg, SavedOwnerOnlyAndNothingLeftWhenItCannotBe) {
  const vemo::testing::TempFolder folder("gensard");
  const std::string dir = folder.Dir().string();
  const std::string path = dir + "/GENSARD.CFG";
  ASSERT_TRUE(SaveGensardCfg(path, "DevID=1\r\n"));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // st_mode also carries the file type, so the mask keeps just the permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(SaveGensardCfg(dir + "/missing/GENSARD.CFG", "DevID=1\r\n"));
  std::string data;
  EXPECT_FALSE(ReadWholeFile(dir + "/missing/GENSARD.CFG", data, 1 << 20));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vemo
