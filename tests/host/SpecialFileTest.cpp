// A pipe or an endless device where halvex reads or copies a user's file (the
// import folder, a page's picture, the host's VORN_VAR.JS, a missing picture's
// copy in the last output, the web tree and variables document serve reads, a
// registered library): each run ends by itself with its exit code, names the
// file and says it is not a file; the special file keeps its kind and times,
// the files beside it their bytes. So do a sparse file of gigabytes where a
// project, page, settings or registry file is read whole, a file of the
// kernel's (under /proc) read to its end, and a file over the PLC's 4 MiB that
// serve or the build meets. At the password file serve reads, a socket, a folder
// and a file too large are refused as well: no page is served without its
// logins. A SIGTERM ends a build that waits for a lock with 128 + the signal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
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
  const char* place;      // below the row's folder: "demo/...", "SCRIPTS/...", "home/..." (the row's own host home)
  const char* arguments;  // "@" stands for the project
  int status;
  const char* said;  // "@" stands for the row's folder
  bool builtFirst = false;
  const char* gone = nullptr;  // removed before the run
  bool jsonMap = false;        // the start page asks for VORN_VAR.JS
  bool serves = false;         // SIGTERM once it says "serving "
  std::uint64_t sparse = 0;    // not a pipe and a device but a sparse file of this size
  const char* link = nullptr;  // not a pipe and a device but a link to this file
  bool split = false;          // the project saved in the split layout first
  bool library = false;        // the registry names the place as the plug-in's library
  bool anyEntry = false;       // also a socket, a folder and a file too large
  const char* copy = nullptr;  // the build's copy of the place: absent or empty, never its bytes
  bool opens = false;          // an opening, which writes its settings (Demo.webx) beside the place
};

// What is planted: a pipe, a device, a socket, a folder or a file one byte
// larger than a password file may be.
enum class Planted { kPipe, kDevice, kSocket, kFolder, kTooLarge };

