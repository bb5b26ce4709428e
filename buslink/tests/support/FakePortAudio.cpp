/*
 * PortAudio-shaped free functions forward to the installed fake through `current`, and the fake
 * gives each started stream a thread that calls the player's callback until it completes or is
 * stopped. The constructor puts these functions in the library's entry-point table and the
 * destructor puts the saved ones back. One mutex guards the stream flags, the output and the
 * counters, and one condition variable wakes both the stream threads and the waiting test. The
 * mutex is released around the player's callbacks and the posted tasks, so these can queue tasks
 * through the poster without deadlock.
 */
#include "buslink/tests/support/FakePortAudio.h"

#include <algorithm>
#include <thread>

namespace vemo::testing {

struct FakePortAudio::Stream {
  PaStreamCallback* callback = nullptr;
  void* user = nullptr;
  PaStreamFinishedCallback* finished = nullptr;
  unsigned long frames = 0;
  bool metered = false;
  // Guarded by the fake's mutex.
  bool stopRequested = false;
  bool ended = false;
  bool closed = false;
  // Buffers a metered stream may still pull: Pull() adds them and Run() takes one before each
  // callback. Unmetered streams ignore it.
  int credits = 0;
  std::thread thread;
};

FakePortAudio* FakePortAudio::current = nullptr;

namespace {

PaError Initialize() {
  return paNoError;
}
PaError Terminate() {
  return paNoError;
}
const char* ErrorText(PaError) {
  return "fake";
}
PaDeviceIndex DefaultOutput() {
  return FakePortAudio::current->defaultDevice;
}
const PaDeviceInfo* DeviceInfo(PaDeviceIndex d) {
  return d == paNoDevice ? nullptr : &FakePortAudio::current->deviceInfo;
}
PaError Open(PaStream** s, const PaStreamParameters* in, const PaStreamParameters* out, double rate,
             unsigned long frames, PaStreamFlags flags, PaStreamCallback* cb, void* user) {
  return FakePortAudio::current->OpenStream(s, out, rate, frames, flags, cb, user);
}
// Fails without recording anything, so a stream opened this way shows up neither in Opened() nor
// in the last-call fields.
PaError OpenDefault(PaStream**, int, int, PaSampleFormat, double, unsigned long, PaStreamCallback*,
                    void*) {
  return paInternalError;
}
PaError SetFinished(PaStream* s, PaStreamFinishedCallback* cb) {
  return FakePortAudio::current->SetFinished(s, cb);
}
PaError Start(PaStream* s) {
  return FakePortAudio::current->Start(s);
}
PaError Stop(PaStream* s) {
  return FakePortAudio::current->Stop(s);
}
// An abort counts as a stop and waits for the thread in the same way.
PaError Abort(PaStream* s) {
  return FakePortAudio::current->Stop(s);
}
PaError Close(PaStream* s) {
  return FakePortAudio::current->Close(s);
}
// Zero means inactive to PortAudio, and it is returned even while the stream's thread is still
// pulling.
PaError IsActive(PaStream*) {
  return 0;
}

}  // namespace

FakePortAudio::FakePortAudio() {
  current = this;
  deviceInfo.defaultHighOutputLatency = 0.2;
  savedApi_ = AudioLib().api;
  savedState_ = AudioLib().AudioState;
  savedPending_ = AudioLib().pending;
  // The fake stands in for the library: nothing is loaded behind it.
  AudioLib().pending = false;
  PortAudioApi& a = AudioLib().api;
  a.Initialize = Initialize;
  a.Terminate = Terminate;
  a.GetErrorText = ErrorText;
  a.GetDefaultOutputDevice = DefaultOutput;
  a.GetDeviceInfo = DeviceInfo;
  a.OpenStream = Open;
  a.OpenDefaultStream = OpenDefault;
  // Unqualified, this name and Start, Stop and Close below would find the class's members, which
  // do not convert to plain function pointers.
  a.SetStreamFinishedCallback = vemo::testing::SetFinished;
  a.StartStream = vemo::testing::Start;
  a.StopStream = vemo::testing::Stop;
  a.AbortStream = Abort;
  a.CloseStream = vemo::testing::Close;
  a.IsStreamActive = IsActive;
  AudioLib().AudioState = kAudioReady;
  Player().SetWindowThreadPoster(Poster());
}

FakePortAudio::~FakePortAudio() {
  // The tune is stopped while the table and `current` still lead to this fake. Tasks already
  // queued then run before the streams are deleted.
  Player().StopTune();
  Player().SetWindowThreadPoster({});
  RunPosted();
  // Whatever a test left open is closed here, so no thread outlives the fake.
  std::vector<Stream*> all;
  {
    // The list is copied because Close() locks the same non-recursive mutex; calling it with the
    // lock held would deadlock.
    std::lock_guard lk(mu_);
    all = streams_;
  }
  for (Stream* s : all) {
    if (!s->closed) Close(s);
    delete s;
  }
  AudioLib().api = savedApi_;
  AudioLib().AudioState = savedState_;
  AudioLib().pending = savedPending_;
  current = nullptr;
}

TunePlayer::Poster FakePortAudio::Poster() {
  return [this](std::function<void()> task) {
    std::lock_guard lk(mu_);
    posted_.push_back(std::move(task));
  };
}

PaError FakePortAudio::OpenStream(PaStream** stream, const PaStreamParameters* out, double rate,
                                  unsigned long frames, PaStreamFlags flags, PaStreamCallback* cb,
                                  void* user) {
  // The request is recorded before the error checks, so a test can inspect a failed open too.
  // Without output parameters, lastParams keeps its earlier value.
  if (out) lastParams = *out;
  lastRate = rate;
  lastFrames = frames;
  lastFlags = flags;
  lastCallback = cb;
  lastUserData = user;
  if (openError != paNoError) return openError;
  if (!out || out->device == paNoDevice) return paInvalidDevice;
  auto* s = new Stream;
  s->callback = cb;
  s->user = user;
  s->frames = frames;
  std::lock_guard lk(mu_);
  // The stream stays listed after Close() and is freed only in the destructor, which lets a second
  // close be recognised instead of touching freed memory.
  streams_.push_back(s);
  ++opened_;
  *stream = s;
  return paNoError;
}

PaError FakePortAudio::SetFinished(PaStream* stream, PaStreamFinishedCallback* cb) {
  if (finishedError != paNoError) return finishedError;
  std::lock_guard lk(mu_);
  static_cast<Stream*>(stream)->finished = cb;
  return paNoError;
}

PaError FakePortAudio::Start(PaStream* stream) {
  // A scripted failure returns before the count and the thread, so Started() covers successful
  // starts only.
  if (startError != paNoError) return startError;
  auto* s = static_cast<Stream*>(stream);
  {
    std::lock_guard lk(mu_);
    ++started_;
    // Taken once per start: changing the fake's `metered` later does not affect a stream already
    // running.
    s->metered = metered;
  }
  s->thread = std::thread([this, s] { Run(s); });
  return paNoError;
}

void FakePortAudio::Run(Stream* s) {
  // One byte per frame, which fits mono 8-bit samples.
  std::vector<uint8_t> buffer(s->frames);
  for (;;) {
    {
      std::unique_lock lk(mu_);
      // A metered stream sleeps here until it has a credit. The stop flag is part of the condition
      // so that Stop() and Close() can wake a stream that has none.
      if (s->metered) cv_.wait(lk, [&] { return s->stopRequested || s->credits > 0; });
      if (s->stopRequested) break;
      if (s->metered) --s->credits;
    }
    const int result = s->callback(nullptr, buffer.data(), s->frames, nullptr, 0, s->user);
    std::lock_guard lk(mu_);
    // The buffer is kept before the result is examined, so the one that comes with the completing
    // return code is part of Output() as well.
    output_.insert(output_.end(), buffer.begin(), buffer.end());
    results_.push_back(result);
    cv_.notify_all();
    if (result != paContinue) break;
  }
  PaStreamFinishedCallback* finished = nullptr;
  {
    std::lock_guard lk(mu_);
    finished = s->finished;
  }
  // Runs after a stop as well as after a completion. `ended` is set only once it has returned, so
  // a completed tune's finished callback is over when WaitEnded() wakes.
  if (finished) finished(s->user);
  std::lock_guard lk(mu_);
  if (finished) ++finished_;
  s->ended = true;
  cv_.notify_all();
}

PaError FakePortAudio::Stop(PaStream* stream) {
  auto* s = static_cast<Stream*>(stream);
  {
    std::lock_guard lk(mu_);
    ++stopped_;
    s->stopRequested = true;
    cv_.notify_all();
  }
  // Joined without the mutex, which Run() needs to finish. Afterwards the thread is no longer
  // joinable, so a later Close() skips its join.
  if (s->thread.joinable()) s->thread.join();
  return paNoError;
}

PaError FakePortAudio::Close(PaStream* stream) {
  auto* s = static_cast<Stream*>(stream);
  {
    std::lock_guard lk(mu_);
    if (s->closed) {
      ++closedTwice_;
      return paBadStreamPtr;
    }
    s->stopRequested = true;
    cv_.notify_all();
  }
  // Joining from the stream's own thread would throw: the player must never.
  if (s->thread.joinable()) s->thread.join();
  std::lock_guard lk(mu_);
  ++closed_;
  // Set only after the join, so a stream marked closed has no thread running.
  s->closed = true;
  return paNoError;
}

void FakePortAudio::Pull(int buffers) {
  std::unique_lock lk(mu_);
  if (streams_.empty()) return;
  Stream* s = streams_.back();
  // Results are counted over all streams: with 3 so far, Pull(2) waits for 5. A tune that
  // completes earlier ends the wait through `ended`.
  const size_t target = results_.size() + size_t(buffers);
  s->credits += buffers;
  cv_.notify_all();
  cv_.wait(lk, [&] { return results_.size() >= target || s->ended || s->stopRequested; });
}

void FakePortAudio::WaitEnded() {
  std::unique_lock lk(mu_);
  if (streams_.empty()) return;
  Stream* s = streams_.back();
  // A stop request also ends the wait, possibly before the thread has left Run().
  cv_.wait(lk, [&] { return s->ended || s->stopRequested; });
}

int FakePortAudio::RunPosted() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lk(mu_);
    // Swapping empties the queue first, so a task posted by a running task waits for the next call
    // and is not in this count.
    tasks.swap(posted_);
  }
  for (auto& t : tasks) t();
  return int(tasks.size());
}

std::vector<uint8_t> FakePortAudio::Output() {
  std::lock_guard lk(mu_);
  return output_;
}
std::vector<int> FakePortAudio::Results() {
  std::lock_guard lk(mu_);
  return results_;
}
int FakePortAudio::Opened() {
  std::lock_guard lk(mu_);
  return opened_;
}
int FakePortAudio::Started() {
  std::lock_guard lk(mu_);
  return started_;
}
int FakePortAudio::Stopped() {
  std::lock_guard lk(mu_);
  return stopped_;
}
int FakePortAudio::Closed() {
  std::lock_guard lk(mu_);
  return closed_;
}
int FakePortAudio::Finished() {
  std::lock_guard lk(mu_);
  return finished_;
}
int FakePortAudio::ClosedTwice() {
  std::lock_guard lk(mu_);
  return closedTwice_;
}
int FakePortAudio::OpenStreams() {
  std::lock_guard lk(mu_);
  return int(std::count_if(streams_.begin(), streams_.end(), [](Stream* s) { return !s->closed; }));
}

}  // namespace vemo::testing
