#include "sim/SimBus.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <set>

#include "platform/SafeFile.h"
#include "sim/BusCodes.h"

namespace vemo::sim {

void PutSingle(Bytes& to, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 4; ++i) to.push_back(uint8_t(bits >> (8 * i)));
}

namespace {

uint8_t SumOf(const Bytes& f, size_t n) {
  unsigned s = 0;
  for (size_t i = 0; i < n && i < f.size(); ++i) s += f[i];
  return uint8_t(s);
}

void FillSum(Bytes& f) {
  if (!f.empty()) f.back() = SumOf(f, f.size() - 1);
}

// A frame a device accepts: length byte matches and the sum is right.
bool WellFormed(const Bytes& f) {
  return f.size() >= 5 && f[3] == f.size() && f.back() == SumOf(f, f.size() - 1);
}

// Configurator commands acted on; every other command is skipped by its length.
enum Cmd : uint8_t {
  kPing = 0,
  kCarry = 1,
  kCarryData = 7,  // the door panels' data requests: carried as 1
  kPoll = 2,
  kAck = 3,
  kFwDate = 4,
  kAddress = 5,
  kMode = 9,
  kFlush = 8,  // the fast search's poll: as 28
  kPollNoAck = 28,
  kRepeatSend = 17,
  kRepeatSendInt = 30,
};

// A frame half received is dropped when the PC pauses this long inside it.
constexpr int64_t kFrameGapUs = 20'000;
constexpr int kConfiguratorBaud = 57600;

}  // namespace

struct SimBus::Impl {
  // Search: the configurator's own probes of the fast search.
  enum class Sender { Configurator, Device, Injected, Search };
  explicit Impl(SimBus& b) : bus(b) {}
  SimBus& bus;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  int64_t curUs = -1;  // time of the event being run, -1 outside events

  std::vector<std::unique_ptr<SimDevice>> devices;

  // PC -> configurator serial line
  int64_t txLineFree = 0;
  std::deque<int64_t> txPending;  // arrival times of PC bytes still on the line
  uint64_t txGen = 0;

  // configurator -> PC serial line
  int64_t rxLineFree = 0;
  std::deque<uint8_t> rxQueue;  // readable by the PC
  uint64_t rxGen = 0;

  // configurator
  Bytes cmd;
  int64_t lastCmdByteUs = 0;
  uint8_t mode = 0;
  bool silent = false;
  bool breakOn = false;
  int cfgBaud = kConfiguratorBaud;
  struct Stored {
    Bytes frame;
    bool cut = false;
    bool delivered = false;
  };
  std::deque<Stored> stored;
  struct Carried {
    Bytes frame;
    int repeat;
    uint8_t flag;
    int tries = 0;
  };
  std::deque<Carried> carried;
  bool carrying = false;

  // the bus
  struct Tx {
    uint64_t id;
    Bytes frame;
    Sender sender;
    bool cut = false;
    int64_t start = 0, end = 0;
    bool collided = false;
  };
  std::vector<Tx> active;
  uint64_t nextTx = 1;
  int lost = 0;  // device frames lost in the current collision
  Bytes firstLost;

  // faults, keyed by the index of the device answer they hit
  enum class Fault { Drop, Code, Sum, Cut };
  std::multimap<int, std::pair<Fault, uint8_t>> faults;
  int answers = 0;
  std::vector<int> muted;  // IDs whose answers are lost

  int64_t Now() { return curUs >= 0 ? curUs : bus.clock_.NowUs(); }
  int64_t BusByteUs() const { return bus.ByteUs(bus.busBaud); }

  // Runs `fn` at `t`, with `t` as the simulation's present while it runs.
  void At(int64_t t, std::function<void()> fn) {
    std::weak_ptr<bool> guard = alive;
    bus.clock_.At(t, [this, guard, t, fn = std::move(fn)] {
      if (guard.expired()) return;  // the bus is gone; its events die with it
      const int64_t saved = curUs;
      curUs = t;
      fn();
      curUs = saved;
    });
  }

  // --- configurator -> PC

