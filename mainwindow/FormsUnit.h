// The main block: every form of the program is created once, in a fixed
// order, the forms created before the rescale are scaled to the screen's
// density, then the last seven forms follow. Forms that have not landed yet
// are simply absent from the table that main.cpp passes in.
#pragma once

#include <QObject>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace vemo {

// Creation order of every form. The first kScaledFormCount are created before
// the DPI option is applied; the last kLateFormCount after it, never scaled.
inline constexpr std::array<const char*, 104> kFormOrder = {
    // --- created before the rescale
    "TMainForm", "TDvereForm", "TPridatForm", "TNotaForm", "TProgressForm", "TSpojeniForm",
    "TWaitForm", "TTelefonKeyForm", "TiButtonForm", "TGensa7YForm", "TGensa7YServisForm",
    "TKeyboardReconfigForm", "TEEPROMForm", "TOsciloskop", "TI2CAnalyzer", "TKameraForm",
    "TGensa6PForm", "TGensa6PServisForm", "TZdrojForm", "TZdrojStavForm", "TI2CTlacitkaForm",
    "TAkceForm", "TBastraLorvinForm", "TBranaForm", "TAudioAnalyzerForm", "TGensaLorvinForm",
    "TPristupRDForm", "TTelefonForm", "TPristupSDForm", "TTextLogForm", "TBastraLorvinServisForm",
    "TGensaLorvinServisForm", "TAnyDeviceForm", "TRU5Form", "TBastraBixForm", "TGensaBixForm",
    "TVyzvaneniGensaForm", "TZdrojCasuForm", "TGensaBixServisForm", "TGSMForm", "TSeznamGSMForm",
    "TVemoZezorirudivi2SetForm", "TGensaZRForm", "TGensaZRServisForm", "TGSM2Form",
    "TGSMServisForm", "TServisControlForm", "TGensaBixVovuForm", "TGensaBixVovuServisForm",
    "TGXLForm", "TAnyDeviceServisForm", "TZmeritLinkuForm", "TLorvinFarelForm",
    "TLorvinFarelServisForm", "TVykazForm", "TOpenThermForm", "TVoltmetrForm", "TAboutForm",
    "TRozhraniCteckyForm", "TCorselLorvinForm", "TCorselLorvinServisForm",
    "TRozhraniCteckyServisForm", "TCteckaPN512Form", "TVyberDnuForm",
    "TPruvodceVytvorenimKartyForm", "TCteckaPN512ServisForm", "TCteckaBTForm",
    "TCteckaBTServisForm", "TOpravneniForm", "TVysledkyAkustikyForm", "TVyberZvukuForm",
    "TCteckaRFIDForm", "TRU6Form", "TNastaveniJmenovkyForm", "TVytvoreniSeznamuJmenovekForm",
    "TSeznamCipuForm", "TDornForm", "TTextEditForm", "TTesterCommandSelectForm", "TTesterForm",
    "THexDecForm", "TEncryptForm", "TGensaLorvinKXForm", "TPristupKXForm", "TKXLogForm",
    "TGensaLorvinKXServisForm", "TNB4Form", "THesloForm", "TUlozitKonfiguraciForm",
    "TInvertovatSpektrumForm", "TZadatVyrazSpektrumForm", "TCteckaRFIDKXForm",
    "TCteckaMifareKXForm", "TCteckaMifareKXServisForm", "TCteckaRFIDKXServisForm",
    "TPristupKXSDForm", "TTelefonBixForm23",
    // --- created after the rescale
    "TTelefonBixVovu23ServisForm", "TSPIForm", "TAutoSendForm", "TSelectForm", "TFirmwareForm",
    "TNerdaRK14Form", "TNerdaRK14ServisForm"};
constexpr int kScaledFormCount = 97;
constexpr int kLateFormCount = 7;
static_assert(kScaledFormCount + kLateFormCount == int(kFormOrder.size()));

// Position of a form class in kFormOrder, or -1.
int FormSlot(std::string_view className);

// One landed form: its class name and the function that creates it and fills
// its program-wide variable.
struct FormFactory {
  const char* className;
  QWidget* (*create)();
};

// The usual factory: `Var` is the form's program-wide variable (a FormRef,
// or a plain pointer for a form that builds all of itself at once).
template <class T, auto* Var>
QWidget* MakeForm() {
  T* form = new T();
  *Var = form;
  // The variable never outlives its form: forms made after it (a second
  // start-up in one process) must not reach a deleted one.
  QObject::connect(form, &QObject::destroyed, [form] {
    if (*Var == form) *Var = nullptr;
  });
  return form;
}

// The screen's pixel density (the value compared with the design density) and
// its horizontal and vertical densities (the factors of the rescale).
struct ScreenDensity {
  int ppi = 96;
  int x = 96;
  int y = 96;
};
ScreenDensity CurrentScreenDensity();

// Rescales the position and size of `control` from `dpi` to the screen's
// density, then, recursively, the controls it contains. Nothing happens when
// `dpi` equals the screen's density.
void ScaleControl(QWidget& control, int dpi, const ScreenDensity& screen);
// ScaleControl on every form in `forms`, in order.
void ScaleForms(const std::vector<QWidget*>& forms, int dpi, const ScreenDensity& screen);

// The main block up to the message loop: creates the forms of `table` in
// kFormOrder (each form's creation handler runs before the next form exists;
// a form's content waits for its first show or use),
// reads the DPI option from `args` (the arguments after the program name),
// rescales the forms created so far unless the option is "noset", then creates
// the last seven. Returns the forms in creation order.
std::vector<QWidget*> CreateForms(std::span<const FormFactory> table,
                                  const std::vector<std::string>& args,
                                  const ScreenDensity& screen);

// Destroys the forms, the last created first.
void DestroyForms(std::vector<QWidget*>& forms);

}  // namespace vemo
