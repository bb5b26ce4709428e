// The simulated MIFARE/DESFire readers (types 57 and 69) with their card
// engine: six data buffers loaded by uploads (echoed, enciphered ones
// deciphered), card operations run on the chip laid on the reader, results
// sent when a chip is there, the last-chip report and the cancel. The chips
// are simple models of a MIFARE Classic 1k and a DESFire card.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/devices/ModuleDevice.h"

namespace vemo::sim {

struct SimChip {
  enum class Kind { Mifare, Desfire };
  using Key = std::array<uint8_t, 24>;
  Kind kind = Kind::Mifare;
  uint8_t type = 1;  // chip type code: 1 MiFare 1k, 6 DesFire
  Bytes uid;

  // MIFARE: 16 sectors of four 16-byte blocks, block 3 the trailer.
  std::array<std::array<uint8_t, 64>, 16> sectors{};

  // DESFire: the card master key, applications with one key each and files.
  struct App {
    Key key{};
    uint8_t keyType = 4;
    uint8_t keySettings = 0, keyCount = 1;
    std::map<uint8_t, Bytes> files;
  };
  Key masterKey{};
  uint8_t masterKeyType = 1;
  std::map<uint32_t, App> apps;

  // A blank chip: MIFARE sectors with the transport key FF x 6, a DESFire
  // with the zero DES master key and no application.
  static SimChip Mifare(Bytes uid, uint8_t type = 1);
  static SimChip Desfire(Bytes uid);
  // A chip as the readers' simple-chip run leaves it: the record and the
  // holder's name (MIFARE sectors 1 and 2 with the transport key; DESFire
  // application 1 with the zero AES key, files 1 and 2).
  void Program(const Bytes& record48, const std::string& name);
  // The name the chip holds where Program put it.
  std::string HolderName() const;
};

class CardReader : public ModuleDevice {
 public:
  CardReader(int id, uint16_t type);

  // The chip on the reader now; a pending operation runs when one is laid.
  void LayChip(SimBus& bus, const SimChip& chip);
  void RemoveChip();
  std::optional<SimChip>& Laid() { return laid_; }
  // Chips that take turns on the reader: each lies `seconds`, then the
  // reader stays empty as long before the next (a bus file's Chip keys).
  void SetChipTurns(std::vector<SimChip> chips, int seconds);

  // The buffers as last loaded (index = buffer number, 1-6), plain.
  std::array<Bytes, 7> buffers;
  uint8_t pending = 0;                // the operation waiting for a chip
  std::vector<uint8_t> started;       // card commands received
  std::vector<uint8_t> signalValues;  // values of byte messages 132
  int cancels = 0;
  int uploads = 0;
  int lastChipQueries = 0;
  // Faults: result codes the next results carry instead of their own; the
  // next last-chip query answered with the notice 8/3; the report kind the
  // query gets (0: 151, after a level-2 login 152); an echo off by this.
  std::deque<uint8_t> resultCodes;
  bool keyExpired = false;
  uint8_t reportKind = 0;
  int echoOffset = 0;
  // The upload this many uploads ahead (1 = the next) is taken but not
  // echoed, once; 0 none.
  int failUpload = 0;
  // How long a chip on the reader takes until the result is sent.
  int resultDelayUs = 30'000;

  // The service window's requests (sub-codes 1-7 of command 12), answered
  // in configuration mode only. Manual control (5 with 81) puts the outputs
  // set by 1 on the pins; in normal operation the first pin byte reads
  // `ledInputs`. Type 57: the second byte reads `pinInputs`, and with
  // `d1BeepWired` BEEP (bit 2) follows D1 (output bit 3) inverted. Type 69:
  // its second byte's low half is the outputs, the high half `pinInputs`.
  bool manualControl = false;
  std::array<uint8_t, 2> outputs{};
  uint8_t ledInputs = 0, pinInputs = 0;
  bool d1BeepWired = false;
  uint8_t pn512Version = 130, selfTestLength = 64, selfTestResult = 0;
  // Type 69: red, green, blue LED, exit button, supply, white LED (volts as
  // the reader measures them) and whether the white line is not shorted.
  std::array<float, 6> measured{1.85f, 2.04f, 2.17f, 3.3f, 1.2f, 1.0f};
  uint8_t whiteNotShorted = 1;
  std::set<uint8_t> silentSubs;
  // Runs before each service answer (a test's hand on the pins).
  std::function<void(CardReader&, uint8_t sub)> onService;
  std::vector<Bytes> serviceRequests;
  int beeps = 0;

  void OnFrame(SimBus& bus, const Bytes& frame) override;

 private:
  void OnService(SimBus& bus, const Bytes& f);
  // The chip on the reader at `us` and, when none, when the next one comes.
  const SimChip* ChipAt(int64_t us, int64_t* nextUs = nullptr);
  void TryRun(SimBus& bus);
  void Run(SimBus& bus, SimChip& chip);
  void SendData(SimBus& bus, Bytes payload, int64_t delayUs);
  void SendByte(SimBus& bus, uint8_t code, uint8_t value);
  void OnUpload(SimBus& bus, const Bytes& f);
  void ReportLastChip(SimBus& bus);
  // An operation's result code and data on `chip`.
  uint8_t Execute(uint8_t op, SimChip& chip, Bytes& data, std::string& name);
  uint8_t ExecuteMifare(uint8_t op, SimChip& chip, Bytes& data, std::string& name);
  uint8_t ExecuteDesfire(uint8_t op, SimChip& chip, Bytes& data, std::string& name);

  std::optional<SimChip> laid_;
  std::optional<SimChip> last_;  // the last chip seen
  std::vector<SimChip> turns_;
  int64_t turnUs_ = 0;
  uint64_t gen_ = 0;
  // Expires with the reader: a result may fall due after it left the bus.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vemo::sim
