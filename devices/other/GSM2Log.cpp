/*
 * Turns raw bytes of the gateway's extended memory into grid rows and CSV text, and drives the
 * progress window while that memory is erased. GsmEventLog walks the 16-byte log records and lets
 * GsmLogRow format those in use, with the event name from LogEventText. GsmCallOverview does the
 * same for the call counters, where a record's position is its ID. Apart from the progress loop,
 * the functions keep no state and touch no bus, so their results depend on the arguments alone.
 */
#include "devices/other/GSM2Log.h"

#include <algorithm>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

// The index is the event code, so entries must keep their places; a null entry outside 18..23 ends
// as the bare number in LogEventText.
const char* const kEventTexts[] = {
    nullptr,
    "Reset",
    "Odchozí volání do GSM sítě",
    "Příchozí volání z GSM sítě",
    nullptr,
    nullptr,
    "Odchozí SMS",
    "Příchozí SMS pro zařízení",
    "Odchozí SMS alarmu",
    "Chyba dekódování SMS",
    "Zapnutí systému Vemo SMS",
    "Vypnutí systému Vemo SMS",
    "Okamžitý alarm",
    "Zabezpečit",
    "Konec zabezpečení",
    "Okamžitý alarm pro přidělené ID k telefonímu číslu",
    "Zabezpečit přidělené ID k telefonímu číslu",
    "Konec zabezpečení přiděleného ID k telefonímu číslu",
    nullptr,  // 18..23 name the relay texts
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "Změna vstupů SMS",
    "Změna vstupů volání",
    "Změna vstupů zaznamenána do paměti",
    "DTMF:Relé A puls",
    "DTMF:Relé B puls",
    "Volání pro změnu vstupů",
    "Vypnutí systému Vemo",
    "Konfigurace pomocí SMS",
    "Napájení",
    "Zapnout přesměrování",
    "Vypnout přesměrování",
    "Odchozí volání alarmu",
    "Odchozí SMS o stavu napájení",
    "Odchozí SMS:požadavek na stav GSM modulu",
    "Volání:Relé A puls",
    "Volání:Relé B puls",
    "Akce",
    "Chyba",
};
constexpr int32_t kEventCount = int32_t(std::size(kEventTexts));

constexpr uint8_t kEmpty = 0xFF;
constexpr int32_t kPowerEvent = 32;
constexpr int32_t kGaugeFull = 255;
constexpr int32_t kEraseWaitMs = 100;
constexpr int32_t kEraseMsPerStep = 50;
constexpr uint8_t kEraseRemainder = 29;

bool IsTextInfo(int32_t code) {
  return code == 1 || code == 26 || code == 30 || code == 41;
}
bool IsInputMask(int32_t code) {
  return code == 24 || code == 25 || code == 26 || code == 29;
}

std::string TwoDigits(int v) {
  return (v < 10 ? "0" : "") + std::to_string(v);
}

uint32_t BigEndian(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | p[i];
  return v;
}

}  // namespace

std::string LogEventText(int32_t code, const GsmLogTexts& texts) {
  // Tested before the table, whose entries 18..23 are null. Code 20 takes relay[2], the text for
  // relay A off.
  if (code >= 18 && code <= 23) return "Příchozí SMS:" + texts.relay[size_t(code - 18)];
  if (code >= 0 && code < kEventCount && kEventTexts[code]) return kEventTexts[code];
  return std::to_string(code);
}

