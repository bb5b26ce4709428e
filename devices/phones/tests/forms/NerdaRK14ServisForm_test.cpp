// The Nerda RK14 service window against a simulated handset: opened from the
// handset form's Servis button with the entry's ID and the form's password,
// page 0's displays and Kopíruj, the poll's pages, hiding with and without
// reset, help, and the spectrum page's chart and file choice.
#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QValueAxis>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "buslink/HelpUnit.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "buslink/tests/support/qt/HelpPages.h"
#include "controls/GaugesUnit.h"
#include "controls/GroupsUnit.h"
#include "controls/LogViewUnit.h"
#include "controls/QtGraphics.h"
#include "devices/phones/LorvinFarelServisUnit.h"
#include "devices/phones/NerdaRK14ServisUnit.h"
#include "devices/phones/NerdaRK14Unit.h"
#include "devices/phones/SpektrumPageUnit.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "sim/devices/LorvinFarel.h"
#include "sim/devices/NerdaRK14.h"

namespace vemo {
namespace {

// Drives the Nerda service window, and at the end the Farel one, against simulated handsets on the
// fixture's bus. SetUp puts a handset with ID 40 on the bus, selects its entry and points the
// program's form variables at the test's own forms. Tests then open the window through the Servis
// button or Show(), act on its controls and let the simulated clock run so that the poll and the
// queued writes reach the handset. What arrived is checked on both sides, in the widgets and in
// the handset's fields.
class NerdaRK14ServisFormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TNerdaRK14Form> rk;
  std::unique_ptr<TNerdaRK14ServisForm> servis;
  sim::NerdaRK14* handset = nullptr;
  testing::HelpRequests help;

