// The program's main window: the device list, the buttons and menus of the
// main operations, and the program's life cycle (creation, first activation,
// closing, destruction).
#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "buslink/Ports.h"
#include "mainwindow/MainModel.h"
#include "mainwindow/QtDeviceList.h"

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

namespace vemo {

struct DeviceReadData;

// The device icons, indexed by type code; image 0 stands for every type
// without an icon of its own.
class TImageList : public DeviceIconList {
 public:
  TImageList(int width, int height) : width_(width), height_(height) {}
  int Count() const override { return int(images_.size()); }
  void AppendCopyOfFirst() override;
  void Replace(int index, const std::string& path) override;
  void Add(const QPixmap& image) { images_.push_back(image); }
  // Image 0 for an index outside the list.
  QPixmap Image(int index) const;
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_;
  int height_;
  std::vector<QPixmap> images_;
};

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // The left edge at which a form created at `x` is shown: every form's show
  // handler places itself through it.
  int MonitorLeft(int x) const;
  // The list's view choice: IDs in hexadecimal.
  bool HexView() const;

  // --- device list (MainUnitDevices.cpp)
  int32_t AddDevice(int32_t id, int32_t typ);
  void ClearDevices();
  void RefreshDeviceList();
  int32_t CountByID(int32_t id) const;
  bool CheckIDConflict(const std::string& prefix, int32_t exceptIndex, int32_t id);
  // The selected entry of Vypis, -1 when none.
  int VypisItemIndex() const;
  void SetVypisItemIndex(int index);
  // Puts device `id` of type `typ` into configuration mode with `window`
  // disabled; on true the window stays disabled and the progress window
  // shown. A typed password replaces `password`.
  bool EnterConfigMode(QWidget* window, int32_t id, int32_t typ, std::string& password);
  bool EnterConfigModeQuiet(int32_t id, int32_t typ, std::string& password);

  // --- reading devices and the reader login (MainUnitRead.cpp)
  int32_t AddDeviceAndRefresh(int32_t id, int32_t typ);
  // Success shows as the entry's changed flag at 0.
  void ReadDevice(int32_t index, int32_t id, int32_t typ);
  void DecodeDevice(int32_t index, int32_t typ, const DeviceReadData& data);
  void ReadAll(bool withChecks);
  // The access level device `id` grants, 0 on failure; see ReaderLogin.h.
  uint8_t AuthenticateDevice(int32_t id, const std::string& password, bool showErrors,
                             QWidget* window, std::string& usedPassword,
                             std::array<uint8_t, 8>& key);

  // --- bus scans (MainUnitScan.cpp); the devices found are added, not read
  bool FastSearch(int32_t FromID, int32_t ToID);
  bool RequestDeviceList(int32_t DestID);

  // --- hardware IDs, calls and device buttons (MainUnitCalls.cpp)
  // Gives the phone whose handset is lifted NewID through the selected
  // entry; true when the new entry of type Typ was added to the list.
  bool AssignHWID(int32_t NewID, int32_t Typ);
  // Rings the selected entry's device and shows the call monitor.
  int CallDevice();
  // The block menu was opened from "Povolit" (true) or "Zakázat" (false).
  bool EnableMode = false;

  // --- configuring all devices (MainUnitConfigure.cpp)
  // Writes the entry at `Index` through its family's writer; true when it
  // was written in full.
  bool ConfigureEntry(int32_t Index);

  // --- controls
  QLabel* Label1 = nullptr;     // "ID a typ"
  TVypisView* Vypis = nullptr;  // the device list (MainUnitDevices.cpp)
  DeviceListModel* VypisModel = nullptr;
  QPushButton* ProhledatButton = nullptr;
  QPushButton* KonfigurovatButton = nullptr;
  QPushButton* PridatButton = nullptr;
  QPushButton* OdebratButton = nullptr;
  QPushButton* SmazatButton = nullptr;
  QPushButton* VzorButton = nullptr;
  QPushButton* SeznamBtn = nullptr;
  QPushButton* ProhledatUSB = nullptr;
  QPushButton* OtevritButton = nullptr;
  QPushButton* UlozitButton = nullptr;
  QPushButton* ServisBtn = nullptr;
  QPushButton* ZakazBtn = nullptr;
  QPushButton* PovolBtn = nullptr;
  QPushButton* BitBtn2 = nullptr;  // "Konflikty"
  QPushButton* FirmwareBtn = nullptr;
  QPushButton* NastavitHeslaBtn = nullptr;
  QPushButton* HeslaButton = nullptr;
  QPushButton* NastaveniHWBtn = nullptr;
  QPushButton* HelpButton = nullptr;
  QPushButton* BitBtn1 = nullptr;  // "&Zavřít"
  QLabel* Label2 = nullptr;        // "Hardware"
  QComboBox* DeviceSelect = nullptr;
  QLabel* FirmwareLabel = nullptr;

  // --- main menu
  QMenu* SouborMenu = nullptr;
  QAction* OtevritMI = nullptr;
  QAction* UlozitMI = nullptr;
  QAction* SeznamMI = nullptr;
  QAction* KonecMI = nullptr;
  QMenu* HardwareMenu = nullptr;
  QAction* ProhledatMI = nullptr;
  QAction* RychleProhledatItem = nullptr;
  QAction* RychleProhledatCteniItem = nullptr;
  QAction* FastScanItem = nullptr;
  QAction* FastScanReadItem = nullptr;
  QAction* ReadItems = nullptr;
  QAction* KonfigurovatMI = nullptr;
  QAction* ZakazatMI = nullptr;
  QAction* PovolitMI = nullptr;
  QAction* NastaveniHWMI = nullptr;
  QAction* FirmwareMI = nullptr;
  QAction* VybratFirmwareMI = nullptr;
  QMenu* NapovedaMenu = nullptr;
  QAction* HelpMI = nullptr;
  QAction* ZmenyMI = nullptr;
  QAction* AboutMI = nullptr;

