// Firmware updates of bus devices end to end: the HEX file in the working
// folder, the program's update routines, and simulated handsets with a
// bootloader on the virtual clock.
#include "mainwindow/FirmwareUpdate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "buslink/CodeTable.h"
#include "buslink/Hardware.h"
#include "buslink/tests/support/HexRecords.h"
#include "mainwindow/tests/FirmwareFixture.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;
using sim::BootloaderDevice;
using testing::FakeFirmwareWindow;

constexpr const char* kFile = "Firmware/Nerda RK14.hex";

// Reads four bytes, lowest first. The caller must make sure that at + 3 lies inside the frame.
// Each byte is widened before the shift, so a high top byte does not overflow a signed int.
uint32_t Le32(const Bytes& f, size_t at) {
  return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 |
         uint32_t(f[at + 3]) << 24;
}

// Starts from 0, zlib's initial value, so the result is the CRC of this block alone.
uint32_t Crc(const uint8_t* p, size_t n) {
  return uint32_t(crc32(0, p, uInt(n)));
}

// 600 bytes from offset 0x6000: pages 96 to 98, the last one partly 0xFF.
Bytes Application(size_t n = 600) {
  Bytes app(n);
  // The multiplier is odd, so 256 consecutive bytes are all different. The four chunks of a page
  // start with 7, 71, 135 and 199, and a chunk sent in the wrong place within its page is noticed.
  for (size_t i = 0; i < n; ++i) app[i] = uint8_t(i * 13 + 7);
  return app;
}

class FirmwareUpdateTest : public testing::FirmwareFixture {
 protected:
  bool hex = false;
  // Handed over as a query rather than a value, so a test can change hex in the middle of an
  // update and see when it is read.
  HexViewQuery hexView = [this] { return hex; };

  void SetUp() override {
    FirmwareFixture::SetUp();
    WriteFirmware(Application());
  }

  // The default start puts the data at offset 0x6000, and 0x6000 / 256 is page 96, the first page
  // the tests expect.
  void WriteFirmware(const Bytes& app, uint32_t start = 0x1D006000) {
    cwd->Write(kFile, testing::HexFileText(app, start));
  }
  // Hides the base method to return the bootloader part directly; Device() gives access to the
  // rest, such as the password.
  sim::Bootloader& AddHandset(int id) { return FirmwareFixture::AddHandset(id).boot; }
  // The cast and the dereference are unchecked: the ID must belong to a BootloaderDevice that is
  // on the bus at the moment.
  BootloaderDevice& Device(int id) { return static_cast<BootloaderDevice&>(*bus.Find(id)); }

  // Config frames of command `cmd` that went out on the bus since Mark(),
  // in order.
  std::vector<Bytes> Frames(uint8_t cmd) const {
    std::vector<Bytes> out;
    const auto& sent = bus.SentOnBus();
    for (size_t i = marked_; i < sent.size(); ++i) {
      const Bytes& f = sent[i];
      // Byte 0 marks the config frame and byte 5 holds the command. The length test comes first,
      // so shorter frames are never read past their end.
      if (f.size() > 6 && f[0] == 1 && f[5] == cmd) out.push_back(f);
    }
    return out;
  }
  void Mark() {
    bus.ClearTrace();
    // Taken after the trace is cleared, so the index fits the list as it then stands. Call Mark()
    // before an update, or frames of an earlier run are counted too.
    marked_ = bus.SentOnBus().size();
  }
  std::vector<uint32_t> WriteAddresses() const {
    std::vector<uint32_t> a;
    // Command 67 writes a chunk; its target address is in bytes 8 to 11, lowest byte first.
    for (const Bytes& f : Frames(67)) a.push_back(Le32(f, 8));
    return a;
  }
  // InitConfig frames to `id` that carried `password`.
  int LoginsWith(int id, const std::string& password) const {
    int n = 0;
    // The password starts at byte 8 and the frame is 10 bytes longer than it. Comparing the length
    // first rejects a longer password with the same beginning and keeps the comparison inside the
    // frame.
    for (const Bytes& f : Frames(1))
      if (f[1] == id && f.size() == password.size() + 10 &&
          std::equal(password.begin(), password.end(), f.begin() + 8))
        ++n;
    return n;
  }
  size_t marked_ = 0;
  int Count(const std::vector<std::string>& texts, const std::string& t) const {
    return int(std::count(texts.begin(), texts.end(), t));
  }
};

