// TFormGlobalSettings: components, texts and the rules that keep the
// controls consistent (presets, preview, size label, icon, colour swatch,
// enabling).

#include "project/FormGlobalSettings.h"

#include <filesystem>

#include "core/FileHelpers.h"
#include "core/ProjectLocation.h"
#include "core/TraceLog.h"
#include "core/UiText.h"
#include "platform/vcl/Bevel.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ColorDialog.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Icon.h"
#include "platform/vcl/Image.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/OpenDialog.h"
#include "platform/vcl/Picture.h"
#include "platform/vcl/Shape.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Paths.h"
#include "platform/win/Resources.h"
#include "platform/win/WindowMessages.h"
#include "project/DialogControls.h"
#include "project/DialogFilters.h"
#include "properties/DesignerContext.h"

namespace {

// The dialog's fixed client size; kClientWidth also places the OK and Cancel buttons (446 - 166 =
// 280 and 446 - 83 = 363) and gives the right edge for the rows (446 - 8 = 438).
constexpr int kClientWidth = 446;
constexpr int kClientHeight = 621;
// The free edge right of the rows of labels and boxes.
constexpr int kRowMargin = 8;
// Beside its text a drop-down list keeps its edges and its button, a button
// its edges and a little air.
constexpr int kListTextRoom = 29;
constexpr int kButtonTextRoom = 16;
constexpr int kButtonGap = 8;
// Starting width of btnPlaceHolders, passed again to FitWidthToTexts in SetUiTexts.
constexpr int kPlaceHoldersWidth = 130;
// Added to the width and height boxes for the lbWidth and lbHeight captions, so a width of 800
// shows as "820".
constexpr int kPageMargin = 20;
// On leaving a size box, any value below 200 becomes 200, including text that does not parse,
// because BoxValue reads that as 0.
constexpr int kMinPageSide = 200;
// Taken off the box values in UpdateSizeLabel when the menu or title box is checked.
constexpr int kMenuWidth = 160;
constexpr int kTitleHeight = 40;
// Upper bound on the shown icon's width and height in PlaceIconImage.
constexpr int kMaxIconSide = 32;
// Index ranges into kTargetPresets: operator panels are 1 to 4, screens run from 5 to the last
// preset, and 0 is the user-resolution entry that no search in scChange picks.
constexpr int kFirstPanel = 1;
constexpr int kLastPanel = 4;
constexpr int kFirstScreen = 5;
constexpr const char* kIconName = "FAVICON.ICO";
// Appended to the icon's image path for the uncommitted copy and stripped again in CommitIcon.
constexpr const char* kPendingSuffix = ".new";
constexpr const char* kDefaultFootnote = "Created with Tarnwell";
constexpr const char* kDefaultAuthor = "Tarnwell";
// The encoding list; the first entry is the starting text of cbEncoding.
constexpr const char* kEncodings[] = {"windows-1250", "windows-1251", "windows-1252", "windows-1253",
                                      "windows-1254", "windows-1255", "UTF-8"};
// Text ids for the copy-failure message and for the list's first entry.
constexpr int kTextCopyFailed = 7070;
constexpr int kTextUserResolution = 7040;

using F = TFormGlobalSettings;
// One caption rule: a getter for the control, a UI text id, and a suffix appended to that text.
struct TText {
  TControl* (*control)(const F&);
  int textId;
  const char* suffix;
};
// Builds a captureless lambda that converts to the getter's function pointer, so controls of
// different types fit one table.
#define TEXT(Name, Id, Suffix)                                 \
  {                                                            \
    [](const F& f) -> TControl* { return f.Name; }, Id, Suffix \
  }
// Applied in SetUiTexts; lblGridX and lblGridY reuse cbGrid's text 7098 and differ only by the "
// X" and " Y" suffixes.
const TText kTexts[] = {
    TEXT(Label1, 7041, ""),
    TEXT(Label3, 7025, ""),
    TEXT(Label2, 7024, ""),
    TEXT(Label4, 7042, ""),
    TEXT(cbMenu, 7073, ""),
    TEXT(cbTitle, 7092, ""),
    TEXT(cbBorder, 7135, ""),
    TEXT(lblBorder, 7215, ""),
    TEXT(lblLeft, 7216, ""),
    TEXT(lblTop, 7217, ""),
    TEXT(lblBackground, 7218, ""),
    TEXT(cbSameAsPage, 7219, ""),
    TEXT(cbVarFont, 7220, ""),
    TEXT(gbMobile, 7221, ""),
    TEXT(cbDeviceWidthMode, 7222, ""),
    TEXT(cbInitialScale, 7223, ""),
    TEXT(cbMaxScale, 7224, ""),
    TEXT(cbUserScale, 7225, ""),
    TEXT(cbWebApp, 7226, ""),
    TEXT(lblIcon, 7136, ""),
    TEXT(cbGrid, 7098, ""),
    TEXT(lblGridX, 7098, " X"),
    TEXT(lblGridY, 7098, " Y"),
    TEXT(lblFoot, 7113, ""),
    TEXT(lblAuthor, 7242, ""),
    TEXT(cbGenarateEveryTime, 7129, ""),
    TEXT(lblEncoding, 7131, ""),
    TEXT(cbGeneratePavoA, 7168, ""),
    TEXT(cbOldDim1, 7289, ""),
    TEXT(btnPlaceHolders, 7259, " ..."),
    TEXT(Button1, 2005, ""),
    TEXT(Button2, 2006, ""),
};
#undef TEXT

// The entries of the form's context menu and their texts (0: fixed text).
struct TMenuEntry {
  // Pointer to the form's member that CreateMenu fills with the new item and SetUiTexts captions.
  TMenuItem* F::*item;
  const char* name;
  int textId;
  const char* fixedText;
};
// Order here is the popup's order; an entry with textId 0 uses its fixedText as the caption.
const TMenuEntry kMenuEntries[] = {
    {&F::GenerateVarNames1, "GenerateVarNames1", 7202, ""},
    {&F::GenerateXmlOnly1, "GenerateXmlOnly1", 7203, ""},
    {&F::DontDeleteXml1, "DontDeleteXml1", 0, "Debug XMZ"},
    {&F::UseWebpages1, "UseWebpages1", 7282, ""},
    {&F::DisableTdi1, "DisableTdi1", 7318, ""},
};

// The preview resources by menu and title.
const char* PreviewName(bool menu, bool title) {
  // Each of the four menu and title combinations has its own preview bitmap resource.
  if (menu && title) return "REALPREV1";
  if (title) return "REALPREV2";
  if (menu) return "REALPREV3";
  return "REALPREV4";
}

// Shorthand for adding a named check box with the given bounds.
TCheckBox* AddCheck(TComponent* owner, TWinControl* parent, const char* name, const TBox& box) {
  return AddControl<TCheckBox>(owner, parent, name, box);
}

}  // namespace

