// TFormDesign1: the properties of a group or a page from the page tree (and
// of the shown page from the design surface), and the settings common to all
// pages of a group. The dialogs edit controls; this file reads the elements'
// attributes into them and writes them back in their stored order.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/TraceLog.h"
#include "core/UiText.h"
#include "core/WriteFailureNotice.h"
#include "core/XmlNode.h"
#include "designer/FormDesign1.h"
#include "designer/PageTree.h"
#include "designer/ProjectDocument.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/Image.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Shape.h"
#include "platform/vcl/StringList.h"
#include "platform/win/MessageBox.h"
#include "properties/FormGroupProperties.h"
#include "properties/FormPageProperties.h"
#include "properties/MyEdit.h"

namespace {

// UI text id shown as the group's tree text when its caption is empty.
constexpr int kUnnamedTextId = 7141;
// The modal result of an accepted dialog; changes are written back only on this result.
constexpr int kModalOk = 1;
// Taken off the project's page width and height for a group's default size, e.g. a page width of
// 1024 shows 1004.
constexpr int kPageMargin = 20;
// The background colour a page counts as having when it stores no readable `bgcolor`.
constexpr int kWhite = 0xFFFFFF;
// The refresh pause a page counts as having without a readable `pause`; also what the common
// settings show when pages differ.
constexpr int kDefaultPause = 1000;
// Only so many alarms are looked at for the page they show.
constexpr int kAlarmsLooked = 8;

// A tree node's `Data` holds its XML element; a null node gives null, so callers can pass
// `Parent()` results unchecked.
TmyXmlNode* ElementOf(const TTreeNode* node) {
  return node != nullptr ? static_cast<TmyXmlNode*>(node->Data) : nullptr;
}

// Boolean attributes are stored as the words "true" and "false".
const char* TrueFalse(bool on) { return on ? "true" : "false"; }

// Only the exact lowercase word counts: "1", "TRUE" or an absent attribute all read as false.
bool IsTrue(const std::string& value) { return value == "true"; }

// An integer attribute value; `fallback` when it does not read as one.
int IntOr(const TmyXmlNode& element, const char* attr, int fallback) { return element.GetAttrInt(attr, fallback); }

// These four helpers reach a control by its name on the form and set or read its tick or number.
void Check(TPropertyForm& form, const char* name, bool on) { form.Get<TCheckBox>(name)->SetChecked(on); }
bool Checked(TPropertyForm& form, const char* name) { return form.Get<TCheckBox>(name)->Checked(); }
void SetNumber(TPropertyForm& form, const char* name, int value) { form.Get<TmyEdit>(name)->SetValue(value); }
int Number(TPropertyForm& form, const char* name) { return form.Get<TmyEdit>(name)->GetValue(); }

// --- the group ------------------------------------------------------------------

// One attribute of `group` read into the dialog.
struct TGroupRead {
  // The attribute name this row answers to; `read` runs only when the group stores that attribute.
  const char* attr;
  std::function<void(TFormGroupProperties&, const TmyXmlNode&, const TProjectSettings&)> read;
};

// The pointers are captured by value; they point at string literals, so they outlive the table.
std::function<void(TFormGroupProperties&, const TmyXmlNode&, const TProjectSettings&)> CheckWhenTrue(const char* box,
                                                                                                     const char* attr) {
  return [box, attr](TFormGroupProperties& f, const TmyXmlNode& g, const TProjectSettings&) {
    Check(f, box, IsTrue(g.GetAttr(attr)));
  };
}

// Matched by name against the group's attributes, so a row runs only for an attribute that is
// present. The `IntOr` fallbacks therefore apply only to a present value that does not read as an
// integer; an absent attribute leaves the project default set by `ReadGroup`. Attributes not
// listed here are ignored.
const TGroupRead kGroupReads[] = {
    {"altdim", CheckWhenTrue("cbAlternativePageDim", "altdim")},
    {"caption", [](TFormGroupProperties& f, const TmyXmlNode& g,
                   const TProjectSettings&) { f.Get<TEdit>("edtCaption1")->SetText(g.GetAttr("caption")); }},
    {"dwMode", [](TFormGroupProperties& f, const TmyXmlNode& g,
                  const TProjectSettings&) { Check(f, "cbDeviceWidthMode", IntOr(g, "dwMode", 1) != 0); }},
    {"height",
     [](TFormGroupProperties& f, const TmyXmlNode& g, const TProjectSettings& s) {
       // With a project page height of 768, an unreadable `height` shows 748.
       SetNumber(f, "ceSizeY", IntOr(g, "height", s.pageHeight - kPageMargin));
     }},
    {"iniScale", [](TFormGroupProperties& f, const TmyXmlNode& g,
                    const TProjectSettings&) { SetNumber(f, "meInitialScale", IntOr(g, "iniScale", 100)); }},
    {"level", [](TFormGroupProperties& f, const TmyXmlNode& g,
                 const TProjectSettings&) { SetNumber(f, "seSecLevel", IntOr(g, "level", 0)); }},
    {"locked", [](TFormGroupProperties& f, const TmyXmlNode& g,
                  const TProjectSettings&) { Check(f, "cbLocked", IntOr(g, "locked", 0) != 0); }},
    {"maxScale", [](TFormGroupProperties& f, const TmyXmlNode& g,
                    const TProjectSettings&) { SetNumber(f, "meMaxScale", IntOr(g, "maxScale", 100)); }},
    {"notforid", CheckWhenTrue("cbDontMakeForID", "notforid")},
    {"notforwww", CheckWhenTrue("cbDontMakeForWWW", "notforwww")},
    {"useIniScale", CheckWhenTrue("cbInitialScale", "useIniScale")},
    {"useMaxScale", CheckWhenTrue("cbMaxScale", "useMaxScale")},
    {"userScale", CheckWhenTrue("cbUserScale", "userScale")},
    {"usetemp", [](TFormGroupProperties& f, const TmyXmlNode& g,
                   const TProjectSettings&) { f.SetTemplate(IntOr(g, "usetemp", 0)); }},
    {"width", [](TFormGroupProperties& f, const TmyXmlNode& g,
                 const TProjectSettings& s) { SetNumber(f, "ceSizeX", IntOr(g, "width", s.pageWidth - kPageMargin)); }},
};

// Project settings are put in first as defaults, then overwritten by the group's own attributes in
// their stored order.
void ReadGroup(TFormGroupProperties& form, const TmyXmlNode& group, const TProjectSettings& settings) {
  // Any positive display mode ticks the box; zero or below leaves it clear.
  Check(form, "cbDeviceWidthMode", settings.displayMode > 0);
  Check(form, "cbInitialScale", settings.useIniScale);
  Check(form, "cbMaxScale", settings.useMaxScale);
  Check(form, "cbUserScale", settings.userScale);
  SetNumber(form, "meInitialScale", settings.iniScale);
  SetNumber(form, "meMaxScale", settings.maxScale);
  // An own size not stored shows the project's page size.
  SetNumber(form, "ceSizeX", settings.pageWidth - kPageMargin);
  SetNumber(form, "ceSizeY", settings.pageHeight - kPageMargin);
  // Each attribute is tried against every row; a name listed twice would run both rows, in table
  // order.
  for (const TmyXmlAttrNode* a = group.firstAttr; a != nullptr; a = a->next)
    for (const TGroupRead& row : kGroupReads)
      if (a->name == row.attr) row.read(form, group, settings);
  // A group without the alternative size shows the project size even when it stores its own width
  // and height. Only with `altdim` true do the stored sizes count.
  if (!Checked(form, "cbAlternativePageDim")) {
    SetNumber(form, "ceSizeX", settings.pageWidth - kPageMargin);
    SetNumber(form, "ceSizeY", settings.pageHeight - kPageMargin);
  }
  // The click handler is run by hand once every value is in, so it sees the box's final state.
  form.cbAlternativePageDimClick(nullptr);
}

// What decides whether the group's pages get new change stamps.
struct TGroupSize {
  // A snapshot of the size and scale controls, taken before and after the dialog and compared by
  // `GroupSizeChanged`.
  bool altdim = false;
  int width = 0, height = 0;
  bool useIni = false, useMax = false, userScale = false;
  int ini = 0, max = 0;
  // Defaulted comparison compares every member in declaration order.
  bool operator==(const TGroupSize&) const = default;
};

// The braced values follow the member order: altdim, width, height, the three scale boxes, then
// the two scale numbers.
TGroupSize GroupSizeShown(TFormGroupProperties& f) {
  return {Checked(f, "cbAlternativePageDim"), Number(f, "ceSizeX"),     Number(f, "ceSizeY"),
          Checked(f, "cbInitialScale"),       Checked(f, "cbMaxScale"), Checked(f, "cbUserScale"),
          Number(f, "meInitialScale"),        Number(f, "meMaxScale")};
}

// Switching the alternative size on or off always counts. With it off both times, other edits are
// ignored because `WriteGroup` does not store them. Example: off before and after with the width
// changed gives false; on both times with the initial scale changed from 100 to 80 gives true.
bool GroupSizeChanged(const TGroupSize& before, const TGroupSize& after) {
  if (before.altdim != after.altdim) return true;
  return after.altdim && !(before == after);
}

// --- the page -------------------------------------------------------------------

using TPageForm = TFormPageProperties;

// One attribute of `page` shown by the dialog: `show` sets the control from
// the first page, `same` tells whether a further page shows the same, `mix`
// marks the control as mixed; `write` stores the control (common settings:
// when `control` is flagged).
struct TPageField {
  // The attribute name, looked up by `FindPageField` and matched against the first page's
  // attributes.
  const char* attr;
  // The control's name, which `EditCommonPageSettings` passes to `Flagged` to decide whether
  // `write` runs.
  const char* control;
  std::function<void(TPageForm&, const TmyXmlNode&)> show;
  std::function<bool(TPageForm&, const TmyXmlNode&)> same;
  std::function<void(TPageForm&)> mix;
  std::function<void(TPageForm&, TmyXmlNode&)> write;
};

// `gray` chooses how a mixed value looks: true makes the box tri-state and grayed, false just
// clears it. A grayed box matches neither checked nor unchecked in `same`, so once mixed it stays
// mixed for every later page.
TPageField CheckField(const char* attr, const char* box, bool gray) {
  return {attr,
          box,
          [=](TPageForm& f, const TmyXmlNode& p) { Check(f, box, IsTrue(p.GetAttr(attr))); },
          [=](TPageForm& f, const TmyXmlNode& p) {
            return f.Get<TCheckBox>(box)->State() == (IsTrue(p.GetAttr(attr)) ? cbChecked : cbUnchecked);
          },
          [=](TPageForm& f) {
            auto* check = f.Get<TCheckBox>(box);
            // Tri-state is allowed only for boxes that should show a mixed value.
            check->AllowGrayed = gray;
            check->SetState(gray ? cbGrayed : cbUnchecked);
          },
          [=](TPageForm& f, TmyXmlNode& p) { p.SetAttr(attr, TrueFalse(Checked(f, box))); }};
}

// A mixed number is shown as 0, except `pause`, which shows the default pause. The `std::string`
// comparison compares text, not pointers.
TPageField NumberField(const char* attr, const char* box, int fallback) {
  return {attr,
          box,
          [=](TPageForm& f, const TmyXmlNode& p) { SetNumber(f, box, IntOr(p, attr, fallback)); },
          [=](TPageForm& f, const TmyXmlNode& p) { return Number(f, box) == IntOr(p, attr, fallback); },
          [=](TPageForm& f) { SetNumber(f, box, attr == std::string("pause") ? kDefaultPause : 0); },
          [=](TPageForm& f, TmyXmlNode& p) { p.SetAttrIntStr(attr, Number(f, box)); }};
}

// The fields the common page settings take over, in the order they are read.
const std::vector<TPageField>& PageFields() {
  // A function-local static, built once on the first call; the pointers `FindPageField` hands out
  // stay valid for the program's life.
  static const std::vector<TPageField> fields = {
      CheckField("ajax", "cbAjax", false),
      {"background", "Image1",
       [](TPageForm& f, const TmyXmlNode& p) {
         // `same` compares the form's `backgroundImage` string with the attribute, and `write`
         // stores that string back.
         f.SetBackgroundImage(f.Get<TImage>("Image1"), p.GetAttr("background"));
       },
       [](TPageForm& f, const TmyXmlNode& p) { return f.backgroundImage == p.GetAttr("background"); },
       [](TPageForm& f) { f.btnClearImage1Click(nullptr); },
       [](TPageForm& f, TmyXmlNode& p) { p.SetAttr("background", f.backgroundImage); }},
      {"bgcolor", "shBack",
       [](TPageForm& f, const TmyXmlNode& p) { f.Get<TShape>("shBack")->SetBrushColor(IntOr(p, "bgcolor", kWhite)); },
       [](TPageForm& f, const TmyXmlNode& p) {
         // A missing `bgcolor` counts as white here and when shown, so a page without one matches
         // a white first page.
         return f.Get<TShape>("shBack")->Brush->Color == IntOr(p, "bgcolor", kWhite);
       },
       [](TPageForm& f) { f.Get<TShape>("shBack")->SetBrushStyle(bsDiagCross); },
       [](TPageForm& f, TmyXmlNode& p) { p.SetAttrIntStr("bgcolor", f.Get<TShape>("shBack")->Brush->Color); }},
      {"caption", "edtCaption1",
       [](TPageForm& f, const TmyXmlNode& p) { f.Get<TEdit>("edtCaption1")->SetText(p.GetAttr("caption")); },
       [](TPageForm& f, const TmyXmlNode& p) { return f.Get<TEdit>("edtCaption1")->Text() == p.GetAttr("caption"); },
       [](TPageForm& f) { f.Get<TEdit>("edtCaption1")->SetText(""); },
       [](TPageForm& f, TmyXmlNode& p) { p.SetAttr("caption", f.Get<TEdit>("edtCaption1")->Text()); }},
      CheckField("hidden", "cbHidden", false),
      {"jsonmap", "GenerateJsonMap1",
       [](TPageForm& f, const TmyXmlNode& p) { f.GenerateJsonMap1->SetChecked(IsTrue(p.GetAttr("jsonmap"))); },
       [](TPageForm& f, const TmyXmlNode& p) { return f.GenerateJsonMap1->Checked() == IsTrue(p.GetAttr("jsonmap")); },
       [](TPageForm& f) { f.GenerateJsonMap1->SetChecked(false); },
       [](TPageForm& f, TmyXmlNode& p) { p.SetAttr("jsonmap", TrueFalse(f.GenerateJsonMap1->Checked())); }},
      NumberField("level", "seSecLevel", 0),
      CheckField("notification", "cbNotification1", true),
      NumberField("pause", "csRefresh1", kDefaultPause),
      CheckField("repeat", "cbRepeat", true),
  };
  return fields;
}

// A linear search of the table; null for any attribute not listed. `WritePage` dereferences the
// result only for listed names.
const TPageField* FindPageField(const std::string& attr) {
  for (const TPageField& field : PageFields())
    if (attr == field.attr) return &field;
  return nullptr;
}

// Whether an alarm of the project shows the page of that file name.
bool AlarmShowsPage(TmyXmlNode* web, const std::string& name) {
  // No web element or no `alarms` child means no alarm shows the page.
  TmyXmlNode* alarms = web != nullptr ? web->FindChild("alarms") : nullptr;
  int looked = 0;
  // Only `alarm` children count toward the limit; other children are skipped without counting.
  for (TmyXmlNode* a = alarms != nullptr ? alarms->firstChild : nullptr; a != nullptr && looked < kAlarmsLooked;
       a = a->next) {
    if (a->name != "alarm") continue;
    ++looked;
    // An alarm counts only if it names a variable and its `page` equals the name exactly as
    // passed.
    if (!a->GetAttr("var").empty() && a->GetAttr("page") == name) return true;
  }
  return false;
}

// The page's attributes into the dialog, in their stored order.
void ReadPage(TPageForm& form, const TmyXmlNode& page, TmyXmlNode* web) {
  // Controls are set in the page's stored attribute order; attributes with no field and no special
  // case below are ignored.
  for (const TmyXmlAttrNode* a = page.firstAttr; a != nullptr; a = a->next) {
    if (const TPageField* field = FindPageField(a->name)) field->show(form, page);
    // The default page's index box is ticked and disabled, so the default cannot be cleared from
    // its own dialog.
    if (a->name == "default" && IsTrue(a->value)) {
      Check(form, "cbIndex", true);
      form.Get<TCheckBox>("cbIndex")->SetEnabled(false);
    }
    if (a->name == "name") {
      form.Get<TEdit>("edtFileName1")->SetText(a->value);
      // A page some alarm shows cannot be made the index here either.
      if (AlarmShowsPage(web, a->value)) form.Get<TCheckBox>("cbIndex")->SetEnabled(false);
    }
  }
  // Run after all values are set, so it sees the final ajax box.
  form.cbAjaxClick(nullptr);
}

// The `Uid` of an element, empty when it has none.
std::string UidOf(const TmyXmlNode& element) {
  // An empty string stands for "no `Uid`", which `KeepUid` then treats as missing.
  const TmyXmlAttrNode* uid = element.FindAttr("Uid");
  return uid != nullptr ? uid->value : std::string();
}

// Writes the `Uid` that the element had before its attributes were rewritten
// back, last: it stays the element's identity (the texts for translation find
// groups and pages by it). An element that had none gets the next one.
void KeepUid(TProjectDocument& document, TmyXmlNode* element, const std::string& uid) {
  // An element that had no `Uid` gets one assigned by the document rather than an empty attribute.
  if (uid.empty()) {
    document.AssignMissingUids(element);
    return;
  }
  element->SetAttr("Uid", uid);
}

}  // namespace

