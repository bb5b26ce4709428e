// Writing a file so that a failed or stopped write never harms the old one:
// the bytes go to a temporary file beside the target, which Commit() renames
// over the target. Until then the target is untouched; a SafeFile destroyed
// without Commit() removes its temporary file.
//
// Rules:
// - A target that is a directory, or whose permission bits say read-only (no
//   write bit set, or not writable for this user), is never replaced: Open()
//   and Commit() fail. The bits are checked directly, so this holds for root
//   as well.
// - A link at the target path is replaced by the new file, not followed, so
//   the file stays in the folder that was named.
// - The new file has owner-only permissions (0600) when asked; otherwise it
//   keeps the mode of the file it replaces, and a new file gets 0666 less
//   the umask.
#pragma once

#include <cstddef>
#include <string>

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

  // True when the file at `path` exists and its permission bits say read-only.
  static bool IsReadOnly(const std::string& path);

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool failed_ = false;
};

}  // namespace vemo
