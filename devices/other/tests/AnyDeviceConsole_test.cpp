// The generic form's and console's rules that need no window: lamp colours,
// the parameter texts of hex commands and groups, the debug commands and the
// spacing of the log writer.
#include <gtest/gtest.h>

#include "devices/other/AnyDevice.h"
#include "devices/other/AnyDeviceServis.h"

namespace vemo {
namespace {

TEST(AnyDeviceConsoleRules, LampOnColor) {
  const struct {
    int32_t off, on;
  } cases[] = {
      {128, 255},                            // dark red becomes red
      {255, 255},                            // red at full strength: 255 * 255 / 170 is cut at 255
      {0, 0xFFFFFF},                         // black gives white
      {32768, 0x00FF00},                     // green
      {0x0000FF | 0x6600, 0x00FF | 0x9900},  // D = 170: 0x66 * 255 / 170 = 0x99
      {0x402010, 0xFF7F3F},
  };
  for (const auto& c : cases) EXPECT_EQ(LampOnColor(c.off), c.on) << c.off;
}

TEST(AnyDeviceConsoleRules, HexCommandParameter) {
  std::string p;
  ASSERT_TRUE(HexCommandParameter("a 5", 2, p));
  EXPECT_EQ(p, "00a5");  // the space goes, the case stays
  ASSERT_TRUE(HexCommandParameter("123456", 2, p));
  EXPECT_EQ(p, "123456");  // a longer text passes whole
  ASSERT_TRUE(HexCommandParameter("", 0, p));
  EXPECT_EQ(p, "00");  // a length out of range counts as 1
  ASSERT_TRUE(HexCommandParameter("1", 128, p));
  EXPECT_EQ(p, std::string(254, '0') + "1");  // the parameter text holds 255
  ASSERT_TRUE(HexCommandParameter(std::string(300, 'F'), 1, p));
  EXPECT_EQ(p.size(), 255u);
  p = "kept";
  EXPECT_FALSE(HexCommandParameter("G1", 1, p));
  EXPECT_EQ(p, "kept");
}

TEST(AnyDeviceConsoleRules, GroupValueWidthFollowsTheHighestBit) {
  const struct {
    std::vector<GroupMember> members;
    bool lamps;
    std::string text;
  } cases[] = {
      {{}, false, ""},
      {{}, true, ""},
      {{{0, true}, {1, false}}, false, "01"},
      {{{0, true}, {1, false}}, true, "0001"},
      {{{9, true}}, false, "0200"},
      {{{3, false}, {17, true}}, false, "020000"},
      {{{31, true}, {0, true}}, false, "80000001"},
      {{{31, true}}, true, "0080000000"},
      {{{33, true}}, false, "02"},  // bit numbers count modulo 32
  };
  for (const auto& c : cases) EXPECT_EQ(GroupValueText(c.members, c.lamps), c.text) << c.text;
}

TEST(AnyDeviceConsoleRules, DebugCommands) {
  const struct {
    std::string commands;
    bool filter;
    int32_t source;
  } cases[] = {
      {"Filter=ID;", true, 100}, {"Filter=0;", true, 0}, {"Filter=300;", true, 0},
      {"Filter=$1F;", true, 31}, {"Filter=x;", true, 0}, {"Start;Filter=12;Stop;", true, 12},
      {"Start;", false, 0},
  };
  for (const auto& c : cases) {
    const DebugActions a = ParseDebugCommands(c.commands, 100);
    EXPECT_EQ(a.Filter, c.filter) << c.commands;
    EXPECT_EQ(a.SourceFilter, c.source) << c.commands;
  }
  const DebugActions all = ParseDebugCommands("Clear;Toggle;Stop;Start;", 1);
  EXPECT_TRUE(all.Start && all.Stop && all.Toggle && all.Clear);
  EXPECT_FALSE(all.Filter);
}

TEST(AnyDeviceConsoleRules, LogPiecesDropLeadingSpacesAndJoinLabelsToRuns) {
  using C = DissectClass;
  const std::vector<DissectPiece> pieces = {{"Array", C::fmtPrikaz},
                                            {" Komu=0C Odkud=0A", C::fmtID},
                                            {" Delka=02 Data=", C::fmtParams},
                                            {"AB CD ", C::fmtData},
                                            {"CRC=9D", C::fmtCRC}};
  const std::vector<DissectPiece> expected = {{"Array ", C::fmtPrikaz},
                                              {"Komu=0C Odkud=0A ", C::fmtID},
                                              {"Delka=02 Data=", C::fmtParams},
                                              {"AB CD ", C::fmtData},
                                              {"CRC=9D ", C::fmtCRC}};
  EXPECT_EQ(LogPieces(pieces), expected);
}

}  // namespace
}  // namespace vemo
