/*
 * Checks small rules of the main window, mostly as tables of input and expected result: merging an
 * ini file into the built-in reference date, loading device icons by file name, placing a window
 * on a monitor, and the version text and exit broadcast. Rows that need files write them to a
 * TempFolder of their own and pass its path to the code under test, so no row sees another's
 * files. A fake image list records what the icon loader does. The tests share no state.
 */
#include "mainwindow/MainModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "buslink/tests/support/WorkingFolder.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

using vemo::testing::TempFolder;

TEST(ReferenceDate, BuiltInDateIs16July2024) {
  EXPECT_EQ(ParseReferenceDate(kBuiltInReferenceDate), (TReferenceDate{2024, 7, 16}));
}

// A missing key keeps the part already in the date: only Rok=2025 gives 2025-7-16. The result is
// then compared as a whole date, so 2023-12-31 loses despite its larger month and day, and
// 2025-1-1 wins despite smaller ones.
TEST(ReferenceDate, DorevozodivoOnlyRaisesTheDate) {
  struct Case {
    const char* name;
    const char* ini;
    TReferenceDate expected;
    bool varovani;
  };
  const Case cases[] = {
      {"earlier day", "[Datum]\r\nRok=2024\r\nMesic=7\r\nDen=15\r\n", {2024, 7, 16}, true},
      {"later day", "[Datum]\r\nRok=2024\r\nMesic=7\r\nDen=17\r\n", {2024, 7, 17}, true},
      {"same day", "[Datum]\r\nRok=2024\r\nMesic=7\r\nDen=16\r\n", {2024, 7, 16}, true},
      {"only year", "[Datum]\r\nRok=2025\r\n", {2025, 7, 16}, true},
      {"earlier year, later month",
       "[Datum]\r\nRok=2023\r\nMesic=12\r\nDen=31\r\n",
       {2024, 7, 16},
       true},
      {"later year, earlier month",
       "[Datum]\r\nRok=2025\r\nMesic=1\r\nDen=1\r\n",
       {2025, 1, 1},
       true},
      {"no section Konfigurace", "[Datum]\r\nDen=20\r\n", {2024, 7, 20}, true},
      {"no saving offer", "[Konfigurace]\r\nVarovaniUkladani=0\r\n", {2024, 7, 16}, false},
      {"saving offer", "[Konfigurace]\r\nVarovaniUkladani=1\r\n", {2024, 7, 16}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const std::string path = dir.Write(kDorevozodivoIni, c.ini);
    // Date and flag are both input and output of ReadDorevozodivo, so every row starts again from
    // the built-in values.
    TReferenceDate date = ParseReferenceDate(kBuiltInReferenceDate);
    bool varovani = true;
    ReadDorevozodivo(path, date, varovani);
    EXPECT_EQ(date, c.expected);
    EXPECT_EQ(varovani, c.varovani);
  }
}

TEST(ReferenceDate, MissingDorevozodivoKeepsEverything) {
  TempFolder dir;
  TReferenceDate date = ParseReferenceDate(kBuiltInReferenceDate);
  bool varovani = true;
  ReadDorevozodivo(dir.Path(kDorevozodivoIni), date, varovani);
  EXPECT_EQ(date, (TReferenceDate{2024, 7, 16}));
  EXPECT_TRUE(varovani);
}

// Four hex digits must follow "dt", in either case: 001A is 16 + 10 = 26. Code 0 counts as no
// code, so "dt0000.png" gives -1 and cannot replace image 0, the one used for filling up.
TEST(DeviceIcons, TypeCodeFromTheFileName) {
  struct Case {
    const char* name;
    int code;
  };
  const Case cases[] = {
      {"dt001A.png", 26}, {"dt001a.png", 26}, {"dt0FFF.png", 4095},
      {"dt0040.png", 64}, {"dtXYZW.png", -1}, {"dt0000.png", -1},
      {"dt1.png", -1},    {"dt00G1.png", -1}, {"dt.png", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IconTypeCode(c.name), c.code);
  }
}

// Records what the icon loader does to the list.
class FakeIconList : public DeviceIconList {
 public:
  explicit FakeIconList(int count) : count(count) {}
  int Count() const override { return count; }
  // Counted apart from `count`, so a test can tell that the list grew only by copies of image 0.
  void AppendCopyOfFirst() override { ++count, ++appended; }
  void Replace(int index, const std::string& path) override {
    // Only the file name is kept, because the temporary folder's path is not known to the tables.
    replaced.push_back({index, fs::path(path).filename().string()});
  }
  int count;
  int appended = 0;
  std::vector<std::pair<int, std::string>> replaced;
};

// The list must reach one image past the code, so it grows to code + 2 when it is shorter: 0x40 =
// 64 turns 10 images into 66, and code 9 turns 10 into 11. Code 26 fits in 30 and adds nothing.
// Replacements are compared in order, so in the last row 2 must come before 20.
TEST(DeviceIcons, ReplacesExtendsAndSkipsAsTheFileNamesSay) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    int designed;
    int count;
    std::vector<std::pair<int, std::string>> replaced;
  };
  const Case cases[] = {
      {"replaces type 26", {"dt001A.png"}, 30, 30, {{26, "dt001A.png"}}},
      {"skips codes of 256 and above and no hex",
       {"dt0FFF.png", "dtXYZW.png", "dt0100.png", "dt0000.png"},
       30,
       30,
       {}},
      {"extends with copies of image 0", {"dt0040.png"}, 10, 66, {{64, "dt0040.png"}}},
      {"the last designed image gets one after it", {"dt0009.png"}, 10, 11, {{9, "dt0009.png"}}},
      {"code 255 is the highest", {"dt00FF.png"}, 1, 257, {{255, "dt00FF.png"}}},
      {"other files are not icons", {"icon.png", "dt001A.bmp", "xdt001A.png"}, 30, 30, {}},
      {"every file applies",
       {"dt0002.png", "dt0014.png"},
       1,
       22,
       {{2, "dt0002.png"}, {20, "dt0014.png"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    for (const auto& f : c.files) dir.Write("Images/" + f, "png");
    FakeIconList list(c.designed);
    LoadDeviceIcons(dir.Path("Images"), list);
    EXPECT_EQ(list.count, c.count);
    EXPECT_EQ(list.appended, c.count - c.designed);
    EXPECT_EQ(list.replaced, c.replaced);
  }
}

TEST(DeviceIcons, MissingFolderLeavesTheDesignedIcons) {
  FakeIconList list(3);
  // A plain directory_iterator throws on a missing folder; the loader has to return quietly.
  LoadDeviceIcons("/nonexistent/Images", list);
  EXPECT_EQ(list.count, 3);
  EXPECT_TRUE(list.replaced.empty());
}

// The width is 1920 and comes off once, from 1920 upwards: 1920 gives 0, 1919 stays, and 4000
// gives 2080, not 160. The monitor's left edge is added afterwards, so 4000 at -1920 gives 2080 -
// 1920 = 160.
TEST(MonitorLeft, TakesOffOneScreenWidthThenAddsTheMonitor) {
  struct Case {
    int x, monitorLeft, expected;
  };
  const Case cases[] = {
      {2000, 0, 80},   {2000, 1280, 1360}, {4000, 0, 2080},   {4000, -1920, 160},
      {1919, 0, 1919}, {1920, 0, 0},       {100, 1920, 2020}, {-50, 0, -50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " on " + std::to_string(c.monitorLeft));
    EXPECT_EQ(MonitorLeftFor(c.x, c.monitorLeft), c.expected);
  }
}

// Short versions are filled up with zeros and a fifth number is dropped.
TEST(Caption, VersionHasFourNumbers) {
  EXPECT_EQ(FileVersionText("3.12.10.2"), "3.12.10.2");
  EXPECT_EQ(FileVersionText("1.0.0"), "1.0.0.0");
  EXPECT_EQ(FileVersionText("2"), "2.0.0.0");
  EXPECT_EQ(FileVersionText("1.2.3.4.5"), "1.2.3.4");
  const std::string built = ProgramFileVersion();
  // The program's own version changes between builds, so only its three dots are checked.
  EXPECT_EQ(std::count(built.begin(), built.end(), '.'), 3) << built;
}

TEST(ExitBroadcast, CarriesTheBusFrameChecksum) {
  // Bus frame: bytes 4..9, the last byte their 8-bit sum.
  uint8_t sum = 0;
  // Stops before the last byte, which holds the sum itself; the cast keeps the sum to 8 bits.
  for (size_t i = 4; i < kExitBroadcast.size() - 1; ++i) sum = uint8_t(sum + kExitBroadcast[i]);
  EXPECT_EQ(kExitBroadcast.back(), sum);
  // Byte 1 holds the length of the whole array, including the four bytes before the bus frame.
  EXPECT_EQ(kExitBroadcast[1], kExitBroadcast.size());
}

}  // namespace
}  // namespace vemo
