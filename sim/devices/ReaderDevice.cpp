// The device side of the reader login and of the enciphered memory reads.
#include "sim/devices/ReaderDevice.h"

#include <cstring>

#include "sim/BusCodes.h"

namespace vemo::sim {

namespace {
constexpr uint8_t kChallengeCode = 3, kResponseSub = 5, kVerdictCode = 5;
constexpr int kBlockLen = 16, kLoginRounds = 160;

bool IsChallengeRequest(const Bytes& f) {
  // [3, id, src, 8, 3, 3, 0, sum]
  return f.size() == 8 && f[0] == kByte && f[4] == kChallengeCode && f[5] == kChallengeCode;
}

bool IsFlashRead32(const Bytes& f) {
  // [1, id, src, 10, sub, 15, A lo, A hi, 32, sum]
  return f.size() == 10 && f[0] == kConfig && f[5] == kReadFlash && f[8] == kMemBlock;
}
}  // namespace

// The seed depends on the ID, so readers with different IDs generate different runs of challenges.
ReaderDevice::ReaderDevice(int id, uint16_t type)
    : MemoryDevice(id, type), rng_(0x9E3779B97F4A7C15ull * uint64_t(id + 1)) {}

void ReaderDevice::NewChallenge() {
  // Queued challenges go first and leave the generator untouched, so the generated run is merely
  // put off.
  if (!nextChallenges.empty()) {
    challenge = nextChallenges.front();
    nextChallenges.pop_front();
    return;
  }
  // splitmix64: a new challenge per login, the same run after run.
  for (int i = 0; i < kKeyLen; ++i) {
    // Each challenge byte takes one step of the generator and keeps the low byte of the mixed
    // result.
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    challenge[size_t(i)] = uint8_t(z ^ (z >> 31));
  }
}

// Callers leave bytes 1 to 3 as zeros to be filled in here; the length counts the whole frame,
// with the last byte they append for the sum.
void ReaderDevice::Reply(SimBus& bus, Bytes frame) {
  frame[1] = AnswerTo();
  frame[2] = uint8_t(id);
  frame[3] = uint8_t(frame.size());
  bus.DeviceSend(std::move(frame), bus.deviceAnswerUs);
}

bool ReaderDevice::IsLoginResponse(const Bytes& f) {
  // [4, id, src, 24, 0, 17, 5, 16 enciphered bytes, sum]
  return f.size() == 24 && f[0] == kArray && f[5] == 17 && f[6] == kResponseSub;
}

bool ReaderDevice::IsServiceRequest(const Bytes& f) {
  return f.size() >= 8 && f[0] == kConfig && f[1] != 0 && f[5] == 12;
}

void ReaderDevice::ServiceReply(SimBus& bus, uint8_t index, const Bytes& body) {
  Bytes r{kConfigAnswer, 0, 0, 0, index, 12};
  r.insert(r.end(), body.begin(), body.end());
  r.push_back(0);
  Reply(bus, std::move(r));
}

void ReaderDevice::OnFrame(SimBus& bus, const Bytes& f) {
  if (f.size() > 1 && f[1] != 0 && IsChallengeRequest(f)) {
    NewChallenge();
    ++challenges;
    // Asking for a challenge ends the earlier login at once, even when the fault then withholds
    // the answer.
    level = 0;
    if (loginFault == LoginFault::NoChallenge) return;
    const uint8_t kind = loginFault == LoginFault::WrongChallenge ? 4 : kChallengeCode;
    Bytes r{kArray, 0, 0, 0, kind, 9, kind};
    r.insert(r.end(), challenge.begin(), challenge.end());
    r.push_back(0);
    Reply(bus, std::move(r));
    return;
  }
  if (f.size() > 1 && f[1] != 0 && IsLoginResponse(f)) {
    std::array<uint8_t, kBlockLen> block;
    std::memcpy(block.data(), &f[7], kBlockLen);
    // The key is the challenge handed out last, so a response made with an older one deciphers to
    // a text that matches no password.
    CodeTableDecrypt(codeTable, challenge.data(), block.data(), kKeyLen, kBlockLen, kLoginRounds);
    blocks.push_back(block);
    const auto* p = reinterpret_cast<const char*>(block.data());
    // A password that fills all 16 bytes has no closing zero, hence the bounded length.
    const std::string given(p, strnlen(p, kBlockLen));
    level = 0;
    // Where two listed passwords share their first 16 bytes, the later one in the map's order
    // decides the level.
    for (const auto& [password, granted] : levels)
      if (password.substr(0, kBlockLen) == given) level = granted;
    // The level is already set here, so without a verdict the login still counts on the device's
    // side.
    if (loginFault == LoginFault::NoVerdict) return;
    const uint8_t code = loginFault == LoginFault::BadVerdict ? 6 : kVerdictCode;
    // With levelInBit7 level 2 is reported as 0x81 and level 1 as 0x01; a refused login stays 0
    // either way.
    const uint8_t access = levelInBit7 && level ? uint8_t(level >= 2 ? 0x81 : 0x01) : level;
    Reply(bus, {kByte, 0, 0, 0, code, code, access, 0});
    return;
  }
  // Below level 2 the same read falls through to MemoryDevice like any other frame.
  if (level == 2 && f[1] != 0 && IsFlashRead32(f)) {
    const uint32_t a = uint32_t(f[6]) | uint32_t(f[7]) << 8;
    std::array<uint8_t, kMemBlock> data;
    // Addresses past the end of the FLASH read as 0xFF: with 40 bytes of FLASH, a read at 32 gives
    // 8 real bytes and 24 of 0xFF.
    for (int i = 0; i < kMemBlock; ++i)
      data[size_t(i)] = a + uint32_t(i) < flash.size() ? flash[a + uint32_t(i)] : 0xFF;
    // The login's challenge is the key here too, so the PC has to keep it for as long as it reads.
    CodeTableEncrypt(codeTable, challenge.data(), data.data(), kKeyLen, kMemBlock, kMemRounds);
    Bytes r{kConfigAnswer, 0, 0, 0, 0, kReadFlash, f[6], f[7], kMemBlock};
    r.insert(r.end(), data.begin(), data.end());
    r.push_back(0);
    Reply(bus, std::move(r));
    return;
  }
  MemoryDevice::OnFrame(bus, f);
}

}  // namespace vemo::sim
