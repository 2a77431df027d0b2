#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <functional>
#include <string>

#include "TestFiles.h"
#include "formats/ModelExport.h"
#include "io/SafeFile.h"
#include "io/SaveGroup.h"
#include "io/SystemCalls.h"
#include "terrain/Terrain.h"

using namespace terrabrick;
namespace fs = std::filesystem;

namespace {

const std::string kOld = "old content\r\n";

// Cancels once the given number of rows is done.
struct CancelAfter : SaveProgress {
  int rows;
  explicit CancelAfter(int r) : rows(r) {}
  void Step(int done, int) override {
    if (done >= rows) throw SaveCancelled();
  }
};

// Fault injection: the save's system calls, with the n-th fsync or rename
// failing with EIO, and something else happening just before that rename.
struct FaultyCalls : SystemCalls {
  int failingFsync = 0;
  int failingRename = 0;
  std::function<void()> beforeFailingRename;
  mutable int fsyncs = 0;
  mutable int renames = 0;

  int Fsync(int fd) const override {
    if (++fsyncs != failingFsync) return SystemCalls::Fsync(fd);
    errno = EIO;
    return -1;
  }
  int RenameAt(int fromFolder, const char* from, int toFolder, const char* to) const override {
    if (++renames != failingRename) return SystemCalls::RenameAt(fromFolder, from, toFolder, to);
    if (beforeFailingRename) beforeFailingRename();
    errno = EIO;
    return -1;
  }
};

// Runs `save` in a child process as the user nobody (no other group), and
// returns its error message, or "no error".
std::string AsNobody(const std::function<void()>& save) {
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    std::string message = "no error";
    if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
        ::setresuid(65534, 65534, 65534) != 0)
      ::_exit(1);
    try {
      save();
    } catch (const Error& e) {
      message = e.what();
    }
    const ssize_t n = ::write(ends[1], message.data(), message.size());
    ::_exit(n == static_cast<ssize_t>(message.size()) ? 0 : 1);
  }
  ::close(ends[1]);
  std::string message;
  char buffer[512];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<std::size_t>(n));
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return message;
}

class SafeFileTest : public ::testing::Test {
 protected:
  SafeFileTest() { landscape.Generate(0, false, 1.0f); }

  void Save(const std::string& path, SaveProgress* progress = nullptr) {
    SaveModel(landscape.Grid(), Settings{}, ModelFormat::Lgo, path, progress);
  }
  // The bytes a save of the landscape writes, for comparison.
  std::string Expected() {
    ScratchFolder other;
    Save(other / "reference.lgo");
    return ReadFile(other / "reference.lgo");
  }
  mode_t Mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
  }

  Terrain landscape;
  ScratchFolder folder;
};

}  // namespace

TEST_F(SafeFileTest, FailedOrCancelledSaveLeavesTheOldFileAndNoTemporaryFile) {
  const HeightGrid flat;
  CancelAfter cancel(3);
  struct Case {
    const char* name;
    std::function<void(const std::string&)> save;
  };
  const Case cases[] = {
      {"flat field",
       [&](const std::string& p) {
         try {
           SaveModel(flat, Settings{}, ModelFormat::Lgo, p);
           ADD_FAILURE() << "no error";
         } catch (const Error& e) {
           EXPECT_STREQ(e.what(), "Invalid floating point operation");
         }
       }},
      {"cancelled", [&](const std::string& p) { EXPECT_THROW(Save(p, &cancel), SaveCancelled); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder / "model.lgo";
    WriteFile(path, kOld);
    c.save(path);
    EXPECT_EQ(ReadFile(path), kOld);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"model.lgo"});

    fs::remove(path);
    c.save(path);
    EXPECT_TRUE(folder.Names().empty());
  }
}

TEST_F(SafeFileTest, FolderThatDoesNotExistFailsWithTheName) {
  const std::string path = folder / "missing/model.lgo";
  try {
    Save(path);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  EXPECT_TRUE(folder.Names().empty());
}

TEST_F(SafeFileTest, UnwritableFolderKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  const std::string path = folder / "model.lgo";
  WriteFile(path, kOld);
  fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_THROW(Save(path), Error);
  EXPECT_EQ(ReadFile(path), kOld);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"model.lgo"});
}

