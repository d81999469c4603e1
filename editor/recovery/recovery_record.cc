// The recovery record's format, written and read in one file just past 500
// lines: the writer and the reader of each field (the head, the origin, the
// journal's entries, the hand-over's end) must change together, and reading
// the three formats still found on disk is one rule beside the writing.
#include "editor/recovery/recovery_record.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "editor/text/content_hash.hh"
#include "host/instrumentation.hh"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFirstMagic = "tarq recovery 1\n";
// The second format: a base and a journal, without the origin line.
constexpr std::string_view kSecondMagic = "tarq recovery 2\n";
constexpr std::string_view kMagic = "tarq recovery 3\n";
constexpr std::size_t kDigits = 20;  // the width of the numbers written over in place

std::string fixed(std::uintmax_t value) {
  char digits[kDigits + 1];
  std::snprintf(digits, sizeof digits, "%020ju", value);
  return digits;
}

// Writes through a fixed buffer, so that the record of a big document is
// not built in memory (and can be written when memory has run out).
class BufferedOut {
public:
  BufferedOut(int fd, std::uintmax_t at) : fd_(fd), at_(at) {}
  void put(std::string_view bytes) {
    while (!bytes.empty() && ok_) {
      std::size_t n = std::min(buffer_.size() - used_, bytes.size());
      std::memcpy(buffer_.data() + used_, bytes.data(), n);
      used_ += n;
      bytes.remove_prefix(n);
      if (used_ == buffer_.size()) flush();
    }
  }
  void putLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      put(line);
      put("\n");
    }
  }
  bool flush() {
    std::size_t done = 0;
    while (done < used_ && ok_) {
      if (recovery_record::stepFails()) {
        ok_ = false, errno_ = errno;
        break;
      }
      ssize_t n = ::pwrite(fd_, buffer_.data() + done, used_ - done, static_cast<off_t>(at_));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        ok_ = false, errno_ = n < 0 ? errno : ENOSPC;
      else
        done += static_cast<std::size_t>(n), at_ += static_cast<std::uintmax_t>(n);
    }
    used_ = 0;
    return ok_;
  }
  std::uintmax_t at() const { return at_ + used_; }
  int error() const { return errno_; }

private:
  int fd_;
  std::uintmax_t at_;
  std::array<char, 1 << 16> buffer_{};
  std::size_t used_ = 0;
  bool ok_ = true;
  int errno_ = 0;
};

void putBatch(BufferedOut& out, const RecordBatch& batch) {
  for (const RecordEdit& edit : batch.edits) {
    std::size_t bytes = edit.lines.size();
    for (const std::string& line : edit.lines) bytes += line.size();
    out.put("edit " + std::to_string(edit.first) + " " + std::to_string(edit.removed) + " " +
            std::to_string(edit.lines.size()) + " " + std::to_string(bytes) + "\n");
    out.putLines(edit.lines);
  }
  out.put("at " + std::to_string(batch.line) + " " + std::to_string(batch.column) + " " +
          (batch.endsWithNewline ? "1" : "0") + "\n");
}

// "origin none", or "origin SIZE SECONDS NANOSECONDS HASH" (the hash in hex).
std::string originLine(const std::optional<FileStore::Identity>& origin) {
  if (!origin) return "origin none\n";
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016jx", static_cast<std::uintmax_t>(origin->hash));
  return "origin " + std::to_string(origin->size) + " " + std::to_string(origin->modified.tv_sec) + " " +
         std::to_string(origin->modified.tv_nsec) + " " + hash + "\n";
}

// The header up to the fixed-width numbers, which follow it.
std::string headStart(const RecoveryRecord& record) {
  return std::string(kMagic) + "process " + std::to_string(::getpid()) + " " + recovery_record::ownStartTime() +
         "\nnumber " + std::to_string(record.number) + "\nfile " + std::to_string(record.file.size()) + "\n" +
         record.file + "\n" + originLine(record.origin);
}

bool syncs(int fd) { return !recovery_record::stepFails() && ::fdatasync(fd) == 0; }

