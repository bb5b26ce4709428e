// The per-type registry: which family handles a device type code. The main
// window asks it for a new entry's record and defaults, the ID-conflict hook,
// reading, decoding, writing, the project keys and the form that shows an
// entry; there is no per-type switch anywhere else.
//
// How a family registers: its forms unit defines one Register...Family()
// function, which RegisterProgramFamilies() (ProgramFamilies.cpp) calls at
// start-up before the forms are created (tests call it, or register a family
// of their own). It makes one call that
// names the family's codes and fills the slots it has:
//
//   RegisterDeviceFamily({
//       .name = "TZdroj",
//       .typeCodes = {31},
//       .newRecord = [](int32_t) { return MakeRecord(ZdrojDefaults()); },
//       .emptyRecord = [](int32_t) { return MakeRecord<TZdroj>(); },
//       .read = ..., .decode = ..., .write = ...,
//       .saveProject = ..., .loadProject = ...,
//       .form = "TZdrojForm",
//       .showForm = [](TZarizeni& e, int32_t) { ... ZdrojForm->show(); },
//       .hideForm = [] { if (ZdrojForm) ZdrojForm->hide(); },
//       .helpPages = {"Zdroj\\Zdroj.html"},
//   });
//
// Codes that share a record but not a form (7 and 70/71) register twice, one
// call per group. Every slot may stay empty: an empty slot means the family
// has nothing to do there (no record, no hook, never written ...). A code
// registered again is taken over by the later call.
//
// Every code without a family of its own takes the generic family, which the
// generic device registers with RegisterGenericFamily(); until it does, such
// entries have no record, no form and are not read or written.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "buslink/Hardware.h"
#include "mainwindow/Devices.h"

namespace vemo {

class IniFile;

// What a read of one listed device collects for the decode: the raw buffer
// most types fill and the memory image of the longer or variable ones.
struct DeviceReadData {
  std::array<uint8_t, 2048> Buffer{};
  TDevMemory Image;
};

// Where a phone keeps its password in its record: six digit bytes (0..9, 255
// for none), for the two-wire handsets followed by two bytes that are always
// 255, or a text. Null pointers: the record is not one of the family's.
struct PhonePassword {
  uint8_t* digits = nullptr;
  bool twoWire = false;
  std::string* text = nullptr;
};

// Every member has an initializer, so a registration names only its slots.
struct DeviceFamily {
  // The record's type name, for messages and tests.
  std::string name{};
  std::vector<int32_t> typeCodes{};

  // A record for a new entry of `typ`, with the family's defaults.
  std::function<std::unique_ptr<DeviceRecord>(int32_t typ)> newRecord{};
  // A record for an entry a project file loads: all fields zero, texts and
  // lists empty. Empty slot: newRecord is not used for loads; the entry gets
  // no record.
  std::function<std::unique_ptr<DeviceRecord>(int32_t typ)> emptyRecord{};
  // The ID-conflict hook every entry of these codes gets.
  TKontrola kontrola{};

  // Reads the listed device (configuration mode is already open) into
  // `data`; true when every step delivered all it asked for.
  std::function<bool(int32_t index, int32_t id, int32_t typ, DeviceReadData& data)> read{};
  // Fills the entry's record from what `read` collected; a family that names
  // the description sets `popis` (the caller has emptied it).
  std::function<void(TZarizeni& entry, int32_t typ, const DeviceReadData& data, std::string& popis)>
      decode{};
  // The writer of one entry in a configure-all run, called once configuration
  // mode is open: encodes the record, writes the device and shows its own
  // messages; true when everything was written. Empty slot: the entry is
  // never written and stays changed.
  std::function<bool(int32_t index)> write{};

  // Writes the type's project keys into `section`, after the caller's "ID".
  std::function<void(const TZarizeni& entry, IniFile& ini, const std::string& section)>
      saveProject{};
  // Reads them back into the entry's (zeroed) record.
  std::function<void(TZarizeni& entry, IniFile& ini, const std::string& section)> loadProject{};

