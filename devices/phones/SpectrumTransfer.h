// The four spectra a hands-free phone's signal processor works with, held by
// its service window for the whole run, and the commands that move them:
// read from and write to the DSP FLASH, the factory command, the spectrum
// files, the chart's points and, on the Lorvin Farel, the speaker response
// and the speaker spectrum computed from it.
//
// A read or a load fills a scratch copy that replaces the window's spectrum
// only when it is complete: a lost page, Stop or a bad value in a file leaves
// the old spectrum, which the chart still shows and Zapsat would store.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "devices/common/SpectrumFile.h"
#include "devices/phones/DspService.h"

namespace vemo {

using NearSpectrum = std::array<int32_t, kNearValues>;
using SpectrumCurve = std::array<int32_t, kSpectrumPointCount>;
using ChartCurve = std::array<double, kSpectrumPointCount>;

struct DspSpectra {
  NearSpectrum Near{};
  SpectrumCurve Far{}, Mic{}, Speaker{};
  // Lorvin Farel only: the measured microphone and speaker responses.
  SpectrumCurve MicResponse{}, SpeakerResponse{};

  int32_t* Values(SpectrumKind kind);
  const int32_t* Values(SpectrumKind kind) const;
};

// Byte counts of the progress gauge and the page counts of a transfer.
int SpectrumGaugeMax(DspDevice device, SpectrumKind kind);
int SpectrumPages(SpectrumKind kind);

// The frequency of chart point i, and the frequency axis.
double SpectrumPointHz(DspDevice device, int i);
std::pair<double, double> SpectrumAxisHz(DspDevice device);
// The 256 chart values of a spectrum: a near point is the mean magnitude of
// its four words (2i, 2i+1 and two of the second half, which the devices
// place differently).
ChartCurve SpectrumChart(DspDevice device, const DspSpectra& s, SpectrumKind kind);
std::array<int, 4> NearPointWords(DspDevice device, int point);

// Lorvin Farel: the speaker response of a read speaker spectrum, and the
// multiplier text of the recomputation (a decimal with a point, else 1,
// limited to 0.1 .. 127).
void SpeakerResponseFromSpectrum(DspSpectra& s);
double SpeakerMultiplier(const std::string& text);
void RecomputeSpeakerSpectrum(DspSpectra& s, const std::string& multiplierText);

class SpectrumTools {
 public:
  explicit SpectrumTools(DspDevice device) : Device(device) {}

  DspDevice Device;
  int32_t ID = 0;
  std::string Password;  // the Nerda's configuration password
  DspSpectra Spectra;
  // The Nerda's remembered file names, one per kind.
  std::array<std::string, kSpectrumKinds> FileNames;
  // Disables the window while a transfer runs (its Stop stays in the
  // progress window).
  std::function<void(bool)> enableWindow;

  // True when the spectrum was replaced and the chart wants a redraw.
  bool Read(SpectrumKind kind);
  void Write(SpectrumKind kind);
  void Factory(SpectrumKind kind);
  void Save(SpectrumKind kind);
  // The kind the user's filter picked (the window switches its choice), or
  // nothing when cancelled; `redraw` false after a bad file.
  std::optional<SpectrumKind> Load(SpectrumKind chosen, bool& redraw);
  // Lorvin Farel: the microphone response as a one-column file.
  void SaveMicResponse();

 private:
  bool Start();
  void Enable(bool on) {
    if (enableWindow) enableWindow(on);
  }
  bool WriteFile(const std::string& path, const int32_t* values, size_t count);
};

}  // namespace vemo
