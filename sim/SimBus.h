// The simulated configurator and the bus of simulated devices behind it. It
// speaks the configurator's byte protocol to the program through a UsbDriver
// backend, parses and builds bus frames with its own code, and keeps time on a
// SimScheduler (virtual in tests, real when the program runs on the demo bus).
// What it does where the real hardware is not pinned down is in CONTRACT.md.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/usb/UsbDriver.h"
#include "sim/SimClock.h"

namespace vemo::sim {

using Bytes = std::vector<uint8_t>;

// Appends an IEEE single, least significant byte first, as the devices send
// their measured values.
void PutSingle(Bytes& to, float v);

class SimBus;
class MemoryCard;

// The user at a device pressing its keys in turn, as a window asks for them:
// each key is held for holdMs after a gap of gapMs. The gap runs from the
// first read of the keys, so a self-test sees its keys in the order given;
// after a pause of kRestartMs in the reads the turn starts again from the
// first key.
struct KeyPresser {
  static constexpr uint8_t kBell = 0xFF;  // the bell button in `keys`
  static constexpr int kRestartMs = 10'000;
  std::vector<uint8_t> keys;  // key numbers from 1, or kBell; empty: no one presses
  int holdMs = 1000, gapMs = 2000;
  // The key held at `nowUs`: its number, kBell, or 0 for none.
  uint8_t Held(int64_t nowUs);

 private:
  size_t next_ = 0;
  int64_t pressUs_ = -1, lastReadUs_ = -1;
};

// What a one-shot read finds, in turn, one value per read: a panel's
// proximity sensor (1 a hand, 0 none) or button (the key number). A test
// that asks the user to act and then reads once sees the values in order;
// any other request starts the turn again from the first value, so the same
// test run twice sees the same.
struct ReadTurn {
  std::vector<uint8_t> values;  // empty: nothing scheduled
  // This read's value, `otherwise` when nothing is scheduled.
  uint8_t Read(uint8_t otherwise) {
    if (values.empty()) return otherwise;
    const uint8_t v = values[next_];
    next_ = (next_ + 1) % values.size();
    return v;
  }
  void Restart() { next_ = 0; }

