// The bus file of the simulated bus and its messages for the user.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>

#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "sim/SimBus.h"
#include "sim/devices/BTReader.h"
#include "sim/devices/CardReader.h"
#include "sim/devices/DescribedDevice.h"
#include "sim/devices/MemoryDevice.h"

namespace vemo::sim {
namespace {

// The bus files of this test program, in a folder no other process holds.
const vemo::testing::TempFolder& Folder() {
  // Made on the first call and kept until the program ends, so paths handed out by one test stay
  // valid while it runs.
  static const vemo::testing::TempFolder folder("simbus");
  return folder;
}

// Returns the full path, which the error messages repeat. Writing a name again replaces the text,
// which the tests that loop over one file name rely on.
std::string WriteFile(const std::string& name, const std::string& text) {
  return Folder().Write(name, text);
}

// The text mixes what the reader has to accept: a byte order mark, CRLF line ends, spaces around
// names and values, section and key names in either case, and numbers in decimal, with $ or with
// 0x.
TEST(SimBusFileTest, LoadsBusSettingsAndDevices) {
  VirtualClock clock;
  SimBus bus(clock);
  // A device from before the load, to show below that loading clears the bus first.
  bus.AddGeneric(99, 1);
  const std::string path = WriteFile("bus_ok.ini",
                                     "\xEF\xBB\xBF; comment\r\n"
                                     "[bus]\r\n"
                                     " BusBaud = 19200 \r\n"
                                     "BufferCapacity=4\r\n"
                                     "Firmware=1.2.2019\r\n"
                                     "[Device1]\r\n"
                                     "ID=10\r\nType=31\r\nType=5\r\n"  // first duplicate wins
                                     "Firmware=3.5.2023\r\n"
                                     "[DEVICE2]\r\n"
                                     "id=$14\r\ntype=0x0123\r\n");
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(path, err)) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(bus.busBaud, 19200);
  EXPECT_EQ(bus.bufferCapacity, 4);
  // Not set in the file, so the default of 1 ms stays.
  EXPECT_EQ(bus.deviceAnswerUs, 1000);
  // The year is kept as an offset from 2000: 2019 becomes 19.
  EXPECT_EQ((std::array{bus.fwDay, bus.fwMonth, bus.fwYear}), (std::array<uint8_t, 3>{1, 2, 19}));
  EXPECT_EQ(bus.Find(99), nullptr) << "the file replaces the bus";
  ASSERT_NE(bus.Find(10), nullptr);
  EXPECT_EQ(bus.Find(10)->type, 31);
  EXPECT_EQ((std::array{bus.Find(10)->fwDay, bus.Find(10)->fwMonth, bus.Find(10)->fwYear}),
            (std::array<uint8_t, 3>{3, 5, 23}));
  // $14 is 20, read from a lower-case key in an upper-case section.
  ASSERT_NE(bus.Find(20), nullptr);
  // The type is wider than a byte: 0x0123 is 291.
  EXPECT_EQ(bus.Find(20)->type, 0x123);
}

TEST(SimBusFileTest, LineVoltagesResistorsAndRandomNumbers) {
  VirtualClock clock;
  SimBus bus(clock);
  const std::string path =
      WriteFile("bus_line.ini",
                "[Bus]\nLineA=15\nSupply=15.2\nResistors=3\n"
                "[Device1]\nID=10\nType=31\nRandomNumber=3A 7C 01 E5\nAudioLoad=3\n");
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(path, err)) << err;
  // Voltages are kept in steps of 60/512 V: 15 V is exactly 128 steps, and 15.2 V is 129.7 steps,
  // rounded to 130. Index 0 is line D, 1 line A and 2 the supply.
  EXPECT_EQ(bus.lineBytes[1], 128);
  EXPECT_EQ(bus.lineBytes[2], 130);
  EXPECT_EQ(bus.lineResistors, 3);
  // The value 3 is scaled in the same way: 3 / (60/512) = 25.6, rounded to 26.
  EXPECT_EQ(bus.Find(10)->audioLoad, 26);
  // RandomNumber is read as hexadecimal without any prefix and kept in the order written.
  EXPECT_EQ(bus.Find(10)->listInfo, (std::array<uint8_t, 4>{0x3A, 0x7C, 0x01, 0xE5}));
}