// Components are made before SetUiTexts because the captions are set through the member fields;
// OnActivate repeats the captioning each time the form is activated.
TFormGlobalSettings::TFormGlobalSettings(TComponent* owner) : TForm(owner) {
  SetName("FormGlobalSettings");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  SetDialogFont(this);
  CreateComponents();
  OnActivate = {this, &TFormGlobalSettings::FormActivate};
  SetUiTexts();
  AfterConstruction();
}

// An icon copy that OK never committed is deleted with the form.
TFormGlobalSettings::~TFormGlobalSettings() { DiscardPendingIcon(); }

// Trimmed text read as an integer, 0 when it is not one: " 640 " gives 640, "abc" gives 0.
int TFormGlobalSettings::BoxValue(const TEdit* box) { return StrToIntDef(Trim(box->Text()), 0); }

void TFormGlobalSettings::SetBoxValue(TEdit* box, int value) { box->SetText(std::to_string(value)); }

void TFormGlobalSettings::CreateComponents() {
  Label1 = AddControl<TLabel>(this, this, "Label1", {8, 8, 120, 15});
  Label3 = AddControl<TLabel>(this, this, "Label3", {16, 30, 50, 15});
  scWidth = AddControl<TEdit>(this, this, "scWidth", {70, 26, 56, 23});
  Label2 = AddControl<TLabel>(this, this, "Label2", {136, 30, 50, 15});
  scHeight = AddControl<TEdit>(this, this, "scHeight", {190, 26, 56, 23});
  Label4 = AddControl<TLabel>(this, this, "Label4", {16, 58, 130, 15});
  cbTarget = AddControl<TComboBox>(this, this, "cbTarget", {150, 54, 122, 23});
  cbTarget->SetStyle(csDropDownList);
  // One list entry per preset, in table order, so list index and preset index match; entry 0
  // starts chosen.
  for (const TTargetPreset& preset : kTargetPresets) cbTarget->Items()->Add(preset.text);
  cbTarget->SetItemIndex(0);
  cbMenu = AddCheck(this, this, "cbMenu", {16, 82, 220, 17});
  cbTitle = AddCheck(this, this, "cbTitle", {16, 100, 220, 17});
  cbBorder = AddCheck(this, this, "cbBorder", {16, 118, 220, 17});
  lblBorder = AddControl<TLabel>(this, this, "lblBorder", {16, 140, 120, 15});
  lblLeft = AddControl<TLabel>(this, this, "lblLeft", {24, 162, 44, 15});
  scLeft = AddControl<TEdit>(this, this, "scLeft", {70, 158, 50, 23});
  lblTop = AddControl<TLabel>(this, this, "lblTop", {130, 162, 44, 15});
  scTop = AddControl<TEdit>(this, this, "scTop", {176, 158, 50, 23});
  // All four position and size boxes share scChange, which refreshes the labels and matches a
  // preset.
  for (TEdit* box : {scWidth, scHeight, scLeft, scTop}) box->OnChange = {this, &TFormGlobalSettings::scChange};
  scHeight->OnExit = {this, &TFormGlobalSettings::scHeightExit};
  scWidth->OnExit = {this, &TFormGlobalSettings::scWidthExit};
  cbTarget->OnChange = {this, &TFormGlobalSettings::cbTargetChange};
  for (TCheckBox* box : {cbMenu, cbTitle, cbBorder}) box->OnClick = {this, &TFormGlobalSettings::cbClick};
  CreatePreview();
  lblBackground = AddControl<TLabel>(this, this, "lblBackground", {16, 218, 192, 15});
  shFront = AddControl<TShape>(this, this, "shFront", {212, 214, 40, 22});
  shFront->SetShape(stRoundRect);
  shFront->SetCursor(crHandPoint);
  shFront->OnMouseDown = {this, &TFormGlobalSettings::shFrontMouseDown};
  shFront->OnMouseUp = {this, &TFormGlobalSettings::shFrontMouseUp};
  cbSameAsPage = AddCheck(this, this, "cbSameAsPage", {262, 216, 176, 17});
  cbSameAsPage->OnClick = {this, &TFormGlobalSettings::cbSameAsPageClick};
  cbVarFont = AddCheck(this, this, "cbVarFont", {16, 240, 420, 17});
  CreateMobileGroup();
  CreateBottomPart();
  CreateMenu();
  // Rows are registered once every control exists; SetUiTexts lays them out with rows_.Apply after
  // the captions change.
  rows_.AddRow({Label3, scWidth, Label2, scHeight});
  rows_.AddRow({Label4, cbTarget});
  rows_.AddRow({lblLeft, scLeft, lblTop, scTop});
  rows_.AddRow({lblBackground, shFront, cbSameAsPage});
  rows_.AddRow({lblGridX, seGridX, lblGridY, seGridY});
  rows_.AddRow({lblFoot, edtFoot});
  rows_.AddRow({lblAuthor, edtAuthor});
  rows_.AddRow({lblEncoding, cbEncoding});
}

