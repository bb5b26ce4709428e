// The line oscilloscope's rules: arming, the integer and rounding rules of
// the screen, the traces as drawn on a recording canvas, the readouts and
// the saved files.
#include "tools/Osciloskop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vemo {
namespace {

struct Op {
  char kind;  // M move, L line, P pixel, T triangle, S text, F fill, C pen
  int x = 0, y = 0, x2 = 0, y2 = 0;
  TColor color = 0;
  std::string text = {};
};

class RecordingCanvas : public OscCanvas {
 public:
  std::vector<Op> ops;
  bool xorPen = false;
  TColor pen = 0;
  void Fill(TColor c) override { ops.push_back({'F', 0, 0, 0, 0, c}); }
  void SetPen(TColor c, int w) override {
    pen = c;
    ops.push_back({'C', w, 0, 0, 0, c});
  }
  void MoveTo(int x, int y) override { ops.push_back({'M', x, y}); }
  void LineTo(int x, int y) override { ops.push_back({'L', x, y, 0, 0, pen}); }
  void Pixel(int x, int y, TColor c) override { ops.push_back({'P', x, y, 0, 0, c}); }
  void Triangle(int x0, int y0, int x1, int y1, int, int, TColor brush) override {
    ops.push_back({'T', x0, y0, x1, y1, brush});
  }
  void Text(int x, int y, const std::string& t, TColor c, TColor) override {
    ops.push_back({'S', x, y, 0, 0, c, t});
  }
  int TextHeight(const std::string&) override { return 13; }
  bool Xor() const override { return xorPen; }
  int Count(char k) const {
    return int(std::count_if(ops.begin(), ops.end(), [k](const Op& o) { return o.kind == k; }));
  }
};

OscView Screen(int W = 768, int H = 600) {
  OscView v;
  v.W = W;
  v.H = H;
  return v;
}

std::vector<uint16_t> Ramp(int n) {
  std::vector<uint16_t> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) s[size_t(i)] = uint16_t((i % 256) * 60);
  return s;
}

TEST(OsciloskopTest, Arming) {
  struct Case {
    double dacq;
    int run;
    bool b1, b2;
    int selected;
    int32_t level;
    double p;
    SamplerArming want;
  } cases[] = {
      {1, orTriggered, true, false, 0, 0, 1.0, {120, 1, 0, 77}},
      {0.5, orTriggered, false, true, 0, 0, 1.0, {100, 2, 0, 154}},       // at least 100
      {10, orTriggered, true, false, 0, -1000, 1.0, {1200, 1, 0xF8, 8}},  // round(-8.5) = -8
      {10, orFree, true, true, 1, 1000, 1.0, {1200, 0x10, 8, 8}},
      {10, orSingle, false, false, 2, 0, 5.0, {1200, 0x20, 0, 38}},  // round(38.4)
      {500, orFree, true, false, 3, 5000, 2500, {60000, 0, 42, 384}},
  };
  for (const Case& c : cases) {
    const SamplerArming a = ArmingFor(c.dacq, c.run, c.b1, c.b2, c.selected, c.level, c.p);
    EXPECT_EQ(a.period, c.want.period) << c.dacq;
    EXPECT_EQ(a.flags, c.want.flags) << c.dacq;
    EXPECT_EQ(a.level, c.want.level) << c.dacq;
    EXPECT_EQ(a.position, c.want.position) << c.dacq;
  }
  // Every time base gives a period of at least 100.
  for (double d : {0.1, 0.5, 0.8, 1.0})
    EXPECT_GE(ArmingFor(d, 0, false, false, 0, 0, 1).period, 100);
}

