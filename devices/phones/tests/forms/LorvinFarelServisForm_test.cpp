// The Lorvin Farel service window against a simulated phone: opened from the
// phone form's Servis button, the lamps of page 0, the live spectra and their
// right-click, help from a page and from a result line, and the microphone
// page with the live microphone, its correction curve and the calibration
// with the microphone tester.
#include <gtest/gtest.h>

#include <QChart>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QtTest/QTest>

#include "buslink/HelpUnit.h"
#include "buslink/tests/support/qt/HelpPages.h"
#include "controls/GaugesUnit.h"
#include "controls/GroupsUnit.h"
#include "controls/LogViewUnit.h"
#include "devices/phones/LorvinFarelServisUnit.h"
#include "devices/phones/LorvinFarelUnit.h"
#include "devices/phones/SpektrumEditing.h"
#include "devices/phones/SpektrumPageUnit.h"
#include "devices/phones/tests/forms/ChartMouse.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "sim/devices/LorvinFarel.h"

namespace vemo {
namespace {

using testing::Layout;
using testing::Mouse;
using testing::Pixel;

// Tests the service window in two ways: through the form's Servis button, as a modal window with
// the checks in a timer, or shown directly so that the test itself moves the clock. The simulated
// phone's input bytes and results are set first, then virtual time runs so the window can poll,
// and then lamps, labels and curves are compared. Both forms are reached through global pointers
// that must be set before use and cleared before the forms go.
class LorvinFarelServisFormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TLorvinFarelForm> lf;
  std::unique_ptr<TLorvinFarelServisForm> servis;
  sim::LorvinFarel* phone = nullptr;
  testing::HelpRequests help;

