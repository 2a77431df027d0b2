#include <gtest/gtest.h>
#include <png.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "TestFiles.h"
#include "display/Redraw.h"
#include "formats/ModelExport.h"
#include "formats/ModelPng.h"
#include "formats/PngWriter.h"
#include "io/SafeFile.h"
#include "terrain/Terrain.h"

using namespace terrabrick;

namespace {

const std::string kOld = "old content\r\n";

struct CliResult {
  int exitCode;
  std::string out;
  std::string err;
};

class CliTest : public ::testing::Test {
 protected:
  // Runs terrabrick-cli in the output folder, so file names may be relative.
  // `as` goes before the program: a umask, a change of user.
  CliResult Run(const std::string& args, const std::string& as = "") {
    const std::string command = "cd '" + folder.Path().string() + "' && " + as +
                                " " TERRABRICK_CLI_LAUNCHER " '" + cli + "' " +
                                args + " >'" + io / "out" + "' 2>'" + io / "err" + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(io / "out"), ReadFile(io / "err")};
  }

  // What the core writes for the same landscape and settings.
  // The file name matters: an LDraw file names itself.
  static std::string CoreModel(const Terrain& terrain, const Settings& settings,
                               ModelFormat format = ModelFormat::Lgo,
                               const std::string& name = "core.lgo") {
    ScratchFolder other;
    SaveModel(terrain.Grid(), settings, format, other / name);
    return ReadFile(other / name);
  }

  // Runs that follow as the unprivileged user nobody need a copy of the
  // program that nobody may run, and a folder that nobody owns.
  std::string AsNobody() {
    const std::string copy = io / "terrabrick-cli";
    std::filesystem::copy_file(TERRABRICK_CLI, copy);
    std::filesystem::permissions(io.Path(), std::filesystem::perms::all);
    cli = copy;
    EXPECT_EQ(::chown(folder.Path().c_str(), kNobody, kNoGroup), 0);
    return "setpriv --reuid=" + std::to_string(kNobody) + " --regid=" + std::to_string(kNoGroup) +
           " --clear-groups";
  }

  static constexpr uid_t kNobody = 65534;
  static constexpr gid_t kNoGroup = 65534;
  ScratchFolder folder;
  ScratchFolder io;
  std::string cli = TERRABRICK_CLI;
};

}  // namespace

TEST_F(CliTest, SeedZeroWritesTheCoresModelTheSameEveryTime) {
  const CliResult first = Run("--seed 0 --lgo a.lgo");
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.err, "");
  ASSERT_EQ(Run("--lgo b.lgo").exitCode, 0);  // 0 is the default seed

  const std::string lgo = ReadFile(folder / "a.lgo");
  EXPECT_EQ(ReadFile(folder / "b.lgo"), lgo);
  Terrain terrain;
  terrain.Generate(0, false, 1.0f);
  EXPECT_EQ(lgo, CoreModel(terrain, Settings{}));

  // 32 x 32 columns at positions -16 .. 15, every line ending in CR LF.
  EXPECT_EQ(lgo.rfind("B -16 -16 0 1 1 ", 0), 0u);
  std::set<std::pair<int, int>> columns;
  std::istringstream lines(lgo);
  for (std::string line; std::getline(lines, line);) {
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\r');
    int r = 0, s = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "B %d %d", &r, &s), 2) << line;
    EXPECT_TRUE(r >= -16 && r <= 15 && s >= -16 && s <= 15) << line;
    columns.insert({r, s});
  }
  EXPECT_EQ(columns.size(), 32u * 32u);
  EXPECT_EQ(lgo.substr(lgo.size() - 2), "\r\n");
}

// The whole chain from seed to file against files checked in (regenerate
// them with tests/golden/regenerate.sh only when a change of output is meant).
TEST_F(CliTest, SeedZeroAtBlockPositionFiveMatchesTheGoldenFiles) {
  const CliResult result = Run(
      "--seed 0 --block-position 5 --lgo seed0.lgo --ldraw seed0.ldr --parts-csv seed0.csv "
      "--bricklink-xml seed0.xml");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  for (const char* name : {"seed0.lgo", "seed0.ldr", "seed0.csv", "seed0.xml"}) {
    const std::string golden = ReadFile(std::string(TERRABRICK_GOLDEN "/") + name);
    ASSERT_FALSE(golden.empty()) << name;
    EXPECT_EQ(ReadFile(folder / name), golden) << name;
  }
}

