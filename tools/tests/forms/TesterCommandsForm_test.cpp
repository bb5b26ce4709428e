// The tester window's commands on the simulated configurator: Vyšli with its
// history and repeat count, the mode, the own address, the fast search, the
// configurator's firmware, and the tools of the menu with their windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "buslink/CodeTable.h"
#include "buslink/Firmware.h"
#include "buslink/ModalResult.h"
#include "buslink/Nastavenikonf2Unit.h"
#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/TypeIntoCombo.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "controls/EditsUnit.h"
#include "controls/GroupsUnit.h"
#include "controls/HexControlsUnit.h"
#include "controls/LogViewUnit.h"
#include "mainwindow/Devices.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/tests/InterfaceDrivers.h"
#include "mainwindow/tests/forms/MainFormSimFixture.h"
#include "platform/Rtl.h"
#include "tools/AutoSendUnit.h"
#include "tools/CryptUnit.h"
#include "tools/HexDecUnit.h"
#include "tools/tests/forms/TesterFixture.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;

std::string ToolsData(const std::string& name) {
  return testing::SourceDir() + "/tools/tests/data/" + name;
}

// A command given inside the monitor's pass: the monitor started on a bus
// carrying `frames` frames 2 ms apart, `give` called at the first window
// answer inside a pass, a second run and the monitor stopped. Counts the
// writes `counted` picks that went out inside a pass.
struct InsidePass {
  // Set before the command is given, because the command may let the window answer again and would
  // otherwise be given twice.
  bool given = false;
  // Must stay 0 for a command that waits properly for the pass to end.
  int sentInPass = 0;
  // Whether the monitor's timer was still on after the command, read before the monitor is
  // stopped.
  bool receivingAfter = false;
};
// Plays the whole scene on the virtual clock. The bus and the UI are lent hooks that refer to
// locals of this call, so both hooks are replaced before it returns.
InsidePass GiveInsidePass(sim::SimBus& bus, sim::VirtualClock& clock, testing::FakeUi& ui,
                          TTesterForm& tester, int frames,
                          const std::function<bool(const Bytes&)>& counted,
                          const std::function<void()>& give) {
  InsidePass r;
  // Frame i arrives 1 + 2 × i ms from now: 200 frames end at 399 ms and 400 frames at 799 ms,
  // inside the 1000 ms run below. The frame number is kept in one byte and wraps after 255.
  for (int i = 0; i < frames; ++i)
    bus.InjectBusFrame({3, 12, 10, 8, 0, 1, uint8_t(i), 0}, clock.NowUs() + 1000 + i * 2000);
  bus.onPcWrite = [&](const Bytes& w) {
    // counted is called first so that it sees each write, also those outside a pass. A caller may
    // keep its own total in it, which the other order would lose.
    r.sentInPass += counted(w) && tester.Model->PassRunning();
  };
  ui.onProcessMessages = [&] {
    // Due timers still have to fire while the pass holds control, as they would in a running
    // application.
    clock.RunDueTimers();
    if (r.given || !tester.Model->PassRunning()) return;
    r.given = true;
    give();
  };
  tester.PrijimatButtonClick();
  // Twenty steps of 50 ms: the clock fires the virtual timers, and processEvents delivers Qt's own
  // queued events, which the virtual clock does not run.
  for (int i = 0; i < 20; ++i) {
    clock.RunFor(50);
    QApplication::processEvents();
  }
  ui.onProcessMessages = [&clock] { clock.RunDueTimers(); };
  // Has to come before the stop, which turns this timer off.
  r.receivingAfter = tester.Model->TimerEnabled();
  tester.ZastavitButtonClick();
  bus.onPcWrite = {};
  return r;
}

// Drives the tester through its own widgets and reads the results back from the simulated bus and
// the listing.
class TesterCommandsTest : public testing::TesterFixture {
 protected:
  // Replaces the text in one step, without key events, so the combo's completion plays no part.
  // Where the completion matters, TypeIntoCombo is used.
  void Type(const std::string& text) {
    form->PoslanoComboBox->setEditText(QString::fromStdString(text));
  }
  Texts History() const {
    Texts items;
    for (int i = 0; i < form->PoslanoComboBox->count(); ++i)
      items.push_back(form->PoslanoComboBox->itemText(i).toStdString());
    return items;
  }
  // The send frames (configurator command 17) the PC wrote.
  std::vector<Bytes> SendFrames() const {
    std::vector<Bytes> out;
    for (const Bytes& w : PcWrites())
      if (!w.empty() && w[0] == 17) out.push_back(w);
    return out;
  }
  // Gives the raw text of each record in the listing, received frames included, not of the status
  // lines alone.
  std::vector<std::string> Statuses() const {
    std::vector<std::string> out;
    for (const TRadek& r : form->Model->Records()) out.push_back(r.Raw());
    return out;
  }
};

