// The measurements of the hands-free phones' signal processor against the
// simulated Lorvin Farel and Nerda RK14 on the virtual clock: spectra,
// the far spectrum's call, crosstalk, the signal capture and the FFT.
#include <gtest/gtest.h>

#include <cmath>

#include "buslink/Hardware.h"
#include "buslink/tests/support/SimFixture.h"
#include "devices/common/ServisStopped.h"
#include "devices/phones/Crosstalk.h"
#include "devices/phones/SpektrumTransfer.h"
#include "sim/devices/LorvinFarel.h"
#include "sim/devices/NerdaRK14.h"

namespace vemo {
namespace {

using Lines = std::vector<std::string>;
using sim::Bytes;

// Compared as a whole with the text of the message box, so the wording and the \r\n must match
// exactly.
constexpr const char* kOverloadNerda =
    "Při měření došlo k přetížení, signál byl příliš silný, měření není správné.\r\nNastavte "
    "nižší úroveň hlasitost AEC a opakujte měření";

// Puts two simulated phones on the bus, at ID 47 and ID 49, and points the measuring tools at
// them. Tests drive the tools and then look at the requests the phones logged, the boxes shown and
// the progress titles.
class MeasureTest : public testing::SimFixture {
 protected:
  // Borrowed pointers: bus.Add takes over the unique_ptr and hands back a reference, so the bus
  // owns both phones and these must not be deleted.
  sim::LorvinFarel* farel = nullptr;
  sim::NerdaRK14* nerda = nullptr;
  SpectrumTools farelTools{DspDevice::LorvinFarel}, nerdaTools{DspDevice::NerdaRK14};
  NerdaCrosstalkTools crosstalk;
  std::vector<bool> enabled;

