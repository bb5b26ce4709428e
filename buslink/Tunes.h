// Tunes the devices store and the PC plays: notes as tone dividers of the
// devices' 3.6864 MHz clock, note names, the square-wave renderer, the tune
// file (*.mel), the devices' built-in signal sounds and the one tune player of
// the program (PortAudio, through the audio library's entry points).
#pragma once

#include <portaudio.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vemo {

// One note: tone divider (0 = rest) and length in units of 10 ms.
struct TTon {
  uint8_t d = 0;
  uint8_t length = 0;
};
using TMelodie = std::vector<TTon>;

constexpr int kTuneSampleRate = 22050;
constexpr int kTuneFramesPerBuffer = 256;
constexpr uint8_t kTuneSilence = 128;
// Notes a device tune holds, and the columns of the tune editor.
constexpr int kTuneNotes = 16;

// The note name ("A4") of a divider: letter C D E F G A H, octave 3 to 8.
void DividerToNoteName(std::string& name, uint8_t divider);
std::string DividerToNoteName(uint8_t divider);
// The divider of a note name; 0 when the name is not recognised. Low notes
// give values above 255.
int32_t NoteNameToDivider(const std::string& name);

// A note as the renderer takes it: the divider may be fractional (the editor
// accepts any number from 0 to 255); `samples` is the note's length in samples.
struct RenderNote {
  double divider = 0;
  int64_t samples = 0;
};
// Unsigned 8-bit samples at 22 050 Hz: 128 for rests, otherwise 64 and 192
// alternating every half period; the level carries over from note to note.
std::vector<uint8_t> RenderNotes(const std::vector<RenderNote>& notes);
// A stored tune: each length byte is length × 220.5 samples.
std::vector<uint8_t> RenderTune(const TMelodie& notes);

// The tune file: section "Melodie" with "Noty" (note names), "Delky" (lengths
// in seconds as typed) and "Pamet" (dividers), each 16 values joined by ",".
struct MelodieColumns {
  std::array<std::string, kTuneNotes> noty;
  std::array<std::string, kTuneNotes> delky;
  std::array<std::string, kTuneNotes> pamet;
};
// Writes the three keys; false when the file could not be saved.
bool SaveMelodieFile(const std::string& path, const MelodieColumns& columns);
// Reads the file as the editor fills its grid: the stored dividers win over
// the note names, a divider that is no integer leaves the name of "Noty".
MelodieColumns LoadMelodieFile(const std::string& path);
// Sixteen notes take about 200 bytes.
constexpr size_t kMelodieFileLimit = 64 * 1024;
// LoadMelodieFile for the editor's Otevřít: false, after saying why, for a
// file that cannot be read, is too large or holds none of the three keys.
bool OpenMelodieFile(const std::string& path, MelodieColumns& columns);

// The devices' signal sounds, entries back to back: sound number, loop flag,
// note count n, then n notes (divider, length).
constexpr size_t kBuiltInSoundsSize = 378;
const std::array<uint8_t, kBuiltInSoundsSize>& BuiltInSounds();
struct BuiltInSound {
  TMelodie notes;
  bool loop = false;
};
// Walks the table for `sound`; false when it has no entry (0, 25 and up).
bool FindBuiltInSound(int32_t sound, BuiltInSound& out);

// The stream's data: the rendered tune and the index of the next sample.
struct TPaData {
  std::vector<uint8_t> samples;
  int32_t position = 0;
};

// The program's one tune player. The audio library's thread runs the stream
// and finished callbacks; everything else runs on the window thread. The
// finished callback only marks the player idle and asks the window thread to
// close the stream: whichever of that and a stop takes the stream handle first
// closes it, so it is closed exactly once.
class TunePlayer {
 public:
  TunePlayer();
  ~TunePlayer();
  TunePlayer(const TunePlayer&) = delete;
  TunePlayer& operator=(const TunePlayer&) = delete;

  // When no tune plays: renders the tune and starts it; when one plays: stops
  // it. Does nothing unless the audio library is initialised.
  void PlayTune(const TMelodie& notes, bool loop);
  // The same for samples rendered already (the editor's grid).
  void PlaySamples(std::vector<uint8_t> samples, bool loop);
  // Stops and closes the stream when a tune plays.
  void StopTune();
  // The idle flag.
  bool IsTuneStopped() const { return idle_.load(std::memory_order_acquire); }
  // The loop flag; the window thread may change it while a tune plays.
  void SetLoop(bool loop) { loop_.store(loop, std::memory_order_release); }
  bool Loop() const { return loop_.load(std::memory_order_acquire); }
  // Marks the player idle (the editor does it when it is created).
  void SetIdle() { idle_.store(true, std::memory_order_release); }

  // How the finished callback hands work to the window thread (the forms bind
  // a queued call; tests run the tasks themselves). Without it the stream of
  // an ended tune is closed by the next start or stop.
  using Poster = std::function<void(std::function<void()>)>;
  void SetWindowThreadPoster(Poster poster);

  // Closes the stream of a tune that has ended on its own (idle, handle held).
  void CloseFinishedStream();

  const TPaData& Data() const { return data_; }

  friend int TuneStreamCallback(const void* input, void* output, unsigned long frameCount,
                                const PaStreamCallbackTimeInfo* timeInfo,
                                PaStreamCallbackFlags statusFlags, void* userData);
  friend void TuneFinishedCallback(void* userData);

 private:
  void Start();
  void TakeAndClose(bool stop);

  TPaData data_;
  std::atomic<PaStream*> stream_{nullptr};
  std::atomic<bool> idle_{true};
  std::atomic<bool> loop_{false};
  Poster poster_;
};

// The audio library's callbacks; user data is the TunePlayer.
int TuneStreamCallback(const void* input, void* output, unsigned long frameCount,
                       const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags statusFlags,
                       void* userData);
void TuneFinishedCallback(void* userData);

// The program-wide player.
TunePlayer& Player();

}  // namespace vemo
