/*
 * Reads the clock when a run starts and at each check, and reports once the due time has passed.
 */
#include "editor/core/run_progress.hh"

RunProgress::RunProgress(std::string what, long long total, Report report, Clock clock)
    : what_(std::move(what)), total_(total), report_(std::move(report)), clock_(std::move(clock)) {
  if (!report_) return;
  start_ = clock_();
  next_ = start_ + kQuiet;
}

void RunProgress::check(long long done, std::string_view note) {
  auto now = clock_();
  if (now < next_) return;
  // Counted from now rather than from the old due time, so a late check gives one report and not a
  // burst.
  next_ = now + kEvery;
  report_(what_ + " " + std::to_string(done) + (total_ > 0 ? " of " + std::to_string(total_) : "") + std::string(note));
}
