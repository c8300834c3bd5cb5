/*
 * Writes and reads the text form of a save journal, and checks files on disk against it. Text()
 * writes a header line, then one keyed line per staged file with its size and hexadecimal
 * checksum, then the "was-" lines for what the save replaces, the page lines and a closing "end".
 * Parse() splits the text into lines and hands each line to the reader that its first word names
 * in kKeyReaders. Each reader fills the one TSaveJournal being built and refuses a line that
 * repeats or comes out of order. FileHolds and FolderHoldsPages take a system path from
 * ToNativePath and compare what StreamedPrintOf finds there with the staged prints.
 */
#include "core/save/SaveJournal.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/win/FileIo.h"
#include "platform/win/Paths.h"

namespace {

// The second format records what each replaced file held; the first did not.
constexpr const char* kHeader = "Tarnwell save journal 2";
constexpr const char* kFirstHeader = "Tarnwell save journal 1";
constexpr const char* kEnd = "end";
constexpr const char* kMissing = "missing";

// The size goes out in decimal and the checksum in hexadecimal, as ReadPrint reads them back, and
// the line ends with its own break: key "file", size 300 and checksum 0x1f give "file 300 1f\n".
std::string Line(const char* key, const TContentPrint& print) {
  std::ostringstream line;
  line << key << ' ' << print.size << ' ' << std::hex << print.crc << '\n';
  return line.str();
}

std::string HeldLine(const char* key, const std::optional<TContentPrint>& held) {
  // An empty optional writes no line at all; a print that is not present writes the word "missing"
  // in place of a size and checksum.
  if (!held) return std::string();
  return held->present ? Line(key, *held) : std::string(key) + ' ' + kMissing + '\n';
}

// A size and a checksum.
bool ReadPrint(std::istringstream& in, TContentPrint& print) {
  // The stream goes back to decimal after the checksum, so any later number on the line is read in
  // decimal; present is true only when both numbers were read.
  print.present = static_cast<bool>(in >> print.size >> std::hex >> print.crc >> std::dec);
  return print.present;
}

bool ReadStaged(std::istringstream& in, TStagedFile& staged) {
  staged.listed = ReadPrint(in, staged.print);
  return staged.listed;
}

// A second line of the same key fails, because the first one already set listed.
bool ReadOnce(std::istringstream& in, TStagedFile& staged) { return !staged.listed && ReadStaged(in, staged); }

// "missing", or a size and a checksum, and nothing after it.
bool ReadHeld(std::istringstream& in, std::optional<TContentPrint>& held) {
  std::string rest;
  // A second "was-" line of the same key fails, as does one with nothing after its key; the rest
  // of the line, from its first non-blank character, is taken whole.
  if (held || !std::getline(in >> std::ws, rest)) return false;
  std::istringstream value(rest);
  TContentPrint file;
  // "missing" leaves the default-constructed print in `held`; anything else must be exactly two
  // numbers with only blanks after them, so "12 ab x" is refused.
  if (rest != kMissing && (!ReadPrint(value, file) || !(value >> std::ws).eof())) return false;
  held = file;
  return true;
}

bool ReadPages(std::istringstream& in, TSaveJournal& journal) {
  int existed = -1;
  // A second "pages" line fails, as does a value other than 0 or 1.
  const bool ok = !journal.pages && (in >> existed) && (existed == 0 || existed == 1);
  journal.pages = true;
  journal.pagesExisted = existed == 1;
  return ok;
}

bool ReadPage(std::istringstream& in, TSaveJournal& journal) {
  TSaveJournal::TPage page;
  // A page line needs an earlier "pages" line and exactly one space after the checksum; the rest
  // of the line, spaces included, is the name, and an empty name fails.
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
  // Only lowercase digits, two to a byte, are read, the way Hex writes them: "610a62" gives 'a', a
  // line break and 'b'.
  if (name.size() % 2 != 0) return false;
  std::string plain;
  for (std::size_t i = 0; i < name.size(); i += 2) {
    const int high = digit(name[i]), low = digit(name[i + 1]);
    if (high < 0 || low < 0) return false;
    plain += static_cast<char>(high * 16 + low);
  }
  name = std::move(plain);
  // A hex line whose name would fit a plain "page" line is refused, so each name has only one
  // written form.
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
  const auto one = [](bool replaced, const std::optional<TContentPrint>& held) { return replaced == held.has_value(); };
  // The "pages" line stands for both page folders, so it needs both "was-pages" and
  // "was-pages.bak"; pagesExisted must agree with whether the "was-pages" print is present, and
  // the check on j.pages comes first so an empty wasPages is never dereferenced.
  return one(j.file.listed, j.wasFile) && one(j.bak.listed, j.wasBak) && one(j.big.listed, j.wasBig) &&
         one(j.pages, j.wasPages) && one(j.pages, j.wasPagesBak) && (!j.pages || j.wasPages->present == j.pagesExisted);
}

bool NativeFileHolds(const std::string& native, const TStagedFile& staged) {
  TContentPrint held;
  // A failed StreamedPrintOf counts as the file not holding the staged content, whatever the
  // staged file lists.
  return StreamedPrintOf(native, held) && staged.MatchesHeld(held);
}

bool NoReplacedLines(const TSaveJournal& j) {
  return !j.wasFile && !j.wasBak && !j.wasBig && !j.wasPages && !j.wasPagesBak;
}

}  // namespace

