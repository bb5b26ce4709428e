/*
 * Builds the window for one device entry and moves its settings between the controls, the stored
 * record, the device memory and a settings file, then registers the callbacks that do the same
 * work without the window. Reading logs in, fetches the memory image, decodes it into a copy of
 * the record and shows that copy. Writing runs the other way: Změnit first checks the controls and
 * stores them, then the stored record is encoded and sent. The code table has no control of its
 * own; it lives in Cipher(), where ShowRecord puts it and ReadFields picks it up, so the two must
 * be kept as mirror images.
 */
#include "devices/access/RozhraniCteckyUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "buslink/Fields.h"
#include "buslink/FieldsUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/Ports.h"
#include "controls/QtScrollBody.h"
#include "devices/access/QtReaderFormParts.h"
#include "devices/access/RozhraniCteckyServisUnit.h"
#include "devices/common/FormPageUnit.h"
#include "devices/common/ModuleAccess.h"
#include "devices/common/ModulePristupUnit.h"
#include "devices/common/QtRecordFormSlots.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/MainUnit.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

// Registration hands the address of this reference to the record form slots, so it has to stay at
// namespace scope.
FormRef<TRozhraniCteckyForm> RozhraniCteckyForm;

namespace {

using pn512text::S;
using pn512text::U;
using readerform::Combo;
using readerform::kRozhraniInitFailedText;
using readerform::kRozhraniResetFailedText;
using readerform::Refuse;

// The limits named in these three texts repeat the 0 to 255 test in ReadCodedCombo; change them
// together.
constexpr const char* kLedText = "Chybně zadaná výchozí LED (0-255)";
constexpr const char* kNahradaText = "Chybně zadaná náhrada (0-255)";
constexpr const char* kZpravaText = "Chybně zadaný typ zprávy z jednotky (0-255)";
constexpr const char* kUsporadaniText =
    "Chybně zadané uspořádání (max 32 hodnot -127 až 127 oddělených čárkami)";

// A combo's stored value: the item's code, else its text as an integer.
bool ReadCodedCombo(QComboBox* combo, int32_t (*code)(int), const std::string& prefix,
                    const char* refusal, int32_t& value) {
  // A listed item wins over the text; a negative index, or an item whose code is negative, falls
  // through to the typed number. The prefix is put before that text: with "$" a typed 1F is parsed
  // as $1F, hexadecimal for 31, with an empty prefix 31 is read as it stands.
  const int item = ComboItemIndex(combo);
  if (item >= 0 && code(item) >= 0) {
    value = code(item);
    return true;
  }
  int32_t v = 0;
  // The number is parsed into a local first, so a refused text leaves the caller's value as it
  // was.
  if (!TryStrToInt(prefix + S(combo), v) || v < 0 || v > 255) return Refuse(combo, refusal);
  value = v;
  return true;
}

// Items beyond the code table give -1, which sends ReadCodedCombo on to the text. Negative items
// are excluded by that caller, so only the upper end is tested here.
int32_t LedCode(int item) {
  return item < int(std::size(kRozhraniLedCodes)) ? kRozhraniLedCodes[item] : -1;
}

// Times are kept as whole tenths of a second: 25 in the record is shown as two and a half seconds.
// ReadFields turns them back with one decimal place.
std::string TenthsText(int32_t v) {
  return ScaledText(v, 10);
}

}  // namespace

// The control pointers are null until BuildContent has run, so nothing that touches the controls,
// ShowRecord and ReadFields included, may be called before that.
TRozhraniCteckyForm::TRozhraniCteckyForm(QWidget* parent)
    : QWidget(parent, Qt::Window), Commands(*this, kRozhraniCteckyFormKind) {
  setObjectName("RozhraniCteckyForm");
  setWindowTitle(U("Rozhraní čtečky"));
  Commands.FormCreate();
  Content.Start([this] { BuildContent(); });
}

