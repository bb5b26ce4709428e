/*
 * Creates the main window, wires its commands and guards its closing. The constructor builds the
 * controls first, then the menus, then connects the command groups, and ends with FormCreate,
 * which loads icons, device types and settings. The first window activation starts the USB search,
 * later ones do nothing. A close request passes through MayQuit before the device list is cleared
 * and Closed is emitted, and the destructor withdraws the callbacks that point at the window.
 * Helpers keep the drawn layout while the window grows, and switch list commands off for the time
 * a ListCommandsLock lives.
 */
#include "mainwindow/MainUnit.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "buslink/AudioLibrary.h"
#include "buslink/CodeTable.h"
#include "buslink/Hardware.h"
#include "buslink/HelpUnit.h"
#include "buslink/QtPlacement.h"
#include "mainwindow/AboutUnit.h"
#include "mainwindow/DevTypes.h"
#include "mainwindow/Devices.h"
#include "mainwindow/Project.h"
#include "mainwindow/QtDeviceList.h"
#include "mainwindow/QtFormText.h"

namespace vemo {

TMainForm* MainForm = nullptr;

namespace {

// Designed layout (client area below the menu).
constexpr int kDesignWidth = 661;
constexpr int kDesignHeight = 514;
constexpr int kListLeft = 8;
constexpr int kListTop = 24;
constexpr int kListWidth = 393;
// The list ends at 24 + 420 = 444, the same line as the bottom of DeviceSelect (420 + 24). Move
// both together.
constexpr int kListHeight = 420;
constexpr int kColumn1 = 412;
// The columns are 122 apart, so 116 wide buttons leave a gap of 6. The right column ends at 534 +
// 116 = 650, 11 short of the design width.
constexpr int kColumn2 = 534;
constexpr int kButtonWidth = 116;
constexpr int kButtonHeight = 30;
constexpr int kButtonTop = 24;
// A button height of 30 leaves 6 between rows. The last row, 9, starts at 24 + 9 * 36 = 348 and
// ends at 378, above Label2 at 402.
constexpr int kButtonStep = 36;
// Must equal the 16 x 16 given to ObrazkyZarizeni: Add stores the picture as it is and, unlike
// Replace, does not scale it.
constexpr int kDeviceIconSize = 16;

// Image 0: a plain device box for every type without an icon of its own.
QPixmap DesignedDeviceIcon() {
  QImage img(kDeviceIconSize, kDeviceIconSize, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn on it.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(0x40, 0x40, 0x40));
  p.setBrush(QColor(0xB0, 0xB0, 0xB0));
  // The half-pixel origin puts the one pixel wide outline exactly on whole pixels, which keeps it
  // sharp under antialiasing. The box spans 1.5 to 14.5 across and so stays inside the 16 pixels.
  p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x30, 0x30, 0x30));
  p.drawRect(QRectF(4, 6, 8, 2));
  p.setBrush(QColor(0x20, 0xA0, 0x20));
  p.drawEllipse(QRectF(4, 9.5, 2.5, 2.5));
  // The painter has to let go of the image before it is converted, because p itself lives until
  // the function returns.
  p.end();
  return QPixmap::fromImage(img);
}

// Places a button by grid cell, not by pixels: column 0 is the left column, any other value the
// right one, and row counts from 0. For example column 1, row 2 gives x = 534 and y = 24 + 2 * 36
// = 96. The parent owns the button, and a null hint leaves it without a tooltip.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const char* hint,
                        int column, int row) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(name);
  if (hint) b->setToolTip(QString::fromUtf8(hint));
  b->setGeometry(column == 0 ? kColumn1 : kColumn2, kButtonTop + row * kButtonStep, kButtonWidth,
                 kButtonHeight);
  // Enabled by the work that brings its handler.
  b->setEnabled(false);
  return b;
}

