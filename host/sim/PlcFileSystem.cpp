/*
 * Emulates a small file store in memory. Folders and files live in one map keyed by an upper-case
 * canonical path, so names match without case, while each node keeps the path as first given.
 * AddFolder and AddFile add content directly; binary requests go through Handle, which checks the
 * reply buffer, takes the mutex and dispatches on the first request byte to Open, Close, Read or
 * Write. Open adds an entry to the handle table that Read, Write and Close look up, and Close
 * removes it. Per-file and total size limits are checked on every path that adds data, and all
 * multi-byte fields are little-endian.
 */
#include "host/sim/PlcFileSystem.h"

#include <cctype>
#include <cstring>
#include <ctime>

#include "host/sim/PlcErrors.h"

namespace {

// Never handed out as a handle; failed opens report it in place of one.
constexpr std::uint32_t kNoHandle = 0xFFFFFFFFu;

std::uint32_t GetU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

void PutU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

// Checks the ranges of month, day, hour, minute and second in a six-byte date; the first byte is
// not checked, and day 31 passes for any month.
bool DateValid(const std::uint8_t* d) {
  return d[1] >= 1 && d[1] <= 12 && d[2] >= 1 && d[2] <= 31 && d[3] < 24 && d[4] < 60 && d[5] < 60;
}

PlcDate SystemNow() { return PlcDateOfUnixTime(static_cast<std::int64_t>(std::time(nullptr))); }

}  // namespace

// Fills the six date bytes from UTC: years since 1900 clamped to 0..255, then month 1..12, day,
// hour, minute and second, with a leap second of 60 held at 59.
PlcDate PlcDateOfUnixTime(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  PlcDate d;
  int year = tm.tm_year < 0 ? 0 : (tm.tm_year > 255 ? 255 : tm.tm_year);
  d.bytes[0] = static_cast<std::uint8_t>(year);
  d.bytes[1] = static_cast<std::uint8_t>(tm.tm_mon + 1);
  d.bytes[2] = static_cast<std::uint8_t>(tm.tm_mday);
  d.bytes[3] = static_cast<std::uint8_t>(tm.tm_hour);
  d.bytes[4] = static_cast<std::uint8_t>(tm.tm_min);
  d.bytes[5] = static_cast<std::uint8_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
  return d;
}

// The three root folders exist from the start, so files can be added under //RAM and //SDC without
// creating them; their names are already canonical keys.
PlcFileSystem::PlcFileSystem() : clock_(SystemNow) {
  PlcDate now = Now();
  for (const char* name : {"//", "//RAM", "//SDC"}) {
    Node n;
    n.info.folder = true;
    n.info.attributes = kPlcFolderAttribute;
    n.info.created = n.info.written = now;
    n.name = name;
    nodes_[name] = n;
  }
}

void PlcFileSystem::SetClock(Clock clock) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An empty clock falls back to system time, so Now always has something to call.
  clock_ = clock ? std::move(clock) : Clock(SystemNow);
}

PlcDate PlcFileSystem::Now() const { return clock_(); }

// A path must start with //, and a trailing slash marks a folder. Each part between slashes is
// upper-cased and must not be empty, "." or "..", nor hold a control character, backslash, colon,
// star or question mark. "//ram/Log/" gives "//RAM/LOG" as a folder, "//" gives the root, and
// "//a//b" fails on its empty part. folder may be null.
std::optional<std::string> PlcFileSystem::KeyOfPath(const std::string& path, bool* folder) {
  if (path.size() < 2 || path.size() > kPlcMaxPathLength || path.compare(0, 2, "//") != 0) return std::nullopt;
  std::string rest = path.substr(2);
  bool isFolder = rest.empty() || rest.back() == '/';
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  std::string key = "//";
  std::size_t pos = 0;
  bool first = true;
  while (!rest.empty() && pos <= rest.size()) {
    std::size_t slash = rest.find('/', pos);
    if (slash == std::string::npos) slash = rest.size();
    std::string part = rest.substr(pos, slash - pos);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    for (char c : part)
      if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == ':' || c == '*' || c == '?') return std::nullopt;
    if (!first) key += '/';
    first = false;
    for (char c : part) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    pos = slash + 1;
  }
  if (folder) *folder = isFolder;
  return key;
}

// "//RAM/LOG" gives "//RAM", and both "//RAM" and "//" give "//", so the root is its own parent.
std::string PlcFileSystem::ParentKey(const std::string& key) {
  std::size_t slash = key.rfind('/');
  if (slash <= 1) return "//";
  return key.substr(0, slash);
}