TEST(FirmwareIds, FormatIdList) {
  // The old content shows that the function replaces the text instead of appending to it.
  std::string text = "x";
  FormatIdList(text, {5, 10, 255}, false);
  EXPECT_EQ(text, "5,10,255");
  FormatIdList(text, {5, 10, 255}, true);
  // In this list hexadecimal IDs have two digits and no 0x, unlike those of DeviceIdText.
  EXPECT_EQ(text, "05,0A,FF");
  FormatIdList(text, {}, true);
  EXPECT_EQ(text, "");
}

TEST_F(FirmwareUpdateTest, OneDeviceGetsItsPagesThenTheHeaderAndStartsTheNewFirmware) {
  sim::Bootloader& boot = AddHandset(49);
  Mark();
  UpdateDeviceFirmware(window, 0, kFirmwareEraseTimeoutMs);

  EXPECT_EQ(window.statuses,
            (std::vector<std::string>{"Inicializuji", "Smazání paměti", "Zápis firmwaru",
                                      "Zapisuji hlavičku", "Hotovo"}));
  EXPECT_EQ(window.label, "Hotovo");
  EXPECT_EQ(window.stopCaption, "Zavřít");
  EXPECT_TRUE(window.visible);
  EXPECT_TRUE(FirmwareImage().Bytes.empty());
  // 600 bytes need three pages of 256, so the gauge runs over the page numbers 96 to 98.
  EXPECT_EQ(window.gaugeMin, 96);
  EXPECT_EQ(window.gaugeMax, 98);
  EXPECT_EQ(window.gaugeProgress, 98);

  // Pages 96 to 98 at 256, 512, 768 in chunks of 64; the header last at 0.
  EXPECT_EQ(WriteAddresses(), (std::vector<uint32_t>{256, 320, 384, 448, 512, 576, 640, 704, 768,
                                                     832, 896, 960, 0, 64, 128, 192}));
  Bytes pages = Application();
  // The last page has 88 bytes of data; the rest up to 768 is 0xFF, and the CRCs and the length in
  // the header count this filling.
  pages.resize(3 * 256, 0xFF);
  const auto writes = Frames(67);
  // The first 12 writes are the three pages of four chunks each; the four after them are the
  // header.
  for (size_t k = 0; k < 12; ++k) {
    const Bytes& f = writes[k];
    // 17 bytes stand before the 64 data bytes and one after them, 82 in all.
    ASSERT_EQ(f.size(), 64u + 18);
    EXPECT_EQ((f[6] | f[7] << 8), kHandset);
    EXPECT_EQ(f[16], 64);
    const size_t at = k * 64;
    EXPECT_TRUE(std::equal(f.begin() + 17, f.begin() + 81, pages.begin() + long(at)));
    // The last chunk of each page carries the CRC of the whole page, the others that of their own
    // 64 bytes. For k = 7, k / 4 is 1, so the CRC covers the 256 bytes from 256 on.
    const uint32_t crc =
        k % 4 == 3 ? Crc(pages.data() + (k / 4) * 256, 256) : Crc(pages.data() + at, 64);
    EXPECT_EQ(Le32(f, 12), crc) << "chunk " << k;
  }
  Bytes header;
  for (size_t k = 12; k < 16; ++k)
    header.insert(header.end(), writes[k].begin() + 17, writes[k].begin() + 81);
  EXPECT_EQ(std::string(header.begin(), header.begin() + 10), "Bootloader");
  // The length is that of the filled pages, 768, not the 600 bytes in the file.
  EXPECT_EQ(Le32(header, 16), 768u);
  EXPECT_EQ(Le32(header, 20), Crc(pages.data(), pages.size()));
  EXPECT_EQ(Le32(header, 24), 0x6000u);
  EXPECT_TRUE(std::all_of(header.begin() + 28, header.end(), [](uint8_t b) { return b == 0; }));
  // The header follows the page rule as well: its fourth chunk carries the CRC over all 256 bytes.
  EXPECT_EQ(Le32(writes[15], 12), Crc(header.data(), 256));

  // The device took it and reports the new firmware's date.
  EXPECT_EQ(boot.applicationsStarted, 1);
  EXPECT_EQ(boot.application, pages);
  int32_t d = 0, m = 0, y = 0;
  ASSERT_EQ(ReadFirmwareDate(49, d, m, y), stOk);
  // The device keeps the year as 26; the reading routine returns it as 2026.
  EXPECT_EQ((std::vector<int32_t>{d, m, y}), (std::vector<int32_t>{3, 12, 2026}));
}

