// The KX form's files on the PC: Uložit and Otevřít of the settings file and
// the configuration export for the panel's memory card.
#include <optional>
#include <utility>

#include "buslink/FieldsUnit.h"
#include "buslink/PanelData.h"
#include "devices/common/PanelCfgExportUnit.h"
#include "devices/kxpanel/GensaLorvinKXFiles.h"
#include "devices/kxpanel/GensaLorvinKXUnit.h"
#include "devices/kxpanel/PristupKXUnit.h"
#include "platform/IniFile.h"

namespace vemo {

void TGensaLorvinKXForm::WriteSettings(IniFile& ini) {
  KXSettingsTables t;
  t.Akce = DoorPanels().Actions;
  t.Tlacitka = DoorPanels().KeyMap;
  // Without the access form, t.Pristupy stays as KXSettingsTables creates it and the other two
  // tables are still written.
  if (PristupKXForm) t.Pristupy = PristupKXForm.Raw()->Pristupy;
  SaveFormToIni(this, ini);
  SaveKXSettingsTables(ini, t);
}

void TGensaLorvinKXForm::UlozitButtonClick() {
  // The file holds the panel's password and its access codes.
  Commands.SaveSettingsFile([this](IniFile& ini) { WriteSettings(ini); }, true);
}

void TGensaLorvinKXForm::OtevritButtonClick() {
  Commands.OpenSettingsFile(
      [this](IniFile& ini) {
        LoadFormFromIni(this, ini);
        // t starts from the live actions, key map and access list, so whatever
        // LoadKXSettingsTables leaves untouched goes back unchanged below.
        KXSettingsTables t;
        t.Akce = DoorPanels().Actions;
        t.Tlacitka = DoorPanels().KeyMap;
        if (PristupKXForm) t.Pristupy = PristupKXForm.Raw()->Pristupy;
        LoadKXSettingsTables(ini, t);
        DoorPanels().Actions = t.Akce;
        DoorPanels().KeyMap = t.Tlacitka;
        // Last use of t, so the list can be moved out; the form's list is replaced only when that
        // form exists.
        if (PristupKXForm) PristupKXForm.Raw()->Pristupy = std::move(t.Pristupy);
      },
      [this](IniFile& ini) { WriteSettings(ini); });
}

void TGensaLorvinKXForm::ExportBtnClick() {
  ExportPanelCfg(SaveDialog2, kKXCfgName, ExportTime,
                 [this](const std::optional<PanelDateTime>& clock) -> std::optional<std::string> {
                   // The entry is looked up when the callback runs, not when the button is
                   // pressed. With no selected entry, or no TGensaLorvinKX record in it, the
                   // result is nullopt instead of a text.
                   const TZarizeni* e = Commands.SelectedEntry();
                   const TGensaLorvinKX* r = e ? e->Record<TGensaLorvinKX>() : nullptr;
                   if (!r) return std::nullopt;
                   return GensardCfgText(*r, e->ID, clock);
                 });
}

}  // namespace vemo