// Creates the controls first, then the layouts and connections, and shows the defaults last,
// because ShowRecord writes to nearly all of the controls. The object names are set along with the
// captions and don't depend on them.
void TRozhraniCteckyForm::BuildContent() {
  FormPage p(this);
  IDEdit = p.Edit("ID", "IDEdit");
  TargetIDEdit = p.Edit("Oznamovat", "TargetIDEdit");
  PopisEdit = p.Edit("Popis", "PopisEdit");
  HesloEdit = p.Edit("Heslo", "HesloEdit");
  // Only the display is masked; reading the control still gives the password as typed, which the
  // login and the settings file depend on.
  HesloEdit->setEchoMode(QLineEdit::Password);
  TypCteckyCB = Combo(p, "Typ čtečky", "TypCteckyCB", kTypCteckyItems);
  AutoOpenEdit = p.Edit("Automatické otevření [s]", "AutoOpenEdit");
  CasReleEdit = p.Edit("Čas relé [s]", "CasReleEdit");
  // Makes an edit with a "..." button beside it. The button pointer goes out through the reference
  // to the member, while the click handler copies the edit pointer, since the local variable is
  // gone by the time of a click. The edit must be added before Beside is called for its button.
  auto sound = [&](const char* caption, const char* name, const char* button, QToolButton*& sb) {
    QLineEdit* e = p.Edit(caption, name);
    sb = new QToolButton(p.Widget());
    sb->setObjectName(button);
    sb->setText("...");
    p.Beside(sb);
    connect(sb, &QToolButton::clicked, this, [this, e] { SoundButtonClick(e); });
    return e;
  };
  sndAutoOpenEdit = sound("Zvuk auto otevření", "sndAutoOpenEdit", "sndAutoOpenSB", sndAutoOpenSB);
  sndOpenEdit = sound("Zvuk otevření", "sndOpenEdit", "sndOpenSB", sndOpenSB);
  sndDeniedEdit = sound("Zvuk zamítnutí", "sndDeniedEdit", "sndDeniedSB", sndDeniedSB);
  p.End();
  // The second column: the reader's data and the keypad.
  FormPage q(this);
  DefaultLEDCB = Combo(q, "Výchozí LED", "DefaultLEDCB", kRozhraniLedItems);
  PConfigCB = Combo(q, "Svorka P", "PConfigCB", kPConfigItems);
  CasLimitCteckyEdit = q.Edit("Časový limit čtečky [ms]", "CasLimitCteckyEdit");
  WiegandNextBitEdit = q.Edit("Časový limit dalšího bitu", "WiegandNextBitEdit");
  NahradaCB = Combo(q, "Náhrada typu karty", "NahradaCB", kRozhraniNahradaItems);
  ZmenaDelkyEdit = q.Edit("Změna délky", "ZmenaDelkyEdit");
  SifrovaniCB = Combo(q, "Šifrování komunikace", "SifrovaniCB", kSifrovaniItems);
  PristupZamkuCB = Combo(q, "Přístup k zámku", "PristupZamkuCB", kPristupZamkuItems);
  ZpravaZJednotkyCB = Combo(q, "Typ zprávy z jednotky", "ZpravaZJednotkyCB", kZpravaItems);
  UsporadaniEdit = q.Edit("Uspořádání", "UsporadaniEdit");
  BitRateEdit = q.Edit("Serial bitrate", "BitRateEdit");
  DelkaKlavesniceEdit = q.Edit("Počet číslic klávesnice", "DelkaKlavesniceEdit");
  CasKlavesniceEdit = q.Edit("Čas klávesnice [s]", "CasKlavesniceEdit");
  CasLedEdit = q.Edit("Čas LED [s]", "CasLedEdit");
  q.End();

  // The box gets the group as its parent and joins that group's column, so boxes appear in the
  // order of the calls.
  auto check = [](QWidget* parent, QVBoxLayout* column, const char* caption, const char* name) {
    auto* b = new QCheckBox(U(caption), parent);
    b->setObjectName(name);
    column->addWidget(b);
    return b;
  };
  auto* options = new QGroupBox(U("Nastavení"), this);
  auto* o = new QVBoxLayout(options);
  // Screen order and captions carry no meaning for the record; the bit of each box comes from
  // ConfigBits.
  AutoOpenCB = check(options, o, "Automatické otevření", "AutoOpenCB");
  ZmenaReleCB = check(options, o, "Relé přepíná", "ZmenaReleCB");
  OdchoziZpravaCB = check(options, o, "Odchodové tlačítko posílá zprávu", "OdchoziZpravaCB");
  InvertValuesCB = check(options, o, "Invertovat data čtečky", "InvertValuesCB");
  OdchodNemeniLEDCB = check(options, o, "Odchod nemění LED", "OdchodNemeniLEDCB");
  auto* lines = new QGroupBox(U("Vstupy"), this);
  auto* l = new QVBoxLayout(lines);
  // Here the D0 boxes come before the D1 boxes, but in InputBits each D1 box has the lower bit of
  // its pair. Don't derive bits from this order.
  PullUpRxD0CB = check(lines, l, "Pull-up D0 (RxD)", "PullUpRxD0CB");
  PullDownRxD0CB = check(lines, l, "Pull-down D0 (RxD)", "PullDownRxD0CB");
  PullUpTxD1CB = check(lines, l, "Pull-up D1 (TxD)", "PullUpTxD1CB");
  PullDownTxD1CB = check(lines, l, "Pull-down D1 (TxD)", "PullDownTxD1CB");
  InvertRxD0CB = check(lines, l, "Invertovat D0 (RxD)", "InvertRxD0CB");
  InvertTxD1CB = check(lines, l, "Invertovat D1 (TxD)", "InvertTxD1CB");
  RS232TXCB = check(lines, l, "RS232 TX", "RS232TXCB");
  RS232RXCB = check(lines, l, "RS232 RX", "RS232RXCB");
  auto* checks = new QVBoxLayout;
  checks->addWidget(options);
  checks->addWidget(lines);
  checks->addStretch(1);

  auto* buttons = new QVBoxLayout;
  OpenButton = CommandButton(this, buttons, "Otevřít", "OpenButton");
  SaveButton = CommandButton(this, buttons, "Uložit", "SaveButton");
  ReadButton = CommandButton(this, buttons, "Přečíst", "ReadButton");
  WriteButton = CommandButton(this, buttons, "Zapsat", "WriteButton");
  ZmenitButton = CommandButton(this, buttons, "Změnit", "ZmenitButton");
  ExistButton = CommandButton(this, buttons, "Existuje", "ExistButton");
  HWIDButton = CommandButton(this, buttons, "HW-ID", "HWIDButton");
  HelpButton = CommandButton(this, buttons, "Nápověda", "HelpButton");
  BitBtn1 = CommandButton(this, buttons, "Šifrovací tabulka", "BitBtn1");
  BitBtn1->setToolTip(U("Načíst šifrovací tabulku"));
  BitBtn3 = CommandButton(this, buttons, "Uložit š. tabulku", "BitBtn3");
  BitBtn3->setToolTip(U("Uložit šifrovací tabulku"));
  BitBtn2 = CommandButton(this, buttons, "Přístup", "BitBtn2");
  BitBtn2->setToolTip(
      U("Při zapomenutí hesla a šifrovací tabulky zjedná přístup do rozhraní a vymaže "
        "šifrovací tabulku. Je nutná HW propojka a přístup k rozhraní."));
  ResetBtn = CommandButton(this, buttons, "Reset", "ResetBtn");
  ServisBtn = CommandButton(this, buttons, "Servis", "ServisBtn");
  buttons->addStretch(1);

  // The fields scroll sideways on a narrow screen; the buttons stay in view.
  auto* body = new QWidget(this);
  body->setObjectName("Body");
  auto* fields = new QHBoxLayout(body);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->addWidget(p.Widget(), 1);
  fields->addWidget(q.Widget(), 1);
  fields->addLayout(checks);
  auto* layout = new QHBoxLayout(this);
  // The stretch of 1 gives spare width to the scrolled fields; the button column has none and
  // keeps its natural width.
  layout->addWidget(Scrolling(body), 1);
  layout->addLayout(buttons);

  // The connections come after the buttons are made because connect takes the pointer values at
  // once, and a null sender would not be connected.
  connect(OpenButton, &QPushButton::clicked, this, &TRozhraniCteckyForm::OpenButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TRozhraniCteckyForm::SaveButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TRozhraniCteckyForm::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TRozhraniCteckyForm::WriteButtonClick);
  connect(ZmenitButton, &QPushButton::clicked, this, &TRozhraniCteckyForm::ZmenitButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TRozhraniCteckyForm::ExistButtonClick);
  connect(HWIDButton, &QPushButton::clicked, this, &TRozhraniCteckyForm::HWIDButtonClick);
  connect(HelpButton, &QPushButton::clicked, this, &TRozhraniCteckyForm::HelpButtonClick);
  connect(BitBtn1, &QPushButton::clicked, this, &TRozhraniCteckyForm::BitBtn1Click);
  connect(BitBtn3, &QPushButton::clicked, this, &TRozhraniCteckyForm::BitBtn3Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TRozhraniCteckyForm::BitBtn2Click);
  connect(ResetBtn, &QPushButton::clicked, this, &TRozhraniCteckyForm::ResetBtnClick);
  connect(ServisBtn, &QPushButton::clicked, this, &TRozhraniCteckyForm::ServisBtnClick);

  // Showing the defaults must not replace the table the program starts with.
  const TCodeTable table = Cipher().CodeTable;
  ShowRecord(RozhraniCteckyDefaults());
  Cipher().CodeTable = table;
  // ShowRecord leaves the ID alone, so the starting value is set separately.
  IDEdit->setText("1");
}

