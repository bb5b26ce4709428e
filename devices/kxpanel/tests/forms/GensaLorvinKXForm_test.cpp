// The KX panel's form against a simulated type-65 panel on the virtual clock:
// Změnit's checks, the gate commands and the door pop-up, Přečíst with the
// form's password, Zapsat with its clock, log line, blocks and commit and
// their failures, and the panel clock.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <functional>
#include <memory>

#include "buslink/tests/support/TypeIntoCombo.h"
#include "controls/EditsUnit.h"
#include "devices/kxpanel/GensaLorvinKXCommands.h"
#include "devices/kxpanel/GensaLorvinKXFamily.h"
#include "devices/kxpanel/GensaLorvinKXUnit.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "sim/devices/GensaLorvinKX.h"
#include "sim/devices/MemoryCard.h"

namespace vemo {
namespace {

// Month, day, hour, minute and second all differ, so a swapped field shows up. The one-digit hour,
// minute and second also pin the padding: the log must read "5:04:09", with the hour bare and the
// other two filled to two digits.
constexpr PanelDateTime kPcNow{2026, 12, 17, 5, 4, 9};

// One panel with ID 60 on the simulated bus, its entry in the device list, and the form under test
// showing that entry. Tests type into the form, press its buttons and then compare three places:
// the entry's record, the panel's FLASH and the frames on the bus.
class GensaLorvinKXFormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TGensaLorvinKXForm> kx;
  // Borrowed: the bus owns the panel.
  sim::GensaLorvinKX* panel = nullptr;
  // The process-wide PC clock found at SetUp. TearDown puts it back, so a test may replace the
  // clock without restoring it.
  std::function<PanelDateTime()> pcClock;

  void SetUp() override {
    DeviceListFixture::SetUp();
    pcClock = PanelPcClock();
    PanelPcClock() = [] { return kPcNow; };
    Hw().DevTypes.push_back({65, "Gensa Lorvin KX", "KX"});
    RegisterGensaLorvinKXFamily();
    kx = std::make_unique<TGensaLorvinKXForm>();
    GensaLorvinKXForm = kx.get();
    panel = &static_cast<sim::GensaLorvinKX&>(bus.Add(std::make_unique<sim::GensaLorvinKX>(60)));
    // The access log is written to this card. Until its file exists Log() returns an empty string,
    // so tests can compare the whole log text.
    panel->card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Newer);
    panel->card->AddDir("/LOGS");
    form->SetVypisItemIndex(form->AddDevice(60, 65));
    // The password the panel accepts at this point. Zapsat logs in with the entry's password and
    // not with a new one typed into the form, so write tests depend on this value.
    Devices()[0].HesloCfg = "trombix";
    form->VypisClick();
    // Drops what the setup itself sent or reported. Tests compare complete lists of frames and
    // messages, so leftovers would break them.
    bus.ClearTrace();
    ui.messages.clear();
  }
  void TearDown() override {
    // The global pointer goes first, so nothing can reach the form through it once reset() has
    // destroyed it.
    GensaLorvinKXForm = nullptr;
    kx.reset();
    PanelPcClock() = pcClock;
    DeviceListFixture::TearDown();
  }
  // Looks the entry up by index on every call, because a test may add an entry and change `mine`.
  // The entry must hold a KX record, since the pointer is dereferenced unchecked.
  TGensaLorvinKX& Record() { return *Devices()[size_t(mine)].Record<TGensaLorvinKX>(); }
  int32_t mine = 0;  // the panel's entry
  // Fills a control by its name, as typed text. A combo box gets edit text and no selected item,
  // so the form has to parse it. Whatever is neither a combo box nor a TRangeInput is taken for a
  // QLineEdit. A wrong name fails the test, but ASSERT_NE leaves just this helper and the test
  // body runs on.
  void Set(const char* name, const char* text) {
    QWidget* c = kx->Control(name);
    ASSERT_NE(c, nullptr) << name;
    if (auto* cb = qobject_cast<QComboBox*>(c))
      cb->setEditText(QString::fromUtf8(text));
    else if (auto* in = qobject_cast<TRangeInput*>(c))
      in->SetText(text);
    else
      static_cast<QLineEdit*>(c)->setText(QString::fromUtf8(text));
  }
  // Reads what the control shows. Unlike Set it does not check the name, so the control must
  // exist.
  std::string Text(const char* name) {
    QWidget* c = kx->Control(name);
    if (auto* cb = qobject_cast<QComboBox*>(c)) return cb->currentText().toStdString();
    return static_cast<QLineEdit*>(c)->text().toStdString();
  }
  // FLASH data blocks to the panel: destination, address, count, byte 0.
  struct Block {
    int to, address, count;
    // Lets EXPECT_EQ compare whole vectors, which checks the order and number of the blocks as
    // well as their content.
    bool operator==(const Block&) const = default;
  };
  // Collects the block frames in the order they were sent. The address is low byte first: bytes 0
  // and 2 give 0 | 2 << 8 = 512. Frames with a count of 0 carry no data and are left out. The size
  // test comes first, so short frames are not indexed past their end.
  std::vector<Block> Blocks() const {
    std::vector<Block> out;
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() >= 10 && f[0] == 1 && f[5] == 14 && f[8] > 0)
        out.push_back({f[1], f[6] | f[7] << 8, f[8]});
    return out;
  }
  std::string Log() const {
    const sim::Bytes* log = panel->card->File(kKXAccessLogFile);
    return log ? std::string(log->begin(), log->end()) : "";
  }
};

