// The auto-send scripts: hex text rules, the frames they write, and scripts
// run on a thread of their own against the simulated configurator while the
// tester receives on this (the window) thread, both on the virtual clock.
#include "tools/AutoSend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "buslink/tests/support/BusBytes.h"
#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/TestPaths.h"
#include "tools/AutoSendDeclarations.h"

namespace vemo {
namespace {

using sim::Bytes;

TEST(AutoSendHexText, GetIndexReadsOneOrTwoDigitBytes) {
  struct Case {
    std::string s;
    int index;
    int value;
    HexTextError error;
  };
  // Digits are paired from the left and a space ends a byte early. "0A5FF" is therefore 0A, 5F and
  // a lone F, read as 0F, while "0A 5 FF" has 5 at index 1. An index past the text gives -1
  // without an error; one outside 0 to 255 is an error of its own.
  const Case cases[] = {
      {"0A 5 FF", 1, 5, HexTextError::None},     {"0A 5 FF", 2, 0xFF, HexTextError::None},
      {"0A5FF", 1, 0x5F, HexTextError::None},    {"0A5FF", 2, 0x0F, HexTextError::None},
      {"  ab  c", 1, 0x0C, HexTextError::None},  {"0A", 3, -1, HexTextError::None},
      {"", 0, -1, HexTextError::None},           {"0G", 0, -1, HexTextError::HexString},
      {"0A ZZ", 1, -1, HexTextError::HexString}, {"0A", 256, -1, HexTextError::OutOfIndex},
      {"0A", -1, -1, HexTextError::OutOfIndex},
  };
  for (const Case& c : cases) {
    HexTextError e;
    EXPECT_EQ(HexTextByte(c.s, c.index, e), c.value) << c.s << " " << c.index;
    EXPECT_EQ(e, c.error) << c.s << " " << c.index;
  }
}

TEST(AutoSendHexText, SetIndexReplacesOrExtends) {
  struct Case {
    std::string s;
    int index, value;
    std::string result;
    HexTextError error;
  };
  // The value keeps its low 8 bits: 300 is 0x12C and is written as 2C. Missing bytes before the
  // index are filled with 00. A replaced byte gets two digits while its neighbours keep their
  // form, so "1 2" becomes "1 0A". On an error the text stays as it was, also when the bad digit
  // lies before the index.
  const Case cases[] = {
      {"01 02", 4, 300, "01 02 00 00 2C", HexTextError::None},
      {"1 2", 0, 255, "FF 2", HexTextError::None},
      {"1 2", 1, 0x0a, "1 0A", HexTextError::None},
      {"", 2, 1, "00 00 01", HexTextError::None},
      {"01 ", 1, 2, "01 02", HexTextError::None},
      {"0A5", 2, 7, "0A5 07", HexTextError::None},
      {"01 02", 256, 1, "01 02", HexTextError::OutOfIndex},
      {"01 X2", 3, 1, "01 X2", HexTextError::HexString},
  };
  for (const Case& c : cases) {
    std::string s = c.s;
    EXPECT_EQ(SetHexTextByte(s, c.index, c.value), c.error) << c.s;
    EXPECT_EQ(s, c.result) << c.s;
  }
}

TEST(AutoSendHexText, ConfiguratorFramesCarryTheScriptsBytesUnchanged) {
  // The arguments are 7 and then 3, but the frame carries them the other way round, after the
  // command and the length 4 + 7 = 11. Data bytes such as FF, 08 and 1B go out without any
  // escaping.
  EXPECT_EQ(RepeatSendFrame(7, 3, "0A FF 08 00 09 00 1B"),
            (Bytes{17, 11, 3, 7, 0x0A, 0xFF, 0x08, 0x00, 0x09, 0x00, 0x1B}));
  // Command 30 has one more header byte, the first argument, placed last before the data. "ABC" is
  // AB and a lone C, so the length is 5 + 2 = 7.
  EXPECT_EQ(RepeatSendIntFrame(2, 7, 3, "ABC"), (Bytes{30, 7, 3, 7, 2, 0xAB, 0x0C}));
  // Low 8 bits; a single digit before another character is a byte.
  EXPECT_EQ(RepeatSendFrame(0x107, 0x203, "1,2;G 3"), (Bytes{17, 7, 3, 7, 1, 2, 3}));
  // 251 bytes fit command 17, 250 command 30; one more and nothing is sent.
  std::string full;
  // 251 bytes and the four header bytes of command 17 make 255, the most a one-byte length can
  // tell. With the five of command 30 the same text would need 256.
  for (int i = 0; i < 251; ++i) full += "00";
  EXPECT_EQ(RepeatSendFrame(0, 1, full).size(), 255u);
  EXPECT_TRUE(RepeatSendIntFrame(0, 0, 1, full).empty());
  EXPECT_TRUE(RepeatSendFrame(0, 1, full + "00").empty());
}

TEST(AutoSendHexText, ValReadsIntegerTextAndTheErrorPosition) {
  struct Case {
    std::string s;
    int x, err;
  };
  // The error position counts from 1, and 0 means the whole text was read. "12a" fails at position
  // 3 and gives 0, not 12. An empty text fails at 1.
  const Case cases[] = {{"123", 123, 0}, {" -$1F", -31, 0}, {"0x10", 16, 0},
                        {"12a", 0, 3},   {"", 0, 1},        {"%101", 5, 0}};
  for (const Case& c : cases) {
    // Both start at 99, so a result that was never written does not pass for a 0.
    int32_t x = 99, err = 99;
    ValText(c.s, x, err);
    EXPECT_EQ(x, c.x) << c.s;
    EXPECT_EQ(err, c.err) << c.s;
  }
}

// The auto-send window's part played by the test: result lines, and the
// window thread's queue of calls posted by the script thread.
class AutoSendTest : public testing::SimFixture, public AutoSendWindow {
 protected:
  LogModelListing listing;
  std::unique_ptr<Tester> tester;
  std::unique_ptr<AutoSend> script;
  std::vector<std::string> results;
  std::thread worker;
  // Written by the script thread and read by the window thread without a lock, hence atomic.
  std::atomic<bool> ended{true};
  std::mutex callsMutex;
  std::deque<std::function<void()>> calls;
  // Taken while the fixture is built, on the thread that runs the test and so plays the window.
  std::thread::id windowThread = std::this_thread::get_id();

