// The Bluetooth reader's own messages: the last device and pairing.
#include "sim/devices/BTReader.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "sim/BusCodes.h"

namespace vemo::sim {

namespace {
constexpr uint8_t kLastDevice = 14;
constexpr uint8_t kShowCode = 45;
constexpr uint8_t kCard = 33;  // the Bluetooth card type
}  // namespace

BTReaderDevice::BTReaderDevice(int id)
    : ModuleDevice(id, 58), keySeed_(0xB7E151628AED2A6Bull * uint64_t(id + 7)) {
  grantedLevel = 1;
  passwordAt = 56;
  tableAtE0 = true;
  // The list ends at once: its first record is erased FLASH.
}

std::unique_ptr<BTReaderDevice> MakeBTReaderDevice(int id) {
  return std::make_unique<BTReaderDevice>(id);
}

std::array<uint8_t, 8> BTReaderDevice::NextKey() {
  std::array<uint8_t, 8> key;
  for (uint8_t& b : key) {
    keySeed_ = keySeed_ * 6364136223846793005ull + 1442695040888963407ull;
    b = uint8_t(keySeed_ >> 56);
  }
  return key;
}

void BTReaderDevice::ToPc(SimBus& bus, const Bytes& data) {
  // [4, 255, id, L, 0, n, data..., sum]
  Bytes f{kArray, 255, uint8_t(id), uint8_t(data.size() + 7), 0, uint8_t(data.size())};
  f.insert(f.end(), data.begin(), data.end());
  f.push_back(0);
  bus.DeviceSend(std::move(f), bus.deviceAnswerUs);
}

void BTReaderDevice::AnswerLastDevice(SimBus& bus) {
  Bytes data;
  switch (lastKind) {
    case 136:
    case 150:
      // The address from byte 7, one byte after it.
      data = {lastKind};
      data.insert(data.end(), lastDevice.begin(), lastDevice.end());
      data.push_back(0);
      break;
    case 151:
    case 152: {
      // 16 enciphered bytes from byte 9 (the card type, the address), their
      // key from byte 25.
      std::array<uint8_t, kCipherLen> block{};
      block[0] = kCard;
      std::memcpy(&block[1], lastDevice.data(), lastDevice.size());
      const auto key = NextKey();
      if (lastKind == 152)
        CodeTableEncrypt(codeTable, challenge.data(), block.data(), kKeyLen, kCipherLen, kRounds);
      CodeTableEncrypt(codeTable, key.data(), block.data(), kKeyLen, kCipherLen, kRounds);
      data = {lastKind, 0, 0};
      data.insert(data.end(), block.begin(), block.end());
      data.insert(data.end(), key.begin(), key.end());
      break;
    }
    default:
      // 153 (and any other kind): the card type at byte 8, the address from 9.
      data = {lastKind, 0, kCard};
      data.insert(data.end(), lastDevice.begin(), lastDevice.end());
      data.push_back(0);
      break;
  }
  ToPc(bus, data);
}

void BTReaderDevice::OfferPairing(SimBus& bus) {
  if (pairingKind == 0) return;
  ++pairingsOffered;
  Bytes data{pairingKind, pairingMode};
  if (pairingKind == kShowCode) {
    // The code from byte 8; in modes 1 and 2 the 16 bytes after its first
    // travel enciphered with the key from byte 25.
    Bytes text(1 + kCipherLen, 0);
    std::memcpy(text.data(), pairingCode.data(), std::min(pairingCode.size(), text.size()));
    if (pairingMode == 1 || pairingMode == 2) {
      const auto key = NextKey();
      if (pairingMode == 2)
        CodeTableEncrypt(codeTable, challenge.data(), &text[1], kKeyLen, kCipherLen, kRounds);
      CodeTableEncrypt(codeTable, key.data(), &text[1], kKeyLen, kCipherLen, kRounds);
      data.insert(data.end(), text.begin(), text.end());
      data.insert(data.end(), key.begin(), key.end());
    } else {
      data.insert(data.end(), pairingCode.begin(), pairingCode.end());
    }
  }
  // The count covers the kind, the mode and the code.
  Bytes f{kArray,      255,
          uint8_t(id), uint8_t(data.size() + 7),
          0,           uint8_t(pairingKind == kShowCode ? pairingCode.size() + 2 : 2)};
  f.insert(f.end(), data.begin(), data.end());
  f.push_back(0);
  bus.DeviceSend(std::move(f), bus.deviceAnswerUs);
}

void BTReaderDevice::OnConfigModeOpened(SimBus& bus) {
  if (pairingKind == 0) return;
  lastFrameUs_ = bus.NowUs();
  ScheduleOffer(bus, ++offerGen_, lastFrameUs_ + int64_t(pairingDelayMs) * 1000);
}

void BTReaderDevice::ScheduleOffer(SimBus& bus, uint64_t gen, int64_t atUs) {
  const int readerId = id;
  SimBus* b = &bus;
  bus.RunAt(atUs, [b, readerId, gen] {
    // The device may be gone by then, or busy with its memory.
    auto* reader = dynamic_cast<BTReaderDevice*>(b->Find(readerId));
    if (!reader || reader->offerGen_ != gen || !reader->configMode) return;
    const int64_t due = reader->lastFrameUs_ + int64_t(reader->pairingDelayMs) * 1000;
    if (b->NowUs() < due) {
      reader->ScheduleOffer(*b, gen, due);
      return;
    }
    ++reader->offerGen_;
    reader->OfferPairing(*b);
  });
}

void BTReaderDevice::CheckReply(const Bytes& f) {
  // [4, id, src, L, 0, n, 45, mode, code..., sum]
  const size_t length = f.size();
  const uint8_t mode = f[7];
  if (f[5] < 2) {
    ++repliesRefused;
    return;
  }
  const size_t count = size_t(f[5] - 2);
  std::string code;
  bool ok;
  if (mode == 1 || mode == 2) {
    ok = length == 33 && count <= 15;
    if (ok) {
      std::array<uint8_t, kCipherLen> plain;
      std::memcpy(plain.data(), &f[8], kCipherLen);
      CodeTableDecrypt(codeTable, &f[24], plain.data(), kKeyLen, kCipherLen, kRounds);
      if (mode == 2)
        CodeTableDecrypt(codeTable, challenge.data(), plain.data(), kKeyLen, kCipherLen, kRounds);
      unsigned sum = 0;
      for (int i = 0; i < 15; ++i) sum += plain[size_t(i)];
      ok = plain[15] == uint8_t(sum);
      code.assign(reinterpret_cast<const char*>(plain.data()), count);
    }
  } else {
    ok = length == count + 9;
    if (ok) code.assign(reinterpret_cast<const char*>(&f[8]), count);
  }
  codesReceived.push_back(code);
  if (ok && pairingKind != kShowCode && code == pairingCode)
    ++repliesAccepted;
  else
    ++repliesRefused;
}

void BTReaderDevice::MonitorMessage(SimBus& bus, uint8_t direction, const std::string& text) {
  if (!monitoring) return;
  // Long traffic goes out in pieces that fit a frame.
  constexpr size_t kPiece = 200;
  for (size_t at = 0; at == 0 || at < text.size(); at += kPiece) {
    const std::string piece = text.substr(at, kPiece);
    Bytes f{kArray,   255, uint8_t(id), uint8_t(piece.size() + 8), 0, uint8_t(piece.size() + 1),
            direction};
    f.insert(f.end(), piece.begin(), piece.end());
    f.push_back(0);
    // One frame after the other: frames sent at once would collide.
    const int64_t now = bus.NowUs();
    const int64_t sendAt = std::max(now + bus.deviceAnswerUs, monitorFreeUs_);
    monitorFreeUs_ = sendAt + int64_t(f.size() + 1) * bus.ByteUs(bus.busBaud);
    bus.DeviceSend(std::move(f), sendAt - now);
  }
}

void BTReaderDevice::OnFrame(SimBus& bus, const Bytes& f) {
  lastFrameUs_ = bus.NowUs();
  if (IsServiceRequest(f) && (f[6] == 32 || f[6] == 33)) {
    if (!configMode || silentSubs.count(f[6])) return;
    if (f[6] == 32) {
      monitoring = f.size() > 8 && f[7] == 0xBD;
      ServiceReply(bus, f[4], {32});
      return;
    }
    std::string command;
    for (size_t i = 7; i + 1 < f.size() && f[i] != 0; ++i) command.push_back(char(f[i]));
    moduleCommands.push_back(command);
    ServiceReply(bus, f[4], {33});
    // The module's traffic follows the answer on the bus.
    monitorFreeUs_ = bus.NowUs() + bus.deviceAnswerUs + 9 * bus.ByteUs(bus.busBaud);
    MonitorMessage(bus, 33, command);
    MonitorMessage(bus, 32, command + "\r\n" + moduleAnswer + "\r\n");
    return;
  }
  if (f.size() == 24 && f[0] == kArray && f[1] != 0 && f[5] == 17 && f[6] == 30) {
    std::array<uint8_t, kCipherLen> block;
    std::memcpy(block.data(), &f[7], kCipherLen);
    CodeTableDecrypt(codeTable, challenge.data(), block.data(), kKeyLen, kCipherLen, 160);
    openBlocks.push_back(block);
    const bool open = std::memcmp(block.data(), "Open door", 9) == 0;
    ++(open ? doorOpenings : doorRefusals);
    bus.DeviceSend({kByte, AnswerTo(), uint8_t(id), 8, 30, 30, uint8_t(open ? 1 : 0), 0},
                   bus.deviceAnswerUs);
    return;
  }
  // A memory transfer or the last-device query keeps a pending request back
  // for good; a login only delays it.
  static constexpr uint8_t kMemory[] = {3, 4, 13, 14, 15};
  if (f.size() >= 7 && f[0] == 1 &&
      std::find(std::begin(kMemory), std::end(kMemory), f[5]) != std::end(kMemory))
    ++offerGen_;
  if (f.size() == 8 && f[0] == kByte && f[1] != 0 && f[4] == kLastDevice && f[5] == kLastDevice &&
      f[6] == 0) {
    ++lastDeviceQueries;
    ++offerGen_;
    if (hasLastDevice) AnswerLastDevice(bus);
    return;
  }
  if (f.size() >= 9 && f[0] == kArray && f[1] != 0 && f[6] == kShowCode && f[5] != 17) {
    CheckReply(f);
    return;
  }
  ModuleDevice::OnFrame(bus, f);
}

}  // namespace vemo::sim
