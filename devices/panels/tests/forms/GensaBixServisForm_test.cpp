// The Gensa Bix and Gensa ZR service windows as the user drives them on the
// simulated bus: opened from the panels' forms, the poll of each page on
// the virtual clock, the commands, the serial line, help and the I2C dialog.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include "buslink/HelpUnit.h"
#include "buslink/tests/support/qt/HelpPages.h"
#include "controls/GaugesUnit.h"
#include "controls/LogViewUnit.h"
#include "devices/access/PristupRDUnit.h"
#include "devices/panels/AkceUnit.h"
#include "devices/panels/GensaBixServisUnit.h"
#include "devices/panels/GensaBixUnit.h"
#include "devices/panels/GensaBixVovuServisUnit.h"
#include "devices/panels/GensaBixVovuUnit.h"
#include "devices/panels/GensaZRServisUnit.h"
#include "devices/panels/GensaZRUnit.h"
#include "devices/panels/KeyboardReconfigUnit.h"
#include "devices/panels/NastavitI2CTlacitkaUnit.h"
#include "devices/panels/VyzvaneniGensaUnit.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/GensaBix.h"
#include "sim/devices/GensaZR.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;

// Opens the service windows through the Servis buttons and checks both directions: panel state
// shown in lamps and labels, and user commands arriving at the panel. The panel helpers put a
// simulated panel on the bus and a matching entry in the list, and open its form. WhileShown then
// runs the test's steps inside the window's modal loop. Time is virtual: a test sets the panel's
// fields, lets the clock run past a poll and reads the window. SentMs and Logins look at the
// recorded traffic to check how often the window asked.
class GensaBixServisFormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TVyzvaneniGensaForm> ring;
  std::unique_ptr<TPristupRDForm> kody;
  std::unique_ptr<TKeyboardReconfigForm> keys;
  std::unique_ptr<TAkceForm> akce;
  std::unique_ptr<TGensaBixForm> bix;
  std::unique_ptr<TGensaZRForm> zr;
  std::unique_ptr<TGensaBixServisForm> bixServis;
  std::unique_ptr<TGensaZRServisForm> zrServis;
  std::unique_ptr<TGensaBixVovuForm> diru;
  std::unique_ptr<TGensaBixVovuServisForm> diruServis;
  std::unique_ptr<TI2CTlacitkaForm> i2c;
  testing::HelpRequests help;

  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetDoorPanels();
    DeviceList().DefaultPassword = "trombix";
    RegisterGensaBixFamily();
    RegisterGensaZRFamily();
    Hw().DevTypes.push_back({6, "Gensa Bix", "GB"});
    Hw().DevTypes.push_back({29, "Gensa 7Y 2014", "ZR"});
    Hw().DevTypes.push_back({51, "Gensa Bix Diru", "GBD"});
    // Forms reach one another through the global pointers, so each pointer is set as soon as its
    // form exists.
    ring = std::make_unique<TVyzvaneniGensaForm>();
    VyzvaneniGensaForm = ring.get();
    kody = std::make_unique<TPristupRDForm>();
    PristupRDForm = kody.get();
    keys = std::make_unique<TKeyboardReconfigForm>();
    KeyboardReconfigForm = keys.get();
    akce = std::make_unique<TAkceForm>();
    AkceForm = akce.get();
    bix = std::make_unique<TGensaBixForm>();
    GensaBixForm = bix.get();
    zr = std::make_unique<TGensaZRForm>();
    GensaZRForm = zr.get();
    bixServis = std::make_unique<TGensaBixServisForm>();
    GensaBixServisForm = bixServis.get();
    zrServis = std::make_unique<TGensaZRServisForm>();
    GensaZRServisForm = zrServis.get();
    diru = std::make_unique<TGensaBixVovuForm>();
    GensaBixVovuForm = diru.get();
    diruServis = std::make_unique<TGensaBixVovuServisForm>();
    GensaBixVovuServisForm = diruServis.get();
    i2c = std::make_unique<TI2CTlacitkaForm>();
    I2CTlacitkaForm = i2c.get();
  }
  void TearDown() override {
    // The global pointers are cleared before the first form is destroyed, so no destructor can
    // reach a dead form through them. The forms then go in the reverse order of their making.
    I2CTlacitkaForm = nullptr;
    GensaBixVovuServisForm = nullptr;
    GensaBixVovuForm = nullptr;
    GensaZRServisForm = nullptr;
    GensaBixServisForm = nullptr;
    GensaZRForm = nullptr;
    GensaBixForm = nullptr;
    AkceForm = nullptr;
    KeyboardReconfigForm = nullptr;
    PristupRDForm = nullptr;
    VyzvaneniGensaForm = nullptr;
    i2c.reset();
    diruServis.reset();
    diru.reset();
    zrServis.reset();
    bixServis.reset();
    zr.reset();
    bix.reset();
    akce.reset();
    keys.reset();
    kody.reset();
    ring.reset();
    ResetDoorPanels();
    DeviceListFixture::TearDown();
  }

  // Puts the panel on the bus and an entry with the same ID in the list, then opens that entry.
  // The bus owns the panel; the reference returned is for setting its state and reading what it
  // received.
  sim::GensaBixPanel& BixPanel(int id) {
    auto& d = static_cast<sim::GensaBixPanel&>(
        bus.Add(std::make_unique<sim::GensaBixPanel>(id, sim::GensaBixPanel::kGensaBix)));
    d.waitFrames = false;
    form->AddDevice(id, kGensaBixType);
    testing::OpenEntry(*form, testing::IndexOfId(id));
    return d;
  }
  // As BixPanel, for the Diru. The simulated kind and the entry's type must be changed together,
  // or the wrong form would open for the panel.
  sim::GensaBixPanel& DiruPanel(int id) {
    auto& d = static_cast<sim::GensaBixPanel&>(
        bus.Add(std::make_unique<sim::GensaBixPanel>(id, sim::GensaBixPanel::kGensaBixDiru)));
    d.waitFrames = false;
    form->AddDevice(id, kGensaBixDiruType);
    testing::OpenEntry(*form, testing::IndexOfId(id));
    return d;
  }
  // The results as lines, and a click on the first line that starts with
  // `start`.
  static std::vector<std::string> Results(const TBixServisForm& w) {
    std::vector<std::string> out;
    for (size_t i = 0; i < w.Vysledky->LineCount(); ++i) out.push_back(w.Vysledky->Line(i));
    return out;
  }
  static bool ClickResult(TBixServisForm& w, const std::string& start) {
    for (size_t i = 0; i < w.Vysledky->LineCount(); ++i)
      if (w.Vysledky->Line(i).rfind(start, 0) == 0) {
        w.Vysledky->SetCaretLine(int(i + 1));
        w.VysledkyClick();
        return true;
      }
    // False when no line starts so. Callers assert the result, since a help check without a click
    // would look at an older request.
    return false;
  }
  sim::GensaZRPanel& ZRPanel(int id, const std::string& password) {
    auto& d = static_cast<sim::GensaZRPanel&>(bus.Add(std::make_unique<sim::GensaZRPanel>(id)));
    // The password is needed on both sides: here in the panel, and below in the form's field, from
    // which the service window takes it to log in.
    d.SetPassword(password);
    d.waitFrames = false;
    form->AddDevice(id, kGensaZRType);
    testing::OpenEntry(*form, testing::IndexOfId(id));
    // Typed after the entry has been opened, because opening fills the form from the record.
    zr->HesloCfgEdit->setText(QString::fromStdString(password));
    return d;
  }
  // Runs `inside` while the window is shown modally, then closes it.
  void WhileShown(QPushButton* servisButton, QDialog& window, std::function<void()> inside) {
    // Stays false if the button opened nothing or the window was not modal, and so fails the check
    // at the end.
    bool ran = false;
    QTimer::singleShot(0, &window, [&] {
      ran = window.isVisible() && window.isModal();
      // A fatal assertion in the steps leaves just this inner function, so reject() below is still
      // reached and the modal loop ends.
      inside();
      window.reject();
    });
    // Returns when the window has closed; the timer above fires while this call is blocked.
    servisButton->click();
    EXPECT_TRUE(ran);
  }
  // When each service request of `sub` went out, in virtual ms.
  static std::vector<int64_t> SentMs(const sim::CallableDevice& d, uint8_t sub) {
    // Requests and their times are parallel lists. Byte 6 of a request is its sub-command, and
    // microseconds are cut down to whole milliseconds.
    std::vector<int64_t> out;
    for (size_t i = 0; i < d.serviceRequests.size(); ++i)
      if (d.serviceRequests[i][6] == sub) out.push_back(d.serviceRequestUs[i] / 1000);
    return out;
  }
  // Configuration-mode requests to `id` so far.
  int Logins(int id) const {
    int n = 0;
    // Counts from the start of the bus, so a test takes a first count and compares later ones with
    // it. The length test comes first because short frames are in the list too.
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() >= 7 && f[0] == 1 && f[1] == id && f[5] == 1) ++n;
    return n;
  }
  // The page opened, or the note naming the page looked for.
  std::string HelpAsked() const { return help.Asked(ui); }
  // The lamp is found by name and used without a null check, so the name must exist on that
  // window.
  static bool Lit(const TBixServisForm& w, const char* lamp) { return w.Lamp(lamp)->Lit(); }
};