  void SetUp() override {
    SimFixture::SetUp();
    tester = std::make_unique<Tester>(listing);
    tester->WallClockMs = [] { return int64_t(1'700'000'000'000); };
    script = std::make_unique<AutoSend>(*tester, *this,
                                        [this](const std::function<void()>& fn) { OnWindow(fn); });
    // Lets the clock run the posted calls while the window thread waits inside it. The script
    // thread blocks until its call is served, so without this the two could wait for each other.
    clock.SetServeCalls([this] { Serve(); });
  }
  // The script is stopped and joined first, because destroying a joinable std::thread ends the
  // program. The script then goes before the tester it refers to, and the hook that captures this
  // fixture is removed last.
  void TearDown() override {
    if (worker.joinable()) {
      script->RequestStop();
      RunUntilEnded();
    }
    script.reset();
    tester.reset();
    clock.SetServeCalls({});
    SimFixture::TearDown();
  }

  void AddResult(const std::string& line) override { results.push_back(line); }
  void ClearResults() override { results.clear(); }

  // Runs `fn` on the window thread and returns when it is done. On that thread itself it is called
  // directly, as waiting for its own queue would never end. The queued lambda refers to `fn` and
  // `done` on this stack, which holds because the wait below outlasts the call.
  void OnWindow(const std::function<void()>& fn) {
    if (std::this_thread::get_id() == windowThread) {
      fn();
      return;
    }
    std::promise<void> done;
    {
      std::lock_guard lock(callsMutex);
      calls.push_back([&] {
        fn();
        done.set_value();
      });
    }
    // Told after the call is in the queue and the lock released, so whoever serves it finds it
    // there.
    clock.CallPending();
    done.get_future().wait();
  }
  void Serve() {
    for (;;) {
      std::function<void()> call;
      {
        // Held just to take one call out. The call runs unlocked, so the script thread can post
        // meanwhile and a call may use the queue itself.
        std::lock_guard lock(callsMutex);
        if (calls.empty()) return;
        call = std::move(calls.front());
        calls.pop_front();
      }
      call();
    }
  }

