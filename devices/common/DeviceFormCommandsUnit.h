// The Qt side of the shared device-form commands: what a device form
// needs of the main window (selection, configuration mode,
// placement) and of the dialogs. A form owns one DeviceFormCommands and calls
// it from its handlers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devices/common/DeviceFormCommands.h"

class QWidget;

namespace vemo {

class IniFile;

class DeviceFormCommands {
 public:
  DeviceFormCommands(QWidget& form, const DeviceFormKind& kind) : form_(form), kind_(kind) {}

  const DeviceFormKind& Kind() const { return kind_; }

  // The main list's selection, -1 when none (or no main window).
  int32_t SelectedIndex() const;
  // The selected entry; null without a selection.
  TZarizeni* SelectedEntry() const;

  // FormCreate: remembers the left edge; FormShow: places the form by it.
  void FormCreate();
  void FormShow();

  // The first steps of Změnit: clears the change-accepted flag and checks
  // the selection; on failure the form is closed and null returned.
  TZarizeni* BeginZmenit();
  // Změnit stored the record.
  void Accept(TZarizeni& entry, int32_t newId);
  bool ChangeAccepted() const { return changeAccepted_; }

  // Přečíst: the hardware check, then the device's memory into `image`.
  // `password` replaces the entry's (forms with a password field of their own).
  bool Read(std::vector<uint8_t>& image, const std::string* password = nullptr);
  // Zapsat: the hardware check, `zmenit` (which must call Accept), then the
  // image `build` makes from the accepted entry goes to the device.
  bool Write(const std::function<void()>& zmenit,
             const std::function<std::vector<uint8_t>(const TZarizeni&)>& build,
             const std::function<std::string()>& formPassword = {});

  // Settings files: the dialog's chosen name; false when cancelled.
  bool ChooseSaveFile(std::string& path) const;
  bool ChooseOpenFile(std::string& path) const;
  // A settings file chosen in the dialog, written by `fill` (owner-only when
  // it holds passwords or codes; a failed save says so) or read by `read`.
  // Nothing happens when the dialog is cancelled.
  void SaveSettingsFile(const std::function<void(IniFile&)>& fill, bool ownerOnly) const;
  // A file that is not of the form's kind is refused with a message and the
  // form left as it was: it must have the layout of what `fill` writes (the
  // form's own save, and that of a form whose files are of one layout with
  // its own; IsSettingsFileOf).
  void OpenSettingsFile(const std::function<void(IniFile&)>& read,
                        const std::function<void(IniFile&)>& fill) const;
  // One device's settings, access lists included, stay far below this.
  static constexpr size_t kSettingsFileLimit = 4 * 1024 * 1024;
  // The newer scheme: every control of the form.
  void SaveNewer();
  void OpenNewer();

  // Existuje, Nápověda and HW-ID.
  void Existuje();
  void Napoveda();
  void Napoveda(const std::string& page);
  // Forms with a help folder: the page of the tab captioned `caption`.
  void NapovedaTab(const std::string& caption);
  // HW-ID with the ID field's text: on success `zmenit` stores the form.
  void HWID(const std::string& idText, const std::function<void()>& zmenit);

  // Configuration mode through the main window for the form's own bus work
  // (the form disabled and the progress window shown on true).
  bool Enter(int32_t id, int32_t typ, std::string& password);

 private:
  bool HoldsOwnSettings(const IniFile& ini, const std::function<void(IniFile&)>& fill) const;
  QWidget& form_;
  const DeviceFormKind& kind_;
  int designedLeft_ = 0;
  bool changeAccepted_ = false;
};

}  // namespace vemo
