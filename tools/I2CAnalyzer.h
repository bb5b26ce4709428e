// The I2C analyzer drives the configurator's I2C port by hand (command 11):
// master mode, START and STOP, writes, reads, probes and the scan, the
// pull-ups, the delay, the SWP and SARP sequences and the line state. The SPI
// analyzer shares the output line, the log kinds and the log rule.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "buslink/Ports.h"
#include "controls/LogViewModel.h"

namespace vemo {

// The configurator's I2C port command and its answer, and the
// acknowledgement every port command of the analyzers and the EEPROM tool gets.
constexpr uint8_t kCmdI2C = 11, kReplyI2C = 11, kPortReplyAck = 2;

// The output line: text in double quotes is taken byte by byte (UTF-8);
// outside quotes blanks are skipped and the hexadecimal digits collected are
// cut into pairs from the left, a last single digit being a byte of its own.
// False (bytes unchanged) when anything else stands outside quotes.
bool ParseOutputLine(const std::string& line, std::vector<uint8_t>& bytes);

// Two upper-case hexadecimal digits per byte, each followed by a blank, or
// with blanks only between them.
std::string HexPairs(const uint8_t* data, size_t n, bool blankAfterEach);
inline std::string HexPairs(const std::vector<uint8_t>& b, bool blankAfterEach) {
  return HexPairs(b.data(), b.size(), blankAfterEach);
}

// The six kinds of both analyzers' logs.
enum AnalyzerKind { fmtMode, fmtStartStop, fmtWrite, fmtNoAck, fmtRead, fmtError };
struct AnalyzerKindInfo {
  const char* name;
  TColor color;
  unsigned style;
};
extern const std::array<AnalyzerKindInfo, 6> kAnalyzerKinds;

// Where an analyzer writes: pieces appended to the last line by the log
// rule (LogModel::Append), and new lines.
class AnalyzerLog {
 public:
  virtual ~AnalyzerLog() = default;
  virtual void AppendLog(const std::string& text, AnalyzerKind kind) = 0;
  virtual void NewLine() = 0;
  virtual void Clear() = 0;
};

// A log kept in a LogModel with the six kinds.
class LogModelAnalyzerLog : public AnalyzerLog {
 public:
  LogModelAnalyzerLog();
  void AppendLog(const std::string& text, AnalyzerKind kind) override;
  void NewLine() override { model.NewLine(); }
  void Clear() override { model.Clear(); }
  LogModel model;

 private:
  std::array<LogKind, 6> kinds_{};
};

// The HTML both analyzers put on the clipboard: a document in "Courier New"
// of 13 pixels, black text, no background.
LogHtmlOptions AnalyzerHtmlOptions();

// Error boxes of the analyzers: error type, Abort.
void AnalyzerError(const std::string& text);
// IsUsbConnected, else the box of the lost link.
bool AnalyzerConnected();
// The port command [cmd, length, sub, args...], after a purge of the link.
void SendPortCommand(uint8_t cmd, uint8_t sub, const std::vector<uint8_t>& args = {});

constexpr const char* kI2CErrorText = "Chyba I2C";
constexpr const char* kWriteTooLongText = "Příliš mnoho dat (nejvýše 251 bytů)";
constexpr const char* kDelayTooLongText = "Delay může být nejvýše 1020 us";
constexpr const char* kDelayTimeText = "Do řádku výstup napište čas v mikrosekundách";
constexpr int kI2CReplyMs = 50;
constexpr int kI2CLineStateMs = 20;
constexpr int kI2CTimerMs = 200;
constexpr int kI2CPauseMs = 50;
constexpr int kMaxI2CWrite = 251;
constexpr int kMaxI2CDelayUs = 1020;

class I2CAnalyzerModel {
 public:
  explicit I2CAnalyzerModel(AnalyzerLog& log);
  ~I2CAnalyzerModel();
  I2CAnalyzerModel(const I2CAnalyzerModel&) = delete;
  I2CAnalyzerModel& operator=(const I2CAnalyzerModel&) = delete;

  // SDA, SCL and INT as the line state shows them.
  std::function<void(bool sda, bool scl, bool intLine)> OnLineState;

  // The output line changed; true when it is valid.
  bool SetOutputLine(const std::string& line);
  const std::vector<uint8_t>& Data() const { return data_; }

  void MasterBtnClick();
  void SLaveBtnClick();
  void StartBtnClick();
  void ZapsatBtnClick();
  void PrecistBtnClick();
  void PosledniCteniBtnClick();
  void StopBtnClick();
  void ExistujeBtnClick();
  void SeznamBtnClick();
  void DelayBtnClick();
  void PullUpOnBtnClick() { PullUp(3); }
  void PullUpOffBtnClick() { PullUp(0); }
  void SWPBtnClick();
  void SARPBtnClick();
  void SmazatBtnClick() { log_.Clear(); }
  // The legend.
  void BitBtn3Click();

  void FormShow() { Resume(); }
  void FormHide() { StopTimer(); }
  void Timer1Timer();
  bool TimerEnabled() const { return timer_ != 0; }

 private:
  void Pause();
  void Resume();
  void StopTimer();
  void Read(uint8_t f);
  void PullUp(uint8_t p);
  // "S " ... the write's bytes, the first `acked` as written, the rest as
  // not acknowledged.
  void LogWrite(const std::vector<uint8_t>& bytes, size_t acked);

  AnalyzerLog& log_;
  std::vector<uint8_t> data_;
  std::string line_;
  bool valid_ = true;
  TimerId timer_ = 0;
};

}  // namespace vemo