TEST_F(GensaLorvinKXFormTest, ShowsTheEntryOnNinePages) {
  EXPECT_EQ(kx->IDEdit->text(), "60");
  EXPECT_EQ(kx->PageControl1->count(), 9);
  EXPECT_EQ(kx->PageControl1->tabText(7), "Záznamy");
  // Times are kept in tenths of a second, so "5.0" stands for 50. The opening override on the next
  // line is two hex digits.
  EXPECT_EQ(Text("CasZamkuEdit"), "5.0");
  EXPECT_EQ(Text("ZmenaOteviraniEdit"), "00");
  EXPECT_EQ(Text("PrikazNeplatneKartyCB"), "doSoundLED");
  EXPECT_EQ(kx->HesloCfgEdit->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(kx->BitCB[6]->isChecked());
  EXPECT_FALSE(kx->BitCB[0]->isChecked());
  EXPECT_TRUE(kx->ServisBtn->isEnabled());  // the service window
}

// Runs one bad field at a time through Změnit and expects exactly one message, an untouched record
// and no change mark.
TEST_F(GensaLorvinKXFormTest, ZmenitRefusesWhatTheImageCannotHoldAndLeavesTheEntry) {
  // Panel 12's gate ID is 77.
  const int32_t other = form->AddDevice(12, 65);
  Devices()[size_t(other)].Record<TGensaLorvinKX>()->BranaID = 77;
  // Panels that share a monitor clash as well; panel 12 watches another one.
  Devices()[size_t(other)].Record<TGensaLorvinKX>()->MonitorID = 99;
  // The new entry may stand before panel 60 in the list, so the index is found again by ID.
  mine = Devices()[0].ID == 60 ? 0 : 1;
  form->SetVypisItemIndex(mine);
  struct Case {
    const char* name;
    const char* text;
    std::string message;
  };
  // Numeric cases sit just past what the field can store: 25.6 s is 256 tenths for a byte, 6553.6
  // s is 65536 tenths for 16 bits, and hex 1FF is 511. The password has 13 characters, six of them
  // with diacritics, so it takes 19 bytes in UTF-8: counting characters would let it pass the
  // limit of 16.
  const Case cases[] = {
      {"IDEdit", "255", "Chybně zadané ID (1-254)"},
      // 15 letters in 21 bytes: the panel would keep a cut the login does not send.
      {"HesloCfgEdit", "žluťoučký kůň",
       "Chyba - Konfigurační heslo může mít nejvýše 16 bajtů (písmeno s diakritikou zabírá dva)"},
      {"MonitorIDEdit", "12", "[MonitorID] Zařízení s tímto číslem již existuje"},
      {"MonitorIDEdit", "77",
       "[MonitorID] Zařízení s tímto číslem má se zařízením 12 shodné ID položky: ID brány"},
      {"CasDoVolbyEdit", "25.6", "Chyba - Čas do volby [s] (0.1-25.5)"},
      {"VyberZamkuEdit", "-5", "Chyba - Výběr zámku [s] (0.0-25.5)"},
      {"CasZruseniVolaniEdit", "25.6", "Chyba - Čas zrušení volání [s] (0.0-25.5)"},
      {"CasBranyEdit", "6553.6", "Chyba - Doba otevření brány [s] (0.0-6553.5)"},
      {"CitlivostLinkyEdit", "256", "Chyba - Citlivost linky (0-255)"},
      {"OpenAkceInput", "256", "Chyba - Otevření spustí akci (0-255)"},
      {"PrikazVnejsiCB", "256", "Chyba - Příkaz pro vnější (0-255)"},
      {"DefBranaPrikazCB2", "1FF", "Chyba - Příkaz 2 (00-FF)"},
      {"DefBranaPrikazCB3", "xyz", "Chyba - Příkaz 3 (00-FF)"},
  };
  // A copy and not a reference, otherwise the comparison below would hold whatever Změnit did.
  const TGensaLorvinKX before = Record();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.text);
    // Reloads the form from the entry, which wipes the bad text of the case before. Without it an
    // earlier field could raise its message first.
    form->VypisClick();
    Devices()[size_t(mine)].Zmena = 0;
    ui.messages.clear();
    Set(c.name, c.text);
    kx->ZmenitButtonClick();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
    EXPECT_FALSE(kx->ChangeAccepted());
    EXPECT_EQ(Record(), before);
    EXPECT_EQ(Devices()[size_t(mine)].Zmena, 0);
  }
}

