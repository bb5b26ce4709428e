// Putting one device into configuration mode before it is read or written:
// the configurator is checked, the device must answer with the expected type,
// then configuration mode is opened without a password, with the given one,
// and with the ones the user types. The main window's EnterConfigMode and
// EnterConfigModeQuiet are these routines bound to its window and view.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vemo {

constexpr const char* kConfiguratorSilentText = "USB konfigurátor neodpovídá, zkuste to znovu";
constexpr const char* kConfigModeFailedText = "Chyba při inicializaci konfiguračního režimu";

// Enables (true) or disables (false) the caller's window; may be empty.
using WindowEnabler = std::function<void(bool enabled)>;

// With the progress window titled "Inicializuji " + the ID (two hexadecimal
// digits when `hexView`) and the caller's window disabled. True: the device
// is in configuration mode, the window is still disabled and the progress
// window shown. False: the message has been shown (none when the user
// cancelled the prompt), the window is enabled and the progress window
// hidden. `password` is tried after the first refusal; a typed one replaces it.
bool EnterConfigModeWith(const WindowEnabler& window, int32_t id, int32_t typ,
                         std::string& password, bool hexView);

// Configuration mode on `id`: without a password, then, while the device
// refuses, with `password` and with each text the user types, which replaces
// `password`. The last status; `cancelled` tells a closed prompt apart.
// `prompting` (may be empty) hears true before each prompt and false after
// one answered with OK.
int32_t OpenConfigModeWithPrompt(int32_t id, std::string& password, bool& cancelled,
                                 const std::function<void(bool prompting)>& prompting = {});

// The same without progress window, window, ping and own address; the found
// type is named by its short name, and a cancelled prompt is reported.
bool EnterConfigModeQuietWith(int32_t id, int32_t typ, std::string& password);

}  // namespace vemo