// Runs at every showing of the window, not just the first, so FormShow must bear being repeated.
void TRozhraniCteckyForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
}

// Handed as a callback to the login and to Přístup. Disabling the window disables all its child
// controls with it.
void TRozhraniCteckyForm::Enable(bool on) {
  setEnabled(on);
}

// The login itself is shared with the family callbacks; the form adds only its own Enable, where
// those callbacks pass an empty function.
bool TRozhraniCteckyForm::Authenticate(int32_t id, const std::string& password, bool showErrors) {
  return AuthenticateRozhrani(id, password, showErrors, [this](bool on) { Enable(on); });
}

// One table serves both directions: ShowRecord tests these bits and ReadFields sets them, so a new
// box needs just one entry here. Config 5, for example, is 4 + 1 and ticks OdchoziZpravaCB and
// AutoOpenCB. The pointers are read at the call, so the boxes must exist by then.
std::vector<std::pair<int32_t, QCheckBox*>> TRozhraniCteckyForm::ConfigBits() const {
  return {{1, AutoOpenCB},
          {2, ZmenaReleCB},
          {4, OdchoziZpravaCB},
          {8, InvertValuesCB},
          {16, OdchodNemeniLEDCB}};
}

// The eight bits fill a whole byte. InputConfig 18 is 16 + 2 and ticks InvertTxD1CB and
// PullUpRxD0CB.
std::vector<std::pair<int32_t, QCheckBox*>> TRozhraniCteckyForm::InputBits() const {
  return {{1, PullUpTxD1CB},  {2, PullUpRxD0CB},  {4, PullDownTxD1CB}, {8, PullDownRxD0CB},
          {16, InvertTxD1CB}, {32, InvertRxD0CB}, {64, RS232TXCB},     {128, RS232RXCB}};
}

