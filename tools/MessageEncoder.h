// The tester's input grid as plain data, and what turns it into a frame:
// the grid layouts built from the message definitions, the encoder that
// writes the frame text, the send check and the choice menus of the grid.
// Files are read through the decoder's cache below its folder, so an edited
// definition takes effect on the next edit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/MessageDefs.h"

namespace vemo {

// The input grid. Messages mode: Headings and Values (row 1). Commands
// mode: Headings, Kinds (row 1) and Values (row 2). Every row has one cell
// per column.
struct EncoderGrid {
  std::vector<std::string> Headings;
  std::vector<std::string> Kinds;
  std::vector<std::string> Values;
  int Edited = -1;  // the column whose edit ended; -1 none

  int Columns() const { return int(Headings.size()); }
  void Resize(int columns);
  void AddColumn(const std::string& heading, const std::string& kind = "",
                 const std::string& value = "");
  // First column from `from` on with that heading; -1 none.
  int Find(const std::string& heading, int from = 0) const;
  bool CommandsMode() const { return !Headings.empty() && Headings[0] == "Příkaz"; }
};

// The command on display in the command grid.
struct TAktivniPrikaz {
  int32_t Typ = 0;
  std::string Soubor;  // file name below the definition folder
  std::string Nazev;   // the command's name
};

// One line of the command list.
struct TRP {
  int32_t Typ = 0;
  std::string Zprava;
  std::string Parametr;
  std::string Prikaz;
};

// One item of the value menu of a "Výběr" column.
struct TVyberPrikaz {
  std::string Text;
  int Column = 0;
  uint32_t Mask = 0;  // 0: a plain choice
  bool Checked = false;
};

// Where definitions are read and which command the grid shows.
struct EncoderContext {
  std::string Folder;     // ends with "/"
  std::string GridFile;   // the grid's file, e.g. "Messages.xml"
  TAktivniPrikaz Active;  // commands mode
  MessageDefsCache* Cache = nullptr;

  std::shared_ptr<const MessageFile> Read(const std::string& file) const;
};

// The decoder's folder and cache.
EncoderContext TesterEncoderContext();

// The cell parser of the frame head, "CRC" and Byte lists: hexadecimal
// text, "Dec(n)" or a quoted character 'c'.
bool ParseCell(const std::string& text, int32_t& value);

// Hex digit counting over the characters 0-9 and A-F.
int HexTextByteCount(const std::string& text);
int HexTextSum(const std::string& text);

// The text after the first ":" read as hex bytes, good when every
// character was readable and the byte count equals byte 3 (at least 5).
bool CheckSendText(const std::string& text);

// The result of encoding: the frame text, or nothing when nothing changed.
struct EncodeResult {
  bool Changed = false;
  std::string Text;
  bool Faulty = false;
  std::string Error;  // an error box to show
};

EncodeResult EncodeMessageGrid(EncoderGrid& grid, const EncoderContext& ctx);
EncodeResult EncodeCommandGrid(EncoderGrid& grid, const EncoderContext& ctx);

// Convert a typed text by a display kind into the bytes of `type`; "??"
// for a byte that cannot be formed. `count` 0: as many as typed.
std::vector<std::string> ConvertByKind(const std::string& text, const std::string& kind,
                                       int32_t type, int32_t count, uint32_t mask);

// The name of the message of a type in "Messages.xml"; "" when none.
std::string MessageTypeName(const EncoderContext& ctx, int32_t type);
// A message's name: its `Name`, else its first child's.
std::string MessageNameOf(const DefMessage& m);

// Lists.
int32_t FindDeviceTypeCode(const EncoderContext& ctx, const std::string& name);
std::vector<std::string> DeviceTypeNames(const EncoderContext& ctx);  // sorted
struct CommandList {
  std::vector<std::string> Lines;
  std::vector<TRP> Entries;
  void Clear();  // ClearCommandList
  void Add(int32_t type, const std::string& message, const std::string& param,
           const std::string& text);  // AddCommandToList
};
// False when the file is missing (the list stays as it was).
bool FillMessageList(const EncoderContext& ctx, CommandList& list);
bool FillCommandList(const EncoderContext& ctx, int32_t deviceType, CommandList& list);

// The command element named `name` among `nodes`; its enclosing `Param`
// goes to `parent`.
const DefNode* FindCommand(const std::string& name, const std::vector<DefNode>& nodes,
                           const DefNode** parent = nullptr);
// The command of a list entry in its file: the message itself (node null,
// message set) or a node below it. False when not found.
struct FoundCommand {
  const DefMessage* Message = nullptr;
  const DefNode* Node = nullptr;    // null: the message is the command
  const DefNode* Parent = nullptr;  // the Param around Node
};
bool LocateCommand(const MessageFile& file, int32_t type, const std::string& name,
                   FoundCommand& found);
std::string CommandNotFoundText(const std::string& name);

// Grid layouts.
void StartMessageGrid(EncoderGrid& grid, const std::string& typ, const std::string& ownId);
void BuildMessageGrid(EncoderGrid& grid, const EncoderContext& ctx, int column,
                      const std::vector<uint8_t>* bytes);
void BuildCommandGrid(EncoderGrid& grid, const std::string& name, const FoundCommand& found);
std::string ValueText(int32_t type, int32_t pos, const std::vector<uint8_t>& bytes);
int32_t MessageExtent(const std::vector<DefNode>& nodes, size_t from);
int32_t GridMessageLength(const EncoderGrid& grid, const EncoderContext& ctx);
int32_t DataLengthToFrameLength(const EncoderGrid& grid, const EncoderContext& ctx, int32_t n);
// The copy-back of a frame text into the message grid.
void CopyBackToGrid(EncoderGrid& grid, const EncoderContext& ctx, const std::string& text);

// The command choice of the message grid: the names offered for a click
// on a column (empty: nothing happens), and the columns the chosen name
// gives.
std::vector<std::string> MessageChoiceNames(const EncoderGrid& grid, const EncoderContext& ctx,
                                            int column);
void ApplyMessageChoice(EncoderGrid& grid, const EncoderContext& ctx, int column,
                        const std::string& name);

// The value menu of a command grid column; empty: no menu.
std::vector<TVyberPrikaz> ChoiceMenuEntries(const EncoderGrid& grid, const EncoderContext& ctx,
                                            const FoundCommand& command, int column);
// Apply a clicked item; false when the grid no longer fits it.
bool ChoiceMenuClick(EncoderGrid& grid, const TVyberPrikaz& item);

}  // namespace vemo
