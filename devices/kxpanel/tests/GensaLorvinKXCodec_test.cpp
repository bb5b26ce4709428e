// The KX panel's crosstalk steps, views and capture samples, and its codec
// EEPROM: image picture, sum and file, and the block transfers against the
// simulated panel on the virtual clock with the codec's faults.
#include "devices/kxpanel/GensaLorvinKXCodec.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "devices/kxpanel/GensaLorvinKXCrosstalk.h"
#include "sim/devices/GensaLorvinKX.h"

namespace vemo {
namespace {

// The figures fit a step of 7968.75 / 256, about 31.128 Hz. A requested frequency goes to the
// nearest step and comes back as the frequency of that step: 5000 Hz is 160.6 steps, so step 161,
// which is 5011.6 Hz and shown as 5012. 8000 Hz would be step 257 and is held at 256.
TEST(GensaLorvinKXCrosstalk, StepsRoundHalvesToEvenAndComeBackAsFrequencies) {
  struct Case {
    int32_t f;
    int n;
    int32_t shown;
  };
  for (const Case& c : {Case{1000, 32, 996}, Case{2000, 64, 1992}, Case{7969, 256, 7969},
                        Case{8000, 256, 7969}, Case{32, 1, 31}, Case{5000, 161, 5012}}) {
    const KXTone t = KXFrequencyTone(c.f);
    EXPECT_EQ(t.n, c.n) << c.f;
    EXPECT_EQ(t.f, c.shown) << c.f;
  }
  // An end below the start does not turn the range round: both ends take the step of the start.
  const KXToneRange r = KXAmbientRange(5000, 3000);
  EXPECT_EQ(r.first, 161);
  EXPECT_EQ(r.last, 161);
  EXPECT_EQ(r.f, 5012);
  EXPECT_EQ(r.f2, 5012);
  // A range stops at bin 255, the last index of the 256-entry spectra, although a single tone may
  // reach step 256.
  const KXToneRange top = KXAmbientRange(8000, 8000);
  EXPECT_EQ(top.first, 255);
  EXPECT_EQ(top.last, 255);
}

// A bin is drawn as zero when the step in CrosstalkSource lies closer to it than the last
// argument. The sources sit at distances 0, 1 and 5 in three groups of 85 bins, so a limit of 0
// hides nothing, 1 hides 85 bins and 2 hides 170.
TEST(GensaLorvinKXCrosstalk, SpectrumViewsHideTheBinsNearTheGeneratedStep) {
  KXCrosstalk c;
  KXAmbient a;
  // Bins 1..85 hold their own step, 86..170 the next one, the rest far off.
  for (int i = 1; i < 256; ++i) {
    c.CrosstalkSource[size_t(i)] = i <= 85 ? i : i <= 170 ? i + 1 : i + 5;
    // Neither spectrum holds a zero from bin 1 up, so the zero points counted below can come only
    // from hiding.
    a.AmbientSpectrum[size_t(i)] = 100 + i;
    a.BaseSpectrum[size_t(i)] = 500 + i;
  }
  for (auto [p, zeroed] : {std::pair{0, 0}, {1, 85}, {2, 170}}) {
    for (int view : {cvSpektrum, cvZakladni}) {
      const CrosstalkChart chart = KXCrosstalkChart(c, a, view, p);
      // Bin 0 gets no point, which leaves 255 and starts the axis at 31.25 Hz.
      ASSERT_EQ(chart.points.size(), 255u);
      int n = 0;
      for (const auto& pt : chart.points) n += pt.second == 0;
      EXPECT_EQ(n, zeroed) << p << " " << view;
      EXPECT_DOUBLE_EQ(chart.xMin, 31.25);
      EXPECT_DOUBLE_EQ(chart.xMax, 7968.75);
    }
  }
  // Point 254 is bin 255, hence 500 + 255: the basic view draws BaseSpectrum and not
  // AmbientSpectrum, which would give 355.
  EXPECT_EQ(KXCrosstalkChart(c, a, cvZakladni, 0).points[254].second, 755);
  EXPECT_TRUE(KXCrosstalkChart(c, a, -1, 2).points.empty());
}

TEST(GensaLorvinKXCrosstalk, SignalIsTwosComplementAndTheMouseNamesTheStep) {
  KXCrosstalk c;
  KXAmbient a;
  // Signal words are stored unsigned and drawn as 16-bit signed samples: 65535 - 65536 = -1, and
  // 32768 becomes -32768.
  c.CrosstalkSignal[3] = 65535;
  c.CrosstalkSignal[4] = 32768;
  c.CrosstalkSpectrum[255] = 42;
  c.CrosstalkSource[32] = 64;
  const CrosstalkChart signal = KXCrosstalkChart(c, a, cvSignal, 2);
  ASSERT_EQ(signal.points.size(), 512u);
  EXPECT_EQ(signal.points[3].second, -1);
  EXPECT_EQ(signal.points[4].second, -32768);
  EXPECT_DOUBLE_EQ(signal.xMax, 511);
  const CrosstalkChart f = KXCrosstalkChart(c, a, cvFrekvence, 2);
  EXPECT_EQ(f.points.back().second, 42);
  EXPECT_NEAR(f.points.front().first, 7968.75 / 255, 1e-3);

  // The axis puts bin 32 at 1000 Hz, but the text gives the tone of the step, 32 * 7968.75 / 256 =
  // 996.1. In the spectrum view the step comes from CrosstalkSource[32], which is 64, so the same
  // mouse position reads 1992.2.
  const double bin32 = 32 * 7968.75 / 255;
  EXPECT_EQ(CrosstalkFrequencyText(c.CrosstalkSource, cvFrekvence, bin32), "f = 996.1 [Hz]");
  EXPECT_EQ(CrosstalkFrequencyText(c.CrosstalkSource, cvSpektrum, bin32), "f = 1992.2 [Hz]");
  // The signal view has samples on its axis, so no frequency belongs to a position. The next two
  // lines fall below bin 1 and above bin 255.
  EXPECT_EQ(CrosstalkFrequencyText(c.CrosstalkSource, cvSignal, bin32), "f = ? [Hz]");
  EXPECT_EQ(CrosstalkFrequencyText(c.CrosstalkSource, cvFrekvence, 0), "f = ? [Hz]");
  EXPECT_EQ(CrosstalkFrequencyText(c.CrosstalkSource, cvFrekvence, 9000), "f = ? [Hz]");
}

TEST(GensaLorvinKXCrosstalk, TheScaleMultipliesBinsOneToTheEnd) {
  // Bins of 1000 make the result equal to the first argument of the scale: 2000 doubles them.
  // 32768 does not fit a signed 16-bit value and comes out as -32768.
  for (auto [high, expected] : {std::pair{1000, 1000}, {2000, 2000}, {32768, -32768}}) {
    std::array<int32_t, 256> v{};
    v.fill(1000);
    ScaleBins(v, MeasurementScaleOf(high, 0));
    // Bin 0 must stay as it is. In the ambient data it is no spectrum value but half of the scale,
    // as AmbientScale shows.
    EXPECT_EQ(v[0], 1000);
    EXPECT_EQ(v[1], expected) << high;
    EXPECT_EQ(v[255], expected) << high;
  }
}

TEST(GensaLorvinKXCrosstalk, AmbientBlocksAndCaptureSamples) {
  KXAmbient a;
  std::array<int32_t, 256> source{};
  uint8_t block[32];
  for (int i = 0; i < 32; ++i) block[i] = uint8_t(i);
  // Each bin takes four bytes, the spectrum word and then the source word, both low byte first.
  // Address 32 is therefore bin 8, and the 32 bytes fill bins 8 to 15; the last source word is
  // bytes 30 and 31, 0x1F1E.
  a.PlaceAmbientBlock(32, block, source);
  EXPECT_EQ(a.AmbientSpectrum[8], 0x0100);
  EXPECT_EQ(source[8], 0x0302);
  EXPECT_EQ(source[15], 0x1F1E);
  // The basic half starts at 1024, which is 256 bins of four bytes, so this block also begins at
  // bin 8.
  a.PlaceAmbientBlock(1024 + 32, block, source);
  EXPECT_EQ(a.BaseSpectrum[8], 0x0100);
  EXPECT_EQ(a.BaseSpectrum[15], 0x1D1C);
  EXPECT_EQ(source[15], 0x1F1E);  // the second words of the basic half are not used
  source[0] = 7;
  a.AmbientSpectrum[0] = 9;
  // The scale is 32 bits wide, with its high word in source[0] and its low word in
  // AmbientSpectrum[0].
  EXPECT_EQ(a.AmbientScale(source), 7 * 65536 + 9);

  std::array<uint8_t, kKXCaptureBytes> bytes{};
  // Samples are signed and low byte first: FF 7F is 32767, 00 80 is -32768. The last pair checks
  // that byte 510 belongs to sample 255.
  bytes[0] = 0xFF, bytes[1] = 0x7F, bytes[2] = 0x00, bytes[3] = 0x80, bytes[510] = 0xFF,
  bytes[511] = 0xFF;
  const auto s = KXCaptureSamples(bytes.data());
  EXPECT_EQ(s[0], 32767);
  EXPECT_EQ(s[1], -32768);
  EXPECT_EQ(s[255], -1);
}

// --- the codec image

TEST(GensaLorvinKXCodecImage, PixelsAndSum) {
  CodecImageBytes image;
  image.fill(0xFF);
  // The sum keeps 16 bits: 16384 * 255 is 0x3FC000, of which C000 remains.
  EXPECT_EQ(CodecImageSum(image), "C000");
  image.fill(0);
  EXPECT_EQ(CodecImageSum(image), "0000");
  image[0] = 0x0A;  // red 2, green 1
  image[1] = 0xC7;  // red 7, blue $C0
  image[16383] = 0xFF;
  // 0x0A + 0xC7 + 0xFF = 464, which is 0x1D0. The text is padded to four digits.
  EXPECT_EQ(CodecImageSum(image), "01D0");
  const auto px = CodecImagePixels(image, 128, 128);
  ASSERT_EQ(px.size(), 16384u);
  // Red is the low three bits of the byte and green the next three, each times 36. Blue is the top
  // two bits left in place, so full blue is 0xC0 and full red 252.
  EXPECT_EQ(px[0], 72u << 16 | 36u << 8);
  EXPECT_EQ(px[1], 252u << 16 | 0xC0u);
  EXPECT_EQ(px[16383], 252u << 16 | 252u << 8 | 0xC0u);
  // A picture smaller than the image shows its first bytes, a larger one
  // keeps the rest of its canvas.
  EXPECT_EQ(CodecImagePixels(image, 2, 1), (std::vector<uint32_t>{px[0], px[1]}));
  // The canvas has 20000 pixels. Index 16384 is the first one without an image byte and stays
  // white.
  EXPECT_EQ(CodecImagePixels(image, 200, 100)[16384], 0xFFFFFFu);
  // The result is the index of the first differing byte, or -1 when the blocks are equal.
  EXPECT_EQ(CodecDifference(image.data(), image.data(), 64), -1);
  CodecImageBytes other = image;
  other[5] ^= 1;
  EXPECT_EQ(CodecDifference(other.data(), image.data(), 64), 5);
}

class CodecFileTest : public ::testing::Test {
 protected:
  vemo::testing::TempFolder folder{"kxcodec"};
  // Taken from folder, so it has to be declared after it: members are initialised in the order of
  // declaration.
  std::filesystem::path dir = folder.Dir();
  std::string Write(const char* name, size_t n, uint8_t value) {
    const std::string path = (dir / name).string();
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before a test loads it.
    std::ofstream(path, std::ios::binary) << std::string(n, char(value));
    return path;
  }
};

TEST_F(CodecFileTest, AShortFileChangesItsOwnBytesALongOneOnlyTheImage) {
  CodecImageBytes image;
  image.fill(0x11);
  ASSERT_TRUE(LoadCodecImage(Write("short.bin", 100, 0x22), image));
  EXPECT_EQ(image[99], 0x22);
  EXPECT_EQ(image[100], 0x11);
  ASSERT_TRUE(LoadCodecImage(Write("long.bin", 20000, 0x33), image));
  EXPECT_EQ(image[16383], 0x33);
  // A fresh fill makes it visible if a failed load touches the image. A folder in place of a file
  // must fail like a missing file.
  image.fill(0x44);
  EXPECT_FALSE(LoadCodecImage((dir / "none.bin").string(), image));
  EXPECT_FALSE(LoadCodecImage(dir.string(), image));
  EXPECT_EQ(image[0], 0x44);

  const std::string saved = (dir / "saved.bin").string();
  image[7] = 0x99;
  ASSERT_TRUE(SaveCodecImage(saved, image));
  EXPECT_EQ(std::filesystem::file_size(saved), 16384u);
  CodecImageBytes back{};
  ASSERT_TRUE(LoadCodecImage(saved, back));
  EXPECT_EQ(back, image);
  // Saving does not create a missing folder; it reports failure.
  EXPECT_FALSE(SaveCodecImage((dir / "missing" / "x.bin").string(), image));
}

// --- the codec EEPROM on the bus

class CodecBusTest : public testing::SimFixture {
 protected:
  // The bus owns the panel; this pointer is valid as long as the fixture's bus.
  sim::GensaLorvinKX* panel = nullptr;
  void SetUp() override {
    SimFixture::SetUp();
    panel = &static_cast<sim::GensaLorvinKX&>(bus.Add(std::make_unique<sim::GensaLorvinKX>(60)));
  }
  // The sub-commands and addresses of the codec requests sent so far.
  std::vector<std::pair<int, uint32_t>> Blocks() const {
    std::vector<std::pair<int, uint32_t>> out;
    // Byte 6 is the sub-command, 21 for writing a block and 22 for reading one. The address
    // follows in bytes 7 to 10, low byte first.
    for (const sim::Bytes& f : panel->serviceRequests)
      if (f[6] == 21 || f[6] == 22)
        out.push_back({f[6], uint32_t(f[7] | f[8] << 8 | f[9] << 16 | f[10] << 24)});
    return out;
  }
  // i * 7 alone repeats after 256 bytes, that is after four blocks. Adding i / 256 makes the 256
  // blocks differ from each other, so a block stored at a wrong address is noticed.
  CodecImageBytes Pattern() const {
    CodecImageBytes image;
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 7 + i / 256);
    return image;
  }
};

TEST_F(CodecBusTest, WriteErasesBlockZeroFirstWritesItLastAndVerifiesEveryBlock) {
  const CodecImageBytes image = Pattern();
  std::vector<uint8_t> firstBlock;
  // The hook only listens: it returns false, so no request is dropped. It keeps the 64 data bytes
  // of the first write, because block 0 is written again later and the EEPROM would no longer show
  // the erased state.
  panel->mute = [&](const sim::Bytes& f) {
    if (f[6] == 21 && firstBlock.empty()) firstBlock.assign(f.begin() + 12, f.begin() + 76);
    return false;
  };
  ASSERT_TRUE(WriteCodecEeprom(60, image));
  EXPECT_EQ(firstBlock, std::vector<uint8_t>(64, 0xFF));
  const auto blocks = Blocks();
  // 257 writes are block 0 erased, blocks 1 to 255, then block 0 with its data. The 256 reads of
  // the check follow. A write broken off on the way thus leaves block 0 blank.
  ASSERT_EQ(blocks.size(), 257u + 256u);
  EXPECT_EQ(blocks[0], (std::pair{21, 0u}));
  EXPECT_EQ(blocks[1], (std::pair{21, 64u}));
  EXPECT_EQ(blocks[255], (std::pair{21, 16320u}));
  EXPECT_EQ(blocks[256], (std::pair{21, 0u}));
  for (size_t k = 0; k < 256; ++k) ASSERT_EQ(blocks[257 + k], (std::pair{22, uint32_t(64 * k)}));
  EXPECT_TRUE(std::equal(image.begin(), image.end(), panel->codecEeprom.begin()));
  EXPECT_EQ(progress.titles, (std::vector<std::string>{"Zapisuji CX EEPROM", "Ověřuji CX EEPROM"}));
  EXPECT_FALSE(progress.visible);
  EXPECT_TRUE(ui.messages.empty());
  // Frames as the codec expects them: 77 and 13 bytes long, the address's
  // low byte as sub-index.
  const sim::Bytes& w = panel->serviceRequests[1];
  // Twelve bytes before the data, 64 data bytes and one after them make 77. A read request carries
  // no data and has 13.
  EXPECT_EQ(w[3], 77);
  EXPECT_EQ(w[4], 64);
  EXPECT_EQ(w[11], 64);
  EXPECT_EQ(panel->serviceRequests[300][3], 13);

  CodecImageBytes read{};
  ASSERT_TRUE(ReadCodecEeprom(60, read));
  EXPECT_EQ(read, image);
  EXPECT_EQ(progress.max, 16383);
}

TEST_F(CodecBusTest, EachFaultNamesItsAddressAndEndsTheOperation) {
  struct Case {
    const char* what;
    std::function<void()> fault;
    bool writing;
    std::string text;
    std::pair<int, uint32_t> last;  // the failed block, the last request
  };
  // Address 64 is used for the write faults because block 0 is sent twice. A refusal and a silent
  // panel must give different texts. The changed byte 4101 lies in block 4096, so the text names
  // the byte while the last request names the block.
  const Case cases[] = {
      {"changed",
       [&] { panel->changeAt = 4101; },
       true,
       "Chyba ověření dat na adrese 4101",
       {22, 4096}},
      {"refused",
       [&] { panel->refusedBlocks = {64}; },
       true,
       "CX chyba při zápisu na adrese 64",
       {21, 64}},
      {"silent",
       [&] { panel->mute = [](const sim::Bytes& f) { return f[6] == 21 && f[7] == 64; }; },
       true,
       "MCU chyba při zápisu na adrese 64",
       {21, 64}},
      {"echo",
       [&] { panel->wrongEcho = {128}; },
       false,
       "Chyba (dat) při čtení na adrese 128",
       {22, 128}},
      {"unanswered",
       [&] { panel->mute = [](const sim::Bytes& f) { return f[6] == 22 && f[7] == 192; }; },
       false,
       "Chyba (odpověď) při čtení na adrese 192",
       {22, 192}},
  };
  for (const Case& c : cases) {
    // The panel is shared by the cases, so each fault is taken back before the next one is set.
    panel->changeAt = -1;
    panel->refusedBlocks.clear();
    panel->wrongEcho.clear();
    panel->mute = nullptr;
    panel->serviceRequests.clear();
    ui.messages.clear();
    c.fault();
    CodecImageBytes image = Pattern();
    EXPECT_FALSE(c.writing ? WriteCodecEeprom(60, image) : ReadCodecEeprom(60, image)) << c.what;
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.text}) << c.what;
    EXPECT_EQ(ui.messages.back().kind, MsgKind::Error);
    EXPECT_EQ(ui.messages.back().buttons, unsigned(mbAbort));
    EXPECT_FALSE(progress.visible) << c.what;
    // Nothing is retried and nothing follows the failed block.
    EXPECT_EQ(Blocks().back(), c.last) << c.what;
    // A failed check has sent 257 writes and the reads up to its block: for 4096 that is 64 + 258
    // = 322. A write or read failing on its first pass has sent the blocks from 0 on, so address
    // 128 gives 3.
    EXPECT_EQ(Blocks().size(), c.writing ? c.last.second / 64 + (c.last.first == 22 ? 258 : 1)
                                         : c.last.second / 64 + 1)
        << c.what;
  }
  // Stopped after block 64 while writing: block 0 stays erased, as said.
  panel->mute = nullptr;
  ui.messages.clear();
  // Hiding the progress window stands for the user's Stop. It comes once the panel has counted
  // three writes: block 0 erased, then 64 and 128.
  ui.onProcessMessages = [&] {
    if (panel->codecWrites >= 3 && progress.visible) progress.visible = false;
    clock.RunDueTimers();
  };
  // The earlier cases have raised the counter; without the reset Stop would come before the third
  // write.
  panel->codecWrites = 0;
  EXPECT_FALSE(WriteCodecEeprom(60, Pattern()));
  EXPECT_EQ(panel->codecWrites, 3);
  // The pattern starts with 0, so 0xFF here can only be left from the erase.
  EXPECT_EQ(panel->codecEeprom[0], 0xFF);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"CX EEPROM není úplná, zapište ji znovu"});
}

