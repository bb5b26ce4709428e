/*
 * Checks the sound picker: how its editable list turns text into a sound number and how its play
 * button starts and stops a preview. The number read back follows the text in the box, so values
 * outside the list work too. Previews go through the one player that the tune editor's static
 * functions also use, so a tune started elsewhere affects the play button. A fake audio library
 * counts opened and closed streams, and the tests move playback on by pulling from it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

#include "buslink/ModalResult.h"
#include "buslink/NotaUnit.h"
#include "buslink/VyberZvukuUnit.h"
#include "buslink/tests/forms/ModalRun.h"
#include "buslink/tests/forms/Screenshot.h"
#include "buslink/tests/support/FakePortAudio.h"
#include "buslink/tests/support/FakePorts.h"

namespace vemo {
namespace {

using testing::RunModal;

// The ports and the player are shared by the whole process, so the old ports are saved here and
// restored after each test. A looping tune has to be stopped by the test that started it.
class VyberZvukuFormTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  testing::FakeProgress progress;
  Ports saved_;
  TNotaForm nota;
  TVyberZvukuForm form;
  testing::FakePortAudio audio;

  void SetUp() override {
    saved_ = CurrentPorts();
    SetPorts({&ui, &progress, nullptr});
    // Set before any tune starts; the tests then decide with Pull how far playback gets.
    audio.metered = true;
  }
  void TearDown() override { SetPorts(saved_); }
};

TEST_F(VyberZvukuFormTest, Design) {
  EXPECT_EQ(form.windowTitle(), "Výběr zvuku");
  EXPECT_EQ(form.size(), QSize(456, 46));
  EXPECT_TRUE(form.VyberZvukuCB->isEditable());
  // The order matters: an item's position is its sound number, so "Zámek" at index 7 is sound 7.
  // Inserting a name in the middle would shift the meaning of every number after it.
  const char* names[] = {"Není",
                         "Obsazeno",
                         "Oznamovací tón",
                         "Selhalo",
                         "OK",
                         "Pípnutí",
                         "Konec hovoru",
                         "Zámek",
                         "Informace o vstupu",
                         "Konfigurace",
                         "Ano",
                         "Ne",
                         "Alarm",
                         "Alarm deaktivován",
                         "Siréna",
                         "Není oprávnění",
                         "Master mód",
                         "Chyba",
                         "Potvrzení",
                         "Smazání/Odstranění",
                         "Test",
                         "Oprávněný přístup",
                         "Neoprávněný přístup",
                         "Alarm aktivován",
                         "Havárie"};
  ASSERT_EQ(form.VyberZvukuCB->count(), 25);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(form.VyberZvukuCB->itemText(i), names[i]);
  EXPECT_FALSE(form.PlayBtn->icon().isNull());
  EXPECT_TRUE(form.BitBtn1->isDefault());
  EXPECT_EQ(RunModal(form, [&] { form.BitBtn1->click(); }), mrOk);
  EXPECT_EQ(RunModal(form, [&] { form.BitBtn2->click(); }), mrCancel);
}

TEST_F(VyberZvukuFormTest, SetAndGetSound) {
  // Numbers from 0 to 24 select an item. Others, such as 30 or -3, select nothing but keep their
  // text and value, and text that is no number reads as 0. "$10" is hexadecimal, 16, and so shows
  // item 16.
  const struct {
    const char* text;
    int index;
    const char* shown;
    int sound;
  } cases[] = {
      {"7", 7, "Zámek", 7},          {"0", 0, "Není", 0},  {"24", 24, "Havárie", 24},
      {"30", -1, "30", 30},          {"-3", -1, "-3", -3}, {"abc", -1, "abc", 0},
      {"$10", 16, "Master mód", 16},  // the run-time library's integer texts
  };
  for (const auto& c : cases) {
    form.SetSound(c.text);
    EXPECT_EQ(form.VyberZvukuCB->currentIndex(), c.index) << c.text;
    EXPECT_EQ(form.VyberZvukuCB->currentText(), QString::fromUtf8(c.shown)) << c.text;
    EXPECT_EQ(form.GetSound(), c.sound) << c.text;
  }
  // A number typed over a selected item.
  form.SetSound("3");
  // Changing the edit text leaves the combo box's current index at 3, so GetSound has to go by the
  // text to return 42.
  form.VyberZvukuCB->setEditText("42");
  EXPECT_EQ(form.GetSound(), 42);
}

TEST_F(VyberZvukuFormTest, PreviewPlaysTheBuiltInSound) {
  form.SetSound("5");  // "Pípnutí": 0.1 s of divider 16, once
  form.PlayBtn->click();
  EXPECT_FALSE(TNotaForm::IsTuneStopped());
  EXPECT_FALSE(Player().Loop());
  // The built-in tune is compared with a fresh rendering of one tone: divider 16, length 10, in
  // hundredths of a second.
  EXPECT_EQ(Player().Data().samples, RenderTune({{16, 10}}));
  audio.Pull(100);
  // The tune does not loop, so it ends by itself once its samples are used up, with no second
  // press.
  EXPECT_TRUE(TNotaForm::IsTuneStopped());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(VyberZvukuFormTest, LockLoopsUntilPlayIsPressedAgain) {
  form.SetSound("7");
  form.PlayBtn->click();
  EXPECT_TRUE(Player().Loop());
  // 225 Hz for 2 s: half period 49 samples, 44 100 samples a pass.
  const std::vector<uint8_t>& s = Player().Data().samples;
  // 44,100 samples for 2 s means 22,050 a second; at 225 Hz a period is 98 samples, half of it 49.
  ASSERT_EQ(s.size(), 44100u);
  // Index 48 is the last sample of the first half period and 49 the first of the next, so the wave
  // steps from 64 to 192, equally far from the middle value 128.
  EXPECT_EQ(s[48], 64);
  EXPECT_EQ(s[49], 192);
  // Two passes are 88,200 samples; a tune that did not loop would have stopped long before.
  audio.Pull(400);  // over two passes
  EXPECT_FALSE(TNotaForm::IsTuneStopped());
  form.PlayBtn->click();
  EXPECT_TRUE(TNotaForm::IsTuneStopped());
  EXPECT_EQ(audio.Closed(), 1);
  // Still one stream opened, so the second press just stopped the sound and did not start it anew.
  EXPECT_EQ(audio.Opened(), 1);
}

TEST_F(VyberZvukuFormTest, ClosingThePickerStopsThePreview) {
  form.SetSound("7");
  EXPECT_EQ(RunModal(form,
                     [&] {
                       form.PlayBtn->click();
                       EXPECT_FALSE(TNotaForm::IsTuneStopped());
                       // Sound 7 loops and would not end by itself, so the stop checked below
                       // comes from closing the picker.
                       form.BitBtn1->click();
                     }),
            mrOk);
  EXPECT_TRUE(TNotaForm::IsTuneStopped());
  EXPECT_EQ(audio.Closed(), 1);
}

TEST_F(VyberZvukuFormTest, SoundsWithoutAnEntryPlayNothing) {
  // Covers "Není", the first number past the list, one further out and text that is no number.
  for (const char* text : {"0", "25", "30", "abc", ""}) {
    form.SetSound(text);
    form.PlayBtn->click();
    EXPECT_TRUE(TNotaForm::IsTuneStopped()) << text;
  }
  EXPECT_EQ(audio.Opened(), 0);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(VyberZvukuFormTest, PlayWhileTheEditorsTunePlaysStopsIt) {
  // Sixteen equal tones in a loop, started without the picker, so the player is already busy when
  // play is pressed.
  TNotaForm::PlayTune(TMelodie(16, TTon{130, 100}), true);
  EXPECT_FALSE(TNotaForm::IsTuneStopped());
  form.SetSound("4");
  form.PlayBtn->click();
  EXPECT_TRUE(TNotaForm::IsTuneStopped());
  // The one stream is the editor's tune: the press stops it but does not go on to play the
  // selected sound 4.
  EXPECT_EQ(audio.Opened(), 1);
  EXPECT_EQ(audio.Closed(), 1);
}

TEST_F(VyberZvukuFormTest, WithoutTheAudioLibraryNothingHappens) {
  TNotaForm::PlayTune(TMelodie(16, TTon{130, 100}), true);
  // Found but not ready: in this state the play button neither starts a sound nor stops the
  // running one.
  AudioLib().AudioState = kAudioFound;
  form.SetSound("7");
  form.PlayBtn->click();  // not even the stop
  EXPECT_FALSE(TNotaForm::IsTuneStopped());
  // The state is global, so it is put back before StopTune ends the loop and before the next test
  // runs.
  AudioLib().AudioState = kAudioReady;
  TNotaForm::StopTune();
  EXPECT_EQ(audio.Opened(), 1);
}

// The picker, saved as a PNG when VEMO_SCREENSHOT_DIR is set.
TEST_F(VyberZvukuFormTest, Screenshot) {
  // Selects a listed sound, "Oprávněný přístup", so the picture shows a name and not a bare
  // number.
  form.SetSound("21");
  EXPECT_EQ(testing::GrabScreenshot(form, "vyberzvuku.png").size(), QSize(456, 46));
}

}  // namespace
}  // namespace vemo
