// Qt's own dialogs speak Czech: the stock buttons of message boxes and input
// prompts, the file dialogs and the edit menu of text fields.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "buslink/ProgressUnit.h"
#include "buslink/QtLanguage.h"
#include "buslink/QtPorts.h"
#include "buslink/tests/support/WorkingFolder.h"

namespace vemo {
namespace {

class CzechLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(UseCzechLanguage(*QCoreApplication::instance())); }

  // Runs `read` on the modal dialog of type D the next call opens, then
  // rejects it so a failing test cannot hang.
  template <typename D, typename Read>
  void OnDialog(Read read) {
    QTimer::singleShot(0, [read] {
      auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
      if (d) {
        read(*d);
        d->reject();
      } else {
        ADD_FAILURE() << "no dialog open";
        if (auto* w = QApplication::activeModalWidget()) w->close();
      }
    });
  }

  static QStringList ButtonTexts(QWidget& w) {
    QStringList texts;
    for (auto* b : w.findChildren<QPushButton*>()) texts << b->text().remove('&');
    texts.sort();
    return texts;
  }

  QtUi ui;
};

TEST_F(CzechLanguageTest, MessageBoxButtonsAreCzech) {
  struct Row {
    unsigned buttons;
    QStringList texts;
  };
  const Row rows[] = {
      {mbYes | mbNo, {"Ano", "Ne"}},
      {mbOK | mbCancel, {"OK", "Zrušit"}},
      {mbAbort, {"Zrušit"}},
      {mbCancel, {"Zrušit"}},
  };
  for (const Row& r : rows) {
    QStringList shown;
    QString title;
    OnDialog<QMessageBox>([&](QMessageBox& box) {
      shown = ButtonTexts(box);
      title = box.windowTitle();
    });
    ui.MessageBox(MsgKind::Warning, "Zpráva", r.buttons);
    QStringList want = r.texts;
    want.sort();
    EXPECT_EQ(shown, want);
    EXPECT_EQ(title, "Varování");
  }
}

TEST_F(CzechLanguageTest, BoxWithoutKindCarriesTheProgramsTitle) {
  QString title;
  OnDialog<QMessageBox>([&](QMessageBox& box) { title = box.windowTitle(); });
  ui.MessageBox(MsgKind::Plain, "Soubor nápovědy nebyl nalezen", mbOK);
  EXPECT_EQ(title, "Konfigurátor Vemo");
}

// A question asked from a service window opened with exec() opens above
// that window, so the window stays in front once it is answered.
TEST_F(CzechLanguageTest, BoxesAndPromptsOpenAboveTheWindowThatIsModal) {
  QWidget main;
  ui.parent = &main;
  QDialog service;
  QWidget* boxOwner = nullptr;
  QWidget* promptOwner = nullptr;
  QTimer::singleShot(0, &service, [&] {
    OnDialog<QMessageBox>([&](QMessageBox& box) { boxOwner = box.parentWidget(); });
    ui.MessageBox(MsgKind::Warning, "Zpráva", mbOK);
    OnDialog<QInputDialog>([&](QInputDialog& d) { promptOwner = d.parentWidget(); });
    std::string value;
    ui.PromptText("Měření vzdáleného přeslechu", "Zadejte ID vzdáleného zařízení", value);
    service.accept();
  });
  service.exec();
  EXPECT_EQ(boxOwner, &service);
  EXPECT_EQ(promptOwner, &service);
  // With no window modal, above the main window.
  OnDialog<QMessageBox>([&](QMessageBox& box) { boxOwner = box.parentWidget(); });
  ui.MessageBox(MsgKind::Warning, "Zpráva", mbOK);
  EXPECT_EQ(boxOwner, &main);
  ui.parent = nullptr;
}

