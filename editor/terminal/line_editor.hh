// LineEditor: the text of a one-line input (the command line, the prompt)
// with its cursor and an optional limit in characters. A text offered by a
// prompt starts selected, as in every editor: the first character typed
// replaces it, Delete drops it, and a key that moves or Backspace keeps it.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "editor/terminal/key_input.hh"

class LineEditor {
public:
  static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
  explicit LineEditor(std::string_view text = {}, std::size_t limit = kNoLimit);
  // The offered text, selected (none: nothing is selected).
  static LineEditor offering(std::string_view text, std::size_t limit = kNoLimit);

  // Applies an editing key (characters, Backspace, Delete, Left, Right,
  // Home, End, Ctrl-U); false for any other input.
  bool apply(const Input& input);
  const std::string& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }  // 0-based, in characters
  bool selected() const { return selected_; }
  // Replaces the text (within the limit); the cursor goes to its end.
  void setText(std::string_view text) { *this = LineEditor(text, limit_); }
  void clear() {
    text_.clear();
    cursor_ = 0;
    selected_ = false;
  }

private:
  std::size_t offset(std::size_t index) const;
  std::size_t length() const;
  void insert(std::string_view character);
  // Erases the character as a person sees it (the cluster) at `index`.
  void erase(std::size_t index);
  std::size_t clusterBefore() const;
  std::size_t clusterAfter() const;

  std::string text_;
  std::size_t cursor_ = 0;
  std::size_t limit_;
  bool selected_ = false;
};
