// Start-up wires the progress window, the password dialog and the service
// hub to the ports and the main window without building them; each builds
// when it is first used and then works as one built at once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <string>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "buslink/HesloUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/ProgressUnit.h"
#include "buslink/QtDialogPorts.h"
#include "buslink/tests/forms/ModalRun.h"
#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "controls/GaugesUnit.h"
#include "mainwindow/FormsUnit.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/ProgramForms.h"
#include "sim/SimClock.h"
#include "tools/ServisControlUnit.h"

namespace vemo {
namespace {

class SharedWindowsWiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPorts({&ui_, &progress_, &clock_});
    RegisterProgramFamilies();
    forms_ = CreateForms(ProgramForms(), {}, ScreenDensity{});
  }
  void TearDown() override {
    SetPorts({&ui_, &progress_, &clock_});
    DestroyForms(forms_);
    SetPorts({});
  }

  testing::WorkingFolder folder_;
  testing::FakeUi ui_;
  testing::FakeProgress progress_;
  sim::VirtualClock clock_;
  std::vector<QWidget*> forms_;
};

// Qt posts each new widget a polish request; the message loop's first pass
// must not answer it by building every form.
TEST_F(SharedWindowsWiringTest, TheFirstPassOfTheMessageLoopBuildsNoForm) {
  MainForm->show();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  for (QWidget* w : forms_) {
    if (w == MainForm || !ContentOf(*w)) continue;
    EXPECT_TRUE(FormContentPending(*w)) << w->metaObject()->className();
  }
  // Shown, a form is polished and built as before.
  ProgressForm.Raw()->show();
  EXPECT_FALSE(FormContentPending(*ProgressForm.Raw()));
  EXPECT_TRUE(ProgressForm.Raw()->testAttribute(Qt::WA_WState_Polished));
  ProgressForm.Raw()->hide();
  MainForm->hide();
}

TEST_F(SharedWindowsWiringTest, StartUpWiringBuildsNoneOfThem) {
  // As the program's main block does.
  ConnectServisButton(*MainForm, *ServisControlForm.Raw());
  DialogUi dialogUi(*HesloForm.Raw());
  SetPorts({&dialogUi, ProgressForm.Raw(), &clock_});
  for (QWidget* w : std::vector<QWidget*>{ProgressForm.Raw(), HesloForm.Raw(),
                                           ServisControlForm.Raw()})
    EXPECT_TRUE(FormContentPending(*w)) << w->metaObject()->className();
  // What needs no control asks nothing of the content.
  EXPECT_FALSE(Progress().Visible());
  EXPECT_FALSE(Progress().Gauge2Visible());
  Progress().SetTitle("Pracuji");
  EXPECT_TRUE(FormContentPending(*ProgressForm.Raw()));
}

TEST_F(SharedWindowsWiringTest, EachBuildsOnFirstUseAndWorks) {
  ConnectServisButton(*MainForm, *ServisControlForm.Raw());
  DialogUi dialogUi(*HesloForm.Raw());
  SetPorts({&dialogUi, ProgressForm.Raw(), &clock_});

  // The progress window: a gauge set before it is shown is there when shown.
  Progress().SetGauge(0, 10, 4);
  ASSERT_FALSE(FormContentPending(*ProgressForm.Raw()));
  EXPECT_EQ(ProgressForm.Raw()->Gauge1->Progress(), 4);
  Progress().Show("Hledám");
  EXPECT_TRUE(Progress().Visible());
  Progress().SetGauge2(true, 0, 100, 50);
  EXPECT_TRUE(Progress().Gauge2Visible());
  ProgressForm.Raw()->BitBtn1->click();  // Stop
  EXPECT_FALSE(Progress().Visible());

  // The password dialog: its field offers the settings' default password.
  THesloForm& heslo = *HesloForm.Raw();
  std::string typed;
  testing::OnModal(
      heslo,
      [&heslo] {
        heslo.HesloEdit->setText("1234");
        heslo.BitBtn1->click();
      },
      mrCancel);
  EXPECT_TRUE(Ui().PromptPassword("Heslo", "Zadejte heslo", typed));
  EXPECT_EQ(typed, "1234");
  EXPECT_FALSE(FormContentPending(heslo));

  // The service hub: the main window's Servis shows it built.
  ASSERT_TRUE(MainForm->ServisBtn->isEnabled());
  MainForm->ServisBtn->click();
  EXPECT_TRUE(ServisControlForm.Raw()->isVisible());
  EXPECT_FALSE(FormContentPending(*ServisControlForm.Raw()));
  EXPECT_NE(ServisControlForm.Raw()->TesterBtn, nullptr);
  MainForm->ServisBtn->click();
  EXPECT_FALSE(ServisControlForm.Raw()->isVisible());
}

}  // namespace
}  // namespace vemo
