// UndoHistory: the undo and redo steps of one document. A step keeps only
// the lines it replaced and the lines it put there, plus the cursor and line
// block before and after, so undoing and redoing restore the text exactly.
// Before each edit the document names the lines the edit may touch; the
// history copies just those (once each per step), so the cost of a step
// follows the size of the edit, not of the document. An edit inside one
// line names the bytes it replaces instead, and a step that stays on that
// line keeps just the bytes that changed: typing on a line of megabytes
// copies nothing of the line. A recording writes a line into its macro
// document at every few keys, each an undo step of its own: a step that only
// inserted a line keeps no copy of it, and a run of such lines below the
// last step is kept as a short note per line (`Appended`), so that a long
// recording's history costs little more than its count of steps. A step
// that reorders lines (a sort) keeps the order instead, an index a line, and
// only the lines the reorder left out; one that also puts new lines among
// them (a run on many lines) leaves those in the document until undone.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "editor/text/line_store.hh"

// Where the cursor and the block stand; restored with the text. The block
// columns are 0 for a line block.
struct TextPosition {
  std::size_t line = 0;
  std::size_t column = 1;
  std::size_t blockFirst = 0;
  std::size_t blockLast = 0;
  std::size_t blockFirstColumn = 0;
  std::size_t blockLastColumn = 0;
  bool columnBlock = false;
  friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// How a step came about; decides whether it extends the step before it.
struct StepTag {
  // One byte: every step keeps a tag, and the fields are ordered so it packs.
  enum class Kind : std::uint8_t {
    action,         // a command, a key, a playback: one step for everything it did
    typing,         // one typed character: runs of them join into words
    recorderWrite,  // a write of the recorder: one step for each line it writes
  };
  std::uint64_t group = 0;   // steps of one action in several documents share it
  std::uint64_t action = 0;  // the user's action that made the step (they count up)
  // The playback or macro run the step was made in (0: none): each of its
  // keys and commands is a step of its own, as it was when recorded, and an
  // undo after the run takes all of them back at once.
  std::uint64_t replay = 0;
  Kind kind = Kind::action;
  bool typedBlank = false;  // typing: the character was a blank
  // Text a command of a replay typed (a macro's character line): kept as a
  // step, as typing is, even where it replaced the same text.
  bool typedText = false;
};

class UndoHistory {
public:
  // Actions of the user beyond this many are forgotten, oldest first. A
  // playback or a macro run is one action however many steps it took, and
  // it is forgotten whole.
  static constexpr std::size_t kMaxActions = 10000;