  bool Compile(const std::string& body) { return script->Compile(body); }
  // Compiles and starts the script on its thread, the tester receiving.
  void Start(const std::string& text) {
    // A failed ASSERT leaves this helper, not the test. `ended` is then still true, so Run's own
    // check passes and the failure recorded here is what shows.
    ASSERT_TRUE(Compile(text)) << (results.empty() ? "" : results[0]);
    tester->PrijimatButtonClick();
    // Set before the thread exists. Set later, it could overwrite the true of a script that has
    // already finished.
    ended = false;
    // The clock hears of the thread before it starts, so virtual time can take it into account
    // from its first step.
    clock.ThreadStarting();
    worker = std::thread([this] {
      script->Execute();
      ended = true;
      clock.ThreadEnded();
    });
  }
  // The window thread idles, its timers and calls served, until `ms` passed
  // or the script ended.
  void RunUntilEnded(int ms = 600'000) {
    // `ms` is virtual time, so the default of ten minutes costs little when a script hangs.
    const int64_t end = clock.NowMs() + ms;
    while (!ended && clock.NowMs() < end) {
      clock.RunFor(1);
      Serve();
    }
    // Joined only after the script has ended. Joining earlier would block the window thread while
    // the script waits for a call to be served there. The Serve after it takes what was posted
    // last.
    if (ended && worker.joinable()) worker.join();
    Serve();
  }
  void Run(const std::string& text) {
    Start(text);
    RunUntilEnded();
    ASSERT_TRUE(ended);
  }
  static Bytes Frame(Bytes b) {
    // Byte 3 is the length of the whole frame, counting the last byte, which callers leave 0 for
    // the sum. {1, 10, 255, 0, 0, 9, 0} gets 7 there.
    b[3] = uint8_t(b.size());
    return testing::WithSum(b);
  }
  std::vector<std::string> Statuses() const {
    std::vector<std::string> out;
    for (const TRadek& r : tester->Records())
      if (r.Kind == rkStatus) out.push_back(r.Raw());
    return out;
  }
  std::vector<Bytes> RepeatSends() const {
    std::vector<Bytes> out;
    // Command 17 comes from Message and 30 from IntMessage; the tester's other traffic is left
    // out.
    for (const auto& w : PcWrites())
      if (!w.empty() && (w[0] == 17 || w[0] == 30)) out.push_back(w);
    return out;
  }
};

TEST_F(AutoSendTest, TheSixteenRoutinesAreRegisteredByTheirDeclarations) {
  EXPECT_EQ(AutoSendDeclarations().size(), 16u);
  EXPECT_TRUE(Compile("program Test;\nbegin\nend."));
  // Names all sixteen routines once with their argument types. It is compiled and never run, so
  // the waits and sleeps cost nothing.
  EXPECT_TRUE(Compile(R"(var s, r: string; x, e: Integer;
begin
  s := IntToStr(-5) + IntToHex(255, 4); Val('12', x, e); x := Random(10);
  Sleep(1); DelayMs(1); Info(s); Clear; WriteText(s); DecodeMessage('01 02');
  x := GetIndex(s, 0); SetIndex(s, 0, 1); Message(0, 1, s); IntMessage(0, 0, 1, s);
  x := WaitForAnswer(1, 2, True); x := WaitForMessage(1, 3, 0, False, r);
end.)"));
  // A compile error lists the engine's message and nothing runs.
  EXPECT_FALSE(Compile("begin\n  Foo;\nend."));
  EXPECT_EQ(results, std::vector<std::string>{"[Error] (2:3): Unknown identifier 'Foo'"});
}

TEST_F(AutoSendTest, TheTextRoutinesAndTheirErrorsStopTheScript) {
  // Text errors found in GetIndex and SetIndex end the script: the error becomes a result line and
  // no later statement runs, so neither 'after' nor 'never' appears.
  Run(R"(var s: string; x, e: Integer;
begin
  Info(IntToStr(GetIndex('0A 5 FF', 1)) + ' ' + IntToStr(GetIndex('0A5FF', 1)) + ' ' +
       IntToStr(GetIndex('0A5FF', 2)) + ' ' + IntToStr(GetIndex('0A', 3)));
  s := '01 02'; SetIndex(s, 4, 300); Info(s);
  s := '1 2'; SetIndex(s, 0, 255); Info(s);
  Info(IntToHex(26, 4) + ' ' + IntToHex(-1, 2));
  Val('12x', x, e); Info(IntToStr(x) + ' ' + IntToStr(e));
  x := Random(1); Info(IntToStr(x));
  x := GetIndex('0G', 0);
  Info('after ' + IntToStr(x));
  Info('never');
end.)");
  // 95 and 15 are 5F and 0F, read from digits without spaces. The width of IntToHex is a minimum:
  // 26 is padded to 001A, while -1 keeps its eight digits. Random(1) can only give 0.
  EXPECT_EQ(results, (std::vector<std::string>{"5 95 15 -1", "01 02 00 00 2C", "FF 2",
                                               "001A FFFFFFFF", "0 3", "0", "Error:Hex string"}));
  results.clear();
  Run("var s: string;\nbegin s := '01'; SetIndex(s, 256, 1); Info('never'); end.");
  EXPECT_EQ(results, std::vector<std::string>{"Error:Out of index"});
  results.clear();
  Run("var x: Integer;\nbegin x := GetIndex('01', 256); Info('never'); end.");
  EXPECT_EQ(results, std::vector<std::string>{"Error:Out of index"});
}

TEST_F(AutoSendTest, ARunTimeErrorIsListedAndStopIsNone) {
  Run("var a, b: Integer;\nbegin\n  Info('a');\n  b := 0;\n  a := 1 div b;\n  Info('b');\nend.");
  // The position is line and column; 5:14 is the divisor b in the fifth line.
  EXPECT_EQ(results, (std::vector<std::string>{"a", "Run-time error:Division by zero (5:14)"}));
  // The tester's timer must not stay suspended after a script that ended with an error.
  EXPECT_FALSE(tester->TimerSuspended());
}

TEST_F(AutoSendTest, MessageAndIntMessageWriteTheirConfiguratorFrames) {
  // Drops the writes made before the script starts, so the list holds just the script's two
  // frames.
  bus.ClearTrace();
  Run("begin Message(7, 3, '0A FF 08 00 09 00 1B'); IntMessage(2, 7, 3, 'ABC'); end.");
  EXPECT_EQ(RepeatSends(),
            (std::vector<Bytes>{{17, 11, 3, 7, 0x0A, 0xFF, 0x08, 0x00, 0x09, 0x00, 0x1B},
                                {30, 7, 3, 7, 2, 0xAB, 0x0C}}));
}

TEST_F(AutoSendTest, WaitForAnswerSeesTheRepliesTheTesterReceives) {
  bus.AddGeneric(10, 31);
  const Bytes ask = Frame({1, 10, 255, 0, 0, 9, 0});
  const std::string askText = [&] {
    std::string s;
    char h[4];
    for (uint8_t b : ask) std::snprintf(h, sizeof h, "%02X ", b), s += h;
    return s;
  }();
  // The message may be sent three times. The first wait is for code 2 and succeeds. The wait with
  // time and code 0 returns 0 at once. Nothing brings code 3, so the last one gives -1 after its
  // 300 ms.
  Run("var r: Integer;\nbegin\n  Message(0, 3, '" + askText +
      "');\n  r := WaitForAnswer(500, 2, True);\n  if r >= 0 then Info('sent');\n"
      "  Info(IntToStr(WaitForAnswer(0, 0, True)));\n"
      "  r := WaitForAnswer(300, 3, True); Info(IntToStr(r));\nend.");
  EXPECT_EQ(results, (std::vector<std::string>{"sent", "0", "-1"}));
  // The tester listed the reply it cleared the awaited code on.
  const auto st = Statuses();
  EXPECT_NE(std::find(st.begin(), st.end(), "Úspěch"), st.end());
  // One frame on the bus although three were allowed: the device answered the first.
  EXPECT_EQ(bus.SentOnBus(), std::vector<Bytes>{ask});
}

TEST_F(AutoSendTest, WaitForMessageTakesTheFrameOfItsSource) {
  const Bytes from6 = Frame({3, 255, 6, 0, 0, 1, 2, 0});
  const Bytes from5 = Frame({3, 255, 5, 0, 0, 1, 3, 0});
  const int64_t t0 = clock.NowUs();
  // The frames come 50, 150 and 250 ms after t0. The first wait wants source 5 and passes over the
  // one at 50.
  bus.InjectBusFrame(from6, t0 + 50'000);
  bus.InjectBusFrame(from5, t0 + 150'000);
  bus.InjectBusFrame(from6, t0 + 250'000);
  Run(R"(var r: Integer; Res: string;
begin
  r := WaitForMessage(1000, 3, 5, True, Res); Info(Res);
  r := WaitForMessage(1000, 3, 0, True, Res); Info(Res);
  r := WaitForMessage(200, 3, 0, True, Res); Info(IntToStr(r) + '[' + Res + ']');
end.)");
  ASSERT_EQ(results.size(), 3u);
  auto hex = [](const Bytes& b) {
    std::string s;
    char h[3];
    for (uint8_t x : b) std::snprintf(h, sizeof h, "%02X", x), s += h;
    return s;
  };
  EXPECT_EQ(results[0], hex(from5));
  EXPECT_EQ(results[1], hex(from6));
  // This also tells which frame the second wait took. Had it been given the old one from 50 ms,
  // the frame at 250 would have ended this wait. On a time-out the text is emptied, although it
  // held a frame before.
  EXPECT_EQ(results[2], "-1[]");
}

TEST_F(AutoSendTest, WithoutReceiveTheScriptReadsTheLinkWithTheTimerOff) {
  const Bytes frame = Frame({3, 255, 5, 0, 0, 1, 3, 0});
  // 80 ms lies beyond the loop below, so the script is still waiting while the timer is looked at.
  bus.InjectBusFrame(frame, clock.NowUs() + 80'000);
  bool timerWasOff = false;
  Start(R"(var r: Integer; Res: string;
begin
  r := WaitForMessage(500, 3, 5, False, Res); Info(Res);
  r := WaitForAnswer(30, 2, False); Info(IntToStr(r));
  Message(0, 1, '04 32 FF 09 00 02 01 02 3D');
  r := WaitForAnswer(100, 2, False); if r >= 0 then Info('sent');
end.)");
  // Steps of 1 ms, up to 50, to catch the timer suspended during the wait; afterwards it is back
  // and would show nothing.
  for (int i = 0; i < 50 && !ended; ++i) {
    clock.RunFor(1);
    Serve();
    timerWasOff |= tester->TimerSuspended() && !tester->TimerEnabled();
  }
  RunUntilEnded();
  EXPECT_TRUE(timerWasOff);
  ASSERT_EQ(results.size(), 3u);
  // Type 03, then FF, then the source 05 that the script asked for.
  EXPECT_EQ(results[0].substr(0, 6), "03FF05");
  EXPECT_EQ(results[1], "-1");
  EXPECT_EQ(results[2], "sent");
  // The timer is back, the tester still receives.
  EXPECT_FALSE(tester->TimerSuspended());
  EXPECT_TRUE(tester->TimerEnabled());
  // What the script read is not listed by the tester.
  for (const TRadek& r : tester->Records()) EXPECT_NE(r.Kind, rkFrame) << r.Raw();
  EXPECT_TRUE(Statuses().empty());
}

TEST_F(AutoSendTest, WaitsWithoutLimitAndSleepsEndOnStop) {
  // A time of 0 means no limit, so nothing but a stop can end this wait while the bus is silent.
  Start(
      "var r: Integer; Res: string;\nbegin\n  r := WaitForMessage(0, 3, 0, True, Res);\n"
      "  Info('never');\nend.");
  RunUntilEnded(5000);
  ASSERT_FALSE(ended);  // nothing came in five seconds
  script->RequestStop();
  RunUntilEnded();
  EXPECT_TRUE(ended);
  // A stop is not an error: it adds no result line, and the statement after the wait is not run.
  EXPECT_TRUE(results.empty());

  for (const char* routine : {"Sleep", "DelayMs"}) {
    SCOPED_TRACE(routine);
    // The same script object is compiled and started again after a stop, so a stop request must
    // not carry over into the next run.
    Start(std::string("begin\n  ") + routine + "(60000);\n  Info('never');\nend.");
    RunUntilEnded(100);
    ASSERT_FALSE(ended);
    const int64_t stopped = clock.NowMs();
    script->RequestStop();
    RunUntilEnded();
    EXPECT_TRUE(ended);
    // Within one slice of the sleep, not when the minute is over.
    EXPECT_LE(clock.NowMs() - stopped, AutoSend::kSleepSliceMs + 1);
    EXPECT_TRUE(results.empty());
  }
}

// A wait on the link ends as unanswered when the configurator is pulled,
// also one without a limit.
TEST_F(AutoSendTest, AWaitOnTheLinkEndsWhenTheConfiguratorIsPulled) {
  // With False the script reads the link itself, so it has to notice the lost configurator without
  // the tester's help.
  Start(
      "var r: Integer; Res: string;\nbegin\n  r := WaitForMessage(0, 3, 0, False, Res);\n"
      "  Info(IntToStr(r));\nend.");
  RunUntilEnded(500);
  ASSERT_FALSE(ended);
  bus.Unplug();
  RunUntilEnded(5000);
  EXPECT_TRUE(ended);
  // The wait gives -1 as after a time-out, and the script goes on to its next statement.
  EXPECT_EQ(results, std::vector<std::string>{"-1"});
  if (!ended) {
    script->RequestStop();
    RunUntilEnded();
  }
}

TEST_F(AutoSendTest, AThousandMessagesWhileTheTesterReceives) {
  // Two threads on one link: run under ThreadSanitizer too (scripts/tsan.sh).
  bus.AddGeneric(10, 31);
  // The next message goes out after the wait for the previous one is over. Each is sent with a
  // count of 1, so a lost reply is not covered by a repeat and lowers n.
  Run(R"(var i, n, r: Integer;
begin
  n := 0;
  for i := 1 to 1000 do
  begin
    Message(0, 1, '01 0A FF 07 00 09 1A');
    r := WaitForAnswer(500, 2, True);
    if r >= 0 then n := n + 1;
  end;
  Info(IntToStr(n));
end.)");
  EXPECT_EQ(results, std::vector<std::string>{"1000"});
  EXPECT_EQ(RepeatSends().size(), 1000u);
  // As many frames on the bus as the script wrote: none lost between the two threads and none sent
  // twice.
  EXPECT_EQ(bus.SentOnBus().size(), 1000u);
}

TEST_F(AutoSendTest, EveryShippedSampleScriptRunsOnTheDemoBus) {
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::SourceDir() + "/data/sim/demo.ini", err)) << err;
  // Each sample's result lines, in order: a text each of them holds.
  const std::map<std::string, std::vector<std::string>> expected = {
      {"Odeslat.pas", {"Dotaz na typ zařízení 10", " ms: 07FF0A"}},
      {"Smycka.pas", {"10: 07FF0A", "11: bez odpovědi", "12: 07FF0C", "Hotovo"}},
  };
  const std::filesystem::path folder = testing::SourceDir() + "/data/AutoSend";
  std::vector<std::filesystem::path> samples;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".pas") samples.push_back(e.path());
  // The order of a directory listing is not specified; sorting makes the runs the same everywhere.
  std::sort(samples.begin(), samples.end());
  // Together with the lookup by name below, this ties the folder to the table: a new sample needs
  // its lines here, and a removed one is noticed.
  ASSERT_EQ(samples.size(), expected.size());
  for (const auto& path : samples) {
    const std::string name = path.filename().string();
    SCOPED_TRACE(name);
    const auto want = expected.find(name);
    ASSERT_NE(want, expected.end()) << "a sample without its expected lines";
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    // Nothing here empties `results` between samples, so the size check after it relies on the run
    // clearing them through ClearResults.
    Run(ss.str());
    ASSERT_EQ(results.size(), want->second.size());
    // Only a part of the line is compared, since a line such as " ms: 07FF0A" also holds a
    // measured time.
    for (size_t i = 0; i < results.size(); ++i)
      EXPECT_NE(results[i].find(want->second[i]), std::string::npos) << results[i];
  }
  // Smycka lists the frames it builds.
  const auto st = Statuses();
  // Checked after the loop, so it relies on the tester still holding the records of the samples
  // already run.
  EXPECT_NE(std::find(st.begin(), st.end(), "Dotaz: 01 0B FF 07 00 09 1B"), st.end());
}

}  // namespace
}  // namespace vemo