TEST_F(CliTest, EveryOptionReachesTheCore) {
  const CliResult result = Run(
      "--seed=-7 --smoothness 0.75 --addition --turns 5 --water-level -3 --sand-width 4 "
      "--divisor 0.01 --steepness 99 --block-position 3 --no-fill --lgo m.lgo --heights h.bin "
      "--ldraw m.ldr --parts-csv m.csv --bricklink-xml m.xml --exact-colours "
      "--map-png map.png --iso-png iso.png --paper letter --instructions m.pdf "
      "--model-png model.png --model-size 200x150");
  ASSERT_EQ(result.exitCode, 0) << result.err;

  Terrain terrain;
  terrain.Generate(-7, true, 0.75f);
  terrain.Turn();  // five turns are one
  Settings settings;
  settings.params.SetWaterLevel(-3);
  settings.params.SetSandWidth(4);
  settings.params.SetDivisor(0.1f);  // raised to the least divisor
  settings.params.SetSteepness(16);  // held within 1..16
  settings.params.SetBlockPosition(3);
  settings.fill = false;
  settings.seedText = "-7";  // the texts as given, five turns as one
  settings.smoothnessText = "0.75";
  settings.addition = true;
  settings.quarterTurns = 1;
  EXPECT_EQ(ReadFile(folder / "m.lgo"), CoreModel(terrain, settings));
  settings.exactColours = true;
  EXPECT_EQ(ReadFile(folder / "m.ldr"), CoreModel(terrain, settings, ModelFormat::LDraw, "m.ldr"));
  EXPECT_EQ(ReadFile(folder / "m.csv"), CoreModel(terrain, settings, ModelFormat::PartsCsv));
  EXPECT_EQ(ReadFile(folder / "m.xml"), CoreModel(terrain, settings, ModelFormat::BrickLinkXml));
  // The booklet's cover records how to make the landscape again.
  settings.seedText = "-7";
  settings.smoothnessText = "0.75";
  settings.addition = true;
  settings.quarterTurns = 1;
  settings.paper = Paper::Letter;
  EXPECT_EQ(ReadFile(folder / "m.pdf"), CoreModel(terrain, settings, ModelFormat::Instructions));

  const auto views = std::make_unique<TerrainViews>(0xF0F0F0);
  RedrawViews(terrain.Grid(), settings.params, *views);
  ScratchFolder core;
  WritePng(core / "map.png", views->map);
  WritePng(core / "iso.png", views->iso);
  EXPECT_EQ(ReadFile(folder / "map.png"), ReadFile(core / "map.png"));
  EXPECT_EQ(ReadFile(folder / "iso.png"), ReadFile(core / "iso.png"));
  SafeFile model(core / "model.png");
  WriteModelPng(model, terrain.Grid(), settings, {200, 150});
  model.Commit();
  EXPECT_EQ(ReadFile(folder / "model.png"), ReadFile(core / "model.png"));

  const std::string heights = ReadFile(folder / "h.bin");
  ASSERT_EQ(heights.size(), 67600u);
  EXPECT_EQ(std::memcmp(heights.data(), terrain.Grid().cells.data(), heights.size()), 0);
}

TEST_F(CliTest, FailedRunPrintsTheErrorAndTouchesNoFile) {
  struct Case {
    const char* args;
    const char* err;
  };
  const Case cases[] = {
      {"--seed abc", "'abc' is not a valid integer value.\n"},
      {"--smoothness 1,5", "'1,5' is not a valid floating point value.\n"},
      {"--smoothness 1e39", "Floating point overflow.\n"},
      {"--no-generate", "Invalid floating point operation.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    WriteFile(folder / "m.lgo", kOld);
    // The heights alone would succeed: they are not written either.
    const CliResult result = Run(std::string(c.args) + " --heights h.bin --lgo m.lgo");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(ReadFile(folder / "m.lgo"), kOld);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"m.lgo"});
  }
}

