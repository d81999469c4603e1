#include "editor/text/undo_history.hh"

#include <algorithm>

namespace {

using Lines = std::vector<std::string>;

Lines slice(const Lines& lines, std::size_t first, std::size_t end) {
  return Lines(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.begin() + static_cast<std::ptrdiff_t>(end));
}

bool changesOneLine(std::size_t before, std::size_t after) { return before == 1 && after == 1; }

// Erases in place: the lines kept are moved, not copied.
void dropEnds(Lines& lines, std::size_t prefix, std::size_t suffix) {
  lines.erase(lines.end() - static_cast<std::ptrdiff_t>(suffix), lines.end());
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(prefix));
}

}  // namespace

void UndoHistory::beforeEdit(const Lines& lines, const TextPosition& position, std::size_t first,
                             std::size_t count) {
  first = std::min(first, lines.size());
  count = std::min(count, lines.size() - first);
  if (!pending_) {
    pending_ = Pending{first, count, copyOf(lines, first, count), start_.value_or(position), lines.size()};
    return;
  }
  settle(lines);
  Pending& region = *pending_;
  // Inside the region already (a playback typing along its lines): nothing new to keep.
  if (first >= region.first && first + count <= region.first + region.count) return;
  // Widen the region to cover the new edit; lines outside it are still as
  // they were when the step began.
  std::size_t begin = std::min(region.first, first);
  std::size_t end = std::max(region.first + region.count, first + count);
  Lines original = slice(lines, begin, region.first);
  original.insert(original.end(), std::make_move_iterator(region.original.begin()),
                  std::make_move_iterator(region.original.end()));
  Lines tail = slice(lines, region.first + region.count, std::max(end, region.first + region.count));
  original.insert(original.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
  region.original = std::move(original);
  region.first = begin;
  region.count = end - begin;
  region.sizeBeforeLastEdit = lines.size();
}

UndoHistory::Lines UndoHistory::copyOf(const Lines& lines, std::size_t first, std::size_t count) {
  if (count != 1 || spare_.size() != 1) return slice(lines, first, first + count);
  spare_.front().assign(lines[first]);
  return std::move(spare_);
}

void UndoHistory::settle(const Lines& lines) {
  Pending& region = *pending_;
  // Whatever the last edit inserted or removed happened inside the region.
  auto grown = static_cast<std::ptrdiff_t>(lines.size()) - static_cast<std::ptrdiff_t>(region.sizeBeforeLastEdit);
  region.count = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(region.count) + grown);
  region.sizeBeforeLastEdit = lines.size();
}

