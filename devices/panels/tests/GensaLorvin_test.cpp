// The Gensa Lorvin record: its memory image both ways, the ID-conflict hook,
// the project keys, and the bulk read and configure-all write against the
// simulated panel on the virtual clock.
#include "devices/panels/GensaLorvin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "buslink/tests/support/SimFixture.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/Project.h"
#include "mainwindow/ReadDevices.h"
#include "platform/IniFile.h"
#include "sim/devices/GensaLorvin.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;

// Encodes into a zeroed image, so bytes that EncodeMemory leaves alone read as 0. This is the bare
// encoding; the device ID in byte 0 is put in by GensaLorvinWriteImage.
GensaLorvinImage Encoded(const TGensaLorvin& r) {
  GensaLorvinImage image{};
  EncodeMemory(r, image);
  return image;
}

// k may be 16: the result then points just behind the last slot and serves as the end of a range
// over all sixteen.
const uint8_t* Slot(const GensaLorvinImage& image, int k) {
  return &image[size_t(kGlPristupyAt + kGlPristupBytes * k)];
}

// --- the image

struct DecodeCase {
  const char* name;
  std::function<void(GensaLorvinImage&)> fill;
  std::function<void(const TGensaLorvin&)> check;
};

TEST(GensaLorvinImageTest, Decodes) {
  const DecodeCase cases[] = {
      {"slot 0 of type 0 ends the list whatever follows",
       [](GensaLorvinImage& im) {
         // Byte 10 of a slot is its type. Slots 1 to 15 are typed here but slot 0 is not, so a
         // decoder that merely skipped empty slots would return fifteen entries instead of none.
         for (int k = 1; k < 16; ++k) im[size_t(kGlPristupyAt + 16 * k + 10)] = 1;
       },
       [](const TGensaLorvin& r) { EXPECT_TRUE(r.Pristupy.empty()); }},
      {"sixteen typed slots give sixteen entries",
       [](GensaLorvinImage& im) {
         for (int k = 0; k < 16; ++k) {
           uint8_t* p = &im[size_t(kGlPristupyAt + 16 * k)];
           p[0] = uint8_t(0xA0 + k);
           p[10] = 1;
           p[11] = uint8_t(k);
           p[12] = 7;
           p[13] = 0x34;
           p[14] = 0x02;
         }
       },
       [](const TGensaLorvin& r) {
         ASSERT_EQ(r.Pristupy.size(), 16u);
         // Slot 15 starts with 0xA0 + 15 = 0xAF. A type 1 code is the first five bytes in hex,
         // hence AF00000000. Bytes 13 and 14 are a word with the low byte first, so 0x34 and 0x02
         // give 0x234.
         EXPECT_EQ(r.Pristupy[15], (TPristupRD{"AF00000000", 1, 15, 7, 0x234}));
       }},
      {"a password whose first byte is FFh is empty",
       [](GensaLorvinImage& im) {
         im[kGlHesloAt] = 0xFF;
         im[kGlHesloAt + 1] = 'a';
       },
       [](const TGensaLorvin& r) { EXPECT_EQ(r.HesloCfg, ""); }},
      {"a zero byte between characters is skipped",
       [](GensaLorvinImage& im) {
         // With zeros inside the text, a decoder that stopped at the first one would return ab
         // instead of abcd.
         const uint8_t p[] = {'a', 'b', 0, 'c', 0, 0, 'd'};
         std::copy(std::begin(p), std::end(p), &im[kGlHesloAt]);
       },
       [](const TGensaLorvin& r) { EXPECT_EQ(r.HesloCfg, "abcd"); }},
      {"virtual numbers are little-endian words",
       [](GensaLorvinImage& im) {
         // 0x0F and 0x27 make 0x270F = 9999. Only this pair can reveal a wrong byte order, as
         // 0x0101 is 257 read either way.
         im[30] = 0x0F;
         im[31] = 0x27;
         im[32] = 0x01;
         im[33] = 0x01;
       },
       [](const TGensaLorvin& r) {
         EXPECT_EQ(r.MinVirtualniCislo, 9999);
         EXPECT_EQ(r.MaxVirtualniCislo, 257);
       }},
      {"passwords, Jmenovka and cards keep their code widths",
       [](GensaLorvinImage& im) {
         // A type 2 code is kept as characters and may fill all ten bytes up to the type at byte
         // 10, which leaves no room for an ending zero. The shorter type 6 code must come back
         // without its unused bytes.
         const char* codes[] = {"1234567890", "ABCDE"};
         const uint8_t types[] = {2, 6};
         for (int k = 0; k < 2; ++k) {
           uint8_t* p = &im[size_t(kGlPristupyAt + 16 * k)];
           std::copy_n(codes[k], std::strlen(codes[k]), p);
           p[10] = types[k];
         }
       },
       [](const TGensaLorvin& r) {
         ASSERT_EQ(r.Pristupy.size(), 2u);
         EXPECT_EQ(r.Pristupy[0].Kod, "1234567890");
         EXPECT_EQ(r.Pristupy[1].Kod, "ABCDE");
       }},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    GensaLorvinImage image{};
    c.fill(image);
    // The record starts from the defaults instead of empty, so a field the decoder forgets to
    // overwrite shows up. The default password, for instance, has to give way to the empty text of
    // an FFh field.
    TGensaLorvin r = GensaLorvinDefaults("x");
    DecodeMemory(r, image);
    c.check(r);
  }
}

