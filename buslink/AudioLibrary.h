// The audio library (PortAudio), loaded at run time so that the program runs
// without it: first lib/libportaudio.so.2 beside the program, then the
// system's. Tunes and sound previews use it only in state 2. The main window
// names it at creation; it is loaded when sound is first asked for, which
// keeps the sound system's probing out of start-up.
#pragma once

#include <portaudio.h>

#include <string>

namespace vemo {

// 0: no library file found; 1: found (it may have failed to load or to
// initialise); 2: loaded and initialised.
constexpr int kAudioMissing = 0;
constexpr int kAudioFound = 1;
constexpr int kAudioReady = 2;

// Entry points the tune player and the sound picker call.
struct PortAudioApi {
  decltype(&::Pa_Initialize) Initialize = nullptr;
  decltype(&::Pa_Terminate) Terminate = nullptr;
  decltype(&::Pa_GetErrorText) GetErrorText = nullptr;
  decltype(&::Pa_GetDefaultOutputDevice) GetDefaultOutputDevice = nullptr;
  decltype(&::Pa_GetDeviceInfo) GetDeviceInfo = nullptr;
  decltype(&::Pa_OpenStream) OpenStream = nullptr;
  decltype(&::Pa_OpenDefaultStream) OpenDefaultStream = nullptr;
  decltype(&::Pa_SetStreamFinishedCallback) SetStreamFinishedCallback = nullptr;
  decltype(&::Pa_StartStream) StartStream = nullptr;
  decltype(&::Pa_StopStream) StopStream = nullptr;
  decltype(&::Pa_AbortStream) AbortStream = nullptr;
  decltype(&::Pa_CloseStream) CloseStream = nullptr;
  decltype(&::Pa_IsStreamActive) IsStreamActive = nullptr;
};

// Where the library is looked for; tests point both elsewhere.
struct AudioLibrarySearch {
  std::string besideProgram;                     // tried first; a path
  std::string systemName = "libportaudio.so.2";  // then the loader's search
};

// The search the main window uses; an empty besideProgram means
// lib/libportaudio.so.2 in the program's folder.
AudioLibrarySearch& AudioSearch();

struct AudioLibraryState {
  int AudioState = kAudioMissing;
  void* handle = nullptr;
  PortAudioApi api;
  // Named but not loaded yet: the first AudioState() loads it.
  bool pending = false;
  AudioLibrarySearch search;
};
AudioLibraryState& AudioLib();
// The library's state; the first call after DeferAudioLibrary loads it (with
// its error box, if any).
int AudioState();

// Names the library to load when sound is first asked for.
void DeferAudioLibrary(const AudioLibrarySearch& search);

// Loads and initialises the library; each failure shows one error box with
// an Ignore button and leaves the program running without audio.
void LoadAudioLibrary(const AudioLibrarySearch& search);
// Terminates and unloads the library when it was initialised.
void ShutdownAudioLibrary();

}  // namespace vemo
