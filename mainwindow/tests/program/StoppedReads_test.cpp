// A read of a device list stopped halfway is no read: the main window's
// Přečíst of every family whose list ends at an end record returns false,
// keeps the entry as it was (its project keys, its change mark) and says so
// once. A list taken in part would be saved, and the next write would erase
// the rest from the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "buslink/CodeTable.h"
#include "buslink/DefaultCodeTable.h"
#include "buslink/Hardware.h"
#include "buslink/tests/support/SimFixture.h"
#include "devices/access/CteckaBT.h"
#include "devices/other/GSM.h"
#include "devices/other/GSM2.h"
#include "devices/other/OpenTherm.h"
#include "devices/panels/Dvere.h"
#include "devices/panels/GensaBix.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/ReadDevices.h"
#include "platform/IniFile.h"
#include "sim/devices/BTReader.h"
#include "sim/devices/DoorPanel.h"
#include "sim/devices/GensaBix.h"
#include "sim/devices/GsmGateway.h"
#include "sim/devices/OpenThermGateway.h"

namespace vemo {
namespace {

class StoppedReadTest : public testing::SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    ResetDeviceList();
    ResetDeviceRegistry();
    RegisterProgramFamilies();
  }
  void TearDown() override {
    CteckaBTAccess() = {};
    ResetCipher();
    ResetDeviceList();
    ResetDeviceRegistry();
    SimFixture::TearDown();
  }
  // The entry as a project file holds it.
  static std::string Saved(const TZarizeni& e) {
    IniFile ini = IniFile::FromString("");
    FamilyFor(e.Typ)->saveProject(e, ini, "Z");
    return ini.ToString() + "Zmena=" + std::to_string(e.Zmena);
  }
  // Requests of `cmd` to `id` at `from` or above sent since `seen`.
  size_t ListRequests(int id, int cmd, int from) const {
    size_t n = 0;
    const auto& sent = bus.SentOnBus();
    for (size_t i = seen; i < sent.size(); ++i)
      if (const sim::Bytes& f = sent[i];
          f.size() >= 9 && f[0] == 1 && f[1] == id && f[5] == cmd && (f[6] | f[7] << 8) >= from)
        ++n;
    return n;
  }
  size_t seen = 0;
};

TEST_F(StoppedReadTest, ListReadStoppedHalfwayLeavesTheEntryAndSaysSoOnce) {
  using Memory = std::vector<uint8_t> sim::MemoryDevice::*;
  struct Case {
    const char* name;
    int32_t typ;
    int id;
    std::function<std::unique_ptr<sim::MemoryDevice>()> device;
    Memory memory;  // where the list lies
    int cmd;        // its read command
    int from, to;   // its bytes; none of them ends it
    std::function<void(sim::MemoryDevice&)> prepare = {};
  } cases[] = {
      {"GSM, 100 numbers", kGSMType, 82, [] { return std::make_unique<sim::GsmGateway1>(82); },
       &sim::MemoryDevice::flash, 15, 0, 100 * 8},
      {"GSM2", kGSM2Type, 81, [] { return std::make_unique<sim::GsmGateway>(81); },
       &sim::MemoryDevice::flash, 15, 0, 2048},
      {"Gensa Bix codes", kGensaBixType, 1,
       [] { return std::make_unique<sim::GensaBixPanel>(1, uint16_t(kGensaBixType)); },
       &sim::MemoryDevice::flash, 15, kBixButtonsSize, kBixButtonsSize + 2048},
      {"door unit codes", kDvereType, 52,
       [] { return std::make_unique<sim::DoorPanel>(52, uint16_t(kDvereType)); },
       &sim::MemoryDevice::flash, 15, 0, 7 * 100},
      {"door panel codes", kGensa6PType, 51,
       [] { return std::make_unique<sim::DoorPanel>(51, uint16_t(kGensa6PType)); },
       &sim::MemoryDevice::flash, 15, kPanelCodesAt, kPanelCodesAt + 800},
      {"OpenTherm data map", kOpenThermType, 90,
       [] { return std::make_unique<sim::OpenThermGateway>(90); }, &sim::MemoryDevice::eeprom, 4,
       kOpenThermHeaderSize, kOpenThermHeaderSize + kOpenThermListSize},
      {"Bluetooth reader's devices", kCteckaBTType, 76, [] { return sim::MakeBTReaderDevice(76); },
       &sim::MemoryDevice::flash, 15, kCodeTableSize, kCodeTableSize + kCteckaBTListMax,
       [](sim::MemoryDevice& d) {
         const TDevMemory m = EncodeCteckaBT(CteckaBTDefaults());
         std::copy(m.Eeprom.begin(), m.Eeprom.end(), d.eeprom.begin());
         d.eeprom[0] = 76;
         std::copy(kDefaultCodeTable.begin(), kDefaultCodeTable.end(), d.flash.begin());
         d.configMode = true;
         Cipher().DefaultPassword = "trombix";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bus.RemoveAll();
    seen = bus.SentOnBus().size();
    ResetDeviceList();
    ui.messages.clear();
    sim::MemoryDevice& d = static_cast<sim::MemoryDevice&>(bus.Add(c.device()));
    std::vector<uint8_t>& mem = d.*c.memory;
    std::fill(mem.begin() + c.from, mem.begin() + c.to, uint8_t(0x11));
    if (c.prepare) c.prepare(d);
    const int32_t index = AddDevice(c.id, c.typ);
    Devices()[size_t(index)].Zmena = 1;
    const std::string before = Saved(Devices()[size_t(index)]);

    progress.Show("Čtu zařízení");
    progress.onUpdate = [&](testing::FakeProgress& p) {
      if (ListRequests(c.id, c.cmd, c.from) >= 3) p.Hide();
    };
    EXPECT_FALSE(ReadDevice(index, c.id, c.typ));
    progress.onUpdate = nullptr;
    EXPECT_EQ(ListRequests(c.id, c.cmd, c.from), 3u);
    EXPECT_EQ(Saved(Devices()[size_t(index)]), before);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kReadStoppedText});
  }
}

}  // namespace
}  // namespace vemo
