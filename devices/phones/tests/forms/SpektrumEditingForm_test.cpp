// Changing spectra in the service windows as the technician does: drawing on
// the chart with the mouse, and the Nerda's Invertovat and Výpočet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineEdit>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include "buslink/InvertovatSpektrumUnit.h"
#include "buslink/ZadatVyrazSpektrumUnit.h"
#include "controls/GroupsUnit.h"
#include "devices/phones/LorvinFarel.h"
#include "devices/phones/LorvinFarelServisUnit.h"
#include "devices/phones/LorvinFarelUnit.h"
#include "devices/phones/NerdaRK14ServisUnit.h"
#include "devices/phones/SpektrumPageUnit.h"
#include "devices/phones/tests/forms/ChartMouse.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "platform/Rtl.h"
#include "sim/devices/LorvinFarel.h"

namespace vemo {
namespace {

using testing::Layout;
using testing::Mouse;
using testing::Pixel;
using Lines = std::vector<std::string>;
using K = SpectrumKind;

// Edits spectra through the Nerda service window, with the mouse on its chart and through the two
// dialogs its buttons open. SetUp registers the dialogs, builds the chart and gives it a size, so
// that Pixel can turn a frequency and a value into a mouse position. Tests choose a spectrum, send
// mouse events or answer a dialog, then compare the stored curve with the drawn series. The two
// may differ while a drag is being previewed.
class SpectrumEditingFormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TInvertovatSpektrumForm> invert;
  std::unique_ptr<TZadatVyrazSpektrumForm> vyraz;
  std::unique_ptr<TNerdaRK14ServisForm> nerda;
  TSpectrumPage* page = nullptr;

