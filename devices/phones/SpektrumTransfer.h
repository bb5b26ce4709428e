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

#include "buslink/Ports.h"
#include "devices/common/SpektrumCurve.h"
#include "devices/common/SpektrumFile.h"
#include "devices/phones/DspService.h"

namespace vemo {

using NearSpectrum = std::array<int32_t, kNearValues>;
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
// Lorvin Farel: the microphone spectrum of the measured response (127 where
// it is 0, else 5 × m / response limited to 127, m its largest value); the
// result is 5 × m, the microphone curve's maximum.
int32_t MicrophoneFromResponse(DspSpectra& s);
// "Přeslech:" and the crosstalk maximum in per cent, "?" without an answer.
std::string PreslechText(const int32_t* maximum);
// The far spectrum's remote ID from the prompt's text: 1..254, else nothing.
std::optional<int32_t> RemoteId(const std::string& text);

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
  // Stop after a page leaves the pages sent staged, not stored: said once.
  void Write(SpectrumKind kind);
  void Factory(SpectrumKind kind);
  void Save(SpectrumKind kind);
  // The kind the user's filter picked (the window switches its choice), or
  // nothing when cancelled; `redraw` false after a bad file.
  std::optional<SpectrumKind> Load(SpectrumKind chosen, bool& redraw);
  // Lorvin Farel: the microphone response as a one-column file.
  void SaveMicResponse();

  // "Změřit": the device measures `kind` with the AEC volume and the result
  // replaces the window's spectrum (on the Farel the microphone spectrum
  // and the maximum in MicMax come from its response, the speaker response
  // is the caller's to recompute from). `shown` runs once the result is in,
  // before the overload box; false when nothing new was measured.
  bool Measure(SpectrumKind kind, uint8_t aecVolume, const std::function<void()>& shown);
  int32_t MicMax = 0;
  // The Nerda's crosstalk maximum after a measurement ("Přeslech:…").
  std::function<void(const std::string&)> showPreslech;

 private:
  bool Start();
  void Enable(bool on) {
    if (enableWindow) enableWindow(on);
  }
  bool WriteFile(const std::string& path, const int32_t* values, size_t count);
  // The far spectrum's call; false when it did not connect (all said).
  bool Connect(int32_t remote, uint8_t aecVolume);
  // Ends the measurement on the device.
  void EndOnDevice();
  bool StartRequest(SpectrumKind kind, uint8_t aecVolume);
  void Fail(const char* text, MsgKind kind = MsgKind::Warning);
};

}  // namespace vemo
