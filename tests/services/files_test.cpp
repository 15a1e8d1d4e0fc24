/*
 * Tests where the program keeps its files and how it reads and replaces them. ResolveFolders picks
 * the data and cache folders, IsPlainFileName decides which names may be used in them, and
 * ExpectFileOperations runs one set of checks against both the in-memory and the on-disk IFiles.
 * The desktop tests then look at the disk itself. A replacement is written to a temp file that is
 * renamed over the old one, so a crash or a failed write leaves the old content. Two of these
 * tests fork, so that the kill or the size limit hits a child while the parent inspects the
 * result.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "backends/desktop/desktop_files.hpp"
#include "backends/headless/memory_files.hpp"
#include "backends/headless/recording_log.hpp"
#include "services/files.hpp"
#include "support/temp_folder.hpp"

namespace cw {
namespace {

using test::TempFolder;

// Turns a missing value into a visible marker, so a comparison can tell a file that was not read
// from one that is empty.
std::string Text(const std::optional<std::vector<std::uint8_t>>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

TEST(ResolveFolders, OverrideThenOwnVariableThenXdgThenHome) {
  struct Case {
    const char* name;
    FolderOverrides overrides;
    std::map<std::string, std::string> env;
    FolderPaths expected;
  };
  // The data and cache folders are settled separately, as "one override" shows. The program's own
  // variables and the command line name the folder itself, while the XDG and HOME paths get the
  // program's name added. An XDG path that is relative or empty is passed over, and with nothing
  // set both results are empty.
  const Case cases[] = {
      {"home only",
       {},
       {{"HOME", "/home/p"}},
       {"/home/p/.local/share/cardwright", "/home/p/.cache/cardwright"}},
      {"xdg",
       {},
       {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/x/data"}, {"XDG_CACHE_HOME", "/x/cache"}},
       {"/x/data/cardwright", "/x/cache/cardwright"}},
      {"relative xdg is ignored",
       {},
       {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "rel"}, {"XDG_CACHE_HOME", ""}},
       {"/home/p/.local/share/cardwright", "/home/p/.cache/cardwright"}},
      {"own variables",
       {},
       {{"HOME", "/home/p"},
        {"XDG_DATA_HOME", "/x/data"},
        {"CARDWRIGHT_DATA_DIR", "/t/d"},
        {"CARDWRIGHT_CACHE_DIR", "/t/c"}},
       {"/t/d", "/t/c"}},
      {"command line wins",
       {"/cli/d", "/cli/c"},
       {{"HOME", "/home/p"}, {"CARDWRIGHT_DATA_DIR", "/t/d"}},
       {"/cli/d", "/cli/c"}},
      {"one override", {"/cli/d", ""}, {{"HOME", "/h"}}, {"/cli/d", "/h/.cache/cardwright"}},
      {"nothing", {}, {}, {"", ""}},
  };
  for (const Case& c : cases) {
    // The environment is handed in as a function, so the real one plays no part. Like getenv it
    // gives null for an unset name, and its pointers refer to strings in the case, which outlive
    // the call.
    const FolderPaths paths = ResolveFolders(c.overrides, [&](const char* name) -> const char* {
      const auto found = c.env.find(name);
      return found == c.env.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(paths.data, c.expected.data) << c.name;
    EXPECT_EQ(paths.cache, c.expected.cache) << c.name;
  }
}

TEST(IsPlainFileName, AcceptsOnlyNamesInsideTheFolder) {
  // The length limit lies between 255 and 256 characters. Two dots are refused even inside a name,
  // as in "a..b". The name with a NUL is built with an explicit length, because a plain literal
  // would end at the NUL and become "a".
  const std::pair<std::string, bool> cases[] = {
      {"playerinfolong.dat", true},
      {".hidden", true},
      {"a b", true},
      {std::string(255, 'n'), true},
      {"", false},
      {".", false},
      {"..", false},
      {"../x", false},
      {"a/b", false},
      {"/etc/passwd", false},
      {"x/", false},
      {"a..b", false},
      {std::string("a\0b", 3), false},
      {std::string(256, 'n'), false},
  };
  for (const auto& [name, plain] : cases) EXPECT_EQ(IsPlainFileName(name), plain) << name;
}

// The contract both backends keep.
void ExpectFileOperations(IFiles& files) {
  // Expects an IFiles without content: the first checks need the file to be absent.
  EXPECT_FALSE(files.Exists(Folder::Data, "playerinfolong.dat"));
  EXPECT_FALSE(files.ReadAll(Folder::Data, "playerinfolong.dat"));

  ASSERT_TRUE(files.Replace(Folder::Data, "playerinfolong.dat", AsBytes("old")));
  EXPECT_TRUE(files.Exists(Folder::Data, "playerinfolong.dat"));
  EXPECT_FALSE(files.Exists(Folder::Cache, "playerinfolong.dat")) << "the folders are separate";
  ASSERT_TRUE(files.Replace(Folder::Data, "playerinfolong.dat", AsBytes("new content")));
  EXPECT_EQ(Text(files.ReadAll(Folder::Data, "playerinfolong.dat")), "new content");
  // An empty file exists and reads as empty content, which differs from a file that is not there.
  ASSERT_TRUE(files.Replace(Folder::Data, "empty", {}));
  EXPECT_EQ(Text(files.ReadAll(Folder::Data, "empty")), "");

  ASSERT_TRUE(files.Replace(Folder::Cache, "a.png", AsBytes("picture")));
  ASSERT_TRUE(files.Replace(Folder::Cache, "b.png", AsBytes("other")));
  // Renaming onto an existing name replaces that file, and the old name is gone afterwards.
  ASSERT_TRUE(files.Rename(Folder::Cache, "a.png", "b.png"));
  EXPECT_FALSE(files.Exists(Folder::Cache, "a.png"));
  EXPECT_EQ(Text(files.ReadAll(Folder::Cache, "b.png")), "picture");
  EXPECT_FALSE(files.Rename(Folder::Cache, "missing", "c.png"));
  EXPECT_TRUE(files.Remove(Folder::Cache, "b.png"));
  EXPECT_FALSE(files.Exists(Folder::Cache, "b.png"));

  // Each operation has to refuse these names by itself. The rename uses a valid source, so the bad
  // target alone can make it fail.
  for (const char* bad : {"", "..", "../escape", "sub/file", "/tmp/abs"}) {
    EXPECT_FALSE(files.Replace(Folder::Data, bad, AsBytes("x"))) << bad;
    EXPECT_FALSE(files.Exists(Folder::Data, bad)) << bad;
    EXPECT_FALSE(files.ReadAll(Folder::Data, bad)) << bad;
    EXPECT_FALSE(files.Rename(Folder::Data, "playerinfolong.dat", bad)) << bad;
  }
  // The refused calls, including the renames away from this file, have left it as it was.
  EXPECT_EQ(Text(files.ReadAll(Folder::Data, "playerinfolong.dat")), "new content");
}

TEST(MemoryFiles, KeepsTheContract) {
  MemoryFiles files;
  ExpectFileOperations(files);
}

TEST(MemoryFiles, FailedWriteKeepsTheOldContent) {
  MemoryFiles files;
  ASSERT_TRUE(files.Replace(Folder::Data, "f", AsBytes("old")));
  files.SetFailWrites(true);
  // A write that fails must report it and leave the earlier content readable.
  EXPECT_FALSE(files.Replace(Folder::Data, "f", AsBytes("new")));
  EXPECT_EQ(Text(files.ReadAll(Folder::Data, "f")), "old");
}

// Sets up a temporary root and a log. MakeFiles returns a new object on the same two folders each
// time, so a second one sees just what the first left on disk, as after a restart.
class DesktopFilesTest : public ::testing::Test {
 protected:
  // Neither folder exists yet: they are made on first use.
  DesktopFiles MakeFiles() { return DesktopFiles(log_, {dir_ / "data/deep", dir_ / "cache"}); }

  TempFolder dir_;
  RecordingLog log_;
};

TEST_F(DesktopFilesTest, KeepsTheContractOnDisk) {
  DesktopFiles files = MakeFiles();
  ExpectFileOperations(files);
  EXPECT_EQ(files.FolderPath(Folder::Data), dir_ / "data/deep");
  EXPECT_EQ(test::ReadText(dir_ / "data/deep/playerinfolong.dat"), "new content");
  // From data/deep the name "../escape" would land in data, so that place is checked too.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "escape"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "data/escape"));
  EXPECT_TRUE(test::EntriesStartingWith(dir_ / "data/deep", ".").empty()) << "temp files left";
}

TEST_F(DesktopFilesTest, TempFileIsCompleteBeforeItTakesTheName) {
  DesktopFiles files = MakeFiles();
  ASSERT_TRUE(files.Replace(Folder::Data, "cash", AsBytes("old")));
  const std::string folder = files.FolderPath(Folder::Data);
  bool ran = false;
  // The hook runs after the temp file is written and before it is renamed. At that moment the real
  // name must still hold the old content and the single temp file all of the new.
  files.SetBeforeRenameHook([&] {
    ran = true;
    EXPECT_EQ(test::ReadText(folder + "/cash"), "old");
    const std::vector<std::string> temps = test::EntriesStartingWith(folder, ".cash.");
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_EQ(test::ReadText(folder + "/" + temps[0]), "new");
  });
  ASSERT_TRUE(files.Replace(Folder::Data, "cash", AsBytes("new")));
  // The checks in the hook count only if it was called, so this fails if Replace skips it.
  EXPECT_TRUE(ran);
  EXPECT_EQ(Text(files.ReadAll(Folder::Data, "cash")), "new");
  EXPECT_TRUE(test::EntriesStartingWith(folder, ".cash.").empty());
}

// The process dies between writing the temp file and renaming it: the old content is there.
TEST_F(DesktopFilesTest, CrashBeforeRenameLeavesTheOldContent) {
  DesktopFiles files = MakeFiles();
  ASSERT_TRUE(files.Replace(Folder::Data, "playerinfolong.dat", AsBytes("old cash")));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The hook is set in the child alone. SIGKILL cannot be caught, so no cleanup code runs, as in
    // a real crash.
    files.SetBeforeRenameHook([] { ::raise(SIGKILL); });
    EXPECT_TRUE(files.Replace(Folder::Data, "playerinfolong.dat", AsBytes("new cash")));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // If the hook did not fire, the child would exit normally and this would fail, so the test
  // cannot pass without the crash.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  DesktopFiles after = MakeFiles();
  EXPECT_EQ(Text(after.ReadAll(Folder::Data, "playerinfolong.dat")), "old cash");
  // The dead writer's temp file is not mistaken for the file, and the next write succeeds.
  ASSERT_TRUE(after.Replace(Folder::Data, "playerinfolong.dat", AsBytes("new cash")));
  EXPECT_EQ(Text(after.ReadAll(Folder::Data, "playerinfolong.dat")), "new cash");
}

// A write that fails part-way (here the file size limit) reports it and keeps the old file.
TEST_F(DesktopFilesTest, FailedWriteReportsAndKeepsTheOldFile) {
  DesktopFiles files = MakeFiles();
  ASSERT_TRUE(files.Replace(Folder::Data, "cash", AsBytes("old")));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child ignores SIGXFSZ because that signal would end it at the limit; ignored, the write
  // returns an error that Replace can report. The limit is set here so that it does not bind the
  // test program.
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{8, 8};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // 4096 bytes against a limit of 8, so the write cannot finish.
    const std::string big(4096, 'n');
    const bool written = files.Replace(Folder::Data, "cash", AsBytes(big));
    ::_exit(written ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Exit code 0 means Replace returned false, as it should; 1 means it claimed success.
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was reported as done";
  EXPECT_EQ(Text(files.ReadAll(Folder::Data, "cash")), "old");
  // The incomplete temp file must have been removed as well.
  EXPECT_TRUE(test::EntriesStartingWith(files.FolderPath(Folder::Data), ".").empty());
}

TEST_F(DesktopFilesTest, ReplacingAFolderFailsAndLogs) {
  DesktopFiles files = MakeFiles();
  // The target is a folder with something in it, so a file cannot be renamed over it.
  ASSERT_TRUE(std::filesystem::create_directories(files.FolderPath(Folder::Data) + "/taken/x"));
  EXPECT_FALSE(files.Replace(Folder::Data, "taken", AsBytes("x")));
  EXPECT_EQ(log_.Count("taken"), 1u);
  EXPECT_TRUE(test::EntriesStartingWith(files.FolderPath(Folder::Data), ".").empty());
}

// A FIFO, a folder or a device where a file should be is refused at once with a log line, never
// waited on or read without end.
TEST_F(DesktopFilesTest, OnlyRegularFilesAreRead) {
  ::alarm(60);  // a read that waits ends the test program instead of hanging it
  DesktopFiles files = MakeFiles();
  // Asking for the path also creates the folder, which the calls below need in order to put
  // entries in it.
  const std::string folder = files.FolderPath(Folder::Data);
  ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
  ASSERT_TRUE(std::filesystem::create_directories(folder + "/folder"));
  // The link leads to a device that never reaches an end, so a reader has to check what the link
  // points to before it reads.
  ASSERT_EQ(::symlink("/dev/zero", (folder + "/device").c_str()), 0);
  for (const std::string name : {"fifo", "folder", "device"}) {
    SCOPED_TRACE(name);
    // Cleared for each name, so the count of three below is one line each from Exists, ReadAll and
    // ReadAtMost.
    log_.Clear();
    EXPECT_FALSE(files.Exists(Folder::Data, name));
    EXPECT_FALSE(files.ReadAll(Folder::Data, name));
    const IFiles::LimitedRead read = files.ReadAtMost(Folder::Data, name, 64 * 1024);
    EXPECT_FALSE(read.bytes);
    // A refused kind of file is not reported as too large, so callers can tell the two apart.
    EXPECT_FALSE(read.tooLarge);
    EXPECT_EQ(log_.Count(folder + "/" + name + " is a"), 3u);
  }
  ::alarm(0);
}

// A file over its limit is refused from its size: a sparse file of 2 GiB is never read.
TEST_F(DesktopFilesTest, AFileOverItsLimitIsToldFromItsSize) {
  DesktopFiles files = MakeFiles();
  const std::string folder = files.FolderPath(Folder::Data);
  ASSERT_TRUE(files.Replace(Folder::Data, "small", AsBytes("12345")));
  ASSERT_EQ(::truncate((folder + "/small").c_str(), 5), 0);
  { std::ofstream(folder + "/huge") << ""; }
  // Extending the file with truncate sets its size without writing data. The shift is done in 64
  // bits because 1 << 31 does not fit a signed 32-bit integer.
  ASSERT_EQ(::truncate((folder + "/huge").c_str(), std::int64_t{1} << 31), 0);
  struct Case {
    const char* name;
    std::size_t limit;
    bool tooLarge;
    std::uint64_t size;
    const char* text;
  };
  // The limit is inclusive: five bytes pass at 5 and are refused at 4. The size is filled in only
  // for a file that is too large and is 0 otherwise, also for a missing one.
  const Case cases[] = {
      {"small", 5, false, 0, "12345"},
      {"small", 4, true, 5, "<none>"},
      {"huge", 64 * 1024, true, std::uint64_t{1} << 31, "<none>"},
      {"missing", 10, false, 0, "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.limit));
    const IFiles::LimitedRead read = files.ReadAtMost(Folder::Data, c.name, c.limit);
    EXPECT_EQ(read.tooLarge, c.tooLarge);
    EXPECT_EQ(read.size, c.size);
    EXPECT_EQ(Text(read.bytes), c.text);
  }
}

TEST_F(DesktopFilesTest, NoFolderMeansEveryOperationFails) {
  // Empty paths are what ResolveFolders returns when nothing is set. The operations must then fail
  // and log it, and not fall back on some other folder.
  DesktopFiles files(log_, {"", ""});
  EXPECT_EQ(files.FolderPath(Folder::Data), "");
  EXPECT_FALSE(files.Replace(Folder::Data, "cash", AsBytes("x")));
  EXPECT_FALSE(files.Exists(Folder::Cache, "x"));
  EXPECT_FALSE(log_.Entries().empty());
}

}  // namespace
}  // namespace cw