TEST_F(FirmwareUpdateTest, TheEraseWaitIsAHundredStepsOfTheTimeout) {
  AddHandset(49);
  struct Case {
    int32_t timeoutMs;
    int64_t stepMs;
  };
  // A step is a hundredth of the timeout in whole milliseconds, but at least 1: 250 gives 2, while
  // 99 and 0 would give 0 and are raised to 1.
  for (const Case c : {Case{8000, 80}, Case{99, 1}, Case{0, 1}, Case{250, 2}}) {
    std::vector<int64_t> at;
    window.onUpdate = [&](FakeFirmwareWindow& w) {
      // The page phase uses the gauge too, so the label and the maximum of 100 pick out the erase
      // wait. Position 0 is left out because it is set before the first step.
      if (w.label == "Smazání paměti" && w.gaugeMax == 100 && w.gaugeProgress > 0)
        at.push_back(clock.NowMs());
    };
    // The erase takes no time here, so even the run with a timeout of 0 finds the device ready and
    // reaches the end.
    Device(49).boot.eraseMs = 0;
    window.statuses.clear();
    UpdateDeviceFirmware(window, 0, c.timeoutMs);
    ASSERT_EQ(at.size(), 100u) << c.timeoutMs;
    // Measured between neighbouring steps, so the time spent before the first one does not matter.
    for (size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], c.stepMs) << c.timeoutMs;
    EXPECT_EQ(window.label, "Hotovo");
  }
}

TEST_F(FirmwareUpdateTest, StopDuringTheEraseWaitEndsBeforeAnyPage) {
  AddHandset(49);
  // Hiding the window is how Stop is simulated; here it happens at step 30 of 100.
  window.onUpdate = [](FakeFirmwareWindow& w) {
    if (w.label == "Smazání paměti" && w.gaugeProgress == 30) w.Hide();
  };
  Mark();
  UpdateDeviceFirmware(window, 0, kFirmwareEraseTimeoutMs);
  // The erase had already been sent once when Stop came, which is why the user must be told.
  EXPECT_EQ(Frames(65).size(), 1u);
  EXPECT_TRUE(Frames(67).empty());
  // The device is left without its program: one word says so.
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kFirmwareStoppedText});
  EXPECT_EQ(window.label, "Smazání paměti");
  EXPECT_EQ(window.stopCaption, "Stop");
  EXPECT_TRUE(FirmwareImage().Bytes.empty());
}

