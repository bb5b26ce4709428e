// The auto-send window beside the tester on the simulated configurator: its
// controls, runs on the script thread (both threads on the virtual clock),
// Stop, the script files and the placement. With VEMO_SCREENSHOT_DIR set,
// the tester and this window are saved there as autosend.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <fstream>
#include <sstream>

#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/qt/Fonts.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "tools/AutoSendUnit.h"
#include "tools/tests/forms/TesterFixture.h"

namespace vemo {
namespace {

// Runs scripts in the auto-send window against the tester window and checks the result list, the
// reception state and how quickly a script ends. The script thread and the window thread share one
// virtual clock, and no event loop runs on its own, so calls posted to the window arrive only when
// the fixture or the clock hands them out. A typical test sets the script text, clicks Run, idles
// until the window reports the end and reads the result lines. The auto-send window is built on
// the tester's form, so it is created after that form and destroyed before it.
class AutoSendFormTest : public testing::TesterFixture {
 protected:
  std::unique_ptr<TAutoSendForm> autoSend;

  void SetUp() override {
    TesterFixture::SetUp();
    // Lets the clock deliver queued calls while it waits. Only call events are sent; other posted
    // events stay queued.
    clock.SetServeCalls([] { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); });
    autoSend = std::make_unique<TAutoSendForm>(nullptr, form.get());
  }
  void TearDown() override {
    // A test may leave a script running, for example after a failed assertion, so it is stopped
    // and waited for before the window goes.
    if (autoSend->Running()) {
      autoSend->StopBtnClick();
      RunUntilIdle();
    }
    // The window is destroyed while the clock can still deliver calls; the hook is removed
    // afterwards, and the tester comes last.
    autoSend.reset();
    clock.SetServeCalls({});
    TesterFixture::TearDown();
  }

