/*
 * Colours numeric edits by whether their text reads as a number within bounds, and pairs such an
 * edit with a caption. A changed text fires Qt's textChanged, which runs Change; UpdateColor then
 * rates the text afresh and paints the background. In the labelled forms the derived constructor
 * must create its edit and pass it to Attach before the base can use it. After that, Arrange
 * collects the widget sizes, lets LayoutInput compute the places and applies them.
 */
#include "controls/EditsUnit.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>

#include "controls/QtGraphics.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

void ApplyBackground(QLineEdit* edit, TColor c) {
  // Works on a copy of the palette and replaces just the Base role, so the text and selection
  // colours survive.
  QPalette pal = edit->palette();
  // clDefault is the ordinary background of an edit, not what we set last.
  pal.setColor(QPalette::Base, ToQColor(c, nullptr, QPalette::Base));
  edit->setPalette(pal);
}

}  // namespace

// ---- TRangeEdit

TRangeEdit::TRangeEdit(QWidget* parent) : QLineEdit(parent) {
  // textChanged fires for typing and for setText alike, but not when the new text equals the old
  // one. The lambda calls Change virtually, so an override in a derived class is reached.
  connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

void TRangeEdit::Change() {
  UpdateColor();
  if (OnChange) OnChange();
}

void TRangeEdit::UpdateColor() {
  SetColor(StateColor(RangeEditState(Text(), isHex_, minRange_, maxRange_), colors_));
}

// A colour set here directly lasts until the next UpdateColor, which any text change or range
// setter triggers.
void TRangeEdit::SetColor(TColor value) {
  color_ = value;
  ApplyBackground(this, value);
}

// The text is not clamped to the new bound; it is just rated again, without OnChange.
void TRangeEdit::SetMinRange(int32_t value) {
  minRange_ = value;
  UpdateColor();
}

void TRangeEdit::SetMaxRange(int32_t value) {
  maxRange_ = value;
  UpdateColor();
}

void TRangeEdit::SetRangeColor(TColor value) {
  colors_.range = value;
  UpdateColor();
}

void TRangeEdit::SetNormalColor(TColor value) {
  colors_.normal = value;
  UpdateColor();
}

void TRangeEdit::SetErrColor(TColor value) {
  colors_.err = value;
  UpdateColor();
}

// A number outside the range is still returned: with 0..100, "150" gives 150 while IsOK is false.
int32_t TRangeEdit::Value() const {
  return ParseRangeEditText(Text(), isHex_).value_or(0);
}

void TRangeEdit::SetValue(int32_t value) {
  SetText(FormatRangeEditValue(value, isHex_, hexDigits_));
  // Needed when the written text equals the old one, because then no signal runs Change.
  UpdateColor();
}

// "10" read as 10 becomes 16 after switching to hex. OnChange stays silent, as the text is the
// same.
void TRangeEdit::SetIsHex(bool value) {
  isHex_ = value;
  UpdateColor();
}

bool TRangeEdit::IsOK() const {
  return RangeEditState(Text(), isHex_, minRange_, maxRange_) == EditState::Normal;
}

// ---- TFloatRangeEdit

TFloatRangeEdit::TFloatRangeEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

void TFloatRangeEdit::Change() {
  if (OnChange) OnChange();
  // Rates the text as the handler left it, so a handler may rewrite the text and the colour still
  // fits.
  UpdateColor();
}

void TFloatRangeEdit::UpdateColor() {
  SetColor(StateColor(FloatEditState(Text(), minRange_, maxRange_), colors_));
}

void TFloatRangeEdit::SetColor(TColor value) {
  color_ = value;
  ApplyBackground(this, value);
}

void TFloatRangeEdit::SetDecimals(int32_t value) {
  decimals_ = value;
  // Lowering the count drops digits for good: "12.34" becomes "12.3" with one decimal, and going
  // back to two gives "12.30". A text that is not a number is left alone.
  if (const auto v = ParseFloatEditText(Text())) SetText(FormatFloatEditValue(*v, decimals_));
  UpdateColor();
}

void TFloatRangeEdit::SetMinRange(double value) {
  minRange_ = value;
  UpdateColor();
}

void TFloatRangeEdit::SetMaxRange(double value) {
  maxRange_ = value;
  UpdateColor();
}

void TFloatRangeEdit::SetRangeColor(TColor value) {
  colors_.range = value;
  UpdateColor();
}

void TFloatRangeEdit::SetNormalColor(TColor value) {
  colors_.normal = value;
  UpdateColor();
}

void TFloatRangeEdit::SetErrColor(TColor value) {
  colors_.err = value;
  UpdateColor();
}

double TFloatRangeEdit::Value() const {
  return ParseFloatEditText(Text()).value_or(0.0);
}

// The text is the store, so the value is rounded on the way in: 12.34 with one decimal reads back
// as 12.3.
void TFloatRangeEdit::SetValue(double value) {
  SetText(FormatFloatEditValue(value, decimals_));
  UpdateColor();
}

int32_t TFloatRangeEdit::IntValue() const {
  // From the typed digits, so a tie of the text is a tie of the value.
  int32_t v = 0;
  return TryStrToScaled32(CleanEditText(Text()), decimals_, v) ? v : 0;
}

void TFloatRangeEdit::SetIntValue(int32_t value) {
  SetText(FormatFloatEditValue(IntValueToFloat(value, decimals_), decimals_));
  UpdateColor();
}

bool TFloatRangeEdit::IsOK() const {
  return FloatEditState(Text(), minRange_, maxRange_) == EditState::Normal;
}

// ---- TCustomRangeInput

TCustomRangeInput::TCustomRangeInput(QWidget* parent) : QWidget(parent) {
  setGeometry(0, 0, 75, 50);
  // The fixed vertical policy, with sizeHint returning the current size, makes a Qt layout keep
  // the height that Arrange has set.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  label_ = new QLabel(this);
}

void TCustomRangeInput::Attach(QLineEdit* edit) {
  edit_ = edit;
  // The size must be set before UpdateLayout, which reads the edit's current width and height.
  edit_->resize(80, edit_->sizeHint().height());
  setFocusProxy(edit_);
  UpdateLayout();
}

std::string TCustomRangeInput::Caption() const {
  return label_->text().toStdString();
}

void TCustomRangeInput::SetCaption(const std::string& value) {
  label_->setText(QString::fromStdString(value));
  // The label keeps its own size; label and edit stay where they are anchored.
  Arrange(false);
}

// The result can depend on the previous position, since lpBelow keeps the edit's current width: in
// an input 200 wide it stays 200 after lpAbove, but has the EditWidth setting after lpLeft.
void TCustomRangeInput::SetLabelPosition(TLabelPosition value) {
  if (value == labelPosition_) return;
  labelPosition_ = value;
  UpdateLayout();
}

void TCustomRangeInput::SetLabelSpacing(int32_t value) {
  if (value == labelSpacing_) return;
  labelSpacing_ = value;
  UpdateLayout();
}

// Shows at once with the label left or right; above and below ignore the setting, but it is kept
// for a later switch.
void TCustomRangeInput::SetEditWidth(int32_t value) {
  if (value == editWidth_) return;
  editWidth_ = value;
  UpdateLayout();
}

std::string TCustomRangeInput::Text() const {
  return edit_->text().toStdString();
}

void TCustomRangeInput::SetText(const std::string& value) {
  edit_->setText(QString::fromStdString(value));
}

void TCustomRangeInput::SetHint(const std::string& value) {
  hint_ = value;
  ApplyHint();
}

void TCustomRangeInput::SetShowHint(bool value) {
  showHint_ = value;
  ApplyHint();
}

void TCustomRangeInput::ApplyHint() {
  label_->setToolTip(showHint_ ? QString::fromStdString(hint_) : QString());
}

void TCustomRangeInput::UpdateLayout() {
  Arrange(true);
}

void TCustomRangeInput::Arrange(bool setHeight) {
  // Before Attach there is no edit to place. The flag stops re-entry, because the resize below can
  // call resizeEvent, which calls back here.
  if (!label_ || !edit_ || arranging_) return;
  arranging_ = true;
  const QSize labelSize = label_->sizeHint();
  InputLayoutIn in;
  in.position = labelPosition_;
  in.inputWidth = width();
  in.labelWidth = labelSize.width();
  in.labelHeight = labelSize.height();
  in.editTop = edit_->y();
  in.editWidth = edit_->width();
  in.editHeight = edit_->height();
  in.labelSpacing = labelSpacing_;
  in.editWidthSetting = editWidth_;
  const InputLayout out = LayoutInput(in);
  label_->setGeometry(ToQRect(out.label));
  edit_->setGeometry(ToQRect(out.edit));
  if (setHeight && out.inputHeight) resize(width(), *out.inputHeight);
  arranging_ = false;
}

bool TCustomRangeInput::event(QEvent* e) {
  const bool handled = QWidget::event(e);
  // A new parent can bring another inherited font and so another label size; the base class has
  // handled the event first.
  if (e->type() == QEvent::ParentChange) UpdateLayout();
  if (e->type() == QEvent::FontChange) Arrange(false);
  return handled;
}

void TCustomRangeInput::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Passes false so that a height given from outside is not overridden while the edit follows the
  // new width.
  Arrange(false);
}

TRangeInput::TRangeInput(QWidget* parent) : TCustomRangeInput(parent) {
  // This edit_ is the derived class's own typed pointer; the base has a separate private one,
  // which Attach fills.
  edit_ = new TRangeEdit(this);
  Attach(edit_);
}

TFloatRangeInput::TFloatRangeInput(QWidget* parent) : TCustomRangeInput(parent) {
  edit_ = new TFloatRangeEdit(this);
  Attach(edit_);
}

}  // namespace vemo