TEST_F(TesterCommandsTest, TheCommandsAreEnabled) {
  for (QAction* a : {form->FirmwareMI, form->NastaveniHWMI, form->OpakovatMI, form->RychleHledatMI,
                     form->HexDecMI, form->BytyNaDoubleMI, form->SifrovaniMI, form->AutoSendItem,
                     form->Odstranit})
    EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
  // The list's type is written out because these are pointers to different widget classes, from
  // which no common type could be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{form->VysliButton, form->SaveBtn, form->OpenBtn,
                                                    form->IDEdit, form->ModeRG})
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

// The text may carry a "TX:" prefix, lower case digits and single-digit bytes. The bytes are sent
// as typed, with no checksum added or required.
TEST_F(TesterCommandsTest, VysliSendsTheTextAsTypedAndListsTheAnswer) {
  bus.AddGeneric(10, 31);
  form->PrijimatButtonClick();
  ASSERT_TRUE(form->Model->TimerEnabled());
  bus.ClearTrace();
  Type("TX: 05 ff 01 07 00 09");
  form->VysliButton->click();
  Type("5 12");
  form->VysliButton->click();
  // A type request to ID 10, typed with its sum.
  Type("01 0A FF 07 00 09 1A");
  form->VysliButton->click();
  // A send frame is the command 17, its whole length, the repeat count, 0 and then the typed
  // bytes. Six bytes give length 10, two give 6 and seven give 11. The last frame's sum is 1 + 10
  // + 255 + 7 + 0 + 9 = 282, or 0x11A, whose low byte is the typed 1A.
  EXPECT_EQ(SendFrames(), (std::vector<Bytes>{{17, 10, 5, 0, 0x05, 0xFF, 0x01, 0x07, 0x00, 0x09},
                                              {17, 6, 5, 0, 0x05, 0x12},
                                              {17, 11, 5, 0, 1, 10, 255, 7, 0, 9, 0x1A}}));
  EXPECT_TRUE(form->Model->TimerEnabled());
  clock.RunFor(500);
  // The configurator's outcome of each frame, then the device's answer.
  const auto& records = form->Model->Records();
  int answers = 0;
  // The answer goes to the PC's address FF from device 0A, so its raw text starts with 07FF0A.
  // Only frames count, not status lines.
  for (const TRadek& r : records) answers += r.Kind == rkFrame && r.Raw().rfind("07FF0A", 0) == 0;
  EXPECT_EQ(answers, 1);
  EXPECT_NE(std::find(Statuses().begin(), Statuses().end(), "Úspěch"), Statuses().end());

  // The same text again is sent but listed once.
  Type("5 12");
  form->VysliButton->click();
  EXPECT_EQ(History(), (Texts{"TX: 05 ff 01 07 00 09", "5 12", "01 0A FF 07 00 09 1A"}));
  EXPECT_EQ(SendFrames().size(), 4u);
  EXPECT_TRUE(ui.messages.empty());
}

// The limit comes from the length byte: 251 bytes and the four in front of them make 255, the most
// one byte can hold. One byte more would need 256.
TEST_F(TesterCommandsTest, AFrameOfMoreThan251BytesIsRefused) {
  std::string text;
  for (int i = 0; i < 251; ++i) text += "AB ";
  Type(text);
  form->VysliButton->click();
  ASSERT_EQ(SendFrames().size(), 1u);
  EXPECT_EQ(SendFrames()[0].size(), 255u);
  EXPECT_EQ(SendFrames()[0][1], 255);
  Type(text + "CD");
  form->VysliButton->click();
  EXPECT_EQ(SendFrames().size(), 1u);
  EXPECT_EQ(ui.Texts(), Texts{"Zpráva může mít nejvýše 251 bytů"});
}

// A typed start of an earlier frame is sent as typed, not completed into it.
TEST_F(TesterCommandsTest, ATypedStartOfAnEarlierFrameIsSentAsTyped) {
  Type("01 0A FF 07 00 09 1A");
  form->VysliButton->click();
  ASSERT_EQ(SendFrames().size(), 1u);
  // Typed key by key, unlike Type, so that the combo's completion gets its chance to fill in the
  // earlier frame.
  testing::TypeIntoCombo(form->PoslanoComboBox, "01");
  EXPECT_EQ(form->PoslanoComboBox->currentText(), "01");
  form->VysliButton->click();
  ASSERT_EQ(SendFrames().size(), 2u);
  // One typed byte against seven: a completed text would give two frames of the same length.
  EXPECT_LT(SendFrames()[1].size(), SendFrames()[0].size());
  EXPECT_EQ(History(), (Texts{"01 0A FF 07 00 09 1A", "01"}));
}

