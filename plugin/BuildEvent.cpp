// The host's build event: whether the web pages are compiled while the host
// links the PLC program. The marker file makes every build compile; else the
// one-time question (while the designer is open), the check of the variables'
// positions and the time stamps of the last save and compilation decide,
// with a question each. A compilation that failed fails the host's build: its
// error is already in the host's message window and goes with the result.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/FileHelpers.h"
#include "core/OpenIniReg.h"
#include "core/TraceLog.h"
#include "core/UiText.h"
#include "core/WriteFailureNotice.h"
#include "core/XmlDocument.h"
#include "core/XmlNode.h"
#include "designer/FormDesign1.h"
#include "generator/SaveAndCompile.h"
#include "platform/com/ComCheck.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/SysUtilsFormat.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Paths.h"
#include "platform/win/Win32File.h"
#include "plugin/DesignerLink.h"
#include "plugin/LinkCompileHost.h"
#include "plugin/PluginState.h"
#include "plugin/TarnwellCoClassImpl.h"
#include "plugin/VarPosCheck.h"
#include "project/FormSimpleMessage.h"

namespace {

constexpr const char* kProductName = "Tarnwell";
// The source of the build's messages in the host's message window.
constexpr const char* kCompilerMessageSource = "[Tarnwell]";
constexpr const char* kMarkerSuffix = ".auto";
constexpr const char* kSettingsSuffix = ".webx";
constexpr const char* kVariablesSuffix = "_var.xml";
constexpr const char* kMarkerContent = "On";
constexpr const char* kAskKey = "Ask";
constexpr const char* kTimeStampsSection = "TimeStamps";
constexpr const char* kSaveTimeKey = "SaveTD";
constexpr int kTextAskCompile = 7130;
constexpr int kTextVariablesMoved = 7125;
constexpr int kTextPagesModified = 7126;
constexpr int kTextNewerFormat = 7750;    // The project was saved by a newer version of Tarnwell ...
constexpr int kTextAnswerNotKept = 7558;  // Your answer Yes ... could not be kept: the marker file "%s" ...
constexpr int kTextFolderNotFile = 7601;  // it is a folder, not a file
constexpr int kTextNotFile = 7603;        // it is not a file
constexpr int kTextUnknownError = 7400;   // unknown error

// The first child of `node` that is an element, or none.
TmyXmlNode* FirstElement(TmyXmlNode* node) {
  TmyXmlNode* child = node != nullptr ? node->firstChild : nullptr;
  while (child != nullptr && (child->comment || child->instruction)) child = child->next;
  return child;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(ToNativePath(path), ec);
}

// Why what stands at `path` is no file ("it is a folder, not a file", a link
// to nothing "is not a file"); empty when nothing stands there or it is a file.
std::string NotFileReason(const std::string& path) {
  std::error_code ec;
  const std::string native = ToNativePath(path);
  const std::filesystem::file_status status = std::filesystem::status(native, ec);
  if (!std::filesystem::exists(status))
    return std::filesystem::is_symlink(std::filesystem::symlink_status(native, ec)) ? GetUiText(kTextNotFile)
                                                                                    : std::string();
  if (std::filesystem::is_regular_file(status)) return {};
  return GetUiText(std::filesystem::is_directory(status) ? kTextFolderNotFile : kTextNotFile);
}

// One compilation for the host's build: the designer (opened hidden when it
// is absent) compiles quietly and sends its progress to the host's status
// window; the compilation clears the host-build flag.
void CompileForBuild(std::uint32_t statusWindow) {
  if (FormDesign1 == nullptr) OpenDesigner(false);
  if (FormDesign1 == nullptr) return;
  FormDesign1->compileState.hostStatusWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(statusWindow));
  FormDesign1->compileState.compileForHost = true;
  FormDesign1->btnSave1Click(nullptr);
  gBuildCompileCopy = FormDesign1->lastCompile.projectCopy;
  // A project of a newer format is not compiled: the build that was to
  // compile its pages fails, with the reason in the host's messages, and its
  // driver writes nothing either (not even the password file).
  if (FormDesign1->lastCompile.outcome == TCompileOutcome::kNotCompiled) {
    gBuildCompileError = GetUiText(kTextNewerFormat);
    TLinkCompileHost messages(gHost.ifPrjMngr.Get(), nullptr);
    messages.AcquireCompilerMessages();
    messages.AddCompilerMessage(kCompilerMessageSource, gBuildCompileError);
    messages.ReleaseCompilerMessages();
    return;
  }
  if (FormDesign1->lastCompile.outcome != TCompileOutcome::kFailed) return;
  gBuildCompileError = FormDesign1->lastCompile.error;
  gBuildCompileLeftOutput = FormDesign1->lastCompile.outputTouched;
}