TEST(SimBusFileTest, SamplerSignalBetweenTwoVoltages) {
  VirtualClock clock;
  SimBus bus(clock);
  EXPECT_FALSE(bus.samplerRange.set) << "the built-in wave by default";
  // Decimal comma and decimal point are both accepted, and several spaces may part the two
  // voltages.
  const std::string path = WriteFile("bus_wave.ini", "[Bus]\nSamplerSignal=3,5  10.5\n");
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(path, err)) << err;
  ASSERT_TRUE(bus.samplerRange.set);
  // 3.5 V is 3.5 * 255 / 30 = 29.75, rounded to 30; 10.5 V is 89.25, rounded to 89.
  EXPECT_EQ(bus.samplerRange.low, 30);  // 30/255 V per reading
  EXPECT_EQ(bus.samplerRange.high, 89);
}

// Calls the wave function that a [Sampler] section installs directly with a sample number, so no
// sampling has to run on the bus. Swing is the full height of the wave: a sine with mean 128 and
// swing 60 peaks at 128 + 30 = 158 and bottoms at 98.
TEST(SimBusFileTest, SamplerSignalOnLineA) {
  VirtualClock clock;
  SimBus bus(clock);
  // The same sampler setting goes into both calls, so the two results differ only by the sample
  // number.
  const SimBus::SamplerSetting s{1200, 0, 0, 0};
  // The square wave's mean $64 is 100, giving 120 and 80; a level gives its mean at both samples.
  // The bad files hold an unknown signal, a mean above one byte, a zero cycle and an unknown key.
  struct Case {
    const char* text;
    bool ok;
    int at19, at58;  // samples a quarter and three quarters into a 10 ms cycle
  } cases[] = {
      {"[Sampler]\nSignal=Sine\nMean=128\nSwing=60\nCycleUs=10000\n", true, 158, 98},
      {"[Sampler]\nSignal=square\nMean=$64\nSwing=40\nCycleUs=10000\n", true, 120, 80},
      {"[Sampler]\nSignal=level\nMean=77\n", true, 77, 77},
      {"[Sampler]\nSignal=saw\n", false, 0, 0},
      {"[Sampler]\nMean=256\n", false, 0, 0},
      {"[Sampler]\nCycleUs=0\n", false, 0, 0},
      {"[Sampler]\nPhase=1\n", false, 0, 0},
  };
  for (const Case& c : cases) {
    // One bus serves all the cases, so the previous wave is cleared; otherwise a good case could
    // pass on it and a bad one would seem to have installed it.
    bus.busLineA = nullptr;
    std::string err;
    EXPECT_EQ(bus.LoadBusFile(WriteFile("bus_sampler.ini", c.text), err), c.ok) << c.text;
    if (!c.ok) {
      // Only the section is checked here, not the whole message as in the table of bad files.
      EXPECT_NE(err.find("v sekci [Sampler]"), std::string::npos) << err;
      EXPECT_FALSE(bus.busLineA) << "nothing changes on a bad file";
      continue;
    }
    // An empty std::function would throw when called, so the test stops here if no wave was
    // installed.
    ASSERT_TRUE(bus.busLineA) << c.text;
    EXPECT_EQ(bus.busLineA(19, s), c.at19) << c.text;
    EXPECT_EQ(bus.busLineA(58, s), c.at58) << c.text;
  }
}

TEST(SimBusFileTest, FactoryMakesTheDevices) {
  VirtualClock clock;
  SimBus bus(clock);
  std::vector<std::pair<int, int>> made;
  // Notes each request and makes a device for type 31 only. Null is a valid return: the bus then
  // puts a generic device in that place, as ID 1 with type 6 shows below.
  bus.makeDevice = [&](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    made.push_back({id, type});
    return type == 31 ? std::make_unique<SimDevice>(id, type) : nullptr;
  };
  const std::string src = vemo::testing::SourceDir();
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(src + "/data/sim/demo.ini", err)) << err;
  // Every device of the file is offered to the factory, in file order; the
  // families' own entries come after these.
  const std::vector<std::pair<int, int>> first = {{10, 31}, {20, 19}, {30, 28}, {1, 6},
                                                  {12, 31}, {49, 72}, {40, 9},  {41, 9}};
  // The size is checked first because resize() would otherwise fill a short list with zero pairs;
  // cutting it then leaves the entries beyond the eight out of the comparison.
  ASSERT_GE(made.size(), first.size());
  made.resize(first.size());
  EXPECT_EQ(made, first);
  EXPECT_NE(bus.Find(1), nullptr) << "no factory device: a generic one";
  EXPECT_TRUE(bus.configuratorBoot.present);
}

