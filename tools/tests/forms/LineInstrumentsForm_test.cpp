// The audio analyzer and the voltmeter windows on the simulated configurator:
// their timer steps on the virtual clock, the memo, the texts and colours,
// and their paintings rendered into images.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

#include "buslink/HelpUnit.h"
#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/TestPaths.h"
#include "controls/QtGraphics.h"
#include "controls/QtPaintBox.h"
#include "tools/AudioAnalyzer.h"
#include "tools/AudioAnalyzerUnit.h"
#include "tools/VoltmetrUnit.h"

namespace vemo {
namespace {

using sim::Bytes;

// Steps the audio analyzer and the voltmeter by moving the virtual clock and compares what they
// show with voltages worked out from the simulated readings. Each analyzer step reads the capture
// armed by the step before and then arms the next, so a changed signal shows up two steps later.
// The voltmeter asks for its line bytes afresh on every timer step and keeps a scrolling history
// for each voltage. Both windows stop measuring when hidden or when the link is lost, and the
// tests count bus writes and message texts to prove it. Paintings are checked pixel by pixel, with
// positions computed from the height of the box.
constexpr const char* kNotConfigurator =
    "Vybraný hardware není konfigurátor Vemo.\r\nVyberte konfigurátor Vemo.";

// Text of the link itself when the device has been unplugged. Both windows are expected to let it
// through once.
constexpr const char* kPurgeError = "UsbPurge - General IO error...";

// Pixel colour as a platform value (0x00BBGGRR).
TColor Pixel(const QImage& img, int x, int y) {
  // Red ends up in the low byte, so pure red compares as 0x0000FF and yellow as 0x00FFFF.
  const QRgb c = img.pixel(x, y);
  return RGBToColor(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
}

class AudioAnalyzerFormTest : public testing::SimFixture {
 protected:
  TAudioAnalyzerForm form;

  // The timer is stopped before the simulator goes, so no step can run against a bus being torn
  // down.
  void TearDown() override {
    form.hide();
    form.StopBtn->click();
    SimFixture::TearDown();
  }
  // Every capture repeats `pattern` (readings of 30/255 V).
  void Signal(std::vector<uint8_t> pattern) {
    // The pattern is captured by value because the bus calls the function long after Signal has
    // returned. It must not be empty, since the reading's index is taken modulo its size.
    bus.samplerSignal = [pattern](int k, const sim::SimBus::SamplerSetting&) {
      return pattern[size_t(k) % pattern.size()];
    };
  }
  QStringList Memo() const {
    const QString t = form.Memo1->toPlainText();
    // Splitting an empty string would give one empty entry, so an empty memo is turned into an
    // empty list here.
    return t.isEmpty() ? QStringList{} : t.split('\n');
  }
  // Grabbing renders the widget into an image even when the window is not on screen.
  QImage Painted() const { return form.PaintBox1->grab().toImage(); }
  // Start, then the first step (the configurator's old capture) and the
  // second (the capture the first step armed).
  void StartAndStepTwice() {
    form.StartBtn->click();
    ASSERT_TRUE(form.Running());
    clock.RunFor(kAudioTimerMs);
    clock.RunFor(kAudioTimerMs);
  }
};

TEST_F(AudioAnalyzerFormTest, ControlsAsDesigned) {
  EXPECT_EQ(form.windowTitle(), "Audio Analyzer");
  ASSERT_EQ(form.VyberUrovni->count(), 5);
  const char* const items[] = {"Hovor", "Klidová úroveň při spojení", "Rozpojeno",
                               "Hovor jedno zařízení", "Klid jedno zařízení"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(form.VyberUrovni->itemText(i).toStdString(), items[i]);
  EXPECT_EQ(form.VyberUrovni->currentText(), "Hovor");
  EXPECT_EQ(form.StartBtn->text(), "Start");
  EXPECT_EQ(form.StopBtn->text(), "Stop");
  EXPECT_EQ(form.BitBtn1->text().toStdString(), "&Zavřít");
  EXPECT_EQ(form.HelpBtn->text().toStdString(), "&Nápověda");
  EXPECT_FALSE(form.Running());
}

TEST_F(AudioAnalyzerFormTest, EachStepReadsThenArmsThenJudges) {
  Signal({26, 85, 60, 67});  // 3.06 .. 10 V, average 7 V
  form.StartBtn->click();
  // Clears what Start itself may have written, so the trace holds the traffic of exactly one step.
  bus.ClearTrace();
  clock.RunFor(kAudioTimerMs);
  // Arming follows reading: the first step judges the configurator's capture
  // from before (all zero).
  EXPECT_EQ(Memo(), QStringList{"Konfigurátor nepřipojen"});
  const std::vector<Bytes> writes = PcWrites();
  // 24 block reads and one arming command. The last read starts at 0x02E0 = 736 = 23 * 32, so the
  // blocks hold 32 readings each and the capture 768.
  ASSERT_EQ(writes.size(), 25u);
  EXPECT_EQ(writes[0], (Bytes{13, 4, 0, 0}));
  EXPECT_EQ(writes[23], (Bytes{13, 4, 2, 0xE0}));
  EXPECT_EQ(writes[24], (Bytes{12, 9, 0, 200, 0, 0, 0, 0, 0}));
  clock.RunFor(kAudioTimerMs);
  EXPECT_EQ(Memo(), QStringList{"Signál optimální"});
  EXPECT_EQ(form.Capture(), bus.samplerCapture);

  Signal({8});  // 0.94 V
  // Two steps are needed: the first still judges the old capture and arms the new signal, the
  // second reads it.
  clock.RunFor(2 * kAudioTimerMs);
  EXPECT_EQ(Memo(), QStringList{"Zkrat nebo problém s linkou"});
  form.VyberUrovni->setCurrentIndex(asRozpojeno);
  // A change of level needs only one step, because the short circuit is already in the armed
  // capture.
  clock.RunFor(kAudioTimerMs);
  EXPECT_EQ(Memo(), (QStringList{"Zkrat nebo problém s linkou", "Probíhá hovor"}));
  Signal({110, 111});  // exactly 13 V
  // The average is 110.5 * 30 / 255 = 13 V, right on a limit, and it must give no message.
  clock.RunFor(2 * kAudioTimerMs);
  EXPECT_EQ(Memo(), QStringList{});
  Signal({212, 213});  // 25 V
  clock.RunFor(2 * kAudioTimerMs);
  EXPECT_EQ(Memo(), QStringList{"Příliš vysoké napětí. Hrozí zničení systému !!!"});
  form.VyberUrovni->setCurrentIndex(asHovorJedno);
  clock.RunFor(kAudioTimerMs);
  // The same 25 V that was too high for the disconnected line is accepted at this level.
  EXPECT_EQ(Memo(), QStringList{});
  EXPECT_TRUE(ui.messages.empty());

  form.StopBtn->click();
  EXPECT_FALSE(form.Running());
  bus.ClearTrace();
  clock.RunFor(1000);
  // A whole second without a write shows that Stop ended the timer and not just the display.
  EXPECT_TRUE(PcWrites().empty());
}

TEST_F(AudioAnalyzerFormTest, AWideBoxAnalysesAndDraws768Readings) {
  // 0.94 V in the first 700 readings, 10 V after them.
  bus.samplerSignal = [](int k, const sim::SimBus::SamplerSetting&) {
    return uint8_t(k < 700 ? 8 : 85);
  };
  form.show();
  // The paint box is 16 pixels narrower than the form.
  form.resize(648 + 16, form.height());
  ASSERT_EQ(form.PaintBox1->width(), 648) << "the narrowest window";
  StartAndStepTwice();
  // The box's width limits the readings judged: the first 648 are all 0.94 V, so the 10 V from
  // reading 700 on goes unseen.
  EXPECT_EQ(Memo(), QStringList{"Zkrat nebo problém s linkou"});
  form.resize(900 + 16, form.height());
  ASSERT_EQ(form.PaintBox1->width(), 900);
  clock.RunFor(kAudioTimerMs);
  // Now all 768 readings count: 700 of 8 and 68 of 85 average 14.8, about 1.7 V, while the swing
  // is about 9 V.
  EXPECT_EQ(Memo(), (QStringList{"Průměrné napětí nízké", "Příliš velký rozkmit signálu"}));
  // The trace ends with the capture; the bands go on across the box.
  const QImage img = Painted();
  const int m = form.PaintBox1->height() / 2;
  // Zero lies at m + 127 and each step of a reading takes two pixels, so reading 85 is drawn at m
  // - 43.
  const int y85 = m + 127 - 2 * 85;
  EXPECT_EQ(Pixel(img, 700, y85), clBlack);
  EXPECT_EQ(Pixel(img, 766, y85), clBlack);
  EXPECT_EQ(Pixel(img, 800, y85), kAudioLightGreen);
}

TEST_F(AudioAnalyzerFormTest, BandsAndTracePainted) {
  Signal({40});  // 4.7 V: a flat trace at m + 127 - 80
  StartAndStepTwice();
  const int m = form.PaintBox1->height() / 2;
  QImage img = Painted();
  EXPECT_EQ(Pixel(img, 300, m - 69 - 20), kAudioLightRed);
  EXPECT_EQ(Pixel(img, 300, m - 50), kAudioLightGreen);
  EXPECT_EQ(Pixel(img, 300, m), kAudioLightYellow);
  // Reading 40 lies 80 pixels above zero, at m + 47; the row above it already shows the band.
  EXPECT_EQ(Pixel(img, 300, m + 47), clBlack);
  EXPECT_EQ(Pixel(img, 300, m + 46), kAudioLightGreen);
  EXPECT_EQ(Pixel(img, 300, m + 100), kAudioLightRed);
  // The labels' text lies on their band's colour.
  bool dark = false;
  // How the letters fall depends on the font, so any dark pixel within the label's area is enough.
  for (int x = 10; x < 60; ++x)
    for (int y = m - 108; y < m - 96; ++y) dark |= qGray(img.pixel(x, y)) < 128;
  EXPECT_TRUE(dark) << "Zkreslení";

  form.VyberUrovni->setCurrentIndex(asRozpojeno);
  // No step runs in between: the same capture is repainted with the bands and the scale of the new
  // level.
  img = Painted();
  EXPECT_EQ(Pixel(img, 300, m - 60), 0x0000FFu);
  EXPECT_EQ(Pixel(img, 300, m - 20), kAudioLightRed);
  EXPECT_EQ(Pixel(img, 300, m), kAudioLightGreen);
  EXPECT_EQ(Pixel(img, 300, m + 30), kAudioLightYellow);
  // At this level reading 40 is drawn 40 pixels above zero, at m + 87, instead of 80.
  EXPECT_EQ(Pixel(img, 300, m + 87), clBlack);  // one pixel per step

  form.VyberUrovni->setCurrentIndex(asKlidJedno);
  img = Painted();
  // Neither the trace nor a band is drawn at this level; the place where the trace ran before is
  // white.
  EXPECT_EQ(Pixel(img, 300, m + 47), clWhite);
  dark = false;
  for (int x = 100; x < 200; ++x)
    for (int y = m - 10; y < m + 4; ++y) dark |= qGray(img.pixel(x, y)) < 128;
  EXPECT_TRUE(dark) << "Nenaprogramováno";
  clock.RunFor(kAudioTimerMs);
  EXPECT_EQ(Memo(), QStringList{});
}

TEST_F(AudioAnalyzerFormTest, AFailedReadKeepsThePreviousCapture) {
  Signal({26, 85, 60, 67});
  StartAndStepTwice();
  const TSampleBuffer before = form.Capture();
  Signal({8});
  clock.RunFor(kAudioTimerMs);  // arms the short circuit
  // The read breaks off partway through the capture, after earlier blocks may have arrived, so
  // taking blocks over as they come would mix two signals.
  bus.samplerSilentBlock = 5;
  clock.RunFor(kAudioTimerMs);
  EXPECT_EQ(form.Capture(), before) << "no mix of two captures";
  EXPECT_EQ(Memo(), QStringList{"Signál optimální"});
  EXPECT_TRUE(form.Running());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(AudioAnalyzerFormTest, StartNeedsTheConfiguratorAndALostLinkStops) {
  Hw().HardwareKind = hkRfidReader;
  form.StartBtn->click();
  EXPECT_FALSE(form.Running());
  ASSERT_EQ(ui.Texts(), std::vector<std::string>{kNotConfigurator});
  Hw().HardwareKind = hkConfigurator;
  form.StartBtn->click();
  ASSERT_TRUE(form.Running());
  bus.Unplug();
  // Ten intervals pass but only one message may appear, so the first failed read has to stop the
  // timer.
  clock.RunFor(10 * kAudioTimerMs);
  EXPECT_FALSE(form.Running());
  // The link's own words on the failed read, once; no step after it.
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kNotConfigurator, kPurgeError}));
}

TEST_F(AudioAnalyzerFormTest, HidingStopsAndHelpFollowsTheSituation) {
  form.show();
  form.StartBtn->click();
  ASSERT_TRUE(form.Running());
  form.hide();
  EXPECT_FALSE(form.Running());

  std::vector<QUrl> opened;
  // Catches the addresses of help pages instead of opening a browser.
  SetUrlOpener([&](const std::string& url) { opened.emplace_back(QString::fromStdString(url)); });
  const QString cwd = QDir::currentPath();
  // The help pages are looked up from the working folder, which is put back after the loop.
  QDir::setCurrent(QString::fromStdString(testing::SourceDir() + "/data"));
  for (int i = 0; i < form.VyberUrovni->count(); ++i) {
    form.VyberUrovni->setCurrentIndex(i);
    form.HelpBtn->click();
  }
  QDir::setCurrent(cwd);
  // The opener refers to a local list, so it must be removed before the test ends.
  SetUrlOpener({});
  EXPECT_TRUE(ui.messages.empty()) << "every page ships";
  ASSERT_EQ(opened.size(), 5u);
  EXPECT_TRUE(opened[1].toLocalFile().endsWith("/AudioAnalyzer/Klidová úroveň při spojení.htm"))
      << opened[1].toString().toStdString();
}

class VoltmetrFormTest : public testing::SimFixture {
 protected:
  TVoltmetrForm form;

