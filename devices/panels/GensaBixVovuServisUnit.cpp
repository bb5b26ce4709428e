/*
 * Gives the shared Bix service window the Diru kind and hands it the type-51 configuration form's
 * I2C count and address fields as the edits to use.
 */
#include "devices/panels/GensaBixVovuServisUnit.h"

#include "devices/panels/GensaBixVovuUnit.h"

namespace vemo {

FormRef<TGensaBixVovuServisForm> GensaBixVovuServisForm;

TGensaBixVovuServisForm::TGensaBixVovuServisForm()
    : TBixServisForm(BixKind::Diru, "GensaBixVovuServisForm", "Gensa Bix Diru v.2 - Servis") {}

std::pair<QLineEdit*, QLineEdit*> TGensaBixVovuServisForm::ConfigI2CEdits() const {
  // A null pair while the configuration form does not exist.
  if (!GensaBixVovuForm) return {nullptr, nullptr};
  return {GensaBixVovuForm->PocetTlacitekEdit, GensaBixVovuForm->AdresaTlacitekEdit};
}

}  // namespace vemo
