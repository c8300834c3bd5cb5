#include "platform/win/ProjectShare.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
std::set<std::string> gModeNoted;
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

// The entries that are still there with the group or the mode they were
// left with: a temporary file that went with its write (a save's journal)
// or a file written anew since needs no word.
std::vector<TGroupNotKept> StillThere(std::vector<TGroupNotKept> entries) {
  std::erase_if(entries, [](const TGroupNotKept& entry) {
    struct stat st;
    return ::lstat(entry.path.c_str(), &st) != 0 ||
           (entry.modeOnly ? (st.st_mode & 07777) == entry.wantedMode : st.st_gid == entry.wanted);
  });
  return entries;
}

bool StatEntry(int fd, const std::string& native, struct stat& st) {
  return fd >= 0 ? ::fstat(fd, &st) == 0 : ::stat(native.c_str(), &st) == 0;
}

// True when this writer may keep the set-group-id bit of an entry of the
// group `group` through a change of its mode: a member of it, or root.
bool InGroup(gid_t group) {
  if (::geteuid() == 0 || ::getegid() == group) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// An entry of the project left with a mode other than the one it was to take.
void NoteMode(const std::string& native, mode_t wanted, mode_t held, int error) {
  const std::lock_guard<std::mutex> lock(gMutex);
  if (RuleFor(native) == nullptr || !gModeNoted.insert(native).second) return;
  TGroupNotKept entry{native, 0, 0, error};
  entry.modeOnly = true;
  entry.wantedMode = wanted;
  entry.heldMode = held;
  gNotKept.push_back(entry);
}

// The first model file of the rule that covers `native` (for an entry
// written in the place of another, only a rule of every write): its native
// path and status; false when none does, or no model file is there.
bool ModelFor(const std::string& native, bool replacing, std::string& model, struct stat& st) {
  std::vector<std::string> models;
  {
    const std::lock_guard<std::mutex> lock(gMutex);
    const TRule* rule = RuleFor(native);
    if (rule == nullptr || (replacing && rule->scope != TShareScope::kEveryWrite)) return false;
    models = rule->models;
  }
  for (const std::string& candidate : models) {
    if (candidate == native || ::stat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    model = candidate;
    return true;
  }
  return false;
}

// Gives the entry the mode and group of the model of the rule that covers
// it (ModelFor); false when there is none.
bool GiveProjectMode(int fd, const std::string& native, bool replacing) {
  struct stat made;
  const bool known = fd >= 0 ? ::fstat(fd, &made) == 0 : ::lstat(native.c_str(), &made) == 0;
  if (!known || S_ISLNK(made.st_mode)) return false;
  std::string model;
  struct stat st;
  if (!ModelFor(native, replacing, model, st)) return false;
  // A folder keeps the set-group-id bit that it took from its parent, so
  // that what is made in it takes the folder's group in turn.
  SetModeAndGroup(fd, native, BitsFor(st.st_mode, S_ISDIR(made.st_mode)) | (made.st_mode & S_ISGID),
                  WantedGroupOf(model, st.st_gid));
  return true;
}

}  // namespace

void SetProjectModeRule(const std::string& root, const std::vector<std::string>& models, TShareScope scope) {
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

void GiveNewEntryProjectMode(int fd, const std::string& native) { GiveProjectMode(fd, native, false); }

int MakeProjectFolder(const std::string& native) {
  const std::size_t cut = native.find_last_of('/');
  struct stat parent, st;
  std::string model;
  // Only a set-group-id folder of another group than this writer's needs
  // the mode at once, and only then is the process's umask changed, for the
  // one call.
  const bool atOnce = cut != std::string::npos &&
                      ::stat(cut == 0 ? "/" : native.substr(0, cut).c_str(), &parent) == 0 &&
                      (parent.st_mode & S_ISGID) != 0 && !InGroup(parent.st_gid) && ModelFor(native, false, model, st);
  const mode_t mask = atOnce ? ::umask(~BitsFor(st.st_mode, true) & 0777) : 0;
  const int made = ::mkdir(native.c_str(), 0777);
  const int error = errno;
  if (atOnce) ::umask(mask);
  if (made == 0) GiveNewEntryProjectMode(-1, native);
  errno = error;
  return made;
}

bool GiveWrittenEntryProjectMode(int fd, const std::string& native) { return GiveProjectMode(fd, native, true); }

void GiveReplacementModeAndGroup(int fd, const std::string& native, mode_t mode, gid_t group) {
  if (GiveProjectMode(fd, native, true)) return;
  const int grouped =
      fd >= 0 ? ::fchown(fd, static_cast<uid_t>(-1), group) : ::chown(native.c_str(), static_cast<uid_t>(-1), group);
  if (grouped != 0 && errno == EPERM && GiveProjectMode(fd, native, false)) return;
  SetModeAndGroup(fd, native, mode, group);
}

gid_t WantedGroupOf(const std::string& native, gid_t held) {
  const std::lock_guard<std::mutex> lock(gMutex);
  const auto wanted = gWanted.find(native);
  return wanted != gWanted.end() ? wanted->second : held;
}

void SetModeAndGroup(int fd, const std::string& native, mode_t mode, gid_t group) {
  struct stat st;
  if (!StatEntry(fd, native, st)) return;
  // A group or a mode the entry has already is not given again: a writer
  // outside the group of a set-group-id folder would clear that bit with it.
  int groupError = 0;
  if (st.st_gid != group) {
    const int grouped =
        fd >= 0 ? ::fchown(fd, static_cast<uid_t>(-1), group) : ::chown(native.c_str(), static_cast<uid_t>(-1), group);
    groupError = grouped == 0 ? 0 : errno;
    if (!StatEntry(fd, native, st)) return;
  }
  // Only a file left in another group counts; a file system without groups
  // (no file of it can be given one) leaves nothing less shared.
  const bool leftElsewhere = groupError != 0 && groupError != ENOSYS && groupError != EOPNOTSUPP && st.st_gid != group;
  // The group's bits were meant for the project's group: the one the file
  // was left in (the writer's own) gets none of them.
  if (leftElsewhere) mode &= ~static_cast<mode_t>(S_IRWXG);
  const mode_t held = st.st_mode & 07777;
  if (leftElsewhere) Note(native, group, st.st_gid, groupError);
  if (held == mode) return;
  // A folder that keeps the set-group-id bit keeps its group for what is
  // made in it; a writer outside that group would clear the bit with any
  // change of its mode, so the mode stays as it is, and is told.
  if (S_ISDIR(st.st_mode) && (held & S_ISGID) != 0 && !InGroup(st.st_gid)) {
    NoteMode(native, mode, held, EPERM);
    return;
  }
  const int moded = fd >= 0 ? ::fchmod(fd, mode) : ::chmod(native.c_str(), mode);
  // A mode the file system keeps no room for is left; one that this writer
  // may not give (another user's entry) is told.
  if (moded != 0 && errno == EPERM) NoteMode(native, mode, held, EPERM);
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
    std::set<std::string>& noted = entry.modeOnly ? gModeNoted : gNoted;
    noted.erase(entry.path);
    if (!entry.modeOnly) gWanted.erase(entry.path);
    entry.path = to + entry.path.substr(from.size());
    noted.insert(entry.path);
    if (!entry.modeOnly) gWanted[entry.path] = entry.wanted;
  }
}

std::string ModeDigits(mode_t mode) {
  std::string digits(4, '0');
  for (int i = 3; i >= 0; --i, mode >>= 3) digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + (mode & 7));
  return digits;
}

std::string GroupName(gid_t group) {
  struct group entry;
  struct group* found = nullptr;
  char buffer[4096];
  if (::getgrgid_r(group, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) return found->gr_name;
  return std::to_string(group);
}
