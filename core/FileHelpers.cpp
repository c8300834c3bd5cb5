#include "core/FileHelpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/Crc.h"
#include "core/HostEnvironment.h"
#include "core/UiText.h"
#include "hostapi/CommLoop.h"
#include "platform/vcl/FindFile.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/FileCopy.h"
#include "platform/win/FileFault.h"
#include "platform/win/FileIo.h"
#include "platform/win/MoveFile.h"
#include "platform/win/Paths.h"
#include "platform/win/ProjectShare.h"
#include "platform/win/RecycleBin.h"
#include "platform/win/StopRequest.h"
#include "platform/win/Win32File.h"

namespace {

constexpr std::uint64_t kTicksPerSecond = 10000000;
// Bytes read from a file at a time.
constexpr std::size_t kReadChunk = std::size_t{64} << 10;
// Names tried for a temporary file before giving up.
constexpr int kTempNameAttempts = 100;
// The longest system message text a copy failure reports.
constexpr std::size_t kMaxMessageLength = 1024;
// PLC file dates count their years from 1900.
constexpr int kPlcYearBase = 1900;
// UI text of a failed copy: "[Tarnwell] - Cannot copy : ".
constexpr int kCannotCopyText = 7077;
// "it is not a file"
constexpr int kNotAFileText = 7603;
// "it is larger than the %s bytes of a file that the PLC takes"
constexpr int kLargerThanPlcTakesText = 7773;
// "its size reads 0, but it holds bytes (...): the PLC's limit cannot be checked"
constexpr int kUnsizedFileText = 7790;
// "it is larger than %s MiB, more than such a file can be"
constexpr int kTooLargeText = 7771;
// "%s: the folder "%s" did not take the copy"
constexpr int kFolderRefusedText = 7521;

FILETIME EvenSeconds(const FILETIME& ft) {
  std::uint64_t ticks = FileTimeToUInt64(ft);
  if ((ticks / kTicksPerSecond) % 2 == 1) ticks -= kTicksPerSecond;
  return UInt64ToFileTime(ticks);
}

// Closes a handle when it goes out of scope.
class HandleGuard {
 public:
  explicit HandleGuard(HANDLE h) : handle_(h) {}
  ~HandleGuard() { Close(); }
  HandleGuard(const HandleGuard&) = delete;
  HandleGuard& operator=(const HandleGuard&) = delete;
  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool Close() {
    if (!Valid()) return true;
    BOOL ok = CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return ok != FALSE;
  }