// The counterpart of ReadFields: each value must be shown in a form which ReadFields accepts, or
// an untouched record could be refused at the next Změnit.
void TRozhraniCteckyForm::ShowRecord(const TRozhraniCtecky& r) {
  TargetIDEdit->setText(QString::number(r.TargetID));
  SetComboIndexOrText(TypCteckyCB, r.TypCtecky);
  SetComboIndexOrText(SifrovaniCB, r.Sifrovani);
  SetComboIndexOrText(PristupZamkuCB, r.PristupZamku);
  // Values without an item are shown as numbers, as in the sibling lists.
  SetComboIndexOrText(PConfigCB, r.PConfig);
  AutoOpenEdit->setText(U(TenthsText(r.AutoOpenTime)));
  CasReleEdit->setText(U(TenthsText(r.CasRele)));
  CasKlavesniceEdit->setText(U(TenthsText(r.CasKlavesnice)));
  CasLedEdit->setText(U(TenthsText(r.CasLED)));
  sndAutoOpenEdit->setText(QString::number(r.sndAutoOpen));
  sndOpenEdit->setText(QString::number(r.sndOpen));
  sndDeniedEdit->setText(QString::number(r.sndDenied));
  CasLimitCteckyEdit->setText(QString::number(r.CasLimitCtecky));
  WiegandNextBitEdit->setText(QString::number(r.WiegandNextBit));
  ZmenaDelkyEdit->setText(QString::number(r.ZmenaDelky));
  BitRateEdit->setText(QString::number(r.Bitrate));
  DelkaKlavesniceEdit->setText(QString::number(r.DelkaKlavesnice));
  // A code without an item is shown as two hexadecimal digits, without a prefix, because
  // ReadFields adds the "$" itself. A value of 31 with no item appears as 1F and is read back as
  // 31.
  if (const int led = LedItem(r.DefaultLED); led >= 0) {
    DefaultLEDCB->setCurrentIndex(led);
  } else {
    SetComboText(DefaultLEDCB, IntToHex(r.DefaultLED, 2));
  }
  // Unlike the LED, an unlisted value is shown in decimal here, matching the empty prefix
  // ReadFields passes for this combo.
  if (const int item = NahradaItem(r.Nahrada); item >= 0) {
    NahradaCB->setCurrentIndex(item);
  } else {
    SetComboText(NahradaCB, std::to_string(r.Nahrada));
  }
  // Searches the items for the record's code; -1 means none has it. The loop doesn't stop at a
  // match, so if two items shared a code the later one would be chosen.
  int message = -1;
  for (int i = 0; i < int(std::size(kZpravaItems)); ++i)
    if (MessageTypeCode(i) == r.ZpravaZJednotky) message = i;
  // Values without an item are shown as Změnit reads them: in decimal.
  if (message >= 0) {
    ZpravaZJednotkyCB->setCurrentIndex(message);
  } else {
    SetComboText(ZpravaZJednotkyCB, std::to_string(r.ZpravaZJednotky));
  }
  // The bytes are signed values. Going through int8_t turns 254 into -2, and the cast to int makes
  // it print as a number, so the bytes 1 and 254 give "1,-2". No comma goes before the first
  // value, and an empty list gives an empty text.
  std::string order;
  for (size_t i = 0; i < r.Usporadani.size(); ++i)
    order += (i ? "," : "") + std::to_string(int(int8_t(r.Usporadani[i])));
  UsporadaniEdit->setText(U(order));
  ShowDeviceText(HesloEdit, r.Heslo);
  ShowDeviceText(PopisEdit, r.Popis);
  // Bits without a box are not shown anywhere, and ReadFields does not bring them back.
  for (const auto& [bit, box] : ConfigBits()) box->setChecked(r.Config & bit);
  for (const auto& [bit, box] : InputBits()) box->setChecked(r.InputConfig & bit);
  Cipher().CodeTable = r.DeviceCodeTable;
}