TEST_F(SafeFileTest, ReplacedFileKeepsItsModeAndNewFileFollowsTheUmask) {
  const std::string replaced = folder / "replaced.lgo";
  WriteFile(replaced, kOld);
  ::chmod(replaced.c_str(), 0604);
  const mode_t saved = ::umask(027);
  Save(replaced);
  Save(folder / "new.lgo");
  ::umask(saved);
  EXPECT_EQ(Mode(replaced), 0604u);
  EXPECT_EQ(Mode(folder / "new.lgo"), 0640u);
  EXPECT_EQ(ReadFile(replaced), Expected());
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"new.lgo", "replaced.lgo"}));
}

TEST_F(SafeFileTest, SymbolicLinksAreFollowedAndStay) {
  fs::create_directory(folder.Path() / "real");
  WriteFile(folder / "real/model.lgo", kOld);
  fs::create_symlink("real/model.lgo", folder.Path() / "relative.lgo");
  fs::create_symlink(folder.Path() / "real/model.lgo", folder.Path() / "absolute.lgo");
  fs::create_symlink("real/dangling.lgo", folder.Path() / "dangling.lgo");
  const std::string expected = Expected();

  for (const char* link : {"relative.lgo", "absolute.lgo", "dangling.lgo"}) {
    SCOPED_TRACE(link);
    WriteFile(folder / "real/model.lgo", kOld);
    Save(folder / link);
    EXPECT_TRUE(fs::is_symlink(folder.Path() / link));
    EXPECT_EQ(ReadFile(folder / link), expected);
  }
  EXPECT_EQ(ReadFile(folder / "real/dangling.lgo"), expected);
  EXPECT_EQ(folder.Names(),
            (std::vector<std::string>{"absolute.lgo", "dangling.lgo", "real", "relative.lgo"}));
  EXPECT_EQ(NamesIn(folder.Path() / "real"),
            (std::vector<std::string>{"dangling.lgo", "model.lgo"}));
}

TEST_F(SafeFileTest, DevicesAndPipesAreWrittenDirectly) {
  Save("/dev/null");
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  // A pipe reached through /proc/self/fd, as /dev/stdout is: the link's text
  // names no file, the pipe itself must be written.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  {
    SafeFile file("/proc/self/fd/" + std::to_string(ends[1]));
    file.Write("through the pipe");
    file.Commit();
  }
  ::close(ends[1]);
  char buffer[64] = {};
  EXPECT_EQ(::read(ends[0], buffer, sizeof buffer - 1), 16);
  EXPECT_STREQ(buffer, "through the pipe");
  ::close(ends[0]);
}

TEST_F(SafeFileTest, GroupPutsBackWhatItReplacedWhenALaterFileCannotTakeItsName) {
  WriteFile(folder / "a.lgo", kOld);
  const std::string b = folder / "b.lgo";
  try {
    SaveGroup group;
    group.Open(folder / "a.lgo").Write("new a");
    group.Open(b).Write("new b");
    // Once both are written, b's name turns into a folder that holds a
    // file: nothing may replace it.
    fs::create_directory(b);
    WriteFile(b + "/inside", kOld);
    group.Commit();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot replace file \"" + b + "\": Is a directory");
  }
  EXPECT_EQ(ReadFile(folder / "a.lgo"), kOld);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.lgo", "b.lgo"}));
}

// The old file cannot be kept under a second name when the kernel forbids
// the user to link it (a file of root's they may write but not read): the
// error then names it as replaced.
TEST_F(SafeFileTest, GroupNamesTheFilesItCouldNotPutBack) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can become nobody";
  if (ReadFile("/proc/sys/fs/protected_hardlinks") != "1\n") GTEST_SKIP() << "links unprotected";
  const std::string a = folder / "a.lgo";
  const std::string b = folder / "b.lgo";
  WriteFile(a, kOld);
  ASSERT_EQ(::chmod(a.c_str(), 0622), 0);
  ASSERT_EQ(::chown(folder.Path().c_str(), 65534, 65534), 0);
  const std::string message = AsNobody([&] {
    SaveGroup group;
    group.Open(a).Write("new a");
    group.Open(b).Write("new b");
    fs::create_directory(b);
    WriteFile(b + "/inside", kOld);
    group.Commit();
  });
  EXPECT_EQ(message,
            "Cannot replace file \"" + b + "\": Is a directory; already replaced: \"" + a + "\"");
  EXPECT_EQ(ReadFile(a), "new a");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.lgo", "b.lgo"}));
}

