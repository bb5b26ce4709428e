// Every bus operation under every fault, end to end on the simulated bus and
// the virtual clock: one table of operations (rows) by faults (columns).
//
// Adding a family's read and write: append one FamilyRows entry to
// kFamilies below (its name and type code, a factory of its simulated device
// with its memory filled, how its form opens (OpenForm and CloseForm serve a
// form the program keeps in a global), reads and writes, and the image the
// write sends), then run the matrix with VEMO_MATRIX_PRINT=1: each cell
// of the two new rows ("<name>Read", "<name>Write") fails with the table line
// of what it does. Check each against the family's messages and paste them
// into kExpected. Nothing else changes. FaultMatrixFamiliesTest walks the
// program's family registry and fails for a type code without both rows.
//
// Each cell first runs the operation on a clean bus, then again on a fresh
// bus with the fault struck among the operation's own exchanges (at the
// middle frame the clean run sent the device, see StrikeOffset), and
// asserts:
//  - the operation ended within its row's bound of virtual time, and one that
//    showed the progress window closed it;
//  - the messages shown are the cell's expected ones, exactly; a row whose
//    window tells a failure without a box (a label, a lamp, a log line)
//    checks that it does;
//  - the outcome (done or failed) is the cell's, and a done outcome is true:
//    what was read equals the device's memory, what was written is there;
//  - a write that failed left the entry's changed mark set, and the device's
//    memory holds per block of 8 bytes its old or its new bytes as the cell
//    names ("N" new, "O" old per block);
//  - afterwards a type request to another device succeeds, unless the
//    configurator was unplugged: then IsUsbConnected is false and the next
//    command shows the link's message.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QDoubleSpinBox>
#include <QComboBox>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "buslink/Firmware.h"
#include "buslink/Spojeni.h"
#include "buslink/SpojeniUnit.h"
#include "buslink/tests/support/BusBytes.h"
#include "buslink/tests/support/HexRecords.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "devices/access/PristupRDUnit.h"
#include "devices/access/CteckaBTUnit.h"
#include "devices/access/CteckaMifareKXUnit.h"
#include "devices/access/CteckaRFIDKXUnit.h"
#include "devices/access/CteckaPN512Unit.h"
#include "devices/access/PruvodceVytvorenimKartyUnit.h"
#include "devices/access/SeznamCipuUnit.h"
#include "devices/access/CardProtocol.h"
#include "devices/access/CteckaRFIDUnit.h"
#include "devices/access/RozhraniCteckyUnit.h"
#include "devices/access/RozhraniCteckyServisUnit.h"
#include "devices/access/ReaderServis.h"
#include "devices/other/DornUnit.h"
#include "devices/other/AnyDeviceServisUnit.h"
#include "devices/other/AnyDeviceUnit.h"
#include "buslink/tests/support/TestPaths.h"
#include "sim/devices/DescribedDevice.h"
#include "devices/other/GSM2Log.h"
#include "devices/other/GSM2Unit.h"
#include "devices/other/GSMUnit.h"
#include "devices/other/GSMServis.h"
#include "devices/other/GSMServisUnit.h"
#include "devices/common/ImageFamilySlots.h"
#include "devices/other/BranaUnit.h"
#include "devices/other/GXLUnit.h"
#include "devices/other/KameraUnit.h"
#include "devices/other/RU5Unit.h"
#include "devices/other/OpenThermUnit.h"
#include "devices/other/RU6Unit.h"
#include "devices/other/ZdrojCasuUnit.h"
#include "devices/other/ZdrojUnit.h"
#include "devices/panels/AkceUnit.h"
#include "devices/panels/DvereUnit.h"
#include "devices/panels/Gensa6PUnit.h"
#include "devices/panels/Gensa7YUnit.h"
#include "devices/panels/GensaBixTest.h"
#include "devices/panels/GensaBixUnit.h"
#include "devices/panels/GensaBixVovuUnit.h"
#include "devices/panels/GensaServis.h"
#include "devices/panels/GensaLorvinServis.h"
#include "devices/panels/GensaLorvinUnit.h"
#include "devices/panels/NastavitI2CTlacitka.h"
#include "devices/panels/NastaveniJmenovkyUnit.h"
#include "devices/panels/TextLogUnit.h"
#include "devices/kxpanel/KXLogUnit.h"
#include "devices/kxpanel/PristupKXSDUnit.h"
#include "devices/access/PristupSDUnit.h"
#include "devices/access/AccessCardFiles.h"
#include "devices/access/SDCodeFiles.h"
#include "buslink/tests/forms/ModalRun.h"
#include "devices/panels/GensaLorvinCard.h"
#include "devices/kxpanel/GensaLorvinKXCodes.h"
#include "sim/devices/NameplateServer.h"
#include "devices/panels/GensaZRUnit.h"
#include "devices/panels/VyzvaneniGensaUnit.h"
#include "devices/phones/BastraLorvinServisUnit.h"
#include "devices/phones/BastraLorvinUnit.h"
#include "devices/phones/CorselLorvinServisUnit.h"
#include "devices/phones/CorselLorvinUnit.h"
#include "devices/phones/Crosstalk.h"
#include "devices/phones/SpektrumTransfer.h"
#include "devices/phones/LorvinFarelServis.h"
#include "devices/phones/LorvinFarelServisUnit.h"
#include "devices/phones/LorvinFarelUnit.h"
#include "controls/EditsUnit.h"
#include "controls/GaugesUnit.h"
#include "controls/LogViewUnit.h"
#include "devices/phones/NB4Unit.h"
#include "devices/phones/NerdaRK14Unit.h"
#include "devices/phones/TelefonBixUnit23.h"
#include "devices/phones/TelefonBixVovuServisUnit.h"
#include "devices/kxpanel/GensaLorvinKXServis.h"
#include "devices/kxpanel/GensaLorvinKXServisUnit.h"
#include "controls/GroupsUnit.h"
#include "devices/kxpanel/GensaLorvinKXUnit.h"
#include "devices/phones/TelefonUnit.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/FirmwareCommands.h"
#include "mainwindow/FirmwareUpdate.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/ReaderLogin.h"
#include "mainwindow/Scans.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "sim/BusCodes.h"
#include "sim/devices/BTReader.h"
#include "sim/devices/Bootloader.h"
#include "sim/devices/CallDevice.h"
#include "sim/devices/CameraSwitch.h"
#include "sim/devices/CardReader.h"
#include "sim/devices/ChattyDevice.h"
#include "sim/devices/DoorPanel.h"
#include "sim/devices/DornMonitor.h"
#include "sim/devices/Gate.h"
#include "sim/devices/GxlBridge.h"
#include "sim/devices/GensaBix.h"
#include "sim/devices/GensaZR.h"
#include "sim/devices/GsmGateway.h"
#include "sim/devices/LorvinFarel.h"
#include "sim/devices/NB4.h"
#include "sim/devices/NerdaRK14.h"
#include "sim/devices/DoorPanel.h"
#include "sim/devices/GensaLorvin.h"
#include "sim/devices/TelefonBix.h"
#include "sim/devices/OpenThermGateway.h"
#include "sim/devices/RelaySwitch.h"
#include "sim/devices/GensaLorvinKX.h"
#include "sim/devices/MemoryCard.h"
#include "sim/devices/ModuleDevice.h"
#include "sim/devices/RfidKXReader.h"
#include "sim/devices/ReaderInterface.h"
#include "sim/devices/PowerSupply.h"
#include "sim/devices/ReaderDevice.h"
#include "sim/devices/Telefon.h"
#include "sim/devices/TimeSource.h"
#include "tools/AudioAnalyzer.h"
#include "tools/AudioAnalyzerUnit.h"
#include "tools/EEPROM.h"
#include "tools/I2CAnalyzer.h"
#include "tools/SPIAnalyzer.h"
#include "tools/Tester.h"
#include "tools/ServisControl.h"
#include "tools/VoltmetrUnit.h"
#include "tools/VysledkyAkustiky.h"
#include "tools/ZmeritLinku.h"
#include "devices/kxpanel/GensaLorvinKXCodec.h"
#include "devices/phones/NerdaRK14ServisUnit.h"
#include "devices/phones/SpektrumPageUnit.h"
#include "tools/TesterUnit.h"
#include "buslink/Nastavenikonf2Model.h"
#include "buslink/Nastavenikonf2Unit.h"
#include "mainwindow/Interface.h"
#include "devices/other/ZdrojStavUnit.h"
#include "devices/panels/GensaLorvinServisUnit.h"
#include "devices/panels/iButtonUnit.h"
#include "devices/phones/TelefonKeyTestUnit.h"

namespace vemo {
namespace {

using sim::Bytes;

enum Fault {
  kNone,
  kNoAnswer,      // the device stops answering
  kWrongCode,     // its next answer carries another answer code (byte 5)
  kShortPayload,  // its next answer reaches the PC cut after 4 bytes
  kBadChecksum,   // its next answer carries a wrong sum
  kWaitFrames,    // it sends Wait frames every 100 ms for a second
  kLineShort,     // line D shorted until the operation ends
  kUnplug,        // the configurator is unplugged
  kFullBuffer,    // the configurator's store is full of unasked frames
  kTwinId,        // a second device with the same ID joins the bus
  kChatty,        // a device keeps sending frames nobody asked for
  kFaultCount
};
const char* const kFaultNames[] = {"None",        "NoAnswer",   "WrongCode", "ShortPayload",
                                   "BadChecksum", "WaitFrames", "LineShort", "Unplug",
                                   "FullBuffer",  "TwinId",     "Chatty"};

// The ID of the device the operation works with, set per row: where a scan
// meets it halfway through, else 10.
int gTargetId = 10;
constexpr int kOtherId = 30;      // the device of the link check afterwards
constexpr int kChattyId = 40;     // the chatty device
constexpr int kStrangerId = 250;  // the source of the frames that fill the store

class FaultMatrixTest;

// The family rows: a family's form read and write on the main window.
struct FamilyRows {
  const char* name;  // the rows are "<name>Read" and "<name>Write"
  int32_t typ;
  // Its simulated device at `id`, memory filled with the old image.
  std::function<std::unique_ptr<sim::MemoryDevice>(int id)> device;
  // Shows its form for the selected entry.
  std::function<void()> openForm;
  std::function<void()> closeForm;
  // The form's Přečíst: true when it read the device, the bytes into `image`.
  std::function<bool(std::vector<uint8_t>& image)> read;
  // The form's Zapsat with one changed field.
  std::function<void()> write;
  // The image the changed entry writes, and the bytes of the device that
  // hold it.
  std::function<std::vector<uint8_t>(const TZarizeni& entry)> newImage;
  std::function<std::vector<uint8_t>(sim::MemoryDevice& d)> memory;
};

std::unique_ptr<TZdrojForm> gZdroj;
std::unique_ptr<TKameraForm> gKamera;
std::unique_ptr<TBranaForm> gBrana;
std::unique_ptr<TRU5Form> gRU5;
std::unique_ptr<TGXLForm> gGXL;
std::unique_ptr<TZdrojCasuForm> gZdrojCasu;
std::unique_ptr<TGSMForm> gGSM;
std::unique_ptr<TGSM2Form> gGSM2;
std::unique_ptr<TTelefonForm> gTelefon;
std::unique_ptr<TLorvinFarelForm> gLorvinFarel;
std::unique_ptr<TRU6Form> gRU6;
std::unique_ptr<TDornForm> gDorn;
std::unique_ptr<TOpenThermForm> gOpenTherm;
std::unique_ptr<TCteckaRFIDForm> gCteckaRFID;
std::unique_ptr<TCteckaRFIDKXForm> gCteckaRFIDKX;
std::unique_ptr<TCteckaPN512Form> gCteckaPN512;
std::unique_ptr<TCteckaMifareKXForm> gMifareKX;
std::unique_ptr<TCteckaBTForm> gCteckaBT;
std::unique_ptr<TRozhraniCteckyForm> gRozhrani;
std::unique_ptr<TBastraLorvinForm> gBastraLorvin;
std::unique_ptr<TCorselLorvinForm> gCorselLorvin;
std::unique_ptr<TGensa6PForm> gGensa6P;
std::unique_ptr<TDvereForm> gDvere;
std::unique_ptr<TGensa7YForm> gGensa7Y;
std::unique_ptr<TNerdaRK14Form> gNerdaRK14;
std::unique_ptr<TBastraBixForm> gBastraBix;
std::unique_ptr<TTelefonBixForm23> gTelefonBix23;
std::unique_ptr<TNB4Form> gNB4;
std::unique_ptr<TGensaBixForm> gGensaBix;
std::unique_ptr<TGensaBixVovuForm> gGensaBixVovu;
std::unique_ptr<TGensaZRForm> gGensaZR;
std::unique_ptr<TGensaLorvinForm> gGensaLorvin;
std::unique_ptr<TAkceForm> gAkce;
std::unique_ptr<TVyzvaneniGensaForm> gVyzvaneniGensa;
std::unique_ptr<TPristupRDForm> gPristupRD;
std::unique_ptr<TGensaLorvinKXForm> gKX;
// The messages the cell has shown so far.
const std::vector<testing::ShownMessage>* gShown = nullptr;

// A family's openForm and closeForm: its form made, made the program's, and
// shown for the selected entry; then gone again.
template <class Form, class Var>
std::function<void()> OpenForm(std::unique_ptr<Form>& slot, Var& program) {
  return [&slot, &program] {
    slot = std::make_unique<Form>();
    program = slot.get();
    ShowDeviceForm(0);
  };
}
// A form made and made the program's, not shown.
template <class Form, class Var>
void MakeOwnForm(std::unique_ptr<Form>& slot, Var& program) {
  slot = std::make_unique<Form>();
  program = slot.get();
}
template <class Form, class Var>
std::function<void()> CloseForm(std::unique_ptr<Form>& slot, Var& program) {
  return [&slot, &program] {
    program = nullptr;
    slot.reset();
  };
}

// The bytes the phone form's Přečíst and Zapsat move.
std::vector<uint8_t> TelefonFormBytes(const uint8_t* image) {
  return std::vector<uint8_t>(image, image + kTelefonFormSize);
}

// The module the RU6 rows work with: enciphered at level 2, a valid code, the
// entry's password, and fields unlike the defaults the entry starts with.
TRU6 RU6OnTheBus() {
  TRU6 r = RU6Defaults();
  r.Sifrovani = 2;
  r.Code = {1, 2, 3, 4, 5, 6};
  r.Popis = "Sklad";
  r.TextAlarmu = "Poplach";
  r.CasRele1 = 30;
  r.CasRele2 = 45;
  r.Group = 7;
  return r;
}
std::vector<uint8_t> RU6Eeprom(const std::vector<uint8_t>& eeprom) {
  return std::vector<uint8_t>(eeprom.begin(), eeprom.begin() + kRU6Memory.eepromSize);
}

// The reader the CteckaRFID rows work with: level 2 for its own password,
// fields unlike a new entry's.
TCteckaRFID CteckaOnTheBus(int32_t type) {
  TCteckaRFID r = CteckaRFIDDefaults(type);
  r.Popis = "Sklad";
  r.CasRele = 45;
  r.sndOpen = 5;
  return r;
}

// The MIFARE reader the CteckaPN512 rows work with: level 2 for its own
// password, fields unlike a new entry's.
TCteckaPN512 PN512OnTheBus(int32_t type = kCteckaPN512Type) {
  TCteckaPN512 r = CteckaPN512Defaults(type);
  r.Popis = "Sklad";
  r.CasRele = 45;
  r.DesfireAppID = 0x123456;
  return r;
}
// That reader of `type` at `id`, its FLASH holding it.
std::unique_ptr<sim::MemoryDevice> MifareReaderOnTheBus(int32_t type, int id) {
  auto d = sim::MakeMifareReader(id, uint16_t(type));
  d->grantedLevel = 2;
  const std::vector<uint8_t> image = CteckaPN512Image(type, PN512OnTheBus(type), id);
  std::copy(image.begin(), image.end(), d->flash.begin());
  return d;
}
std::vector<uint8_t> MifareReaderImage(sim::MemoryDevice& d) {
  return std::vector<uint8_t>(d.flash.begin(), d.flash.begin() + kCteckaPN512ImageSize);
}
// A MIFARE reader form's openForm and closeForm: the type's login is
// forgotten on both sides.
template <class Form, class Var>
std::function<void()> OpenReaderForm(int32_t type, std::unique_ptr<Form>& slot, Var& program) {
  return [type, &slot, &program] {
    ResetCipher();
    CteckaPN512Access(type) = {};
    OpenForm(slot, program)();
  };
}
template <class Form, class Var>
std::function<void()> CloseReaderForm(int32_t type, std::unique_ptr<Form>& slot, Var& program) {
  return [type, &slot, &program] {
    CloseForm(slot, program)();
    CteckaPN512Access(type) = {};
    ResetCipher();
  };
}

// The Bluetooth reader the CteckaBT rows work with: level 2 for its own
// password, two phones, fields unlike a new entry's.
TCteckaBT BTOnTheBus() {
  TCteckaBT r = CteckaBTDefaults();
  r.Popis = "Sklad";
  r.CasRele = 45;
  r.Karty.resize(2);
  r.Karty[0].ID = "001A7DDA7113";
  r.Karty[1].ID = "5C0A5B3E9F21";
  r.Karty[1].Config = 5;
  return r;
}
// EEPROM and FLASH one after the other, byte 0 the ID.
std::vector<uint8_t> BTImage(const TCteckaBT& r, int32_t id) {
  TDevMemory m = EncodeCteckaBT(r);
  m.Eeprom[0] = uint8_t(id);
  m.Eeprom.insert(m.Eeprom.end(), m.Flash.begin(), m.Flash.end());
  return m.Eeprom;
}

// A Lorvin phone of `type` at `id`: every block unlike the entry's defaults,
// and the configuration password it asks for in its memory.
std::unique_ptr<sim::MemoryDevice> LorvinPhone(int id, uint16_t type, const std::string& password) {
  auto d = std::make_unique<sim::Telefon>(id, type);
  for (size_t i = 1; i < d->eeprom.size(); ++i) d->eeprom[i] = uint8_t(i * 7 + 1);
  d->SetPassword(password);
  return d;
}
// The entry knows the phone's password, and its record keeps it, so that a
// write leaves the phone opening with it.
void LorvinPhonePassword(const std::string& password) {
  Devices()[0].HesloCfg = password;
  Devices()[0].Record<TTelefon>()->HesloCfg = password;
}
template <class Form>
std::vector<uint8_t> LorvinPhoneImage(const TZarizeni& e, size_t size) {
  std::vector<uint8_t> img(size, 0);
  img[0] = uint8_t(e.ID);
  Form::EncodeMemory(*e.Record<TTelefon>(), img.data());
  return img;
}

// A handset whose memory is unlike the entry's record; the bytes without a
// field (6, 7) and the configuration password (none) as the program writes them.
std::unique_ptr<sim::MemoryDevice> HandsetOnTheBus(int id, uint16_t type) {
  auto d = std::make_unique<sim::TelefonBix>(id, type);
  for (size_t i = 1; i < 16; ++i) d->eeprom[i] = uint8_t(i % 7 + 1);
  d->eeprom[6] = d->eeprom[7] = 0;
  if (type != 7) {
    std::fill(d->eeprom.begin() + 16, d->eeprom.begin() + 32, 'a');
    std::fill(d->eeprom.begin() + 32, d->eeprom.end(), 0);
  }
  return d;
}
template <class Form, class Record>
std::vector<uint8_t> HandsetImage(const TZarizeni& e, size_t size) {
  std::vector<uint8_t> img(size, 0);
  Form::EncodeMemory(*e.Record<Record>(), img.data());
  img[0] = uint8_t(e.ID);
  return img;
}
// Přečíst with `marker` set in a field first: it failed when the marker is
// still there, or (`quiet`) when the form showed a message. Otherwise Změnit
// takes what it showed back into the entry, whose image `take` gives.
template <class Form>
bool ReadIntoEntry(Form& form, const char* marker, bool quiet,
                   const std::function<void(const char*)>& set,
                   const std::function<std::string()>& get,
                   const std::function<std::vector<uint8_t>()>& take, std::vector<uint8_t>& image) {
  set(marker);
  const size_t shown = gShown->size();
  form.ReadButtonClick();
  // The form disables itself while it works and must come back.
  EXPECT_TRUE(form.isEnabled());
  if (get() == marker || (quiet && gShown->size() != shown)) return false;
  form.ZmenitButtonClick();
  image = take();
  return true;
}
// The same with a Qt text field as the marked field.
template <class Form, class Field>
bool ReadIntoEntry(Form& form, Field* field, const char* marker, bool quiet,
                   const std::function<std::vector<uint8_t>()>& take, std::vector<uint8_t>& image) {
  return ReadIntoEntry(
      form, marker, quiet, [field](const char* t) { field->setText(t); },
      [field] { return field->text().toStdString(); }, take, image);
}
// Přečíst on a handset form; Změnit takes it back into the entry.
template <class Form, class Record>
bool HandsetRead(Form& form, std::vector<uint8_t>& image, size_t size,
                 const std::function<void(const char*)>& set,
                 const std::function<std::string()>& get) {
  return ReadIntoEntry(
      form, "x", true, set, get, [size] { return HandsetImage<Form, Record>(Devices()[0], size); },
      image);
}

// The Nerda RK14 rows move its EEPROM bytes 0-1 (a block of 8 of their own
// here) and its 372 FLASH bytes; the handset holds a record the form passes
// without questions, and the entry knows its password.
TNerdaRK14 NerdaRK14OnTheBus() {
  TNerdaRK14 r;
  NerdaRK14SetDefaults(r);
  r.DobaHovoru = 75;
  r.StavAlarmu = 161;
  r.Heslo = "123456";
  r.HesloCfg = "rk14";
  r.Seznam[1] = {33, "Vrátnice"};
  return r;
}
std::vector<uint8_t> NerdaRK14Bytes(const TDevMemory& m) {
  std::vector<uint8_t> img(8, 0);
  std::copy_n(m.Eeprom.begin(), 2, img.begin());
  img.insert(img.end(), m.Flash.begin(), m.Flash.begin() + kNerdaRK14FlashSize);
  return img;
}
std::vector<uint8_t> NerdaRK14Image(const TZarizeni& e) {
  TDevMemory m = EncodeNerdaRK14(*e.Record<TNerdaRK14>());
  m.Flash[0] = uint8_t(e.ID);
  return NerdaRK14Bytes(m);
}

// The KX rows move the 768-byte image; the panel carries a card for the
// access-log line of every write.
TGensaLorvinKX KXOnTheBus() {
  TGensaLorvinKX r;
  SetDefaults(r, "kxheslo");
  r.CasVolani = 90;
  r.Popis = "Brána KX";
  return r;
}
std::vector<uint8_t> KXBytes(const TZarizeni& e) {
  const KXImage img = WriteImage(*e.Record<TGensaLorvinKX>(), e.ID);
  return {img.begin(), img.end()};
}

// The Gensa 6P rows move the EEPROM's 24 bytes and the FLASH: button map,
// actions and a code list of two codes (352 bytes with its end record).
constexpr size_t kGensa6PEeprom = 24;
TDvere Gensa6POnTheBus() {
  TDvere r = DvereDefaults(kGensa6PType);
  r.DobaZamku = 3;
  r.DelkaHovoru = 90;
  r.Tlacitka[10] = 77;
  r.Akce[1] = {2, 4, 10, 0, 0, 0, 0, 0};
  r.Kody = {TID{3, 1, 1, 2, 3, 4, 5, 6}, TID{4, 2, 1, 2, 3, 4, 5, 6}};
  return r;
}
std::vector<uint8_t> Gensa6PImage(const TDvere& r, int id) {
  std::vector<uint8_t> img = DvereEepromImage(kGensa6PType, r, id);
  img.resize(kGensa6PEeprom);
  const std::vector<uint8_t> flash = DvereFlashImage(kGensa6PType, r);
  img.insert(img.end(), flash.begin(), flash.end());
  return img;
}

// The Gensa Bix rows move the 304 EEPROM bytes and the FLASH: the button
// table and two access records (288 bytes); the entry holds two others.
TGensaBix GensaBixOnTheBus(int32_t type) {
  TGensaBix r = GensaBixDefaults(type);
  r.Zamek = 45;
  r.DelkaHovoru = 90;
  r.Tlacitka[10] = 77;
  r.VyzvaneniBytu[3] = 12;
  r.Pristupy = {{"0A1B2C3D4E", 1, 0, 0, 0}, {"123456", 2, 1, 0, 0}};
  // The Diru asks before it takes a nameplate password that is not five digits.
  if (type == kGensaBixDiruType) r.HesloEINK = HesloEINKBytes("13579");
  return r;
}
std::vector<uint8_t> GensaBixImage(int32_t type, const TGensaBix& r, int id) {
  TDevMemory m = EncodeGensaBix(type, r);
  m.Eeprom[0] = uint8_t(id);
  m.Eeprom.insert(m.Eeprom.end(), m.Flash.begin(), m.Flash.end());
  return m.Eeprom;
}

// The Gensa ZR rows move the 64 EEPROM bytes (the password "zr29" in 48-63)
// and the FLASH: map, actions and two access records (352 bytes); the entry
// holds two others.
constexpr const char* kGensaZRPassword = "zr29";
TGensa7Y GensaZROnTheBus() {
  TGensa7Y r = GensaZRDefaults(kGensaZRPassword);
  r.Zamek = 45;
  r.DelkaHovoru = 90;
  r.Klavesnice[10] = 77;
  r.Akce[2] = {4, 3, 1, 0, 0, 0, 0, 0};
  r.Pristupy = {{"0A1B2C3D4E", 1, 0, 0, 0}, {"123456", 2, 1, 0, 0}};
  return r;
}
std::vector<uint8_t> GensaZRImage(const TGensa7Y& r, int id) {
  TDevMemory m = EncodeGensaZR(r);
  m.Eeprom[0] = uint8_t(id);
  m.Eeprom.insert(m.Eeprom.end(), m.Flash.begin(), m.Flash.end());
  return m.Eeprom;
}

// The Gensa Lorvin rows move the 1024-byte FLASH image and commit it; every
// block of the panel's image differs from the entry's defaults.
constexpr const char* kGensaLorvinPassword = "gl41";
TGensaLorvin GensaLorvinOnTheBus() {
  TGensaLorvin r = GensaLorvinDefaults(kGensaLorvinPassword);
  r.DelkaHovoru = 90;
  r.Popis = "Vchod";
  for (size_t n = 1; n < r.Tlacitka.size(); ++n) r.Tlacitka[n] = uint8_t(255 - n);
  for (TActionRow& a : r.Akce) a = {3, 2, 1, 1, 1, 1, 1, 1};
  for (int n = 0; n < kGensaLorvinMaxPristupy; ++n)
    r.Pristupy.push_back({"0A1B2C3D4E", 1, uint8_t(n), 0, uint16_t(n)});
  return r;
}
std::vector<uint8_t> GensaLorvinBytes(const TGensaLorvin& r, int id) {
  const GensaLorvinImage img = GensaLorvinWriteImage(r, id);
  return {img.begin(), img.end()};
}

// The reader interface the RozhraniCtecky rows work with: its plain EEPROM
// unlike a new entry's, without a password, and the built-in code table (the
// login needs the table the PC holds); the rows move both memories, EEPROM
// first.
std::vector<uint8_t> RozhraniBytes(const TDevMemory& m) {
  std::vector<uint8_t> img(m.Eeprom.begin(), m.Eeprom.begin() + kRozhraniEepromSize);
  img.insert(img.end(), m.Flash.begin(), m.Flash.begin() + kRozhraniFlashSize);
  return img;
}
std::vector<uint8_t> RozhraniImage(const TZarizeni& e) {
  return RozhraniBytes(EncodeRozhraniCtecky(*e.Record<TRozhraniCtecky>(), e.ID));
}
// The first GSM gateway's rows move its 120 EEPROM bytes and a list of two
// numbers (24 bytes with the end record); the entry holds two others.
TGSM GSMOnTheBus() {
  TGSM r = GSMNewDefaults();
  r.Skupina = 7;
  r.CisloHovoru = "+420602111222";
  r.PIN = "1234";
  r.Seznam = {{40, 6, "420123456", 0, 0}, {41, 0x0F, "777654321", 0, 0}};
  return r;
}
std::vector<uint8_t> GSMImage(const TGSM& r, int id) {
  GSMMemory m = EncodeMemory(r);
  m.Eeprom[0] = uint8_t(id);
  m.Eeprom.insert(m.Eeprom.end(), m.Flash.begin(), m.Flash.end());
  return m.Eeprom;
}

// The Dorn rows move its 296 EEPROM bytes and its FLASH (table and chip
// list) enciphered at level 2; the monitor's password is the default one.
TDorn DornOnTheBus() {
  TDorn r = DornDefaults();
  r.Heslo = Cipher().DefaultPassword;
  r.Sifrovani = 1;
  r.Popis = "Sklad";
  return r;
}
std::vector<uint8_t> DornBytes(const uint8_t* eeprom, const uint8_t* flash) {
  std::vector<uint8_t> img(eeprom, eeprom + kDornEepromSize);
  img.insert(img.end(), flash, flash + kDornFlashSize);
  return img;
}
std::vector<uint8_t> DornImage(const TDorn& r, int32_t id) {
  const TDevMemory m = EncodeDorn(r, id);
  return DornBytes(m.Eeprom.data(), m.Flash.data());
}

// The second GSM gateway's rows move its 536 EEPROM bytes and a list of two
// numbers (48 bytes with the end record); the entry holds two others.
TGSM2 GSM2OnTheBus() {
  TGSM2 r = GSM2NewDefaults();
  r.Group = 7;
  r.CisloAlarmu = "+420602111222";
  r.PIN = "1234";
  r.Seznam = {{40, 6, "420123456", 0, 0}, {41, 0x0F, "777654321", 0, 0}};
  return r;
}
std::vector<uint8_t> GSM2Image(const TGSM2& r, int id) {
  GSM2Memory m = EncodeMemory(r);
  m.Eeprom[0] = uint8_t(id);
  m.Eeprom.insert(m.Eeprom.end(), m.Flash.begin(), m.Flash.end());
  return m.Eeprom;
}

// The door unit's and the Gensa 7Y's rows move their whole EEPROM and FLASH
// images: fields and a code list of two codes unlike the entry's.
TDvere DoorOnTheBus(int32_t type) {
  TDvere r = DvereDefaults(type);
  r.DobaZamku = 3;
  r.DelkaHovoru = 90;
  r.Kody = {TID{3, 1, 1, 2, 3, 4, 5, 6}, TID{4, 2, 1, 2, 3, 4, 5, 6}};
  // A new 7Y entry's 255 is outside what its form takes.
  if (type == kGensa7YType) r.MaxJas = 12;
  return r;
}
std::vector<uint8_t> DoorImage(int32_t type, const TDvere& r, int id) {
  std::vector<uint8_t> img = DvereEepromImage(type, r, id);
  const std::vector<uint8_t> flash = DvereFlashImage(type, r);
  img.insert(img.end(), flash.begin(), flash.end());
  return img;
}
template <class Form, class Var>
FamilyRows DoorFamily(const char* name, int32_t type, std::unique_ptr<Form>& slot,
                      Var& program) {
  const size_t eeprom = DvereEepromImage(type, DoorOnTheBus(type), 1).size();
  const size_t flash = DvereFlashImage(type, DoorOnTheBus(type)).size();
  return {name, type,
          [type](int id) {
            auto d = std::make_unique<sim::DoorPanel>(id, uint16_t(type));
            const std::vector<uint8_t> e = DvereEepromImage(type, DoorOnTheBus(type), id);
            const std::vector<uint8_t> f = DvereFlashImage(type, DoorOnTheBus(type));
            std::copy(e.begin(), e.end(), d->eeprom.begin());
            std::copy(f.begin(), f.end(), d->flash.begin());
            return d;
          },
          [&slot, &program, type] {
            ResetDoorPanels();
            TDvere& r = *Devices()[0].Record<TDvere>();
            r.Kody = {TID{5, 1, 9, 8, 7, 6, 5, 4}, TID{6, 2, 9, 8, 7, 6, 5, 4}};
            if (type == kGensa7YType) r.MaxJas = 20;
            OpenForm(slot, program)();
          },
          [&slot, &program] {
            CloseForm(slot, program)();
            ResetDoorPanels();
          },
          [&slot, type](std::vector<uint8_t>& image) {
            QLineEdit* zamek = slot->Edit("ZamekEdit");
            zamek->setText("1");
            const size_t shown = gShown->size();
            slot->PrecistButtonClick();
            EXPECT_TRUE(slot->isEnabled());
            if (zamek->text() == "1" || gShown->size() != shown) return false;
            slot->ZmenitButtonClick();
            image = DoorImage(type, *Devices()[0].Record<TDvere>(), Devices()[0].ID);
            return true;
          },
          [&slot] {
            slot->Edit("ZamekEdit")->setText("9");
            slot->ZapsatButtonClick();
            EXPECT_TRUE(slot->isEnabled());
          },
          [type](const TZarizeni& e) { return DoorImage(type, *e.Record<TDvere>(), e.ID); },
          [eeprom, flash](sim::MemoryDevice& d) {
            std::vector<uint8_t> img(d.eeprom.begin(), d.eeprom.begin() + long(eeprom));
            img.insert(img.end(), d.flash.begin(), d.flash.begin() + long(flash));
            return img;
          }};
}

// The generic device rows: the test module's description (64 EEPROM and
// 128 FLASH bytes) in a working folder of the cell's own, the module holding
// its default values but for its description text.
constexpr int32_t kAnyTestType = 80;
std::unique_ptr<testing::WorkingFolder> gAnyFolder;
std::unique_ptr<TAnyDeviceForm> gAny;
TAnyDevice AnyTestDefaults() {
  if (!gAnyFolder) {
    gAnyFolder = std::make_unique<testing::WorkingFolder>();
    std::ifstream in(testing::SourceDir() + "/data/TestModul.xml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    gAnyFolder->Write("TestModul.xml", text.str());
  }
  TAnyDevice r;
  SetDefaults(kAnyTestType, r);
  return r;
}
std::vector<uint8_t> AnyImage(const TAnyDevice& r) {
  std::vector<uint8_t> img = r.Eeprom;
  img.insert(img.end(), r.Flash.begin(), r.Flash.end());
  return img;
}
QTableWidgetItem* AnyValue(const std::string& name) {
  for (int r = 0; r < gAny->Hodnoty->rowCount(); ++r)
    if (gAny->Hodnoty->item(r, TAnyDeviceForm::colPopis)->text().toStdString() == name)
      return gAny->Hodnoty->item(r, TAnyDeviceForm::colHodnota);
  ADD_FAILURE() << "no row " << name;
  return nullptr;
}

// A reader form's Přečíst, its description marked first, and its Zapsat
// with a new description; `image` is the entry's image.
template <class Form, class Image>
std::function<bool(std::vector<uint8_t>&)> ReadPopis(std::unique_ptr<Form>& slot, Image image) {
  return [&slot, image](std::vector<uint8_t>& read) {
    return ReadIntoEntry(
        *slot, slot->PopisEdit, "nepřečteno", false, [image] { return image(Devices()[0]); }, read);
  };
}
template <class Form>
std::function<void()> WritePopis(std::unique_ptr<Form>& slot) {
  return [&slot] {
    slot->PopisEdit->setText("Vrátnice");
    slot->WriteButtonClick();
    EXPECT_TRUE(slot->isEnabled());
  };
}

// The 125 kHz readers' rows (types 60 and 68, one form implementation): their
// EEPROM, the login forgotten on both sides.
template <class Form, class Var>
FamilyRows RfidFamily(const char* name, int32_t type, std::unique_ptr<Form>& slot, Var& program) {
  const auto image = [type](const TZarizeni& e) {
    return EncodeCteckaRFID(type, *e.Record<TCteckaRFID>(), e.ID).Eeprom;
  };
  return {name,
          type,
          [type](int id) {
            auto d = std::make_unique<sim::ModuleDevice>(id, uint16_t(type));
            d->passwordAt = sim::ModuleDevice::kReaderPasswordAt;
            d->grantedLevel = 2;
            const TDevMemory m = EncodeCteckaRFID(type, CteckaOnTheBus(type), id);
            std::copy(m.Eeprom.begin(), m.Eeprom.end(), d->eeprom.begin());
            return d;
          },
          [type, &slot, &program] {
            ResetCipher();
            CteckaAccess(type) = {};
            OpenForm(slot, program)();
          },
          [type, &slot, &program] {
            CloseForm(slot, program)();
            CteckaAccess(type) = {};
            ResetCipher();
          },
          ReadPopis(slot, image),
          WritePopis(slot),
          image,
          [type](sim::MemoryDevice& d) {
            return std::vector<uint8_t>(d.eeprom.begin(),
                                        d.eeprom.begin() + CteckaMemory(type).eepromSize);
          }};
}

// The MIFARE readers' rows (types 57 and 69, one form): their FLASH image.
template <class Form, class Var>
FamilyRows MifareFamily(const char* name, int32_t type, std::unique_ptr<Form>& slot, Var& program) {
  const auto image = [type](const TZarizeni& e) {
    return CteckaPN512Image(type, *e.Record<TCteckaPN512>(), e.ID);
  };
  return {name,
          type,
          [type](int id) { return MifareReaderOnTheBus(type, id); },
          OpenReaderForm(type, slot, program),
          CloseReaderForm(type, slot, program),
          ReadPopis(slot, image),
          WritePopis(slot),
          image,
          MifareReaderImage};
}

// The two-wire handsets of the newer form (types 70 and 71, one form).
FamilyRows Bix23Family(const char* name, int32_t type) {
  return {name,
          type,
          [type](int id) { return HandsetOnTheBus(id, uint16_t(type)); },
          OpenForm(gTelefonBix23, TelefonBixForm23),
          CloseForm(gTelefonBix23, TelefonBixForm23),
          [](std::vector<uint8_t>& image) {
            return HandsetRead<TTelefonBixForm23, TTelefonBix>(
                *gTelefonBix23, image, kTelefonBix23EepromSize,
                [](const char* t) { gTelefonBix23->PopisEdit->setText(t); },
                [] { return gTelefonBix23->PopisEdit->text().toStdString(); });
          },
          [] {
            gTelefonBix23->HesloEdit->setText("2468");
            gTelefonBix23->PopisEdit->setText("Nový");
            gTelefonBix23->WriteButtonClick();
            EXPECT_TRUE(gTelefonBix23->isEnabled());
          },
          [](const TZarizeni& e) {
            return HandsetImage<TTelefonBixForm23, TTelefonBix>(e, kTelefonBix23EepromSize);
          },
          [](sim::MemoryDevice& d) { return d.eeprom; }};
}

// The Gensa Bix panels' rows (types 6 and 51, the second form the first's
// with the nameplate password): EEPROM and FLASH, with the ringing and
// access windows the form opens.
template <class Form, class Var>
FamilyRows GensaBixFamily(const char* name, int32_t type, std::unique_ptr<Form>& slot,
                          Var& program) {
  const auto image = [type](const TZarizeni& e) {
    return GensaBixImage(type, *e.Record<TGensaBix>(), e.ID);
  };
  return {name, type,
          [type](int id) {
            auto d = std::make_unique<sim::GensaBixPanel>(id, uint16_t(type));
            const std::vector<uint8_t> img = GensaBixImage(type, GensaBixOnTheBus(type), id);
            std::copy_n(img.begin(), kBixEepromSize, d->eeprom.begin());
            std::copy(img.begin() + kBixEepromSize, img.end(), d->flash.begin());
            return d;
          },
          [&slot, &program, type] {
            ResetDoorPanels();
            TGensaBix& r = *Devices()[0].Record<TGensaBix>();
            r.Pristupy = {{"99AABBCCDD", 3, 0, 0, 0}, {"12", 6, 0, 0, 0}};
            if (type == kGensaBixDiruType) r.HesloEINK = HesloEINKBytes("24680");
            MakeOwnForm(gVyzvaneniGensa, VyzvaneniGensaForm);
            MakeOwnForm(gPristupRD, PristupRDForm);
            OpenForm(slot, program)();
          },
          [&slot, &program] {
            CloseForm(slot, program)();
            CloseForm(gPristupRD, PristupRDForm)();
            CloseForm(gVyzvaneniGensa, VyzvaneniGensaForm)();
            ResetDoorPanels();
          },
          // Přečíst shows what it read; Změnit takes it back into the entry.
          [&slot, image](std::vector<uint8_t>& read) {
            return ReadIntoEntry(
                *slot, slot->HovorEdit, "1", true, [image] { return image(Devices()[0]); }, read);
          },
          [&slot] {
            slot->HovorEdit->setText("45");
            slot->WriteButtonClick();
            EXPECT_TRUE(slot->isEnabled());
          },
          image,
          [](sim::MemoryDevice& d) {
            std::vector<uint8_t> img(d.eeprom.begin(), d.eeprom.begin() + kBixEepromSize);
            img.insert(img.end(), d.flash.begin(), d.flash.begin() + 288);
            return img;
          }};
}

constexpr const char* kKameraPassword = "kam80";

const FamilyRows kFamilies[] = {
    {"Zdroj", 31,
     [](int id) {
       auto d = std::make_unique<sim::PowerSupply>(id);
       d->eeprom = {uint8_t(id), 0, 57, 5, 15, 100, 6, 90, 110, 135, 115, 57, 0, 1, 90, 110, 2};
       return d;
     },
     OpenForm(gZdroj, ZdrojForm), CloseForm(gZdroj, ZdrojForm),
     [](std::vector<uint8_t>& image) { return gZdroj->Commands.Read(image); },
     [] {
       gZdroj->CasZkratuEdit->setText("1000");
       gZdroj->MaxProudEdit->setText("2.5");
       gZdroj->WriteButtonClick();
     },
     [](const TZarizeni& e) {
       const ZdrojImage img = EncodeZdroj(*e.Record<TZdroj>(), e.ID);
       return std::vector<uint8_t>(img.begin(), img.end());
     },
     [](sim::MemoryDevice& d) { return d.eeprom; }},
    {"Telefon", kTelefonType,
     [](int id) {
       // Every block unlike the entry's defaults, so that the write's cells
       // tell old blocks from new ones.
       auto d = std::make_unique<sim::Telefon>(id, kTelefonType);
       for (size_t i = 1; i < d->eeprom.size(); ++i) d->eeprom[i] = uint8_t(i * 7 + 1);
       return d;
     },
     OpenForm(gTelefon, TelefonForm), CloseForm(gTelefon, TelefonForm),
     [](std::vector<uint8_t>& image) { return gTelefon->Commands.Read(image); },
     [] {
       gTelefon->VyzvaneniEdit->setText("45");
       gTelefon->WriteButtonClick();
     },
     [](const TZarizeni& e) {
       return TelefonFormBytes(EncodeTelefon(*e.Record<TTelefon>(), e.ID).data());
     },
     [](sim::MemoryDevice& d) { return TelefonFormBytes(d.eeprom.data()); }},
    {"LorvinFarel", kLorvinFarelType,
     [](int id) {
       auto d = std::make_unique<sim::LorvinFarel>(id);
       for (size_t i = 1; i < d->eeprom.size(); ++i) d->eeprom[i] = uint8_t(i * 7 + 1);
       return d;
     },
     OpenForm(gLorvinFarel, LorvinFarelForm), CloseForm(gLorvinFarel, LorvinFarelForm),
     [](std::vector<uint8_t>& image) { return gLorvinFarel->Commands.Read(image); },
     [] {
       gLorvinFarel->DobaVyzvaneniEdit->setText("45");
       // An empty service password or a short password would ask first.
       gLorvinFarel->HesloEdit->setText("123456");
       gLorvinFarel->HesloServisEdit->setText("2580");
       gLorvinFarel->ZapsatButtonClick();
     },
     [](const TZarizeni& e) {
       LorvinFarelImage img = TLorvinFarelForm::EncodeMemory(*e.Record<TLorvinFarel>());
       img[0] = uint8_t(e.ID);
       return std::vector<uint8_t>(img.begin(), img.end());
     },
     [](sim::MemoryDevice& d) {
       return std::vector<uint8_t>(d.eeprom.begin(), d.eeprom.begin() + kLorvinFarelEepromSize);
     }},
    // The gateway's list: three commands, then its end entry; Zapsat changes
    // one value, so the image keeps its length of three blocks.
    {"OpenTherm", kOpenThermType,
     [](int id) {
       auto d = std::make_unique<sim::OpenThermGateway>(id);
       const uint8_t list[] = {1, 0x83, 0x2D, 0, 25, 0x22, 0, 0, 48, 1, 0x3C, 0x28};
       std::copy(std::begin(list), std::end(list), d->eeprom.begin() + 8);
       return d;
     },
     OpenForm(gOpenTherm, OpenThermForm), CloseForm(gOpenTherm, OpenThermForm),
     [](std::vector<uint8_t>& image) {
       gOpenTherm->SetRows({});
       gOpenTherm->ReadButtonClick();
       TOpenTherm r;
       if (!ReadOpenThermRows(gOpenTherm->Rows(), r, {}) || r.Data.empty()) return false;
       image = EncodeOpenTherm(r, Devices()[0].ID);
       return true;
     },
     [] {
       gOpenTherm->SetRows({{"1", "0", "1", "1", "0", "0", "3", "50.5"},
                            {"25", "1", "0", "1", "0", "1", "2", "0"},
                            {"48", "1", "0", "1", "0", "0", "1", "60,40"}});
       gOpenTherm->WriteButtonClick();
     },
     [](const TZarizeni& e) { return EncodeOpenTherm(*e.Record<TOpenTherm>(), e.ID); },
     [](sim::MemoryDevice& d) {
       return std::vector<uint8_t>(d.eeprom.begin(), d.eeprom.begin() + 24);
     }},
    // Přečíst and Zapsat log in first; the entry holds the module's password.
    {"RU6", kRU6Type,
     [](int id) {
       auto d = std::make_unique<sim::ModuleDevice>(id);
       const TDevMemory image = EncodeRU6(RU6OnTheBus(), id);
       std::copy(image.Eeprom.begin(), image.Eeprom.end(), d->eeprom.begin());
       return d;
     },
     [] {
       ResetCipher();
       RU6Access() = {};
       TRU6& r = *Devices()[0].Record<TRU6>();
       r.Sifrovani = 2;
       r.Code = RU6OnTheBus().Code;
       OpenForm(gRU6, RU6Form)();
     },
     [] {
       CloseForm(gRU6, RU6Form)();
       RU6Access() = {};
       ResetCipher();
     },
     // Přečíst shows what it read and leaves the form as it was when it
     // fails; what it shows is taken back through Změnit.
     [](std::vector<uint8_t>& image) {
       return ReadIntoEntry(
           *gRU6, gRU6->PopisEdit, "nepřečteno", false,
           [] { return RU6Eeprom(EncodeRU6(*Devices()[0].Record<TRU6>(), Devices()[0].ID).Eeprom); },
           image);
     },
     [] {
       gRU6->PopisEdit->setText("Vrátnice");
       gRU6->WriteButtonClick();
       EXPECT_TRUE(gRU6->isEnabled());
     },
     [](const TZarizeni& e) { return RU6Eeprom(EncodeRU6(*e.Record<TRU6>(), e.ID).Eeprom); },
     [](sim::MemoryDevice& d) { return RU6Eeprom(d.eeprom); }},
    {"Dorn", kDornType,
     [](int id) {
       auto d = std::make_unique<sim::DornMonitor>(id);
       const TDevMemory image = EncodeDorn(DornOnTheBus(), id);
       std::copy(image.Eeprom.begin(), image.Eeprom.end(), d->eeprom.begin());
       std::copy(image.Flash.begin(), image.Flash.end(), d->flash.begin());
       return d;
     },
     [] {
       ResetCipher();
       DornAccess() = {};
       TDorn& r = *Devices()[0].Record<TDorn>();
       r.Heslo = Cipher().DefaultPassword;
       r.Sifrovani = 1;
       OpenForm(gDorn, DornForm)();
     },
     [] {
       CloseForm(gDorn, DornForm)();
       DornAccess() = {};
       ResetCipher();
     },
     [](std::vector<uint8_t>& image) {
       return ReadIntoEntry(
           *gDorn, gDorn->PopisEdit, "nepřečteno", false,
           [] { return DornImage(*Devices()[0].Record<TDorn>(), Devices()[0].ID); }, image);
     },
     [] {
       gDorn->PopisEdit->setText("Vrátnice");
       gDorn->WriteButtonClick();
       EXPECT_TRUE(gDorn->isEnabled());
     },
     [](const TZarizeni& e) { return DornImage(*e.Record<TDorn>(), e.ID); },
     [](sim::MemoryDevice& d) { return DornBytes(d.eeprom.data(), d.flash.data()); }},
    RfidFamily("CteckaRFID", kCteckaRFIDType, gCteckaRFID, CteckaRFIDForm),
    RfidFamily("CteckaRFIDKX", kCteckaRFIDKXType, gCteckaRFIDKX, CteckaRFIDKXForm),
    {"RozhraniCtecky", kRozhraniCteckyType,
     [](int id) {
       auto d = std::make_unique<sim::ReaderInterface>(id);
       TRozhraniCtecky r = RozhraniCteckyDefaults();
       r.Popis = "Sklad";
       r.CasLED = 45;
       r.Bitrate = 9600;
       const TDevMemory m = EncodeRozhraniCtecky(r, id);
       d->eeprom = m.Eeprom;
       d->flash = m.Flash;
       return d;
     },
     [] {
       ResetCipher();
       OpenForm(gRozhrani, RozhraniCteckyForm)();
     },
     [] {
       CloseForm(gRozhrani, RozhraniCteckyForm)();
       ResetCipher();
     },
     [](std::vector<uint8_t>& image) {
       return ReadIntoEntry(
           *gRozhrani, gRozhrani->PopisEdit, "nepřečteno", false,
           [] { return RozhraniImage(Devices()[0]); }, image);
     },
     [] {
       gRozhrani->PopisEdit->setText("Vrátnice");
       gRozhrani->WriteButtonClick();
       EXPECT_TRUE(gRozhrani->isEnabled());
     },
     [](const TZarizeni& e) { return RozhraniImage(e); },
     [](sim::MemoryDevice& d) { return RozhraniBytes({d.eeprom, d.flash}); }},
    MifareFamily("CteckaPN512", kCteckaPN512Type, gCteckaPN512, CteckaPN512Form),
    MifareFamily("CteckaMifareKX", kCteckaMifareKXType, gMifareKX, CteckaMifareKXForm),
    // Zapsat leaves the changed mark: a write that showed nothing counts as
    // done and clears it for the row.
    {"CteckaBT", kCteckaBTType,
     [](int id) -> std::unique_ptr<sim::MemoryDevice> {
       auto d = sim::MakeBTReaderDevice(id);
       d->grantedLevel = 2;
       const std::vector<uint8_t> image = BTImage(BTOnTheBus(), id);
       std::copy(image.begin(), image.begin() + kCteckaBTEepromSize, d->eeprom.begin());
       std::copy(image.begin() + kCteckaBTEepromSize, image.end(), d->flash.begin());
       return d;
     },
     [] {
       ResetCipher();
       CteckaBTAccess() = {};
       // The same list as the reader's, so that both images are as long.
       TCteckaBT& r = *Devices()[0].Record<TCteckaBT>();
       r = BTOnTheBus();
       r.CasRele = 30;
       OpenForm(gCteckaBT, CteckaBTForm)();
     },
     [] {
       CloseForm(gCteckaBT, CteckaBTForm)();
       CteckaBTAccess() = {};
       ResetCipher();
     },
     [](std::vector<uint8_t>& image) {
       return ReadIntoEntry(
           *gCteckaBT, gCteckaBT->PopisEdit, "nepřečteno", false,
           [] { return BTImage(*Devices()[0].Record<TCteckaBT>(), Devices()[0].ID); }, image);
     },
     [] {
       const size_t before = gShown->size();
       gCteckaBT->PopisEdit->setText("Vrátnice");
       gCteckaBT->WriteButtonClick();
       EXPECT_TRUE(gCteckaBT->isEnabled());
       if (gShown->size() == before) Devices()[0].Zmena = 0;
     },
     [](const TZarizeni& e) { return BTImage(*e.Record<TCteckaBT>(), e.ID); },
     [](sim::MemoryDevice& d) {
       std::vector<uint8_t> m(d.eeprom.begin(), d.eeprom.begin() + kCteckaBTEepromSize);
       m.insert(m.end(), d.flash.begin(), d.flash.begin() + CteckaBTFlashSize(2));
       return m;
     }},
    // The entry holds the phone's password, so neither asks for it.
    {"BastraLorvin", kBastraLorvinType,
     [](int id) { return LorvinPhone(id, kBastraLorvinType, "lorvin32"); },
     [] {
       LorvinPhonePassword("lorvin32");
       OpenForm(gBastraLorvin, BastraLorvinForm)();
     },
     CloseForm(gBastraLorvin, BastraLorvinForm),
     [](std::vector<uint8_t>& image) { return gBastraLorvin->Commands.Read(image); },
     [] {
       gBastraLorvin->VyzvaneniEdit->setText("25");
       gBastraLorvin->WriteButtonClick();
     },
     [](const TZarizeni& e) {
       return LorvinPhoneImage<TBastraLorvinForm>(e, kBastraLorvinEepromSize);
     },
     [](sim::MemoryDevice& d) { return d.eeprom; }},
    // The form's password field opens the phone.
    {"CorselLorvin", kCorselLorvinType,
     [](int id) { return LorvinPhone(id, kCorselLorvinType, "corsel56"); },
     [] {
       LorvinPhonePassword("corsel56");
       OpenForm(gCorselLorvin, CorselLorvinForm)();
     },
     CloseForm(gCorselLorvin, CorselLorvinForm),
     [](std::vector<uint8_t>& image) {
       const std::string password = gCorselLorvin->HesloCfgEdit->text().toStdString();
       EXPECT_EQ(password, "corsel56");
       return gCorselLorvin->Commands.Read(image, &password);
     },
     [] {
       gCorselLorvin->DelkaHovoruEdit->setText("45");
       gCorselLorvin->WriteButtonClick();
     },
     [](const TZarizeni& e) {
       return LorvinPhoneImage<TCorselLorvinForm>(e, kCorselLorvinEepromSize);
     },
     [](sim::MemoryDevice& d) { return d.eeprom; }},
    // The entry's codes are others than the panel's, as many.
    {"Gensa6P", kGensa6PType,
     [](int id) {
       auto d = std::make_unique<sim::DoorPanel>(id, kGensa6PType);
       const std::vector<uint8_t> eeprom = DvereEepromImage(kGensa6PType, Gensa6POnTheBus(), id);
       const std::vector<uint8_t> flash = DvereFlashImage(kGensa6PType, Gensa6POnTheBus());
       std::copy(eeprom.begin(), eeprom.end(), d->eeprom.begin());
       std::copy(flash.begin(), flash.end(), d->flash.begin());
       return d;
     },
     [] {
       ResetDoorPanels();
       Devices()[0].Record<TDvere>()->Kody = {TID{5, 1, 9, 8, 7, 6, 5, 4},
                                              TID{6, 2, 9, 8, 7, 6, 5, 4}};
       OpenForm(gGensa6P, Gensa6PForm)();
     },
     [] {
       CloseForm(gGensa6P, Gensa6PForm)();
       ResetDoorPanels();
     },
     // Přečíst shows what it read; Změnit takes it back into the entry.
     [](std::vector<uint8_t>& image) {
       QLineEdit* zamek = gGensa6P->Edit("ZamekEdit");
       zamek->setText("1");
       const size_t shown = gShown->size();
       gGensa6P->PrecistButtonClick();
       EXPECT_TRUE(gGensa6P->isEnabled());
       if (zamek->text() == "1" || gShown->size() != shown) return false;
       gGensa6P->ZmenitButtonClick();
       image = Gensa6PImage(*Devices()[0].Record<TDvere>(), Devices()[0].ID);
       return true;
     },
     [] {
       gGensa6P->Edit("ZamekEdit")->setText("9");
       gGensa6P->ZapsatButtonClick();
       EXPECT_TRUE(gGensa6P->isEnabled());
     },
     [](const TZarizeni& e) { return Gensa6PImage(*e.Record<TDvere>(), e.ID); },
     [](sim::MemoryDevice& d) {
       std::vector<uint8_t> img(kGensa6PEeprom + 352);
       std::copy_n(d.eeprom.begin(), kGensa6PEeprom, img.begin());
       std::copy_n(d.flash.begin(), 352, img.begin() + kGensa6PEeprom);
       return img;
     }},
    DoorFamily("DoorUnit", kDvereType, gDvere, DvereForm),
    DoorFamily("Gensa7Y", kGensa7YType, gGensa7Y, Gensa7YForm),
    {"BastraBix", kTelefonBixType,
     [](int id) { return HandsetOnTheBus(id, 7); },
     OpenForm(gBastraBix, BastraBixForm), CloseForm(gBastraBix, BastraBixForm),
     [](std::vector<uint8_t>& image) {
       return HandsetRead<TBastraBixForm, TTelefonBix>(
           *gBastraBix, image, kTelefonBixEepromSize,
           [](const char* t) { gBastraBix->HesloEdit->setText(t); },
           [] { return gBastraBix->HesloEdit->text().toStdString(); });
     },
     [] {
       gBastraBix->HesloEdit->setText("2468");
       gBastraBix->WriteButtonClick();
       EXPECT_TRUE(gBastraBix->isEnabled());
     },
     [](const TZarizeni& e) {
       return HandsetImage<TBastraBixForm, TTelefonBix>(e, kTelefonBixEepromSize);
     },
     [](sim::MemoryDevice& d) { return d.eeprom; }},
    Bix23Family("TelefonBix23", kTelefonBix23Type),
    Bix23Family("TelefonBix23Corsel", kTelefonBix23CorselType),
    {"NB4", kNB4Type,
     [](int id) {
       auto d = std::make_unique<sim::NB4>(id);
       d->eeprom[1] = 77;
       return std::unique_ptr<sim::MemoryDevice>(std::move(d));
     },
     OpenForm(gNB4, NB4Form), CloseForm(gNB4, NB4Form),
     [](std::vector<uint8_t>& image) {
       return HandsetRead<TNB4Form, TNB4>(
           *gNB4, image, kNB4EepromSize,
           [](const char* t) { gNB4->DobaVyzvaneniEdit->SetText(t); },
           [] { return gNB4->DobaVyzvaneniEdit->Text(); });
     },
     [] {
       gNB4->DobaVyzvaneniEdit->SetText("45");
       gNB4->WriteButtonClick();
       EXPECT_TRUE(gNB4->isEnabled());
     },
     [](const TZarizeni& e) { return HandsetImage<TNB4Form, TNB4>(e, kNB4EepromSize); },
     [](sim::MemoryDevice& d) { return d.eeprom; }},
    {"NerdaRK14", kNerdaRK14Type,
     [](int id) {
       auto d = std::make_unique<sim::NerdaRK14>(id);
       TDevMemory m = EncodeNerdaRK14(NerdaRK14OnTheBus());
       m.Flash[0] = uint8_t(id);
       std::copy_n(m.Eeprom.begin(), 2, d->eeprom.begin());
       d->flash = m.Flash;
       return d;
     },
     [] {
       *Devices()[0].Record<TNerdaRK14>() = NerdaRK14OnTheBus();
       Devices()[0].HesloCfg = "rk14";
       OpenForm(gNerdaRK14, NerdaRK14Form)();
     },
     CloseForm(gNerdaRK14, NerdaRK14Form),
     // Přečíst shows what it read; Změnit takes it back into the entry.
     [](std::vector<uint8_t>& image) {
       return ReadIntoEntry(
           *gNerdaRK14, gNerdaRK14->DobaHovoruEdit, "1", true,
           [] { return NerdaRK14Image(Devices()[0]); }, image);
     },
     [] {
       gNerdaRK14->DobaHovoruEdit->setText("45");
       gNerdaRK14->WriteButtonClick();
       EXPECT_TRUE(gNerdaRK14->isEnabled());
     },
     NerdaRK14Image,
     [](sim::MemoryDevice& d) {
       return NerdaRK14Bytes({d.eeprom, d.flash});
     }},
    GensaBixFamily("GensaBix", kGensaBixType, gGensaBix, GensaBixForm),
    GensaBixFamily("GensaBixDiru", kGensaBixDiruType, gGensaBixVovu, GensaBixVovuForm),
    {"GensaLorvinKX", kGensaLorvinKXType,
     [](int id) {
       auto d = std::make_unique<sim::GensaLorvinKX>(id);
       const KXImage img = WriteImage(KXOnTheBus(), id);
       std::copy(img.begin(), img.end(), d->flash.begin());
       d->card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Newer);
       d->card->AddDir("/LOGS");
       return d;
     },
     [] {
       *Devices()[0].Record<TGensaLorvinKX>() = KXOnTheBus();
       Devices()[0].HesloCfg = "kxheslo";
       OpenForm(gKX, GensaLorvinKXForm)();
     },
     CloseForm(gKX, GensaLorvinKXForm),
     // Přečíst shows what it read; Změnit takes it back into the entry.
     [](std::vector<uint8_t>& image) {
       auto* ringing = static_cast<QLineEdit*>(gKX->Control("CasVolaniEdit"));
       ringing->setText("1");
       const size_t shown = gShown->size();
       gKX->PrecistButtonClick();
       EXPECT_TRUE(gKX->isEnabled());
       if (ringing->text() == "1" || gShown->size() != shown) return false;
       gKX->ZmenitButtonClick();
       image = KXBytes(Devices()[0]);
       return true;
     },
     [] {
       static_cast<QLineEdit*>(gKX->Control("CasVolaniEdit"))->setText("45");
       gKX->ZapsatButtonClick();
       EXPECT_TRUE(gKX->isEnabled());
     },
     KXBytes,
     [](sim::MemoryDevice& d) {
       return std::vector<uint8_t>(d.flash.begin(), d.flash.begin() + kKXImageSize);
     }},
    {"GensaLorvin", kGensaLorvinType,
     [](int id) {
       auto d = std::make_unique<sim::GensaLorvin>(id);
       const std::vector<uint8_t> img = GensaLorvinBytes(GensaLorvinOnTheBus(), id);
       std::copy(img.begin(), img.end(), d->flash.begin());
       return d;
     },
     [] {
       ResetDoorPanels();
       TZarizeni& e = Devices()[0];
       e.HesloCfg = kGensaLorvinPassword;
       e.Record<TGensaLorvin>()->HesloCfg = kGensaLorvinPassword;
       gPristupRD = std::make_unique<TPristupRDForm>();
       PristupRDForm = gPristupRD.get();
       gAkce = std::make_unique<TAkceForm>();
       AkceForm = gAkce.get();
       OpenForm(gGensaLorvin, GensaLorvinForm)();
     },
     [] {
       CloseForm(gGensaLorvin, GensaLorvinForm)();
       CloseForm(gAkce, AkceForm)();
       CloseForm(gPristupRD, PristupRDForm)();
       ResetDoorPanels();
     },
     // Přečíst shows what it read; Změnit takes it back into the entry.
     [](std::vector<uint8_t>& image) {
       return ReadIntoEntry(
           *gGensaLorvin, gGensaLorvin->HovorEdit, "1", true,
           [] { return GensaLorvinBytes(*Devices()[0].Record<TGensaLorvin>(), Devices()[0].ID); },
           image);
     },
     [] {
       gGensaLorvin->HovorEdit->setText("45");
       gGensaLorvin->WriteButtonClick();
       EXPECT_TRUE(gGensaLorvin->isEnabled());
     },
     [](const TZarizeni& e) { return GensaLorvinBytes(*e.Record<TGensaLorvin>(), e.ID); },
     [](sim::MemoryDevice& d) {
       return std::vector<uint8_t>(d.flash.begin(), d.flash.begin() + kGensaLorvinImageSize);
     }},
    {"GensaZR", kGensaZRType,
     [](int id) {
       auto d = std::make_unique<sim::GensaZRPanel>(id);
       const std::vector<uint8_t> img = GensaZRImage(GensaZROnTheBus(), id);
       std::copy_n(img.begin(), kZREepromSize, d->eeprom.begin());
       std::copy(img.begin() + kZREepromSize, img.end(), d->flash.begin());
       return d;
     },
     [] {
       ResetDoorPanels();
       TZarizeni& e = Devices()[0];
       e.HesloCfg = kGensaZRPassword;
       e.Record<TGensa7Y>()->HesloCfg = kGensaZRPassword;
       e.Record<TGensa7Y>()->Pristupy = {{"99AABBCCDD", 3, 0, 0, 0}, {"12", 6, 0, 0, 0}};
       gPristupRD = std::make_unique<TPristupRDForm>();
       PristupRDForm = gPristupRD.get();
       gAkce = std::make_unique<TAkceForm>();
       AkceForm = gAkce.get();
       OpenForm(gGensaZR, GensaZRForm)();
     },
     [] {
       CloseForm(gGensaZR, GensaZRForm)();
       CloseForm(gAkce, AkceForm)();
       CloseForm(gPristupRD, PristupRDForm)();
       ResetDoorPanels();
     },
     // Přečíst logs in with the form's password and shows what it read;
     // Změnit takes it back into the entry.
     [](std::vector<uint8_t>& image) {
       return ReadIntoEntry(
           *gGensaZR, gGensaZR->HovorEdit, "1", true,
           [] { return GensaZRImage(*Devices()[0].Record<TGensa7Y>(), Devices()[0].ID); }, image);
     },
     [] {
       gGensaZR->HovorEdit->setText("45");
       gGensaZR->WriteButtonClick();
       EXPECT_TRUE(gGensaZR->isEnabled());
     },
     [](const TZarizeni& e) { return GensaZRImage(*e.Record<TGensa7Y>(), e.ID); },
     [](sim::MemoryDevice& d) {
       std::vector<uint8_t> img(d.eeprom.begin(), d.eeprom.begin() + kZREepromSize);
       img.insert(img.end(), d.flash.begin(), d.flash.begin() + 352);
       return img;
     }},  // The camera switch opens with its form's password field.
    {"Kamera", kKameraType,
     [](int id) {
       auto d = std::make_unique<sim::CameraSwitch>(id);
       for (size_t i = 1; i < 32; ++i) d->eeprom[i] = uint8_t(i * 7 + 1);
       d->SetPassword(kKameraPassword);
       return d;
     },
     [] {
       Devices()[0].Record<TKamera>()->HesloCfg = kKameraPassword;
       OpenForm(gKamera, KameraForm)();
     },
     CloseForm(gKamera, KameraForm),
     [](std::vector<uint8_t>& image) {
       const std::string password = gKamera->HesloCfgEdit->text().toStdString();
       return gKamera->Commands.Read(image, &password);
     },
     [] {
       gKamera->CasKameryEdit->setText("45");
       gKamera->WriteButtonClick();
     },
     [](const TZarizeni& e) {
       const KameraImage img = EncodeKamera(*e.Record<TKamera>(), e.ID);
       return std::vector<uint8_t>(img.begin(), img.end());
     },
     [](sim::MemoryDevice& d) { return d.eeprom; }},
    {"Brana", kBranaType,
     [](int id) {
       auto d = std::make_unique<sim::Gate>(id);
       for (size_t i = 1; i < d->eeprom.size(); ++i) d->eeprom[i] = uint8_t(i * 7 + 1);
       return d;
     },
     OpenForm(gBrana, BranaForm), CloseForm(gBrana, BranaForm),
     [](std::vector<uint8_t>& image) { return gBrana->Commands.Read(image); },
     [] {
       gBrana->CasLEDEdit->setText("61");
       gBrana->WriteButtonClick();
     },
     [](const TZarizeni& e) {
       const BranaImage img = EncodeBrana(*e.Record<TBrana>(), e.ID);
       return std::vector<uint8_t>(img.begin(), img.end());
     },
     [](sim::MemoryDevice& d) { return d.eeprom; }},
    {"GSM", kGSMType,
     [](int id) {
       auto d = std::make_unique<sim::GsmGateway1>(id);
       const std::vector<uint8_t> img = GSMImage(GSMOnTheBus(), id);
       std::copy_n(img.begin(), kGSMEepromSize, d->eeprom.begin());
       std::copy(img.begin() + kGSMEepromSize, img.end(), d->flash.begin());
       return d;
     },
     [] {
       Devices()[0].Record<TGSM>()->Seznam = {{50, 1, "602", 0, 0}, {51, 2, "603", 0, 0}};
       OpenForm(gGSM, GSMForm)();
     },
     CloseForm(gGSM, GSMForm),
     // Přečíst shows what it read; Změnit takes it back into the entry.
     [](std::vector<uint8_t>& image) {
       return ReadIntoEntry(
           *gGSM, gGSM->GroupEdit, "x", true,
           [] { return GSMImage(*Devices()[0].Record<TGSM>(), Devices()[0].ID); }, image);
     },
     [] {
       gGSM->GroupEdit->setText("45");
       gGSM->WriteButtonClick();
       EXPECT_TRUE(gGSM->isEnabled());
     },
     [](const TZarizeni& e) { return GSMImage(*e.Record<TGSM>(), e.ID); },
     [](sim::MemoryDevice& d) {
       std::vector<uint8_t> img(d.eeprom.begin(), d.eeprom.begin() + kGSMEepromSize);
       img.insert(img.end(), d.flash.begin(), d.flash.begin() + 24);
       return img;
     }},
    {"GSM2", kGSM2Type,
     [](int id) {
       auto d = std::make_unique<sim::GsmGateway>(id);
       const std::vector<uint8_t> img = GSM2Image(GSM2OnTheBus(), id);
       std::copy_n(img.begin(), kGSM2EepromSize, d->eeprom.begin());
       std::copy(img.begin() + kGSM2EepromSize, img.end(), d->flash.begin());
       return d;
     },
     [] {
       Devices()[0].Record<TGSM2>()->Seznam = {{50, 1, "602", 0, 0}, {51, 2, "603", 0, 0}};
       OpenForm(gGSM2, GSM2Form)();
     },
     CloseForm(gGSM2, GSM2Form),
     [](std::vector<uint8_t>& image) {
       return ReadIntoEntry(
           *gGSM2, gGSM2->GroupEdit, "x", true,
           [] { return GSM2Image(*Devices()[0].Record<TGSM2>(), Devices()[0].ID); }, image);
     },
     [] {
       gGSM2->GroupEdit->setText("45");
       gGSM2->WriteButtonClick();
       EXPECT_TRUE(gGSM2->isEnabled());
     },
     [](const TZarizeni& e) { return GSM2Image(*e.Record<TGSM2>(), e.ID); },
     [](sim::MemoryDevice& d) {
       std::vector<uint8_t> img(d.eeprom.begin(), d.eeprom.begin() + kGSM2EepromSize);
       img.insert(img.end(), d.flash.begin(), d.flash.begin() + 48);
       return img;
     }},
    {"RU5", kRU5Type,
     [](int id) {
       auto d = std::make_unique<sim::RelaySwitch>(id);
       // A valid code, so Zapsat asks nothing.
       for (size_t i = 1; i < d->eeprom.size(); ++i)
         d->eeprom[i] = i >= 8 && i < 14 ? uint8_t(i - 7) : uint8_t(i * 7 + 1);
       return d;
     },
     OpenForm(gRU5, RU5Form), CloseForm(gRU5, RU5Form),
     [](std::vector<uint8_t>& image) { return gRU5->Commands.Read(image); },
     [] {
       gRU5->HesloEdit->setText("123456");
       gRU5->GroupEdit->setText("61");
       gRU5->WriteButtonClick();
     },
     [](const TZarizeni& e) { return EntryImage<TRU5>(e, kRU5EepromSize, &EncodeRU5Into); },
     [](sim::MemoryDevice& d) { return d.eeprom; }},
    {"GXL", kGXLType,
     [](int id) {
       auto d = std::make_unique<sim::GxlBridge>(id);
       for (size_t i = 1; i < 27; ++i) d->flash[i] = uint8_t(i * 7 + 1);
       return d;
     },
     OpenForm(gGXL, GXLForm), CloseForm(gGXL, GXLForm),
     [](std::vector<uint8_t>& image) { return gGXL->Commands.Read(image); },
     [] {
       gGXL->CasZakmituEdit->setText("61");
       gGXL->WriteButtonClick();
     },
     [](const TZarizeni& e) { return EntryImage<TGXL>(e, kGXLFlashSize, &EncodeGXLInto); },
     [](sim::MemoryDevice& d) { return d.flash; }},
    {"ZdrojCasu", kZdrojCasuType,
     [](int id) {
       auto d = std::make_unique<sim::TimeSource>(id);
       d->eeprom = {uint8_t(id), 9, 0, 0, 0, 0, 0, 0};
       return d;
     },
     OpenForm(gZdrojCasu, ZdrojCasuForm), CloseForm(gZdrojCasu, ZdrojCasuForm),
     [](std::vector<uint8_t>& image) { return gZdrojCasu->Commands.Read(image); },
     [] {
       gZdrojCasu->VysilaniCasuEdit->setText("30");
       gZdrojCasu->WriteButtonClick();
     },
     [](const TZarizeni& e) {
       std::vector<uint8_t> img(size_t(kZdrojCasuEepromSize), 0);
       img[0] = uint8_t(e.ID);
       EncodeZdrojCasu(*e.Record<TZdrojCasu>(), img.data());
       return img;
     },
     [](sim::MemoryDevice& d) { return d.eeprom; }},
    {"AnyDevice", kAnyTestType,
     [](int id) {
       TAnyDevice r = AnyTestDefaults();
       // The text field as the form writes it: NULs after the text.
       const std::string popis = "Sklad";
       std::fill_n(r.Eeprom.begin() + 1, 16, 0);
       std::copy(popis.begin(), popis.end(), r.Eeprom.begin() + 1);
       r.Eeprom[0] = uint8_t(id);
       r.Flash[0] = 0x02;
       auto d = std::make_unique<sim::DescribedDevice>(id, uint16_t(kAnyTestType),
                                                       r.Eeprom.size(), r.Flash.size());
       d->eeprom = r.Eeprom;
       d->flash = r.Flash;
       return d;
     },
     [] {
       ResetAnyDevices();
       OpenForm(gAny, AnyDeviceForm)();
     },
     [] {
       CloseForm(gAny, AnyDeviceForm)();
       ResetAnyDevices();
       gAnyFolder.reset();
     },
     // Přečíst shows what it read; Změnit takes it back into the entry.
     [](std::vector<uint8_t>& image) {
       // The grid's cell is looked up again after the read, which refills it.
       return ReadIntoEntry(
           *gAny, "nepřečteno", true, [](const char* t) { AnyValue("Popis")->setText(t); },
           [] { return AnyValue("Popis")->text().toStdString(); },
           [] { return AnyImage(*Devices()[0].Record<TAnyDevice>()); }, image);
     },
     [] {
       AnyValue("Popis")->setText("Vrátnice");
       gAny->WriteButtonClick();
       EXPECT_TRUE(gAny->isEnabled());
     },
     [](const TZarizeni& e) { return AnyImage(*e.Record<TAnyDevice>()); },
     [](sim::MemoryDevice& d) {
       std::vector<uint8_t> img = d.eeprom;
       img.insert(img.end(), d.flash.begin(), d.flash.end());
       return img;
     }},
};

// What an operation claims at its end.
enum class Outcome { Done, Failed };

struct Row {
  std::string name;
  const FamilyRows* family = nullptr;  // the family of the device at gTargetId
  // Puts the operation's devices on the bus and its entries in the list.
  std::function<void(FaultMatrixTest&)> setup;
  // Runs it; checks what a done outcome claims (EXPECTs) and returns it.
  std::function<Outcome(FaultMatrixTest&)> run;
  int64_t boundMs;  // the longest it may take under any fault
  bool writes = false;
  int targetId = 10;
  // The second device on the ID, for the rows without a family.
  std::function<std::unique_ptr<sim::SimDevice>()> twin = nullptr;
  // When set, the fault strikes this long after the start: for an operation
  // of one exchange whose answer comes before half its time.
  int64_t strikeUs = 0;
  // The operation talks to the configurator's own ports only, so a store
  // filled meanwhile is still full after it: the check afterwards is the
  // next bus request with its retries.
  bool portsOnly = false;
  // The row whose cells this one expects: a form shared by two types is
  // the same form under every fault.
  std::string expectAs = {};
};

std::vector<Row> Rows();

class FaultMatrixTest : public testing::DeviceListFixture,
                        public ::testing::WithParamInterface<std::tuple<int, int>> {
 public:
  using DeviceListFixture::bus;
  using DeviceListFixture::clock;
  using DeviceListFixture::form;
  using DeviceListFixture::progress;
  using DeviceListFixture::ui;
  sim::MemoryDevice* target = nullptr;
  const FamilyRows* family = nullptr;
  std::vector<uint8_t> oldImage, newImage;
  std::string password = "heslo";

  void SetUp() override {
    DeviceListFixture::SetUp();
    gShown = &ui.messages;
    ResetDeviceChecks();
    RegisterProgramFamilies();
    Hw().DevTypes.push_back({18, "Tablo", "Tb"});
    Hw().DevTypes.push_back({kDvereType, "Dveřní jednotka", "DJ"});
    Hw().DevTypes.push_back({kGensa7YType, "Gensa 7Y", "7Y"});
    Hw().DevTypes.push_back({57, "Čtečka", "Čt"});
    Hw().DevTypes.push_back({kCteckaMifareKXType, "Čtečka Mifare Kaxon", "ČtKX"});
    Hw().DevTypes.push_back({kLorvinFarelType, "Lorvin Farel", "LF"});
    Hw().DevTypes.push_back({kRU6Type, "RU6", "RU6"});
    Hw().DevTypes.push_back({kDornType, "Dorn", "Dorn"});
    Hw().DevTypes.push_back({kCteckaRFIDType, "Čtečka RFID", "RFID"});
    Hw().DevTypes.push_back({kCteckaBTType, "Čtečka Bluetooth", "BT"});
    Hw().DevTypes.push_back({kBastraLorvinType, "Bastra Lorvin", "BL"});
    Hw().DevTypes.push_back({kCorselLorvinType, "Corsel Lorvin", "CL"});
    Hw().DevTypes.push_back({kNerdaRK14Type, "Nerda RK14", "NerdaRK14"});
    Hw().DevTypes.push_back({kTelefonBixType, "Bastra Bix", "BastraBix"});
    Hw().DevTypes.push_back({kTelefonBix23Type, "Bastra Bix+", "BastraBix23"});
    Hw().DevTypes.push_back({kNB4Type, "NB4", "NB4"});
    Hw().DevTypes.push_back({kGensaLorvinKXType, "Gensa Lorvin KX", "KX"});
    Hw().DevTypes.push_back({kGensaZRType, "Gensa 7Y 2014", "ZR"});
    Hw().DevTypes.push_back({kGensaLorvinType, "Gensa Lorvin", "GL"});
    Hw().DevTypes.push_back({kKameraType, "Kamera", "Kamera"});
    Hw().DevTypes.push_back({kBranaType, "Brána", "Brana"});
    Hw().DevTypes.push_back({kZdrojCasuType, "Zdroj času", "ZdrojCasu"});
    Hw().DevTypes.push_back({kGSMType, "GSM modul", "GSM"});
    Hw().DevTypes.push_back({kGSM2Type, "GSM modul verze 2", "GSM2"});
    Hw().DevTypes.push_back({kRU5Type, "Spínač 5QM", "RU5"});
    Hw().DevTypes.push_back({kGXLType, "GXL", "GXL"});
    Hw().DevTypes.push_back({kAnyTestType, "Testovací modul", "TestModul"});
  }
  sim::ChattyDevice* chatty = nullptr;
  // What a row's setup made that must go before the bus does.
  std::function<void()> cleanup;

  void TearDown() override {
    if (family) family->closeForm();
    if (cleanup) cleanup();
    cleanup = nullptr;
    ResetDeviceChecks();
    DeviceListFixture::TearDown();
  }

  // The family's device at gTargetId, listed (when `listed`) and selected.
  void FamilyDevice(const FamilyRows& f, bool listed) {
    family = &f;
    target = &static_cast<sim::MemoryDevice&>(bus.Add(f.device(gTargetId)));
    target->configMode = false;
    oldImage = f.memory(*target);
    if (!listed) return;
    form->AddDevice(gTargetId, f.typ);
    form->SetVypisItemIndex(0);
  }

  // A listed, selected device at gTargetId with its random number, as the
  // service hub's rows need it.
  static constexpr std::array<uint8_t, 4> kToolRandom = {0x3A, 0x7C, 0x01, 0xE5};
  static std::unique_ptr<sim::MemoryDevice> ToolTwin() {
    auto d = std::make_unique<sim::MemoryDevice>(gTargetId, 31);
    d->listInfo = kToolRandom;
    d->audioLoad = 26;
    return d;
  }
  void ToolDevice() {
    bus.lineBytes = {43, 122, 130};  // 5.04, 15.08 and 15.23 V
    target = &static_cast<sim::MemoryDevice&>(bus.Add(ToolTwin()));
    form->AddDevice(gTargetId, 31);
    Devices()[0].ListInfo = kToolRandom;
    form->SetVypisItemIndex(0);
  }

  std::vector<int32_t> ListedIds() const {
    std::vector<int32_t> ids;
    for (const TZarizeni& e : Devices()) ids.push_back(e.ID);
    return ids;
  }

  // The listed entries hold only devices that are there, with their types;
  // an entry that counts as read holds what the device's memory decodes to.
  void ExpectListTrue() {
    for (const TZarizeni& e : Devices()) {
      SCOPED_TRACE(e.ID);
      EXPECT_EQ(e.ID, gTargetId);
      EXPECT_EQ(e.Typ, family->typ);
      if (e.Zmena == 0 && family->typ == 31) {
        EXPECT_EQ(*e.Record<TZdroj>(), DecodeZdroj(family->memory(*target).data()));
      }
    }
  }
};

// The nameplate editor opened from a memory-card panel: its list of 30 rows
// (several card blocks) written over the card's old one, and read back.
struct NamesPanel {
  bool newer;  // the KX panel's card, else the Gensa Lorvin's
  std::string Path() const { return newer ? "/Names.txt" : "\\NAMES.TXT"; }
};
NameplateRows NewNameplateRows() {
  NameplateRows rows;
  for (int i = 1; i <= 30; ++i)
    rows.push_back({std::to_string(i), std::to_string(i), std::to_string(1 + i / 12),
                    std::to_string(1 + i % 12), "Nájemník " + std::to_string(i)});
  return rows;
}
const char* const kOldNamesTxt = "1\t1\t1-1\tStarý\n2\t2\t1-2\tPůvodní\n";
std::unique_ptr<TNastaveniJmenovkyForm> gNames;
std::unique_ptr<sim::SimDevice> NamesPanelDevice(bool newer) {
  std::unique_ptr<sim::SimDevice> d;
  if (newer) {
    auto p = std::make_unique<sim::GensaLorvinKX>(gTargetId);
    p->card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Newer);
    d = std::move(p);
  } else {
    auto p = std::make_unique<sim::GensaLorvin>(gTargetId);
    p->card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Older);
    d = std::move(p);
  }
  d->SetPassword("");
  return d;
}
void NamesPanelSetup(FaultMatrixTest& t, const NamesPanel& panel);
std::string CardFileText(sim::SimDevice& d, const std::string& path) {
  const Bytes* b = d.card ? d.card->File(path) : nullptr;
  return b ? std::string(b->begin(), b->end()) : "-";
}

void AddPanelCardRows(std::vector<Row>& rows);
void AddReaderServiceRows(std::vector<Row>& rows);
void AddKXWindowRows(std::vector<Row>& rows);
void AddPhoneWindowRows(std::vector<Row>& rows);
void AddI2CAnalyzerRows(std::vector<Row>& rows);
void AddSpiAndTesterRows(std::vector<Row>& rows);
void AddGsmAndSupplyRows(std::vector<Row>& rows);
void AddPanelAndKeyRows(std::vector<Row>& rows);
void AddNerdaSelfTestRow(std::vector<Row>& rows);
void AddReaderAccessRow(std::vector<Row>& rows);
void AddDornLevelRow(std::vector<Row>& rows);
void AddConsoleRow(std::vector<Row>& rows);
void AddChipRows(std::vector<Row>& rows);
void AddServisRestRows(std::vector<Row>& rows);
void CardPanelForm(FaultMatrixTest& t, bool newer);

// --- The firmware updates, the phones' crosstalk and the service and tool
// operations that hold the link.

// The firmware window the updates report in. Its Stop is what ends a wait
// whose device fell silent, so a hang past the row's bound closes it too.
struct MatrixFirmwareWindow : testing::FakeFirmwareWindow {
  // The window after a failure that showed no box: the status line says
  // what went wrong, never a step's name or nothing.
  void ExpectFailureShown(const std::vector<testing::ShownMessage>& shown) const {
    if (!shown.empty()) return;
    static const std::vector<std::string> steps = {"Inicializuji",
                                                   "Smazání paměti",
                                                   "Zápis firmwaru",
                                                   "Zapisuji hlavičku",
                                                   "Spuštění aplikace",
                                                   "Hotovo",
                                                   "Stav"};
    EXPECT_EQ(std::find(steps.begin(), steps.end(), label), steps.end()) << label;
  }
};

// A handset with both bootloaders, new firmware dated 3.12.2026.
std::unique_ptr<sim::BootloaderDevice> FirmwareHandset(int id) {
  auto d = std::make_unique<sim::BootloaderDevice>(id, uint16_t(kNerdaRK14Type));
  d->boot.newFwDay = 3;
  d->boot.newFwMonth = 12;
  d->boot.newFwYear = 26;
  return d;
}

// 600 bytes of application from offset 0x6000: pages 96 to 98.
std::vector<uint8_t> FirmwareApplication() {
  std::vector<uint8_t> app(600);
  for (size_t i = 0; i < app.size(); ++i) app[i] = uint8_t(i * 13 + 7);
  return app;
}

// The handset's HEX file in a working folder of the cell's own, and the
// handset listed and selected.
void FirmwareSetup(FaultMatrixTest& t) {
  auto cwd = std::make_shared<testing::WorkingFolder>();
  cwd->Write("Firmware/Nerda RK14.hex", testing::HexFileText(FirmwareApplication(), 0x1D006000));
  t.cleanup = [cwd] { ResetFirmwareImage(); };
  t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(FirmwareHandset(gTargetId)));
  t.form->SetVypisItemIndex(t.form->AddDevice(gTargetId, kNerdaRK14Type));
}

// Runs an update in the window, closing it when the update hangs past
// `boundMs`; done when the window ends with `doneLabel` and the handset runs
// the new application.
Outcome RunFirmwareUpdate(FaultMatrixTest& t, int64_t boundMs, const std::string& doneLabel,
                          const std::function<void(MatrixFirmwareWindow&)>& update,
                          const std::function<bool(sim::BootloaderDevice&)>& started) {
  MatrixFirmwareWindow w;
  bool open = true;
  t.bus.FaultAt(t.clock.NowUs() + boundMs * 1000 + 30'000'000, [&w, &open] {
    if (open) w.Hide();
  });
  update(w);
  open = false;
  // The bootloaders start only an image whose header matches its pages, so a
  // handset that runs runs the whole new one.
  if (w.label == doneLabel && started(static_cast<sim::BootloaderDevice&>(*t.target))) {
    EXPECT_EQ(w.stopCaption, "Zavřít");
    return Outcome::Done;
  }
  w.ExpectFailureShown(t.ui.messages);
  return Outcome::Failed;
}

bool BusApplicationStarted(sim::BootloaderDevice& d) {
  const std::vector<uint8_t> app = FirmwareApplication();
  return d.boot.applicationsStarted > 0 &&
         std::equal(app.begin(), app.end(), d.boot.application.begin());
}

// The service hub's tools that talk to the configurator's own ports and
// sampler; a bus device at gTargetId only for the faults that need one.
struct MatrixEepromEditor : EepromEditor {
  std::string text;
  std::string Contents() const override { return text; }
  void SetContents(const std::string& b) override { text = b; }
  void ShowByte(int32_t) override {}
};

std::string EepromPattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = char((i * 7 + i / 256) & 0xFF);
  return s;
}

std::vector<std::string> AnalyzerLogLines(const LogModel& m) {
  std::vector<std::string> out;
  for (size_t i = 0; i < m.LineCount(); ++i) out.push_back(m.Line(i));
  return out;
}

void AddToolRows(std::vector<Row>& rows) {
  const auto bystander = [] { return std::make_unique<sim::MemoryDevice>(gTargetId, 31); };
  // A 24C08 on the I2C port, and the bus device.
  // The port's devices outlive the bus's RemoveAll between the runs.
  const auto eepromSetup = [bystander](FaultMatrixTest& t) {
    t.bus.Add(bystander());
    t.bus.i2c.devices.clear();
    sim::SimBus::I2CDevice d;
    d.memorySize = EepromSize(kDefaultEepromType);
    const std::string old = EepromPattern(size_t(d.memorySize));
    d.memory.assign(old.begin(), old.end());
    t.bus.i2c.devices.push_back(d);
  };
  const auto memoryText = [](FaultMatrixTest& t, size_t n) {
    const auto& m = t.bus.i2c.devices.back().memory;
    return std::string(m.begin(), m.begin() + long(n));
  };
  // Done: the editor holds the memory; a failure says so in a box.
  rows.push_back({"EepromRead", nullptr, eepromSetup,
                  [memoryText](FaultMatrixTest& t) {
                    MatrixEepromEditor editor;
                    EEPROMModel model(editor);
                    model.ReadBtnClick();
                    EXPECT_FALSE(t.progress.visible);
                    const size_t n = size_t(EepromSize(kDefaultEepromType));
                    if (editor.text == memoryText(t, n) && t.ui.messages.empty())
                      return Outcome::Done;
                    EXPECT_FALSE(t.ui.messages.empty()) << "a failed read told nowhere";
                    return Outcome::Failed;
                  },
                  10'000, false, 10, bystander, 0, true});
  // Done: the pages written and verified.
  rows.push_back({"EepromWrite", nullptr, eepromSetup,
                  [memoryText](FaultMatrixTest& t) {
                    MatrixEepromEditor editor;
                    editor.text = EepromPattern(1000);
                    std::reverse(editor.text.begin(), editor.text.end());
                    EEPROMModel model(editor);
                    model.WriteBtnClick();
                    EXPECT_FALSE(t.progress.visible);
                    if (memoryText(t, 1000) == editor.text && t.ui.messages.empty())
                      return Outcome::Done;
                    EXPECT_FALSE(t.ui.messages.empty()) << "a failed write told nowhere";
                    return Outcome::Failed;
                  },
                  20'000, false, 10, bystander, 0, true});
  // The I2C analyzer's scan of every address; done: both devices listed and
  // the scan's end told.
  rows.push_back({"I2CScan", nullptr,
                  [bystander](FaultMatrixTest& t) {
                    t.bus.Add(bystander());
                    t.bus.i2c.devices.clear();
                    for (uint8_t a : {0x40, 0xA0}) {
                      sim::SimBus::I2CDevice d;
                      d.address = a;
                      t.bus.i2c.devices.push_back(d);
                    }
                  },
                  [](FaultMatrixTest& t) {
                    LogModelAnalyzerLog log;
                    I2CAnalyzerModel a(log);
                    a.SeznamBtnClick();
                    a.FormHide();
                    const std::vector<std::string> lines = AnalyzerLogLines(log.model);
                    const bool ended = std::find(lines.begin(), lines.end(),
                                                 "Vyhledávání dokončeno") != lines.end();
                    if (lines == std::vector<std::string>{"Nalezeno 0x40", "Nalezeno 0xA0",
                                                          "Vyhledávání dokončeno", ""})
                      return Outcome::Done;
                    // A scan that missed a device never says it ended.
                    EXPECT_FALSE(ended) << ::testing::PrintToString(lines);
                    EXPECT_FALSE(t.ui.messages.empty()) << "a failed scan told nowhere";
                    return Outcome::Failed;
                  },
                  15'000, false, 10, bystander, 0, true});
  // The SPI analyzer as master: a transfer with its answer logged.
  rows.push_back({"SpiTransfer", nullptr,
                  [bystander](FaultMatrixTest& t) {
                    t.bus.Add(bystander());
                    t.bus.spi.answer = {0xA5, 0x5A};
                  },
                  [](FaultMatrixTest& t) {
                    LogModelAnalyzerLog log;
                    SpiAnalyzerModel s(log);
                    s.Settings.setupIndex = 7;
                    s.MasterBtnClick();
                    s.SetOutputLine("01 02 03");
                    s.RWBtnClick();
                    const std::vector<std::string> lines = AnalyzerLogLines(log.model);
                    if (t.ui.messages.empty() &&
                        lines == std::vector<std::string>{"--- Master ---", "S W=01 02 03 P",
                                                          "  R=A5 5A A5", ""})
                      return Outcome::Done;
                    EXPECT_FALSE(t.ui.messages.empty()) << ::testing::PrintToString(lines);
                    return Outcome::Failed;
                  },
                  2'000, false, 10, bystander, 0, true});
  // One reading of the voltmeter; done: the three voltages shown.
  rows.push_back({"VoltmetrReading", nullptr,
                  [bystander](FaultMatrixTest& t) {
                    t.bus.Add(bystander());
                    t.bus.lineBytes = {43, 128, 101};  // D 5.04 V, A 15.00 V, supply 11.84 V
                  },
                  [](FaultMatrixTest& t) {
                    TVoltmetrForm w;
                    w.Timer1Timer();
                    const std::vector<std::string> texts = {w.NapajeniText->text().toStdString(),
                                                            w.DigitalText->text().toStdString(),
                                                            w.AudioText->text().toStdString()};
                    if (texts == std::vector<std::string>{"11.84 V", "5.04 V", "15.00 V"})
                      return Outcome::Done;
                    if (t.ui.messages.empty()) {
                      EXPECT_EQ(texts, (std::vector<std::string>(3, "Chyba")));
                    }
                    return Outcome::Failed;
                  },
                  1'000, false, 10, bystander, 1'000, true});
  // Two steps of the audio analyzer: the second judges the capture the
  // first armed; done: that capture shown and judged.
  rows.push_back({"AudioAnalyzerSteps", nullptr,
                  [bystander](FaultMatrixTest& t) {
                    t.bus.Add(bystander());
                    t.bus.samplerSignal = [](int k, const sim::SimBus::SamplerSetting&) {
                      const uint8_t pattern[] = {26, 85, 60, 67};  // 3.06 .. 10 V, average 7 V
                      return pattern[size_t(k) % 4];
                    };
                  },
                  [](FaultMatrixTest& t) {
                    TAudioAnalyzerForm w;
                    w.Timer1Timer();
                    t.clock.RunFor(kAudioTimerMs);
                    w.Timer1Timer();
                    const std::string memo = w.Memo1->toPlainText().toStdString();
                    if (w.Capture() == t.bus.samplerCapture && memo == "Signál optimální")
                      return Outcome::Done;
                    EXPECT_FALSE(t.ui.messages.empty()) << memo;
                    return Outcome::Failed;
                  },
                  2'000, false, 10, bystander, 0, true});
}

// The device service windows' long operations.
// A self-test's results with every verdict good: each verdict "[OK]" (but
// those of `notVerdicts`, which name what was found), no step's failure
// ("<Nepodařilo se ...>").
bool VerdictsGood(const std::vector<std::string>& lines,
                  std::initializer_list<const char*> notVerdicts = {}) {
  for (const std::string& l : lines) {
    if (l.find('<') != std::string::npos) return false;
    if (l.find('[') == std::string::npos || l.find("[OK]") != std::string::npos) continue;
    bool named = false;
    for (const char* n : notVerdicts) named = named || l.find(n) != std::string::npos;
    if (!named) return false;
  }
  return true;
}

std::unique_ptr<sim::Telefon> SelfTestPhone() {
  auto p = std::make_unique<sim::Telefon>(gTargetId, uint16_t(kBastraLorvinType));
  p->SetPassword("lorvin32");
  p->lineRestVolts = 14.5;
  p->lineOutputVolts = 10.5;
  // Keys 1 and 6 pressed when the test asks for them.
  p->keyScript = {0, 0, '1', 0, 0, '6', 0};
  return p;
}

std::unique_ptr<sim::Telefon> CorselSelfTestPhone() {
  auto p = std::make_unique<sim::Telefon>(gTargetId, uint16_t(kCorselLorvinType));
  p->SetPassword("corsel56");
  // Sub 1 answers: the I2C check, then the button pressed and released.
  p->inputScript = {0, 0, 0, ciTlacitko, ciTlacitko, 0};
  return p;
}

// A Gensa Lorvin with its card and two button boards from 0x20.
std::unique_ptr<sim::GensaLorvin> ProductionTestPanel() {
  auto p = std::make_unique<sim::GensaLorvin>(gTargetId);
  p->card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Older);
  p->flash[10] = 2;
  return p;
}

// A Gensa 7Y whose button 1 is held when asked and whose sensor sees the
// hand, then nothing.
std::unique_ptr<sim::DoorPanel> ProductionTest7Y() {
  auto p = std::make_unique<sim::DoorPanel>(gTargetId, sim::DoorPanel::kGensa7Y);
  p->stateByte = 0x10;
  p->buttons = {0, 1};
  p->reflections = {45, 2};
  return p;
}

std::unique_ptr<sim::GensaBixPanel> SelfTestBixOf(uint16_t type) {
  auto p = std::make_unique<sim::GensaBixPanel>(gTargetId, type);
  p->waitFrames = false;
  return p;
}
std::unique_ptr<sim::GensaBixPanel> SelfTestBix() {
  return SelfTestBixOf(sim::GensaBixPanel::kGensaBix);
}

std::unique_ptr<sim::LorvinFarel> SelfTestFarel() {
  auto p = std::make_unique<sim::LorvinFarel>(gTargetId);
  p->SelfTestDefaults();
  p->voltages[18] = 16.0f;  // supply
  p->voltages[5] = 4.5f;    // line D through the divider
  p->keyScript = {0, 0, 0x13, 0x13, 0};
  return p;
}

// Every verdict of `lines` good, a step that could not reach the device
// ("<...>") none.
Outcome ServisTestOutcome(FaultMatrixTest& t, const std::vector<std::string>& lines,
                          size_t doneLines, bool enabled) {
  EXPECT_TRUE(enabled);
  auto& shown = t.ui.messages;
  if (!IsUsbConnected()) {
    EXPECT_EQ(shown.back().kind, MsgKind::Error) << shown.back().text;
  }
  // Its questions and instructions are the test's own steps.
  std::erase_if(shown, [](const testing::ShownMessage& m) {
    return m.kind == MsgKind::Confirmation || m.kind == MsgKind::Information;
  });
  const bool good = VerdictsGood(lines);
  if (good && lines.size() == doneLines && shown.empty()) return Outcome::Done;
  EXPECT_TRUE(!good || !shown.empty() || lines.size() != doneLines)
      << ::testing::PrintToString(lines);
  return Outcome::Failed;
}

std::unique_ptr<sim::DoorPanel> ProductionTest6P() {
  auto p = std::make_unique<sim::DoorPanel>(gTargetId, sim::DoorPanel::kGensa6P);
  p->lineIdle = 153;
  p->lineLoaded = 30;
  p->amplifierOn = 80;
  p->teaOn = 220;
  p->stateByte = 0x11;
  p->stateWithIButton = 0x10;
  p->buttons = {0, 1};
  p->reflections = {40, 12};
  return p;
}

std::unique_ptr<sim::GensaBixPanel> SelfTestDiru() {
  return SelfTestBixOf(sim::GensaBixPanel::kGensaBixDiru);
}

// A Gensa 7Y's or 6P's production test, every question answered Yes; done:
// every verdict good in `doneLines` lines.
Row GensaServisTestRow(const char* name, uint16_t type, std::unique_ptr<sim::DoorPanel> (*device)(),
                       size_t doneLines) {
  return {name,
          nullptr,
          [device](FaultMatrixTest& t) {
            t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(device()));
          },
          [type, doneLines](FaultMatrixTest& t) {
            int page = gpIO;
            bool enabled = true;
            std::vector<std::string> lines;
            GensaServisView v;
            v.page = [&page] { return page; };
            v.visible = [] { return true; };
            v.enabled = [&enabled] { return enabled; };
            v.enableWindow = [&enabled](bool on) { enabled = on; };
            v.outputMask = [] { return uint8_t(0); };
            v.measuringTime = [] { return 20; };
            v.showButton = [](uint8_t) {};
            v.showButtonText = [](const std::string&) {};
            v.showProximity = [](int) {};
            v.showReadings = [](const GensaReadings&) {};
            v.clearResults = [&lines] { lines.clear(); };
            v.append = [&lines](const std::string& text, GensaFormat) {
              if (lines.empty()) lines.emplace_back();
              lines.back() += text;
            };
            v.newLine = [&lines] { lines.emplace_back(); };
            GensaServis servis(type, v);
            servis.ID = gTargetId;
            servis.Show();
            servis.RunTest();
            servis.Hide();
            return ServisTestOutcome(t, lines, doneLines, enabled);
          },
          60'000,
          false,
          10,
          [device] { return std::unique_ptr<sim::SimDevice>(device()); }};
}

// A Gensa Bix's or Bix Diru's production test, every question answered Yes
// and the hand at the sensor while asked there; done: every verdict good in
// `doneLines` lines.
Row BixSelfTestRow(const char* name, BixKind kind, std::unique_ptr<sim::GensaBixPanel> (*device)(),
                   size_t doneLines) {
  return {name,
          nullptr,
          [device](FaultMatrixTest& t) {
            t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(device()));
          },
          [kind, doneLines](FaultMatrixTest& t) {
            auto& panel = static_cast<sim::GensaBixPanel&>(*t.target);
            GensaBixServis servis(kind, GensaBixServisView{});
            servis.ID = gTargetId;
            bool enabled = true;
            std::vector<std::string> lines;
            GensaBixTestView v;
            v.enabled = [&enabled] { return enabled; };
            v.enableWindow = [&enabled](bool on) { enabled = on; };
            v.clearResults = [&lines] { lines.clear(); };
            v.append = [&lines](const std::string& text, GensaFormat) {
              if (lines.empty()) lines.emplace_back();
              lines.back() += text;
            };
            v.appendText = [&v](const std::string& text) { v.append(text, GensaFormat::Keep); };
            v.newLine = [&lines] { lines.emplace_back(); };
            GensaBixTest test(servis, v);
            TGensaBix record;
            test.Record = &record;
            t.ui.onMessage = [&panel](const testing::ShownMessage& m) {
              if (m.text == "Dejte ruku před gensa, aby byl odraz IR záření")
                panel.proximity = true;
              if (m.text == "Ruce pryč, aby nebyl odraz IR záření") panel.proximity = false;
            };
            if (t.ui.answers.empty()) t.ui.answers.assign(6, mbYes);
            test.Run();
            t.ui.onMessage = nullptr;
            return ServisTestOutcome(t, lines, doneLines, enabled);
          },
          60'000,
          false,
          10,
          [device] { return std::unique_ptr<sim::SimDevice>(device()); }};
}

void AddServiceWindowRows(std::vector<Row>& rows) {
  // The Bastra Lorvin self-test's whole run, the user answering Yes to its
  // three questions; done: every verdict good and the phone reset. A failed
  // step is told by its verdict in the results.
  rows.push_back(
      {"BastraLorvinSelfTest", nullptr,
       [](FaultMatrixTest& t) {
         t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(SelfTestPhone()));
       },
       [](FaultMatrixTest& t) {
         TBastraLorvinServisForm servis;
         BastraLorvinServisForm = &servis;
         servis.SetDevice(gTargetId, "lorvin32");
         servis.show();
         if (t.ui.answers.empty()) t.ui.answers = {mbYes, mbYes, mbYes};
         servis.PageControl1->setCurrentIndex(bpTest);
         servis.SpustitButton->click();
         servis.hide();
         BastraLorvinServisForm = nullptr;
         // Its questions are the test's own steps, no fault's word;
         // after a pulled configurator none is asked.
         auto& shown = t.ui.messages;
         if (!IsUsbConnected()) {
           EXPECT_EQ(shown.back().kind, MsgKind::Error) << shown.back().text;
         }
         EXPECT_EQ(servis.SpustitButton->text().toStdString(), "Spustit");
         std::erase_if(
             shown, [](const testing::ShownMessage& m) { return m.kind == MsgKind::Confirmation; });
         const TLogView& v = *servis.Vysledky;
         std::vector<std::string> lines;
         bool good = true;
         for (size_t i = 0; i < v.LineCount(); ++i) {
           lines.push_back(v.Line(i));
           const auto& runs = v.Model().Runs(i);
           if (!runs.empty() && runs.back().kind != servis.fmtOK &&
               v.Line(i).find(" = ") != std::string::npos &&
               v.Line(i).rfind("Stisk tlačítka", 0) != 0)
             good = false;
         }
         if (good && lines.size() == 17 && lines.back() == "Reset" && shown.empty())
           return Outcome::Done;
         EXPECT_TRUE(!good || !shown.empty()) << ::testing::PrintToString(lines);
         return Outcome::Failed;
       },
       60'000, false, 10, [] { return std::unique_ptr<sim::SimDevice>(SelfTestPhone()); }});
  // The Corsel Lorvin self-test's whole run, every question answered Yes;
  // done: every verdict good and the phone reset.
  rows.push_back(
      {"CorselLorvinSelfTest", nullptr,
       [](FaultMatrixTest& t) {
         t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(CorselSelfTestPhone()));
         // Line D 5.04 V, line A 14.84 V beside the supply, supply 15.23 V.
         t.bus.lineBytes = {43, 120, 130};
       },
       [](FaultMatrixTest& t) {
         TCorselLorvinServisForm servis;
         CorselLorvinServisForm = &servis;
         servis.PageControl1->setCurrentIndex(cpTest);
         servis.SetDevice(gTargetId, "corsel56");
         servis.show();
         servis.SpustitTestBtn->click();
         servis.hide();
         CorselLorvinServisForm = nullptr;
         auto& shown = t.ui.messages;
         if (!IsUsbConnected()) {
           EXPECT_EQ(shown.back().kind, MsgKind::Error) << shown.back().text;
         }
         EXPECT_TRUE(servis.isEnabled());
         std::erase_if(
             shown, [](const testing::ShownMessage& m) { return m.kind == MsgKind::Confirmation; });
         std::vector<std::string> lines;
         for (size_t i = 0; i < servis.Vysledky->LineCount(); ++i)
           lines.push_back(servis.Vysledky->Line(i));
         const bool good = VerdictsGood(lines);
         if (good && lines.size() == 39 && lines[37] == "Reset" && shown.empty())
           return Outcome::Done;
         EXPECT_TRUE(!good || !shown.empty()) << ::testing::PrintToString(lines);
         return Outcome::Failed;
       },
       60'000, false, 10, [] { return std::unique_ptr<sim::SimDevice>(CorselSelfTestPhone()); }});
  // The Gensa Lorvin's production test, the hand at the proximity sensor
  // until the test asks it away and every question answered Yes; done: every
  // step's verdict good. A failed step is told by its verdict.
  rows.push_back(
      {"GensaLorvinProductionTest", nullptr,
       [](FaultMatrixTest& t) {
         t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(ProductionTestPanel()));
       },
       [](FaultMatrixTest& t) {
         auto& panel = static_cast<sim::GensaLorvin&>(*t.target);
         TGensaLorvin record;
         record.PocetI2CTlacitek = 2;
         record.AdresaI2CTlacitek = 0x20;
         int page = lpIO;
         bool enabled = true;
         std::vector<std::string> lines;
         LorvinServisView v;
         v.page = [&page] { return page; };
         v.visible = [] { return true; };
         v.enabled = [&enabled] { return enabled; };
         v.enableWindow = [&enabled](bool on) { enabled = on; };
         v.status = [](bool) {};
         v.outputMasks = [](uint8_t& a, uint8_t& b) { a = b = 0; };
         v.frequency = [] { return 50; };
         v.showIO = [](const LorvinIO&) {};
         v.showVoltages = [](const std::string&, const std::string&, const std::string&) {};
         v.showKey = [](const std::string&) {};
         v.showMeter = [](int) {};
         v.clearResults = [&lines] { lines.clear(); };
         v.append = [&lines](const std::string& text, GensaFormat) {
           if (lines.empty()) lines.emplace_back();
           lines.back() += text;
         };
         v.appendText = [&v](const std::string& text) { v.append(text, GensaFormat::Keep); };
         v.newLine = [&lines] { lines.emplace_back(); };
         GensaLorvinServis servis(v);
         servis.DeviceID = gTargetId;
         servis.DevicePassword = panel.ConfigPassword();
         servis.DeviceRecord = &record;
         servis.Show();
         page = lpTest;
         servis.PageChanged();
         if (t.ui.answers.empty()) t.ui.answers.assign(20, mbYes);
         panel.proximity = true;
         t.ui.onMessage = [&panel](const testing::ShownMessage& m) {
           if (m.text == "Ruce pryč, aby nebyl odraz IR záření") panel.proximity = false;
         };
         servis.RunTest();
         t.ui.onMessage = nullptr;
         servis.Hide();
         EXPECT_TRUE(enabled);
         auto& shown = t.ui.messages;
         if (!IsUsbConnected()) {
           EXPECT_EQ(shown.back().kind, MsgKind::Error) << shown.back().text;
         }
         // Its questions and the hand's moves are the test's own steps.
         std::erase_if(shown, [](const testing::ShownMessage& m) {
           return m.kind == MsgKind::Confirmation || m.kind == MsgKind::Information;
         });
         const bool good = VerdictsGood(lines, {" nalezeno]", "[I2C "});
         if (good && lines.size() == 34 && shown.empty()) return Outcome::Done;
         EXPECT_TRUE(!good || !shown.empty() || lines.size() != 34)
             << ::testing::PrintToString(lines);
         return Outcome::Failed;
       },
       120'000, false, 10, [] { return std::unique_ptr<sim::SimDevice>(ProductionTestPanel()); }});
  // The Gensa 7Y's production test with every question answered Yes; done:
  // every verdict good.
  rows.push_back(
      GensaServisTestRow("Gensa7YProductionTest", sim::DoorPanel::kGensa7Y, ProductionTest7Y, 13));
  // The Gensa Bix self-test, every question answered Yes and the hand at the
  // sensor while asked there; done: every verdict good.
  rows.push_back(BixSelfTestRow("GensaBixSelfTest", BixKind::Bix, SelfTestBix, 25));
  // The Lorvin Farel self-test, key 1 pressed when asked, every question
  // answered Yes; done: every verdict good and the phone reset.
  rows.push_back(
      {"FarelSelfTest", nullptr,
       [](FaultMatrixTest& t) {
         t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(SelfTestFarel()));
         // Line D 4.6 V, supply 16.4 V.
         t.bus.lineBytes = {uint8_t(std::lround(4.6 * 512 / 60)), 0,
                            uint8_t(std::lround(16.4 * 512 / 60))};
       },
       [](FaultMatrixTest& t) {
         TLorvinFarelServisForm servis;
         LorvinFarelServisForm = &servis;
         servis.ID = gTargetId;
         servis.show();
         if (t.ui.answers.empty()) t.ui.answers.assign(7, mbYes);
         servis.TestButton->click();
         servis.hide();
         LorvinFarelServisForm = nullptr;
         EXPECT_TRUE(servis.isEnabled());
         auto& shown = t.ui.messages;
         if (!IsUsbConnected()) {
           EXPECT_EQ(shown.back().kind, MsgKind::Error) << shown.back().text;
         }
         std::erase_if(
             shown, [](const testing::ShownMessage& m) { return m.kind == MsgKind::Confirmation; });
         std::vector<std::string> lines;
         for (size_t i = 0; i < servis.Vysledky->LineCount(); ++i)
           lines.push_back(servis.Vysledky->Line(i));
         const bool good =
             VerdictsGood(lines, {"Verze DSP = [", "[Odpovídá]", "Stisk tlačítka 1 =  [1]"});
         if (good && lines.size() == 50 && lines[48] == "Reset" && shown.empty())
           return Outcome::Done;
         EXPECT_TRUE(!good || !shown.empty() || lines.size() != 50)
             << ::testing::PrintToString(lines);
         return Outcome::Failed;
       },
       120'000, false, 10, [] { return std::unique_ptr<sim::SimDevice>(SelfTestFarel()); }});
}

// `stopAfter30s` presses Stop of the progress window 30 s after the start.
void AddFirmwareAndServiceRows(std::vector<Row>& rows,
                               const std::function<void(FaultMatrixTest&)>& stopAfter30s) {
  const auto handsetTwin = [] {
    return std::unique_ptr<sim::SimDevice>(FirmwareHandset(gTargetId));
  };
  // The selected handset's update: erase, pages, header and reset.
  rows.push_back(
      {"FirmwareDevice", nullptr, FirmwareSetup,
       [](FaultMatrixTest& t) {
         return RunFirmwareUpdate(
             t, 60'000, "Hotovo",
             [](MatrixFirmwareWindow& w) { UpdateDeviceFirmware(w, 0, kFirmwareEraseTimeoutMs); },
             BusApplicationStarted);
       },
       60'000, false, 10, handsetTwin});
  // Every handset by broadcast, with its error queries; done: started and
  // "Zavřít" on the Stop button.
  rows.push_back({"FirmwareBroadcast", nullptr, FirmwareSetup,
                  [](FaultMatrixTest& t) {
                    return RunFirmwareUpdate(
                        t, 60'000, "Zapisuji hlavičku",
                        [](MatrixFirmwareWindow& w) {
                          UpdateAllDevicesFirmware(w, kNerdaRK14Type, kFirmwareEraseTimeoutMs);
                        },
                        BusApplicationStarted);
                  },
                  // Struck among the pages, after the 8 s erase wait: the
                  // frames to the handset's own ID are only its login and reset.
                  60'000, false, 10, handsetTwin, 8'200'000});
  // The one listed handset on the configurator's pass-through at 230400 Bd.
  rows.push_back(
      {"FirmwareSerial", nullptr, FirmwareSetup,
       [](FaultMatrixTest& t) {
         const Outcome o = RunFirmwareUpdate(
             t, 60'000, "Hotovo",
             [](MatrixFirmwareWindow& w) { RunDeviceFirmwareItem("Rychle:Nerda RK14", w, 0); },
             [](sim::BootloaderDevice& d) {
               const std::vector<uint8_t> app = FirmwareApplication();
               return d.serial.starts > 0 &&
                      std::equal(app.begin(), app.end(), d.serial.application.begin());
             });
         // Whatever the end, the link is back at its normal rate.
         if (IsUsbConnected()) {
           EXPECT_EQ(t.bus.usbBaud, 57600);
         }
         return o;
       },
       60'000, false, 10, handsetTwin});
  // The configurator's own update from its HEX file; done: its memory holds
  // the image, "Firmware update proveden" said, the link opened again.
  rows.push_back(
      {"FirmwareConfigurator", nullptr,
       [](FaultMatrixTest& t) {
         auto cwd = std::make_shared<testing::WorkingFolder>();
         std::vector<uint8_t> image(3000);
         for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 7 + 1);
         cwd->Write(kConfiguratorV2File, testing::HexFileText(image, 0));
         t.cleanup = [cwd] { ResetFirmwareImage(); };
         t.bus.configuratorBoot.present = true;
         t.bus.Add(std::make_unique<sim::MemoryDevice>(gTargetId, 31));
       },
       [](FaultMatrixTest& t) {
         FirmwareImage().ImageLimit = kConfiguratorV2ImageLimit;
         const bool done = UpdateConfiguratorFromFile(kConfiguratorV2File, kConfiguratorV2TypeText);
         EXPECT_FALSE(t.progress.visible);
         EXPECT_TRUE(FirmwareImage().Bytes.empty());
         auto& shown = t.ui.messages;
         if (!done) return Outcome::Failed;
         // Its word of success is no fault's.
         EXPECT_EQ(shown.back().text, "Firmware update proveden");
         shown.pop_back();
         const auto& memory = t.bus.configuratorBoot.memory;
         for (size_t i = 0; i < 3000; ++i)
           if (memory[i] != uint8_t(i * 7 + 1)) return Outcome::Failed;
         // The main window lists and opens the interfaces again.
         std::string err;
         auto dev = sim::MakeSimDriver(t.bus)->Open(sim::kSimLocation, err);
         EXPECT_TRUE(dev) << err;
         if (dev) Hw().usb.Attach(std::move(dev));
         return Outcome::Done;
       },
       30'000, false, 10, [] { return std::make_unique<sim::MemoryDevice>(gTargetId, 31); }});
  // The Lorvin Farel's crosstalk: tone, measurement, its wait and the 64
  // pages of data; struck 1 s in, while it waits for the phone. Done: the
  // spectrum the phone measured, the window enabled again.
  rows.push_back(
      {"FarelCrosstalk", nullptr,
       [](FaultMatrixTest& t) {
         t.target = &static_cast<sim::MemoryDevice&>(
             t.bus.Add(std::make_unique<sim::LorvinFarel>(gTargetId)));
       },
       [stopAfter30s](FaultMatrixTest& t) {
         // The tone at the spectrum's last point, where the phone
         // answers the amplitude times 100.
         FarelCrosstalkParams p{9000, 125, 10, 16};
         FarelCrosstalk data;
         bool enabled = true, shown = false;
         stopAfter30s(t);
         const bool done = MeasureFarelCrosstalk(
             gTargetId, p, data, [&enabled](bool on) { enabled = on; }, [&shown] { shown = true; });
         t.ui.onProcessMessages = [&t] { t.clock.RunDueTimers(); };
         EXPECT_TRUE(enabled);
         EXPECT_FALSE(t.progress.visible);
         EXPECT_EQ(shown, done);
         return done && data.Spectrum[2 * 255] == p.A * 100 ? Outcome::Done : Outcome::Failed;
       },
       60'000, false, 47, [] { return std::make_unique<sim::LorvinFarel>(gTargetId); }, 1'000'000});
  AddToolRows(rows);
  AddServiceWindowRows(rows);
}

// The tester's bus monitor, the Gensa ZR, 6P and Bix Diru v.2 service
// windows and the Bix 23 handset's self-test.
std::unique_ptr<sim::BixServicePanel> ServisZR() {
  auto p = std::make_unique<sim::GensaZRPanel>(gTargetId);
  p->SetPassword(kGensaZRPassword);
  p->state = 0x05;
  return p;
}
std::unique_ptr<sim::BixServicePanel> ServisDiru() {
  auto p = SelfTestDiru();
  p->state = 0x05;
  return p;
}

// A Gensa ZR's or Bix Diru's service window on its I/O page: the login (the
// ZR's with the configuration password), a beep, the state polled for 3 s,
// the reset when hidden; done: the state shown, the lamp good throughout.
// A failed poll is told by the lamp.
Row BixServisPollRow(const char* name, BixKind kind,
                     std::unique_ptr<sim::BixServicePanel> (*device)()) {
  return {name, nullptr,
          [device](FaultMatrixTest& t) {
            t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(device()));
          },
          [kind](FaultMatrixTest& t) {
            auto& panel = static_cast<sim::BixServicePanel&>(*t.target);
            bool lampBad = false, told = false;
            int states = 0;
            GensaBixServisView v;
            v.page = [] { return int(bpIOBix); };
            v.visible = [] { return true; };
            v.enabled = [] { return true; };
            v.setStatus = [&lampBad, &told](bool ok) {
              told = true;
              lampBad = lampBad || !ok;
            };
            v.showState = [&states](const uint8_t* a) { states += a[7] == 0x05; };
            GensaBixServis servis(kind, v);
            servis.ID = gTargetId;
            servis.Heslo = panel.ConfigPassword();
            servis.PageChanged();
            servis.Pip(40, 100);
            t.clock.RunFor(3000);
            servis.Hide();
            const bool beeped = panel.beeps == std::vector<sim::BixServicePanel::Beep>{{40, 100}};
            if (!lampBad && states > 0 && beeped && t.ui.messages.empty()) return Outcome::Done;
            EXPECT_TRUE(told || !t.ui.messages.empty()) << "a failure nobody is told of";
            return Outcome::Failed;
          },
          10'000, false, 10, [device] { return std::unique_ptr<sim::SimDevice>(device()); }};
}

std::unique_ptr<sim::TelefonBix> SelfTestBix23() {
  auto p = std::make_unique<sim::TelefonBix>(gTargetId, uint16_t(kTelefonBix23Type));
  p->SetPassword("bix23");
  return p;
}

// A bus frame with its length and sum filled in.
sim::Bytes MonitorFrame(sim::Bytes b) {
  b[3] = uint8_t(b.size());
  return testing::WithSum(b);
}

void AddMonitorAndPanelServisRows(std::vector<Row>& rows) {
  // The tester in debug mode receiving while device 20 asks the target for
  // its type 20 times; done: every request and answer listed, no status
  // line. A pulled configurator ends receiving with its one box; the rest
  // of a failure is what the listing shows of the bus.
  constexpr int kAsked = 20;
  rows.push_back(
      {"TesterPass", nullptr,
       [](FaultMatrixTest& t) {
         ResetMessageDecoderState();
         MessageDecoder().Settings.Folder = testing::SourceDir() + "/data/MessageDecoder/";
         t.cleanup = [] { ResetMessageDecoderState(); };
         t.target = &static_cast<sim::MemoryDevice&>(
             t.bus.Add(std::make_unique<sim::MemoryDevice>(gTargetId, 31)));
       },
       [](FaultMatrixTest& t) {
         LogModelListing listing;
         Tester tester(listing);
         tester.WallClockMs = [&t] { return int64_t(1'700'000'000'000) + t.clock.NowMs(); };
         tester.FormShow(0);
         const int64_t start = t.clock.NowUs() + 10'000;
         for (int i = 0; i < kAsked; ++i)
           t.bus.InjectBusFrame(MonitorFrame({1, uint8_t(gTargetId), 20, 0, 0, 9, 0}),
                                start + int64_t(i) * 100'000);
         tester.PrijimatButtonClick();
         // Zastavit 2.5 s in, also when a pass on a busy bus is under way.
         const int64_t stopAt = t.clock.NowMs() + 2500;
         t.ui.onProcessMessages = [&t, &tester, stopAt] {
           t.clock.RunDueTimers();
           if (t.clock.NowMs() >= stopAt) tester.ZastavitButtonClick();
         };
         t.clock.RunFor(2500);
         tester.ZastavitButtonClick();
         t.ui.onProcessMessages = [&t] { t.clock.RunDueTimers(); };
         EXPECT_FALSE(tester.TimerEnabled());
         EXPECT_FALSE(tester.Receiving());
         int asked = 0, answered = 0, statuses = 0;
         for (const TRadek& r : tester.Records()) {
           if (r.Kind == rkStatus) {
             ++statuses;
             continue;
           }
           if (r.Data.size() < 6) continue;
           const auto b = [&r](size_t i) { return uint8_t(r.Data[i]); };
           if (b(0) == 1 && b(1) == gTargetId && b(2) == 20) ++asked;
           if (b(1) == 20 && b(2) == gTargetId) ++answered;
         }
         if (asked == kAsked && answered == kAsked && statuses == 0 && t.ui.messages.empty())
           return Outcome::Done;
         if (!IsUsbConnected()) {
           EXPECT_FALSE(t.ui.messages.empty());
           if (!t.ui.messages.empty()) {
             EXPECT_EQ(t.ui.messages.back().text, "Chyba FTDI");
           }
         }
         return Outcome::Failed;
       },
       5'000, false, 10, [] { return std::make_unique<sim::MemoryDevice>(gTargetId, 31); }});
  rows.push_back(BixServisPollRow("GensaZRServisPoll", BixKind::ZR, ServisZR));
  rows.push_back(BixServisPollRow("GensaBixVovuServisPoll", BixKind::Diru, ServisDiru));
  // The Gensa 6P's production test with every question answered Yes; done:
  // every verdict good.
  rows.push_back(
      GensaServisTestRow("Gensa6PProductionTest", sim::DoorPanel::kGensa6P, ProductionTest6P, 25));
  // The Gensa Bix Diru v.2's production test, every question answered Yes
  // and the hand at the sensor while asked there; done: every verdict good.
  rows.push_back(BixSelfTestRow("GensaBixVovuSelfTest", BixKind::Diru, SelfTestDiru, 27));
  // The Bix 23 handset's self-test in its service window; done: every
  // verdict good and the handset reset at the end. A failed step is told by
  // its verdict or its line in the results.
  rows.push_back({"TelefonBix23SelfTest", nullptr,
                  [](FaultMatrixTest& t) {
                    t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(SelfTestBix23()));
                  },
                  [](FaultMatrixTest& t) {
                    TTelefonBixVovu23ServisForm servis;
                    TelefonBixVovu23ServisForm = &servis;
                    servis.SetDevice(gTargetId, kTelefonBix23Type, "bix23");
                    servis.show();
                    servis.SpustitTestBtn->click();
                    servis.hide();
                    TelefonBixVovu23ServisForm = nullptr;
                    std::vector<std::string> lines;
                    for (size_t i = 0; i < servis.Vysledky->LineCount(); ++i)
                      lines.push_back(servis.Vysledky->Line(i));
                    if (lines.size() == 29 && lines[27] != "Reset")
                      lines.emplace_back("<no reset>");
                    return ServisTestOutcome(t, lines, 29, servis.isEnabled());
                  },
                  60'000, false, 10,
                  [] { return std::unique_ptr<sim::SimDevice>(SelfTestBix23()); }});
}

std::vector<Row> Rows() {
  std::vector<Row> rows;
  const FamilyRows& zdroj = kFamilies[0];
  rows.push_back(
      {"SequentialScan", &zdroj, [&](FaultMatrixTest& t) { t.FamilyDevice(zdroj, false); },
       [](FaultMatrixTest& t) {
         t.form->ProhledatMIClick();
         t.ExpectListTrue();
         return !Devices().empty() && Devices()[0].Zmena == 0 ? Outcome::Done : Outcome::Failed;
       },
       // A chatty device can double the time of every unanswered type
       // request, within the waits' overall limit.
       200'000, false, 128});
  rows.push_back({"QuickScan", &zdroj, [&](FaultMatrixTest& t) { t.FamilyDevice(zdroj, false); },
                  [](FaultMatrixTest& t) {
                    const bool ran = t.form->FastSearch(1, 255);
                    t.ExpectListTrue();
                    return ran && t.ListedIds() == std::vector<int32_t>{gTargetId}
                               ? Outcome::Done
                               : Outcome::Failed;
                  },
                  10'000, false, 120});
  rows.push_back({"ListRequest", &zdroj, [&](FaultMatrixTest& t) { t.FamilyDevice(zdroj, false); },
                  [](FaultMatrixTest& t) {
                    const bool sent = t.form->RequestDeviceList(0);
                    t.ExpectListTrue();
                    return sent && t.ListedIds() == std::vector<int32_t>{gTargetId}
                               ? Outcome::Done
                               : Outcome::Failed;
                  },
                  10'000});
  rows.push_back({"ReadItems", &zdroj, [&](FaultMatrixTest& t) { t.FamilyDevice(zdroj, true); },
                  [](FaultMatrixTest& t) {
                    const TZdroj before = *Devices()[0].Record<TZdroj>();
                    t.form->ReadItems->trigger();
                    t.ExpectListTrue();
                    if (Devices()[0].Zmena == 0) return Outcome::Done;
                    EXPECT_EQ(*Devices()[0].Record<TZdroj>(), before);
                    return Outcome::Failed;
                  },
                  20'000});
  for (const FamilyRows& f : kFamilies) {
    rows.push_back({std::string(f.name) + "Read", &f,
                    [&f](FaultMatrixTest& t) {
                      t.FamilyDevice(f, true);
                      Devices()[0].Zmena = 0;
                      f.openForm();
                    },
                    [&f](FaultMatrixTest& t) {
                      std::vector<uint8_t> image;
                      if (!f.read(image)) return Outcome::Failed;
                      EXPECT_EQ(image, f.memory(*t.target));
                      return Outcome::Done;
                    },
                    20'000});
    rows.push_back({std::string(f.name) + "Write", &f,
                    [&f](FaultMatrixTest& t) {
                      t.FamilyDevice(f, true);
                      Devices()[0].Zmena = 0;
                      f.openForm();
                    },
                    [&f](FaultMatrixTest& t) {
                      f.write();
                      return Devices()[0].Zmena == 0 ? Outcome::Done : Outcome::Failed;
                    },
                    20'000, true});
  }
  rows.push_back({"ConfigureAll", &zdroj,
                  [&](FaultMatrixTest& t) {
                    t.FamilyDevice(zdroj, true);
                    TZdroj& r = *Devices()[0].Record<TZdroj>();
                    r.CasZkratu = 1000;
                    r.MaxProud = 25;
                    Devices()[0].Zmena = 1;
                  },
                  [](FaultMatrixTest& t) {
                    t.form->KonfigurovatButton->click();
                    return Devices()[0].Zmena == 0 ? Outcome::Done : Outcome::Failed;
                  },
                  20'000, true});
  rows.push_back({"ReaderLogin", nullptr,
                  [](FaultMatrixTest& t) {
                    auto& r = static_cast<sim::ReaderDevice&>(
                        t.bus.Add(std::make_unique<sim::ReaderDevice>(gTargetId, 57)));
                    r.levels = {{"heslo", 1}};
                    t.target = &r;
                    t.progress.Show("Inicializuji 10");
                  },
                  [](FaultMatrixTest& t) {
                    std::string used;
                    TSessionKey key{};
                    const uint8_t level = AuthenticateDevice(
                        gTargetId, t.password, true, [](bool) {}, used, key);
                    if (level == 0) return Outcome::Failed;
                    auto& r = static_cast<sim::ReaderDevice&>(*t.target);
                    EXPECT_EQ(level, r.level);
                    EXPECT_EQ(key, r.challenge);
                    return Outcome::Done;
                  },
                  5'000, false, 10,
                  [] {
                    auto r = std::make_unique<sim::ReaderDevice>(gTargetId, 57);
                    r->levels = {{"heslo", 1}};
                    return r;
                  }});
  // Nastavit čas of the memory-card panels (the KX form runs the same).
  // One I2C button module behind a Gensa 6P takes its address.
  const auto heldModule = [] {
    auto p = std::make_unique<sim::DoorPanel>(gTargetId, sim::DoorPanel::kGensa6P);
    p->modules.resize(1);
    p->modules[0].held = true;
    return p;
  };
  rows.push_back({"I2CButtonAddress", nullptr,
                  [heldModule](FaultMatrixTest& t) {
                    t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(heldModule()));
                  },
                  [](FaultMatrixTest& t) {
                    I2CTlacitka dialog;
                    dialog.IDZarizeni = gTargetId;
                    std::string logged;
                    dialog.log = [&logged](const std::string& line) { logged = line; };
                    const bool set = dialog.Pokracovat("20", "1", 4);
                    // A failure without a box is told in the dialog's log.
                    if (!set && t.ui.messages.empty()) {
                      EXPECT_TRUE(logged == "Došlo k chybě, opakujte akci" ||
                                  logged.rfind("Zařízení s číslem", 0) == 0)
                          << logged;
                    }
                    const auto& panel = static_cast<sim::DoorPanel&>(*t.target);
                    // Done only when the module took the address it was told.
                    EXPECT_EQ(set, dialog.CisloPanelu == 2);
                    if (set) {
                      EXPECT_EQ(panel.modules[0].address, 0x20);
                    }
                    return set ? Outcome::Done : Outcome::Failed;
                  },
                  2'000, false, 10, heldModule});
  rows.push_back({"PanelSetClock", nullptr,
                  [](FaultMatrixTest& t) {
                    t.target = &static_cast<sim::MemoryDevice&>(
                        t.bus.Add(std::make_unique<sim::GensaLorvin>(gTargetId)));
                    t.form->AddDevice(gTargetId, kGensaLorvinType);
                    t.form->SetVypisItemIndex(0);
                  },
                  [](FaultMatrixTest& t) {
                    TGensaLorvinForm lorvin;
                    GensaLorvinForm = &lorvin;
                    lorvin.NastavitCasBtnClick();
                    GensaLorvinForm = nullptr;
                    EXPECT_TRUE(lorvin.isEnabled());
                    const auto& panel = static_cast<sim::GensaLorvin&>(*t.target);
                    // Done only when the panel confirmed the time it took.
                    const std::vector<std::string> shown = t.ui.Texts();
                    const bool refused = std::find(shown.begin(), shown.end(),
                                                   kPanelSetTimeFailText) != shown.end();
                    const bool set = panel.clockSetUs != 0 && lorvin.TimerOn() && !refused;
                    return set ? Outcome::Done : Outcome::Failed;
                  },
                  1'000, false, 10,
                  [] { return std::make_unique<sim::GensaLorvin>(gTargetId); }});
  // The time source's two clock buttons: the clock question and the
  // set-clock frame, which only the configurator confirms.
  const auto timeSource = [] {
    auto d = std::make_unique<sim::TimeSource>(gTargetId);
    d->clockSet = true;
    return d;
  };
  const auto timeSourceSetup = [timeSource](FaultMatrixTest& t) {
    t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(timeSource()));
    t.form->AddDevice(gTargetId, kZdrojCasuType);
    t.form->SetVypisItemIndex(0);
  };
  rows.push_back({"TimeSourceClock", nullptr, timeSourceSetup,
                  [](FaultMatrixTest& t) {
                    TZdrojCasuForm casu;
                    casu.BitBtn1Click();
                    // Done: the device's clock, set, on 1.1. 2024; a failure
                    // without a box is told in the label.
                    const std::string text = casu.CasLabel->text().toStdString();
                    if (t.ui.messages.empty() && text.rfind("1.1. 2024", 0) != 0) {
                      EXPECT_EQ(text, kClockUnknownText);
                    }
                    return text.rfind("1.1. 2024   0:00:", 0) == 0 ? Outcome::Done
                                                                     : Outcome::Failed;
                  },
                  1'000, false, 10, timeSource, 1'000});
  rows.push_back({"TimeSourceSetClock", nullptr, timeSourceSetup,
                  [](FaultMatrixTest& t) {
                    TZdrojCasuForm casu;
                    casu.BitBtn2Click();
                    // Done only when the device took it and nothing was
                    // said; the program can only know the configurator's word.
                    // The user then asks the clock, as the form invites.
                    casu.BitBtn1Click();
                    const auto& source = static_cast<sim::TimeSource&>(*t.target);
                    return t.ui.messages.empty() && source.clockSets.size() == 1
                               ? Outcome::Done
                               : Outcome::Failed;
                  },
                  1'000, false, 10, timeSource, 1'000});
  // The card readers' buffer upload and last-chip query, logged in before.
  const auto cardReader = [] {
    auto r = sim::MakeMifareReader(gTargetId, 57);
    std::copy_n("heslo", 6, r->flash.begin() + 392);
    // A single chip of the turns stays laid.
    static_cast<sim::CardReader&>(*r).SetChipTurns(
        {sim::SimChip::Desfire({4, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6})}, 1);
    return r;
  };
  const auto cardSetup = [cardReader](FaultMatrixTest& t) {
    t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(cardReader()));
    CipherState& c = Cipher();
    ASSERT_EQ(
        AuthenticateDevice(gTargetId, t.password, true, nullptr, c.AccessPassword, c.SessionKey),
        1);
  };
  rows.push_back({"CardUpload", nullptr, cardSetup,
                  [](FaultMatrixTest& t) {
                    const TCardKey key{1, 2, 3, 4, 5, 6, 7, 8};
                    if (!UploadCardBuffer(1, gTargetId, cbCardKey, 0, key.data(), key.size()))
                      return Outcome::Failed;
                    EXPECT_EQ(static_cast<sim::CardReader*>(t.target)->buffers[1],
                              Bytes(key.begin(), key.end()));
                    return Outcome::Done;
                  },
                  1'000, false, 10, cardReader});
  rows.push_back({"LastChipQuery", nullptr, cardSetup,
                  // The service window's last-chip button: the chip in a box
                  // of its own, a failure in an error box.
                  [](FaultMatrixTest& t) {
                    QueryLastChip(gTargetId);
                    auto& shown = t.ui.messages;
                    if (shown.size() == 1 && shown[0].kind == MsgKind::Information) {
                      EXPECT_EQ(shown[0].text, "Typ=" + ChipTypeText(6) + "\r\nID=04A1B2C3D4E5F6");
                      shown.clear();
                      return Outcome::Done;
                    }
                    EXPECT_FALSE(shown.empty()) << "a failure nobody is told of";
                    return Outcome::Failed;
                  },
                  1'000, false, 10, cardReader, 1'000});
  // The GSM service window: a tick of its status page, of its inputs page,
  // and Nastav; the gateway in configuration mode.
  const auto gateway = [] {
    auto g = std::make_unique<sim::GsmGateway>(gTargetId);
    g->configMode = true;
    return g;
  };
  const auto gatewaySetup = [gateway](FaultMatrixTest& t) {
    t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(gateway()));
  };
  const auto servisTick = [](int page) {
    return [page](FaultMatrixTest& t) {
      TGSMServisForm w;
      w.Prepare(gTargetId, "");
      w.SetTimer1Enabled(false);
      w.PageControl1->blockSignals(true);
      w.PageControl1->setCurrentIndex(page);
      w.PageControl1->blockSignals(false);
      w.show();
      w.Timer1Timer();
      EXPECT_TRUE(w.BusFree);
      if (w.StatusLED->Caption() != "OK") return Outcome::Failed;
      const auto& g = static_cast<sim::GsmGateway&>(*t.target);
      if (page == 0) {
        EXPECT_EQ(w.IMEIEdit->text().toStdString(), g.imei);
      }
      if (page == 1) {
        EXPECT_TRUE(w.SIMLED->Lit());
      }
      return Outcome::Done;
    };
  };
  rows.push_back({"GSMStatusPoll", nullptr, gatewaySetup, servisTick(0), 3'000, false, 10, gateway});
  rows.push_back({"GSMInputsPoll", nullptr, gatewaySetup, servisTick(1), 3'000, false, 10, gateway});
  rows.push_back({"GSMOutputs", nullptr, gatewaySetup,
                  [](FaultMatrixTest& t) {
                    TGSMServisForm w;
                    w.Prepare(gTargetId, "");
                    w.NCB2->setChecked(true);
                    w.NCB10->setChecked(true);
                    w.NastavButtonClick();
                    w.SetTimer1Enabled(false);
                    const std::vector<std::string> shown = t.ui.Texts();
                    if (std::find(shown.begin(), shown.end(), kGsmRequestFailedText) !=
                        shown.end())
                      return Outcome::Failed;
                    const auto& g = static_cast<sim::GsmGateway&>(*t.target);
                    EXPECT_EQ(g.outputs, 0x02);
                    EXPECT_EQ(g.relays, 0x02);
                    return Outcome::Done;
                  },
                  1'000, false, 10, gateway, 1'000});
  // The gateway's call overview (record reads) and the erase of its records
  // with the progress it answers.
  // Both through the second gateway's form, listed and shown.
  const auto gatewayForm = [gatewaySetup](FaultMatrixTest& t) {
    gatewaySetup(t);
    t.form->SetVypisItemIndex(t.form->AddDevice(gTargetId, kGSM2Type));
    OpenForm(gGSM2, GSM2Form)();
    t.cleanup = CloseForm(gGSM2, GSM2Form);
  };
  rows.push_back({"GSMOverviewRead", nullptr, gatewayForm,
                  [](FaultMatrixTest& t) {
                    auto& g = static_cast<sim::GsmGateway&>(*t.target);
                    const uint8_t rec[] = {0, 0, 0x3C, 0, 0, 0, 0, 1};
                    std::copy(std::begin(rec), std::end(rec), g.records.begin() + 12 * 8);
                    gGSM2->StringGrid2->setRowCount(3);
                    gGSM2->CistPrehledBtnClick();
                    EXPECT_TRUE(gGSM2->isEnabled());
                    EXPECT_FALSE(t.progress.visible);
                    // Done: the one call in the overview's grid.
                    if (gGSM2->StringGrid2->rowCount() == 1 && t.ui.messages.empty())
                      return Outcome::Done;
                    EXPECT_FALSE(t.ui.messages.empty()) << "a failure nobody is told of";
                    EXPECT_EQ(gGSM2->StringGrid2->rowCount(), 3);
                    return Outcome::Failed;
                  },
                  6'000, false, 10, gateway});
  rows.push_back({"GSMRecordErase", nullptr, gatewayForm,
                  [](FaultMatrixTest& t) {
                    auto& g = static_cast<sim::GsmGateway&>(*t.target);
                    const int before = g.recordErases;
                    if (t.ui.answers.empty()) t.ui.answers = {mbYes};
                    gGSM2->VymazatBtnClick();
                    EXPECT_TRUE(gGSM2->isEnabled());
                    EXPECT_FALSE(t.progress.visible);
                    // The user's question is the erase's start, not a fault's word.
                    auto& shown = t.ui.messages;
                    if (!shown.empty() && shown[0].kind == MsgKind::Confirmation)
                      shown.erase(shown.begin());
                    if (g.recordErases == before + 1 && shown.empty()) return Outcome::Done;
                    EXPECT_FALSE(shown.empty()) << "a failure nobody is told of";
                    return Outcome::Failed;
                  },
                  15'000, false, 10, gateway});
  rows.push_back({"CallPoll", nullptr,
                  [](FaultMatrixTest& t) {
                    t.target = &static_cast<sim::MemoryDevice&>(
                        t.bus.Add(std::make_unique<sim::CallableDevice>(gTargetId, 18)));
                  },
                  // A tick of the call window: the report's line in its log.
                  // The device sends its reports unasked, so one lost on the
                  // way is never known: the window keeps its lamps and log.
                  [](FaultMatrixTest& t) {
                    static_cast<sim::CallableDevice*>(t.target)->SendReport(t.bus, 5, 12, 60);
                    TSpojeniForm w;
                    w.CallID = gTargetId;
                    w.Timer1Timer();
                    const std::string log = w.Memo1->toPlainText().toStdString();
                    const std::string line = DecodeCallReport(5, 12).line;
                    return log.find(line) != std::string::npos && t.ui.messages.empty()
                               ? Outcome::Done
                               : Outcome::Failed;
                  },
                  1'000, false, 10,
                  [] { return std::make_unique<sim::CallableDevice>(gTargetId, 18); }});
  // The service hub's operations on the selected entry's device.
  rows.push_back({"HwIdChange", nullptr,
                  [](FaultMatrixTest& t) {
                    t.ToolDevice();
                    t.ui.promptAnswers.push_back({true, "21"});
                  },
                  [](FaultMatrixTest& t) {
                    if (!ChangeHardwareId(0)) return Outcome::Failed;
                    // Its word of success is no fault's.
                    EXPECT_EQ(t.ui.messages.back().text, "Nové ID úspěšně zavedeno do zařízení");
                    t.ui.messages.pop_back();
                    EXPECT_EQ(Devices()[0].ID, 21);
                    EXPECT_NE(t.bus.Find(21), nullptr);
                    return Outcome::Done;
                  },
                  5'000, false, 10, [] { return FaultMatrixTest::ToolTwin(); }});
  rows.push_back({"BusStatistics", nullptr, [](FaultMatrixTest& t) { t.ToolDevice(); },
                  [](FaultMatrixTest& t) {
                    // A counter that got no answer shows "?": not done.
                    BusCounterTexts texts;
                    return ReadBusStatistics(0, BusStatisticsRead::Show, texts) &&
                                   texts == BusCounterTexts{"1520", "1498", "3", "1", "0", "2"}
                               ? Outcome::Done
                               : Outcome::Failed;
                  },
                  20'000, false, 10, [] { return FaultMatrixTest::ToolTwin(); }});
  rows.push_back({"LineMeasurement", nullptr, [](FaultMatrixTest& t) { t.ToolDevice(); },
                  [](FaultMatrixTest& t) {
                    // Done: the window with every result measured.
                    TLineResults r;
                    return MeasureLine(0, r) && r.UbytekLabel.Text == "1.00 V (Dobré)" &&
                                   r.DNapetiLabel.Text != "Chyba" &&
                                   r.AResistorsLabel.Text != "Chyba" &&
                                   r.APripojeniLabel.Text.rfind("Připojení OK", 0) == 0
                               ? Outcome::Done
                               : Outcome::Failed;
                  },
                  20'000, false, 10, [] { return FaultMatrixTest::ToolTwin(); }});
  // The KX service window's block read of a measurement's result.
  rows.push_back({"KXServisBlocks", nullptr,
                  [](FaultMatrixTest& t) {
                    t.target = &static_cast<sim::MemoryDevice&>(
                        t.bus.Add(std::make_unique<sim::GensaLorvinKX>(gTargetId)));
                  },
                  // As "Změřit frekvenci" reads it after its measurement, with
                  // the window disabled; a failure is told in a box.
                  [](FaultMatrixTest& t) {
                    TGensaLorvinKXServisForm w;
                    w.DeviceID = gTargetId;
                    w.setEnabled(false);
                    const bool read = w.ReadCrosstalkData(true);
                    // A read that went through leaves the window to its caller.
                    if (!read) {
                      EXPECT_FALSE(t.progress.visible);
                      EXPECT_TRUE(w.isEnabled());
                      EXPECT_FALSE(t.ui.messages.empty()) << "a failure nobody is told of";
                      return Outcome::Failed;
                    }
                    t.progress.Hide();
                    // The new panel's buffer 5: bytes 5 * 16 + offset / 32.
                    EXPECT_EQ(w.CrosstalkSpectrum[0], 80 * 257);
                    EXPECT_EQ(w.CrosstalkSignal[511], 143 * 257);
                    return Outcome::Done;
                  },
                  5'000, false, 10,
                  [] { return std::make_unique<sim::GensaLorvinKX>(gTargetId); }});
  // The KX service window writes the far spectrum into the panel and commits it.
  rows.push_back({"KXSpectrumWrite", nullptr,
                  [](FaultMatrixTest& t) {
                    t.target = &static_cast<sim::MemoryDevice&>(
                        t.bus.Add(std::make_unique<sim::GensaLorvinKX>(gTargetId)));
                  },
                  [](FaultMatrixTest& t) {
                    TGensaLorvinKXServisForm w;
                    w.DeviceID = gTargetId;
                    w.DevicePassword = "trombix";
                    w.SpectrumSelect->SetItemIndex(int(SpectrumKind::Vzdalene));
                    for (size_t i = 0; i < w.FarSpectrum.size(); ++i)
                      w.FarSpectrum[i] = int32_t(1000 + 7 * i);
                    w.ZapsatSpektrumButtonClick();
                    const auto& panel = static_cast<sim::GensaLorvinKX&>(*t.target);
                    if (!t.ui.messages.empty() || panel.commits.empty()) return Outcome::Failed;
                    EXPECT_EQ(panel.buffers[2][2 * 255] | panel.buffers[2][2 * 255 + 1] << 8,
                              1000 + 7 * 255);
                    return Outcome::Done;
                  },
                  20'000, false, 10,
                  [] { return std::make_unique<sim::GensaLorvinKX>(gTargetId); }});
  // The KX self-test's whole run; done: every step answered and judged good.
  rows.push_back({"KXSelfTest", nullptr,
                  [](FaultMatrixTest& t) {
                    t.target = &static_cast<sim::MemoryDevice&>(
                        t.bus.Add(std::make_unique<sim::GensaLorvinKX>(gTargetId)));
                  },
                  [](FaultMatrixTest&) {
                    TGensaLorvinKXServisForm servis;
                    servis.DeviceID = gTargetId;
                    servis.DevicePassword = "trombix";
                    servis.show();
                    servis.TestBtnClick();
                    std::string report;
                    for (size_t i = 0; i < servis.Vysledky->LineCount(); ++i)
                      report += servis.Vysledky->Line(i) + "\n";
                    servis.hide();
                    bool good = report.find('<') == std::string::npos &&
                                report.find("Přísvit (MCU) = ") != std::string::npos;
                    for (size_t at = report.find('['); good && at != std::string::npos;
                         at = report.find('[', at + 1)) {
                      const std::string v = report.substr(at, report.find(']', at) - at + 1);
                      good = v == "[OK]" || v == "[CX20707]" || v.rfind("[0x", 0) == 0;
                    }
                    return good ? Outcome::Done : Outcome::Failed;
                  },
                  60'000, false, 10,
                  [] { return std::make_unique<sim::GensaLorvinKX>(gTargetId); }});
  rows.push_back({"Acoustics", nullptr, [](FaultMatrixTest& t) { t.ToolDevice(); },
                  [](FaultMatrixTest& t) {
                    // The demo device's steps: 8, 20, 14 and 6 sampler steps.
                    TAcousticResult r;
                    if (!MeasureAcoustics(0, r)) return Outcome::Failed;
                    const int swing[] = {8, 20, 14, 6};
                    for (int k = 0; k < 4; ++k)
                      if (std::abs(r.Pk[size_t(k)] - swing[k] * 30 / 255.0) > 1e-9)
                        return Outcome::Failed;
                    return Outcome::Done;
                  },
                  20'000, false, 10, [] { return FaultMatrixTest::ToolTwin(); }});
  AddPanelCardRows(rows);
  // The newer door panel's memory card: a listing, a checksum and a download.
  const auto cardPanel = [] {
    auto d = std::make_unique<sim::SimDevice>(gTargetId, 65);
    d->card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::KindForType(65));
    for (int i = 0; i < 12; ++i) d->card->AddFile("/f" + std::to_string(i) + ".txt", Bytes(3));
    Bytes big(2000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7 + 3);
    d->card->AddFile("/big.bin", big);
    return d;
  };
  const auto addCardPanel = [cardPanel](FaultMatrixTest& t) { t.bus.Add(cardPanel()); };
  // The KX form's Obnovit: the card's root listed in its grid (the files
  // and the two folders).
  rows.push_back({"CardListing", nullptr,
                  [](FaultMatrixTest& t) {
                    CardPanelForm(t, true);
                    for (int i = 0; i < 12; ++i)
                      t.target->card->AddFile("/f" + std::to_string(i) + ".txt", Bytes(3));
                    t.target->card->AddFile("/big.bin", Bytes(2000));
                    t.bus.ClearTrace();
                  },
                  [](FaultMatrixTest& t) {
                    gKX->SDObnovitBtnClick();
                    EXPECT_TRUE(gKX->SDCardList->isEnabled());
                    const int listed = gKX->SDCardList->rowCount() - 1;
                    if (listed == 15 && t.ui.messages.empty()) return Outcome::Done;
                    EXPECT_FALSE(t.ui.messages.empty()) << "a failure nobody is told of";
                    return Outcome::Failed;
                  },
                  70'000, false, 60,
                  [] { return std::make_unique<sim::GensaLorvinKX>(gTargetId); }});
  // The KX form's copy of a PC file to the card, checked by the card's
  // checksum; a file too small to ask about is confirmed by no box.
  rows.push_back({"CardCrc", nullptr,
                  [](FaultMatrixTest& t) {
                    CardPanelForm(t, true);
                    std::ofstream(gKX->SelectDirectoryDialog1 + "/small.bin", std::ios::binary)
                        << std::string(60, 'c');
                    t.bus.ClearTrace();
                  },
                  [](FaultMatrixTest& t) {
                    if (t.ui.answers.empty()) t.ui.answers = {mbYes, mbNo};
                    // The checksum's wait of a small file runs until Stop,
                    // which the user presses after 5 s.
                    const int64_t start = t.clock.NowMs();
                    t.ui.onProcessMessages = [&t, start] {
                      t.clock.RunDueTimers();
                      if (t.clock.NowMs() - start > 5'000) t.progress.visible = false;
                    };
                    gKX->UploadFileToCard(gKX->SelectDirectoryDialog1 + "/small.bin");
                    t.ui.onProcessMessages = [&t] { t.clock.RunDueTimers(); };
                    EXPECT_FALSE(t.progress.visible);
                    const Bytes* f = t.target->card->File("/small.bin");
                    if (f && *f == Bytes(60, 'c') && t.ui.messages.empty()) return Outcome::Done;
                    EXPECT_FALSE(t.ui.messages.empty()) << "a failure nobody is told of";
                    return Outcome::Failed;
                  },
                  20'000, false, 60,
                  [] { return std::make_unique<sim::GensaLorvinKX>(gTargetId); }});
  rows.push_back({"CardDownload", nullptr, addCardPanel,
                  [](FaultMatrixTest& t) {
                    // The user repeats a failed block once, then gives up.
                    if (t.ui.answers.empty()) t.ui.answers = {mbYes, mbNo};
                    DPole got;
                    const bool done =
                        DownloadRemoteFileToBytes(gTargetId, 2000, 96, "/big.bin", true, got);
                    EXPECT_FALSE(t.progress.visible);
                    if (!done) return Outcome::Failed;
                    EXPECT_EQ(got.size(), 2000u);
                    return Outcome::Done;
                  },
                  30'000, false, 60, cardPanel});
  rows.push_back({"CardFileUpload", nullptr, addCardPanel,
                  [](FaultMatrixTest& t) {
                    if (t.ui.answers.empty()) t.ui.answers = {mbYes, mbNo};
                    DPole data(1500);
                    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 3 + 1);
                    const bool done =
                        UploadRemoteFileFromBytes(gTargetId, 96, "/new.bin", true, data);
                    EXPECT_FALSE(t.progress.visible);
                    if (!done) return Outcome::Failed;
                    const Bytes* f = t.bus.Find(gTargetId)->card->File("/new.bin");
                    EXPECT_TRUE(f && *f == data);
                    return Outcome::Done;
                  },
                  30'000, false, 60, cardPanel});
  // The signal processor's measurements, struck 1 s in, while they wait for
  // the device: the waits go on while polls go unanswered, until the user's
  // Stop, here 30 s after the start.
  const auto stopAfter30s = [](FaultMatrixTest& t) {
    const int64_t start = t.clock.NowMs();
    t.ui.onProcessMessages = [&t, start] {
      t.clock.RunDueTimers();
      if (t.clock.NowMs() - start > 30'000) t.progress.visible = false;
    };
  };
  const auto addFarel = [](FaultMatrixTest& t) {
    t.target = &static_cast<sim::MemoryDevice&>(
        t.bus.Add(std::make_unique<sim::LorvinFarel>(gTargetId)));
  };
  const auto addNerda = [](FaultMatrixTest& t) {
    t.target = &static_cast<sim::MemoryDevice&>(
        t.bus.Add(std::make_unique<sim::NerdaRK14>(gTargetId)));
  };
  const auto spectrum = [stopAfter30s](DspDevice device) {
    return [stopAfter30s, device](FaultMatrixTest& t) {
      SpectrumTools tools{device};
      tools.ID = gTargetId;
      if (device == DspDevice::NerdaRK14)
        tools.Password = static_cast<sim::NerdaRK14&>(*t.target).ConfigPassword();
      stopAfter30s(t);
      const bool done = tools.Measure(SpectrumKind::Blizke, 90, nullptr);
      t.ui.onProcessMessages = [&t] { t.clock.RunDueTimers(); };
      if (!done) return Outcome::Failed;
      EXPECT_FALSE(t.progress.visible);
      return Outcome::Done;
    };
  };
  // The KX panel's "Změřit frekvenci": tone, measurement, its wait and the
  // data read; done: the window has its spectrum and is enabled again.
  rows.push_back({"KXFrequency", nullptr,
                  [](FaultMatrixTest& t) {
                    t.target = &static_cast<sim::MemoryDevice&>(
                        t.bus.Add(std::make_unique<sim::GensaLorvinKX>(gTargetId)));
                  },
                  [stopAfter30s](FaultMatrixTest& t) {
                    TGensaLorvinKXServisForm w;
                    w.DeviceID = gTargetId;
                    w.DevicePassword = "trombix";
                    stopAfter30s(t);
                    w.ZmeritFrekvenciBtnClick();
                    t.ui.onProcessMessages = [&t] { t.clock.RunDueTimers(); };
                    bool filled = false;
                    for (const auto v : w.CrosstalkSpectrum) filled = filled || v != 0;
                    EXPECT_FALSE(t.progress.visible);
                    EXPECT_TRUE(w.isEnabled());
                    return filled && t.ui.messages.empty() ? Outcome::Done : Outcome::Failed;
                  },
                  60'000, false, 10,
                  [] { return std::make_unique<sim::GensaLorvinKX>(gTargetId); }, 1'000'000});
  rows.push_back({"FarelNearSpectrum", nullptr, addFarel, spectrum(DspDevice::LorvinFarel),
                  60'000, false, 47, [] { return std::make_unique<sim::LorvinFarel>(gTargetId); },
                  1'000'000});
  rows.push_back({"NerdaNearSpectrum", nullptr, addNerda, spectrum(DspDevice::NerdaRK14), 60'000,
                  false, 49, [] { return std::make_unique<sim::NerdaRK14>(gTargetId); },
                  1'000'000});
  rows.push_back({"NerdaFrequency", nullptr, addNerda,
                  [stopAfter30s](FaultMatrixTest& t) {
                    NerdaCrosstalkTools tools;
                    tools.ID = gTargetId;
                    tools.Password = static_cast<sim::NerdaRK14&>(*t.target).ConfigPassword();
                    NerdaCrosstalkParams p{1000, 500, 150, 800, 2};
                    stopAfter30s(t);
                    const bool done = tools.ZmeritFrekvenci(p, 128, [](int) {});
                    t.ui.onProcessMessages = [&t] { t.clock.RunDueTimers(); };
                    return done ? Outcome::Done : Outcome::Failed;
                  },
                  60'000, false, 49, [] { return std::make_unique<sim::NerdaRK14>(gTargetId); },
                  1'000'000});
  // The Lorvin Farel's microphone sensitivity calibration with the tester
  // at 253: done, the value measured is shown, in the entry and in EEPROM.
  rows.push_back({"FarelMicCalibration", nullptr,
                  [](FaultMatrixTest& t) {
                    t.target = &static_cast<sim::MemoryDevice&>(
                        t.bus.Add(std::make_unique<sim::LorvinFarel>(gTargetId)));
                    t.bus.Add(std::make_unique<sim::MicrophoneTester>());
                  },
                  [stopAfter30s](FaultMatrixTest& t) {
                    LorvinFarelServisView v;
                    v.page = [] { return 0; };
                    v.visible = [] { return true; };
                    v.showInputs = [](uint8_t, uint8_t, uint8_t) {};
                    v.setVoltage = [](int, const std::string&) {};
                    v.sliderPosition = [] { return 0; };
                    v.setSpeakerVolume = [](int) {};
                    v.setStatus = [](bool) {};
                    v.drawMicrophone = [](const SpectrumValues&) {};
                    v.setMicGauge = [](int) {};
                    v.enableWindow = [](bool) {};
                    LorvinFarelServis servis(v);
                    servis.ID = gTargetId;
                    TZarizeni entry;
                    entry.Typ = kLorvinFarelType;
                    entry.ID = gTargetId;
                    entry.Parametry = std::make_unique<RecordOf<TLorvinFarel>>();
                    int shown = -1;
                    stopAfter30s(t);
                    servis.CalibrateMicrophone(&entry, [&shown](int c) { shown = c; });
                    t.ui.onProcessMessages = [&t] { t.clock.RunDueTimers(); };
                    EXPECT_FALSE(t.progress.visible);
                    const auto& phone = static_cast<sim::LorvinFarel&>(*t.target);
                    if (shown != phone.calibrationResult || !t.ui.messages.empty())
                      return Outcome::Failed;
                    EXPECT_EQ(entry.Record<TLorvinFarel>()->CitlivostMikrofonu, shown);
                    EXPECT_EQ(phone.eeprom[50], shown);
                    return Outcome::Done;
                  },
                  60'000, false, 47, [] { return std::make_unique<sim::LorvinFarel>(gTargetId); },
                  1'000'000});
  // The KX form's card delete: the file listed, selected and deleted with
  // its access-log line; done: gone from the card and from the listing.
  rows.push_back({"KXCardDelete", nullptr,
                  [](FaultMatrixTest& t) {
                    auto& p = static_cast<sim::GensaLorvinKX&>(
                        t.bus.Add(std::make_unique<sim::GensaLorvinKX>(gTargetId)));
                    t.target = &p;
                    p.card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Newer);
                    p.card->AddDir("/LOGS");
                    p.card->AddFile("/README.TXT", Bytes(5, 'a'));
                    auto folder = std::make_shared<testing::TempFolder>("matrix_kx");
                    gKX = std::make_unique<TGensaLorvinKXForm>();
                    GensaLorvinKXForm = gKX.get();
                    t.cleanup = [folder] {
                      GensaLorvinKXForm = nullptr;
                      gKX.reset();
                    };
                    t.form->SetVypisItemIndex(t.form->AddDevice(gTargetId, kGensaLorvinKXType));
                    t.form->VypisClick();
                    gKX->HesloCfgEdit->setText("trombix");
                    gKX->SelectDirectoryDialog1 = folder->Dir().string();
                    gKX->SDObnovitBtnClick();
                    gKX->SDCardListEnter();
                    t.bus.ClearTrace();
                  },
                  [](FaultMatrixTest& t) {
                    QTableWidget* grid = gKX->SDCardList;
                    for (int r = 1; r < grid->rowCount(); ++r)
                      if (grid->item(r, 0)->text() == "README.TXT") grid->setCurrentCell(r, 0);
                    if (t.ui.answers.empty()) t.ui.answers = {mbYes};
                    gKX->SDSmazatBtnClick();
                    EXPECT_TRUE(gKX->isEnabled());
                    bool listed = false;
                    for (int r = 1; r < grid->rowCount(); ++r)
                      listed = listed || grid->item(r, 0)->text() == "README.TXT";
                    const auto& p = static_cast<sim::GensaLorvinKX&>(*t.target);
                    const bool gone = p.card->File("/README.TXT") == nullptr;
                    // What the window lists is what the card holds, unless a
                    // box said the listing failed.
                    if (t.ui.messages.size() <= 1) {
                      EXPECT_EQ(listed, !gone);
                    }
                    // The user's question is the delete's start, not a fault's word.
                    auto& shown = t.ui.messages;
                    if (!shown.empty() && shown[0].kind == MsgKind::Confirmation)
                      shown.erase(shown.begin());
                    return gone && shown.empty() ? Outcome::Done : Outcome::Failed;
                  },
                  10'000, false, 60,
                  [] { return std::make_unique<sim::GensaLorvinKX>(gTargetId); }});
  // The same on the Gensa Lorvin's older card; a failed erase says so.
  rows.push_back({"GensaLorvinCardDelete", nullptr,
                  [](FaultMatrixTest& t) {
                    auto& p = static_cast<sim::GensaLorvin&>(
                        t.bus.Add(std::make_unique<sim::GensaLorvin>(gTargetId)));
                    t.target = &p;
                    p.card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Older);
                    p.card->AddFile("\\README.TXT", Bytes(5, 'a'));
                    auto folder = std::make_shared<testing::TempFolder>("matrix_lorvin");
                    gGensaLorvin = std::make_unique<TGensaLorvinForm>();
                    GensaLorvinForm = gGensaLorvin.get();
                    t.cleanup = [folder] {
                      GensaLorvinForm = nullptr;
                      gGensaLorvin.reset();
                    };
                    t.form->SetVypisItemIndex(t.form->AddDevice(gTargetId, kGensaLorvinType));
                    t.form->VypisClick();
                    Devices()[0].HesloCfg = p.ConfigPassword();
                    gGensaLorvin->HesloCfgEdit->setText(QString::fromStdString(p.ConfigPassword()));
                    gGensaLorvin->SelectDirectoryDialog1 = folder->Dir().string();
                    gGensaLorvin->SDObnovitBtnClick();
                    gGensaLorvin->SDCardListEnter();
                    t.bus.ClearTrace();
                  },
                  [](FaultMatrixTest& t) {
                    QTableWidget* grid = gGensaLorvin->SDCardList;
                    for (int r = 1; r < grid->rowCount(); ++r)
                      if (grid->item(r, 0)->text() == "README.TXT") grid->setCurrentCell(r, 0);
                    if (t.ui.answers.empty()) t.ui.answers = {mbYes};
                    gGensaLorvin->SDSmazatBtnClick();
                    EXPECT_TRUE(gGensaLorvin->isEnabled());
                    bool listed = false;
                    for (int r = 1; r < grid->rowCount(); ++r)
                      listed = listed || grid->item(r, 0)->text() == "README.TXT";
                    const auto& p = static_cast<sim::GensaLorvin&>(*t.target);
                    const bool gone = p.card->File("\\README.TXT") == nullptr;
                    auto& shown = t.ui.messages;
                    if (!shown.empty() && shown[0].kind == MsgKind::Confirmation)
                      shown.erase(shown.begin());
                    if (shown.empty()) {
                      EXPECT_EQ(listed, !gone);
                    }
                    return gone && shown.empty() ? Outcome::Done : Outcome::Failed;
                  },
                  10'000, false, 60,
                  [] { return std::make_unique<sim::GensaLorvin>(gTargetId); }});
  // The MIFARE reader's pin view (one tick of its poll) and the 125 kHz KX
  // reader's self-measurement.
  const auto pinReader = [] {
    std::unique_ptr<sim::SimDevice> r = sim::MakeMifareReader(gTargetId, 57);
    r->configMode = true;
    return r;
  };
  rows.push_back({"ReaderPinsPoll", nullptr,
                  [pinReader](FaultMatrixTest& t) {
                    t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(pinReader()));
                  },
                  [](FaultMatrixTest& t) {
                    static_cast<sim::CardReader&>(*t.target).ledInputs = 0x01;
                    bool ok = false, told = false;
                    int lit = -1;
                    ReaderServisView v;
                    v.status = [&ok, &told](bool s) {
                      ok = s;
                      told = true;
                    };
                    v.showPins = [&lit](uint8_t a, uint8_t) { lit = a & 1; };
                    PN512Servis servis(57, v);
                    servis.DeviceID = gTargetId;
                    servis.BusFree = true;
                    servis.OnTimer();
                    // A failure without a box is told by the window's lamp.
                    if (!ok && t.ui.messages.empty()) {
                      EXPECT_TRUE(told);
                    }
                    if (!ok) return Outcome::Failed;
                    EXPECT_EQ(lit, 1);
                    return Outcome::Done;
                  },
                  // A failed read opens configuration mode again, with its retries.
                  2'000, false, 10, pinReader, 1'000});
  const auto kxReader = [] {
    auto r = std::make_unique<sim::RfidKXReader>(gTargetId);
    r->configMode = true;
    // A card held to it, so that Test's wait for one ends at its first poll.
    r->card = {0x0A, 0x1B, 0x2C, 0x3D, 0x4E};
    return std::unique_ptr<sim::SimDevice>(std::move(r));
  };
  rows.push_back({"ReaderKXMeasure", nullptr,
                  [kxReader](FaultMatrixTest& t) {
                    t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(kxReader()));
                  },
                  // The service window's Test: its login, the measurement
                  // and the wait for a card, each told in the window's results.
                  [](FaultMatrixTest& t) {
                    std::string results;
                    ReaderServisView v;
                    v.append = [&results](const std::string& s, ReaderFmt) { results += s; };
                    v.newLine = [&results] { results += "\n"; };
                    RfidKXServis servis(v);
                    servis.DeviceID = gTargetId;
                    servis.Test();
                    EXPECT_FALSE(t.progress.visible);
                    const bool failed =
                        results.find(kResultRequestFailedText) != std::string::npos ||
                        results.find(kReaderInitFailedText) != std::string::npos;
                    if (!failed && results.find("Napájení = ") != std::string::npos &&
                        results.find("[0A1B2C3D4E]") != std::string::npos && t.ui.messages.empty())
                      return Outcome::Done;
                    EXPECT_TRUE(failed || !t.ui.messages.empty())
                        << "a failure nobody is told of: " << results;
                    return Outcome::Failed;
                  },
                  30'000, false, 10, kxReader});
  AddFirmwareAndServiceRows(rows, stopAfter30s);
  AddMonitorAndPanelServisRows(rows);
  AddReaderServiceRows(rows);
  AddKXWindowRows(rows);
  AddPhoneWindowRows(rows);
  AddI2CAnalyzerRows(rows);
  AddSpiAndTesterRows(rows);
  AddGsmAndSupplyRows(rows);
  AddPanelAndKeyRows(rows);
  AddNerdaSelfTestRow(rows);
  AddReaderAccessRow(rows);
  AddDornLevelRow(rows);
  AddConsoleRow(rows);
  AddChipRows(rows);
  AddServisRestRows(rows);
  return rows;
}

void NamesPanelSetup(FaultMatrixTest& t, const NamesPanel& panel) {
  t.target = static_cast<sim::MemoryDevice*>(&t.bus.Add(NamesPanelDevice(panel.newer)));
  t.form->AddDevice(gTargetId, panel.newer ? kGensaLorvinKXType : kGensaLorvinType);
  t.form->SetVypisItemIndex(0);
  MakeOwnForm(gNames, NastaveniJmenovkyForm);
  t.cleanup = CloseForm(gNames, NastaveniJmenovkyForm);
  // The callbacks the panel's Upravit jmenovky hands over.
  gNames->OddelovacSD = panel.newer ? '/' : '\\';
  if (panel.newer) {
    gNames->ZapsatSouborSD = WriteKXFileToSD;
    gNames->PrecistJmenovkySD = ReadKXNamesFromSD;
  } else {
    gNames->ZapsatSouborSD = [](int32_t id, const std::string& f, const std::string& d) {
      return WriteFileToSD(id, f, d);
    };
    gNames->PrecistJmenovkySD = [](int32_t id, std::string& f, std::string& d) {
      return ReadNamesFromSD(id, f, d);
    };
  }
}

// A memory-card panel listed, selected and shown in its form, which knows
// its password; the log viewer and the access list editor made.
std::unique_ptr<TTextLogForm> gTextLog;
std::unique_ptr<TKXLogForm> gKXLog;
std::unique_ptr<TPristupKXSDForm> gKXSD;
void CardPanelForm(FaultMatrixTest& t, bool newer) {
  auto folder = std::make_shared<testing::TempFolder>("matrix_panel");
  if (newer) {
    auto& p = static_cast<sim::GensaLorvinKX&>(
        t.bus.Add(std::make_unique<sim::GensaLorvinKX>(gTargetId)));
    t.target = &p;
    p.card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Newer);
    p.card->AddDir("/LOGS");
    p.card->AddDir("/CODES");
    MakeOwnForm(gKX, GensaLorvinKXForm);
    MakeOwnForm(gKXLog, KXLogForm);
    MakeOwnForm(gKXSD, PristupKXSDForm);
    t.cleanup = [folder] {
      CloseForm(gKXSD, PristupKXSDForm)();
      CloseForm(gKXLog, KXLogForm)();
      CloseForm(gKX, GensaLorvinKXForm)();
    };
    t.form->SetVypisItemIndex(t.form->AddDevice(gTargetId, kGensaLorvinKXType));
    t.form->VypisClick();
    gKX->HesloCfgEdit->setText(QString::fromStdString(p.ConfigPassword()));
    gKX->SelectDirectoryDialog1 = folder->Dir().string();
    // The callbacks the form's access list button hands over.
    gKXSD->PrecistSD = [](int32_t id, KXSDAccessGrid& g) { gKX->ReadCodesFromSD(id, g); };
    gKXSD->ZapsatSD = [](int32_t id, KXSDAccessGrid& g) { gKX->WriteCodesToSD(id, g); };
    gKXSD->IDZarizeni = gTargetId;
  } else {
    auto& p =
        static_cast<sim::GensaLorvin&>(t.bus.Add(std::make_unique<sim::GensaLorvin>(gTargetId)));
    t.target = &p;
    p.card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Older);
    MakeOwnForm(gGensaLorvin, GensaLorvinForm);
    MakeOwnForm(gTextLog, TextLogForm);
    t.cleanup = [folder] {
      CloseForm(gTextLog, TextLogForm)();
      CloseForm(gGensaLorvin, GensaLorvinForm)();
    };
    t.form->SetVypisItemIndex(t.form->AddDevice(gTargetId, kGensaLorvinType));
    t.form->VypisClick();
    Devices()[0].HesloCfg = p.ConfigPassword();
    gGensaLorvin->HesloCfgEdit->setText(QString::fromStdString(p.ConfigPassword()));
    gGensaLorvin->SelectDirectoryDialog1 = folder->Dir().string();
  }
}
// Five log files of 300 bytes, in the panel's line layout.
std::vector<std::pair<std::string, std::string>> PanelLogs() {
  std::vector<std::pair<std::string, std::string>> logs;
  for (int f = 1; f <= 5; ++f) {
    std::string text;
    for (int l = 0; text.size() < 300; ++l)
      text += "0" + std::to_string(f) + ".05.2024\t12:0" + std::to_string(l % 10) + ":00\t1\t" +
              std::to_string(l) + "\t0A1B2C3D4E\tNovák\n";
    logs.push_back({"L" + std::to_string(f) + ".TXT", text});
  }
  return logs;
}
std::unique_ptr<TPristupSDForm> gSD;
// The Gensa Lorvin's access list editor with the callbacks its form hands over.
void LorvinCodesEditor(FaultMatrixTest& t) {
  CardPanelForm(t, false);
  t.target->card->AddDir("\\CODES");
  MakeOwnForm(gSD, PristupSDForm);
  gSD->PrecistSD = gGensaLorvin->ReadCodesFromSD;
  gSD->ZapsatSD = gGensaLorvin->WriteCodesToSD;
  gSD->IDZarizeni = gTargetId;
  t.cleanup = [form = t.cleanup] {
    CloseForm(gSD, PristupSDForm)();
    form();
  };
}
std::vector<SDRow> LorvinCodeRows() {
  return {{"Heslo", "471", "0", "0", "1F", "", "", "471"},
          {"Master heslo", "907381", "1", "2", "1F", "Správa", "A.WAV", "907381"},
          {"Karta", "0A1B2C3D05", "0", "50", "1F", "Eva", "", "0A1B2C3D05"}};
}
std::vector<KXSDRow> KXCodeRows() {
  return {{"Heslo", "Master", "123456", "0", "60", "0010", "1", "Eva", "", "123456"},
          {"RFID 125 kHz", "Uživatel", "0A1B2C3D0A", "0", "60", "0010", "1", "", "", "0A1B2C3D0A"},
          {"iButton", "Delete", "0102030405FF", "0", "60", "0010", "1", "Jan", "a.wav",
           "0102030405FF"}};
}

// Zapsat na SD of an access list editor over a folder holding an old main
// file and per-byte file: every file of the panel's layout there, the old
// ones gone; an early end warns.
template <class Grid>
Row CodesWriteRow(const char* name, void (*editor)(FaultMatrixTest&),
                  AccessSDDialogOf<Grid>* (*dialog)(),
                  std::vector<typename AccessSDDialogOf<Grid>::Row> (*rows)(),
                  SDCodeFileSet (*files)(const Grid&), std::string dir, std::string mainName,
                  std::string oldName, std::function<std::unique_ptr<sim::SimDevice>()> twin) {
  return {name,
          nullptr,
          [=](FaultMatrixTest& t) {
            editor(t);
            t.target->card->AddFile(dir + mainName, Bytes(5, 'x'));
            t.target->card->AddFile(dir + oldName, Bytes(5, 'y'));
            dialog()->Rows().rows = rows();
            dialog()->Model->Reset();
            t.bus.ClearTrace();
          },
          [=](FaultMatrixTest& t) {
            if (t.ui.answers.empty()) t.ui.answers = {mbYes, mbNo};
            dialog()->WriteSDBtnClick();
            EXPECT_FALSE(t.progress.visible);
            const SDCodeFileSet set = files(dialog()->Rows());
            const auto text = [&t, dir](const std::string& file) {
              const Bytes* b = t.target->card->File(dir + file);
              return b ? std::string(b->begin(), b->end()) : std::string("-");
            };
            bool written = text(set.mainName) == set.mainText;
            for (int n = 0; n < 256; ++n) {
              const std::string& want = set.byteText[size_t(n)];
              written = written &&
                        text(PerByteFileName(n, set.byteExtension)) == (want.empty() ? "-" : want);
            }
            if (written && t.ui.messages.empty()) return Outcome::Done;
            EXPECT_FALSE(t.ui.messages.empty()) << "a failure nobody is told of";
            return Outcome::Failed;
          },
          60'000,
          false,
          60,
          twin};
}

// Přečíst z SD of an access list editor: the rows of the card's folder (the
// editor's own export of `rows`) in its grid; a failed or stopped read keeps
// the grid's rows and says why.
template <class Grid>
Row CodesReadRow(const char* name, void (*editor)(FaultMatrixTest&),
                 AccessSDDialogOf<Grid>* (*dialog)(),
                 std::vector<typename AccessSDDialogOf<Grid>::Row> (*rows)(), std::string dir,
                 std::function<std::unique_ptr<sim::SimDevice>()> twin) {
  return {name,
          nullptr,
          [=](FaultMatrixTest& t) {
            editor(t);
            Grid g;
            g.rows = rows();
            for (const CardFile& f : g.ExportFolder())
              t.target->card->AddFile(dir + f.first, Bytes(f.second.begin(), f.second.end()));
            t.bus.ClearTrace();
          },
          [=](FaultMatrixTest& t) {
            if (t.ui.answers.empty()) t.ui.answers = {mbYes, mbNo};
            const auto before = {rows()[1]};
            dialog()->Rows().rows = before;
            dialog()->ReadSDBtnClick();
            EXPECT_FALSE(t.progress.visible);
            const auto& now = dialog()->Rows().rows;
            if (now == rows() && t.ui.messages.empty()) return Outcome::Done;
            // A list read in part never stands in the grid.
            EXPECT_EQ(now, std::vector(before));
            EXPECT_FALSE(t.ui.messages.empty()) << "a failure nobody is told of";
            return Outcome::Failed;
          },
          60'000,
          false,
          60,
          twin};
}

void AddPanelCardRows(std::vector<Row>& rows) {
  for (const NamesPanel panel : {NamesPanel{false}, NamesPanel{true}}) {
    const std::string prefix = panel.newer ? "KX" : "GensaLorvin";
    const auto twin = [panel] { return NamesPanelDevice(panel.newer); };
    // Zapsat: done, the card's list is the grid's; else the old list stays
    // whole and a box says why.
    rows.push_back({prefix + "NamesWrite", nullptr,
                    [panel](FaultMatrixTest& t) {
                      NamesPanelSetup(t, panel);
                      const std::string old = kOldNamesTxt;
                      t.target->card->AddFile(panel.Path(), Bytes(old.begin(), old.end()));
                      t.bus.ClearTrace();
                    },
                    [panel](FaultMatrixTest& t) {
                      if (t.ui.answers.empty()) t.ui.answers = {mbYes, mbNo};
                      gNames->SetRows(NewNameplateRows());
                      gNames->ZapsatBtnClick();
                      EXPECT_FALSE(t.progress.visible);
                      const std::string now = CardFileText(*t.target, panel.Path());
                      const std::string wanted = NamesTxt(NewNameplateRows());
                      EXPECT_TRUE(now == kOldNamesTxt || now == wanted) << now;
                      if (now == wanted && t.ui.messages.empty()) return Outcome::Done;
                      EXPECT_FALSE(t.ui.messages.empty()) << "a failure nobody is told of";
                      return Outcome::Failed;
                    },
                    60'000, false, 60, twin});
    // Přečíst: done, the grid holds the card's list; else the grid is as it
    // was and a box says why.
    rows.push_back({prefix + "NamesRead", nullptr,
                    [panel](FaultMatrixTest& t) {
                      NamesPanelSetup(t, panel);
                      const std::string text = NamesTxt(NewNameplateRows());
                      t.target->card->AddFile(panel.Path(), Bytes(text.begin(), text.end()));
                      t.bus.ClearTrace();
                    },
                    [](FaultMatrixTest& t) {
                      // The user repeats a failed block once, then gives up.
                      if (t.ui.answers.empty()) t.ui.answers = {mbYes, mbNo};
                      const NameplateRows before = ParseNamesTxt(kOldNamesTxt);
                      gNames->SetRows(before);
                      gNames->PrecitBtnClick();
                      EXPECT_FALSE(t.progress.visible);
                      const NameplateRows now = gNames->Rows();
                      if (now == NewNameplateRows() && t.ui.messages.empty()) return Outcome::Done;
                      EXPECT_EQ(now, before);
                      EXPECT_FALSE(t.ui.messages.empty()) << "a failure nobody is told of";
                      return Outcome::Failed;
                    },
                    60'000, false, 60, twin});
  }
  // Čist jmenovky: two nameplates of six names on the Gensa Lorvin's server;
  // done, the grid holds every name.
  const auto plates = [] {
    auto server = std::make_shared<sim::NameplateServer>();
    server->plates.assign(2, {});
    for (int k = 0; k < 2; ++k)
      for (int p = 0; p < 6; ++p)
        server->plates[size_t(k)].push_back(std::to_string(k * 6 + p + 1) + " Jméno");
    return server;
  };
  rows.push_back({"NameplatesRead", nullptr,
                  [plates](FaultMatrixTest& t) {
                    NamesPanelSetup(t, NamesPanel{false});
                    t.target->card->nameplates = plates();
                    t.bus.ClearTrace();
                  },
                  [](FaultMatrixTest& t) {
                    const NameplateRows before = ParseNamesTxt(kOldNamesTxt);
                    gNames->SetRows(before);
                    gNames->CistJmenovkyBtnClick();
                    EXPECT_FALSE(t.progress.visible);
                    NameplateRows wanted;
                    for (int k = 1; k <= 2; ++k)
                      for (int p = 1; p <= 6; ++p) {
                        const std::string n = std::to_string((k - 1) * 6 + p);
                        wanted.push_back({n, n, std::to_string(k), std::to_string(p), "Jméno"});
                      }
                    const NameplateRows now = gNames->Rows();
                    if (now == wanted && t.ui.messages.empty()) return Outcome::Done;
                    EXPECT_FALSE(t.ui.messages.empty()) << "a failure nobody is told of";
                    return Outcome::Failed;
                  },
                  20'000, false, 60, [] { return NamesPanelDevice(false); }});
  // Zobrazit záznamy of the Gensa Lorvin: every file of \LOGS in the text
  // log viewer; a file that failed is told there, as its line.
  rows.push_back({"GensaLorvinLogsRead", nullptr,
                  [](FaultMatrixTest& t) {
                    CardPanelForm(t, false);
                    for (const auto& [name, text] : PanelLogs())
                      t.target->card->AddFile("\\LOGS\\" + name, Bytes(text.begin(), text.end()));
                    t.bus.ClearTrace();
                  },
                  [](FaultMatrixTest& t) {
                    if (t.ui.answers.empty()) t.ui.answers = {mbYes, mbNo};
                    gTextLog->Memo1->setPlainText("nic");
                    bool shown = false;
                    testing::OnModal(*gTextLog, [&shown] { shown = true; });
                    gGensaLorvin->ZobrazitZaznamyBtnClick();
                    EXPECT_TRUE(gGensaLorvin->isEnabled());
                    EXPECT_FALSE(t.progress.visible);
                    const std::string memo = gTextLog->Memo1->toPlainText().toStdString();
                    bool whole = shown;
                    for (const auto& [name, text] : PanelLogs())
                      whole = whole && memo.find("[" + name + "]") != std::string::npos &&
                              memo.find(text) != std::string::npos;
                    if (whole && t.ui.messages.empty()) return Outcome::Done;
                    const bool told =
                        !t.ui.messages.empty() ||
                        (shown && memo.find("Chyba při čtení souboru !!!") != std::string::npos);
                    EXPECT_TRUE(told) << "a failure nobody is told of: " << memo;
                    return Outcome::Failed;
                  },
                  60'000, false, 60, [] { return std::make_unique<sim::GensaLorvin>(gTargetId); }});
  // Smazat záznamy of both panels: every log file gone (the KX panel keeps
  // its access log); a panel that stops answering is told.
  for (const bool newer : {false, true}) {
    const std::string dir = newer ? "/LOGS/" : "\\LOGS\\";
    rows.push_back({newer ? "KXLogsErase" : "GensaLorvinLogsErase", nullptr,
                    [newer, dir](FaultMatrixTest& t) {
                      CardPanelForm(t, newer);
                      for (const auto& [name, text] : PanelLogs())
                        t.target->card->AddFile(dir + name, Bytes(text.begin(), text.end()));
                      t.bus.ClearTrace();
                    },
                    [newer, dir](FaultMatrixTest& t) {
                      if (t.ui.answers.empty()) t.ui.answers = {mbYes};
                      if (newer)
                        gKX->SmazatZaznamyBtnClick();
                      else
                        gGensaLorvin->SmazatZaznamyBtnClick();
                      EXPECT_FALSE(t.progress.visible);
                      EXPECT_TRUE(newer ? gKX->isEnabled() : gGensaLorvin->isEnabled());
                      // The user's question is the delete's start, not a fault's word.
                      auto& shown = t.ui.messages;
                      if (!shown.empty() && shown[0].kind == MsgKind::Confirmation)
                        shown.erase(shown.begin());
                      bool gone = true;
                      for (const auto& [name, text] : PanelLogs())
                        gone = gone && t.target->card->File(dir + name) == nullptr;
                      if (gone && shown.empty()) return Outcome::Done;
                      EXPECT_FALSE(shown.empty()) << "a failure nobody is told of";
                      return Outcome::Failed;
                    },
                    60'000, false, 60,
                    [newer]() -> std::unique_ptr<sim::SimDevice> {
                      if (newer) return std::make_unique<sim::GensaLorvinKX>(gTargetId);
                      return std::make_unique<sim::GensaLorvin>(gTargetId);
                    }});
  }
  // Zobrazit záznamy of the KX panel: every file of /LOGS in the log viewer.
  rows.push_back({"KXLogsRead", nullptr,
                  [](FaultMatrixTest& t) {
                    CardPanelForm(t, true);
                    for (const auto& [name, text] : PanelLogs())
                      t.target->card->AddFile("/LOGS/" + name, Bytes(text.begin(), text.end()));
                    t.bus.ClearTrace();
                  },
                  [](FaultMatrixTest& t) {
                    if (t.ui.answers.empty()) t.ui.answers = {mbYes, mbNo};
                    gKXLog->ClearRows();
                    bool shown = false;
                    testing::OnModal(*gKXLog, [&shown] { shown = true; });
                    gKX->ZobrazitZaznamyBtnClick();
                    EXPECT_TRUE(gKX->isEnabled());
                    EXPECT_FALSE(t.progress.visible);
                    std::vector<LogRow> wanted;
                    int columns = kKXLogColumns;
                    for (const auto& [name, text] : PanelLogs()) {
                      wanted.push_back(LogFileRow(name));
                      for (LogRow& r : LogLineRows(text, columns)) wanted.push_back(r);
                    }
                    const std::vector<LogRow>& now = gKXLog->Model->Log().rows;
                    if (shown && now == wanted && t.ui.messages.empty()) return Outcome::Done;
                    bool told = !t.ui.messages.empty();
                    for (const LogRow& r : now)
                      for (const std::string& c : r)
                        told = told || (shown && c == "Chyba při čtení souboru !!!");
                    EXPECT_TRUE(told) << "a failure nobody is told of";
                    return Outcome::Failed;
                  },
                  60'000, false, 60,
                  [] { return std::make_unique<sim::GensaLorvinKX>(gTargetId); }});
  // The KX access list editor's Zapsat na SD: the rows in "/CODES" in the
  // card's layout, the old files gone; an early end warns.
  rows.push_back(CodesWriteRow<KXSDAccessGrid>(
      "KXCodesWrite", [](FaultMatrixTest& t) { CardPanelForm(t, true); },
      []() -> AccessSDDialogOf<KXSDAccessGrid>* { return gKXSD.get(); }, KXCodeRows,
      [](const KXSDAccessGrid& g) { return KXCardCodeFiles(g.rows); }, "/CODES/", "Codes.txt",
      "C01.txt", [] { return std::make_unique<sim::GensaLorvinKX>(gTargetId); }));
  // Its Přečíst z SD: the rows of "/CODES" in the grid.
  rows.push_back(CodesReadRow<KXSDAccessGrid>(
      "KXCodesRead", [](FaultMatrixTest& t) { CardPanelForm(t, true); },
      []() -> AccessSDDialogOf<KXSDAccessGrid>* { return gKXSD.get(); }, KXCodeRows, "/CODES/",
      [] { return std::make_unique<sim::GensaLorvinKX>(gTargetId); }));
  // The same editor of the Gensa Lorvin's older card.
  rows.push_back(CodesWriteRow<SDAccessGrid>(
      "GensaLorvinCodesWrite", LorvinCodesEditor,
      []() -> AccessSDDialogOf<SDAccessGrid>* { return gSD.get(); }, LorvinCodeRows,
      LorvinCodeFiles, "\\CODES\\", "CODES.TXT", "C01.TXT",
      [] { return std::make_unique<sim::GensaLorvin>(gTargetId); }));
  rows.push_back(CodesReadRow<SDAccessGrid>(
      "GensaLorvinCodesRead", LorvinCodesEditor,
      []() -> AccessSDDialogOf<SDAccessGrid>* { return gSD.get(); }, LorvinCodeRows, "\\CODES\\",
      [] { return std::make_unique<sim::GensaLorvin>(gTargetId); }));
}

// What a cell expects: the outcome, the messages in order, and for the
// writes the device memory per block ("" for the other rows).
struct Expect {
  Outcome outcome;
  std::vector<std::string> messages;
  std::string memory;
};

// The cell as a line of the table below.
std::string CellLine(const std::string& row, Fault fault, Outcome outcome,
                     const std::vector<std::string>& messages, const std::string& memory) {
  std::string s = "    {\"" + row + "\", k" + kFaultNames[fault] + ", " +
                  (outcome == Outcome::Done ? "kDone" : "kFailed") + ", {";
  for (size_t i = 0; i < messages.size(); ++i) {
    if (i) s += ", ";
    s += '"';
    for (char c : messages[i])
      s += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    s += '"';
  }
  return s + "}, \"" + memory + "\"},";
}

struct Cell {
  const char* row;
  Fault fault;
  Outcome outcome;
  std::vector<std::string> messages;
  std::string memory;
};
constexpr Outcome kDone = Outcome::Done, kFailed = Outcome::Failed;
// Every cell but the clean column: what the operation ends with under the
// fault. A link error names the driver call that failed ("UsbWrite - ...");
// a scan that does not meet a device says nothing, as for an empty ID.
// clang-format off
const Cell kExpected[] = {
    // -- memory-card panels, generic device, logs and windows of library rows
    {"GensaLorvinNamesWrite", kNoAnswer, kFailed, {"Nedostatek místa při zápisu souboru Names.new"}, ""},
    {"GensaLorvinNamesWrite", kWrongCode, kDone, {}, ""},
    {"GensaLorvinNamesWrite", kShortPayload, kDone, {}, ""},
    {"GensaLorvinNamesWrite", kBadChecksum, kDone, {}, ""},
    {"GensaLorvinNamesWrite", kWaitFrames, kDone, {}, ""},
    {"GensaLorvinNamesWrite", kLineShort, kFailed, {"Nedostatek místa při zápisu souboru Names.new"}, ""},
    {"GensaLorvinNamesWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Nedostatek místa při zápisu souboru Names.new"}, ""},
    {"GensaLorvinNamesWrite", kFullBuffer, kDone, {}, ""},
    {"GensaLorvinNamesWrite", kTwinId, kFailed, {"Nový seznam zůstal na kartě jako Names.new, Names.txt se nepodařilo nahradit"}, ""},
    {"GensaLorvinNamesWrite", kChatty, kDone, {}, ""},
    {"GensaLorvinNamesRead", kNoAnswer, kFailed, {"Chyba při čtení souboru. Opakovat", "Chyba při čtení souboru. Opakovat"}, ""},
    {"GensaLorvinNamesRead", kWrongCode, kDone, {}, ""},
    {"GensaLorvinNamesRead", kShortPayload, kDone, {}, ""},
    {"GensaLorvinNamesRead", kBadChecksum, kDone, {}, ""},
    {"GensaLorvinNamesRead", kWaitFrames, kDone, {}, ""},
    {"GensaLorvinNamesRead", kLineShort, kFailed, {"Chyba při čtení souboru. Opakovat", "Chyba při čtení souboru. Opakovat"}, ""},
    {"GensaLorvinNamesRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"GensaLorvinNamesRead", kFullBuffer, kDone, {}, ""},
    {"GensaLorvinNamesRead", kTwinId, kDone, {}, ""},
    {"GensaLorvinNamesRead", kChatty, kDone, {}, ""},
    {"KXNamesWrite", kNoAnswer, kFailed, {"Nedostatek místa při zápisu souboru Names.new"}, ""},
    {"KXNamesWrite", kWrongCode, kDone, {}, ""},
    {"KXNamesWrite", kShortPayload, kDone, {}, ""},
    {"KXNamesWrite", kBadChecksum, kDone, {}, ""},
    {"KXNamesWrite", kWaitFrames, kDone, {}, ""},
    {"KXNamesWrite", kLineShort, kFailed, {"Nedostatek místa při zápisu souboru Names.new"}, ""},
    {"KXNamesWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Nedostatek místa při zápisu souboru Names.new"}, ""},
    {"KXNamesWrite", kFullBuffer, kDone, {}, ""},
    {"KXNamesWrite", kTwinId, kFailed, {"Nový seznam zůstal na kartě jako Names.new, Names.txt se nepodařilo nahradit"}, ""},
    {"KXNamesWrite", kChatty, kDone, {}, ""},
    {"KXNamesRead", kNoAnswer, kFailed, {"Chyba při čtení souboru. Opakovat", "Chyba při čtení souboru. Opakovat"}, ""},
    {"KXNamesRead", kWrongCode, kDone, {}, ""},
    {"KXNamesRead", kShortPayload, kDone, {}, ""},
    {"KXNamesRead", kBadChecksum, kDone, {}, ""},
    {"KXNamesRead", kWaitFrames, kDone, {}, ""},
    {"KXNamesRead", kLineShort, kFailed, {"Chyba při čtení souboru. Opakovat", "Chyba při čtení souboru. Opakovat"}, ""},
    {"KXNamesRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"KXNamesRead", kFullBuffer, kDone, {}, ""},
    {"KXNamesRead", kTwinId, kDone, {}, ""},
    {"KXNamesRead", kChatty, kDone, {}, ""},
    {"NameplatesRead", kNoAnswer, kFailed, {"Server neodpovídá požadavku"}, ""},
    {"NameplatesRead", kWrongCode, kFailed, {"Server neodpovídá požadavku"}, ""},
    {"NameplatesRead", kShortPayload, kDone, {}, ""},
    {"NameplatesRead", kBadChecksum, kDone, {}, ""},
    {"NameplatesRead", kWaitFrames, kDone, {}, ""},
    {"NameplatesRead", kLineShort, kFailed, {"Server neodpovídá požadavku"}, ""},
    {"NameplatesRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Server neodpovídá požadavku"}, ""},
    {"NameplatesRead", kFullBuffer, kFailed, {"Server neodpovídá požadavku"}, ""},
    {"NameplatesRead", kTwinId, kDone, {}, ""},
    {"NameplatesRead", kChatty, kDone, {}, ""},
    {"AnyDeviceRead", kNoAnswer, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"AnyDeviceRead", kWrongCode, kDone, {}, ""},
    {"AnyDeviceRead", kShortPayload, kDone, {}, ""},
    {"AnyDeviceRead", kBadChecksum, kDone, {}, ""},
    {"AnyDeviceRead", kWaitFrames, kDone, {}, ""},
    {"AnyDeviceRead", kLineShort, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"AnyDeviceRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat z EEPROM"}, ""},
    {"AnyDeviceRead", kFullBuffer, kDone, {}, ""},
    {"AnyDeviceRead", kTwinId, kDone, {}, ""},
    {"AnyDeviceRead", kChatty, kDone, {}, ""},
    {"AnyDeviceWrite", kNoAnswer, kFailed, {"Chyba při zápisu EEPROM na adrese 32"}, "NNNNNNNNONNNNNNNNNNNNNNN"},
    {"AnyDeviceWrite", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNN"},
    {"AnyDeviceWrite", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNN"},
    {"AnyDeviceWrite", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNN"},
    {"AnyDeviceWrite", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNN"},
    {"AnyDeviceWrite", kLineShort, kFailed, {"Chyba při zápisu EEPROM na adrese 32"}, "NNNNNNNNONNNNNNNNNNNNNNN"},
    {"AnyDeviceWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu EEPROM na adrese 32"}, "NNNNNNNNONNNNNNNNNNNNNNN"},
    {"AnyDeviceWrite", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNN"},
    {"AnyDeviceWrite", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNN"},
    {"AnyDeviceWrite", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinLogsRead", kNoAnswer, kFailed, {"Chyba při otevírání souboru :L3.TXT"}, ""},
    {"GensaLorvinLogsRead", kWrongCode, kDone, {}, ""},
    {"GensaLorvinLogsRead", kShortPayload, kDone, {}, ""},
    {"GensaLorvinLogsRead", kBadChecksum, kDone, {}, ""},
    {"GensaLorvinLogsRead", kWaitFrames, kDone, {}, ""},
    {"GensaLorvinLogsRead", kLineShort, kFailed, {"Chyba při otevírání souboru :L3.TXT"}, ""},
    {"GensaLorvinLogsRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při otevírání souboru :L3.TXT"}, ""},
    {"GensaLorvinLogsRead", kFullBuffer, kDone, {}, ""},
    {"GensaLorvinLogsRead", kTwinId, kDone, {}, ""},
    {"GensaLorvinLogsRead", kChatty, kDone, {}, ""},
    {"KXLogsRead", kNoAnswer, kFailed, {"Chyba při čtení souboru. Opakovat", "Chyba při čtení souboru. Opakovat"}, ""},
    {"KXLogsRead", kWrongCode, kDone, {}, ""},
    {"KXLogsRead", kShortPayload, kDone, {}, ""},
    {"KXLogsRead", kBadChecksum, kDone, {}, ""},
    {"KXLogsRead", kWaitFrames, kDone, {}, ""},
    {"KXLogsRead", kLineShort, kFailed, {"Chyba při čtení souboru. Opakovat", "Chyba při čtení souboru. Opakovat"}, ""},
    {"KXLogsRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"KXLogsRead", kFullBuffer, kDone, {}, ""},
    {"KXLogsRead", kTwinId, kDone, {}, ""},
    {"KXLogsRead", kChatty, kDone, {}, ""},
    {"KXCodesWrite", kNoAnswer, kFailed, {"Seznam na SD kartě není úplný, zapište ho znovu"}, ""},
    {"KXCodesWrite", kWrongCode, kDone, {}, ""},
    {"KXCodesWrite", kShortPayload, kDone, {}, ""},
    {"KXCodesWrite", kBadChecksum, kDone, {}, ""},
    {"KXCodesWrite", kWaitFrames, kDone, {}, ""},
    {"KXCodesWrite", kLineShort, kFailed, {"Seznam na SD kartě není úplný, zapište ho znovu"}, ""},
    {"KXCodesWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Seznam na SD kartě není úplný, zapište ho znovu"}, ""},
    {"KXCodesWrite", kFullBuffer, kDone, {}, ""},
    {"KXCodesWrite", kTwinId, kDone, {}, ""},
    {"KXCodesWrite", kChatty, kDone, {}, ""},
    {"KXCodesRead", kNoAnswer, kFailed, {"Chyba při otevírání souboru : C0A.txt"}, ""},
    {"KXCodesRead", kWrongCode, kDone, {}, ""},
    {"KXCodesRead", kShortPayload, kDone, {}, ""},
    {"KXCodesRead", kBadChecksum, kDone, {}, ""},
    {"KXCodesRead", kWaitFrames, kDone, {}, ""},
    {"KXCodesRead", kLineShort, kFailed, {"Chyba při otevírání souboru : C0A.txt"}, ""},
    {"KXCodesRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při otevírání souboru : C0A.txt"}, ""},
    {"KXCodesRead", kFullBuffer, kDone, {}, ""},
    {"KXCodesRead", kTwinId, kDone, {}, ""},
    {"KXCodesRead", kChatty, kDone, {}, ""},
    {"GensaLorvinCodesWrite", kNoAnswer, kFailed, {"Seznam na SD kartě není úplný, zapište ho znovu"}, ""},
    {"GensaLorvinCodesWrite", kWrongCode, kDone, {}, ""},
    {"GensaLorvinCodesWrite", kShortPayload, kDone, {}, ""},
    {"GensaLorvinCodesWrite", kBadChecksum, kDone, {}, ""},
    {"GensaLorvinCodesWrite", kWaitFrames, kDone, {}, ""},
    {"GensaLorvinCodesWrite", kLineShort, kFailed, {"Seznam na SD kartě není úplný, zapište ho znovu"}, ""},
    {"GensaLorvinCodesWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Seznam na SD kartě není úplný, zapište ho znovu"}, ""},
    {"GensaLorvinCodesWrite", kFullBuffer, kDone, {}, ""},
    {"GensaLorvinCodesWrite", kTwinId, kDone, {}, ""},
    {"GensaLorvinCodesWrite", kChatty, kDone, {}, ""},
    {"GensaLorvinCodesRead", kNoAnswer, kFailed, {"Chyba při čtení souboru. Opakovat", "Chyba při čtení souboru. Opakovat"}, ""},
    {"GensaLorvinCodesRead", kWrongCode, kDone, {}, ""},
    {"GensaLorvinCodesRead", kShortPayload, kDone, {}, ""},
    {"GensaLorvinCodesRead", kBadChecksum, kDone, {}, ""},
    {"GensaLorvinCodesRead", kWaitFrames, kDone, {}, ""},
    {"GensaLorvinCodesRead", kLineShort, kFailed, {"Chyba při čtení souboru. Opakovat", "Chyba při čtení souboru. Opakovat"}, ""},
    {"GensaLorvinCodesRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"GensaLorvinCodesRead", kFullBuffer, kDone, {}, ""},
    {"GensaLorvinCodesRead", kTwinId, kDone, {}, ""},
    {"GensaLorvinCodesRead", kChatty, kDone, {}, ""},
    {"GensaLorvinLogsErase", kNoAnswer, kFailed, {"Záznamy se nepodařilo smazat, panel neodpovídá"}, ""},
    {"GensaLorvinLogsErase", kWrongCode, kDone, {}, ""},
    {"GensaLorvinLogsErase", kShortPayload, kDone, {}, ""},
    {"GensaLorvinLogsErase", kBadChecksum, kDone, {}, ""},
    {"GensaLorvinLogsErase", kWaitFrames, kDone, {}, ""},
    {"GensaLorvinLogsErase", kLineShort, kFailed, {"Záznamy se nepodařilo smazat, panel neodpovídá"}, ""},
    {"GensaLorvinLogsErase", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Záznamy se nepodařilo smazat, panel neodpovídá"}, ""},
    {"GensaLorvinLogsErase", kFullBuffer, kDone, {}, ""},
    {"GensaLorvinLogsErase", kTwinId, kDone, {}, ""},
    {"GensaLorvinLogsErase", kChatty, kDone, {}, ""},
    {"KXLogsErase", kNoAnswer, kFailed, {"Záznamy se nepodařilo smazat, panel neodpovídá"}, ""},
    {"KXLogsErase", kWrongCode, kDone, {}, ""},
    {"KXLogsErase", kShortPayload, kDone, {}, ""},
    {"KXLogsErase", kBadChecksum, kDone, {}, ""},
    {"KXLogsErase", kWaitFrames, kDone, {}, ""},
    {"KXLogsErase", kLineShort, kFailed, {"Záznamy se nepodařilo smazat, panel neodpovídá"}, ""},
    {"KXLogsErase", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Záznamy se nepodařilo smazat, panel neodpovídá"}, ""},
    {"KXLogsErase", kFullBuffer, kDone, {}, ""},
    {"KXLogsErase", kTwinId, kDone, {}, ""},
    {"KXLogsErase", kChatty, kDone, {}, ""},
    // -- end of that block
    {"SequentialScan", kNoAnswer, kFailed, {}, ""},
    {"SequentialScan", kWrongCode, kDone, {}, ""},
    {"SequentialScan", kShortPayload, kDone, {}, ""},
    {"SequentialScan", kBadChecksum, kDone, {}, ""},
    {"SequentialScan", kWaitFrames, kDone, {}, ""},
    {"SequentialScan", kLineShort, kFailed, {"Zkrat na lince D, opakovat?", "Zkrat na lince D, opakovat?"}, ""},
    {"SequentialScan", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"SequentialScan", kFullBuffer, kDone, {}, ""},
    {"SequentialScan", kTwinId, kFailed, {}, ""},
    {"SequentialScan", kChatty, kDone, {}, ""},
    {"QuickScan", kNoAnswer, kFailed, {}, ""},
    {"QuickScan", kWrongCode, kFailed, {}, ""},
    {"QuickScan", kShortPayload, kFailed, {"Neznámá odpověď (vnitřní chyba):Hardware/PrectiPrikaz: 00 06 1B 7A 00 1B 7B 00 1B 7C 00 1B 7D 00 1B 7E 00 1B 7F 00 1B 80 00 1B 81 00 1B 82 00 1B 83 00"}, ""},
    {"QuickScan", kBadChecksum, kDone, {}, ""},
    {"QuickScan", kWaitFrames, kDone, {}, ""},
    {"QuickScan", kLineShort, kFailed, {"Zkrat na lince D"}, ""},
    {"QuickScan", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Došlo k chybě při hledání, seznam nemusí být úplný, zkuste hledání zopakovat"}, ""},
    {"QuickScan", kFullBuffer, kDone, {}, ""},
    {"QuickScan", kTwinId, kFailed, {"Na ID 120 přišla poškozená odpověď (více zařízení se stejným ID?), zařízení není v seznamu"}, ""},
    {"QuickScan", kChatty, kDone, {}, ""},
    {"ListRequest", kNoAnswer, kDone, {}, ""},
    {"ListRequest", kWrongCode, kDone, {}, ""},
    {"ListRequest", kShortPayload, kDone, {}, ""},
    {"ListRequest", kBadChecksum, kDone, {}, ""},
    {"ListRequest", kWaitFrames, kDone, {}, ""},
    {"ListRequest", kLineShort, kDone, {}, ""},
    {"ListRequest", kUnplug, kDone, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"ListRequest", kFullBuffer, kDone, {}, ""},
    {"ListRequest", kTwinId, kDone, {}, ""},
    {"ListRequest", kChatty, kDone, {}, ""},
    {"ReadItems", kNoAnswer, kFailed, {}, ""},
    {"ReadItems", kWrongCode, kDone, {}, ""},
    {"ReadItems", kShortPayload, kDone, {}, ""},
    {"ReadItems", kBadChecksum, kDone, {}, ""},
    {"ReadItems", kWaitFrames, kDone, {}, ""},
    {"ReadItems", kLineShort, kFailed, {}, ""},
    {"ReadItems", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"ReadItems", kFullBuffer, kDone, {}, ""},
    {"ReadItems", kTwinId, kFailed, {}, ""},
    {"ReadItems", kChatty, kDone, {}, ""},
    {"ZdrojRead", kNoAnswer, kFailed, {"Chyba při načítání dat"}, ""},
    {"ZdrojRead", kWrongCode, kDone, {}, ""},
    {"ZdrojRead", kShortPayload, kDone, {}, ""},
    {"ZdrojRead", kBadChecksum, kDone, {}, ""},
    {"ZdrojRead", kWaitFrames, kDone, {}, ""},
    {"ZdrojRead", kLineShort, kFailed, {"Chyba při načítání dat"}, ""},
    {"ZdrojRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat"}, ""},
    {"ZdrojRead", kFullBuffer, kDone, {}, ""},
    {"ZdrojRead", kTwinId, kDone, {}, ""},
    {"ZdrojRead", kChatty, kDone, {}, ""},
    {"ZdrojWrite", kNoAnswer, kFailed, {"Chyba při zápisu dat na adrese 0"}, "NOO"},
    {"ZdrojWrite", kWrongCode, kDone, {}, "NNN"},
    {"ZdrojWrite", kShortPayload, kDone, {}, "NNN"},
    {"ZdrojWrite", kBadChecksum, kDone, {}, "NNN"},
    {"ZdrojWrite", kWaitFrames, kDone, {}, "NNN"},
    {"ZdrojWrite", kLineShort, kFailed, {"Chyba při zápisu dat na adrese 0"}, "OOO"},
    {"ZdrojWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu dat na adrese 0"}, "OOO"},
    {"ZdrojWrite", kFullBuffer, kDone, {}, "NNN"},
    {"ZdrojWrite", kTwinId, kDone, {}, "NNN"},
    {"ZdrojWrite", kChatty, kDone, {}, "NNN"},
    {"TelefonRead", kNoAnswer, kFailed, {"Chyba při načítání dat"}, ""},
    {"TelefonRead", kWrongCode, kDone, {}, ""},
    {"TelefonRead", kShortPayload, kDone, {}, ""},
    {"TelefonRead", kBadChecksum, kDone, {}, ""},
    {"TelefonRead", kWaitFrames, kDone, {}, ""},
    {"TelefonRead", kLineShort, kFailed, {"Chyba při načítání dat"}, ""},
    {"TelefonRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat"}, ""},
    {"TelefonRead", kFullBuffer, kDone, {}, ""},
    {"TelefonRead", kTwinId, kDone, {}, ""},
    {"TelefonRead", kChatty, kDone, {}, ""},
    {"TelefonWrite", kNoAnswer, kFailed, {"Chyba při zápisu dat na adrese 80"}, "NNNNNNNNNNNOOOOOOOOOOOOO"},
    {"TelefonWrite", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNN"},
    {"TelefonWrite", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNN"},
    {"TelefonWrite", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNN"},
    {"TelefonWrite", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNN"},
    {"TelefonWrite", kLineShort, kFailed, {"Chyba při zápisu dat na adrese 80"}, "NNNNNNNNNNOOOOOOOOOOOOOO"},
    {"TelefonWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu dat na adrese 80"}, "NNNNNNNNNNOOOOOOOOOOOOOO"},
    {"TelefonWrite", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNN"},
    {"TelefonWrite", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNN"},
    {"TelefonWrite", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNN"},
    {"LorvinFarelRead", kNoAnswer, kFailed, {"Chyba při načítání dat"}, ""},
    {"LorvinFarelRead", kWrongCode, kDone, {}, ""},
    {"LorvinFarelRead", kShortPayload, kDone, {}, ""},
    {"LorvinFarelRead", kBadChecksum, kDone, {}, ""},
    {"LorvinFarelRead", kWaitFrames, kDone, {}, ""},
    {"LorvinFarelRead", kLineShort, kFailed, {"Chyba při načítání dat"}, ""},
    {"LorvinFarelRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat"}, ""},
    {"LorvinFarelRead", kFullBuffer, kDone, {}, ""},
    {"LorvinFarelRead", kTwinId, kDone, {}, ""},
    {"LorvinFarelRead", kChatty, kDone, {}, ""},
    {"LorvinFarelWrite", kNoAnswer, kFailed, {"Chyba při zápisu dat na adrese 160"}, "NNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOO"},
    {"LorvinFarelWrite", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"LorvinFarelWrite", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"LorvinFarelWrite", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"LorvinFarelWrite", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"LorvinFarelWrite", kLineShort, kFailed, {"Chyba při zápisu dat na adrese 160"}, "NNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOO"},
    {"LorvinFarelWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu dat na adrese 160"}, "NNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOO"},
    {"LorvinFarelWrite", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"LorvinFarelWrite", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"LorvinFarelWrite", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"OpenThermRead", kNoAnswer, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"OpenThermRead", kWrongCode, kDone, {}, ""},
    {"OpenThermRead", kShortPayload, kDone, {}, ""},
    {"OpenThermRead", kBadChecksum, kDone, {}, ""},
    {"OpenThermRead", kWaitFrames, kDone, {}, ""},
    {"OpenThermRead", kLineShort, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"OpenThermRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat z EEPROM"}, ""},
    {"OpenThermRead", kFullBuffer, kDone, {}, ""},
    {"OpenThermRead", kTwinId, kDone, {}, ""},
    {"OpenThermRead", kChatty, kDone, {}, ""},
    {"OpenThermWrite", kNoAnswer, kFailed, {"Chyba při zápisu do EEPROM na adrese 0"}, "NON"},
    {"OpenThermWrite", kWrongCode, kDone, {}, "NNN"},
    {"OpenThermWrite", kShortPayload, kDone, {}, "NNN"},
    {"OpenThermWrite", kBadChecksum, kDone, {}, "NNN"},
    {"OpenThermWrite", kWaitFrames, kDone, {}, "NNN"},
    {"OpenThermWrite", kLineShort, kFailed, {"Chyba při zápisu do EEPROM na adrese 0"}, "NON"},
    {"OpenThermWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu do EEPROM na adrese 0"}, "NON"},
    {"OpenThermWrite", kFullBuffer, kDone, {}, "NNN"},
    {"OpenThermWrite", kTwinId, kDone, {}, "NNN"},
    {"OpenThermWrite", kChatty, kDone, {}, "NNN"},
    {"RU6Read", kNoAnswer, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"RU6Read", kWrongCode, kDone, {}, ""},
    {"RU6Read", kShortPayload, kDone, {}, ""},
    {"RU6Read", kBadChecksum, kDone, {}, ""},
    {"RU6Read", kWaitFrames, kDone, {}, ""},
    {"RU6Read", kLineShort, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"RU6Read", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat z EEPROM"}, ""},
    {"RU6Read", kFullBuffer, kDone, {}, ""},
    {"RU6Read", kTwinId, kDone, {}, ""},
    {"RU6Read", kChatty, kDone, {}, ""},
    {"RU6Write", kNoAnswer, kFailed, {"Chyba při zápisu do EEPROM na adrese 64"}, "NNNNNNNNNNNNNNNNNOOOO"},
    {"RU6Write", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNNNNN"},
    {"RU6Write", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNNNNN"},
    {"RU6Write", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNNNNN"},
    {"RU6Write", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNNNNN"},
    {"RU6Write", kLineShort, kFailed, {"Chyba při zápisu do EEPROM na adrese 64"}, "NNNNNNNNNNNNNNNNNOOOO"},
    {"RU6Write", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu do EEPROM na adrese 64"}, "NNNNNNNNNNNNNNNNNOOOO"},
    {"RU6Write", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNNNNN"},
    {"RU6Write", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNNNNN"},
    {"RU6Write", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaRFIDRead", kNoAnswer, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"CteckaRFIDRead", kWrongCode, kDone, {}, ""},
    {"CteckaRFIDRead", kShortPayload, kDone, {}, ""},
    {"CteckaRFIDRead", kBadChecksum, kDone, {}, ""},
    {"CteckaRFIDRead", kWaitFrames, kDone, {}, ""},
    {"CteckaRFIDRead", kLineShort, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"CteckaRFIDRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat z EEPROM"}, ""},
    {"CteckaRFIDRead", kFullBuffer, kDone, {}, ""},
    {"CteckaRFIDRead", kTwinId, kDone, {}, ""},
    {"CteckaRFIDRead", kChatty, kDone, {}, ""},
    {"CteckaRFIDWrite", kNoAnswer, kFailed, {"Chyba při zápisu do EEPROM na adrese 64"}, "NNNNNNNNNNNNOON"},
    {"CteckaRFIDWrite", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"CteckaRFIDWrite", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"CteckaRFIDWrite", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"CteckaRFIDWrite", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"CteckaRFIDWrite", kLineShort, kFailed, {"Chyba při zápisu do EEPROM na adrese 64"}, "NNNNNNNNNNNNOON"},
    {"CteckaRFIDWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu do EEPROM na adrese 64"}, "NNNNNNNNNNNNOON"},
    {"CteckaRFIDWrite", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"CteckaRFIDWrite", kTwinId, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"CteckaRFIDWrite", kChatty, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"CteckaRFIDKXRead", kNoAnswer, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"CteckaRFIDKXRead", kWrongCode, kDone, {}, ""},
    {"CteckaRFIDKXRead", kShortPayload, kDone, {}, ""},
    {"CteckaRFIDKXRead", kBadChecksum, kDone, {}, ""},
    {"CteckaRFIDKXRead", kWaitFrames, kDone, {}, ""},
    {"CteckaRFIDKXRead", kLineShort, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"CteckaRFIDKXRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat z EEPROM"}, ""},
    {"CteckaRFIDKXRead", kFullBuffer, kDone, {}, ""},
    {"CteckaRFIDKXRead", kTwinId, kDone, {}, ""},
    {"CteckaRFIDKXRead", kChatty, kDone, {}, ""},
    {"CteckaRFIDKXWrite", kNoAnswer, kFailed, {"Chyba při zápisu do EEPROM na adrese 96"}, "NNNNNNNNNNNNNNN"},
    {"CteckaRFIDKXWrite", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"CteckaRFIDKXWrite", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"CteckaRFIDKXWrite", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"CteckaRFIDKXWrite", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"CteckaRFIDKXWrite", kLineShort, kFailed, {"Chyba při zápisu do EEPROM na adrese 96"}, "NNNNNNNNNNNNOON"},
    {"CteckaRFIDKXWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu do EEPROM na adrese 96"}, "NNNNNNNNNNNNOON"},
    {"CteckaRFIDKXWrite", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"CteckaRFIDKXWrite", kTwinId, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"CteckaRFIDKXWrite", kChatty, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"RozhraniCteckyRead", kNoAnswer, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"RozhraniCteckyRead", kWrongCode, kDone, {}, ""},
    {"RozhraniCteckyRead", kShortPayload, kDone, {}, ""},
    {"RozhraniCteckyRead", kBadChecksum, kDone, {}, ""},
    {"RozhraniCteckyRead", kWaitFrames, kDone, {}, ""},
    {"RozhraniCteckyRead", kLineShort, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"RozhraniCteckyRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat z EEPROM"}, ""},
    {"RozhraniCteckyRead", kFullBuffer, kDone, {}, ""},
    {"RozhraniCteckyRead", kTwinId, kDone, {}, ""},
    {"RozhraniCteckyRead", kChatty, kDone, {}, ""},
    {"RozhraniCteckyWrite", kNoAnswer, kFailed, {"Chyba při zápisu do FLASH na adrese 0"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"RozhraniCteckyWrite", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"RozhraniCteckyWrite", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"RozhraniCteckyWrite", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"RozhraniCteckyWrite", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"RozhraniCteckyWrite", kLineShort, kFailed, {"Chyba při zápisu do FLASH na adrese 0"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"RozhraniCteckyWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu do FLASH na adrese 0"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"RozhraniCteckyWrite", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"RozhraniCteckyWrite", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"RozhraniCteckyWrite", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaPN512Read", kNoAnswer, kFailed, {"Chyba při načítání dat z FLASH"}, ""},
    {"CteckaPN512Read", kWrongCode, kDone, {}, ""},
    {"CteckaPN512Read", kShortPayload, kDone, {}, ""},
    {"CteckaPN512Read", kBadChecksum, kDone, {}, ""},
    {"CteckaPN512Read", kWaitFrames, kDone, {}, ""},
    {"CteckaPN512Read", kLineShort, kFailed, {"Chyba při načítání dat z FLASH"}, ""},
    {"CteckaPN512Read", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat z FLASH"}, ""},
    {"CteckaPN512Read", kFullBuffer, kDone, {}, ""},
    {"CteckaPN512Read", kTwinId, kDone, {}, ""},
    {"CteckaPN512Read", kChatty, kDone, {}, ""},
    {"CteckaPN512Write", kNoAnswer, kFailed, {"Chyba při zápisu do FLASH na adrese 160"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNONNNNNNOONNNNNNNNNNOONNNNNNN"},
    {"CteckaPN512Write", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaPN512Write", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaPN512Write", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaPN512Write", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaPN512Write", kLineShort, kFailed, {"Chyba při zápisu do FLASH na adrese 160"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNONNNNNNOONNNNNNNNNNOONNNNNNN"},
    {"CteckaPN512Write", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu do FLASH na adrese 160"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNONNNNNNOONNNNNNNNNNOONNNNNNN"},
    {"CteckaPN512Write", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaPN512Write", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaPN512Write", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaMifareKXRead", kNoAnswer, kFailed, {"Chyba při načítání dat z FLASH"}, ""},
    {"CteckaMifareKXRead", kWrongCode, kDone, {}, ""},
    {"CteckaMifareKXRead", kShortPayload, kDone, {}, ""},
    {"CteckaMifareKXRead", kBadChecksum, kDone, {}, ""},
    {"CteckaMifareKXRead", kWaitFrames, kDone, {}, ""},
    {"CteckaMifareKXRead", kLineShort, kFailed, {"Chyba při načítání dat z FLASH"}, ""},
    {"CteckaMifareKXRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat z FLASH"}, ""},
    {"CteckaMifareKXRead", kFullBuffer, kDone, {}, ""},
    {"CteckaMifareKXRead", kTwinId, kDone, {}, ""},
    {"CteckaMifareKXRead", kChatty, kDone, {}, ""},
    {"CteckaMifareKXWrite", kNoAnswer, kFailed, {"Chyba při zápisu do FLASH na adrese 160"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNONNNNNNOONNNNNNNNNNOONNNNNNN"},
    {"CteckaMifareKXWrite", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaMifareKXWrite", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaMifareKXWrite", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaMifareKXWrite", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaMifareKXWrite", kLineShort, kFailed, {"Chyba při zápisu do FLASH na adrese 160"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNONNNNNNOONNNNNNNNNNOONNNNNNN"},
    {"CteckaMifareKXWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu do FLASH na adrese 160"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNONNNNNNOONNNNNNNNNNOONNNNNNN"},
    {"CteckaMifareKXWrite", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaMifareKXWrite", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaMifareKXWrite", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaBTRead", kNoAnswer, kFailed, {"Chyba při načítání šifrovací tabulky"}, ""},
    {"CteckaBTRead", kWrongCode, kDone, {}, ""},
    {"CteckaBTRead", kShortPayload, kDone, {}, ""},
    {"CteckaBTRead", kBadChecksum, kDone, {}, ""},
    {"CteckaBTRead", kWaitFrames, kDone, {}, ""},
    {"CteckaBTRead", kLineShort, kFailed, {"Chyba při načítání šifrovací tabulky"}, ""},
    {"CteckaBTRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání šifrovací tabulky"}, ""},
    {"CteckaBTRead", kFullBuffer, kDone, {}, ""},
    {"CteckaBTRead", kTwinId, kDone, {}, ""},
    {"CteckaBTRead", kChatty, kDone, {}, ""},
    {"CteckaBTWrite", kNoAnswer, kFailed, {"Chyba při zápisu do EEPROM na adrese 96"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaBTWrite", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaBTWrite", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaBTWrite", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaBTWrite", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaBTWrite", kLineShort, kFailed, {"Chyba při zápisu do EEPROM na adrese 96"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaBTWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu do EEPROM na adrese 96"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaBTWrite", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaBTWrite", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CteckaBTWrite", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"BastraLorvinRead", kNoAnswer, kFailed, {"Chyba při načítání dat"}, ""},
    {"BastraLorvinRead", kWrongCode, kDone, {}, ""},
    {"BastraLorvinRead", kShortPayload, kDone, {}, ""},
    {"BastraLorvinRead", kBadChecksum, kDone, {}, ""},
    {"BastraLorvinRead", kWaitFrames, kDone, {}, ""},
    {"BastraLorvinRead", kLineShort, kFailed, {"Chyba při načítání dat"}, ""},
    {"BastraLorvinRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat"}, ""},
    {"BastraLorvinRead", kFullBuffer, kDone, {}, ""},
    {"BastraLorvinRead", kTwinId, kDone, {}, ""},
    {"BastraLorvinRead", kChatty, kDone, {}, ""},
    {"BastraLorvinWrite", kNoAnswer, kFailed, {"Chyba při zápisu dat na adrese 112"}, "NNNNNNNNNNNNNNNOOOOOOOOOOOOOOONN"},
    {"BastraLorvinWrite", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"BastraLorvinWrite", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"BastraLorvinWrite", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"BastraLorvinWrite", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"BastraLorvinWrite", kLineShort, kFailed, {"Chyba při zápisu dat na adrese 112"}, "NNNNNNNNNNNNNNOOOOOOOOOOOOOOOONN"},
    {"BastraLorvinWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu dat na adrese 112"}, "NNNNNNNNNNNNNNOOOOOOOOOOOOOOOONN"},
    {"BastraLorvinWrite", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"BastraLorvinWrite", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"BastraLorvinWrite", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CorselLorvinRead", kNoAnswer, kFailed, {"Chyba při načítání dat"}, ""},
    {"CorselLorvinRead", kWrongCode, kDone, {}, ""},
    {"CorselLorvinRead", kShortPayload, kDone, {}, ""},
    {"CorselLorvinRead", kBadChecksum, kDone, {}, ""},
    {"CorselLorvinRead", kWaitFrames, kDone, {}, ""},
    {"CorselLorvinRead", kLineShort, kFailed, {"Chyba při načítání dat"}, ""},
    {"CorselLorvinRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat"}, ""},
    {"CorselLorvinRead", kFullBuffer, kDone, {}, ""},
    {"CorselLorvinRead", kTwinId, kDone, {}, ""},
    {"CorselLorvinRead", kChatty, kDone, {}, ""},
    {"CorselLorvinWrite", kNoAnswer, kFailed, {"Chyba při zápisu dat na adrese 88"}, "NNNNNNNNNNNNOOOOOOOOOOOOONN"},
    {"CorselLorvinWrite", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CorselLorvinWrite", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CorselLorvinWrite", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CorselLorvinWrite", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CorselLorvinWrite", kLineShort, kFailed, {"Chyba při zápisu dat na adrese 88"}, "NNNNNNNNNNNOOOOOOOOOOOOOONN"},
    {"CorselLorvinWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu dat na adrese 88"}, "NNNNNNNNNNNOOOOOOOOOOOOOONN"},
    {"CorselLorvinWrite", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CorselLorvinWrite", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"CorselLorvinWrite", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"Gensa6PRead", kNoAnswer, kFailed, {"Chyba při načítání flash - Keyboard reconfig"}, ""},
    {"Gensa6PRead", kWrongCode, kDone, {}, ""},
    {"Gensa6PRead", kShortPayload, kDone, {}, ""},
    {"Gensa6PRead", kBadChecksum, kDone, {}, ""},
    {"Gensa6PRead", kWaitFrames, kDone, {}, ""},
    {"Gensa6PRead", kLineShort, kFailed, {"Chyba při načítání flash - Keyboard reconfig"}, ""},
    {"Gensa6PRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání flash - Keyboard reconfig"}, ""},
    {"Gensa6PRead", kFullBuffer, kDone, {}, ""},
    {"Gensa6PRead", kTwinId, kDone, {}, ""},
    {"Gensa6PRead", kChatty, kDone, {}, ""},
    {"Gensa6PWrite", kNoAnswer, kFailed, {"Chyba při zápisu FLASH"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNONNNNNNOONN"},
    {"Gensa6PWrite", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"Gensa6PWrite", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"Gensa6PWrite", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"Gensa6PWrite", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"Gensa6PWrite", kLineShort, kFailed, {"Chyba při zápisu FLASH"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNONNNNNNOONN"},
    {"Gensa6PWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu FLASH"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNONNNNNNOONN"},
    {"Gensa6PWrite", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"Gensa6PWrite", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"Gensa6PWrite", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"NerdaRK14Read", kNoAnswer, kFailed, {"Chyba při načítání dat z FLASH"}, ""},
    {"NerdaRK14Read", kWrongCode, kDone, {}, ""},
    {"NerdaRK14Read", kShortPayload, kDone, {}, ""},
    {"NerdaRK14Read", kBadChecksum, kDone, {}, ""},
    {"NerdaRK14Read", kWaitFrames, kDone, {}, ""},
    {"NerdaRK14Read", kLineShort, kFailed, {"Chyba při načítání dat z FLASH"}, ""},
    {"NerdaRK14Read", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat z FLASH"}, ""},
    {"NerdaRK14Read", kFullBuffer, kDone, {}, ""},
    {"NerdaRK14Read", kTwinId, kDone, {}, ""},
    {"NerdaRK14Read", kChatty, kDone, {}, ""},
    {"NerdaRK14Write", kNoAnswer, kFailed, {"Chyba při zápisu dat do FLASH na adrese 128"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"NerdaRK14Write", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"NerdaRK14Write", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"NerdaRK14Write", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"NerdaRK14Write", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"NerdaRK14Write", kLineShort, kFailed, {"Chyba při zápisu dat do FLASH na adrese 128"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"NerdaRK14Write", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu dat do FLASH na adrese 128"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"NerdaRK14Write", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"NerdaRK14Write", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"NerdaRK14Write", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    // A 16-byte image is two blocks: a twin that joins halfway answers the second.
    {"BastraBixRead", kNoAnswer, kFailed, {"Chyba při načítání dat"}, ""},
    {"BastraBixRead", kWrongCode, kDone, {}, ""},
    {"BastraBixRead", kShortPayload, kDone, {}, ""},
    {"BastraBixRead", kBadChecksum, kDone, {}, ""},
    {"BastraBixRead", kWaitFrames, kDone, {}, ""},
    {"BastraBixRead", kLineShort, kFailed, {"Chyba při načítání dat"}, ""},
    {"BastraBixRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat"}, ""},
    {"BastraBixRead", kFullBuffer, kDone, {}, ""},
    {"BastraBixRead", kTwinId, kFailed, {"Chyba při načítání dat"}, ""},
    {"BastraBixRead", kChatty, kDone, {}, ""},
    {"BastraBixWrite", kNoAnswer, kFailed, {"Chyba při zápisu dat na adrese 0"}, "OO"},
    {"BastraBixWrite", kWrongCode, kDone, {}, "NN"},
    {"BastraBixWrite", kShortPayload, kDone, {}, "NN"},
    {"BastraBixWrite", kBadChecksum, kDone, {}, "NN"},
    {"BastraBixWrite", kWaitFrames, kDone, {}, "NN"},
    {"BastraBixWrite", kLineShort, kFailed, {"Chyba při zápisu dat na adrese 0"}, "OO"},
    {"BastraBixWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu dat na adrese 0"}, "OO"},
    {"BastraBixWrite", kFullBuffer, kDone, {}, "NN"},
    {"BastraBixWrite", kTwinId, kFailed, {"Chyba při zápisu dat na adrese 0"}, "OO"},
    {"BastraBixWrite", kChatty, kDone, {}, "NN"},
    {"TelefonBix23Read", kNoAnswer, kFailed, {"Chyba při načítání dat"}, ""},
    {"TelefonBix23Read", kWrongCode, kDone, {}, ""},
    {"TelefonBix23Read", kShortPayload, kDone, {}, ""},
    {"TelefonBix23Read", kBadChecksum, kDone, {}, ""},
    {"TelefonBix23Read", kWaitFrames, kDone, {}, ""},
    {"TelefonBix23Read", kLineShort, kFailed, {"Chyba při načítání dat"}, ""},
    {"TelefonBix23Read", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat"}, ""},
    {"TelefonBix23Read", kFullBuffer, kDone, {}, ""},
    {"TelefonBix23Read", kTwinId, kDone, {}, ""},
    {"TelefonBix23Read", kChatty, kDone, {}, ""},
    {"TelefonBix23Write", kNoAnswer, kFailed, {"Chyba při zápisu dat na adrese 8"}, "NNOONN"},
    {"TelefonBix23Write", kWrongCode, kDone, {}, "NNNNNN"},
    {"TelefonBix23Write", kShortPayload, kDone, {}, "NNNNNN"},
    {"TelefonBix23Write", kBadChecksum, kDone, {}, "NNNNNN"},
    {"TelefonBix23Write", kWaitFrames, kDone, {}, "NNNNNN"},
    {"TelefonBix23Write", kLineShort, kFailed, {"Chyba při zápisu dat na adrese 8"}, "NOOONN"},
    {"TelefonBix23Write", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu dat na adrese 8"}, "NOOONN"},
    {"TelefonBix23Write", kFullBuffer, kDone, {}, "NNNNNN"},
    {"TelefonBix23Write", kTwinId, kDone, {}, "NNNNNN"},
    {"TelefonBix23Write", kChatty, kDone, {}, "NNNNNN"},
    {"TelefonBix23CorselRead", kNoAnswer, kFailed, {"Chyba při načítání dat"}, ""},
    {"TelefonBix23CorselRead", kWrongCode, kDone, {}, ""},
    {"TelefonBix23CorselRead", kShortPayload, kDone, {}, ""},
    {"TelefonBix23CorselRead", kBadChecksum, kDone, {}, ""},
    {"TelefonBix23CorselRead", kWaitFrames, kDone, {}, ""},
    {"TelefonBix23CorselRead", kLineShort, kFailed, {"Chyba při načítání dat"}, ""},
    {"TelefonBix23CorselRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat"}, ""},
    {"TelefonBix23CorselRead", kFullBuffer, kDone, {}, ""},
    {"TelefonBix23CorselRead", kTwinId, kDone, {}, ""},
    {"TelefonBix23CorselRead", kChatty, kDone, {}, ""},
    {"TelefonBix23CorselWrite", kNoAnswer, kFailed, {"Chyba při zápisu dat na adrese 8"}, "NNOONN"},
    {"TelefonBix23CorselWrite", kWrongCode, kDone, {}, "NNNNNN"},
    {"TelefonBix23CorselWrite", kShortPayload, kDone, {}, "NNNNNN"},
    {"TelefonBix23CorselWrite", kBadChecksum, kDone, {}, "NNNNNN"},
    {"TelefonBix23CorselWrite", kWaitFrames, kDone, {}, "NNNNNN"},
    {"TelefonBix23CorselWrite", kLineShort, kFailed, {"Chyba při zápisu dat na adrese 8"}, "NOOONN"},
    {"TelefonBix23CorselWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu dat na adrese 8"}, "NOOONN"},
    {"TelefonBix23CorselWrite", kFullBuffer, kDone, {}, "NNNNNN"},
    {"TelefonBix23CorselWrite", kTwinId, kDone, {}, "NNNNNN"},
    {"TelefonBix23CorselWrite", kChatty, kDone, {}, "NNNNNN"},
    {"NB4Read", kNoAnswer, kFailed, {"Chyba při načítání dat"}, ""},
    {"NB4Read", kWrongCode, kDone, {}, ""},
    {"NB4Read", kShortPayload, kDone, {}, ""},
    {"NB4Read", kBadChecksum, kDone, {}, ""},
    {"NB4Read", kWaitFrames, kDone, {}, ""},
    {"NB4Read", kLineShort, kFailed, {"Chyba při načítání dat"}, ""},
    {"NB4Read", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat"}, ""},
    {"NB4Read", kFullBuffer, kDone, {}, ""},
    {"NB4Read", kTwinId, kDone, {}, ""},
    {"NB4Read", kChatty, kDone, {}, ""},
    {"NB4Write", kNoAnswer, kFailed, {"Chyba při zápisu dat na adrese 48"}, "NNNNNNNNNNNNNNN"},
    {"NB4Write", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"NB4Write", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"NB4Write", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"NB4Write", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"NB4Write", kLineShort, kFailed, {"Chyba při zápisu dat na adrese 48"}, "NNNNNNNNNNNNNNN"},
    {"NB4Write", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu dat na adrese 48"}, "NNNNNNNNNNNNNNN"},
    {"NB4Write", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"NB4Write", kTwinId, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"NB4Write", kChatty, kDone, {}, "NNNNNNNNNNNNNNN"},
    {"GensaBixRead", kNoAnswer, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"GensaBixRead", kWrongCode, kDone, {}, ""},
    {"GensaBixRead", kShortPayload, kDone, {}, ""},
    {"GensaBixRead", kBadChecksum, kDone, {}, ""},
    {"GensaBixRead", kWaitFrames, kDone, {}, ""},
    {"GensaBixRead", kLineShort, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"GensaBixRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat z EEPROM"}, ""},
    {"GensaBixRead", kFullBuffer, kDone, {}, ""},
    {"GensaBixRead", kTwinId, kDone, {}, ""},
    {"GensaBixRead", kChatty, kDone, {}, ""},
    {"GensaBixWrite", kNoAnswer, kFailed, {"Chyba při zápisu do EEPROM na adrese 216"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNONNNNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOO"},
    {"GensaBixWrite", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaBixWrite", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaBixWrite", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaBixWrite", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaBixWrite", kLineShort, kFailed, {"Chyba při zápisu do EEPROM na adrese 216"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNONNNNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOO"},
    {"GensaBixWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu do EEPROM na adrese 216"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNONNNNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOO"},
    {"GensaBixWrite", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaBixWrite", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaBixWrite", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaBixDiruRead", kNoAnswer, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"GensaBixDiruRead", kWrongCode, kDone, {}, ""},
    {"GensaBixDiruRead", kShortPayload, kDone, {}, ""},
    {"GensaBixDiruRead", kBadChecksum, kDone, {}, ""},
    {"GensaBixDiruRead", kWaitFrames, kDone, {}, ""},
    {"GensaBixDiruRead", kLineShort, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"GensaBixDiruRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat z EEPROM"}, ""},
    {"GensaBixDiruRead", kFullBuffer, kDone, {}, ""},
    {"GensaBixDiruRead", kTwinId, kDone, {}, ""},
    {"GensaBixDiruRead", kChatty, kDone, {}, ""},
    {"GensaBixDiruWrite", kNoAnswer, kFailed, {"Chyba při zápisu do EEPROM na adrese 216"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNONNNNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOO"},
    {"GensaBixDiruWrite", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaBixDiruWrite", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaBixDiruWrite", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaBixDiruWrite", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaBixDiruWrite", kLineShort, kFailed, {"Chyba při zápisu do EEPROM na adrese 216"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNONNNNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOO"},
    {"GensaBixDiruWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu do EEPROM na adrese 216"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNONNNNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOO"},
    {"GensaBixDiruWrite", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaBixDiruWrite", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaBixDiruWrite", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinKXRead", kNoAnswer, kFailed, {"Chyba při načítání konfigurace"}, ""},
    {"GensaLorvinKXRead", kWrongCode, kDone, {}, ""},
    {"GensaLorvinKXRead", kShortPayload, kDone, {}, ""},
    {"GensaLorvinKXRead", kBadChecksum, kDone, {}, ""},
    {"GensaLorvinKXRead", kWaitFrames, kDone, {}, ""},
    {"GensaLorvinKXRead", kLineShort, kFailed, {"Chyba při načítání konfigurace"}, ""},
    {"GensaLorvinKXRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání konfigurace"}, ""},
    {"GensaLorvinKXRead", kFullBuffer, kDone, {}, ""},
    {"GensaLorvinKXRead", kTwinId, kDone, {}, ""},
    {"GensaLorvinKXRead", kChatty, kDone, {}, ""},
    {"GensaLorvinKXWrite", kNoAnswer, kFailed, {"Chyba při zápisu dat na adrese 192"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinKXWrite", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinKXWrite", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinKXWrite", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinKXWrite", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinKXWrite", kLineShort, kFailed, {"Chyba při zápisu dat na adrese 192"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinKXWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu dat na adrese 192"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinKXWrite", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinKXWrite", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinKXWrite", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinRead", kNoAnswer, kFailed, {"Chyba při načítání dat"}, ""},
    {"GensaLorvinRead", kWrongCode, kDone, {}, ""},
    {"GensaLorvinRead", kShortPayload, kDone, {}, ""},
    {"GensaLorvinRead", kBadChecksum, kDone, {}, ""},
    {"GensaLorvinRead", kWaitFrames, kDone, {}, ""},
    {"GensaLorvinRead", kLineShort, kFailed, {"Chyba při načítání dat"}, ""},
    {"GensaLorvinRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat"}, ""},
    {"GensaLorvinRead", kFullBuffer, kDone, {}, ""},
    {"GensaLorvinRead", kTwinId, kDone, {}, ""},
    {"GensaLorvinRead", kChatty, kDone, {}, ""},
    {"GensaLorvinWrite", kNoAnswer, kFailed, {"Chyba při zápisu dat na adrese 496"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOONNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinWrite", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinWrite", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinWrite", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinWrite", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinWrite", kLineShort, kFailed, {"Chyba při zápisu dat na adrese 496"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOONNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu dat na adrese 496"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOONNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinWrite", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinWrite", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinWrite", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaZRRead", kNoAnswer, kFailed, {"Chyba při načítání dat z FLASH"}, ""},
    {"GensaZRRead", kWrongCode, kDone, {}, ""},
    {"GensaZRRead", kShortPayload, kDone, {}, ""},
    {"GensaZRRead", kBadChecksum, kDone, {}, ""},
    {"GensaZRRead", kWaitFrames, kDone, {}, ""},
    {"GensaZRRead", kLineShort, kFailed, {"Chyba při načítání dat z FLASH"}, ""},
    {"GensaZRRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat z FLASH"}, ""},
    {"GensaZRRead", kFullBuffer, kDone, {}, ""},
    {"GensaZRRead", kTwinId, kDone, {}, ""},
    {"GensaZRRead", kChatty, kDone, {}, ""},
    {"GensaZRWrite", kNoAnswer, kFailed, {"Chyba při zápisu do FLASH na adrese 64"}, "NNNNNNNNNNNNNNNNNNXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
    {"GensaZRWrite", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaZRWrite", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaZRWrite", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaZRWrite", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaZRWrite", kLineShort, kFailed, {"Chyba při zápisu do FLASH na adrese 64"}, "NNNNNNNNNNNNNNNNXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
    {"GensaZRWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu do FLASH na adrese 64"}, "NNNNNNNNNNNNNNNNXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
    {"GensaZRWrite", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaZRWrite", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaZRWrite", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"ConfigureAll", kNoAnswer, kFailed, {"Chyba při zápisu dat"}, "NOO"},
    {"ConfigureAll", kWrongCode, kDone, {}, "NNN"},
    {"ConfigureAll", kShortPayload, kDone, {}, "NNN"},
    {"ConfigureAll", kBadChecksum, kDone, {}, "NNN"},
    {"ConfigureAll", kWaitFrames, kDone, {}, "NNN"},
    {"ConfigureAll", kLineShort, kFailed, {"Chyba při zápisu dat"}, "OOO"},
    {"ConfigureAll", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu dat"}, "OOO"},
    {"ConfigureAll", kFullBuffer, kDone, {}, "NNN"},
    {"ConfigureAll", kTwinId, kDone, {}, "NNN"},
    {"ConfigureAll", kChatty, kDone, {}, "NNN"},
    {"ReaderLogin", kNoAnswer, kFailed, {"Chyba při pokusu o přístup"}, ""},
    {"ReaderLogin", kWrongCode, kFailed, {"Přístup zamítnut"}, ""},
    {"ReaderLogin", kShortPayload, kDone, {}, ""},
    {"ReaderLogin", kBadChecksum, kDone, {}, ""},
    {"ReaderLogin", kWaitFrames, kDone, {}, ""},
    {"ReaderLogin", kLineShort, kFailed, {"Chyba při pokusu o přístup"}, ""},
    {"ReaderLogin", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při pokusu o přístup"}, ""},
    {"ReaderLogin", kFullBuffer, kDone, {}, ""},
    {"ReaderLogin", kTwinId, kFailed, {"Chyba při pokusu o přístup"}, ""},
    {"ReaderLogin", kChatty, kDone, {}, ""},
    {"I2CButtonAddress", kNoAnswer, kFailed, {}, ""},
    {"I2CButtonAddress", kWrongCode, kFailed, {}, ""},
    {"I2CButtonAddress", kShortPayload, kDone, {}, ""},
    {"I2CButtonAddress", kBadChecksum, kDone, {}, ""},
    {"I2CButtonAddress", kWaitFrames, kDone, {}, ""},
    {"I2CButtonAddress", kLineShort, kFailed, {}, ""},
    {"I2CButtonAddress", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"I2CButtonAddress", kFullBuffer, kFailed, {}, ""},
    {"I2CButtonAddress", kTwinId, kFailed, {}, ""},
    {"I2CButtonAddress", kChatty, kDone, {}, ""},
    {"PanelSetClock", kNoAnswer, kFailed, {"Chyba při nastavování času"}, ""},
    {"PanelSetClock", kWrongCode, kFailed, {"Chyba při nastavování času"}, ""},
    {"PanelSetClock", kShortPayload, kDone, {}, ""},
    {"PanelSetClock", kBadChecksum, kDone, {}, ""},
    {"PanelSetClock", kWaitFrames, kDone, {}, ""},
    {"PanelSetClock", kLineShort, kFailed, {"Chyba při nastavování času"}, ""},
    {"PanelSetClock", kUnplug, kFailed, {"UsbWrite - General IO error...", "USB konfigurátor neodpovídá, zkuste to znovu"}, ""},
    {"PanelSetClock", kFullBuffer, kFailed, {"Chyba při nastavování času"}, ""},
    {"PanelSetClock", kTwinId, kFailed, {"Chyba při nastavování času"}, ""},
    {"PanelSetClock", kChatty, kDone, {}, ""},
    {"GSMOverviewRead", kNoAnswer, kFailed, {"Chyba při načítání přehledu na adrese 960"}, ""},
    {"GSMOverviewRead", kWrongCode, kDone, {}, ""},
    {"GSMOverviewRead", kShortPayload, kDone, {}, ""},
    {"GSMOverviewRead", kBadChecksum, kDone, {}, ""},
    {"GSMOverviewRead", kWaitFrames, kDone, {}, ""},
    {"GSMOverviewRead", kLineShort, kFailed, {"Chyba při načítání přehledu na adrese 960"}, ""},
    {"GSMOverviewRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání přehledu na adrese 960"}, ""},
    {"GSMOverviewRead", kFullBuffer, kDone, {}, ""},
    {"GSMOverviewRead", kTwinId, kFailed, {"Chyba při načítání přehledu na adrese 960"}, ""},
    {"GSMOverviewRead", kChatty, kDone, {}, ""},
    {"GSMRecordErase", kNoAnswer, kFailed, {"Chyba při vymazání paměti"}, ""},
    {"GSMRecordErase", kWrongCode, kDone, {}, ""},
    {"GSMRecordErase", kShortPayload, kDone, {}, ""},
    {"GSMRecordErase", kBadChecksum, kDone, {}, ""},
    {"GSMRecordErase", kWaitFrames, kDone, {}, ""},
    {"GSMRecordErase", kLineShort, kFailed, {"Chyba při vymazání paměti"}, ""},
    {"GSMRecordErase", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při vymazání paměti"}, ""},
    {"GSMRecordErase", kFullBuffer, kDone, {}, ""},
    {"GSMRecordErase", kTwinId, kFailed, {"Chyba při vymazání paměti"}, ""},
    {"GSMRecordErase", kChatty, kDone, {}, ""},
    {"GSMStatusPoll", kNoAnswer, kDone, {}, ""},
    {"GSMStatusPoll", kWrongCode, kDone, {}, ""},
    {"GSMStatusPoll", kShortPayload, kDone, {}, ""},
    {"GSMStatusPoll", kBadChecksum, kDone, {}, ""},
    {"GSMStatusPoll", kWaitFrames, kDone, {}, ""},
    {"GSMStatusPoll", kLineShort, kDone, {}, ""},
    {"GSMStatusPoll", kUnplug, kDone, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"GSMStatusPoll", kFullBuffer, kDone, {}, ""},
    {"GSMStatusPoll", kTwinId, kDone, {}, ""},
    {"GSMStatusPoll", kChatty, kDone, {}, ""},
    {"GSMInputsPoll", kNoAnswer, kFailed, {}, ""},
    {"GSMInputsPoll", kWrongCode, kFailed, {}, ""},
    {"GSMInputsPoll", kShortPayload, kDone, {}, ""},
    {"GSMInputsPoll", kBadChecksum, kDone, {}, ""},
    {"GSMInputsPoll", kWaitFrames, kDone, {}, ""},
    {"GSMInputsPoll", kLineShort, kFailed, {}, ""},
    {"GSMInputsPoll", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"GSMInputsPoll", kFullBuffer, kFailed, {}, ""},
    {"GSMInputsPoll", kTwinId, kFailed, {}, ""},
    {"GSMInputsPoll", kChatty, kDone, {}, ""},
    {"GSMOutputs", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GSMOutputs", kWrongCode, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GSMOutputs", kShortPayload, kDone, {}, ""},
    {"GSMOutputs", kBadChecksum, kDone, {}, ""},
    {"GSMOutputs", kWaitFrames, kDone, {}, ""},
    {"GSMOutputs", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GSMOutputs", kUnplug, kFailed, {"UsbGetStatus - General IO error...", "Nepodařilo se odeslat požadavek"}, ""},
    {"GSMOutputs", kFullBuffer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GSMOutputs", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GSMOutputs", kChatty, kDone, {}, ""},
    {"CallPoll", kNoAnswer, kFailed, {}, ""},
    {"CallPoll", kWrongCode, kDone, {}, ""},
    {"CallPoll", kShortPayload, kDone, {}, ""},
    {"CallPoll", kBadChecksum, kDone, {}, ""},
    {"CallPoll", kWaitFrames, kDone, {}, ""},
    {"CallPoll", kLineShort, kFailed, {}, ""},
    {"CallPoll", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"CallPoll", kFullBuffer, kFailed, {}, ""},
    {"CallPoll", kTwinId, kDone, {}, ""},
    {"CallPoll", kChatty, kDone, {}, ""},
    {"CardUpload", kNoAnswer, kFailed, {"Zařízení nepotvrdilo zápis pro 1"}, ""},
    {"CardUpload", kWrongCode, kFailed, {"Zařízení odpovědělo chybně:99 mělo být:45"}, ""},
    {"CardUpload", kShortPayload, kDone, {}, ""},
    {"CardUpload", kBadChecksum, kDone, {}, ""},
    {"CardUpload", kWaitFrames, kDone, {}, ""},
    {"CardUpload", kLineShort, kFailed, {"Zařízení nepotvrdilo zápis pro 1"}, ""},
    {"CardUpload", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Zařízení neodpovídá"}, ""},
    {"CardUpload", kFullBuffer, kFailed, {"Zařízení nepotvrdilo zápis pro 1"}, ""},
    {"CardUpload", kTwinId, kFailed, {"Zařízení nepotvrdilo zápis pro 1"}, ""},
    {"CardUpload", kChatty, kDone, {}, ""},
    {"LastChipQuery", kNoAnswer, kFailed, {"Nepříšla odpověď čipu"}, ""},
    {"LastChipQuery", kWrongCode, kFailed, {"Nepříšla odpověď čipu"}, ""},
    {"LastChipQuery", kShortPayload, kDone, {}, ""},
    {"LastChipQuery", kBadChecksum, kDone, {}, ""},
    {"LastChipQuery", kWaitFrames, kDone, {}, ""},
    {"LastChipQuery", kLineShort, kFailed, {"Nepotvrzen příkaz pro zjištění čipu"}, ""},
    {"LastChipQuery", kUnplug, kFailed, {"UsbGetStatus - General IO error...", "Nepotvrzen příkaz pro zjištění čipu"}, ""},
    {"LastChipQuery", kFullBuffer, kDone, {}, ""},
    {"LastChipQuery", kTwinId, kFailed, {"Nepříšla odpověď čipu"}, ""},
    {"LastChipQuery", kChatty, kDone, {}, ""},
    {"HwIdChange", kNoAnswer, kDone, {}, ""},
    {"HwIdChange", kWrongCode, kFailed, {"Žádné zařízení nepotvrdilo změnu ID"}, ""},
    {"HwIdChange", kShortPayload, kDone, {}, ""},
    {"HwIdChange", kBadChecksum, kDone, {}, ""},
    {"HwIdChange", kWaitFrames, kDone, {}, ""},
    {"HwIdChange", kLineShort, kFailed, {"Žádné zařízení nepotvrdilo změnu ID"}, ""},
    {"HwIdChange", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Žádné zařízení nepotvrdilo změnu ID"}, ""},
    {"HwIdChange", kFullBuffer, kDone, {}, ""},
    {"HwIdChange", kTwinId, kFailed, {"Žádné zařízení nepotvrdilo změnu ID"}, ""},
    {"HwIdChange", kChatty, kFailed, {"Žádné zařízení nepotvrdilo změnu ID"}, ""},
    {"BusStatistics", kNoAnswer, kFailed, {}, ""},
    {"BusStatistics", kWrongCode, kFailed, {}, ""},
    {"BusStatistics", kShortPayload, kDone, {}, ""},
    {"BusStatistics", kBadChecksum, kDone, {}, ""},
    {"BusStatistics", kWaitFrames, kDone, {}, ""},
    {"BusStatistics", kLineShort, kFailed, {}, ""},
    {"BusStatistics", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"BusStatistics", kFullBuffer, kFailed, {}, ""},
    {"BusStatistics", kTwinId, kFailed, {}, ""},
    {"BusStatistics", kChatty, kDone, {}, ""},
    {"LineMeasurement", kNoAnswer, kFailed, {}, ""},
    {"LineMeasurement", kWrongCode, kDone, {}, ""},
    {"LineMeasurement", kShortPayload, kDone, {}, ""},
    {"LineMeasurement", kBadChecksum, kDone, {}, ""},
    {"LineMeasurement", kWaitFrames, kDone, {}, ""},
    {"LineMeasurement", kLineShort, kFailed, {}, ""},
    {"LineMeasurement", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"LineMeasurement", kFullBuffer, kDone, {}, ""},
    {"LineMeasurement", kTwinId, kFailed, {}, ""},
    {"LineMeasurement", kChatty, kDone, {}, ""},
    {"Acoustics", kNoAnswer, kFailed, {"Zařízení neodpovídá"}, ""},
    {"Acoustics", kWrongCode, kFailed, {"Funkce není podporována"}, ""},
    {"Acoustics", kShortPayload, kDone, {}, ""},
    {"Acoustics", kBadChecksum, kDone, {}, ""},
    {"Acoustics", kWaitFrames, kDone, {}, ""},
    {"Acoustics", kLineShort, kFailed, {"Zařízení neodpovídá"}, ""},
    {"Acoustics", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při čtení vzorků z konfigurátoru"}, ""},
    {"Acoustics", kFullBuffer, kFailed, {"Zařízení neodpovídá"}, ""},
    {"Acoustics", kTwinId, kFailed, {"Zařízení neodpovídá"}, ""},
    {"Acoustics", kChatty, kFailed, {"Zařízení neodpovídá"}, ""},
    {"KXServisBlocks", kNoAnswer, kFailed, {"Chyba při čtení na adrese 1024"}, ""},
    {"KXServisBlocks", kWrongCode, kFailed, {"Chyba při čtení na adrese 1024"}, ""},
    {"KXServisBlocks", kShortPayload, kDone, {}, ""},
    {"KXServisBlocks", kBadChecksum, kDone, {}, ""},
    {"KXServisBlocks", kWaitFrames, kDone, {}, ""},
    {"KXServisBlocks", kLineShort, kFailed, {"Chyba při čtení na adrese 1024"}, ""},
    {"KXServisBlocks", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při čtení na adrese 1024"}, ""},
    {"KXServisBlocks", kFullBuffer, kDone, {}, ""},
    {"KXServisBlocks", kTwinId, kFailed, {"Chyba při čtení na adrese 1024"}, ""},
    {"KXServisBlocks", kChatty, kDone, {}, ""},
    {"KXSpectrumWrite", kNoAnswer, kFailed, {"Chyba při zápisu na adrese 256"}, ""},
    {"KXSpectrumWrite", kWrongCode, kFailed, {"Chyba při zápisu na adrese 256"}, ""},
    {"KXSpectrumWrite", kShortPayload, kDone, {}, ""},
    {"KXSpectrumWrite", kBadChecksum, kDone, {}, ""},
    {"KXSpectrumWrite", kWaitFrames, kDone, {}, ""},
    {"KXSpectrumWrite", kLineShort, kFailed, {"Chyba při zápisu na adrese 256"}, ""},
    {"KXSpectrumWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu na adrese 256"}, ""},
    {"KXSpectrumWrite", kFullBuffer, kDone, {}, ""},
    {"KXSpectrumWrite", kTwinId, kFailed, {"Chyba při zápisu na adrese 256"}, ""},
    {"KXSpectrumWrite", kChatty, kDone, {}, ""},
    {"KXSelfTest", kNoAnswer, kFailed, {}, ""},
    {"KXSelfTest", kWrongCode, kFailed, {}, ""},
    {"KXSelfTest", kShortPayload, kDone, {}, ""},
    {"KXSelfTest", kBadChecksum, kDone, {}, ""},
    {"KXSelfTest", kWaitFrames, kDone, {}, ""},
    {"KXSelfTest", kLineShort, kFailed, {}, ""},
    {"KXSelfTest", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"KXSelfTest", kFullBuffer, kDone, {}, ""},
    {"KXSelfTest", kTwinId, kFailed, {}, ""},
    {"KXSelfTest", kChatty, kFailed, {}, ""},
    {"KameraRead", kNoAnswer, kFailed, {"Chyba při načítání dat"}, ""},
    {"KameraRead", kWrongCode, kDone, {}, ""},
    {"KameraRead", kShortPayload, kDone, {}, ""},
    {"KameraRead", kBadChecksum, kDone, {}, ""},
    {"KameraRead", kWaitFrames, kDone, {}, ""},
    {"KameraRead", kLineShort, kFailed, {"Chyba při načítání dat"}, ""},
    {"KameraRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat"}, ""},
    {"KameraRead", kFullBuffer, kDone, {}, ""},
    {"KameraRead", kTwinId, kDone, {}, ""},
    {"KameraRead", kChatty, kDone, {}, ""},
    {"KameraWrite", kNoAnswer, kFailed, {"Chyba při zápisu dat na adrese 8"}, "NNOONN"},
    {"KameraWrite", kWrongCode, kDone, {}, "NNNNNN"},
    {"KameraWrite", kShortPayload, kDone, {}, "NNNNNN"},
    {"KameraWrite", kBadChecksum, kDone, {}, "NNNNNN"},
    {"KameraWrite", kWaitFrames, kDone, {}, "NNNNNN"},
    {"KameraWrite", kLineShort, kFailed, {"Chyba při zápisu dat na adrese 8"}, "NOOONN"},
    {"KameraWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu dat na adrese 8"}, "NOOONN"},
    {"KameraWrite", kFullBuffer, kDone, {}, "NNNNNN"},
    {"KameraWrite", kTwinId, kDone, {}, "NNNNNN"},
    {"KameraWrite", kChatty, kDone, {}, "NNNNNN"},
    {"BranaRead", kNoAnswer, kFailed, {"Chyba při načítání dat"}, ""},
    {"BranaRead", kWrongCode, kDone, {}, ""},
    {"BranaRead", kShortPayload, kDone, {}, ""},
    {"BranaRead", kBadChecksum, kDone, {}, ""},
    {"BranaRead", kWaitFrames, kDone, {}, ""},
    {"BranaRead", kLineShort, kFailed, {"Chyba při načítání dat"}, ""},
    {"BranaRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat"}, ""},
    {"BranaRead", kFullBuffer, kDone, {}, ""},
    {"BranaRead", kTwinId, kDone, {}, ""},
    {"BranaRead", kChatty, kDone, {}, ""},
    {"BranaWrite", kNoAnswer, kFailed, {"Chyba při zápisu dat na adrese 0"}, "NOO"},
    {"BranaWrite", kWrongCode, kDone, {}, "NNN"},
    {"BranaWrite", kShortPayload, kDone, {}, "NNN"},
    {"BranaWrite", kBadChecksum, kDone, {}, "NNN"},
    {"BranaWrite", kWaitFrames, kDone, {}, "NNN"},
    {"BranaWrite", kLineShort, kFailed, {"Chyba při zápisu dat na adrese 0"}, "OOO"},
    {"BranaWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu dat na adrese 0"}, "OOO"},
    {"BranaWrite", kFullBuffer, kDone, {}, "NNN"},
    {"BranaWrite", kTwinId, kDone, {}, "NNN"},
    {"BranaWrite", kChatty, kDone, {}, "NNN"},
    {"GSMRead", kNoAnswer, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"GSMRead", kWrongCode, kDone, {}, ""},
    {"GSMRead", kShortPayload, kDone, {}, ""},
    {"GSMRead", kBadChecksum, kDone, {}, ""},
    {"GSMRead", kWaitFrames, kDone, {}, ""},
    {"GSMRead", kLineShort, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"GSMRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat z EEPROM"}, ""},
    {"GSMRead", kFullBuffer, kDone, {}, ""},
    {"GSMRead", kTwinId, kDone, {}, ""},
    {"GSMRead", kChatty, kDone, {}, ""},
    {"GSMWrite", kNoAnswer, kFailed, {"Chyba při zápisu do EEPROM na adrese 56"}, "NNNNNNNNNNONNNNOON"},
    {"GSMWrite", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNN"},
    {"GSMWrite", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNN"},
    {"GSMWrite", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNN"},
    {"GSMWrite", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNN"},
    {"GSMWrite", kLineShort, kFailed, {"Chyba při zápisu do EEPROM na adrese 56"}, "NNNNNNNNNNONNNNOON"},
    {"GSMWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu do EEPROM na adrese 56"}, "NNNNNNNNNNONNNNOON"},
    {"GSMWrite", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNN"},
    {"GSMWrite", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNN"},
    {"GSMWrite", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNN"},
    {"RU5Read", kNoAnswer, kFailed, {"Chyba při načítání dat"}, ""},
    {"RU5Read", kWrongCode, kDone, {}, ""},
    {"RU5Read", kShortPayload, kDone, {}, ""},
    {"RU5Read", kBadChecksum, kDone, {}, ""},
    {"RU5Read", kWaitFrames, kDone, {}, ""},
    {"RU5Read", kLineShort, kFailed, {"Chyba při načítání dat"}, ""},
    {"RU5Read", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat"}, ""},
    {"RU5Read", kFullBuffer, kDone, {}, ""},
    {"RU5Read", kTwinId, kDone, {}, ""},
    {"RU5Read", kChatty, kDone, {}, ""},
    {"RU5Write", kNoAnswer, kFailed, {"Chyba při zápisu dat na adrese 48"}, "NNNNNNNOOOOOOOOO"},
    {"RU5Write", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNN"},
    {"RU5Write", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNN"},
    {"RU5Write", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNN"},
    {"RU5Write", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNN"},
    {"RU5Write", kLineShort, kFailed, {"Chyba při zápisu dat na adrese 48"}, "NNNNNNOOOOOOOOOO"},
    {"RU5Write", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu dat na adrese 48"}, "NNNNNNOOOOOOOOOO"},
    {"RU5Write", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNN"},
    {"RU5Write", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNN"},
    {"RU5Write", kChatty, kDone, {}, "NNNNNNNNNNNNNNNN"},
    {"GXLRead", kNoAnswer, kFailed, {"Chyba při načítání dat"}, ""},
    {"GXLRead", kWrongCode, kDone, {}, ""},
    {"GXLRead", kShortPayload, kDone, {}, ""},
    {"GXLRead", kBadChecksum, kDone, {}, ""},
    {"GXLRead", kWaitFrames, kDone, {}, ""},
    {"GXLRead", kLineShort, kFailed, {"Chyba při načítání dat"}, ""},
    {"GXLRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat"}, ""},
    {"GXLRead", kFullBuffer, kDone, {}, ""},
    {"GXLRead", kTwinId, kDone, {}, ""},
    {"GXLRead", kChatty, kDone, {}, ""},
    {"GXLWrite", kNoAnswer, kFailed, {"Chyba při zápisu dat na adrese 16"}, "NNNNNN"},
    {"GXLWrite", kWrongCode, kDone, {}, "NNNNNN"},
    {"GXLWrite", kShortPayload, kDone, {}, "NNNNNN"},
    {"GXLWrite", kBadChecksum, kDone, {}, "NNNNNN"},
    {"GXLWrite", kWaitFrames, kDone, {}, "NNNNNN"},
    {"GXLWrite", kLineShort, kFailed, {"Chyba při zápisu dat na adrese 16"}, "NNOONN"},
    {"GXLWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu dat na adrese 16"}, "NNOONN"},
    {"GXLWrite", kFullBuffer, kDone, {}, "NNNNNN"},
    {"GXLWrite", kTwinId, kDone, {}, "NNNNNN"},
    {"GXLWrite", kChatty, kDone, {}, "NNNNNN"},
    {"ZdrojCasuRead", kNoAnswer, kFailed, {"Chyba při načítání dat"}, ""},
    {"ZdrojCasuRead", kWrongCode, kDone, {}, ""},
    {"ZdrojCasuRead", kShortPayload, kDone, {}, ""},
    {"ZdrojCasuRead", kBadChecksum, kDone, {}, ""},
    {"ZdrojCasuRead", kWaitFrames, kDone, {}, ""},
    {"ZdrojCasuRead", kLineShort, kFailed, {"Chyba při načítání dat"}, ""},
    {"ZdrojCasuRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat"}, ""},
    {"ZdrojCasuRead", kFullBuffer, kDone, {}, ""},
    {"ZdrojCasuRead", kTwinId, kFailed, {"Chyba při načítání dat"}, ""},
    {"ZdrojCasuRead", kChatty, kDone, {}, ""},
    {"ZdrojCasuWrite", kNoAnswer, kFailed, {"Chyba při zápisu dat na adrese 0"}, "O"},
    {"ZdrojCasuWrite", kWrongCode, kDone, {}, "N"},
    {"ZdrojCasuWrite", kShortPayload, kDone, {}, "N"},
    {"ZdrojCasuWrite", kBadChecksum, kDone, {}, "N"},
    {"ZdrojCasuWrite", kWaitFrames, kDone, {}, "N"},
    {"ZdrojCasuWrite", kLineShort, kFailed, {"Chyba při zápisu dat na adrese 0"}, "O"},
    {"ZdrojCasuWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu dat na adrese 0"}, "O"},
    {"ZdrojCasuWrite", kFullBuffer, kDone, {}, "N"},
    {"ZdrojCasuWrite", kTwinId, kFailed, {"Chyba při zápisu dat na adrese 0"}, "O"},
    {"ZdrojCasuWrite", kChatty, kDone, {}, "N"},
    {"TimeSourceClock", kNoAnswer, kFailed, {}, ""},
    {"TimeSourceClock", kWrongCode, kFailed, {}, ""},
    {"TimeSourceClock", kShortPayload, kDone, {}, ""},
    {"TimeSourceClock", kBadChecksum, kDone, {}, ""},
    {"TimeSourceClock", kWaitFrames, kDone, {}, ""},
    {"TimeSourceClock", kLineShort, kFailed, {}, ""},
    {"TimeSourceClock", kUnplug, kFailed, {"UsbGetStatus - General IO error..."}, ""},
    {"TimeSourceClock", kFullBuffer, kFailed, {}, ""},
    {"TimeSourceClock", kTwinId, kFailed, {}, ""},
    {"TimeSourceClock", kChatty, kDone, {}, ""},
    {"TimeSourceSetClock", kNoAnswer, kDone, {}, ""},
    {"TimeSourceSetClock", kWrongCode, kDone, {}, ""},
    {"TimeSourceSetClock", kShortPayload, kDone, {}, ""},
    {"TimeSourceSetClock", kBadChecksum, kDone, {}, ""},
    {"TimeSourceSetClock", kWaitFrames, kDone, {}, ""},
    {"TimeSourceSetClock", kLineShort, kFailed, {"Chyba při nastavení času"}, ""},
    {"TimeSourceSetClock", kUnplug, kFailed, {"UsbGetStatus - General IO error...", "Chyba při nastavení času"}, ""},
    {"TimeSourceSetClock", kFullBuffer, kDone, {}, ""},
    {"TimeSourceSetClock", kTwinId, kDone, {}, ""},
    {"TimeSourceSetClock", kChatty, kDone, {}, ""},
    {"ReaderPinsPoll", kNoAnswer, kFailed, {}, ""},
    {"ReaderPinsPoll", kWrongCode, kFailed, {}, ""},
    {"ReaderPinsPoll", kShortPayload, kDone, {}, ""},
    {"ReaderPinsPoll", kBadChecksum, kDone, {}, ""},
    {"ReaderPinsPoll", kWaitFrames, kDone, {}, ""},
    {"ReaderPinsPoll", kLineShort, kFailed, {}, ""},
    {"ReaderPinsPoll", kUnplug, kFailed, {"UsbGetStatus - General IO error..."}, ""},
    {"ReaderPinsPoll", kFullBuffer, kFailed, {}, ""},
    {"ReaderPinsPoll", kTwinId, kFailed, {}, ""},
    {"ReaderPinsPoll", kChatty, kDone, {}, ""},
    {"ReaderKXMeasure", kNoAnswer, kFailed, {}, ""},
    {"ReaderKXMeasure", kWrongCode, kFailed, {}, ""},
    {"ReaderKXMeasure", kShortPayload, kDone, {}, ""},
    {"ReaderKXMeasure", kBadChecksum, kDone, {}, ""},
    {"ReaderKXMeasure", kWaitFrames, kDone, {}, ""},
    {"ReaderKXMeasure", kLineShort, kFailed, {}, ""},
    {"ReaderKXMeasure", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"ReaderKXMeasure", kFullBuffer, kDone, {}, ""},
    {"ReaderKXMeasure", kTwinId, kFailed, {}, ""},
    {"ReaderKXMeasure", kChatty, kDone, {}, ""},
    {"FarelNearSpectrum", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek měření přeslechu"}, ""},
    {"FarelNearSpectrum", kWrongCode, kFailed, {"Nepodařilo se odeslat požadavek měření přeslechu"}, ""},
    {"FarelNearSpectrum", kShortPayload, kDone, {}, ""},
    {"FarelNearSpectrum", kBadChecksum, kDone, {}, ""},
    {"FarelNearSpectrum", kWaitFrames, kDone, {}, ""},
    {"FarelNearSpectrum", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek měření přeslechu"}, ""},
    {"FarelNearSpectrum", kUnplug, kFailed, {"UsbWrite - General IO error...", "Nepodařilo se odeslat požadavek měření přeslechu"}, ""},
    {"FarelNearSpectrum", kFullBuffer, kFailed, {"Nepodařilo se odeslat požadavek měření přeslechu"}, ""},
    {"FarelNearSpectrum", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek měření přeslechu"}, ""},
    {"FarelNearSpectrum", kChatty, kFailed, {"Nepodařilo se odeslat požadavek měření přeslechu"}, ""},
    {"NerdaNearSpectrum", kNoAnswer, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"NerdaNearSpectrum", kWrongCode, kDone, {}, ""},
    {"NerdaNearSpectrum", kShortPayload, kDone, {}, ""},
    {"NerdaNearSpectrum", kBadChecksum, kDone, {}, ""},
    {"NerdaNearSpectrum", kWaitFrames, kDone, {}, ""},
    {"NerdaNearSpectrum", kLineShort, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"NerdaNearSpectrum", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"NerdaNearSpectrum", kFullBuffer, kDone, {}, ""},
    {"NerdaNearSpectrum", kTwinId, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"NerdaNearSpectrum", kChatty, kDone, {}, ""},
    {"NerdaFrequency", kNoAnswer, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"NerdaFrequency", kWrongCode, kDone, {}, ""},
    {"NerdaFrequency", kShortPayload, kDone, {}, ""},
    {"NerdaFrequency", kBadChecksum, kDone, {}, ""},
    {"NerdaFrequency", kWaitFrames, kDone, {}, ""},
    {"NerdaFrequency", kLineShort, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"NerdaFrequency", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"NerdaFrequency", kFullBuffer, kDone, {}, ""},
    {"NerdaFrequency", kTwinId, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"NerdaFrequency", kChatty, kDone, {}, ""},
    {"CardListing", kNoAnswer, kFailed, {"Obsah SD karty se nepodařilo načíst"}, ""},
    {"CardListing", kWrongCode, kDone, {}, ""},
    {"CardListing", kShortPayload, kDone, {}, ""},
    {"CardListing", kBadChecksum, kDone, {}, ""},
    {"CardListing", kWaitFrames, kDone, {}, ""},
    {"CardListing", kLineShort, kFailed, {"Obsah SD karty se nepodařilo načíst"}, ""},
    {"CardListing", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Obsah SD karty se nepodařilo načíst"}, ""},
    {"CardListing", kFullBuffer, kDone, {}, ""},
    {"CardListing", kTwinId, kDone, {}, ""},
    {"CardListing", kChatty, kDone, {}, ""},
    {"CardCrc", kNoAnswer, kFailed, {"Kontrolní součet se nepodařilo ověřit", "Nemohu inicializovat konfiguraci pro zařízení 60"}, ""},
    {"CardCrc", kWrongCode, kFailed, {"Kontrolní součet se nepodařilo ověřit"}, ""},
    {"CardCrc", kShortPayload, kDone, {}, ""},
    {"CardCrc", kBadChecksum, kDone, {}, ""},
    {"CardCrc", kWaitFrames, kDone, {}, ""},
    {"CardCrc", kLineShort, kFailed, {"Kontrolní součet se nepodařilo ověřit", "Nemohu inicializovat konfiguraci pro zařízení 60"}, ""},
    {"CardCrc", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Kontrolní součet se nepodařilo ověřit"}, ""},
    {"CardCrc", kFullBuffer, kDone, {}, ""},
    {"CardCrc", kTwinId, kFailed, {"Nemohu inicializovat konfiguraci pro zařízení 60"}, ""},
    {"CardCrc", kChatty, kDone, {}, ""},
    {"CardDownload", kNoAnswer, kFailed, {"Chyba při čtení souboru. Opakovat", "Chyba při čtení souboru. Opakovat"}, ""},
    {"CardDownload", kWrongCode, kDone, {}, ""},
    {"CardDownload", kShortPayload, kDone, {}, ""},
    {"CardDownload", kBadChecksum, kDone, {}, ""},
    {"CardDownload", kWaitFrames, kDone, {}, ""},
    {"CardDownload", kLineShort, kFailed, {"Chyba při čtení souboru. Opakovat", "Chyba při čtení souboru. Opakovat"}, ""},
    {"CardDownload", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"CardDownload", kFullBuffer, kDone, {}, ""},
    {"CardDownload", kTwinId, kDone, {}, ""},
    {"CardDownload", kChatty, kDone, {}, ""},
    {"CardFileUpload", kNoAnswer, kFailed, {"Chyba při zápisu souboru. Opakovat", "Chyba při zápisu souboru. Opakovat"}, ""},
    {"CardFileUpload", kWrongCode, kDone, {}, ""},
    {"CardFileUpload", kShortPayload, kDone, {}, ""},
    {"CardFileUpload", kBadChecksum, kDone, {}, ""},
    {"CardFileUpload", kWaitFrames, kDone, {}, ""},
    {"CardFileUpload", kLineShort, kFailed, {"Chyba při zápisu souboru. Opakovat", "Chyba při zápisu souboru. Opakovat"}, ""},
    {"CardFileUpload", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"CardFileUpload", kFullBuffer, kDone, {}, ""},
    {"CardFileUpload", kTwinId, kDone, {}, ""},
    {"CardFileUpload", kChatty, kDone, {}, ""},
    {"KXFrequency", kNoAnswer, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"KXFrequency", kWrongCode, kDone, {}, ""},
    {"KXFrequency", kShortPayload, kDone, {}, ""},
    {"KXFrequency", kBadChecksum, kDone, {}, ""},
    {"KXFrequency", kWaitFrames, kDone, {}, ""},
    {"KXFrequency", kLineShort, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"KXFrequency", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"KXFrequency", kFullBuffer, kDone, {}, ""},
    {"KXFrequency", kTwinId, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"KXFrequency", kChatty, kDone, {}, ""},
    {"DornRead", kNoAnswer, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"DornRead", kWrongCode, kDone, {}, ""},
    {"DornRead", kShortPayload, kDone, {}, ""},
    {"DornRead", kBadChecksum, kDone, {}, ""},
    {"DornRead", kWaitFrames, kDone, {}, ""},
    {"DornRead", kLineShort, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"DornRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat z EEPROM"}, ""},
    {"DornRead", kFullBuffer, kDone, {}, ""},
    {"DornRead", kTwinId, kDone, {}, ""},
    {"DornRead", kChatty, kDone, {}, ""},
    {"DornWrite", kNoAnswer, kFailed, {"Chyba při zápisu do FLASH na adrese 800"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"DornWrite", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"DornWrite", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"DornWrite", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"DornWrite", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"DornWrite", kLineShort, kFailed, {"Chyba při zápisu do FLASH na adrese 800"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"DornWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu do FLASH na adrese 800"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"DornWrite", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"DornWrite", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"DornWrite", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"FarelMicCalibration", kNoAnswer, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"FarelMicCalibration", kWrongCode, kDone, {}, ""},
    {"FarelMicCalibration", kShortPayload, kDone, {}, ""},
    {"FarelMicCalibration", kBadChecksum, kDone, {}, ""},
    {"FarelMicCalibration", kWaitFrames, kDone, {}, ""},
    {"FarelMicCalibration", kLineShort, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"FarelMicCalibration", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"FarelMicCalibration", kFullBuffer, kDone, {}, ""},
    {"FarelMicCalibration", kTwinId, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"FarelMicCalibration", kChatty, kDone, {}, ""},
    {"KXCardDelete", kNoAnswer, kFailed, {"Nemohu inicializovat konfiguraci pro zařízení 60"}, ""},
    {"KXCardDelete", kWrongCode, kDone, {}, ""},
    {"KXCardDelete", kShortPayload, kDone, {}, ""},
    {"KXCardDelete", kBadChecksum, kDone, {}, ""},
    {"KXCardDelete", kWaitFrames, kDone, {}, ""},
    {"KXCardDelete", kLineShort, kFailed, {"Nemohu inicializovat konfiguraci pro zařízení 60"}, ""},
    {"KXCardDelete", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Nemohu inicializovat konfiguraci pro zařízení 60"}, ""},
    {"KXCardDelete", kFullBuffer, kDone, {}, ""},
    {"KXCardDelete", kTwinId, kFailed, {"Nemohu inicializovat konfiguraci pro zařízení 60"}, ""},
    {"KXCardDelete", kChatty, kDone, {}, ""},
    {"GSM2Read", kNoAnswer, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"GSM2Read", kWrongCode, kDone, {}, ""},
    {"GSM2Read", kShortPayload, kDone, {}, ""},
    {"GSM2Read", kBadChecksum, kDone, {}, ""},
    {"GSM2Read", kWaitFrames, kDone, {}, ""},
    {"GSM2Read", kLineShort, kFailed, {"Chyba při načítání dat z EEPROM"}, ""},
    {"GSM2Read", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat z EEPROM"}, ""},
    {"GSM2Read", kFullBuffer, kDone, {}, ""},
    {"GSM2Read", kTwinId, kDone, {}, ""},
    {"GSM2Read", kChatty, kDone, {}, ""},
    {"GSM2Write", kNoAnswer, kFailed, {"Chyba při zápisu do EEPROM na adrese 264"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOONN"},
    {"GSM2Write", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GSM2Write", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GSM2Write", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GSM2Write", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GSM2Write", kLineShort, kFailed, {"Chyba při zápisu do EEPROM na adrese 264"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOONN"},
    {"GSM2Write", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu do EEPROM na adrese 264"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOONN"},
    {"GSM2Write", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GSM2Write", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GSM2Write", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"GensaLorvinCardDelete", kNoAnswer, kFailed, {"Došlo k chybě"}, ""},
    {"GensaLorvinCardDelete", kWrongCode, kFailed, {"Došlo k chybě"}, ""},
    {"GensaLorvinCardDelete", kShortPayload, kDone, {}, ""},
    {"GensaLorvinCardDelete", kBadChecksum, kDone, {}, ""},
    {"GensaLorvinCardDelete", kWaitFrames, kDone, {}, ""},
    {"GensaLorvinCardDelete", kLineShort, kFailed, {"Došlo k chybě"}, ""},
    {"GensaLorvinCardDelete", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Došlo k chybě"}, ""},
    {"GensaLorvinCardDelete", kFullBuffer, kDone, {}, ""},
    {"GensaLorvinCardDelete", kTwinId, kFailed, {"Nemohu inicializovat konfiguraci pro zařízení 60"}, ""},
    {"GensaLorvinCardDelete", kChatty, kDone, {}, ""},
    {"DoorUnitRead", kNoAnswer, kFailed, {"Chyba při načítání dat"}, ""},
    {"DoorUnitRead", kWrongCode, kDone, {}, ""},
    {"DoorUnitRead", kShortPayload, kDone, {}, ""},
    {"DoorUnitRead", kBadChecksum, kDone, {}, ""},
    {"DoorUnitRead", kWaitFrames, kDone, {}, ""},
    {"DoorUnitRead", kLineShort, kFailed, {"Chyba při načítání dat"}, ""},
    {"DoorUnitRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání dat"}, ""},
    {"DoorUnitRead", kFullBuffer, kDone, {}, ""},
    {"DoorUnitRead", kTwinId, kDone, {}, ""},
    {"DoorUnitRead", kChatty, kDone, {}, ""},
    {"DoorUnitWrite", kNoAnswer, kFailed, {"Chyba při zápisu dat"}, "NNOONN"},
    {"DoorUnitWrite", kWrongCode, kDone, {}, "NNNNNN"},
    {"DoorUnitWrite", kShortPayload, kDone, {}, "NNNNNN"},
    {"DoorUnitWrite", kBadChecksum, kDone, {}, "NNNNNN"},
    {"DoorUnitWrite", kWaitFrames, kDone, {}, "NNNNNN"},
    {"DoorUnitWrite", kLineShort, kFailed, {"Chyba při zápisu dat"}, "ONOONN"},
    {"DoorUnitWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu dat"}, "ONOONN"},
    {"DoorUnitWrite", kFullBuffer, kDone, {}, "NNNNNN"},
    {"DoorUnitWrite", kTwinId, kDone, {}, "NNNNNN"},
    {"DoorUnitWrite", kChatty, kDone, {}, "NNNNNN"},
    {"Gensa7YRead", kNoAnswer, kFailed, {"Chyba při načítání flash Keyboard reconfig"}, ""},
    {"Gensa7YRead", kWrongCode, kDone, {}, ""},
    {"Gensa7YRead", kShortPayload, kDone, {}, ""},
    {"Gensa7YRead", kBadChecksum, kDone, {}, ""},
    {"Gensa7YRead", kWaitFrames, kDone, {}, ""},
    {"Gensa7YRead", kLineShort, kFailed, {"Chyba při načítání flash Keyboard reconfig"}, ""},
    {"Gensa7YRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při načítání flash Keyboard reconfig"}, ""},
    {"Gensa7YRead", kFullBuffer, kDone, {}, ""},
    {"Gensa7YRead", kTwinId, kDone, {}, ""},
    {"Gensa7YRead", kChatty, kDone, {}, ""},
    {"Gensa7YWrite", kNoAnswer, kFailed, {"Chyba při zápisu FLASH"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"Gensa7YWrite", kWrongCode, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"Gensa7YWrite", kShortPayload, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"Gensa7YWrite", kBadChecksum, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"Gensa7YWrite", kWaitFrames, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"Gensa7YWrite", kLineShort, kFailed, {"Chyba při zápisu FLASH"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"Gensa7YWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu FLASH"}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"Gensa7YWrite", kFullBuffer, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"Gensa7YWrite", kTwinId, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    {"Gensa7YWrite", kChatty, kDone, {}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
};
// clang-format on

// The firmware updates, the phones' crosstalk and the service and tool
// operations. A firmware update that ends without a box tells why in its
// window's status line, a tool in its window's log or lamp.
// clang-format off
const Cell kExpectedFirmwareAndService[] = {
    {"FirmwareDevice", kNoAnswer, kFailed, {"Chyba při zápisu, opakovat", kFirmwareStoppedText}, ""},
    {"FirmwareDevice", kWrongCode, kDone, {}, ""},
    {"FirmwareDevice", kShortPayload, kDone, {}, ""},
    {"FirmwareDevice", kBadChecksum, kDone, {}, ""},
    {"FirmwareDevice", kWaitFrames, kDone, {}, ""},
    {"FirmwareDevice", kLineShort, kFailed, {"Chyba při zápisu, opakovat", kFirmwareStoppedText}, ""},
    {"FirmwareDevice", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"FirmwareDevice", kFullBuffer, kDone, {}, ""},
    {"FirmwareDevice", kTwinId, kFailed, {}, ""},
    {"FirmwareDevice", kChatty, kDone, {}, ""},
    {"FirmwareBroadcast", kNoAnswer, kFailed, {}, ""},
    {"FirmwareBroadcast", kWrongCode, kFailed, {}, ""},
    {"FirmwareBroadcast", kShortPayload, kDone, {}, ""},
    {"FirmwareBroadcast", kBadChecksum, kDone, {}, ""},
    {"FirmwareBroadcast", kWaitFrames, kDone, {}, ""},
    {"FirmwareBroadcast", kLineShort, kFailed, {}, ""},
    {"FirmwareBroadcast", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"FirmwareBroadcast", kFullBuffer, kDone, {}, ""},
    {"FirmwareBroadcast", kTwinId, kFailed, {}, ""},
    {"FirmwareBroadcast", kChatty, kDone, {}, ""},
    {"FirmwareSerial", kNoAnswer, kFailed, {}, ""},
    {"FirmwareSerial", kWrongCode, kDone, {}, ""},
    {"FirmwareSerial", kShortPayload, kDone, {}, ""},
    {"FirmwareSerial", kBadChecksum, kDone, {}, ""},
    {"FirmwareSerial", kWaitFrames, kDone, {}, ""},
    {"FirmwareSerial", kLineShort, kDone, {}, ""},
    {"FirmwareSerial", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"FirmwareSerial", kFullBuffer, kDone, {}, ""},
    {"FirmwareSerial", kTwinId, kDone, {}, ""},
    {"FirmwareSerial", kChatty, kDone, {}, ""},
    {"FirmwareConfigurator", kNoAnswer, kDone, {}, ""},
    {"FirmwareConfigurator", kWrongCode, kDone, {}, ""},
    {"FirmwareConfigurator", kShortPayload, kDone, {}, ""},
    {"FirmwareConfigurator", kBadChecksum, kDone, {}, ""},
    {"FirmwareConfigurator", kWaitFrames, kDone, {}, ""},
    {"FirmwareConfigurator", kLineShort, kDone, {}, ""},
    {"FirmwareConfigurator", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Konfigurátor neodpovídá - smazání paměti selhalo"}, ""},
    {"FirmwareConfigurator", kFullBuffer, kDone, {}, ""},
    {"FirmwareConfigurator", kTwinId, kDone, {}, ""},
    {"FirmwareConfigurator", kChatty, kDone, {}, ""},
    {"FarelCrosstalk", kNoAnswer, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"FarelCrosstalk", kWrongCode, kDone, {}, ""},
    {"FarelCrosstalk", kShortPayload, kDone, {}, ""},
    {"FarelCrosstalk", kBadChecksum, kDone, {}, ""},
    {"FarelCrosstalk", kWaitFrames, kDone, {}, ""},
    {"FarelCrosstalk", kLineShort, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"FarelCrosstalk", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"FarelCrosstalk", kFullBuffer, kDone, {}, ""},
    {"FarelCrosstalk", kTwinId, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"FarelCrosstalk", kChatty, kDone, {}, ""},
    {"EepromRead", kNoAnswer, kDone, {}, ""},
    {"EepromRead", kWrongCode, kDone, {}, ""},
    {"EepromRead", kShortPayload, kDone, {}, ""},
    {"EepromRead", kBadChecksum, kDone, {}, ""},
    {"EepromRead", kWaitFrames, kDone, {}, ""},
    {"EepromRead", kLineShort, kDone, {}, ""},
    {"EepromRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při čtení dat (čas)"}, ""},
    {"EepromRead", kFullBuffer, kDone, {}, ""},
    {"EepromRead", kTwinId, kDone, {}, ""},
    {"EepromRead", kChatty, kDone, {}, ""},
    {"EepromWrite", kNoAnswer, kDone, {}, ""},
    {"EepromWrite", kWrongCode, kDone, {}, ""},
    {"EepromWrite", kShortPayload, kDone, {}, ""},
    {"EepromWrite", kBadChecksum, kDone, {}, ""},
    {"EepromWrite", kWaitFrames, kDone, {}, ""},
    {"EepromWrite", kLineShort, kDone, {}, ""},
    {"EepromWrite", kUnplug, kFailed, {"UsbPurge - General IO error...", "Chyba při zápisu dat"}, ""},
    {"EepromWrite", kFullBuffer, kDone, {}, ""},
    {"EepromWrite", kTwinId, kDone, {}, ""},
    {"EepromWrite", kChatty, kDone, {}, ""},
    {"I2CScan", kNoAnswer, kDone, {}, ""},
    {"I2CScan", kWrongCode, kDone, {}, ""},
    {"I2CScan", kShortPayload, kDone, {}, ""},
    {"I2CScan", kBadChecksum, kDone, {}, ""},
    {"I2CScan", kWaitFrames, kDone, {}, ""},
    {"I2CScan", kLineShort, kDone, {}, ""},
    {"I2CScan", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"I2CScan", kFullBuffer, kDone, {}, ""},
    {"I2CScan", kTwinId, kDone, {}, ""},
    {"I2CScan", kChatty, kDone, {}, ""},
    {"SpiTransfer", kNoAnswer, kDone, {}, ""},
    {"SpiTransfer", kWrongCode, kDone, {}, ""},
    {"SpiTransfer", kShortPayload, kDone, {}, ""},
    {"SpiTransfer", kBadChecksum, kDone, {}, ""},
    {"SpiTransfer", kWaitFrames, kDone, {}, ""},
    {"SpiTransfer", kLineShort, kDone, {}, ""},
    {"SpiTransfer", kUnplug, kFailed, {"UsbGetStatus - General IO error...", "Chyba SPI"}, ""},
    {"SpiTransfer", kFullBuffer, kDone, {}, ""},
    {"SpiTransfer", kTwinId, kDone, {}, ""},
    {"SpiTransfer", kChatty, kDone, {}, ""},
    {"VoltmetrReading", kNoAnswer, kDone, {}, ""},
    {"VoltmetrReading", kWrongCode, kDone, {}, ""},
    {"VoltmetrReading", kShortPayload, kDone, {}, ""},
    {"VoltmetrReading", kBadChecksum, kDone, {}, ""},
    {"VoltmetrReading", kWaitFrames, kDone, {}, ""},
    {"VoltmetrReading", kLineShort, kDone, {}, ""},
    {"VoltmetrReading", kUnplug, kFailed, {"UsbGetStatus - General IO error...", "Chyba při čtení údajů o lince"}, ""},
    {"VoltmetrReading", kFullBuffer, kDone, {}, ""},
    {"VoltmetrReading", kTwinId, kDone, {}, ""},
    {"VoltmetrReading", kChatty, kDone, {}, ""},
    {"AudioAnalyzerSteps", kNoAnswer, kDone, {}, ""},
    {"AudioAnalyzerSteps", kWrongCode, kDone, {}, ""},
    {"AudioAnalyzerSteps", kShortPayload, kDone, {}, ""},
    {"AudioAnalyzerSteps", kBadChecksum, kDone, {}, ""},
    {"AudioAnalyzerSteps", kWaitFrames, kDone, {}, ""},
    {"AudioAnalyzerSteps", kLineShort, kDone, {}, ""},
    {"AudioAnalyzerSteps", kUnplug, kFailed, {"UsbGetStatus - General IO error..."}, ""},
    {"AudioAnalyzerSteps", kFullBuffer, kDone, {}, ""},
    {"AudioAnalyzerSteps", kTwinId, kDone, {}, ""},
    {"AudioAnalyzerSteps", kChatty, kDone, {}, ""},
    {"BastraLorvinSelfTest", kNoAnswer, kFailed, {}, ""},
    {"BastraLorvinSelfTest", kWrongCode, kDone, {}, ""},
    {"BastraLorvinSelfTest", kShortPayload, kDone, {}, ""},
    {"BastraLorvinSelfTest", kBadChecksum, kDone, {}, ""},
    {"BastraLorvinSelfTest", kWaitFrames, kDone, {}, ""},
    {"BastraLorvinSelfTest", kLineShort, kFailed, {}, ""},
    {"BastraLorvinSelfTest", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"BastraLorvinSelfTest", kFullBuffer, kDone, {}, ""},
    {"BastraLorvinSelfTest", kTwinId, kFailed, {}, ""},
    {"BastraLorvinSelfTest", kChatty, kDone, {}, ""},
    {"CorselLorvinSelfTest", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek", "Nepodařilo se odeslat požadavek"}, ""},
    {"CorselLorvinSelfTest", kWrongCode, kDone, {}, ""},
    {"CorselLorvinSelfTest", kShortPayload, kDone, {}, ""},
    {"CorselLorvinSelfTest", kBadChecksum, kDone, {}, ""},
    {"CorselLorvinSelfTest", kWaitFrames, kDone, {}, ""},
    {"CorselLorvinSelfTest", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek", "Nepodařilo se odeslat požadavek"}, ""},
    {"CorselLorvinSelfTest", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"CorselLorvinSelfTest", kFullBuffer, kDone, {}, ""},
    {"CorselLorvinSelfTest", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek", "Nepodařilo se odeslat požadavek"}, ""},
    {"CorselLorvinSelfTest", kChatty, kFailed, {}, ""},
    {"GensaLorvinProductionTest", kNoAnswer, kFailed, {}, ""},
    {"GensaLorvinProductionTest", kWrongCode, kDone, {}, ""},
    {"GensaLorvinProductionTest", kShortPayload, kDone, {}, ""},
    {"GensaLorvinProductionTest", kBadChecksum, kDone, {}, ""},
    {"GensaLorvinProductionTest", kWaitFrames, kDone, {}, ""},
    {"GensaLorvinProductionTest", kLineShort, kFailed, {}, ""},
    {"GensaLorvinProductionTest", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"GensaLorvinProductionTest", kFullBuffer, kDone, {}, ""},
    {"GensaLorvinProductionTest", kTwinId, kFailed, {}, ""},
    {"GensaLorvinProductionTest", kChatty, kFailed, {}, ""},
    {"Gensa7YProductionTest", kNoAnswer, kFailed, {}, ""},
    {"Gensa7YProductionTest", kWrongCode, kFailed, {}, ""},
    {"Gensa7YProductionTest", kShortPayload, kDone, {}, ""},
    {"Gensa7YProductionTest", kBadChecksum, kDone, {}, ""},
    {"Gensa7YProductionTest", kWaitFrames, kDone, {}, ""},
    {"Gensa7YProductionTest", kLineShort, kFailed, {}, ""},
    {"Gensa7YProductionTest", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"Gensa7YProductionTest", kFullBuffer, kFailed, {}, ""},
    {"Gensa7YProductionTest", kTwinId, kFailed, {}, ""},
    {"Gensa7YProductionTest", kChatty, kDone, {}, ""},
    {"GensaBixSelfTest", kNoAnswer, kFailed, {}, ""},
    {"GensaBixSelfTest", kWrongCode, kFailed, {}, ""},
    {"GensaBixSelfTest", kShortPayload, kDone, {}, ""},
    {"GensaBixSelfTest", kBadChecksum, kDone, {}, ""},
    {"GensaBixSelfTest", kWaitFrames, kDone, {}, ""},
    {"GensaBixSelfTest", kLineShort, kFailed, {}, ""},
    {"GensaBixSelfTest", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"GensaBixSelfTest", kFullBuffer, kFailed, {}, ""},
    {"GensaBixSelfTest", kTwinId, kFailed, {}, ""},
    {"GensaBixSelfTest", kChatty, kFailed, {}, ""},
    {"FarelSelfTest", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"FarelSelfTest", kWrongCode, kDone, {}, ""},
    {"FarelSelfTest", kShortPayload, kDone, {}, ""},
    {"FarelSelfTest", kBadChecksum, kDone, {}, ""},
    {"FarelSelfTest", kWaitFrames, kDone, {}, ""},
    {"FarelSelfTest", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"FarelSelfTest", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"FarelSelfTest", kFullBuffer, kDone, {}, ""},
    {"FarelSelfTest", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"FarelSelfTest", kChatty, kFailed, {}, ""},
};
// The tester's monitor and the panels' and Bix 23's service windows.
const Cell kExpectedMonitorAndPanelServis[] = {
    {"TesterPass", kNoAnswer, kFailed, {}, ""},
    {"TesterPass", kWrongCode, kDone, {}, ""},
    {"TesterPass", kShortPayload, kFailed, {}, ""},
    {"TesterPass", kBadChecksum, kDone, {}, ""},
    {"TesterPass", kWaitFrames, kDone, {}, ""},
    {"TesterPass", kLineShort, kFailed, {}, ""},
    {"TesterPass", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba FTDI"}, ""},
    {"TesterPass", kFullBuffer, kDone, {}, ""},
    {"TesterPass", kTwinId, kFailed, {}, ""},
    {"TesterPass", kChatty, kDone, {}, ""},
    {"GensaZRServisPoll", kNoAnswer, kFailed, {}, ""},
    {"GensaZRServisPoll", kWrongCode, kFailed, {}, ""},
    {"GensaZRServisPoll", kShortPayload, kDone, {}, ""},
    {"GensaZRServisPoll", kBadChecksum, kDone, {}, ""},
    {"GensaZRServisPoll", kWaitFrames, kDone, {}, ""},
    {"GensaZRServisPoll", kLineShort, kFailed, {}, ""},
    {"GensaZRServisPoll", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"GensaZRServisPoll", kFullBuffer, kFailed, {}, ""},
    {"GensaZRServisPoll", kTwinId, kFailed, {}, ""},
    {"GensaZRServisPoll", kChatty, kFailed, {}, ""},
    {"GensaBixVovuServisPoll", kNoAnswer, kFailed, {}, ""},
    {"GensaBixVovuServisPoll", kWrongCode, kFailed, {}, ""},
    {"GensaBixVovuServisPoll", kShortPayload, kDone, {}, ""},
    {"GensaBixVovuServisPoll", kBadChecksum, kDone, {}, ""},
    {"GensaBixVovuServisPoll", kWaitFrames, kDone, {}, ""},
    {"GensaBixVovuServisPoll", kLineShort, kFailed, {}, ""},
    {"GensaBixVovuServisPoll", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"GensaBixVovuServisPoll", kFullBuffer, kFailed, {}, ""},
    {"GensaBixVovuServisPoll", kTwinId, kFailed, {}, ""},
    {"GensaBixVovuServisPoll", kChatty, kFailed, {}, ""},
    {"Gensa6PProductionTest", kNoAnswer, kFailed, {}, ""},
    {"Gensa6PProductionTest", kWrongCode, kFailed, {}, ""},
    {"Gensa6PProductionTest", kShortPayload, kDone, {}, ""},
    {"Gensa6PProductionTest", kBadChecksum, kDone, {}, ""},
    {"Gensa6PProductionTest", kWaitFrames, kDone, {}, ""},
    {"Gensa6PProductionTest", kLineShort, kFailed, {}, ""},
    {"Gensa6PProductionTest", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"Gensa6PProductionTest", kFullBuffer, kFailed, {}, ""},
    {"Gensa6PProductionTest", kTwinId, kFailed, {}, ""},
    {"Gensa6PProductionTest", kChatty, kDone, {}, ""},
    {"GensaBixVovuSelfTest", kNoAnswer, kFailed, {}, ""},
    {"GensaBixVovuSelfTest", kWrongCode, kFailed, {}, ""},
    {"GensaBixVovuSelfTest", kShortPayload, kDone, {}, ""},
    {"GensaBixVovuSelfTest", kBadChecksum, kDone, {}, ""},
    {"GensaBixVovuSelfTest", kWaitFrames, kDone, {}, ""},
    {"GensaBixVovuSelfTest", kLineShort, kFailed, {}, ""},
    {"GensaBixVovuSelfTest", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"GensaBixVovuSelfTest", kFullBuffer, kDone, {}, ""},
    {"GensaBixVovuSelfTest", kTwinId, kFailed, {}, ""},
    {"GensaBixVovuSelfTest", kChatty, kFailed, {}, ""},
    {"TelefonBix23SelfTest", kNoAnswer, kFailed, {}, ""},
    {"TelefonBix23SelfTest", kWrongCode, kFailed, {}, ""},
    {"TelefonBix23SelfTest", kShortPayload, kDone, {}, ""},
    {"TelefonBix23SelfTest", kBadChecksum, kDone, {}, ""},
    {"TelefonBix23SelfTest", kWaitFrames, kDone, {}, ""},
    {"TelefonBix23SelfTest", kLineShort, kFailed, {}, ""},
    {"TelefonBix23SelfTest", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"TelefonBix23SelfTest", kFullBuffer, kFailed, {}, ""},
    {"TelefonBix23SelfTest", kTwinId, kFailed, {}, ""},
    {"TelefonBix23SelfTest", kChatty, kFailed, {}, ""},
};
// clang-format on

// --- the readers' service windows

// What a reader service window's results and lamp showed.
struct ReaderScreen {
  std::vector<std::pair<std::string, ReaderFmt>> pieces;
  std::vector<bool> status;
  bool enabled = true;
  ReaderServisView View() {
    ReaderServisView v;
    v.clear = [this] { pieces.clear(); };
    v.append = [this](const std::string& t, ReaderFmt f) { pieces.emplace_back(t, f); };
    v.newLine = [this] { pieces.emplace_back("\n", ReaderFmt::Info); };
    v.enableWindow = [this](bool on) { enabled = on; };
    v.visible = [] { return true; };
    v.firstPage = [] { return true; };
    v.status = [this](bool ok) { status.push_back(ok); };
    return v;
  }
  std::string Text() const {
    std::string s;
    for (const auto& p : pieces) s += p.first;
    return s;
  }
  // A verdict or error shown, other than the line the test always marks.
  bool Failure() const {
    for (const auto& [t, f] : pieces)
      if ((f == ReaderFmt::Chyba || f == ReaderFmt::Selhalo) &&
          t != "[Doprogramovat, až bude HW!!!]")
        return true;
    return false;
  }
};

// A MIFARE reader in configuration mode for its self-test: BEEP wired to D1,
// the user laying LED R and LED G on + when asked, a plain card held to it.
std::unique_ptr<sim::SimDevice> SelfTestReader(uint16_t type) {
  std::unique_ptr<sim::ModuleDevice> d = sim::MakeMifareReader(gTargetId, type);
  auto& r = static_cast<sim::CardReader&>(*d);
  r.configMode = true;
  r.hwVersion = 2;
  r.d1BeepWired = true;
  r.reportKind = 136;
  r.onService = [](sim::CardReader& r, uint8_t sub) {
    if (sub != 2) return;
    const uint8_t index = r.serviceRequests.back()[4];
    if (index == 10) r.ledInputs |= 1;
    if (index == 12) r.ledInputs |= 2;
  };
  return d;
}

// The self-test of the MIFARE/DESFire readers' service window, the user
// answering Yes to its question; done: every verdict good, the card read and
// no box. A failed step is told by its line in the results.
Outcome ReaderSelfTest(FaultMatrixTest& t, int32_t typ) {
  ReaderScreen screen;
  PN512Servis servis(typ, screen.View());
  servis.DeviceID = gTargetId;
  if (t.ui.answers.empty()) t.ui.answers = {mbYes};
  servis.Test();
  EXPECT_TRUE(screen.enabled);
  auto& shown = t.ui.messages;
  // After a pulled configurator no question follows the link's box.
  if (!IsUsbConnected() && !shown.empty()) {
    EXPECT_EQ(shown.back().kind, MsgKind::Error) << shown.back().text;
  }
  std::erase_if(shown,
                [](const testing::ShownMessage& m) { return m.kind == MsgKind::Confirmation; });
  const std::string text = screen.Text();
  if (!IsUsbConnected()) {
    EXPECT_EQ(text.find(kCardPromptText), std::string::npos) << "went on after the link: " << text;
  }
  if (!screen.Failure() && text.find("[0A1B2C3D]") != std::string::npos &&
      text.find("Reset [OK]") != std::string::npos && shown.empty())
    return Outcome::Done;
  EXPECT_TRUE(screen.Failure() || !shown.empty()) << "a failure nobody is told of: " << text;
  return Outcome::Failed;
}

// A command of the MIFARE reader's pin page: done when no box came and,
// for a command that lights the lamp, it is lit; a failure is told by one.
void AddPN512Row(std::vector<Row>& rows, const char* name, std::function<void(PN512Servis&)> act,
                 bool lamp, int64_t boundMs, int64_t strikeUs) {
  rows.push_back({name, nullptr,
                  [](FaultMatrixTest& t) {
                    t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(SelfTestReader(57)));
                  },
                  [act, lamp](FaultMatrixTest& t) {
                    ReaderScreen screen;
                    PN512Servis servis(57, screen.View());
                    servis.DeviceID = gTargetId;
                    servis.BusFree = true;
                    act(servis);
                    const auto& st = screen.status;
                    const bool lit = !lamp || (!st.empty() &&
                                               std::find(st.begin(), st.end(), false) == st.end());
                    if (lit && t.ui.messages.empty()) return Outcome::Done;
                    EXPECT_TRUE(!lit || !t.ui.messages.empty());
                    return Outcome::Failed;
                  },
                  boundMs, false, 10, [] { return SelfTestReader(57); }, strikeUs});
}

std::unique_ptr<sim::SimDevice> ServiceBTReader() {
  auto d = std::make_unique<sim::BTReaderDevice>(gTargetId);
  d->configMode = true;
  return d;
}

// A command of the Bluetooth reader's debug window: `act` runs it and says
// whether the reader got it; done: it did and no box was shown.
void AddBTServisRow(std::vector<Row>& rows, const char* name,
                    std::function<bool(FaultMatrixTest&, BTServis&, sim::BTReaderDevice&)> act,
                    int64_t strikeUs = 0) {
  rows.push_back({name, nullptr,
                  [](FaultMatrixTest& t) {
                    t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(ServiceBTReader()));
                  },
                  [act](FaultMatrixTest& t) {
                    ReaderScreen screen;
                    BTServis servis(screen.View());
                    servis.DeviceID = gTargetId;
                    servis.Shown();
                    const bool did = act(t, servis, static_cast<sim::BTReaderDevice&>(*t.target));
                    servis.TimerOff();
                    auto& shown = t.ui.messages;
                    // After a pulled configurator no question follows the link's box.
                    for (const auto& m : shown)
                      if (!IsUsbConnected()) {
                        EXPECT_NE(m.kind, MsgKind::Confirmation) << m.text;
                      }
                    return did && shown.empty() ? Outcome::Done : Outcome::Failed;
                  },
                  5'000, false, 10, ServiceBTReader, strikeUs});
}

void AddReaderServiceRows(std::vector<Row>& rows) {
  for (const uint16_t typ : {uint16_t(57), uint16_t(69)}) {
    rows.push_back({typ == 57 ? "PN512SelfTest" : "MifareKXSelfTest", nullptr,
                    [typ](FaultMatrixTest& t) {
                      auto d = SelfTestReader(typ);
                      auto& r = static_cast<sim::CardReader&>(t.bus.Add(std::move(d)));
                      r.LayChip(t.bus, sim::SimChip::Mifare({0x0A, 0x1B, 0x2C, 0x3D}));
                      t.target = &r;
                    },
                    [typ](FaultMatrixTest& t) { return ReaderSelfTest(t, typ); },
                    // Three waits for the user's hand of up to 100 polls each.
                    120'000, false, 10, [typ] { return SelfTestReader(typ); }});
  }
  // A button of the pin page (Nastav sends the output boxes), one exchange
  // the fault strikes before its answer; the window's reset, told by its lamp.
  AddPN512Row(
      rows, "PN512PinButton", [](PN512Servis& s) { s.Nastav(); }, false, 2'000, 1);
  AddPN512Row(
      rows, "PN512Reset", [](PN512Servis& s) { s.Reset(); }, true, 5'000, 0);
  // The reader interface's hardware test, serial test and reset, each told
  // by a box and, the tests, by their label.
  const auto rozhrani = [] {
    auto d = std::make_unique<sim::ReaderInterface>(gTargetId);
    d->configMode = true;
    return std::unique_ptr<sim::SimDevice>(std::move(d));
  };
  using F = TRozhraniCteckyServisForm;
  struct RozhraniOp {
    const char* name;
    QPushButton* F::*button;
    QLabel* F::*label;  // nullptr: none
    const char* good;   // the label's text when done; nullptr: any result
  };
  for (const RozhraniOp op :
       {RozhraniOp{"RozhraniCteckyTestHW", &F::TestHWBtn, &F::VysledekTestuLabel, nullptr},
        RozhraniOp{"RozhraniCteckySerial5V", &F::SerialTest1Btn, &F::Test1Label, "OK"},
        RozhraniOp{"RozhraniCteckyReset", &F::ResetBtn, nullptr, nullptr}})
    rows.push_back(
        {op.name, nullptr,
         [rozhrani](FaultMatrixTest& t) {
           t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(rozhrani()));
         },
         [op](FaultMatrixTest& t) {
           F servis;
           servis.DeviceID = gTargetId;
           servis.show();
           const std::string before = op.label ? (servis.*op.label)->text().toStdString() : "";
           (servis.*op.button)->click();
           servis.hide();
           const std::string label = op.label ? (servis.*op.label)->text().toStdString() : "";
           const bool result =
               !op.label ||
               (op.good ? label == op.good : label != before && label != kServisNoAnswerText);
           if (t.ui.messages.empty() && result) return Outcome::Done;
           EXPECT_FALSE(t.ui.messages.empty()) << label;
           return Outcome::Failed;
         },
         5'000, false, 10, rozhrani});
  // The 125 kHz KX reader's reset.
  const auto kxResetReader = [] {
    auto r = std::make_unique<sim::RfidKXReader>(gTargetId);
    r->configMode = true;
    return std::unique_ptr<sim::SimDevice>(std::move(r));
  };
  rows.push_back({"ReaderKXReset", nullptr,
                  [kxResetReader](FaultMatrixTest& t) {
                    t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(kxResetReader()));
                  },
                  [](FaultMatrixTest& t) {
                    ReaderScreen screen;
                    RfidKXServis servis(screen.View());
                    servis.DeviceID = gTargetId;
                    servis.Reset();
                    EXPECT_TRUE(screen.enabled);
                    EXPECT_FALSE(t.progress.visible);
                    if (!screen.Failure() && t.ui.messages.empty()) return Outcome::Done;
                    EXPECT_TRUE(screen.Failure() || !t.ui.messages.empty());
                    return Outcome::Failed;
                  },
                  5'000, false, 10, kxResetReader});
  // The Bluetooth reader form's Přístup and its pairing poll, the reader
  // offering a code to show a second after the login; the label tells it.
  static const FamilyRows& bt =
      *std::find_if(std::begin(kFamilies), std::end(kFamilies),
                    [](const FamilyRows& f) { return std::string(f.name) == "CteckaBT"; });
  rows.push_back({"BTPairing", &bt,
                  [](FaultMatrixTest& t) {
                    t.FamilyDevice(bt, true);
                    auto& r = static_cast<sim::BTReaderDevice&>(*t.target);
                    r.pairingKind = 45;
                    r.pairingCode = "4711";
                    r.pairingDelayMs = 1000;
                    bt.openForm();
                  },
                  [](FaultMatrixTest& t) {
                    TCteckaBTForm& f = *gCteckaBT;
                    f.PageControl1->setCurrentIndex(f.PageControl1->count() - 1);
                    for (int i = 0; i < f.PageControl1->count(); ++i)
                      if (f.PageControl1->tabText(i) == "Připojení")
                        f.PageControl1->setCurrentIndex(i);
                    f.PristupBtnClick();
                    // The user watches the label for a few seconds.
                    t.clock.RunFor(4'000);
                    const std::string label = f.BTPrikazLabel->text().toStdString();
                    f.PageControl1->setCurrentIndex(0);
                    if (label == "Do zařízení (telefonu) zadejte kód 4711" && t.ui.messages.empty())
                      return Outcome::Done;
                    // An offer lost on the bus leaves the label waiting for the
                    // phone, as a reader that is not offered one; the link lost
                    // is told, and the wait ends.
                    if (!IsUsbConnected()) {
                      EXPECT_FALSE(t.ui.messages.empty()) << label;
                      EXPECT_EQ(label, "Neaktivní");
                    }
                    return Outcome::Failed;
                  },
                  // The fault strikes in the wait for the offer, after the login.
                  10'000, false, 10, nullptr, 500'000});
  // The Bluetooth reader's debug window: its monitor started, a command to
  // its module, and the enciphered opening of its relay; the fault strikes
  // before the opening asks for its challenge, so that its questions are met.
  AddBTServisRow(rows, "BTMonitorStart", [](FaultMatrixTest&, BTServis& s, sim::BTReaderDevice& r) {
    s.Start();
    return r.monitoring;
  });
  AddBTServisRow(rows, "BTSendCommand", [](FaultMatrixTest&, BTServis& s, sim::BTReaderDevice& r) {
    s.Odeslat("AT+NAME?");
    return r.moduleCommands == std::vector<std::string>{"AT+NAME?"};
  });
  AddBTServisRow(
      rows, "BTOpenDoor",
      [](FaultMatrixTest&, BTServis& s, sim::BTReaderDevice& r) {
        s.Otevrit();
        return r.doorOpenings == 1;
      },
      1);
}

// The readers' service windows. A self-test that ends without a box tells
// its failed step on its line in the results.
// clang-format off
const Cell kExpectedReaderServices[] = {
    {"PN512SelfTest", kNoAnswer, kFailed, {}, ""},
    {"PN512SelfTest", kWrongCode, kFailed, {}, ""},
    {"PN512SelfTest", kShortPayload, kDone, {}, ""},
    {"PN512SelfTest", kBadChecksum, kDone, {}, ""},
    {"PN512SelfTest", kWaitFrames, kDone, {}, ""},
    {"PN512SelfTest", kLineShort, kFailed, {}, ""},
    {"PN512SelfTest", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"PN512SelfTest", kFullBuffer, kFailed, {}, ""},
    {"PN512SelfTest", kTwinId, kFailed, {}, ""},
    {"PN512SelfTest", kChatty, kFailed, {}, ""},
    {"MifareKXSelfTest", kNoAnswer, kFailed, {}, ""},
    {"MifareKXSelfTest", kWrongCode, kFailed, {}, ""},
    {"MifareKXSelfTest", kShortPayload, kDone, {}, ""},
    {"MifareKXSelfTest", kBadChecksum, kDone, {}, ""},
    {"MifareKXSelfTest", kWaitFrames, kDone, {}, ""},
    {"MifareKXSelfTest", kLineShort, kFailed, {}, ""},
    {"MifareKXSelfTest", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"MifareKXSelfTest", kFullBuffer, kFailed, {}, ""},
    {"MifareKXSelfTest", kTwinId, kFailed, {}, ""},
    {"MifareKXSelfTest", kChatty, kDone, {}, ""},
    {"PN512PinButton", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"PN512PinButton", kWrongCode, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"PN512PinButton", kShortPayload, kDone, {}, ""},
    {"PN512PinButton", kBadChecksum, kDone, {}, ""},
    {"PN512PinButton", kWaitFrames, kDone, {}, ""},
    {"PN512PinButton", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"PN512PinButton", kUnplug, kFailed, {"UsbGetStatus - General IO error...", "Nepodařilo se odeslat požadavek"}, ""},
    {"PN512PinButton", kFullBuffer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"PN512PinButton", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"PN512PinButton", kChatty, kDone, {}, ""},
    {"RozhraniCteckyTestHW", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"RozhraniCteckyTestHW", kWrongCode, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"RozhraniCteckyTestHW", kShortPayload, kDone, {}, ""},
    {"RozhraniCteckyTestHW", kBadChecksum, kDone, {}, ""},
    {"RozhraniCteckyTestHW", kWaitFrames, kDone, {}, ""},
    {"RozhraniCteckyTestHW", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"RozhraniCteckyTestHW", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Nepodařilo se odeslat požadavek"}, ""},
    {"RozhraniCteckyTestHW", kFullBuffer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"RozhraniCteckyTestHW", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"RozhraniCteckyTestHW", kChatty, kDone, {}, ""},
    {"PN512Reset", kNoAnswer, kFailed, {}, ""},
    {"PN512Reset", kWrongCode, kFailed, {}, ""},
    {"PN512Reset", kShortPayload, kDone, {}, ""},
    {"PN512Reset", kBadChecksum, kDone, {}, ""},
    {"PN512Reset", kWaitFrames, kDone, {}, ""},
    {"PN512Reset", kLineShort, kFailed, {}, ""},
    {"PN512Reset", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"PN512Reset", kFullBuffer, kFailed, {}, ""},
    {"PN512Reset", kTwinId, kFailed, {}, ""},
    {"PN512Reset", kChatty, kDone, {}, ""},
    {"ReaderKXReset", kNoAnswer, kFailed, {"Chyba při inicializaci konfiguračního režimu"}, ""},
    {"ReaderKXReset", kWrongCode, kDone, {}, ""},
    {"ReaderKXReset", kShortPayload, kDone, {}, ""},
    {"ReaderKXReset", kBadChecksum, kDone, {}, ""},
    {"ReaderKXReset", kWaitFrames, kDone, {}, ""},
    {"ReaderKXReset", kLineShort, kFailed, {"Chyba při inicializaci konfiguračního režimu"}, ""},
    {"ReaderKXReset", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při inicializaci konfiguračního režimu"}, ""},
    {"ReaderKXReset", kFullBuffer, kDone, {}, ""},
    {"ReaderKXReset", kTwinId, kFailed, {"Chyba při inicializaci konfiguračního režimu"}, ""},
    {"ReaderKXReset", kChatty, kDone, {}, ""},
    {"RozhraniCteckySerial5V", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"RozhraniCteckySerial5V", kWrongCode, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"RozhraniCteckySerial5V", kShortPayload, kDone, {}, ""},
    {"RozhraniCteckySerial5V", kBadChecksum, kDone, {}, ""},
    {"RozhraniCteckySerial5V", kWaitFrames, kDone, {}, ""},
    {"RozhraniCteckySerial5V", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"RozhraniCteckySerial5V", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Nepodařilo se odeslat požadavek"}, ""},
    {"RozhraniCteckySerial5V", kFullBuffer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"RozhraniCteckySerial5V", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"RozhraniCteckySerial5V", kChatty, kDone, {}, ""},
    {"RozhraniCteckyReset", kNoAnswer, kFailed, {"Chyba při resetu"}, ""},
    {"RozhraniCteckyReset", kWrongCode, kFailed, {"Chyba při resetu"}, ""},
    {"RozhraniCteckyReset", kShortPayload, kDone, {}, ""},
    {"RozhraniCteckyReset", kBadChecksum, kDone, {}, ""},
    {"RozhraniCteckyReset", kWaitFrames, kDone, {}, ""},
    {"RozhraniCteckyReset", kLineShort, kFailed, {"Chyba při resetu"}, ""},
    {"RozhraniCteckyReset", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při resetu"}, ""},
    {"RozhraniCteckyReset", kFullBuffer, kFailed, {"Chyba při resetu"}, ""},
    {"RozhraniCteckyReset", kTwinId, kFailed, {"Chyba při resetu"}, ""},
    {"RozhraniCteckyReset", kChatty, kDone, {}, ""},
    // A pairing offer lost on the bus leaves the label waiting for the phone.
    {"BTPairing", kNoAnswer, kFailed, {}, ""},
    {"BTPairing", kWrongCode, kFailed, {}, ""},
    {"BTPairing", kShortPayload, kFailed, {}, ""},
    {"BTPairing", kBadChecksum, kDone, {}, ""},
    {"BTPairing", kWaitFrames, kDone, {}, ""},
    {"BTPairing", kLineShort, kFailed, {}, ""},
    {"BTPairing", kUnplug, kFailed, {"UsbGetStatus - General IO error..."}, ""},
    {"BTPairing", kFullBuffer, kDone, {}, ""},
    {"BTPairing", kTwinId, kDone, {}, ""},
    {"BTPairing", kChatty, kFailed, {}, ""},
    {"BTMonitorStart", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"BTMonitorStart", kWrongCode, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"BTMonitorStart", kShortPayload, kDone, {}, ""},
    {"BTMonitorStart", kBadChecksum, kDone, {}, ""},
    {"BTMonitorStart", kWaitFrames, kDone, {}, ""},
    {"BTMonitorStart", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"BTMonitorStart", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Nepodařilo se odeslat požadavek"}, ""},
    {"BTMonitorStart", kFullBuffer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"BTMonitorStart", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"BTMonitorStart", kChatty, kDone, {}, ""},
    {"BTSendCommand", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"BTSendCommand", kWrongCode, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"BTSendCommand", kShortPayload, kDone, {}, ""},
    {"BTSendCommand", kBadChecksum, kDone, {}, ""},
    {"BTSendCommand", kWaitFrames, kDone, {}, ""},
    {"BTSendCommand", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"BTSendCommand", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Nepodařilo se odeslat požadavek"}, ""},
    {"BTSendCommand", kFullBuffer, kDone, {}, ""},
    {"BTSendCommand", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"BTSendCommand", kChatty, kDone, {}, ""},
    {"BTOpenDoor", kNoAnswer, kFailed, {"Zařízení neodpovídá (2). Opakovat?"}, ""},
    {"BTOpenDoor", kWrongCode, kDone, {}, ""},
    {"BTOpenDoor", kShortPayload, kDone, {}, ""},
    {"BTOpenDoor", kBadChecksum, kDone, {}, ""},
    {"BTOpenDoor", kWaitFrames, kDone, {}, ""},
    {"BTOpenDoor", kLineShort, kFailed, {"Zařízení neodpovídá (1). Opakovat?"}, ""},
    {"BTOpenDoor", kUnplug, kFailed, {"UsbGetStatus - General IO error..."}, ""},
    {"BTOpenDoor", kFullBuffer, kFailed, {"Zařízení neodpovídá (2). Opakovat?"}, ""},
    {"BTOpenDoor", kTwinId, kFailed, {"Zařízení neodpovídá (2). Opakovat?"}, ""},
    {"BTOpenDoor", kChatty, kDone, {}, ""},
};
// clang-format on

// --- commands of the service windows and tools that had no row of their own

// A command started from its window as the user starts it: `act` runs it and
// says whether it did what the window then shows (what it read is the
// device's, what it wrote is there); done: it did and no box came.
struct WindowCase {
  const char* name;
  std::function<bool(FaultMatrixTest&)> act;
  int64_t boundMs = 5'000;
  int64_t strikeUs = 0;
  bool portsOnly = false;  // as Row::portsOnly
};
using DeviceMaker = std::function<std::unique_ptr<sim::SimDevice>()>;
void AddWindowRows(std::vector<Row>& rows, const DeviceMaker& device, int targetId,
                   std::initializer_list<WindowCase> cases,
                   const std::function<void(FaultMatrixTest&)>& more = nullptr) {
  for (const WindowCase& c : cases)
    rows.push_back({c.name, nullptr,
                    [device, more](FaultMatrixTest& t) {
                      t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(device()));
                      if (more) more(t);
                    },
                    [act = c.act](FaultMatrixTest& t) {
                      const bool did = act(t);
                      t.ui.onProcessMessages = [&t] { t.clock.RunDueTimers(); };
                      EXPECT_FALSE(t.progress.visible);
                      return did && t.ui.messages.empty() ? Outcome::Done : Outcome::Failed;
                    },
                    c.boundMs, false, targetId, device, c.strikeUs, c.portsOnly});
}
// Drops the questions a command asks as its own step.
void DropQuestions(FaultMatrixTest& t, const std::string& start) {
  std::erase_if(t.ui.messages,
                [&start](const testing::ShownMessage& m) { return m.text.rfind(start, 0) == 0; });
}
// Presses Stop of the progress window 30 s after the start, as a user whose
// measurement hangs would.
void StopAfter30s(FaultMatrixTest& t) {
  const int64_t start = t.clock.NowMs();
  t.ui.onProcessMessages = [&t, start] {
    t.clock.RunDueTimers();
    if (t.clock.NowMs() - start > 30'000) t.progress.visible = false;
  };
}

// The KX service window's codec, spectrum, crosstalk and I2C commands.
std::unique_ptr<TGensaLorvinKXServisForm> gKXServis;
TGensaLorvinKXServisForm& KXServisWindow(FaultMatrixTest& t, SpectrumKind kind) {
  ResetKXServis();
  gKXServis = std::make_unique<TGensaLorvinKXServisForm>();
  GensaLorvinKXServisForm = gKXServis.get();
  t.cleanup = [] {
    GensaLorvinKXServisForm = nullptr;
    gKXServis.reset();
  };
  gKXServis->DeviceID = gTargetId;
  gKXServis->DevicePassword = "trombix";
  gKXServis->SpectrumSelect->SetItemIndex(int(kind));
  return *gKXServis;
}
sim::GensaLorvinKX& KXPanel(FaultMatrixTest& t) {
  return static_cast<sim::GensaLorvinKX&>(*t.target);
}
void AddKXWindowRows(std::vector<Row>& rows) {
  const DeviceMaker panel = [] {
    auto p = std::make_unique<sim::GensaLorvinKX>(gTargetId);
    p->measureMs = 1000;
    for (size_t b = 1; b <= 4; ++b)
      for (size_t i = 0; i < p->buffers[b].size(); ++i) p->buffers[b][i] = uint8_t(b * 10 + i % 7);
    for (size_t i = 0; i < p->codecEeprom.size(); ++i) p->codecEeprom[i] = uint8_t(i * 13 + 5);
    p->codecRegisters[0x1234] = 0x5A;
    p->codecRegisters[0x1235] = 0xA5;
    return std::unique_ptr<sim::SimDevice>(std::move(p));
  };
  using K = SpectrumKind;
  AddWindowRows(rows, panel, 10,
                {
                    {"KXCodecRead",
                     [](FaultMatrixTest& t) {
                       KXServisWindow(t, K::Blizke).PrecistCXEEPROMBtnClick();
                       const auto& e = KXPanel(t).codecEeprom;
                       return std::equal(e.begin(), e.end(), KXServis().CodecImage.begin());
                     },
                     120'000},
                    {"KXCodecWrite",
                     [](FaultMatrixTest& t) {
                       auto& w = KXServisWindow(t, K::Blizke);
                       auto& image = KXServis().CodecImage;
                       for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 3 + 1);
                       w.ZapsatCXEEPROMBtnClick();
                       const auto& e = KXPanel(t).codecEeprom;
                       return std::equal(e.begin(), e.end(), image.begin());
                     },
                     120'000},
                    {"KXCodecErase",
                     [](FaultMatrixTest& t) {
                       KXServisWindow(t, K::Blizke).VymazatCXBtnClick();
                       const auto& e = KXPanel(t).codecEeprom;
                       return std::all_of(e.begin(), e.end(), [](uint8_t b) { return b == 0xFF; });
                     },
                     120'000},
                    {"KXRegisterRead",
                     [](FaultMatrixTest& t) {
                       auto& w = KXServisWindow(t, K::Blizke);
                       w.CXAddressInput->SetText("1234");
                       w.Precist16BtnClick();
                       return w.CXDataInput->Text() == "A55A";
                     }},
                    {"KXRegisterWrite",
                     [](FaultMatrixTest& t) {
                       auto& w = KXServisWindow(t, K::Blizke);
                       w.CXAddressInput->SetText("1234");
                       w.CXDataInput->SetText("BEEF");
                       w.Zapsat16BtnClick();
                       auto& r = KXPanel(t).codecRegisters;
                       return r[0x1234] == 0xEF && r[0x1235] == 0xBE;
                     }},
                    // The far spectrum as the panel stores it: buffer 2.
                    {"KXSpectrumRead",
                     [](FaultMatrixTest& t) {
                       auto& w = KXServisWindow(t, K::Vzdalene);
                       w.FarSpectrum.fill(-1);
                       w.PrecistSpektrumButtonClick();
                       return w.FarSpectrum[1] == 20 + 2 + (20 + 3) * 256 &&
                              w.FarSpectrum[255] == 20 + 510 % 7 + (20 + 511 % 7) * 256;
                     },
                     20'000},
                    {"KXFactorySpectrum",
                     [](FaultMatrixTest& t) {
                       auto& w = KXServisWindow(t, K::Mikrofon);
                       t.ui.answers = {mbYes};
                       w.VyrobniSpektrumButtonClick();
                       DropQuestions(t, "Opravdu chcete nastavit výrobní spektrum");
                       return KXPanel(t).factoryStores == 1;
                     },
                     5'000, 1},
                    // "Změřit spektrum" of the near spectrum: start, wait, 64 blocks.
                    {"KXSpectrumMeasure",
                     [](FaultMatrixTest& t) {
                       auto& w = KXServisWindow(t, K::Blizke);
                       w.NearSpectrum.fill(-1);
                       StopAfter30s(t);
                       w.ZmeritSpektrumBtnClick();
                       EXPECT_TRUE(w.isEnabled());
                       return w.isEnabled() && w.NearSpectrum[10] != -1;
                     },
                     60'000, 1'000'000},
                    {"KXAmbientSpectra",
                     [](FaultMatrixTest& t) {
                       auto& w = KXServisWindow(t, K::Blizke);
                       StopAfter30s(t);
                       w.ZmeritOkolniSpektraBtnClick();
                       EXPECT_TRUE(w.isEnabled());
                       return w.isEnabled() &&
                              std::any_of(w.AmbientSpectrum.begin() + 1, w.AmbientSpectrum.end(),
                                          [](int32_t v) { return v != 0; });
                     },
                     60'000, 1'000'000},
                    // The far spectrum's measurement: the call to the phone at 61 first.
                    {"KXFarCall",
                     [](FaultMatrixTest& t) {
                       auto& w = KXServisWindow(t, K::Vzdalene);
                       w.FarSpectrum.fill(-1);
                       t.ui.promptAnswers = {{true, "61"}};
                       StopAfter30s(t);
                       w.ZmeritSpektrumBtnClick();
                       EXPECT_TRUE(w.isEnabled());
                       return w.isEnabled() && w.FarSpectrum[0] != -1;
                     },
                     60'000},
                    // "Získat": the capture of a source's signal and its 16 blocks.
                    {"KXCapture",
                     [](FaultMatrixTest& t) {
                       auto& w = KXServisWindow(t, K::Blizke);
                       w.ZiskatBtnClick();
                       return w.ZiskanaData && w.ZiskanaData->count() == 256;
                     },
                     10'000},
                    {"KXI2CScan",
                     [](FaultMatrixTest& t) {
                       auto& w = KXServisWindow(t, K::Blizke);
                       w.ProhledatI2CBtnClick();
                       return w.I2CListBox->count() == int(KXPanel(t).modules.size()) &&
                              w.I2CListBox->count() > 0;
                     },
                     5'000, 1},
                    {"KXAssistant",
                     [](FaultMatrixTest& t) {
                       KXServisWindow(t, K::Blizke).PNZapnoutBtnClick();
                       return KXPanel(t).assistant == std::vector<uint8_t>{1};
                     }},
                },
                [](FaultMatrixTest& t) { t.bus.Add(std::make_unique<sim::LorvinFarel>(61)); });
}

// The Nerda's and the Farel's service windows: the spectrum page's Přečíst,
// Zapsat and Výrobní and the far spectrum's call, the Nerda's capture, the
// Farel's DSP, I2C, LCD and on-line commands.
std::unique_ptr<TNerdaRK14ServisForm> gNerdaServis;
std::unique_ptr<TLorvinFarelServisForm> gFarelServis;
TNerdaRK14ServisForm& NerdaServisWindow(FaultMatrixTest& t) {
  gNerdaServis = std::make_unique<TNerdaRK14ServisForm>();
  NerdaRK14ServisForm = gNerdaServis.get();
  t.cleanup = [] {
    NerdaRK14ServisForm = nullptr;
    gNerdaServis.reset();
  };
  gNerdaServis->SetDevice(gTargetId, t.target->ConfigPassword());
  return *gNerdaServis;
}
TLorvinFarelServisForm& FarelServisWindow(FaultMatrixTest& t) {
  gFarelServis = std::make_unique<TLorvinFarelServisForm>();
  LorvinFarelServisForm = gFarelServis.get();
  t.cleanup = [] {
    LorvinFarelServisForm = nullptr;
    gFarelServis.reset();
  };
  gFarelServis->ID = gFarelServis->Spectra.ID = gTargetId;
  return *gFarelServis;
}
// The far spectrum's words as the phone keeps them: the Nerda's low byte
// first in its DSP FLASH, the Farel's high byte first in buffer 19.
int32_t FarWord(FaultMatrixTest& t, bool farel, size_t k) {
  if (farel) {
    const Bytes& b = static_cast<sim::LorvinFarel&>(*t.target).buffers[19];
    return b.size() < 2 * k + 2 ? -1 : b[2 * k] << 8 | b[2 * k + 1];
  }
  const Bytes& b = static_cast<sim::NerdaRK14&>(*t.target).spectra[2];
  return b[2 * k] | b[2 * k + 1] << 8;
}
void AddPhoneWindowRows(std::vector<Row>& rows) {
  using K = SpectrumKind;
  const DeviceMaker nerda = [] {
    return std::unique_ptr<sim::SimDevice>(std::make_unique<sim::NerdaRK14>(gTargetId));
  };
  const DeviceMaker farel = [] {
    auto d = std::make_unique<sim::LorvinFarel>(gTargetId);
    d->buffers[19].resize(512);
    for (size_t i = 0; i < 512; ++i) d->buffers[19][i] = uint8_t(i * 5 + 3);
    d->i2cData = {0xAB, 0xCD};
    return std::unique_ptr<sim::SimDevice>(std::move(d));
  };
  const auto farPhone = [](FaultMatrixTest& t) {
    t.bus.Add(std::make_unique<sim::LorvinFarel>(61));
  };
  // The spectrum page of either phone's window.
  struct PhoneSide {
    const char* prefix;
    DeviceMaker device;
    int id;
    bool farel;
  };
  for (const PhoneSide& side :
       {PhoneSide{"Nerda", nerda, 49, false}, PhoneSide{"Farel", farel, 47, true}}) {
    const bool f = side.farel;
    const auto page = [f](FaultMatrixTest& t, K kind) -> std::pair<TSpectrumPage*, SpectrumTools*> {
      if (f) {
        auto& w = FarelServisWindow(t);
        w.SpectrumPage->SpectrumSelect->SetItemIndex(int(kind));
        return {w.SpectrumPage, &w.Spectra};
      }
      auto& w = NerdaServisWindow(t);
      w.SpectrumPage->SpectrumSelect->SetItemIndex(int(kind));
      return {w.SpectrumPage, &w.Spectra};
    };
    const std::string p = side.prefix;
    static std::vector<std::string> names;
    const auto name = [&p](const char* what) {
      names.push_back(p + what);
      return names.back().c_str();
    };
    AddWindowRows(rows, side.device, side.id,
                  {
                      {name("SpectrumRead"),
                       [page, f](FaultMatrixTest& t) {
                         auto [pg, tools] = page(t, K::Vzdalene);
                         std::fill_n(tools->Spectra.Values(K::Vzdalene), 256, -1);
                         pg->PrecistSpektrumButtonClick();
                         const int32_t* v = tools->Spectra.Values(K::Vzdalene);
                         for (size_t k = 0; k < 256; ++k)
                           if (v[k] != FarWord(t, f, k)) return false;
                         return true;
                       },
                       20'000},
                      {name("SpectrumWrite"),
                       [page, f](FaultMatrixTest& t) {
                         auto [pg, tools] = page(t, K::Vzdalene);
                         int32_t* v = tools->Spectra.Values(K::Vzdalene);
                         for (size_t k = 0; k < 256; ++k) v[k] = int32_t(1000 + 7 * k);
                         pg->ZapsatSpektrumButtonClick();
                         for (size_t k = 0; k < 256; ++k)
                           if (FarWord(t, f, k) != int32_t(1000 + 7 * k)) return false;
                         return true;
                       },
                       20'000},
                      {name("SpectrumFactory"),
                       [page, f](FaultMatrixTest& t) {
                         auto [pg, tools] = page(t, K::Blizke);
                         t.ui.answers = {mbYes};
                         pg->VyrobniSpektrumButtonClick();
                         DropQuestions(t, "Opravdu chcete nastavit výrobní spektrum");
                         if (f)
                           return static_cast<sim::LorvinFarel&>(*t.target).factoryStores.size() ==
                                  1;
                         return static_cast<sim::NerdaRK14&>(*t.target).factoryStores == 1;
                       },
                       5'000, 1},
                      // "Změřit spektrum" of the far spectrum: the call to the phone at
                      // 61, the measurement and its pages.
                      {name("FarSpectrum"),
                       [f](FaultMatrixTest& t) {
                         const auto measure = [&t](auto& w) {
                           w.SpectrumPage->SpectrumSelect->SetItemIndex(int(K::Vzdalene));
                           int32_t* far = w.Spectra.Spectra.Values(K::Vzdalene);
                           std::fill_n(far, 256, -1);
                           t.ui.promptAnswers = {{true, "61"}};
                           StopAfter30s(t);
                           w.ZmeritSpektrumBtnClick();
                           EXPECT_TRUE(w.isEnabled());
                           return far[10] != -1;
                         };
                         return f ? measure(FarelServisWindow(t)) : measure(NerdaServisWindow(t));
                       },
                       60'000, 1'000'000},
                  },
                  farPhone);
  }
  AddWindowRows(rows, nerda, 49,
                {{"NerdaAmbientSpectra",
                  [](FaultMatrixTest& t) {
                    auto& w = NerdaServisWindow(t);
                    w.Crosstalk.Data.H.fill(-1);
                    StopAfter30s(t);
                    w.ZmeritOkolniSpektraBtnClick();
                    EXPECT_TRUE(w.isEnabled());
                    return w.Crosstalk.Data.H[10] != -1;
                  },
                  60'000, 1'000'000},
                 {"NerdaCapture",
                  [](FaultMatrixTest& t) {
                    auto& w = NerdaServisWindow(t);
                    w.ZiskatVyberCB->setCurrentIndex(0);
                    w.ZiskatBtnClick();
                    return w.ZiskanaData && w.ZiskanaData->count() == 512;
                  },
                  20'000}});
  const auto farelPhone = [](FaultMatrixTest& t) -> sim::LorvinFarel& {
    return static_cast<sim::LorvinFarel&>(*t.target);
  };
  AddWindowRows(rows, farel, 47,
                {
                    {"FarelDSPCommand",
                     [farelPhone](FaultMatrixTest& t) {
                       auto& w = FarelServisWindow(t);
                       w.PrikazEdit->setText("7");
                       w.OdeslatDSPButtonClick();
                       const auto& c = farelPhone(t).dspCommands;
                       return !c.empty() && c.back() == 7;
                     }},
                    {"FarelI2CWrite",
                     [farelPhone](FaultMatrixTest& t) {
                       auto& w = FarelServisWindow(t);
                       w.I2CDSPEdit->setText("20 01 02");
                       w.OdeslatI2CButtonClick();
                       const auto& c = farelPhone(t).i2cWrites;
                       return !c.empty() && c.back() == Bytes{0x20, 1, 2};
                     }},
                    {"FarelI2CRead",
                     [](FaultMatrixTest& t) {
                       auto& w = FarelServisWindow(t);
                       w.I2CDSPEdit->setText("20 01 02");
                       w.ZiskatI2CButtonClick();
                       return w.I2CMemo->toPlainText().toStdString().find("AB CD") !=
                              std::string::npos;
                     }},
                    {"FarelLCD",
                     [farelPhone](FaultMatrixTest& t) {
                       auto& w = FarelServisWindow(t);
                       w.AdresaLCDEdit->setText("10");
                       w.DataLCDEdit->setText("01 02");
                       w.OdeslatLCDButtonClick();
                       const auto& c = farelPhone(t).lcdWrites;
                       return !c.empty() && c.back() == Bytes{0x10, 0, 1, 2};
                     }},
                    {"FarelOnLine",
                     [](FaultMatrixTest& t) {
                       auto& w = FarelServisWindow(t);
                       w.BuildCharts();  // as showing the window does
                       w.OnLineReproBtnClick();
                       return w.ROnLine && w.ROnLine->count() == kSpectrumPoints;
                     },
                     20'000},
                    {"FarelObnovitHovor",
                     [farelPhone](FaultMatrixTest& t) {
                       auto& w = FarelServisWindow(t);
                       w.OnLineHovorBtnClick();
                       const auto& c = farelPhone(t).dspCommands;
                       return !c.empty() && c.back() == 1;
                     },
                     5'000, 1},
                });
}

// The I2C analyzer's commands on the configurator's port with one 24Cxx-like
// device at A0, each after the steps a user takes before it, and its poll
// of the line levels; done: the port did it and the log says so.
std::string AnalyzerLogText(const LogModelAnalyzerLog& log) {
  std::string text;
  for (const std::string& line : AnalyzerLogLines(log.model)) text += line + "\n";
  return text;
}
void AddI2CAnalyzerRows(std::vector<Row>& rows) {
  const DeviceMaker bystander = [] {
    return std::unique_ptr<sim::SimDevice>(std::make_unique<sim::MemoryDevice>(gTargetId, 31));
  };
  const auto port = [](FaultMatrixTest& t) {
    t.bus.i2c.devices.clear();
    sim::SimBus::I2CDevice d;
    d.address = 0xA0;
    d.readData = {0x5A, 0x6B};
    t.bus.i2c.devices.push_back(d);
  };
  // Runs `steps` on a fresh analyzer and gives its log's text.
  using Steps = std::function<void(I2CAnalyzerModel&)>;
  const auto run = [](const Steps& steps) {
    LogModelAnalyzerLog log;
    I2CAnalyzerModel a(log);
    steps(a);
    a.FormHide();
    return AnalyzerLogText(log);
  };
  const auto has = [](const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
  };
  const auto writes = [](FaultMatrixTest& t) -> const std::vector<Bytes>& {
    return t.bus.i2c.devices[0].writes;
  };
  const auto master = [](I2CAnalyzerModel& a) { a.MasterBtnClick(); };
  const auto started = [](I2CAnalyzerModel& a) {
    a.MasterBtnClick();
    a.StartBtnClick();
  };
  AddWindowRows(
      rows, bystander, 10,
      {
          {"I2CMaster",
           [run, has](FaultMatrixTest& t) {
             return has(run([](I2CAnalyzerModel& a) { a.MasterBtnClick(); }), "--- Master ---") &&
                    t.bus.i2c.master;
           },
           2'000, 0, true},
          {"I2CStart", [run, has, started](FaultMatrixTest&) { return has(run(started), "S "); },
           2'000, 0, true},
          {"I2CWrite",
           [run, writes, started](FaultMatrixTest& t) {
             run([started](I2CAnalyzerModel& a) {
               started(a);
               a.SetOutputLine("A0 01 02");
               a.ZapsatBtnClick();
             });
             return !writes(t).empty() && writes(t).back() == Bytes{1, 2};
           },
           2'000, 0, true},
          {"I2CRead",
           [run, has, started](FaultMatrixTest&) {
             return has(run([started](I2CAnalyzerModel& a) {
                          started(a);
                          a.SetOutputLine("A1");
                          a.ZapsatBtnClick();
                          a.PrecistBtnClick();
                        }),
                        "R=5A");
           },
           2'000, 0, true},
          {"I2CLastRead",
           [run, has, started](FaultMatrixTest&) {
             return has(run([started](I2CAnalyzerModel& a) {
                          started(a);
                          a.SetOutputLine("A1");
                          a.ZapsatBtnClick();
                          a.PosledniCteniBtnClick();
                        }),
                        "R=5A P");
           },
           2'000, 0, true},
          {"I2CStop",
           [run, has, started](FaultMatrixTest&) {
             return has(run([started](I2CAnalyzerModel& a) {
                          started(a);
                          a.StopBtnClick();
                        }),
                        "S P");
           },
           2'000, 0, true},
          {"I2CProbe",
           [run, has](FaultMatrixTest&) {
             return has(run([](I2CAnalyzerModel& a) {
                          a.SetOutputLine("A0");
                          a.ExistujeBtnClick();
                        }),
                        "Zařízení A0 Existuje");
           },
           2'000, 0, true},
          {"I2CDelay",
           [run, has](FaultMatrixTest& t) {
             const std::string log = run([](I2CAnalyzerModel& a) {
               a.SetOutputLine("100");
               a.DelayBtnClick();
             });
             return has(log, "Delay time = 100 us") && t.bus.i2c.delay == 25;
           },
           2'000, 0, true},
          {"I2CPullUpOff",
           [run](FaultMatrixTest& t) {
             run([](I2CAnalyzerModel& a) { a.PullUpOffBtnClick(); });
             return t.bus.i2c.pullUp == 0;
           },
           2'000, 0, true},
          {"I2CPullUpOn",
           [run](FaultMatrixTest& t) {
             t.bus.i2c.pullUp = 0;
             run([](I2CAnalyzerModel& a) { a.PullUpOnBtnClick(); });
             return t.bus.i2c.pullUp == 3;
           },
           2'000, 0, true},
          {"I2CStartWriteStop",
           [run, writes, master](FaultMatrixTest& t) {
             run([master](I2CAnalyzerModel& a) {
               master(a);
               a.SetOutputLine("A0 05 06");
               a.SWPBtnClick();
             });
             return !writes(t).empty() && writes(t).back() == Bytes{5, 6};
           },
           2'000, 0, true},
          {"I2CStartAddressRead",
           [run, has, master](FaultMatrixTest&) {
             return has(run([master](I2CAnalyzerModel& a) {
                          master(a);
                          a.SetOutputLine("A0 02");
                          a.SARPBtnClick();
                        }),
                        "R=5A 6B");
           },
           2'000, 0, true},
          // One tick of the window's timer: the levels of SDA, SCL and INT.
          {"I2CLineState",
           [](FaultMatrixTest& t) {
             t.bus.i2c.scl = false;
             LogModelAnalyzerLog log;
             I2CAnalyzerModel a(log);
             int shown = -1;
             a.OnLineState = [&shown](bool sda, bool scl, bool intLine) {
               shown = sda | scl << 1 | intLine << 2;
             };
             a.Timer1Timer();
             return shown == 1;
           },
           1'000, 1, true},
      },
      port);
}

// The SPI analyzer receiving as slave, the simulated master clocking in its
// three bytes every second, Stop pressed 2.5 s in; and the tester window's
// send, its mode, its own ID. Done: what the configurator took or answered
// is there, and no box came.
void AddSpiAndTesterRows(std::vector<Row>& rows) {
  const DeviceMaker bystander = [] {
    return std::unique_ptr<sim::SimDevice>(std::make_unique<sim::MemoryDevice>(gTargetId, 31));
  };
  const auto tester = [](FaultMatrixTest& t) {
    ResetMessageDecoderState();
    MessageDecoder().Settings.Folder = testing::SourceDir() + "/data/MessageDecoder/";
    t.cleanup = [] { ResetMessageDecoderState(); };
  };
  AddWindowRows(rows, bystander, 10,
                {
                    {"SpiSlaveReceive",
                     [](FaultMatrixTest& t) {
                       LogModelAnalyzerLog log;
                       SpiAnalyzerModel s(log);
                       s.SlaveBtnClick();
                       s.SetOutputLine("A5");
                       const int64_t stopAt = t.clock.NowMs() + 2500;
                       t.ui.onProcessMessages = [&t, &s, stopAt] {
                         t.clock.RunDueTimers();
                         if (t.clock.NowMs() >= stopAt) s.StopBtnClick();
                       };
                       s.PrijemBtnClick();
                       EXPECT_FALSE(s.Receiving());
                       int received = 0;
                       for (const std::string& line : AnalyzerLogLines(log.model))
                         received += line == "R(0x03)=01 02 03";
                       return received == 2;
                     },
                     5'000, 0, true},
                    {"TesterSendText",
                     [](FaultMatrixTest& t) {
                       LogModelListing listing;
                       Tester tester(listing);
                       int sent = 0;
                       t.bus.onPcWrite = [&sent](const Bytes& w) {
                         sent += !w.empty() && w[0] == 17;
                       };
                       const bool did = tester.SendText("Dotaz: 01 0A 14 08 00 09");
                       t.bus.onPcWrite = {};
                       return did && sent == 1;
                     },
                     1'000, 1, true},
                    {"TesterMode",
                     [](FaultMatrixTest&) {
                       LogModelListing listing;
                       Tester tester(listing);
                       return tester.SendMode(1) == TesterModeResult::Ok;
                     },
                     1'000, 1, true},
                    {"TesterOwnId",
                     [](FaultMatrixTest& t) {
                       // Set and set back: the program's requests go out from FF.
                       TTesterForm w;
                       w.IDEdit->setText("2A");
                       w.IDEditExit();
                       const bool set = t.bus.ownAddress == 0x2A;
                       w.IDEdit->setText("FF");
                       w.IDEditExit();
                       return set && t.bus.ownAddress == 0xFF;
                     },
                     1'000, 1, true},
                    {"TesterHWSettings",
                     [](FaultMatrixTest& t) {
                       // The main window on a v2 configurator, whose setting
                       // byte the dialog shows.
                       TVemoZezorirudivi2SetForm dialog;
                       VemoZezorirudivi2SetForm = &dialog;
                       {
                         const QSignalBlocker quiet(t.form->DeviceSelect);
                         t.form->DeviceSelect->addItem(kConfiguratorV2);
                         t.form->DeviceSelect->setCurrentIndex(t.form->DeviceSelect->count() - 1);
                       }
                       t.bus.configuratorMemory[kComparatorSettingAddress] = 0x2A;
                       double ref = -1;
                       int divider = -1;
                       testing::OnModal(dialog, [&] {
                         ref = dialog.RefEdit->value();
                         divider = dialog.DelickaCB->currentIndex();
                       });
                       TTesterForm w;
                       w.NastaveniHWMIClick();
                       VemoZezorirudivi2SetForm = nullptr;
                       return std::abs(ref - 10 * 5 * 0.03125) < 1e-3 && divider == 1;
                     },
                     1'000, 1, true},
                },
                tester);
}

// The GSM gateway's service window: the SMS check, an alarm, the modem
// terminal's start and a modem line; and the power supply's status window
// polled for 3 s. Done: the gateway took it, the window shows the supply's
// state and statistics.
void AddGsmAndSupplyRows(std::vector<Row>& rows) {
  const DeviceMaker gateway = [] {
    auto g = std::make_unique<sim::GsmGateway>(gTargetId);
    g->configMode = true;
    return std::unique_ptr<sim::SimDevice>(std::move(g));
  };
  const auto gsm = [](FaultMatrixTest& t) -> sim::GsmGateway& {
    return static_cast<sim::GsmGateway&>(*t.target);
  };
  // The window as the gateway's form opens it, its poll off.
  const auto window = [](const std::function<void(TGSMServisForm&)>& act) {
    TGSMServisForm w;
    w.Prepare(gTargetId, "");
    w.SetTimer1Enabled(false);
    act(w);
    w.SetTimer1Enabled(false);
  };
  // Each sends one frame nothing answers and reads nothing back, so a store
  // filled meanwhile is still full after it, as with the port commands.
  AddWindowRows(rows, gateway, 10,
                {
                    {"GSMSmsCheck",
                     [gsm, window](FaultMatrixTest& t) {
                       window([](TGSMServisForm& w) { w.KontrolaSMSBtnClick(); });
                       const auto& m = gsm(t).byteMessages;
                       return m.size() == 1 && m[0].first == kGsmByteCheckSms;
                     },
                     1'000, 1, true},
                    {"GSMAlarm",
                     [gsm, window](FaultMatrixTest& t) {
                       window([](TGSMServisForm& w) {
                         w.AlarmID->setText("20");
                         w.AktivovatAlarmBtnClick();
                       });
                       // Nothing answers an alarm: it is there once the bus carried it.
                       t.clock.RunFor(50);
                       return gsm(t).alarms.size() == 1;
                     },
                     1'000, 1, true},
                    {"GSMTerminal",
                     [gsm, window](FaultMatrixTest& t) {
                       window([](TGSMServisForm& w) { w.StartBtnClick(); });
                       return gsm(t).terminalStarted;
                     },
                     2'000, 1, true},
                    {"GSMModemLine",
                     [gsm, window](FaultMatrixTest& t) {
                       window([](TGSMServisForm& w) {
                         w.VstupATMemo->setPlainText("AT+CSQ");
                         w.ATSendBtnClick();
                       });
                       const auto& lines = gsm(t).modemLines;
                       return lines.size() == 1 && lines[0].find("AT+CSQ") != std::string::npos;
                     },
                     2'000, 1, true},
                });
  const DeviceMaker supply = [] {
    return std::unique_ptr<sim::SimDevice>(std::make_unique<sim::PowerSupply>(gTargetId));
  };
  AddWindowRows(rows, supply, 10,
                {{"ZdrojStatus",
                  [](FaultMatrixTest& t) {
                    TZdrojStavForm w;
                    if (!w.Prepare(nullptr, gTargetId)) return false;
                    w.show();
                    w.Poller.Start();
                    t.clock.RunFor(3000);
                    w.hide();
                    EXPECT_FALSE(w.Poller.Running());
                    const std::string state = w.StavLabel->text().toStdString();
                    const std::string starts = w.PocetZapnutiLabel->text().toStdString();
                    return state != ZdrojUnknownText(ZdrojStavLabel::Stav) &&
                           starts.find_first_of("0123456789") != std::string::npos;
                  },
                  5'000}});
}

// The Gensa Lorvin's service window: the balance's start and stop and a beep
// (a hand-built request); the iButton window's capture of a key held to the
// configurator; the phone's key test. Done: the device took it, the window
// shows what the device answered.
void AddPanelAndKeyRows(std::vector<Row>& rows) {
  const DeviceMaker panel = [] {
    return std::unique_ptr<sim::SimDevice>(std::make_unique<sim::GensaLorvin>(gTargetId));
  };
  const auto lorvin = [](FaultMatrixTest& t) -> sim::GensaLorvin& {
    return static_cast<sim::GensaLorvin&>(*t.target);
  };
  // The window as its showing sets it up, not shown: its poll stops on its
  // first tick.
  const auto window = [lorvin](FaultMatrixTest& t,
                               const std::function<void(TGensaLorvinServisForm&)>& act) {
    TGensaLorvinServisForm w;
    w.Servis.DeviceID = gTargetId;
    w.Servis.DevicePassword = lorvin(t).ConfigPassword();
    act(w);
    if (w.Servis.Polling()) t.clock.RunFor(300);
  };
  AddWindowRows(rows, panel, 10,
                {
                    {"GensaLorvinBalanceStart",
                     [lorvin, window](FaultMatrixTest& t) {
                       window(t, [](TGensaLorvinServisForm& w) { w.StartVBtnClick(); });
                       return lorvin(t).frequencies.size() == 1;
                     },
                     2'000, 1},
                    {"GensaLorvinBalanceStop",
                     [lorvin, window](FaultMatrixTest& t) {
                       window(t, [](TGensaLorvinServisForm& w) { w.StopVBtnClick(); });
                       return lorvin(t).balanceEnds == 1;
                     },
                     2'000, 1},
                    {"GensaLorvinBeep",
                     [lorvin, window](FaultMatrixTest& t) {
                       window(t, [](TGensaLorvinServisForm& w) { w.BitBtn4Click(); });
                       return lorvin(t).beeps.size() == 1;
                     },
                     2'000, 1},
                });
  const DeviceMaker bystander = [] {
    return std::unique_ptr<sim::SimDevice>(std::make_unique<sim::MemoryDevice>(gTargetId, 31));
  };
  AddWindowRows(rows, bystander, 10,
                {{"IButtonCapture",
                  [](FaultMatrixTest& t) {
                    // The configurator reports the key once the PC has been
                    // quiet for a second; the window's timer polls every 200 ms.
                    t.bus.iButtonKey = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB};
                    PingConfigurator();
                    TiButtonForm w;
                    for (int tick = 0; tick < 10; ++tick) {
                      w.Timer1Timer();
                      t.clock.RunFor(200);
                    }
                    return w.Memo1->toPlainText().contains("01 23 45 67 89 AB");
                  },
                  3'000, 1, true}});
  const DeviceMaker phone = [] {
    auto d = std::make_unique<sim::Telefon>(gTargetId, 9);
    d->keyState = 0x80 | 3;
    return std::unique_ptr<sim::SimDevice>(std::move(d));
  };
  AddWindowRows(
      rows, phone, 10,
      {{"TelefonKeyTest",
        [](FaultMatrixTest& t) {
          TTelefonKeyForm w;
          w.Timer1Timer();
          return w.SluchLabel->text().toStdString() == "Sluchátko: Vyzvednuto";
        },
        1'000, 1}},
      [](FaultMatrixTest& t) { t.form->SetVypisItemIndex(t.form->AddDevice(gTargetId, 9)); });
}

// The Nerda's self-test in its service window, on a healthy handset; done:
// every verdict good. A failed step is told by its verdict or its line.
std::unique_ptr<sim::NerdaRK14> SelfTestNerda() {
  auto d = std::make_unique<sim::NerdaRK14>(gTargetId);
  d->SetPassword("servis1");
  d->SelfTestDefaults();
  return d;
}
void AddNerdaSelfTestRow(std::vector<Row>& rows) {
  rows.push_back({"NerdaSelfTest", nullptr,
                  [](FaultMatrixTest& t) {
                    t.target = &static_cast<sim::MemoryDevice&>(t.bus.Add(SelfTestNerda()));
                    t.bus.lineBytes = {0, uint8_t(std::lround(14.5 * 512 / 60)),
                                       uint8_t(std::lround(20.0 * 512 / 60))};
                  },
                  [](FaultMatrixTest& t) {
                    auto& w = NerdaServisWindow(t);
                    w.SetDevice(gTargetId, "servis1");
                    w.show();
                    w.PageControl1->setCurrentIndex(npTest);
                    w.TestBtnClick();
                    w.hide();
                    std::vector<std::string> lines;
                    for (size_t i = 0; i < w.Vysledky->LineCount(); ++i)
                      lines.push_back(w.Vysledky->Line(i));
                    return ServisTestOutcome(t, lines, 54, w.isEnabled());
                  },
                  60'000, false, 10,
                  [] { return std::unique_ptr<sim::SimDevice>(SelfTestNerda()); }});
}

// The family row of kFamilies named `name`.
const FamilyRows& FamilyNamed(const char* name) {
  return *std::find_if(std::begin(kFamilies), std::end(kFamilies),
                       [name](const FamilyRows& f) { return std::string(f.name) == name; });
}

// A module form's defaults button (the RFID reader's "Přístup", the Dorn's
// "Výchozí"): asked, the module's defaults restored over its jumper; done:
// the module took them and no box came.
void AddReaderAccessRow(std::vector<Row>& rows) {
  struct Access {
    const char* name;
    const char* family;
    QWidget* (*press)();
  };
  static const Access kAccess[] = {
      {"CteckaRFIDPristup", "CteckaRFID",
       [] {
         gCteckaRFID->PristupBtnClick();
         return static_cast<QWidget*>(gCteckaRFID.get());
       }},
      {"DornPristup", "Dorn",
       [] {
         gDorn->PristupBtnClick();
         return static_cast<QWidget*>(gDorn.get());
       }},
  };
  for (const Access& a : kAccess) {
    const FamilyRows& family = FamilyNamed(a.family);
    rows.push_back({a.name, &family,
                    [&family](FaultMatrixTest& t) {
                      t.FamilyDevice(family, true);
                      static_cast<sim::ModuleDevice&>(*t.target).jumper = true;
                      family.openForm();
                    },
                    [press = a.press](FaultMatrixTest& t) {
                      t.ui.answers = {mbYes};
                      const size_t asked = t.ui.messages.size();
                      QWidget* form = press();
                      // Its question is its own first step. A lost answer sends the
                      // command again, which the module takes again.
                      if (t.ui.messages.size() > asked)
                        t.ui.messages.erase(t.ui.messages.begin() + long(asked));
                      EXPECT_TRUE(form->isEnabled());
                      return t.target->defaultsRestored >= 1 && t.ui.messages.empty()
                                 ? Outcome::Done
                                 : Outcome::Failed;
                    },
                    5'000, false, 10, nullptr});
  }
}

// The generic device's service console: its log started from the
// description's own button, the module's reset sent, the configurator's
// reports logged by the console's timer, the log stopped; done: the log
// shows the module's answer.
std::unique_ptr<TAnyDeviceServisForm> gAnyConsole;
void AddConsoleRow(std::vector<Row>& rows) {
  static const FamilyRows& any = FamilyNamed("AnyDevice");
  rows.push_back(
      {"AnyDeviceConsole", &any,
       [](FaultMatrixTest& t) {
         t.FamilyDevice(any, true);
         // The delivered description has no log buttons: the console as a
         // description that has them shows it.
         std::ifstream in(testing::SourceDir() + "/data/TestModul.xml", std::ios::binary);
         std::stringstream text;
         text << in.rdbuf();
         std::string xml = text.str();
         xml.insert(xml.find("    <DebugWindow"),
                    "    <Button text=\"Start\"><Debug>Start</Debug></Button>\n"
                    "    <Button text=\"Stop\"><Debug>Stop</Debug></Button>\n");
         AnyTestDefaults();
         gAnyFolder->Write("TestModul.xml", xml);
         MakeOwnForm(gAnyConsole, AnyDeviceServisForm);
         t.cleanup = [] {
           AnyDeviceServisForm = nullptr;
           gAnyConsole.reset();
         };
         any.openForm();
       },
       [](FaultMatrixTest& t) {
         TAnyDeviceServisForm& console = *gAnyConsole;
         console.Prepare("Servis", kAnyTestType, gTargetId);
         console.show();
         const auto press = [&console](const char* caption) {
           for (QPushButton* b : console.findChildren<QPushButton*>())
             if (b->text() == caption) console.ConsoleClick(b);
         };
         press("Start");
         press("Reset");
         // The reset's answer is the script's own; the log shows what the
         // module then sends to another device.
         t.bus.InjectBusFrame({4, 12, uint8_t(gTargetId), 9, 0, 2, 0xAB, 0xCD, 0},
                              t.clock.NowUs() + 5'000);
         t.clock.RunFor(1'000);
         press("Stop");
         console.hide();
         bool answered = false;
         const std::string from =
             "Odkud=" + QString("%1").arg(gTargetId, 2, 16, QChar('0')).toUpper().toStdString();
         for (size_t i = 0; console.DebugWindow && i < console.DebugWindow->LineCount(); ++i)
           answered |= console.DebugWindow->Line(i).find(from) != std::string::npos;
         EXPECT_FALSE(console.DebugTimerEnabled());
         return answered && t.ui.messages.empty() ? Outcome::Done : Outcome::Failed;
       },
       // The frames the log left in the store are there after it.
       5'000, false, 10, nullptr, 0, true});
}

// The MIFARE reader forms' chip commands, on the type-57 form and on the
// type-69 one, which is the same form: the chip laid on the reader while
// the form waits for it; done: what the form shows or the chip holds is the
// chip's, the form is free again and no box came but the command's own
// report.
TCteckaPN512Form& ReaderForm() {
  return gCteckaPN512 ? *gCteckaPN512 : *gMifareKX;
}
void AddChipRows(std::vector<Row>& rows) {
  struct Chip {
    const char* name;  // after the family's prefix
    std::function<bool(FaultMatrixTest&)> act;
    int64_t strikeUs = 0;
  };
  const auto reader = [](FaultMatrixTest& t) -> sim::CardReader& {
    return static_cast<sim::CardReader&>(*t.target);
  };
  // Lays `chip` and lets the form's poll take the result.
  const auto lay = [reader](FaultMatrixTest& t, const sim::SimChip& chip) {
    reader(t).LayChip(t.bus, chip);
    for (int i = 0; i < 60 && ReaderForm().PendingOperation != 0; ++i) t.clock.RunFor(250);
    EXPECT_TRUE(ReaderForm().isEnabled());
  };
  // The command's own report, taken off the boxes shown: whether it came.
  const auto reported = [](FaultMatrixTest& t, const std::string& text) {
    return std::erase_if(t.ui.messages, [&text](const testing::ShownMessage& m) {
             return m.kind == MsgKind::Information && m.text == text;
           }) == 1;
  };
  using W = TPruvodceVytvorenimKartyForm;
  // "Průvodce" of the form with `chip` laid: `act` works the wizard's pages.
  const auto inWizard = [reader](FaultMatrixTest& t, W& w, const sim::SimChip& chip,
                                 const std::function<void()>& act) {
    PruvodceVytvorenimKartyForm = &w;
    reader(t).LayChip(t.bus, chip);
    testing::OnModal(w, act);
    ReaderForm().PruvodceBtn->click();
    PruvodceVytvorenimKartyForm = nullptr;
  };
  // The wizard walked from its first page to its last for a chip of `type`,
  // then `press` on it and its operation polled to its end.
  const auto walkAndPress = [](FaultMatrixTest& t, W& w, QRadioButton* type, QPushButton* press) {
    type->setChecked(true);
    w.SetPage(W::pgTypCipu);
    for (int n = 0; n < W::kPageCount && w.CurrentPage() != W::pgVytvoreni; ++n) w.DalsiBtnClick();
    press->click();
    for (int i = 0; i < 60 && w.TimerOn(); ++i) t.clock.RunFor(250);
  };
  // "Seznam čipů" of the form, names read from the record's next sector:
  // `act` works the list's window.
  const auto inChipList = [](TSeznamCipuForm& list, const std::function<void()>& act) {
    SeznamCipuForm = &list;
    testing::OnModal(list, act);
    ReaderForm().CipAddressEdit->setText("4");
    ReaderForm().SeznamCipuBtn->click();
    SeznamCipuForm = nullptr;
  };
  const sim::Bytes uid = {0xDE, 0xAD, 0xBE, 0xEF};
  const sim::Bytes desfireUid = {4, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6};
  // A chip as the simple chip leaves it, holding record `rec` and Eva's name.
  const auto programmed = [](sim::SimChip chip, const CardRecord& rec) {
    const auto encoded = rec.Encode();
    chip.Program(sim::Bytes(encoded.begin(), encoded.begin() + 48), "Eva Malá");
    return chip;
  };
  CardRecord from1234;
  from1234.NumberFrom = 1234;
  // What "Ověřit čip" takes for a chip of the simple chip's.
  CardRecord simple;
  simple.FixedPart = FixedPartFromText("Dům 7");
  simple.Permissions.fill(0xFF);
  // "Vytvořit čip" with `blank` laid: the chip holds its name, the next
  // chip's name is offered and the label tells it was made.
  const auto simpleChip = [lay, reader](const sim::SimChip& blank) {
    return [lay, reader, blank](FaultMatrixTest& t) {
      TCteckaPN512Form& f = ReaderForm();
      f.CardKeyMemo->setPlainText("KLIC01");
      f.PevnaCastMemo->setPlainText("Dům 7");
      f.JCCardNameEdit->setText("Čip 1");
      // A failed step is tried once more, then given up.
      int asked = 0;
      t.ui.onMessage = [&t, &asked](const testing::ShownMessage& m) {
        if (m.text.ends_with("Opakovat?")) t.ui.answers.push_front(asked++ ? mbNo : mbYes);
      };
      f.JednoduchyBtn->click();
      lay(t, blank);
      t.ui.onMessage = nullptr;
      return reader(t).Laid()->HolderName() == "Čip 1" && f.JCCardNameEdit->text() != "Čip 1" &&
             !f.ZaznamVytvorenLabel->isHidden();
    };
  };
  const sim::SimChip mifare1234 = programmed(sim::SimChip::Mifare(uid), from1234);
  const sim::SimChip desfire1234 = programmed(sim::SimChip::Desfire(desfireUid), from1234);
  const Chip kChips[] = {
      {"ChipRead",
       [lay, mifare1234](FaultMatrixTest& t) {
         TCteckaPN512Form& f = ReaderForm();
         f.CipAddressEdit->setText("4");
         f.PrecistCipBtn->click();
         lay(t, mifare1234);
         return f.RozsahOdEdit->text() == "1234" && f.JmenoUzivateleEdit->text() == "Eva Malá";
       }},
      {"ChipRecord",
       [lay, reader, uid](FaultMatrixTest& t) {
         TCteckaPN512Form& f = ReaderForm();
         f.NovyKlicMemo->setPlainText("KLIC01");
         f.JmenoUzivateleEdit->setText("Jan Novák");
         f.CipAddressEdit->setText("4");
         f.VytvoritZaznamBtn->click();
         lay(t, sim::SimChip::Mifare(uid));
         DropQuestions(t, "Záznam vytvořen");
         return reader(t).Laid() && reader(t).Laid()->HolderName() == "Jan Novák";
       }},
      {"Wizard",
       [reader, inWizard, walkAndPress, uid](FaultMatrixTest& t) {
         // "Průvodce" walked to its last page, a record made on a laid chip.
         W w;
         inWizard(t, w, sim::SimChip::Mifare(uid), [&] {
           w.JmenoEdit->setText("Jan Novák");
           t.ui.answers = {mbYes};
           walkAndPress(t, w, w.TypMifareRB, w.VytvoritZaznamBtn);
         });
         // The MIFARE sector left on the transport key is asked about first.
         DropQuestions(t, "Nový klíč není zadán");
         return reader(t).Laid()->HolderName() == "Jan Novák";
       }},
      {"ChipList",
       [reader, inChipList, uid](FaultMatrixTest& t) {
         // "Seznam čipů" in its window: chips collected until Zastavit.
         TSeznamCipuForm list;
         sim::SimChip chip = sim::SimChip::Mifare(uid);
         chip.Program(sim::Bytes(48, 0), "Eva Malá");
         inChipList(list, [&] {
           list.PridavatBtnClick();
           reader(t).LayChip(t.bus, chip);
           for (int i = 0; i < 20 && list.SeznamSG->rowCount() < 2 && list.TimerOn(); ++i)
             t.clock.RunFor(250);
           list.ZastavitBtnClick();
         });
         bool named = false;
         for (int c = 0; list.SeznamSG->rowCount() == 2 && c < list.SeznamSG->columnCount(); ++c)
           named |= list.SeznamSG->item(1, c) && list.SeznamSG->item(1, c)->text() == "Eva Malá";
         return named && !list.TimerOn();
       }},
      // "Seznam čipů" closed while it waits for a chip: the reader drops the
      // read it was given.
      {"ChipListClosed",
       [reader, inChipList](FaultMatrixTest& t) {
         TSeznamCipuForm list;
         inChipList(list, [&] {
           list.PridavatBtnClick();
           t.clock.RunFor(1'000);
           list.reject();
         });
         return reader(t).cancels == 1 && reader(t).pending == 0 && !list.TimerOn();
       },
       // Struck while the list waits, before it is closed.
       600'000},
      // The wizard's "Změnit klíč karty" of a DESFire on its last page.
      {"WizardCardKey",
       [reader, inWizard, walkAndPress, desfireUid](FaultMatrixTest& t) {
         W w;
         inWizard(t, w, sim::SimChip::Desfire(desfireUid), [&] {
           w.NovyKlicKartyMemo->setPlainText("KLIC01");
           walkAndPress(t, w, w.TypDesfireRB, w.ZmenitKlicKartyBtn);
         });
         const sim::SimChip& chip = *reader(t).Laid();
         return !w.KlicZmenenLabel->isHidden() && chip.masterKeyType == kKeyAes &&
                std::equal(chip.masterKey.begin(), chip.masterKey.begin() + 6, "KLIC01");
       }},
      // The wizard's "Nevím" on its first page: the laid chip's type found.
      {"WizardChipType",
       [inWizard, desfireUid](FaultMatrixTest& t) {
         W w;
         inWizard(t, w, sim::SimChip::Desfire(desfireUid), [&] {
           w.SetPage(W::pgTypCipu);
           w.NevimTypRB->setChecked(true);
           for (int i = 0; i < 20 && !w.TypDesfireRB->isChecked(); ++i) t.clock.RunFor(250);
           w.ZrustiBtnClick();
         });
         EXPECT_FALSE(w.TimerOn());
         return w.TypDesfireRB->isChecked();
       }},
      // Stop of a read whose chip never comes: the reader drops it.
      {"ChipStop",
       [reader](FaultMatrixTest& t) {
         TCteckaPN512Form& f = ReaderForm();
         f.CipAddressEdit->setText("4");
         f.PrecistCipBtn->click();
         t.clock.RunFor(1'000);
         t.progress.visible = false;
         for (int i = 0; i < 60 && f.PendingOperation != 0; ++i) t.clock.RunFor(250);
         EXPECT_TRUE(f.isEnabled());
         return reader(t).cancels == 1 && reader(t).pending == 0;
       },
       // Struck while the reader waits for the chip, before the Stop.
       1'200'000},
      // "Přečíst jméno": the sector after the record's.
      {"ChipName",
       [lay, mifare1234](FaultMatrixTest& t) {
         TCteckaPN512Form& f = ReaderForm();
         f.CipAddressEdit->setText("4");
         f.JmenoUzivateleEdit->clear();
         f.PrecitstJmenoBtn->click();
         lay(t, mifare1234);
         return f.JmenoUzivateleEdit->text() == "Eva Malá";
       }},
      // "Formát čipu" of a DESFire, after its warning: no application left.
      {"ChipFormat",
       [lay, reader, reported, desfire1234](FaultMatrixTest& t) {
         TCteckaPN512Form& f = ReaderForm();
         f.TypCipuCB->setCurrentIndex(1);
         f.FormatCipuBtn->click();
         DropQuestions(t, "Tento příkaz nefunguje správně");
         lay(t, desfire1234);
         return reported(t, "Čip naformátován") && reader(t).Laid()->apps.empty();
       }},
      // "Vymazat aplikaci" of a MIFARE: the record's sector cleared.
      {"AppDelete",
       [lay, reader, reported, mifare1234](FaultMatrixTest& t) {
         TCteckaPN512Form& f = ReaderForm();
         f.CipAddressEdit->setText("4");
         f.VymazatAppBtn->click();
         lay(t, mifare1234);
         const auto& sector = reader(t).Laid()->sectors[1];
         return reported(t, "Aplikace odstraněna") &&
                std::all_of(sector.begin(), sector.begin() + 48, [](uint8_t b) { return b == 0; });
       }},
      // "Vymazat soubor" of a DESFire: the record's file gone, the name's kept.
      {"FileDelete",
       [lay, reader, reported, desfire1234](FaultMatrixTest& t) {
         TCteckaPN512Form& f = ReaderForm();
         f.TypCipuCB->setCurrentIndex(1);
         f.VymazatSouborBtn->click();
         lay(t, desfire1234);
         const auto& files = reader(t).Laid()->apps.at(1).files;
         return reported(t, "Soubor odstraněn") && !files.contains(1) && files.contains(2);
       }},
      // "Změnit klíč karty" of a DESFire: its master key the new AES key.
      {"CardKey",
       [lay, reader, reported, desfireUid](FaultMatrixTest& t) {
         TCteckaPN512Form& f = ReaderForm();
         f.TypCipuCB->setCurrentIndex(1);
         f.NovyKlicMemo->setPlainText("KLIC01");
         f.ZmenitKlicKartyBtn->click();
         lay(t, sim::SimChip::Desfire(desfireUid));
         const sim::SimChip& chip = *reader(t).Laid();
         return reported(t, "Hlavní klíč je kartě změněn") && chip.masterKeyType == kKeyAes &&
                std::equal(chip.masterKey.begin(), chip.masterKey.begin() + 6, "KLIC01");
       }},
      // "Poslední ID čipu" of the chip laid before.
      {"LastChip",
       [reader, reported, uid](FaultMatrixTest& t) {
         reader(t).LayChip(t.bus, sim::SimChip::Mifare(uid));
         t.clock.RunFor(100);
         ReaderForm().PosledniIDBtn->click();
         EXPECT_TRUE(ReaderForm().isEnabled());
         return reported(t, "Typ=" + ChipTypeText(1) + "\r\nID=DEADBEEF");
       }},
      // "Vytvořit čip" on a blank DESFire: its master key first, then the
      // record and the name; on a blank MIFARE the record at once.
      {"SimpleChip", simpleChip(sim::SimChip::Desfire(desfireUid))},
      {"SimpleChipMifare", simpleChip(sim::SimChip::Mifare(uid))},
      // "Ověřit čip" of a DESFire made by the simple chip: its data agree.
      {"ChipCheck",
       [lay, reported, programmed, simple, desfireUid](FaultMatrixTest& t) {
         TCteckaPN512Form& f = ReaderForm();
         f.TypCipuCB->setCurrentIndex(1);
         f.CardKeyMemo->clear();
         f.CardKeyType->SetItemIndex(1);
         f.CardKeyMemo->setPlainText("00");
         f.PevnaCastMemo->setPlainText("Dům 7");
         f.OveritCipBtn->click();
         lay(t, programmed(sim::SimChip::Desfire(desfireUid), simple));
         return reported(t, "Data souhlasí\r\nEva Malá");
       }},
      // "Změnit záznam" of a MIFARE: the record's range from 777.
      {"RecordChange",
       [lay, reader, reported, mifare1234](FaultMatrixTest& t) {
         TCteckaPN512Form& f = ReaderForm();
         f.CipAddressEdit->setText("4");
         f.NovyKlicMemo->setPlainText("KLIC01");
         f.RozsahOdEdit->setText("777");
         f.ZmenitZaznamBtn->click();
         lay(t, mifare1234);
         const auto& sector = reader(t).Laid()->sectors[1];
         const CardRecord now =
             CardRecord::Decode(std::span<const uint8_t, kCardRecordReadSize>(sector.data(), 48));
         return reported(t, "Záznam změněn") && now.NumberFrom == 777;
       }},
      // "Změnit jméno" of a MIFARE.
      {"NameChange",
       [lay, reader, reported, mifare1234](FaultMatrixTest& t) {
         TCteckaPN512Form& f = ReaderForm();
         f.CipAddressEdit->setText("4");
         f.NovyKlicMemo->setPlainText("KLIC01");
         f.JmenoUzivateleEdit->setText("Jan Novák");
         f.ZmenitJmenoBtn->click();
         lay(t, mifare1234);
         return reported(t, "Jméno změněno") && reader(t).Laid()->HolderName() == "Jan Novák";
       }},
  };
  static const FamilyRows& pn512 = FamilyNamed("CteckaPN512");
  const struct {
    const char* prefix;
    const FamilyRows* family;
  } kReaders[] = {{"PN512", &pn512}, {"MifareKX", &FamilyNamed("CteckaMifareKX")}};
  for (const auto& r : kReaders)
    for (const Chip& c : kChips)
      rows.push_back({r.prefix + std::string(c.name), r.family,
                      [family = r.family](FaultMatrixTest& t) {
                        t.FamilyDevice(*family, true);
                        family->openForm();
                      },
                      [act = c.act](FaultMatrixTest& t) {
                        const bool did = act(t);
                        EXPECT_FALSE(t.progress.visible);
                        return did && t.ui.messages.empty() ? Outcome::Done : Outcome::Failed;
                      },
                      20'000, false, 10, nullptr, c.strikeUs, false,
                      r.family == &pn512 ? std::string() : "PN512" + std::string(c.name)});
}

// The Dorn form's level view: its "Měření" page measuring for 3 s, then
// Zastavit; done: the distance the monitor reported is shown. A failure is
// told by the label, which then shows none.
void AddDornLevelRow(std::vector<Row>& rows) {
  static const FamilyRows& dorn = FamilyNamed("Dorn");
  rows.push_back({"DornLevelView", &dorn,
                  [](FaultMatrixTest& t) {
                    t.FamilyDevice(dorn, true);
                    dorn.openForm();
                  },
                  [](FaultMatrixTest& t) {
                    TDornForm& f = *gDorn;
                    for (int i = 0; i < f.PageControl->count(); ++i)
                      if (f.PageControl->tabText(i) == kMeasureTabCaption)
                        f.PageControl->setCurrentIndex(i);
                    t.clock.RunFor(3000);
                    const std::string shown = f.VzdalenostLabel->text().toStdString();
                    f.ZastavitBtnClick();
                    EXPECT_FALSE(f.Timer1Enabled());
                    f.PageControl->setCurrentIndex(0);
                    return shown.ends_with(" mm") && t.ui.messages.empty() ? Outcome::Done
                                                                           : Outcome::Failed;
                  },
                  // Struck before the first reading: a silent monitor shows none.
                  5'000, false, 10, nullptr, 1'000});
}

// The service windows' remaining link holders: each window's page poll
// (shown a few seconds, then its display cleared and polled a second more:
// done when it shows what the device reports and its lamp is good), its
// Reset (done when the device took the reset), its outputs and beep (the
// device took them), its login on a page change, the reset on hiding, the
// Farel's microphone and the Nerda's live outputs started and stopped, and
// the SPI analyzer's slave select. A failure without a box is told by the
// window's lamp.
bool Lamp(const TLEDLabel* led) {
  return led->Lit();
}
// Whether the command did it with the lamp good; one that did not is told by
// the lamp or a box.
bool LampTells(FaultMatrixTest& t, bool did, bool lit) {
  EXPECT_TRUE(did || !lit || !t.ui.messages.empty()) << "a failure the lamp shows as good";
  return did && lit;
}
int Resets(FaultMatrixTest& t) {
  return t.target->resets;
}
// Whether the PC's last frame to the target was a reset.
bool LastFrameToTargetIsReset(FaultMatrixTest& t) {
  bool reset = false;
  for (const sim::TraceEntry& e : t.bus.Trace())
    if (e.fromPc && e.bytes.size() > 9 && e.bytes[4] == sim::kConfig && e.bytes[5] == gTargetId)
      reset = e.bytes[9] == sim::kReset;
  return reset;
}
// Polls the shown window for 3 s, clears what it shows with `clear` and
// polls a second more: whether `shows` then tells the device's answer.
bool PolledAfresh(FaultMatrixTest& t, const std::function<void()>& clear,
                  const std::function<bool()>& shows) {
  t.clock.RunFor(3000);
  clear();
  t.clock.RunFor(1000);
  return shows();
}
// The same for a page whose lamp `shown` shows what the device reports.
bool LampPolled(FaultMatrixTest& t, TLED* shown, const TLEDLabel* status) {
  const bool lit = PolledAfresh(
      t, [shown] { shown->SetLit(false); }, [shown] { return shown->Lit(); });
  return LampTells(t, lit, Lamp(status));
}
constexpr const char* kCleared = "-";
void ClearLabel(QLabel* l) {
  l->setText(kCleared);
}
bool LabelShown(const QLabel* l) {
  return l->text() != kCleared && !l->text().isEmpty();
}
// A Lorvin phone's service window, the program's, shown on `page` while
// `act` works it.
template <class Form, class Var>
bool InPhoneServisWindow(Var& program, const char* password, int page,
                         const std::function<bool(Form&)>& act) {
  Form w;
  program = &w;
  w.SetDevice(gTargetId, password);
  w.PageControl1->setCurrentIndex(page);
  w.show();
  const bool did = act(w);
  w.hide();
  program = nullptr;
  return did;
}
std::unique_ptr<sim::SimDevice> ServisPhone(uint16_t type, const char* password) {
  auto d = std::make_unique<sim::Telefon>(gTargetId, type);
  d->SetPassword(password);
  return d;
}

// The Bluetooth reader form's "last phone" buttons, pressed on its Zařízení
// page: the reader reports the phone enciphered with the login's challenge.
// Done: the list shows the reported address where the button puts it; a
// button that fails leaves the list as it was. The fault strikes in the
// login chain for Přidat poslední, just before the query for Nahradit.
constexpr const char* kBTLastPhone = "7C2EBD4109A3";
std::vector<std::string> BTListedAddresses(const TCteckaBTForm& f) {
  std::vector<std::string> ids;
  for (int r = 0; r < f.DeviceRows(); ++r) ids.push_back(TCteckaBTForm::CellText(f.KartySG, r, 1));
  return ids;
}
bool BTLastPhoneButton(void (TCteckaBTForm::*button)(), int selectedRow,
                       const std::vector<std::string>& done) {
  TCteckaBTForm& f = *gCteckaBT;
  for (int i = 0; i < f.PageControl1->count(); ++i)
    if (f.PageControl1->tabText(i) == "Zařízení") f.PageControl1->setCurrentIndex(i);
  f.KartySG->setCurrentCell(selectedRow, 1);
  const std::vector<std::string> before = BTListedAddresses(f);
  (f.*button)();
  const std::vector<std::string> after = BTListedAddresses(f);
  EXPECT_TRUE(f.isEnabled());
  if (after == done) return true;
  EXPECT_EQ(after, before);
  return false;
}
void AddBTLastPhoneRows(std::vector<Row>& rows) {
  static const FamilyRows& bt = FamilyNamed("CteckaBT");
  const DeviceMaker reader = [] {
    std::unique_ptr<sim::MemoryDevice> d = bt.device(gTargetId);
    auto& r = static_cast<sim::BTReaderDevice&>(*d);
    r.hasLastDevice = true;
    r.lastKind = 152;
    r.lastDevice = {0x7C, 0x2E, 0xBD, 0x41, 0x09, 0xA3};
    return std::unique_ptr<sim::SimDevice>(std::move(d));
  };
  // The permission dialog a refused login opens, told among the boxes by its
  // title; the user cancels it.
  const auto openForm = [](FaultMatrixTest& t) {
    t.target->configMode = false;
    t.form->SetVypisItemIndex(t.form->AddDevice(gTargetId, bt.typ));
    PermissionDialog before = ModulePermissionDialog();
    ModulePermissionDialog() = [&t] {
      t.ui.messages.push_back({MsgKind::Confirmation, "Ověření oprávnění", mbOK | mbCancel, {}});
      return false;
    };
    bt.openForm();
    t.cleanup = [before] {
      bt.closeForm();
      ModulePermissionDialog() = before;
    };
  };
  const std::string phone1 = BTOnTheBus().Karty[0].ID, phone2 = BTOnTheBus().Karty[1].ID;
  AddWindowRows(
      rows, reader, 10,
      {
          {"BTAddLastPhone",
           [=](FaultMatrixTest&) {
             return BTLastPhoneButton(&TCteckaBTForm::PridatPosledniBtnClick, 1,
                                      {phone1, phone2, kBTLastPhone});
           }},
          {"BTReplaceWithLastPhone",
           [=](FaultMatrixTest&) {
             return BTLastPhoneButton(&TCteckaBTForm::NahraditBtnClick, 0, {kBTLastPhone, phone2});
           },
           5'000, 74'000},
      },
      openForm);
}

void AddServisRestRows(std::vector<Row>& rows) {
  // The MIFARE reader's service window: another page chosen, the window hidden.
  AddWindowRows(rows, [] { return SelfTestReader(57); }, 10,
                {
                    {"PN512PageChange",
                     [](FaultMatrixTest& t) {
                       ReaderScreen screen;
                       ReaderServisView v = screen.View();
                       v.firstPage = [] { return false; };
                       PN512Servis servis(57, v);
                       servis.DeviceID = gTargetId;
                       servis.BusFree = true;
                       t.target->configMode = false;
                       servis.PageChange();
                       return LampTells(t, t.target->configMode,
                                        screen.status == std::vector<bool>{true});
                     },
                     2'000, 1},
                    // Hidden while its first page polls: the reset goes after
                    // the poll, and no poll after it.
                    {"PN512HideReset",
                     [](FaultMatrixTest& t) {
                       ReaderScreen screen;
                       PN512Servis servis(57, screen.View());
                       servis.DeviceID = gTargetId;
                       servis.BusFree = true;
                       servis.PageChange();
                       t.clock.RunFor(2000);
                       servis.Hide();
                       // Two poll periods: no tick after the reset.
                       t.clock.RunFor(600);
                       return Resets(t) == 1 && LastFrameToTargetIsReset(t);
                     },
                     8'000},
                });
  AddBTLastPhoneRows(rows);
  // The KX service window: its I/O page polled, its Reset.
  const DeviceMaker kx = [] {
    auto p = std::make_unique<sim::GensaLorvinKX>(gTargetId);
    p->SetPassword("trombix");
    return std::unique_ptr<sim::SimDevice>(std::move(p));
  };
  AddWindowRows(rows, kx, 10,
                {
                    {"KXServisPoll",
                     [](FaultMatrixTest& t) {
                       auto& w = KXServisWindow(t, SpectrumKind::Blizke);
                       w.ResetPriUzavreniCB->setChecked(false);
                       w.PageControl1->setCurrentIndex(kpIO);
                       w.show();
                       const bool shown = PolledAfresh(
                           t, [&w] { ClearLabel(w.SDStatusLabel); },
                           [&w] { return LabelShown(w.SDStatusLabel); });
                       w.hide();
                       return LampTells(t, shown, Lamp(w.StatusLED));
                     },
                     10'000},
                    {"KXServisReset",
                     [](FaultMatrixTest& t) {
                       auto& w = KXServisWindow(t, SpectrumKind::Blizke);
                       w.ResetBtnClick();
                       return LampTells(t, Resets(t) == 1, Lamp(w.StatusLED));
                     }},
                });
  // The GSM gateway's service window: another page, the beep, its Reset.
  const DeviceMaker gateway = [] {
    return std::unique_ptr<sim::SimDevice>(std::make_unique<sim::GsmGateway>(gTargetId));
  };
  const auto gsm = [](FaultMatrixTest& t) -> sim::GsmGateway& {
    return static_cast<sim::GsmGateway&>(*t.target);
  };
  const auto gsmWindow = [](FaultMatrixTest& t, const std::function<bool(TGSMServisForm&)>& act) {
    TGSMServisForm w;
    w.Prepare(gTargetId, "");
    w.SetTimer1Enabled(false);
    const bool did = act(w);
    const bool told = LampTells(t, did, Lamp(w.StatusLED));
    w.SetTimer1Enabled(false);
    return told;
  };
  AddWindowRows(rows, gateway, 10,
                {
                    {"GSMPageLogin",
                     [gsmWindow](FaultMatrixTest& t) {
                       return gsmWindow(t, [&t](TGSMServisForm& w) {
                         w.PageControl1->setCurrentIndex(1);
                         return t.target->configMode;
                       });
                     },
                     2'000, 1},
                    {"GSMBeep",
                     [gsm, gsmWindow](FaultMatrixTest& t) {
                       t.target->configMode = true;
                       return gsmWindow(t, [&](TGSMServisForm& w) {
                         w.BitBtn4Click();
                         return gsm(t).beeps.size() == 1;
                       });
                     },
                     2'000, 1},
                    {"GSMReset",
                     [gsmWindow](FaultMatrixTest& t) {
                       return gsmWindow(t, [&t](TGSMServisForm& w) {
                         w.ResetBtnClick();
                         return Resets(t) == 1;
                       });
                     }},
                });
  // The Gensa ZR's service window's Reset.
  AddWindowRows(rows, [] { return std::unique_ptr<sim::SimDevice>(ServisZR()); }, 10,
                {{"GensaBixServisReset", [](FaultMatrixTest& t) {
                    std::vector<bool> lamp;
                    GensaBixServisView v;
                    v.page = [] { return int(bpIOBix); };
                    v.visible = [] { return true; };
                    v.enabled = [] { return true; };
                    v.setStatus = [&lamp](bool ok) { lamp.push_back(ok); };
                    GensaBixServis servis(BixKind::ZR, v);
                    servis.ID = gTargetId;
                    servis.Heslo = t.target->ConfigPassword();
                    servis.Reset();
                    return LampTells(t, Resets(t) == 1, !lamp.empty() && lamp.back());
                  }}});
  // The Gensa Lorvin's service window: its I/O page polled, Nastav, Reset and
  // the short test.
  const DeviceMaker lorvin = [] {
    return std::unique_ptr<sim::SimDevice>(std::make_unique<sim::GensaLorvin>(gTargetId));
  };
  const auto lorvinWindow = [](FaultMatrixTest& t,
                               const std::function<bool(TGensaLorvinServisForm&)>& act) {
    TGensaLorvinServisForm w;
    w.DeviceID = w.Servis.DeviceID = gTargetId;
    w.DevicePassword = w.Servis.DevicePassword = t.target->ConfigPassword();
    return act(w);
  };
  AddWindowRows(rows, lorvin, 10,
                {
                    {"GensaLorvinServisPoll",
                     [lorvinWindow](FaultMatrixTest& t) {
                       return lorvinWindow(t, [&t](TGensaLorvinServisForm& w) {
                         w.PageControl1->setCurrentIndex(lpIO);
                         w.show();
                         const bool shown = PolledAfresh(
                             t, [&w] { ClearLabel(w.LinkaText); },
                             [&w] { return LabelShown(w.LinkaText); });
                         const bool told = LampTells(t, shown, Lamp(w.StatusLED));
                         w.hide();
                         return told && Resets(t) == 1;
                       });
                     },
                     10'000},
                    {"GensaLorvinNastav",
                     [lorvinWindow](FaultMatrixTest& t) {
                       return lorvinWindow(t, [&t](TGensaLorvinServisForm& w) {
                         t.target->configMode = true;
                         w.Outputs[2]->setChecked(true);
                         w.Outputs[7]->setChecked(true);
                         w.NastavButtonClick();
                         auto& p = static_cast<sim::GensaLorvin&>(*t.target);
                         return p.outputsA == 0x04 && p.outputsB == 0x02;
                       });
                     },
                     2'000, 1},
                    {"GensaLorvinServisReset",
                     [lorvinWindow](FaultMatrixTest& t) {
                       return lorvinWindow(t, [&t](TGensaLorvinServisForm& w) {
                         w.ResetBtnClick();
                         return LampTells(t, Resets(t) == 1, Lamp(w.StatusLED));
                       });
                     }},
                    {"GensaLorvinShortTest",
                     [lorvinWindow](FaultMatrixTest& t) {
                       return lorvinWindow(t, [&t](TGensaLorvinServisForm& w) {
                         t.ui.answers = {mbOK};
                         w.TestZkratuBtnClick();
                         DropQuestions(t, "Vyndejte SD kartu");
                         std::string text;
                         for (size_t i = 0; i < w.Vysledky->LineCount(); ++i)
                           text += w.Vysledky->Line(i);
                         return text == "Test zkratů [OK]";
                       });
                     }},
                });
  // The Gensa 6P's service window: its I/O page polled, Nastav (a warned
  // command).
  AddWindowRows(rows, [] { return std::unique_ptr<sim::SimDevice>(ProductionTest6P()); }, 10,
                {
                    {"Gensa6PServisPoll",
                     [](FaultMatrixTest& t) {
                       int readings = 0;
                       GensaServisView v;
                       v.page = [] { return int(gpIO); };
                       v.visible = [] { return true; };
                       v.enabled = [] { return true; };
                       v.showReadings = [&readings](const GensaReadings&) { ++readings; };
                       GensaServis servis(sim::DoorPanel::kGensa6P, v);
                       servis.ID = gTargetId;
                       servis.Show();
                       const bool shown = PolledAfresh(
                           t, [&readings] { readings = 0; }, [&readings] { return readings > 0; });
                       return shown;
                     },
                     10'000},
                    {"Gensa6PNastav",
                     [](FaultMatrixTest& t) {
                       GensaServisView v;
                       v.page = [] { return int(gpPriblizeni); };
                       v.visible = [] { return true; };
                       v.enabled = [] { return true; };
                       v.outputMask = [] { return uint8_t(0x05); };
                       GensaServis servis(sim::DoorPanel::kGensa6P, v);
                       servis.ID = gTargetId;
                       t.target->configMode = true;
                       servis.Nastav();
                       return static_cast<sim::DoorPanel&>(*t.target).outputs == 0x05;
                     },
                     2'000, 1},
                });
  // The Bastra Lorvin's and the Corsel Lorvin's service windows: the I/O page
  // polled (the bell pressed), Nastav, Píp, Reset; the Corsel's Init.
  const DeviceMaker bastra = [] { return ServisPhone(kBastraLorvinType, "lorvin32"); };
  const DeviceMaker corsel = [] { return ServisPhone(kCorselLorvinType, "corsel56"); };
  const auto phone = [](FaultMatrixTest& t) -> sim::Telefon& {
    return static_cast<sim::Telefon&>(*t.target);
  };
  const auto bastraWindow = [](FaultMatrixTest&,
                               const std::function<bool(TBastraLorvinServisForm&)>& act) {
    return InPhoneServisWindow(BastraLorvinServisForm, "lorvin32", bpIO, act);
  };
  AddWindowRows(rows, bastra, 10,
                {
                    {"BastraLorvinServisPoll",
                     [bastraWindow, phone](FaultMatrixTest& t) {
                       phone(t).inputs = 0x40;
                       return bastraWindow(t, [&t](TBastraLorvinServisForm& w) {
                         return LampPolled(t, w.ZvonekLEDLabel, w.StatusLED);
                       });
                     },
                     10'000},
                    {"BastraLorvinNastav",
                     [bastraWindow, phone](FaultMatrixTest& t) {
                       return bastraWindow(t, [&](TBastraLorvinServisForm& w) {
                         w.OutputCBs[4]->setChecked(true);
                         w.NastavButtonClick();
                         return (phone(t).outputs & 0x3F) == 0x10;
                       });
                     }},
                    {"BastraLorvinPip",
                     [bastraWindow, phone](FaultMatrixTest& t) {
                       return bastraWindow(t, [&](TBastraLorvinServisForm& w) {
                         w.BitBtn4Click();
                         return phone(t).beeps.size() == 1;
                       });
                     }},
                    {"BastraLorvinServisReset",
                     [bastraWindow](FaultMatrixTest& t) {
                       return bastraWindow(t, [&t](TBastraLorvinServisForm& w) {
                         w.ResetBtnClick();
                         return LampTells(t, Resets(t) == 1, Lamp(w.StatusLED));
                       });
                     }},
                });
  const auto corselWindow = [](FaultMatrixTest&,
                               const std::function<bool(TCorselLorvinServisForm&)>& act) {
    return InPhoneServisWindow(CorselLorvinServisForm, "corsel56", cpIO, act);
  };
  AddWindowRows(rows, corsel, 10,
                {
                    {"CorselLorvinServisPoll",
                     [corselWindow, phone](FaultMatrixTest& t) {
                       phone(t).inputs = 0x02;
                       return corselWindow(t, [&t](TCorselLorvinServisForm& w) {
                         return LampPolled(t, w.InputLEDs[1], w.StatusLED);
                       });
                     },
                     10'000},
                    {"CorselLorvinNastav",
                     [corselWindow, phone](FaultMatrixTest& t) {
                       return corselWindow(t, [&](TCorselLorvinServisForm& w) {
                         w.OutputCBs[4]->setChecked(true);
                         w.NastavButtonClick();
                         return phone(t).outputs == 0x10;
                       });
                     }},
                    {"CorselLorvinPip",
                     [corselWindow, phone](FaultMatrixTest& t) {
                       return corselWindow(t, [&](TCorselLorvinServisForm& w) {
                         w.BitBtn4Click();
                         return phone(t).tones.size() == 1;
                       });
                     }},
                    {"CorselLorvinInit",
                     [corselWindow](FaultMatrixTest& t) {
                       return corselWindow(t, [&t](TCorselLorvinServisForm& w) {
                         t.target->configMode = false;
                         w.InitBtnClick();
                         return t.target->configMode;
                       });
                     }},
                    {"CorselLorvinServisReset",
                     [corselWindow](FaultMatrixTest& t) {
                       return corselWindow(t, [&t](TCorselLorvinServisForm& w) {
                         w.ResetBtnClick();
                         return LampTells(t, Resets(t) == 1, Lamp(w.StatusLED));
                       });
                     }},
                });
  // The Lorvin Farel's service window: the inputs page polled (the bell
  // pressed), Nastav, Píp, Reset, Init, and the live microphone started,
  // polled and stopped.
  const DeviceMaker farel = [] {
    return std::unique_ptr<sim::SimDevice>(std::make_unique<sim::LorvinFarel>(gTargetId));
  };
  const auto farelPhone = [](FaultMatrixTest& t) -> sim::LorvinFarel& {
    return static_cast<sim::LorvinFarel&>(*t.target);
  };
  const auto farelWindow = [](FaultMatrixTest& t,
                              const std::function<bool(TLorvinFarelServisForm&)>& act) {
    auto& w = FarelServisWindow(t);
    w.PageControl1->setCurrentIndex(lfpVstupy);
    w.show();
    const bool did = act(w);
    w.hide();
    return did;
  };
  AddWindowRows(rows, farel, 47,
                {
                    {"FarelServisPoll",
                     [farelWindow, farelPhone](FaultMatrixTest& t) {
                       farelPhone(t).inputs[2] = 0x02;
                       return farelWindow(t, [&t](TLorvinFarelServisForm& w) {
                         return LampPolled(t, w.ZvonekLED, w.StatusLED);
                       });
                     },
                     10'000},
                    {"FarelNastav",
                     [farelWindow, farelPhone](FaultMatrixTest& t) {
                       return farelWindow(t, [&](TLorvinFarelServisForm& w) {
                         w.OutputCBs[4]->setChecked(true);
                         w.NastavButtonClick();
                         return farelPhone(t).outputs[0] == 0x10;
                       });
                     }},
                    {"FarelPip",
                     [farelWindow, farelPhone](FaultMatrixTest& t) {
                       return farelWindow(t, [&](TLorvinFarelServisForm& w) {
                         // The beep is the DSP's parameter 4, at the slider's level.
                         w.NovaHlasitostTB->setValue(40);
                         farelPhone(t).parameters.clear();
                         w.PipButtonClick();
                         return farelPhone(t).parameters == std::map<uint8_t, uint8_t>{{4, 40}};
                       });
                     }},
                    {"FarelServisReset",
                     [farelWindow](FaultMatrixTest& t) {
                       return farelWindow(t, [&t](TLorvinFarelServisForm& w) {
                         w.ResetBtnClick();
                         return LampTells(t, Resets(t) == 1, Lamp(w.StatusLED));
                       });
                     }},
                    {"FarelInit",
                     [farelWindow](FaultMatrixTest& t) {
                       return farelWindow(t, [&t](TLorvinFarelServisForm& w) {
                         t.target->configMode = false;
                         w.InitBtnClick();
                         return t.target->configMode;
                       });
                     }},
                    {"FarelMicrophone",
                     [farelWindow, farelPhone](FaultMatrixTest& t) {
                       return farelWindow(t, [&](TLorvinFarelServisForm& w) {
                         w.PageControl1->setCurrentIndex(lfpMikrofon);
                         w.StartMicBtnClick();
                         const bool live = farelPhone(t).micLive && w.Servis.LiveMicrophone;
                         t.clock.RunFor(1000);
                         w.StopMicBtnClick();
                         return live && !farelPhone(t).micLive && !w.Servis.LiveMicrophone;
                       });
                     },
                     10'000},
                });
  // The Nerda's service window: the I/O page polled, an output switched on
  // and off, Reset.
  const DeviceMaker nerda = [] {
    return std::unique_ptr<sim::SimDevice>(std::make_unique<sim::NerdaRK14>(gTargetId));
  };
  const auto nerdaWindow = [](FaultMatrixTest& t,
                              const std::function<bool(TNerdaRK14ServisForm&)>& act) {
    auto& w = NerdaServisWindow(t);
    w.ResetPriUzavreniCB->setChecked(false);
    w.PageControl1->setCurrentIndex(npIO);
    w.show();
    const bool did = act(w);
    w.hide();
    return did;
  };
  AddWindowRows(rows, nerda, 49,
                {
                    {"NerdaServisPoll",
                     [nerdaWindow](FaultMatrixTest& t) {
                       return nerdaWindow(t, [&t](TNerdaRK14ServisForm& w) {
                         const bool shown = PolledAfresh(
                             t, [&w] { ClearLabel(w.VoltageLabels[0]); },
                             [&w] { return LabelShown(w.VoltageLabels[0]); });
                         return LampTells(t, shown, Lamp(w.StatusLED));
                       });
                     },
                     10'000},
                    {"NerdaLive",
                     [nerdaWindow](FaultMatrixTest& t) {
                       return nerdaWindow(t, [&t](TNerdaRK14ServisForm& w) {
                         const auto& outputs = static_cast<sim::NerdaRK14&>(*t.target).outputs;
                         w.OutputCBs[0]->setChecked(true);
                         w.NastavButtonClick();
                         const bool on = outputs != std::array<uint8_t, 2>{};
                         w.OutputCBs[0]->setChecked(false);
                         w.NastavButtonClick();
                         return on && outputs == std::array<uint8_t, 2>{};
                       });
                     }},
                    {"NerdaServisReset",
                     [nerdaWindow](FaultMatrixTest& t) {
                       return nerdaWindow(t, [&t](TNerdaRK14ServisForm& w) {
                         w.ResetBtnClick();
                         return LampTells(t, Resets(t) == 1, Lamp(w.StatusLED));
                       });
                     }},
                });
  // The Bix 23 handset's service window's Reset.
  AddWindowRows(rows, [] { return std::unique_ptr<sim::SimDevice>(SelfTestBix23()); }, 10,
                {{"TelefonBix23Reset",
                  [](FaultMatrixTest& t) {
                    TTelefonBixVovu23ServisForm w;
                    w.SetDevice(gTargetId, kTelefonBix23Type, "bix23");
                    t.target->configMode = true;
                    w.ResetBtnClick();
                    return Resets(t) == 1;
                  },
                  2'000, 1}});
  // The SPI analyzer's SS0 and SS1.
  const DeviceMaker bystander = [] {
    return std::unique_ptr<sim::SimDevice>(std::make_unique<sim::MemoryDevice>(gTargetId, 31));
  };
  AddWindowRows(rows, bystander, 10,
                {{"SpiSelect",
                  [](FaultMatrixTest& t) {
                    LogModelAnalyzerLog log;
                    SpiAnalyzerModel s(log);
                    s.SS0BtnClick();
                    const bool low = t.bus.spi.ss == 0;
                    s.SS1BtnClick();
                    const std::vector<std::string> lines = AnalyzerLogLines(log.model);
                    std::string text;
                    for (const std::string& l : lines) text += l;
                    return low && t.bus.spi.ss == 1 && text.find("S  P") != std::string::npos;
                  },
                  2'000, 0, true}});
}

// The service windows' and tools' commands of their own rows. A measurement
// whose device falls silent polls on until Stop, which ends it without a box.
// clang-format off
const Cell kExpectedWindowCommands[] = {
    {"KXCodecRead", kNoAnswer, kFailed, {"Chyba (odpověď) při čtení na adrese 8128"}, ""},
    {"KXCodecRead", kWrongCode, kFailed, {"Chyba (odpověď) při čtení na adrese 8128"}, ""},
    {"KXCodecRead", kShortPayload, kDone, {}, ""},
    {"KXCodecRead", kBadChecksum, kDone, {}, ""},
    {"KXCodecRead", kWaitFrames, kDone, {}, ""},
    {"KXCodecRead", kLineShort, kFailed, {"Chyba (odpověď) při čtení na adrese 8128"}, ""},
    {"KXCodecRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba (odpověď) při čtení na adrese 8128"}, ""},
    {"KXCodecRead", kFullBuffer, kDone, {}, ""},
    {"KXCodecRead", kTwinId, kFailed, {"Chyba (odpověď) při čtení na adrese 8128"}, ""},
    {"KXCodecRead", kChatty, kFailed, {"Chyba (odpověď) při čtení na adrese 9216"}, ""},
    {"KXCodecWrite", kNoAnswer, kFailed, {"MCU chyba při zápisu na adrese 0"}, ""},
    {"KXCodecWrite", kWrongCode, kFailed, {"MCU chyba při zápisu na adrese 0"}, ""},
    {"KXCodecWrite", kShortPayload, kDone, {}, ""},
    {"KXCodecWrite", kBadChecksum, kDone, {}, ""},
    {"KXCodecWrite", kWaitFrames, kDone, {}, ""},
    {"KXCodecWrite", kLineShort, kFailed, {"MCU chyba při zápisu na adrese 0"}, ""},
    {"KXCodecWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "MCU chyba při zápisu na adrese 0"}, ""},
    {"KXCodecWrite", kFullBuffer, kDone, {}, ""},
    {"KXCodecWrite", kTwinId, kFailed, {"MCU chyba při zápisu na adrese 0"}, ""},
    {"KXCodecWrite", kChatty, kDone, {}, ""},
    {"KXCodecErase", kNoAnswer, kFailed, {"MCU chyba při zápisu na adrese 8128"}, ""},
    {"KXCodecErase", kWrongCode, kFailed, {"MCU chyba při zápisu na adrese 8128"}, ""},
    {"KXCodecErase", kShortPayload, kDone, {}, ""},
    {"KXCodecErase", kBadChecksum, kDone, {}, ""},
    {"KXCodecErase", kWaitFrames, kDone, {}, ""},
    {"KXCodecErase", kLineShort, kFailed, {"MCU chyba při zápisu na adrese 8128"}, ""},
    {"KXCodecErase", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "MCU chyba při zápisu na adrese 8128"}, ""},
    {"KXCodecErase", kFullBuffer, kDone, {}, ""},
    {"KXCodecErase", kTwinId, kFailed, {"MCU chyba při zápisu na adrese 8128"}, ""},
    {"KXCodecErase", kChatty, kDone, {}, ""},
    {"KXRegisterRead", kNoAnswer, kFailed, {"Chyba při čtení dat"}, ""},
    {"KXRegisterRead", kWrongCode, kFailed, {"Chyba při čtení dat"}, ""},
    {"KXRegisterRead", kShortPayload, kDone, {}, ""},
    {"KXRegisterRead", kBadChecksum, kDone, {}, ""},
    {"KXRegisterRead", kWaitFrames, kDone, {}, ""},
    {"KXRegisterRead", kLineShort, kFailed, {"Chyba při čtení dat"}, ""},
    {"KXRegisterRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při čtení dat"}, ""},
    {"KXRegisterRead", kFullBuffer, kDone, {}, ""},
    {"KXRegisterRead", kTwinId, kFailed, {"Chyba při čtení dat"}, ""},
    {"KXRegisterRead", kChatty, kDone, {}, ""},
    {"KXRegisterWrite", kNoAnswer, kFailed, {"Chyba při zápisu dat"}, ""},
    {"KXRegisterWrite", kWrongCode, kFailed, {"Chyba při zápisu dat"}, ""},
    {"KXRegisterWrite", kShortPayload, kDone, {}, ""},
    {"KXRegisterWrite", kBadChecksum, kDone, {}, ""},
    {"KXRegisterWrite", kWaitFrames, kDone, {}, ""},
    {"KXRegisterWrite", kLineShort, kFailed, {"Chyba při zápisu dat"}, ""},
    {"KXRegisterWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu dat"}, ""},
    {"KXRegisterWrite", kFullBuffer, kDone, {}, ""},
    {"KXRegisterWrite", kTwinId, kFailed, {"Chyba při zápisu dat"}, ""},
    {"KXRegisterWrite", kChatty, kDone, {}, ""},
    {"KXSpectrumRead", kNoAnswer, kFailed, {"Chyba při čtení na adrese 224"}, ""},
    {"KXSpectrumRead", kWrongCode, kFailed, {"Chyba při čtení na adrese 224"}, ""},
    {"KXSpectrumRead", kShortPayload, kDone, {}, ""},
    {"KXSpectrumRead", kBadChecksum, kDone, {}, ""},
    {"KXSpectrumRead", kWaitFrames, kDone, {}, ""},
    {"KXSpectrumRead", kLineShort, kFailed, {"Chyba při čtení na adrese 224"}, ""},
    {"KXSpectrumRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při čtení na adrese 224"}, ""},
    {"KXSpectrumRead", kFullBuffer, kDone, {}, ""},
    {"KXSpectrumRead", kTwinId, kFailed, {"Chyba při čtení na adrese 224"}, ""},
    {"KXSpectrumRead", kChatty, kDone, {}, ""},
    {"KXFactorySpectrum", kNoAnswer, kFailed, {"Chyba při zápisu do DSP FLASH"}, ""},
    {"KXFactorySpectrum", kWrongCode, kFailed, {"Chyba při zápisu do DSP FLASH"}, ""},
    {"KXFactorySpectrum", kShortPayload, kDone, {}, ""},
    {"KXFactorySpectrum", kBadChecksum, kDone, {}, ""},
    {"KXFactorySpectrum", kWaitFrames, kDone, {}, ""},
    {"KXFactorySpectrum", kLineShort, kFailed, {"Chyba při zápisu do DSP FLASH"}, ""},
    {"KXFactorySpectrum", kUnplug, kFailed, {"UsbGetStatus - General IO error...", "Chyba při zápisu do DSP FLASH"}, ""},
    {"KXFactorySpectrum", kFullBuffer, kFailed, {"Chyba při zápisu do DSP FLASH"}, ""},
    {"KXFactorySpectrum", kTwinId, kFailed, {"Chyba při zápisu do DSP FLASH"}, ""},
    {"KXFactorySpectrum", kChatty, kDone, {}, ""},
    {"KXSpectrumMeasure", kNoAnswer, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"KXSpectrumMeasure", kWrongCode, kDone, {}, ""},
    {"KXSpectrumMeasure", kShortPayload, kDone, {}, ""},
    {"KXSpectrumMeasure", kBadChecksum, kDone, {}, ""},
    {"KXSpectrumMeasure", kWaitFrames, kDone, {}, ""},
    {"KXSpectrumMeasure", kLineShort, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"KXSpectrumMeasure", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"KXSpectrumMeasure", kFullBuffer, kDone, {}, ""},
    {"KXSpectrumMeasure", kTwinId, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"KXSpectrumMeasure", kChatty, kDone, {}, ""},
    {"KXAmbientSpectra", kNoAnswer, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"KXAmbientSpectra", kWrongCode, kDone, {}, ""},
    {"KXAmbientSpectra", kShortPayload, kDone, {}, ""},
    {"KXAmbientSpectra", kBadChecksum, kDone, {}, ""},
    {"KXAmbientSpectra", kWaitFrames, kDone, {}, ""},
    {"KXAmbientSpectra", kLineShort, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"KXAmbientSpectra", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"KXAmbientSpectra", kFullBuffer, kDone, {}, ""},
    {"KXAmbientSpectra", kTwinId, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"KXAmbientSpectra", kChatty, kDone, {}, ""},
    {"KXFarCall", kNoAnswer, kFailed, {"Chyba při čtení na adrese 128"}, ""},
    {"KXFarCall", kWrongCode, kFailed, {"Chyba při čtení na adrese 128"}, ""},
    {"KXFarCall", kShortPayload, kDone, {}, ""},
    {"KXFarCall", kBadChecksum, kDone, {}, ""},
    {"KXFarCall", kWaitFrames, kDone, {}, ""},
    {"KXFarCall", kLineShort, kFailed, {"Chyba při čtení na adrese 128"}, ""},
    {"KXFarCall", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při čtení na adrese 128"}, ""},
    {"KXFarCall", kFullBuffer, kDone, {}, ""},
    {"KXFarCall", kTwinId, kFailed, {"Chyba při čtení na adrese 128"}, ""},
    {"KXFarCall", kChatty, kDone, {}, ""},
    {"KXI2CScan", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"KXI2CScan", kWrongCode, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"KXI2CScan", kShortPayload, kDone, {}, ""},
    {"KXI2CScan", kBadChecksum, kDone, {}, ""},
    {"KXI2CScan", kWaitFrames, kDone, {}, ""},
    {"KXI2CScan", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"KXI2CScan", kUnplug, kFailed, {"UsbGetStatus - General IO error...", "Nepodařilo se odeslat požadavek"}, ""},
    {"KXI2CScan", kFullBuffer, kDone, {}, ""},
    {"KXI2CScan", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"KXI2CScan", kChatty, kDone, {}, ""},
    {"KXAssistant", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"KXAssistant", kWrongCode, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"KXAssistant", kShortPayload, kDone, {}, ""},
    {"KXAssistant", kBadChecksum, kDone, {}, ""},
    {"KXAssistant", kWaitFrames, kDone, {}, ""},
    {"KXAssistant", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"KXAssistant", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Nepodařilo se odeslat požadavek"}, ""},
    {"KXAssistant", kFullBuffer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"KXAssistant", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"KXAssistant", kChatty, kDone, {}, ""},
    {"NerdaSpectrumRead", kNoAnswer, kFailed, {"Chyba při čtení na adrese 224"}, ""},
    {"NerdaSpectrumRead", kWrongCode, kFailed, {"Chyba při čtení na adrese 224"}, ""},
    {"NerdaSpectrumRead", kShortPayload, kDone, {}, ""},
    {"NerdaSpectrumRead", kBadChecksum, kDone, {}, ""},
    {"NerdaSpectrumRead", kWaitFrames, kDone, {}, ""},
    {"NerdaSpectrumRead", kLineShort, kFailed, {"Chyba při čtení na adrese 224"}, ""},
    {"NerdaSpectrumRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při čtení na adrese 224"}, ""},
    {"NerdaSpectrumRead", kFullBuffer, kDone, {}, ""},
    {"NerdaSpectrumRead", kTwinId, kFailed, {"Chyba při čtení na adrese 224"}, ""},
    {"NerdaSpectrumRead", kChatty, kDone, {}, ""},
    {"NerdaSpectrumWrite", kNoAnswer, kFailed, {"Chyba při zápisu na adrese 256"}, ""},
    {"NerdaSpectrumWrite", kWrongCode, kFailed, {"Chyba při zápisu na adrese 256"}, ""},
    {"NerdaSpectrumWrite", kShortPayload, kDone, {}, ""},
    {"NerdaSpectrumWrite", kBadChecksum, kDone, {}, ""},
    {"NerdaSpectrumWrite", kWaitFrames, kDone, {}, ""},
    {"NerdaSpectrumWrite", kLineShort, kFailed, {"Chyba při zápisu na adrese 256"}, ""},
    {"NerdaSpectrumWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu na adrese 256"}, ""},
    {"NerdaSpectrumWrite", kFullBuffer, kDone, {}, ""},
    {"NerdaSpectrumWrite", kTwinId, kFailed, {"Chyba při zápisu na adrese 256"}, ""},
    {"NerdaSpectrumWrite", kChatty, kDone, {}, ""},
    {"NerdaSpectrumFactory", kNoAnswer, kFailed, {"Chyba při zápisu do DSP FLASH"}, ""},
    {"NerdaSpectrumFactory", kWrongCode, kFailed, {"Chyba při zápisu do DSP FLASH"}, ""},
    {"NerdaSpectrumFactory", kShortPayload, kDone, {}, ""},
    {"NerdaSpectrumFactory", kBadChecksum, kDone, {}, ""},
    {"NerdaSpectrumFactory", kWaitFrames, kDone, {}, ""},
    {"NerdaSpectrumFactory", kLineShort, kFailed, {"Chyba při zápisu do DSP FLASH"}, ""},
    {"NerdaSpectrumFactory", kUnplug, kFailed, {"UsbGetStatus - General IO error...", "Chyba při zápisu do DSP FLASH"}, ""},
    {"NerdaSpectrumFactory", kFullBuffer, kFailed, {"Chyba při zápisu do DSP FLASH"}, ""},
    {"NerdaSpectrumFactory", kTwinId, kFailed, {"Chyba při zápisu do DSP FLASH"}, ""},
    {"NerdaSpectrumFactory", kChatty, kDone, {}, ""},
    {"NerdaFarSpectrum", kNoAnswer, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"NerdaFarSpectrum", kWrongCode, kDone, {}, ""},
    {"NerdaFarSpectrum", kShortPayload, kDone, {}, ""},
    {"NerdaFarSpectrum", kBadChecksum, kDone, {}, ""},
    {"NerdaFarSpectrum", kWaitFrames, kDone, {}, ""},
    {"NerdaFarSpectrum", kLineShort, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"NerdaFarSpectrum", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"NerdaFarSpectrum", kFullBuffer, kDone, {}, ""},
    {"NerdaFarSpectrum", kTwinId, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"NerdaFarSpectrum", kChatty, kDone, {}, ""},
    {"FarelSpectrumRead", kNoAnswer, kFailed, {"Chyba při čtení na adrese 192"}, ""},
    {"FarelSpectrumRead", kWrongCode, kFailed, {"Chyba při čtení na adrese 192"}, ""},
    {"FarelSpectrumRead", kShortPayload, kDone, {}, ""},
    {"FarelSpectrumRead", kBadChecksum, kDone, {}, ""},
    {"FarelSpectrumRead", kWaitFrames, kDone, {}, ""},
    {"FarelSpectrumRead", kLineShort, kFailed, {"Chyba při čtení na adrese 192"}, ""},
    {"FarelSpectrumRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při čtení na adrese 192"}, ""},
    {"FarelSpectrumRead", kFullBuffer, kDone, {}, ""},
    {"FarelSpectrumRead", kTwinId, kFailed, {"Chyba při čtení na adrese 192"}, ""},
    {"FarelSpectrumRead", kChatty, kDone, {}, ""},
    {"FarelSpectrumWrite", kNoAnswer, kFailed, {"Chyba při zápisu na adrese 192"}, ""},
    {"FarelSpectrumWrite", kWrongCode, kFailed, {"Chyba při zápisu na adrese 192"}, ""},
    {"FarelSpectrumWrite", kShortPayload, kDone, {}, ""},
    {"FarelSpectrumWrite", kBadChecksum, kDone, {}, ""},
    {"FarelSpectrumWrite", kWaitFrames, kDone, {}, ""},
    {"FarelSpectrumWrite", kLineShort, kFailed, {"Chyba při zápisu na adrese 192"}, ""},
    {"FarelSpectrumWrite", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při zápisu na adrese 192"}, ""},
    {"FarelSpectrumWrite", kFullBuffer, kDone, {}, ""},
    {"FarelSpectrumWrite", kTwinId, kFailed, {"Chyba při zápisu na adrese 192"}, ""},
    {"FarelSpectrumWrite", kChatty, kDone, {}, ""},
    {"FarelSpectrumFactory", kNoAnswer, kFailed, {"Zařízení neodpovídá"}, ""},
    {"FarelSpectrumFactory", kWrongCode, kDone, {}, ""},
    {"FarelSpectrumFactory", kShortPayload, kDone, {}, ""},
    {"FarelSpectrumFactory", kBadChecksum, kDone, {}, ""},
    {"FarelSpectrumFactory", kWaitFrames, kDone, {}, ""},
    {"FarelSpectrumFactory", kLineShort, kFailed, {"Zařízení neodpovídá"}, ""},
    {"FarelSpectrumFactory", kUnplug, kFailed, {"UsbGetStatus - General IO error...", "USB konfigurátor neodpovídá, zkuste to znovu"}, ""},
    {"FarelSpectrumFactory", kFullBuffer, kDone, {}, ""},
    {"FarelSpectrumFactory", kTwinId, kFailed, {"Zařízení neodpovídá"}, ""},
    {"FarelSpectrumFactory", kChatty, kDone, {}, ""},
    {"FarelFarSpectrum", kNoAnswer, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"FarelFarSpectrum", kWrongCode, kDone, {}, ""},
    {"FarelFarSpectrum", kShortPayload, kDone, {}, ""},
    {"FarelFarSpectrum", kBadChecksum, kDone, {}, ""},
    {"FarelFarSpectrum", kWaitFrames, kDone, {}, ""},
    {"FarelFarSpectrum", kLineShort, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"FarelFarSpectrum", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"FarelFarSpectrum", kFullBuffer, kDone, {}, ""},
    {"FarelFarSpectrum", kTwinId, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"FarelFarSpectrum", kChatty, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"NerdaCapture", kNoAnswer, kFailed, {"Chyba při čtení na adrese 480"}, ""},
    {"NerdaCapture", kWrongCode, kFailed, {"Chyba při čtení na adrese 480"}, ""},
    {"NerdaCapture", kShortPayload, kDone, {}, ""},
    {"NerdaCapture", kBadChecksum, kDone, {}, ""},
    {"NerdaCapture", kWaitFrames, kDone, {}, ""},
    {"NerdaCapture", kLineShort, kFailed, {"Chyba při čtení na adrese 480"}, ""},
    {"NerdaCapture", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při čtení na adrese 480"}, ""},
    {"NerdaCapture", kFullBuffer, kDone, {}, ""},
    {"NerdaCapture", kTwinId, kFailed, {"Chyba při čtení na adrese 480"}, ""},
    {"NerdaCapture", kChatty, kDone, {}, ""},
    {"FarelDSPCommand", kNoAnswer, kFailed, {"Chyba - procesor nezapnul napájení, nelze pokračovat"}, ""},
    {"FarelDSPCommand", kWrongCode, kDone, {}, ""},
    {"FarelDSPCommand", kShortPayload, kDone, {}, ""},
    {"FarelDSPCommand", kBadChecksum, kDone, {}, ""},
    {"FarelDSPCommand", kWaitFrames, kDone, {}, ""},
    {"FarelDSPCommand", kLineShort, kFailed, {"Chyba - procesor nezapnul napájení, nelze pokračovat"}, ""},
    {"FarelDSPCommand", kUnplug, kFailed, {"UsbWrite - General IO error...", "Chyba - procesor nezapnul napájení, nelze pokračovat"}, ""},
    {"FarelDSPCommand", kFullBuffer, kDone, {}, ""},
    {"FarelDSPCommand", kTwinId, kFailed, {"Chyba - procesor nezapnul napájení, nelze pokračovat"}, ""},
    {"FarelDSPCommand", kChatty, kDone, {}, ""},
    {"FarelI2CWrite", kNoAnswer, kFailed, {"Chyba - procesor nezapnul napájení, nelze pokračovat"}, ""},
    {"FarelI2CWrite", kWrongCode, kDone, {}, ""},
    {"FarelI2CWrite", kShortPayload, kDone, {}, ""},
    {"FarelI2CWrite", kBadChecksum, kDone, {}, ""},
    {"FarelI2CWrite", kWaitFrames, kDone, {}, ""},
    {"FarelI2CWrite", kLineShort, kFailed, {"Chyba - procesor nezapnul napájení, nelze pokračovat"}, ""},
    {"FarelI2CWrite", kUnplug, kFailed, {"UsbWrite - General IO error...", "Chyba - procesor nezapnul napájení, nelze pokračovat"}, ""},
    {"FarelI2CWrite", kFullBuffer, kDone, {}, ""},
    {"FarelI2CWrite", kTwinId, kFailed, {"Chyba - procesor nezapnul napájení, nelze pokračovat"}, ""},
    {"FarelI2CWrite", kChatty, kDone, {}, ""},
    {"FarelI2CRead", kNoAnswer, kFailed, {"Chyba - procesor nezapnul napájení, nelze pokračovat", "Chyba inicializace DSP"}, ""},
    {"FarelI2CRead", kWrongCode, kDone, {}, ""},
    {"FarelI2CRead", kShortPayload, kDone, {}, ""},
    {"FarelI2CRead", kBadChecksum, kDone, {}, ""},
    {"FarelI2CRead", kWaitFrames, kDone, {}, ""},
    {"FarelI2CRead", kLineShort, kFailed, {"Chyba - procesor nezapnul napájení, nelze pokračovat", "Chyba inicializace DSP"}, ""},
    {"FarelI2CRead", kUnplug, kFailed, {"UsbWrite - General IO error...", "Chyba - procesor nezapnul napájení, nelze pokračovat", "Chyba inicializace DSP"}, ""},
    {"FarelI2CRead", kFullBuffer, kDone, {}, ""},
    {"FarelI2CRead", kTwinId, kFailed, {"Chyba - procesor nezapnul napájení, nelze pokračovat", "Chyba inicializace DSP"}, ""},
    {"FarelI2CRead", kChatty, kDone, {}, ""},
    {"FarelLCD", kNoAnswer, kFailed, {"Chyba - procesor nezapnul napájení, nelze pokračovat"}, ""},
    {"FarelLCD", kWrongCode, kDone, {}, ""},
    {"FarelLCD", kShortPayload, kDone, {}, ""},
    {"FarelLCD", kBadChecksum, kDone, {}, ""},
    {"FarelLCD", kWaitFrames, kDone, {}, ""},
    {"FarelLCD", kLineShort, kFailed, {"Chyba - procesor nezapnul napájení, nelze pokračovat"}, ""},
    {"FarelLCD", kUnplug, kFailed, {"UsbWrite - General IO error...", "Chyba - procesor nezapnul napájení, nelze pokračovat"}, ""},
    {"FarelLCD", kFullBuffer, kDone, {}, ""},
    {"FarelLCD", kTwinId, kFailed, {"Chyba - procesor nezapnul napájení, nelze pokračovat"}, ""},
    {"FarelLCD", kChatty, kDone, {}, ""},
    {"FarelOnLine", kNoAnswer, kFailed, {"Chyba při čtení na adrese 224"}, ""},
    {"FarelOnLine", kWrongCode, kFailed, {"Chyba při čtení na adrese 224"}, ""},
    {"FarelOnLine", kShortPayload, kDone, {}, ""},
    {"FarelOnLine", kBadChecksum, kDone, {}, ""},
    {"FarelOnLine", kWaitFrames, kDone, {}, ""},
    {"FarelOnLine", kLineShort, kFailed, {"Chyba při čtení na adrese 224"}, ""},
    {"FarelOnLine", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při čtení na adrese 224"}, ""},
    {"FarelOnLine", kFullBuffer, kDone, {}, ""},
    {"FarelOnLine", kTwinId, kFailed, {"Chyba při čtení na adrese 224"}, ""},
    {"FarelOnLine", kChatty, kDone, {}, ""},
    {"FarelObnovitHovor", kNoAnswer, kFailed, {"Zařízení neodpovídá"}, ""},
    {"FarelObnovitHovor", kWrongCode, kDone, {}, ""},
    {"FarelObnovitHovor", kShortPayload, kDone, {}, ""},
    {"FarelObnovitHovor", kBadChecksum, kDone, {}, ""},
    {"FarelObnovitHovor", kWaitFrames, kDone, {}, ""},
    {"FarelObnovitHovor", kLineShort, kFailed, {"Zařízení neodpovídá"}, ""},
    {"FarelObnovitHovor", kUnplug, kFailed, {"UsbGetStatus - General IO error...", "Zařízení neodpovídá"}, ""},
    {"FarelObnovitHovor", kFullBuffer, kDone, {}, ""},
    {"FarelObnovitHovor", kTwinId, kFailed, {"Zařízení neodpovídá"}, ""},
    {"FarelObnovitHovor", kChatty, kDone, {}, ""},
    {"I2CMaster", kNoAnswer, kDone, {}, ""},
    {"I2CMaster", kWrongCode, kDone, {}, ""},
    {"I2CMaster", kShortPayload, kDone, {}, ""},
    {"I2CMaster", kBadChecksum, kDone, {}, ""},
    {"I2CMaster", kWaitFrames, kDone, {}, ""},
    {"I2CMaster", kLineShort, kDone, {}, ""},
    {"I2CMaster", kUnplug, kFailed, {"UsbPurge - General IO error...", "Chyba I2C"}, ""},
    {"I2CMaster", kFullBuffer, kDone, {}, ""},
    {"I2CMaster", kTwinId, kDone, {}, ""},
    {"I2CMaster", kChatty, kDone, {}, ""},
    {"I2CStart", kNoAnswer, kDone, {}, ""},
    {"I2CStart", kWrongCode, kDone, {}, ""},
    {"I2CStart", kShortPayload, kDone, {}, ""},
    {"I2CStart", kBadChecksum, kDone, {}, ""},
    {"I2CStart", kWaitFrames, kDone, {}, ""},
    {"I2CStart", kLineShort, kDone, {}, ""},
    {"I2CStart", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba I2C", "Chyba při práci s konfiguračním zařízením\r\nZařízení může být nepřipojeno\r\nZkuste prohledat USB zařízení"}, ""},
    {"I2CStart", kFullBuffer, kDone, {}, ""},
    {"I2CStart", kTwinId, kDone, {}, ""},
    {"I2CStart", kChatty, kDone, {}, ""},
    {"I2CWrite", kNoAnswer, kDone, {}, ""},
    {"I2CWrite", kWrongCode, kDone, {}, ""},
    {"I2CWrite", kShortPayload, kDone, {}, ""},
    {"I2CWrite", kBadChecksum, kDone, {}, ""},
    {"I2CWrite", kWaitFrames, kDone, {}, ""},
    {"I2CWrite", kLineShort, kDone, {}, ""},
    {"I2CWrite", kUnplug, kFailed, {"UsbPurge - General IO error...", "Chyba I2C", "Chyba při práci s konfiguračním zařízením\r\nZařízení může být nepřipojeno\r\nZkuste prohledat USB zařízení"}, ""},
    {"I2CWrite", kFullBuffer, kDone, {}, ""},
    {"I2CWrite", kTwinId, kDone, {}, ""},
    {"I2CWrite", kChatty, kDone, {}, ""},
    {"I2CRead", kNoAnswer, kDone, {}, ""},
    {"I2CRead", kWrongCode, kDone, {}, ""},
    {"I2CRead", kShortPayload, kDone, {}, ""},
    {"I2CRead", kBadChecksum, kDone, {}, ""},
    {"I2CRead", kWaitFrames, kDone, {}, ""},
    {"I2CRead", kLineShort, kDone, {}, ""},
    {"I2CRead", kUnplug, kFailed, {"UsbPurge - General IO error...", "Chyba I2C", "Chyba při práci s konfiguračním zařízením\r\nZařízení může být nepřipojeno\r\nZkuste prohledat USB zařízení"}, ""},
    {"I2CRead", kFullBuffer, kDone, {}, ""},
    {"I2CRead", kTwinId, kDone, {}, ""},
    {"I2CRead", kChatty, kDone, {}, ""},
    {"I2CLastRead", kNoAnswer, kDone, {}, ""},
    {"I2CLastRead", kWrongCode, kDone, {}, ""},
    {"I2CLastRead", kShortPayload, kDone, {}, ""},
    {"I2CLastRead", kBadChecksum, kDone, {}, ""},
    {"I2CLastRead", kWaitFrames, kDone, {}, ""},
    {"I2CLastRead", kLineShort, kDone, {}, ""},
    {"I2CLastRead", kUnplug, kFailed, {"UsbPurge - General IO error...", "Chyba I2C", "Chyba při práci s konfiguračním zařízením\r\nZařízení může být nepřipojeno\r\nZkuste prohledat USB zařízení"}, ""},
    {"I2CLastRead", kFullBuffer, kDone, {}, ""},
    {"I2CLastRead", kTwinId, kDone, {}, ""},
    {"I2CLastRead", kChatty, kDone, {}, ""},
    {"I2CStop", kNoAnswer, kDone, {}, ""},
    {"I2CStop", kWrongCode, kDone, {}, ""},
    {"I2CStop", kShortPayload, kDone, {}, ""},
    {"I2CStop", kBadChecksum, kDone, {}, ""},
    {"I2CStop", kWaitFrames, kDone, {}, ""},
    {"I2CStop", kLineShort, kDone, {}, ""},
    {"I2CStop", kUnplug, kFailed, {"UsbPurge - General IO error...", "Chyba I2C", "Chyba při práci s konfiguračním zařízením\r\nZařízení může být nepřipojeno\r\nZkuste prohledat USB zařízení"}, ""},
    {"I2CStop", kFullBuffer, kDone, {}, ""},
    {"I2CStop", kTwinId, kDone, {}, ""},
    {"I2CStop", kChatty, kDone, {}, ""},
    {"I2CProbe", kNoAnswer, kDone, {}, ""},
    {"I2CProbe", kWrongCode, kDone, {}, ""},
    {"I2CProbe", kShortPayload, kDone, {}, ""},
    {"I2CProbe", kBadChecksum, kDone, {}, ""},
    {"I2CProbe", kWaitFrames, kDone, {}, ""},
    {"I2CProbe", kLineShort, kDone, {}, ""},
    {"I2CProbe", kUnplug, kFailed, {"UsbPurge - General IO error..."}, ""},
    {"I2CProbe", kFullBuffer, kDone, {}, ""},
    {"I2CProbe", kTwinId, kDone, {}, ""},
    {"I2CProbe", kChatty, kDone, {}, ""},
    {"I2CDelay", kNoAnswer, kDone, {}, ""},
    {"I2CDelay", kWrongCode, kDone, {}, ""},
    {"I2CDelay", kShortPayload, kDone, {}, ""},
    {"I2CDelay", kBadChecksum, kDone, {}, ""},
    {"I2CDelay", kWaitFrames, kDone, {}, ""},
    {"I2CDelay", kLineShort, kDone, {}, ""},
    {"I2CDelay", kUnplug, kFailed, {"UsbPurge - General IO error...", "Chyba"}, ""},
    {"I2CDelay", kFullBuffer, kDone, {}, ""},
    {"I2CDelay", kTwinId, kDone, {}, ""},
    {"I2CDelay", kChatty, kDone, {}, ""},
    {"I2CPullUpOff", kNoAnswer, kDone, {}, ""},
    {"I2CPullUpOff", kWrongCode, kDone, {}, ""},
    {"I2CPullUpOff", kShortPayload, kDone, {}, ""},
    {"I2CPullUpOff", kBadChecksum, kDone, {}, ""},
    {"I2CPullUpOff", kWaitFrames, kDone, {}, ""},
    {"I2CPullUpOff", kLineShort, kDone, {}, ""},
    {"I2CPullUpOff", kUnplug, kFailed, {"UsbPurge - General IO error...", "Chyba"}, ""},
    {"I2CPullUpOff", kFullBuffer, kDone, {}, ""},
    {"I2CPullUpOff", kTwinId, kDone, {}, ""},
    {"I2CPullUpOff", kChatty, kDone, {}, ""},
    {"I2CPullUpOn", kNoAnswer, kDone, {}, ""},
    {"I2CPullUpOn", kWrongCode, kDone, {}, ""},
    {"I2CPullUpOn", kShortPayload, kDone, {}, ""},
    {"I2CPullUpOn", kBadChecksum, kDone, {}, ""},
    {"I2CPullUpOn", kWaitFrames, kDone, {}, ""},
    {"I2CPullUpOn", kLineShort, kDone, {}, ""},
    {"I2CPullUpOn", kUnplug, kFailed, {"UsbPurge - General IO error...", "Chyba"}, ""},
    {"I2CPullUpOn", kFullBuffer, kDone, {}, ""},
    {"I2CPullUpOn", kTwinId, kDone, {}, ""},
    {"I2CPullUpOn", kChatty, kDone, {}, ""},
    {"I2CStartWriteStop", kNoAnswer, kDone, {}, ""},
    {"I2CStartWriteStop", kWrongCode, kDone, {}, ""},
    {"I2CStartWriteStop", kShortPayload, kDone, {}, ""},
    {"I2CStartWriteStop", kBadChecksum, kDone, {}, ""},
    {"I2CStartWriteStop", kWaitFrames, kDone, {}, ""},
    {"I2CStartWriteStop", kLineShort, kDone, {}, ""},
    {"I2CStartWriteStop", kUnplug, kFailed, {"UsbPurge - General IO error...", "Chyba I2C"}, ""},
    {"I2CStartWriteStop", kFullBuffer, kDone, {}, ""},
    {"I2CStartWriteStop", kTwinId, kDone, {}, ""},
    {"I2CStartWriteStop", kChatty, kDone, {}, ""},
    {"I2CStartAddressRead", kNoAnswer, kDone, {}, ""},
    {"I2CStartAddressRead", kWrongCode, kDone, {}, ""},
    {"I2CStartAddressRead", kShortPayload, kDone, {}, ""},
    {"I2CStartAddressRead", kBadChecksum, kDone, {}, ""},
    {"I2CStartAddressRead", kWaitFrames, kDone, {}, ""},
    {"I2CStartAddressRead", kLineShort, kDone, {}, ""},
    {"I2CStartAddressRead", kUnplug, kFailed, {"UsbPurge - General IO error..."}, ""},
    {"I2CStartAddressRead", kFullBuffer, kDone, {}, ""},
    {"I2CStartAddressRead", kTwinId, kDone, {}, ""},
    {"I2CStartAddressRead", kChatty, kDone, {}, ""},
    {"I2CLineState", kNoAnswer, kDone, {}, ""},
    {"I2CLineState", kWrongCode, kDone, {}, ""},
    {"I2CLineState", kShortPayload, kDone, {}, ""},
    {"I2CLineState", kBadChecksum, kDone, {}, ""},
    {"I2CLineState", kWaitFrames, kDone, {}, ""},
    {"I2CLineState", kLineShort, kDone, {}, ""},
    {"I2CLineState", kUnplug, kFailed, {"UsbGetStatus - General IO error..."}, ""},
    {"I2CLineState", kFullBuffer, kDone, {}, ""},
    {"I2CLineState", kTwinId, kDone, {}, ""},
    {"I2CLineState", kChatty, kDone, {}, ""},
    {"SpiSlaveReceive", kNoAnswer, kDone, {}, ""},
    {"SpiSlaveReceive", kWrongCode, kDone, {}, ""},
    {"SpiSlaveReceive", kShortPayload, kDone, {}, ""},
    {"SpiSlaveReceive", kBadChecksum, kDone, {}, ""},
    {"SpiSlaveReceive", kWaitFrames, kDone, {}, ""},
    {"SpiSlaveReceive", kLineShort, kDone, {}, ""},
    {"SpiSlaveReceive", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"SpiSlaveReceive", kFullBuffer, kDone, {}, ""},
    {"SpiSlaveReceive", kTwinId, kDone, {}, ""},
    {"SpiSlaveReceive", kChatty, kDone, {}, ""},
    {"TesterSendText", kNoAnswer, kDone, {}, ""},
    {"TesterSendText", kWrongCode, kDone, {}, ""},
    {"TesterSendText", kShortPayload, kDone, {}, ""},
    {"TesterSendText", kBadChecksum, kDone, {}, ""},
    {"TesterSendText", kWaitFrames, kDone, {}, ""},
    {"TesterSendText", kLineShort, kDone, {}, ""},
    {"TesterSendText", kUnplug, kFailed, {"UsbGetStatus - General IO error..."}, ""},
    {"TesterSendText", kFullBuffer, kDone, {}, ""},
    {"TesterSendText", kTwinId, kDone, {}, ""},
    {"TesterSendText", kChatty, kDone, {}, ""},
    {"TesterMode", kNoAnswer, kDone, {}, ""},
    {"TesterMode", kWrongCode, kDone, {}, ""},
    {"TesterMode", kShortPayload, kDone, {}, ""},
    {"TesterMode", kBadChecksum, kDone, {}, ""},
    {"TesterMode", kWaitFrames, kDone, {}, ""},
    {"TesterMode", kLineShort, kDone, {}, ""},
    {"TesterMode", kUnplug, kFailed, {"UsbGetStatus - General IO error..."}, ""},
    {"TesterMode", kFullBuffer, kDone, {}, ""},
    {"TesterMode", kTwinId, kDone, {}, ""},
    {"TesterMode", kChatty, kDone, {}, ""},
    {"TesterOwnId", kNoAnswer, kDone, {}, ""},
    {"TesterOwnId", kWrongCode, kDone, {}, ""},
    {"TesterOwnId", kShortPayload, kDone, {}, ""},
    {"TesterOwnId", kBadChecksum, kDone, {}, ""},
    {"TesterOwnId", kWaitFrames, kDone, {}, ""},
    {"TesterOwnId", kLineShort, kDone, {}, ""},
    {"TesterOwnId", kUnplug, kFailed, {"UsbGetStatus - General IO error..."}, ""},
    {"TesterOwnId", kFullBuffer, kDone, {}, ""},
    {"TesterOwnId", kTwinId, kDone, {}, ""},
    {"TesterOwnId", kChatty, kDone, {}, ""},
    {"TesterHWSettings", kNoAnswer, kDone, {}, ""},
    {"TesterHWSettings", kWrongCode, kDone, {}, ""},
    {"TesterHWSettings", kShortPayload, kDone, {}, ""},
    {"TesterHWSettings", kBadChecksum, kDone, {}, ""},
    {"TesterHWSettings", kWaitFrames, kDone, {}, ""},
    {"TesterHWSettings", kLineShort, kDone, {}, ""},
    {"TesterHWSettings", kUnplug, kFailed, {"UsbGetStatus - General IO error..."}, ""},
    {"TesterHWSettings", kFullBuffer, kDone, {}, ""},
    {"TesterHWSettings", kTwinId, kDone, {}, ""},
    {"TesterHWSettings", kChatty, kDone, {}, ""},
    {"GSMSmsCheck", kNoAnswer, kDone, {}, ""},
    {"GSMSmsCheck", kWrongCode, kDone, {}, ""},
    {"GSMSmsCheck", kShortPayload, kDone, {}, ""},
    {"GSMSmsCheck", kBadChecksum, kDone, {}, ""},
    {"GSMSmsCheck", kWaitFrames, kDone, {}, ""},
    {"GSMSmsCheck", kLineShort, kFailed, {"Nepodařilo se odeslat příkaz"}, ""},
    {"GSMSmsCheck", kUnplug, kFailed, {"UsbGetStatus - General IO error...", "Nepodařilo se odeslat příkaz"}, ""},
    {"GSMSmsCheck", kFullBuffer, kDone, {}, ""},
    {"GSMSmsCheck", kTwinId, kDone, {}, ""},
    {"GSMSmsCheck", kChatty, kDone, {}, ""},
    {"GSMAlarm", kNoAnswer, kDone, {}, ""},
    {"GSMAlarm", kWrongCode, kDone, {}, ""},
    {"GSMAlarm", kShortPayload, kDone, {}, ""},
    {"GSMAlarm", kBadChecksum, kDone, {}, ""},
    {"GSMAlarm", kWaitFrames, kDone, {}, ""},
    {"GSMAlarm", kLineShort, kFailed, {}, ""},
    {"GSMAlarm", kUnplug, kFailed, {"UsbGetStatus - General IO error..."}, ""},
    {"GSMAlarm", kFullBuffer, kDone, {}, ""},
    {"GSMAlarm", kTwinId, kDone, {}, ""},
    {"GSMAlarm", kChatty, kDone, {}, ""},
    {"GSMTerminal", kNoAnswer, kDone, {}, ""},
    {"GSMTerminal", kWrongCode, kDone, {}, ""},
    {"GSMTerminal", kShortPayload, kDone, {}, ""},
    {"GSMTerminal", kBadChecksum, kDone, {}, ""},
    {"GSMTerminal", kWaitFrames, kDone, {}, ""},
    {"GSMTerminal", kLineShort, kFailed, {"Nepodařilo se odeslat příkaz"}, ""},
    {"GSMTerminal", kUnplug, kFailed, {"UsbGetStatus - General IO error...", "Nepodařilo se odeslat příkaz"}, ""},
    {"GSMTerminal", kFullBuffer, kDone, {}, ""},
    {"GSMTerminal", kTwinId, kDone, {}, ""},
    {"GSMTerminal", kChatty, kDone, {}, ""},
    {"GSMModemLine", kNoAnswer, kDone, {}, ""},
    {"GSMModemLine", kWrongCode, kDone, {}, ""},
    {"GSMModemLine", kShortPayload, kDone, {}, ""},
    {"GSMModemLine", kBadChecksum, kDone, {}, ""},
    {"GSMModemLine", kWaitFrames, kDone, {}, ""},
    {"GSMModemLine", kLineShort, kFailed, {"Nepodařilo se odeslat příkaz"}, ""},
    {"GSMModemLine", kUnplug, kFailed, {"UsbGetStatus - General IO error...", "Nepodařilo se odeslat příkaz"}, ""},
    {"GSMModemLine", kFullBuffer, kDone, {}, ""},
    {"GSMModemLine", kTwinId, kDone, {}, ""},
    {"GSMModemLine", kChatty, kDone, {}, ""},
    {"ZdrojStatus", kNoAnswer, kFailed, {}, ""},
    {"ZdrojStatus", kWrongCode, kDone, {}, ""},
    {"ZdrojStatus", kShortPayload, kDone, {}, ""},
    {"ZdrojStatus", kBadChecksum, kDone, {}, ""},
    {"ZdrojStatus", kWaitFrames, kDone, {}, ""},
    {"ZdrojStatus", kLineShort, kFailed, {}, ""},
    {"ZdrojStatus", kUnplug, kFailed, {"UsbWrite - General IO error...", "USB konfigurátor neodpovídá, zkuste to znovu"}, ""},
    {"ZdrojStatus", kFullBuffer, kDone, {}, ""},
    {"ZdrojStatus", kTwinId, kFailed, {}, ""},
    {"ZdrojStatus", kChatty, kDone, {}, ""},
    {"GensaLorvinBalanceStart", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinBalanceStart", kWrongCode, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinBalanceStart", kShortPayload, kDone, {}, ""},
    {"GensaLorvinBalanceStart", kBadChecksum, kDone, {}, ""},
    {"GensaLorvinBalanceStart", kWaitFrames, kDone, {}, ""},
    {"GensaLorvinBalanceStart", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinBalanceStart", kUnplug, kFailed, {"UsbGetStatus - General IO error...", "Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinBalanceStart", kFullBuffer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinBalanceStart", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinBalanceStart", kChatty, kDone, {}, ""},
    {"GensaLorvinBalanceStop", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinBalanceStop", kWrongCode, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinBalanceStop", kShortPayload, kDone, {}, ""},
    {"GensaLorvinBalanceStop", kBadChecksum, kDone, {}, ""},
    {"GensaLorvinBalanceStop", kWaitFrames, kDone, {}, ""},
    {"GensaLorvinBalanceStop", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinBalanceStop", kUnplug, kFailed, {"UsbWrite - General IO error...", "Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinBalanceStop", kFullBuffer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinBalanceStop", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinBalanceStop", kChatty, kDone, {}, ""},
    {"GensaLorvinBeep", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinBeep", kWrongCode, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinBeep", kShortPayload, kDone, {}, ""},
    {"GensaLorvinBeep", kBadChecksum, kDone, {}, ""},
    {"GensaLorvinBeep", kWaitFrames, kDone, {}, ""},
    {"GensaLorvinBeep", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinBeep", kUnplug, kFailed, {"UsbGetStatus - General IO error...", "Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinBeep", kFullBuffer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinBeep", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinBeep", kChatty, kDone, {}, ""},
    {"IButtonCapture", kNoAnswer, kDone, {}, ""},
    {"IButtonCapture", kWrongCode, kDone, {}, ""},
    {"IButtonCapture", kShortPayload, kDone, {}, ""},
    {"IButtonCapture", kBadChecksum, kDone, {}, ""},
    {"IButtonCapture", kWaitFrames, kDone, {}, ""},
    {"IButtonCapture", kLineShort, kDone, {}, ""},
    {"IButtonCapture", kUnplug, kFailed, {"UsbGetStatus - General IO error..."}, ""},
    {"IButtonCapture", kFullBuffer, kDone, {}, ""},
    {"IButtonCapture", kTwinId, kDone, {}, ""},
    {"IButtonCapture", kChatty, kDone, {}, ""},
    {"TelefonKeyTest", kNoAnswer, kFailed, {"Zařízení neodpovídá, zkute to znovu"}, ""},
    {"TelefonKeyTest", kWrongCode, kFailed, {}, ""},
    {"TelefonKeyTest", kShortPayload, kDone, {}, ""},
    {"TelefonKeyTest", kBadChecksum, kDone, {}, ""},
    {"TelefonKeyTest", kWaitFrames, kDone, {}, ""},
    {"TelefonKeyTest", kLineShort, kFailed, {"Zařízení neodpovídá, zkute to znovu"}, ""},
    {"TelefonKeyTest", kUnplug, kFailed, {"UsbGetStatus - General IO error...", "USB konfigurátor neodpovídá, zkuste to znovu"}, ""},
    {"TelefonKeyTest", kFullBuffer, kFailed, {"Zařízení neodpovídá, zkute to znovu"}, ""},
    {"TelefonKeyTest", kTwinId, kFailed, {"Zařízení neodpovídá, zkute to znovu"}, ""},
    {"TelefonKeyTest", kChatty, kDone, {}, ""},
    {"NerdaSelfTest", kNoAnswer, kFailed, {"Chyba při čtení na adrese 1792"}, ""},
    {"NerdaSelfTest", kWrongCode, kFailed, {"Chyba při čtení na adrese 1792"}, ""},
    {"NerdaSelfTest", kShortPayload, kDone, {}, ""},
    {"NerdaSelfTest", kBadChecksum, kDone, {}, ""},
    {"NerdaSelfTest", kWaitFrames, kDone, {}, ""},
    {"NerdaSelfTest", kLineShort, kFailed, {"Chyba při čtení na adrese 1792"}, ""},
    {"NerdaSelfTest", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při čtení na adrese 1792"}, ""},
    {"NerdaSelfTest", kFullBuffer, kDone, {}, ""},
    {"NerdaSelfTest", kTwinId, kFailed, {"Chyba při čtení na adrese 1792"}, ""},
    {"NerdaSelfTest", kChatty, kFailed, {}, ""},
    {"KXCapture", kNoAnswer, kFailed, {"Chyba při čtení na adrese 224"}, ""},
    {"KXCapture", kWrongCode, kFailed, {"Chyba při čtení na adrese 224"}, ""},
    {"KXCapture", kShortPayload, kDone, {}, ""},
    {"KXCapture", kBadChecksum, kDone, {}, ""},
    {"KXCapture", kWaitFrames, kDone, {}, ""},
    {"KXCapture", kLineShort, kFailed, {"Chyba při čtení na adrese 224"}, ""},
    {"KXCapture", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při čtení na adrese 224"}, ""},
    {"KXCapture", kFullBuffer, kDone, {}, ""},
    {"KXCapture", kTwinId, kFailed, {"Chyba při čtení na adrese 224"}, ""},
    {"KXCapture", kChatty, kDone, {}, ""},
    {"NerdaAmbientSpectra", kNoAnswer, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"NerdaAmbientSpectra", kWrongCode, kDone, {}, ""},
    {"NerdaAmbientSpectra", kShortPayload, kDone, {}, ""},
    {"NerdaAmbientSpectra", kBadChecksum, kDone, {}, ""},
    {"NerdaAmbientSpectra", kWaitFrames, kDone, {}, ""},
    {"NerdaAmbientSpectra", kLineShort, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"NerdaAmbientSpectra", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"NerdaAmbientSpectra", kFullBuffer, kDone, {}, ""},
    {"NerdaAmbientSpectra", kTwinId, kFailed, {"Měření bylo přerušeno, údaje zůstaly beze změny"}, ""},
    {"NerdaAmbientSpectra", kChatty, kDone, {}, ""},
    {"CteckaRFIDPristup", kNoAnswer, kFailed, {"Chyba při nastavení výchozí konfigurace"}, ""},
    {"CteckaRFIDPristup", kWrongCode, kDone, {}, ""},
    {"CteckaRFIDPristup", kShortPayload, kDone, {}, ""},
    {"CteckaRFIDPristup", kBadChecksum, kDone, {}, ""},
    {"CteckaRFIDPristup", kWaitFrames, kDone, {}, ""},
    {"CteckaRFIDPristup", kLineShort, kFailed, {"Chyba při nastavení výchozí konfigurace"}, ""},
    {"CteckaRFIDPristup", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při nastavení výchozí konfigurace"}, ""},
    {"CteckaRFIDPristup", kFullBuffer, kDone, {}, ""},
    {"CteckaRFIDPristup", kTwinId, kDone, {}, ""},
    {"CteckaRFIDPristup", kChatty, kDone, {}, ""},
    {"DornPristup", kNoAnswer, kFailed, {"Chyba při nastavení výchozí konfigurace"}, ""},
    {"DornPristup", kWrongCode, kDone, {}, ""},
    {"DornPristup", kShortPayload, kDone, {}, ""},
    {"DornPristup", kBadChecksum, kDone, {}, ""},
    {"DornPristup", kWaitFrames, kDone, {}, ""},
    {"DornPristup", kLineShort, kFailed, {"Chyba při nastavení výchozí konfigurace"}, ""},
    {"DornPristup", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při nastavení výchozí konfigurace"}, ""},
    {"DornPristup", kFullBuffer, kDone, {}, ""},
    {"DornPristup", kTwinId, kDone, {}, ""},
    {"DornPristup", kChatty, kDone, {}, ""},
    // The log shows what came before a fault; only a pulled configurator ends it.
    {"AnyDeviceConsole", kNoAnswer, kDone, {}, ""},
    {"AnyDeviceConsole", kWrongCode, kDone, {}, ""},
    {"AnyDeviceConsole", kShortPayload, kDone, {}, ""},
    {"AnyDeviceConsole", kBadChecksum, kDone, {}, ""},
    {"AnyDeviceConsole", kWaitFrames, kDone, {}, ""},
    {"AnyDeviceConsole", kLineShort, kDone, {}, ""},
    {"AnyDeviceConsole", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "UsbWrite - General IO error..."}, ""},
    {"AnyDeviceConsole", kFullBuffer, kDone, {}, ""},
    {"AnyDeviceConsole", kTwinId, kDone, {}, ""},
    {"AnyDeviceConsole", kChatty, kDone, {}, ""},
    // A login whose answer is lost or wrong is told as a refused one.
    {"PN512ChipRead", kNoAnswer, kFailed, {"Přístup zamítnut"}, ""},
    {"PN512ChipRead", kWrongCode, kFailed, {"Přístup zamítnut"}, ""},
    {"PN512ChipRead", kShortPayload, kDone, {}, ""},
    {"PN512ChipRead", kBadChecksum, kDone, {}, ""},
    {"PN512ChipRead", kWaitFrames, kDone, {}, ""},
    {"PN512ChipRead", kLineShort, kFailed, {"Přístup zamítnut"}, ""},
    {"PN512ChipRead", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Přístup zamítnut"}, ""},
    {"PN512ChipRead", kFullBuffer, kDone, {}, ""},
    {"PN512ChipRead", kTwinId, kFailed, {"Přístup zamítnut"}, ""},
    {"PN512ChipRead", kChatty, kDone, {}, ""},
    // A second of Wait frames outlasts the echo of a loaded buffer.
    {"PN512ChipRecord", kNoAnswer, kFailed, {"Zařízení nepotvrdilo zápis pro 3"}, ""},
    {"PN512ChipRecord", kWrongCode, kFailed, {"Zařízení odpovědělo chybně:99 mělo být:45"}, ""},
    {"PN512ChipRecord", kShortPayload, kDone, {}, ""},
    {"PN512ChipRecord", kBadChecksum, kDone, {}, ""},
    {"PN512ChipRecord", kWaitFrames, kFailed, {"Zařízení nepotvrdilo zápis pro 5"}, ""},
    {"PN512ChipRecord", kLineShort, kFailed, {"Zařízení neodpovídá"}, ""},
    {"PN512ChipRecord", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Zařízení neodpovídá"}, ""},
    {"PN512ChipRecord", kFullBuffer, kFailed, {"Zařízení nepotvrdilo zápis pro 3"}, ""},
    {"PN512ChipRecord", kTwinId, kFailed, {"Zařízení nepotvrdilo zápis pro 3"}, ""},
    {"PN512ChipRecord", kChatty, kDone, {}, ""},
    // The wizard makes its record as the form does, with the same faults.
    {"PN512Wizard", kNoAnswer, kFailed, {"Zařízení nepotvrdilo zápis pro 3"}, ""},
    {"PN512Wizard", kWrongCode, kFailed, {"Zařízení odpovědělo chybně:99 mělo být:45"}, ""},
    {"PN512Wizard", kShortPayload, kDone, {}, ""},
    {"PN512Wizard", kBadChecksum, kDone, {}, ""},
    {"PN512Wizard", kWaitFrames, kFailed, {"Zařízení nepotvrdilo zápis pro 5"}, ""},
    {"PN512Wizard", kLineShort, kFailed, {"Zařízení neodpovídá"}, ""},
    {"PN512Wizard", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Zařízení neodpovídá"}, ""},
    {"PN512Wizard", kFullBuffer, kFailed, {"Zařízení nepotvrdilo zápis pro 3"}, ""},
    {"PN512Wizard", kTwinId, kFailed, {"Zařízení nepotvrdilo zápis pro 3"}, ""},
    {"PN512Wizard", kChatty, kDone, {}, ""},
    // A failed look at the chip ends the list with its one box.
    {"PN512ChipList", kNoAnswer, kFailed, {"Chyba při inicializaci náhodného čísla"}, ""},
    {"PN512ChipList", kWrongCode, kDone, {}, ""},
    {"PN512ChipList", kShortPayload, kDone, {}, ""},
    {"PN512ChipList", kBadChecksum, kDone, {}, ""},
    {"PN512ChipList", kWaitFrames, kDone, {}, ""},
    {"PN512ChipList", kLineShort, kFailed, {"Chyba při inicializaci náhodného čísla"}, ""},
    {"PN512ChipList", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při inicializaci náhodného čísla"}, ""},
    {"PN512ChipList", kFullBuffer, kFailed, {"Chyba při inicializaci náhodného čísla"}, ""},
    {"PN512ChipList", kTwinId, kFailed, {"Chyba při inicializaci náhodného čísla"}, ""},
    {"PN512ChipList", kChatty, kDone, {}, ""},
    // A cancel the configurator cannot take is dropped with the window.
    {"PN512ChipListClosed", kNoAnswer, kDone, {}, ""},
    {"PN512ChipListClosed", kWrongCode, kDone, {}, ""},
    {"PN512ChipListClosed", kShortPayload, kDone, {}, ""},
    {"PN512ChipListClosed", kBadChecksum, kDone, {}, ""},
    {"PN512ChipListClosed", kWaitFrames, kDone, {}, ""},
    {"PN512ChipListClosed", kLineShort, kFailed, {}, ""},
    {"PN512ChipListClosed", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"PN512ChipListClosed", kFullBuffer, kDone, {}, ""},
    {"PN512ChipListClosed", kTwinId, kDone, {}, ""},
    {"PN512ChipListClosed", kChatty, kDone, {}, ""},
    {"PN512ChipName", kNoAnswer, kFailed, {"Zařízení nepotvrdilo zápis pro 2"}, ""},
    {"PN512ChipName", kWrongCode, kFailed, {"Zařízení odpovědělo chybně:99 mělo být:45"}, ""},
    {"PN512ChipName", kShortPayload, kDone, {}, ""},
    {"PN512ChipName", kBadChecksum, kDone, {}, ""},
    {"PN512ChipName", kWaitFrames, kDone, {}, ""},
    {"PN512ChipName", kLineShort, kFailed, {"Zařízení neodpovídá"}, ""},
    {"PN512ChipName", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Zařízení neodpovídá"}, ""},
    {"PN512ChipName", kFullBuffer, kFailed, {"Zařízení nepotvrdilo zápis pro 2"}, ""},
    {"PN512ChipName", kTwinId, kFailed, {"Zařízení nepotvrdilo zápis pro 2"}, ""},
    {"PN512ChipName", kChatty, kDone, {}, ""},
    {"PN512ChipFormat", kNoAnswer, kFailed, {"Zařízení nepotvrdilo zápis pro 1"}, ""},
    {"PN512ChipFormat", kWrongCode, kFailed, {"Zařízení odpovědělo chybně:99 mělo být:45"}, ""},
    {"PN512ChipFormat", kShortPayload, kDone, {}, ""},
    {"PN512ChipFormat", kBadChecksum, kDone, {}, ""},
    {"PN512ChipFormat", kWaitFrames, kDone, {}, ""},
    {"PN512ChipFormat", kLineShort, kFailed, {"Zařízení neodpovídá"}, ""},
    {"PN512ChipFormat", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Zařízení neodpovídá"}, ""},
    {"PN512ChipFormat", kFullBuffer, kFailed, {"Zařízení nepotvrdilo zápis pro 1"}, ""},
    {"PN512ChipFormat", kTwinId, kFailed, {"Zařízení nepotvrdilo zápis pro 1"}, ""},
    {"PN512ChipFormat", kChatty, kDone, {}, ""},
    // A lost or wrong login answer is told as a refused login.
    {"PN512AppDelete", kNoAnswer, kFailed, {"Přístup zamítnut"}, ""},
    {"PN512AppDelete", kWrongCode, kDone, {}, ""},
    {"PN512AppDelete", kShortPayload, kDone, {}, ""},
    {"PN512AppDelete", kBadChecksum, kDone, {}, ""},
    {"PN512AppDelete", kWaitFrames, kDone, {}, ""},
    {"PN512AppDelete", kLineShort, kFailed, {"Přístup zamítnut"}, ""},
    {"PN512AppDelete", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Přístup zamítnut"}, ""},
    {"PN512AppDelete", kFullBuffer, kFailed, {"Přístup zamítnut"}, ""},
    {"PN512AppDelete", kTwinId, kFailed, {"Přístup zamítnut"}, ""},
    {"PN512AppDelete", kChatty, kDone, {}, ""},
    {"PN512FileDelete", kNoAnswer, kFailed, {"Zařízení nepotvrdilo zápis pro 1"}, ""},
    {"PN512FileDelete", kWrongCode, kFailed, {"Zařízení odpovědělo chybně:99 mělo být:45"}, ""},
    {"PN512FileDelete", kShortPayload, kDone, {}, ""},
    {"PN512FileDelete", kBadChecksum, kDone, {}, ""},
    {"PN512FileDelete", kWaitFrames, kDone, {}, ""},
    {"PN512FileDelete", kLineShort, kFailed, {"Zařízení neodpovídá"}, ""},
    {"PN512FileDelete", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Zařízení neodpovídá"}, ""},
    {"PN512FileDelete", kFullBuffer, kFailed, {"Zařízení nepotvrdilo zápis pro 1"}, ""},
    {"PN512FileDelete", kTwinId, kFailed, {"Zařízení nepotvrdilo zápis pro 1"}, ""},
    {"PN512FileDelete", kChatty, kDone, {}, ""},
    {"PN512CardKey", kNoAnswer, kFailed, {"Přístup zamítnut"}, ""},
    {"PN512CardKey", kWrongCode, kFailed, {"Přístup zamítnut"}, ""},
    {"PN512CardKey", kShortPayload, kDone, {}, ""},
    {"PN512CardKey", kBadChecksum, kDone, {}, ""},
    {"PN512CardKey", kWaitFrames, kDone, {}, ""},
    {"PN512CardKey", kLineShort, kFailed, {"Přístup zamítnut"}, ""},
    {"PN512CardKey", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Přístup zamítnut"}, ""},
    {"PN512CardKey", kFullBuffer, kDone, {}, ""},
    {"PN512CardKey", kTwinId, kFailed, {"Přístup zamítnut"}, ""},
    {"PN512CardKey", kChatty, kDone, {}, ""},
    {"PN512LastChip", kNoAnswer, kFailed, {"Chyba při pokusu o přístup"}, ""},
    {"PN512LastChip", kWrongCode, kFailed, {"Přístup zamítnut"}, ""},
    {"PN512LastChip", kShortPayload, kDone, {}, ""},
    {"PN512LastChip", kBadChecksum, kDone, {}, ""},
    {"PN512LastChip", kWaitFrames, kDone, {}, ""},
    {"PN512LastChip", kLineShort, kFailed, {"Chyba při pokusu o přístup"}, ""},
    {"PN512LastChip", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba při pokusu o přístup"}, ""},
    {"PN512LastChip", kFullBuffer, kDone, {}, ""},
    {"PN512LastChip", kTwinId, kFailed, {"Chyba při pokusu o přístup"}, ""},
    {"PN512LastChip", kChatty, kDone, {}, ""},
    // A result that never comes ends the step silently at its 10 s limit, as
    // a chip never laid does; a failed upload is tried once more, then given up.
    {"PN512SimpleChip", kNoAnswer, kFailed, {}, ""},
    {"PN512SimpleChip", kWrongCode, kFailed, {}, ""},
    {"PN512SimpleChip", kShortPayload, kDone, {}, ""},
    {"PN512SimpleChip", kBadChecksum, kDone, {}, ""},
    {"PN512SimpleChip", kWaitFrames, kDone, {}, ""},
    {"PN512SimpleChip", kLineShort, kFailed, {"Nepotvrzen příkaz pro změnu klíče karty"}, ""},
    {"PN512SimpleChip", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Nepotvrzen příkaz pro změnu klíče karty"}, ""},
    {"PN512SimpleChip", kFullBuffer, kFailed, {}, ""},
    {"PN512SimpleChip", kTwinId, kFailed, {"Zařízení nepotvrdilo zápis pro 1", "Chyba nahrávání dat 1. Opakovat?", "Zařízení nepotvrdilo zápis pro 1", "Chyba nahrávání dat 1. Opakovat?"}, ""},
    {"PN512SimpleChip", kChatty, kDone, {}, ""},
    {"PN512SimpleChipMifare", kNoAnswer, kFailed, {"Zařízení nepotvrdilo zápis pro 3"}, ""},
    {"PN512SimpleChipMifare", kWrongCode, kFailed, {"Zařízení odpovědělo chybně:99 mělo být:45"}, ""},
    {"PN512SimpleChipMifare", kShortPayload, kDone, {}, ""},
    {"PN512SimpleChipMifare", kBadChecksum, kDone, {}, ""},
    {"PN512SimpleChipMifare", kWaitFrames, kDone, {}, ""},
    {"PN512SimpleChipMifare", kLineShort, kFailed, {"Zařízení neodpovídá"}, ""},
    {"PN512SimpleChipMifare", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Zařízení neodpovídá"}, ""},
    {"PN512SimpleChipMifare", kFullBuffer, kFailed, {"Zařízení nepotvrdilo zápis pro 3"}, ""},
    {"PN512SimpleChipMifare", kTwinId, kFailed, {"Zařízení nepotvrdilo zápis pro 3"}, ""},
    {"PN512SimpleChipMifare", kChatty, kDone, {}, ""},
    {"PN512ChipCheck", kNoAnswer, kFailed, {"Zařízení nepotvrdilo zápis pro 2"}, ""},
    {"PN512ChipCheck", kWrongCode, kFailed, {"Zařízení odpovědělo chybně:99 mělo být:45"}, ""},
    {"PN512ChipCheck", kShortPayload, kDone, {}, ""},
    {"PN512ChipCheck", kBadChecksum, kDone, {}, ""},
    {"PN512ChipCheck", kWaitFrames, kDone, {}, ""},
    {"PN512ChipCheck", kLineShort, kFailed, {"Zařízení neodpovídá"}, ""},
    {"PN512ChipCheck", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Zařízení neodpovídá"}, ""},
    {"PN512ChipCheck", kFullBuffer, kFailed, {"Zařízení nepotvrdilo zápis pro 2"}, ""},
    {"PN512ChipCheck", kTwinId, kFailed, {"Zařízení nepotvrdilo zápis pro 2"}, ""},
    {"PN512ChipCheck", kChatty, kDone, {}, ""},
    {"PN512RecordChange", kNoAnswer, kFailed, {"Zařízení nepotvrdilo zápis pro 1"}, ""},
    {"PN512RecordChange", kWrongCode, kFailed, {"Zařízení odpovědělo chybně:99 mělo být:45"}, ""},
    {"PN512RecordChange", kShortPayload, kDone, {}, ""},
    {"PN512RecordChange", kBadChecksum, kDone, {}, ""},
    {"PN512RecordChange", kWaitFrames, kDone, {}, ""},
    {"PN512RecordChange", kLineShort, kFailed, {"Zařízení neodpovídá"}, ""},
    {"PN512RecordChange", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Zařízení neodpovídá"}, ""},
    {"PN512RecordChange", kFullBuffer, kFailed, {"Zařízení nepotvrdilo zápis pro 1"}, ""},
    {"PN512RecordChange", kTwinId, kFailed, {"Zařízení nepotvrdilo zápis pro 1"}, ""},
    {"PN512RecordChange", kChatty, kDone, {}, ""},
    {"PN512NameChange", kNoAnswer, kFailed, {"Zařízení nepotvrdilo zápis pro 2"}, ""},
    {"PN512NameChange", kWrongCode, kFailed, {"Zařízení odpovědělo chybně:99 mělo být:45"}, ""},
    {"PN512NameChange", kShortPayload, kDone, {}, ""},
    {"PN512NameChange", kBadChecksum, kDone, {}, ""},
    {"PN512NameChange", kWaitFrames, kDone, {}, ""},
    {"PN512NameChange", kLineShort, kFailed, {"Zařízení neodpovídá"}, ""},
    {"PN512NameChange", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Zařízení neodpovídá"}, ""},
    {"PN512NameChange", kFullBuffer, kFailed, {"Zařízení nepotvrdilo zápis pro 2"}, ""},
    {"PN512NameChange", kTwinId, kFailed, {"Zařízení nepotvrdilo zápis pro 2"}, ""},
    {"PN512NameChange", kChatty, kDone, {}, ""},
    {"PN512WizardCardKey", kNoAnswer, kFailed, {"Přístup zamítnut"}, ""},
    {"PN512WizardCardKey", kWrongCode, kFailed, {"Přístup zamítnut"}, ""},
    {"PN512WizardCardKey", kShortPayload, kDone, {}, ""},
    {"PN512WizardCardKey", kBadChecksum, kDone, {}, ""},
    {"PN512WizardCardKey", kWaitFrames, kDone, {}, ""},
    {"PN512WizardCardKey", kLineShort, kFailed, {"Přístup zamítnut"}, ""},
    {"PN512WizardCardKey", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Přístup zamítnut"}, ""},
    {"PN512WizardCardKey", kFullBuffer, kDone, {}, ""},
    {"PN512WizardCardKey", kTwinId, kFailed, {"Přístup zamítnut"}, ""},
    {"PN512WizardCardKey", kChatty, kDone, {}, ""},
    // The type is asked quietly each second while "Nevím" is chosen: a silent
    // reader is a chip not yet laid.
    {"PN512WizardChipType", kNoAnswer, kFailed, {}, ""},
    {"PN512WizardChipType", kWrongCode, kDone, {}, ""},
    {"PN512WizardChipType", kShortPayload, kDone, {}, ""},
    {"PN512WizardChipType", kBadChecksum, kDone, {}, ""},
    {"PN512WizardChipType", kWaitFrames, kDone, {}, ""},
    {"PN512WizardChipType", kLineShort, kFailed, {}, ""},
    {"PN512WizardChipType", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"PN512WizardChipType", kFullBuffer, kDone, {}, ""},
    {"PN512WizardChipType", kTwinId, kFailed, {}, ""},
    {"PN512WizardChipType", kChatty, kDone, {}, ""},
    // A cancel the configurator does not take shows the window again; the
    // read then ends silently at its 10 s limit.
    {"PN512ChipStop", kNoAnswer, kDone, {}, ""},
    {"PN512ChipStop", kWrongCode, kDone, {}, ""},
    {"PN512ChipStop", kShortPayload, kDone, {}, ""},
    {"PN512ChipStop", kBadChecksum, kDone, {}, ""},
    {"PN512ChipStop", kWaitFrames, kDone, {}, ""},
    {"PN512ChipStop", kLineShort, kFailed, {}, ""},
    {"PN512ChipStop", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"PN512ChipStop", kFullBuffer, kDone, {}, ""},
    {"PN512ChipStop", kTwinId, kDone, {}, ""},
    {"PN512ChipStop", kChatty, kDone, {}, ""},
    {"DornLevelView", kNoAnswer, kFailed, {}, ""},
    {"DornLevelView", kWrongCode, kDone, {}, ""},
    {"DornLevelView", kShortPayload, kDone, {}, ""},
    {"DornLevelView", kBadChecksum, kDone, {}, ""},
    {"DornLevelView", kWaitFrames, kDone, {}, ""},
    {"DornLevelView", kLineShort, kFailed, {}, ""},
    {"DornLevelView", kUnplug, kFailed, {"UsbGetStatus - General IO error..."}, ""},
    {"DornLevelView", kFullBuffer, kDone, {}, ""},
    {"DornLevelView", kTwinId, kFailed, {}, ""},
    {"DornLevelView", kChatty, kDone, {}, ""},
    {"PN512PageChange", kNoAnswer, kFailed, {}, ""},
    {"PN512PageChange", kWrongCode, kDone, {}, ""},
    {"PN512PageChange", kShortPayload, kDone, {}, ""},
    {"PN512PageChange", kBadChecksum, kDone, {}, ""},
    {"PN512PageChange", kWaitFrames, kDone, {}, ""},
    {"PN512PageChange", kLineShort, kFailed, {}, ""},
    {"PN512PageChange", kUnplug, kFailed, {"UsbGetStatus - General IO error..."}, ""},
    {"PN512PageChange", kFullBuffer, kDone, {}, ""},
    {"PN512PageChange", kTwinId, kFailed, {}, ""},
    {"PN512PageChange", kChatty, kDone, {}, ""},
    // A reset whose answer is lost has still reset the device; the hidden
    // window tells nothing, nor does the Bix 23 window's Reset.
    {"PN512HideReset", kNoAnswer, kDone, {}, ""},
    {"PN512HideReset", kWrongCode, kDone, {}, ""},
    {"PN512HideReset", kShortPayload, kDone, {}, ""},
    {"PN512HideReset", kBadChecksum, kDone, {}, ""},
    {"PN512HideReset", kWaitFrames, kDone, {}, ""},
    {"PN512HideReset", kLineShort, kFailed, {}, ""},
    {"PN512HideReset", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"PN512HideReset", kFullBuffer, kDone, {}, ""},
    {"PN512HideReset", kTwinId, kDone, {}, ""},
    {"PN512HideReset", kChatty, kDone, {}, ""},
    // A login lost in the chain opens the permission dialog, which the user
    // cancels; a pulled configurator ends it with the link's box alone.
    {"BTAddLastPhone", kNoAnswer, kFailed, {"Ověření oprávnění"}, ""},
    {"BTAddLastPhone", kWrongCode, kDone, {}, ""},
    {"BTAddLastPhone", kShortPayload, kDone, {}, ""},
    {"BTAddLastPhone", kBadChecksum, kDone, {}, ""},
    {"BTAddLastPhone", kWaitFrames, kDone, {}, ""},
    {"BTAddLastPhone", kLineShort, kFailed, {"Ověření oprávnění"}, ""},
    {"BTAddLastPhone", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"BTAddLastPhone", kFullBuffer, kFailed, {"Ověření oprávnění"}, ""},
    {"BTAddLastPhone", kTwinId, kFailed, {"Ověření oprávnění"}, ""},
    {"BTAddLastPhone", kChatty, kDone, {}, ""},
    {"BTReplaceWithLastPhone", kNoAnswer, kFailed, {"Došlo k chybě, zařízení nebylo přidáno"}, ""},
    {"BTReplaceWithLastPhone", kWrongCode, kDone, {}, ""},
    {"BTReplaceWithLastPhone", kShortPayload, kDone, {}, ""},
    {"BTReplaceWithLastPhone", kBadChecksum, kDone, {}, ""},
    {"BTReplaceWithLastPhone", kWaitFrames, kDone, {}, ""},
    {"BTReplaceWithLastPhone", kLineShort, kFailed, {"Došlo k chybě, zařízení nebylo přidáno"}, ""},
    {"BTReplaceWithLastPhone", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Došlo k chybě, zařízení nebylo přidáno"}, ""},
    {"BTReplaceWithLastPhone", kFullBuffer, kDone, {}, ""},
    {"BTReplaceWithLastPhone", kTwinId, kFailed, {"Došlo k chybě, zařízení nebylo přidáno"}, ""},
    {"BTReplaceWithLastPhone", kChatty, kDone, {}, ""},
    // A poll that fails leaves the lamp red and the page as it was.
    {"KXServisPoll", kNoAnswer, kFailed, {}, ""},
    {"KXServisPoll", kWrongCode, kDone, {}, ""},
    {"KXServisPoll", kShortPayload, kDone, {}, ""},
    {"KXServisPoll", kBadChecksum, kDone, {}, ""},
    {"KXServisPoll", kWaitFrames, kDone, {}, ""},
    {"KXServisPoll", kLineShort, kFailed, {}, ""},
    {"KXServisPoll", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"KXServisPoll", kFullBuffer, kDone, {}, ""},
    {"KXServisPoll", kTwinId, kFailed, {}, ""},
    {"KXServisPoll", kChatty, kDone, {}, ""},
    {"KXServisReset", kNoAnswer, kFailed, {}, ""},
    {"KXServisReset", kWrongCode, kFailed, {}, ""},
    {"KXServisReset", kShortPayload, kDone, {}, ""},
    {"KXServisReset", kBadChecksum, kDone, {}, ""},
    {"KXServisReset", kWaitFrames, kDone, {}, ""},
    {"KXServisReset", kLineShort, kFailed, {}, ""},
    {"KXServisReset", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"KXServisReset", kFullBuffer, kFailed, {}, ""},
    {"KXServisReset", kTwinId, kFailed, {}, ""},
    {"KXServisReset", kChatty, kDone, {}, ""},
    {"GSMPageLogin", kNoAnswer, kFailed, {}, ""},
    {"GSMPageLogin", kWrongCode, kDone, {}, ""},
    {"GSMPageLogin", kShortPayload, kDone, {}, ""},
    {"GSMPageLogin", kBadChecksum, kDone, {}, ""},
    {"GSMPageLogin", kWaitFrames, kDone, {}, ""},
    {"GSMPageLogin", kLineShort, kFailed, {}, ""},
    {"GSMPageLogin", kUnplug, kFailed, {"UsbGetStatus - General IO error..."}, ""},
    {"GSMPageLogin", kFullBuffer, kDone, {}, ""},
    {"GSMPageLogin", kTwinId, kFailed, {}, ""},
    {"GSMPageLogin", kChatty, kDone, {}, ""},
    {"GSMBeep", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GSMBeep", kWrongCode, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GSMBeep", kShortPayload, kDone, {}, ""},
    {"GSMBeep", kBadChecksum, kDone, {}, ""},
    {"GSMBeep", kWaitFrames, kDone, {}, ""},
    {"GSMBeep", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GSMBeep", kUnplug, kFailed, {"UsbGetStatus - General IO error...", "Nepodařilo se odeslat požadavek"}, ""},
    {"GSMBeep", kFullBuffer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GSMBeep", kTwinId, kDone, {}, ""},
    {"GSMBeep", kChatty, kDone, {}, ""},
    {"GSMReset", kNoAnswer, kFailed, {}, ""},
    {"GSMReset", kWrongCode, kFailed, {}, ""},
    {"GSMReset", kShortPayload, kDone, {}, ""},
    {"GSMReset", kBadChecksum, kDone, {}, ""},
    {"GSMReset", kWaitFrames, kDone, {}, ""},
    {"GSMReset", kLineShort, kFailed, {}, ""},
    {"GSMReset", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"GSMReset", kFullBuffer, kFailed, {}, ""},
    {"GSMReset", kTwinId, kFailed, {}, ""},
    {"GSMReset", kChatty, kDone, {}, ""},
    {"GensaBixServisReset", kNoAnswer, kFailed, {}, ""},
    {"GensaBixServisReset", kWrongCode, kFailed, {}, ""},
    {"GensaBixServisReset", kShortPayload, kDone, {}, ""},
    {"GensaBixServisReset", kBadChecksum, kDone, {}, ""},
    {"GensaBixServisReset", kWaitFrames, kDone, {}, ""},
    {"GensaBixServisReset", kLineShort, kFailed, {}, ""},
    {"GensaBixServisReset", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"GensaBixServisReset", kFullBuffer, kFailed, {}, ""},
    {"GensaBixServisReset", kTwinId, kFailed, {}, ""},
    {"GensaBixServisReset", kChatty, kDone, {}, ""},
    {"GensaLorvinServisPoll", kNoAnswer, kFailed, {}, ""},
    {"GensaLorvinServisPoll", kWrongCode, kDone, {}, ""},
    {"GensaLorvinServisPoll", kShortPayload, kDone, {}, ""},
    {"GensaLorvinServisPoll", kBadChecksum, kDone, {}, ""},
    {"GensaLorvinServisPoll", kWaitFrames, kDone, {}, ""},
    {"GensaLorvinServisPoll", kLineShort, kFailed, {}, ""},
    {"GensaLorvinServisPoll", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"GensaLorvinServisPoll", kFullBuffer, kDone, {}, ""},
    {"GensaLorvinServisPoll", kTwinId, kFailed, {}, ""},
    {"GensaLorvinServisPoll", kChatty, kDone, {}, ""},
    {"GensaLorvinNastav", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinNastav", kWrongCode, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinNastav", kShortPayload, kDone, {}, ""},
    {"GensaLorvinNastav", kBadChecksum, kDone, {}, ""},
    {"GensaLorvinNastav", kWaitFrames, kDone, {}, ""},
    {"GensaLorvinNastav", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinNastav", kUnplug, kFailed, {"UsbGetStatus - General IO error...", "Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinNastav", kFullBuffer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinNastav", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"GensaLorvinNastav", kChatty, kDone, {}, ""},
    {"GensaLorvinServisReset", kNoAnswer, kFailed, {}, ""},
    {"GensaLorvinServisReset", kWrongCode, kFailed, {}, ""},
    {"GensaLorvinServisReset", kShortPayload, kDone, {}, ""},
    {"GensaLorvinServisReset", kBadChecksum, kDone, {}, ""},
    {"GensaLorvinServisReset", kWaitFrames, kDone, {}, ""},
    {"GensaLorvinServisReset", kLineShort, kFailed, {}, ""},
    {"GensaLorvinServisReset", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"GensaLorvinServisReset", kFullBuffer, kFailed, {}, ""},
    {"GensaLorvinServisReset", kTwinId, kFailed, {}, ""},
    {"GensaLorvinServisReset", kChatty, kDone, {}, ""},
    {"GensaLorvinShortTest", kNoAnswer, kFailed, {}, ""},
    {"GensaLorvinShortTest", kWrongCode, kDone, {}, ""},
    {"GensaLorvinShortTest", kShortPayload, kDone, {}, ""},
    {"GensaLorvinShortTest", kBadChecksum, kDone, {}, ""},
    {"GensaLorvinShortTest", kWaitFrames, kDone, {}, ""},
    {"GensaLorvinShortTest", kLineShort, kFailed, {}, ""},
    {"GensaLorvinShortTest", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"GensaLorvinShortTest", kFullBuffer, kDone, {}, ""},
    {"GensaLorvinShortTest", kTwinId, kFailed, {}, ""},
    {"GensaLorvinShortTest", kChatty, kDone, {}, ""},
    {"Gensa6PServisPoll", kNoAnswer, kFailed, {}, ""},
    {"Gensa6PServisPoll", kWrongCode, kDone, {}, ""},
    {"Gensa6PServisPoll", kShortPayload, kDone, {}, ""},
    {"Gensa6PServisPoll", kBadChecksum, kDone, {}, ""},
    {"Gensa6PServisPoll", kWaitFrames, kDone, {}, ""},
    {"Gensa6PServisPoll", kLineShort, kFailed, {}, ""},
    {"Gensa6PServisPoll", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"Gensa6PServisPoll", kFullBuffer, kDone, {}, ""},
    {"Gensa6PServisPoll", kTwinId, kFailed, {}, ""},
    {"Gensa6PServisPoll", kChatty, kDone, {}, ""},
    {"Gensa6PNastav", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"Gensa6PNastav", kWrongCode, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"Gensa6PNastav", kShortPayload, kDone, {}, ""},
    {"Gensa6PNastav", kBadChecksum, kDone, {}, ""},
    {"Gensa6PNastav", kWaitFrames, kDone, {}, ""},
    {"Gensa6PNastav", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"Gensa6PNastav", kUnplug, kFailed, {"UsbGetStatus - General IO error...", "Nepodařilo se odeslat požadavek"}, ""},
    {"Gensa6PNastav", kFullBuffer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"Gensa6PNastav", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"Gensa6PNastav", kChatty, kDone, {}, ""},
    {"BastraLorvinServisPoll", kNoAnswer, kFailed, {}, ""},
    {"BastraLorvinServisPoll", kWrongCode, kDone, {}, ""},
    {"BastraLorvinServisPoll", kShortPayload, kDone, {}, ""},
    {"BastraLorvinServisPoll", kBadChecksum, kDone, {}, ""},
    {"BastraLorvinServisPoll", kWaitFrames, kDone, {}, ""},
    {"BastraLorvinServisPoll", kLineShort, kFailed, {}, ""},
    {"BastraLorvinServisPoll", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"BastraLorvinServisPoll", kFullBuffer, kDone, {}, ""},
    {"BastraLorvinServisPoll", kTwinId, kFailed, {}, ""},
    {"BastraLorvinServisPoll", kChatty, kDone, {}, ""},
    {"BastraLorvinNastav", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"BastraLorvinNastav", kWrongCode, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"BastraLorvinNastav", kShortPayload, kDone, {}, ""},
    {"BastraLorvinNastav", kBadChecksum, kDone, {}, ""},
    {"BastraLorvinNastav", kWaitFrames, kDone, {}, ""},
    {"BastraLorvinNastav", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"BastraLorvinNastav", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Nepodařilo se odeslat požadavek"}, ""},
    {"BastraLorvinNastav", kFullBuffer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"BastraLorvinNastav", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"BastraLorvinNastav", kChatty, kDone, {}, ""},
    {"BastraLorvinPip", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"BastraLorvinPip", kWrongCode, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"BastraLorvinPip", kShortPayload, kDone, {}, ""},
    {"BastraLorvinPip", kBadChecksum, kDone, {}, ""},
    {"BastraLorvinPip", kWaitFrames, kDone, {}, ""},
    {"BastraLorvinPip", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"BastraLorvinPip", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Nepodařilo se odeslat požadavek"}, ""},
    {"BastraLorvinPip", kFullBuffer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"BastraLorvinPip", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"BastraLorvinPip", kChatty, kDone, {}, ""},
    {"BastraLorvinServisReset", kNoAnswer, kFailed, {}, ""},
    {"BastraLorvinServisReset", kWrongCode, kDone, {}, ""},
    {"BastraLorvinServisReset", kShortPayload, kDone, {}, ""},
    {"BastraLorvinServisReset", kBadChecksum, kDone, {}, ""},
    {"BastraLorvinServisReset", kWaitFrames, kDone, {}, ""},
    {"BastraLorvinServisReset", kLineShort, kFailed, {}, ""},
    {"BastraLorvinServisReset", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"BastraLorvinServisReset", kFullBuffer, kDone, {}, ""},
    {"BastraLorvinServisReset", kTwinId, kFailed, {}, ""},
    {"BastraLorvinServisReset", kChatty, kDone, {}, ""},
    {"CorselLorvinServisPoll", kNoAnswer, kFailed, {}, ""},
    {"CorselLorvinServisPoll", kWrongCode, kDone, {}, ""},
    {"CorselLorvinServisPoll", kShortPayload, kDone, {}, ""},
    {"CorselLorvinServisPoll", kBadChecksum, kDone, {}, ""},
    {"CorselLorvinServisPoll", kWaitFrames, kDone, {}, ""},
    {"CorselLorvinServisPoll", kLineShort, kFailed, {}, ""},
    {"CorselLorvinServisPoll", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"CorselLorvinServisPoll", kFullBuffer, kDone, {}, ""},
    {"CorselLorvinServisPoll", kTwinId, kFailed, {}, ""},
    {"CorselLorvinServisPoll", kChatty, kDone, {}, ""},
    {"CorselLorvinNastav", kNoAnswer, kFailed, {"Zařízení neodpovídá"}, ""},
    {"CorselLorvinNastav", kWrongCode, kDone, {}, ""},
    {"CorselLorvinNastav", kShortPayload, kDone, {}, ""},
    {"CorselLorvinNastav", kBadChecksum, kDone, {}, ""},
    {"CorselLorvinNastav", kWaitFrames, kDone, {}, ""},
    {"CorselLorvinNastav", kLineShort, kFailed, {"Zařízení neodpovídá"}, ""},
    {"CorselLorvinNastav", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Zařízení neodpovídá"}, ""},
    {"CorselLorvinNastav", kFullBuffer, kDone, {}, ""},
    {"CorselLorvinNastav", kTwinId, kFailed, {"Zařízení neodpovídá"}, ""},
    {"CorselLorvinNastav", kChatty, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"CorselLorvinPip", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"CorselLorvinPip", kWrongCode, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"CorselLorvinPip", kShortPayload, kDone, {}, ""},
    {"CorselLorvinPip", kBadChecksum, kDone, {}, ""},
    {"CorselLorvinPip", kWaitFrames, kDone, {}, ""},
    {"CorselLorvinPip", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"CorselLorvinPip", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Nepodařilo se odeslat požadavek"}, ""},
    {"CorselLorvinPip", kFullBuffer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"CorselLorvinPip", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"CorselLorvinPip", kChatty, kDone, {}, ""},
    {"CorselLorvinInit", kNoAnswer, kFailed, {"Zařízení neodpovídá"}, ""},
    {"CorselLorvinInit", kWrongCode, kDone, {}, ""},
    {"CorselLorvinInit", kShortPayload, kDone, {}, ""},
    {"CorselLorvinInit", kBadChecksum, kDone, {}, ""},
    {"CorselLorvinInit", kWaitFrames, kDone, {}, ""},
    {"CorselLorvinInit", kLineShort, kFailed, {"Zařízení neodpovídá"}, ""},
    {"CorselLorvinInit", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Zařízení neodpovídá"}, ""},
    {"CorselLorvinInit", kFullBuffer, kDone, {}, ""},
    {"CorselLorvinInit", kTwinId, kFailed, {"Zařízení neodpovídá"}, ""},
    {"CorselLorvinInit", kChatty, kDone, {}, ""},
    {"CorselLorvinServisReset", kNoAnswer, kFailed, {}, ""},
    {"CorselLorvinServisReset", kWrongCode, kDone, {}, ""},
    {"CorselLorvinServisReset", kShortPayload, kDone, {}, ""},
    {"CorselLorvinServisReset", kBadChecksum, kDone, {}, ""},
    {"CorselLorvinServisReset", kWaitFrames, kDone, {}, ""},
    {"CorselLorvinServisReset", kLineShort, kFailed, {}, ""},
    {"CorselLorvinServisReset", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"CorselLorvinServisReset", kFullBuffer, kDone, {}, ""},
    {"CorselLorvinServisReset", kTwinId, kFailed, {}, ""},
    {"CorselLorvinServisReset", kChatty, kDone, {}, ""},
    {"FarelServisPoll", kNoAnswer, kFailed, {}, ""},
    {"FarelServisPoll", kWrongCode, kDone, {}, ""},
    {"FarelServisPoll", kShortPayload, kDone, {}, ""},
    {"FarelServisPoll", kBadChecksum, kDone, {}, ""},
    {"FarelServisPoll", kWaitFrames, kDone, {}, ""},
    {"FarelServisPoll", kLineShort, kFailed, {}, ""},
    {"FarelServisPoll", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"FarelServisPoll", kFullBuffer, kDone, {}, ""},
    {"FarelServisPoll", kTwinId, kFailed, {}, ""},
    {"FarelServisPoll", kChatty, kDone, {}, ""},
    {"FarelNastav", kNoAnswer, kFailed, {"Zařízení neodpovídá"}, ""},
    {"FarelNastav", kWrongCode, kDone, {}, ""},
    {"FarelNastav", kShortPayload, kDone, {}, ""},
    {"FarelNastav", kBadChecksum, kDone, {}, ""},
    {"FarelNastav", kWaitFrames, kDone, {}, ""},
    {"FarelNastav", kLineShort, kFailed, {"Zařízení neodpovídá"}, ""},
    {"FarelNastav", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Zařízení neodpovídá"}, ""},
    {"FarelNastav", kFullBuffer, kDone, {}, ""},
    {"FarelNastav", kTwinId, kFailed, {"Zařízení neodpovídá"}, ""},
    {"FarelNastav", kChatty, kDone, {}, ""},
    {"FarelPip", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"FarelPip", kWrongCode, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"FarelPip", kShortPayload, kDone, {}, ""},
    {"FarelPip", kBadChecksum, kDone, {}, ""},
    {"FarelPip", kWaitFrames, kDone, {}, ""},
    {"FarelPip", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"FarelPip", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Nepodařilo se odeslat požadavek"}, ""},
    {"FarelPip", kFullBuffer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"FarelPip", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"FarelPip", kChatty, kDone, {}, ""},
    {"FarelServisReset", kNoAnswer, kFailed, {}, ""},
    {"FarelServisReset", kWrongCode, kDone, {}, ""},
    {"FarelServisReset", kShortPayload, kDone, {}, ""},
    {"FarelServisReset", kBadChecksum, kDone, {}, ""},
    {"FarelServisReset", kWaitFrames, kDone, {}, ""},
    {"FarelServisReset", kLineShort, kFailed, {}, ""},
    {"FarelServisReset", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"FarelServisReset", kFullBuffer, kDone, {}, ""},
    {"FarelServisReset", kTwinId, kFailed, {}, ""},
    {"FarelServisReset", kChatty, kDone, {}, ""},
    {"FarelInit", kNoAnswer, kFailed, {"Zařízení neodpovídá"}, ""},
    {"FarelInit", kWrongCode, kDone, {}, ""},
    {"FarelInit", kShortPayload, kDone, {}, ""},
    {"FarelInit", kBadChecksum, kDone, {}, ""},
    {"FarelInit", kWaitFrames, kDone, {}, ""},
    {"FarelInit", kLineShort, kFailed, {"Zařízení neodpovídá"}, ""},
    {"FarelInit", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Zařízení neodpovídá"}, ""},
    {"FarelInit", kFullBuffer, kDone, {}, ""},
    {"FarelInit", kTwinId, kFailed, {"Zařízení neodpovídá"}, ""},
    {"FarelInit", kChatty, kDone, {}, ""},
    {"FarelMicrophone", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"FarelMicrophone", kWrongCode, kDone, {}, ""},
    {"FarelMicrophone", kShortPayload, kDone, {}, ""},
    {"FarelMicrophone", kBadChecksum, kDone, {}, ""},
    {"FarelMicrophone", kWaitFrames, kDone, {}, ""},
    {"FarelMicrophone", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"FarelMicrophone", kUnplug, kFailed, {"UsbWrite - General IO error...", "Nepodařilo se odeslat požadavek"}, ""},
    {"FarelMicrophone", kFullBuffer, kDone, {}, ""},
    {"FarelMicrophone", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"FarelMicrophone", kChatty, kDone, {}, ""},
    {"NerdaServisPoll", kNoAnswer, kFailed, {}, ""},
    {"NerdaServisPoll", kWrongCode, kDone, {}, ""},
    {"NerdaServisPoll", kShortPayload, kDone, {}, ""},
    {"NerdaServisPoll", kBadChecksum, kDone, {}, ""},
    {"NerdaServisPoll", kWaitFrames, kDone, {}, ""},
    {"NerdaServisPoll", kLineShort, kFailed, {}, ""},
    {"NerdaServisPoll", kUnplug, kFailed, {"UsbWrite - General IO error..."}, ""},
    {"NerdaServisPoll", kFullBuffer, kDone, {}, ""},
    {"NerdaServisPoll", kTwinId, kFailed, {}, ""},
    {"NerdaServisPoll", kChatty, kDone, {}, ""},
    {"NerdaLive", kNoAnswer, kFailed, {"Nepodařilo se odeslat požadavek", "Nepodařilo se odeslat požadavek"}, ""},
    {"NerdaLive", kWrongCode, kFailed, {"Nepodařilo se odeslat požadavek"}, ""},
    {"NerdaLive", kShortPayload, kDone, {}, ""},
    {"NerdaLive", kBadChecksum, kDone, {}, ""},
    {"NerdaLive", kWaitFrames, kDone, {}, ""},
    {"NerdaLive", kLineShort, kFailed, {"Nepodařilo se odeslat požadavek", "Nepodařilo se odeslat požadavek"}, ""},
    {"NerdaLive", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Nepodařilo se odeslat požadavek", "Nepodařilo se odeslat požadavek"}, ""},
    {"NerdaLive", kFullBuffer, kDone, {}, ""},
    {"NerdaLive", kTwinId, kFailed, {"Nepodařilo se odeslat požadavek", "Nepodařilo se odeslat požadavek"}, ""},
    {"NerdaLive", kChatty, kDone, {}, ""},
    {"NerdaServisReset", kNoAnswer, kFailed, {}, ""},
    {"NerdaServisReset", kWrongCode, kFailed, {}, ""},
    {"NerdaServisReset", kShortPayload, kDone, {}, ""},
    {"NerdaServisReset", kBadChecksum, kDone, {}, ""},
    {"NerdaServisReset", kWaitFrames, kDone, {}, ""},
    {"NerdaServisReset", kLineShort, kFailed, {}, ""},
    {"NerdaServisReset", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error..."}, ""},
    {"NerdaServisReset", kFullBuffer, kFailed, {}, ""},
    {"NerdaServisReset", kTwinId, kFailed, {}, ""},
    {"NerdaServisReset", kChatty, kDone, {}, ""},
    {"TelefonBix23Reset", kNoAnswer, kDone, {}, ""},
    {"TelefonBix23Reset", kWrongCode, kDone, {}, ""},
    {"TelefonBix23Reset", kShortPayload, kDone, {}, ""},
    {"TelefonBix23Reset", kBadChecksum, kDone, {}, ""},
    {"TelefonBix23Reset", kWaitFrames, kDone, {}, ""},
    {"TelefonBix23Reset", kLineShort, kFailed, {}, ""},
    {"TelefonBix23Reset", kUnplug, kFailed, {"UsbGetStatus - General IO error..."}, ""},
    {"TelefonBix23Reset", kFullBuffer, kDone, {}, ""},
    {"TelefonBix23Reset", kTwinId, kDone, {}, ""},
    {"TelefonBix23Reset", kChatty, kDone, {}, ""},
    // The configurator's own port: the bus faults do not reach it.
    {"SpiSelect", kNoAnswer, kDone, {}, ""},
    {"SpiSelect", kWrongCode, kDone, {}, ""},
    {"SpiSelect", kShortPayload, kDone, {}, ""},
    {"SpiSelect", kBadChecksum, kDone, {}, ""},
    {"SpiSelect", kWaitFrames, kDone, {}, ""},
    {"SpiSelect", kLineShort, kDone, {}, ""},
    {"SpiSelect", kUnplug, kFailed, {"UsbGetQueueStatus - General IO error...", "Chyba SPI", "Chyba SPI"}, ""},
    {"SpiSelect", kFullBuffer, kDone, {}, ""},
    {"SpiSelect", kTwinId, kDone, {}, ""},
    {"SpiSelect", kChatty, kDone, {}, ""},
};
// clang-format on

const Expect* FindExpected(const std::string& row, Fault fault) {
  // A deque keeps the cells handed out where they are as it grows.
  static std::deque<Expect> all;
  for (const std::span<const Cell> table :
       {std::span<const Cell>(kExpected), std::span<const Cell>(kExpectedFirmwareAndService),
        std::span<const Cell>(kExpectedMonitorAndPanelServis),
        std::span<const Cell>(kExpectedReaderServices),
        std::span<const Cell>(kExpectedWindowCommands)})
    for (const Cell& c : table)
      if (c.row == row && c.fault == fault) {
        all.push_back({c.outcome, c.messages, c.memory});
        return &all.back();
      }
  return nullptr;
}

// When a fault strikes, from the operation's start: at the middle one of the
// frames the clean run carried to the device, so that it falls among the
// operation's own exchanges (inside a read's or a write's block loop); half
// the clean run's time when the PC sent the device nothing (the quick scan's
// probes are the configurator's own).
int64_t StrikeOffset(const std::vector<sim::TraceEntry>& trace, int64_t t0, int64_t clean) {
  std::vector<int64_t> times;
  for (const auto& e : trace)
    if (e.fromPc && e.us >= t0 && e.bytes.size() > 5 && e.bytes[0] == 1 && e.bytes[5] == gTargetId)
      times.push_back(e.us - t0);
  if (times.size() < 2) return std::max<int64_t>(1000, clean / 2);
  return times[times.size() / 2];
}

// Strikes `fault` at `atUs`, for an operation on the device at gTargetId.
void Strike(FaultMatrixTest& t, Fault fault, int64_t atUs, int64_t untilUs, const Row& row) {
  sim::SimBus& bus = t.bus;
  switch (fault) {
    case kNone:
      break;
    case kNoAnswer:
      bus.FaultAt(atUs, [&bus] { bus.MuteDevice(gTargetId, true); });
      break;
    case kWrongCode:
      bus.FaultAt(atUs, [&bus] { bus.WrongAnswerCode(1, 99); });
      break;
    case kShortPayload:
      bus.FaultAt(atUs, [&bus] { bus.ShortPayload(1); });
      break;
    case kBadChecksum:
      bus.FaultAt(atUs, [&bus] { bus.BadChecksum(1); });
      break;
    case kWaitFrames:
      for (int k = 0; k < 10; ++k) bus.InjectWaitFrame(gTargetId, 200, atUs + k * 100'000);
      break;
    case kLineShort:
      bus.FaultAt(atUs, [&bus] { bus.SetLineShort(true); });
      break;
    case kUnplug:
      bus.FaultAt(atUs, [&bus] { bus.Unplug(); });
      break;
    case kFullBuffer:
      bus.FaultAt(atUs, [&bus] { bus.FillStore(kStrangerId); });
      break;
    case kTwinId:
      bus.FaultAt(atUs, [&t, &row] {
        std::unique_ptr<sim::SimDevice> twin;
        if (row.family) {
          auto d = row.family->device(gTargetId);
          for (auto& b : d->eeprom) b = uint8_t(b ^ 0x5A);
          // A device that keeps its record in FLASH has no EEPROM.
          if (!d->eeprom.empty()) d->eeprom[0] = uint8_t(gTargetId);
          twin = std::move(d);
        } else {
          twin = row.twin();
        }
        t.bus.Add(std::move(twin));
      });
      break;
    case kChatty: {
      auto& c = static_cast<sim::ChattyDevice&>(
          bus.Add(std::make_unique<sim::ChattyDevice>(kChattyId, 200)));
      t.chatty = &c;
      c.listAnswers = 0;
      c.Chatter(bus, atUs, untilUs);
      break;
    }
    default:
      break;
  }
}

std::string BlocksOf(const std::vector<uint8_t>& now, const std::vector<uint8_t>& oldImage,
                     const std::vector<uint8_t>& newImage) {
  std::string s;
  for (size_t b = 0; b < now.size(); b += 8) {
    const size_t e = std::min(now.size(), b + 8);
    const bool isNew = std::equal(now.begin() + b, now.begin() + e, newImage.begin() + b);
    const bool isOld = std::equal(now.begin() + b, now.begin() + e, oldImage.begin() + b);
    s += isNew ? 'N' : isOld ? 'O' : 'X';
  }
  return s;
}

TEST_P(FaultMatrixTest, Cell) {
  const auto [rowIndex, faultIndex] = GetParam();
  const std::vector<Row> rows = Rows();
  const Row& row = rows[size_t(rowIndex)];
  const Fault fault = Fault(faultIndex);
  gTargetId = row.targetId;

  // The clean run, for the moment the fault strikes: half its time in.
  row.setup(*this);
  AlignToMs();
  int64_t t0 = clock.NowUs();
  ASSERT_EQ(row.run(*this), Outcome::Done) << ::testing::PrintToString(ui.Texts());
  for (const auto& m : ui.messages) ASSERT_EQ(m.text.rfind(kConfigureAllQuestion, 0), 0u) << m.text;
  const int64_t clean = clock.NowUs() - t0;
  if (fault == kNone) return;
  const int64_t strike = row.strikeUs ? row.strikeUs : StrikeOffset(bus.Trace(), t0, clean);
  TearDown();
  bus.RemoveAll();
  target = nullptr;
  family = nullptr;
  SetUp();
  bus.ClearTrace();

  row.setup(*this);
  ui.messages.clear();
  AlignToMs();
  t0 = clock.NowUs();
  const int64_t mid = t0 + strike;
  const int64_t limit = t0 + row.boundMs * 1000;
  Strike(*this, fault, mid, limit, row);
  if (fault == kLineShort) ui.answers = {mbYes, mbNo};
  // A hang ends here: the window is closed and the link pulled, so the
  // operation's waits end and the cell fails on the bound.
  bool hung = false;
  bus.FaultAt(limit + 60'000'000, [&] {
    hung = true;
    progress.Hide();
    bus.Unplug();
  });
  const Outcome outcome = row.run(*this);
  const int64_t tookMs = (clock.NowUs() - t0) / 1000;
  EXPECT_FALSE(hung);
  EXPECT_LE(tookMs, row.boundMs);
  // An operation that shows its progress window closes it again (the reader
  // login works in its caller's).
  if (row.family) {
    EXPECT_FALSE(progress.visible);
  }

  std::string memory;
  if (row.writes) {
    newImage = family->newImage(Devices()[0]);
    memory = BlocksOf(family->memory(*target), oldImage, newImage);
    if (outcome == Outcome::Done) {
      EXPECT_EQ(family->memory(*target), newImage);
    } else {
      EXPECT_EQ(Devices()[0].Zmena, 1);
    }
  }

  // The question of configure-all is its usual start, not a fault's word.
  std::vector<std::string> shown;
  for (const auto& m : ui.messages)
    if (m.text.rfind(kConfigureAllQuestion, 0) != 0) shown.push_back(m.text);
  const Expect* expected = FindExpected(row.expectAs.empty() ? row.name : row.expectAs, fault);
  if (!expected) {
    ADD_FAILURE() << "no expectation for this cell; it does:\n"
                  << CellLine(row.name, fault, outcome, shown, memory);
  } else {
    EXPECT_EQ(outcome, expected->outcome);
    EXPECT_EQ(shown, expected->messages);
    EXPECT_EQ(memory, expected->memory);
  }
  if (std::getenv("VEMO_MATRIX_PRINT"))
    std::printf("%s (%lld of %lld ms)\n", CellLine(row.name, fault, outcome, shown, memory).c_str(),
                (long long)tookMs, (long long)(clean / 1000));

  // The link afterwards, the chatter over with the operation: a frame of it
  // may collide with the check's answer, which the bus loses.
  if (chatty) chatty->quiet = true;
  bus.ClearFaults();
  bus.SetLineShort(false);
  bus.MuteDevice(gTargetId, false);
  ui.answers.clear();
  if (fault == kUnplug) {
    EXPECT_FALSE(IsUsbConnected());
    ui.messages.clear();
    QWidget window;
    std::string pw;
    EXPECT_FALSE(form->EnterConfigMode(&window, kOtherId, 9, pw));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{testing::kLinkLost});
  } else {
    bus.AddGeneric(kOtherId, 9);
    int32_t type = ReadDeviceType(kOtherId);
    for (int retry = 0; row.portsOnly && type != 9 && retry < 3; ++retry)
      type = ReadDeviceType(kOtherId);
    EXPECT_EQ(type, 9);
  }
}

// The codes a user can add whose family has no form read and write of its
// own, each with why.
const std::map<int32_t, const char*> kFamiliesWithoutRows = {};

// Every code the program registers a family for has its form's read and
// write in kFamilies, and both rows expect something under every fault; so
// does the generic family, on the test module.
TEST(FaultMatrixFamiliesTest, EveryRegisteredFamilyHasReadAndWriteRows) {
  ResetDeviceRegistry();
  RegisterProgramFamilies();
  const std::vector<Row> rows = Rows();
  const auto hasRows = [&rows](const FamilyRows& f) {
    for (const char* op : {"Read", "Write"}) {
      const std::string name = std::string(f.name) + op;
      const auto row =
          std::find_if(rows.begin(), rows.end(), [&name](const Row& r) { return r.name == name; });
      EXPECT_NE(row, rows.end()) << name;
      for (int fault = kNone + 1; fault < kFaultCount; ++fault)
        EXPECT_NE(FindExpected(name, Fault(fault)), nullptr) << name << " " << kFaultNames[fault];
    }
  };
  int codes = 0;
  // Wider than the codes the bus knows, so a stray code is found too.
  for (int32_t typ = 0; typ <= 0xFFFF; ++typ) {
    const DeviceFamily* registered = FindDeviceFamily(typ);
    if (!registered) continue;
    ++codes;
    const auto f = std::find_if(std::begin(kFamilies), std::end(kFamilies),
                                [typ](const FamilyRows& r) { return r.typ == typ; });
    if (kFamiliesWithoutRows.count(typ)) {
      EXPECT_EQ(f, std::end(kFamilies)) << typ << " has rows and is listed without";
      continue;
    }
    if (f == std::end(kFamilies)) {
      ADD_FAILURE() << "type " << typ << " (" << registered->name << ") has no family rows";
      continue;
    }
    SCOPED_TRACE(registered->name);
    hasRows(*f);
  }
  EXPECT_GT(codes, 20);
  for (const auto& [typ, why] : kFamiliesWithoutRows)
    EXPECT_NE(FindDeviceFamily(typ), nullptr) << typ << " is no longer registered: " << why;
  ASSERT_TRUE(IsGenericType(kAnyTestType));
  ASSERT_NE(FamilyFor(kAnyTestType), nullptr);
  hasRows(FamilyNamed("AnyDevice"));
}

std::string CellName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
  static const std::vector<Row> rows = Rows();
  return rows[size_t(std::get<0>(info.param))].name + "_" + kFaultNames[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Matrix, FaultMatrixTest,
                         ::testing::Combine(::testing::Range(0, int(Rows().size())),
                                            ::testing::Range(0, int(kFaultCount))),
                         CellName);

}  // namespace
}  // namespace vemo