constexpr std::uint64_t kHuge = std::uint64_t{5} << 30;
constexpr std::uint64_t kOverThePlc = std::uint64_t{5} << 20;
#define TOO_LARGE "it is larger than 64 MiB, more than such a file can be"
#define OVER_THE_PLC "it is larger than the 4194304 bytes of a file that the PLC takes"
#define UNSIZED "its size reads 0, but it holds bytes (a file of the system's, such as those under /proc)"
#define CANNOT_COPY "[Tarnwell] - Cannot copy :\xc2\xa0("
#define NOT_WRITTEN "These files of the compile could not be written: "
#define PUT_BACK "demo/SendRoot/WWW/IMAGES/pump_on.png", "open @ --command Tarnwell", 0
#define MISSING_PICTURE "demo/Tarnwell/Images/pump_on.png"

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
    {"lib/libtarnwell.so", "build @", 1, "its library is not loaded (@/lib/libtarnwell.so: it is not a file)", false,
     nullptr, false, false, 0, nullptr, false, true},
    {"demo/Tarnwell/Demo.xml", "build @", 1,
     "The project file \"@/demo/Tarnwell/Demo.xml\" could not be read: it cannot be opened (" TOO_LARGE ")", false,
     nullptr, false, false, kHuge},
    {"demo/Tarnwell/web.xml", "build @", 1,
     "The project file \"@/demo/Tarnwell/web.xml\" could not be read: it cannot be opened (" TOO_LARGE ")", false,
     nullptr, false, false, kHuge},
    {"demo/Tarnwell/pages/DIAG.XML", "build @", 1,
     "The page file \"@/demo/Tarnwell/pages/DIAG.XML\" could not be read: it cannot be opened (" TOO_LARGE ")", false,
     nullptr, false, false, kHuge, nullptr, true},
    {.place = "demo/Tarnwell/Demo.xml.bak",
     .arguments = "open @ --command Tarnwell --click btnPageDown",
     .status = 1,
     .said = "could not be saved: cannot read @/demo/Tarnwell/Demo.xml.bak (it is not a file).",
     .opens = true},
    {"demo/Tarnwell/Demo.webx", "build @", 1,
     "The settings file \"@/demo/Tarnwell/Demo.webx\" could not be read (" TOO_LARGE "), so it was not written over",
     false, nullptr, false, false, kHuge},
    {"demo/Tarnwell/Demo.webx", "open @", 0,
     "\"The settings file \"@/demo/Tarnwell/Demo.webx\" could not be read (it is not a file): the designer uses"},
    {"home/registry", "build @", 1, "halvex build: the registry @/home/registry cannot be read (" TOO_LARGE ")", false,
     nullptr, false, false, kHuge},
    {"demo/Tarnwell/Demo.xml", "build @", 1,
     "The project file \"@/demo/Tarnwell/Demo.xml\" could not be read: it holds no web element.", false, nullptr, false,
     false, 0, "/proc/self/pagemap"},
    {"demo/SendRoot/WWW/IMAGES/pump_on.png", "build @", 1,
     "[@/demo/SendRoot/WWW/IMAGES/pump_on.png] [Tarnwell] - Cannot copy :\xc2\xa0(it is not a file)\n", true,
     "demo/Tarnwell/Images/pump_on.png", false, false, 0, "/proc/self/pagemap"},
    {"demo/SendRoot/WWW/IMAGES/pump_on.png", "serve @ --port 0", 0,
     "halvex serve: IMAGES/pump_on.png is not served: it is larger than the PLC takes (4 MiB a file, it holds 5 MiB)\n",
     true, nullptr, false, true, kOverThePlc},
    {"demo/Tarnwell/Import/BIG.BIN", "build @", 1,
     "[@/demo/Tarnwell/Import/BIG.BIN] [Tarnwell] - Cannot copy :\xc2\xa0(" OVER_THE_PLC ")\n", false, nullptr, false,
     false, kOverThePlc, nullptr, false, false, false, "demo/SendRoot/WWW/BIG.BIN"},
    {"demo/Tarnwell/Images/logo.bmp", "build @", 1,
     "[@/demo/Tarnwell/Images/logo.bmp] [Tarnwell] - Cannot copy :\xc2\xa0(" OVER_THE_PLC ")\n", false, nullptr, false,
     false, kHuge, nullptr, false, false, false, "demo/SendRoot/WWW/IMAGES/logo.bmp"},
    {"demo/Tarnwell/Images/logo.bmp", "build @", 1, "[@/demo/Tarnwell/Images/logo.bmp] " CANNOT_COPY UNSIZED, false,
     nullptr, false, false, 0, "/proc/self/status", false, false, false, "demo/SendRoot/WWW/IMAGES/logo.bmp"},
    {"demo/Tarnwell/Import/STATUS.TXT", "build @", 1,
     NOT_WRITTEN "@/demo/SendRoot/WWW/STATUS.TXT (@/demo/Tarnwell/Import/STATUS.TXT: " UNSIZED, false, nullptr, false,
     false, 0, "/proc/self/status", false, false, false, "demo/SendRoot/WWW/STATUS.TXT"},
    {"demo/Tarnwell/Import/BIG.BIN", "build @", 1,
     NOT_WRITTEN "@/demo/SendRoot/WWW/BIG.BIN (@/demo/Tarnwell/Import/BIG.BIN: " OVER_THE_PLC ")", false, nullptr,
     false, false, (std::uint64_t{4} << 20) + 1, nullptr, false, false, false, "demo/SendRoot/WWW/BIG.BIN"},
    {PUT_BACK, "[@/demo/SendRoot/WWW/IMAGES/pump_on.png] " CANNOT_COPY UNSIZED, true, MISSING_PICTURE, false, false, 0,
     "/proc/self/status", false, false, false, MISSING_PICTURE},
    {PUT_BACK, "[@/demo/SendRoot/WWW/IMAGES/pump_on.png] " CANNOT_COPY OVER_THE_PLC ")\n", true, MISSING_PICTURE, false,
     false, kOverThePlc, nullptr, false, false, false, MISSING_PICTURE},
    {"demo/SendRoot/WWW/IMAGES/pump_on.png", "serve @ --port 0", 0,
     "halvex serve: IMAGES/pump_on.png is not served: it is larger than the PLC takes (4 MiB a file, it holds 4194305 "
     "bytes)\n",
     true, nullptr, false, true, (std::uint64_t{4} << 20) + 1},
    {"demo/SendRoot/WWW/INDEX.XML", "serve @ --port 0", 1,
     "halvex serve: the start page INDEX.XML in @/demo/SendRoot/WWW cannot be served (it is larger than the PLC takes",
     true, nullptr, false, true, kOverThePlc},
    {"demo/SendRoot/PSW.TXT", "serve @ --port 0", 1,
     "halvex serve: the password file @/demo/SendRoot/PSW.TXT cannot be read (", true, nullptr, false, true, 0, nullptr,
     false, false, true},
    {"demo/SendRoot/PSW.TXT", "serve @ --port 0", 1,
     "halvex serve: the password file @/demo/SendRoot/PSW.TXT cannot be read (it holds ", true, nullptr, false, true, 0,
     "/proc/self/pagemap"},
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
  HalvexRun(const std::string& halvex, const std::string& home, const std::string& arguments, const std::string& output,
            const std::string& environment = "")
      : output_(output) {
    const std::string command =
        environment + " HALVEX_HOME='" + home + "' exec '" + halvex + "' " + arguments + " > '" + output + "' 2>&1";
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
  // Waits until the run stops itself (SIGSTOP) or ends: true when it stopped.
  bool Paused() {
    if (pid_ == 0 || waitpid(pid_, &status_, WUNTRACED) != pid_) return false;
    ended_ = !WIFSTOPPED(status_);
    return !ended_;
  }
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
  // devices), a socket, a folder, a file too large, or the row's link, with
  // an odd second as its time, which a rounding would change; or the row's
  // sparse file, with an even second, as the build gives the files it imports.
  static bool Plant(const fs::path& path, const SpecialFileRow& row, Planted kind) {
    std::error_code ec;
    fs::remove(path, ec);
    bool made = false;
    if (row.sparse != 0) {
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      made = fd >= 0 && ftruncate(fd, static_cast<off_t>(row.sparse)) == 0;
      if (fd >= 0) close(fd);
    } else if (row.link != nullptr) {
      made = symlink(row.link, path.c_str()) == 0;
    } else {
      switch (kind) {
        case Planted::kPipe: made = mkfifo(path.c_str(), 0644) == 0; break;
        case Planted::kDevice:
          made = geteuid() == 0 ? mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0
                                : symlink("/dev/zero", path.c_str()) == 0;
          break;
        case Planted::kSocket: made = mknod(path.c_str(), S_IFSOCK | 0644, 0) == 0; break;
        case Planted::kFolder: made = fs::create_directory(path, ec); break;
        case Planted::kTooLarge:
          std::ofstream(path) << "v,1,4\r\n";
          fs::resize_file(path, (1u << 20) + 1, ec);
          made = !ec;
          break;
      }
    }
    const time_t second = row.sparse != 0 ? 1700000000 : 1700000001;
    const timespec times[2] = {{second, 500}, {second, 500}};
    return made && utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
  }

  // The suite's host home, or for a row that plants in "home/" or a library
  // one of its own with the suite's registry (and its lock, which a run would
  // make beside it), where a row's library is the planted file.
  static std::string HomeOf(const SpecialFileRow& row, const fs::path& folder) {
    if (!row.library && std::string_view(row.place).substr(0, 5) != "home/") return home_;
    fs::create_directories(folder / "home");
    fs::create_directories((folder / row.place).parent_path());
    std::ofstream(folder / "home/registry.lock").close();
    std::string registry = testsupport::ReadFileText(fs::path(home_) / "registry");
    const std::string library = TARNWELL_PLUGIN_PATH, planted = (folder / row.place).string();
    for (std::size_t at = registry.find(library); row.library && at != std::string::npos;
         at = registry.find(library, at + planted.size()))
      registry.replace(at, library.size(), planted);
    std::ofstream(folder / "home/registry", std::ios::binary) << registry;
    return (folder / "home").string();
  }

  static inline std::string home_;
};

