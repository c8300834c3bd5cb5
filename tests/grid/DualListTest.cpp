// Keyed string lists and the drop-down lists with texts per language.

#include <gtest/gtest.h>

#include "grid/StringDualListLang.h"
#include "platform/vcl/ComboBox.h"
#include "tests/grid/GridTestSupport.h"

using namespace gridtest;

// In a sorted list, adding a key that differs only in case returns the index of the existing one
// and keeps its value. A new key returns its sorted position, so gamma gives 2. An unsorted list
// keeps the order of adding, but IndexOf still ignores case.
TEST(DualList, AddKeepsTheFirstValueAndSortedListsSortWithoutCase) {
  TStringDualList sorted(true);
  sorted.Add("beta", "2");
  sorted.Add("Alpha", "1");
  EXPECT_EQ(sorted.Add("ALPHA", "other"), 0);
  EXPECT_EQ(sorted.Count(), 2);
  EXPECT_EQ(sorted.GetKey(0), "Alpha");
  EXPECT_EQ(sorted.Lookup("alpha"), "1");
  EXPECT_EQ(sorted.Add("gamma", "3"), 2);
  TStringDualList plain(false);
  plain.Add("b", "2");
  plain.Add("a", "1");
  EXPECT_EQ(plain.GetKey(0), "b");
  EXPECT_EQ(plain.IndexOf("A"), 1);
}

// Lookup of a missing key returns the key itself. GetKey out of range returns an empty string, and
// Find leaves the out value untouched when it fails.
TEST(DualList, MissingKeysAndIndexes) {
  TStringDualList list(true);
  list.Add("k", "v");
  EXPECT_EQ(list.Lookup("missing"), "missing");
  EXPECT_EQ(list.IndexOf("missing"), -1);
  EXPECT_EQ(list.GetKey(-1), "");
  EXPECT_EQ(list.GetKey(1), "");
  std::string value = "old";
  EXPECT_FALSE(list.Find("missing", value));
  EXPECT_EQ(value, "old");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

// From placeholders only alias elements load, name to text. Images load name to longname plus
// type, so logo gives "logo.png". misc and a null node add nothing. Saving into select replaces
// its options, while other element names are left as they are.
TEST(DualList, XmlForms) {
  TParsed doc(
      "<r><placeholders><alias name=\"n\">1</alias><other name=\"x\">2</other></placeholders>"
      "<images><img name=\"logo\" longname=\"logo\" type=\"png\" /></images>"
      "<dropdown><option value=\"0\">Off</option><option value=\"1\">On</option></dropdown><select /><misc /></r>");
  TmyXmlNode* r = doc.root->firstChild;
  TStringDualList list(false);
  list.LoadFromXml(r->FindChild("placeholders"));
  list.LoadFromXml(r->FindChild("images"));
  list.LoadFromXml(r->FindChild("misc"));
  list.LoadFromXml(nullptr);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Lookup("n"), "1");
  EXPECT_EQ(list.Lookup("logo"), "logo.png");
  list.ClearAndLoad(r->FindChild("dropdown"));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetValue(1), "On");
  TmyXmlNode* select = r->FindChild("select");
  list.SaveToXml(select);
  list.SaveToXml(select);  // the old options are replaced
  EXPECT_EQ(select->ChildCount(), 2);
  EXPECT_EQ(select->firstChild->GetAttr("value"), "0");
  EXPECT_EQ(select->firstChild->value, "Off");
  list.SaveToXml(r->FindChild("misc"));  // other names are left alone
  EXPECT_EQ(r->FindChild("misc")->ChildCount(), 0);
}

// A list loaded at once keeps what Add one by one keeps: the keys there
// before, then of keys equal but for case the first, in the list's order.
TEST(DualList, LoadKeepsTheFirstOfEqualKeysInTheListsOrder) {
  TParsed doc(
      "<images><img name=\"c\" longname=\"c1\" type=\"png\" /><img name=\"A\" longname=\"a1\" type=\"gif\" />"
      "<img name=\"b\" longname=\"b1\" type=\"png\" /><img name=\"a\" longname=\"a2\" type=\"png\" />"
      "<img name=\"B\" longname=\"b2\" type=\"png\" /></images>");
  // Sorted gives A, b, c. Unsorted gives b, then c, then A, in the images' order. In both, the
  // earlier b is kept over b and B, and A's a1.gif over a's a2.
  for (const bool sorted : {true, false}) {
    TStringDualList list(sorted);
    list.Add("b", "before");
    list.LoadFromXml(doc.root->firstChild);
    std::string keys;
    for (int i = 0; i < list.Count(); ++i) keys += list.GetKey(i) + "=" + list.GetValue(i) + " ";
    EXPECT_EQ(keys, sorted ? "A=a1.gif b=before c=c1.png " : "b=before c=c1.png A=a1.gif ");
    EXPECT_EQ(list.IndexOf("C"), sorted ? 2 : 1);
  }
}