// The item to remove is found by the text in the field. The item that moves into its place is then
// shown.
TEST_F(TesterCommandsTest, OdstranitRemovesTheShownItem) {
  for (const char* t : {"01", "02", "03"}) {
    Type(t);
    form->VysliButton->click();
  }
  Type("02");
  form->Odstranit->trigger();
  EXPECT_EQ(History(), (Texts{"01", "03"}));
  EXPECT_EQ(form->PoslanoComboBox->currentText(), "03");
  form->Odstranit->trigger();  // the last one: the item before it is shown
  EXPECT_EQ(History(), Texts{"01"});
  EXPECT_EQ(form->PoslanoComboBox->currentText(), "01");
  // This text matches no item, so nothing is removed even though it begins like one.
  Type("01 typed over");
  form->Odstranit->trigger();
  EXPECT_EQ(History(), Texts{"01"});
  // Removing the only item leaves both the list and the field empty.
  Type("01");
  form->Odstranit->trigger();
  EXPECT_TRUE(History().empty());
  EXPECT_EQ(form->PoslanoComboBox->currentText(), "");
}

TEST_F(TesterCommandsTest, UlozitANacistPrikazy) {
  testing::WorkingFolder dir;
  for (const char* t : {"TX: 05 FF", "01 0A FF 07 00 09 1A"}) {
    Type(t);
    form->VysliButton->click();
  }
  const std::string file = (dir.Path() / "prikazy.txt").string();
  ui.fileAnswers.push_back({true, file});
  form->SaveBtn->click();
  EXPECT_EQ(ui.fileRequests.back().title, "Uložit příkazy");
  // Opened in binary mode so that the line ends are compared as written: CR LF after each command,
  // the last one included.
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "TX: 05 FF\r\n01 0A FF 07 00 09 1A\r\n");

  // Loading accepts plain LF line ends too, and replaces the list instead of adding to it.
  dir.Write("jine.txt", "AA\nBB\n");
  // A half-written command in the field must survive the loading of a list.
  Type("rozepsaná");
  ui.fileAnswers.push_back({true, (dir.Path() / "jine.txt").string()});
  form->OpenBtn->click();
  EXPECT_EQ(ui.fileRequests.back().title, "Načíst příkazy");
  EXPECT_EQ(History(), (Texts{"AA", "BB"}));
  EXPECT_EQ(form->PoslanoComboBox->currentText(), "rozepsaná");

  // A file that cannot be opened is reported by name and leaves the loaded list as it was.
  const std::string missing = (dir.Path() / "neni.txt").string();
  ui.fileAnswers.push_back({true, missing});
  form->OpenBtn->click();
  EXPECT_EQ(ui.Texts(), Texts{"Soubor " + missing + " se nepodařilo otevřít"});
  EXPECT_EQ(History(), (Texts{"AA", "BB"}));
}

// The menu item's caption shows the current count, 5 at the start. An answer outside 1 to 19, or
// one that is not a number, leaves it unchanged.
TEST_F(TesterCommandsTest, OpakovatTakesOneToNineteen) {
  for (const char* answer : {"20", "0", "abc"}) {
    ui.promptAnswers.push_back({true, answer});
    form->OpakovatMI->trigger();
    EXPECT_EQ(form->OpakovatMI->text(), "Opakovat = 5") << answer;
  }
  EXPECT_EQ(ui.prompts.back(), "Konfigurátor Vemo|Kolikrám opakovat vysílání zprávy? (Typ 5)");
  ui.promptAnswers.push_back({true, "19"});
  form->OpakovatMI->trigger();
  EXPECT_EQ(form->OpakovatMI->text(), "Opakovat = 19");
  form->OpakovatMI->trigger();  // cancelled
  EXPECT_EQ(form->OpakovatMI->text(), "Opakovat = 19");
  Type("01 02");
  form->VysliButton->click();
  // The chosen count goes into the third byte of the send frame, here 19.
  EXPECT_EQ(SendFrames(), (std::vector<Bytes>{{17, 6, 19, 0, 1, 2}}));
}

TEST_F(TesterCommandsTest, ModeRGSetsTheModeAndSaysWhenTheConfiguratorIsSilent) {
  // The order of the buttons is not that of the mode bytes: items 0, 1 and 2 send 0xA5, 0 and
  // 0xAA.
  const std::vector<std::pair<int, int>> modes = {{1, 0}, {2, 0xAA}, {0, 0xA5}};
  for (auto [item, mode] : modes) {
    form->ModeRG->SetItemIndex(item);
    EXPECT_EQ(bus.ConfiguratorMode(), mode);
  }
  EXPECT_TRUE(ui.messages.empty());
  bus.ClearTrace();
  bus.SetSilent(true);
  // The clock is virtual, so the difference is exactly the time spent waiting for a reply: between
  // 120 and 130 ms. The trace then shows a single write, so the command is not repeated.
  const int64_t start = clock.NowMs();
  form->ModeRG->SetItemIndex(1);
  EXPECT_GE(clock.NowMs() - start, 120);
  EXPECT_LT(clock.NowMs() - start, 130);
  EXPECT_EQ(PcWrites(), std::vector<Bytes>{Bytes({9, 3, 0})});
  ASSERT_EQ(ui.Texts(), Texts{"Nemohu nastavit požadovaný mód"});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
}