void TFormGlobalSettings::CreatePreview() {
  // Shape1 frames Image1 with one pixel on each side; Shape2 has Image1's bounds and starts
  // hidden.
  Shape1 = AddControl<TShape>(this, this, "Shape1", {278, 80, 164, 114});
  Shape1->Brush->Style = bsClear;
  Image1 = AddControl<TImage>(this, this, "Image1", {280, 82, 160, 110});
  Image1->SetStretch(true);
  Shape2 = AddControl<TShape>(this, this, "Shape2", {280, 82, 160, 110});
  Shape2->Brush->Style = bsClear;
  Shape2->SetVisible(false);
  // Transparent, centred label over the preview, filled by UpdateSizeLabel.
  lbSize = AddControl<TLabel>(this, this, "lbSize", {300, 160, 120, 15});
  lbSize->SetAlignment(taCenter);
  lbSize->SetTransparent(true);
  lbWidth = AddControl<TLabel>(this, this, "lbWidth", {330, 194, 60, 15});
  lbWidth->SetAlignment(taCenter);
  lbHeight = AddControl<TLabel>(this, this, "lbHeight", {240, 128, 36, 15});
  lbHeight->SetAlignment(taRightJustify);
}

void TFormGlobalSettings::CreateMobileGroup() {
  gbMobile = AddControl<TGroupBox>(this, this, "gbMobile", {8, 262, 430, 132});
  cbDeviceWidthMode = AddCheck(this, gbMobile, "cbDeviceWidthMode", {10, 18, 410, 17});
  cbInitialScale = AddCheck(this, gbMobile, "cbInitialScale", {10, 40, 160, 17});
  meInitialScale = AddControl<TEdit>(this, gbMobile, "meInitialScale", {176, 36, 50, 23});
  cbMaxScale = AddCheck(this, gbMobile, "cbMaxScale", {10, 64, 160, 17});
  meMaxScale = AddControl<TEdit>(this, gbMobile, "meMaxScale", {176, 60, 50, 23});
  // Both scale boxes start at "100" and disabled until their check box is ticked; each gets an
  // unnamed "%" label 54 px right of and 4 px below its box.
  for (TEdit* box : {meInitialScale, meMaxScale}) {
    box->SetText("100");
    box->SetEnabled(false);
    auto* percent = AddControl<TLabel>(this, gbMobile, "", {box->Left() + 54, box->Top() + 4, 14, 15});
    percent->SetCaption("%");
  }
  cbInitialScale->OnClick = {this, &TFormGlobalSettings::cbInitialScaleClick};
  cbMaxScale->OnClick = {this, &TFormGlobalSettings::cbMaxScaleClick};
  cbUserScale = AddCheck(this, gbMobile, "cbUserScale", {10, 88, 300, 17});
  // User scaling starts checked.
  cbUserScale->SetChecked(true);
  cbWebApp = AddCheck(this, gbMobile, "cbWebApp", {10, 108, 300, 17});
}

