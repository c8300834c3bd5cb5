#include "core/save/ProjectFilePrint.h"

#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <system_error>

#include "core/FileHelpers.h"
#include "core/XmlDocument.h"
#include "core/XmlNode.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/FileIo.h"
#include "platform/win/Paths.h"

namespace {

// A file that is there but cannot be read, or whose folder may not be
// searched, is listed apart with the system's error. A name too long for the
// system cannot be there; a folder, a pipe or a socket holds no page.
// `read`, when given, gets what the file holds. The file is listed by its
// system path and read by its native one, taken as it is (a user's file of
// the page folder may hold a backslash in its name).
void AddFile(TProjectFilePrint& print, const std::string& path, const std::string& native,
             std::string* read = nullptr) {
  using std::filesystem::file_type;
  std::error_code ec;
  const file_type type = std::filesystem::status(native, ec).type();
  if ((type != file_type::regular && type != file_type::none) || ec == std::errc::filename_too_long) return;
  // The project file is parsed (its page names), within a document's bound;
  // a file of the page folder is only printed, streamed at any size.
  std::string content;
  TContentPrint held;
  const bool printed =
      type != file_type::none &&
      (read != nullptr ? ReadWholeNativeFile(native, content, kLargestDocumentFile, TReadStop::kFinishes)
                       : StreamedPrintOf(native, held));
  if (printed) {
    print.files[path] = read != nullptr ? TContentPrint::Of(content) : held;
    if (read != nullptr) *read = std::move(content);
  } else {
    print.unreadable[path] = type == file_type::none ? ec.value() : errno;
  }
}

// True when a page of one of the prints names the file `path` of the page
// folder; a file outside it (the project file) is always one to keep.
bool NamedByAPage(const std::string& path, std::initializer_list<const TProjectFilePrint*> prints) {
  bool inPageFolder = false;
  for (const TProjectFilePrint* print : prints) {
    if (print->pageFolder.empty() || !path.starts_with(print->pageFolder)) continue;
    inPageFolder = true;
    if (print->pageNames.count(LowerCase(path.substr(print->pageFolder.size()))) != 0) return true;
  }
  return !inPageFolder;
}

// True when `path` is not among the files of the prints but one whose name
// differs from it in letter case only is, and is still there in `now`: a file
// that came since beside a page's file (a user's "DIAG.XML" beside
// "Diag.xml"), which the save leaves as the user's and which is no change of
// the page.
bool TwinOfAListedFile(const std::string& path, const TProjectFilePrint& now,
                       std::initializer_list<const TProjectFilePrint*> prints) {
  for (const TProjectFilePrint* print : prints) {
    if (print->files.count(path) != 0) return false;
  }
  for (const TProjectFilePrint* print : prints) {
    for (const auto& [listed, content] : print->files)
      if (SameText(listed, path) && now.files.count(listed) != 0) return true;
  }
  return false;
}

}  // namespace

TProjectFilePrint ReadProjectFilePrint(const std::string& file, const std::string& pageFolder) {
  TProjectFilePrint print;
  std::string text;
  AddFile(print, file, ToNativePath(file), &text);
  if (pageFolder.empty()) return print;
  print.pageFolder = IncludeTrailingBackslash(pageFolder);
  print.pageNames = PageNamesIn(text);
  std::vector<TFolderEntry> entries;
  std::error_code ec;
  ListFolderEntries(ToNativePath(pageFolder), entries, ec);
  for (const TFolderEntry& entry : entries)
    if (entry.kind != std::filesystem::file_type::directory)
      AddFile(print, print.pageFolder + entry.name, entry.native.string());
  // A folder that is missing holds no page; one that cannot be listed may.
  if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
    print.unreadable[pageFolder] = ec.value();
  return print;
}

TProjectFilePrint ProjectFilePrintOf(const std::string& file, const std::string& text, const std::string& pageFolder,
                                     const std::vector<std::pair<std::string, std::string>>& pages) {
  TProjectFilePrint print;
  print.files[file] = TContentPrint::Of(text);
  if (pageFolder.empty()) return print;
  print.pageFolder = IncludeTrailingBackslash(pageFolder);
  print.pageNames = PageNamesIn(text);
  for (const auto& [name, page] : pages) {
    print.files[print.pageFolder + name] = TContentPrint::Of(page);
    print.pageNames.insert(LowerCase(name));
  }
  return print;
}

std::vector<std::string> FilesChangedSince(const TProjectFilePrint& seen, const TProjectFilePrint& now,
                                           const TProjectFilePrint& written) {
  const auto holds = [](const TProjectFilePrint& print, const std::string& path, const TContentPrint& content) {
    const auto found = print.files.find(path);
    return content.present && found != print.files.end() && found->second == content;
  };
  std::vector<std::string> changed;
  for (const auto& [path, content] : now.files)
    if (!holds(seen, path, content) && !holds(written, path, content) && NamedByAPage(path, {&seen, &now, &written}) &&
        !TwinOfAListedFile(path, now, {&seen, &written}))
      changed.push_back(path);
  return changed;
}

std::set<std::string> PageNamesIn(const std::string& text, bool stubsOnly) {
  std::set<std::string> names;
  TmyXMLParser parser;
  const std::unique_ptr<TmyXmlNode> root(parser.LoadFromString(text.c_str()) ? parser.Parse() : nullptr);
  for (TmyXmlNode* page = root != nullptr ? root->FindDeep("page") : nullptr; page != nullptr;
       page = page->FindDeep("page")) {
    const TmyXmlAttrNode* attr = page->firstAttr;
    const bool stub = page->firstChild == nullptr && attr != nullptr && attr->name == "name" && attr->next == nullptr;
    if (stub || !stubsOnly) names.insert(LowerCase(page->GetAttr("name")));
  }
  return names;
}