 private:
  size_t next_ = 0;
};

// One device on the bus. Families derive from it as they land.
class SimDevice {
 public:
  SimDevice(int id, uint16_t type) : id(id), type(type) {}
  virtual ~SimDevice() = default;
  int id;
  uint16_t type;
  uint8_t fwDay = 16, fwMonth = 7, fwYear = 24;  // firmware date, year from 2000
  // False: the firmware-date request is answered with command 0 (not supported).
  bool fwDateSupported = true;
  // Configuration mode and what every device shares (devices/ConfigMode.cpp).
  std::string password;  // empty: none needed
  // The password configuration mode asks for now, and how a bus file sets
  // it; a device that keeps it in its memory overrides both.
  virtual std::string ConfigPassword() const { return password; }
  // Where the device keeps passwords in its EEPROM: (first byte, length).
  // The trace hides what a write puts there.
  virtual std::vector<std::pair<uint32_t, uint32_t>> PasswordFields() const { return {}; }
  virtual void SetPassword(const std::string& p) { password = p; }
  bool configMode = false;
  bool buttonsBlocked = false;     // set and cleared by Control frames
  uint8_t hwVersion = 1;           // answer to command 63
  uint8_t lineMeasureCode = 7;     // answer code to command 45
  int defaultsRestored = 0;        // accepted commands 46
  int resets = 0;                  // reset commands taken
  std::vector<std::string> texts;  // text messages received
  // The 5 code bytes of a card held to the device's reader (empty: none). A
  // service request with sub-command 14 is answered with them in bytes 7-11;
  // without a card it gets no answer.
  std::vector<uint8_t> presentedCard;
  // False for a device whose own request 14 is something else.
  virtual bool TakesPresentedCard() const { return true; }
  int presentedCardRequests = 0;
  // Keys, buttons and the bell as the device's user presses them (the bus
  // file's Keys); the families that have keys read them through it.
  KeyPresser presser;
  // The bus file's Proximity: the hand at a panel's proximity sensor, per
  // state read; other service requests restart it.
  ReadTurn proximityTurn;
  // A bench instrument on the bus rather than an installation device: it
  // takes only the frames its family knows and answers no scan, list
  // request or configuration mode.
  bool instrument = false;
  // The service tools' requests (devices/ServiceTools.cpp), in either mode.
  // Command 42 with the device's info bytes gives it a new ID; it confirms
  // from the new ID, or from the old one with idChangeFromOld, or not at all.
  bool idChangeConfirms = true;
  bool idChangeFromOld = false;
  // Bus statistics counters 1 to 6 (command 43 reads, 44 clears); -1: missing.
  std::array<int32_t, 6> busCounters{1520, 1498, 3, 1, 0, 2};
  // The line measurement the configurator makes through this device
  // (configurator command 24): its four reply bytes and delay (-1: none).
  std::array<uint8_t, 4> lineReply{0, 0x22, 30, 20};
  int lineReplyDelayMs = 1500;
  // Line A drops this many steps of command 22 for a second after the
  // device answered command 45 with 7: its audio connection (none by default).
  uint8_t audioLoad = 0;
  // The acoustic test, command 50: the answer code (-1: none), and line A
  // as the sampler sees it during steps 1 to 4: the mean and the swing.
  int acousticCode = 7;
  uint8_t acousticMean = 128;
  std::array<uint8_t, 4> acousticSwing{8, 20, 14, 6};
  // The device list request (devices/ListRequest.cpp): how often the device
  // answers it (0: never), the answer's length byte (9 to 13; from 13 on it
  // carries the four info bytes) and the info bytes.
  int listAnswers = 1;
  uint8_t listAnswerLength = 13;
  std::array<uint8_t, 4> listInfo{};
  int listRequests = 0;  // list requests received
  // A memory card with its remote file system and I2C modules
  // (devices/MemoryCard.h); its commands work in either mode.
  std::shared_ptr<MemoryCard> card;
  // A bus frame with a good checksum addressed to this ID or to 0 (broadcast).
  // The default answers the type request (Config 9 -> ConfigAnswer 10).
  virtual void OnFrame(SimBus& bus, const Bytes& frame);
  // Configuration mode was just opened for this device by a frame addressed
  // to it.
  virtual void OnConfigModeOpened(SimBus& bus) {}
  // Commands a device takes only in configuration mode; outside it they are
  // ignored before OnFrame sees them.
  static bool NeedsConfigMode(uint8_t command);
  // A byte the configurator passes through at 230400 Bd; true when the
  // device took it (it has a serial bootloader). Replies go through
  // SimBus::PassThroughReply.
  virtual bool OnSerialByte(SimBus& bus, uint8_t b) { return false; }
  // Answers the device list request at moments drawn from the bus's seed.
  void OnListRequest(SimBus& bus, const Bytes& frame);
  // A delay for an answer spread over a window: evenly between the usual
  // answer time and the window's end, drawn from the bus's seed, the ID and
  // `salt`; the same inputs give the same delay.
  int64_t DrawAnswerDelayUs(const SimBus& bus, int64_t windowUs, uint64_t salt) const;

 protected:
  // Commands 42, 43, 44 and 50 to the device's own ID; true when taken.
  bool OnServiceToolRequest(SimBus& bus, const Bytes& frame);
  // Commands 45, 46, 63 and text messages; true when `frame` was one of them.
  // SimDevice::OnFrame tries it first.
  bool OnSharedRequest(SimBus& bus, const Bytes& frame);
  // Puts a ConfigAnswer [7, to, id, L, 0, code, params..., sum] on the bus after
  // the device's answer delay; `to` is the source of the frame being answered
  // (255 for the PC).
  void Answer(SimBus& bus, uint8_t code, const Bytes& params = {}, uint8_t frameType = 7);
  uint8_t AnswerTo() const { return answerTo_; }

 private:
  friend class SimBus;
  // Every frame for the device: InitConfig, StopConfig and Control frames
  // here, the configuration-mode gate, then OnFrame.
  void Receive(SimBus& bus, const Bytes& frame);
  uint8_t answerTo_ = 255;
};

struct TraceEntry {
  int64_t us;   // when the chunk was written (PC) or emitted (configurator)
  bool fromPc;  // true: PC -> configurator; false: configurator -> PC
  Bytes bytes;
  int64_t doneUs = 0;          // last byte at the configurator, or readable by the PC
  std::vector<bool> secret{};  // bytes the trace text shows as "**"
};

class SimBus {
 public:
  explicit SimBus(SimScheduler& clock);
  ~SimBus();
  SimScheduler& Clock() { return clock_; }

