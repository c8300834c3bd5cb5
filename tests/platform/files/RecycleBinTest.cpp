// The shell's delete: into this layer's recycle bin, or for good; wildcards;
// links removed and never followed.

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/win/RecycleBin.h"
#include "tests/platform/files/TempFolder.h"

using filestest::TempFolder;

namespace {

// Each test gets two folders: dir holds the entries to delete, and bin holds the recycle bin, so
// recycled entries land outside the tree being deleted.
class RecycleBinTest : public testing::Test {
 protected:
  // Points the bin at a Trash folder inside bin before each test; TearDown sets it back to empty
  // so the setting does not outlive the test's temporary folders.
  void SetUp() override { SetRecycleBinPath(bin.Native("Trash")); }
  void TearDown() override { SetRecycleBinPath(""); }
  // A NUL-separated list with its second NUL.
  static std::string List(std::initializer_list<std::string> paths) {
    std::string list;
    // Each path is followed by its own NUL, and the extra NUL appended after the loop ends the
    // list, e.g. {"a", "b"} gives "a\0b\0\0".
    for (const std::string& p : paths) list += p + '\0';
    return list + '\0';
  }
  TempFolder dir, bin;
};

}  // namespace

TEST_F(RecycleBinTest, RecyclesIntoTheBinUnderFreeNames) {
  dir.Write("temp/a.png", "1");
  dir.Write("other/temp/a.png", "2");
  dir.Write("x.txt", "3");
  // A name without wildcards deletes the entry of that very name only.
  EXPECT_FALSE(ShellDeletePaths(List({dir.System("TEMP")}).c_str(), false));
  EXPECT_TRUE(dir.Exists("temp/a.png"));
  EXPECT_TRUE(ShellDeletePaths(List({dir.System("temp")}).c_str(), false));
  EXPECT_FALSE(dir.Exists("temp"));
  EXPECT_EQ(bin.Read("Trash/temp/a.png"), "1");
  EXPECT_TRUE(ShellDeletePaths(List({dir.System("other\\temp"), dir.System("x.txt")}).c_str(), false));
  EXPECT_EQ(bin.Read("Trash/temp (2)/a.png"), "2");
  EXPECT_EQ(bin.Read("Trash/x.txt"), "3");
  dir.Write("x.txt", "4");
  EXPECT_TRUE(ShellDeletePaths(List({dir.System("x.txt")}).c_str(), false));
  EXPECT_EQ(bin.Read("Trash/x (2).txt"), "4");
}

TEST_F(RecycleBinTest, PermanentDeletesTreesAndWildcardsPickEntries) {
  dir.Write("Images/Trash/a.bmp", "");
  dir.Write("Images/Trash/b.BMP", "");
  dir.Write("Images/Trash/c.png", "");
  // The lower-case folder path still resolves to Images/Trash, and the pattern matches both .bmp
  // and .BMP but not c.png.
  EXPECT_TRUE(ShellDeletePaths(List({dir.System("images\\trash\\*.bmp")}).c_str(), true));
  EXPECT_FALSE(dir.Exists("Images/Trash/a.bmp"));
  EXPECT_FALSE(dir.Exists("Images/Trash/b.BMP"));
  EXPECT_TRUE(dir.Exists("Images/Trash/c.png"));
  EXPECT_TRUE(ShellDeletePaths(List({dir.System("Images")}).c_str(), true));
  EXPECT_FALSE(dir.Exists("Images"));
  // A permanent delete leaves nothing in the bin.
  EXPECT_FALSE(bin.Exists("Trash/Images"));
}

TEST_F(RecycleBinTest, NothingToDeleteIsAFailure) {
  // A missing name, a pattern with no match, an empty list and a null pointer all answer false.
  EXPECT_FALSE(ShellDeletePaths(List({dir.System("missing")}).c_str(), true));
  EXPECT_FALSE(ShellDeletePaths(List({dir.System("*.none")}).c_str(), false));
  EXPECT_FALSE(ShellDeletePaths("", true));
  EXPECT_FALSE(ShellDeletePaths(nullptr, true));
}

TEST_F(RecycleBinTest, LinksAreRemovedNotFollowed) {
  TempFolder outside;
  outside.Write("precious.txt", "keep");
  dir.Write("tree/file.txt", "");
  // The link inside tree points at another folder; deleting tree must remove the link itself, so
  // the file it leads to survives.
  ASSERT_EQ(::symlink(outside.Path().c_str(), dir.Native("tree/link").c_str()), 0);
  EXPECT_TRUE(ShellDeletePaths(List({dir.System("tree")}).c_str(), true));
  EXPECT_FALSE(dir.Exists("tree"));
  EXPECT_EQ(outside.Read("precious.txt"), "keep");
}
