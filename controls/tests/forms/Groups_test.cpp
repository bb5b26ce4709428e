/*
 * Drives the radio and check groups with real mouse clicks and with calls from code, and compares
 * the selection with the callbacks received. The two groups differ in what they report: the radio
 * group's OnClick also runs when code changes the selection, while the check group's OnItemClick
 * stays silent for SetChecked.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include "controls/GroupsUnit.h"

namespace vemo {
namespace {

// Aims near the left edge, at the indicator, because a button stretched across the group need not
// react to a click in its empty middle.
void Click(QAbstractButton* b) {
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

TEST(RadioGroupTest, OneItemOrNoneAndAClickPerChange) {
  TRadioGroup g;
  g.SetItems({"Vypnuto", "Den", "Noc"});
  g.resize(200, 120);
  g.show();
  int clicks = 0;
  g.OnClick = [&] { ++clicks; };
  EXPECT_EQ(g.ItemIndex(), -1);

  Click(g.ItemButton(1));
  EXPECT_EQ(g.ItemIndex(), 1);
  EXPECT_EQ(clicks, 1);
  Click(g.ItemButton(1));  // the selected item stays selected
  EXPECT_EQ(g.ItemIndex(), 1);
  EXPECT_TRUE(g.ItemButton(1)->isChecked());
  EXPECT_EQ(clicks, 1);
  Click(g.ItemButton(2));
  EXPECT_EQ(g.ItemIndex(), 2);
  EXPECT_FALSE(g.ItemButton(1)->isChecked());
  EXPECT_EQ(clicks, 2);

  g.SetItemIndex(0);  // set by the form: also a click
  EXPECT_EQ(clicks, 3);
  g.SetItemIndex(0);
  EXPECT_EQ(clicks, 3);
  // 3 is one past the last item and -2 is below -1, the value for no selection; neither moves the
  // index or counts as a click.
  g.SetItemIndex(3);  // no such item: kept
  g.SetItemIndex(-2);
  EXPECT_EQ(g.ItemIndex(), 0);
  g.SetItemIndex(-1);
  EXPECT_EQ(g.ItemIndex(), -1);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(g.ItemButton(i)->isChecked());
  EXPECT_EQ(clicks, 4);

  g.SetItemIndex(2);
  g.SetItems({"A", "B"});  // new items: nothing selected
  EXPECT_EQ(g.ItemIndex(), -1);
  EXPECT_EQ(g.Items(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(g.ItemButton(2), nullptr);
}

TEST(CheckGroupTest, ItemsAndUserClicks) {
  TCheckGroup g;
  g.SetItems({"Vstup 1", "Vstup 2"});
  g.AddItem("Vstup 3");
  g.resize(200, 120);
  g.show();
  std::vector<int> clicked;
  g.OnItemClick = [&](int i) { clicked.push_back(i); };
  g.SetChecked(1, true);
  g.SetChecked(5, true);  // ignored
  EXPECT_FALSE(g.Checked(5));
  EXPECT_TRUE(clicked.empty());
  Click(g.ItemButton(2));
  // Item 1 was checked from code, so this click unchecks it.
  Click(g.ItemButton(1));
  EXPECT_EQ(clicked, (std::vector<int>{2, 1}));
  EXPECT_EQ(g.CheckedItems(), (std::vector<bool>{false, false, true}));
}

TEST(CheckGroupTest, ColumnsFillRowsFirst) {
  TCheckGroup g;
  g.SetItems({"1", "2", "3", "4", "5"});
  g.SetColumns(0);
  EXPECT_EQ(g.Columns(), 1);
  g.SetColumns(2);
  g.resize(300, 150);
  g.show();
  // Lets the layout place the buttons before their positions are compared.
  QApplication::processEvents();
  EXPECT_EQ(g.ItemButton(0)->y(), g.ItemButton(1)->y());
  EXPECT_LT(g.ItemButton(0)->x(), g.ItemButton(1)->x());
  EXPECT_EQ(g.ItemButton(0)->x(), g.ItemButton(2)->x());
  EXPECT_LT(g.ItemButton(0)->y(), g.ItemButton(2)->y());
}

}  // namespace
}  // namespace vemo
