/*
 * Moves values between the widgets of configuration forms and the program's numbers, byte buffers
 * and settings file. A validator or parser takes the field's text or value, has it tested, and on
 * refusal shows the error text; in most of them Refuse does both the box and the focus. The
 * settings half walks a form's widget tree with Visit, gives each control a storage kind through
 * Classify and writes or reads one key for it in the section SectionIn picks. Saving and loading
 * share the walk, the kinds and the section rule, so a change to one of these has to suit both
 * directions. The combo helpers belong together too: SetComboText and SetComboIndexOrText put a
 * text or an item in place, and ComboItemIndex later tells which of the two the user left there.
 */
#include "buslink/FieldsUnit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <cmath>
#include <functional>

#include "buslink/Fields.h"
#include "buslink/Ports.h"
#include "controls/EditsUnit.h"
#include "controls/GroupsUnit.h"
#include "controls/QtText.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"
#include "platform/Utf8.h"

namespace vemo {
namespace {

// Text leaves Qt as UTF-8 here, so lengths taken from the result count bytes: one accented letter
// is two.
std::string S(const QString& s) {
  return s.toUtf8().toStdString();
}

// The box comes first, then the focus. A field nested in some other container gets the box alone,
// because FocusControlOnPage leaves the focus as it was there.
void Refuse(QWidget* field, const std::string& text) {
  Ui().MessageBox(MsgKind::Error, text, mbOK);
  FocusControlOnPage(field);
}

// The tab widget whose page `w` is, or null.
QTabWidget* TabsOfPage(const QWidget* w) {
  // A control without a parent reaches this point with null, through SectionIn.
  if (!w) return nullptr;
  // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
  // grandparent, not its parent. The indexOf test then confirms that the widget really is one of
  // the pages.
  auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
  auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
  return tabs && tabs->indexOf(const_cast<QWidget*>(w)) >= 0 ? tabs : nullptr;
}

// The widget the form's own controls sit on: the form, or a main window's
// central widget.
bool IsFormSurface(const QWidget* w) {
  if (w->isWindow()) return true;
  const auto* main = qobject_cast<const QMainWindow*>(w->parentWidget());
  return main && main->isWindow() && main->centralWidget() == w;
}

// How a control is kept in the settings file. Ignored means a class with nothing to store, passed
// over silently; Unknown means a class nobody has decided about, which is reported. A new stored
// class needs an enumerator, a test in Classify and a case in both the save and the load switch.
enum class Stored {
  Edit,
  Combo,
  Check,
  Memo,
  RadioGroup,
  Spin,
  FloatSpin,
  CheckGroup,
  RangeInput,
  FloatRangeInput,
  Date,
  Ignored,
  Unknown
};

// Plain containers: panels and tab pages.
bool IsPlainContainer(const QWidget* w) {
  // The meta-objects are compared for identity, since a qobject_cast to QWidget would match every
  // widget. A subclass with its own Q_OBJECT is therefore not plain, while one without it shares
  // the base's meta-object and counts as plain.
  const QMetaObject* m = w->metaObject();
  return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject;
}

// The first match wins, so the stored classes are tested before the ignored ones. A QCheckBox, for
// instance, is also a QAbstractButton; were the button test earlier, check boxes would silently
// drop out of the settings file.
Stored Classify(const QWidget* w) {
  if (qobject_cast<const QLineEdit*>(w)) return Stored::Edit;
  if (qobject_cast<const QComboBox*>(w)) return Stored::Combo;
  if (qobject_cast<const QCheckBox*>(w)) return Stored::Check;
  if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w))
    return Stored::Memo;
  if (qobject_cast<const TRadioGroup*>(w)) return Stored::RadioGroup;
  if (qobject_cast<const QSpinBox*>(w)) return Stored::Spin;
  if (qobject_cast<const QDoubleSpinBox*>(w)) return Stored::FloatSpin;
  if (qobject_cast<const TCheckGroup*>(w)) return Stored::CheckGroup;
  if (qobject_cast<const TRangeInput*>(w)) return Stored::RangeInput;
  if (qobject_cast<const TFloatRangeInput*>(w)) return Stored::FloatRangeInput;
  if (qobject_cast<const QDateEdit*>(w)) return Stored::Date;
  if (qobject_cast<const QLabel*>(w) || qobject_cast<const QGroupBox*>(w) ||
      qobject_cast<const QTabWidget*>(w) || qobject_cast<const QTableView*>(w) ||
      qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w) ||
      qobject_cast<const QToolBar*>(w) || qobject_cast<const QStatusBar*>(w) ||
      qobject_cast<const QDialogButtonBox*>(w) || qobject_cast<const QScrollArea*>(w) ||
      qobject_cast<const QStackedWidget*>(w) || qobject_cast<const QSplitter*>(w) ||
      IsPlainContainer(w))
    return Stored::Ignored;
  // Push and tool buttons hold nothing; a lone radio button is no radio group.
  if (qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QRadioButton*>(w))
    return Stored::Ignored;
  // Lone radio buttons end up here, as do classes such as QSlider or QListWidget, and each one met
  // during a save or load raises a warning box.
  return Stored::Unknown;
}

