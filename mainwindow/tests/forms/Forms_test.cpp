/*
 * Checks how forms are scaled to the screen density and in which order they are created at
 * start-up. The scaling tests call ScaleControl on plain widgets and compare geometries. The
 * creation tests pass CreateForms a small table of probe factories, each of which logs its name
 * and returns a form with one button inside. Forms in slots below kScaledFormCount are rescaled,
 * and the later ones keep their designed geometry.
 */
#include <gtest/gtest.h>

#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QRect>
#include <QScrollBar>
#include <QWidget>
#include <string>
#include <vector>

#include "mainwindow/FormsUnit.h"

namespace vemo {
namespace {

const ScreenDensity k96{96, 96, 96};
const ScreenDensity k120{120, 120, 120};

// The button is a child of a child, so a walk that visited it twice would give 4 * 1.25 * 1.25 =
// 6.25 instead of 5.
TEST(ScaleControl, ControlInsidePanelIsScaledOnce) {
  QWidget form;
  form.setGeometry(100, 50, 400, 300);
  auto* panel = new QFrame(&form);
  panel->setGeometry(10, 10, 100, 50);
  auto* button = new QPushButton("OK", panel);
  button->setGeometry(4, 4, 40, 20);

  ScaleControl(form, 96, k120);
  EXPECT_EQ(form.pos(), QPoint(125, 63));  // 62.5 rounds away from zero
  EXPECT_EQ(form.size(), QSize(500, 375));
  EXPECT_EQ(panel->geometry(), QRect(13, 13, 125, 63));
  EXPECT_EQ(button->geometry(), QRect(5, 5, 50, 25));
}

TEST(ScaleControl, HorizontalAndVerticalDensitiesApartAndEqualDensityDoesNothing) {
  QWidget form;
  form.setGeometry(10, 20, 200, 100);
  auto* child = new QPushButton("x", &form);
  child->setGeometry(8, 8, 80, 24);

  ScaleControl(form, 96, k96);
  EXPECT_EQ(form.geometry(), QRect(10, 20, 200, 100));
  EXPECT_EQ(child->geometry(), QRect(8, 8, 80, 24));

  // The second value scales x and width, the third y and height: 10 * 144 / 96 = 15 and 20 * 192 /
  // 96 = 40. The first value, 120, shows in none of the expected numbers.
  ScaleControl(form, 96, ScreenDensity{120, 144, 192});
  EXPECT_EQ(form.geometry(), QRect(15, 40, 300, 200));
  EXPECT_EQ(child->geometry(), QRect(12, 16, 120, 48));
}

// The scroll bar is a widget inside the list, so a plain walk over all child widgets would reach
// it too. It has to keep its geometry while the list itself doubles.
TEST(ScaleControl, PartsOfAListAreNotControls) {
  QWidget form;
  form.setGeometry(0, 0, 300, 300);
  auto* list = new QListWidget(&form);
  list->setGeometry(8, 8, 200, 200);
  const QRect barBefore = list->verticalScrollBar()->geometry();
  ScaleControl(form, 96, ScreenDensity{192, 192, 192});
  EXPECT_EQ(list->geometry(), QRect(16, 16, 400, 400));
  EXPECT_EQ(list->verticalScrollBar()->geometry(), barBefore);
}

// Forms made by the test table, in the order they were created.
std::vector<std::string>& Created() {
  // The list lives as long as the program, so a test that compares it has to clear it first.
  static std::vector<std::string> names;
  return names;
}

// The name is a template argument so that each form gets its own plain function to put in the
// table. This needs named arrays such as kMain, since a string literal cannot be a template
// argument.
template <const char* Name>
QWidget* MakeProbe() {
  Created().push_back(Name);
  auto* w = new QWidget();
  w->setObjectName(Name);
  // These numbers and the button's below are repeated as designed and designedInner in the scaling
  // test and have to change together.
  w->setGeometry(40, 20, 200, 100);
  auto* inner = new QPushButton("x", w);
  inner->setObjectName("inner");
  inner->setGeometry(8, 4, 80, 24);
  return w;
}

constexpr char kMain[] = "TMainForm";
constexpr char kProgress[] = "TProgressForm";
constexpr char kLastScaled[] = "TTelefonBixForm23";
constexpr char kSpi[] = "TSPIForm";
constexpr char kLast[] = "TNerdaRK14ServisForm";

// Listed out of order: creation follows the start-up order.
const FormFactory kProbes[] = {
    {"TNerdaRK14ServisForm", &MakeProbe<kLast>},
    {"TSPIForm", &MakeProbe<kSpi>},
    {"TTelefonBixForm23", &MakeProbe<kLastScaled>},
    {"TProgressForm", &MakeProbe<kProgress>},
    {"TMainForm", &MakeProbe<kMain>},
};

TEST(CreateForms, CreatesInStartUpOrder) {
  Created().clear();
  std::vector<QWidget*> forms = CreateForms(kProbes, {}, k96);
  EXPECT_EQ(Created(), (std::vector<std::string>{kMain, kProgress, kLastScaled, kSpi, kLast}));
  ASSERT_EQ(forms.size(), 5u);
  EXPECT_EQ(forms[0]->objectName(), kMain);
  DestroyForms(forms);
  EXPECT_TRUE(forms.empty());
}

// The option states the density the forms count as designed for, and the factor is the screen's
// density over it: 96 / 48 = 2 turns x = 40 into 80, and 120 / 96 = 1.25 turns it into 50. A value
// of 47 falls back to 96, while 48 is accepted. A -d followed by another option counts as having
// no value.
TEST(CreateForms, TheLastSevenAreNeverScaled) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    ScreenDensity screen;
    QRect early;  // forms created before the rescale
    QRect inner;  // their button
  };
  const QRect designed(40, 20, 200, 100);
  const QRect designedInner(8, 4, 80, 24);
  const Case cases[] = {
      {"no option on 96 dpi", {}, k96, designed, designedInner},
      {"no option on 120 dpi", {}, k120, QRect(50, 25, 250, 125), QRect(10, 5, 100, 30)},
      {"120 on 120 dpi", {"-d", "120"}, k120, designed, designedInner},
      {"noset", {"--DPI=noset"}, k120, designed, designedInner},
      {"48 on 96 dpi", {"--DPI=48"}, k96, QRect(80, 40, 400, 200), QRect(16, 8, 160, 48)},
      {"47 counts as 96", {"-d", "47"}, k96, designed, designedInner},
      {"short form without value",
       {"-d", "-x"},
       k120,
       QRect(50, 25, 250, 125),
       QRect(10, 5, 100, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<QWidget*> forms = CreateForms(kProbes, c.args, c.screen);
    ASSERT_EQ(forms.size(), 5u);
    for (size_t i = 0; i < forms.size(); ++i) {
      // The slot is looked up by object name, because the probes are only a few of the real forms
      // and their index in the vector says nothing about the limit.
      const bool late = FormSlot(forms[i]->objectName().toStdString()) >= kScaledFormCount;
      SCOPED_TRACE(forms[i]->objectName().toStdString());
      EXPECT_EQ(forms[i]->geometry(), late ? designed : c.early);
      EXPECT_EQ(forms[i]->findChild<QWidget*>("inner")->geometry(), late ? designedInner : c.inner);
    }
    DestroyForms(forms);
  }
}

TEST(FormOrder, SlotsOfTheStartUpOrder) {
  EXPECT_EQ(FormSlot("TMainForm"), 0);
  // Slots count positions in the full start-up order, so this form has slot 4 although it comes
  // second among the probes.
  EXPECT_EQ(FormSlot("TProgressForm"), 4);
  EXPECT_EQ(FormSlot("TTelefonBixForm23"), kScaledFormCount - 1);
  EXPECT_EQ(FormSlot("TTelefonBixVovu23ServisForm"), kScaledFormCount);
  EXPECT_EQ(FormSlot("TNerdaRK14ServisForm"), kScaledFormCount + kLateFormCount - 1);
  // An unknown name gives -1, which also lies below kScaledFormCount, so a comparison with the
  // limit alone would take it for an early form.
  EXPECT_EQ(FormSlot("TNoSuchForm"), -1);
}

}  // namespace
}  // namespace vemo
