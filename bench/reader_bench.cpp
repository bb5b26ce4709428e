// The 125 kHz reader's level-2 read (128 EEPROM and 256 FLASH bytes, every
// block deciphered) and the MIFARE reader's (480 FLASH bytes, the table
// checked) through the whole stack from a simulated reader on the virtual
// clock, against the wire minimum of the same exchanges; and the CPU
// of one login (challenge, enciphered password block, verdict), program and
// in-process simulator together. The Bluetooth reader's read of a full list
// (136 EEPROM bytes, the table, 4096 list bytes) against its wire minimum.
// The reader interface's plain read (96 EEPROM bytes in blocks of 8, 256
// FLASH bytes in blocks of 16) likewise. A card operation on a level-2
// MIFARE reader, with the new logins its parameter block needs, against
// the same operation without one and on a level-1 reader, same run.
#include <benchmark/benchmark.h>

#include "bench/BenchSetup.h"
#include "bench/BenchWire.h"
#include "devices/access/CardProtocol.h"
#include "devices/access/CteckaBT.h"
#include "devices/access/CteckaPN512.h"
#include "devices/access/CteckaRFID.h"
#include "devices/access/RozhraniCtecky.h"
#include "mainwindow/ReaderLogin.h"
#include "platform/Random.h"
#include "sim/devices/BTReader.h"
#include "sim/devices/CardReader.h"
#include "sim/devices/ModuleDevice.h"
#include "sim/devices/ReaderInterface.h"

namespace {

using namespace vemo;
using bench::CpuUs;
using bench::MemoryWireMinimumUs;

std::string IntToHexText(size_t v) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return {kHex[(v >> 4) & 15], kHex[v & 15]};
}

sim::ModuleDevice& AddReader(sim::SimBus& bus) {
  auto d = std::make_unique<sim::ModuleDevice>(71, uint16_t(kCteckaRFIDType));
  d->passwordAt = sim::ModuleDevice::kReaderPasswordAt;
  d->grantedLevel = 2;
  const TDevMemory m = EncodeCteckaRFID(kCteckaRFIDType, CteckaRFIDDefaults(kCteckaRFIDType), 71);
  std::copy(m.Eeprom.begin(), m.Eeprom.end(), d->eeprom.begin());
  const std::string password = "trombix";
  std::copy(password.begin(), password.end(), d->eeprom.begin() + 80);
  return static_cast<sim::ModuleDevice&>(bus.Add(std::move(d)));
}

// Runs `read` once per iteration under the progress window and reports its
// virtual time against the wire minimum of the first run's exchanges, and
// its CPU per read.
template <class Read>
void ReadAgainstWire(benchmark::State& state, bench::VirtualSetup& s, Read read) {
  double virtualUs = 0, wireUs = 0, cpuUs = 0;
  bool first = true;
  for (auto _ : state) {
    s.progress.Show("");
    s.bus.ClearTrace();
    const size_t sentBefore = s.bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    const double c0 = CpuUs();
    if (!read()) state.SkipWithError("read failed");
    cpuUs += CpuUs() - c0;
    virtualUs += double(s.clock.NowUs() - t0);
    if (first) wireUs = double(MemoryWireMinimumUs(s.bus, sentBefore));
    first = false;
  }
  const double n = double(state.iterations());
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / 1000.0;
  state.counters["virtual_over_wire"] = virtualUs / n / wireUs;
  state.counters["cpu_us_per_read"] = cpuUs / n;
}

void BM_Level2Read(benchmark::State& state) {
  bench::VirtualSetup s;
  AddReader(s.bus).configMode = true;
  ModuleAccess access;
  if (ModuleAuthenticate(access, 71, "trombix", false, {}) != 2) state.SkipWithError("no login");
  ReadAgainstWire(state, s, [&] {
    TDevMemory image;
    return ReadModuleMemory(access, kCteckaRFIDMemory, 71, false, {}, image) &&
           image.Eeprom.size() == 128;
  });
}
BENCHMARK(BM_Level2Read)->Unit(benchmark::kMillisecond);

void BM_MifareLevel2Read(benchmark::State& state) {
  bench::VirtualSetup s;
  auto d = sim::MakeMifareReader(74, uint16_t(kCteckaMifareKXType));
  d->grantedLevel = 2;
  d->configMode = true;
  const std::vector<uint8_t> img =
      CteckaPN512Image(kCteckaMifareKXType, CteckaPN512Defaults(kCteckaMifareKXType), 74);
  std::copy(img.begin(), img.end(), d->flash.begin());
  s.bus.Add(std::move(d));
  ModuleAccess access;
  if (ModuleAuthenticate(access, 74, "trombix", false, {}) != 2) state.SkipWithError("no login");
  ReadAgainstWire(state, s, [&] {
    std::vector<uint8_t> image;
    return ReadModuleFlashImage(access, 74, kCteckaPN512ImageSize, false, {}, image);
  });
}
BENCHMARK(BM_MifareLevel2Read)->Unit(benchmark::kMillisecond);

void BM_BluetoothFullListRead(benchmark::State& state) {
  bench::VirtualSetup s;
  auto d = sim::MakeBTReaderDevice(76);
  d->configMode = true;
  TCteckaBT r = CteckaBTDefaults();
  r.Heslo = "trombix";
  r.Karty.resize(kCteckaBTMaxDevices);
  for (size_t i = 0; i < r.Karty.size(); ++i) r.Karty[i].ID = "001A7DDA71" + IntToHexText(i);
  const TDevMemory m = EncodeCteckaBT(r);
  std::copy(m.Eeprom.begin(), m.Eeprom.end(), d->eeprom.begin());
  d->eeprom[0] = 76;
  std::copy(m.Flash.begin(), m.Flash.end(), d->flash.begin());
  s.bus.Add(std::move(d));
  if (ModuleAuthenticate(CteckaBTAccess(), 76, "trombix", false, {}) != 1)
    state.SkipWithError("no login");
  ReadAgainstWire(state, s, [&] {
    TDevMemory image;
    return ReadCteckaBTMemory(76, false, {}, image) && image.Flash.size() == 4352u;
  });
}
BENCHMARK(BM_BluetoothFullListRead)->Unit(benchmark::kMillisecond);