// The menu owns the action. It starts disabled, so a caller that connects a handler must also
// enable it, as BuildMenus does for KonecMI.
QAction* MakeItem(QMenu* menu, const char* name, const char* caption) {
  QAction* a = menu->addAction(QString::fromUtf8(caption));
  a->setObjectName(name);
  a->setEnabled(false);
  return a;
}

FileDialogRequest Dialog(const char* title, const char* ext, const char* filter) {
  FileDialogRequest r;
  r.title = title;
  r.defaultExt = ext;
  r.filter = filter;
  return r;
}

}  // namespace

// Adds one slot at the end, filled from image 0, or with a fully transparent picture when the list
// is still empty. Replace cannot extend the list, so a slot has to be added here or by Add before
// a file can be loaded into it.
void TImageList::AppendCopyOfFirst() {
  // ARGB32 guarantees one 32-bit QRgb per pixel, which the cast of the scan line below relies on.
  QImage img = images_.empty() ? QImage(width_, height_, QImage::Format_ARGB32)
                               : images_.front().toImage().convertToFormat(QImage::Format_ARGB32);
  if (images_.empty()) img.fill(Qt::transparent);
  // White is the mask colour of the copy.
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    // The test ignores alpha: 0xFFFFFFFF and 0x80FFFFFF both become 0, fully transparent, while
    // the almost white 0xFFFFFFFE stays. Image 0 itself is not altered, as img is a separate copy.
    for (int x = 0; x < img.width(); ++x)
      if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu) line[x] = 0;
  }
  images_.push_back(QPixmap::fromImage(img));
}

// Overwrites an existing slot only; an index outside the list is ignored. The file is read as PNG
// whatever its extension, and is stretched to the list's size without keeping its proportions, so
// all replaced images match Width() and Height().
void TImageList::Replace(int index, const std::string& path) {
  if (index < 0 || index >= Count()) return;
  QPixmap pm;
  if (!pm.load(Q(path), "PNG")) return;  // an unreadable file keeps the image it had
  if (pm.width() != width_ || pm.height() != height_)
    pm = pm.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  images_[size_t(index)] = pm;
}

QPixmap TImageList::Image(int index) const {
  // With no images there is no image 0 to fall back on, so the caller gets a null pixmap.
  if (images_.empty()) return QPixmap();
  if (index < 0 || index >= Count()) index = 0;
  return images_[size_t(index)];
}

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName("MainForm");
  setWindowTitle(QString::fromUtf8("Konfigurátor Vemo"));
  // BuildControls has to come before BuildMenus, which connects the view menu to Vypis. The
  // Connect calls follow once the buttons and the menu actions exist.
  BuildControls();
  BuildMenus();
  ConnectInterfaceCommands();
  ConnectReadCommands();
  ConnectScanCommands();
  ConnectProjectCommands();
  ConnectCallCommands();
  ConnectConfigureCommands();
  ConnectFirmwareCommands();
  ConnectPasswordCommands();
  resize(kDesignWidth, kDesignHeight);
  // This must be the first image added: it becomes image 0, which Image returns for unknown
  // indexes and AppendCopyOfFirst copies. FormCreate loads the icon files after it.
  ObrazkyZarizeni.Add(DesignedDeviceIcon());
  OpenDialog1 = Dialog("Otevřít", "rediredi", "Soubory rediredi (*.rediredi)");
  SaveDialog1 = Dialog("Uložit soubor", "rediredi", "Soubory rediredi (*.rediredi)");
  ExportDialog = Dialog("Exportovat", "csv", "Soubory CSV (*.csv)");
  FirmwareDialog = Dialog("Vybrat firmware", "hex", "Fimware (*.hex)");
  FormCreate();
}

// FormDestroy runs while the child widgets still exist; QWidget deletes them only after this body.
// MainForm is cleared only if it points here, so destroying another instance leaves it alone.
TMainForm::~TMainForm() {
  FormDestroy();
  if (MainForm == this) MainForm = nullptr;
}

