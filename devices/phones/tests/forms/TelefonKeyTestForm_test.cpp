// The key test window against a simulated type-9 phone: the state byte shown
// each second, the exact request, an answer of the wrong kind, a silent
// phone, and the phone form's Test button.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "controls/QtGraphics.h"
#include "devices/phones/TelefonKeyTestUnit.h"
#include "devices/phones/tests/forms/TelefonFixture.h"

namespace vemo {
namespace {

// Sets the simulated phone's state, runs the fixture's clock by whole poll periods and checks what
// the window then displays. The window is created after the base set-up and published in the
// global TelefonKeyForm; tear-down clears that pointer before destroying the window, and the base
// goes last. The helpers read results back from widget colours and from the bus trace.
class TelefonKeyTestTest : public testing::TelefonFixture {
 protected:
  std::unique_ptr<TTelefonKeyForm> key;

  void SetUp() override {
    TelefonFixture::SetUp();
    key = std::make_unique<TTelefonKeyForm>();
    TelefonKeyForm = key.get();
  }
  void TearDown() override {
    TelefonKeyForm = nullptr;
    key.reset();
    TelefonFixture::TearDown();
  }
  bool Lime(QLabel* l) const { return FromQColor(l->palette().color(QPalette::Window)) == clLime; }
  // Returns the 1-based number of the lit box, 0 when none is lit. A second lit box gives -1, and
  // because -1 is not zero, further lit boxes leave it there.
  int LitBox() const {
    int lit = 0;
    for (int i = 0; i < 6; ++i)
      if (Lime(key->StaticText[size_t(i)])) lit = lit == 0 ? i + 1 : -1;
    return lit;
  }
  // Joins the bytes of the PC's trace entries before searching, so a frame split over several
  // entries is still found.
  bool PcSent(const sim::Bytes& frame) const {
    sim::Bytes all;
    for (const sim::TraceEntry& e : bus.Trace())
      if (e.fromPc) all.insert(all.end(), e.bytes.begin(), e.bytes.end());
    return std::search(all.begin(), all.end(), frame.begin(), frame.end()) != all.end();
  }
};

TEST_F(TelefonKeyTestTest, EachPollShowsTheHandsetTheBellAndTheReportedButton) {
  key->show();
  EXPECT_TRUE(key->Polling());
  EXPECT_EQ(key->SluchLabel->text().toStdString(), "Sluchátko:");
  struct Case {
    uint8_t state;
    const char* handset;
    bool bell;
    int box;
  };
  // Bit 7 gives the lifted handset, bit 6 the bell and the low three bits the button. 0xC3 is 1100
  // 0011: lifted, ringing, box 3. 0x07 names button 7, beyond the six boxes, so none may light.
  const Case cases[] = {{0xC3, "Sluchátko: Vyzvednuto", true, 3},
                        {0x07, "Sluchátko: Zavěšeno", false, 0},
                        {0x86, "Sluchátko: Vyzvednuto", false, 6},
                        {0x41, "Sluchátko: Zavěšeno", true, 1}};
  for (const Case& c : cases) {
    phone->keyState = c.state;
    const size_t asked = phone->serviceRequests.size();
    clock.RunFor(TTelefonKeyForm::kPollMs);
    EXPECT_EQ(phone->serviceRequests.size(), asked + 1) << int(c.state);
    EXPECT_EQ(key->SluchLabel->text().toStdString(), c.handset) << int(c.state);
    EXPECT_EQ(Lime(key->Zvonek), c.bell) << int(c.state);
    EXPECT_EQ(LitBox(), c.box) << int(c.state);
  }
  // With a zero state byte, the phone's lifted flag alone must still give the lifted text.
  phone->keyState = 0;
  phone->handsetLifted = true;
  clock.RunFor(TTelefonKeyForm::kPollMs);
  EXPECT_EQ(key->SluchLabel->text().toStdString(), "Sluchátko: Vyzvednuto");
  EXPECT_EQ(LitBox(), 0);
  EXPECT_TRUE(ui.messages.empty());
  key->hide();
  EXPECT_FALSE(key->Polling());
}

TEST_F(TelefonKeyTestTest, TheRequestToPhoneNineIsTheConfiguratorFrameWithTheBusSum) {
  bus.Add(std::make_unique<sim::Telefon>(9, 9));
  form->SetVypisItemIndex(form->AddDevice(9, 9));
  key->show();
  clock.RunFor(TTelefonKeyForm::kPollMs);
  // The last byte is the sum of the seven before it, modulo 256: 1+9+255+8+0+12+1 = 286, and
  // 286-256 = 30.
  EXPECT_TRUE(PcSent({1, 12, 5, 0, 1, 9, 255, 8, 0, 12, 1, 30}));
  EXPECT_EQ(key->SluchLabel->text().toStdString(), "Sluchátko: Zavěšeno");
}

TEST_F(TelefonKeyTestTest, AnAnswerOfAnotherKindKeepsTheBoxesAndPollingGoesOn) {
  phone->keyState = 0xC3;
  key->show();
  clock.RunFor(TTelefonKeyForm::kPollMs);
  phone->keyStateSub = 3;
  // Taken as a normal answer this would light box 5; box 3 must stay until the right kind returns.
  phone->keyState = 0x05;
  clock.RunFor(TTelefonKeyForm::kPollMs);
  EXPECT_EQ(key->SluchLabel->text().toStdString(), kKeyTestNoDataText);
  EXPECT_EQ(LitBox(), 3);
  EXPECT_TRUE(key->Polling());
  phone->keyStateSub = 2;
  clock.RunFor(TTelefonKeyForm::kPollMs);
  EXPECT_EQ(LitBox(), 5);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TelefonKeyTestTest, ASilentPhoneGivesOneMessageAndClosesTheWindow) {
  phone->mute = [](const sim::Bytes&) { return true; };
  // Starts true so that the later check also fails when no message was shown.
  bool heldAtTheBox = true;
  ui.onMessage = [&](const testing::ShownMessage&) { heldAtTheBox = LinkBusy(); };
  key->show();
  clock.RunFor(5 * TTelefonKeyForm::kPollMs);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kKeyTestSilentText});
  EXPECT_FALSE(heldAtTheBox);  // other windows may use the bus while it shows
  EXPECT_FALSE(key->isVisible());
  EXPECT_FALSE(key->Polling());
  // The callback refers to a local of this test, so it is dropped before that local goes.
  ui.onMessage = {};
}