TEST_F(CodecBusTest, EraseWritesOnesEverywhereAndRegistersTravelLittleEndian) {
  ASSERT_TRUE(EraseCodecEeprom(60));
  // 16384 / 64 = 256: each block is written once, with no second pass over block 0.
  EXPECT_EQ(panel->codecWrites, 256);
  EXPECT_TRUE(std::all_of(panel->codecEeprom.begin(), panel->codecEeprom.end(),
                          [](uint8_t b) { return b == 0xFF; }));
  EXPECT_EQ(progress.titles.back(), "Smazávám CX EEPROM");

  uint16_t v = 0;
  ASSERT_TRUE(ReadCodecRegister(60, 0x1005, 1, v));
  EXPECT_EQ(v, 7);
  ASSERT_TRUE(WriteCodecRegister(60, 0x2010, 2, 0xA55A));
  // The low byte of 0xA55A goes to the lower address.
  EXPECT_EQ(panel->codecRegisters[0x2010], 0x5A);
  EXPECT_EQ(panel->codecRegisters[0x2011], 0xA5);
  const sim::Bytes& w = panel->serviceRequests.back();
  EXPECT_EQ(w[3], 12);  // two address bytes and two data bytes
  ASSERT_TRUE(ReadCodecRegister(60, 0x2010, 2, v));
  EXPECT_EQ(v, 0xA55A);
  EXPECT_EQ(panel->serviceRequests.back()[4], 0x10);  // the address's low byte as sub-index
  EXPECT_EQ(panel->serviceRequests.back()[3], 11);
  // Sub-commands 7 and 8 carry the register requests. Without an answer both calls must report
  // failure.
  panel->mute = [](const sim::Bytes& f) { return f[6] == 8 || f[6] == 7; };
  EXPECT_FALSE(ReadCodecRegister(60, 0x1005, 1, v));
  EXPECT_FALSE(WriteCodecRegister(60, 0x1005, 1, 1));
}

}  // namespace
}  // namespace vemo
