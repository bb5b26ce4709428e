// Writes through a temporary file: the old file survives every failure, a
// read-only one is never replaced (also for root), links are not followed.
#include "platform/SafeFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "buslink/tests/support/WorkingFolder.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

class SafeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::make_unique<vemo::testing::TempFolder>("safefile");
    dir = folder->Dir();
  }
  void TearDown() override { folder.reset(); }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const fs::path& p, const std::string& s) {
    std::ofstream(p, std::ios::binary) << s;
  }
  static unsigned Mode(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
  }
  size_t Entries() const {
    return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
  std::unique_ptr<vemo::testing::TempFolder> folder;
  fs::path dir;
};

TEST_F(SafeFileTest, CommitReplacesAndKeepsTheMode) {
  const fs::path target = dir / "a.txt";
  Write(target, "old");
  ::chmod(target.c_str(), 0640);
  SafeFile f;
  ASSERT_TRUE(f.Open(target.string()));
  ASSERT_TRUE(f.Write("new", 3));
  EXPECT_EQ(Read(target), "old") << "untouched until the commit";
  ASSERT_TRUE(f.Commit());
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(Mode(target), 0640u);
  EXPECT_EQ(Entries(), 1u);

  SafeFile secret;
  ASSERT_TRUE(secret.Open((dir / "p.ini").string(), true));
  ASSERT_TRUE(secret.Commit());
  EXPECT_EQ(Mode(dir / "p.ini"), 0600u);
}

TEST_F(SafeFileTest, WithoutCommitTheOldFileStays) {
  const fs::path target = dir / "a.txt";
  Write(target, "old");
  {
    SafeFile f;
    ASSERT_TRUE(f.Open(target.string()));
    f.Write("partial", 7);
  }
  EXPECT_EQ(Read(target), "old");
  SafeFile g;
  ASSERT_TRUE(g.Open(target.string()));
  g.Discard();
  EXPECT_FALSE(g.Commit());
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Entries(), 1u) << "no temporary file left";
}

TEST_F(SafeFileTest, ReadOnlyTargetsAndFoldersAreNotReplaced) {
  const fs::path target = dir / "ro.txt";
  Write(target, "old");
  ::chmod(target.c_str(), 0444);
  EXPECT_TRUE(SafeFile::IsReadOnly(target.string()));
  SafeFile f;
  EXPECT_FALSE(f.Open(target.string()));

  // Turned read-only while written.
  ::chmod(target.c_str(), 0644);
  EXPECT_FALSE(SafeFile::IsReadOnly(target.string()));
  ASSERT_TRUE(f.Open(target.string()));
  f.Write("new", 3);
  ::chmod(target.c_str(), 0400);
  EXPECT_FALSE(f.Commit());
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Entries(), 1u);

  fs::create_directory(dir / "sub");
  EXPECT_FALSE(f.Open((dir / "sub").string()));
  EXPECT_FALSE(f.Open((dir / "missing" / "x").string()));
  EXPECT_FALSE(f.Open(""));
}

TEST_F(SafeFileTest, ALinkIsReplacedNotFollowed) {
  const fs::path outside = dir / "outside.txt";
  Write(outside, "keep");
  fs::create_directory(dir / "in");
  fs::create_symlink(outside, dir / "in" / "x");
  SafeFile f;
  ASSERT_TRUE(f.Open((dir / "in" / "x").string()));
  f.Write("data", 4);
  ASSERT_TRUE(f.Commit());
  EXPECT_EQ(Read(outside), "keep");
  EXPECT_FALSE(fs::is_symlink(dir / "in" / "x"));
  EXPECT_EQ(Read(dir / "in" / "x"), "data");
}

// A save killed mid-way leaves its temporary file; the next save into the
// folder removes it, and only leftovers made on this computer by a process
// that is gone: in a shared folder another computer's save may be running.
TEST_F(SafeFileTest, TheNextSaveRemovesLeftoversOfKilledSaves) {
  // A process that has ended: its number is free until reused.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(gone, &status, 0), gone);
  char host[256] = {};
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  const std::string here = std::string(".tmp-") + host + "-";
  const std::string dead = ".projekt.rediredi" + here + std::to_string(gone) + "_3";
  const std::string alive = ".jiny.rediredi" + here + std::to_string(::getppid()) + "_1";
  const std::string mine = ".muj" + here + std::to_string(::getpid()) + "_9";
  // The same process number on another computer says nothing of its save.
  const std::string elsewhere = ".projekt.rediredi.tmp-jiny-pocitac-" + std::to_string(gone) + "_3";
  const std::string unmarked = ".projekt.rediredi.tmp" + std::to_string(gone) + "_4";
  const std::vector<std::string> kept = {
      alive, mine, elsewhere, unmarked, ".bez" + here + "cisla_1", "projekt" + here + "1_1"};
  Write(dir / dead, std::string(1000, 'x'));
  for (const std::string& name : kept) Write(dir / name, std::string(1000, 'x'));
  ASSERT_TRUE(SaveFileSafely((dir / "b.txt").string(), "b", false));
  EXPECT_FALSE(fs::exists(dir / dead));
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_TRUE(fs::exists(dir / "b.txt"));
}

