// What the memory-card file managers of the door panels share: the grids'
// rows and size texts, the transfer estimate, the 8.3 names of the older
// card, the checks of names the program sends, the PC folder's listing and
// the round trip of a card text through the editor.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "buslink/Hardware.h"

namespace vemo {

// The card moves about this many bytes a second, in blocks of this size.
constexpr int32_t kCardBytesPerSecond = 576;
constexpr int32_t kCardFileBlock = 48;
// Search attributes: every listed kind, everything, files only, everything
// but directories.
constexpr int32_t kCardListAttr = 53, kCardAnyAttr = 511, kCardFileAttr = 33,
                  kCardFileOnlyAttr = 495;
constexpr int32_t kCardFindMode = 3;
constexpr const char* kCardDirSize = "<DIR>";
constexpr const char* kBadFileNameText = "Chybný název souboru";
// A card listing that did not arrive whole.
constexpr const char* kCardListFailedText = "Obsah SD karty se nepodařilo načíst";
// Deleting the logs ended by a panel that stopped answering.
constexpr const char* kLogsNotErasedText = "Záznamy se nepodařilo smazat, panel neodpovídá";
constexpr const char* kLogsLeftText = "Některé záznamy zůstaly na kartě, smažte je znovu";
constexpr const char* kFileGoneText = "Soubor zmizel";

// "1234", "12 kB", "12 MB"; with `gigabytes` (the PC list) also "12 GB".
std::string CardSizeText(uint64_t size, bool gigabytes);
// The question a transfer of `size` bytes asks first, empty when it is short.
std::string TransferQuestion(uint64_t size);

// Asks TransferQuestion when there is one; false when the user said No.
bool TransferAccepted(uint64_t size);
// A Yes/No question; true on Yes.
bool CardConfirmed(const std::string& text);
// The card's two file protocols: the older panel's (48-byte blocks, stamps
// from 1) and the newer panel's (96, command 55, stamps from 0).
struct CardProtocol {
  bool newer;
  int32_t block;
};
constexpr CardProtocol kOlderCard{false, kCardFileBlock}, kNewerCard{true, 96};
// Looks `name` up in the card's current directory with `attr`: its size, or
// false after "Soubor zmizel" when the card gives another name or none.
bool CardFileThere(int32_t id, const std::string& name, int32_t attr, const CardProtocol& p,
                   uint32_t& size);
// Číst: a card file into the PC folder under its last name component, after
// the overwrite and duration questions, on the progress window.
void CopyCardFileToPc(int32_t id, const std::string& name, const std::string& folder,
                      const CardProtocol& p);
// The opening of the log buttons: configuration mode on `id` with
// `password` and the card's log folder `dir` current; false after the
// message that says which failed.
bool OpenCardLogs(int32_t id, const std::string& password, const std::string& dir);
// The progress window with one gauge and `title`.
void ShowCardTransfer(const std::string& title);

// Zapsat of a PC file of `bytes` bytes as `cardName`, on the progress window
// the caller showed, which it hides. A file the card did not get whole
// (Stop or a failure after it was opened) is named as such. The newer card
// then compares its CRC-32 with the PC file's and says how it came out; the
// older card has no checksum to ask for. `checked` runs once both checksums
// are known, before the verdict is shown.
void UploadCardFile(int32_t id, const CardProtocol& p, const std::string& pcPath,
                    const std::string& cardName, uint64_t bytes,
                    const std::function<void()>& checked = {});
// Says that the card holds `cardName` in part.
void CardFileIncomplete(const std::string& cardName);
// Whether Stop ended the last card file write, which then said nothing. A
// caller that gets only the writer's false back (through a hook) tells Stop
// from a failure, which has said why, by it.
bool& CardWriteStopped();

// The progress window's first gauge as the card routines move it on: one
// command starts it at 0 of `max`, the file routines it calls advance it.
struct CardGauge {
  int32_t max = 0, pos = 0;
  void Start(int32_t max);
  void Advance(int32_t n);
};
CardGauge& SDGauge();

// One data row of a file grid: the name (a directory's in brackets) and the
// size text ("<DIR>" for a directory).
struct CardFileRow {
  std::string name, size;
  bool operator==(const CardFileRow&) const = default;
};
using CardFileRows = std::vector<CardFileRow>;
CardFileRow CardRowOf(const TFileInfo& info);
bool IsDirRow(const CardFileRow& row);
// A directory row's name without the brackets.
std::string DirOfRow(const CardFileRow& row);
// Ascending by name, byte for byte.
void SortRows(CardFileRows& rows);

// The regular files of a PC folder ("." the working folder) that are not
// hidden, sorted; nothing when the folder cannot be read.
CardFileRows ListPcFolder(const std::string& folder);
// `folder` + "/" + `name`, or `name` alone for the working folder.
std::string PcPath(const std::string& folder, const std::string& name);

// The older card's name of a PC file: the stem cut to 8 characters, the
// extension with its dot to 4, ASCII letters in upper case.
std::string CardName83(const std::string& pcFileName);
// A new card name that fits 8.3 ("." and ".." do not).
bool Fits83(const std::string& name);
// A PC name the card can take: no "\" (its separator) and no control character.
bool SendableCardName(const std::string& name);
// A new PC name that stays a file of the folder.
bool ValidPcRename(const std::string& name);

// A card file in the editor: UTF-8 when it is valid, else one character per
// byte (Latin-1); back to bytes the same way, so an unchanged text gives the
// same bytes. Line ends stay as they were (the editor shows CR LF as one).
struct CardText {
  std::string text;  // UTF-8, line ends as "\n" when the file used CR LF throughout
  bool latin1 = false;
  bool crlf = false;
};
CardText CardTextOf(const DPole& bytes);
// Text files of a card are edited in a window: far below this.
constexpr size_t kCardTextFileLimit = 4 * 1024 * 1024;
DPole CardBytesOf(const CardText& original, const std::string& edited);

}  // namespace vemo