TEST_F(SafeFileTest, TemporaryFileIsPrivateAndUnnamedWherePossible) {
  for (const SafeFile::Temporary kind : {SafeFile::Temporary::Unnamed, SafeFile::Temporary::Named}) {
    const bool named = kind == SafeFile::Temporary::Named;
    SCOPED_TRACE(named ? "named" : "unnamed");
    const mode_t saved = ::umask(0);
    {
      SafeFile file(folder / "m.lgo", kind);
      file.Write(kOld);
      const std::vector<std::string> names = folder.Names();
      if (named) {
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].size(), 11u) << names[0];  // short: any target name fits
        EXPECT_EQ(Mode(folder / names[0]), 0600u);
      } else if (UnnamedFilesIn(folder.Path())) {
        EXPECT_TRUE(names.empty());
      }
      file.Commit();
    }
    ::umask(saved);
    EXPECT_EQ(Mode(folder / "m.lgo"), 0666u);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"m.lgo"});
    fs::remove(folder / "m.lgo");
  }
}

TEST_F(SafeFileTest, ReplacedFileKeepsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  const std::string path = folder / "m.lgo";
  WriteFile(path, kOld);
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(path.c_str(), 02640), 0);
  Save(path);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 02640u);
  EXPECT_EQ(ReadFile(path), Expected());
}

TEST_F(SafeFileTest, LinksInSharedFoldersAndLinkLoops) {
  const bool root = ::geteuid() == 0;
  fs::create_directory(folder.Path() / "shared");
  fs::permissions(folder.Path() / "shared", fs::perms::all | fs::perms::sticky_bit);
  WriteFile(folder / "private.lgo", kOld);
  // Chains of links: 40 may be followed, 41 may not.
  for (int k = 1; k <= 41; ++k)
    fs::create_symlink(k == 1 ? "private.lgo" : "chain" + std::to_string(k - 1),
                       folder.Path() / ("chain" + std::to_string(k)));
  fs::create_symlink("loop2", folder.Path() / "loop1");
  fs::create_symlink("loop1", folder.Path() / "loop2");
  struct Case {
    const char* link;  // in the folder; "shared/..." in the shared one
    uid_t owner;       // of the link
    const char* error; // nothing when the save goes through the link
  };
  const Case cases[] = {
      {"shared/own.lgo", ::geteuid(), nullptr},
      {"shared/planted.lgo", 65534, "Permission denied"},
      {"chain40", ::geteuid(), nullptr},
      {"chain41", ::geteuid(), "Too many levels of symbolic links"},
      {"loop1", ::geteuid(), "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    if (c.owner != ::geteuid() && !root) continue;  // only root can plant another's link
    const std::string link = folder / c.link;
    if (!fs::is_symlink(fs::symlink_status(link))) {
      fs::create_symlink(folder / "private.lgo", link);
      ASSERT_EQ(::lchown(link.c_str(), c.owner, c.owner), 0);
    }
    WriteFile(folder / "private.lgo", kOld);
    try {
      Save(link);
      EXPECT_EQ(c.error, nullptr);
      EXPECT_EQ(ReadFile(folder / "private.lgo"), Expected());
    } catch (const Error& e) {
      ASSERT_NE(c.error, nullptr) << e.what();
      EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + link + "\": " + c.error);
      EXPECT_EQ(ReadFile(folder / "private.lgo"), kOld);
    }
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  }
  EXPECT_EQ(folder.Names().size(), 45u);  // links, the file and the shared folder: nothing else
}

TEST_F(SafeFileTest, InterruptLeavesNoNamedTemporaryFile) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    WriteFile(folder / "m.lgo", kOld);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SafeFile file(folder / "m.lgo", SafeFile::Temporary::Named);
      file.Write("half of it");
      ::raise(signal);
      ::_exit(0);  // not reached: the signal ends the program
    }
    EXPECT_TRUE(EndedBy(child, signal));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"m.lgo"});
    EXPECT_EQ(ReadFile(folder / "m.lgo"), kOld);
  }
}

