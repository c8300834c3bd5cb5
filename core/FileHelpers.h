#pragma once
// Files and folders: existence, copies that keep their file times, deleting
// folder contents, the shell's delete, file times on the FAT grid, PLC file
// dates and the CRC-32 of whole files. Paths are system paths (see
// platform/win/Paths.h).

#include <cstdint>
#include <string>

#include "platform/win/FileCopy.h"
#include "platform/win/FileIo.h"
#include "platform/win/FileTime.h"

// True when the file or folder exists.
bool PathExists(const std::string& path);
// True when the file or folder exists under its very name, not only under a
// name of another letter case (ToNativeOwnPath, Paths.h): the program's own
// file is there.
bool OwnPathExists(const std::string& path);

// How large a source a copy takes: each caller names it, beside whether a
// stop may end the copy (TCopyStop, FileCopy.h).
enum class TCopySize {
  // Any size: the user's own files and the backups a save carries.
  kAny,
  // A file of the web tree sent to the PLC: at most PLC_MAX_FILE_SIZE
  // (CommLoop.h), its size known before it is read. A larger source fails
  // before anything is written, its reason that limit (UI text 7773); so does
  // a source whose size reads 0 but which is not empty (a file of the
  // kernel's, under /proc), whose bytes no size check covers (UI text 7790).
  kPlcFile,
};

// Copies `source` to `destination` with the source's creation and last-write
// times rounded down to even seconds; the source is only read, its times left
// as they are.
// Results: 3 for an empty source name; 2 when `copyAlways` is clear and the
// destination exists (nothing done); 1 when copied; 0 when a step failed.
// With `copyAlways` set an existing destination is replaced (the copy keeps
// its mode and group, CopyModeAndGroupOf in FileIo.h). The destination is the file of
// its very name: one whose name differs in letter case only is another file,
// which stays as it is beside the copy (ToNativeOwnPath, Paths.h). The copy goes to a temporary file
// beside the destination which is renamed over it at the end, so a failed
// copy leaves an old destination whole. The caller chooses how large a
// source the copy takes (`size`) and whether a stop asked of the program may
// end it (`stop`, FileCopy.h): a step of a save never; a compile's copies at
// their next piece, as failed with the last error EINTR and no message, for
// the caller to tell as its run's stop. Any
// other failure is reported to the host's message window (ReportHostMessage,
// HostEnvironment.h) as UI text 7077 with
// the system's error text in parentheses, the source name as its source; when
// the source was read and the destination's folder did not take the file, the
// parentheses name that folder too (UI text 7521). A source that is no file
// (a pipe, a socket, a device) is never opened, waited for or read: the copy
// fails at once, its reason "it is not a file" (UI text 7603).
int CopyFileKeepTime(const std::string& source, const std::string& destination, bool copyAlways, TCopySize size,
                     TCopyStop stop);
// The copy that always replaces: true when it succeeded.
bool CopyFileKeepTime(const std::string& source, const std::string& destination, TCopySize size, TCopyStop stop);
// Why the calling thread's last CopyFileKeepTime that failed did, as its
// message said it in parentheses; empty after a copy that a stop ended, and
// until a copy failed.
std::string LastCopyFailureReason();

// The path with the letter case of each name that exists as the file system
// spells it, its separators as they were: writers address the pictures'
// folder "IMAGES" as "images\\", and a message names the folder the user sees.
std::string SpeltAsOnDisk(const std::string& path);

// The system's text for the calling thread's last error, without its line
// end (and cut to a length a message can carry): the reason a message gives
// in parentheses. Empty when the system has none.
std::string LastErrorReason();

// Why the file `path` could not be read, after a read failed with the
// system's `error`: a pipe, socket or device in its place is told as no file
// (the readers never open one), a file over the read's `limit` (EFBIG) as
// larger than such a file can be (UI text 7771), anything else with the
// system's text.
std::string ReadFailureReason(int error, const std::string& path, std::uint64_t limit);

// True for the name of a temporary file that this program's own writers make
// beside the file they write, and rename over it once it is whole: "NAME" +
// kWriterTempMark (FileIo.h) + letters, digits and '_' (WriteFileReplacing,
// WriteDerivedFile, CopyFileKeepTime). A user's file such as "report.tmp1"
// does not carry the mark. One that is left was never renamed (the run that
// wrote it was killed, or the machine went down): its file holds its old
// content, and the temporary file is of no use.
bool IsOwnTemporaryFileName(const std::string& name);

// Deletes the files of `folder` (a system path) whose names
// IsOwnTemporaryFileName accepts, with `recursive` in its sub-folders too
// (links to folders are not followed), but not those of a run that is still
// alive (TemporaryFileWriterRuns, FileIo.h): it may be writing them. Answers how many it deleted; a file
// that cannot be deleted is left.
int RemoveOwnTemporaryFiles(const std::string& folder, bool recursive);

// Deletes every file and every sub-folder with its content inside the folder
// (with or without a trailing backslash), except entries whose names begin
// with '.'; the folder itself stays. Failures are silent. Links are deleted,
// never followed.
void DeleteDirTree(const std::string& folder);

// The shell's delete on one path or on several separated by NULs (wildcards
// allowed in the last component): silent, into the recycle bin unless
// `permanent` is set. True when everything named was deleted.
bool DeletePathToRecycle(const std::string& paths, bool permanent);

// Opens the file for writing, makes the seconds of its creation and last-write
// times even (the odd second loses one second; fractions stay), writes them
// back (last access unchanged) and returns the three times as they now are
// (null pointers skip one). False when the file cannot be opened for writing;
// a pipe or a device is never opened (CreateFileA), so its times stay.
bool RoundFileTimesToFat(const std::string& fileName, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);

// A PLC file date (year - 1900, month, day, hour, minute, second) as a
// FILETIME of that moment with milliseconds 0; 0 when the parts name no date.
FILETIME PlcDateToFileTime(const unsigned char date[6]);

// The CRC-32 of the file's bytes, as many as it holds when opened (a file of
// the kernel's under /proc holds none); 0 when it cannot be opened. A stop
// asked (StopRequestSignal) ends the read: the CRC is then of the bytes read.
std::uint32_t FileCrc32(const std::string& fileName);