  void SetUp() override {
    DeviceListFixture::SetUp();
    Hw().DevTypes.push_back({26, "Lorvin Farel", "LF"});
    RegisterLorvinFarelFamily();
    lf = std::make_unique<TLorvinFarelForm>();
    LorvinFarelForm = lf.get();
    servis = std::make_unique<TLorvinFarelServisForm>();
    LorvinFarelServisForm = servis.get();
    phone = &static_cast<sim::LorvinFarel&>(bus.Add(std::make_unique<sim::LorvinFarel>(30)));
    form->SetVypisItemIndex(form->AddDevice(30, 26));
    form->VypisClick();
    ui.messages.clear();
  }
  void TearDown() override {
    LorvinFarelServisForm = nullptr;
    servis.reset();
    LorvinFarelForm = nullptr;
    lf.reset();
    DeviceListFixture::TearDown();
  }
  // Skips the Servis button, so the ID has to be set here before the window appears. show()
  // returns at once, which leaves the test in control of the clock.
  void Show() {
    servis->ID = 30;
    servis->show();
  }
  // The page a help request named: opened, or reported missing.
  std::string HelpAsked() const { return help.Asked(ui); }
};

TEST_F(LorvinFarelServisFormTest, ServisOpensTheWindowForTheEntryWithTheAecVolume) {
  ASSERT_TRUE(lf->ServisBtn->isEnabled());
  // The value is typed but not stored with Změnit; the window must take it from the form's field,
  // not from the record.
  lf->HlasitostAECEdit->setText("77");
  bool seen = false;
  QTimer::singleShot(0, servis.get(), [&] {
    seen = servis->isVisible() && servis->isModal();
    EXPECT_EQ(servis->ID, 30);
    EXPECT_EQ(servis->HlasitostAECEdit->text(), "77");
    EXPECT_TRUE(servis->Servis.Polling());
    servis->KonecBtn->click();
  });
  lf->ServisBtn->click();
  EXPECT_TRUE(seen);
  // Closing the window has to stop the polling, or it would go on using the bus behind the phone
  // form.
  EXPECT_FALSE(servis->Servis.Polling());
  EXPECT_EQ(servis->windowTitle(), "Lorvin Farel Servis");
}

TEST_F(LorvinFarelServisFormTest, PageZeroFollowsTheInputs) {
  // The third byte is 0x40 + 0x10 + 0x02 + 0x01. Its two upper bits are held buttons, and the
  // label puts their numbers side by side, so "13" means 1 and 3.
  phone->inputs = {0x01, 0x04, 0x53};
  Show();
  clock.RunFor(250);
  EXPECT_TRUE(servis->U3V3LED->Lit());
  EXPECT_TRUE(servis->ZvonekLED->Lit());
  EXPECT_FALSE(servis->SCLLED->Lit());
  EXPECT_TRUE(servis->OutputLEDs[0]->Lit());
  EXPECT_TRUE(servis->LedLEDs[2]->Lit());  // blue
  EXPECT_EQ(servis->TlacLabel->text(), "Tlačítko = 13");
  EXPECT_EQ(servis->StatusLED->Caption(), "OK");
  // With all inputs cleared, the lamp and the button numbers must disappear again; a window that
  // only ever adds would fail here.
  phone->inputs = {0, 0, 0};
  clock.RunFor(250);
  EXPECT_EQ(servis->TlacLabel->text(), "Tlačítko = ");
  EXPECT_FALSE(servis->U3V3LED->Lit());
  servis->hide();
}

TEST_F(LorvinFarelServisFormTest, OnLineCurvesAndTheirRightClick) {
  Show();
  servis->PageControl1->setCurrentIndex(lfpOnLine);
  servis->OnLineLinkaBtn->click();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(servis->LOnLine->count(), 256);
  EXPECT_EQ(servis->LOnLine->at(0).x(), 34);
  // Points are spaced by whole-number division: 255 * 8680 / 256 is 8646, and adding 34 puts the
  // last point at exactly 8680.
  EXPECT_EQ(servis->LOnLine->at(255).x(), 34 + 255 * 8680 / 256);
  EXPECT_TRUE(servis->ChartShows(servis->LOnLine));
  // The right button only hides or shows this button's own curve; the other curve stays visible
  // and the points are kept.
  QTest::mouseClick(servis->OnLineLinkaBtn, Qt::RightButton);
  EXPECT_FALSE(servis->ChartShows(servis->LOnLine));
  EXPECT_TRUE(servis->ChartShows(servis->ROnLine));
  QTest::mouseClick(servis->OnLineLinkaBtn, Qt::RightButton);
  EXPECT_TRUE(servis->ChartShows(servis->LOnLine));
  // Hides the curve again, so that the left click after it has something to bring back.
  QTest::mouseClick(servis->OnLineLinkaBtn, Qt::RightButton);
  servis->OnLineLinkaBtn->click();  // a new read shows it in any case
  EXPECT_TRUE(servis->ChartShows(servis->LOnLine));
  servis->OnLineSmazatBtn->click();
  EXPECT_EQ(servis->LOnLine->count(), 0);
  servis->hide();
}

TEST_F(LorvinFarelServisFormTest, HelpFromThePageAndFromAResultLine) {
  servis->PageControl1->setCurrentIndex(lfpNapeti);
  servis->HelpBtnClick();
  EXPECT_NE(HelpAsked().find("LorvinFarel/Napětí.html"), std::string::npos) << HelpAsked();
  // Drops the first request, so the next check sees only the page asked for by the result line.
  help.opened.clear();
  // The label and the value arrive in two calls but form one line. The help page is named after
  // the part before " = ".
  servis->WriteResult("Napětí 3,3V = ", servis->fmtInfo);
  servis->WriteResult("3.31 V", servis->fmtOK);
  servis->Vysledky->SetCaretLine(1);
  servis->VysledkyClick();
  // No page ships for this line yet: the name looked for is what counts.
  EXPECT_EQ(help.Asked(ui, false), "LorvinFarel/Test/Napětí 3,3V.html");
  EXPECT_EQ(servis->Vysledky->Line(0), "Napětí 3,3V = 3.31 V");
}

// Adds a microphone tester to the bus and starts each test with the window open on the microphone
// page.
class FarelMicrophoneTest : public LorvinFarelServisFormTest {
 protected:
  sim::MicrophoneTester* tester = nullptr;