// The frames go on for about 800 ms, so the choice falls in the middle of a pass. The mode has to
// be set all the same, and the exchange for it must not swallow or cut a frame meant for the
// listing.
TEST_F(TesterCommandsTest, AModeChosenWhileThePassListsABusyBusWaitsForThePassToEnd) {
  form->show();  // debug mode
  for (int i = 0; i < 400; ++i)
    bus.InjectBusFrame({3, 12, 10, 8, 0, 1, uint8_t(i), 0}, clock.NowUs() + 1000 + i * 2000);
  bool chosen = false;
  ui.onProcessMessages = [&] {
    clock.RunDueTimers();
    if (chosen || !form->Model->PassRunning()) return;
    // Set before the choice, since changing the mode may lead back into this hook.
    chosen = true;
    form->ModeRG->SetItemIndex(2);
  };
  form->PrijimatButtonClick();
  // Runs on well past the last frame, so that a command held back during the pass has time to go
  // out.
  for (int i = 0; i < 20; ++i) {
    clock.RunFor(50);
    QApplication::processEvents();
  }
  form->ZastavitButtonClick();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(bus.ConfiguratorMode(), 0xAA);
  // Every reply was read by the monitor or by the mode's wait, whole.
  for (const TRadek& r : form->Model->Records())
    EXPECT_TRUE(r.Kind == rkFrame && r.Raw().rfind("030C0A080001", 0) == 0) << r.Raw();
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TesterCommandsTest, ACommandGivenInsideThePassRunsOnceThePassHasEnded) {
  // The pass lets the window answer while frames come; a command that waits
  // for the configurator must not start its exchange inside it.
  struct Case {
    const char* name;
    // The first byte of the command's write, by which its writes are told from the monitor's
    // polls.
    uint8_t command;  // the configurator command it sends
    std::function<void()> give;
    // Checks the effect on the configurator. The fast search has none to check, so it relies on
    // the count of writes alone.
    std::function<bool()> done;
  };
  const std::vector<Case> cases = {
      {"Mód", 9, [this] { form->ModeRG->SetItemIndex(2); },
       [this] { return bus.ConfiguratorMode() == 0xAA; }},
      {"ID", 5,
       [this] {
         form->IDEdit->setText("1a");
         emit form->IDEdit->editingFinished();
       },
       [this] { return bus.ownAddress == 0x1A; }},
      {"Rychle hledat", 25, [this] { form->RychleHledatMI->trigger(); }, [] { return true; }},
  };
  form->show();  // debug mode
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from item 0, so that choosing item 2 is a real change.
    form->ModeRG->SetItemIndex(0);
    // Trace and listing are emptied so that the checks below see only this case.
    bus.ClearTrace();
    form->SmazatButtonClick();
    int sent = 0;
    const InsidePass r = GiveInsidePass(
        bus, clock, ui, *form, 200,
        [&](const Bytes& w) {
          // Counts the command's writes at any time, while the returned value lets the helper
          // count those inside a pass. Together they show that the command went out once, and
          // after the pass.
          sent += !w.empty() && w[0] == c.command;
          return !w.empty() && w[0] == c.command;
        },
        c.give);
    // Without this check a command that was never given would also show no write inside the pass.
    ASSERT_TRUE(r.given);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(r.sentInPass, 0);
    EXPECT_TRUE(c.done());
    EXPECT_TRUE(r.receivingAfter);  // the monitor went on after it
    EXPECT_FALSE(form->Model->CommandPending());
    // Every reply was read by the monitor or by the command's wait, whole:
    // frames and the configurator's own reports, no broken reply.
    for (const TRadek& rec : form->Model->Records()) {
      // A frame must start with the bytes injected above. A reply cut by the command's own
      // exchange would not.
      if (rec.Kind == rkFrame)
        EXPECT_EQ(rec.Raw().rfind("030C0A080001", 0), 0u) << rec.Raw();
      else
        EXPECT_TRUE(rec.Raw() == "Buffer full" || rec.Raw().rfind("Hledám 0x", 0) == 0)
            << rec.Raw();
    }
    EXPECT_TRUE(ui.messages.empty());
  }
}

