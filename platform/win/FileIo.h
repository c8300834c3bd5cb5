#pragma once
// Whole-file reads and safe whole-file writes at the file-system boundary.
// Paths are system paths (see Paths.h).

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/win/WinTypes.h"

// The mark in the name of every temporary file that this program's writers
// make beside a file they replace: "NAME" + the mark + the writing process's
// id + '_' + letters, digits and '_'. No name a user gives a file carries it,
// so that a sweep of the temporary files a killed run left behind removes
// only ours, and the id tells which run made it, so that the sweep spares the
// files that a run still alive is writing.
inline constexpr std::string_view kWriterTempMark = ".~tarnwell~";

// True when the temporary file's name (kWriterTempMark) names a process that
// still runs: its writer may be in the middle of it. False for a name without
// a process id (made before names carried one), for a process that ended and
// for this process (whose sweeps run between its writes).
bool TemporaryFileWriterRuns(std::string_view name);

// A name for a writer's temporary file beside the file `name`: `name` +
// kWriterTempMark + this process's id, '_' and six letters or digits, another
// at each call.
std::string WriterTemporaryName(const std::string& name);

// Forces the file's content to the disk (fsync). False when it cannot be
// opened or flushed.
bool FlushFile(const std::string& path);
// The same for a native path, taken as it is.
bool FlushNativeFile(const std::string& native);

// Opens the file at the native path `native` as open(2) does with `flags`
// (and `mode` for a file it creates), but only a regular file: a folder fails
// with EISDIR; a pipe, a socket or a device with EINVAL, without waiting for
// anything (a pipe seen as one is not opened at all, so that its other end
// never takes this for a reader or a writer; one put there meanwhile is
// opened without waiting, seen and closed). The descriptor is a blocking one,
// as open(2) gives it; -1 with errno set on failure.
int OpenRegularFile(const std::string& native, int flags, mode_t mode = 0666);

// The most a project, page, settings, registry or string-table file can hold
// that is read whole: far beyond any such file a person makes (the largest
// project files are a few MiB), so that a file of another kind in its place (a
// disk image, a sparse file of gigabytes) is refused before it fills the memory.
inline constexpr std::uint64_t kLargestDocumentFile = std::uint64_t{64} << 20;

// Whether a stop asked of the program ends a whole read, chosen by its caller
// as a copy's is (TCopyStop, FileCopy.h).
enum class TReadStop {
  // The read runs to its end whatever is asked: a step of a save, of its
  // proofs or of a recovery, and every load whose end the run needs.
  kFinishes,
  // A stop ends the read before its next piece (ECANCELED): only for a caller
  // that tells the stop as its run's.
  kEndsAtStop,
};

// Reads the whole file into `out`: at most the size the file has when it is
// opened (a file of the kernel's, such as those under /proc, whose size is 0,
// reads as empty; bytes added meanwhile are not read), in pieces. False (and
// `out` unchanged) when it cannot be opened or read; errno tells why: EISDIR
// for a folder, EINVAL for a pipe, a socket or a device, which is never waited
// for (a pipe seen as one is not opened), EFBIG for a file larger than
// `maxSize` (nothing of it read) and, with TReadStop::kEndsAtStop only,
// ECANCELED for a stop asked meanwhile (StopRequestSignal). Each caller names
// the limit of what it reads whole (kLargestDocumentFile for what the program
// parses); a file it only carries or compares is streamed (PathContent.h).
bool ReadWholeFile(const std::string& path, std::string& out, std::uint64_t maxSize, TReadStop stop);
// The same for a native path, taken as it is: a backslash in it is a letter
// of a name (a user's file "a\\b.txt"), not a separator.
bool ReadWholeNativeFile(const std::string& native, std::string& out, std::uint64_t maxSize, TReadStop stop);