// A device form is a window of its own: a box from its command opens above
// it, so the main window does not come up over the form once it is answered.
// A click in the progress window or in a box does not move the boxes there,
// and a form minimised or hidden since gives them back to the main window.
TEST_F(CzechLanguageTest, ABoxOpensAboveTheFormTheUserWorksIn) {
  QWidget main;
  ui.parent = &main;
  main.show();
  auto click = [](QWidget& w) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
  };
  QWidget* boxOwner = nullptr;
  auto owner = [&] {
    OnDialog<QMessageBox>([&](QMessageBox& box) {
      click(box);
      boxOwner = box.parentWidget();
    });
    ui.MessageBox(MsgKind::Error, "Chyba při práci s kartou", mbAbort);
    return boxOwner;
  };
  EXPECT_EQ(owner(), &main);
  QWidget form;
  form.show();
  click(form);
  EXPECT_EQ(owner(), &form);
  EXPECT_EQ(owner(), &form);  // the click in the last box left it there
  TProgressForm progress;
  progress.show();
  click(progress);
  EXPECT_EQ(owner(), &form);
  form.showMinimized();
  EXPECT_EQ(owner(), &main);
  form.showNormal();
  EXPECT_EQ(owner(), &form);
  form.hide();
  EXPECT_EQ(owner(), &main);
  ui.parent = nullptr;
}

TEST_F(CzechLanguageTest, InputPromptButtonsAreCzech) {
  QStringList shown;
  int width = 0;
  OnDialog<QInputDialog>([&](QInputDialog& d) {
    shown = ButtonTexts(d);
    width = d.width();
  });
  std::string value = "x";
  EXPECT_FALSE(ui.PromptText("Přejmenovat", "Zadejte nový název souboru ve formátu 8.3", value));
  EXPECT_EQ(shown, (QStringList{"OK", "Zrušit"}));
  EXPECT_GE(width, 360) << "room for the question and a typed name";
}

TEST_F(CzechLanguageTest, FileDialogsAreCzechAndTitled) {
  testing::WorkingFolder folder;
  struct Row {
    bool save;
    std::string title;
    QString wantTitle;
    QString acceptText;
  };
  const Row rows[] = {
      {false, "", "Otevřít soubor", "Otevřít"},
      {true, "", "Uložit soubor", "Uložit"},
      {true, "Uložit melodii", "Uložit melodii", "Uložit"},
  };
  for (const Row& r : rows) {
    QString title, accept, lookIn, fileName, fileType;
    OnDialog<QFileDialog>([&](QFileDialog& d) {
      title = d.windowTitle();
      if (auto* box = d.findChild<QDialogButtonBox*>())
        if (auto* b = box->button(QDialogButtonBox::Open); b) accept = b->text().remove('&');
      if (auto* box = d.findChild<QDialogButtonBox*>())
        if (auto* b = box->button(QDialogButtonBox::Save); b) accept = b->text().remove('&');
      if (auto* l = d.findChild<QLabel*>("lookInLabel")) lookIn = l->text().remove('&');
      if (auto* l = d.findChild<QLabel*>("fileNameLabel")) fileName = l->text().remove('&');
      if (auto* l = d.findChild<QLabel*>("fileTypeLabel")) fileType = l->text().remove('&');
    });
    FileDialogRequest req;
    req.title = r.title;
    req.initialDir = folder.Path().string();
    req.filter = "Melodie (*.mel)";
    std::string path;
    if (r.save)
      EXPECT_FALSE(ui.SaveFileDialog(req, path));
    else
      EXPECT_FALSE(ui.OpenFileDialog(req, path));
    EXPECT_EQ(title, r.wantTitle);
    EXPECT_EQ(accept, r.acceptText);
    EXPECT_EQ(lookIn, "Hledat v:");
    EXPECT_EQ(fileName, "Název souboru:");
    EXPECT_EQ(fileType, "Soubory typu:");
  }
}

TEST_F(CzechLanguageTest, TextFieldMenuIsCzech) {
  QLineEdit edit("text");
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList items;
  for (auto* a : menu->actions())
    if (!a->isSeparator()) items << a->text().section('\t', 0, 0).remove('&');
  EXPECT_TRUE(items.contains("Zpět")) << items.join(", ").toStdString();
  EXPECT_TRUE(items.contains("Vyjmout")) << items.join(", ").toStdString();
  EXPECT_TRUE(items.contains("Kopírovat")) << items.join(", ").toStdString();
  EXPECT_TRUE(items.contains("Vložit")) << items.join(", ").toStdString();
  EXPECT_FALSE(items.contains("Select All"));
}

}  // namespace
}  // namespace vemo
