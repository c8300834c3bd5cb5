// The registry store and TRegistry over it: keys and values under the three
// roots, names without regard to case, deletion of key trees, persistence in
// the store's file, and the class library's errors.

#include <gtest/gtest.h>

#include "platform/vcl/Registry.h"
#include "platform/win/RegistryStore.h"
#include "tests/platform/files/TempFolder.h"
#include "tests/support/ProductEnvironment.h"

using filestest::TempFolder;

namespace {

// Each test points the store at a file in its own temporary folder; TearDown clears the path,
// which makes RegistryStore::Path() fall back to its default, as the last test shows.
class RegistryTest : public testing::Test {
 protected:
  void SetUp() override { RegistryStore::SetPath(dir.Native("store/registry")); }
  void TearDown() override { RegistryStore::SetPath(""); }
  TempFolder dir;
};

}  // namespace

TEST_F(RegistryTest, OpenKeyCreatesOnlyWhenAsked) {
  TRegistry reg;
  // A new TRegistry starts at HKEY_CURRENT_USER.
  EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
  // Without the create flag a missing key fails to open; with it, every missing key along the path
  // is made.
  EXPECT_FALSE(reg.OpenKey("Software\\Vorn\\Halvex\\Tarnwell", false));
  EXPECT_TRUE(reg.OpenKey("Software\\Vorn\\Halvex\\Tarnwell", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Vorn\\Halvex\\Tarnwell");
  reg.CloseKey();
  EXPECT_TRUE(reg.KeyExists("SOFTWARE\\vorn"));
  // Leading and trailing backslashes and any letter case reach the same key, and the key exists
  // only under the root it was made in.
  EXPECT_TRUE(reg.OpenKey("\\software\\VORN\\halvex\\tarnwell\\", false));
  EXPECT_FALSE(RegistryStore::KeyExists(HKEY_LOCAL_MACHINE, "Software\\Vorn"));
}

TEST_F(RegistryTest, ValuesByNameWithoutRegardToCaseAndAcrossObjects) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Vorn\\Halvex\\Tarnwell", true));
    // The text holds CR LF pairs, quotes and a backslash, and must read back byte for byte.
    std::string colors = "ColorA=FFFFFF\r\nColorB=\"quoted\" \\ back\r\n";
    reg.WriteString("Colors", colors);
    reg.WriteInteger("Count", -2);
    // The empty name is the key's default value.
    reg.WriteString("", "default");
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("software\\vorn\\halvex\\tarnwell", false));
  EXPECT_TRUE(reg.ValueExists("COLORS"));
  EXPECT_EQ(reg.ReadString("colors"), "ColorA=FFFFFF\r\nColorB=\"quoted\" \\ back\r\n");
  EXPECT_EQ(reg.ReadInteger("count"), -2);
  EXPECT_EQ(reg.ReadString(""), "default");
  // A missing value reads as an empty string but throws when read as an integer; reading a value
  // as the other type throws either way.
  EXPECT_EQ(reg.ReadString("Missing"), "");
  EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
  EXPECT_THROW(reg.ReadInteger("Colors"), ERegistryException);
  EXPECT_THROW(reg.ReadString("Count"), ERegistryException);
  // Writing under another letter case replaces the existing value and keeps its first spelling,
  // Colors, as ValueNames shows.
  reg.WriteString("colors", "replaced");
  EXPECT_EQ(RegistryStore::ValueNames(HKEY_CURRENT_USER, "Software\\Vorn\\Halvex\\Tarnwell"),
            (std::vector<std::string>{"", "Colors", "Count"}));
  EXPECT_TRUE(reg.DeleteValue("Count"));
  // A second delete of the same value answers false.
  EXPECT_FALSE(reg.DeleteValue("Count"));
  EXPECT_FALSE(reg.ValueExists("Count"));
}

TEST_F(RegistryTest, RelativeKeysFollowTheOpenKey) {
  TRegistry reg;
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(reg.OpenKey("CLSID\\{856AD462-70C8-467C-9061-DE72691E6A67}", true));
  reg.WriteString("", "Plugin for Halvex (support for Webserver)");
  // Without a leading backslash the path is relative to the open key and is appended to
  // CurrentPath.
  ASSERT_TRUE(reg.OpenKey("InprocServer32", true));
  EXPECT_EQ(reg.CurrentPath(), "CLSID\\{856AD462-70C8-467C-9061-DE72691E6A67}\\InprocServer32");
  reg.WriteString("ThreadingModel", "Apartment");
  // The parent is given in lower case, yet the key name comes back in the spelling it was created
  // with.
  EXPECT_EQ(RegistryStore::SubKeyNames(HKEY_CLASSES_ROOT, "clsid"),
            (std::vector<std::string>{"{856AD462-70C8-467C-9061-DE72691E6A67}"}));
  RegValue value;
  // Key path and value name both match in any letter case.
  ASSERT_TRUE(RegistryStore::GetValue(
      HKEY_CLASSES_ROOT, "CLSID\\{856ad462-70c8-467c-9061-de72691e6a67}\\InprocServer32", "threadingmodel", value));
  EXPECT_EQ(value.type, REG_SZ);
  EXPECT_EQ(value.text, "Apartment");
}

