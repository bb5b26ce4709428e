/*
 * Tests the melody editor, a grid of 16 notes with a name, a length and a divider in each column.
 * Tests fill the grid as a device form would or edit cells as a user would, then press the buttons
 * and look at the cells, the messages, the tune file or the samples sent to a fake audio library.
 * The ports, the player and the audio library state are reached through global functions, so the
 * fixture and the tests put back what they replace. Cells are addressed column first, as in
 * Cells(column, row).
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cmath>

#include "buslink/ModalResult.h"
#include "buslink/NotaUnit.h"
#include "buslink/tests/forms/FormInput.h"
#include "buslink/tests/forms/ModalRun.h"
#include "buslink/tests/forms/Screenshot.h"
#include "buslink/tests/support/FakePortAudio.h"
#include "buslink/tests/support/FakePorts.h"

namespace vemo {
namespace {

using testing::kStillOpen;
using testing::RunModal;

// Replaces the global ports with fakes for the length of a test. The members are built before
// SetUp runs, so the form's constructor still sees the earlier ports.
class NotaFormTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  testing::FakeProgress progress;
  Ports saved_;
  TNotaForm form;
  // After the form, so that the fake runs the player's window-thread tasks.
  testing::FakePortAudio audio;

  void SetUp() override {
    // Must come before SetPorts, or TearDown would put the fakes back, and they are gone once the
    // fixture is destroyed.
    saved_ = CurrentPorts();
    SetPorts({&ui, &progress, nullptr});
  }
  void TearDown() override { SetPorts(saved_); }

  // Fills the grid as the device forms do.
  void Fill(const TMelodie& tune) {
    // Column c shows entry c - 1, because column 0 holds the row titles; the tune must have 16
    // entries. Lengths are hundredths of a second, so 255 is written as "2.55". The name is
    // written here as well, since SetCells does not derive it from the divider.
    for (int c = 1; c <= 16; ++c) {
      const TTon t = tune[size_t(c - 1)];
      form.SetCells(c, 3, QString::number(t.d));
      form.SetCells(c, 2, QString::number(t.length / 100.0, 'f', 2));
      form.SetCells(c, 1, QString::fromStdString(DividerToNoteName(t.d)));
    }
  }
  // A cell edited by the user.
  void Edit(int col, int row, const QString& text) {
    // Goes to the grid item itself and not through SetCells, so the form treats it as a user's
    // change and updates the linked row. The item takes row before column, the reverse of Cells.
    form.StringGrid1->item(row, col)->setText(text);
  }
};

TEST_F(NotaFormTest, Design) {
  EXPECT_EQ(form.windowTitle(), "NotaForm");
  EXPECT_EQ(form.size(), QSize(741, 165));
  // Equal minimum and maximum sizes keep the user from resizing the window.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_EQ(form.StringGrid1->columnCount(), 17);
  EXPECT_EQ(form.StringGrid1->rowCount(), 4);
  EXPECT_EQ(form.StringGrid1->columnWidth(0), 80);
  for (int c = 1; c <= 16; ++c) EXPECT_EQ(form.Cells(c, 0), QString::number(c));
  EXPECT_EQ(form.Cells(0, 1), "Nota");
  EXPECT_EQ(form.Cells(0, 2), "Délka");
  EXPECT_EQ(form.Cells(0, 3), "Paměť");
  // The number row and the title column are locked; the cells inside can be edited.
  EXPECT_FALSE(form.StringGrid1->item(0, 5)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(form.StringGrid1->item(2, 0)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(form.StringGrid1->item(2, 5)->flags() & Qt::ItemIsEditable);
  EXPECT_EQ(form.PlayBtn->text(), "Play/Stop");
  EXPECT_EQ(form.SaveBtn->text(), "Uložit");
  EXPECT_EQ(form.OpenBtn->text(), "Otevřít");
  EXPECT_EQ(form.BitBtn2->text(), "&OK");
  EXPECT_TRUE(form.BitBtn2->isDefault());
  EXPECT_EQ(form.BitBtn3->text(), "Storno");
  EXPECT_EQ(form.OpakovatCB->text(), "Opakovat");
  EXPECT_EQ(form.SaveDialog1.title, "Uložit melodii");
  EXPECT_EQ(form.SaveDialog1.filter, "Melodie (*.mel)");
  EXPECT_EQ(form.SaveDialog1.defaultExt, "mel");
  EXPECT_EQ(form.OpenDialog1.filter, "Melodie (*.mel)");
  EXPECT_EQ(form.OpenDialog1.defaultExt, "mel");
  EXPECT_TRUE(TNotaForm::IsTuneStopped());
}

TEST_F(NotaFormTest, NameAndDividerRowsFollowEachOther) {
  // A name in lower case is understood, and its divider appears in row 3.
  Edit(4, 1, "c4");
  EXPECT_EQ(form.Cells(4, 3), "217");
  Edit(5, 3, "130");
  EXPECT_EQ(form.Cells(5, 1), "A4");
  Edit(6, 3, "386");  // the low byte: 130
  EXPECT_EQ(form.Cells(6, 1), "A4");
  Edit(7, 3, "x");  // no integer counts as 0
  EXPECT_EQ(form.Cells(7, 1), "H8");
  // A name that is not known gives divider 0 and no message; the edit itself is not refused.
  Edit(8, 1, "Q5");
  EXPECT_EQ(form.Cells(8, 3), "0");
  // Lengths are not linked, and cells the program sets link nothing.
  Edit(9, 2, "0.50");
  EXPECT_EQ(form.Cells(9, 1), "");
  EXPECT_EQ(form.Cells(9, 3), "");
  form.SetCells(10, 3, "130");
  EXPECT_EQ(form.Cells(10, 1), "");
}

TEST_F(NotaFormTest, TypingInTheGrid) {
  form.show();
  // The in-place editor is found through the focus widget, which exists only while the window is
  // active.
  QApplication::setActiveWindow(&form);
  // This is row 1, column 2: the name of the second note.
  QTableWidgetItem* item = form.StringGrid1->item(1, 2);
  form.StringGrid1->setCurrentItem(item);
  form.StringGrid1->editItem(item);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  testing::KeyClicks(editor, "c4");
  EXPECT_EQ(editor->text(), "c4");
  testing::KeyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the delegate commits on a queued call
  EXPECT_EQ(form.Cells(2, 1), "c4");
  EXPECT_EQ(form.Cells(2, 3), "217");
  form.hide();
}

TEST_F(NotaFormTest, BadValuesAreRefusedAndNothingPlays) {
  // The cases lie just outside the limits: dividers run from 0 to 255 and lengths from 0.01 to
  // 2.55. A decimal comma and an empty cell are refused too.
  const struct {
    int row;
    const char* text;
    const char* message;
  } cases[] = {
      {3, "256", "Špatně zadané tóny"},   {3, "x", "Špatně zadané tóny"},
      {3, "-1", "Špatně zadané tóny"},    {3, "", "Špatně zadané tóny"},
      {2, "0", "Špatně zadané délky"},    {2, "2.56", "Špatně zadané délky"},
      {2, "0,10", "Špatně zadané délky"}, {2, "", "Špatně zadané délky"},
  };
  for (const auto& c : cases) {
    // Refilling removes the bad value of the case before, so that column 12 has one fault at a
    // time and the message can be tied to it.
    Fill(TMelodie(16, TTon{130, 10}));
    form.SetCells(12, c.row, c.text);
    ui.messages.clear();
    form.PlayBtn->click();
    ASSERT_EQ(ui.messages.size(), 1u) << c.text;
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.messages[0].text, c.message) << c.text;
    EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
    EXPECT_TRUE(TNotaForm::IsTuneStopped());

    ui.messages.clear();
    // OK makes the same check as Play: it shows the same message and leaves the dialog open.
    EXPECT_EQ(RunModal(form, [&] { form.BitBtn2->click(); }), kStillOpen) << c.text;
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
  }
  // Checked after the loop, so it covers both buttons in all the cases: the values are checked
  // before the sound device is opened.
  EXPECT_EQ(audio.Opened(), 0);
}

TEST_F(NotaFormTest, OkAfterTheChecksGivesTheGridBack) {
  TMelodie tune;
  // Dividers run from 1 to 241 and lengths from 255 down to 240, so no two columns are alike and a
  // swapped column would show.
  for (int k = 0; k < 16; ++k) tune.push_back({uint8_t(16 * k + 1), uint8_t(255 - k)});
  Fill(tune);
  form.SetCells(3, 3, "44.5");  // fractions pass the check
  EXPECT_EQ(RunModal(form, [&] { form.BitBtn2->click(); }), mrOk);
  EXPECT_TRUE(ui.messages.empty());
  // What the device forms read back.
  for (int c = 1; c <= 16; ++c) {
    // Column 3 now holds "44.5", which toInt() does not accept as an integer.
    if (c != 3) {
      EXPECT_EQ(form.Cells(c, 3).toInt(), tune[size_t(c - 1)].d);
    }
    // Rounding is needed because a decimal such as 2.55 has no exact binary form, and cutting off
    // the product could lose a hundredth.
    EXPECT_EQ(std::lround(form.Cells(c, 2).toDouble() * 100), tune[size_t(c - 1)].length);
  }
  EXPECT_EQ(form.Cells(1, 2), "2.55");
  EXPECT_EQ(RunModal(form, [&] { form.BitBtn3->click(); }), mrCancel);
}

TEST_F(NotaFormTest, PlayRendersTheGridAndTogglesWithLoopFromTheCheckBox) {
  audio.metered = true;
  Fill(TMelodie(16, TTon{255, 1}));
  // Divider 0 makes the last note a rest, so the tune ends in silence.
  form.SetCells(16, 3, "0");
  form.OpakovatCB->setChecked(true);
  form.PlayBtn->click();
  EXPECT_FALSE(TNotaForm::IsTuneStopped());
  EXPECT_TRUE(Player().Loop());
  // Lengths in seconds × 22 050: 0.01 s is 220 samples, the last note a rest.
  const std::vector<uint8_t>& samples = Player().Data().samples;
  // 0.01 s is 220.5 samples, cut to 220; the 16 notes make 3 520.
  ASSERT_EQ(samples.size(), 16u * 220);
  // 128 is the middle level of unsigned 8-bit samples, which is silence; the sounding first note
  // starts at 64.
  EXPECT_EQ(samples.back(), 128);
  EXPECT_EQ(samples.front(), 64);
  // 20 buffers of 256 are 5 120 samples, which is past the first pass of 3 520 and inside the
  // second. Clearing the check box now must let that pass finish: 7 040 samples are 27.5 buffers,
  // so the 28th is the last.
  audio.Pull(20);
  form.OpakovatCB->setChecked(false);
  EXPECT_FALSE(Player().Loop());
  audio.Pull(100);
  // The second pass ended: 2 × 3 520 samples end inside buffer 28.
  EXPECT_EQ(audio.Output().size(), 28u * 256);
  EXPECT_TRUE(TNotaForm::IsTuneStopped());
  // The tune has ended by itself, but the stream is closed by a task posted to the window thread,
  // which the fake runs here.
  audio.RunPosted();
  EXPECT_EQ(audio.Closed(), 1);

  form.PlayBtn->click();  // starts again
  EXPECT_EQ(audio.Opened(), 2);
  // A stop by the button closes the stream at once, without posted tasks.
  form.PlayBtn->click();  // and stops
  EXPECT_TRUE(TNotaForm::IsTuneStopped());
  EXPECT_EQ(audio.Closed(), 2);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(NotaFormTest, ClosingStopsTheTune) {
  audio.metered = true;
  // 16 notes of half a second last 8 s and the loop is on, so the tune cannot have ended by itself
  // when the dialog closes.
  Fill(TMelodie(16, TTon{100, 50}));
  form.OpakovatCB->setChecked(true);
  EXPECT_EQ(RunModal(form,
                     [&] {
                       form.PlayBtn->click();
                       EXPECT_FALSE(TNotaForm::IsTuneStopped());
                       form.BitBtn3->click();
                     }),
            mrCancel);
  EXPECT_TRUE(TNotaForm::IsTuneStopped());
  EXPECT_EQ(audio.Closed(), 1);
}

TEST_F(NotaFormTest, WithoutTheAudioLibraryPlayDoesNothing) {
  // The library is found but not ready, so Play returns without opening a device or showing a
  // message.
  AudioLib().AudioState = kAudioFound;
  Fill(TMelodie(16, TTon{130, 10}));
  form.PlayBtn->click();
  EXPECT_TRUE(TNotaForm::IsTuneStopped());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(audio.Opened(), 0);
  // This state is shared with the tests that run later. The checks above are EXPECTs, which don't
  // leave the test early, so this line is reached.
  AudioLib().AudioState = kAudioReady;
}

TEST_F(NotaFormTest, OpenFailureIsReportedAndThePlayerStaysIdle) {
  // The message ends with the library's error number; paInvalidDevice is -9996.
  audio.openError = paInvalidDevice;
  Fill(TMelodie(16, TTon{130, 10}));
  form.PlayBtn->click();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Chyba při otevření zvukového zařízení: -9996");
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbCancel));
  EXPECT_TRUE(TNotaForm::IsTuneStopped());
}

TEST_F(NotaFormTest, SavedTuneOpensAsTheSameGrid) {
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/tune.mel").toStdString();
  TMelodie tune;
  for (int k = 0; k < 16; ++k) tune.push_back({uint8_t(200 - 7 * k), uint8_t(5 * k + 1)});
  Fill(tune);
  // Reformatting would turn this into "1.50", so the text shows whether the file keeps cells as
  // typed.
  form.SetCells(2, 2, "1.5");  // kept as typed
  ui.fileAnswers.push_back({true, path});
  form.SaveBtn->click();
  EXPECT_EQ(ui.prompts.back(), "save|Uložit melodii");
  std::vector<QString> before;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 16; ++c) before.push_back(form.Cells(c, r));

  // Overwrites the saved cells, so that they can match again only if opening the file fills them
  // in.
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 16; ++c) form.SetCells(c, r, "?");
  ui.fileAnswers.push_back({true, path});
  form.OpenBtn->click();
  std::vector<QString> after;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 16; ++c) after.push_back(form.Cells(c, r));
  EXPECT_EQ(after, before);
  EXPECT_EQ(form.Cells(2, 2), "1.5");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(NotaFormTest, OpeningEmptiesColumnsTheFileDoesNotFill) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/short.mel";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The three lists differ in length: two names, one length and two dividers. The second column's
  // name and divider disagree on purpose.
  f.write("[Melodie]\r\nNoty=c4,A4\r\nDelky=0.10\r\nPamet=x,64\r\n");
  f.close();
  Fill(TMelodie(16, TTon{130, 10}));
  ui.fileAnswers.push_back({true, path.toStdString()});
  form.OpenBtn->click();
  EXPECT_EQ(form.Cells(1, 1), "c4");  // "x" is no divider: the name stays
  EXPECT_EQ(form.Cells(1, 3), "x");
  EXPECT_EQ(form.Cells(2, 1), "A5");  // the divider wins
  EXPECT_EQ(form.Cells(2, 3), "64");
  EXPECT_EQ(form.Cells(1, 2), "0.10");
  EXPECT_EQ(form.Cells(2, 2), "");
  // These columns held notes before the file was opened, so leftovers from the old tune would be
  // found here.
  for (int c = 3; c <= 16; ++c)
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(form.Cells(c, r), "") << c << "," << r;
  // A cancelled dialog changes nothing.
  form.SetCells(5, 1, "G4");
  // No answer is queued for this click, so the fake dialog counts as cancelled.
  form.OpenBtn->click();
  EXPECT_EQ(form.Cells(5, 1), "G4");
}

TEST_F(NotaFormTest, SaveThatFailsSaysSo) {
  Fill(TMelodie(16, TTon{130, 10}));
  const std::string path = "/nonexistent-folder/tune.mel";
  ui.fileAnswers.push_back({true, path});
  form.SaveBtn->click();
  // The message names the path and adds the reason on a second line, here a folder that does not
  // exist.
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Soubor " + path +
                                                 " se nepodařilo uložit\r\nSložka neexistuje."});
}

// The editor holding a tune, saved as a PNG when VEMO_SCREENSHOT_DIR is set.
TEST_F(NotaFormTest, Screenshot) {
  TMelodie tune;
  // A scale up and down with a rest between: the rest lasts 0.50 s, the notes 0.25 s each.
  for (int d : {217, 193, 172, 162, 144, 130, 115, 108, 0, 108, 115, 130, 144, 162, 172, 217})
    tune.push_back({uint8_t(d), uint8_t(d ? 25 : 50)});
  Fill(tune);
  form.OpakovatCB->setChecked(true);
  // The size is checked whether or not a picture is saved, and has to match the designed size.
  EXPECT_EQ(testing::GrabScreenshot(form, "nota.png").size(), QSize(741, 165));
}

}  // namespace
}  // namespace vemo
