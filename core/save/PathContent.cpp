#include "core/save/PathContent.h"

#include <fcntl.h>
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

// The piece a streamed read or comparison takes at a time.
constexpr std::size_t kStreamPiece = std::size_t{1} << 20;

// Reads up to `size` bytes of the open file at its position into `piece`,
// fewer only at its end; 0 when it went, else errno. A read that a signal
// interrupted goes on.
int ReadPiece(int fd, std::string& piece, std::size_t size) {
  piece.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, piece.data() + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  piece.resize(done);
  return 0;
}

// The open regular file (OpenRegularFile) of the native path, its size at the
// open in `size`; -1 with errno set when it cannot be opened.
int OpenToStream(const std::string& native, std::uint64_t& size) {
  const int fd = OpenRegularFile(native, O_RDONLY);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  size = static_cast<std::uint64_t>(st.st_size);
  return fd;
}

// True when the regular files at the native paths `a` and `b` hold the same
// bytes, compared a piece at a time at any size.
bool SameFileBytes(const std::string& a, const std::string& b) {
  std::uint64_t sizeA = 0, sizeB = 0;
  const int first = OpenToStream(a, sizeA);
  if (first < 0) return false;
  const int second = OpenToStream(b, sizeB);
  bool same = second >= 0 && sizeA == sizeB;
  std::string pieceA, pieceB;
  for (std::uint64_t done = 0; same && done < sizeA;) {
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(kStreamPiece, sizeA - done));
    same = ReadPiece(first, pieceA, size) == 0 && ReadPiece(second, pieceB, size) == 0 && pieceA == pieceB &&
           pieceA.size() == size;
    done += size;
  }
  ::close(first);
  if (second >= 0) ::close(second);
  return same;
}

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
    TContentPrint file;
    if (!StreamedPrintOf(entry.native.string(), file)) {
      fault = {path, errno};
      return false;
    }
    std::ostringstream line;
    line << key << ' ' << file.size << ' ' << std::hex << file.crc << '\n';
    lines[key] = line.str();
  }
  return true;
}

// What the path holds, as HeldBy tells it; `fault` names what kept it from
// being read.
TContentPrint Held(const std::string& path, TPathFault& fault) {
  namespace fs = std::filesystem;
  // A size no file has: what cannot be read matches no content that was read.
  const TContentPrint unreadable{true, ~std::uint64_t{0}, 0};
  std::error_code ec;
  const fs::file_status status = fs::status(ToNativePath(path), ec);
  // A name too long for the system cannot be there; a folder on the way that
  // may not be searched hides what is there.
  if (status.type() == fs::file_type::not_found || ec == std::errc::filename_too_long) return TContentPrint{};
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
    return TContentPrint::Of(content);
  }
  TContentPrint file;
  if (StreamedPrintOf(ToNativePath(path), file)) return file;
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
    case fs::file_type::regular: return SameFileBytes(a.string(), b.string());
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

TContentPrint TContentPrint::Of(const std::string& content) {
  Crc32 crc;
  for (std::size_t done = 0; done < content.size();) {
    const std::size_t piece = std::min<std::size_t>(content.size() - done, 1u << 30);
    crc.Update(content.data() + done, static_cast<std::uint32_t>(piece));
    done += piece;
  }
  return TContentPrint{true, content.size(), crc.Value()};
}

bool StreamedPrintOf(const std::string& native, TContentPrint& print) {
  std::uint64_t size = 0;
  const int fd = OpenToStream(native, size);
  if (fd < 0) return false;
  Crc32 crc;
  std::string piece;
  std::uint64_t done = 0;
  int error = 0;
  while (error == 0 && done < size) {
    error = ReadPiece(fd, piece, static_cast<std::size_t>(std::min<std::uint64_t>(kStreamPiece, size - done)));
    if (error == 0 && piece.empty()) break;  // the file shrank meanwhile
    if (error == 0) crc.Update(piece.data(), static_cast<std::uint32_t>(piece.size()));
    done += piece.size();
  }
  ::close(fd);
  if (error != 0) {
    errno = error;
    return false;
  }
  print = TContentPrint{true, done, crc.Value()};
  return true;
}

TContentPrint HeldBy(const std::string& path) {
  TPathFault fault;
  return Held(path, fault);
}

TContentPrint HeldBy(const std::string& path, TPathFault& fault) { return Held(path, fault); }

std::optional<TPathFault> ReadFaultOf(const std::string& path) {
  TPathFault fault;
  Held(path, fault);
  if (fault.path.empty()) return std::nullopt;
  return fault;
}

std::optional<TPathFault> RemoveFaultOf(const std::string& path) { return RemoveFault(ToNativePath(path)); }