// Takes no lock; the shown callers already hold mutex_.
std::uint64_t PlcFileSystem::TotalSize() const {
  std::uint64_t total = 0;
  for (const auto& [key, node] : nodes_) total += node.info.data.size();
  return total;
}

// Needs an existing parent folder. Asking again for an existing folder succeeds and leaves it
// unchanged, while a file of that name makes the call fail.
bool PlcFileSystem::AddFolder(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  bool folder;
  auto key = KeyOfPath(path, &folder);
  if (!key) return false;
  auto parent = nodes_.find(ParentKey(*key));
  if (parent == nodes_.end() || !parent->second.info.folder) return false;
  auto it = nodes_.find(*key);
  if (it != nodes_.end()) return it->second.info.folder;
  Node n;
  n.info.folder = true;
  n.info.attributes = kPlcFolderAttribute;
  n.info.created = n.info.written = Now();
  n.name = path;
  nodes_[*key] = n;
  return true;
}

// Creates or replaces a file under an existing folder with the given data and dates; a folder of
// that name is never overwritten.
bool PlcFileSystem::AddFile(const std::string& path, const std::vector<std::uint8_t>& data, const PlcDate& created,
                            const PlcDate& written) {
  std::lock_guard<std::mutex> lock(mutex_);
  bool folder;
  auto key = KeyOfPath(path, &folder);
  if (!key || folder || data.size() > kPlcMaxFileSize) return false;
  auto parent = nodes_.find(ParentKey(*key));
  if (parent == nodes_.end() || !parent->second.info.folder) return false;
  auto it = nodes_.find(*key);
  if (it != nodes_.end() && it->second.info.folder) return false;
  const std::uint64_t replaced = it != nodes_.end() ? it->second.info.data.size() : 0;
  // The replaced file's size is left out of the total, so rewriting a 100-byte file with 150 bytes
  // needs only 50 more bytes of room.
  if (TotalSize() - replaced + data.size() > kPlcMaxTotalSize) return false;
  Node n;
  n.info.data = data;
  n.info.created = created;
  n.info.written = written;
  n.name = path;
  nodes_[*key] = n;
  return true;
}

std::optional<PlcFileInfo> PlcFileSystem::Find(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto key = KeyOfPath(path, nullptr);
  if (!key) return std::nullopt;
  auto it = nodes_.find(*key);
  if (it == nodes_.end()) return std::nullopt;
  // Returns a copy of the node's info; a trailing slash in the path is not compared with the
  // node's kind here.
  return it->second.info;
}

std::vector<std::string> PlcFileSystem::List() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  // Entries come in key order, with every folder except the root shown with a trailing slash.
  for (const auto& [key, node] : nodes_) out.push_back(node.info.folder && key != "//" ? key + "/" : key);
  return out;
}

std::size_t PlcFileSystem::OpenHandleCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return handles_.size();
}

// Counts upward, skipping 0, the no-handle value and numbers still open, and wraps to 1; it runs
// under mutex_ held by Handle.
std::uint32_t PlcFileSystem::NewHandle() {
  for (;;) {
    std::uint32_t h = nextHandle_++;
    if (nextHandle_ == kNoHandle) nextHandle_ = 1;
    if (h != 0 && h != kNoHandle && handles_.count(h) == 0) return h;
  }
}

// Fails with an HRESULT only when no answer is possible: null pointers, an empty request, or a
// reply buffer too small for the command's fixed reply. Everything else, unknown commands
// included, returns S_OK with a status in the first four reply bytes. The fixed size is picked by
// command byte before locking, and that many bytes are zeroed so unused fields read 0.
HRESULT PlcFileSystem::Handle(const std::uint8_t* request, std::uint32_t requestLength, std::uint8_t* reply,
                              std::uint32_t* replyLength) {
  if (replyLength == nullptr || (request == nullptr && requestLength != 0)) return E_POINTER;
  std::uint32_t capacity = *replyLength;
  *replyLength = 0;
  if (requestLength == 0) return kPlcErrorBadRequest;
  std::uint32_t needed;
  switch (request[0]) {
    case 2: needed = 28; break;
    case 4: needed = 16; break;
    case 5: needed = 16; break;
    default: needed = 8; break;  // close, and the answer to an unknown command
  }
  if (capacity < needed || reply == nullptr) return kPlcErrorReplyTooSmall;
  std::lock_guard<std::mutex> lock(mutex_);
  std::memset(reply, 0, needed);
  switch (request[0]) {
    case 2: *replyLength = Open(request, requestLength, reply); break;
    case 3: *replyLength = Close(request, requestLength, reply); break;
    case 4: *replyLength = Read(request, requestLength, reply, capacity); break;
    case 5: *replyLength = Write(request, requestLength, reply); break;
    default:
      PutU32(reply, kPlcFileBadRequest);
      *replyLength = 8;
      break;
  }
  return S_OK;
}

