/*
 * Checks the time source's functions directly, with no bus: a clock answer turned into text, the
 * weekday calculation, the frame that sets the clock, and the record's way into the memory image
 * and the project file. In both frames the time travels as packed BCD in the order seconds,
 * minutes, hours, day, weekday, month, year.
 */
#include "devices/other/ZdrojCasu.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "mainwindow/Devices.h"
#include "platform/IniFile.h"

namespace vemo {
namespace {

// A clock answer from 30 with the seven time bytes, bytes 5-6 = `item`.
std::vector<uint8_t> Answer(std::array<uint8_t, 7> time, int item = 11) {
  std::vector<uint8_t> f{15, 255, 30, 16, 0, uint8_t(item), uint8_t(item >> 8), 7};
  f.insert(f.end(), time.begin(), time.end());
  // Left at 0 and not filled with a sum; the good cases below still decode, so the text function
  // does not check this byte.
  f.push_back(0);
  return f;
}

TEST(ZdrojCasu, ClockAnswerTexts) {
  struct Case {
    std::vector<uint8_t> frame;
    const char* text;
  };
  // The top bit of the seconds marks a wrong setting: D9 is that bit plus 59. The time is shown
  // all the same, behind the prefix. Item 11 + 256 has the right low byte, so both item bytes must
  // be compared.
  const Case cases[] = {
      {Answer({0x09, 0x05, 0x07, 0x03, 6, 0x05, 0x25}), "3.5. 2025   7:05:09 Sobota"},
      {Answer({0x80, 0x00, 0x00, 0x01, 0, 0x01, 0x00}),
       "Chybné nastavení: \r\n1.1. 2000   0:00:00 Neděle"},
      {Answer({0xD9, 0x59, 0x23, 0x31, 3, 0x12, 0x99}),
       "Chybné nastavení: \r\n31.12. 2099   23:59:59 Středa"},
      // A year below ten keeps its place: 2005, not 205.
      {Answer({0x30, 0x10, 0x12, 0x15, 1, 0x08, 0x05}), "15.8. 2005   12:10:30 Pondělí"},
      {Answer({0x00, 0x00, 0x00, 0x01, 7, 0x01, 0x24}), "1.1. 2024   0:00:00 ???"},
      {Answer({0x09, 0x05, 0x07, 0x03, 6, 0x05, 0x25}, 12), "Čas=Chyba zjištění"},
      {Answer({0x09, 0x05, 0x07, 0x03, 6, 0x05, 0x25}, 11 + 256), "Čas=Chyba zjištění"},
      {{15, 255, 30, 9, 0, 11, 0, 7, 0}, "Čas=Chyba zjištění"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ClockAnswerText(c.frame.data(), c.frame.size()), c.text);
  }
}

TEST(ZdrojCasu, WeekdayCountsFromSunday) {
  EXPECT_EQ(DayOfWeek(2025, 5, 3), 6);
  EXPECT_EQ(DayOfWeek(2026, 12, 20), 0);
  EXPECT_EQ(DayOfWeek(2024, 2, 29), 4);
  EXPECT_EQ(DayOfWeek(2000, 1, 1), 6);
  // 2100 is not a leap year; counting a 29 February in it would give 2.
  EXPECT_EQ(DayOfWeek(2100, 3, 1), 1);
}

TEST(ZdrojCasu, SetClockFrameIsPackedBcdWithItsSum) {
  const auto f = SetClockFrame(30, {2026, 12, 20, 23, 59, 58});
  // The weekday 0 is not among the arguments, so it is worked out from the date. The year keeps
  // its last two digits.
  const std::array<uint8_t, 15> head{15,   30,   255,  16, 0,    11,   0,   7,
                                     0x58, 0x59, 0x23, 0x20, 0, 0x12, 0x26};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), f.begin()));
  int sum = 0;
  // The last byte is the sum of those before it, cut to eight bits, so the loop leaves it out.
  for (size_t i = 0; i + 1 < f.size(); ++i) sum += f[i];
  EXPECT_EQ(f[15], uint8_t(sum));
}

TEST(ZdrojCasu, ImageAndProjectKeys) {
  // Encoding touches bytes 1 and 2 alone: the ID in front and the nines behind must survive. 300
  // is cut to 300 - 256 = 44, which is what decoding gives back.
  std::array<uint8_t, 8> img{30, 9, 9, 9, 9, 9, 9, 9};
  EncodeZdrojCasu({300, 1}, img.data());
  EXPECT_EQ(img, (std::array<uint8_t, 8>{30, 44, 1, 9, 9, 9, 9, 9}));
  TZdrojCasu r;
  DecodeZdrojCasu(r, img.data());
  EXPECT_EQ(r, (TZdrojCasu{44, 1}));
  EXPECT_EQ(ZdrojCasuDefaults(), (TZdrojCasu{60, 1}));

  TZarizeni e;
  e.Parametry = MakeRecord(TZdrojCasu{15, 0});
  IniFile ini;
  SaveZdrojCasuProject(e, ini, "Device3");
  EXPECT_EQ(ini.ReadSection("Device3"), (std::vector<std::string>{"VysilaniCasu", "Konfigurace"}));
  // A fresh record, so 15 and 0 can only come from the file.
  e.Parametry = MakeRecord<TZdrojCasu>();
  LoadZdrojCasuProject(e, ini, "Device3");
  EXPECT_EQ(*e.Record<TZdrojCasu>(), (TZdrojCasu{15, 0}));
  IniFile empty;
  LoadZdrojCasuProject(e, empty, "Device3");
  EXPECT_EQ(*e.Record<TZdrojCasu>(), (TZdrojCasu{60, 1}));
}

}  // namespace
}  // namespace vemo
