// The upload and download machines of the communication-loop callback
// against the simulated PLC, whole and with a PLC that misbehaves.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <utility>

#include "PlcLink.h"
#include "grid/TransferStart.h"
#include "plugin/FileRequests.h"
#include "plugin/FileTransfers.h"
#include "tests/support/TempFolder.h"

namespace {

using livetest::CallOnce;
using livetest::RunTransfers;
using livetest::SetU32;
using livetest::U32;

// Byte i is (i * 7 + 3) mod 256, so byte 0 is 3 and byte 1 is 10; since 7 is odd the values repeat
// only every 256 bytes, and a dropped, doubled or shifted 220-byte block changes the content the
// tests compare.
std::string Pattern(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return s;
}

// Copies the string's characters one for one into the byte vector that the simulated PLC's file
// store takes.
std::vector<std::uint8_t> BytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Each test starts from a reset live-view record with the simulated link installed and the live
// view on; TearDown resets the record and detaches the link again, so no test sees another's
// transfer state.
class FileTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCommLiveView();
    livetest::SetLink(&link_);
    // With liveViewOn at 0 the callback sends nothing, as TheLiveViewSwitchedOff shows, so neither
    // machine would move.
    gCommRecord.liveViewOn.store(1);
  }
  void TearDown() override {
    ResetCommLiveView();
    livetest::SetLink(nullptr);
  }

  // Writes the content to data.bin, prepares the upload toward plcPath with done_ as the flag set
  // on success, and publishes it with no progress window; returns false when preparation refuses
  // the file.
  bool StartUpload(const std::string& content, const std::string& plcPath = "//WWW/UPLOAD/DATA.BIN") {
    folder_.Write("data.bin", content);
    if (!PrepareUpload(gCommRecord.upload, folder_.System("data.bin"), plcPath, &done_)) return false;
    PublishUpload(gCommRecord.upload, nullptr);
    return true;
  }
  void PutPlcFile(const std::string& path, const std::string& content) {
    // "//WWW/" is added only when absent, so the looping tests can put several files one after
    // another.
    if (!link_.plc.Files().Find("//WWW/")) link_.plc.Files().AddFolder("//WWW/");
    // The creation and write dates lie 100 seconds apart, so the download tests can tell which
    // reported time is which.
    ASSERT_TRUE(link_.plc.Files().AddFile(path, BytesOf(content), PlcDateOfUnixTime(1'600'000'000),
                                          PlcDateOfUnixTime(1'600'000'100)));
  }
  // Fresh downloads pass zero times; AnUnchangedPicture passes the PLC file's own times so that
  // the download can skip the read.
  void StartDownloadOf(const std::string& path, std::uint64_t created = 0, std::uint64_t written = 0) {
    ASSERT_TRUE(StartDownload(gCommRecord.download, path, folder_.System("tmp.tmp"), created, written));
  }
  std::string PlcContent(const std::string& path) {
    auto info = link_.plc.Files().Find(path);
    return info ? std::string(info->data.begin(), info->data.end()) : std::string("<none>");
  }

  livetest::PlcLink link_;
  testsupport::TempFolder folder_{"tarnwell-transfer-"};
  bool done_ = false;
};

TEST_F(FileTransfer, UploadsFilesOfEveryBlockBoundary) {
  // 220 bytes is one write block and 1100 bytes (five blocks) one call, so 219/220/221 and
  // 1100/1101 test each side of both boundaries.
  for (std::size_t size : {0u, 1u, 219u, 220u, 221u, 1000u, 1100u, 1101u, 5000u}) {
    SCOPED_TRACE(size);
    done_ = false;
    const std::string content = Pattern(size);
    ASSERT_TRUE(StartUpload(content));
    const int calls = RunTransfers();
    // Folders (4 calls), create, data (five blocks a call), close, end.
    const int dataCalls = size == 0 ? 1 : static_cast<int>((size + 1099) / 1100);
    // For 0 bytes this is 4 + 1 + 1 + 2 = 8 calls; for 5000 bytes it is 12.
    EXPECT_EQ(calls, 4 + 1 + dataCalls + 2);
    EXPECT_EQ(PlcContent("//WWW/UPLOAD/DATA.BIN"), content);
    EXPECT_TRUE(done_);
    EXPECT_EQ(gCommRecord.upload.outcome.load(), TUploadOutcome::Complete);
    // A null localFile shows the local file was closed, and the zero handle count that every PLC
    // handle the upload opened was closed.
    EXPECT_EQ(gCommRecord.upload.localFile, nullptr);
    EXPECT_EQ(link_.plc.Files().OpenHandleCount(), 0u);
  }
}

TEST_F(FileTransfer, UploadMakesTheMissingFoldersAsFolders) {
  ASSERT_TRUE(StartUpload("abc"));
  RunTransfers();
  auto web = link_.plc.Files().Find("//WWW/");
  auto upload = link_.plc.Files().Find("//WWW/UPLOAD/");
  ASSERT_TRUE(web && upload);
  // The created parents must be folder entries, not files with folder names.
  EXPECT_TRUE(web->folder);
  EXPECT_TRUE(upload->folder);
  EXPECT_TRUE(done_);
}

TEST_F(FileTransfer, DownloadsFilesOfEveryBlockBoundary) {
  for (std::size_t size : {0u, 1u, 219u, 220u, 221u, 1000u, 1101u, 5000u}) {
    SCOPED_TRACE(size);
    const std::string content = Pattern(size);
    const std::string path = "//WWW/F" + std::to_string(size) + ".BIN";
    PutPlcFile(path, content);
    StartDownloadOf(path);
    EXPECT_GT(RunTransfers(), 0);
    // State 4 is where a whole download ends, and unchanged stays 0 because zero times were passed
    // in.
    EXPECT_EQ(gCommRecord.download.state.load(), 4);
    EXPECT_EQ(gCommRecord.download.unchanged, 0);
    EXPECT_EQ(folder_.Read("tmp.tmp"), content);
    // The times reported are the PLC dates converted to file times.
    EXPECT_EQ(gCommRecord.download.creationTime, FileTimeOfPlcDate(PlcDateOfUnixTime(1'600'000'000).bytes).value());
    EXPECT_EQ(gCommRecord.download.writeTime, FileTimeOfPlcDate(PlcDateOfUnixTime(1'600'000'100).bytes).value());
    EXPECT_EQ(link_.plc.Files().OpenHandleCount(), 0u);
  }
}

TEST_F(FileTransfer, AnUnchangedPictureIsOpenedAndClosedOnly) {
  PutPlcFile("//WWW/PIC.PNG", "picture");
  const std::uint64_t created = FileTimeOfPlcDate(PlcDateOfUnixTime(1'600'000'000).bytes).value();
  const std::uint64_t written = FileTimeOfPlcDate(PlcDateOfUnixTime(1'600'000'100).bytes).value();
  StartDownloadOf("//WWW/PIC.PNG", created, written);
  // The passed times match the PLC file's, so one call does only an open and a close (two sends)
  // and no temporary file is made.
  EXPECT_EQ(RunTransfers(), 1);
  EXPECT_EQ(link_.sends.load(), 2);
  EXPECT_EQ(gCommRecord.download.state.load(), 4);
  EXPECT_EQ(gCommRecord.download.unchanged, 1);
  EXPECT_FALSE(std::filesystem::exists(folder_.Native("tmp.tmp")));
}

TEST_F(FileTransfer, TheLiveViewSwitchedOffHoldsBothMachinesWhereTheyStand) {
  ASSERT_TRUE(StartUpload(Pattern(300)));
  // Two calls put the upload in state 3; with the live view off, five further calls must neither
  // send nor move that state.
  CallOnce();
  CallOnce();
  gCommRecord.liveViewOn.store(0);
  const int sends = link_.sends.load();
  for (int i = 0; i < 5; ++i) CallOnce();
  EXPECT_EQ(link_.sends.load(), sends);
  EXPECT_EQ(gCommRecord.upload.state.load(), 3);
  gCommRecord.liveViewOn.store(1);
  // Turned back on, the held upload finishes with the file whole.
  RunTransfers();
  EXPECT_EQ(PlcContent("//WWW/UPLOAD/DATA.BIN"), Pattern(300));
  EXPECT_TRUE(done_);
}

// A PLC that answers the requests of one command wrongly.
struct AnswerFault {
  const char* name;
  // The link calls the fault for every answer; the lambdas installed below apply change only to
  // answers of this command.
  std::uint8_t command;
  // Edits the answer bytes a and their length n; the cases set the word at 12 for a changed count,
  // the word at 0 for a refusal and the word at 8 for a size.
  livetest::AnswerFault change;
};

TEST_F(FileTransfer, AnUploadThatAPlcSpoilsNeverSetsTheDoneFlag) {
  const AnswerFault faults[] = {
      {"write count above the block", 5, [](std::uint8_t, std::uint8_t* a, std::uint32_t*) { SetU32(a, 12, 221); }},
      {"write count 0", 5, [](std::uint8_t, std::uint8_t* a, std::uint32_t*) { SetU32(a, 12, 0); }},
      {"write refused", 5, [](std::uint8_t, std::uint8_t* a, std::uint32_t*) { SetU32(a, 0, 9); }},
      {"write answer short", 5, [](std::uint8_t, std::uint8_t*, std::uint32_t* n) { *n = 12; }},
      {"final close refused", 3,
       [](std::uint8_t, std::uint8_t* a, std::uint32_t*) {
         // Only closes answered with 0 at offset 0 are turned into refusals with 7.
         if (a[0] == 0) SetU32(a, 0, 7);
       }},
      {"target not created", 2,
       [](std::uint8_t, std::uint8_t* a, std::uint32_t*) {
         // Refuses only opens whose word at offset 4 exceeds 2, which spares the folder opens
         // because those answer with small handles.
         if (U32(a, 4) > 2) SetU32(a, 0, 7);
       }},
  };
  for (const AnswerFault& f : faults) {
    SCOPED_TRACE(f.name);
    done_ = false;
    // Each case starts with no fault and a reset record, since the previous case's failed upload
    // leaves its state behind.
    link_.fault = nullptr;
    ResetCommLiveView();
    gCommRecord.liveViewOn.store(1);
    ASSERT_TRUE(StartUpload(Pattern(700)));
    // The folders are made before the fault applies (the folder closes and
    // opens answer with small handles).
    for (int i = 0; i < 4; ++i) CallOnce();
    link_.fault = [&](std::uint8_t command, std::uint8_t* a, std::uint32_t* n) {
      if (command == f.command) f.change(command, a, n);
    };
    // Whatever is spoiled, the upload must end Failed with its local file closed and done_
    // untouched.
    EXPECT_GT(RunTransfers(), 0);
    EXPECT_FALSE(done_);
    EXPECT_EQ(gCommRecord.upload.outcome.load(), TUploadOutcome::Failed);
    EXPECT_EQ(gCommRecord.upload.localFile, nullptr);
  }
}

TEST_F(FileTransfer, AFileThatShrankFailsTheUpload) {
  ASSERT_TRUE(StartUpload(Pattern(700)));
  // Shrinking the file after preparation leaves the second 220-byte block short of bytes, so only
  // the first block is sent and the offset stops at 220.
  std::filesystem::resize_file(folder_.Native("data.bin"), 300);
  EXPECT_GT(RunTransfers(), 0);
  EXPECT_FALSE(done_);
  EXPECT_EQ(gCommRecord.upload.outcome.load(), TUploadOutcome::Failed);
  EXPECT_EQ(gCommRecord.upload.offset.load(), 220u);
}

TEST_F(FileTransfer, ACancelledUploadEndsAfterItsBlockWithoutTheDoneFlag) {
  ASSERT_TRUE(StartUpload(Pattern(5000)));
  // Five calls cover the four folder calls and the create, so the cancel is set before any data is
  // sent.
  for (int i = 0; i < 5; ++i) CallOnce();
  gCommRecord.upload.cancel.store(1);
  EXPECT_GT(RunTransfers(), 0);
  EXPECT_FALSE(done_);
  EXPECT_EQ(gCommRecord.upload.outcome.load(), TUploadOutcome::Cancelled);
  // The offset of 220 shows the cancel ends the upload after one block rather than after the
  // call's five.
  EXPECT_EQ(gCommRecord.upload.offset.load(), 220u);
}

TEST_F(FileTransfer, ADownloadThatAPlcSpoilsEndsFailedAndLeavesNoFile) {
  const AnswerFault faults[] = {
      {"read count above the request", 4, [](std::uint8_t, std::uint8_t* a, std::uint32_t*) { SetU32(a, 12, 250); }},
      {"read count far past the size", 4,
       [](std::uint8_t, std::uint8_t* a, std::uint32_t*) { SetU32(a, 12, 0xFFFFFF00u); }},
      {"read count 0", 4, [](std::uint8_t, std::uint8_t* a, std::uint32_t*) { SetU32(a, 12, 0); }},
      {"read refused", 4, [](std::uint8_t, std::uint8_t* a, std::uint32_t*) { SetU32(a, 0, 8); }},
      {"read answer short", 4, [](std::uint8_t, std::uint8_t*, std::uint32_t* n) { *n -= 1; }},
      {"close refused", 3, [](std::uint8_t, std::uint8_t* a, std::uint32_t*) { SetU32(a, 0, 3); }},
      {"size larger than the file", 2,
       [](std::uint8_t, std::uint8_t* a, std::uint32_t*) { SetU32(a, 8, U32(a, 8) + 10); }},
  };
  // The file is put once; each case starts a new download of it.
  PutPlcFile("//WWW/BIG.BIN", Pattern(700));
  for (const AnswerFault& f : faults) {
    SCOPED_TRACE(f.name);
    link_.fault = [&](std::uint8_t command, std::uint8_t* a, std::uint32_t* n) {
      if (command == f.command) f.change(command, a, n);
    };
    StartDownloadOf("//WWW/BIG.BIN");
    EXPECT_GT(RunTransfers(), 0);
    // Every spoiled answer ends in state 0 with the temporary file removed or never made and the
    // local file closed.
    EXPECT_EQ(gCommRecord.download.state.load(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder_.Native("tmp.tmp")));
    EXPECT_EQ(gCommRecord.download.localFile, nullptr);
  }
}

TEST_F(FileTransfer, ARefusedOpenOrAnUncreatableTemporaryFileEndsFailed) {
  StartDownloadOf("//WWW/MISSING.PNG");
  // The missing file's open is refused in the first call and nothing else follows.
  EXPECT_EQ(RunTransfers(), 1);
  EXPECT_EQ(gCommRecord.download.state.load(), 0);

  PutPlcFile("//WWW/A.PNG", "a");
  // The temporary path lies in folders that do not exist; two calls and no open handle show the
  // PLC file is opened and then closed again when the local file cannot be made.
  ASSERT_TRUE(StartDownload(gCommRecord.download, "//WWW/A.PNG", folder_.System("no\\such\\tmp.tmp"), 0, 0));
  EXPECT_EQ(RunTransfers(), 2);
  EXPECT_EQ(gCommRecord.download.state.load(), 0);
  EXPECT_EQ(link_.plc.Files().OpenHandleCount(), 0u);

  // A pipe at the temporary file's name is no file to write, never waited
  // for (held open here at both ends, so that taking it would not wait).
  const std::string pipe = folder_.Native("pipe.tmp");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  // Opening a FIFO read-write holds both ends, so a later open of it by the download does not
  // block.
  const int held = ::open(pipe.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_TRUE(StartDownload(gCommRecord.download, "//WWW/A.PNG", folder_.System("pipe.tmp"), 0, 0));
  EXPECT_EQ(RunTransfers(), 2);
  EXPECT_EQ(gCommRecord.download.state.load(), 0);
  EXPECT_TRUE(gCommRecord.download.failing);
  EXPECT_EQ(link_.plc.Files().OpenHandleCount(), 0u);
  ::close(held);
}

TEST_F(FileTransfer, ANegativeReadResultAsksForTheBlockAgain) {
  PutPlcFile("//WWW/R.BIN", Pattern(500));
  StartDownloadOf("//WWW/R.BIN");
  CallOnce();
  // The PLC goes offline for one call: the read fails without an answer.
  link_.plc.SetOnline(false);
  CallOnce();
  link_.plc.SetOnline(true);
  EXPECT_EQ(gCommRecord.download.state.load(), 2);
  EXPECT_EQ(gCommRecord.download.offset.load(), 0u);
  EXPECT_GT(RunTransfers(), 0);
  EXPECT_EQ(gCommRecord.download.state.load(), 4);
  EXPECT_EQ(folder_.Read("tmp.tmp"), Pattern(500));
}

TEST_F(FileTransfer, GoingOfflineEndsBothTransfersAndClosesTheirFiles) {
  // 30000-byte files keep both transfers mid-way after eight calls.
  PutPlcFile("//WWW/R.BIN", Pattern(30000));
  StartDownloadOf("//WWW/R.BIN");
  ASSERT_TRUE(StartUpload(Pattern(30000)));
  for (int i = 0; i < 8; ++i) CallOnce();
  ASSERT_EQ(gCommRecord.download.state.load(), 2);
  EndTransfersOffline();
  EXPECT_EQ(gCommRecord.upload.state.load(), 0);
  EXPECT_EQ(gCommRecord.download.state.load(), 0);
  EXPECT_EQ(gCommRecord.upload.localFile, nullptr);
  EXPECT_EQ(gCommRecord.download.localFile, nullptr);
  EXPECT_FALSE(done_);
  // The partial file is closed and left; only a whole download is put in place.
  EXPECT_TRUE(std::filesystem::exists(folder_.Native("tmp.tmp")));
}

TEST_F(FileTransfer, GoingOfflineEndsAFinishedDownloadToo) {
  PutPlcFile("//WWW/R.BIN", Pattern(300));
  StartDownloadOf("//WWW/R.BIN");
  RunTransfers();
  // The download has finished (state 4) before going offline; its state still drops to 0 and the
  // written file stays.
  ASSERT_EQ(gCommRecord.download.state.load(), 4);
  EndTransfersOffline();
  EXPECT_EQ(gCommRecord.download.state.load(), 0);
  EXPECT_EQ(folder_.Read("tmp.tmp"), Pattern(300));
}

// A callback held inside a send for longer than the old 500 ms wait: the
// user-interface thread's wait returns only after the callback left.
TEST_F(FileTransfer, WaitingForTheCallbackWaitsUntilItHasLeft) {
  PutPlcFile("//WWW/R.BIN", Pattern(300));
  StartDownloadOf("//WWW/R.BIN");
  std::mutex m;
  std::condition_variable cv;
  bool inside = false;
  bool waitReturned = false;
  // Starts true, so the test fails unless the callback records a false value itself.
  bool waitReturnedWhileInside = true;
  bool first = true;
  link_.beforeSend = [&] {
    std::unique_lock<std::mutex> lock(m);
    // std::exchange returns the old value, so only the first send is held; later sends pass
    // straight on.
    if (!std::exchange(first, false)) return;
    inside = true;
    cv.notify_all();
    // Held past the time the old wait gave up (10 x 50 ms).
    cv.wait_for(lock, std::chrono::milliseconds(700), [&] { return waitReturned; });
    waitReturnedWhileInside = waitReturned;
  };
  std::thread loop([] { CallOnce(); });
  {
    std::unique_lock<std::mutex> lock(m);
    // The main thread goes on only once the loop thread is inside its first send.
    cv.wait(lock, [&] { return inside; });
  }
  gCommRecord.liveViewOn.store(0);
  // Must block until CallOnce has left: if it returned early, waitReturned would wake the callback
  // and be recorded as true.
  WaitCommLoopIdle();
  {
    std::lock_guard<std::mutex> lock(m);
    // Set only after the wait returned, so a callback already gone never sees it.
    waitReturned = true;
    cv.notify_all();
  }
  loop.join();
  EXPECT_FALSE(waitReturnedWhileInside);
}

// Plain names map to upper case under //WWW/UPLOAD/ and an empty name gives an empty path; names
// with a space or # & are checked only for the prefix, none of " #&%+" and at least one
// underscore.
TEST(UploadPlcPath, MapsWhatThePlcRefusesToUnderscores) {
  const struct {
    const char* file;
    const char* path;
  } cases[] = {
      {"pic.png", "//WWW/UPLOAD/PIC.PNG"},
      {"a-b_c.txt", "//WWW/UPLOAD/A-B_C.TXT"},
      {"my file.png", nullptr},
      {"a#b&c.png", nullptr},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = UploadPlcPath(c.file);
    if (c.path != nullptr) {
      EXPECT_EQ(path, c.path);
      continue;
    }
    ASSERT_EQ(path.rfind("//WWW/UPLOAD/", 0), 0u) << path;
    EXPECT_EQ(path.find_first_of(" #&%+"), std::string::npos) << path;
    EXPECT_NE(path.find('_'), std::string::npos) << path;
  }
}

}  // namespace