TEST(OsciloskopTest, OffsetRules) {
  // 5 V/div to 1 V/div: 1000 mV becomes 200 mV and the zero line stays.
  OscChannel c;
  c.offset = 1000;
  const int before = ZeroLine(600, c);
  c.offset = ConvertOffset(c.offset, 0, 2);
  c.sensitivity = 2;
  EXPECT_EQ(c.offset, 200);
  EXPECT_EQ(ZeroLine(600, c), before);
  EXPECT_EQ(ConvertOffset(-999, 5, 0), -49950);
  EXPECT_EQ(ConvertOffset(7, 0, 5), 0);  // 7 × 51 div 2550 cuts toward zero

  const int32_t steps[] = {500, 200, 100, 50, 20, 10};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(OffsetStep(kOscSensitivity[i]), steps[i]);
  EXPECT_EQ(StepOffset(130, 2550, true), 500);
  EXPECT_EQ(StepOffset(130, 2550, false), 0);
  EXPECT_EQ(StepOffset(-130, 510, false), -200);

  EXPECT_DOUBLE_EQ(SnapPosition(1.234, 1), 1.2);
  EXPECT_DOUBLE_EQ(SnapPosition(1.25, 1), 1.2);  // halves to even
  EXPECT_DOUBLE_EQ(StepPosition(10, 10, true), 11);
}

TEST(OsciloskopTest, Geometry) {
  OscChannel c;
  EXPECT_EQ(ZeroLine(600, c), 300);
  c.offset = 5000;  // half the screen up at 5 V/div... 5000 mV = 2550 steps: one division
  EXPECT_EQ(ZeroLine(600, c), 200);
  EXPECT_EQ(SampleY(600, c, 2550), 100);
  c.inverted = true;
  EXPECT_EQ(SampleY(600, c, 2550), 300);
  EXPECT_EQ(SampleY(601, OscChannel{}, 100), 300 - 100 * 601 / 2550 / 6);

  OscView v = Screen();
  EXPECT_EQ(HorizontalScale(v), 100);
  v.zoom = 3;
  EXPECT_EQ(HorizontalScale(v), 3);
  v.zoom = 1000;
  EXPECT_EQ(HorizontalScale(v), 1000);
  v.zoom = 100;
  v.dacq = 10;
  v.ddisp = 20;
  EXPECT_EQ(HorizontalScale(v), 50);
  v.W = 10, v.zoom = 3;
  EXPECT_EQ(HorizontalScale(v), 1) << "never 0";

  OscView p = Screen();
  p.p = 1.0;
  EXPECT_EQ(PositionMarkerX(p), 77);  // round(76.8)
  p.scroll = 7;
  EXPECT_EQ(PositionMarkerX(p), 70);
}

TEST(OsciloskopTest, Readouts) {
  EXPECT_EQ(VoltageReadout(600, 300, 2550), "0 mV");
  EXPECT_EQ(VoltageReadout(600, 0, 2550), "15.00 V");
  EXPECT_EQ(VoltageReadout(600, 290, 510), "100 mV");
  EXPECT_EQ(VoltageReadout(600, 600, 51), "-300 mV");
  EXPECT_EQ(VoltageReadout(600, 350, 2550), "-2.50 V");
  // W 1000 at 2 ms/div: t = (X + 0.5) ÷ 50 ms.
  OscView v = Screen(1000);
  v.ddisp = 2;
  EXPECT_EQ(TimeReadout(v, 0, 0), "10 us");
  EXPECT_EQ(TimeReadout(v, 49, 0), "990 us");
  EXPECT_EQ(TimeReadout(v, 249, 0), "4.99 ms");
  EXPECT_EQ(TimeReadout(v, 0, 768), "10.01 ms");  // the start sample adds 10 ms per 768
  v.ddisp = 500;
  EXPECT_EQ(TimeReadout(v, 999, 0), "4997 ms");
  v.ddisp = 100;
  v.zoom = 50;
  EXPECT_EQ(TimeReadout(v, 100, 0), "201 ms");
}

TEST(OsciloskopTest, LevelAndOffsetFromTheMouse) {
  EXPECT_EQ(OffsetFromY(600, 300, 2550), 0);
  EXPECT_EQ(OffsetFromY(600, 200, 2550), 5000);
  EXPECT_EQ(OffsetFromY(600, 301, 2550), -50);
  EXPECT_EQ(LevelFromY(600, 200, 100, 2550), 0);
  EXPECT_EQ(LevelFromY(600, 250, 0, 510), 500);
  OscView v = Screen(1000);
  v.dacq = 10;
  EXPECT_DOUBLE_EQ(PositionFromX(v, 99, false), 99.5 * 100 / 1000);
  EXPECT_DOUBLE_EQ(PositionFromX(v, 99, true), 10);
  EXPECT_DOUBLE_EQ(PositionFromX(v, 123, true), 12);
}

