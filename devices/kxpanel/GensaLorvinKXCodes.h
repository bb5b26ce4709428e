// What the KX panel's card holds for the list editors: the access list in
// "/CODES" (Codes.txt for typed codes, C00.txt to CFF.txt for the cards by
// the last byte of their code) and the nameplate list in the root, the chip
// presented to the panel's reader or to the USB RFID reader, and the bus
// routines the form hands to the editors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "buslink/Hardware.h"
#include "devices/access/PristupKXSD.h"
#include "devices/access/SDCodeFiles.h"
#include "devices/kxpanel/GensaLorvinKX.h"

namespace vemo {

constexpr const char* kKXCodesDir = "/CODES";
constexpr const char* kKXCodesTxt = "Codes.txt";
constexpr const char* kKXCodesMask = "C*.txt";
constexpr const char* kKXCodesAction = "Zápis čipů na SD";
constexpr uint8_t kKXChipSub = 14;
constexpr int32_t kKXChipMs = 50;
// The longest chip code the panel reports, in bytes.
constexpr int32_t kKXChipMaxBytes = 8;

// A row the panel would read otherwise than it was meant: a cell with TAB,
// CR or LF (it would add fields or lines) or a type that no file takes.
struct KXRowFault {
  int row;     // data row from 0
  int column;  // the cell to select
  std::string text;
};
std::optional<KXRowFault> CheckKXCardRows(const std::vector<KXSDRow>& rows);

// The files of the list, built in one pass: "Codes.txt" with the typed codes
// ("Heslo"), the card files by the last two characters of the stored code
// (either case); lines end in LF.
SDCodeFileSet KXCardCodeFiles(const std::vector<KXSDRow>& rows);
// The bytes the lines of all rows take.
int64_t KXCardCodesSize(const std::vector<KXSDRow>& rows);

// Appends the rows of the card files' text: lines cut at LF without CR,
// fields split at every TAB; a line whose first field names no code type or
// whose third is not one character other than "#" is skipped.
void ParseKXCardCodes(std::string_view text, std::vector<KXSDRow>& rows, CodeDisplay mode);

// The chip of a sub-14 answer frame (byte 6 the sub): byte 7 the code type,
// byte 8 the length, then the code. A length over 8 or past the frame's end
// is cut. Type 0 or no code: none.
struct KXChip {
  int32_t type;
  std::string code;  // upper-case hex
};
std::optional<KXChip> ChipOfAnswer(const uint8_t* frame);

// --- the bus routines (configuration mode with `password`)

// The chip presented to panel ID's reader, or the card the opened USB RFID
// reader sent. Card.TypKodu stays -1 on every failure (after its message)
// and for the USB reader's card.
void ReadKXPresentedCard(TPristupKX& Card, int32_t ID, const std::string& password);

// The editor's rows into "/CODES". A faulty row stops it before anything is
// sent, and is returned after its message. A write that ended early warns.
std::optional<KXRowFault> WriteKXCodesToSD(int32_t ID, const std::string& password,
                                           const std::vector<KXSDRow>& rows);
// Replaces `rows` by the entries of "/CODES"; a read that failed or was
// stopped leaves them as they were. `cardFiles` is the form's last card
// listing, used and left empty.
void ReadKXCodesFromSD(int32_t ID, const std::string& password, std::vector<KXSDRow>& rows,
                       CodeDisplay mode, TFileInfos& cardFiles);
// The listing of "C*.txt" in the card's current directory into `cardFiles`
// and the sum of the sizes; 0 when the listing failed.
int64_t SumKXCodeFileSizes(int32_t ID, TFileInfos& cardFiles);

// Text as the file FileName of the card's current directory.
bool WriteKXFileToSD(int32_t ID, const std::string& FileName, const std::string& Text);
// "Names.txt", else "Names.vyp", of the card's root, block by block. True
// with the text (a partial one after Ignore or Stop); the progress window
// stays shown then.
bool ReadKXNamesFromSD(int32_t ID, std::string& FileName, std::string& Text);

}  // namespace vemo