TEST_F(SpecialFile, APipeOrADeviceIsRefusedNamedAndLeftAsItWas) {
  const char* const names[] = {"pipe", "device", "socket", "folder", "file too large"};
  for (const SpecialFileRow& row : kRows) {
    for (const Planted kind :
         {Planted::kPipe, Planted::kDevice, Planted::kSocket, Planted::kFolder, Planted::kTooLarge}) {
      if (!row.anyEntry && kind != Planted::kPipe && kind != Planted::kDevice) continue;
      if (kind != Planted::kPipe && (row.sparse != 0 || row.link != nullptr)) continue;
      const char* kindName = row.sparse != 0       ? "sparse file"
                             : row.link != nullptr ? row.link
                                                   : names[static_cast<int>(kind)];
      SCOPED_TRACE(std::string(row.arguments) + " with a " + kindName + " at " + row.place);
      const fs::path folder =
          RowFolder("row" + std::to_string(&row - kRows) + "-" + std::to_string(static_cast<int>(kind)));
      const std::string halvex = (folder / "bin/halvex").string(), project = (folder / "demo").string();
      const std::string home = HomeOf(row, folder);
      if (row.jsonMap) {
        const fs::path file = folder / "demo/Tarnwell/Demo.xml";
        std::string text = testsupport::ReadFileText(file);
        const std::size_t at = text.find("name=\"OVERVIEW.XML\"");
        ASSERT_NE(at, std::string::npos);
        std::ofstream(file, std::ios::binary) << text.insert(at, "jsonmap=\"true\" ");
      }
      if (row.split) {
        fs::copy_file(folder / "demo/Tarnwell/Demo.xml", folder / "demo/Tarnwell/web.xml");
        const std::string save = " open '" + project + "' --command Tarnwell --click btnPageDown --click btnPageUp";
        ASSERT_EQ(RunProgram("HALVEX_HOME='" + home + "' '" + halvex + "'" + save + " --click btnSave2").status, 0);
      }
      if (row.builtFirst) {
        ASSERT_EQ(RunProgram("HALVEX_HOME='" + home + "' '" + halvex + "' build '" + project + "'").status, 0);
      }
      if (row.gone != nullptr) {
        ASSERT_TRUE(fs::remove(folder / row.gone));
      }
      const fs::path special = folder / row.place;
      ASSERT_TRUE(Plant(special, row, kind));
      const auto planted = FactsOf(special);
      const auto beside = testsupport::ReadFileTree(special.parent_path(), special);

      HalvexRun run(halvex, home, Replaced(row.arguments, "'" + project + "'"), (folder / "run.out").string());
      ASSERT_NE(run.Pid(), 0);
      ASSERT_TRUE(run.EndWhen([&] { return row.serves && run.Says("serving "); })) << "hangs\n" << run.Output();
      const std::string out = run.Output();
      EXPECT_EQ(run.Status(), row.status) << out;
      EXPECT_NE(out.find(Replaced(row.said, folder.string())), std::string::npos) << out;
      EXPECT_EQ(out.find("bad_alloc"), std::string::npos) << out;
      EXPECT_EQ(FactsOf(special), planted) << "the special file was replaced or its times changed";
      // A refused copy is told once, with its reason.
      EXPECT_EQ(out.find("Cannot create :\xc2\xa0\n"), std::string::npos) << out;
      if (row.copy != nullptr) {
        EXPECT_FALSE(fs::exists(folder / row.copy)) << "the run copied the file";
      }
      std::vector<std::string> changed =
          testsupport::ChangedFiles(beside, testsupport::ReadFileTree(special.parent_path(), special));
      if (row.opens) std::erase(changed, "Demo.webx");
      EXPECT_EQ(changed, std::vector<std::string>{});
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
    const char* planted;     // "/" at the end: a folder with a file in it
    bool ownGone;            // the project file is the planted one, under its name
    bool split;              // the project in the split layout, "web.xml" its file
    bool saveFirst = false;  // the save runs before the build, whose copy would write the project file
  } kTwins[] = {{"demo.txt", false, false},      {"demo.xml", false, false},
                {"DEMO.XML", false, false},      {"Demo.XML", false, false},
                {"demo.xml.bak", false, false},  {"tarnwellconst.st", false, false},
                {"PAGES/", false, false},        {"Pages.bak/", false, false},
                {"demo.xml", true, false},       {"WEB.XML", false, false},
                {"WEB.XML", false, true},        {"PAGES/", false, true},
                {"Pages.bak/", false, true},     {".~TARNWELL~LOCK", false, false},
                {"demo.xml", true, false, true}, {"../SendRoot/WWW/IMAGES/PUMP_ON.PNG", false, false}};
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
      fs::create_directories((web / name).parent_path());
      std::ofstream(web / name, std::ios::binary) << "the user's note\n";
    }
    const auto held = [&] {
      return isFolder ? testsupport::ReadFileTree(web / name)
                      : std::map<std::string, std::string>{{name, testsupport::ReadFileText(web / name)}};
    };
    const auto planted = held();
    const std::string project = "'" + (folder / "demo").string() + "'";
    std::string said;
    std::vector<const char*> runs = {"build @", "open @ --command Tarnwell --click btnAddGroup --click btnSave2"};
    if (twin.saveFirst) std::reverse(runs.begin(), runs.end());
    for (const char* arguments : runs) {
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
    if (twin.split) {
      EXPECT_TRUE(fs::is_regular_file(web / "pages/DIAG.XML"));
    }
    for (const auto& entry : fs::directory_iterator(web))
      EXPECT_EQ(entry.path().filename().string().find(".~tarnwell~save-"), std::string::npos) << entry.path();
    const std::string told =
        "\"" + (web / name).string() + "\" differs from the project file \"" + own.string() + "\" in letter case only";
    EXPECT_EQ(said.find(told) != std::string::npos, twin.ownGone) << said;
  }
}

