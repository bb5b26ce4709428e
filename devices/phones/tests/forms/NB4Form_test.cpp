// The additional ringer's form against a simulated ringer: Změnit's checks in
// order and a new ID, Přečíst and Zapsat under the old ID, playing and
// stopping a tune on the ringer, the LED preview on the clock, the settings
// file and the help pages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <fstream>
#include <memory>

#include "buslink/tests/support/qt/HelpPages.h"
#include "controls/EditsUnit.h"
#include "controls/GroupsUnit.h"
#include "devices/phones/NB4Unit.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/ReadDevices.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "platform/IniFile.h"
#include "sim/devices/NB4.h"

namespace vemo {
namespace {

using Texts = std::vector<std::string>;

// A simulated ringer sits on the bus under ID 46, and its entry, row 1 of the device list, is
// already open in the form when a test body starts. The tests fill in controls, call the button
// handlers and then compare places that may differ: the form, the entry with its record, and the
// ringer's EEPROM. Změnit carries the form into the entry, Zapsat carries it on to the ringer as
// well, and Přečíst brings the ringer's values into the form alone.
class NB4FormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TNB4Form> nb;
  // Not owned here: the bus takes the ringer in SetUp, and this pointer serves to inspect it.
  sim::NB4* ringer = nullptr;

  void SetUp() override {
    DeviceListFixture::SetUp();
    Hw().DevTypes.push_back({67, "NB4", "NB4"});
    RegisterNB4Family();
    nb = std::make_unique<TNB4Form>();
    NB4Form = nb.get();
    ringer = &static_cast<sim::NB4&>(bus.Add(std::make_unique<sim::NB4>(46)));
    // Row 0 exists to occupy ID 20, which the duplicate ID check in Změnit needs. It also makes
    // the ringer's entry row 1, the index used throughout these tests.
    form->AddDevice(20, 31);
    form->SetVypisItemIndex(form->AddDevice(46, 67));
    Devices()[1].HesloCfg = "";
    form->VypisClick();
    // Opening the entry may leave traffic and messages behind, so both are dropped and a test sees
    // just what it caused itself.
    bus.ClearTrace();
    ui.messages.clear();
  }
  void TearDown() override {
    // The global pointer is cleared before the form is destroyed, so it never points to a dead
    // form.
    NB4Form = nullptr;
    nb.reset();
    DeviceListFixture::TearDown();
  }
  TNB4& Record() { return *Devices()[1].Record<TNB4>(); }
  // Sets one LED row to exactly the listed boxes. The row counts from 1 while the boxes count from
  // 0, and the earlier ticks are cleared first, so the new record's defaults don't mix in.
  void Check(int row, std::initializer_list<int> items) {
    TCheckGroup* g = nb->LEDCGs[size_t(row - 1)];
    for (int i = 0; i < 8; ++i) g->SetChecked(i, false);
    for (int i : items) g->SetChecked(i, true);
  }
};

TEST_F(NB4FormTest, ShowsTheNewEntrysRecord) {
  ASSERT_TRUE(nb->isVisible());
  EXPECT_EQ(nb->IDEdit->Text(), "46");
  EXPECT_EQ(nb->DobaVyzvaneniEdit->Text(), "30");
  EXPECT_EQ(nb->PeriodaBlikaniEdit->Text(), "0.20");
  EXPECT_EQ(nb->PopisEdit->text(), "NB4");
  EXPECT_EQ(nb->MelodieEdits[3]->text(), "5");
  EXPECT_EQ(nb->MelodieEdits[5]->text(), "4");
  EXPECT_TRUE(nb->LEDCGs[4]->Checked(6));
  EXPECT_TRUE(nb->LEDCGs[5]->Checked(1));
  EXPECT_EQ(nb->CodeEdit->text().size(), 6);
  EXPECT_EQ(nb->Prikaz1Edit->text(), "");
  // The preview is tied to the form being visible: it runs once the entry is open and stops on
  // hide.
  EXPECT_TRUE(nb->PreviewRunning());
  nb->hide();
  EXPECT_FALSE(nb->PreviewRunning());
}

TEST_F(NB4FormTest, ZmenitChecksInOrderAndStopsAtTheFirst) {
  struct Case {
    std::function<void()> spoil;
    std::string message;
    int page;
  } cases[] = {
      {[&] { nb->IDEdit->SetText("255"); }, "Chyba - ID/Číslo (1-250) (1-254)", 0},
      {[&] { nb->IDEdit->SetText("20"); }, "Zařízení s tímto číslem již existuje", 0},
      {[&] { nb->DobaVyzvaneniEdit->SetText("0"); }, "Chyba - DobaVyzvaneniEdit (1-255)", 0},
      {[&] { nb->VirtualniCisloEdit->SetText("65536"); }, "Chyba - Virtuální číslo (0-65535)", 0},
      {[&] { nb->IDEdits[2]->SetText("300"); }, "Chyba - Zařízení 3 (0-255)", 1},
      {[&] { nb->MelodieEdits[0]->setText("300"); }, "Chyba - Melodie 1 (0-255)", 1},
      {[&] { nb->MelodieEdits[5]->setText("x"); }, "Chyba - Melodie zvonku (0-255)", 1},
      {[&] { nb->CodeEdit->setText("12345"); }, "", -1},
  };
  // A copy, not a reference, since the record itself is what a refused Změnit must leave
  // unchanged.
  const TNB4 before = Record();
  for (const Case& c : cases) {
    nb->ShowRecord(Record());
    // The ID belongs to the entry rather than the record, so it is put back separately after the
    // previous case has spoiled it.
    nb->IDEdit->SetText("46");
    // Starts on the page that doesn't hold the faulty field, so the later page check proves that
    // Změnit turned to it. The case with page -1 leaves the page unchecked.
    nb->PageControl1->setCurrentIndex(c.page == 1 ? 0 : 1);
    c.spoil();
    ui.messages.clear();
    nb->ZmenitButtonClick();
    // Exactly one message means the checks stopped at the first failure. The short code's case has
    // no text to compare, so this count is its main check.
    ASSERT_EQ(ui.Texts().size(), 1u) << c.message;
    if (!c.message.empty()) {
      EXPECT_EQ(ui.Texts()[0], c.message);
    }
    if (c.page >= 0) {
      EXPECT_EQ(nb->PageControl1->currentIndex(), c.page) << c.message;
    }
    EXPECT_EQ(Record(), before);
    EXPECT_EQ(Devices()[1].ID, 46);
  }
  // A code with a non-digit asks; No stores nothing.
  nb->ShowRecord(Record());
  nb->CodeEdit->setText("12-456");
  ui.messages.clear();
  ui.answers = {mbNo};
  nb->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), Texts{"Chcete povolit neplatné heslo?"});
  EXPECT_EQ(Record(), before);
}

