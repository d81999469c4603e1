// Document: the text of one file held by the editor, with its number, name,
// current line and cursor column (1-based, in characters; the cursor may
// stand past the end of a line), read-only and changed flags, line block
// and window state. A document of zero lines has current line 0.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/text/undo_history.hh"

class Document {
public:
  Document(int number, std::string name) : number_(number), name_(std::move(name)) {}

  // Reads the file `name`; a name with no file yet gives an empty new
  // document. Nullopt and `error` when it cannot be a document.
  static std::optional<Document> open(int number, const std::string& name, std::string& error);

  int number() const { return number_; }
  const std::string& name() const { return name_; }
  void rename(std::string name) { name_ = std::move(name); }

  std::size_t lineCount() const { return lines_.size(); }
  const std::vector<std::string>& lines() const { return lines_; }
  // Whether the file's last line ends with a newline (a save keeps it so).
  bool endsWithNewline() const { return endsWithNewline_; }
  std::size_t line() const { return line_; }
  std::size_t column() const { return column_; }
  std::string content() const { return line_ ? lines_[line_ - 1] : std::string(); }

  // Text the editor makes itself (the help): no history, nothing to save.
  void setGenerated(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    line_ = lines_.empty() ? 0 : 1;
    column_ = 1;
    changed_ = false;
    history_ = UndoHistory();
  }

  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool on) { readOnly_ = on; }
  bool changed() const { return changed_; }
  bool visible() const { return visible_; }
  void setVisible(bool on) { visible_ = on; }

  // Movement.
  void top();
  void bottom();
  void beginLine() { column_ = 1; }
  void endLine() { column_ = utf8Length(content()) + 1; }
  void cursorLeft();
  void cursorRight() { ++column_; }
  void cursorUp();
  void cursorDown();
  void nextTab() { column_ = (column_ - 1) / kTabWidth * kTabWidth + kTabWidth + 1; }
  void previousTab();
  void page(int direction);
  void goLine(std::size_t line);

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

  // Line block: the first mark sets both ends, later marks move one end.
  void markBlock();
  void unmarkBlock() { blockFirst_ = blockLast_ = 0; }
  bool hasBlock() const { return blockFirst_ != 0; }
  std::size_t blockFirst() const { return std::min(blockFirst_, blockLast_); }
  std::size_t blockLast() const { return std::max(blockFirst_, blockLast_); }
  void deleteBlock();

  // Writes the lines to the file; false and `error` on failure, the file
  // then keeps its old content.
  bool save(std::string& error);

  // Undo: every edit above is noted in the history; the editor closes the
  // steps (see action_journal.hh). Undo and redo restore the text, cursor
  // and block, and the changed flag from the last save.
  const UndoHistory& history() const { return history_; }
  void markStepStart() { history_.markStart(position()); }
  bool closeStep(const StepTag& tag) { return history_.close(lines_, position(), tag); }
  bool undo() { return restore(history_.undo(lines_)); }
  bool redo() { return restore(history_.redo(lines_)); }

private:
  static constexpr std::size_t kTabWidth = 8;
  static constexpr std::size_t kPageLines = 20;
  static std::size_t utf8Length(std::string_view text);
  std::string& currentText();
  // Pads the current line with blanks so the cursor stands on or just after its text.
  void padToCursor();
  // padToCursor, giving the byte offset of the cursor's column: one walk of the line.
  std::size_t padToCursorOffset();
  void touch() { changed_ = true; }
  // Tells the history which lines an edit may replace: [first, first + count).
  void beforeEdit(std::size_t first, std::size_t count) { history_.beforeEdit(lines_, position(), first, count); }
  // The current line, or the place of the line an empty document gets.
  void beforeLineEdit() { beforeEdit(line_ > 0 ? line_ - 1 : 0, lines_.empty() ? 0 : 1); }
  // The current line and the one after it (a join).
  void beforeJoinEdit() { beforeEdit(line_ > 0 ? line_ - 1 : 0, 2); }
  TextPosition position() const { return {line_, column_, blockFirst_, blockLast_}; }
  std::size_t columnAfter(std::string_view line, std::size_t at, std::string_view text) const;
  bool restore(const std::optional<TextPosition>& position);

  int number_;
  std::string name_;
  std::vector<std::string> lines_;
  std::size_t line_ = 0;
  std::size_t column_ = 1;
  bool readOnly_ = false;
  bool changed_ = false;
  bool visible_ = true;
  bool endsWithNewline_ = true;
  std::size_t blockFirst_ = 0;
  std::size_t blockLast_ = 0;
  UndoHistory history_;
};