TEST_F(GensaBixServisFormTest, TheBixPollFollowsThePanelPageByPage) {
  sim::GensaBixPanel& panel = BixPanel(1);
  ASSERT_TRUE(bix->ServisBtn->isEnabled());
  panel.state = 0x41;  // line idle, proximity
  // The high half is the volume and the low half the LEDs: 0x53 is volume 5 with LED 1 and LED 2
  // on (1 + 2).
  panel.ledsVolume = 0x53;
  panel.lineVolts = 21.35f;
  panel.supplyVolts = 12.0f;
  WhileShown(bix->ServisBtn, *bixServis, [&] {
    EXPECT_EQ(bixServis->windowTitle(), "Gensa Bix+ Servis");
    // Opening the window has already put the panel in configuration mode, before the first poll.
    EXPECT_TRUE(panel.configMode);
    EXPECT_EQ(bixServis->Servis.ID, 1);
    EXPECT_TRUE(bixServis->TestBtn->isEnabled());
    const int64_t shownMs = clock.NowUs() / 1000;
    // Polls fall at 1000, 1300, 1600 and 1900 ms after opening. The 50 ms more lets the last one
    // reach the panel and stays well short of a fifth at 2200.
    clock.RunFor(1000 + 3 * 300 + 50);
    const std::vector<int64_t> state = SentMs(panel, bsStateBix);
    ASSERT_EQ(state.size(), 4u);
    EXPECT_GE(state[0] - shownMs, 1000);  // the request's way to the panel after it
    EXPECT_LE(state[0] - shownMs, 1005);
    // Travel to the panel delays the requests alike, so the gaps are exact although the first time
    // needs a few milliseconds of room.
    for (size_t i = 1; i < state.size(); ++i) EXPECT_EQ(state[i] - state[i - 1], 300) << i;
    // On this page a tick asks for the voltages as well as the state, so there are four of both.
    EXPECT_EQ(SentMs(panel, bsVoltagesBix).size(), 4u);
    EXPECT_EQ(bixServis->HlasitostLabel->text().toStdString(), "Hlasitost: 5");
    EXPECT_TRUE(Lit(*bixServis, "LED1"));
    EXPECT_TRUE(Lit(*bixServis, "LED2"));
    EXPECT_FALSE(Lit(*bixServis, "LED3"));
    EXPECT_TRUE(Lit(*bixServis, "KlidLED"));
    EXPECT_TRUE(Lit(*bixServis, "PriblizeniLED"));
    EXPECT_FALSE(Lit(*bixServis, "ZamekLED"));
    EXPECT_EQ(bixServis->NapetiLabel->text().toStdString(), "Napětí linky: 21.35 V");
    EXPECT_EQ(bixServis->NapajeniLabel->text().toStdString(), "Napájení: 12.00 V");
    EXPECT_EQ(bixServis->StatusLED->Caption(), "OK");
    EXPECT_TRUE(bixServis->StatusLED->Lit());

    // Klávesnice: every 200 ms.
    panel.keyKind = 3;
    // 0x35 is the character '5'; together with kind 3 the label names the I2C keyboard and that
    // key.
    panel.keyValue = 0x35;
    bixServis->PageControl1->setCurrentIndex(bpKlavesniceBix);
    clock.RunFor(2000);
    EXPECT_EQ(bixServis->TlacitkoLabel->text().toStdString(), "I2C klávesnice 5");
    const std::vector<int64_t> keys = SentMs(panel, bsKeyBix);
    // Three requests give at least two gaps to measure. When the first one comes after the page
    // change is left open.
    ASSERT_GE(keys.size(), 3u);
    for (size_t i = 1; i < keys.size(); ++i) EXPECT_EQ(keys[i] - keys[i - 1], 200) << i;

    // The serial line: what the panel received, one line a poll.
    bixServis->PageControl1->setCurrentIndex(bpSeriovaBix);
    panel.serialIn = {{0x01, 0xAB, 0x20}};
    clock.RunFor(1500);
    // Bytes are shown as two hex digits each with no spaces. The further polls in this time bring
    // nothing and must add nothing.
    EXPECT_EQ(bixServis->SerialMemo->toPlainText(), "01AB20");
    const std::vector<int64_t> serial = SentMs(panel, bsSerialInBix);
    ASSERT_GE(serial.size(), 3u);
    for (size_t i = 1; i < serial.size(); ++i) EXPECT_EQ(serial[i] - serial[i - 1], 200) << i;

    // Test, then Reproduktor: no poll; I/O again polls.
    bixServis->PageControl1->setCurrentIndex(bpTestBix);
    bixServis->PageControl1->setCurrentIndex(bpReproduktorBix);
    EXPECT_FALSE(bixServis->Servis.Polling());
    // A whole second would hold several ticks, so an unchanged count shows that the poll really is
    // off.
    const size_t before = panel.serviceRequests.size();
    clock.RunFor(1000);
    EXPECT_EQ(panel.serviceRequests.size(), before);
    bixServis->PageControl1->setCurrentIndex(bpIOBix);
    // Polling is on as soon as the page changes; the requests themselves wait for the clock.
    EXPECT_TRUE(bixServis->Servis.Polling());
    clock.RunFor(1000);
    EXPECT_GT(panel.serviceRequests.size(), before);
  });
}

