// Progress bars and lamps: TGauge, TGauge3D, TLED, TLEDLabel.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "controls/GaugesModel.h"
#include "controls/Graphics.h"

class QPainter;

namespace vemo {

// Fields and properties shared by the flat and the shaded bar.
class TCustomGauge : public QWidget {
  Q_OBJECT

 public:
  explicit TCustomGauge(QWidget* parent = nullptr);

  // Every write stores the value as given and requests a repaint.
  int32_t Progress() const { return progress_; }
  void SetProgress(int32_t value);
  int32_t MaxValue() const { return maxValue_; }
  void SetMaxValue(int32_t value);
  int32_t MinValue() const { return minValue_; }
  void SetMinValue(int32_t value);
  bool TextVisible() const { return textVisible_; }
  void SetTextVisible(bool value);
  TColor ForeColor() const { return foreColor_; }
  void SetForeColor(TColor value);
  TColor BackColor() const { return backColor_; }
  void SetBackColor(TColor value);
  // Colour of the one-pixel frame.
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  // Colour of the percentage text; clDefault is the window text colour.
  TColor FontColor() const { return fontColor_; }
  void SetFontColor(TColor value);

  // The text the bar shows, e.g. "42%".
  std::string PercentText() const;

  // Raised first in every paint, before the bar is drawn over it.
  std::function<void(QPainter&)> OnPaint;

  QSize sizeHint() const override { return QSize(200, 40); }

 protected:
  // Applies the empty-range fix (MaxValue becomes MinValue + 1) and returns the
  // bar's geometry; both bars paint from this.
  GaugeLayout PrepareBar();
  // Frame and background of the bar (the first steps both bars share).
  void PaintFrame(QPainter& painter);

  int32_t progress_ = 0;
  int32_t maxValue_ = 100;
  int32_t minValue_ = 0;
  bool textVisible_ = true;
  TColor foreColor_ = clBlue;
  TColor backColor_ = clRed;
  TColor color_ = clBlack;
  TColor fontColor_ = clDefault;
  // The canvas brush keeps its colour between paints.
  TColor canvasBrush_ = clWhite;
};

class TGauge : public TCustomGauge {
  Q_OBJECT

 public:
  explicit TGauge(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TGauge3D : public TCustomGauge {
  Q_OBJECT

 public:
  explicit TGauge3D(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TLED : public QWidget {
  Q_OBJECT

 public:
  explicit TLED(QWidget* parent = nullptr);

  // Writes repaint also when the value is unchanged.
  bool Lit() const { return lit_; }
  void SetLit(bool value);
  TColor OnColor() const { return onColor_; }
  void SetOnColor(TColor value);
  TColor OffColor() const { return offColor_; }
  void SetOffColor(TColor value);

  // Raised first in every paint of the plain lamp.
  std::function<void(QPainter&)> OnPaint;
  // Click of the lamp (also of the captioned lamp).
  std::function<void()> OnClick;

  QSize sizeHint() const override { return QSize(20, 20); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Draws the lamp into the box (x0, y0, w, h).
  void PaintLamp(QPainter& painter, int x0, int y0, int w, int h);

  bool lit_ = false;
  TColor onColor_ = clLime;
  TColor offColor_ = clGreen;
};

class TLEDLabel : public TLED {
  Q_OBJECT

 public:
  explicit TLEDLabel(QWidget* parent = nullptr);

  // UTF-8 text; a write repaints but never resizes.
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& value);
  // A change fits the control's size to the caption; the same value does nothing.
  TLabelPosition LabelPosition() const { return labelPosition_; }
  void SetLabelPosition(TLabelPosition value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  // Background; clDefault is the window colour.
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  TColor FontColor() const { return fontColor_; }
  void SetFontColor(TColor value);

  QSize sizeHint() const override { return size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string caption_;
  TLabelPosition labelPosition_ = lpRight;
  bool transparent_ = false;
  TColor color_ = clDefault;
  TColor fontColor_ = clDefault;
};

}  // namespace vemo
