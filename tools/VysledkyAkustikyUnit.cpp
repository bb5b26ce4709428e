/*
 * Presents a finished acoustic check: a bar for each step, a colour legend and the verdict text.
 * ShowResult paints into an image kept by the form and then hands a copy to the label, while bar
 * geometry, colours and wording come from the measuring module. The widgets and the image are made
 * in BuildContent, which must have run before ShowResult is called.
 */
#include "tools/VysledkyAkustikyUnit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "buslink/HelpUnit.h"
#include "buslink/QtFormControls.h"
#include "controls/QtGraphics.h"

namespace vemo {

FormRef<TVysledkyAkustikyForm> VysledkyAkustikyForm;

namespace {
constexpr int kChartW = 360, kChartH = 220;
}  // namespace

TVysledkyAkustikyForm::TVysledkyAkustikyForm(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("VysledkyAkustikyForm");
  setWindowTitle("Výsledky akustiky - přeslechy");
  setFixedSize(520, 400);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TVysledkyAkustikyForm::BuildContent() {
  AkImage = new QLabel(this);
  AkImage->setObjectName("AkImage");
  AkImage->setGeometry(8, 8, kChartW, kChartH);
  AkImage->setFrameShape(QFrame::Box);
  chart_ = QImage(kChartW, kChartH, QImage::Format_RGB32);
  chart_.fill(Qt::white);
  // The pixmap is a copy, so later painting into the image stays invisible until it is set again.
  AkImage->setPixmap(QPixmap::fromImage(chart_));
  FrekvenceLabel = new QLabel("Frekvence", this);
  FrekvenceLabel->setGeometry(8, 8 + kChartH + 2, kChartW, 18);
  FrekvenceLabel->setAlignment(Qt::AlignHCenter);

  // The legend, top to bottom, in the bars' colours.
  const std::pair<const char*, TColor> legend[] = {
      {"Špatné", 0x0000FF}, {"Dostatečné", 0x00E3E3}, {"Dobré", 0x40FF40}, {"Výborné", 0xFFA080}};
  // The entries start at 20, 46, 72 and 98. Their colours are written out here and must be kept
  // equal to those in AcousticBarFor.
  int y = 20;
  for (const auto& [text, color] : legend) {
    auto* swatch = new QLabel(this);
    swatch->setGeometry(kChartW + 24, y + 2, 14, 14);
    swatch->setAutoFillBackground(true);
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, ToQColor(color));
    swatch->setPalette(p);
    auto* label = new QLabel(QString::fromUtf8(text), this);
    label->setGeometry(kChartW + 44, y, 100, 18);
    y += 26;
  }

  TextResult = new QLabel("-", this);
  TextResult->setObjectName("TextResult");
  TextResult->setGeometry(8, kChartH + 34, 504, 110);
  TextResult->setWordWrap(true);
  TextResult->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  TextResult->setFrameShape(QFrame::StyledPanel);
  ZavritButton = PlacedButton(this, "ZavritButton", "Zavřít", QRect(412, 200, 100, 30));
  NapovedaButton = PlacedButton(this, "NapovedaButton", "&Nápověda", QRect(412, 164, 100, 30));
  connect(ZavritButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(NapovedaButton, &QPushButton::clicked, this,
          &TVysledkyAkustikyForm::NapovedaButtonClick);
}

void TVysledkyAkustikyForm::ShowResult(const TAcousticResult& r) {
  const int w = chart_.width(), h = chart_.height();
  // Clearing first removes the bars and figures of an earlier result.
  chart_.fill(Qt::white);
  QPainter p(&chart_);
  const QFontMetrics fm(p.font());
  for (int k = 1; k <= kAcousticSteps; ++k) {
    const AcousticBar b = AcousticBarFor(k, r.Pk[size_t(k - 1)], w, h);
    // A QRect built from two points includes both, while Right and Bottom lie just outside the
    // bar, hence the - 1. A bar of height 0 gives an empty rectangle and paints nothing.
    p.fillRect(QRect(QPoint(b.Left, b.Top), QPoint(b.Right - 1, b.Bottom - 1)), ToQColor(b.Color));
    p.setPen(Qt::black);
    // drawText expects the baseline, so the ascent is added to the text's top edge.
    p.drawText(b.Left, h - fm.height() - 10 + fm.ascent(), QString::fromStdString(b.Text));
  }
  // Painting is ended before the image is copied to the label.
  p.end();
  AkImage->setPixmap(QPixmap::fromImage(chart_));
  // The loudest of the four steps decides the verdict.
  const double pmax = *std::max_element(r.Pk.begin(), r.Pk.end());
  TextResult->setText(QString::fromStdString(AcousticVerdict(r.Uavg, pmax)));
}

void TVysledkyAkustikyForm::NapovedaButtonClick() {
  OpenHelpFile(this, "Akustika/Vysledky.html");
}

}  // namespace vemo