  void SetUp() override {
    DeviceListFixture::SetUp();
    // AddDevice(40, 72) below names this type by its number, so the row has to be in the table
    // before the entry is made.
    Hw().DevTypes.push_back({72, "Nerda RK14", "NerdaRK14"});
    RegisterNerdaRK14Family();
    rk = std::make_unique<TNerdaRK14Form>();
    NerdaRK14Form = rk.get();
    servis = std::make_unique<TNerdaRK14ServisForm>();
    NerdaRK14ServisForm = servis.get();
    // The bus takes ownership of the simulated handset; `handset` just borrows it, so tests may
    // set its state directly but must not delete it.
    handset = &static_cast<sim::NerdaRK14&>(bus.Add(std::make_unique<sim::NerdaRK14>(40)));
    handset->SetPassword("servis1");
    form->SetVypisItemIndex(form->AddDevice(40, 72));
    form->VypisClick();
    // Tests count messages from here on, so whatever selecting the entry produced is dropped.
    ui.messages.clear();
  }
  void TearDown() override {
    // Each program-wide pointer is nulled before its form is destroyed, so nothing run during
    // destruction can reach a dead form through it.
    NerdaRK14ServisForm = nullptr;
    servis.reset();
    NerdaRK14Form = nullptr;
    rk.reset();
    DeviceListFixture::TearDown();
  }
  void Show() {
    // The device must be set before the window shows, with the password given to the handset in
    // SetUp; this is the way in without the handset form.
    servis->SetDevice(40, "servis1");
    servis->show();
  }
  std::string HelpAsked() const { return help.Asked(ui); }
  // A label's palette has a Window colour even when it isn't painted. Without autoFillBackground
  // the label shows no fill of its own, which is reported as clDefault.
  TColor Background(QLabel* l) const {
    return l->autoFillBackground() ? FromQColor(l->palette().color(QPalette::Window)) : clDefault;
  }
};

TEST_F(NerdaRK14ServisFormTest, ServisOpensTheWindowWithTheEntryAndThePassword) {
  rk->KonfiguracniHesloEdit->setText("servis1");
  bool seen = false;
  // The window is modal, so the click on ServisBtn does not return until it closes. The checks are
  // therefore queued beforehand, run inside the window's event loop, and must end by clicking
  // Konec, or the test would hang.
  QTimer::singleShot(0, servis.get(), [&] {
    seen = servis->isVisible() && servis->isModal();
    EXPECT_EQ(servis->Servis.ID, 40);
    EXPECT_EQ(servis->Servis.Password, "servis1");
    EXPECT_TRUE(handset->configMode);
    EXPECT_TRUE(servis->Servis.Polling());
    EXPECT_EQ(servis->StatusLED->Caption(), "OK");
    servis->KonecBtn->click();
  });
  rk->ServisBtn->click();
  // Without this the expectations in the queued lambda could be skipped unnoticed if the window
  // never opened.
  EXPECT_TRUE(seen);
  EXPECT_FALSE(servis->Servis.Polling());
  EXPECT_FALSE(handset->configMode);  // "Reset" is checked
  EXPECT_EQ(servis->windowTitle(), "Nerda RK14 Servis");
  EXPECT_EQ(servis->PageControl1->count(), 7);
  EXPECT_EQ(servis->ZvukCB->count(), 25);
  EXPECT_EQ(servis->ZvukCB->currentText(), "Pípnutí");
  EXPECT_EQ(servis->LEDRGs[4]->Items(), (std::vector<std::string>{"Vyp", "PWM", "Zap"}));
  // The Test page names its results.
  bool label = false;
  for (QLabel* l : servis->Vysledky->parentWidget()->findChildren<QLabel*>())
    label = label || l->text() == "Výsledky";
  EXPECT_TRUE(label);
}

TEST_F(NerdaRK14ServisFormTest, PageZeroShowsTheDeviceAndKopirujTakesIt) {
  handset->outputs = {0x81, 0x92};  // system reset, backlight; video reset, red, white
  handset->leds = {2, 1, 0, 0, 0};
  handset->inputs = 0x20;
  handset->temperature = -999;
  handset->voltages[1] = 13.9f;
  handset->voltages[9] = 13.5f;
  Show();
  // The displays are filled by the poll, so the state set before Show() appears once simulated
  // time has passed.
  clock.RunFor(200);
  // LED i shows bit i % 8 of byte i / 8. 0x81 has bits 0 and 7 set, lighting LEDs 0 and 7; 0x92
  // has bit 0 clear and bit 1 set, so LED 8 stays dark and LED 9 lights.
  EXPECT_TRUE(servis->OutputLEDs[0]->Lit());
  EXPECT_TRUE(servis->OutputLEDs[7]->Lit());
  EXPECT_FALSE(servis->OutputLEDs[8]->Lit());
  EXPECT_TRUE(servis->OutputLEDs[9]->Lit());
  EXPECT_EQ(servis->RLED->OffColor(), 0xA0A0FFu);
  EXPECT_TRUE(servis->LEDLabels[0]->Lit());
  // leds[0] is 2, the PWM state, which counts as lit but in grey.
  EXPECT_EQ(servis->LEDLabels[0]->OnColor(), 0xC0C0C0u);
  // 0x20 is bit 5 alone.
  EXPECT_TRUE(servis->InputLEDs[5]->Lit());
  EXPECT_EQ(servis->TempLabel->text(), "Teplota: -999.0°C");
  EXPECT_EQ(servis->VoltageLabels[1]->text(), "Napájení: 13.90");
  EXPECT_EQ(Background(servis->VoltageLabels[1]), clYellow);
  EXPECT_EQ(Background(servis->VoltageLabels[9]), clYellow);
  EXPECT_EQ(Background(servis->VoltageLabels[0]), clDefault);

  servis->KopirujBtn->click();
  EXPECT_TRUE(servis->OutputCBs[0]->isChecked());
  EXPECT_FALSE(servis->OutputCBs[1]->isChecked());
  EXPECT_TRUE(servis->RCB->isChecked());
  EXPECT_TRUE(servis->WCB->isChecked());
  EXPECT_FALSE(servis->GCB->isChecked());
  // The handset's LED codes and the item order differ: code 2 is PWM at index 1, and code 1 is Zap
  // at index 2. Nastav has to map them back, as the {2, 1, 0, 0, 0} expected further down shows.
  EXPECT_EQ(servis->LEDRGs[0]->Items()[size_t(servis->LEDRGs[0]->ItemIndex())], "PWM");
  EXPECT_EQ(servis->LEDRGs[1]->ItemIndex(), 2);
  // Kopíruj and Nastav send the device its own state.
  handset->outputs = {};
  // The handset is cleared first so that the values compared below must have come from the click
  // on Nastav and not from the earlier setup.
  handset->leds = {};
  servis->NastavButton->click();
  clock.RunFor(10);
  EXPECT_EQ(handset->outputs, (std::array<uint8_t, 2>{0x81, 0x92}));
  EXPECT_EQ(handset->leds, (std::array<uint8_t, 5>{2, 1, 0, 0, 0}));
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];

  // One step below the -999 that was still printed as a temperature above: -1000 is shown as an
  // error.
  handset->temperature = -1000;
  // The same label was yellow at 13.9 and must turn red here, so the fill is worked out again on
  // each new reading.
  handset->voltages[1] = 18.01f;
  clock.RunFor(300);
  EXPECT_EQ(servis->TempLabel->text(), "Teplota: Chyba");
  EXPECT_EQ(Background(servis->VoltageLabels[1]), clRed);
  // With the reset unchecked, hiding the window leaves the handset in configuration mode; the
  // first test covers the checked case.
  servis->ResetPriUzavreniCB->setChecked(false);
  servis->hide();
  EXPECT_TRUE(handset->configMode);
}

