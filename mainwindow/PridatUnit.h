// The add-device dialog: puts a device of a chosen type with a typed ID into
// the list by hand, without looking at the bus.
#pragma once

#include <QDialog>

#include "buslink/FormContentUnit.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vemo {

class TPridatForm : public QDialog {
  Q_OBJECT

 public:
  // Lists the types of the type table loaded at start-up.
  explicit TPridatForm(QWidget* parent = nullptr);

  FormContent Content{*this};

  int ShowModal();

  // Code of the type each item stands for (kept as item data, never parsed
  // back out of the item text).
  static constexpr int kTypeRole = Qt::UserRole + 1;
  static constexpr int kNameRole = Qt::UserRole + 2;

  QLabel* Label1 = nullptr;  // "Typ zařízení"
  QListWidget* ListBox1 = nullptr;
  QLabel* Label2 = nullptr;  // "ID"
  QLineEdit* Edit1 = nullptr;
  QPushButton* BitBtn1 = nullptr;  // "Přidat"
  QPushButton* BitBtn2 = nullptr;  // "Storno"
  int ItemHeight = 0;

 public slots:
  void BitBtn1Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildContent();
  void FormCreate();
  void FillTypes();
  void FormShow();

  int designedLeft_ = 0;
};

extern FormRef<TPridatForm> PridatForm;

}  // namespace vemo