// Imported files of 4 MiB each beside the compiled pages, in a project that
// puts no files of its own on the PLC: a tree over the 16 MiB that the PLC's
// file system holds is built with a warning naming what does not fit, and
// serve refuses it, its start page among what does not fit; one under it is
// built and served without a word. A project whose plcfile lines put 4 MiB
// of its own there leaves no room for the pages: the build says so too.
TEST_F(SpecialFile, ATreeOverThePlcsFileSystemIsToldAndNotServed) {
  for (const int imported : {3, 4, -3}) {
    const bool ownFiles = imported < 0;
    SCOPED_TRACE(std::to_string(imported) + " imported files of 4 MiB");
    const fs::path folder = RowFolder("tree" + std::to_string(imported));
    const std::string project = (folder / "demo").string();
    std::string host = testsupport::ReadFileText(folder / "demo/halvex.prj");
    for (std::size_t at = host.find("plcfile "); at != std::string::npos && !ownFiles; at = host.find("plcfile ", at))
      host.erase(at, host.find('\n', at) + 1 - at);
    if (ownFiles) {
      host += "plcfile //RAM/BIG.BIN plc/big.bin\n";
      std::ofstream(folder / "demo/plc/big.bin").close();
      fs::resize_file(folder / "demo/plc/big.bin", (std::uint64_t{4} << 20) - 4096);
    }
    std::ofstream(folder / "demo/halvex.prj", std::ios::binary) << host;
    for (int i = 0; i < std::abs(imported); ++i) {
      std::ofstream(folder / ("demo/Tarnwell/Import/A" + std::to_string(i) + ".BIN")).close();
      fs::resize_file(folder / ("demo/Tarnwell/Import/A" + std::to_string(i) + ".BIN"), std::uint64_t{4} << 20);
    }
    const ProgramRun build =
        RunProgram("HALVEX_HOME='" + home_ + "' '" + TARNWELL_HALVEX_PATH + "' build '" + project + "' 2>&1");
    EXPECT_EQ(build.status, 0) << build.out;
    const bool over = imported != 3;
    EXPECT_EQ(build.out.find("more than the 16777216 bytes that the PLC's file system takes; these files do not fit: "
                             "CANVAS.JS, CANVAS.XML, ") != std::string::npos,
              imported == 4)
        << build.out;
    EXPECT_EQ(build.out.find("halvex build: INDEX.XML does not fit the PLC's file system beside the files the "
                             "project's plcfile lines put there") != std::string::npos,
              ownFiles)
        << build.out;
    HalvexRun serve(TARNWELL_HALVEX_PATH, home_, "serve '" + project + "' --port 0", (folder / "serve.out").string());
    ASSERT_TRUE(serve.EndWhen([&] { return serve.Says("serving "); })) << serve.Output();
    EXPECT_EQ(serve.Status(), over ? 1 : 0) << serve.Output();
    EXPECT_EQ(serve.Says("halvex serve: the start page INDEX.XML in " + project +
                         "/SendRoot/WWW cannot be served (it does not fit the PLC's file system"),
              over)
        << serve.Output();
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

// A SIGTERM while the designer loads the project (paused as it puts back a
// missing picture from the last output) ends that copy and gives the load up:
// the run says so, ends with 128 + the signal, and nothing of the half-loaded
// project is written (the project and its settings file keep their bytes, the
// picture stays missing and no copy is left half made).
TEST_F(SpecialFile, ASigtermDuringTheLoadOpensAndSavesNothing) {
  const fs::path folder = RowFolder("load-stop");
  const std::string project = (folder / "demo").string();
  ASSERT_EQ(RunProgram("HALVEX_HOME='" + home_ + "' '" + TARNWELL_HALVEX_PATH + "' build '" + project + "'").status, 0);
  ASSERT_TRUE(fs::remove(folder / "demo/Tarnwell/Images/pump_on.png"));
  const auto before = testsupport::ReadFileTree(folder / "demo/Tarnwell");
  // The pause goes into the run's environment beside its host home.
  HalvexRun run(TARNWELL_HALVEX_PATH, home_ + "' HALVEX_PAUSE_AT_FILE='Images/pump_on.png",
                "open '" + project + "' --command Tarnwell --click btnPageDown", (folder / "load.out").string());
  ASSERT_NE(run.Pid(), 0);
  int status = 0;
  ASSERT_EQ(waitpid(run.Pid(), &status, WUNTRACED), run.Pid());
  ASSERT_TRUE(WIFSTOPPED(status)) << run.Output();
  tgkill(run.Pid(), run.Pid(), SIGTERM);
  kill(run.Pid(), SIGCONT);
  ASSERT_TRUE(run.EndWhen([] { return false; })) << run.Output();
  const std::string out = run.Output();
  EXPECT_EQ(run.Status(), 128 + SIGTERM) << out;
  EXPECT_NE(out.find("The opening of the project was stopped before its end"), std::string::npos) << out;
  // The copy that puts the picture back ends at the stop and leaves nothing
  // half made.
  EXPECT_EQ(testsupport::ChangedFiles(before, testsupport::ReadFileTree(folder / "demo/Tarnwell")),
            std::vector<std::string>{});
  EXPECT_EQ(testsupport::WriterTemporaryFiles(folder / "demo"), std::vector<std::string>{}) << out;
}

}  // namespace

#endif
