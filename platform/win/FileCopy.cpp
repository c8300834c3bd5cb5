#include "platform/win/FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>

#include "platform/win/FdWrite.h"
#include "platform/win/FileFault.h"
#include "platform/win/FileIo.h"
#include "platform/win/StopRequest.h"

namespace {

// The most a copy reads and writes at a time.
constexpr std::size_t kLargestCopyPiece = std::size_t{4} << 20;

}  // namespace

TCopyEnd CopyFileBytes(int in, int out, TCopyStop stop) {
  // At most the size the file had at the open, as the whole reads (FileIo.h):
  // a file that grows meanwhile, or one of /proc that tells no size, copies no
  // more than that. One byte more is asked at the end to see it: a source that
  // refuses that read (a kernel file that takes no such read) fails as ever.
  struct stat st {};
  std::uint64_t left = ::fstat(in, &st) == 0 && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(left + 1, kLargestCopyPiece));
  const auto piece = std::make_unique_for_overwrite<char[]>(length);
  for (;;) {
    if (stop == TCopyStop::kEndsAtStop && StopRequestSignal() != 0) {
      errno = EINTR;
      return TCopyEnd::kStopped;
    }
    const ssize_t got = ::read(in, piece.get(), static_cast<std::size_t>(std::min<std::uint64_t>(left + 1, length)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return TCopyEnd::kSourceFailed;
    if (got == 0) return TCopyEnd::kDone;
    const std::size_t taken = static_cast<std::size_t>(std::min<std::uint64_t>(left, static_cast<std::uint64_t>(got)));
    if (taken > 0 && !WriteAllToFd(out, piece.get(), taken)) return TCopyEnd::kDestinationFailed;
    left -= taken;
    if (taken < static_cast<std::size_t>(got)) return TCopyEnd::kDone;
  }
}

bool CopyToNewFile(const std::string& from, const std::string& to, const struct stat& st, TCopyStop stop) {
  const int in = OpenRegularFile(from, O_RDONLY);
  if (in < 0) return false;
  const int out = FileOpFault(TFileOp::kCreate, to) != 0
                      ? -1
                      : ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    errno = error;
    return false;
  }
  bool ok = CopyFileBytes(in, out, stop) == TCopyEnd::kDone;
  int error = ok ? 0 : errno;
  const timespec times[2] = {st.st_atim, st.st_mtim};
  // Times the file system does not take leave the copy whole.
  if (ok) ::futimens(out, times);
  if (::close(out) != 0 && error == 0) error = errno;
  ::close(in);
  ok = ok && error == 0;
  if (ok) return true;
  if (FileOpFault(TFileOp::kDelete, to) == 0) ::unlink(to.c_str());
  errno = error != 0 ? error : EIO;
  return false;
}