  void Emit(Bytes bytes, bool injected = false) {
    if (bytes.empty() || (silent && !injected)) return;
    const int64_t t = Now();
    const int64_t start = std::max(t, rxLineFree);
    const int64_t end = start + int64_t(bytes.size()) * bus.ByteUs(cfgBaud);
    rxLineFree = end;
    const int64_t ready = end + int64_t(bus.latencyMs) * 1000;
    bus.AddTrace({t, false, bytes, ready});
    // Bytes sent at another rate than the PC's are garbage to it.
    if (cfgBaud != bus.usbBaud || bus.unplugged_) return;
    const uint64_t gen = rxGen;
    At(ready, [this, gen, bytes] {
      if (gen != rxGen || bus.unplugged_) return;
      rxQueue.insert(rxQueue.end(), bytes.begin(), bytes.end());
    });
  }

  // --- PC -> configurator

  void OnPcByte(uint8_t b) {
    if (bus.BootByte(b)) return;
    const int64_t t = Now();
    if (!cmd.empty() && t - lastCmdByteUs > kFrameGapUs) cmd.clear();
    lastCmdByteUs = t;
    cmd.push_back(b);
    if (cmd.size() >= 2 && cmd.size() >= std::max<size_t>(2, cmd[1])) {
      Bytes c;
      c.swap(cmd);
      Execute(c);
    }
  }

  Bytes PollReply(Stored& s) {
    Bytes r{5};
    const size_t n = s.cut ? std::min<size_t>(4, s.frame.size()) : s.frame.size();
    r.insert(r.end(), s.frame.begin(), s.frame.begin() + n);
    s.cut = false;  // cut once; a repeated poll sends the whole frame
    return r;
  }

  void Execute(const Bytes& c) {
    if (silent) return;
    switch (c[0]) {
      case kPing:
        if (!bus.BootPing()) Emit({255});
        break;
      case kCarry:
      case kCarryData:
        if (c.size() > 4) {
          carried.push_back({Bytes(c.begin() + 4, c.end()), std::max<int>(1, c[2]), c[3]});
          KickCarry();
        }
        break;
      case kRepeatSend:
      case kRepeatSendInt: {
        // The bus message sent with up to `repeat` tries, always confirmed
        // with 2 or 3; the expected-reply byte (and 30's extra byte) are not
        // acted on: the PC waits for what it expects itself.
        const size_t head = c[0] == kRepeatSend ? 4 : 5;
        if (c.size() > head) {
          carried.push_back({Bytes(c.begin() + head, c.end()), std::max<int>(1, c[2]), 0});
          KickCarry();
        }
        break;
      }
      case kPoll:
        if (stored.empty()) {
          Emit({6});
        } else {
          stored.front().delivered = true;
          Emit(PollReply(stored.front()));
        }
        break;
      case kAck:
        if (!stored.empty() && stored.front().delivered) stored.pop_front();
        Emit({1});
        break;
      case kFwDate:
        Emit({10, bus.fwYear, bus.fwMonth, bus.fwDay});
        break;
      case kAddress:
        if (c.size() >= 3) {
          bus.ownAddress = c[2];
          Emit({1});
        }
        break;
      case kMode:
        if (c.size() >= 3) {
          mode = c[2];
          Emit({1});
        }
        break;
      case kFlush:
      case kPollNoAck:
        if (stored.empty()) {
          Emit({6});
        } else {
          Bytes r = PollReply(stored.front());
          stored.pop_front();
          Emit(std::move(r));
        }
        break;
      default:
        bus.ExecuteMore(c);  // the rest, or skipped by its length byte
        break;
    }
  }

  // --- carried frames: one at a time, up to `repeat` tries each

  static bool ConfirmsSend(uint8_t flag) { return flag == 0 || flag == 2 || flag == 255; }

  void KickCarry() {
    if (carrying || carried.empty()) return;
    carrying = true;
    TryCarry();
  }

  void TryCarry() {
    Carried& c = carried.front();
    ++c.tries;
    if (bus.lineShort_) {
      // The line cannot be driven: the try takes the frame's time and fails.
      At(Now() + int64_t(c.frame.size()) * BusByteUs(), [this] { CarryDone(false); });
      return;
    }
    Transmit({0, c.frame, Sender::Configurator});
  }

  void CarryDone(bool ok) {
    Carried& c = carried.front();
    if (!ok && c.tries < c.repeat) {
      At(Now() + BusByteUs(), [this] { TryCarry(); });
      return;
    }
    if (ok) {
      bus.sentOnBus_.push_back(c.frame);
      // A bootloader broadcast (flag 255 to all) is confirmed with 1.
      const bool bootBroadcast = c.flag == 255 && c.frame.size() > 1 && c.frame[1] == 0;
      if (bootBroadcast)
        Emit({1});
      else if (ConfirmsSend(c.flag))
        Emit({2});
    } else {
      if (ConfirmsSend(c.flag)) Emit({3});
      if (bus.lineShort_) {
        Emit({17, 5, 0, 0, 0, 0, 0});
      } else {
        const uint8_t dest = c.frame.size() > 1 ? c.frame[1] : 0;
        Emit({17, 5, 2, dest, 1, uint8_t(c.frame.size()), uint8_t(c.tries)});
      }
    }
    carried.pop_front();
    carrying = false;
    KickCarry();
  }