TEST_F(FirmwareUpdateTest, AFailingChunkIsShownOnceLogsInAgainAndAsksAfterTheNinth) {
  sim::Bootloader& boot = AddHandset(49);
  // Differs from the password in the list entry, so the first login fails and the prompt is shown.
  Device(49).password = "tajne";
  ui.promptAnswers.push_back({true, "tajne"});
  boot.FailChunk(320);  // chunk 1 of page 96, always
  // Retry starts a second round of nine attempts and Abort ends it, which makes 18 failed calls in
  // total.
  ui.answers = {mbRetry, mbAbort};
  Mark();
  UpdateDeviceFirmware(window, 0, kFirmwareEraseTimeoutMs);

  // The typed password went into the entry and served every re-login.
  EXPECT_EQ(Devices()[0].HesloCfg, "tajne");
  EXPECT_EQ(LoginsWith(49, "trombix"), 1);
  // One login follows the prompt, and one more follows each of the 18 failed calls.
  EXPECT_EQ(LoginsWith(49, "tajne"), 1 + 18);
  // Shown at the first failure and again after Retry.
  EXPECT_EQ(Count(window.statuses, "Chyba zápisu na adrese 0x140"), 2);
  ASSERT_EQ(ui.messages.size(), 3u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(ui.messages[i].text, "Chyba při zápisu, opakovat");
    EXPECT_EQ(ui.messages[i].kind, MsgKind::Error);
    EXPECT_EQ(ui.messages[i].buttons, unsigned(mbRetry | mbAbort));
  }
  // The window is gone and the device erased: the last word says so.
  EXPECT_EQ(ui.messages[2].text, kFirmwareStoppedText);
  // Each failure is five sends of the block; Abort hides the window.
  const auto addresses = WriteAddresses();
  // 18 failed calls of five sends each put chunk 320 on the bus 90 times.
  EXPECT_EQ(std::count(addresses.begin(), addresses.end(), 320u), 18 * 5);
  EXPECT_FALSE(window.visible);
  EXPECT_TRUE(FirmwareImage().Bytes.empty());
  EXPECT_EQ(boot.applicationsStarted, 0);
}

TEST_F(FirmwareUpdateTest, AChunkThatFailsAFewTimesIsSentAgainUntilTaken) {
  sim::Bootloader& boot = AddHandset(49);
  // Refused for its first five sends: one failed call, then taken.
  boot.FailChunk(704, 5);
  // Address 64 belongs to the header, so this one fails in the last phase, while 704 is the last
  // chunk of page 97.
  boot.FailChunk(64, 5);
  UpdateDeviceFirmware(window, 0, kFirmwareEraseTimeoutMs);
  // 0x2C0 is 704. The five refusals are used up within one call, so a single line is shown and no
  // question is asked.
  EXPECT_EQ(Count(window.statuses, "Chyba zápisu na adrese 0x2C0"), 1);
  EXPECT_EQ(Count(window.statuses, "Chyba zápisu hlavičky"), 1);
  EXPECT_EQ(window.label, "Hotovo");
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(boot.applicationsStarted, 1);
}

TEST_F(FirmwareUpdateTest, OneDeviceEndsWithItsTexts) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string status;
    bool busTouched;
  };
  // The broken record fails its checksum: 01 + 01 calls for FE, and FF is given. The data starting
  // at 0x5E00 ends at 0x5EFF, below the first application page at 0x6000. These file cases must
  // end before the bus is used.
  const std::vector<Case> cases = {
      {"no file", [this] { std::filesystem::remove(cwd->Path() / kFile); },
       "Soubor firmwaru Firmware/Nerda RK14.hex neexistuje", false},
      {"broken file", [this] { cwd->Write(kFile, ":0100000001FF\r\n"); },
       "Chyba formátu HEX souboru", false},
      {"nothing above the bootloader", [this] { WriteFirmware(Bytes(0x100, 1), 0x1D005E00); },
       "Žádný záznam v HEX souboru", false},
      {"silent configurator", [this] { bus.SetSilent(true); },
       "USB konfigurátor neodpovídá, zkuste to znovu", true},
      {"silent device", [this] { bus.RemoveAll(); }, "Zařízení s číslem 49 neodpovídá", true},
      {"no erase", [this] { Device(49).boot.ignoresErase = true; },
       "Zařízení s číslem 49 neodpovídá", true},
      {"no reset", [this] { Device(49).boot.ignoresReset = true; },
       "Zařízení se na konci neresetovalo", true},
  };
  for (const Case& c : cases) {
    // Each case starts from one device at list index 0 and a fresh window, so a fault set by one
    // case cannot reach the next.
    bus.RemoveAll();
    bus.SetSilent(false);
    ResetDeviceList();
    WriteFirmware(Application());
    AddHandset(49);
    window = FakeFirmwareWindow{};
    // Runs after the handset is added, because some faults are set on the device or remove it, and
    // before Mark(), so its own effects stay out of the trace.
    c.arrange();
    Mark();
    UpdateDeviceFirmware(window, 0, kFirmwareEraseTimeoutMs);
    EXPECT_EQ(window.label, c.status) << c.what;
    EXPECT_EQ(window.statuses.back(), c.status) << c.what;
    EXPECT_EQ(window.stopCaption, "Stop") << c.what;
    // An empty trace proves that the file was checked before the configurator was spoken to.
    EXPECT_EQ(!PcWrites().empty(), c.busTouched) << c.what;
    EXPECT_TRUE(FirmwareImage().Bytes.empty()) << c.what;
    EXPECT_TRUE(ui.messages.empty()) << c.what;
  }
}

