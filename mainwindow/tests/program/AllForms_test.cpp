// Every window of the program as it first opens: it fits a laptop
// screen and its status lamp shows a failed poll in red.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QMenu>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "buslink/FieldsUnit.h"
#include "buslink/FormContentUnit.h"
#include "buslink/tests/forms/Screenshot.h"
#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/TypeIntoCombo.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "buslink/tests/support/qt/HelpPages.h"
#include "controls/GaugesUnit.h"
#include "controls/QtScrollBody.h"
#include "mainwindow/FormsUnit.h"
#include "mainwindow/MainModel.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/ProgramForms.h"
#include "platform/IniFile.h"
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

// Every "Nápověda" button and menu item of every window, as the window first
// opens, with data/ as the working folder: each opens a page that ships, none
// tells the user the page is missing.
TEST_F(AllFormsTest, EveryHelpButtonOpensAShippedPage) {
  // Help that is no page of its own as the window first opens.
  const std::set<std::string> notAPage = {
      "vemo::TI2CAnalyzer BitBtn3",       // writes the legend into the log
      "vemo::TAkceForm HelpBtn",          // the page of the panel form that opens it
      "vemo::TAnyDeviceForm HelpButton",  // the page of the device definition loaded
  };
  testing::HelpPages help;
  int asked = 0;
  auto ask = [&](QWidget* w, const QString& name, const std::function<void()>& click) {
    const std::string where = std::string(w->metaObject()->className()) + " " + name.toStdString();
    if (notAPage.count(where)) return;
    ui_.messages.clear();
    help.opened.clear();
    click();
    ++asked;
    for (const auto& m : ui_.messages) ADD_FAILURE() << where << ": " << m.text;
    ASSERT_EQ(help.opened.size(), 1u) << where;
    EXPECT_TRUE(std::filesystem::is_regular_file(help.opened[0]))
        << where << ": " << help.opened[0];
  };
  auto isHelp = [](QString text) { return text.remove('&').trimmed() == "Nápověda"; };
  for (QWidget* w : *forms_) {
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
      if (isHelp(b->text()) && b->isEnabled()) ask(w, b->objectName(), [b] { b->click(); });
    for (QAction* a : w->findChildren<QAction*>())
      if (isHelp(a->text()) && a->isEnabled() && !a->menu())
        ask(w, a->objectName(), [a] { a->trigger(); });
  }
  ui_.messages.clear();
  EXPECT_GE(asked, 20);
  std::printf("%d help buttons and items open a shipped page\n", asked);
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

// Every window as it first opens draws itself; with VEMO_SCREENSHOT_DIR set
// the pictures are kept for review (under Xvfb for the window manager's view).
TEST_F(AllFormsTest, Screenshots) {
  // Windows that open empty until they are given their content.
  const std::set<std::string> blank = {
      "TWaitForm",             // the text of the wait it is shown for
      "TAnyDeviceServisForm",  // the device definition's controls
  };
  for (QWidget* w : *forms_) {
    const QString name = QString(w->metaObject()->className()).remove("vemo::");
    const QImage img = testing::GrabScreenshot(*w, name + ".png");
    ASSERT_FALSE(img.isNull()) << name.toStdString();
    EXPECT_EQ(testing::ShowsSomething(img), !blank.count(name.toStdString())) << name.toStdString();
  }
}

// What is typed into any editable list and committed with Enter stays the
// typed text: a hex digit, a number or the start of an item is never
// completed into an item nor added as one. The field's rules read the shown
// text and the item only an exact match selects; the settings file keeps the
// text.
TEST_F(AllFormsTest, EveryEditableListKeepsWhatIsTyped) {
  int lists = 0;
  for (QWidget* w : *forms_) {
    for (QComboBox* combo : w->findChildren<QComboBox*>()) {
      if (!combo->isEditable() || !combo->isEnabled()) continue;
      const std::string name =
          std::string(w->metaObject()->className()) + " " + combo->objectName().toStdString();
      ++lists;
      EXPECT_EQ(combo->insertPolicy(), QComboBox::NoInsert) << name;
      const int items = combo->count();
      std::vector<QString> typed = {"197", "198"};
      for (const char c : std::string("abcdefABCDEF")) typed.push_back(QString(QChar(c)));
      for (int i = 0; i < items; ++i) {
        const QString item = combo->itemText(i);
        if (item.size() > 1) typed.push_back(item.left(std::max<qsizetype>(1, item.size() / 2)));
      }
      for (const QString& t : typed) {
        testing::TypeIntoCombo(combo, t.toUtf8().constData());
        const std::string trace = name + " typed \"" + t.toStdString() + "\"";
        EXPECT_EQ(combo->count(), items) << trace;
        EXPECT_EQ(combo->currentText().toStdString(), t.toStdString()) << trace;
        EXPECT_EQ(ComboItemIndex(combo),
                  combo->findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive))
            << trace;
        IniFile ini;
        SaveControlToIni(combo, ini, "Pole");
        if (!combo->objectName().isEmpty() &&
            combo->property(kTagProperty).toInt() != kNotStoredTag) {
          EXPECT_EQ(ini.ReadString("Pole", combo->objectName().toStdString(), "?"), t.toStdString())
              << trace;
        }
      }
    }
  }
  EXPECT_GE(lists, 20);
  std::printf("editable lists: %d\n", lists);
}

}  // namespace
}  // namespace vemo