TEST_F(NerdaRK14ServisFormTest, PagesDecideThePoll) {
  Show();
  clock.RunFor(200);
  // The spectrum page suspends the poll, and moving on to the key page has to start it again.
  servis->PageControl1->setCurrentIndex(npSpektrum);
  EXPECT_FALSE(servis->Servis.Polling());
  servis->PageControl1->setCurrentIndex(npTlacitka);
  EXPECT_TRUE(servis->Servis.Polling());
  // 0x05 is bits 0 and 2, hence shapes 0 and 2 lime and shape 1 between them white.
  handset->keys = 0x05;
  clock.RunFor(400);
  auto fill = [](QLabel* l) { return FromQColor(l->palette().color(QPalette::Window)); };
  EXPECT_EQ(fill(servis->Shapes[0]), clLime);
  EXPECT_EQ(fill(servis->Shapes[1]), clWhite);
  EXPECT_EQ(fill(servis->Shapes[2]), clLime);
  servis->PageControl1->setCurrentIndex(npHlasitosti);
  // Set after the page change, so 42 can reach the progress bar only through a later poll.
  handset->speakerVolume = 42;
  clock.RunFor(400);
  EXPECT_EQ(servis->HlasitostReproduktoruPB->value(), 42);
  servis->CitlivostMikrofonuTB->setValue(60);
  clock.RunFor(10);
  EXPECT_EQ(handset->sensitivity, 60);
  servis->PipButton->click();
  clock.RunFor(10);
  EXPECT_EQ(handset->beeps, (std::vector<sim::NerdaRK14::Beep>{{5, 100}}));
  servis->hide();
}

TEST_F(NerdaRK14ServisFormTest, AFailedNastavShowsItsBoxWithTheBusFree) {
  Show();
  // A mute that returns true for any frame keeps the handset silent, so the request sent by Nastav
  // fails.
  handset->mute = [](const sim::Bytes&) { return true; };
  // Starts as true so that the test also fails if no box appears and the callback never samples
  // the link.
  bool heldUnderBox = true;
  ui.onMessage = [&](const testing::ShownMessage&) { heldUnderBox = LinkBusy(); };
  servis->NastavButton->click();
  // The callback refers to a local variable and must be dropped before the test ends. The mute is
  // lifted as well, so that hiding the window can talk to the handset again.
  ui.onMessage = {};
  handset->mute = {};
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nepodařilo se odeslat požadavek"});
  EXPECT_FALSE(heldUnderBox);
  servis->hide();
}

TEST_F(NerdaRK14ServisFormTest, HelpFromThePageAndFromAResultLine) {
  servis->HelpBtnClick();
  EXPECT_NE(HelpAsked().find("NerdaRK14/Servis-IO a napětí.html"), std::string::npos)
      << HelpAsked();
  help.opened.clear();
  // The hardware version chooses the help folder, 2 giving "V2".
  servis->Servis.HwVersion = 2;
  // A result line without a bracketed verdict is not a help topic, so clicking it must open
  // nothing.
  servis->Vysledky->Append("Bez závorek", servis->fmtInfo);
  servis->Vysledky->SetCaretLine(1);
  servis->VysledkyClick();
  EXPECT_TRUE(help.opened.empty());
  servis->Vysledky->NewLine();
  // The topic is the text before the colon: "Mikrofon: [OK]" asks for Mikrofon.html.
  servis->Vysledky->Append("Mikrofon: [OK]", servis->fmtOK);
  servis->Vysledky->SetCaretLine(2);
  servis->VysledkyClick();
  // No page ships for this line yet: the name looked for is what counts.
  EXPECT_EQ(help.Asked(ui, false), "NerdaRK14/V2/Mikrofon.html");
}