  // --- devices
  SimDevice& Add(std::unique_ptr<SimDevice> device);
  SimDevice& AddGeneric(int id, uint16_t type);
  SimDevice* Find(int id);               // the first device with this ID
  std::vector<SimDevice*> AllDevices();  // in the order they joined the bus
  void RemoveAll();
  // Makes the devices of a bus file; null makes generic devices. Families set
  // it to create their own simulated devices by type code.
  std::function<std::unique_ptr<SimDevice>(int id, uint16_t type)> makeDevice;

  // --- timing model
  int usbBaud = 57600;        // serial side of the USB chip
  int latencyMs = 2;          // USB latency timer: received bytes reach the PC this late
  int busBaud = 57600;        // bus bit rate, 10 bits per byte
  int deviceAnswerUs = 1000;  // a device's time from request to answer
  int bufferCapacity = 16;    // frames the configurator stores for polling
  int64_t ByteUs(int baud) const { return (10'000'000 + baud / 2) / baud; }

  // --- configurator state
  uint8_t ownAddress = 255;
  uint8_t fwDay = 16, fwMonth = 7, fwYear = 24;  // configurator firmware date
  uint8_t ConfiguratorMode() const;              // set by command 9; 165 = debug mode
  int StoredFrames() const;                      // frames waiting to be polled
  // A silent configurator takes the PC's bytes but neither acts on them nor
  // reports anything (injected replies still arrive).
  void SetSilent(bool silent);
  bool Silent() const;
  // An iButton key held to the configurator's own reader (six bytes, empty:
  // none): reported as reply [9, six bytes] each time the PC has sent
  // nothing for kIButtonQuietMs.
  Bytes iButtonKey;
  static constexpr int kIButtonQuietMs = 1000;
  // From the second report on, at most one report in this many seconds (the
  // key touched again); 0: every quiet second.
  int iButtonEverySeconds = 0;

  // --- configurator commands 18 to 31 (SimConfiguratorCommands.cpp)
  std::array<uint8_t, 256> configuratorMemory{};  // command 20; byte 2 is the v2 setting byte
  std::array<uint8_t, 3> lineBytes{};             // command 22: line D, line A, supply
  int voltageReads = 0;                           // commands 22 taken
  int silentVoltageRead = 0;  // this command 22 (counted from 1) gets no reply; 0: none
  uint8_t lineTest = 0;       // command 19
  // Terminating resistors on line A: under the line test line A is the
  // supply divided by them (SimConfiguratorCommands.cpp).
  int lineResistors = 1;
  // A device's audio connection loading line A, until this time.
  int64_t lineALoadUntilUs = 0;
  uint8_t lineALoad = 0;
  // Line A as the sampler sees it while a device runs an acoustic step;
  // null: no step runs.
  std::function<uint8_t(int k)> lineASignal;
  uint8_t searchFrom = 0, searchTo = 0;  // command 25; (0, 0) stopped
  // The fast search (SimFastSearch.cpp): time per probed ID, and whether it runs.
  int searchProbeUs = 10'000;
  bool Searching() const { return searching_; }
  // Seed of the moments at which devices answer the device list request.
  uint64_t listSeed = 1;