// A save refused before the system is asked says why too.
TEST_F(SafeFileTest, ARefusedSaveSaysWhy) {
  Write(dir / "ro.txt", "old");
  ::chmod((dir / "ro.txt").c_str(), 0444);
  fs::create_directory(dir / "ro");
  ::chmod((dir / "ro").c_str(), 0555);
  fs::create_directory(dir / "sub");
  const struct {
    fs::path target;
    const char* why;
  } cases[] = {
      {dir / "ro.txt", "Soubor je jen pro čtení."},
      {dir / "ro" / "a.txt", "Složka je jen pro čtení."},
      {dir / "chybi" / "a.txt", "Složka neexistuje."},
      {dir / "sub", "Na místě souboru je složka."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.string());
    EXPECT_FALSE(SaveFileSafely(c.target.string(), "new", false));
    EXPECT_EQ(SaveFailedText(c.target.string()),
              "Soubor " + c.target.string() + " se nepodařilo uložit\r\n" + c.why);
    EXPECT_EQ(SaveFailedReason(), c.why);
  }
  EXPECT_EQ(Read(dir / "ro.txt"), "old");
  ::chmod((dir / "ro").c_str(), 0755);
  // A save that works forgets the last one's reason.
  EXPECT_TRUE(SaveFileSafely((dir / "b.txt").string(), "b", false));
  EXPECT_EQ(SaveFailedReason(), "");
}

// Only regular files are read: a named pipe would block the reader until some
// writer came, a device like /dev/zero would never end.
TEST_F(SafeFileTest, ReadersTakeRegularFilesOnly) {
  const fs::path fifo = dir / "roura";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Write(dir / "a.txt", "abc");
  for (const std::string& path : {fifo.string(), std::string("/dev/zero"), dir.string()}) {
    SCOPED_TRACE(path);
    std::string data = "kept";
    EXPECT_FALSE(ReadWholeFile(path, data, 1 << 20));
    EXPECT_EQ(data, "kept");
    EXPECT_FALSE(IsReadableRegularFile(path));
    EXPECT_EQ(OpenRegularFileStream(path), nullptr);
  }
  std::string data;
  EXPECT_TRUE(ReadWholeFile((dir / "a.txt").string(), data, 1 << 20));
  EXPECT_EQ(data, "abc");
  EXPECT_TRUE(IsReadableRegularFile((dir / "a.txt").string()));
  std::unique_ptr<FILE, int (*)(FILE*)> f(OpenRegularFileStream((dir / "a.txt").string()),
                                          std::fclose);
  ASSERT_TRUE(f);
  EXPECT_EQ(std::fgetc(f.get()), 'a');
}

// A save the system refuses says why, under the usual text.
TEST_F(SafeFileTest, AFailedWriteSaysWhy) {
  const fs::path target = dir / "full.txt";
  Write(target, "old");
  EXPECT_TRUE(SaveFileSafely(target.string(), "new", false));
  EXPECT_EQ(SaveFailedText(target.string()), "Soubor " + target.string() + " se nepodařilo uložit");
  // A file-size limit fails the write as a full disk does.
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = SaveFileSafely(target.string(), std::string(1000, 'y'), false);
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(saved);
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(SaveFailedText(target.string()),
            "Soubor " + target.string() + " se nepodařilo uložit\r\nNa disku není dost místa.");
  EXPECT_EQ(Entries(), 1u);
}

// No reader takes more than its limit: one byte past it is refused unread.
TEST_F(SafeFileTest, AWholeFileIsReadUpToItsLimit) {
  const fs::path p = dir / "data.bin";
  Write(p, std::string(1000, 'a'));
  std::string data = "kept";
  bool tooLarge = true;
  EXPECT_TRUE(ReadWholeFile(p.string(), data, 1000, &tooLarge));
  EXPECT_FALSE(tooLarge);
  EXPECT_EQ(data, std::string(1000, 'a'));
  data = "kept";
  EXPECT_FALSE(ReadWholeFile(p.string(), data, 999, &tooLarge));
  EXPECT_TRUE(tooLarge);
  EXPECT_EQ(data, "kept");
  EXPECT_EQ(ReadWholeFileOrWhy(p.string(), data, 999, "x"),
            "Soubor " + p.string() +
                " je příliš velký: soubor tohoto druhu má nejvýše 1 kB, "
                "nebyl načten");
  EXPECT_EQ(ReadWholeFileOrWhy((dir / "none").string(), data, 999, "chybí"), "chybí");
  EXPECT_EQ(FileTooLargeText("f", 8 * 1024 * 1024),
            "Soubor f je příliš velký: soubor tohoto "
            "druhu má nejvýše 8 MB, nebyl načten");
}

}  // namespace
}  // namespace vemo