// Sepnout is set in the record and not through the form, so it shows whether Změnit updates the
// record in place or builds a new one and loses the flags.
TEST_F(GensaLorvinKXFormTest, ZmenitTakesTheFieldsCommandsAndDoorsAndKeepsTheSwitchFlags) {
  Record().DefinovanaBrana[1].Sepnout = 5;
  Record().PrikazVnejsi = 9;
  Record().DefinovanaBrana[0].Prikaz = 26;
  form->VypisClick();
  // Code 9 is shown as a plain decimal number, while the gate command 26 below appears as hex 1A.
  // The two kinds of combo box read and write numbers in different bases.
  EXPECT_EQ(Text("PrikazVnejsiCB"), "9");
  EXPECT_EQ(Text("DefBranaPrikazCB1"), "1A");
  Set("CasZamkuEdit", "6553.5");
  Set("DefBranaPrikazCB2", "80");
  // Dveře and Definovaná brána 2 in the pop-up of the opening override.
  kx->DvereSelClick(static_cast<TRangeEdit*>(kx->Control("ZmenaOteviraniEdit")));
  // Starting from 00, the two items together set bits 1 and 4: 0x02 + 0x10 = 0x12, shown as "12".
  kx->DvereKXPopupItems[0]->trigger();
  kx->DvereKXPopupItems[3]->trigger();
  kx->DvereKXPopupMenu->hide();
  EXPECT_EQ(Text("ZmenaOteviraniEdit"), "12");
  // The second press takes the same fields over again and must change nothing, so parsing and
  // storing have to be repeatable.
  for (int run = 0; run < 2; ++run) kx->ZmenitButtonClick();
  // Texts()[0] is evaluated only when the check fails, so the index is valid although the list is
  // normally empty.
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_TRUE(kx->ChangeAccepted());
  // 6553.5 s is 65535 tenths, the largest value 16 bits can hold.
  EXPECT_EQ(Record().CasZamku, 65535);
  EXPECT_EQ(Record().PrikazVnejsi, 9);
  EXPECT_EQ(Record().DefinovanaBrana[0].Prikaz, 26);
  EXPECT_EQ(Record().DefinovanaBrana[1].Prikaz, 0x80);
  EXPECT_EQ(Record().DefinovanaBrana[1].Sepnout, 5);
  EXPECT_EQ(Record().ZmenaOtevirani, 0x12);
  EXPECT_EQ(Devices()[0].Zmena, 1);
  // Item 6 stores command 7, so the stored code must not be taken from the item's position.
  static_cast<QComboBox*>(kx->Control("PrikazVnejsiCB"))->setCurrentIndex(6);  // cmdOpen
  kx->ZmenitButtonClick();
  EXPECT_EQ(Record().PrikazVnejsi, 7);
}

