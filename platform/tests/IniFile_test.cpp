/*
 * Pins down how INI text is parsed, changed in memory and saved. Many tests stay in memory, going
 * from FromString through reads and writes to ToString; the others put a file into a TempDir, open
 * an IniFile on its path and check what UpdateFile or the destructor left on disk. Modified()
 * links the two halves: a write that changes what a key reads as sets it, a successful save clears
 * it and a failed one leaves it set. Expected texts end their lines in CRLF even where the input
 * had LF, because a save or ToString writes all lines that way.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "buslink/tests/support/WorkingFolder.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR and LF as they stand, so tests can compare exact bytes. A file that cannot
// be opened reads as an empty string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream closes on return, so the whole text is in the file before a test opens an IniFile on
// it.
void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

class TempDir {
 public:
  // A folder a test made read-only can still be removed.
  ~TempDir() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    // This body runs before folder_ is destroyed, so the owner's write permission is back by the
    // time the folder is removed.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::path operator/(const std::string& name) const { return path_ / name; }
  const fs::path& path() const { return path_; }

 private:
  // Must stay declared before path_, which is initialised from it.
  vemo::testing::TempFolder folder_{"ini"};
  fs::path path_ = folder_.Dir();
};

struct IniIntCase {
  const char* text;
  int32_t expected;
};

// The prefixes $, 0x and x mean hexadecimal, % binary and & octal: %101 is 4 + 1 = 5 and &17 is 8
// + 7 = 15. Hexadecimal digits fill the 32 bits directly, so $FFFFFFFF is -1, while the decimal
// 2147483648 is out of range and gives the default. No valid case expects -99, so that result can
// only be the default.
TEST(IniFileTest, IntegerTextsFollowTheRunTimeRules) {
  const IniIntCase cases[] = {
      {"12", 12},
      {" 12", 12},
      {"+7", 7},
      {"-7", -7},
      {"$1F", 31},
      {"$1f", 31},
      {"0x10", 16},
      {"0X10", 16},
      {"x10", 16},
      {"X10", 16},
      {"%101", 5},
      {"&17", 15},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"007", 7},
      {"0", 0},
      // not integers: the default (-99) comes back
      {"12a", -99},
      {"", -99},
      {"$", -99},
      {"0x", -99},
      {"-", -99},
      {"1 2", -99},
      {"%102", -99},
      {"&8", -99},
      {"2147483648", -99},
      {"-2147483649", -99},
      {"$100000000", -99},
      {"1.5", -99},
      {"- 1", -99},
      {"true", -99},
  };
  for (const IniIntCase& c : cases) {
    IniFile ini = IniFile::FromString(std::string("[S]\r\nK=") + c.text + "\r\n");
    EXPECT_EQ(ini.ReadInteger("S", "K", -99), c.expected) << "text: '" << c.text << "'";
  }
}

TEST(IniFileTest, Int64ValuesKeepTheWholeRange) {
  IniFile ini;
  ini.WriteInt64("S", "Min", INT64_MIN);
  // This is 2 to the power 32. Cut to 32 bits it would read as 0, so the default from ReadInteger
  // below shows that it is refused and not truncated.
  ini.WriteInt64("S", "Big", 4294967296LL);
  IniFile again = IniFile::FromString(ini.ToString());
  EXPECT_EQ(again.ReadInt64("S", "Min", 0), INT64_MIN);
  EXPECT_EQ(again.ReadInt64("S", "Big", 0), 4294967296LL);
  EXPECT_EQ(again.ReadInteger("S", "Big", -99), -99);  // beyond 32 bits
  EXPECT_EQ(again.ReadInt64("S", "Missing", 5), 5);
}

struct ReadCase {
  const char* line;
  const char* key;
  const char* expected;  // ReadString with default "<def>"
};

// The default "<def>" tells a missing key from an empty value: "K=" gives an empty string, a line
// without an equals sign gives the default. Blanks around the value go before the quotes do, so
// blanks inside quotes survive. The first equals sign splits the line, which leaves "a=b" as the
// value of "K=a=b".
TEST(IniFileTest, ReadStringRules) {
  const ReadCase cases[] = {
      {"Name=value", "name", "value"},
      {"  Name  =  two words  ", "NAME", "two words"},
      {"K=\"q\"", "K", "q"},
      {"K=\" padded \"", "K", " padded "},
      {"K=\"\"q\"\"", "K", "\"q\""},  // only one pair is removed
      {"K=\"", "K", "\""},
      {"K='q'", "K", "'q'"},
      {"K=", "K", ""},
      {"K=a=b", "K", "a=b"},
      {"Klíč=č", "klíč", "č"},
      {"ŽLUŤ=1", "ŽluŤ", "1"},      // ASCII letters fold
      {"ŽLUŤ=1", "Žluť", "<def>"},  // other letters must match
      {"no equals sign", "no equals sign", "<def>"},
      {"=orphan", "", "<def>"},
      {"; K=1", "; K", "<def>"},
      {"#K=1", "#K", "<def>"},
  };
  for (const ReadCase& c : cases) {
    IniFile ini = IniFile::FromString(std::string("[Sec]\n") + c.line + "\n");
    // The text has [Sec] and the lookup asks for SEC, so each case also relies on section names
    // ignoring case.
    EXPECT_EQ(ini.ReadString("SEC", c.key, "<def>"), c.expected) << "line: " << c.line;
  }
}

// A value that is present but not 1 reads as false even when the default is true. An empty value
// counts as no value and gives the default, like a missing key.
TEST(IniFileTest, BooleansAreTrueOnlyForOne) {
  IniFile ini = IniFile::FromString("[B]\nOne=1\nZero=0\nText=true\nTwo=2\nTen=10\nEmpty=\n");
  EXPECT_TRUE(ini.ReadBool("B", "One", false));
  EXPECT_FALSE(ini.ReadBool("B", "Zero", true));
  EXPECT_FALSE(ini.ReadBool("B", "Text", true));
  EXPECT_FALSE(ini.ReadBool("B", "Two", true));
  EXPECT_FALSE(ini.ReadBool("B", "Ten", true));
  EXPECT_TRUE(ini.ReadBool("B", "Empty", true));
  EXPECT_FALSE(ini.ReadBool("B", "Empty", false));
  EXPECT_TRUE(ini.ReadBool("B", "Missing", true));
}

// A lookup stops at the first section of that name, so B in the later [DEV] is not found through
// "dev". Inside a section the first of two equal keys is the one read and listed.
TEST(IniFileTest, FirstDuplicateWinsAndSectionsAreNotMerged) {
  IniFile ini = IniFile::FromString("[Dev]\nA=1\na=2\n[Other]\nX=1\n[DEV]\nA=3\nB=4\n");
  EXPECT_EQ(ini.ReadString("dev", "A", ""), "1");
  EXPECT_EQ(ini.ReadString("dev", "B", "none"), "none");
  EXPECT_FALSE(ini.ValueExists("Dev", "B"));
  EXPECT_EQ(ini.ReadSection("Dev"), (std::vector<std::string>{"A"}));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Dev", "Other"}));

  // The write goes to the line a read would use; the duplicate a=2 and the second [DEV] stay as
  // they were.
  ini.WriteString("Dev", "A", "9");
  EXPECT_EQ(ini.ToString(), "[Dev]\r\nA=9\r\na=2\r\n[Other]\r\nX=1\r\n[DEV]\r\nA=3\r\nB=4\r\n");
}

TEST(IniFileTest, LinesBeforeTheFirstSectionAreKeptButNotKeys) {
  IniFile ini = IniFile::FromString("; header\nLoose=1\n\n[S]\nK=v\n");
  // An empty section name does not reach the lines above the first header.
  EXPECT_EQ(ini.ReadString("", "Loose", "def"), "def");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"S"}));
  ini.WriteString("S", "K", "w");
  EXPECT_EQ(ini.ToString(), "; header\r\nLoose=1\r\n\r\n[S]\r\nK=w\r\n");
}

// A section holding only comments does not exist for SectionExists, yet ReadSections still lists
// it. A key with an empty value is enough to make a section exist.
TEST(IniFileTest, SectionExistsNeedsAKey) {
  IniFile ini = IniFile::FromString("[Empty]\n; only a comment\n[Full]\nK=\n");
  EXPECT_FALSE(ini.SectionExists("Empty"));
  EXPECT_TRUE(ini.SectionExists("full"));
  EXPECT_FALSE(ini.SectionExists("Missing"));
  EXPECT_TRUE(ini.ValueExists("Full", "K"));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Empty", "Full"}));
}

TEST(IniFileTest, WritesKeepOrderCommentsAndAppendAtTheEndOfTheSection) {
  IniFile ini =
      IniFile::FromString("[Zarizeni 1]\n; device\nTyp=31\n  ID = 5 \n\n[Zarizeni 2]\nTyp=6\n");
  // The line is replaced where it stands and keeps the file's spelling of the name, ID, but loses
  // the blanks around it.
  ini.WriteInteger("zarizeni 1", "id", 7);
  // A new key goes after the last line that is not blank, so the empty line separating the
  // sections stays between them.
  ini.WriteString("Zarizeni 1", "M_Popis", "Zdroj");
  ini.WriteBool("Zarizeni 2", "Zmena", true);
  // A section not yet in the file is added at the end, with its header.
  ini.WriteString("Nova", "K", "v");
  EXPECT_EQ(ini.ToString(),
            "[Zarizeni 1]\r\n; device\r\nTyp=31\r\nID=7\r\nM_Popis=Zdroj\r\n\r\n"
            "[Zarizeni 2]\r\nTyp=6\r\nZmena=1\r\n"
            "[Nova]\r\nK=v\r\n");
  EXPECT_EQ(ini.ReadSection("Zarizeni 1"), (std::vector<std::string>{"Typ", "ID", "M_Popis"}));
}

// Plain reading trims blanks and strips one pair of quotes, so values such as " lead" or "\"q\""
// survive only if the writer protects them. The same object is reused, so each value also replaces
// the one before it.
TEST(IniFileTest, WrittenValuesReadBackUnchanged) {
  const char* values[] = {"plain", " lead", "trail ", "\"q\"", "\"", "", "a=b", "x]"};
  IniFile ini;
  for (const char* v : values) {
    ini.WriteString("S", "[K", v);  // a name starting with '[' next to a value ending in ']'
    ini.WriteString("S", "Key", v);
    IniFile again = IniFile::FromString(ini.ToString());
    EXPECT_EQ(again.ReadString("S", "Key", "<def>"), v);
    EXPECT_EQ(again.ReadString("S", "[K", "<def>"), v);
    // With the value "x]" a plain line would be "[K=x]", which has the shape of a section header.
    // One section in the list shows that it was not taken for one.
    EXPECT_EQ(again.ReadSections(), (std::vector<std::string>{"S"}));
  }
}

// A CR LF pair becomes one blank, not two. Left in place, the break would turn the rest of the
// value into a line of its own on the next load.
TEST(IniFileTest, LineBreaksInValuesStayOnOneLine) {
  IniFile ini;
  ini.WriteString("S", "Memo", "one\r\ntwo\nthree");
  ini.WriteString("S", "Next", "1");
  EXPECT_EQ(ini.ToString(), "[S]\r\nMemo=one two three\r\nNext=1\r\n");
}

// Written out, such a name would read back as something else: "a=b" as key a, ";c" as a comment.
// The write is dropped without an error, and not even the section header is created.
TEST(IniFileTest, UnusableKeyNamesAreNotWritten) {
  IniFile ini;
  for (const char* name : {"", "  ", "a=b", ";c", "#d"}) ini.WriteString("S", name, "v");
  EXPECT_FALSE(ini.Modified());
  EXPECT_EQ(ini.ToString(), "");
}

TEST(IniFileTest, EraseSectionAndDeleteKeyRemoveDuplicatesToo) {
  IniFile ini = IniFile::FromString("[A]\nK=1\nk=2\nL=3\n[B]\nX=1\n[a]\nM=4\n");
  // Both K=1 and k=2 must go; removing only the first would bring the second to light.
  ini.DeleteKey("a", "K");
  EXPECT_FALSE(ini.ValueExists("A", "K"));
  EXPECT_EQ(ini.ReadString("A", "L", ""), "3");
  // The later [a] goes too, otherwise its M would become readable once the first section is gone.
  ini.EraseSection("A");
  EXPECT_FALSE(ini.SectionExists("A"));
  EXPECT_EQ(ini.ReadString("A", "M", "gone"), "gone");
  EXPECT_EQ(ini.ToString(), "[B]\r\nX=1\r\n");
}

// Left in the first line, the mark would stand before the bracket and [S] would not be seen as a
// header.
TEST(IniFileTest, BomIsKeptAndNotPartOfTheFirstLine) {
  IniFile with = IniFile::FromString("\xEF\xBB\xBF[S]\nK=1\n");
  EXPECT_TRUE(with.HasBom());
  EXPECT_EQ(with.ReadString("S", "K", ""), "1");
  EXPECT_EQ(with.ToString(), "\xEF\xBB\xBF[S]\r\nK=1\r\n");
  IniFile without = IniFile::FromString("[S]\r\nK=1\r\n");
  EXPECT_FALSE(without.HasBom());
  EXPECT_EQ(without.ToString(), "[S]\r\nK=1\r\n");
}

TEST(IniFileTest, UnchangedFileIsNotRewritten) {
  TempDir dir;
  const fs::path p = dir / "settings.ini";
  // LF endings, loose blanks and quotes are all things a rewrite would alter, so equal bytes
  // afterwards mean that nothing was written.
  const std::string original = "[S]\nK = \"v\" \n;c\n\n[T]\nX=1";  // LF, no final line end
  WriteFile(p, original);
  const auto before = fs::last_write_time(p);
  {
    IniFile ini(p.string());
    EXPECT_EQ(ini.ReadString("s", "k", ""), "v");
    ini.WriteString("S", "K", "v");  // reads the same already: no change
    ini.WriteInteger("T", "X", 1);
    EXPECT_FALSE(ini.Modified());
    // With nothing to save the call still reports success.
    EXPECT_TRUE(ini.UpdateFile());
  }
  // Checked after the scope has closed, so the destructor has had its chance to write as well.
  EXPECT_EQ(ReadFile(p), original);
  EXPECT_EQ(fs::last_write_time(p), before);
}

TEST(IniFileTest, AFileLargerThanItsLimitIsNotReadAndNeverReplaced) {
  TempDir dir;
  const fs::path p = dir / "big.ini";
  std::string text = "[S]\r\nK=1\r\n;";
  // The filler extends the comment line, giving a valid file of exactly 1000 bytes: one above the
  // first limit, equal to the second.
  text.resize(1000, 'x');
  WriteFile(p, text);
  {
    IniFile ini(p.string(), 999);
    EXPECT_TRUE(ini.TooLarge());
    EXPECT_FALSE(ini.SectionExists("S"));
    // The object still accepts changes in memory; only the save is refused.
    ini.WriteString("S", "K", "2");
    EXPECT_FALSE(ini.UpdateFile()) << "what was not read would be lost";
  }
  EXPECT_EQ(ReadFile(p), text);
  {
    IniFile ini(p.string(), 1000);  // at the limit: read
    EXPECT_FALSE(ini.TooLarge());
    EXPECT_EQ(ini.ReadInteger("S", "K", 0), 1);
  }
  // Replacing the whole contents loses nothing: that save works.
  IniFile ini(p.string(), 10);
  // From here the object holds a complete text of its own and no longer stands for a file it could
  // not read.
  ini.LoadFromString("[N]\r\nA=1\r\n");
  ini.WriteString("N", "A", "2");
  EXPECT_TRUE(ini.UpdateFile());
  EXPECT_EQ(ReadFile(p), "[N]\r\nA=2\r\n");
}

// ReadValueText returns the raw text with its quotes and WriteValueText stores it as given, so a
// value can be copied between files without changing form. H has an opening quote only and must
// come through as well.
TEST(IniFileTest, AValuesTextIsKeptAsItStood) {
  IniFile ini = IniFile::FromString("[S]\r\nQ=\"x y\"\r\nE=\" a \"\r\nH=\"z\r\n");
  for (const char* key : {"Q", "E", "H"}) {
    const std::string text = ini.ReadValueText("S", key);
    IniFile copy;
    copy.WriteValueText("S", key, text);
    EXPECT_EQ(copy.ReadString("S", key, ""), ini.ReadString("S", key, "")) << key;
  }
  EXPECT_EQ(ini.ReadValueText("S", "Q"), "\"x y\"");
  IniFile copy;
  copy.WriteValueText("S", "Q", "\"x y\"");
  EXPECT_EQ(copy.ToString(), "[S]\r\nQ=\"x y\"\r\n");
  copy.WriteString("S", "Q", "x y");  // reads the same: unchanged
  EXPECT_EQ(copy.ToString(), "[S]\r\nQ=\"x y\"\r\n");
}

TEST(IniFileTest, ChangedFileIsRewrittenWithCrLfOnRelease) {
  TempDir dir;
  const fs::path p = dir / "project.rediredi";
  WriteFile(p, "[S]\nK=1\n;c\n\n[T]\nX=1");
  {
    IniFile ini(p.string());
    // No UpdateFile call: the destructor does the save when the scope ends.
    ini.WriteInteger("S", "New", 2);
  }
  // The new key follows the comment and precedes the blank line, and the last line gains the line
  // end it lacked.
  EXPECT_EQ(ReadFile(p), "[S]\r\nK=1\r\n;c\r\nNew=2\r\n\r\n[T]\r\nX=1\r\n");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename());
  EXPECT_EQ(left, (std::vector<std::string>{"project.rediredi"}));  // no temporary file left
}

// Opening a path that does not exist is no error, and it leaves no empty file behind unless a
// write follows.
TEST(IniFileTest, NewFileIsCreatedOnlyWhenSomethingWasWritten) {
  TempDir dir;
  const fs::path p = dir / "new.ini";
  { IniFile ini(p.string()); }
  EXPECT_FALSE(fs::exists(p));
  {
    IniFile ini(p.string());
    ini.WriteString("S", "K", "v");
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_FALSE(ini.Modified());
  }
  EXPECT_EQ(ReadFile(p), "[S]\r\nK=v\r\n");
}

TEST(IniFileTest, PrivateFilesAreOwnerOnly) {
  TempDir dir;
  const fs::path p = dir / "secret.ini";
  WriteFile(p, "[S]\nHeslo=1\n");
  // Starts readable by everyone, so 0600 at the end shows that the save itself narrowed the mode.
  fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                         fs::perms::others_read);
  IniFile ini(p.string());
  ini.SetPrivate(true);
  ini.WriteString("S", "Heslo", "2");
  ASSERT_TRUE(ini.UpdateFile());
  struct stat st {};
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Counterpart of the private case: without SetPrivate the saved file must show the mode it had
// before, also when the save puts a new file in its place.
TEST(IniFileTest, OrdinaryFilesKeepTheirPermissions) {
  TempDir dir;
  const fs::path p = dir / "plain.ini";
  WriteFile(p, "[S]\nK=1\n");
  ::chmod(p.c_str(), 0644);
  IniFile ini(p.string());
  ini.WriteString("S", "K", "2");
  ASSERT_TRUE(ini.UpdateFile());
  struct stat st {};
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(IniFileTest, SaveOverADirectoryFailsAndKeepsIt) {
  TempDir dir;
  const fs::path p = dir / "taken";
  fs::create_directory(p);
  // A file inside makes it visible if the folder were emptied or replaced.
  WriteFile(p / "inside.txt", "x");
  IniFile ini(p.string());
  ini.WriteString("S", "K", "v");
  EXPECT_FALSE(ini.UpdateFile());
  EXPECT_TRUE(ini.Modified());
  EXPECT_TRUE(fs::is_directory(p));
  EXPECT_EQ(ReadFile(p / "inside.txt"), "x");
  // Only the folder itself is there, so the failed save left no temporary file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// A save does not create folders on the way to its file.
TEST(IniFileTest, SaveIntoAMissingFolderFails) {
  TempDir dir;
  IniFile ini((dir / "gone" / "x.ini").string());
  ini.WriteString("S", "K", "v");
  EXPECT_FALSE(ini.UpdateFile());
  EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST(IniFileTest, SaveInReadOnlyFolderFailsAndKeepsTheOldFile) {
  TempDir dir;
  const fs::path p = dir / "old.ini";
  WriteFile(p, "[S]\nK=old\n");
  // The folder's bits decide, also for root.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  IniFile ini(p.string());
  ini.WriteString("S", "K", "new");
  EXPECT_FALSE(ini.UpdateFile());
  EXPECT_EQ(ReadFile(p), "[S]\nK=old\n");
  // Listing needs the read bit and reaching the files needs the execute bit, which is why only
  // write permission was taken from the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  // A file that does not exist yet has no bits of its own, so here the folder alone must stop the
  // save.
  IniFile fresh((dir / "new.ini").string());
  fresh.WriteString("S", "K", "v");
  EXPECT_FALSE(fresh.UpdateFile());
  EXPECT_FALSE(fs::exists(dir / "new.ini"));
}

// The permission bits decide, also for a process (root) that the system
// would let write the file anyway.
TEST(IniFileTest, ReadOnlyFileIsNotReplaced) {
  // In the third mode group and others may write but the owner may not: the owner's bit alone has
  // to stop the save.
  for (const fs::perms mode :
       {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
        fs::perms::owner_read,
        fs::perms::owner_read | fs::perms::group_read | fs::perms::group_write |
            fs::perms::others_read | fs::perms::others_write}) {
    // Private mode sets permissions of its own, so it must not become a way round the read-only
    // mark.
    for (const bool ownerOnly : {false, true}) {
      TempDir dir;
      const fs::path p = dir / "old.ini";
      WriteFile(p, "[S]\nK=old\n");
      fs::permissions(p, mode);
      IniFile ini(p.string());
      ini.SetPrivate(ownerOnly);
      ini.WriteString("S", "K", "new");
      EXPECT_FALSE(ini.UpdateFile()) << int(mode);
      EXPECT_TRUE(ini.Modified());
      EXPECT_EQ(ReadFile(p), "[S]\nK=old\n") << int(mode);
      EXPECT_EQ(fs::status(p).permissions(), mode);
      EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
          << "no temporary file is left behind";
    }
  }
}

// The mode of the file behind the link counts, and the link must still be a link afterwards, not a
// regular file put in its place.
TEST(IniFileTest, ReadOnlyTargetOfALinkIsNotReplaced) {
  TempDir dir;
  const fs::path target = dir / "target.ini";
  WriteFile(target, "[S]\nK=old\n");
  fs::permissions(target, fs::perms::owner_read);
  fs::create_symlink(target, dir / "link.ini");
  IniFile ini((dir / "link.ini").string());
  ini.WriteString("S", "K", "new");
  EXPECT_FALSE(ini.UpdateFile());
  EXPECT_EQ(ReadFile(target), "[S]\nK=old\n");
  EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
}

// An old file marked read-only (owner read only) and an object on it whose
// save of a change has just failed.
IniFile FailedSaveOfReadOnly(const fs::path& p) {
  WriteFile(p, "[S]\nK=old\n");
  fs::permissions(p, fs::perms::owner_read);
  IniFile ini(p.string());
  ini.WriteString("S", "K", "new");
  // An EXPECT, because ASSERT macros return without a value and so cannot be used in a function
  // that returns one.
  EXPECT_FALSE(ini.UpdateFile());
  // The object may be moved on its way out, so the record of the failed save has to travel with
  // it.
  return ini;
}

// Removes the cause of the failure, so a file that stays old shows that no retry was made, not
// that a retry failed.
void MakeWritable(const fs::path& p) {
  fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
}

// After a failed save the caller has told the user; the destructor must not
// then replace the file behind that message.
TEST(IniFileTest, AFailedSaveIsNotRetriedOnRelease) {
  TempDir dir;
  {
    const fs::path p = dir / "ro.ini";
    {
      IniFile ini = FailedSaveOfReadOnly(p);
      MakeWritable(p);
    }
    EXPECT_EQ(ReadFile(p), "[S]\nK=old\n");
  }
  {
    const fs::path p = dir / "taken";
    fs::create_directory(p);
    {
      IniFile ini(p.string());
      ini.WriteString("S", "K", "new");
      ASSERT_FALSE(ini.UpdateFile());
      // The path is free now; a retry in the destructor would create a file here.
      fs::remove(p);
    }
    EXPECT_FALSE(fs::exists(p));
  }
  {
    // Moving another object over it does not save the failed one either.
    const fs::path p = dir / "moved.ini";
    IniFile ini = FailedSaveOfReadOnly(p);
    MakeWritable(p);
    // Assignment drops the old contents, a point where an unsaved change might otherwise be
    // written.
    ini = IniFile();
    EXPECT_EQ(ReadFile(p), "[S]\nK=old\n");
  }
}

TEST(IniFileTest, AnExplicitSaveAfterAFailureCanStillSucceed) {
  TempDir dir;
  const fs::path p = dir / "ro.ini";
  IniFile ini = FailedSaveOfReadOnly(p);
  MakeWritable(p);
  // The failure holds back only the save on release. The change is still in memory, and a direct
  // call writes it.
  EXPECT_TRUE(ini.UpdateFile());
  EXPECT_FALSE(ini.Modified());
  EXPECT_EQ(ReadFile(p), "[S]\r\nK=new\r\n");
}

}  // namespace
}  // namespace vemo
