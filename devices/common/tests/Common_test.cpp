// The helpers several device families share, tested on their own rather than
// only through the forms that call them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/tests/support/SimFixture.h"
#include "devices/common/CfgLines.h"
#include "devices/common/LiveRequests.h"
#include "devices/common/TuneColumns.h"
#include "platform/IniFile.h"

namespace vemo {
namespace {

// CR LF counts as one break, but LF CR as two, which is why "a\n\rb" gains two spaces.
TEST(CfgOneLineTest, EveryLineBreakBecomesOneSpace) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"Hlavní vchod", "Hlavní vchod"},
      {"a\r\nb", "a b"},
      {"a\nb", "a b"},
      {"a\rb", "a b"},
      // Two breaks are two spaces: the text keeps its length per break.
      {"a\r\n\r\nb", "a  b"},
      {"a\n\rb", "a  b"},
      {"\r\n", " "},
      {"a\r", "a "},
  };
  for (const Case& c : cases) EXPECT_EQ(CfgOneLine(c.in), c.out) << c.in;
}

// Bit picks a single bit of the mask: 0b100 has bit 2 set and bit 1 clear, giving 1 and 0. A clock
// without a value adds no lines at all, and the 37 seconds of the second one are written as 0.
TEST(CfgWriterTest, WritesOneCrLfLinePerKeyAndTheClockWithSecondZero) {
  CfgWriter w;
  w.Line("Popis", "první\r\ndruhý");
  w.Line("Hlasitost", 7);
  w.Bit("Rele", 0b100, 2);
  w.Bit("Zamek", 0b100, 1);
  w.Clock(std::nullopt);
  EXPECT_EQ(w.Text(), "Popis=první druhý\r\nHlasitost=7\r\nRele=1\r\nZamek=0\r\n");
  CfgWriter c;
  c.Clock(PanelDateTime{2026, 12, 18, 9, 41, 37});
  EXPECT_EQ(c.Text(), "Rok=2026\r\nMesic=12\r\nDen=18\r\nHodina=9\r\nMinuta=41\r\nSekunda=0\r\n");
}

// The step of 37 is odd, so all 32 bytes differ and a swapped or repeated byte shows up in a
// comparison.
std::array<uint8_t, 2 * kTuneNotes> SampleTune() {
  std::array<uint8_t, 2 * kTuneNotes> t{};
  for (size_t i = 0; i < t.size(); ++i) t[i] = uint8_t(i * 37 + 5);
  return t;
}

TEST(TuneSettingTest, RoundTripsAsUpperCaseHexInTheMelodieSection) {
  const auto tune = SampleTune();
  IniFile ini = IniFile::FromString("");
  WriteTuneSetting(ini, "Zvoneni", tune.data());
  const std::string text = ini.ReadString("Melodie", "Zvoneni", "");
  // Two digits for each of the two bytes of a note.
  ASSERT_EQ(text.size(), 4u * kTuneNotes);
  // The first three sample bytes are 5, 42 and 79, in hexadecimal 05, 2A and 4F.
  EXPECT_EQ(text.substr(0, 6), "052A4F");
  EXPECT_EQ(text.find_first_of("abcdef"), std::string::npos);
  std::array<uint8_t, 2 * kTuneNotes> back{};
  ReadTuneSetting(ini, "Zvoneni", back.data());
  EXPECT_EQ(back, tune);
}

TEST(TuneSettingTest, AShortValueKeepsTheTuneAndAPairThatIsNotHexGivesZero) {
  const auto tune = SampleTune();
  auto kept = tune;
  // 63 characters are one short of a whole tune.
  IniFile shortIni = IniFile::FromString("[Melodie]\r\nZvoneni=" + std::string(63, 'A') + "\r\n");
  ReadTuneSetting(shortIni, "Zvoneni", kept.data());
  EXPECT_EQ(kept, tune);
  // Long enough, but in another section, so the key counts as missing.
  IniFile missing = IniFile::FromString("[Jine]\r\nZvoneni=" + std::string(64, 'A') + "\r\n");
  ReadTuneSetting(missing, "Zvoneni", kept.data());
  EXPECT_EQ(kept, tune);

  // Still 64 characters, so the length test passes and only the first pair is bad; the pairs after
  // it must be read as usual.
  std::string hex = "ZZ" + std::string(62, '1');
  IniFile bad = IniFile::FromString("[Melodie]\r\nZvoneni=" + hex + "\r\n");
  auto read = tune;
  ReadTuneSetting(bad, "Zvoneni", read.data());
  EXPECT_EQ(read[0], 0);
  EXPECT_EQ(read[1], 0x11);
  EXPECT_EQ(read[31], 0x11);
}

class LiveRequestsTest : public testing::SimFixture {};

// The sum of the bytes modulo 256. For the head 3, 40, 255, 8, 0, 17, 200 it is 523, which leaves
// 11.
uint8_t BusSum(const std::vector<uint8_t>& bytes) {
  uint8_t s = 0;
  for (uint8_t b : bytes) s = uint8_t(s + b);
  return s;
}

TEST_F(LiveRequestsTest, APhoneFrameIsOneCarriedFrameTakenWhenTheConfiguratorSentIt) {
  for (uint8_t flag : {uint8_t(0), uint8_t(2)}) {
    // The trace is emptied in each round, so the count of one below covers this flag's frame
    // alone.
    bus.ClearTrace();
    EXPECT_TRUE(PhoneFrame(flag, 17, 200)(40)) << int(flag);
    // PhoneFrame returns a callable; the 40 passed to it becomes the second byte here, and 17 and
    // 200 close the head.
    const std::vector<uint8_t> head = {3, 40, 255, 8, 0, 17, 200};
    std::vector<uint8_t> expected = {1, 12, 5, flag};
    expected.insert(expected.end(), head.begin(), head.end());
    expected.push_back(BusSum(head));
    const auto carried = CarriedWrites();
    ASSERT_EQ(carried.size(), 1u) << int(flag);
    EXPECT_EQ(carried[0], expected) << int(flag);
  }
}

// With the bus silent the call has to give up by itself. The clock counts microseconds, so the
// millisecond bound is multiplied by 1000, with 20 ms allowed on top.
TEST_F(LiveRequestsTest, APhoneFrameTheConfiguratorNeverConfirmsFailsAtItsBound) {
  bus.SetSilent(true);
  AlignToMs();
  const int64_t start = clock.NowUs();
  EXPECT_FALSE(PhoneFrame(0, 17, 1)(40));
  const int64_t waited = clock.NowUs() - start;
  EXPECT_GE(waited, kPhoneFrameReplyMs * 1000);
  EXPECT_LT(waited, (kPhoneFrameReplyMs + 20) * 1000);
  // The frame did go out, and just once: the failure comes from the absent reply, and nothing is
  // sent again.
  EXPECT_EQ(CarriedWrites().size(), 1u);
}

TEST_F(LiveRequestsTest, APhoneByteMessageCarriesItsCodeTwiceAndItsValue) {
  bus.ClearTrace();
  EXPECT_TRUE(PhoneByteMessage(9, 77)(41));
  const auto carried = CarriedWrites();
  ASSERT_FALSE(carried.empty());
  const std::vector<uint8_t> head = {3, 41, 255, 8, 9, 9, 77};
  // Skips the four bytes in front of the bus message, which this test leaves unchecked, and
  // compares the message with its checksum.
  std::vector<uint8_t> busBytes(carried.back().begin() + 4, carried.back().end());
  std::vector<uint8_t> expected = head;
  expected.push_back(BusSum(head));
  EXPECT_EQ(busBytes, expected);
}

}  // namespace
}  // namespace vemo
