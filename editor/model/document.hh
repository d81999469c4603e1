// Document: the text of one file held by the editor, with its number, name,
// current line and cursor column (1-based, in characters; the cursor may
// stand past the end of a line), read-only and changed flags, line block
// and window state. A document of zero lines has current line 0.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/files/file_store.hh"
#include "editor/model/clipboard.hh"
#include "editor/model/line_changes.hh"
#include "editor/model/line_moves.hh"
#include "editor/model/undo_history.hh"
#include "editor/text/line_store.hh"
#include "editor/text/utf8.hh"

class Document {
public:
  Document(int number, std::string name) : number_(number), file_(std::move(name)) {}

  // Reads the file `name`; a name with no file yet gives an empty new
  // document. Nullopt and `error` when it cannot be a document (not a
  // regular file, too large, unreadable). A file nobody may write opens
  // read-only.
  static std::optional<Document> open(int number, const std::string& name, std::string& error);

  int number() const { return number_; }
  const std::string& name() const { return file_.name(); }
  void rename(std::string name) { file_.rename(std::move(name)); }
  std::vector<std::string> leftoverBackups() const { return file_.leftoverBackups(); }

  std::size_t lineCount() const { return lines_.size(); }
  const LineStore& lines() const { return lines_; }
  // Whether the file's last line ends with a newline (a save keeps it so).
  bool endsWithNewline() const { return endsWithNewline_; }
  std::size_t line() const { return line_; }
  std::size_t column() const { return column_; }
  std::string content() const { return line_ ? std::string(lines_[line_ - 1]) : std::string(); }

  // Text the editor makes itself (the help): no history, nothing to save.
  void setGenerated(std::vector<std::string> lines) {
    noteChange(0, lines_.size());
    lines_ = LineStore(lines);
    line_ = lines_.empty() ? 0 : 1;
    column_ = 1;
    changed_ = false;
    ++revision_;
    history_ = UndoHistory();
    announced_.reset();
    forgetCursorWalk();
  }