std::string ReasonOrUnknown(std::string reason) { return reason.empty() ? GetUiText(kTextUnknownError) : reason; }

// The marker file with its two bytes; answers why it could not be made,
// empty when it was.
std::string CreateMarkerFile(const std::string& path) {
  if (std::string why = NotFileReason(path); !why.empty()) return why;
  HANDLE file =
      CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ReasonOrUnknown(LastErrorReason());
  DWORD written = 0;
  const bool whole = WriteFile(file, kMarkerContent, 2, &written, nullptr) && written == 2;
  std::string why = whole ? std::string() : ReasonOrUnknown(LastErrorReason());
  CloseHandle(file);
  // A part of a marker would compile every build although the user is told
  // that the answer was not kept.
  if (!why.empty()) DeleteFileA(path.c_str());
  return why;
}

// A Yes that no marker file keeps is told in the host's messages; answers
// the text, which fails the build (the user's answer was not carried out).
std::string TellAnswerNotKept(const std::string& marker, const std::string& why) {
  const std::string text = Format(GetUiText(kTextAnswerNotKept), ShownPath(marker), why);
  if (gHost.ifQendMessages) gHost.ifQendMessages->AddMessage(text.c_str(), kProductName);
  return text;
}

// The modal question of the build; answers whether the user said Yes and
// whether the check box "Don't ask next time" was checked.
struct TBuildAnswer {
  bool yes = false;
  bool dontAskAgain = false;
};

TBuildAnswer AskSimpleMessage(int textId) {
  const auto form = std::make_unique<TFormSimpleMessage>(nullptr);
  form->Message1->SetCaption(GetUiText(textId));
  TBuildAnswer answer;
  answer.yes = form->ShowModal() == mrOk;
  answer.dontAskAgain = form->cbAskNextTime->Checked();
  return answer;
}

// The one-time question; true when it compiled. A settings file that cannot
// take the answer does not hold the question back: it is asked, and comes
// again at the next build, and the notice names the file. A Yes whose
// compile is refused (another run holds or changed the project, or the
// project may not be compiled over: TCompileResult::refused) writes nothing,
// the answer neither (the marker file, "Ask"): the question comes again. So
// does a Yes whose marker file cannot be made: the compile runs, the user is
// told why in `notKept`, and the build fails.
bool AskOnce(TIniFile& ini, const std::string& section, const std::string& base, std::uint32_t statusWindow,
             std::string& notKept) {
  if (!ini.ReadBool(section, kAskKey, true)) return false;
  const std::string text = GetUiText(kTextAskCompile);
  const bool yes = MessageBox(nullptr, text.c_str(), kProductName, MB_YESNO | MB_TOPMOST) == IDYES;
  if (yes) {
    CompileForBuild(statusWindow);
    if (FormDesign1 != nullptr && FormDesign1->lastCompile.refused) return true;
    if (const std::string why = CreateMarkerFile(base + kMarkerSuffix); !why.empty()) {
      notKept = TellAnswerNotKept(base + kMarkerSuffix, why);
      return true;
    }
  }
  // At most once per project, whatever the answer.
  WriteSettings([&] { ini.WriteBool(section, kAskKey, false); });
  return yes;
}

// The variables of the last compilation moved: recompile? True when it
// compiled.
bool CheckVariablePositions(const std::string& base, std::uint32_t statusWindow) {
  const std::string document = base + kVariablesSuffix;
  if (!FileExists(document)) return false;
  TmyXMLParser parser;
  const std::unique_ptr<TmyXmlNode> root(parser.LoadFromFile(document) ? parser.Parse() : nullptr);
  // The parser's wrapper holds the document's root element, `Variables`,
  // whose `Item` children the check reads. A document without a root element
  // counts as absent.
  TmyXmlNode* variables = FirstElement(root.get());
  if (variables == nullptr || CheckAllVarPos(FormDesign1, variables)) return false;
  const TBuildAnswer answer = AskSimpleMessage(kTextVariablesMoved);
  bool compiled = false;
  if (answer.yes) {
    ShowDesigner();
    CompileForBuild(statusWindow);
    compiled = true;
  }
  // Off until the next compilation writes the document again.
  if (answer.dontAskAgain) DeleteFileA(document.c_str());
  return compiled;
}

