// The configurator link: the one USB connection, configurator frames and
// replies, and the waits that collect bus frames by polling the configurator.
// Every bus exchange of the program goes through here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "buslink/Ports.h"
#include "platform/usb/UsbLink.h"

namespace vemo {

struct TDevType {
  int32_t Value = 0;
  std::string Name;
  std::string ShortName;
};

// Kinds of opened hardware (bit set).
constexpr int32_t hkConfigurator = 1;
constexpr int32_t hkRfidReader = 2;

constexpr int kBufSize = 1024;
using TBuf = std::array<uint8_t, kBufSize>;

// Program-wide link state; tests create it fresh with ResetHardware().
struct HardwareState {
  UsbLink usb;  // UsbHandle is usb.IsOpen(); UsbErrorText is usb.ErrorText()
  int32_t HardwareKind = 0;
  bool LineShort = false;
  // A polled frame came cut and was dropped; the configurator still holds it.
  bool CutFrameDropped = false;
  // The configurator said its store is full and no poll has found it empty
  // since.
  bool StoreFull = false;
  int32_t HwDelta = -1;
  std::vector<TDevType> DevTypes;
};

HardwareState& Hw();
void ResetHardware();

// --- link and driver
bool CheckHardwareKind(int32_t kind);
void GetDeviceTypeName(std::string& name, int32_t type, bool hexIfUnknown);
void GetDeviceTypeShortName(std::string& name, int32_t type, bool hexIfUnknown);
std::string DeviceTypeName(int32_t type, bool hexIfUnknown);
bool IsUsbOpen();
bool IsUsbConnected();
std::string UsbErrorText();
void ClearUsbError();
// The user acted: a configurator that is gone is reported once more.
void LinkUserActed();
void CloseUsb();
void PurgeUsb();
void SendBreak(int32_t milliseconds);
void SendConfiguratorFrame(const uint8_t* frame);
int32_t WriteUsb(const uint8_t* data, int32_t count);
int32_t ReadUsb(uint8_t* buf, int32_t count);
int32_t ReadUsbExact(uint8_t* buf, int32_t count, int32_t timeoutMs);
int32_t ReadUsbWithin(uint8_t* buf, int32_t count, int32_t timeoutMs);
// Waits until the transmit queue is empty or an error was recorded.
void WaitTxEmpty();

// --- replies and waits
int32_t PrectiPrikaz(uint8_t* buf);
// Every reader of PrectiPrikaz calls this when it gave -1: true when it had
// dropped a frame cut short, which the configurator holds announced no more.
// The mark is taken, so no later wait takes it for its own, and with a
// `pollCmd` (2, the poll that leaves a frame stored until its ack) the frame
// is asked for again at once. A reader that takes no frames, or polls with 8
// or 28 (which remove the frame as they send it), passes 0.
bool RepollCutFrame(uint8_t pollCmd);
bool WaitConfiguratorReply(int32_t replyType, int32_t timeoutMs, uint8_t* buf);
int32_t WaitAnyConfiguratorReply(const uint8_t* types, int32_t count, int32_t timeoutMs,
                                 uint8_t* buf);
// The bus waits: Wait frames and late announcements may restart them, but
// none lasts longer than ten times the longest time it was given; then it
// ends as no answer.
bool WaitBusFrame(int32_t frameType, int32_t sourceId, int32_t timeoutMs, uint8_t* buf);
bool WaitBusAnswer(int32_t cmd, int32_t sourceId, int32_t timeoutMs, bool pollFirst, uint8_t* buf);
bool PollBusFrame(int32_t frameType, int32_t sourceId, uint8_t* buf);
bool IsForwardingType(int32_t type);

// ===== Bus frames, configuration mode and the configurator's own commands
// (HardwareFrames.cpp, HardwareConfigurator.cpp)

// Bus frame types (byte 0).
constexpr uint8_t ftConfig = 1;
constexpr uint8_t ftAccept = 2;
constexpr uint8_t ftByte = 3;
constexpr uint8_t ftArray = 4;
constexpr uint8_t ftQuestion = 5;
constexpr uint8_t ftAnswer = 6;
constexpr uint8_t ftConfigAnswer = 7;
constexpr uint8_t ftBufferFull = 8;
constexpr uint8_t ftRepeatNA = 9;
constexpr uint8_t ftWait = 10;
constexpr uint8_t ftDouble = 11;
constexpr uint8_t ftError = 12;
constexpr uint8_t ftLong = 13;
constexpr uint8_t ftLine = 14;
constexpr uint8_t ftExtended = 15;
constexpr uint8_t ftText = 16;
constexpr uint8_t ftInternal = 255;

// Configuration commands (byte 5 of a Config frame).
constexpr uint8_t ccInitConfig = 1;
constexpr uint8_t ccStopConfig = 2;
constexpr uint8_t ccWriteEE = 3;
constexpr uint8_t ccReadEE = 4;
constexpr uint8_t ccDeviceType = 9;
constexpr uint8_t ccEraseFlash = 13;
constexpr uint8_t ccWriteFlash = 14;
constexpr uint8_t ccReadFlash = 15;
constexpr uint8_t ccReadExtMem = 23;
constexpr uint8_t ccEraseExtMem = 25;
constexpr uint8_t ccWriteFlash32 = 26;
constexpr uint8_t ccReadFlash32 = 27;
constexpr uint8_t ccLineMeasure = 45;
constexpr uint8_t ccDefaultConfig = 46;
constexpr uint8_t ccHardwareVersion = 63;
constexpr uint8_t ccFwAnswer = 64;
constexpr uint8_t ccFwErase = 65;
constexpr uint8_t ccFwWrite = 67;
constexpr uint8_t ccFwQuery = 69;
constexpr uint8_t ccFwAddress = 70;

// Result codes of ConfigAnswer frames (byte 5).
constexpr uint8_t caDone = 7;
constexpr uint8_t caPassword = 61;

// Status codes of bus operations.
constexpr int32_t stOk = 0;
constexpr int32_t stNotConnected = -1;
constexpr int32_t stNoAnswer = -2;
constexpr int32_t stNotSupported = -4;
constexpr int32_t stLineShort = -5;
constexpr int32_t stPassword = -6;  // password needed, or the one given refused
constexpr int32_t stTooLong = -7;   // refused before sending: does not fit its frame

// The configurator frame's length byte holds bus length + 4, so a bus frame
// the program sends is at most 251 bytes long.
constexpr int32_t kMaxBusFrame = 251;
constexpr int32_t kMaxPasswordBytes = kMaxBusFrame - 10;    // 241
constexpr int32_t kMaxTextMessageBytes = kMaxBusFrame - 9;  // 242
constexpr int32_t kMaxFirmwareBlock = kMaxBusFrame - 18;    // 233
// Texts for the callers that refuse such input.
constexpr const char* kPasswordTooLongText = "Heslo je příliš dlouhé, smí mít nejvýše 241 bajtů.";
constexpr const char* kTextMessageTooLongText =
    "Text zprávy je příliš dlouhý, smí mít nejvýše 242 bajtů.";
// Shown by the configurator commands when the link is lost.
constexpr const char* kLinkLostText =
    "Chyba při práci s konfiguračním zařízením\r\nZařízení může být nepřipojeno\r\n"
    "Zkuste prohledat USB zařízení";
// Shown once when Stop ended a read before its end: nothing read is kept.
constexpr const char* kReadStoppedText = "Čtení bylo přerušeno, údaje zůstaly beze změny";

// --- bus frames. `frame` is a configurator buffer of kBufSize bytes whose bus
// frame starts at frame[4]; a bus frame record starts at its byte 0.
// Fills the carry header [1, L+4, 5, usbFlag], bus byte 3 and the checksum;
// returns L+4, or 0 (nothing changed) when L is outside 7..kMaxBusFrame.
int32_t BuildBusFrame(uint8_t* frame, int32_t usbFlag, int32_t len);
// Bus byte L-1 := sum of bus bytes 0..L-2, L from bus byte 3.
void BusChecksum(uint8_t* frame);
// Wraps and sends a bus frame built in a record of its own; false (nothing
// sent) when its length byte is outside 7..kMaxBusFrame.
bool SendBusFrameRecord(const uint8_t* busFrame, int32_t usbFlag);
bool SendBusFrameRecordEx(const uint8_t* busFrame, int32_t usbFlag, int32_t repeat);

// --- configuration mode and the configurator's address (status codes)
int32_t OpenConfigSession(int32_t id);
// stTooLong, without sending, for a password over kMaxPasswordBytes.
int32_t OpenConfigSessionPassword(int32_t id, const std::string& password);
int32_t CloseConfigSession(int32_t id);
// The ping, and on its answer a 50 ms pause for the configurator to settle.
int32_t PingConfigurator();
// The ping alone: for callers that pause after it as they need.
int32_t PingConfiguratorNoPause();
int32_t SetConfiguratorAddress(int32_t address);

// --- configurator commands
bool ReadConfiguratorMemory(int32_t address, int32_t count, uint8_t* buf);
bool ReadLineVoltages(double& lineD, double& lineA, double& supply);
bool SetConfiguratorComparator(double ref, int32_t divider);
void SetConfiguratorMode(int32_t mode, bool showError);
bool SetConfiguratorLineTest(int32_t state);
int32_t StartConfiguratorSearch(int32_t fromId, int32_t toId);
void SetConfiguratorHighSpeed();
void SetConfiguratorNormalSpeed();

// --- special bus requests
void SendDisableButtons(int32_t id, int32_t type);
void SendEnableButtons(int32_t id, int32_t type);
bool CheckDuplicateID(int32_t id, bool ask);
int32_t MeasureLineWithDevice(int32_t id, double& lineA, bool showErrors);
int32_t SetDefaultConfig(int32_t id);
// False, without sending, for a text over kMaxTextMessageBytes.
bool SendTextMessage(int32_t id, const std::string& text);
int32_t ReadHardwareVersion(int32_t id);

// --- bootloader commands; id 0 is a broadcast
bool EraseFirmware(int32_t id, int32_t type);
// False, without sending, for a count over kMaxFirmwareBlock.
bool WriteFirmwareBlock(int32_t id, int32_t type, uint32_t address, int32_t count,
                        const uint8_t* data, uint32_t crc);
bool QueryFirmwareErrors(int32_t modeA, int32_t modeB, uint32_t& address, uint32_t crc,
                         int32_t type, int32_t windowMs, std::vector<uint8_t>& ids);
bool SetFirmwareAddress(int32_t id, int32_t type, uint32_t address);

int32_t CodeLengthForType(int32_t codeType);

// ===== end of bus frames and configurator commands

// ===== Device memory transfers (HardwareMemory.cpp)

// The memory image of one device; callers size and fill the arrays.
struct TDevMemory {
  std::vector<uint8_t> Eeprom;
  std::vector<uint8_t> Flash;
};

// A dynamic array of bytes: the target of the record-list readers and of
// file downloads.
using DPole = std::vector<uint8_t>;

// Answer waits per send, in ms.
constexpr int32_t kMemReadMs = 200;
constexpr int32_t kMemWriteMs = 280;    // EEPROM and 32-bit writes
constexpr int32_t kFlashWriteMs = 330;  // FLASH writes and commits
constexpr int32_t kFlashEraseMs = 3000;
// Answer code of a finished FLASH write in some device families.
constexpr uint8_t caFlashDone = 14;

// Largest block that fits one request and its answer in a bus frame.
constexpr int32_t kMaxMemBlock = 241;    // EEPROM and FLASH (16-bit addresses)
constexpr int32_t kMaxMem32Chunk = 243;  // 32-bit and record reads

// Block transfers. Counts and addresses are byte counts; the results are the
// bytes moved before the operation ended, or whether it completed. Each block
// is sent up to 5 times; the progress window is the gauge and, while it is
// hidden, the next block is not started. Blocks that do not fit a frame are
// refused before anything is sent (0 / false). The EEPROM operations,
// WriteDeviceMemory32, ReadDeviceRecords32 and DeleteDeviceRecords first send
// InitConfig without a password and end at once when it fails.
int32_t ReadDeviceEeprom(int32_t id, int32_t address, int32_t len, int32_t block, uint8_t* buf);
// After the block at device address 0 is answered, later blocks go to newId.
int32_t WriteDeviceEeprom(int32_t id, int32_t newId, int32_t address, int32_t len, int32_t block,
                          const uint8_t* buf);
int32_t WriteDeviceEepromEx(int32_t id, int32_t newId, int32_t address, int32_t len, int32_t block,
                            int32_t answerCmd, const uint8_t* buf);
// Replaces DoorPanels().CodeList with the records up to the end record (door
// number 0, or every byte FFh), at most kMaxCodeListRecords. Records are 8
// bytes (a TID) or, for the door unit, 7: door number and code bytes 2-7,
// read into a TID with kind 0. False, with the list as it was, when a
// record got no answer or on Stop.
constexpr int32_t kCodeRecordPanel = 8;
constexpr int32_t kCodeRecordDoorUnit = 7;
bool ReadCodeList(int32_t source, int32_t id, int32_t address,
                  int32_t recordSize = kCodeRecordPanel);
// Fills DoorPanels().Actions from the first 64 bytes read; unchanged on false.
bool ReadActions(int32_t source, int32_t id, int32_t len, int32_t address);
// True when every block was read and the progress window is still shown;
// false with `buf` untouched when a block got no answer, false with the
// blocks read so far (the rest zeros) on Stop, also during the last block.
bool ReadDeviceFlash(int32_t source, int32_t id, int32_t len, int32_t address, int32_t block,
                     uint8_t* buf);
int32_t WriteDeviceFlash(int32_t id, int32_t len, int32_t address, int32_t progressBase,
                         int32_t progressMax, int32_t block, int32_t answerCmd,
                         const uint8_t* data);
bool FinishDeviceFlashWrite(int32_t source, int32_t dest, int32_t answerSource, int32_t answerCmd,
                            int32_t address);
// Start and end are sent as 16-bit values: 0x10000 goes out as 0.
bool EraseDeviceFlash(int32_t source, int32_t id, int32_t start, int32_t end, int32_t timeoutMs);
// Answers with count 0 count as failed tries; 5 failures in a row end it.
int32_t ReadDeviceMemory32(int32_t id, int32_t address, int32_t len, int32_t chunk, uint8_t* buf);
// Writes whole 32-byte chunks, the last one padded with 0xFF; returns the
// bytes of `data` written (at most len). One send per chunk, no cancel.
int32_t WriteDeviceMemory32(int32_t id, int32_t address, int32_t len, const uint8_t* data);
bool FinishDeviceWrite32(int32_t source, int32_t dest, int32_t answerSource, int32_t answerCmd,
                         int32_t address);
int32_t ReadDeviceRecords32(int32_t id, int32_t address, int32_t len, int32_t chunk,
                            int32_t retries, uint8_t* buf);
bool DeleteDeviceRecords(int32_t id);

// ===== end of device memory transfers

// ===== Device identification and firmware checks (HardwareDevice.cpp)

// The program's reference date: firmware dated after it is newer than the
// program.
struct TReferenceDate {
  int Year = 2024;
  int Month = 7;
  int Day = 16;
  bool operator==(const TReferenceDate&) const = default;
};

// State of the device checks; the main window sets the reference date at
// start-up and clears the latch at the start of every sequential scan and
// configure-all run. Tests reset it with ResetDeviceChecks().
struct DeviceCheckState {
  TReferenceDate ReferenceDate;
  // Set by an Ignore answer to a firmware warning; silences the rest of a run.
  bool IgnoreFirmwareCheck = false;
  // Named at the end of the newer-firmware warning.
  std::string DownloadPage = "https://www.halvorstek.cz/ke-stazeni";
};
DeviceCheckState& DeviceChecks();
void ResetDeviceChecks();

// Firmware-date verdicts of CheckFirmwareDate.
constexpr int fvNone = 0;
constexpr int fvFaulty = 1;
constexpr int fvUpgradeRequired = 2;
constexpr int fvUpgradeRecommended = 3;
constexpr int fvNewerThanProgram = 4;

// The type code, or stNoAnswer / stLineShort. One send, one 200 ms wait.
int32_t ReadDeviceType(int32_t id);
// stOk with the date set, stNoAnswer, stNotSupported or stLineShort.
int32_t ReadFirmwareDate(int32_t id, int32_t& day, int32_t& month, int32_t& year);
// Dates compare by day + 32 * month + 384 * year; true when date 1 >= date 2.
bool IsDateNotBefore(int32_t d1, int32_t m1, int32_t y1, int32_t d2, int32_t m2, int32_t y2);
// The "Existuje" check: true when exactly one device of `type` answers at `id`
// and its firmware date was read. Shows its own messages.
bool CheckDeviceExists(int32_t id, int32_t type, const std::string& typeText);
// Warns about known faulty, old or too new firmware; silent on any failure.
void CheckFirmwareDate(int32_t id, int32_t type);
// The verdict for firmware of `type` dated d.m.y against the reference date.
int FirmwareVerdict(int32_t type, int32_t day, int32_t month, int32_t year,
                    const TReferenceDate& reference);
// The warning shown for a verdict of 1 to 4.
std::string FirmwareWarningText(int verdict, int32_t id, int32_t day, int32_t month, int32_t year);

// ===== end of device identification and firmware checks

// ===== Service requests, live frames, the line sampler and access-code texts
// (HardwareService.cpp)

// Bus command of the service requests.
constexpr uint8_t ccService = 12;

// Service requests. `frame` is a configurator buffer of kBufSize bytes: the
// caller sets bus byte 3 (frame[7], the length) and the parameters from bus
// byte 6 on (byte 6 the sub-command); the rest is filled here. Sent once; the
// awaited answer is copied over the buffer from its byte 0, so after true
// frame[k] is byte k of the device's answer. False, without sending, when the
// caller's length is outside 7..kMaxBusFrame.
//
// Answer command 12 whose byte 6 is `sub` (any when sub is 0), in 10 ms waits.
bool SendServiceRequestSub(uint8_t* frame, int32_t id, int32_t sub, int32_t timeoutMs);
// As Sub, with `index` in bus byte 4, which the answer must echo.
bool SendServiceRequestIndexed(uint8_t* frame, int32_t id, int32_t sub, int32_t index,
                               int32_t timeoutMs);
// As Sub, and the answer's byte 7 must equal `value`.
bool SendServiceRequestSubValue(uint8_t* frame, int32_t id, int32_t sub, int32_t value,
                                int32_t timeoutMs);
// One wait for an answer with command `answerCmd` (any when 0).
bool SendServiceRequest(uint8_t* frame, int32_t id, int32_t answerCmd, int32_t timeoutMs);
// Answer command `answerCmd` (any when 0) echoing `index` in byte 4, in 10 ms waits.
bool SendServiceRequestIndexedAnswer(uint8_t* frame, int32_t id, int32_t answerCmd, int32_t index,
                                     int32_t timeoutMs);
// As Indexed, but byte 6 must equal `sub` exactly, also when it is 0.
bool SendServiceRequestIndexedExact(uint8_t* frame, int32_t id, int32_t sub, int32_t index,
                                    int32_t timeoutMs);

// Asks status item `item` with a Question frame, up to `tries` sends of
// `timeoutMs` each; true with the Answer frame for the item in `buf`
// (kBufSize bytes).
bool ReadStatusItem(int32_t id, uint8_t item, int32_t tries, int32_t timeoutMs, uint8_t* buf);

// Frames sent without a device answer: up to 5 sends, each waiting 100 ms
// for the configurator's reply 2. `busFrame` is a whole bus frame record
// (length in byte 3); its check byte is recomputed. False without sending
// when the length is outside 7..kMaxBusFrame.
bool SendBusFrame(const uint8_t* busFrame, int32_t usbFlag);
// Byte message [3, id, 255, 8, code, code, value, sum].
bool SendByteMessage(int32_t id, uint8_t code, uint8_t value);
// Data message [4, id, 255, len + 7, data[0], len, data[0 .. len-1], sum];
// data[0] is the data identifier.
bool SendDataMessage(int32_t id, int32_t len, const uint8_t* data);

// --- the configurator's line sampler
constexpr int32_t kSampleBlocks = 24;
constexpr int32_t kSampleBlockSize = 32;
constexpr int32_t kSampleCount = kSampleBlocks * kSampleBlockSize;  // 768
using TSampleBuffer = std::array<uint8_t, kSampleCount>;
// The last capture, as ReadSamples left it.
TSampleBuffer& SampleBuffer();
// Arms the sampler (configurator command 12); shows its own error boxes.
bool SetConfiguratorSampler(int32_t period, int32_t mode, int32_t level, int32_t position);
// Fetches the capture in 24 blocks (command 13); a missing block ends it
// silently with false, the blocks before it kept.
bool ReadSamples();

// --- access codes as the older door panels store them: 10 bytes whose text
// form depends on the code type (1, 3, 4: hex; 2, 5: 10 characters; 6: 5).
constexpr int32_t kAccessCodeBytes = 10;
void CodeToText(std::string& text, int32_t codeType, const uint8_t* data);
// Leaves `dest` unchanged for other code types.
void TextToCode(int32_t codeType, const std::string& text, uint8_t* dest);

// ===== end of service requests and live frames

// ===== Link occupancy, calls and hardware IDs (HardwareCalls.cpp)

// An exchange holds the link while it waits for the configurator; the waits
// process window messages, so a timer can fire inside one. Timer-driven polls
// check LinkBusy() and skip that tick rather than start a second exchange.
class LinkHold {
 public:
  LinkHold();
  ~LinkHold();
  LinkHold(const LinkHold&) = delete;
  LinkHold& operator=(const LinkHold&) = delete;
};
// Held by an exchange, or inside window events that running code serves.
bool LinkBusy();
// Inside events served by running code, or a run with its own stop
// (OperationStop) is going: no window closes now. An exchange's hold alone
// does not count: a command may hold the link around a dialog of its own.
bool OperationRunning();

// One operation owns the bus: a click or a timer tick, to its last frame.
// Its waits, pauses, boxes and progress loops serve window events; whatever
// those events would start is a second operation. The link refuses its
// reads and writes, so nothing of it reaches the bus; the windows refuse the
// controls that would start it (kBusTakenText) and keep a window that is
// closed meanwhile until the operation has ended.
class ServingEvents {
 public:
  ServingEvents();
  ~ServingEvents();
  ServingEvents(const ServingEvents&) = delete;
  ServingEvents& operator=(const ServingEvents&) = delete;

