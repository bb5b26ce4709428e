// A fake audio library for the tune player's tests: the entry points of
// PortAudioApi over streams whose buffers are pulled on a thread of their own,
// as the real library's audio thread does. A stream runs freely, or, when the
// test meters it, pulls only the buffers the test hands it.
#pragma once

#include <portaudio.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "buslink/AudioLibrary.h"
#include "buslink/Tunes.h"

namespace vemo::testing {

class FakePortAudio {
 public:
  // Installs the fake as the program's audio library in state 2 and binds the
  // program's player to RunPosted(); the destructor stops what still plays and
  // restores both.
  FakePortAudio();
  ~FakePortAudio();
  FakePortAudio(const FakePortAudio&) = delete;
  FakePortAudio& operator=(const FakePortAudio&) = delete;

  // Errors the next calls return (paNoError: succeed).
  PaError openError = paNoError;
  PaError finishedError = paNoError;
  PaError startError = paNoError;
  // The default output device; paNoDevice has no device information.
  PaDeviceIndex defaultDevice = 0;
  PaDeviceInfo deviceInfo{};
  // Streams started while this is set pull only the buffers Pull() hands them.
  bool metered = false;

  // What the last OpenStream asked for.
  PaStreamParameters lastParams{};
  double lastRate = 0;
  unsigned long lastFrames = 0;
  PaStreamFlags lastFlags = 0;
  PaStreamCallback* lastCallback = nullptr;
  void* lastUserData = nullptr;

  // A window-thread poster that queues the tasks for RunPosted().
  TunePlayer::Poster Poster();
  // Lets the newest stream pull `buffers` more buffers and waits until it has
  // pulled them or ended.
  void Pull(int buffers);
  // Waits until the newest stream has stopped pulling (its tune completed).
  void WaitEnded();
  // Runs the tasks handed to the window thread; returns how many ran.
  int RunPosted();

  // Everything the streams wrote, and the callbacks' return codes in order.
  std::vector<uint8_t> Output();
  std::vector<int> Results();
  int Opened();
  int Started();
  int Stopped();
  int Closed();
  // Finished callbacks that ran.
  int Finished();
  // Closes of a stream that was closed already.
  int ClosedTwice();
  // Streams opened and not yet closed.
  int OpenStreams();

  struct Stream;
  // The entry points reach the installed fake through this.
  static FakePortAudio* current;

  PaError OpenStream(PaStream** stream, const PaStreamParameters* out, double rate,
                     unsigned long frames, PaStreamFlags flags, PaStreamCallback* cb, void* user);
  PaError SetFinished(PaStream* s, PaStreamFinishedCallback* cb);
  PaError Start(PaStream* s);
  PaError Stop(PaStream* s);
  PaError Close(PaStream* s);

 private:
  void Run(Stream* s);

  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<Stream*> streams_;
  std::vector<uint8_t> output_;
  std::vector<int> results_;
  std::vector<std::function<void()>> posted_;
  int opened_ = 0, started_ = 0, stopped_ = 0, closed_ = 0, closedTwice_ = 0, finished_ = 0;
  PortAudioApi savedApi_;
  int savedState_ = 0;
  bool savedPending_ = false;
};

}  // namespace vemo::testing
