#pragma once
// The one loop that copies a file's bytes: from one open file to another, a
// piece at a time, so that a file of any size takes little memory. Every copy
// of the program goes through it (CopyFileKeepTime, a move across file
// systems, the recycle bin on another file system); its caller chooses
// whether a stop asked of the program (StopRequest.h) may end it.

#include <sys/stat.h>

#include <string>

// Whether a stop asked of the program ends a copy.
enum class TCopyStop {
  // The copy runs to its end whatever is asked: a step of a save, of a move,
  // of a deletion, or of the user's own edit, whose end the run needs to
  // close as always.
  kFinishes,
  // A stop ends the copy before its next piece: the long copies of a compile
  // or a build, which tell the stop as their run's, and the copies a loading
  // may give up. How large a source a copy takes is chosen apart from this
  // (TCopySize, FileHelpers.h).
  kEndsAtStop,
};

// How a copy ended.
enum class TCopyEnd {
  kDone,
  kSourceFailed,       // the source could not be read (errno tells why)
  kDestinationFailed,  // the destination did not take a piece (errno tells why)
  kStopped,            // a stop ended it (TCopyStop::kEndsAtStop only); errno EINTR
};

// Copies what the open descriptor `in` holds, from its position to its end
// but no more than the size it had when the copy began (a file that grows
// meanwhile, or one of /proc, is not read on), to the open descriptor `out`
// at its position, in pieces of up to 4 MiB (no
// larger than the file). Each piece is written whole (WriteAllToFd, FdWrite.h:
// the write faults and the disk's room of WriteFault.h hold for it); a read or
// a write that a signal interrupted goes on. With TCopyStop::kEndsAtStop a
// stop asked before a piece ends the copy there. What was written stays: the
// caller removes a copy that did not end kDone.
TCopyEnd CopyFileBytes(int in, int out, TCopyStop stop);

// Copies the regular file at the native path `from` to a new file at the
// native path `to`, never replacing one (EEXIST), with the mode and times of
// `st` (what lstat told of `from`). A pipe, a socket or a device put in
// `from`'s place meanwhile is neither waited for nor read (OpenRegularFile,
// FileIo.h). False, with errno set and the new file removed again, when a
// step failed or a stop ended the copy (TCopyStop::kEndsAtStop, errno EINTR).
bool CopyToNewFile(const std::string& from, const std::string& to, const struct stat& st, TCopyStop stop);
