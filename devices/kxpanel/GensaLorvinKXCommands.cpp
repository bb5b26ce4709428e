/*
 * Reads and writes the KX panel's configuration on the bus, appends lines to its access log and
 * turns gate commands into text and back. A write runs as one sequence of clock, log line, flash
 * image and commit; a failure in the last two steps ends it with a message. The converters from
 * text return -1 for input they cannot read, and one gate table serves both directions.
 */
#include "devices/kxpanel/GensaLorvinKXCommands.h"

#include "buslink/Hardware.h"
#include "devices/common/DeviceFormCommands.h"
#include "mainwindow/Devices.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

constexpr int32_t kPc = 255;
constexpr uint8_t kDoneAnswer = 7;

std::string Two(int32_t v) {
  return (v < 10 ? "0" : "") + std::to_string(v);
}

std::string CollapseBlanks(const std::string& text, char blank) {
  std::string out;
  for (char c : text)
    if (c != blank || out.empty() || out.back() != blank) out += c;
  return out;
}

struct GateName {
  const char* text;
  int32_t code;
};
constexpr GateName kGateNames[] = {
    {"brControl", 128}, {"jqOpen", 6}, {"doOutputs", 149}, {"cmdOpen", 3}};

}  // namespace

std::string AccessLogLine(const PanelDateTime& t, const std::string& action) {
  std::string clean = action;
  // Bytes are compared unsigned: the UTF-8 bytes of Czech letters are 0x80 and up and would be
  // negative, so below 0x20, in a signed char.
  for (char& c : clean)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return std::to_string(t.day) + "." + std::to_string(t.month) + "." + std::to_string(t.year) +
         "\t" + std::to_string(t.hour) + ":" + Two(t.minute) + ":" + Two(t.second) +
         "\t \t \tPC\t" + clean;
}

bool AppendAccessLog(int32_t id, const std::string& action) {
  return AppendRemoteFile(id, kKXBlock, kKXAccessLogFile, AccessLogLine(PanelPcClock()(), action));
}

int32_t GateCommandFromText(const std::string& text) {
  for (const GateName& g : kGateNames)
    if (text == g.text) return g.code;
  int32_t v = 0;
  // The added $ makes the number hexadecimal: a typed 80 gives 128, which GateCommandText shows as
  // brControl.
  return TryStrToInt("$" + CollapseBlanks(text, ' '), v) ? v : -1;
}

std::string GateCommandText(int32_t code) {
  for (const GateName& g : kGateNames)
    if (code == g.code) return g.text;
  return IntToHex(code, 2);
}

int32_t ExternalCommandFromText(const std::string& text) {
  int32_t v = 0;
  return TryStrToInt(CollapseBlanks(text, ' '), v) ? v : -1;
}

bool ReadKXConfiguration(int32_t id, bool interactive, const WindowEnabler& window,
                         KXImage& image) {
  if (interactive) Progress().SetTitle("Čtu konfiguraci");
  // Read into a local image so that the caller's one stays as it was when the transfer fails.
  KXImage read{};
  if (!ReadDeviceFlash(kPc, id, kKXImageSize, 0, kKXBlock, read.data()))
    return FailFormTransfer(interactive, window, kKXReadFailText);
  image = read;
  return true;
}

bool WriteKXMemory(int32_t busId, int32_t newId, bool interactive, const WindowEnabler& window,
                   const TGensaLorvinKX& r) {
  Progress().SetTitle("Zapisuji konfiguraci");
  // Neither the clock nor the log line is worth stopping the write for.
  SendPanelTime(busId);
  AppendAccessLog(busId, kKXWriteAction);
  const KXImage image = WriteImage(r, newId);
  const int32_t written = WriteDeviceFlash(busId, kKXImageSize, 0, 0, kKXImageSize, kKXBlock,
                                           kKXFlashAnswer, image.data());
  if (written < kKXImageSize)
    return FailFormTransfer(interactive, window, kShortWriteText + std::to_string(written));
  // The data went to busId, but the image carries newId, so the closing answer is awaited from the
  // new address.
  if (!FinishDeviceFlashWrite(kPc, busId, newId, kDoneAnswer, 0))
    return FailFormTransfer(interactive, window,
                            kKXCommitFailText + std::to_string(kKXImageSize));
  return true;
}

void KXFindItemUsingID(std::string& text, int32_t id, int32_t index) {
  const TZarizeni* e = BeginKontrola(text, id, index);
  const TGensaLorvinKX* r =
      e && e->Typ == kGensaLorvinKXType ? e->Record<TGensaLorvinKX>() : nullptr;
  if (!r) return;
  // When both fields hold the ID, MonitorID wins; when neither does, the text stays as
  // BeginKontrola left it.
  if (id == r->MonitorID)
    text = kKXMonitorIDCaption;
  else if (id == r->BranaID)
    text = kKXBranaIDCaption;
}

}  // namespace vemo
