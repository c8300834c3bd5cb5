#pragma once
// The size of a file by its name.
//
// Paths are system paths (see platform/win/Paths.h).

#include <cstdint>
#include <string>

// The file's size in bytes; 0 when it cannot be opened.
std::uint64_t GetFileSizeByName(const std::string& fileName);
