// Layers, operator panels and languages of the project: defaults and repairs
// at load, what a save writes, moves to a layer, the layer submenu, the list
// of page languages, the editor language switch and the texts export's file
// question.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/LanguageList.h"
#include "core/XmlNode.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Driver.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Streams.h"
#include "platform/win/MessageBox.h"
#include "tests/designer/commands/CommandsTestSupport.h"

using namespace commandstest;

namespace {

// Three label objects at Y 1, 5 and 9 with uids 10, 11 and 12; only B names a layer (1), so A and
// C lie in layer 0 and a move shows up against B staying put.
const char* const kTwoObjects =
    "<object caption=\"A\" X=\"1\" Y=\"1\" Uid=\"10\"><label /></object>\r\n"
    "<object caption=\"B\" X=\"1\" Y=\"5\" Uid=\"11\" layer=\"1\"><label /></object>\r\n"
    "<object caption=\"C\" X=\"1\" Y=\"9\" Uid=\"12\"><label /></object>\r\n";

// Each test opens a one-page project through the inherited Open and checks two things: the
// designer's layer and language fields, and the elements that the load and save leave under the
// document's web node.
class LayersAndLanguages : public CommandsTest {
 protected:
  TmyXmlNode* Web() const { return designer->Document().Web(); }
  // Each `layer` child of `Layers` as "visible frozen name".
  std::vector<std::string> StoredLayers() const {
    std::vector<std::string> rows;
    TmyXmlNode* layers = Web()->FindChild("Layers");
    // Walks the children of Layers in order and skips anything that is not a layer, such as a
    // note, so the rows count layers only; an absent Layers element gives an empty list.
    for (TmyXmlNode* l = layers != nullptr ? layers->firstChild : nullptr; l != nullptr; l = l->next)
      if (l->name == "layer")
        rows.push_back(l->GetAttr("visible") + " " + l->GetAttr("frozen") + " " + l->GetAttr("name"));
    return rows;
  }
  // Joins every attribute as "name=value " in stored order, so an expected string like "active=0
  // pasteMode=0 " also checks that order and that no other attribute is present.
  std::string Attributes(TmyXmlNode* node) const {
    std::string text;
    for (TmyXmlAttrNode* a = node->firstAttr; a != nullptr; a = a->next) text += a->name + "=" + a->value + " ";
    return text;
  }
  // The document is marked modified before the save button is clicked, so the save acts on a
  // changed document even where the test itself changed nothing.
  void Save() {
    designer->SetModified();
    designer->btnSave2Click(nullptr);
  }
};

// --- layers ----------------------------------------------------------------------------------

TEST_F(LayersAndLanguages, AProjectWithoutLayersGetsSixteenOpenLayers) {
  // With no Layers element the load adds one holding only active=0; the save then adds pasteMode=0
  // and sixteen layer elements, each visible, not frozen and unnamed ("1 0 ").
  TFormDesign1& d = Open(OnePageProject(kTwoObjects));
  TmyXmlNode* layers = Web()->FindChild("Layers");
  ASSERT_NE(layers, nullptr);
  EXPECT_EQ(Attributes(layers), "active=0 ");
  EXPECT_EQ(d.FActiveLayer, 0);
  Save();
  EXPECT_EQ(Attributes(layers), "active=0 pasteMode=0 ");
  EXPECT_EQ(StoredLayers(), std::vector<std::string>(16, "1 0 "));
  EXPECT_EQ(Attributes(layers->firstChild), "visible=1 frozen=0 name= ");
}

TEST_F(LayersAndLanguages, TheActiveLayerIsAlwaysVisibleAndNeverFrozen) {
  // Layer 3 is stored hidden and frozen but is the active one. The load shows it visible and
  // unfrozen, while layers 0 and 1 keep their stored flags. The layer element with no name still
  // counts as layer 2, because the note between the elements is not a layer.
  TFormDesign1& d = Open(OnePageProject(kTwoObjects,
                                        "<Layers active=\"3\" pasteMode=\"1\">\r\n"
                                        "<layer visible=\"0\" frozen=\"0\" name=\"Zero\" />\r\n"
                                        "<note />\r\n"
                                        "<layer visible=\"1\" frozen=\"1\" name=\"One\" />\r\n"
                                        "<layer visible=\"1\" frozen=\"0\" />\r\n"
                                        "<layer visible=\"0\" frozen=\"1\" name=\"Three\" />\r\n"
                                        "</Layers>\r\n"));
  EXPECT_EQ(d.FActiveLayer, 3);
  // pasteMode 1 in the file reads as pasting into the active layer switched off, and the menu
  // check follows the field; the save writes the same 1 back.
  EXPECT_FALSE(d.FPasteInActiveLayer);
  EXPECT_FALSE(d.PasteInActiveLayer1->Checked());
  EXPECT_FALSE(d.FLayers[0].Visible);
  EXPECT_TRUE(d.FLayers[1].Frozen);
  EXPECT_TRUE(d.FLayers[3].Visible);
  EXPECT_FALSE(d.FLayers[3].Frozen);
  EXPECT_EQ(d.FLayers[3].Name, "Three");
  EXPECT_TRUE(d.FLayers[15].Visible);
  // The save writes the repaired flags of layer 3 ("1 0 Three"), keeps the other stored rows as
  // they were and pads to sixteen rows with open, unnamed layers.
  Save();
  std::vector<std::string> expected = {"0 0 Zero", "1 1 One", "1 0 ", "1 0 Three"};
  expected.resize(16, "1 0 ");
  EXPECT_EQ(StoredLayers(), expected);
  EXPECT_EQ(Attributes(Web()->FindChild("Layers")), "active=3 pasteMode=1 ");
  // The other child is kept where it was.
  EXPECT_NE(Web()->FindChild("Layers")->FindChild("note"), nullptr);
}

TEST_F(LayersAndLanguages, AnActiveLayerOutsideTheTableReadsAsTheFirst) {
  // 16, -1, a far value and a non-number all fall back to layer 0. Layer 0 is stored hidden and
  // frozen, and because it becomes the active layer the load makes it visible and unfrozen.
  for (const char* active : {"16", "-1", "9999", "x"}) {
    // Each value is loaded by a fresh designer, so nothing carries over from the previous round.
    designer.reset();
    TFormDesign1& d = Open(OnePageProject(kTwoObjects, std::string("<Layers active=\"") + active +
                                                           "\"><layer visible=\"0\" frozen=\"1\" /></Layers>\r\n"));
    EXPECT_EQ(d.FActiveLayer, 0) << active;
    EXPECT_TRUE(d.FLayers[0].Visible) << active;
    EXPECT_FALSE(d.FLayers[0].Frozen) << active;
    Save();
    EXPECT_EQ(Web()->FindChild("Layers")->GetAttr("active"), "0") << active;
  }
}

// The table keeps the first sixteen of eighteen layer elements (L0 to L15). The save still leaves
// eighteen elements, with L16 unchanged.
TEST_F(LayersAndLanguages, MoreThanSixteenLayerElementsAreIgnored) {
  std::string layers = "<Layers active=\"0\">";
  for (int i = 0; i < 18; ++i) layers += "<layer visible=\"1\" frozen=\"0\" name=\"L" + std::to_string(i) + "\" />";
  TFormDesign1& d = Open(OnePageProject(kTwoObjects, layers + "</Layers>\r\n"));
  EXPECT_EQ(d.FLayers[15].Name, "L15");
  Save();
  const std::vector<std::string> stored = StoredLayers();
  ASSERT_EQ(stored.size(), 18u);
  EXPECT_EQ(stored[16], "1 0 L16");
}

// Pasting into the active layer is on by default. Each menu click flips both the field and its
// check mark, and off is saved as pasteMode=1.
TEST_F(LayersAndLanguages, PasteIntoTheActiveLayerToggles) {
  TFormDesign1& d = Open(OnePageProject(kTwoObjects));
  EXPECT_TRUE(d.FPasteInActiveLayer);
  d.PasteInActiveLayer1->Click();
  EXPECT_FALSE(d.FPasteInActiveLayer);
  EXPECT_FALSE(d.PasteInActiveLayer1->Checked());
  Save();
  EXPECT_EQ(Web()->FindChild("Layers")->GetAttr("pasteMode"), "1");
  d.PasteInActiveLayer1->Click();
  EXPECT_TRUE(d.PasteInActiveLayer1->Checked());
}

// Captions read "n. name" numbered from 1 and each tag holds the layer index. The image index
// gives the state: -1 for the active layer, 2 for frozen and 1 for hidden, as the expected rows
// show.
TEST_F(LayersAndLanguages, TheLayerSubmenuShowsEachLayer) {
  TFormDesign1& d =
      Open(OnePageProject(kTwoObjects,
                          "<Layers active=\"0\"><layer /><layer visible=\"1\" frozen=\"1\" name=\"Fixed\" "
                          "/><layer visible=\"0\" name=\"Off\" /></Layers>\r\n"));
  // Layer 1 is unfrozen only for the Select call, so that object 11 joins the selection alongside
  // 10.
  d.FLayers[1].Frozen = false;  // so that object 11 may be selected
  Select({10, 11});
  d.FLayers[1].Frozen = true;  // selected, but no longer selectable: not counted
  d.FillLayerMenu();
  ASSERT_EQ(d.miLayers->Count(), 16);
  std::vector<std::string> rows;
  for (int k = 0; k < 3; ++k) {
    TMenuItem* item = d.miLayers->Items(k);
    rows.push_back(item->Caption() + " tag" + std::to_string(item->Tag) + " image" + std::to_string(item->ImageIndex) +
                   (item->Checked() ? " checked" : ""));
  }
  // Only the first row carries a check. The second row has none, although its layer holds the
  // selected object 11.
  EXPECT_EQ(rows, (std::vector<std::string>{"1.  tag0 image-1 checked", "2. Fixed tag1 image2", "3. Off tag2 image1"}));
  EXPECT_EQ(d.miLayers->Items(15)->Caption(), "16. ");
  // Filled again, the submenu still holds 16 items.
  d.FillLayerMenu();
  EXPECT_EQ(d.miLayers->Count(), 16);
}

// Objects 10 and 12 move to the hidden layer 2 through its submenu item, while 11 stays in layer
// 1. Both moved objects lose their selection. The move is a single undo entry, marks the document
// modified and enables save.
TEST_F(LayersAndLanguages, MovingToAHiddenLayerDeselectsAndIsAnUndoStep) {
  TFormDesign1& d = Open(OnePageProject(
      kTwoObjects, "<Layers active=\"0\"><layer /><layer /><layer visible=\"0\" name=\"Off\" /></Layers>\r\n"));
  Select({10, 12});
  d.FillLayerMenu();
  d.miLayers->Items(2)->Click();
  EXPECT_EQ(Object(10)->FLayer, 2);
  EXPECT_EQ(Object(12)->FLayer, 2);
  EXPECT_EQ(Object(11)->FLayer, 1);
  EXPECT_FALSE(Object(10)->Selected());
  EXPECT_FALSE(Object(12)->Selected());
  EXPECT_EQ(d.FUndoTree->ChildCount(), 1);
  EXPECT_TRUE(d.Document().Modified());
  EXPECT_TRUE(d.btnSave2->Enabled());
}

// Object 10 moves to layer 5, which is visible by default, and stays selected. Index 16 lies past
// the last layer (15), so it changes nothing and adds no undo entry.
TEST_F(LayersAndLanguages, EveryMoveToALayerIsRecordedAndMarked) {
  TFormDesign1& d = Open(OnePageProject(kTwoObjects));
  Select({10});
  d.MoveSelectedToLayer(5);
  EXPECT_EQ(Object(10)->FLayer, 5);
  EXPECT_TRUE(Object(10)->Selected());
  EXPECT_EQ(d.FUndoTree->ChildCount(), 1);
  EXPECT_TRUE(d.Document().Modified());
  d.MoveSelectedToLayer(16);  // no such layer: nothing happens
  EXPECT_EQ(Object(10)->FLayer, 5);
  EXPECT_EQ(d.FUndoTree->ChildCount(), 1);
}

// --- operator panels ---------------------------------------------------------------------------

TEST_F(LayersAndLanguages, PanelsAreWrittenOnceAndFirst) {
  // The project starts with a capitalised Panels element and the host supplies one panel. After
  // two saves a single lower-case panels element stands first under web, holding only the host's
  // panel.
  Open(OnePageProject(kTwoObjects, "<Panels><panel rack=\"9\" /></Panels>\r\n"));
  TGPanel panel;
  panel.rack = 2;
  panel.position = 5;
  // The panel's text fields are fixed char arrays; snprintf with the array's size stays inside the
  // buffer and ends the text with a terminator.
  std::snprintf(panel.type, sizeof panel.type, "OPD104");
  std::snprintf(panel.name, sizeof panel.name, "Panel 2/5");
  std::snprintf(panel.in, sizeof panel.in, "PnlIn2");
  std::snprintf(panel.out, sizeof panel.out, "pnlOut2");
  host->panels = {panel};
  Save();
  Save();
  EXPECT_EQ(Web()->firstChild->name, "panels");
  int count = 0;
  for (TmyXmlNode* c = Web()->firstChild; c != nullptr; c = c->next)
    count += c->name == "panels" || c->name == "Panels";
  EXPECT_EQ(count, 1);
  TmyXmlNode* written = Web()->firstChild->firstChild;
  ASSERT_NE(written, nullptr);
  // Position is written under the name pos. The in and out names come out upper-cased (PnlIn2
  // becomes PNLIN2), while type and name keep their case.
  EXPECT_EQ(Attributes(written), "rack=2 pos=5 type=OPD104 name=Panel 2/5 in=PNLIN2 out=PNLOUT2 ");
  EXPECT_EQ(written->next, nullptr);
}

// --- languages ----------------------------------------------------------------------------------

struct LanguagesCase {
  const char* element;  // the `Languages` element, or "" for none
  int editor;           // the editor language expected
  const char* stored;   // the `Language` children after the load: "Code/Editor" each
};

// Each row loads with a fresh designer. No element or an empty one gives a single language 5
// marked for the editor. With two marks both are kept, but the editor code is the later one (7).
// With no mark the first code (9) is taken and marked. A Language without Code is replaced by 5/1,
// while the editor code reads 0.
TEST_F(LayersAndLanguages, LanguagesAreRepairedAtLoad) {
  const std::vector<LanguagesCase> cases = {
      {"", 5, "5/1"},
      {"<Languages />", 5, "5/1"},
      {"<Languages><Language Code=\"9\" Editor=\"1\" /><Language Code=\"7\" Editor=\"1\" /></Languages>", 7, "9/1 7/1"},
      {"<Languages><Language Code=\"9\" /><Language Code=\"7\" /></Languages>", 9, "9/1 7/"},
      {"<Languages><Language Editor=\"1\" /></Languages>", 0, "5/1"},
  };
  for (const LanguagesCase& c : cases) {
    designer.reset();
    TFormDesign1& d = Open(OnePageProject(kTwoObjects, std::string(c.element) + "\r\n"));
    EXPECT_EQ(d.FEditorLangCode, c.editor) << c.element;
    std::string stored;
    for (TmyXmlNode* l = Web()->FindChild("Languages")->firstChild; l != nullptr; l = l->next)
      stored += (stored.empty() ? "" : " ") + l->GetAttr("Code") + "/" + l->GetAttr("Editor");
    EXPECT_EQ(stored, c.stored) << c.element;
  }
}

TEST_F(LayersAndLanguages, TheLanguageListMapsIdentifiersAndPositions) {
  // Positions in the language list start at 1, and 0 means "not found" in both directions.
  // Identifier 9 sits at position 15 and identifier 4 at 28, named Chinese; identifiers 23, 102
  // and 0 map to 0, as does position 67.
  EXPECT_EQ(LangIdToLanguageIndex(23), 0);
  EXPECT_EQ(LangIdToLanguageIndex(4), 28);
  EXPECT_EQ(LanguageIndexToLangId(15), 9);
  EXPECT_EQ(LangIdToLanguageIndex(101), 13);
  EXPECT_EQ(LangIdToLanguageIndex(102), 0);
  EXPECT_EQ(LangIdToLanguageIndex(0), 0);
  EXPECT_EQ(LanguageIndexToLangId(0), 0);
  EXPECT_EQ(LanguageIndexToLangId(67), 0);
  EXPECT_EQ(LanguageIndexName(28), "Chinese");
  // Every position from 1 to kLanguageListCount maps to an identifier and back to itself, so
  // within the list each identifier has exactly one position.
  for (int index = 1; index <= kLanguageListCount; ++index)
    EXPECT_EQ(LangIdToLanguageIndex(LanguageIndexToLangId(index)), index) << index;
}

// A slot's position is found by looking up its Code. Slot 0 holds code 9, which is at position 15.
// Slot 1 holds code 23, which the list lacks, so it gives 0, as do slots beyond the two in use and
// negative slots.
TEST_F(LayersAndLanguages, ASlotsListPositionComesFromItsCode) {
  TFormDesign1& d = Open(OnePageProject(
      kTwoObjects, "<Languages><Language Code=\"9\" Editor=\"1\" /><Language Code=\"23\" /></Languages>\r\n"));
  EXPECT_EQ(d.GetLanguageListIndex(0), 15);
  EXPECT_EQ(d.GetLanguageListIndex(1), 0);  // not in the list
  EXPECT_EQ(d.GetLanguageListIndex(2), 0);  // not in use
  EXPECT_EQ(d.GetLanguageListIndex(-1), 0);
  EXPECT_EQ(d.GetLanguageListIndex(15), 0);
}

TEST_F(LayersAndLanguages, SwitchingTheEditorLanguageFollowsTheCaptions) {
  // The group and the object carry captions for codes 9 and 5, but the page only for 9. Switching
  // to 5 therefore shows what a missing translation turns into.
  const std::string project =
      "<web version=\"8.1\" MaxUid=\"500\">\r\n<Grid Enable=\"0\" X=\"5\" Y=\"5\" />\r\n"
      "<Languages enabled=\"1\"><Language Code=\"9\" Editor=\"1\" /><Language Code=\"5\" /></Languages>\r\n"
      "<group caption=\"G\" Uid=\"1\"><lang><caption code=\"9\">Group</caption><caption code=\"5\">Skupina"
      "</caption></lang>\r\n"
      "<page caption=\"One\" name=\"P1.XML\" Uid=\"2\"><lang><caption code=\"9\">One</caption></lang>\r\n"
      "<object caption=\"Hello\" X=\"1\" Y=\"1\" Uid=\"10\"><lang><caption code=\"9\">Hello</caption>"
      "<caption code=\"5\">Ahoj</caption></lang><label /></object>\r\n"
      "</page>\r\n</group>\r\n</web>";
  TFormDesign1& d = Open(project);
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"Group", "  One"}));
  // After the switch the tree shows the code-5 texts. The page has no such caption, so it reads
  // "Unnamed" and its caption attribute is emptied, while the object's caption becomes "Ahoj".
  d.SetEditorLanguage(5);
  EXPECT_EQ(d.FEditorLangCode, 5);
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"Skupina", "  Unnamed"}));
  TmyXmlNode* page = Web()->FindDeep("page");
  EXPECT_EQ(page->GetAttr("caption"), "");
  ASSERT_EQ(d.PageObjects().size(), 1u);
  EXPECT_EQ(d.PageObjects().front()->GetCaption(), "Ahoj");
  // By file name the page shows its name.
  d.Document().SetPageNameFormat(1);
  // The tree texts are built again by a second switch to the same code, so the new name format
  // shows.
  d.SetEditorLanguage(5);
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"Skupina", "  P1.XML"}));
}

