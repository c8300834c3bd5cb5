/*
 * Builds a project's file names from a TProjectLocation and picks the one the load reads.
 * LoadFileNames and SaveFileNames differ only in what makes the names usable. Both go through
 * NamesFrom, which fills the settings file whenever the host answered with a project folder,
 * usable or not, and fills the rest only when usable. SetProjectModeRulesFor passes the file that
 * LoadedProjectFile picks to the mode rules of the project's folders.
 */
#include "core/ProjectLocation.h"

#include <vector>

#include "core/FileHelpers.h"
#include "core/ProjectPaths.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Paths.h"
#include "platform/win/ProjectShare.h"

namespace {

constexpr const char* kProjectExtension = ".xml";
constexpr const char* kSettingsExtension = ".webx";
constexpr const char* kGlobalStem = "\\Global";
constexpr const char* kMainFileName = "web.xml";
constexpr const char* kPageFolderName = "pages\\";

// hostProjectDir already ends in a backslash, so only the product folder and its separator are
// added.
std::string ProjectFolder(const TProjectLocation& location) { return location.hostProjectDir + kProductWord + "\\"; }

TProjectFileNames NamesFrom(const TProjectLocation& location, bool usable) {
  TProjectFileNames names;
  if (location.hostAnswered && !location.hostProjectDir.empty())
    names.settingsFile = ProjectFolder(location) + location.hostProjectName + kSettingsExtension;
  names.usable = usable;
  if (!usable) return names;
  if (location.globalMode)
    names.baseFile = location.projectPath + location.globalDir + kGlobalStem + kProjectExtension;
  else
    names.baseFile = ProjectFolder(location) + location.hostProjectName + kProjectExtension;
  // Cuts after the last separator of either kind, so folder keeps its trailing backslash; a name
  // with none gives an empty folder and a bare "web.xml".
  const std::size_t cut = names.baseFile.find_last_of("\\/");
  names.folder = cut == std::string::npos ? std::string() : names.baseFile.substr(0, cut + 1);
  names.mainFile = names.folder + kMainFileName;
  names.pageFolder = names.folder + kPageFolderName;
  return names;
}

bool GlobalDirUsable(const TProjectLocation& location) {
  return !location.globalMode || IsSafeFileName(location.globalDir);
}

}  // namespace

TProjectFileNames LoadFileNames(const TProjectLocation& location) {
  const std::string& host = location.globalMode ? location.projectPath : location.hostProjectDir;
  return NamesFrom(location, location.hostAnswered && !host.empty() && GlobalDirUsable(location));
}

TProjectFileNames SaveFileNames(const TProjectLocation& location) {
  // Save needs the host project folder even in global mode, because the settings file is built
  // there; global mode also needs the global folder.
  const bool usable = location.hostAnswered && !location.hostProjectDir.empty() && GlobalDirUsable(location) &&
                      (!location.globalMode || !location.projectPath.empty());
  return NamesFrom(location, usable);
}

bool SplitLayoutFound(const TProjectFileNames& names) {
  // Names equal up to letter case mean the single file is itself web.xml, which is no split
  // layout.
  if (!names.usable || SameText(names.mainFile, names.baseFile)) return false;
  if (OwnPathExists(names.mainFile)) return true;
  // A match by PathExists alone, in another letter case, counts only when the single file is
  // missing or the page folder exists.
  return PathExists(names.mainFile) && (!OwnPathExists(names.baseFile) || DirectoryExists(names.pageFolder));
}

std::string LoadedProjectFile(const TProjectFileNames& names) {
  return SplitLayoutFound(names) ? names.mainFile : names.baseFile;
}

void SetProjectModeRulesFor(const TProjectLocation& location) {
  const TProjectFileNames names = LoadFileNames(location);
  if (!names.usable) return;
  // The file the load reads is the model, not a user's note of another
  // letter case beside it ("WEB.XML" beside "Demo.xml").
  const std::vector<std::string> models = {LoadedProjectFile(names)};
  SetProjectModeRule(names.folder, models);
  // In global mode the names can be usable with no host project folder; then only the web
  // project's folder gets a rule.
  if (location.hostProjectDir.empty()) return;
  // The compile's output is the program's own: each file written there, an
  // old one's replacement too, takes the project file's mode and group.
  SetProjectModeRule(location.hostProjectDir + "SendRoot\\", models, TShareScope::kEveryWrite);
  if (location.globalMode) SetProjectModeRule(location.hostProjectDir + "Tarnwell\\", models);
}