namespace {
// The language code held in each text slot; a list made with code 5 edits slot 2.
const int kCodes[kLangSlots] = {9, 0, 5, 7};
}

// EditorSlot is the slot whose code equals the one given, and an unknown code falls back to slot
// 0. Add fills only the editor slot, and GetValue reads from that slot.
TEST(LangList, EditorSlotAndAdd) {
  TStringDualListLang list(5, kCodes, false);
  EXPECT_EQ(list.EditorSlot(), 2);
  list.Add("k", "text");
  EXPECT_EQ(list.GetTexts(0)->texts[2], "text");
  EXPECT_EQ(list.GetTexts(0)->texts[0], "");
  EXPECT_EQ(list.GetValue(0), "text");
  TStringDualListLang unknown(42, kCodes, false);
  EXPECT_EQ(unknown.EditorSlot(), 0);
}

// The options of each language are matched to the dropdown rows by position. A language with fewer
// options leaves the later rows empty in its slot. Copying an unknown code empties the target
// list.
TEST(LangList, LoadMatchesTextsByPosition) {
  TParsed doc(
      "<object><lang><options code=\"9\"><option>One</option><option>Two</option></options>"
      "<options code=\"5\"><option>Jedna</option><option>Dve</option><option>Tri</option></options></lang>"
      "<dropdown><option value=\"1\">x</option><option value=\"2\">y</option><option "
      "value=\"3\">z</option></dropdown></object>");
  TStringDualListLang list(9, kCodes, false);
  list.LoadFromXml(doc.root->firstChild);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetValue(0), "One");
  EXPECT_EQ(list.GetTexts(2)->texts[0], "");  // English has only two texts
  EXPECT_EQ(list.GetTexts(2)->texts[2], "Tri");
  TStringDualList plain(false);
  list.CopyLanguageTexts(5, plain);
  EXPECT_EQ(plain.GetValue(1), "Dve");
  list.CopyLanguageTexts(99, plain);
  EXPECT_EQ(plain.Count(), 0);
  list.CopyEditorTexts(plain);
  EXPECT_EQ(plain.GetValue(1), "Two");
}

// Code 7 has no options element, so the plain dropdown texts fill its slot 3. A root other than
// object loads nothing.
TEST(LangList, EditorLanguageWithoutOptionsTakesThePlainTexts) {
  TParsed doc(
      "<object><lang><options code=\"5\"><option>Jedna</option></options></lang>"
      "<dropdown><option value=\"1\">Plain</option></dropdown></object>");
  TStringDualListLang list(7, kCodes, false);
  list.LoadFromXml(doc.root->firstChild);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetTexts(0)->texts[3], "Plain");
  EXPECT_EQ(list.GetTexts(0)->texts[2], "");
  TParsed notObject("<dropdown><option value=\"1\">x</option></dropdown>");
  list.Clear();
  list.LoadFromXml(notObject.root->firstChild);
  EXPECT_EQ(list.Count(), 0);
}

// One options element is written per slot with any text, for codes 9, 5 and 7, beside the kept
// caption. Slot 1 is empty in every row, so it gets none. The dropdown is rewritten with the
// editor slot's texts. Without a lang child, no lang is added.
TEST(LangList, SaveWritesEveryUsedSlotOnlyWithALangChild) {
  TStringDualListLang list(9, kCodes, false);
  list.AddTexts("1", {"One", "", "Jedna", "Eins"});
  list.AddTexts("2", {"Two", "", "Dve", "Zwei"});
  TParsed with(
      "<object><lang><options code=\"9\" /><caption code=\"9\">c</caption></lang><dropdown><option value=\"x\" "
      "/></dropdown></object>");
  list.SaveToXml(with.root->firstChild);
  TmyXmlNode* lang = with.root->firstChild->FindChild("lang");
  EXPECT_EQ(lang->ChildCount(), 4);  // caption and three options
  EXPECT_EQ(lang->FindChild("options", "code", false, "7")->lastChild->value, "Zwei");
  TmyXmlNode* dropdown = with.root->firstChild->FindChild("dropdown");
  EXPECT_EQ(dropdown->ChildCount(), 2);
  EXPECT_EQ(dropdown->firstChild->value, "One");
  TParsed without("<object><dropdown /></object>");
  list.SaveToXml(without.root->firstChild);
  EXPECT_EQ(without.root->firstChild->FindChild("lang"), nullptr);
  EXPECT_EQ(without.root->firstChild->FindChild("dropdown")->ChildCount(), 2);
}

// FillStrings replaces the combo's items with the list's values, in the list's order.
TEST(DualList, FillStringsShowsTheValues) {
  TStringDualList list(false);
  list.Add("b", "Bee");
  list.Add("a", "Ay");
  TComboBox combo(nullptr);
  combo.Items()->Add("old");
  list.FillStrings(&combo);
  ASSERT_EQ(combo.Items()->Count(), 2);
  EXPECT_EQ(combo.Items()->Strings(0), "Bee");
  EXPECT_EQ(combo.Items()->Strings(1), "Ay");
}