// Pages saved after the last compilation: recompile? True when it compiled.
bool CheckPagesModified(TIniFile& ini, std::uint32_t statusWindow) {
  if (!SaveAwaitsCompile(ini)) return false;
  const TBuildAnswer answer = AskSimpleMessage(kTextPagesModified);
  if (answer.yes) CompileForBuild(statusWindow);
  // Off until the next save.
  if (answer.dontAskAgain) WriteSettings([&] { ini.WriteInteger(kTimeStampsSection, kSaveTimeKey, 0); });
  return answer.yes;
}

// A build that compiled no web page says so in the host's message window,
// with the way to have them compiled: a server would go on serving the last
// compile's pages (or none) without a word. The export tells it once its
// driver has run, with what the build wrote. `questionPending`: the one-time
// question is still to come, once the designer is open at a build.
void NoteNothingCompiled(const std::string& marker, bool questionPending) {
  gBuildNotCompiled.pending = true;
  gBuildNotCompiled.marker = marker;
  gBuildNotCompiled.markerNotFile = NotFileReason(marker);
  gBuildNotCompiled.questionPending = questionPending;
}

// Answers what of the user's answers could not be carried out (empty: all).
std::string DecideAndCompile(std::uint32_t statusWindow) {
  // What the build could not write into the settings file is told once, at its end.
  const TWriteFailureNotice notice;
  TclBuildFileName web(gHost.ifPrjMngr.Get(), kProductName, false);
  const std::string base = web.GetBase();
  if (!base.empty() && FileExists(base + kMarkerSuffix)) {
    CompileForBuild(statusWindow);
    return {};
  }
  TclOpenIniReg settings(gHost.ifPrjMngr.Get(), kProductName, kSettingsSuffix);
  TIniFile* ini = settings.GetIniFile();
  const bool questionPending =
      ini != nullptr && FormDesign1 == nullptr && ini->ReadBool(settings.GetSection(), kAskKey, true);
  bool compiled = false;
  std::string notKept;
  if (ini != nullptr && FormDesign1 != nullptr && !base.empty())
    compiled = AskOnce(*ini, settings.GetSection(), base, statusWindow, notKept);
  // The variables are checked whether or not the question compiled.
  if (!base.empty() && CheckVariablePositions(base, statusWindow)) compiled = true;
  if (!compiled && ini != nullptr) compiled = CheckPagesModified(*ini, statusWindow);
  if (!compiled && !base.empty()) NoteNothingCompiled(base + kMarkerSuffix, questionPending);
  return notKept;
}

}  // namespace

HRESULT TTarnwellCoClassImpl::OnLinkingExtendedProgMap(std::uint32_t statusWindow, std::uint32_t, std::uint32_t,
                                                       std::uint32_t, std::uint32_t, std::uint32_t) {
  try {
    WriteTraceLog("OnLinkingExtendedProgMap");
    gBuildCompileError.clear();
    gBuildCompileLeftOutput = false;
    gBuildCompileCopy = TProjectFilePrint{};
    gBuildNotCompiled.pending = false;
    const std::string notKept = DecideAndCompile(statusWindow);
    WriteTraceLog("OnLinkingExtendedProgMap - end");
    // An answer not kept fails this event only: the export's compile driver
    // still writes what the compile made for the PLC.
    if (gBuildCompileError.empty())
      return notKept.empty() ? S_OK : ReportPluginException(IID_IQendCompilerEventsExt1, notKept.c_str(), E_FAIL);
    return ReportPluginException(IID_IQendCompilerEventsExt1, gBuildCompileError.c_str(), E_FAIL);
  } catch (const std::exception& e) {
    WriteTraceLog("OnLinkingExtendedProgMap - exception");
    HRESULT code = E_UNEXPECTED;
    if (const auto* ole = dynamic_cast<const EOleSysError*>(&e)) code = ole->ErrorCode();
    return ReportPluginException(IID_IQendCompilerEventsExt1, e.what(), code);
  }
}
