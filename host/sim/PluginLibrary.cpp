/*
 * Loads a plug-in library with dlopen, looks up its named exports into the PluginLibrary function
 * pointers, and closes it again; it also turns COM result codes and the error information a call
 * left on this thread into text. Load unloads first, so one object holds at most one library and
 * its pointers belong to that library. An export the library lacks stays null, so each pointer
 * must be checked before a call.
 */
#include "host/sim/PluginLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "host/sim/FileReadProblem.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/win/CodePage.h"

namespace {

std::string Narrow(BSTR text) { return WideToMultiByte(CP_ACP, BstrToWide(text)); }

template <class F>
F Find(void* handle, const char* name) {
  return reinterpret_cast<F>(dlsym(handle, name));
}
}  // namespace

PluginLibrary::~PluginLibrary() { Unload(); }

bool PluginLibrary::Load(const std::string& path) {
  Unload();
  path_ = path;
  // dlopen would open a pipe in the library's place and wait for a writer
  // without end: only a file is loaded.
  struct stat facts {};
  // A name without '/' is searched for by dlopen along the library path, not in the current
  // folder, so only a path with a slash is checked here; when stat fails, dlopen reports the
  // problem itself.
  if (path.find('/') != std::string::npos && ::stat(path.c_str(), &facts) == 0 && !S_ISREG(facts.st_mode)) {
    error_ = path + ": " + FileReadProblem(S_ISDIR(facts.st_mode) ? EISDIR : EINVAL, 0);
    return false;
  }
  handle_ = dlopen(path.c_str(), RTLD_NOW);
  if (handle_ == nullptr) {
    // dlerror can return null, hence the fallback text.
    const char* e = dlerror();
    error_ = e ? e : "cannot load the library";
    return false;
  }
  // dlsym gives null for an export the library does not have, so any of these may stay null after
  // a successful load.
  getClassObject = Find<DllGetClassObjectFunction>(handle_, EXPORT_DllGetClassObject);
  canUnloadNow = Find<DllCanUnloadNowFunction>(handle_, EXPORT_DllCanUnloadNow);
  registerServer = Find<DllRegisterServerFunction>(handle_, EXPORT_DllRegisterServer);
  unregisterServer = Find<DllUnregisterServerFunction>(handle_, EXPORT_DllUnregisterServer);
  controledDestruction = Find<ControledDestructionFunction>(handle_, EXPORT_ControledDestruction);
  linkExtendedProgMap = Find<ClLinkExtendedProgMapFunction>(handle_, EXPORT_ClLinkExtendedProgMap);
  setHostCommandLine = Find<TarnwellSetHostCommandLineFunction>(handle_, EXPORT_TarnwellSetHostCommandLine);
  takeCompileFailure = Find<TarnwellTakeCompileFailureFunction>(handle_, EXPORT_TarnwellTakeCompileFailure);
  designerOpenFailure = Find<TarnwellDesignerOpenFailureFunction>(handle_, EXPORT_TarnwellDesignerOpenFailure);
  designerUnfinishedSave = Find<TarnwellDesignerUnfinishedSaveFunction>(handle_, EXPORT_TarnwellDesignerUnfinishedSave);
  return true;
}

void PluginLibrary::Unload() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  getClassObject = nullptr;
  canUnloadNow = nullptr;
  registerServer = nullptr;
  unregisterServer = nullptr;
  controledDestruction = nullptr;
  linkExtendedProgMap = nullptr;
  setHostCommandLine = nullptr;
  takeCompileFailure = nullptr;
  designerOpenFailure = nullptr;
  designerUnfinishedSave = nullptr;
}

std::string ResultText(HRESULT code) {
  if (code == S_OK) return "S_OK";
  if (code == S_FALSE) return "S_FALSE";
  char text[16];
  // "0x", eight hex digits and the NUL need 11 bytes; E_FAIL gives "0x80004005".
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

std::string TakeErrorDescription() {
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.Put()) != S_OK || !info) return std::string();
  // Both start null, so SysFreeString is harmless when a getter leaves one unset.
  BSTR description = nullptr, source = nullptr;
  info->GetDescription(&description);
  info->GetSource(&source);
  std::string text = Narrow(description);
  std::string from = Narrow(source);
  SysFreeString(description);
  SysFreeString(source);
  return from.empty() ? text : text + " (source " + from + ")";
}
