#include "core/save/SaveJournal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include "base/Crc.h"
#include "core/FileHelpers.h"
#include "platform/win/FileIo.h"
#include "platform/win/Paths.h"

namespace {

// The second format records what each replaced file held; the first did not.
constexpr const char* kHeader = "Tarnwell save journal 2";
constexpr const char* kFirstHeader = "Tarnwell save journal 1";
constexpr const char* kEnd = "end";
constexpr const char* kMissing = "missing";

std::string Line(const char* key, const TStagedFile& staged) {
  std::ostringstream line;
  line << key << ' ' << staged.size << ' ' << std::hex << staged.crc << '\n';
  return line.str();
}

std::string HeldLine(const char* key, const std::optional<TStagedFile>& held) {
  if (!held) return std::string();
  return held->listed ? Line(key, *held) : std::string(key) + ' ' + kMissing + '\n';
}

bool ReadStaged(std::istringstream& in, TStagedFile& staged) {
  staged.listed = static_cast<bool>(in >> staged.size >> std::hex >> staged.crc >> std::dec);
  return staged.listed;
}

bool ReadOnce(std::istringstream& in, TStagedFile& staged) { return !staged.listed && ReadStaged(in, staged); }

// "missing", or a size and a checksum, and nothing after it.
bool ReadHeld(std::istringstream& in, std::optional<TStagedFile>& held) {
  std::string rest;
  if (held || !std::getline(in >> std::ws, rest)) return false;
  std::istringstream value(rest);
  TStagedFile file;
  if (rest != kMissing && (!ReadStaged(value, file) || !(value >> std::ws).eof())) return false;
  held = file;
  return true;
}

bool ReadPages(std::istringstream& in, TSaveJournal& journal) {
  int existed = -1;
  const bool ok = !journal.pages && (in >> existed) && (existed == 0 || existed == 1);
  journal.pages = true;
  journal.pagesExisted = existed == 1;
  return ok;
}

bool ReadPage(std::istringstream& in, TSaveJournal& journal) {
  TSaveJournal::TPage page;
  const bool ok = journal.pages && ReadStaged(in, page.staged) && in.get() == ' ' && std::getline(in, page.name) &&
                  !page.name.empty();
  journal.pageFiles.push_back(std::move(page));
  return ok;
}

// A name that a line cannot hold as it is (a line break in it, or a carriage
// return that a reader may take for the line's end) stands in a line of its
// own key in hexadecimal, two digits a byte.
bool NameNeedsHex(const std::string& name) { return name.find_first_of("\r\n") != std::string::npos; }

std::string Hex(const std::string& name) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

bool ReadHexPage(std::istringstream& in, TSaveJournal& journal) {
  if (!ReadPage(in, journal)) return false;
  std::string& name = journal.pageFiles.back().name;
  const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1); };
  if (name.size() % 2 != 0) return false;
  std::string plain;
  for (std::size_t i = 0; i < name.size(); i += 2) {
    const int high = digit(name[i]), low = digit(name[i + 1]);
    if (high < 0 || low < 0) return false;
    plain += static_cast<char>(high * 16 + low);
  }
  name = std::move(plain);
  return NameNeedsHex(name);
}

// Each line of a journal by its first word; a word not in the table makes
// the journal unreadable, so that a journal of a later format is left alone.
struct TKeyReader {
  const char* key;
  bool (*read)(std::istringstream& in, TSaveJournal& journal);
};
constexpr TKeyReader kKeyReaders[] = {
    {"file", [](std::istringstream& in, TSaveJournal& j) { return ReadOnce(in, j.file); }},
    {"bak", [](std::istringstream& in, TSaveJournal& j) { return ReadOnce(in, j.bak); }},
    {"big", [](std::istringstream& in, TSaveJournal& j) { return ReadOnce(in, j.big); }},
    {"pages", ReadPages},
    {"page", ReadPage},
    {"page-hex", ReadHexPage},
    {"was-file", [](std::istringstream& in, TSaveJournal& j) { return ReadHeld(in, j.wasFile); }},
    {"was-bak", [](std::istringstream& in, TSaveJournal& j) { return ReadHeld(in, j.wasBak); }},
    {"was-big", [](std::istringstream& in, TSaveJournal& j) { return ReadHeld(in, j.wasBig); }},
    {"was-pages", [](std::istringstream& in, TSaveJournal& j) { return ReadHeld(in, j.wasPages); }},
    {"was-pages.bak", [](std::istringstream& in, TSaveJournal& j) { return ReadHeld(in, j.wasPagesBak); }},
};

