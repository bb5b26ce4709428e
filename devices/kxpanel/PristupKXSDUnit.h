// "Přístupy na SD kartě" of the Gensa Lorvin KX panel: the editor of the
// access list on the panel's memory card, with code type and role per row.
// The panel form sets the three callbacks, IDZarizeni and HelpPage, shows it
// modally and clears the callbacks afterwards.
#pragma once

#include <functional>
#include <string>

#include "buslink/FormContentUnit.h"
#include "devices/access/AccessSDDialogUnit.h"
#include "devices/access/PristupKXSD.h"
#include "devices/kxpanel/GensaLorvinKX.h"

namespace vemo {

class TPristupKXSDForm : public AccessSDDialogOf<KXSDAccessGrid> {
  Q_OBJECT

 public:
  explicit TPristupKXSDForm(QWidget* parent = nullptr);

  // Fills Entry's code type and code from the chip presented to the panel
  // `ID`; leaves the code empty when none was read.
  std::function<void(TPristupKX& Entry, int32_t ID)> PrecistKartu;

  FormContent Content{*this};

 public slots:
  void AddBtnClick() override;
  void PrilozenaBtnClick() override;

 protected:
  std::string OpenFilters() const override;
  std::string SaveFilters() const override;
  void Import(int filter, const std::string& path) override;
  void Export(int filter, const std::string& path) override;

 private:
  void BuildContent();
};

// The program-wide instance, created at start-up.
extern FormRef<TPristupKXSDForm> PristupKXSDForm;

}  // namespace vemo
