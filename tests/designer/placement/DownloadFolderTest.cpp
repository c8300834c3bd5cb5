// EmptyDownloadFolder: which folders closing may empty. Only an absolute,
// existing folder at or below the project's temporary folder is emptied
// (the folder itself stays); anything else deletes nothing.

#include <gtest/gtest.h>

#include <filesystem>

#include "designer/DownloadFolder.h"
#include "tests/support/TempFolder.h"

namespace {

// Each row pairs a folder with a temporary folder and states whether EmptyDownloadFolder reports
// that it emptied something.
struct TFolderCase {
  const char* name;
  const char* folder;      // relative to the scratch folder ("@" + text: the text as it stands)
  const char* tempFolder;  // the same
  bool emptied;
};

// Test output names the case.
void PrintTo(const TFolderCase& c, std::ostream* out) { *out << c.name; }

// SetUp lays out a temporary folder holding a file at its top and two subfolders, a project file
// beside it, a sibling "temp2" whose name starts with "temp", and a link to that sibling.
class EmptyDownloadFolderCases : public ::testing::TestWithParam<TFolderCase> {
 protected:
  void SetUp() override {
    scratch.Write("Tarnwell/temp/a.png", "a");
    scratch.Write("Tarnwell/temp/RAM/b.png", "b");
    scratch.Write("Tarnwell/temp/sub/c.png", "c");
    scratch.Write("Tarnwell/Proj.xml", "project");
    scratch.Write("Tarnwell/temp2/d.png", "d");
    // The link's target is relative to its own folder, so "Tarnwell/link" resolves to
    // "Tarnwell/temp2"; the TemporaryFolderIsALink case expects that nothing is emptied through
    // it.
    std::filesystem::create_directory_symlink("temp2", scratch.Path() / "Tarnwell/link");
    // Relative paths would name the folders under the working directory.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch.Path());
  }
  // Restores the working directory that SetUp changed, so later tests resolve relative paths as
  // before.
  void TearDown() override { std::filesystem::current_path(previous_); }
  // A leading "@" is dropped and the rest is passed on as it stands, so "@" alone gives an empty
  // string and "@Tarnwell\\temp\\" stays relative; any other text goes through scratch.System.
  std::string Path(const char* text) const { return text[0] == '@' ? std::string(text + 1) : scratch.System(text); }
  testsupport::TempFolder scratch{"downloads"};

 private:
  std::filesystem::path previous_;
};

TEST_P(EmptyDownloadFolderCases, EmptiesOnlyFoldersBelowTheTemporaryFolder) {
  const TFolderCase& c = GetParam();
  EXPECT_EQ(EmptyDownloadFolder(Path(c.folder), Path(c.tempFolder)), c.emptied);
  // In every case the project file, the temporary folder itself and the sibling's file must
  // survive.
  EXPECT_TRUE(scratch.Exists("Tarnwell/Proj.xml"));
  EXPECT_TRUE(scratch.IsFolder("Tarnwell/temp"));
  EXPECT_TRUE(scratch.Exists("Tarnwell/temp2/d.png"));
  // Emptying "sub" removes only its contents, so "a.png" stays and the generic check below would
  // wrongly expect it gone.
  if (std::string(c.name) == "Subfolder") {
    EXPECT_TRUE(scratch.IsFolder("Tarnwell/temp/sub"));
    EXPECT_FALSE(scratch.Exists("Tarnwell/temp/sub/c.png"));
    EXPECT_TRUE(scratch.Exists("Tarnwell/temp/a.png"));
  } else {
    // The files disappear exactly when the call reports true; for "Above" it returns false and
    // both files remain.
    EXPECT_EQ(scratch.Exists("Tarnwell/temp/a.png"), !c.emptied);
    EXPECT_EQ(scratch.Exists("Tarnwell/temp/RAM/b.png"), !c.emptied);
  }
}

// OtherLetterCase passes while OnlyAFolderOfAnotherCase does not: the folder to empty may differ
// in case, but "TEMP" exists only as "temp" here.
INSTANTIATE_TEST_SUITE_P(
    Folders, EmptyDownloadFolderCases,
    ::testing::Values(TFolderCase{"TheTemporaryFolder", "Tarnwell\\temp\\", "Tarnwell\\temp\\", true},
                      TFolderCase{"WithoutTrailingSeparator", "Tarnwell\\temp", "Tarnwell\\temp\\", true},
                      TFolderCase{"OtherLetterCase", "TARNWELL\\Temp\\", "Tarnwell\\temp\\", true},
                      TFolderCase{"Subfolder", "Tarnwell\\temp\\sub\\", "Tarnwell\\temp\\", true},
                      TFolderCase{"Empty", "@", "Tarnwell\\temp\\", false},
                      TFolderCase{"Relative", "@Tarnwell\\temp\\", "Tarnwell\\temp\\", false},
                      TFolderCase{"Above", "Tarnwell\\", "Tarnwell\\temp\\", false},
                      TFolderCase{"OutThroughDots", "Tarnwell\\temp\\..\\", "Tarnwell\\temp\\", false},
                      TFolderCase{"Missing", "Tarnwell\\temp\\gone\\", "Tarnwell\\temp\\", false},
                      TFolderCase{"NoTemporaryFolder", "Tarnwell\\temp\\", "@", false},
                      TFolderCase{"RelativeTemporaryFolder", "Tarnwell\\temp\\", "@Tarnwell\\temp\\", false},
                      TFolderCase{"SiblingWithTheSamePrefix", "Tarnwell\\temp2\\", "Tarnwell\\temp\\", false},
                      TFolderCase{"OnlyAFolderOfAnotherCase", "Tarnwell\\TEMP\\", "Tarnwell\\TEMP\\", false},
                      TFolderCase{"TemporaryFolderIsALink", "Tarnwell\\link\\", "Tarnwell\\link\\", false}),
    [](const ::testing::TestParamInfo<TFolderCase>& info) { return std::string(info.param.name); });

// The same folders; the temporary folder's own name is "TEMP", the user's "temp".
class OwnTemporaryFolder : public EmptyDownloadFolderCases {};

// Once "TEMP" exists beside "temp", emptying it leaves "temp/a.png", so the two folders are told
// apart by their case.
TEST_F(OwnTemporaryFolder, IsMadeBesideOneOfAnotherCase) {
  EXPECT_TRUE(MakeOwnFolderBesideOthers(scratch.System("Tarnwell\\TEMP\\")));
  EXPECT_TRUE(scratch.IsFolder("Tarnwell/TEMP"));
  EXPECT_TRUE(EmptyDownloadFolder(scratch.System("Tarnwell\\TEMP\\"), scratch.System("Tarnwell\\TEMP\\")));
  EXPECT_TRUE(scratch.Exists("Tarnwell/temp/a.png"));
}

// An empty location gives an empty string; otherwise "Tarnwell\\temp\\" is appended to
// hostProjectDir as given, so "/p/Plant\\" becomes "/p/Plant\\Tarnwell\\temp\\".
TEST(ProjectTempFolder, IsTheTempFolderOfTheWebProject) {
  TProjectLocation location;
  EXPECT_EQ(ProjectTempFolder(location), "");
  location.hostProjectDir = "/p/Plant\\";
  location.hostProjectName = "Plant";
  EXPECT_EQ(ProjectTempFolder(location), "/p/Plant\\Tarnwell\\temp\\");
}

}  // namespace
