/*
 * Prepares the upload and download records, which their atomic state field gates, and builds an
 * upload's name on the PLC. An upload takes two calls in order: PrepareUpload opens, measures and
 * resets the record while its state is 0, then PublishUpload releases state 1. StartDownload
 * resets and releases state 1 in one call. In both cases the relaxed field stores made before the
 * state store become visible together with it.
 */
#include "grid/TransferStart.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <limits>

#include "core/NameHelpers.h"
#include "platform/win/FileIo.h"
#include "platform/win/Paths.h"

namespace {

// Zero-fills and then copies at most capacity − 1 bytes, so the path always ends in a NUL; a
// longer path is cut.
void CopyPath(char (&target)[kPlcPathCapacity], const std::string& path) {
  std::memset(target, 0, sizeof target);
  std::memcpy(target, path.data(), std::min(path.size(), sizeof target - 1));
}

}  // namespace

bool PrepareUpload(TPostFile& upload, const std::string& localName, const std::string& plcPath, bool* doneFlag) {
  // A record is prepared only at state 0; any other state refuses it with nothing changed.
  if (upload.state.load(std::memory_order_acquire) != 0) return false;
  upload.localName = localName;
  // A pipe or a device is no file to send: it is refused, never waited for.
  const int fd = OpenRegularFile(ToNativePath(localName), O_RDONLY);
  std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "rb");
  if (file == nullptr) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  // Unbuffered: every block is read from the file as it is then, so a file
  // that shrank meanwhile gives a short read instead of stale bytes.
  std::setvbuf(file, nullptr, _IONBF, 0);
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  // A failed seek or tell, or a size past 4294967295 bytes, refuses the file and closes it.
  if (size < 0 || static_cast<unsigned long>(size) > std::numeric_limits<std::uint32_t>::max() ||
      std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    return false;
  }
  // A file left by an earlier prepare is closed before the new one replaces it.
  if (upload.localFile != nullptr) std::fclose(upload.localFile);
  upload.localFile = file;
  upload.size.store(static_cast<std::uint32_t>(size), std::memory_order_relaxed);
  CopyPath(upload.plcPath, plcPath);
  upload.handle = -1;
  upload.offset.store(0, std::memory_order_relaxed);
  upload.block = 0;
  upload.doneFlag = doneFlag;
  upload.cancel.store(0, std::memory_order_relaxed);
  upload.outcome.store(TUploadOutcome::Running, std::memory_order_relaxed);
  return true;
}

// Meant to follow a successful PrepareUpload: the release store of state 1 comes last, so the
// window and every field PrepareUpload wrote are seen with it.
void PublishUpload(TPostFile& upload, HWND progressWindow) {
  upload.progressWindow.store(progressWindow, std::memory_order_relaxed);
  upload.state.store(1, std::memory_order_release);
}

bool StartDownload(TRecvFile& download, const std::string& plcPath, const std::string& localName,
                   std::uint64_t creationTime, std::uint64_t writeTime) {
  const std::int32_t state = download.state.load(std::memory_order_acquire);
  // A download starts only from state 0 or 4.
  if (state != 0 && state != 4) return false;
  CopyPath(download.plcPath, plcPath);
  download.localName = localName;
  download.creationTime = creationTime;
  download.writeTime = writeTime;
  download.handle = -1;
  download.offset.store(0, std::memory_order_relaxed);
  download.size.store(0, std::memory_order_relaxed);
  download.unchanged = 0;
  download.failing = false;
  download.state.store(1, std::memory_order_release);
  return true;
}

TGridShowUploadProgress gGridShowUploadProgress = nullptr;
TGridCloseUploadProgress gGridCloseUploadProgress = nullptr;

std::string UploadPlcPath(const std::string& fileName) {
  std::string path;
  if (!MakeUploadName(path, fileName)) return {};
  // Letters are uppercased, and every character other than a digit, a letter, '-', '_', '.' or '/'
  // becomes '_': "a b.png" as MakeUploadName leaves it becomes "A_B.PNG".
  for (char& c : path) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool allowed = std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'Z') || c == '-' ||
                         c == '_' || c == '.' || c == '/';
    if (!allowed) c = '_';
  }
  // Cut to capacity − 1 so that CopyPath keeps the name whole.
  if (path.size() >= kPlcPathCapacity) path.resize(kPlcPathCapacity - 1);
  return path;
}
