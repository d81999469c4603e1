/*
 * Keeps unsaved text on disk as one record file per document, and finds those records again later.
 * Writing goes through ensure, a temporary file and a rename, so a record's final name only ever
 * holds a finished file. Reading goes through parseFile, which keeps a damaged record and marks it
 * so. every adds whether the process that wrote each record still runs, judged by process id and
 * start time together; left and leftFor build on its newest-first list.
 */
#include "editor/text/recovery_file.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <system_error>

#include "editor/text/user_folders.hh"

namespace fs = std::filesystem;

namespace {

// The line break is part of the magic, so the first header field begins right after it.
constexpr std::string_view kMagic = "tarq recovery 1\n";
constexpr std::string_view kSuffix = ".tqr";

// A process is told from a later one with the same id by its start time.
std::string startTimeOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name stands in parentheses and may itself hold blanks and ')', so fields are
  // counted only from the last ')'.
  auto close = stat.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  // Field 22 of the line; the first after the ')' is field 3, the state:
  // a process that has ended but is not yet reaped (Z, X) runs no more.
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i == 3 && (field == "Z" || field == "X")) return {};
    if (i == 22) return field;
  }
  return {};
}

// Read once and kept, so that every record name and header this process makes carries the same
// value.
const std::string& ownStartTime() {
  static const std::string start = startTimeOf(getpid());
  return start;
}

bool running(pid_t pid, const std::string& start) {
  if (pid == getpid()) return true;
  // An empty start must not count as a match: startTimeOf also answers empty for a process that is
  // gone, and the two would compare equal.
  return !start.empty() && startTimeOf(pid) == start;
}

// Writes through a fixed buffer, so that the record of a big document is
// not built in memory (and can be written when memory has run out).
class BufferedOut {
public:
  // The descriptor is borrowed: the caller closes it, and must call flush at the end, since there
  // is no destructor to write what is left in the buffer.
  explicit BufferedOut(int fd) : fd_(fd) {}
  void put(std::string_view bytes) {
    // The first failure sticks: later bytes are dropped, so a caller may put everything and look
    // only at the last flush.
    while (!bytes.empty() && ok_) {
      std::size_t room = buffer_.size() - used_;
      std::size_t n = std::min(room, bytes.size());
      std::memcpy(buffer_.data() + used_, bytes.data(), n);
      used_ += n;
      bytes.remove_prefix(n);
      if (used_ == buffer_.size()) flush();
    }
  }
  bool flush() {
    std::size_t done = 0;
    while (done < used_ && ok_) {
      // write may take fewer bytes than asked, so the loop goes on from `done`; an interrupted
      // call is simply tried again.
      ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok_ = false, errno_ = n < 0 ? errno : ENOSPC;
      else done += static_cast<std::size_t>(n);
    }
    used_ = 0;
    return ok_;
  }
  int error() const { return errno_; }

private:
  int fd_;
  std::array<char, 1 << 16> buffer_{};
  std::size_t used_ = 0;
  bool ok_ = true;
  int errno_ = 0;
};

// The name and the text are each preceded by their length in bytes, so either may hold line breaks
// without confusing the reader.
std::string header(const RecoveryRecord& record, std::size_t textSize) {
  return std::string(kMagic) + "process " + std::to_string(getpid()) + " " + ownStartTime() + "\nnumber " +
         std::to_string(record.number) + "\ncursor " + std::to_string(record.line) + " " +
         std::to_string(record.column) + "\nfile " + std::to_string(record.file.size()) + "\n" + record.file +
         "\ntext " + std::to_string(textSize) + "\n";
}

// Must count exactly the bytes that RecoveryFolder::write puts out, or the record reads back as
// damaged. Lines "ab" and "c" without a last line break give 3 + 2 - 1 = 4, for "ab\nc".
std::size_t textSize(const LineStore& lines, bool endsWithNewline) {
  std::size_t size = 0;
  for (std::string_view line : lines) size += line.size() + 1;
  if (!lines.empty() && !endsWithNewline) --size;
  return size;
}