// Three kinds of I2C device come from one file: one with bytes to read, one with only an
// acknowledge limit, and a memory chip. Keys left out show their defaults.
TEST(SimBusFileTest, TheConfiguratorsPortsTakeTheirDevices) {
  VirtualClock clock;
  SimBus bus(clock);
  const std::string path = WriteFile("bus_ports.ini",
                                     "[I2C]\nSDA=0\nINT=1\n"
                                     "[I2CDevice1]\nAddress=$A0\nData=01 02\n"
                                     "[I2CDevice2]\nAddress=0x40\nAck=2\n"
                                     "[I2CDevice3]\nAddress=$A8\nMemory=24c512\nData=05\n"
                                     "[SPI]\nAnswer=A5\nMaster=11 22\nMasterPeriodMs=200\n");
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(path, err)) << err;
  EXPECT_FALSE(bus.i2c.sda);
  // SCL is not in the file and stays high, while SDA=0 pulls its line low.
  EXPECT_TRUE(bus.i2c.scl);
  EXPECT_TRUE(bus.i2c.intLine);
  // Fatal, because the lines below index the three devices.
  ASSERT_EQ(bus.i2c.devices.size(), 3u);
  // Without a Memory key the size is 0, and Data goes to readData instead of a memory image.
  EXPECT_EQ(bus.i2c.devices[0].memorySize, 0);
  // The 512 in 24C512 counts kilobits: 512 * 1024 / 8 = 65536 bytes. The type is accepted in lower
  // case.
  EXPECT_EQ(bus.i2c.devices[2].memorySize, 65536);
  ASSERT_EQ(bus.i2c.devices[2].memory.size(), 65536u);
  // Data fills the chip from address 0.
  EXPECT_EQ(bus.i2c.devices[2].memory[0], 5);
  EXPECT_EQ(bus.i2c.devices[2].memory[1], 0xFF) << "erased beyond the data";
  EXPECT_EQ(bus.i2c.devices[0].address, 0xA0);
  EXPECT_EQ(bus.i2c.devices[0].readData, (Bytes{1, 2}));
  // Without an Ack key the count is -1, distinct from any count that a file would set, such as the
  // 2 of the next device.
  EXPECT_EQ(bus.i2c.devices[0].ackBytes, -1);
  EXPECT_EQ(bus.i2c.devices[1].ackBytes, 2);
  // A device without Data still has one byte to give, FF, the level of an idle bus.
  EXPECT_EQ(bus.i2c.devices[1].readData, (Bytes{0xFF}));
  EXPECT_EQ(bus.spi.answer, (Bytes{0xA5}));
  EXPECT_EQ(bus.spi.masterBytes, (Bytes{0x11, 0x22}));
  // The period is decimal, unlike the SPI byte lists above, which are hexadecimal without a
  // prefix.
  EXPECT_EQ(bus.spi.masterPeriodMs, 200);
}

TEST(SimBusFileTest, TheBluetoothReaderTakesItsLastPhoneAndPairing) {
  VirtualClock clock;
  SimBus bus(clock);
  // Has to come before the load, since devices are made while the file is read; the cast below
  // needs the factory's own class for type 58.
  AddRfidReaderFactory(bus);
  const std::string path =
      WriteFile("bt.ini",
                "[Device1]\nID=76\nType=58\nLastDevice=7C 2E BD 41 09 A3\nLastDeviceKind=151\n"
                "PairingKind=46\nPairingMode=2\nPairingCode=482913\n");
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(path, err)) << err;
  auto* bt = dynamic_cast<BTReaderDevice*>(bus.Find(76));
  ASSERT_NE(bt, nullptr);
  EXPECT_TRUE(bt->hasLastDevice);
  // The six bytes keep the order of the file.
  EXPECT_EQ(bt->lastDevice, (std::array<uint8_t, 6>{0x7C, 0x2E, 0xBD, 0x41, 0x09, 0xA3}));
  EXPECT_EQ(bt->lastKind, 151);
  EXPECT_EQ(bt->pairingKind, 46);
  EXPECT_EQ(bt->pairingMode, 2);
  // The code is kept as text, not as a number, so its length and any leading zeros survive.
  EXPECT_EQ(bt->pairingCode, "482913");
}