  // --- the bus

  // A sender that hears a frame already under way waits for the bus; frames
  // started within one byte time of each other collide. In debug mode (165)
  // nobody collides: later senders always wait.
  void Transmit(Tx tx) {
    const int64_t t = Now();
    if (bus.lineShort_) {
      if (tx.sender == Sender::Configurator) CarryDone(false);
      return;  // a device cannot send either
    }
    if (!active.empty()) {
      int64_t busyUntil = 0;
      bool heard = false;
      for (const Tx& a : active) {
        busyUntil = std::max(busyUntil, a.end);
        if (t - a.start >= BusByteUs()) heard = true;
      }
      if (heard || mode == 165) {
        At(busyUntil, [this, tx] { Transmit(tx); });
        return;
      }
      for (Tx& a : active) a.collided = true;
      tx.collided = true;
    }
    tx.id = nextTx++;
    tx.start = t;
    tx.end = t + int64_t(tx.frame.size()) * BusByteUs();
    active.push_back(tx);
    const uint64_t id = tx.id;
    At(tx.end, [this, id] { EndTransmit(id); });
  }

  void EndTransmit(uint64_t id) {
    auto it = std::find_if(active.begin(), active.end(), [id](const Tx& a) { return a.id == id; });
    if (it == active.end()) return;
    Tx tx = *it;
    active.erase(it);
    if (tx.collided && tx.sender != Sender::Configurator && tx.sender != Sender::Search) {
      if (lost++ == 0) firstLost = tx.frame;
    }
    if (!tx.collided) Deliver(tx);
    if (tx.sender == Sender::Configurator) CarryDone(!tx.collided);
    if (active.empty() && lost > 0) {
      const uint8_t dest = firstLost.size() > 1 ? firstLost[1] : 0;
      Emit({17, 5, 1, dest, 1, uint8_t(firstLost.size()), uint8_t(lost)});
      lost = 0;
    }
  }

  void Deliver(const Tx& tx) {
    const Bytes& f = tx.frame;
    if (f.size() < 3) return;
    const uint8_t dest = f[1], src = f[2];
    if (WellFormed(f)) {
      // Index loop: a device may add devices while it handles a frame.
      for (size_t i = 0; i < devices.size(); ++i) {
        SimDevice& d = *devices[i];
        if (d.id == src || (dest != 0 && dest != d.id)) continue;
        d.answerTo_ = src;
        d.Receive(bus, f);
      }
    }
    // In debug mode (165) every frame on the bus is stored, whoever it is for;
    // the configurator's own frames never are.
    const bool own = tx.sender == Sender::Configurator || tx.sender == Sender::Search;
    if (!own && (dest == bus.ownAddress || dest == 0 || mode == 165)) Store(tx);
  }

  void Store(const Tx& tx) {
    // Its bootloader does not run the bus, nor does the pass-through at
    // the high rate: frames heard there are not stored, nor announced.
    if (bus.InConfiguratorBootloader() || cfgBaud == kHighBaud) return;
    if (int(stored.size()) >= bus.bufferCapacity) {
      Emit({7});
      return;
    }
    stored.push_back({tx.frame, tx.cut});
    Emit({4});
  }
};

// --- SimBus

SimBus::SimBus(SimScheduler& clock) : clock_(clock) {
  impl_ = std::make_unique<Impl>(*this);
  if (const char* path = std::getenv("VEMO_SIM_TRACE"); path && *path) {
    // Owner-only: even masked, the trace shows what was written to devices.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0 && ::fchmod(fd, 0600) == 0) traceFile_ = ::fdopen(fd, "w");
    if (!traceFile_ && fd >= 0) ::close(fd);
  }
}

SimBus::~SimBus() {
  if (traceFile_) std::fclose(traceFile_);
}

SimDevice& SimBus::Add(std::unique_ptr<SimDevice> device) {
  impl_->devices.push_back(std::move(device));
  return *impl_->devices.back();
}

