#include "editor/text/recovery_journal.hh"

#include <filesystem>
#include <set>
#include <system_error>

namespace {

std::string absoluteName(const std::string& name) {
  if (name.empty()) return name;
  std::error_code code;
  std::filesystem::path path = std::filesystem::absolute(name, code);
  return code ? name : path.lexically_normal().string();
}

}  // namespace

std::string RecoveryJournal::update(const Documents& documents, std::optional<Clock::time_point> now) {
  if (!folder_) return {};
  if (now && lastWrite_ && *now - *lastWrite_ < kInterval) return {};
  std::set<const Document*> present;
  std::string failure;
  bool wrote = false;
  for (const auto& document : documents) {
    const Document* key = document.get();
    present.insert(key);
    auto kept = kept_.find(key);
    if (!document->changed()) {
      if (kept != kept_.end()) {
        folder_->remove(kept->second.name);
        kept_.erase(kept);
      }
      continue;
    }
    if (kept != kept_.end() && kept->second.revision == document->revision()) continue;
    RecoveryRecord header;
    header.file = absoluteName(document->name());
    header.number = document->number();
    header.line = document->line();
    header.column = document->column();
    std::string name = RecoveryFolder::nameFor(document->number());
    std::string error;
    if (!folder_->write(name, header, document->lines(), document->endsWithNewline(), error)) {
      if (failure.empty()) failure = error;
      continue;
    }
    wrote = true;
    // A renumbered document leaves its old record behind: not for long.
    if (kept != kept_.end() && kept->second.name != name) folder_->remove(kept->second.name);
    kept_[key] = {document->revision(), name};
  }
  for (auto kept = kept_.begin(); kept != kept_.end();) {
    if (present.count(kept->first)) {
      ++kept;
      continue;
    }
    folder_->remove(kept->second.name);
    kept = kept_.erase(kept);
  }
  // Only a write (or a failed one) starts the wait: a change after a quiet
  // spell goes out at once.
  if (wrote || !failure.empty()) lastWrite_ = now ? *now : Clock::now();
  if (failure.empty()) {
    failed_ = false;
    return {};
  }
  if (failed_) return {};
  failed_ = true;
  // Said first: a long folder name would push it off a narrow message line.
  return "unsaved work is not kept for recovery: " + failure;
}

void RecoveryJournal::clear() {
  if (!folder_) return;
  for (const auto& [document, kept] : kept_) folder_->remove(kept.name);
  kept_.clear();
}