// Checks the controls one by one and stops at the first refusal. Fields accepted before that are
// already in the record, so `r` is only usable as a whole after true.
bool TRozhraniCteckyForm::ReadFields(int32_t index, TRozhraniCtecky& r, int32_t& newId) {
  if (!ReadFormId(S(IDEdit), index, newId)) {
    FocusControlOnPage(IDEdit);
    return false;
  }
  // The limits are counted in tenths like the record, so 255 stands for 25.5 s. One decimal place
  // is the finest step that can be stored.
  const auto tenths = [](QLineEdit* e, const char* label, int32_t min, int32_t& v) {
    return ReadDecimalField(e, label, 1, min, 255, v);
  };
  if (!ReadIntField(TargetIDEdit, "Oznamovat", 0, 255, r.TargetID)) return false;
  if (!CheckComboOrInt(TypCteckyCB, 0, 255, "typ čtečky", r.TypCtecky)) return false;
  if (!tenths(AutoOpenEdit, "Automatické otevření", 0, r.AutoOpenTime)) return false;
  // The relay time alone starts at one tenth; the other three times accept zero.
  if (!tenths(CasReleEdit, "Čas relé", 1, r.CasRele)) return false;
  if (!ReadIntField(sndAutoOpenEdit, "Zvuk auto otevření", 0, 255, r.sndAutoOpen)) return false;
  if (!ReadIntField(sndOpenEdit, "Zvuk otevření", 0, 255, r.sndOpen)) return false;
  if (!ReadIntField(sndDeniedEdit, "Zvuk zamítnutí", 0, 255, r.sndDenied)) return false;
  // The "$" must match the hexadecimal text ShowRecord writes for unlisted codes. Without it 1F
  // would not be a number, and 10 would be read as ten, not sixteen.
  if (!ReadCodedCombo(DefaultLEDCB, &LedCode, "$", kLedText, r.DefaultLED)) return false;
  if (!CheckComboOrInt(PConfigCB, 0, 255, "svorka P", r.PConfig)) return false;
  if (!ReadIntField(CasLimitCteckyEdit, "Časový limit čtečky", 0, 255, r.CasLimitCtecky))
    return false;
  if (!ReadIntField(WiegandNextBitEdit, "Časový dalšího bitu", 0, 255, r.WiegandNextBit))
    return false;
  if (!ReadCodedCombo(NahradaCB, &NahradaCode, "", kNahradaText, r.Nahrada)) return false;
  if (!ReadIntField(ZmenaDelkyEdit, "změna délky", 0, 32, r.ZmenaDelky)) return false;
  if (!CheckComboOrInt(SifrovaniCB, 0, 255, "šifrování komunikace", r.Sifrovani)) return false;
  if (!CheckComboOrInt(PristupZamkuCB, 0, 255, "přístup k zámku", r.PristupZamku)) return false;
  if (!ReadCodedCombo(ZpravaZJednotkyCB, &MessageTypeCode, "", kZpravaText, r.ZpravaZJednotky))
    return false;
  if (!ParseSignedListText(S(UsporadaniEdit), r.Usporadani))
    return Refuse(UsporadaniEdit, kUsporadaniText);
  // This is the one number here that doesn't have to fit a byte.
  if (!ReadIntField(BitRateEdit, "serial bitrate", 0, 576000, r.Bitrate)) return false;
  if (!ReadIntField(DelkaKlavesniceEdit, "počet číslic klávesnice", 0, 8, r.DelkaKlavesnice))
    return false;
  if (!tenths(CasKlavesniceEdit, "čas klávesnice", 0, r.CasKlavesnice)) return false;
  if (!tenths(CasLedEdit, "čas LED", 0, r.CasLED)) return false;
  // Both lengths are checked before either text is copied, so the record never gets a new password
  // with an old description.
  if (!CheckTextBytes(HesloEdit, "Heslo", size_t(kRozhraniTextSize)) ||
      !CheckTextBytes(PopisEdit, "Popis", size_t(kRozhraniTextSize)))
    return false;
  r.Heslo = DeviceText(HesloEdit);
  r.Popis = DeviceText(PopisEdit);
  // Starting from zero is what clears the bits of unticked boxes, since the loop can only add
  // bits. With AutoOpenCB and InvertValuesCB ticked the result is 1 + 8 = 9.
  r.Config = 0;
  for (const auto& [bit, box] : ConfigBits())
    if (box->isChecked()) r.Config |= bit;
  r.InputConfig = 0;
  for (const auto& [bit, box] : InputBits())
    if (box->isChecked()) r.InputConfig |= bit;
  // Takes the table in force at this moment, whether it came from a shown record, a settings file
  // or the table dialog.
  r.DeviceCodeTable = Cipher().CodeTable;
  return true;
}

