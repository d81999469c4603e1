// The undo history's steps, in one file past 500 lines: line steps, in-line
// byte steps, reorder steps (the order and the dropped lines only), the
// recorder's lines folded into small notes, the folding of an edit into
// the step before it, a run's steps folded into one, and a run's marks
// made into the steps closing each event would have made all work on the
// same private notes of a step and of the pending change; a rule for one
// kind is only right beside the rules for the others.
#include "editor/model/undo_history.hh"

#include <algorithm>
#include <span>
#include <string_view>

namespace {

using Lines = std::vector<std::string>;

bool changesOneLine(std::size_t before, std::size_t after) { return before == 1 && after == 1; }

// Erases in place: the lines kept are moved, not copied.
void dropEnds(Lines& lines, std::size_t prefix, std::size_t suffix) {
  lines.erase(lines.end() - static_cast<std::ptrdiff_t>(suffix), lines.end());
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(prefix));
}

}  // namespace

void UndoHistory::beforeEdit(const LineStore& lines, const TextPosition& position, std::size_t first,
                             std::size_t count) {
  first = std::min(first, lines.size());
  count = std::min(count, lines.size() - first);
  if (run_) eventLines(lines, first, count);
  wholeLines(lines, position, first, count);
}

void UndoHistory::wholeLines(const LineStore& lines, const TextPosition& position, std::size_t first,
                             std::size_t count) {
  if (pending_ && pending_->inLine) pendingToLines(lines);
  if (pending_ && pending_->reorder) reorderToLines(lines);
  if (!pending_) {
    beginWith(lines.size(), position, first, copyOf(lines, first, count));
    return;
  }
  widen(*pending_, lines, first, count);
}

void UndoHistory::eventLines(const LineStore& lines, std::size_t first, std::size_t count) {
  RunMarks& run = *run_;
  if (run.currentIsWhole) return;
  if (!run.currentBegun) {
    Pending& change = run.begin().change;
    change.first = first;
    change.count = count;
    change.original = lines.copy(first, first + count);
    change.position = run.nextStart;
    change.sizeBeforeLastEdit = lines.size();
    return;
  }
  Pending& change = run.at(run.ended).change;
  if (change.inLine) inLineToLines(change, lines);
  widen(change, lines, first, count);
}

void UndoHistory::eventBytes(const LineStore& lines, std::size_t index, std::size_t at, std::size_t removed) {
  RunMarks& run = *run_;
  if (run.currentIsWhole) return;
  if (!run.currentBegun) {
    Pending& change = run.begin().change;
    change.first = index;
    change.count = 1;
    change.position = run.nextStart;
    change.sizeBeforeLastEdit = lines.size();
    change.inLine = true;
  } else if (Pending& change = run.at(run.ended).change; !change.inLine || change.first != index) {
    eventLines(lines, index, 1);
    return;
  }
  widenBytes(run.at(run.ended).change, lines[index], at, removed);
}

void UndoHistory::endMarks() {
  spareSlots_ = std::move(run_->slots);
  run_.reset();
  // What the events kept is in the steps now, or gone with the run; a few
  // slots stay for the next run, not the whole ring a long run filled.
  if (spareSlots_.size() > kSpareSlots) {
    spareSlots_.resize(kSpareSlots);
    spareSlots_.shrink_to_fit();
  }
  for (MarkedEvent& slot : spareSlots_) {
    Lines().swap(slot.change.original);
    std::string().swap(slot.change.was);
  }
}

UndoHistory::MarkedEvent& UndoHistory::RunMarks::begin() {
  if (ended == kMarkedEvents) {
    // Its edits stay in the pending change; an UNDO inside the run takes them back with the others forgotten.
    forgotten = std::pair(at(0).tag, at(0).after);
    oldest = (oldest + 1) & (kMarkedEvents - 1);
    --ended;
  }
  const std::size_t index = (oldest + ended) & (kMarkedEvents - 1);
  if (index == slots.size()) slots.emplace_back();
  MarkedEvent& slot = slots[index];
  Pending& change = slot.change;
  change.original.clear();
  change.was.clear();
  change.reorder.reset();
  change.inLine = false;
  change.changedBytes = false;
  change.offset = 0;
  change.tail = 0;
  slot.isWhole = false;
  currentBegun = true;
  return slot;
}

void UndoHistory::endEvent(const LineStore& lines, const TextPosition& position, const StepTag& tag) {
  RunMarks& run = *run_;
  if (run.currentIsWhole) run.begin().isWhole = true;
  if (run.currentBegun) {
    MarkedEvent& event = run.at(run.ended);
    if (!event.isWhole) settleRegion(event.change, lines);
    event.after = position;
    event.tag = tag;
    ++run.ended;
  }
  run.currentBegun = false;
  run.currentIsWhole = false;
  run.nextStart = position;
}

void UndoHistory::mark(LineStore& lines, const TextPosition& position, const StepTag& tag) {
  if (!pending_) {
    start_ = position;
    // Steps an UNDO inside the run made of its marks are folded as they were closed.
    compactRun(lines);
    return;
  }
  if (!run_) {
    run_ = std::make_unique<RunMarks>();
    run_->slots = std::move(spareSlots_);
    run_->currentIsWhole = true;
  }
  endEvent(lines, position, tag);
}