  // Where the cursor stood when the action began: a step restores that
  // position, not the one its first edit found (a playback moves first).
  void markStart(const TextPosition& position) {
    if (!pending_) start_ = position;
  }
  // Called before every edit, with the lines [first, first + count) it may
  // replace (more is harmless; lines it inserts go at or after `first`).
  void beforeEdit(const LineStore& lines, const TextPosition& position, std::size_t first, std::size_t count);
  // Whether the next edit begins a step (no edit since the last close).
  bool beginsStep() const { return !pending_; }
  // beforeEdit for an edit that begins a step, given the replaced lines
  // themselves (`original`, which stood at `first` of a document of
  // `lineCount` lines): a large edit that moves the lines hands them over
  // rather than have them copied.
  void beginWith(std::size_t lineCount, const TextPosition& position, std::size_t first,
                 std::vector<std::string> original);
  // beforeEdit for a reorder of lines [first, first + count) by `order` (as
  // LineStore::reorder takes it): when it begins a step, the step keeps the
  // order and copies only the lines it leaves out.
  void beforeReorder(const LineStore& lines, const TextPosition& position, std::size_t first, std::size_t count,
                     std::span<const std::uint32_t> order);
  // beforeEdit for an edit after which lines [first, first + count) are,
  // in turn, those `order` names: an index below `count` one of them (each
  // at most once; those not named go), one from `count` on a line the edit
  // adds. When it begins a step, the step keeps the order, a copy of the
  // lines that went, and the added lines' text only once undone.
  void beforeRecomposing(const LineStore& lines, const TextPosition& position, std::size_t first, std::size_t count,
                         std::span<const std::uint32_t> order);
  // Called before an edit that replaces the `removed` bytes at byte `at` of
  // line `index` (0-based, an existing line) and changes no other line.
  void beforeBytes(const LineStore& lines, const TextPosition& position, std::size_t index, std::size_t at,
                   std::size_t removed);
  // An edit of line `index` that turned out to change nothing: the step
  // still begins here (its start position), as if it had.
  void beforeNothing(const LineStore& lines, const TextPosition& position, std::size_t index) {
    if (!pending_)
      beforeBytes(lines, position, index, 0, 0);
    else if (run_ && !run_->currentBegun && !run_->currentIsWhole)
      eventBytes(lines, index, 0, 0);
  }
  bool pending() const { return pending_.has_value(); }
  // Turns the edits since the copy into a step (or extends the last step);
  // false when they left the text as it was, which records nothing. The
  // start mark goes too.
  // Inline: most closes (one per document at each host call) find nothing pending.
  // Inside a run whose events were marked, the marked events become the
  // steps they would have been (see mark).
  bool close(LineStore& lines, const TextPosition& position, const StepTag& tag) {
    start_.reset();
    if (run_) return closeMarked(lines, position, tag);
    return pending_ && closePending(lines, position, tag);
  }
  // A key or command of a playback or macro run ends here, with `tag` (what
  // close would take), and the next one starts at `position`. Rather than
  // close a step for each, the run's edits stay one pending change, and a
  // mark notes where each event began and the lines or bytes it replaced,
  // for the last kMarkedEvents of them. Only an UNDO, REDO or SAVE inside
  // the run (anything that closes) makes steps of the marked events, the
  // same steps closing each would have made; older events are one step
  // then. The run's end (closeRun) makes one step of all it changed.
  void mark(LineStore& lines, const TextPosition& position, const StepTag& tag);
  static constexpr std::size_t kMarkedEvents = 8192;  // a power of two: the ring's index is a mask
  // The run has ended: what it changed is one step, its marks are forgotten.
  bool closeRun(LineStore& lines, const TextPosition& position, const StepTag& tag) {
    if (run_) endMarks();
    return close(lines, position, tag);
  }

