/*
 * Loads the colour dialog's custom colours from the registry into a string list, falling back to
 * the 16 defaults when nothing is read. It reports why a read failed, with an errno. The store
 * writes the list back only when its text differs from the loaded text and the load had no error.
 */
#include "designer/CustomColors.h"

#include <cerrno>

#include "platform/vcl/Registry.h"
#include "platform/vcl/StringList.h"
#include "platform/win/SystemError.h"

namespace {

constexpr const char* kCannotOpen = "cannot open the registry key ";

void SetDefaults(TStringList& colors) {
  colors.Clear();
  for (const char* line : kDefaultCustomColors) colors.Add(line);
}

// The store sets the last error from the file's errno when a change fails.
int StoreError() { return LastErrorErrno() != 0 ? LastErrorErrno() : EIO; }

}  // namespace

TCustomColorsLoad LoadCustomColors(TStringList& colors) {
  TCustomColorsLoad load;
  try {
    TRegistry registry;
    if (registry.OpenKey(kCustomColorsKey, true)) {
      if (registry.ValueExists(kCustomColorsValue)) colors.SetText(registry.ReadString(kCustomColorsValue));
      registry.CloseKey();
    } else {
      load = {std::string(kCannotOpen) + kCustomColorsKey, StoreError()};
    }
  } catch (const ERegistryException& e) {
    load = {e.Message(), EINVAL};
  }
  // This runs after every outcome, including a failed open or a caught exception.
  if (colors.Count() == 0) SetDefaults(colors);
  return load;
}

int StoreCustomColors(const TStringList& colors, const std::string& loaded, int unread) {
  if (colors.Text() == loaded) return 0;
  // Changed colours are not written over a value the load could not read.
  if (unread != 0) return unread;
  try {
    TRegistry registry;
    if (!registry.OpenKey(kCustomColorsKey, true)) return StoreError();
    registry.WriteString(kCustomColorsValue, colors.Text());
    registry.CloseKey();
  } catch (const ERegistryException&) {
    return StoreError();
  }
  return 0;
}
