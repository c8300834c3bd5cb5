// MoveFile: a rename that refuses an existing target (in any letter case),
// moves folders, changes the case of a name, and copies a file to another
// file system.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/FileFault.h"
#include "platform/win/MoveFile.h"
#include "platform/win/StopRequest.h"
#include "platform/win/SystemError.h"
#include "tests/platform/files/TempFolder.h"

using filestest::TempFolder;

TEST(MoveFile, RenamesAndRefusesAnExistingTarget) {
  TempFolder dir;
  dir.Write("a.txt", "A");
  dir.Write("b.txt", "B");
  EXPECT_FALSE(MoveFile(dir.System("a.txt").c_str(), dir.System("b.txt").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Names of another letter case are other files: neither taken for the
  // target nor moved as the source.
  EXPECT_TRUE(MoveFile(dir.System("a.txt").c_str(), dir.System("B.TXT").c_str()));
  EXPECT_EQ(dir.Read("b.txt"), "B");
  EXPECT_EQ(dir.Read("B.TXT"), "A");
  EXPECT_FALSE(MoveFile(dir.System("b.TXT").c_str(), dir.System("c.txt").c_str()));
  EXPECT_EQ(dir.Read("b.txt"), "B");

  EXPECT_TRUE(MoveFile(dir.System("B.TXT").c_str(), dir.System("c.txt").c_str()));
  EXPECT_FALSE(dir.Exists("B.TXT"));
  EXPECT_FALSE(dir.Exists("a.txt"));
  EXPECT_EQ(dir.Read("c.txt"), "A");
}

TEST(MoveFile, ChangesLetterCaseOfItsOwnName) {
  TempFolder dir;
  dir.Write("image.png", "I");
  EXPECT_TRUE(MoveFile(dir.System("image.png").c_str(), dir.System("IMAGE.PNG").c_str()));
  EXPECT_TRUE(dir.Exists("IMAGE.PNG"));
  EXPECT_FALSE(dir.Exists("image.png"));
}

TEST(MoveFile, MovesFoldersAndReportsMissingEntries) {
  TempFolder dir;
  dir.Write("pages/p1.xml", "x");
  EXPECT_TRUE(MoveFile(dir.System("pages").c_str(), dir.System("pages.bak").c_str()));
  EXPECT_EQ(dir.Read("pages.bak/p1.xml"), "x");
  EXPECT_FALSE(MoveFile(dir.System("pages").c_str(), dir.System("other").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(MoveFile(dir.System("pages.bak").c_str(), dir.System("no\\such\\place").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// A move to another file system (the RAM one, or the disk's, whichever the
// temporary folder is not on) copies the file and deletes it: whole, with
// its times, also with a stop asked (a move runs to its end).
TEST(MoveFile, MovesAFileToAnotherFileSystemWholeAlsoWithAStopAsked) {
  TempFolder dir;
  struct stat here {
  }, there{};
  ASSERT_EQ(::stat(dir.Path().c_str(), &here), 0);
  std::string other = "/dev/shm";
  if (::stat(other.c_str(), &there) != 0 || there.st_dev == here.st_dev) other = "/var/tmp";
  testsupport::TempFolder away(other + "/tarnwell-move-");  // an absolute prefix stands alone
  const std::string content(5 << 20, 'm');                  // more than one piece of the copy
  dir.Write("a.bin", content);
  ASSERT_EQ(::stat(dir.Native("a.bin").c_str(), &here), 0);
  RequestStop(SIGTERM);
  EXPECT_TRUE(MoveFile(dir.System("a.bin").c_str(), (away.Path().string() + "/b.bin").c_str()));
  ClearStopRequest();
  EXPECT_FALSE(dir.Exists("a.bin"));
  EXPECT_EQ(away.Read("b.bin"), content);
  ASSERT_EQ(::stat(away.Native("b.bin").c_str(), &there), 0);
  EXPECT_EQ(there.st_mtim.tv_sec, here.st_mtim.tv_sec);
  // Failing at any of its steps (the copy made, written, flushed, the source
  // deleted), it leaves the source whole and no part of the copy.
  std::vector<TFileOpRecord> ops;
  for (std::uint64_t op = 0; op == 0 || op <= ops.size(); ++op) {
    std::filesystem::remove(away.Path() / "b.bin");
    dir.Write("a.bin", content);
    const auto fault = op == 0 ? std::make_unique<FileOpFaultScope>(&ops)
                               : std::make_unique<FileOpFaultScope>(TFileOpFault::kFail, op);
    EXPECT_EQ(MoveFile(dir.System("a.bin").c_str(), (away.Path().string() + "/b.bin").c_str()), op == 0) << op;
    EXPECT_EQ(dir.Exists("a.bin"), op != 0) << op;
    EXPECT_EQ(std::filesystem::exists(away.Path() / "b.bin"), op == 0) << op;
  }
  // Killed at any of them, it leaves the file whole in one place or the other.
  for (std::uint64_t op = 1; op <= ops.size(); ++op) {
    std::filesystem::remove(away.Path() / "b.bin");
    dir.Write("a.bin", content);
    const pid_t child = ::fork();
    if (child == 0) {
      ArmFileOpFaultForTests(TFileOpFault::kExit, op);
      MoveFile(dir.System("a.bin").c_str(), (away.Path().string() + "/b.bin").c_str());
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const bool moved = std::filesystem::exists(away.Path() / "b.bin");
    EXPECT_TRUE(moved ? away.Read("b.bin") == content : dir.Read("a.bin") == content) << op;
  }
}
