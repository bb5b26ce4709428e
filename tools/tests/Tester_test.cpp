// The tester's bus monitor end to end against the simulated configurator on
// the virtual clock: replies injected as the configurator sends them, frames
// from its debug mode, the listing's records, filters and rendering.
#include "tools/Tester.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "buslink/tests/support/BusBytes.h"
#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "platform/FreeMemory.h"

namespace vemo {
namespace {

using sim::Bytes;

// Runs a real Tester against the simulated bus of the base fixture. Tests inject replies or bus
// frames, move the virtual clock, and then look at the records kept, the lines shown or the bytes
// the PC wrote.
class TesterTest : public testing::SimFixture {
 protected:
  // Declared ahead of the tester, which is built on it, so that it is also destroyed after it.
  LogModelListing listing;
  std::unique_ptr<Tester> tester;

  // The message decoder is shared by the whole process, so its settings and name tables are reset
  // before and after each test. Names or a folder set by one test would otherwise change the lines
  // another one expects.
  void SetUp() override {
    SimFixture::SetUp();
    ResetMessageDecoderState();
    MessageDecoder().Settings.Folder = testing::SourceDir() + "/data/MessageDecoder/";
    tester = std::make_unique<Tester>(listing);
    // Ties the wall clock to the virtual one, so that waiting in a test moves the record times by
    // exactly that much and no real time gets in.
    tester->WallClockMs = [this] { return int64_t(1'700'000'000'000) + clock.NowMs(); };
  }
  void TearDown() override {
    tester.reset();
    ResetMessageDecoderState();
    SimFixture::TearDown();
  }