// The caption in the editor language over the caption text, the language
// slots, the language button; the caption text stands in the editor's slot.
void TFormDesign1::LoadCaptionSlots(TPropertyForm& form, TmyXmlNode* element, bool firstCall) {
  // The editor-language text replaces the caption only when `GetLangText` finds one; otherwise the
  // edit keeps what the caller put in.
  auto* caption = form.Get<TEdit>("edtCaption1");
  std::string text;
  if (GetLangText(element, "caption", text, FEditorLangCode)) caption->SetText(text);
  TLangText& slots = form.langTexts.front();
  // `GetLangTexts` fills the first language entry's slots from the element and returns the editor
  // language's slot index; a negative index means there is none.
  form.editorSlot = GetLangTexts("caption", firstCall, slots.texts.data(), element);
  form.ShowLangButtons(FLangMutations);
}

// Copies the caption edit into the editor language's slot and marks it changed, but only when the
// slot exists and the text differs. Unchanged text is not marked, so `SetLangTexts` can tell edits
// apart.
void TFormDesign1::SyncCaptionSlot(TPropertyForm& form) {
  TLangText& slots = form.langTexts.front();
  const std::string& text = form.Get<TEdit>("edtCaption1")->Text();
  if (form.editorSlot < 0 || slots.texts[form.editorSlot] == text) return;
  slots.texts[form.editorSlot] = text;
  slots.changed[form.editorSlot] = true;
}