SimDevice& SimBus::AddGeneric(int id, uint16_t type) {
  return Add(std::make_unique<SimDevice>(id, type));
}

SimDevice* SimBus::Find(int id) {
  for (auto& d : impl_->devices)
    if (d->id == id) return d.get();
  return nullptr;
}

std::vector<SimDevice*> SimBus::AllDevices() {
  std::vector<SimDevice*> all;
  for (auto& d : impl_->devices) all.push_back(d.get());
  return all;
}

void SimBus::RemoveAll() {
  impl_->devices.clear();
}

uint8_t SimBus::ConfiguratorMode() const {
  return impl_->mode;
}
int SimBus::StoredFrames() const {
  return int(impl_->stored.size());
}
void SimBus::SetSilent(bool silent) {
  impl_->silent = silent;
}
bool SimBus::Silent() const {
  return impl_->silent;
}

void SimBus::DropAnswer(int n) {
  impl_->faults.insert({impl_->answers + n, {Impl::Fault::Drop, 0}});
}
void SimBus::WrongAnswerCode(int n, uint8_t code) {
  impl_->faults.insert({impl_->answers + n, {Impl::Fault::Code, code}});
}
void SimBus::BadChecksum(int n) {
  impl_->faults.insert({impl_->answers + n, {Impl::Fault::Sum, 0}});
}
void SimBus::ShortPayload(int n) {
  impl_->faults.insert({impl_->answers + n, {Impl::Fault::Cut, 0}});
}

void SimBus::MuteDevice(int id, bool muted) {
  auto& m = impl_->muted;
  m.erase(std::remove(m.begin(), m.end(), id), m.end());
  if (muted) m.push_back(id);
}
bool SimBus::IsMuted(int id) const {
  const auto& m = impl_->muted;
  return std::find(m.begin(), m.end(), id) != m.end();
}
void SimBus::ClearFaults() {
  impl_->faults.clear();
}
void SimBus::FillStore(int fromId) {
  // The bootloader and the pass-through keep no store to fill.
  while (!InConfiguratorBootloader() && impl_->cfgBaud != kHighBaud &&
         int(impl_->stored.size()) < bufferCapacity) {
    Bytes f{3, ownAddress, uint8_t(fromId), 8, 2, 2, 0, 0};
    FillSum(f);
    impl_->Store({0, std::move(f), Impl::Sender::Injected});
  }
}
void SimBus::FaultAt(int64_t atUs, std::function<void()> fault) {
  impl_->At(atUs, std::move(fault));
}

void SimBus::InjectWaitFrame(int fromId, uint8_t ms, int64_t atUs) {
  InjectBusFrame({10, 255, uint8_t(fromId), 7, 0, ms, 0}, atUs);
}

void SimBus::InjectBusFrame(Bytes frame, int64_t atUs) {
  FillSum(frame);
  impl_->At(atUs, [this, frame] { impl_->Transmit({0, frame, Impl::Sender::Injected}); });
}

void SimBus::InjectReply(Bytes raw, int64_t atUs) {
  impl_->At(atUs, [this, raw] { impl_->Emit(raw, true); });
}

void SimBus::ConfiguratorReply(Bytes reply) {
  impl_->Emit(std::move(reply));
}

void SimBus::SearchProbe(uint8_t id) {
  Bytes f{1, id, ownAddress, 7, 0, 9, 0};
  FillSum(f);
  impl_->Transmit({0, std::move(f), Impl::Sender::Search});
}

void SimBus::SearchAt(int64_t us, std::function<void()> fn) {
  impl_->At(us, std::move(fn));
}

int64_t SimBus::SimNowUs() {
  return impl_->Now();
}

void SimBus::SetConfiguratorBaud(int baud) {
  impl_->cfgBaud = baud;
}
int SimBus::ConfiguratorBaud() const {
  return impl_->cfgBaud;
}

void SimBus::SetLineShort(bool shorted) {
  lineShort_ = shorted;
}

void SimBus::Unplug() {
  unplugged_ = true;
  impl_->rxQueue.clear();
  ++impl_->rxGen;
}

