// The GSM gateway's service window without its controls: the texts and lamp
// states its answers give, and the bus frames of its requests and commands.
// Texts from the gateway arrive single-byte (Windows-1250) and leave as UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

// Sub-commands of the gateway's service requests (byte 6).
constexpr uint8_t kGsmSubStatus = 0x01;
constexpr uint8_t kGsmSubInputs = 0x10;
constexpr uint8_t kGsmSubSelfTest = 0x11;
constexpr uint8_t kGsmSubOutputs = 0x12;
constexpr uint8_t kGsmSubBeep = 0x13;
// Status items of the status answers (byte 6).
constexpr uint8_t kGsmItemInfo = 3, kGsmItemImei = 4, kGsmItemOperator = 5,
                  kGsmItemRegistration = 6, kGsmItemSignal = 7;
// The GSM state question asks item 1; its answer has byte 5 = 3.
constexpr uint8_t kGsmStateItem = 1;
constexpr uint8_t kGsmStateAnswer = 3;
// Data identifiers: a line to the modem, an SMS, a line from the modem.
constexpr uint8_t kGsmDataModemLine = 0x80;
constexpr uint8_t kGsmDataSms = 0x86;
constexpr uint8_t kGsmDataModemOutput = 0x84;
// Byte message codes.
constexpr uint8_t kGsmByteAtTerminal = 132;  // value 255 start, 0 stop
constexpr uint8_t kGsmByteCheckSms = 137;
constexpr uint8_t kGsmByteGsmOn = 131;
constexpr uint8_t kGsmByteGsmOff = 130;
constexpr uint8_t kGsmByteHangUp = 0;
// Alarm byte messages (byte 5) and their values.
constexpr uint8_t kGsmAlarmActivate = 17, kGsmAlarmActivateValue = 10;
constexpr uint8_t kGsmAlarmCancel = 18, kGsmAlarmCancelValue = 0;

constexpr size_t kGsmAtLineMax = 112;  // characters of an AT line before its end
constexpr size_t kGsmSmsMax = 48;      // characters of an SMS frame's text in all
constexpr size_t kGsmInfoMax = 255;    // characters of the module information

constexpr const char* kGsmUnknownText = "Nezjištěno";
constexpr const char* kGsmRequestFailedText = "Nepodařilo se odeslat požadavek";
constexpr const char* kGsmCommandFailedText = "Nepodařilo se odeslat příkaz";
constexpr const char* kGsmDeleteSmsLine = "AT+CMGD=0,4\r\n";

// --- answers

// The text of a status answer: bytes 7 .. L-2 (L the length byte), raw.
std::string GsmItemText(const uint8_t* answer);
// The comma-separated field `index` (0-based) of `text`, empty when absent.
std::string GsmField(const std::string& text, size_t index);

// "Síla signálu -113 dBm" for a strength already clamped.
std::string GsmSignalText(int strength);
// The bit error class's text, class already clamped.
std::string GsmBitErrorText(int errorClass);
// 99 counts as 0; clamped to 0..max.
int GsmClamp(int value, int max);

struct GsmSignal {
  bool strengthKnown = false;
  int strength = 0;  // 0..31
  bool classKnown = false;
  int errorClass = 0;  // 0..7
};
// Item 7: strength and bit error class; a field that is no number is unknown.
GsmSignal DecodeGsmSignal(const std::string& text);
// Item 5, UTF-8 in and out.
std::string GsmOperatorText(const std::string& text);
// Item 6, UTF-8 in and out.
std::string GsmRegistrationText(const std::string& text);

// The lines of item 3 in one poll, each followed by CR LF, at most 255
// characters in all.
class GsmInfoLines {
 public:
  void Add(const std::string& raw);
  const std::string& Raw() const { return text_; }
  std::string Utf8() const;

 private:
  std::string text_;
};

struct GsmInputs {
  bool vstupA = false, vstupB = false, releA = false, releB = false, alarm = false;
  std::string dipText;
};
GsmInputs DecodeGsmInputs(uint8_t bits);

struct GsmLamp {
  bool lit = false;
  std::string caption;
};
struct GsmSelfTest {
  GsmLamp i2c, eeprom;
};
GsmSelfTest DecodeGsmSelfTest(uint8_t bits);

// Lit states of the GSM state lamps, bit 0 first: GSM zapnut, Zapíná se,
// Vypíná se, SIM vložena, PIN OK, Hovor, Napájení GSM, Zabezpečeno.
std::array<bool, 8> GsmStateLamps(uint8_t bits);

// The text of a modem output frame (type 4, byte 6 = 0x84): from byte 7 on,
// at most byte 5 - 1 characters and never past the frame's own bytes,
// ending early at a zero byte; raw. False when `frame` is no such frame from
// `sourceId`.
bool GsmModemOutputText(const uint8_t* frame, int32_t sourceId, std::string& raw);

// --- what the controls give

// The outputs request's two bytes from the boxes: LED1..LED4, GsmPower,
// MainPowerOff (bits 0..5), and Rele A, ReleB, LineOff, GSMSound (bits 0..3).
uint8_t GsmOutputsByte(const std::array<bool, 6>& boxes);
uint8_t GsmRelaysByte(const std::array<bool, 4>& boxes);
// The line to the modem from the input memo's text (UTF-8, lines joined by
// CR LF): its first 112 characters, then CR LF or Ctrl+Z; raw.
std::string GsmAtLine(const std::string& utf8Text, bool ctrlZ);
// The SMS frame's text: the number without spaces, a zero, the text; its
// first 48 characters; raw.
std::string GsmSmsText(const std::string& utf8Number, const std::string& utf8Text);
// The font size after Ctrl + keypad plus (`larger`) or minus.
int GsmFontSizeStep(int size, bool larger);

// --- bus frames (whole, the last byte the 8-bit sum of the others)

using GsmFrame = std::vector<uint8_t>;
// Service request [1, ID, 255, L, 0, 12, sub, params..., sum].
GsmFrame GsmServiceFrame(int32_t id, uint8_t sub, const std::vector<uint8_t>& params = {});
// Question [5, ID, 255, 7, 0, 1, sum].
GsmFrame GsmStateQuestion(int32_t id);
// Data message [4, ID, 255, n + 9, 0, n + 2, ident, n characters, 0, sum];
// empty when it would not fit a bus frame.
GsmFrame GsmDataFrame(int32_t id, uint8_t ident, const std::string& raw);
// Alarm [3, ID, source, 8, 0, 17, 10, sum] or [3, ID, source, 8, 0, 18, 0, sum].
GsmFrame GsmAlarmFrame(int32_t id, uint8_t source, bool activate);
// The configurator frame carrying an alarm once: [1, 12, 1, 0] + the frame.
GsmFrame GsmAlarmCarrier(int32_t id, uint8_t source, bool activate);

// The captions of the window's pages, page 0 first.
inline constexpr std::array<const char*, 6> kGsmServisPages = {
    "Stav GSM", "Vstupy a výstupy", "Pípnutí", "AT příkazy", "SMS", "Řízení"};
// The help page of the page with `caption` (UTF-8).
std::string GsmServisHelpPage(const std::string& caption);

}  // namespace vemo