TEST_F(NerdaRK14ServisFormTest, SpectrumPageReadsDrawsAndSwitchesWithTheFileFilter) {
  Show();
  servis->PageControl1->setCurrentIndex(npSpektrum);
  TSpectrumPage* page = servis->SpectrumPage;
  page->SpectrumSelect->SetItemIndex(1);
  page->PrecistSpektrumButton->click();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  ASSERT_EQ(page->DataGrafu->count(), 256);
  // Points are 31.25 Hz apart: 255 * 31.25 = 7968.75.
  EXPECT_DOUBLE_EQ(page->DataGrafu->at(255).x(), 7968.75);
  const sim::Bytes& far = handset->spectra[2];
  // Values are 16-bit with the low byte first, so point 3 lies in bytes 6 and 7. Item 1 of the
  // selector corresponds to the handset's spectrum 2.
  EXPECT_DOUBLE_EQ(page->DataGrafu->at(3).y(), far[6] + far[7] * 256);
  const auto* axis = static_cast<QValueAxis*>(page->Graf->chart()->axes(Qt::Horizontal).front());
  // The axis starts at point 1, although the series also holds point 0.
  EXPECT_DOUBLE_EQ(axis->min(), 31.25);
  EXPECT_DOUBLE_EQ(axis->max(), 7968.75);
  EXPECT_DOUBLE_EQ(servis->SpectrumPointFrequency(1), 31.25);

  const vemo::testing::TempFolder folder("vemo-nerda-form");
  const std::string path = folder.Path("vemo-nerda-form.MikrofonSpektrum");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the page opens it.
  std::ofstream(path, std::ios::binary) << "12\r\n34\r\n";
  ui.fileAnswers = {{true, path}};
  // Filters count from 1 and the selector from 0, so filter 3 must switch the page to item 2, the
  // microphone. The file has two lines, which fill points 0 and 1 and leave point 2 at zero.
  ui.fileFilters = {3};
  page->OtevritSpektrumButton->click();
  std::filesystem::remove(path);
  EXPECT_EQ(page->SpectrumSelect->ItemIndex(), 2);
  EXPECT_EQ(servis->Spectra.Spectra.Mic[1], 34);
  EXPECT_DOUBLE_EQ(page->DataGrafu->at(1).y(), 34);
  EXPECT_DOUBLE_EQ(page->DataGrafu->at(2).y(), 0);
  // The value axis follows the smaller curve and tops at a round value.
  const auto* value = static_cast<QValueAxis*>(page->Graf->chart()->axes(Qt::Vertical).front());
  // Together the three checks allow 40 or 50 as the top, so the range of the larger curve drawn
  // before must not linger.
  EXPECT_GE(value->max(), 34);
  EXPECT_LE(value->max(), 50);
  EXPECT_EQ(std::fmod(value->max(), 10.0), 0.0) << value->max();
  servis->hide();
}

TEST_F(NerdaRK14ServisFormTest, FarelSpeakerMultiplierRecomputesOnlyTheSpeakerSpectrum) {
  TLorvinFarelServisForm farel;
  farel.Spectra.Spectra.SpeakerResponse.fill(1000);
  farel.Spectra.Spectra.MicResponse.fill(10);
  farel.Spectra.Spectra.SpeakerResponse[0] = 500;
  // With the near spectrum chosen, changing the multiplier must leave the speaker curve alone, so
  // its point 1 stays zero.
  farel.SpectrumPage->SpectrumSelect->SetItemIndex(0);
  farel.ReproNasobitelEdit->setValue(3);
  EXPECT_EQ(farel.Spectra.Spectra.Speaker[1], 0);
  farel.SpectrumPage->SpectrumSelect->SetItemIndex(3);
  EXPECT_DOUBLE_EQ(farel.ReproNasobitelEdit->minimum(), 0.1);
  EXPECT_DOUBLE_EQ(farel.ReproNasobitelEdit->maximum(), 512);
  EXPECT_DOUBLE_EQ(farel.ReproNasobitelEdit->singleStep(), 0.1);
  farel.ReproNasobitelEdit->setValue(2.5);
  // D = 1000 / 10; 10 * 100 * 2.5 / 1000
  EXPECT_EQ(farel.Spectra.Spectra.Speaker[1], 2);
  // D stays 100 for the whole curve even though this point's response is 500: 10 * 100 * 2.5 / 500
  // = 5.
  EXPECT_EQ(farel.Spectra.Spectra.Speaker[0], 5);
  EXPECT_DOUBLE_EQ(farel.SpectrumPage->DataGrafu->at(0).y(), 5);
  EXPECT_DOUBLE_EQ(farel.SpectrumPage->DataGrafu->at(255).x(), 8680);
}

