/*
 * Lists the classes registered under CATID_HalvexPluginEx, with their ProgID and library path and
 * with the Load, Version and Description values kept under the ProgID key. It also words a failure
 * to read the registry file as text.
 */
#include "host/sim/PluginRegistry.h"

#include <cerrno>
#include <cstring>

#include "host/sim/FileReadProblem.h"
#include "hostapi/IQendPlugin.h"
#include "platform/com/ComponentCategories.h"
#include "platform/com/Guid.h"
#include "platform/win/FileIo.h"
#include "platform/win/RegistryStore.h"

namespace {

// Gives the value's text, or a number in decimal, or empty when the key or value is missing; the
// name "" reads the key's default value.
std::string Text(const std::string& key, const std::string& name) {
  RegValue v;
  if (!RegistryStore::GetValue(HKEY_CLASSES_ROOT, key, name, v)) return std::string();
  return v.type == REG_SZ ? v.text : std::to_string(v.number);
}

}  // namespace

std::vector<RegisteredPlugin> RegisteredPlugins() {
  std::vector<RegisteredPlugin> list;
  for (const CLSID& clsid : ClassesImplementingCategory(CATID_HalvexPluginEx)) {
    RegisteredPlugin p;
    p.clsid = GuidToString(clsid);
    std::string key = "CLSID\\" + p.clsid;
    p.progId = Text(key + "\\ProgID", "");
    p.library = Text(key + "\\InprocServer32", "");
    // Without a ProgID there is no key to read these from, so they stay empty.
    if (!p.progId.empty()) {
      p.load = Text(p.progId, "Load");
      p.version = Text(p.progId, "Version");
      p.description = Text(p.progId, "Description");
    }
    list.push_back(p);
  }
  return list;
}

std::string RegistryReadProblem() {
  const int error = RegistryStore::ReadError();
  if (error == 0) return std::string();
  const std::string said = "the registry " + RegistryStore::Path() + " cannot be read";
  return said + " (" + FileReadProblem(error, kLargestDocumentFile) + ")";
}
