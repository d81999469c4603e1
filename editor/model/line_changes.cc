#include "editor/model/line_changes.hh"

#include <algorithm>
#include <iterator>

void LineChanges::beforeEdit(std::size_t first, std::size_t count, std::size_t size) {
  settle(size);
  first = std::min(first, size);
  count = std::min(count, size - first);
  const std::size_t end = first + count;
  // Typing edits the same line key after key: inside the range the last
  // edit went into, touching no neighbour, nothing changes but the note.
  if (insideAlone(announcedRange_, first, end)) {
    announced_ = true;
    sizeAnnounced_ = size;
    return;
  }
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

bool LineChanges::insideAlone(std::size_t index, std::size_t first, std::size_t end) const {
  if (index >= ranges_.size()) return false;
  const Range& range = ranges_[index];
  const std::size_t stop = range.first + range.count;
  if (first < range.first || end > stop) return false;
  // A neighbour that adjoins the edit would be joined with it.
  if (index > 0 && first == range.first && ranges_[index - 1].first + ranges_[index - 1].count == first) return false;
  if (index + 1 < ranges_.size() && end == stop && ranges_[index + 1].first == end) return false;
  return true;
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
  // An edit inside one line (typing) moves nothing after it.
  if (size == sizeAnnounced_) return;
  range.count = range.count + size - sizeAnnounced_;
  for (std::size_t i = announcedRange_ + 1; i < ranges_.size(); ++i)
    ranges_[i].first = ranges_[i].first + size - sizeAnnounced_;
}

void LineChanges::joinClosest() {
  // Half the ranges go at once, the closest pairs first, so that a run
  // editing ever new places pays for a join once in kMaxRanges / 2 edits,
  // not a search of every gap at each.
  const std::size_t gaps = ranges_.size() - 1;
  const std::size_t joins = ranges_.size() - kMaxRanges / 2;
  std::vector<std::size_t> order(gaps);
  for (std::size_t i = 0; i < gaps; ++i) order[i] = i;
  auto gap = [this](std::size_t i) { return ranges_[i + 1].first - (ranges_[i].first + ranges_[i].count); };
  // The smallest gaps, the earlier one first among equal gaps.
  std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(joins - 1), order.end(),
                   [&gap](std::size_t a, std::size_t b) { return gap(a) != gap(b) ? gap(a) < gap(b) : a < b; });
  std::vector<bool> joinsNext(gaps, false);
  for (std::size_t i = 0; i < joins; ++i) joinsNext[order[i]] = true;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < ranges_.size(); ++i) {
    if (i > 0 && joinsNext[i - 1]) {
      Range& left = ranges_[kept - 1];
      const Range& right = ranges_[i];
      const std::size_t between = right.first - (left.first + left.count);
      left = {left.first, right.first + right.count - left.first, left.replaced + between + right.replaced};
    } else {
      ranges_[kept++] = ranges_[i];
    }
    if (i == announcedRange_) announcedRange_ = kept - 1;
  }
  ranges_.resize(kept);
}

std::vector<LineChanges::Range> LineChanges::take(std::size_t size) {
  settle(size);
  std::vector<Range> taken;
  taken.swap(ranges_);
  std::erase_if(taken, [](const Range& range) { return range.count == 0 && range.replaced == 0; });
  return taken;
}
