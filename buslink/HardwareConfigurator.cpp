// The configurator's own commands (setting memory, line voltages, comparator,
// operating mode, line-test switch, fast search, baud rate) and the special
// bus requests beside them: Control frames, the duplicate-ID probe, line
// measurement, defaults, text messages, hardware version and the bootloader.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/HardwareInternal.h"
#include "buslink/LittleEndian.h"
#include "buslink/Ports.h"

namespace vemo {
namespace {

// Turns each request into a TBuf, sends it to the configurator and judges the result by what comes
// back within a time limit. Commands for the configurator itself go out as short byte lists and
// end in a configurator reply; bus frames are laid out from offset 4 and mostly wait for a
// device's answer, with repeats. Bootloader requests share one path that splits on the ID, where 0
// means broadcast. Functions that use the link clear the stored USB error first, so error text
// found later belongs to the current call.
constexpr uint8_t kUsbFlagFirmware = 255;
constexpr int kNormalBaud = 57600;
constexpr int kHighBaud = 230400;

// The second byte of a command is its whole length, type and length bytes included: {20, 4,
// address, count} is 4 bytes. The rest of the buffer stays zero.
void SendCommand(std::initializer_list<uint8_t> bytes) {
  TBuf frame{};
  std::copy(bytes.begin(), bytes.end(), frame.begin());
  SendConfiguratorFrame(frame.data());
}

bool WaitReply(int32_t type, int32_t ms, TBuf& reply) {
  return WaitConfiguratorReply(type, ms, reply.data());
}

// The bytes are widened before shifting, since shifting a byte of 128 or more left by 24 as a
// signed int would overflow.
uint32_t GetLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void SendControlFrame(int32_t id, int32_t type, uint8_t state) {
  TBuf frame{};
  uint8_t* bus = frame.data() + 4;
  // The length 20 is one more than the 19 bytes set here, at offsets 0 to 18. The final 11 counts
  // what follows it: seven letters of "Control" and four bytes from the state on.
  const uint8_t head[] = {ftExtended, uint8_t(id), 255, 20, 0, 15, 0, 11};
  std::memcpy(bus, head, sizeof head);
  std::memcpy(bus + 8, "Control", 7);
  bus[15] = state;
  bus[16] = 0;
  bus[17] = uint8_t(type);
  bus[18] = 0;
  BuildBusFrame(frame.data(), kUsbFlagPlain, 20);
  SendConfiguratorFrame(frame.data());
}

// Unicast bootloader request: up to 5 sends, each waiting for answer `code`
// that `accept` takes. Broadcast: one send, then the configurator's reply.
template <typename Accept>
bool FirmwareRequest(const uint8_t* bus, int32_t id, uint8_t code, Accept accept,
                     uint8_t broadcastFlag, int32_t broadcastRepeat, int32_t broadcastReply) {
  // A broadcast cannot be matched to one device, so true here says only that the configurator
  // replied, not that a device acted. The flag and repeat arguments apply to this branch alone.
  if (id == 0) {
    if (!SendBusFrameRecordEx(bus, broadcastFlag, broadcastRepeat)) return false;
    TBuf reply{};
    return WaitReply(broadcastReply, 100, reply);
  }
  TBuf answer{};
  for (int i = 0; i < kTries; ++i) {
    if (!SendBusFrameRecord(bus, kUsbFlagConfig)) return false;
    // An answer that `accept` turns down costs a try and the request is sent again, whereas a
    // failed send ends the loop at once.
    if (WaitBusAnswer(code, id, kAnswerMs, true, answer.data()) && accept(answer.data()))
      return true;
  }
  return false;
}

// Fills bytes 0 to 7, so the caller's buffer must hold at least 8 and its own fields start at
// offset 8. The type goes low byte first: 300 becomes 44, 1.
void FirmwareHead(uint8_t* bus, int32_t id, uint8_t len, uint8_t cmd, int32_t type) {
  const uint8_t head[] = {ftConfig, uint8_t(id), 255, len, 0, cmd};
  std::memcpy(bus, head, sizeof head);
  PutLe(bus + 6, uint32_t(type), 2);
}

}  // namespace

// --- configurator commands

bool ReadConfiguratorMemory(int32_t address, int32_t count, uint8_t* buf) {
  ClearUsbError();
  if (!IsUsbConnected()) {
    ShowError(kLinkLostText);
    return false;
  }
  PurgeUsb();
  // A link lost during the send leaves no reply: the command's own failure.
  SendCommand({20, 4, uint8_t(address), uint8_t(count)});
  TBuf reply{};
  if (!WaitReply(15, 20, reply)) return false;
  // Stored as [15, n, address, n - 1 data bytes].
  if (reply[1] != count + 1 || reply[2] != address) {
    ShowError("Chyba při práci čtení dat");
    return false;
  }
  std::memcpy(buf, reply.data() + 3, size_t(count));
  return true;
}

bool ReadLineVoltages(double& lineD, double& lineA, double& supply) {
  ClearUsbError();
  if (!IsUsbConnected()) {
    ShowError(kLinkLostText);
    return false;
  }
  PurgeUsb();
  SendCommand({22, 2});
  TBuf reply{};
  if (!WaitReply(16, 100, reply)) {
    ShowError("Chyba při čtení údajů o lince");
    return false;
  }
  // A raw 128 gives 128 * 60 / 512 = 15 V, and the largest byte, 255, about 29.9 V. The outputs
  // keep their old values when no reply came.
  constexpr double kVoltsPerStep = 60.0 / 512.0;
  lineD = reply[0] * kVoltsPerStep;
  lineA = reply[1] * kVoltsPerStep;
  supply = reply[2] * kVoltsPerStep;
  // Line A is measured behind a series drop that only shows under supply.
  if (supply > lineA) lineA = lineA + lineA * 0.66 / 12;
  return true;
}

bool SetConfiguratorComparator(double ref, int32_t divider) {
  ClearUsbError();
  if (!IsUsbConnected()) {
    ShowError(kLinkLostText);
    return false;
  }
  PurgeUsb();
  // Steps of 5/256 V, halves to even.
  const auto r = uint8_t(int64_t(std::nearbyint(ref * 256 / 5)) & 0xFF);
  SendCommand({18, 4, r, uint8_t(divider)});
  TBuf reply{};
  if (WaitReply(1, 50, reply)) return true;
  ShowError("Chyba při nastavení");
  return false;
}

void SetConfiguratorMode(int32_t mode, bool showError) {
  ClearUsbError();
  SendCommand({9, 3, uint8_t(mode)});
  // A send error is shown even when `showError` is false; that flag silences only the missing
  // reply.
  if (!UsbErrorText().empty()) {
    Ui().MessageBox(MsgKind::Error, UsbErrorText(), mbOK);
    return;
  }
  TBuf reply{};
  if (!WaitReply(1, 50, reply) && showError) ShowError("Nemohu nastavit požadovaný mód");
}

bool SetConfiguratorLineTest(int32_t state) {
  ClearUsbError();
  if (!IsUsbConnected()) {
    ShowError(kLinkLostText);
    return false;
  }
  PurgeUsb();
  SendCommand({19, 3, uint8_t(state)});
  TBuf reply{};
  if (WaitReply(1, 50, reply)) return true;
  ShowError("Došlo k chybě");
  return false;
}

int32_t StartConfiguratorSearch(int32_t fromId, int32_t toId) {
  ClearUsbError();
  if (!IsUsbConnected()) return stNotConnected;
  // Nothing is awaited: a link lost during the send shows in what the
  // search then reports, not here.
  SendCommand({25, 4, uint8_t(fromId), uint8_t(toId)});
  return stOk;
}

void SetConfiguratorHighSpeed() {
  ClearUsbError();
  if (!IsUsbConnected()) return;
  // The command must leave at the rate the port has now; switching first would send it at 230400
  // before the configurator was told. The pause keeps the next command away from the change.
  SendCommand({31, 4, 9, 0});
  Hw().usb.SetBaudRate(kHighBaud);
  Clock().SleepMs(100);
}

void SetConfiguratorNormalSpeed() {
  ClearUsbError();
  Hw().usb.SetBaudRate(kNormalBaud);
  SendBreak(100);
}

// --- special bus requests

void SendDisableButtons(int32_t id, int32_t type) {
  ClearUsbError();
  SendControlFrame(id, type, 0);
}

// No reply is awaited here or in SendDisableButtons, so the caller cannot tell whether the device
// took the state.
void SendEnableButtons(int32_t id, int32_t type) {
  ClearUsbError();
  SendControlFrame(id, type, 255);
}

// True means do not read this ID: several devices answered, and either `ask` was false or the user
// did not choose Yes. No answer and a single answer both give false.
bool CheckDuplicateID(int32_t id, bool ask) {
  ClearUsbError();
  SetConfiguratorMode(kProbeMode, false);
  TBuf frame{};
  BuildSimpleRequest(frame, id, ccDeviceType, kUsbFlagConfig);
  frame[2] = 1;  // one try on the bus: every device answers it in probe mode
  TBuf answer{};
  bool answered = false;
  for (int i = 0; i < kTries && !answered; ++i) {
    SendConfiguratorFrame(frame.data());
    answered = WaitBusAnswer(10, id, kAnswerMs, true, answer.data());
  }
  if (!answered) {
    // Mode 0 has to be restored on this exit as well as after collecting, or later requests would
    // run in probe mode.
    SetConfiguratorMode(0, true);
    return false;
  }
  std::vector<int32_t> types{answer[6] | answer[7] << 8};
  // Gathers up to 15 further answers, 16 in all, and stops at the first 100 ms without one. Equal
  // types are kept, because the number of answers is what shows a duplicate.
  for (int i = 0; i < 15 && WaitBusAnswer(10, id, 100, true, answer.data()); ++i)
    types.push_back(answer[6] | answer[7] << 8);
  SetConfiguratorMode(0, true);
  if (types.size() == 1) return false;
  if (!ask) return true;
  std::string text =
      std::to_string(types.size()) + " zařízení se stejným ID (" + std::to_string(id) + ")";
  for (int32_t t : types) text += "\r\n" + DeviceTypeName(t, true);
  text += "\r\n\r\nMám ho zkusit přečíst (s chybama)?";
  return Ui().MessageBox(MsgKind::Warning, text, mbYes | mbNo) != mbYes;
}

int32_t MeasureLineWithDevice(int32_t id, double& lineA, bool showErrors) {
  ClearUsbError();
  TBuf frame{};
  BuildSimpleRequest(frame, id, ccLineMeasure, kUsbFlagConfig);
  // Cleared before sending so that the check after the loop reflects this request and not an
  // earlier short.
  Hw().LineShort = false;
  TBuf answer{};
  for (int i = 0; i < kTries; ++i) {
    SendConfiguratorFrame(frame.data());
    if (!WaitBusFrame(ftConfigAnswer, id, kAnswerMs, answer.data())) continue;
    const uint8_t code = answer[5];
    // Codes 0 and 255 go to the caller as the result without measuring. Codes other than these and
    // caDone use up a try.
    if (code == 0 || code == 255) return code;
    if (code == caDone) {
      // The device needs a moment to load the line before it is measured.
      Clock().SleepMs(150);
      double lineD = 0, supply = 0;
      // `lineA` is written only on success. ReadLineVoltages shows its own errors, whatever
      // `showErrors` says.
      return ReadLineVoltages(lineD, lineA, supply) ? caDone : stNoAnswer;
    }
  }
  if (Hw().LineShort) return stLineShort;
  if (showErrors) ShowError("Není odpověď");
  return stNoAnswer;
}

int32_t SetDefaultConfig(int32_t id) {
  ClearUsbError();
  if (!IsUsbConnected()) return stNotConnected;
  TBuf frame{};
  BuildSimpleRequest(frame, id, ccDefaultConfig, kUsbFlagConfig);
  Hw().LineShort = false;
  TBuf answer{};
  for (int i = 0; i < kTries; ++i) {
    SendConfiguratorFrame(frame.data());
    // Checked after each send so that a link lost midway is reported as not connected instead of
    // as a silent device.
    if (!IsUsbConnected()) return stNotConnected;
    if (WaitBusAnswer(caDone, id, kAnswerMs, true, answer.data())) return stOk;
  }
  return Hw().LineShort ? stLineShort : stNoAnswer;
}

bool SendTextMessage(int32_t id, const std::string& text) {
  ClearUsbError();
  if (int32_t(text.size()) > kMaxTextMessageBytes) return false;
  // Counts the closing zero: a 5-byte text gives n = 6 and frame length 14, with the zero at
  // offset 12. The limit is in bytes, so accented UTF-8 letters count more than once.
  const int32_t n = int32_t(text.size()) + 1;
  TBuf frame{};
  uint8_t* bus = frame.data() + 4;
  const uint8_t head[] = {ftArray, uint8_t(id), 255, uint8_t(n + 8), 0, uint8_t(n), 42};
  std::memcpy(bus, head, sizeof head);
  std::memcpy(bus + 7, text.data(), text.size());
  bus[7 + text.size()] = 0;
  BuildBusFrame(frame.data(), kUsbFlagPlain, n + 8);
  SendConfiguratorFrame(frame.data());
  TBuf reply{};
  // Sent once without repeats; success is the configurator's reply, not an answer from the device.
  return WaitReply(2, 200, reply);
}

int32_t ReadHardwareVersion(int32_t id) {
  ClearUsbError();
  const uint8_t bus[] = {ftConfig, uint8_t(id), 255, 7, 0, ccHardwareVersion, 0};
  TBuf answer{};
  for (int i = 0; i < kTries; ++i) {
    SendBusFrameRecord(bus, kUsbFlagConfig);
    if (WaitBusAnswer(ccHardwareVersion, id, kAnswerMs, true, answer.data())) return answer[6];
  }
  // The version is one byte, 0 to 255, so -1 cannot be mistaken for one.
  return -1;
}

// --- bootloader commands

bool EraseFirmware(int32_t id, int32_t type) {
  ClearUsbError();
  uint8_t bus[9] = {};
  FirmwareHead(bus, id, 9, ccFwErase, type);
  return FirmwareRequest(
      bus, id, ccFwErase, [](const uint8_t*) { return true; }, kUsbFlagFirmware, 3, 1);
}

bool WriteFirmwareBlock(int32_t id, int32_t type, uint32_t address, int32_t count,
                        const uint8_t* data, uint32_t crc) {
  ClearUsbError();
  if (count < 0 || count > kMaxFirmwareBlock) return false;
  TBuf bus{};
  // The length byte covers 17 bytes of header, the data and one more: 128 data bytes give 146.
  FirmwareHead(bus.data(), id, uint8_t(count + 18), ccFwWrite, type);
  PutLe(&bus[8], address, 4);
  PutLe(&bus[12], crc, 4);
  bus[16] = uint8_t(count);
  if (count > 0) std::memcpy(&bus[17], data, size_t(count));
  // The answer must repeat this block's address, so a late answer to another block is not taken as
  // success for this one.
  auto accept = [address](const uint8_t* a) { return GetLe32(a + 8) == address && a[16] == 6; };
  return FirmwareRequest(bus.data(), id, ccFwAnswer, accept, kUsbFlagFirmware, 1, 1);
}

bool SetFirmwareAddress(int32_t id, int32_t type, uint32_t address) {
  ClearUsbError();
  uint8_t bus[13] = {};
  FirmwareHead(bus, id, 13, ccFwAddress, type);
  PutLe(bus + 8, address, 4);
  auto accept = [address](const uint8_t* a) { return GetLe32(a + 8) == address; };
  // Unlike erase and write, the broadcast here keeps the config flag and expects reply type 3.
  return FirmwareRequest(bus, id, ccFwAnswer, accept, kUsbFlagConfig, 3, 3);
}

// `address` goes out in the request and comes back as the lowest address reported, never higher
// than it was. `ids` lists each answering device once, in order of arrival; false means that none
// answered.
bool QueryFirmwareErrors(int32_t modeA, int32_t modeB, uint32_t& address, uint32_t crc,
                         int32_t type, int32_t windowMs, std::vector<uint8_t>& ids) {
  ClearUsbError();
  ids.clear();
  bool result = false;
  uint8_t bus[21] = {};
  FirmwareHead(bus, 0, 21, ccFwQuery, type);
  PutLe(bus + 8, address, 4);
  PutLe(bus + 12, crc, 4);
  bus[16] = uint8_t(modeB);
  bus[17] = uint8_t(modeA);
  PutLe(bus + 18, uint32_t(windowMs), 2);
  SendBusFrameRecordEx(bus, kUsbFlagConfig, 3);
  TBuf reply{};
  const uint8_t types[] = {1, 2, 3, 4};
  // The result is ignored on purpose: this wait only lets the configurator's reply pass, and
  // device answers are collected even if it never came.
  WaitAnyConfiguratorReply(types, 4, 100, reply.data());
  TBuf answer{};
  // Each answer waits the window again; repeats from a listed ID do not
  // move the overall limit, so a device that keeps repeating cannot hold it.
  int64_t deadline = OverallDeadline(windowMs + 5);
  while (WaitBusAnswerUntil(ccFwAnswer, 0, windowMs + 5, true, deadline, answer.data())) {
    result = true;
    const uint8_t src = answer[2];
    // A repeat is skipped whole, so its address does not count towards the minimum either.
    if (std::find(ids.begin(), ids.end(), src) != ids.end()) continue;
    ids.push_back(src);
    deadline = OverallDeadline(windowMs + 5);
    const uint32_t reported = GetLe32(&answer[8]);
    // Starting from 4096, reports of 3072 and 2048 leave 2048. A device reporting a higher address
    // is still listed.
    if (reported < address) address = reported;
  }
  return result;
}

int32_t CodeLengthForType(int32_t codeType) {
  struct Entry {
    int32_t codeType, length;
  };
  static constexpr Entry kLengths[] = {
      {1, 4},  {4, 4},  {35, 4}, {52, 4}, {32, 5}, {53, 5}, {33, 6}, {37, 6},
      {54, 6}, {64, 6}, {34, 3}, {51, 3}, {49, 1}, {50, 2}, {56, 8},
  };
  for (const Entry& e : kLengths)
    if (e.codeType == codeType) return e.length;
  // Types missing from the table count as length 7, so a new type needs an entry only if its
  // length differs.
  return 7;
}

}  // namespace vemo