struct EncodeCase {
  const char* name;
  std::function<void(TGensaLorvin&)> change;
  std::function<void(const GensaLorvinImage&)> check;
};

TEST(GensaLorvinImageTest, Encodes) {
  const EncodeCase cases[] = {
      {"a list of 17 writes its first 16",
       [](TGensaLorvin& r) {
         // There are 17 entries for 16 slots, and the last must be dropped because a further slot
         // would run into the description. The hex code becomes five bytes, and parameter 9 goes
         // low byte first into bytes 13 and 14.
         for (int k = 0; k < 17; ++k) r.Pristupy.push_back({"0102030405", 1, uint8_t(k), 3, 9});
       },
       [](const GensaLorvinImage& im) {
         for (int k = 0; k < 16; ++k) {
           EXPECT_EQ(Bytes(Slot(im, k), Slot(im, k) + 16),
                     (Bytes{1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 1, uint8_t(k), 3, 9, 0, 0}));
         }
         EXPECT_EQ(im[kGlPopisAt], 'G');  // nothing spilled into the description
       }},
      {"an empty list writes sixteen zero slots", [](TGensaLorvin& r) { r.Pristupy.clear(); },
       [](const GensaLorvinImage& im) {
         EXPECT_TRUE(std::all_of(Slot(im, 0), Slot(im, 16), [](uint8_t b) { return b == 0; }));
       }},
      {"a 40-character description is cut to 32",
       [](TGensaLorvin& r) { r.Popis = std::string(40, 'p'); },
       [](const GensaLorvinImage& im) {
         EXPECT_EQ(std::string(&im[kGlPopisAt], &im[kGlPopisAt + 32]), std::string(32, 'p'));
         EXPECT_EQ(im[kGlHavarieAt], 'H');
       }},
      {"a 20-character password as its first 16, byte 696 zero",
       [](TGensaLorvin& r) { r.HesloCfg = "abcdefghijklmnopqrst"; },
       [](const GensaLorvinImage& im) {
         EXPECT_EQ(std::string(&im[kGlHesloAt], &im[kGlHesloAt + 16]), "abcdefghijklmnop");
         EXPECT_EQ(im[696], 0);
       }},
      {"MinVirtualniCislo 9999 is 0F 27 at 30-31",
       [](TGensaLorvin& r) { r.MinVirtualniCislo = 9999; },
       [](const GensaLorvinImage& im) {
         EXPECT_EQ(im[30], 0x0F);
         EXPECT_EQ(im[31], 0x27);
       }},
      {"fields and tables land at their bytes",
       [](TGensaLorvin& r) {
         r.Zamek = 77;
         r.AutoDoors = 9;
         r.SkupinaHavarie = 4;
         // An Akce row takes 8 bytes, so row 7 lies at 112 to 119 and row 0 at 56. The button map
         // follows from 120, which puts entry 1 at 121 and entry 255 at 375. The value 300 keeps
         // only its low byte, 44.
         r.Akce[7] = {5, 2, 1, 2, 3, 4, 5, 300};
         r.Tlacitka[255] = 17;
       },
       [](const GensaLorvinImage& im) {
         EXPECT_EQ(im[7], 77);
         EXPECT_EQ(im[50], 9);
         EXPECT_EQ(im[48], 4);
         EXPECT_EQ(Bytes(&im[112], &im[120]), (Bytes{5, 2, 1, 2, 3, 4, 5, 300 & 0xFF}));
         EXPECT_EQ(im[375], 17);
         EXPECT_EQ(im[121], 1);
       }},
  };
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TGensaLorvin r = GensaLorvinDefaults("trombix");
    c.change(r);
    c.check(Encoded(r));
  }
}

