/*
 * Alarms and designer objects are gathered into a list of communication entries, which is handed
 * to the shared communication record under the comm-loop lock. The entries that can be read are
 * then registered with the host's synchronised PLC read. Collect builds the list,
 * RegisterCommItems creates the host's read records, UpdateSyncedRead switches them on or off and
 * asks for a read, and SyncValues copies values between the objects' buffers and each entry's
 * outgoing and incoming buffers. The list's state lives in gCommRecord atomics that are shared
 * with the communication loop, and PluginLiveView gives the one process-wide instance.
 */
#include "plugin/LiveView.h"

#include <algorithm>
#include <cstdlib>

#include "core/IecTypes.h"
#include "core/TraceLog.h"
#include "designer/DownloadFolder.h"
#include "grid/GridWebElement.h"
#include "platform/win/WindowMessages.h"
#include "plugin/CommRecord.h"
#include "plugin/DesignerHost.h"
#include "plugin/FileTransfers.h"
#include "plugin/PluginState.h"
#include "plugin/Switches.h"
#include "plugin/VariableLookup.h"

namespace {

// Type code that marks a STRING variable; its size then comes from the type name rather than from
// the host.
constexpr std::int32_t kStringTypeCode = 21;
// Size used when the type name has no positive length in brackets.
constexpr std::uint32_t kDefaultStringSize = 81;
// Area of an entry the host could not place; registration and SyncValues both skip such entries.
constexpr std::uint8_t kUnknownArea = 255;
// Record kinds for the host read: visibility entries and value entries are told apart by these.
constexpr std::uint16_t kVisibilityRecord = 8;
constexpr std::uint16_t kValueRecord = 255;

// The changed byte of a visibility entry: nothing sets it.
bool gNeverChanged = false;

// Clears the flag before an entry points at it, so a write made before this collection is not
// sent.
bool ClearAndPoint(bool& flag) {
  flag = false;
  return true;
}

// The type of `name` from the variable lookup (the host's position query
// knows no STRING) and its position from the host; the entry takes the name
// when the host knows it.
bool Locate(TCommItem& entry, const std::string& name, TPinVariable& info) {
  // The type code goes to the host by reference. On failure, or when the host returns area 255 or
  // above, the area is forced to kUnknownArea and the entry keeps no name.
  GetVariableInfo(name, info);
  std::int32_t typeCode = info.typeCode;
  if (!LookupHostVariable(name, nullptr, typeCode, &entry.position) || entry.position.area >= kUnknownArea) {
    entry.position.area = kUnknownArea;
    return false;
  }
  entry.name = name;
  return true;
}

// The kinds that have nothing to show without their variable.
bool NeedsVariable(int kind) {
  switch (kind) {
    case wkEdit:
    case wkEditLocal:
    case wkImage:
    case wkSubmit:
    case wkMultiImage:
    case wkPostFile:
    case wkImageBtn:
    case wkStrImg:
    case wkDropDown: return true;
    default: return false;
  }
}

// No download goes into a user's folder that takes the temporary folder's
// place in another letter case: the program's own is made beside it, or, where
// it cannot be, nothing is fetched.
std::string TemporaryFolder() {
  // An empty project folder is passed through as empty; a non-empty one is kept only when
  // MakeOwnFolderBesideOthers succeeds.
  TPluginDesignerHost host;
  const std::string folder = ProjectTempFolder(host.ProjectLocation());
  return folder.empty() || MakeOwnFolderBesideOthers(folder) ? folder : std::string();
}

}  // namespace

// For example, "STRING[20]" gives 20 + 1 = 21, capped at kMaxEntrySize. "STRING" has no '[' and
// gives 81. "STRING[0]" or a non-number after '[' parses as 0 or less and also gives 81.
std::uint32_t StringEntrySize(const std::string& typeName) {
  const std::size_t open = typeName.find('[');
  if (open == std::string::npos) return kDefaultStringSize;
  const long n = std::strtol(typeName.c_str() + open + 1, nullptr, 10);
  if (n <= 0) return kDefaultStringSize;
  return static_cast<std::uint32_t>(std::min<long>(n + 1, kMaxEntrySize));
}

