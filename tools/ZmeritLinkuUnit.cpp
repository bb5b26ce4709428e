/*
 * Builds the fixed-size result window and copies a TLineResults onto its gauges and labels. The
 * constructor sets up the bare dialog and hands BuildContent to Content, which runs it to create
 * the three group boxes. The widget pointers are null until BuildContent has run, and ShowResults
 * uses them unchecked, so the content has to exist before results are shown. Values are taken as
 * they stand; nothing is computed here.
 */
#include "tools/ZmeritLinkuUnit.h"

#include <QGroupBox>
#include <QLabel>

#include "controls/GaugesUnit.h"
#include "controls/QtGraphics.h"

namespace vemo {

FormRef<TZmeritLinkuForm> ZmeritLinkuForm;

namespace {

// Columns inside a 584 px wide box: the gauge covers 170 to 350 and the value label 360 to 580, so
// widening one means moving its neighbour.
constexpr int kGaugeLeft = 170, kGaugeWidth = 180, kLabelLeft = 360, kLabelWidth = 220;

// Width 170 - 14 = 156 from x = 10 ends at 166, 4 px before the gauge. The box is the Qt parent
// and deletes the label.
QLabel* Caption(QWidget* box, const char* text, int y) {
  auto* l = new QLabel(QString::fromUtf8(text), box);
  l->setGeometry(10, y, kGaugeLeft - 14, 20);
  return l;
}

TGauge* Gauge(QWidget* box, const char* name, int max, int y) {
  auto* g = new TGauge(box);
  g->setObjectName(name);
  g->SetMaxValue(max);
  g->SetBackColor(clWhite);
  g->setGeometry(kGaugeLeft, y, kGaugeWidth, 20);
  return g;
}

QLabel* Value(QWidget* box, const char* name, int x, int y, int w = kLabelWidth) {
  auto* l = new QLabel(box);
  l->setObjectName(name);
  l->setGeometry(x, y, w, 20);
  return l;
}

void Put(TGauge* g, const LineGauge& v) {
  g->SetProgress(v.Progress);
  g->SetForeColor(v.Color);
}

void Put(QLabel* l, const LineLabel& v) {
  l->setText(QString::fromStdString(v.Text));
  SetBackgroundColor(l, v.Background);
}

}  // namespace

TZmeritLinkuForm::TZmeritLinkuForm(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("ZmeritLinkuForm");
  setWindowTitle("Výsledky měření");
  setFixedSize(600, 300);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TZmeritLinkuForm::BuildContent() {
  DigitalniBox = new QGroupBox("Digitální část", this);
  DigitalniBox->setGeometry(8, 8, 584, 128);
  Caption(DigitalniBox, "Klidové napětí D", 24);
  DNapetiGauge = Gauge(DigitalniBox, "DNapetiGauge", kDNapetiMax, 24);
  DNapetiLabel = Value(DigitalniBox, "DNapetiLabel", kLabelLeft, 24);
  Caption(DigitalniBox, "Úbytek napětí", 50);
  UbytekGauge = Gauge(DigitalniBox, "UbytekGauge", kUbytekMax, 50);
  UbytekLabel = Value(DigitalniBox, "UbytekLabel", kLabelLeft, 50);
  Caption(DigitalniBox, "Zpoždění vlivem kapacity", 76);
  ZP1Gauge = Gauge(DigitalniBox, "ZP1Gauge", kZPMax, 76);
  ZPLabel1 = Value(DigitalniBox, "ZPLabel1", kLabelLeft, 76);
  ZP2Gauge = Gauge(DigitalniBox, "ZP2Gauge", kZPMax, 100);
  ZPLabel2 = Value(DigitalniBox, "ZPLabel2", kLabelLeft, 100);

  AnalogovaBox = new QGroupBox("Analogová část", this);
  AnalogovaBox->setGeometry(8, 142, 584, 96);
  Caption(AnalogovaBox, "Klidové napětí A", 24);
  ANapetiGauge = Gauge(AnalogovaBox, "ANapetiGauge", kANapetiMax, 24);
  ANapetiLabel = Value(AnalogovaBox, "ANapetiLabel", kLabelLeft, 24);
  // These two labels have no gauge, so they start at the left margin and run 564 px, leaving 10 px
  // on both sides.
  AResistorsLabel = Value(AnalogovaBox, "AResistorsLabel", 10, 48, 564);
  APripojeniLabel = Value(AnalogovaBox, "APripojeniLabel", 10, 70, 564);

  NapajeniBox = new QGroupBox("Napájení", this);
  NapajeniBox->setGeometry(8, 244, 584, 50);
  NapajeniGauge = Gauge(NapajeniBox, "NapajeniGauge", kNapajeniMax, 22);
  NapajeniLabel = Value(NapajeniBox, "NapajeniLabel", kLabelLeft, 22);
}

// Copies all fourteen values, so a value the last run did not measure shows again as an earlier
// run left it.
void TZmeritLinkuForm::ShowResults() {
  const TLineResults& r = Results;
  Put(DNapetiGauge, r.DNapetiGauge);
  Put(UbytekGauge, r.UbytekGauge);
  Put(ZP1Gauge, r.ZP1Gauge);
  Put(ZP2Gauge, r.ZP2Gauge);
  Put(ANapetiGauge, r.ANapetiGauge);
  Put(NapajeniGauge, r.NapajeniGauge);
  Put(DNapetiLabel, r.DNapetiLabel);
  Put(UbytekLabel, r.UbytekLabel);
  Put(ZPLabel1, r.ZPLabel1);
  Put(ZPLabel2, r.ZPLabel2);
  Put(ANapetiLabel, r.ANapetiLabel);
  Put(AResistorsLabel, r.AResistorsLabel);
  Put(APripojeniLabel, r.APripojeniLabel);
  Put(NapajeniLabel, r.NapajeniLabel);
}

}  // namespace vemo
