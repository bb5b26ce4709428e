// TAnalogMeter: a needle instrument inside a raised outer and a lowered inner
// bevel. Every property write paints at once into the meter's own picture
// (controls/MetersModel.h says what each write redraws); a paint event only
// shows that picture, so a scale redrawn without numbers keeps the numbers as
// they were drawn.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "controls/Graphics.h"
#include "controls/MetersModel.h"

namespace vemo {

class TAnalogMeter : public QWidget {
  Q_OBJECT

 public:
  // 241 x 105, white "Arial" 8; the scale numbers take the system locale's
  // decimal and group separators.
  explicit TAnalogMeter(QWidget* parent = nullptr);
  ~TAnalogMeter() override;

  TColor Background() const { return model_->Background(); }
  void SetBackground(TColor value);
  int BevelWidth() const { return model_->BevelWidth(); }
  void SetBevelWidth(int value);
  int NumDistance() const { return model_->NumDistance(); }
  void SetNumDistance(int value);
  int Ticks() const { return model_->Ticks(); }
  void SetTicks(int value);
  TColor Color1() const { return model_->Color1(); }
  void SetColor1(TColor value);
  TColor Color2() const { return model_->Color2(); }
  void SetColor2(TColor value);
  TColor Color3() const { return model_->Color3(); }
  void SetColor3(TColor value);
  int BigTicksDiv() const { return model_->BigTicksDiv(); }
  void SetBigTicksDiv(int value);
  int TickHeight() const { return model_->TickHeight(); }
  void SetTickHeight(int value);
  int BigTickHeight() const { return model_->BigTickHeight(); }
  void SetBigTickHeight(int value);
  TColor NeedleColor() const { return model_->NeedleColor(); }
  void SetNeedleColor(TColor value);
  int NeedleWidth() const { return model_->NeedleWidth(); }
  void SetNeedleWidth(int value);
  int Angle() const { return model_->Angle(); }
  void SetAngle(int value);
  double Min() const { return model_->Min(); }
  void SetMin(double value);
  double Max() const { return model_->Max(); }
  void SetMax(double value);
  double Position() const { return model_->Position(); }
  void SetPosition(double value);
  int Precision() const { return model_->Precision(); }
  void SetPrecision(int value);
  int Digits() const { return model_->Digits(); }
  void SetDigits(int value);
  int Percent1() const { return model_->Percent1(); }
  void SetPercent1(int value);
  int Percent2() const { return model_->Percent2(); }
  void SetPercent2(int value);
  // UTF-8.
  const std::string& Caption() const { return model_->Caption(); }
  void SetCaption(const std::string& value);
  // Colour of the numbers and the caption (the font is the widget's font).
  TColor FontColor() const { return model_->FontColor(); }
  void SetFontColor(TColor value);

  const AnalogMeterModel& Model() const { return *model_; }
  // The picture the meter has drawn, without the bevels.
  const QImage& Picture() const { return picture_; }

  std::function<void()> OnClick;
  std::function<void()> OnDblClick;

  QSize sizeHint() const override { return QSize(241, 105); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  class Canvas;
  // Applies a write to the model and shows the result.
  template <typename F>
  void Write(F&& write);
  void FollowBevelWidth();
  // Gives the model and the picture the widget's size (a hidden widget gets
  // its resize event only when shown).
  void SyncSize();

  QImage picture_;
  std::unique_ptr<Canvas> canvas_;
  std::unique_ptr<AnalogMeterModel> model_;
};

}  // namespace vemo