// The queue gets the function TemporaryFolder itself, not a folder worked out at construction.
TPluginLiveView::TPluginLiveView() : queue_(&gCommRecord.download, TemporaryFolder) {}

// The process-wide object outlives the host's interfaces; the designer
// stops the live view before either goes.
TPluginLiveView::~TPluginLiveView() = default;

TPluginLiveView& PluginLiveView() {
  // Built on first call and kept for the rest of the process.
  static TPluginLiveView live;
  return live;
}

// Both flags are cleared before the host's read records are released; the call then waits in
// WaitCommLoopIdle.
void TPluginLiveView::Stop() {
  gCommRecord.liveViewOn.store(0, std::memory_order_release);
  gCommRecord.syncedReadEnabled.store(0, std::memory_order_release);
  ReleaseReadSet();
  WaitCommLoopIdle();
}

void TPluginLiveView::FreeEntries() {
  // The shared pointer, both counts and the vector it points into change under the same lock.
  std::unique_lock<std::mutex> lock = LockCommLoop();
  gCommRecord.entries = nullptr;
  gCommRecord.entryCount.store(0, std::memory_order_release);
  gCommRecord.registeredCount.store(0, std::memory_order_release);
  entries_.clear();
}

void TPluginLiveView::ReleaseReadSet() {
  // Only registeredCount records were created by the host, even though readSet_ may be longer.
  if (!readSet_.empty() && gHost.ifHalvexSyncedPlcRead)
    gHost.ifHalvexSyncedPlcRead->ReleaseObjects(gCommRecord.registeredCount.load(), readSet_.data());
  readSet_.clear();
  gCommRecord.registeredCount.store(0, std::memory_order_release);
}

// Adds up to five entries per object: the main variable, three click variables and a visibility
// variable.
void TPluginLiveView::ResolveWatchedVariable(TGridWebElement& object, std::vector<TCommItem>& entries) {
  const std::string main = object.GetResolvedVariable();
  if (!main.empty()) {
    TCommItem& entry = entries.emplace_back();
    // Submit and image-button objects only write their main variable; it is never read back.
    entry.writeOnly = object.Kind() == wkSubmit || object.Kind() == wkImageBtn ? 1 : 0;
    entry.value = object.FValueBuf;
    entry.source = object.FWriteBuf;
    entry.changed = &object.FWritten;
    ClearAndPoint(object.FWritten);
    TPinVariable info;
    // FVarValid records whether the host placed the variable. Kinds outside NeedsVariable that
    // have no main variable keep their earlier FVarValid.
    object.FVarValid = Locate(entry, main, info);
    if (object.FVarValid && info.typeCode == kStringTypeCode) entry.position.size = StringEntrySize(info.typeName);
    // The cap applies even when Locate failed and the size was never set from a STRING type.
    entry.position.size = std::min(entry.position.size, kMaxEntrySize);
  } else if (NeedsVariable(object.Kind())) {
    object.FVarValid = false;
  }
  const std::string clicks[3] = {object.GetResolvedClickXVariable(), object.GetResolvedClickYVariable(),
                                 object.GetResolvedClickColorVariable()};
  for (int i = 0; i < 3; ++i) {
    if (clicks[i].empty()) continue;
    TCommItem& entry = entries.emplace_back();
    // Click entries only write, and their size is capped to the click value buffer.
    entry.writeOnly = 1;
    entry.source = object.FClickValues[i];
    entry.changed = &object.FClickWritten[i];
    ClearAndPoint(object.FClickWritten[i]);
    TPinVariable info;
    if (Locate(entry, clicks[i], info) && info.typeCode == kStringTypeCode)
      entry.position.size = StringEntrySize(info.typeName);
    entry.position.size = std::min(entry.position.size, kClickValueSize);
  }
  const std::string visibility = object.GetResolvedVisVariable();
  if (!visibility.empty()) {
    TCommItem& entry = entries.emplace_back();
    entry.visibility = 1;
    entry.value = object.FVisValue;
    // Pointing at a flag that is never set means a visibility entry is never written to the PLC.
    entry.changed = &gNeverChanged;
    TPinVariable info;
    // A STRING visibility variable is read as its first byte only.
    if (Locate(entry, visibility, info) && info.typeCode == kStringTypeCode) entry.position.size = 1;
    // The value buffer holds 8 bytes.
    entry.position.size = std::min(entry.position.size, kVisibilityBufferSize);
  }
}