// Reads "WORD VALUE\n" from `in` at `at`.
bool field(std::string_view in, std::size_t& at, std::string_view word, std::string& value) {
  if (in.compare(at, word.size() + 1, std::string(word) + " ") != 0) return false;
  auto end = in.find('\n', at);
  if (end == std::string_view::npos) return false;
  value = std::string(in.substr(at + word.size() + 1, end - at - word.size() - 1));
  at = end + 1;
  return true;
}

bool number(const std::string& text, std::size_t& value) {
  // Eighteen digits always fit in 64 bits, so stoull cannot throw, and adding an offset to the
  // value cannot wrap around.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 18) return false;
  value = std::stoull(text);
  return true;
}

// A record's bytes, checked whole. A damaged one (cut short, say) is kept
// as damaged with what can be read of it: its header when that is whole,
// and the text as far as it goes.
struct Parsed {
  RecoveryRecord record;
  pid_t pid = 0;
  std::string start;
};
// False means the header could not be read, and `parsed` is then untouched. True may still mean a
// damaged record, so callers have to look at `damaged`.
bool parseWhole(std::string_view in, Parsed& parsed) {
  std::size_t at = kMagic.size();
  std::string process, count, cursor, length;
  std::size_t value = 0, line = 0, column = 0;
  // The order of the calls is the order of the fields in the file: each successful one moves `at`
  // to the start of the next line.
  if (in.substr(0, at) != kMagic || !field(in, at, "process", process) || !field(in, at, "number", count) ||
      !field(in, at, "cursor", cursor) || !field(in, at, "file", length) || !number(length, value))
    return false;
  auto blank = process.find(' ');
  auto between = cursor.find(' ');
  std::size_t pid = 0, documentNumber = 0;
  if (blank == std::string::npos || between == std::string::npos || !number(process.substr(0, blank), pid) ||
      !number(count, documentNumber) || !number(cursor.substr(0, between), line) ||
      !number(cursor.substr(between + 1), column) || in.size() < at + value + 1 || in[at + value] != '\n')
    return false;
  parsed.pid = static_cast<pid_t>(pid);
  parsed.start = process.substr(blank + 1);
  parsed.record.number = static_cast<int>(documentNumber);
  parsed.record.line = line;
  parsed.record.column = column;
  parsed.record.file = std::string(in.substr(at, value));
  at += value + 1;
  // Cut short after the name: the name is known, the text is lost.
  parsed.record.damaged = true;
  if (!field(in, at, "text", length) || !number(length, value)) return true;
  parsed.record.size = value;
  parsed.record.text = std::string(in.substr(at, value));
  // Too few bytes and too many both count as damage: with "text 10" and 7 bytes left, the text is
  // those 7 and `size` stays 10.
  parsed.record.damaged = in.size() - at != value;
  return true;
}

Parsed parse(std::string_view in) {
  Parsed parsed;
  if (!parseWhole(in, parsed)) {
    // Not even the header: nothing of it can be trusted.
    parsed = {};
    parsed.record.damaged = true;
  }
  return parsed;
}

// Nullopt only when the file cannot be opened; one with unreadable contents comes back as a
// damaged record that still has its path and time.
std::optional<Parsed> parseFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<Parsed> parsed = parse(bytes);
  std::error_code code;
  parsed->record.path = path;
  parsed->record.written = fs::last_write_time(path, code);
  return parsed;
}

// Resolves links in the part of the path that exists, so two spellings of one file compare equal
// even when the file itself is gone. If that fails, the path is only tidied as text.
std::string normalised(const std::string& file) {
  std::error_code code;
  fs::path path = fs::weakly_canonical(fs::absolute(file, code), code);
  return code ? fs::absolute(file).lexically_normal().string() : path.string();
}

}  // namespace

std::string RecoveryRecord::label() const {
  return file.empty() ? "unnamed " + std::to_string(number) : file;
}

std::optional<fs::path> RecoveryFolder::defaultPath() {
  if (auto state = user_folders::state()) return *state / "recovery";
  return std::nullopt;
}

// The same process and document number give the same name, so a newer record replaces the older
// one, while other processes' records are left alone.
std::string RecoveryFolder::nameFor(int number) {
  return std::to_string(getpid()) + "-" + ownStartTime() + "-" + std::to_string(number) + std::string(kSuffix);
}

