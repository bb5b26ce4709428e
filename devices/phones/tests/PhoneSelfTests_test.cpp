// The verdicts of the phones' self-tests and the help pages their lines
// name: first matching limit, values that are no number, the Bix 23 steps.
#include <gtest/gtest.h>

#include <cmath>

#include "devices/phones/BastraLorvinServis.h"
#include "devices/phones/TelefonBixVovuServis.h"

namespace vemo {
namespace {

TEST(PhoneSelfTests, BixVerdictsAtTheirLimits) {
  struct Case {
    int step;
    double u;
    const char* verdict;
  };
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
  EXPECT_EQ(BixStepVerdict(9, 12.3, 12.0).text, "[Nízké]");
  EXPECT_EQ(BixStepVerdict(9, 12.6, 12.0).text, "[OK]");
  // Without step 7's value only 12 V counts.
  EXPECT_EQ(BixStepVerdict(9, 12.3, std::nullopt).text, "[OK]");
  EXPECT_EQ(BixStepVerdict(9, 11.9, std::nullopt).text, "[Nízké]");
  EXPECT_TRUE(BixSupplyEndsTest(10.24 / 0.0));
  EXPECT_TRUE(BixSupplyEndsTest(NAN));
  EXPECT_FALSE(BixSupplyEndsTest(5.1));
  EXPECT_EQ(BixChipVerdict(1).text, "[Chyba I2C]");
  EXPECT_EQ(BixChipVerdict(7).text, "[Neznámá chyba]");
}

TEST(PhoneSelfTests, HelpPagesOfResultLines) {
  EXPECT_EQ(BixResultHelp("+5V = 4.98V [OK]"), "TelefonBix23/Test/+5V.html");
  EXPECT_EQ(BixResultHelp("Zapínám analogové obvody .....[OK]"),
            "TelefonBix23/Test/Zapínám analogové obvody.html");
  EXPECT_EQ(BixResultHelp("Měření zapnutého stavu"), "");
  EXPECT_EQ(BixResultHelp("<Ukončuji testování>"), "");
  EXPECT_EQ(BastraLorvinResultHelp("Napájení zesilovače = [OK]"),
            "BastraLorvin\\Napájení zesilovače.htm");
  EXPECT_EQ(BastraLorvinResultHelp("Stisk tlačítka 1 = .... [2]"),
            "BastraLorvin\\Stisk tlačítka 1.htm");
  EXPECT_EQ(BastraLorvinResultHelp("Test klávesnice"), "BastraLorvin\\Test klávesnice.htm");
  EXPECT_EQ(BastraLorvinPageHelp("I/O a napájení"), "BastraLorvin\\I O a napájení.html");
  EXPECT_EQ(BastraLengthText(50), "Délka tónu 0.50 s");
}

}  // namespace
}  // namespace vemo
