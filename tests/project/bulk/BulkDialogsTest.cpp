// The bulk dialogs driven on a designer as the user works them: replacing
// part of the selected objects' variable names, numbering an array index in
// reading order, renaming all pages by a template (references following,
// the shown page's unsaved edits kept), with pictures of the dialogs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/XmlNode.h"
#include "designer/FormDesign1.h"
#include "grid/GridWebElement.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Driver.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Painting.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/win/MessageBox.h"
#include "project/FormRenamePages1.h"
#include "project/FormVarNameReplace.h"
#include "project/FromAutoArray.h"
#include "properties/MyEdit.h"
#include "tests/designer/commands/CommandsTestSupport.h"
#include "tests/support/UiLanguages.h"

using namespace commandstest;

namespace {

// Writes the control as a PNG named "bulk-NAME.png" into the pictures folder under the build tree.
// The folder is created first so that a fresh build can save its first picture, and the name is
// streamed into the expectation so a failed save says which picture it was.
void SavePicture(TControl* control, const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(TARNWELL_BINARY_DIR) / "pictures";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(SaveControlAsPng(control, (folder / ("bulk-" + name + ".png")).string())) << name;
}

// Each row of a list view as "caption|column 1|column 2".
std::vector<std::string> Rows(TListView& list) {
  // The first field is the item's caption. In the variable dialog that caption is the change mark
  // ('*' or ' '); in the auto-array dialog, which has no mark, it is the old reference.
  std::vector<std::string> rows;
  for (int i = 0; i < list.Items()->Count(); ++i) {
    TListItem* item = list.Items()->Item(i);
    std::string row = item->Caption();
    for (int k = 0; k < item->SubItems()->Count(); ++k) row += "|" + item->SubItems()->Strings(k);
    rows.push_back(row);
  }
  return rows;
}

// Driver::TypeText is given no control, so the field takes the focus first. Emptying it makes the
// typed text the field's whole content rather than an addition to what the dialog put there; the
// rename dialog, for one, opens with "[n]".
void Type(TWinControl* edit, const std::string& text) {
  Driver::Focus(edit);
  edit->SetText("");
  Driver::TypeText(text);
}

// Edit fields (main reference) with visibility references, and a label
// without any reference.
const char* const kVariableObjects =
    "<object X=\"10\" Y=\"10\" Uid=\"10\" visvar=\"Tank1.Full\"><edit variable=\"Tank1.Level\" /></object>\r\n"
    "<object X=\"10\" Y=\"40\" Uid=\"11\" visvar=\"Pump.On\"><edit variable=\"Tank1.Temp.Tank1\" /></object>\r\n"
    "<object X=\"10\" Y=\"70\" Uid=\"12\" caption=\"Note\"><label /></object>\r\n";

class BulkDialogs : public CommandsTest {
 protected:
  // Clearing the Driver's modal handlers and chosen popup items before the base tear-down stops a
  // handler registered by this test from answering a dialog in a later one.
  void TearDown() override {
    Driver::Reset();
    Driver::ResetPopups();
    CommandsTest::TearDown();
  }
  // The object's main reference; the visibility reference is read with GetVisVariable instead.
  std::string Variable(int uid) { return Object(uid)->GetVariable(); }
  // The surface sizes its objects as it paints them; the headless surface
  // does not paint, so the test applies their size rules.
  void SizeObjects() {
    for (TGridWebElement* object : designer->PageObjects()) object->AutoSize();
  }
};

TEST_F(BulkDialogs, ReplacingPartOfVariableNamesPreviewsAndWritesOnOk) {
  Open(OnePageProject(kVariableObjects));
  // The label (uid 12) is selected too. It counts among the dialog's three objects but has no
  // reference, so its row is " ||" and it is never marked.
  Select({10, 11, 12});
  std::vector<std::string> preview;
  Driver::OnModal("TFormVarNameReplace", [&](TCustomForm& form) {
    auto& dialog = dynamic_cast<TFormVarNameReplace&>(form);
    EXPECT_EQ(dialog.Objects().size(), 3u);
    // Before anything is typed, each row maps a reference to itself and carries a blank mark.
    EXPECT_EQ(Rows(*dialog.lvVars),
              (std::vector<std::string>{" |Tank1.Level|Tank1.Level", " |Tank1.Temp.Tank1|Tank1.Temp.Tank1", " ||"}));
    Type(dialog.edtToFind, "Tank1");
    Type(dialog.edtReplaceWith, "Tank2");
    // With cbFromBack ticked only the last occurrence is replaced: "Tank1.Temp.Tank1" becomes
    // "Tank1.Temp.Tank2", while "Tank1.Level", which holds one occurrence, becomes "Tank2.Level".
    // Each changed row gets '*'.
    Driver::Click(dialog.cbFromBack);
    preview = Rows(*dialog.lvVars);
    SavePicture(&dialog, "var-name-replace");
    Driver::Click(dialog.Button1);
    return mrNone;
  });
  // The dialog runs modally inside this call, with the handler above playing the user, so the
  // preview and the results are checked once it returns.
  designer->VarNameReplace1Click(nullptr);
  EXPECT_EQ(preview,
            (std::vector<std::string>{"*|Tank1.Level|Tank2.Level", "*|Tank1.Temp.Tank1|Tank1.Temp.Tank2", " ||"}));
  EXPECT_EQ(Variable(10), "Tank2.Level");
  EXPECT_EQ(Variable(11), "Tank1.Temp.Tank2");
  // "Tank1.Full" also contains "Tank1", but it stays, because with cbVisibility unticked only main
  // references are edited.
  EXPECT_EQ(Object(10)->GetVisVariable(), "Tank1.Full");
  EXPECT_TRUE(designer->tbUndo->Enabled());
  EXPECT_TRUE(designer->Document().Modified());
  // Undo brings the old references back.
  designer->tbUndoClick(nullptr);
  EXPECT_EQ(Variable(10), "Tank1.Level");
}

TEST_F(BulkDialogs, VisibilityReferencesAndEmptySearchText) {
  Open(OnePageProject(kVariableObjects));
  Select({10, 11, 12});
  Driver::OnModal("TFormVarNameReplace", [&](TCustomForm& form) {
    auto& dialog = dynamic_cast<TFormVarNameReplace&>(form);
    // With cbVisibility ticked the list shows visibility references. An empty search text makes
    // the replacement a prefix, so "Pump.On" becomes "PLC.Pump.On", and the label, which has no
    // visibility reference, gets "PLC." alone; all three rows are marked.
    Driver::Click(dialog.cbVisibility);
    Type(dialog.edtReplaceWith, "PLC.");
    EXPECT_EQ(Rows(*dialog.lvVars),
              (std::vector<std::string>{"*|Tank1.Full|PLC.Tank1.Full", "*|Pump.On|PLC.Pump.On", "*||PLC."}));
    Driver::Click(dialog.Button1);
    return mrNone;
  });
  designer->VarNameReplace1Click(nullptr);
  EXPECT_EQ(Object(10)->GetVisVariable(), "PLC.Tank1.Full");
  EXPECT_EQ(Object(12)->GetVisVariable(), "PLC.");
  EXPECT_EQ(Variable(10), "Tank1.Level");
}

TEST_F(BulkDialogs, CancelAndAnEmptyReplacementChangeNothing) {
  // Each pass reopens the project and clears the Driver, so the previous pass's handler does not
  // answer. In the false pass the replacement "X" marks every row and Cancel (Button2) is clicked.
  // In the true pass "Tank1" is found but the replacement is empty, so no row is marked and OK is
  // clicked.
  for (const bool ok : {false, true}) {
    Open(OnePageProject(kVariableObjects));
    Select({10, 11});
    Driver::Reset();
    Driver::OnModal("TFormVarNameReplace", [&](TCustomForm& form) {
      auto& dialog = dynamic_cast<TFormVarNameReplace&>(form);
      Type(dialog.edtToFind, "Tank1");
      if (!ok) Type(dialog.edtReplaceWith, "X");
      for (const std::string& row : Rows(*dialog.lvVars)) EXPECT_EQ(row[0], ok ? ' ' : '*') << row;
      Driver::Click(ok ? dialog.Button1 : dialog.Button2);
      return mrNone;
    });
    designer->VarNameReplace1Click(nullptr);
    // In both passes the reference is still "Tank1.Level": Cancel drops the edit, and an empty
    // replacement alters nothing.
    EXPECT_EQ(Variable(10), "Tank1.Level") << ok;
    // OK records its undo step even when nothing changes.
    EXPECT_EQ(designer->tbUndo->Enabled(), ok);
  }
}

// Unlike the other project dialogs, the two dialogs on the selected objects'
// variables keep the form's own font.
TEST_F(BulkDialogs, TheVariableDialogsKeepTheFormsOwnFont) {
  Open(OnePageProject(kVariableObjects));
  Select({10, 11});
  std::vector<std::string> fonts;
  // Each handler records the font as "name size" and returns mrCancel, so both dialogs close at
  // once and both menu commands return.
  auto font = [&](TCustomForm& form) {
    fonts.push_back(form.Font()->Name + " " + std::to_string(form.Font()->Size()));
    return mrCancel;
  };
  Driver::OnModal("TFormVarNameReplace", font);
  Driver::OnModal("TFromAutoArray", font);
  designer->VarNameReplace1Click(nullptr);
  designer->AutoIndexArray1Click(nullptr);
  // Both dialogs report the same font, one entry each, in the order the commands ran.
  EXPECT_EQ(fonts, (std::vector<std::string>{"MS Sans Serif 8", "MS Sans Serif 8"}));
}

// Pictures of the three dialogs in each UI language: bulk-NAME-LANG.
TEST_F(BulkDialogs, PicturesInEveryLanguage) {
  Open(OnePageProject(kVariableObjects));
  Select({10, 11, 12});
  std::string code;
  // The factory returns a handler that holds `code` by reference and `name` (a string literal) by
  // pointer. The three handlers are registered once, and on each pass they save under the language
  // code chosen at that moment, e.g. "bulk-auto-array-" followed by the code.
  auto picture = [&](const char* name) {
    return [&code, name](TCustomForm& form) {
      SavePicture(&form, name + ("-" + code));
      return mrCancel;
    };
  };
  Driver::OnModal("TFormVarNameReplace", picture("var-name-replace"));
  Driver::OnModal("TFromAutoArray", picture("auto-array"));
  Driver::OnModal("TFormRenamePages1", picture("rename-pages"));
  for (const testsupport::TUiLanguage& language : testsupport::kUiLanguages) {
    // The assertion stops the test if a language cannot be chosen, rather than letting it save the
    // previous language's dialogs under the new code.
    ASSERT_TRUE(testsupport::SelectHostLanguage(language));
    code = language.code;
    designer->VarNameReplace1Click(nullptr);
    designer->AutoIndexArray1Click(nullptr);
    designer->RenameAllPages1Click(nullptr);
  }
  // Switches back so that the tests after this one see English texts.
  testsupport::SelectEnglish();
}

// Three edit fields in one row, written right to left, each bound to t[0];
// a fourth without reference between them.
const char* const kRowObjects =
    "<object X=\"300\" Y=\"11\" Uid=\"10\"><edit variable=\"t[0]\" /></object>\r\n"
    "<object X=\"200\" Y=\"10\" Uid=\"13\" caption=\"x\"><label /></object>\r\n"
    "<object X=\"150\" Y=\"12\" Uid=\"11\"><edit variable=\"t[0]\" /></object>\r\n"
    "<object X=\"10\" Y=\"10\" Uid=\"12\"><edit variable=\"t[0]\" /></object>\r\n";

TEST_F(BulkDialogs, ArrayIndexesNumberedLeftToRight) {
  Open(OnePageProject(kRowObjects));
  // The reading order depends on which objects overlap vertically, so their sizes have to be set
  // before the dialog reads their places.
  SizeObjects();
  // The Y values 11, 12 and 10 differ by a pixel or two. Sorting by top edge alone would give 12,
  // 10, 11, but the expected order follows X: 12 (x 10), 11 (x 150), 10 (x 300). The label 13 has
  // no reference, so it gets no row and uses no number.
  Select({10, 11, 12, 13});
  std::vector<std::string> preview;
  Driver::OnModal("TFromAutoArray", [&](TCustomForm& form) {
    auto& dialog = dynamic_cast<TFromAutoArray&>(form);
    // The untouched defaults give t[0], t[1], t[2], which shows an origin of 0 and a step of 1.
    EXPECT_EQ(Rows(*dialog.lvVars), (std::vector<std::string>{"t[0]|t[0]", "t[0]|t[1]", "t[0]|t[2]"}));
    // Origin 10 and step 5 number the three objects 10, 15 and 20 in reading order, replacing the
    // index that is already there.
    Type(dialog.edtOrigin, "10");
    Type(dialog.edtStep, "5");
    preview = Rows(*dialog.lvVars);
    SavePicture(&dialog, "auto-array");
    Driver::Click(dialog.Button1);
    return mrNone;
  });
  designer->AutoIndexArray1Click(nullptr);
  EXPECT_EQ(preview, (std::vector<std::string>{"t[0]|t[10]", "t[0]|t[15]", "t[0]|t[20]"}));
  EXPECT_EQ(Variable(12), "t[10]");
  EXPECT_EQ(Variable(11), "t[15]");
  EXPECT_EQ(Variable(10), "t[20]");
  // The label has no reference before and none after.
  EXPECT_EQ(Variable(13), "");
  // The renumbering is recorded as one undo step.
  EXPECT_TRUE(designer->tbUndo->Enabled());
}

// Submit buttons 10 pixels high in cells of 8 units: A at (0, 0), B at
// (96, 8), C at (48, 16). C overlaps B only, so it comes before B (to its
// right) and after A (above it): A, C, B.
TEST_F(BulkDialogs, ArrayIndexesFollowTheComparisonOfPlacesWhereItIsAnOrder) {
  const char* const submit = "><submit width=\"40\" height=\"10\" variable=\"t[0]\" value=\"1\" /></object>\r\n";
  Open(OnePageProject(std::string("<object X=\"1\" Y=\"1\" Uid=\"10\"") + submit +
                      "<object X=\"13\" Y=\"2\" Uid=\"11\"" + submit + "<object X=\"7\" Y=\"3\" Uid=\"12\"" + submit));
  // The order below rests on the buttons being 10 high, which here comes from the submit element's
  // height, with no SizeObjects call. A spans 0..10, B 8..18 and C 16..26 from the top, so A
  // overlaps B and goes before it by left edge (0 against 96).
  ASSERT_EQ(Object(10)->Height(), 10);
  // The objects are selected in an order unlike the expected one, so the result cannot come from
  // the selection order.
  Select({11, 12, 10});
  Driver::OnModal("TFromAutoArray", [](TCustomForm& form) {
    Driver::Click(dynamic_cast<TFromAutoArray&>(form).Button1);
    return mrNone;
  });
  designer->AutoIndexArray1Click(nullptr);
  EXPECT_EQ((std::vector<std::string>{Variable(10), Variable(12), Variable(11)}),
            (std::vector<std::string>{"t[0]", "t[1]", "t[2]"}));
}

TEST_F(BulkDialogs, ArrayIndexOrderStepAndVisibility) {
  // Each case gives the origin, step and bracket order typed, and whether visibility references
  // are numbered. In reading order the objects are 12, 11, 10, so the first case counts 3, 2, 1
  // with step -1. Order "2" targets a second bracket pair, and since t[0] has only one, a pair is
  // appended: t[0][1], t[0][2], t[0][3].
  const struct {
    const char* origin;
    const char* step;
    const char* order;
    bool visibility;
    std::vector<std::string> expected;  // objects 12, 11, 10
  } cases[] = {
      {"3", "-1", "1", false, {"t[3]", "t[2]", "t[1]"}},
      {"abc", "", "0", false, {"t[0]", "t[0]", "t[0]"}},  // no integer counts as 0
      {"1", "1", "2", false, {"t[0][1]", "t[0][2]", "t[0][3]"}},
      {"1", "1", "3", false, {"t[0]", "t[0]", "t[0]"}},  // two separators short: untouched
      {"4", "2", "1", true, {"t[0]", "t[0]", "t[0]"}},   // visibility references: objects 12, 10 (11 has none)
  };
  for (const auto& c : cases) {
    Open(
        OnePageProject("<object X=\"300\" Y=\"11\" Uid=\"10\" visvar=\"v[9]\"><edit variable=\"t[0]\" /></object>\r\n"
                       "<object X=\"150\" Y=\"12\" Uid=\"11\"><edit variable=\"t[0]\" /></object>\r\n"
                       "<object X=\"10\" Y=\"10\" Uid=\"12\" visvar=\"w\"><edit variable=\"t[0]\" /></object>\r\n"));
    SizeObjects();
    Select({10, 11, 12});
    // Drops the handler of the previous case, which refers to that case's row.
    Driver::Reset();
    Driver::OnModal("TFromAutoArray", [&](TCustomForm& form) {
      auto& dialog = dynamic_cast<TFromAutoArray&>(form);
      Type(dialog.edtOrigin, c.origin);
      Type(dialog.edtStep, c.step);
      Type(dialog.edtBracketIndex, c.order);
      if (c.visibility) Driver::Click(dialog.cbVisibility);
      Driver::Click(dialog.Button1);
      return mrNone;
    });
    designer->AutoIndexArray1Click(nullptr);
    // The origin and order are streamed so a failure names its case.
    EXPECT_EQ((std::vector<std::string>{Variable(12), Variable(11), Variable(10)}), c.expected) << c.origin << c.order;
    if (c.visibility) {
      // With step 2 from origin 4, object 12 gets 4. Object 11 has no visibility reference and is
      // skipped without using a value, so object 10 gets 6. "w" has no brackets and gains "[4]",
      // while "v[9]" has its index replaced.
      EXPECT_EQ(Object(12)->GetVisVariable(), "w[4]");
      EXPECT_EQ(Object(10)->GetVisVariable(), "v[6]");  // the object without one used up no value
    }
  }
}

TEST_F(BulkDialogs, PlacementIsKeptInTheProjectSettingsFile) {
  Open(OnePageProject(kRowObjects));
  // A stored top beyond the screen is centred again; the left edge stays.
  folder.Write("Tarnwell/Proj.webx", "[FromAutoArray]\r\nHeight=450\r\nWidth=500\r\nTop=99999\r\nLeft=20\r\n");
  struct {
    int left = 0, top = 0, width = 0, height = 0;
  } shown;
  // The handler records where the dialog appears, moves it to a left edge of 33 and cancels. This
  // shows that the placement is written back even when the dialog is cancelled.
  Driver::OnModal("TFromAutoArray", [&](TCustomForm& form) {
    shown = {form.Left(), form.Top(), form.Width(), form.Height()};
    form.SetLeft(33);
    return mrCancel;
  });
  designer->AutoIndexArray1Click(nullptr);
  EXPECT_EQ(shown.left, 20);
  // The dialog is centred vertically. On a screen 768 high, for example, that gives (768 - 450) /
  // 2 = 159.
  EXPECT_EQ(shown.top, (Screen->Height() - 450) / 2);
  EXPECT_EQ(shown.width, 500);
  EXPECT_EQ(shown.height, 450);
  // The settings file is read after the dialog has closed, so both the moved left edge and the
  // re-centred top must be in it.
  const std::string settings = folder.Read("Tarnwell/Proj.webx");
  EXPECT_NE(settings.find("Left=33"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Top=" + std::to_string((Screen->Height() - 450) / 2)), std::string::npos) << settings;
}

// Pages that link to each other, an alarm page and a user's start page.
std::string PagesProject() {
  // The alarm points at PAGE2 and a user's start page at PAGE1, so renames must carry both
  // references along. "page3.xml" is in lower case and "NODOT" has no dot; the tests show that the
  // first is renamed and the second keeps its name.
  return "<web version=\"8.1\" MaxUid=\"500\">\r\n<Grid Enable=\"0\" X=\"5\" Y=\"5\" />\r\n"
         "<alarms><alarm page=\"PAGE2.XML\" /></alarms>\r\n"
         "<security><user name=\"op\" page=\"PAGE1.XML\" /></security>\r\n"
         "<group caption=\"G\" Uid=\"1\">\r\n"
         "<page caption=\"One\" name=\"PAGE1.XML\" Uid=\"2\">\r\n"
         "<object X=\"1\" Y=\"1\" Uid=\"10\" caption=\"to two\"><label href=\"PAGE2.XML\" /></object>\r\n"
         "</page>\r\n"
         "<page caption=\"Two\" name=\"PAGE2.XML\" Uid=\"3\">\r\n"
         "<object X=\"1\" Y=\"1\" Uid=\"11\" caption=\"to one\"><label href=\"PAGE1.XML\" /></object>\r\n"
         "</page>\r\n"
         "<page caption=\"Three\" name=\"page3.xml\" Uid=\"4\" />\r\n"
         "<page caption=\"Odd\" name=\"NODOT\" Uid=\"5\" />\r\n"
         "</group>\r\n</web>";
}

class PageRenaming : public BulkDialogs {
 protected:
  // Walks `next` from the first page found; this reaches all four pages because they are siblings
  // in one group.
  std::vector<std::string> PageNames() const {
    std::vector<std::string> names;
    for (TmyXmlNode* page = Web()->FindDeep("page"); page != nullptr; page = page->next)
      names.push_back(page->GetAttr("name"));
    return names;
  }
  TmyXmlNode* Web() const { return designer->Document().Web(); }
  TmyXmlNode* PageByCaption(const std::string& caption) const {
    for (TmyXmlNode* page = Web()->FindDeep("page"); page != nullptr; page = page->next)
      if (page->GetAttr("caption") == caption) return page;
    return nullptr;
  }
  // Follows page, then its first object, then that object's label. Any missing step gives "?", so
  // the expectation fails with a value instead of following a null pointer.
  std::string LinkOf(const std::string& caption) const {
    TmyXmlNode* page = PageByCaption(caption);
    TmyXmlNode* object = page != nullptr ? page->FindChild("object") : nullptr;
    TmyXmlNode* label = object != nullptr ? object->FindChild("label") : nullptr;
    return label != nullptr ? label->GetAttr("href") : "?";
  }
  // The first element of that name anywhere in the project, such as the only alarm or the only
  // user.
  std::string Attr(const char* element, const char* name) const { return Web()->FindDeep(element)->GetAttr(name); }
};

TEST_F(PageRenaming, SwappingTwoPagesTakesTheReferencesAlong) {
  Open(PagesProject());
  std::vector<TmyXmlNode*> pages;
  for (TmyXmlNode* page = Web()->FindDeep("page"); page != nullptr; page = page->next) pages.push_back(page);
  // Old and new names are stems without ".XML". page3 only has its case changed, and NODOT, whose
  // old stem is empty, keeps its name although "X" is given.
  designer->RenamePages(pages, {"PAGE1", "PAGE2", "page3", ""}, {"PAGE2", "PAGE1", "PAGE3", "X"});
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"PAGE2.XML", "PAGE1.XML", "PAGE3.XML", "NODOT"}));
  // Page One is shown, so its label lives in the designer; storing the page writes it back before
  // its link is read.
  designer->SavePage(designer->CurrentPage());
  // Page One (now PAGE2) still links to page Two (now PAGE1), and so on.
  EXPECT_EQ(LinkOf("One"), "PAGE1.XML");
  EXPECT_EQ(LinkOf("Two"), "PAGE2.XML");
  // The alarm pointed at Two, which is now PAGE1; the user's start page was One, which is now
  // PAGE2.
  EXPECT_EQ(Attr("alarm", "page"), "PAGE1.XML");
  EXPECT_EQ(Attr("user", "page"), "PAGE2.XML");
}

