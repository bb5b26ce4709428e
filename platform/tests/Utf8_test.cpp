// UTF-8 checks and cuts of the texts that go into device fields.
#include "platform/Utf8.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

TEST(Utf8Test, WellFormedTexts) {
  for (const char* ok :
       {"", "heslo", "heslo č", "Žluťoučký kůň", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"})
    EXPECT_TRUE(IsValidUtf8(ok)) << ok;
  // These are, in order, bytes with no valid continuation, an overlong NUL, a surrogate, a code
  // point above U+10FFFF, a lone continuation byte and a sequence cut short.
  for (const char* bad : {"\xFF", "\xE8", "heslo \xE8", "\xC4", "\xC0\x80", "\xED\xA0\x80",
                          "\xF4\x90\x80\x80", "\x8D", "\xE2\x82"})
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
}

TEST(Utf8Test, CutsKeepWholeCharacters) {
  struct Case {
    const char* text;
    // Counted in bytes, not characters: "heslo č" takes 8, so a limit of 7 would split the
    // two-byte č and the cut falls back to 6.
    size_t max;
    const char* cut;
  } const cases[] = {
      {"heslo č", 16, "heslo č"},
      {"heslo č", 7, "heslo "},
      {"heslo č", 8, "heslo č"},
      {"Čtečka na dvoře", 16, "Čtečka na dvo"},
      {"ččč", 5, "čč"},
      {"č", 1, ""},
      {"abc", 0, ""},
      {"\xF0\x9F\x98\x80x", 3, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8Prefix(c.text, c.max), c.cut) << c.text << " " << c.max;
}

TEST(Utf8Test, DeviceBytesAlwaysGiveAText) {
  EXPECT_EQ(DeviceBytesToText("heslo \xC4\x8D"), "heslo č");
  // Single-byte texts and erased memory as Windows-1250.
  EXPECT_EQ(DeviceBytesToText("heslo \xE8"), "heslo č");
  EXPECT_EQ(DeviceBytesToText("\xFF\xFF"), "˙˙");
  // Windows-1250 assigns no character to the first five bytes, yet the result must still be valid
  // UTF-8.
  EXPECT_TRUE(IsValidUtf8(DeviceBytesToText("\x81\x83\x88\x90\x98\xC4")));
}

}  // namespace
}  // namespace vemo