TEST_F(GensaBixServisFormTest, ASilentBixKeepsErrorAndIsAskedForConfigurationModeEveryTick) {
  sim::GensaBixPanel& panel = BixPanel(1);
  WhileShown(bix->ServisBtn, *bixServis, [&] {
    // Silenced after the window has opened, so the first login succeeded and the polls are what
    // fail.
    panel.silent = true;
    // Runs just past the first poll, due at 1000 ms; the logins so far are the base for the counts
    // below.
    clock.RunFor(1000 + 10);
    const int first = Logins(1);
    for (int tick = 1; tick <= 3; ++tick) {
      clock.RunFor(300);
      // A failed poll makes the next tick ask for configuration mode again, exactly once in 300 ms
      // and not in a burst.
      EXPECT_EQ(Logins(1), first + tick) << tick;
      EXPECT_EQ(bixServis->StatusLED->Caption(), "Error");
      EXPECT_FALSE(bixServis->StatusLED->Lit());
    }
    EXPECT_TRUE(ui.messages.empty());  // a failed poll shows no box

    // An unanswered command warns.
    bixServis->NastavButton->click();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "Nepodařilo se odeslat požadavek");
    EXPECT_EQ(ui.messages.back().kind, MsgKind::Warning);
  });
}

TEST_F(GensaBixServisFormTest, BixCommandsReachThePanel) {
  sim::GensaBixPanel& panel = BixPanel(1);
  WhileShown(bix->ServisBtn, *bixServis, [&] {
    bixServis->HlasitostTB->setValue(3);
    bixServis->Check("ZamekCB")->setChecked(true);
    bixServis->Check("KlidCB")->setChecked(true);
    bixServis->Check("LED1CB")->setChecked(true);
    bixServis->Check("LED3CB")->setChecked(true);
    bixServis->NastavButton->click();
    // The two ticked boxes, lock and idle, are the two bits set in 0x21.
    EXPECT_EQ(panel.outputs, 0x21);
    // Volume 3 goes in the high half; LED 1 and LED 3 are 1 + 4 = 5 in the low half.
    EXPECT_EQ(panel.ledsVolume, 3 * 16 + 5);
    // Sending a command must leave the poll running.
    EXPECT_TRUE(bixServis->Servis.Polling());

    bixServis->PageControl1->setCurrentIndex(bpReproduktorBix);
    bixServis->TrackBar1->setValue(40);
    bixServis->BitBtn4->click();
    ASSERT_EQ(panel.beeps.size(), 1u);
    // 40 is the slider just moved; 50 is the beep's second value, which the test leaves as the
    // window had it.
    EXPECT_EQ(panel.beeps[0], (sim::BixServicePanel::Beep{40, 50}));
    bixServis->PageControl1->setCurrentIndex(bpPodsvetleniBix);
    // Moving this slider sends at once, with no button to press.
    bixServis->TrackBar3->setValue(255);
    EXPECT_EQ(panel.backlights, Bytes{255});

    // The serial line: hex bytes, text with CR LF, the frame's limit.
    bixServis->PageControl1->setCurrentIndex(bpSeriovaBix);
    // Text made up of hex numbers goes out as bytes, so a lone 2 becomes 0x02. Other text goes as
    // characters with CR LF. The 255 letters are cut to 243, and no CR LF fits after them. Keep
    // the long case last: the checks after the loop look at its frame.
    const struct {
      std::string typed;
      Bytes sent;
    } cases[] = {
        {"01 2 ab", {0x01, 0x02, 0xAB}},
        {"hello", {'h', 'e', 'l', 'l', 'o', '\r', '\n'}},
        {std::string(255, 'x'), Bytes(243, 'x')},
    };
    for (const auto& c : cases) {
      bixServis->SerialOut->setText(QString::fromStdString(c.typed));
      // Putting text in the field sends nothing; Enter does, so its signal is raised by hand.
      emit bixServis->SerialOut->returnPressed();
      EXPECT_TRUE(bixServis->SerialOut->text().isEmpty());
      ASSERT_FALSE(panel.serialOut.empty());
      EXPECT_EQ(panel.serialOut.back(), c.sent) << c.typed;
    }
    // 243 bytes of data and 8 of framing and sub-command make 251, and byte 3 of the frame carries
    // that length.
    EXPECT_EQ(panel.serviceRequests.back().size(), 251u);
    EXPECT_EQ(panel.serviceRequests.back()[3], 251);
    EXPECT_TRUE(ui.messages.empty());

    // Reset: the panel leaves configuration mode and is logged in again.
    bixServis->ResetBtn->click();
    // The reset alone would leave this false; true shows that the window logged in again by
    // itself.
    EXPECT_TRUE(panel.configMode);
    EXPECT_EQ(bixServis->StatusLED->Caption(), "OK");
  });
}