TEST(OsciloskopTest, EmptyScreenIsGridAndMarkers) {
  OscState s;
  OscView v = Screen();
  v.labels = true;
  RecordingCanvas c;
  PaintScreen(c, v, s);
  EXPECT_EQ(c.Count('F'), 1);
  EXPECT_EQ(c.Count('L'), 11 + 7);
  EXPECT_EQ(c.Count('P'), 0);
  EXPECT_EQ(c.Count('S'), 0);
  ASSERT_EQ(c.Count('T'), 2);  // level and position markers, no zero-line triangle
  // The level marker of channel 1 ("Kanálem") is brushed half its colour.
  const auto t =
      std::find_if(c.ops.begin(), c.ops.end(), [](const Op& o) { return o.kind == 'T'; });
  EXPECT_EQ(t->x, 767);
  EXPECT_EQ(t->color, RGBToColor(127, 127, 0));
  v.run = orFree;
  RecordingCanvas free;
  PaintScreen(free, v, s);
  EXPECT_EQ(free.Count('T'), 1);
  v.dragPosition = true;
  RecordingCanvas none;
  PaintScreen(none, v, s);
  EXPECT_EQ(none.Count('T'), 0);
}

TEST(OsciloskopTest, TracesByZoomAndThreshold) {
  OscState s;
  s.ch[0].samples = Ramp(768);
  auto trace = [&](OscView v) {
    RecordingCanvas c;
    DrawChannel(c, v, s, 0, false);
    return c;
  };
  OscView v = Screen();
  v.jumps = 1000;
  {
    const RecordingCanvas c = trace(v);  // one sample per pixel: 767 lines after the first point
    EXPECT_EQ(c.Count('L'), 767);
    EXPECT_EQ(c.Count('P'), 1);
    EXPECT_EQ(c.Count('T'), 1);
  }
  v.zoom = 1000;
  {
    const RecordingCanvas c = trace(v);
    std::vector<int> xs;
    for (const Op& o : c.ops)
      if (o.kind == 'L' || o.kind == 'P') xs.push_back(o.x);
    ASSERT_EQ(xs.size(), 76u);  // (768 + 1) × 100 div 1000
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(xs[i], int(i) * 10);
    EXPECT_LE(xs.back(), v.W + 1);
  }
  v.zoom = 3;
  {
    const RecordingCanvas c = trace(v);
    // 24 columns of about 33 samples: a line to each middle and a min/max stroke.
    int strokes = 0;
    for (size_t i = 1; i < c.ops.size(); ++i)
      if (c.ops[i].kind == 'L' && c.ops[i - 1].kind == 'M' && c.ops[i].x == c.ops[i - 1].x &&
          c.ops[i].y != c.ops[i - 1].y)
        ++strokes;
    // The first column starts with single pixels; the last holds sample 767 alone.
    EXPECT_EQ(strokes, 22);
    EXPECT_EQ(c.Count('P'), 3);
  }
  v.zoom = 100;
  v.jumps = 0;
  {
    const RecordingCanvas c = trace(v);
    EXPECT_EQ(c.Count('L'), 0);
    EXPECT_EQ(c.Count('P'), 768);
  }
  // A jump of the threshold or more leaves single pixels.
  s.ch[0].samples = {0, 0, 2550, 2550};
  v.jumps = 20;  // 2550 steps at 5 V/div are 100 pixels
  {
    const RecordingCanvas c = trace(v);
    EXPECT_EQ(c.Count('P'), 2);
    EXPECT_EQ(c.Count('L'), 2);
  }
  // Erasing draws in the background colour, without the triangle.
  RecordingCanvas e;
  DrawChannel(e, v, s, 0, true);
  EXPECT_EQ(e.Count('T'), 0);
  for (const Op& o : e.ops) {
    if (o.kind == 'L' || o.kind == 'P') {
      EXPECT_EQ(o.color, kOscBackground);
    }
  }
}

