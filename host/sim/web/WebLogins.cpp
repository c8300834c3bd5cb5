/*
 * Reads the password file PSW.TXT and keeps the web server's login state. ReadServedPasswordFile
 * fetches the bytes from the native folder and throws when an entry is there but cannot be read.
 * ReadPasswordFile checks the five-character head, unscrambles a "c" body and parses users,
 * automatic logins, start pages and API users into a PasswordFileContent. A WebLogins built from
 * that content hands out single-use challenges and checks a login's SHA-1 answer against the
 * user's password. It also counts failures per client and keeps sessions by random id, all under
 * the object's lock and timed by its settable clock.
 */
#include "host/sim/web/WebLogins.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include <openssl/evp.h>
#include "core/TextEncoding.h"
#include "host/sim/web/WebValues.h"
#include "platform/win/FileIo.h"

namespace {

// The SHA-1 digest of the bytes as hexadecimal text, from OpenSSL's one-shot EVP_Digest; Login
// compares it with the client's digest without regard to case.
std::string Sha1Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr);
  return HexOfBytes(digest, length);
}

// The oldest challenge is dropped past eight and the least recently used session past sixteen. A
// challenge answers for two minutes, and a session lives thirty minutes from its last use. Five
// failures lock a client for thirty seconds after the last one.
constexpr std::size_t kMaxChallenges = 8;
constexpr std::size_t kMaxSessions = 16;
constexpr auto kChallengeLife = std::chrono::seconds(120);
constexpr auto kSessionLife = std::chrono::minutes(30);
constexpr int kFailuresBeforeLock = 5;
constexpr auto kLockTime = std::chrono::seconds(30);

// A trailing CR is removed, so CRLF and LF files split alike. A final line without a newline is
// kept, and a final newline adds no empty line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// There is always at least one field: "" gives one empty field and "a,,b" gives three.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

