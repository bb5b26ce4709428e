/*
 * Opens password, selection, save-question and wait dialogs and checks their texts, sizes and the
 * modal result each way of closing gives. Where a dialog is run, the test hands RunModal the
 * user's action, which is carried out while the dialog is open, and compares the result it
 * returns. The prompt made through DialogUi blocks inside the call, so there the action is queued
 * on a zero timer first. Tests that reuse one form object rely on what it keeps between runs, so
 * the order of their steps matters.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "buslink/HesloUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/QtDialogPorts.h"
#include "buslink/SelectUnit.h"
#include "buslink/UlozitKonfiguraciUnit.h"
#include "buslink/WaitUnit.h"
#include "buslink/tests/forms/FormInput.h"
#include "buslink/tests/forms/ModalRun.h"

namespace vemo {
namespace {

using testing::KeyClick;
using testing::KeyClicks;
using testing::MouseClick;

using testing::kStillOpen;
using testing::RunModal;

TEST(HesloFormTest, OffersTheDefaultPasswordMasked) {
  THesloForm form("vychozi");
  EXPECT_EQ(form.windowTitle(), "Zadejte heslo");
  EXPECT_EQ(form.Label1->text(), "Zařízení vyzaduje heslo pro přístup");
  EXPECT_EQ(form.HesloEdit->width(), 280);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
  QString shown;
  EXPECT_EQ(RunModal(form,
                     [&] {
                       // The edit has the focus as soon as the dialog opens, so the user can type
                       // or press Return at once.
                       EXPECT_EQ(form.focusWidget(), form.HesloEdit);
                       shown = form.HesloEdit->displayText();
                       KeyClick(form.HesloEdit, Qt::Key_Return);
                     }),
            mrOk);
  EXPECT_EQ(form.HesloEdit->text(), "vychozi");
  EXPECT_EQ(form.HesloEdit->echoMode(), QLineEdit::Password);
  // displayText() is what the edit paints and text() what it holds: the 7 letters of "vychozi"
  // appear as 7 mask characters, while the caller still reads the real password.
  EXPECT_NE(shown, "vychozi");
  EXPECT_EQ(shown.size(), 7);
}

// The constructor's default is only the first offer. The form object keeps its edit between runs,
// so the second run starts with "tajne42", and cancelling that run does not bring the default
// back.
TEST(HesloFormTest, ShownAgainHoldsTheTextTypedBefore) {
  THesloForm form("vychozi");
  EXPECT_EQ(RunModal(form,
                     [&] {
                       form.HesloEdit->clear();
                       KeyClicks(form.HesloEdit, "tajne42");
                       MouseClick(form.BitBtn1);
                     }),
            mrOk);
  QString offered;
  EXPECT_EQ(RunModal(form,
                     [&] {
                       offered = form.HesloEdit->text();
                       KeyClick(form.HesloEdit, Qt::Key_Escape);
                     }),
            mrCancel);
  EXPECT_EQ(offered, "tajne42");
  EXPECT_EQ(form.HesloEdit->echoMode(), QLineEdit::Password);
}

TEST(HesloFormTest, CancelButtonAndEscapeGiveCancel) {
  THesloForm form;
  EXPECT_EQ(RunModal(form, [&] { KeyClick(form.HesloEdit, Qt::Key_Escape); }), mrCancel);
  EXPECT_EQ(RunModal(form, [&] { MouseClick(form.BitBtn2); }), mrCancel);
  // Closing the window gives the same result as Escape and the cancel button, so a caller has just
  // one refusal to handle.
  EXPECT_EQ(RunModal(form, [&] { form.close(); }), mrCancel);
}

TEST(DialogUiTest, PasswordPromptGoesThroughTheSharedDialog) {
  THesloForm form("vychozi");
  DialogUi ui(form);

  std::string value = "ignored";
  QString captionShown;
  // PromptPassword returns only after the dialog has closed, so the typing must be queued before
  // the call; the timer fires once the dialog's event loop runs.
  QTimer::singleShot(0, &form, [&] {
    captionShown = form.windowTitle();
    form.HesloEdit->clear();
    KeyClicks(form.HesloEdit, "1234");
    KeyClick(form.HesloEdit, Qt::Key_Return);
  });
  EXPECT_TRUE(ui.PromptPassword("", "", value));
  EXPECT_EQ(value, "1234");
  EXPECT_EQ(captionShown, "Zadejte heslo");

  QString offered, promptShown;
  QTimer::singleShot(0, &form, [&] {
    offered = form.HesloEdit->text();
    captionShown = form.windowTitle();
    promptShown = form.Label1->text();
    KeyClick(form.HesloEdit, Qt::Key_Escape);
  });
  // Escape makes the call return false and leaves value at "1234" from the first prompt. The
  // caption and question passed here apply to this call alone.
  EXPECT_FALSE(ui.PromptPassword("Heslo", "Zadejte heslo zařízení 12", value));
  EXPECT_EQ(value, "1234");
  EXPECT_EQ(offered, "1234");
  EXPECT_EQ(captionShown, "Heslo");
  EXPECT_EQ(promptShown, "Zadejte heslo zařízení 12");
  // The dialog's own texts come back for the next caller.
  EXPECT_EQ(form.windowTitle(), "Zadejte heslo");
  EXPECT_EQ(form.Label1->text(), "Zařízení vyzaduje heslo pro přístup");
}

TEST(SelectFormTest, Design) {
  TSelectForm form;
  EXPECT_EQ(form.windowTitle(), "Vyberte");
  EXPECT_EQ(form.size(), QSize(304, 245));
  EXPECT_EQ(form.minimumSize(), QSize(250, 160));
  EXPECT_LT(form.OKBtn->x(), form.CancelBtn->x());
  EXPECT_GT(form.SelectListBox->y(), form.Label1->y());
}

// The form fits its width to the question each time it is shown. Going from a long question to a
// short one and back to a long one on the same form proves that no earlier width lingers.
TEST(SelectFormTest, WidthFollowsTheQuestionButNotBelow250) {
  TSelectForm form;
  struct Case {
    QString question;
    bool wide;
  } cases[] = {
      {"Vyberte typ aktualizace firmwaru, který chcete provést na všech zařízeních sběrnice", true},
      {"Typ", false},
      {"Vyberte zařízení, jehož firmware se má nahrát do konfigurátoru přes sériovou linku", true},
  };
  for (const Case& c : cases) {
    form.Label1->setText(c.question);
    form.show();
    // The width the question needs: the label's left edge, its width and an 8-pixel right margin.
    // Above 304, the designed width, the form grows to it; below 250 the minimum width wins.
    const int fit = form.Label1->x() + form.Label1->width() + 8;
    if (c.wide) {
      EXPECT_GT(fit, 304) << c.question.toStdString();
      EXPECT_EQ(form.width(), fit) << c.question.toStdString();
    } else {
      EXPECT_LT(fit, 250);
      EXPECT_EQ(form.width(), 250);
    }
    // The list follows the form with 8 pixels on each side, so a 250-pixel form has a list of 234.
    EXPECT_EQ(form.SelectListBox->width(), form.width() - 16);
    form.hide();
  }
}

TEST(SelectFormTest, ReturnsTheChosenIndex) {
  TSelectForm form;
  form.Label1->setText("Vyberte firmware");
  form.SelectListBox->addItems({"Konfigurátor", "Zařízení", "Všechna zařízení"});

  EXPECT_EQ(RunModal(form, [&] { MouseClick(form.OKBtn); }), mrOk);
  // OK is accepted with nothing selected, so a caller that gets mrOk must still be ready for index
  // -1.
  EXPECT_EQ(form.ItemIndex(), -1);

  EXPECT_EQ(RunModal(form,
                     [&] {
                       QListWidget* list = form.SelectListBox;
                       // visualItemRect() is in viewport coordinates, so the click has to go to
                       // the viewport and not to the list itself. Item 2 is the third entry, as
                       // indexes start at 0.
                       MouseClick(list->viewport(), list->visualItemRect(list->item(2)).center());
                       MouseClick(form.OKBtn);
                     }),
            mrOk);
  EXPECT_EQ(form.ItemIndex(), 2);

  EXPECT_EQ(RunModal(form, [&] { KeyClick(form.SelectListBox, Qt::Key_Escape); }), mrCancel);
  EXPECT_EQ(RunModal(form, [&] { MouseClick(form.CancelBtn); }), mrCancel);
}

// Saving is answered with mrYes, not mrOk, and declining with mrCancel; a caller has to compare
// with these values.
TEST(UlozitKonfiguraciFormTest, SaveOrNot) {
  TUlozitKonfiguraciForm form;
  EXPECT_EQ(form.windowTitle(), "Upozornění");
  EXPECT_EQ(form.size(), QSize(438, 157));
  EXPECT_EQ(form.Label1->text(),
            "Doporučujeme uložit načtenou konfiguraci\nještě předtím, než začnete provádět změny.");
  EXPECT_EQ(form.BitBtn1->text(), "Uložit");
  EXPECT_EQ(form.BitBtn2->text(), "Neukládat");
  EXPECT_FALSE(form.Image1->pixmap().isNull());

  // Return sent to the form itself acts like the save button, so saving is the answer the keyboard
  // gives by default.
  EXPECT_EQ(RunModal(form, [&] { KeyClick(&form, Qt::Key_Return); }), mrYes);
  EXPECT_EQ(RunModal(form, [&] { MouseClick(form.BitBtn1); }), mrYes);
  EXPECT_EQ(RunModal(form, [&] { MouseClick(form.BitBtn2); }), mrCancel);
  EXPECT_EQ(RunModal(form, [&] { KeyClick(&form, Qt::Key_Escape); }), mrCancel);
}

// The form is only constructed here, so these are its designed values before any show or layout.
TEST(WaitFormTest, Design) {
  TWaitForm form;
  EXPECT_EQ(form.windowTitle(), "Čekejte");
  EXPECT_EQ(form.size(), QSize(248, 61));
  EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(form.Label1->size(), QSize(233, 33));
  EXPECT_EQ(form.Label1->alignment(), Qt::AlignCenter);
}

}  // namespace
}  // namespace vemo