TEST(GensaLorvinImageTest, DecodedImageComesBackWithItsHeader) {
  // The fixed seed gives the same bytes on every run. The random fill stops at kGlPristupyAt, so
  // the slots stay zero and the access list decodes as empty. The bytes below that mark have to
  // come back unchanged, byte 0 included.
  GensaLorvinImage image{};
  std::mt19937 rng(41);
  for (int i = 0; i < kGlPristupyAt; ++i) image[size_t(i)] = uint8_t(rng());
  image[51] = 0xDE;
  image[55] = 0xAD;
  const std::string popis = "Hlavn\xC3\xAD vchod";
  std::copy(popis.begin(), popis.end(), &image[kGlPopisAt]);
  TGensaLorvin r;
  EXPECT_EQ(DecodeMemory(r, image), popis);
  const GensaLorvinImage again = Encoded(r);
  EXPECT_EQ(Bytes(again.begin(), again.begin() + kGlPristupyAt),
            Bytes(image.begin(), image.begin() + kGlPristupyAt));
  EXPECT_EQ(again[51], 0xDE);
  EXPECT_EQ(again[55], 0xAD);
  // The writers' image: the ID in byte 0 and the unused tail zero.
  const GensaLorvinImage sent = GensaLorvinWriteImage(r, 23);
  EXPECT_EQ(sent[0], 23);
  EXPECT_TRUE(
      std::all_of(sent.begin() + kGlEncodedEnd, sent.end(), [](uint8_t b) { return b == 0; }));
}

// These defaults differ from those of a project section with missing keys, which loads Zamek 3
// instead of 30 and MonitorID 255 instead of 0. The two sets must not be merged.
TEST(GensaLorvinImageTest, NewEntryDefaults) {
  const TGensaLorvin r = GensaLorvinDefaults("trombix");
  EXPECT_EQ(r.Zamek, 30);
  EXPECT_EQ(r.OtevreniKartou, 3);
  EXPECT_EQ(r.MonitorID, 0);
  EXPECT_EQ(r.CasZadavani, 30);
  EXPECT_EQ(r.Tlacitka[200], 200);
  EXPECT_EQ(r.Hlavicka, (std::array<uint8_t, kGensaLorvinHeaderSize>{}));
  EXPECT_EQ(r.HesloCfg, "trombix");
  EXPECT_EQ(r.Popis, "Gensa Lorvin");
  EXPECT_EQ(r.TextHavarie, "Havarie");
}

// --- hook and project keys

class GensaLorvinListTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  void SetUp() override {
    ResetDeviceList();
    ResetDeviceRegistry();
    // Only the ui fake is plugged in. TearDown has to clear the ports again, as the fake is a
    // member and dies with the test object.
    SetPorts({&ui, nullptr, nullptr});
    DeviceList().DefaultPassword = "trombix";
    RegisterDeviceFamily(MakeGensaLorvinFamily());
  }
  void TearDown() override {
    ResetDeviceList();
    ResetDeviceRegistry();
    SetPorts({});
  }
  TGensaLorvin& Record(int index) { return *Devices()[size_t(index)].Record<TGensaLorvin>(); }
  // The entry written into a project and read back.
  TZarizeni RoundTrip(const TZarizeni& e) {
    // The entry goes through text and a second IniFile, so a value survives only if it is really
    // written out and parsed again, not because both calls share one object.
    IniFile ini = IniFile::FromString("");
    WriteProjectEntry(ini, "Device0", e);
    IniFile again = IniFile::FromString(ini.ToString());
    return ReadProjectEntry(again, "Device0");
  }
  TZarizeni Loaded(const std::string& section) {
    IniFile ini = IniFile::FromString("[Device0]\r\nTyp=41\r\nID=50\r\n" + section);
    return ReadProjectEntry(ini, "Device0");
  }
};

