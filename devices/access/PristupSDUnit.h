// "Přístupy na SD kartě": the editor of the access list a Gensa Lorvin panel
// keeps on its memory card. The panel form sets the three callbacks,
// IDZarizeni, ParamMenu (to PristupParamMenu) and HelpPage, shows it
// modally and clears the callbacks and the menu afterwards. The list lives
// in the grid between showings.
#pragma once

#include <functional>
#include <string>

#include "buslink/FormContentUnit.h"
#include "devices/access/AccessSDDialogUnit.h"
#include "devices/access/PristupSD.h"

namespace vemo {

class TPristupSDForm : public AccessSDDialogOf<SDAccessGrid> {
  Q_OBJECT

 public:
  explicit TPristupSDForm(QWidget* parent = nullptr);

  // Reads the card presented to the panel `ID`: 10 upper-case hex digits,
  // or empty when none was read (the callback tells why).
  std::function<void(int32_t ID, std::string& Code)> PrecistKartu;

  // The parameter menu the panel form offers on the Parametr column.
  QMenu* PristupParamMenu = nullptr;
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
extern FormRef<TPristupSDForm> PristupSDForm;

}  // namespace vemo
