// A form's content waits for its first show or first use: the event loop
// running after start-up builds nothing, the first show builds the content
// before the window is sized, and a form built by use is polished as a form
// built at once is.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "buslink/FormContentUnit.h"

namespace vemo {
namespace {

class WaitingForm : public QWidget {
 public:
  WaitingForm() : QWidget(nullptr, Qt::Window) {
    Content.Start([this] { BuildContent(); });
  }
  FormContent Content{*this};
  int builds = 0;

 private:
  void BuildContent() {
    ++builds;
    auto* layout = new QVBoxLayout(this);
    auto* big = new QPushButton("Velký", this);
    big->setMinimumSize(300, 200);
    layout->addWidget(big);
  }
};

class FormContentTest : public ::testing::Test {
 protected:
  void MakeDeferred() {
    SetFormContentDeferred(true);
    form = std::make_unique<WaitingForm>();
    SetFormContentDeferred(false);
  }
  void TearDown() override { SetFormContentDeferred(false); }
  std::unique_ptr<WaitingForm> form;
};

TEST_F(FormContentTest, TheEventLoopBuildsNoFormAndTheFirstShowBuildsItBeforeItIsSized) {
  MakeDeferred();
  QCoreApplication::processEvents();
  EXPECT_TRUE(FormContentPending(*form));
  EXPECT_EQ(form->builds, 0);
  EXPECT_TRUE(form->findChildren<QWidget*>().isEmpty());
  form->show();
  EXPECT_EQ(form->builds, 1);
  EXPECT_GE(form->width(), 300);
  EXPECT_GE(form->height(), 200);
  form->hide();
}

TEST_F(FormContentTest, AFormBuiltByUseIsPolishedAsAFormBuiltAtOnce) {
  WaitingForm atOnce;
  MakeDeferred();
  QCoreApplication::processEvents();
  EXPECT_TRUE(atOnce.testAttribute(Qt::WA_WState_Polished));
  EXPECT_FALSE(form->testAttribute(Qt::WA_WState_Polished));
  EnsureFormContent(*form);
  EnsureFormContent(*form);
  EXPECT_EQ(form->builds, 1);
  QCoreApplication::processEvents();
  EXPECT_TRUE(form->testAttribute(Qt::WA_WState_Polished));
}

}  // namespace
}  // namespace vemo