TStagedFile TStagedFile::Of(const std::string& content) { return Listing(TContentPrint::Of(content)); }

TStagedFile TStagedFile::Listing(const TContentPrint& print) { return TStagedFile{true, print}; }

// An unlisted file matches only a held print whose present is false.
bool TStagedFile::MatchesHeld(const TContentPrint& held) const { return listed ? print == held : !held.present; }

bool TSaveJournal::ReplacedKnown() const { return ReplacedLinesMatch(*this); }

std::string TSaveJournal::Text() const {
  std::string text = std::string(kHeader) + "\n";
  if (file.listed) text += Line("file", file.print) + HeldLine("was-file", wasFile);
  if (bak.listed) text += Line("bak", bak.print) + HeldLine("was-bak", wasBak);
  if (big.listed) text += Line("big", big.print) + HeldLine("was-big", wasBig);
  if (pages) {
    text += std::string("pages ") + (pagesExisted ? "1" : "0") + "\n";
    text += HeldLine("was-pages", wasPages) + HeldLine("was-pages.bak", wasPagesBak);
  }
  for (const TPage& page : pageFiles) {
    const bool hex = NameNeedsHex(page.name);
    std::string line = Line(hex ? "page-hex" : "page", page.staged.print);
    // The name goes in front of the line's closing break, one space after the checksum, which is
    // the layout ReadPage expects: "page 10 ff\n" becomes "page 10 ff home.XML\n".
    line.insert(line.size() - 1, " " + (hex ? Hex(page.name) : page.name));
    text += line;
  }
  return text + kEnd + "\n";
}

std::optional<TSaveJournal> TSaveJournal::Parse(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  // The header must be the whole first line, so a trailing blank or carriage return makes the text
  // unreadable.
  if (!std::getline(lines, line) || (line != kHeader && line != kFirstHeader)) return std::nullopt;
  const bool first = line == kFirstHeader;
  TSaveJournal journal;
  while (std::getline(lines, line)) {
    if (line == kEnd) {
      // Any text after "end" makes the whole journal unreadable.
      if (lines.peek() != std::char_traits<char>::eof()) return std::nullopt;
      // A first-format journal may carry no "was-" line at all, while a second-format one must
      // carry exactly the lines that ReplacedLinesMatch asks for.
      if (first ? !NoReplacedLines(journal) : !ReplacedLinesMatch(journal)) return std::nullopt;
      return journal;
    }
    std::istringstream in(line);
    std::string key;
    in >> key;
    const auto reader =
        std::find_if(std::begin(kKeyReaders), std::end(kKeyReaders), [&](const TKeyReader& r) { return key == r.key; });
    // An unknown first word, an empty line or a reader's refusal ends the parse with nothing, and
    // the journal read so far is dropped.
    if (reader == std::end(kKeyReaders) || !reader->read(in, journal)) return std::nullopt;
  }
  // Text that runs out before an "end" line is not a journal.
  return std::nullopt;
}

bool FileHolds(const std::string& path, const TStagedFile& staged) {
  return NativeFileHolds(ToNativePath(path), staged);
}

bool FolderHoldsPages(const std::string& folder, const TSaveJournal& journal) {
  namespace fs = std::filesystem;
  // The files below the folder by their path from it ('/' between folders).
  std::map<std::string, fs::path> files;
  // The lambda passes itself as `self` to recurse into sub-folders, adding "name/" to the prefix
  // at each level; a folder that cannot be listed makes the whole check false.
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
  // The folder must hold as many files as the journal lists pages before any page is compared; a
  // path is matched exactly, letter case included.
  if (!list(list, fs::path(ToNativePath(folder)), std::string()) || files.size() != journal.pageFiles.size())
    return false;
  for (const TSaveJournal::TPage& page : journal.pageFiles) {
    const auto file = files.find(page.name);
    // A listed page with no file at its path, or a file whose print differs from the staged one,
    // fails the check.
    if (file == files.end() || !NativeFileHolds(file->second.string(), page.staged)) return false;
  }
  return true;
}
