// Clipboard: the text last copied or cut from a block, held by the editor
// for the whole process, so a paste inserts what it holds when the paste
// runs (in a live session, a playback and a macro alike).
#pragma once

#include <string>
#include <vector>

class Clipboard {
public:
  enum class Kind { empty, characters, lines, columns };

  // Characters: the text of a character block, one piece per line it
  // touched (a single piece for a block within one line). Lines: whole lines.
  // Columns: a column block's piece of each line, all of one width.
  void hold(Kind kind, std::vector<std::string> pieces) {
    kind_ = kind;
    pieces_ = std::move(pieces);
  }
  Kind kind() const { return kind_; }
  bool empty() const { return kind_ == Kind::empty; }
  const std::vector<std::string>& pieces() const { return pieces_; }

private:
  Kind kind_ = Kind::empty;
  std::vector<std::string> pieces_;
};