TEST(OsciloskopTest, LabelsBelowOrAboveTheZeroLine) {
  OscState s;
  s.ch[0].samples = Ramp(10);
  s.ch[0].name = "Linka A";
  s.ch[0].offset = 1000;  // zero line at 280
  OscView v = Screen();
  v.labels = true;
  for (bool inverted : {false, true}) {
    s.ch[0].inverted = inverted;
    RecordingCanvas c;
    DrawChannel(c, v, s, 0, false);
    ASSERT_EQ(c.Count('S'), 1);
    const auto t =
        std::find_if(c.ops.begin(), c.ops.end(), [](const Op& o) { return o.kind == 'S'; });
    EXPECT_EQ(t->x, 5);
    EXPECT_EQ(t->y, inverted ? 280 - 5 - 13 : 285);
    EXPECT_EQ(t->text, "Linka A");
  }
  RecordingCanvas x;
  x.xorPen = true;
  DrawChannel(x, v, s, 0, false);
  EXPECT_EQ(x.Count('S'), 0) << "no label while dragging";
}

TEST(OsciloskopTest, SavedFiles) {
  OscState s;
  EXPECT_EQ(ShownChannelsText(s, 10), "Čas\x08\r\n");
  s.ch[2].shown = true;
  s.ch[0].name = "A";
  s.ch[2].name = "C";
  EXPECT_EQ(ShownChannelsText(s, 10),
            "Čas\x08"
            "A\x08"
            "C\r\n");
  s.ch[0].samples = {15300, 60};
  s.ch[2].samples = {510, 0, 1020};
  s.ch[1].samples = {1, 2, 3, 4, 5};  // not shown
  EXPECT_EQ(ShownChannelsText(s, 10),
            "Čas\x08"
            "A\x08"
            "C\r\n"
            "0.000\x08"
            "30.0000\x08"
            "1.0000\r\n"
            "0.130\x08"
            "0.1176\x08"
            "0.0000\r\n"
            "0.260\x08\x08"
            "2.0000\r\n");
  EXPECT_EQ(ChannelBinary(s.ch[0]), std::string("\xFF\x01", 2));
  EXPECT_EQ(ChannelText(s.ch[2]), "1.000\r\n0.000\r\n2.000\r\n");
  EXPECT_EQ(ChannelBinary(OscChannel{}), "");
}

// A node that notes when it is freed and whether its children were gone by then.
struct ProbeNode {
  ProbeNode(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  ~ProbeNode() { log.push_back(name + (Left || Right ? " before a child" : "")); }
  ProbeNode* Left = nullptr;
  ProbeNode* Right = nullptr;
  std::vector<std::string>& log;
  std::string name;
};

TEST(OsciloskopTest, FormulaTreeIsDisposedChildrenFirst) {
  std::vector<std::string> freed;
  auto* tree = new ProbeNode(freed, "root");
  tree->Left = new ProbeNode(freed, "L");
  tree->Left->Left = new ProbeNode(freed, "LL");
  tree->Left->Right = new ProbeNode(freed, "LR");
  tree->Right = new ProbeNode(freed, "R");
  tree->Right->Right = new ProbeNode(freed, "RR");
  DisposeTree(tree);
  EXPECT_EQ(tree, nullptr);
  EXPECT_EQ(freed, (std::vector<std::string>{"LL", "LR", "L", "RR", "R", "root"}));

  // The form's own tree goes the same way.
  auto* root = new TFormulaNode;
  root->Left = new TFormulaNode;
  root->Left->Right = new TFormulaNode;
  root->Right = new TFormulaNode;
  DisposeFormulaTree(root);  // leak-checked under the sanitizers
  EXPECT_EQ(root, nullptr);
  DisposeFormulaTree(root);
  EXPECT_EQ(root, nullptr);
}

}  // namespace
}  // namespace vemo
