#include "platform/win/MoveFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/win/FileCopy.h"
#include "platform/win/FileFault.h"
#include "platform/win/FileIo.h"
#include "platform/win/Paths.h"
#include "platform/win/SystemError.h"

namespace {

std::string LastComponent(const std::string& path) {
  std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ParentOf(const std::string& nativePath) {
  std::size_t slash = nativePath.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  return nativePath.substr(0, slash + 1);
}

// rename that never replaces: EEXIST when the target exists.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // File systems without the flag: test first (a race with another writer is
  // accepted there).
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from.c_str(), to.c_str());
}

// Copies a regular file to a new file (never replacing one), with its mode
// and times, then deletes the source. The copy is written under a writer's
// temporary name beside the target and flushed before it takes the target's
// name: a run killed meanwhile leaves no part of it under that name, and the
// source goes only once the whole copy is on disk. errno tells the failure.
bool CopyAcrossDevices(const std::string& from, const std::string& to, const struct stat& st) {
  std::string temp = to + std::string(kWriterTempMark) + std::to_string(::getpid()) + "_XXXXXX";
  const int made = ::mkstemp(temp.data());
  if (made < 0) return false;
  ::close(made);
  ::unlink(temp.c_str());
  // A move runs to its end: a stop asked meanwhile leaves no half of it.
  if (!CopyToNewFile(from, temp, st, TCopyStop::kFinishes)) return false;
  const int copy = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  bool ok = copy >= 0 && FileOpFault(TFileOp::kFlush, temp) == 0 && ::fsync(copy) == 0;
  if (copy >= 0) ::close(copy);
  ok = ok && FileOpFault(TFileOp::kRename, temp, to) == 0 && RenameNoReplace(temp, to) == 0;
  if (!ok) {
    const int e = errno;
    if (FileOpFault(TFileOp::kDelete, temp) == 0) ::unlink(temp.c_str());
    errno = e;
    return false;
  }
  if (FileOpFault(TFileOp::kDelete, from) != 0 || ::unlink(from.c_str()) != 0) {
    const int e = errno;
    if (FileOpFault(TFileOp::kDelete, to) == 0) ::unlink(to.c_str());
    errno = e;
    return false;
  }
  return true;
}

}  // namespace

BOOL MoveFileA(LPCSTR existing, LPCSTR newName) {
  if (existing == nullptr || newName == nullptr || *existing == '\0' || *newName == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The program moves its own files under their own names: a file whose name
  // differs in letter case only is another (a user's), neither moved nor
  // taken for the target.
  std::string from = ToNativeOwnPath(existing);
  struct stat src;
  if (::lstat(from.c_str(), &src) != 0) {
    SetLastErrorForPath(errno, from);
    return FALSE;
  }
  std::string to = ToNativeOwnPath(newName);
  struct stat dst;
  if (::lstat(to.c_str(), &dst) == 0) {
    if (dst.st_dev != src.st_dev || dst.st_ino != src.st_ino) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    // The target resolved to the source itself: a change of letter case.
    to = ParentOf(to) + LastComponent(newName);
    if (to == from) return TRUE;
  }
  if (FileOpFault(TFileOp::kRename, from, to) != 0) {
    SetLastErrorForPath(errno, to);
    return FALSE;
  }
  if (RenameNoReplace(from, to) == 0) return TRUE;
  if (errno == EEXIST) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (errno == EXDEV) {
    if (!S_ISREG(src.st_mode)) {
      SetLastError(ERROR_NOT_SAME_DEVICE);
      return FALSE;
    }
    if (CopyAcrossDevices(from, to, src)) return TRUE;
    if (errno == EEXIST) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
  }
  SetLastErrorForPath(errno, to);
  return FALSE;
}

BOOL RenameReplacing(LPCSTR existing, LPCSTR newName) {
  if (existing == nullptr || newName == nullptr || *existing == '\0' || *newName == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string from = ToNativeOwnPath(existing);
  const std::string to = ToNativeOwnPath(newName);
  if (FileOpFault(TFileOp::kRename, from, to) != 0 || ::rename(from.c_str(), to.c_str()) != 0) {
    SetLastErrorForPath(errno, to);
    return FALSE;
  }
  return TRUE;
}