bool TPluginLiveView::Collect(const std::vector<TLiveAlarm>& alarms, const std::vector<TGridWebElement*>& objects,
                              bool live) {
  // Runs even when not live, so a call with live false leaves an empty list and returns false.
  FreeEntries();
  if (!live) return false;
  std::vector<TCommItem> entries;
  for (const TLiveAlarm& alarm : alarms) {
    if (alarm.variable.empty()) continue;
    TCommItem& entry = entries.emplace_back();
    // An alarm reads into and writes from the same buffer.
    entry.value = alarm.value;
    entry.source = alarm.value;
    entry.changed = alarm.changed;
    if (alarm.changed != nullptr) *alarm.changed = false;
    // An alarm is on while its first byte is not 0.
    TPinVariable info;
    if (Locate(entry, alarm.variable, info) && info.typeCode == kStringTypeCode) entry.position.size = 1;
    entry.position.size = std::min(entry.position.size, kMaxEntrySize);
  }
  for (TGridWebElement* object : objects) ResolveWatchedVariable(*object, entries);
  {
    std::unique_lock<std::mutex> lock = LockCommLoop();
    entries_ = std::move(entries);
    // The shared record points into entries_, so entries_ must not grow or be replaced except
    // under this lock.
    gCommRecord.entries = entries_.empty() ? nullptr : entries_.data();
    gCommRecord.entryCount.store(static_cast<std::int32_t>(entries_.size()), std::memory_order_release);
    if (!entries_.empty()) gCommRecord.liveViewOn.store(1, std::memory_order_release);
  }
  // With the old live communication, no host read records are made here.
  if (!gStartup.oldLiveComm) {
    RegisterCommItems();
    // The first read; each announcement of its data asks for the next.
    if (gCommRecord.registeredCount.load() != 0)
      UpdateSyncedRead(gCommRecord.designerWindow.load(std::memory_order_acquire), true);
  }
  return On();
}

void TPluginLiveView::RegisterCommItems() {
  ReleaseReadSet();
  if (!gHost.ifHalvexSyncedPlcRead || entries_.empty()) {
    WriteTraceLog("commCnt = 0");
    return;
  }
  std::vector<const char*> names;
  std::vector<TCommItem*> registered;
  for (TCommItem& entry : entries_) {
    // Write-only entries and entries with no host position are not read.
    if (entry.writeOnly != 0 || entry.position.area == kUnknownArea) continue;
    names.push_back(entry.name.c_str());
    registered.push_back(&entry);
  }
  // Sized for every entry, but only the first count records are filled. For example, 4 entries
  // with one write-only and one unplaced give count 2 in a readSet_ of 4.
  readSet_.assign(entries_.size(), SyncedReadRecord{});
  const auto count = static_cast<std::uint32_t>(names.size());
  if (count == 0 || FAILED(gHost.ifHalvexSyncedPlcRead->CreateObjects(count, names.data(), readSet_.data()))) {
    readSet_.clear();
    WriteTraceLog("commCnt = 0");
    return;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    // registered[i] ties readSet_[i] back to its entry, so the order of names and records must
    // match.
    readSet_[i].address = registered[i]->position.address;
    readSet_[i].kind = registered[i]->visibility != 0 ? kVisibilityRecord : kValueRecord;
    readSet_[i].value = registered[i]->value;
  }
  gCommRecord.registeredCount.store(static_cast<std::int32_t>(count), std::memory_order_release);
  WriteTraceLog("commCnt = " + std::to_string(count));
}