  // The group of the step that undo (redo) would take back (do again).
  std::optional<std::uint64_t> undoGroup() const;
  std::optional<std::uint64_t> redoGroup() const;
  // Whether a step of the group is in the history further down.
  bool holdsUndo(std::uint64_t group) const;
  bool holdsRedo(std::uint64_t group) const;
  // The replay of the step that undo (redo) would take back (do again); 0 for none.
  std::uint64_t undoReplay() const { return undo_.empty() ? 0 : undo_.back().tag.replay; }
  std::uint64_t redoReplay() const { return redo_.empty() ? 0 : redo_.back().tag.replay; }
  bool holdsUndoReplay(std::uint64_t replay) const;
  bool holdsRedoReplay(std::uint64_t replay) const;
  std::size_t undoCount() const { return undo_.size() + folded_; }
  // The user's actions undo can take back: each step outside a run, each run.
  std::size_t actionCount() const { return actions_ + folded_; }
  // Heap the history holds, its steps and the text they keep (the
  // allocator's own bookkeeping aside): for the memory figures.
  std::size_t footprint() const;
  // The lines [first, first + count) that undo (redo) would replace.
  std::optional<std::pair<std::size_t, std::size_t>> undoRegion() const {
    if (undo_.empty()) return std::nullopt;
    const Step& step = undo_.back();
    const Reorder* reorder = step.reordered();
    return std::pair(step.first, step.inLine ? std::size_t{1} : reorder ? reorder->order.size() : step.afterSize());
  }
  std::optional<std::pair<std::size_t, std::size_t>> redoRegion() const {
    if (redo_.empty()) return std::nullopt;
    const Step& step = redo_.back();
    const Reorder* reorder = step.reordered();
    return std::pair(step.first, step.inLine ? std::size_t{1} : reorder ? reorder->count : step.before.size());
  }
  std::size_t redoCount() const { return redo_.size(); }
  // Forgets what redo would do again (a place of a run the user refused).
  void dropRedo() { redo_.clear(); }
  // The last `steps` steps of the replay on top made one, where that keeps
  // no more than they did (as a fold does): the places of a run that asked,
  // inside a playback or a macro, are then one step there as live.
  // Given `from`, an undo of them puts the cursor and block back as they
  // were then, as the undo of a whole run does live, not at the first place.
  void foldLastSteps(LineStore& lines, std::size_t steps, const std::optional<TextPosition>& from) {
    if (pending_ || steps == 0 || undo_.empty() || undo_.back().tag.replay == 0) return;
    const bool one = steps == 1 || foldTop(lines, undo_.back().tag.replay, steps);
    if (one && from) undo_.back().setPositionBefore(*from);
  }
  // Apply the last step backwards (the last undone step forwards) to `lines`
  // and give the position to restore; nullopt when there is none. A pending
  // edit must have been closed first.
  std::optional<TextPosition> undo(LineStore& lines, bool wholeReplay = false);
  // Where the cursor stood when the user's action began; a replay in it
  // (a playback, a macro, each run of ALL) starts there, for its first step.
  void markActionStart(const TextPosition& position) { actionStart_ = position; }
  void markReplayStart(std::uint64_t replay) { replayStart_ = {replay, actionStart_}; }
  std::optional<TextPosition> redo(LineStore& lines, bool wholeReplay = false);
  // Where the cursor stood when the replay ended, for its last step.
  void markReplayEnd(std::uint64_t replay, const TextPosition& position) {
    if (!undo_.empty() && undo_.back().tag.replay == replay) undo_.back().rareParts().replayEnd = position;
  }
  // The replay has ended: its steps on top, one per key or command it ran,
  // become one step over the lines they changed, so that what the history
  // keeps of a long run follows what it changed, not how many steps it took.
  // `lines` is the text after it; it is the same text after.
  void foldReplay(LineStore& lines, std::uint64_t replay);
  // While a replay runs, every this many of its steps (those an UNDO or a
  // SAVE inside it made of its marks) are folded the same way, at the next
  // mark, so that what a long run holds follows what it changed while it
  // runs too. An UNDO inside the run then takes back its keys and commands
  // one at a time back to the last fold, and what came before that at once.
  static constexpr std::size_t kCompactEvery = 10000;
  void compactRun(LineStore& lines);
  // The run's steps since its last fold made one, joined to that fold's where cheap.
  void foldRun(LineStore& lines);