TEST_F(PageRenaming, ShiftingNamesAlongAChain) {
  Open(PagesProject());
  std::vector<TmyXmlNode*> pages;
  for (TmyXmlNode* page = Web()->FindDeep("page"); page != nullptr; page = page->next) pages.push_back(page);
  // NODOT is left out. Each new name is the old name of the next page, so PAGE1 can only take
  // PAGE2 once PAGE2 has moved on to PAGE3; all three renames still happen.
  pages.pop_back();
  designer->RenamePages(pages, {"PAGE1", "PAGE2", "page3"}, {"PAGE2", "PAGE3", "PAGE4"});
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"PAGE2.XML", "PAGE3.XML", "PAGE4.XML", "NODOT"}));
  // Alarm on Two is now PAGE3, the user's page One is now PAGE2, and Two's link to One is now
  // PAGE2.
  EXPECT_EQ(Attr("alarm", "page"), "PAGE3.XML");
  EXPECT_EQ(Attr("user", "page"), "PAGE2.XML");
  EXPECT_EQ(LinkOf("Two"), "PAGE2.XML");
}

// A new name that a user's file in the page folder has (letter case aside)
// is not given, and neither is one of a page that keeps its name: those pages
// keep theirs, and the user is told. A page's own file is no user's.
TEST_F(PageRenaming, ANameAUsersFileInThePageFolderHasIsNotGiven) {
  const struct {
    const char* planted;
    std::vector<std::string> names;
    std::size_t told;
  } rows[] = {
      {"page4.xml", {"PAGE1.XML", "PAGE2.XML", "page3.xml", "NODOT"}, 1},
      {"PAGE3.XML", {"PAGE2.XML", "PAGE3.XML", "PAGE4.XML", "NODOT"}, 0},
      {"page4.htm", {"PAGE2.XML", "PAGE3.XML", "PAGE4.XML", "NODOT"}, 0},
  };
  // In the first row PAGE4 is refused (case aside), so page3 keeps its name. PAGE2's new name
  // PAGE3 is then the name of a page that keeps it, so PAGE2 stays, and for the same reason PAGE1
  // stays: one box is shown and nothing is renamed. "PAGE3.XML" is page3's own file and
  // "page4.htm" has another extension, so neither blocks a rename.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.planted);
    // Each row starts from an empty project folder, and the planted file is written before Open,
    // so it is already there when the project loads.
    std::filesystem::remove_all(folder.Path() / "Tarnwell");
    folder.Write(std::string("Tarnwell/pages/") + row.planted, "the user's\n");
    Open(PagesProject());
    // The log is cleared after Open, so only boxes raised by the renames are counted.
    ClearMessageBoxLog();
    std::vector<TmyXmlNode*> pages;
    for (TmyXmlNode* page = Web()->FindDeep("page"); page != nullptr; page = page->next) pages.push_back(page);
    pages.pop_back();
    designer->RenamePages(pages, {"PAGE1", "PAGE2", "page3"}, {"PAGE2", "PAGE3", "PAGE4"});
    EXPECT_EQ(PageNames(), row.names);
    const std::vector<MessageBoxRecord> boxes = MessageBoxLog();
    ASSERT_EQ(boxes.size(), row.told);
    if (row.told != 0) {
      EXPECT_NE(boxes[0].text.find("\"page4.xml\" is a file of yours"), std::string::npos) << boxes[0].text;
    }
    // In every row the user's file keeps its content.
    EXPECT_EQ(folder.Read(std::string("Tarnwell/pages/") + row.planted), "the user's\n");
  }
}

