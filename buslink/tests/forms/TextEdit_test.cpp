/*
 * Drives the text editor dialog as a user would, with typing, menu items, the close box and
 * Escape, and checks the modal result, the messages and the files that come out of it. Each run
 * queues its actions, starts the dialog's modal loop and takes the result that the closing path
 * gave. Fake ports stand in for message boxes and file dialogs: a test loads the answers before
 * the run and reads the recorded messages after it. The Changed flag links the parts, since it
 * decides whether closing asks or ends at once.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

#include "buslink/ModalResult.h"
#include "buslink/TextEditUnit.h"
#include "buslink/TextFiles.h"
#include "buslink/tests/forms/FormInput.h"
#include "buslink/tests/support/FakePorts.h"
#include "controls/QtScrollBody.h"

namespace vemo {
namespace {

// Has to differ from every result the tests expect of the dialog itself, so that a forced close
// cannot pass for a real answer.
constexpr int kEditorStillOpen = -1;

// Runs `act` inside the modal loop; a dialog left open is closed with
// kEditorStillOpen so a failing test cannot hang.
template <typename Act>
int RunModal(TTextEditForm& dialog, Act act) {
  // The zero timer fires once ShowModal below runs its event loop, so act works on a visible
  // dialog. Capturing locals by reference holds because ShowModal does not return before the
  // dialog is done.
  QTimer::singleShot(0, &dialog, [&] {
    act();
    if (dialog.isVisible()) {
      // Cleared before done so that the forced close carries no pending edit that could raise the
      // question again.
      dialog.Changed = false;
      dialog.done(kEditorStillOpen);
    }
  });
  return dialog.ShowModal();
}

// SetUp swaps the global ports for the fakes and TearDown puts the old ones back. The form is
// built before the swap, so anything that asks the user has to happen inside a test body.
class TextEditFormTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  testing::FakeProgress progress;
  Ports saved_;
  TTextEditForm form;

  void SetUp() override {
    saved_ = CurrentPorts();
    // The third port, the clock, stays null; these tests run on Qt's own event loop.
    SetPorts({&ui, &progress, nullptr});
    form.Obsah->setPlainText("řádek 1\nřádek 2");
  }
  void TearDown() override { SetPorts(saved_); }

  // Setting the plain text leaves the cursor at the start, so typed letters land in front of
  // "řádek 1".
  void Type(const QString& text) { testing::KeyClicks(form.Obsah, text); }
};

TEST_F(TextEditFormTest, Design) {
  // A second form is needed here because SetUp has already replaced the designed text of the
  // fixture's form.
  TTextEditForm fresh;
  EXPECT_EQ(fresh.windowTitle(), "TextEditForm");
  // Its design size, narrower only on a screen narrower than that.
  EXPECT_EQ(fresh.size(), QSize(std::min(893, ScreenRoom(&fresh).width()), 606));
  EXPECT_EQ(fresh.Obsah->toPlainText(), "Obsah");
  EXPECT_EQ(fresh.Obsah->font().family(), "Liberation Mono");
  EXPECT_EQ(fresh.Obsah->font().pixelSize(), 19);
  EXPECT_EQ(fresh.Obsah->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_FALSE(fresh.Obsah->tabChangesFocus());
  EXPECT_EQ(fresh.SouborMenu->title(), "Soubor");
  EXPECT_EQ(fresh.OtevritMI->text(), "Otevřít");
  EXPECT_EQ(fresh.UlozitMI->text(), "Uložit");
  EXPECT_EQ(fresh.ZavritMI->text(), "Zavřít bez uložení");
  EXPECT_EQ(fresh.HotovoMI->text(), "Hotovo");
  EXPECT_TRUE(fresh.MainMenu1->actions().contains(fresh.HotovoMI));
}

TEST_F(TextEditFormTest, TextSetBeforeShowingIsNoChange) {
  EXPECT_EQ(RunModal(form,
                     [&] {
                       EXPECT_FALSE(form.Changed);
                       form.ZavritMI->trigger();
                     }),
            mrCancel);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TextEditFormTest, HotovoNeverAsks) {
  EXPECT_EQ(RunModal(form,
                     [&] {
                       Type("x");
                       EXPECT_TRUE(form.Changed);
                       // Hotovo accepts the edit without a question, even though Changed is true
                       // at this point.
                       form.HotovoMI->trigger();
                     }),
            mrYes);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(form.Obsah->toPlainText(), "xřádek 1\nřádek 2");
}

TEST_F(TextEditFormTest, ClosingAfterAnEditAsks) {
  struct Case {
    MsgButton answer;
    int result;
  };
  // All three cases reuse one form, so each pass types again to have an edit to ask about. After
  // Cancel the dialog stays open, and it is the fallback in RunModal that ends the run with -1.
  for (const Case c : {Case{mbYes, mrYes}, Case{mbNo, mrNo}, Case{mbCancel, kEditorStillOpen}}) {
    // Messages are cleared on each pass so that the count of one below belongs to this case alone.
    ui.messages.clear();
    ui.answers = {c.answer};
    bool openAfterAnswer = false;
    EXPECT_EQ(RunModal(form,
                       [&] {
                         Type("x");
                         form.ZavritMI->trigger();
                         // Has to be read inside the run: once RunModal returns, the dialog is
                         // closed in every case.
                         openAfterAnswer = form.isVisible();
                       }),
              c.result);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Přijmout změny?");
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Confirmation);
    EXPECT_EQ(ui.messages[0].buttons, unsigned(mbYes | mbNo | mbCancel));
    EXPECT_EQ(openAfterAnswer, c.answer == mbCancel);
  }
}

TEST_F(TextEditFormTest, CloseBoxAndEscapeAskToo) {
  ui.answers = {mbNo};
  EXPECT_EQ(RunModal(form,
                     [&] {
                       Type("x");
                       form.close();
                     }),
            mrNo);
  ui.answers = {mbYes};
  EXPECT_EQ(RunModal(form,
                     [&] {
                       Type("y");
                       testing::KeyClick(form.Obsah, Qt::Key_Escape);
                     }),
            mrYes);
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Přijmout změny?", "Přijmout změny?"}));
  // Without an edit the close box closes at once.
  EXPECT_EQ(RunModal(form, [&] { form.close(); }), mrCancel);
  // The count stays at the two questions from the earlier runs. Edits accepted or dropped in those
  // runs do not count as a change when the dialog is shown again.
  EXPECT_EQ(ui.messages.size(), 2u);
}

TEST_F(TextEditFormTest, OpenAndSaveLocalFiles) {
  QTemporaryDir dir;
  const QString in = dir.filePath("in.txt");
  const QString out = dir.filePath("out.txt");
  {
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Vítejte\r\nv domě\r\n");
  }
  // File answers are used up in order: the first path goes to Otevřít, the second to Uložit.
  ui.fileAnswers = {{true, in.toStdString()}, {true, out.toStdString()}};
  ui.answers = {mbYes};
  EXPECT_EQ(RunModal(form,
                     [&] {
                       form.OtevritMI->trigger();
                       // The CR LF pairs become plain line feeds, and the last line end does not
                       // show up as an empty third line. Saving puts both back, so the output
                       // matches the input byte for byte.
                       EXPECT_EQ(form.Obsah->toPlainText(), "Vítejte\nv domě");
                       EXPECT_TRUE(form.Changed);  // loading is a change
                       form.UlozitMI->trigger();
                       // Saving to a file does not clear Changed, so closing still asks once, and
                       // the Yes answer gives mrYes.
                       form.ZavritMI->trigger();
                     }),
            mrYes);
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Přijmout změny?"}));
  QFile saved(out);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("Vítejte\r\nv domě\r\n"));
  // Card files edited here may hold codes.
  struct stat st {};
  ASSERT_EQ(::stat(out.toStdString().c_str(), &st), 0);
  // Masking with 0777 leaves the permission bits; 0600 lets the owner read and write and gives
  // group and others nothing.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(TextEditFormTest, AReadOnlyFileIsNotReplaced) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("ro.txt").toStdString();
  {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("staré\r\n");
  }
  // Write permission is taken away after the old content is in place, so the save meets an
  // existing file it must leave alone.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ui.fileAnswers = {{true, path}};
  RunModal(form, [&] {
    form.UlozitMI->trigger();
    // Ends the run without a question, so the failed save's message is the sole one recorded.
    form.HotovoMI->trigger();
  });
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Soubor " + path +
                                      " se nepodařilo uložit\r\nSoubor je jen pro čtení."}));
  QFile kept(QString::fromStdString(path));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("staré\r\n"));
  ::chmod(path.c_str(), 0644);
}

TEST_F(TextEditFormTest, AFileLargerThanAnyTextIsRefused) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("big.txt").toStdString();
  {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte over the limit, the smallest size that has to be refused.
    f.write(QByteArray(qsizetype(kTextFileLimit + 1), 'a'));
  }
  ui.fileAnswers = {{true, path}};
  RunModal(form, [&] {
    form.OtevritMI->trigger();
    form.HotovoMI->trigger();
  });
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Soubor " + path +
                                                  " je příliš velký: soubor tohoto druhu má "
                                                  "nejvýše 4 MB, nebyl načten"}));
  // A refused file leaves the earlier text in the editor, neither emptied nor partly replaced.
  EXPECT_EQ(form.Obsah->toPlainText(), "řádek 1\nřádek 2");
}

TEST_F(TextEditFormTest, AFileThatCannotBeReadIsReported) {
  ui.fileAnswers = {{true, "/nonexistent/panel.txt"}};
  EXPECT_EQ(RunModal(form,
                     [&] {
                       form.OtevritMI->trigger();
                       // A failed load is no change, unlike the successful load in
                       // OpenAndSaveLocalFiles. Hotovo still returns mrYes afterwards, so that
                       // result alone does not tell a caller that the text differs.
                       EXPECT_FALSE(form.Changed);
                       form.HotovoMI->trigger();
                     }),
            mrYes);
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Soubor nelze otevřít: /nonexistent/panel.txt"}));
  EXPECT_EQ(form.Obsah->toPlainText(), "řádek 1\nřádek 2");
}

}  // namespace
}  // namespace vemo
