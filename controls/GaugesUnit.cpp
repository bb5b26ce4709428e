/*
 * Draws two percentage bars, a round lamp and a lamp with a caption as Qt widgets. Setters store a
 * value and queue a repaint; the paint handlers then ask layout functions such as LayoutGauge,
 * LayoutLamp and LayoutLedLabel for the geometry and only do the drawing here. Both bars run
 * PaintFrame and then PrepareBar before their own fill. The frame is filled with canvasBrush_,
 * which the flat bar changes while it paints, so one paint affects the next. The captioned lamp
 * reuses PaintLamp but replaces the plain lamp's paint handler.
 */
#include "controls/GaugesUnit.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/QtGraphics.h"
#include "controls/QtText.h"

namespace vemo {

namespace {

// Ellipse and arc boxes of the platform exclude the right and bottom edge;
// the 1-pixel pen is centred on the pixels inside.
QRectF EllipseBox(const Rect& r) {
  // With left 0 and right 20 the box runs from 0.5 to 19.5, so the pen covers pixels 0 to 19.
  return QRectF(r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
}

// Paints the gradient as one-pixel rows, top to bottom, each with the colour GradientColor gives
// for its row number. An empty or inverted rectangle draws nothing.
void FillGradient(QPainter& painter, const Gradient& g) {
  const int rows = g.rect.bottom - g.rect.top;
  const int width = g.rect.right - g.rect.left;
  if (rows <= 0 || width <= 0) return;
  for (int row = 0; row < rows; ++row)
    painter.fillRect(g.rect.left, g.rect.top + row, width, 1,
                     ToQColor(GradientColor(g.from, g.to, row, rows)));
}

}  // namespace

TCustomGauge::TCustomGauge(QWidget* parent) : QWidget(parent) {
  setGeometry(0, 0, 200, 40);
}

void TCustomGauge::SetProgress(int32_t value) {
  progress_ = value;
  update();
}

void TCustomGauge::SetMaxValue(int32_t value) {
  maxValue_ = value;
  update();
}

void TCustomGauge::SetMinValue(int32_t value) {
  minValue_ = value;
  update();
}

void TCustomGauge::SetTextVisible(bool value) {
  textVisible_ = value;
  update();
}

void TCustomGauge::SetForeColor(TColor value) {
  foreColor_ = value;
  update();
}

void TCustomGauge::SetBackColor(TColor value) {
  backColor_ = value;
  update();
}

void TCustomGauge::SetColor(TColor value) {
  color_ = value;
  update();
}

void TCustomGauge::SetFontColor(TColor value) {
  fontColor_ = value;
  update();
}

// Computes the layout afresh from the current size and values, so it needs no earlier paint. Being
// const, it does not write back the adjusted maximum as PrepareBar does.
std::string TCustomGauge::PercentText() const {
  return LayoutGauge(width(), height(), progress_, minValue_, maxValue_).text;
}

// Stores the adjusted maximum directly instead of through SetMaxValue, because this runs inside a
// paint and the setter would queue another one. MaxValue() can therefore differ after a paint from
// what was set.
GaugeLayout TCustomGauge::PrepareBar() {
  GaugeLayout g = LayoutGauge(width(), height(), progress_, minValue_, maxValue_);
  maxValue_ = g.maxValue;
  return g;
}

void TCustomGauge::PaintFrame(QPainter& painter) {
  if (OnPaint) OnPaint(painter);
  painter.setPen(QPen(ToQColor(color_, this), 1));
  painter.setBrush(ToQColor(canvasBrush_, this));
  // drawRect with a one-pixel pen covers one pixel more than the given size: for a 200 x 40
  // control, 199 x 39 reaches exactly the last column and row.
  if (width() > 0 && height() > 0) painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
}

TGauge::TGauge(QWidget* parent) : TCustomGauge(parent) {}

void TGauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintFrame(painter);
  const GaugeLayout g = PrepareBar();
  // The brush colour is recorded even when the layout has no such part, because the next
  // PaintFrame fills with whatever was stored last.
  canvasBrush_ = foreColor_;
  if (g.fore) painter.fillRect(ToQRect(*g.fore), ToQColor(foreColor_, this));
  canvasBrush_ = backColor_;
  if (g.back) painter.fillRect(ToQRect(*g.back), ToQColor(backColor_, this));
  // Leaving here keeps backColor_ as the brush for the next frame; with the text visible it is the
  // inverted frame colour.
  if (!textVisible_) return;
  // Opaque text box in the frame colour's contrast.
  canvasBrush_ = InvertColor(ToPlainColor(color_, this));
  const QString text = Q(g.text);
  const QFontMetrics fm = painter.fontMetrics();
  const Point at = CenteredText(width(), height(), fm.horizontalAdvance(text), fm.height());
  painter.fillRect(at.x, at.y, fm.horizontalAdvance(text), fm.height(), ToQColor(canvasBrush_));
  painter.setPen(ToQColor(fontColor_, this, QPalette::WindowText));
  // drawText takes the baseline, so the ascent is added to the top of the text box.
  painter.drawText(QPoint(at.x, at.y + fm.ascent()), text);
}

TGauge3D::TGauge3D(QWidget* parent) : TCustomGauge(parent) {}

void TGauge3D::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintFrame(painter);
  const GaugeLayout g = PrepareBar();
  // The colours are resolved to plain values first, since gradient steps are mixed from colour
  // channels, which special values such as clDefault do not hold. canvasBrush_ stays untouched in
  // this bar.
  for (const Gradient& gr : Gauge3DGradients(width(), height(), g.x, ToPlainColor(foreColor_, this),
                                             ToPlainColor(backColor_, this)))
    FillGradient(painter, gr);
  if (!textVisible_) return;
  const QString text = Q(g.text);
  const QFontMetrics fm = painter.fontMetrics();
  const Point at = CenteredText(width(), height(), fm.horizontalAdvance(text), fm.height());
  painter.setPen(ToQColor(fontColor_, this, QPalette::WindowText));
  painter.drawText(QPoint(at.x, at.y + fm.ascent()), text);
}