TEST_F(FirmwareUpdateTest, ACancelledPromptEndsWithoutAMessage) {
  AddHandset(49);
  // No answer is queued for the prompt this causes, which the fake UI treats as a cancel.
  Device(49).password = "tajne";
  Mark();
  UpdateDeviceFirmware(window, 0, kFirmwareEraseTimeoutMs);
  EXPECT_EQ(ui.prompts.size(), 1u);
  EXPECT_EQ(window.label, "Inicializuji");
  EXPECT_TRUE(Frames(65).empty());
  EXPECT_TRUE(FirmwareImage().Bytes.empty());
  // The entry keeps its password, since nothing was typed to replace it.
  EXPECT_EQ(Devices()[0].HesloCfg, "trombix");
}

// --- broadcast

class BroadcastUpdateTest : public FirmwareUpdateTest {
 protected:
  void SetUp() override {
    FirmwareUpdateTest::SetUp();
    // Added in ID order, so list indexes 0, 1 and 2 are the devices 10, 11 and 12.
    for (int id : {10, 11, 12}) AddHandset(id);
  }
  void Run() {
    Mark();
    UpdateAllDevicesFirmware(window, kHandset, kFirmwareEraseTimeoutMs, hexView);
  }
  // Where the header's first chunk went out among the writes.
  size_t HeaderStart() const {
    // Address 0 is the header's first chunk, so its position equals the number of page chunks sent
    // before it. Without a header the result is the number of writes.
    const auto a = WriteAddresses();
    return size_t(std::find(a.begin(), a.end(), 0u) - a.begin());
  }
};

TEST_F(BroadcastUpdateTest, EveryDeviceGetsThePagesThenTheHeader) {
  Run();
  // Unlike the update of one device, this one does not finish with "Hotovo"; the button caption
  // shows the end.
  EXPECT_EQ(window.statuses, (std::vector<std::string>{"Inicializuji", "Smazání paměti",
                                                       "Zápis firmwaru", "Zapisuji hlavičku"}));
  EXPECT_EQ(window.stopCaption, "Zavřít");
  EXPECT_TRUE(FirmwareImage().Bytes.empty());
  for (int id : {10, 11, 12}) {
    EXPECT_EQ(Device(id).boot.applicationsStarted, 1) << id;
    EXPECT_EQ(Device(id).fwMonth, 12) << id;
  }
  const auto erase = Frames(65);
  ASSERT_EQ(erase.size(), 1u);
  // Byte 1 is the target, and 0 addresses every device, so one erase frame serves all three.
  EXPECT_EQ(erase[0][1], 0);
  for (const Bytes& f : Frames(67)) EXPECT_EQ(f[1], 0) << "broadcast writes";
  EXPECT_EQ(WriteAddresses(), (std::vector<uint32_t>{256, 320, 384, 448, 512, 576, 640, 704, 768,
                                                     832, 896, 960, 0, 64, 128, 192}));
  // The queries: after the erase, after each page and after the header.
  const auto queries = Frames(69);
  // One query after the erase, three after the pages and one after the header.
  ASSERT_EQ(queries.size(), 5u);
  EXPECT_EQ((Bytes{queries[0][16], queries[0][17], queries[0][18]}), (Bytes{2, 2, 30}));
  // 448 is 256 + 192, the last chunk of page 96: a query names the last address a device should
  // have reached.
  EXPECT_EQ(Le32(queries[1], 8), 448u);
  EXPECT_EQ((Bytes{queries[1][16], queries[1][17], queries[1][18]}), (Bytes{6, 8, 10}));
  EXPECT_EQ(Le32(queries[4], 8), 192u);
  // Addresses set: the first page, then the header.
  std::vector<uint32_t> set;
  for (const Bytes& f : Frames(70)) set.push_back(Le32(f, 8));
  // No address is set between the pages, because an undisturbed run writes them one after another.
  // The header lies before them and needs its own.
  EXPECT_EQ(set, (std::vector<uint32_t>{256, 0}));
  // Each listed device was logged in before the erase and reset at the end.
  for (int id : {10, 11, 12}) {
    const auto logins = Frames(1);
    EXPECT_EQ(
        std::count_if(logins.begin(), logins.end(), [id](const Bytes& f) { return f[1] == id; }), 1)
        << id;
  }
  std::vector<int> resets;
  for (const Bytes& f : Frames(11)) resets.push_back(f[1]);
  // Resets are addressed one by one in list order, not broadcast.
  EXPECT_EQ(resets, (std::vector<int>{10, 11, 12}));
}