// A "was-" line for exactly the files the save replaces, and for "pages\"
// the same as the "pages" line says of it.
bool ReplacedLinesMatch(const TSaveJournal& j) {
  const auto one = [](bool replaced, const std::optional<TStagedFile>& held) { return replaced == held.has_value(); };
  return one(j.file.listed, j.wasFile) && one(j.bak.listed, j.wasBak) && one(j.big.listed, j.wasBig) &&
         one(j.pages, j.wasPages) && one(j.pages, j.wasPagesBak) && (!j.pages || j.wasPages->listed == j.pagesExisted);
}

bool NativeFileHolds(const std::string& native, const TStagedFile& staged) {
  std::string content;
  return ReadWholeNativeFile(native, content) && TStagedFile::Of(content) == staged;
}

bool NoReplacedLines(const TSaveJournal& j) {
  return !j.wasFile && !j.wasBak && !j.wasBig && !j.wasPages && !j.wasPagesBak;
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

bool TSaveJournal::ReplacedKnown() const { return ReplacedLinesMatch(*this); }

std::string TSaveJournal::Text() const {
  std::string text = std::string(kHeader) + "\n";
  if (file.listed) text += Line("file", file) + HeldLine("was-file", wasFile);
  if (bak.listed) text += Line("bak", bak) + HeldLine("was-bak", wasBak);
  if (big.listed) text += Line("big", big) + HeldLine("was-big", wasBig);
  if (pages) {
    text += std::string("pages ") + (pagesExisted ? "1" : "0") + "\n";
    text += HeldLine("was-pages", wasPages) + HeldLine("was-pages.bak", wasPagesBak);
  }
  for (const TPage& page : pageFiles) {
    const bool hex = NameNeedsHex(page.name);
    std::string line = Line(hex ? "page-hex" : "page", page.staged);
    line.insert(line.size() - 1, " " + (hex ? Hex(page.name) : page.name));
    text += line;
  }
  return text + kEnd + "\n";
}

std::optional<TSaveJournal> TSaveJournal::Parse(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || (line != kHeader && line != kFirstHeader)) return std::nullopt;
  const bool first = line == kFirstHeader;
  TSaveJournal journal;
  while (std::getline(lines, line)) {
    if (line == kEnd) {
      if (lines.peek() != std::char_traits<char>::eof()) return std::nullopt;
      if (first ? !NoReplacedLines(journal) : !ReplacedLinesMatch(journal)) return std::nullopt;
      return journal;
    }
    std::istringstream in(line);
    std::string key;
    in >> key;
    const auto reader =
        std::find_if(std::begin(kKeyReaders), std::end(kKeyReaders), [&](const TKeyReader& r) { return key == r.key; });
    if (reader == std::end(kKeyReaders) || !reader->read(in, journal)) return std::nullopt;
  }
  return std::nullopt;
}

bool FileHolds(const std::string& path, const TStagedFile& staged) {
  return NativeFileHolds(ToNativePath(path), staged);
}

bool FolderHoldsPages(const std::string& folder, const TSaveJournal& journal) {
  namespace fs = std::filesystem;
  // The files below the folder by their path from it ('/' between folders).
  std::map<std::string, fs::path> files;
  const auto list = [&](const auto& self, const fs::path& native, const std::string& prefix) -> bool {
    std::vector<TFolderEntry> entries;
    std::error_code ec;
    if (!ListFolderEntries(native, entries, ec)) return false;
    for (const TFolderEntry& entry : entries) {
      if (entry.kind == fs::file_type::directory && !self(self, entry.native, prefix + entry.name + "/")) return false;
      // An entry whose kind cannot be told counts as a file.
      if (entry.kind == fs::file_type::regular || entry.kind == fs::file_type::none ||
          entry.kind == fs::file_type::unknown)
        files[prefix + entry.name] = entry.native;
    }
    return true;
  };
  if (!list(list, fs::path(ToNativePath(folder)), std::string()) || files.size() != journal.pageFiles.size())
    return false;
  for (const TSaveJournal::TPage& page : journal.pageFiles) {
    const auto file = files.find(page.name);
    if (file == files.end() || !NativeFileHolds(file->second.string(), page.staged)) return false;
  }
  return true;
}
