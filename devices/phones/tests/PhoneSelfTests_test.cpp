// The verdicts of the phones' self-tests and the help pages their lines
// name: first matching limit, values that are no number, the Bix 23 steps,
// the hands-free phones' checks.
#include <gtest/gtest.h>

#include <cmath>

#include "devices/phones/BastraLorvinServis.h"
#include "devices/phones/CorselLorvinServis.h"
#include "devices/phones/HandsFreeSelfTests.h"
#include "devices/phones/TelefonBixVovuServis.h"

namespace vemo {
namespace {

TEST(PhoneSelfTests, BixVerdictsAtTheirLimits) {
  struct Case {
    int step;
    double u;
    const char* verdict;
  };
  // The limits of a verdict are tested from both sides: step 0 accepts 4.5 and 5.1 themselves and
  // refuses 4.49 and 5.2. NAN compares false with every limit and would slip through them all, so
  // a value that is no finite number needs its own check, giving "[Selhalo]".
  const Case cases[] = {{0, 4.5, "[OK]"},           {0, 5.1, "[OK]"},
                        {0, 5.2, "[Vysoké]"},       {0, 4.49, "[Nízké]"},
                        {1, 0.05, "[Zkrat]"},       {3, 0.1, "[Zkrat na zem]"},
                        {3, 2.9, "[Nízké napětí]"}, {7, 0.4, "[Přerušeno]"},
                        {7, 13.6, "[Vysoké]"},      {11, 5.5, "[Velmi vysoké]"},
                        {13, 0.5, "[OK]"},          {14, 0.04, "[Nefunkční audio]"},
                        {14, 0.1, "[Slabé audio]"}, {16, 2.30, "[OK]"},
                        {16, 2.5, "[Jiná barva]"},  {17, 0.3, "[Zkrat]"},
                        {18, 4.6, "[Odpojena]"},    {19, 3.0, "[Nízké]"},
                        {20, NAN, "[Selhalo]"},     {2, INFINITY, "[Selhalo]"}};
  for (const Case& c : cases)
    EXPECT_EQ(BixStepVerdict(c.step, c.u, std::nullopt).text, c.verdict) << c.step << " " << c.u;
  // Step 9 is judged against the value of step 7, given as the last argument: with 12.0 there,
  // 12.3 is not far enough above it, while 12.6 is. A fixed limit alone would pass both.
  EXPECT_EQ(BixStepVerdict(9, 12.3, 12.0).text, "[Nízké]");
  EXPECT_EQ(BixStepVerdict(9, 12.6, 12.0).text, "[OK]");
  // Without step 7's value only 12 V counts.
  EXPECT_EQ(BixStepVerdict(9, 12.3, std::nullopt).text, "[OK]");
  EXPECT_EQ(BixStepVerdict(9, 11.9, std::nullopt).text, "[Nízké]");
  // The division by zero gives infinity, as a reading computed from a zero divisor would. It must
  // end the test just as NAN does, since the later steps rely on the supply.
  EXPECT_TRUE(BixSupplyEndsTest(10.24 / 0.0));
  EXPECT_TRUE(BixSupplyEndsTest(NAN));
  EXPECT_FALSE(BixSupplyEndsTest(5.1));
  EXPECT_EQ(BixChipVerdict(1).text, "[Chyba I2C]");
  // A code without a text of its own still gives a failing verdict.
  EXPECT_EQ(BixChipVerdict(7).text, "[Neznámá chyba]");
}

TEST(PhoneSelfTests, HelpPagesOfResultLines) {
  // The page is named by the text before " = " or before the row of dots, so the same line finds
  // its page whatever the measured value or the verdict is.
  EXPECT_EQ(BixResultHelp("+5V = 4.98V [OK]"), "TelefonBix23/Test/+5V.html");
  EXPECT_EQ(BixResultHelp("Zapínám analogové obvody .....[OK]"),
            "TelefonBix23/Test/Zapínám analogové obvody.html");
  // Lines with no bracketed result, such as headings, have no page for this phone. The Bastra
  // Lorvin function below does name a page for such a line.
  EXPECT_EQ(BixResultHelp("Měření zapnutého stavu"), "");
  EXPECT_EQ(BixResultHelp("<Ukončuji testování>"), "");
  EXPECT_EQ(BastraLorvinResultHelp("Napájení zesilovače = [OK]"),
            "BastraLorvin\\Napájení zesilovače.htm");
  EXPECT_EQ(BastraLorvinResultHelp("Stisk tlačítka 1 = .... [2]"),
            "BastraLorvin\\Stisk tlačítka 1.htm");
  EXPECT_EQ(BastraLorvinResultHelp("Test klávesnice"), "BastraLorvin\\Test klávesnice.htm");
  // A slash would split the file name into folders, so it becomes a space.
  EXPECT_EQ(BastraLorvinPageHelp("I/O a napájení"), "BastraLorvin\\I O a napájení.html");
  // The length is given in hundredths of a second, so 50 is 0.50 s.
  EXPECT_EQ(BastraLengthText(50), "Délka tónu 0.50 s");
}

TEST(PhoneSelfTests, CorselVerdictsAtTheirLimits) {
  struct Case {
    CorselMeasure m;
    double u;
    const char* verdict;
  };
  // The order of the limits matters: 14 V on the switched-off amplifier is also above the level of
  // "[Nelze vypnout]", and only because the higher limit is tried first does it come out as a
  // short. The same 14 V is "[OK]" for cmZesilovac, so each measure needs limits of its own.
  const Case cases[] = {{cmVypnutyZesilovac, 7.2, "[Nelze vypnout]"},
                        {cmVypnutyZesilovac, 14, "[Zkrat na AP5100]"},
                        {cmVypnutyZesilovac, 1.0, "[OK]"},
                        {cmVypnutyZesilovac, 1.01, "[Chyba zdroje]"},
                        {cmVypnutaLinka, 6.5, "[Nelze vypnout]"},
                        {cmVypnutyLineStab, 2, "[Porucha]"},
                        {cmLineStab, 4.0, "[OK]"},
                        {cmLineStab, 4.9, "[OK]"},
                        {cmLineStab, 3.99, "[Nízké]"},
                        {cmLineStab, 4.91, "[Vysoké]"},
                        {cmLineOut, 3.6, "[Vysoké]"},
                        {cmAnalogInt, 0.5, "[Zkrat]"},
                        {cmAnalogInt, 10.7, "[Nízké]"},
                        {cmAnalogInt2, 12.3, "[Vysoké]"},
                        {cmZesilovac, 0.9, "[Nefunguje]"},
                        {cmZesilovac, 14, "[OK]"},
                        {cmHlasitostHovoru, 1.4, "[Nízká]"},
                        {cmHlasitostVyzvaneni, 4.8, "[Maximální]"},
                        {cmLineStab, NAN, "[Selhalo]"}};
  for (const Case& c : cases)
    EXPECT_EQ(CorselMeasureVerdict(c.m, c.u).text, c.verdict) << c.m << " " << c.u;
  EXPECT_EQ(CorselSupplyVerdict(30).text, "[Vysoké]");
  EXPECT_EQ(CorselSupplyVerdict(18).text, "[OK]");
  EXPECT_EQ(CorselSupplyVerdict(0.5).text, "[Vypnuto]");
  EXPECT_EQ(CorselSupplyVerdict(11.9).text, "[Nízké]");
  EXPECT_EQ(CorselLineDVerdict(1.9).text, "[Chyba měření]");
  EXPECT_EQ(CorselLineDVerdict(5.6).text, "[Vysoké]");
  // Line A is judged by its distance from the second argument: 15 is 4 V below 19 and means a busy
  // line, 16.5 is only 2.5 V below and passes. At 6 the distance is larger still, but the plain
  // low limit is tried first.
  EXPECT_EQ(CorselLineAVerdict(15, 19).text, "[Obsazeno]");
  EXPECT_EQ(CorselLineAVerdict(16.5, 19).text, "[OK]");
  EXPECT_EQ(CorselLineAVerdict(6, 19).text, "[Nízké]");
  EXPECT_EQ(CorselLineA2Verdict(12.6).text, "[Nesepnuto]");
  // Each shorted wire has its own bit, and the names are joined within one pair of brackets: 0x28
  // is 0x20 + 0x08 and gives two. The low three bits say nothing about shorts, so 0x07 passes.
  EXPECT_EQ(CorselI2CShorts(0x28).text, "[Zkrat INT,Zkrat SDA]");
  EXPECT_EQ(CorselI2CShorts(0x10).text, "[Zkrat SCL]");
  EXPECT_EQ(CorselI2CShorts(0x07), (Verdict{"[OK]", true}));
}

TEST(PhoneSelfTests, CorselDisplayReplies) {
  uint8_t a[16] = {};
  // Puts the given bytes at byte 7 and on, where the functions under test read them. The buffer is
  // cleared first so that a shorter reply keeps nothing of the one before.
  auto reply = [&](std::initializer_list<uint8_t> from7) {
    std::fill(std::begin(a), std::end(a), 0);
    std::copy(from7.begin(), from7.end(), a + 7);
  };
  reply({2, 5, 240, 19, 3, 7});
  // Byte 7 is the state, byte 8 the length and byte 9 the code of the reply. The firmware date
  // follows as year, month, day, so 19, 3, 7 reads 7.3.2019.
  EXPECT_EQ(AuxReplyFault(a, 5, true, 240), "");
  EXPECT_EQ(CorselFirmwareText(a), "[7.3.2019]");
  // State 0 is reported first, although the length and the code are both as expected.
  reply({0, 5, 240});
  EXPECT_EQ(AuxReplyFault(a, 5, true, 240), "[PIC neodpovídá]");
  reply({2, 4, 240});
  EXPECT_EQ(AuxReplyFault(a, 5, true, 240), "[Chybná délka dat]");
  reply({2, 5, 129});
  EXPECT_EQ(AuxReplyFault(a, 4, false, 129), "[Chybná délka dat]");
  // The length fits now, so the fault comes from the code alone: 129 arrived where 130 was
  // expected.
  EXPECT_EQ(AuxReplyFault(a, 5, false, 130), "[Chybná odpověď]");
  struct Short {
    uint8_t pin, kind, pin2, value;
    const char* text;
  };
  // The kind chooses the sentence, and the second pin is named only for kind 3. An unknown kind
  // such as 9 is printed with all its raw numbers, so a fault the program has no text for is still
  // reported.
  const Short shorts[] = {{5, 0, 0, 0, "[OK]"},
                          {5, 1, 0, 0, "vývod 5 zkrat na zem [Zkrat]"},
                          {5, 2, 0, 0, "vývod 5 zkrat na Vcc [Zkrat]"},
                          {5, 3, 7, 0, "vývod 5 zkrat na vývod 7 [Zkrat]"},
                          {12, 9, 3, 200, "vývod 12 chyba 9, s vývodem 3, při hodnotě 200 [Zkrat]"}};
  for (const Short& s : shorts) {
    reply({2, 6, 241, s.pin, s.kind, s.pin2, s.value});
    EXPECT_EQ(CorselShortText(a), s.text);
  }
  // 0x68 has the three wanted bits set: 0x40, 0x20 and 0x08. With 0 each missing one adds its own
  // text. 0x6A adds 0x02, which is reported as monochrome, and 0xE8 adds 0x80, which replaces all
  // other texts with "[Nepřítomen]".
  EXPECT_EQ(CorselVideoSignal(0x68), (Verdict{"[OK]", true}));
  EXPECT_EQ(CorselVideoSignal(0).text, "[Chyba Hsync Chyba PLL lock Chyba Vsync ]");
  EXPECT_EQ(CorselVideoSignal(0x6A).text, "[Monochrome ]");
  EXPECT_EQ(CorselVideoSignal(0xE8).text, "[Nepřítomen]");
  // The input number sits in bits 2 and 3: 0x0C shifted right by two is 3.
  EXPECT_EQ(CorselVideoInput(0x0C), "[3]");
  EXPECT_EQ(CorselVideoStandard(0x10), "[PAL(BDGHI)]");
  EXPECT_EQ(CorselVideoStandard(0x70), "[N/A]");
  // 0x8F has none of the bits in 0x70 set; the other bits must not change the standard shown.
  EXPECT_EQ(CorselVideoStandard(0x8F), "[NTSC(M)]");
}

TEST(PhoneSelfTests, CorselHelpPagesOfPagesAndLines) {
  EXPECT_EQ(CorselLorvinPageHelp("I/O a napájení"), "CorselLorvin\\I O a napájení.html");
  struct Case {
    const char* line;
    const char* page;
  };
  // Unlike the Bix lines, these name a page even without a result, and angle brackets around the
  // whole line are dropped. Round brackets belong to the name, so "(u konfigurátoru)" has to
  // survive the cut at " = ".
  const Case cases[] = {
      {"Verze firmwaru ... [7.3.2019]", "Verze firmwaru"},
      {"Inicializce", "Inicializce"},
      {"Zapínám video .....[OK]", "Zapínám video"},
      {"Napájení (u konfigurátoru) = 15.20V [OK]", "Napájení (u konfigurátoru)"},
      {"Stisk tlačítka = .......... [Selhalo]", "Stisk tlačítka"},
      {"Bílá LED [OK]", "Bílá LED"},
      {"<Nepodařilo se odeslat požadavek>", "Nepodařilo se odeslat požadavek"},
      {"Čekání na pustění tlačítka", "Čekání na pustění tlačítka"}};
  for (const Case& c : cases)
    EXPECT_EQ(CorselLorvinResultHelp(c.line), std::string("CorselLorvin\\Test\\") + c.page + ".html");
}

TEST(PhoneSelfTests, NerdaChecksAtTheirLimits) {
  struct Case {
    NerdaCheckId id;
    double v;
    const char* verdict;
  };
  // These are the line A and supply readings that some checks compare with; they stay the same for
  // the whole table so that only the checked value changes.
  const double a = 14.5, supply = 15.2;
  // The supply's upper limit belongs to the good range: 20.0 passes and 20.01 does not. One
  // voltage can mean different things depending on the check: 0.4 V is a plain short on the 5 V
  // and 10 V rails, but a short to ground on line A while it is off.
  const Case cases[] = {{nkSupply, 20.0, "[OK]"},
                        {nkSupply, 20.01, "[Vysoké]"},
                        {nkSupply, 12.99, "[Nízké]"},
                        {nk5V, 0.4, "[Zkrat]"},
                        {nk5V, 4.5, "[Nízké]"},
                        {nkLineStabOff, 4.5, "[Nejde vypnout]"},
                        {nkLineOutOff, 0.6, "[Zbytkové napětí]"},
                        {nkAOff, 7.9, "[Hovor]"},
                        {nkAOff, 0.4, "[Zkrat na zem]"},
                        {nkAnalogIntOff, 15.6, "[Porucha v měřícím obvodu]"},
                        {nkAnalogIntOff, 0.6, "[Nelze vypnout]"},
                        {nkPirOn, 3.0, "[Odpojeno]"},
                        {nkBLDiagOff, 15.3, "[Nejde vypnout]"},
                        {nkBLDiagOff, 13.1, "[Porucha]"},
                        {nkAnalogIntAnalogOn, 11.4, "[Nízké]"},
                        {nkAnalogIntAnalogOn, 0.9, "[Nejde zapnout]"},
                        {nkAnalogIntOn, 12.6, "[Vysoké]"},
                        {nkAnalogIntOn, 8.4, "[Nízké]"},
                        {nkBLDiag, 15.9, "[Nízké]"},
                        {nk10V, 0.4, "[Zkrat]"},
                        {nk10V, NAN, "[Selhalo]"}};
  for (const Case& c : cases)
    EXPECT_EQ(NerdaCheckVerdict(c.id, c.v, a, supply).text, c.verdict) << c.id << " " << c.v;
  // Without line A its checks are left out, the others stay.
  EXPECT_EQ(NerdaCheckVerdict(nkAnalogIntOff, 0.3, NAN, supply).text, "[OK]");
  // The same 0.6 V gets the same verdict as in the table, where line A was known, so this limit
  // does not depend on line A.
  EXPECT_EQ(NerdaCheckVerdict(nkAnalogIntOff, 0.6, NAN, supply).text, "[Nelze vypnout]");
  EXPECT_EQ(NerdaCheckVerdict(nkAnalogIntOn, 0.5, NAN, supply).text, "[Zkrat]");

  EXPECT_EQ(NerdaBalanceVerdict(NerdaCrosstalkPercent(300)).text, "[OK]");
  EXPECT_EQ(NerdaBalanceVerdict(NerdaCrosstalkPercent(3000)).text, "[Nepoužitelný]");
  EXPECT_EQ(NerdaBalanceVerdict(6.0).text, "[Špatný]");
  EXPECT_EQ(NerdaBalanceVerdict(12.0).text, "[Nepoužitelný]");
  // No crosstalk at all is not taken as a perfect balance but as a doubtful measurement.
  EXPECT_EQ(NerdaBalanceVerdict(0).text, "[Chyba?]");
  EXPECT_EQ(NerdaTemperatureVerdict(40).text, "[Vysoká]");
  // A high temperature changes only the text; the check still counts as passed, so it must not
  // fail the whole test.
  EXPECT_TRUE(NerdaTemperatureVerdict(40).ok);
  EXPECT_EQ(NerdaTemperatureVerdict(-1000).text, "[Porucha]");
  EXPECT_EQ(NerdaVideoStateText(2), "Uvolneni resetu");
  // A state outside the known ones gives question marks and must not index past the texts.
  EXPECT_EQ(NerdaVideoStateText(9), "???");
  EXPECT_EQ(NerdaStatusVerdict(kNerdaRestStatus[5], 0x20).text, "[Zkrat]");
  EXPECT_EQ(NerdaSupplyDropVerdict(2.5).text, "[Přijatelný]");
  // A negative drop would mean that the load raised the supply, so it is an error of measurement,
  // not a very good result.
  EXPECT_EQ(NerdaSupplyDropVerdict(-0.1).text, "[Chyba]");
  // 3.295 is already treated as the top of the measuring range, where the true value may be
  // higher; 3.28 is still printed as measured.
  EXPECT_EQ(NerdaPirText(3.295), "Více než > 3.3");
  EXPECT_EQ(NerdaPirText(3.28), "3.28");
}

TEST(PhoneSelfTests, NerdaAcousticVerdicts) {
  // The arguments are the overload flag and then the total, main and side levels. With 1000 in
  // total, a side level of 50 passes and 51 is too much. The overload flag outweighs levels that
  // are otherwise good.
  EXPECT_EQ(NerdaLoopVerdict(false, 1000, 1000, 50).text, "[OK]");
  EXPECT_EQ(NerdaLoopVerdict(false, 1000, 1000, 51).text, "[Vyšší harmonické]");
  EXPECT_EQ(NerdaLoopVerdict(false, 1000, 900, 50).text, "[Slabé hlavní spektrum]");
  EXPECT_EQ(NerdaLoopVerdict(true, 1000, 1000, 50).text, "[Přebuzeno]");
  EXPECT_EQ(NerdaLoopVerdict(false, 4, 4, 0).text, "[Chyba mikrofonu]");
  EXPECT_EQ(NerdaLoopVerdict(false, 699, 699, 0).text, "[Slabé]");
  EXPECT_EQ(NerdaLoopVerdict(false, 1401, 1401, 0).text, "[Silné]");
  EXPECT_EQ(NerdaRestMicVerdict(false, 51).text, "[Okolní hluk!]");
  EXPECT_EQ(NerdaRestMicVerdict(false, 3).text, "[Chyba mikrofonu]");
  // The same level of 4 is a microphone fault in the loop test above, where a tone is playing, but
  // normal at rest.
  EXPECT_EQ(NerdaRestMicVerdict(false, 4).text, "[OK]");
  std::array<int32_t, 256> r{};
  r[0] = 5000;  // point 0 is the scale, not a level
  r[16] = 900;
  r[21] = 950;
  r[22] = 60;
  r[10] = 70;
  // The levels are maxima, not sums: 900 and 950 give 950. Points 16 and 21 both belong to the
  // main band, or the side level would be at least 900; points 10 and 22 lie outside it, and the
  // larger of them, 70, is the side level.
  const NerdaLoopLevels l = NerdaLoopLevelsOf(r);
  EXPECT_EQ(l.total, 950);
  EXPECT_EQ(l.main, 950);
  EXPECT_EQ(l.side, 70);
}

TEST(PhoneSelfTests, FarelVerdictsAndTexts) {
  EXPECT_EQ(FarelSupplyVerdict(24.0, 24.5).text, "[Vysoké]");
  // The second argument is an earlier reading to measure the drop from: 17.0 to 15 is 2 V and too
  // much, 16.4 to 15 is 1.4 V and passes. Without it only the fixed limits apply. Those come
  // first, so 2.9 is an error of measurement and not a drop of 13.5 V.
  EXPECT_EQ(FarelSupplyVerdict(15, 17.0).text, "[Pokles > 1.5V]");
  EXPECT_EQ(FarelSupplyVerdict(15, 16.4).text, "[OK]");
  EXPECT_EQ(FarelSupplyVerdict(15, std::nullopt).text, "[OK]");
  EXPECT_EQ(FarelSupplyVerdict(2.9, 16.4).text, "[Chyba měření]");
  EXPECT_EQ(FarelSupplyVerdict(NAN, 16.4).text, "[Selhalo]");
  EXPECT_EQ(FarelLineAVerdict(13.0, 16.0).text, "[Obsazeno]");
  // With no reading to compare with, a busy line cannot be told, and the same 13.0 passes.
  EXPECT_EQ(FarelLineAVerdict(13.0, std::nullopt).text, "[OK]");
  EXPECT_EQ(FarelLineA2Verdict(12.6).text, "[Nesepnuto]");
  EXPECT_EQ(FarelLineDDifferenceVerdict(-1.2).text, "[Pokles]");
  EXPECT_EQ(FarelLineDDifferenceVerdict(0.9).text, "[OK]");
  using V = std::vector<std::string>;
  // Several faults can come back at once, in a fixed order. Bit 0x08 gets the general "[Chyba
  // I2C]" only when nothing more exact is found: in 0x0C it is part of the short between the
  // wires, and in 0x1A, which is 0x10 + 0x08 + 0x02, the other two bits explain the fault.
  EXPECT_EQ(FarelI2CVerdicts(0x05), (V{"[Zkrat SCL]"}));
  EXPECT_EQ(FarelI2CVerdicts(0x0C), (V{"[Zkrat mezi SCL a SDA]"}));
  EXPECT_EQ(FarelI2CVerdicts(0x30), (V{"[Vadné SCL]", "[Vadné SDA]"}));
  EXPECT_EQ(FarelI2CVerdicts(0x08), (V{"[Chyba I2C]"}));
  EXPECT_EQ(FarelI2CVerdicts(0x1A), (V{"[Zkrat SDA]", "[Vadné SCL]"}));
  // No fault gives an empty list, not an "[OK]" entry, so the caller has to handle that case
  // itself.
  EXPECT_TRUE(FarelI2CVerdicts(0).empty());
  bool ok = false;
  EXPECT_EQ(FarelDspVersionText(23, 6, 15, ok), "[15.6.2023]");
  EXPECT_TRUE(ok);
  EXPECT_EQ(FarelDspVersionText(5, 6, 15, ok), "[15.6.2005]");
  // Month 255 is no month, so the version is invalid. The flag was true from the call before,
  // which shows that the function clears it as well as sets it.
  FarelDspVersionText(23, 255, 15, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(FarelKeyVerdict(1).text, " [1]");
  EXPECT_EQ(FarelKeyVerdict(7).text, " [7]");
  EXPECT_EQ(FarelKeyVerdict(0).text, " [Selhalo]");
  EXPECT_EQ(FarelKlidVerdict(4).text, " [OK]");
  EXPECT_EQ(FarelKlidVerdict(5).text, " [Selhalo]");
  // Both ends of the good range are limited: 29 is taken as no sound, 499 as weak, 3500 is the
  // last good level and 3501 is crosstalk.
  EXPECT_EQ(FarelZvukVerdict(29).text, " [Selhalo]");
  EXPECT_EQ(FarelZvukVerdict(499).text, " [Slabé audio]");
  EXPECT_EQ(FarelZvukVerdict(3501).text, " [Silný přeslech]");
  EXPECT_EQ(FarelZvukVerdict(3500).text, " [OK]");
  // Only whole numbers from 1 to 255 are taken as typed; zero, larger numbers, other text and an
  // empty field all fall back to 120.
  for (const auto& [text, volume] : std::vector<std::pair<std::string, int>>{
           {"200", 200}, {"1", 1}, {"255", 255}, {"0", 120}, {"256", 120}, {"abc", 120}, {"", 120}})
    EXPECT_EQ(FarelBeepVolume(text), volume) << text;
  // These two readings have no function of their own: their limits are a table of rules that
  // JudgeValue goes through, so the tables are checked directly.
  EXPECT_EQ(JudgeValue(0.9, FarelReadingOf(frDspOff).rules).text, "[Chyba zdroje]");
  EXPECT_EQ(JudgeValue(0.45, FarelReadingOf(frCodecOut).rules).text, "[Chyba SPI]");
}

}  // namespace
}  // namespace vemo