  // Replies as the configurator sends them, 1 ms from now; then one pass
  // once they have arrived.
  bool Pass(const std::vector<Bytes>& replies) {
    // The replies arrive 100 us apart, the first after 1.1 ms, which keeps their order. The clock
    // then goes 10 ms past the last one, so all of them are queued when the pass starts.
    int64_t at = clock.NowUs() + 1000;
    for (const Bytes& r : replies) bus.InjectReply(r, at += 100);
    clock.AdvanceTo(at + 10'000);
    return tester->ReceiveConfiguratorReplies();
  }
  // Reads the records, not the listing, so filters and display options do not affect the result.
  std::vector<std::string> Statuses() const {
    std::vector<std::string> out;
    for (const TRadek& r : tester->Records())
      if (r.Kind == rkStatus) out.push_back(r.Raw());
    return out;
  }
  // The pointers lead into the tester's own records. Fetch them again after clearing or adding
  // records.
  std::vector<const TRadek*> Frames() const {
    std::vector<const TRadek*> out;
    for (const TRadek& r : tester->Records())
      if (r.Kind == rkFrame) out.push_back(&r);
    return out;
  }
  // A listing with text ends in an empty line after the last line break, so expected counts are
  // one higher than the lines written; a cleared listing has none at all.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < listing.model.LineCount(); ++i) out.push_back(listing.model.Line(i));
    return out;
  }
  // The frame with its length and checksum filled in.
  static Bytes Frame(Bytes b) {
    // Byte 3 holds the length of the whole frame, checksum included. Callers therefore leave a 0
    // at the end as the place for the sum, and need at least four bytes.
    b[3] = uint8_t(b.size());
    return testing::WithSum(b);
  }
  // Reply 5 is how the configurator hands over a bus frame: the code 5, then the frame's bytes
  // unchanged.
  static Bytes Reply5(const Bytes& frame) {
    Bytes r{5};
    r.insert(r.end(), frame.begin(), frame.end());
    return r;
  }
  static std::string Hex(const Bytes& b) {
    std::string s;
    char h[3];
    for (uint8_t x : b) {
      std::snprintf(h, sizeof h, "%02X", x);
      s += h;
    }
    return s;
  }
};

// In reply 17 the second byte counts the bytes that follow, so {17, 3, 1, 2, 3} is complete but
// too short for the five collision fields. Replies 1, 4 and 26 leave no status line; what 26
// reports turns up later in the times of frames.
TEST_F(TesterTest, EveryReplyOfTheTableIsListedAsItsStatusLine) {
  struct Case {
    Bytes reply;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {{0}, {"Neznámý příkaz"}},
      {{1}, {}},
      {{2}, {"Úspěch"}},
      {{3}, {"Neúspěch"}},
      {{4}, {}},
      {{7}, {"Buffer full"}},
      {{9, 0x01, 0x02, 0x03, 0x04, 0x05, 0xAB}, {"iButton: 01 02 03 04 05 AB"}},
      {{17, 5, 0, 0, 0, 0, 0}, {"Zkrat na lince D"}},
      {{17, 5, 2, 0x0A, 1, 9, 3}, {"Kolize: Místo=02 Komu=0A Pocatek=01 Konec=09 Zprac=03"}},
      {{17, 7, 2, 0x0A, 1, 9, 3, 0xDE, 0xAD},
       {"Kolize: Místo=02 Komu=0A Pocatek=01 Konec=09 Zprac=03 Data=DEAD"}},
      // Fewer than five bytes: what came, after the read error.
      {{17, 3, 1, 2, 3}, {"Chyba čtení", "Kolize: Data=010203"}},
      {{26, 0x34, 0x12}, {}},
      {{27, 0x2A, 0x00}, {"Hledám 0x2A"}},
      {{255}, {"Reset"}},
      {{200}, {"Neznámá odpověď:200"}},
  };
  for (const Case& c : cases) {
    // Clears the previous case's records and lines, since the checks below look at everything the
    // tester holds.
    tester->SmazatButtonClick();
    Pass({c.reply});
    EXPECT_EQ(Statuses(), c.lines) << int(c.reply[0]);
    for (const std::string& l : c.lines) {
      const auto lines = Lines();
      EXPECT_NE(std::find(lines.begin(), lines.end(), l), lines.end()) << l;
    }
  }
}

TEST_F(TesterTest, TheLoopPollsWhenTheQueueRunsDryAndEndsAtReplySix) {
  // Three replies in one chunk: the poll goes out once all are read.
  bus.ClearTrace();
  // The three codes form one injected chunk but are three replies of one byte each. The result is
  // false because the poll that follows is answered by 6, which says that nothing more is stored.
  EXPECT_FALSE(Pass({{2, 3, 7}}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Úspěch", "Neúspěch", "Buffer full"}));
  const auto writes = PcWrites();
  ASSERT_FALSE(writes.empty());
  for (const Bytes& w : writes) EXPECT_EQ(w, (Bytes{8, 2}));
  // The last reply the configurator sent was 6, and nothing waits.
  const auto& trace = bus.Trace();
  ASSERT_FALSE(trace.empty());
  EXPECT_FALSE(trace.back().fromPc);
  EXPECT_EQ(trace.back().bytes, (Bytes{6}));
  EXPECT_EQ(Hw().usb.RxQueue(), 0u);

  // A pass that reads only reply 6 returns false and polls nothing.
  bus.ClearTrace();
  EXPECT_FALSE(Pass({{6}}));
  EXPECT_TRUE(PcWrites().empty());
  // Nothing waiting: false at once, nothing sent.
  EXPECT_FALSE(tester->ReceiveConfiguratorReplies());
  EXPECT_TRUE(PcWrites().empty());
}

TEST_F(TesterTest, ASilentConfiguratorEndsThePass) {
  // A silent configurator still delivers what is injected, but does not answer the poll. The pass
  // must then give up by itself, and it returns true because no reply 6 ended it.
  bus.SetSilent(true);
  const int64_t start = clock.NowMs();
  EXPECT_TRUE(Pass({{2}}));
  EXPECT_EQ(Statuses(), std::vector<std::string>{"Úspěch"});
  // The measured time includes the 11.1 ms that Pass itself lets go by, so the wait for the
  // missing answer has to fit in the rest of two timer intervals.
  EXPECT_LE(clock.NowMs() - start, 2 * Tester::kIntervalMs);
}

TEST_F(TesterTest, DebugModeListsTheTrafficOfOtherDevices) {
  bus.AddGeneric(10, 31);
  // Opening the window with 0 switches the configurator to debug mode, in which it also reports
  // frames between other devices.
  tester->FormShow(0);
  EXPECT_EQ(bus.ConfiguratorMode(), 0xA5);
  EXPECT_TRUE(Statuses().empty());
  tester->SmazatButtonClick();
  // A device asks device 10 for its type; both frames are heard.
  const Bytes request = Frame({1, 10, 20, 0, 0, 9, 0});
  bus.InjectBusFrame(request, clock.NowUs() + 1000);
  clock.AdvanceTo(clock.NowUs() + 20'000);
  tester->ReceiveConfiguratorReplies();
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]->Raw(), Hex(request));
  EXPECT_EQ(frames[1]->Raw().substr(0, 6), "07140A");  // the answer to 20
  // One pass must fetch both frames; none may stay stored in the configurator.
  EXPECT_EQ(bus.StoredFrames(), 0);
  // Rendered in the messages view.
  const auto lines = Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("Config Komu=0A Odkud=14 Delka=07 UID=00", 0), 0u) << lines[0];
}

TEST_F(TesterTest, ABrokenFrameIsListedAfterTheReadError) {
  // Only three bytes of the frame come.
  Pass({{5, 3, 0, 10}});
  ASSERT_EQ(Statuses(), std::vector<std::string>{"Chyba čtení"});
  ASSERT_EQ(Frames().size(), 1u);
  EXPECT_EQ(Frames()[0]->Raw(), "03000A");
  // The length byte says more than arrives.
  tester->SmazatButtonClick();
  // The length byte says 12 and six bytes come. They are kept as a frame just as they arrived, so
  // the listing still shows what was heard.
  Pass({{5, 3, 0, 10, 12, 0, 1}});
  ASSERT_EQ(Statuses(), std::vector<std::string>{"Chyba čtení"});
  EXPECT_EQ(Frames()[0]->Raw(), "03000A0C0001");
}

TEST_F(TesterTest, AHardwareDeltaStandsOnEveryFrameUntilTheNextReport) {
  const Bytes a = Frame({3, 255, 10, 0, 0, 1, 2, 0});
  const Bytes b = Frame({3, 255, 11, 0, 0, 1, 2, 0});
  // The value comes low byte first: 34 12 is 0x1234, or 4660. It stands on both frames that
  // follow, and reply 17 ends it. 01 00 then sets 1, and FF FF ends it again, so the last frame
  // falls back to the software delta.
  Pass({{26, 0x34, 0x12},
        Reply5(a),
        Reply5(b),
        {17, 5, 0, 0, 0, 0, 0},
        Reply5(a),
        {26, 0x01, 0x00},
        Reply5(b),
        {26, 0xFF, 0xFF},
        Reply5(a)});
  const auto f = Frames();
  ASSERT_EQ(f.size(), 5u);
  // Day, month and hour may have one or two digits, as the local time zone decides them. The
  // anchors make sure that no hardware delta stands beside the software one.
  const std::regex sw(R"(^t=\d{1,2}\.\d{1,2}\. \d{1,2}:\d\d:\d\d\.\d{3} SWDelta=\d+$)");
  EXPECT_NE(f[0]->Time().find(" HWDelta=4660"), std::string::npos) << f[0]->Time();
  EXPECT_NE(f[1]->Time().find(" HWDelta=4660"), std::string::npos);
  EXPECT_TRUE(std::regex_match(f[2]->Time(), sw)) << f[2]->Time();
  EXPECT_NE(f[3]->Time().find(" HWDelta=1"), std::string::npos);
  EXPECT_TRUE(std::regex_match(f[4]->Time(), sw)) << f[4]->Time();
}

TEST_F(TesterTest, SoftwareDeltaCountsFromThePreviousFrame) {
  // Clearing also restarts the delta, so the first frame counts 250 ms from here.
  tester->SmazatButtonClick();
  clock.SleepMs(250);
  tester->AddListingLine(rkFrame, "0300FF0800010203", true);
  clock.SleepMs(40);
  tester->AddListingLine(rkStatus, "x", true);
  clock.SleepMs(60);
  tester->AddListingLine(rkFrame, "0300FF0800010203", true);
  const auto& r = tester->Records();
  EXPECT_NE(r[0].Time().find(" SWDelta=250"), std::string::npos) << r[0].Time();
  // A status line gets a delta but does not become the new reference. The frame after it counts 40
  // + 60 = 100 ms from the frame before, not 60 from the status line.
  EXPECT_NE(r[1].Time().find(" SWDelta=40"), std::string::npos) << r[1].Time();
  EXPECT_NE(r[2].Time().find(" SWDelta=100"), std::string::npos) << r[2].Time();
}

TEST_F(TesterTest, AcceptFramesShowOnlyWhilePotvrzeniIsChecked) {
  tester->AddListingLine(rkFrame, Hex(Frame({2, 255, 10, 0, 0, 0})), true);
  tester->AddListingLine(rkFrame, Hex(Frame({3, 255, 10, 0, 0, 1, 2, 0})), true);
  // Hiding concerns the listing alone: the record is stored in either case, which is why the line
  // can come back below.
  EXPECT_EQ(tester->Records().size(), 2u);
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);  // the frame and the empty last line
  EXPECT_EQ(lines[0].rfind("Byte ", 0), 0u);
  tester->Options.Potvrzeni = true;
  // A changed option reaches lines that are already listed when the listing is rendered again from
  // the records.
  tester->RerenderListing();
  lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("Accept ", 0), 0u);
  EXPECT_EQ(lines[1].rfind("Byte ", 0), 0u);
}

