// RecoveryJournal: keeps the unsaved text of an editor's documents in its
// recovery folder, at most about a second behind, so that a kill loses at
// most the last second of work. Documents saved, unchanged or closed lose
// their record; a clean exit removes them all.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/text/document.hh"
#include "editor/text/recovery_file.hh"

class RecoveryJournal {
public:
  using Clock = std::chrono::steady_clock;
  // Records go no more often than this: not on every keystroke.
  static constexpr Clock::duration kInterval = std::chrono::seconds(1);

  // No folder: the journal keeps nothing.
  explicit RecoveryJournal(std::optional<RecoveryFolder> folder) : folder_(std::move(folder)) {}
  ~RecoveryJournal() = default;
  RecoveryJournal(const RecoveryJournal&) = delete;
  RecoveryJournal& operator=(const RecoveryJournal&) = delete;

  using Documents = std::vector<std::shared_ptr<Document>>;
  // Brings the records up to date when kInterval has passed since the last
  // write (or at once with `now` unset). A failure is said once, by the
  // answer; empty otherwise.
  std::string update(const Documents& documents, std::optional<Clock::time_point> now);
  // Removes every record this journal wrote: the work is saved or dropped.
  void clear();

private:
  struct Kept {
    std::uint64_t revision = 0;
    std::string name;
  };
  std::optional<RecoveryFolder> folder_;
  std::map<const Document*, Kept> kept_;
  std::optional<Clock::time_point> lastWrite_;
  bool failed_ = false;  // a failure was said; quiet until a write goes well
};
