// Start-up makes every form but builds only the main window: each other
// form's content comes with its first show or first use, and is then what a
// form built at once has.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "devices/other/ZdrojUnit.h"
#include "mainwindow/FormsUnit.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/ProgramForms.h"
#include "sim/SimClock.h"

namespace vemo {
namespace {

// Forms that start-up shows or needs whole: built with the window.
const char* const kBuiltAtStart[] = {"vemo::TMainForm"};

std::string ClassOf(const QWidget& w) { return w.metaObject()->className(); }

// What a form holds: every control, its name and what it shows.
std::vector<std::string> Signature(const QWidget& form) {
  std::vector<std::string> lines;
  for (const QWidget* w : form.findChildren<QWidget*>()) {
    std::string line = ClassOf(*w) + " " + w->objectName().toStdString();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) line += " =" + e->text().toStdString();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
      line += " =" + b->text().toStdString() + (b->isChecked() ? " [x]" : "");
    if (auto* c = qobject_cast<const QComboBox*>(w))
      line += " =" + std::to_string(c->count()) + ":" + c->currentText().toStdString();
    if (auto* l = qobject_cast<const QLabel*>(w)) line += " =" + l->text().toStdString();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) line += " =" + s->text().toStdString();
    if (auto* v = qobject_cast<const QAbstractItemView*>(w); v && v->model())
      line += " =" + std::to_string(v->model()->rowCount()) + "x" +
              std::to_string(v->model()->columnCount());
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w))
      line += " =" + t->toPlainText().toStdString();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) line += " =" + t->toPlainText().toStdString();
    line += w->isEnabled() ? "" : " (off)";
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

class LazyFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPorts({&ui_, &progress_, &clock_});
    RegisterProgramFamilies();
  }
  void TearDown() override { SetPorts({}); }

  testing::WorkingFolder folder_;
  testing::FakeUi ui_;
  testing::FakeProgress progress_;
  sim::VirtualClock clock_;
};

TEST_F(LazyFormsTest, StartUpBuildsOnlyTheMainWindow) {
  std::vector<QWidget*> forms = CreateForms(ProgramForms(), {}, ScreenDensity{});
  ASSERT_EQ(forms.size(), kFormOrder.size());
  // The message loop's first turns, before any form is opened.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  for (QWidget* w : forms) {
    const std::string name = ClassOf(*w);
    const bool atStart = std::find(std::begin(kBuiltAtStart), std::end(kBuiltAtStart), name) !=
                         std::end(kBuiltAtStart);
    if (atStart) continue;
    // A form without deferred content makes no controls until it is used.
    if (ContentOf(*w)) {
      EXPECT_TRUE(FormContentPending(*w)) << name << " is built at start-up";
    }
    EXPECT_TRUE(w->findChildren<QWidget*>().isEmpty()) << name << " makes controls at start-up";
  }
  // A form shown is built before it first paints.
  QWidget* shown = ZdrojForm.Raw();
  shown->show();
  EXPECT_FALSE(FormContentPending(*shown)) << ClassOf(*shown);
  EXPECT_FALSE(shown->findChildren<QWidget*>().isEmpty()) << ClassOf(*shown);
  shown->hide();
  DestroyForms(forms);
}

TEST_F(LazyFormsTest, AFormBuiltLaterHoldsWhatAFormBuiltAtOnceHolds) {
  std::map<std::string, std::vector<std::string>> later;
  // Kept until the end: a form built at once below may reach another form
  // through its variable before that form is made again.
  std::vector<QWidget*> deferred = CreateForms(ProgramForms(), {}, ScreenDensity{});
  for (QWidget* w : deferred) {
    EnsureFormContent(*w);
    later[ClassOf(*w)] = Signature(*w);
  }
  // The same table with nothing deferred: each form builds in its constructor.
  std::vector<QWidget*> forms;
  for (const FormFactory& f : ProgramForms()) forms.push_back(f.create());
  for (QWidget* w : forms) {
    EXPECT_FALSE(FormContentPending(*w)) << ClassOf(*w);
    EXPECT_EQ(Signature(*w), later[ClassOf(*w)]) << ClassOf(*w);
  }
  // The variables hold the forms made last: those go last.
  DestroyForms(deferred);
  DestroyForms(forms);
}

}  // namespace
}  // namespace vemo