  // --- line sampler, commands 12 and 13 (SimSampler.cpp)
  struct SamplerSetting {
    uint16_t period = 200;
    uint8_t mode = 0, level = 0;
    uint16_t position = 0;
  };
  SamplerSetting sampler;  // as last armed by command 12
  int samplerArmings = 0;  // commands 12 taken
  // Sample k (0..767) of a capture for the setting; null: the built-in wave.
  std::function<uint8_t(int k, const SamplerSetting& s)> samplerSignal;
  std::array<uint8_t, 768> samplerCapture{};  // filled when armed
  int samplerSilentBlock = -1;                // this block of command 13 gets no reply
  // Command 13 is answered only once the armed capture is complete: 768
  // sample intervals after command 12, or never while samplerNeverCompletes.
  int64_t samplerCompleteUs = 0;
  bool samplerNeverCompletes = false;
  // Line A as a wave around `mean` with `swing` steps peak to peak and a
  // cycle of `cycleUs`, its phase 0 at the trigger position.
  enum class SamplerWave { Sine, Square, Level };
  static std::function<uint8_t(int k, const SamplerSetting& s)> LineAWave(SamplerWave wave,
                                                                          int mean, int swing,
                                                                          int cycleUs);
  // The built-in wave: a sine of 96 steps around 128 whose period in samples
  // is 6400 / period (4 to 768), rising through 128 at the trigger position.
  static uint8_t SyntheticSample(int k, const SamplerSetting& s);
  // The bus file's line signal ([Bus] SamplerSignal): the built-in wave's
  // shape between these readings instead of its own; below a test's signal
  // and a device's acoustic step.
  struct SamplerRange {
    bool set = false;
    uint8_t low = 32, high = 224;
  };
  SamplerRange samplerRange;
  // The bus file's [Sampler] line: what the sampler sees while no device
  // runs an acoustic step (below a test's signal and such a step).
  std::function<uint8_t(int k, const SamplerSetting& s)> busLineA;

  // --- the configurator's I2C port, command 11 (SimI2CSpiPorts.cpp)
  struct I2CDevice {
    uint8_t address = 0xA0;  // the write address; address + 1 reads
    int ackBytes = -1;       // bytes of a write it acknowledges, address included; -1: all
    Bytes readData{0xFF};    // read out in turn, from the start after each START
    size_t readPos = 0;
    std::vector<Bytes> writes;  // the data of each write, address byte not included
    // A 24Cxx memory of this many bytes (0: none) for the memory sub-commands
    // 5 to 8: up to 2048 bytes it also answers the block addresses above its
    // own, larger ones take two-byte word addresses.
    int memorySize = 0;
    Bytes memory;
    int64_t busyUntilUs = 0;  // a page write in progress: nothing acknowledged
  };
  struct I2CPort {
    std::vector<I2CDevice> devices;
    bool master = false;
    uint8_t delay = 0, pullUp = 3;
    // Levels with the pull-ups on; off, SDA and SCL read low.
    bool sda = true, scl = true, intLine = false;
    int selected = -1;  // device addressed by the last START, -1: none
    bool reading = false, addressNext = false;
    int muteSub = -1;               // this sub-command gets no reply (fault)
    bool shortMemoryReads = false;  // memory reads carry 63 data bytes (fault)
    std::vector<uint8_t> subs;      // every sub-command taken, in order
  };
  // The memory page write's cycle and the port's clock.
  static constexpr int64_t kEepromWriteUs = 30'000;
  static constexpr int64_t kI2CByteUs = 90;  // nine clocks of 100 kHz
  I2CPort i2c;
  // --- the configurator's SPI port, command 29 (SimI2CSpiPorts.cpp)
  struct SpiPort {
    uint8_t mode = 0, divider = 8;  // as last set up; mode bit 0: master
    bool setUp = false;
    uint8_t ss = 1;  // slave-select level, 0 active
    Bytes answer;    // the slave's answer bytes in turn; empty: MOSI looped back
    // The simulated master that clocks into the configurator as slave: one
    // transfer of `masterBytes` every `masterPeriodMs` while it receives.
    Bytes masterBytes{0x01, 0x02, 0x03};
    int masterPeriodMs = 1000;
    Bytes prepared;  // the slave's bytes from sub-command 4
    uint8_t fill = 0;
    int muteSub = -1;              // this sub-command gets no reply (fault)
    bool wrongEcho = false;        // exchanges answered with another echo (fault)
    std::vector<Bytes> exchanges;  // the bytes of each exchange the master sent
  };
  SpiPort spi;