  // The text now is what the file holds; `atSavedState` tells whether
  // undoing and redoing came back to it.
  void markSaved();
  // The text now starts the history and is not the file's (work recovered
  // after a crash): nothing before it can be undone, and no state of the
  // history is the saved one until the next markSaved.
  void startUnsaved();
  bool atSavedState() const {
    return !savedPending_ && (currentState() == savedState_ || std::ranges::count(savedText_, currentState()) > 0);
  }
  // After a step: when the last few steps, back to the saved text, left the
  // text as it was (typing rubbed out, a line typed and deleted), the text
  // now is the saved text too, and undoing or redoing to it says so.
  void noteSavedText(LineStore& lines);
  static constexpr std::size_t kSavedTextSteps = 64;  // steps looked back over, at most

private:
  // Bytes of one line: `removed` stood at `offset`, `inserted` stands there now.
  struct ByteEdit {
    std::size_t offset = 0;
    std::string removed;
    std::string inserted;
  };
  // A step keeps the cursor before and after it in place; what only few
  // steps have (a block in either position, where a replay began or ended)
  // is kept apart, so that a step of the common kind stays small.
  struct Cursor {
    std::size_t line = 0;
    std::size_t column = 1;
    friend bool operator==(const Cursor&, const Cursor&) = default;
  };
  // A line the recorder wrote just after the line of the step before it:
  // all such a step differs in from that one. Runs of them, the bulk of a
  // recording's history, are kept this way under the last step (see stack).
  struct Appended {
    Cursor cursorAfter;
    std::uint64_t group = 0;
    std::uint64_t action = 0;
    std::uint64_t state = 0;
  };
  // The lines [first, first + count) went in `order`: line i of them after
  // it was line order[i] before. The lines it left out were `dropped`, at
  // `droppedAt` of the range, ascending. An index from `count` on names a
  // line it added, `count` the first of them: their text is `added` once
  // the step was undone (before, the document holds them).
  struct Reorder {
    std::size_t count = 0;
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> droppedAt;
    std::vector<std::string> dropped;
    std::vector<std::string> added;
    std::size_t addedCount() const { return order.size() + dropped.size() - count; }
    // The range's lines before it, given its lines after it (`after(i)`, i < order.size()).
    template <typename After>
    std::vector<std::string> original(After after) const;
    // The order that takes the lines after it, with `dropped` put after them, back.
    std::vector<std::uint32_t> inverse() const;
  };
  struct Rare {
    std::optional<TextPosition> before;  // positions with a block, in full
    std::optional<TextPosition> after;
    std::optional<TextPosition> replayStart;  // the first step of a replay in this document: where it began
    std::optional<TextPosition> replayEnd;    // the last step of a replay: where it ended
    // The steps folded into this one, a recorder's line each, oldest first
    // (made at the first: an empty deque already takes heap).
    std::unique_ptr<std::deque<Appended>> appended;
    std::unique_ptr<Reorder> reorder;  // a step that reordered lines: `before` and `after` are empty
  };
  struct Step {
    std::size_t first = 0;  // index of the first line replaced
    std::vector<std::string> before;
    std::vector<std::string> after;
    // A step inside the one line `first`: `bytes` holds what changed, and
    // `before` and `after` are empty.
    bool inLine = false;
    // A step that only put in the one line `first` (a line the recorder
    // wrote, a line inserted): while it can be undone, that line stands in
    // the document as the step left it, so `after` stays empty rather than
    // hold a copy; undoing it takes the line out of the document.
    bool inserted = false;
    ByteEdit bytes;
    Cursor cursorBefore;
    Cursor cursorAfter;
    std::unique_ptr<Rare> rare;
    StepTag tag;
    std::uint64_t state = 0;  // names the text the step leaves

    std::size_t afterSize() const { return inserted ? 1 : after.size(); }
    const Reorder* reordered() const { return rare ? rare->reorder.get() : nullptr; }
    // The lines folded into it; null or empty when none are.
    std::deque<Appended>* folded() const { return rare ? rare->appended.get() : nullptr; }
    TextPosition positionBefore() const { return position(cursorBefore, rare ? rare->before : std::nullopt); }
    TextPosition positionAfter() const { return position(cursorAfter, rare ? rare->after : std::nullopt); }
    void setPositionBefore(const TextPosition& position) { keep(position, cursorBefore, &Rare::before); }
    void setPositionAfter(const TextPosition& position) { keep(position, cursorAfter, &Rare::after); }
    Rare& rareParts() {
      if (!rare) rare = std::make_unique<Rare>();
      return *rare;
    }

  private:
    static TextPosition position(Cursor cursor, const std::optional<TextPosition>& full) {
      return full ? *full : TextPosition{cursor.line, cursor.column};
    }
    // Where in Rare a position with a block goes.
    using Full = std::optional<TextPosition> Rare::*;
    void keep(const TextPosition& position, Cursor& cursor, Full full);
  };
  // The lines the edits since the last close replaced: they stood at
  // [first, first + original.size()) and now stand at [first, first + count).
  struct Pending {
    std::size_t first = 0;
    std::size_t count = 0;
    std::vector<std::string> original;
    TextPosition position;
    std::size_t sizeBeforeLastEdit = 0;  // the document's line count when the last edit was announced
    // While the edits stay inside the one line `first` (count 1, `original`
    // empty): the line differs from what it was only in the bytes from
    // `offset` up to `tail` bytes before its end, which were `was`.
    bool inLine = false;
    bool changedBytes = false;  // false: no bytes announced yet (offset, tail and was mean nothing)
    std::size_t offset = 0;
    std::size_t tail = 0;
    std::string was;
    // A reorder that began the step and is all it did so far (`original` empty).
    std::unique_ptr<Reorder> reorder;
  };