TEST_F(GensaLorvinListTest, HookNamesMonitorIDAndOwnID) {
  AddDevice(21, kGensaLorvinType);
  Record(0).MonitorID = 20;
  std::string text;
  // The entry has ID 21 and MonitorID 20. The hook names the own ID for 21, the conflict check
  // reports MonitorID for 20, and 22 matches neither, so it raises no conflict.
  Devices()[0].Kontrola(text, 21, 0);
  EXPECT_EQ(text, "ID");
  EXPECT_TRUE(CheckIDConflict("", -1, 20));
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{
                "Zařízení s tímto číslem má se zařízením 21 shodné ID položky: MonitorID"}));
  ui.messages.clear();
  EXPECT_FALSE(CheckIDConflict("", -1, 22));

  // A loaded entry carries the hook as well.
  ClearDevices();
  TZarizeni e = Loaded("MonitorID=30\r\n");
  Devices().push_back(std::move(e));
  EXPECT_TRUE(CheckIDConflict("", -1, 30));
  EXPECT_EQ(ui.Texts().back(),
            "Zařízení s tímto číslem má se zařízením 50 shodné ID položky: MonitorID");
}

TEST_F(GensaLorvinListTest, SectionWithoutKeysLoadsTheFileDefaults) {
  const TZarizeni e = Loaded("");
  const TGensaLorvin& r = *e.Record<TGensaLorvin>();
  EXPECT_EQ(r.Zamek, 3);
  EXPECT_EQ(r.MonitorID, 255);
  EXPECT_EQ(r.OtevreniKartou, 136);
  EXPECT_EQ(r.CasHesla, 50);
  EXPECT_EQ(r.Popis, "Gensa Lorvin");
  EXPECT_EQ(r.HesloCfg, "trombix");  // the setting's password
  EXPECT_TRUE(r.Pristupy.empty());
  for (int n = 0; n < 256; ++n) EXPECT_EQ(r.Tlacitka[size_t(n)], n);
  EXPECT_EQ(r.Akce, TActionTable{});
  EXPECT_TRUE(e.Kontrola);
}

TEST_F(GensaLorvinListTest, AccessListAndButtonMapKeys) {
  const TZarizeni e = Loaded(
      "PristupTyp0=1\r\nPristupCode0=0102030405\r\nPristupParam0=70000\r\n"
      "PristupTyp1=0\r\nPristupTyp2=2\r\nPristupCode2=4711\r\nPristupBrana2=9\r\n"
      "PristupTyp4=1\r\nTlacitka=" +
      std::string(100, '1') + "\r\nAkce=0102\r\n");
  const TGensaLorvin& r = *e.Record<TGensaLorvin>();
  // Entry 1 has type 0 and is still kept, unlike in the memory image, where type 0 ends the list.
  // Here the missing PristupTyp3 ends it, so entry 4 is not read. Parameter 70000 is cut to 16
  // bits: 70000 - 65536 = 4464.
  ASSERT_EQ(r.Pristupy.size(), 3u);
  EXPECT_EQ(r.Pristupy[0], (TPristupRD{"0102030405", 1, 0, 0, uint16_t(70000)}));
  EXPECT_EQ(r.Pristupy[1].Typ, 0);
  EXPECT_EQ(r.Pristupy[2], (TPristupRD{"4711", 2, 0, 9, 0}));
  EXPECT_EQ(r.Tlacitka[0], 0);
  // The map text holds two hex digits per button, starting at button 1, so 100 characters fill 1
  // to 50 with 0x11. The buttons after the end of the text become 0 instead of keeping their own
  // number.
  for (int n = 1; n <= 50; ++n) EXPECT_EQ(r.Tlacitka[size_t(n)], 0x11);
  for (int n = 51; n <= 255; ++n) EXPECT_EQ(r.Tlacitka[size_t(n)], 0);
  EXPECT_EQ(r.Akce[0], (TActionRow{1, 2, 0, 0, 0, 0, 0, 0}));
}

