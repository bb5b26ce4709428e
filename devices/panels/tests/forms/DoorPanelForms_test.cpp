// The door unit, Gensa 6P and Gensa 7Y forms and the iButton dialog with the
// main window on the simulated bus.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "buslink/ModalResult.h"
#include "buslink/SpojeniUnit.h"
#include "controls/GaugesUnit.h"
#include "devices/panels/AkceUnit.h"
#include "devices/panels/DoorPanelFormUnit.h"
#include "devices/panels/iButtonUnit.h"
#include "devices/panels/tests/forms/DoorPanelFormsFixture.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "sim/devices/DoorPanel.h"

namespace vemo {
namespace {

// Presses the real buttons of the forms and looks at three results: the frames on the bus, the
// simulated panel's memory and the entry in the device list. Writing goes from the fields and the
// global tables into the record and then to EEPROM and FLASH; reading goes back the same way.
// Dialogs run modally, so a test must queue a timer that drives and closes the dialog before it
// clicks the button that opens it. Later suites silence the panel at a chosen request to see what
// a failed step leaves behind.
class DoorPanelFormsTest : public testing::DoorPanelFormsFixture {};

// {destination, address, count} of each block: `first` for the block at 0,
// `rest` for the others.
using testing::Request;

// Splits `len` bytes into blocks, the last one cut short. Blocks(53, 57, 26, 8) gives {53, 0, 8},
// {57, 8, 8}, {57, 16, 8} and {57, 24, 2}.
std::vector<Request> Blocks(int first, int rest, int len, int block) {
  std::vector<Request> out;
  for (int a = 0; a < len; a += block)
    out.push_back({a == 0 ? first : rest, a, std::min(block, len - a)});
  return out;
}

TEST_F(DoorPanelFormsTest, Gensa7YZapsatWithANewIdWritesEepromUnderTheOldAndFlashUnderTheNew) {
  sim::DoorPanel& d = Panel(53, 34);
  EXPECT_TRUE(seven->isVisible());
  EXPECT_EQ(seven->Edit("MaxJasEdit")->text(), "255");
  // The shown 255 is above the limit of 24, so the entry must stay unmarked and nothing is stored.
  seven->ZmenitButton->click();
  EXPECT_EQ(LastText(), "Chybně zadaný maximální jas (1-24)");
  EXPECT_EQ(Devices()[0].Zmena, 0);
  seven->Edit("IDEdit")->setText("57");
  seven->Edit("MaxJasEdit")->setText("20");
  seven->Edit("ZamekEdit")->setText("9");
  DoorPanels().KeyMap[10] = 77;
  DoorPanels().Actions[1] = {2, 4, 10, 0, 0, 0, 0, 0};
  ui.messages.clear();
  // Zmenit is not pressed again: Zapsat itself takes over the fields and tables before it writes.
  seven->ZapsatButton->click();
  EXPECT_TRUE(ui.messages.empty()) << LastText();
  EXPECT_EQ(Devices()[0].ID, 57);
  EXPECT_EQ(Devices()[0].Zmena, 0);
  // The first block goes to 53, the ID the panel still has; from the second block on it is
  // addressed as 57. Sending the whole write to one ID would lose the panel part way.
  EXPECT_EQ(Requests(3), Blocks(53, 57, 26, 8));
  // 256 bytes of key map and 64 bytes of action rows at 8 bytes each make 320.
  EXPECT_EQ(Requests(14), Blocks(57, 57, 320, 8));
  EXPECT_EQ(d.id, 57);
  EXPECT_EQ(d.eeprom[2], 9);
  EXPECT_EQ(d.eeprom[22], 20);
  EXPECT_EQ(d.flash[10], 77);
  // The rows follow the map, so this is row 1, third value: the 10 set above.
  EXPECT_EQ(d.flash[256 + 8 + 2], 10);
  EXPECT_TRUE(seven->isEnabled());
  EXPECT_FALSE(progress.visible);
}

TEST_F(DoorPanelFormsTest, Gensa6PZapsatWritesTwentyFourBytesAndItsCodesInSixteenByteBlocks) {
  sim::DoorPanel& d = Panel(52, 18);
  six->Edit("IDEdit")->setText("58");
  DoorPanels().iButtonList = {TID{3, 1, 1, 2, 3, 4, 5, 6}, TID{4, 2, 1, 2, 3, 4, 5, 6}};
  six->ZapsatButton->click();
  EXPECT_TRUE(ui.messages.empty()) << LastText();
  EXPECT_EQ(Requests(3), Blocks(52, 58, 24, 8));
  // 320 + two codes + the end record, padded to 352.
  EXPECT_EQ(Requests(14), Blocks(58, 58, 352, 16));
  EXPECT_EQ(Devices()[0].Record<TDvere>()->Kody, DoorPanels().iButtonList);
  // Codes start behind the map and the rows, 8 bytes each. The second one begins at 328, so 329 is
  // its kind, 2 for a password.
  EXPECT_EQ(d.flash[320], 3);
  EXPECT_EQ(d.flash[329], 2);

  // Přečíst brings fields, map, actions and codes back.
  DoorPanels().iButtonList.clear();
  // This 1 is not sent to the panel, so the read has to replace it with the 3 the panel holds.
  six->Edit("ZamekEdit")->setText("1");
  six->PrecistButton->click();
  EXPECT_TRUE(ui.messages.empty()) << LastText();
  EXPECT_EQ(six->Edit("ZamekEdit")->text(), "3");
  EXPECT_EQ(six->Edit("IDEdit")->text(), "58");
  EXPECT_EQ(six->Edit("AdresaTlacitekEdit")->text(), "20");
  EXPECT_EQ(DoorPanels().iButtonList.size(), 2u);
}

TEST_F(DoorPanelFormsTest, DoorUnitCodesWrittenReadBackEqual) {
  Panel(51, 10);
  EXPECT_TRUE(dvere->isVisible());
  EXPECT_EQ(dvere->windowTitle(), "Jednotka dveří - gensa");
  const std::vector<TID> codes = {TID{3, 1, 0x01, 0x02, 0x0A, 0x0B, 0x0C, 0x0D},
                                  TID{12, 2, 1, 2, 3, 4, 5, 6}};
  DoorPanels().iButtonList = codes;
  dvere->Edit("IDEdit")->setText("59");
  dvere->ZapsatButton->click();
  EXPECT_TRUE(ui.messages.empty()) << LastText();
  EXPECT_EQ(Requests(3), Blocks(51, 59, 16, 8));
  // The door unit has no map or rows, so its codes start at address 0. Two codes and the end
  // record take 24 bytes, padded to two blocks of 16.
  EXPECT_EQ(Requests(14), Blocks(59, 59, 32, 16));
  DoorPanels().iButtonList.clear();
  dvere->PrecistButton->click();
  EXPECT_TRUE(ui.messages.empty()) << LastText();
  std::vector<TID> expected = codes;
  // The kinds 1 and 2 are lost on the way through the door unit, so both codes read back with 0.
  for (TID& c : expected) c[1] = 0;
  EXPECT_EQ(DoorPanels().iButtonList, expected);
  EXPECT_EQ(Devices()[0].Record<TDvere>()->Kody, expected);
}

TEST_F(DoorPanelFormsTest, DoorUnitExistujeSendsItsFrameAndNamesTheType) {
  Panel(10, 10);
  dvere->ExistujeButton->click();
  // The second byte is the frame's length, 11. The last is the low byte of the sum from the fifth
  // byte on: 1 + 10 + 255 + 7 + 0 + 9 = 282, and 282 - 256 = 26.
  EXPECT_TRUE(SentByPc({1, 11, 5, 7, 1, 10, 255, 7, 0, 9, 26}));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Zařízení typu dveře");
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Information);

