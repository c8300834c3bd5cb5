// A project as users share it, driven through halvex as they run it: the
// files of the user's among the page files, whatever their names, go along
// with every save byte for byte; what a build makes takes the project file's
// group and mode bits, whatever the builder's umask; a builder who may not
// give that group is told which file stays in which group.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/host/HostTestProject.h"
#include "tests/host/ProgramRun.h"
#include "tests/support/FileTree.h"
#include "tests/support/TempFolder.h"

#if defined(TARNWELL_HALVEX_PATH) && defined(TARNWELL_PLUGIN_PATH)

namespace {

namespace fs = std::filesystem;

class ProjectSharing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = testsupport::MakeTempFolder("halvex-share-");
    ASSERT_NE(home_, "");
    // Another user of the machine reaches the plug-in's registry through it.
    ::chmod(home_.c_str(), 0777);
    ASSERT_EQ(Halvex("register '" + std::string(TARNWELL_PLUGIN_PATH) + "'").status, 0);
  }
  static void TearDownTestSuite() { fs::remove_all(home_); }

  static ProgramRun Halvex(const std::string& arguments, const std::string& prefix = std::string()) {
    return RunProgram(prefix + "HALVEX_HOME='" + home_ + "' '" + TARNWELL_HALVEX_PATH + "' " + arguments);
  }
  static fs::path DemoCopy(const std::string& name) {
    const fs::path copy = home_ + "/" + name;
    fs::remove_all(copy);
    fs::copy(DemoProjectFolder(), copy, fs::copy_options::recursive);
    return copy;
  }

  static inline std::string home_;
};

// Every odd name a user's file in "pages/" may have: each goes along with
// two saves (the second puts the first's set into "pages.bak/") under its
// own name, with its own bytes, and the saves succeed.
TEST_F(ProjectSharing, AUsersFilesAmongThePagesKeepTheirOddNamesAndBytes) {
  const fs::path copy = DemoCopy("odd-names");
  fs::copy_file(copy / "Tarnwell/Demo.xml", copy / "Tarnwell/web.xml");
  const std::string open = "open '" + copy.string() + "' --command Tarnwell";
  ASSERT_EQ(Halvex(open + " --click btnPageDown --click btnSave2").status, 0);
  const std::vector<std::string> names = {
      "a\\b.txt",
      "a\\",
      "line\nbreak.txt",
      "cr\r",
      "-n",
      "--help",
      " two  spaces .txt",
      "\xff\xfe.bin",
      "caf\xe9.txt",
      "~tarnwell~save-new",
      "web.xml.~tarnwell~save-journal",
      ".~tarnwell~save-pages",
      "note.~tarnwell~",
      "*?[].txt",
      "'quoted\"",
  };
  std::map<std::string, std::string> mine;
  for (const std::string& name : names) {
    mine[name] = "the user's own " + std::to_string(mine.size()) + std::string(1, '\0') + name;
    std::ofstream(copy / "Tarnwell/pages" / name, std::ios::binary) << mine[name];
  }
  // The first save keeps them in "pages/"; the second also in "pages.bak/",
  // which then holds the first's set.
  for (const char* folder : {"Tarnwell/pages", "Tarnwell/pages.bak"}) {
    SCOPED_TRACE(folder);
    // A page deleted: the page set changes and is written anew.
    const ProgramRun saved = Halvex(open + " --click btnDeletePage --answer 'sure to delete=yes' --click btnSave2");
    ASSERT_EQ(saved.status, 0) << saved.out;
    for (const auto& [name, text] : mine) {
      EXPECT_EQ(testsupport::ReadFileText(copy / "Tarnwell/pages" / name), text) << name;
      EXPECT_EQ(testsupport::ReadFileText(copy / folder / name), text) << name;
    }
  }
}

// The name of a group, or its number when it has none.
std::string GroupName(gid_t group) {
  const struct group* entry = ::getgrgid(group);
  return entry != nullptr ? std::string(entry->gr_name) : std::to_string(group);
}

// The files and folders that a build made below the project.
std::vector<fs::path> MadeBelow(const fs::path& root) {
  std::vector<fs::path> made{root};
  for (const auto& entry : fs::recursive_directory_iterator(root)) made.push_back(entry.path());
  return made;
}

