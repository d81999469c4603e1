// Progress of a long run: nothing in its first half second, then a report
// at most every 200 ms, the clock read only every 16th repetition.
#include "editor/core/run_progress.hh"

#include <gtest/gtest.h>

#include <vector>

TEST(RunProgress, ReportsOnlyAfterTheQuietTimeAndThenAFewTimesASecond) {
  using namespace std::chrono;
  steady_clock::time_point now{};
  int clockReads = 0;
  std::vector<std::string> reports;
  RunProgress progress(
      "REPEAT: repetition", 1000, [&](const std::string& text) { reports.push_back(text); },
      [&] {
        ++clockReads;
        return now;
      });
  for (long long done = 1; done <= 1000; ++done) {
    now += milliseconds(10);  // each repetition takes 10 ms
    progress.step(done);
  }
  // 62 clock reads for 1000 steps (plus the start), reports from 0.5 s on, about three a second
  // (the clock is read every 160 ms here).
  EXPECT_EQ(clockReads, 1 + 1000 / 16);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.front(), "REPEAT: repetition 64 of 1000");
  EXPECT_GE(reports.size(), 25u);
  EXPECT_LE(reports.size(), 35u);
}

TEST(RunProgress, ANameInPartsReadsAsTheWholeOneInEveryReport) {
  using namespace std::chrono;
  steady_clock::time_point now{};
  std::vector<std::string> reports;
  const std::string stem = "a-long-macro-name";
  RunProgress progress(
      "macro", stem, "command", 0, [&](const std::string& text) { reports.push_back(text); }, [&] { return now; });
  for (long long done = 1; done <= 200; ++done) {
    now += milliseconds(10);
    progress.step(done);
  }
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports[0], "macro a-long-macro-name: command 64");
  EXPECT_EQ(reports[1], "macro a-long-macro-name: command 96");
}

TEST(RunProgress, AShortRunSaysNothingAndNobodyWatchingCostsNoClock) {
  int reports = 0;
  RunProgress quick("REPEAT *", 0, [&](const std::string&) { ++reports; });
  for (long long done = 1; done <= 100; ++done) quick.step(done);
  EXPECT_EQ(reports, 0);
  int reads = 0;
  RunProgress unwatched("REPEAT", 10, nullptr, [&] {
    ++reads;
    return std::chrono::steady_clock::time_point{};
  });
  for (long long done = 1; done <= 100; ++done) unwatched.step(done);
  EXPECT_EQ(reads, 0);
}
