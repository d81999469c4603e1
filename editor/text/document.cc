#include "editor/text/document.hh"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "editor/text/utf8.hh"

namespace fs = std::filesystem;

namespace {

// A bare name such as "notes.txt" has no parent path and lies in the current directory, ".".
std::string directoryOf(const std::string& name) {
  fs::path parent = fs::path(name).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// Keeps every byte: a line ends at '\n' only, so '\r' and NUL survive a save.
// Reads a block at a time and splits as it goes, so a big file is never held
// twice (once as read, once as lines); false when reading fails.
bool readLines(std::istream& in, std::uintmax_t fileSize, std::vector<std::string>& lines, bool& endsWithNewline) {
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::string block(kBlock, '\0');
  std::string partial;  // the start of a line the last block cut off
  std::uintmax_t consumed = 0;
  bool guessed = false;
  char last = '\n';
  while (in.read(block.data(), static_cast<std::streamsize>(kBlock)) || in.gcount() > 0) {
    std::string_view view(block.data(), static_cast<std::size_t>(in.gcount()));
    consumed += view.size();
    last = view.back();
    for (auto end = view.find('\n'); end != std::string_view::npos; end = view.find('\n')) {
      if (partial.empty()) {
        lines.emplace_back(view.substr(0, end));
      } else {
        partial.append(view.substr(0, end));
        lines.push_back(std::move(partial));
        partial.clear();
      }
      view.remove_prefix(end + 1);
    }
    partial.append(view);
    // A guess from the first block at the number of lines spares the line
    // list its doublings (the copies they leave behind are much of the peak);
    // capped, so that a block of short lines cannot reserve a huge list.
    if (!guessed && !lines.empty()) {
      guessed = true;
      std::uintmax_t estimate = fileSize / (consumed / lines.size());  // each line took at least its '\n'
      lines.reserve(static_cast<std::size_t>(std::min(estimate + estimate / 16, fileSize / 8) + 16));
    }
  }
  if (!partial.empty()) lines.push_back(std::move(partial));
  endsWithNewline = last == '\n';
  return !in.bad();
}

}  // namespace

std::optional<Document> Document::open(int number, const std::string& name, std::string& error) {
  if (name.empty()) {
    error = "no file name given";
    return std::nullopt;
  }
  std::error_code code;
  fs::file_status status = fs::status(name, code);
  if (fs::is_directory(status)) {
    error = name + " is a directory";
    return std::nullopt;
  }
  Document document(number, name);
  if (fs::exists(status)) {
    std::ifstream in(name, std::ios::binary);
    if (!in.is_open()) {
      error = name + " cannot be read";
      return std::nullopt;
    }
    std::uintmax_t size = fs::file_size(name, code);
    if (!readLines(in, code ? 0 : size, document.lines_, document.endsWithNewline_)) {
      error = name + " cannot be read";
      return std::nullopt;
    }
    document.line_ = document.lines_.empty() ? 0 : 1;
    return document;
  }
  std::string directory = directoryOf(name);
  if (!fs::is_directory(directory, code)) {
    error = "the directory " + directory + " of " + name + " does not exist";
    return std::nullopt;
  }
  if (access(directory.c_str(), W_OK) != 0) {
    error = "the directory " + directory + " of the new file " + name + " is not writable";
    return std::nullopt;
  }
  return document;
}

std::size_t Document::utf8Length(std::string_view text) { return utf8::length(text); }

std::string& Document::currentText() {
  if (lines_.empty()) {
    lines_.emplace_back();
    line_ = 1;
  }
  return lines_[line_ - 1];
}

void Document::padToCursor() {
  std::string& text = currentText();
  std::size_t length = utf8Length(text);
  // Column 8 on a line of 4 characters adds 3 blanks; column 5, just after the text, adds none.
  if (column_ > length + 1) text.append(column_ - 1 - length, ' ');
}

std::size_t Document::padToCursorOffset() {
  std::string& text = currentText();
  utf8::Walk walk = utf8::walkTo(text, column_ - 1);
  // Short of the cursor's column only when the line ended first: its length.
  if (walk.characters < column_ - 1) {
    text.append(column_ - 1 - walk.characters, ' ');
    return text.size();
  }
  return walk.offset;
}

void Document::top() {
  line_ = lines_.empty() ? 0 : 1;
  column_ = 1;
}

void Document::bottom() {
  line_ = lines_.size();
  column_ = 1;
}

void Document::cursorLeft() {
  if (column_ > 1) --column_;
}

// The column stays as it is, so it may lie past the end of a shorter line; typing there fills the
// gap with blanks.
void Document::cursorUp() {
  if (line_ > 1) --line_;
}

void Document::cursorDown() {
  if (line_ < lines_.size()) ++line_;
}

// Goes to the nearest stop left of the cursor. With a width of 8, column 10 goes to 9 and column 9
// to 1.
void Document::previousTab() { column_ = column_ <= 1 ? 1 : (column_ - 2) / kTabWidth * kTabWidth + 1; }

void Document::page(int direction) {
  if (lines_.empty()) return;
  // The line is compared before the subtraction, since an unsigned line number would wrap below
  // zero.
  std::size_t target = direction < 0 ? (line_ > kPageLines ? line_ - kPageLines : 1)
                                     : std::min(line_ + kPageLines, lines_.size());
  line_ = target;
}

void Document::goLine(std::size_t line) {
  if (!lines_.empty()) line_ = std::clamp<std::size_t>(line, 1, lines_.size());
}

void Document::insertLineAfter(std::string_view text) {
  beforeEdit(line_, 0);
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(line_), std::string(text));
  ++line_;
  column_ = utf8Length(text) + 1;
  touch();
}

