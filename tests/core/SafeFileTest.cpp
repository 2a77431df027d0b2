#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "TestFiles.h"
#include "export/ModelExport.h"
#include "export/SafeFile.h"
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
