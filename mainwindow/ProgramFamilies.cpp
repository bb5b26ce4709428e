/*
 * Fills the device family registry by calling the register function of each unit in a fixed list.
 * Code that later looks a family up by type number, such as the project reader and writer through
 * FamilyFor, finds only what was registered by then, so this has to run before a project is opened
 * or saved.
 */
#include "mainwindow/ProgramFamilies.h"

#include "devices/access/CteckaBTUnit.h"
#include "devices/access/CteckaPN512Unit.h"
#include "devices/access/CteckaRFIDUnit.h"
#include "devices/access/RozhraniCteckyUnit.h"
#include "devices/kxpanel/GensaLorvinKXFamily.h"
#include "devices/other/AnyDeviceUnit.h"
#include "devices/other/BranaUnit.h"
#include "devices/other/DornUnit.h"
#include "devices/other/GSM2.h"
#include "devices/other/GSM2Unit.h"
#include "devices/other/GSMUnit.h"
#include "devices/other/GXLUnit.h"
#include "devices/other/KameraUnit.h"
#include "devices/other/OpenThermUnit.h"
#include "devices/other/RU5Unit.h"
#include "devices/other/RU6Unit.h"
#include "devices/other/ZdrojCasuUnit.h"
#include "devices/other/ZdrojUnit.h"
#include "devices/panels/DoorPanelFormUnit.h"
#include "devices/panels/GensaBixUnit.h"
#include "devices/panels/GensaLorvinUnit.h"
#include "devices/panels/GensaZRUnit.h"
#include "devices/phones/LorvinFarelUnit.h"
#include "devices/phones/NB4Unit.h"
#include "devices/phones/NerdaRK14Unit.h"
#include "devices/phones/TelefonBixUnit.h"
#include "devices/phones/TelefonUnit.h"

namespace vemo {

// A new family needs its header above and its call here. For a type without a family,
// ReadProjectEntry fills in only type, description and ID; the other keys of the section go into
// KeptKeys, and WriteProjectEntry puts them back unchanged.
void RegisterProgramFamilies() {
  RegisterZdrojFamily();
  RegisterKameraFamily();
  RegisterBranaFamily();
  RegisterZdrojCasuFamily();
  RegisterRU5Family();
  RegisterGXLFamily();
  RegisterAnyDeviceFamily();
  RegisterRU6Family();
  RegisterDornFamily();
  RegisterCteckaRFIDFamily();
  RegisterCteckaPN512Family();
  RegisterCteckaBTFamily();
  RegisterRozhraniCteckyFamily();
  RegisterDvereForms();
  RegisterGensaBixFamily();
  RegisterTelefonFamily();
  RegisterGSM2FormFamily();
  RegisterGSMFormFamily();
  RegisterOpenThermFamily();
  RegisterLorvinFarelFamily();
  RegisterGensaLorvinKXFamily();
  RegisterNerdaRK14Family();
  RegisterGensaLorvinFamily();
  RegisterGensaZRFamily();
  RegisterTelefonBixFamily();
  RegisterNB4Family();
}

}  // namespace vemo