TLED::TLED(QWidget* parent) : QWidget(parent) {
  setGeometry(0, 0, 20, 20);
}

void TLED::SetLit(bool value) {
  lit_ = value;
  update();
}

void TLED::SetOnColor(TColor value) {
  onColor_ = value;
  update();
}

void TLED::SetOffColor(TColor value) {
  offColor_ = value;
  update();
}

void TLED::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (OnPaint) OnPaint(painter);
  PaintLamp(painter, 0, 0, width(), height());
}

// Counts as a click only when the left button is released inside the widget, so dragging off the
// lamp before letting go cancels it.
void TLED::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
    OnClick();
}

void TLED::PaintLamp(QPainter& painter, int x0, int y0, int w, int h) {
  const TColor c = ToPlainColor(lit_ ? onColor_ : offColor_, this);
  const LampDrawing d = LayoutLamp(x0, y0, w, h, c);
  // The pen, brush and antialiasing set below must not leak into the caller's painter.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bezel = EllipseBox(d.bezel);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::white);
  painter.drawEllipse(bezel);
  for (const Arc* pie : {&d.silver, &d.grey}) {
    painter.setPen(QPen(ToQColor(pie->pen), 1));
    painter.setBrush(ToQColor(pie->pen));
    painter.drawPie(bezel, pie->start16, pie->span16);
  }
  // The pies are drawn with their own pens over the edge of the bezel, so the black outline is
  // drawn a second time on top.
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(bezel);
  painter.setPen(QPen(ToQColor(d.lampPen), 1));
  painter.setBrush(ToQColor(d.lampColor));
  painter.drawEllipse(EllipseBox(d.lamp));
  painter.setBrush(Qt::NoBrush);
  for (const Arc& arc : d.highlights) {
    painter.setPen(QPen(ToQColor(arc.pen), 1));
    painter.drawArc(EllipseBox(arc.box), arc.start16, arc.span16);
  }
  painter.restore();
}

TLEDLabel::TLEDLabel(QWidget* parent) : TLED(parent) {
  resize(100, 20);
}

void TLEDLabel::SetCaption(const std::string& value) {
  caption_ = value;
  update();
}

// Only a real change fits the size to the caption. Set the caption before the position: a caption
// written later leaves the size that fitted the earlier text.
void TLEDLabel::SetLabelPosition(TLabelPosition value) {
  if (value == labelPosition_) return;
  labelPosition_ = value;
  const QFontMetrics fm = fontMetrics();
  const Size s = LedLabelSizeFor(value, fm.horizontalAdvance(Q(caption_)), fm.height());
  resize(s.width, s.height);
  update();
}

void TLEDLabel::SetTransparent(bool value) {
  transparent_ = value;
  update();
}

void TLEDLabel::SetColor(TColor value) {
  color_ = value;
  update();
}

void TLEDLabel::SetFontColor(TColor value) {
  fontColor_ = value;
  update();
}

// Paints in layers: background, caption, extra fill, lamp. The extra fill comes after the caption
// so that it covers text running into its area, and the lamp comes last so that nothing hides it.
// TLED::paintEvent is not called, so OnPaint is not raised here.
void TLEDLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor back = ToQColor(color_, this, QPalette::Window);
  if (!transparent_) painter.fillRect(0, 0, width(), height(), back);
  const QString text = Q(caption_);
  const QFontMetrics fm = painter.fontMetrics();
  const LedLabelLayout l =
      LayoutLedLabel(labelPosition_, width(), height(), fm.horizontalAdvance(text), fm.height());
  painter.setPen(ToQColor(fontColor_, this, QPalette::WindowText));
  painter.drawText(QPoint(l.caption.x, l.caption.y + fm.ascent()), text);
  if (l.extraFill && !transparent_) painter.fillRect(ToQRect(*l.extraFill), back);
  if (l.drawLamp) PaintLamp(painter, l.lampX, l.lampY, l.lampSize, l.lampSize);
}

}  // namespace vemo
