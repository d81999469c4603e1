/*
 * Lists kept recovery records, writes one into a new file, and puts records back into the
 * documents an editor has open. A record is removed only after its text has been written to a file
 * or handed to the running editor's own journal, so a failure on the way leaves the work where it
 * was. For open documents, offer comes first and either settles each record at once or queues it
 * in pending_, and finish, after the run, judges the queued ones by whether their document was
 * saved meanwhile. Messages pass names, paths and error texts through shown before they are
 * printed.
 */
#include "editor/session/command_line_recovery.hh"

#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <ostream>

#include "editor/core/editor.hh"
#include "editor/files/file_store.hh"
#include "editor/recovery/recovery_journal.hh"
#include "editor/text/strings.hh"

namespace fs = std::filesystem;

namespace recovery {

namespace {

std::string plural(long long count, const char* unit) {
  return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

// How long ago the record was written, in the largest whole unit.
std::string ageOf(const RecoveryRecord& record) {
  auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(fs::file_time_type::clock::now() - record.written).count();
  // A record time ahead of the clock, as after the clock was set back, counts as just written.
  if (seconds < 0) seconds = 0;
  if (seconds < 60) return plural(seconds, "second");
  // Division drops the remainder: 3599 seconds give "59 minutes", 7199 give "1 hour".
  if (seconds < 3600) return plural(seconds / 60, "minute");
  if (seconds < 86400) return plural(seconds / 3600, "hour");
  return plural(seconds / 86400, "day");
}

// A damaged record reads "120 of 300 bytes readable", or "120 bytes readable" when its size is 0,
// which stands for unknown. The path goes in raw, so callers pass the result through shown.
std::string describe(const RecoveryRecord& record) {
  // A cut journal does not say how long the text was to be.
  std::string size = record.damaged
                         ? std::to_string(record.text.size()) +
                               (record.size ? " of " + std::to_string(record.size) : std::string()) + " bytes readable"
                         : plural(static_cast<long long>(record.text.size()), "byte");
  return size + ", " + ageOf(record) + " old, kept in " + record.path.string();
}

// Whole seconds only: two times that differ just in nanoseconds read the same.
std::string timeText(const timespec& when) {
  std::tm parts{};
  gmtime_r(&when.tv_sec, &parts);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
  return text;
}

// The text the work began from, and the file now, as a user tells them apart.
std::string startedFromText(const RecoveryRecord& record) {
  std::string now;
  struct stat status {};
  if (::stat(record.file.c_str(), &status) == 0)
    now = "now " + plural(static_cast<long long>(status.st_size), "byte") + ", modified " + timeText(status.st_mtim);
  // Tested before origin, because an empty origin alone would read as work begun without a file,
  // which a record with no known origin cannot claim.
  if (!record.originKnown) return now + ", after the record was last written";
  if (!record.origin) return now + "; the work began without a file there";
  return now + "; the work began from " + plural(static_cast<long long>(record.origin->size), "byte") + ", modified " +
         timeText(record.origin->modified);
}

// Names and the texts made of them, as they may reach a terminal.
std::string shown(const std::string& text) { return text::visible(text); }

std::string damagedLabel(const RecoveryRecord& record) {
  return "damaged record" + (record.file.empty() ? std::string() : " of " + record.file);
}

}  // namespace

// A missing folder and an empty one give the same answer, and neither is an error.
int list(const std::optional<RecoveryFolder>& folder, std::ostream& out) {
  std::vector<RecoveryRecord> records = folder ? folder->every() : std::vector<RecoveryRecord>{};
  if (records.empty()) {
    out << "Nothing to recover.\n";
    return 0;
  }
  out << "Unsaved work kept for recovery (tarq --recover FILE puts back what an editor that ended\n"
         "abruptly kept; tarq --recover --as NEWFILE RECORD puts a record into a new file):\n";
  for (const RecoveryRecord& record : records)
    out << "  " << shown(record.damaged ? damagedLabel(record) : record.label()) << "  (" << shown(describe(record))
        << (record.inUse ? "; an editor that is still running keeps it" : "") << ")\n";
  return 0;
}

// Returns the exit status. The checks all come before the write, so a refusal leaves both the
// record and the target untouched.
int restoreInto(const std::optional<RecoveryFolder>& folder, const std::string& name, const std::string& wanted,
                std::ostream& err) {
  if (!folder) {
    err << "tarq: --recover --as: there is no recovery folder (neither XDG_STATE_HOME nor HOME is set)\n";
    return 1;
  }
  // A bare name is looked up in the recovery folder, while anything with a slash is a path as
  // given: "abc" means the folder's abc, "./abc" the one in the working directory.
  fs::path path = wanted.find('/') == std::string::npos ? folder->path() / wanted : fs::path(wanted);
  std::error_code code;
  std::optional<RecoveryRecord> found;
  // Compares the files themselves, not the spelling of their paths, so a relative path or a link
  // finds its record too. With the error code, a path that does not exist is no match instead of
  // an exception.
  for (RecoveryRecord& record : folder->left())
    if (fs::equivalent(record.path, path, code)) found = std::move(record);
  if (!found) {
    err << "tarq: --recover --as: " << shown(wanted) << " is not a record left by an editor that ended"
        << " (tarq --recover lists them)\n";
    return 1;
  }
  struct stat status {};
  // lstat does not follow links, so even a link that points nowhere counts as existing and the
  // text is not written through it.
  if (::lstat(name.c_str(), &status) == 0) {
    err << "tarq: --recover --as: " << shown(name) << " exists; name a new file (nothing was written)\n";
    return 1;
  }
  std::string error;
  if (FileStore(name).write(found->text, false, error) != FileStore::Write::ok) {
    err << "tarq: --recover --as: " << shown(error) << "; the record stays in " << shown(found->path.string()) << "\n";
    return 1;
  }
  // The new file may hold only part of the work, so the record is kept, yet the status is 0
  // because what was readable has been written.
  if (found->damaged) {
    err << "tarq: what can be read of the " << shown(damagedLabel(*found)) << " (" << found->text.size() << " of "
        << found->size << " bytes) is in " << shown(name) << " now; the record stays in " << shown(found->path.string())
        << "\n";
    return 0;
  }
  // A failed removal is ignored: the work is already in the new file, and the record merely stays
  // listed.
  fs::remove(found->path, code);
  err << "tarq: the unsaved work of " << shown(found->label()) << " is in " << shown(name) << " now\n";
  return 0;
}

// Returns false when a recovery that was asked for did not happen for at least one document; the
// others are still handled. Notices about damaged records do not affect the result.
bool FileRecovery::offer(Editor& editor, RecoveryJournal& journal, std::ostream& err) {
  if (!folder_) return !options_.recover;
  bool ok = true;
  for (const auto& document : editor.documents()) {
    // Records are matched by file name, so an unnamed document has nothing to look up.
    if (document->name().empty()) continue;
    for (const RecoveryRecord& record : folder_->left())
      if (std::error_code code;
          record.damaged && !record.file.empty() && fs::equivalent(record.file, document->name(), code))
        err << "tarq: " << shown(document->name()) << ": a " << shown(damagedLabel(record)) << " is kept ("
            << shown(describe(record)) << "); tarq --recover --as NEWFILE " << shown(record.path.string())
            << " puts what can be read into a new file\n";
    std::optional<RecoveryRecord> record = folder_->leftFor(document->name());
    if (!record) {
      if (options_.recover) err << "tarq: nothing to recover for " << shown(document->name()) << "\n";
      ok = ok && !options_.recover;
      continue;
    }
    if (!options_.recover) {
      // The terminal editor asks; a script is told.
      if (!options_.interactive)
        err << "tarq: " << shown(document->name()) << " has unsaved work kept from an editor that ended abruptly;"
            << " tarq --recover " << shown(document->name()) << " puts it back\n";
      continue;
    }
    document->recover(record->text, record->line, record->column, record->startedFrom());
    // The save count is taken after the text is put back and before anything else runs, so finish
    // can tell later saves from earlier ones. The record is copied because the interactive branch
    // still uses it.
    PutBack put{document, *record, document->saves()};
    // Tested before the save option, so an interactive editor never saves here on its own.
    if (options_.interactive) {
      // The old record goes once this editor's own holds the text.
      std::string failure = journal.update(editor.documents(), std::nullopt);
      if (failure.empty())
        fs::remove(record->path);
      else
        err << "tarq: " << shown(failure) << "\n";
    } else if (options_.save) {
      // saveNow stands on the left so that it runs even when an earlier document failed; the other
      // way round, && would skip it.
      ok = saveNow(put, err) && ok;
    } else {
      pending_.push_back(std::move(put));
    }
  }
  return ok;
}

bool FileRecovery::saveNow(const PutBack& put, std::ostream& err) {
  auto document = put.document.lock();
  std::string error;
  // A document that no longer exists counts as a failed save, which keeps the record.
  Document::SaveResult saved = document ? document->save(error, options_.force) : Document::SaveResult::failed;
  if (saved == Document::SaveResult::changedOnDisk) {
    err << "tarq: " << shown(put.record.file) << ": the file was rewritten after the work kept for it began ("
        << shown(startedFromText(put.record)) << "); nothing was written and the work stays kept in "
        << shown(put.record.path.string()) << "; tarq --recover " << shown(put.record.file)
        << " --save --force writes it over the file, tarq --recover --as NEWFILE " << shown(put.record.path.string())
        << " into a new one\n";
    return false;
  }
  if (saved != Document::SaveResult::ok) {
    err << "tarq: " << shown(put.record.file) << ": the unsaved work was not saved: " << shown(error)
        << "; it stays kept in " << shown(put.record.path.string()) << "\n";
    return false;
  }
  std::error_code code;
  // Reached only after a successful save, when the file holds the work.
  fs::remove(put.record.path, code);
  err << "tarq: " << shown(put.record.file) << ": the unsaved work kept from an editor that ended abruptly is put back"
      << " and saved\n";
  return true;
}

void FileRecovery::finish(std::ostream& err) {
  for (const PutBack& put : pending_) {
    auto document = put.document.lock();
    // Saved since it was put back: the file holds the work (and what the
    // script did to it). Unchanged is not saved: an undo or a reload may
    // have left the text on disk in the document.
    if (document && document->saves() > put.savesBefore) {
      std::error_code code;
      fs::remove(put.record.path, code);
      err << "tarq: " << shown(put.record.file)
          << ": the unsaved work kept from an editor that ended abruptly is saved\n";
      continue;
    }
    err << "tarq: " << shown(put.record.file) << ": the unsaved work was put back for this run only and was not saved;"
        << " the file is unchanged and the work stays kept (" << shown(describe(put.record)) << "); tarq --recover "
        << shown(put.record.file) << " --save puts it back and saves it\n";
  }
  // A second call then neither reports nor removes anything again.
  pending_.clear();
}

}  // namespace recovery