void TFormGlobalSettings::CreateBottomPart() {
  lblIcon = AddControl<TLabel>(this, this, "lblIcon", {16, 412, 50, 15});
  Bevel1 = AddControl<TBevel>(this, this, "Bevel1", {70, 400, 41, 41});
  imgIco = AddControl<TImage>(this, this, "imgIco", {74, 404, 32, 32});
  btnIcon = AddControl<TButton>(this, this, "btnIcon", {118, 408, 23, 23});
  btnIcon->SetCaption("...");
  btnIcon->OnClick = {this, &TFormGlobalSettings::btnIconClick};
  cbGrid = AddCheck(this, this, "cbGrid", {190, 400, 100, 17});
  // The grid box and its four X and Y controls start disabled; cbGridClick switches the four
  // controls with the box's state.
  cbGrid->SetEnabled(false);
  cbGrid->OnClick = {this, &TFormGlobalSettings::cbGridClick};
  lblGridX = AddControl<TLabel>(this, this, "lblGridX", {190, 424, 60, 15});
  seGridX = AddControl<TEdit>(this, this, "seGridX", {250, 420, 50, 23});
  lblGridY = AddControl<TLabel>(this, this, "lblGridY", {314, 424, 60, 15});
  seGridY = AddControl<TEdit>(this, this, "seGridY", {374, 420, 50, 23});
  for (TControl* control : {static_cast<TControl*>(lblGridX), static_cast<TControl*>(seGridX),
                            static_cast<TControl*>(lblGridY), static_cast<TControl*>(seGridY)})
    control->SetEnabled(false);
  lblFoot = AddControl<TLabel>(this, this, "lblFoot", {16, 454, 80, 15});
  edtFoot = AddControl<TEdit>(this, this, "edtFoot", {100, 450, 338, 23});
  edtFoot->SetText(kDefaultFootnote);
  lblAuthor = AddControl<TLabel>(this, this, "lblAuthor", {16, 480, 80, 15});
  edtAuthor = AddControl<TEdit>(this, this, "edtAuthor", {100, 476, 338, 23});
  edtAuthor->SetText(kDefaultAuthor);
  cbGenarateEveryTime = AddCheck(this, this, "cbGenarateEveryTime", {16, 503, 420, 17});
  lblEncoding = AddControl<TLabel>(this, this, "lblEncoding", {16, 528, 210, 15});
  cbEncoding = AddControl<TComboBox>(this, this, "cbEncoding", {240, 524, 198, 23});
  for (const char* encoding : kEncodings) cbEncoding->Items()->Add(encoding);
  // The text is set rather than an index, so the box shows the first encoding.
  cbEncoding->SetText(kEncodings[0]);
  cbGeneratePavoA = AddCheck(this, this, "cbGeneratePavoA", {16, 551, 420, 17});
  cbOldDim1 = AddCheck(this, this, "cbOldDim1", {16, 570, 420, 17});
  btnPlaceHolders = AddControl<TButton>(this, this, "btnPlaceHolders", {8, 592, kPlaceHoldersWidth, 25});
  // Both buttons are placed from the right edge; OK is the default and Cancel answers Escape.
  Button1 = AddControl<TButton>(this, this, "Button1", {kClientWidth - 166, 592, 75, 25});
  Button1->ModalResult = mrOk;
  Button1->SetDefault(true);
  Button2 = AddControl<TButton>(this, this, "Button2", {kClientWidth - 83, 592, 75, 25});
  Button2->ModalResult = mrCancel;
  Button2->Cancel = true;
}

