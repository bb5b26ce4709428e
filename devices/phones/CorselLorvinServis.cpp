/*
 * Turns the reply bytes and voltages of the phone into short Czech result texts, and keeps the
 * service window's live pages up to date. The text and verdict functions hold no state and depend
 * only on their arguments, so the poll and the tests can share them. Show opens a configuration
 * session and starts the timer; each tick then asks only for what the current page displays and
 * passes it to the view's callbacks. Nastav, Pip and Reset stop the timer before they queue their
 * work through Command, and start it again at the last interval.
 */
#include "devices/phones/CorselLorvinServis.h"

#include <cstring>

#include "buslink/Codecs.h"
#include "devices/common/DeviceFormCommands.h"
#include "devices/phones/DspService.h"
#include "devices/phones/LorvinPhones.h"
#include "mainwindow/ConfigModeEntry.h"
#include "platform/Rtl.h"

namespace vemo {

// The first number is the request's index and the second the channel sent as its parameter: the
// first row asks for channel 16 under index 1. A row's position is also the label number given to
// setValue, so reordering rows moves values to other labels.
const std::array<CorselChannel, kCorselChannels> kCorselLorvinChannels = {{
    {1, 16, "Zesilovač = "},
    {2, 17, "Audio = "},
    {3, 4, "LineStab = "},
    {4, 3, "LineOut = "},
    {5, kCorselTemperatureChannel, "Teplota = "},
    {6, 6, "Vidlicák = "},
    {7, 7, "Zvonek = "},
    {8, 0, "VolHovor = "},
    {9, 1, "VolVyzvaneni = "},
}};

// The unit follows from the channel, not from the row's position, so the temperature row may move
// within the table.
std::string CorselValueText(const CorselChannel& c, double value) {
  const char* unit = c.channel == kCorselTemperatureChannel ? " °C" : " V";
  return c.prefix + FloatToStrFixed(value, 2) + unit;
}

std::string CorselLorvinPageHelp(const std::string& caption) {
  return TabHelpPage(kCorselLorvinFormKind, caption);
}

std::string CorselLorvinResultHelp(const std::string& line) {
  return "CorselLorvin\\Test\\" + ResultHelpTopic(line) + ".html";
}

// --- replies

std::string AuxReplyFault(const uint8_t* a, uint8_t lengthByte, bool atLeast, uint8_t code) {
  // The checks run in order and the first failure wins, so a wrong length hides a wrong code.
  // Callers may read the data from byte 10 on only after an empty result. With length 5 and
  // atLeast set, a length byte of 4 is a fault and 6 passes.
  if (a[7] != 2) return "[PIC neodpovídá]";
  if (atLeast ? a[8] < lengthByte : a[8] != lengthByte) return "[Chybná délka dat]";
  if (a[9] != code) return "[Chybná odpověď]";
  return "";
}

// The bytes come in reverse order of the text: byte 10 is the year less 2000, so 19, 3, 7 in bytes
// 10 to 12 give the header's example.
std::string CorselFirmwareText(const uint8_t* a) {
  return "[" + std::to_string(a[12]) + "." + std::to_string(a[11]) + "." +
         std::to_string(2000 + a[10]) + "]";
}

// Byte 11 picks the kind of fault, byte 10 names the pin, and byte 12 the second pin. Bytes 5, 3,
// 6 from byte 10 on give "vývod 5 zkrat na vývod 6 [Zkrat]". The fault-free case must return
// exactly kVerdictOK, because the display test compares against it.
std::string CorselShortText(const uint8_t* a) {
  const std::string pin = "vývod " + std::to_string(a[10]);
  std::string fault;
  switch (a[11]) {
    case 0:
      return kVerdictOK;
    case 1:
      fault = pin + " zkrat na zem";
      break;
    case 2:
      fault = pin + " zkrat na Vcc";
      break;
    case 3:
      fault = pin + " zkrat na vývod " + std::to_string(a[12]);
      break;
    // An unlisted fault code is shown with all its raw numbers, so nothing the phone reported is
    // lost.
    default:
      fault = pin + " chyba " + std::to_string(a[11]) + ", s vývodem " + std::to_string(a[12]) +
              ", při hodnotě " + std::to_string(a[13]);
  }
  return fault + " [Zkrat]";
}

Verdict CorselVideoSignal(uint8_t s) {
  // Bit 7 settles the result alone; the other bits are not looked at.
  if (s & 0x80) return {"[Nepřítomen]", false};
  std::string list;
  // These three bits are good when set, while 0x02 is reported when set and also spoils the
  // verdict. So 0x68 gives OK, and 0x48 reports the PLL lock.
  if (!(s & 0x40)) list += "Chyba Hsync ";
  if (!(s & 0x20)) list += "Chyba PLL lock ";
  if (!(s & 0x08)) list += "Chyba Vsync ";
  if (s & 0x02) list += "Monochrome ";
  if (list.empty()) return {kVerdictOK, true};
  return {"[" + list + "]", false};
}

std::string CorselVideoInput(uint8_t s) {
  return "[" + std::to_string((s >> 2) & 3) + "]";
}

std::string CorselVideoStandard(uint8_t s) {
  static constexpr const char* kNames[8] = {"NTSC(M)", "PAL(BDGHI)", "SECAM",   "NTSC(4.43)",
                                            "PAL(M)",  "PAL(CN)",    "PAL(60)", "N/A"};
  // Takes bits 4 to 6; the mask keeps the index within the eight names. For example, 0x10 gives
  // PAL(BDGHI).
  return std::string("[") + kNames[(s >> 4) & 7] + "]";
}

Verdict CorselI2CShorts(uint8_t inputs) {
  std::string list;
  if (inputs & ciI2CInt) list += "Zkrat INT,";
  if (inputs & ciSCL) list += "Zkrat SCL,";
  if (inputs & ciSDA) list += "Zkrat SDA,";
  if (list.empty()) return {kVerdictOK, true};
  // Every entry ends in a comma, so dropping one character leaves a proper list; a new entry must
  // end the same way.
  list.pop_back();
  return {"[" + list + "]", false};
}

// --- verdicts

Verdict CorselMeasureVerdict(CorselMeasure m, double u) {
  switch (m) {
    case cmVypnutyZesilovac:
      // A reading of 14 V meets all three conditions and 7 V the last two, so the rows stand from
      // the most extreme limit to the mildest. Keep that order when adding one.
      return JudgeValue(u, {{'>', 13.5, "[Zkrat na AP5100]"},
                            {'>', 6, "[Nelze vypnout]"},
                            {'>', 1, "[Chyba zdroje]"}});
    case cmVypnutaLinka:
      return JudgeValue(u, {{'>', 6, "[Nelze vypnout]"}, {'>', 1, "[Porucha]"}});
    case cmVypnutyLineStab:
      return JudgeValue(u, {{'>', 3, "[Nelze vypnout]"}, {'>', 1, "[Porucha]"}});
    case cmLineStab:
      return JudgeValue(u, {{'<', 4.0, "[Nízké]"}, {'>', 4.9, "[Vysoké]"}});
    case cmLineOut:
      return JudgeValue(u, {{'<', 1.5, "[Nízké]"}, {'>', 3.5, "[Vysoké]"}});
    case cmAnalogInt:
      return JudgeValue(u,
                        {{'<', 1, "[Zkrat]"}, {'<', 10.75, "[Nízké]"}, {'>', 14.75, "[Vysoké]"}});
    case cmAnalogInt2:
      // The self-test takes this on the same channel as cmAnalogInt, but with the line output
      // switched on, hence limits 2.55 V lower.
      return JudgeValue(u, {{'<', 1, "[Zkrat]"}, {'<', 8.2, "[Nízké]"}, {'>', 12.2, "[Vysoké]"}});
    case cmZesilovac:
      return JudgeValue(u, {{'<', 1, "[Nefunguje]"}, {'<', 12, "[Nízké]"}, {'>', 14, "[Vysoké]"}});
    case cmHlasitostHovoru:
      return JudgeValue(u, {{'<', 1.5, "[Nízká]"}, {'>', 3.5, "[Vysoká]"}});
    case cmHlasitostVyzvaneni:
      return JudgeValue(u, {{'<', 1, "[Nízká]"}, {'>', 4.7, "[Maximální]"}});
  }
  // Every measurement has its case above, so only a value outside the enum gets here.
  return JudgeValue(u, {});
}

Verdict CorselSupplyVerdict(double v3) {
  return JudgeValue(v3, {{'<', 1, "[Vypnuto]"}, {'<', 12, "[Nízké]"}, {'>', 18, "[Vysoké]"}});
}

Verdict CorselLineDVerdict(double v1) {
  return JudgeValue(v1, {{'<', 2, "[Chyba měření]"}, {'<', 3, "[Nízké]"}, {'>', 5.5, "[Vysoké]"}});
}

Verdict CorselLineAVerdict(double v2, double v3) {
  // The last limit moves with the supply: at 15 V anything under 12.5 V counts as occupied. With a
  // supply of 9.5 V or less it falls to 7 V or below and adds nothing to the row before it.
  return JudgeValue(v2, {{'<', 1, "[Zkrat]"}, {'<', 7, "[Nízké]"}, {'<', v3 - 2.5, "[Obsazeno]"}});
}

Verdict CorselLineA2Verdict(double v2) {
  return JudgeValue(v2, {{'<', 1, "[Zkrat]"}, {'<', 8.5, "[Nízké]"}, {'>', 12.5, "[Nesepnuto]"}});
}

// --- lifecycle and poll

void CorselLorvinServis::Show() {
  // Stopped first, so no old tick runs while the session is being opened. The timer stays off if
  // the link is not ready or the session is refused.
  StopTimer();
  if (!ServisLinkReady()) return;
  {
    const LinkHold hold;
    if (OpenConfigSessionPassword(ID, Password) != stOk) return;
  }
  StartTimer(kShowIntervalMs);
}

void CorselLorvinServis::OnTimer() {
  const bool configurator = (Hw().HardwareKind & hkConfigurator) != 0;
  // A view without a visible callback counts as visible. When the tick may not run, pending
  // commands are not run from here either.
  if (!TickMayRun(!view_.visible || view_.visible())) {
    if (!configurator) Status(false);
    return;
  }
  Tick();
  RunPending();
}

void CorselLorvinServis::Tick() {
  const LinkHold hold;
  if (!IsUsbConnected()) Status(false);
  if (!LinkStillConnected()) return;
  bool ok = true;
  switch (Page()) {
    case cpIO: {
      // The timer is restarted only when the page needs another interval; doing so on every tick
      // would be needless. The first tick after Show thus moves from 200 ms to 250 or 1000.
      if (interval_ != kIOIntervalMs) StartTimer(kIOIntervalMs);
      TBuf f = DspRequest(csIO, {});
      ok = SendServiceRequestSub(f.data(), ID, csIO, kIOMs);
      // The request buffer also receives the answer: byte 7 holds the outputs, byte 8 the inputs.
      if (ok && view_.showIO) view_.showIO(f[7], f[8]);
      break;
    }
    case cpNapeti:
      if (interval_ != kNapetiIntervalMs) StartTimer(kNapetiIntervalMs);
      ok = PollNapeti();
      break;
    // Pages without live values send nothing, so the status below is reported as good.
    default:
      break;
  }
  Status(ok);
}

bool CorselLorvinServis::PollNapeti() {
  for (int i = 0; i < kCorselChannels; ++i) {
    const CorselChannel& c = kCorselLorvinChannels[size_t(i)];
    TBuf f = DspRequest(csMeasure, {c.channel});
    const bool answered = SendServiceRequestIndexed(f.data(), ID, csMeasure, c.index, kMeasureMs);
    std::string text;
    // Byte 7 equal to 0 in the answer stands for a missing sensor; otherwise the value is the
    // float from byte 9.
    if (c.channel == kCorselTemperatureChannel) {
      // The temperature never fails the tick.
      text = !answered   ? std::string(c.prefix) + "?"
             : f[7] == 0 ? kCorselNoSensorText
                         : CorselValueText(c, GetSingle(&f[9]));
    } else {
      // One silent channel ends the round. If LineOut does not answer, the three labels before it
      // are already fresh and the later ones keep their old text.
      if (!answered) return false;
      text = CorselValueText(c, GetSingle(&f[9]));
    }
    if (view_.setValue) view_.setValue(i, text);
  }
  return true;
}

// --- commands

void CorselLorvinServis::Nastav() {
  StopTimer();
  if (!CheckHardwareKind(hkConfigurator)) return;
  Command([this] {
    {
      const LinkHold hold;
      if (OpenConfigSessionPassword(ID, Password) != stOk) {
        Ui().MessageBox(MsgKind::Error, kResultSilentText, mbOK);
      } else {
        // The mask drops bit 7, so this command never sends coVideoBit7. Without an outputs
        // callback it sends 0, which asks for everything off.
        TBuf f = DspRequest(csOutputs, {uint8_t(view_.outputs ? view_.outputs() & 0x7F : 0)});
        if (!SendServiceRequest(f.data(), ID, ccService, kCommandMs))
          Ui().MessageBox(MsgKind::Warning, kRequestFailedText, mbOK);
      }
    }
    RestartTimer();
  });
}

void CorselLorvinServis::Pip() {
  StopTimer();
  if (!CheckHardwareKind(hkConfigurator)) return;
  Command([this] {
    {
      const LinkHold hold;
      // The byte sent is 256 less the setting, so the default 223 goes out as 33. A setting of 0
      // would wrap to 0.
      const int tone = view_.tone ? view_.tone() : 223;
      TBuf f = DspRequest(csTone, {uint8_t(256 - tone), uint8_t(view_.length ? view_.length() : 50),
                                   uint8_t(view_.volume ? view_.volume() : 32)});
      if (!SendServiceRequest(f.data(), ID, ccService, kCommandMs))
        Ui().MessageBox(MsgKind::Warning, kRequestFailedText, mbOK);
    }
    RestartTimer();
  });
}

// Leaves the timer alone and speaks up only on failure; success shows no message.
void CorselLorvinServis::Init() {
  Command([this] {
    const LinkHold hold;
    if (OpenConfigSessionPassword(ID, Password) != stOk)
      Ui().MessageBox(MsgKind::Error, kResultSilentText, mbOK);
  });
}

void CorselLorvinServis::Reset() {
  StopTimer();
  if (!CheckHardwareKind(hkConfigurator) || !IsUsbConnected()) return;
  Command([this] {
    // The outcome goes to the status display through the callback rather than into a message box.
    ServisReset(ID, Password, [this](bool ok) { Status(ok); });
    RestartTimer();
  });
}

}  // namespace vemo