  void TearDown() override {
    form.hide();
    SimFixture::TearDown();
  }
  std::vector<std::string> Texts() const {
    // The order is supply, digital, audio, whereas bus.lineBytes holds digital, audio, supply.
    return {form.NapajeniText->text().toStdString(), form.DigitalText->text().toStdString(),
            form.AudioText->text().toStdString()};
  }
  static TColor Background(const QLabel* l) {
    // A label that does not fill its background counts as default colour, whatever its palette
    // says.
    return l->autoFillBackground() ? FromQColor(l->palette().color(QPalette::Window)) : clDefault;
  }
  // Counts the requests sent to the configurator, so a reading that failed would count as well.
  int Readings() const { return CountWrites({22, 2}); }
};

TEST_F(VoltmetrFormTest, TenReadingsASecondWhileShown) {
  EXPECT_EQ(form.windowTitle(), "Voltmetr");
  EXPECT_EQ(form.NapajeniGraf->size(), QSize(321, 40));
  EXPECT_TRUE(form.NapajeniText->font().bold());
  EXPECT_EQ(form.NapajeniText->font().pixelSize(), 64);
  EXPECT_TRUE(form.NapajeniText->alignment() & Qt::AlignRight);
  // The voltmeter's scale is 30/256 V per step, not the analyzer's 30/255: 43 gives 5.04 V, 128
  // exactly 15 V and 101 gives 11.84 V.
  bus.lineBytes = {43, 128, 101};  // D 5.04 V, A 15.00 V, supply 11.84 V
  form.show();
  EXPECT_TRUE(form.Running());
  clock.RunFor(1000);
  // Ten requests in 1000 ms put the timer's interval at 100 ms.
  EXPECT_EQ(Readings(), 10);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"11.84 V", "5.04 V", "15.00 V"}));
  EXPECT_EQ(Background(form.NapajeniText), 0x00FFFFu);
  EXPECT_EQ(Background(form.DigitalText), clDefault);
  EXPECT_EQ(Background(form.AudioText), clDefault);
  // D 2.93 V, supply 18.75 V, A 4.69 V measured and 4.95 V corrected below the supply.
  bus.lineBytes = {25, 40, 160};
  clock.RunFor(100);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"18.75 V", "2.93 V", "4.95 V"}));
  EXPECT_EQ(Background(form.NapajeniText), 0x0000FFu);
  EXPECT_EQ(Background(form.DigitalText), 0x0000FFu);
  EXPECT_EQ(Background(form.AudioText), 0x00FFFFu);
  EXPECT_TRUE(ui.messages.empty());
  form.hide();
  EXPECT_FALSE(form.Running());
  const int n = Readings();
  clock.RunFor(1000);
  EXPECT_EQ(Readings(), n);
}

