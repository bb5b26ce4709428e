/*
 * Draws a needle meter into a picture that outlives paint events. A setter goes through Write,
 * which first fits the picture and model to the widget, then applies the change to the model. The
 * model draws through Canvas into picture_, and paintEvent later copies that picture and adds the
 * bevels. Canvas refers back to the meter for its picture and font, and the model holds a plain
 * pointer to the Canvas, so both must live as long as the model.
 */
#include "controls/MetersUnit.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include "controls/QtGraphics.h"
#include "controls/QtText.h"

namespace vemo {

// Draws on the meter's picture with its font; one painter per drawing.
class TAnalogMeter::Canvas : public MeterCanvas {
 public:
  explicit Canvas(TAnalogMeter& meter) : meter_(meter) {}

  // Calls may nest: only the outermost one opens the painter. The depth is counted even when the
  // picture is null, so End stays balanced and the drawing calls in between do nothing.
  void Begin() override {
    if (depth_++ > 0 || meter_.picture_.isNull()) return;
    painter_.begin(&meter_.picture_);
    painter_.setFont(meter_.font());
    // QPainter::begin resets the painter's settings, so the font and the stored clip have to be
    // set again for each drawing.
    ApplyClip();
  }
  // Closing the painter with the outermost End releases picture_, which SyncSize may then replace
  // before the next drawing.
  void End() override {
    if (--depth_ == 0 && painter_.isActive()) painter_.end();
  }
  // Measured from the meter's font and not from the painter, so it also works outside Begin and
  // End.
  int TextWidth(const std::string& text) override { return Metrics().horizontalAdvance(Q(text)); }
  int TextHeight(const std::string&) override { return Metrics().height(); }
  void SetFontColor(TColor color) override { fontColor_ = color; }
  void SetPen(TColor color, int width) override {
    pen_ = color;
    penWidth_ = width;
  }
  void SetBrush(TColor color) override { brush_ = color; }
  void FillRect(const Rect& r) override {
    if (painter_.isActive()) painter_.fillRect(ToQRect(r), ToQColor(brush_, &meter_));
  }
  void Line(Point from, Point to) override {
    if (!painter_.isActive()) return;
    // The flat cap keeps a wide line from reaching past its end points.
    painter_.setPen(QPen(ToQColor(pen_, &meter_), penWidth_, Qt::SolidLine, Qt::FlatCap));
    painter_.drawLine(from.x, from.y, to.x, to.y);
  }
  // Paints the text's own background in the brush colour first, so new text covers what stood in
  // that box. The y given is the top of the text while drawText wants the baseline: y 10 with an
  // ascent of 9 draws at 19.
  void TextOut(int x, int y, const std::string& text) override {
    if (!painter_.isActive()) return;
    const QString t = Q(text);
    const QFontMetrics fm = Metrics();
    painter_.fillRect(x, y, fm.horizontalAdvance(t), fm.height(), ToQColor(brush_, &meter_));
    painter_.setPen(ToQColor(fontColor_, &meter_, QPalette::WindowText));
    painter_.drawText(QPoint(x, y + fm.ascent()), t);
  }
  std::optional<Rect> Clip() const override { return clip_; }
  // The clip is kept even when no painter is open; Begin then applies it to the next drawing.
  void SetClip(const std::optional<Rect>& clip) override {
    clip_ = clip;
    ApplyClip();
  }

 private:
  // Bound to the picture so that text is measured at the resolution it is drawn with.
  QFontMetrics Metrics() const { return QFontMetrics(meter_.font(), &meter_.picture_); }
  void ApplyClip() {
    if (!painter_.isActive()) return;
    if (clip_)
      painter_.setClipRect(ToQRect(*clip_));
    else
      painter_.setClipping(false);
  }