TEST_F(SafeFileTest, FolderRenamedDuringTheSaveKeepsTheFile) {
  for (const SafeFile::Temporary kind : {SafeFile::Temporary::Unnamed, SafeFile::Temporary::Named}) {
    fs::create_directory(folder.Path() / "before");
    {
      SafeFile file(folder / "before/m.lgo", kind);
      file.Write(kOld);
      fs::rename(folder.Path() / "before", folder.Path() / "after");
      file.Commit();
    }
    EXPECT_EQ(NamesIn(folder.Path() / "after"), std::vector<std::string>{"m.lgo"});
    EXPECT_EQ(ReadFile(folder / "after/m.lgo"), kOld);
    fs::remove_all(folder.Path() / "after");
  }
}

TEST_F(SafeFileTest, NamesUpToTheSystemLimitSave) {
  const std::string name(255, 'n');
  Save(folder / name);
  Save(folder / name);
  EXPECT_EQ(ReadFile(folder / name), Expected());
  EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
}

TEST_F(SafeFileTest, DeletedFileBehindADescriptorIsWrittenWhereItIs) {
  const std::string path = folder / "log.txt";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "first ", 6), 6);
  ::unlink(path.c_str());
  for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    SafeFile file(prefix + std::to_string(fd));
    file.Write(prefix);
    file.Commit();
  }
  EXPECT_TRUE(folder.Names().empty());
  // Write-only: read through its /proc name, which opens the same file.
  const std::string content = ReadFile("/proc/self/fd/" + std::to_string(fd));
  EXPECT_EQ(content, "first /dev/fd//proc/self/fd/");
  ::close(fd);
}

// A group whose later rename fails undoes only what it put in place itself:
// a file another process saved meanwhile under the same name stays.
TEST_F(SafeFileTest, RollbackLeavesAnotherSavesFile) {
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "a.lgo existed" : "a.lgo was new");
    const std::string a = folder / "a.lgo";
    if (existed) WriteFile(a, kOld);
    FaultyCalls calls;
    calls.failingRename = 2;
    calls.beforeFailingRename = [&] {
      SafeFile rival(a);
      rival.Write("the other save");
      rival.Commit();
    };
    try {
      SaveGroup group(calls);
      group.Open(a).Write("new a");
      group.Open(folder / "b.lgo").Write("new b");
      group.Commit();
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot replace file \"" + folder / "b.lgo" + "\": Input/output error");
    }
    EXPECT_EQ(ReadFile(a), "the other save");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.lgo"});
    fs::remove(a);
  }
}

// Every fsync that can fail comes before the first rename, except the
// folder's: that one reports the files as saved, not as unchanged.
TEST_F(SafeFileTest, FsyncFailureBeforeTheRenamesChangesNothingAfterThemSaysSo) {
  struct Case {
    int failingFsync;  // three files' fsyncs, then their folder's
    bool replaced;
  };
  for (const Case c : {Case{1, false}, Case{3, false}, Case{4, true}}) {
    SCOPED_TRACE(c.failingFsync);
    for (const char* name : {"a", "b", "c"}) WriteFile(folder / name, kOld);
    FaultyCalls calls;
    calls.failingFsync = c.failingFsync;
    bool notDurable = false;
    try {
      SaveGroup group(calls);
      for (const char* name : {"a", "b", "c"}) group.Open(folder / name).Write(name);
      group.Commit();
      ADD_FAILURE() << "no error";
    } catch (const SavedNotDurable& e) {
      notDurable = true;
      EXPECT_EQ(std::string(e.what()), "Saved \"" + folder / "a" +
                                           "\", but its folder could not be written to disk: "
                                           "Input/output error; the files saved may not survive a power cut");
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Cannot write file", 0), 0u) << e.what();
    }
    EXPECT_EQ(notDurable, c.replaced);
    for (const char* name : {"a", "b", "c"}) EXPECT_EQ(ReadFile(folder / name), c.replaced ? name : kOld);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a", "b", "c"}));
  }
}

