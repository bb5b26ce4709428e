// The time source form on the simulated bus: its settings and both clock
// buttons.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <string>
#include <vector>

#include "devices/common/PanelClock.h"
#include "devices/other/tests/forms/OtherFormsFixture.h"
#include "sim/devices/TimeSource.h"

namespace vemo {
namespace {

// Drives the time source form against a simulated device with ID 30, checking its settings read
// and write and the two clock buttons. SetUp replaces the global PC clock hook with a fixed
// moment, so the bytes sent when setting the clock are predictable; TearDown puts the saved hook
// back, because it outlives the fixture. The bus owns the simulated device and source merely
// points at it, letting the tests plant answers and inspect what arrived.
class ZdrojCasuFormTest : public testing::OtherFormsFixture {
 protected:
  sim::TimeSource* source = nullptr;
  std::function<PanelDateTime()> pcClock;

  void SetUp() override {
    OtherFormsFixture::SetUp();
    pcClock = PanelPcClock();
    // Sunday 20 December 2026, 23:59:58.
    PanelPcClock() = [] { return PanelDateTime{2026, 12, 20, 23, 59, 58}; };
    source = static_cast<sim::TimeSource*>(&bus.Add(std::make_unique<sim::TimeSource>(30)));
    form->AddDevice(30, kZdrojCasuType);
    Devices()[0].Zmena = 0;
    Select(0);
  }
  void TearDown() override {
    PanelPcClock() = pcClock;
    OtherFormsFixture::TearDown();
  }
  std::string Label() const { return zdrojCasu->CasLabel->text().toStdString(); }
};

TEST_F(ZdrojCasuFormTest, ReadWriteAndChange) {
  EXPECT_EQ(zdrojCasu->VysilaniCasuEdit->text(), "60");
  EXPECT_TRUE(zdrojCasu->ZmenaLZCB->isChecked());
  EXPECT_EQ(Label(), "Čas=???");
  // Byte 0 is the ID, byte 1 the interval and byte 2 the checkbox. The sevens are filler that the
  // later write must replace with zeros.
  source->eeprom = {30, 15, 0, 7, 7, 7, 7, 7};
  zdrojCasu->ReadButtonClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(zdrojCasu->VysilaniCasuEdit->text(), "15");
  EXPECT_FALSE(zdrojCasu->ZmenaLZCB->isChecked());
  // Reading fills the form alone; the entry's record still holds the defaults.
  EXPECT_EQ(*Devices()[0].Record<TZdrojCasu>(), ZdrojCasuDefaults());

  // One above the range: the write is refused and byte 1 keeps the 15 planted earlier.
  zdrojCasu->VysilaniCasuEdit->setText("256");
  zdrojCasu->WriteButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chybně zadané vysílání času (0-255)"});
  EXPECT_EQ(source->eeprom[1], 15);

  ui.messages.clear();
  zdrojCasu->VysilaniCasuEdit->setText("30");
  zdrojCasu->ZmenaLZCB->setChecked(true);
  zdrojCasu->WriteButtonClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(source->eeprom, (sim::Bytes{30, 30, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(*Devices()[0].Record<TZdrojCasu>(), (TZdrojCasu{30, 1}));
  EXPECT_EQ(Devices()[0].Zmena, 0);
}

TEST_F(ZdrojCasuFormTest, SetTheClockThenReadItBack) {
  // An unset clock: seconds carry bit 7.
  source->clock = {25, 5, 3, 7, 5, 9};
  source->weekday = 6;
  // Ties the planted time to the present simulated moment, so the label shows second 09 with
  // nothing elapsed.
  source->clockSetUs = clock.NowUs();
  zdrojCasu->BitBtn1Click();
  EXPECT_EQ(Label(), "Chybné nastavení: \r\n3.5. 2025   7:05:09 Sobota");

  bus.ClearTrace();
  zdrojCasu->BitBtn2Click();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  const std::vector<sim::Bytes> carried = CarriedWrites();
  ASSERT_EQ(carried.size(), 1u);
  const sim::Bytes& c = carried[0];
  ASSERT_EQ(c.size(), 20u);
  EXPECT_EQ(c[3], 2);  // the configurator confirms it with reply 2
  const sim::Bytes frame(c.begin() + 4, c.end());
  // From the ninth byte on the time is BCD: seconds 58, minutes 59, hour 23, day 20, weekday 0 for
  // Sunday, month 12, year 26. The closing byte is the sum of the others modulo 256, here 634 -
  // 512 = 122.
  sim::Bytes expected{15, 30, 255, 16, 0, 11, 0, 7, 0x58, 0x59, 0x23, 0x20, 0, 0x12, 0x26};
  int sum = 0;
  for (uint8_t b : expected) sum += b;
  expected.push_back(uint8_t(sum));
  EXPECT_EQ(frame, expected);
  ASSERT_EQ(source->clockSets.size(), 1u);
  EXPECT_TRUE(source->clockSet);

  zdrojCasu->BitBtn1Click();
  EXPECT_EQ(Label(), "20.12. 2026   23:59:58 Neděle");
  // Three simulated seconds carry 23:59:58 over midnight, so day and weekday must both advance.
  clock.RunFor(3000);
  zdrojCasu->BitBtn1Click();
  EXPECT_EQ(Label(), "21.12. 2026   0:00:01 Pondělí");
}

TEST_F(ZdrojCasuFormTest, NoOrAWrongAnswerShowsTheClockUnknown) {
  source->answerClock = false;
  zdrojCasu->BitBtn1Click();
  EXPECT_EQ(Label(), "Čas=Chyba zjištění");
  // One question went out, so a missing answer is not asked for again.
  EXPECT_EQ(source->clockQuestions, 1);

  // A type-15 frame from the device that is not the clock answer.
  zdrojCasu->CasLabel->setText("Čas=???");
  bus.InjectBusFrame({15, 255, 30, 16, 0, 12, 0, 7, 0x09, 0x05, 0x07, 0x03, 6, 0x05, 0x25, 0},
                     clock.NowUs() + 20'000);
  zdrojCasu->BitBtn1Click();
  EXPECT_EQ(Label(), "Čas=Chyba zjištění");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ZdrojCasuFormTest, AnUnconfirmedSetClockSaysSo) {
  // With the bus silent no confirmation comes back, and the device receives no clock setting.
  bus.SetSilent(true);
  zdrojCasu->BitBtn2Click();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při nastavení času"});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbOK));
  EXPECT_TRUE(source->clockSets.empty());
}

}  // namespace
}  // namespace vemo
