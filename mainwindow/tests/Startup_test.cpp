#include "mainwindow/Startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemo {
namespace {

struct DpiCase {
  std::vector<std::string> args;
  std::string text;  // the option text read
  int designDpi;
  bool scaling;
};

TEST(DpiOption, ReadsTheOptionAsTheStartUpDoes) {
  const DpiCase cases[] = {
      {{}, "", 96, true},
      {{"-d", "120"}, "120", 120, true},
      {{"--DPI=120"}, "120", 120, true},
      {{"-d", "48"}, "48", 48, true},
      {{"-d", "600"}, "600", 600, true},
      {{"-d", "47"}, "47", 96, true},
      {{"-d", "601"}, "601", 96, true},
      {{"-d", "abc"}, "abc", 96, true},
      {{"--DPI=120x"}, "120x", 96, true},
      {{"-d", "noset"}, "noset", 96, false},
      {{"--DPI=noset"}, "noset", 96, false},
      // The last occurrence counts.
      {{"-d", "100", "-d", "150"}, "150", 150, true},
      {{"--DPI=100", "--DPI=200"}, "200", 200, true},
      // The short form wins over the long one, wherever they stand.
      {{"-d", "100", "--DPI=200"}, "100", 100, true},
      {{"--DPI=200", "-d", "100"}, "100", 100, true},
      // A short form without a value counts as missing, also over a long form.
      {{"-d", "-x"}, "", 96, true},
      {{"--DPI=200", "-d"}, "", 96, true},
      {{"-d", "-120"}, "", 96, true},
      // Neither other spellings nor other options are read.
      {{"-D", "120"}, "", 96, true},
      {{"--dpi=120"}, "", 96, true},
      {{"--DPIX=120"}, "", 96, true},
      {{"-d120"}, "", 96, true},
      {{"--DPI"}, "", 96, true},
  };
  for (const DpiCase& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const std::string text = DpiOptionText(c.args);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(DesignDensity(text), c.designDpi);
    EXPECT_EQ(ScalingWanted(text), c.scaling);
  }
}

TEST(DpiOption, IsKeptForTheRun) {
  ReadDpiOption({"-d", "144"});
  EXPECT_EQ(StartupDpi().optionText, "144");
  EXPECT_EQ(StartupDpi().designDpi, 144);
  ReadDpiOption({});
  EXPECT_EQ(StartupDpi().optionText, "");
  EXPECT_EQ(StartupDpi().designDpi, 96);
}

TEST(ScaleValue, RoundsHalvesAwayFromZero) {
  struct Case {
    int v, density, dpi, expected;
  };
  const Case cases[] = {
      {10, 120, 96, 13},   {-10, 120, 96, -13}, {2, 120, 96, 3},   {-2, 120, 96, -3},
      {4, 120, 96, 5},     {1, 144, 96, 2},     {3, 72, 96, 2},    {-3, 72, 96, -2},
      {661, 120, 96, 826}, {514, 96, 48, 1028}, {0, 120, 96, 0},   {7, 96, 600, 1},
      {5, 96, 600, 1},     {3, 96, 600, 0},     {-5, 96, 600, -1}, {100000, 600, 48, 1250000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.v) + " * " + std::to_string(c.density) + " / " +
                 std::to_string(c.dpi));
    EXPECT_EQ(ScaleValue(c.v, c.density, c.dpi), c.expected);
  }
}

}  // namespace
}  // namespace vemo
