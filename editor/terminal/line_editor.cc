/*
 * Edits one line of UTF-8 text in response to decoded keys. Cursor and limit count characters
 * while the string is indexed in bytes, so positions pass through offset() before text_ is
 * touched. Cursor steps and deletions go by whole clusters, which may span several characters.
 */
#include "editor/terminal/line_editor.hh"

#include <utility>

#include "editor/terminal/key_actions.hh"
#include "editor/text/utf8.hh"

LineEditor::LineEditor(std::string_view text, std::size_t limit) : limit_(limit) {
  text_ = std::string(text.substr(0, utf8::offsetOf(text, limit)));
  cursor_ = length();
}

LineEditor LineEditor::offering(std::string_view text, std::size_t limit) {
  LineEditor line(text, limit);
  line.selected_ = !line.text_.empty();
  return line;
}

std::size_t LineEditor::offset(std::size_t index) const { return utf8::offsetOf(text_, index); }
std::size_t LineEditor::length() const { return utf8::length(text_); }

void LineEditor::insert(std::string_view character) {
  // A full line ignores further characters. The cursor advances by one below, so the argument must
  // be exactly one character.
  if (length() >= limit_) return;
  text_.insert(offset(cursor_), character);
  ++cursor_;
}

// Leaves the cursor alone; a caller deleting backwards moves it first.
void LineEditor::erase(std::size_t index) {
  std::size_t start = offset(index);
  text_.erase(start, utf8::clusterAt(text_, start).size);
}

// Columns in the characters before the cursor that one step left goes over
// (a letter and its accent, an emoji sequence are one), and right.
std::size_t LineEditor::clusterBefore() const { return utf8::clusterBefore(text_, offset(cursor_)).characters; }
std::size_t LineEditor::clusterAfter() const { return utf8::clusterAt(text_, offset(cursor_)).characters; }

bool LineEditor::apply(const Input& input) {
  if (input.isAction(&KeyActions::clearLine)) {
    clear();
    return true;
  }
  if (input.kind != Input::Kind::key) return false;
  // The offered text goes at the first character or Delete; any other key keeps it.
  if (std::exchange(selected_, false) &&
      ((input.key.isCharacter() && !input.text.empty()) || input.key.code() == keycode::deleteKey)) {
    clear();
    if (input.key.isCharacter()) insert(input.text);
    return true;
  }
  if (input.key.isCharacter()) {
    if (!input.text.empty()) insert(input.text);
    return true;
  }
  switch (input.key.code()) {
    case keycode::backspace:
      // With "e" and a combining accent before cursor 2, the cursor drops to 0 and both characters
      // go.
      if (cursor_ > 0) erase(cursor_ -= clusterBefore());
      return true;
    case keycode::deleteKey:
      if (cursor_ < length()) erase(cursor_);
      return true;
    case keycode::left:
      if (cursor_ > 0) cursor_ -= clusterBefore();
      return true;
    case keycode::right:
      if (cursor_ < length()) cursor_ += clusterAfter();
      return true;
    case keycode::home:
      cursor_ = 0;
      return true;
    case keycode::end:
      cursor_ = length();
      return true;
    default:
      return false;
  }
}