  // --- pop-up menus
  QMenu* ScanMenu = nullptr;
  QAction* ScanProhledatMI = nullptr;
  QAction* ScanRychleProhledatMI = nullptr;
  QAction* ScanRychleProhledatCteniMI = nullptr;
  QAction* ScanSeznamMI = nullptr;
  QAction* ScanSeznamCteniMI = nullptr;
  QAction* ScanReadItemsMI = nullptr;
  QMenu* BlockMenu = nullptr;
  QAction* VybreneBM = nullptr;
  QMenu* ViewMenu = nullptr;
  QAction* DekadickeMI = nullptr;
  QAction* HexadecimalniMI = nullptr;

  TImageList ObrazkyZarizeni{16, 16};

  // --- file dialogs
  FileDialogRequest OpenDialog1;   // project file
  FileDialogRequest SaveDialog1;   // project file
  FileDialogRequest ExportDialog;  // password list
  FileDialogRequest FirmwareDialog;

  // Offer to save after a complete quick scan with reading.
  bool VarovaniUkladani = true;
  bool FirstActivation = true;
  // Height of a line of Vypis: the text height plus 4 pixels.
  int VypisItemHeight = 0;

  // Closes the open interface and opens the one selected in DeviceSelect, or
  // with `firstConfigurator` the first configurator found.
  void OpenInterface(bool firstConfigurator);

 signals:
  // The window has closed: the program ends.
  void Closed();

 public slots:
  void FormActivate();
  void KonecMIClick();
  void ProhledatButtonContextPopup(const QPoint& pos);
  void ZobrazeniClick();
  void VypisClick();
  void CloseDeviceForms();
  void PridatButtonClick();
  void OdebratButtonClick();
  void SmazatButtonClick();
  void BitBtn2Click();  // "Konflikty"
  void HelpButtonClick();
  void ZmenyMIClick();
  void AboutMIClick();
  // --- the USB interface (MainUnitInterface.cpp)
  void ProhledatUSBClick();
  void DeviceSelectChange();
  void NastaveniHWBtnClick();
  // --- reading devices (MainUnitRead.cpp)
  void ReadItemsClick();
  // --- bus scans (MainUnitScan.cpp)
  void ProhledatMIClick();
  void RychleProhledatItemClick();
  void RychleProhledatCteniItemClick();
  void FastScanItemClick();
  void FastScanReadItemClick();
  // --- the project file (MainUnitProject.cpp)
  void UlozitButtonClick();
  void OtevritButtonClick();
  // --- device buttons (MainUnitCalls.cpp)
  void ZakazBtnClick();
  void PovolBtnClick();
  void ZakazBtnContextPopup(const QPoint& pos);
  void PovolBtnContextPopup(const QPoint& pos);
  void VybreneBMClick();
  // Does nothing unless Sender is a per-type item of BlockMenu.
  void BlockTypeItemClick(QObject* Sender);
  // --- configuring all devices (MainUnitConfigure.cpp)
  void KonfigurovatButtonClick();
  // --- firmware updates (MainUnitFirmware.cpp)
  void FirmwareBtnClick();
  void VybratFirmwareMIClick();
  // --- phone passwords and the template copy (MainUnitPasswords.cpp)
  void HeslaButtonClick();
  void NastavitHeslaBtnClick();
  void SeznamBtnClick();
  void VzorButtonClick();

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  // Closing with changes the project does not hold asks whether to save them
  // first; false when the user stays (Zrušit, or the save did not happen).
  bool MayQuit();
  void showEvent(QShowEvent* e) override;

 private:
  void BuildControls();
  void BuildMenus();
  void FormCreate();
  void FormClose();
  void FormDestroy();
  void LoadDeviceIcons();
  void LoadDevTypes();
  void BuildDeviceList(QWidget* client);
  void ConnectDeviceCommands();
  void ConnectInterfaceCommands();
  void ConnectReadCommands();
  void ConnectScanCommands();
  void ConnectProjectCommands();
  void ConnectCallCommands();
  void ConnectConfigureCommands();
  void ConnectFirmwareCommands();
  void ConnectPasswordCommands();
  // A shown phone form opens the selected entry again, with its new values.
  void RefreshPhoneForm();
  void RebuildBlockMenu();

  bool shown_ = false;
  // The DeviceSelect item of the interface OpenInterface opened, -1 when none.
  int openIndex_ = -1;
};

// While bus work, a save or an open runs, the commands that change the device
// list or the link, or start other bus work, are off: the work walks the list
// by position while window events run. Each is restored as it was.
class ListCommandsLock {
 public:
  explicit ListCommandsLock(TMainForm& f);
  ~ListCommandsLock();
  ListCommandsLock(const ListCommandsLock&) = delete;
  ListCommandsLock& operator=(const ListCommandsLock&) = delete;

 private:
  void Off(QWidget* w);
  void Off(QAction* a);
  std::vector<std::pair<QWidget*, bool>> widgets_;
  std::vector<std::pair<QAction*, bool>> actions_;
};

// The main window; filled by the main block and never changed afterwards.
extern TMainForm* MainForm;

}  // namespace vemo