 private:
  bool counted_;
};
// On the window thread, inside events served by running code.
bool InsideOperation();
// The window thread runs nothing: the next frame sent starts a new operation,
// which first clears what the last one left in the link.
void OperationBoundary();
// Link calls refused since the link was reset (a second operation's).
int32_t RefusedLinkCalls();
// What a control that would start a second operation shows.
constexpr const char* kBusTakenText = "Obsazeno";
// Stop of the running operation, asked by a window closed meanwhile: the
// progress window hides and every OperationStop in force is called.
void StopOperation();
// A run with a stop of its own; when the last one has returned outside any
// wait, the operation has ended and the windows closed meanwhile go.
class OperationStop {
 public:
  explicit OperationStop(std::function<void()> stop);
  ~OperationStop();
  OperationStop(const OperationStop&) = delete;
  OperationStop& operator=(const OperationStop&) = delete;
};
// What the windows do when an operation has ended (the guard's closes).
void SetOperationEndHook(std::function<void()> hook);

// Call control by byte messages: [3, id, 255, 8, 1, 1, 41, sum] rings the
// device; its reports are Byte frames whose byte 5 is the call state and
// byte 6 an argument.
constexpr uint8_t kCallCode = 1;
constexpr uint8_t kCallValue = 41;
constexpr uint8_t csBusy = 4;  // call state "Obsazeno"
// Hang-up values: cancel the ringing, end the call.
constexpr uint8_t kHangUpRinging = 7;
constexpr uint8_t kHangUpCall = 0;
// The hang-up Byte frame [3, id, 255, 7, 0, value, sum] (UsbFlag 0, repeat
// 5, one send); true when the configurator reported within 50 ms that it
// went out.
bool SendCallHangUp(int32_t id, uint8_t value);

// Set-ID request [1, relay, 255, 8, 0, 24, newId, sum] (UsbFlag 7, one
// send): the relay device gives newId to the phone whose handset is lifted.
// True when the relay confirmed with a ConfigAnswer of code 7 within 1000 ms.
constexpr uint8_t ccSetId = 24;
bool SendSetIdRequest(int32_t relay, int32_t newId);

// ===== end of link occupancy, calls and hardware IDs

// ===== Device reset (HardwareReset.cpp)

constexpr uint8_t ccReset = 11;
// Config request [1, id, 255, 7, 0, 11, sum] (UsbFlag 7, one send); true when
// the device acknowledged with a ConfigAnswer of code 7 within 100 ms.
bool ResetDevice(int32_t id);

// ===== end of device reset

// ===== Memory-card files over the bus, file transfers and I2C modules
// (HardwareFiles.cpp, HardwareTransfers.cpp)

// Days since 30 Dec 1899, the time of day as the fraction; local time.
using TDateTime = double;

// One file or directory entry as the device reports it.
struct TFileInfo {
  std::string Name;
  uint8_t Attr = 0;  // FAT attribute bits; 0x10 marks a directory
  uint32_t Size = 0;
  TDateTime Time = 0;
};
using TFileInfos = std::vector<TFileInfo>;

// Commands of the remote file system (byte 5) and their answers.
constexpr uint8_t ccFindFirstFile = 30;
constexpr uint8_t ccFindNextFile = 31;
constexpr uint8_t ccChangeDir = 32;
constexpr uint8_t ccOpenFile = 34;
constexpr uint8_t ccCloseFile = 35;
constexpr uint8_t ccReadFile = 36;
constexpr uint8_t ccWriteFile = 37;
constexpr uint8_t ccEraseFile = 38;
constexpr uint8_t ccRenameFile = 52;
constexpr uint8_t caFindFirstFileEx = 53;
constexpr uint8_t ccOpenFileEx = 55;
constexpr uint8_t ccCurrentDir = 56;
constexpr uint8_t ccSeekFile = 57;
constexpr uint8_t ccListDir = 58;
constexpr uint8_t ccListEntry = 59;
constexpr uint8_t ccFileCrc = 60;
constexpr uint8_t ccAppendFile = 62;
// I2C modules hanging on a panel.
constexpr uint8_t ccModuleWrite = 5;
constexpr uint8_t ccModuleRead = 6;

// Largest block of a write request (and of the transfers): its frame counts
// 9 bytes more and must fit kMaxBusFrame.
constexpr int32_t kMaxFileBlock = kMaxBusFrame - 9;  // 242
// The mask FindFirstRemoteFile sends is cut to this many characters.
constexpr int32_t kShortMaskChars = 12;

// Every request that would not fit kMaxBusFrame (a long name, mask, path,
// block or chunk) fails with nothing sent. No operation here shows a message.
//
// Info.Name is empty when nothing (more) matched or nothing answered. The
// older panels' answer (30) leaves the fields it does not carry as they were.
void FindFirstRemoteFile(TFileInfo& info, int32_t id, int32_t mode, int32_t attr,
                         const std::string& mask);
void FindFirstRemoteFileEx(TFileInfo& info, int32_t id, int32_t mode, int32_t attr,
                           const std::string& mask);
// False when the panel did not answer: an empty name then is no end of the
// listing.
bool FindNextRemoteFile(TFileInfo& info, int32_t id);
bool ChangeRemoteDir(int32_t id, const std::string& path);
// Mode 'r' (114) or 'w' (119).
bool OpenRemoteFile(int32_t id, const std::string& name, char mode);
// Mode 0 to read, 1 to write.
bool OpenRemoteFileEx(int32_t id, const std::string& name, int32_t mode);
bool CloseRemoteFile(int32_t id);
// Bytes received into buf (which holds `size` bytes; 0 = end of file),
// -1000 - the expected stamp on a stamp error, -1 without answer. An answer
// announcing more bytes than asked or than its frame holds is dropped.
int32_t ReadRemoteFileBlock(int32_t id, int32_t size, uint8_t stamp, uint8_t* buf);
// Bytes the panel wrote, -1000 - the expected stamp, -1 without answer,
// stTooLong (nothing sent) for a block over kMaxFileBlock.
int32_t WriteRemoteFileBlock(int32_t id, int32_t len, uint8_t stamp, const uint8_t* data);
bool EraseRemoteFile(int32_t id, const std::string& name);
// The same, telling a panel that gave no answer (nothing) from one that
// refused (false).
std::optional<bool> EraseRemoteFileStatus(int32_t id, const std::string& name);
bool RenameRemoteFile(int32_t id, const std::string& oldName, const std::string& newName);
bool SeekRemoteFile(int32_t id, uint32_t position);
bool ReadRemoteCurrentDir(int32_t id, std::string& path);
// True when a complete listing arrived; a gap in its indices repeats it, up
// to 5 listings; on false `infos` is empty.
bool ListRemoteDir(int32_t id, int32_t mode, int32_t attr, const std::string& mask,
                   TFileInfos& infos);
// Waits for the panel's checksum on the progress window ("Počítám CRC"),
// timeoutMs / 200 silent waits of 200 ms at most; Stop gives false.
bool ReadRemoteFileCrc(int32_t id, int32_t timeoutMs, const std::string& name, uint32_t& crc);
// Appends text and a line feed in chunks of chunkSize (1..kMaxFileBlock).
bool AppendRemoteFile(int32_t id, int32_t chunkSize, const std::string& name,
                      const std::string& text);

// --- decoders of the answers, bounded by the frame's length byte (frame[3]);
// `frame` holds at least that many bytes and at least 4.
// Counted layout (answers 53 and 59): fields not carried become 0.
void DecodeFileInfo(TFileInfo& info, const uint8_t* frame);
// Short layout (answers 30 and 31): fields not carried keep their values.
void DecodeShortFileInfo(TFileInfo& info, const uint8_t* frame);
// The packed FAT date-time (date in the upper 16 bits); false, `time`
// untouched, when it is no valid date and time.
bool PackedToDateTime(uint32_t packed, TDateTime& time);
// A listing being collected from its answer frames.
struct RemoteListing {
  TFileInfos infos;
  int32_t next = 0;       // the index the next frame should carry
  bool mismatch = false;  // a frame came with another index
};
// Takes one frame of type 1 from the panel; true when it ended the listing
// (complete when `mismatch` stayed false). Other commands are passed over.
bool TakeListingFrame(RemoteListing& listing, const uint8_t* frame);

// --- transfers between the disk or memory and a remote file, on the progress
// window (gauge by SetTransferGauge, Stop between blocks), with the Czech
// messages and Yes/No questions of a failed block. The remote file is closed
// on every path once it was opened. useEx opens with command 55 (stamps from
// 0), else with 34 (stamps from 1). blockSize is 1..kMaxFileBlock; outside
// it a transfer fails silently with nothing sent.
//
// Writes LocalDir + the last component of `name` ("\" and "/" both
// separate) through SafeFile: a failed or stopped download keeps an older
// file of that name. An empty last component, "." or ".." gives "Chyba při
// zápisu na disk" before the remote file is opened.
bool DownloadRemoteFileToDisk(int32_t id, int32_t size, int32_t blockSize, const std::string& name,
                              const std::string& localDir, bool useEx);
// The repeat question of a card transfer: the user answers it, except with
// the configurator pulled, when no repeat can reach the card and its own box
// has told the user: then it is answered mbNo unasked.
MsgButton AskRepeatTransfer(MsgKind kind, const std::string& text, unsigned buttons);

// Data holds the bytes received (untouched when no block arrived).
bool DownloadRemoteFileToBytes(int32_t id, int32_t size, int32_t blockSize, const std::string& name,
                               bool useEx, DPole& data);
// Leaves showing the progress window to the caller.
std::string DownloadRemoteFileToString(int32_t id, int32_t size, int32_t blockSize,
                                       const std::string& name, bool useEx, bool& failed);
// Both say nothing on Stop; `partial` (when given) tells whether the remote
// file was opened and did not get all its bytes, by Stop or a failure.
bool UploadRemoteFileFromDisk(int32_t id, int32_t blockSize, const std::string& remoteName,
                              const std::string& localPath, bool useEx, bool* partial = nullptr);
bool UploadRemoteFileFromBytes(int32_t id, int32_t blockSize, const std::string& remoteName,
                               bool useEx, const DPole& data, bool* partial = nullptr);

// --- I2C modules: data[0] is the module's address, the rest the bytes to
// write (len bytes in all). True when the device acknowledged (code 7).
bool WriteModuleI2C(int32_t id, const uint8_t* data, int32_t len);
// Count bytes of the module at `address` into buf.
bool ReadModuleI2C(int32_t id, int32_t address, uint8_t* buf, int32_t count);
// "[0xAA] " + the module's name by its address, else by its type.
void FormatModuleName(std::string& s, int32_t address, int32_t type);

// ===== end of memory-card files and modules

}  // namespace vemo
