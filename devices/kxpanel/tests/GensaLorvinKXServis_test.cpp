// The KX service window's rules without the window: display texts and
// colours, the beep's interval, the I2C list, help pages and the crosstalk
// result with its scale.
#include "devices/kxpanel/GensaLorvinKXServis.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vemo {
namespace {

TEST(GensaLorvinKXServis, StateTexts) {
  EXPECT_EQ(KXSdStateText(0), "Stav SD:Offline");
  EXPECT_EQ(KXSdStateText(4), "Stav SD:OK");
  // Codes without a text are shown as two hex digits with a question mark, so an unexpected state
  // stays readable.
  EXPECT_EQ(KXSdStateText(7), "Stav SD:0x07 ?");
  EXPECT_EQ(KXSdStateText(0xAB), "Stav SD:0xAB ?");
  // The first argument picks the kind: 3 shows the second as a character, 65 being A, and 4 as a
  // button number, where 0 means none. Kind 0 ignores the second value, and kind 1 shows the bare
  // number.
  EXPECT_EQ(KXKeyText(3, 65), "Klávesnice A");
  EXPECT_EQ(KXKeyText(0, 5), "Nestisknuto");
  EXPECT_EQ(KXKeyText(4, 0), "Nestisknuto");
  EXPECT_EQ(KXKeyText(4, 10), "Tlačítka 10");
  EXPECT_EQ(KXKeyText(1, 200), "200");
  // 0x50 has bits 4 and 6 set, which lights the first and third lamps.
  EXPECT_EQ((KXLedLamps(0x50)), (std::array<bool, 3>{true, false, true}));
}

TEST(GensaLorvinKXServis, SupplyColoursFollowTheirLimits) {
  uint8_t a[64] = {};
  const float v[9] = {18.5f, 4.4f, 3.9f, 5.1f, 1.0f, 18.0f, 4.7f, 3.3f, 1.95f};
  // The nine floats start at byte 7, which is not aligned for a float, so they are copied
  // bytewise.
  for (int i = 0; i < 9; ++i) std::memcpy(a + 7 + 4 * i, &v[i], 4);
  const auto s = KXSupplyValues(a);
  const TColor red = 0x0000FF, yellow = 0x00FFFF;
  const TColor want[9] = {red, yellow, yellow, red, clDefault, clDefault, red, clDefault, red};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(s[size_t(i)].color, want[i]) << i;
  EXPECT_EQ(s[6].text, "Napájení 5V: 4.70");
  EXPECT_EQ(s[2].text, "A: 3.90");
}

TEST(GensaLorvinKXServis, BeepIntervalAndI2CItems) {
  EXPECT_EQ(KXBeepIntervalMs(0), 250);
  EXPECT_EQ(KXBeepIntervalMs(190), 250);
  // The interval is the sound's length plus 50 ms, but at least 250: 200 just reaches it, 1000
  // gives 1050.
  EXPECT_EQ(KXBeepIntervalMs(200), 250);
  EXPECT_EQ(KXBeepIntervalMs(1000), 1050);
  // A length byte of 9 means no pairs. With 14 there are five bytes, two pairs and an odd one that
  // is ignored.
  uint8_t a[32] = {7, 255, 60, 9, 0, 12, 26, 0};
  EXPECT_TRUE(KXI2CItems(a).empty());
  a[3] = 14;
  a[8] = 144, a[9] = 1, a[10] = 0x40, a[11] = 17;
  EXPECT_EQ(KXI2CItems(a),
            (std::vector<std::string>{" [0x90] Senzor teploty", " [0x40] Tlačítka 6"}));
}

TEST(GensaLorvinKXServis, HelpPages) {
  EXPECT_EQ(KXPageHelp("IO a napájení"), "GensaLorvinKX\\Servis-IO a napájení.html");
  // The page name is the text before the equals sign, and the number picks the folder V2 or V3.
  // Angle brackets are stripped, and a result without an opening bracket for its verdict has no
  // page.
  EXPECT_EQ(KXResultHelp("Napájecí napětí = 12.30V [OK]", 2),
            "GensaLorvinKX/V2/Napájecí napětí.html");
  EXPECT_EQ(KXResultHelp("<<Mikrofon> [CHYBA]", 3), "GensaLorvinKX/V3/Mikrofon.html");
  EXPECT_EQ(KXResultHelp("Napájecí napětí = 12.30V OK]", 2), "");
}

TEST(GensaLorvinKXServis, MeasurementScaleTruncatesTowardZero) {
  KXCrosstalk c;
  c.CrosstalkSource[0] = 1000;
  c.CrosstalkSpectrum[0] = 0;
  // The source is the high half of a signed 32-bit number and the spectrum the low half: 1000 *
  // 65536 = 65536000, the scale that leaves a value unchanged.
  EXPECT_EQ(c.MeasurementScale(), 65536000);
  EXPECT_EQ(ScaleMeasured(1000, c.MeasurementScale()), 1000);
  EXPECT_EQ(ScaleMeasured(1000, 65536000 / 2), 500);
  c.CrosstalkSource[0] = 0xFFFF;  // high half 32768 or more: negative
  c.CrosstalkSpectrum[0] = 0x0001;
  EXPECT_LT(c.MeasurementScale(), 0);
  // A division that rounds down would give -501 here, and -2 in the next case.
  EXPECT_EQ(ScaleMeasured(1000, -65536000 / 2 - 1), -500);  // -500.0000x truncated up
  EXPECT_EQ(ScaleMeasured(3, -65536000 / 2), -1);           // -1.5 toward zero
  EXPECT_EQ(ScaleMeasured(60000, 2000000000), 1831054);     // the product needs 64 bits
}

TEST(GensaLorvinKXServis, CrosstalkBlocksAndCancel) {
  KXCrosstalk c;
  uint8_t d[32];
  for (int i = 0; i < 32; ++i) d[i] = uint8_t(i);
  // Below 1024 each entry takes four bytes, spectrum first and then source, low byte first; offset
  // 32 is entry 8.
  c.PlaceBlock(32, d);
  EXPECT_EQ(c.CrosstalkSpectrum[8], 0x0100);
  EXPECT_EQ(c.CrosstalkSource[8], 0x0302);
  EXPECT_EQ(c.CrosstalkSource[15], 0x1F1E);
  // From 1024 on the block holds signal words of two bytes, so 64 bytes further is word 32.
  c.PlaceBlock(1024 + 64, d);
  EXPECT_EQ(c.CrosstalkSignal[32], 0x0100);
  EXPECT_EQ(c.CrosstalkSignal[47], 0x1F1E);
  c.CrosstalkSpectrum[0] = 5;
  c.CrosstalkSignal[0] = 6;
  // Clears the spectrum and the signal except their entry 0, and leaves the source as it was.
  c.ClearCancelled();
  EXPECT_EQ(c.CrosstalkSpectrum[0], 5);
  EXPECT_EQ(c.CrosstalkSpectrum[8], 0);
  EXPECT_EQ(c.CrosstalkSource[8], 0x0302);
  EXPECT_EQ(c.CrosstalkSignal[0], 6);
  EXPECT_EQ(c.CrosstalkSignal[32], 0);
}

}  // namespace
}  // namespace vemo