// Declared ahead because Visit and VisitChildren call each other.
void Visit(QWidget* w, const std::function<void(QWidget*)>& fn);

void VisitChildren(QWidget* parent, const std::function<void(QWidget*)>& fn) {
  // The list also holds objects that are no widgets, such as layouts, for which the cast gives
  // null. Child widgets that are windows, like a dialog owned by the form, are left out with all
  // they contain.
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && !w->isWindow()) Visit(w, fn);
  }
}

// The control, then the controls it contains; the parts of compound widgets
// (a combo's edit, a tab widget's bar, a group's item buttons) are not
// controls of the form.
void Visit(QWidget* w, const std::function<void(QWidget*)>& fn) {
  // Containers are handed to the callback as well; Classify sorts them out. The item group test
  // has to precede the container tests below, or a group's buttons could be visited as controls. A
  // widget that matches no branch is a leaf.
  fn(w);
  if (qobject_cast<TCustomItemGroup*>(w)) return;
  if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
    // Pages are taken by index, so those not currently shown are visited too and the tab bar is
    // not.
    for (int i = 0; i < tabs->count(); ++i) Visit(tabs->widget(i), fn);
  } else if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
    for (int i = 0; i < stack->count(); ++i) Visit(stack->widget(i), fn);
  } else if (auto* area = qobject_cast<QScrollArea*>(w)) {
    if (area->widget()) Visit(area->widget(), fn);
  } else if (qobject_cast<QGroupBox*>(w) || qobject_cast<QSplitter*>(w) || IsPlainContainer(w)) {
    VisitChildren(w, fn);
  }
}

// A missing tag gives an invalid variant and a tag that is no number converts to 0, so neither
// excludes the control.
bool Skipped(const QWidget* w) {
  const QVariant tag = w->property(kTagProperty);
  return tag.isValid() && tag.toInt() == kNotStoredTag;
}

void ReportUnknown(const QWidget* w, const char* what) {
  Ui().MessageBoxTitled(MsgKind::Warning, "Chyba programátora",
                        std::string(what) + w->metaObject()->className(), mbOK);
}

// Only the direct parent counts: a control inside a group box on a tab page goes to the section
// named after the form's caption, not the tab's. The names are the visible texts, so renaming a
// tab or the window makes values saved under the old name unfound. Two controls with the same
// objectName in one section share a key, and the later one saved wins.
std::string SectionIn(const QWidget* control, const QWidget* form) {
  const QWidget* parent = control->parentWidget();
  if (QTabWidget* tabs = TabsOfPage(parent))
    return S(tabs->tabText(tabs->indexOf(const_cast<QWidget*>(parent))));
  return S(form->windowTitle());
}

}  // namespace

// --- validators

bool CheckRangeEdit(TRangeEdit* edit, const std::string& name, int32_t& value) {
  if (edit->IsOK()) {
    value = edit->Value();
    return true;
  }
  Refuse(edit, RangeErrorText(name, edit->MinRange(), edit->MaxRange()));
  return false;
}

