// A pipe or an endless device where halvex reads or copies a user's file (the
// import folder, a page's picture, the host's VORN_VAR.JS, a missing picture's
// copy in the last output, the web tree and variables document serve reads):
// each run ends by itself with its exit code, names the file and says it is not
// a file; the special file keeps its kind and times, the files beside it their
// bytes. A SIGTERM ends a build that waits for a lock with 128 + the signal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/host/HostTestProject.h"
#include "tests/host/ProgramRun.h"
#include "tests/support/FileTree.h"
#include "tests/support/TempFolder.h"

#if defined(TARNWELL_HALVEX_PATH) && defined(TARNWELL_PLUGIN_PATH)

namespace {

namespace fs = std::filesystem;

struct SpecialFileRow {
  const char* place;      // below the row's folder: "demo/..." (the project) or "SCRIPTS/..."
  const char* arguments;  // "@" stands for the project
  int status;
  const char* said;  // "@" stands for the row's folder
  bool builtFirst = false;
  const char* gone = nullptr;  // removed before the run
  bool jsonMap = false;        // the start page asks for VORN_VAR.JS
  bool serves = false;         // SIGTERM once it says "serving "
};

const SpecialFileRow kRows[] = {
    {"demo/Tarnwell/Import/HELD.TXT", "build @", 1,
     "[@/demo/Tarnwell/Import/HELD.TXT] [Tarnwell] - Cannot copy :\xc2\xa0(it is not a file)\n"},
    {"demo/Tarnwell/Images/pump_on.png", "build @", 1,
     "[@/demo/Tarnwell/Images/pump_on.png] [Tarnwell] - Cannot copy :\xc2\xa0(it is not a file)\n"},
    {"SCRIPTS/VORN_VAR.JS", "build @", 1,
     "[@/bin/../SCRIPTS/VORN_VAR.JS] [Tarnwell] - Cannot copy :\xc2\xa0(it is not a file)\n", false, nullptr, true},
    {"demo/SendRoot/WWW/IMAGES/pump_on.png", "open @ --command Tarnwell", 0,
     "[@/demo/SendRoot/WWW/IMAGES/pump_on.png] [Tarnwell] - Cannot copy :\xc2\xa0(it is not a file)\n", true,
     "demo/Tarnwell/Images/pump_on.png"},
    {"demo/SendRoot/WWW/IMAGES/pump_on.png", "serve @ --port 0", 0,
     "halvex serve: IMAGES/pump_on.png is not served: it is not a file\n", true, nullptr, false, true},
    {"demo/Tarnwell/Demo_var.xml", "serve @ --port 0", 1,
     "halvex serve: cannot read the variables document @/demo/Tarnwell/Demo_var.xml (it is not a file)\n", true},
};

std::string Replaced(std::string text, const std::string& folder) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size()))
    text.replace(at, 1, folder);
  return text;
}

