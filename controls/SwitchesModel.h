// Rules of the on/off switches without a window: the click areas of the
// picture switch, the stepped animation of the lever and rocker switches,
// and the shapes both of them paint.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "controls/GaugesModel.h"
#include "controls/Graphics.h"

namespace vemo {

// A click area. Empty when Left >= Right or Top >= Bottom; a point lies in it
// when Left <= x < Right and Top <= y < Bottom.
struct TArea {
  int Left = 0;
  int Right = 0;
  int Top = 0;
  int Bottom = 0;
  bool Empty() const { return Left >= Right || Top >= Bottom; }
  bool Contains(int x, int y) const { return Left <= x && x < Right && Top <= y && y < Bottom; }
  bool operator==(const TArea&) const = default;
};

// TImageSwitch without its pictures.
class ImageSwitchModel {
 public:
  // Raised once per change made by the user (not by SetSwitchState).
  std::function<void()> OnChange;

  bool SwitchState() const { return state_; }
  void SetSwitchState(bool value) { state_ = value; }
  TArea& OnArea() { return onArea_; }
  TArea& OffArea() { return offArea_; }
  const TArea& OnArea() const { return onArea_; }
  const TArea& OffArea() const { return offArea_; }

  // A press at (x, y): with either area empty the state toggles; otherwise
  // a point in OnArea switches on, then a point in OffArea switches off (a
  // point in both does both). True when anything changed.
  bool MouseDown(int x, int y);
  // A drag with the left button: the area rules of MouseDown, only when
  // both areas are set.
  bool MouseMove(int x, int y, bool leftHeld);
  // The space bar toggles; true when it did.
  bool KeyDown(bool space);

  // The size is kept at least 5 x 5; the areas are scaled from the size they
  // referred to (RefWidth x RefHeight, 20 x 40 at first) to the new one.
  Size Resize(int width, int height);
  int RefWidth() const { return refWidth_; }
  int RefHeight() const { return refHeight_; }

 private:
  bool ApplyAreas(int x, int y);
  void Change(bool on);

  bool state_ = false;
  TArea onArea_;
  TArea offArea_;
  int refWidth_ = 20;
  int refHeight_ = 40;
};

// Which of the four pictures shows: on or off, normal or hot (mouse over or
// focused).
enum class SwitchLook { OnImage, OffImage, OnMouseImage, OffMouseImage };
SwitchLook LookOf(bool on, bool hot);

// TAniSwitch without its timer: the switch moves in steps from +HalfSteps
// (off) to -HalfSteps (on); the state changes when an end is reached. The
// caller runs the timer while TimerEnabled() and passes the tick count.
class AniSwitchModel {
 public:
  // Raised when the state has changed by Toggle or a tick.
  std::function<void()> OnChange;

  bool SwitchState() const { return state_; }
  // Stores the state and puts Step at its end; no OnChange.
  void SetSwitchState(bool value);
  // 2 x HalfSteps, or 1 when HalfSteps is 0 (the switch then jumps).
  int Steps() const { return halfSteps_ == 0 ? 1 : 2 * halfSteps_; }
  // Below 1 is 1; HalfSteps = min(N, 10) / 2; Step goes to the state's end.
  void SetSteps(int value);
  int HalfSteps() const { return halfSteps_; }
  int Step() const { return step_; }
  // Milliseconds per step; 0 (or less) is 1.
  int Interval() const { return interval_; }
  void SetInterval(int value) { interval_ = value < 1 ? 1 : value; }
  TUDOrientation Orientation() const { return orientation_; }
  // Stores the orientation. Returns the exchanged size when the switch's
  // shape matched the old orientation (horizontal and wider than high, or
  // vertical and higher than wide).
  std::optional<Size> SetOrientation(TUDOrientation value, int width, int height);

  // A click or the space bar at `nowMs`: starts the animation one step
  // toward the other end, or switches at once without steps.
  void Toggle(uint32_t nowMs);
  // A timer tick: the step moves by the number of intervals since the start
  // (at least 1), so the movement accelerates; at an end the timer stops and
  // the state changes.
  void Tick(uint32_t nowMs);
  bool TimerEnabled() const { return timerEnabled_; }

 private:
  void StepToEnd();

  TUDOrientation orientation_ = udVertical;
  bool state_ = false;
  int halfSteps_ = 3;
  int step_ = 3;
  int interval_ = 50;
  bool timerEnabled_ = false;
  uint32_t startTick_ = 0;
};

// The lever switch's sizes: across the travel (widths, screw) and along it.
struct LeverSizes {
  int leverWidth = 10;
  int leverHeight = 20;
  int pipeWidth = 5;
  int pipeHeight = 10;
  int screwSize = 3;
  bool operator==(const LeverSizes&) const = default;
};

// Offsets of the pipe (o1, o2) and the lever (o3, o4) from the middle along
// the travel, at `step` of `halfSteps`.
struct LeverOffsets {
  int64_t o1 = 0, o2 = 0, o3 = 0, o4 = 0;
  bool operator==(const LeverOffsets&) const = default;
};
LeverOffsets LeverOffsetsAt(const LeverSizes& s, int step, int halfSteps);

// Shapes of the lever switch of size w x h, in painting order. Rectangles
// are the platform's boxes (right and bottom exclusive) and may come
// inverted (a bottom above its top) as the offsets give them.
struct LeverDrawing {
  Rect plate;  // round front plate, outlined by a pen ScrewSize wide (none at 0)
  Rect slot;   // the slot in the interior colour
  Rect pipe;   // rounded rectangle
  int pipeRadiusX = 0;
  int pipeRadiusY = 0;
  Rect lever;  // ellipse
};
LeverDrawing LayoutLever(const LeverSizes& s, int w, int h, int step, int halfSteps,
                         TUDOrientation orientation);

// The sizes after a resize from ref to w x h: widths and the screw by the
// factor across the travel, heights by the factor along it.
LeverSizes ScaleLever(const LeverSizes& s, int refWidth, int refHeight, int w, int h,
                      TUDOrientation orientation);

// The rocker switch's colours and sizes.
struct PushPullLook {
  TColor bottomColor = 0xFF9F9F;
  TColor topColor = 0xFF0000;
  TColor topSideColor = 0xFFDDDD;
  TColor bottomSideColor = 0x550000;
  TColor sideColor = 0x808080;
  TColor boardColor = 0xFFFFFF;
  int pushHeight = 5;
  int pullHeight = 12;
  int boardWidth = 4;
  int topWidth = 2;
  int bottomWidth = 0;
};

// Per channel, at `step` of `halfSteps` (0 counts as 1): the lower face goes
// from bottomColor (on) to topColor (off), the upper from topColor to half of it.
TColor PushPullLowerFace(const PushPullLook& l, int step, int halfSteps);
TColor PushPullUpperFace(const PushPullLook& l, int step, int halfSteps);

struct Polygon {
  TColor color = 0;
  std::vector<Point> points;
};

struct PushPullDrawing {
  std::optional<Rect> board;  // frame, pen boardWidth wide; none when it is 0
  int boardPen = 0;
  // Filled without outline: side, lower face, upper face, top side, bottom side.
  std::vector<Polygon> faces;
};
PushPullDrawing LayoutPushPull(const PushPullLook& l, int w, int h, int step, int halfSteps,
                               TUDOrientation orientation);

}  // namespace vemo