namespace {

// Keeps the controls where they were drawn as the window grows: the list
// takes the room gained, the buttons keep to the right edge and the interface
// row and firmware label to the bottom. The drawn size is the smallest.
class GrowingClient : public QObject {
 public:
  // Being a child of the client, the filter is deleted with it and needs no other owner.
  explicit GrowingClient(QWidget* client) : QObject(client), client_(client) {
    client->installEventFilter(this);
  }
  // Set list and fill the three groups before the client's first resize event. That event records
  // one rectangle per widget, so a widget added later would have none.
  QWidget* list = nullptr;
  std::vector<QWidget*> right, bottom, bottomRight;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != client_ || e->type() != QEvent::Resize) return false;
    // A default QSize is -1 x -1 and counts as empty, which marks that no layout has been recorded
    // yet.
    if (base_.isEmpty()) {
      // The first layout, after any rescaling, is the drawn one.
      base_ = client_->size();
      for (QWidget* w : All()) rects_.push_back(w->geometry());
      // The minimum applies to the whole window, menu bar included, so the client cannot normally
      // become smaller than base_.
      if (QWidget* win = client_->window()) win->setMinimumSize(win->size());
      return false;
    }
    // Growth is measured from the recorded size, not from the previous event, so repeated resizing
    // adds up no error. If the client grows by 100 x 50, the list goes from 393 x 420 to 493 x
    // 470, the buttons move 100 right, the firmware label 50 down, and Label2 and DeviceSelect
    // move both ways.
    const int dx = std::max(0, client_->width() - base_.width());
    const int dy = std::max(0, client_->height() - base_.height());
    size_t i = 0;
    for (QWidget* w : All()) {
      // rects_ is matched by position, so All() must give the same order here as when the
      // rectangles were recorded.
      QRect r = rects_[i++];
      if (w == list) r.adjust(0, 0, dx, dy);
      else if (std::find(right.begin(), right.end(), w) != right.end()) r.translate(dx, 0);
      else if (std::find(bottom.begin(), bottom.end(), w) != bottom.end()) r.translate(0, dy);
      else r.translate(dx, dy);
      w->setGeometry(r);
    }
    // False lets the client handle the resize event itself as well.
    return false;
  }

 private:
  std::vector<QWidget*> All() const {
    std::vector<QWidget*> all{list};
    all.insert(all.end(), right.begin(), right.end());
    all.insert(all.end(), bottom.begin(), bottom.end());
    all.insert(all.end(), bottomRight.begin(), bottomRight.end());
    return all;
  }
  QWidget* client_;
  QSize base_;
  std::vector<QRect> rects_;
};

}  // namespace