TEST_F(VoltmetrFormTest, BarsScrollOnceTheGraphIsFull) {
  form.show();
  form.hide();  // the history starts at the showing; the steps are driven by hand
  // The supply alternates 0 V and 19.92 V (both red): empty and full columns.
  auto step = [&](int n) {
    // Index 2 is the supply. Even steps give 0 V and odd steps 170 * 30 / 256 = 19.92 V, so
    // neighbouring columns always differ and a shift by one is visible.
    bus.lineBytes[2] = n % 2 ? 170 : 0;
    form.Timer1Timer();
  };
  step(0);
  // This must refer to the form's live image, as it is read again after later steps.
  const QImage& g = form.Graph(vvNapajeni);
  EXPECT_EQ(Pixel(g, 0, 39), clWhite);
  EXPECT_EQ(Pixel(g, 1, 39), clWhite) << "the rest starts white";
  // With step 0 that makes 330 readings on 321 columns, so the graph has already scrolled. The
  // last one, 329, is odd and therefore full.
  for (int n = 1; n < 330; ++n) step(n);
  EXPECT_EQ(Pixel(g, 320, 0), 0x0000FFu) << "reading 329, full";
  EXPECT_EQ(Pixel(g, 320, 39), 0x0000FFu);
  EXPECT_EQ(Pixel(g, 319, 39), clWhite);
  step(330);
  EXPECT_EQ(Pixel(g, 320, 39), clWhite) << "the newest is at column 320";
  EXPECT_EQ(Pixel(g, 319, 0), 0x0000FFu) << "the one before moved one column left";
  // Column 320 holds reading 330, so column 0 holds reading 10, which is even and empty, and
  // column 1 holds reading 11, which is full.
  EXPECT_EQ(Pixel(g, 0, 39), clWhite);
  EXPECT_EQ(Pixel(g, 1, 39), 0x0000FFu);

  // A value within the graph: line D 5.04 V on 8 V is 25 rows of green.
  bus.lineBytes[0] = 43;
  step(331);
  const QImage& d = form.Graph(vvDigital);
  // 5.04 / 8 * 40 rows is 25.2, so 25 rows are filled from the bottom: 39 up to 15, with row 14
  // left white.
  EXPECT_EQ(Pixel(d, 320, 39), 0x008000u);
  EXPECT_EQ(Pixel(d, 320, 15), 0x008000u);
  EXPECT_EQ(Pixel(d, 320, 14), clWhite);
  EXPECT_EQ(Pixel(d, 319, 39), clWhite) << "0 V before it: no rows";
}