// The flag is set only for this call, so `tvPageListDblClick` knows the request came from the
// surface; it is cleared right after.
void TFormDesign1::sbDesign1DblClick(TObject*) {
  FFromDesignSurface = true;
  tvPageListDblClick(tvPageList);
  FFromDesignSurface = false;
}

void TFormDesign1::tvPageListDblClick(TObject*) {
  TTreeNode* node = tvPageList->Selected();
  // Nothing opens without a selection or in live mode.
  if (node == nullptr || FLiveMode) return;
  // From the surface, a selected top-level node stands for its first child, the page edited there;
  // a top-level node without children opens nothing.
  if (FFromDesignSurface && node->Parent() == nullptr) {
    node = node->getFirstChild();
    if (node == nullptr) return;
  }
  TmyXmlNode* element = ElementOf(node);
  if (element == nullptr) return;
  // Only elements named `page` or `group` open a dialog; anything else is ignored.
  if (element->name == "page") EditPageProperties(node, element);
  if (element->name == "group") EditGroupProperties(node, element);
}

void TFormDesign1::EditGroupProperties(TTreeNode* node, TmyXmlNode* group) {
  auto form = std::make_unique<TFormGroupProperties>(*this);
  form->group = group;
  const TProjectSettings& settings = document_->Settings();
  ReadGroup(*form, *group, settings);
  // Read before the dialog because `WriteGroup` deletes every attribute and the group dialog has
  // no control for it; it is written back only when it was true.
  const bool notification = IsTrue(group->GetAttr("notification"));
  // Taken after `ReadGroup` and before the caption loading, so it holds exactly the size values
  // read from the group.
  const TGroupSize before = GroupSizeShown(*form);
  // The plain caption goes in first; `LoadCaptionSlots` may then replace it with the
  // editor-language text.
  form->Get<TEdit>("edtCaption1")->SetText(group->GetAttr("caption"));
  LoadCaptionSlots(*form, group, true);
  SyncCaptionSlot(*form);
  form->LoadCaptions();
  form->loaded = true;
  FPropertiesResult = ShowModalWithNotice(*form);
  if (FPropertiesResult == kModalOk) {
    // Compared before writing, so `changed` reflects only what the user altered in the dialog.
    const bool changed = GroupSizeChanged(before, GroupSizeShown(*form));
    WriteGroup(*form, node, group, notification);
    if (changed) {
      // Pages get new change stamps only when the group's effective size or scale changed.
      RenewGroupPageUcids(group);
      SetModified();
    }
  }
  // Runs whether the dialog was accepted or cancelled.
  RefreshAllObjectVarInfo();
}