void TFormGlobalSettings::CreateMenu() {
  // Items are owned by the form and reached through the members set from kMenuEntries.
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  for (const TMenuEntry& entry : kMenuEntries) {
    auto* item = new TMenuItem(this);
    item->SetName(entry.name);
    item->OnClick = {this, &TFormGlobalSettings::ToggleCheck};
    PopupMenu1->Items()->Add(item);
    this->*entry.item = item;
  }
  SetPopupMenu(PopupMenu1);
}

void TFormGlobalSettings::FormActivate(TObject*) { SetUiTexts(); }

void TFormGlobalSettings::SetUiTexts() {
  SetCaption(GetUiText(7011));
  for (const TText& text : kTexts) text.control(*this)->SetCaption(GetUiText(text.textId) + text.suffix);
  for (const TMenuEntry& entry : kMenuEntries)
    (this->*entry.item)->SetCaption(entry.textId != 0 ? GetUiText(entry.textId) : std::string(entry.fixedText));
  // The list keeps its choice when its first entry is renamed.
  const int chosen = cbTarget->ItemIndex();
  // Entry 0 gets the user-resolution text in the current language.
  cbTarget->Items()->SetStrings(0, GetUiText(kTextUserResolution));
  cbTarget->SetItemIndex(chosen);
  // Rows are laid out to end at x = 438.
  rows_.Apply(kClientWidth - kRowMargin);
  std::vector<std::string> presets;
  for (int i = 0; i < cbTarget->Items()->Count(); ++i) presets.push_back(cbTarget->Items()->Strings(i));
  // The target list's width is fitted to its longest entry plus 29 px of edges and button, bounded
  // by its current width and the row edge.
  FitWidthToTexts(*cbTarget, presets, kListTextRoom, cbTarget->Width(), kClientWidth - kRowMargin);
  // The placeholders button is fitted to its caption plus 16 px and kept 8 px left of OK (280 - 8
  // = 272).
  FitWidthToTexts(*btnPlaceHolders, {btnPlaceHolders->Caption()}, kButtonTextRoom, kPlaceHoldersWidth,
                  Button1->Left() - kButtonGap);
}