  // The device form: its class name (one of kDeviceFormOrder), how it is
  // filled from the entry at `index` and shown, and how it is hidden.
  std::string form{};
  std::function<void(TZarizeni& entry, int32_t index)> showForm{};
  std::function<void()> hideForm{};

  // Whether the family's form is shown now.
  std::function<bool()> formVisible{};

  // The phone password the password commands set and export. Families with
  // it are the phones: their shown form is refreshed after a change.
  std::function<PhonePassword(DeviceRecord& record)> phonePassword{};
  // The access codes a panel puts into the password list, in list order.
  std::function<std::vector<std::string>(const DeviceRecord& record)> exportedCodes{};
  // Vzor/Nastavit: the codes whose entries take the selected entry's record,
  // and the copy (by value, the target keeping its own fields); false when a
  // record is not of the expected type.
  std::vector<int32_t> templateTargets{};
  std::function<bool(const DeviceRecord& source, DeviceRecord& target)> copyTemplate{};

  // Every help page the family's forms open, as they pass it to the help
  // opener (relative to the working folder, which is data/ when shipped).
  std::vector<std::string> helpPages{};
};

void RegisterDeviceFamily(DeviceFamily family);
// The family of every code that has none of its own.
void RegisterGenericFamily(DeviceFamily family);
// Forgets every family (tests).
void ResetDeviceRegistry();

// The family registered for exactly this code, or null.
const DeviceFamily* FindDeviceFamily(int32_t typ);
// The family that handles `typ`: its own, else the generic one (null until
// the generic family has registered).
const DeviceFamily* FamilyFor(int32_t typ);
bool IsGenericType(int32_t typ);

// The device forms, in the order in which they are hidden.
inline constexpr std::array<std::string_view, 34> kDeviceFormOrder = {
    "TDvereForm",          "TTelefonForm",       "TBastraLorvinForm", "TGensa6PForm",
    "TGensaLorvinForm",    "TKameraForm",        "TGensa7YForm",      "TZdrojForm",
    "TBranaForm",          "TRU5Form",           "TGensaBixForm",     "TBastraBixForm",
    "TZdrojCasuForm",      "TGSMForm",           "TGSM2Form",         "TGensaZRForm",
    "TGensaBixVovuForm",   "TGXLForm",           "TLorvinFarelForm",  "TOpenThermForm",
    "TRozhraniCteckyForm", "TCorselLorvinForm",  "TCteckaPN512Form",  "TCteckaMifareKXForm",
    "TCteckaBTForm",       "TCteckaRFIDForm",    "TCteckaRFIDKXForm", "TRU6Form",
    "TDornForm",           "TGensaLorvinKXForm", "TNB4Form",          "TTelefonBixForm23",
    "TNerdaRK14Form",      "TAnyDeviceForm"};

// Hides every registered device form, in kDeviceFormOrder; a form shared by
// several families is hidden once.
void HideDeviceForms();

// True when the form of a family with a phone password is shown.
bool PhoneFormVisible();

// A copyTemplate slot over records of type R: the target gets the source's
// record, then `keep(target, copy)` puts back what the target keeps.
template <class R, class Keep>
std::function<bool(const DeviceRecord&, DeviceRecord&)> CopyRecordKeeping(Keep keep) {
  return [keep](const DeviceRecord& from, DeviceRecord& to) {
    const R* source = RecordAs<R>(&from);
    R* target = RecordAs<R>(&to);
    if (!source || !target) return false;
    R copy = *source;
    keep(*target, copy);
    *target = std::move(copy);
    return true;
  };
}

// Shows the form of the entry at `index`: false (nothing shown) when the
// index is outside the list, the entry has no record, or its family has no
// form.
bool ShowDeviceForm(int32_t index);

}  // namespace vemo
