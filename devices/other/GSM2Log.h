// The event log and the call overview of the second-generation GSM gateway:
// both live in its extended memory (overview 0..2047, log from 2048), are
// listed as grid rows and exported as text with ";" between cells.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/other/SeznamGSM.h"

namespace vemo {

constexpr int32_t kGsmOverviewAddress = 0;
constexpr int32_t kGsmOverviewSize = 2048;
constexpr int32_t kGsmLogAddress = 2048;
constexpr int32_t kGsmLogSize = 0xF800;
constexpr int32_t kGsmLogRecord = 16;
constexpr int32_t kGsmOverviewRecord = 8;
constexpr int32_t kGsmRecordChunk = 32;
constexpr int32_t kGsmRecordRetries = 5;

constexpr const char* kGsmLogTitles[] = {"Čas", "ID", "Akce", "Číslo/Info", "Doba [s]"};
constexpr const char* kGsmOverviewTitles[] = {"ID", "Příchozí volání [s]", "Odchozí volání [s]",
                                              "SMS", "Číslo GSM"};
using GsmGridRow = std::vector<std::string>;

// The form's current texts the log names events with.
struct GsmLogTexts {
  // Relay A on, relay B on, relay A off, relay B off, relay A pulse, relay B
  // pulse (event codes 18..23).
  std::array<std::string, 6> relay;
  // "Změna A do 0", "Změna A do 1", "Změna B do 0", "Změna B do 1" (mask bits 0..3).
  std::array<std::string, 4> inputs;
};

// The text of event `code`; codes without one are their number.
std::string LogEventText(int32_t code, const GsmLogTexts& texts);
// One 16-byte record as its row: time, ID, action, number or info, duration.
GsmGridRow GsmLogRow(const uint8_t* record, const GsmLogTexts& texts);
// Every whole record of `bytes` whose code is not 0xFF, in order.
std::vector<GsmGridRow> GsmEventLog(const std::vector<uint8_t>& bytes, const GsmLogTexts& texts);
// The records of IDs with any count: ID, incoming, outgoing, SMS and the
// numbers `list` gives that ID, joined by ",".
std::vector<GsmGridRow> GsmCallOverview(const std::vector<uint8_t>& bytes, const TGSMList& list);
// The title line and the rows, cells between ";", lines ended by CR LF.
std::string GsmLogCsv(const GsmGridRow& titles, const std::vector<GsmGridRow>& rows);

// Texts of the log and overview commands.
constexpr const char* kGsmReadLogCaption = "Čtu záznamy";
constexpr const char* kGsmReadOverviewCaption = "Čtu přehled";
constexpr const char* kGsmLogShortText = "Chyba při načítání záznamů na adrese ";
constexpr const char* kGsmOverviewShortText = "Chyba při načítání přehledu na adrese ";
constexpr const char* kGsmEraseCaption = "Vymazat záznamy";
constexpr const char* kGsmEraseQuestion =
    "Opravdu chcete vymazat všechny záznamy a přehled volání?";
constexpr const char* kGsmEraseFailedText = "Chyba při vymazání paměti";
constexpr const char* kGsmEraseProgressCaption = "Smazat záznamy";
constexpr const char* kGsmCsvFilter = "Soubory oddělené středníkem (*.csv)";

// After the erase request: the progress window follows the gateway's
// remainder answers (command 29) and the elapsed time (255 after 12.75 s)
// until it is full or hidden. Leaves the window shown.
void RunGsmEraseProgress(int32_t id);

}  // namespace vemo
