/*
 * Holds the state and geometry of several switches without drawing them. The picture switch
 * changes at once on a press, drag or key. The animated switch counts a step between -halfSteps_
 * and halfSteps_: Toggle starts the run, Tick advances it, and the state changes only on arrival.
 * The lever and rocker functions keep no state; they turn such a step into rectangles, polygons
 * and colours, worked out upright and then turned for a horizontal switch.
 */
#include "controls/SwitchesModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/Rtl.h"

namespace vemo {

// --- picture switch

void ImageSwitchModel::Change(bool on) {
  // The state is stored before the handler runs, so the handler reads the new value.
  state_ = on;
  if (OnChange) OnChange();
}

bool ImageSwitchModel::ApplyAreas(int x, int y) {
  bool changed = false;
  if (!state_ && onArea_.Contains(x, y)) {
    Change(true);
    changed = true;
  }
  if (state_ && offArea_.Contains(x, y)) {
    Change(false);
    changed = true;
  }
  return changed;
}

bool ImageSwitchModel::MouseDown(int x, int y) {
  // With either area missing the whole switch acts as one button, and a press anywhere toggles it.
  if (onArea_.Empty() || offArea_.Empty()) {
    Change(!state_);
    return true;
  }
  return ApplyAreas(x, y);
}

bool ImageSwitchModel::MouseMove(int x, int y, bool leftHeld) {
  // Dragging switches only between two set areas; a switch without them answers to the press and
  // the space key alone.
  if (!leftHeld || onArea_.Empty() || offArea_.Empty()) return false;
  return ApplyAreas(x, y);
}

bool ImageSwitchModel::KeyDown(bool space) {
  if (!space) return false;
  Change(!state_);
  return true;
}

// Scales both areas from the last size to the new one, which is at least 5 x 5 and is returned for
// the caller. Left 20 at width 100 becomes 10 at width 50. Divisions truncate and the results
// replace the old values, so 5 goes to 2 at half width and back to 4, not 5.
Size ImageSwitchModel::Resize(int width, int height) {
  width = std::max(width, 5);
  height = std::max(height, 5);
  // The product is taken in 64 bits against overflow, and a reference size of 0 leaves the value
  // as it is.
  auto scale = [](int v, int to, int from) { return from == 0 ? v : int(int64_t(v) * to / from); };
  for (TArea* a : {&onArea_, &offArea_}) {
    a->Left = scale(a->Left, width, refWidth_);
    a->Right = scale(a->Right, width, refWidth_);
    a->Top = scale(a->Top, height, refHeight_);
    a->Bottom = scale(a->Bottom, height, refHeight_);
  }
  refWidth_ = width;
  refHeight_ = height;
  return {width, height};
}

SwitchLook LookOf(bool on, bool hot) {
  if (on) return hot ? SwitchLook::OnMouseImage : SwitchLook::OnImage;
  return hot ? SwitchLook::OffMouseImage : SwitchLook::OffImage;
}

// --- animated switch

void AniSwitchModel::StepToEnd() {
  // On rests at the negative end and off at the positive one. Without animation the step is still
  // -1 or 1, as the layout functions need its sign.
  if (halfSteps_ == 0)
    step_ = state_ ? -1 : 1;
  else
    step_ = state_ ? -halfSteps_ : halfSteps_;
}

// Goes straight to the end position and, unlike Toggle and Tick, does not call OnChange.
void AniSwitchModel::SetSwitchState(bool value) {
  state_ = value;
  StepToEnd();
}

void AniSwitchModel::SetSteps(int value) {
  if (value < 1) value = 1;
  // Limits the steps to 1 to 10 and halves them: 7 gives 3, and 1 gives 0, which means no
  // animation.
  halfSteps_ = std::min(value, 10) / 2;
  StepToEnd();
}

// Returns exchanged sides only when the orientation changes and the longer side lies along the old
// one: 80 x 30 going from horizontal to vertical gives 30 x 80. Otherwise the result is empty and
// the size can stay.
std::optional<Size> AniSwitchModel::SetOrientation(TUDOrientation value, int width, int height) {
  std::optional<Size> swapped;
  if (value != orientation_ && ((orientation_ == udHorizontal && width > height) ||
                                (orientation_ == udVertical && height > width)))
    swapped = Size{height, width};
  orientation_ = value;
  return swapped;
}

void AniSwitchModel::Toggle(uint32_t nowMs) {
  // An animated switch takes its first step here, from 3 to 2 when it was off, but keeps its state
  // and does not report until Tick reaches the other end.
  if (halfSteps_ > 0) {
    timerEnabled_ = true;
    startTick_ = nowMs;
    step_ += state_ ? 1 : -1;
    return;
  }
  state_ = !state_;
  step_ = state_ ? -1 : 1;
  if (OnChange) OnChange();
}

void AniSwitchModel::Tick(uint32_t nowMs) {
  // Unsigned, so a wrap of the tick count still counts forward.
  const int64_t k =
      std::max<int64_t>(int64_t(uint32_t(nowMs - startTick_) / uint32_t(interval_)), 1);
  const int64_t moved = state_ ? step_ + k : step_ - k;
  // The clamp stops a late tick from overshooting, so the comparison with the end below is sure to
  // match. From step 1 of 3, moving down by 6 gives -3.
  step_ = int(std::clamp<int64_t>(moved, -halfSteps_, halfSteps_));
  if (std::abs(step_) == halfSteps_) {
    // The timer is stopped and the state changed before the handler runs, so a handler may call
    // Toggle and start a new run.
    timerEnabled_ = false;
    state_ = !state_;
    if (OnChange) OnChange();
  }
}

// --- lever switch

LeverOffsets LeverOffsetsAt(const LeverSizes& s, int step, int halfSteps) {
  // Offsets run from the switch's middle along its length: o1 and o2 for the pipe, o3 and o4 for
  // the lever. At step 0 the pipe spans half its width to either side; at the end it reaches its
  // full height.
  const int64_t S = step, N = halfSteps;
  const int64_t pw = s.pipeWidth, ph = s.pipeHeight, lw = s.leverWidth, lh = s.leverHeight;
  LeverOffsets o;
  if (N == 0) {
    // Here the step is -1 or 1, and the results equal those of an animated switch at its ends.
    o.o1 = 0;
    o.o2 = S * ph;
    o.o3 = ph * 4 * S / 5;
    o.o4 = o.o3 + lh * S;
  } else if (S < 0) {
    // For a negative step the second offset of each pair is the smaller, so the rectangles made
    // from them run from bottom to top.
    const int64_t q = (pw * S / N + pw) / 2, r = (lw * S / N + lw) / 2;
    o.o1 = q;
    o.o2 = ph * S / N - q;
    o.o3 = (ph * 4 * S / 5) / N + r;
    o.o4 = (ph * 4 * S / 5) / N + lh * S / N - r;
  } else {
    // Step 2 of 4 with a pipe 10 x 20 and a lever 16 x 30 gives q 2 and r 4, so the pipe runs from
    // -2 to 12 and the lever from 4 to 27.
    const int64_t q = (pw - pw * S / N) / 2, r = (lw - lw * S / N) / 2;
    o.o1 = -q;
    o.o2 = ph * S / N + q;
    o.o3 = (ph * 4 * S / 5) / N - r;
    o.o4 = (ph * 4 * S / 5) / N + lh * S / N + r;
  }
  return o;
}

namespace {

Rect Swapped(const Rect& r) {
  return {r.top, r.left, r.bottom, r.right};
}

}  // namespace

LeverDrawing LayoutLever(const LeverSizes& s, int w, int h, int step, int halfSteps,
                         TUDOrientation orientation) {
  // Drawn upright in a frame of W x H (exchanged when horizontal), then turned.
  const bool vertical = orientation == udVertical;
  const int W = vertical ? w : h, H = vertical ? h : w;
  const LeverOffsets o = LeverOffsetsAt(s, step, halfSteps);
  const int ss = s.screwSize, pw = s.pipeWidth, lw = s.leverWidth;
  LeverDrawing d;
  // A square around the middle, inset by half a screw: 40 x 100 with screw size 8 gives 4, 34, 36,
  // 66.
  d.plate = {ss / 2, H / 2 - W / 2 + ss / 2, W - ss / 2, H / 2 + W / 2 - ss / 2};
  d.slot = {W / 2 - pw * 6 / 10, H / 2 - W / 2 + ss * 5 / 4, W / 2 + pw * 6 / 10,
            H / 2 + W / 2 - ss * 5 / 4};
  d.pipe = {W / 2 - pw / 2, int(H / 2 + o.o1), W / 2 + pw / 2, int(H / 2 + o.o2)};
  d.pipeRadiusX = pw / 2;
  d.pipeRadiusY = s.pipeHeight / 2;
  d.lever = {W / 2 - lw / 2, int(H / 2 + o.o3), W / 2 + lw / 2, int(H / 2 + o.o4)};
  if (!vertical) {
    d.plate = Swapped(d.plate);
    d.slot = Swapped(d.slot);
    d.pipe = Swapped(d.pipe);
    d.lever = Swapped(d.lever);
    // The radii belong to the axes, so they are exchanged along with the rectangles.
    std::swap(d.pipeRadiusX, d.pipeRadiusY);
  }
  return d;
}

// Widths and the screw follow the side across the lever, heights the side along it. Going from 40
// x 100 to 20 x 100 upright halves a lever width of 16 to 8 and keeps its height.
LeverSizes ScaleLever(const LeverSizes& s, int refWidth, int refHeight, int w, int h,
                      TUDOrientation orientation) {
  const bool vertical = orientation == udVertical;
  const int64_t acrossTo = vertical ? w : h, acrossFrom = vertical ? refWidth : refHeight;
  const int64_t alongTo = vertical ? h : w, alongFrom = vertical ? refHeight : refWidth;
  auto across = [&](int v) { return acrossFrom == 0 ? v : int(v * acrossTo / acrossFrom); };
  auto along = [&](int v) { return alongFrom == 0 ? v : int(v * alongTo / alongFrom); };
  return {across(s.leverWidth), along(s.leverHeight), across(s.pipeWidth), along(s.pipeHeight),
          across(s.screwSize)};
}

// --- rocker switch

TColor PushPullLowerFace(const PushPullLook& l, int step, int halfSteps) {
  // Mixes the two colours by the step: all top colour at the positive end, all bottom colour at
  // the negative one. A top of 200 and a bottom of 100 at step 2 of 4 give 150 + 25 = 175.
  const int n = halfSteps == 0 ? 1 : halfSteps, s = step;
  auto channel = [n, s](int top, int bottom) {
    return std::min((top * (s + n) / n) / 2 + (bottom * (n - s) / n) / 2, 255);
  };
  return RGBToColor(uint8_t(channel(Red(l.topColor), Red(l.bottomColor))),
                    uint8_t(channel(Green(l.topColor), Green(l.bottomColor))),
                    uint8_t(channel(Blue(l.topColor), Blue(l.bottomColor))));
}

TColor PushPullUpperFace(const PushPullLook& l, int step, int halfSteps) {
  const int n = halfSteps == 0 ? 1 : halfSteps, s = step;
  // Shades the top colour from full at the negative end through three quarters at 0 to half at the
  // positive end: 200, 150, 100.
  auto channel = [n, s](int top) { return std::clamp(((3 * n - s) * top / n) / 4, 0, 255); };
  return RGBToColor(uint8_t(channel(Red(l.topColor))), uint8_t(channel(Green(l.topColor))),
                    uint8_t(channel(Blue(l.topColor))));
}

PushPullDrawing LayoutPushPull(const PushPullLook& l, int w, int h, int step, int halfSteps,
                               TUDOrientation orientation) {
  const bool vertical = orientation == udVertical;
  const int W = vertical ? w : h, H = vertical ? h : w;
  const int n = halfSteps == 0 ? 1 : halfSteps, s = step;
  // Only the size of the pull counts here; its sign picks the side further down.
  const int bw = l.boardWidth, ph = l.pushHeight, p = std::abs(l.pullHeight);
  const int r1 = H / 2 - l.bottomWidth - bw, r2 = H / 2 - l.topWidth - bw;
  // The angle at which a face of length r rises by p. The clamp keeps asin defined when p is
  // larger than r.
  auto arc = [p](int r) { return r == 0 ? 0.0 : std::asin(std::clamp(double(p) / r, -1.0, 1.0)); };
  // Runs from 0 at the positive end to 2 at the negative one, so one face's angle grows as the
  // other's shrinks. With a pull of 6 and longer faces, d1 goes from 0 to 6 while d2 goes from 6
  // to 0.
  const double travel = double(n - s) / n;
  const double t1 = travel * arc(r1) * 0.5;
  const double t2 = (1 - travel * 0.5) * arc(r2);
  const int d1 = RoundHalfEven32(std::sin(t1) * r1), e1 = RoundHalfEven32(std::cos(2 * t1) * r1);
  const int d2 = RoundHalfEven32(std::sin(t2) * r2), e2 = RoundHalfEven32(std::cos(2 * t2) * r2);
  const int x1 = ph + bw + d1, x2 = ph + bw + d2;

  PushPullDrawing d;
  d.boardPen = bw;
  if (bw != 0) d.board = Rect{bw / 2, bw / 2, W - bw / 2 - p - ph, H - bw / 2};
  const TColor f1 = PushPullLowerFace(l, s, halfSteps), f2 = PushPullUpperFace(l, s, halfSteps);
  d.faces = {
      {l.sideColor, {{bw, bw}, {bw, H - bw}, {x1, H / 2 + e1}, {bw + ph, H / 2}, {x2, H / 2 - e2}}},
      {f1, {{W - p, H / 2}, {bw + ph, H / 2}, {x1, H / 2 + e1}, {W - p + d1, H / 2 + e1}}},
      {f2, {{W - p, H / 2}, {bw + ph, H / 2}, {x2, H / 2 - e2}, {W - p + d2, H / 2 - e2}}},
      {l.topSideColor,
       {{W - bw - p - ph, bw}, {bw, bw}, {x2, H / 2 - e2}, {W - p + d2, H / 2 - e2}}},
      {l.bottomSideColor,
       {{W - bw - p - ph, H - bw}, {bw, H - bw}, {x1, H / 2 + e1}, {W - p + d1, H / 2 + e1}}},
  };
  // A pull of 0 or more is the mirror image; horizontal turns the figure.
  const bool mirror = l.pullHeight >= 0;
  // Mirrors before turning, because W is the width of the upright frame.
  auto place = [&](Point pt) {
    if (mirror) pt.x = W - pt.x;
    return vertical ? pt : Point{pt.y, pt.x};
  };
  for (Polygon& poly : d.faces)
    for (Point& pt : poly.points) pt = place(pt);
  if (d.board) {
    Rect b = *d.board;
    // Left and right trade places in the mirror, which keeps left the smaller: 2 to 36 in a width
    // of 50 becomes 14 to 48.
    if (mirror) b = {W - b.right, b.top, W - b.left, b.bottom};
    d.board = vertical ? b : Swapped(b);
  }
  return d;
}

}  // namespace vemo
