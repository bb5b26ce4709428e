// Reads any bytes as a simulated bus file. A refused file names itself and
// leaves the bus as it was; a loaded one gives devices with IDs in 1..254,
// and none of them answers a type request with another type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchPorts.h"
#include "buslink/Hardware.h"
#include "platform/tests/fuzz/FuzzSupport.h"
#include "sim/SimBus.h"
#include "sim/SimClock.h"

using vemo::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vemo::fuzz::WriteFuzzFile("sbernice.ini", data, size);
  vemo::sim::VirtualClock clock;
  vemo::sim::SimBus bus{clock};
  bus.AddGeneric(77, 5);
  std::string error;
  if (!bus.LoadBusFile(path, error)) {
    Check(error.find(path) != std::string::npos);
    Check(bus.AllDevices().size() == 1 && bus.Find(77));
    return 0;
  }
  Check(error.empty());
  const std::vector<vemo::sim::SimDevice*> devices = bus.AllDevices();
  for (const vemo::sim::SimDevice* d : devices) Check(d->id >= 1 && d->id <= 254);
  if (devices.size() > 8) return 0;  // the link check below is for small files

  vemo::bench::NullUi ui;
  vemo::bench::NullProgress progress;
  vemo::ResetHardware();
  vemo::SetPorts({&ui, &progress, &clock});
  std::unique_ptr<vemo::UsbDriver> driver = vemo::sim::MakeSimDriver(bus);
  std::unique_ptr<vemo::UsbDevice> dev = driver->Open(vemo::sim::kSimLocation, error);
  Check(bool(dev));
  vemo::Hw().usb.Attach(std::move(dev));
  vemo::Hw().HardwareKind = vemo::hkConfigurator;
  for (const vemo::sim::SimDevice* d : devices) {
    // Two devices on one ID collide; a lone one answers with its type, or
    // not at all where the file's bus is too slow for the program's wait.
    int same = 0;
    for (const vemo::sim::SimDevice* o : devices) same += o->id == d->id;
    const int32_t type = vemo::ReadDeviceType(d->id);
    if (same == 1) Check(type == vemo::stNoAnswer || type == (d->type & 0xFF) || type == d->type);
  }
  vemo::CloseUsb();
  vemo::ResetHardware();
  vemo::SetPorts({});
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      "[Bus]\nBusBaud=57600\n[Device1]\nID=10\nType=31\nFirmware=3.5.2023\n",
      "[Bus]\nBusBaud=1\n",
      "[Device1]\nID=$FE\nType=0x1F\nEEPROM=0A0B0C\nFLASH=FF\nPassword=abc\n",
      "[Device1]\nID=3\nType=19\nEEPROM=" + std::string(5000, 'A') + "\n",
      "[Device7]\nID=5\nType=6\nFirmware=none\n[Device8]\nID=5\nType=7\nFirmware=31.13.99\n",
      "[bus]\nLineD=-3.5\nComparatorSetting=256\n[Zarizeni]\n",
  };
  return seeds;
}