// The marked events become the steps that closing each would have made: the
// text is taken back event by event to before the oldest one kept (what
// each put there kept on the way), then each is done again and closed.
bool UndoHistory::closeMarked(LineStore& lines, const TextPosition& position, const StepTag& tag) {
  endEvent(lines, position, tag);
  std::unique_ptr<RunMarks> run = std::move(run_);
  struct GiveBack {
    UndoHistory& history;
    std::unique_ptr<RunMarks>& run;
    ~GiveBack() {
      history.run_ = std::move(run);
      history.endMarks();
    }
  } giveBack{*this, run};
  const std::size_t ended = run->ended;
  if (ended == 0) return closePending(lines, position, tag);
  if (ended == 1 && run->at(0).isWhole && !run->forgotten) return closePending(lines, run->at(0).after, run->at(0).tag);
  Pending whole = std::move(*pending_);
  pending_.reset();
  if (whole.inLine) {
    inLineToLines(whole, lines);
  } else {
    settleRegion(whole, lines);
    if (whole.reorder) {
      whole.original = whole.reorder->original([&](std::size_t i) { return lines[whole.first + i]; });
      whole.reorder.reset();
    }
  }
  // Walked back, newest first; the lines the event with the whole's lines began with are those.
  auto grownBy = [](const MarkedEvent& event) {
    const Pending& change = event.change;
    return event.isWhole || change.inLine
               ? 0LL
               : static_cast<long long>(change.count) - static_cast<long long>(change.original.size());
  };
  long long grown = 0;
  std::vector<Lines> put(ended);
  for (std::size_t i = ended; i-- > 0;) {
    const MarkedEvent& event = run->at(i);
    const Pending& change = event.change;
    if (event.isWhole) {
      const auto count = static_cast<std::size_t>(static_cast<long long>(whole.count) - grown);
      put[i] = lines.copy(whole.first, whole.first + count);
      lines.replace(whole.first, count, std::span<const std::string>(whole.original));
    } else if (change.inLine) {
      if (!change.changedBytes) continue;
      std::string_view line = lines[change.first];
      put[i].emplace_back(line.substr(change.offset, line.size() - change.tail - change.offset));
      lines.edit(change.first).replace(change.offset, put[i].front().size(), change.was);
    } else {
      put[i] = lines.copy(change.first, change.first + change.count);
      lines.replace(change.first, change.count, std::span<const std::string>(change.original));
    }
    grown += grownBy(event);
  }
  bool recorded = false;
  if (run->forgotten) {
    // What the events before those did, as one step.
    Step older;
    older.first = whole.first;
    older.before = std::move(whole.original);
    older.after =
        lines.copy(whole.first, whole.first + static_cast<std::size_t>(static_cast<long long>(whole.count) - grown));
    if (std::optional<Step> step = trimmed(std::move(older))) {
      step->setPositionBefore(whole.position);
      step->setPositionAfter(run->forgotten->second);
      step->tag = run->forgotten->first;
      push(std::move(*step));
      recorded = true;
    }
  }
  for (std::size_t i = 0; i < ended; ++i) {
    MarkedEvent& event = run->at(i);
    Pending change = std::move(event.change);
    if (event.isWhole) {
      lines.replace(whole.first, whole.original.size(), std::span<const std::string>(put[i]));
      change.first = whole.first;
      change.count = put[i].size();
      change.original = std::move(whole.original);
      change.position = whole.position;
    } else if (change.inLine) {
      if (change.changedBytes) lines.edit(change.first).replace(change.offset, change.was.size(), put[i].front());
    } else {
      lines.replace(change.first, change.original.size(), std::span<const std::string>(put[i]));
    }
    change.sizeBeforeLastEdit = lines.size();
    pending_ = std::move(change);
    recorded = closePending(lines, event.after, event.tag) || recorded;
  }
  return recorded;
}