// The text of a scrambled body: none when it is not whole pairs of digits or
// its sum does not match.
std::optional<std::string> Unscrambled(const std::string& body) {
  std::string digits;
  for (char c : body)
    if (c != '\r' && c != '\n') digits += c;
  // Line breaks inside the body are ignored, and at least one pair is needed for the sum byte.
  if (digits.size() < 2 || digits.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  int previous = 0;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int high = HexDigitValue(digits[i]);
    const int low = HexDigitValue(digits[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    const int sum = high * 16 + low;
    // Each pair holds the complement of its difference from the previous pair's value, starting
    // from 0. For "1020": 0x10 gives ~16 & 0xFF = 239, then 0x20 - 0x10 gives 239 again.
    bytes += static_cast<char>(~(sum - previous) & 0xFF);
    previous = sum;
  }
  unsigned total = 0;
  for (std::size_t i = 1; i < bytes.size(); ++i) total += static_cast<unsigned char>(bytes[i]);
  // The first byte must be the low byte of the sum of all the others. In the "1020" example it is
  // 239 against a sum of 239, so the text is the single byte 239.
  if ((total & 0xFF) != static_cast<unsigned char>(bytes[0])) return std::nullopt;
  return bytes.substr(1);
}

// Accepts one or two characters that stoi reads whole as a number from `low` to 9. "10" and "x"
// fail; with low -1, "-2" fails while "-1" passes.
bool ParseLevel(const std::string& text, int low, int& level) {
  if (text.empty() || text.size() > 2) return false;
  try {
    std::size_t used = 0;
    level = std::stoi(text, &used);
    return used == text.size() && level >= low && level <= 9;
  } catch (const std::exception&) {
    return false;
  }
}

// "name,password,level": the name and password may hold commas only before the last.
bool ParseUserLine(const std::string& line, int codePage, PasswordFileLine& out) {
  // The first comma ends the name and the last starts the level, so commas in between belong to
  // the password: "a,b,c,3" gives name a, password "b,c" and level 3. A line with one comma or
  // none fails.
  const std::size_t first = line.find(',');
  const std::size_t last = line.rfind(',');
  if (first == std::string::npos || first == last) return false;
  out.name = line.substr(0, first);
  const std::string password = line.substr(first + 1, last - first - 1);
  out.password = codePage > 0 ? AnsiToUtf8(password, codePage) : password;
  const std::string level = line.substr(last + 1);
  // A "-" level marks a user who never logs in and is stored as -1.
  if (level == "-") {
    out.level = -1;
    return true;
  }
  return ParseLevel(level, -1, out.level);
}

bool ParseBody(const std::vector<std::string>& lines, int version, int codePage, PasswordFileContent& content) {
  std::size_t at = 0;
  // Versions 1 to 3 have ten users, ten automatic logins and ten API users. Version 4 reads the
  // three counts from its first line, each from 0 to 1000.
  int users = 10, autos = 10, apis = 10;
  if (version >= 4) {
    if (lines.empty()) return false;
    const auto counts = SplitFields(lines[at++]);
    if (counts.size() != 3) return false;
    try {
      users = std::stoi(counts[0]);
      autos = std::stoi(counts[1]);
      apis = std::stoi(counts[2]);
    } catch (const std::exception&) {
      return false;
    }
    if (users < 0 || autos < 0 || apis < 0 || users > 1000 || autos > 1000 || apis > 1000) return false;
  }
  // The number of lines the version needs is checked before any is read. Version 1 needs 20 and
  // version 3 needs 10+10+20+10 = 50. Version 4 with "2,1,3" needs 1+2+1+3+3 = 10. Extra lines are
  // ignored.
  const std::size_t needed = at + users + autos + (version >= 2 ? users + autos : 0) + (version >= 3 ? apis : 0);
  if (lines.size() < needed) return false;
  for (int i = 0; i < users; ++i) {
    PasswordFileLine line;
    if (!ParseUserLine(lines[at++], codePage, line)) return false;
    content.users.push_back(line);
  }
  for (int i = 0; i < autos; ++i) {
    const auto fields = SplitFields(lines[at++]);
    int level = -1;
    // An automatic login line is "MAC,level". A line with another field count or a bad level keeps
    // level -1 instead of failing the file.
    if (fields.size() == 2 && !ParseLevel(fields[1], 0, level)) level = -1;
    content.autoLogins.emplace_back(fields.empty() ? std::string() : fields[0], level);
  }
  if (version >= 2) {
    // Version 2 and later follow with one start page per user, then one line per automatic login,
    // which is skipped.
    for (int i = 0; i < users; ++i) content.users[static_cast<std::size_t>(i)].startPage = lines[at++];
    at += static_cast<std::size_t>(autos);
  }
  if (version >= 3) {
    for (int i = 0; i < apis; ++i) {
      PasswordFileLine line;
      if (!ParseUserLine(lines[at++], codePage, line)) return false;
      // API users keep only level 0 or -1; any higher level disables the line.
      if (line.level > 0) line.level = -1;
      content.api.push_back(line);
    }
  }
  return true;
}

// Why the open password file could not be read whole: empty when `out`
// holds it. A file that grows past the limit while it is read is refused too.
std::string ReadBounded(int fd, std::string& out) {
  struct stat st;
  // The size from fstat refuses an oversized file before reading. The loop then checks the length
  // again as it grows and retries reads interrupted by signals.
  if (::fstat(fd, &st) != 0) return std::strerror(errno);
  const auto tooLarge = [](std::uint64_t size) {
    return "it holds " + std::to_string(size) + " bytes, more than a password file can: at most " +
           std::to_string(kMaxPasswordFileBytes);
  };
  if (static_cast<std::uint64_t>(st.st_size) > kMaxPasswordFileBytes)
    return tooLarge(static_cast<std::uint64_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::strerror(errno);
    if (got == 0) return std::string();
    out.append(buffer, static_cast<std::size_t>(got));
    if (out.size() > kMaxPasswordFileBytes) return tooLarge(out.size());
  }
}

}  // namespace

std::optional<std::string> ReadServedPasswordFile(const std::string& native) {
  struct stat st;
  // lstat is used so that a link to nothing still counts as there. Only a missing entry or path
  // turns security off.
  if (::lstat(native.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    // On any other lstat failure the open is still tried, and a mode of 0 is not a link, so the
    // message becomes the open's error.
    st.st_mode = 0;
  }
  std::string bytes;
  std::string why;
  const int fd = OpenRegularFile(native, O_RDONLY);
  if (fd < 0) {
    // errno is saved before other calls can change it; EISDIR and EINVAL from OpenRegularFile get
    // plain words.
    const int error = errno;
    why = error == EISDIR                          ? "it is a folder, not a file"
          : error == EINVAL                        ? "it is not a file"
          : error == ENOENT && S_ISLNK(st.st_mode) ? "it is a link to nothing"
                                                   : std::strerror(error);
  } else {
    why = ReadBounded(fd, bytes);
    ::close(fd);
  }
  if (why.empty()) return bytes;
  // A file that is there but unreadable stops the server rather than serving every page open.
  throw std::runtime_error("the password file " + native + " cannot be read (" + why +
                           "), so no page is served: without its logins every page would be open to anyone");
}

PasswordFileContent ReadPasswordFile(const std::string& bytes, int codePage) {
  PasswordFileContent content;
  content.present = true;
  const std::size_t end = bytes.find("\r\n");
  // Every failure returns this first content, present but not readable. SecurityOn then stays on
  // and FindLine finds nobody, and a half-parsed `parsed` is dropped.
  if (end == std::string::npos) return content;
  const std::string head = bytes.substr(0, end);
  // The head before the first CRLF must be exactly "c,1,N" or "v,1,N" with N from 1 to 4. N is the
  // version ParseBody gets, and "c" marks a scrambled body.
  if (head.size() != 5 || (head[0] != 'c' && head[0] != 'v') || head.compare(1, 3, ",1,") != 0 || head[4] < '1' ||
      head[4] > '4')
    return content;
  std::string body = bytes.substr(end + 2);
  if (head[0] == 'c') {
    const auto plain = Unscrambled(body);
    if (!plain) return content;
    body = *plain;
  }
  PasswordFileContent parsed;
  parsed.present = true;
  if (!ParseBody(SplitLines(body), head[4] - '0', codePage, parsed)) return content;
  parsed.readable = true;
  return parsed;
}

// The default clock is the steady clock; tests replace it through SetClock.
WebLogins::WebLogins(PasswordFileContent passwords)
    : passwords_(std::move(passwords)), clock_([] { return std::chrono::steady_clock::now(); }) {}

void WebLogins::SetClock(Clock clock) {
  std::lock_guard<std::mutex> lock(mutex_);
  clock_ = std::move(clock);
}

bool WebLogins::SecurityOn() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Without a file, security is off; a file that could not be parsed turns it on, and then nobody
  // can log in.
  if (!passwords_.present) return false;
  if (!passwords_.readable) return true;
  const auto live = [](const PasswordFileLine& line) { return line.level >= 0; };
  // Users and API users count only with a level of 0 or more.
  if (std::any_of(passwords_.users.begin(), passwords_.users.end(), live)) return true;
  if (std::any_of(passwords_.api.begin(), passwords_.api.end(), live)) return true;
  return std::any_of(passwords_.autoLogins.begin(), passwords_.autoLogins.end(),
                     [](const auto& entry) { return !entry.first.empty() && entry.first != "00:00:00:00:00:00"; });
}

// Sixteen bytes come from four 32-bit words of std::random_device, lowest byte first, giving 32
// hexadecimal digits. Callers already hold the lock.
std::string WebLogins::RandomHex() {
  std::uint8_t bytes[16];
  for (std::size_t i = 0; i < sizeof bytes; i += 4) {
    const std::uint32_t word = random_();
    for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
  }
  return HexOfBytes(bytes, sizeof bytes);
}

std::string WebLogins::NewChallenge() {
  std::lock_guard<std::mutex> lock(mutex_);
  // At most eight challenges wait. A ninth page load drops the oldest, so a login with that one
  // then answers Expired.
  if (challenges_.size() >= kMaxChallenges) challenges_.erase(challenges_.begin());
  challenges_.push_back({RandomHex(), clock_()});
  return challenges_.back().text;
}

bool WebLogins::TakeChallenge(const std::string& text) {
  // Called under Login's lock. Any attempt spends the challenge, expired or not, so each login
  // page allows one try.
  const auto found =
      std::find_if(challenges_.begin(), challenges_.end(), [&](const Challenge& c) { return c.text == text; });
  if (found == challenges_.end()) return false;
  // A challenge made at t=0 s still passes at t=119 s and fails at t=120 s.
  const bool young = clock_() - found->made < kChallengeLife;
  challenges_.erase(found);
  return young;
}

const PasswordFileLine* WebLogins::FindLine(const std::string& user, bool* api) const {
  // Only a readable file names anyone. Users are searched before API users of the same name. A
  // user needs level 0 or more and an API user exactly 0, so "-" lines never match.
  if (user.empty() || !passwords_.readable) return nullptr;
  for (const PasswordFileLine& line : passwords_.users)
    if (line.name == user && line.level >= 0) {
      *api = false;
      return &line;
    }
  for (const PasswordFileLine& line : passwords_.api)
    if (line.name == user && line.level == 0) {
      *api = true;
      return &line;
    }
  return nullptr;
}

std::string WebLogins::NewSession(const PasswordFileLine& line, bool api) {
  const auto now = clock_();
  // Expired sessions are purged first, so the least recently used one is evicted only when sixteen
  // live ones remain.
  std::erase_if(sessions_, [&](const auto& entry) { return now - entry.second.used >= kSessionLife; });
  if (sessions_.size() >= kMaxSessions) {
    const auto oldest = std::min_element(sessions_.begin(), sessions_.end(),
                                         [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
    sessions_.erase(oldest);
  }
  const std::string id = RandomHex();
  // An API session gets level 0 and /INDEX.XML. A user's session gets the user's level and start
  // page, or /INDEX.XML when the start page is empty.
  sessions_[id] =
      Session{api ? 0 : line.level, api, api || line.startPage.empty() ? "/INDEX.XML" : line.startPage, now};
  return id;
}

LoginResult WebLogins::Login(const std::string& client, const std::string& user, const std::string& digest,
                             const std::string& challenge) {
  std::lock_guard<std::mutex> lock(mutex_);
  LoginResult result;
  // The challenge is taken before the lock check, so even a locked or failing attempt spends it.
  if (!TakeChallenge(challenge)) {
    result.outcome = LoginOutcome::Expired;
    return result;
  }
  const auto now = clock_();
  // Failures are counted per client string; operator[] makes the entry on first use.
  Failures& failures = failures_[client];
  // While locked (five failures, the last under thirty seconds ago), the attempt is refused as
  // Failed without being counted or checked.
  if (failures.count >= kFailuresBeforeLock && now - failures.last < kLockTime) return result;
  bool api = false;
  const PasswordFileLine* line = FindLine(user, &api);
  if (line == nullptr || strcasecmp(Sha1Hex(challenge + line->password).c_str(), digest.c_str()) != 0) {
    // After a lock has run out, the next failure starts the count again at 1. Failures at 0 to 4 s
    // lock the client until 34 s, and a wrong try at 40 s makes the count 1, not 6.
    if (failures.count >= kFailuresBeforeLock) failures.count = 0;
    ++failures.count;
    failures.last = now;
    return result;
  }
  // Success clears the client's failures.
  failures_.erase(client);
  result.outcome = LoginOutcome::LoggedIn;
  result.sessionId = NewSession(*line, api);
  result.location = sessions_[result.sessionId].startPage;
  return result;
}

std::optional<int> WebLogins::SessionLevel(const std::string& sessionId) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = sessions_.find(sessionId);
  if (found == sessions_.end()) return std::nullopt;
  const auto now = clock_();
  // Each lookup renews a live session, so its thirty minutes run from the last request. An expired
  // session is removed here.
  if (now - found->second.used >= kSessionLife) {
    sessions_.erase(found);
    return std::nullopt;
  }
  found->second.used = now;
  return found->second.level;
}

std::string WebLogins::StartPage(const std::string& sessionId) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = sessions_.find(sessionId);
  // An unknown id gives /INDEX.XML. This neither checks nor renews the session's age.
  return found == sessions_.end() ? std::string("/INDEX.XML") : found->second.startPage;
}

void WebLogins::Logout(const std::string& sessionId) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Erasing an unknown id does nothing.
  sessions_.erase(sessionId);
}