// Each row is a file with one fault and the exact message for it. Most rows probe a limit from
// just outside: ID 300 is above 254, SamplerSignal 31 is above the 30 V that reading 255 stands
// for, the pairing code has 15 characters where 14 fit, and I2C address $A1 is odd.
TEST(SimBusFileTest, BadFilesAreReportedInCzechAndChangeNothing) {
  // Messages name the section as written in the file; an unknown section has no "v sekci" part,
  // because the section itself is the fault.
  struct Case {
    const char* name;
    const char* text;
    std::string message;  // after "Chyba v souboru simulované sběrnice <path>"
  } cases[] = {
      {"bad_id.ini", "[Device1]\nType=31\nID=300\n", " v sekci [Device1]: ID musí být 1 až 254"},
      {"bad_type.ini", "[Device1]\nID=3\nType=abc\n", " v sekci [Device1]: chybný typ zařízení"},
      {"no_type.ini", "[Bus]\n[Device7]\nID=3\n", " v sekci [Device7]: chybí ID nebo Type"},
      {"bad_key.ini", "[Device1]\nID=3\nType=1\nColor=red\n",
       " v sekci [Device1]: neznámá položka Color"},
      {"bad_level.ini", "[Device1]\nID=3\nType=60\nLevel=3\n",
       " v sekci [Device1]: chybná úroveň přístupu (1 nebo 2)"},
      {"bad_section.ini", "\n[Devices]\nA=1\n", ": neznámá sekce [Devices]"},
      {"bad_date.ini", "[Bus]\nFirmware=32.1.2020\n",
       " v sekci [Bus]: chybné datum firmware (d.m.rrrr)"},
      {"bad_memory.ini", "[Device1]\nID=3\nType=1\nEEPROM=0A 1\n",
       " v sekci [Device1]: chybná data paměti EEPROM (šestnáctkové bajty)"},
      {"bad_line_d.ini", "[Bus]\nLineD=high\n", " v sekci [Bus]: chybné napětí linky D"},
      {"bad_resistors.ini", "[Bus]\nResistors=-1\n", " v sekci [Bus]: chybný počet rezistorů"},
      {"bad_wave.ini", "[Bus]\nSamplerSignal=10.5 3.5\n",
       " v sekci [Bus]: chybný signál vzorkovače (dvě napětí od nižšího)"},
      {"bad_wave_one.ini", "[Bus]\nSamplerSignal=3.5\n",
       " v sekci [Bus]: chybný signál vzorkovače (dvě napětí od nižšího)"},
      {"bad_wave_high.ini", "[Bus]\nSamplerSignal=3 31\n",
       " v sekci [Bus]: chybný signál vzorkovače (dvě napětí od nižšího)"},
      {"bad_random.ini", "[Device1]\nID=3\nType=1\nRandomNumber=01 02 03\n",
       " v sekci [Device1]: chybné náhodné číslo (4 šestnáctkové bajty)"},
      {"bad_key_bytes.ini", "[Bus]\nIButton=01 02 03\n",
       " v sekci [Bus]: chybný klíč iButton (6 šestnáctkových bajtů)"},
      {"bad_card.ini", "[Device1]\nID=3\nType=1\nPresentedCard=0A1B2C3D\n",
       " v sekci [Device1]: chybná přiložená karta (5 šestnáctkových bajtů)"},
      {"bad_bootloader.ini", "[Bus]\nBootloader=2\n",
       " v sekci [Bus]: chybná položka Bootloader (0 nebo 1)"},
      {"bad_block.ini", "[Device1]\nID=3\nType=81\nEepromSize=100\nEepromBlock=0\n",
       " v sekci [Device1]: chybný blok EEPROM"},
      {"bad_addressing.ini", "[Device1]\nID=3\nType=81\nFlashSize=64\nFlashAddressing=24\n",
       " v sekci [Device1]: chybné adresování FLASH (16 nebo 32)"},
      {"unsized.ini", "[Device1]\nID=3\nType=81\nAccessLevel=2\n",
       " v sekci [Device1]: popsané zařízení potřebuje EepromSize nebo FlashSize"},
      {"bad_last_device.ini", "[Device1]\nID=3\nType=58\nLastDevice=01 02 03\n",
       " v sekci [Device1]: chybné poslední zařízení (6 šestnáctkových bajtů)"},
      {"bad_pairing.ini", "[Device1]\nID=3\nType=58\nPairingKind=44\n",
       " v sekci [Device1]: chybný druh párování (45 nebo 46)"},
      {"bad_pairing_code.ini", "[Device1]\nID=3\nType=58\nPairingCode=123456789012345\n",
       " v sekci [Device1]: chybný kód párování (1 až 14 znaků)"},
      {"bad_i2c_address.ini", "[I2CDevice1]\nAddress=$A1\n",
       " v sekci [I2CDevice1]: chybná adresa I2C (sudá, 0 až FE)"},
      {"no_i2c_address.ini", "[I2CDevice1]\nData=01\n", " v sekci [I2CDevice1]: chybí Address"},
      {"bad_i2c_memory.ini", "[I2CDevice1]\nAddress=$A0\nMemory=24C1024\n",
       " v sekci [I2CDevice1]: chybný typ paměti (24C02 až 24C512)"},
      {"bad_i2c_level.ini", "[I2C]\nINT=2\n", " v sekci [I2C]: chybná úroveň INT (0 nebo 1)"},
      {"bad_spi_period.ini", "[SPI]\nMasterPeriodMs=5\n",
       " v sekci [SPI]: chybná perioda mastera (10 až 60000 ms)"},
  };
  for (const auto& c : cases) {
    VirtualClock clock;
    SimBus bus(clock);
    // No row uses ID 5, so finding this device after the failed load means that the old bus was
    // kept.
    bus.AddGeneric(5, 9);
    const std::string path = WriteFile(c.name, c.text);
    std::string err;
    EXPECT_FALSE(bus.LoadBusFile(path, err)) << c.name;
    // The whole text is compared, path included, so a change in wording has to be made here too.
    EXPECT_EQ(err, "Chyba v souboru simulované sběrnice " + path + c.message);
    EXPECT_NE(bus.Find(5), nullptr) << c.name;
    // The default rate; a load that fails must not leave settings half applied.
    EXPECT_EQ(bus.busBaud, 57600) << c.name;
  }
  VirtualClock clock;
  SimBus bus(clock);
  std::string err;
  // Path() only names the file and nothing creates it, so the load fails on opening, with a
  // message of its own and no section.
  const std::string missing = Folder().Path("no_such_bus.ini");
  EXPECT_FALSE(bus.LoadBusFile(missing, err));
  EXPECT_EQ(err, "Soubor simulované sběrnice nelze načíst: " + missing);
}

}  // namespace
}  // namespace vemo::sim

