#pragma once
// Why the host could not read a file whole (ReadWholeFile's errno), in the
// words its command line says it with.

#include <cstdint>
#include <string>

// "it is a folder, not a file" (EISDIR), "it is not a file" (EINVAL: a pipe,
// a socket or a device), "it is larger than LIMIT, more than such a file
// can be" (EFBIG, the limit the read was given), "the run was stopped"
// (ECANCELED), else the system's text of the error.
std::string FileReadProblem(int error, std::uint64_t limit);

// A size in bytes as people read it: "4 MiB", "64 MiB", "1.5 KiB", "12 bytes".
std::string SizeText(std::uint64_t bytes);

// Why `folder` is no project folder, in parentheses after its name: "(it
// does not exist)", "(it is a file; PROJECT is the folder holding
// halvex.prj)", "(it is not a folder; ...)" for a pipe, a socket or a device,
// else the system's reason ("(Permission denied)"). Empty when it is a folder.
std::string NoProjectFolderReason(const std::string& folder);
