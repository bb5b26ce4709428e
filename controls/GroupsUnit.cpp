/*
 * Keeps a list of Qt buttons in step with a grid, for radio and check groups. The shared base
 * creates items through the virtual CreateButton and lays them out; each button's signal handler
 * captures its index, so the order in buttons_ must not change while the buttons live. The radio
 * group holds the selected index itself and pushes it to the buttons under the syncing_ flag.
 */
#include "controls/GroupsUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QRadioButton>
#include <algorithm>

#include "controls/QtText.h"

namespace vemo {

TCustomItemGroup::TCustomItemGroup(QWidget* parent) : QGroupBox(parent) {
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(6, 4, 6, 4);
  grid_->setSpacing(2);
}

void TCustomItemGroup::SetItems(const std::vector<std::string>& items) {
  // Deleting a button also takes it out of the grid and out of the group's children.
  for (QAbstractButton* b : buttons_) delete b;
  buttons_.clear();
  for (const std::string& text : items) buttons_.push_back(CreateButton(text));
  ItemsReplaced();
  LayOut();
}

void TCustomItemGroup::AddItem(const std::string& text) {
  buttons_.push_back(CreateButton(text));
  LayOut();
}

std::vector<std::string> TCustomItemGroup::Items() const {
  std::vector<std::string> out;
  for (const QAbstractButton* b : buttons_) out.push_back(b->text().toStdString());
  return out;
}

void TCustomItemGroup::SetColumns(int value) {
  columns_ = std::max(1, value);
  LayOut();
}

QAbstractButton* TCustomItemGroup::ItemButton(int index) const {
  return ValidIndex(index) ? buttons_[size_t(index)] : nullptr;
}

// Takes all buttons out first, since a changed column count moves them to other cells. With 3
// columns, item 4 goes to row 1, column 1.
void TCustomItemGroup::LayOut() {
  for (QAbstractButton* b : buttons_) grid_->removeWidget(b);
  for (int i = 0; i < ItemCount(); ++i) {
    QAbstractButton* b = buttons_[size_t(i)];
    grid_->addWidget(b, i / columns_, i % columns_);
    b->show();
  }
}

TRadioGroup::TRadioGroup(QWidget* parent) : TCustomItemGroup(parent) {}

QAbstractButton* TRadioGroup::CreateButton(const std::string& text) {
  auto* b = new QRadioButton(Q(text), this);
  // Exclusivity is the group's, so that no item at all can be selected.
  b->setAutoExclusive(false);
  // CreateButton runs before the button is appended, so the current count is the new item's index.
  const int index = ItemCount();
  connect(b, &QRadioButton::toggled, this, [this, index](bool on) { ItemToggled(index, on); });
  return b;
}

// Resets the index without raising OnClick, as the old items no longer exist.
void TRadioGroup::ItemsReplaced() {
  itemIndex_ = -1;
}

// Handles toggles made by the user. Those caused by setChecked in SetItemIndex come back here too
// and are dropped through syncing_; otherwise they would re-enter the selection code.
void TRadioGroup::ItemToggled(int index, bool checked) {
  if (syncing_) return;
  // A click on the selected item keeps it selected.
  SetItemIndex(checked ? index : itemIndex_);
  if (!checked && index == itemIndex_) {
    syncing_ = true;
    buttons_[size_t(index)]->setChecked(true);
    syncing_ = false;
  }
}

void TRadioGroup::SetItemIndex(int value) {
  if (value != -1 && !ValidIndex(value)) return;
  const bool changed = value != itemIndex_;
  itemIndex_ = value;
  syncing_ = true;
  for (int i = 0; i < ItemCount(); ++i) buttons_[size_t(i)]->setChecked(i == value);
  syncing_ = false;
  // Raised last, when index and buttons agree, so a handler can read the group or set another
  // index.
  if (changed && OnClick) OnClick();
}

TCheckGroup::TCheckGroup(QWidget* parent) : TCustomItemGroup(parent) {}

QAbstractButton* TCheckGroup::CreateButton(const std::string& text) {
  auto* b = new QCheckBox(Q(text), this);
  const int index = ItemCount();
  // `clicked` comes from the user only, never from setChecked.
  connect(b, &QCheckBox::clicked, this, [this, index] {
    if (OnItemClick) OnItemClick(index);
  });
  return b;
}

bool TCheckGroup::Checked(int index) const {
  return ValidIndex(index) && buttons_[size_t(index)]->isChecked();
}

void TCheckGroup::SetChecked(int index, bool value) {
  if (ValidIndex(index)) buttons_[size_t(index)]->setChecked(value);
}

std::vector<bool> TCheckGroup::CheckedItems() const {
  std::vector<bool> out;
  for (const QAbstractButton* b : buttons_) out.push_back(b->isChecked());
  return out;
}

}  // namespace vemo
