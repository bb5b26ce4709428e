// The SPI analyzer drives the configurator's SPI port (command 29): set-up as
// master or slave, the slave-select line, transfers, and as slave the
// receive loop. Output line, log kinds and log rule are the I2C analyzer's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/I2CAnalyzer.h"

namespace vemo {

// The eight clock set-ups of "SetupCB", by index.
extern const std::array<const char*, 8> kSpiSetups;
// Bit 0 master; bits 1-3 the set-up index (below 0 counts as 0).
uint8_t SpiModeByte(int setupIndex, bool master);
// round(36.864 MHz / (4 x speed) - 1), limited to 0..255.
uint8_t SpiDivider(double speedMhz);

constexpr const char* kSpiErrorText = "Chyba SPI";
constexpr const char* kSpiWrongReplyText = "Chybná odpověď SPI";
constexpr int kSpiMaxBytes = 125;
constexpr int kSpiReplyMs = 50;
constexpr int kSpiTransferMs = 250;

enum class SpiMode { None, Master, Slave };

// What the window's fields say when a button is pressed.
struct SpiSettings {
  int setupIndex = 0;
  double speedMhz = 1.0;
  uint8_t announceTime = 10;  // "Čas oznámení"
  uint8_t readByte = 0;       // "Data čtení": sent while reading, the slave's fill
  bool autoSS = true;
};

class SpiAnalyzerModel {
 public:
  explicit SpiAnalyzerModel(AnalyzerLog& log);

  SpiSettings Settings;
  // The set-up buttons switch the window's controls, before anything is sent.
  std::function<void(SpiMode)> OnSwitchControls;

  bool SetOutputLine(const std::string& line);
  const std::vector<uint8_t>& Data() const { return data_; }

  void MasterBtnClick() { SetUp(true); }
  void SlaveBtnClick() { SetUp(false); }
  void SS0BtnClick() { Select(0); }
  void SS1BtnClick() { Select(1); }
  void ZapsatBtnClick() { Transfer(false, false); }
  void RWBtnClick() { Transfer(false, true); }
  void PrecistBtnClick() { Transfer(true, true); }
  void PrijemBtnClick();
  void StopBtnClick() { receiving_ = false; }
  void SmazatBtnClick() { log_.Clear(); }
  void FormShow() { mode_ = SpiMode::None; }
  void FormClose() { receiving_ = false; }

  SpiMode Mode() const { return mode_; }
  bool SlaveSelectActive() const { return ssActive_; }
  bool Receiving() const { return receiving_; }

 private:
  void SetUp(bool master);
  void Select(uint8_t level);
  void Transfer(bool reading, bool showReceived);

  AnalyzerLog& log_;
  std::vector<uint8_t> data_;
  bool valid_ = true;
  bool ssActive_ = false;
  bool receiving_ = false;
  // Master or Slave clicked inside the receive loop: set once it has ended.
  std::optional<bool> setUpAfterLoop_;
  SpiMode mode_ = SpiMode::None;
};

}  // namespace vemo
