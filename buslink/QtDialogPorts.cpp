/*
 * Answers a password prompt with the one shared dialog, lending it the caller's texts for a single
 * modal run.
 */
#include "buslink/QtDialogPorts.h"

#include <QLabel>
#include <QLineEdit>

#include "buslink/HesloUnit.h"
#include "buslink/ModalResult.h"

namespace vemo {

bool DialogUi::PromptPassword(const std::string& caption, const std::string& prompt,
                              std::string& value) {
  heslo_.Content.Ensure();
  const QString ownCaption = heslo_.windowTitle();
  const QString ownPrompt = heslo_.Label1->text();
  if (!caption.empty()) heslo_.setWindowTitle(QString::fromStdString(caption));
  if (!prompt.empty()) heslo_.Label1->setText(QString::fromStdString(prompt));
  const int result = heslo_.ShowModal();
  // Put back before the result is looked at, so a cancelled prompt too leaves the shared dialog
  // with its own texts.
  heslo_.setWindowTitle(ownCaption);
  heslo_.Label1->setText(ownPrompt);
  if (result != mrOk) return false;
  value = heslo_.HesloEdit->text().toStdString();
  return true;
}

}  // namespace vemo
