// RecordFile: one recovery record as it is written, a base and a journal.
//
//   tarq recovery 3
//   process PID START          the editor that writes it
//   number N                   the document's number ("unnamed N")
//   file LENGTH                the document's file (LENGTH bytes; none: unnamed)
//   PATH
//   origin SIZE SEC NSEC HASH  the file's text the work started from (its size,
//                              modification time and content hash, in hex), as
//                              the editor read or last saved it; "origin none":
//                              there was no file
//   whole OFFSET               where the last whole hand-over ends (20 digits)
//   base BYTES                 the base text, every line followed by '\n' (20 digits)
//   BASE...
//   edit FIRST REMOVED COUNT BYTES   lines [FIRST, FIRST + REMOVED) (0-based) became
//   LINES...                         these COUNT lines, each followed by '\n'
//   at LINE COLUMN ENDS        the end of a hand-over: the cursor, and whether
//                              the text ends with a newline (1) or not (0)
//
// A hand-over is appended after OFFSET, synced, and only then is OFFSET
// moved past it: a crash at any point leaves the text of the last whole
// hand-over, and bytes after OFFSET are a hand-over that never finished.
// A record shorter than OFFSET was cut: it is damaged, and read as far as
// its hand-overs are whole. Records of the earlier formats are read too:
// the first (the whole text at once) and the second (this one without the
// origin line).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/files/descriptor.hh"
#include "editor/files/file_store.hh"
#include "editor/recovery/recovery_file.hh"

// What one hand-over brings: edits in order, then where the cursor is.
struct RecordEdit {
  std::size_t first = 0;  // 0-based
  std::size_t removed = 0;
  std::vector<std::string> lines;
};
struct RecordBatch {
  std::vector<RecordEdit> edits;
  std::size_t line = 0;
  std::size_t column = 1;
  bool endsWithNewline = true;
};

// A new record's base: the bytes of a file as the document read them (the
// record is not made when the file holds other bytes now), or lines given.
struct RecordBase {
  std::optional<FileStore::Identity> file;
  std::vector<std::string> lines;
};

class RecordFile {
public:
  enum class Made { ok, failed, fileChanged };
  // Writes the record `folder`/`name` in place of the old one (a temporary
  // file, synced, renamed over it): the base and the first hand-over.
  static Made create(const std::filesystem::path& folder, const std::string& name, const RecoveryRecord& header,
                     const RecordBase& base, const RecordBatch& batch, std::optional<RecordFile>& made,
                     std::string& error);
  // Appends a hand-over; false and `error` when it cannot be written (the
  // record then reads as before it).
  bool append(const RecordBatch& batch, std::string& error);
  // The record's bytes as written, read through its own descriptor (so
  // also when its name was removed); false when they cannot be read.
  bool readBack(std::string& bytes) const;
  // Whether its name is gone (the folder was removed, say): what is
  // appended then reaches nobody.
  bool unlinked() const;
  std::uintmax_t baseBytes() const { return base_; }
  std::uintmax_t journalBytes() const { return whole_ - journalStart_; }
  const std::filesystem::path& path() const { return path_; }

private:
  RecordFile(Descriptor fd, std::filesystem::path path, std::uintmax_t base, std::uintmax_t start,
             std::uintmax_t wholeAt)
      : fd_(std::move(fd)),
        path_(std::move(path)),
        base_(base),
        journalStart_(start),
        whole_(start),
        wholeAt_(wholeAt) {}
  bool commit(std::uintmax_t whole, std::string& error);

  Descriptor fd_;
  std::filesystem::path path_;
  std::uintmax_t base_ = 0;
  std::uintmax_t journalStart_ = 0;
  std::uintmax_t whole_ = 0;
  std::uintmax_t wholeAt_ = 0;  // where the digits of the whole offset stand
};

namespace recovery_record {

// A record's bytes, read: `record` (damaged when cut short or garbled) and
// the editor that wrote it.
struct Parsed {
  RecoveryRecord record;
  pid_t pid = 0;
  std::string start;
  // With `asLines`, a record of this format gives its text as the lines
  // the document had (record.text stays empty).
  std::vector<std::string> lines;
  bool endsWithNewline = true;
};
Parsed parse(std::string_view bytes, bool asLines = false);

// When the process `pid` started: a later process with the same id is
// told apart by it. Empty when it is not running.
std::string startTimeOf(pid_t pid);
const std::string& ownStartTime();

// A fault point at every step of a record's write, for tests: a failure
// there is a full disk, a raise is a crash (SIGKILL) at that step.
bool stepFails();

}  // namespace recovery_record