// The flag is cleared before the change starts, so a result from an earlier click can't be taken
// for this one. WriteButtonClick relies on it.
void TRozhraniCteckyForm::ZmenitButtonClick() {
  ZmenitOK = false;
  ZmenitRecord<TRozhraniCtecky>(Commands,
                                [this](int32_t index, TRozhraniCtecky& r, int32_t& newId) {
                                  return ReadFields(index, r, newId);
                                });
  ZmenitOK = Commands.ChangeAccepted();
}

// Changes only what is on screen: the memory is decoded into a copy, and the list keeps its old
// record until Změnit stores the controls.
void TRozhraniCteckyForm::ReadButtonClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e || !e->Record<TRozhraniCtecky>()) return;
  // The ID, record and password are copied before any prompt can open, because the list may change
  // meanwhile; the entry pointer isn't used after these lines.
  const int32_t id = e->ID;
  TRozhraniCtecky shown = *e->Record<TRozhraniCtecky>();
  std::string password = e->HesloCfg;
  // Two separate passwords are involved: Enter is given the entry's HesloCfg, while the login to
  // the device uses whatever HesloEdit holds now.
  if (!Commands.Enter(id, kRozhraniCteckyType, password)) return;
  if (!Authenticate(id, DeviceText(HesloEdit), true)) return;
  Progress().SetTitle(kRozhraniCteckyFormKind.readCaption);
  TDevMemory image;
  std::string failure;
  const bool read = ReadRozhraniMemory(id, image, failure);
  // Bus work is ended on success and failure alike, and before the message box, so it isn't left
  // open while the user reads the text.
  EndFormBusWork(*this);
  if (!read) {
    Ui().MessageBox(MsgKind::Error, failure, mbAbort);
    return;
  }
  // DecodeMemory requires this output, but it isn't used here; the window shows the description
  // from the record.
  std::string popis;
  DecodeMemory(shown, image, popis);
  ShowRecord(shown);
}

// Stores the controls first and then sends the stored record, so a refused field stops the write
// before the device is contacted.
void TRozhraniCteckyForm::WriteButtonClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const TZarizeni* selected = Commands.SelectedEntry();
  // Without a selection Změnit says so and closes the form.
  const int32_t oldId = selected ? selected->ID : 0;
  const int32_t index = Commands.SelectedIndex();
  ZmenitButtonClick();
  // After Změnit the old pointer is only compared with null and never followed, since the entry
  // may have moved; from here on the entry is found by its index.
  if (!selected || !ZmenitOK || index >= int32_t(Devices().size())) return;
  std::string password = Devices()[size_t(index)].HesloCfg;
  if (!Commands.Enter(oldId, kRozhraniCteckyType, password)) return;
  if (!Authenticate(oldId, DeviceText(HesloEdit), true)) return;
  Progress().SetTitle(kRozhraniCteckyFormKind.writeCaption);
  // The list may have changed while a password prompt was open.
  if (index >= int32_t(Devices().size()) || !Devices()[size_t(index)].Record<TRozhraniCtecky>()) {
    EndFormBusWork(*this);
    return;
  }
  // The reference is taken only now, after the prompts, because a change of the list could leave
  // an earlier one dangling.
  TZarizeni& entry = Devices()[size_t(index)];
  TDevMemory image = EncodeMemory(*entry.Record<TRozhraniCtecky>());
  // EncodeMemory encodes with ID 0, so the new ID has to be put in before the write. The cast
  // keeps the low eight bits only.
  image.Eeprom[0] = uint8_t(entry.ID);
  const std::string failure = WriteRozhraniMemory(oldId, entry.ID, image);
  // An empty text means success. Only then is the device reset and the entry's Zmena cleared;
  // after a failure it keeps its value.
  if (failure.empty()) {
    ResetDevice(oldId);
    entry.Zmena = 0;
    if (MainForm) MainForm->RefreshDeviceList();
  }
  EndFormBusWork(*this);
  if (!failure.empty()) Ui().MessageBox(MsgKind::Error, failure, mbAbort);
}

