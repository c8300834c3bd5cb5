// The Win32 file calls: dispositions and their last errors, reading and
// writing, positions, attributes and folders, on system paths; a pipe or a
// device in a file's place refused.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/win/FileIo.h"
#include "platform/win/Win32File.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder from mkdtemp, and TearDown removes it with all its content.
class Win32FileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so once it succeeds the pattern string holds
    // the folder's name.
    std::string pattern = (fs::temp_directory_path() / "win32fileXXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  // A system path below the test folder, with backslashes.
  std::string Path(const std::string& relative) const { return dir_.string() + "\\" + relative; }
  // Reads a file's raw bytes by its native path, without going through the Win32 calls under test.
  std::string Content(const fs::path& p) const {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Opens with read sharing, no security attributes and no template, so the tests vary only the
  // access and the disposition.
  HANDLE Open(const std::string& path, DWORD access, DWORD disposition) {
    return CreateFile(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  fs::path dir_;
};

TEST_F(Win32FileTest, DispositionsAndTheirLastErrors) {
  const std::string file = Path("a.txt");
  // An unrelated last error is set first, so the check that CREATE_NEW sets ERROR_SUCCESS shows
  // the call really wrote it.
  SetLastError(12345);
  HANDLE h = Open(file, GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  ASSERT_TRUE(WriteFile(h, "hello", 5, nullptr, nullptr));
  ASSERT_TRUE(CloseHandle(h));

  // CREATE_NEW on an existing file fails with ERROR_FILE_EXISTS.
  EXPECT_EQ(Open(file, GENERIC_WRITE, CREATE_NEW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);

  // OPEN_ALWAYS and CREATE_ALWAYS succeed on an existing file but leave ERROR_ALREADY_EXISTS as
  // the last error.
  h = Open(file, GENERIC_READ, OPEN_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // high starts at 7, so seeing 0 afterwards shows that GetFileSize wrote the high half.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(h, &high), 5u) << "OPEN_ALWAYS keeps the content";
  EXPECT_EQ(high, 0u);
  CloseHandle(h);

  h = Open(file, GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(GetFileSize(h, nullptr), 0u) << "CREATE_ALWAYS empties the file";
  CloseHandle(h);

  // On a new file, CREATE_ALWAYS and OPEN_ALWAYS both leave ERROR_SUCCESS.
  h = Open(Path("new.txt"), GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(h);
  h = Open(Path("new2.txt"), GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(h);

  // A missing file in an existing folder gives ERROR_FILE_NOT_FOUND; a missing folder on the way
  // gives ERROR_PATH_NOT_FOUND, for opening and creating alike.
  EXPECT_EQ(Open(Path("missing.txt"), GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Open(Path("no\\missing.txt"), GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(Open(Path("no\\missing.txt"), GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // An empty path fails; its last error is not checked.
  EXPECT_EQ(Open("", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  // A disposition of 0 is refused as an invalid parameter, and so is TRUNCATE_EXISTING asked with
  // read access only.
  EXPECT_EQ(Open(file, GENERIC_READ, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Open(file, GENERIC_READ, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(Win32FileTest, FoldersCannotBeOpenedAsFiles) {
  ASSERT_TRUE(CreateDirectory(Path("Images").c_str(), nullptr));
  // A read finds the folder in any letter case, a write by its very name.
  for (const auto& [name, access] : {std::pair{"images", GENERIC_READ}, std::pair{"Images", GENERIC_WRITE}}) {
    EXPECT_EQ(Open(Path(name), access, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
  // CREATE_NEW on the folder's very name reports it as existing.
  EXPECT_EQ(Open(Path("Images"), GENERIC_WRITE, CREATE_NEW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  // A write looks only for the very name, so "images" is not found although "Images" exists.
  EXPECT_EQ(Open(Path("images"), GENERIC_WRITE, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(Win32FileTest, ReadWriteAndPositions) {
  std::vector<unsigned char> data(100000);
  // The pattern i*7+3, wrapped at 256, gives each position a known and varied byte: for example,
  // i=40 gives 283, stored as 27.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7 + 3);
  HANDLE h = Open(Path("data.bin"), GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written, nullptr));
  EXPECT_EQ(written, data.size());
  EXPECT_EQ(GetFileSize(h, nullptr), data.size());

  // A move of 0 from the current position reports where the write left the pointer, the file's end
  // at 100000.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), data.size());
  // Moving -10 from the end puts the pointer at 99990, so a read of 32 bytes gets only the last
  // 10.
  EXPECT_EQ(SetFilePointer(h, -10, nullptr, FILE_END), data.size() - 10);
  unsigned char tail[32];
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(h, tail, sizeof tail, &got, nullptr));
  EXPECT_EQ(got, 10u) << "fewer bytes only at the end";
  EXPECT_EQ(0, std::memcmp(tail, data.data() + data.size() - 10, 10));
  ASSERT_TRUE(ReadFile(h, tail, sizeof tail, &got, nullptr));
  EXPECT_EQ(got, 0u) << "at the end: success, no bytes";

  // A 64-bit distance: high half 0, low half 1000.
  LONG high = 0;
  // With a high pointer given, the distance is 64-bit, the high half shifted up by 32 over the low
  // half, and the new position's high half is written back.
  EXPECT_EQ(SetFilePointer(h, 1000, &high, FILE_BEGIN), 1000u);
  EXPECT_EQ(high, 0);
  std::vector<unsigned char> back(data.size());
  // Asking for more than remains returns the 99000 bytes from offset 1000 on.
  ASSERT_TRUE(ReadFile(h, back.data(), static_cast<DWORD>(back.size()), &got, nullptr));
  EXPECT_EQ(got, data.size() - 1000);
  EXPECT_EQ(0, std::memcmp(back.data(), data.data() + 1000, got));

  // A position before the start fails with ERROR_NEGATIVE_SEEK; an unknown move method fails with
  // ERROR_INVALID_PARAMETER.
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, 9), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  ASSERT_TRUE(CloseHandle(h));
  // After the close, the size on disk matches what was written.
  EXPECT_EQ(fs::file_size(dir_ / "data.bin"), data.size());
}

TEST_F(Win32FileTest, AccessTheHandleLacksAndBadHandles) {
  HANDLE h = Open(Path("w.txt"), GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char c;
  // got starts at 99, so seeing 0 shows that the failed read reset it.
  DWORD got = 99;
  EXPECT_FALSE(ReadFile(h, &c, 1, &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(got, 0u);
  CloseHandle(h);
  h = Open(Path("w.txt"), GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteFile(h, "x", 1, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(h);

  // CloseHandle refuses both INVALID_HANDLE_VALUE and a null handle.
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, &c, 1, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // GetFileSize reports failure through INVALID_FILE_SIZE, with the reason in the last error.
  EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(Win32FileTest, AttributesFoldersAndDeletion) {
  { std::ofstream(dir_ / "File.TXT") << "x"; }
  // GetFileAttributes finds a path without regard to letter case, so "file.txt" finds File.TXT.
  EXPECT_EQ(GetFileAttributes(Path("file.txt").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_NE(GetFileAttributes(Path("file.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributes(Path("gone.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  ASSERT_TRUE(CreateDirectory(Path("SendRoot").c_str(), nullptr));
  // CreateDirectory matches existing folders without regard to case: "sendroot" is taken by
  // SendRoot, and "SENDROOT\WWW" is made inside SendRoot.
  EXPECT_FALSE(CreateDirectory(Path("sendroot").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // A missing parent folder is not made on the way; the call fails with ERROR_PATH_NOT_FOUND.
  EXPECT_FALSE(CreateDirectory(Path("a\\b").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  ASSERT_TRUE(CreateDirectory(Path("SENDROOT\\WWW").c_str(), nullptr));
  EXPECT_TRUE(fs::is_directory(dir_ / "SendRoot" / "WWW"));
  // With a trailing backslash the folder is still found, and its attributes are exactly
  // FILE_ATTRIBUTE_DIRECTORY.
  EXPECT_EQ(GetFileAttributes(Path("sendroot\\www\\").c_str()), FILE_ATTRIBUTE_DIRECTORY);

  // DeleteFile refuses a folder with ERROR_ACCESS_DENIED, and RemoveDirectory refuses one that is
  // not empty, so the inner folder must go first.
  EXPECT_FALSE(DeleteFile(Path("SendRoot").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(RemoveDirectory(Path("SendRoot").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_TRUE(RemoveDirectory(Path("sendroot\\www").c_str()));
  EXPECT_TRUE(RemoveDirectory(Path("sendroot").c_str()));

  // A file of another letter case is not deleted in its place.
  EXPECT_FALSE(DeleteFile(Path("FILE.txt").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The very name deletes the file; after that, the file is not found in any case.
  EXPECT_TRUE(DeleteFile(Path("File.TXT").c_str()));
  EXPECT_FALSE(fs::exists(dir_ / "File.TXT"));
  EXPECT_FALSE(DeleteFile(Path("FILE.txt").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// The copy of a file with its times, as the file helpers do it: read the whole
// source, create the target as a new file, write it in one piece, give it the
// source's creation and last-write times.
TEST_F(Win32FileTest, CopyKeepingTheTimes) {
  { std::ofstream(dir_ / "logo.png", std::ios::binary) << std::string(3000, 'p'); }
  // The source is asked for in another letter case; a read finds logo.png anyway.
  HANDLE src = Open(Path("Logo.PNG"), GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(src, INVALID_HANDLE_VALUE);
  // Only the last-write time is set; the value ends in a single 100-nanosecond tick, so the final
  // check fails if the round trip loses any precision.
  const FILETIME stamp = UInt64ToFileTime(133595461840560001ull);
  ASSERT_TRUE(SetFileTime(src, nullptr, nullptr, &stamp));
  FILETIME created, accessed, written;
  ASSERT_TRUE(GetFileTime(src, &created, &accessed, &written));
  // The size fits in the low half, so one ReadFile of that size takes the whole file.
  const DWORD size = GetFileSize(src, nullptr);
  std::vector<char> bytes(size);
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(src, bytes.data(), size, &got, nullptr));
  ASSERT_EQ(got, size);

  ASSERT_TRUE(CreateDirectory(Path("Images").c_str(), nullptr));
  // The target folder is found in another case, while the new file keeps the case written,
  // "logo.png".
  HANDLE dst = Open(Path("images\\logo.png"), GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(dst, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(WriteFile(dst, bytes.data(), size, &got, nullptr));
  // The creation and last-write times come from the source; a null access time leaves that time
  // unchanged.
  ASSERT_TRUE(SetFileTime(dst, &created, nullptr, &written));
  CloseHandle(dst);
  CloseHandle(src);

  EXPECT_EQ(Content(dir_ / "Images" / "logo.png"), std::string(3000, 'p'));
  FILETIME copied;
  // The time is read back by path after both handles are closed.
  ASSERT_TRUE(GetPathFileTime(Path("Images\\logo.png"), nullptr, nullptr, &copied));
  EXPECT_EQ(FileTimeToUInt64(copied), 133595461840560001ull);
}

// A pipe or a device that reads without end (a link to the system's zero
// device where a test may not make devices) in a file's place: every way of
// opening it, and the whole-file read and the flush, refuse it at once as no
// file, and it keeps its kind and its times. The test holds the pipe open at
// both ends, so that an open that took it would not wait but succeed.
TEST_F(Win32FileTest, APipeOrADeviceIsRefusedAtOnceAndKeepsItsTimes) {
  const struct {
    DWORD access;
    DWORD disposition;
  } opens[] = {{GENERIC_READ, OPEN_EXISTING},
               {GENERIC_WRITE, OPEN_EXISTING},
               {0, OPEN_EXISTING},
               {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS},
               {GENERIC_WRITE, CREATE_ALWAYS},
               {GENERIC_WRITE, TRUNCATE_EXISTING}};
  // The same checks run for a pipe and for a device: a real character device when running as root,
  // and a symbolic link otherwise.
  for (const bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "pipe" : "device");
    const fs::path special = dir_ / (pipe ? "pipe.txt" : "zero.txt");
    ASSERT_EQ(pipe ? ::mkfifo(special.c_str(), 0644)
                   : (::geteuid() == 0 ? ::mknod(special.c_str(), S_IFCHR | 0644, makedev(1, 5))
                                       : ::symlink("/dev/zero", special.c_str())),
              0);
    // Distinct times are set without following a link, so the lstat at the end shows whether any
    // refused call touched them.
    const timespec odd[2] = {{1700000001, 700}, {1700000001, 700}};
    ASSERT_EQ(::utimensat(AT_FDCWD, special.c_str(), odd, AT_SYMLINK_NOFOLLOW), 0);
    // Holding the pipe open for reading and writing gives it both ends, so an open that did take
    // it would return at once instead of blocking.
    const int held = pipe ? ::open(special.c_str(), O_RDWR | O_CLOEXEC) : -1;
    // Not even opened for a moment: a pipe's writer would take that for a reader.
    const int opened = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(opened, 0);
    // The IN_OPEN watch is set only where it can see an open of the special file itself: the pipe,
    // or the device node made as root.
    const bool watched = (pipe || ::geteuid() == 0) && ::inotify_add_watch(opened, special.c_str(), IN_OPEN) >= 0;
    for (const auto& o : opens) {
      SCOPED_TRACE(std::to_string(o.access) + " " + std::to_string(o.disposition));
      const HANDLE h = Open(special.string(), o.access, o.disposition);
      EXPECT_EQ(h, INVALID_HANDLE_VALUE);
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
      // Every access and disposition, including those that would create or truncate, fails with
      // ERROR_INVALID_PARAMETER, which LastErrorErrno maps to EINVAL.
      EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
      EXPECT_EQ(LastErrorErrno(), EINVAL);
    }
    // text starts as "kept" to show that a refused whole read leaves the caller's string
    // unchanged.
    std::string text = "kept";
    EXPECT_FALSE(ReadWholeFile(special.string(), text, kLargestDocumentFile, TReadStop::kFinishes));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(FlushFile(special.string()));
    char event[sizeof(inotify_event) + NAME_MAX + 1];
    // On the non-blocking watch, a read fails when no open event was queued; a read that succeeds
    // means something opened the special file.
    EXPECT_TRUE(!watched || ::read(opened, event, sizeof event) < 0) << "the special file was opened";
    ::close(opened);
    if (held >= 0) ::close(held);
    struct stat st {};
    // lstat rather than stat examines the link itself, so its own kind and times are checked.
    ASSERT_EQ(::lstat(special.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, pipe ? S_IFIFO : (::geteuid() == 0 ? S_IFCHR : S_IFLNK));
    EXPECT_EQ(st.st_mtim.tv_sec, 1700000001);
    EXPECT_EQ(st.st_mtim.tv_nsec, 700);
  }
}

}  // namespace