void SimBus::DeviceSend(Bytes frame, int64_t delayUs) {
  FillSum(frame);
  const int index = ++impl_->answers;
  bool cut = false;
  auto [from, to] = impl_->faults.equal_range(index);
  for (auto it = from; it != to; ++it) {
    switch (it->second.first) {
      case Impl::Fault::Drop:
        impl_->faults.erase(from, to);
        return;
      case Impl::Fault::Code:
        if (frame.size() > 6) {
          frame[5] = it->second.second;
          FillSum(frame);
        }
        break;
      case Impl::Fault::Sum:
        if (!frame.empty()) frame.back() = uint8_t(frame.back() + 1);
        break;
      case Impl::Fault::Cut:
        cut = true;
        break;
    }
  }
  impl_->faults.erase(from, to);
  Impl::Tx tx{0, std::move(frame), Impl::Sender::Device};
  tx.cut = cut;
  impl_->At(impl_->Now() + delayUs, [this, tx] {
    // A device muted by the time its answer is due does not send it.
    const auto& muted = impl_->muted;
    if (tx.frame.size() > 2 && std::find(muted.begin(), muted.end(), tx.frame[2]) != muted.end())
      return;
    impl_->Transmit(tx);
  });
}

// --- the USB side

void SimBus::PcWrite(const uint8_t* data, int count) {
  clock_.RunDue();
  if (count <= 0) return;
  if (onPcWrite) onPcWrite(Bytes(data, data + count));
  Impl& m = *impl_;
  const int64_t t = m.Now();
  const int64_t byteUs = ByteUs(usbBaud);
  int64_t at = std::max(t, m.txLineFree);
  const bool garbled = usbBaud != m.cfgBaud;
  const uint64_t gen = m.txGen;
  for (int i = 0; i < count; ++i) {
    at += byteUs;
    m.txPending.push_back(at);
    const uint8_t b = data[i];
    m.At(at, [this, gen, b, garbled] {
      if (gen != impl_->txGen) return;
      impl_->txPending.pop_front();
      if (!garbled && !impl_->breakOn) impl_->OnPcByte(b);
    });
  }
  m.txLineFree = at;
  AddTrace({t, true, Bytes(data, data + count), at});
  lastPcWriteUs_ = t;
  if (!iButtonKey.empty())
    m.At(t + kIButtonQuietMs * 1000, [this, t] {
      if (lastPcWriteUs_ != t || iButtonKey.empty()) return;
      // The key is touched again only after the bus file's interval.
      const int64_t now = NowUs();
      if (iButtonEverySeconds > 0 && lastIButtonUs_ >= 0 &&
          now - lastIButtonUs_ < int64_t(iButtonEverySeconds) * 1'000'000)
        return;
      lastIButtonUs_ = now;
      Bytes reply{9};
      reply.insert(reply.end(), iButtonKey.begin(), iButtonKey.end());
      reply.resize(7, 0);
      impl_->Emit(std::move(reply));
    });
}

int SimBus::PcAvailable() {
  clock_.RunDue();
  return int(impl_->rxQueue.size());
}

int SimBus::PcRead(uint8_t* buf, int count) {
  clock_.RunDue();
  auto& q = impl_->rxQueue;
  const int n = std::min<int>(count, int(q.size()));
  for (int i = 0; i < n; ++i) {
    buf[i] = q.front();
    q.pop_front();
  }
  return n;
}

uint32_t SimBus::PcTxPending() {
  clock_.RunDue();
  return uint32_t(impl_->txPending.size());
}

void SimBus::PcPurge(bool rx, bool tx) {
  clock_.RunDue();
  if (rx) {
    impl_->rxQueue.clear();
    ++impl_->rxGen;
  }
  if (tx) {
    impl_->txPending.clear();
    ++impl_->txGen;
    impl_->txLineFree = impl_->Now();
  }
}

void SimBus::PcBreak(bool on) {
  clock_.RunDue();
  impl_->breakOn = on;
  if (on) {
    // A break resets the configurator's receiver and its line rate.
    impl_->cmd.clear();
    impl_->cfgBaud = kConfiguratorBaud;
  }
}

void SimBus::PcSetBaud(int baud) {
  clock_.RunDue();
  if (baud > 0) usbBaud = baud;
}

void SimBus::PcWaitRx(int maxMs) {
  clock_.WaitFor(maxMs, [this] { return !unplugged_ && !impl_->rxQueue.empty(); });
}

// --- trace

Bytes SimBus::WrittenByPc() const {
  Bytes all;
  for (const auto& e : trace_)
    if (e.fromPc) all.insert(all.end(), e.bytes.begin(), e.bytes.end());
  return all;
}

