// The readers' side of card programming (CONTRACT.md, "Card programming").
#include "sim/devices/CardReader.h"

#include <algorithm>
#include <cstring>

#include "sim/BusCodes.h"

namespace vemo::sim {

namespace {
constexpr uint8_t kCommand = 44, kUpload = 45, kCancel = 46, kSignal = 132;
constexpr uint8_t kNameReport = 1;
// Indexed by buffer number; 0 is not a buffer, and OnUpload accepts 1 to 6 only.
constexpr size_t kBufferSize[7] = {0, 24, 15, 64, 24, 24, 32};
constexpr uint8_t kAuthError = 3, kNoApp = 2, kAppCreate = 8, kAppAuth = 10, kFileCreate = 11,
                  kNameFileCreate = 13, kDeleteApp = 6, kDeleteFile = 7, kRead1 = 0x81,
                  kWrite1 = 0x91, kUndefined = 255;
constexpr int64_t kNameReportUs = 20'000;

// Copied to bytes 48-63 of a sector. The first six are what ExecuteMifare compares as key A, so a
// new chip opens to six 0xFF bytes.
const std::array<uint8_t, 16> kTransportTrailer = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x07,
                                                   0x80, 0x69, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// How many bytes of a DESFire key count, by its type.
size_t KeyLength(uint8_t keyType) {
  switch (keyType) {
    case 1:
      return 8;
    case 2:
    case 4:
      return 16;
    default:
      return 24;
  }
}

// Bytes beyond the type's length are ignored: with type 1 two keys that agree in their first 8
// bytes are the same. A given key that is too short does not match.
bool SameKey(const SimChip::Key& stored, uint8_t keyType, const Bytes& given) {
  const size_t n = KeyLength(keyType);
  return given.size() >= n && std::equal(stored.begin(), stored.begin() + long(n), given.begin());
}

SimChip::Key KeyOf(const Bytes& b) {
  SimChip::Key k{};
  std::copy_n(b.begin(), std::min(b.size(), k.size()), k.begin());
  return k;
}

// Stops at the first 0 or after n bytes, so a name that fills its field needs no terminator.
std::string NameOf(const uint8_t* p, size_t n) {
  if (n == 0) return {};
  const auto* s = reinterpret_cast<const char*>(p);
  return std::string(s, strnlen(s, n));
}
}  // namespace

SimChip SimChip::Mifare(Bytes uid, uint8_t type) {
  SimChip c;
  c.kind = Kind::Mifare;
  c.type = type;
  c.uid = std::move(uid);
  for (auto& s : c.sectors)
    std::copy(kTransportTrailer.begin(), kTransportTrailer.end(), s.begin() + 48);
  return c;
}

SimChip SimChip::Desfire(Bytes uid) {
  SimChip c;
  c.kind = Kind::Desfire;
  c.type = 6;
  c.uid = std::move(uid);
  return c;
}

// Puts the record and name straight on the chip without asking for a key. On a Mifare chip only 48
// and 32 bytes are written, which leaves the sector trailers and their keys alone. Longer input is
// cut, shorter input is padded with zeros.
void SimChip::Program(const Bytes& record48, const std::string& name) {
  Bytes rec(48, 0), nm(32, 0);
  std::copy_n(record48.begin(), std::min<size_t>(record48.size(), 48), rec.begin());
  std::copy_n(name.begin(), std::min<size_t>(name.size(), 32), nm.begin());
  if (kind == Kind::Mifare) {
    std::copy(rec.begin(), rec.end(), sectors[1].begin());
    std::copy(nm.begin(), nm.end(), sectors[2].begin());
    return;
  }
  App& app = apps[1];
  app.keyType = 4;
  app.keySettings = 9;
  app.files[1] = rec;
  app.files[2] = nm;
}

// Looks only where Program puts the name: sector 2, or file 2 of application 1.
std::string SimChip::HolderName() const {
  if (kind == Kind::Mifare) return NameOf(sectors[2].data(), 32);
  const auto a = apps.find(1);
  if (a == apps.end()) return {};
  const auto f = a->second.files.find(2);
  return f == a->second.files.end() ? std::string() : NameOf(f->second.data(), f->second.size());
}

// The buffers get their full size here and uploads do not change it, so the Execute methods can
// read fixed positions, up to byte 14 of buffer 2, even before anything was uploaded.
CardReader::CardReader(int id, uint16_t type) : ModuleDevice(id, type) {
  for (size_t b = 1; b < 7; ++b) buffers[b].assign(kBufferSize[b], 0);
}

// The reader works on its own copy, so what a command writes does not show in the caller's chip. A
// command already waiting is started by TryRun.
void CardReader::LayChip(SimBus& bus, const SimChip& chip) {
  laid_ = chip;
  last_ = chip;
  TryRun(bus);
}

void CardReader::RemoveChip() {
  // last_ stays, so the last-chip query still has an answer after the chip is gone.
  laid_.reset();
}

void CardReader::SetChipTurns(std::vector<SimChip> chips, int seconds) {
  turns_ = std::move(chips);
  turnUs_ = int64_t(seconds) * 1'000'000;
  // A single chip does not take turns; it is laid down for good.
  if (turns_.size() == 1) {
    laid_ = turns_[0];
    last_ = laid_;
    turns_.clear();
  }
}

const SimChip* CardReader::ChipAt(int64_t us, int64_t* nextUs) {
  // A laid chip takes precedence over the turns.
  if (laid_) return &*laid_;
  if (turns_.empty() || turnUs_ <= 0) return nullptr;
  // Turn k: chip k/2 while k is even, nothing while it is odd.
  const int64_t k = us / turnUs_;
  // Chips and gaps alternate. With two chips and turns of 5 s, 12 s falls in k = 2, slot 2, which
  // is the second chip; 7 s is slot 1, a gap after the first.
  const size_t slot = size_t(k % int64_t(2 * turns_.size()));
  if (slot % 2 == 0) {
    last_ = turns_[slot / 2];
    return &turns_[slot / 2];
  }
  if (k > 0) last_ = turns_[slot / 2];
  // Set only in a gap. TryRun tells by the untouched -1 that no chip is coming by itself.
  if (nextUs) *nextUs = (k + 1) * turnUs_;
  return nullptr;
}

void CardReader::SendData(SimBus& bus, Bytes payload, int64_t delayUs) {
  Bytes f{kArray, 255, uint8_t(id), 0, 0, uint8_t(payload.size())};
  f.insert(f.end(), payload.begin(), payload.end());
  f.push_back(0);
  // The length is filled in once the place for the sum is added: a payload of 4 bytes makes a
  // frame of 11.
  f[3] = uint8_t(f.size());
  bus.DeviceSend(std::move(f), delayUs);
}

void CardReader::SendByte(SimBus& bus, uint8_t code, uint8_t value) {
  bus.DeviceSend({kByte, 255, uint8_t(id), 8, code, code, value, 0}, bus.deviceAnswerUs);
}

void CardReader::OnService(SimBus& bus, const Bytes& f) {
  const uint8_t sub = f[6], index = f[4];
  serviceRequests.push_back(f);
  // Outside configuration mode the request is recorded but has no effect and gets no answer.
  if (!configMode) return;
  switch (sub) {
    case 1:
      // The last byte is the sum, so f[7] is a value only in a frame longer than 8 bytes;
      // otherwise the output is cleared.
      outputs[0] = f.size() > 8 ? f[7] : 0;
      if (type == 69) outputs[1] = f.size() > 9 ? f[8] : 0;
      break;
    case 3:
      ++beeps;
      break;
    case 5:
      manualControl = f.size() > 8 && f[7] == 81;
      break;
  }
  // Called after the effects and before silentSubs is looked at, so a silenced request is still
  // carried out and the hook can change what the answer will say.
  if (onService) onService(*this, sub);
  if (silentSubs.count(sub)) return;
  switch (sub) {
    case 1:
    case 3:
    case 5:
      ServiceReply(bus, index, {sub});
      return;
    case 2: {
      uint8_t first = manualControl ? outputs[0] : ledInputs;
      uint8_t second;
      if (type == 69) {
        // The low half shows the outputs under manual control, the high half the pins: outputs
        // 0x35 and pins 0xA7 give 0xA5, or 0xA0 without manual control.
        second = uint8_t((manualControl ? outputs[1] & 0x0F : 0) | (pinInputs & 0xF0));
      } else {
        second = pinInputs;
        // Bit 2 reads high on a wired reader unless manual control has output bit 3 set.
        if (d1BeepWired && !(manualControl && (outputs[0] & 8))) second |= 4;
      }
      ServiceReply(bus, index, {sub, first, second});
      return;
    }
    case 4:
      ServiceReply(bus, index, {sub, pn512Version, selfTestLength, selfTestResult});
      return;
    case 6: {
      if (type != 69) return;
      // Singles at bytes 7, 11, 15, 19, 23, the white line's flag at 27 and
      // its single at 28.
      Bytes body(26, 0);
      body[0] = sub;
      // `at` counts from the start of the frame, while `body` starts at frame byte 6, hence the 6
      // taken off; the single at 28 ends in the last byte, body[25].
      const auto put = [&body](size_t at, float v) {
        uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        for (size_t i = 0; i < 4; ++i) body[at - 6 + i] = uint8_t(u >> (8 * i));
      };
      for (size_t i = 0; i < 5; ++i) put(7 + 4 * i, measured[i]);
      body[27 - 6] = whiteNotShorted;
      put(28, measured[5]);
      ServiceReply(bus, index, body);
      return;
    }
    case 7:
      if (type == 69) ServiceReply(bus, index, {sub, uint8_t(hwVersion * 25)});
      return;
  }
}

void CardReader::OnFrame(SimBus& bus, const Bytes& f) {
  if (IsServiceRequest(f) && f[6] >= 1 && f[6] <= 7) {
    OnService(bus, f);
    return;
  }
  if (f.size() > 1 && f[1] != 0 && f[0] == kArray && f.size() >= 11 && f[6] == kUpload) {
    OnUpload(bus, f);
    return;
  }
  if (f.size() == 8 && f[1] != 0 && f[0] == kByte) {
    switch (f[5]) {
      case kCommand:
        // A new command replaces one still waiting, and the new gen_ makes a run already scheduled
        // for the old one do nothing.
        started.push_back(f[6]);
        pending = f[6];
        ++gen_;
        TryRun(bus);
        return;
      case kCancel:
        ++cancels;
        pending = 0;
        // A run that is already scheduled sees the changed gen_ and gives up.
        ++gen_;
        return;
      case kLastChip:
        ReportLastChip(bus);
        return;
      case kSignal:
        signalValues.push_back(f[6]);
        return;
    }
  }
  ModuleDevice::OnFrame(bus, f);
}

void CardReader::OnUpload(SimBus& bus, const Bytes& f) {
  // [4, id, 255, L, 0, len, 45, buffer, flag, offset, data, (8 random), sum]
  const size_t payload = f[5];
  // Six bytes stand before the payload and the sum after it.
  if (f.size() != payload + 7) return;
  const uint8_t buffer = f[7], flag = f[8], offset = f[9];
  const bool enciphered = flag == 2;
  // Also keeps `len` from going below zero: four leading bytes, and eight key bytes more when
  // enciphered. An enciphered payload of 60 carries 48 data bytes.
  if (payload < (enciphered ? 12u : 4u) || buffer < 1 || buffer > 6) return;
  const size_t len = payload - (enciphered ? 12 : 4);
  Bytes data(f.begin() + 10, f.begin() + 10 + long(len));
  if (enciphered && len > 0) {
    const int rounds = int(3 * len);
    // The key sent in the frame comes off first, then the challenge; the sender must have applied
    // them in the opposite order, as ReportLastChip does for kind 152.
    CodeTableDecrypt(codeTable, &f[10 + len], data.data(), kKeyLen, int(len), rounds);
    CodeTableDecrypt(codeTable, challenge.data(), data.data(), kKeyLen, int(len), rounds);
  }
  Bytes& target = buffers[buffer];
  // What would run past the buffer's end is dropped: 32 bytes at offset 48 of the 64-byte buffer 3
  // store 16.
  for (size_t i = 0; i < len && offset + i < target.size(); ++i) target[offset + i] = data[i];
  ++uploads;
  // failUpload counts down to the upload that gets no echo; its data has been stored all the same.
  if (failUpload > 0 && --failUpload == 0) return;
  unsigned sum = 0;
  for (uint8_t b : data) sum += b;
  // The echo is the sum of the deciphered data plus its length, modulo 256: bytes 200 and 100 give
  // 302, sent as 46 when echoOffset is 0.
  SendByte(bus, kUpload, uint8_t(sum + len + unsigned(echoOffset)));
}

void CardReader::ReportLastChip(SimBus& bus) {
  ++lastChipQueries;
  // Takes the place of one report; the next query is answered normally.
  if (keyExpired) {
    keyExpired = false;
    SendByte(bus, 8, 3);
    return;
  }
  // Called for its effect on last_, which follows the turns as time passes.
  ChipAt(bus.NowUs());
  if (!last_) return;
  const SimChip& c = *last_;
  uint8_t kind = reportKind ? reportKind : (level == 2 ? 152 : 151);
  Bytes p;
  if (kind == 153) {
    p = {153, uint8_t(c.uid.size()), c.type};
    p.insert(p.end(), c.uid.begin(), c.uid.end());
  } else if (kind == 136) {
    p = {136};
    p.insert(p.end(), c.uid.begin(), c.uid.end());
  } else {
    // [kind, 16, 0, 16 enciphered bytes: type and ID, 8 clear key bytes]
    std::array<uint8_t, 16> block{};
    block[0] = c.type;
    // At most 15 ID bytes fit behind the type in the 16-byte block.
    std::copy_n(c.uid.begin(), std::min<size_t>(c.uid.size(), 15), block.begin() + 1);
    std::array<uint8_t, 8> key;
    // The query count makes the key change from one report to the next; the first byte of the
    // first report is 0x31 + 7 = 0x38.
    for (size_t i = 0; i < key.size(); ++i) key[i] = uint8_t(0x31 * (i + 1) + 7 * lastChipQueries);
    if (kind == 152) CodeTableEncrypt(codeTable, challenge.data(), block.data(), kKeyLen, 16, 48);
    CodeTableEncrypt(codeTable, key.data(), block.data(), kKeyLen, 16, 48);
    p = {kind, 16, 0};
    p.insert(p.end(), block.begin(), block.end());
    p.insert(p.end(), key.begin(), key.end());
  }
  SendData(bus, std::move(p), bus.deviceAnswerUs);
}

// Starts the waiting command if a chip is present, or schedules it for the next turn. Commands and
// LayChip both come through here, so either may come first.
void CardReader::TryRun(SimBus& bus) {
  if (pending == 0) return;
  int64_t nextUs = -1;
  const int64_t now = bus.NowUs();
  const SimChip* chip = ChipAt(now, &nextUs);
  if (!chip && nextUs < 0) return;  // until a chip is laid
  const uint64_t gen = gen_;
  const int64_t at = chip ? now + resultDelayUs : nextUs + resultDelayUs;
  // The run may come after the reader is destroyed, so it holds only a weak reference to alive_
  // and checks it before touching any member.
  bus.RunAt(at, [this, &bus, gen, alive = std::weak_ptr<bool>(alive_)] {
    const auto live = alive.lock();
    // If the same command was scheduled twice, the second run finds `pending` already 0 and stops
    // here.
    if (!live || gen != gen_ || pending == 0) return;
    int64_t next = -1;
    const SimChip* c = ChipAt(bus.NowUs(), &next);
    // The chip left before the result was due: the command is not failed but waits for the next
    // one.
    if (!c) {
      TryRun(bus);
      return;
    }
    // Run must get the stored chip itself, not a copy, or what it writes would be lost.
    if (laid_) {
      Run(bus, *laid_);
      return;
    }
    // A chip of the turns keeps what was written on it.
    for (SimChip& t : turns_)
      if (t.uid == c->uid) Run(bus, t);
  });
}

void CardReader::Run(SimBus& bus, SimChip& chip) {
  const uint8_t op = pending;
  // Cleared before the work, so a command is carried out once whatever its result.
  pending = 0;
  last_ = chip;
  Bytes data;
  std::string name;
  uint8_t code = Execute(op, chip, data, name);
  // A code queued by a test replaces the real one only after Execute, so the chip may have been
  // changed although an error is reported.
  if (!resultCodes.empty()) {
    code = resultCodes.front();
    resultCodes.pop_front();
  }
  if (code != 0) data.clear();
  uint8_t flag = 0;
  if (code == 0 && level == 2 && op == 1) {
    // Type and length in clear, the ID in 16 enciphered bytes.
    data.resize(18, 0);
    CodeTableEncrypt(codeTable, challenge.data(), data.data() + 2, kKeyLen, 16, 48);
    flag = 2;
  }
  if (code == 0 && level == 2 && op == 187) {
    CodeTableEncrypt(codeTable, challenge.data(), data.data(), kKeyLen, 48, 144);
    flag = 2;
  }
  Bytes payload{kCommand, op, code, flag};
  payload.insert(payload.end(), data.begin(), data.end());
  SendData(bus, std::move(payload), 0);
  if (code == 0 && op == 187) {
    Bytes report{kNameReport, 0};
    report.insert(report.end(), name.begin(), name.end());
    // The name goes in a message of its own, queued behind the record.
    SendData(bus, std::move(report), kNameReportUs);
  }
}

// Reading type and ID (1) works alike on both kinds of chip and asks for no key.
uint8_t CardReader::Execute(uint8_t op, SimChip& chip, Bytes& data, std::string& name) {
  if (op == 1) {
    data = {chip.type, uint8_t(chip.uid.size())};
    data.insert(data.end(), chip.uid.begin(), chip.uid.end());
    return 0;
  }
  return chip.kind == SimChip::Kind::Mifare ? ExecuteMifare(op, chip, data, name)
                                            : ExecuteDesfire(op, chip, data, name);
}

uint8_t CardReader::ExecuteMifare(uint8_t op, SimChip& chip, Bytes& data, std::string& name) {
  const Bytes& p = buffers[2];
  // The parameter is a block number and a sector has four blocks: block 4, like block 6, gives
  // sector 1.
  const size_t sector = p[0] / 4;
  // Operations 202 and 187 also use the following sector, so they cannot start in the last one.
  if (sector + (op == 202 || op == 187 ? 1 : 0) >= chip.sectors.size()) return kRead1;
  auto& s = chip.sectors[sector];
  // Clamped so that the reference stays valid when another operation works on the last sector.
  auto& next = chip.sectors[std::min(sector + 1, chip.sectors.size() - 1)];
  // Key A of the sector against the key buffer's first six bytes.
  auto opens = [](const std::array<uint8_t, 64>& sec, const Bytes& key) {
    return std::equal(sec.begin() + 48, sec.begin() + 54, key.begin());
  };
  switch (op) {
    case 202:
      // Both sectors are checked before either is written, so a wrong key leaves the chip
      // unchanged. The present key is taken from buffer 4 here; the other operations that ask for
      // one use buffer 1.
      if (!opens(s, buffers[4]) || !opens(next, buffers[4])) return kAuthError;
      std::copy_n(buffers[3].begin(), 48, s.begin());
      std::copy_n(buffers[6].begin(), 32, next.begin());
      // The new trailer carries key A in its first six bytes, so the next operation on these
      // sectors needs the new key.
      std::copy_n(buffers[5].begin(), 16, s.begin() + 48);
      std::copy_n(buffers[5].begin(), 16, next.begin() + 48);
      return 0;
    case 187:
      if (!opens(s, buffers[1]) || !opens(next, buffers[1])) return kAuthError;
      data.assign(s.begin(), s.begin() + 48);
      name = NameOf(next.data(), 32);
      return 0;
    case 176:
      // Returns two blocks without comparing a key.
      data.assign(s.begin(), s.begin() + 32);
      return 0;
    case 226:
      if (!opens(s, buffers[1])) return kAuthError;
      std::copy_n(buffers[6].begin(), 32, s.begin());
      return 0;
    case 225:
      if (!opens(s, buffers[1])) return kAuthError;
      std::copy_n(buffers[3].begin(), 48, s.begin());
      return 0;
    case 51:
      if (!opens(s, buffers[1])) return kAuthError;
      std::copy_n(buffers[5].begin(), 16, s.begin() + 48);
      return 0;
    case 218:
      if (!opens(s, buffers[1])) return kAuthError;
      // Clears the 48 data bytes only; the trailer with its keys stays.
      std::fill(s.begin(), s.begin() + 48, 0);
      return 0;
    default:
      return kUndefined;
  }
}

uint8_t CardReader::ExecuteDesfire(uint8_t op, SimChip& chip, Bytes& data, std::string& name) {
  const Bytes& p = buffers[2];
  // High byte first: parameter bytes 0, 0, 1 name application 1.
  const uint32_t appNo = uint32_t(p[5]) << 16 | uint32_t(p[6]) << 8 | p[7];
  const uint8_t file = p[8];
  const bool master = SameKey(chip.masterKey, chip.masterKeyType, buffers[1]);
  auto app = chip.apps.find(appNo);
  const bool haveApp = app != chip.apps.end();
  auto appOpens = [&](const Bytes& key) {
    // False for a missing application, so callers check haveApp first when they want to report
    // kNoApp.
    return haveApp && SameKey(app->second.key, app->second.keyType, key);
  };
  switch (op) {
    case 51:
    case 52:
      if (!master) return kAuthError;
      chip.masterKey = KeyOf(buffers[5]);
      // For a change of the master key, byte 5 is the new key's type and not part of an
      // application number.
      chip.masterKeyType = p[5];
      return 0;
    case 202: {
      if (!master) return kAuthError;
      // Bit 0 creates the application, bit 1 creates its two files, bit 2 changes its key at the
      // end. 7 does all three; 0 rewrites files that exist.
      const uint8_t flags = p[14];
      if (flags & 1) {
        if (haveApp) return kAppCreate;
        SimChip::App a;
        a.keyType = p[4];
        a.keySettings = p[9];
        a.keyCount = p[10];
        a.key = KeyOf(buffers[4]);
        // `app` is pointed at the new entry, as the steps below work through it. The entry stays
        // even if a later step fails: flags 1 alone creates the application and then returns
        // kWrite1 for want of the file.
        app = chip.apps.emplace(appNo, a).first;
      } else if (!haveApp) {
        return kNoApp;
      }
      SimChip::App& a = app->second;
      // Holds for an application just created, whose key came from the same buffer.
      if (!SameKey(a.key, a.keyType, buffers[4])) return kAppAuth;
      if (flags & 2) {
        // The record and the name take two neighbouring file numbers, and both must be free.
        if (a.files.count(file)) return kFileCreate;
        if (a.files.count(uint8_t(file + 1))) return kNameFileCreate;
      } else if (!a.files.count(file)) {
        // Only the record's file has to exist; a missing name file is created by the assignment
        // below.
        return kWrite1;
      }
      a.files[file] = Bytes(buffers[3].begin(), buffers[3].begin() + 48);
      a.files[uint8_t(file + 1)] = buffers[6];
      // The key changes last, after the old one has opened the application and both files are
      // written.
      if (flags & 4) {
        a.key = KeyOf(buffers[5]);
        a.keyType = p[4];
      }
      return 0;
    }
    case 187: {
      if (!haveApp) return kNoApp;
      if (!appOpens(buffers[1])) return kAppAuth;
      const auto f = app->second.files.find(file);
      if (f == app->second.files.end()) return kRead1;
      data = f->second;
      // Run enciphers 48 bytes at level 2, so a file of another length is brought to that size.
      data.resize(48, 0);
      const auto n = app->second.files.find(uint8_t(file + 1));
      // Without a name file the read still succeeds, with an empty name.
      if (n != app->second.files.end()) name = NameOf(n->second.data(), n->second.size());
      return 0;
    }
    case 176: {
      if (!haveApp) return kNoApp;
      const auto f = app->second.files.find(file);
      if (f == app->second.files.end()) return kRead1;
      // The whole file as stored, without a key check.
      data = f->second;
      return 0;
    }
    case 225:
    case 226: {
      if (!haveApp) return kNoApp;
      if (!appOpens(buffers[1])) return kAppAuth;
      const auto f = app->second.files.find(file);
      if (f == app->second.files.end()) return kWrite1;
      f->second = op == 225 ? Bytes(buffers[3].begin(), buffers[3].begin() + 48) : buffers[6];
      return 0;
    }
    case 218:
      if (!master) return kAuthError;
      // The master key is checked first, so a missing application is reported only to a caller
      // whose key fits.
      if (!haveApp) return kDeleteApp;
      chip.apps.erase(app);
      return 0;
    case 223:
      if (!haveApp) return kNoApp;
      if (!appOpens(buffers[1])) return kAppAuth;
      if (!app->second.files.erase(file)) return kDeleteFile;
      return 0;
    case 252:
      if (!master) return kAuthError;
      // Removes the applications with their files; the master key and its type stay.
      chip.apps.clear();
      return 0;
    default:
      return kUndefined;
  }
}

}  // namespace vemo::sim