TEST_F(VoltmetrFormTest, TheRfidReaderGivesChybaWithOneBoxPerShowing) {
  bus.lineBytes = {43, 128, 128};
  form.show();
  clock.RunFor(100);
  const std::vector<std::string> measured = Texts();
  Hw().HardwareKind = hkRfidReader;
  clock.RunFor(500);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Chyba", "Chyba", "Chyba"}));
  // Five readings fail in these 500 ms, but the box appears once; showing the window again allows
  // one more.
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kNotConfigurator});
  EXPECT_TRUE(form.Running());
  // A copy, unlike the reference used for the scrolling bars: the form may paint on without
  // changing it.
  const QImage before = form.Graph(vvAudio);
  form.hide();
  form.show();
  clock.RunFor(300);
  EXPECT_EQ(ui.Texts().size(), 2u);
  EXPECT_EQ(form.Graph(vvAudio), before) << "the history unchanged";
  Hw().HardwareKind = hkConfigurator;
  clock.RunFor(100);
  // The timer kept running through the errors, so the next reading restores the values without a
  // new start.
  EXPECT_EQ(Texts(), measured);
}

TEST_F(VoltmetrFormTest, AFailedReadingLeavesTheDisplay) {
  bus.lineBytes = {43, 128, 128};
  form.show();
  clock.RunFor(100);
  const std::vector<std::string> measured = Texts();
  const QImage graph = form.Graph(vvNapajeni);
  bus.SetSilent(true);
  clock.RunFor(300);
  // Without this check the loop below would pass on an empty list. The number of messages is left
  // open, only their text is fixed.
  ASSERT_FALSE(ui.Texts().empty());
  for (const std::string& t : ui.Texts()) EXPECT_EQ(t, "Chyba při čtení údajů o lince");
  EXPECT_EQ(Texts(), measured);
  EXPECT_EQ(form.Graph(vvNapajeni), graph);
  EXPECT_TRUE(form.Running()) << "no FTDI error";
}

TEST_F(VoltmetrFormTest, AnFtdiErrorStopsMeasuring) {
  bus.lineBytes = {43, 128, 128};
  form.show();
  clock.RunFor(100);
  bus.Unplug();
  clock.RunFor(1000);
  EXPECT_FALSE(form.Running());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Chyba", "Chyba", "Chyba"}));
  // Two messages in a whole second: the link's own and the window's. Unlike a silent device, a
  // lost link ends the measuring and replaces the old values.
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kPurgeError, "Chyba při čtení údajů o lince"}));
}

}  // namespace
}  // namespace vemo