void UndoHistory::widen(Pending& region, const LineStore& lines, std::size_t first, std::size_t count) {
  settleRegion(region, lines);
  // Inside the region already (a playback typing along its lines): nothing new to keep.
  if (first >= region.first && first + count <= region.first + region.count) return;
  // Widen the region to cover the new edit; lines outside it are still as
  // they were when the step began.
  std::size_t begin = std::min(region.first, first);
  std::size_t end = std::max(region.first + region.count, first + count);
  if (begin == region.first) {
    // Growing at its end only (a run going down the file): the copy grows in place.
    Lines tail = lines.copy(region.first + region.count, end);
    region.original.insert(region.original.end(), std::make_move_iterator(tail.begin()),
                           std::make_move_iterator(tail.end()));
    region.count = end - begin;
    region.sizeBeforeLastEdit = lines.size();
    return;
  }
  Lines original = lines.copy(begin, region.first);
  original.insert(original.end(), std::make_move_iterator(region.original.begin()),
                  std::make_move_iterator(region.original.end()));
  Lines tail = lines.copy(region.first + region.count, std::max(end, region.first + region.count));
  original.insert(original.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
  region.original = std::move(original);
  region.first = begin;
  region.count = end - begin;
  region.sizeBeforeLastEdit = lines.size();
}

void UndoHistory::beforeBytes(const LineStore& lines, const TextPosition& position, std::size_t index, std::size_t at,
                              std::size_t removed) {
  if (!pending_) {
    Pending region;
    region.first = index;
    region.count = 1;
    region.position = start_.value_or(position);
    region.sizeBeforeLastEdit = lines.size();
    region.inLine = true;
    pending_ = std::move(region);
  } else {
    if (run_) eventBytes(lines, index, at, removed);
    if (!pending_->inLine || pending_->first != index) {
      // Another line, or lines copied whole already: the line-wise region covers it.
      wholeLines(lines, position, index, 1);
      return;
    }
  }
  widenBytes(*pending_, lines[index], at, removed);
}

void UndoHistory::widenBytes(Pending& region, std::string_view line, std::size_t at, std::size_t removed) {
  if (!region.changedBytes) {
    region.changedBytes = true;
    region.offset = at;
    region.tail = line.size() - at - removed;
    region.was.assign(line, at, removed);
    return;
  }
  // Widen the changed bytes to cover this edit too; the bytes outside them
  // are still as they were. The tail counts from the end, so it holds
  // whatever the edit inserts.
  const std::size_t end = line.size() - region.tail;
  if (at < region.offset) {
    region.was.insert(0, line, at, region.offset - at);
    region.offset = at;
  }
  if (at + removed > end) {
    region.was.append(line, end, at + removed - end);
    region.tail = line.size() - at - removed;
  }
}

void UndoHistory::pendingToLines(const LineStore& lines) { inLineToLines(*pending_, lines); }

void UndoHistory::inLineToLines(Pending& region, const LineStore& lines) {
  std::string_view line = lines[region.first];
  std::string original;
  if (region.changedBytes) {
    original.reserve(region.offset + region.was.size() + region.tail);
    original.append(line, 0, region.offset).append(region.was).append(line, line.size() - region.tail);
  } else {
    original = line;
  }
  region.original.clear();
  region.original.push_back(std::move(original));
  region.inLine = false;
  region.changedBytes = false;
  region.was.clear();
  region.sizeBeforeLastEdit = lines.size();
}

void UndoHistory::beginWith(std::size_t lineCount, const TextPosition& position, std::size_t first, Lines original) {
  Pending region;
  region.first = first;
  region.count = original.size();
  region.original = std::move(original);
  region.position = start_.value_or(position);
  region.sizeBeforeLastEdit = lineCount;
  pending_ = std::move(region);
}

void UndoHistory::beforeReorder(const LineStore& lines, const TextPosition& position, std::size_t first,
                                std::size_t count, std::span<const std::uint32_t> order) {
  if (pending_) {
    beforeEdit(lines, position, first, count);
    return;
  }
  first = std::min(first, lines.size());
  count = std::min(count, lines.size() - first);
  // As the store takes the order: an index past the range or named again is left out.
  std::vector<std::uint32_t> kept;
  kept.reserve(std::min(order.size(), count));
  std::vector<bool> taken(count);
  for (std::uint32_t index : order) {
    if (index >= count || taken[index]) continue;
    taken[index] = true;
    kept.push_back(index);
  }
  beforeRecomposing(lines, position, first, count, kept);
}

void UndoHistory::beforeRecomposing(const LineStore& lines, const TextPosition& position, std::size_t first,
                                    std::size_t count, std::span<const std::uint32_t> order) {
  if (pending_) {
    beforeEdit(lines, position, first, count);
    return;
  }
  auto reorder = std::make_unique<Reorder>();
  reorder->count = count;
  reorder->order.assign(order.begin(), order.end());
  std::vector<bool> taken(count);
  std::size_t kept = 0;
  for (std::uint32_t index : order) {
    if (index >= count || taken[index]) continue;
    taken[index] = true;
    ++kept;
  }
  reorder->droppedAt.reserve(count - kept);
  reorder->dropped.reserve(count - kept);
  for (std::size_t k = 0; k < count; ++k) {
    if (taken[k]) continue;
    reorder->droppedAt.push_back(static_cast<std::uint32_t>(k));
    reorder->dropped.emplace_back(lines[first + k]);
  }
  Pending region;
  region.first = first;
  region.count = count;
  region.position = start_.value_or(position);
  region.sizeBeforeLastEdit = lines.size();
  region.reorder = std::move(reorder);
  pending_ = std::move(region);
}

template <typename After>
UndoHistory::Lines UndoHistory::Reorder::original(After after) const {
  Lines lines(count);
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] < count) lines[order[i]] = std::string(after(i));
  for (std::size_t j = 0; j < droppedAt.size(); ++j) lines[droppedAt[j]] = dropped[j];
  return lines;
}

std::vector<std::uint32_t> UndoHistory::Reorder::inverse() const {
  std::vector<std::uint32_t> back(count);
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] < count) back[order[i]] = static_cast<std::uint32_t>(i);
  for (std::size_t j = 0; j < droppedAt.size(); ++j) back[droppedAt[j]] = static_cast<std::uint32_t>(order.size() + j);
  return back;
}

void UndoHistory::reorderToLines(const LineStore& lines) {
  settle(lines);
  Pending& region = *pending_;
  region.original = region.reorder->original([&](std::size_t i) { return lines[region.first + i]; });
  region.reorder.reset();
}

bool UndoHistory::closeReorder(const TextPosition& position, const StepTag& tag) {
  Pending region = std::move(*pending_);
  pending_.reset();
  const Reorder& reorder = *region.reorder;
  bool same = reorder.dropped.empty() && reorder.addedCount() == 0;
  for (std::size_t i = 0; same && i < reorder.order.size(); ++i) same = reorder.order[i] == i;
  if (same) return false;
  Step step;
  step.first = region.first;
  step.rareParts().reorder = std::move(region.reorder);
  step.setPositionBefore(region.position);
  step.setPositionAfter(position);
  step.tag = tag;
  push(std::move(step));
  return true;
}

UndoHistory::Lines UndoHistory::copyOf(const LineStore& lines, std::size_t first, std::size_t count) {
  if (count != 1 || spare_.size() != 1) return lines.copy(first, first + count);
  spare_.front().assign(lines[first]);
  return std::move(spare_);
}

void UndoHistory::settle(const LineStore& lines) { settleRegion(*pending_, lines); }