// The help file's name is made from the window's folder and the page's title. A slash in a title
// would split the path, so I/O becomes "I O". The windows need not be shown for this.
TEST_F(GensaBixServisFormTest, HelpNamesThePageWithTheCharactersReplaced) {
  bixServis->PageControl1->setCurrentIndex(bpIOBix);
  bixServis->HelpBtn->click();
  EXPECT_NE(HelpAsked().find("GensaBix/Servis-I O a napájení.html"), std::string::npos)
      << HelpAsked();
  // The page numbers are shared by the windows, but the ZR looks in its own help folder, Gensa7Y.
  zrServis->PageControl1->setCurrentIndex(bpPodsvetleniBix);
  zrServis->HelpBtn->click();
  EXPECT_NE(HelpAsked().find("Gensa7Y/Servis-Podsvětlení.html"), std::string::npos) << HelpAsked();
}

TEST_F(GensaBixServisFormTest, TheZRPollLampsKeysAndSerialLine) {
  sim::GensaZRPanel& panel = ZRPanel(55, "1234");
  ASSERT_TRUE(zr->ServisBtn->isEnabled());
  // Two bits are set, so two lamps must light; the other six named below must stay dark.
  panel.state = 0x81;
  WhileShown(zr->ServisBtn, *zrServis, [&] {
    EXPECT_EQ(zrServis->windowTitle(), "Gensa ZR Servis");
    EXPECT_EQ(zrServis->PageControl1->count(), 5);
    EXPECT_EQ(zrServis->TrackBar3->maximum(), 128);
    EXPECT_TRUE(panel.configMode);  // with the form's password
    EXPECT_EQ(zrServis->Heslo, "1234");
    clock.RunFor(1000 + 10);
    EXPECT_TRUE(Lit(*zrServis, "ZesilovacLED"));
    EXPECT_TRUE(Lit(*zrServis, "PriblizeniLED"));
    for (const char* off : {"AnalogLED", "LinkaLED", "ZamekLED", "I2CLED", "Cfg1LED", "Cfg2LED"})
      EXPECT_FALSE(Lit(*zrServis, off)) << off;
    // Unlike the Bix, the ZR window does not ask for voltages on this page.
    EXPECT_TRUE(SentMs(panel, bsVoltagesBix).empty());

    zrServis->PageControl1->setCurrentIndex(bpKlavesniceBix);
    // Kind 3 gives a character code, so 0x35 shows as 5; kinds 4 and 1 give plain numbers. Kind 4
    // with value 0 means no key is pressed. The ZR writes "klávesnice5" with no space, unlike the
    // Bix.
    const struct {
      uint8_t kind, value;
      const char* shown;
    } keys[] = {
        {3, 0x35, "I2C klávesnice5"}, {4, 7, "I2C tlačítka 7"}, {1, 9, "9"}, {4, 0, "Nestisknuto"}};
    for (const auto& k : keys) {
      panel.keyKind = k.kind;
      panel.keyValue = k.value;
      // Longer than a poll interval, so the label has been refreshed from the new values before it
      // is read.
      clock.RunFor(1200);
      EXPECT_EQ(zrServis->TlacitkoLabel->text().toStdString(), k.shown);
    }

    zrServis->PageControl1->setCurrentIndex(bpSeriovaBix);
    clock.RunFor(1200);  // nothing received: nothing added
    panel.serialIn = {{0x0A, 0xBC, 0xDE}};
    // The answer's length counts 8 bytes besides the data: 11 stands for 3 received bytes.
    panel.serialLength = 11;
    clock.RunFor(200);
    EXPECT_EQ(zrServis->SerialMemo->toPlainText(), "0ABCDE");
    panel.serialIn = {{0x11}};
    // Length 8 means no data, so the byte waiting in the panel must not be shown: the window goes
    // by the length and not by what follows.
    panel.serialLength = 8;
    clock.RunFor(200);
    EXPECT_EQ(zrServis->SerialMemo->toPlainText(), "0ABCDE");
    EXPECT_EQ(zrServis->StatusLED->Caption(), "OK");
    zrServis->SmazatSerialBtn->click();
    EXPECT_TRUE(zrServis->SerialMemo->toPlainText().isEmpty());

    zrServis->PageControl1->setCurrentIndex(bpPodsvetleniBix);
    // 128 is the end of the ZR's slider, where the Bix goes on to 255.
    zrServis->TrackBar3->setValue(128);
    EXPECT_EQ(panel.backlights, Bytes{128});
    zrServis->PageControl1->setCurrentIndex(bpIOBix);
    zrServis->Check("LinkaCB")->setChecked(true);
    zrServis->Check("ZamekCB")->setChecked(true);
    zrServis->NastavButton->click();
    // The line and the lock are the two bits of 0x0C. The ZR's output bits are not laid out as the
    // Bix's, so masks cannot be shared.
    EXPECT_EQ(panel.outputs, 0x0C);
  });
  // Closing the window must also stop its poll, or it would go on asking the panel unseen.
  EXPECT_FALSE(zrServis->Servis.Polling());
  EXPECT_FALSE(panel.configMode);  // hiding resets the panel
}

