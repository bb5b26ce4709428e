/*
 * Gives the shared TBixServisForm window its ZR kind and title, and hands it the configuration
 * form's I2C edits, or null pointers without that form.
 */
#include "devices/panels/GensaZRServisUnit.h"

#include "devices/panels/GensaZRUnit.h"

namespace vemo {

FormRef<TGensaZRServisForm> GensaZRServisForm;

TGensaZRServisForm::TGensaZRServisForm()
    : TBixServisForm(BixKind::ZR, "GensaZRServisForm", "Gensa ZR Servis") {}

std::pair<QLineEdit*, QLineEdit*> TGensaZRServisForm::ConfigI2CEdits() const {
  if (!GensaZRForm) return {nullptr, nullptr};
  return {GensaZRForm->PocetTlacitekEdit, GensaZRForm->AdresaTlacitekEdit};
}

}  // namespace vemo