  bool closePending(const LineStore& lines, const TextPosition& position, const StepTag& tag);
  // A key or command of a run, as its marks keep it: the edits it made as a
  // pending change of its own (in the text as it stood), where it ended and
  // what it would have closed with.
  struct MarkedEvent {
    Pending change;
    TextPosition after;
    StepTag tag;
    bool isWhole = false;  // it began the run's pending change: `change` is empty, the whole holds its lines
  };
  struct RunMarks {
    // The ended events, oldest first, in a ring of at most kMarkedEvents
    // slots: a slot is used again, its buffers kept, as events come and go
    // (and the slots go on to the next run, see spareSlots_).
    std::vector<MarkedEvent> slots;
    std::size_t oldest = 0;
    std::size_t ended = 0;
    // The slot after the ended ones holds the event running now, from its first edit.
    bool currentBegun = false;
    bool currentIsWhole = false;  // it began the pending change: what that keeps is its own
    TextPosition nextStart;       // where the next event began
    // The newest event forgotten from the ring: its tag and end.
    std::optional<std::pair<StepTag, TextPosition>> forgotten;
    // The i-th ended event (i == ended: the one running now).
    MarkedEvent& at(std::size_t i) { return slots[(oldest + i) & (kMarkedEvents - 1)]; }
    // A cleared slot for the event running now, the oldest forgotten when all are taken.
    MarkedEvent& begin();
  };
  // The marks' side of an announced edit: the event running now keeps the
  // lines (bytes) it replaces, once each, as the pending change does.
  void eventLines(const LineStore& lines, std::size_t first, std::size_t count);
  void eventBytes(const LineStore& lines, std::size_t index, std::size_t at, std::size_t removed);
  // Ends the event running now as a marked one.
  void endEvent(const LineStore& lines, const TextPosition& position, const StepTag& tag);
  bool closeMarked(LineStore& lines, const TextPosition& position, const StepTag& tag);
  // The pending change (or an event's) widened to cover lines [first, first + count).
  static void widen(Pending& region, const LineStore& lines, std::size_t first, std::size_t count);
  // The pending in-line change (or an event's) widened to cover the bytes.
  static void widenBytes(Pending& region, std::string_view line, std::size_t at, std::size_t removed);
  static void inLineToLines(Pending& region, const LineStore& lines);
  static void settleRegion(Pending& region, const LineStore& lines);
  // beforeEdit for the pending change alone (the marks' side done).
  void wholeLines(const LineStore& lines, const TextPosition& position, std::size_t first, std::size_t count);
  // The lines a step replaced and put there: `before` lines at `first` became `after` lines.
  struct Extent {
    std::size_t first = 0;
    std::size_t before = 0;
    std::size_t after = 0;
  };
  static Extent extentOf(const Step& step);
  // The lines [low, high) the newest `steps` steps replaced, in the text
  // before the oldest of them, added to one step older at a time; what they
  // put there is `grown` lines more or fewer, and they keep `kept` lines.
  struct Reach {
    std::size_t steps = 0;
    std::size_t low = 0;
    std::size_t high = 0;
    long long grown = 0;
    std::size_t kept = 0;
    void addOlder(const Extent& step);
    // The lines between the steps are few beside what the steps keep.
    bool close() const { return high - low <= 4 * (kept + steps) + 64; }
  };
  // Folds the newest steps of `replay`, at most `most`, into one; false when
  // they stay as they were (too few, too far apart, or cancelling out).
  bool foldTop(LineStore& lines, std::uint64_t replay, std::size_t most);
  // Takes the step back in `lines` (undo without the redo).
  static void applyBackwards(Step& step, LineStore& lines);
  // Does the step again in `lines` (redo without the history).
  static void applyForwards(const Step& step, LineStore& lines);
  bool closeInLine(const LineStore& lines, const TextPosition& position, const StepTag& tag);
  // The pending reorder as a copy of the lines it replaced (before another edit, or to join the last step).
  void reorderToLines(const LineStore& lines);
  bool closeReorder(const TextPosition& position, const StepTag& tag);
  // The in-line pending edit as a copy of the line it changed (before a wider edit).
  void pendingToLines(const LineStore& lines);
  // The step in line form, given the text of its line after it.
  static void stepToLines(Step& step, std::string_view lineAfter);
  // `next` (the edit of the same line just made, `now` the line after it)
  // folded into the in-line step `last`; false when the two cancel.
  static bool foldBytes(ByteEdit& last, const ByteEdit& next, std::string_view now);
  // Drops what `removed` and `inserted` share at both ends; false when they are equal.
  static bool trimBytes(ByteEdit& edit);
  // `next` (in line form) composed with the last step, which it extends.
  void joinLast(Step next, const LineStore& lines, const TextPosition& position, const StepTag& tag);
  void afterClose();
  using Lines = std::vector<std::string>;
  // The lines [first, first + count), into the spare line list when one line is copied.
  Lines copyOf(const LineStore& lines, std::size_t first, std::size_t count);
  bool extendLastInPlace(const LineStore& lines, const TextPosition& position, const StepTag& tag);
  // The last announced edit has happened: the region grows by what it inserted.
  void settle(const LineStore& lines);
  static std::optional<Step> trimmed(Step step);
  static std::optional<Step> compose(Step previous, Step next, const LineStore& lines);
  bool extends(const Step& previous, const Step& next) const;
  // Whether a step with these properties extends `previous` (`oneLine`: it replaced one line by one).
  static bool joins(const Step& previous, std::size_t first, bool oneLine, const TextPosition& positionBefore,
                    const StepTag& tag);
  // An insertion of one line forgets its copy of the line (see Step::inserted).
  static void dropInsertedCopy(Step& step);
  void push(Step step);
  // The last step is always a whole Step, which the next edit may extend.
  // `stack` puts a step on top, first folding the step it covers into the
  // run of recorder's lines below when that step `follows` on it;
  // `popLast` takes the top off and unfolds the run's last line to take its
  // place; `dropOldest` forgets the oldest step, folded or not.
  static bool follows(const Step& run, const Step& step);
  void stack(Step step);
  Step popLast();
  void dropOldest();
  std::uint64_t currentState() const { return undo_.empty() ? baseState_ : undo_.back().state; }
  // Whether `step`, just above `below` (null: at the bottom), begins an
  // action of its own rather than going on with the run below it.
  static bool startsAction(const Step* below, const Step& step) {
    return step.tag.replay == 0 || !below || below->tag.replay != step.tag.replay;
  }