TEST_F(CliTest, ModelPictureHasTheAskedSizeAndNoneIsWrittenOnFailure) {
  struct Case {
    const char* args;
    png_uint_32 width, height;
  };
  for (const Case& c : {Case{"--model-size 300x200", 300, 200}, Case{"", 1024, 768}}) {
    SCOPED_TRACE(c.args);
    const CliResult result = Run("--block-position 5 --model-png m.png " + std::string(c.args));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (folder / "m.png").c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    // The face colour round the model, the model in the middle.
    EXPECT_EQ(rgb[0], 0xF0);
    const std::size_t middle = (c.height / 2 * c.width + c.width / 2) * 3;
    EXPECT_NE(std::vector<png_byte>(rgb.begin() + middle, rgb.begin() + middle + 3),
              std::vector<png_byte>(3, 0xF0));
  }
  std::filesystem::remove(folder / "m.png");
  const CliResult flat = Run("--no-generate --model-png m.png");
  EXPECT_EQ(flat.exitCode, 1);
  EXPECT_EQ(flat.err, "Invalid floating point operation.\n");
  EXPECT_TRUE(folder.Names().empty());
}

TEST_F(CliTest, BadUsageExitsWithTwo) {
  for (const char* args : {"--bogus", "--block-position 8", "--block-position -1",
                           "--water-level abc", "--divisor x", "--divisor 1e39",
                           "--divisor 1e4933", "--turns -1", "stray", "--addition=yes", "--seed",
                           "--paper b5", "--model-size 0x10", "--model-size 100",
                           "--model-size 5000x10", "--model-size 10x"}) {
    SCOPED_TRACE(args);
    const CliResult result = Run("--lgo m.lgo " + std::string(args));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err.rfind("terrabrick-cli: ", 0), 0u) << result.err;
    EXPECT_TRUE(folder.Names().empty());
  }
}

// --hollow reaches the build-ready model: the file is the core's hollow one,
// not its solid one.
TEST_F(CliTest, HollowOptionWritesTheHollowBuildReadyModel) {
  const CliResult result = Run("--seed 0 --build-ready --hollow --ldraw h.ldr");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  Terrain terrain;
  terrain.Generate(0, false, 1.0f);
  Settings settings;
  settings.hollow = true;
  const std::string hollow = CoreModel(terrain, settings, ModelFormat::BuildReadyLDraw, "h.ldr");
  EXPECT_EQ(ReadFile(folder / "h.ldr"), hollow);
  settings.hollow = false;
  EXPECT_NE(hollow, CoreModel(terrain, settings, ModelFormat::BuildReadyLDraw, "h.ldr"));
}

TEST_F(CliTest, HelpAndVersion) {
  const CliResult help = Run("--help");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--seed TEXT", "--lgo FILE", "--heights FILE", "--block-position P",
                             "--no-fill", "--turns K", "--version", "--model-png FILE",
                             "--model-size WxH"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  const CliResult version = Run("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "terrabrick-cli " TERRABRICK_VERSION "\n");
}

TEST_F(CliTest, OutputsAreReplacedTogetherOrNotAtAll) {
  // The map cannot be written: the model, complete by then, stays unsaved.
  WriteFile(folder / "a.lgo", kOld);
  const CliResult result = Run("--lgo a.lgo --map-png /dev/full --heights h.bin");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Cannot write file \"/dev/full\": No space left on device.\n");
  EXPECT_EQ(ReadFile(folder / "a.lgo"), kOld);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.lgo"});
}

TEST_F(CliTest, DescriptorsAreWrittenAfterWhatTheyHold) {
  const CliResult piped = Run("--heights h.bin --parts-csv /dev/stdout");
  ASSERT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(piped.out.rfind("Part,Color,Quantity,", 0), 0u);

  // The shell's file, shared by three writers in turn; descriptor 3 is the
  // same open file as the standard output. The shell's own descriptor, named
  // through its process number, is opened anew: the file is opened for
  // appending, as a log is.
  for (const char* name : {"/dev/stdout", "/dev/fd/3", "/proc/self/fd/3", "/proc/thread-self/fd/3",
                           "/proc/$$/fd/3"}) {
    SCOPED_TRACE(name);
    const std::string out = io / "joined.txt";
    std::filesystem::remove(out);
    const int status = std::system(("cd '" + folder.Path().string() + "' && { echo HEADER; " TERRABRICK_CLI_LAUNCHER " '" +
                                    cli + "' --parts-csv " + name + "; echo FOOTER; } >>'" + out +
                                    "' 3>&1")
                                       .c_str());
    ASSERT_EQ(status, 0);
    EXPECT_EQ(ReadFile(out), "HEADER\n" + piped.out + "FOOTER\n");
  }
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"h.bin"});
}

