// A simulated card or code reader with the login of the readers and modules:
// it hands out an 8-byte challenge, deciphers the PC's password block with
// its own code table, and grants the level its password list says. At level
// 2 it answers FLASH reads of 32 bytes enciphered with the challenge.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "buslink/CodeTable.h"
#include "sim/devices/MemoryDevice.h"

namespace vemo::sim {

class ReaderDevice : public MemoryDevice {
 public:
  ReaderDevice(int id, uint16_t type);

  // The device's code table; the factory's built-in one until replaced.
  TCodeTable codeTable = kDefaultCodeTable;
  // Access passwords and the level each grants; any other password gets 0.
  // Only the first 16 bytes of a password count.
  std::map<std::string, uint8_t> levels;

  enum class LoginFault {
    None,
    NoChallenge,     // the challenge request is not answered
    WrongChallenge,  // the challenge comes with byte 6 = 4
    NoVerdict,       // the response is not answered
    BadVerdict,      // the verdict comes with byte 5 = 6
  };
  LoginFault loginFault = LoginFault::None;
  // Devices that report their level the other way: the verdict's access byte
  // is 1 for any granted login, with bit 7 set for level 2 (0x81).
  bool levelInBit7 = false;

  // Challenges a test wants handed out next, before the generated ones.
  std::deque<std::array<uint8_t, 8>> nextChallenges;

  // State of the last login, for tests.
  std::array<uint8_t, 8> challenge{};
  uint8_t level = 0;
  int challenges = 0;                           // challenges handed out
  std::vector<std::array<uint8_t, 16>> blocks;  // password blocks, deciphered

  void OnFrame(SimBus& bus, const Bytes& frame) override;

 protected:
  // The PC's enciphered password block that answers the challenge.
  static bool IsLoginResponse(const Bytes& frame);
  // A service request [1, id, src, L, index, 12, sub, ..., sum] to this ID.
  static bool IsServiceRequest(const Bytes& frame);
  // Its answer [7, src, id, L, index, 12, body..., sum]; body[0] is the sub.
  void ServiceReply(SimBus& bus, uint8_t index, const Bytes& body);

 private:
  void NewChallenge();
  void Reply(SimBus& bus, Bytes frame);
  uint64_t rng_;
};

}  // namespace vemo::sim
