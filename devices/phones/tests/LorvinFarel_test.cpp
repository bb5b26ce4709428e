// The Lorvin Farel record: new-entry values, the 344-byte image with the
// display character set, the project keys and the default alarm password.
#include "devices/phones/LorvinFarel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buslink/tests/support/WorkingFolder.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"

namespace vemo {
namespace {

// Checks how a Lorvin Farel record turns into its memory image and its project keys, and back
// again. ImageBytes cuts a stretch out of the image with both ends included, so that fields can be
// compared at fixed offsets. The tests change one or a few fields, encode or save, look at single
// bytes or keys, and then decode or load into a fresh record. The default alarm password is shared
// state in the device list, which goes into each record made from the defaults.
std::vector<int> ImageBytes(const LorvinFarelImage& img, size_t from, size_t to) {
  return std::vector<int>(img.begin() + long(from), img.begin() + long(to) + 1);
}

// Tests here change the default alarm password, so the device list is reset both before and after
// each one to keep them independent of their order.
class LorvinFarelTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDeviceList(); }
  void TearDown() override { ResetDeviceList(); }
};

TEST_F(LorvinFarelTest, NewEntryEncodesToTheFactoryImage) {
  const LorvinFarelImage img = EncodeLorvinFarel(LorvinFarelDefaults());
  EXPECT_EQ(ImageBytes(img, 1, 9), (std::vector<int>{50, 30, 60, 3, 0, 5, 0, 0, 0}));
  EXPECT_EQ(img[41], 185);
  EXPECT_EQ(img[42], 1);
  EXPECT_EQ(img[26], 146);  // 10010010
  // A password of six characters in a field of eight bytes, padded with zeros.
  EXPECT_EQ(ImageBytes(img, 56, 63), (std::vector<int>{'-', '-', '-', '-', '-', '-', 0, 0}));
  EXPECT_EQ(std::string(img.begin() + 320, img.begin() + 332), "Lorvin Farel");
  EXPECT_EQ(ImageBytes(img, 332, 335), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(img[0], 0);
  EXPECT_EQ(img[54], 0);
  EXPECT_EQ(img[55], 0);
  EXPECT_EQ(ImageBytes(img, 43, 53), (std::vector<int>{0, 0, 255, 255, 0, 17, 3, 208, 125, 75, 75}));
}

TEST_F(LorvinFarelTest, DefaultAlarmPasswordComesFromTheSetting) {
  const vemo::testing::TempFolder folder("lf_settings");
  const std::string path = folder.Path("lf_settings.ini");
  // A good pattern replaces the default. One with seven digits or a digit other than 0 and 1 gives
  // 146 again, and since 255 was in force just before, this shows a return to the built-in value,
  // not the last one kept.
  for (const auto& [value, expected] : std::vector<std::pair<std::string, int>>{
           {"00000001", 1}, {"11111111", 255}, {"1001001", 146}, {"10010012", 146}}) {
    IniFile ini(path);
    ini.WriteString("Konfigurace", "VychoziHesloAlarmu", value);
    // The loader reads from the path, so the value has to be on disk first.
    ASSERT_TRUE(ini.UpdateFile());
    LoadDefaultAlarmPassword(path);
    EXPECT_EQ(EncodeLorvinFarel(LorvinFarelDefaults())[26], expected) << value;
  }
  LoadDefaultAlarmPassword(folder.Path("missing.ini"));
  EXPECT_EQ(DefaultAlarmPassword(), 146);
}

// Sixteen lower-case Czech and Slovak letters have one-byte codes from 7B to 8A; other characters
// keep their UTF-8 bytes. The mapping is therefore not reversible for text that already contains
// bytes in that range.
TEST_F(LorvinFarelTest, DisplayCharacterSet) {
  EXPECT_EQ(TextToDisplayBytes("žák"), "\x8A\x7B\x6B");
  EXPECT_EQ(DisplayBytesToText("\x8A\x7B\x6B"), "žák");
  // Ž has no code of its own and stays as C5 BD, two bytes outside the range, so it comes back
  // intact.
  EXPECT_EQ(TextToDisplayBytes("Žák"), "\xC5\xBD\x7B\x6B");
  EXPECT_EQ(DisplayBytesToText("\xC5\xBD\x7B\x6B"), "Žák");
  // The brace is itself 7B, the code of á, and so reads back as á. The literal is split because a
  // "b" right after \x7B would be taken as another hex digit.
  EXPECT_EQ(TextToDisplayBytes("a{b"),
            "a\x7B"
            "b");
  EXPECT_EQ(DisplayBytesToText("a\x7B"
                               "b"),
            "aáb");
  EXPECT_EQ(TextToDisplayBytes("Á"), "\xC3\x81");
  // The second byte of Á is 81, which is the code of ľ, so the letter does not survive the way
  // back.
  EXPECT_EQ(DisplayBytesToText("\xC3\x81"),
            "\xC3"
            "ľ");
  EXPECT_EQ(TextToDisplayBytes("áčďéěíľňóřšťúůýž"),
            "\x7B\x7C\x7D\x7E\x7F\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A");
  // A character that does not fit whole is left out.
  EXPECT_EQ(TextToDisplayBytes("abŘ", 3), "ab");
  EXPECT_EQ(TextToDisplayBytes("abž", 3), "ab\x8A");
}

TEST_F(LorvinFarelTest, TextsAndNumbersRoundTripThroughTheImage) {
  TLorvinFarel r = LorvinFarelDefaults();
  r.VirtualniCislo = 1000;
  r.VirtualPA = 0x1234;
  r.Popis = "Žák";
  r.Heslo = "12345678";
  r.HesloServis = "servis";
  r.Seznam[0] = {30, "žák"};
  r.Seznam[7] = {300, "Vrátný u brány 1"};  // 16 bytes: the last is cut
  r.Kamery[2] = {5, "Dvůr"};
  const LorvinFarelImage img = EncodeLorvinFarel(r);
  // 1000 is 0x03E8, stored low byte first.
  EXPECT_EQ(img[10], 0xE8);
  EXPECT_EQ(img[11], 0x03);
  EXPECT_EQ(ImageBytes(img, 56, 63), (std::vector<int>{'1', '2', '3', '4', '5', '6', '7', '8'}));
  EXPECT_EQ(img[64], 30);
  // List entries are 16 bytes long from offset 64, so entry 7 starts at 176. The number has one
  // byte: 300 is stored as 44, and 15 bytes remain for the text.
  EXPECT_EQ(img[64 + 7 * 16], 300 & 0xFF);
  TLorvinFarel back;
  EXPECT_EQ(DecodeLorvinFarel(img.data(), back), "Žák");
  EXPECT_EQ(back.VirtualniCislo, 1000);
  EXPECT_EQ(back.VirtualPA, 0x1234);
  // All eight bytes are in the image, but decoding takes the first six.
  EXPECT_EQ(back.Heslo, "123456");
  EXPECT_EQ(back.HesloServis, "servis");
  EXPECT_EQ(back.Seznam[0], (TSeznamVolani{30, "žák"}));
  EXPECT_EQ(back.Seznam[7], (TSeznamVolani{44, "Vrátný u brány "}));
  EXPECT_EQ(back.Kamery[2], (TSeznamVolani{5, "Dvůr"}));
  EXPECT_EQ(back.HesloAlarmu, 146);
  EXPECT_EQ(back.Config1, 185);
}

// A text of full length leaves no room for a closing zero, so reading has to stop at the field's
// end.
TEST_F(LorvinFarelTest, PopisFillsItsSixteenBytes) {
  TLorvinFarel r = LorvinFarelDefaults();
  r.Popis = "0123456789abcdef";
  TLorvinFarel back;
  EXPECT_EQ(DecodeLorvinFarel(EncodeLorvinFarel(r).data(), back), "0123456789abcdef");
  r.Popis = "0123456789abcdefg";
  EXPECT_EQ(DecodeLorvinFarel(EncodeLorvinFarel(r).data(), back), "0123456789abcdef");
}

TEST_F(LorvinFarelTest, ProjectKeysRoundTripInOrder) {
  TLorvinFarel r = LorvinFarelDefaults();
  r.UserLevel = 4;
  r.Seznam[1] = {31, "Recepce"};
  r.Kamery[7] = {9, "Brána"};
  const vemo::testing::TempFolder folder("lf_project");
  IniFile ini(folder.Path("lf_project.rediredi"));
  SaveLorvinFarelProject(r, ini, "Device0");
  const std::vector<std::string> keys = ini.ReadSection("Device0");
  // After 51 number keys and 3 texts come 8 entries each of Seznam and Kamery with two keys
  // apiece, 32 in all. Kamery thus starts at 54 + 16 = 70.
  ASSERT_EQ(keys.size(), 51u + 3 + 32);
  EXPECT_EQ(keys.front(), "CasZakmitu");
  EXPECT_EQ(keys[50], "MaxVzdalenyPreslech");
  EXPECT_EQ(keys[51], "Heslo");
  EXPECT_EQ(keys[54], "SeznamID1");
  EXPECT_EQ(keys[55], "SeznamPopis1");
  EXPECT_EQ(keys[70], "KameryID1");
  EXPECT_EQ(keys.back(), "KameryPopis8");
  TLorvinFarel back;
  LoadLorvinFarelProject(back, ini, "Device0");
  EXPECT_EQ(back, r);
}

TEST_F(LorvinFarelTest, MissingKeysLoadTheirDefaults) {
  // Differs from the built-in 146, so the 3 below shows that the load asks the device list and
  // does not use a constant.
  DeviceList().DefaultAlarmPassword = "00000011";
  const vemo::testing::TempFolder folder("lf_empty");
  IniFile ini(folder.Path("lf_empty.rediredi"));
  TLorvinFarel r;
  LoadLorvinFarelProject(r, ini, "Device0");
  EXPECT_EQ(r.UserLevel, 3);
  EXPECT_EQ(r.Popis, "Lorvin Farel");
  EXPECT_EQ(r.Heslo, "------");
  EXPECT_EQ(r.DobaVyzvaneni, 60);
  EXPECT_EQ(r.HlasitostHovoru, 120);
  EXPECT_EQ(r.HlasitostES, 150);
  EXPECT_EQ(r.PrioritaB, 100);
  EXPECT_EQ(r.MaxBlizkyPreslech, 150);
  EXPECT_EQ(r.MaxVzdalenyPreslech, 150);
  EXPECT_EQ(r.HesloAlarmu, 3);
  EXPECT_EQ(r.Seznam[4], TSeznamVolani{});
}

TEST(AlarmPattern, ParsesEightBits) {
  int32_t v = -1;
  EXPECT_TRUE(ParseAlarmPattern("10000000", v));
  EXPECT_EQ(v, 128);
  EXPECT_TRUE(ParseAlarmPattern("00000000", v));
  EXPECT_EQ(v, 0);
  // Seven digits, nine digits, a digit that is not binary, and no text at all are each refused.
  for (const char* bad : {"1000000", "100000000", "10000002", ""})
    EXPECT_FALSE(ParseAlarmPattern(bad, v)) << bad;
  EXPECT_EQ(AlarmPatternText(146), "10010010");
}

}  // namespace
}  // namespace vemo
