// The tune player against the fake audio library, whose streams pull their
// buffers on threads of their own. The race test is also run under
// ThreadSanitizer (scripts/tsan.sh).
#include <gtest/gtest.h>

#include <thread>

#include "buslink/AudioLibrary.h"
#include "buslink/Tunes.h"
#include "buslink/tests/support/FakePortAudio.h"
#include "buslink/tests/support/FakePorts.h"

namespace vemo {
namespace {

// Runs a real TunePlayer against the fakes. Members are destroyed in reverse order, so the player
// goes before the audio fake whose streams and posted work refer to it, and before the ui that
// takes its messages.
class TunePlayerTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  testing::FakeProgress progress;
  Ports saved_;
  testing::FakePortAudio audio;
  TunePlayer player;

  void SetUp() override {
    // The ports are shared state, so the old set is saved before the fakes go in and TearDown can
    // put it back.
    saved_ = CurrentPorts();
    SetPorts({&ui, &progress, nullptr});
    // Closing work that the player posts waits in the audio fake until RunPosted, so the test
    // thread acts as the window thread and picks the moment.
    player.SetWindowThreadPoster(audio.Poster());
  }
  void TearDown() override {
    // The order matters: stop first, then run what the finished callbacks posted while the player
    // still exists, and only then count. A test may therefore end with a tune playing or an ended
    // stream unclosed.
    player.StopTune();
    audio.RunPosted();
    EXPECT_EQ(audio.ClosedTwice(), 0);
    EXPECT_EQ(audio.OpenStreams(), 0);
    SetPorts(saved_);
  }

  // 16 notes of 0.01 s: 3 520 samples, 13¾ buffers.
  static TMelodie ShortTune() { return TMelodie(16, TTon{255, 1}); }
  // 0.01 s at 22 050 Hz is 220.5 samples, which each note renders as 220.
  static constexpr size_t kShort = 16 * 220;
};

TEST_F(TunePlayerTest, OpensMonoUnsignedEightBitAtTheHighLatency) {
  // A metered stream advances by Pull, so the tune cannot end before the checks below.
  audio.metered = true;
  audio.deviceInfo.defaultHighOutputLatency = 0.185;
  audio.defaultDevice = 3;
  EXPECT_TRUE(player.IsTuneStopped());
  player.PlayTune(ShortTune(), false);
  EXPECT_FALSE(player.IsTuneStopped());
  EXPECT_EQ(audio.lastParams.device, 3);
  EXPECT_EQ(audio.lastParams.channelCount, 1);
  EXPECT_EQ(audio.lastParams.sampleFormat, paUInt8);
  EXPECT_DOUBLE_EQ(audio.lastParams.suggestedLatency, 0.185);
  EXPECT_EQ(audio.lastParams.hostApiSpecificStreamInfo, nullptr);
  EXPECT_EQ(audio.lastRate, 22050);
  EXPECT_EQ(audio.lastFrames, 256u);
  EXPECT_EQ(audio.lastFlags, paClipOff);
  EXPECT_EQ(audio.lastCallback, &TuneStreamCallback);
  EXPECT_EQ(audio.lastUserData, &player);
  EXPECT_EQ(audio.Started(), 1);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TunePlayerTest, TunePlaysOnceThenTheWindowThreadClosesIt) {
  player.PlayTune(ShortTune(), false);
  // Nothing is metered here: the fake's own thread drains the tune, and the results may be read
  // once the stream has ended.
  audio.WaitEnded();
  const std::vector<uint8_t> out = audio.Output();
  // 13 buffers hold 3 328 samples and the tune has 3 520, so a 14th is needed and 64 of its
  // samples are padding.
  ASSERT_EQ(out.size(), 14u * 256);
  const std::vector<uint8_t> tune = RenderTune(ShortTune());
  EXPECT_TRUE(std::equal(tune.begin(), tune.end(), out.begin()));
  // The rest of the last buffer is silence.
  for (size_t i = kShort; i < out.size(); ++i) ASSERT_EQ(out[i], 128) << i;
  // The buffer that holds the tune's last sample already returns paComplete; no extra silent
  // buffer follows.
  std::vector<int> results(13, paContinue);
  results.push_back(paComplete);
  EXPECT_EQ(audio.Results(), results);
  EXPECT_EQ(audio.Finished(), 1);
  EXPECT_TRUE(player.IsTuneStopped());
  // The finished callback leaves the closing to the window thread.
  EXPECT_EQ(audio.Closed(), 0);
  EXPECT_EQ(audio.RunPosted(), 1);
  EXPECT_EQ(audio.Closed(), 1);
  // A stream that ended by itself is closed without being stopped first.
  EXPECT_EQ(audio.Stopped(), 0);
}

TEST_F(TunePlayerTest, LoopRepeatsUntilClearedThenEndsAfterThePass) {
  audio.metered = true;
  player.PlayTune(ShortTune(), true);
  audio.Pull(40);  // almost three passes
  std::vector<uint8_t> out = audio.Output();
  ASSERT_EQ(out.size(), 40u * 256);
  const std::vector<uint8_t> tune = RenderTune(ShortTune());
  // A pass is not a whole number of buffers, so the callback has to wrap in the middle of one; any
  // gap or padding there would shift every later sample.
  for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], tune[i % kShort]) << i;
  EXPECT_FALSE(player.IsTuneStopped());

  player.SetLoop(false);
  // More buffers are asked for than remain. The output stops growing at 42 because the callback
  // returned paComplete.
  audio.Pull(100);
  out = audio.Output();
  // The third pass ends at sample 3 × 3 520 = 10 560, inside buffer 42.
  ASSERT_EQ(out.size(), 42u * 256);
  for (size_t i = 40 * 256; i < 3 * kShort; ++i) ASSERT_EQ(out[i], tune[i % kShort]) << i;
  for (size_t i = 3 * kShort; i < out.size(); ++i) ASSERT_EQ(out[i], 128) << i;
  EXPECT_EQ(audio.Results().back(), paComplete);
  EXPECT_TRUE(player.IsTuneStopped());
}