// Deletes every attribute and rebuilds them in a fixed order, which becomes the stored order. An
// attribute not written here is lost, apart from the `Uid` restored at the end.
void TFormDesign1::WriteGroup(TFormGroupProperties& f, TTreeNode* node, TmyXmlNode* group, bool notification) {
  const std::string uid = UidOf(*group);
  group->DeleteAllAttrs();
  SetModified();
  if (notification) group->SetAttr("notification", "true");
  const std::string caption = f.Get<TEdit>("edtCaption1")->Text();
  group->SetAttr("caption", caption);
  const TLangText& slots = f.langTexts.front();
  SetLangTexts("caption", group, slots.texts.data(), slots.changed.data());
  // The security level is kept within 0 to 9, e.g. 12 is stored as 9 and -1 as 0.
  group->SetAttrIntStr("level", std::clamp(Number(f, "seSecLevel"), 0, 9));
  const bool locked = Checked(f, "cbLocked");
  // Stored as "1"/"0", which `ReadGroup` reads back as an integer compared with zero.
  group->SetAttr("locked", locked ? "1" : "0");
  const bool altdim = Checked(f, "cbAlternativePageDim");
  group->SetAttr("altdim", TrueFalse(altdim));
  group->SetAttr("notforid", TrueFalse(Checked(f, "cbDontMakeForID")));
  // Written only when ticked; an absent attribute reads back as unticked.
  if (Checked(f, "cbDontMakeForWWW")) group->SetAttr("notforwww", "true");
  // The size and scale settings are stored only with the alternative size on. Without it the group
  // keeps none, and `ReadGroup` shows the project values.
  if (altdim) {
    group->SetAttrIntStr("width", Number(f, "ceSizeX"));
    group->SetAttrIntStr("height", Number(f, "ceSizeY"));
    group->SetAttr("dwMode", Checked(f, "cbDeviceWidthMode") ? "1" : "0");
    group->SetAttr("useIniScale", TrueFalse(Checked(f, "cbInitialScale")));
    group->SetAttr("useMaxScale", TrueFalse(Checked(f, "cbMaxScale")));
    group->SetAttr("userScale", TrueFalse(Checked(f, "cbUserScale")));
    group->SetAttrIntStr("iniScale", Number(f, "meInitialScale"));
    group->SetAttrIntStr("maxScale", Number(f, "meMaxScale"));
  }
  // A template of 0 is not stored; the reader's fallback is also 0.
  if (const int temp = f.GetTemplate(); temp != 0) group->SetAttrIntStr("usetemp", temp);
  // The tree shows the unnamed text for an empty caption.
  node->SetText(caption.empty() ? GetUiText(kUnnamedTextId) : caption);
  node->SetStateIndex(locked ? 1 : 0);
  // The global web data follows the lock state of the group just written.
  FGlobalWebData.GroupLocked = locked;
  // Restored last, after every other attribute.
  KeepUid(*document_, group, uid);
}