TEST_F(TesterTest, TheFilterHidesStatusLinesAndShowsNothingWithoutText) {
  tester->AddListingLine(rkStatus, "Úspěch", true);
  tester->AddListingLine(rkFrame, Hex(Frame({3, 255, 10, 0, 0, 1, 2, 0})), true);
  tester->AddListingLine(rkFrame, Hex(Frame({4, 255, 12, 0, 0, 1, 2, 0})), true);
  tester->Options.Filtr = true;
  tester->RerenderListing();
  // An active filter without text matches no record at all, so not even the empty last line is
  // left.
  EXPECT_EQ(listing.model.LineCount(), 0u);
  // The filter searches the rendered text, so the address is given the way the listing prints it:
  // 12 as 0C.
  tester->Options.FiltrText = "Odkud=0C";
  tester->RerenderListing();
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("Array Komu=FF Odkud=0C", 0), 0u) << lines[0];
  // A new line is filtered as it arrives; a status line never shows.
  tester->AddListingLine(rkStatus, "Odkud=0C", true);
  tester->AddListingLine(rkFrame, Hex(Frame({3, 255, 10, 0, 0, 1, 2, 0})), true);
  EXPECT_EQ(Lines(), lines);
  tester->Options.Filtr = false;
  tester->RerenderListing();
  // Five records were added in all, each with one line, plus the empty last line. Those the filter
  // kept out had been stored all the same.
  EXPECT_EQ(listing.model.LineCount(), 6u);
}