void TMainForm::BuildControls() {
  auto* client = new QWidget(this);
  client->setObjectName("Client");
  setCentralWidget(client);

  Label1 = new QLabel("ID a typ", client);
  Label1->setObjectName("Label1");
  Label1->setGeometry(kListLeft, 4, kListWidth, 18);

  // Has to come first: Vypis is used on the next line, and again below for the growing layout.
  BuildDeviceList(client);
  Vypis->setGeometry(kListLeft, kListTop, kListWidth, kListHeight);

  // Two columns of buttons; the handlers land with their operations.
  ProhledatButton =
      MakeButton(client, "ProhledatButton", "Prohledat", "Prohledá seznam zařízení Vemo", 0, 0);
  KonfigurovatButton = MakeButton(client, "KonfigurovatButton", "Konfigurovat",
                                  "Nakonfiguruje postupně všechna zařízení v systému", 1, 0);
  PridatButton = MakeButton(client, "PridatButton", "Přidat",
                            "Přidá zařízení do seznamu (pokud se neshoduje ID a typ, nepůjde "
                            "zařízení číst ani konfigurovat)",
                            0, 1);
  OdebratButton =
      MakeButton(client, "OdebratButton", "Odebrat", "Odebere zařízení ze seznamu", 1, 1);
  SmazatButton = MakeButton(client, "SmazatButton", "Smazat", "Vymaže seznam", 0, 2);
  VzorButton = MakeButton(client, "VzorButton", "Vzor/Nastavit",
                          "Nastaví ostatní zařízení stejného (nebo podobného) typu podle právě "
                          "vybraného zařízení",
                          1, 2);
  OtevritButton = MakeButton(client, "OtevritButton", "Otevřít",
                             "Otevření seznamu zařízení a jejich parametrů", 0, 3);
  UlozitButton = MakeButton(client, "UlozitButton", "Uložit",
                            "Uložení seznamu zařízení a jejich parametrů", 1, 3);
  SeznamBtn =
      MakeButton(client, "SeznamBtn", "Seznam", "Export do souboru seznam hesel a čísel", 0, 4);
  ProhledatUSB =
      MakeButton(client, "ProhledatUSB", "Prohledat USB",
                 "Vytvoří seznam USB zařízení vhodných ke komunikaci s konfigurátorem Vemo", 1, 4);
  ZakazBtn = MakeButton(client, "ZakazBtn", "Zakázat",
                        "Dočasně zakáže tlačítka na zařízení (znemožní uživateli používat "
                        "zařízení)\nPravé tlačítko zobrazí další funkce",
                        0, 5);
  PovolBtn = MakeButton(client, "PovolBtn", "Povolit",
                        "Povolí tlačítka na zařízení (umožní uživateli používat zařízení)\n"
                        "Pravé tlačítko zobrazí další funkce",
                        1, 5);
  BitBtn2 =
      MakeButton(client, "BitBtn2", "Konflikty", "Vyhledá konflikty v seznamu zařízení", 0, 6);
  FirmwareBtn = MakeButton(client, "FirmwareBtn", "Firmware",
                           "Aktualizuje firmware ve vybraném zařízení (pokud to umožňuje)", 1, 6);
  NastavitHeslaBtn = MakeButton(client, "NastavitHeslaBtn", "Nastavit hesla",
                                "Nastaví zadané heslo, stejné pro všechny telefony", 0, 7);
  HeslaButton = MakeButton(client, "HeslaButton", "Náhodná hesla",
                           "Nastaví náhodné hesla pro všechny telefony", 1, 7);
  ServisBtn = MakeButton(client, "ServisBtn", "Servis",
                         "Servisní funkce, používejte jen pokud víte co děláte", 0, 8);
  NastaveniHWBtn = MakeButton(client, "NastaveniHWBtn", "Nastavení HW",
                              "Nastavení komunikačního rozhraní", 1, 8);
  HelpButton = MakeButton(client, "HelpButton", "Nápověda", nullptr, 0, 9);
  // MakeButton left it disabled. Help and close are the two buttons switched on in this method
  // itself.
  HelpButton->setEnabled(true);
  connect(HelpButton, &QPushButton::clicked, this, &TMainForm::HelpButtonClick);
  BitBtn1 = MakeButton(client, "BitBtn1", "&Zavřít", "Ukončí program", 1, 9);
  BitBtn1->setEnabled(true);
  connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
  // Stands after the last MakeButton, so the button pointers are set. Label2, DeviceSelect and
  // FirmwareLabel are still null at this point.
  ConnectDeviceCommands();
  // With this policy Qt emits customContextMenuRequested on a right click; without it the
  // connection below would never fire.
  ProhledatButton->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ProhledatButton, &QWidget::customContextMenuRequested, this,
          &TMainForm::ProhledatButtonContextPopup);

  Label2 = new QLabel("Hardware", client);
  Label2->setObjectName("Label2");
  // The width spans both button columns: 534 + 116 - 412 = 238.
  Label2->setGeometry(kColumn1, 402, kColumn2 + kButtonWidth - kColumn1, 18);
  DeviceSelect = new QComboBox(client);
  DeviceSelect->setObjectName("DeviceSelect");
  DeviceSelect->setGeometry(kColumn1, 420, kColumn2 + kButtonWidth - kColumn1, 24);
  DeviceSelect->setToolTip(QString::fromUtf8(
      "Vyberte z hardwarových zařízení komunikační rozhraní, které chcete používat"));

  FirmwareLabel = new QLabel("Firmware:", client);
  FirmwareLabel->setObjectName("FirmwareLabel");
  FirmwareLabel->setGeometry(kListLeft, 452, kListWidth, 20);
  FirmwareLabel->setToolTip(QString::fromUtf8("Verze firmwaru komunikačního rozhraní"));

  auto* growing = new GrowingClient(client);
  growing->list = Vypis;
  // Collects the buttons that exist now and sit directly on the client. A button created after
  // this loop keeps its place when the window grows, and one nested deeper moves with its own
  // parent.
  for (QPushButton* b : client->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
    growing->right.push_back(b);
  growing->bottom = {FirmwareLabel};
  growing->bottomRight = {Label2, DeviceSelect};
}

