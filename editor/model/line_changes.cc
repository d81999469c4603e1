#include "editor/model/line_changes.hh"

#include <algorithm>
#include <iterator>

void LineChanges::beforeEdit(std::size_t first, std::size_t count, std::size_t size) {
  settle(size);
  first = std::min(first, size);
  count = std::min(count, size - first);
  const std::size_t end = first + count;
  // The ranges this edit touches or adjoins become one with it. They are
  // disjoint and ascending, so both ends are found by halving.
  auto touching = std::partition_point(ranges_.begin(), ranges_.end(),
                                       [first](const Range& range) { return range.first + range.count < first; });
  auto after = std::partition_point(touching, ranges_.end(), [end](const Range& range) { return range.first <= end; });
  Range joined{first, count, count};
  if (touching != after) {
    const std::size_t start = std::min(first, touching->first);
    const std::size_t stop = std::max(end, std::prev(after)->first + std::prev(after)->count);
    std::size_t covered = 0, replaced = 0;
    for (auto range = touching; range != after; ++range) covered += range->count, replaced += range->replaced;
    joined = {start, stop - start, stop - start - covered + replaced};
  }
  auto at = ranges_.erase(touching, after);
  // Inserted before the index is taken: the insert may move the ranges, and
  // an argument's begin() read first would be the old array's.
  auto inserted = ranges_.insert(at, joined);
  announcedRange_ = static_cast<std::size_t>(inserted - ranges_.begin());
  announced_ = true;
  sizeAnnounced_ = size;
  if (ranges_.size() > kMaxRanges) joinClosest();
}

void LineChanges::settle(std::size_t size) {
  if (!announced_) return;
  announced_ = false;
  Range& range = ranges_[announcedRange_];
  if (size + range.count < sizeAnnounced_) {
    // The edit removed lines outside what it announced: nothing is known
    // but the line counts, so the whole text is taken as changed.
    std::size_t before = sizeAnnounced_;
    for (const Range& each : ranges_) before = before - each.count + each.replaced;
    ranges_ = {{0, size, before}};
    return;
  }
  range.count = range.count + size - sizeAnnounced_;
  for (std::size_t i = announcedRange_ + 1; i < ranges_.size(); ++i)
    ranges_[i].first = ranges_[i].first + size - sizeAnnounced_;
}

void LineChanges::joinClosest() {
  std::size_t closest = 0;
  std::size_t smallest = static_cast<std::size_t>(-1);
  for (std::size_t i = 0; i + 1 < ranges_.size(); ++i) {
    std::size_t gap = ranges_[i + 1].first - (ranges_[i].first + ranges_[i].count);
    if (gap < smallest) smallest = gap, closest = i;
  }
  Range& left = ranges_[closest];
  const Range& right = ranges_[closest + 1];
  left = {left.first, right.first + right.count - left.first, left.replaced + smallest + right.replaced};
  ranges_.erase(ranges_.begin() + static_cast<std::ptrdiff_t>(closest) + 1);
  if (announcedRange_ > closest) --announcedRange_;
}

std::vector<LineChanges::Range> LineChanges::take(std::size_t size) {
  settle(size);
  std::vector<Range> taken;
  taken.swap(ranges_);
  std::erase_if(taken, [](const Range& range) { return range.count == 0 && range.replaced == 0; });
  return taken;
}