TEST_F(GensaLorvinListTest, SavedEntryReopensEqual) {
  std::mt19937 rng(4141);
  auto byte = [&] { return int32_t(rng() % 256); };
  auto text = [&](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += char('A' + rng() % 26);
    return s;
  };
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    TZarizeni e;
    e.Typ = kGensaLorvinType;
    e.ID = 50;
    TGensaLorvin r;
    for (const GensaLorvinImageField& f : kGensaLorvinImageFields) r.*f.field = byte();
    r.MinVirtualniCislo = int32_t(rng() % 10000);
    r.GlobalniTlacitko = byte();
    r.CasZadavani = byte();
    r.Popis = text(rng() % 33);
    r.TextHavarie = text(rng() % 17);
    r.HesloCfg = text(1 + rng() % 16);
    // Button 0 is left out because the saved map starts at button 1, and loading a map gives 0 for
    // it.
    for (size_t n = 1; n < r.Tlacitka.size(); ++n) r.Tlacitka[n] = uint8_t(byte());
    for (TActionRow& row : r.Akce)
      for (int32_t& v : row) v = byte();
    // This gives up to 19 entries, more than the 16 slots of the memory image: the project file
    // has to keep those that do not fit into the panel.
    for (size_t k = rng() % 20; k > 0; --k)
      r.Pristupy.push_back(
          {text(10), uint8_t(byte()), uint8_t(byte()), uint8_t(byte()), uint16_t(rng())});
    e.Parametry = MakeRecord(r);
    const TZarizeni back = RoundTrip(e);
    ASSERT_TRUE(back.Record<TGensaLorvin>());
    EXPECT_EQ(*back.Record<TGensaLorvin>(), r);
  }
}

// --- on the simulated bus

class GensaLorvinBusTest : public testing::SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    ResetDeviceList();
    ResetDeviceRegistry();
    DeviceList().DefaultPassword = "trombix";
    RegisterDeviceFamily(MakeGensaLorvinFamily());
    Hw().DevTypes = {{41, "Gensa Lorvin", "GL"}};
  }
  void TearDown() override {
    ResetDeviceList();
    ResetDeviceRegistry();
    SimFixture::TearDown();
  }
  sim::GensaLorvin& Panel(int id) {
    auto& d = static_cast<sim::GensaLorvin&>(bus.Add(std::make_unique<sim::GensaLorvin>(id)));
    AddDevice(id, kGensaLorvinType);
    return d;
  }
  TGensaLorvin& Record(int index) { return *Devices()[size_t(index)].Record<TGensaLorvin>(); }
  // FLASH writes to `id`: address and count.
  std::vector<std::pair<int, int>> FlashWrites(int id) const {
    std::vector<std::pair<int, int>> out;
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() >= 10 && f[0] == 1 && f[1] == id && f[5] == 14)
        out.push_back({f[6] | f[7] << 8, f[8]});
    return out;
  }
};

TEST_F(GensaLorvinBusTest, ReadDecodesTheImageAndTheDescription) {
  sim::GensaLorvin& d = Panel(50);
  d.flash[7] = 50;
  const std::string popis = "Hlavn\xC3\xAD vchod";
  // The whole field is zeroed first, so that no rest of the panel's own description stays behind
  // the new text and is read as part of it.
  std::fill_n(&d.flash[kGlPopisAt], kGlPopisBytes, 0);
  std::copy(popis.begin(), popis.end(), &d.flash[kGlPopisAt]);
  progress.Show("Čtu");
  ASSERT_TRUE(ReadDevice(0, 50, kGensaLorvinType)) << (ui.messages.empty() ? "" : ui.Texts()[0]);
  int reads = 0;
  for (const sim::Bytes& f : bus.SentOnBus())
    if (f.size() == 10 && f[1] == 50 && f[5] == 15) {
      EXPECT_EQ(f[6] | f[7] << 8, 16 * reads);
      EXPECT_EQ(f[8], 16);
      ++reads;
    }
  EXPECT_EQ(reads, 64);
  EXPECT_EQ(Record(0).Zamek, 50);
  EXPECT_EQ(Record(0).HesloCfg, "trombix");
  EXPECT_EQ(Devices()[0].Popis, popis);
}