// The value is stored before the test, the reverse of CheckRangeEdit, so a caller must go by the
// result and not by whether the value changed.
bool CheckFloatRangeEdit(TFloatRangeEdit* edit, const std::string& name, int32_t& value) {
  value = edit->IntValue();
  if (edit->IsOK()) return true;
  Refuse(edit, FloatRangeErrorText(name, edit->MinRange(), edit->MaxRange(), edit->Decimals()));
  return false;
}

bool CheckFloatRangeEditReal(TFloatRangeEdit* edit, const std::string& name, double& value) {
  value = edit->Value();
  if (edit->IsOK()) return true;
  Refuse(edit, FloatRangeErrorText(name, edit->MinRange(), edit->MaxRange(), edit->Decimals()));
  return false;
}

bool CheckRangeInput(TRangeInput* input, int32_t& value) {
  if (input->IsOK()) {
    value = input->Value();
    return true;
  }
  Refuse(input, RangeErrorText(input->Caption(), input->MinRange(), input->MaxRange()));
  return false;
}

bool CheckFloatRangeInput(TFloatRangeInput* input, int32_t& value) {
  value = input->IntValue();
  if (input->IsOK()) return true;
  Refuse(input, FloatRangeErrorText(input->Caption(), input->MinRange(), input->MaxRange(),
                                    input->Decimals()));
  return false;
}

bool ReadIntField(QLineEdit* edit, const std::string& label, int32_t min, int32_t max,
                  int32_t& value) {
  int32_t v = 0;
  // The range is looked at only after the text has been read as a number. Both bounds are
  // accepted: with 0..255, "255" passes and "256" is refused, leaving the caller's value
  // untouched.
  if (!TryStrToInt(S(edit->text()), v) || v < min || v > max) {
    Refuse(edit, RangeErrorText(label, min, max));
    return false;
  }
  value = v;
  return true;
}

bool ReadDecimalField(QLineEdit* edit, const std::string& label, int32_t places, int32_t min,
                      int32_t max, int32_t& value) {
  // The bounds arrive already scaled, like the result. With places 1, min 5 and max 250, the text
  // "2.5" is read as 25 and accepted, while a refusal names 0.5 and 25. The scale is a double so
  // that 5 / 10 shows as 0.5 and not as 0.
  const double scale = std::pow(10.0, places);
  int32_t v = 0;
  if (!TryStrToScaled32(S(edit->text()), places, v) || v < min || v > max) {
    Refuse(edit, FloatRangeErrorText(label, min / scale, max / scale, places));
    return false;
  }
  value = v;
  return true;
}

bool CheckComboOrInt(QComboBox* combo, int32_t min, int32_t max, const std::string& name,
                     int32_t& value) {
  const int index = ComboItemIndex(combo);
  // A selected item is accepted without regard to min and max, which bind typed numbers only: with
  // 10..20 the third item still gives 2. Typed text equal to the current item's text counts as
  // that item.
  if (index >= 0) {
    value = index;
    return true;
  }
  if (ReadComboNumber(S(combo->currentText()), min, max, value)) return true;
  Refuse(combo, RangeErrorText(name, min, max));
  return false;
}

namespace {

// Common part of the card type and message type checks, which differ only in the table function
// passed. A negative code means the item has none; the result is still true and the value stays,
// so callers must set it beforehand.
bool CheckCodeCombo(QComboBox* combo, const std::string& name, int32_t& value,
                    int32_t (*code)(int)) {
  const int index = ComboItemIndex(combo);
  if (index >= 0) {
    if (const int32_t c = code(index); c >= 0) value = c;
    return true;
  }
  if (ReadComboNumber(S(combo->currentText()), 0, 255, value)) return true;
  Refuse(combo, RangeErrorText(name, 0, 255));
  return false;
}

}  // namespace

bool CheckCardTypeCombo(QComboBox* combo, const std::string& name, int32_t& value) {
  return CheckCodeCombo(combo, name, value, &CardTypeCode);
}

bool CheckMessageTypeCombo(QComboBox* combo, const std::string& name, int32_t& value) {
  return CheckCodeCombo(combo, name, value, &MessageTypeCode);
}

// --- parsers

bool ParseSignedList(QLineEdit* edit, const std::string& name, std::span<uint8_t> buf) {
  if (ParseSignedListText(S(edit->text()), buf)) return true;
  Refuse(edit, SignedListErrorText(name, int(buf.size())));
  return false;
}