  std::optional<Pending> pending_;
  // While a run marks its events and has an edit pending (see mark).
  std::unique_ptr<RunMarks> run_;
  std::vector<MarkedEvent> spareSlots_;
  static constexpr std::size_t kSpareSlots = 64;
  void endMarks();  // run_ goes, its slots kept for the next
  // The one-line copy a step extended in place no longer needs, kept for the next edit's copy.
  Lines spare_;
  std::optional<TextPosition> start_;
  TextPosition actionStart_;
  std::optional<std::pair<std::uint64_t, TextPosition>> replayStart_;
  std::deque<Step> undo_;
  std::size_t folded_ = 0;    // steps folded into the runs of undo_
  std::size_t actions_ = 0;   // the steps of undo_ that begin an action (startsAction)
  std::size_t runSteps_ = 0;  // the replay's steps on top since its last fold
  // The text the oldest step of undo_ starts from: none of the states a
  // save can name once steps were forgotten below it.
  std::uint64_t baseState_ = 0;
  std::vector<Step> redo_;
  std::uint64_t nextState_ = 1;
  std::uint64_t savedState_ = 0;
  bool savedPending_ = false;             // saved while an edit was pending: the next close is the saved state
  std::vector<std::uint64_t> savedText_;  // other states whose text is the saved one (see noteSavedText)
  // Steps that cancelled out went, the newest leaving state `gone`: when
  // that was the saved text, the state now is.
  void keepSavedText(std::uint64_t gone);
};
