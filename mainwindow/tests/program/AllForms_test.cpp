// Every window of the program as it first opens: it fits a laptop
// screen and its status lamp shows a failed poll in red.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "buslink/FieldsUnit.h"
#include "buslink/FormContentUnit.h"
#include "buslink/tests/forms/Screenshot.h"
#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/TypeIntoCombo.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "controls/GaugesUnit.h"
#include "controls/QtScrollBody.h"
#include "mainwindow/FormsUnit.h"
#include "mainwindow/MainModel.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/ProgramForms.h"
#include "sim/SimClock.h"

namespace vemo {
namespace {

// A laptop screen less its title bar and panel: no window may need more.
constexpr int kScreenHeight = 700;
// The same screen at 125 %: 1093 logical pixels across, less the frame.
constexpr int kScaledScreenWidth = 1093 - 16;

class AllFormsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new testing::WorkingFolder();
    SetPorts({&ui_, &progress_, &clock_});
    RegisterProgramFamilies();
    forms_ = new std::vector<QWidget*>(CreateForms(ProgramForms(), {}, ScreenDensity{}));
    // Every window as it first opens: with its content.
    for (QWidget* w : *forms_) EnsureFormContent(*w);
  }
  static void TearDownTestSuite() {
    DestroyForms(*forms_);
    delete forms_;
    SetPorts({});
    delete folder_;
  }

  // The smallest size the user can give the window.
  static QSize Minimum(const QWidget& w) {
    QSize m = w.minimumSize();
    if (w.layout()) m = m.expandedTo(w.layout()->totalMinimumSize());
    return m;
  }

  // The size the window first shows with: its own when it set one, else what
  // its layout asks for.
  static QSize Shown(const QWidget& w) {
    const QSize s = w.testAttribute(Qt::WA_Resized) ? w.size() : w.sizeHint();
    return s.expandedTo(Minimum(w));
  }

  static testing::WorkingFolder* folder_;
  static testing::FakeUi ui_;
  static testing::FakeProgress progress_;
  static sim::VirtualClock clock_;
  static std::vector<QWidget*>* forms_;
};

testing::WorkingFolder* AllFormsTest::folder_ = nullptr;
testing::FakeUi AllFormsTest::ui_;
testing::FakeProgress AllFormsTest::progress_;
sim::VirtualClock AllFormsTest::clock_;
std::vector<QWidget*>* AllFormsTest::forms_ = nullptr;

TEST_F(AllFormsTest, EveryWindowFitsALaptopScreen) {
  ASSERT_GT(forms_->size(), 90u);
  for (QWidget* w : *forms_) {
    const QSize m = Minimum(*w);
    const QSize s = Shown(*w);
    EXPECT_LE(m.width(), kScaledScreenWidth) << w->metaObject()->className();
    EXPECT_LE(m.height(), kScreenHeight) << w->metaObject()->className();
    // It opens, and shrinks, within the height of the screen it is on (the
    // test's screen may differ from a laptop's); within a laptop's width at
    // 125 % (layouts measure in logical pixels, alike at every scale), or a
    // wider test screen's own.
    EXPECT_LE(s.height(), ScreenRoom(w).height()) << w->metaObject()->className();
    EXPECT_LE(m.height(), ScreenRoom(w).height()) << w->metaObject()->className();
    EXPECT_LE(s.width(), std::max(kScaledScreenWidth, ScreenRoom(w).width()))
        << w->metaObject()->className();
    std::printf("%-34s min %4dx%-4d shown %4dx%-4d\n", w->metaObject()->className(), m.width(),
                m.height(), s.width(), s.height());
  }
}

// A button known by its kind alone reads in Czech, as the program's stock
// buttons do; "OK" and "Help" are the program's own words.
TEST_F(AllFormsTest, NoButtonReadsInEnglish) {
  const QStringList english = {"Cancel", "Close", "Yes", "No", "Apply", "Abort", "Retry", "Ignore"};
  int buttons = 0;
  for (QWidget* w : *forms_) {
    for (const QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
      ++buttons;
      EXPECT_FALSE(english.contains(b->text().remove('&').trimmed()))
          << w->metaObject()->className() << " " << b->objectName().toStdString();
    }
  }
  EXPECT_GT(buttons, 500);
}

TEST_F(AllFormsTest, StatusLampsAreLitWhenGoodAndRedWhenNot) {
  // The colours each service window gives its status lamp; the rest light
  // it lime and leave it red.
  const std::map<std::string, std::pair<TColor, TColor>> own = {
      {"vemo::TCorselLorvinServisForm", {clGreen, clRed}},
      {"vemo::TGensaBixServisForm", {clGreen, clMaroon}},
      {"vemo::TGensaBixVovuServisForm", {clGreen, clMaroon}},
      {"vemo::TGensaZRServisForm", {clGreen, clRed}},
      {"vemo::TGensaLorvinServisForm", {clGreen, clRed}},
  };
  int lamps = 0;
  for (QWidget* w : *forms_) {
    const std::string name = w->metaObject()->className();
    auto* lamp = w->findChild<TLEDLabel*>("StatusLED");
    if (!lamp) continue;
    ++lamps;
    const auto it = own.find(name);
    const auto want = it != own.end() ? it->second : std::pair<TColor, TColor>{clLime, clRed};
    EXPECT_EQ(lamp->OnColor(), want.first) << name;
    EXPECT_EQ(lamp->OffColor(), want.second) << name;
  }
  EXPECT_GE(lamps, 10);
}

// Pictures for review: every window as it first opens, with
// VEMO_SCREENSHOT_DIR set (under Xvfb for the window manager's view).
TEST_F(AllFormsTest, Screenshots) {
  if (qEnvironmentVariable("VEMO_SCREENSHOT_DIR").isEmpty()) GTEST_SKIP();
  for (QWidget* w : *forms_) {
    const QString name = QString(w->metaObject()->className()).remove("vemo::") + ".png";
    EXPECT_FALSE(testing::GrabScreenshot(*w, name).isNull()) << name.toStdString();
  }
}

// A number typed into any editable list and committed with Enter stays the
// typed text: it never becomes an item that would shift the stored indexes.
TEST_F(AllFormsTest, EnterInEveryEditableListKeepsTheItemsAndTheTypedText) {
  int lists = 0;
  for (QWidget* w : *forms_) {
    for (QComboBox* combo : w->findChildren<QComboBox*>()) {
      if (!combo->isEditable() || !combo->isEnabled()) continue;
      const std::string name =
          std::string(w->metaObject()->className()) + " " + combo->objectName().toStdString();
      ++lists;
      EXPECT_EQ(combo->insertPolicy(), QComboBox::NoInsert) << name;
      const int items = combo->count();
      const char* typed = combo->findText("197") < 0 ? "197" : "198";
      testing::TypeIntoCombo(combo, typed);
      EXPECT_EQ(combo->count(), items) << name;
      EXPECT_EQ(combo->currentText(), QString(typed)) << name;
      EXPECT_EQ(ComboItemIndex(combo), -1) << name;
    }
  }
  EXPECT_GE(lists, 20);
  std::printf("editable lists: %d\n", lists);
}

}  // namespace
}  // namespace vemo