// Gives the file or folder `path` the permission bits of `model` and, where
// the user may set it, its group: what a file put in the place of another
// keeps of it, so that those who could read the old one read the new one.
// In the compile's output the file takes the project's instead, and so it
// does in a project where the user may not give the old one's group
// (GiveReplacementModeAndGroup in ProjectShare.h).
// False (nothing changed) when `model` cannot be examined. Where the user
// may not give the group, the file stays in its own without the group's
// bits; a mode the file system keeps no room for stays as it was: the file
// is whole all the same.
bool CopyModeAndGroupOf(const std::string& path, const std::string& model);
// The same for native paths, taken as they are.
bool CopyNativeModeAndGroupOf(const std::string& native, const std::string& nativeModel);

// Takes from the file `path` (its own name) the permission bits that the file
// `model` lacks: a backup reads for no one who may not read the file it backs
// up. False (nothing changed) when either cannot be examined or the mode
// cannot be set.
bool LimitModeToThatOf(const std::string& path, const std::string& model);

// Writes `size` bytes as the file's new content: the bytes go to a temporary
// file in the same folder ("NAME" + kWriterTempMark + the process id, '_' and
// six letters or digits),
// which is flushed and renamed over the old file, so a failed write leaves the
// old file whole. The new file keeps the old one's mode and group
// (CopyModeAndGroupOf); a file that was not there gets the mode of a file created
// under the umask, or in a project those of its project file
// (ProjectShare.h). False when anything fails (errno tells why); the
// temporary file is then removed.
bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size);
// The same for a content given in pieces, written one after the other.
bool WriteFileReplacing(const std::string& path, std::span<const std::string_view> pieces);
// The same, where a file that was not there takes the mode and group of the
// file `newFileModel` (CopyModeAndGroupOf) instead of those the umask gives: a file
// new in a project reads for whoever reads the project. A model that cannot
// be examined leaves the umask's.
bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size, const std::string& newFileModel);

// Writes `size` bytes as the file's whole content in place (created, or
// truncated and rewritten), without a temporary file or a flush to disk: for
// derived files that are written anew each time, such as a compile's output,
// whose old versions are gone before they are written. A failed write
// removes the file, so that none is left short or empty; false when anything
// fails.
bool WriteFileInPlace(const std::string& path, const void* data, std::size_t size);

// The same, and the written file's times as GetFileTime gives them (taken
// from the open file after the last byte, so no second open is needed).
struct WrittenFileTimes {
  FILETIME creation{};
  FILETIME lastAccess{};
  FILETIME lastWrite{};
};
bool WriteFileInPlace(const std::string& path, const void* data, std::size_t size, WrittenFileTimes& times);
// The same for the entry `name` (taken as it is) of a folder held open (a
// descriptor, O_PATH is enough); errno tells why it failed.
bool WriteFileInPlaceAt(int folderFd, const std::string& name, const void* data, std::size_t size,
                        WrittenFileTimes& times);

// Writes `size` bytes as the file's new content through a temporary file
// beside it ("NAME" + kWriterTempMark + the process id, '_' and six letters or digits) that is
// renamed over it, without a flush to disk: for derived files, such as a
// compile's output, of which a failed write must leave the old file whole and
// no short one. The new file keeps the old one's mode and group
// (CopyModeAndGroupOf); a new one in a project takes those of its project file
// (ProjectShare.h). The entry `name` of a folder held open (AT_FDCWD: a path); its
// times as GetFileTime gives them. False when anything fails (errno tells
// why); the temporary file is then removed.
bool WriteDerivedFileAt(int folderFd, const std::string& name, const void* data, std::size_t size,
                        WrittenFileTimes& times);
// The same by a system path; the file is the one of the path's own name
// (ToNativeOwnPath): one whose name differs in letter case only is another
// file and stays as it is.
bool WriteDerivedFile(const std::string& path, const void* data, std::size_t size, WrittenFileTimes& times);

// Appends bytes to a file, creating it when missing. False when it cannot be
// opened or written.
bool AppendToFile(const std::string& path, const void* data, std::size_t size);