// The column after `text`, just put in at byte `at`, which is where the
// cursor's column began. Counted in the line, since malformed bytes may join
// the bytes around them; ASCII text joins nothing, so it just adds its bytes.
std::size_t Document::columnAfter(std::string_view line, std::size_t at, std::string_view text) const {
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) return column_ + text.size();
  return utf8Length(line.substr(0, at + text.size())) + 1;
}

void Document::insertText(std::string_view text) {
  beforeLineEdit();
  std::size_t at = padToCursorOffset();
  std::string& line = currentText();
  line.insert(at, text);
  column_ = columnAfter(line, at, text);
  touch();
}

void Document::replaceText(std::string_view text) {
  beforeLineEdit();
  std::size_t start = padToCursorOffset();
  std::string& line = currentText();
  std::size_t count = utf8Length(text);
  std::size_t end = utf8::offsetOf(line, column_ - 1 + count);
  line.replace(start, end - start, text);
  column_ = columnAfter(line, start, text);
  touch();
}

void Document::rubout() {
  beforeEdit(line_ >= 2 ? line_ - 2 : 0, line_ >= 2 ? 2 : line_);
  if (lines_.empty()) return;
  std::string& line = currentText();
  if (column_ > 1) {
    if (column_ - 1 <= utf8Length(line)) {
      std::size_t start = utf8::offsetOf(line, column_ - 2);
      line.erase(start, utf8::offsetOf(line, column_ - 1) - start);
      touch();
    }
    --column_;
    return;
  }
  if (line_ == 1) return;
  std::string& previous = lines_[line_ - 2];
  column_ = utf8Length(previous) + 1;
  previous += line;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line_ - 1));
  --line_;
  touch();
}

void Document::deleteChar() {
  beforeJoinEdit();
  if (lines_.empty()) return;
  std::string& line = currentText();
  if (column_ <= utf8Length(line)) {
    std::size_t start = utf8::offsetOf(line, column_ - 1);
    line.erase(start, utf8::offsetOf(line, column_) - start);
    touch();
    return;
  }
  if (line_ == lines_.size()) return;
  padToCursor();
  lines_[line_ - 1] += lines_[line_];
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line_));
  touch();
}

void Document::newline() {
  beforeLineEdit();
  padToCursor();
  std::string& line = currentText();
  std::size_t at = utf8::offsetOf(line, column_ - 1);
  std::string tail = line.substr(at);
  line.erase(at);
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(line_), tail);
  ++line_;
  column_ = 1;
  touch();
}

void Document::splitJoin() {
  beforeJoinEdit();
  if (lines_.empty()) {
    currentText();
    column_ = 1;
    touch();
    return;
  }
  std::string& line = currentText();
  // Only a cursor beyond the end joins, so a split at column 1 of an empty
  // line keeps the line that follows it.
  if (column_ > utf8Length(line) + 1) {
    if (line_ == lines_.size()) return;
    padToCursor();
    lines_[line_ - 1] += lines_[line_];
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line_));
  } else {
    std::size_t at = utf8::offsetOf(line, column_ - 1);
    std::string tail = line.substr(at);
    line.erase(at);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(line_), tail);
  }
  touch();
}

void Document::truncate() {
  beforeLineEdit();
  if (lines_.empty()) return;
  std::string& line = currentText();
  if (column_ > utf8Length(line)) return;
  line.erase(utf8::offsetOf(line, column_ - 1));
  touch();
}

void Document::setText(std::string_view text) {
  beforeLineEdit();
  // An empty document gets its first line here, which is why the undo note comes before. The
  // column is not adjusted to the new text.
  currentText() = std::string(text);
  touch();
}

void Document::markBlock() {
  if (lines_.empty()) return;
  if (!hasBlock()) blockFirst_ = line_;
  blockLast_ = line_;
}

void Document::deleteBlock() {
  std::size_t first = blockFirst();
  std::size_t last = std::min(blockLast(), lines_.size());
  beforeEdit(first > 0 ? first - 1 : 0, first > 0 && first <= last ? last - first + 1 : 0);
  unmarkBlock();
  if (first == 0 || first > last) return;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(first - 1), lines_.begin() + static_cast<std::ptrdiff_t>(last));
  line_ = lines_.empty() ? 0 : std::min(first, lines_.size());
  column_ = 1;
  touch();
}

bool Document::save(std::string& error) {
  if (name_.empty()) {
    error = "document " + std::to_string(number_) + " has no file name (SET NAME gives it one)";
    return false;
  }
  // Written beside the file and renamed over it, so a failed write never
  // leaves a half-written file behind.
  std::string temporary = name_ + ".tarq-save";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    for (std::size_t i = 0; out && i < lines_.size(); ++i) {
      out << lines_[i];
      if (i + 1 < lines_.size() || endsWithNewline_) out << '\n';
    }
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      error = name_ + " cannot be written";
      return false;
    }
  }
  std::error_code code;
  fs::rename(temporary, name_, code);
  if (code) {
    fs::remove(temporary, code);
    error = name_ + " cannot be written";
    return false;
  }
  changed_ = false;
  history_.markSaved();
  return true;
}

bool Document::restore(const std::optional<TextPosition>& position) {
  if (!position) return false;
  line_ = position->line;
  column_ = position->column;
  blockFirst_ = position->blockFirst;
  blockLast_ = position->blockLast;
  changed_ = !history_.atSavedState();
  return true;
}