GsmGridRow GsmLogRow(const uint8_t* r, const GsmLogTexts& texts) {
  const int32_t code = r[0];
  std::string time = std::to_string(r[4]) + "." + std::to_string(r[3]) + "." +
                     std::to_string(2000 + r[2]) + " " + std::to_string(r[5]) + ":" +
                     TwoDigits(r[6]) + ":" + TwoDigits(r[7]);
  std::string info;
  // Up to six bytes, ended early by 0xFF. Code 26 holds text here and a mask in byte 1, so both
  // predicates apply to it.
  for (int i = 8; i < 14 && r[i] != kEmpty; ++i) {
    if (IsTextInfo(code)) {
      info += Cp1250ToUtf8(r[i]);
    } else {
      // Two digits are packed in a byte: 0x42 adds "42".
      info += char('0' + (r[i] >> 4));
      info += char('0' + (r[i] & 15));
    }
  }
  std::string action = LogEventText(code, texts);
  std::string id = std::to_string(r[1]);
  if (IsInputMask(code)) {
    // Byte 1 is a mask here, not an ID: 5 appends the texts of bits 0 and 2, and the ID column
    // shows 0.
    for (int bit = 0; bit < 4; ++bit)
      if (r[1] & (1 << bit)) action += "," + texts.inputs[size_t(bit)];
    id = "0";
  } else if (code == kPowerEvent) {
    if (r[1] == 1) action = "Napájení ze sítě";
    if (r[1] == 2) action = "Záložní napájení";
    info = "(" + std::to_string(r[1]) + ")";
    id = "0";
  }
  // The duration is stored high byte first: 1 and 44 give 300.
  return {time, id, action, info, std::to_string(r[14] * 256 + r[15])};
}

std::vector<GsmGridRow> GsmEventLog(const std::vector<uint8_t>& bytes, const GsmLogTexts& texts) {
  std::vector<GsmGridRow> rows;
  for (size_t at = 0; at + kGsmLogRecord <= bytes.size(); at += kGsmLogRecord)
    if (bytes[at] != kEmpty) rows.push_back(GsmLogRow(bytes.data() + at, texts));
  return rows;
}

std::vector<GsmGridRow> GsmCallOverview(const std::vector<uint8_t>& bytes, const TGSMList& list) {
  std::vector<GsmGridRow> rows;
  // The position is the ID, so skipping an empty record does not shift the others; 2048 bytes
  // cover IDs 0..255.
  for (size_t i = 0; (i + 1) * kGsmOverviewRecord <= bytes.size(); ++i) {
    const uint8_t* r = bytes.data() + i * kGsmOverviewRecord;
    uint32_t out = BigEndian(r, 3), in = BigEndian(r + 3, 3), sms = BigEndian(r + 6, 2);
    // Erased counters read as all ones and count as zero; without this, unused IDs would be
    // listed.
    if (out == 0xFFFFFF) out = 0;
    if (in == 0xFFFFFF) in = 0;
    if (sms == 0xFFFF) sms = 0;
    if (out == 0 && in == 0 && sms == 0) continue;
    std::string numbers;
    for (const TGSMNumber& n : list)
      if (n.ID == int32_t(i)) numbers += (numbers.empty() ? "" : ",") + n.Number;
    rows.push_back(
        {std::to_string(i), std::to_string(in), std::to_string(out), std::to_string(sms), numbers});
  }
  return rows;
}

std::string GsmLogCsv(const GsmGridRow& titles, const std::vector<GsmGridRow>& rows) {
  const auto line = [](const GsmGridRow& cells) {
    std::string s;
    for (size_t i = 0; i < cells.size(); ++i) s += (i ? ";" : "") + cells[i];
    return s + "\r\n";
  };
  std::string text = line(titles);
  for (const GsmGridRow& r : rows) text += line(r);
  return text;
}

void RunGsmEraseProgress(int32_t id) {
  Progress().SetTitle(kGsmEraseProgressCaption);
  Progress().SetGauge2(false);
  int32_t gauge = 0;
  Progress().SetGauge(0, kGaugeFull, gauge);
  Progress().Show(kGsmEraseProgressCaption);
  const int64_t start = Clock().NowMs();
  TBuf answer{};
  while (gauge < kGaugeFull && Progress().Visible()) {
    // An answer sets the gauge to 255 less the remainder, so a remainder of 200 gives 55; frames
    // with another command byte are ignored.
    if (WaitBusFrame(ftConfigAnswer, id, kEraseWaitMs, answer.data()) &&
        answer[5] == kEraseRemainder)
      gauge = std::clamp(kGaugeFull - int32_t(answer[6]), 0, kGaugeFull);
    const int32_t byTime =
        int32_t(std::min<int64_t>((Clock().NowMs() - start) / kEraseMsPerStep, kGaugeFull));
    // The elapsed time is a floor under the answers, so the loop ends after 12.75 s even when none
    // comes.
    gauge = std::max(gauge, byTime);
    Progress().SetGauge(0, kGaugeFull, gauge);
  }
}

}  // namespace vemo
