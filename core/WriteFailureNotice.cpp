#include "core/WriteFailureNotice.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

#include "core/FileHelpers.h"
#include "core/TraceLog.h"
#include "core/UiText.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/SysUtilsFormat.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Paths.h"

namespace {

constexpr int kNotWrittenTextId = 7411;         // could not be written; it is kept as it was.
constexpr int kNotWrittenBecauseTextId = 7414;  // could not be written (%s); it is kept as it was.
constexpr int kNotMadeTextId = 7753;            // could not be written.
constexpr int kNotMadeBecauseTextId = 7754;     // could not be written (%s).
constexpr int kNotReadTextId = 7553;            // could not be read (%s), so it was not written over; ...
constexpr const char* kWriteFailureCaption = "Tarnwell";

// A file that could not be written and why; `unread`: it is there but could
// not be read, so it was not written over.
struct TWriteFailure {
  std::string first;
  std::string second;
  bool unread = false;
};

// The files noted while a notice is held; commands run on the UI thread.
struct TWriteFailures {
  int depth = 0;
  std::vector<TWriteFailure> files;
  // The files the command's own error tells.
  std::vector<std::string> told;
};
TWriteFailures gWriteFailures;

// One file, however its path is spelt.
bool SameFile(const std::string& a, const std::string& b) { return SameText(ShownPath(a), ShownPath(b)); }

bool Holds(const std::vector<std::string>& files, const std::string& file) {
  return std::any_of(files.begin(), files.end(), [&](const std::string& held) { return SameFile(held, file); });
}

// One box for every file that failed, each named once.
void TellWriteFailures(const std::vector<TWriteFailure>& files, TWriteFailureLoss loss) {
  std::string text;
  for (const TWriteFailure& f : files) {
    if (!text.empty()) text += "\r\n";
    text += f.unread ? "\"" + ShownPath(f.first) + "\" " + Format(GetUiText(kNotReadTextId), f.second)
                     : WriteFailureLine(f.first, f.second);
  }
  const UINT icon = loss == TWriteFailureLoss::kLostWithClose ? MB_ICONERROR : MB_ICONWARNING;
  MessageBox(nullptr, text.c_str(), kWriteFailureCaption, MB_OK | icon);
}

}  // namespace

TWriteFailureNotice::TWriteFailureNotice(TWriteFailureLoss loss) noexcept
    : outermost_(gWriteFailures.depth == 0), loss_(loss) {
  ++gWriteFailures.depth;
}

TWriteFailureNotice::~TWriteFailureNotice() {
  --gWriteFailures.depth;
  if (!outermost_) return;
  gWriteFailures.told.clear();
  if (gWriteFailures.files.empty()) return;
  std::vector<TWriteFailure> files;
  files.swap(gWriteFailures.files);
  try {
    TellWriteFailures(files, loss_);
  } catch (const std::exception& e) {
    WriteTraceLog(std::string("TWriteFailureNotice - ") + e.what());
  }
}

namespace {

void NoteFailure(TWriteFailure failure) {
  WriteTraceLog("Cannot write " + failure.first + (failure.second.empty() ? "" : " (" + failure.second + ")"));
  if (gWriteFailures.depth == 0) {
    TellWriteFailures({failure}, TWriteFailureLoss::kWrittenLater);
    return;
  }
  std::vector<TWriteFailure>& files = gWriteFailures.files;
  const bool noted = std::any_of(files.begin(), files.end(),
                                 [&failure](const TWriteFailure& held) { return SameFile(held.first, failure.first); });
  if (!noted && !Holds(gWriteFailures.told, failure.first)) files.push_back(std::move(failure));
}

}  // namespace

void NoteWriteFailure(const std::string& file, const std::string& reason) { NoteFailure({file, reason, false}); }

void WriteFailureToldElsewhere(const std::string& file) {
  if (gWriteFailures.depth == 0) return;
  std::vector<TWriteFailure>& files = gWriteFailures.files;
  files.erase(
      std::remove_if(files.begin(), files.end(), [&](const TWriteFailure& held) { return SameFile(held.first, file); }),
      files.end());
  gWriteFailures.told.push_back(file);
}

std::string WriteFailureLine(const std::string& file, const std::string& reason) {
  // A write that failed leaves the file as it was: one that was there stays,
  // and one that was not is not made, which is no file kept.
  const bool there = PathExists(file);
  const int words = there ? (reason.empty() ? kNotWrittenTextId : kNotWrittenBecauseTextId)
                          : (reason.empty() ? kNotMadeTextId : kNotMadeBecauseTextId);
  return "\"" + ShownPath(file) + "\" " + (reason.empty() ? GetUiText(words) : Format(GetUiText(words), reason));
}

std::string WriteFailureReason(int error) { return std::generic_category().message(error != 0 ? error : EIO); }

bool WriteSettings(const std::function<void()>& write) {
  try {
    write();
    return true;
  } catch (const EIniFileException& e) {
    if (e.Unread() != 0)
      NoteFailure({e.FileName(), ReadFailureReason(e.Unread(), e.FileName(), kLargestDocumentFile), true});
    else
      NoteWriteFailure(e.FileName(), e.Reason());
    return false;
  }
}

int ShowModalWithNotice(TCustomForm& form) {
  const TWriteFailureNotice notice;
  return form.ShowModal();
}
