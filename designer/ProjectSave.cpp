// TProjectDocument: saving the project. The save time goes into the settings
// file; the document is written in the layout the load found, a single file or
// "web.xml" with page stubs and one file per page, each project file first
// written whole beside its target and then put in place after its backup step.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "core/FileHelpers.h"
#include "core/FileSize.h"
#include "core/UiText.h"
#include "core/XmlDocument.h"
#include "core/XmlNode.h"
#include "core/save/ProjectFileCommit.h"
#include "core/save/ProjectLock.h"
#include "core/save/ProjectSaveSteps.h"
#include "designer/ProjectDocument.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/FileIo.h"
#include "platform/win/Folders.h"
#include "platform/win/Paths.h"
#include "platform/win/Win32File.h"

namespace {

constexpr const char* kTimeStampsSection = "TimeStamps";
constexpr const char* kSaveTimeKey = "SaveTD";
constexpr const char* kMessageCaption = "Tarnwell";
constexpr int kProjectFileTextId = 7328;          // The project file "%s"
constexpr int kTwinLeftTextId = 7772;             // "%s" differs from the project file "%s" in letter case only ...
constexpr int kPageFileTextId = 7330;             // The page file "%s"
constexpr int kReadOnlyTextId = 7383;             // is read-only, so it is not overwritten. ...
constexpr int kReadOnlyAtCloseTextId = 7719;      // is read-only, so it is not overwritten. (no advice)
constexpr int kNotSavedTextId = 7384;             // The project could not be saved: %s. ...
constexpr int kSaveTimeNotRecordedTextId = 7682;  // The settings file "%s" could not be written (%s): the time ...
constexpr int kUnknownErrorTextId = 7400;         // unknown error
constexpr int kNotSavedAtCloseTextId = 7502;      // The project could not be saved: %s. The project files ...
constexpr int kCloseRefusedTextId = 7503;         // The designer stays open with the changes, ...
constexpr int kLostWithFileTextId = 7504;         // The project closes now, so the changes are lost; "%s" holds ...
constexpr int kLostWithoutFileTextId = 7505;
constexpr int kLostUnreadableTextId = 7622;  // ...; "%s" holds the project as it was last saved, though this user ...
constexpr int kLostUnknownTextId = 7710;  // ...; beside "%s" lie the files of a save that did not finish, without ...
// ...; no file holds the project as it was last saved: "%s" holds it as it was saved before that.
constexpr int kLostOlderBackupTextId = 7757;
constexpr int kStConstantsNotWrittenTextId = 7594;  // The project is saved, but %s, so the PLC program ...
constexpr int kNotRestoredTextId = 7560;  // The project could not be saved: %s, and its files could not all be put back
                                          // ...      // The project closes now, so the changes are lost; no file ...
constexpr int kReplaceQuestionTextId = 7598;  // The project is not saved yet: %s. Replace ...? Yes replaces ...
constexpr int kNotWrittenTextId = 7411;       // could not be written; it is kept as it was.
constexpr int kCopyNotWrittenTextId = 7599;   // is not written over: another program changed it since ...

// Another program changed %s since this run read or last saved the project, so this compile writes nothing ...
constexpr int kCompileChangedElsewhereTextId = 7650;
constexpr int kCompileUnfinishedSaveTextId = 7711;  // This compile writes nothing: %s. The pages for the PLC, ...
// "%s" holds the project as this run's compile stored it, with the changes up to that compile.
constexpr int kCopyInProjectFileTextId = 7680;
// "%s" holds the project as this run's compile stored it, ...; it is a backup, which the next save ...
constexpr int kCopyInBackupTextId = 7681;
// "%s", the copy of the project that the compile reads, holds ...; the next compile replaces it: ...
constexpr int kCopyForCompileTextId = 7722;
// The project closes now, but the changes are not lost: "%s" holds the project as this designer holds it, ...
constexpr int kChangesHeldTextId = 7715;
// another program is saving or opening the project in %s, so its files are left as they are (no advice)
constexpr int kSavedElsewhereAtCloseTextId = 7721;

// A file the save would replace that the system keeps from being written.
bool IsReadOnlyFile(const std::string& fileName) {
  const DWORD attributes = GetFileAttributesA(fileName.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// The file reads whole, with a `web` element last, as the load wants it.
bool ReadsAsProject(const std::string& fileName) {
  if (!FileExists(fileName)) return false;
  TmyXMLParser parser;
  std::unique_ptr<TmyXmlNode> root(parser.LoadFromFile(fileName) ? parser.Parse() : nullptr);
  if (root == nullptr || parser.errorWord != 0) return false;
  const TmyXmlNode* last = root->lastChild;
  return last != nullptr && !last->comment && !last->instruction && last->name == "web";
}

// The system's error when the file is there, or may be, and cannot be
// opened for reading; 0 when it opens or is missing (or cannot be there).
int OpenFault(const std::string& fileName) {
  const int fd = OpenRegularFile(ToNativePath(fileName), O_RDONLY);
  const int error = fd < 0 ? errno : 0;
  if (fd >= 0) ::close(fd);
  return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG ? 0 : error;
}

// The words of a close that loses the changes, naming the file that holds
// the project as it was last saved (`saved`, empty: none), and saying so
// when this user cannot read it.
std::string LostWithFileText(const std::string& saved) {
  if (saved.empty()) return GetUiText(kLostWithoutFileTextId);
  if (const int error = OpenFault(saved); error != 0)
    return Format(GetUiText(kLostUnreadableTextId), ShownPath(saved), std::generic_category().message(error));
  return Format(GetUiText(kLostWithFileTextId), ShownPath(saved));
}

// The file holds exactly `text`.
bool HoldsText(const std::string& fileName, const std::string& text) {
  std::string held;
  return FileExists(fileName) && ReadWholeFile(fileName, held, kLargestDocumentFile, TReadStop::kFinishes) &&
         held == text;
}

}  // namespace

TProjectSaveResult TProjectDocument::Save(const TProjectLocation& location, const TProjectSaveHooks& hooks,
                                          const TSaveOccasion& occasion) {
  const TUnsavedChanges unsaved = occasion.unsaved;
  const bool atClose = unsaved == TUnsavedChanges::LostWithClose;
  ui_.Trace("btnSave2Click");
  if (!modified_) {
    ui_.Trace("btnSave2Click - not modified - end");
    return TProjectSaveResult::NotModified;
  }
  if (const std::string refusal = OverwriteRefusal(atClose); !refusal.empty()) {
    ui_.Trace("btnSave2Click - " + refusal);
    ui_.ShowMessage(UnsavedMessage(refusal, unsaved, location), kMessageCaption, TProjectDocumentUi::TIcon::Error);
    return TProjectSaveResult::Unreadable;
  }
  const TProjectFileNames names = SaveFileNames(location);
  if (const std::string refusal = ReadOnlyRefusal(names, atClose); !refusal.empty()) {
    ui_.Trace("btnSave2Click - " + refusal);
    ui_.ShowMessage(UnsavedMessage(refusal, unsaved, location), kMessageCaption, TProjectDocumentUi::TIcon::Error);
    return TProjectSaveResult::ReadOnlyFile;
  }
  // The settings file's folder is the project files' folder: it is made
  // first. The time of the save goes in once the save is done, so that a
  // failed save leaves the settings file as it was too.
  ui_.Trace(names.settingsFile);
  if (const std::size_t cut = names.settingsFile.find_last_of('\\'); cut != std::string::npos)
    ForceDirectories(names.settingsFile.substr(0, cut));
  modified_ = false;
  if (hooks.SavePage) hooks.SavePage();
  ui_.Trace("BuildFileName");
  ui_.Trace(names.usable ? "BuildFileName - ok" : "BuildFileName - err");
  if (!names.usable || formatCode_ != kFormatCodeCurrent) {
    StampSaveTime(names.settingsFile);
    ui_.Trace("btnSave2Click - end");
    if (!names.usable) return TProjectSaveResult::NoFileName;
    return root_ != nullptr ? TProjectSaveResult::ReadOnly : TProjectSaveResult::NoDocument;
  }
  if (root_ == nullptr) {
    StampSaveTime(names.settingsFile);
    ui_.Trace("Neco se nepovedlo nebyl Wrapper");
    return TProjectSaveResult::NoDocument;
  }
  StoreForSave(hooks);
  changedElsewhere_ = false;
  writeFault_.clear();
  diskState_.clear();
  finishedAtOpen_ = false;
  bool written = splitLayout_ ? SaveSplit(names) : SaveSingle(names);
  // A project file that another program changed after this run's compile
  // stored the changes there is asked about as at every save: what it holds
  // now may be another run's save, or no project at all (emptied, damaged,
  // an old copy put back), and only the user knows which to keep.
  // Each finding is asked about once: a save after a Yes that finds the
  // files as they were when asked fails as a write does, never asking again.
  std::optional<TProjectFilePrint> agreed;
  while (!written && changedElsewhere_ && foundElsewhere_ != agreed && AgreedToReplace()) {
    agreed = foundElsewhere_;
    written = splitLayout_ ? SaveSplit(names) : SaveSingle(names);
  }
  if (!written && changedElsewhere_ && foundElsewhere_ == agreed) changedElsewhere_ = false;
  if (!written && changedElsewhere_) {
    ui_.Trace("btnSave2Click - the files changed elsewhere are kept, nothing is written");
    modified_ = true;
    if (unsaved == TUnsavedChanges::LostWithClose) TellChangesLost(location);
    return TProjectSaveResult::ChangedElsewhere;
  }
  if (written) StampSaveTime(names.settingsFile);
  // The host project's ST constants follow the project file that was
  // written: a save that failed leaves them as they were too. Constants not
  // written leave the project saved, but the PLC program without this save's
  // page numbers: the user is told so, as an error.
  const std::string constantsFault =
      written && hooks.UpdateStConstants ? hooks.UpdateStConstants(root_.get()) : std::string();
  ui_.Trace("btnSave2Click - end");
  if (written) {
    compileCopyUnsaved_ = false;
    compileCopy_ = {};
    if (constantsFault.empty()) return TProjectSaveResult::Saved;
    ui_.Trace("btnSave2Click - " + constantsFault);
    ui_.ShowMessage(Format(GetUiText(kStConstantsNotWrittenTextId), constantsFault), kMessageCaption,
                    TProjectDocumentUi::TIcon::Error);
    return TProjectSaveResult::SavedWithoutStConstants;
  }
  modified_ = true;
  // A save whose files could not all be put back says what each holds.
  std::string text;
  // When the next opening finishes the save, the changes are not lost with
  // the close: the message says that alone.
  const std::string fault = atClose ? FaultAtClose(names) : writeFault_;
  if (!diskState_.empty() && finishedAtOpen_)
    text = Format(GetUiText(kNotRestoredTextId), fault, diskState_);
  else if (!diskState_.empty())
    text = UnsavedMessage(Format(GetUiText(kNotRestoredTextId), fault, diskState_), unsaved, location);
  else if (unsaved == TUnsavedChanges::KeptInDesigner)
    text = Format(GetUiText(kNotSavedTextId), fault);
  else
    text = UnsavedMessage(Format(GetUiText(kNotSavedAtCloseTextId), fault), unsaved, location);
  ui_.ShowMessage(text, kMessageCaption, TProjectDocumentUi::TIcon::Error);
  return TProjectSaveResult::WriteFailed;
}

void TProjectDocument::StoreForSave(const TProjectSaveHooks& hooks) {
  if (hooks.SavePanels) hooks.SavePanels();
  if (hooks.SaveLayers) hooks.SaveLayers();
  TmyXmlNode* web = Web();
  ui_.Trace("SweepFormat");
  SweepFormat(web);
  ui_.Trace("SweepFormatDone");
  if (web != nullptr)
    web->SetAttrIntStr("MaxUid", uidCounter_);
  else
    ui_.Trace("Nepovedlo se zmenit MaxUid");
}

// Asked with no lock held, so that no other run waits for the answer; the
// next write replaces the files only while they hold what was found, and
// asks again otherwise. What they hold goes to their backups.
bool TProjectDocument::AgreedToReplace() {
  if (!ui_.Ask(Format(GetUiText(kReplaceQuestionTextId), writeFault_), kMessageCaption)) return false;
  ui_.Trace("btnSave2Click - the files changed elsewhere are replaced");
  (splitLayout_ ? seenSplit_ : seenSingle_) = foundElsewhere_;
  compileCopyUnsaved_ = false;
  writeFault_.clear();
  return true;
}

// A close that cannot wait ends the designer's changes: the user learns that
// they are gone and where the project as it was saved is, instead of being
// told that the designer keeps them.
std::string TProjectDocument::UnsavedMessage(const std::string& why, TUnsavedChanges unsaved,
                                             const TProjectLocation& location) {
  switch (unsaved) {
    case TUnsavedChanges::KeptInDesigner: return why;
    case TUnsavedChanges::CloseRefused: return why + " " + GetUiText(kCloseRefusedTextId);
    case TUnsavedChanges::LostWithClose: break;
  }
  return why + " " + LostWithCloseText(location);
}

// A project file that holds the document as it is now (a compile stored the
// changes there) keeps them through a close whose save failed: the words name
// it instead of saying that the changes are lost.
std::string TProjectDocument::LostWithCloseText(const TProjectLocation& location) {
  const TProjectFileNames names = SaveFileNames(location);
  if (names.usable && !splitLayout_ && root_ != nullptr &&
      ReadProjectFilePrint(names.baseFile).files == ProjectFilePrintOf(names.baseFile, DocumentText(root_.get())).files)
    return Format(GetUiText(kChangesHeldTextId), ShownPath(names.baseFile));
  return LostChangesText(location) + CompileCopyHeldText(names);
}

// The file that still holds what this run's last compile stored of the
// changes, told after the words of a close that loses them (with a space in
// front); empty when no file holds it. The project file keeps it for the
// next opening; a backup only until the next save rotates the backups, the
// split layout's copy until the next compile.
std::string TProjectDocument::CompileCopyHeldText(const TProjectFileNames& names) const {
  if (compileCopy_.file.empty()) return std::string();
  const bool projectFile = !splitLayout_ && names.usable && compileCopy_.file == names.baseFile;
  std::vector<std::string> candidates{compileCopy_.file};
  if (projectFile) candidates.insert(candidates.end(), {names.baseFile + ".bak", names.baseFile + ".bak.big"});
  for (const std::string& candidate : candidates) {
    if (!HoldsText(candidate, compileCopy_.text)) continue;
    const int textId = !projectFile                  ? kCopyForCompileTextId
                       : candidate == names.baseFile ? kCopyInProjectFileTextId
                                                     : kCopyInBackupTextId;
    return " " + Format(GetUiText(textId), ShownPath(candidate));
  }
  return std::string();
}

// Changes lost are a failure of the close, told as a save at the close that
// failed is (an error), so that nobody takes the close for a good one. When
// another program's save kept them from being written (the user did not
// agree to replace it), the message says that first.
void TProjectDocument::TellChangesLost(const TProjectLocation& location) {
  std::string text = LostWithCloseText(location);
  if (changedElsewhere_ && !writeFault_.empty())
    text = Format(GetUiText(kNotSavedAtCloseTextId), writeFault_) + " " + text;
  ui_.Trace("FormCloseQuery - the changes are lost");
  ui_.ShowMessage(text, kMessageCaption, TProjectDocumentUi::TIcon::Error);
}

// The words of a close that loses the changes. Beside the staged or
// moved-aside files of a save without its journal (of the split layout's
// project file too, in the single layout), which may hold the last save, no
// file is named as holding it.
std::string TProjectDocument::LostChangesText(const TProjectLocation& location) const {
  const TProjectFileNames names = SaveFileNames(location);
  // The single layout stands beside the split layout's project file too.
  const std::vector<std::string> files = splitLayout_ ? std::vector{names.mainFile} : SingleLayoutFiles(names);
  for (const std::string& file : files)
    if (names.usable && UnjournaledSaveLeft(names.folder, file))
      return Format(GetUiText(kLostUnknownTextId), ShownPath(file));
  std::string older;
  const std::string saved = LastSavedFile(location, &older);
  if (saved.empty() && !older.empty()) return Format(GetUiText(kLostOlderBackupTextId), ShownPath(older));
  return LostWithFileText(saved);
}

void TProjectDocument::RecordSavedMainFile(const TProjectFilePrint& print, const std::string& file) {
  const auto held = print.files.find(file);
  if (held != print.files.end()) savedMainFile_ = held->second;
}

std::string TProjectDocument::LastSavedFile(const TProjectLocation& location, std::string* older) const {
  const TProjectFileNames names = SaveFileNames(location);
  if (!names.usable) return std::string();
  const std::string projectFile = splitLayout_ ? names.mainFile : names.baseFile;
  std::string file = projectFile;
  // The compile's copy is no saved state; once another program saved over
  // it, the project file holds the last save again.
  if (!splitLayout_ && compileCopyUnsaved_ && ReadProjectFilePrint(file).files == seenSingle_.files) file += ".bak";
  // The file, what a stopped save moved aside or staged as the next backup
  // (both the file as it was), then its backup. Only what holds what this
  // run knew the file to hold, or another program's save in the project
  // file, is the last save: the project file put back from its backup holds
  // the save before it, and so does a backup. A pipe, a device or a folder
  // at a name holds no saved state; a file that this user cannot open still
  // holds what was saved there.
  const projectsave::TNames n = projectsave::NamesOf(names.folder, projectFile);
  const std::string backup = file + ".bak";
  for (const std::string& candidate : {file, n.fileWas, n.bakNew, backup}) {
    const bool ownName = candidate == file || candidate == backup;
    std::error_code ec;
    const auto type = std::filesystem::status(ToNativePath(candidate), ec).type();
    if (type == std::filesystem::file_type::not_found ||
        (type != std::filesystem::file_type::none && type != std::filesystem::file_type::regular))
      continue;
    if (OpenFault(candidate) != 0) {
      if (ownName) return candidate;
      continue;
    }
    if (!ReadsAsProject(candidate)) continue;
    // Without what the load read from the project file (it loaded the backup,
    // the project file being no file it could read), the backup holds the
    // save before the last one.
    if (!savedMainFile_) {
      if (candidate == file) return candidate;
      if (ownName && older != nullptr && older->empty()) *older = candidate;
      continue;
    }
    if (HeldBy(candidate) == *savedMainFile_) return candidate;
    // Another program's save in the project file is the last save; the file
    // put back from its backup holds the save before it.
    if (candidate == file && !SameContent(candidate, backup)) return candidate;
    if (ownName && older != nullptr && older->empty()) *older = candidate;
  }
  return std::string();
}

// On the system's own platform a read-only file is not replaced: a save that
// would replace one refuses before it writes anything. The files are those of
// the layout: the single file, or "web.xml" and the files of its pages.
std::string TProjectDocument::ReadOnlyRefusal(const TProjectFileNames& names, bool atClose) const {
  if (!names.usable || root_ == nullptr || formatCode_ != kFormatCodeCurrent) return std::string();
  const auto refusal = [atClose](int whoTextId, const std::string& fileName) {
    return Format(GetUiText(whoTextId), ShownPath(fileName)) + " " +
           GetUiText(atClose ? kReadOnlyAtCloseTextId : kReadOnlyTextId);
  };
  if (!splitLayout_)
    return IsReadOnlyFile(names.baseFile) ? refusal(kProjectFileTextId, names.baseFile) : std::string();
  if (IsReadOnlyFile(names.mainFile)) return refusal(kProjectFileTextId, names.mainFile);
  TmyXmlNode* web = Web();
  for (TmyXmlNode* page = web != nullptr ? web->FindDeep("page") : nullptr; page != nullptr;
       page = page->FindDeep("page")) {
    const std::string name = page->GetAttr("name");
    if (IsSafeFileName(name) && IsReadOnlyFile(names.pageFolder + name))
      return refusal(kPageFileTextId, names.pageFolder + name);
  }
  return std::string();
}

std::string TProjectDocument::WriteCompileCopy(const TProjectLocation& location, const std::string& copy,
                                               const std::string& text) {
  const TProjectFileNames names = SaveFileNames(location);
  const bool named = names.usable && names.baseFile == copy;
  if (splitLayout_ || !named) {
    // The copy holds the users and passwords as "web.xml" does: it reads for
    // no one who may not read that file, also where the copy it replaces did.
    if (splitLayout_ && named && FileExists(copy)) LimitModeToThatOf(copy, names.mainFile);
    if (!WriteFileReplacing(copy, text.data(), text.size())) return GetUiText(kNotWrittenTextId);
    if (named) seenSingle_ = ProjectFilePrintOf(copy, text);
    if (modified_) compileCopy_ = {copy, text};
    return std::string();
  }
  // Only the first copy of changes not saved keeps a backup: the file before
  // them. A copy of the saved project, or of the same changes again, is no
  // state to keep.
  const bool firstOfChanges = modified_ && !compileCopyUnsaved_;
  TProjectFileCommit commit(names.folder, copy);
  commit.SetText(text);
  commit.SetBackup(firstOfChanges);
  commit.SetExpected(seenSingle_);
  if (!commit.Run()) {
    ui_.Trace("MakeBackup - before the compile's copy - " + commit.Fault());
    if (commit.ChangedElsewhere()) return GetUiText(kCopyNotWrittenTextId);
    // The compile's word would be that the file is kept as it was: where the
    // files could not all be put back, it says what each holds instead.
    if (!commit.Restored())
      throw std::runtime_error(Format(GetUiText(kNotRestoredTextId), commit.Fault(), commit.DiskState()));
    return GetUiText(kNotWrittenTextId);
  }
  seenSingle_ = commit.Print();
  TellLeftTwin(commit, copy);
  TellLeftover(commit);
  if (modified_) compileCopy_ = {copy, text};
  if (commit.Changed() && firstOfChanges) {
    ui_.Trace("MakeBackup - before the compile's copy");
    compileCopyUnsaved_ = true;
  }
  return std::string();
}

std::string TProjectDocument::ChangedSinceRead(const TProjectLocation& location) const {
  const TProjectFileNames names = SaveFileNames(location);
  if (!names.usable || root_ == nullptr) return std::string();
  const TProjectFilePrint now =
      splitLayout_ ? ReadProjectFilePrint(names.mainFile, names.pageFolder) : ReadProjectFilePrint(names.baseFile);
  std::string changed;
  for (const std::string& path : FilesChangedSince(splitLayout_ ? seenSplit_ : seenSingle_, now, {})) {
    // A file of the user's among the pages (notes, drafts) is no change.
    if (splitLayout_ && path != names.mainFile && !HoldsPage(path.substr(names.pageFolder.size()))) continue;
    changed += (changed.empty() ? "\"" : ", \"") + ShownPath(path) + "\"";
  }
  if (changed.empty()) return std::string();
  ui_.Trace("btnSave1Click - changed elsewhere: " + changed);
  return Format(GetUiText(kCompileChangedElsewhereTextId), changed);
}

std::string TProjectDocument::UnfinishedSaveRefusal(const TProjectLocation& location) {
  const TProjectFileNames names = SaveFileNames(location);
  std::string fault;
  // The split layout stands on "web.xml" (its page set goes with it); the
  // single layout on the single file and a stopped save of "web.xml".
  if (!names.usable ||
      RecoverProjectSave(names.folder, splitLayout_ ? std::vector{names.mainFile} : SingleLayoutFiles(names), &fault))
    return std::string();
  ui_.Trace("btnSave1Click - a stopped save is not finished: " + fault);
  return Format(GetUiText(kCompileUnfinishedSaveTextId), fault);
}

std::string TProjectDocument::SaveRefusal(const TProjectLocation& location) const {
  std::string refusal = OverwriteRefusal();
  return refusal.empty() ? ReadOnlyRefusal(SaveFileNames(location)) : refusal;
}

// "SaveTD" in "TimeStamps": the time of the save in seconds since 1970.
void TProjectDocument::StampSaveTime(const std::string& settingsFile) {
  if (settingsFile.empty()) return;
  try {
    TIniFile ini(settingsFile);
    ini.WriteInteger(kTimeStampsSection, kSaveTimeKey, GetUcidTime(clock_));
  } catch (const EIniFileException& e) {
    ui_.Trace("SaveTD - " + e.Message());
    const std::string why = e.Reason().empty() ? GetUiText(kUnknownErrorTextId) : e.Reason();
    ui_.ShowMessage(Format(GetUiText(kSaveTimeNotRecordedTextId), ShownPath(e.FileName()), why), kMessageCaption,
                    TProjectDocumentUi::TIcon::Warning);
  }
}

bool TProjectDocument::SaveFault(const TProjectFileCommit& commit) {
  ui_.Trace("SaveToFile - " + commit.Fault());
  writeFault_ = commit.Fault();
  if (!commit.Restored()) diskState_ = commit.DiskState();
  finishedAtOpen_ = !commit.Restored() && commit.FinishedAtOpen();
  changedElsewhere_ = commit.ChangedElsewhere();
  foundElsewhere_ = commit.Found();
  return false;
}

// The lock another run held for the whole wait is told without "try again":
// the project closes, and with it the changes.
std::string TProjectDocument::FaultAtClose(const TProjectFileNames& names) const {
  if (names.usable && writeFault_ == ProjectSavedElsewhere(names.folder))
    return Format(GetUiText(kSavedElsewhereAtCloseTextId), ShownPath(names.folder));
  return writeFault_;
}

// The files a save in the single layout stands on: the single file and,
// when it is another and a save of it was stopped, the split layout's
// project file, whose stopped save keeps the single file from being saved.
std::vector<std::string> TProjectDocument::SingleLayoutFiles(const TProjectFileNames& names) {
  std::vector<std::string> files = {names.baseFile};
  if (UpperCase(names.mainFile) != UpperCase(names.baseFile) && SaveLeft(names.folder, names.mainFile))
    files.push_back(names.mainFile);
  return files;
}

std::string TProjectDocument::DocumentText(TmyXmlNode* root) { return parser_.WriteNode(root, 0); }

// The single file through one commit with its backups. A leftover backup of
// "web.xml" from the split layout goes to its ".big" copy as a backup does;
// it is deleted only once that copy holds it, since "web.xml" may be lost and
// the backup its one copy.
bool TProjectDocument::SaveSingle(const TProjectFileNames& names) {
  // While the split layout's project file lies under a save's names, the
  // single file is no whole project: no save is made in either layout, so
  // that the split project's last save is not left behind a file that its
  // next opening does not read.
  if (UpperCase(names.mainFile) != UpperCase(names.baseFile) && SaveLeft(names.folder, names.mainFile)) {
    std::string fault;
    if (!RecoverProjectSave(names.folder, {names.mainFile}, &fault)) {
      ui_.Trace("SaveToFile - " + fault);
      writeFault_ = fault;
      return false;
    }
  }
  ui_.Trace("MakeBackup");
  TProjectFileCommit commit(names.folder, names.baseFile);
  commit.SetText(DocumentText(root_.get()));
  // A compile's copy of unsaved changes is no state to keep: the backup holds
  // the file from before them.
  commit.SetBackup(!compileCopyUnsaved_);
  commit.SetExpected(seenSingle_);
  ui_.Trace("SaveToFile");
  if (!commit.Run()) return SaveFault(commit);
  seenSingle_ = commit.Print();
  TellLeftTwin(commit, names.baseFile);
  TellLeftover(commit);
  RecordSavedMainFile(seenSingle_, names.baseFile);
  if (!commit.Changed()) ui_.Trace("SaveToFile - the file holds the project already");
  RetireLeftoverBackup(names.mainFile);
  ui_.Trace("SaveToFile - End");
  return true;
}

// A save that is in but left files it could not remove fails the command
// that made it: until they go, later saves and builds are refused.
void TProjectDocument::TellLeftover(const TProjectFileCommit& commit) {
  if (commit.Leftover().empty()) return;
  ui_.Trace("SaveToFile - " + commit.Leftover());
  ui_.ShowMessage(commit.Leftover(), kMessageCaption, TProjectDocumentUi::TIcon::Error);
}

void TProjectDocument::TellLeftTwin(const TProjectFileCommit& commit, const std::string& file) {
  if (commit.LeftTwin().empty()) return;
  const std::string text =
      Format(GetUiText(kTwinLeftTextId), ShownPath(commit.LeftTwin()), ShownPath(file), ShownPath(file));
  ui_.Trace("SaveToFile - " + text);
  ui_.ShowMessage(text, kMessageCaption, TProjectDocumentUi::TIcon::Warning);
}

void TProjectDocument::RetireLeftoverBackup(const std::string& fileName) {
  const std::string backup = fileName + ".bak";
  const std::string big = backup + ".big";
  if (PathExists(fileName) || !FileExists(backup) || DirectoryExists(big)) return;
  // A step of the save: a stop asked meanwhile does not end it.
  if ((!FileExists(big) || GetFileSizeByName(backup) > GetFileSizeByName(big)) &&
      !CopyFileKeepTime(backup, big, TCopySize::kAny, TCopyStop::kFinishes))
    return;
  LimitModeToThatOf(big, backup);
  std::string kept;
  if (ReadWholeFile(backup, kept, kLargestDocumentFile, TReadStop::kFinishes) && HoldsText(big, kept) &&
      DeleteFile(backup.c_str()))
    ui_.Trace("MakeBackup - " + backup + " is kept in its .big copy");
}

// A copy of the document gives each page to its own file and keeps only a
// stub with the page's `name` in "web.xml"; the document itself stays whole.
// A page whose name cannot be a file name stays whole in "web.xml". The page
// set and "web.xml" go in place in one commit.
bool TProjectDocument::SaveSplit(const TProjectFileNames& names) {
  auto copy = std::make_unique<TmyXmlNode>("Wrapper");
  copy->CopyFrom(root_.get());
  copy->CopyChildren(root_.get());
  std::vector<std::pair<std::string, std::string>> pages;
  for (TmyXmlNode* page = copy->FindDeep("page"); page != nullptr; page = page->FindDeep("page")) {
    const std::string name = page->GetAttr("name");
    if (!IsSafeFileName(name)) {
      ui_.Trace("SaveToFile - page name \"" + name + "\" is not a file name: the page stays in web.xml");
      continue;
    }
    TmyXmlNode pageRoot("wrapper");
    TmyXmlNode* full = pageRoot.AddChild("page");
    full->CopyFrom(page);
    page->MoveChildrenTo(full);
    page->closed = true;
    page->DeleteAllAttrs();
    page->SetAttr("name", name);
    pages.emplace_back(name, DocumentText(&pageRoot));
  }
  std::set<std::string> written;
  for (const auto& page : pages) written.insert(page.first);
  TProjectFileCommit commit(names.folder, names.mainFile);
  commit.SetPages(std::move(pages));
  commit.SetOldPageFiles(pageFiles_);
  commit.SetText(DocumentText(copy.get()));
  commit.SetExpected(seenSplit_);
  if (!commit.Run()) return SaveFault(commit);
  seenSplit_ = commit.Print();
  pageFiles_ = std::move(written);
  TellLeftTwin(commit, names.mainFile);
  TellLeftover(commit);
  RecordSavedMainFile(seenSplit_, names.mainFile);
  if (!commit.Changed()) ui_.Trace("SaveToFile - the files hold the project already");
  ui_.Trace("SaveToFile - End");
  return true;
}