// Calls EnableObjects only when the visibility differs from the stored enabled flag. After that,
// each call asks for one read.
void TPluginLiveView::UpdateSyncedRead(HWND designer, bool visible) {
  const std::int32_t count = gCommRecord.registeredCount.load(std::memory_order_acquire);
  if (!readSet_.empty() && gHost.ifHalvexSyncedPlcRead && count != 0 && On()) {
    const auto n = static_cast<std::uint32_t>(count);
    const bool enabled = gCommRecord.syncedReadEnabled.load(std::memory_order_acquire) != 0;
    if (visible && !enabled) {
      gHost.ifHalvexSyncedPlcRead->EnableObjects(-1, n, readSet_.data());
      gCommRecord.syncedReadEnabled.store(1, std::memory_order_release);
    } else if (!visible && enabled) {
      gHost.ifHalvexSyncedPlcRead->EnableObjects(0, n, readSet_.data());
      gCommRecord.syncedReadEnabled.store(0, std::memory_order_release);
    }
    gHost.ifHalvexSyncedPlcRead->ReadObjects(n, readSet_.data());
    gCommRecord.readRequested.store(1, std::memory_order_release);
  }
  // The designer is posted to even when no read was asked for.
  if (designer != nullptr) PostMessage(designer, kMsgCommProgress, 0, 0);
}

bool TPluginLiveView::On() const { return gCommRecord.liveViewOn.load(std::memory_order_acquire) != 0; }

int TPluginLiveView::EntryCount() const { return gCommRecord.entryCount.load(std::memory_order_acquire); }

bool TPluginLiveView::ValuesChanged() {
  // The old live communication has no change flags, so it always reports a change.
  if (gStartup.oldLiveComm) return true;
  const std::int32_t count = gCommRecord.registeredCount.load(std::memory_order_acquire);
  // The loop is bounded by both the registered count and readSet_'s size.
  for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(readSet_.size()); ++i)
    if (readSet_[static_cast<std::size_t>(i)].changed != 0) return true;
  return false;
}

bool TPluginLiveView::ValuesValid() const { return gCommRecord.valuesValid.load(std::memory_order_acquire) != 0; }

bool TPluginLiveView::PassRan() const { return gCommRecord.variablePassRan.load(std::memory_order_acquire) != 0; }

void TPluginLiveView::BeginAlarmPageChange() {
  // The pass, read and valid flags are cleared before the page-change flag is raised.
  gCommRecord.variablePassRan.store(0, std::memory_order_release);
  gCommRecord.readRequested.store(0, std::memory_order_release);
  gCommRecord.valuesValid.store(0, std::memory_order_release);
  gCommRecord.alarmPageChange.store(1, std::memory_order_release);
}

void TPluginLiveView::EndAlarmPageChange() { gCommRecord.alarmPageChange.store(0, std::memory_order_release); }

bool TPluginLiveView::UploadRunning() const { return gCommRecord.upload.state.load(std::memory_order_acquire) != 0; }

int TPluginLiveView::DownloadPercent() const {
  // Gives -1 unless the download state is 2.
  if (gCommRecord.download.state.load(std::memory_order_acquire) != 2) return -1;
  const std::uint32_t size = gCommRecord.download.size.load(std::memory_order_relaxed);
  const std::uint32_t offset = gCommRecord.download.offset.load(std::memory_order_relaxed);
  // For example, offset 1500 of size 6000 gives 25. The 64-bit product keeps offset * 100 from
  // overflowing, and size 0 gives 0.
  return size == 0 ? 0 : static_cast<int>(static_cast<std::uint64_t>(offset) * 100 / size);
}

void TPluginLiveView::PollPictures() { queue_.Poll(); }

void TPluginLiveView::SetDesignerWindow(HWND window) {
  gCommRecord.designerWindow.store(window, std::memory_order_release);
}

void TPluginLiveView::SyncValues() {
  std::unique_lock<std::mutex> lock = LockCommLoop();
  for (TCommItem& entry : entries_) {
    if (entry.position.area == kUnknownArea) continue;
    // Copies never exceed the entry's outgoing buffer.
    const std::size_t size = std::min<std::size_t>(entry.position.size, entry.outgoing.size());
    // A changed object value is staged in outgoing and marked pending, and the object's flag is
    // cleared so it is sent once.
    if (entry.changed != nullptr && *entry.changed && entry.source != nullptr) {
      std::copy_n(entry.source, size, entry.outgoing.begin());
      entry.writePending = true;
      *entry.changed = false;
    }
    // A fresh incoming value goes to the object's buffer once, then it is marked as used.
    if (entry.incomingValid && entry.value != nullptr) {
      std::copy_n(entry.incoming.begin(), size, entry.value);
      entry.incomingValid = false;
    }
  }
}
