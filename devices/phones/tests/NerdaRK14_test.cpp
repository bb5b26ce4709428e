// The Nerda RK14 record: new-entry values, the EEPROM and FLASH images with
// their text slots, short images, and the project keys.
#include "devices/phones/NerdaRK14.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buslink/tests/support/WorkingFolder.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"

namespace vemo {
namespace {

std::vector<int> Range(const std::vector<uint8_t>& img, size_t from, size_t to) {
  return std::vector<int>(img.begin() + long(from), img.begin() + long(to) + 1);
}

std::string Text(const std::vector<uint8_t>& img, size_t at, size_t n) {
  return std::string(img.begin() + long(at), img.begin() + long(at + n));
}

TNerdaRK14 NewRecord() {
  TNerdaRK14 r;
  NerdaRK14SetDefaults(r);
  return r;
}

class NerdaRK14Test : public ::testing::Test {
 protected:
  void SetUp() override { ResetDeviceList(); }
  void TearDown() override { ResetDeviceList(); }
};

TEST_F(NerdaRK14Test, NewRecordEncodesToTheFactoryImages) {
  const TDevMemory m = EncodeNerdaRK14(NewRecord());
  EXPECT_EQ(Range(m.Eeprom, 0, 7), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(m.Flash.size(), 372u);
  EXPECT_EQ(m.Flash[0], 0);
  EXPECT_EQ(Range(m.Flash, 1, 26),
            (std::vector<int>{0x00, 0x1E, 0x3C, 0x05, 0x00, 0x05, 0x00, 0x00, 0x00,
                              0x00, 0x00, 0x01, 0x00, 0x0F, 0x0E, 0x00, 0x64, 0xA0,
                              0x6E, 0x5A, 0x80, 0x80, 0x80, 0x80, 0x1E, 0x96}));
  EXPECT_EQ(m.Flash[27], 0x92);
  EXPECT_EQ(Range(m.Flash, 28, 59),
            (std::vector<int>{0x14, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0A, 0x09, 0xC8, 0x00, 0x00,
                              0x00, 0x00, 0xFF, 0x00, 0x0A, 0x01, 0xFF, 0xFF, 0x04, 0x1E, 0x64,
                              0x4B, 0x4B, 0x32, 0x19, 0x3C, 0x01, 0xDD, 0x1F, 0x00, 0x00}));
  EXPECT_EQ(Text(m.Flash, 316, 8), std::string("------\0\0", 8));
  EXPECT_EQ(Text(m.Flash, 340, 16), std::string("Nerda RK14\0\0\0\0\0\0", 16));
  // The fire text keeps its own bytes: "Požár" is 7 of them, not 5.
  EXPECT_EQ(Text(m.Flash, 356, 8), std::string("Požár\0", 8));
  EXPECT_EQ(Range(m.Flash, 324, 339), std::vector<int>(16, 0));
}

TEST_F(NerdaRK14Test, ImagesDecodeBackAndShortOnesLeaveTheirFields) {
  TNerdaRK14 r = NewRecord();
  r.VirtualniCislo = 999;
  r.VirtualniCisloPriorityA = 512;
  r.StavAlarmu = 161;
  r.ModTelefonu = 3;
  r.Seznam[0] = {40, "Vrátnice"};
  r.Kamery[7] = {50, "Vchod"};
  r.HesloCfg = "Čaj42";
  r.Heslo = "123456";
  r.Popis = "Byt č. 12";
  TDevMemory m = EncodeNerdaRK14(r);
  EXPECT_EQ(Range(m.Flash, 10, 11), (std::vector<int>{0xE7, 0x03}));
  EXPECT_EQ(Range(m.Flash, 38, 39), (std::vector<int>{0x00, 0x02}));
  EXPECT_EQ(Range(m.Eeprom, 0, 1), (std::vector<int>{3, 161}));
  EXPECT_EQ(m.Flash[60], 40);
  EXPECT_EQ(m.Flash[62], 0x72);  // "r"
  EXPECT_EQ(m.Flash[63], 0x7B);  // "á" as a display byte
  EXPECT_EQ(m.Flash[188 + 16 * 7], 50);
  EXPECT_EQ(Text(m.Flash, 324, 6), "Čaj42");  // not converted

  TNerdaRK14 back;
  EXPECT_EQ(DecodeNerdaRK14(back, m), "Byt č. 12");
  EXPECT_EQ(back, r);

  // A short EEPROM leaves its two fields, a short FLASH all the others.
  TNerdaRK14 kept = NewRecord();
  EXPECT_EQ(DecodeNerdaRK14(kept, TDevMemory{{1}, std::vector<uint8_t>(371, 7)}), "Nerda RK14");
  EXPECT_EQ(kept, NewRecord());
  DecodeNerdaRK14(kept, TDevMemory{{4, 7}, {}});
  EXPECT_EQ(kept.ModTelefonu, 4);
  EXPECT_EQ(kept.StavAlarmu, 7);  // neither 161 nor 162: kept as it is
  EXPECT_EQ(kept.Popis, "Nerda RK14");

  // Erased memory: no configuration password.
  std::fill(m.Flash.begin() + 324, m.Flash.begin() + 340, 0xFF);
  DecodeNerdaRK14(back, m);
  EXPECT_EQ(back.HesloCfg, "");
}

TEST_F(NerdaRK14Test, TextsAreCutToTheirSlotsBetweenCharacters) {
  TNerdaRK14 r = NewRecord();
  r.Seznam[0].Popis = "ábcdefghijklmno";   // 15 display bytes: fills the slot
  r.Seznam[1].Popis = "abcdefghijklmnopq";  // 17: cut to 15
  r.HesloCfg = "ČČČČČČČČČ";                  // 18 bytes: 8 whole letters fit
  r.TextPozaru = "Požár v budově č";         // cut before a half letter
  r.Heslo = "12345678901";
  const TDevMemory m = EncodeNerdaRK14(r);
  EXPECT_NE(m.Flash[60 + 15], 0);
  TNerdaRK14 back;
  DecodeNerdaRK14(back, m);
  EXPECT_EQ(back.Seznam[0].Popis, "ábcdefghijklmno");
  EXPECT_EQ(back.Seznam[1].Popis, "abcdefghijklmno");
  EXPECT_EQ(back.HesloCfg, "ČČČČČČČČ");
  EXPECT_EQ(back.TextPozaru, "Požár v budov");
  EXPECT_EQ(Text(m.Flash, 316, 8), "12345678");
  EXPECT_EQ(back.Heslo, "123456");  // the phone shows six
}

TEST_F(NerdaRK14Test, ProjectKeysRoundTripAndMissingOnesGiveTheDefaults) {
  const vemo::testing::TempFolder folder("rk14_project");
  const std::string path = folder.Path("rk14_project.ini");
  TNerdaRK14 r = NewRecord();
  r.Konfigurace = 0x4001;
  r.AlarmID4 = 77;
  r.Kamery[2] = {51, "Brána"};
  r.HesloCfg = "servis";
  r.TextPozaru = "Hoří";
  {
    IniFile ini(path);
    ini.EraseSection("Device1");
    SaveNerdaRK14Project(r, ini, "Device1");
    EXPECT_EQ(ini.ReadInteger("Device1", "AlarmID4", 0), 77);
    EXPECT_EQ(ini.ReadString("Device1", "HesloCfg", ""), "servis");
    EXPECT_EQ(ini.ReadString("Device1", "KameryPopis3", ""), "Brána");
    ASSERT_TRUE(ini.UpdateFile());
  }
  IniFile ini(path);
  TNerdaRK14 back;
  LoadNerdaRK14Project(back, ini, "Device1");
  EXPECT_EQ(back, r);

  // A section with only two keys: every other field its new-entry value.
  ini.EraseSection("Device2");
  ini.WriteInteger("Device2", "DobaHovoru", 99);
  ini.WriteString("Device2", "Popis", "Kancelář");
  TNerdaRK14 few;  // zeroed, as a loaded entry's record
  LoadNerdaRK14Project(few, ini, "Device2");
  TNerdaRK14 expected = NewRecord();
  expected.DobaHovoru = 99;
  expected.Popis = "Kancelář";
  EXPECT_EQ(few, expected);
}

}  // namespace
}  // namespace vemo