void BM_ReaderInterfaceRead(benchmark::State& state) {
  bench::VirtualSetup s;
  auto d = std::make_unique<sim::ReaderInterface>(70);
  d->configMode = true;
  s.bus.Add(std::move(d));
  ReadAgainstWire(state, s, [&] {
    TDevMemory image;
    std::string failure;
    return ReadRozhraniMemory(70, image, failure);
  });
}
BENCHMARK(BM_ReaderInterfaceRead)->Unit(benchmark::kMillisecond);

// What the card page does for "Přečíst čip": the login, the parameter block
// (new random bytes each time), the key, the record read and its name.
bool ReadRecordOperation(int32_t id) {
  CipherState& c = Cipher();
  int32_t level = 0;
  TSessionKey loginKey{};
  const auto login = [&] {
    level = AuthenticateDevice(id, "trombix", false, nullptr, c.AccessPassword, c.SessionKey);
    loginKey = c.SessionKey;
    return level;
  };
  std::array<uint8_t, kCardParameterSize> params{};
  TCardKey transport{};
  std::fill_n(transport.begin(), 6, 0xFF);
  if (login() == 0 || !SystemRandomBytes(params.data(), params.size())) return false;
  params[CardParameterBlock::kAddress] = 4;
  if (!UploadCardBuffer(level, id, cbParameters, 0, params.data(), params.size(), login) ||
      !UploadCardBuffer(level, id, cbCardKey, 0, transport.data(), transport.size(), login) ||
      !SendByteMessage(id, kCardCommandCode, coReadRecord))
    return false;
  TBuf buf{};
  for (int poll = 0; poll < 60; ++poll) {
    if (!WaitBusFrame(ftArray, id, 100, buf.data())) continue;
    const std::optional<CardResult> r = DecodeCardResult(buf.data(), buf.size());
    if (!r) continue;
    std::string name;
    return r->code == 0 && DecodeRecordResult(*r, loginKey) && WaitHolderNameReport(id, name);
  }
  return false;
}

void BM_CardOperationRelogins(benchmark::State& state) {
  bench::VirtualSetup s;
  sim::CardReader* readers[2] = {};
  for (int i = 0; i < 2; ++i) {
    const int id = 77 + i;
    auto d = sim::MakeMifareReader(id, uint16_t(kCteckaMifareKXType));
    d->grantedLevel = uint8_t(2 - i);
    std::copy_n("trombix", 8, d->flash.begin() + 393);
    readers[i] = static_cast<sim::CardReader*>(&s.bus.Add(std::move(d)));
    sim::SimChip chip = sim::SimChip::Mifare({0xDE, 0xAD, 0xBE, 0xEF});
    chip.Program(sim::Bytes(48, 0x5A), "Eva Malá");
    readers[i]->LayChip(s.bus, chip);
  }
  double level2Us = 0, plainUs = 0, reloginUs = 0, level1Us = 0;
  int plainOps = 0, reloginOps = 0, relogins = 0;
  for (auto _ : state) {
    const int challenges = readers[0]->challenges;
    int64_t t0 = s.clock.NowUs();
    if (!ReadRecordOperation(77)) state.SkipWithError("level-2 operation failed");
    const double us = double(s.clock.NowUs() - t0);
    const int extra = readers[0]->challenges - challenges - 1;
    level2Us += us;
    relogins += extra;
    (extra > 0 ? reloginUs : plainUs) += us;
    ++(extra > 0 ? reloginOps : plainOps);
    t0 = s.clock.NowUs();
    if (!ReadRecordOperation(78)) state.SkipWithError("level-1 operation failed");
    level1Us += double(s.clock.NowUs() - t0);
    s.bus.ClearTrace();
  }
  const double n = double(state.iterations());
  const double plainMs = plainOps ? plainUs / plainOps / 1000.0 : 0;
  state.counters["relogins_per_op"] = relogins / n;
  state.counters["ops_with_relogin"] = reloginOps / n;
  state.counters["level2_ms"] = level2Us / n / 1000.0;
  state.counters["level2_plain_ms"] = plainMs;
  state.counters["level2_relogin_ms"] = reloginOps ? reloginUs / reloginOps / 1000.0 : 0;
  state.counters["level1_ms"] = level1Us / n / 1000.0;
  state.counters["level2_over_plain"] = plainMs ? level2Us / n / 1000.0 / plainMs : 0;
  state.counters["level2_over_level1"] = level2Us / level1Us;
}
BENCHMARK(BM_CardOperationRelogins)->Unit(benchmark::kMillisecond)->Iterations(2000);

void BM_Login(benchmark::State& state) {
  bench::VirtualSetup s;
  AddReader(s.bus).configMode = true;
  ModuleAccess access;
  double cpuUs = 0;
  for (auto _ : state) {
    const double c0 = CpuUs();
    if (ModuleAuthenticate(access, 71, "trombix", false, {}) != 2) state.SkipWithError("refused");
    cpuUs += CpuUs() - c0;
    s.bus.ClearTrace();
  }
  state.counters["cpu_us_per_login"] = cpuUs / double(state.iterations());
}
BENCHMARK(BM_Login)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