TEST_F(TelefonKeyTestTest, ALinkOfAnotherKindStopsThePollAfterItsOneMessage) {
  Hw().HardwareKind = 0;
  key->show();
  clock.RunFor(5 * TTelefonKeyForm::kPollMs);
  EXPECT_LE(ui.messages.size(), 1u);
  EXPECT_FALSE(key->Polling());
  EXPECT_TRUE(phone->serviceRequests.empty());
}

TEST_F(TelefonKeyTestTest, TheFormsTestButtonShowsTheWindowModally) {
  ASSERT_TRUE(telefon->Button1->isEnabled());
  phone->keyState = 0x82;
  bool seen = false;
  // Queued before the click, because the click blocks in the modal loop. The closure runs inside
  // that loop and must press the close button for the click to return.
  QTimer::singleShot(0, key.get(), [&] {
    seen = key->isVisible() && key->isModal();
    clock.RunFor(TTelefonKeyForm::kPollMs);
    EXPECT_EQ(LitBox(), 2);
    key->BitBtn1->click();
  });
  telefon->Button1->click();
  EXPECT_TRUE(seen);
  EXPECT_EQ(key->windowTitle().toStdString(), "Test klávesnice");
  EXPECT_FALSE(key->Polling());
}

}  // namespace
}  // namespace vemo
