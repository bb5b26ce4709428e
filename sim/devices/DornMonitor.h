// A simulated tank-level monitor Dorn (type 62) on the module's login and
// enciphered memory: 296 EEPROM bytes (320 at level 2), its password at 8
// and encryption mode at 6, FLASH of 2304 bytes (the table, then the chip
// list) taken without a commit. Byte message 9 with 100 starts its distance
// reports, 0 stops them; byte message 14 asks for the chip last held to it.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "sim/devices/ModuleDevice.h"

namespace vemo::sim {

class DornMonitor : public ModuleDevice {
 public:
  static constexpr uint16_t kType = 62;
  static constexpr size_t kConfigSize = 296;
  static constexpr int kReportEveryMs = 500;
  // Without a new start request it stops measuring after this long.
  static constexpr int kMeasureForMs = 10'000;

  explicit DornMonitor(int id);

  // The distance in mm the next report carries; with sweepMm it moves by
  // that much per report, turning back at sweepFrom and sweepTo.
  uint32_t distance = 420;
  int sweepMm = 0;
  uint32_t sweepFrom = 220, sweepTo = 1020;
  bool measuring = false;
  int reports = 0;
  std::vector<uint8_t> measureRequests;  // the values of byte messages 9

  // The chip last held to the monitor (type, then its ID bytes); none: the
  // query goes unanswered. reportKind: 0 answers 151 (152 after a level-2
  // login), else 153, 151, 152 or 136 as given. keyExpired answers the next
  // query with the byte message 8/3.
  std::optional<std::array<uint8_t, 8>> lastChip;
  uint8_t reportKind = 0;
  bool keyExpired = false;
  int chipQueries = 0;

  void OnFrame(SimBus& bus, const Bytes& frame) override;

 private:
  void Report(SimBus& bus, uint64_t gen);
  void AnswerChip(SimBus& bus);
  uint64_t gen_ = 0;
  int64_t measureUntilUs_ = 0;
  int64_t keys_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Makes the bus file's devices of type 62 monitors; the demo's sweeps its
// distance and has a chip held to it.
void AddDornFactory(SimBus& bus);

}  // namespace vemo::sim