TEST_F(TesterTest, NamesKeepTheirSourceWhileTheOutputSettingChanges) {
  TesterIdTables& ids = MessageDecoder().Ids;
  ids.TypeName[10] = "Zdroj";
  ids.Description[10] = "Chodba";
  const std::string fromTen = Hex(Frame({3, 255, 10, 0, 0, 1, 2, 0}));
  const std::string broadcast = Hex(Frame({3, 0, 33, 0, 0, 1, 2, 0}));
  // The setting in force when a frame arrives decides where its names come from: the description
  // under 3, the type name under 0. The record keeps that choice, while the setting at rendering
  // time decides whether the names line is shown.
  tester->Options.Output = 3;
  tester->AddListingLine(rkFrame, fromTen, true);
  tester->Options.Output = 0;
  tester->AddListingLine(rkFrame, fromTen, true);
  tester->AddListingLine(rkFrame, broadcast, true);
  EXPECT_EQ(Lines().size(), 5u);  // one names line, from setting 3

  tester->Options.Output = 1;
  tester->RerenderListing();
  auto lines = Lines();
  // All three records now have a names line and a message line, and the empty last line makes
  // seven. Address 0 is named as everyone; an address without a table entry shows as a question
  // mark.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "Chodba -> ?");
  EXPECT_EQ(lines[2], "Zdroj -> ?");
  EXPECT_EQ(lines[4], "? -> Všem");
  EXPECT_EQ(lines[5].rfind("Byte Komu=00 Odkud=21", 0), 0u);
}

TEST_F(TesterTest, SettingTwoAndAboveShowTheErrorsLineAndTheCommandsView) {
  // A description that reads past the frame.
  testing::WorkingFolder folder;
  folder.Write("MessageDecoder/Messages.xml",
               R"(<M><Message Type="3"><Param Pos="5" Type="Byte">)"
               R"(<Value Value="*" Display="Num" Count="A3"/></Param></Message></M>)");
  MessageDecoder().Settings.Folder = "MessageDecoder/";
  MessageDecoder().Ids.TypeName[10] = "Zdroj";
  tester->AddListingLine(rkFrame, Hex(Frame({3, 255, 10, 0, 0, 7, 3, 0})), true);
  const TRadek& r = tester->Records().back();
  // The expected lines are built from the record's own decoded texts, so the loop checks which
  // texts each setting shows and in what order, not the decoding itself.
  const TRadekTexts t = DecodeRecord(r);
  for (int output = 0; output <= 4; ++output) {
    tester->Options.Output = output;
    tester->RerenderListing();
    const auto lines = Lines();
    std::vector<std::string> want;
    if (output >= 1 && !t.Names.empty()) want.push_back(t.Names);
    if (output >= 2 && !t.Decoded.Errors.empty()) want.push_back(t.Decoded.Errors);
    std::string view;
    const std::string& styled = output >= 2 ? t.Decoded.Commands : t.Decoded.Messages;
    for (size_t i = 0; i < styled.size(); ++i) {
      // The styled text carries pairs of a mark and a style code. Both are skipped here, because
      // the listing turns them into attributes and not into characters.
      if (styled[i] == kStyleMark) {
        ++i;
        continue;
      }
      view += styled[i];
    }
    want.push_back(view);
    want.push_back("");
    EXPECT_EQ(lines, want) << output;
  }
  // Without this the loop could pass on a frame that decodes cleanly, and the errors line would go
  // untested.
  EXPECT_FALSE(t.Decoded.Errors.empty());
  // "Časy" puts the time line first.
  tester->Options.Casy = true;
  tester->RerenderListing();
  EXPECT_EQ(Lines()[0], r.Time());
}

