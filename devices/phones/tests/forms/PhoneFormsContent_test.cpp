// The phone forms made as start-up makes them: no controls until a form is
// first shown or used. The event loop running, hiding every device form,
// asking whether a phone form is open and binding the Bix 23 service window
// build none of them; a click on an entry, or one form opening another,
// builds what it shows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "devices/phones/BastraLorvinServisUnit.h"
#include "devices/phones/BastraLorvinUnit.h"
#include "devices/phones/CorselLorvinServisUnit.h"
#include "devices/phones/CorselLorvinUnit.h"
#include "devices/phones/LorvinFarelServisUnit.h"
#include "devices/phones/LorvinFarelUnit.h"
#include "devices/phones/NB4Unit.h"
#include "devices/phones/NerdaRK14ServisUnit.h"
#include "devices/phones/NerdaRK14Unit.h"
#include "devices/phones/TelefonBixUnit23.h"
#include "devices/phones/TelefonBixVovuServisUnit.h"
#include "devices/phones/TelefonKeyTestUnit.h"
#include "devices/phones/TelefonUnit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"

namespace vemo {
namespace {

// A form made deferred and made the program's; `clear` forgets it again.
struct DeferredForm {
  std::unique_ptr<QWidget> form;
  std::function<void()> clear;
};

// The variable is captured by reference, so it must outlive the returned record, as the
// program-wide form variables do. The concrete pointer goes to the variable first, because the
// record keeps the form just as a QWidget.
template <class T>
DeferredForm MakeDeferred(FormRef<T>& var) {
  auto* form = new T();
  var = form;
  return {std::unique_ptr<QWidget>(form), [&var] { var = nullptr; }};
}

// Holds the phone forms in their deferred state and lets a test ask which of them have built their
// controls. Reading a form variable through Raw() leaves the form as it is, while using it with ->
// builds it, so tests pick between the two with care.
class PhoneFormsContentTest : public testing::DeviceListFixture {
 protected:
  // Kept in creation order, which is also the order of the names Built() returns.
  std::vector<DeferredForm> forms;