void TFormGlobalSettings::scChange(TObject*) {
  // updating_ blocks re-entry: the boxes, the list and cbTargetChange set one another, and each
  // handler returns at once while the other runs.
  if (updating_) return;
  updating_ = true;
  // Preview edge labels show the page plus its margin, e.g. height 600 reads "620".
  lbHeight->SetCaption(std::to_string(BoxValue(scHeight) + kPageMargin));
  lbWidth->SetCaption(std::to_string(BoxValue(scWidth) + kPageMargin));
  UpdateSizeLabel();
  // The preset whose size the boxes hold: an operator panel without menu
  // and title, otherwise a screen.
  const bool panel = !cbMenu->Checked() && !cbTitle->Checked();
  // Example: menu and title both unchecked searches presets 1 to 4 only; checking either searches
  // 5 to the end.
  const int first = panel ? kFirstPanel : kFirstScreen;
  const int last = panel ? kLastPanel : static_cast<int>(std::size(kTargetPresets)) - 1;
  // The first matching preset wins; with no match the list falls back to entry 0, the user
  // resolution.
  int entry = 0;
  for (int i = first; i <= last && entry == 0; ++i)
    if (kTargetPresets[i].width == BoxValue(scWidth) && kTargetPresets[i].height == BoxValue(scHeight)) entry = i;
  cbTarget->SetItemIndex(entry);
  updating_ = false;
}

void TFormGlobalSettings::scHeightExit(TObject*) {
  // Only raises small values; larger ones stay as typed.
  if (BoxValue(scHeight) < kMinPageSide) SetBoxValue(scHeight, kMinPageSide);
}

void TFormGlobalSettings::scWidthExit(TObject*) {
  if (BoxValue(scWidth) < kMinPageSide) SetBoxValue(scWidth, kMinPageSide);
}

void TFormGlobalSettings::cbTargetChange(TObject*) {
  if (updating_) return;
  updating_ = true;
  const int entry = cbTarget->ItemIndex();
  // Entry 0 or no selection leaves the boxes as they are and only refreshes the labels.
  if (entry > 0 && entry < static_cast<int>(std::size(kTargetPresets))) {
    const TTargetPreset& preset = kTargetPresets[entry];
    SetBoxValue(scWidth, preset.width);
    SetBoxValue(scHeight, preset.height);
    // A panel preset removes menu and title and checks the PavoA option, then calls cbClick
    // directly to refresh the border box and preview for the new states.
    if (preset.panel) {
      cbMenu->SetChecked(false);
      cbTitle->SetChecked(false);
      cbGeneratePavoA->SetChecked(true);
      cbClick(cbTarget);
    }
  }
  lbHeight->SetCaption(std::to_string(BoxValue(scHeight) + kPageMargin));
  lbWidth->SetCaption(std::to_string(BoxValue(scWidth) + kPageMargin));
  UpdateSizeLabel();
  updating_ = false;
}

void TFormGlobalSettings::cbClick(TObject*) {
  // A menu rules out the border: the border box is disabled and unchecked while the menu is
  // checked.
  cbBorder->SetEnabled(!cbMenu->Checked());
  if (cbMenu->Checked()) cbBorder->SetChecked(false);
  try {
    // The preview bitmap follows the menu and title states through PreviewName.
    Image1->Picture()->Bitmap()->LoadFromResourceName(HInstance, PreviewName(cbMenu->Checked(), cbTitle->Checked()));
  } catch (const std::exception&) {
    // A build without the previews shows none.
    Image1->Picture()->SetGraphic(nullptr);
  }
  Image1->Invalidate();
  UpdateSizeLabel();
}