TEST_F(TesterCommandsTest, TheOwnAddressAndTheFastSearch) {
  // The field is read as hexadecimal in either case. Setting the text in code does not make Qt
  // emit editingFinished, so the signal is emitted by hand.
  form->IDEdit->setText("1a");
  emit form->IDEdit->editingFinished();
  EXPECT_EQ(bus.ownAddress, 0x1A);
  bus.ClearTrace();
  // Three ways to be refused: zero, a digit that is not hexadecimal, and 0x100, which is 256 and
  // no longer fits in a byte. None of them reaches the configurator.
  for (const char* bad : {"0", "1G", "100"}) {
    form->IDEdit->setText(bad);
    emit form->IDEdit->editingFinished();
  }
  EXPECT_TRUE(PcWrites().empty());
  EXPECT_EQ(bus.ownAddress, 0x1A);

  bus.AddGeneric(30, 31);
  form->PrijimatButtonClick();
  bus.ClearTrace();
  form->RychleHledatMI->trigger();
  // The search covers addresses 1 to 255. Only the first write is compared, since the running
  // monitor's polls follow it.
  EXPECT_EQ(PcWrites().front(), (Bytes{25, 4, 1, 255}));
  clock.RunFor(1000);
  int searched = 0;
  for (const std::string& s : Statuses()) searched += s.rfind("Hledám 0x", 0) == 0;
  // A lower bound only: the progress lines must keep coming, but their exact number in one second
  // does not matter.
  EXPECT_GT(searched, 30);
}

TEST_F(TesterCommandsTest, BytyNaDoubleOnTheSelection) {
  form->Model->AddListingLine(rkStatus, "00 00 80 3F", true);
  form->Vypis->SelectAll();
  form->BytyNaDoubleMI->trigger();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Information);
  EXPECT_EQ(ui.messages[0].title, "Výsledek převodu");
  // Four bytes are read as a single-precision number. Lowest byte first they make 0x3F800000,
  // which is 1.0; in the opposite order 0x0000803F, which is 32831 × 2^-149, about 4.6006E-41.
  EXPECT_EQ(ui.messages[0].text, "Normální = 1.00000\r\nPřevrácený = 4.60060E-41");
  form->SmazatButtonClick();
  // Three bytes are one short of a number, so an error is shown in place of a result.
  form->Model->AddListingLine(rkStatus, "00 00 80", true);
  form->Vypis->SelectAll();
  form->BytyNaDoubleMI->trigger();
  EXPECT_EQ(ui.messages.back().text, "Krátký výběr");
  EXPECT_EQ(ui.messages.back().kind, MsgKind::Error);
}

TEST_F(TesterCommandsTest, HexDecTranslatorFromTheMenu) {
  form->Model->AddListingLine(rkStatus, "4142 43", true);
  form->Vypis->SelectAll();
  form->HexDecMI->trigger();
  THexDecForm* t = form->findChild<THexDecForm*>();
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->isVisible());
  EXPECT_EQ(t->windowTitle(), "Hex/Dec translator");
  // A group between spaces is one number: 4142 is 16706 and 43 is 67. The text field takes the
  // same digits byte by byte: 41, 42, 43.
  EXPECT_EQ(t->DecEdit->text(), "16706 67 ");
  EXPECT_EQ(t->TextEdit->text(), "ABC");

  // Cleared first, since the simulated keys add to what is already in the field.
  t->HexEdit->clear();
  QTest::keyClicks(t->HexEdit, "0A");
  // 0A is a control character with no printable form, so a question mark stands for it.
  EXPECT_EQ(t->TextEdit->text(), "?");
  // The wrong digit turns the edited field red, and the other fields keep their last good value.
  QTest::keyClicks(t->HexEdit, "G1");
  EXPECT_TRUE(THexDecForm::IsRed(t->HexEdit));
  EXPECT_EQ(t->TextEdit->text(), "?");

  // 256 is 0x100, two bytes of which neither can be printed. A valid number here also takes the
  // red off the hexadecimal field.
  t->DecEdit->setText("256");
  EXPECT_EQ(t->HexEdit->text(), "100 ");
  EXPECT_EQ(t->TextEdit->text(), "??");
  EXPECT_FALSE(THexDecForm::IsRed(t->HexEdit));
  // This is 2^64, one more than the largest unsigned 64-bit number, so it is marked red and the
  // hexadecimal field keeps 100.
  t->DecEdit->setText("18446744073709551616");
  EXPECT_TRUE(THexDecForm::IsRed(t->DecEdit));
  EXPECT_EQ(t->HexEdit->text(), "100 ");

  // From text, each character becomes a number of its own, unlike the grouped digits above.
  t->TextEdit->setText("Ab");
  EXPECT_EQ(t->HexEdit->text(), "41 62 ");
  EXPECT_EQ(t->DecEdit->text(), "65 98 ");
  EXPECT_FALSE(THexDecForm::IsRed(t->DecEdit));
}

