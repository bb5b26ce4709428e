#include "platform/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vemo {

namespace {

// Why the system refused this thread's last save; 0 when it did not.
thread_local int lastSaveErrno = 0;

void NoteFailure() {
  lastSaveErrno = errno;
}

// Removes ".<name>.tmp<pid>_<n>" files of ours in `dir` whose process is gone:
// leftovers of a save that was killed.
void RemoveStaleTemporaries(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() < 2 || name[0] != '.') continue;
    const size_t tmp = name.rfind(".tmp");
    const size_t under = name.rfind('_');
    if (tmp == std::string::npos || tmp == 0 || under == std::string::npos || under < tmp + 5 ||
        under + 1 == name.size())
      continue;
    const std::string pidText = name.substr(tmp + 4, under - tmp - 4);
    const std::string counter = name.substr(under + 1);
    const auto digits = [](const std::string& s) {
      return s.size() <= 10 &&
             std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(pidText) || !digits(counter)) continue;
    const long pid = std::stol(pidText);
    if (pid <= 0 || pid == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    const std::string path = dir + name;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid())
      ::unlink(path.c_str());
  }
  ::closedir(d);
}

// The folder part of `path` with its slash, "./" when there is none.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A target may be replaced when its folder exists and is not read-only, and
// the target is missing, or a file or link that is not read-only.
bool MayReplace(const std::string& path) {
  struct stat dirSt {};
  const std::string dir = FolderOf(path);
  if (::stat(dir.c_str(), &dirSt) != 0 || !S_ISDIR(dirSt.st_mode) || SafeFile::IsReadOnly(dir))
    return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISDIR(st.st_mode)) return false;
  if (S_ISLNK(st.st_mode)) return true;
  return !SafeFile::IsReadOnly(path);
}

// The file a save of the user's own file replaces: the target of a symbolic
// link, else `path`.
std::string LinkTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      std::string target = real;
      std::free(real);
      return target;
    }
  }
  return path;
}

}  // namespace

bool SafeFile::IsReadOnly(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return (st.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0;
}

SafeFile::~SafeFile() {
  Discard();
}

bool SafeFile::Open(const std::string& target, bool ownerOnly) {
  Discard();
  lastSaveErrno = 0;
  if (target.empty() || target.back() == '/' || !MayReplace(target)) return false;
  const std::string dir = FolderOf(target);
  const std::string base = BaseOf(target);
  RemoveStaleTemporaries(dir);
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ =
        dir + "." + base + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    NoteFailure();
    temp_.clear();
    return false;
  }
  target_ = target;
  failed_ = false;
  struct stat st {};
  if (ownerOnly) {
    failed_ = ::fchmod(fd_, 0600) != 0;
  } else if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    failed_ = ::fchmod(fd_, st.st_mode & 07777) != 0;
  }
  if (failed_) Discard();
  return IsOpen();
}

bool SafeFile::Write(const void* data, size_t count) {
  if (!IsOpen() || failed_) return false;
  const auto* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < count) {
    const ssize_t w = ::write(fd_, p + done, count - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      NoteFailure();
      failed_ = true;
      return false;
    }
    done += size_t(w);
  }
  return true;
}

bool SafeFile::Commit() {
  if (!IsOpen()) return false;
  bool ok = !failed_ && ::fsync(fd_) == 0;
  if (!failed_ && !ok) NoteFailure();
  if (::close(fd_) != 0 && ok) {
    NoteFailure();
    ok = false;
  }
  fd_ = -1;
  // Checked again: the target may have turned read-only while we wrote.
  ok = ok && MayReplace(target_);
  if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) {
    NoteFailure();
    ok = false;
  }
  if (!ok) {
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  const int dfd = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

void SafeFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

bool SaveFileSafely(const std::string& path, std::string_view data, bool ownerOnly) {
  SafeFile file;
  return file.Open(LinkTarget(path), ownerOnly) && file.Write(data.data(), data.size()) &&
         file.Commit();
}

}  // namespace vemo

namespace vemo {

bool ReadWholeFile(const std::string& path, std::string& data, size_t limit, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // One byte past the limit tells a file at the limit from a longer one.
  std::string text;
  char buf[65536];
  while (in && text.size() <= limit) {
    in.read(buf, std::streamsize(std::min(sizeof buf, limit + 1 - text.size())));
    text.append(buf, size_t(in.gcount()));
  }
  if (in.bad()) return false;
  if (text.size() > limit) {
    if (tooLarge) *tooLarge = true;
    return false;
  }
  data = std::move(text);
  return true;
}

std::string SaveFailedText(const std::string& path) {
  std::string reason;
  switch (lastSaveErrno) {
    case 0:
      break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      reason = "Na disku není dost místa.";
      break;
    case EACCES:
    case EPERM:
      reason = "Chybí oprávnění k zápisu do složky.";
      break;
    case EROFS:
      reason = "Disk je jen pro čtení.";
      break;
    default:
      reason = "Systém zápis odmítl (chyba " + std::to_string(lastSaveErrno) + ").";
      break;
  }
  return "Soubor " + path + " se nepodařilo uložit" + (reason.empty() ? "" : "\r\n" + reason);
}

std::string ReadWholeFileOrWhy(const std::string& path, std::string& data, size_t limit,
                               const std::string& failText) {
  bool tooLarge = false;
  if (ReadWholeFile(path, data, limit, &tooLarge)) return {};
  return tooLarge ? FileTooLargeText(path, limit) : failText;
}

std::string FileTooLargeText(const std::string& path, size_t limit) {
  const std::string size = limit >= 1024 * 1024 && limit % (1024 * 1024) == 0
                               ? std::to_string(limit / (1024 * 1024)) + " MB"
                               : std::to_string((limit + 1023) / 1024) + " kB";
  return "Soubor " + path + " je příliš velký: soubor tohoto druhu má nejvýše " + size +
         ", nebyl načten";
}

}  // namespace vemo