  void SetUp() override {
    DeviceListFixture::SetUp();
    // The last test adds an entry of type 26, so that type has to be known.
    Hw().DevTypes.push_back({26, "Lorvin Farel", "LF"});
    RegisterTelefonFamily();
    RegisterLorvinFarelFamily();
    RegisterNerdaRK14Family();
    RegisterNB4Family();
    RegisterTelefonBixFamily();
    // Deferral is on just while these forms are constructed; a form made after it is switched off
    // again gets its controls at once.
    SetFormContentDeferred(true);
    forms.push_back(MakeDeferred(TelefonForm));
    forms.push_back(MakeDeferred(TelefonKeyForm));
    forms.push_back(MakeDeferred(LorvinFarelForm));
    forms.push_back(MakeDeferred(LorvinFarelServisForm));
    forms.push_back(MakeDeferred(NerdaRK14ServisForm));
    forms.push_back(MakeDeferred(BastraLorvinForm));
    forms.push_back(MakeDeferred(CorselLorvinForm));
    forms.push_back(MakeDeferred(NerdaRK14Form));
    forms.push_back(MakeDeferred(BastraBixForm));
    forms.push_back(MakeDeferred(TelefonBixForm23));
    forms.push_back(MakeDeferred(TelefonBixVovu23ServisForm));
    forms.push_back(MakeDeferred(BastraLorvinServisForm));
    forms.push_back(MakeDeferred(CorselLorvinServisForm));
    forms.push_back(MakeDeferred(NB4Form));
    SetFormContentDeferred(false);
  }
  void TearDown() override {
    // All variables are forgotten before the first form is destroyed, so no destructor can reach
    // another form that is already gone.
    for (DeferredForm& m : forms) m.clear();
    forms.clear();
    DeviceListFixture::TearDown();
  }
  std::vector<std::string> Built() const {
    std::vector<std::string> built;
    for (const DeferredForm& m : forms)
      if (!FormContentPending(*m.form)) built.push_back(m.form->objectName().toStdString());
    return built;
  }
};

TEST_F(PhoneFormsContentTest, HidingAndAskingBuildNoForm) {
  // Gives anything the constructors queued a chance to run, since that too must not build a form.
  QCoreApplication::processEvents();
  HideDeviceForms();
  EXPECT_FALSE(PhoneFormVisible());
  EXPECT_EQ(Built(), std::vector<std::string>{});
  // Checks the widgets themselves besides the pending flag: an unbuilt form has no child widgets.
  for (const DeferredForm& m : forms) EXPECT_TRUE(m.form->findChildren<QWidget*>().isEmpty());
}

TEST_F(PhoneFormsContentTest, TheBix23ServiceBindingBuildsNeitherFormAndHoldsOnceBuilt) {
  BindTelefonBix23Servis(*TelefonBixForm23.Raw(), *TelefonBixVovu23ServisForm.Raw());
  EXPECT_EQ(Built(), std::vector<std::string>{});
  // Built later, the form's Servis is enabled as that of a form bound built.
  EXPECT_TRUE(TelefonBixForm23->ServisBtn->isEnabled());
  // Building the phone form must not pull in the service window bound to it.
  EXPECT_TRUE(FormContentPending(*TelefonBixVovu23ServisForm.Raw()));
  bool shown = false;
  // OpenServis returns once the window closes, so the check and the click on Konec are queued
  // first. Raw() is used inside so that the check itself can't be what builds the controls.
  QTimer::singleShot(0, TelefonBixVovu23ServisForm.Raw(), [&] {
    shown = TelefonBixVovu23ServisForm.Raw()->isVisible() &&
            TelefonBixVovu23ServisForm.Raw()->KonecBtn != nullptr;
    TelefonBixVovu23ServisForm.Raw()->KonecBtn->click();
  });
  TelefonBixForm23.Raw()->OpenServis(45, 70, "");
  EXPECT_TRUE(shown);
}

TEST_F(PhoneFormsContentTest, AClickOnAnEntryBuildsAndShowsOnlyItsForm) {
  struct Row {
    int32_t typ;
    const char* form;
  };
  for (const Row& row : {Row{9, "TelefonForm"}, Row{70, "TelefonBixForm23"}}) {
    SCOPED_TRACE(row.form);
    // The IDs differ by type: 40 + 9 % 10 is 49 and 40 + 70 % 10 is 40.
    form->SetVypisItemIndex(form->AddDevice(40 + row.typ % 10, row.typ));
    form->VypisClick();
    const std::vector<std::string> built = Built();
    ASSERT_FALSE(built.empty());
    // Built() follows creation order, not build order. The last name is the newest form here
    // because SetUp makes TelefonForm before TelefonBixForm23; rows in the other order would fail.
    EXPECT_EQ(built.back(), row.form);
    for (const DeferredForm& m : forms)
      if (m.form->objectName() == row.form) {
        EXPECT_TRUE(m.form->isVisible());
        EXPECT_EQ(m.form->findChild<QLineEdit*>("IDEdit")->text().toStdString(),
                  std::to_string(40 + row.typ % 10));
      }
  }
  EXPECT_EQ(Built(), (std::vector<std::string>{"TelefonForm", "TelefonBixForm23"}));
}

TEST_F(PhoneFormsContentTest, AServiceWindowOpenedFromItsPhoneFormIsBuiltFirst) {
  form->SetVypisItemIndex(form->AddDevice(30, 26));
  form->VypisClick();
  // The service window is still unbuilt at this point. Its edit can show 77 only if its controls
  // exist by the time the phone form hands the value over.
  LorvinFarelForm->HlasitostAECEdit->setText("77");
  std::string aec;
  QTimer::singleShot(0, LorvinFarelServisForm.Raw(), [&] {
    aec = LorvinFarelServisForm.Raw()->HlasitostAECEdit->text().toStdString();
    // Closes the modal window, without which the click on ServisBtn would not return.
    LorvinFarelServisForm.Raw()->reject();
  });
  LorvinFarelForm->ServisBtn->click();
  EXPECT_EQ(aec, "77");
  EXPECT_EQ(LorvinFarelServisForm.Raw()->ID, 30);
}

}  // namespace
}  // namespace vemo