  void SetUp() override {
    DeviceListFixture::SetUp();
    invert = std::make_unique<TInvertovatSpektrumForm>();
    InvertovatSpektrumForm = invert.get();
    vyraz = std::make_unique<TZadatVyrazSpektrumForm>();
    ZadatVyrazSpektrumForm = vyraz.get();
    nerda = std::make_unique<TNerdaRK14ServisForm>();
    nerda->resize(900, 600);
    page = nerda->SpectrumPage;
    // The chart must exist and have a layout before any test asks for pixel positions on it.
    page->BuildChart();
    Layout(page->Graf, QSize(600, 400));
  }
  void TearDown() override {
    // The window goes before the dialogs its buttons open, and `page`, which belongs to it, is not
    // to be used after this.
    nerda.reset();
    InvertovatSpektrumForm = nullptr;
    invert.reset();
    ZadatVyrazSpektrumForm = nullptr;
    vyraz.reset();
    DeviceListFixture::TearDown();
  }
  void Choose(K kind) {
    // The selector lists the spectra in the order of the enum, so the kind serves as the index.
    page->SpectrumSelect->SetItemIndex(int(kind));
    QApplication::processEvents();
  }
  SpectrumCurve& Mic() { return nerda->Spectra.Spectra.Mic; }
  // Runs `click` with the dialog answered by `answer` as soon as it shows.
  template <class Dialog>
  bool Answer(Dialog* dialog, std::function<void()> answer, std::function<void()> click) {
    // `click` blocks while the dialog is open, so the answer is queued first and must close the
    // dialog. The queued lambda refers to locals of this call; use it only where the click really
    // opens the dialog, since otherwise it would still be waiting after the return.
    bool shown = false;
    QTimer::singleShot(0, dialog, [&] {
      shown = dialog->isVisible();
      answer();
    });
    click();
    return shown;
  }
};

TEST_F(SpectrumEditingFormTest, ShiftDrawsOnTheFarSpectrum) {
  nerda->Spectra.Spectra.Far.fill(1000);
  Choose(K::Vzdalene);
  QWidget* view = page->Graf->viewport();
  const double x10 = SpectrumPointHz(DspDevice::NerdaRK14, 10),
               x20 = SpectrumPointHz(DspDevice::NerdaRK14, 20);
  Mouse(view, QEvent::MouseButtonPress, Pixel(*page, x10, 800), Qt::LeftButton, Qt::ShiftModifier,
        Qt::LeftButton);
  Mouse(view, QEvent::MouseMove, Pixel(*page, x20, 800), Qt::LeftButton, Qt::ShiftModifier);
  const int32_t drawn = nerda->Spectra.Spectra.Far[10];
  // A mouse position is a whole pixel, so the value drawn comes near 800 and not exactly to it.
  // The checks below therefore compare with what was drawn.
  EXPECT_NEAR(drawn, 800, 10);
  // Two events, at points 10 and 20, must fill every point between them, both ends included, and
  // touch nothing else.
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(nerda->Spectra.Spectra.Far[size_t(i)], i >= 10 && i <= 20 ? drawn : 1000) << i;
  EXPECT_DOUBLE_EQ(page->DataGrafu->at(15).y(), drawn);
  // With Alt as well nothing is drawn.
  Mouse(view, QEvent::MouseMove, Pixel(*page, x20 + 100, 800), Qt::LeftButton,
        Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_EQ(nerda->Spectra.Spectra.Far[24], 1000);
  Mouse(view, QEvent::MouseButtonRelease, Pixel(*page, x20, 800), Qt::NoButton, Qt::ShiftModifier,
        Qt::LeftButton);
  EXPECT_DOUBLE_EQ(page->DataGrafu->at(15).y(), drawn);
}

TEST_F(SpectrumEditingFormTest, CtrlPreviewsABumpAndTheReleaseAppliesIt) {
  nerda->Spectra.Spectra.Far.fill(1000);
  Choose(K::Vzdalene);
  QWidget* view = page->Graf->viewport();
  const double x = SpectrumPointHz(DspDevice::NerdaRK14, 100);
  Mouse(view, QEvent::MouseButtonPress, Pixel(*page, x, 1000), Qt::LeftButton, Qt::ControlModifier,
        Qt::LeftButton);
  Mouse(view, QEvent::MouseMove, Pixel(*page, x, 1040), Qt::LeftButton, Qt::ControlModifier);
  // The bump follows the drag upward from 1000 towards 1040, but so far in the drawn series alone.
  EXPECT_GT(page->DataGrafu->at(100).y(), 1020);
  EXPECT_EQ(nerda->Spectra.Spectra.Far[100], 1000);  // a preview only
  // Let go without Ctrl: the preview goes, the spectrum stays.
  Mouse(view, QEvent::MouseButtonRelease, Pixel(*page, x, 1040), Qt::NoButton, Qt::NoModifier,
        Qt::LeftButton);
  EXPECT_DOUBLE_EQ(page->DataGrafu->at(100).y(), 1000);
  EXPECT_EQ(nerda->Spectra.Spectra.Far[100], 1000);

  Mouse(view, QEvent::MouseButtonPress, Pixel(*page, x, 1000), Qt::LeftButton, Qt::ControlModifier,
        Qt::LeftButton);
  Mouse(view, QEvent::MouseMove, Pixel(*page, x, 1040), Qt::LeftButton, Qt::ControlModifier);
  // Read before the release, because this preview is what the release has to store; the curve
  // holds whole numbers, hence the rounding in the comparison.
  const double top = page->DataGrafu->at(100).y();
  Mouse(view, QEvent::MouseButtonRelease, Pixel(*page, x, 1040), Qt::NoButton, Qt::ControlModifier,
        Qt::LeftButton);
  EXPECT_EQ(nerda->Spectra.Spectra.Far[100], RoundHalfEven32(top));
  // The bump is narrow: point 98 is still raised, while 94 and 105 keep their 1000.
  EXPECT_GT(nerda->Spectra.Spectra.Far[98], 1000);
  EXPECT_EQ(nerda->Spectra.Spectra.Far[94], 1000);
  EXPECT_EQ(nerda->Spectra.Spectra.Far[105], 1000);
}

TEST_F(SpectrumEditingFormTest, InvertovatTurnsTheMicrophoneCurve) {
  Choose(K::Mikrofon);
  Mic()[0] = 64;
  Mic()[1] = 127;
  Mic()[2] = 0;
  EXPECT_TRUE(Answer(
      invert.get(),
      [&] {
        invert->MaxEdit->setText("0");
        invert->NasobeniEdit->setText("1");
        invert->BitBtn1->click();
      },
      [&] { nerda->InvertCharBtn->click(); }));
  // 64 becomes 127 - 64 = 63, while the ends 127 and 0 come out as 1 and 126, not as 0 and 127.
  EXPECT_EQ(Mic()[0], 63);
  EXPECT_EQ(Mic()[1], 1);
  EXPECT_EQ(Mic()[2], 126);
  EXPECT_DOUBLE_EQ(page->DataGrafu->at(0).y(), 63);

  // Inputs that must leave the curve as it was: a maximum that is too large, negative, fractional
  // or empty, and a factor that is too large or not a number. 127 is already too large a maximum,
  // while 0 and 100 are taken elsewhere in this test. None of them raises a message.
  for (const auto& [max, factor] : std::vector<std::pair<QString, QString>>{{"128", "1"},
                                                                            {"-1", "1"},
                                                                            {"12.5", "1"},
                                                                            {"", "1"},
                                                                            {"0", "101"},
                                                                            {"0", "abc"},
                                                                            {"127", "1"}}) {
    const SpectrumCurve before = Mic();
    Answer(
        invert.get(),
        [&] {
          invert->MaxEdit->setText(max);
          invert->NasobeniEdit->setText(factor);
          invert->BitBtn1->click();
        },
        [&] { nerda->InvertCharBtn->click(); });
    EXPECT_EQ(Mic(), before) << max.toStdString() << " " << factor.toStdString();
  }
  EXPECT_TRUE(ui.messages.empty());

  // The speaker curve too; with the near spectrum chosen the dialog stays away.
  Choose(K::Reproduktor);
  nerda->Spectra.Spectra.Speaker.fill(50);
  Answer(
      invert.get(),
      [&] {
        invert->MaxEdit->setText("100");
        invert->BitBtn1->click();
      },
      [&] { nerda->InvertCharBtn->click(); });
  EXPECT_EQ(nerda->Spectra.Spectra.Speaker[7], 122);
  Choose(K::Blizke);
  bool shown = false;
  // Answer doesn't fit here because no dialog is expected. The queued check runs in processEvents
  // below; had the dialog opened, it would run there instead and BitBtn2 would close it, so the
  // test could not hang.
  QTimer::singleShot(0, invert.get(), [&] {
    shown = invert->isVisible();
    invert->BitBtn2->click();
  });
  nerda->InvertCharBtn->click();
  QApplication::processEvents();
  EXPECT_FALSE(shown);
}

TEST_F(SpectrumEditingFormTest, VypocetRecomputesTheCurveAtOnce) {
  Choose(K::Mikrofon);
  Mic()[0] = 100;
  auto run = [&](const QString& text) {
    return Answer(
        vyraz.get(),
        [&] {
          vyraz->VyrazEdit->setText(text);
          vyraz->OKBtn->click();
        },
        [&] { nerda->VypocetBtn->click(); });
  };
  // Y is the point's present value, so 100 becomes 200.
  EXPECT_TRUE(run("Y*2"));
  EXPECT_EQ(Mic()[0], 200);
  EXPECT_DOUBLE_EQ(page->DataGrafu->at(0).y(), 200);
  // Res is the result of the point before, starting from zero, so the curve counts 1, 2, 3 up to
  // 256 at the last point.
  run("Res+1");
  for (int j = 0; j < 256; ++j) EXPECT_EQ(Mic()[size_t(j)], j + 1);

  // Makes the evaluation fail partway along the curve, at X = 200, and passes the other points to
  // the real evaluator.
  nerda->EvaluateCurvePoint = [](const TPrvek* t, double& r, double value, double res) {
    if (Expression().ExprX == 200) {
      Expression().ExprError = "Neexistující prvek";
      return true;
    }
    return EvaluateExpression(t, r, TExprMessage{}, value, res);
  };
  run("X*3");
  EXPECT_EQ(ui.Texts(), Lines{"Neexistující prvek"});
  // A failure must discard the points already worked out as well: X*3 would have made point 1 a 3,
  // but it is still 2. Results therefore can't be written into the curve one by one.
  for (int j = 0; j < 256; ++j) EXPECT_EQ(Mic()[size_t(j)], j + 1);
  // Removed so that the run below evaluates without the forced failure.
  nerda->EvaluateCurvePoint = nullptr;

  ui.messages.clear();
  Choose(K::Blizke);
  const NearSpectrum near = nerda->Spectra.Spectra.Near;
  // Unlike Invertovat, Výpočet does open its dialog with the near spectrum chosen, but accepting
  // it changes neither that spectrum nor the microphone curve, whose point 5 is still 6.
  EXPECT_TRUE(run("Y*2"));
  EXPECT_EQ(nerda->Spectra.Spectra.Near, near);
  EXPECT_EQ(Mic()[5], 6);
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace vemo