void TFormDesign1::EditPageProperties(TTreeNode* node, TmyXmlNode* page) {
  TmyXmlNode* group = page->parent;
  // A page in a locked group is not opened; the user gets a warning box instead.
  if (group != nullptr && group->GetAttrInt("locked", 0) != 0) {
    MessageBox(nullptr, GetUiText(7254).c_str(), GetUiText(2038).c_str(), MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  auto form = std::make_unique<TFormPageProperties>(*this);
  // The shown page is stored first, so the page element holds the surface's latest edits before
  // its attributes are read.
  SavePage(FCurrentPage);
  form->page = page;
  // Captured before the dialog so `WritePage` can tell a rename and update references to the old
  // name.
  const std::string oldName = page->GetAttr("name");
  ReadPage(*form, *page, document_->Web());
  LoadCaptionSlots(*form, page, true);
  SyncCaptionSlot(*form);
  // The form's `takenNames` list is handed to `MakeUniquePageName`, then given the user page file
  // stems.
  MakeUniquePageName(*this, form->takenNames.get(), false);
  AddUserPageFileStems(*this, *form->takenNames);
  form->newPageNumber = TNewPageNumbers(*this).Take();
  form->loaded = true;
  FPropertiesResult = ShowModalWithNotice(*form);
  // Only an accepted dialog writes; `WritePage` then refreshes the variable info itself.
  if (FPropertiesResult == kModalOk) WritePage(*form, node, page, oldName);
}

void TFormDesign1::WritePage(TFormPageProperties& f, TTreeNode* node, TmyXmlNode* page, const std::string& oldName) {
  WriteTraceLog("PageProperties OK");
  SetModified();
  // A new change stamp is taken at the start of every accepted page edit.
  FCurrentUcid = GetUcidTime();
  const std::string uid = UidOf(*page);
  // As with groups, every attribute is rebuilt, and the order of the writes below becomes the
  // stored order.
  page->DeleteAllAttrs();
  WriteTraceLog("PageProperties del attr");
  // Notification is stored only when ticked, never as "false".
  if (Checked(f, "cbNotification1")) {
    page->SetAttr("notification", "true");
    WriteTraceLog("PageProperties add notifiacation");
  }
  const std::string caption = f.Get<TEdit>("edtCaption1")->Text();
  const std::string fileName = f.Get<TEdit>("edtFileName1")->Text();
  // The edit holds the file name without extension; e.g. "home" is stored as "home.XML".
  const std::string name = fileName + ".XML";
  node->SetText(document_->PageTreeText(caption, name, false));
  WriteTraceLog("PageProperties caption");
  const TLangText& slots = f.langTexts.front();
  SetLangTexts("caption", page, slots.texts.data(), slots.changed.data());
  WriteTraceLog("PageProperties lang");
  page->SetAttr("caption", caption);
  WriteTraceLog("PageProperties caption attr");
  page->SetAttr("name", name);
  WriteTraceLog("PageProperties name attr");
  // References are renamed only when the stored name actually differs from the one read before the
  // dialog.
  if (name != oldName) {
    WriteTraceLog("PageProperties name changed");
    WriteTraceLog("OriginalName - " + oldName);
    WriteTraceLog("NewName - " + fileName);
    RenamePageReferences(oldName, name);
    WriteTraceLog("PageProperties refresh hres");
  }
  // The table's `write` functions store these fields; `jsonmap` is written in between, and only
  // when ticked.
  for (const char* attr : {"background", "bgcolor", "repeat", "hidden"}) FindPageField(attr)->write(f, *page);
  if (f.GenerateJsonMap1->Checked()) page->SetAttr("jsonmap", "true");
  for (const char* attr : {"ajax", "pause"}) FindPageField(attr)->write(f, *page);
  WriteTraceLog("PageProperties attr OK");
  // The surface shows the shown page's new picture and colour.
  if (page == FCurrentPage) LoadBackgroundPicture(page, imgBg);
  WriteTraceLog("PageProperties bitmap OK");
  // Only the page on the surface is redrawn.
  if (page == FCurrentPage) DrawPageBackground();
  FindPageField("level")->write(f, *page);
  // Making this page the index removes `default` from every other page found under the web
  // element, so at most one page keeps it.
  if (Checked(f, "cbIndex")) {
    for (TmyXmlNode* other = document_->Web()->FindDeep("page"); other != nullptr; other = other->FindDeep("page"))
      if (other != page) other->DeleteAttr("default");
    page->SetAttr("default", "true");
  }
  WriteTraceLog("Default set");
  // Restored after all other attributes, like the group's.
  KeepUid(*document_, page, uid);
  RefreshAllObjectVarInfo();
}

void TFormDesign1::GroupPageSettings1Click(TObject*) {
  // The command ends by showing the selected node again, which rebuilds the
  // surface from the document: the shown page is stored first, or an edit
  // not yet stored (a move, a new object) would be lost.
  SavePage(FCurrentPage);
  TTreeNode* node = tvPageList->Selected();
  // A selected page stands for its parent group; a selected top-level node is the group itself.
  TmyXmlNode* group = node != nullptr ? ElementOf(node->Parent() != nullptr ? node->Parent() : node) : nullptr;
  if (group != nullptr) EditCommonPageSettings(group);
  // Runs even when no group was found or the dialog was cancelled.
  tvPageListChange(tvPageList, tvPageList->Selected());
}

void TFormDesign1::EditCommonPageSettings(TmyXmlNode* group) {
  auto form = std::make_unique<TFormPageProperties>(*this);
  // Per-page controls are hidden or disabled, since the file name and the index belong to one page
  // only.
  form->Get<TControl>("btnPlaceHolders")->SetVisible(false);
  form->Get<TControl>("edtFileName1")->SetEnabled(false);
  form->Get<TControl>("cbIndex")->SetEnabled(false);
  std::string text;
  if (GetLangText(group, "caption", text, FEditorLangCode)) form->Get<TEdit>("edtCaption1")->SetText(text);
  TLangText& slots = form->langTexts.front();
  bool first = true;
  // The first page sets the controls, but only for the attributes it stores; the rest keep the
  // form's initial values. Each later page is compared field by field, and any difference marks
  // the control as mixed. `editorSlot` ends up as the last page's value.
  for (TmyXmlNode* page = group->firstChild; page != nullptr; page = page->next) {
    if (page->name != "page") continue;
    form->editorSlot = GetLangTexts("caption", first, slots.texts.data(), page);
    for (const TPageField& field : PageFields()) {
      if (first) {
        // `same` compares with the fallback value, while a first page lacking the attribute leaves
        // the form's initial control value.
        if (page->FindAttr(field.attr) != nullptr) field.show(*form, *page);
      } else if (!field.same(*form, *page)) {
        field.mix(*form);
      }
    }
    first = false;
  }
  form->cbAjaxClick(nullptr);
  form->ShowLangButtons(FLangMutations);
  MakeUniquePageName(*this, form->takenNames.get(), false);
  form->loaded = true;
  FPropertiesResult = ShowModalWithNotice(*form);
  // A cancelled dialog changes nothing and does not mark the project as modified.
  if (FPropertiesResult != kModalOk) return;
  SetModified();
  // Pages are written through their tree nodes, so only pages under the group's top-level node are
  // changed.
  for (TTreeNode* pageNode = FirstPageNodeOf(group); pageNode != nullptr; pageNode = pageNode->getNextSibling()) {
    TmyXmlNode* page = ElementOf(pageNode);
    if (page == nullptr || page->name != "page") continue;
    // Every page gets the same language slots, including any marked changed in the dialog.
    SetLangTexts("caption", page, slots.texts.data(), slots.changed.data());
    for (const TPageField& field : PageFields())
      if (form->Flagged(field.control)) field.write(*form, *page);
    // The tree text becomes the bare caption attribute.
    if (form->Flagged("edtCaption1")) pageNode->SetText(page->GetAttr("caption"));
  }
}

// Only top-level nodes are searched; null if the group is not among them or has no children.
TTreeNode* TFormDesign1::FirstPageNodeOf(TmyXmlNode* group) const {
  for (TTreeNode* node = tvPageList->Items()->GetFirstNode(); node != nullptr; node = node->getNextSibling())
    if (ElementOf(node) == group) return node->getFirstChild();
  return nullptr;
}
