/*
 * Finds PortAudio with dlopen, fills a table of function pointers from it and records in one
 * shared state how far that got. DeferAudioLibrary only stores the search; the first AudioState()
 * after it runs LoadAudioLibrary, and later calls just return the result. Callers go through the
 * table only once the state is kAudioReady, and ShutdownAudioLibrary takes a ready library down
 * again.
 */
#include "buslink/AudioLibrary.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "buslink/Ports.h"

namespace vemo {
namespace {

template <typename Fn>
bool Resolve(void* handle, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(dlsym(handle, name));
  return fn != nullptr;
}

// All or nothing: the chain stops at the first missing name and leaves the later pointers null, so
// a caller that gets false has to discard the table.
bool ResolveAll(void* h, PortAudioApi& a) {
  return Resolve(h, "Pa_Initialize", a.Initialize) && Resolve(h, "Pa_Terminate", a.Terminate) &&
         Resolve(h, "Pa_GetErrorText", a.GetErrorText) &&
         Resolve(h, "Pa_GetDefaultOutputDevice", a.GetDefaultOutputDevice) &&
         Resolve(h, "Pa_GetDeviceInfo", a.GetDeviceInfo) &&
         Resolve(h, "Pa_OpenStream", a.OpenStream) &&
         Resolve(h, "Pa_OpenDefaultStream", a.OpenDefaultStream) &&
         Resolve(h, "Pa_SetStreamFinishedCallback", a.SetStreamFinishedCallback) &&
         Resolve(h, "Pa_StartStream", a.StartStream) && Resolve(h, "Pa_StopStream", a.StopStream) &&
         Resolve(h, "Pa_AbortStream", a.AbortStream) &&
         Resolve(h, "Pa_CloseStream", a.CloseStream) &&
         Resolve(h, "Pa_IsStreamActive", a.IsStreamActive);
}

// Clears the table along with the handle, since its pointers lead into code that dlclose may
// unmap. AudioState is left to the caller to set.
void Unload(AudioLibraryState& s) {
  if (s.handle) dlclose(s.handle);
  s.handle = nullptr;
  s.api = PortAudioApi();
}

// Under AddressSanitizer the system library stays mapped after dlclose: the
// sound-server libraries it pulls in (JACK) keep allocations in their globals,
// which the leak check at exit would take for leaks once they are unmapped.
#ifdef __SANITIZE_ADDRESS__
constexpr int kSystemLibraryFlags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;
#else
constexpr int kSystemLibraryFlags = RTLD_NOW | RTLD_LOCAL;
#endif

}  // namespace

AudioLibrarySearch& AudioSearch() {
  static AudioLibrarySearch search;
  return search;
}

AudioLibraryState& AudioLib() {
  static AudioLibraryState state;
  return state;
}

int AudioState() {
  AudioLibraryState& s = AudioLib();
  if (s.pending) {
    // Cleared before the load, so a call arriving while an error box is open gets the current
    // state instead of starting a second load.
    s.pending = false;
    LoadAudioLibrary(s.search);
  }
  return s.AudioState;
}

void DeferAudioLibrary(const AudioLibrarySearch& search) {
  AudioLibraryState& s = AudioLib();
  Unload(s);
  s.AudioState = kAudioMissing;
  s.search = search;
  s.pending = true;
}

void LoadAudioLibrary(const AudioLibrarySearch& search) {
  AudioLibraryState& s = AudioLib();
  s.pending = false;
  Unload(s);
  s.AudioState = kAudioMissing;

  std::error_code ec;
  std::string path;  // the library that was found, as the messages name it
  void* handle = nullptr;
  bool loadFailed = false;
  if (!search.besideProgram.empty() && std::filesystem::exists(search.besideProgram, ec)) {
    path = search.besideProgram;
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A file beside the program that exists but does not load ends the search: the system library
    // is not tried, and the state becomes kAudioFound.
    loadFailed = handle == nullptr;
  } else if (!search.systemName.empty()) {
    // The loader cannot tell a missing system library from a broken one.
    handle = dlopen(search.systemName.c_str(), kSystemLibraryFlags);
    if (handle) path = search.systemName;
  }
  if (!handle && !loadFailed) {
    Ui().MessageBox(MsgKind::Error, "Nemohu nalézt audio knihovnu " + search.besideProgram,
                    mbIgnore);
    return;
  }
  s.AudioState = kAudioFound;
  if (handle) {
    s.handle = handle;
    if (!ResolveAll(handle, s.api)) {
      Unload(s);
      loadFailed = true;
    }
  }
  if (loadFailed) {
    Ui().MessageBox(MsgKind::Error,
                    "Nemohu načíst knihovnu " + path + ", nebudou fungovat audio funkce", mbIgnore);
    return;
  }
  // If this fails, the state stays kAudioFound although the table is filled, so a filled table
  // alone does not mean sound is usable.
  const PaError result = s.api.Initialize();
  if (result == paNoError) {
    s.AudioState = kAudioReady;
    return;
  }
  Ui().MessageBox(MsgKind::Error, "Chyba inicializace audio zařízení " + std::to_string(result),
                  mbIgnore);
}

void ShutdownAudioLibrary() {
  AudioLibraryState& s = AudioLib();
  s.pending = false;
  if (s.AudioState != kAudioReady) return;
  // Has to come before Unload, which nulls this very pointer.
  s.api.Terminate();
  Unload(s);
  // Unloaded: nothing may call it any more.
  s.AudioState = kAudioFound;
}

}  // namespace vemo