TEST_F(LayersAndLanguages, AnExportedTextsFileIsOverwrittenOnlyWhenConfirmed) {
  TFormDesign1& d = Open(OnePageProject(kTwoObjects));
  const std::string file = (folder.Path() / "texts.txt").string();
  // A user's file whose name differs in letter case only is another file:
  // no question, and it stays as it is.
  const std::string users = (folder.Path() / "TEXTS.TXT").string();
  std::ofstream(users, std::ios::binary) << "mine";
  TMemoryStream stream;
  stream.WriteBuffer("new", 3);
  std::string list = "Files:";
  // No file of exactly this name exists yet, so no box appears. The path is appended to the list
  // after a CRLF, and the stream's three bytes become the file.
  EXPECT_TRUE(d.SaveTextsFileConfirmed(&d, file, list, stream));
  EXPECT_TRUE(Driver::MessageBoxes().empty());
  EXPECT_EQ(list, "Files:\r\n" + file);
  EXPECT_EQ(windowtest::ReadBytes(file), "new");

  TMemoryStream other;
  other.WriteBuffer("other", 5);
  // The file now exists, so the overwrite question is asked. Answering no returns false and leaves
  // the list and the file's contents unchanged.
  Driver::AnswerMessageBox("already exists", IDNO);
  EXPECT_FALSE(d.SaveTextsFileConfirmed(&d, file, list, other));
  EXPECT_EQ(list, "Files:\r\n" + file);
  EXPECT_EQ(windowtest::ReadBytes(file), "new");
  Driver::Reset();
  // Answering yes returns true and replaces the contents. The last box asks the question with the
  // full path under the designer's caption, and the user's upper-case file still holds "mine".
  Driver::AnswerMessageBox("already exists", IDYES);
  EXPECT_TRUE(d.SaveTextsFileConfirmed(&d, file, list, other));
  EXPECT_EQ(windowtest::ReadBytes(file), "other");
  const std::vector<MessageBoxRecord> boxes = Driver::MessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "File '" + file + "' already exists. Do you want to overwrite it?");
  EXPECT_EQ(boxes.back().caption, d.Caption());
  EXPECT_EQ(windowtest::ReadBytes(users), "mine");
}

}  // namespace
