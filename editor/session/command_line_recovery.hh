// `tarq --recover`: the unsaved work editors that ended abruptly kept,
// listed, put back into the files named, or into a new file. Without a
// terminal nothing kept is removed unless the work is saved.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/recovery/recovery_file.hh"

class Document;
class Editor;
class RecoveryJournal;

namespace recovery {

// Every record, newest first, with its age and size; damaged ones say so,
// and so do those a running editor keeps.
int list(const std::optional<RecoveryFolder>& folder, std::ostream& out);

// `--recover --as NAME RECORD`: writes what RECORD holds to the new file
// NAME (an existing file is not replaced). A whole record goes once its
// text is in the file; a damaged one stays.
int restoreInto(const std::optional<RecoveryFolder>& folder, const std::string& name, const std::string& record,
                std::ostream& err);

// The files of an editor started with --recover (or without: then it only
// tells of the work kept for them).
class FileRecovery {
public:
  struct Options {
    bool recover = false;      // put the kept work back into each file's document
    bool save = false;         // and save it at once
    bool force = false;        // even over a file rewritten since the work began
    bool interactive = false;  // the terminal editor: its own journal keeps the work from here on
  };
  FileRecovery(std::optional<RecoveryFolder> folder, Options options) : folder_(std::move(folder)), options_(options) {}

  // Looks at each document with a file; false when --recover found nothing
  // for one of them or a save failed.
  bool offer(Editor& editor, RecoveryJournal& journal, std::ostream& err);
  // After a script: the record of work that was put back goes only when a
  // save of its document succeeded since; otherwise it stays, and the user
  // is told.
  void finish(std::ostream& err);

private:
  struct PutBack {
    std::weak_ptr<Document> document;
    RecoveryRecord record;
    std::uint64_t savesBefore = 0;  // the document's saves when the work was put back
  };
  bool saveNow(const PutBack& put, std::ostream& err);

  std::optional<RecoveryFolder> folder_;
  Options options_;
  std::vector<PutBack> pending_;
};

}  // namespace recovery