TEST_F(PageRenaming, TheDialogRenamesByTemplateAndKeepsUnsavedEdits) {
  Open(PagesProject());
  // Page One is the shown page; the unsaved caption edit and the FHref check below rely on that.
  ASSERT_EQ(designer->CurrentPage(), PageByCaption("One"));
  // An edit on the shown page that is not stored yet.
  Object(10)->SetCaption("edited");
  std::vector<std::string> rows;
  bool okEnabled = false;
  Driver::OnModal("TFormRenamePages1", [&](TCustomForm& form) {
    auto& dialog = dynamic_cast<TFormRenamePages1&>(form);
    EXPECT_EQ(dialog.edtTransform1->Text(), "[n]");
    // "[c,1,2]" numbers from 1 with two digits, so the rows get PG01 to PG04. NODOT shows an empty
    // old stem and PG04, yet it keeps its name, as the page names show.
    Type(dialog.edtTransform1, "PG[c,1,2]");
    rows = Rows(*dialog.ListView1);
    okEnabled = dialog.Button1->Enabled();
    SavePicture(&dialog, "rename-pages");
    Driver::Click(dialog.Button1);
    return mrNone;
  });
  designer->RenameAllPages1Click(nullptr);
  // Each row is "old stem|new stem", following the order of the pages in the project.
  EXPECT_EQ(rows, (std::vector<std::string>{"PAGE1|PG01", "PAGE2|PG02", "page3|PG03", "|PG04"}));
  EXPECT_TRUE(okEnabled);
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"PG01.XML", "PG02.XML", "PG03.XML", "NODOT"}));
  EXPECT_EQ(Attr("alarm", "page"), "PG02.XML");
  EXPECT_EQ(Attr("user", "page"), "PG01.XML");
  EXPECT_EQ(LinkOf("Two"), "PG01.XML");
  // The shown page was stored first and shown again; the project must be saved.
  EXPECT_EQ(Object(10)->GetCaption(), "edited");
  // The live object on the shown page carries the new link as well as the unsaved caption, so the
  // page was stored before the rename and loaded again after it.
  EXPECT_EQ(Object(10)->FHref, "PG02.XML");
  EXPECT_EQ(LinkOf("One"), "PG02.XML");
  EXPECT_TRUE(designer->Document().Modified());
  EXPECT_TRUE(designer->btnSave2->Enabled());
}

