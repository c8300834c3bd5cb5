/*
 * Checks the string list's comma and delimited text, its name=value items, case-sensitive sorting
 * and search, reordering and capacity, and loading and saving files. It also checks the change
 * notice of TStrings and the colour dialog's custom colours, which are kept as such a list. Each
 * test fills a list through its setters and compares the items, read out in order by Items, with
 * an expected vector. The file tests work in a fresh folder that SetUp makes and TearDown removes,
 * reached through system paths with backslashes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/vcl/ColorDialog.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Strings.h"

namespace {

// Copies the items in index order so a whole list can be compared with a V in one EXPECT_EQ; an
// empty list gives an empty vector.
std::vector<std::string> Items(const TStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

using V = std::vector<std::string>;

TEST(CommaTextTest, SplitsAtCommasAndBlanksWithQuotes) {
  TStringList list;
  list.SetCommaText("a,b c");
  EXPECT_EQ(Items(list), (V{"a", "b", "c"}));
  // Blanks around items are dropped and brackets are ordinary characters, so "[n" and "x]" stay
  // whole while the quoted "two words" keeps its inner blank.
  list.SetCommaText("  [n , 5 ,  \"two words\" ,x]  ");
  EXPECT_EQ(Items(list), (V{"[n", "5", "two words", "x]"}));
  // Two commas in a row give an empty item between them, and a trailing comma gives one after the
  // last item.
  list.SetCommaText("a,,b");
  EXPECT_EQ(Items(list), (V{"a", "", "b"}));
  list.SetCommaText("a,");
  EXPECT_EQ(Items(list), (V{"a", ""}));
  list.SetCommaText("a, ");  // a blank after the last comma gives no item
  EXPECT_EQ(Items(list), (V{"a"}));
  list.SetCommaText(",a");
  EXPECT_EQ(Items(list), (V{"", "a"}));
  // Inside quotes a doubled quote stands for one quote and a comma belongs to the item, so this
  // text splits into say "hi" and x,y.
  list.SetCommaText("\"say \"\"hi\"\"\",\"x,y\"");
  EXPECT_EQ(Items(list), (V{"say \"hi\"", "x,y"}));
  // A quote that never closes takes the rest of the text as one item.
  list.SetCommaText("\"open quote, to the end");
  EXPECT_EQ(Items(list), (V{"open quote, to the end"}));
  list.SetCommaText("\"ab\"cd");  // text after a closing quote starts the next item
  EXPECT_EQ(Items(list), (V{"ab", "cd"}));
  list.SetCommaText("");
  EXPECT_EQ(list.Count(), 0);
  // The string is built with an explicit length of 6 so the NUL is really in it; the ",c" after it
  // is ignored.
  list.SetCommaText(std::string("a,b\0,c", 6));  // the line ends at a NUL
  EXPECT_EQ(Items(list), (V{"a", "b"}));
}

// CommaText quotes an item only where splitting it back would change it: a blank, comma, quote or
// tab, or a lone empty item.
TEST(CommaTextTest, QuotesWhatWouldNotComeBack) {
  TStringList list;
  for (const char* s : {"plain", "two words", "", "com,ma", "quo\"te", "tab\there"}) list.Add(s);
  // The empty third item is written as nothing between commas, since SetCommaText reads ",," back
  // as an empty item.
  EXPECT_EQ(list.CommaText(), "plain,\"two words\",,\"com,ma\",\"quo\"\"te\",\"tab\there\"");
  TStringList one;
  one.Add("");
  // A single empty item must be written as a pair of quotes, because an empty text reads back as
  // no items at all.
  EXPECT_EQ(one.CommaText(), "\"\"");
  EXPECT_EQ(TStringList().CommaText(), "");
}

// Each case is written with CommaText and read back with SetCommaText, so quoting and splitting
// must agree, including edge blanks, quotes, control bytes and bytes above 127.
TEST(CommaTextTest, RoundTripsKeepEveryItem) {
  const std::vector<V> cases = {
      {"a"},
      {""},
      {"", ""},
      {"a", ""},
      {"", "a"},
      {" lead", "trail ", " both "},
      {"\"", "\"\"", ","},
      {"x y", "", "z"},
      {"=", "name=value with blank", "\x01"},
      {"\xE9t\xE9", "\xA0"},
  };
  for (const V& items : cases) {
    TStringList list;
    for (const auto& s : items) list.Add(s);
    TStringList back;
    back.SetCommaText(list.CommaText());
    // The comma text is streamed on failure to show which case broke.
    EXPECT_EQ(Items(back), items) << list.CommaText();
  }
}

TEST(CommaTextTest, DelimitedTextUsesTheListsDelimiterAndQuote) {
  TStringList list;
  list.Delimiter = ';';
  list.QuoteChar = '\'';
  // Delimiter and QuoteChar replace ',' and '"' for the delimited text; a blank still ends an
  // item, so "'b;c' d" gives two items.
  list.SetDelimitedText("a;'b;c' d");
  EXPECT_EQ(Items(list), (V{"a", "b;c", "d"}));
  // On output "b;c" is quoted because it holds the delimiter, and items are joined by ';' alone.
  EXPECT_EQ(list.DelimitedText(), "a;'b;c';d");
  EXPECT_EQ(list.CommaText(), "a,b;c,d");  // the comma text keeps ',' and '"'
}

TEST(NamesValuesTest, NameValueItems) {
  TStringList list;
  // Lines end at CRLF; the fourth line shows that only the first '=' splits the name from the
  // value.
  list.SetText("ColorA=3C5A9C\r\nColorB=B1A3FF\r\nplain\r\nkey=a=b\r\n");
  EXPECT_EQ(list.Names(0), "ColorA");
  EXPECT_EQ(list.Names(2), "");
  EXPECT_EQ(list.Names(3), "key");
  EXPECT_EQ(list.Values("colorb"), "B1A3FF");  // names compare as the texts do
  EXPECT_EQ(list.Values("key"), "a=b");
  EXPECT_EQ(list.Values("missing"), "");
  EXPECT_EQ(list.IndexOfName("COLORA"), 0);
  EXPECT_EQ(list.IndexOfName("plain"), -1);
  // SetValues replaces the value of a name in place, appends "name=value" for a new name, and
  // removes the item when the value is empty, which leaves four items.
  list.SetValues("ColorA", "000000");
  EXPECT_EQ(list.Strings(0), "ColorA=000000");
  list.SetValues("ColorC", "FFFFFF");
  EXPECT_EQ(list.Strings(4), "ColorC=FFFFFF");
  list.SetValues("ColorB", "");
  EXPECT_EQ(list.IndexOfName("ColorB"), -1);
  EXPECT_EQ(list.Count(), 4);
  // Once case-sensitive, a name lookup needs the exact case.
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOfName("colora"), -1);
  EXPECT_EQ(list.IndexOfName("ColorA"), 0);
  // An index out of range raises EStringListError instead of giving an empty name.
  EXPECT_THROW(list.Names(9), EStringListError);
}

TEST(NamesValuesTest, TheColourDialogsCustomColours) {
  TColorDialog dialog(nullptr);
  dialog.CustomColors()->SetText("ColorA=3C5A9C\r\nColorB=B1A3FF\r\n");
  EXPECT_EQ(dialog.CustomColors()->Values("ColorB"), "B1A3FF");
  // The text 3C5A9C holds red, green, blue in that order, while a TColor keeps red in its lowest
  // byte, so the value reads 0x9C5A3C.
  EXPECT_EQ(dialog.CustomColor(0), static_cast<TColor>(0x9C5A3C));  // red first in the text
}

TEST(StringListExtrasTest, CaseSensitiveSortingAndSearch) {
  TStringList list;
  list.SetSorted(true);
  list.SetDuplicates(dupAccept);
  // Under dupAccept and the case-insensitive order, "b" and "B" compare equal.
  for (const char* s : {"b", "B", "a", "A"}) list.Add(s);
  EXPECT_EQ(list.IndexOf("b"), list.IndexOf("B"));  // one of the two, letter case aside
  list.SetCaseSensitive(true);                      // sorts again, bytes in order
  // Upper-case letters come before lower-case ones in byte order.
  EXPECT_EQ(Items(list), (V{"A", "B", "a", "b"}));
  EXPECT_EQ(list.IndexOf("b"), 3);
  EXPECT_EQ(list.IndexOf("B"), 1);
  int at = -1;
  // Find returns false for a missing item and sets at to where it would go: "C" sorts after "B"
  // and before "a", at index 2.
  EXPECT_FALSE(list.Find("C", at));
  EXPECT_EQ(at, 2);
  list.SetDuplicates(dupIgnore);
  // Under dupIgnore, adding an item already present returns its index and leaves the count
  // unchanged.
  EXPECT_EQ(list.Add("a"), 2);  // already there
  EXPECT_EQ(list.Count(), 4);
  list.SetCaseSensitive(false);
  EXPECT_TRUE(list.Find("B", at));
}

TEST(StringListExtrasTest, InsertExchangeMoveAndCapacity) {
  TStringList list;
  int objects[3];
  // Each item carries a pointer as its object; the checks below show the objects travel with their
  // strings through Exchange and Move.
  list.AddObject("one", &objects[0]);
  list.AddObject("two", &objects[1]);
  list.AddObject("three", &objects[2]);
  list.Insert(0, "zero");
  list.Exchange(0, 3);
  EXPECT_EQ(Items(list), (V{"three", "one", "two", "zero"}));
  EXPECT_EQ(list.Objects(0), &objects[2]);
  // Move takes "three" out of index 0 and puts it at index 2, so the items between shift down by
  // one.
  list.Move(0, 2);
  EXPECT_EQ(Items(list), (V{"one", "two", "three", "zero"}));
  EXPECT_EQ(list.Objects(2), &objects[2]);
  list.Move(3, 0);
  EXPECT_EQ(Items(list), (V{"zero", "one", "two", "three"}));
  // A refused move loses nothing.
  EXPECT_THROW(list.Move(0, 4), EStringListError);
  EXPECT_THROW(list.Move(-1, 0), EStringListError);
  EXPECT_THROW(list.Exchange(0, 4), EStringListError);
  EXPECT_EQ(list.Count(), 4);
  TStringList sorted;
  sorted.SetSorted(true);
  sorted.Add("b");
  sorted.Add("a");
  // A sorted list refuses Move, which would break its order, and keeps its items as they were.
  EXPECT_THROW(sorted.Move(0, 1), EStringListError);
  EXPECT_EQ(Items(sorted), (V{"a", "b"}));

  EXPECT_GE(list.Capacity(), list.Count());
  list.SetCapacity(100);
  EXPECT_EQ(list.Capacity(), 100);
  // A capacity below the current count of 4 is refused.
  EXPECT_THROW(list.SetCapacity(3), EStringListError);
  list.SetCapacity(2000000000);  // a hint: no such room is taken
  EXPECT_EQ(list.Capacity(), 2000000000);
  // Clear drops the capacity to zero as well as the items.
  list.Clear();
  EXPECT_EQ(list.Capacity(), 0);
}

TEST(StringListExtrasTest, TStringsTellTheirOwnerAboutTheNewChanges) {
  TStrings items;
  int changes = 0;
  // Each of the three calls below fires OnChange once, although SetCommaText adds three items.
  items.OnChange = [&] { ++changes; };
  items.SetCommaText("a,b,c");
  items.SetValues("k", "v");
  items.SetCaseSensitive(true);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(items.Count(), 4);
}

class StringListFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two runs of the suite at once (two builds on one
    // machine) out of each other's folders.
    dir = std::filesystem::temp_directory_path() / ("sysutils_sl_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removing first clears a folder left by an earlier run that had the same process id and test
    // name.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Reads raw bytes so the CRLF line ends can be checked as written.
  std::string Read(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::filesystem::path dir;
};

TEST_F(StringListFileTest, SavedWithCrLfAndReadBack) {
  TStringList list;
  list.Add("00:11:22:33:44:55");
  list.Add("");
  list.Add("last");
  // The path is given in the system's form with a backslash, and each item, the empty one too, is
  // written with CRLF.
  list.SaveToFile(dir.string() + "\\MAC.TXT");
  EXPECT_EQ(Read("MAC.TXT"), "00:11:22:33:44:55\r\n\r\nlast\r\n");
  TStringList back;
  // The item already in the list is dropped by the load, so the loaded list equals the saved one.
  back.Add("old");
  back.LoadFromFile(dir.string() + "\\mac.txt");  // names resolve without regard to case
  EXPECT_EQ(Items(back), Items(list));
  // LF, CR and a last line without its end.
  std::ofstream(dir / "mixed.txt", std::ios::binary) << "a\nb\rc\r\nd";
  // LF, CR and CRLF each end a line, and a last line needs no end.
  back.LoadFromFile(dir.string() + "\\mixed.txt");
  EXPECT_EQ(Items(back), (V{"a", "b", "c", "d"}));
  // Saving again replaces the whole file.
  list.Clear();
  list.Add("x");
  list.SaveToFile(dir.string() + "\\MAC.TXT");
  EXPECT_EQ(Read("MAC.TXT"), "x\r\n");
  // A file is saved under its very name: one of another letter case is another.
  list.Add("y");
  list.SaveToFile(dir.string() + "\\mac.txt");
  EXPECT_EQ(Read("MAC.TXT"), "x\r\n");
  EXPECT_EQ(Read("mac.txt"), "x\r\ny\r\n");
}

TEST_F(StringListFileTest, FailuresRaiseAndLeaveThingsAlone) {
  TStringList list;
  list.Add("kept");
  // A failed load raises EFOpenError and leaves the list's items as they were.
  EXPECT_THROW(list.LoadFromFile(dir.string() + "\\missing.txt"), EFOpenError);
  EXPECT_EQ(Items(list), (V{"kept"}));
  // A save into a folder that does not exist raises EFCreateError.
  EXPECT_THROW(list.SaveToFile(dir.string() + "\\no\\such\\folder.txt"), EFCreateError);
  try {
    // The message names the file as the caller wrote it.
    list.LoadFromFile("missing.txt");
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot open file missing.txt");
  }
}

}  // namespace
