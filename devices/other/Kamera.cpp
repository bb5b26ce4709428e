/*
 * Moves the camera switch's parameters between the record, its 48-byte EEPROM image, the form's
 * texts and the project file. Typed numbers enter through ValidateKameraFields, which checks their
 * ranges; the encoders then put each one in a single byte without checking again. The functions
 * work in opposite pairs, so a new parameter needs a line in both directions of the image, the
 * form and the project.
 */
#include "devices/other/Kamera.h"

#include "buslink/Codecs.h"
#include "devices/common/DeviceFormCommands.h"
#include "devices/other/RecordBytes.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ProjectTexts.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"

namespace vemo {

namespace {

constexpr uint8_t kErased = 0xFF;

// The record counts buttons from 0 and the file from 1: index 0 gives "Prepnuti 1". Saving and
// loading share this key, space included.
std::string PrepnutiKey(size_t button) {
  return "Prepnuti " + std::to_string(button + 1);
}

}  // namespace

// LoadKameraProject repeats the 120 as its fallback for a missing CasKamery, so the two change
// together.
TKamera KameraDefaults() {
  TKamera r;
  r.CasKamery = 120;
  return r;
}

// Leaves b[0] alone because the ID is not in the record; EncodeKamera sets it before calling. The
// buffer must hold all 48 bytes: button index 2 lands in byte 10, the description in 16-31, the
// password in 32-47.
void EncodeKameraInto(const TKamera& r, uint8_t* b) {
  b[1] = Lo(r.CasKamery);
  b[2] = Lo(r.DalsiKamera);
  b[3] = Lo(r.DalsiParametr);
  b[4] = Lo(r.Priznaky);
  b[5] = Lo(r.Group);
  b[6] = b[7] = 0;
  for (size_t i = 0; i < kKameraButtons; ++i) b[8 + i] = r.Prepnuti[i];
  StringToBytes(r.Popis, b + kKameraPopisAt, int32_t(kKameraTextBytes));
  StringToBytes(r.HesloCfg, b + kKameraHesloAt, int32_t(kKameraTextBytes));
}

KameraImage EncodeKamera(const TKamera& r, int32_t id) {
  KameraImage img{};
  img[0] = Lo(id);
  EncodeKameraInto(r, img.data());
  return img;
}

TKamera DecodeKamera(const uint8_t* b) {
  TKamera r;
  r.CasKamery = b[1];
  r.DalsiKamera = b[2];
  r.DalsiParametr = b[3];
  r.Priznaky = b[4];
  r.Group = b[5];
  for (size_t i = 0; i < kKameraButtons; ++i) r.Prepnuti[i] = b[8 + i];
  BytesToString(r.Popis, b + kKameraPopisAt, int32_t(kKameraTextBytes));
  // A first byte of 255 leaves HesloCfg empty instead of filling it with erased memory.
  if (b[kKameraHesloAt] != kErased)
    BytesToString(r.HesloCfg, b + kKameraHesloAt, int32_t(kKameraTextBytes));
  return r;
}

KameraFields KameraToFields(const TKamera& r, int32_t id) {
  KameraFields f;
  f.ID = std::to_string(id);
  f.CasKamery = std::to_string(r.CasKamery);
  f.DalsiKamera = std::to_string(r.DalsiKamera);
  f.DalsiParametr = std::to_string(r.DalsiParametr);
  f.Group = std::to_string(r.Group);
  for (size_t i = 0; i < kKameraButtons; ++i) f.Kam[i] = std::to_string(r.Prepnuti[i]);
  f.Napajeni = (r.Priznaky & kKameraNapajeni) != 0;
  f.Zapnuti = (r.Priznaky & kKameraZapnuti) != 0;
  f.SystemVemo = (r.Priznaky & kKameraSystem) != 0;
  f.Popis = r.Popis;
  f.HesloCfg = r.HesloCfg;
  return f;
}

// Collects into a local record and copies it out only at the end, so a refused form leaves `out`
// and `newId` untouched. The byte length of the two texts is not checked here; the form does that
// before calling.
bool ValidateKameraFields(const KameraFields& f, int32_t index, TKamera& out, int32_t& newId,
                          KameraField* failed, size_t* button) {
  using F = KameraField;
  auto stop = [&](F field) {
    if (failed) *failed = field;
    return false;
  };
  if (failed) *failed = F::None;
  TKamera r;
  int32_t id = 0;
  if (!ReadFormId(f.ID, index, id)) return stop(F::ID);
  if (!ReadFormInteger(f.CasKamery, 0, 255, "Chybně zadaný čas kamery (0-255)", r.CasKamery))
    return stop(F::CasKamery);
  if (!ReadFormInteger(f.DalsiKamera, 0, 255, "Chybně zadaná další kamera (0-255)",
                       r.DalsiKamera))
    return stop(F::DalsiKamera);
  if (!ReadFormInteger(f.DalsiParametr, 0, 255, "Chybně zadaný parametr pro další (0-255)",
                       r.DalsiParametr))
    return stop(F::DalsiParametr);
  if (!ReadFormInteger(f.Group, 0, 255, "Chybně zadaná skupina (0-255)", r.Group))
    return stop(F::Group);
  for (size_t i = 0; i < kKameraButtons; ++i) {
    int32_t v = 0;
    if (!ReadFormInteger(f.Kam[i], 0, 255,
                         "Chybně zadaný parametr pro přepnutí " + std::to_string(i + 1) +
                             " (0-255)",
                         v)) {
      // Set only for a refused button field; for other failures the caller's value stays as it
      // was.
      if (button) *button = i;
      return stop(F::Kam);
    }
    r.Prepnuti[i] = uint8_t(v);
  }
  // Napajeni and SystemVemo ticked give 1 | 4 = 5, which KameraToFields splits back into the same
  // boxes.
  r.Priznaky = (f.Napajeni ? kKameraNapajeni : 0) | (f.Zapnuti ? kKameraZapnuti : 0) |
               (f.SystemVemo ? kKameraSystem : 0);
  r.Popis = f.Popis;
  r.HesloCfg = f.HesloCfg;
  out = r;
  newId = id;
  return true;
}

void SaveKameraProject(const TZarizeni& entry, IniFile& ini, const std::string& s) {
  const TKamera* r = entry.Record<TKamera>();
  if (!r) return;
  ini.WriteInteger(s, "CasKamery", r->CasKamery);
  ini.WriteInteger(s, "DalsiKamera", r->DalsiKamera);
  ini.WriteInteger(s, "DalsiParametr", r->DalsiParametr);
  ini.WriteInteger(s, "Group", r->Group);
  for (size_t i = 0; i < kKameraButtons; ++i) ini.WriteInteger(s, PrepnutiKey(i), r->Prepnuti[i]);
  ini.WriteString(s, "Popis", r->Popis);
  ini.WriteString(s, "HesloCfg", r->HesloCfg);
  ini.WriteInteger(s, "Priznaky", r->Priznaky);
}

void LoadKameraProject(TZarizeni& entry, const IniFile& ini, const std::string& s) {
  TKamera* r = entry.Record<TKamera>();
  if (!r) return;
  r->CasKamery = ini.ReadInteger(s, "CasKamery", 120);
  r->DalsiKamera = ini.ReadInteger(s, "DalsiKamera", 0);
  r->DalsiParametr = ini.ReadInteger(s, "DalsiParametr", 0);
  r->Group = ini.ReadInteger(s, "Group", 0);
  for (size_t i = 0; i < kKameraButtons; ++i)
    r->Prepnuti[i] = uint8_t(ini.ReadInteger(s, PrepnutiKey(i), 0));
  r->Popis = ReadProjectText(ini, s, "Popis", "", "Popis", kKameraTextBytes);
  // The switch keeps only what fits its field, and that is what opens it.
  r->HesloCfg =
      ReadProjectText(ini, s, "HesloCfg", "", "Konfigurační heslo", size_t(kKameraTextBytes));
  // The entry carries its own copy of the password beside the record's, and loading has to set
  // both.
  entry.HesloCfg = r->HesloCfg;
  r->Priznaky = ini.ReadInteger(s, "Priznaky", 0);
}

}  // namespace vemo