// A file takes the build-ready summary line once the plan is done; a pipe
// gets it from a first plan that only counts. Both say the same.
TEST_F(CliTest, BuildReadyModelIsTheSameThroughAPipe) {
  ASSERT_EQ(Run("--seed 4 --build-ready --ldraw m.ldr").exitCode, 0);
  const CliResult piped = Run("--seed 4 --build-ready --ldraw /dev/stdout");
  ASSERT_EQ(piped.exitCode, 0) << piped.err;
  std::string expected = ReadFile(folder / "m.ldr");
  const std::string name = "0 Name: m.ldr";
  ASSERT_NE(expected.find(name), std::string::npos);
  expected.replace(expected.find(name), name.size(), "0 Name: stdout");
  EXPECT_EQ(piped.out, expected);
}

TEST_F(CliTest, OneFileForTwoOptionsIsBadUsage) {
  WriteFile(folder / "a", kOld);
  std::filesystem::create_symlink("a", folder.Path() / "link");
  std::filesystem::create_hard_link(folder / "a", folder / "second");
  // A new file is judged by its folder and its name.
  const std::string throughParent = "../" + folder.Path().filename().string() + "/new";
  struct Case {
    std::string args;
    std::string err;
  };
  const Case cases[] = {
      {"--lgo a --ldraw a", "--lgo 'a' and --ldraw 'a' name the same file"},
      {"--lgo a --heights ./link", "--lgo 'a' and --heights './link' name the same file"},
      {"--map-png second --parts-csv b --iso-png a",
       "--map-png 'second' and --iso-png 'a' name the same file"},
      {"--lgo new --ldraw " + throughParent,
       "--lgo 'new' and --ldraw '" + throughParent + "' name the same file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CliResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "terrabrick-cli: " + c.err +
                              "\nTry 'terrabrick-cli --help' for more information.\n");
    EXPECT_EQ(ReadFile(folder / "a"), kOld);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a", "link", "second"}));
  }
  // Devices are written as the bytes come and may well be shared.
  EXPECT_EQ(Run("--lgo /dev/null --ldraw /dev/null").exitCode, 0);

  // A descriptor open on a file is that file.
  for (const char* name : {"/dev/fd/3", "/proc/self/fd/3"}) {
    SCOPED_TRACE(name);
    const CliResult result = Run(std::string("--instructions ") + name + " --ldraw a 3>>a");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, std::string("terrabrick-cli: --instructions '") + name +
                              "' and --ldraw 'a' name the same file"
                              "\nTry 'terrabrick-cli --help' for more information.\n");
    EXPECT_EQ(ReadFile(folder / "a"), kOld);
  }
}

TEST_F(CliTest, ErrorsStayOneLineOfPlainText) {
  struct Case {
    const char* args;
    const char* err;
  };
  const Case cases[] = {
      {"--seed \"$(printf '1\\n2')\"", "'1\\n2' is not a valid integer value.\n"},
      {"--lgo \"$(printf 'x\\033[2J/m')\"",
       "Cannot create file \"x\\033[2J/m\": No such file or directory.\n"},
      {"\"$(printf -- '--\\r\\302\\233')\"",
       "terrabrick-cli: unknown option '--\\r\\302\\233'\n"
       "Try 'terrabrick-cli --help' for more information.\n"},
      {"--lgo ''", "terrabrick-cli: --lgo: an output file name must not be empty\n"
                   "Try 'terrabrick-cli --help' for more information.\n"},
      // A lone C1 byte, a reordering mark, a line separator, a cut-off character.
      {"--lgo \"$(printf 'x\\233\\342\\200\\256\\342\\200\\250\\342\\202/m')\"",
       "Cannot create file \"x\\233\\342\\200\\256\\342\\200\\250\\342\\202/m\": No such file or directory.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CliResult result = Run(c.args);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(result.err, c.err);
  }
}

TEST_F(CliTest, HelpAndVersionReportAWriteError) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    const int status =
        std::system((TERRABRICK_CLI_LAUNCHER " '" + cli + "' " + option + " >/dev/full 2>'" + io / "err" + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadFile(io / "err"), "terrabrick-cli: write error: No space left on device\n");
  }
}