TEST_F(GensaBixServisFormTest, TheI2CDialogClosedWithoutABoardLeavesNoBoards) {
  BixPanel(1);
  ZRPanel(55, "");
  // The two windows differ in their button and fields alone, so the same steps run over both
  // through these pointers.
  struct Window {
    QPushButton* servis;
    TBixServisForm* window;
    QLineEdit *count, *address;
  };
  const Window windows[] = {
      {bix->ServisBtn, bixServis.get(), bix->PocetTlacitekEdit, bix->AdresaTlacitekEdit},
      {zr->ServisBtn, zrServis.get(), zr->PocetTlacitekEdit, zr->AdresaTlacitekEdit}};
  for (size_t w = 0; w < 2; ++w) {
    const Window& win = windows[w];
    // Adding the second panel left its entry open, so the right one is opened again for each
    // round.
    testing::OpenEntry(*form, w == 0 ? testing::IndexOfId(1) : testing::IndexOfId(55));
    win.count->setText("2");
    win.address->setText("24");
    WhileShown(win.servis, *win.window, [&] {
      win.window->PageControl1->setCurrentIndex(bpKlavesniceBix);
      bool dialogRan = false;
      // A second modal loop inside the first: the timer is set before the click that opens the
      // dialog and fires once it is up.
      QTimer::singleShot(0, i2c.get(), [&] {
        dialogRan = i2c->isVisible();
        // The poll rests while the dialog is open and must be running again once it has closed.
        EXPECT_FALSE(win.window->Servis.Polling());
        // The dialog starts from the address typed in the panel's form and from button 1.
        EXPECT_EQ(i2c->AdresaEdit->text(), "24");
        EXPECT_EQ(i2c->TlacitkoEdit->text(), "1");
        i2c->KonecButton->click();
      });
      win.window->I2CTlacitkaBtn->click();
      EXPECT_TRUE(dialogRan);
      EXPECT_TRUE(win.window->Servis.Polling());
    });
    // Closing without a board set sets the count to 0 in place of the typed 2, while the address
    // stays.
    EXPECT_EQ(win.count->text(), "0") << w;
    EXPECT_EQ(win.address->text(), "24") << w;
  }
}

