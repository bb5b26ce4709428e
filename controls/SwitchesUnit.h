// On/off switches toggled with the mouse or the space bar: TImageSwitch,
// drawn from up to four pictures with optional click areas, and the animated
// TLeverSwitch and TPushPullSwitch (on TAniSwitch). The rules live in
// controls/SwitchesModel.h.
#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "controls/Graphics.h"
#include "controls/SwitchesModel.h"

namespace vemo {

class TImageSwitch : public QWidget {
  Q_OBJECT

 public:
  // 20 x 40, no pictures, off, both areas empty.
  explicit TImageSwitch(QWidget* parent = nullptr);

  // Writing a picture copies it and sizes the switch to it. The "mouse"
  // pictures show while the mouse is over the switch or it has the focus.
  const QPixmap& OnImage() const { return images_[0]; }
  void SetOnImage(const QPixmap& value) { SetImage(0, value); }
  const QPixmap& OffImage() const { return images_[1]; }
  void SetOffImage(const QPixmap& value) { SetImage(1, value); }
  const QPixmap& OnMouseImage() const { return images_[2]; }
  void SetOnMouseImage(const QPixmap& value) { SetImage(2, value); }
  const QPixmap& OffMouseImage() const { return images_[3]; }
  void SetOffMouseImage(const QPixmap& value) { SetImage(3, value); }

  bool SwitchState() const { return model_.SwitchState(); }
  // Repaints; no OnChange.
  void SetSwitchState(bool value);
  // Where a click or a drag switches on and off, in pixels of the current
  // size (they scale with it). With either one empty any click toggles.
  TArea& OnArea() { return model_.OnArea(); }
  TArea& OffArea() { return model_.OffArea(); }

  // A click takes the focus only while TabStop is set (off at first).
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool value);
  bool MouseInside() const { return mouseInside_; }

  // Raised once per change the user made.
  std::function<void()> OnChange;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void SetImage(int which, const QPixmap& value);

  ImageSwitchModel model_;
  QPixmap images_[4];
  bool tabStop_ = false;
  bool mouseInside_ = false;
};

// The animated base: the moving part travels in Steps steps, one per timer
// interval but faster the longer it runs, and the state changes at the end.
class TAniSwitch : public QWidget {
  Q_OBJECT

 public:
  explicit TAniSwitch(QWidget* parent = nullptr);

  // Milliseconds of a monotonic clock; the animation reads it at its start
  // and on each tick. Tests give their own.
  using TickSource = std::function<int64_t()>;
  void SetTickSource(TickSource source);

  TUDOrientation Orientation() const { return model_.Orientation(); }
  // A switch shaped for the old orientation gets width and height exchanged.
  void SetOrientation(TUDOrientation value);
  bool SwitchState() const { return model_.SwitchState(); }
  // Moves the part to the state's end and repaints; no OnChange.
  void SetSwitchState(bool value);
  // 6 at first; 1 makes the switch jump (see AniSwitchModel).
  int Steps() const { return model_.Steps(); }
  void SetSteps(int value) { model_.SetSteps(value); }
  int Interval() const { return model_.Interval(); }
  void SetInterval(int value);
  // On at first.
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool value);

  const AniSwitchModel& Model() const { return model_; }
  const QTimer& Timer() const { return timer_; }

  // Raised when the state has changed.
  std::function<void()> OnChange;

 public slots:
  // One animation step (the timer's handler).
  void TimerTick();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // True while width and height are exchanged for a new orientation.
  bool Swapping() const { return swapping_; }
  // After width and height were exchanged for a new orientation.
  virtual void OrientationSwapped() {}

  AniSwitchModel model_;

 private:
  void Toggle(bool byMouse);

  QTimer timer_;
  TickSource ticks_;
  bool tabStop_ = true;
  bool swapping_ = false;
};

// A round panel with a lever moving between two positions; 20 x 56.
class TLeverSwitch : public TAniSwitch {
  Q_OBJECT

 public:
  explicit TLeverSwitch(QWidget* parent = nullptr);

  // Every write repaints.
  TColor Lever() const { return lever_; }
  void SetLever(TColor value);
  TColor Pipe() const { return pipe_; }
  void SetPipe(TColor value);
  TColor Interior() const { return interior_; }
  void SetInterior(TColor value);
  TColor Front() const { return front_; }
  void SetFront(TColor value);
  TColor Screw() const { return screw_; }
  void SetScrew(TColor value);
  // The sizes scale with the switch (across and along its travel).
  int LeverWidth() const { return sizes_.leverWidth; }
  void SetLeverWidth(int value);
  int LeverHeight() const { return sizes_.leverHeight; }
  void SetLeverHeight(int value);
  int PipeWidth() const { return sizes_.pipeWidth; }
  void SetPipeWidth(int value);
  int PipeHeight() const { return sizes_.pipeHeight; }
  void SetPipeHeight(int value);
  int ScrewSize() const { return sizes_.screwSize; }
  void SetScrewSize(int value);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void OrientationSwapped() override;

 private:
  TColor lever_ = clRed;
  TColor pipe_ = clWhite;
  TColor interior_ = clGray;
  TColor front_ = clAqua;
  TColor screw_ = clBlack;
  LeverSizes sizes_;
  int refWidth_ = 20;
  int refHeight_ = 56;
};

// A rocker drawn in perspective; 34 x 64.
class TPushPullSwitch : public TAniSwitch {
  Q_OBJECT

 public:
  explicit TPushPullSwitch(QWidget* parent = nullptr);

  // Every write repaints.
  const PushPullLook& Look() const { return look_; }
  TColor TopColor() const { return look_.topColor; }
  void SetTopColor(TColor value);
  TColor BottomColor() const { return look_.bottomColor; }
  void SetBottomColor(TColor value);
  TColor SideColor() const { return look_.sideColor; }
  void SetSideColor(TColor value);
  TColor TopSideColor() const { return look_.topSideColor; }
  void SetTopSideColor(TColor value);
  TColor BottomSideColor() const { return look_.bottomSideColor; }
  void SetBottomSideColor(TColor value);
  TColor BoardColor() const { return look_.boardColor; }
  void SetBoardColor(TColor value);
  int PushHeight() const { return look_.pushHeight; }
  void SetPushHeight(int value);
  // Negative: the rocker leans to the left; 0 or more: mirrored.
  int PullHeight() const { return look_.pullHeight; }
  void SetPullHeight(int value);
  int BoardWidth() const { return look_.boardWidth; }
  void SetBoardWidth(int value);
  int TopWidth() const { return look_.topWidth; }
  void SetTopWidth(int value);
  int BottomWidth() const { return look_.bottomWidth; }
  void SetBottomWidth(int value);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PushPullLook look_;
};

}  // namespace vemo