TEST_F(GensaLorvinKXFormTest, ATypedExternalCommandCommittedWithEnterIsStoredAsTyped) {
  auto* cb = static_cast<QComboBox*>(kx->Control("PrikazVnejsiCB"));
  // An editable QComboBox by default adds text committed with Enter as a new item. The count must
  // stay the same, or typed numbers would pile up in the list.
  const int items = cb->count();
  // 9 comes back after 200 to show that neither an earlier entry nor a completion changes a value
  // typed twice.
  for (const char* typed : {"9", "200", "9"}) {
    SCOPED_TRACE(typed);
    testing::TypeIntoCombo(cb, typed);
    ui.messages.clear();
    kx->ZmenitButtonClick();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Record().PrikazVnejsi, std::stoi(typed));
    EXPECT_EQ(cb->count(), items);
  }
  form->VypisClick();
  EXPECT_EQ(Text("PrikazVnejsiCB"), "9");
}

// A gate command typed as hex stays hex: "C" is 0x0C, not "cmdOpen" (3).
TEST_F(GensaLorvinKXFormTest, ATypedGateCommandIsNeverCompletedIntoAnItem) {
  auto* cb = static_cast<QComboBox*>(kx->Control("DefBranaPrikazCB1"));
  // Single hex digits in both cases, some of which also begin a command name. Inline completion
  // would turn them into that item, and the stored code would change from, say, 12 to 3.
  for (const char* typed : {"C", "c", "b", "B", "d", "a", "E", "f"}) {
    SCOPED_TRACE(typed);
    testing::TypeIntoCombo(cb, typed);
    ui.messages.clear();
    kx->ZmenitButtonClick();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Record().DefinovanaBrana[0].Prikaz, std::stoi(typed, nullptr, 16));
  }
}

// Plain functions without form or bus, hence no fixture. The parsers return -1 for text they
// refuse, which no valid code can be.
TEST(GensaLorvinKXCommandTexts, GateCommandsAndLogLines) {
  EXPECT_EQ(GateCommandFromText("80"), 128);
  // Digits are read as hex, so "80" and the name brControl give the same 128. Names must match in
  // case, and a blank inside a number is refused.
  EXPECT_EQ(GateCommandFromText("brControl"), 128);
  EXPECT_EQ(GateCommandFromText("cmdOpen"), 3);
  EXPECT_EQ(GateCommandFromText("1A"), 26);
  EXPECT_EQ(GateCommandFromText("1  2"), -1);
  EXPECT_EQ(GateCommandFromText("brcontrol"), -1);
  EXPECT_EQ(GateCommandText(149), "doOutputs");
  EXPECT_EQ(GateCommandText(26), "1A");
  // Here bare digits are decimal and a leading "$" switches to hex: $1F is 31. Leading blanks are
  // accepted.
  EXPECT_EQ(ExternalCommandFromText("  9"), 9);
  EXPECT_EQ(ExternalCommandFromText("$1F"), 31);
  EXPECT_EQ(ExternalCommandFromText("x"), -1);
  EXPECT_EQ(AccessLogLine({2026, 3, 5, 7, 4, 9}, "Zápis konfigurace"),
            "5.3.2026\t7:04:09\t \t \tPC\tZápis konfigurace");
  // A name from a card cannot add fields or lines.
  EXPECT_EQ(AccessLogLine({2026, 3, 5, 7, 4, 9}, "Zapsat a\tb\nc"),
            "5.3.2026\t7:04:09\t \t \tPC\tZapsat a b c");
  // Year less 2000, month, day, hour, minute, second. The hour is padded with a blank to two
  // places, which explains the two blanks before the 9.
  const uint8_t answer[] = {26, 12, 1, 9, 5, 7};
  EXPECT_EQ(PanelClockText(answer), "Čas v Gensa: 1.12.2026  9:05:07");
  // Three minutes after 23:58 must carry through hour, day, month and year.
  EXPECT_EQ(AddMinutes({2026, 12, 31, 23, 58, 0}, 3), (PanelDateTime{2027, 1, 1, 0, 1, 0}));
}

