#include "editor/files/file_store.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <new>
#include <string_view>
#include <vector>

#include "editor/files/descriptor.hh"
#include "editor/files/save_group.hh"
#include "editor/signals/held_signals.hh"
#include "editor/text/content_hash.hh"
#include "editor/text/strings.hh"
#include "host/instrumentation.hh"

namespace fs = std::filesystem;

namespace {

// A file made for a save: removed when it goes unless kept.
class TemporaryPath {
public:
  explicit TemporaryPath(std::string path) : path_(std::move(path)) {}
  ~TemporaryPath() {
    if (!kept_) ::unlink(path_.c_str());
  }
  TemporaryPath(const TemporaryPath&) = delete;
  TemporaryPath& operator=(const TemporaryPath&) = delete;
  const std::string& path() const { return path_; }
  void keep() { kept_ = true; }

private:
  std::string path_;
  bool kept_ = false;
};

std::string reason() { return std::strerror(errno); }

using Pieces = FileStore::Pieces;

std::size_t sizeOf(Pieces text) {
  std::size_t size = 0;
  for (std::string_view piece : text) size += piece.size();
  return size;
}

// What a path is when it is not a regular file; empty for a regular file.
std::string kindOf(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Why a path cannot be opened as a document; empty for a regular file.
std::string notAFile(mode_t mode) {
  bool special = S_ISFIFO(mode) || S_ISCHR(mode) || S_ISBLK(mode) || S_ISSOCK(mode);
  return special ? kindOf(mode) + ", not a file the editor can open" : kindOf(mode);
}

// A named point in every step of a save that can fail, so that tests can
// make that step fail as a full disk would, or have a signal arrive there.
bool stepFails() { return host::writeStepFails("save step", SIGTERM); }

// The whole text from the file's start, whatever the descriptor's position.
bool writeFromStart(int fd, Pieces text) {
  if (stepFails()) return false;
  off_t at = 0;
  for (std::string_view piece : text) {
    if (!writeAll(fd, piece, at)) return false;
    at += static_cast<off_t>(piece.size());
  }
  return true;
}

// Reads to the end into `text`, made once at `sizeHint` (the file's size
// when opened) and a byte, so that one read takes the file and the next
// sees its end; grown only when the file grew since. `total` counts what
// was read. False with errno set (EFBIG past `limit`) when reading fails.
bool readInto(int fd, std::uintmax_t limit, std::string& text, std::uintmax_t& total, std::uintmax_t sizeHint) {
  text.clear();
  text.resize(static_cast<std::size_t>(std::min(sizeHint, limit)) + 1);
  std::size_t got = 0;
  total = 0;
  while (true) {
    if (got == text.size()) text.resize(text.size() * 2);
    ssize_t read = ::read(fd, text.data() + got, text.size() - got);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return false;
    if (read == 0) break;
    got += static_cast<std::size_t>(read);
    total = got;
    if (total > limit) {
      errno = EFBIG;
      return false;
    }
  }
  text.resize(got);
  return true;
}

bool readAll(int fd, std::string& text, std::uintmax_t limit) {
  std::uintmax_t total = 0;
  struct stat status {};
  std::uintmax_t size = ::fstat(fd, &status) == 0 ? static_cast<std::uintmax_t>(status.st_size) : 0;
  return readInto(fd, limit, text, total, size);
}

// The file a save writes: through a symlink, the file it points to.
std::string targetOf(const std::string& name) {
  std::error_code code;
  if (!fs::is_symlink(fs::symlink_status(name, code))) return name;
  fs::path target = fs::weakly_canonical(name, code);
  return code ? name : target.string();
}

std::string directoryOf(const std::string& name) {
  fs::path parent = fs::path(name).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

mode_t newFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The longest name the folder allows; the folder of the last save is
// asked once (a batch run saves thousands of files in one).
std::size_t nameLimit(const std::string& directory) {
  thread_local std::pair<std::string, std::size_t> last;
  if (last.second != 0 && last.first == directory) return last.second;
  long limit = ::pathconf(directory.c_str(), _PC_NAME_MAX);
  last = {directory, limit > 0 ? static_cast<std::size_t>(limit) : 255};
  return last.second;
}

// The start of `name` that is at most `bytes` long, not cut inside a UTF-8 character.
std::string prefixOf(const std::string& name, std::size_t bytes) {
  if (name.size() <= bytes) return name;
  while (bytes > 0 && (static_cast<unsigned char>(name[bytes]) & 0xC0) == 0x80) --bytes;
  return name.substr(0, bytes);
}

constexpr const char* kTemporaryKind = ".tarq-";
constexpr const char* kBackupKind = ".tarq-backup-";
constexpr std::size_t kUnique = 6;  // the XXXXXX mkstemp fills in

// The name of a file made beside `target` for a save, up to its unique
// part: the target's name is shortened in it where the whole would be
// longer than the folder allows.
std::string temporaryStem(const std::string& target, const char* kind) {
  const std::string directory = directoryOf(target);
  const std::size_t suffix = std::strlen(kind) + kUnique;
  const std::size_t limit = nameLimit(directory);
  const std::size_t room = limit > suffix + 2 ? limit - suffix - 1 : 1;
  return text::concat({".", prefixOf(fs::path(target).filename().string(), room), kind});
}

// A fresh file beside `target`, never an existing name (a planted symlink
// there is not followed). Its descriptor, or -1 with `error`.
int makeTemporary(const std::string& target, const char* kind, std::string& path, std::string& error) {
  std::string pattern = directoryOf(target) + "/" + temporaryStem(target, kind) + std::string(kUnique, 'X');
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0)
    error = "cannot be written: no temporary file can be made in " + directoryOf(target) + ": " + reason();
  else
    path = name.data();
  return fd;
}

bool syncAndClose(Descriptor& file) { return !stepFails() && ::fsync(file.get()) == 0 && file.close(); }

// A new file renamed over the old one: the old content stays whole until
// the new one is on disk. While a save group lives, an existing file's new
// text waits in it to be synced and renamed with the others. `written`: the
// new file's status, which is the file's once renamed.
bool replace(const std::string& target, const struct stat* original, Pieces text, struct stat& written,
             std::string& error) {
  std::string path;
  Descriptor file(makeTemporary(target, kTemporaryKind, path, error));
  if (!file.valid()) return false;
  TemporaryPath temporary(path);
  // Owner first: a change of owner clears the set-id bits that the mode then puts back.
  // Asked once: the editor never changes whom it runs as.
  static const uid_t ownUser = ::geteuid();
  static const gid_t ownGroup = ::getegid();
  if (original && (original->st_uid != ownUser || original->st_gid != ownGroup))
    if (::fchown(file.get(), original->st_uid, original->st_gid) != 0)
      (void)::fchown(file.get(), static_cast<uid_t>(-1), original->st_gid);
  if (::fchmod(file.get(), original ? original->st_mode & 07777 : newFileMode()) != 0 ||
      !writeFromStart(file.get(), text) || ::fstat(file.get(), &written) != 0) {
    error = "cannot be written: " + reason();
    return false;
  }
  if (SaveGroup* group = original ? SaveGroup::active() : nullptr) {
    temporary.keep();
    group->add({temporary.path(), target, original->st_dev, original->st_ino, sizeOf(text), written.st_dev},
               std::move(file));
    return true;
  }
  if (!syncAndClose(file) || stepFails() || ::rename(temporary.path().c_str(), target.c_str()) != 0) {
    error = "cannot be written: " + reason();
    return false;
  }
  temporary.keep();
  syncFolder(directoryOf(target));
  return true;
}

bool readWhole(const std::string& name, std::string& text) {
  Descriptor file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  return file.valid() && readAll(file.get(), text, FileStore::sizeLimit());
}

// Room for `size` bytes, taken before anything of the file is overwritten,
// so that a full disk or a size limit is met while the old text is whole.
// File systems that cannot reserve space go on without (the backup still
// holds the old text).
bool reserve(int fd, off_t size) {
  if (stepFails()) return false;
  int status = ::posix_fallocate(fd, 0, size);
  if (status == 0 || status == EOPNOTSUPP || status == EINVAL) return true;
  errno = status;
  return false;
}

// The new text over the old, in the same inode.
bool overwrite(int fd, Pieces text) {
  return writeFromStart(fd, text) && !stepFails() && ::ftruncate(fd, static_cast<off_t>(sizeOf(text))) == 0 &&
         !stepFails() && ::fsync(fd) == 0;
}

// A file with other hard links keeps its inode, so the links stay one
// file. A backup copy holds the old text until the new one is on disk; the
// space is reserved first; a failure on the way puts the old text back, and
// only when that fails too is the backup kept, and named.
bool writeInPlace(const std::string& target, Pieces text, std::string& error) {
  std::string old;
  if (!readWhole(target, old)) {
    error = "cannot be read for its backup copy: " + reason();
    return false;
  }
  std::string path;
  Descriptor backupFile(makeTemporary(target, kBackupKind, path, error));
  if (!backupFile.valid()) return false;
  TemporaryPath backup(path);
  const std::string_view oldText[] = {old};
  if (!writeFromStart(backupFile.get(), oldText) || !syncAndClose(backupFile)) {
    error = "cannot be written: its backup copy failed: " + reason() + "; the file is as it was";
    return false;
  }
  Descriptor file(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
  if (!file.valid()) {
    error = "cannot be written: " + reason() + "; the file is as it was";
    return false;
  }
  if (!reserve(file.get(), static_cast<off_t>(std::max(sizeOf(text), old.size())))) {
    error = "cannot be written: " + reason() + "; the file is as it was";
    (void)::ftruncate(file.get(), static_cast<off_t>(old.size()));
    return false;
  }
  if (overwrite(file.get(), text) && file.close()) return true;
  error = "cannot be written: " + reason();
  if (file.valid() && overwrite(file.get(), oldText)) {
    error += "; its old content was put back";
    return false;
  }
  error += "; its old content is kept in " + backup.path();
  backup.keep();
  return false;
}

}  // namespace

std::uintmax_t FileStore::sizeLimit() {
  // Asked once: the memory does not change while the editor runs.
  static const std::uintmax_t limit = [] {
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return std::uintmax_t(1) << 30;
    return static_cast<std::uintmax_t>(pages) * static_cast<std::uintmax_t>(pageSize) / 4;
  }();
  return limit;
}

void FileStore::rename(std::string name) {
  name_ = std::move(name);
  // The file it had stays its own (under another name, a link to it is).
  if (known_ != Known::present) snapshot_ = {};
  known_ = Known::renamed;
}

std::optional<FileStore::Identity> FileStore::identity() const {
  if (known_ != Known::present) return std::nullopt;
  return Identity{name_, static_cast<std::uintmax_t>(snapshot_.size), snapshot_.hash, snapshot_.modified};
}

void FileStore::madeFrom(const std::optional<Identity>& file) {
  if (!file) {
    snapshot_ = {};
    known_ = Known::absent;
    return;
  }
  // The device and inode stay the file's: the same file at that size and
  // time is that text.
  snapshot_.size = static_cast<off_t>(file->size);
  snapshot_.modified = file->modified;
  snapshot_.hash = file->hash;
  known_ = Known::present;
}

bool FileStore::isOwnFile(const std::string& target) const {
  struct stat now {};
  return snapshot_.inode != 0 && ::stat(target.c_str(), &now) == 0 && now.st_dev == snapshot_.device &&
         now.st_ino == snapshot_.inode;
}

std::vector<std::string> FileStore::leftoverBackups() const {
  // Only a file with other hard links is rewritten in place; for any other
  // the folder (which may hold thousands of files) is not read.
  if (known_ == Known::present && snapshot_.links < 2) return {};
  const std::string target = targetOf(name_);
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0 || status.st_nlink < 2) return {};
  const std::string stem = temporaryStem(target, kBackupKind);
  std::vector<std::string> found;
  std::error_code code;
  for (const auto& entry : fs::directory_iterator(directoryOf(target), code)) {
    std::string name = entry.path().filename().string();
    if (name.size() == stem.size() + kUnique && name.starts_with(stem) && entry.is_regular_file(code))
      found.push_back(entry.path().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

FileStore::Read FileStore::read(std::string& text, std::string& error, bool hash) {
  // Looked at before it is opened: opening a FIFO would wait for a writer.
  // A save of it that waits in a group is made first: this reads what was saved.
  struct stat before {};
  int status = ::stat(name_.c_str(), &before);
  if (status == 0 && SaveGroup::settle(before.st_dev, before.st_ino)) status = ::stat(name_.c_str(), &before);
  if (status != 0) {
    if (errno == ENOENT) {
      known_ = Known::absent;
      return Read::missing;
    }
    error = name_ + " cannot be read: " + reason();
    return Read::failed;
  }
  if (std::string kind = notAFile(before.st_mode); !kind.empty()) {
    error = name_ + " is " + kind;
    return Read::failed;
  }
  auto tooLarge = [&](std::uintmax_t size) {
    error = name_ + " is too large to edit (" + std::to_string(size) + " bytes; the limit is " +
            std::to_string(sizeLimit()) + ")";
    return Read::failed;
  };
  if (static_cast<std::uintmax_t>(before.st_size) > sizeLimit())
    return tooLarge(static_cast<std::uintmax_t>(before.st_size));
  Descriptor file(::open(name_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat opened {};
  if (!file.valid() || ::fstat(file.get(), &opened) != 0) {
    error = name_ + " cannot be read: " + reason();
    return Read::failed;
  }
  if (std::string kind = notAFile(opened.st_mode); !kind.empty()) {
    error = name_ + " is " + kind;
    return Read::failed;
  }
  std::uintmax_t total = 0;
  auto size = static_cast<std::uintmax_t>(opened.st_size);
  try {
    if (!readInto(file.get(), sizeLimit(), text, total, size)) {
      if (errno == EFBIG) return tooLarge(total);
      error = name_ + " cannot be read: " + reason();
      return Read::failed;
    }
  } catch (const std::bad_alloc&) {
    return tooLarge(size);
  }
  const std::uint64_t bytesHash = hash ? contentHashOf(text) : 0;
  snapshot_ = {opened.st_dev, opened.st_ino, opened.st_size, opened.st_mtim, bytesHash, opened.st_nlink};
  known_ = Known::present;
  // By mode as well as by access: root may write anything, but a file
  // nobody may write is meant to stay as it is.
  writable_ = (opened.st_mode & 0222) != 0 && ::access(name_.c_str(), W_OK) == 0;
  return Read::ok;
}

bool FileStore::changedOnDisk(const std::string& target, const struct stat* status) const {
  struct stat now {};
  if (status) now = *status;
  bool exists = status != nullptr;
  switch (known_) {
    case Known::nothing:
    case Known::renamed:
      return false;
    case Known::absent:
      return exists;
    case Known::present:
      break;
  }
  // A file deleted since is simply written again.
  if (!exists) return false;
  if (now.st_dev == snapshot_.device && now.st_ino == snapshot_.inode && now.st_size == snapshot_.size &&
      now.st_mtim.tv_sec == snapshot_.modified.tv_sec && now.st_mtim.tv_nsec == snapshot_.modified.tv_nsec)
    return false;
  if (now.st_size != snapshot_.size) return true;
  // Touched or copied but the same bytes: nothing would be lost.
  std::string text;
  if (!readWhole(target, text)) return true;
  const std::string_view pieces[] = {text};
  return contentHashOf(pieces) != snapshot_.hash;
}

FileStore::Write FileStore::write(Pieces text, bool force, std::string& error) {
  struct stat original {};
  std::string target;
  bool exists = false;
  // A name that is no symlink is its own target, and its status is the target's.
  auto look = [&] {
    bool plain = ::lstat(name_.c_str(), &original) == 0 && !S_ISLNK(original.st_mode);
    target = plain ? name_ : targetOf(name_);
    exists = plain || ::stat(target.c_str(), &original) == 0;
  };
  look();
  // A save of it that still waits in a group is made first, and is what this one replaces.
  if (exists && SaveGroup::settle(original.st_dev, original.st_ino)) look();
  // Never replaced by a regular file, forced or not: a pipe, a device or a socket.
  if (std::string kind = exists ? kindOf(original.st_mode) : std::string(); !kind.empty()) {
    error = name_ + " is " + kind + ", not a file; nothing was written";
    return Write::failed;
  }
  // Renamed to a name of its own file: compared as if never renamed.
  if (known_ == Known::renamed && isOwnFile(target)) known_ = Known::present;
  if (!force && known_ == Known::renamed && exists) {
    error = name_ + " already exists and is not the file this document was read from";
    return Write::nameTaken;
  }
  if (!force && changedOnDisk(target, exists ? &original : nullptr)) {
    error = name_ + " has changed on disk since it was read";
    return Write::changedOnDisk;
  }
  // A signal that ends the process waits until the file is whole.
  HeldSignals held;
  ContentHashAlongside hash(text);
  std::string why;
  struct stat now {};
  bool inPlace = exists && original.st_nlink > 1;
  bool written =
      inPlace ? writeInPlace(target, text, why) : replace(target, exists ? &original : nullptr, text, now, why);
  if (!written) {
    error = name_ + " " + why;
    return Write::failed;
  }
  if (!inPlace || ::stat(target.c_str(), &now) == 0) {
    snapshot_ = {now.st_dev, now.st_ino, now.st_size, now.st_mtim, hash.value(), now.st_nlink};
    known_ = Known::present;
  } else {
    known_ = Known::nothing;
  }
  return Write::ok;
}
