/*
 * Turns a file size, a read's errno and a path's stat result into the phrases the command line
 * prints; SizeText supplies the limit in FileReadProblem's EFBIG text, and NoProjectFolderReason
 * returns its text already in parentheses so it can follow the folder's name.
 */
#include "host/sim/FileReadProblem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

std::string SizeText(std::uint64_t bytes) {
  static constexpr const char* kUnits[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
  std::size_t unit = 0;
  std::uint64_t whole = bytes;
  // The loop stops at TiB, so sizes of 1024 TiB or more stay counted in TiB.
  while (whole >= 1024 && unit + 1 < std::size(kUnits)) {
    whole /= 1024;
    ++unit;
  }
  // Exact multiples print with no decimal: 4194304 bytes ends at whole 4 in MiB, and 4 << 20
  // equals the input, so the result is "4 MiB". 1536 bytes gives whole 1 in KiB, but 1 << 10 is
  // 1024, so the fraction path prints "1.5 KiB".
  if (unit == 0 || whole << (10 * unit) == bytes) return std::to_string(whole) + " " + kUnits[unit];
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", static_cast<double>(bytes) / static_cast<double>(1ull << (10 * unit)),
                kUnits[unit]);
  return text;
}

std::string FileReadProblem(int error, std::uint64_t limit) {
  switch (error) {
    case EISDIR: return "it is a folder, not a file";
    case EINVAL: return "it is not a file";
    case EFBIG: return "it is larger than " + SizeText(limit) + ", more than such a file can be";
    case ECANCELED: return "the run was stopped";
    default: return std::strerror(error);
  }
}

std::string NoProjectFolderReason(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0)
    return errno == ENOENT ? " (it does not exist)" : " (" + std::string(std::strerror(errno)) + ")";
  if (S_ISDIR(st.st_mode)) return {};
  return S_ISREG(st.st_mode) ? " (it is a file; PROJECT is the folder holding halvex.prj)"
                             : " (it is not a folder; PROJECT is the folder holding halvex.prj)";
}