void TMainForm::BuildMenus() {
  SouborMenu = menuBar()->addMenu("Soubor");
  SouborMenu->setObjectName("SouborMenu");
  OtevritMI = MakeItem(SouborMenu, "OtevritMI", "Otevřít");
  UlozitMI = MakeItem(SouborMenu, "UlozitMI", "Uložit");
  SeznamMI = MakeItem(SouborMenu, "SeznamMI", "Vytvořit seznam");
  SouborMenu->addSeparator();
  KonecMI = MakeItem(SouborMenu, "KonecMI", "Ukončit");
  KonecMI->setEnabled(true);
  connect(KonecMI, &QAction::triggered, this, &TMainForm::KonecMIClick);

  HardwareMenu = menuBar()->addMenu("Hardware");
  HardwareMenu->setObjectName("HardwareMenu");
  ProhledatMI = MakeItem(HardwareMenu, "ProhledatMI", "Postupně prohledat a číst");
  RychleProhledatItem = MakeItem(HardwareMenu, "RychleProhledatItem", "Rychle prohledat");
  RychleProhledatCteniItem =
      MakeItem(HardwareMenu, "RychleProhledatCteniItem", "Rychle prohledat a přečíst");
  FastScanItem = MakeItem(HardwareMenu, "FastScanItem", "Rychlý seznam");
  FastScanReadItem = MakeItem(HardwareMenu, "FastScanReadItem", "Rychlý seznam a čtení");
  ReadItems = MakeItem(HardwareMenu, "ReadItems", "Přečíst prvky v seznamu");
  HardwareMenu->addSeparator();
  KonfigurovatMI = MakeItem(HardwareMenu, "KonfigurovatMI", "Konfigurovat");
  HardwareMenu->addSeparator();
  ZakazatMI = MakeItem(HardwareMenu, "ZakazatMI", "Zakázat všechny");
  PovolitMI = MakeItem(HardwareMenu, "PovolitMI", "Povolit všechny");
  HardwareMenu->addSeparator();
  NastaveniHWMI = MakeItem(HardwareMenu, "NastaveniHWMI", "Nastavení HW");
  HardwareMenu->addSeparator();
  FirmwareMI = MakeItem(HardwareMenu, "FirmwareMI", "Firmware");
  VybratFirmwareMI = MakeItem(HardwareMenu, "VybratFirmwareMI", "Vybrat firmware");

  // "Nápověda" sits at the right end of the menu bar.
  auto* helpBar = new QMenuBar(menuBar());
  helpBar->setObjectName("HelpMenuBar");
  NapovedaMenu = helpBar->addMenu("Nápověda");
  NapovedaMenu->setObjectName("NapovedaMenu");
  HelpMI = MakeItem(NapovedaMenu, "HelpMI", "Nápověda");
  ZmenyMI = MakeItem(NapovedaMenu, "ZmenyMI", "Změny v programu");
  AboutMI = MakeItem(NapovedaMenu, "AboutMI", "O programu");
  // MakeItem leaves items disabled; these three have their handlers in this file.
  for (QAction* a : {HelpMI, ZmenyMI, AboutMI}) a->setEnabled(true);
  connect(HelpMI, &QAction::triggered, this, &TMainForm::HelpButtonClick);
  connect(ZmenyMI, &QAction::triggered, this, &TMainForm::ZmenyMIClick);
  connect(AboutMI, &QAction::triggered, this, &TMainForm::AboutMIClick);
  menuBar()->setCornerWidget(helpBar, Qt::TopRightCorner);

  // Not part of the menu bar: ProhledatButtonContextPopup opens it on a right click on
  // ProhledatButton.
  ScanMenu = new QMenu(this);
  ScanMenu->setObjectName("ScanMenu");
  ScanProhledatMI = MakeItem(ScanMenu, "ScanProhledatMI", "Postupně prohledat a číst");
  ScanRychleProhledatMI = MakeItem(ScanMenu, "ScanRychleProhledatMI", "Rychle prohledat");
  ScanRychleProhledatCteniMI =
      MakeItem(ScanMenu, "ScanRychleProhledatCteniMI", "Rychle prohledat a přečíst");
  ScanSeznamMI = MakeItem(ScanMenu, "ScanSeznamMI", "Získat seznam");
  ScanSeznamCteniMI = MakeItem(ScanMenu, "ScanSeznamCteniMI", "Získat seznam a čtení");
  ScanReadItemsMI = MakeItem(ScanMenu, "ScanReadItemsMI", "Přečíst prvky v seznamu");

  BlockMenu = new QMenu(this);
  BlockMenu->setObjectName("BlockMenu");
  VybreneBM = MakeItem(BlockMenu, "VybreneBM", "Vybrané");

  ViewMenu = new QMenu(this);
  ViewMenu->setObjectName("ViewMenu");
  auto* view = new QActionGroup(ViewMenu);
  // Exactly one of the two view items stays checked, so HexView needs to look at only one of them.
  view->setExclusive(true);
  DekadickeMI = MakeItem(ViewMenu, "DekadickeMI", "Dekadické zobrazení");
  HexadecimalniMI = MakeItem(ViewMenu, "HexadecimalniMI", "Hexadecimální zobrazení");
  for (QAction* a : {DekadickeMI, HexadecimalniMI}) {
    a->setCheckable(true);
    a->setEnabled(true);
    view->addAction(a);
    connect(a, &QAction::triggered, this, &TMainForm::ZobrazeniClick);
  }
  // setChecked does not emit triggered, so ZobrazeniClick does not run during construction.
  DekadickeMI->setChecked(true);
  // A scroll area reports this position in the coordinates of its viewport, so the viewport has to
  // do the mapping. Using Vypis itself would shift the menu by the frame and any header.
  connect(Vypis, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { ViewMenu->popup(Vypis->viewport()->mapToGlobal(pos)); });
}

