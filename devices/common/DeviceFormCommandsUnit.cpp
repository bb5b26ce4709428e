/*
 * Runs the commands that device forms share: selection, reading and writing the device, settings
 * files, help and HW-ID. The selection lives in the main window as an index, and entries are
 * looked up from it in Devices(). A write first runs the form's own change callback, which reports
 * back through Accept; changeAccepted_ carries that result to Write, which then builds and sends
 * the image. Settings files take one save path and one open path, with callbacks of the form
 * filling or reading the IniFile.
 */
#include "devices/common/DeviceFormCommandsUnit.h"

#include <QWidget>
#include <algorithm>

#include "buslink/Fields.h"
#include "buslink/FieldsUnit.h"
#include "buslink/Hardware.h"
#include "buslink/HelpUnit.h"
#include "buslink/QtPlacement.h"
#include "mainwindow/ConfigModeEntry.h"
#include "mainwindow/MainUnit.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"
#include "platform/SafeFile.h"

namespace vemo {

int32_t DeviceFormCommands::SelectedIndex() const {
  return MainForm ? MainForm->VypisItemIndex() : -1;
}

TZarizeni* DeviceFormCommands::SelectedEntry() const {
  const int32_t i = SelectedIndex();
  // The index comes from the list, not from the container, so both ends are checked: with 3
  // devices, -1 and 3 both give null.
  if (i < 0 || i >= int32_t(Devices().size())) return nullptr;
  return &Devices()[size_t(i)];
}

void DeviceFormCommands::FormCreate() {
  // The position is taken before any placement has moved the form; each FormShow passes on this
  // same value.
  designedLeft_ = form_.x();
}

void DeviceFormCommands::FormShow() {
  PlaceForm(form_, designedLeft_);
}

TZarizeni* DeviceFormCommands::BeginZmenit() {
  // Cleared before the selection check, so that a refused change cannot leave the flag of an
  // earlier accepted one standing for Write to find.
  changeAccepted_ = false;
  TZarizeni* e = CheckFormSelection(kind_, SelectedIndex());
  if (!e) form_.close();
  return e;
}

void DeviceFormCommands::Accept(TZarizeni& entry, int32_t newId) {
  AcceptFormChange(entry, newId);
  // The list is refreshed after the entry has taken the change, so it can show the new values.
  if (MainForm) MainForm->RefreshDeviceList();
  changeAccepted_ = true;
}

bool DeviceFormCommands::Enter(int32_t id, int32_t typ, std::string& password) {
  if (MainForm) return MainForm->EnterConfigMode(&form_, id, typ, password);
  QWidget* w = &form_;
  // Without a main window the form supplies the window switch itself, a lambda that enables or
  // disables it.
  return EnterConfigModeWith([w](bool on) { w->setEnabled(on); }, id, typ, password, false);
}

bool DeviceFormCommands::Read(std::vector<uint8_t>& image, const std::string* password) {
  if (!CheckHardwareKind(hkConfigurator)) return false;
  const TZarizeni* e = SelectedEntry();
  if (!e) return false;
  QWidget* w = &form_;
  // A null `password` means the entry's HesloCfg; a given one wins even when it is empty.
  return ReadFormDevice(
      kind_, SelectedIndex(), password ? *password : e->HesloCfg,
      [this](int32_t id, int32_t typ, std::string& p) { return Enter(id, typ, p); },
      [w](bool on) { w->setEnabled(on); }, image);
}

bool DeviceFormCommands::Write(const std::function<void()>& zmenit,
                               const std::function<std::vector<uint8_t>(const TZarizeni&)>& build,
                               const std::function<std::string()>& formPassword) {
  if (!CheckHardwareKind(hkConfigurator)) return false;
  if (!SelectedEntry()) {
    // Změnit says what is missing and closes the form.
    if (kind_.writeWithoutSelection) zmenit();
    return false;
  }
  const int32_t index = SelectedIndex();
  // Kept from before the change, because zmenit may store another ID: when it turns 5 into 9,
  // WriteFormDevice still gets 5 while `build` sees the changed entry.
  const int32_t oldId = Devices()[size_t(index)].ID;
  zmenit();
  // Write does not clear the flag itself, so zmenit has to go through BeginZmenit first and reach
  // Accept at the end. The index is tested again because the callback is free to change the list.
  if (!changeAccepted_ || index >= int32_t(Devices().size())) return false;
  const TZarizeni& e = Devices()[size_t(index)];
  // Fetched after zmenit, so a password changed by it is the one used.
  const std::string password = formPassword ? formPassword() : e.HesloCfg;
  QWidget* w = &form_;
  return WriteFormDevice(
      kind_, index, oldId, password, build(e),
      [this](int32_t id, int32_t typ, std::string& p) { return Enter(id, typ, p); },
      [w](bool on) { w->setEnabled(on); });
}

bool DeviceFormCommands::ChooseSaveFile(std::string& path) const {
  FileDialogRequest req;
  req.title = kind_.saveTitle;
  req.filter = kind_.settingsFilter;
  req.defaultExt = kind_.settingsExt;
  return Ui().SaveFileDialog(req, path);
}

bool DeviceFormCommands::ChooseOpenFile(std::string& path) const {
  FileDialogRequest req;
  req.title = kind_.openTitle;
  // The filters are tested by their first character, so "no open filter" has to be an empty string
  // and not a null pointer; the save filter then serves for opening too.
  req.filter = *kind_.settingsOpenFilter ? kind_.settingsOpenFilter : kind_.settingsFilter;
  req.defaultExt = kind_.settingsExt;
  return Ui().OpenFileDialog(req, path);
}

void DeviceFormCommands::SaveSettingsFile(const std::function<void(IniFile&)>& fill,
                                          bool ownerOnly) const {
  std::string path;
  if (!ChooseSaveFile(path)) return;
  IniFile ini = IniFile::Replacing(path);
  ini.SetPrivate(ownerOnly);
  // Runs only once a name was chosen, so a cancelled dialog never calls `fill`.
  fill(ini);
  SaveIniFileOrReport(ini);
}

bool DeviceFormCommands::HoldsOwnSettings(const IniFile& ini,
                                          const std::function<void(IniFile&)>& fill) const {
  // A sample without a path that is never saved: it holds what this form would write now and
  // serves as the pattern for the layout check.
  IniFile own;
  fill(own);
  // For the Newer scheme the form's controls are added to whatever `fill` wrote, so the sample
  // covers both.
  if (kind_.settings == DeviceFormKind::Settings::Newer) SaveFormToIni(&form_, own);
  return IsSettingsFileOf(ini, own);
}

void DeviceFormCommands::OpenSettingsFile(const std::function<void(IniFile&)>& read,
                                          const std::function<void(IniFile&)>& fill) const {
  std::string path;
  if (!ChooseOpenFile(path)) return;
  // An unreadable file would load as an empty one; a pipe or a device would
  // keep the opener waiting.
  if (!IsReadableRegularFile(path)) {
    Ui().MessageBox(MsgKind::Error, "Soubor " + path + " se nepodařilo otevřít", mbOK);
    return;
  }
  IniFile ini(path, kSettingsFileLimit);
  // Another device's file, an empty one or garbage would reset every field
  // to its default, and a later Zapsat would write the defaults.
  std::string refused;
  // Size is tested before layout, so a file over the limit (4 * 1024 * 1024 = 4194304 bytes) gets
  // its own message.
  if (ini.TooLarge())
    refused = FileTooLargeText(path, kSettingsFileLimit);
  else if (!HoldsOwnSettings(ini, fill))
    refused = "Soubor " + path + " není souborem nastavení tohoto zařízení";
  if (!refused.empty()) {
    Ui().MessageBox(MsgKind::Error, refused + ".\r\nFormulář zůstal beze změny.", mbOK);
    return;
  }
  // Reached only after every refusal above, so a refused file has not touched a single field.
  read(ini);
}

void DeviceFormCommands::SaveNewer() {
  // Every control of the form: passwords and entry codes among them.
  SaveSettingsFile([this](IniFile& ini) { SaveFormToIni(&form_, ini); }, true);
}

void DeviceFormCommands::OpenNewer() {
  OpenSettingsFile([this](IniFile& ini) { LoadFormFromIni(&form_, ini); },
                   [this](IniFile& ini) { SaveFormToIni(&form_, ini); });
}

void DeviceFormCommands::Existuje() {
  const TZarizeni* e = SelectedEntry();
  if (!e) return;
  // An entry of a type this form does not take is checked as the form's own type instead.
  const int32_t typ = FormTakesType(kind_, e->Typ) ? e->Typ : kind_.typ;
  CheckDeviceExists(e->ID, typ, *kind_.existText ? kind_.existText : DeviceTypeName(typ, true));
}

void DeviceFormCommands::Napoveda() {
  Napoveda(kind_.helpPage);
}

void DeviceFormCommands::NapovedaTab(const std::string& caption) {
  Napoveda(TabHelpPage(kind_, caption));
}

void DeviceFormCommands::Napoveda(const std::string& page) {
  OpenHelpFile(&form_, page);
}

void DeviceFormCommands::HWID(const std::string& idText, const std::function<void()>& zmenit) {
  if (!MainForm) return;
  // Text that is no integer counts as ID 0.
  const int32_t id = StrToIntDef(idText, 0);
  if (MainForm->AssignHWID(id, kind_.typ)) zmenit();
}

}  // namespace vemo