  TAnalogMeter& meter_;
  QPainter painter_;
  int depth_ = 0;
  TColor fontColor_ = clWhite;
  TColor pen_ = clBlack;
  int penWidth_ = 1;
  TColor brush_ = clBlack;
  std::optional<Rect> clip_;
};

// Setting the font and geometry can raise events before model_ exists, which is why changeEvent
// and resizeEvent test it. The canvas must be made before the model that takes its pointer.
TAnalogMeter::TAnalogMeter(QWidget* parent) : QWidget(parent) {
  QFont f("Arial");
  f.setPointSize(8);
  setFont(f);
  setGeometry(0, 0, 241, 105);
  picture_ = QImage(241, 105, QImage::Format_RGB32);
  picture_.fill(palette().color(QPalette::Window));
  canvas_ = std::make_unique<Canvas>(*this);
  model_ = std::make_unique<AnalogMeterModel>(canvas_.get());
  const QLocale locale = QLocale::system();
  model_->SetNumberFormat(locale.decimalPoint().toStdString(),
                          locale.groupSeparator().toStdString());
  FollowBevelWidth();
}

// Defined here because destroying the unique_ptr needs the complete Canvas type, which the header
// only declares.
TAnalogMeter::~TAnalogMeter() = default;

// Size first, then the change, so the model draws into a picture of the present size. update()
// only schedules a paint, so several writes in a row can share one.
template <typename F>
void TAnalogMeter::Write(F&& write) {
  SyncSize();
  write(*model_);
  update();
}

void TAnalogMeter::SetBackground(TColor v) {
  Write([v](AnalogMeterModel& m) { m.SetBackground(v); });
}
void TAnalogMeter::SetBevelWidth(int v) {
  Write([v](AnalogMeterModel& m) { m.SetBevelWidth(v); });
  // A new bevel width changes the smallest size, and raising the minimum can enlarge the widget,
  // which comes back through resizeEvent.
  FollowBevelWidth();
}
void TAnalogMeter::SetNumDistance(int v) {
  Write([v](AnalogMeterModel& m) { m.SetNumDistance(v); });
}
void TAnalogMeter::SetTicks(int v) {
  Write([v](AnalogMeterModel& m) { m.SetTicks(v); });
}
void TAnalogMeter::SetColor1(TColor v) {
  Write([v](AnalogMeterModel& m) { m.SetColor1(v); });
}
void TAnalogMeter::SetColor2(TColor v) {
  Write([v](AnalogMeterModel& m) { m.SetColor2(v); });
}
void TAnalogMeter::SetColor3(TColor v) {
  Write([v](AnalogMeterModel& m) { m.SetColor3(v); });
}
void TAnalogMeter::SetBigTicksDiv(int v) {
  Write([v](AnalogMeterModel& m) { m.SetBigTicksDiv(v); });
}
void TAnalogMeter::SetTickHeight(int v) {
  Write([v](AnalogMeterModel& m) { m.SetTickHeight(v); });
}
void TAnalogMeter::SetBigTickHeight(int v) {
  Write([v](AnalogMeterModel& m) { m.SetBigTickHeight(v); });
}
void TAnalogMeter::SetNeedleColor(TColor v) {
  Write([v](AnalogMeterModel& m) { m.SetNeedleColor(v); });
}
void TAnalogMeter::SetNeedleWidth(int v) {
  Write([v](AnalogMeterModel& m) { m.SetNeedleWidth(v); });
}
void TAnalogMeter::SetAngle(int v) {
  Write([v](AnalogMeterModel& m) { m.SetAngle(v); });
}
void TAnalogMeter::SetMin(double v) {
  Write([v](AnalogMeterModel& m) { m.SetMin(v); });
}
void TAnalogMeter::SetMax(double v) {
  Write([v](AnalogMeterModel& m) { m.SetMax(v); });
}
void TAnalogMeter::SetPosition(double v) {
  Write([v](AnalogMeterModel& m) { m.SetPosition(v); });
}
void TAnalogMeter::SetPrecision(int v) {
  Write([v](AnalogMeterModel& m) { m.SetPrecision(v); });
}
void TAnalogMeter::SetDigits(int v) {
  Write([v](AnalogMeterModel& m) { m.SetDigits(v); });
}
void TAnalogMeter::SetPercent1(int v) {
  Write([v](AnalogMeterModel& m) { m.SetPercent1(v); });
}
void TAnalogMeter::SetPercent2(int v) {
  Write([v](AnalogMeterModel& m) { m.SetPercent2(v); });
}
void TAnalogMeter::SetCaption(const std::string& v) {
  // Capturing by reference is enough, as Write runs the lambda before it returns.
  Write([&v](AnalogMeterModel& m) { m.SetCaption(v); });
}
void TAnalogMeter::SetFontColor(TColor v) {
  Write([v](AnalogMeterModel& m) { m.SetFontColor(v); });
}

// The meter never gets smaller than its frame and a 20 x 15 face.
void TAnalogMeter::FollowBevelWidth() {
  const Size least = model_->MinimumSize();
  setMinimumSize(least.width, least.height);
}

void TAnalogMeter::SyncSize() {
  // With an unchanged size the picture is kept, along with what earlier drawings left in it.
  if (model_->Width() == width() && model_->Height() == height()) return;
  QImage next(width(), height(), QImage::Format_RGB32);
  // A new QImage has undefined pixels, so it is filled before anything is drawn on it.
  next.fill(palette().color(QPalette::Window));
  picture_ = next;
  // Comes after the picture is replaced, so that whatever the model draws on resizing lands in the
  // new one.
  model_->Resize(width(), height());
}

void TAnalogMeter::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!model_) return;
  SyncSize();
  update();
}

void TAnalogMeter::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Text already in the picture keeps the old font, so a font change needs a full redraw by the
  // model.
  if (model_ && event->type() == QEvent::FontChange) Write([](AnalogMeterModel& m) { m.Paint(); });
}

void TAnalogMeter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
  const Rect& inner = model_->InnerBevel();
  // The bevel colours are read from the palette at each paint and are not part of the stored
  // picture.
  DrawBevel(painter, rect(), true, 1, this);
  DrawBevel(painter, ToQRect(inner), false, 1, this);
}

void TAnalogMeter::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // A click counts on release, and only inside the meter, so dragging off before letting go
  // cancels it. In a left double click Qt sends two releases, so OnClick runs before and after
  // OnDblClick.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
    OnClick();
}

void TAnalogMeter::mouseDoubleClickEvent(QMouseEvent* event) {
  QWidget::mouseDoubleClickEvent(event);
  if (OnDblClick) OnDblClick();
}

}  // namespace vemo