TEST_F(GensaBixServisFormTest, TheBixTestRunsOnItsPageAndItsLinesOpenTheirHelp) {
  sim::GensaBixPanel& panel = BixPanel(1);
  panel.sourceVolts = 22.1f;
  panel.eeprom[8] = 1;  // a board at 20h
  // The record must name the same board as the simulated panel, one at 0x20, for the test to look
  // for it and find it.
  Devices()[size_t(testing::IndexOfId(1))].Record<TGensaBix>()->PocetI2CTlacitek = 1;
  Devices()[size_t(testing::IndexOfId(1))].Record<TGensaBix>()->AdresaI2CTlacitek = 0x20;
  WhileShown(bix->ServisBtn, *bixServis, [&] {
    bixServis->PageControl1->setCurrentIndex(bpTestBix);
    EXPECT_FALSE(bixServis->Servis.Polling());
    // Prepared answers for the questions the test puts to the user on its way.
    ui.answers.assign(6, mbYes);
    bool disabled = false;
    // The test runs within the click below, so the moment a message appears is the chance to see
    // the window disabled.
    ui.onMessage = [&](const testing::ShownMessage&) { disabled = !bixServis->isEnabled(); };
    bixServis->TestBtn->click();
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(bixServis->isEnabled());
    const std::vector<std::string> lines = Results(*bixServis);
    // Fatal, because the lines are indexed next and a test that broke off early would have too
    // few.
    ASSERT_GT(lines.size(), 20u);
    EXPECT_EQ(lines[0], "Gensa v klidu");
    EXPECT_EQ(lines[3], "Zdroj 22V = 22.10V [OK]");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  [0x20 nalezeno] Typ=10"), lines.end());
    EXPECT_EQ(bixServis->Vysledky->LastKind(), bixServis->fmtOK);
    // The start includes " = " so that the measured line is met. The part before it, "Zdroj 22V",
    // names the help page.
    ASSERT_TRUE(ClickResult(*bixServis, "Zdroj 22V = "));
    EXPECT_NE(HelpAsked().find("GensaBix/Zdroj 22V.html"), std::string::npos) << HelpAsked();
    EXPECT_FALSE(bixServis->Servis.Polling());
  });
}

