// RecoveryFolder: where unsaved text waits after a crash. One record file per
// document of a running editor: a base text and the edits since, appended
// (recovery_record.hh), so that a kill at any moment leaves the text as it
// was at some hand-over.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/files/file_store.hh"
#include "editor/text/line_store.hh"

// One document as a record holds it.
struct RecoveryRecord {
  std::string file;      // the document's file as an absolute path; empty: unnamed
  int number = 0;        // the document's number in its editor ("unnamed N")
  std::size_t line = 0;  // the cursor
  std::size_t column = 1;
  std::string text;            // the bytes a save would have written (of a damaged record: what can be read)
  std::size_t size = 0;        // the size of the text the record was written with (0: not known, a cut journal)
  bool damaged = false;        // cut short or garbled: nothing else of it is to be trusted but its text read so far
  bool inUse = false;          // its editor is still running: the work is that editor's
  std::filesystem::path path;  // the record itself
  std::filesystem::file_time_type written{};
  // The file's text the work started from, as its editor had read or last
  // saved it (none: there was no file); not known for a record of an
  // older format.
  bool originKnown = false;
  std::optional<FileStore::Identity> origin;

  // What a user calls the document: its file, or "unnamed N".
  std::string label() const;
  // What a save of the work must find on disk to write without --force
  // (Document::recover's `startedFrom`): the origin; for an older record,
  // no file when the file was modified after the record was last written,
  // else (nullopt) the file as it is now.
  std::optional<std::optional<FileStore::Identity>> startedFrom() const;
};

class RecoveryFolder {
public:
  // $XDG_STATE_HOME/tarq/recovery, or ~/.local/state/tarq/recovery; nullopt
  // when neither variable says where.
  static std::optional<std::filesystem::path> defaultPath();
  explicit RecoveryFolder(std::filesystem::path path) : path_(std::move(path)) {}
  const std::filesystem::path& path() const { return path_; }

  // The folder is made (0700, and refused when it is a link or another
  // user's); false and `error` when it cannot be.
  bool ensure(std::string& error) const;
  // Writes the record `name` (a plain file name) whole in place of the old
  // one, the folder made first; false and `error` when the record cannot be
  // written, the old one then stays.
  // The text is a document's lines as it holds them (no copy of it is
  // made); the record's own text is not written.
  bool write(const std::string& name, const RecoveryRecord& header, const LineStore& lines, bool endsWithNewline,
             std::string& error) const;
  void remove(const std::string& name) const;

  // The records left by editors that are no longer running, newest first,
  // damaged ones too. Records this process writes, or another running
  // editor, are not offered.
  std::vector<RecoveryRecord> left() const;
  // Every record, newest first, those of running editors too (inUse).
  std::vector<RecoveryRecord> every() const;
  // The newest whole record left for `file` (any spelling of its path).
  std::optional<RecoveryRecord> leftFor(const std::string& file) const;

  // The record stored at `path`, whoever wrote it (damaged or not); nullopt when there is none.
  static std::optional<RecoveryRecord> read(const std::filesystem::path& path);

  // The record file name of document `number` of this process.
  static std::string nameFor(int number);

private:
  std::filesystem::path path_;
};