// Copies the file's bytes into `out` while they are still the bytes read.
RecordFile::Made copyFile(const FileStore::Identity& file, BufferedOut& out, std::string& error) {
  Descriptor in(::open(file.name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!in.valid()) return RecordFile::Made::fileChanged;
  ContentHash hash;
  std::uintmax_t total = 0;
  std::array<char, 1 << 16> block;
  char last = '\n';
  for (;;) {
    ssize_t n = ::read(in.get(), block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return RecordFile::Made::fileChanged;
    if (n == 0) break;
    std::string_view bytes(block.data(), static_cast<std::size_t>(n));
    hash.add(bytes);
    out.put(bytes);
    total += bytes.size();
    last = bytes.back();
    if (total > file.size) return RecordFile::Made::fileChanged;
  }
  if (total != file.size || hash.value() != file.hash) return RecordFile::Made::fileChanged;
  // Every line of a base ends with '\n'; the batch says whether the text does.
  if (last != '\n') out.put("\n");
  if (!out.flush()) {
    error = std::strerror(out.error());
    return RecordFile::Made::failed;
  }
  return RecordFile::Made::ok;
}

}  // namespace

RecordFile::Made RecordFile::create(const fs::path& folder, const std::string& name, const RecoveryRecord& header,
                                    const RecordBase& base, const RecordBatch& batch, std::optional<RecordFile>& made,
                                    std::string& error) {
  const fs::path target = folder / name;
  std::string temp = (folder / ("." + name + ".XXXXXX")).string();
  // mkstemp makes a new file (O_EXCL, mode 0600): never through a planted link.
  Descriptor fd(::mkstemp(temp.data()));
  auto failed = [&](int number) {
    ::unlink(temp.c_str());
    error = "cannot write the recovery file " + target.string() + ": " + std::strerror(number);
    return Made::failed;
  };
  if (!fd.valid()) {
    error = "cannot write a recovery file in " + folder.string() + ": " + std::strerror(errno);
    return Made::failed;
  }
  const std::string start = headStart(header);
  const std::uintmax_t baseAt = start.size() + 6 + kDigits + 1 + 5 + kDigits + 1;
  BufferedOut out(fd.get(), baseAt);
  if (base.file) {
    std::string copyError;
    Made copied = copyFile(*base.file, out, copyError);
    if (copied == Made::fileChanged) {
      ::unlink(temp.c_str());
      return copied;
    }
    if (copied == Made::failed) return failed(out.error());
  } else {
    out.putLines(base.lines);
  }
  const std::uintmax_t journalAt = out.at();
  putBatch(out, batch);
  if (!out.flush()) return failed(out.error());
  BufferedOut head(fd.get(), 0);
  head.put(start + "whole " + fixed(out.at()) + "\nbase " + fixed(journalAt - baseAt) + "\n");
  if (!head.flush()) return failed(head.error());
  if (!syncs(fd.get())) return failed(errno);
  if (recovery_record::stepFails() || ::rename(temp.c_str(), target.c_str()) != 0) return failed(errno);
  // Synced here and now, on the writer's thread: never put off as a run's saves may be.
  Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.valid()) ::fsync(directory.get());
  made.emplace(RecordFile(std::move(fd), target, journalAt - baseAt, journalAt, start.size() + 6));
  made->whole_ = out.at();
  return Made::ok;
}

bool RecordFile::append(const RecordBatch& batch, std::string& error) {
  BufferedOut out(fd_.get(), whole_);
  putBatch(out, batch);
  if (!out.flush() || !syncs(fd_.get())) {
    error =
        "cannot write the recovery file " + path_.string() + ": " + std::strerror(out.error() ? out.error() : errno);
    return false;
  }
  return commit(out.at(), error);
}