bool ParseUnsignedList(QLineEdit* edit, const std::string& name, std::span<uint8_t> buf) {
  if (ParseUnsignedListText(S(edit->text()), buf)) return true;
  Refuse(edit, UnsignedListErrorText(name, int(buf.size())));
  return false;
}

namespace {

// Turns a parser's result into the validators' true or false. Bad characters get one text; any
// other failure is reported as a wrong length, with the number of the message at fault.
bool ReportHex(QLineEdit* edit, const std::string& name, HexParseResult r) {
  if (r) return true;
  Refuse(edit, r.kind == HexParseResult::BadHex ? HexErrorText(name)
                                                : LengthErrorText(name, r.messageNumber));
  return false;
}

}  // namespace

bool ParseHexMessage(QLineEdit* edit, const std::string& name, std::span<uint8_t> buf) {
  return ReportHex(edit, name, ParseHexMessageText(S(edit->text()), buf));
}

bool ParseHexMessageList(QLineEdit* edit, const std::string& name, std::span<uint8_t> buf) {
  return ReportHex(edit, name, ParseHexMessageListText(S(edit->text()), buf));
}

int CheckTextLength(QLineEdit* edit, const std::string& name, std::span<uint8_t> buf) {
  const int result = CheckTextLengthText(S(edit->text()), buf);
  // Only a wrong length raises a box. Result 2 comes back without a message, so the caller has to
  // deal with it.
  if (result == 1)
    Ui().MessageBox(MsgKind::Error, TextLengthErrorText(name, int(buf.size())), mbOK);
  return result;
}

bool CheckTextBytes(QLineEdit* edit, const std::string& name, size_t maxBytes,
                    const TextCoding& coding) {
  // An untouched device text counts as the bytes it goes back as.
  if (TextByteCount(DeviceText(edit), coding) <= maxBytes) return true;
  FocusControlOnPage(edit);
  Ui().MessageBox(MsgKind::Error, TextBytesErrorText(name, int(maxBytes), coding), mbOK);
  return false;
}

// --- device texts

namespace {
// Names of dynamic properties, which live and die with the edit, so no separate table of shown
// bytes has to be kept in step with the widgets.
constexpr const char* kDeviceBytesProperty = "DeviceBytes";
constexpr const char* kDeviceTextProperty = "DeviceText";
}  // namespace

void MarkDeviceText(QLineEdit* edit) {
  edit->setProperty(kDeviceTextProperty, true);
}

void ShowDeviceText(QLineEdit* edit, const std::string& bytes) {
  // The bytes are stored before the text is set, because setText emits textChanged at once and a
  // handler calling DeviceText would otherwise match the new text against the bytes of the
  // previous one.
  edit->setProperty(kDeviceBytesProperty, QByteArray::fromStdString(bytes));
  edit->setText(Q(DeviceBytesToText(bytes)));
}

std::string DeviceText(const QLineEdit* edit) {
  // No held bytes means ShowDeviceText was never used on this edit, so its text is returned as
  // UTF-8.
  const QVariant held = edit->property(kDeviceBytesProperty);
  const std::string shown = S(edit->text());
  return held.isValid() ? DeviceTextBytes(shown, held.toByteArray().toStdString()) : shown;
}

// --- combos

QComboBox* EditableList(QComboBox* combo, bool editable) {
  // A combo that is already editable keeps its line edit and only gets the policy and completer
  // settings below. For the others, setLineEdit is what makes the combo editable, and the combo
  // then owns the edit.
  if (editable && !combo->isEditable()) {
    // The edit given directly rather than through setEditable(), which also
    // builds the popup list at once; a form holds dozens of these lists and
    // opens few of them. The placeholder completer keeps the combo from
    // building its own over the items, dropped just below.
    auto* edit = new QLineEdit(combo);
    edit->setPalette(combo->palette());
    edit->setCompleter(new QCompleter(edit));
    combo->setLineEdit(edit);
  } else if (!editable) {
    combo->setEditable(false);
  }
  combo->setInsertPolicy(QComboBox::NoInsert);
  // The completer Qt installs would turn a typed "a" (hex 0A) into an item
  // starting with it; what is typed has to stay what is stored.
  if (editable) combo->setCompleter(nullptr);
  return combo;
}

