// The KX panel's spectra without the window: chart points, bus blocks, files
// and the mouse edits.
#include "devices/kxpanel/GensaLorvinKXSpectrum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemo {
namespace {

using K = SpectrumKind;

// Feeds hand-made values into the four spectra and checks what the chart, the 32-byte transfer
// blocks, the text files and the mouse editor make of them. The near spectrum is the special case
// throughout: 1024 signed entries, four to a chart point, against 256 entries in the others. The
// editor tests call Redraw first, so that Shown starts from the spectrum's own values. Shift edits
// then reach the spectrum at once, while Ctrl edits change only Shown until Release.
std::string KXSpectrumLines(int count, int from) {
  std::string s;
  for (int i = 0; i < count; ++i) s += std::to_string(from + i) + "\r\n";
  return s;
}

TEST(GensaLorvinKXSpectrum, NearPointsAverageTheirFourEntries) {
  KXSpectra s;
  s.NearSpectrum[2] = 100;
  s.NearSpectrum[3] = -100;
  s.NearSpectrum[513] = 200;
  s.NearSpectrum[514] = 0;
  // Point p averages the magnitudes of entries 2p, 2p+1, 511+2p and 512+2p. Here (100 + 100 + 200
  // + 0) / 4 = 100; a mean that kept the signs would give 50.
  EXPECT_DOUBLE_EQ(KXPointValue(s, K::Blizke, 1), 100);
  EXPECT_DOUBLE_EQ(KXPointFrequency(0), 0);
  EXPECT_DOUBLE_EQ(KXPointFrequency(1), 31.25);
  // Points stand 31.25 Hz apart, so the last one is at 255 × 31.25 and 8000 Hz is already off the
  // chart.
  EXPECT_DOUBLE_EQ(KXPointFrequency(255), 7968.75);
  EXPECT_LT(KXPointFrequency(0), kKXAxisFrom);  // point 0 lies left of the axis
  // Element 511 belongs to points 0 and 255, 1023 to none.
  EXPECT_EQ(KXNearEntries(0), (std::array<int, 4>{0, 1, 511, 512}));
  EXPECT_EQ(KXNearEntries(255), (std::array<int, 4>{510, 511, 1021, 1022}));
  s.FarSpectrum[7] = 65535;
  EXPECT_DOUBLE_EQ(KXChart(s, K::Vzdalene)[7], 65535);
}

TEST(GensaLorvinKXSpectrum, TransfersAndBlocks) {
  struct Row {
    K kind;
    uint8_t stored, measured, start, mode;
    int blocks;
  };
  for (const Row& r : {Row{K::Blizke, 1, 5, 32, 4, 64}, Row{K::Vzdalene, 2, 6, 33, 5, 16},
                       Row{K::Mikrofon, 3, 7, 34, 6, 8}, Row{K::Reproduktor, 4, 8, 35, 7, 8}}) {
    const KXSpectrumTransfer& t = KXTransfer(r.kind);
    EXPECT_EQ(t.stored, r.stored);
    EXPECT_EQ(t.measured, r.measured);
    EXPECT_EQ(t.start, r.start);
    EXPECT_EQ(t.mode, r.mode);
    // Rounded up to whole 32-byte blocks: 1024 two-byte near entries need 64, 256 two-byte far
    // entries 16, and 256 one-byte entries 8.
    EXPECT_EQ((t.limit + kKXSpectrumBlock - 1) / kKXSpectrumBlock, r.blocks);
  }
  KXSpectra s;
  s.FarSpectrum[16] = 70000;  // its low 16 bits travel: 4464
  s.FarSpectrum[17] = 0x1234;
  // The position counts bytes, not entries: byte 32 is far entry 16 because each entry takes two
  // bytes, low byte first.
  auto b = KXSpectrumBlockAt(s, K::Vzdalene, 32);
  EXPECT_EQ(b[0] | b[1] << 8, 4464);
  EXPECT_EQ(b[2], 0x34);
  EXPECT_EQ(b[3], 0x12);
  s.NearSpectrum[1000] = -2;
  // Byte 2000 is near entry 1000, and -2 travels as 0xFFFE. The position need not be a multiple of
  // 32.
  b = KXSpectrumBlockAt(s, K::Blizke, 2000);
  EXPECT_EQ(b[0], 0xFE);
  EXPECT_EQ(b[1], 0xFF);
  s.SpeakerSpectrum[40] = 300;
  // Speaker entries take one byte, so entry 40 is byte 8 of the block at 32; 300 is sent as 300 -
  // 256 = 44.
  EXPECT_EQ(KXSpectrumBlockAt(s, K::Reproduktor, 32)[8], 300 & 0xFF);

  // Read back: near signed, far unsigned, bytes 0..255.
  KXSpectra r;
  uint8_t d[32];
  for (int i = 0; i < 32; ++i) d[i] = uint8_t(0xF0 + i % 16);
  KXPlaceSpectrumBlock(r, K::Blizke, 64, d);
  // The same two bytes, F0 then F1, give -3600 in the signed near spectrum and 61936 in the
  // unsigned far one.
  EXPECT_EQ(r.NearSpectrum[32], int16_t(0xF1F0));
  KXPlaceSpectrumBlock(r, K::Vzdalene, 64, d);
  EXPECT_EQ(r.FarSpectrum[32], 0xF1F0);
  // The last block: 224 + 32 = 256, so it fills the microphone spectrum exactly to its end.
  KXPlaceSpectrumBlock(r, K::Mikrofon, 224, d);
  EXPECT_EQ(r.MicSpectrum[224], 0xF0);
  EXPECT_EQ(r.MicSpectrum[255], 0xFF);
}

TEST(GensaLorvinKXSpectrum, Files) {
  KXSpectra s;
  s.NearSpectrum[0] = -5;
  s.NearSpectrum[1023] = 7;
  const std::string near = KXSpectrumFileText(s, K::Blizke);
  EXPECT_EQ(near.substr(0, 4), "-5\r\n");
  size_t lines = 0;
  for (char c : near) lines += c == '\n';
  EXPECT_EQ(lines, 1024u);
  EXPECT_EQ(near.substr(near.size() - 3), "7\r\n");

  size_t bad = 0;
  KXSpectra far;
  far.FarSpectrum.fill(9);
  // Lines past the 256th are ignored and do not make the load fail.
  ASSERT_TRUE(KXLoadSpectrumText(far, K::Vzdalene, KXSpectrumLines(300, 1), bad));
  EXPECT_EQ(far.FarSpectrum[0], 1);
  EXPECT_EQ(far.FarSpectrum[255], 256);
  ASSERT_TRUE(KXLoadSpectrumText(far, K::Vzdalene, KXSpectrumLines(100, 1), bad));
  EXPECT_EQ(far.FarSpectrum[99], 100);
  // A short file zeroes the remaining entries; without that, 101 to 256 from the previous load
  // would still be here.
  for (size_t i = 100; i < 256; ++i) EXPECT_EQ(far.FarSpectrum[i], 0) << i;

  // A bad line stops there: the values before it loaded, the rest kept.
  KXSpectra mic;
  mic.MicSpectrum.fill(50);
  EXPECT_FALSE(KXLoadSpectrumText(mic, K::Mikrofon, "1\r\n  2 rest\r\nx3\r\n4\r\n", bad));
  EXPECT_EQ(bad, 3u);
  EXPECT_EQ(mic.MicSpectrum[0], 1);
  EXPECT_EQ(mic.MicSpectrum[1], 2);
  EXPECT_EQ(mic.MicSpectrum[2], 50);
  EXPECT_EQ(KXSpectrumFileErrorText("a.MikrofonSpektrum", 3),
            "Chyba při čtení souboru a.MikrofonSpektrum (řádek 3)");
  // Near values keep their low 16 bits.
  KXSpectra n;
  ASSERT_TRUE(KXLoadSpectrumText(n, K::Blizke, "65535\r\n70000\r\n", bad));
  EXPECT_EQ(n.NearSpectrum[0], -1);
  EXPECT_EQ(n.NearSpectrum[1], 4464);
  EXPECT_EQ(n.NearSpectrum[2], 0);
}

TEST(GensaLorvinKXSpectrum, FieldsAndGraphPoints) {
  EXPECT_EQ(KXAecVolume(100), 100);
  // Only the low byte is kept: 300 - 256 = 44.
  EXPECT_EQ(KXAecVolume(300), 44);
  // 0 doubles as the answer for unusable text, which is why "0" itself is no valid ID.
  for (const char* no : {"", "x", "0", "256", "-3"}) EXPECT_EQ(KXRemoteId(no), 0) << no;
  EXPECT_EQ(KXRemoteId("255"), 255);
  EXPECT_EQ(KXRemoteId("12"), 12);

  int i = -1;
  double v = 0;
  // The nearest point is taken: 15 / 31.25 = 0.48 gives 0, and 103.75 / 31.25 = 3.32 below gives
  // 3.
  EXPECT_TRUE(KXGraphPoint(K::Blizke, 15.0, 10, i, v));  // left of 15.6 Hz
  EXPECT_EQ(i, 0);
  EXPECT_TRUE(KXGraphPoint(K::Vzdalene, 31.25 * 3 + 10, 32767, i, v));
  EXPECT_EQ(i, 3);
  EXPECT_DOUBLE_EQ(v, 32767);
  // The microphone's value limits are 0 and 127 inclusive, checked before any rounding, so 127.5
  // is refused.
  EXPECT_FALSE(KXGraphPoint(K::Mikrofon, 1000, 127.5, i, v));
  EXPECT_TRUE(KXGraphPoint(K::Mikrofon, 1000, 127, i, v));
  EXPECT_FALSE(KXGraphPoint(K::Mikrofon, 1000, -0.1, i, v));
  EXPECT_FALSE(KXGraphPoint(K::Reproduktor, 8000, 10, i, v));  // point 256
  EXPECT_FALSE(KXGraphPoint(K::Reproduktor, -20, 10, i, v));
}

TEST(GensaLorvinKXSpectrum, ShiftDrawsFlatRuns) {
  KXSpectra s;
  KXSpectrumEditor e;
  e.Redraw(s, K::Blizke);
  // The bool says whether the mouse is inside the chart's limits. All four near entries of the
  // point get the rounded value, while Shown keeps 40.4.
  e.Press(s, K::Blizke, EditModifier::Shift, true, 4, 40.4);
  EXPECT_EQ(e.EditIndex, 4);
  for (int n : KXNearEntries(4)) EXPECT_EQ(s.NearSpectrum[size_t(n)], 40);
  EXPECT_DOUBLE_EQ(e.Shown[4], 40.4);
  // The mouse can jump several points between two moves, so the run from the last EditIndex, 4, to
  // the new point 8 is filled with the new value.
  e.Move(s, K::Blizke, EditModifier::Shift, true, 8, 60);
  for (int p = 4; p <= 8; ++p) EXPECT_DOUBLE_EQ(e.Shown[size_t(p)], 60) << p;
  EXPECT_EQ(e.EditIndex, 8);
  e.Move(s, K::Blizke, EditModifier::Shift, false, 20, 60);  // outside the limits
  EXPECT_EQ(e.EditIndex, 8);
  e.Release(s, K::Blizke, EditModifier::Shift, true, 8, 60);
  EXPECT_EQ(e.EditIndex, 0);
  EXPECT_DOUBLE_EQ(e.Shown[6], 60);

  // A click at point 0 edits it; a value outside the limits does nothing.
  KXSpectra m;
  e.Redraw(m, K::Mikrofon);
  e.Press(m, K::Mikrofon, EditModifier::Shift, true, 0, 77);
  EXPECT_EQ(m.MicSpectrum[0], 77);
  e.Press(m, K::Mikrofon, EditModifier::Shift, false, 5, 200);
  EXPECT_EQ(m.MicSpectrum[5], 0);
}

TEST(GensaLorvinKXSpectrum, CtrlPullsABumpAroundTheAnchor) {
  // The bump reaches two points left of the anchor and five right, cut at the chart's ends. Both
  // end points weigh 0, so it joins the curve without a step.
  EXPECT_EQ(KXSpectrumEditor::BumpLo(3), 1);
  EXPECT_EQ(KXSpectrumEditor::BumpHi(3), 8);
  std::vector<int> w;
  for (int k = 1; k <= 8; ++k) w.push_back(KXSpectrumEditor::BumpWeight(3, k));
  EXPECT_EQ(w, (std::vector<int>{0, 1, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(KXSpectrumEditor::BumpHi(252), 255);

  KXSpectra s;
  s.FarSpectrum.fill(100);
  KXSpectrumEditor e;
  e.Redraw(s, K::Vzdalene);
  e.Press(s, K::Vzdalene, EditModifier::Ctrl, true, 3, 100);
  // D is 110 - 100 = 10. Moving sideways to point 4 leaves the anchor at 3, which has weight 5 and
  // so rises by the full D.
  e.Move(s, K::Vzdalene, EditModifier::Ctrl, true, 4, 110);
  // The preview: element + w × D / 5; the spectrum itself waits.
  EXPECT_DOUBLE_EQ(e.Shown[3], 110);
  EXPECT_DOUBLE_EQ(e.Shown[2], 102);
  EXPECT_DOUBLE_EQ(e.Shown[1], 100);
  EXPECT_DOUBLE_EQ(e.Shown[8], 100);
  EXPECT_EQ(s.FarSpectrum[3], 100);
  // The release applies the preview, wherever the mouse is let go.
  e.Release(s, K::Vzdalene, EditModifier::Ctrl, false, 0, 0);
  EXPECT_EQ(s.FarSpectrum[3], 110);
  // Weight 4 one point right of the anchor: 100 + 4 × 10 / 5 = 108.
  EXPECT_EQ(s.FarSpectrum[4], 108);
  EXPECT_EQ(s.FarSpectrum[8], 100);
  EXPECT_EQ(e.EditIndex, 0);

  // Near: entries scale by 1 + 0.5 × w × D / Ymax.
  KXSpectra n;
  for (auto& v : n.NearSpectrum) v = 100;
  n.NearSpectrum[2] = -100;  // point 1, a negative entry keeps its sign
  e.Redraw(n, K::Blizke);
  // Anchored at point 1 the bump starts at its anchor: 1 .. 6.
  e.Press(n, K::Blizke, EditModifier::Ctrl, true, 1, 100);
  e.Move(n, K::Blizke, EditModifier::Ctrl, true, 1, 120);
  EXPECT_DOUBLE_EQ(e.Shown[1], 100 * (1 + 0.5 * 5 * 20 / 100.0));
  // Ymax counts the points already recomputed: point 2 sees 150.
  EXPECT_DOUBLE_EQ(e.Shown[2], 100 * (1 + 0.5 * 4 * 20 / 150.0));
  EXPECT_DOUBLE_EQ(e.Shown[6], 100);
  // The release scales the entries afresh with Ymax taken from the preview, now 150, so entries of
  // point 1 end at 133 although Shown had 150.
  e.Release(n, K::Blizke, EditModifier::Ctrl, true, 1, 120);
  EXPECT_EQ(n.NearSpectrum[3], 133);  // 100 × (1 + 0.5 × 5 × 20 / 150)
  EXPECT_EQ(n.NearSpectrum[2], -133);
  EXPECT_EQ(n.NearSpectrum[514], 133);
  EXPECT_EQ(n.NearSpectrum[12], 100);  // point 6: weight 0
  EXPECT_EQ(n.NearSpectrum[0], 100);   // point 0 never moves
  // A release outside the limits leaves the near spectrum as it was.
  const auto before = n.NearSpectrum;
  e.Press(n, K::Blizke, EditModifier::Ctrl, true, 30, 100);
  e.Move(n, K::Blizke, EditModifier::Ctrl, true, 30, 200);
  // Unlike the far spectrum above, the near one drops the edit here, and Shown goes back to the
  // unedited curve.
  e.Release(n, K::Blizke, EditModifier::Ctrl, false, 0, 0);
  EXPECT_EQ(n.NearSpectrum, before);
  EXPECT_DOUBLE_EQ(e.Shown[30], 100);
}

TEST(GensaLorvinKXSpectrum, BumpsStayInRangeAndAFlatZeroChartStays) {
  KXSpectra n;
  for (auto& v : n.NearSpectrum) v = 30000;
  KXSpectrumEditor e;
  e.Redraw(n, K::Blizke);
  e.Press(n, K::Blizke, EditModifier::Ctrl, true, 50, 0);
  e.Move(n, K::Blizke, EditModifier::Ctrl, true, 50, 32767);
  e.Release(n, K::Blizke, EditModifier::Ctrl, true, 50, 32767);
  // Entry 100 is the first of point 50's four. The scaled value exceeds an int16_t and is held at
  // its maximum.
  EXPECT_EQ(n.NearSpectrum[100], 32767);  // not wrapped round to a negative
  KXSpectra z;
  e.Redraw(z, K::Blizke);
  e.Press(z, K::Blizke, EditModifier::Ctrl, true, 50, 0);
  e.Move(z, K::Blizke, EditModifier::Ctrl, true, 50, 500);
  // Ymax is 0 here, so the scale D / Ymax has no value; the chart must stay at 0 instead of
  // turning into NaN or infinity.
  EXPECT_DOUBLE_EQ(e.Shown[50], 0);
  e.Release(z, K::Blizke, EditModifier::Ctrl, true, 50, 500);
  EXPECT_EQ(z.NearSpectrum[100], 0);
}

TEST(GensaLorvinKXSpectrum, InversionOfTheCurves) {
  int32_t m = 0;
  double f = 0;
  ASSERT_TRUE(ReadInversion("0", "1.0", m, f));
  SpectrumCurve c{};
  c[0] = 1;
  c[1] = 127;
  c[2] = 50;
  // With M = 0 and F = 1 a value v becomes 127 - v: 1 gives 126 and 50 gives 77. For 127 the
  // result is 1, not 0.
  InvertCurve(c, m, f);
  EXPECT_EQ(c[0], 126);
  EXPECT_EQ(c[1], 1);
  EXPECT_EQ(c[2], 77);
  SpectrumCurve d{};
  for (size_t i = 0; i < d.size(); ++i) d[i] = int32_t(i % 102);
  InvertCurve(d, 100, 1);
  // With M = 100 the inputs 0 to 101 all end at the same 122.
  for (int32_t v : d) EXPECT_EQ(v, 122);
  // M = 127 would divide by zero: refused like the values out of range.
  for (auto [mt, ft] : {std::pair{"127", "1"}, {"-1", "1"}, {"0", "101"}, {"a", "1"}})
    EXPECT_FALSE(ReadInversion(mt, ft, m, f)) << mt << " " << ft;
}

}  // namespace
}  // namespace vemo
