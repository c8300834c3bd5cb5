// A project as users share it, driven through halvex: the user's own files
// among the page files, whatever their names, go along with every save byte
// for byte; what a build makes takes the project file's group and mode bits,
// whatever the builder's umask; a builder who may not give that group is told
// which file stays in which group.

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
#include <utility>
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
    ::chmod(home_.c_str(), 0777);  // another user reaches the registry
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

// Two saves that each delete a page, so that the page set is written anew:
// the user's files stay in "pages/" and, after the second, in "pages.bak/".
TEST_F(ProjectSharing, AUsersFilesAmongThePagesKeepTheirOddNamesAndBytes) {
  const fs::path copy = DemoCopy("odd-names");
  fs::copy_file(copy / "Tarnwell/Demo.xml", copy / "Tarnwell/web.xml");
  const std::string open = "open '" + copy.string() + "' --command Tarnwell";
  ASSERT_EQ(Halvex(open + " --click btnPageDown --click btnSave2").status, 0);
  std::map<std::string, std::string> mine;
  for (const char* name :
       {"a\\b.txt", "a\\", "line\nbreak.txt", "cr\r", "-n", "--help", " two  spaces .txt", "\xff\xfe.bin",
        "caf\xe9.txt", "~tarnwell~save-new", "web.xml.~tarnwell~save-journal", ".~tarnwell~save-pages",
        "note.~tarnwell~", "*?[].txt", "'quoted\"", "overview.xml", "Diag.Xml"}) {
    mine[name] = "the user's own " + std::to_string(mine.size()) + std::string(1, '\0') + name;
    std::ofstream(copy / "Tarnwell/pages" / name, std::ios::binary) << mine[name];
  }
  for (const char* folder : {"Tarnwell/pages", "Tarnwell/pages.bak"}) {
    SCOPED_TRACE(folder);
    const ProgramRun saved = Halvex(open + " --click btnDeletePage --answer 'sure to delete=yes' --click btnSave2");
    ASSERT_EQ(saved.status, 0) << saved.out;
    for (const auto& [name, text] : mine) {
      EXPECT_EQ(testsupport::ReadFileText(copy / "Tarnwell/pages" / name), text) << name;
      EXPECT_EQ(testsupport::ReadFileText(copy / folder / name), text) << name;
    }
  }
}

std::string GroupName(gid_t group) {
  const struct group* entry = ::getgrgid(group);
  return entry != nullptr ? std::string(entry->gr_name) : std::to_string(group);
}

// Where the project file lies, and whether the build compiles the pages.
enum class Layout { kSingle, kSplit, kGlobal };
struct ShareRow {
  Layout layout;
  bool pages;  // the marker file is there: the designer compiles the pages, else the driver alone runs
  mode_t file;
  mode_t folder;
  const char* note = nullptr;  // a user's file of 0644 beside the project file
};

