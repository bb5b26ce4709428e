// A simulated memory card that any simulated device can carry (SimDevice::
// card), with the remote file system the panels offer over the bus and the
// I2C modules hanging on the panel. Two kinds: the older panels' card ("\"
// paths, 8.3 names, opened with command 34) and the newer panel's ("/" paths,
// long names, opened with command 55, listings as Config frames). Contents
// live in memory; tests preset and inspect them and inject faults.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sim/SimBus.h"

namespace vemo::sim {

class NameplateServer;

class MemoryCard {
 public:
  enum class Kind { Older, Newer };
  // 1 May 2024 20:01:28, the time of files added without one.
  static constexpr uint32_t kDefaultTime = 0x58A1A02E;
  static constexpr uint8_t kAttrDir = 0x10, kAttrArchive = 0x20;

  explicit MemoryCard(Kind kind);
  ~MemoryCard();
  MemoryCard(const MemoryCard&) = delete;
  MemoryCard& operator=(const MemoryCard&) = delete;
  // The newer kind on the newer panel's type (65), the older on any other.
  static Kind KindForType(uint16_t type);

  const Kind kind;
  char Separator() const { return kind == Kind::Older ? '\\' : '/'; }

  // --- contents. Paths use the card's separator and start at the root;
  // missing folders on the way are made. False for a name the card cannot
  // hold (8.3 on the older card) or a clash with an entry of the other kind.
  bool AddDir(const std::string& path);
  bool AddFile(const std::string& path, Bytes data, uint32_t packedTime = kDefaultTime);
  // A file in the root whose name is kept as it stands, separators and dots
  // included: a card written by something hostile.
  void AddRawFile(const std::string& name, Bytes data);
  // The bytes of a file, null when there is none.
  const Bytes* File(const std::string& path) const;
  size_t UsedBytes() const;
  // Bytes all files may hold together; a write beyond it writes what fits.
  size_t capacity = 16u << 20;

  // --- state, for tests
  std::string CurrentDir() const;
  bool FileOpen() const { return open_ != nullptr; }
  uint8_t ExpectedStamp() const { return expected_; }
  std::vector<Bytes> requests;  // every card and module frame received, whole

  // --- faults
  // The n-th block answer from now (1 = the next) is lost; the card moves on
  // as if it had been received.
  void DropBlockAnswer(int n);
  // From now the card expects this stamp: the next block gets a stamp error.
  void ExpectStamp(uint8_t stamp);
  // The card loses the last block it took: its position goes back to that
  // block's start (a written file is cut there) and it expects its number
  // again, so the next block is answered with the number before.
  void ForgetLastBlock();
  // The next this many write blocks are answered "0 bytes written"; the card
  // writes nothing and still expects the same number.
  int zeroWrites = 0;
  // The next `listingGaps` listings lose their frame of index `gapIndex`.
  int listingGaps = 0;
  int gapIndex = 2;
  // The CRC takes crcBaseMs + crcUsPerByte per byte + crcExtraMs (slow CRC).
  int crcBaseMs = 10;
  int crcUsPerByte = 2;
  int crcExtraMs = 0;
  // The CRC answer carries the checksum XOR this (a card that reads back
  // other bytes than it was sent).
  uint32_t crcXor = 0;
  // Listing frames leave this far apart.
  int listFrameGapUs = 10'000;

  // --- I2C modules by address: reads (command 6) return `data` from its
  // start, writes (command 5) are kept in `writes`, the address byte first.
  struct Module {
    Bytes data;
    std::vector<Bytes> writes;
  };
  std::map<uint8_t, Module> modules;
  // The nameplate server, when the panel has one: it takes the writes to 18
  // and the reads from 19 in place of `modules`.
  std::shared_ptr<NameplateServer> nameplates;

  // A Config frame for `device`; true when it was a card or module command.
  bool OnFrame(SimBus& bus, SimDevice& device, const Bytes& frame);

 private:
  struct Node;
  Node* Resolve(const std::string& path, bool parentOnly, std::string* leaf) const;
  Node* Lookup(const std::string& name) const;
  Node* Entry(const std::string& name, Node*& parent, std::string& leaf) const;
  bool ValidName(const std::string& name) const;
  Node* Create(Node* parent, const std::string& name, bool dir, uint32_t time);
  std::string PathOf(const Node* n) const;
  void Send(SimBus& bus, Bytes frame, int64_t delayUs = -1);
  Bytes AnswerFrame(uint8_t cmd, const Bytes& params, uint8_t sub = 0) const;
  Bytes ShortEntry(uint8_t cmd, const Node* n) const;
  Bytes CountedEntry(uint8_t frameType, uint8_t cmd, uint8_t index, const Node* n) const;
  std::vector<Node*> Matches(uint8_t mode, uint8_t attr, const std::string& mask) const;
  void BlockAnswer(SimBus& bus, Bytes frame);
  bool StampFits(uint8_t stamp) const;
  void Accept(uint8_t stamp);
  void OpenFile(Node* n, bool write, uint8_t firstStamp);
  void Find(SimBus& bus, const Bytes& f, bool counted);
  void List(SimBus& bus, const Bytes& f);
  void ReadBlock(SimBus& bus, const Bytes& f);
  void WriteBlock(SimBus& bus, const Bytes& f);
  void Append(SimBus& bus, const Bytes& f);
  bool OnModule(SimBus& bus, const Bytes& f);

  std::unique_ptr<Node> root_;
  Node* cwd_ = nullptr;
  Node* open_ = nullptr;
  bool openForWrite_ = false;
  size_t pos_ = 0;
  uint8_t expected_ = 0;
  bool afterWrap_ = false;  // the last stamp was 255: 0 and 1 both follow
  bool haveLast_ = false;
  uint8_t lastStamp_ = 0;
  size_t lastStart_ = 0;  // where the last block taken began
  Bytes lastAnswer_;
  std::vector<Node*> search_;
  size_t searchAt_ = 0;
  Node* appendTo_ = nullptr;
  int lastChunk_ = -1;
  int blockAnswers_ = 0;
  std::set<int> dropBlocks_;
  uint8_t to_ = 255, id_ = 0;
};

}  // namespace vemo::sim
