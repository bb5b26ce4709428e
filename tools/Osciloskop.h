// The line oscilloscope's rules: the value scale, the sampler's arming, the
// screen geometry and its drawing on an abstract canvas, the mouse
// formulas, the readouts and the saved files. The form reads its controls
// into OscView, calls these and shows the result.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/Graphics.h"

namespace vemo {

inline constexpr int kOscChannels = 4;
inline constexpr int kOscCapture = 768;  // samples of one capture
inline constexpr int kOscRawStep = 60;   // stored value of one raw step
inline constexpr int kOscStepsPerVolt = 510;
inline constexpr int kOscTimerMs = 200;
inline constexpr int kOscDivX = 10, kOscDivY = 6;
// Steps per division of the six sensitivities.
inline constexpr std::array<int, 6> kOscSensitivity{2550, 1020, 510, 255, 102, 51};
extern const std::array<const char*, 6> kOscSensitivityNames;
extern const std::array<const char*, 9> kOscTimeBases;  // ms per division
inline constexpr TColor kOscBackground = clBlack;
inline constexpr TColor kOscVGrid = 0xC0C0C0, kOscHGrid = 0x808080;

// The BehGroup items and the trigger sources, by index.
enum OscRun { orFree = 0, orTriggered = 1, orSingle = 2 };
enum OscSource { osChannel = 0, osAnyChannel = 1, osExternal = 2 };

struct OscChannel {
  std::vector<uint16_t> samples;
  int sensitivity = 0;  // index into kOscSensitivity
  int start = 0;        // first sample shown
  int32_t offset = 0;   // mV
  bool inverted = false;
  bool shown = false;
  std::string name;
  TColor color = clYellow;

  int S() const;
  // Last sample index, 0 when empty.
  int LastIndex() const;
};

// Everything the drawing needs beyond the channels, read from the form.
struct OscView {
  int W = 0, H = 0;
  int jas = 1;         // trace pen width
  double dacq = 1.0;   // ms/div the capture was taken with
  double ddisp = 1.0;  // ms/div the time-base list shows
  int zoom = 100;      // percent
  int jumps = 20;      // jump threshold, pixels
  bool labels = false;
  int selected = 0;     // ChannelSelect
  int trigChannel = 0;  // ChannelTrig
  int run = orTriggered;
  int source = osChannel;
  int32_t levelText = 0;  // the level field's number, mV
  double p = 1.0;         // trigger position, ms
  int scroll = 0;         // scroll bar position
  bool dragOffset = false, dragLevel = false, dragPosition = false;
};

struct OscState {
  std::array<OscChannel, kOscChannels> ch;
  OscState();
};

// --- values and conversions
// Offset after a sensitivity change that keeps the zero line in place.
int32_t ConvertOffset(int32_t offset, int oldIndex, int newIndex);
// One tenth of a division in mV for sensitivity S.
int32_t OffsetStep(int S);
// The up/down arrow: one step, then toward zero to a multiple of the step.
int32_t StepOffset(int32_t offset, int S, bool up);
// P snapped to tenths of a division.
double SnapPosition(double p, double dacq);
double StepPosition(double p, double dacq, bool up);

struct SamplerArming {
  int32_t period = 0, flags = 0, level = 0, position = 0;
};
SamplerArming ArmingFor(double dacq, int run, bool button1, bool button2, int selected,
                        int32_t levelMv, double p);

// --- screen geometry
int ZeroShift(int H, int32_t offsetMv, int S);
int ZeroLine(int H, const OscChannel& c);
int SampleY(int H, const OscChannel& c, int v);
int HorizontalScale(const OscView& v);
// The reference channel of the level marker.
int LevelChannel(const OscView& v);
int LevelMarkerY(const OscView& v, const OscState& s);
int PositionMarkerX(const OscView& v);
// Whether the repaint shows the level marker (trigger by channel, not dragged).
bool LevelMarkerShown(const OscView& v);

// --- drawing
// A canvas with a pen: MoveTo/LineTo, single pixels,
// filled triangles, text on a background. Xor() tells whether the pen is in
// exclusive-or mode.
class OscCanvas {
 public:
  virtual ~OscCanvas() = default;
  virtual void Fill(TColor color) = 0;
  virtual void SetPen(TColor color, int width) = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  virtual void Pixel(int x, int y, TColor color) = 0;
  // Outlined with the pen, filled with `brush`.
  virtual void Triangle(int x0, int y0, int x1, int y1, int x2, int y2, TColor brush) = 0;
  virtual void Text(int x, int y, const std::string& text, TColor color, TColor background) = 0;
  virtual int TextHeight(const std::string& text) = 0;
  virtual bool Xor() const = 0;
};

void DrawGrid(OscCanvas& c, const OscView& v);
void DrawChannel(OscCanvas& c, const OscView& v, const OscState& s, int channel, bool erase);
void DrawTriggerLevelMarker(OscCanvas& c, const OscView& v, const OscState& s);
void DrawTriggerPositionMarker(OscCanvas& c, const OscView& v);
void PaintScreen(OscCanvas& c, const OscView& v, const OscState& s);

// --- mouse and readouts
int32_t OffsetFromY(int H, int y, int S);
int32_t LevelFromY(int H, int y, int z, int S);
double PositionFromX(const OscView& v, int x, bool snap);
std::string VoltageReadout(int H, int y, int S);
std::string TimeReadout(const OscView& v, int x, int start);

// --- files
std::string ShownChannelsText(const OscState& s, double dacq);
std::string ChannelBinary(const OscChannel& c);
std::string ChannelText(const OscChannel& c);
// The filters of the save dialog, in order (Qt form).
extern const char* const kOscSaveFilter;

// --- formula tree: nothing builds one; the form only disposes of it.
struct TFormulaNode {
  TFormulaNode* Left = nullptr;
  TFormulaNode* Right = nullptr;
};
void DisposeFormulaTree(TFormulaNode*& root);

// Frees the nodes below `root` before `root` itself and leaves no pointer to
// a freed node behind (a tree of any node type with Left and Right).
template <typename Node>
void DisposeTree(Node*& root) {
  if (!root) return;
  DisposeTree(root->Left);
  DisposeTree(root->Right);
  delete root;
  root = nullptr;
}

}  // namespace vemo