// The keys are the file format: after a renaming, the value in an existing file is no longer found
// and the control keeps its text. WriteSettings and OpenButtonClick treat whatever isn't a combo
// box as a QLineEdit by static_cast, so no other kind of control may be listed. The ID is left
// out, so a file can be opened for another device without touching it.
std::vector<std::pair<const char*, QWidget*>> TRozhraniCteckyForm::SettingsTexts() const {
  return {{"TargetID", TargetIDEdit},
          {"TypCtecky", TypCteckyCB},
          {"AutoOpenTime", AutoOpenEdit},
          {"CasRele", CasReleEdit},
          {"sndAutoOpen", sndAutoOpenEdit},
          {"sndOpen", sndOpenEdit},
          {"sndDenied", sndDeniedEdit},
          {"DefaultLED", DefaultLEDCB},
          {"PConfig", PConfigCB},
          {"CasLimitCtecky", CasLimitCteckyEdit},
          {"WiegandNextBit", WiegandNextBitEdit},
          {"NahradaCB", NahradaCB},
          {"ZmenaDelky", ZmenaDelkyEdit},
          {"Sifrovani", SifrovaniCB},
          {"PristupZamku", PristupZamkuCB},
          {"ZpravaZJednotky", ZpravaZJednotkyCB},
          {"Bitrate", BitRateEdit},
          {"Usporadani", UsporadaniEdit},
          {"Heslo", HesloEdit},
          {"Popis", PopisEdit},
          {"DelkaKlavesnice", DelkaKlavesniceEdit},
          {"CasKlavesnice", CasKlavesniceEdit},
          {"CasLED", CasLedEdit}};
}

// Each box is stored under its own key and not as a bit mask, so the files don't depend on the bit
// values in ConfigBits and InputBits.
std::vector<std::pair<const char*, QCheckBox*>> TRozhraniCteckyForm::SettingsChecks() const {
  return {{"AutoOpen", AutoOpenCB},
          {"ZmenaRele", ZmenaReleCB},
          {"OdchoziZprava", OdchoziZpravaCB},
          {"InvertValues", InvertValuesCB},
          {"OdchodNemeniLED", OdchodNemeniLEDCB},
          {"PullUpRxD0", PullUpRxD0CB},
          {"PullDownRxD0", PullDownRxD0CB},
          {"PullUpTxD1", PullUpTxD1CB},
          {"PullDownTxD1", PullDownTxD1CB},
          {"InvertRxD0", InvertRxD0CB},
          {"InvertTxD1", InvertTxD1CB},
          {"RS232TX", RS232TXCB},
          {"RS232RX", RS232RXCB}};
}

// Texts are written exactly as they stand in the controls, without the checks of ReadFields, so a
// file can hold values that Změnit would refuse.
void TRozhraniCteckyForm::WriteSettings(IniFile& ini) {
  const char* s = kRozhraniSettingsSection;
  for (const auto& [key, w] : SettingsTexts()) {
    const auto* combo = qobject_cast<QComboBox*>(w);
    ini.WriteString(s, key, combo ? S(combo) : S(static_cast<QLineEdit*>(w)));
  }
  for (const auto& [key, box] : SettingsChecks()) ini.WriteBool(s, key, box->isChecked());
  SaveCodeTableKey(ini, s);
}

// Saves the controls, not the stored record, so changes not yet confirmed by Změnit go into the
// file too.
void TRozhraniCteckyForm::SaveButtonClick() {
  // The file holds the password and the code table.
  Commands.SaveSettingsFile([this](IniFile& ini) { WriteSettings(ini); }, true);
}

// Loads the file into the controls only; the record changes at the next Změnit, which also checks
// the values. The current content is the default for each key, so a key missing from the file
// leaves its control as it was.
void TRozhraniCteckyForm::OpenButtonClick() {
  const char* s = kRozhraniSettingsSection;
  Commands.OpenSettingsFile(
      [&](IniFile& ini) {
        for (const auto& [key, w] : SettingsTexts()) {
          if (auto* combo = qobject_cast<QComboBox*>(w)) {
            SetComboText(combo, ini.ReadString(s, key, S(combo)));
          } else {
            auto* edit = static_cast<QLineEdit*>(w);
            edit->setText(U(ini.ReadString(s, key, S(edit))));
          }
        }
        for (const auto& [key, box] : SettingsChecks())
          box->setChecked(ini.ReadBool(s, key, box->isChecked()));
        // This one takes effect at once, as the table is shared by the program and doesn't wait
        // for Změnit.
        LoadCodeTableKey(ini, s);
      },
      [this](IniFile& ini) { WriteSettings(ini); });
}

void TRozhraniCteckyForm::ExistButtonClick() {
  Commands.Existuje();
}

// The ID is passed as typed, together with Změnit as a callback, so any storing goes through the
// same checks as the button.
void TRozhraniCteckyForm::HWIDButtonClick() {
  Commands.HWID(S(IDEdit), [this] { ZmenitButtonClick(); });
}

