#pragma once
// The journal of one save of a project file: what the save staged beside the
// files it replaces, by size and checksum, and what each file it replaces
// held when the journal was written. A recovery puts in place only a staged
// file or page set that still holds what its journal lists, and only over
// files that still hold what the journal lists as replaced, so a file of the
// same name that anything else put there is left alone.

#include <optional>
#include <string>
#include <vector>

#include "core/save/PathContent.h"

// A file the save staged, as its journal lists it: `listed` is off for a
// file the save did not stage, and then its print is empty.
struct TStagedFile {
  bool listed = false;
  TContentPrint print;

  // Listed, with the print of `content`, or the print as it is.
  static TStagedFile Of(const std::string& content);
  static TStagedFile Listing(const TContentPrint& print);
  // True when `held`, what a path holds, is this staged file: its print, or
  // nothing there for a file the save did not stage.
  bool MatchesHeld(const TContentPrint& held) const;
};

struct TSaveJournal {
  TStagedFile file;           // the project file's new content
  TStagedFile bak;            // its next backup (the content it replaces)
  TStagedFile big;            // the next copy of the largest backup
  bool pages = false;         // a page set was staged
  bool pagesExisted = false;  // "pages\" existed when it was staged
  // The files of the staged page folder: the pages, and the user's files
  // that the save carried along, by their path from the folder ('/' between
  // folders).
  struct TPage {
    std::string name;
    TStagedFile staged;
  };
  std::vector<TPage> pageFiles;
  // What each file the save replaces held (HeldBy) when the journal was
  // written: the file, its backup and biggest backup for those staged, and
  // "pages\" and "pages.bak\" for a page set. All empty in a journal of the
  // first format, which did not record them.
  std::optional<TContentPrint> wasFile, wasBak, wasBig, wasPages, wasPagesBak;

  // True when the journal records what every file it replaces held.
  bool ReplacedKnown() const;
  std::string Text() const;
  // Empty when the text is not a whole journal of this program.
  static std::optional<TSaveJournal> Parse(const std::string& text);
};

// True when the file holds the staged content.
bool FileHolds(const std::string& path, const TStagedFile& staged);
// True when the folder holds exactly the journal's page files, its sub-folders,
// links, pipes, sockets and devices aside.
bool FolderHoldsPages(const std::string& folder, const TSaveJournal& journal);