TEST_F(GensaLorvinBusTest, ConfigureAllWritesSixtyFourBlocksThenCommits) {
  sim::GensaLorvin& d = Panel(50);
  Record(0).Zamek = 44;
  Record(0).Pristupy = {{"0A0B0C0D0E", 1, 2, 3, 4}};
  progress.Show(kConfiguringText);
  ASSERT_TRUE(ConfigureEntry(0)) << (ui.messages.empty() ? "" : ui.Texts()[0]);
  const auto writes = FlashWrites(50);
  // The commit is itself a write, of 0 bytes to address 0, so 64 data blocks make 65 writes. It
  // comes last, once the whole image has been sent.
  ASSERT_EQ(writes.size(), 65u);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(writes[size_t(i)], (std::pair<int, int>{16 * i, 16}));
  EXPECT_EQ(writes[64], (std::pair<int, int>{0, 0}));
  EXPECT_EQ(d.flashCommits, 1);
  // The panel's FLASH is compared with the writers' image for ID 50, so byte 0 must hold the
  // device ID and not what the record had kept there.
  const GensaLorvinImage sent = GensaLorvinWriteImage(Record(0), 50);
  EXPECT_EQ(Bytes(d.flash.begin(), d.flash.begin() + kGensaLorvinImageSize),
            Bytes(sent.begin(), sent.end()));
  EXPECT_EQ(Devices()[0].Zmena, 0);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GensaLorvinBusTest, FailedWritesKeepTheEntryMarked) {
  struct Case {
    const char* text;
    std::function<void(sim::GensaLorvin&)> fault;
  };
  const Case cases[] = {
      {"Chyba při zápisu dat na adrese 512",
       [](sim::GensaLorvin& d) { d.FailWriteAt(sim::MemoryDevice::Memory::Flash, 512); }},
      {"Chyba při dokončení zápisu dat na adrese 1023",
       [](sim::GensaLorvin& d) {
         // Every send of the commit goes unanswered.
         for (int n = 65; n < 75; ++n) d.FailRequest(n, sim::MemoryDevice::Fault::Silent);
       }},
  };
  int id = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case gets its own panel and entry, so a fault set for one cannot disturb the next. The
    // new entry is the last in the list, which is where index comes from.
    sim::GensaLorvin& d = Panel(++id);
    const int index = int(Devices().size()) - 1;
    c.fault(d);
    ui.messages.clear();
    progress.Show(kConfiguringText);
    EXPECT_FALSE(ConfigureEntry(index));
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{c.text}));
    // A full write sets Zmena to 0. After a failure it must still be 1, even when all the data
    // blocks went through and only the commit failed, so the entry is not taken for written.
    EXPECT_EQ(Devices()[size_t(index)].Zmena, 1);
  }
}

// --- the settings file