// Runs last in the constructor, as it needs the font of Vypis and image 0 of the icon list. The
// order of the settings matters too: the built-in reference date and VarovaniUkladani are set
// before ReadDorevozodivo receives them, and the date is passed on to DeviceChecks after that.
void TMainForm::FormCreate() {
  // The random phone passwords draw from the system's random source: no seed.
  setWindowTitle(windowTitle() + " v " + Q(ProgramFileVersion()));
  LoadDeviceIcons();
  VarovaniUkladani = true;
  FirstActivation = true;

  AudioLibrarySearch search = AudioSearch();
  // A path already supplied by AudioSearch is kept; only an empty one is filled in, relative to
  // the program's directory and not the current one.
  if (search.besideProgram.empty())
    search.besideProgram =
        (QCoreApplication::applicationDirPath() + "/lib/libportaudio.so.2").toStdString();
  DeferAudioLibrary(search);

  // A text height of 15, for example, gives a line of 19.
  VypisItemHeight = QFontMetrics(Vypis->font()).size(0, "H|X").height() + 4;
  LoadDevTypes();

  MainState().ReferenceDate = ParseReferenceDate(kBuiltInReferenceDate);
  ReadDorevozodivo(kDorevozodivoIni, MainState().ReferenceDate, VarovaniUkladani);
  // Firmware dates are compared with it in the bus link.
  DeviceChecks().ReferenceDate = MainState().ReferenceDate;
  // The default device password is a setting of the same file.
  DeviceList().DefaultPassword = LoadDefaultPassword(kDorevozodivoIni);
  LoadDefaultAccessCode(kDorevozodivoIni);
  LoadDefaultAlarmPassword(kDorevozodivoIni);

  // The routine holds a pointer to this window, so FormDestroy has to remove it before the window
  // is gone.
  SetPlacementRoutine([this](int x) { return MonitorLeft(x); });
  SetPlacementAnchor(this, Vypis);
}

