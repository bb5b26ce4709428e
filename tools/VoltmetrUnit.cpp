/*
 * Shows the voltmeter as three rows of caption, number and bar graph, driven by a timer that runs
 * from showing the window to hiding it. Each timer call takes one tick from the model, writes the
 * texts and colours, and repaints the graph images from the model's history. The paint boxes only
 * copy those images to the screen, so an image has to be drawn before its box is updated. All
 * three rows are addressed by the same index as the model's values.
 */
#include "tools/VoltmetrUnit.h"

#include <QFont>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "buslink/QtFormControls.h"
#include "controls/QtGraphics.h"
#include "controls/QtPaintBox.h"

namespace vemo {

FormRef<TVoltmetrForm> VoltmetrForm;

namespace {

constexpr int kRowHeight = 104, kTextWidth = 330, kGraphLeft = 16 + kTextWidth + 8;

QFont TextFont() {
  // Liberation Mono ships with Debian; elsewhere a monospace font stands in.
  QFont f("Liberation Mono");
  f.setStyleHint(QFont::Monospace);
  f.setPixelSize(64);
  f.setBold(true);
  return f;
}

}  // namespace

TVoltmetrForm::TVoltmetrForm(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("VoltmetrForm");
  setWindowTitle("Voltmetr");
  // The width is 354 + 321 + 16 = 691 pixels and the height 3 * 104 + 56 = 368.
  setFixedSize(kGraphLeft + kVoltmetrColumns + 16, 3 * kRowHeight + 56);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TVoltmetrForm::BuildContent() {
  const char* const captions[] = {"Napájecí napětí", "Napětí digitální linky (D)",
                                  "Napětí audio linky (A)"};
  const char* const textNames[] = {"NapajeniText", "DigitalText", "AudioText"};
  const char* const graphNames[] = {"NapajeniGraf", "DigitalGraf", "AudioGraf"};
  // Addresses of the member pointers let the loop below store each new widget in its named field.
  QLabel** texts[] = {&NapajeniText, &DigitalText, &AudioText};
  TPaintBox** graphs[] = {&NapajeniGraf, &DigitalGraf, &AudioGraf};
  for (int32_t i = 0; i < kVoltmetrValues; ++i) {
    const int top = 8 + i * kRowHeight;
    auto* caption = new QLabel(QString::fromUtf8(captions[i]), this);
    caption->setGeometry(16, top, kTextWidth, 20);
    QLabel* t = *texts[i] = new QLabel(this);
    t->setObjectName(textNames[i]);
    t->setFont(TextFont());
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setGeometry(16, top + 22, kTextWidth, 76);
    graphs_[size_t(i)] = QImage(kVoltmetrColumns, kVoltmetrGraphHeight, QImage::Format_RGB32);
    graphs_[size_t(i)].fill(Qt::white);
    TPaintBox* g = *graphs[i] = new TPaintBox(this);
    g->setObjectName(graphNames[i]);
    // The 40 pixel graph is centred on the 76 pixel number beside it, which puts it 22 + 18 = 40
    // pixels below the row's top.
    g->setGeometry(kGraphLeft, top + 22 + (76 - kVoltmetrGraphHeight) / 2, kVoltmetrColumns,
                   kVoltmetrGraphHeight);
    // The row index is captured by value because the handler runs long after the loop has ended.
    g->OnPaint = [this, i](QPainter& p) { p.drawImage(0, 0, graphs_[size_t(i)]); };
  }
  BitBtn1 = PlacedButton(this, "BitBtn1", "&Zavřít", QRect(width() - 116, height() - 44, 100, 32));
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

QLabel* TVoltmetrForm::Text(int32_t which) const {
  return which == vvNapajeni ? NapajeniText : which == vvDigital ? DigitalText : AudioText;
}

void TVoltmetrForm::FormShow() {
  PlacedDialog::FormShow();
  // The history is emptied before the timer starts, so the first measured tick of this showing
  // reports clearGraphs.
  model_.Restart();
  timer_.Start(kVoltmetrTimerMs, [this] { Timer1Timer(); });
}

void TVoltmetrForm::hideEvent(QHideEvent* event) {
  PlacedDialog::hideEvent(event);
  timer_.Stop();
}

void TVoltmetrForm::Timer1Timer() {
  const VoltmetrTick t = model_.Tick();
  // Stopping the timer does not discard this tick; its result is still shown below.
  if (t.stopTimer) timer_.Stop();
  // An error replaces only the texts; graphs and text backgrounds keep their last state. Skipped
  // and Unchanged ticks alter nothing in the window.
  if (t.what == VoltmetrTick::Chyba) {
    for (int32_t i = 0; i < kVoltmetrValues; ++i) Text(i)->setText("Chyba");
  } else if (t.what == VoltmetrTick::Measured) {
    for (int32_t i = 0; i < kVoltmetrValues; ++i) {
      const double v = t.values[size_t(i)];
      Text(i)->setText(QString::fromStdString(VoltmetrText(v)));
      SetBackgroundColor(Text(i), VoltmetrTextColor(VoltmetrRange(i, v)));
    }
    // DrawGraphs paints just the columns that hold readings, so bars left from an earlier showing
    // would stay visible to the right without this fill.
    if (t.clearGraphs)
      for (QImage& g : graphs_) g.fill(Qt::white);
    DrawGraphs();
  }
}

void TVoltmetrForm::DrawGraphs() {
  const VoltmetrHistory& h = model_.History();
  for (int32_t which = 0; which < kVoltmetrValues; ++which) {
    QImage& g = graphs_[size_t(which)];
    QPainter p(&g);
    // Every stored column is redrawn, since a full history moves all readings one column to the
    // left.
    for (int32_t i = 0; i < h.Columns(); ++i) {
      const double v = h.At(which, i);
      const int bar = VoltmetrBarHeight(which, v);
      const int top = kVoltmetrGraphHeight - bar;
      // White above the bar erases a taller bar drawn here before. A bar of 24 rows has top 16:
      // rows 0 to 15 turn white and 16 to 39 take the colour.
      if (top > 0) p.fillRect(i, 0, 1, top, Qt::white);
      if (bar > 0) p.fillRect(i, top, 1, bar, ToQColor(VoltmetrBarColor(VoltmetrRange(which, v))));
    }
  }
  NapajeniGraf->update();
  DigitalGraf->update();
  AudioGraf->update();
}

}  // namespace vemo