TEST_F(NB4FormTest, ZmenitStoresEveryFieldAndAnEmptyMessageIsZeros) {
  // Nonzero bytes go in first; otherwise the zeros expected after storing an empty message could
  // simply be the old content.
  Record().Zprava1.fill(7);
  nb->CodeEdit->setText("654321");
  nb->VirtualniCisloEdit->SetText("256");
  nb->PeriodaBlikaniEdit->SetText("1.5");
  nb->Prikaz1Edit->setText("");
  nb->Prikaz2Edit->setText("0305FF0801012937");
  nb->IDEdits[1]->SetText("41");
  Check(2, {0, 4});
  nb->PolaritaZvonkuCB->setChecked(true);
  nb->GlobalCallAcceptCB->setChecked(true);
  nb->PopisEdit->setText("Byt 41");
  nb->ZmenitButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  const TNB4& r = Record();
  EXPECT_EQ(r.Heslo, (std::array<uint8_t, 6>{6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(r.VirtualniCislo, 256);
  // The period is kept in hundredths: 1.5 becomes 150, just as the new record's 0.20 is 20.
  EXPECT_EQ(r.PeriodaBlikani, 150);
  EXPECT_EQ(r.Zprava1, (std::array<uint8_t, 32>{}));
  // Two hex digits make one byte, so the 16 typed digits fill bytes 0 to 7 and the last pair, 37,
  // lands in byte 7.
  EXPECT_EQ(r.Zprava2[7], 0x37);
  EXPECT_EQ(r.ID[1], 41);
  // Box n is bit n, so boxes 0 and 4 give 1 + 16 = 0x11.
  EXPECT_EQ(r.LEDs[1], 0x11);
  EXPECT_EQ(r.BitConfig, 0x12);
  EXPECT_EQ(r.Popis, "Byt 41");
  EXPECT_EQ(Devices()[1].Popis, "Byt 41");
  EXPECT_EQ(Devices()[1].Zmena, 1);
  nb->ShowRecord(r);
  EXPECT_EQ(nb->Prikaz1Edit->text(), "");
  EXPECT_EQ(nb->Prikaz2Edit->text(), "0305FF0801012937");
}

TEST_F(NB4FormTest, ANewIdKeepsTheRowAndZapsatAddressesTheOldId) {
  nb->IDEdit->SetText("52");
  nb->ZmenitButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Devices()[1].ID, 52);
  EXPECT_EQ(form->VypisItemIndex(), 1);
  EXPECT_EQ(ringer->id, 46);
  // Změnit changed the entry alone and the ringer still answers to 46. The entry must return to 46
  // first, or the following Zapsat would call an ID that no ringer has.
  nb->IDEdit->SetText("46");
  nb->ZmenitButtonClick();
  // Zapsat: the ringer is addressed under the entry's ID, and takes the new one.
  nb->IDEdit->SetText("53");
  bus.ClearTrace();
  nb->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(ringer->id, 53);
  EXPECT_EQ(ringer->eeprom[0], 53);
  EXPECT_EQ(Devices()[1].ID, 53);
  EXPECT_EQ(Devices()[1].Zmena, 0);
}

TEST_F(NB4FormTest, ReadShowsTheRingerAndLeavesTheEntry) {
  ringer->eeprom[17] = 7;
  ringer->eeprom[31] = 0x54;
  const char name[] = "Chodba";
  // Six letters are copied without the terminating zero, starting at byte 40, where the ringer
  // keeps its name.
  std::copy(name, name + 6, ringer->eeprom.begin() + 40);
  nb->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(nb->MelodieEdits[5]->text(), "7");
  EXPECT_TRUE(nb->LEDCGs[4]->Checked(4));
  EXPECT_EQ(nb->PopisEdit->text(), "Chodba");
  // Přečíst filled the form, yet the record still has its tune 4 although the form now shows 7.
  // Storing what was read takes a separate Změnit.
  EXPECT_EQ(Record().MelodieZvonku, 4);
  EXPECT_EQ(Devices()[1].Popis, "");
}

TEST_F(NB4FormTest, PlayButtonsSendTheTypedTuneAndRightClickStops) {
  nb->MelodieEdits[0]->setText("300");
  Check(1, {2, 4, 6});
  nb->HlasitostVyzvaneniEdit->SetText("200");
  nb->PlayButton1Click();
  ASSERT_EQ(ringer->plays.size(), 1u);
  // The form's values go out without a range check, cut to a byte: 300 - 256 = 44. Boxes 2, 4 and
  // 6 give 4 + 16 + 64 = 0x54, and the volume passes as typed.
  EXPECT_EQ(ringer->plays[0], (sim::NB4::Play{0x54, 200, 44}));
  EXPECT_TRUE(ringer->playing);
  // No number: nothing is sent.
  nb->MelodieEdits[5]->setText("x");
  nb->PlayButton6Click();
  EXPECT_EQ(ringer->plays.size(), 1u);
  QTest::mouseClick(nb->PlayButtons[5], Qt::RightButton);
  // The context menu signal is emitted by hand after the click. The single {0, 0} message expected
  // below shows that the two together stop the tune just once.
  emit nb->PlayButtons[5]->customContextMenuRequested(QPoint(1, 1));
  EXPECT_FALSE(ringer->playing);
  using M = sim::CallableDevice::ByteMessage;
  EXPECT_EQ(ringer->byteMessages, (std::vector<M>{{0, 0}}));
  EXPECT_TRUE(ui.messages.empty());
  // Without a selection neither does anything.
  form->SetVypisItemIndex(-1);
  nb->PlayButton1ContextPopup();
  nb->PlayButton1Click();
  EXPECT_EQ(ringer->byteMessages.size(), 1u);
  EXPECT_EQ(ringer->plays.size(), 1u);
}

TEST_F(NB4FormTest, LedPreviewBlinksEvery200Ms) {
  Check(1, {2, 4, 6});
  Check(2, {0, 3});
  Check(3, {3});
  // Moves the virtual clock by one preview period, given in microseconds, and then runs the timers
  // that fell due. Advancing alone would not repaint anything.
  auto tick = [&] {
    clock.AdvanceTo(clock.NowUs() + kNB4PreviewMs * 1000);
    clock.RunDueTimers();
  };
  tick();
  const uint32_t first = nb->Shapes[0]->Brush();
  // Which phase comes first is left open; the test relies on the two colours swapping at each tick
  // and returning after two.
  EXPECT_TRUE(first == 0x0000FF || first == 0xFF0000);
  tick();
  EXPECT_EQ(nb->Shapes[0]->Brush(), first == 0x0000FF ? 0xFF0000u : 0x0000FFu);
  tick();
  EXPECT_EQ(nb->Shapes[0]->Brush(), first);
  EXPECT_EQ(nb->Shapes[1]->Brush(), 0x7F7FFFu);
  EXPECT_EQ(nb->Shapes[1]->Pen(), 0xFFFFFFu);
  EXPECT_EQ(nb->Shapes[2]->Brush(), 0xFFFFFFu);
  EXPECT_EQ(nb->Shapes[2]->Pen(), 0xFFFFFFu);
  EXPECT_EQ(nb->Shapes[0]->Pen(), 0u);
  // Hidden: no more ticks.
  nb->hide();
  // After three ticks the shape shows its first colour, so a fourth live tick would swap it. An
  // unchanged brush therefore proves that the timer stopped.
  tick();
  EXPECT_EQ(nb->Shapes[0]->Brush(), first);
}

TEST_F(NB4FormTest, SettingsFileHasBothPagesAndHelpFollowsThePage) {
  nb->SkupinaEdit->SetText("3");
  Check(4, {1, 7});
  nb->MelodieEdits[4]->setText("9");
  testing::TempFolder dir("nb4_settings");
  const std::string path = dir.Path("a.NB8");
  ui.fileAnswers = {{true, path}};
  nb->SaveButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file holds the entry code";
  const IniFile saved(path);
  EXPECT_EQ(saved.ReadString("Základní", "SkupinaEdit", ""), "3");
  EXPECT_EQ(saved.ReadString("Vyzvánění", "MelodieOstatniEdit", ""), "9");
  // A row is saved as one decimal number: boxes 1 and 7 give 2 + 128 = 130.
  EXPECT_EQ(saved.ReadString("Vyzvánění", "LEDCG4", ""), "130");
  // The controls are changed after saving, so the values seen after opening can come from nowhere
  // but the file.
  nb->SkupinaEdit->SetText("0");
  Check(4, {});
  ui.fileAnswers = {{true, path}};
  nb->OpenButtonClick();
  EXPECT_EQ(nb->SkupinaEdit->Text(), "3");
  EXPECT_TRUE(nb->LEDCGs[3]->Checked(7));
  EXPECT_EQ(Record().Skupina, 0);  // the record waits for Změnit
  // A power supply's file is not the phone's: refused, the form kept.
  const std::string other = dir.Path("a.zdroj");
  std::ofstream(other, std::ios::binary) << "[Zdroj]\r\nMaxProud=2.5\r\n";
  ui.fileAnswers = {{true, other}};
  nb->OpenButtonClick();
  EXPECT_EQ(ui.Texts(), Texts{"Soubor " + other +
                              " není souborem nastavení tohoto zařízení.\r\nFormulář zůstal "
                              "beze změny."});
  EXPECT_EQ(nb->SkupinaEdit->Text(), "3");
  ui.messages.clear();
  nb->PageControl1->setCurrentIndex(1);
  testing::HelpPages help;
  nb->HelpButtonClick();
  EXPECT_EQ(help.opened, Texts{"NB4/Vyzvánění.html"});
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
}

TEST_F(NB4FormTest, MainWindowReadRenamesTheEntryAndConfigureAllWrites120Bytes) {
  const char name[] = "Pracovna";
  std::copy(name, name + 8, ringer->eeprom.begin() + 40);
  progress.Show("");
  // The ringer is put into configuration mode by hand, because ReadDevice is called here directly.
  ringer->configMode = true;
  ASSERT_TRUE(ReadDevice(1, 46, 67)) << ::testing::PrintToString(ui.Texts());
  // Unlike the form's Přečíst, the main window's read stores into the entry and renames it.
  EXPECT_EQ(Devices()[1].Popis, "Pracovna");
  ringer->configMode = false;
  // The largest value makes both of its bytes 255, so bytes 14 and 15 are checked without
  // depending on their order.
  Record().VirtualniCislo = 65535;
  Devices()[1].Zmena = 1;
  ASSERT_TRUE(ConfigureEntry(1)) << ::testing::PrintToString(ui.Texts());
  EXPECT_EQ(ringer->eeprom[14], 255);
  EXPECT_EQ(ringer->eeprom[15], 255);
  EXPECT_EQ(ringer->eeprom[33], 20);
  EXPECT_EQ(Devices()[1].Zmena, 0);
}

}  // namespace
}  // namespace vemo