TEST_F(CliTest, ReadOnlyFileIsRefusedAsARedirectionWouldBe) {
  struct Case {
    bool unprivileged;
    int exitCode;
  };
  for (const Case c : {Case{false, 0}, Case{true, 1}}) {
    SCOPED_TRACE(c.unprivileged ? "nobody" : "this user");
    if (c.unprivileged && ::geteuid() != 0) {
      GTEST_SKIP() << "only root can become nobody";
    }
    const std::string as = c.unprivileged ? AsNobody() : "";
    WriteFile(folder / "m.lgo", kOld);
    ::chmod((folder / "m.lgo").c_str(), 0444);
    if (c.unprivileged) {
      ASSERT_EQ(::chown((folder / "m.lgo").c_str(), kNobody, kNoGroup), 0);
    }
    const CliResult result = Run("--lgo m.lgo", as);
    EXPECT_EQ(result.exitCode, c.exitCode);
    if (c.unprivileged) {
      EXPECT_EQ(result.err, "Cannot create file \"m.lgo\": Permission denied.\n");
      EXPECT_EQ(ReadFile(folder / "m.lgo"), kOld);
    } else {
      EXPECT_NE(ReadFile(folder / "m.lgo"), kOld);  // the user's own, or root's: replaced
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"m.lgo"});
  }
}

TEST_F(CliTest, NewFilesFollowTheUmaskAsTheUnprivilegedUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can become nobody";
  const CliResult result = Run("--lgo m.lgo --parts-csv p.csv", "umask 002 && " + AsNobody());
  ASSERT_EQ(result.exitCode, 0) << result.err;
  for (const char* name : {"m.lgo", "p.csv"}) {
    struct stat st {};
    ASSERT_EQ(::stat((folder / name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u) << name;
    EXPECT_EQ(st.st_uid, kNobody) << name;
  }
}

// A long save is interrupted: no temporary file may stay, whatever the signal.
TEST_F(CliTest, InterruptedSaveLeavesOnlyTheOldFile) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    if (signal == SIGKILL && !UnnamedFilesIn(folder.Path())) continue;
    WriteFile(folder / "big.lgo", kOld);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::chdir(folder.Path().c_str()) != 0) ::_exit(127);
      ::execl(cli.c_str(), cli.c_str(), "--seed", "2747", "--block-position", "0", "--divisor",
              "0.1", "--steepness", "16", "--lgo", "big.lgo", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Signalled once the model file is open, a few megabytes into the save.
    const std::string fds = "/proc/" + std::to_string(child) + "/fd";
    bool writing = false;
    for (int wait = 0; wait < 600 && !writing; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::error_code ec;
      for (const auto& fd : std::filesystem::directory_iterator(fds, ec)) {
        const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
        if (target.starts_with(folder.Path().string() + "/")) writing = true;
      }
    }
    EXPECT_TRUE(writing);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(child, signal);
    EXPECT_TRUE(EndedBy(child, signal));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"big.lgo"});
    EXPECT_EQ(ReadFile(folder / "big.lgo"), kOld);
  }
}

TEST_F(CliTest, HugeWaterLevelCountsWithoutWalkingTheStacks) {
  // 1024 columns of H = 2^30 - 1: a walk would take minutes.
  const std::string settings = "--water-level 1073741823 --steepness 16 ";
  CliResult result = Run(settings + "--parts-csv p.csv");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  result = Run(settings + "--no-fill --lgo top.lgo");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadFile(folder / "p.csv"),
            "Part,Color,Quantity,Description,LDraw colour\r\n"
            "3005,1,366503875584,Brick 1 x 1,Blue\r\n"
            "3024,1,1024,Plate 1 x 1,Blue\r\n");
  EXPECT_EQ(ReadFile(folder / "top.lgo").rfind("B -16 -16 1073741820 1 1 3 8388608 ", 0), 0u);
}