// Request: byte 1 mode, bytes 2 to 5 a size, then a NUL-ended path from byte 6. Mode 1 opens an
// existing node whose kind matches the path's trailing slash. Mode 6 creates the node under an
// existing parent and replaces a file with an empty one. The size is only checked against the
// limits; the new file starts empty and grows by writes.
std::uint32_t PlcFileSystem::Open(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply) {
  // Set first so that every failure reports no handle in its 28-byte reply.
  PutU32(reply + 4, kNoHandle);
  auto fail = [&](std::uint32_t status) {
    PutU32(reply, status);
    return 28u;
  };
  if (length < 7) return fail(kPlcFileBadRequest);
  // The path must end with a NUL inside the request, or it is refused as a bad path.
  const std::uint8_t* end = static_cast<const std::uint8_t*>(std::memchr(request + 6, 0, length - 6));
  if (end == nullptr) return fail(kPlcFileBadPath);
  std::string path(reinterpret_cast<const char*>(request + 6), static_cast<std::size_t>(end - (request + 6)));
  std::uint8_t mode = request[1];
  std::uint32_t value = GetU32(request + 2);
  if (mode != 1 && mode != 6) return fail(kPlcFileBadRequest);
  bool folder;
  auto key = KeyOfPath(path, &folder);
  if (!key) return fail(kPlcFileBadPath);
  if (handles_.size() >= kPlcMaxOpenHandles) return fail(kPlcFileTooManyOpen);

  auto it = nodes_.find(*key);
  if (mode == 1) {
    if (it == nodes_.end()) return fail(kPlcFileNotFound);
    if (it->second.info.folder != folder) return fail(kPlcFileWrongKind);
  } else {
    auto parent = nodes_.find(ParentKey(*key));
    if (parent == nodes_.end() || !parent->second.info.folder) return fail(kPlcFileNotFound);
    if (it != nodes_.end() && it->second.info.folder != folder) return fail(kPlcFileWrongKind);
    if (!folder) {
      std::uint64_t old = it != nodes_.end() ? it->second.info.data.size() : 0;
      if (value > kPlcMaxFileSize || TotalSize() - old + value > kPlcMaxTotalSize) return fail(kPlcFileNoSpace);
      for (const auto& [h, entry] : handles_)
        if (entry.key == *key) return fail(kPlcFileNotWritable);  // a file open elsewhere is not replaced
    }
    // An existing folder keeps its node and dates; any file, old or new, becomes a fresh empty
    // node stamped with the current time.
    if (it == nodes_.end() || !folder) {
      Node n;
      n.info.folder = folder;
      n.info.attributes = folder ? kPlcFolderAttribute : 0;
      n.info.created = n.info.written = Now();
      n.name = path;
      it = nodes_.insert_or_assign(*key, n).first;
    }
  }
  std::uint32_t handle = NewHandle();
  // Only a file opened in mode 6 gets a writable handle.
  handles_[handle] = {*key, mode == 6 && !folder};
  const PlcFileInfo& info = it->second.info;
  // Reply: status, handle, size, then the created and written dates of six bytes each, then the
  // attributes.
  PutU32(reply, kPlcFileOk);
  PutU32(reply + 4, handle);
  PutU32(reply + 8, static_cast<std::uint32_t>(info.data.size()));
  std::memcpy(reply + 12, info.created.bytes, 6);
  std::memcpy(reply + 18, info.written.bytes, 6);
  PutU32(reply + 24, info.attributes);
  return 28;
}

