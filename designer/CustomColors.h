#pragma once
// The 16 custom colours of the designer's colour dialog, kept for the user in
// the registry: key "Software\Vorn\Halvex\Tarnwell" under the current user,
// text value "Colors", the dialog's custom-colour list as text (one
// "ColorA=3C5A9C" line a colour, each ended by CR LF).

#include <array>
#include <string>

class TStringList;

inline constexpr const char* kCustomColorsKey = "Software\\Vorn\\Halvex\\Tarnwell";
inline constexpr const char* kCustomColorsValue = "Colors";

// The dialog's colours when the registry holds none, in slot order A to P.
inline constexpr std::array<const char*, 16> kDefaultCustomColors = {
    "ColorA=3C5A9C", "ColorB=B1A3FF", "ColorC=7AAAE5", "ColorD=9CE4F5", "ColorE=BDF9FF", "ColorF=BCF9D3",
    "ColorG=61BB9D", "ColorH=EAD999", "ColorI=D19A70", "ColorJ=8E6D54", "ColorK=D5A5B5", "ColorL=1DE6A8",
    "ColorM=4CB122", "ColorN=300099", "ColorO=0EC2FF", "ColorP=003CFF"};

// What LoadCustomColors found: why the registry could not be read (empty
// when it was), and then the errno of its file (EIO when the store gave none,
// EINVAL for a value that is no text): the colours it holds were not read.
struct TCustomColorsLoad {
  std::string failure;
  int error = 0;
};

// Fills the list from the registry value (the key is created when missing);
// when the list is then empty (no value, or an empty one) it gets the 16
// defaults. A registry that cannot be read leaves the defaults too.
TCustomColorsLoad LoadCustomColors(TStringList& colors);
// Writes the list's text as the registry value (the key is created when
// missing), unless it is still `loaded` (the text LoadCustomColors gave the
// list): colours nobody changed are not written, the defaults of a first run
// neither. Nor is anything written over the colours of a registry that the
// load could not read (`unread`: the load's error, else 0): changed colours
// then answer that error. 0 when nothing was to be written or it is in, else
// the errno of the registry's file that could not be read or written (EIO
// when the store gave none).
int StoreCustomColors(const TStringList& colors, const std::string& loaded, int unread);
