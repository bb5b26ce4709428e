// The audio analyzer's verdicts and picture, the voltmeter's ranges, bars and
// history.
#include <gtest/gtest.h>

#include "tools/AudioAnalyzer.h"
#include "tools/Voltmetr.h"

namespace vemo {
namespace {

using Lines = std::vector<std::string>;

// A capture repeating `pattern` over all 768 readings.
TSampleBuffer Repeat(std::initializer_list<uint8_t> pattern) {
  TSampleBuffer b{};
  // An initializer_list has no index operator, hence begin()[...]. The pattern must not be empty.
  // Lengths 1 to 4 divide 768, so the pattern repeats whole and the average of the capture is
  // exactly that of the pattern.
  for (size_t i = 0; i < b.size(); ++i) b[i] = pattern.begin()[i % pattern.size()];
  return b;
}

// Runs the whole chain: the width gives the number of readings, these give maximum, minimum and
// average, and the verdict depends on those three and the situation alone.
Lines Judge(int32_t situation, const TSampleBuffer& b, int32_t width = 768) {
  return AudioDiagnosis(situation, MeasureAudioLevels(b, AudioReadingCount(width)));
}

TEST(AudioAnalyzerTest, CapturesJudgedPerSituation) {
  const TSampleBuffer flat = Repeat({0});
  // A reading of 85 is 10 V, so one step is 2/17 V. The mean step (26 + 85 + 60 + 67) / 4 = 59.5
  // gives 7 V.
  const TSampleBuffer call = Repeat({26, 85, 60, 67});  // 3.06 .. 10 V, average exactly 7 V
  const TSampleBuffer shorted = Repeat({8});            // 0.94 V
  const TSampleBuffer exactly13 = Repeat({110, 111});   // average 13 V exactly
  const TSampleBuffer high = Repeat({212, 213});        // 25 V
  // The missing configurator is reported in all five situations, even in the two that otherwise
  // give no verdict.
  for (int32_t s = 0; s < 5; ++s) EXPECT_EQ(Judge(s, flat), Lines{"Konfigurátor nepřipojen"}) << s;
  EXPECT_DOUBLE_EQ(MeasureAudioLevels(call, 768).Avg, 7.0);
  EXPECT_EQ(Judge(asHovor, call), Lines{"Signál optimální"});
  EXPECT_EQ(Judge(asHovor, shorted), Lines{"Zkrat nebo problém s linkou"});
  EXPECT_EQ(Judge(asKlid, shorted), Lines{"Zkrat nebo problém s linkou"});
  // Compared without tolerance on purpose: 13 V gives no line, while 11 V and 14 V each do, so a
  // slightly rounded average could land in a neighbouring verdict.
  EXPECT_EQ(MeasureAudioLevels(exactly13, 768).Avg, 13.0);
  EXPECT_EQ(Judge(asRozpojeno, exactly13), Lines{});
  // Several lines can apply at once, and their order is part of the result.
  EXPECT_EQ(Judge(asRozpojeno, shorted), (Lines{"Zkrat nebo problém s linkou", "Probíhá hovor"}));
  EXPECT_EQ(Judge(asRozpojeno, high), Lines{"Příliš vysoké napětí. Hrozí zničení systému !!!"});
  EXPECT_EQ(Judge(asHovorJedno, call), Lines{});
  EXPECT_EQ(Judge(asKlidJedno, shorted), Lines{});
}

TEST(AudioAnalyzerTest, LimitsAreStrict) {
  // Levels are given directly, as many of these values cannot be hit with whole sample steps. A
  // value exactly on a limit belongs to neither side: an average of 9.36 gives no line in asKlid,
  // 9.4 is already high.
  struct Case {
    int32_t situation;
    AudioLevels v;  // max, min, average
    Lines lines;
  } cases[] = {
      {asHovor, {12, 8, 10}, {"Průměrné napětí vysoké", "Příliš velký rozkmit signálu"}},
      {asHovor, {10, 2, 5}, {"Průměrné napětí nízké", "Příliš velký rozkmit signálu"}},
      {asHovor, {8, 6, 7}, {"Příliš malý rozkmit signálu"}},
      {asHovor, {10, 6, 7}, {"Příliš malý rozkmit signálu"}},
      {asHovor, {11.5, 4, 7}, {}},  // on the limits: neither too big nor optimal
      {asHovor, {10, 2.5, 7}, {}},
      {asHovor, {8.86, 4, 7}, {}},
      {asHovor, {10, 4, 9.36}, {}},
      {asHovor, {10, 4, 5.36}, {}},
      {asHovor, {1.99, 0, 1}, {"Zkrat nebo problém s linkou"}},
      {asHovor, {2, 1, 1.5}, {"Průměrné napětí nízké", "Příliš velký rozkmit signálu"}},
      {asKlid, {10, 9.5, 9.4}, {"Průměrné napětí vysoké"}},
      {asKlid, {6, 5, 5.3}, {"Průměrné napětí nízké"}},
      {asKlid, {8, 7, 9.36}, {}},
      {asRozpojeno, {10, 9, 9.36}, {}},
      {asRozpojeno, {10, 9, 9.5}, {"Příliš malé napájení"}},
      {asRozpojeno, {10, 9, 10}, {}},
      {asRozpojeno, {12, 10, 11}, {"Malé napájení, zhoršené parametry"}},
      {asRozpojeno, {15, 13, 14}, {"Napětí v pořádku"}},
      {asRozpojeno, {16, 15, 15.7}, {}},
      {asRozpojeno, {18, 16, 17}, {"Vysoké napětí"}},
      {asRozpojeno, {21, 19, 20}, {}},
      {asHovorJedno, {12, 1, 5}, {}},
      {asHovor, {0.19, 0, 0.1}, {"Konfigurátor nepřipojen"}},
  };
  // A short hides the other verdicts: a maximum of 1.99 gives only that line, while 2 is judged by
  // average and swing. Below that, 0.19 counts as no configurator instead of a short.
  for (const Case& c : cases)
    EXPECT_EQ(AudioDiagnosis(c.situation, c.v), c.lines)
        << c.situation << ": " << c.v.Max << " " << c.v.Min << " " << c.v.Avg;
}

TEST(AudioAnalyzerTest, OnlyTheFirstWidthReadingsCountAtMost768) {
  TSampleBuffer b = Repeat({85});
  // Puts the low readings at the front, so a narrow width sees a short and the full width sees
  // mostly 10 V.
  for (int i = 0; i < 100; ++i) b[size_t(i)] = 8;
  EXPECT_EQ(AudioReadingCount(100), 100);
  // A width above the capture is cut to its 768 readings; otherwise the measurement would run past
  // the buffer.
  EXPECT_EQ(AudioReadingCount(900), 768);
  EXPECT_EQ(Judge(asHovor, b, 100), Lines{"Zkrat nebo problém s linkou"});
  const AudioLevels wide = MeasureAudioLevels(b, AudioReadingCount(900));
  EXPECT_DOUBLE_EQ(wide.Max, 10.0);
  EXPECT_DOUBLE_EQ(wide.Min, SampleVolts(8));
  // 100 low and 668 high readings, averaged in steps before the conversion. The divisor is 768.0
  // because an integer division would drop the fraction.
  EXPECT_DOUBLE_EQ(wide.Avg, SampleVolts((100 * 8 + 668 * 85) / 768.0));
}

TEST(AudioAnalyzerTest, PicturesOfTheSituations) {
  // The lowest and highest reading and one between them, enough to show the scale and the
  // direction of the trace.
  const TSampleBuffer b = Repeat({0, 40, 255});
  // m = 150 on a box 300 high.
  AudioPicture p = AudioPictureFor(asHovor, b, 900, 300);
  // Colours are TColor values with red in the lowest byte, so 0xBFBFFF is a light red. The order
  // counts: the band 126 to 177 lies inside 81 to 235 and would be covered if it were painted
  // first.
  const std::vector<std::tuple<int32_t, int32_t, TColor>> hovor = {
      {0, 81, 0xBFBFFF}, {235, 300, 0xBFBFFF}, {81, 235, 0xBFFFBF}, {126, 177, 0xAAFFFF}};
  // Stops the test on a wrong count, as the loop indexes both lists together.
  ASSERT_EQ(p.Bands.size(), hovor.size());
  for (size_t i = 0; i < hovor.size(); ++i)
    EXPECT_EQ(std::tie(p.Bands[i].Top, p.Bands[i].Bottom, p.Bands[i].Color), hovor[i]) << i;
  ASSERT_EQ(p.Labels.size(), 3u);
  EXPECT_EQ(std::tie(p.Labels[0].X, p.Labels[0].Y, p.Labels[0].Text, p.Labels[0].Background),
            std::make_tuple(10, 42, std::string("Zkreslení"), TColor(0xBFBFFF)));
  EXPECT_EQ(std::tie(p.Labels[1].Y, p.Labels[1].Text),
            std::make_tuple(94, std::string("Správný rozkmit")));
  EXPECT_EQ(std::tie(p.Labels[2].Y, p.Labels[2].Text),
            std::make_tuple(142, std::string("Malý rozkmit")));
  ASSERT_EQ(p.Trace.size(), 768u) << "a box wider than the capture draws 768 readings";
  // Two pixels per step upwards from row 277: 277 - 2 * 40 = 197. The last value is negative, so
  // the trace is not clipped to the box.
  EXPECT_EQ((std::vector<int32_t>(p.Trace.begin(), p.Trace.begin() + 3)),
            (std::vector<int32_t>{277, 197, 277 - 510}));

  p = AudioPictureFor(asKlid, b, 200, 300);
  ASSERT_EQ(p.Bands.size(), 3u);
  EXPECT_EQ(std::tie(p.Bands[2].Top, p.Bands[2].Bottom), std::make_tuple(118, 186));
  // Here the box is narrower than the capture, so its width sets the number of points.
  EXPECT_EQ(p.Trace.size(), 200u);

  p = AudioPictureFor(asRozpojeno, b, 900, 300);
  // The full red band 0 to 107 comes after the light one from 0 to 144 and covers its upper part.
  const std::vector<std::tuple<int32_t, int32_t, TColor>> rozpojeno = {{0, 144, 0xBFBFFF},
                                                                       {0, 107, 0x0000FF},
                                                                       {144, 167, 0xBFFFBF},
                                                                       {167, 192, 0xAAFFFF},
                                                                       {192, 300, 0xBFBFFF}};
  ASSERT_EQ(p.Bands.size(), rozpojeno.size());
  for (size_t i = 0; i < rozpojeno.size(); ++i)
    EXPECT_EQ(std::tie(p.Bands[i].Top, p.Bands[i].Bottom, p.Bands[i].Color), rozpojeno[i]) << i;
  EXPECT_EQ((std::vector<int32_t>(p.Trace.begin(), p.Trace.begin() + 3)),
            (std::vector<int32_t>{277, 237, 22}));  // one pixel per step

  // These two situations get one white band over the full height, a label and no trace, whatever
  // was captured.
  for (int32_t s : {asHovorJedno, asKlidJedno}) {
    p = AudioPictureFor(s, b, 900, 300);
    ASSERT_EQ(p.Bands.size(), 1u);
    EXPECT_EQ(std::tie(p.Bands[0].Top, p.Bands[0].Bottom, p.Bands[0].Color),
              std::make_tuple(0, 300, clWhite));
    ASSERT_EQ(p.Labels.size(), 1u);
    EXPECT_EQ(std::tie(p.Labels[0].X, p.Labels[0].Y, p.Labels[0].Text),
              std::make_tuple(100, 140, std::string("Nenaprogramováno")));
    EXPECT_TRUE(p.Trace.empty());
  }
}

TEST(AudioAnalyzerTest, HelpPagePerSituation) {
  // The pages lie in a folder named in the path itself; the doubled backslash is a single one in
  // the string.
  EXPECT_EQ(AudioHelpFile(asHovor), "AudioAnalyzer\\Hovor.htm");
  EXPECT_EQ(AudioHelpFile(asKlid), "AudioAnalyzer\\Klidová úroveň při spojení.htm");
}

TEST(VoltmetrTest, RangesColoursAndTexts) {
  // Each input has its own limits and both ends of the normal range belong to it: 12 to 18, 4 to
  // 5.5 and 6 to 18 V. Yellow lies only below normal, from 6, 3 and 3 V; anything above normal is
  // red at once.
  struct Case {
    int32_t which;
    double v;
    VoltRange range;
  } cases[] = {
      {vvNapajeni, 11.9, VoltRange::Yellow}, {vvNapajeni, 12.0, VoltRange::Normal},
      {vvNapajeni, 18.0, VoltRange::Normal}, {vvNapajeni, 18.1, VoltRange::Red},
      {vvNapajeni, 6.0, VoltRange::Yellow},  {vvNapajeni, 5.9, VoltRange::Red},
      {vvDigital, 3.0, VoltRange::Yellow},   {vvDigital, 2.99, VoltRange::Red},
      {vvDigital, 3.99, VoltRange::Yellow},  {vvDigital, 4.0, VoltRange::Normal},
      {vvDigital, 5.5, VoltRange::Normal},   {vvDigital, 5.51, VoltRange::Red},
      {vvAudio, 2.9, VoltRange::Red},        {vvAudio, 3.0, VoltRange::Yellow},
      {vvAudio, 5.9, VoltRange::Yellow},     {vvAudio, 6.0, VoltRange::Normal},
      {vvAudio, 18.0, VoltRange::Normal},    {vvAudio, 18.1, VoltRange::Red},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VoltmetrRange(c.which, c.v), c.range) << c.which << " " << c.v;
  EXPECT_EQ(VoltmetrTextColor(VoltRange::Red), 0x0000FFu);
  EXPECT_EQ(VoltmetrTextColor(VoltRange::Yellow), 0x00FFFFu);
  // Normal text keeps the default colour, while a normal bar needs a colour of its own.
  EXPECT_EQ(VoltmetrTextColor(VoltRange::Normal), clDefault);
  EXPECT_EQ(VoltmetrBarColor(VoltRange::Red), 0x0000FFu);
  // The yellow of the bar is darker than that of the text, so the two functions cannot share one
  // table.
  EXPECT_EQ(VoltmetrBarColor(VoltRange::Yellow), 0x00DFDFu);
  EXPECT_EQ(VoltmetrBarColor(VoltRange::Normal), 0x008000u);
  EXPECT_EQ(VoltmetrText(12.34), "12.34 V");
  EXPECT_EQ(VoltmetrText(5), "5.00 V");
}

TEST(VoltmetrTest, BarsOnTheirScales) {
  // A full bar is 40 rows, for 20 V on vvNapajeni and 8 V on vvDigital; vvAudio also has two rows
  // per volt. Higher voltages stay at 40. Rounding shows at 0.25 V, 0.5 rows giving 0, and at 0.75
  // V, 1.5 rows giving 2.
  struct Case {
    int32_t which;
    double v;
    int32_t rows;
  } cases[] = {
      {vvNapajeni, 10, 20}, {vvNapajeni, 20, 40},  {vvNapajeni, 25, 40},
      {vvNapajeni, 0, 0},   {vvNapajeni, 0.25, 0}, {vvNapajeni, 0.75, 2},  // halves to even
      {vvDigital, 4, 20},   {vvDigital, 8, 40},    {vvAudio, 15, 30},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VoltmetrBarHeight(c.which, c.v), c.rows) << c.which << " " << c.v;
}

TEST(VoltmetrTest, HistoryScrollsOneColumnPerReadingOnceFull) {
  VoltmetrHistory h;
  // The three inputs get different fractions, so a mixed-up input is noticed. Halves and quarters
  // are exact in binary, which allows comparison without tolerance.
  auto reading = [](int n) { return std::array<double, 3>{double(n), n + 0.5, n + 0.25}; };
  // True comes back only for the first reading of an empty history; the second already gives
  // false.
  EXPECT_TRUE(h.Add(reading(0)));
  EXPECT_FALSE(h.Add(reading(1)));
  // Fills columns 2 to 320 without scrolling, so reading 0 is still in column 0 afterwards.
  for (int n = 2; n < 321; ++n) h.Add(reading(n));
  EXPECT_EQ(h.Columns(), 321);
  EXPECT_EQ(h.At(vvNapajeni, 0), 0);
  EXPECT_EQ(h.At(vvNapajeni, 320), 320);
  for (int n = 321; n < 400; ++n) {
    h.Add(reading(n));
    ASSERT_EQ(h.Columns(), 321);
    ASSERT_EQ(h.At(vvNapajeni, 320), n) << "the newest is always at column 320";
    // Each further reading drops the oldest one: after reading 321, column 0 holds reading 1.
    ASSERT_EQ(h.At(vvNapajeni, 0), n - 320);
  }
  EXPECT_EQ(h.At(vvDigital, 320), 399.5);
  // Column 319 is one reading back, number 398, and vvAudio adds 0.25.
  EXPECT_EQ(h.At(vvAudio, 319), 398.25);
  h.Clear();
  EXPECT_EQ(h.Columns(), 0);
  // Clearing also restores the first-reading state, so Add() returns true again.
  EXPECT_TRUE(h.Add(reading(7)));
}

}  // namespace
}  // namespace vemo