int ComboItemIndex(const QComboBox* combo) {
  const int i = combo->currentIndex();
  if (i < 0) return -1;
  // Typing over an item in an editable combo leaves Qt's index where it was.
  if (combo->isEditable() && combo->currentText() != combo->itemText(i)) return -1;
  return i;
}

void SetComboText(QComboBox* combo, const std::string& text) {
  const QString t = Q(text);
  // MatchFixedString compares whole texts, not beginnings; among items of equal text the first is
  // selected.
  const int i = combo->findText(t, Qt::MatchFixedString);
  if (i >= 0) {
    combo->setCurrentIndex(i);
    return;
  }
  // The order matters: clearing the index also empties the edit, so the text has to be set
  // afterwards. A fixed combo given an unknown text ends up with nothing selected.
  combo->setCurrentIndex(-1);
  if (combo->isEditable()) combo->setEditText(t);
}

void SetComboIndexOrText(QComboBox* combo, int32_t value) {
  // With five items, 4 selects the last one, while 5 or -1 goes on as text and shows as typed in
  // an editable combo.
  if (value >= 0 && combo->count() > value) {
    combo->setCurrentIndex(value);
  } else {
    SetComboText(combo, std::to_string(value));
  }
}

void FocusControlOnPage(QWidget* control) {
  QWidget* parent = control ? control->parentWidget() : nullptr;
  if (!parent) return;
  if (QTabWidget* tabs = TabsOfPage(parent)) {
    // The page must be current first, since a control on a hidden page cannot take the keyboard
    // focus. Only the nearest tab widget is switched, not one that may enclose it.
    tabs->setCurrentWidget(parent);
    control->setFocus();
  } else if (IsFormSurface(parent)) {
    control->setFocus();
  }
}

// --- settings files

void SaveControlToIni(QWidget* control, IniFile& ini, const std::string& section) {
  const Stored kind = Classify(control);
  if (kind == Stored::Ignored) return;
  if (kind == Stored::Unknown) {
    ReportUnknown(control, "Neuložena položka:");
    return;
  }
  // The tag is looked at after the class, so a control of an unknown class is reported even when
  // tagged. A tag on a container does not cover the controls inside it, because they are visited
  // on their own.
  if (Skipped(control)) return;
  const std::string key = S(control->objectName());
  switch (kind) {
    case Stored::Edit:
      ini.WriteString(section, key, S(static_cast<QLineEdit*>(control)->text()));
      break;
    case Stored::Combo:
      // The text is stored rather than the index, so a saved choice survives items being added or
      // reordered, but not being renamed.
      ini.WriteString(section, key, S(static_cast<QComboBox*>(control)->currentText()));
      break;
    case Stored::Check:
      ini.WriteBool(section, key, static_cast<QCheckBox*>(control)->isChecked());
      break;
    case Stored::Memo:
      if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        ini.WriteString(section, key, S(plain->toPlainText()));
      else
        ini.WriteString(section, key, S(static_cast<QTextEdit*>(control)->toPlainText()));
      break;
    case Stored::RadioGroup:
      ini.WriteInteger(section, key, static_cast<TRadioGroup*>(control)->ItemIndex());
      break;
    case Stored::Spin:
      ini.WriteInteger(section, key, static_cast<QSpinBox*>(control)->value());
      break;
    case Stored::FloatSpin:
      ini.WriteString(section, key, IniRealText(static_cast<QDoubleSpinBox*>(control)->value()));
      break;
    case Stored::CheckGroup:
      ini.WriteInt64(section, key,
                     CheckGroupMask(static_cast<TCheckGroup*>(control)->CheckedItems()));
      break;
    case Stored::RangeInput:
      ini.WriteString(section, key, static_cast<TRangeInput*>(control)->Text());
      break;
    case Stored::FloatRangeInput:
      ini.WriteString(section, key, static_cast<TFloatRangeInput*>(control)->Text());
      break;
    case Stored::Date:
      // Written in the edit's displayFormat, the same one used to parse it on loading. Once that
      // format is changed, dates that no longer parse are passed over.
      ini.WriteString(section, key, S(static_cast<QDateEdit*>(control)->text()));
      break;
    // Both kinds have returned above; they are listed so that the switch names every enumerator.
    case Stored::Ignored:
    case Stored::Unknown:
      break;
  }
}

