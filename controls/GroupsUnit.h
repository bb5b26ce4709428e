// Captioned groups of radio buttons and check boxes, as the configuration
// forms use them. Every family form with a check or radio group uses these
// two, so that the forms' settings files store them (one key per group:
// a radio group's item index, a check group's mask; see buslink/FieldsUnit.h
// and the mask rules in buslink/Fields.h).
//
// The items are the group's own buttons: a form reads and writes the group,
// never the buttons. Items are laid out left to right, then top to bottom,
// in `Columns` columns.
#pragma once

#include <QGroupBox>
#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QGridLayout;
class QRadioButton;

namespace vemo {

// Items shared by both groups: texts (UTF-8) and the column count.
class TCustomItemGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit TCustomItemGroup(QWidget* parent = nullptr);

  // Replaces all items; a radio group then has no item selected, a check
  // group none checked.
  void SetItems(const std::vector<std::string>& items);
  void AddItem(const std::string& text);
  std::vector<std::string> Items() const;
  int ItemCount() const { return int(buttons_.size()); }

  // At least 1.
  int Columns() const { return columns_; }
  void SetColumns(int value);

  // The button that shows item `index` (null outside 0..ItemCount-1); for
  // tests and for enabling single items.
  QAbstractButton* ItemButton(int index) const;

 protected:
  virtual QAbstractButton* CreateButton(const std::string& text) = 0;
  virtual void ItemsReplaced() {}
  bool ValidIndex(int index) const { return index >= 0 && index < ItemCount(); }

  std::vector<QAbstractButton*> buttons_;

 private:
  void LayOut();

  QGridLayout* grid_ = nullptr;
  int columns_ = 1;
};

// One item of several, or none (index -1).
class TRadioGroup : public TCustomItemGroup {
  Q_OBJECT

 public:
  explicit TRadioGroup(QWidget* parent = nullptr);

  // -1 when no item is selected.
  int ItemIndex() const { return itemIndex_; }
  // -1 clears the selection. An index outside -1..ItemCount-1 is ignored:
  // the group keeps its item (a settings file may name one it lacks).
  void SetItemIndex(int value);

  // Raised after every change of ItemIndex, by a click or by SetItemIndex;
  // the settings-file loader detaches it while it sets the index.
  std::function<void()> OnClick;

 protected:
  QAbstractButton* CreateButton(const std::string& text) override;
  void ItemsReplaced() override;

 private:
  void ItemToggled(int index, bool checked);

  int itemIndex_ = -1;
  bool syncing_ = false;
};

// Any number of checked items.
class TCheckGroup : public TCustomItemGroup {
  Q_OBJECT

 public:
  explicit TCheckGroup(QWidget* parent = nullptr);

  // False (and ignored when written) outside 0..ItemCount-1.
  bool Checked(int index) const;
  void SetChecked(int index, bool value);
  // The state of every item, item 0 first.
  std::vector<bool> CheckedItems() const;

  // Raised when the user toggles item `index`; not by SetChecked.
  std::function<void(int index)> OnItemClick;

 protected:
  QAbstractButton* CreateButton(const std::string& text) override;
};

}  // namespace vemo