// Drops the lines a step leaves as they were, at both ends; nullopt when it
// changed nothing.
std::optional<UndoHistory::Step> UndoHistory::trimmed(Step step) {
  std::size_t shorter = std::min(step.before.size(), step.after.size());
  std::size_t prefix = 0;
  while (prefix < shorter && step.before[prefix] == step.after[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < shorter - prefix &&
         step.before[step.before.size() - 1 - suffix] == step.after[step.after.size() - 1 - suffix])
    ++suffix;
  if (step.before.size() == step.after.size() && prefix + suffix == step.before.size()) return std::nullopt;
  dropEnds(step.before, prefix, suffix);
  dropEnds(step.after, prefix, suffix);
  step.first += prefix;
  return step;
}

// One step doing what `previous` and then `next` did; `lines` is the text
// after both.
std::optional<UndoHistory::Step> UndoHistory::compose(Step previous, Step next, const Lines& lines) {
  // Coordinates of the text between the two steps.
  const std::size_t previousEnd = previous.first + previous.after.size();
  const std::size_t nextEnd = next.first + next.before.size();
  const std::size_t begin = std::min(previous.first, next.first);
  const std::size_t end = std::max(previousEnd, nextEnd);
  const std::size_t nextAfterSize = next.after.size();  // next.after is moved out below
  if (previous.first == next.first && previousEnd == nextEnd) {
    // Both replaced the same lines (typing along one line): nothing lies
    // between them, and the two ends are taken over whole.
    previous.after = std::move(next.after);
    return trimmed(std::move(previous));
  }
  auto between = [&](std::size_t k) -> const std::string& {
    if (k >= next.first && k < nextEnd) return next.before[k - next.first];
    if (k >= previous.first && k < previousEnd) return previous.after[k - previous.first];
    // Untouched by both: as it is now.
    return lines[k < next.first ? k : k + nextAfterSize - next.before.size()];
  };
  Step step;
  step.first = begin;
  for (std::size_t k = begin; k < previous.first; ++k) step.before.push_back(between(k));
  step.before.insert(step.before.end(), std::make_move_iterator(previous.before.begin()),
                     std::make_move_iterator(previous.before.end()));
  for (std::size_t k = previousEnd; k < end; ++k) step.before.push_back(between(k));
  for (std::size_t k = begin; k < next.first; ++k) step.after.push_back(between(k));
  step.after.insert(step.after.end(), std::make_move_iterator(next.after.begin()),
                    std::make_move_iterator(next.after.end()));
  for (std::size_t k = nextEnd; k < end; ++k) step.after.push_back(between(k));
  return trimmed(std::move(step));
}

void UndoHistory::replace(Lines& lines, std::size_t first, std::size_t count, const Lines& with) {
  auto at = lines.begin() + static_cast<std::ptrdiff_t>(first);
  at = lines.erase(at, at + static_cast<std::ptrdiff_t>(count));
  lines.insert(at, with.begin(), with.end());
}

// Runs of typed characters join until a character follows a blank (a new
// word), the cursor went elsewhere, or any other action came between; the
// recorder's writes join while they stay on the line the last one wrote;
// the parts of one action that a write of the recorder split apart join again.
bool UndoHistory::extends(const Step& previous, const Step& next) const {
  return joins(previous, next.first, changesOneLine(next.before.size(), next.after.size()), next.positionBefore,
               next.tag);
}

bool UndoHistory::joins(const Step& previous, std::size_t first, bool oneLine, const TextPosition& positionBefore,
                        const StepTag& tag) {
  using Kind = StepTag::Kind;
  if (previous.tag.kind != tag.kind) return false;
  bool onPreviousLine = oneLine && first + 1 == previous.positionAfter.line;
  switch (tag.kind) {
    case Kind::typing:
      return onPreviousLine && tag.action == previous.tag.action + 1 && positionBefore == previous.positionAfter &&
             !(previous.tag.typedBlank && !tag.typedBlank);
    case Kind::recorderWrite:
      return onPreviousLine;
    case Kind::action:
      return tag.group == previous.tag.group;
  }
  return false;
}

// Typing along a line and the recorder writing its open line close a step
// on every keystroke: when the edits stayed on the one line the last step
// replaced, that step takes the line's new text in place (no new step, no
// allocation once its string has grown). The same outcome as composing.
bool UndoHistory::extendLastInPlace(const Lines& lines, const TextPosition& position, const StepTag& tag) {
  const Pending& region = *pending_;
  if (region.count != 1 || region.original.size() != 1 || undo_.empty() || !redo_.empty()) return false;
  Step& last = undo_.back();
  // The last step put this one line here, over one line or none (a line it inserted).
  if (last.first != region.first || last.before.size() > 1 || last.after.size() != 1) return false;
  const std::string& now = lines[region.first];
  if (now == region.original.front()) return false;  // nothing changed: the general path records nothing
  if (!joins(last, region.first, true, region.position, tag)) return false;
  if (last.before.size() == 1 && last.before.front() == now) {
    // Back where the step began: the two steps cancel.
    undo_.pop_back();
  } else {
    last.after.front().assign(now);
    last.positionAfter = position;
    const std::uint64_t group = last.tag.group;
    last.tag = tag;
    last.tag.group = group;
    last.state = nextState_++;
  }
  return true;
}

bool UndoHistory::closePending(const Lines& lines, const TextPosition& position, const StepTag& tag) {
  settle(lines);
  if (extendLastInPlace(lines, position, tag)) {
    spare_ = std::move(pending_->original);
    pending_.reset();
    if (savedPending_) {
      savedState_ = currentState();
      savedPending_ = false;
    }
    return true;
  }
  Pending region = std::move(*pending_);
  pending_.reset();
  Step edits;
  edits.first = region.first;
  edits.before = std::move(region.original);
  edits.after = slice(lines, region.first, region.first + region.count);
  std::optional<Step> next = trimmed(std::move(edits));
  bool recorded = false;
  if (next) {
    next->positionBefore = region.position;
    next->positionAfter = position;
    next->tag = tag;
    if (!undo_.empty() && redo_.empty() && extends(undo_.back(), *next)) {
      Step previous = std::move(undo_.back());
      undo_.pop_back();
      const TextPosition positionBefore = previous.positionBefore;
      const std::uint64_t group = previous.tag.group;
      std::optional<Step> both = compose(std::move(previous), std::move(*next), lines);
      if (both) {
        both->positionBefore = positionBefore;
        both->positionAfter = position;
        both->tag = tag;
        both->tag.group = group;
      }
      next = std::move(both);
    }
    if (next) push(std::move(*next));
    recorded = true;
  }
  if (savedPending_) {
    savedState_ = currentState();
    savedPending_ = false;
  }
  return recorded;
}

void UndoHistory::push(Step step) {
  redo_.clear();
  step.state = nextState_++;
  undo_.push_back(std::move(step));
  if (undo_.size() > kMaxSteps) undo_.pop_front();
}

std::optional<std::uint64_t> UndoHistory::undoGroup() const {
  if (undo_.empty()) return std::nullopt;
  return undo_.back().tag.group;
}

std::optional<std::uint64_t> UndoHistory::redoGroup() const {
  if (redo_.empty()) return std::nullopt;
  return redo_.back().tag.group;
}

bool UndoHistory::holdsUndo(std::uint64_t group) const {
  return std::any_of(undo_.begin(), undo_.end(), [group](const Step& step) { return step.tag.group == group; });
}

bool UndoHistory::holdsRedo(std::uint64_t group) const {
  return std::any_of(redo_.begin(), redo_.end(), [group](const Step& step) { return step.tag.group == group; });
}

std::optional<TextPosition> UndoHistory::undo(Lines& lines) {
  if (undo_.empty()) return std::nullopt;
  Step step = std::move(undo_.back());
  undo_.pop_back();
  replace(lines, step.first, step.after.size(), step.before);
  TextPosition position = step.positionBefore;
  redo_.push_back(std::move(step));
  return position;
}

std::optional<TextPosition> UndoHistory::redo(Lines& lines) {
  if (redo_.empty()) return std::nullopt;
  Step step = std::move(redo_.back());
  redo_.pop_back();
  replace(lines, step.first, step.before.size(), step.after);
  TextPosition position = step.positionAfter;
  undo_.push_back(std::move(step));
  return position;
}

void UndoHistory::markSaved() {
  savedState_ = currentState();
  savedPending_ = pending_.has_value();
}