// An arithmetic fault of the run names the setting that caused it.
TEST_F(CliTest, ArithmeticFaultNamesTheOptionThatCausedIt) {
  struct Case {
    const char* args;
    const char* err;
  };
  const Case cases[] = {
      {"--water-level 0x7fffffff", "--water-level 0x7fffffff: Integer overflow.\n"},
      {"--sand-width 2147483647", "--sand-width 2147483647: Integer overflow.\n"},
      {"--seed 3 --smoothness -100 --water-level 5", "--smoothness -100: Floating point overflow.\n"},
      // Only the last value counts.
      {"--water-level 2147483647 --water-level 1 --sand-width=2147483647",
       "--sand-width 2147483647: Integer overflow.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CliResult result = Run(std::string(c.args) + " --parts-csv p.csv");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, c.err);
    EXPECT_TRUE(folder.Names().empty());
  }
}

// A closed pipe or the file size limit fails the run like any write error.
TEST_F(CliTest, ClosedPipeAndFileSizeLimitFailTheRun) {
  struct Case {
    const char* command;  // {} stands for the program
    const char* err;
  };
  const Case cases[] = {
      {"{ {} --lgo m.lgo --ldraw /dev/stdout 2>'ERR'; echo $? >'STATUS'; } | head -c 10 >/dev/null",
       "Cannot write file \"/dev/stdout\": Broken pipe.\n"},
      {"ulimit -f 16 && {} --ldraw big.ldr 2>'ERR'; echo $? >'STATUS'",
       "Cannot write file \"big.ldr\": File too large.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::string command = c.command;
    command.replace(command.find("{}"), 2, TERRABRICK_CLI_LAUNCHER " '" + cli + "'");
    command.replace(command.find("ERR"), 3, io / "err");
    command.replace(command.find("STATUS"), 6, io / "status");
    ASSERT_EQ(std::system(("cd '" + folder.Path().string() + "' && " + command).c_str()), 0);
    EXPECT_EQ(ReadFile(io / "status"), "1\n");
    EXPECT_EQ(ReadFile(io / "err"), c.err);
    EXPECT_TRUE(folder.Names().empty());
  }
}

// A booklet beyond the page limit is refused before a page is drawn, however
// tall the model, unless more pages are allowed; the count it was refused
// with is the count of the booklet allowed exactly that many.
TEST_F(CliTest, BookletBeyondThePageLimitIsRefused) {
  const CliResult small = Run("--max-pages 3 --instructions b.pdf");
  EXPECT_EQ(small.exitCode, 1);
  EXPECT_EQ(small.err.rfind("The building instructions would have ", 0), 0u) << small.err;
  EXPECT_NE(small.err.find(" pages, more than the limit of 3; --max-pages "), std::string::npos)
      << small.err;
  const CliResult tall = Run("--water-level 1000000 --instructions b.pdf");
  EXPECT_EQ(tall.exitCode, 1);
  EXPECT_NE(tall.err.find(" pages, more than the limit of 2000; --max-pages "), std::string::npos)
      << tall.err;
  EXPECT_TRUE(folder.Names().empty());
  EXPECT_EQ(Run("--max-pages 0 --instructions b.pdf").exitCode, 2);
  const std::size_t at = small.err.find("--max-pages ") + 12;
  const std::string pages = small.err.substr(at, small.err.find(' ', at) - at);
  const CliResult allowed = Run("--max-pages " + pages + " --instructions b.pdf");
  EXPECT_EQ(allowed.exitCode, 0) << allowed.err;
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"b.pdf"});
  // cairo writes each page object as "/Type /Page", the page tree as "/Type /Pages".
  const std::string pdf = ReadFile(folder / "b.pdf");
  std::size_t drawn = 0;
  for (std::size_t p = pdf.find("/Type /Page"); p != std::string::npos; p = pdf.find("/Type /Page", p + 1))
    drawn += pdf.compare(p, 12, "/Type /Pages") != 0 ? 1 : 0;
  EXPECT_EQ(std::to_string(drawn), pages);
}

TEST_F(CliTest, UnwritableFolderIsNamedInTheError) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can become nobody";
  const std::string as = AsNobody();
  std::filesystem::create_directory(folder.Path() / "ro");  // root's: nobody may not write it
  const CliResult result = Run("--lgo ro/m.lgo", as);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Cannot create file \"ro/m.lgo\" in folder \"ro\": Permission denied.\n");
}

// The LDraw file's name line is valid UTF-8 without control characters,
// whatever the file is called.
TEST_F(CliTest, LDrawNameLineIsPlainText) {
  const CliResult result = Run("--ldraw \"$(printf 'a\\302\\233\\377\\342\\200\\256b.ldr')\"");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<std::string> names = folder.Names();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_NE(ReadFile(folder / names[0]).find("0 Name: a___b.ldr\r\n"), std::string::npos);
}