void TMainForm::LoadDeviceIcons() {
  // The qualifier is needed: inside the class the plain name finds this member, which takes no
  // arguments, and not the free function.
  vemo::LoadDeviceIcons("Images", ObrazkyZarizeni);
}

void TMainForm::LoadDevTypes() {
  // An empty result means success. An error is shown to the user, and the start then continues.
  const std::string error = vemo::LoadDevTypes("");
  if (!error.empty()) Ui().MessageBox(MsgKind::Error, error, mbOK);
}

void TMainForm::FormActivate() {
  if (!FirstActivation) return;
  // Cleared before the search: if the search opens a dialog, closing it activates the window
  // again, and the search would otherwise start a second time.
  FirstActivation = false;
  ProhledatUSBClick();
}

void TMainForm::FormClose() {
  ClearDevices();
  EndConfigurationAndClose();
}

// Takes back what FormCreate registered. The placement routine and the anchor both refer to this
// window and must not outlive it.
void TMainForm::FormDestroy() {
  ShutdownAudioLibrary();
  SetPlacementRoutine({});
  SetPlacementAnchor(nullptr, nullptr);
}

void TMainForm::KonecMIClick() {
  // Goes through closeEvent, so the menu item asks about unsaved changes just as the window's own
  // close button does.
  close();
}

void TMainForm::ProhledatButtonContextPopup(const QPoint& pos) {
  // pos is relative to the button, while popup expects screen coordinates.
  ScanMenu->popup(ProhledatButton->mapToGlobal(pos));
}

void TMainForm::ZobrazeniClick() {
  // The action's check mark has already changed when triggered arrives, so a repaint is enough for
  // HexView to give the new choice.
  VypisModel->Repaint();
}

void TMainForm::HelpButtonClick() {
  OpenHelpFile(this, "Help/RedirediZezorirudivi.html");
}

void TMainForm::ZmenyMIClick() {
  OpenHelpFile(this, "Help\\Changelog.html");
}

void TMainForm::AboutMIClick() {
  if (AboutForm) AboutForm->ShowModal();
}