void TFormGlobalSettings::UpdateSizeLabel() {
  // Example: 800 x 600 with menu and title checked reads "640 x 560".
  const int width = BoxValue(scWidth) - (cbMenu->Checked() ? kMenuWidth : 0);
  const int height = BoxValue(scHeight) - (cbTitle->Checked() ? kTitleHeight : 0);
  lbSize->SetCaption(std::to_string(width) + " x " + std::to_string(height));
}

void TFormGlobalSettings::ShowDefaultIcon() {
  try {
    // The default icon comes from the FAVICON_ICO data resource; if it does not load, no icon is
    // shown.
    TResourceStream stream(HInstance, "FAVICON_ICO", RT_RCDATA);
    TIcon icon;
    icon.LoadFromStream(stream);
    imgIco->Picture()->Assign(&icon);
  } catch (const std::exception&) {
    imgIco->Picture()->SetGraphic(nullptr);
  }
}

std::string TFormGlobalSettings::SettingsFile() const {
  // Empty without a designer; btnIconClick stops on an empty name.
  if (Designer == nullptr) return {};
  return LoadFileNames(Designer->ProjectLocation()).settingsFile;
}

void TFormGlobalSettings::btnIconClick(TObject*) {
  // Tag holds the icon state: 1 means a picked icon, with an "x" button that clears it back to the
  // default; 0 means none, with a "..." button that picks one.
  if (btnIcon->Tag != 0) {
    btnIcon->SetCaption("...");
    btnIcon->Tag = 0;
    IconName.clear();
    DiscardPendingIcon();
    ShowDefaultIcon();
    PlaceIconImage();
    return;
  }
  const std::string settingsFile = SettingsFile();
  WriteTraceLog(settingsFile);
  if (settingsFile.empty()) return;
  PickIcon();
  PlaceIconImage();
}

// The picked icon goes to a temporary name beside the pictures; the old icon
// stays until OK commits the new one.
void TFormGlobalSettings::PickIcon() {
  // The settings file supplies the folder the picture dialog opens in.
  TIniFile ini(SettingsFile());
  TOpenPictureDialog* dialog = Designer->PictureOpenDialog();
  dialog->FileName.clear();
  dialog->InitialDir = ini.ReadString("Settings", "PicturesPath", "");
  dialog->Filter = kIconFilter;
  // A cancelled dialog or a file that no longer exists leaves every state as it was.
  if (!dialog->Execute() || !FileExists(dialog->FileName)) return;
  const char* target = Designer->GetImagePath(kIconName);
  if (target == nullptr) return;
  // Example: an image path ending in FAVICON.ICO gives the pending copy FAVICON.ICO.new beside it.
  const std::string pending = std::string(target) + kPendingSuffix;
  ForceDirectories(ExtractFilePath(pending));
  // Any earlier pending copy is deleted before the new copy is written.
  DiscardPendingIcon();
  // The user's icon comes in whole, whatever the run is asked.
  if (!CopyFileKeepTime(dialog->FileName, pending, TCopySize::kAny, TCopyStop::kFinishes)) {
    // A partial copy is removed and the user is shown the failing source path.
    DeleteFile(pending);
    const std::string text = GetUiText(kTextCopyFailed) + "\n" + ShownPath(dialog->FileName);
    MessageBox(nullptr, text.c_str(), "Tarnwell", MB_OK | MB_ICONERROR);
    return;
  }
  // The pending name, IconName and the "x" state are only set after the copy succeeded.
  pendingIcon_ = pending;
  IconName = kIconName;
  btnIcon->SetCaption("x");
  btnIcon->Tag = 1;
  try {
    imgIco->Picture()->LoadFromFile(pending);
  } catch (const std::exception&) {
    // A picture that does not load shows nothing; the file stays chosen.
    imgIco->Picture()->SetGraphic(nullptr);
  }
}

