/*
 * Holds the test fault state behind one mutex: an optional recorder, an armed fault with its
 * operation number, extra failing numbers, an error, the running count and a path fragment to stop
 * at. The Arm, Disarm and Set functions change that state and recompute gFileOpsCounted, the flag
 * the inline FileOpFault checks read so that CountFileOp runs only while something is armed.
 * CountFileOp records each operation, numbers it, and decides whether it goes on, fails with an
 * errno, ends the process or stops it. The At and OnFd variants first turn a folder descriptor
 * plus name, or a descriptor, into a path.
 */
#include "platform/win/FileFault.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <mutex>
#include <utility>

std::atomic<bool> gFileOpsCounted{false};

namespace {

std::mutex gLock;
std::vector<TFileOpRecord>* gRecorder = nullptr;
TFileOpFault gFault = TFileOpFault::kNone;
bool gFaultArmed = false;
std::uint64_t gFaultAt = 0;
std::vector<std::uint64_t> gFailing;  // more operations that fail
int gFaultError = 0;
std::uint64_t gCount = 0;
std::string gStopAtPath;  // the path fragment of ArmFileOpStopAtPathForTests

// Called with the lock held.
void UpdateCounted() {
  // The flag stays on while any of the three is set; for example, disarming the fault while a
  // recorder is set keeps counting.
  gFileOpsCounted.store(gFaultArmed || gRecorder != nullptr || !gStopAtPath.empty(), std::memory_order_relaxed);
}

// The native path of an open descriptor, as the system names it.
std::string PathOfFd(int fd) {
  std::array<char, PATH_MAX> buffer{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  // readlink writes no terminator, so the returned length bounds the string. Where the link cannot
  // be read, a placeholder naming the descriptor is recorded instead.
  const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size() - 1);
  if (length < 0) return "descriptor " + std::to_string(fd);
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::string InFolder(int folderFd, std::string_view name) {
  // AT_FDCWD, an empty name or an absolute name is kept exactly as given.
  if (folderFd == AT_FDCWD || name.empty() || name.front() == '/') return std::string(name);
  return PathOfFd(folderFd) + "/" + std::string(name);
}

}  // namespace

std::string DescribeFileOp(const TFileOpRecord& op) {
  switch (op.kind) {
    case TFileOp::kCreate: return "creation of " + op.path;
    case TFileOp::kWrite: return "write to " + op.path;
    case TFileOp::kFlush: return "flush of " + op.path;
    case TFileOp::kRename: return "rename of " + op.path + " to " + op.target;
    case TFileOp::kDelete: return "deletion of " + op.path;
    case TFileOp::kMakeFolder: return "creation of the folder " + op.path;
    case TFileOp::kRemoveFolder: return "removal of the folder " + op.path;
  }
  // Reached only for a value outside the enumeration.
  return op.path;
}

int DefaultFileOpError(TFileOp kind) noexcept {
  switch (kind) {
    case TFileOp::kCreate:
    case TFileOp::kWrite: return ENOSPC;
    case TFileOp::kFlush: return EIO;
    default: return EPERM;
  }
}

void ArmFileOpFaultForTests(TFileOpFault fault, std::uint64_t op, int error) noexcept {
  const std::lock_guard<std::mutex> lock(gLock);
  gFault = op == 0 ? TFileOpFault::kNone : fault;
  gFaultArmed = true;
  gFaultAt = op;
  gFailing.clear();
  gFaultError = error;
  // Resetting the count makes `op` number the operations from 1 after this call.
  gCount = 0;
  UpdateCounted();
}

void ArmFileOpFailuresForTests(std::initializer_list<std::uint64_t> ops, int error) {
  ArmFileOpFaultForTests(TFileOpFault::kNone, 0, error);
  const std::lock_guard<std::mutex> lock(gLock);
  // Each listed number fails as kFail, on top of the kNone state just armed with a fresh count.
  gFailing.assign(ops.begin(), ops.end());
}

void ArmFileOpStopAtPathForTests(std::string fragment) {
  const std::lock_guard<std::mutex> lock(gLock);
  gStopAtPath = std::move(fragment);
  UpdateCounted();
}

void DisarmFileOpFaultForTests() noexcept {
  const std::lock_guard<std::mutex> lock(gLock);
  gFault = TFileOpFault::kNone;
  gFailing.clear();
  // The count and the recorder are left alone, so FileOpCountForTests still reports the finished
  // run.
  gFaultArmed = false;
  UpdateCounted();
}

void SetFileOpRecorderForTests(std::vector<TFileOpRecord>* ops) noexcept {
  const std::lock_guard<std::mutex> lock(gLock);
  gRecorder = ops;
  gCount = 0;
  UpdateCounted();
}

std::uint64_t FileOpCountForTests() noexcept {
  const std::lock_guard<std::mutex> lock(gLock);
  return gCount;
}

int CountFileOp(TFileOp kind, std::string_view path, std::string_view target) {
  const std::lock_guard<std::mutex> lock(gLock);
  if (gRecorder != nullptr) gRecorder->push_back({kind, std::string(path), std::string(target)});
  // The stop is one-shot: it is cleared before the raise, so the continued process does not stop
  // again. The operation is then numbered as usual.
  if (!gStopAtPath.empty() && path.find(gStopAtPath) != std::string_view::npos) {
    gStopAtPath.clear();
    UpdateCounted();
    ::raise(SIGSTOP);
  }
  // Armed with op 0 the fault is kNone, so a halt always has a first operation.
  const std::uint64_t n = ++gCount;
  const bool failing = std::find(gFailing.begin(), gFailing.end(), n) != gFailing.end();
  // Worked example: with kHalt at 3, operations 1 and 2 go on and 3, 4, 5 and so on fail; with
  // kFail at 3, only operation 3 fails. With failures {2, 5}, gFaultAt is 0, which no number
  // reaches, so only 2 and 5 fail.
  if (!failing && n != gFaultAt && !(gFault == TFileOpFault::kHalt && n > gFaultAt)) return 0;
  // A listed number fails as kFail whatever fault is armed.
  const TFileOpFault fault = failing ? TFileOpFault::kFail : gFault;
  // A process ended here leaves the files as a kill at this moment would:
  // nothing is flushed, no destructor runs.
  if (fault == TFileOpFault::kExit) ::_exit(kFileOpExitCode);
  if (fault == TFileOpFault::kStop) {
    ::raise(SIGSTOP);
    // Once continued, the operation goes on normally.
    return 0;
  }
  if (fault == TFileOpFault::kNone) return 0;
  // Both kFail and kHalt reach here, with the test's error or the default for the operation's
  // kind.
  const int error = gFaultError != 0 ? gFaultError : DefaultFileOpError(kind);
  errno = error;
  return error;
}

int CountFileOpAt(TFileOp kind, int folderFd, std::string_view name, std::string_view target) {
  // The target is resolved in the same folder only when given, so an empty target stays empty
  // instead of becoming the folder's path.
  return CountFileOp(kind, InFolder(folderFd, name), target.empty() ? std::string() : InFolder(folderFd, target));
}

int CountFileOpOnFd(TFileOp kind, int fd) { return CountFileOp(kind, PathOfFd(fd), {}); }
