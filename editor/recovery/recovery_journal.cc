#include "editor/recovery/recovery_journal.hh"

#include <algorithm>
#include <filesystem>
#include <new>
#include <set>
#include <system_error>

namespace {

std::string absoluteName(const std::string& name) {
  if (name.empty()) return name;
  std::error_code code;
  std::filesystem::path path = std::filesystem::absolute(name, code);
  return code ? name : path.lexically_normal().string();
}

// The changed lines' text now, as edits of the text at the last take.
std::vector<RecordEdit> editsOf(const Document& document, const std::vector<LineChanges::Range>& ranges) {
  std::vector<RecordEdit> edits;
  edits.reserve(ranges.size());
  const auto& lines = document.lines();
  for (const LineChanges::Range& range : ranges) {
    RecordEdit edit{range.first, range.replaced, {}};
    edit.lines.reserve(range.count);
    for (std::size_t i = range.first; i < range.first + range.count; ++i) edit.lines.emplace_back(lines[i]);
    edits.push_back(std::move(edit));
  }
  return edits;
}

}  // namespace

RecoveryJournal::RecoveryJournal(std::optional<RecoveryFolder> folder) : folder_(std::move(folder)) {}

RecoveryWriter& RecoveryJournal::writer() {
  // Made at the first hand-over: a script that changes nothing starts no thread.
  if (!writer_) writer_ = std::make_unique<RecoveryWriter>(*folder_);
  return *writer_;
}

std::string RecoveryJournal::update(const Documents& documents, std::optional<Clock::time_point> now) {
  if (!folder_) return {};
  if (!writer_ && kept_.empty() &&
      std::none_of(documents.begin(), documents.end(), [](const auto& document) { return document->changed(); }))
    return {};
  if (now && lastWrite_ && *now - *lastWrite_ < kInterval) return {};
  std::string failure;
  bool failed = takeFailures(failure);
  bool wrote = false;
  std::set<const Document*> present;
  for (const auto& document : documents) {
    const Document* key = document.get();
    present.insert(key);
    auto kept = kept_.find(key);
    if (!document->changed()) {
      // Its changes are not taken: a record made later starts from what
      // they are changes of (the file, mostly), not from a copy of the text.
      if (kept != kept_.end()) {
        writer().remove(kept->second.name);
        kept_.erase(kept);
      }
      continue;
    }
    if (kept == kept_.end()) kept = kept_.emplace(key, Kept{}).first;
    try {
      wrote = handOver(*document, kept->second, document->takeChanges()) || wrote;
    } catch (const std::bad_alloc&) {
      // The changes were taken: the record starts anew when there is room.
      kept->second.made = false;
      failed = true;
      if (failure.empty()) failure = "out of memory";
    }
  }
  for (auto kept = kept_.begin(); kept != kept_.end();) {
    if (present.count(kept->first)) {
      ++kept;
      continue;
    }
    writer().remove(kept->second.name);
    kept = kept_.erase(kept);
  }
  // Only a hand-over (or a failed one) starts the wait: a change after a
  // quiet spell goes out at once.
  if (wrote || failed) lastWrite_ = now ? *now : Clock::now();
  if (!now) {
    writer().wait();
    failed = takeFailures(failure) || failed;
  }
  return said(failed, failure);
}

bool RecoveryJournal::takeFailures(std::string& failure) {
  std::vector<RecoveryWriter::Failure> failures = writer().takeFailures();
  for (const RecoveryWriter::Failure& failed : failures) {
    for (auto& [document, kept] : kept_)
      if (kept.name == failed.name) kept.made = false;
    if (failure.empty()) failure = failed.error;
  }
  return !failures.empty();
}

bool RecoveryJournal::handOver(Document& document, Kept& kept, Document::Changes changes) {
  const std::string name = RecoveryFolder::nameFor(document.number());
  const std::string file = absoluteName(document.name());
  if (kept.made && kept.revision == document.revision() && changes.lines.empty() && kept.name == name &&
      kept.file == file)
    return false;
  RecordBatch batch;
  batch.line = document.line();
  batch.column = document.column();
  batch.endsWithNewline = document.endsWithNewline();
  // A record from the text at the last take goes on; anything else starts anew.
  bool goesOn =
      kept.made && changes.from == Document::Changes::From::lastTake && kept.name == name && kept.file == file;
  if (goesOn) {
    batch.edits = editsOf(document, changes.lines);
    writer().append(name, std::move(batch));
  } else {
    RecoveryRecord header;
    header.file = file;
    header.number = document.number();
    header.origin = document.fileIdentity();
    RecordBase base;
    if (changes.from == Document::Changes::From::file) {
      base.file = std::move(changes.file);
      if (base.file) base.file->name = absoluteName(base.file->name);
      batch.edits = editsOf(document, changes.lines);
    } else {
      // No text known to start from: the whole text, once.
      const auto& lines = document.lines();
      base.lines.assign(lines.begin(), lines.end());
    }
    // A renumbered document leaves its old record behind: not for long.
    if (!kept.name.empty() && kept.name != name) writer().remove(kept.name);
    writer().create(name, std::move(header), std::move(base), std::move(batch));
  }
  kept = {document.revision(), name, file, true};
  return true;
}

std::string RecoveryJournal::said(bool failed, const std::string& failure) {
  // Quiet failures (a base file no longer as read, a hand-over after a
  // failed one) neither say anything nor end the silence.
  if (!failed) failed_ = false;
  if (failure.empty() || failed_) return {};
  failed_ = true;
  // Said first: a long folder name would push it off a narrow message line.
  return "unsaved work is not kept for recovery: " + failure;
}

void RecoveryJournal::clear() {
  if (!writer_) return;
  for (const auto& [document, kept] : kept_) writer().remove(kept.name);
  kept_.clear();
  writer().wait();
}