void TRozhraniCteckyForm::HelpButtonClick() {
  Commands.Napoveda();
}

void TRozhraniCteckyForm::BitBtn1Click() {
  LoadCodeTableFromDialog();
}

void TRozhraniCteckyForm::BitBtn3Click() {
  SaveCodeTableToDialog();
}

void TRozhraniCteckyForm::BitBtn2Click() {
  ModulePristup(Commands, kRozhraniCteckyType, "J1", [this](bool on) { Enable(on); });
}

// The session must be opened before the reset is sent, and each of the two steps has its own error
// text. The stored record and its Zmena are not touched.
void TRozhraniCteckyForm::ResetBtnClick() {
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  const int32_t id = e->ID;
  if (OpenConfigSession(id) != stOk) {
    Ui().MessageBox(MsgKind::Error, kRozhraniInitFailedText, mbAbort);
    return;
  }
  if (!ResetDevice(id)) Ui().MessageBox(MsgKind::Error, kRozhraniResetFailedText, mbAbort);
}

void TRozhraniCteckyForm::ServisBtnClick() {
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e || !RozhraniCteckyServisForm) return;
  // The service window is a shared object, so its target has to be set anew before every exec, or
  // it would still hold the device of the previous call.
  RozhraniCteckyServisForm->DeviceID = e->ID;
  RozhraniCteckyServisForm->exec();
}

void TRozhraniCteckyForm::SoundButtonClick(QLineEdit* edit) {
  PickSound(*this, edit);
}

// --- the family

void RegisterRozhraniCteckyFamily() {
  // The callbacks below work on list entries by index and need no open window. Those that use the
  // record test its type first, because an entry may hold another kind.
  DeviceFamily f;
  f.name = "TRozhraniCtecky";
  f.typeCodes = {kRozhraniCteckyType};
  // A new entry starts with the defaults, while the empty record is just value-constructed and
  // doesn't carry them.
  f.newRecord = [](int32_t) { return MakeRecord(RozhraniCteckyDefaults()); };
  f.emptyRecord = [](int32_t) { return MakeRecord<TRozhraniCtecky>(); };
  // Only fetches the image; the record's settings are filled later by the decode callback. The
  // failure text is dropped, so the caller learns no more than true or false.
  f.read = [](int32_t index, int32_t id, int32_t, DeviceReadData& data) {
    TRozhraniCtecky* r = Devices()[size_t(index)].Record<TRozhraniCtecky>();
    if (!r) return false;
    r->DeviceCodeTable = Cipher().CodeTable;
    // The password comes from the record, not from a control. The false and the empty function
    // mean no error messages and no window to disable.
    if (!AuthenticateRozhrani(id, r->Heslo, false, {})) return false;
    std::string failure;
    return ReadRozhraniMemory(id, data.Image, failure);
  };
  f.decode = [](TZarizeni& e, int32_t, const DeviceReadData& data, std::string& popis) {
    if (TRozhraniCtecky* r = e.Record<TRozhraniCtecky>())
      DecodeRozhraniCtecky(*r, data.Image, popis);
  };
  // Unlike the form's write, the entry's present ID is used both as the address and as the new ID,
  // so this path doesn't move a device to another ID.
  f.write = [](int32_t index) {
    TZarizeni& e = Devices()[size_t(index)];
    const TRozhraniCtecky* r = e.Record<TRozhraniCtecky>();
    if (!r) return false;
    const TDevMemory image = EncodeRozhraniCtecky(*r, e.ID);
    // A device that does not let us in is passed over without a word.
    if (!AuthenticateRozhrani(e.ID, r->Heslo, false, {})) return false;
    const std::string failure = WriteRozhraniMemory(e.ID, e.ID, image);
    if (!failure.empty()) {
      Ui().MessageBox(MsgKind::Error, failure, mbAbort);
      return false;
    }
    // Reached only after a complete write, so Zmena stays set for entries that were skipped or
    // failed.
    ResetDevice(e.ID);
    e.Zmena = 0;
    return true;
  };
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    SaveRozhraniCteckyProject(e, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    LoadRozhraniCteckyProject(e, ini, s);
  };
  SetRecordFormSlots<TRozhraniCtecky>(f, "TRozhraniCteckyForm", &RozhraniCteckyForm,
                                      kRozhraniCteckyFormKind, std::array<const char*, 0>{});
  f.helpPages = {kRozhraniCteckyFormKind.helpPage, kServisHelpPage,
                 ServisResultHelpPage(HardwareTestText(0, 0, 0)),
                 ServisResultHelpPage(kServisNoAnswerText)};
  // The family is moved away here, so every callback has to be assigned before this line.
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