TEST_F(GensaBixServisFormTest, TheDiruWindowShowsItsOwnPageAndTest) {
  sim::GensaBixPanel& panel = DiruPanel(54);
  panel.state = 0x43;  // line idle and on, proximity
  // The Diru's volume is a value of its own: 26 would not fit the four bits the Bix shares with
  // its LEDs.
  panel.diruVolume = 26;
  panel.sourceVolts = 22.5f;
  panel.eeprom[8] = 1;
  TGensaBix* record = Devices()[size_t(testing::IndexOfId(54))].Record<TGensaBix>();
  record->PocetI2CTlacitek = 1;
  record->AdresaI2CTlacitek = 0x20;
  ASSERT_TRUE(diru->ServisBtn->isEnabled());
  WhileShown(diru->ServisBtn, *diruServis, [&] {
    EXPECT_EQ(diruServis->windowTitle(), "Gensa Bix Diru v.2 - Servis");
    EXPECT_EQ(diruServis->Servis.ID, 54);
    EXPECT_EQ(diruServis->HlasitostTB->maximum(), 31);
    // No poll has run yet, so the slider's 26 was read from the panel as the window opened; a new
    // record has 27.
    EXPECT_EQ(diruServis->HlasitostTB->value(), 26);
    // Check gives null for a box this window lacks, so the name must be right before the result is
    // used.
    EXPECT_EQ(diruServis->Check("MikrofonCB"), nullptr);
    EXPECT_EQ(diruServis->Check("ZapnutiLinkyCB")->toolTip(), "Výstup obvodu TEA1062");
    EXPECT_EQ(diruServis->Check("SLNCB")->toolTip(), "Snížení napětí linky");
    clock.RunFor(1000 + 10);
    EXPECT_EQ(diruServis->HlasitostLabel->text().toStdString(), "Hlasitost: 26");
    EXPECT_EQ(diruServis->MenicLabel->text().toStdString(), "Měnič: 22.50 V");
    EXPECT_EQ(diruServis->NapetiLabel->text().toStdString(), "Napětí linky: 21.35 V");
    for (const char* on : {"KlidLED", "LinkaLED", "SLNLED", "PriblizeniLED"})
      EXPECT_TRUE(Lit(*diruServis, on)) << on;
    EXPECT_FALSE(Lit(*diruServis, "AktivaceZvukuLED"));
    EXPECT_EQ(diruServis->StatusLED->Caption(), "OK");

    // Its bus-free flag is its own: the Bix window's does not hold it.
    bixServis->Servis.BusFree = false;
    // Counted first, so one interval of 300 ms must add exactly one poll although the Bix window's
    // flag says its bus is taken.
    const size_t polled = SentMs(panel, bsStateBix).size();
    clock.RunFor(300);
    EXPECT_EQ(SentMs(panel, bsStateBix).size(), polled + 1);
    bixServis->Servis.BusFree = true;

    // Nastav: three bytes, the volume in the third.
    diruServis->HlasitostTB->setValue(20);
    diruServis->Check("KlidCB")->setChecked(true);
    diruServis->Check("AktivaceZvukuCB")->setChecked(true);
    diruServis->Check("LED2CB")->setChecked(true);
    diruServis->NastavButton->click();
    const Bytes& sent = panel.serviceRequests.back();
    // The length again is 8 more than the data: 3 + 8 = 11.
    EXPECT_EQ(sent[3], 11);
    // 0x81 holds idle and sound activation, 0x02 is LED 2, and the volume 20 has the third byte to
    // itself.
    EXPECT_EQ(Bytes(sent.begin() + 6, sent.begin() + 10), (Bytes{bsOutputsBix, 0x81, 0x02, 20}));
    EXPECT_EQ(panel.diruVolume, 20);

    diruServis->HelpBtn->click();
    EXPECT_NE(HelpAsked().find("GensaBixVovu/Servis-I O a napájení.html"), std::string::npos)
        << HelpAsked();

    diruServis->PageControl1->setCurrentIndex(bpTestBix);
    ui.answers.assign(6, mbYes);
    // Drops the state set for the lamps, so the test starts with an idle sensor.
    panel.state = 0;
    // A hand is before the sensor just while the message asking for it is the latest one. Any
    // other message takes it away, so the sensor is tried both with and without a reflection.
    ui.onMessage = [&](const testing::ShownMessage& m) {
      panel.proximity = m.text == "Dejte ruku před gensa, aby byl odraz IR záření";
    };
    diruServis->TestBtn->click();
    const std::vector<std::string> lines = Results(*diruServis);
    // The whole line is compared, so the single leading space matters: the Bix test writes two.
    EXPECT_NE(std::find(lines.begin(), lines.end(), " [0x20 nalezeno] Typ=10"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Měnič = 22.50V [OK]"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Senzor bez odrazu [OK]"), lines.end());
    // The outputs as the test leaves them when it has run to its end.
    EXPECT_EQ(panel.outputs, 0x03);
    ASSERT_TRUE(ClickResult(*diruServis, "Měnič = "));
    EXPECT_NE(HelpAsked().find("GensaBixVovu/Měnič.html"), std::string::npos) << HelpAsked();
  });
}

}  // namespace
}  // namespace vemo
