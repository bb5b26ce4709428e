// Every form of the program, in the start-up order: the program creates them
// from this table, and the tests walk it to check every window.
#include "mainwindow/ProgramForms.h"

#include <QString>

#include "buslink/CodeTable.h"
#include "buslink/FirmwareUnit.h"
#include "buslink/Hardware.h"
#include "buslink/HesloUnit.h"
#include "buslink/InvertovatSpektrumUnit.h"
#include "buslink/Nastavenikonf2Unit.h"
#include "buslink/NotaUnit.h"
#include "buslink/OpravneniUnit.h"
#include "buslink/ProgressUnit.h"
#include "buslink/QtDialogPorts.h"
#include "buslink/QtLanguage.h"
#include "buslink/QtPorts.h"
#include "buslink/SelectUnit.h"
#include "buslink/SpojeniUnit.h"
#include "buslink/TextEditUnit.h"
#include "buslink/UlozitKonfiguraciUnit.h"
#include "buslink/VyberZvukuUnit.h"
#include "buslink/WaitUnit.h"
#include "buslink/ZadatVyrazSpektrumUnit.h"
#include "devices/access/CteckaBTServisUnit.h"
#include "devices/access/CteckaBTUnit.h"
#include "devices/access/CteckaMifareKXServisUnit.h"
#include "devices/access/CteckaMifareKXUnit.h"
#include "devices/access/CteckaRFIDKXServisUnit.h"
#include "devices/access/CteckaRFIDKXUnit.h"
#include "devices/access/PristupRDUnit.h"
#include "devices/access/PristupSDUnit.h"
#include "devices/access/PruvodceVytvorenimKartyUnit.h"
#include "devices/access/RozhraniCteckyServisUnit.h"
#include "devices/access/RozhraniCteckyUnit.h"
#include "devices/access/SeznamCipuUnit.h"
#include "devices/access/VyberDnuUnit.h"
#include "devices/kxpanel/GensaLorvinKXServisUnit.h"
#include "devices/kxpanel/GensaLorvinKXUnit.h"
#include "devices/kxpanel/KXLogUnit.h"
#include "devices/kxpanel/PristupKXSDUnit.h"
#include "devices/kxpanel/PristupKXUnit.h"
#include "devices/other/AnyDeviceServisUnit.h"
#include "devices/other/AnyDeviceUnit.h"
#include "devices/other/BranaUnit.h"
#include "devices/other/DornUnit.h"
#include "devices/other/GSM2.h"
#include "devices/other/GSM2Unit.h"
#include "devices/other/GSMServisUnit.h"
#include "devices/other/GSMUnit.h"
#include "devices/other/GXLUnit.h"
#include "devices/other/KameraUnit.h"
#include "devices/other/OpenThermUnit.h"
#include "devices/other/RU5Unit.h"
#include "devices/other/RU6Unit.h"
#include "devices/other/SeznamGSMUnit.h"
#include "devices/other/ZdrojCasuUnit.h"
#include "devices/other/ZdrojStavUnit.h"
#include "devices/other/ZdrojUnit.h"
#include "devices/panels/AkceUnit.h"
#include "devices/panels/DvereUnit.h"
#include "devices/panels/Gensa6PServisUnit.h"
#include "devices/panels/Gensa6PUnit.h"
#include "devices/panels/Gensa7YServisUnit.h"
#include "devices/panels/Gensa7YUnit.h"
#include "devices/panels/GensaBixServisUnit.h"
#include "devices/panels/GensaBixUnit.h"
#include "devices/panels/GensaBixVovuServisUnit.h"
#include "devices/panels/GensaBixVovuUnit.h"
#include "devices/panels/GensaLorvinServisUnit.h"
#include "devices/panels/GensaLorvinUnit.h"
#include "devices/panels/GensaZRServisUnit.h"
#include "devices/panels/GensaZRUnit.h"
#include "devices/panels/KeyboardReconfigUnit.h"
#include "devices/panels/NastaveniJmenovkyUnit.h"
#include "devices/panels/NastavitI2CTlacitkaUnit.h"
#include "devices/panels/TextLogUnit.h"
#include "devices/panels/VytvoreniSeznamuJmenovekUnit.h"
#include "devices/panels/VyzvaneniGensaUnit.h"
#include "devices/panels/iButtonUnit.h"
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
#include "mainwindow/AboutUnit.h"
#include "mainwindow/FormsUnit.h"
#include "mainwindow/MainModel.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/PridatUnit.h"
#include "mainwindow/ProgramFamilies.h"
#include "tools/AudioAnalyzerUnit.h"
#include "tools/AutoSendUnit.h"
#include "tools/CryptUnit.h"
#include "tools/EEPROMUnit.h"
#include "tools/HexDecUnit.h"
#include "tools/I2CAnalyzerUnit.h"
#include "tools/OsciloskopUnit.h"
#include "tools/SPIUnit.h"
#include "tools/ServisControlUnit.h"
#include "tools/TesterSelectCommandUnit.h"
#include "tools/TesterUnit.h"
#include "tools/VoltmetrUnit.h"
#include "tools/VykazUnit.h"
#include "tools/VysledkyAkustikyUnit.h"
#include "tools/ZmeritLinkuUnit.h"