TEST_F(TesterCommandsTest, SifrovaniRunsTheCipherAndLoadsATable) {
  // The cipher's key and table are global, so they are reset here and again at the end, or a table
  // loaded here would reach later tests.
  ResetCipher();
  form->SifrovaniMI->trigger();
  TEncryptForm* c = form->findChild<TEncryptForm*>();
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->isVisible());
  EXPECT_EQ(c->windowTitle(), "Šifrování");
  EXPECT_EQ(c->PruchodEdit->Text(), "3");
  EXPECT_TRUE(c->SifrovatRB->isChecked());

  c->KlicEdit->setText("01 23 45 67 89 AB CD EF");
  c->VstupEdit->setText("01 02 03 04");
  c->ProvestBtn->click();
  Bytes expected = {1, 2, 3, 4};
  // The expected bytes are computed directly with the table cipher after the click, using the
  // session key as the window left it.
  CodeTableEncrypt(Cipher().SessionKey.data(), expected.data(), 8, 4, 12);
  const std::string out = c->VystupData->Text();
  EXPECT_EQ(Bytes(out.begin(), out.end()), expected);
  std::string hex;
  // The result is fed back as digits without spaces, while the key was typed with them: both forms
  // are accepted. Decrypting must give back 1, 2, 3, 4.
  for (uint8_t b : expected) hex += IntToHex(b, 2);
  c->VstupEdit->setText(QString::fromStdString(hex));
  c->DesifrovatRB->setChecked(true);
  c->ProvestBtn->click();
  EXPECT_EQ(c->VystupData->Text(), std::string("\x01\x02\x03\x04"));
  // Empty input gives empty output and no message, as the list of messages checked below confirms.
  c->VstupEdit->clear();
  c->ProvestBtn->click();
  EXPECT_EQ(c->VystupData->Text(), "");

  // Fifteen digits, one short of the eight bytes a key needs.
  c->KlicEdit->setText("0123456789ABCDE");
  c->ProvestBtn->click();
  c->KlicEdit->setText("0123456789ABCDEF");
  c->VstupEdit->setText("ABC");
  c->ProvestBtn->click();
  // The input still has its odd number of digits, yet the pass count is what gets reported, so the
  // count is checked before the data.
  c->PruchodEdit->SetText("0");
  c->ProvestBtn->click();
  EXPECT_EQ(ui.Texts(),
            (Texts{"Klíč musí být 8 hexadecimálních čísel",
                   "Chybná délka dat (není sudý počet znaků)", "Chyba - Počet průchodů (1-255)"}));
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));

  // A table of 256 bytes is taken; a shorter file is refused.
  testing::WorkingFolder dir;
  std::string table(256, '\0');
  // A reversed table, entry i holding 255 - i, so a loaded table can be told from the default by
  // its first and last entries.
  for (int i = 0; i < 256; ++i) table[size_t(i)] = char(255 - i);
  dir.Write("moje.CodeTable", table);
  dir.Write("kratka.CodeTable", table.substr(0, 100));
  ui.messages.clear();
  ui.fileAnswers.push_back({true, (dir.Path() / "kratka.CodeTable").string()});
  c->TabulkaBtn->click();
  EXPECT_EQ(ui.fileRequests.back().title, "Načíst šifrovací tabulku");
  // The refused file must leave the table in use untouched, not half overwritten.
  EXPECT_EQ(Cipher().CodeTable, kDefaultCodeTable);
  EXPECT_EQ(ui.messages.size(), 1u);
  ui.fileAnswers.push_back({true, (dir.Path() / "moje.CodeTable").string()});
  c->TabulkaBtn->click();
  EXPECT_EQ(Cipher().CodeTable[0], 255);
  EXPECT_EQ(Cipher().CodeTable[255], 0);
  ResetCipher();
}

// The window is created as a child of the tester, and the same menu item then shows and hides that
// one instance. Closing the tester has to hide it too, or it would stay on the screen alone.
TEST_F(TesterCommandsTest, AutomatickeOdesilaniShowsAndHidesItsWindow) {
  form->AutoSendItem->trigger();
  TAutoSendForm* a = form->findChild<TAutoSendForm*>();
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->isVisible());
  form->AutoSendItem->trigger();
  EXPECT_FALSE(a->isVisible());
  form->show();
  form->AutoSendItem->trigger();
  EXPECT_TRUE(a->isVisible());
  form->close();
  EXPECT_FALSE(a->isVisible());
}

// The configurator's firmware from the tester: the main window's interface
// decides the image and the bootloader's kind, and is opened again after.
class TesterFirmwareTest : public testing::MainFormSimFixture {
 protected:
  std::unique_ptr<TMainForm> main;
  std::unique_ptr<TTesterForm> tester;