// A build with the umask 022 of a project file of mode 0660 or 0640 in a group
// other than the builder's: each file and folder the build made, the web
// files, their folders and the password file included, is in the project
// file's group with its bits (a folder with search where it may be read),
// and a build by another member finds every one writable.
TEST_F(ProjectSharing, WhatABuildMakesTakesTheProjectFilesGroupAndMode) {
  const struct {
    mode_t file;
    mode_t folder;
  } rows[] = {{0660, 0770}, {0640, 0750}};
  gid_t group = 0;
  for (const gid_t candidate : {4242, 4343})
    if (candidate != ::getegid()) group = candidate;
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.file));
    const fs::path copy = DemoCopy("share-" + std::to_string(row.file));
    const fs::path project = copy / "Tarnwell/Demo.xml";
    fs::remove_all(copy / "SendRoot");
    fs::remove(copy / "Tarnwell/Demo.webx");
    if (::chown(project.c_str(), static_cast<uid_t>(-1), group) != 0)
      GTEST_SKIP() << "this user may not give the project file another group than its own (" << ::strerror(errno)
                   << ") and has no second group to test with";
    ASSERT_EQ(::chmod(project.c_str(), row.file), 0);
    const ProgramRun built = Halvex("build '" + copy.string() + "'", "umask 022; ");
    ASSERT_EQ(built.status, 0) << built.out;
    std::vector<fs::path> made = MadeBelow(copy / "SendRoot");
    made.push_back(copy / "Tarnwell/Demo.webx");
    ASSERT_GT(made.size(), 10u);
    for (const fs::path& path : made) {
      struct stat st;
      ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
      EXPECT_EQ(st.st_gid, group) << path;
      EXPECT_EQ(st.st_mode & 0777, S_ISDIR(st.st_mode) ? row.folder : row.file) << path;
    }
    EXPECT_EQ(built.out.find("warning:"), std::string::npos) << built.out;
  }
}

// A builder outside the project file's group (another user, run as root
// gives it): the build succeeds, and each file it could not give the group
// is told on standard error with the group it stays in.
TEST_F(ProjectSharing, ABuilderOutsideTheGroupIsToldWhichFilesStayInWhichGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can run halvex as another user here";
  const uid_t other = 4545;
  const gid_t group = 4242;
  const fs::path copy = DemoCopy("outsider");
  fs::remove_all(copy / "SendRoot");
  for (const auto& entry : fs::recursive_directory_iterator(copy))
    ASSERT_EQ(::lchown(entry.path().c_str(), other, other), 0);
  ASSERT_EQ(::chown(copy.c_str(), other, other), 0);
  const fs::path project = copy / "Tarnwell/Demo.xml";
  ASSERT_EQ(::chown(project.c_str(), other, group), 0);
  ASSERT_EQ(::chmod(project.c_str(), 0660), 0);
  const ProgramRun built = Halvex("build '" + copy.string() + "'",
                                  "umask 022; setpriv --reuid=4545 --regid=4545 --clear-groups env HOME=/ ");
  EXPECT_EQ(built.status, 0) << built.out;
  const std::string told = "halvex build: warning: \"" + (copy / "SendRoot/PSW.TXT").string() +
                           "\" is in the group \"" + GroupName(other) + "\", not in the project's group \"" +
                           GroupName(group) + "\"";
  EXPECT_NE(built.out.find(told), std::string::npos) << built.out;
  // The compile tells it among its messages too.
  EXPECT_NE(built.out.find("  compiler: [" + told.substr(told.find('"'))), std::string::npos) << built.out;
  struct stat st;
  ASSERT_EQ(::stat((copy / "SendRoot/PSW.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0660u);
  // The designer's save of a change: the project file it writes anew is told
  // by its own name, and the run succeeds.
  const ProgramRun saved =
      Halvex("open '" + copy.string() + "' --command Tarnwell --click btnPageDown --click btnSave2",
             "setpriv --reuid=4545 --regid=4545 --clear-groups env HOME=/ ");
  EXPECT_EQ(saved.status, 0) << saved.out;
  EXPECT_NE(saved.out.find("halvex open: warning: \"" + project.string() + "\" is in the group"), std::string::npos)
      << saved.out;
  EXPECT_EQ(saved.out.find("~tarnwell~save-"), std::string::npos) << saved.out;
}

}  // namespace

#endif