  bus.RemoveAll();
  // Another type now answers under the same ID. The message gives it in hex, so 18 appears as
  // 0012.
  bus.Add(std::make_unique<sim::DoorPanel>(10, 18));
  ui.messages.clear();
  dvere->ExistujeButton->click();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Zařízení není typ Rediredi-dvere. DType=0012"});

  // With nobody on the bus the answer is missing altogether, which has its own message.
  bus.RemoveAll();
  ui.messages.clear();
  dvere->ExistujeButton->click();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Zařízení s číslem 10 neodpovídá"});
}

TEST_F(DoorPanelFormsTest, VolatShowsBusyConnectedOrRinging) {
  sim::DoorPanel& d = Panel(10, 10);
  struct Seen {
    std::vector<std::string> log;
    bool hovor = false, vyzvani = false;
    bool shown = false;
  } seen;
  // The call monitor is modal and the click returns only once it closes. The zero timer fires
  // inside its event loop, notes what is shown and closes it, so watch() has to come before the
  // click.
  auto watch = [&] {
    QTimer::singleShot(0, spojeni.get(), [&] {
      seen.shown = true;
      seen.log = spojeni->LogLines();
      seen.hovor = spojeni->HovorLED->Lit();
      seen.vyzvani = spojeni->VyzvaniLED->Lit();
      spojeni->done(mrCancel);
    });
  };
  // A busy panel leads to a message box and not to the monitor, so no watcher is queued here.
  d.busy = true;
  dvere->VolatButton->click();
  EXPECT_TRUE(SentByPc({1, 12, 5, 2, 3, 10, 255, 8, 0, 1, 10, 31}));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Obsazeno"});

  d.busy = false;
  d.onCall = {{2}};
  ui.messages.clear();
  watch();
  dvere->VolatButton->click();
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.log, std::vector<std::string>{"Spojeno"});
  EXPECT_TRUE(seen.hovor);
  EXPECT_FALSE(seen.vyzvani);

