// A generic device's description of 500 parameters, opened, parsed and
// decoded into grid rows as each operation of the form does, against two
// references from the same run: the bare XML parse of the same file, and the
// wire minimum of reading the memory image the description covers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "buslink/tests/support/WorkingFolder.h"
#include "devices/other/AnyDevice.h"

namespace {

using namespace vemo;
using Clock = std::chrono::steady_clock;

constexpr int kParameters = 500;
constexpr int kBusBaud = 57600;  // 10 bits per byte

// Every value type in turn, each parameter after the previous one.
std::string Description(int32_t& size) {
  static const struct {
    const char* type;
    const char* attrs;
    int32_t bytes;
    const char* value;
  } kinds[] = {{"byte", "signed='1' min='-10' max='10'", 1, "-3"},
               {"int", "length='2' BigEndian='1'", 4, "300,600"},
               {"long", "", 4, "123456"},
               {"double", "min='-40' max='85'", 4, "21.5"},
               {"char", "length='4' unused='no'", 4, "ABCD"},
               {"text", "length='16'", 16, "Chodba 2. patro"},
               {"hex", "length='4' BigEndian='1'", 4, "01020304"},
               {"number", "length='8'", 8, "123"},
               {"bit", "b='3'", 1, "1"}};
  std::string xml = "<?xml version='1.0' encoding='UTF-8'?>\n<Velky>\n";
  std::string params;
  int32_t address = 0;
  for (int i = 0; i < kParameters; ++i) {
    const auto& k = kinds[i % 9];
    params += "  <" + std::string(k.type) + " name='P" + std::to_string(i) + "' address='" +
              std::to_string(address) + "' " + k.attrs + ">" + k.value + "</" + k.type + ">\n";
    address += k.bytes;
  }
  size = address;
  xml += "<EEPROM size='" + std::to_string(address) + "'>\n" + params + "</EEPROM>\n</Velky>\n";
  return xml;
}

void BM_Open500ParameterDescription(benchmark::State& state) {
  int32_t size = 0;
  const vemo::testing::TempFolder folder("vemo_bench");
  const std::filesystem::path path = folder.Dir() / "vemo_bench_500.xml";
  std::ofstream(path, std::ios::binary) << Description(size);

  double ourNs = 0, parseNs = 0;
  size_t rows = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      DeviceDescription d;
      LoadDeviceDescriptionFile(path.string(), d);
      const pugi::xml_node eeprom = d.Child("EEPROM");
      TPamet image;
      FillDefaults(eeprom, image);
      TGrid grid;
      DecodeParameters(eeprom, &grid, image, "EEPROM", "", nullptr, 100, false);
      rows += grid.size();
      benchmark::DoNotOptimize(grid.data());
    }
    const auto t1 = Clock::now();
    {
      pugi::xml_document doc;
      benchmark::DoNotOptimize(doc.load_file(path.c_str()));
    }
    const auto t2 = Clock::now();
    ourNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    parseNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  std::filesystem::remove(path);
  benchmark::DoNotOptimize(rows);
  const double n = double(state.iterations());
  // The image's bytes alone at 10 bits each, without any frame around them.
  const double wireNs = double(size) * 10 / kBusBaud * 1e9;
  state.counters["ms_per_open"] = ourNs / n * 1e-6;
  state.counters["image_bytes"] = size;
  state.counters["time_over_bare_parse"] = ourNs / parseNs;
  state.counters["wire_read_over_time"] = wireNs / (ourNs / n);
}
BENCHMARK(BM_Open500ParameterDescription)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
