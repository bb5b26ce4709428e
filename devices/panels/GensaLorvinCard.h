// What the Gensa Lorvin panel's memory card holds for its editors: the access
// list in \CODES (CODES.TXT and C00.TXT to CFF.TXT) and the nameplate list
// in the root, moved in 48-byte blocks numbered 1 to 255, then 1 again. The
// form hands these to the list editors as their card routines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "buslink/Hardware.h"
#include "devices/access/PristupSD.h"
#include "devices/access/SDCodeFiles.h"
#include "devices/panels/NastaveniJmenovky.h"

namespace vemo {

constexpr const char* kLorvinCodesDir = "\\CODES";
constexpr const char* kLorvinCodesTxt = "CODES.TXT";
constexpr char kLorvinCardSeparator = '\\';

// One line of the card's list: letter, stored code, Info, gate, "0x" and the
// parameter, name, sound; TAB-separated, CR LF. The title row (`title`)
// gives the titles, the parameter's without "0x".
std::string LorvinCodeLine(const SDRow& row, bool title);
// The files of the list: CODES.TXT with the title line and every entry but
// the ordinary cards, which go by their code's characters 9 and 10 (either
// case) into C00.TXT to CFF.TXT; a card without them into none.
SDCodeFileSet LorvinCodeFiles(const SDAccessGrid& grid);
// The entries of the card's files, read one after the other: lines cut at
// LF without their CR, taken when their first field is one character other
// than "#"; a parameter with "0x" loses it, a decimal one becomes hex.
void ParseLorvinCodeFiles(std::string_view data, SDAccessGrid& grid);

// Configuration mode on ID for the card routines: purge, ping, address 255,
// the session with `password`; false after its message.
bool OpenPanelCardSession(int32_t id, const std::string& password);

// The card's code files of the current folder: CODES.TXT and C + 2 hex
// digits + .TXT, listing order; returns the size of every *.TXT listed.
// `whole` false when the panel stopped answering before the listing's end.
uint32_t ListCodeFiles(int32_t ID, TFileInfos& files, bool* whole = nullptr);

// Data as the file FileName of the card's current folder (an empty Data
// makes an empty file); a block the card took advances SDGauge(). False
// after its message, the progress window hidden, or after Stop without one
// (CardWriteStopped()).
bool WriteFileToSD(int32_t ID, const std::string& FileName, const std::string& Data);
// Names.txt, else Names.vyp, in the card's root `root` (made current): its
// name and size; false after the message when the folder or both are
// missing. `newer` looks up with the newer panel's request.
bool FindNameplateFile(int32_t ID, const std::string& root, bool newer, std::string& FileName,
                       uint32_t& size);
// Names.txt, else Names.vyp, from the card's root into Data, the name found
// in FileName; the progress window ("Čtu z SD karty") stays shown on success.
bool ReadNamesFromSD(int32_t ID, std::string& FileName, std::string& Data);

// The card presented to the panel's reader (configuration mode with
// `password`) or sent by the USB RFID reader: 10 upper-case hex digits, or
// empty after the message that says why.
std::string ReadPresentedCard(int32_t ID, const std::string& password);

// The editor's rows into \CODES. A cell holding a TAB or a line end stops
// everything first: its (data row, column) is returned after the message.
std::optional<CellAt> WriteCodesToSD(int32_t ID, const std::string& password,
                                     const SDAccessGrid& grid);
// Replaces the editor's rows by the entries of \CODES; `files` is the form's
// list of code files, empty afterwards.
void ReadCodesFromSD(int32_t ID, const std::string& password, SDAccessGrid& grid,
                     TFileInfos& files);

}  // namespace vemo