// False when `done` did not hold within two minutes, so that a hang fails the test.
bool WaitUntil(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A halvex run in the background, both streams in `output`, with SIGTERM's
// default handling whatever the test program was given.
class HalvexRun {
 public:
  HalvexRun(const std::string& halvex, const std::string& home, const std::string& arguments, const std::string& output)
      : output_(output) {
    const std::string command =
        "HALVEX_HOME='" + home + "' exec '" + halvex + "' " + arguments + " > '" + output + "' 2>&1";
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    if (posix_spawnp(&pid_, "sh", nullptr, &attributes, const_cast<char* const*>(argv), environ) != 0) pid_ = 0;
    posix_spawnattr_destroy(&attributes);
  }
  ~HalvexRun() {
    if (pid_ != 0 && !Ended() && kill(pid_, SIGKILL) == 0) waitpid(pid_, &status_, 0);
  }
  HalvexRun(const HalvexRun&) = delete;
  HalvexRun& operator=(const HalvexRun&) = delete;

  pid_t Pid() const { return pid_; }
  bool Ended() { return ended_ || (ended_ = pid_ != 0 && waitpid(pid_, &status_, WNOHANG) == pid_); }
  std::string Output() const { return testsupport::ReadFileText(output_); }
  bool Says(const std::string& part) const { return Output().find(part) != std::string::npos; }
  int Status() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
  // Ends by itself, or by a SIGTERM once `reached` holds; false on a hang.
  bool EndWhen(const std::function<bool()>& reached) {
    const bool came = WaitUntil([&] { return Ended() || reached(); });
    if (came && !Ended()) kill(pid_, SIGTERM);
    return came && WaitUntil([&] { return Ended(); });
  }

 private:
  std::string output_;
  pid_t pid_ = 0;
  int status_ = 0;
  bool ended_ = false;
};

// An entry's kind and write time, as lstat gives them.
std::tuple<mode_t, time_t, long> FactsOf(const fs::path& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return {};
  return {st.st_mode & S_IFMT, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

class SpecialFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = testsupport::MakeTempFolder("special-file-");
    ASSERT_NE(home_, "");
    ASSERT_EQ(
        RunProgram("HALVEX_HOME='" + home_ + "' '" + TARNWELL_HALVEX_PATH + "' register '" + TARNWELL_PLUGIN_PATH + "'")
            .status,
        0);
  }
  static void TearDownTestSuite() { fs::remove_all(home_); }

  // The demo as "demo", the host's program as "bin/halvex", its scripts as "SCRIPTS".
  static fs::path RowFolder(const std::string& name) {
    const fs::path folder = fs::path(home_) / name;
    fs::remove_all(folder);
    fs::create_directories(folder / "bin");
    fs::create_directories(folder / "SCRIPTS");
    fs::copy(DemoProjectFolder(), folder / "demo", fs::copy_options::recursive);
    fs::create_directories(folder / "demo/Tarnwell/Import");
    fs::copy_file(TARNWELL_HALVEX_PATH, folder / "bin/halvex");
    return folder;
  }

  // A pipe, or the zero device (a link to it where a test may not make
  // devices), with an odd second as its time, which a rounding would change.
  static bool Plant(const fs::path& path, bool pipe) {
    std::error_code ec;
    fs::remove(path, ec);
    const bool made = pipe ? mkfifo(path.c_str(), 0644) == 0
                           : (geteuid() == 0 ? mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0
                                             : symlink("/dev/zero", path.c_str()) == 0);
    const timespec times[2] = {{1700000001, 500}, {1700000001, 500}};
    return made && utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
  }

  static inline std::string home_;
};

TEST_F(SpecialFile, APipeOrADeviceIsRefusedNamedAndLeftAsItWas) {
  for (const SpecialFileRow& row : kRows) {
    for (const bool pipe : {true, false}) {
      SCOPED_TRACE(std::string(row.arguments) + " with a " + (pipe ? "pipe" : "device") + " at " + row.place);
      const fs::path folder = RowFolder("row" + std::to_string(&row - kRows) + (pipe ? "p" : "d"));
      const std::string halvex = (folder / "bin/halvex").string(), project = (folder / "demo").string();
      if (row.jsonMap) {
        const fs::path file = folder / "demo/Tarnwell/Demo.xml";
        std::string text = testsupport::ReadFileText(file);
        const std::size_t at = text.find("name=\"OVERVIEW.XML\"");
        ASSERT_NE(at, std::string::npos);
        std::ofstream(file, std::ios::binary) << text.insert(at, "jsonmap=\"true\" ");
      }
      if (row.builtFirst) {
        ASSERT_EQ(RunProgram("HALVEX_HOME='" + home_ + "' '" + halvex + "' build '" + project + "'").status, 0);
      }
      if (row.gone != nullptr) {
        ASSERT_TRUE(fs::remove(folder / row.gone));
      }
      const fs::path special = folder / row.place;
      ASSERT_TRUE(Plant(special, pipe));
      const auto planted = FactsOf(special);
      const auto beside = testsupport::ReadFileTree(special.parent_path());

      HalvexRun run(halvex, home_, Replaced(row.arguments, "'" + project + "'"), (folder / "run.out").string());
      ASSERT_NE(run.Pid(), 0);
      ASSERT_TRUE(run.EndWhen([&] { return row.serves && run.Says("serving "); })) << "hangs\n" << run.Output();
      const std::string out = run.Output();
      EXPECT_EQ(run.Status(), row.status) << out;
      EXPECT_NE(out.find(Replaced(row.said, folder.string())), std::string::npos) << out;
      EXPECT_EQ(out.find("bad_alloc"), std::string::npos) << out;
      EXPECT_EQ(FactsOf(special), planted) << "the special file was replaced or its times changed";
      EXPECT_EQ(testsupport::ChangedFiles(beside, testsupport::ReadFileTree(special.parent_path())),
                std::vector<std::string>{});
    }
  }
}

// A user's file (or folder) whose name differs from one of the program's own
// in letter case only, beside the project (in "demo/Tarnwell"): two builds and
// two saves with halvex leave it byte for byte, each run ends with 0 and the
// project file holds the save, in the single and the split layout ("web.xml"
// and its page folder). Where the project file itself is missing (a project
// made where letter case does not count), the load reads the user's, the save
// writes the project file under its own name and says so.
TEST_F(SpecialFile, AFileOfAnotherLetterCaseIsLeftByteForByte) {
  const struct {
    const char* planted;  // "/" at the end: a folder with a file in it
    bool ownGone;         // the project file is the planted one, under its name
    bool split;           // the project in the split layout, "web.xml" its file
  } kTwins[] = {{"demo.txt", false, false},  {"demo.xml", false, false},       {"DEMO.XML", false, false},
                {"Demo.XML", false, false},  {"demo.xml.bak", false, false},   {"tarnwellconst.st", false, false},
                {"PAGES/", false, false},    {"Pages.bak/", false, false},     {"demo.xml", true, false},
                {"WEB.XML", false, false},   {"WEB.XML", false, true},         {"PAGES/", false, true},
                {"Pages.bak/", false, true}, {".~TARNWELL~LOCK", false, false}};
  for (const auto& twin : kTwins) {
    SCOPED_TRACE(std::string(twin.planted) + (twin.ownGone ? " in the project file's place" : "") +
                 (twin.split ? ", split layout" : ""));
    const fs::path folder = RowFolder("twin" + std::to_string(&twin - kTwins));
    const fs::path web = folder / "demo/Tarnwell";
    const fs::path own = web / (twin.split ? "web.xml" : "Demo.xml");
    if (twin.split) fs::copy_file(web / "Demo.xml", own);
    std::string name = twin.planted;
    const bool isFolder = name.back() == '/';
    if (isFolder) name.pop_back();
    if (twin.ownGone) {
      fs::rename(own, web / name);
    } else if (isFolder) {
      fs::create_directories(web / name);
      std::ofstream(web / name / "PAGE1.XML", std::ios::binary) << "<the user's />";
    } else {
      std::ofstream(web / name, std::ios::binary) << "the user's note\n";
    }
    const auto held = [&] {
      return isFolder ? testsupport::ReadFileTree(web / name)
                      : std::map<std::string, std::string>{{name, testsupport::ReadFileText(web / name)}};
    };
    const auto planted = held();
    const std::string project = "'" + (folder / "demo").string() + "'";
    std::string said;
    for (const char* arguments : {"build @", "open @ --command Tarnwell --click btnAddGroup --click btnSave2"}) {
      for (int run = 0; run < 2; ++run) {
        const ProgramRun r = RunProgram("HALVEX_HOME='" + home_ + "' '" + TARNWELL_HALVEX_PATH + "' " +
                                        Replaced(arguments, project) + " 2>&1");
        EXPECT_EQ(r.status, 0) << arguments << "\n" << r.out;
        said += r.out;
      }
    }
    EXPECT_EQ(testsupport::ChangedFiles(planted, held()), std::vector<std::string>{});
    // The save is whole: the project file with the saves' groups, nothing staged left.
    EXPECT_NE(testsupport::ReadFileText(own).find("<group"), std::string::npos);
    if (twin.split) EXPECT_TRUE(fs::is_regular_file(web / "pages/DIAG.XML"));
    for (const auto& entry : fs::directory_iterator(web))
      EXPECT_EQ(entry.path().filename().string().find(".~tarnwell~save-"), std::string::npos) << entry.path();
    const std::string told =
        "\"" + (web / name).string() + "\" differs from the project file \"" + own.string() + "\" in letter case only";
    EXPECT_EQ(said.find(told) != std::string::npos, twin.ownGone) << said;
  }
}

// The run's pid among those that wait for a lock in the system's list.
bool WaitsForALock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  const std::string mark = " " + std::to_string(pid) + " ";
  for (std::string line; std::getline(locks, line);)
    if (line.find("->") != std::string::npos && line.find(mark) != std::string::npos) return true;
  return false;
}