void UndoHistory::settleRegion(Pending& region, const LineStore& lines) {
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
std::optional<UndoHistory::Step> UndoHistory::compose(Step previous, Step next, const LineStore& lines) {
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
  if (previous.first <= next.first && next.first <= previousEnd) {
    // `next` begins inside or just after what `previous` put there (a run
    // going down a file): `previous` takes it in place, so a run of many
    // steps costs the lines each one changed, not the lines of all before it.
    const auto at = static_cast<std::ptrdiff_t>(next.first - previous.first);
    const auto replaced = static_cast<std::ptrdiff_t>(std::min(nextEnd, previousEnd) - next.first);
    if (nextEnd > previousEnd)
      previous.before.insert(
          previous.before.end(),
          std::make_move_iterator(next.before.end() - static_cast<std::ptrdiff_t>(nextEnd - previousEnd)),
          std::make_move_iterator(next.before.end()));
    auto from = previous.after.erase(previous.after.begin() + at, previous.after.begin() + at + replaced);
    previous.after.insert(from, std::make_move_iterator(next.after.begin()), std::make_move_iterator(next.after.end()));
    return trimmed(std::move(previous));
  }
  auto between = [&](std::size_t k) -> std::string_view {
    if (k >= next.first && k < nextEnd) return next.before[k - next.first];
    if (k >= previous.first && k < previousEnd) return previous.after[k - previous.first];
    // Untouched by both: as it is now.
    return lines[k < next.first ? k : k + nextAfterSize - next.before.size()];
  };
  Step step;
  step.first = begin;
  for (std::size_t k = begin; k < previous.first; ++k) step.before.emplace_back(between(k));
  step.before.insert(step.before.end(), std::make_move_iterator(previous.before.begin()),
                     std::make_move_iterator(previous.before.end()));
  for (std::size_t k = previousEnd; k < end; ++k) step.before.emplace_back(between(k));
  for (std::size_t k = begin; k < next.first; ++k) step.after.emplace_back(between(k));
  step.after.insert(step.after.end(), std::make_move_iterator(next.after.begin()),
                    std::make_move_iterator(next.after.end()));
  for (std::size_t k = nextEnd; k < end; ++k) step.after.emplace_back(between(k));
  return trimmed(std::move(step));
}

// Runs of typed characters join until a character follows a blank (a new
// word), the cursor went elsewhere, or any other action came between; the
// recorder's writes join while they stay on the line the last one wrote;
// the parts of one action that a write of the recorder split apart join again.
bool UndoHistory::extends(const Step& previous, const Step& next) const {
  return joins(previous, next.first, next.inLine || changesOneLine(next.before.size(), next.after.size()),
               next.positionBefore(), next.tag);
}

bool UndoHistory::joins(const Step& previous, std::size_t first, bool oneLine, const TextPosition& positionBefore,
                        const StepTag& tag) {
  using Kind = StepTag::Kind;
  // A playback or macro run does not join what came before or after it.
  if (previous.tag.kind != tag.kind || previous.tag.replay != tag.replay) return false;
  bool onPreviousLine = oneLine && first + 1 == previous.cursorAfter.line;
  switch (tag.kind) {
    case Kind::typing:
      return onPreviousLine && tag.action == previous.tag.action + 1 && positionBefore == previous.positionAfter() &&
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
bool UndoHistory::extendLastInPlace(const LineStore& lines, const TextPosition& position, const StepTag& tag) {
  const Pending& region = *pending_;
  if (region.count != 1 || region.original.size() != 1 || undo_.empty() || !redo_.empty()) return false;
  Step& last = undo_.back();
  // The last step put this one line here, over one line or none (a line it inserted).
  if (last.first != region.first || last.before.size() > 1 || last.afterSize() != 1) return false;
  std::string_view now = lines[region.first];
  if (now == region.original.front()) return false;  // nothing changed: the general path records nothing
  if (!joins(last, region.first, true, region.position, tag)) return false;
  if (last.before.size() == 1 && last.before.front() == now) {
    // Back where the step began: the two steps cancel.
    popLast();
  } else {
    if (!last.inserted) last.after.front().assign(now);
    last.setPositionAfter(position);
    const std::uint64_t group = last.tag.group;
    last.tag = tag;
    last.tag.group = group;
    last.state = nextState_++;
  }
  return true;
}

bool UndoHistory::trimBytes(ByteEdit& edit) {
  std::string_view removed = edit.removed;
  std::string_view inserted = edit.inserted;
  std::size_t shorter = std::min(removed.size(), inserted.size());
  std::size_t prefix = 0;
  while (prefix < shorter && removed[prefix] == inserted[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < shorter - prefix && removed[removed.size() - 1 - suffix] == inserted[inserted.size() - 1 - suffix])
    ++suffix;
  if (removed.size() == inserted.size() && prefix + suffix == removed.size()) return false;
  edit.removed.erase(edit.removed.size() - suffix).erase(0, prefix);
  edit.inserted.erase(edit.inserted.size() - suffix).erase(0, prefix);
  edit.offset += prefix;
  return true;
}

bool UndoHistory::foldBytes(ByteEdit& last, const ByteEdit& next, std::string_view now) {
  // Offsets in the line between the two edits: `last` put its inserted bytes
  // at [last.offset, lastEnd), `next` then replaced [next.offset, nextEnd).
  const std::size_t lastEnd = last.offset + last.inserted.size();
  if (last.removed.empty() && next.removed.empty() && next.offset == lastEnd) {
    // Typing along: the text grows at the end of what the step put in, and
    // nothing it removed can come back.
    last.inserted.append(next.inserted);
    return true;
  }
  const std::size_t nextEnd = next.offset + next.removed.size();
  const std::size_t begin = std::min(last.offset, next.offset);
  const std::size_t end = std::max(lastEnd, nextEnd);
  // The line between the two edits over [from, to) (outside `last`'s bytes):
  // `next` removed some of it; the rest stands in the line now.
  auto between = [&](std::string& out, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to;) {
      if (k < next.offset) {
        std::size_t stop = std::min(to, next.offset);
        out.append(now, k, stop - k);
        k = stop;
      } else if (k < nextEnd) {
        std::size_t stop = std::min(to, nextEnd);
        out.append(next.removed, k - next.offset, stop - k);
        k = stop;
      } else {
        out.append(now, k - next.removed.size() + next.inserted.size(), to - k);
        k = to;
      }
    }
  };
  ByteEdit both;
  both.offset = begin;
  between(both.removed, begin, last.offset);
  both.removed.append(last.removed);
  between(both.removed, lastEnd, end);
  both.inserted.assign(now, begin, end - next.removed.size() + next.inserted.size() - begin);
  if (!trimBytes(both)) return false;
  last = std::move(both);
  return true;
}

void UndoHistory::stepToLines(Step& step, std::string_view lineAfter) {
  const ByteEdit& bytes = step.bytes;
  std::string before;
  before.reserve(lineAfter.size() - bytes.inserted.size() + bytes.removed.size());
  before.append(lineAfter, 0, bytes.offset)
      .append(bytes.removed)
      .append(lineAfter, bytes.offset + bytes.inserted.size());
  step.before.assign(1, std::move(before));
  step.after.assign(1, std::string(lineAfter));
  step.inLine = false;
  step.bytes = {};
}

// The in-line counterpart of the path below: the step keeps the bytes that
// changed, and joins the step before it by folding those bytes into it.
bool UndoHistory::closeInLine(const LineStore& lines, const TextPosition& position, const StepTag& tag) {
  // Taken apart rather than moved whole: this runs once per document at every host call.
  Pending& region = *pending_;
  const bool changed = region.changedBytes;
  const std::size_t index = region.first;
  const std::size_t tail = region.tail;
  const TextPosition positionBefore = region.position;
  ByteEdit edit{region.offset, std::move(region.was), {}};
  pending_.reset();
  if (!changed) return false;
  std::string_view now = lines[index];
  edit.inserted.assign(now, edit.offset, now.size() - tail - edit.offset);
  // A typed character that replaced the same character changed no text, but
  // it is a step of the typing as any other (a macro types it in the same
  // command as its neighbours), kept with the bytes it replaced.
  const bool typedOver = (tag.kind == StepTag::Kind::typing || tag.typedText) && position.line == positionBefore.line &&
                         position.column > positionBefore.column;
  if (!trimBytes(edit) && !typedOver) return false;
  auto step = [&] {
    Step next;
    next.first = index;
    next.inLine = true;
    next.bytes = std::move(edit);
    next.setPositionBefore(positionBefore);
    next.setPositionAfter(position);
    next.tag = tag;
    return next;
  };
  if (undo_.empty() || !redo_.empty() || !joins(undo_.back(), index, true, positionBefore, tag)) {
    push(step());
    return true;
  }
  Step& last = undo_.back();
  auto takeOver = [&] {
    last.setPositionAfter(position);
    const std::uint64_t group = last.tag.group;
    last.tag = tag;
    last.tag.group = group;
    last.state = nextState_++;
  };
  if (last.inLine && last.first == index) {
    if (foldBytes(last.bytes, edit, now))
      takeOver();
    else
      popLast();  // back where the step began: the two cancel
    return true;
  }
  if (!last.inLine && last.first == index && last.before.size() <= 1 && last.afterSize() == 1) {
    // The last step put this one line here: it takes the line's new text.
    if (last.before.size() == 1 && last.before.front() == now) {
      popLast();
    } else {
      if (!last.inserted) last.after.front().assign(now);
      takeOver();
    }
    return true;
  }
  // Steps over other lines: composed line by line.
  Step next = step();
  stepToLines(next, now);
  joinLast(std::move(next), lines, position, tag);
  return true;
}

void UndoHistory::joinLast(Step next, const LineStore& lines, const TextPosition& position, const StepTag& tag) {
  Step previous = popLast();
  // A line as it stood between the two steps.
  auto between = [&](std::size_t k) -> std::string_view {
    return k >= next.first && k < next.first + next.before.size()
               ? std::string_view(next.before[k - next.first])
               : lines[k < next.first ? k : k + next.after.size() - next.before.size()];
  };
  if (previous.inLine) {
    stepToLines(previous, between(previous.first));
  } else if (previous.inserted) {
    previous.after.assign(1, std::string(between(previous.first)));
    previous.inserted = false;
  } else if (const Reorder* reorder = previous.reordered()) {
    // Composed as the lines it replaced and put there.
    auto after = [&](std::size_t i) { return between(previous.first + i); };
    previous.before = reorder->original(after);
    for (std::size_t i = 0; i < reorder->order.size(); ++i) previous.after.emplace_back(after(i));
    previous.rare->reorder.reset();
  }
  const TextPosition positionBefore = previous.positionBefore();
  const std::uint64_t group = previous.tag.group;
  std::optional<Step> both = compose(std::move(previous), std::move(next), lines);
  if (!both) return;
  both->setPositionBefore(positionBefore);
  both->setPositionAfter(position);
  both->tag = tag;
  both->tag.group = group;
  push(std::move(*both));
}

void UndoHistory::afterClose() {
  if (savedPending_) {
    savedState_ = currentState();
    savedPending_ = false;
  }
}

bool UndoHistory::closePending(const LineStore& lines, const TextPosition& position, const StepTag& tag) {
  if (pending_->inLine) {
    bool recorded = closeInLine(lines, position, tag);
    afterClose();
    return recorded;
  }
  settle(lines);
  if (pending_->reorder) {
    // On its own, the step keeps the order; joining the last step, it is composed as lines.
    if (undo_.empty() || !redo_.empty() || !joins(undo_.back(), pending_->first, false, pending_->position, tag)) {
      bool recorded = closeReorder(position, tag);
      afterClose();
      return recorded;
    }
    reorderToLines(lines);
  }
  if (extendLastInPlace(lines, position, tag)) {
    spare_ = std::move(pending_->original);
    pending_.reset();
    afterClose();
    return true;
  }
  Pending region = std::move(*pending_);
  pending_.reset();
  Step edits;
  edits.first = region.first;
  edits.before = std::move(region.original);
  edits.after = lines.copy(region.first, region.first + region.count);
  std::optional<Step> next = trimmed(std::move(edits));
  bool recorded = false;
  if (next) {
    next->setPositionBefore(region.position);
    next->setPositionAfter(position);
    next->tag = tag;
    if (!undo_.empty() && redo_.empty() && extends(undo_.back(), *next))
      joinLast(std::move(*next), lines, position, tag);
    else
      push(std::move(*next));
    recorded = true;
  }
  afterClose();
  return recorded;
}

void UndoHistory::Step::keep(const TextPosition& position, Cursor& cursor, Full full) {
  cursor = {position.line, position.column};
  if (position != TextPosition{position.line, position.column})
    rareParts().*full = position;
  else if (rare)
    (*rare).*full = std::nullopt;
}

void UndoHistory::dropInsertedCopy(Step& step) {
  if (step.inLine || !step.before.empty() || step.after.size() != 1) return;
  Lines().swap(step.after);
  step.inserted = true;
}

void UndoHistory::push(Step step) {
  redo_.clear();
  const bool firstOfReplay = step.tag.replay != 0 && (undo_.empty() || undo_.back().tag.replay != step.tag.replay);
  if (firstOfReplay && replayStart_ && replayStart_->first == step.tag.replay)
    step.rareParts().replayStart = replayStart_->second;
  dropInsertedCopy(step);
  step.state = nextState_++;
  stack(std::move(step));
}

bool UndoHistory::follows(const Step& run, const Step& step) {
  using Kind = StepTag::Kind;
  auto recorderLine = [](const Step& s) {
    return s.inserted && s.tag.kind == Kind::recorderWrite && s.tag.replay == 0;
  };
  if (!recorderLine(run) || !recorderLine(step) || step.rare || step.tag.typedBlank || step.tag.typedText) return false;
  const std::size_t folded = run.folded() ? run.folded()->size() : 0;
  // The lines of a run end without a block, as the notes of its lines cannot hold one.
  if (folded == 0 && run.rare && run.rare->after) return false;
  const Cursor end = folded ? run.folded()->back().cursorAfter : run.cursorAfter;
  return step.first == run.first + folded + 1 && step.cursorBefore == end;
}

void UndoHistory::stack(Step step) {
  if (undo_.size() >= 2 && follows(undo_[undo_.size() - 2], undo_.back())) {
    const Step& last = undo_.back();
    auto& appended = undo_[undo_.size() - 2].rareParts().appended;
    if (!appended) appended = std::make_unique<std::deque<Appended>>();
    appended->push_back({last.cursorAfter, last.tag.group, last.tag.action, last.state});
    undo_.pop_back();  // a recorder's line: an action of its own, now counted as folded
    --actions_;
    ++folded_;
  }
  const bool starts = startsAction(undo_.empty() ? nullptr : &undo_.back(), step);
  if (starts) ++actions_;
  runSteps_ = step.tag.replay == 0 ? 0 : starts ? 1 : runSteps_ + 1;
  undo_.push_back(std::move(step));
  while (actionCount() > kMaxActions) dropOldest();
}

UndoHistory::Step UndoHistory::popLast() {
  Step step = std::move(undo_.back());
  undo_.pop_back();
  if (startsAction(undo_.empty() ? nullptr : &undo_.back(), step)) --actions_;
  if (runSteps_ > 0) --runSteps_;
  if (undo_.empty() || !undo_.back().folded() || undo_.back().folded()->empty()) return step;
  // The last line folded into the run is the last step again.
  std::deque<Appended>& appended = *undo_.back().folded();
  const Appended line = appended.back();
  appended.pop_back();
  --folded_;
  Step unfolded;
  unfolded.first = undo_.back().first + appended.size() + 1;
  unfolded.inserted = true;
  unfolded.cursorBefore = appended.empty() ? undo_.back().cursorAfter : appended.back().cursorAfter;
  unfolded.cursorAfter = line.cursorAfter;
  unfolded.tag.kind = StepTag::Kind::recorderWrite;
  unfolded.tag.group = line.group;
  unfolded.tag.action = line.action;
  unfolded.state = line.state;
  ++actions_;
  undo_.push_back(std::move(unfolded));
  return step;
}

void UndoHistory::dropOldest() {
  Step& oldest = undo_.front();
  if (!oldest.folded() || oldest.folded()->empty()) {
    // A run goes whole: the text at the bottom of the history is never one
    // from the middle of a playback or a macro.
    const std::uint64_t replay = oldest.tag.replay;
    do {
      baseState_ = undo_.front().state;
      undo_.pop_front();
    } while (replay != 0 && !undo_.empty() && undo_.front().tag.replay == replay);
    --actions_;
    return;
  }
  baseState_ = oldest.state;
  // The run's first line is forgotten; the line folded after it heads the run.
  const Appended next = oldest.folded()->front();
  oldest.folded()->pop_front();
  --folded_;
  oldest.first += 1;
  oldest.cursorBefore = oldest.cursorAfter;
  oldest.cursorAfter = next.cursorAfter;
  oldest.rare->before.reset();
  oldest.tag = {};
  oldest.tag.kind = StepTag::Kind::recorderWrite;
  oldest.tag.group = next.group;
  oldest.tag.action = next.action;
  oldest.state = next.state;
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
  return std::any_of(undo_.begin(), undo_.end(), [group](const Step& step) {
    return step.tag.group == group ||
           (step.folded() && std::any_of(step.folded()->begin(), step.folded()->end(),
                                         [group](const Appended& line) { return line.group == group; }));
  });
}

bool UndoHistory::holdsUndoReplay(std::uint64_t replay) const {
  // A folded line is of no replay, as the run it is in.
  return std::any_of(undo_.begin(), undo_.end(), [replay](const Step& step) { return step.tag.replay == replay; });
}

bool UndoHistory::holdsRedoReplay(std::uint64_t replay) const {
  return std::any_of(redo_.begin(), redo_.end(), [replay](const Step& step) { return step.tag.replay == replay; });
}

bool UndoHistory::holdsRedo(std::uint64_t group) const {
  return std::any_of(redo_.begin(), redo_.end(), [group](const Step& step) { return step.tag.group == group; });
}

std::optional<TextPosition> UndoHistory::undo(LineStore& lines, bool wholeReplay) {
  if (undo_.empty()) return std::nullopt;
  Step step = popLast();
  applyBackwards(step, lines);
  TextPosition position =
      wholeReplay && step.rare && step.rare->replayStart ? *step.rare->replayStart : step.positionBefore();
  redo_.push_back(std::move(step));
  return position;
}

void UndoHistory::applyBackwards(Step& step, LineStore& lines) {
  if (step.inLine) {
    lines.edit(step.first).replace(step.bytes.offset, step.bytes.inserted.size(), step.bytes.removed);
  } else if (step.reordered()) {
    Reorder* reorder = step.rare->reorder.get();
    // The lines it added leave the document for the redo to bring back.
    if (reorder->added.empty() && reorder->addedCount() > 0) {
      reorder->added.resize(reorder->addedCount());
      for (std::size_t i = 0; i < reorder->order.size(); ++i)
        if (reorder->order[i] >= reorder->count)
          reorder->added[reorder->order[i] - reorder->count] = std::string(lines[step.first + i]);
    }
    // The lines it left out go back after the rest, and the inverse order
    // puts every line in its place, leaving out those it added.
    if (!reorder->dropped.empty())
      lines.insert(step.first + reorder->order.size(), std::span<const std::string>(reorder->dropped));
    const std::vector<std::uint32_t> back = reorder->inverse();
    lines.reorder(step.first, reorder->order.size() + reorder->dropped.size(), back);
  } else {
    if (step.inserted) {
      // The line it put in leaves the document for the redo to bring back.
      step.after.assign(1, std::string(lines[step.first]));
      step.inserted = false;
    }
    lines.replace(step.first, step.after.size(), std::span<const std::string>(step.before));
  }
}

void UndoHistory::applyForwards(const Step& step, LineStore& lines) {
  if (step.inLine) {
    lines.edit(step.first).replace(step.bytes.offset, step.bytes.removed.size(), step.bytes.inserted);
  } else if (const Reorder* reorder = step.reordered()) {
    // The lines it added go in after the range, for the order to put them in their places.
    if (!reorder->added.empty())
      lines.insert(step.first + reorder->count, std::span<const std::string>(reorder->added));
    lines.reorder(step.first, reorder->count + reorder->added.size(), reorder->order);
  } else {
    lines.replace(step.first, step.before.size(), std::span<const std::string>(step.after));
  }
}

UndoHistory::Extent UndoHistory::extentOf(const Step& step) {
  if (step.inLine) return {step.first, 1, 1};
  if (const Reorder* reorder = step.reordered()) return {step.first, reorder->count, reorder->order.size()};
  return {step.first, step.before.size(), step.afterSize()};
}

void UndoHistory::foldReplay(LineStore& lines, std::uint64_t replay) {
  if (replay == 0) return;
  // What the run undid of its own is part of it, not a step a REDO after it
  // could do again (nor one that the REDO of the whole run would add).
  while (!redo_.empty() && redo_.back().tag.replay == replay) redo_.pop_back();
  if (pending_ || undo_.empty() || undo_.back().tag.replay != replay) return;
  foldRun(lines);
}

void UndoHistory::compactRun(LineStore& lines) {
  if (!pending_ && runSteps_ >= kCompactEvery) foldRun(lines);
}

void UndoHistory::foldRun(LineStore& lines) {
  const std::uint64_t replay = undo_.back().tag.replay;
  const std::size_t steps = runSteps_;
  // However it ends, what it folded is not one of the steps the next fold takes.
  struct Reset {
    std::size_t& steps;
    ~Reset() { steps = 0; }
  } reset{runSteps_};
  if (steps == 0 || (steps > 1 && !foldTop(lines, replay, steps)) || undo_.size() < 2) return;
  // The part folded before goes on with this one where that is cheap (a run
  // going down the file): the run then keeps one step, not one a part.
  Step& below = undo_[undo_.size() - 2];
  const Step& part = undo_.back();
  auto lineForm = [](const Step& step) {
    return !step.inLine && !step.inserted && !step.reordered() && !(step.folded() && !step.folded()->empty());
  };
  if (below.tag.replay != replay || !lineForm(below) || !lineForm(part) || part.first < below.first ||
      part.first > below.first + below.after.size())
    return;
  Step next = popLast();
  Step previous = popLast();
  const TextPosition positionBefore = previous.positionBefore();
  std::optional<TextPosition> replayStart = previous.rare ? previous.rare->replayStart : std::nullopt;
  const TextPosition positionAfter = next.positionAfter();
  const StepTag tag = next.tag;
  const std::uint64_t state = next.state;
  std::optional<Step> both = compose(std::move(previous), std::move(next), lines);
  if (!both) {  // the two parts cancel
    keepSavedText(state);
    return;
  }
  both->setPositionBefore(positionBefore);
  both->setPositionAfter(positionAfter);
  if (replayStart) both->rareParts().replayStart = replayStart;
  both->tag = tag;
  both->state = state;
  stack(std::move(*both));
}

void UndoHistory::Reach::addOlder(const Extent& step) {
  const std::size_t end = step.first + step.after;
  auto before = [&](std::size_t k, std::size_t inside) {
    return k <= step.first ? k : k >= end ? k - step.after + step.before : inside;
  };
  if (steps == 0) {
    low = step.first;
    high = step.first + step.before;
  } else {
    low = std::min(before(low, step.first), step.first);
    high = std::max(before(high, step.first + step.before), step.first + step.before);
  }
  grown += static_cast<long long>(step.after) - static_cast<long long>(step.before);
  kept += step.before + step.after;
  ++steps;
}

bool UndoHistory::foldTop(LineStore& lines, std::uint64_t replay, std::size_t most) {
  Reach reach;
  for (auto at = undo_.rbegin(); at != undo_.rend() && at->tag.replay == replay && reach.steps < most; ++at)
    reach.addOlder(extentOf(*at));
  // One step over the lines between the run's first and last edits, when
  // that keeps no more than its steps did: a run that touched two lines far
  // apart keeps them apart.
  if (reach.steps < 2 || !reach.close()) return false;
  const std::size_t steps = reach.steps;
  const std::size_t low = reach.low;
  const std::size_t high = reach.high;
  const std::size_t afterEnd = static_cast<std::size_t>(static_cast<long long>(high) + reach.grown);
  Step folded;
  folded.first = low;
  folded.after = lines.copy(low, afterEnd);
  // Taken back to read the lines before them, and done again: cheaper than
  // putting the copy back, which would give every line a block of its own.
  std::vector<Step> taken;
  taken.reserve(steps);
  for (std::size_t i = 0; i < steps; ++i) {
    taken.push_back(popLast());
    applyBackwards(taken.back(), lines);
  }
  const Step& oldest = taken.back();
  folded.setPositionBefore(oldest.positionBefore());
  if (oldest.rare && oldest.rare->replayStart) folded.rareParts().replayStart = oldest.rare->replayStart;
  folded.before = lines.copy(low, high);
  for (auto step = taken.rbegin(); step != taken.rend(); ++step) applyForwards(*step, lines);
  Step& newest = taken.front();
  folded.setPositionAfter(newest.positionAfter());
  if (newest.rare && newest.rare->replayEnd) folded.rareParts().replayEnd = newest.rare->replayEnd;
  folded.tag = newest.tag;
  std::optional<Step> step = trimmed(std::move(folded));
  if (!step) {  // the run left the text as it found it
    keepSavedText(newest.state);
    return false;
  }
  step->state = newest.state;
  stack(std::move(*step));
  return true;
}

std::optional<TextPosition> UndoHistory::redo(LineStore& lines, bool wholeReplay) {
  if (redo_.empty()) return std::nullopt;
  Step step = std::move(redo_.back());
  redo_.pop_back();
  applyForwards(step, lines);
  if (!step.inLine && !step.reordered()) dropInsertedCopy(step);
  TextPosition position =
      wholeReplay && step.rare && step.rare->replayEnd ? *step.rare->replayEnd : step.positionAfter();
  stack(std::move(step));
  return position;
}

namespace {

std::size_t textHeap(const std::string& text) {
  return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

std::size_t linesHeap(const Lines& lines) {
  std::size_t bytes = lines.capacity() * sizeof(std::string);
  for (const std::string& line : lines) bytes += textHeap(line);
  return bytes;
}

}  // namespace

std::size_t UndoHistory::footprint() const {
  auto reorderHeap = [](const Reorder* reorder) {
    return reorder
               ? sizeof(Reorder) + (reorder->order.capacity() + reorder->droppedAt.capacity()) * sizeof(std::uint32_t) +
                     linesHeap(reorder->dropped) + linesHeap(reorder->added)
               : 0;
  };
  auto held = [&](const Step& step) {
    return reorderHeap(step.reordered()) + linesHeap(step.before) + linesHeap(step.after) +
           textHeap(step.bytes.removed) + textHeap(step.bytes.inserted) + (step.rare ? sizeof(Rare) : 0) +
           (step.folded() ? step.folded()->size() * sizeof(Appended) : 0);
  };
  std::size_t bytes = (undo_.size() + redo_.capacity()) * sizeof(Step) + linesHeap(spare_) +
                      spareSlots_.capacity() * sizeof(MarkedEvent);
  for (const Step& step : undo_) bytes += held(step);
  for (const Step& step : redo_) bytes += held(step);
  auto pendingHeap = [&](const Pending& change) {
    return linesHeap(change.original) + textHeap(change.was) + reorderHeap(change.reorder.get());
  };
  if (pending_) bytes += pendingHeap(*pending_);
  if (run_) {
    bytes += sizeof(RunMarks) + run_->slots.capacity() * sizeof(MarkedEvent);
    for (const MarkedEvent& event : run_->slots) bytes += pendingHeap(event.change);
  }
  return bytes;
}

void UndoHistory::startUnsaved() {
  *this = UndoHistory();
  savedState_ = UINT64_MAX;  // no step's state: they count up from 1
}

void UndoHistory::markSaved() {
  savedState_ = currentState();
  savedPending_ = pending_.has_value();
  savedText_.clear();
}

void UndoHistory::keepSavedText(std::uint64_t gone) {
  if (gone == savedState_ || std::ranges::count(savedText_, gone) > 0) savedText_.push_back(currentState());
}

void UndoHistory::noteSavedText(LineStore& lines) {
  if (savedPending_ || pending_ || atSavedState() || undo_.empty()) return;
  auto saved = [&](std::uint64_t state) { return state == savedState_ || std::ranges::count(savedText_, state) > 0; };
  // The steps since a state with the saved text: they must leave as many lines.
  Reach reach;
  for (;;) {
    if (reach.steps == kSavedTextSteps || reach.steps == undo_.size()) return;
    const Step& step = undo_[undo_.size() - 1 - reach.steps];
    if (step.folded() && !step.folded()->empty()) return;
    reach.addOlder(extentOf(step));
    const std::size_t below = undo_.size() - reach.steps;
    if (saved(below == 0 ? baseState_ : undo_[below - 1].state)) break;
  }
  // Steps far apart would copy the lines between them: the text is taken as changed.
  if (reach.grown != 0 || !reach.close()) return;
  const std::size_t steps = reach.steps;
  const std::size_t low = reach.low;
  const std::size_t high = reach.high;
  // Taken back to read the saved lines, and done again.
  const Lines now = lines.copy(low, high);
  for (std::size_t i = 0; i < steps; ++i) applyBackwards(undo_[undo_.size() - 1 - i], lines);
  const Lines then = lines.copy(low, high);
  for (std::size_t i = steps; i > 0; --i) {
    Step& step = undo_[undo_.size() - i];
    applyForwards(step, lines);
    if (!step.inLine && !step.reordered()) dropInsertedCopy(step);
  }
  if (now == then) savedText_.push_back(currentState());
}
