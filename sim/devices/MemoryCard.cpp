// The memory card's file system and its bus commands, parsed and answered
// with the simulator's own code.
#include "sim/devices/MemoryCard.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

#include "buslink/Crc32.h"
#include "sim/BusCodes.h"
#include "sim/SimText.h"
#include "sim/devices/NameplateServer.h"

namespace vemo::sim {

namespace {

// Command codes as they stand in byte 5 of a frame. kOpen is taken by the older card only;
// kOpenEx, kSeek, kList, kCrc and kAppend by the newer only. kFindFirstEx and kListEntry are codes
// the card sends and doesn't take as requests.
constexpr uint8_t kFindFirst = 30, kFindNext = 31, kChDir = 32, kOpen = 34, kClose = 35;
constexpr uint8_t kRead = 36, kFileWrite = 37, kFileErase = 38, kRename = 52, kFindFirstEx = 53;
constexpr uint8_t kOpenEx = 55, kCurDir = 56, kSeek = 57, kList = 58, kListEntry = 59;
constexpr uint8_t kCrc = 60, kAppend = 62;
constexpr size_t kMaxName = 200;       // long names the newer card keeps
// A read answer holds stamp and size before the data: 2 + 246 parameter bytes and 7 of frame make
// 255, the most the length byte can say.
constexpr size_t kMaxBlockData = 246;  // what an answer frame can carry

std::string Upper(std::string s) {
  // The cast matters: toupper is undefined for a negative char, which bytes above 127 may be.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The zero-ended text from byte `from`, within the frame's content.
std::string TextAt(const Bytes& f, size_t from, size_t* next = nullptr) {
  std::string s;
  size_t i = from;
  // Stops one byte short of the end, so a text without its closing zero doesn't take in the sum.
  for (; i + 1 < f.size() && f[i] != 0; ++i) s.push_back(char(f[i]));
  // Points past the zero, where a second text may start; without a zero it is at least the frame's
  // size, and reading on from there gives an empty text.
  if (next) *next = i + 1;
  return s;
}

// '*' any run, '?' one character, case-insensitive; "*.*" matches every name.
bool MaskMatches(const std::string& mask, const std::string& name) {
  // Taken apart because the general match would ask for a dot, and a name such as README has none.
  if (mask == "*.*") return true;
  const std::string m = Lower(mask), n = Lower(name);
  std::function<bool(size_t, size_t)> at = [&](size_t i, size_t j) {
    if (i == m.size()) return j == n.size();
    // A '*' either ends here or swallows one more character of the name: "a*c" against "abbc"
    // swallows b twice, then matches c.
    if (m[i] == '*') return at(i + 1, j) || (j < n.size() && at(i, j + 1));
    return j < n.size() && (m[i] == '?' || m[i] == n[j]) && at(i + 1, j + 1);
  };
  return at(0, 0);
}

void PutBe32(Bytes& b, uint32_t v) {
  // Most significant byte first: 0x01020304 goes out as 1, 2, 3, 4.
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

}  // namespace

// A file or folder. The parent owns its children, while `parent`, cwd_, open_, appendTo_ and
// search_ are plain pointers, so removing a node must first make sure that none of them is left
// pointing at it.
struct MemoryCard::Node {
  std::string name;
  bool dir = false;
  uint8_t attr = 0;
  uint32_t time = kDefaultTime;
  Bytes data{};
  // Null for the root alone; walks up the tree end on it.
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> children{};
};

// The root has neither name nor parent. cwd_ starts there and later moves only to folders that
// Resolve found, so it is never null.
MemoryCard::MemoryCard(Kind k) : kind(k), root_(std::make_unique<Node>()) {
  root_->dir = true;
  root_->attr = kAttrDir;
  cwd_ = root_.get();
}

// Defined here because Node is complete only in this file, and destroying the tree needs the whole
// type.
MemoryCard::~MemoryCard() = default;

MemoryCard::Kind MemoryCard::KindForType(uint16_t type) {
  return type == 65 ? Kind::Newer : Kind::Older;
}

// Tells whether a new entry may bear this name. Create doesn't check, so the callers ask here
// first; AddRawFile goes round it on purpose of its callers.
bool MemoryCard::ValidName(const std::string& name) const {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || std::strchr("\\/:*?\"<>|", c)) return false;
  if (kind == Kind::Newer) return name.size() <= kMaxName;
  // 8.3: a base of 1 to 8 characters, an extension of up to 3, no blanks.
  const size_t dot = name.find('.');
  // Without a dot substr takes the whole name as base. "A.B.C" splits into "A" and "B.C", and the
  // dot left in the extension refuses it.
  const std::string base = name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos)
    return false;
  return name.find_first_of(" +,;=[]") == std::string::npos;
}

// Compares the whole text with the names in the current folder, ignoring case; separators aren't
// interpreted.
MemoryCard::Node* MemoryCard::Lookup(const std::string& name) const {
  for (const auto& c : cwd_->children)
    if (Lower(c->name) == Lower(name)) return c.get();
  return nullptr;
}

// Walks `path` from the root (leading separator) or the current folder. With
// parentOnly, stops before the last component and hands it out in `leaf`.
MemoryCard::Node* MemoryCard::Resolve(const std::string& path, bool parentOnly,
                                      std::string* leaf) const {
  Node* n = !path.empty() && path[0] == Separator() ? root_.get() : cwd_;
  std::vector<std::string> parts;
  size_t start = 0;
  // An absent separator makes `end` the path's size, and start = end + 1 then ends the loop. Empty
  // parts from doubled or trailing separators are skipped.
  while (start <= path.size()) {
    const size_t end = std::min(path.find(Separator(), start), path.size());
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  if (parentOnly) {
    // An empty path or bare separators name no entry that could have a parent.
    if (parts.empty()) return nullptr;
    *leaf = parts.back();
    parts.pop_back();
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    if (p == ".") continue;
    if (p == "..") {
      // At the root ".." stays at the root.
      if (n->parent) n = n->parent;
      continue;
    }
    Node* next = nullptr;
    for (const auto& c : n->children)
      if (Lower(c->name) == Lower(p)) next = c.get();
    if (!next) return nullptr;
    // A file can only end a path: it is returned as the last part of a full walk, and anywhere
    // else the path leads nowhere.
    if (!next->dir) return !parentOnly && i + 1 == parts.size() ? next : nullptr;
    n = next;
  }
  // With no parts left this is the starting folder, so an empty path gives the current folder.
  return n;
}

// A name as it stands in the current folder, else as a path. `parent` and
// `leaf` say where a new entry of that name would go (parent null: nowhere).
MemoryCard::Node* MemoryCard::Entry(const std::string& name, Node*& parent,
                                    std::string& leaf) const {
  // Worked out before the lookup, so that `parent` and `leaf` are set whether or not the entry
  // exists.
  parent = Resolve(name, true, &leaf);
  // The unsplit name goes first: an entry from AddRawFile may hold a separator in its name, which
  // Resolve would cut apart.
  if (Node* n = Lookup(name)) return n;
  if (!parent) return nullptr;
  for (const auto& c : parent->children)
    if (Lower(c->name) == Lower(leaf)) return c.get();
  return nullptr;
}

// Adds an entry without testing the name or looking for a duplicate; both are the caller's part.
// The older card keeps names in capitals.
MemoryCard::Node* MemoryCard::Create(Node* parent, const std::string& name, bool dir,
                                     uint32_t time) {
  auto node = std::make_unique<Node>();
  node->name = kind == Kind::Older ? Upper(name) : name;
  node->dir = dir;
  node->attr = dir ? kAttrDir : kAttrArchive;
  node->time = time;
  node->parent = parent;
  parent->children.push_back(std::move(node));
  // The pointer survives later additions: the vector moves its owning pointers, not the nodes.
  return parent->children.back().get();
}

// Makes each missing folder of a path counted from the root, whatever the current folder is. An
// empty path succeeds, which AddFile uses for files in the root. If a later part fails, the
// folders made before it stay.
bool MemoryCard::AddDir(const std::string& path) {
  Node* n = root_.get();
  size_t start = 0;
  while (start < path.size()) {
    const size_t end = std::min(path.find(Separator(), start), path.size());
    const std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    Node* next = nullptr;
    for (const auto& c : n->children)
      if (Lower(c->name) == Lower(part)) next = c.get();
    // A file of that name stands in the way.
    if (next && !next->dir) return false;
    if (!next) {
      if (!ValidName(part)) return false;
      next = Create(n, part, true, kDefaultTime);
    }
    n = next;
  }
  return true;
}

bool MemoryCard::AddFile(const std::string& path, Bytes data, uint32_t packedTime) {
  const size_t cut = path.rfind(Separator());
  const std::string folder = cut == std::string::npos ? "" : path.substr(0, cut);
  const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  if (!AddDir(folder) || !ValidName(name)) return false;
  // The leading separator makes Resolve start at the root instead of cwd_. The folder exists,
  // since AddDir has just succeeded.
  Node* parent = Resolve(std::string(1, Separator()) + folder, false, nullptr);
  for (const auto& c : parent->children)
    if (Lower(c->name) == Lower(name)) {
      if (c->dir) return false;
      // The node is kept and only its content and time change, so pointers to it stay good.
      c->data = std::move(data);
      c->time = packedTime;
      return true;
    }
  Create(parent, name, false, packedTime)->data = std::move(data);
  return true;
}

// Puts a file in the root with its name exactly as given: no ValidName, no capitals, no test for a
// duplicate.
void MemoryCard::AddRawFile(const std::string& name, Bytes data) {
  auto node = std::make_unique<Node>();
  node->name = name;
  node->attr = kAttrArchive;
  node->data = std::move(data);
  node->parent = root_.get();
  root_->children.push_back(std::move(node));
}

// Looks from the root and gives null for a missing entry or a folder. The pointer shows the live
// content and ends with the node.
const Bytes* MemoryCard::File(const std::string& path) const {
  std::string leaf;
  Node* parent = Resolve(std::string(1, Separator()) + path, true, &leaf);
  if (!parent) return nullptr;
  for (const auto& c : parent->children)
    if (Lower(c->name) == Lower(leaf) && !c->dir) return &c->data;
  return nullptr;
}

// Only file content counts towards the capacity; names and folders cost nothing. The tree is
// summed anew at each call, so no counter has to be kept in step.
size_t MemoryCard::UsedBytes() const {
  size_t total = 0;
  std::function<void(const Node&)> add = [&](const Node& n) {
    total += n.data.size();
    for (const auto& c : n.children) add(*c);
  };
  add(*root_);
  return total;
}

std::string MemoryCard::PathOf(const Node* n) const {
  if (!n->parent) return std::string(1, Separator());
  std::string p;
  // Built from the entry upwards, each name put in front; the root adds none of its own, so the
  // path has no trailing separator.
  for (; n->parent; n = n->parent) p = std::string(1, Separator()) + n->name + p;
  return p;
}

std::string MemoryCard::CurrentDir() const {
  return PathOf(cwd_);
}

void MemoryCard::DropBlockAnswer(int n) {
  // BlockAnswer counts before it looks, so n = 1 means the next answer: after 4 answers it marks
  // number 5. Repeats and refusals count too.
  dropBlocks_.insert(blockAnswers_ + n);
}

// Undoes the last accepted block, as if its request had never arrived: position and expected stamp
// go back. With haveLast_ cleared the same stamp is handled as a new block instead of getting the
// stored answer, and a second call does nothing.
void MemoryCard::ForgetLastBlock() {
  if (!open_ || !haveLast_) return;
  pos_ = lastStart_;
  if (openForWrite_) open_->data.resize(pos_);
  expected_ = lastStamp_;
  afterWrap_ = false;
  haveLast_ = false;
}

// Starts a new run of stamps. Clearing haveLast_ keeps the first block after an open or seek from
// passing for a repeat of an earlier one.
void MemoryCard::ExpectStamp(uint8_t stamp) {
  expected_ = stamp;
  afterWrap_ = false;
  haveLast_ = false;
}

// Builds the common frame around `params`: six header bytes in front, the sum behind. It uses to_
// and id_, which OnFrame sets from the request. Byte 3 holds the whole length, so params may have
// at most 248 bytes.
Bytes MemoryCard::AnswerFrame(uint8_t cmd, const Bytes& params, uint8_t sub) const {
  // The last byte stays 0: the bus fills in the sum.
  Bytes f(params.size() + 7, 0);
  f[0] = kConfigAnswer;
  f[1] = to_;
  f[2] = id_;
  f[3] = uint8_t(f.size());
  f[4] = sub;
  f[5] = cmd;
  std::copy(params.begin(), params.end(), f.begin() + 6);
  return f;
}

void MemoryCard::Send(SimBus& bus, Bytes frame, int64_t delayUs) {
  // A negative delay stands for the bus's usual answer time.
  bus.DeviceSend(std::move(frame), delayUs < 0 ? bus.deviceAnswerUs : delayUs);
}

// [7, to, ID, 30, 0, cmd, 7, name (13 bytes), attr, size, time, sum]; the end
// of a search has flags 0 and an empty name.
Bytes MemoryCard::ShortEntry(uint8_t cmd, const Node* n) const {
  Bytes p{uint8_t(n ? 7 : 0)};
  // Cut to 12 characters so that the 13-byte field always ends with a zero.
  std::string name = n ? n->name.substr(0, 12) : "";
  name.resize(13, '\0');
  p.insert(p.end(), name.begin(), name.end());
  if (n) {
    p.push_back(n->attr);
    PutBe32(p, uint32_t(n->data.size()));
    PutBe32(p, n->time);
  }
  return AnswerFrame(cmd, p);
}

// [type, to, ID, n + 19, index, cmd, 7, n, name, 0, attr, size, time, sum];
// without an entry [type, to, ID, 9, index, cmd, 0, 0, sum].
Bytes MemoryCard::CountedEntry(uint8_t frameType, uint8_t cmd, uint8_t index, const Node* n) const {
  Bytes p{0, 0};
  if (n) {
    // Raw files may have longer names; the cut keeps the frame at 219 bytes or fewer.
    const std::string name = n->name.substr(0, kMaxName);
    p = {7, uint8_t(name.size())};
    p.insert(p.end(), name.begin(), name.end());
    p.push_back(0);
    p.push_back(n->attr);
    PutBe32(p, uint32_t(n->data.size()));
    PutBe32(p, n->time);
  }
  Bytes f = AnswerFrame(cmd, p, index);
  // AnswerFrame always writes the answer type; list entries go out under the type the caller
  // gives.
  f[0] = frameType;
  return f;
}

// Entries of the current folder: mode 0 tests the one name given, any other
// mode lists what the mask matches. An entry is taken when it has no
// attribute bit outside `attr`.
std::vector<MemoryCard::Node*> MemoryCard::Matches(uint8_t mode, uint8_t attr,
                                                   const std::string& mask) const {
  std::vector<Node*> out;
  // The older card lists "." and ".." first in every directory but the root;
  // they stand for no entry of their own.
  static Node dots[2] = {{".", true, kAttrDir}, {"..", true, kAttrDir}};
  // The dots count as folders, so they appear only when the request admits folders, and never in
  // an existence test.
  if (kind == Kind::Older && cwd_ != root_.get() && mode != 0 && (attr & kAttrDir))
    for (Node& d : dots)
      if (MaskMatches(mask, d.name)) out.push_back(&d);
  for (const auto& c : cwd_->children) {
    // An entry with any bit the request didn't allow is left out: without kAttrDir in `attr` no
    // folder is listed.
    if ((c->attr & ~attr) != 0) continue;
    const bool hit = mode == 0 ? Lower(c->name) == Lower(mask) : MaskMatches(mask, c->name);
    if (hit) out.push_back(c.get());
  }
  return out;
}

void MemoryCard::Find(SimBus& bus, const Bytes& f, bool counted) {
  // [1, ID, src, n + 10, 0, 30, mode, attr, mask, 0, sum]
  if (f.size() < 10) return;
  // The whole result is collected now; kFindNext only steps through it, so entries created later
  // don't turn up.
  search_ = Matches(f[6], f[7], TextAt(f, 8));
  searchAt_ = 0;
  Node* first = search_.empty() ? nullptr : search_[searchAt_++];
  // `first` stays usable: only the pointers are dropped, not the nodes. A following kFindNext
  // reports the end.
  if (f[6] == 0) search_.clear();  // an existence test starts no search
  Send(bus, counted ? CountedEntry(kConfigAnswer, kFindFirstEx, 0, first)
                    : ShortEntry(kFindFirst, first));
}

// Answers one request with a burst of frames, one for each entry and a closing one without an
// entry. While listingGaps lasts, each listing leaves out frame gapIndex, which may be the closing
// one.
void MemoryCard::List(SimBus& bus, const Bytes& f) {
  if (f.size() < 10) return;
  const std::vector<Node*> all = Matches(f[6], f[7], TextAt(f, 8));
  const bool gap = listingGaps > 0;
  if (gap) --listingGaps;
  int64_t delay = bus.deviceAnswerUs;
  for (size_t i = 0; i <= all.size(); ++i) {
    if (gap && int(i) == gapIndex) continue;
    Send(bus, CountedEntry(kConfig, kListEntry, uint8_t(i), i < all.size() ? all[i] : nullptr),
         delay);
    // Delays all count from now, so each frame is set later than the one before. A left-out frame
    // adds no pause.
    delay += listFrameGapUs;
  }
}

// Makes `n` the one open file, replacing any other. Content isn't touched here; the caller empties
// a file opened for writing.
void MemoryCard::OpenFile(Node* n, bool write, uint8_t firstStamp) {
  open_ = n;
  openForWrite_ = write;
  pos_ = 0;
  ExpectStamp(firstStamp);
}

bool MemoryCard::StampFits(uint8_t stamp) const {
  // After stamp 255 the sender may go on with 0 or with 1.
  return stamp == expected_ || (afterWrap_ && stamp == 1);
}

void MemoryCard::Accept(uint8_t stamp) {
  haveLast_ = true;
  lastStamp_ = stamp;
  afterWrap_ = stamp == 255;
  // The cast wraps 255 to 0.
  expected_ = uint8_t(stamp + 1);
}

void MemoryCard::BlockAnswer(SimBus& bus, Bytes frame) {
  // Stored before the drop is decided, so a request repeated after a lost answer can still be
  // served.
  lastAnswer_ = frame;
  if (dropBlocks_.erase(++blockAnswers_) != 0) return;
  Send(bus, std::move(frame));
}

void MemoryCard::ReadBlock(SimBus& bus, const Bytes& f) {
  // [1, ID, src, 9, 0, 36, stamp, size, sum]
  if (f.size() != 9 || !open_ || openForWrite_) return;
  const uint8_t stamp = f[6];
  // Must come before the mismatch test, which would turn a repeat down. Position and stamp stay as
  // they are.
  if (haveLast_ && stamp == lastStamp_ && !StampFits(stamp)) {
    BlockAnswer(bus, lastAnswer_);  // its answer was lost: the same block again
    return;
  }
  if (!StampFits(stamp)) {
    // A wrong stamp gets the expected one with size 0, and nothing moves.
    BlockAnswer(bus, AnswerFrame(kRead, {expected_, 0}));
    return;
  }
  // The least of what was asked, what a frame holds and what is left. A 500-byte file asked for
  // 255 at a time gives 246, 246, 8 and then 0, the end of the file.
  const size_t m = std::min({size_t(f[7]), kMaxBlockData, open_->data.size() - pos_});
  Bytes p{stamp, uint8_t(m)};
  p.insert(p.end(), open_->data.begin() + std::ptrdiff_t(pos_),
           open_->data.begin() + std::ptrdiff_t(pos_ + m));
  lastStart_ = pos_;
  pos_ += m;
  Accept(stamp);
  BlockAnswer(bus, AnswerFrame(kRead, p));
}

void MemoryCard::WriteBlock(SimBus& bus, const Bytes& f) {
  // [1, ID, src, n + 9, 0, 37, stamp, n, data, sum]
  if (f.size() < 9 || f.size() != size_t(f[7]) + 9 || !open_ || !openForWrite_) return;
  const uint8_t stamp = f[6];
  if (haveLast_ && stamp == lastStamp_ && !StampFits(stamp)) {
    BlockAnswer(bus, lastAnswer_);  // written already; only the answer was lost
    return;
  }
  if (!StampFits(stamp)) {
    BlockAnswer(bus, AnswerFrame(kFileWrite, {expected_, 0}));
    return;
  }
  // Simulates a write that takes nothing. The stamp isn't accepted, so the same block may be sent
  // again and is then written.
  if (zeroWrites > 0) {
    --zeroWrites;
    BlockAnswer(bus, AnswerFrame(kFileWrite, {stamp, 0}));
    return;
  }
  const size_t used = UsedBytes();
  // Both sizes are unsigned; a plain subtraction on an overfull card would give a huge room.
  const size_t room = capacity > used ? capacity - used : 0;
  // Overwritten bytes need no room.
  const size_t overlap = open_->data.size() > pos_ ? open_->data.size() - pos_ : 0;
  // With capacity 1000, 990 used and position 20 in a 25-byte file, room is 10 and overlap 5, so
  // 15 bytes fit. Fewer bytes than sent still count as an accepted block; the answer tells how
  // many.
  const size_t n = std::min(size_t(f[7]), room + overlap);
  // Only ever grows the file, so content behind an overwritten stretch stays.
  if (open_->data.size() < pos_ + n) open_->data.resize(pos_ + n);
  std::copy(f.begin() + 8, f.begin() + 8 + std::ptrdiff_t(n),
            open_->data.begin() + std::ptrdiff_t(pos_));
  lastStart_ = pos_;
  pos_ += n;
  Accept(stamp);
  BlockAnswer(bus, AnswerFrame(kFileWrite, {stamp, uint8_t(n)}));
}

void MemoryCard::Append(SimBus& bus, const Bytes& f) {
  // Name frame [1, ID, src, n + 9, 0, 62, 0, name, 0, sum]; chunk k
  // [1, ID, src, c + 9, k, 62, k, text, 0, sum].
  if (f.size() < 9) return;
  uint8_t ok = 1;
  if (f[6] == 0) {
    std::string leaf;
    Node* parent = Resolve(TextAt(f, 7), true, &leaf);
    // Forgets the former target first, so a name frame that fails can't leave chunks going to the
    // old file.
    appendTo_ = nullptr;
    // No chunk number equals -1, so the first chunk is always taken as new.
    lastChunk_ = -1;
    if (parent) {
      for (const auto& c : parent->children)
        if (Lower(c->name) == Lower(leaf)) appendTo_ = c->dir ? nullptr : c.get();
      if (!appendTo_ && ValidName(leaf)) appendTo_ = Create(parent, leaf, false, kDefaultTime);
    }
    ok = appendTo_ != nullptr;
  } else if (appendTo_ && f[6] != lastChunk_) {  // a repeated chunk is not appended twice
    // The text ends at its first zero, so a chunk can't carry zero bytes.
    const std::string text = TextAt(f, 7);
    const size_t used = UsedBytes();
    // On a nearly full card the part that fits is appended, and the answer is 0.
    const size_t n = std::min(text.size(), capacity > used ? capacity - used : 0);
    appendTo_->data.insert(appendTo_->data.end(), text.begin(), text.begin() + std::ptrdiff_t(n));
    lastChunk_ = f[6];
    ok = n == text.size();
  }
  Send(bus, AnswerFrame(kAppend, {ok}));
}

// Handles access to the modules by address. True means the frame is dealt with, answered or not;
// false leaves it to the caller. The nameplate server, if present, is asked before the modules.
bool MemoryCard::OnModule(SimBus& bus, const Bytes& f) {
  // Write [1, ID, src, n + 7, 0, 5, address, bytes, sum]; read
  // [1, ID, src, 9, 0, 6, address, count, sum].
  if (f.size() < 8) return false;
  if (nameplates && f[6] == NameplateServer::kWrite && f[5] == kModuleWrite) {
    if (nameplates->OnWrite(bus, Bytes(f.begin() + 6, f.end() - 1)))
      Send(bus, AnswerFrame(kDone, {}));
    return true;
  }
  if (nameplates && f[6] == NameplateServer::kRead && f[5] == kModuleRead && f.size() == 9) {
    Bytes p;
    if (nameplates->OnRead(std::min<size_t>(f[7], 240), p)) Send(bus, AnswerFrame(kModuleRead, p));
    return true;
  }
  // The general call address 0 sets up the panel's own button boards.
  if (f[5] == kModuleWrite && f[6] == 0 && modules.find(0) == modules.end()) return false;
  auto it = modules.find(f[6]);
  if (it == modules.end()) return true;  // nobody at that address: no answer
  if (f[5] == kModuleWrite) {
    // Kept from the address byte up to, but without, the sum.
    it->second.writes.emplace_back(f.begin() + 6, f.end() - 1);
    Send(bus, AnswerFrame(kDone, {}));
  } else if (f.size() == 9) {
    const size_t count = std::min<size_t>(f[7], 240);
    // Bytes beyond the module's data read as 0xFF: 4 asked of a module with 2 give its 2 and then
    // 0xFF twice.
    Bytes p(count, 0xFF);
    std::copy_n(it->second.data.begin(), std::min(count, it->second.data.size()), p.begin());
    Send(bus, AnswerFrame(kModuleRead, p));
  }
  return true;
}

// Returns whether the card took the frame; true may also mean it was silently dropped as too
// short. False leaves it to the caller.
bool MemoryCard::OnFrame(SimBus& bus, SimDevice& device, const Bytes& f) {
  if (f.size() < 7 || f[0] != kConfig || f[1] == 0) return false;
  const uint8_t cmd = f[5];
  const bool older = kind == Kind::Older;
  // Sorts out commands this kind of card doesn't know before any state changes, so a refused frame
  // is neither recorded in `requests` nor alters the answer address.
  switch (cmd) {
    case kModuleWrite:
    case kModuleRead:
    case kFindFirst:
    case kFindNext:
    case kChDir:
    case kClose:
    case kRead:
    case kFileWrite:
    case kFileErase:
    case kRename:
    case kCurDir:
      break;
    case kOpen:
      if (!older) return false;
      break;
    case kOpenEx:
    case kSeek:
    case kList:
    case kCrc:
    case kAppend:
      if (older) return false;
      break;
    default:
      return false;
  }
  to_ = f[2];
  id_ = uint8_t(device.id);
  requests.push_back(f);
  auto status = [&](bool ok) { Send(bus, AnswerFrame(cmd, {uint8_t(ok ? 1 : 0)})); };
  switch (cmd) {
    case kModuleWrite:
    case kModuleRead:
      return OnModule(bus, f);
    case kFindFirst:
      Find(bus, f, !older);
      break;
    case kFindNext:
      // Past the last match each further request gets the end of search again.
      Send(bus, ShortEntry(kFindNext, searchAt_ < search_.size() ? search_[searchAt_++] : nullptr));
      break;
    case kChDir: {
      Node* n = Resolve(TextAt(f, 6), false, nullptr);
      // Resolve may also return a file, hence the test; on failure the current folder stays.
      if (n && n->dir) cwd_ = n;
      status(n && n->dir);
      break;
    }
    case kOpen:
    case kOpenEx: {
      // [.., 34, mode, 0, 0, 0, name, 0, sum] or [.., 55, mode, name, 0, sum]
      const size_t at = cmd == kOpen ? 10 : 7;
      if (f.size() <= at) return true;
      const uint8_t mode = f[6];
      const bool write = cmd == kOpen ? mode == 'w' : mode == 1;
      const bool read = cmd == kOpen ? mode == 'r' : mode == 0;
      const std::string name = TextAt(f, at);
      Node* parent = nullptr;
      std::string leaf;
      Node* n = Entry(name, parent, leaf);
      if (!n && write && parent && ValidName(leaf)) n = Create(parent, leaf, false, kDefaultTime);
      // An unknown mode leaves both flags false and is refused. After a refusal the file opened
      // before stays open.
      const bool ok = n && !n->dir && (read || write);
      if (ok) {
        // Emptied only once the open is sure to succeed.
        if (write) n->data.clear();
        // Stamps start at 1 after the older open and at 0 after the newer.
        OpenFile(n, write, cmd == kOpen ? 1 : 0);
      }
      status(ok);
      break;
    }
    case kClose:
      open_ = nullptr;
      status(true);
      break;
    case kRead:
      ReadBlock(bus, f);
      break;
    case kFileWrite:
      WriteBlock(bus, f);
      break;
    case kFileErase: {
      const std::string name = TextAt(f, 6);
      Node* parent = nullptr;
      std::string leaf;
      Node* n = Entry(name, parent, leaf);
      // Refuses whatever open_ or appendTo_ still points at, and folders that aren't empty.
      bool ok = n && n != open_ && n != appendTo_ && (!n->dir || n->children.empty());
      // Climbs from the current folder to the root, so neither it nor a folder above it can be
      // erased.
      for (Node* up = cwd_; ok && up; up = up->parent) ok = up != n;
      if (ok) {
        auto& list = n->parent->children;
        list.erase(
            std::find_if(list.begin(), list.end(), [n](const auto& c) { return c.get() == n; }));
        // The running search may hold the erased node, so it ends here.
        search_.clear();
      }
      status(ok);
      break;
    }
    case kRename: {
      size_t next = 0;
      const std::string from = TextAt(f, 6, &next);
      // The new name is a bare one: ValidName refuses separators, so an entry can't change
      // folders.
      const std::string to = TextAt(f, next);
      std::string leaf;
      Node* parent = Resolve(from, true, &leaf);
      Node* n = nullptr;
      bool clash = false;
      if (parent)
        for (const auto& c : parent->children) {
          if (Lower(c->name) == Lower(leaf)) n = c.get();
          // The entry itself counts too, so a change of case alone, "a.txt" to "A.txt", is
          // refused.
          if (Lower(c->name) == Lower(to)) clash = true;
        }
      const bool ok = n && !clash && ValidName(to);
      if (ok) n->name = older ? Upper(to) : to;
      status(ok);
      break;
    }
    case kSeek: {
      if (f.size() < 11) return true;
      // Low byte first, unlike the sizes and times in directory entries.
      const uint32_t p =
          uint32_t(f[6]) | uint32_t(f[7]) << 8 | uint32_t(f[8]) << 16 | uint32_t(f[9]) << 24;
      if (open_) {
        // A position past the end becomes the end, so the rest of the file is never counted below
        // zero in the next block.
        pos_ = std::min<size_t>(p, open_->data.size());
        ExpectStamp(0);
      }
      status(open_ != nullptr);
      break;
    }
    case kCurDir: {
      const std::string path = PathOf(cwd_);
      Bytes p(path.begin(), path.end());
      p.push_back(0);
      Send(bus, AnswerFrame(kCurDir, p));
      break;
    }
    case kList:
      List(bus, f);
      break;
    case kCrc: {
      // [1, ID, src, n + 9, 0, 60, 0, name, 0, sum]; a missing file is not answered.
      const std::string name = TextAt(f, 7);
      Node* parent = nullptr;
      std::string leaf;
      Node* n = Entry(name, parent, leaf);
      if (!n || n->dir) break;
      // A crcXor other than 0 spoils the sum, so a wrong CRC can be played.
      const uint32_t crc = Crc32Bytes(kFileCrc32Start, n->data.data(), n->data.size()) ^ crcXor;
      // The answer comes later the larger the file is; the two millisecond parts are turned into
      // microseconds.
      const int64_t us = bus.deviceAnswerUs + int64_t(crcBaseMs + crcExtraMs) * 1000 +
                         int64_t(n->data.size()) * crcUsPerByte;
      Send(bus,
           AnswerFrame(kCrc,
                       {uint8_t(crc), uint8_t(crc >> 8), uint8_t(crc >> 16), uint8_t(crc >> 24)}),
           us);
      break;
    }
    case kAppend:
      Append(bus, f);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace vemo::sim
