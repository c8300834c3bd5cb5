#include "platform/win/ProjectShare.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <set>

#include "platform/win/Paths.h"

namespace {

struct TRule {
  std::string root;  // native, ending in '/'
  std::vector<std::string> models;
  TShareScope scope = TShareScope::kNewEntries;
};

std::mutex gMutex;
// One rule a folder: the host project's folder, and for a project shared
// through the host's global folder also that folder and the compile's output.
std::vector<TRule> gRules;
std::vector<TGroupNotKept> gNotKept;
std::set<std::string> gNoted;
// The group each noted entry was to take, by its native path, kept after
// the notes are told: the project file that this run's own save could not
// give its group still stands for that group (WantedGroupOf).
std::map<std::string, gid_t> gWanted;

// The model's bits for a new file, or for a folder with search wherever it
// may be read.
mode_t BitsFor(mode_t model, bool folder) {
  const mode_t bits = model & 0777;
  if (!folder) return bits & 0666;
  return bits | ((bits & 0444) >> 2);
}

// The rule of the innermost folder that holds `native`, or is it (a rule's
// folder made anew takes its own rule); null outside every project folder.
// Called with gMutex held.
const TRule* RuleFor(const std::string& native) {
  const TRule* found = nullptr;
  for (const TRule& rule : gRules) {
    const bool within = native.compare(0, rule.root.size(), rule.root) == 0 ||
                        native.compare(0, std::string::npos, rule.root, 0, rule.root.size() - 1) == 0;
    if (within && (found == nullptr || rule.root.size() > found->root.size())) found = &rule;
  }
  return found;
}

// Only what lies in the project is noted: a file of the host's own (its
// registry) is shared with no one.
void Note(const std::string& native, gid_t wanted, gid_t held, int error) {
  const std::lock_guard<std::mutex> lock(gMutex);
  if (RuleFor(native) == nullptr) return;
  if (gNoted.insert(native).second) gNotKept.push_back({native, wanted, held, error});
  gWanted[native] = wanted;
}

// The entries that are still there: a temporary file that went with its
// write (a save's journal) needs no word.
std::vector<TGroupNotKept> StillThere(std::vector<TGroupNotKept> entries) {
  std::erase_if(entries, [](const TGroupNotKept& entry) {
    struct stat st;
    return ::lstat(entry.path.c_str(), &st) != 0;
  });
  return entries;
}

// Gives the entry the mode and group of the first model of the rule that
// covers it (for an entry written in the place of another, only a rule of
// every write); false when none does, or no model file is there.
bool ShareEntry(int fd, const std::string& native, bool replacing) {
  struct stat made;
  const bool known = fd >= 0 ? ::fstat(fd, &made) == 0 : ::lstat(native.c_str(), &made) == 0;
  if (!known || S_ISLNK(made.st_mode)) return false;
  std::vector<std::string> models;
  {
    const std::lock_guard<std::mutex> lock(gMutex);
    const TRule* rule = RuleFor(native);
    if (rule == nullptr || (replacing && rule->scope != TShareScope::kEveryWrite)) return false;
    models = rule->models;
  }
  for (const std::string& model : models) {
    struct stat st;
    if (model == native || ::stat(model.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A folder keeps the set-group-id bit that it took from its parent, so
    // that what is made in it takes the folder's group in turn.
    GiveModeAndGroup(fd, native, BitsFor(st.st_mode, S_ISDIR(made.st_mode)) | (made.st_mode & S_ISGID),
                     WantedGroupOf(model, st.st_gid));
    return true;
  }
  return false;
}

}  // namespace

void ShareWithProject(const std::string& root, const std::vector<std::string>& models, TShareScope scope) {
  const std::lock_guard<std::mutex> lock(gMutex);
  if (root.empty()) {
    gRules.clear();
    return;
  }
  TRule rule;
  rule.root = ToNativePath(root);
  if (rule.root.back() != '/') rule.root += '/';
  for (const std::string& model : models) rule.models.push_back(ToNativePath(model));
  rule.scope = scope;
  std::erase_if(gRules, [&](const TRule& held) { return held.root == rule.root; });
  gRules.push_back(std::move(rule));
}

void ShareNewEntry(int fd, const std::string& native) { ShareEntry(fd, native, false); }

bool ShareWrittenEntry(int fd, const std::string& native) { return ShareEntry(fd, native, true); }

void KeepModeAndGroup(int fd, const std::string& native, mode_t mode, gid_t group) {
  if (ShareEntry(fd, native, true)) return;
  const int grouped =
      fd >= 0 ? ::fchown(fd, static_cast<uid_t>(-1), group) : ::chown(native.c_str(), static_cast<uid_t>(-1), group);
  if (grouped != 0 && errno == EPERM && ShareEntry(fd, native, false)) return;
  GiveModeAndGroup(fd, native, mode, group);
}

gid_t WantedGroupOf(const std::string& native, gid_t held) {
  const std::lock_guard<std::mutex> lock(gMutex);
  const auto wanted = gWanted.find(native);
  return wanted != gWanted.end() ? wanted->second : held;
}

void GiveModeAndGroup(int fd, const std::string& native, mode_t mode, gid_t group) {
  const int grouped =
      fd >= 0 ? ::fchown(fd, static_cast<uid_t>(-1), group) : ::chown(native.c_str(), static_cast<uid_t>(-1), group);
  const int groupError = grouped == 0 ? 0 : errno;
  struct stat st;
  // Only a file left in another group counts; a file system without groups
  // (no file of it can be given one) leaves nothing less shared.
  const bool leftElsewhere = groupError != 0 && groupError != ENOSYS && groupError != EOPNOTSUPP &&
                             (fd >= 0 ? ::fstat(fd, &st) == 0 : ::stat(native.c_str(), &st) == 0) && st.st_gid != group;
  // The group's bits were meant for the project's group: the one the file
  // was left in (the writer's own) gets none of them.
  if (leftElsewhere) mode &= ~static_cast<mode_t>(S_IRWXG);
  [[maybe_unused]] const int moded = fd >= 0 ? ::fchmod(fd, mode) : ::chmod(native.c_str(), mode);
  if (leftElsewhere) Note(native, group, st.st_gid, groupError);
}

std::vector<TGroupNotKept> TakeGroupsNotKept() {
  const std::lock_guard<std::mutex> lock(gMutex);
  std::vector<TGroupNotKept> taken;
  taken.swap(gNotKept);
  return StillThere(std::move(taken));
}

std::size_t GroupsNotKeptCount() {
  const std::lock_guard<std::mutex> lock(gMutex);
  return gNotKept.size();
}

std::vector<TGroupNotKept> GroupsNotKeptFrom(std::size_t first) {
  const std::lock_guard<std::mutex> lock(gMutex);
  if (first >= gNotKept.size()) return {};
  return StillThere(std::vector<TGroupNotKept>(gNotKept.begin() + static_cast<std::ptrdiff_t>(first), gNotKept.end()));
}

void MoveGroupNotes(const std::string& from, const std::string& to) {
  const std::lock_guard<std::mutex> lock(gMutex);
  for (TGroupNotKept& entry : gNotKept) {
    if (entry.path.compare(0, from.size(), from) != 0 ||
        (entry.path.size() > from.size() && entry.path[from.size()] != '/'))
      continue;
    gNoted.erase(entry.path);
    gWanted.erase(entry.path);
    entry.path = to + entry.path.substr(from.size());
    gNoted.insert(entry.path);
    gWanted[entry.path] = entry.wanted;
  }
}

std::string GroupName(gid_t group) {
  struct group entry;
  struct group* found = nullptr;
  char buffer[4096];
  if (::getgrgid_r(group, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) return found->gr_name;
  return std::to_string(group);
}
