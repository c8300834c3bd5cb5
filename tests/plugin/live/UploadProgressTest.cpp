// The upload progress window: its texts, its times on the virtual clock, its
// Cancel and closing, and a whole upload that feeds it through the
// communication-loop callback.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PlcLink.h"
#include "core/UiText.h"
#include "grid/TransferStart.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Driver.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Painting.h"
#include "platform/vcl/ProgressBar.h"
#include "platform/win/Resources.h"
#include "platform/win/VirtualClock.h"
#include "platform/win/WindowMessages.h"
#include "plugin/FileTransfers.h"
#include "plugin/UploadProgress.h"
#include "tests/support/CutTexts.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UiLanguages.h"

namespace {

// Each test loads the default UI texts, installs the simulated link and makes blocked_, a window
// whose procedure returns 0, to check that the progress window disables its owner and enables it
// again.
class UploadProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadDefaultUiTable(HInstance));
    ResetCommLiveView();
    livetest::SetLink(&link_);
    gCommRecord.liveViewOn.store(1);
    blocked_ = CreateWindowHandle([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  }
  void TearDown() override {
    // Closes a window a test left open and pumps messages so the close runs before blocked_ is
    // destroyed.
    if (FormUploadProgress != nullptr) FormUploadProgress->Close();
    Application->ProcessMessages();
    DestroyWindow(blocked_);
    ResetCommLiveView();
    livetest::SetLink(nullptr);
  }
  // An upload record as a running upload of `size` bytes leaves it.
  TFormUploadProgress* Open(std::uint32_t size) {
    TPostFile& up = gCommRecord.upload;
    up.localName = "C:\\Users\\me\\pictures\\Holiday.png";
    std::snprintf(up.plcPath, sizeof up.plcPath, "%s", "//WWW/UPLOAD/HOLI1A2B.PNG");
    up.size.store(size);
    up.offset.store(0);
    up.outcome.store(TUploadOutcome::Running);
    // The handle is stored in progressWindow so Progress can post to the window as the callback
    // does.
    up.progressWindow.store(ShowUploadProgress(up, blocked_));
    Application->ProcessMessages();
    return FormUploadProgress;
  }
  // Sets the offset the window reads, then posts kMsgCommProgress and pumps so the window has
  // updated before the test looks.
  void Progress(std::uint32_t offset) {
    gCommRecord.upload.offset.store(offset);
    PostMessage(gCommRecord.upload.progressWindow.load(), kMsgCommProgress, 0, 0);
    Application->ProcessMessages();
  }
  void SavePicture(const char* name) {
    // Pictures go under the build tree, next to the test's own folder.
    const std::string png = std::string(TARNWELL_BINARY_DIR) + "/tests/plugin/live/" + name + ".png";
    EXPECT_TRUE(SaveControlAsPng(FormUploadProgress, png)) << png;
  }

  livetest::PlcLink link_;
  HWND blocked_ = nullptr;
  testsupport::TempFolder folder_{"tarnwell-progress-"};
};

TEST_F(UploadProgress, ShowsTheNamesAndBlocksTheDesigner) {
  TFormUploadProgress* form = Open(1000);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Upload progress");
  EXPECT_EQ(form->lblName1->Caption(), "Holiday.png");
  EXPECT_EQ(form->lblName2->Caption(), "//WWW/UPLOAD/HOLI1A2B.PNG");
  EXPECT_EQ(form->lblProgress->Caption(), "??:??");
  EXPECT_EQ(form->Button1->Caption(), "Cancel");
  EXPECT_EQ(form->ClientWidth(), 342);
  EXPECT_EQ(form->ClientHeight(), 128);
  EXPECT_FALSE(IsWindowEnabled(blocked_));
  form->Close();
  Application->ProcessMessages();
  EXPECT_TRUE(IsWindowEnabled(blocked_));
  EXPECT_EQ(FormUploadProgress, nullptr);
  EXPECT_EQ(gCommRecord.upload.progressWindow.load(), nullptr);
  // Closing the window enables blocked_ again, clears both window pointers and sets cancel to 1.
  EXPECT_EQ(gCommRecord.upload.cancel.load(), 1);
}