TEST_F(RegistryTest, DeleteKeyRemovesTheWholeTreeAndClosesIt) {
  TRegistry reg;
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(reg.OpenKey("Tarnwell.TarnwellCoClass\\CLSID", true));
  reg.WriteString("", "{x}");
  // A leading backslash makes the path start at the root instead of the open key; CoClassX is a
  // sibling whose name begins with the other's, so deleting the shorter key must not take it.
  ASSERT_TRUE(reg.OpenKey("\\Tarnwell.TarnwellCoClassX", true));  // a name that merely begins alike
  ASSERT_TRUE(reg.OpenKey("\\Tarnwell.TarnwellCoClass", false));
  reg.WriteString("Load", "1");
  // Deleting the open key, named in another case, removes its subkeys too and closes it, so
  // CurrentPath is empty and a later write throws.
  EXPECT_TRUE(reg.DeleteKey("\\tarnwell.tarnwellcoclass"));
  EXPECT_EQ(reg.CurrentPath(), "");
  EXPECT_FALSE(reg.KeyExists("Tarnwell.TarnwellCoClass\\CLSID"));
  EXPECT_FALSE(reg.KeyExists("Tarnwell.TarnwellCoClass"));
  EXPECT_TRUE(reg.KeyExists("Tarnwell.TarnwellCoClassX"));
  EXPECT_FALSE(reg.DeleteKey("Tarnwell.TarnwellCoClass"));
  EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException);  // no key open
}

TEST_F(RegistryTest, StoreFileHoldsEveryChangeAndReadsBack) {
  // These calls go to the store directly, without TRegistry.
  ASSERT_TRUE(RegistryStore::CreateKey(HKEY_LOCAL_MACHINE, "Software\\A"));
  RegValue dword;
  dword.type = REG_DWORD;
  dword.number = 0xDEADBEEF;
  ASSERT_TRUE(RegistryStore::SetValue(HKEY_LOCAL_MACHINE, "Software\\A", "n", dword));
  RegValue text;
  // The text mixes a tab, a control byte, a byte above 0x7F, a backslash and CR LF; the value name
  // holds quotes. All must read back unchanged.
  text.text = std::string("tab\there, \x01 ctl, ") + "\xE9" + " high\\end\r\n";
  ASSERT_TRUE(RegistryStore::SetValue(HKEY_LOCAL_MACHINE, "Software\\A", "Name \"q\"", text));
  // SetValue does not create a missing key, and CreateKey refuses a name with a newline.
  EXPECT_FALSE(RegistryStore::SetValue(HKEY_LOCAL_MACHINE, "Software\\Missing", "n", dword));
  EXPECT_FALSE(RegistryStore::CreateKey(HKEY_LOCAL_MACHINE, "Bad\nName"));

  // The file is read straight after the calls, so each change must already be written; a DWORD
  // appears as lower-case hex.
  std::string file = dir.Read("store/registry");
  EXPECT_NE(file.find("[HKEY_LOCAL_MACHINE\\Software\\A]"), std::string::npos);
  EXPECT_NE(file.find("\"n\"=dword:deadbeef"), std::string::npos);

  // Another process would read the same file: drop nothing, change nothing.
  RegValue back;
  ASSERT_TRUE(RegistryStore::GetValue(HKEY_LOCAL_MACHINE, "software\\a", "N", back));
  EXPECT_EQ(back.type, REG_DWORD);
  EXPECT_EQ(back.number, 0xDEADBEEFu);
  ASSERT_TRUE(RegistryStore::GetValue(HKEY_LOCAL_MACHINE, "Software\\A", "name \"Q\"", back));
  EXPECT_EQ(back.text, text.text);
  // The root of HKEY_LOCAL_MACHINE counts as existing and refuses deletion.
  EXPECT_TRUE(RegistryStore::KeyExists(HKEY_LOCAL_MACHINE, ""));
  EXPECT_FALSE(RegistryStore::DeleteKey(HKEY_LOCAL_MACHINE, ""));
}

TEST(RegistryStorePath, DefaultsToTheUsersDataFolder) {
  // An empty path makes Path() work out the default from the environment.
  RegistryStore::SetPath("");
  struct Case {
    const char* halvexHome;  // null: not set
    const char* path;
  } cases[] = {
      {"/srv/halvex home", "/srv/halvex home/registry"},
      {nullptr, "/home/ana/.local/share/halvex/registry"},
      {"", "/home/ana/.local/share/halvex/registry"},
  };
  // HOME stays fixed for the whole loop, while each case sets or unsets HALVEX_HOME only for its
  // own iteration. A non-empty value gives "<value>/registry"; an unset or empty one falls back to
  // the folder under HOME.
  const testsupport::ScopedVariable home("HOME", "/home/ana");
  for (const Case& c : cases) {
    const testsupport::ScopedVariable halvexHome("HALVEX_HOME", c.halvexHome);
    EXPECT_EQ(RegistryStore::Path(), c.path) << (c.halvexHome ? c.halvexHome : "(not set)");
  }
}
