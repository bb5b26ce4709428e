// The form of every device type without a form of its own: the parameters
// its description file lists, as rows of one grid whose values are edited as
// text, with the device form commands and Reset; its Servis button opens the
// service console built from the description's SERVIS element.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "buslink/FormContentUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/other/AnyDevice.h"

class QPushButton;
class QTableWidget;

namespace vemo {

class TAnyDeviceForm : public QWidget {
  Q_OBJECT

 public:
  explicit TAnyDeviceForm(QWidget* parent = nullptr);

  // Grid columns.
  enum Column { colPopis, colTyp, colHodnota, colAdresa, colMemory };
  // How HodnotySelectEditor edits a cell.
  enum class CellEditor { None, Text, Bit, Password };

  // The generic state (type, ID, login, debug commands) the form works on.
  AnyDeviceState& State() const { return AnyDevices(); }
  bool ChangeAccepted = false;

  // Fills the grid from the record's images (the ID parameter's byte takes
  // State().DeviceID) and builds the service panel.
  void LoadDeviceDescription(int32_t type, TAnyDevice& record);
  int32_t GetGridDeviceId() const;
  // Selects the value's row and shows its message.
  void ShowValueError(const TValueError& error);

  // The grid as plain rows; setting it replaces every row.
  TGrid GridRows() const;
  void SetGridRows(const TGrid& rows);
  CellEditor HodnotySelectEditor(int row, int column) const;

  DeviceFormCommands Commands{*this, kind_};
  FormContent Content{*this};

  QTableWidget* Hodnoty = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* ZmenitButton = nullptr;
  QPushButton* ReadButton = nullptr;
  QPushButton* WriteButton = nullptr;
  QPushButton* ExistButton = nullptr;
  QPushButton* HWIDButton = nullptr;
  QPushButton* HelpButton = nullptr;
  QPushButton* ServisBtn = nullptr;
  QPushButton* ResetBtn = nullptr;

 public slots:
  void ZmenitButtonClick();
  void ReadButtonClick();
  void WriteButtonClick();
  void SaveButtonClick();
  void OpenButtonClick();
  void ExistButtonClick();
  void HWIDButtonClick();
  void HelpButtonClick();
  void ServisBtnClick();
  void ResetBtnClick();
  void HodnotyResize();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildContent();
  // The grid into the state the transfers and scripts read.
  void SyncState();
  // The settings dialog's extension and filter follow the loaded type.
  void PrepareSettingsKind();
  void Enable(bool on);

  DeviceFormKind kind_{};
  std::string settingsExt_, settingsFilter_;
};

extern FormRef<TAnyDeviceForm> AnyDeviceForm;

// Every type code without a family of its own: its entries carry a
// TAnyDevice and are shown, read, written and saved through its description.
void RegisterAnyDeviceFamily();

}  // namespace vemo