TEST_F(UploadProgress, ShowsCountsAndTimesOnTheClock) {
  const struct {
    std::uint32_t size;
    std::uint32_t firstOffset;
    ULONGLONG afterMs;
    std::uint32_t offset;
    int position;
    const char* label;
  } cases[] = {
      {4000000, 0, 30000, 2000000, 50, "(2.000.000B/4.000.000B) 0:30/1:00"},
      {1000, 440, 0, 440, 44, "(440B/1.000B) 0:00/0:00"},
      {999, 0, 61500, 333, 33, "(333B/999B) 1:01/3:04"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TFormUploadProgress* form = Open(c.size);
    Progress(c.firstOffset);
    AdvanceVirtualClock(c.afterMs);
    Progress(c.offset);
    EXPECT_EQ(form->ProgressBar1->Position(), c.position);
    EXPECT_EQ(form->lblProgress->Caption(), c.label);
    SavePicture("upload_progress");
    form->Close();
    Application->ProcessMessages();
  }
}

// Pictures in each UI language: upload_progress-LANG, nothing cut.
TEST_F(UploadProgress, PicturesInEveryLanguage) {
  for (const testsupport::TUiLanguage& language : testsupport::kUiLanguages) {
    ASSERT_TRUE(testsupport::SelectHostLanguage(language));
    TFormUploadProgress* form = Open(5000);
    Progress(1100);
    SavePicture(("upload_progress-" + std::string(language.code)).c_str());
    // An empty list means no text of the form is cut off in that language.
    EXPECT_EQ(testsupport::CutTexts(*form), std::vector<std::string>{}) << language.code;
    form->Close();
    Application->ProcessMessages();
  }
  // Puts English back so later tests see the English captions.
  testsupport::SelectEnglish();
}

TEST_F(UploadProgress, ASizeOfZeroLeavesTheWindowAsItIs) {
  TFormUploadProgress* form = Open(0);
  // With a size of 0 the progress message changes neither the caption nor the bar.
  Progress(0);
  EXPECT_EQ(form->lblProgress->Caption(), "??:??");
  EXPECT_EQ(form->ProgressBar1->Position(), 0);
}

TEST_F(UploadProgress, CancelGreysTheButtonAndEndsTheUploadWithoutTheDoneFlag) {
  folder_.Write("big.bin", std::string(5000, 'x'));
  bool done = false;
  ASSERT_TRUE(PrepareUpload(gCommRecord.upload, folder_.System("big.bin"), "//WWW/UPLOAD/BIG.BIN", &done));
  PublishUpload(gCommRecord.upload, ShowUploadProgress(gCommRecord.upload, blocked_));
  Application->ProcessMessages();
  TFormUploadProgress* form = FormUploadProgress;
  // Four folder calls, the create and one data call of 1100 bytes: 1100 / 5000 = 22%.
  for (int i = 0; i < 6; ++i) livetest::CallOnce();
  Application->ProcessMessages();
  EXPECT_EQ(form->ProgressBar1->Position(), 22);
  Driver::Click(form->Button1);
  // The click greys the button at once, before the callback has ended anything.
  EXPECT_FALSE(form->Button1->Enabled());
  EXPECT_EQ(livetest::RunTransfers(), 3);  // the block, the close, the end
  Application->ProcessMessages();          // WM_CLOSE from the callback
  EXPECT_EQ(FormUploadProgress, nullptr);
  EXPECT_FALSE(done);
  EXPECT_EQ(gCommRecord.upload.outcome.load(), TUploadOutcome::Cancelled);
  EXPECT_TRUE(IsWindowEnabled(blocked_));
}

TEST_F(UploadProgress, AWholeUploadClosesTheWindowAndAFailedOneStaysRed) {
  folder_.Write("a.bin", std::string(700, 'a'));
  for (bool fail : {false, true}) {
    SCOPED_TRACE(fail);
    bool done = false;
    link_.fault = [&](std::uint8_t command, std::uint8_t* a, std::uint32_t*) {
      // Installed in both rounds, but a write count of 0 is set only in the failing one.
      if (fail && command == 5) livetest::SetU32(a, 12, 0);
    };
    ASSERT_TRUE(PrepareUpload(gCommRecord.upload, folder_.System("a.bin"), "//WWW/UPLOAD/A.BIN", &done));
    PublishUpload(gCommRecord.upload, ShowUploadProgress(gCommRecord.upload, blocked_));
    Application->ProcessMessages();
    EXPECT_GT(livetest::RunTransfers(), 0);
    Application->ProcessMessages();
    EXPECT_EQ(done, !fail);
    if (!fail) {
      EXPECT_EQ(FormUploadProgress, nullptr);
      continue;
    }
    ASSERT_NE(FormUploadProgress, nullptr);
    EXPECT_EQ(FormUploadProgress->ProgressBar1->BarColor, clRed);
    EXPECT_FALSE(FormUploadProgress->Button1->Enabled());
    // The failed upload keeps its window with a red bar, a greyed button and "--:--" in place of
    // the times.
    EXPECT_EQ(FormUploadProgress->lblProgress->Caption(), "(0B/700B) --:--");
    SavePicture("upload_failed");
  }
}

// A pipe or a device chosen as the file to send is no file: refused at once,
// never waited for nor read without end.
TEST_F(UploadProgress, APipeOrADeviceIsNoFileToSend) {
  const std::string pipe = folder_.Native("pipe.bin"), zero = folder_.Native("zero.bin");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  // A FIFO and a link to /dev/zero, neither of them a regular file.
  ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
  // Held open at both ends, so that taking the pipe would not wait.
  const int held = ::open(pipe.c_str(), O_RDWR | O_CLOEXEC);
  bool done = false;
  for (const char* name : {"pipe.bin", "zero.bin"}) {
    // Both are refused at preparation and leave no local file open.
    EXPECT_FALSE(PrepareUpload(gCommRecord.upload, folder_.System(name), "//WWW/UPLOAD/X.BIN", &done)) << name;
    EXPECT_EQ(gCommRecord.upload.localFile, nullptr) << name;
  }
  ::close(held);
}

}  // namespace
