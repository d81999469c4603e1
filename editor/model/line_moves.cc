#include "editor/model/line_moves.hh"

#include <algorithm>
#include <utility>

std::optional<std::pair<std::size_t, std::size_t>> LineMove::block(std::size_t blockFirst,
                                                                   std::size_t blockLast) const {
  const auto start = static_cast<long long>(first);
  const auto kept = static_cast<long long>(inserted);
  auto outside = [&](std::size_t index) -> std::optional<long long> {
    if (index < first) return static_cast<long long>(index);
    if (index >= first + removed) return static_cast<long long>(index - removed + inserted);
    return std::nullopt;
  };
  // An end inside the edited lines stays on what is left of them: the first
  // end on the line after when none is, the last on the line before. Lines
  // an edit adds after its first line (a split, a paste) are not taken in.
  const long long offsetFirst = static_cast<long long>(blockFirst) - start;
  const long long offsetLast = static_cast<long long>(blockLast) - start;
  const long long newFirst = outside(blockFirst).value_or(start + std::min(offsetFirst, kept));
  const long long newLast = outside(blockLast).value_or(start + std::min(offsetLast, kept - 1));
  if (newLast < newFirst) return std::nullopt;
  return std::pair(static_cast<std::size_t>(newFirst), static_cast<std::size_t>(newLast));
}

LineTargets::LineTargets(std::vector<std::size_t> lines)
    : chosen_(std::move(lines)), tree_(chosen_.size() + 1, 0), gone_(chosen_.size(), false) {}

long long LineTargets::at(std::size_t index) const {
  long long shift = 0;
  for (std::size_t i = index + 1; i > 0; i -= i & (~i + 1)) shift += tree_[i];
  return static_cast<long long>(chosen_[index]) + shift;
}

void LineTargets::add(std::size_t index, long long delta) {
  for (std::size_t i = index + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
}

std::optional<std::size_t> LineTargets::next() {
  while (next_ < chosen_.size() && gone_[next_]) ++next_;
  if (next_ == chosen_.size()) return std::nullopt;
  return static_cast<std::size_t>(at(next_++));
}

std::size_t LineTargets::firstAtOrPast(std::size_t line) const {
  // Runs edit near the target they run on: gallop from there, then halve.
  const auto wanted = static_cast<long long>(line);
  std::size_t low = next_;
  std::size_t step = 1;
  std::size_t high = next_;
  while (high < chosen_.size() && at(high) < wanted) {
    low = high + 1;
    high = std::min(chosen_.size(), high + step);
    step *= 2;
  }
  while (low < high) {
    std::size_t middle = low + (high - low) / 2;
    if (at(middle) < wanted)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

void LineTargets::moved(const LineMove& move) {
  if (next_ == chosen_.size()) return;
  const std::size_t begin = firstAtOrPast(move.first);
  const std::size_t end = move.removed == 0 ? begin : firstAtOrPast(move.first + move.removed);
  for (std::size_t i = begin; i < end; ++i) {
    if (gone_[i] || move.follow(static_cast<std::size_t>(at(i)))) continue;
    // Gone, and put at the edit's first line, so the targets stay in order.
    gone_[i] = true;
    const long long to = static_cast<long long>(move.first) - at(i);
    add(i, to);
    add(i + 1, -to);
  }
  if (move.inserted != move.removed && end < chosen_.size())
    add(end, static_cast<long long>(move.inserted) - static_cast<long long>(move.removed));
}