  // The window thread idles until the script thread has ended and the window
  // has heard of it, or `ms` passed.
  void RunUntilIdle(int ms = 600'000) {
    // Reaching the limit is not reported, so callers check Running() themselves. The default is
    // ten virtual minutes.
    const int64_t end = clock.NowMs() + ms;
    while (autoSend->Running() && clock.NowMs() < end) {
      clock.RunFor(1);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    // Objects released with deleteLater are freed only by this event type, which no running event
    // loop would deliver here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The window thread idles until the script of `w` has returned; the
  // virtual milliseconds that took.
  int64_t UntilScriptReturned(TAutoSendForm& w) {
    const int64_t start = clock.NowMs();
    // Ends as soon as the thread has ended, even if the window has not yet heard of it. Running()
    // is tested first, so the thread pointer is used only during a run. At the 60-second limit the
    // returned time is far above the bound the callers accept.
    while (w.Running() && !w.ScriptThread->Ended() && clock.NowMs() - start < 60'000) {
      clock.RunFor(1);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    return clock.NowMs() - start;
  }
  void Run(const std::string& text) {
    autoSend->ScriptEdit->setPlainText(QString::fromStdString(text));
    autoSend->RunBtn->click();
    RunUntilIdle();
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_FALSE(autoSend->Running());
  }
  std::vector<std::string> Results() const {
    std::vector<std::string> out;
    std::stringstream ss(autoSend->ResMemo->toPlainText().toStdString());
    // An empty memo gives no lines at all, not one empty line, so callers can test for an empty
    // list.
    for (std::string l; std::getline(ss, l);) out.push_back(l);
    return out;
  }
  static std::string Sample(const std::string& name) {
    // Binary mode keeps the sample's line ends as they are. A file that cannot be opened gives an
    // empty script.
    std::ifstream f(testing::SourceDir() + "/data/AutoSend/" + name, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
};

TEST_F(AutoSendFormTest, ControlsAndTheInitialScript) {
  EXPECT_EQ(autoSend->windowTitle().toStdString(), "Automatické odesílání");
  EXPECT_EQ(autoSend->ScriptEdit->toPlainText().toStdString(), "program Test;\nbegin\nend.");
  // The font check makes sense only where a fixed-pitch font is installed; elsewhere Qt
  // substitutes another one.
  if (testing::FixedPitchFontInstalled()) {
    EXPECT_TRUE(QFontInfo(autoSend->ScriptEdit->font()).fixedPitch())
        << QFontInfo(autoSend->ScriptEdit->font()).family().toStdString();
  }
  EXPECT_TRUE(autoSend->ResMemo->isReadOnly());
  EXPECT_EQ(autoSend->RunBtn->text().toStdString(), "Spustit");
  EXPECT_EQ(autoSend->StopBtn->text().toStdString(), "Zastavit");
  EXPECT_EQ(autoSend->OpenButton->text().toStdString(), "Otevřít");
  EXPECT_EQ(autoSend->SaveButton->text().toStdString(), "Uložit");
  EXPECT_EQ(autoSend->OpenDialog1.filter, "Soubory pascal script (*.pas)");
  EXPECT_EQ(autoSend->SaveDialog1.defaultExt, "pas");
  EXPECT_TRUE(QFileInfo(QString::fromStdString(testing::SourceDir() + "/data/Help/AutoSend.html"))
                  .isFile());
  // 4 shifted left by 20 bits is 4,194,304 bytes, or 4 MiB.
  EXPECT_EQ(TScriptThread::kStackBytes, 4u << 20);
}

TEST_F(AutoSendFormTest, TheInitialScriptStartsReceptionAndAThreadThatEndsAtOnce) {
  autoSend->RunBtn->click();
  EXPECT_TRUE(form->Model->Receiving());
  // Even an empty script counts as running until the window has heard of its end, and Run stays
  // disabled that long.
  EXPECT_TRUE(autoSend->Running());
  EXPECT_FALSE(autoSend->RunBtn->isEnabled());
  RunUntilIdle();
  EXPECT_FALSE(autoSend->Running());
  EXPECT_TRUE(autoSend->RunBtn->isEnabled());
  EXPECT_TRUE(Results().empty());
}

TEST_F(AutoSendFormTest, ACompileErrorIsListedAndNothingStarts) {
  autoSend->ResMemo->setPlainText("old");
  autoSend->ScriptEdit->setPlainText("begin\n  x := 1;\nend.");
  autoSend->RunBtn->click();
  EXPECT_FALSE(autoSend->Running());
  EXPECT_FALSE(form->Model->Receiving());
  EXPECT_EQ(Results(), std::vector<std::string>{"[Error] (2:3): Unknown identifier 'x'"});
}

TEST_F(AutoSendFormTest, RunTimeErrorsAndStop) {
  Run("var b: Integer;\nbegin\n  Info('a');\n  b := 0;\n  b := 1 div b;\nend.");
  // Output made before the error is kept. Position 5:14 is the divisor b on the fifth line,
  // counted from 1 with the two leading spaces.
  EXPECT_EQ(Results(), (std::vector<std::string>{"a", "Run-time error:Division by zero (5:14)"}));

  // Stop ends the wait without a limit, and adds no error line.
  autoSend->ScriptEdit->setPlainText(
      "var Res: string;\nbegin\n  WaitForMessage(0, 3, 0, True, Res);\n  Info('never');\nend.");
  autoSend->RunBtn->click();
  // Two virtual seconds pass without a message, and the script must still be waiting.
  RunUntilIdle(2000);
  ASSERT_TRUE(autoSend->Running());
  autoSend->StopBtn->click();
  RunUntilIdle();
  EXPECT_FALSE(autoSend->Running());
  EXPECT_TRUE(Results().empty());
}

TEST_F(AutoSendFormTest, ClosingTheWindowDuringASleepEndsTheScriptAtOnce) {
  autoSend->ScriptEdit->setPlainText("begin\n  Sleep(60000);\n  Info('never');\nend.");
  autoSend->RunBtn->click();
  RunUntilIdle(100);
  ASSERT_TRUE(autoSend->Running());
  // What the program does when it quits: the window goes, the script with it.
  const int64_t quit = clock.NowMs();
  autoSend.reset();
  // A sleep is cut into slices, so a stop takes effect within one slice even with most of the 60
  // seconds left. The extra millisecond allows for the clock's step.
  EXPECT_LE(clock.NowMs() - quit, AutoSend::kSleepSliceMs + 1);
  // TearDown uses the pointer without a null check, so the test has to leave a window behind.
  autoSend = std::make_unique<TAutoSendForm>(nullptr, form.get());
}

TEST_F(AutoSendFormTest, ClosingTheTesterStopsItsScript) {
  // This is the tester's own auto-send window, not the fixture's. The clock is therefore run
  // directly below, since RunUntilIdle watches only the fixture's window.
  TAutoSendForm& own = form->AutoSendWindow();
  form->show();
  form->AutoSendItemClick();
  ASSERT_TRUE(own.isVisible());
  own.ScriptEdit->setPlainText("begin\n  while True do\n    Sleep(100);\nend.");
  own.RunBtn->click();
  clock.RunFor(500);
  ASSERT_TRUE(own.Running());
  form->close();
  EXPECT_FALSE(own.isVisible());
  EXPECT_LE(UntilScriptReturned(own), AutoSend::kSleepSliceMs + 1);
}

TEST_F(AutoSendFormTest, HidingTheWindowStopsItsScript) {
  autoSend->show();
  autoSend->ScriptEdit->setPlainText("begin\n  while True do\n    Sleep(100);\nend.");
  autoSend->RunBtn->click();
  RunUntilIdle(500);
  ASSERT_TRUE(autoSend->Running());
  autoSend->hide();
  EXPECT_LE(UntilScriptReturned(*autoSend), AutoSend::kSleepSliceMs + 1);
}

TEST_F(AutoSendFormTest, ScriptsAreOpenedAndSaved) {
  testing::WorkingFolder dir;
  const std::string path = (dir.Path() / "a.pas").string();
  // Each file dialog takes its answer from this list, so one has to be queued before every click
  // on Save or Open.
  ui.fileAnswers.push_back({true, path});
  autoSend->ScriptEdit->setPlainText("begin\n  Info('x');\nend.");
  autoSend->SaveButton->click();
  // Emptying the editor makes sure the text compared below came from the file.
  autoSend->ScriptEdit->clear();
  ui.fileAnswers.push_back({true, path});
  autoSend->OpenButton->click();
  EXPECT_EQ(autoSend->ScriptEdit->toPlainText().toStdString(), "begin\n  Info('x');\nend.");
  ui.fileAnswers.push_back({true, (dir.Path() / "none.pas").string()});
  autoSend->OpenButton->click();
  EXPECT_EQ(ui.Texts().back(),
            "Soubor " + (dir.Path() / "none.pas").string() + " se nepodařilo otevřít");
  // A failed open must leave the script in the editor untouched.
  EXPECT_EQ(autoSend->ScriptEdit->toPlainText().toStdString(), "begin\n  Info('x');\nend.");
}

TEST_F(AutoSendFormTest, ShownBesideTheTesterWithASampleScriptsOutput) {
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::SourceDir() + "/data/sim/demo.ini", err)) << err;
  form->show();
  autoSend->show();
  QApplication::processEvents();
  const QRect screen = form->screen()->availableGeometry();
  EXPECT_EQ(autoSend->pos(), screen.topLeft());
  // The frame's width is used, not the client area's, so the tester starts where the other
  // window's border ends.
  EXPECT_EQ(form->x(), autoSend->x() + autoSend->frameGeometry().width());

  Run(Sample("Smycka.pas"));
  const auto lines = Results();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "11: bez odpovědi");
  EXPECT_EQ(lines[3], "Hotovo");
  QApplication::processEvents();

  const QByteArray dirName = qgetenv("VEMO_SCREENSHOT_DIR");
  if (!dirName.isEmpty()) {
    const QImage left = autoSend->grab().toImage();
    const QImage right = form->grab().toImage();
    QImage both(left.width() + right.width(), std::max(left.height(), right.height()),
                QImage::Format_RGB32);
    both.fill(Qt::gray);
    QPainter p(&both);
    p.drawImage(0, 0, left);
    p.drawImage(left.width(), 0, right);
    // The painter has to finish with the image before the image is saved.
    p.end();
    QDir().mkpath(QString::fromLocal8Bit(dirName));
    EXPECT_TRUE(both.save(QString::fromLocal8Bit(dirName) + "/autosend.png"));
  }
}

}  // namespace
}  // namespace vemo
