// A simulated Bluetooth reader (type 58): the 125 kHz readers' login and
// memory (ModuleDevice) with the list of authorised devices in FLASH, its
// answer to the last-device query and the pairing codes it offers the PC.
#pragma once

#include <array>
#include <set>
#include <string>
#include <vector>

#include "sim/devices/ModuleDevice.h"

namespace vemo::sim {

class BTReaderDevice : public ModuleDevice {
 public:
  explicit BTReaderDevice(int id);

  // The last Bluetooth device the reader saw and the kind of message that
  // reports it (136, 150, 151, 152, 153); without one the query gets no
  // answer.
  bool hasLastDevice = false;
  uint8_t lastKind = 153;
  std::array<uint8_t, 6> lastDevice{};
  int lastDeviceQueries = 0;

  // A pairing request: kind 45 (the PC shows `pairingCode`) or 46 (the PC
  // types the code the phone shows, which must be `pairingCode`), 0 none;
  // mode 0 plain, 1 enciphered, 2 enciphered twice. Offered once, when
  // pairingDelayMs have passed since configuration mode was opened and since
  // the last frame (a login, say) reached the reader; a memory transfer or
  // a last-device query in between withdraws it.
  uint8_t pairingKind = 0, pairingMode = 0;
  std::string pairingCode;
  int pairingDelayMs = 3000;
  int pairingsOffered = 0;
  // The PC's answers to a kind 46: the codes as deciphered, and how many
  // were well formed (length, sum) and carried the expected code.
  std::vector<std::string> codesReceived;
  int repliesAccepted = 0, repliesRefused = 0;

  // Queues the pairing request for the PC now.
  void OfferPairing(SimBus& bus);

  // The debug window's monitor (service request 32: 0xBD on, 0 off) and the
  // commands for the Bluetooth module (33, the text up to its 0), both in
  // configuration mode. While the monitor is on, a command is reported as
  // traffic to the module (data message 33) and the module's echo with its
  // answer as traffic from it (32).
  bool monitoring = false;
  std::string moduleAnswer = "OK";
  std::vector<std::string> moduleCommands;
  std::set<uint8_t> silentSubs;
  // Traffic the module saw, reported when the monitor is on.
  void MonitorMessage(SimBus& bus, uint8_t direction, const std::string& text);
  // The opening command (data message 30): the block deciphered with the
  // last challenge must start "Open door"; answered with byte message 30,
  // value 1 (opened) or 0.
  int doorOpenings = 0, doorRefusals = 0;
  std::vector<std::array<uint8_t, 16>> openBlocks;  // deciphered

  void OnFrame(SimBus& bus, const Bytes& frame) override;
  void OnConfigModeOpened(SimBus& bus) override;

 private:
  // Key bytes of the enciphered messages; new for every message.
  std::array<uint8_t, 8> NextKey();
  void ToPc(SimBus& bus, const Bytes& data);
  void AnswerLastDevice(SimBus& bus);
  void CheckReply(const Bytes& frame);
  void ScheduleOffer(SimBus& bus, uint64_t gen, int64_t atUs);
  int64_t lastFrameUs_ = -1;
  int64_t monitorFreeUs_ = 0;
  uint64_t offerGen_ = 0;
  uint64_t keySeed_;
};

// The bus file's devices of type 58 are made BTReaderDevice by the readers'
// factory (AddRfidReaderFactory).
std::unique_ptr<BTReaderDevice> MakeBTReaderDevice(int id);

}  // namespace vemo::sim