TEST_F(TunePlayerTest, PlayWhilePlayingStopsAndTheNextPlayStartsFromTheBeginning) {
  audio.metered = true;
  player.PlayTune(ShortTune(), true);
  audio.Pull(3);
  // PlayTune on a playing player acts as a stop: the tune passed here is not started, and the
  // stream is stopped and closed before the call returns.
  player.PlayTune(ShortTune(), true);
  EXPECT_TRUE(player.IsTuneStopped());
  EXPECT_EQ(audio.Stopped(), 1);
  EXPECT_EQ(audio.Closed(), 1);
  // Stopping also fires the finished callback, so closing work can be posted for a stream that
  // StopTune has already closed.
  EXPECT_EQ(audio.Finished(), 1);
  audio.RunPosted();  // the stop's finished callback finds nothing left to close
  EXPECT_EQ(audio.Closed(), 1);

  player.PlayTune(ShortTune(), true);
  EXPECT_EQ(audio.Opened(), 2);
  audio.Pull(1);
  const std::vector<uint8_t> out = audio.Output();
  ASSERT_EQ(out.size(), 4u * 256);
  const std::vector<uint8_t> tune = RenderTune(ShortTune());
  // The fake's output runs on across streams: the first three buffers came from the stopped
  // stream, so the new one starts at sample 768.
  EXPECT_TRUE(std::equal(out.begin() + 3 * 256, out.end(), tune.begin()));
  player.StopTune();
  EXPECT_EQ(audio.Closed(), 2);
}

TEST_F(TunePlayerTest, EndedStreamIsClosedBeforeTheNextStartWithoutAWindowThread) {
  // With an empty poster nobody closes a stream that ended by itself; it stays open until the next
  // PlayTune or StopTune.
  player.SetWindowThreadPoster({});
  // 220 samples fit in one buffer, so the stream ends at its first callback.
  player.PlayTune({{100, 1}}, false);
  audio.WaitEnded();
  EXPECT_TRUE(player.IsTuneStopped());
  EXPECT_EQ(audio.OpenStreams(), 1);
  player.PlayTune({{100, 1}}, false);
  EXPECT_EQ(audio.Closed(), 1);
  EXPECT_EQ(audio.Opened(), 2);
  audio.WaitEnded();
}

