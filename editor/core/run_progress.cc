/*
 * Paces the progress reports of a long run: the constructor sets when the first is due, and check
 * stays silent until then.
 */
#include "editor/core/run_progress.hh"

RunProgress::RunProgress(std::string what, long long total, Report report, Clock clock)
    : what_(std::move(what)), total_(total), report_(std::move(report)), clock_(std::move(clock)) {
  // Without a report the clock is not read; step and idle then never call check.
  if (!report_) return;
  start_ = clock_();
  next_ = start_ + kQuiet;
}

RunProgress::RunProgress(std::string_view prefix, std::string_view name, std::string_view counts, long long total,
                         Report report, Clock clock)
    : RunProgress(std::string(), total, std::move(report), std::move(clock)) {
  prefix_ = prefix, name_ = name, counts_ = counts;
}

void RunProgress::check(long long done, std::string_view note) {
  auto now = clock_();
  if (now < next_) return;
  // Counted from now, so a late report is not followed by a burst.
  next_ = now + kEvery;
  if (!counts_.empty()) {
    what_.append(prefix_).append(" ").append(name_).append(": ").append(counts_);
    prefix_ = name_ = counts_ = {};
  }
  report_(what_ + " " + std::to_string(done) + (total_ > 0 ? " of " + std::to_string(total_) : "") + std::string(note));
}