  // The device list, the firmware image and the decoder are global, so they are reset before and
  // after each test.
  void SetUp() override {
    MainFormSimFixture::SetUp();
    ResetDeviceList();
    ResetFirmwareImage();
    ResetMessageDecoderState();
    MessageDecoder().Settings.Folder = testing::SourceDir() + "/data/MessageDecoder/";
    bus.configuratorBoot.present = true;
  }
  // The tester goes first, then the global pointer is cleared, and only then is the main window
  // destroyed, so nothing is left pointing at it. The global state is reset once both windows are
  // gone.
  void TearDown() override {
    tester.reset();
    MainForm = nullptr;
    main.reset();
    ResetMessageDecoderState();
    ResetFirmwareImage();
    ResetDeviceList();
    MainFormSimFixture::TearDown();
  }
  // Puts the simulated driver under the given description, builds the main window on it and then
  // the tester. Messages from this opening are dropped, so a test sees only those of its own
  // commands.
  void Open(const std::string& description) {
    composite = std::make_unique<CompositeDriver>();
    composite->Add(std::make_unique<testing::Renamed>(*simDriver, description));
    MainState().InterfaceDriver = composite.get();
    main = std::make_unique<TMainForm>();
    MainForm = main.get();
    main->FormActivate();
    tester = std::make_unique<TTesterForm>();
    ui.messages.clear();
  }
  std::string Label() const { return main->FirmwareLabel->text().toStdString(); }
};

TEST_F(TesterFirmwareTest, EachGenerationLoadsWithItsLimitAndKind) {
  struct Case {
    const char* description;
    const char* kind;
    int32_t limit;
    uint8_t at9000;  // the record beyond the first generation's image
  };
  for (const Case& c :
       {Case{"Vemo configurator v2 (USB)", "Vemo configurator v.2", 0x10000, 0x90},
        Case{"Vemo configurator v1 (USB)", "Vemo configurator v.1", 0x8000, 0xFF}}) {
    SCOPED_TRACE(c.description);
    // The bootloader starts afresh in each round, which lets the number of runs be compared with 1
    // both times.
    bus.configuratorBoot = {};
    bus.configuratorBoot.present = true;
    bus.configuratorBoot.typeText = c.kind;
    // Gives the old firmware a date different from the new one, so the label at the end proves
    // that the configurator was read again.
    bus.fwDay = 3;
    Open(c.description);
    ASSERT_EQ(Label(), "Firmware: 3.7.2024");
    // The monitor is started so that the check at the end shows the update has turned it off.
    tester->PrijimatButtonClick();
    ui.fileAnswers.push_back({true, ToolsData("configurator.hex")});
    tester->FirmwareMI->trigger();
    EXPECT_EQ(ui.fileRequests.back().title, "Načíst firmware");
    EXPECT_EQ(ui.Texts(), Texts{"Firmware update proveden"});
    EXPECT_EQ(FirmwareImage().ImageLimit, c.limit);
    EXPECT_EQ(bus.configuratorBoot.runs, 1);
    EXPECT_EQ(bus.configuratorBoot.memory[0], 0x10);
    EXPECT_EQ(bus.configuratorBoot.memory[0x1F], 0xA5);
    // Address 0x9000 lies below the limit 0x10000 but above 0x8000: the second generation gets the
    // file's 0x90 there, and in the first the memory stays at 0xFF.
    EXPECT_EQ(bus.configuratorBoot.memory[0x9000], c.at9000);
    EXPECT_TRUE(FirmwareImage().Bytes.empty());
    EXPECT_FALSE(progress.visible);
    // Searched and opened again: the new firmware's date; the monitor is off.
    EXPECT_EQ(Label(), "Firmware: 16.7.2024");
    EXPECT_FALSE(tester->Model->TimerEnabled());
    ui.messages.clear();
  }
}

// A command refused before the update starts must leave the bootloader unentered, and a monitor
// that was running must go on.
TEST_F(TesterFirmwareTest, AnotherInterfaceOrABadFileUpdatesNothing) {
  Open("Vemo configurator v3 (USB)");
  ui.fileAnswers.push_back({true, ToolsData("configurator.hex")});
  tester->FirmwareMI->trigger();
  EXPECT_EQ(ui.Texts(), Texts{"Neznámé zařízení. Neumím provést update firmwaru"});
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));

  Open("Vemo configurator v2 (USB)");
  tester->PrijimatButtonClick();
  ui.fileAnswers.push_back({true, ToolsData("broken.hex")});
  tester->FirmwareMI->trigger();
  EXPECT_EQ(ui.Texts(), Texts{kHexFormatErrorText});
  EXPECT_TRUE(tester->Model->TimerEnabled());
  // No file answer is queued, so the dialog counts as cancelled and adds no message.
  tester->FirmwareMI->trigger();  // the dialog cancelled
  EXPECT_EQ(ui.Texts(), Texts{kHexFormatErrorText});
  EXPECT_EQ(bus.configuratorBoot.entries, 0);
  EXPECT_TRUE(FirmwareImage().Bytes.empty());
}