TEST_F(BroadcastUpdateTest, ADeviceThatDidNotEraseIsAskedAbout) {
  Device(10).boot.ignoresErase = true;
  // Retry repeats the erase, device 10 fails again, and Ignore goes on without it.
  ui.answers = {mbRetry, mbIgnore};
  Run();
  const std::string box =
      "Některá zařízení nesmazala firmware.\r\nNepůjde u nich aktualizovat FW.\r\nOpakovat?";
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].text, box);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort | mbRetry | mbIgnore));
  EXPECT_EQ(Count(window.statuses, "Zařízení 10 nesmazala firmware"), 2);
  EXPECT_EQ(Frames(65).size(), 2u) << "Retry erases again";
  // Ignored: the others are updated, device 10 keeps its firmware.
  EXPECT_EQ(Device(10).boot.applicationsStarted, 0);
  EXPECT_EQ(Device(11).boot.applicationsStarted, 1);
  EXPECT_EQ(Device(12).boot.applicationsStarted, 1);
  EXPECT_EQ(window.stopCaption, "Zavřít");

  // Abort ends there, with the window open.
  window = FakeFirmwareWindow{};
  ui.messages.clear();
  ui.answers = {mbAbort};
  Run();
  EXPECT_EQ(ui.messages.size(), 1u);
  // Run() marks the trace anew, so the writes of the first run are not counted here.
  EXPECT_TRUE(Frames(67).empty());
  EXPECT_TRUE(window.visible);
  EXPECT_EQ(window.label, "Zařízení 10 nesmazala firmware");
  EXPECT_TRUE(FirmwareImage().Bytes.empty());
}

TEST_F(BroadcastUpdateTest, AReportInsideThePageJustSentGoesOnWithTheNext) {
  Device(11).boot.spuriousQueryAnswers = 1;
  Run();
  // 0x1C0 is 448, the last chunk of page 96. A report from inside the page just sent does not
  // cause that page to be repeated.
  EXPECT_EQ(Count(window.statuses, "Chyba zařízení 11 při zápisu na adrese 0x1C0"), 1);
  const auto a = WriteAddresses();
  EXPECT_EQ(std::count(a.begin(), a.end(), 256u), 1) << "page 96 is not sent again";
  std::vector<uint32_t> set;
  for (const Bytes& f : Frames(70)) set.push_back(Le32(f, 8));
  // An undisturbed run sets 256 and 0. The extra 512 is the start of page 97, set again after the
  // report.
  EXPECT_EQ(set, (std::vector<uint32_t>{256, 512, 0}));
  for (int id : {10, 11, 12}) EXPECT_EQ(Device(id).boot.applicationsStarted, 1) << id;
}

