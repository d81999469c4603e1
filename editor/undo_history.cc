/*
 * Keeps undo and redo stacks of line-range replacements, found by comparing the text before an
 * action with the text after it. beforeEdit copies the text once per action, and close turns that
 * copy into a step or joins it to the last one. undo and redo apply a step to the caller's lines
 * and move it to the other stack. Steps hold plain line numbers, so they fit only the text they
 * were taken from: changes have to go through beforeEdit and close, or through undo and redo.
 */
#include "undo_history.hh"

#include <algorithm>

namespace {

using Lines = std::vector<std::string>;

Lines slice(const Lines& lines, std::size_t first, std::size_t end) {
  return Lines(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.begin() + static_cast<std::ptrdiff_t>(end));
}

bool changesOneLine(std::size_t before, std::size_t after) { return before == 1 && after == 1; }

}  // namespace

void UndoHistory::markStart(const TextPosition& position) {
  if (!pending_) start_ = position;
}

// Call this before the lines change. Only the first call of an action copies them; a later copy
// would lose the edits already made.
void UndoHistory::beforeEdit(const Lines& lines, const TextPosition& position) {
  if (!pending_) pending_ = Snapshot{lines, start_.value_or(position)};
}

std::optional<UndoHistory::Step> UndoHistory::difference(const Lines& from, const Lines& to) {
  std::size_t shorter = std::min(from.size(), to.size());
  std::size_t prefix = 0;
  while (prefix < shorter && from[prefix] == to[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < shorter - prefix && from[from.size() - 1 - suffix] == to[to.size() - 1 - suffix]) ++suffix;
  // The size test matters when lines were only added: from {a} to {a, b} the prefix covers all of
  // `from`, yet the texts differ.
  if (from.size() == to.size() && prefix + suffix == from.size()) return std::nullopt;
  Step step;
  step.first = prefix;
  step.before = slice(from, prefix, from.size() - suffix);
  step.after = slice(to, prefix, to.size() - suffix);
  return step;
}

void UndoHistory::replace(Lines& lines, std::size_t first, std::size_t count, const Lines& with) {
  auto at = lines.begin() + static_cast<std::ptrdiff_t>(first);
  // erase invalidates `at`, so the insertion must use the iterator it returns.
  at = lines.erase(at, at + static_cast<std::ptrdiff_t>(count));
  lines.insert(at, with.begin(), with.end());
}

// Runs of typed characters join until a character follows a blank (a new
// word), the cursor went elsewhere, or any other action came between; the
// recorder's writes join while they stay on the line the last one wrote;
// the parts of one action that a write of the recorder split apart join again.
bool UndoHistory::extends(const Step& previous, const Step& next) const {
  using Kind = StepTag::Kind;
  if (previous.tag.kind != next.tag.kind) return false;
  bool onPreviousLine = changesOneLine(next.before.size(), next.after.size()) &&
                        next.first + 1 == previous.positionAfter.line;
  switch (next.tag.kind) {
    case Kind::typing:
      return onPreviousLine && next.tag.action == previous.tag.action + 1 &&
             next.positionBefore == previous.positionAfter && !(previous.tag.typedBlank && !next.tag.typedBlank);
    case Kind::recorderWrite:
      return onPreviousLine;
    case Kind::action:
      return next.tag.group == previous.tag.group;
  }
  return false;
}

bool UndoHistory::close(const Lines& lines, const TextPosition& position, const StepTag& tag) {
  // Reset even when nothing was edited, so that this start does not leak into the next action.
  start_.reset();
  if (!pending_) return false;
  Snapshot before = std::move(*pending_);
  pending_.reset();
  std::optional<Step> next = difference(before.lines, lines);
  bool recorded = false;
  if (next) {
    next->positionBefore = before.position;
    next->positionAfter = position;
    next->tag = tag;
    if (!undo_.empty() && redo_.empty() && extends(undo_.back(), *next)) {
      // Rebuild the text before the last step and take one difference over both.
      Step previous = std::move(undo_.back());
      undo_.pop_back();
      // before.lines is the text the previous step left, so putting its old lines back gives the
      // text before both steps.
      replace(before.lines, previous.first, previous.after.size(), previous.before);
      next = difference(before.lines, lines);
      if (next) {
        next->positionBefore = previous.positionBefore;
        next->positionAfter = position;
        next->tag = tag;
        // The group comes from the first part; the rest of the tag is the newest, which the next
        // call of extends compares.
        next->tag.group = previous.tag.group;
      }
    }
    // Two joined changes can cancel out, as x to y and back to x. The old step is then gone,
    // nothing replaces it, and the result is still true.
    if (next) push(std::move(*next));
    recorded = true;
  }
  // A save made during the action takes the state number the action ends with, known only now.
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

// Takes back one step, not a whole group; undoGroup tells whether the next step belongs to the
// same group.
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
  // Not through push, which would clear the remaining redo steps and give this one a new state
  // number.
  undo_.push_back(std::move(step));
  return position;
}

void UndoHistory::markSaved() {
  savedState_ = currentState();
  savedPending_ = pending_.has_value();
}
