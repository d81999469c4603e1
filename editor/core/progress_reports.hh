// ProgressReports: where the progress of a long run (REPEAT, a playback, a
// macro) is shown, and the clock that times it. The terminal registers its
// status line; with nobody watching a run reports nothing and reads no
// clock. Tests give a clock that does not depend on the machine's speed.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "editor/core/run_progress.hh"

class ProgressReports {
public:
  void setReporter(RunProgress::Report reporter, RunProgress::Clock clock = std::chrono::steady_clock::now) {
    reporter_ = std::move(reporter);
    clock_ = std::move(clock);
  }
  // A run that reports here; `what` and `total` as RunProgress takes them.
  RunProgress start(std::string what, long long total) const {
    return RunProgress(std::move(what), total, reporter_, clock_);
  }
  // A run named "PREFIX NAME: COUNTS", the name built only if it reports.
  RunProgress start(std::string_view prefix, std::string_view name, std::string_view counts, long long total) const {
    return RunProgress(prefix, name, counts, total, reporter_, clock_);
  }

private:
  RunProgress::Report reporter_;
  RunProgress::Clock clock_ = std::chrono::steady_clock::now;
};
