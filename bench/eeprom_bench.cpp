// Reading a 24C512 (1024 blocks of 64 bytes) from the simulated memory on
// the configurator's I2C port, on the virtual clock. Reported beside the
// virtual time: the wire minimum of the same exchanges (the ping and each
// block's request and reply on USB, its bytes on the I2C port and the USB
// latency of each reply) and the CPU per block.
#include <benchmark/benchmark.h>

#include "bench/BenchSetup.h"
#include "bench/BenchWire.h"
#include "tools/EEPROM.h"

namespace {

using namespace vemo;
using bench::CpuUs;

struct Editor : EepromEditor {
  std::string text;
  std::string Contents() const override { return text; }
  void SetContents(const std::string& b) override { text = b; }
  void ShowByte(int32_t) override {}
};

// The ping and its reply, then per block the request (7 bytes), the
// transfer on the port (device address, two word address bytes, the device
// address again, 64 data bytes) and reply 11 with 65 payload bytes.
int64_t ReadWireMinimumUs(const sim::SimBus& bus, int blocks) {
  const int64_t usb = bus.ByteUs(bus.usbBaud), latency = int64_t(bus.latencyMs) * 1000;
  const int64_t ping = 2 * usb + usb + latency;
  const int64_t block = 7 * usb + 68 * sim::SimBus::kI2CByteUs + 67 * usb + latency;
  return ping + blocks * block;
}

void BM_ReadEeprom24C512(benchmark::State& state) {
  bench::VirtualSetup s;
  sim::SimBus::I2CDevice d;
  d.memorySize = kMaxEepromSize;
  d.memory.assign(size_t(kMaxEepromSize), 0x5A);
  s.bus.i2c.devices.push_back(d);
  Editor editor;
  EEPROMModel model(editor);
  model.TypeIndex = 8;
  const int blocks = kMaxEepromSize / kEepromBlock;
  double virtualUs = 0, cpuUs = 0;
  for (auto _ : state) {
    editor.text.clear();
    const int64_t t0 = s.clock.NowUs();
    const double c0 = CpuUs();
    model.ReadBtnClick();
    cpuUs += CpuUs() - c0;
    virtualUs += double(s.clock.NowUs() - t0);
    if (editor.text.size() != size_t(kMaxEepromSize)) state.SkipWithError("short read");
  }
  const double n = double(state.iterations());
  const double wireUs = double(ReadWireMinimumUs(s.bus, blocks));
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / 1000.0;
  state.counters["virtual_over_wire"] = virtualUs / n / wireUs;
  state.counters["cpu_us_per_block"] = cpuUs / n / blocks;
}
BENCHMARK(BM_ReadEeprom24C512)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
