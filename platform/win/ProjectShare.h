#pragma once
// The mode and group of what the program makes in a project. A project that
// a group of users shares lies in folders of that group, its project file
// readable and writable by the group (0660) and by no one else; what the
// program creates there (the compile's web files and folders, the password
// file, the page files, the settings and texts files) takes the project
// file's group and mode bits, not those of the writer's umask and primary
// group, so that each member may read and replace what another made, and no
// one outside the group reads the users and their passwords. A folder takes
// the same bits with search (x) wherever it may be read.
//
// Where the group cannot be given (a writer who is not in it, EPERM), the
// file stays in the group it got and the fault is noted: the file is whole,
// but those who share the project may not use it, so the run tells which file
// stays in which group (TakeGroupsNotKept). The group bits are then given to
// no one: they were meant for the project's group, not for the one the file
// was left in.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

// What a rule covers: the entries the program creates, or every file it
// writes, also one that replaces an older file (whose mode and group are
// then not kept): the compile's output, which is the program's own and
// holds the password file, never gives anyone more than the project file.
enum class TShareScope { kNewEntries, kEveryWrite };

// From now on, what the program creates below the folder `root` (a system
// path) takes the mode and group of the first of `models` (system paths)
// that is a file, in place of what an earlier call said for that folder.
// Below folders of several calls, the innermost one's rule holds. An empty
// root ends every rule.
void SetProjectModeRule(const std::string& root, const std::vector<std::string>& models,
                        TShareScope scope = TShareScope::kNewEntries);

// Gives the entry just created at the native path `native` (open as `fd`;
// -1: by its path) the project's mode and group when the rule covers it (a
// folder with search, as its kind tells). Nothing happens outside the
// project, or when no model file is there.
void GiveNewEntryProjectMode(int fd, const std::string& native);

// Makes the folder at the native path `native` (mkdir's answer, errno set
// on failure) and gives it the project's mode and group
// (GiveNewEntryProjectMode). In a set-group-id folder of a group that this
// writer is not in, it is made with the project's mode at once: a change of
// its mode afterwards would clear the bit that keeps what is made in it in
// that group.
int MakeProjectFolder(const std::string& native);

// Gives the file or folder at the native path `native` (open as `fd`; -1:
// by its path), which is written in the place of an older one or was there,
// the project's mode and group when a rule of TShareScope::kEveryWrite
// covers it and its model file is there; true then. False elsewhere: the
// writer keeps the old entry's mode and group.
bool GiveWrittenEntryProjectMode(int fd, const std::string& native);

// Gives the file or folder at the native path `native` (open as `fd`; -1: by
// its path), written in the place of an older one, that one's mode `mode`
// and group `group` (SetModeAndGroup). In the compile's output it takes the
// project's instead (GiveWrittenEntryProjectMode), and so it does in a project where
// this writer may not give the old one's group (one that an outsider's run
// left it in): the project's group is the one to keep, not an outsider's.
void GiveReplacementModeAndGroup(int fd, const std::string& native, mode_t mode, gid_t group);

// The group the entry at the native path `native` is to have: the one this
// run could not give it (the project file after its own save, by a writer
// outside the project's group), else `held`, the one it has. What follows
// the project file then takes the project's group, or is told.
gid_t WantedGroupOf(const std::string& native, gid_t held);

// Gives the entry (open as `fd`; -1: by its native path) the group `group`
// and the mode bits `mode`. The group goes first, since its change clears
// the set-id bits that the mode then sets again. A group or a mode the entry
// has already is not given again. A group that cannot be given is noted
// (TakeGroupsNotKept), and so is a mode: one of another user's entry, or of a
// set-group-id folder of a group this writer is not in, whose bit a change of
// its mode would clear (it keeps its mode then). A mode that the file system
// keeps no room for is left.
void SetModeAndGroup(int fd, const std::string& native, mode_t mode, gid_t group);

// A file or folder left in another group than the one it was to take, or
// (modeOnly) with another mode: one that this writer may not change (another
// user's), or a set-group-id folder of a group this writer is not in, whose
// bit a change of its mode would clear.
struct TGroupNotKept {
  std::string path;  // native
  gid_t wanted = 0;
  gid_t held = 0;
  int error = 0;
  bool modeOnly = false;
  mode_t wantedMode = 0;
  mode_t heldMode = 0;
};
// The entries noted since the last call, once each, in their order.
std::vector<TGroupNotKept> TakeGroupsNotKept();
// How many entries are noted and not yet taken, and those from the index
// `first` on: a command that tells its own (a compile) reads them without
// taking them from the run's last word.
std::size_t GroupsNotKeptCount();
std::vector<TGroupNotKept> GroupsNotKeptFrom(std::size_t first);
// The entries noted at or below the native path `from` now lie below `to`
// (a staged file renamed into its place): their notes follow them.
void MoveGroupNotes(const std::string& from, const std::string& to);
// A mode as its four octal digits ("2770", "0600").
std::string ModeDigits(mode_t mode);
// The name of a group, or its number when it has none.
std::string GroupName(gid_t group);
