/*
 * Helpers for the image folder: a byte-for-byte comparison of two files, a batch rename that goes
 * through temporary names, and the collection of picture names that an object element refers to.
 * RenameImageFiles first leaves out every entry whose target is held by a file that stays where it
 * is. It then parks each remaining source under a free temporary name and, in a second pass, moves
 * each parked file to its target. A parked file whose target is still taken, or whose move fails,
 * goes back under its old name; each entry's done and failure fields carry the outcome.
 */
#include "project/ImageFileNames.h"

#include "core/FileHelpers.h"
#include "core/XmlNode.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/FileIo.h"
#include "platform/win/Paths.h"

// False when either file cannot be read in full (up to kLargestDocumentFile); only then are the
// two contents compared.
bool SameFileContent(const std::string& a, const std::string& b) {
  std::string first, second;
  return ReadWholeFile(a, first, kLargestDocumentFile, TReadStop::kFinishes) &&
         ReadWholeFile(b, second, kLargestDocumentFile, TReadStop::kFinishes) && first == second;
}

// Going through temporary names lets swaps and chains work: A→B together with B→A renames both. An
// entry left out here gets neither done nor failure set.
void RenameImageFiles(const std::string& folder, std::vector<TImageRename>& renames, const TFileMove& move) {
  // Leave out, until nothing changes, every entry whose target is taken by a
  // file that will not move away.
  std::vector<bool> moving(renames.size(), true);
  // Repeated because leaving one entry out can block another: with A→B, B→C and a C that does not
  // move, B→C is left out first, and on the next pass A→B is too.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = 0; i < renames.size(); ++i) {
      if (!moving[i] || !PathExists(folder + renames[i].newName)) continue;
      bool freed = false;
      for (std::size_t j = 0; j < renames.size(); ++j)
        if (moving[j] && j != i && SameText(renames[j].oldName, renames[i].newName)) freed = true;
      if (!freed) {
        moving[i] = false;
        changed = true;
      }
    }
  }
  std::vector<std::string> parked(renames.size());
  for (std::size_t i = 0; i < renames.size(); ++i) {
    TImageRename& rename = renames[i];
    const std::string from = folder + rename.oldName;
    if (!moving[i]) continue;
    // A source that is already gone counts as done, with nothing moved.
    if (!PathExists(from)) {
      rename.done = true;
      continue;
    }
    std::string temp;
    for (int n = 0;; ++n) {
      // The first free name of the form ~ren<i>_<n>.tmp, so parked files never clash with each
      // other or with existing files.
      temp = folder + "~ren" + std::to_string(i) + "_" + std::to_string(n) + ".tmp";
      if (!PathExists(temp)) break;
    }
    if (move(from, temp))
      parked[i] = temp;
    else
      rename.failure = LastErrorReason();
  }
  for (std::size_t i = 0; i < renames.size(); ++i) {
    TImageRename& rename = renames[i];
    if (parked[i].empty()) continue;
    const std::string to = folder + rename.newName;
    // The target can still be taken here, for example by a file that could not be parked. Then the
    // file goes back and the entry keeps done false and failure empty.
    if (PathExists(to)) {
      move(parked[i], folder + rename.oldName);
    } else if (move(parked[i], to)) {
      rename.done = true;
    } else {
      rename.failure = LastErrorReason();
      move(parked[i], folder + rename.oldName);
    }
  }
}

// Only the first child of a known kind is read: the return after the branches ends the loop.
// Comments, processing instructions and other elements are skipped. Canvas images are added under
// the name that canvasName returns for their long name.
void CollectObjectImages(const TmyXmlNode* object, const TCanvasName& canvasName, TStringList& used) {
  for (const TmyXmlNode* child = object->firstChild; child != nullptr; child = child->next) {
    if (child->comment || child->instruction) continue;
    if (child->name == "picture") {
      used.Add(child->GetAttr("img"));
    } else if (child->name == "image" || child->name == "imagebtn") {
      used.Add(child->GetAttr("on"));
      used.Add(child->GetAttr("off"));
    } else if (child->name == "mulimg") {
      for (const TmyXmlNode* img = child->firstChild; img != nullptr; img = img->next)
        if (img->name == "img") used.Add(img->GetAttr("name"));
    } else if (child->name == "canvas") {
      for (const TmyXmlNode* img = child->firstChild; img != nullptr; img = img->next) {
        if (img->name != "img") continue;
        used.Add(canvasName(img->GetAttr("longname")));
      }
    } else {
      continue;
    }
    return;
  }
}
