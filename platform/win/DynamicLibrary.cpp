/*
 * Emulates the Win32 library calls on top of dlopen. A name ending in ".dll" becomes a
 * lib<stem>.so file name, and the handle dlopen returns is kept in a process-wide map. The HMODULE
 * handed out is the address of a ModuleRecord owned by that map entry. Loading the same library
 * again returns the same HMODULE with its count raised, and each FreeLibrary calls dlclose once,
 * dropping the entry when the count reaches zero. GetProcAddress accepts only HMODULEs found in
 * that map.
 */
#include "platform/win/DynamicLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cctype>
#include <map>
#include <memory>

#include "platform/win/Paths.h"
#include "platform/win/Resources.h"

namespace {

// `references` counts the LoadLibrary calls for this handle not yet matched by FreeLibrary, so it
// follows dlopen's own count.
struct LoadedLibrary {
  void* handle = nullptr;
  std::unique_ptr<ModuleRecord> record;
  int references = 0;
};

// By module record; one entry per library that dlopen gave.
std::map<HMODULE, LoadedLibrary>& Libraries() {
  static std::map<HMODULE, LoadedLibrary> libraries;
  return libraries;
}

std::string& FolderSetting() {
  static std::string folder;
  return folder;
}

std::string::size_type LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

}  // namespace

// For example, "Foo.DLL" gives "libfoo.so", while "foo.txt", "foo" and ".dll" (dot at position 0)
// come back unchanged.
std::string SharedLibraryFileName(const std::string& windowsName) {
  const std::string::size_type dot = windowsName.rfind('.');
  if (dot == std::string::npos || dot == 0) return windowsName;
  std::string ext = windowsName.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext != ".dll") return windowsName;
  std::string stem = windowsName.substr(0, dot);
  for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "lib" + stem + ".so";
}

HMODULE LoadLibrary(LPCSTR fileName) {
  if (fileName == nullptr || *fileName == '\0') return nullptr;
  const std::string name(fileName);
  const std::string::size_type sep = LastSeparator(name);
  std::string path;
  if (sep == std::string::npos) {
    // A plain name: dlopen searches the system's library path.
    path = SharedLibraryFileName(name);
  } else {
    // Only the file-name part is mapped. "plugins\\Foo.dll" gives the native form of "plugins"
    // plus "/libfoo.so", and a name whose only separator leads, such as "\\x.dll", gives
    // "/libx.so".
    const std::string folder = sep == 0 ? std::string("/") : ToNativePath(name.substr(0, sep));
    path = folder + (folder.ends_with('/') ? "" : "/") + SharedLibraryFileName(name.substr(sep + 1));
  }
  // dlopen would open a pipe in the library's place and wait for a writer
  // without end: only a file is loaded.
  struct stat facts {};
  // Only a path with a folder is checked here. If stat fails, the call falls through to dlopen,
  // which then reports the missing file itself.
  if (sep != std::string::npos && ::stat(path.c_str(), &facts) == 0 && !S_ISREG(facts.st_mode)) return nullptr;
  // RTLD_NOW resolves every symbol at load, so an unresolved one fails here instead of at its
  // first call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  auto& libraries = Libraries();
  for (auto& [module, library] : libraries) {
    if (library.handle == handle) {
      // dlopen counted this load too; FreeLibrary closes once per load.
      ++library.references;
      return module;
    }
  }
  LoadedLibrary library;
  library.handle = handle;
  library.record = std::make_unique<ModuleRecord>();
  library.record->fileName = path;
  library.references = 1;
  // The record lives on the heap behind a unique_ptr, so its address stays the same when the entry
  // is moved into the map, and that address serves as the key.
  HMODULE module = library.record.get();
  libraries.emplace(module, std::move(library));
  return module;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  if (module == nullptr || procName == nullptr) return nullptr;
  auto& libraries = Libraries();
  auto it = libraries.find(module);
  if (it == libraries.end()) return nullptr;
  void* symbol = dlsym(it->second.handle, procName);
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
  auto& libraries = Libraries();
  auto it = libraries.find(module);
  if (it == libraries.end()) return FALSE;
  dlclose(it->second.handle);
  // The map entry and its record are freed only with the last reference; after that, the HMODULE
  // is no longer found by GetProcAddress or FreeLibrary.
  if (--it->second.references == 0) libraries.erase(it);
  return TRUE;
}

std::string PluginModuleFolder() {
  if (!FolderSetting().empty()) return FolderSetting();
  Dl_info info{};
  // dladdr on this function's own address names the shared object that contains this code. If that
  // lookup fails, the result is an empty string.
  if (dladdr(reinterpret_cast<void*>(&PluginModuleFolder), &info) == 0 || info.dli_fname == nullptr) return {};
  std::string file(info.dli_fname);
  const std::string::size_type sep = file.rfind('/');
  // A bare file name gives ".", and a file directly under the root gives "/".
  if (sep == std::string::npos) return ".";
  return sep == 0 ? std::string("/") : file.substr(0, sep);
}

void SetPluginModuleFolder(const std::string& folder) { FolderSetting() = folder; }
