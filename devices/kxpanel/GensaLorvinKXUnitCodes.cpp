// The KX form's card lists: the access-list editor and the nameplate editor
// with this form's card routines, and the panel's logs in the log viewer.
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <climits>

#include "buslink/FieldsUnit.h"
#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "devices/common/CardFiles.h"
#include "devices/common/FormPageUnit.h"
#include "devices/kxpanel/GensaLorvinKXCard.h"
#include "devices/kxpanel/GensaLorvinKXCodes.h"
#include "devices/kxpanel/GensaLorvinKXCommands.h"
#include "devices/kxpanel/GensaLorvinKXUnit.h"
#include "devices/kxpanel/KXLog.h"
#include "devices/kxpanel/KXLogUnit.h"
#include "devices/kxpanel/PristupKXSDUnit.h"
#include "devices/panels/NastaveniJmenovkyUnit.h"

namespace vemo {

namespace {

// Connects the form's card buttons to two modal editors and the log viewer. The editors receive
// lambdas that lead back to this form's card methods, which pass the ID, the password field where
// it is needed and the grid or text on to the shared KX card routines. Both log buttons go through
// OpenLogs, which must succeed before any log is listed, read or erased. While logs are being
// processed the form is disabled, and the way out is through Finish.
constexpr const char* kPristupSDHelp = "GensaLorvinKX\\PristupSD.html";
constexpr char kCardSeparator = '/';

void Error(const std::string& text) {
  Ui().MessageBox(MsgKind::Error, text, mbAbort);
}

// Log sizes are summed in 64 bits but the gauge takes an int, so a sum of 3000000000 is shown as
// 2147483647 instead of wrapping to a negative number. Only the upper end is limited.
int ClampGauge(int64_t v) {
  return int(std::min<int64_t>(v, INT_MAX));
}

}  // namespace

void TGensaLorvinKXForm::BuildCardLists(FormPage& zaznamy) {
  KodyBtn->setToolTip(QString::fromUtf8("ID karet v paměti mikropočítače (omezené)"));
  KodySDBtn->setToolTip(QString::fromUtf8("ID karet na SD kartě (neomezené)"));
  ZobrazitZaznamyBtn = zaznamy.Button("Zobrazit záznamy", "ZobrazitZaznamyBtn");
  SmazatZaznamyBtn = zaznamy.Button("Smazat záznamy", "SmazatZaznamyBtn");
  UpravitJmenovkyBtn = zaznamy.Button("Upravit jmenovky", "UpravitJmenovkyBtn");
  connect(KodySDBtn, &QPushButton::clicked, this, &TGensaLorvinKXForm::KodySDBtnClick);
  connect(ZobrazitZaznamyBtn, &QPushButton::clicked, this,
          &TGensaLorvinKXForm::ZobrazitZaznamyBtnClick);
  connect(SmazatZaznamyBtn, &QPushButton::clicked, this,
          &TGensaLorvinKXForm::SmazatZaznamyBtnClick);
  connect(UpravitJmenovkyBtn, &QPushButton::clicked, this,
          &TGensaLorvinKXForm::UpravitJmenovkyBtnClick);
}

// The lambdas capture this form, so they are set just before the modal call and cleared right
// after it. The password is not handed over: each card method reads HesloCfgEdit when it is
// called.
void TGensaLorvinKXForm::KodySDBtnClick() {
  if (!PristupKXSDForm) return;
  TPristupKXSDForm& sd = *PristupKXSDForm;
  sd.PrecistKartu = [this](TPristupKX& Card, int32_t ID) { ReadPresentedCard(Card, ID); };
  sd.PrecistSD = [this](int32_t ID, KXSDAccessGrid& Grid) { ReadCodesFromSD(ID, Grid); };
  sd.ZapsatSD = [this](int32_t ID, KXSDAccessGrid& Grid) { WriteCodesToSD(ID, Grid); };
  // With no entry selected the editor keeps the ID it already had.
  if (const TZarizeni* e = Commands.SelectedEntry()) sd.IDZarizeni = e->ID;
  sd.HelpPage = kPristupSDHelp;
  sd.ShowModal();
  // The editor may not call this form once it is closed.
  sd.PrecistKartu = nullptr;
  sd.PrecistSD = nullptr;
  sd.ZapsatSD = nullptr;
}

// Works like KodySDBtnClick: the callbacks are valid only while the dialog is open and must be
// cleared once ShowModal returns.
void TGensaLorvinKXForm::UpravitJmenovkyBtnClick() {
  if (!NastaveniJmenovkyForm) return;
  TNastaveniJmenovkyForm& names = *NastaveniJmenovkyForm;
  names.OddelovacSD = kCardSeparator;
  names.ZapsatSouborSD = [this](int32_t ID, const std::string& FileName, const std::string& Text) {
    return WriteFileToSD(ID, FileName, Text);
  };
  names.PrecistJmenovkySD = [this](int32_t ID, std::string& FileName, std::string& Text) {
    return ReadNamesFromSD(ID, FileName, Text);
  };
  names.ShowModal();
  names.ZapsatSouborSD = nullptr;
  names.PrecistJmenovkySD = nullptr;
}

void TGensaLorvinKXForm::ReadPresentedCard(TPristupKX& Card, int32_t ID) {
  ReadKXPresentedCard(Card, ID, DeviceText(HesloCfgEdit));
}

// When the write reports a fault, its row and column are used to select that cell in the editor.
// Without a fault the selection is left alone.
void TGensaLorvinKXForm::WriteCodesToSD(int32_t ID, KXSDAccessGrid& Grid) {
  const auto fault = WriteKXCodesToSD(ID, DeviceText(HesloCfgEdit), Grid.rows);
  if (fault && PristupKXSDForm) PristupKXSDForm->SelectCell(fault->row, fault->column);
}

void TGensaLorvinKXForm::ReadCodesFromSD(int32_t ID, KXSDAccessGrid& Grid) {
  ReadKXCodesFromSD(ID, DeviceText(HesloCfgEdit), Grid.rows, Grid.mode, CardFiles);
}

bool TGensaLorvinKXForm::WriteFileToSD(int32_t ID, const std::string& FileName,
                                       const std::string& Text) {
  return WriteKXFileToSD(ID, FileName, Text);
}

bool TGensaLorvinKXForm::ReadNamesFromSD(int32_t ID, std::string& FileName, std::string& Text) {
  return ReadKXNamesFromSD(ID, FileName, Text);
}

int32_t TGensaLorvinKXForm::SumCodeFileSizes(int32_t ID) {
  return ClampGauge(SumKXCodeFileSizes(ID, CardFiles));
}

void TGensaLorvinKXForm::AddLogFileHeader(const std::string& FileName) {
  if (KXLogForm) KXLogForm->AddLogFileHeader(FileName);
}

void TGensaLorvinKXForm::AddLogLines(const std::string& Text) {
  if (KXLogForm) KXLogForm->AddLogLines(Text);
}

// The clock is stopped first, even when no entry is selected. The id is filled in before the
// session is opened, so callers may rely on it only after a true result.
bool TGensaLorvinKXForm::OpenLogs(int32_t& id) {
  Clock1->Off();
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return false;
  id = e->ID;
  return OpenCardLogs(id, DeviceText(HesloCfgEdit), kKXLogsDir);
}

// Lists the logs, sums their sizes for the gauge, then downloads them in SortLogFiles order and
// adds each to the viewer. The viewer is cleared only after a successful listing, so a failed one
// leaves its earlier rows in place.
void TGensaLorvinKXForm::ZobrazitZaznamyBtnClick() {
  int32_t id = 0;
  if (!OpenLogs(id)) return;
  Progress().SetGauge2(true, 0, 100, 0);
  Progress().SetGauge(0, 100, 0);
  Progress().Show("Hledám záznamy");
  Progress().SetTitle("Hledám záznamy");
  setEnabled(false);
  TFileInfos logs;
  if (!ListRemoteDir(id, kCardFindMode, kCardListAttr, "*", logs)) {
    Finish();
    Error("Chyba při vyhledávání záznamů");
    return;
  }
  int64_t total = 0;
  for (const TFileInfo& f : logs) total += f.Size;
  SortLogFiles(logs);
  Progress().SetTitle("Čtu záznamy");
  Progress().SetGauge(0, ClampGauge(total), 0);
  if (KXLogForm) KXLogForm->ClearRows();
  int64_t done = 0;
  for (const TFileInfo& f : logs) {
    bool failed = false;
    // The length parameter is a signed 32-bit number, so a larger listed size is cut to INT32_MAX;
    // converting it directly could give a negative length.
    std::string text = DownloadRemoteFileToString(
        id, int32_t(std::min<uint32_t>(f.Size, INT32_MAX)), kKXCardBlock, f.Name, true, failed);
    // A log that failed still gets its header, with the failure line in place of its text, so the
    // gap shows in the viewer. An empty log adds neither header nor lines.
    if (failed) text = kKXLogReadFailLine;
    if (!text.empty()) {
      AddLogFileHeader(f.Name);
      AddLogLines(text);
    }
    // Failed and empty logs advance the gauge too, so it ends at the total: with sizes 300 and 100
    // it goes to 300 of 400, then 400 of 400.
    done += f.Size;
    Progress().SetGauge(0, ClampGauge(total), ClampGauge(done));
    if (!Progress().Visible()) {
      // If the window closed on a log that failed, the loop just ends and the viewer opens with
      // what was gathered, the failure line included.
      if (failed) break;
      // Stopped: the logs read so far would pass for all of them.
      Finish();
      Error(kReadStoppedText);
      return;
    }
  }
  Finish();
  if (KXLogForm) KXLogForm->ShowModal();
}

void TGensaLorvinKXForm::SmazatZaznamyBtnClick() {
  Clock1->Off();
  if (!CardConfirmed("Opravdu smazat všechny záznamy?")) return;
  int32_t id = 0;
  if (!OpenLogs(id)) return;
  Progress().SetGauge2(false);
  Progress().SetGauge(0, 100, 0);
  Progress().Show("Hledám záznamy");
  Progress().SetTitle("Hledám záznamy");
  setEnabled(false);
  TFileInfos logs;
  if (!ListRemoteDir(id, kCardFindMode, kCardFileAttr, "*", logs)) logs.clear();
  Progress().SetTitle("Odstraňuji záznamy");
  Progress().SetGauge(0, int(logs.size()), 0);
  int erased = 0;
  bool answered = true;
  for (const TFileInfo& f : logs) {
    // The access log stays, however the card spells it.
    if (IsAccessLogName(f.Name)) continue;
    // A refused erase is not told; one the panel never answered ends it.
    if (!(answered = EraseRemoteFileStatus(id, f.Name).has_value())) break;
    Progress().SetGauge(0, int(logs.size()), ++erased);
  }
  // The clearing is recorded only if every erase was answered, and before Finish.
  if (answered) AppendAccessLog(id, kKXClearLogsAction);
  Finish();
  if (!answered) Ui().MessageBox(MsgKind::Error, kLogsNotErasedText, mbAbort);
}

}  // namespace vemo
