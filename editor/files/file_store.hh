// FileStore: the file behind a document, read and written so that nothing
// is lost: only regular files of a size the editor can hold are read; a
// save goes to a fresh temporary file beside the target that keeps the
// original's mode and owner, is synced and renamed over it; a file with
// other hard links is rewritten in place after a backup copy; and a file
// that changed on disk since it was read is not overwritten unless forced.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class FileStore {
public:
  explicit FileStore(std::string name = {}) : name_(std::move(name)) {}

  enum class Read { ok, missing, failed };
  // Reads the whole file into `text`, made once at the file's size.
  // `missing`: there is no file yet (a new document); `failed`: `error` says
  // why it cannot be a document (`text` is then to be dropped).
  // `hash` false leaves the bytes' hash (ContentHash) to the caller, who
  // gives it with readHashed before anything else is asked of this store:
  // a big file's hash is then taken on another thread while it is split
  // into lines.
  Read read(std::string& text, std::string& error, bool hash = true);
  void readHashed(std::uint64_t hash) { snapshot_.hash = hash; }

  enum class Write { ok, changedOnDisk, nameTaken, failed };
  // Writes `text` to the file. Unless `force`, refuses with changedOnDisk
  // when what is on disk is no longer what was read or last written, and
  // with nameTaken when, after a rename, the name is another existing file.
  // A pipe, a device or a socket is never written. On failure the file
  // keeps its old content and `error` says why.
  Write write(std::string_view text, bool force, std::string& error) {
    const std::string_view pieces[] = {text};
    return write(Pieces(pieces), force, error);
  }
  // The same for a text in pieces, written one after the other (a big
  // document's runs of lines, which need not be joined first).
  using Pieces = std::span<const std::string_view>;
  Write write(Pieces text, bool force, std::string& error);

  // The bytes read or last written, as far as they can be told again: the
  // file's name, size, modification time and content hash. Nullopt when no
  // file is known (a new name, a file never read, none there when read).
  struct Identity {
    std::string name;
    std::uintmax_t size = 0;
    std::uint64_t hash = 0;
    timespec modified{};
  };
  std::optional<Identity> identity() const;
  // For work recovered after a crash: the file's text it was made from
  // (none: there was no file), in place of the one read now, so that the
  // next save refuses (unless forced) as changed on disk when the file
  // holds other bytes than that text.
  void madeFrom(const std::optional<Identity>& file);

  // False when the file read had no write permission for anyone, or not
  // for this user: such a file opens read-only.
  bool writable() const { return writable_; }
  const std::string& name() const { return name_; }
  // A new name forgets what was read; the next save refuses (unless forced)
  // to replace an existing file that is not the one the document had.
  void rename(std::string name);

  // Backup copies beside the file that an in-place rewrite cut off (a kill,
  // a crash) or one that could not be put back left: each may hold the
  // only whole copy of the old text.
  std::vector<std::string> leftoverBackups() const;

  // The largest file read, in bytes: a quarter of the physical memory, as
  // the lines take more room than the file.
  static std::uintmax_t sizeLimit();

private:
  // What the file was when it was read or last written.
  struct Snapshot {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    std::uint64_t hash = 0;
    nlink_t links = 0;
  };
  enum class Known { nothing, absent, present, renamed };

  // `status`: the target's, or null when there is none.
  bool changedOnDisk(const std::string& target, const struct stat* status) const;
  // Whether `target` is the file read or last written (by any of its names).
  bool isOwnFile(const std::string& target) const;

  std::string name_;
  Known known_ = Known::nothing;
  Snapshot snapshot_;
  bool writable_ = true;
};