// Remembers the state of each listed control and switches it off until the lock is destroyed. A
// new command that alters the list or starts bus work has to be added here, and a menu action
// needs its own entry because disabling the button does not affect it. The element type is spelled
// out since the braces mix QPushButton and QComboBox pointers.
ListCommandsLock::ListCommandsLock(TMainForm& f) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           f.ProhledatButton, f.KonfigurovatButton, f.PridatButton, f.OdebratButton, f.SmazatButton,
           f.VzorButton, f.OtevritButton, f.UlozitButton, f.NastavitHeslaBtn, f.HeslaButton,
           f.ServisBtn, f.ProhledatUSB, f.DeviceSelect, f.ZakazBtn, f.PovolBtn, f.FirmwareBtn,
           f.NastaveniHWBtn})
    Off(w);
  for (QAction* a : {f.OtevritMI,
                     f.UlozitMI,
                     f.ProhledatMI,
                     f.RychleProhledatItem,
                     f.RychleProhledatCteniItem,
                     f.FastScanItem,
                     f.FastScanReadItem,
                     f.ReadItems,
                     f.KonfigurovatMI,
                     f.ZakazatMI,
                     f.PovolitMI,
                     f.NastaveniHWMI,
                     f.FirmwareMI,
                     f.VybratFirmwareMI,
                     f.ScanProhledatMI,
                     f.ScanRychleProhledatMI,
                     f.ScanRychleProhledatCteniMI,
                     f.ScanSeznamMI,
                     f.ScanSeznamCteniMI,
                     f.ScanReadItemsMI})
    Off(a);
}

// Puts back the remembered states, overwriting any change made to these controls meanwhile. Locks
// may nest: the inner one finds the controls off and leaves them off, and the outer one restores
// the real state. The form must outlive the lock, which keeps plain pointers.
ListCommandsLock::~ListCommandsLock() {
  for (auto& [w, on] : widgets_) w->setEnabled(on);
  for (auto& [a, on] : actions_) a->setEnabled(on);
}

void ListCommandsLock::Off(QWidget* w) {
  if (!w) return;
  // isEnabled() is also false when a parent is disabled, and that would be remembered as the
  // control's own state. Take the lock while the window itself is enabled.
  widgets_.emplace_back(w, w->isEnabled());
  w->setEnabled(false);
}

void ListCommandsLock::Off(QAction* a) {
  if (!a) return;
  actions_.emplace_back(a, a->isEnabled());
  a->setEnabled(false);
}

bool TMainForm::HexView() const {
  // Reads the menu item directly, so there is no second copy of the choice to keep in step. The
  // item exists only after BuildMenus; do not call this earlier.
  return HexadecimalniMI->isChecked();
}

int TMainForm::MonitorLeft(int x) const {
  // Falls back from the window's own screen to the primary one, and to a left edge of 0 when there
  // is no screen at all.
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  return MonitorLeftFor(x, s ? s->geometry().left() : 0);
}

bool TMainForm::event(QEvent* e) {
  const bool activate = e->type() == QEvent::WindowActivate;
  // The base class finishes the activation first, so the USB search starts in a window that is
  // already active.
  const bool result = QMainWindow::event(e);
  if (activate) FormActivate();
  return result;
}

// True means the window may close. An unchanged project closes without a question, "don't save"
// gives up the changes, and any other answer than these or save keeps the window open.
bool TMainForm::MayQuit() {
  // An hour of reading a site must not go with one click.
  if (!ProjectChanged()) return true;
  switch (
      Ui().MessageBox(MsgKind::Confirmation, kUnsavedListText, mbSave | mbDontSave | mbCancel)) {
    case mbSave: {
      // Holds only while the save runs; the commands come back on return, which matters when the
      // save fails and the window stays.
      ListCommandsLock lock(*this);
      return SaveProject(SaveDialog1);
    }
    case mbDontSave:
      return true;
    default:
      return false;
  }
}

void TMainForm::closeEvent(QCloseEvent* e) {
  if (!MayQuit()) {
    e->ignore();
    return;
  }
  // Runs only once closing is certain, because it empties the device list. Closed follows last, so
  // its receivers see the clean-up already done.
  FormClose();
  e->accept();
  emit Closed();
}

void TMainForm::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Show events also arrive when a minimised window is restored; the flag keeps the position the
  // user has chosen since.
  if (shown_) return;
  shown_ = true;
  // Centred on the screen when first shown.
  CentreOnScreen(*this);
}

}  // namespace vemo
