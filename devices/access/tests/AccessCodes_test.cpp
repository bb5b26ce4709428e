// The code checks and the name tables of the access lists.
#include "devices/access/AccessCodes.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

TEST(AccessCodesTest, CodeChecks) {
  struct Case {
    bool hex;
    const char* text;
    int count;
    bool ok;
  };
  // The count is in digits for decimal codes but in bytes for hex ones, so 5 asks for ten hex
  // digits of either case. A count of 0 differs too: the decimal check then accepts just the empty
  // text, while the hex check accepts any even number of digits, none included.
  const Case cases[] = {
      {false, "907381", 6, true},
      {false, "90738", 6, false},
      {false, "9073a1", 6, false},
      {false, "", 0, true},
      {false, "1", 0, false},
      {true, "0a1B2c3D4e", 5, true},
      {true, "0A1B2C3D4", 5, false},
      {true, "ABCDEF", 0, true},
      {true, "12G4", 0, false},
      {true, "", 5, false},
      {true, "", 0, true},
      {true, "ABC", 0, false},
      {true, "0A1B2C3D4E5F", 5, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.hex ? IsHexCode(c.text, c.count) : IsDecimalCode(c.text, c.count), c.ok)
        << (c.hex ? "hex " : "dec ") << c.text << " " << c.count;
  }
}

TEST(AccessCodesTest, CardTypesAndRolesMatchOnlyTheExactNames) {
  // "Heslo" has a code yet is not a card type, so the two functions must not be used for one
  // another. Case and a trailing space count as differences, and an unknown name gives -1.
  EXPECT_EQ(NameToCardType("Heslo"), 37);
  EXPECT_FALSE(IsCardTypeName("Heslo"));
  EXPECT_EQ(NameToCardType("Desfire"), -1);
  EXPECT_FALSE(IsCardTypeName("Desfire"));
  EXPECT_EQ(NameToCardType("mifare 1k"), -1);
  EXPECT_EQ(NameToCardType("MiFare 1k "), -1);
  EXPECT_EQ(NameToCardType("DesFire"), 6);
  EXPECT_TRUE(IsCardTypeName("Jiná MiFare"));
  EXPECT_EQ(NameToCardType("Jiná MiFare"), 10);
  for (int code : {0, 9, 11, 31, 36, 38, 47, 49, 63, 65, 255, -1})
    EXPECT_EQ(CardTypeToName(code), "") << code;
  EXPECT_EQ(CardTypeToName(64), "iButton");
  // Every named code converts both ways.
  for (int code = 0; code < 70; ++code) {
    const std::string name = CardTypeToName(code);
    if (!name.empty()) {
      EXPECT_EQ(NameToCardType(name), code);
    }
  }
  EXPECT_EQ(NameToAccessRole("uživatel"), -1);
  EXPECT_EQ(NameToAccessRole("Uživatel"), 1);
  EXPECT_EQ(NameToAccessRole("Jmenovka"), 6);
  // Roles 2 and 5 have no name and give an empty text.
  EXPECT_EQ(AccessRoleToName(2), "");
  EXPECT_EQ(AccessRoleToName(5), "");
  EXPECT_EQ(AccessRoleToName(4), "Delete");
  EXPECT_EQ(AccessRoleToName(3), "Master");
}

}  // namespace
}  // namespace vemo