// Follows one complete Zapsat: clock, log line, twelve blocks, commit, and then the entry taking
// over the new ID and password.
TEST_F(GensaLorvinKXFormTest, ZapsatSetsTheClockLogsAndWritesUnderTheNewId) {
  Set("IDEdit", "61");
  Set("CasVolaniEdit", "45");
  Set("HesloCfgEdit", "noveheslo");
  kx->ZapsatButtonClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_TRUE(kx->isEnabled());
  ASSERT_EQ(panel->clockSets.size(), 1u);
  const sim::Bytes& set = panel->clockSets[0];
  EXPECT_EQ(set[3], 14);
  // After the leading 12 come the year less 2000, month, day, hour, minute and second of kPcNow.
  EXPECT_EQ(sim::Bytes(set.begin() + 6, set.begin() + 13), (sim::Bytes{12, 26, 12, 17, 5, 4, 9}));
  EXPECT_EQ(Log(), "17.12.2026\t5:04:09\t \t \tPC\tZápis konfigurace\n");
  std::vector<Block> expected;
  // 768 bytes in steps of 64 make 12 blocks. They go to 60, since the panel answers to its old ID
  // until the new image is in force.
  for (int a = 0; a < 768; a += 64) expected.push_back({60, a, 64});
  EXPECT_EQ(Blocks(), expected);
  // The log line went before the first block.
  const auto sent = bus.SentOnBus();
  // sent.size() stands for "not found", and the loop keeps the first match of each kind. If no
  // append frame was sent, firstAppend stays at the end and the comparison below fails.
  size_t firstAppend = sent.size(), firstBlock = sent.size();
  for (size_t i = 0; i < sent.size(); ++i) {
    if (sent[i].size() > 5 && sent[i][5] == 62 && firstAppend == sent.size()) firstAppend = i;
    if (sent[i].size() > 8 && sent[i][5] == 14 && sent[i][8] > 0 && firstBlock == sent.size())
      firstBlock = i;
  }
  EXPECT_LT(firstAppend, firstBlock);
  EXPECT_EQ(panel->flashCommits, 1);
  EXPECT_EQ(panel->id, 61);
  // Byte 0 of the image is the ID and byte 23 the ringing time.
  EXPECT_EQ(panel->flash[0], 61);
  EXPECT_EQ(panel->flash[23], 45);
  EXPECT_EQ(panel->ConfigPassword(), "noveheslo");
  // The entry follows the panel only after the commit; otherwise the next request would go to an
  // ID nobody answers.
  EXPECT_EQ(Devices()[0].ID, 61);
  EXPECT_EQ(Devices()[0].Zmena, 0);
  EXPECT_EQ(Devices()[0].HesloCfg, "noveheslo");
}

TEST_F(GensaLorvinKXFormTest, FailedWritesKeepTheMarkAndThePassword) {
  struct Case {
    const char* name;
    std::function<void()> fault;
    std::string message;
    // Expected number of commits; -1 means the case does not check it.
    int commits;
  };
  const Case cases[] = {
      {"stopped at 512", [&] { panel->FailWriteAt(sim::MemoryDevice::Memory::Flash, 512); },
       "Chyba při zápisu dat na adrese 512", 0},
      {"no commit answer", [&] { panel->flashCommitCode = 99; },
       "Chyba při dokončení zápisu dat na adrese 768", -1},
  };
  // Counts across the cases, because the card and its log are not reset between them.
  size_t lines = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A part-written image already holds the new password: start afresh.
    panel->SetPassword("trombix");
    panel->configMode = false;
    panel->ClearWriteFaults();
    panel->flashCommitCode = 7;
    panel->flashCommits = 0;
    Devices()[0].HesloCfg = "trombix";
    ui.messages.clear();
    // Must follow the resets above, which would undo the fault again.
    c.fault();
    Set("HesloCfgEdit", "noveheslo");
    kx->ZapsatButtonClick();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
    EXPECT_TRUE(kx->isEnabled());
    if (c.commits == 0) {
      EXPECT_EQ(panel->flashCommits, 0);
    }
    // The panel does not surely hold the new data, so the entry stays marked as changed and keeps
    // the password it had.
    EXPECT_EQ(Devices()[0].Zmena, 1);
    EXPECT_EQ(Devices()[0].HesloCfg, "trombix");
    // Every write, done or not, logs once.
    const std::string log = Log();
    EXPECT_EQ(size_t(std::count(log.begin(), log.end(), '\n')), ++lines);
  }
}

// A refused field stops Zapsat before any traffic: no login, no clock, no log line.
TEST_F(GensaLorvinKXFormTest, AFailedZmenitSendsNothing) {
  Set("CasDoVolbyEdit", "0");
  kx->ZapsatButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba - Čas do volby [s] (0.1-25.5)"});
  EXPECT_TRUE(bus.SentOnBus().empty());
}