TEST_F(TunePlayerTest, EmptyTuneEndsAtOnceEvenWithLoop) {
  // The loop flag must not win over the missing samples: going back to the start of an empty tune
  // would never reach an end.
  player.PlayTune({}, true);
  audio.WaitEnded();
  EXPECT_EQ(audio.Results(), std::vector<int>{paComplete});
  for (uint8_t v : audio.Output()) ASSERT_EQ(v, 128);
}

TEST_F(TunePlayerTest, OpenFailureShowsTheNumberWithCancel) {
  audio.openError = paInvalidDevice;
  player.PlayTune(ShortTune(), false);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].text, "Chyba při otevření zvukového zařízení: -9996");
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbCancel));
  EXPECT_TRUE(player.IsTuneStopped());
  // After a failed open there is no stream to start or close, and the player counts as stopped.
  EXPECT_EQ(audio.Opened(), 0);
}

TEST_F(TunePlayerTest, NoOutputDeviceIsReportedByTheLibrary) {
  audio.defaultDevice = paNoDevice;
  player.PlayTune(ShortTune(), false);
  // The same number as for a refused open: the missing device is passed on to the library, and its
  // error is what the user sees.
  ASSERT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při otevření zvukového zařízení: -9996"});
  EXPECT_TRUE(player.IsTuneStopped());
}

TEST_F(TunePlayerTest, FinishAndStartFailuresLeaveThePlayerPlayingUntilStopped) {
  // Neither failure cuts PlayTune short, so both messages appear, in call order. The stream is
  // open by then, which is why the player still counts as playing and StopTune has something to
  // close.
  audio.finishedError = paInternalError;
  audio.startError = paDeviceUnavailable;
  player.PlayTune(ShortTune(), false);
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].text, "Finish set error: -9986");
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbOK));
  EXPECT_EQ(ui.messages[1].kind, MsgKind::Plain);
  EXPECT_EQ(ui.messages[1].text, "Start stream error: -9985");
  EXPECT_FALSE(player.IsTuneStopped());
  player.StopTune();
  EXPECT_TRUE(player.IsTuneStopped());
  EXPECT_EQ(audio.Closed(), 1);
}

TEST_F(TunePlayerTest, NothingWithoutAnInitialisedLibrary) {
  // Both ways in, PlayTune and PlaySamples, do nothing and show nothing in either state.
  for (int state : {kAudioMissing, kAudioFound}) {
    AudioLib().AudioState = state;
    player.PlayTune(ShortTune(), false);
    player.PlaySamples({1, 2, 3}, false);
    EXPECT_TRUE(player.IsTuneStopped());
  }
  // Set back to ready before TearDown stops the player and counts the streams.
  AudioLib().AudioState = kAudioReady;
  EXPECT_EQ(audio.Opened(), 0);
  EXPECT_TRUE(ui.messages.empty());
}

// The tune's end (finished callback on the library's thread) and a stop on
// the window thread race; the stream must be closed exactly once either way.
TEST_F(TunePlayerTest, EndAndStopRaceClosesEveryStreamOnce) {
  constexpr int kRounds = 300;
  for (int round = 0; round < kRounds; ++round) {
    // One buffer long: the stream completes as soon as it starts.
    player.PlayTune({{100, 1}}, false);
    // Zero to six yields shift the moment of the stop. As 3 and 7 share no factor, the 300 rounds
    // go through all 21 pairs of delay and early RunPosted.
    for (int spin = 0; spin < round % 7; ++spin) std::this_thread::yield();
    if (round % 3 == 0) audio.RunPosted();  // the window thread may close it first
    // The stop may find the stream running, ended but open, or already closed; the player must be
    // stopped afterwards in each case.
    player.StopTune();
    EXPECT_TRUE(player.IsTuneStopped());
    // Work posted late is run before the next round, when it must not close that round's new
    // stream.
    audio.RunPosted();
  }
  EXPECT_EQ(audio.Opened(), kRounds);
  EXPECT_EQ(audio.Closed(), kRounds);
  EXPECT_EQ(audio.ClosedTwice(), 0);
  // Each stream finishes once, whether it ran out or was stopped.
  EXPECT_EQ(audio.Finished(), kRounds);
}

}  // namespace
}  // namespace vemo