bool RecordFile::readBack(std::string& bytes) const {
  bytes.assign(whole_, '\0');
  std::uintmax_t done = 0;
  while (done < whole_) {
    ssize_t n = ::pread(fd_.get(), bytes.data() + done, whole_ - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::uintmax_t>(n);
  }
  return true;
}

bool RecordFile::unlinked() const {
  struct stat status {};
  return ::fstat(fd_.get(), &status) == 0 && status.st_nlink == 0;
}

bool RecordFile::commit(std::uintmax_t whole, std::string& error) {
  BufferedOut out(fd_.get(), wholeAt_);
  out.put(fixed(whole));
  if (!out.flush() || !syncs(fd_.get())) {
    error =
        "cannot write the recovery file " + path_.string() + ": " + std::strerror(out.error() ? out.error() : errno);
    return false;
  }
  whole_ = whole;
  return true;
}

namespace {

// Reads "WORD VALUE\n" from `in` at `at`.
bool field(std::string_view in, std::size_t& at, std::string_view word, std::string& value) {
  if (in.compare(at, word.size() + 1, std::string(word) + " ") != 0) return false;
  auto end = in.find('\n', at);
  if (end == std::string_view::npos) return false;
  value = std::string(in.substr(at + word.size() + 1, end - at - word.size() - 1));
  at = end + 1;
  return true;
}

bool number(std::string_view text, std::size_t& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > kDigits) return false;
  value = 0;
  for (char digit : text) {
    if (value > (SIZE_MAX - 9) / 10) return false;
    value = value * 10 + static_cast<std::size_t>(digit - '0');
  }
  return true;
}

// "A B ..." as numbers, exactly `count` of them.
bool numbers(std::string_view text, std::vector<std::size_t>& values, std::size_t count) {
  values.clear();
  while (values.size() < count) {
    auto blank = text.find(' ');
    std::size_t value = 0;
    if (!number(text.substr(0, blank), value)) return false;
    values.push_back(value);
    if (blank == std::string_view::npos) break;
    text.remove_prefix(blank + 1);
  }
  return values.size() == count && text.find(' ') == std::string_view::npos;
}

// The head both formats share: the process, the number, and (first format)
// the cursor, then the file's name.
bool parseHead(std::string_view in, std::size_t& at, bool withCursor, recovery_record::Parsed& parsed) {
  std::string process, count, cursor, length;
  std::size_t value = 0;
  std::vector<std::size_t> place;
  if (!field(in, at, "process", process) || !field(in, at, "number", count) ||
      (withCursor && (!field(in, at, "cursor", cursor) || !numbers(cursor, place, 2))) ||
      !field(in, at, "file", length) || !number(length, value))
    return false;
  auto blank = process.find(' ');
  std::size_t pid = 0, documentNumber = 0;
  if (blank == std::string::npos || !number(process.substr(0, blank), pid) || !number(count, documentNumber) ||
      documentNumber > INT32_MAX || in.size() < at + value + 1 || in[at + value] != '\n')
    return false;
  parsed.pid = static_cast<pid_t>(pid);
  parsed.start = process.substr(blank + 1);
  parsed.record.number = static_cast<int>(documentNumber);
  if (withCursor) parsed.record.line = place[0], parsed.record.column = place[1];
  parsed.record.file = std::string(in.substr(at, value));
  at += value + 1;
  return true;
}

// The first format: the whole text after the head, its size said before it.
bool parseFirst(std::string_view in, recovery_record::Parsed& parsed) {
  std::size_t at = kFirstMagic.size();
  std::string length;
  std::size_t value = 0;
  if (!parseHead(in, at, true, parsed)) return false;
  // Cut short after the name: the name is known, the text is lost.
  parsed.record.damaged = true;
  if (!field(in, at, "text", length) || !number(length, value)) return true;
  parsed.record.size = value;
  parsed.record.text = std::string(in.substr(at, value));
  parsed.record.damaged = in.size() - at != value;
  return true;
}

// The lines of a base or of an edit: `count` lines, each ended by '\n', in `bytes`.
bool splitLines(std::string_view bytes, std::size_t count, std::vector<std::string>& lines) {
  if (!bytes.empty() && bytes.back() != '\n') return false;
  std::size_t before = lines.size();
  while (!bytes.empty()) {
    auto end = bytes.find('\n');
    lines.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
  }
  return count == SIZE_MAX || lines.size() - before == count;
}

// The journal from `at` up to `end`: each edit applied to `lines`, and the
// place after the last whole hand-over, or nullopt when an entry is garbled.
class Replay {
public:
  Replay(std::string_view in, std::vector<std::string>& lines, RecoveryRecord& record)
      : in_(in), lines_(lines), record_(record) {}

  // The offset after the last whole hand-over before `end`; the edits of
  // one cut off are not applied (its text never was).
  std::size_t run(std::size_t at, std::size_t end, bool& garbled) {
    std::size_t whole = at;
    std::vector<RecordEdit> edits;
    std::string value;
    std::vector<std::size_t> fields;
    while (at < end) {
      std::size_t next = at;
      if (field(in_, next, "edit", value) && numbers(value, fields, 4) && next <= end && end - next >= fields[3]) {
        RecordEdit edit{fields[0], fields[1], {}};
        if (!splitLines(in_.substr(next, fields[3]), fields[2], edit.lines)) break;
        edits.push_back(std::move(edit));
        at = next + fields[3];
      } else if (field(in_, next, "at", value) && numbers(value, fields, 3) && next <= end && fields[2] <= 1) {
        for (RecordEdit& edit : edits)
          if (!apply(edit)) {
            garbled = true;
            return whole;
          }
        edits.clear();
        record_.line = fields[0], record_.column = fields[1];
        endsWithNewline_ = fields[2] == 1;
        at = whole = next;
      } else {
        break;
      }
    }
    garbled = whole != end;
    return whole;
  }
  bool endsWithNewline() const { return endsWithNewline_; }

private:
  bool apply(RecordEdit& edit) {
    if (edit.first > lines_.size() || edit.removed > lines_.size() - edit.first) return false;
    auto at = lines_.begin() + static_cast<std::ptrdiff_t>(edit.first);
    std::size_t kept = std::min(edit.removed, edit.lines.size());
    auto fresh = edit.lines.begin() + static_cast<std::ptrdiff_t>(kept);
    at = std::move(edit.lines.begin(), fresh, at);
    if (edit.removed > kept)
      lines_.erase(at, at + static_cast<std::ptrdiff_t>(edit.removed - kept));
    else
      lines_.insert(at, std::make_move_iterator(fresh), std::make_move_iterator(edit.lines.end()));
    return true;
  }

  std::string_view in_;
  std::vector<std::string>& lines_;
  RecoveryRecord& record_;
  bool endsWithNewline_ = true;
};

std::string joined(const std::vector<std::string>& lines, bool endsWithNewline) {
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 1;
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines) text.append(line).push_back('\n');
  if (!lines.empty() && !endsWithNewline) text.pop_back();
  return text;
}

