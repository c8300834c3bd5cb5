#include "core/save/ProjectLock.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "core/FileHelpers.h"
#include "core/UiText.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Paths.h"
#include "platform/win/SystemError.h"

namespace {

constexpr int kSavedElsewhereTextId = 7567;  // another program is saving, compiling or opening the project ...
constexpr int kLockUnusableTextId = 7600;    // the lock file %s of the project folder cannot be used: %s
constexpr int kLockFolderTextId = 7601;      // it is a folder, not a file
constexpr int kLockLinkTextId = 7602;        // it is a link, not a file
constexpr int kLockNoFileTextId = 7603;      // it is not a file
constexpr int kWaitForPidTextId = 7604;      // Waiting up to %d seconds for another program (process %d), ...
constexpr int kWaitTextId = 7605;            // Waiting up to %d seconds for another program, ...
constexpr int kLockOwnerTextId = 7756;       // %s; the file belongs to the user %s

constexpr const char* kLockName = ".~tarnwell~lock";

// The user owning the file `path` ("name (uid N)", or "uid N" without a
// name), when it is not this process's user; empty otherwise.
std::string OtherUserOwning(const std::string& path) {
  struct stat facts {};
  if (::lstat(ToNativePath(path).c_str(), &facts) != 0 || facts.st_uid == ::geteuid()) return std::string();
  const std::string uid = "uid " + std::to_string(facts.st_uid);
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::array<char, 4096> buffer{};
  if (::getpwuid_r(facts.st_uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return uid;
  return std::string(found->pw_name) + " (" + uid + ")";
}

}  // namespace

std::string ProjectLockFile(const std::string& folder) { return folder + kLockName; }

std::string ProjectSavedElsewhere(const std::string& folder) {
  return Format(GetUiText(kSavedElsewhereTextId), ShownPath(folder));
}

std::string ProjectLockUnusable(const std::string& folder, int error) {
  // No lock file, and none could be made: the folder is the cause, which the
  // system's reason alone ("Permission denied") does not name.
  constexpr int kFolderRefusedTextId = 7690;  // the lock file %s cannot be made: the folder %s may not be written (%s)
  constexpr int kNotMadeTextId = 7691;        // the lock file %s cannot be made in the folder %s (%s)
  const std::string lockFile = ProjectLockFile(folder);
  if (error != EISDIR && error != ELOOP && error != EINVAL && !PathExists(lockFile)) {
    const bool refused = error == EACCES || error == EPERM || error == EROFS;
    return Format(GetUiText(refused ? kFolderRefusedTextId : kNotMadeTextId), ShownPath(lockFile), ShownPath(folder),
                  ErrnoText(error));
  }
  std::string reason;
  switch (error) {
    case EISDIR: reason = GetUiText(kLockFolderTextId); break;
    case ELOOP: reason = GetUiText(kLockLinkTextId); break;
    case EINVAL: reason = GetUiText(kLockNoFileTextId); break;
    default: reason = ErrnoText(error);
  }
  // Another user's lock file that this user may neither open nor delete (a
  // folder with the sticky bit protects it): its owner is the one to ask.
  if (const std::string owner = OtherUserOwning(lockFile); (error == EPERM || error == EACCES) && !owner.empty())
    reason = Format(GetUiText(kLockOwnerTextId), reason, owner);
  return Format(GetUiText(kLockUnusableTextId), ShownPath(lockFile), reason);
}

std::string ProjectLockWaitNotice(const std::string& lockFile, int pid, int waitMs) {
  const std::string folder = ShownPath(lockFile.substr(0, lockFile.rfind('\\') + 1));
  const int seconds = (waitMs + 999) / 1000;
  if (pid > 0) return Format(GetUiText(kWaitForPidTextId), seconds, pid, folder);
  return Format(GetUiText(kWaitTextId), seconds, folder);
}