  // --- the configurator's own bootloader (SimConfiguratorBootloader.cpp),
  // present with [Bus] Bootloader=1
  struct ConfiguratorBootloader {
    bool present = false;
    std::string typeText = "Vemo configurator v.2";
    int eraseMs = 800;  // from command 0x07 to its answer 7
    // Written by 0x05 blocks; 0xFF where nothing was written since the erase.
    Bytes memory = Bytes(0x10000, 0xFF);
    uint8_t newFwDay = 16, newFwMonth = 7, newFwYear = 24;  // after 0xFF
    // Faults: nothing answered at all, no type text, no erase answer, no
    // answer to the block at this address (-1: none).
    bool silent = false;
    bool noTypeText = false;  // 0x03 answered with its first byte only
    bool noEraseAnswer = false;
    int64_t silentBlockAt = -1;
    // What happened, for tests.
    int entries = 0, erases = 0, blocks = 0, runs = 0;
  };
  ConfiguratorBootloader configuratorBoot;
  bool InConfiguratorBootloader() const;
  // Counts the configurator's restarts: from RestartUs() on, a handle
  // opened before the last one fails with an IO error, as the real chip
  // leaves the list and comes back.
  int Restarts() const;
  int64_t RestartUs() const;
  // Bytes from a device behind the pass-through, to the PC after `delayUs`.
  void PassThroughReply(Bytes bytes, int64_t delayUs);
  int64_t NowUs() { return SimNowUs(); }
  // Runs `fn` at virtual time `us`, with that time as the present.
  void RunAt(int64_t us, std::function<void()> fn) { SearchAt(us, std::move(fn)); }

  // --- fault injection (each applies to the next matching event)
  void DropAnswer(int n);                     // drop the n-th device answer from now (1 = next)
  void WrongAnswerCode(int n, uint8_t code);  // n-th answer gets this byte 5
  void BadChecksum(int n);                    // n-th answer arrives with a wrong sum
  void ShortPayload(int n);                   // n-th answer is cut after 4 bytes on USB
  // A Wait frame [10, 255, fromId, 7, 0, ms, sum] on the bus at `atUs`.
  void InjectWaitFrame(int fromId, uint8_t ms, int64_t atUs);
  // Any bus frame on the bus at `atUs` (its checksum is filled in).
  void InjectBusFrame(Bytes frame, int64_t atUs);
  // Raw reply bytes to the PC at `atUs`, exactly as given.
  void InjectReply(Bytes raw, int64_t atUs);
  void SetLineShort(bool shorted);  // line D short: frames fail, reply 17 all zero
  bool LineShorted() const { return lineShort_; }
  void Unplug();  // every later driver call fails with an IO error
  bool Unplugged() const { return unplugged_; }
  // Frames of the device(s) with this ID that fall due while it is muted are
  // lost, as if it had not heard the request; they still count as answers.
  void MuteDevice(int id, bool muted);
  bool IsMuted(int id) const;
  // Drops the answer faults set above that have not struck yet.
  void ClearFaults();
  // Fills the configurator's store up to its capacity with call reports from
  // `fromId`, each announced with reply 4, as if they had come while the PC
  // was not polling; the next frame received gets reply 7 and is dropped.
  void FillStore(int fromId);
  // Runs `fault` at virtual time `atUs` as a simulation event, so that a test
  // can unplug, short or mute in the middle of an exchange.
  void FaultAt(int64_t atUs, std::function<void()> fault);

  // --- trace of every byte each way, with time stamps
  const std::vector<TraceEntry>& Trace() const { return trace_; }
  // Hears each write of the PC as it is made (for tests that ask what the
  // program was doing then).
  std::function<void(const Bytes&)> onPcWrite;
  Bytes WrittenByPc() const;  // all PC bytes in order
  void ClearTrace() { trace_.clear(); }
  // The trace as text: one line per chunk, "<us> PC->CF <hex bytes>" or
  // "<us> CF->PC <hex bytes>", where the bytes of a password read "**": by
  // their place, the password of an InitConfig frame and what an EEPROM write
  // puts into a device's password field; in a device's answers its own
  // password. When VEMO_SIM_TRACE names a file, each line goes there
  // (owner-only) as it is made, so a killed program leaves what it had.
  std::string TraceText() const;
  bool WriteTraceFile(const std::string& path) const;

  // Bus frames the configurator put on the bus on the PC's behalf, one entry per
  // frame that went out (tries lost in a collision or a short are not listed).
  const std::vector<Bytes>& SentOnBus() const { return sentOnBus_; }