 private:
  HANDLE handle_;
};

// A temporary file beside the destination, created new; its name in `temp`.
HANDLE CreateTempBeside(const std::string& destination, std::string& temp) {
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    temp = WriterTemporaryName(destination);
    HANDLE h = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  return INVALID_HANDLE_VALUE;
}

// Puts the finished temporary file in the destination's place: over an
// existing file when `replace` is set, else only when there is none.
bool PlaceFile(const std::string& temp, const std::string& destination, bool replace) {
  const bool placed = replace ? RenameReplacing(temp.c_str(), destination.c_str()) != FALSE
                              : MoveFileA(temp.c_str(), destination.c_str()) != FALSE;
  // A group the copy could not take is told by the name it now has.
  if (placed && GroupsNotKeptCount() != 0) MoveGroupNotes(ToNativePath(temp), ToNativePath(destination));
  return placed;
}

// True when the open regular file `fd`, whose size reads 0, gives a byte
// nonetheless (a file of the kernel's): its size tells nothing of its bytes.
// A file that is empty is left at its start.
bool HoldsMoreThanItsSize(int fd) {
  char byte = 0;
  for (;;) {
    const ssize_t got = ::read(fd, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    return got > 0;
  }
}

// The copy of `source` to a temporary file beside `destination`, with the
// source's times, put in the destination's place at its end; how it ended.
TCopyEnd CopyWithTimes(const std::string& source, const std::string& destination, bool replace, TCopySize size,
                       TCopyStop stop) {
  // The source is only read: its times stay as they are. The copy takes them
  // on the even seconds of the PLC's file system, which the web tree and the
  // project description's picture times are on.
  FILETIME creation, lastAccess, lastWrite;
  HandleGuard in(CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!in.Valid()) return TCopyEnd::kSourceFailed;
  if (!GetFileTime(in.Get(), &creation, &lastAccess, &lastWrite)) return TCopyEnd::kSourceFailed;
  creation = EvenSeconds(creation);
  lastWrite = EvenSeconds(lastWrite);
  // A file of the web tree sent to the PLC: a source larger than a file the
  // PLC takes is refused before anything is written (EFBIG), and so is one
  // whose size says nothing of its bytes (ENODATA).
  if (size == TCopySize::kPlcFile) {
    const int fd = FileHandleDescriptor(in.Get());
    struct stat st {};
    if (::fstat(fd, &st) != 0) return TCopyEnd::kSourceFailed;
    if (static_cast<std::uint64_t>(st.st_size) > PLC_MAX_FILE_SIZE) {
      SetLastErrorFromErrno(EFBIG);
      return TCopyEnd::kSourceFailed;
    }
    if (st.st_size == 0 && HoldsMoreThanItsSize(fd)) {
      SetLastErrorFromErrno(ENODATA);
      return TCopyEnd::kSourceFailed;
    }
  }
  std::string temp;
  HandleGuard out(CreateTempBeside(destination, temp));
  if (!out.Valid()) return TCopyEnd::kDestinationFailed;
  const TCopyEnd copied = CopyFileBytes(FileHandleDescriptor(in.Get()), FileHandleDescriptor(out.Get()), stop);
  if (copied != TCopyEnd::kDone) SetLastErrorFromErrno(errno);
  in.Close();
  bool ok = copied == TCopyEnd::kDone && SetFileTime(out.Get(), &creation, nullptr, &lastWrite);
  TLastError error = SavedLastError();
  if (!out.Close() && ok) {
    ok = false;
    error = SavedLastError();
  }
  if (ok) {
    // A destination replaced keeps its mode and group. One of another letter
    // case is another file, which the copy leaves as it is.
    if (replace) CopyNativeModeAndGroupOf(ToNativeOwnPath(temp), ToNativeOwnPath(destination));
    if (PlaceFile(temp, destination, replace)) return TCopyEnd::kDone;
    error = SavedLastError();
  }
  DeleteFileA(temp.c_str());
  RestoreLastError(error);
  // Read whole, the copy failed at the destination's side.
  return copied == TCopyEnd::kDone ? TCopyEnd::kDestinationFailed : copied;
}

// The reason the last failed copy of this thread gave (LastCopyFailureReason).
thread_local std::string lastCopyFailure;

// The copy's failure as a host message, the source as its source. When the
// source was read and the destination's folder refused the file, the reason
// names that folder: the source is not what failed.
void ReportCopyFailure(const std::string& source, const std::string& destination, TCopyEnd side) {
  // A source that is no file (a pipe, a device: never opened) says so, not
  // the system's "Invalid argument".
  std::string reason =
      side == TCopyEnd::kSourceFailed && LastErrorErrno() == EINVAL ? GetUiText(kNotAFileText) : LastErrorReason();
  if (side == TCopyEnd::kSourceFailed && LastErrorErrno() == EFBIG)
    reason = Format(GetUiText(kLargerThanPlcTakesText), std::to_string(PLC_MAX_FILE_SIZE));
  if (side == TCopyEnd::kSourceFailed && LastErrorErrno() == ENODATA) reason = GetUiText(kUnsizedFileText);
  if (side == TCopyEnd::kDestinationFailed) {
    const std::string folder = ExcludeTrailingBackslash(ExtractFilePath(destination));
    reason = Format(GetUiText(kFolderRefusedText), reason, ShownPath(SpeltAsOnDisk(folder)));
  }
  lastCopyFailure = reason;
  std::string line = GetUiText(kCannotCopyText);
  if (!reason.empty()) line += "(" + reason + ")";
  ReportHostMessage(line, source);
}

}  // namespace

std::string SpeltAsOnDisk(const std::string& path) {
  const std::string native = ToNativePath(path);
  if (native.size() != path.size()) return path;
  std::string spelt = path;
  for (std::size_t i = 0; i < spelt.size(); ++i)
    if (spelt[i] != '\\' && spelt[i] != '/') spelt[i] = native[i];
  return spelt;
}

std::string LastErrorReason() {
  std::string message = LastErrorText();
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  if (message.size() > kMaxMessageLength) message.resize(kMaxMessageLength);
  return message;
}

bool IsOwnTemporaryFileName(const std::string& name) {
  // "NAME" + the mark + what tells the temporary files apart.
  const std::size_t mark = name.rfind(kWriterTempMark);
  if (mark == std::string::npos || mark == 0) return false;
  const std::string_view rest = std::string_view(name).substr(mark + kWriterTempMark.size());
  return !rest.empty() && std::all_of(rest.begin(), rest.end(),
                                      [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

int RemoveOwnTemporaryFiles(const std::string& folder, bool recursive) {
  namespace fs = std::filesystem;
  const fs::path root(ToNativePath(folder));
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return 0;
  std::vector<fs::path> found;
  const auto take = [&](const fs::directory_entry& entry) {
    std::error_code entryError;
    if (entry.is_regular_file(entryError) && !entry.is_symlink(entryError) &&
        IsOwnTemporaryFileName(entry.path().filename().string()) &&
        !TemporaryFileWriterRuns(entry.path().filename().string()))
      found.push_back(entry.path());
  };
  if (recursive) {
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) take(*it);
  } else {
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) take(*it);
  }
  int removed = 0;
  for (const fs::path& path : found)
    if (FileOpFault(TFileOp::kDelete, path.native()) == 0 && fs::remove(path, ec)) ++removed;
  return removed;
}

bool PathExists(const std::string& path) {
  return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool OwnPathExists(const std::string& path) {
  const TOwnNames own;
  return PathExists(path);
}

int CopyFileKeepTime(const std::string& source, const std::string& destination, bool copyAlways, TCopySize size,
                     TCopyStop stop) {
  lastCopyFailure.clear();
  if (source.empty()) return 3;
  if (!copyAlways && OwnPathExists(destination)) return 2;
  SetLastError(ERROR_SUCCESS);
  const TCopyEnd end = CopyWithTimes(source, destination, copyAlways, size, stop);
  if (end == TCopyEnd::kDone) return 1;
  // A copy that a stop ended is told as the stop of the run, not file by file;
  // any other failure is told, a stop asked or not.
  if (end != TCopyEnd::kStopped) ReportCopyFailure(source, destination, end);
  return 0;
}

std::string LastCopyFailureReason() { return lastCopyFailure; }

bool CopyFileKeepTime(const std::string& source, const std::string& destination, TCopySize size, TCopyStop stop) {
  return CopyFileKeepTime(source, destination, true, size, stop) == 1;
}

void DeleteDirTree(const std::string& folder) {
  if (folder.empty()) return;
  std::string dir = folder;
  if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
  TSearchRec rec;
  if (FindFirst(dir + "*.*", faAnyFile, rec) != 0) return;
  do {
    if (rec.Name.empty() || rec.Name[0] == '.') continue;
    std::string path = dir + rec.Name;
    if ((rec.Attr & faDirectory) != 0) {
      DeleteDirTree(path + "\\");
      RemoveDirectoryA(path.c_str());
    } else {
      DeleteFileA(path.c_str());
    }
  } while (FindNext(rec) == 0);
  FindClose(rec);
}

bool DeletePathToRecycle(const std::string& paths, bool permanent) {
  // One NUL after each path and a second one at the end.
  std::string list;
  std::size_t start = 0;
  while (start <= paths.size()) {
    std::size_t end = paths.find('\0', start);
    if (end == std::string::npos) end = paths.size();
    if (end > start) {
      list.append(paths, start, end - start);
      list.push_back('\0');
    }
    start = end + 1;
  }
  if (list.empty()) return false;
  list.push_back('\0');
  return ShellDeletePaths(list.c_str(), permanent);
}

bool RoundFileTimesToFat(const std::string& fileName, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  HandleGuard h(CreateFileA(fileName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.Valid()) return false;
  FILETIME c, a, w;
  if (!GetFileTime(h.Get(), &c, &a, &w)) return false;
  c = EvenSeconds(c);
  w = EvenSeconds(w);
  SetFileTime(h.Get(), &c, nullptr, &w);
  GetFileTime(h.Get(), &c, &a, &w);
  if (creation != nullptr) *creation = c;
  if (lastAccess != nullptr) *lastAccess = a;
  if (lastWrite != nullptr) *lastWrite = w;
  return true;
}

FILETIME PlcDateToFileTime(const unsigned char date[6]) {
  SYSTEMTIME st;
  st.wYear = static_cast<WORD>(kPlcYearBase + date[0]);
  st.wMonth = date[1];
  st.wDay = date[2];
  st.wHour = date[3];
  st.wMinute = date[4];
  st.wSecond = date[5];
  st.wMilliseconds = 0;
  FILETIME ft;
  if (!SystemTimeToFileTime(&st, &ft)) return FILETIME();
  return ft;
}

std::uint32_t FileCrc32(const std::string& fileName) {
  HandleGuard h(CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.Valid()) return 0;
  // The bytes the file holds when it is opened, no more: one of the kernel's
  // (under /proc, of size 0) would give bytes without end.
  DWORD sizeHigh = 0;
  const DWORD sizeLow = GetFileSize(h.Get(), &sizeHigh);
  if (sizeLow == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return 0;
  std::uint64_t left = (static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow;
  Crc32 crc;
  std::vector<char> buf(kReadChunk);
  while (left > 0 && StopRequestSignal() == 0) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::uint64_t>(buf.size(), left));
    if (!ReadFile(h.Get(), buf.data(), want, &got, nullptr) || got == 0) break;
    crc.Update(buf.data(), got);
    left -= got;
  }
  return crc.Value();
}

std::string ReadFailureReason(int error, const std::string& path, std::uint64_t limit) {
  if (error == EFBIG) return Format(GetUiText(kTooLargeText), std::to_string(limit >> 20));
  struct stat st;
  if (::stat(ToNativePath(path).c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    return GetUiText(kNotAFileText);
  return std::generic_category().message(error != 0 ? error : EIO);
}
