// LineChanges against a plain model: whatever the edits, the old text with
// the taken ranges put in from the new text is the new text, and a take
// holds no more than kMaxRanges ranges.
#include "editor/model/line_changes.hh"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Lines are numbers: each new line gets one never used before.
using Text = std::vector<std::uint64_t>;

Text rebuilt(const Text& old, const Text& now, const std::vector<LineChanges::Range>& ranges) {
  Text out;
  std::size_t oldAt = 0, nowAt = 0;
  for (const LineChanges::Range& range : ranges) {
    while (nowAt < range.first) out.push_back(old.at(oldAt++)), ++nowAt;
    for (std::size_t i = 0; i < range.count; ++i) out.push_back(now.at(nowAt++));
    oldAt += range.replaced;
  }
  while (oldAt < old.size()) out.push_back(old[oldAt++]);
  return out;
}

struct Pattern {
  const char* name;
  std::size_t edits;
  bool scattered;  // edits all over the text, else typing on nearby lines
};

TEST(LineChanges, TakenRangesRebuildTheNewTextFromTheOld) {
  const Pattern patterns[] = {{"typing", 5000, false}, {"scattered, past the joins", 5000, true}};
  for (const Pattern& pattern : patterns) {
    SCOPED_TRACE(pattern.name);
    Text text;
    std::uint64_t next = 0;
    for (int i = 0; i < 2000; ++i) text.push_back(next++);
    LineChanges changes;
    Text old = text;
    std::uint64_t state = 0x1234567;
    auto random = [&state](std::size_t bound) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<std::size_t>((state >> 33) % bound);
    };
    std::size_t line = 1000;
    for (std::size_t edit = 0; edit < pattern.edits; ++edit) {
      line = pattern.scattered ? random(text.size() + 1) : std::min(text.size(), line + random(3));
      if (!pattern.scattered && random(50) == 0) line = random(text.size() + 1);
      std::size_t count = std::min(random(3), text.size() - line);
      std::size_t inserted = random(3);
      changes.beforeEdit(line, count, text.size());
      text.erase(text.begin() + static_cast<std::ptrdiff_t>(line),
                 text.begin() + static_cast<std::ptrdiff_t>(line + count));
      for (std::size_t i = 0; i < inserted; ++i) text.insert(text.begin() + static_cast<std::ptrdiff_t>(line), next++);
      if (edit % 1000 == 999) {
        auto ranges = changes.take(text.size());
        EXPECT_LE(ranges.size(), LineChanges::kMaxRanges);
        ASSERT_EQ(rebuilt(old, text, ranges), text) << "after edit " << edit;
        old = text;
      }
    }
  }
}

}  // namespace