namespace {

std::string TraceLine(const TraceEntry& e) {
  std::string out = std::to_string(e.us);
  out += e.fromPc ? " PC->CF" : " CF->PC";
  char buf[8];
  for (size_t i = 0; i < e.bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, " %02X", e.bytes[i]);
    out += i < e.secret.size() && e.secret[i] ? " **" : buf;
  }
  out += '\n';
  return out;
}

// Where the bus frame starts in a configurator frame that carries one.
size_t CarriedFrameAt(uint8_t command) {
  switch (command) {
    case kCarry:
    case kCarryData:
    case kRepeatSend:
      return 4;
    case kRepeatSendInt:
      return 5;
    default:
      return 0;
  }
}

}  // namespace

void SimBus::AddTrace(TraceEntry e) {
  e.secret = e.fromPc ? PcSecrets(e.bytes, e.us) : AnswerSecrets(e.bytes);
  if (traceFile_) {
    std::fputs(TraceLine(e).c_str(), traceFile_);
    std::fflush(traceFile_);
  }
  trace_.push_back(std::move(e));
}

// The PC's bytes are read as the configurator reads them, frame by frame, and
// each byte judged when it comes: the password of an InitConfig frame
// ([1, ID, src, L, 0, 1, G1, G2, password, 0, sum]) and the data of an EEPROM
// write ([1, ID, src, L, 0, 3, A lo, A hi, n, data, sum]) that lands in a
// password field of the addressed device.
std::vector<bool> SimBus::PcSecrets(const Bytes& chunk, int64_t t) {
  std::vector<bool> secret(chunk.size(), false);
  if (!traceCmd_.empty() && t - traceCmdUs_ > kFrameGapUs) traceCmd_.clear();
  traceCmdUs_ = t;
  for (size_t i = 0; i < chunk.size(); ++i) {
    traceCmd_.push_back(chunk[i]);
    const Bytes& c = traceCmd_;
    const size_t at = c.size() - 1;
    const size_t head = CarriedFrameAt(c[0]);
    if (head && at >= head) {
      const size_t k = at - head;  // the byte's place in the bus frame
      const uint8_t* f = &c[head];
      const size_t frameEnd = c.size() >= 2 && c[1] > head ? c[1] - head : 0;
      const bool beforeSum = frameEnd == 0 || k + 1 < frameEnd;
      // The password runs up to its closing zero.
      if (k >= 8 && f[0] == 1 && f[5] == 1 && beforeSum &&
          std::find(f + 8, f + k + 1, uint8_t(0)) == f + k + 1)
        secret[i] = true;
      if (k >= 9 && f[0] == 1 && f[5] == kWriteEE && beforeSum) {
        const uint32_t address = uint32_t(f[6]) | uint32_t(f[7]) << 8;
        const uint32_t a = address + uint32_t(k - 9);
        for (const auto& d : impl_->devices)
          if (d->id == f[1] || f[1] == 0)
            for (const auto& [first, length] : d->PasswordFields())
              if (a >= first && a < first + length) secret[i] = true;
      }
    }
    if (c.size() >= 2 && c.size() >= std::max<size_t>(2, c[1])) traceCmd_.clear();
  }
  return secret;
}

// What the configurator hands the PC: in a device's answer ([5, frame] or a
// frame of its own) that device's password, where it stands in clear.
std::vector<bool> SimBus::AnswerSecrets(const Bytes& chunk) const {
  std::vector<bool> secret(chunk.size(), false);
  if (chunk.size() < 4) return secret;
  const size_t frame = chunk[0] == 5 ? 1 : 0;
  const uint8_t src = chunk[frame + 2 < chunk.size() ? frame + 2 : 0];
  for (const auto& d : impl_->devices) {
    if (d->id != src) continue;
    for (const std::string& p : {d->password, d->ConfigPassword()}) {
      if (p.size() < kMinMaskedSecret) continue;
      const auto* first = reinterpret_cast<const uint8_t*>(p.data());
      for (auto it = chunk.begin() + long(frame);
           (it = std::search(it, chunk.end(), first, first + p.size())) != chunk.end(); ++it)
        std::fill_n(secret.begin() + (it - chunk.begin()), p.size(), true);
    }
  }
  return secret;
}

std::string SimBus::TraceText() const {
  std::string out;
  for (const auto& e : trace_) out += TraceLine(e);
  return out;
}

bool SimBus::WriteTraceFile(const std::string& path) const {
  // Owner-only: even masked, the trace shows what was written to devices.
  return SaveFileSafely(path, TraceText(), true);
}

}  // namespace vemo::sim