  void SetUp() override {
    SimFixture::SetUp();
    farel = static_cast<sim::LorvinFarel*>(&bus.Add(std::make_unique<sim::LorvinFarel>(47)));
    nerda = static_cast<sim::NerdaRK14*>(&bus.Add(std::make_unique<sim::NerdaRK14>(49)));
    farelTools.ID = 47;
    nerdaTools.ID = crosstalk.ID = 49;
    // Both tools that talk to phone 49 take the password the simulated phone expects; the tools
    // for 47 are given none here.
    nerdaTools.Password = crosstalk.Password = nerda->ConfigPassword();
    // The three tools share one log, so enabled.back() tells whether the last of them left the
    // window usable.
    farelTools.enableWindow = nerdaTools.enableWindow =
        crosstalk.enableWindow = [this](bool on) { enabled.push_back(on); };
  }
  // Picks the frames with the given sub-code, in the order sent. Byte 6 holds the sub-code and the
  // data starts at byte 7, with one closing byte after it. The same number can mean different
  // things to the two phones: 28 is a call query for the Farel but a page read for the Nerda.
  static std::vector<Bytes> Subs(const std::vector<Bytes>& requests, uint8_t sub) {
    std::vector<Bytes> out;
    for (const Bytes& f : requests)
      if (f[6] == sub) out.push_back(f);
    return out;
  }
  // Queues one answer for the next prompt. Each far measurement asks once, so a test queues one
  // answer per call.
  void Prompt(const std::string& text) { ui.promptAnswers.push_back({true, text}); }
};

// A remote ID must be a number from 1 to 254. Anything else ends the measurement quietly: no box
// appears and no call request goes out, which would be sub-code 27 for the Farel and 33 for the
// Nerda.
TEST_F(MeasureTest, FarSpectrumIgnoresIdsOutsideTheBus) {
  for (const char* text : {"0", "255", "256", "abc", ""}) {
    Prompt(text);
    EXPECT_FALSE(farelTools.Measure(SpectrumKind::Vzdalene, 100, nullptr)) << text;
    Prompt(text);
    EXPECT_FALSE(nerdaTools.Measure(SpectrumKind::Vzdalene, 100, nullptr)) << text;
  }
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(Subs(farel->serviceRequests, 27).empty());
  EXPECT_TRUE(Subs(nerda->serviceRequests, 33).empty());
  EXPECT_EQ(ui.prompts.front(), "Měření vzdáleného přeslechu|Zadejte ID vzdáleného zařízení");
  // Leading blanks are accepted, and 254 is the highest usable ID.
  EXPECT_EQ(RemoteId(" 254"), std::optional<int32_t>(254));
}

TEST_F(MeasureTest, FarSpectrumCallOutcomes) {
  // Nobody at ID 200: every query answered "calling", 200 of them.
  Prompt("200");
  // A recognisable value, so the check of Far[0] below shows that a failed call leaves the old
  // spectrum alone.
  farelTools.Spectra.Far.fill(5);
  EXPECT_FALSE(farelTools.Measure(SpectrumKind::Vzdalene, 100, nullptr));
  EXPECT_EQ(ui.Texts(), Lines{"Nikdo to nezvedá"});
  EXPECT_EQ(Subs(farel->serviceRequests, 28).size(), 200u);
  // Sub-code 12 reads result pages; without a connection there must be none.
  EXPECT_TRUE(Subs(farel->serviceRequests, 12).empty());
  EXPECT_EQ(farelTools.Spectra.Far[0], 5);
  EXPECT_EQ(farel->call.remote, 0);  // hung up
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(enabled.back(), true);

  // Unanswered queries count the same.
  ui.messages.clear();
  // A mute hook that returns true makes the phone ignore the frame. Phone 47 does exist, so it is
  // the lost replies to the call query, sub-code 37, that make this call fail.
  nerda->mute = [](const Bytes& f) { return f[6] == 37; };
  Prompt("47");
  EXPECT_FALSE(nerdaTools.Measure(SpectrumKind::Vzdalene, 100, nullptr));
  EXPECT_EQ(ui.Texts(), Lines{"Nikdo to nezvedá"});
  EXPECT_EQ(Subs(nerda->serviceRequests, 37).size(), 200u);
  nerda->mute = nullptr;

  struct Case {
    sim::FarCall how;
    const char* text;
  };
  for (const Case& c :
       {Case{sim::FarCall::Busy, "Obsazeno"}, {sim::FarCall::Refuse, "Nelze se spojit"}}) {
    ui.messages.clear();
    // The Farel calls here, and the phone at ID 49 is told how to react.
    nerda->farCall = c.how;
    farel->serviceRequests.clear();
    size_t hangUpAt = 0;
    // Notes how many requests had been sent when the box opened, so entry hangUpAt - 1 is the last
    // one before it. The line must have been released by then, because a box can stay open for as
    // long as the user likes.
    ui.onMessage = [&](const testing::ShownMessage&) { hangUpAt = farel->serviceRequests.size(); };
    Prompt("49");
    EXPECT_FALSE(farelTools.Measure(SpectrumKind::Vzdalene, 100, nullptr));
    EXPECT_EQ(ui.Texts(), Lines{c.text});
    ASSERT_GE(hangUpAt, 1u);
    EXPECT_EQ(farel->serviceRequests[hangUpAt - 1][6], 27);  // 27 [0] before the box
    EXPECT_EQ(farel->serviceRequests[hangUpAt - 1][7], 0);
    EXPECT_EQ(farel->call.remote, 0);
    // The hook refers to hangUpAt, which ends with this loop pass, so it must be removed first.
    ui.onMessage = nullptr;
  }
}

TEST_F(MeasureTest, FarSpectrumOverACall) {
  Prompt("47");
  bool shown = false;
  ASSERT_TRUE(nerdaTools.Measure(SpectrumKind::Vzdalene, 120, [&] { shown = true; }));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(ui.messages.empty());
  const Bytes call = Subs(nerda->serviceRequests, 33).at(0);
  // Byte 3 is the length of the whole frame: 7 bytes up to the data, 2 of data (the ID 47 and the
  // volume 120) and 1 closing byte make 10.
  EXPECT_EQ(call[3], 10);
  EXPECT_EQ(call[7], 47);
  EXPECT_EQ(call[8], 120);
  EXPECT_EQ(Subs(nerda->serviceRequests, 28).size(), 16u);
  // The Nerda sends 16-bit values low byte first, so value 32 comes from bytes 64 and 65.
  EXPECT_EQ(nerdaTools.Spectra.Far[32], nerda->buffers[6][64] | nerda->buffers[6][65] << 8);
  EXPECT_EQ(progress.titles, (Lines{"Čekám na spojení", "Měřím", "Čtu vzdálené spektrum"}));

  Prompt("49");
  ASSERT_TRUE(farelTools.Measure(SpectrumKind::Vzdalene, 120, nullptr));
  EXPECT_EQ(Subs(farel->serviceRequests, 12).size(), 16u);
  // The Farel sends the high byte first: value 28 comes from bytes 56 and 57, with byte 56 shifted
  // up.
  EXPECT_EQ(farelTools.Spectra.Far[28], farel->buffers[33][56] << 8 | farel->buffers[33][57]);
  EXPECT_EQ(farel->call.remote, 0);
}

// Stop in the middle of any read or measurement of the phones' service
// windows: it ends as a failure, everything the window holds (spectra,
// responses, crosstalk curves, the crosstalk label) stays, and one box says
// so. A spectrum write stopped part-way is never stored and says so once.
TEST_F(MeasureTest, StoppedHalfwayEndsAsAFailureKeepsTheWindowAndSaysSoOnce) {
  std::string label = "Přeslech:před";
  nerdaTools.showPreslech = [&](const std::string& t) { label = t; };
  nerda->crosstalkMax = 1000;
  NerdaCrosstalkParams np{1000, 2000, 150, 800, 2};
  FarelCrosstalkParams fp;
  FarelCrosstalk farelData;
  // Sets every array that held() collects to 3, so even a partly stored result shows up as a
  // difference. An array added to one of the two lambdas has to be added to the other.
  auto fill = [&] {
    for (DspSpectra* s : {&farelTools.Spectra, &nerdaTools.Spectra}) {
      s->Near.fill(3);
      for (SpectrumCurve* c : {&s->Far, &s->Mic, &s->Speaker, &s->MicResponse, &s->SpeakerResponse})
        c->fill(3);
    }
    NerdaCrosstalk& d = crosstalk.Data;
    for (auto* a : {&d.R, &d.H, &d.S, &d.B}) a->fill(3);
    for (auto* a :
         {&d.Signal, &d.Captured, &d.CapturedSignal, &farelData.Spectrum, &farelData.Signal})
      a->fill(3);
  };
  // Flattens all the data into one list in a fixed order, so two snapshots can be compared with a
  // single ==.
  auto held = [&] {
    std::vector<int32_t> v;
    auto add = [&v](const auto& a) { v.insert(v.end(), a.begin(), a.end()); };
    for (const DspSpectra* s : {&farelTools.Spectra, &nerdaTools.Spectra}) {
      add(s->Near);
      for (const SpectrumCurve* c :
           {&s->Far, &s->Mic, &s->Speaker, &s->MicResponse, &s->SpeakerResponse})
        add(*c);
    }
    const NerdaCrosstalk& d = crosstalk.Data;
    const FarelCrosstalk& f = farelData;
    for (const auto* a : {&d.R, &d.H, &d.S, &d.B}) add(*a);
    for (const auto* a : {&d.Signal, &d.Captured, &d.CapturedSignal, &f.Spectrum, &f.Signal})
      add(*a);
    return v;
  };
  const std::string blizke = SpectrumReadCaption(SpectrumKind::Blizke);
  // One run may be listed twice with different phases, since stopping during the measuring and
  // stopping while the result is read give different texts.
  struct Case {
    const char* name;
    std::function<bool()> run;
    std::string phase;  // the progress title Stop comes under, halfway
    const char* text;
  } cases[] = {
      {"Nerda spectrum read", [&] { return nerdaTools.Read(SpectrumKind::Blizke); }, blizke,
       kReadStoppedText},
      {"Farel spectrum read", [&] { return farelTools.Read(SpectrumKind::Mikrofon); },
       SpectrumReadCaption(SpectrumKind::Mikrofon), kReadStoppedText},
      {"Nerda Změřit, measuring",
       [&] { return nerdaTools.Measure(SpectrumKind::Blizke, 90, nullptr); }, "Měřím",
       kMeasurementStoppedText},
      {"Nerda Změřit, reading the result",
       [&] { return nerdaTools.Measure(SpectrumKind::Blizke, 90, nullptr); }, blizke,
       kReadStoppedText},
      {"Farel Změřit, measuring",
       [&] { return farelTools.Measure(SpectrumKind::Blizke, 100, nullptr); }, "Měřím",
       kMeasurementStoppedText},
      {"Farel Změřit, reading the result",
       [&] { return farelTools.Measure(SpectrumKind::Blizke, 100, nullptr); }, blizke,
       kReadStoppedText},
      {"Nerda far spectrum, calling",
       [&] {
         // Nobody answers at ID 200, so the call is still waiting when Stop comes.
         Prompt("200");
         return nerdaTools.Measure(SpectrumKind::Vzdalene, 100, nullptr);
       },
       "Čekám na spojení", kMeasurementStoppedText},
      {"Farel far spectrum, calling",
       [&] {
         Prompt("200");
         return farelTools.Measure(SpectrumKind::Vzdalene, 100, nullptr);
       },
       "Čekám na spojení", kMeasurementStoppedText},
      {"Nerda crosstalk, measuring", [&] { return crosstalk.ZmeritFrekvenci(np, 128, [](int) {}); },
       "Měřím", kMeasurementStoppedText},
      {"Nerda crosstalk, reading", [&] { return crosstalk.ZmeritFrekvenci(np, 128, [](int) {}); },
       "Čtu data", kReadStoppedText},
      {"Nerda okolní spektra, reading",
       [&] { return crosstalk.ZmeritOkolniSpektra(np, [](int) {}); }, "Čtu data", kReadStoppedText},
      {"Nerda Získat", [&] { return crosstalk.Capture(0, [](bool) {}); }, "Čtu signál",
       kReadStoppedText},
      {"Farel crosstalk, measuring",
       [&] { return MeasureFarelCrosstalk(47, fp, farelData, nullptr, nullptr); }, "Měřím",
       kMeasurementStoppedText},
      {"Farel crosstalk, reading",
       [&] { return MeasureFarelCrosstalk(47, fp, farelData, nullptr, nullptr); }, "Čtu data",
       kReadStoppedText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill();
    const std::vector<int32_t> before = held();
    ui.messages.clear();
    bool stopped = false;
    // Hiding the progress window is how a test presses Stop. With max 2046 it comes at pos 1023,
    // the first where pos * 2 reaches max. The check of max > 0 keeps it from firing before the
    // range is set, when 0 * 2 >= 0 would already hold.
    progress.onUpdate = [&](testing::FakeProgress& p) {
      if (p.title == c.phase && p.max > 0 && p.pos * 2 >= p.max && p.visible) {
        p.visible = false;
        stopped = true;
      }
    };
    EXPECT_FALSE(c.run());
    progress.onUpdate = nullptr;
    // Proves that the hook fired, so the false result above is not due to some other failure.
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(held() == before);
    EXPECT_EQ(label, "Přeslech:před");
    EXPECT_EQ(ui.Texts(), Lines{c.text});
    EXPECT_FALSE(progress.visible);
  }

  // Writes: the pages before Stop reach the DSP's RAM, nothing is stored.
  struct Write {
    const char* name;
    SpectrumTools& tools;
    std::vector<Bytes>& requests;
    SpectrumKind kind;
    uint8_t store;  // the sub-code that would store it
  } writes[] = {
      {"Nerda near", nerdaTools, nerda->serviceRequests, SpectrumKind::Blizke, 30},
      {"Nerda microphone", nerdaTools, nerda->serviceRequests, SpectrumKind::Mikrofon, 30},
      {"Farel far", farelTools, farel->serviceRequests, SpectrumKind::Vzdalene, 11},
      {"Farel speaker", farelTools, farel->serviceRequests, SpectrumKind::Reproduktor, 11},
  };
  // Pages go out under sub-code 29 for the Nerda and 10 for the Farel, and the store command is
  // one number higher. Storing after a partial transfer would keep a mixture of old and new pages.
  for (const Write& w : writes) {
    SCOPED_TRACE(w.name);
    ui.messages.clear();
    w.requests.clear();
    progress.onUpdate = [&](testing::FakeProgress& p) {
      // The test of pos > 0 lets some pages through first; otherwise Stop could come before any
      // page and the count below would be 0.
      if (p.pos * 2 >= p.max && p.pos > 0) p.visible = false;
    };
    w.tools.Write(w.kind);
    progress.onUpdate = nullptr;
    const size_t pages = Subs(w.requests, w.store == 30 ? 29 : 10).size();
    EXPECT_GT(pages, 0u);
    EXPECT_LT(pages, size_t(SpectrumPages(w.kind)));
    EXPECT_TRUE(Subs(w.requests, w.store).empty());
    EXPECT_EQ(ui.Texts(), Lines{kSpectrumIncompleteText});
  }
}

// The result is five times the largest response, and each Mic value is that number divided by the
// point's own response, cut to a whole number and limited to 127. With a maximum of 1000 the
// dividend is 5000, so response 1000 gives 5. A response of 0 gives 127 rather than a division by
// zero.
TEST(MicrophoneResponse, MaximumAndLimits) {
  DspSpectra s;
  EXPECT_EQ(MicrophoneFromResponse(s), 0);
  for (int32_t v : s.Mic) EXPECT_EQ(v, 127);
  s.MicResponse[0] = 1000;
  s.MicResponse[1] = 10;   // 5000 / 10 = 500 -> 127
  s.MicResponse[2] = 400;  // 12.5 -> 12
  EXPECT_EQ(MicrophoneFromResponse(s), 5000);
  EXPECT_EQ(s.Mic[0], 5);
  EXPECT_EQ(s.Mic[1], 127);
  EXPECT_EQ(s.Mic[2], 12);
  EXPECT_EQ(s.Mic[3], 127);
}

TEST_F(MeasureTest, FarelMicrophoneAndSpeakerAskFirst) {
  // Queues a single No. The second measurement finds no queued answer, and the fake's default lets
  // it go ahead.
  ui.answers = {mbNo};
  EXPECT_FALSE(farelTools.Measure(SpectrumKind::Mikrofon, 80, nullptr));
  EXPECT_TRUE(farel->serviceRequests.empty());
  ASSERT_TRUE(farelTools.Measure(SpectrumKind::Mikrofon, 80, nullptr));
  // The question is asked again each time, so the refused and the accepted attempt both leave a
  // box.
  EXPECT_EQ(ui.Texts(), (Lines{"Mám ideální (kalibrovaný) vnější reproduktor a vím co dělám",
                               "Mám ideální (kalibrovaný) vnější reproduktor a vím co dělám"}));
  for (const auto& m : ui.messages) EXPECT_EQ(m.title, "Měření mikrofonu");
  const int32_t m = *std::max_element(farelTools.Spectra.MicResponse.begin(),
                                      farelTools.Spectra.MicResponse.end());
  EXPECT_EQ(farelTools.MicMax, 5 * m);
  EXPECT_EQ(farel->parameters[5], 80);
  EXPECT_EQ(farel->dspCommands.back(), 27);
  // No end message after the microphone.
  EXPECT_TRUE(farel->byteMessages.empty() ||
              !(farel->byteMessages.back() == sim::CallableDevice::ByteMessage{0, 0}));

  ui.messages.clear();
  ASSERT_TRUE(farelTools.Measure(SpectrumKind::Reproduktor, 80, nullptr));
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages[0].title, "Měření reproduktoru");
  const Bytes filter = Subs(farel->serviceRequests, 7).back();
  // Compares the data alone, leaving out the 7 leading bytes and the closing one.
  EXPECT_EQ(Bytes(filter.begin() + 7, filter.end() - 1), (Bytes{208, 14, 0}));
  // Value 40 is made of bytes 80 and 81, high byte first.
  EXPECT_EQ(farelTools.Spectra.SpeakerResponse[40],
            farel->buffers[26][80] << 8 | farel->buffers[26][81]);
  // Unlike the microphone measurement, this one finishes by sending the end message.
  EXPECT_EQ(farel->byteMessages.back(), (sim::CallableDevice::ByteMessage{0, 0}));
}

// Stopping during the read must still end the measurement on the phone with the {0, 0} message,
// while the near spectrum keeps its earlier values.
TEST_F(MeasureTest, FarelNearStoppedWhileReadingKeepsTheSpectrum) {
  farelTools.Spectra.Near.fill(-3);
  progress.onUpdate = [](testing::FakeProgress& p) {
    if (p.title == "Čtu blízké spektrum" && p.pos == 640) p.visible = false;
  };
  EXPECT_FALSE(farelTools.Measure(SpectrumKind::Blizke, 100, nullptr));
  for (int32_t v : farelTools.Spectra.Near) ASSERT_EQ(v, -3);
  EXPECT_EQ(farel->byteMessages.back(), (sim::CallableDevice::ByteMessage{0, 0}));
  EXPECT_EQ(ui.Texts(), Lines{kReadStoppedText});

  ui.messages.clear();
  progress.onUpdate = nullptr;
  ASSERT_TRUE(farelTools.Measure(SpectrumKind::Blizke, 100, nullptr));
  // The request log is not cleared in between, so the count covers both runs. Stop at pos 640 came
  // after 20 pages, 32 steps each, and the full read adds 64.
  EXPECT_EQ(Subs(farel->serviceRequests, 12).size(), 20u + 64u);
  EXPECT_EQ(farelTools.Spectra.Near[56], farel->buffers[26][112] << 8 | farel->buffers[26][113]);
  EXPECT_EQ(farel->dspCommands.back(), 31);
}

TEST_F(MeasureTest, NerdaCrosstalkLabelAndOverload) {
  std::string label;
  nerdaTools.showPreslech = [&](const std::string& t) { label = t; };
  // The label is a share of 32768, so this maximum reads as 100.0%.
  nerda->crosstalkMax = 32768;
  nerda->meter.overloadAt = {1};
  // Starts at 99 so that 0 afterwards proves two things: the callback ran, and it ran before the
  // overload box opened. An overload only warns; the measurement still succeeds and its result is
  // shown.
  size_t messagesWhenShown = 99;
  ASSERT_TRUE(nerdaTools.Measure(SpectrumKind::Blizke, 90,
                                 [&] { messagesWhenShown = ui.messages.size(); }));
  EXPECT_EQ(label, "Přeslech:100.0%");
  EXPECT_EQ(messagesWhenShown, 0u);
  EXPECT_EQ(ui.Texts(), Lines{kOverloadNerda});
  EXPECT_EQ(Subs(nerda->serviceRequests, 28).size(), 64u);
  EXPECT_EQ(Subs(nerda->serviceRequests, 32).at(0)[7], 90);
  EXPECT_EQ(progress.max, 2046);

  ui.messages.clear();
  // A maximum of -1 has no percentage and appears as a question mark, though not until a
  // measurement finishes.
  nerda->crosstalkMax = -1;
  progress.onUpdate = [](testing::FakeProgress& p) {
    if (p.title == "Měřím" && p.pos > 10) p.visible = false;
  };
  EXPECT_FALSE(nerdaTools.Measure(SpectrumKind::Blizke, 90, nullptr));
  EXPECT_EQ(ui.Texts(), Lines{kMeasurementStoppedText});
  EXPECT_EQ(label, "Přeslech:100.0%");  // the stopped one shows no maximum
  ui.messages.clear();
  progress.onUpdate = nullptr;
  nerda->meter.overloadAt.clear();
  ASSERT_TRUE(nerdaTools.Measure(SpectrumKind::Blizke, 90, nullptr));
  EXPECT_EQ(label, "Přeslech:?");
  EXPECT_TRUE(ui.messages.empty());
}

// The configurator pulled while a measurement polls: the wait ends at once
// with the link's one box and sends nothing more. Should it keep polling,
// the user's Stop a minute later ends it.
class PulledMeasureTest : public MeasureTest, public ::testing::WithParamInterface<int> {};

// Pulls the link at the third poll of each kind of measurement and expects one box and a quick
// end, measured on the virtual clock.
TEST_P(PulledMeasureTest, EndsWithOneBox) {
  NerdaCrosstalkParams p{1000, 500, 150, 800, 2};
  // The test parameter is an index into this array, so another entry also needs a wider Range in
  // the instantiation below.
  const std::function<bool()> runs[] = {
      [&] { return nerdaTools.Measure(SpectrumKind::Blizke, 90, nullptr); },
      [&] { return farelTools.Measure(SpectrumKind::Blizke, 100, nullptr); },
      [&] { return crosstalk.ZmeritFrekvenci(p, 128, [](int) {}); },
      [&] {
        Prompt("200");  // nobody there: the call is queried until the link goes
        return farelTools.Measure(SpectrumKind::Vzdalene, 100, nullptr);
      },
      [&] {
        Prompt("200");
        return nerdaTools.Measure(SpectrumKind::Vzdalene, 100, nullptr);
      },
  };
  // The progress polls (sub-codes 22 and 36) and call queries (28 and 37).
  auto polls = [&] {
    return Subs(farel->serviceRequests, 22).size() + Subs(nerda->serviceRequests, 36).size() +
           Subs(farel->serviceRequests, 28).size() + Subs(nerda->serviceRequests, 37).size();
  };
  int64_t pulledMs = -1;
  // Runs whenever the waiting code processes messages. The link is cut once, when exactly three
  // polls have been sent; after that the first branch applies and hides the progress window when
  // 60 virtual seconds have passed. A wait that ignored the lost link would thus still end, and
  // then fail the one-second limit below.
  ui.onProcessMessages = [&] {
    clock.RunDueTimers();
    if (bus.Unplugged()) {
      if (clock.NowMs() - pulledMs > 60'000) progress.visible = false;
    } else if (polls() == 3) {
      bus.Unplug();
      pulledMs = clock.NowMs();
    }
  };
  EXPECT_FALSE(runs[GetParam()]());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.Texts()[0].find(" - General IO error..."), std::string::npos);
  EXPECT_LT(clock.NowMs() - pulledMs, 1'000);
  EXPECT_FALSE(progress.visible);
}

// Nerda near spectrum, Farel near spectrum, Nerda frequency measurement, the
// far spectrum's call of both.
INSTANTIATE_TEST_SUITE_P(Measurements, PulledMeasureTest, ::testing::Range(0, 5));

// --- crosstalk

TEST(CrosstalkScales, FarelPointsAndLimits) {
  // The tone scale runs from 34 to 8714 Hz, which are points 0 and 255; frequencies outside are
  // pulled to the nearer end.
  EXPECT_EQ(FarelTonePoint(8714), 255);
  EXPECT_EQ(FarelTonePoint(34), 0);
  EXPECT_EQ(LimitFarelFrequency(20), 34);
  EXPECT_EQ(LimitFarelFrequency(9000), 8714);
  FarelCrosstalk d;
  // Entries 2 and 3 are the pair behind the first charted point. As a signed 16-bit number 65533
  // is -3, and the height is the root of 9 + 16, which is 5. Its x is 34 + 33 = 67, because 17360
  // / 512 is a whole-number division.
  d.Spectrum[2] = 65533;  // -3
  d.Spectrum[3] = 4;
  d.Signal[1] = 40000;
  const CrosstalkChart spectrum = FarelCrosstalkChart(d, fcSpektrum);
  ASSERT_EQ(spectrum.points.size(), 255u);
  EXPECT_EQ(spectrum.points[0], (std::pair<double, double>{34 + 17360 / 512, 5}));
  // Signal values are signed 16-bit too, so 40000 is drawn as -25536.
  EXPECT_EQ(FarelCrosstalkChart(d, fcSignal).points[1].second, 40000 - 65536);
}

TEST(CrosstalkScales, NerdaScalingSuppressionAndMouse) {
  std::array<int32_t, 256> r{};
  r[1] = 70000;
  r[2] = -5;
  // A product far over 32 bits.
  ScaleCrosstalk(r, 3000, 1234);
  // The scale is a whole part and a fraction in 65536ths. Here s is 196609234, so 70000 becomes
  // 210001 and -5 becomes -15. The product has to be formed in 64 bits.
  const int64_t s = 3000LL * 65536 + 1234;
  EXPECT_EQ(r[1], int32_t(70000 * s / 65536000));
  EXPECT_EQ(r[2], int32_t(-5 * s / 65536000));
  EXPECT_GT(70000 * s, int64_t(INT32_MAX));

  NerdaCrosstalk d;
  // Each point's H is its own index, except that point 10 has 11. Suppression 1 blanks the points
  // whose H equals their index, suppression 2 also blanks point 10, whose H is one away, and 0
  // blanks nothing.
  for (int i = 0; i < 256; ++i) {
    d.S[size_t(i)] = 100;
    d.H[size_t(i)] = i;
  }
  d.H[10] = 11;
  auto zeros = [&](int p) {
    int n = 0;
    for (const auto& pt : NerdaCrosstalkChart(d, ncSpektrum, p).points) n += pt.second == 0;
    return n;
  };
  EXPECT_EQ(zeros(0), 0);
  EXPECT_EQ(zeros(1), 254);  // all but point 10, whose companion is 11
  EXPECT_EQ(zeros(2), 255);
  EXPECT_EQ(NerdaFrequencyText(d, ncFrekvence, 31.25), "f = 31.1 [Hz]");
  EXPECT_EQ(NerdaFrequencyText(d, ncFrekvence, 0), "f = ? [Hz]");
  EXPECT_EQ(NerdaFrequencyText(d, ncSignal, 31.25), "f = ? [Hz]");
  // The position lies on point 10, but the text gives the frequency of its companion 11: 11 *
  // 7968.75 / 256 is 342.4.
  EXPECT_EQ(NerdaFrequencyText(d, ncSpektrum, 10 * 7968.75 / 255), "f = 342.4 [Hz]");
}

TEST_F(MeasureTest, FarelCrosstalkSequence) {
  // A frequency of 9000 is above the scale. The call limits it to 8714 and writes that back into
  // p, so the caller sees what was really used.
  FarelCrosstalkParams p{9000, 130, 12, 20};
  FarelCrosstalk d;
  bool shown = false;
  farel->meter.measureMs = 1000;
  ASSERT_TRUE(MeasureFarelCrosstalk(47, p, d, nullptr, [&] { shown = true; }));
  EXPECT_TRUE(shown);
  EXPECT_EQ(p.f, 8714);
  const std::vector<Bytes> volume = Subs(farel->serviceRequests, 14);
  ASSERT_EQ(volume.size(), 1u);
  EXPECT_EQ(volume[0][7], 130);
  const Bytes filter = Subs(farel->serviceRequests, 7).at(0);
  // The third byte is the tone point of 8714 Hz, 255, and the last two are the 12 and 20 from the
  // parameters. Five data bytes make a frame of 13.
  EXPECT_EQ(Bytes(filter.begin() + 7, filter.end() - 1), (Bytes{208, 128, 255, 12, 20}));
  EXPECT_EQ(filter[3], 13);
  EXPECT_EQ(Subs(farel->serviceRequests, 20).at(0)[7], 28);
  EXPECT_EQ(Subs(farel->serviceRequests, 12).size(), 64u);
  EXPECT_EQ(d.Spectrum[2 * 255], 130 * 100);
}

TEST_F(MeasureTest, FarelCrosstalkTiming) {
  // Timestamps of the requests as the device takes them.
  std::vector<std::pair<int64_t, Bytes>> taken;
  // Used as a tap: it notes the time of each frame and returns false, so the phone still answers
  // normally.
  farel->mute = [&](const Bytes& f) {
    taken.emplace_back(clock.NowUs(), f);
    return false;
  };
  // A measurement of one second leaves room for several polls at 200 ms, and the intervals below
  // need at least two.
  farel->meter.measureMs = 1000;
  FarelCrosstalkParams p;
  FarelCrosstalk d;
  ASSERT_TRUE(MeasureFarelCrosstalk(47, p, d, nullptr, nullptr));
  int64_t filterUs = -1, commandUs = -1;
  std::vector<int64_t> polls;
  for (const auto& [us, f] : taken) {
    if (f[6] == 7) filterUs = us;
    if (f[6] == 20 && f[7] == 28) commandUs = us;
    if (f[6] == 22 && f[7] == 0 && f[8] == 3) polls.push_back(us);
  }
  ASSERT_GE(polls.size(), 2u);
  // At least half a second has to pass between setting the filter and starting the measurement;
  // the extra 20 ms allow for the exchanges themselves.
  EXPECT_GE(commandUs - filterUs, 500000);
  EXPECT_LT(commandUs - filterUs, 520000);
  for (size_t i = 1; i < polls.size(); ++i) {
    EXPECT_GE(polls[i] - polls[i - 1], 200000);
    EXPECT_LT(polls[i] - polls[i - 1], 230000);  // the wait and one exchange
  }
}

TEST_F(MeasureTest, NerdaFrequencyAndAmbient) {
  NerdaCrosstalkParams p{1000, 500, 150, 800, 2};
  int view = -1;
  ASSERT_TRUE(crosstalk.ZmeritFrekvenci(p, 128, [&](int v) { view = v; }));
  EXPECT_EQ(view, ncFrekvence);
  const int n = CrosstalkTonePoint(1000);
  EXPECT_EQ(n, 32);
  // The requested 1000 Hz moves to the nearest point: 32 * 7968.75 / 256 is 996.09, stored as 996.
  EXPECT_EQ(p.f, 996);
  EXPECT_EQ(crosstalk.Data.R[size_t(n)], 30000);  // scale 1000 × 65536 divides out
  // Two-byte parameters go to this phone high byte first here, and 800 >> 8 is 3.
  EXPECT_EQ(Subs(nerda->serviceRequests, 39).at(0)[7], 800 >> 8);
  EXPECT_EQ(Subs(nerda->serviceRequests, 27).at(0)[8], 128);

  // Frequencies this low land on point 1, the 20 Hz one included, so both come back as 31.
  p = {32, 20, 150, 800, 2};
  ASSERT_TRUE(crosstalk.ZmeritOkolniSpektra(p, [&](int v) { view = v; }));
  EXPECT_EQ(view, ncSpektrum);
  const Bytes start = Subs(nerda->serviceRequests, 41).at(0);
  EXPECT_EQ(start[3], 14);
  EXPECT_EQ(Bytes(start.begin() + 9, start.end() - 1), (Bytes{0, 1, 0, 1}));  // k2 = k1 = 1
  EXPECT_EQ(p.f, 31);
  EXPECT_EQ(p.f2, 31);
  EXPECT_TRUE(ui.messages.empty());
}

// A self-test reads without the progress window. It reports by dots, eight for a full read, and
// asks testRunning whether to go on.
TEST_F(MeasureTest, ReadCrosstalkDataInSelfTestMode) {
  int dots = 0;
  bool running = true;
  MeasurementWait how;
  how.interactive = false;
  how.appendDot = [&] { ++dots; };
  how.testRunning = [&] { return running; };
  EXPECT_FALSE(progress.visible);
  crosstalk.Data.R.fill(9);
  // All bytes are 1, so each 16-bit value reads as 0x0101, or 257, which cannot be confused with
  // the 9 filled in above.
  nerda->buffers[5].assign(2048, 1);
  ASSERT_TRUE(crosstalk.ReadCrosstalkData(how));
  EXPECT_EQ(dots, 8);
  EXPECT_EQ(crosstalk.Data.R[3], 257);
  EXPECT_FALSE(progress.visible);
  how.testRunning = [&] { return false; };
  EXPECT_FALSE(crosstalk.ReadCrosstalkData(how));
  EXPECT_EQ(crosstalk.Data.R[0], 257);
  // Unlike a stopped interactive read, a cancelled self-test read does change the array: entry 1
  // is now 0.
  EXPECT_EQ(crosstalk.Data.R[1], 0);
}

// --- capture and FFT

TEST(CapturedFft, ConstantAndZeroSignals) {
  // A constant signal has no frequency content but the zero one, so R[0] alone may differ from 0.
  // For 1000 it is 512000 / 643 = 796.3, rounded to 796; the sign of -777 is lost, giving 619.
  for (int32_t c : {0, 1000, -777, 32767}) {
    NerdaCrosstalk d;
    d.CapturedSignal.fill(c);
    d.R.fill(5);
    CapturedSignalFft(d);
    EXPECT_EQ(d.R[0], int32_t(std::lround(512.0 * std::abs(c) / 643))) << c;
    for (size_t k = 1; k < 256; ++k) ASSERT_EQ(d.R[k], 0) << c << " " << k;
    for (size_t k = 2; k < 512; ++k) ASSERT_EQ(d.Captured[k], 0);
  }
}

TEST_F(MeasureTest, CaptureSpectraAndSignals) {
  // 256 values of four bytes, low byte first: FF FF 01 00 is 131071, which does not fit in 16
  // bits, so a reader that dropped the upper bytes would be caught.
  Bytes page(1024, 0);
  for (size_t i = 0; i < 256; ++i) {
    page[4 * i] = 0xFF;
    page[4 * i + 1] = 0xFF;
    page[4 * i + 2] = 0x01;
  }
  nerda->mute = [&](const Bytes& f) {
    // Refills buffer 19 just before each page read, so whatever the capture command left there is
    // replaced by the known page.
    if (f[6] == 28) nerda->buffers[19] = page;  // what the DSP computed meanwhile
    return false;
  };
  bool spectrum = false;
  ASSERT_TRUE(crosstalk.Capture(10, [&](bool s) { spectrum = s; }));
  EXPECT_TRUE(spectrum);
  EXPECT_EQ(crosstalk.Data.R[0], 131071);
  EXPECT_EQ(crosstalk.Data.R[255], 131071);
  EXPECT_EQ(Subs(nerda->serviceRequests, 47).at(0)[7], 19);
  nerda->mute = nullptr;

  // Copies taken after the spectrum capture. The signal capture that follows must put its data in
  // CapturedSignal and leave these two arrays alone.
  const auto r = crosstalk.Data.R;
  const auto captured = crosstalk.Data.Captured;
  ASSERT_TRUE(crosstalk.Capture(0, [&](bool s) { spectrum = s; }));
  EXPECT_FALSE(spectrum);
  EXPECT_EQ(crosstalk.Data.R, r);
  EXPECT_EQ(crosstalk.Data.Captured, captured);
  EXPECT_NE(crosstalk.Data.CapturedSignal[8], 0);
  EXPECT_EQ(progress.title, "Čtu signál");
  // Counts the pages of both captures, since the request log is not cleared between them.
  EXPECT_EQ(Subs(nerda->serviceRequests, 28).size(), 64u);
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace vemo
