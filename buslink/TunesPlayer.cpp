#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "buslink/AudioLibrary.h"
#include "buslink/Ports.h"
#include "buslink/Tunes.h"

namespace vemo {

TunePlayer::TunePlayer() = default;

TunePlayer::~TunePlayer() {
  // A stream must not outlive its callbacks' user data.
  TakeAndClose(true);
}

TunePlayer& Player() {
  static TunePlayer player;
  return player;
}

void TunePlayer::SetWindowThreadPoster(Poster poster) {
  poster_ = std::move(poster);
}

void TunePlayer::PlayTune(const TMelodie& notes, bool loop) {
  if (AudioState() != kAudioReady) return;
  if (!IsTuneStopped()) {
    StopTune();
    return;
  }
  PlaySamples(RenderTune(notes), loop);
}

void TunePlayer::PlaySamples(std::vector<uint8_t> samples, bool loop) {
  if (AudioState() != kAudioReady) return;
  if (!IsTuneStopped()) {
    StopTune();
    return;
  }
  // The stream of a tune that ended may still be open; once it is closed the
  // library's thread no longer reads the samples.
  CloseFinishedStream();
  SetLoop(loop);
  data_.samples = std::move(samples);
  data_.position = 0;
  Start();
}

void TunePlayer::Start() {
  const PortAudioApi& api = AudioLib().api;
  PaStreamParameters out{};
  out.device = api.GetDefaultOutputDevice();
  out.channelCount = 1;
  out.sampleFormat = paUInt8;
  // Without an output device the library has no information to give; opening
  // the stream then reports the invalid device.
  const PaDeviceInfo* info = out.device == paNoDevice ? nullptr : api.GetDeviceInfo(out.device);
  out.suggestedLatency = info ? info->defaultHighOutputLatency : 0;
  out.hostApiSpecificStreamInfo = nullptr;

  PaStream* stream = nullptr;
  PaError err = api.OpenStream(&stream, nullptr, &out, kTuneSampleRate, kTuneFramesPerBuffer,
                               paClipOff, TuneStreamCallback, this);
  if (err != paNoError) {
    Ui().MessageBox(MsgKind::Error, "Chyba při otevření zvukového zařízení: " + std::to_string(err),
                    mbCancel);
    return;
  }
  stream_.store(stream, std::memory_order_release);
  idle_.store(false, std::memory_order_release);
  err = api.SetStreamFinishedCallback(stream, TuneFinishedCallback);
  if (err != paNoError)
    Ui().MessageBox(MsgKind::Error, "Finish set error: " + std::to_string(err), mbOK);
  err = api.StartStream(stream);
  if (err != paNoError)
    Ui().MessageBox(MsgKind::Plain, "Start stream error: " + std::to_string(err), mbOK);
}

void TunePlayer::StopTune() {
  TakeAndClose(true);
  idle_.store(true, std::memory_order_release);
}

void TunePlayer::CloseFinishedStream() {
  // A stream held while the player is idle has ended: its finished callback
  // ran, so the library no longer calls into it.
  if (IsTuneStopped()) TakeAndClose(false);
}

void TunePlayer::TakeAndClose(bool stop) {
  PaStream* stream = stream_.exchange(nullptr, std::memory_order_acq_rel);
  if (!stream) return;
  const PortAudioApi& api = AudioLib().api;
  if (!api.CloseStream) return;  // the library is gone, and the stream with it
  if (stop) api.StopStream(stream);
  api.CloseStream(stream);
}

int TuneStreamCallback(const void*, void* output, unsigned long frameCount,
                       const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* userData) {
  auto* player = static_cast<TunePlayer*>(userData);
  auto* out = static_cast<uint8_t*>(output);
  TPaData& d = player->data_;
  const size_t size = d.samples.size();
  // The part of the buffer after a tune's end is silence.
  const auto complete = [&](unsigned long from) {
    std::memset(out + from, kTuneSilence, frameCount - from);
    return int(paComplete);
  };
  // An empty tune would loop without end.
  if (size == 0 || size_t(d.position) >= size) return complete(0);
  unsigned long i = 0;
  while (i < frameCount) {
    const size_t run = std::min<size_t>(frameCount - i, size - size_t(d.position));
    std::memcpy(out + i, d.samples.data() + d.position, run);
    i += run;
    d.position += int32_t(run);
    if (size_t(d.position) < size) continue;
    if (!player->Loop()) return complete(i);
    d.position = 0;
  }
  return paContinue;
}

void TuneFinishedCallback(void* userData) {
  auto* player = static_cast<TunePlayer*>(userData);
  player->idle_.store(true, std::memory_order_release);
  // Closing a stream from its own thread would wait for that thread.
  if (player->poster_) player->poster_([player] { player->CloseFinishedStream(); });
}

}  // namespace vemo