  d.onCall = {};
  // Clears the first call's findings, or a monitor that failed to open would pass with old values.
  seen = {};
  watch();
  dvere->VolatButton->click();
  EXPECT_EQ(seen.log, std::vector<std::string>{"Vyzvání"});
  EXPECT_FALSE(seen.hovor);
  EXPECT_TRUE(seen.vyzvani);

  // The 6P and 7Y call with their own type.
  bus.RemoveAll();
  Panel(52, 18);
  seen = {};
  watch();
  six->VolatButton->click();
  EXPECT_TRUE(seen.shown);
  // Same frame as the door unit's, with destination 52 and type 18; the closing sum is 3 + 52 +
  // 255 + 8 + 0 + 1 + 18 = 337, less 256 is 81.
  EXPECT_TRUE(SentByPc({1, 12, 5, 2, 3, 52, 255, 8, 0, 1, 18, 81}));
}

TEST_F(DoorPanelFormsTest, ZavesitSendsTheHangUp) {
  sim::DoorPanel& d = Panel(10, 10);
  dvere->ZavesitButton->click();
  EXPECT_TRUE(SentByPc({1, 11, 5, 0, 3, 10, 255, 7, 0, 0, 19}));
  EXPECT_TRUE(ui.messages.empty()) << LastText();
  // The panel has received exactly one hang-up.
  EXPECT_EQ(d.hangUps, std::vector<uint8_t>{0});
}