namespace vemo::sim {
namespace {

// Device 7 has memory contents, a password and no firmware date; device 8 has only a card. Each
// serves as the check that the other's keys did not leak across sections.
TEST(SimBusFileTest, DevicesCarryPasswordFirmwareAndMemory) {
  VirtualClock clock;
  SimBus bus(clock);
  const std::string path = WriteFile("bus_more.ini",
                                     "[Bus]\r\n"
                                     "Bootloader=1\r\n"
                                     "ComparatorSetting=57\r\n"
                                     "LineD=12\r\n"
                                     "[Device1]\r\n"
                                     "ID=7\r\nType=31\r\nPassword=tajne\r\n"
                                     "Firmware=none\r\n"
                                     "EEPROM=00 11 22\r\n"
                                     "FLASH=A0B1\r\n"
                                     "[Device2]\r\n"
                                     "ID=8\r\nType=9\r\nPresentedCard=0A1B2C3D4E\r\n");
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(path, err)) << err;
  // Hexadecimal bytes may be written without spaces; FLASH=A0B1 below is read the same way.
  EXPECT_EQ(bus.Find(8)->presentedCard, (Bytes{0x0A, 0x1B, 0x2C, 0x3D, 0x4E}));
  EXPECT_TRUE(bus.Find(7)->presentedCard.empty());
  // ComparatorSetting lands in byte 2 of the configurator's memory, the byte that command 18 also
  // writes.
  EXPECT_EQ(bus.configuratorMemory[2], 57);
  EXPECT_TRUE(bus.configuratorBoot.present);
  EXPECT_EQ(bus.lineBytes[0], 102);  // 12 V in steps of 60/512 V
  // No factory is set here: the EEPROM and FLASH keys alone decide the class, and device 8,
  // without them, is no MemoryDevice.
  auto* m = dynamic_cast<MemoryDevice*>(bus.Find(7));
  ASSERT_NE(m, nullptr) << "memory contents make a memory device";
  EXPECT_EQ(m->password, "tajne");
  // Firmware=none stands in place of a date and switches the firmware date off; device 8 without
  // the key keeps it on.
  EXPECT_FALSE(m->fwDateSupported);
  // The file gives 00 for byte 0, but the device's ID 7 replaces it. Bytes 1 and 2 come from the
  // file, and byte 3 reads FF as erased.
  EXPECT_EQ(Bytes(m->eeprom.begin(), m->eeprom.begin() + 4), (Bytes{7, 0x11, 0x22, 0xFF}))
      << "byte 0 stays the ID";
  EXPECT_EQ(Bytes(m->flash.begin(), m->flash.begin() + 3), (Bytes{0xA0, 0xB1, 0xFF}));
  ASSERT_NE(bus.Find(8), nullptr);
  EXPECT_EQ(dynamic_cast<MemoryDevice*>(bus.Find(8)), nullptr);
  EXPECT_TRUE(bus.Find(8)->fwDateSupported);
  EXPECT_EQ(bus.Find(8)->password, "");
}

// Device 101 sets nearly every key of a described device and 102 only the EEPROM size, so the
// second shows the defaults.
TEST(SimBusFileTest, DescribedDevicesTakeTheirDescriptionsSettings) {
  VirtualClock clock;
  SimBus bus(clock);
  const std::string path = WriteFile("bus_described.ini",
                                     "[Device1]\r\n"
                                     "ID=101\r\nType=81\r\nEepromSize=100\r\nEepromBlock=16\r\n"
                                     "FlashSize=64\r\nFlashAddressing=32\r\nFlashAnswer=14\r\n"
                                     "EepromAnswer=$0B\r\nFlashId=5\r\n"
                                     "AccessPassword=trombix\r\nAccessLevel=2\r\nLevelInBit7=1\r\n"
                                     "EEPROM=00 11 22\r\n"
                                     "[Device2]\r\n"
                                     "ID=102\r\nType=80\r\nEepromSize=64\r\n");
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(path, err)) << err;
  // EepromSize or FlashSize makes a device a DescribedDevice; the contents key EEPROM does not
  // turn this one into a plain memory device.
  auto* g = dynamic_cast<DescribedDevice*>(bus.Find(101));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->eeprom.size(), 100u);
  EXPECT_EQ(g->flash.size(), 64u);
  EXPECT_EQ(g->eepromBlock, 16u);
  // There is no FLASH block key in the file; the size is 16 all the same.
  EXPECT_EQ(g->flashBlock, 16u);
  EXPECT_TRUE(g->addressing32);
  EXPECT_EQ(g->flashDoneCode, 14);
  // $0B is 11; the FLASH code above is written in decimal.
  EXPECT_EQ(g->eepromDoneCode, 11);
  // FlashId=5 moves the ID from EEPROM byte 0 to FLASH byte 5.
  EXPECT_EQ(g->idInFlashAt, 5);
  EXPECT_FALSE(g->idInEeprom);
  EXPECT_EQ(g->flash[5], 101) << "the ID lives in FLASH";
  // Byte 0 keeps the file's 00 here because the ID is not in EEPROM, unlike in the memory device
  // test, where it is overwritten.
  EXPECT_EQ(Bytes(g->eeprom.begin(), g->eeprom.begin() + 4), (Bytes{0, 0x11, 0x22, 0xFF}));
  // AccessPassword and AccessLevel together make one entry of the map.
  EXPECT_EQ(g->levels, (std::map<std::string, uint8_t>{{"trombix", 2}}));
  EXPECT_TRUE(g->levelInBit7);
  auto* plain = dynamic_cast<DescribedDevice*>(bus.Find(102));
  ASSERT_NE(plain, nullptr);
  // Without FlashId the ID stays in EEPROM byte 0.
  EXPECT_EQ(plain->eeprom[0], 102);
  // No FlashSize means no FLASH at all, not an erased one.
  EXPECT_TRUE(plain->flash.empty());
  EXPECT_FALSE(plain->addressing32);
  EXPECT_TRUE(plain->levels.empty());
}

}  // namespace
}  // namespace vemo::sim

