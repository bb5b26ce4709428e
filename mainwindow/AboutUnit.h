// The about box: the program's name, version and build date, and where to
// get new versions and send reports.
#pragma once

#include <QDialog>
#include <QPalette>
#include <QPixmap>
#include <string>

#include "buslink/FormContentUnit.h"
#include "mainwindow/MainModel.h"

class QLabel;
class QPushButton;

namespace vemo {

// The maker. An empty address shows the project's name and opens nothing.
inline constexpr const char* kMakerName = "Vemo developers";
inline constexpr const char* kMakerWebAddress = "";
inline constexpr const char* kDeveloperMailAddress = "";
inline constexpr const char* kProjectName = "Konfigurátor Vemo";

// "Verze " + version + ", vytvořeno " + day.month.year without leading zeros.
std::string AboutVersionText(const std::string& fileVersion, const TReferenceDate& date);

// The program's icon at `size` pixels.
QPixmap ProgramIcon(int size);

class TAboutForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutForm(QWidget* parent = nullptr);

  FormContent Content{*this};

  int ShowModal();

  QLabel* Label1 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Image2 = nullptr;
  QLabel* VersionText = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* URLLabel = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* MailLabel = nullptr;
  QPushButton* BitBtn1 = nullptr;

 public slots:
  void URLLabelClick();
  void MailLabelClick();
  void URLLabelMouseEnter();
  void URLLabelMouseLeave();
  void MailLabelMouseEnter();
  void MailLabelMouseLeave();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildContent();
  void FormCreate();

  QPalette labelPalette_;
  // The version line as it stood when the form was made.
  QString versionText_;
};

// Modal result of the close button.
inline constexpr int kAboutCloseResult = 11;

extern FormRef<TAboutForm> AboutForm;

}  // namespace vemo