namespace vemo {
namespace {

// The forms that exist, one line each, at their place in kFormOrder.
const FormFactory kForms[] = {
    {"TMainForm", &MakeForm<TMainForm, &MainForm>},
    {"TDvereForm", &MakeForm<TDvereForm, &DvereForm>},
    {"TPridatForm", &MakeForm<TPridatForm, &PridatForm>},
    {"TNotaForm", &MakeForm<TNotaForm, &NotaForm>},
    {"TProgressForm", &MakeForm<TProgressForm, &ProgressForm>},
    {"TSpojeniForm", &MakeForm<TSpojeniForm, &SpojeniForm>},
    {"TWaitForm", &MakeForm<TWaitForm, &WaitForm>},
    {"TiButtonForm", &MakeForm<TiButtonForm, &iButtonForm>},
    {"TGensa7YForm", &MakeForm<TGensa7YForm, &Gensa7YForm>},
    {"TGensa7YServisForm",
     &MakeForm<TGensa7YServisForm, &Gensa7YServisForm>},
    {"TKeyboardReconfigForm",
     &MakeForm<TKeyboardReconfigForm, &KeyboardReconfigForm>},
    {"TGensa6PForm", &MakeForm<TGensa6PForm, &Gensa6PForm>},
    {"TGensa6PServisForm",
     &MakeForm<TGensa6PServisForm, &Gensa6PServisForm>},
    {"TZdrojForm", &MakeForm<TZdrojForm, &ZdrojForm>},
    {"TKameraForm", &MakeForm<TKameraForm, &KameraForm>},
    {"TBranaForm", &MakeForm<TBranaForm, &BranaForm>},
    {"TZdrojCasuForm", &MakeForm<TZdrojCasuForm, &ZdrojCasuForm>},
    {"TRU5Form", &MakeForm<TRU5Form, &RU5Form>},
    {"TGXLForm", &MakeForm<TGXLForm, &GXLForm>},
    {"TCteckaRFIDForm", &MakeForm<TCteckaRFIDForm, &CteckaRFIDForm>},
    {"TCteckaPN512Form", &MakeForm<TCteckaPN512Form, &CteckaPN512Form>},
    {"TVyberDnuForm", &MakeForm<TVyberDnuForm, &VyberDnuForm>},
    {"TPruvodceVytvorenimKartyForm",
     &MakeForm<TPruvodceVytvorenimKartyForm, &PruvodceVytvorenimKartyForm>},
    {"TSeznamCipuForm", &MakeForm<TSeznamCipuForm, &SeznamCipuForm>},
    {"TCteckaMifareKXForm",
     &MakeForm<TCteckaMifareKXForm, &CteckaMifareKXForm>},
    {"TCteckaBTForm", &MakeForm<TCteckaBTForm, &CteckaBTForm>},
    {"TRozhraniCteckyForm",
     &MakeForm<TRozhraniCteckyForm, &RozhraniCteckyForm>},
    {"TRozhraniCteckyServisForm",
     &MakeForm<TRozhraniCteckyServisForm, &RozhraniCteckyServisForm>},
    {"TRU6Form", &MakeForm<TRU6Form, &RU6Form>},
    {"TDornForm", &MakeForm<TDornForm, &DornForm>},
    {"TZdrojStavForm", &MakeForm<TZdrojStavForm, &ZdrojStavForm>},
    {"TI2CTlacitkaForm", &MakeForm<TI2CTlacitkaForm, &I2CTlacitkaForm>},
    {"TAkceForm", &MakeForm<TAkceForm, &AkceForm>},
    {"TAudioAnalyzerForm",
     &MakeForm<TAudioAnalyzerForm, &AudioAnalyzerForm>},
    {"TGensaLorvinForm", &MakeForm<TGensaLorvinForm, &GensaLorvinForm>},
    {"TGensaLorvinServisForm",
     &MakeForm<TGensaLorvinServisForm, &GensaLorvinServisForm>},
    {"TAnyDeviceForm", &MakeForm<TAnyDeviceForm, &AnyDeviceForm>},
    {"TAnyDeviceServisForm",
     &MakeForm<TAnyDeviceServisForm, &AnyDeviceServisForm>},
    {"TServisControlForm", &MakeForm<TServisControlForm, &ServisControlForm>},
    {"TZmeritLinkuForm", &MakeForm<TZmeritLinkuForm, &ZmeritLinkuForm>},
    {"TVykazForm", &MakeForm<TVykazForm, &VykazForm>},
    {"TVoltmetrForm", &MakeForm<TVoltmetrForm, &VoltmetrForm>},
    {"TOsciloskop", &MakeForm<TOsciloskop, &Osciloskop>},
    {"TVysledkyAkustikyForm",
     &MakeForm<TVysledkyAkustikyForm, &VysledkyAkustikyForm>},
    {"TSeznamGSMForm", &MakeForm<TSeznamGSMForm, &SeznamGSMForm>},
    {"TGSMServisForm", &MakeForm<TGSMServisForm, &GSMServisForm>},
    {"TGSMForm", &MakeForm<TGSMForm, &GSMForm>},
    {"TGSM2Form", &MakeForm<TGSM2Form, &GSM2Form>},
    {"TTelefonForm", &MakeForm<TTelefonForm, &TelefonForm>},
    {"TPristupRDForm", &MakeForm<TPristupRDForm, &PristupRDForm>},
    {"TPristupSDForm", &MakeForm<TPristupSDForm, &PristupSDForm>},
    {"TNastaveniJmenovkyForm",
     &MakeForm<TNastaveniJmenovkyForm, &NastaveniJmenovkyForm>},
    {"TVytvoreniSeznamuJmenovekForm",
     &MakeForm<TVytvoreniSeznamuJmenovekForm, &VytvoreniSeznamuJmenovekForm>},
    {"TVemoZezorirudivi2SetForm",
     &MakeForm<TVemoZezorirudivi2SetForm, &VemoZezorirudivi2SetForm>},
    {"TLorvinFarelForm", &MakeForm<TLorvinFarelForm, &LorvinFarelForm>},
    {"TLorvinFarelServisForm",
     &MakeForm<TLorvinFarelServisForm, &LorvinFarelServisForm>},
    {"TNerdaRK14ServisForm",
     &MakeForm<TNerdaRK14ServisForm, &NerdaRK14ServisForm>},
    {"TBastraLorvinForm", &MakeForm<TBastraLorvinForm, &BastraLorvinForm>},
    {"TCorselLorvinForm", &MakeForm<TCorselLorvinForm, &CorselLorvinForm>},
    {"TAboutForm", &MakeForm<TAboutForm, &AboutForm>},
    {"TOpravneniForm", &MakeForm<TOpravneniForm, &OpravneniForm>},
    {"TVyberZvukuForm", &MakeForm<TVyberZvukuForm, &VyberZvukuForm>},
    {"TTextEditForm", &MakeForm<TTextEditForm, &TextEditForm>},
    {"TTextLogForm", &MakeForm<TTextLogForm, &TextLogForm>},
    {"TTesterCommandSelectForm",
     &MakeForm<TTesterCommandSelectForm, &TesterCommandSelectForm>},
    {"TTesterForm", &MakeForm<TTesterForm, &TesterForm>},
    {"THexDecForm", &MakeForm<THexDecForm, &HexDecForm>},
    {"TEncryptForm", &MakeForm<TEncryptForm, &EncryptForm>},
    {"TAutoSendForm", &MakeForm<TAutoSendForm, &AutoSendForm>},
    {"TGensaLorvinKXForm",
     &MakeForm<TGensaLorvinKXForm, &GensaLorvinKXForm>},
    {"TGensaLorvinKXServisForm",
     &MakeForm<TGensaLorvinKXServisForm, &GensaLorvinKXServisForm>},
    {"TPristupKXForm", &MakeForm<TPristupKXForm, &PristupKXForm>},
    {"TPristupKXSDForm", &MakeForm<TPristupKXSDForm, &PristupKXSDForm>},
    {"TKXLogForm", &MakeForm<TKXLogForm, &KXLogForm>},
    {"THesloForm",
     [] {
       // Offers the default device password, read from the settings at start-up.
       HesloForm =
           new THesloForm(QString::fromStdString(Cipher().DefaultPassword));
       // This row is a lambda because the THesloForm constructor takes the password as an
       // argument, which the MakeForm rows have no place for. The password is fetched when the row
       // is run, not when the table is built, so the settings must be loaded before the forms are
       // created; otherwise the dialog is built with whatever DefaultPassword holds at that
       // moment. The text is converted into a QString of its own, so a later change of
       // DefaultPassword does not alter what was passed here. The cast makes the lambda return
       // QWidget* instead of THesloForm*, the common base of the forms in this table.
       return static_cast<QWidget*>(HesloForm.Raw());
     }},
    {"TUlozitKonfiguraciForm",
     &MakeForm<TUlozitKonfiguraciForm, &UlozitKonfiguraciForm>},
    {"TInvertovatSpektrumForm",
     &MakeForm<TInvertovatSpektrumForm, &InvertovatSpektrumForm>},
    {"TZadatVyrazSpektrumForm",
     &MakeForm<TZadatVyrazSpektrumForm, &ZadatVyrazSpektrumForm>},
    {"TCteckaRFIDKXForm", &MakeForm<TCteckaRFIDKXForm, &CteckaRFIDKXForm>},
    {"TSelectForm", &MakeForm<TSelectForm, &SelectForm>},
    {"TFirmwareForm", &MakeForm<TFirmwareForm, &FirmwareForm>},
    {"TNerdaRK14Form", &MakeForm<TNerdaRK14Form, &NerdaRK14Form>},
    {"TGensaBixForm", &MakeForm<TGensaBixForm, &GensaBixForm>},
    {"TGensaBixVovuForm", &MakeForm<TGensaBixVovuForm, &GensaBixVovuForm>},
    {"TVyzvaneniGensaForm",
     &MakeForm<TVyzvaneniGensaForm, &VyzvaneniGensaForm>},
    {"TGensaBixServisForm",
     &MakeForm<TGensaBixServisForm, &GensaBixServisForm>},
    {"TGensaZRForm", &MakeForm<TGensaZRForm, &GensaZRForm>},
    {"TGensaZRServisForm",
     &MakeForm<TGensaZRServisForm, &GensaZRServisForm>},
    {"TGensaBixVovuServisForm",
     &MakeForm<TGensaBixVovuServisForm, &GensaBixVovuServisForm>},
    {"TBastraBixForm", &MakeForm<TBastraBixForm, &BastraBixForm>},
    {"TTelefonBixForm23", &MakeForm<TTelefonBixForm23, &TelefonBixForm23>},
    {"TTelefonBixVovu23ServisForm",
     [] {
       // The global reference is set before anything else, so the form can already be reached
       // through TelefonBixVovu23ServisForm while the binding below runs, and the binding itself
       // takes the form from there. Each run of this row builds another form and points the
       // reference at the new one, so the row is meant to be run once per start-up. MakeForm would
       // not do here, because this form has to be connected to a second one right after it is
       // built.
       TelefonBixVovu23ServisForm = new TTelefonBixVovu23ServisForm();
       // The binding needs both forms, and it dereferences both pointers, so it is skipped while
       // TelefonBixForm23 is empty. This makes the order of the rows matter: TTelefonBixForm23
       // stands directly above, so in a full start-up it has had its turn when this row runs. If
       // this row were moved above it, the test would fail without any message and the service
       // form would stay unbound, since nothing later in this table makes up for it. The same
       // happens when a caller runs this row alone, without the one above.
       if (TelefonBixForm23)
         BindTelefonBix23Servis(*TelefonBixForm23.Raw(), *TelefonBixVovu23ServisForm.Raw());
       // The form is returned whether or not it was bound, so a caller that walks the table gets a
       // widget from this row in both cases. It is the same object the global reference holds, not
       // a second one; code that deletes it through the returned pointer has to think of that
       // reference too. As in the THesloForm row, the cast fixes the return type of the lambda to
       // QWidget*; without it the type would be deduced as TTelefonBixVovu23ServisForm*.
       return static_cast<QWidget*>(TelefonBixVovu23ServisForm.Raw());
     }},
    {"TTelefonKeyForm", &MakeForm<TTelefonKeyForm, &TelefonKeyForm>},
    {"TBastraLorvinServisForm",
     &MakeForm<TBastraLorvinServisForm, &BastraLorvinServisForm>},
    {"TCorselLorvinServisForm",
     &MakeForm<TCorselLorvinServisForm, &CorselLorvinServisForm>},
    {"TNB4Form", &MakeForm<TNB4Form, &NB4Form>},
    {"TOpenThermForm", &MakeForm<TOpenThermForm, &OpenThermForm>},
    {"TEEPROMForm", &MakeForm<TEEPROMForm, &EEPROMForm>},
    {"TI2CAnalyzer", &MakeForm<TI2CAnalyzer, &I2CAnalyzer>},
    {"TSPIForm", &MakeForm<TSPIForm, &SPIForm>},
    {"TCteckaPN512ServisForm",
     &MakeForm<TCteckaPN512ServisForm, &CteckaPN512ServisForm>},
    {"TCteckaBTServisForm",
     &MakeForm<TCteckaBTServisForm, &CteckaBTServisForm>},
    {"TCteckaMifareKXServisForm",
     &MakeForm<TCteckaMifareKXServisForm, &CteckaMifareKXServisForm>},
    {"TCteckaRFIDKXServisForm",
     &MakeForm<TCteckaRFIDKXServisForm, &CteckaRFIDKXServisForm>},
};

}  // namespace

// Hands out a view of kForms, not a copy. The array has static storage, so the span stays valid
// until the program ends, and its length follows from the array: adding a row needs no count to be
// changed. Calling this creates no form; that happens when the caller runs the function of a row,
// going from the first to the last so that rows relying on earlier ones find them. The name in a
// row is a plain string that the compiler does not compare with the class beside it, so renaming a
// form means changing both.
std::span<const FormFactory> ProgramForms() { return kForms; }

}  // namespace vemo