TEST_F(TesterTest, StylesPickTheirAttributesAndAMarkAtTheEndEndsTheText) {
  std::string s;
  s += kStyleMark;
  s += char(dsType);
  s += "Typ";
  s += kStyleMark;
  s += char(105);  // palette colour 5
  s += "P";
  s += kStyleMark;
  s += char(77);  // no attribute: unchanged
  s += "Q";
  s += kStyleMark;
  s += char(dsBadChecksum);
  EXPECT_EQ(StyleAttribute(dsType, taStatus), taTyp);
  EXPECT_EQ(StyleAttribute(dsNames, taStatus), taZarizeni);
  // Codes from 100 up pick a palette colour, so 115 is colour 15. A code without an attribute,
  // such as 11, gives back the attribute passed in.
  EXPECT_EQ(StyleAttribute(115, taStatus), taColor0 + 15);
  EXPECT_EQ(StyleAttribute(11, taTime), taTime);
  tester->RenderStyled(s);
  ASSERT_GE(listing.model.LineCount(), 1u);
  EXPECT_EQ(listing.model.Line(0), "TypPQ");
  const auto runs = listing.model.Runs(0);
  // The unknown code 77 still starts a run, which is why there are three, but it keeps Color5 for
  // it. The mark at the end has no text behind it and adds none.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(listing.model.Kind(runs[0].kind).name, "fmtTyp");
  EXPECT_EQ(listing.model.Kind(runs[1].kind).name, "Color5");
  EXPECT_EQ(listing.model.Kind(runs[2].kind).name, "Color5");
  EXPECT_EQ(runs[2].end, 5u);
}

TEST_F(TesterTest, AFailingReadStopsReceivingAndClosesTheLink) {
  tester->PrijimatButtonClick();
  ASSERT_TRUE(tester->TimerEnabled());
  // The adapter goes away while the timer is running, so the failure comes up inside a timer pass
  // and has to be handled there: stop the timer, close the link, add a status line and show one
  // error box with Abort alone.
  bus.FaultAt(clock.NowUs() + 150'000, [this] { bus.Unplug(); });
  clock.RunFor(400);
  EXPECT_FALSE(tester->TimerEnabled());
  EXPECT_FALSE(tester->Receiving());
  EXPECT_FALSE(IsUsbOpen());
  ASSERT_FALSE(Statuses().empty());
  EXPECT_EQ(Statuses().back(), "Chyba FTDI");
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.back().kind, MsgKind::Error);
  EXPECT_EQ(ui.messages.back().text, "Chyba FTDI");
  EXPECT_EQ(ui.messages.back().buttons, unsigned(mbAbort));
  // Přijímat with the link closed does nothing.
  const size_t shown = ui.messages.size();
  tester->PrijimatButtonClick();
  EXPECT_FALSE(tester->TimerEnabled());
  EXPECT_EQ(ui.messages.size(), shown);
}