void LoadControlFromIni(QWidget* control, IniFile& ini, const std::string& section) {
  const Stored kind = Classify(control);
  if (kind == Stored::Ignored) return;
  if (kind == Stored::Unknown) {
    ReportUnknown(control, "Nenačtena položka:");
    return;
  }
  if (Skipped(control)) return;
  const std::string key = S(control->objectName());
  // Tested ahead of the read because an empty stored text is a real value: it clears an edit,
  // whereas an absent key must not.
  if (!ini.ValueExists(section, key)) return;
  const std::string text = ini.ReadString(section, key, "");
  switch (kind) {
    case Stored::Edit:
      static_cast<QLineEdit*>(control)->setText(Q(text));
      break;
    case Stored::Combo:
      SetComboText(static_cast<QComboBox*>(control), text);
      break;
    case Stored::Check: {
      auto* check = static_cast<QCheckBox*>(control);
      // The present state is passed as the default, so it stands in whenever the file gives no
      // usable value; the radio group and spin box below do the same.
      check->setChecked(ini.ReadBool(section, key, check->isChecked()));
      break;
    }
    case Stored::Memo:
      if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setPlainText(Q(text));
      else
        static_cast<QTextEdit*>(control)->setPlainText(Q(text));
      break;
    case Stored::RadioGroup: {
      // Loading is no click: the form's reaction stays detached meanwhile.
      auto* group = static_cast<TRadioGroup*>(control);
      std::function<void()> onClick = std::move(group->OnClick);
      // A moved-from std::function is left in an unspecified state, so it is cleared explicitly
      // before the index changes. Only radio groups get this treatment: the other controls emit
      // their usual change signals while loading.
      group->OnClick = nullptr;
      group->SetItemIndex(ini.ReadInteger(section, key, group->ItemIndex()));
      group->OnClick = std::move(onClick);
      break;
    }
    case Stored::Spin: {
      auto* spin = static_cast<QSpinBox*>(control);
      // QSpinBox clamps to its own range, so the form's limits must be set before loading.
      spin->setValue(ini.ReadInteger(section, key, spin->value()));
      break;
    }
    case Stored::FloatSpin: {
      double v = 0;
      if (ReadIniReal(text, v)) static_cast<QDoubleSpinBox*>(control)->setValue(v);
      break;
    }
    case Stored::CheckGroup: {
      auto* group = static_cast<TCheckGroup*>(control);
      int64_t mask = 0;
      if (!TryStrToInt64(text, mask)) break;  // unreadable: as if missing
      // The loop runs over the items the group has now, and each is set either way, so items
      // checked before loading do not linger.
      for (int i = 0; i < group->ItemCount(); ++i)
        group->SetChecked(i, CheckGroupItemChecked(mask, i));
      break;
    }
    case Stored::RangeInput:
      static_cast<TRangeInput*>(control)->SetText(text);
      break;
    case Stored::FloatRangeInput:
      static_cast<TFloatRangeInput*>(control)->SetText(text);
      break;
    case Stored::Date: {
      auto* date = static_cast<QDateEdit*>(control);
      const QDate d = QDate::fromString(Q(text), date->displayFormat());
      if (d.isValid()) date->setDate(d);
      break;
    }
    case Stored::Ignored:
    case Stored::Unknown:
      break;
  }
}

void SaveFormToIni(QWidget* form, IniFile& ini) {
  // The walk starts at the form's children, so the form itself is never classified. The section is
  // worked out anew for each control.
  VisitChildren(form, [&](QWidget* w) { SaveControlToIni(w, ini, SectionIn(w, form)); });
}

void LoadFormFromIni(QWidget* form, IniFile& ini) {
  // Controls are loaded in tree order. When a change handler of one control alters another, a
  // control later in the tree is still overwritten by its own stored value, while an earlier one
  // keeps what the handler gave it.
  VisitChildren(form, [&](QWidget* w) { LoadControlFromIni(w, ini, SectionIn(w, form)); });
}

}  // namespace vemo