std::uint32_t PlcFileSystem::Close(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply) {
  // Request: handle at byte 2, created date at 6, written date at 12, attributes at 18; the reply
  // echoes the handle.
  if (length != 22) {
    PutU32(reply, kPlcFileBadRequest);
    return 8;
  }
  std::uint32_t handle = GetU32(request + 2);
  PutU32(reply + 4, handle);
  auto h = handles_.find(handle);
  if (h == handles_.end()) {
    PutU32(reply, kPlcFileBadHandle);
    return 8;
  }
  auto it = nodes_.find(h->second.key);
  if (it != nodes_.end()) {
    PlcFileInfo& info = it->second.info;
    // A date that fails DateValid leaves the stored one as it was. A file takes the given
    // attributes with the folder bit cleared, while a folder keeps its own.
    if (DateValid(request + 6)) std::memcpy(info.created.bytes, request + 6, 6);
    if (DateValid(request + 12)) std::memcpy(info.written.bytes, request + 12, 6);
    if (!info.folder) info.attributes = GetU32(request + 18) & ~kPlcFolderAttribute;
  }
  handles_.erase(h);
  PutU32(reply, kPlcFileOk);
  return 8;
}

std::uint32_t PlcFileSystem::Read(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply,
                                  std::uint32_t capacity) {
  // Request: handle at byte 1, offset at 5, count at 9. The reply echoes the handle and offset,
  // gives the delivered count at byte 12 and the data from byte 16.
  if (length != 13) {
    PutU32(reply, kPlcFileBadRequest);
    return 16;
  }
  std::uint32_t handle = GetU32(request + 1);
  std::uint32_t offset = GetU32(request + 5);
  std::uint32_t count = GetU32(request + 9);
  PutU32(reply + 4, handle);
  PutU32(reply + 8, offset);
  auto h = handles_.find(handle);
  if (h == handles_.end()) {
    PutU32(reply, kPlcFileBadHandle);
    return 16;
  }
  const PlcFileInfo& info = nodes_.at(h->second.key).info;
  if (info.folder) {
    PutU32(reply, kPlcFileWrongKind);
    return 16;
  }
  // An offset equal to the size is allowed and delivers nothing.
  if (offset > info.data.size()) {
    PutU32(reply, kPlcFileBadOffset);
    return 16;
  }
  std::uint32_t available = static_cast<std::uint32_t>(info.data.size()) - offset;
  std::uint32_t delivered = count < available ? count : available;
  // Handle already made capacity at least 16, so this cannot wrap. With 100 bytes, offset 90,
  // count 50 and a 32-byte buffer, 10 bytes remain and all 10 are sent; a 20-byte buffer would
  // take only 4.
  if (delivered > capacity - 16) delivered = capacity - 16;
  if (delivered) std::memcpy(reply + 16, info.data.data() + offset, delivered);
  PutU32(reply, kPlcFileOk);
  PutU32(reply + 12, delivered);
  return 16 + delivered;
}

std::uint32_t PlcFileSystem::Write(const std::uint8_t* request, std::uint32_t length, std::uint8_t* reply) {
  if (length < 13) {
    PutU32(reply, kPlcFileBadRequest);
    return 16;
  }
  std::uint32_t handle = GetU32(request + 1);
  std::uint32_t offset = GetU32(request + 5);
  std::uint32_t count = GetU32(request + 9);
  PutU32(reply + 4, handle);
  PutU32(reply + 8, offset);
  // The data follows the 13-byte header, and its length must equal count exactly.
  if (count != length - 13) {
    PutU32(reply, kPlcFileBadRequest);
    return 16;
  }
  auto h = handles_.find(handle);
  if (h == handles_.end()) {
    PutU32(reply, kPlcFileBadHandle);
    return 16;
  }
  if (!h->second.writable) {
    PutU32(reply, kPlcFileNotWritable);
    return 16;
  }
  PlcFileInfo& info = nodes_.at(h->second.key).info;
  // A write may start no later than the current end, so a file never has gaps. Writing 5 bytes at
  // offset 8 into a 10-byte file grows it by 3, after that growth is checked against the file and
  // total limits.
  if (offset > info.data.size()) {
    PutU32(reply, kPlcFileBadOffset);
    return 16;
  }
  std::uint64_t end = std::uint64_t{offset} + count;
  if (end > info.data.size()) {
    std::uint64_t grow = end - info.data.size();
    if (end > kPlcMaxFileSize || TotalSize() + grow > kPlcMaxTotalSize) {
      PutU32(reply, kPlcFileNoSpace);
      return 16;
    }
    info.data.resize(static_cast<std::size_t>(end));
  }
  if (count) std::memcpy(info.data.data() + offset, request + 13, count);
  PutU32(reply, kPlcFileOk);
  // The reply carries no data, only the count written.
  PutU32(reply + 12, count);
  return 16;
}