TEST_F(PageRenaming, MarkedRowsKeepOkDisabledAndCancelChangesNothing) {
  Open(PagesProject());
  // The whole document text is taken so that Cancel can be shown to leave every byte as it was.
  const std::string before = DocumentText();
  const struct {
    const char* pattern;
    std::vector<int> states;
    bool ok;
  } cases[] = {
      {"[n]", {0, 0, 0, 1}, false},   // the page without '.' gets an empty name
      {"P[n]", {0, 0, 0, 0}, true},   // "P" alone for it
      {"SAME", {0, 1, 1, 1}, false},  // no token: every later row repeats the first
      {"", {1, 1, 1, 1}, false},      // empty names
      {"[n4]", {0, 1, 1, 1}, false},  // PAGE, PAGE, page (case aside), empty
  };
  Driver::OnModal("TFormRenamePages1", [&](TCustomForm& form) {
    auto& dialog = dynamic_cast<TFormRenamePages1&>(form);
    for (const auto& c : cases) {
      Type(dialog.edtTransform1, c.pattern);
      std::vector<int> states;
      // StateIndex 1 marks a row whose new name cannot be used. In every case OK is enabled only
      // when no row is marked.
      for (int i = 0; i < dialog.ListView1->Items()->Count(); ++i)
        states.push_back(dialog.ListView1->Items()->Item(i)->StateIndex());
      EXPECT_EQ(states, c.states) << c.pattern;
      EXPECT_EQ(dialog.Button1->Enabled(), c.ok) << c.pattern;
      // Keeps one picture of the dialog with marked rows.
      if (std::string(c.pattern) == "SAME") SavePicture(&dialog, "rename-pages-marked");
    }
    // Button2 is Cancel, so every pattern typed above is dropped.
    Driver::Click(dialog.Button2);
    return mrNone;
  });
  designer->RenameAllPages1Click(nullptr);
  EXPECT_EQ(DocumentText(), before);
  EXPECT_FALSE(designer->Document().Modified());
}

TEST_F(PageRenaming, TheTokenMenuInsertsAtTheCaret) {
  Open(PagesProject());
  std::string text;
  int entries = 0;
  // The choice is made before the dialog opens, so the popup that btnTokens shows takes this
  // entry.
  Driver::ChoosePopupItem("PopupMenu1", "Counter starting from x [c,x]");
  Driver::OnModal("TFormRenamePages1", [&](TCustomForm& form) {
    auto& dialog = dynamic_cast<TFormRenamePages1&>(form);
    Type(dialog.edtTransform1, "A");
    // The caret is after the typed "A", so the token lands at the end, giving "A[c,x]".
    Driver::Click(dialog.btnTokens);
    text = dialog.edtTransform1->Text();
    entries = dialog.PopupMenu1->Items()->Count();
    return mrCancel;
  });
  designer->RenameAllPages1Click(nullptr);
  ASSERT_EQ(Driver::PopupLog().size(), 1u);
  EXPECT_EQ(Driver::PopupLog()[0].chosen, "Counter starting from x [c,x]");
  EXPECT_EQ(entries, 12);  // eleven tokens and the separator
  EXPECT_EQ(text, "A[c,x]");
}

}  // namespace