TEST_F(TesterFirmwareTest, NastaveniHardwaruIsTheMainWindowsCommand) {
  Open("Vemo configurator v2 (USB)");
  TVemoZezorirudivi2SetForm settings;
  VemoZezorirudivi2SetForm = &settings;
  bus.configuratorMemory[2] = 0x25;  // 5 steps, the first divider bit
  // Values the window never shows, so a window that did not open cannot pass the checks.
  double ref = -1;
  int divider = -1;
  // The command opens a modal window and does not return until it closes, so its fields are read
  // from this timer, which also closes it.
  QTimer look;
  look.setSingleShot(true);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!settings.isVisible()) return;
    ref = settings.RefEdit->value();
    divider = settings.DelickaCB->currentIndex();
    settings.done(mrCancel);
  });
  look.start(0);
  tester->NastaveniHWMI->trigger();
  VemoZezorirudivi2SetForm = nullptr;
  // The memory byte 0x25 splits into 5 and 0x20: five steps of 0.15625 make 0.78125, and the 0x20
  // bit selects divider item 1.
  EXPECT_DOUBLE_EQ(ref, 0.78125);
  EXPECT_EQ(divider, 1);
}

TEST_F(TesterFirmwareTest, FirmwareAndHardwareSettingsGivenInsideThePassWaitForItsEnd) {
  Open("Vemo configurator v2 (USB)");
  tester->show();  // debug mode
  TVemoZezorirudivi2SetForm settings;
  VemoZezorirudivi2SetForm = &settings;
  bus.configuratorBoot = {};
  bus.configuratorBoot.present = true;
  bus.configuratorBoot.typeText = "Vemo configurator v.2";
  struct Case {
    const char* name;
    std::function<void()> give;
    std::function<bool()> done;
  };
  bool settingsSeen = false;
  // This timer repeats, because the window opens only after the pass has ended: a single shot
  // would fire too early, find it hidden and leave it open.
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!settings.isVisible()) return;
    settingsSeen = true;
    settings.done(mrCancel);
  });
  look.start(0);
  const std::vector<Case> cases = {
      {"Nahrát firmware",
       [this] {
         // The file answer is queued together with the command, so it is there whenever the
         // delayed command asks for it.
         ui.fileAnswers.push_back({true, ToolsData("configurator.hex")});
         tester->FirmwareMI->trigger();
       },
       [this] { return bus.configuratorBoot.runs == 1; }},
      {"Nastavení hardwaru", [this] { tester->NastaveniHWMI->trigger(); },
       [&] { return settingsSeen; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tester->ModeRG->SetItemIndex(0);
    // Frames long enough for the pass to let the window answer inside it,
    // over before the update talks to the bootloader; anything but the
    // monitor's own poll written inside its pass counts.
    const InsidePass r = GiveInsidePass(
        bus, clock, ui, *tester, 30,
        [](const Bytes& w) { return !(w.size() >= 2 && w[0] == 8 && w[1] == 2); }, c.give);
    ASSERT_TRUE(r.given);
    EXPECT_EQ(r.sentInPass, 0);
    // The messages are gathered for the failure output, where they tell why a command did not
    // finish.
    std::string shown;
    for (const std::string& t : ui.Texts()) shown += t + "\n";
    EXPECT_TRUE(c.done()) << shown;
    EXPECT_FALSE(tester->Model->CommandPending());
  }
  // The settings window is local to this test, so the global must not keep its address.
  VemoZezorirudivi2SetForm = nullptr;
}

// Frames go on arriving while the update enters the bootloader: the
// configurator's notices of them do not spoil the entry.
TEST_F(TesterFirmwareTest, FirmwareGivenInsideThePassOnABusyBus) {
  Open("Vemo configurator v2 (USB)");
  tester->show();  // debug mode
  bus.configuratorBoot = {};
  bus.configuratorBoot.present = true;
  bus.configuratorBoot.typeText = "Vemo configurator v.2";
  tester->ModeRG->SetItemIndex(0);
  // With 400 frames the bus stays busy for about 800 ms, well after the command was given, whereas
  // the 30 frames of the test before end at 59 ms.
  const InsidePass r = GiveInsidePass(
      bus, clock, ui, *tester, 400,
      [](const Bytes& w) { return !(w.size() >= 2 && w[0] == 8 && w[1] == 2); },
      [this] {
        ui.fileAnswers.push_back({true, ToolsData("configurator.hex")});
        tester->FirmwareMI->trigger();
      });
  ASSERT_TRUE(r.given);
  EXPECT_EQ(r.sentInPass, 0);
  std::string shown;
  for (const std::string& t : ui.Texts()) shown += t + "\n";
  // One entry and one run: the update gets into the bootloader at the first attempt, and the new
  // firmware is started once.
  EXPECT_EQ(bus.configuratorBoot.entries, 1) << shown;
  EXPECT_EQ(bus.configuratorBoot.runs, 1) << shown;
  EXPECT_FALSE(tester->Model->CommandPending());
}

}  // namespace
}  // namespace vemo
