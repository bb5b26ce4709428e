// Judges any bytes as the panel's answers to the self-test's requests (the
// voltages, the peripherals, the I2C test and module list, the codec type,
// the balance pins and the boards) and checks the report's shape: every
// item's line ends with a bracketed verdict, in the OK format exactly
// when it is "[OK]".
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "devices/kxpanel/GensaLorvinKXSelfTest.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckSpans(const vemo::KXSpans& spans) {
  using vemo::KXFmt;
  for (size_t i = 0; i < spans.size(); ++i) {
    const vemo::KXSpan& p = spans[i];
    // Verdicts; a module's name ("[0x46] ...") and the missing ones are not.
    const bool verdict = (p.fmt == KXFmt::OK || p.fmt == KXFmt::Selhalo) &&
                         p.text.rfind("[", 0) == 0 && p.text.rfind("[0x", 0) != 0;
    if (verdict) {
      Check(p.text.back() == ']');
      Check((p.fmt == KXFmt::OK) == (p.text == "[OK]"));
    }
    if (p.fmt == KXFmt::Line) Check(i > 0 && spans[i - 1].fmt != KXFmt::Line);
  }
  Check(spans.empty() || spans.back().fmt == KXFmt::Line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::array<uint8_t, 1024> a{};
  std::copy_n(data, std::min(size, a.size()), a.begin());
  const vemo::KXRails r = vemo::KXRailsOf(a.data());
  vemo::KXSpans p;
  vemo::KXJudgeItems(vemo::KXRestItems(r), p);
  vemo::KXJudgeItems(vemo::KXLineOnItems(r, r[vemo::krSupply]), p);
  vemo::KXJudgeItem(vemo::KXInputLineItem(r[vemo::krA], r[vemo::krSupply]), p);
  vemo::KXJudgeItem(vemo::KXMeasureLineItem(r[vemo::krA], r[vemo::krD]), p);
  vemo::KXJudgeItems(vemo::KXPullUpItems(r, r[vemo::krSupply], r[vemo::krD]), p);
  vemo::KXPeripheralLines(a[8], p);
  vemo::KXPeripheralVolumes(a[12], a[13], p);
  const vemo::KXI2CResult i2c = vemo::KXI2CTestSpans(a[7], a[8], a[9], a[10]);
  p.insert(p.end(), i2c.spans.begin(), i2c.spans.end());
  const vemo::KXSpans modules = vemo::KXModuleListSpans(a.data());
  p.insert(p.end(), modules.begin(), modules.end());
  bool known = false;
  const vemo::KXSpan codec = vemo::KXCodecTypeSpan(a[9], known);
  Check(known == (codec.fmt == vemo::KXFmt::OK));
  vemo::KXPinSpans(a[7], a[8], a[9], p);
  bool safe = true;
  vemo::KXVideoSpans(a[8], a[9], p, safe);
  Check(safe == (a[8] <= 249 && a[9] <= 249));
  vemo::KXAudioBoardSpans(a.data(), p);
  CheckSpans(p);
  return 0;
}

const std::vector<std::string>& FuzzSeeds() {
  // An empty answer, and one of 0xFF bytes (NaN singles, every bit set).
  static const std::vector<std::string> seeds = {"", std::string(64, '\xFF')};
  return seeds;
}
