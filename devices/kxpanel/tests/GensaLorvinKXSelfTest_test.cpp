// The KX self-test's limits and report spans without the window.
#include "devices/kxpanel/GensaLorvinKXSelfTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace vemo {
namespace {

// The verdict span of item `index` (label, verdict, line per item).
std::string KXSelfTestVerdictOf(const KXSpans& p, size_t index = 0) {
  size_t seen = 0;
  // Finds the verdict as the span just before the item's Line span, since an item can have more
  // than two spans ahead of it. Comparing i + 1 with the size keeps an empty list from wrapping
  // below zero. With too few items the result is "?", which matches no verdict.
  for (size_t i = 0; i + 1 < p.size(); ++i)
    if (p[i + 1].fmt == KXFmt::Line && seen++ == index) return p[i].text;
  return "?";
}

std::string KXSelfTestJudged(const KXItem& item) {
  KXSpans p;
  KXJudgeItem(item, p);
  return KXSelfTestVerdictOf(p);
}

// Readings that get [OK] at rest, in the order of KXRail, where D stands before A. Tests change
// single values in a copy, so only the changed rail can cause another verdict.
KXRails KXSelfTestSoundRails() {
  return {15.0, 5.0, 14.8, 0.1, 0.1, 0.2, 5.0, 3.3, 1.8};
}

TEST(GensaLorvinKXSelfTest, RestItemsWriteValueUnitAndVerdictInTheirFormats) {
  KXSpans p;
  KXRails r = KXSelfTestSoundRails();
  r[krSupply] = 12.3;
  KXJudgeItems(KXRestItems(r), p);
  // Nine rails of three spans each: label with value, verdict, line end. The last rail therefore
  // starts at 8 * 3 = 24.
  ASSERT_EQ(p.size(), 27u);
  EXPECT_EQ(p[0], (KXSpan{"Napájecí napětí = 12.30V ", KXFmt::Info}));
  EXPECT_EQ(p[1], (KXSpan{"[Nízké]", KXFmt::Selhalo}));
  EXPECT_EQ(p[2].fmt, KXFmt::Line);
  EXPECT_EQ(p[24].text, "CX 1.8V = 1.80V ");
  EXPECT_EQ(p[25], (KXSpan{"[OK]", KXFmt::OK}));
}

TEST(GensaLorvinKXSelfTest, RestLimits) {
  struct Case {
    KXRail rail;
    double value;
    const char* verdict;
  };
  // The limits of A move with the supply, so the supply is fixed at 15: A at exactly 15 passes,
  // and one hundredth more is too high. The value is a float, and the case just above it is
  // rounded to float as well.
  const float supply = 15.0f;
  // The wider fault wins where two limits are passed: D at 5.2 is merely high, but at 6.6 it is a
  // short to plus or A. NAN compares false with any limit and must still get a verdict, [Selhalo].
  for (const Case& c : {Case{krSupply, 12.00, "[Nízké]"},
                        Case{krSupply, 13, "[OK]"},
                        Case{krSupply, 20, "[OK]"},
                        Case{krSupply, 22, "[Vysoké]"},
                        Case{krSupply, 25, "[Vysoké]"},
                        Case{krA, 0.9, "[Zkrat]"},
                        Case{krA, 13.9, "[Nízké]"},
                        Case{krA, supply, "[OK]"},
                        Case{krA, double(float(supply + 0.01f)), "[Vysoké]"},
                        Case{krD, 0.4, "[Zkrat]"},
                        Case{krD, 4.4, "[Nízké]"},
                        Case{krD, 6.6, "[Zkrat na + nebo A]"},
                        Case{krD, 5.2, "[Vysoké]"},
                        Case{krLineStab, 5, "[Zkrat na plus]"},
                        Case{krLineStab, 0.6, "[Nelze vypnout]"},
                        Case{krLineOut, 4.85, "[Zkrat na plus]"},
                        Case{krAnalogInt, 14.9, "[Porucha v měřícím obvodu]"},
                        Case{krAnalogInt, 0.51, "[Nelze vypnout]"},
                        Case{kr5V, 5.11, "[Vysoké]"},
                        Case{kr5V, 4.79, "[Nízké]"},
                        Case{krAVCC, 3.0, "[Nízké]"},
                        Case{kr1V8, 2.01, "[Vysoké]"},
                        Case{kr1V8, NAN, "[Selhalo]"}}) {
    KXRails r = KXSelfTestSoundRails();
    // The supply is set before the rail under test, so that a krSupply case overwrites it with its
    // own value.
    r[krSupply] = supply;
    r[c.rail] = c.value;
    const std::vector<KXItem> items = KXRestItems(r);
    KXSpans p;
    KXJudgeItems(items, p);
    // The items list A before D, while the enum has D before A, so these two change places; for
    // the other rails the enum value is the item's number.
    EXPECT_EQ(KXSelfTestVerdictOf(p, size_t(c.rail == krA   ? 1
                                            : c.rail == krD ? 2
                                                            : c.rail)),
              c.verdict)
        << c.rail << " " << c.value;
  }
}

TEST(GensaLorvinKXSelfTest, LineAndPullUpLimits) {
  const double s = 15;
  // Builds the readings with the line switched on: a is rail A and ai the analog one, judged as
  // items 2 and 3 against a supply of 15.
  auto lineOn = [&](double a, double ai, size_t item) {
    KXRails r{15, 5, a, 4.7, 2.5, ai, 5, 3.3, 1.8};
    KXSpans p;
    KXJudgeItems(KXLineOnItems(r, s), p);
    return KXSelfTestVerdictOf(p, item);
  };
  EXPECT_EQ(lineOn(10.5, 10.4, 2), "[OK]");
  EXPECT_EQ(lineOn(10.5, 10.4, 3), "[OK]");
  EXPECT_EQ(lineOn(12.1, 10.4, 2), "[Vysoké]");
  EXPECT_EQ(lineOn(10.5, 12.5, 3), "[Vysoké]");
  EXPECT_EQ(lineOn(6, 0.5, 3), "[Nesepnuto]");      // not switched, A high
  EXPECT_EQ(lineOn(10.0, 10.6, 3), "[Nesepnuto]");  // apart by more than 0.5
  // The two values are within 0.5 of each other, so the line counts as switched and the level
  // itself is judged.
  EXPECT_EQ(lineOn(8.5, 8.4, 3), "[Nízké]");
  EXPECT_EQ(KXSelfTestJudged(KXInputLineItem(14.99, s)), "[OK]");
  EXPECT_EQ(KXSelfTestJudged(KXInputLineItem(15, s)), "[Vysoké]");  // not below the supply
  EXPECT_EQ(KXSelfTestJudged(KXInputLineItem(13.4, s)), "[Nízké]");
  // The limits follow the second argument, the reference: with 14.5 as reference 14.0 passes, but
  // 14.45 is already too close to it and counts as high.
  EXPECT_EQ(KXSelfTestJudged(KXMeasureLineItem(14.0, 14.5)), "[OK]");
  EXPECT_EQ(KXSelfTestJudged(KXMeasureLineItem(14.45, 14.5)), "[Vysoké]");
  EXPECT_EQ(KXSelfTestJudged(KXMeasureLineItem(13.6, 14.5)), "[Nízké]");
  EXPECT_EQ(KXSelfTestJudged(KXMeasureLineItem(0.5, 14.5)), "[Zkrat]");
  // Item 0 is A and item 1 is D, although the readings are passed with D first. The last two
  // arguments, 15 and 5, are the levels the lines would have if something still pulled them up.
  auto pullUp = [&](double a, double d, size_t item) {
    KXSpans p;
    KXJudgeItems(KXPullUpItems({15, d, a, 0, 0, 0, 5, 3.3, 1.8}, s, 5.0), p);
    return KXSelfTestVerdictOf(p, item);
  };
  EXPECT_EQ(pullUp(0.3, 0.2, 0), "[OK]");
  EXPECT_EQ(pullUp(0.3, 0.2, 1), "[OK]");
  // With the pull-up off both lines should fall to nearly nothing. A at 13.5 is still close to the
  // supply, so it cannot be switched off or another master holds it; 1.5 is neither low nor pulled
  // up and is a plain error.
  EXPECT_EQ(pullUp(13.5, 0.2, 0), "[Nelze vypnout/Více master]");
  EXPECT_EQ(pullUp(1.5, 0.2, 0), "[Chyba]");
  EXPECT_EQ(pullUp(0.3, 5.1, 1), "[Vysoké]");  // 5.1 or more
  EXPECT_EQ(pullUp(0.3, 4.95, 1), "[Nelze vypnout/Více master]");
}

TEST(GensaLorvinKXSelfTest, PresetsOfTheSteps) {
  using B = std::vector<uint8_t>;
  // The first byte is a set of bits: 12 at rest, 13 and 15 add the lowest one or two, and 29 and
  // 31 are those same values plus 16.
  EXPECT_EQ(KXPresetBytes(KXPreset::Rest), (B{12, 12, 0, 0, 0, 0, 0}));
  EXPECT_EQ(KXPresetBytes(KXPreset::LineOn), (B{15, 12, 0, 0, 0, 0, 0}));
  EXPECT_EQ(KXPresetBytes(KXPreset::LineIn), (B{13, 12, 0, 0, 0, 0, 0}));
  EXPECT_EQ(KXPresetBytes(KXPreset::LineMeasure), (B{29, 12, 0, 0, 0, 0, 0}));
  EXPECT_EQ(KXPresetBytes(KXPreset::NoPullUp), (B{0, 12, 0, 0, 0, 0, 0}));
  // Balance puts its argument into the third byte. Boards is called with the same 8 and leaves
  // that byte 0.
  EXPECT_EQ(KXPresetBytes(KXPreset::Balance, 8), (B{31, 12, 8, 0, 0, 0, 0}));
  EXPECT_EQ(KXPresetBytes(KXPreset::Boards, 8), (B{12, 12, 0, 0, 0, 0, 7}));
}

TEST(GensaLorvinKXSelfTest, PeripheralAndI2CVerdicts) {
  KXSpans p;
  // A set bit means the line is free. 0x05 lacks bit 1, which is SDA of the first bus, and bits 4
  // and 5, both lines of the second. 0x37 has all five bits that matter.
  KXPeripheralLines(0x05, p);
  EXPECT_EQ(p[0], (KXSpan{"Zkraty system I2C ", KXFmt::Info}));
  EXPECT_EQ(p[1], (KXSpan{"[SDA]", KXFmt::Selhalo}));
  EXPECT_EQ(p[4], (KXSpan{"[SCL,SDA]", KXFmt::Selhalo}));
  p.clear();
  KXPeripheralLines(0, p);
  EXPECT_EQ(p[1].text, "[SCL,SDA,INT]");
  p.clear();
  KXPeripheralLines(0x37, p);
  EXPECT_EQ(KXSelfTestVerdictOf(p, 0), "[OK]");
  EXPECT_EQ(KXSelfTestVerdictOf(p, 1), "[OK]");

  p.clear();
  KXPeripheralVolumes(100, 100, p);
  // Volumes are bytes shown as percent of 255: 100 / 255 is 39 %. The second line is also compared
  // with the first, so equal values are reported there.
  EXPECT_EQ(p[0].text, "Hlasitost reproduktoru = 39% ");
  EXPECT_EQ(KXSelfTestVerdictOf(p, 1), "[Stejná jako reproduktor]");
  p.clear();
  KXPeripheralVolumes(0, 255, p);
  EXPECT_EQ(KXSelfTestVerdictOf(p, 0), "[Nulová]");
  EXPECT_EQ(p[3].text, "Hlasitost mikrofonu = 100% ");
  EXPECT_EQ(KXSelfTestVerdictOf(p, 1), "[Maximální]");

  // Bit 0x40 of the first argument concerns only the INT line, whose item starts at span 2 * 3 =
  // 6; the codec bus still counts as good.
  KXI2CResult r = KXI2CTestSpans(0x40, 0, 0, 0);
  EXPECT_FALSE(r.intOk);
  EXPECT_TRUE(r.codecBusOk);
  EXPECT_EQ(r.spans[6], (KXSpan{"System I2C INT ", KXFmt::Info}));
  EXPECT_EQ(r.spans[7], (KXSpan{"[Nefunkční výstup]", KXFmt::Selhalo}));
  // The second and fourth arguments are status codes. 7 is known and reads NAK in item 3; 0x2A has
  // no text and is shown as a number in item 6.
  r = KXI2CTestSpans(0x11, 7, 0x22, 0x2A);
  EXPECT_TRUE(r.intOk);
  EXPECT_FALSE(r.codecBusOk);
  EXPECT_EQ(KXSelfTestVerdictOf(r.spans, 0), "[Zkrat na zem,Nefunkční výstup]");
  EXPECT_EQ(KXSelfTestVerdictOf(r.spans, 3), "[NAK]");
  EXPECT_EQ(KXSelfTestVerdictOf(r.spans, 5), "[Zkrat na zem,Nefunkční výstup]");
  EXPECT_EQ(KXSelfTestVerdictOf(r.spans, 6), "[Chyba 0x2A]");
  const char* texts[] = {"OK",
                         "Chybná rychlost",
                         "Zkrat SCL",
                         "Zkrat SDA",
                         "SCL blokováno",
                         "SDA blokováno",
                         "Kolize sběrnice",
                         "NAK",
                         "Nemohu spustit"};
  for (uint8_t c = 0; c < 9; ++c) EXPECT_EQ(I2cStatusText(c), texts[c]);
  EXPECT_EQ(I2cStatusText(0xFF), "Chyba 0xFF");
}

TEST(GensaLorvinKXSelfTest, ModuleListNamesWhatIsMissing) {
  uint8_t a[64] = {};
  // The length byte is 9 when there are no pairs, so 9 + 4 announces two pairs of address and
  // kind, starting at byte 8.
  a[3] = 9 + 4;
  a[8] = 0x46, a[9] = 23, a[10] = 0x12, a[11] = 0;
  const KXSpans p = KXModuleListSpans(a);
  // Found modules take three spans and missing ones two: 2 * 3 + 2 * 2 = 10. The missing ones come
  // after the list.
  ASSERT_EQ(p.size(), 10u);
  EXPECT_EQ(p[0], (KXSpan{"SystemI2C: ", KXFmt::Info}));
  EXPECT_EQ(p[1], (KXSpan{"[0x46] Klávesnice KX", KXFmt::OK}));
  EXPECT_EQ(p[6], (KXSpan{"SystemI2C: chybí [0x14] Vrch Lorvin", KXFmt::Selhalo}));
  EXPECT_EQ(p[8], (KXSpan{"SystemI2C: chybí [0x52] Senzor osvětlení", KXFmt::Selhalo}));
  a[3] = 9 + 4 + 1;  // an odd byte is no pair
  a[10] = 0x14, a[11] = 24;
  // Address 0xA4 is 0x52 shifted left by one and stands for the light sensor. It is not counted
  // until the length covers its pair, so the first check still has one missing: 3 + 3 + 2 = 8.
  a[12] = 0xA4;
  EXPECT_EQ(KXModuleListSpans(a).size(), 8u);
  a[3] = 9 + 6;
  EXPECT_EQ(KXModuleListSpans(a).size(), 9u);  // both there
  a[3] = 3;                                    // shorter than no pairs
  EXPECT_EQ(KXModuleListSpans(a).size(), 4u);
}

TEST(GensaLorvinKXSelfTest, CodecPinsAndBalance) {
  bool known = false;
  EXPECT_EQ(KXCodecTypeSpan(7, known), (KXSpan{"[CX20707]", KXFmt::OK}));
  EXPECT_TRUE(known);
  // known is written again by each call; it was true before this one and has to turn false.
  EXPECT_EQ(KXCodecTypeSpan(0x1F, known), (KXSpan{"[0x1F]", KXFmt::Chyba}));
  EXPECT_FALSE(known);
  KXCodecTypeSpan(0, known);
  EXPECT_FALSE(known);
  KXCodecTypeSpan(10, known);
  EXPECT_FALSE(known);

  // Each set bit adds its number to the text: 0x15 is bits 0, 2 and 4.
  EXPECT_EQ(KXPinsVerdict(0x15), (Verdict{"[024]", false}));
  EXPECT_EQ(KXPinsVerdict(0), (Verdict{"[OK]", true}));
  EXPECT_EQ(KXPinsVerdict(0xE0), (Verdict{"[OK]", true}));  // no pin above 4
  EXPECT_EQ(KXPinsVerdict(0x1F).text, "[01234]");

  // Passing takes both a successful read and the byte 0x5A; either one alone is not enough.
  EXPECT_TRUE(KXCodecEepromVerdict(true, 0x5A).ok);
  EXPECT_FALSE(KXCodecEepromVerdict(true, 0).ok);
  EXPECT_EQ(KXCodecEepromVerdict(true, 0xFF).text, "[Chyba]");
  EXPECT_FALSE(KXCodecEepromVerdict(false, 0x5A).ok);

  // Each reading must differ from the one before by more than 2 %, in either direction. From 1000
  // to 1019 is too little, from 1019 to 1040 is 21 and passes, and a step of exactly 20 fails.
  int32_t prev = 1000;
  const std::pair<int32_t, const char*> steps[] = {
      {1019, "[Chyba]"}, {1040, "[OK]"}, {1041, "[Chyba]"}, {1100, "[OK]"}, {900, "[OK]"}};
  for (const auto& [x, verdict] : steps) {
    EXPECT_EQ(KXBalanceVerdict(1000, prev, x).text, verdict) << x;
    // The next step is measured from this reading. Against the first one, 1041 would differ by 41
    // and pass, though it moved by just 1.
    prev = x;
  }
  EXPECT_EQ(KXBalanceVerdict(1000, 1000, 980).text, "[Chyba]");  // 2 % is too little
  EXPECT_EQ(KXBalanceVerdict(1000, 1000, 1021).text, "[OK]");
}

TEST(GensaLorvinKXSelfTest, MicrophoneLevelsAndVerdicts) {
  std::array<int32_t, 256> bins{};
  bins[0] = 99999;  // the scale, not a bin
  // The first level is the highest bin of all, the second the highest in the main band, the third
  // the highest outside it. Bin 37 is still in the band, since its 2900 does not show up in the
  // third level; 38 is outside.
  bins[1] = 120, bins[27] = 3000, bins[37] = 2900, bins[38] = 250, bins[255] = 80;
  EXPECT_EQ(KXMicLevelsOf(bins), (KXMicLevels{3000, 3000, 250}));
  // Bin 26 is just below the band, so it raises the first and third levels and leaves the second
  // alone.
  bins[26] = 3100;
  EXPECT_EQ(KXMicLevelsOf(bins), (KXMicLevels{3100, 3000, 3100}));

  struct Case {
    bool overload;
    KXMicLevels l;
    const char* verdict;
  };
  // The order of the checks matters. Overload comes before anything else, and harmonics come
  // before a weak main band: 3000, 2900, 3000 fits both and is reported as harmonics. A third
  // level of 200 still passes.
  for (const Case& c :
       {Case{false, {3000, 3000, 250}, "[Vyšší harmonické]"},
        Case{false, {3000, 3000, 150}, "[OK]"}, Case{false, {3000, 3000, 200}, "[OK]"},
        Case{false, {3000, 2900, 3000}, "[Vyšší harmonické]"},
        Case{false, {3000, 2900, 100}, "[Slabé hlavní spektrum]"},
        Case{false, {1799, 1799, 0}, "[Slabé]"}, Case{false, {9, 9, 0}, "[Chyba mikrofonu]"},
        Case{false, {6001, 6001, 0}, "[Silné]"}, Case{true, {3000, 3000, 0}, "[Přebuzeno]"}})
    EXPECT_EQ(KXAcousticVerdict(c.overload, c.l).text, c.verdict) << c.l.total << " " << c.l.side;
  EXPECT_EQ(KXQuietVerdict(false, 50).text, "[OK]");
  EXPECT_EQ(KXQuietVerdict(false, 301).text, "[Okolní hluk!]");
  EXPECT_EQ(KXQuietVerdict(false, 9).text, "[Chyba mikrofonu]");
  // Overload decides even when the level alone would pass.
  EXPECT_EQ(KXQuietVerdict(true, 50).text, "[Přebuzeno]");
}

TEST(GensaLorvinKXSelfTest, BoardVoltsAndVerdicts) {
  EXPECT_EQ(KXBoardVolts(255), 5.0f);
  // A byte covers 0 to 5 V, so 128 is 2.51 V.
  EXPECT_EQ(KXBoardVolts(128), float(128) * 5.0f / 255.0f);
  KXSpans p;
  bool safe = true;
  // 153 * 5 / 255 is 3.00 V. A disconnected second input, 50 or 0.98 V, is reported but does not
  // clear the flag; the short to plus in the next call does.
  KXVideoSpans(153, 50, p, safe);
  EXPECT_TRUE(safe);
  EXPECT_EQ(p[0].text, "MV+ = 3.00V ");
  EXPECT_EQ(KXSelfTestVerdictOf(p, 0), "[OK]");
  EXPECT_EQ(KXSelfTestVerdictOf(p, 1), "[Odpojeno]");
  p.clear();
  KXVideoSpans(255, 153, p, safe);
  EXPECT_FALSE(safe);
  EXPECT_EQ(p[0].text, "MV+ = 5.00V ");
  EXPECT_EQ(KXSelfTestVerdictOf(p, 0), "[Zkrat na +]");

  // Bytes 8..25: version, D9, D7, D6, D2, D3, D4, camera, light, OT, V+, V-,
  // Mvys, proximity, D5 on, D5 off, NK, light (MCU).
  uint8_t a[32] = {0,   0,   0,  0,  0,   0,   0,   0,   2,   135, 119, 96, 139,
                   156, 166, 59, 43, 204, 128, 112, 128, 240, 71,  13,  90, 90};
  // The bytes are captured by reference, so each call judges them as last changed. The changes
  // below add up and are never undone.
  auto verdicts = [&a]() {
    KXSpans out;
    KXAudioBoardSpans(a, out);
    return out;
  };
  KXSpans good = verdicts();
  for (const KXSpan& span : good) EXPECT_NE(span.fmt, KXFmt::Selhalo) << span.text;
  EXPECT_EQ(good[0].text, "Napětí D6 = 1.88V ");
  EXPECT_EQ(good[18].text, "Napájení kamery = 4.97V ");
  EXPECT_EQ(good[21].text, "Přísvit, R37: 0.84V ");
  EXPECT_EQ(good[22], (KXSpan{"103mA ", KXFmt::Info}));
  a[18] = 128, a[19] = 127;
  const KXSpans shorted = verdicts();
  // Takes the first span that begins with the label and joins the next one to it. For the light,
  // that next span is the current when there is one, otherwise the verdict.
  auto find = [](const KXSpans& p, const std::string& label) {
    for (size_t i = 0; i + 1 < p.size(); ++i)
      if (p[i].text.rfind(label, 0) == 0) return p[i].text + p[i + 1].text;
    return std::string("?");
  };
  // 128 and 127 are 2.51 V and 2.49 V. Each could pass alone, but they are too close together, and
  // the short is reported on the V- line only.
  EXPECT_EQ(find(shorted, "V+ = "), "V+ = 2.51V [OK]");
  EXPECT_EQ(find(shorted, "V- = "), "V- = 2.49V [Zkrat V+ a V-]");
  a[16] = 240;  // 4.71 V: no current
  EXPECT_EQ(find(verdicts(), "Přísvit, R37: "), "Přísvit, R37: 4.71V [Vysoké]");
  // Zero volts on the camera means no supply, 255 is 5.00 V and a short to plus, and 250 on D6 is
  // 4.90 V, an open connection.
  a[15] = 0, a[21] = 255, a[11] = 250;
  const KXSpans broken = verdicts();
  EXPECT_EQ(find(broken, "Napájení kamery = "), "Napájení kamery = 0.00V [Nefunguje]");
  EXPECT_EQ(find(broken, "Senzor přiblížení bez signálu = "),
            "Senzor přiblížení bez signálu = 5.00V [Zkrat na +]");
  EXPECT_EQ(find(broken, "Napětí D6 = "), "Napětí D6 = 4.90V [Odpojeno]");
}

}  // namespace
}  // namespace vemo
