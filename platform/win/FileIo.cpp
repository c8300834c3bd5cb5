#include "platform/win/FileIo.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/win/FdWrite.h"
#include "platform/win/FileFault.h"
#include "platform/win/FileTime.h"
#include "platform/win/Paths.h"
#include "platform/win/ProjectShare.h"
#include "platform/win/StopRequest.h"

namespace {

// Why the entry of mode `mode` holds no text to read: a folder (EISDIR); a
// pipe, a socket or a device (EINVAL), whose opening or reading may wait for
// another program without end. 0 for a file.
int NoTextIn(mode_t mode) {
  if (S_ISDIR(mode)) return EISDIR;
  return S_ISREG(mode) ? 0 : EINVAL;
}

}  // namespace

int OpenRegularFile(const std::string& native, int flags, mode_t mode) {
  struct stat st;
  // The type first, so that a pipe is never opened (its other end would take
  // that for a reader or a writer); the open does not wait should one be put
  // there meanwhile (a pipe opened for writing without a reader fails with
  // ENXIO, as a socket does), and the check after it holds for what was
  // opened. A new file's creation (O_EXCL) opens nothing that is there, and
  // fails on it as it is (EEXIST).
  const bool createsNew = (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
  if (!createsNew && ::stat(native.c_str(), &st) == 0 && NoTextIn(st.st_mode) != 0) {
    errno = NoTextIn(st.st_mode);
    return -1;
  }
  const int fd = ::open(native.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
  if (fd < 0) {
    if (errno == ENXIO) errno = EINVAL;
    return -1;
  }
  const int statError = ::fstat(fd, &st) != 0 ? errno : NoTextIn(st.st_mode);
  const int fileFlags = statError == 0 ? ::fcntl(fd, F_GETFL) : -1;
  if (statError != 0 || fileFlags < 0 || ::fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK) != 0) {
    const int error = statError != 0 ? statError : errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

bool ReadWholeFile(const std::string& path, std::string& out, std::uint64_t maxSize, TReadStop stop) {
  return ReadWholeNativeFile(ToNativePath(path), out, maxSize, stop);
}

namespace {

// A whole read takes the file in pieces of this size; a read that a stop may
// end looks at it between them.
constexpr std::size_t kReadPiece = std::size_t{1} << 20;

// Fills `data` (sized as the file) with the open file's bytes, fewer when the
// file shrank meanwhile; 0 when all went, else errno (ECANCELED: a stop
// ended a read that `stop` lets end).
int ReadPieces(int fd, std::string& data, TReadStop stop) {
  std::size_t done = 0;
  while (done < data.size()) {
    if (done > 0 && stop == TReadStop::kEndsAtStop && StopRequestSignal() != 0) return ECANCELED;
    const ssize_t got = ::read(fd, data.data() + done, std::min(kReadPiece, data.size() - done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  data.resize(done);
  return 0;
}

}  // namespace

bool ReadWholeNativeFile(const std::string& native, std::string& out, std::uint64_t maxSize, TReadStop stop) {
  const int fd = OpenRegularFile(native, O_RDONLY);
  if (fd < 0) return false;
  struct stat st;
  int error = ::fstat(fd, &st) != 0 ? errno : 0;
  // The size is checked in 64 bits before anything is taken for it.
  if (error == 0 && static_cast<std::uint64_t>(st.st_size) > maxSize) error = EFBIG;
  std::string data;
  if (error == 0) data.resize(static_cast<std::size_t>(st.st_size));
  if (error == 0) error = ReadPieces(fd, data, stop);
  ::close(fd);
  if (error != 0) {
    errno = error;
    return false;
  }
  out.swap(data);
  return true;
}

namespace {

// The native path of the entry `name` of the folder held open as `folderFd`.
std::string NativePathAt(int folderFd, const std::string& name) {
  if (folderFd == AT_FDCWD || (!name.empty() && name.front() == '/')) return name;
  char folder[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(folderFd);
  const ssize_t size = ::readlink(link.c_str(), folder, sizeof folder);
  if (size <= 0) return name;
  return std::string(folder, static_cast<std::size_t>(size)) + "/" + name;
}

// Writes the pieces through a temporary file renamed over `path` (WriteFileReplacing).
bool WriteReplacing(const std::string& path, std::span<const std::string_view> pieces,
                    const std::string& newFileModel) {
  std::string target = ToNativeOwnPath(path);
  std::string temp = target + std::string(kWriterTempMark) + std::to_string(::getpid()) + "_XXXXXX";
  if (FileOpFault(TFileOp::kCreate, temp) != 0) return false;
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  // The old file's mode and group, else the model's, or those an ordinary
  // new file would get (mkstemp's are the owner's alone).
  struct stat old;
  const bool replaces = ::stat(target.c_str(), &old) == 0;
  if (replaces || (!newFileModel.empty() && ::stat(ToNativePath(newFileModel).c_str(), &old) == 0)) {
    old.st_gid = WantedGroupOf(replaces ? target : ToNativePath(newFileModel), old.st_gid);
    GiveReplacementModeAndGroup(fd, target, old.st_mode & 07777, old.st_gid);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    GiveNewEntryProjectMode(fd, target);
  }
  bool ok = true;
  for (const std::string_view piece : pieces) ok = ok && WriteAllToFd(fd, piece.data(), piece.size());
  ok = ok && FileOpFault(TFileOp::kFlush, temp) == 0 && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok && FileOpFault(TFileOp::kRename, temp, target) == 0 && ::rename(temp.c_str(), target.c_str()) == 0)
    return true;
  // errno tells why the write failed, not how the clean-up went.
  const int error = errno;
  if (FileOpFault(TFileOp::kDelete, temp) == 0) ::unlink(temp.c_str());
  errno = error;
  return false;
}

}  // namespace

bool CopyModeAndGroupOf(const std::string& path, const std::string& model) {
  return !model.empty() && CopyNativeModeAndGroupOf(ToNativeOwnPath(path), ToNativePath(model));
}

bool CopyNativeModeAndGroupOf(const std::string& native, const std::string& nativeModel) {
  struct stat st;
  if (::stat(nativeModel.c_str(), &st) != 0) return false;
  GiveReplacementModeAndGroup(-1, native, st.st_mode & 07777, WantedGroupOf(nativeModel, st.st_gid));
  return true;
}

bool LimitModeToThatOf(const std::string& path, const std::string& model) {
  const std::string native = ToNativeOwnPath(path);
  struct stat held, allowed;
  if (::lstat(native.c_str(), &held) != 0 || S_ISLNK(held.st_mode) ||
      ::stat(ToNativePath(model).c_str(), &allowed) != 0)
    return false;
  const mode_t limited = held.st_mode & 07777 & ~(0777 & ~allowed.st_mode);
  return limited == (held.st_mode & 07777) || ::chmod(native.c_str(), limited) == 0;
}

bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size) {
  const std::string_view whole(static_cast<const char*>(data), size);
  return WriteFileReplacing(path, std::span<const std::string_view>(&whole, 1));
}

bool WriteFileReplacing(const std::string& path, std::span<const std::string_view> pieces) {
  return WriteReplacing(path, pieces, std::string());
}

bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size, const std::string& newFileModel) {
  const std::string_view whole(static_cast<const char*>(data), size);
  return WriteReplacing(path, std::span<const std::string_view>(&whole, 1), newFileModel);
}

bool FlushFile(const std::string& path) { return FlushNativeFile(ToNativeOwnPath(path)); }

bool FlushNativeFile(const std::string& native) {
  if (FileOpFault(TFileOp::kFlush, native) != 0) return false;
  const int fd = OpenRegularFile(native, O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  return (::close(fd) == 0) && ok;
}

bool TemporaryFileWriterRuns(std::string_view name) {
  const std::size_t mark = name.rfind(kWriterTempMark);
  if (mark == std::string_view::npos) return false;
  const std::string_view rest = name.substr(mark + kWriterTempMark.size());
  const std::size_t digits = rest.find('_');
  if (digits == 0 || digits == std::string_view::npos || digits > 9) return false;
  long pid = 0;
  for (const char c : rest.substr(0, digits)) {
    if (c < '0' || c > '9') return false;
    pid = pid * 10 + (c - '0');
  }
  if (pid <= 0) return false;
  // This process's writers remove their temporary file before they return,
  // and sweeps run between writes, so one of its own that a sweep finds is a
  // leftover of a write that could not remove it.
  if (pid == ::getpid()) return false;
  const int errorBefore = errno;
  const bool runs = ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
  errno = errorBefore;
  return runs;
}

namespace {

// Writes the file in place (openat's folder and path); with `times`, reads its
// times from the open file after the write.
bool WriteInPlace(int folderFd, const char* path, const void* data, std::size_t size, WrittenFileTimes* times) {
  if (FileOpFaultAt(TFileOp::kCreate, folderFd, path) != 0) return false;
  int fd = ::openat(folderFd, path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0)
    GiveNewEntryProjectMode(fd, NativePathAt(folderFd, path));
  else if (errno == EEXIST)
    // A link whose target is missing makes that target, as before.
    fd = ::openat(folderFd, path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAllToFd(fd, static_cast<const char*>(data), size);
  if (ok && times != nullptr)
    ok = GetDescriptorFileTime(fd, &times->creation, &times->lastAccess, &times->lastWrite) != FALSE;
  ok = (::close(fd) == 0) && ok;
  if (ok) return true;
  // A file that is not whole is not left behind short or empty.
  const int error = errno;
  if (FileOpFaultAt(TFileOp::kDelete, folderFd, path) == 0) ::unlinkat(folderFd, path, 0);
  errno = error;
  return false;
}

bool WriteInPlace(const std::string& path, const void* data, std::size_t size, WrittenFileTimes* times) {
  return WriteInPlace(AT_FDCWD, ToNativeOwnPath(path).c_str(), data, size, times);
}

}  // namespace

bool WriteFileInPlace(const std::string& path, const void* data, std::size_t size) {
  return WriteInPlace(path, data, size, nullptr);
}

bool WriteFileInPlace(const std::string& path, const void* data, std::size_t size, WrittenFileTimes& times) {
  return WriteInPlace(path, data, size, &times);
}

bool WriteFileInPlaceAt(int folderFd, const std::string& name, const void* data, std::size_t size,
                        WrittenFileTimes& times) {
  return WriteInPlace(folderFd, name.c_str(), data, size, &times);
}

std::string WriterTemporaryName(const std::string& name) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr int kTempLetters = 6;
  static std::atomic<unsigned> counter{0};
  unsigned seed = static_cast<unsigned>(::getpid()) * 7919u + counter.fetch_add(1) * 104729u;
  std::string temp = name + std::string(kWriterTempMark) + std::to_string(::getpid()) + "_";
  for (int i = 0; i < kTempLetters; ++i) {
    temp += kLetters[seed % (sizeof kLetters - 1)];
    seed = seed / (sizeof kLetters - 1) + static_cast<unsigned>(i) * 31u + 17u;
  }
  return temp;
}

bool WriteDerivedFileAt(int folderFd, const std::string& name, const void* data, std::size_t size,
                        WrittenFileTimes& times) {
  constexpr int kAttempts = 100;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < kAttempts && fd < 0; ++attempt) {
    temp = WriterTemporaryName(name);
    if (FileOpFaultAt(TFileOp::kCreate, folderFd, temp) != 0) return false;
    fd = ::openat(folderFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  struct stat old;
  if (::fstatat(folderFd, name.c_str(), &old, 0) == 0)
    GiveReplacementModeAndGroup(fd, NativePathAt(folderFd, name), old.st_mode & 07777, old.st_gid);
  else
    GiveNewEntryProjectMode(fd, NativePathAt(folderFd, name));
  bool ok = WriteAllToFd(fd, static_cast<const char*>(data), size) &&
            GetDescriptorFileTime(fd, &times.creation, &times.lastAccess, &times.lastWrite) != FALSE;
  ok = (::close(fd) == 0) && ok;
  if (ok && FileOpFaultAt(TFileOp::kRename, folderFd, temp, name) == 0 &&
      ::renameat(folderFd, temp.c_str(), folderFd, name.c_str()) == 0)
    return true;
  const int error = errno;
  if (FileOpFaultAt(TFileOp::kDelete, folderFd, temp) == 0) ::unlinkat(folderFd, temp.c_str(), 0);
  errno = error;
  return false;
}

bool WriteDerivedFile(const std::string& path, const void* data, std::size_t size, WrittenFileTimes& times) {
  return WriteDerivedFileAt(AT_FDCWD, ToNativeOwnPath(path), data, size, times);
}

bool AppendToFile(const std::string& path, const void* data, std::size_t size) {
  const std::string native = ToNativeOwnPath(path);
  if (FileOpFault(TFileOp::kCreate, native) != 0) return false;
  int fd = ::open(native.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0)
    GiveNewEntryProjectMode(fd, native);
  else if (errno == EEXIST)
    fd = ::open(native.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAllToFd(fd, static_cast<const char*>(data), size);
  return (::close(fd) == 0) && ok;
}