namespace vemo::sim {
namespace {

// Chips laid on a MIFARE/DESFire reader in turn; refused where there is no
// reader or the chip is not understood.
TEST(SimBusFileTest, ChipsTakeTurnsOnAReader) {
  // The clock is not moved after the load, so the checks below see the readers as they are at the
  // start.
  VirtualClock clock;
  SimBus bus(clock);
  AddRfidReaderFactory(bus);
  const std::string path =
      WriteFile("bus_chips.ini",
                "[Device1]\r\nID=73\r\nType=57\r\n"
                "Chip1=Desfire 04 A1 B2 C3 D4 E5 F6; Jana Dvořáková\r\n"
                "Chip2=mifare DEADBEEF\r\nChipSeconds=2\r\n"
                "[Device2]\r\nID=74\r\nType=69\r\nChip=Mifare 01 02 03 04; Eva\r\n");
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(path, err)) << err;
  auto* turns = dynamic_cast<CardReader*>(bus.Find(73));
  auto* single = dynamic_cast<CardReader*>(bus.Find(74));
  ASSERT_TRUE(turns && single);
  // Chips that take turns do not start on the reader, while a single Chip without ChipSeconds lies
  // there from the beginning.
  EXPECT_FALSE(turns->Laid());
  ASSERT_TRUE(single->Laid());
  EXPECT_EQ(single->Laid()->uid, (Bytes{1, 2, 3, 4}));
  // The holder is the text after the semicolon, without the space before it.
  EXPECT_EQ(single->Laid()->HolderName(), "Eva");