TEST(GensaLorvinSettings, KeysInTheFilesOrderAndTablesReadAsFarAsTheyGo) {
  GensaLorvinSettings s;
  s.Texts["VyzvaneniEdit"] = "30";
  s.Flags["SystemVemoCB"] = true;
  s.Tables.Pristupy = {{"1", 1, 0, 0, 0}, {"2", 2, 0, 0, 0}, {"3", 3, 0, 0, 0}};
  // The file already has entries 4 and 5 while the settings hold three. Saving must remove the old
  // ones, or loading would read five entries, yet the unrelated key Jine has to survive the same
  // save.
  IniFile ini = IniFile::FromString(
      "[Pristupy]\r\nTyp 4=1\r\nCode 4=4\r\nTyp 5=1\r\nCode 5=5\r\n[Zakladni]\r\nJine=x\r\n");
  SaveGensaLorvinSettings(ini, s);
  const std::string text = ini.ToString();
  EXPECT_LT(text.find("CasZakmitu="), text.find("HesloCfg="));
  EXPECT_LT(text.find("[Zakladni]"), text.find("[Volani]"));
  EXPECT_LT(text.find("[Vstup]"), text.find("[Akce1]"));
  EXPECT_LT(text.find("[Akce8]"), text.find("[Pristupy]"));
  EXPECT_NE(text.find("InfomaceVemo=0"), std::string::npos);
  EXPECT_NE(text.find("SystemVemo=1"), std::string::npos);
  EXPECT_NE(text.find("Jine=x"), std::string::npos) << "other keys stay";
  EXPECT_FALSE(ini.ValueExists("Pristupy", "Typ 4")) << "deleted entries do not come back";
  EXPECT_EQ(ini.ReadString("Pristupy", "Code 3", ""), "3");

  GensaLorvinSettings loaded;
  loaded.Tables.Pristupy.resize(5);
  LoadGensaLorvinSettings(ini, loaded);
  EXPECT_EQ(loaded.Tables.Pristupy, s.Tables.Pristupy);
  EXPECT_EQ(loaded.Texts["VyzvaneniEdit"], "30");
  EXPECT_TRUE(loaded.Flags["SystemVemoCB"]);

  struct Case {
    std::string file;
    std::function<void(const GensaLorvinSettings&)> check;
  };
  const Case cases[] = {
      {"[Akce1]\r\nID=3\r\nAction=2\r\nParams=0102\r\n",
       [](const GensaLorvinSettings& r) {
         EXPECT_EQ(r.Tables.Akce[0], (TActionRow{3, 2, 1, 2, 0, 0, 0, 0}));
       }},
      {"[Klavesnice]\r\nTlacitka=" + std::string(100, 'A') + "\r\n",
       [](const GensaLorvinSettings& r) {
         EXPECT_EQ(r.Tables.Klavesnice[1], 0xAA);
         EXPECT_EQ(r.Tables.Klavesnice[50], 0xAA);
         // The text ends after 50 pairs, and entry 51 keeps its earlier value. The project key
         // Tlacitka differs here: it sets the buttons behind its text to 0.
         EXPECT_EQ(r.Tables.Klavesnice[51], 51);
       }},
      {"[Klavesnice]\r\nTlacitka=0A0BXX0909\r\n",
       [](const GensaLorvinSettings& r) {
         // The pairs 0A and 0B are taken and XX stops the reading, so the valid 09 pairs behind it
         // are not used and entry 4 keeps its preset 4.
         EXPECT_EQ(r.Tables.Klavesnice[2], 0x0B);
         EXPECT_EQ(r.Tables.Klavesnice[3], 3) << "the first pair that is not hex ends the map";
         EXPECT_EQ(r.Tables.Klavesnice[4], 4);
         EXPECT_EQ(r.Tables.Klavesnice[1], 0x0A);
       }},
      {"[Volani]\r\nDobaVyzvaneni=x\r\n",
       [](const GensaLorvinSettings& r) {
         EXPECT_EQ(r.Tables.Pristupy.size(), 5u) << "no entries: the list stays";
         EXPECT_EQ(r.Texts.at("VyzvaneniEdit"), "x") << "not validated here";
         EXPECT_EQ(r.Texts.at("ZamekEdit"), "3.0") << "a missing key keeps the text";
       }},
  };
  for (const Case& c : cases) {
    GensaLorvinSettings r;
    // Each map entry starts as its own number, and the list and ZamekEdit are preset too, so that
    // values the load leaves alone can be told from those it sets.
    for (size_t n = 0; n < r.Tables.Klavesnice.size(); ++n) r.Tables.Klavesnice[n] = uint8_t(n);
    r.Tables.Pristupy.resize(5);
    r.Texts["ZamekEdit"] = "3.0";
    LoadGensaLorvinSettings(IniFile::FromString(c.file), r);
    c.check(r);
  }
}

}  // namespace
}  // namespace vemo