TEST_F(SafeFileTest, UmaskWithoutProcIsTheStrictest) {
  struct NoProc : SystemCalls {
    mode_t Umask() const override { return UmaskFromStatus("/nonexistent/status"); }
  };
  const mode_t saved = ::umask(027);
  EXPECT_EQ(UmaskFromStatus("/proc/self/status"), 027u);
  EXPECT_EQ(SystemCalls::Real().Umask(), 027u);
  EXPECT_EQ(UmaskFromStatus("/nonexistent/status"), 077u);
  ::umask(0);
  const NoProc noProc;
  SafeFile file(folder / "m.lgo", SafeFile::Temporary::Unnamed, noProc);
  file.Write(kOld);
  file.Commit();
  ::umask(saved);
  EXPECT_EQ(Mode(folder / "m.lgo"), 0600u);
}

// What the new file may keep of the old one's mode when the user cannot give
// it the old group: neither the group's permissions nor set-group-ID.
TEST_F(SafeFileTest, GroupThatCannotBeKeptLosesItsPermissions) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can become nobody";
  ASSERT_EQ(::chown(folder.Path().c_str(), 65534, 65534), 0);
  struct Case {
    mode_t before, after;
  };
  for (const Case c : {Case{0640, 0600}, Case{02664, 0604}, Case{0604, 0604}}) {
    SCOPED_TRACE(c.before);
    const std::string path = folder / "m.lgo";
    WriteFile(path, kOld);
    ASSERT_EQ(::chown(path.c_str(), 65534, 0), 0);  // nobody's, in root's group
    ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
    EXPECT_EQ(AsNobody([&] { Save(path); }), "no error");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, c.after);
  }
}

// In a sticky folder another user's file may not be replaced; the refusal
// leaves nothing behind, not even a second name of that file.
TEST_F(SafeFileTest, StickyFolderRefusalLeavesNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can become nobody";
  fs::permissions(folder.Path(), fs::perms::all | fs::perms::sticky_bit);
  struct Case {
    uid_t owner;
    const char* error;
  };
  for (const Case c : {Case{65533, "Operation not permitted"}, Case{65534, nullptr}}) {
    SCOPED_TRACE(c.owner);
    const std::string path = folder / "shared.lgo";
    WriteFile(path, kOld);
    ASSERT_EQ(::chown(path.c_str(), c.owner, c.owner), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    for (int attempt = 0; attempt < 3; ++attempt) {
      const std::string message = AsNobody([&] { Save(path); });
      EXPECT_EQ(message, c.error ? "Cannot replace file \"" + path + "\": " + c.error : "no error");
    }
    EXPECT_EQ(ReadFile(path) == kOld, c.error != nullptr);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"shared.lgo"});
    fs::remove(path);
  }
}

// However many files a group holds, a finished one keeps no buffer and, past
// the first few, no descriptor; files in one folder share its descriptor.
TEST_F(SafeFileTest, LargeGroupHoldsFewDescriptors) {
  const auto openDescriptors = [] { return NamesIn("/proc/self/fd").size(); };
  const std::size_t before = openDescriptors();
  constexpr int kFiles = 60;
  {
    SaveGroup group;
    for (int k = 0; k < kFiles; ++k) group.Open(folder / std::to_string(k)).Write(std::to_string(k));
    EXPECT_LE(openDescriptors(), before + 20);
    group.Commit();
  }
  EXPECT_EQ(openDescriptors(), before);
  EXPECT_EQ(folder.Names().size(), static_cast<std::size_t>(kFiles));
  for (int k = 0; k < kFiles; k += 13) EXPECT_EQ(ReadFile(folder / std::to_string(k)), std::to_string(k));
}

// Every terminating signal a user can meet removes every named temporary
// file, however many there are.
TEST_F(SafeFileTest, EveryTerminatingSignalRemovesEveryTemporaryFile) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ, SIGALRM, SIGUSR1}) {
    SCOPED_TRACE(strsignal(signal));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const struct rlimit noCore {0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      std::vector<std::unique_ptr<SafeFile>> files;
      for (int k = 0; k < 100; ++k) {
        files.push_back(std::make_unique<SafeFile>(folder / std::to_string(k), SafeFile::Temporary::Named));
        files.back()->Write("part of it");
      }
      if (folder.Names().size() != 100) ::_exit(2);
      ::raise(signal);
      ::_exit(0);  // not reached: the signal ends the program
    }
    EXPECT_TRUE(EndedBy(child, signal));
    EXPECT_TRUE(folder.Names().empty());
  }
}