// A build with the umask 022 of a project file of mode 0660 or 0640 in a group
// other than the builder's, in the project's own folder (one file or split)
// or shared through the host's global folder, compiling the pages or not,
// a user's note named as "web.xml" in another case beside the one file or not:
// each file and folder it made (web files, their folders, the password file,
// the imported copies, the settings and the compile's records) has that
// group and the file's bits (a folder with search where it may be read). The
// project file made private (0600), the next build, which compiles the pages,
// gives the web output no more, the password file it replaces included.
TEST_F(ProjectSharing, WhatABuildMakesTakesTheProjectFilesGroupAndMode) {
  const gid_t group = ::getegid() != 4343 ? 4343 : 4242;
  const ShareRow rows[] = {
      {Layout::kSingle, true, 0660, 0770},
      {Layout::kSingle, false, 0640, 0750},
      {Layout::kSplit, false, 0660, 0770},
      {Layout::kSplit, true, 0640, 0750},
      {Layout::kGlobal, true, 0660, 0770},
      {Layout::kGlobal, false, 0640, 0750},
      {Layout::kSingle, false, 0640, 0750, "WEB.XML"},
      {Layout::kSingle, true, 0660, 0770, "Web.Xml"},
  };
  for (const ShareRow& row : rows) {
    const std::string name = "share-" + std::to_string(&row - rows);
    SCOPED_TRACE(name + (row.pages ? " compiling the pages" : " without the pages"));
    const fs::path copy = DemoCopy(name);
    // The demo's host project names "../Global" as the host's global folder.
    const fs::path shared = fs::path(home_) / "Global" / name;
    fs::path project = copy / "Tarnwell/Demo.xml", web = copy / "Tarnwell";
    fs::remove_all(copy / "SendRoot");
    fs::remove(copy / "Tarnwell/Demo.webx");
    fs::remove_all(shared);
    if (row.layout == Layout::kSplit) {
      fs::copy_file(project, copy / "Tarnwell/web.xml");
      ASSERT_EQ(Halvex("open '" + copy.string() + "' --command Tarnwell --click btnPageDown --click btnSave2").status,
                0);
      project = copy / "Tarnwell/web.xml";
    } else if (row.layout == Layout::kGlobal) {
      fs::create_directories(shared);
      fs::copy(copy / "Tarnwell/Images", shared / "Images", fs::copy_options::recursive);
      fs::rename(project, shared / "Global.xml");
      project = shared / "Global.xml";
      web = shared;
      std::ofstream(copy / "Tarnwell/Demo.webx") << "[Settings]\nShow=0\nGlobal=1\nGlobalDir=" << name << "\n";
    }
    if (row.note != nullptr) {
      std::ofstream(web / row.note) << "a note";
      ASSERT_EQ(::chmod((web / row.note).c_str(), 0644), 0);
    }
    fs::create_directories(web / "Import");
    std::ofstream(web / "Import/SITE.CSS") << "p {}";
    if (!row.pages) fs::remove(copy / "Tarnwell/Demo.auto");
    if (::chown(project.c_str(), static_cast<uid_t>(-1), group) != 0)
      GTEST_SKIP() << "this user may not give the project file another group (" << ::strerror(errno) << ")";
    ASSERT_EQ(::chmod(project.c_str(), row.file), 0);
    const auto before = testsupport::ReadFileTree(copy / "Tarnwell");
    const auto sharedBefore = testsupport::ReadFileTree(shared);
    const ProgramRun built = Halvex("build '" + copy.string() + "'", "umask 022; ");
    ASSERT_EQ(built.status, 0) << built.out;
    ASSERT_TRUE(fs::exists(copy / "SendRoot/WWW/SITE.CSS")) << built.out;
    std::vector<fs::path> made{copy / "SendRoot"};
    for (const auto& entry : fs::recursive_directory_iterator(copy / "SendRoot")) made.push_back(entry.path());
    for (const auto& [root, was] : {std::pair{copy / "Tarnwell", &before}, std::pair{shared, &sharedBefore}}) {
      for (const auto& [entry, bytes] : testsupport::ReadFileTree(root))
        if (!was->contains(entry)) made.push_back(root / entry);
    }
    ASSERT_GT(made.size(), row.pages ? 10u : 4u);
    const auto expectShared = [&](const std::vector<fs::path>& entries, mode_t file, mode_t folder) {
      for (const fs::path& path : entries) {
        struct stat st;
        ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
        EXPECT_EQ(st.st_gid, group) << path;
        EXPECT_EQ(st.st_mode & 0777, S_ISDIR(st.st_mode) ? folder : file) << path;
      }
    };
    expectShared(made, row.file, row.folder);
    EXPECT_EQ(built.out.find("warning:"), std::string::npos) << built.out;

    ASSERT_EQ(::chmod(project.c_str(), 0600), 0);
    std::ofstream(copy / "Tarnwell/Demo.auto") << "";
    // A user's own file in the output is none of the build's: its mode stays.
    const fs::path users = copy / "SendRoot/WWW/IMAGES/NOTES.TXT";
    std::ofstream(users) << "the user's";
    ASSERT_EQ(::chmod(users.c_str(), 0664), 0);
    const ProgramRun again = Halvex("build '" + copy.string() + "'", "umask 022; ");
    ASSERT_EQ(again.status, 0) << again.out;
    ASSERT_NE(again.out.find("    PSW.TXT ("), std::string::npos) << "the password file is written anew\n" << again.out;
    std::vector<fs::path> output{copy / "SendRoot"};
    for (const auto& entry : fs::recursive_directory_iterator(copy / "SendRoot"))
      if (entry.path() != users) output.push_back(entry.path());
    expectShared(output, 0600, 0700);
    struct stat st;
    ASSERT_EQ(::stat(users.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
  }
}

// A build of no page after the project file is made private: a folder of
// the output that links to a user's folder leaves the modes of the user's
// files in it as they were, though the last compile's list names them.
TEST_F(ProjectSharing, AUsersFolderLinkedIntoTheOutputKeepsItsFilesModes) {
  const fs::path copy = DemoCopy("linked-images"), images = copy / "SendRoot/WWW/IMAGES", mine = copy / "mine";
  ASSERT_EQ(Halvex("build '" + copy.string() + "'", "umask 022; ").status, 0);
  fs::rename(images, mine);
  fs::create_directory_symlink(mine, images);
  ASSERT_EQ(::chmod((copy / "Tarnwell/Demo.xml").c_str(), 0600), 0);
  fs::remove(copy / "Tarnwell/Demo.auto");
  const ProgramRun built = Halvex("build '" + copy.string() + "'", "umask 022; ");
  ASSERT_EQ(built.status, 0) << built.out;
  struct stat st;
  ASSERT_EQ(::stat((copy / "SendRoot/WWW/INDEX.XML").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  for (const auto& entry : fs::directory_iterator(mine)) {
    ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << entry.path();
  }
}

// A builder outside the project file's group (root alone runs halvex as
// another user): the build and a save succeed, and each file that could not
// take the group is told with the group it stays in, which gets none of the
// group's bits whatever the builder's umask: they were meant for the project's.
TEST_F(ProjectSharing, ABuilderOutsideTheGroupIsToldWhichFilesStayInWhichGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can run halvex as another user here";
  const uid_t other = 4545;
  const gid_t group = 4242;
  const std::string as = "setpriv --reuid=4545 --regid=4545 --clear-groups env HOME=/ ";
  const fs::path copy = DemoCopy("outsider"), project = copy / "Tarnwell/Demo.xml";
  fs::remove_all(copy / "SendRoot");
  for (const auto& entry : fs::recursive_directory_iterator(copy))
    ASSERT_EQ(::lchown(entry.path().c_str(), other, other), 0);
  ASSERT_EQ(::chown(copy.c_str(), other, other), 0);
  ASSERT_EQ(::chown(project.c_str(), other, group), 0);
  ASSERT_EQ(::chmod(project.c_str(), 0660), 0);
  const ProgramRun built = Halvex("build '" + copy.string() + "'", "umask 077; " + as);
  EXPECT_EQ(built.status, 0) << built.out;
  const std::string told = "\"" + (copy / "SendRoot/PSW.TXT").string() + "\" is in the group \"" + GroupName(other) +
                           "\", not in the project's group \"" + GroupName(group) + "\"";
  EXPECT_NE(built.out.find("halvex build: warning: " + told), std::string::npos) << built.out;
  EXPECT_NE(built.out.find("  compiler: [" + told), std::string::npos) << built.out;
  struct stat st;
  ASSERT_EQ(::stat((copy / "SendRoot/PSW.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_gid, other);
  for (const auto& entry : fs::recursive_directory_iterator(copy / "SendRoot")) {
    ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0070, 0u) << entry.path();
  }
  fs::remove_all(copy / "SendRoot");
  const ProgramRun saved = Halvex(
      "open '" + copy.string() + "' --command Tarnwell --click btnPageDown --click btnSave2 --click btnSave1", as);
  EXPECT_EQ(saved.status, 0) << saved.out;
  EXPECT_NE(saved.out.find("halvex open: warning: \"" + project.string() + "\" is in the group"), std::string::npos)
      << saved.out;
  EXPECT_EQ(saved.out.find("~tarnwell~save-"), std::string::npos) << saved.out;
  // The save left the project file in the writer's group: what the compile
  // makes after it is still told, the copied pictures too.
  std::vector<fs::path> made = {copy / "Tarnwell/TarnwellConst.ST"};
  for (const auto& entry : fs::recursive_directory_iterator(copy / "SendRoot")) made.push_back(entry.path());
  for (const fs::path& path : made)
    EXPECT_NE(saved.out.find("\"" + path.string() + "\" is in the group"), std::string::npos) << path;
}

// Builds that compile no page, by a member, an outsider and a member again,
// in folders anyone may write: a member's build gives the files it writes
// (the password file, the settings file) the project file's group again,
// untold; the outsider's, told, gives the group they stay in no bits.
TEST_F(ProjectSharing, AMembersBuildAfterAnOutsidersGivesTheProjectFilesGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can run halvex as another user here";
  const fs::path copy = DemoCopy("member-after-outsider"), logins = copy / "SendRoot/PSW.TXT";
  fs::remove_all(copy / "SendRoot");
  fs::remove(copy / "Tarnwell/Demo.auto");
  for (const auto& entry : fs::recursive_directory_iterator(copy))
    ASSERT_EQ(::chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666), 0);
  ASSERT_EQ(::chmod(copy.c_str(), 0777), 0);
  ASSERT_EQ(::chown((copy / "Tarnwell/Demo.xml").c_str(), 4646, 4242), 0);
  for (const uid_t user : {4646, 4545, 4646}) {
    const bool member = user == 4646;
    SCOPED_TRACE(member ? "a member's build" : "an outsider's build");
    const ProgramRun built =
        Halvex("build '" + copy.string() + "'", "umask 022; setpriv --reuid=" + std::to_string(user) +
                                                    " --regid=" + std::to_string(user) +
                                                    (member ? " --groups=4242" : " --clear-groups") + " env HOME=/ ");
    EXPECT_EQ(built.status, 0) << built.out;
    EXPECT_EQ(built.out.find("\"" + logins.string() + "\" is in the group \"") == std::string::npos, member);
    EXPECT_EQ(built.out.find(" is in the group \"") == std::string::npos, member) << built.out;
    struct stat st;
    ASSERT_EQ(::stat(logins.c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, member ? 4242u : user);
    EXPECT_EQ(st.st_mode & 0777, member ? 0666u : 0606u);
  }
}

// Saves after the project file is made private: a backup gives no one more
// than the file it backs up, whatever the one it replaces had; a backup that
// the split layout left, kept in its ".big" copy, keeps that copy's mode.
TEST_F(ProjectSharing, ABackupGivesNoOneMoreThanTheFileItBacksUp) {
  struct Row {
    const char* name;
    mode_t project;
    std::vector<std::pair<const char*, mode_t>> before;  // long first, so that it goes to its ".big" copy
    const char* checked;
    mode_t expected;
    const char* save = "btnSave2";
  };
  const Row rows[] = {
      {"private", 0600, {{"Demo.xml.bak", 0644}, {"Demo.xml.bak.big", 0644}}, "Demo.xml.bak", 0600},
      {"private-big", 0600, {{"Demo.xml.bak", 0644}, {"Demo.xml.bak.big", 0644}}, "Demo.xml.bak.big", 0600},
      {"kept-big", 0600, {{"Demo.xml.bak.big", 0644}, {"Demo.xml.bak", 0644}}, "Demo.xml.bak.big", 0600},
      {"left-big", 0644, {{"web.xml.bak", 0640}, {"web.xml.bak.big", 0600}}, "web.xml.bak.big", 0600},
      // Split: the compile's copy of a private "web.xml".
      {"split-copy", 0644, {{"web.xml", 0600}}, "Demo.xml", 0600, "btnSave1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path copy = DemoCopy(std::string("backup-") + row.name), web = copy / "Tarnwell";
    std::string text = testsupport::ReadFileText(web / "Demo.xml");
    for (const auto& [name, mode] : row.before) {
      std::ofstream(web / name) << text;
      ASSERT_EQ(::chmod((web / name).c_str(), mode), 0);
      text.resize(text.size() / 2);
    }
    ASSERT_EQ(::chmod((web / "Demo.xml").c_str(), row.project), 0);
    const ProgramRun saved =
        Halvex("open '" + copy.string() + "' --command Tarnwell --click btnPageDown --click " + row.save);
    ASSERT_EQ(saved.status, 0) << saved.out;
    struct stat st;
    ASSERT_EQ(::stat((web / row.checked).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, row.expected);
  }
}

// A project in set-group-id folders of the group 4242, its file of 0660 in
// that group; each folder and file may be written by anyone.
fs::path SetGroupIdProject(const fs::path& copy, uid_t owner) {
  fs::remove_all(copy / "SendRoot");
  std::vector<fs::path> entries{copy};
  for (const auto& entry : fs::recursive_directory_iterator(copy)) entries.push_back(entry.path());
  for (const fs::path& path : entries) {
    EXPECT_EQ(::chown(path.c_str(), owner, 4242), 0) << path;
    EXPECT_EQ(::chmod(path.c_str(), fs::is_directory(path) ? 02777 : 0666), 0) << path;
  }
  EXPECT_EQ(::chmod((copy / "Tarnwell/Demo.xml").c_str(), 0660), 0);
  return copy / "SendRoot";
}

std::string As(uid_t user, bool member) {
  return "umask 022; setpriv --reuid=" + std::to_string(user) + " --regid=" + std::to_string(user) +
         (member ? " --groups=4242" : " --clear-groups") + " env HOME=/ ";
}

// A builder outside the group of a set-group-id project who owns the project
// file, then a member: the folders the first made keep the bit and the
// group, and take the mode with it; its files take the group and the mode;
// the member's build, compiling the pages, succeeds.
TEST_F(ProjectSharing, AnOutsidersFoldersInASetGroupIdProjectKeepTheBitAndTheGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can run halvex as another user here";
  const fs::path output = SetGroupIdProject(DemoCopy("setgid-outsider"), 4545);
  for (const auto& [user, member] : {std::pair{4545u, false}, std::pair{4646u, true}}) {
    SCOPED_TRACE(member ? "a member's build" : "an outsider's build");
    const ProgramRun built = Halvex("build '" + output.parent_path().string() + "'", As(user, member));
    ASSERT_EQ(built.status, 0) << built.out;
    EXPECT_EQ(built.out.find("warning:"), std::string::npos) << built.out;
    std::vector<fs::path> made{output};
    for (const auto& entry : fs::recursive_directory_iterator(output)) made.push_back(entry.path());
    ASSERT_GT(made.size(), 10u);
    for (const fs::path& path : made) {
      struct stat st;
      ASSERT_EQ(::lstat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_gid, 4242u) << path;
      EXPECT_EQ(st.st_mode & 07777, S_ISDIR(st.st_mode) ? 02770u : 0660u) << path;
    }
  }
}

// The owner makes the project file private after a member's build: the
// next build, compiling no page, tells each folder and web file of the
// member's that keeps its mode, once.
TEST_F(ProjectSharing, AModeThatCannotBeGivenIsToldOnce) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can run halvex as another user here";
  const fs::path output = SetGroupIdProject(DemoCopy("setgid-private"), 4646), copy = output.parent_path();
  ASSERT_EQ(Halvex("build '" + copy.string() + "'", As(4747, true)).status, 0);
  ASSERT_EQ(::chmod((copy / "Tarnwell/Demo.xml").c_str(), 0600), 0);
  fs::remove(copy / "Tarnwell/Demo.auto");
  const ProgramRun built = Halvex("build '" + copy.string() + "'", As(4646, true));
  EXPECT_EQ(built.status, 0) << built.out;
  for (const fs::path& path : {output, output / "WWW", output / "WWW/IMAGES", output / "WWW/INDEX.XML"}) {
    const std::string told =
        "halvex build: warning: \"" + path.string() + "\" keeps the mode " +
        (fs::is_directory(path) ? "2770, not the project file's 2700" : "0660, not the project file's 0600");
    const std::size_t at = built.out.find(told);
    EXPECT_NE(at, std::string::npos) << told << "\n" << built.out;
    EXPECT_EQ(built.out.find(told, at + 1), std::string::npos) << told;
  }
}

}  // namespace

#endif
