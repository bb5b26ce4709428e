#include "platform/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace vemo {

namespace {

// Why the system refused this thread's last save; 0 when it did not.
thread_local int lastSaveErrno = 0;
// Why the save was refused before the system was asked; null when it was not.
thread_local const char* lastRefusal = nullptr;

void NoteFailure() {
  lastSaveErrno = errno;
}

// This computer's name as it stands in our temporary files' names.
const std::string& HostTag() {
  static const std::string tag = [] {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return std::string("pc");
    std::string t = name;
    for (char& c : t)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '-';
    return t;
  }();
  return tag;
}

// ".tmp-<host>-": what our temporary files carry before "<pid>_<n>".
std::string TempMarker() {
  return ".tmp-" + HostTag() + "-";
}

// Removes ".<name>.tmp-<host>-<pid>_<n>" files in `dir` made on this computer
// by a process that is gone: leftovers of a save that was killed. In a folder
// shared over the network the others' saves in progress are not ours to judge.
void RemoveStaleTemporaries(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  const std::string marker = TempMarker();
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() < 2 || name[0] != '.') continue;
    const size_t tmp = name.rfind(marker);
    const size_t under = name.rfind('_');
    const size_t pidAt = tmp + marker.size();
    if (tmp == std::string::npos || tmp == 0 || under == std::string::npos || under <= pidAt ||
        under + 1 == name.size())
      continue;
    const std::string pidText = name.substr(pidAt, under - pidAt);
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
// A refusal notes why, for SaveFailedText.
bool MayReplace(const std::string& path) {
  const auto refuse = [](const char* why) {
    lastRefusal = why;
    return false;
  };
  struct stat dirSt {};
  const std::string dir = FolderOf(path);
  if (::stat(dir.c_str(), &dirSt) != 0 || !S_ISDIR(dirSt.st_mode))
    return refuse("Složka neexistuje.");
  if (SafeFile::IsReadOnly(dir)) return refuse("Složka je jen pro čtení.");
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    NoteFailure();
    return false;
  }
  if (S_ISDIR(st.st_mode)) return refuse("Na místě souboru je složka.");
  if (S_ISLNK(st.st_mode)) return true;
  return !SafeFile::IsReadOnly(path) || refuse("Soubor je jen pro čtení.");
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
  lastRefusal = nullptr;
  if (target.empty() || target.back() == '/') {
    lastRefusal = "Na místě souboru je složka.";
    return false;
  }
  if (!MayReplace(target)) return false;
  const std::string dir = FolderOf(target);
  const std::string base = BaseOf(target);
  RemoveStaleTemporaries(dir);
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = dir + "." + base + TempMarker() + std::to_string(::getpid()) + "_" +
            std::to_string(++counter);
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

int OpenRegularFile(const std::string& path) {
  // Without waiting: opening a named pipe would block until a writer came.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool IsReadableRegularFile(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

std::FILE* OpenRegularFileStream(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) ::close(fd);
  return f;
}

bool ReadWholeFile(const std::string& path, std::string& data, size_t limit, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  const int fd = OpenRegularFile(path);
  if (fd < 0) return false;
  // One byte past the limit tells a file at the limit from a longer one.
  std::string text;
  char buf[65536];
  bool failed = false;
  while (text.size() <= limit) {
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit + 1 - text.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed = n < 0;
      break;
    }
    text.append(buf, size_t(n));
  }
  ::close(fd);
  if (failed) return false;
  if (text.size() > limit) {
    if (tooLarge) *tooLarge = true;
    return false;
  }
  data = std::move(text);
  return true;
}

std::string SaveFailedText(const std::string& path) {
  const std::string reason = SaveFailedReason();
  return "Soubor " + path + " se nepodařilo uložit" + (reason.empty() ? "" : "\r\n" + reason);
}

std::string SaveFailedReason() {
  if (lastRefusal) return lastRefusal;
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
  return reason;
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