  void SetUp() override {
    LorvinFarelServisFormTest::SetUp();
    tester =
        &static_cast<sim::MicrophoneTester&>(bus.Add(std::make_unique<sim::MicrophoneTester>()));
    Show();
    servis->PageControl1->setCurrentIndex(lfpMikrofon);
  }
  void TearDown() override {
    // The window is hidden while the phone, the bus and the window itself still exist; the base
    // class then takes them down.
    servis->hide();
    LorvinFarelServisFormTest::TearDown();
  }
  // Gives direct access to the measured curve, so tests can put in values of their own as well as
  // read it.
  SpectrumCurve& Response() { return servis->Spectra.Spectra.MicResponse; }
};

TEST_F(FarelMicrophoneTest, LiveValuesCorrectionCurveAndNaMikrofon) {
  servis->StartMicBtn->click();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The live values come in bit by bit; 40 seconds of virtual time are enough for each bin to have
  // had its turn.
  clock.RunFor(40000);  // every bin once at least
  servis->StopMicBtn->click();
  EXPECT_FALSE(phone->micLive);
  EXPECT_GT(Response()[30], 20000);
  EXPECT_EQ(Response()[0], 0);
  EXPECT_DOUBLE_EQ(servis->DataMikrofonu->at(30).y(), Response()[30]);

  // Changing the maximum shows the correction curve in place of the measured one. Bin 0 measured 0
  // and gets 127.
  servis->MicMax->setValue(600000);
  const SpectrumCurve c = MicrophoneCorrection(Response(), 600000);
  EXPECT_DOUBLE_EQ(servis->DataMikrofonu->at(30).y(), c[30]);
  EXPECT_DOUBLE_EQ(servis->DataMikrofonu->at(0).y(), 127);
  // When the mouse leaves the field, the chart returns to the measured curve, though the maximum
  // stays set.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(servis->MicMax, &leave);
  EXPECT_DOUBLE_EQ(servis->DataMikrofonu->at(30).y(), Response()[30]);

  // Another spectrum is chosen first, so the selection of Mikrofon after the click must be the
  // button's doing.
  servis->SpectrumPage->SpectrumSelect->SetItemIndex(int(SpectrumKind::Vzdalene));
  // Takes over the correction for the maximum still in the field, even though the chart is showing
  // the measured curve at this moment.
  servis->NaMikrofonButton->click();
  EXPECT_EQ(servis->Spectra.Spectra.Mic, c);
  EXPECT_EQ(servis->SpectrumPage->SpectrumSelect->ItemIndex(), int(SpectrumKind::Mikrofon));
  EXPECT_DOUBLE_EQ(servis->SpectrumPage->DataGrafu->at(30).y(), c[30]);
  EXPECT_DOUBLE_EQ(servis->DataMikrofonu->at(30).y(), c[30]);
}

TEST_F(FarelMicrophoneTest, SpojitVrcholyAndTheMicrophoneChartsMouse) {
  Response().fill(60);
  for (int i = 0; i < 9; ++i) Response()[size_t(i)] = 0;
  // A peak of 100 right beside empty bins. The button must raise bin 8 from 0 to 77 and redraw the
  // chart as well.
  Response()[9] = 100;
  servis->SpojitVrcholy->click();
  EXPECT_EQ(Response()[8], 77);
  EXPECT_DOUBLE_EQ(servis->DataMikrofonu->at(8).y(), 77);

  // The microphone chart's mouse edits the chosen spectrum, positions read
  // through the spectrum chart.
  TSpectrumPage* page = servis->SpectrumPage;
  page->SpectrumSelect->SetItemIndex(int(SpectrumKind::Reproduktor));
  // The spectrum chart sits on a hidden page and has no useful layout yet. Given the microphone
  // chart's size, a pixel computed on one matches the same spot on the other.
  Layout(page->Graf, servis->GrafMikrofonu->size());
  const QPoint at = Pixel(*page, SpectrumPointHz(40), 60);
  Mouse(servis->GrafMikrofonu->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton,
        Qt::ShiftModifier, Qt::LeftButton);
  // A tolerance of 2 is needed because the value comes from a whole pixel position.
  EXPECT_NEAR(servis->Spectra.Spectra.Speaker[40], 60, 2);
}

TEST_F(FarelMicrophoneTest, APressBesideTheChartsIsHarmless) {
  // The spectrum chart on its hidden page has no item under any pixel yet.
  for (QChartView* view : {servis->SpectrumPage->Graf, servis->GrafMikrofonu})
    for (auto mods : {Qt::NoModifier, Qt::ShiftModifier}) {
      // The point lies far outside both charts. Press and release are tried with and without
      // Shift, as Shift takes part in editing.
      Mouse(view->viewport(), QEvent::MouseButtonPress, QPoint(5000, 5000), Qt::LeftButton, mods,
            Qt::LeftButton);
      Mouse(view->viewport(), QEvent::MouseButtonRelease, QPoint(5000, 5000), Qt::NoButton, mods,
            Qt::LeftButton);
    }
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FarelMicrophoneTest, CitlivostCalibratesWithTheTester) {
  phone->calibrationResult = 190;
  Devices()[size_t(form->VypisItemIndex())].Zmena = 0;  // as written
  servis->CitlivostMikrofonuBtn->click();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The tester must get exactly two messages in this order, the second with zeros after its first
  // byte.
  EXPECT_EQ(tester->messages, (std::vector<sim::Bytes>{{1, 232, 3, 255}, {1, 0, 0, 0}}));
  EXPECT_EQ(lf->CitlivostMikrofonuEdit->text(), "190");
  const TZarizeni& e = Devices()[size_t(form->VypisItemIndex())];
  EXPECT_EQ(e.Record<TLorvinFarel>()->CitlivostMikrofonu, 190);
  // The result went into the form, the record and the phone's memory alike, so nothing is left to
  // write and the mark must stay at 0.
  EXPECT_EQ(e.Zmena, 0);
  EXPECT_EQ(phone->eeprom[50], 190);
}

}  // namespace
}  // namespace vemo
