// The spectra of the hands-free phones: transfers against the simulated
// Lorvin Farel and Nerda RK14 on the virtual clock, the files, the chart and
// the speaker recomputation.
#include "devices/phones/SpektrumTransfer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "devices/common/ServisStopped.h"
#include "platform/SafeFile.h"
#include "sim/devices/LorvinFarel.h"
#include "sim/devices/NerdaRK14.h"

namespace vemo {
namespace {

using Lines = std::vector<std::string>;
using sim::Bytes;

// Keeps every file dialog asked for and the filter index its caller preset.
struct RecordingUi : testing::FakeUi {
  std::vector<FileDialogRequest> fileRequests;
  std::vector<int> presetFilters;
  void Record(const FileDialogRequest& req) {
    fileRequests.push_back(req);
    // The preset is read through the pointer before the base class answers, because the answer
    // puts the picked filter in the same place. A dialog without a filter index is recorded as 0,
    // which no real filter has since they count from 1.
    presetFilters.push_back(req.filterIndex ? *req.filterIndex : 0);
  }
  bool OpenFileDialog(const FileDialogRequest& req, std::string& path) override {
    Record(req);
    return FakeUi::OpenFileDialog(req, path);
  }
  bool SaveFileDialog(const FileDialogRequest& req, std::string& path) override {
    Record(req);
    return FakeUi::SaveFileDialog(req, path);
  }
};

class SpectrumTest : public testing::SimFixture {
 protected:
  RecordingUi files;
  sim::LorvinFarel* farel = nullptr;
  sim::NerdaRK14* nerda = nullptr;
  SpectrumTools farelTools{DspDevice::LorvinFarel}, nerdaTools{DspDevice::NerdaRK14};
  vemo::testing::TempFolder folder{"vemo-spectrum"};
  std::filesystem::path dir;