// The folder and its parent are made private; either being a link or
// another user's is refused, as records would then go where someone else
// can read or replace them.
bool RecoveryFolder::ensure(std::string& error) const {
  // The parent comes first, so it has been checked before anything is made inside it.
  for (const fs::path& folder : {path_.parent_path(), path_}) {
    std::error_code code;
    fs::create_directories(folder.parent_path(), code);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot make the recovery folder " + folder.string() + ": " + std::strerror(errno);
      return false;
    }
    struct stat status {};
    // lstat looks at the link itself, where stat would follow it and report the folder it points
    // to.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
      error = "the recovery folder " + folder.string() + " is not a folder of this user's";
      return false;
    }
    if ((status.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
      error = "cannot make the recovery folder " + folder.string() + " private";
      return false;
    }
  }
  return true;
}

// Until the rename, an earlier record under `name` stays whole, so a failed write costs only the
// new text.
bool RecoveryFolder::write(const std::string& name, const RecoveryRecord& header, const LineStore& lines,
                           bool endsWithNewline, std::string& error) const {
  if (!ensure(error)) return false;
  // The leading dot makes every() pass over a temporary file that a killed process left behind.
  std::string temp = (path_ / ("." + name + ".XXXXXX")).string();
  // mkstemp makes a new file (O_EXCL, mode 0600): never through a planted link.
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = "cannot write a recovery file in " + path_.string() + ": " + std::strerror(errno);
    return false;
  }
  BufferedOut out(fd);
  out.put(::header(header, textSize(lines, endsWithNewline)));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out.put(lines[i]);
    if (i + 1 < lines.size() || endsWithNewline) out.put("\n");
  }
  // The bytes must reach the disk before the rename, or a power cut could leave the final name on
  // an incomplete file.
  bool ok = out.flush() && ::fsync(fd) == 0;
  // Taken before close, which may change errno. With no error from `out`, it was fsync that
  // failed.
  int failure = ok ? 0 : (out.error() ? out.error() : errno);
  ::close(fd);
  if (ok && ::rename(temp.c_str(), (path_ / name).c_str()) != 0) ok = false, failure = errno;
  if (!ok) {
    ::unlink(temp.c_str());
    error = "cannot write the recovery file " + (path_ / name).string() + ": " + std::strerror(failure);
    return false;
  }
  // Syncing the folder makes the rename itself last through a power cut. The record is already in
  // place, so a failure here is not reported.
  int folder = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

void RecoveryFolder::remove(const std::string& name) const { ::unlink((path_ / name).c_str()); }

// `inUse` is not worked out here; only every() sets it.
std::optional<RecoveryRecord> RecoveryFolder::read(const fs::path& path) {
  std::optional<Parsed> parsed = parseFile(path);
  if (!parsed) return std::nullopt;
  return std::move(parsed->record);
}

std::vector<RecoveryRecord> RecoveryFolder::every() const {
  std::vector<RecoveryRecord> records;
  std::error_code code;
  // With an error code given, a folder that is missing or unreadable yields an empty list instead
  // of an exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(path_, code)) {
    std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.' || !name.ends_with(kSuffix) || !entry.is_regular_file(code)) continue;
    std::optional<Parsed> parsed = parseFile(entry.path());
    if (!parsed) continue;
    parsed->record.inUse = running(parsed->pid, parsed->start);
    records.push_back(std::move(parsed->record));
  }
  std::sort(records.begin(), records.end(),
            [](const RecoveryRecord& a, const RecoveryRecord& b) { return a.written > b.written; });
  return records;
}

std::vector<RecoveryRecord> RecoveryFolder::left() const {
  std::vector<RecoveryRecord> records = every();
  std::erase_if(records, [](const RecoveryRecord& record) { return record.inUse; });
  return records;
}

// The list is newest first, so the first match is the latest record for the file. Unnamed
// documents and damaged records are never offered.
std::optional<RecoveryRecord> RecoveryFolder::leftFor(const std::string& file) const {
  std::string wanted = normalised(file);
  for (RecoveryRecord& record : left())
    if (!record.damaged && !record.file.empty() && normalised(record.file) == wanted) return std::move(record);
  return std::nullopt;
}