TEST_F(TesterTest, TheTimerPassesEachTickAndSkipsATickWhileTheLinkIsHeld) {
  tester->PrijimatButtonClick();
  EXPECT_TRUE(tester->TimerEnabled());
  bus.InjectReply({2}, clock.NowUs() + 30'000);
  {
    // The reply arrives after 30 ms and waits in the queue while the link is held. Leaving the
    // block releases the link, and the next tick then picks the reply up.
    const LinkHold held;
    clock.RunFor(250);
    EXPECT_TRUE(Statuses().empty());
  }
  clock.RunFor(100);
  EXPECT_EQ(Statuses(), std::vector<std::string>{"Úspěch"});
  tester->ZastavitButtonClick();
  EXPECT_FALSE(tester->TimerEnabled());
  bus.InjectReply({3}, clock.NowUs() + 1000);
  clock.RunFor(300);
  EXPECT_EQ(Statuses().size(), 1u);
}

TEST_F(TesterTest, TheModeFrameAndAMissingReply) {
  bus.ClearTrace();
  EXPECT_EQ(tester->SendMode(2), TesterModeResult::Ok);
  EXPECT_EQ(bus.ConfiguratorMode(), 0xAA);
  // The mode goes out as three bytes: code 9, the length 3 of the whole command and the mode byte,
  // which is AA for 2 and A5 for 0.
  EXPECT_EQ(PcWrites().front(), (Bytes{9, 3, 0xAA}));
  bus.SetSilent(true);
  // With no answer to the mode command, opening the window leaves a status line and no message
  // box.
  tester->FormShow(0);
  EXPECT_EQ(Statuses(), std::vector<std::string>{kModeFailedText});
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TesterTest, AwaitedReplyAndFrameAreClearedOnArrival) {
  const Bytes frame = Frame({6, 255, 10, 0, 3, 3, 1, 2, 3, 0});
  tester->AwaitedReply = 2;
  tester->AwaitedFrameType = 6;
  // Neither the reply code 3 nor the frame type 3 is the awaited one, so both waits must outlast
  // this pass. The next pass brings the matching 2 and 6, sets both to 0 and keeps the frame.
  Pass({{3}, Reply5(Frame({3, 255, 10, 0, 0, 1, 2, 0}))});
  EXPECT_EQ(tester->AwaitedReply, 2);
  EXPECT_EQ(tester->AwaitedFrameType, 6);
  Pass({{2}, Reply5(frame)});
  EXPECT_EQ(tester->AwaitedReply, 0);
  EXPECT_EQ(tester->AwaitedFrameType, 0);
  EXPECT_EQ(
      Bytes(tester->CapturedFrame.begin(), tester->CapturedFrame.begin() + long(frame.size())),
      frame);
}

TEST_F(TesterTest, SmazatDropsTheRecordsAndTheListing) {
  Pass({{2}, {3}});
  tester->SmazatButtonClick();
  EXPECT_TRUE(tester->Records().empty());
  EXPECT_EQ(listing.model.LineCount(), 0u);
}

TEST_F(TesterTest, ABusyBusIsListedWholeInWireOrder) {
  bus.AddGeneric(10, 31);
  bus.AddGeneric(11, 31);
  // The devices' own traffic is reported as well, so the count below picks out the injected frames
  // by their first three bytes.
  tester->FormShow(0);  // debug mode: every frame on the bus is reported
  // Reply 4, reply 5 and 8 frame bytes a frame, 10 bits a byte.
  const int lineMax = bus.usbBaud / 10 / 10;
  for (const int perSecond : {50, 200, 500, lineMax}) {
    tester->SmazatButtonClick();
    const int sent = perSecond;  // one second
    const int64_t start = clock.NowUs() + 10'000;
    for (int i = 0; i < sent; ++i)
      bus.InjectBusFrame({3, 12, 10, 8, 0, 1, uint8_t(i), uint8_t(i >> 8)},
                         start + int64_t(i) * 1'000'000 / perSecond);
    tester->PrijimatButtonClick();
    // The frames take one second; the other half is there to drain what has piled up.
    clock.RunFor(1500);
    tester->ZastavitButtonClick();
    int listed = 0, last = -1;
    bool inOrder = true;
    for (const TRadek* f : Frames()) {
      if (f->Data.compare(0, 3, "\x03\x0C\x0A") != 0) continue;
      // Byte 7 is the sum the bus fills in.
      const int n = uint8_t(f->Data[6]);
      // Just the low byte of the counter can be compared, so the expected number wraps from 255 to
      // 0. Starting at -1 makes 0 the first one. A gap of exactly 256 frames would slip through
      // here, but the total below catches it.
      inOrder = inOrder && n == ((last + 1) & 0xFF);
      last = n;
      ++listed;
    }
    EXPECT_EQ(listed, sent) << perSecond;
    EXPECT_TRUE(inOrder) << perSecond;
    // The text behind the check is evaluated on failure alone, so taking the first status line of
    // an empty list does not happen.
    EXPECT_TRUE(Statuses().empty()) << perSecond << ": " << Statuses().front();
    EXPECT_EQ(bus.StoredFrames(), 0);
  }
  // A quiet bus is polled once a tick again.
  bus.ClearTrace();
  tester->PrijimatButtonClick();
  clock.RunFor(1000);
  tester->ZastavitButtonClick();
  // A quiet pass must stop at the first reply 6. If it kept polling until the next tick, far more
  // writes than this would pile up in a second.
  EXPECT_LE(PcWrites().size(), 12u);
}

TEST_F(TesterTest, ClosingEndsReceivingAlsoForAPassUnderWayOrAScriptThatResumes) {
  tester->PrijimatButtonClick();
  ASSERT_TRUE(tester->TimerEnabled());
  tester->Close();
  // A script suspends and resumes the timer around its own work. Resuming must not bring back a
  // timer that Close has turned off.
  tester->SuspendTimer();
  tester->ResumeTimer();
  EXPECT_FALSE(tester->TimerEnabled());
  EXPECT_FALSE(tester->Receiving());
  // Closed while a pass answers the window: the pass ends, the timer stays off.
  tester->PrijimatButtonClick();
  bus.AddGeneric(10, 31);
  tester->FormShow(0);
  // The frames come 1.8 ms apart and last about 719 ms, longer than the 700 ms run below. The pass
  // therefore stays busy and gives the window turns, in one of which Close is called.
  for (int i = 0; i < 400; ++i)
    bus.InjectBusFrame({3, 12, 10, 8, 0, 1, uint8_t(i), 0}, clock.NowUs() + 1000 + i * 1800);
  bool closed = false;
  ui.onProcessMessages = [&] {
    if (!closed) tester->Close();
    closed = true;
  };
  clock.RunFor(700);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(tester->TimerEnabled());
  EXPECT_FALSE(tester->PassRunning());
}

TEST_F(TesterTest, RecordsOverTheCapGoOldestFirstWithTheirLinesAndAreCounted) {
  int told = 0;
  tester->OnDropped = [&] { ++told; };
  tester->SetMaxRecords(3);
  tester->Options.Casy = true;  // two lines a frame
  for (int i = 0; i < 5; ++i)
    tester->AddListingLine(rkFrame, Hex(Frame({3, 255, uint8_t(10 + i), 0, 0, 1, 2, 0})), true);
  tester->AddListingLine(rkStatus, "Úspěch", true);
  ASSERT_EQ(tester->Records().size(), 3u);
  // Five frames and one status line are six records; with room for three, the first three go, and
  // the callback runs once for each.
  EXPECT_EQ(tester->DroppedRecords(), 3u);
  EXPECT_EQ(told, 3);
  // Senders 10 to 12 are gone, so the oldest one kept comes from 13, hex 0D.
  EXPECT_EQ(tester->Records().front().Raw().substr(0, 6), "03FF0D");
  // The listing holds the kept records' lines only, in order.
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], tester->Records()[0].Time());
  EXPECT_NE(lines[1].find("Odkud=0D"), std::string::npos) << lines[1];
  EXPECT_NE(lines[3].find("Odkud=0E"), std::string::npos) << lines[3];
  EXPECT_EQ(lines[4], "Úspěch");
  EXPECT_EQ(lines[5], "");
  // A hidden record holds no lines: dropping it leaves the listing whole.
  tester->AddListingLine(rkFrame, Hex(Frame({2, 255, 10, 0, 0, 0})), true);
  // The accept frame is stored without a line and pushes out the frame from 0D with its two lines.
  // Left are two lines for 0E, the status line and the empty one.
  EXPECT_EQ(Lines().size(), 4u);
  // A lower cap drops at once; Smazat starts the count again.
  tester->SetMaxRecords(1);
  EXPECT_EQ(tester->Records().size(), 1u);
  // Three from before, one for the accept frame and two for the lower cap. The one record kept is
  // the hidden accept frame, so the listing shows no text.
  EXPECT_EQ(tester->DroppedRecords(), 6u);
  EXPECT_EQ(Lines(), std::vector<std::string>{""});
  tester->SmazatButtonClick();
  EXPECT_EQ(tester->DroppedRecords(), 0u);
  EXPECT_TRUE(tester->Records().empty());
}

