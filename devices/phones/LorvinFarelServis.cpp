/*
 * Carries out the exchanges between the service window and one phone: a timer tick asks for the
 * values of the active page, and the commands send requests, read a spectrum or run the microphone
 * calibration. A request is built with DspRequest, and the send call leaves the answer in the same
 * buffer, from which the values are then read. Results go to the window through the callbacks in
 * view_ or back as return values. A LinkHold covers the exchanges, and commands that stop the
 * timer start it again only on their normal way out.
 */
#include "devices/phones/LorvinFarelServis.h"

#include <cstring>

#include "buslink/Codecs.h"
#include "buslink/Hardware.h"
#include "devices/common/DeviceFormCommands.h"
#include "devices/common/ServisResults.h"
#include "devices/common/ServisStopped.h"
#include "devices/phones/DspService.h"
#include "devices/phones/LorvinFarel.h"
#include "mainwindow/ConfigModeEntry.h"
#include "mainwindow/Devices.h"
#include "platform/Rtl.h"

namespace vemo {

// The row's position is the number handed to setVoltage, and the window keeps its labels under the
// same numbers, so a moved row also moves its label in the page layout. The third column is the
// index passed to the indexed send for that channel. PollPage also picks the place of the value in
// the answer by the first column.
const std::array<VoltageChannel, kVoltageChannels> kLorvinFarelVoltages = {{
    {3, 18, 1, "Napájecí napětí = "},
    {3, 10, 2, "Napětí 3,3V = "},
    {3, 6, 3, "Napětí 1,8V = "},
    {3, 4, 4, "PIR = "},
    {3, 19, 4, "Napájení zesilovače = "},
    {3, 9, 5, "LineStab = "},
    {3, 5, 5, "Linka D = "},
    {3, 7, 6, "Linka A = "},
    {13, 0, 7, "Zesilovač mikrofonu = "},
    {13, 1, 8, "LineOut = "},
    {13, 8, 9, "Výstup kodeku = "},
}};

namespace {

constexpr const char* kDeviceSilent = kDspDeviceSilentText;
constexpr const char* kBadCommandText = "Chybný příkaz";
constexpr const char* kBadI2CText = "Chyba I2C dat (HEX)";
constexpr const char* kI2CUsageText = "Použítí: Adresa_I2C Adresa_Prostoru Počet_Dat";
constexpr const char* kDspInitText = "Chyba inicializace DSP";
constexpr const char* kBadAddressText = "Chyba adresy (HEX)";
constexpr const char* kBadDataText = "Chyba dat (HEX)";
constexpr const char* kNakText = "I2C neopdovídá (NAK)";

constexpr uint8_t kSubOutputs = 1, kSubInputs = 2, kSubSetVolume = 14, kSubVolume = 15;
constexpr uint8_t kOnLineBuffer = 33;
constexpr uint8_t kDspRawMode = 1, kHovorCommand = 1, kBeepParameter = 4;
// A request frame holds at most 251 bytes: 8 + the I2C bytes, 10 + the LCD bytes.
constexpr size_t kMaxI2CBytes = 243, kMaxLcdBytes = 241;
constexpr int kOnLinePages = 16;
constexpr uint8_t kMicStart = 25, kMicStop = 7, kMicCalibrate = 37;
constexpr int kMicMs = 100;
constexpr const char* kTesterSilentText = "Tester mikrofonu neodpovídá";
constexpr const char* kDspInitFailedText = "Chyba inicializace DSP";
constexpr const char* kNoResultText = "Nepodařilo se zjistit výsledek";
constexpr const char* kOverloadText = "Došlo k přetížení při měření, zopakujte měření znovu";

// Eight digits at most keep the value within 32 bits; "1F" gives 1 * 16 + 15 = 31. On a wrong
// character the value is left half built, so callers use it only after true.
bool HexInteger(const std::string& text, uint32_t& value) {
  if (text.empty() || text.size() > 8) return false;
  value = 0;
  for (char c : text) {
    if (HexDigitValue(c) < 0) return false;
    value = value * 16 + uint32_t(HexDigitValue(c));
  }
  return true;
}

}  // namespace

std::string VoltageText(const char* prefix, float volts) {
  return std::string(prefix) + FloatToStrFixed(volts, 2) + " V";
}

// Bits 4 to 7 become the digits 1 to 4, so 0x50, with bits 4 and 6 set, gives "Tlačítko = 13".
// With no button pressed only the prefix remains.
std::string ButtonsText(uint8_t inputs9) {
  std::string s = "Tlačítko = ";
  for (int b = 0; b < 4; ++b)
    if (inputs9 & (0x10 << b)) s += char('1' + b);
  return s;
}

std::string LorvinFarelPageHelp(const std::string& caption) {
  DeviceFormKind kind{};
  kind.helpFolder = "LorvinFarel";
  return TabHelpPage(kind, caption);
}

std::string LorvinFarelResultHelp(const std::string& line) {
  return "LorvinFarel\\Test\\" + ResultHelpTopic(line) + ".html";
}

// --- lifecycle and poll

void LorvinFarelServis::Show() {
  if (!ServisLinkReady()) return;
  // Without an open session the timer is not started, so the window stays open but nothing is
  // polled.
  if (OpenConfigSession(ID) != stOk) return;
  StartTimer(kShowIntervalMs);
}

void LorvinFarelServis::OnTimer() {
  if (!TickMayRun(!view_.visible || view_.visible())) return;
  Tick();
  // The hold taken inside Tick has ended by the time it returns, so waiting commands do not run
  // under the poll's own hold.
  RunPending();
}

void LorvinFarelServis::Tick() {
  const LinkHold hold;
  if (!LinkStillConnected()) return;
  const int page = view_.page ? view_.page() : lfpVstupy;
  // Indexed by page number: inputs every 250 ms, the eleven voltages every 1000 ms, the speaker
  // every 200 ms. The live microphone gets 150 ms below, and other pages return before any request
  // and leave the status lamp as it was.
  static constexpr int kInterval[] = {250, 1000, 200};
  int wanted = interval_;
  if (page <= lfpReproduktor) wanted = kInterval[page];
  if (page == lfpMikrofon && LiveMicrophone) wanted = 150;
  const bool exchanged = page <= lfpReproduktor || (page == lfpMikrofon && LiveMicrophone);
  if (!exchanged) return;
  const bool ok = PollPage(page);
  if (view_.setStatus) view_.setStatus(ok);
  // The new interval is set only after the exchange and only if the timer still runs, so a poll
  // stopped in the meantime is not brought back.
  if (wanted != interval_ && Polling()) StartTimer(wanted);
}

// False means that an exchange failed, which Tick shows on the status lamp. On the voltage page
// the round ends at the first failed channel; channels before it already have new text, later ones
// keep the old.
bool LorvinFarelServis::PollPage(int page) {
  if (page == lfpVstupy) {
    TBuf f = DspRequest(kSubInputs, {0});
    if (!SendServiceRequestSub(f.data(), ID, kSubInputs, 150)) return false;
    if (view_.showInputs) view_.showInputs(f[7], f[8], f[9]);
    return true;
  }
  if (page == lfpNapeti) {
    for (int v = 0; v < kVoltageChannels; ++v) {
      const VoltageChannel& c = kLorvinFarelVoltages[size_t(v)];
      TBuf f = DspRequest(c.sub, {c.channel});
      if (!SendServiceRequestIndexed(f.data(), ID, c.sub, c.index, 100)) return false;
      std::string text;
      // Sub 3 answers carry the number from byte 9, the others from byte 7. For the latter the
      // length byte must be at least 12: by the bound used in ZiskatI2C, f[3] - 2, data then
      // reaches byte 10 and covers the four bytes 7 to 10. A shorter answer shows "?".
      if (c.sub == 3)
        text = VoltageText(c.prefix, float(GetSingle(&f[9])));
      else if (f[3] >= 12)
        text = VoltageText(c.prefix, float(GetSingle(&f[7])));
      else
        text = std::string(c.prefix) + "?";
      if (view_.setVoltage) view_.setVoltage(v, text);
    }
    return true;
  }
  if (page == lfpReproduktor) {
    const int pos = view_.sliderPosition ? view_.sliderPosition() : lastVolume_;
    // The volume is sent only when the slider has moved since the last send; otherwise the tick
    // just reads the volume back.
    if (pos != lastVolume_) {
      lastVolume_ = pos;
      TBuf f = DspRequest(kSubSetVolume, {uint8_t(pos)});
      if (!SendServiceRequest(f.data(), ID, ccService, 100)) return false;
    }
    TBuf f = DspRequest(kSubVolume, {});
    if (!SendServiceRequestSub(f.data(), ID, kSubVolume, 50)) return false;
    if (view_.setSpeakerVolume) view_.setSpeakerVolume(f[7]);
    return true;
  }
  // The live microphone; its silence is no error.
  TBuf f = DspRequest(kDspSubFarelPoll, {0x80, 6});
  if (SendServiceRequestIndexed(f.data(), ID, kDspSubFarelPoll, 2, 100)) {
    const int bin = f[10];
    // High byte first: 1 and 44 give 1 * 256 + 44 = 300.
    const int32_t value = f[8] * 256 + f[9];
    // Point 0 is ignored, and bytes 7 and 12 must agree before the answer counts. The point number
    // is a single byte, so it stays within the 256 entries of the response.
    if (bin > 0 && f[7] == f[12]) {
      // The response holds peaks: a point only rises until StartMicrophone clears it, and the
      // chart is redrawn only on a rise. The gauge below follows every accepted answer.
      if (value > MicMaxima()[size_t(bin)]) {
        MicMaxima()[size_t(bin)] = value;
        if (view_.drawMicrophone) view_.drawMicrophone(MicMaxima());
      }
      if (view_.setMicGauge) view_.setMicGauge(f[11]);
    }
  }
  return true;
}

// --- live commands

void LorvinFarelServis::Nastav(uint8_t outputsA, uint8_t outputsB) {
  // Whether the poll was running is noted before the timer stops, so the command restarts it only
  // if it ran before. Pip and Reset follow the same pattern.
  const bool polling = Polling();
  StopTimer();
  if (!CheckHardwareKind(hkConfigurator)) return;
  {
    const LinkHold hold;
    if (OpenConfigSession(ID) != stOk) {
      Ui().MessageBox(MsgKind::Error, kDeviceSilent, mbOK);
    } else {
      // Bit 7 of the first byte and bit 3 of the second are never sent as outputs: 0xFF and 0xFF
      // go out as 0x7F and 0xF7. The window reads the first of these bits back as the DSP Intr
      // lamp and gives the second no lamp.
      TBuf f = DspRequest(kSubOutputs, {uint8_t(outputsA & 0x7F), uint8_t(outputsB & 0xF7)});
      if (!SendServiceRequest(f.data(), ID, ccService, 100))
        Ui().MessageBox(MsgKind::Warning, kRequestFailedText, mbOK);
    }
  }
  if (polling) StartTimer(interval_);
}

void LorvinFarelServis::Pip() {
  const bool polling = Polling();
  StopTimer();
  if (!CheckHardwareKind(hkConfigurator)) return;
  {
    const LinkHold hold;
    SetDspParameter(ID, kBeepParameter,
                    uint8_t(view_.sliderPosition ? view_.sliderPosition() : lastVolume_));
  }
  if (polling) StartTimer(interval_);
}

void LorvinFarelServis::Reset() {
  const bool polling = Polling();
  StopTimer();
  if (!CheckHardwareKind(hkConfigurator) || !IsUsbConnected()) return;
  {
    const LinkHold hold;
    Clock().SleepMs(200);
    // A session that does not open only turns the lamp to error; the reset is still sent, and its
    // own result then decides the lamp.
    if (OpenConfigSession(ID) != stOk && view_.setStatus) view_.setStatus(false);
    const bool ok = ResetDevice(ID);
    if (view_.setStatus) view_.setStatus(ok);
  }
  if (polling) StartTimer(interval_);
}

void LorvinFarelServis::Init() {
  const LinkHold hold;
  if (OpenConfigSession(ID) != stOk) Ui().MessageBox(MsgKind::Error, kDeviceSilent, mbOK);
}

std::optional<SpectrumValues> LorvinFarelServis::OnLine(uint8_t dspCommand) {
  const LinkHold hold;
  if (!CheckHardwareKind(hkConfigurator) || OpenConfigSession(ID) != stOk) return std::nullopt;
  TBuf f = DspRequest(kDspSubCommand, {dspCommand});
  if (!SendServiceRequestIndexedExact(f.data(), ID, kDspSubCommand, 1, 100)) {
    Ui().MessageBox(MsgKind::Error, kRequestFailedText, mbOK);
    return std::nullopt;
  }
  Progress().SetGauge(0, 512, 0);
  Progress().SetGauge2(false);
  Progress().Show("Čtu spektrum");
  // ProcessMessages runs inside the loop, so the window is disabled to keep clicks from starting
  // something else during the read. The ways out below enable it again before they show a box.
  Enable(false);
  Ui().ProcessMessages();
  SpectrumValues values{};
  for (int p = 0; p < kOnLinePages; ++p) {
    // With a page of 32 bytes, which is 512 over 16 pages, page 3 starts at address 96 and fills
    // values 48 to 63, two bytes to a value.
    const uint16_t address = uint16_t(p * kDspPageBytes);
    DspPage page{};
    if (!ReadDspBlock(DspDevice::LorvinFarel, ID, kOnLineBuffer, address, page)) {
      SendByteMessage(ID, 0, 0);
      Enable(true);
      Progress().Hide();
      Ui().MessageBox(MsgKind::Error, kReadFailedText + std::to_string(address), mbAbort);
      return std::nullopt;
    }
    for (int k = 0; k < kDspPageBytes / 2; ++k)
      values[size_t(address / 2 + k)] = DspPageWord(DspDevice::LorvinFarel, page, k);
    Progress().SetGauge(0, 512, address + kDspPageBytes);
    Ui().ProcessMessages();
    // A hidden progress window means that the user stopped the read; the values gathered so far
    // are dropped.
    if (!Progress().Visible()) {
      SendByteMessage(ID, 0, 0);
      Enable(true);
      SayServisStopped(ServisStop::Read);
      return std::nullopt;
    }
  }
  Enable(true);
  Progress().Hide();
  return values;
}

void LorvinFarelServis::ObnovitHovor() {
  const LinkHold hold;
  if (!CheckHardwareKind(hkConfigurator)) return;
  if (OpenConfigSession(ID) != stOk) {
    Ui().MessageBox(MsgKind::Error, kDeviceSilent, mbOK);
    return;
  }
  TBuf f = DspRequest(kDspSubCommand, {kHovorCommand});
  if (!SendServiceRequestIndexedExact(f.data(), ID, kDspSubCommand, 1, 100))
    Ui().MessageBox(MsgKind::Error, kRequestFailedText, mbOK);
}

// --- the microphone

void LorvinFarelServis::StartMicrophone() {
  StopTimer();
  // The flag goes down first and comes back only after the phone took the start command, so a
  // failed start leaves nothing to poll. The peaks are cleared even when the hardware check then
  // fails.
  LiveMicrophone = false;
  MicMaxima().fill(0);
  if (view_.drawMicrophone) view_.drawMicrophone(MicMaxima());
  if (!CheckHardwareKind(hkConfigurator)) return;
  const LinkHold hold;
  if (!PowerUpDsp(ID, kDspRawMode)) return;
  TBuf f = DspRequest(kDspSubCommand, {kMicStart});
  if (!SendServiceRequestIndexedExact(f.data(), ID, kDspSubCommand, 1, kMicMs)) {
    Ui().MessageBox(MsgKind::Error, kRequestFailedText, mbOK);
    return;
  }
  LiveMicrophone = true;
  StartTimer(interval_ > 0 ? interval_ : kShowIntervalMs);
}

void LorvinFarelServis::StopMicrophone() {
  StopTimer();
  // Cleared before the request, so Tick stops asking for live values even if the phone does not
  // confirm the stop.
  LiveMicrophone = false;
  bool stopped = false;
  {
    const LinkHold hold;
    TBuf f = DspRequest(kDspSubCommand, {kMicStop});
    stopped = SendServiceRequestIndexedExact(f.data(), ID, kDspSubCommand, 1, kMicMs);
  }
  if (!stopped) {
    Ui().MessageBox(MsgKind::Error, kRequestFailedText, mbOK);
    return;
  }
  StartTimer(interval_ > 0 ? interval_ : kShowIntervalMs);
}

void LorvinFarelServis::CalibrateMicrophone(TZarizeni* selected,
                                            const std::function<void(int)>& showSensitivity) {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const LinkHold hold;
  if (OpenConfigSession(ID) != stOk) return;
  bool overload = false, stopped = false;
  // From the tester's start on, every way out switches it off again and
  // ends the phone's measurement.
  auto measure = [&] {
    static constexpr uint8_t kToneOn[] = {1, 232, 3, 255};
    if (!SendDataMessage(kMicrophoneTesterId, 4, kToneOn)) {
      Ui().MessageBox(MsgKind::Error, kTesterSilentText, mbOK);
      return;
    }
    if (!PowerUpDsp(ID, kDspRawMode)) {
      Ui().MessageBox(MsgKind::Error, kDspInitFailedText, mbOK);
      return;
    }
    Clock().SleepMs(200);
    TBuf f = DspRequest(kDspSubI2CWrite, {208, 128, 96, 0});
    if (!SendServiceRequestIndexedExact(f.data(), ID, kDspSubI2CWrite, 1, 200)) {
      Ui().MessageBox(MsgKind::Error, std::string(kRequestFailedText) + " 1", mbOK);
      return;
    }
    f = DspRequest(kDspSubCommand, {kMicCalibrate});
    if (!SendServiceRequestIndexedExact(f.data(), ID, kDspSubCommand, 2, kMicMs)) {
      Ui().MessageBox(MsgKind::Error, std::string(kRequestFailedText) + " 2", mbOK);
      return;
    }
    Progress().SetGauge(0, 7, 0);
    Progress().Show("Měřím mikrofon");
    for (;;) {
      Clock().SleepMs(200);
      // Progress 0 to 7 moves the gauge and 255 ends the measurement; other values leave the gauge
      // alone. A missing answer with USB still connected just leads to the next poll, so the user
      // can end the wait by closing the progress window.
      const DspProgress p = PollDspMeasurement(ID);
      if (p.answered) {
        // One overloaded answer is remembered for the warning at the end, while the gauge colour
        // follows the latest answer.
        if (p.overload) overload = true;
        Progress().SetColor(p.overload ? kOverloadColor : clDefault);
        if (p.progress < 8) Progress().SetGauge(0, 7, p.progress);
      } else if (!IsUsbConnected()) {
        // The link's own box told the user.
        Progress().SetColor(clDefault);
        Progress().Hide();
        return;
      }
      Ui().ProcessMessages();
      if (!Progress().Visible()) {
        Progress().SetColor(clDefault);
        stopped = true;
        return;
      }
      if (p.answered && p.progress == 255) break;
    }
    Progress().SetColor(clDefault);
    Progress().Hide();
    f = DspRequest(kDspSubFarelPoll, {128, 1});
    if (!SendServiceRequestIndexed(f.data(), ID, kDspSubFarelPoll, 2, kMicMs)) {
      Ui().MessageBox(MsgKind::Error, kNoResultText, mbOK);
      return;
    }
    const uint8_t c = f[7];
    if (showSensitivity) showSensitivity(c);
    // The entry's type is checked before its record is taken as TLorvinFarel. With no fitting
    // entry the user gets an error, but the value is still written to the phone.
    TLorvinFarel* r =
        selected && selected->Typ == kLorvinFarelType ? selected->Record<TLorvinFarel>() : nullptr;
    if (r)
      r->CitlivostMikrofonu = c;
    else
      Ui().MessageBox(MsgKind::Error, kLostRecordText, mbAbort);
    if (WriteDeviceEeprom(ID, ID, kCitlivostMikrofonuByte, 1, 8, &c) != 1)
      Ui().MessageBoxTitled(MsgKind::Warning, "Chyba zápisu do EEPROM",
                            "Citlivost mikrofonu má být nastavena na " + std::to_string(c) +
                                "\r\nZapiště konfiguraci ručně",
                            mbOK);
  };
  measure();
  // The results of these two requests are not checked, since this is the way out after failures
  // too.
  static constexpr uint8_t kToneOff[] = {1, 0, 0, 0};
  SendDataMessage(kMicrophoneTesterId, 4, kToneOff);
  TBuf f = DspRequest(kDspSubCommand, {kMicStop});
  SendServiceRequestIndexedExact(f.data(), ID, kDspSubCommand, 2, kMicMs);
  // A stop by the user takes precedence, so an overload seen before it is not reported.
  if (stopped)
    SayServisStopped(ServisStop::Measurement);
  else if (overload)
    Ui().MessageBox(MsgKind::Warning, kOverloadText, mbAbort);
}

// --- raw requests

void LorvinFarelServis::OdeslatDSP(const std::string& commandText) {
  int32_t command = 0;
  // The command travels as one byte; without the range check 256 would go out as 0.
  if (!TryStrToInt(commandText, command) || command < 0 || command > 255) {
    Ui().MessageBox(MsgKind::Error, kBadCommandText, mbOK);
    return;
  }
  if (!CheckHardwareKind(hkConfigurator)) return;
  const LinkHold hold;
  if (!PowerUpDsp(ID, kDspRawMode)) return;
  TBuf f = DspRequest(kDspSubCommand, {uint8_t(command)});
  if (!SendServiceRequestIndexedExact(f.data(), ID, kDspSubCommand, 1, 100))
    Ui().MessageBox(MsgKind::Error, kRequestFailedText, mbOK);
}

void LorvinFarelServis::OdeslatI2C(const std::string& bytesText) {
  const std::vector<uint8_t> bytes = HexTextToBytes(bytesText);
  if (bytes.empty() || bytes.size() > kMaxI2CBytes) {
    Ui().MessageBox(MsgKind::Warning, kBadI2CText, mbOK);
    return;
  }
  if (!CheckHardwareKind(hkConfigurator)) return;
  const LinkHold hold;
  if (!PowerUpDsp(ID, kDspRawMode)) return;
  TBuf f = DspRequest(kDspSubI2CWrite, bytes);
  if (!SendServiceRequestIndexedExact(f.data(), ID, kDspSubI2CWrite, 1, 200))
    Ui().MessageBox(MsgKind::Error, kRequestFailedText, mbOK);
}

std::optional<std::string> LorvinFarelServis::ZiskatI2C(const std::string& bytesText) {
  if (!CheckHardwareKind(hkConfigurator)) return std::nullopt;
  const std::vector<uint8_t> b = HexTextToBytes(bytesText);
  if (b.empty()) {
    Ui().MessageBox(MsgKind::Warning, kBadI2CText, mbOK);
    return std::nullopt;
  }
  if (b.size() < 3) {
    Ui().MessageBox(MsgKind::Warning, kI2CUsageText, mbOK);
    return std::nullopt;
  }
  const LinkHold hold;
  if (!PowerUpDsp(ID, kDspRawMode)) {
    Ui().MessageBox(MsgKind::Warning, kDspInitText, mbOK);
    return std::nullopt;
  }
  // The read takes two steps: first the place to read from is written, then the data is asked for.
  // Input "A0 05 04" sends A0 05 and then A1 04, with the lowest address bit cleared for the write
  // and set for the read. Bytes after the third are ignored.
  TBuf f = DspRequest(kDspSubI2CWrite, {uint8_t(b[0] & 0xFE), b[1]});
  if (!SendServiceRequestIndexedExact(f.data(), ID, kDspSubI2CWrite, 1, 200)) {
    Ui().MessageBox(MsgKind::Error, std::string(kRequestFailedText) + " 1", mbOK);
    return std::nullopt;
  }
  f = DspRequest(kDspSubI2CRead, {uint8_t(b[0] | 1), b[2]});
  if (!SendServiceRequestIndexed(f.data(), ID, kDspSubI2CRead, 2, 200)) {
    Ui().MessageBox(MsgKind::Error, std::string(kRequestFailedText) + " 2", mbOK);
    return std::nullopt;
  }
  std::string text = f[7] == 1 ? kNakText : "";
  static constexpr char kHex[] = "0123456789ABCDEF";
  // The data runs from byte 8 to f[3] - 2, so a length byte of 13 gives the four bytes 8 to 11.
  for (int i = 8; i <= int(f[3]) - 2; ++i) {
    text += kHex[f[size_t(i)] >> 4];
    text += kHex[f[size_t(i)] & 15];
    text += ' ';
  }
  // At three characters a byte, 255 characters hold 85 bytes when no NAK text stands in front.
  if (text.size() > 255) text.resize(255);
  return text;
}

void LorvinFarelServis::OdeslatLCD(const std::string& addressText, const std::string& dataText) {
  uint32_t address = 0;
  if (!HexInteger(addressText, address)) {
    Ui().MessageBox(MsgKind::Warning, kBadAddressText, mbOK);
    return;
  }
  const std::vector<uint8_t> data = HexTextToBytes(dataText);
  // The limit is two below the I2C one because the address takes two bytes ahead of the data.
  if (data.empty() || data.size() > kMaxLcdBytes) {
    Ui().MessageBox(MsgKind::Warning, kBadDataText, mbOK);
    return;
  }
  if (!CheckHardwareKind(hkConfigurator)) return;
  const LinkHold hold;
  if (!PowerUpDsp(ID, kDspRawMode)) return;
  // The address goes low byte first: 1234 is sent as 34 12.
  std::vector<uint8_t> params{uint8_t(address), uint8_t(address >> 8)};
  params.insert(params.end(), data.begin(), data.end());
  TBuf f = DspRequest(kDspSubLcdWrite, params);
  if (!SendServiceRequestIndexedExact(f.data(), ID, kDspSubLcdWrite, 1, 200))
    Ui().MessageBox(MsgKind::Error, kRequestFailedText, mbOK);
}

}  // namespace vemo
