// The memory-card door panel Gensa Lorvin (type 41): its parameter record,
// the 1024-byte image at FLASH address 0, the defaults of a new entry, the
// ID-conflict hook of its entries and its project-file keys.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "buslink/PanelData.h"
#include "devices/access/PristupRD.h"
#include "devices/common/DeviceFormCommands.h"
#include "devices/panels/PanelShared.h"

namespace vemo {

class IniFile;
struct DeviceFamily;
struct TZarizeni;

constexpr int32_t kGensaLorvinType = 41;
constexpr int32_t kGensaLorvinImageSize = 1024;
constexpr int32_t kGensaLorvinHeaderSize = 56;
constexpr int32_t kGensaLorvinMaxPristupy = 16;

using GensaLorvinImage = std::array<uint8_t, kGensaLorvinImageSize>;

// Times in tenths of a second where the form shows them with one decimal.
struct TGensaLorvin {
  int32_t Zamek = 0;
  int32_t CasDoVolby = 0;
  int32_t CasZakmitu = 0;        // ms
  int32_t DelkaHovoru = 0;       // s
  int32_t DobaVarovani = 0;      // s
  int32_t GlobalniTlacitko = 0;  // project file only
  int32_t DobaVyzvaneni = 0;     // s
  int32_t MaxPresmer = 0;
  int32_t CasPriblizeni = 0;
  int32_t PriblizeniOn = 0;
  int32_t PriblizeniOff = 0;
  int32_t DobaPodsvetleni = 0;  // s
  int32_t PocetI2CTlacitek = 0;
  int32_t AdresaI2CTlacitek = 0;
  int32_t Kamera = 0;
  int32_t Group = 0;
  int32_t SkupinaHavarie = 0;
  int32_t HlasitostInfo = 0;
  int32_t Volby1 = 0;
  int32_t VyberZamku = 0;
  int32_t Brana1TL = 0;
  int32_t Brana2TL = 0;
  int32_t ZamekTL = 0;
  int32_t CasBrany = 0;
  int32_t UkladaniKaret = 0;
  int32_t ZruseniVolani = 0;
  int32_t CasHesla = 0;
  int32_t CasZadavani = 0;  // project file only
  int32_t CasDispleje = 0;
  int32_t MinNumber = 0;
  int32_t MaxNumber = 0;
  int32_t MonitorID = 0;
  int32_t MinVirtualniCislo = 0;
  int32_t MaxVirtualniCislo = 0;
  int32_t VemoDevice = 0;
  int32_t Volby2 = 0;
  int32_t MinVolaniJako = 0;
  int32_t MaxVolaniJako = 0;
  int32_t CisloVolaniJako = 0;
  int32_t VemoMin = 0;
  int32_t VemoMax = 0;
  int32_t MaxJas = 0;
  int32_t Priorita = 0;
  int32_t PrioritaZruseni = 0;
  int32_t B1ID = 0;
  int32_t B2ID = 0;
  int32_t OtevreniKartou = 0;
  int32_t ZmenaOtevirani = 0;
  int32_t AutoOpen = 0;
  int32_t AutoDoors = 0;
  std::string Popis;
  std::string TextHavarie;
  std::string HesloCfg;
  // Image bytes 0-55 as last decoded; the encoder starts from them.
  std::array<uint8_t, kGensaLorvinHeaderSize> Hlavicka{};
  std::vector<TPristupRD> Pristupy;
  TKeyMap Tlacitka{};
  TActionTable Akce{};
  bool operator==(const TGensaLorvin&) const = default;
};

// Bits of Volby1, UkladaniKaret and Volby2.
enum GensaLorvinVolby1 : int32_t {
  glVypinatKameru = 1 << 0,
  glVypinatPrisvetleni = 1 << 1,
  glSystemVemo = 1 << 2,
  glPouzitSeznamSD = 1 << 3,
  glPovolitKonfiguraciSD = 1 << 4,
  glPowerSave = 1 << 5,
  glZrusitHovorTelefonu = 1 << 6,
  glInfomaceVemo = 1 << 7,
};
enum GensaLorvinUkladani : int32_t {
  glUkladaniCislaKaret = 1 << 0,
  glUkladaniIDKaret = 1 << 1,
  glUkladaniJmenaKaret = 1 << 2,
};
enum GensaLorvinVolby2 : int32_t {
  glRealneVyzvaneni = 1 << 0,
  glInverzniZamek = 1 << 1,
  glPresmerovaniJako = 1 << 2,
  glPrepocitatKlavesnici = 1 << 3,
  glZpozdeneZapnuti = 1 << 4,
  glOznamovatJenZamek = 1 << 5,
  glZmenaOteviraniCipy = 1 << 6,
};

// Where an integer field lives in the image (one byte, or two little-endian)
// and a new entry's value.
struct GensaLorvinImageField {
  int32_t TGensaLorvin::*field;
  uint16_t offset;
  uint8_t size;
  int32_t fresh;
};
// Every field the image holds, in record order.
extern const std::array<GensaLorvinImageField, 48> kGensaLorvinImageFields;

constexpr int32_t kGlAkceAt = 56;
constexpr int32_t kGlTlacitkaAt = 120;
constexpr int32_t kGlPristupyAt = 376;
constexpr int32_t kGlPristupBytes = 16;
constexpr int32_t kGlPopisAt = 632, kGlPopisBytes = 32;
constexpr int32_t kGlHavarieAt = 664, kGlHavarieBytes = 16;
constexpr int32_t kGlHesloAt = 680, kGlHesloBytes = 16;
constexpr int32_t kGlEncodedEnd = 697;  // bytes 697-1023 are not interpreted

// Values of OtevreniKartou the form's combo box offers, in item order.
struct GensaLorvinCardCommand {
  int32_t value;
  const char* name;
};
inline constexpr std::array<GensaLorvinCardCommand, 4> kGensaLorvinCardCommands = {
    {{128, "brControl"}, {6, "jqOpen"}, {149, "doOutputs"}, {3, "cmdOpen"}}};

// A new entry's record; `password` is the configuration password.
TGensaLorvin GensaLorvinDefaults(const std::string& password);

// Image -> record; returns the description.
std::string DecodeMemory(TGensaLorvin& r, const GensaLorvinImage& image);
// Record -> bytes 0-696 of `image` (the writers then put the ID into byte 0).
void EncodeMemory(const TGensaLorvin& r, GensaLorvinImage& image);
// The image a write sends: bytes 697-1023 zero, byte 0 the panel's `id`.
GensaLorvinImage GensaLorvinWriteImage(const TGensaLorvin& r, int32_t id);

// Změnit's checks of the form's fields in order: `text` gives the text of
// the control named so, `cardItem` the item chosen in OtevreniKartouCB (-1:
// none, its typed text is read). The first refused field shows its message
// (error, OK), is named in `failed` and ends with false; `r` is then as it
// was. On success `r` holds the fields (the rest as it was) and `newId` the ID.
bool ValidateGensaLorvinFields(const std::function<std::string(const std::string&)>& text,
                               int cardItem, int32_t index, TGensaLorvin& r, int32_t& newId,
                               std::string& failed);

// The caption of the form's MonitorID label, which the hook reports.
inline constexpr const char* kGensaLorvinMonitorIDCaption = "MonitorID";
// The ID-conflict hook of type-41 entries: "ID" when `id` is the entry's own
// ID, the MonitorID caption when the entry's MonitorID is `id`, else empty.
void GensaLorvinFindItemUsingID(std::string& text, int32_t id, int32_t index);

// The entry's keys in its project section, after the frame's "ID".
void SaveGensaLorvinProject(const TZarizeni& entry, IniFile& ini, const std::string& section);
void LoadGensaLorvinProject(TZarizeni& entry, const IniFile& ini, const std::string& section);

// --- the settings file "*.gensa": the form's texts and boxes (not the ID)
// and the dialogs' tables.
struct GensaLorvinSettingsKey {
  const char* section;
  const char* key;
  const char* control;  // the form's control the value belongs to
  bool flag;            // a check box, written "1" or "0"
};
// Every key of the form in the order the file holds them; the tables follow.
extern const std::array<GensaLorvinSettingsKey, 66> kGensaLorvinSettingsKeys;
struct GensaLorvinSettings {
  std::map<std::string, std::string> Texts;  // by control name
  std::map<std::string, bool> Flags;
  PanelSettingsTables Tables;
};
void SaveGensaLorvinSettings(IniFile& ini, const GensaLorvinSettings& s);
// Missing keys leave what `s` holds; the first map pair that is not hex ends
// the map, access entries in the file replace the list.
void LoadGensaLorvinSettings(const IniFile& ini, GensaLorvinSettings& s);

// --- the form's bus work after configuration mode is open
constexpr const char* kGensaLorvinReadCaption = "Čtu zařízení";
constexpr const char* kGensaLorvinWriteCaption = "Zapisuji zařízení";
// The whole image from FLASH address 0; false when it did not all come.
bool ReadGensaLorvinImage(int32_t id, GensaLorvinImage& image);
// The record's image with `newId` in byte 0 to the panel at `oldId`, then the
// commit awaited from `newId`. Empty on success, else the message.
std::string WriteGensaLorvinImage(int32_t oldId, int32_t newId, const TGensaLorvin& r);

// The form: FLASH image, help pages per tab.
inline constexpr DeviceFormKind kGensaLorvinFormKind{.typ = kGensaLorvinType,
                                                     .memorySize = kGensaLorvinImageSize,
                                                     .flashMemory = true,
                                                     .settingsExt = "gensa",
                                                     .settingsFilter = "Soubory gensa (*.gensa)",
                                                     .existText = "Gensa Lorvin",
                                                     .helpFolder = "GensaLorvin"};

// The type's family without its form: records, hook, read, decode, the
// configure-all write and the project keys.
DeviceFamily MakeGensaLorvinFamily();
// The configure-all writer of the entry at `index`.
bool WriteGensaLorvinDevice(int32_t index);

}  // namespace vemo
