#include "core/save/PathContent.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "base/Crc.h"
#include "core/FileHelpers.h"
#include "platform/win/FileIo.h"
#include "platform/win/Paths.h"

namespace {

// The print's lines of the entries of the folder (its system path `folder`,
// its native path `native`) below `prefix`, by name: a link by its target and
// a pipe or a socket by its kind, neither opened. False at the first entry
// that cannot be read, which `fault` names.
bool ListFolder(const std::string& folder, const std::filesystem::path& native, const std::string& prefix,
                std::map<std::string, std::string>& lines, TPathFault& fault) {
  namespace fs = std::filesystem;
  std::vector<TFolderEntry> entries;
  std::error_code ec;
  if (!ListFolderEntries(native, entries, ec)) {
    fault = {folder, ec.value()};
    return false;
  }
  for (const TFolderEntry& entry : entries) {
    const std::string path = folder + "\\" + entry.name;
    const std::string key = prefix + entry.name;
    if (entry.kind == fs::file_type::directory) {
      lines[key] = key + "/\n";
      if (!ListFolder(path, entry.native, key + "/", lines, fault)) return false;
      continue;
    }
    if (entry.kind == fs::file_type::symlink) {
      lines[key] = key + " -> " + fs::read_symlink(entry.native, ec).string() + "\n";
      if (ec) {
        fault = {path, ec.value()};
        return false;
      }
      continue;
    }
    if (entry.kind != fs::file_type::regular) {
      lines[key] = key + " special\n";
      continue;
    }
    std::string content;
    if (!ReadWholeNativeFile(entry.native.string(), content)) {
      fault = {path, errno};
      return false;
    }
    const TStagedFile file = TStagedFile::Of(content);
    std::ostringstream line;
    line << key << ' ' << file.size << ' ' << std::hex << file.crc << '\n';
    lines[key] = line.str();
  }
  return true;
}

// What the path holds, as HeldBy tells it; `fault` names what kept it from
// being read.
TStagedFile Held(const std::string& path, TPathFault& fault) {
  namespace fs = std::filesystem;
  // A size no file has: what cannot be read matches no content that was read.
  const TStagedFile unreadable{true, ~std::uint64_t{0}, 0};
  std::error_code ec;
  const fs::file_status status = fs::status(ToNativePath(path), ec);
  // A name too long for the system cannot be there; a folder on the way that
  // may not be searched hides what is there.
  if (status.type() == fs::file_type::not_found || ec == std::errc::filename_too_long) return TStagedFile{};
  if (status.type() == fs::file_type::none) {
    fault = {path, ec.value()};
    return unreadable;
  }
  std::string content;
  if (fs::is_directory(status)) {
    // The print starts with a line of its own, so that a folder and a file
    // whose text is the folder's listing differ.
    std::map<std::string, std::string> lines;
    if (!ListFolder(path, ToNativePath(path), std::string(), lines, fault)) return unreadable;
    content = "folder\n";
    for (const auto& [name, line] : lines) content += line;
    return TStagedFile::Of(content);
  }
  if (ReadWholeFile(path, content)) return TStagedFile::Of(content);
  fault = {path, errno};
  return unreadable;
}

std::optional<TPathFault> RemoveFault(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(folder, ec))) return std::nullopt;
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return TPathFault{folder.string(), errno};
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (std::optional<TPathFault> fault = RemoveFault(it->path())) return fault;
  if (ec) return TPathFault{folder.string(), ec.value()};
  return std::nullopt;
}

// SameContent of two entries of the kinds `kindA` and `kindB` (native paths,
// taken as they are).
bool SameEntries(const std::filesystem::path& a, std::filesystem::file_type kindA, const std::filesystem::path& b,
                 std::filesystem::file_type kindB) {
  namespace fs = std::filesystem;
  if (kindA != kindB) return false;
  std::error_code ec;
  switch (kindA) {
    case fs::file_type::regular: {
      std::string first, second;
      return ReadWholeNativeFile(a.string(), first) && ReadWholeNativeFile(b.string(), second) && first == second;
    }
    case fs::file_type::symlink: {
      const fs::path target = fs::read_symlink(a, ec);
      return !ec && target == fs::read_symlink(b, ec) && !ec;
    }
    case fs::file_type::directory: {
      // Each folder's entries by name, with their kinds.
      std::vector<TFolderEntry> first, second;
      if (!ListFolderEntries(a, first, ec) || !ListFolderEntries(b, second, ec) || first.size() != second.size())
        return false;
      for (std::size_t i = 0; i < first.size(); ++i)
        if (first[i].name != second[i].name ||
            !SameEntries(first[i].native, first[i].kind, second[i].native, second[i].kind))
          return false;
      return true;
    }
    case fs::file_type::none:
    case fs::file_type::not_found:
    case fs::file_type::unknown: return false;
    case fs::file_type::block:
    case fs::file_type::character: {
      // A device by its number too.
      struct stat first, second;
      return ::lstat(a.c_str(), &first) == 0 && ::lstat(b.c_str(), &second) == 0 && first.st_rdev == second.st_rdev;
    }
    default: return true;  // a pipe or a socket, by its kind
  }
}

}  // namespace

bool IsWritersTemporaryFile(const std::string& name, std::filesystem::file_type kind) {
  return kind == std::filesystem::file_type::regular && IsOwnTemporaryFileName(name);
}

bool ListFolderEntries(const std::filesystem::path& native, std::vector<TFolderEntry>& entries,
                       std::error_code& error) {
  namespace fs = std::filesystem;
  entries.clear();
  for (fs::directory_iterator it(native, error), end; !error && it != end; it.increment(error)) {
    TFolderEntry entry{it->path().filename().string(), it->path(), it->symlink_status(error).type()};
    if (error) return false;
    if (!IsWritersTemporaryFile(entry.name, entry.kind)) entries.push_back(std::move(entry));
  }
  if (error) return false;
  std::sort(entries.begin(), entries.end(),
            [](const TFolderEntry& x, const TFolderEntry& y) { return x.name < y.name; });
  return true;
}

bool SameContent(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_type kindA = fs::status(ToNativePath(a), ec).type();
  if (ec) return false;
  const fs::file_type kindB = fs::status(ToNativePath(b), ec).type();
  return !ec && SameEntries(ToNativePath(a), kindA, ToNativePath(b), kindB);
}

TStagedFile TStagedFile::Of(const std::string& content) {
  Crc32 crc;
  for (std::size_t done = 0; done < content.size();) {
    const std::size_t piece = std::min<std::size_t>(content.size() - done, 1u << 30);
    crc.Update(content.data() + done, static_cast<std::uint32_t>(piece));
    done += piece;
  }
  return TStagedFile{true, content.size(), crc.Value()};
}

TStagedFile HeldBy(const std::string& path) {
  TPathFault fault;
  return Held(path, fault);
}

std::optional<TPathFault> ReadFaultOf(const std::string& path) {
  TPathFault fault;
  Held(path, fault);
  if (fault.path.empty()) return std::nullopt;
  return fault;
}

std::optional<TPathFault> RemoveFaultOf(const std::string& path) { return RemoveFault(ToNativePath(path)); }