TEST_F(SpecialFile, ASigtermEndsABuildThatWaitsForALock) {
  const fs::path folder = RowFolder("waits");
  const std::string project = (folder / "demo").string();
  // The project folder's lock (the run says it waits), then the registry's.
  for (const fs::path& lockFile : {folder / "demo/Tarnwell/.~tarnwell~lock", fs::path(home_) / "registry.lock"}) {
    SCOPED_TRACE(lockFile.string());
    const bool told = lockFile.filename() != "registry.lock";
    const int lock = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const auto before = testsupport::ReadFileTree(folder / "demo");
    HalvexRun run(TARNWELL_HALVEX_PATH, home_, "build '" + project + "'", (folder / "wait.out").string());
    ASSERT_NE(run.Pid(), 0);
    const bool ended = run.EndWhen([&] { return told ? run.Says("Waiting up to ") : WaitsForALock(run.Pid()); });
    close(lock);
    const std::string out = run.Output();
    ASSERT_TRUE(ended) << "the build did not come to wait, or a SIGTERM did not end it\n" << out;
    EXPECT_EQ(run.Status(), 128 + SIGTERM) << out;
    EXPECT_NE(out.find("halvex build: stopped by SIGTERM\n"), std::string::npos) << out;
    EXPECT_EQ(testsupport::ChangedFiles(before, testsupport::ReadFileTree(folder / "demo")),
              std::vector<std::string>{});
  }
}

}  // namespace

#endif