  // --- the USB side, used by the driver backend
  void PcWrite(const uint8_t* data, int count);  // bytes from the PC
  int PcAvailable();                             // bytes ready for the PC now
  int PcRead(uint8_t* buf, int count);
  uint32_t PcTxPending();  // PC bytes not yet taken by the configurator
  void PcPurge(bool rx, bool tx);
  void PcBreak(bool on);
  void PcSetBaud(int baud);
  void PcWaitRx(int maxMs);

  // For devices: put a frame on the bus (checksum filled in) after `delayUs`.
  // Each call is one device answer for the fault counters above.
  void DeviceSend(Bytes frame, int64_t delayUs);

  // Loads a bus file (INI, read with IniFile): [Bus] BusBaud, DeviceAnswerUs,
  // BufferCapacity, Firmware (d.m.yyyy, the configurator's), ComparatorSetting
  // (the v2 setting byte), LineD (volts), Bootloader (1: the configurator has its own
  // bootloader); [Device<n>] ID, Type, Firmware
  // (d.m.yyyy, or "none" for a device that does not report it), Password,
  // EEPROM and FLASH (hexadecimal bytes from address 0), Card (the 5 bytes
  // of a card held to its reader). Numbers are decimal or
  // hex with $ or 0x. On failure nothing changes and `error` holds a Czech text
  // for the user.
  bool LoadBusFile(const std::string& path, std::string& error);
  // The demo firmware images: Firmware/ beside the loaded bus file (empty
  // before one is loaded), offered only through the simulated configurator.
  std::string firmwareFolder;

 private:
  struct Impl;
  // The commands Impl does not act on itself; false when not simulated.
  bool ExecuteMore(const Bytes& command);
  bool ExecuteSampler(const Bytes& command);
  bool ExecuteI2C(const Bytes& command);
  // Sub-commands 5 to 8 on the port's memories.
  void ExecuteEeprom(const Bytes& command, bool mute);
  bool ExecuteSpi(const Bytes& command);
  void SpiMasterTransfer(uint64_t gen);
  uint64_t spiReceiveGen_ = 0;
  // Line A as command 22 reports it now.
  uint8_t LineAByte();
  uint64_t lineMeasureGen_ = 0;
  // The bootloader's share of the PC's bytes: the entry after a ping, the
  // bootloader's commands and the pass-through; true when `b` was taken.
  bool BootByte(uint8_t b);
  // A ping; true when the bootloader answers it.
  bool BootPing();
  void ConfiguratorReply(Bytes reply);
  void SetConfiguratorBaud(int baud);
  int64_t lastPcWriteUs_ = -1;
  int64_t lastIButtonUs_ = -1;
  // The fast search: one probe per ID, a progress reply after each.
  void StartSearch(uint8_t from, uint8_t to);
  void SearchStep(uint64_t gen, int id);
  void SearchProbe(uint8_t id);  // the type request, sent as the configurator's own
  void SearchAt(int64_t us, std::function<void()> fn);
  int64_t SimNowUs();
  // The bootloader's state, made on first use (SimConfiguratorBootloader.cpp).
  std::shared_ptr<void> bootState_;
  int ConfiguratorBaud() const;
  uint64_t searchGen_ = 0;
  bool searching_ = false;
  std::unique_ptr<Impl> impl_;
  SimScheduler& clock_;
  bool lineShort_ = false;
  bool unplugged_ = false;
  std::vector<TraceEntry> trace_;
  static constexpr size_t kMinMaskedSecret = 3;
  // The PC's configurator frame the trace is in, as far as it came.
  Bytes traceCmd_;
  int64_t traceCmdUs_ = 0;
  std::FILE* traceFile_ = nullptr;
  void AddTrace(TraceEntry e);
  std::vector<bool> PcSecrets(const Bytes& chunk, int64_t t);
  std::vector<bool> AnswerSecrets(const Bytes& chunk) const;
  std::vector<Bytes> sentOnBus_;
  friend struct Impl;
};

// A UsbDriver whose one device is the simulated configurator on `bus`,
// listed as "Vemo configurator v2 (simulace)" at location "sim".
std::unique_ptr<UsbDriver> MakeSimDriver(SimBus& bus);

constexpr const char* kSimDescription = "Vemo configurator v2 (simulace)";
constexpr const char* kSimLocation = "sim";

}  // namespace vemo::sim