// "SIZE SECONDS NANOSECONDS HASH" or "none" of an origin line.
bool parseOrigin(std::string_view text, RecoveryRecord& record) {
  record.originKnown = true;
  if (text == "none") return true;
  std::vector<std::string_view> parts;
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t blank = std::min(text.find(' ', at), text.size());
    parts.push_back(text.substr(at, blank - at));
    at = blank + 1;
  }
  std::size_t size = 0, nanoseconds = 0;
  std::string_view seconds = parts.size() == 4 ? parts[1] : std::string_view();
  bool negative = seconds.starts_with('-');
  if (negative) seconds.remove_prefix(1);
  std::size_t secondsValue = 0;
  if (parts.size() != 4 || !number(parts[0], size) || !number(seconds, secondsValue) ||
      secondsValue > static_cast<std::size_t>(INT64_MAX) || !number(parts[2], nanoseconds) ||
      nanoseconds >= 1000000000 || parts[3].size() != 16 ||
      parts[3].find_first_not_of("0123456789abcdef") != std::string_view::npos)
    return false;
  FileStore::Identity origin;
  origin.name = record.file;
  origin.size = size;
  origin.modified.tv_sec =
      static_cast<time_t>(negative ? -static_cast<long long>(secondsValue) : static_cast<long long>(secondsValue));
  origin.modified.tv_nsec = static_cast<long>(nanoseconds);
  origin.hash = std::strtoull(std::string(parts[3]).c_str(), nullptr, 16);
  record.origin = origin;
  return true;
}

bool parseSecond(std::string_view in, recovery_record::Parsed& parsed, bool asLines, bool withOrigin) {
  std::size_t at = (withOrigin ? kMagic : kSecondMagic).size();
  std::string whole, base, origin;
  std::size_t end = 0, baseBytes = 0;
  if (!parseHead(in, at, false, parsed) ||
      (withOrigin && (!field(in, at, "origin", origin) || !parseOrigin(origin, parsed.record))) ||
      !field(in, at, "whole", whole) || whole.size() != kDigits || !number(whole, end) ||
      !field(in, at, "base", base) || base.size() != kDigits || !number(base, baseBytes))
    return false;
  RecoveryRecord& record = parsed.record;
  record.line = record.column = 1;
  if (in.size() - at < baseBytes) {
    // Cut in the base: what is there of it.
    record.damaged = true;
    record.size = baseBytes;
    record.text = std::string(in.substr(at));
    return true;
  }
  std::vector<std::string> lines;
  if (!splitLines(in.substr(at, baseBytes), SIZE_MAX, lines)) {
    record.damaged = true;
    return true;
  }
  at += baseBytes;
  // Past `end` is a hand-over that never finished: not part of the record.
  // A record shorter than `end` was cut.
  bool cut = in.size() < end || end < at;
  bool garbled = false;
  Replay replay(in, lines, record);
  replay.run(at, cut ? in.size() : end, garbled);
  record.damaged = cut || garbled;
  if (asLines) {
    parsed.lines = std::move(lines);
    parsed.endsWithNewline = replay.endsWithNewline();
    return true;
  }
  record.text = joined(lines, replay.endsWithNewline());
  record.size = record.damaged ? 0 : record.text.size();
  return true;
}

}  // namespace

namespace recovery_record {

Parsed parse(std::string_view in, bool asLines) {
  Parsed parsed;
  bool read = in.starts_with(kMagic)         ? parseSecond(in, parsed, asLines, true)
              : in.starts_with(kSecondMagic) ? parseSecond(in, parsed, asLines, false)
              : in.starts_with(kFirstMagic)  ? parseFirst(in, parsed)
                                             : false;
  if (!read) {
    // Not even the header: nothing of it can be trusted.
    parsed = {};
    parsed.record.damaged = true;
  }
  return parsed;
}

std::string startTimeOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

const std::string& ownStartTime() {
  static const std::string start = startTimeOf(::getpid());
  return start;
}

bool stepFails() { return host::writeStepFails("recovery step", SIGKILL); }

}  // namespace recovery_record
