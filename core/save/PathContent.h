#pragma once
// What a path holds, as the save of the project files proves it: a file's
// content or a folder's print by size and CRC-32, two paths alike byte for
// byte, what keeps a path from being read or deleted whole, and the one
// listing of a folder (a page folder above all) that the print, the proof of
// a copy and the recovery share.
//
// Paths are system paths (see platform/win/Paths.h), but for the native ones
// of a folder's entries, which are taken as they are.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

// What a path holds: a file's content or a folder's print, by size and
// CRC-32; `present` is off when nothing is there.
struct TContentPrint {
  bool present = false;
  std::uint64_t size = 0;
  std::uint32_t crc = 0;

  static TContentPrint Of(const std::string& content);
  bool operator==(const TContentPrint&) const = default;
};

// What the regular file at the native path `native` holds, by size and CRC-32
// as TContentPrint::Of gives them: read in pieces, at any size and to its end
// whatever stop is asked (a step of a save, its proof or a recovery), no more
// than the size the file had when it was opened. A pipe, a socket or a device
// is never opened. False, with errno set, when it cannot be read.
bool StreamedPrintOf(const std::string& native, TContentPrint& print);

// What the path holds now: a file's content, a folder's print (the names,
// sizes and checksums of every file below it, the target of each link, the
// writers' temporary files left out), or nothing. What cannot be read, or
// whose existence cannot be told, gets a size no file has.
TContentPrint HeldBy(const std::string& path);

// True when both paths hold the same bytes: two files alike byte for byte,
// or two folders whose entries are alike by name, kind and content (a link
// by its target; a pipe, a socket or a device by its kind, never opened), the
// writers' temporary files aside. False when either cannot be read whole, or
// is not there: what cannot be read is no proven copy of anything.
bool SameContent(const std::string& a, const std::string& b);

// One entry of a folder: its name as it lies there (a backslash, a line
// break or any other byte of it a letter of the name), its native path, and
// its kind as it is (a link not followed).
struct TFolderEntry {
  std::string name;
  std::filesystem::path native;
  std::filesystem::file_type kind = std::filesystem::file_type::none;
};
// True for a writer's temporary file: a file (not a link, a folder or a
// pipe) whose name carries the writers' mark (IsOwnTemporaryFileName).
bool IsWritersTemporaryFile(const std::string& name, std::filesystem::file_type kind);
// The entries of the folder at the native path `native`, by name, the
// writers' temporary files left out: the one listing of a page folder that
// its print, the proof of a copy and the recovery share. False, with
// `error`, when it cannot be listed whole (or is no folder).
bool ListFolderEntries(const std::filesystem::path& native, std::vector<TFolderEntry>& entries, std::error_code& error);

// A path at or below a file or folder of a save that this user cannot use,
// and the system's error (errno).
struct TPathFault {
  std::string path;
  int error = 0;
};
// The first path at or below `path` that keeps HeldBy from reading it whole
// (a file that cannot be opened, a folder that cannot be listed, a path
// whose existence cannot be told); none when it reads, or nothing is there.
std::optional<TPathFault> ReadFaultOf(const std::string& path);
// What the path holds (HeldBy), and in `fault` the path and error that kept
// it from being read (its path left empty when nothing did).
TContentPrint HeldBy(const std::string& path, TPathFault& fault);
// The first folder at or below the folder `path` from which this user may
// not delete entries, so that the folder cannot be deleted whole; none when
// every one allows it, or nothing is there.
std::optional<TPathFault> RemoveFaultOf(const std::string& path);
