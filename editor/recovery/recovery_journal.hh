// RecoveryJournal: keeps the unsaved text of an editor's documents in its
// recovery folder, at most about a second behind, so that a kill loses at
// most the last second of work. Documents saved, unchanged or closed lose
// their record; a clean exit removes them all.
//
// The input path only hands over what changed since the last hand-over
// (the lines the document says changed, copied); a writer thread appends
// them to the record. A record starts from the file as the document read
// it (copied by the writer while its bytes are still those), or from a
// copy of the text when no such file is known.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/model/document.hh"
#include "editor/recovery/recovery_file.hh"
#include "editor/recovery/recovery_writer.hh"

class RecoveryJournal {
public:
  using Clock = std::chrono::steady_clock;
  // Records go no more often than this: not on every keystroke.
  static constexpr Clock::duration kInterval = std::chrono::seconds(1);

  // No folder: the journal keeps nothing.
  explicit RecoveryJournal(std::optional<RecoveryFolder> folder);
  ~RecoveryJournal() = default;
  RecoveryJournal(const RecoveryJournal&) = delete;
  RecoveryJournal& operator=(const RecoveryJournal&) = delete;

  using Documents = std::vector<std::shared_ptr<Document>>;
  // Hands the changes over when kInterval has passed since the last
  // hand-over; with `now` unset, at once, and waits until they are written.
  // A failure is said once, by the answer (a failure of the writer at the
  // next call after it); empty otherwise.
  std::string update(const Documents& documents, std::optional<Clock::time_point> now);
  // Until everything handed over is written.
  void wait() {
    if (writer_) writer_->wait();
  }
  // Removes every record this journal wrote: the work is saved or dropped.
  void clear();

private:
  struct Kept {
    std::uint64_t revision = 0;
    std::string name;
    std::string file;   // the record's file as its header says
    bool made = false;  // the record was handed over whole; false: it takes a new base
  };
  // Hands over one changed document's changes; false when nothing was to be written.
  bool handOver(Document& document, Kept& kept, Document::Changes changes);
  // The writer's failures since the last look: their records take a new
  // base; `failure` gets the first one's error. False when there were none.
  bool takeFailures(std::string& failure);
  RecoveryWriter& writer();
  std::string said(bool failed, const std::string& failure);

  std::optional<RecoveryFolder> folder_;
  std::unique_ptr<RecoveryWriter> writer_;
  std::map<const Document*, Kept> kept_;
  std::optional<Clock::time_point> lastWrite_;
  bool failed_ = false;  // a failure was said; quiet until a write goes well
};
