/*
 * Finds, reads and writes the record files of one recovery folder, while recovery_record decides
 * what their bytes mean. A listing parses each record, asks whether the process named in it still
 * runs, and sorts by modification time; the narrower lookups filter that list and rely on its
 * order. Writing first makes sure the folder is private, then hands a complete base text to
 * RecordFile. The folder object holds only a path, so each call looks at the disk afresh.
 */
#include "editor/recovery/recovery_file.hh"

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

#include "editor/files/user_folders.hh"
#include "editor/recovery/recovery_record.hh"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSuffix = ".tqr";
using recovery_record::Parsed;

// The start time tells a recorded process from a later one given the same pid. An empty `start`
// must not be compared: startTimeOf also answers empty for a process that is gone, and the two
// would match.
bool running(pid_t pid, const std::string& start) {
  if (pid == getpid()) return true;
  return !start.empty() && recovery_record::startTimeOf(pid) == start;
}

// Gives nullopt only when the file cannot be opened; unparsable bytes still give a record, marked
// damaged.
std::optional<Parsed> parseFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<Parsed> parsed = recovery_record::parse(bytes);
  std::error_code code;
  parsed->record.path = path;
  parsed->record.written = fs::last_write_time(path, code);
  return parsed;
}

// Resolves links in the part of the path that exists, so a deleted file still compares equal under
// its various spellings.
std::string normalised(const std::string& file) {
  std::error_code code;
  fs::path path = fs::weakly_canonical(fs::absolute(file, code), code);
  return code ? fs::absolute(file).lexically_normal().string() : path.string();
}

}  // namespace

std::string RecoveryRecord::label() const { return file.empty() ? "unnamed " + std::to_string(number) : file; }

// The outer optional says whether there is a requirement, the inner one whether a file is
// expected: an engaged outer with an empty inner means "no file".
std::optional<std::optional<FileStore::Identity>> RecoveryRecord::startedFrom() const {
  if (originKnown) return origin;
  std::error_code code;
  if (!file.empty() && fs::exists(file, code) && fs::last_write_time(file, code) > written && !code)
    return std::optional<FileStore::Identity>();
  return std::nullopt;
}

std::optional<fs::path> RecoveryFolder::defaultPath() {
  if (auto state = user_folders::state()) return *state / "recovery";
  return std::nullopt;
}

// The start time keeps a reused pid from replacing an earlier process's record: pid 812, start
// 40213, document 3 give "812-40213-3.tqr".
std::string RecoveryFolder::nameFor(int number) {
  return std::to_string(getpid()) + "-" + recovery_record::ownStartTime() + "-" + std::to_string(number) +
         std::string(kSuffix);
}

// The folder and its parent are made private; either being a link or
// another user's is refused, as records would then go where someone else
// can read or replace them.
bool RecoveryFolder::ensure(std::string& error) const {
  for (const fs::path& folder : {path_.parent_path(), path_}) {
    std::error_code code;
    // An error here is not checked, as the mkdir below then fails and reports it.
    fs::create_directories(folder.parent_path(), code);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot make the recovery folder " + folder.string() + ": " + std::strerror(errno);
      return false;
    }
    struct stat status {};
    // lstat, not stat, so that a link is seen itself rather than the folder it points to.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
      error = "the recovery folder " + folder.string() + " is not a folder of this user's";
      return false;
    }
    // Mode 0755 & 077 leaves 055, so an existing folder open to others is narrowed to 0700.
    if ((status.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
      error = "cannot make the recovery folder " + folder.string() + " private";
      return false;
    }
  }
  return true;
}

bool RecoveryFolder::write(const std::string& name, const RecoveryRecord& header, const LineStore& lines,
                           bool endsWithNewline, std::string& error) const {
  if (!ensure(error)) return false;
  RecordBatch batch;
  batch.line = header.line;
  batch.column = header.column;
  batch.endsWithNewline = endsWithNewline;
  std::optional<RecordFile> made;
  // With no base file, create cannot answer fileChanged, which would leave `error` unset.
  return RecordFile::create(path_, name, header, RecordBase{std::nullopt, lines.strings()}, batch, made, error) ==
         RecordFile::Made::ok;
}

void RecoveryFolder::remove(const std::string& name) const { ::unlink((path_ / name).c_str()); }

std::optional<RecoveryRecord> RecoveryFolder::read(const fs::path& path) {
  std::optional<Parsed> parsed = parseFile(path);
  if (!parsed) return std::nullopt;
  return std::move(parsed->record);
}

std::vector<RecoveryRecord> RecoveryFolder::every() const {
  std::vector<RecoveryRecord> records;
  std::error_code code;
  for (const fs::directory_entry& entry : fs::directory_iterator(path_, code)) {
    std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.' || !name.ends_with(kSuffix) || !entry.is_regular_file(code)) continue;
    std::optional<Parsed> parsed = parseFile(entry.path());
    // The file may have gone since it was listed.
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

std::optional<RecoveryRecord> RecoveryFolder::leftFor(const std::string& file) const {
  std::string wanted = normalised(file);
  for (RecoveryRecord& record : left())
    if (!record.damaged && !record.file.empty() && normalised(record.file) == wanted) return std::move(record);
  return std::nullopt;
}
