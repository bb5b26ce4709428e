/*
 * Keeps the device families and finds the one that handles a type code. Registration moves a
 * family into one static registry and points each of its codes at it; lookup goes through that map
 * and falls back to the generic family. The form functions walk or look up the same families to
 * hide, test or show their forms. Pointers handed out belong to the registry, so a reset leaves
 * them dangling.
 */
#include "mainwindow/DeviceRegistry.h"

#include <algorithm>
#include <map>

namespace vemo {

namespace {

struct Registry {
  // Families in registration order; codes point into it.
  std::vector<std::unique_ptr<DeviceFamily>> families;
  std::map<int32_t, const DeviceFamily*> byCode;
  std::unique_ptr<DeviceFamily> generic;
};

Registry& Reg() {
  static Registry r;
  return r;
}

// The registered families that have a form, the generic one last.
std::vector<const DeviceFamily*> FormFamilies() {
  std::vector<const DeviceFamily*> out;
  for (const auto& f : Reg().families)
    if (f->hideForm) out.push_back(f.get());
  if (Reg().generic && Reg().generic->hideForm) out.push_back(Reg().generic.get());
  return out;
}

}  // namespace

void RegisterDeviceFamily(DeviceFamily family) {
  Registry& r = Reg();
  // Each family has its own heap object, so the pointers in byCode stay valid when the vector
  // grows.
  r.families.push_back(std::make_unique<DeviceFamily>(std::move(family)));
  const DeviceFamily* f = r.families.back().get();
  // An earlier family that loses a code here stays in `families`, so its form is still hidden with
  // the others.
  for (int32_t code : f->typeCodes) r.byCode[code] = f;
}

void RegisterGenericFamily(DeviceFamily family) {
  Reg().generic = std::make_unique<DeviceFamily>(std::move(family));
}

void ResetDeviceRegistry() {
  Reg() = Registry();
}

const DeviceFamily* FindDeviceFamily(int32_t typ) {
  const auto it = Reg().byCode.find(typ);
  return it == Reg().byCode.end() ? nullptr : it->second;
}

const DeviceFamily* FamilyFor(int32_t typ) {
  if (const DeviceFamily* f = FindDeviceFamily(typ)) return f;
  return Reg().generic.get();
}

bool IsGenericType(int32_t typ) {
  return FindDeviceFamily(typ) == nullptr;
}

void HideDeviceForms() {
  const std::vector<const DeviceFamily*> families = FormFamilies();
  std::vector<std::string> hiddenForms;
  std::vector<const DeviceFamily*> done;
  auto hide = [&](const DeviceFamily& f) {
    // The closing loop below offers every family again; this skips those already handled by name.
    if (std::find(done.begin(), done.end(), &f) != done.end()) return;
    done.push_back(&f);
    if (!f.form.empty()) {
      // A form shared by several families is hidden once.
      if (std::find(hiddenForms.begin(), hiddenForms.end(), f.form) != hiddenForms.end()) return;
      hiddenForms.push_back(f.form);
    }
    // FormFamilies kept only families with this slot filled, so it needs no test here.
    f.hideForm();
  };
  for (std::string_view name : kDeviceFormOrder)
    for (const DeviceFamily* f : families)
      if (f->form == name) hide(*f);
  // Forms outside the fixed list go last, in registration order.
  for (const DeviceFamily* f : families) hide(*f);
}

bool PhoneFormVisible() {
  for (const auto& f : Reg().families)
    if (f->phonePassword && f->formVisible && f->formVisible()) return true;
  return false;
}

bool ShowDeviceForm(int32_t index) {
  if (index < 0 || index >= int32_t(Devices().size())) return false;
  TZarizeni& e = Devices()[size_t(index)];
  if (!e.Parametry) return false;
  const DeviceFamily* f = FamilyFor(e.Typ);
  if (!f || !f->showForm) return false;
  f->showForm(e, index);
  return true;
}

}  // namespace vemo
