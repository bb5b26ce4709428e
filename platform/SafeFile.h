// Writing a file so that a failed or stopped write never harms the old one:
// the bytes go to a temporary file beside the target, which Commit() renames
// over the target. Until then the target is untouched; a SafeFile destroyed
// without Commit() removes its temporary file.
//
// Rules:
// - A target that is a directory, or that is marked read-only (its owner has
//   no write permission, or this process may not write it), is never
//   replaced: Open() and Commit() fail. So is a target in a missing or
//   read-only folder. The bits are checked directly, so this holds for root
//   as well.
// - A link at the target path is replaced by the new file, not followed, so
//   a file named by a device stays in the folder that was named.
//   SaveFileSafely, for the user's own files, follows the link instead.
// - A temporary file of ours that a killed save left in the folder (made on
//   this computer by a process that is gone) is removed by the next save into
//   that folder; another computer's, in a shared folder, is left alone.
// - The new file has owner-only permissions (0600) when asked; otherwise it
//   keeps the mode of the file it replaces, and a new file gets 0666 less
//   the umask.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace vemo {

class SafeFile {
 public:
  SafeFile() = default;
  ~SafeFile();
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  // Creates the temporary file for `target`; false when that is not possible
  // or the target may not be replaced (see above).
  bool Open(const std::string& target, bool ownerOnly = false);
  // Appends bytes; false (and every later Commit() fails) when the write failed.
  bool Write(const void* data, size_t count);
  // Flushes the bytes to the disk and renames the temporary file over the
  // target. False, with the target as it was, on any failure.
  bool Commit();
  // Removes the temporary file; the target stays as it was.
  void Discard();

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Target() const { return target_; }

  // True when the file or folder at `path` exists and is marked read-only.
  static bool IsReadOnly(const std::string& path);

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool failed_ = false;
};

// Writes `data` as the whole contents of `path` through a SafeFile (a
// symbolic link's target is replaced, not the link). False, with the old
// file as it was, under the rules above or when writing fails.
bool SaveFileSafely(const std::string& path, std::string_view data, bool ownerOnly);

// "Soubor … se nepodařilo uložit", and on a line of its own why the last save
// of this thread failed (disk full, no permission, a read-only file or
// folder, a missing folder, a folder in the file's place).
std::string SaveFailedText(const std::string& path);
// That reason alone; empty when none is known.
std::string SaveFailedReason();

// Opens `path` for reading when it is a regular file; -1 for anything else (a
// folder, a named pipe or a device, which would block a reader or never end).
int OpenRegularFile(const std::string& path);
// The same as a check: true when a reader may open it.
bool IsReadableRegularFile(const std::string& path);
// OpenRegularFile as a stream ("rb"); null for what it refuses.
std::FILE* OpenRegularFileStream(const std::string& path);

// The whole contents of a file the user opened; false for a missing,
// unreadable file or anything but a regular file, and for one longer than `limit` bytes
// (then `tooLarge` is set when given). More than `limit` bytes are never
// read, so a reader's memory stays bounded by what its files can hold.
bool ReadWholeFile(const std::string& path, std::string& data, size_t limit,
                   bool* tooLarge = nullptr);

// "Soubor … je příliš velký …": why a file longer than `limit` is refused.
std::string FileTooLargeText(const std::string& path, size_t limit);
// ReadWholeFile for a reader that shows why it failed: empty when `data`
// holds the file, else `failText` or, for a file past the limit,
// FileTooLargeText.
std::string ReadWholeFileOrWhy(const std::string& path, std::string& data, size_t limit,
                               const std::string& failText);

}  // namespace vemo