// Status records: one listing line each, "s" and the number.
static std::vector<std::string> StatusLines(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i < to; ++i) out.push_back("s" + std::to_string(i));
  out.push_back("");
  return out;
}

TEST_F(TesterTest, ClearingOrCuttingALargeStoreFreesItInStepsAndKeepsTheNewest) {
  struct Case {
    const char* name;
    std::function<void(Tester&)> act;
    std::vector<std::string> lines;
    uint64_t dropped;
  };
  const int n = 120'000;  // more than one step frees
  const Case cases[] = {
      {"Smazat", [](Tester& t) { t.SmazatButtonClick(); }, {}, 0},
      {"cap far below the store", [](Tester& t) { t.SetMaxRecords(1000); },
       StatusLines(n - 1000, n), uint64_t(n - 1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tester = std::make_unique<Tester>(listing);
    // Raised to the top so that nothing is dropped while the store fills; the drop counts below
    // then come from the action alone.
    tester->SetMaxRecords(Tester::kMaxRecordsCap);
    // The listing outlives the tester that was just replaced, so the previous case's lines have to
    // be removed by hand.
    listing.model.Clear();
    for (int i = 0; i < n; ++i) tester->AddListingLine(rkStatus, "s" + std::to_string(i), true);
    const size_t full = tester->RecordBytesHeld();
    c.act(*tester);
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(tester->Records().size(), c.lines.empty() ? 0u : c.lines.size() - 1);
    EXPECT_EQ(tester->DroppedRecords(), c.dropped);
    // The rest goes while the window runs, a step at a time.
    EXPECT_TRUE(tester->FreeingRecords());
    clock.RunFor(1);
    EXPECT_TRUE(tester->FreeingRecords());
    clock.RunFor(50);
    EXPECT_FALSE(tester->FreeingRecords());
    // Their memory went back, all but the chunk the records kept are in.
    EXPECT_GE(full, 5 * ChunkArena::kChunkBytes);
    EXPECT_LE(tester->RecordBytesHeld(), 2 * ChunkArena::kChunkBytes);
    // New records arrive meanwhile and after as usual.
    tester->AddListingLine(rkStatus, "po", true);
    EXPECT_EQ(tester->Records().back().Raw(), "po");
  }
}

TEST_F(TesterTest, TheCapStopsAtWhatTheProgramCanHold) {
  // A cap of 0 is raised to 1, and one above the maximum is lowered to it.
  for (const auto& [asked, kept] : std::vector<std::pair<size_t, size_t>>{
           {0, 1}, {5000, 5000}, {Tester::kMaxRecordsCap + 1, Tester::kMaxRecordsCap}}) {
    tester->SetMaxRecords(asked);
    EXPECT_EQ(tester->MaxRecords(), kept) << asked;
  }
}

TEST_F(TesterTest, RecordsDroppedDuringAReRenderTakeOnlyTheLinesItGaveThem) {
  const int n = int(2 * Tester::kRerenderStep + 500);
  for (int i = 0; i < n; ++i) tester->AddListingLine(rkStatus, "s" + std::to_string(i), true);
  int turns = 0;
  // In the first turn the cap drops the rendered records and some not
  // rendered yet.
  const int kept = int(Tester::kRerenderStep + 200);
  ui.onProcessMessages = [&] {
    if (++turns == 1) tester->SetMaxRecords(size_t(kept));
  };
  tester->RerenderListing();
  EXPECT_GE(turns, 1);
  EXPECT_EQ(Lines(), StatusLines(n - kept, n));
}

TEST_F(TesterTest, ALongReRenderLetsTheWindowAnswerAndKeepsTheOrder) {
  // Three full steps and a rest, so the re-render gives the window at least three turns.
  const int n = int(3 * Tester::kRerenderStep + 10);
  for (int i = 0; i < n; ++i)
    tester->AddListingLine(rkFrame, Hex(Frame({3, 255, 10, 0, 0, 1, uint8_t(i), 0})), true);
  std::vector<std::string> whole = Lines();
  int turns = 0;
  // The window's turns: a script line arrives, then the user changes the
  // output setting again.
  ui.onProcessMessages = [&] {
    ++turns;
    if (turns == 1) tester->AddListingLine(rkStatus, "Ze skriptu", true);
    if (turns == 2) {
      tester->Options.Output = 0;
      // Starts a second re-render from inside the first. The later setting must win for all lines,
      // with no record listed twice or left out.
      tester->RerenderListing();
    }
  };
  tester->Options.Output = 2;
  tester->RerenderListing();
  EXPECT_GE(turns, 3);
  // The script's line takes the place of the empty last line, and a new empty one follows it. It
  // belongs at the end although it arrived when just a part was rendered.
  whole.back() = "Ze skriptu";
  whole.push_back("");
  EXPECT_EQ(Lines(), whole);
  // Smazat in a turn ends the re-render with an empty listing.
  turns = 0;
  ui.onProcessMessages = [&] {
    if (++turns == 1) tester->SmazatButtonClick();
  };
  tester->RerenderListing();
  // Clearing ends the outer re-render right there; going on would walk records that no longer
  // exist and ask for further turns.
  EXPECT_EQ(turns, 1);
  EXPECT_EQ(listing.model.LineCount(), 0u);
  EXPECT_TRUE(tester->Records().empty());
}

TEST_F(TesterTest, AFrameKeepsItsBytesAndArrivalNotItsTexts) {
  tester->AddListingLine(rkFrame, "0300ff0800010203", true);
  tester->AddListingLine(rkFrame, "03ZZ", true);
  const TRadek& r = tester->Records()[0];
  // The explicit length is needed because the second byte is zero, which would end a plain string
  // literal after one character.
  EXPECT_EQ(r.Data, std::string("\x03\x00\xFF\x08\x00\x01\x02\x03", 8));
  EXPECT_EQ(r.Raw(), "0300FF0800010203");
  // Hex text is read up to the first bad pair, so 03 is kept and ZZ dropped. Raw() writes the text
  // anew from the bytes, which is why the lower-case input above comes back in capitals.
  EXPECT_EQ(tester->Records()[1].Raw(), "03");
  // What the record holds beyond its bytes is a few words.
  EXPECT_LE(sizeof(TRadek), 64u);
}

}  // namespace
}  // namespace vemo