TEST_F(DoorPanelFormsTest, TheDialogCapturesKeysOneBeepPerTick) {
  Panel(51, 10);
  DoorPanels().iButtonList = {TID{3, 0, 1, 2, 3, 4, 5, 6}};
  bool checked = false;
  // Runs once the dialog's modal loop has started; the click on iButton below blocks until the
  // dialog is accepted.
  QTimer::singleShot(0, ibutton.get(), [&] {
    EXPECT_TRUE(ibutton->Timer1Enabled());
    EXPECT_EQ(ibutton->Lines(), std::vector<std::string>{"3:010203040506"});
    // Both keys arrive at the same moment, 50 ms ahead, and the clock then passes them by 200 ms.
    // One timer tick therefore finds two keys, adds two lines and beeps once.
    const int64_t at = clock.NowUs() + 50'000;
    bus.InjectReply({9, 0xAB, 1, 2, 3, 4, 5}, at);
    bus.InjectReply({9, 0xCD, 1, 2, 3, 4, 5}, at);
    clock.AdvanceTo(at + 200'000);
    clock.RunDueTimers();
    EXPECT_EQ(ibutton->Lines(), (std::vector<std::string>{"3:010203040506", "??: AB 01 02 03 04 05",
                                                          "??: CD 01 02 03 04 05"}));
    EXPECT_EQ(beeps, 1);
    clock.AdvanceTo(clock.NowUs() + 400'000);
    clock.RunDueTimers();
    EXPECT_EQ(beeps, 1) << "no beep for a tick without keys";
    ibutton->BitBtn1->click();
    EXPECT_EQ(LastText(), "Špatné ID");
    EXPECT_TRUE(ibutton->isVisible());
    EXPECT_EQ(ibutton->Memo1->textCursor().blockNumber(), 1);
    ibutton->SetLines({"3:010203040506", "7: AB 01 02 03 04 05"});
    ibutton->BitBtn1->click();
    checked = true;
  });
  dvere->iButton->click();
  // Guards against the timer's checks never having run, which would otherwise go unnoticed.
  ASSERT_TRUE(checked);
  EXPECT_FALSE(ibutton->Timer1Enabled());
  EXPECT_EQ(DoorPanels().iButtonList.size(), 2u);
  EXPECT_EQ(DoorPanels().iButtonList[1], (TID{7, 1, 0xAB, 1, 2, 3, 4, 5}));
  dvere->ZmenitButton->click();
  // The dialog stores kind 1 in the shared list, but Zmenit drops it for the door unit's record.
  EXPECT_EQ(Devices()[0].Record<TDvere>()->Kody[1], (TID{7, 0, 0xAB, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Devices()[0].Zmena, 1);
}

TEST_F(DoorPanelFormsTest, KodyShowsThe6PCodesAndStornoKeepsThem) {
  Panel(52, 18);
  DoorPanels().iButtonList = {TID{3, 1, 1, 2, 3, 4, 5, 6}, TID{12, 2, 1, 2, 3, 4, 5, 6}};
  std::vector<std::string> shown;
  QTimer::singleShot(0, ibutton.get(), [&] {
    shown = ibutton->Lines();
    ibutton->SetLines({});
    // The memo was emptied just before, so the two codes still present afterwards show that this
    // button discards the edit.
    ibutton->BitBtn2->click();
  });
  six->iButton->click();
  EXPECT_EQ(shown, (std::vector<std::string>{"  3: 01 02 03 04 05 06", " 12# 123456"}));
  EXPECT_EQ(DoorPanels().iButtonList.size(), 2u);
  EXPECT_EQ(six->iButton->text(), "Kódy");
  EXPECT_TRUE(six->ServisBtn->isEnabled());  // the service window has landed
  EXPECT_EQ(seven->Klavesnice->text(), "Klavesnice");
  EXPECT_EQ(six->Klavesnice->text(), "Tlačítka");
  // The 7Y has no boxes for bits 2 and 3, so callers must expect a null pointer there; the 6P has
  // all four.
  EXPECT_EQ(seven->Check(2), nullptr);
  EXPECT_NE(six->Check(3), nullptr);
}

}  // namespace
}  // namespace vemo

namespace vemo {
namespace {

TEST_F(DoorPanelFormsTest, SettingsFilesAreOwnerOnlyAndReopenIntoTheForm) {
  Panel(53, 34);
  testing::TempFolder dir("door_panel_forms");
  const std::string path = dir.Path("p.gensa");
  seven->Edit("ZamekEdit")->setText("7");
  DoorPanels().Actions[0] = {1, 2, 10, 0, 0, 0, 0, 0};
  // Answers the file dialog in advance, as Uložit would otherwise have no path to save to.
  ui.fileAnswers.push_back({true, path});
  seven->UlozitButton->click();
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // Settings files can hold door codes, so group and others get no access.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Changes both a field and a table, so the values seen after opening must come from the file.
  seven->Edit("ZamekEdit")->setText("1");
  DoorPanels().Actions = {};
  ui.fileAnswers.push_back({true, path});
  seven->OtevritButton->click();
  EXPECT_EQ(seven->Edit("ZamekEdit")->text(), "7");
  EXPECT_EQ(DoorPanels().Actions[0], (TActionRow{1, 2, 10, 0, 0, 0, 0, 0}));
}

TEST_F(DoorPanelFormsTest, AkceOpensTheActionsDialogWithItsHelpPage) {
  Panel(53, 34);
  TAkceForm akce;
  AkceForm = &akce;
  bool shown = false;
  QTimer::singleShot(0, &akce, [&] {
    shown = true;
    EXPECT_EQ(akce.HelpPage, "Help/Akce.html");
    akce.done(mrCancel);
  });
  seven->AkceBtn->click();
  // `akce` is a local object, so the global pointer is cleared before it goes out of scope.
  AkceForm = nullptr;
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace vemo

namespace vemo {
namespace {

// One failure case: the panel type, the step at which the panel falls silent and the message the
// user must then see.
struct SilentStep {
  uint16_t typ;
  int cmd;  // the request from which on the panel is silent: EEPROM 4, FLASH 15
  const char* message;
};

// Gives names such as Type10Cmd4. GoogleTest needs them unique within a suite and made of letters
// and digits, so the message text cannot serve.
std::string StepName(const ::testing::TestParamInfo<SilentStep>& i) {
  return "Type" + std::to_string(i.param.typ) + "Cmd" + std::to_string(i.param.cmd);
}

// A panel at 50 whose command `button` once worked: the panel then answers
// nothing from the request with command byte `cmd` on.
class SilentStepTest : public testing::DoorPanelFormsFixture,
                       public ::testing::WithParamInterface<SilentStep> {
 protected:
  // Presses the button once with a working panel to learn the order of its requests, then arranges
  // for the answers to be lost from the chosen one on. The caller presses the same button again to
  // see the failure.
  TDoorPanelForm* SilentFrom(QPushButton* TDoorPanelForm::*button) {
    const SilentStep c = GetParam();
    Panel(50, c.typ);
    TDoorPanelForm* f = c.typ == 10   ? static_cast<TDoorPanelForm*>(dvere.get())
                        : c.typ == 18 ? static_cast<TDoorPanelForm*>(six.get())
                                      : static_cast<TDoorPanelForm*>(seven.get());
    // A new 7Y shows brightness 255, which would be refused before Zapsat sent anything.
    if (c.typ == 34) f->Edit("MaxJasEdit")->setText("12");
    // Remembers where the rehearsal starts, so traffic from before the click is not counted.
    const size_t before = bus.SentOnBus().size();
    (f->*button)->click();
    EXPECT_TRUE(ui.messages.empty()) << LastText();
    int n = 0;
    for (size_t k = before; k < bus.SentOnBus().size(); ++k) {
      const sim::Bytes& fr = bus.SentOnBus()[k];
      // Counts only frames addressed to the panel, and skips those too short to carry a command
      // byte.
      if (fr.size() < 6 || fr[1] != 50) continue;
      ++n;
      // Stops at the first request with this command, so `n` is its position counted from 1. For
      // FLASH that position lies behind all the EEPROM requests sent before it.
      if (fr[5] == c.cmd) break;
    }
    // Drops a long run of answers and not a single one, so the panel stays silent from there on.
    for (int k = 0; k < 40; ++k) bus.DropAnswer(n + k);
    ui.messages.clear();
    return f;
  }
};
using SilentPrecistTest = SilentStepTest;
using SilentZapsatTest = SilentStepTest;

TEST_P(SilentPrecistTest, SaysWhichStepFailedAndFreesTheForm) {
  const SilentStep c = GetParam();
  TDoorPanelForm* f = SilentFrom(&TDoorPanelForm::PrecistButton);
  // A value the panel does not hold, so the field tells afterwards whether the EEPROM part of the
  // read got through.
  f->Edit("ZamekEdit")->setText("99");
  f->PrecistButton->click();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
  EXPECT_TRUE(f->isEnabled());
  EXPECT_FALSE(progress.visible);
  // A failure after the EEPROM leaves the fields it filled.
  EXPECT_EQ(f->Edit("ZamekEdit")->text().toStdString(), c.cmd == 15 ? "3" : "99");
}

// The wording of the FLASH message differs with the panel type, so each type has its own case.
INSTANTIATE_TEST_SUITE_P(
    Steps, SilentPrecistTest,
    ::testing::Values(SilentStep{10, 4, "Chyba při načítání dat"},
                      SilentStep{10, 15, "Chyba při načítání flash iButton"},
                      SilentStep{34, 15, "Chyba při načítání flash Keyboard reconfig"},
                      SilentStep{18, 15, "Chyba při načítání flash - Keyboard reconfig"}),
    StepName);

TEST_P(SilentZapsatTest, SaysWhichWriteFailedAndKeepsTheEntryChanged) {
  const SilentStep c = GetParam();
  TDoorPanelForm* f = SilentFrom(&TDoorPanelForm::ZapsatButton);
  f->Edit("ZamekEdit")->setText("8");
  f->ZapsatButton->click();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
  EXPECT_TRUE(f->isEnabled());
  EXPECT_FALSE(progress.visible);
  // The form's value reaches the record before the writing starts, so a failed write does not lose
  // the edit.
  EXPECT_EQ(Devices()[0].Record<TDvere>()->DobaZamku, 8);
  // The entry stays marked as changed, since the panel may not hold what the record says. A
  // completed write sets this to 0.
  EXPECT_EQ(Devices()[0].Zmena, 1);
}

// Commands 3 and 14 are the EEPROM and FLASH writes. The ID is left at 50, so the rehearsal's
// filter on that address sees the requests of both steps.
INSTANTIATE_TEST_SUITE_P(Steps, SilentZapsatTest,
                         ::testing::Values(SilentStep{10, 3, "Chyba při zápisu dat"},
                                           SilentStep{10, 14, "Chyba při zápisu iButton"},
                                           SilentStep{34, 3, "Chyba při zápisu EEPROM"},
                                           SilentStep{34, 14, "Chyba při zápisu FLASH"},
                                           SilentStep{18, 14, "Chyba při zápisu FLASH"}),
                         StepName);

}  // namespace
}  // namespace vemo