  void SetUp() override {
    SimFixture::SetUp();
    // This has to follow the base SetUp, which installs its own ports: from here on messages and
    // file dialogs go to the recording UI.
    SetPorts({&files, &progress, &clock});
    // The transfers wait by processing messages. Running the due timers there lets the simulated
    // devices answer and timeouts expire on the virtual clock, without real waiting.
    files.onProcessMessages = [this] { clock.RunDueTimers(); };
    // The bus takes ownership of both devices; the pointers kept here are borrowed, for looking
    // into the devices' memory. The IDs given to the tools below must match the bus addresses 47
    // and 49, or no device would answer.
    farel = static_cast<sim::LorvinFarel*>(&bus.Add(std::make_unique<sim::LorvinFarel>(47)));
    nerda = static_cast<sim::NerdaRK14*>(&bus.Add(std::make_unique<sim::NerdaRK14>(49)));
    farelTools.ID = 47;
    nerdaTools.ID = 49;
    dir = folder.Dir();
  }
  void TearDown() override { SimFixture::TearDown(); }
  std::string File(const std::string& name, const std::string& text) {
    const std::string path = (dir / name).string();
    // Binary mode keeps the line ends exactly as the test wrote them, which matters for the files
    // that mix \r\n with a bare \n.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Picks the requests with a given subcommand, which is byte 6 of a frame, and keeps their order,
  // so that back() is the last page sent.
  static std::vector<Bytes> Subs(const std::vector<Bytes>& requests, uint8_t sub) {
    std::vector<Bytes> out;
    for (const Bytes& f : requests)
      if (f[6] == sub) out.push_back(f);
    return out;
  }
};

TEST_F(SpectrumTest, NearWordsKeepTheDevicesByteOrder) {
  farel->buffers[18][0] = 0x80;
  farel->buffers[18][1] = 0x00;
  nerda->spectra[1][0] = 0x80;
  nerda->spectra[1][1] = 0x00;
  ASSERT_TRUE(farelTools.Read(SpectrumKind::Blizke));
  ASSERT_TRUE(nerdaTools.Read(SpectrumKind::Blizke));
  // The same two bytes 80 00 mean different words. The Farel sends the high byte first, which
  // gives 0x8000 = -32768 as a signed word, and the Nerda sends the low byte first, which gives
  // 0x0080 = 128.
  EXPECT_EQ(farelTools.Spectra.Near[0], -32768);
  EXPECT_EQ(nerdaTools.Spectra.Near[0], 128);
  EXPECT_TRUE(files.messages.empty());
  EXPECT_FALSE(progress.visible);
}

TEST_F(SpectrumTest, ReadsItsPagesWithTheirTitlesAndGauges) {
  struct Case {
    SpectrumKind kind;
    size_t pages;
    int farelMax, nerdaMax;
    const char* title;
  };
  // A page carries 32 bytes. The near spectrum has 1024 words, so 2048 / 32 = 64 pages, the far
  // one 256 words or 16 pages, and the other two 256 single bytes or 8 pages. The Farel's gauge
  // ends at the byte count, the Nerda's at the address of the last value: 2048 - 2 = 2046 for
  // words, 256 - 1 = 255 for bytes.
  const Case cases[] = {{SpectrumKind::Blizke, 64, 2048, 2046, "Čtu blízké spektrum"},
                        {SpectrumKind::Vzdalene, 16, 512, 510, "Čtu vzdálené spektrum"},
                        {SpectrumKind::Mikrofon, 8, 256, 255, "Čtu spektrum mikrofonu"},
                        {SpectrumKind::Reproduktor, 8, 256, 255, "Čtu spektrum reproduktoru"}};
  for (const Case& c : cases) {
    nerda->serviceRequests.clear();
    farel->serviceRequests.clear();
    progress.titles.clear();
    ASSERT_TRUE(nerdaTools.Read(c.kind));
    EXPECT_EQ(progress.max, c.nerdaMax);
    EXPECT_EQ(progress.pos, c.nerdaMax);
    const std::vector<Bytes> pages = Subs(nerda->serviceRequests, 28);
    ASSERT_EQ(pages.size(), c.pages);
    EXPECT_EQ(pages.back()[3], 11);  // bus length
    EXPECT_EQ(pages.back()[7], int(c.kind) + 1);
    // Byte 9 is the low half of the page address. The last near page starts at 63 * 32 = 2016 =
    // 0x7E0, so 0xE0 is expected.
    EXPECT_EQ(pages.back()[9], uint8_t((c.pages - 1) * 32));
    ASSERT_TRUE(farelTools.Read(c.kind));
    EXPECT_EQ(progress.max, c.farelMax);
    EXPECT_EQ(Subs(farel->serviceRequests, 12).size(), c.pages);
    EXPECT_EQ(progress.titles, (Lines{c.title, c.title}));
  }
  EXPECT_EQ(nerdaTools.Spectra.Mic[5], nerda->spectra[3][5]);
  const Bytes& far = farel->buffers[19];
  EXPECT_EQ(farelTools.Spectra.Far[255], far[510] * 256 + far[511]);
}

TEST_F(SpectrumTest, ALostPageOrStopKeepsTheSpectrum) {
  ASSERT_TRUE(nerdaTools.Read(SpectrumKind::Blizke));
  const NearSpectrum before = nerdaTools.Spectra.Near;
  // The device now holds other data than the first read brought, so even a single page copied into
  // the spectrum before the failure would show up in the comparison.
  for (uint8_t& b : nerda->spectra[1]) b = 7;
  // The lost page is at 1 * 256 + 64 = 320, the address the message has to name. Ten pages are
  // read well before it, and their contents must be thrown away.
  nerda->mute = [](const Bytes& f) { return f[6] == 28 && f[8] == 1 && f[9] == 64; };
  const int64_t start = clock.NowUs();
  EXPECT_FALSE(nerdaTools.Read(SpectrumKind::Blizke));
  EXPECT_EQ(files.Texts(), Lines{"Chyba při čtení na adrese 320"});
  EXPECT_EQ(nerdaTools.Spectra.Near, before);
  EXPECT_FALSE(progress.visible);
  EXPECT_GE(clock.NowUs() - start, 300000);  // the lost page's wait

  files.messages.clear();
  nerda->mute = nullptr;
  // Hiding the progress window is how Stop reaches the transfer. It comes after some pages have
  // arrived, and the read has to end with the stop text and the old spectrum, not with a
  // communication error.
  progress.onUpdate = [](testing::FakeProgress& p) {
    if (p.pos == 96) p.visible = false;
  };
  EXPECT_FALSE(nerdaTools.Read(SpectrumKind::Blizke));
  EXPECT_EQ(files.Texts(), Lines{kReadStoppedText});
  EXPECT_EQ(nerdaTools.Spectra.Near, before);
}

TEST_F(SpectrumTest, WriteSendsTheLowBitsAndStores) {
  // 70000 does not fit a word: its low 16 bits are 4464 = 0x1170, sent as 70 11. The value 513 =
  // 0x0201 ends up as the bytes 1 and 2 at the end of the device's spectrum, which proves that the
  // last page is written in full.
  nerdaTools.Spectra.Far[0] = 70000;
  nerdaTools.Spectra.Far[255] = 513;
  nerdaTools.Write(SpectrumKind::Vzdalene);
  EXPECT_TRUE(files.messages.empty());
  const std::vector<Bytes> pages = Subs(nerda->serviceRequests, 29);
  ASSERT_EQ(pages.size(), 16u);
  // A write frame is the 11 of a read request plus the 32 data bytes. After the subcommand come
  // the kind, the address with its high byte first, and then the data.
  EXPECT_EQ(pages[0][3], 43);
  EXPECT_EQ((Bytes{pages[0][7], pages[0][8], pages[0][9], pages[0][10], pages[0][11]}),
            (Bytes{2, 0, 0, 0x70, 0x11}));  // 4464, low byte first
  EXPECT_EQ(nerda->spectra[2][510], 1);
  EXPECT_EQ(nerda->spectra[2][511], 2);
  // The pages alone do not make the spectrum permanent: one store command with the kind follows
  // the last of them.
  ASSERT_EQ(Subs(nerda->serviceRequests, 30).size(), 1u);
  EXPECT_EQ(Subs(nerda->serviceRequests, 30)[0][7], 2);

  // The microphone curve is sent as bytes, so 300 becomes 300 - 256 = 44.
  farelTools.Spectra.Mic[0] = 300;
  farelTools.Write(SpectrumKind::Mikrofon);
  const std::vector<Bytes> farelPages = Subs(farel->serviceRequests, 10);
  ASSERT_EQ(farelPages.size(), 8u);
  EXPECT_EQ(farelPages[0][7], 16);
  EXPECT_EQ(farelPages[0][10], 44);
  EXPECT_EQ(farel->buffers[23][0], 44);
  // -2 is 0xFFFE and the Farel wants the high byte first, hence FF at byte 2 and FE at byte 3.
  // This is the writing side of the byte order that the read test checks.
  farelTools.Spectra.Near[1] = -2;
  farelTools.Write(SpectrumKind::Blizke);
  EXPECT_EQ(farel->buffers[18][2], 0xFF);
  EXPECT_EQ(farel->buffers[18][3], 0xFE);
  EXPECT_TRUE(files.messages.empty());
}

TEST_F(SpectrumTest, AnUnansweredStoreOrStopLeavesTheFlash) {
  const Bytes stored = nerda->spectra[3];
  // The pages get through and the store command alone is lost. The simulated device still holds
  // its earlier spectrum, since pages without a store do not replace it.
  nerda->mute = [](const Bytes& f) { return f[6] == 30; };
  nerdaTools.Spectra.Mic.fill(1);
  nerdaTools.Write(SpectrumKind::Mikrofon);
  EXPECT_EQ(files.Texts(), Lines{"Chyba při zápisu do DSP FLASH"});
  EXPECT_EQ(nerda->spectra[3], stored);

  files.messages.clear();
  nerda->mute = nullptr;
  nerda->serviceRequests.clear();
  progress.onUpdate = [](testing::FakeProgress& p) {
    // The gauge reaches 255 with the last page, so the stop comes when the whole spectrum has been
    // sent. The store must still be left out, and the user is told that the device holds an
    // incomplete spectrum.
    if (p.pos == 255) p.visible = false;  // Stop on the last page
  };
  nerdaTools.Write(SpectrumKind::Mikrofon);
  EXPECT_EQ(Subs(nerda->serviceRequests, 29).size(), 8u);
  EXPECT_TRUE(Subs(nerda->serviceRequests, 30).empty());
  EXPECT_EQ(nerda->spectra[3], stored);
  EXPECT_EQ(files.Texts(), Lines{kSpectrumIncompleteText});

  files.messages.clear();
  progress.onUpdate = nullptr;
  // Of the near pages the first whose low address byte is 64 is the one at address 64. Others
  // further on, such as 320, match too, but there is a single message because the write ends at
  // the first lost page.
  nerda->mute = [](const Bytes& f) { return f[6] == 29 && f[9] == 64; };
  nerdaTools.Write(SpectrumKind::Blizke);
  EXPECT_EQ(files.Texts(), Lines{"Chyba při zápisu na adrese 64"});
}

TEST_F(SpectrumTest, FactoryAsksAndSendsWhatTheDeviceTakes) {
  const std::string question =
      "Opravdu chcete nastavit výrobní spektrum podle aktuálního spektra?\r\nPozor. tohle "
      "nastavuje výrobní parametry, ze kterých uživatel může obnovit chybné nastavení!\r\nPokud "
      "nevíte přesně co děláte, nedělejte to.";
  // The first call is answered No and must send nothing. The list is then used up, and the
  // following questions get the fake's default answer, which lets the command go ahead.
  files.answers = {mbNo};
  nerdaTools.Factory(SpectrumKind::Mikrofon);
  EXPECT_EQ(nerda->factoryStores, 0);
  nerdaTools.Factory(SpectrumKind::Mikrofon);
  EXPECT_EQ(nerda->factoryStores, 1);
  const Bytes f = Subs(nerda->serviceRequests, 31).at(0);
  EXPECT_EQ(f[3], 8);
  EXPECT_EQ(f[4], 100);

  // For the microphone curve the Farel is only left in DSP mode 1 and no factory store is sent,
  // although the question was asked. For the far spectrum it gets a store with the code 21.
  farelTools.Factory(SpectrumKind::Mikrofon);
  EXPECT_EQ(farel->dspMode, 1);
  EXPECT_TRUE(farel->factoryStores.empty());
  farelTools.Factory(SpectrumKind::Vzdalene);
  EXPECT_EQ(farel->factoryStores, Bytes{21});
  // Four calls have asked four times, the declined one included, and none of them added an error
  // message.
  EXPECT_EQ(files.Texts(), (Lines{question, question, question, question}));

  // With the device silent the question is still asked first, so the error is looked for as the
  // last text.
  nerda->mute = [](const Bytes&) { return true; };
  nerdaTools.Factory(SpectrumKind::Blizke);
  EXPECT_EQ(files.Texts().back(), "Chyba při zápisu do DSP FLASH");
}

TEST_F(SpectrumTest, FilesSaveAndLoad) {
  // A 10-line near file: 10 values, the other 1014 zero; 40000 as a word.
  nerdaTools.Spectra.Near.fill(9);
  files.fileAnswers = {{true, File("a.BlizkeSpektrum",
                                   "1\r\n-2\r\n  3 x\r\n\r\n\t4\r\n5\r\n6\n7\r\n8\r\n9\r\n40000")}};
  // The dialog opens on the filter of the kind that was passed in, 2 for the far spectrum, but the
  // user picks 1. The returned kind is the picked one, and the caller has to show that chart, not
  // the one it asked for.
  files.fileFilters = {1};
  bool redraw = false;
  EXPECT_EQ(nerdaTools.Load(SpectrumKind::Vzdalene, redraw), SpectrumKind::Blizke);
  EXPECT_TRUE(redraw);
  EXPECT_EQ(files.presetFilters.back(), 2);
  EXPECT_EQ(files.fileRequests.back().filter,
            "Blízké spektrum (*.BlizkeSpektrum);;Vzdálené spektrum (*.VzdaleneSpektrum);;Spektrum "
            "mikrofonu (*.MikrofonSpektrum);;Spektrum reproduktoru (*.ReproduktorSpektrum)");
  // Blank lines are skipped, leading blanks and text after the number are ignored, and a bare \n
  // ends a line too. 40000 is taken as a signed word: 40000 - 65536 = -25536.
  EXPECT_EQ(
      (std::vector<int32_t>(nerdaTools.Spectra.Near.begin(), nerdaTools.Spectra.Near.begin() + 11)),
      (std::vector<int32_t>{1, -2, 3, 4, 5, 6, 7, 8, 9, -25536, 0}));
  EXPECT_EQ(nerdaTools.Spectra.Near[1023], 0);

  // The filter picked decides the kind; a bad value leaves the spectrum.
  nerdaTools.Spectra.Mic.fill(5);
  files.fileAnswers = {{true, File("b.txt", "1\r\n2\r\n3\r\n4\r\nx\r\n6\r\n")}};
  files.fileFilters = {3};
  const std::string bad = (dir / "b.txt").string();
  EXPECT_EQ(nerdaTools.Load(SpectrumKind::Vzdalene, redraw), SpectrumKind::Mikrofon);
  EXPECT_FALSE(redraw);
  EXPECT_EQ(files.Texts(),
            Lines{"Soubor " + bad + " má na řádku 5 hodnotu, která není celé číslo"});
  EXPECT_EQ(nerdaTools.Spectra.Mic[0], 5);
  // A file without a value would set every value to 0: refused.
  for (const char* empty : {"", " \r\n\t\r\n"}) {
    files.messages.clear();
    files.fileAnswers = {{true, File("e.txt", empty)}};
    files.fileFilters = {3};
    EXPECT_EQ(nerdaTools.Load(SpectrumKind::Vzdalene, redraw), SpectrumKind::Mikrofon);
    EXPECT_FALSE(redraw);
    EXPECT_EQ(files.Texts(), Lines{"Soubor " + (dir / "e.txt").string() +
                                   " neobsahuje žádnou hodnotu spektra.\r\nSpektrum zůstalo "
                                   "beze změny."});
    EXPECT_EQ(nerdaTools.Spectra.Mic[0], 5);
  }
  // 300 is more than the device's byte can hold, yet the load keeps it as it is; the cut to the
  // low byte happens on writing. This short file also resets what follows it to 0.
  files.fileAnswers = {{true, File("c.txt", "300\r\n7")}};
  files.fileFilters = {3};
  EXPECT_EQ(nerdaTools.Load(SpectrumKind::Vzdalene, redraw), SpectrumKind::Mikrofon);
  EXPECT_EQ(nerdaTools.Spectra.Mic[0], 300);
  EXPECT_EQ(nerdaTools.Spectra.Mic[1], 7);
  EXPECT_EQ(nerdaTools.Spectra.Mic[2], 0);

  // Saving: one value a line, the Nerda remembering the name per kind.
  const std::string saved = (dir / "m.MikrofonSpektrum").string();
  files.fileAnswers = {{true, saved}};
  nerdaTools.Save(SpectrumKind::Mikrofon);
  EXPECT_EQ(files.fileRequests.back().filter, "Spektrum mikrofonu (*.MikrofonSpektrum)");
  EXPECT_EQ(files.fileRequests.back().defaultExt, "MikrofonSpektrum");
  EXPECT_EQ(nerdaTools.FileNames[2], saved);
  std::string text;
  ASSERT_TRUE(ReadWholeFile(saved, text, 1 << 20));
  EXPECT_EQ(text.substr(0, 10), "300\r\n7\r\n0\r");
  // 256 line ends for 256 values mean that the last line is closed as well.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 256);
  // No answer is left, so the dialog is cancelled. It was still opened with the name of the
  // previous save, and that name is kept.
  nerdaTools.Save(SpectrumKind::Mikrofon);  // cancelled
  EXPECT_EQ(files.fileRequests.back().fileName, saved);
  farelTools.Spectra.MicResponse[255] = -4;
  files.fileAnswers = {{true, (dir / "mic.csv").string()}};
  farelTools.SaveMicResponse();
  EXPECT_EQ(files.fileRequests.back().filter, "Spektrum (*.csv)");
  ASSERT_TRUE(ReadWholeFile((dir / "mic.csv").string(), text, 1 << 20));
  EXPECT_EQ(text.substr(text.size() - 7), "0\r\n-4\r\n");

  files.messages.clear();
  // The folder does not exist, so the save has to report the path with the system's reason, and
  // must not create the folder by itself.
  files.fileAnswers = {{true, (dir / "none" / "x.BlizkeSpektrum").string()}};
  nerdaTools.Save(SpectrumKind::Blizke);
  EXPECT_EQ(files.Texts(), Lines{"Soubor " + (dir / "none" / "x.BlizkeSpektrum").string() +
                                 " se nepodařilo uložit\r\nSložka neexistuje."});
}

TEST(SpectrumFile, ParsesIntegersAndRejectsTheRest) {
  struct Case {
    std::string text;
    bool ok;
    std::vector<int32_t> values;
    size_t line;
  };
  const Case cases[] = {
      {"", true, {0, 0, 0}, 0},
      {"+5 rest\r\n-0\r\n2147483647", true, {5, 0, 2147483647}, 0},
      {"1\r\n\r\n\r\n2\r\n-", false, {}, 5},
      {"1\r\n2147483648", false, {}, 2},
      {"0x10", true, {0, 0, 0}, 0},  // the rest of the line after 0 is ignored
      {"1 2 3\n4", true, {1, 4, 0}, 0},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> v(3, 9);
    size_t line = 0;
    EXPECT_EQ(ParseSpectrumFile(c.text, SpectrumKind::Vzdalene, v, line), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.values) << c.text;
    }
    EXPECT_EQ(line, c.line) << c.text;
  }
}

TEST(SpectrumChart, PointsAndFrequencies) {
  DspSpectra s;
  s.Near[0] = 100;
  s.Near[1] = -100;
  s.Near[511] = 50;
  s.Near[512] = -50;
  // A near point shows the mean of the absolute values of its four words: (100 + 100 + 50 + 50) /
  // 4 = 75. Without the absolute values the signs would cancel out to 0. For point 0 the second
  // pair is words 511 and 512 on the Nerda, but 512 and 513 on the Farel, so word 513 must be set
  // before the Farel gives 75.
  EXPECT_DOUBLE_EQ(SpectrumChart(DspDevice::NerdaRK14, s, SpectrumKind::Blizke)[0], 75);
  s.Near[513] = 50;
  EXPECT_DOUBLE_EQ(SpectrumChart(DspDevice::LorvinFarel, s, SpectrumKind::Blizke)[0], 75);
  s.Far[3] = 70000;
  // A far value is shown as stored, even beyond 16 bits; it is cut on sending.
  EXPECT_DOUBLE_EQ(SpectrumChart(DspDevice::NerdaRK14, s, SpectrumKind::Vzdalene)[3], 70000);
  EXPECT_DOUBLE_EQ(SpectrumPointHz(DspDevice::NerdaRK14, 255), 7968.75);
  EXPECT_DOUBLE_EQ(SpectrumPointHz(DspDevice::NerdaRK14, 1), 31.25);
  EXPECT_DOUBLE_EQ(SpectrumPointHz(DspDevice::LorvinFarel, 255), 8680);
  EXPECT_EQ(SpectrumAxisHz(DspDevice::LorvinFarel), (std::pair{34.0, 8714.0}));
  // The Nerda's axis starts at its point 1, so point 0 at 0 Hz lies left of it. The Farel's axis
  // runs from 34 Hz to a little beyond its last point at 8680 Hz.
  EXPECT_EQ(SpectrumAxisHz(DspDevice::NerdaRK14), (std::pair{31.25, 7968.75}));
}

TEST(SpectrumChart, SpeakerResponseAndRecomputation) {
  DspSpectra s;
  s.Speaker[0] = 0;
  s.Speaker[1] = 3;
  s.Speaker[2] = -1;
  SpeakerResponseFromSpectrum(s);
  // The response is 1200000 divided by the spectrum value, so 3 gives 400000. Zero and negative
  // values count as 1, which avoids the division by zero and a negative response.
  EXPECT_EQ(s.SpeakerResponse[0], 1200000);
  EXPECT_EQ(s.SpeakerResponse[1], 400000);
  EXPECT_EQ(s.SpeakerResponse[2], 1200000);

  // Text that is no number means no scaling, and a number is held between 0.1 and 127.
  EXPECT_DOUBLE_EQ(SpeakerMultiplier("abc"), 1);
  EXPECT_DOUBLE_EQ(SpeakerMultiplier("600"), 127);
  EXPECT_DOUBLE_EQ(SpeakerMultiplier("0.01"), 0.1);
  EXPECT_DOUBLE_EQ(SpeakerMultiplier("2.5"), 2.5);

  DspSpectra r;
  r.SpeakerResponse.fill(1000);
  r.MicResponse.fill(10);
  r.SpeakerResponse[0] = 0;
  r.SpeakerResponse[1] = 4000;
  r.MicResponse[2] = 0;  // counts as 1: D = 1000 / 1
  // A point becomes microphone * D / speaker response, times the multiplier, capped at 127. D is
  // 1000 here, set by point 2; point 1 would give just 4000 / 10 = 400. A response of 0 cannot be
  // divided by and gives the cap. The text abc counts as multiplier 1.
  RecomputeSpeakerSpectrum(r, "abc");
  EXPECT_EQ(r.Speaker[0], 127);
  EXPECT_EQ(r.Speaker[1], 2);  // 10 * 1000 / 4000 = 2.5, half to even
  EXPECT_EQ(r.Speaker[2], 1);
  EXPECT_EQ(r.Speaker[3], 10);
  // 600 is limited to 127, and 10 * 127 is then cut by the cap on the values.
  RecomputeSpeakerSpectrum(r, "600");
  EXPECT_EQ(r.Speaker[3], 127);
}

}  // namespace
}  // namespace vemo
