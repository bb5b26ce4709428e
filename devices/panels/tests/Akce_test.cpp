// The actions dialog's rules: names, OK's checks on a copy and the shading.
#include "devices/panels/Akce.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

TActionTable SampleTable() {
  TActionTable t{};
  t[0] = {1, 3, 1, 5, 0, 0, 0, 0};
  t[1] = {2, 9, 0, 0, 0, 0, 0, 0};  // a code the dialog has no name for
  t[7] = {255, 7, 10, 20, 30, 40, 50, 60};
  return t;
}

TEST(AkceTest, NamesAndPickListOrder) {
  EXPECT_EQ(AkceCommandName(3), "Dveře");
  EXPECT_EQ(AkceCommandName(9), "Nepřiřazeno");
  EXPECT_EQ(AkceCommandName(-1), "Nepřiřazeno");
  std::vector<std::string> pick;
  for (int code : kAkcePickOrder) pick.push_back(kAkceCommandNames[size_t(code)]);
  EXPECT_EQ(pick,
            (std::vector<std::string>{"Nepřiřazeno", "Další kamera", "Přepnutí kamery", "Dveře",
                                      "Byte příkaz", "Skript", "Dveře skupiny", "Dveře rozsahu"}));
  EXPECT_EQ(AkceCommandCode("Dveře rozsahu"), 7);
  EXPECT_EQ(AkceCommandCode("12"), 12);
  EXPECT_EQ(AkceCommandCode("dveře"), -1);
}

TEST(AkceTest, OkStoresTheCopyOnlyWhenEveryRowPasses) {
  const TActionTable before = SampleTable();
  AkceTexts t = ActionsToTexts(before);
  EXPECT_EQ(t[1][kAkceCommandCol], "Nepřiřazeno");
  EXPECT_EQ(t[7][kAkceParam1Col + 5], "60");

  TActionTable table = before;
  AkceError err;
  ASSERT_TRUE(ParseActionTexts(t, table, err));
  EXPECT_EQ(table[1][kActionCommand], 0);  // a stored 9 comes back as 0
  EXPECT_EQ(table[7], before[7]);

  t[2][kAkceCommandCol] = "9";  // typed codes are accepted
  ASSERT_TRUE(ParseActionTexts(t, table, err));
  EXPECT_EQ(table[2][kActionCommand], 9);

  struct Case {
    int row, col;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {3, kAkceButtonCol, "256", "ID musí být v rozsahu 0-255"},
      {0, kAkceButtonCol, "x", "ID musí být v rozsahu 0-255"},
      {4, kAkceCommandCol, "Kamera", "Chybný příkaz"},
      {4, kAkceCommandCol, "256", "Chybný příkaz"},
      // Parameters a command does not use are checked as well.
      {5, kAkceParam1Col + 4, "a", "Číslo musí být v rozsahu 0-255"},
      {6, kAkceParam1Col, "-1", "Číslo musí být v rozsahu 0-255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AkceTexts bad = t;
    bad[size_t(c.row)][size_t(c.col)] = c.text;
    TActionTable kept = before;
    AkceError e;
    EXPECT_FALSE(ParseActionTexts(bad, kept, e));
    EXPECT_EQ(e.row, c.row);
    EXPECT_EQ(e.col, c.col);
    EXPECT_EQ(e.text, c.message);
    EXPECT_EQ(kept, before);
  }
}

TEST(AkceTest, ShadingFollowsTheCommand) {
  AkceTexts t = ActionsToTexts(SampleTable());
  // "Dveře" uses parameters 1-2.
  for (int j = 0; j < 6; ++j)
    EXPECT_EQ(AkceCellShade(t, 0, kAkceParam1Col + j),
              j < 2 ? AkceShade::Normal : AkceShade::Unused)
        << j;
  // "Nepřiřazeno": all shaded, also over a bad value.
  t[1][kAkceParam1Col] = "abc";
  EXPECT_EQ(AkceCellShade(t, 1, kAkceParam1Col), AkceShade::Unused);
  // "Dveře rozsahu" uses four; a bad used one is light red.
  t[7][kAkceParam1Col + 1] = "300";
  EXPECT_EQ(AkceCellShade(t, 7, kAkceParam1Col + 1), AkceShade::Invalid);
  EXPECT_EQ(AkceCellShade(t, 7, kAkceParam1Col + 3), AkceShade::Normal);
  EXPECT_EQ(AkceCellShade(t, 7, kAkceParam1Col + 4), AkceShade::Unused);
  t[7][kAkceButtonCol] = "-";
  EXPECT_EQ(AkceCellShade(t, 7, kAkceButtonCol), AkceShade::Invalid);
  t[7][kAkceCommandCol] = "7";  // a number is no name
  EXPECT_EQ(AkceCellShade(t, 7, kAkceCommandCol), AkceShade::Invalid);
  EXPECT_EQ(AkceCellShade(t, 0, kAkceCommandCol), AkceShade::Normal);
}

}  // namespace
}  // namespace vemo