TEST_F(BroadcastUpdateTest, AReportInsideAnEarlierPageSendsEveryPageAfterItAgain) {
  // Device 12 misses the last chunk of page 97 once, and its report after
  // that page is lost: the report after page 98 names page 96.
  Device(12).boot.FailChunk(704, 1);
  window.onUpdate = [this](FakeFirmwareWindow& w) {
    // Three status lines exist when the pages begin. The "armed" line added below makes it four,
    // so the answer is dropped only once.
    if (w.label == "Zápis firmwaru" && w.gaugeProgress == 96 && w.statuses.size() == 3) {
      bus.DropAnswer(1);
      w.statuses.push_back("armed");
    }
  };
  Run();
  // The report names 448 as the last good address, so sending resumes at the page after it, 512.
  EXPECT_EQ(Count(window.statuses, "Chyba zařízení 12 při zápisu na adrese 0x1C0"), 1);
  const auto a = WriteAddresses();
  EXPECT_EQ(std::count(a.begin(), a.end(), 256u), 1);
  EXPECT_EQ(std::count(a.begin(), a.end(), 512u), 2);
  EXPECT_EQ(std::count(a.begin(), a.end(), 768u), 2);
  // The header only after every page.
  const size_t header = HeaderStart();
  // Addresses below 256 belong to the header; a page written after the header began would show up
  // here.
  for (size_t i = header; i < a.size(); ++i) EXPECT_LT(a[i], 256u);
  for (int id : {10, 11, 12}) EXPECT_EQ(Device(id).boot.applicationsStarted, 1) << id;
}

TEST_F(BroadcastUpdateTest, DevicesThatDoNotResetAreNamedInTheViewOfTheMoment) {
  Device(10).boot.ignoresReset = true;
  Device(12).boot.ignoresReset = true;
  Run();
  EXPECT_EQ(window.label, "Zařízení 10,12 se na konci neresetovala");
  EXPECT_EQ(window.stopCaption, "Zavřít");

  // The view switched to hexadecimal while the pages went out.
  window = FakeFirmwareWindow{};
  window.onUpdate = [this](FakeFirmwareWindow& w) {
    // Changed long after the update began. The final text still comes out as 0A,0C, so the view is
    // asked when the text is built.
    if (w.label == "Zapisuji hlavičku") hex = true;
  };
  Run();
  EXPECT_EQ(window.label, "Zařízení 0A,0C se na konci neresetovala");
}

TEST_F(BroadcastUpdateTest, HeaderFailuresAreResentAndAskedAboutAfterTheNinth) {
  Device(11).boot.FailChunk(192);  // the header's last chunk, always
  ui.answers = {mbAbort};
  Run();
  // Nine attempts fail, but the line is shown once, as with the pages.
  EXPECT_EQ(Count(window.statuses, "Chyba zařízení 11 při zápisu hlavičky"), 1);
  // Without its header the program does not run: the last word says so.
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Chyba při zápisu, opakovat", kFirmwareStoppedText}));
  // 12 page chunks come first, so no page was repeated because of the header.
  EXPECT_EQ(HeaderStart(), 12u);
  // Each of the nine attempts sends all four header chunks again, not just the refused one.
  EXPECT_EQ(WriteAddresses().size(), 12u + 9 * 4);
  EXPECT_FALSE(window.visible);
  EXPECT_TRUE(Frames(11).empty()) << "no reset after Abort";
}

TEST_F(BroadcastUpdateTest, TheLoginUsesTheProgramWidePassword) {
  // Device 11 alone differs from the program's default, so the prompt appears in the middle of the
  // logins.
  Device(11).password = "heslo2";
  ui.promptAnswers.push_back({true, "heslo2"});
  Run();
  // The typed password replaces the shared default and is not stored in the device's entry.
  EXPECT_EQ(Cipher().DefaultPassword, "heslo2");
  EXPECT_EQ(LoginsWith(11, "trombix"), 1);
  EXPECT_EQ(LoginsWith(11, "heslo2"), 1);
  EXPECT_EQ(Devices()[1].HesloCfg, "trombix") << "the entries keep theirs";
  EXPECT_EQ(Device(11).boot.applicationsStarted, 1);

  // A cancelled prompt ends the update before the erase.
  ResetCipher();
  // The list still holds all three devices, but the cancelled login at device 10, the first, ends
  // the update before the others matter.
  bus.RemoveAll();
  bus.Add(std::make_unique<BootloaderDevice>(10, uint16_t(kHandset))).password = "x";
  Run();
  EXPECT_TRUE(Frames(65).empty());
  EXPECT_EQ(window.label, "Inicializuji");
  EXPECT_TRUE(FirmwareImage().Bytes.empty());
}

}  // namespace
}  // namespace vemo