// The entry's own password is wrong here, so reading can succeed only with the one typed into the
// form.
TEST_F(GensaLorvinKXFormTest, PrecistUsesTheFormsPasswordAndLeavesTheRecord) {
  panel->SetPassword("panelheslo");
  panel->flash[23] = 77;  // ringing time
  Devices()[0].HesloCfg = "jine";
  Devices()[0].Zmena = 1;
  const TGensaLorvinKX before = Record();
  kx->HesloCfgEdit->setText("panelheslo");
  kx->PrecistButtonClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_TRUE(ui.prompts.empty());
  EXPECT_TRUE(kx->isEnabled());
  EXPECT_EQ(Text("CasVolaniEdit"), "77");
  // The password that worked moves into the entry at once. The values read stay in the form until
  // Změnit, so the record and its change mark are as before.
  EXPECT_EQ(Devices()[0].HesloCfg, "panelheslo");
  EXPECT_EQ(Record(), before);
  EXPECT_EQ(Devices()[0].Zmena, 1);
}

TEST_F(GensaLorvinKXFormTest, ClockShowsThePanelsTimeOnlyOnItsPage) {
  kx->show();
  kx->PageControl1->setCurrentIndex(kKXZaznamyPage);
  // Restarts the simulated clock at this moment, so the first answer is its starting time whatever
  // virtual time the setup used up.
  panel->clockSetUs = clock.NowUs();
  kx->CasvtableClick();
  EXPECT_EQ(kx->Casvtable->text(), "Čas v Gensa: 1.12.2026  9:05:07");
  EXPECT_TRUE(kx->TimerOn());
  // Advancing the virtual clock fires nothing by itself; RunDueTimers has to follow to run the
  // form's one-second tick.
  clock.AdvanceTo(clock.NowUs() + 1'000'000);
  clock.RunDueTimers();
  EXPECT_EQ(kx->Casvtable->text(), "Čas v Gensa: 1.12.2026  9:05:08");
  panel->answerClock = false;
  clock.AdvanceTo(clock.NowUs() + 1'000'000);
  clock.RunDueTimers();
  // A failed query shows in the label and not as a message box, which would come back every
  // second. The timer keeps running so that the display can recover.
  EXPECT_EQ(kx->Casvtable->text(), "Čas v Gensa: Chyba při komunikaci");
  EXPECT_TRUE(kx->TimerOn());
  // On another page the next tick switches the timer off instead of asking the panel.
  kx->PageControl1->setCurrentIndex(6);
  clock.AdvanceTo(clock.NowUs() + 1'000'000);
  clock.RunDueTimers();
  EXPECT_EQ(kx->Casvtable->text(), "Čas v Gensa nezjišťován");
  EXPECT_FALSE(kx->TimerOn());
  EXPECT_TRUE(ui.messages.empty());
}

// The log line is written although setting the clock fails, and the form must be enabled again
// after the error.
TEST_F(GensaLorvinKXFormTest, NastavitCasLogsAlsoWhenThePanelIsSilent) {
  kx->show();
  kx->PageControl1->setCurrentIndex(kKXZaznamyPage);
  panel->answerClock = false;
  kx->NastavitCasBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při nastavování času"});
  EXPECT_EQ(Log(), "17.12.2026\t5:04:09\t \t \tPC\tNastavit čas\n");
  EXPECT_TRUE(kx->TimerOn());
  EXPECT_TRUE(kx->isEnabled());
}

TEST_F(GensaLorvinKXFormTest, ExportTimeMovesToTomorrow) {
  PanelPcClock() = [] { return PanelDateTime{2026, 12, 17, 23, 58, 30}; };
  kx->ExportTime.AddMinEdit->SetValue(3);
  // 23:58 plus 3 minutes is 00:01, so the date has to move on along with the time.
  kx->ExportTime.AddMinEditChange();
  EXPECT_EQ(kx->ExportTime.DateEdit1->date(), QDate(2026, 12, 18));
  EXPECT_EQ(kx->ExportTime.HodinEdit->Value(), 0);
  EXPECT_EQ(kx->ExportTime.MinutEdit->Value(), 1);
  // Puts the fields back to the PC's time, including the date that had moved to the next day.
  kx->SetTimeCBClick();
  EXPECT_EQ(kx->ExportTime.DateEdit1->date(), QDate(2026, 12, 17));
  EXPECT_EQ(kx->ExportTime.HodinEdit->Value(), 23);
}

}  // namespace
}  // namespace vemo
