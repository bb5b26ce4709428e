/*
 * Lets the user pick a signal sound by name or type a number, and preview it before confirming.
 * The combo box holds the whole choice: SetSound writes it, while GetSound and the preview both
 * resolve it through SelectedIndex, so a typed name and a picked one count the same. PlayBtnClick
 * looks the number up in the built-in sound table and plays the notes through TNotaForm. Closing
 * passes through done, which stops a running preview first.
 */
#include "buslink/VyberZvukuUnit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

#include "buslink/AudioLibrary.h"
#include "buslink/FieldsUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/NotaUnit.h"
#include "buslink/QtPlacement.h"
#include "buslink/Tunes.h"
#include "platform/Rtl.h"

namespace vemo {

FormRef<TVyberZvukuForm> VyberZvukuForm;

namespace {

// Item i is sound number i.
const char* const kSoundNames[] = {
    "Není",
    "Obsazeno",
    "Oznamovací tón",
    "Selhalo",
    "OK",
    "Pípnutí",
    "Konec hovoru",
    "Zámek",
    "Informace o vstupu",
    "Konfigurace",
    "Ano",
    "Ne",
    "Alarm",
    "Alarm deaktivován",
    "Siréna",
    "Není oprávnění",
    "Master mód",
    "Chyba",
    "Potvrzení",
    "Smazání/Odstranění",
    "Test",
    "Oprávněný přístup",
    "Neoprávněný přístup",
    "Alarm aktivován",
    "Havárie",
};
// The position in the list is the number that is stored and played, so a missing name would shift
// the numbers of those after it.
static_assert(std::size(kSoundNames) == 25);

}  // namespace

std::vector<std::string> SoundNames() {
  return std::vector<std::string>(std::begin(kSoundNames), std::end(kSoundNames));
}

TVyberZvukuForm::TVyberZvukuForm(QWidget* parent) : QDialog(parent) {
  setObjectName("VyberZvukuForm");
  setWindowTitle("Výběr zvuku");
  setFixedSize(456, 46);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TVyberZvukuForm::BuildContent() {
  VyberZvukuCB = EditableList(new QComboBox(this));
  VyberZvukuCB->setObjectName("VyberZvukuCB");
  VyberZvukuCB->setMaxVisibleItems(25);
  for (const char* name : kSoundNames) VyberZvukuCB->addItem(QString::fromUtf8(name));
  VyberZvukuCB->setGeometry(8, 10, 270, 26);

  PlayBtn = new QToolButton(this);
  PlayBtn->setObjectName("PlayBtn");
  PlayBtn->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  PlayBtn->setAutoRaise(true);
  PlayBtn->setGeometry(284, 8, 30, 30);

  BitBtn1 = new QPushButton("OK", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  BitBtn1->setDefault(true);
  BitBtn1->setGeometry(322, 8, 60, 30);
  BitBtn2 = new QPushButton(QString::fromUtf8("Zrušit"), this);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  BitBtn2->setAutoDefault(false);
  BitBtn2->setGeometry(388, 8, 62, 30);

  connect(PlayBtn, &QToolButton::clicked, this, &TVyberZvukuForm::PlayBtnClick);
  connect(BitBtn1, &QPushButton::clicked, this, &TVyberZvukuForm::BitBtn1Click);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

int TVyberZvukuForm::ShowModal() {
  return exec();
}

void TVyberZvukuForm::FormCreate() {
  // Taken before the first show, because x() later gives wherever the user has moved the window.
  designedLeft_ = x();
}

void TVyberZvukuForm::FormShow() {
  PlaceForm(*this, designedLeft_);
}

void TVyberZvukuForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TVyberZvukuForm::SetSound(const QString& text) {
  int32_t n = 0;
  if (TryStrToInt(text.toStdString(), n) && n >= 0 && n < VyberZvukuCB->count()) {
    VyberZvukuCB->setCurrentIndex(n);
    return;
  }
  // The index goes first: changing it also replaces the edit text, which would wipe out text set
  // before it. "30" thus ends up shown with no item selected.
  VyberZvukuCB->setCurrentIndex(-1);
  VyberZvukuCB->setEditText(text);
}

int TVyberZvukuForm::SelectedIndex() const {
  const int i = VyberZvukuCB->currentIndex();
  // Typing in an editable combo box leaves currentIndex at the last picked item, so the index
  // counts only while its text still matches. Otherwise the text is looked up: typing "Alarm"
  // gives 12.
  if (i >= 0 && VyberZvukuCB->itemText(i) == VyberZvukuCB->currentText()) return i;
  return VyberZvukuCB->findText(VyberZvukuCB->currentText(), Qt::MatchExactly);
}

int32_t TVyberZvukuForm::GetSound() const {
  const int i = SelectedIndex();
  if (i >= 0) return i;
  // A typed number is not checked against the list, so 30 comes back as 30.
  return StrToIntDef(VyberZvukuCB->currentText().toStdString(), 0);
}

void TVyberZvukuForm::PlayBtnClick() {
  if (AudioState() != kAudioReady) return;
  // The same button stops a running tune, and that click starts nothing new.
  if (!TNotaForm::IsTuneStopped()) {
    TNotaForm::StopTune();
    return;
  }
  int32_t sound = SelectedIndex();
  // Text that is neither a listed name nor an integer plays nothing, and so does a number without
  // a table entry, such as 0.
  if (sound < 0 && !TryStrToInt(VyberZvukuCB->currentText().toStdString(), sound)) return;
  BuiltInSound entry;
  if (FindBuiltInSound(sound, entry)) TNotaForm::PlayTune(entry.notes, entry.loop);
}

void TVyberZvukuForm::BitBtn1Click() {}

void TVyberZvukuForm::FormClose() {
  if (!TNotaForm::IsTuneStopped()) TNotaForm::StopTune();
}

// QDialog's accept and reject also end here, so a looping preview cannot go on after the picker
// has closed.
void TVyberZvukuForm::done(int result) {
  FormClose();
  QDialog::done(result);
}

}  // namespace vemo
