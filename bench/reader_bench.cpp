// The 125 kHz reader's level-2 read (128 EEPROM and 256 FLASH bytes, every
// block deciphered) and the MIFARE reader's (480 FLASH bytes, the table
// checked) through the whole stack from a simulated reader on the virtual
// clock, against the wire minimum of the same exchanges; and the CPU
// of one login (challenge, enciphered password block, verdict), program and
// in-process simulator together. The Bluetooth reader's read of a full list
// (136 EEPROM bytes, the table, 4096 list bytes) against its wire minimum.
// The reader interface's plain read (96 EEPROM bytes in blocks of 8, 256
// FLASH bytes in blocks of 16) likewise.
#include <benchmark/benchmark.h>

#include "bench/BenchSetup.h"
#include "bench/BenchWire.h"
#include "devices/access/CteckaBT.h"
#include "devices/access/CteckaPN512.h"
#include "devices/access/CteckaRFID.h"
#include "devices/access/RozhraniCtecky.h"
#include "sim/devices/BTReader.h"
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
