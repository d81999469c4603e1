// RunProgress: tells the user how far a long run (REPEAT, a playback, a
// macro) has got. Each step of it (a repetition, a replayed key, a command
// of the macro) calls step(); only every kCheckEvery-th one reads
// the clock, so a fast run pays nearly nothing. Once the run has lasted
// kQuiet, the report is given at most every kEvery. It is also the one
// place a long run passes between repetitions, where a stop can plug in.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class RunProgress {
public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  using Report = std::function<void(const std::string&)>;
  static constexpr std::uint64_t kCheckEvery = 16;
  static constexpr std::chrono::milliseconds kQuiet{500};
  static constexpr std::chrono::milliseconds kEvery{200};

  // `what` names the run and what it counts ("REPEAT: repetition"); `total` 0: no known end.
  RunProgress(std::string what, long long total, Report report, Clock clock = std::chrono::steady_clock::now);
  // The same, named "PREFIX NAME: COUNTS" but built only when first reported:
  // a macro run many times a second would build it at each. The three views
  // must outlive the run.
  RunProgress(std::string_view prefix, std::string_view name, std::string_view counts, long long total, Report report,
              Clock clock = std::chrono::steady_clock::now);

  // Step `done` has been reached. Inline: a playback calls it for every key.
  void step(long long done) {
    if (report_ && done % static_cast<long long>(kCheckEvery) == 0) check(done);
  }

  // The run is busy without a step (a macro computing, no command yet):
  // the report says it still runs, on the same schedule.
  void idle(long long done) {
    if (report_) check(done, ", still running (Ctrl-C stops it)");
  }

private:
  void check(long long done, std::string_view note = {});
  std::string what_;
  // The parts of a name not built yet (empty once what_ holds it).
  std::string_view prefix_, name_, counts_;
  long long total_;
  Report report_;
  Clock clock_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point next_;
};