  // An unknown kind, a missing ID, a digit that is not hexadecimal and a time below 1 s. The chip
  // message names the key, so it says Chip1 here.
  const std::pair<const char*, std::string> bad[] = {
      {"Chip1=Plastic 01 02",
       " v sekci [Device1]: chybný čip Chip1 (Mifare nebo Desfire, ID, ; jméno)"},
      {"Chip1=Desfire", " v sekci [Device1]: chybný čip Chip1 (Mifare nebo Desfire, ID, ; jméno)"},
      {"Chip1=Desfire 0G",
       " v sekci [Device1]: chybný čip Chip1 (Mifare nebo Desfire, ID, ; jméno)"},
      {"ChipSeconds=0", " v sekci [Device1]: chybná doba přiložení čipu (1 až 3600 s)"},
  };
  // These loads go to the bus that already holds both readers, so a refused file has something to
  // spoil.
  for (const auto& [line, message] : bad) {
    SCOPED_TRACE(line);
    const std::string p =
        WriteFile("bus_bad_chip.ini", "[Device1]\nID=73\nType=57\n" + std::string(line) + "\n");
    EXPECT_FALSE(bus.LoadBusFile(p, err)) << line;
    EXPECT_EQ(err, "Chyba v souboru simulované sběrnice " + p + message);
    // The same pointer, not just the same ID: the reader was neither removed nor made again.
    EXPECT_EQ(bus.Find(73), turns) << "a refused file changes nothing";
  }
  // A device that is no card reader passes them over, as it does Level.
  const std::string noReader =
      WriteFile("bus_chip_no_reader.ini", "[Device1]\nID=5\nType=31\nChip=Mifare 01 02\n");
  // This load succeeds and replaces the devices, so `turns` and `single` must not be used after
  // it.
  EXPECT_TRUE(bus.LoadBusFile(noReader, err)) << err;
  EXPECT_NE(bus.Find(5), nullptr);
}

}  // namespace
}  // namespace vemo::sim
