// A simulated device with memory: EEPROM and FLASH with 16-bit addresses,
// FLASH with 32-bit addresses and an external record memory, all raw bytes,
// answering the memory requests byte for byte. Tests reach in to preset and
// inspect the bytes and to inject faults per request.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "sim/SimBus.h"

namespace vemo::sim {

class MemoryDevice : public SimDevice {
 public:
  MemoryDevice(int id, uint16_t type, size_t eepromSize = 1024, size_t flashSize = 65536,
               size_t flash32Size = 65536);

  Bytes eeprom;   // commands 3 and 4
  Bytes flash;    // commands 13, 14 and 15
  Bytes flash32;  // commands 26 and 27
  Bytes records;  // command 23 reads it, command 25 empties it

  // Byte 0 of the EEPROM is the device's ID: a write that changes it makes
  // the device answer under the new ID from the next request on.
  bool idInEeprom = true;
  // Answer code of a done FLASH write and commit (some families answer 14).
  uint8_t flashDoneCode = 7;
  // Answer code of a done EEPROM write.
  uint8_t eepromDoneCode = 7;
  // Busy times: the answer comes this late. While busy longer than
  // kWaitEveryMs the device sends a Wait frame of kWaitMs every kWaitEveryMs.
  int eraseMs = 1000;
  int writeMs = 0;  // EEPROM, FLASH and 32-bit writes
  bool waitFrames = true;
  static constexpr int kWaitEveryMs = 100;
  static constexpr uint8_t kWaitMs = 200;

  // What happened, for tests.
  int flashCommits = 0;
  Bytes commitTries;  // byte 4 of every FLASH commit received
  int flash32Commits = 0;
  int recordErases = 0;
  int memoryRequests = 0;  // memory requests received so far

  // Faults for the n-th memory request from now (1 = the next one).
  enum class Fault {
    Silent,        // no answer
    WrongCode,     // answer code 99
    WrongAddress,  // FLASH read answer echoes the next block's address
    Short,         // one data byte less than asked (count and length match it)
    ZeroCount,     // no data, count 0
  };
  void FailRequest(int n, Fault fault);

  // A write that keeps failing: every data write to `memory` whose block
  // starts at `address` goes unanswered and changes nothing, on every try,
  // until ClearWriteFaults(). FLASH commits are not affected.
  enum class Memory { Eeprom, Flash };
  void FailWriteAt(Memory memory, uint32_t address);
  void ClearWriteFaults() { failWrites_.clear(); }

  void OnFrame(SimBus& bus, const Bytes& frame) override;

 private:
  void Send(SimBus& bus, uint8_t code, Bytes params, int busyMs, Fault* fault);
  bool WriteFails(Memory memory, uint32_t address) const {
    return failWrites_.count({memory, address}) != 0;
  }
  std::multimap<int, Fault> faults_;
  std::set<std::pair<Memory, uint32_t>> failWrites_;
};

}  // namespace vemo::sim