  // A generated list whose lines Enter acts on (the list of macros): the
  // command line each such line runs, by line number.
  void setLineCommands(std::map<std::size_t, std::string> commands) { lineCommands_ = std::move(commands); }
  const std::map<std::size_t, std::string>& lineCommands() const { return lineCommands_; }

  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool on) { readOnly_ = on; }
  bool changed() const { return changed_; }
  // Goes up with every change of the text or of the changed flag: whoever
  // keeps a copy (the recovery journal) compares it instead of the text.
  std::uint64_t revision() const { return revision_; }
  // What changed since the last take, for the recovery journal: the lines
  // changed by edits, undo and redo alike (however big the document), and
  // what they changed from: the text at the last take, the file's bytes as
  // `file` names them (none: an empty text) when the text was the file's
  // since (read, saved, reloaded), or something not known.
  struct Changes {
    enum class From { lastTake, file, unknown } from = From::lastTake;
    std::optional<FileStore::Identity> file;
    std::vector<LineChanges::Range> lines;
  };
  Changes takeChanges() {
    Changes taken{changesFrom_, std::move(changesFile_), lineChanges_.take(lines_.size())};
    changesFrom_ = Changes::From::lastTake;
    changesFile_.reset();
    return taken;
  }
  // The text as it is written to the file.
  std::string fileText() const;
  // Puts `text` (a file's bytes, as recovered after a crash) in place of
  // the lines, the cursor at `line` and `column` (clamped to the text);
  // the document is then changed and not saved. The recovered text is
  // where the history starts: no undo takes it back (the work would be
  // lost with its record). `startedFrom`, when given, is the file's text
  // the work was made from (none: no file), which the next save checks
  // the file on disk against in place of the text read now.
  void recover(std::string_view text, std::size_t line, std::size_t column,
               const std::optional<std::optional<FileStore::Identity>>& startedFrom = std::nullopt);
  bool visible() const { return visible_; }
  void setVisible(bool on) { visible_ = on; }

  // Movement.
  void top();
  void bottom();
  void beginLine() { column_ = 1; }
  void endLine() { column_ = utf8Length(content()) + 1; }
  // Within the line Left and Right step over one character as a person
  // sees it (a grapheme cluster: a letter and its accents, an emoji
  // sequence), which may be several columns; past the line's end, one column.
  void cursorLeft();
  void cursorRight();
  void cursorUp();
  void cursorDown();
  void previousTab();
  void page(int direction);
  void goLine(std::size_t line);
  // To the line (clamped to the document) and the column (at least 1).
  void moveTo(std::size_t line, std::size_t column);
  // Where a click points: the line and column, clamped to the document and
  // to just after the line's end (a far-off column would make typing there
  // fill the line with that many blanks).
  void setCursor(std::size_t line, std::size_t column) {
    goLine(line);
    column_ = std::clamp<std::size_t>(column, 1, utf8Length(content()) + 1);
  }
  // To the start of the word before the cursor (from column 1: the end of
  // the line before); to the start of the next word (from the end of the
  // line: column 1 of the next line). word_boundaries.hh says what a word is.
  void wordLeft();
  void wordRight();

  // Edits; the caller has checked that the document is writable.
  void insertLineAfter(std::string_view text);
  void insertText(std::string_view text);
  void replaceText(std::string_view text);
  void rubout();
  void deleteChar();
  void newline();
  void splitJoin();
  void truncate();
  void setText(std::string_view text);
  // Lines first, first + 1, ... (1-based) get `texts`, one undo region for
  // them all; the cursor stays. Lines past the end are not added.
  void replaceLines(std::size_t first, std::vector<std::string> texts);
  // Lines [first, first + count) (1-based, clamped to the document) become
  // `texts`, as many lines or not, one undo region; the cursor stays on its
  // line number (clamped) and column.
  void replaceRange(std::size_t first, std::size_t count, std::vector<std::string> texts);
  // The same with the range's own lines in a new order: line i of it
  // becomes the range's line `order[i]` (0-based, each index at most once;
  // lines left out are dropped).
  void reorderLines(std::size_t first, std::size_t count, const std::vector<std::uint32_t>& order);
  // Word deletion: from the start of the word before the cursor up to it
  // (at column 1 it joins the line to the one before, like rubout), and from
  // the cursor to the start of the next word (past the end it joins the next
  // line, like deletechar).
  void deleteWordLeft();
  void deleteWordRight();
  // Line edits: delete the current line (the cursor stays in its column on
  // the line that takes its place); add a copy after it and go to the copy;
  // add the next line to its end, the next line's leading blanks and tabs
  // made one blank (none when either side is empty), the cursor at the join.
  void deleteLine();
  void duplicateLine();
  void joinLines();
  // A line edit made on each of many lines at once (ALL, REPEAT BLOCK):
  // each of `lines` (0-based, ascending, each once) goes, or gets a new line
  // after it (`text`, or a copy of it when none is given). The text, the
  // block and the watchers end as that edit made on each line in turn,
  // from the first, would leave them; the history keeps it as one edit:
  // the lines removed, or where the lines added went.
  // The cursor stays on its line number (clamped) and column.
  void eraseEachLine(std::span<const std::size_t> lines);
  void addAfterEachLine(std::span<const std::size_t> lines, const std::optional<std::string_view>& text);
  // Each of `lines` (0-based, ascending, each once) gets its new text, as
  // LineStore::replaceEach takes them, one edit from the first to the
  // last, of which the history keeps the old texts of those lines only;
  // the lines between keep theirs as they are. The cursor stays.
  void replaceEachLine(std::span<const std::size_t> lines, std::string texts, std::span<const std::size_t> ends);
  // A tab character at the cursor, or as `blanks` the blanks up to the next
  // tab stop.
  void insertTab(bool blanks);

  // Block: the first mark sets both ends, later marks move one end. A line
  // block holds whole lines; a character block runs from one cursor
  // position up to (not including) the other. Marking one kind while the
  // other is marked starts afresh.
  void markBlock();
  void markCharacters();
  // A column block: the rectangle between two corners, lines and columns
  // both inclusive; marked like the others.
  void markColumns();
  void unmarkBlock() {
    blockFirst_ = blockLast_ = blockFirstColumn_ = blockLastColumn_ = 0;
    columnBlock_ = false;
  }
  bool hasBlock() const { return blockFirst_ != 0; }
  bool characterBlock() const { return blockFirstColumn_ != 0 && !columnBlock_; }
  bool columnBlock() const { return columnBlock_; }
  // A column block's columns.
  std::size_t blockLeft() const { return std::min(blockFirstColumn_, blockLastColumn_); }
  std::size_t blockRight() const { return std::max(blockFirstColumn_, blockLastColumn_); }
  // What a column block's lines get: `fill` (one character) in each of
  // its columns, or `text` put in before its left column.
  void fillColumns(std::string_view fill);
  void insertBeforeColumns(std::string_view text);
  // True when the cursor stands where a character block's moving end is.
  bool atBlockEnd() const { return characterBlock() && line_ == blockLast_ && column_ == blockLastColumn_; }
  // The same for a column block's moving corner.
  bool atColumnCorner() const { return columnBlock_ && line_ == blockLast_ && column_ == blockLastColumn_; }
  std::size_t blockFirst() const { return std::min(blockFirst_, blockLast_); }
  std::size_t blockLast() const { return std::max(blockFirst_, blockLast_); }
  // A character block's ends in document order: (line, column) of its first
  // character and of the position just after its last.
  struct Place {
    std::size_t line = 0;
    std::size_t column = 0;
    friend auto operator<=>(const Place&, const Place&) = default;
  };
  Place blockStart() const { return std::min(anchor(), movingEnd()); }
  Place blockEnd() const { return std::max(anchor(), movingEnd()); }
  void deleteBlock();
  // Lines moved as a whole (MOVE): each end of the block goes to the line `lineOf` gives for its own.
  template <typename LineOf>
  void moveBlockEnds(LineOf&& lineOf) {
    if (!hasBlock()) return;
    blockFirst_ = lineOf(blockFirst_);
    blockLast_ = lineOf(blockLast_);
  }
  // Whether the character at (line, column) lies in the block.
  bool inBlock(std::size_t line, std::size_t column) const {
    if (!hasBlock()) return false;
    if (columnBlock_)
      return line >= blockFirst() && line <= blockLast() && column >= blockLeft() && column <= blockRight();
    if (!characterBlock()) return line >= blockFirst() && line <= blockLast();
    Place at{line, column};
    return at >= blockStart() && at < blockEnd();
  }
  // Where the block lies, as the status line shows it: "F-L" for lines,
  // "L.C-L.C" (line.column of its start and of the place after it) for
  // characters, "F-L columns A-B" for a column block.
  std::string blockExtent() const;
  // The block's text for the clipboard (an empty clipboard without a block).
  Clipboard copyBlock() const;
  // Inserts what the clipboard holds: characters at the cursor (the cursor
  // goes after them), lines after the current line (the cursor goes to the
  // first of them, column 1), a column block's pieces at the cursor's
  // column of the current line and the lines below it (added when the
  // document ends first; the cursor stays). Nothing for an empty clipboard.
  void paste(const Clipboard& clipboard);
  // The same, before: lines above the current line (the cursor goes to the
  // first of them, column 1), characters at the cursor with the cursor
  // staying before them.
  void pasteAbove(const Clipboard& clipboard);

  // Writes the lines to the file; on failure, or refused because the file
  // changed on disk since it was read (unless `force`), `error` says why
  // and the file keeps its old content.
  using SaveResult = FileStore::Write;
  SaveResult save(std::string& error, bool force = false);
  // How many saves succeeded.
  std::uint64_t saves() const { return saves_; }
  // The file's text as read or last saved (FileStore::identity).
  std::optional<FileStore::Identity> fileIdentity() const { return file_.identity(); }
  // Reads the file again in place of the text, as one undoable edit; false
  // and `error` when it cannot be read, the text then stays.
  bool reload(std::string& error);

  // Undo: every edit above is noted in the history; the editor closes the
  // steps (see action_journal.hh). Undo and redo restore the text, cursor
  // and block, and the changed flag from the last save.
  const UndoHistory& history() const { return history_; }
  void markStepStart() { history_.markStart(position()); }
  void markActionStart() { history_.markActionStart(position()); }
  void markReplayStart(std::uint64_t replay) { history_.markReplayStart(replay); }
  // A key or command of a run has ended (see UndoHistory::mark).
  void markEvent(const StepTag& tag) { history_.mark(lines_, position(), tag); }
  // `runEnds`: the playback or macro run the step is of has ended, and all
  // it changed is one step (see UndoHistory::mark).
  bool closeStep(const StepTag& tag, bool runEnds = false) {
    if (!history_.pending()) return history_.close(lines_, position(), tag);
    const bool recorded =
        runEnds ? history_.closeRun(lines_, position(), tag) : history_.close(lines_, position(), tag);
    settleChanged(recorded);
    return recorded;
  }
  // `wholeReplay`: the undo takes a whole playback or macro run back, and
  // its first step puts the cursor where the run began.
  bool undo(bool wholeReplay = false) {
    return takeStep(history_.undoRegion(), [&] { return history_.undo(lines_, wholeReplay); });
  }
  bool redo(bool wholeReplay = false) {
    return takeStep(history_.redoRegion(), [&] { return history_.redo(lines_, wholeReplay); });
  }
  void dropRedo() { history_.dropRedo(); }
  // `from`: where the cursor and block stood before them, which an undo of the one step restores.
  void foldLastSteps(std::size_t steps, const std::optional<TextPosition>& from) {
    history_.foldLastSteps(lines_, steps, from);
  }
  TextPosition cursorAndBlock() const { return position(); }
  // `watcher` is told of every edit of the lines (undo and redo included)
  // until it is unwatched; it must outlive that.
  void watchLines(LineWatcher& watcher) { watchers_.push_back(&watcher); }
  void unwatchLines(LineWatcher& watcher) { std::erase(watchers_, &watcher); }
  void markReplayEnd(std::uint64_t replay) {
    history_.markReplayEnd(replay, position());
    history_.foldReplay(lines_, replay);
    settleChanged(true);
  }

