/*
 * Implements TFolderEntries with one O_PATH descriptor to the folder, held in an OpenFolder along
 * with its path, device and inode. Each entry is reached by name through the *at calls relative to
 * that descriptor. The constructor opens it and the destructor closes it; a folder that failed to
 * open leaves fd negative, which every method checks first. Failures are reported through the last
 * error, translated from errno.
 */
#include "platform/win/FolderEntries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/win/FileFault.h"
#include "platform/win/FileTime.h"
#include "platform/win/SystemError.h"

namespace {

// The entry's own status (a link not followed); false when it does not exist.
bool FindFolderEntry(const OpenFolder& folder, const std::string& name, struct stat& st) {
  // AT_SYMLINK_NOFOLLOW gives the status of a link itself.
  return ::fstatat(folder.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

TFolderEntries::TFolderEntries(const std::string& nativeFolder) {
  folder_.path = nativeFolder;
  // An empty path opens the working folder; an O_PATH descriptor serves only as a base for *at
  // calls and fstat.
  folder_.fd = ::open(nativeFolder.empty() ? "." : nativeFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  // When fstat fails, the descriptor stays open and IsOpen is true, but device and inode keep
  // their default 0.
  if (folder_.fd < 0 || ::fstat(folder_.fd, &st) != 0) return;
  folder_.device = st.st_dev;
  folder_.inode = st.st_ino;
}

TFolderEntries::~TFolderEntries() {
  if (folder_.fd >= 0) ::close(folder_.fd);
}

bool TFolderEntries::WriteFile(const std::string& name, const void* data, std::size_t size,
                               WrittenFileTimes& times) const {
  if (!IsOpen()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  // WriteDerivedFileAt reports its failure through errno.
  if (WriteDerivedFileAt(folder_.fd, name, data, size, times)) return true;
  SetLastErrorFromErrno(errno);
  return false;
}

bool TFolderEntries::DeleteFile(const std::string& name) const {
  const int fd = folder_.fd;
  struct stat st;
  // Nothing to delete counts as success: closed folder, missing entry, or a folder.
  if (fd < 0 || !FindFolderEntry(folder_, name, st) || S_ISDIR(st.st_mode)) return true;
  // A link counts as a file when what it leads to is one.
  if (S_ISLNK(st.st_mode) && (::fstatat(fd, name.c_str(), &st, 0) != 0 || S_ISDIR(st.st_mode))) return true;
  // unlinkat runs only when FileOpFaultAt returns 0; with flags 0 it removes a link itself, not
  // its target.
  if (FileOpFaultAt(TFileOp::kDelete, fd, name) == 0 && ::unlinkat(fd, name.c_str(), 0) == 0) return true;
  SetLastErrorFromErrno(errno);
  return false;
}

bool TFolderEntries::SetFileTime(const std::string& name, const FILETIME*, const FILETIME* lastAccess,
                                 const FILETIME* lastWrite) const {
  const int fd = folder_.fd;
  if (fd < 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  return SetEntryFileTime(fd, name, lastAccess, lastWrite);
}