void TFormGlobalSettings::DiscardPendingIcon() {
  // Does nothing when no copy is pending; otherwise deletes it and forgets the name.
  if (pendingIcon_.empty()) return;
  DeleteFile(pendingIcon_);
  pendingIcon_.clear();
}

// Returns true when nothing is pending or the rename succeeds; on failure shows a message, deletes
// the pending copy and returns false.
bool TFormGlobalSettings::CommitIcon() {
  if (pendingIcon_.empty()) return true;
  std::error_code error;
  // Strips ".new": FAVICON.ICO.new becomes FAVICON.ICO.
  const std::string target = pendingIcon_.substr(0, pendingIcon_.size() - std::string(kPendingSuffix).size());
  std::filesystem::rename(ToNativeOwnPath(pendingIcon_), ToNativeOwnPath(target), error);
  if (error) {
    const std::string text = GetUiText(kTextCopyFailed) + "\n" + ShownPath(target);
    MessageBox(nullptr, text.c_str(), "Tarnwell", MB_OK | MB_ICONERROR);
    DiscardPendingIcon();
    // Without an old icon in place the project names none.
    if (!FileExists(target)) IconName.clear();
    return false;
  }
  pendingIcon_.clear();
  return true;
}

void TFormGlobalSettings::PlaceIconImage() {
  // Centres the picture, capped at 32 px, inside imgIco's current bounds: a 16 x 16 icon at 74,
  // 404 in a 32 x 32 box moves to 82, 412.
  const int width = std::min(kMaxIconSide, imgIco->Picture()->Width());
  const int height = std::min(kMaxIconSide, imgIco->Picture()->Height());
  const int top = imgIco->Top() + (imgIco->Height() - height) / 2;
  const int left = imgIco->Left() + (imgIco->Width() - width) / 2;
  imgIco->SetBounds(left, top, width, height);
}

// The colour dialog on mouse-up only applies its colour when this flag was set by a press.
void TFormGlobalSettings::shFrontMouseDown(TObject*, TMouseButton, TShiftState, int, int) { swatchPressed_ = true; }

void TFormGlobalSettings::shFrontMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  if (Designer == nullptr) return;
  TColorDialog* dialog = Designer->ColorDialog();
  dialog->Color = shFront->Brush->Color;
  // A cancelled dialog leaves the swatch colour unchanged.
  if (!dialog->Execute() || !swatchPressed_) return;
  shFront->SetBrushColor(dialog->Color);
  // A picked colour replaces "same as page" and shows as a solid swatch.
  cbSameAsPage->SetChecked(false);
  shFront->SetBrushStyle(bsSolid);
}

void TFormGlobalSettings::cbSameAsPageClick(TObject*) {
  // The diagonal cross marks the swatch as following the page colour.
  shFront->SetBrushStyle(cbSameAsPage->Checked() ? bsDiagCross : bsSolid);
}

void TFormGlobalSettings::cbGridClick(TObject*) {
  const bool on = cbGrid->Checked();
  for (TControl* control : {static_cast<TControl*>(lblGridX), static_cast<TControl*>(seGridX),
                            static_cast<TControl*>(lblGridY), static_cast<TControl*>(seGridY)})
    control->SetEnabled(on);
}

void TFormGlobalSettings::cbInitialScaleClick(TObject*) { meInitialScale->SetEnabled(cbInitialScale->Checked()); }

void TFormGlobalSettings::cbMaxScaleClick(TObject*) { meMaxScale->SetEnabled(cbMaxScale->Checked()); }

void TFormGlobalSettings::ToggleCheck(TObject* sender) {
  // Senders that are not menu items are ignored.
  if (auto* item = dynamic_cast<TMenuItem*>(sender)) item->SetChecked(!item->Checked());
}

void TFormGlobalSettings::Dispatch(void* message) {
  // WM_HELP opens the project help instead of the default handling; every other message goes to
  // TForm.
  if (static_cast<TMessage*>(message)->Msg == WM_HELP) {
    ShowProjectHelp();
    return;
  }
  TForm::Dispatch(message);
}
