// The bus scans that fill the device list: the sequential scan (every ID
// asked for its type and read), the configurator's fast search and the device
// list request. Each runs under the progress window, whose Stop ends it; the
// devices found before a failure or a Stop stay in the list.
#pragma once

#include <cstdint>
#include <string>

#include "mainwindow/ReadDevices.h"

namespace vemo {

constexpr const char* kSequentialScanText = "Prohledávám zařízení";
constexpr const char* kListScanText = "Získávám seznam";
constexpr const char* kLineShortRetryText = "Zkrat na lince D, opakovat?";
constexpr const char* kSearchStartFailedText = "Chyba hledání";
constexpr const char* kSearchLineShortText = "Zkrat na lince D";
constexpr const char* kSearchIncompleteText =
    "Došlo k chybě při hledání, seznam nemusí být úplný, zkuste hledání zopakovat";

// What a scan met that its list cannot show, one line each, told in one
// warning once the scan has ended: an answer lost at an ID (as a rule two
// devices sharing it, so neither is listed) and a listed type the device-type
// table does not know.
std::string GarbledAnswerText(int32_t id);
std::string UnknownTypeText(int32_t id, int32_t typ);

// Milliseconds without a report after which the fast search counts as broken.
constexpr int32_t kSearchStallMs = 3000;
// How long the list request collects answers, and the window it asks for.
constexpr int32_t kListCollectMs = 6000;
constexpr int32_t kListWindowMs = 5000;
// Pause between a successful search and reading what it found.
constexpr int32_t kReadAfterScanMs = 500;

// The device list request to `destId` (0: all devices) as a configurator
// frame of kBufSize bytes: [1, 16, 5, 0, 15, dest, 255, 12, 0, 12, 0, 136,
// 19, 0, 0, sum].
TBuf DeviceListRequestFrame(int32_t destId);

// "Postupně prohledat a číst": IDs 1 to 255 asked for their type one by one;
// each device that answers is added and read. A short on line D asks whether
// to repeat ("Zkrat na lince D, opakovat?": Yes asks again, No ends the scan,
// Ignore counts it and every later short as no answer).
void SequentialScan(const ReadAllView& view);

// The configurator's own search over fromId..toId; the devices it reports
// are added (not read). True when the search ran to toId or was stopped.
bool FastSearch(int32_t fromId, int32_t toId, const ReadAllView& view);

// Asks all devices (or `destId`) to report themselves and adds every answer
// that comes within 6 s, also a second one of the same device; answers of 13
// bytes or more bring the entry's four info bytes. True once the request was
// sent.
bool RequestDeviceList(int32_t destId, const ReadAllView& view);

// Whether a quick scan with reading offers to save: the list is not empty,
// the offer is switched on and every entry was read (none is changed).
bool ShouldOfferSave(bool varovaniUkladani);

}  // namespace vemo