private:
  // The changed flag from the history. Edits that came back to the saved
  // text (typed and rubbed out, a run that undid its own) leave it
  // unchanged: `look` (a step was made) has the history look for that.
  void settleChanged(bool look) {
    if (look) history_.noteSavedText(lines_);
    const bool changed = !history_.atSavedState();
    if (changed != changed_) {
      changed_ = changed;
      ++revision_;
    }
  }
  static constexpr std::size_t kTabWidth = 8;
  static constexpr std::size_t kPageLines = 20;
  static std::size_t utf8Length(std::string_view text);
  std::string& currentText();
  // Pads the current line with blanks so the cursor stands on or just after its text.
  void padToCursor();
  // padToCursor, giving the byte offset of the cursor's column: one walk of the line.
  std::size_t padToCursorOffset();
  // Pads the current line to the cursor and adds the next line to it.
  void joinNext();
  // The walk of the current line (which exists) up to the cursor's column,
  // continued from the last walk of this line when the cursor has not moved
  // left of it: typing along a line then walks nothing.
  utf8::Walk walkToCursor();
  // Remembers that the cursor's column starts at byte `offset` of its line.
  void noteCursorWalk(std::size_t offset) { cursorWalk_ = {line_, column_, offset}; }
  void forgetCursorWalk() { cursorWalk_.line = 0; }
  void touch() {
    settleMove();
    changed_ = true;
    ++revision_;
  }
  // The edit announced last is done: the block and the watchers follow the
  // lines it removed and inserted, learnt from the line count.
  void settleMove() {
    if (!announced_) return;
    const Announced edit = *std::exchange(announced_, std::nullopt);
    const LineMove move = moveOf(edit.first, edit.count, edit.size);
    if (move.removed == move.inserted) return;
    followBlock(move, lines_.size());
    for (LineWatcher* watcher : watchers_) watcher->moved(move);
  }
  LineMove moveOf(std::size_t first, std::size_t count, std::size_t sizeBefore) const {
    const long long inserted =
        static_cast<long long>(count) + static_cast<long long>(lines_.size()) - static_cast<long long>(sizeBefore);
    return {first, count, static_cast<std::size_t>(std::max(0LL, inserted))};
  }
  void tellWatchers(std::size_t first, std::size_t count, std::size_t sizeBefore) {
    const LineMove move = moveOf(first, count, sizeBefore);
    if (move.removed == move.inserted) return;
    for (LineWatcher* watcher : watchers_) watcher->moved(move);
  }
  // `size`: the line count just after the move.
  void followBlock(const LineMove& move, std::size_t size);
  // The block and the watchers follow an edit made on each of `lines` in
  // turn (each erased, or a line added after each), as it was made.
  void followEachLine(std::span<const std::size_t> lines, bool added, std::size_t sizeBefore);
  // The notes of an edit of lines [first, first + count) but the history's.
  void beforeBulkEdit(std::size_t first, std::size_t count) {
    settleMove();
    forgetCursorWalk();
    noteChange(first, count);
  }
  // An undo or redo (`take`) of the step over `region`: the changed lines,
  // the watchers and the position it restores follow it.
  template <typename Take>
  bool takeStep(const std::optional<std::pair<std::size_t, std::size_t>>& region, Take take) {
    forgetCursorWalk();
    if (region) noteChange(region->first, region->second);
    const std::size_t size = lines_.size();
    const bool taken = restore(take());
    if (region) tellWatchers(region->first, region->second, size);
    return taken;
  }
  // Tells the history which lines an edit may replace: [first, first + count).
  // Every edit passes here or through beforeBytes/beforeNothing first, so
  // that is where a remembered walk of the cursor's line is forgotten.
  void beforeEdit(std::size_t first, std::size_t count) {
    settleMove();
    announced_ = Announced{first, count, lines_.size()};
    forgetCursorWalk();
    noteChange(first, count);
    history_.beforeEdit(lines_, position(), first, count);
  }
  // The current line, or the place of the line an empty document gets.
  void beforeLineEdit() { beforeEdit(line_ > 0 ? line_ - 1 : 0, lines_.empty() ? 0 : 1); }
  // The current line and the one after it (a join).
  void beforeJoinEdit() { beforeEdit(line_ > 0 ? line_ - 1 : 0, 2); }
  // An edit of the current line (which exists) alone: it replaces the
  // `removed` bytes at byte `at`; the history keeps just those bytes.
  void beforeBytes(std::size_t at, std::size_t removed) {
    forgetCursorWalk();
    noteChange(line_ - 1, 1);
    history_.beforeBytes(lines_, position(), line_ - 1, at, removed);
  }
  // An edit of the current line that finds nothing to change.
  void beforeNothing() {
    forgetCursorWalk();
    history_.beforeNothing(lines_, position(), line_ - 1);
  }
  // Every change of the lines is announced here first, with the lines it may replace.
  void noteChange(std::size_t first, std::size_t count) { lineChanges_.beforeEdit(first, count, lines_.size()); }
  // The text is the file's bytes now (read, saved): the changes start again from them.
  void changesFromFile() {
    lineChanges_.take(lines_.size());
    changesFile_ = file_.identity();
    changesFrom_ = changesFile_ || lines_.empty() ? Changes::From::file : Changes::From::unknown;
  }
  TextPosition position() const {
    return {line_, column_, blockFirst_, blockLast_, blockFirstColumn_, blockLastColumn_, columnBlock_};
  }
  Place anchor() const { return {blockFirst_, blockFirstColumn_}; }
  Place movingEnd() const { return {blockLast_, blockLastColumn_}; }
  // Erases the characters [from, to) of the current line (columns, clamped to the line).
  void eraseColumns(std::size_t from, std::size_t to);
  std::size_t columnAfter(std::string_view line, std::size_t at, std::string_view text) const;
  // A column block's lines, each made what `edit` gives for it: one undo region.
  void editColumnLines(const std::function<std::string(std::string_view)>& edit);
  void pasteColumns(const std::vector<std::string>& pieces);
  // Lines [first, first + count), which the history knows of, become `texts`.
  void putRange(std::size_t first, std::size_t count, std::vector<std::string> texts);
  bool restore(const std::optional<TextPosition>& position);

  int number_;
  FileStore file_;
  LineStore lines_;
  std::size_t line_ = 0;
  std::size_t column_ = 1;
  bool readOnly_ = false;
  std::map<std::size_t, std::string> lineCommands_;
  bool changed_ = false;
  std::uint64_t revision_ = 0;
  std::uint64_t saves_ = 0;
  bool visible_ = true;
  bool endsWithNewline_ = true;
  std::size_t blockFirst_ = 0;
  std::size_t blockLast_ = 0;
  std::size_t blockFirstColumn_ = 0;
  std::size_t blockLastColumn_ = 0;
  bool columnBlock_ = false;
  UndoHistory history_;
  LineChanges lineChanges_;
  // The edit announced to the history and not yet settled (see settleMove).
  struct Announced {
    std::size_t first = 0;
    std::size_t count = 0;
    std::size_t size = 0;  // the line count before it
  };
  std::optional<Announced> announced_;
  std::vector<LineWatcher*> watchers_;
  Changes::From changesFrom_ = Changes::From::file;  // a new document's empty text
  std::optional<FileStore::Identity> changesFile_;
  // Where the cursor's column began in its line at the last walk (line 0:
  // nothing known). Valid until the next edit, undo or redo.
  struct CursorWalk {
    std::size_t line = 0;
    std::size_t column = 0;
    std::size_t offset = 0;
  } cursorWalk_;
};