TEST_F(NerdaRK14ServisFormTest, MeasuresCapturesAndTransforms) {
  Show();
  ui.messages.clear();
  servis->HlasitostAECEdit->setText("90");
  servis->SpectrumPage->SpectrumSelect->SetItemIndex(0);
  // Half of 32768, hence the 50.0% on the label.
  handset->crosstalkMax = 16384;
  servis->ZmeritSpektrumBtn->click();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(servis->PreslechLabel->text(), "Přeslech:50.0%");
  EXPECT_TRUE(servis->isEnabled());
  // Point 64 of the near spectrum is the 16-bit value at byte 2 * 64 of buffer 5, low byte first;
  // the shift binds tighter than the OR.
  EXPECT_EQ(servis->Spectra.Spectra.Near[64],
            handset->buffers[5][128] | handset->buffers[5][129] << 8);

  // "Mikrofon" captured, then its FFT on the crosstalk page.
  servis->ZiskatVyberCB->setCurrentIndex(0);
  servis->ZiskatBtn->click();
  ASSERT_EQ(servis->ZiskanaData->count(), 512);
  EXPECT_DOUBLE_EQ(servis->ZiskanaData->at(511).x(), 255.5);
  servis->FFTBtn->click();
  EXPECT_EQ(servis->PageControl1->currentIndex(), npPreslechy);
  EXPECT_EQ(servis->PreslechRG->ItemIndex(), ncFrekvence);
  ASSERT_EQ(servis->DataPreslechu->count(), 255);
  // Capture 9 is a tone of 8 periods in 512 samples.
  const int32_t peak = servis->Crosstalk.Data.R[8];
  EXPECT_GT(peak, 1000);
  // The crosstalk series leaves out bin 0, so its index 7 is bin 8, where 8 periods in 512 samples
  // peak.
  EXPECT_DOUBLE_EQ(servis->DataPreslechu->at(7).y(), peak);

  // The frequency under the mouse.
  QChart* chart = servis->PreslechGraf->chart();
  // Goes from curve value to chart position, then to the scene, then to the view's pixels, the
  // coordinates the mouse handler takes.
  const QPointF at = servis->PreslechGraf->mapFromScene(
      chart->mapToScene(chart->mapToPosition(QPointF(31.25 * 8, 0), servis->DataPreslechu)));
  servis->PreslechGrafMouseMove(int(at.x()), int(at.y()));
  // The mouse is placed at 250, but the label gives 8 steps of 31.125, which is 249. The 996 below
  // is 32 of the same steps.
  EXPECT_EQ(servis->FrekvenceLabel->text(), "f = 249.0 [Hz]");

  // The single frequency, its edit rounded to the point's frequency.
  servis->FrekvencePreslechuEdit->setValue(1000);
  servis->ZmeritFrekvenciBtn->click();
  EXPECT_EQ(servis->FrekvencePreslechuEdit->value(), 996);
  EXPECT_TRUE(ui.messages.empty());
  // Bin 32 sits at index 31, again because the series starts at bin 1.
  EXPECT_DOUBLE_EQ(servis->DataPreslechu->at(31).y(), 30000);
  servis->hide();
}

TEST_F(NerdaRK14ServisFormTest, FarelCrosstalkAndMicrophoneMeasurement) {
  auto& phone = static_cast<sim::LorvinFarel&>(bus.Add(std::make_unique<sim::LorvinFarel>(41)));
  TLorvinFarelServisForm farel;
  // The form and its spectra each hold an ID, and both must name the simulated phone, since
  // SetDevice is not used here.
  farel.ID = farel.Spectra.ID = 41;
  farel.FrekvencePreslechuEdit->setValue(9000);
  farel.ZmeritPreslechBtn->click();
  EXPECT_EQ(farel.FrekvencePreslechuEdit->value(), 8714);
  ASSERT_EQ(farel.DataPreslechu->count(), 255);
  // The chart shows the length of a two-part value: 12500 and 7500 give about 14577.
  EXPECT_DOUBLE_EQ(farel.DataPreslechu->at(254).y(), std::hypot(125.0 * 100, 125.0 * 60));
  farel.PreslechRG->SetItemIndex(fcSignal);
  // The signal view draws the 512 samples in place of the 255 frequencies.
  EXPECT_EQ(farel.DataPreslechu->count(), 512);

  farel.SpectrumPage->SpectrumSelect->SetItemIndex(2);
  ui.messages.clear();
  farel.ZmeritSpektrumBtn->click();
  ASSERT_EQ(ui.messages.size(), 1u);  // the confirmation
  const int32_t m = *std::max_element(farel.Spectra.Spectra.MicResponse.begin(),
                                      farel.Spectra.Spectra.MicResponse.end());
  EXPECT_GT(m, 0);
  // The maximum offered is five times the strongest response just measured.
  EXPECT_EQ(farel.MicMax->value(), 5 * m);
  EXPECT_DOUBLE_EQ(farel.SpectrumPage->DataGrafu->at(40).y(), farel.Spectra.Spectra.Mic[40]);
  EXPECT_EQ(farel.Spectra.Spectra.Mic[40], 5);
  (void)phone;
}

}  // namespace
}  // namespace vemo
