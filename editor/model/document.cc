// The Document's edits, in one file past 500 lines: each goes through the
// same undo notes, the changed-lines notes the recovery journal reads and
// the remembered walk of the cursor's line, which are its private state, so
// splitting the edits would make that state public.
// How the lines are held, and split from a file's bytes, is the LineStore's.
#include "editor/model/document.hh"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "editor/text/column_block.hh"
#include "editor/text/content_hash.hh"
#include "editor/text/strings.hh"
#include "editor/text/tab_stops.hh"
#include "editor/text/utf8.hh"
#include "editor/text/word_boundaries.hh"

namespace fs = std::filesystem;

namespace {

std::string directoryOf(const std::string& name) {
  fs::path parent = fs::path(name).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// Reads the file into `lines`; what FileStore::read answers. The bytes are
// gathered in one buffer, which the lines then refer into: a big file is
// held once, with a small entry per line.
FileStore::Read readLines(FileStore& file, LineStore& lines, bool& endsWithNewline, std::string& error) {
  std::string text;
  FileStore::Read result = file.read(text, error, false);
  if (result != FileStore::Read::ok) return result;
  // The hash is taken while the lines are split, not before.
  std::uint64_t hash = 0;
  lines = LineStore::fromText(std::move(text), endsWithNewline,
                              [&hash](std::string_view bytes) { hash = contentHashOf(bytes); });
  file.readHashed(hash);
  return result;
}

}  // namespace

std::optional<Document> Document::open(int number, const std::string& name, std::string& error) {
  if (name.empty()) {
    error = "no file name given";
    return std::nullopt;
  }
  Document document(number, name);
  switch (readLines(document.file_, document.lines_, document.endsWithNewline_, error)) {
    case FileStore::Read::failed:
      return std::nullopt;
    case FileStore::Read::ok:
      document.line_ = document.lines_.empty() ? 0 : 1;
      document.readOnly_ = !document.file_.writable();
      document.changesFromFile();
      return document;
    case FileStore::Read::missing:
      break;
  }
  std::error_code code;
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
    lines_.pushBack(std::string());
    line_ = 1;
  }
  return lines_.edit(line_ - 1);
}

void Document::padToCursor() {
  std::string& text = currentText();
  std::size_t length = utf8Length(text);
  if (column_ > length + 1) text.append(column_ - 1 - length, ' ');
}

utf8::Walk Document::walkToCursor() {
  std::string_view text = lines_[line_ - 1];
  utf8::Walk walk;
  if (cursorWalk_.line == line_ && cursorWalk_.column <= column_) {
    // A character's bytes depend only on the bytes from its start, so the
    // walk goes on from a character boundary it found before.
    walk = utf8::walkTo(text.substr(cursorWalk_.offset), column_ - cursorWalk_.column);
    walk.offset += cursorWalk_.offset;
    walk.characters += cursorWalk_.column - 1;
  } else {
    walk = utf8::walkTo(text, column_ - 1);
  }
  assert(walk.offset == utf8::walkTo(text, column_ - 1).offset);
  if (walk.characters == column_ - 1) noteCursorWalk(walk.offset);
  return walk;
}

std::size_t Document::padToCursorOffset() {
  std::string& text = currentText();
  utf8::Walk walk = walkToCursor();
  // Short of the cursor's column only when the line ended first: its length.
  if (walk.characters < column_ - 1) {
    beforeBytes(text.size(), 0);
    text.append(column_ - 1 - walk.characters, ' ');
    noteCursorWalk(text.size());
    return text.size();
  }
  return walk.offset;
}

void Document::joinNext() {
  padToCursor();
  const std::string next(lines_[line_]);
  lines_.edit(line_ - 1) += next;
  lines_.erase(line_, 1);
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
  if (column_ <= 1) return;
  if (!lines_.empty()) {
    std::string_view text = lines_[line_ - 1];
    utf8::Walk walk = walkToCursor();
    if (walk.characters == column_ - 1) {
      utf8::ClusterStart start = utf8::clusterBefore(text, walk.offset);
      column_ -= start.characters;
      noteCursorWalk(start.offset);  // so that Left along a long line walks it once
      return;
    }
  }
  --column_;
}

void Document::cursorRight() {
  if (!lines_.empty()) {
    std::string_view text = lines_[line_ - 1];
    utf8::Walk walk = walkToCursor();
    if (walk.characters == column_ - 1 && walk.offset < text.size()) {
      column_ += utf8::clusterAt(text, walk.offset).characters;
      return;
    }
  }
  ++column_;
}

void Document::cursorUp() {
  if (line_ > 1) --line_;
}

void Document::cursorDown() {
  if (line_ < lines_.size()) ++line_;
}

void Document::previousTab() { column_ = column_ <= 1 ? 1 : (column_ - 2) / kTabWidth * kTabWidth + 1; }

void Document::page(int direction) {
  if (lines_.empty()) return;
  std::size_t target =
      direction < 0 ? (line_ > kPageLines ? line_ - kPageLines : 1) : std::min(line_ + kPageLines, lines_.size());
  line_ = target;
}

void Document::goLine(std::size_t line) {
  if (!lines_.empty()) line_ = std::clamp<std::size_t>(line, 1, lines_.size());
}

void Document::moveTo(std::size_t line, std::size_t column) {
  goLine(line);
  column_ = std::max<std::size_t>(column, 1);
}

void Document::replaceLines(std::size_t first, std::vector<std::string> texts) {
  if (first < 1 || first > lines_.size() || texts.empty()) return;
  std::size_t count = std::min(texts.size(), lines_.size() - first + 1);
  beforeEdit(first - 1, count);
  texts.resize(count);
  lines_.replace(first - 1, count, std::move(texts));
  touch();
}

void Document::replaceRange(std::size_t first, std::size_t count, std::vector<std::string> texts) {
  if (first < 1 || first > lines_.size() + 1) return;
  count = std::min(count, lines_.size() - first + 1);
  beforeEdit(first - 1, count);
  putRange(first, count, std::move(texts));
}

void Document::reorderLines(std::size_t first, std::size_t count, const std::vector<std::uint32_t>& order) {
  if (first < 1 || first > lines_.size() + 1) return;
  count = std::min(count, lines_.size() - first + 1);
  // A step the reorder begins keeps the order, not the lines; the store
  // moves its entries and gathers the bytes once.
  forgetCursorWalk();
  noteChange(first - 1, count);
  history_.beforeReorder(lines_, position(), first - 1, count, order);
  lines_.reorder(first - 1, count, order);
  line_ = lines_.empty() ? 0 : std::clamp<std::size_t>(line_, 1, lines_.size());
  touch();
}

void Document::putRange(std::size_t first, std::size_t count, std::vector<std::string> texts) {
  lines_.replace(first - 1, count, std::move(texts));
  line_ = lines_.empty() ? 0 : std::clamp<std::size_t>(line_, 1, lines_.size());
  touch();
}

void Document::insertLineAfter(std::string_view text) {
  beforeEdit(line_, 0);
  lines_.insert(line_, std::string(text));
  ++line_;
  column_ = utf8Length(text) + 1;
  touch();
}

// The column after `text`, just put in at byte `at`, which is where the
// cursor's column began. Counted in the line, since malformed bytes may join
// the bytes around them; ASCII text joins nothing, so it just adds its bytes.
std::size_t Document::columnAfter(std::string_view line, std::size_t at, std::string_view text) const {
  if (utf8::isAscii(text)) return column_ + text.size();
  return utf8Length(line.substr(0, at + text.size())) + 1;
}

void Document::insertText(std::string_view text) {
  if (lines_.empty()) beforeLineEdit();  // the document gets its first line
  std::size_t at = padToCursorOffset();
  std::string& line = currentText();
  beforeBytes(at, 0);
  line.insert(at, text);
  column_ = columnAfter(line, at, text);
  // ASCII joins no byte around it, so the cursor stands just after it.
  if (utf8::isAscii(text)) noteCursorWalk(at + text.size());
  touch();
}

void Document::replaceText(std::string_view text) {
  if (lines_.empty()) beforeLineEdit();  // the document gets its first line
  std::size_t start = padToCursorOffset();
  std::string& line = currentText();
  // What is typed over takes the place of as many characters as a person
  // sees them (clusters): an accent does not stay behind on the new letter.
  std::size_t end = start;
  for (std::size_t at = 0; at < text.size() && end < line.size(); at += utf8::clusterAt(text, at).size)
    end += utf8::clusterAt(line, end).size;
  beforeBytes(start, end - start);
  line.replace(start, end - start, text);
  column_ = columnAfter(line, start, text);
  touch();
}

void Document::rubout() {
  if (lines_.empty()) {
    beforeLineEdit();
    return;
  }
  std::string& line = currentText();
  if (column_ > 1) {
    // Only the line's bytes up to the cursor are walked.
    utf8::Walk end = walkToCursor();
    if (end.characters == column_ - 1) {
      // The character before the cursor as a person sees it: its cluster.
      utf8::ClusterStart start = utf8::clusterBefore(line, end.offset);
      beforeBytes(start.offset, end.offset - start.offset);
      line.erase(start.offset, end.offset - start.offset);
      // A malformed byte before it may join the bytes after it into a
      // character: then the columns before the cursor are counted again.
      if (start.offset == 0 || (static_cast<unsigned char>(line[start.offset - 1]) & 0x80) == 0) {
        column_ -= start.characters;
        noteCursorWalk(start.offset);
      } else {
        column_ = utf8Length(std::string_view(line).substr(0, start.offset)) + 1;
      }
      touch();
    } else {
      beforeNothing();
      --column_;
    }
    return;
  }
  if (line_ == 1) {
    beforeNothing();
    return;
  }
  beforeEdit(line_ - 2, 2);
  const std::string tail = line;
  std::string& previous = lines_.edit(line_ - 2);
  column_ = utf8Length(previous) + 1;
  previous += tail;
  lines_.erase(line_ - 1, 1);
  --line_;
  touch();
}

void Document::deleteChar() {
  if (lines_.empty()) {
    beforeJoinEdit();
    return;
  }
  std::string& line = currentText();
  utf8::Walk start = walkToCursor();
  if (start.characters == column_ - 1 && start.offset < line.size()) {
    std::size_t size = utf8::clusterAt(line, start.offset).size;
    beforeBytes(start.offset, size);
    line.erase(start.offset, size);
    touch();
    return;
  }
  beforeJoinEdit();
  if (line_ == lines_.size()) return;
  joinNext();
  touch();
}

void Document::newline() {
  beforeLineEdit();
  padToCursor();
  std::string& line = currentText();
  std::size_t at = utf8::offsetOf(line, column_ - 1);
  std::string tail = line.substr(at);
  line.erase(at);
  lines_.insert(line_, std::move(tail));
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
    joinNext();
  } else {
    std::size_t at = utf8::offsetOf(line, column_ - 1);
    std::string tail = line.substr(at);
    line.erase(at);
    lines_.insert(line_, std::move(tail));
  }
  touch();
}

void Document::truncate() {
  if (lines_.empty()) {
    beforeLineEdit();
    return;
  }
  std::string& line = currentText();
  utf8::Walk start = utf8::walkTo(line, column_ - 1);
  if (start.characters < column_ - 1 || start.offset == line.size()) {
    beforeNothing();
    return;
  }
  beforeBytes(start.offset, line.size() - start.offset);
  line.erase(start.offset);
  touch();
}

void Document::setText(std::string_view text) {
  beforeLineEdit();
  currentText() = std::string(text);
  touch();
}

void Document::markBlock() {
  if (lines_.empty()) return;
  if (blockFirstColumn_ != 0) unmarkBlock();
  if (!hasBlock()) blockFirst_ = line_;
  blockLast_ = line_;
}

void Document::markCharacters() {
  if (lines_.empty()) return;
  if (hasBlock() && !characterBlock()) unmarkBlock();
  if (!hasBlock()) {
    blockFirst_ = line_;
    blockFirstColumn_ = column_;
  }
  blockLast_ = line_;
  blockLastColumn_ = column_;
}

void Document::markColumns() {
  if (lines_.empty()) return;
  if (hasBlock() && !columnBlock_) unmarkBlock();
  if (!hasBlock()) {
    blockFirst_ = line_;
    blockFirstColumn_ = column_;
    columnBlock_ = true;
  }
  blockLast_ = line_;
  blockLastColumn_ = column_;
}

void Document::editColumnLines(const std::function<std::string(std::string_view)>& edit) {
  std::size_t first = blockFirst();
  std::size_t last = std::min(blockLast(), lines_.size());
  if (first == 0 || first > last) return;
  std::vector<std::string> edited;
  for (std::size_t line = first; line <= last; ++line) edited.push_back(edit(lines_[line - 1]));
  replaceLines(first, std::move(edited));
}

void Document::fillColumns(std::string_view fill) {
  editColumnLines([&](std::string_view line) { return columns::filled(line, blockLeft(), blockRight(), fill); });
}

void Document::insertBeforeColumns(std::string_view text) {
  editColumnLines([&](std::string_view line) { return columns::insertAt(line, blockLeft(), text); });
}

void Document::deleteBlock() {
  if (columnBlock_) {
    std::size_t left = blockLeft();
    std::size_t right = blockRight();
    std::size_t first = blockFirst();
    editColumnLines([&](std::string_view line) { return columns::without(line, left, right); });
    unmarkBlock();
    moveTo(first, left);
    return;
  }
  if (characterBlock()) {
    Place start = blockStart();
    Place end = blockEnd();
    unmarkBlock();
    if (end.line > lines_.size()) return;
    beforeEdit(start.line - 1, end.line - start.line + 1);
    std::string_view last = lines_[end.line - 1];
    std::string tail(last.substr(utf8::offsetOf(last, end.column - 1)));
    std::string& first = lines_.edit(start.line - 1);
    first.erase(utf8::offsetOf(first, start.column - 1));
    first += tail;
    lines_.erase(start.line, end.line - start.line);
    line_ = start.line;
    column_ = start.column;
    touch();
    return;
  }
  std::size_t first = blockFirst();
  std::size_t last = std::min(blockLast(), lines_.size());
  beforeEdit(first > 0 ? first - 1 : 0, first > 0 && first <= last ? last - first + 1 : 0);
  unmarkBlock();
  if (first == 0 || first > last) return;
  lines_.erase(first - 1, last - first + 1);
  line_ = lines_.empty() ? 0 : std::min(first, lines_.size());
  column_ = 1;
  touch();
}

std::string Document::blockExtent() const {
  std::string lines = std::to_string(blockFirst()) + "-" + std::to_string(blockLast());
  if (columnBlock_) return lines + " columns " + std::to_string(blockLeft()) + "-" + std::to_string(blockRight());
  if (!characterBlock()) return lines;
  auto place = [](Place at) { return std::to_string(at.line) + "." + std::to_string(at.column); };
  return place(blockStart()) + "-" + place(blockEnd());
}

Clipboard Document::copyBlock() const {
  Clipboard copy;
  if (!hasBlock()) return copy;
  if (columnBlock_) {
    std::vector<std::string> pieces;
    for (std::size_t line = blockFirst(); line <= blockLast() && line <= lines_.size(); ++line)
      pieces.push_back(columns::piece(lines_[line - 1], blockLeft(), blockRight()));
    copy.hold(Clipboard::Kind::columns, std::move(pieces));
    return copy;
  }
  if (!characterBlock()) {
    std::size_t last = std::min(blockLast(), lines_.size());
    std::vector<std::string> lines;
    for (std::size_t line = blockFirst(); line <= last; ++line) lines.emplace_back(lines_[line - 1]);
    copy.hold(Clipboard::Kind::lines, std::move(lines));
    return copy;
  }
  Place start = blockStart();
  Place end = blockEnd();
  std::vector<std::string> pieces;
  for (std::size_t line = start.line; line <= end.line && line <= lines_.size(); ++line) {
    std::string_view text = lines_[line - 1];
    std::size_t from = line == start.line ? utf8::offsetOf(text, start.column - 1) : 0;
    std::size_t to = line == end.line ? utf8::offsetOf(text, end.column - 1) : text.size();
    pieces.emplace_back(text.substr(from, to > from ? to - from : 0));
  }
  copy.hold(Clipboard::Kind::characters, std::move(pieces));
  return copy;
}

void Document::paste(const Clipboard& clipboard) {
  const std::vector<std::string>& pieces = clipboard.pieces();
  if (clipboard.empty() || pieces.empty()) return;
  if (clipboard.kind() == Clipboard::Kind::lines) {
    beforeEdit(line_, 0);
    lines_.insert(line_, std::span(pieces));
    ++line_;
    column_ = 1;
    touch();
    return;
  }
  if (clipboard.kind() == Clipboard::Kind::columns) {
    pasteColumns(pieces);
    return;
  }
  if (pieces.size() == 1) {
    insertText(pieces.front());
    return;
  }
  beforeLineEdit();
  std::size_t at = padToCursorOffset();
  std::string& line = currentText();
  std::string tail = line.substr(at);
  line.erase(at);
  line += pieces.front();
  lines_.insert(line_, std::span(pieces).subspan(1));
  line_ += pieces.size() - 1;
  column_ = utf8Length(pieces.back()) + 1;
  lines_.edit(line_ - 1) += tail;
  touch();
}

void Document::pasteColumns(const std::vector<std::string>& pieces) {
  std::size_t first = std::max<std::size_t>(line_, 1);
  std::size_t have = lines_.size() >= first ? std::min(pieces.size(), lines_.size() - first + 1) : 0;
  std::vector<std::string> edited;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    edited.push_back(columns::insertAt(i < have ? std::string_view(lines_[first - 1 + i]) : "", column_, pieces[i]));
  std::size_t line = first;
  std::size_t column = column_;
  replaceRange(first, have, std::move(edited));
  line_ = line;
  column_ = column;
}

void Document::pasteAbove(const Clipboard& clipboard) {
  if (clipboard.kind() == Clipboard::Kind::lines && line_ > 0) {
    --line_;
    paste(clipboard);
    return;
  }
  std::size_t line = line_;
  std::size_t column = column_;
  paste(clipboard);
  if (clipboard.kind() == Clipboard::Kind::characters) {
    line_ = std::max<std::size_t>(line, 1);
    column_ = column;
  }
}

void Document::wordLeft() {
  if (column_ > 1) {
    column_ = words::previousStart(content(), column_);
  } else if (line_ > 1) {
    --line_;
    endLine();
  }
}

void Document::wordRight() {
  std::size_t length = utf8Length(content());
  if (column_ <= length) {
    column_ = words::nextStart(content(), column_);
  } else if (line_ < lines_.size()) {
    ++line_;
    column_ = 1;
  }
}

void Document::eraseColumns(std::size_t from, std::size_t to) {
  std::string& line = currentText();
  std::size_t start = utf8::offsetOf(line, from - 1);
  std::size_t end = utf8::offsetOf(line, to - 1);
  if (end <= start) return;
  line.erase(start, end - start);
  touch();
}

void Document::deleteWordLeft() {
  if (column_ == 1 || lines_.empty()) {
    rubout();
    return;
  }
  beforeLineEdit();
  std::size_t start = words::previousStart(content(), column_);
  eraseColumns(start, column_);
  column_ = start;
}

void Document::deleteWordRight() {
  if (lines_.empty() || column_ > utf8Length(content())) {
    deleteChar();
    return;
  }
  beforeLineEdit();
  eraseColumns(column_, words::nextStart(content(), column_));
}

void Document::deleteLine() {
  if (lines_.empty()) return;
  beforeLineEdit();
  lines_.erase(line_ - 1, 1);
  line_ = std::min(line_, lines_.size());
  touch();
}

void Document::duplicateLine() {
  if (lines_.empty()) return;
  beforeEdit(line_, 0);
  lines_.insert(line_, std::string(lines_[line_ - 1]));
  ++line_;
  touch();
}

void Document::eraseEachLine(std::span<const std::size_t> lines) {
  if (lines.empty()) return;
  const std::size_t first = lines.front();
  const std::size_t count = lines.back() - first + 1;
  // As a reorder that leaves them out, the history keeps only the lines erased.
  std::vector<std::uint32_t> kept;
  kept.reserve(count - lines.size());
  for (std::size_t k = 0, next = 0; k < count; ++k) {
    if (next < lines.size() && lines[next] == first + k)
      ++next;
    else
      kept.push_back(static_cast<std::uint32_t>(k));
  }
  const std::size_t sizeBefore = lines_.size();
  beforeBulkEdit(first, count);
  history_.beforeRecomposing(lines_, position(), first, count, kept);
  lines_.eraseEach(lines);
  followEachLine(lines, false, sizeBefore);
  line_ = lines_.empty() ? 0 : std::clamp<std::size_t>(line_, 1, lines_.size());
  touch();
}

void Document::replaceEachLine(std::span<const std::size_t> lines, std::string texts,
                               std::span<const std::size_t> ends) {
  if (lines.empty()) return;
  // As lines added in the place of those they change: the history keeps a
  // copy of the lines changed only, the lines between in their places.
  const std::size_t first = lines.front();
  const std::size_t count = lines.back() + 1 - first;
  std::vector<std::uint32_t> order(count);
  for (std::size_t k = 0, next = 0; k < count; ++k)
    order[k] = static_cast<std::uint32_t>(next < lines.size() && lines[next] == first + k ? count + next++ : k);
  beforeBulkEdit(first, count);
  history_.beforeRecomposing(lines_, position(), first, count, order);
  lines_.replaceEach(lines, std::move(texts), ends);
  touch();
}

void Document::addAfterEachLine(std::span<const std::size_t> lines, const std::optional<std::string_view>& text) {
  if (lines.empty()) return;
  // From the first line added to the last: the history keeps where they
  // went, the lines between in their places.
  const std::size_t first = lines.front() + 1;
  const std::size_t count = lines.back() + 1 - first;
  std::vector<std::uint32_t> order;
  order.reserve(count + lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    order.push_back(static_cast<std::uint32_t>(count + k));
    const std::size_t end = k + 1 < lines.size() ? lines[k + 1] + 1 - first : 0;
    for (std::size_t line = lines[k] + 1 - first; line < end; ++line) order.push_back(static_cast<std::uint32_t>(line));
  }
  const std::size_t sizeBefore = lines_.size();
  beforeBulkEdit(first, count);
  history_.beforeRecomposing(lines_, position(), first, count, order);
  lines_.addAfterEach(lines, text);
  followEachLine(lines, true, sizeBefore);
  touch();
}

void Document::followEachLine(std::span<const std::size_t> lines, bool added, std::size_t sizeBefore) {
  if (added && hasBlock()) {
    // A line added at or above an end moves it down one (LineMove::block):
    // followed here on the ends alone, as a block over a million lines
    // gets a million of them.
    const bool inOrder = blockFirst_ <= blockLast_;
    std::size_t first = blockFirst() - 1;
    std::size_t last = blockLast() - 1;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const std::size_t at = lines[k] + k + 1;
      first += first >= at ? 1 : 0;
      last += last >= at ? 1 : 0;
    }
    blockFirst_ = (inOrder ? first : last) + 1;
    blockLast_ = (inOrder ? last : first) + 1;
  }
  if ((added || !hasBlock()) && watchers_.empty()) return;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // Where the line stands after the edits on the lines before it.
    const std::size_t at = added ? lines[k] + k : lines[k] - k;
    const LineMove move = added ? LineMove{at + 1, 0, 1} : LineMove{at, 1, 0};
    if (!added) followBlock(move, sizeBefore - k - 1);
    for (LineWatcher* watcher : watchers_) watcher->moved(move);
  }
}

void Document::joinLines() {
  if (line_ == 0 || line_ == lines_.size()) return;
  beforeJoinEdit();
  const std::string next(lines_[line_]);
  std::string& line = lines_.edit(line_ - 1);
  const std::size_t join = text::appendJoined(line, next, " ");
  column_ = utf8Length(std::string_view(line).substr(0, join)) + 1;
  lines_.erase(line_, 1);
  touch();
}

void Document::insertTab(bool blanks) {
  if (!blanks) {
    insertText("\t");
    return;
  }
  std::size_t cell = tabs::cellOf(content(), column_);
  insertText(std::string(tabs::blanksToNextStop(cell), ' '));
}

std::string Document::fileText() const { return lines_.joined(endsWithNewline_); }

Document::SaveResult Document::save(std::string& error, bool force) {
  if (name().empty()) {
    error = "document " + std::to_string(number_) + " has no file name (SET NAME gives it one)";
    return SaveResult::failed;
  }
  // A big text is written from the runs of bytes it already is, when
  // there are few (a file opened and saved, a few lines changed): joining
  // it first would copy it whole.
  constexpr std::size_t kManyLines = 16384, kMostRuns = 64;
  std::optional<std::vector<std::string_view>> runs;
  if (lines_.size() >= kManyLines) runs = lines_.runs(endsWithNewline_, kMostRuns);
  std::string joined;
  if (!runs) {
    joined = fileText();
    runs.emplace(1, std::string_view(joined));
  }
  SaveResult result = file_.write(*runs, force, error);
  if (result != SaveResult::ok) return result;
  ++saves_;
  changed_ = false;
  ++revision_;
  history_.markSaved();
  changesFromFile();
  return result;
}

bool Document::reload(std::string& error) {
  LineStore lines;
  bool endsWithNewline = true;
  if (readLines(file_, lines, endsWithNewline, error) == FileStore::Read::failed) return false;
  beforeEdit(0, lines_.size());
  lines_ = std::move(lines);
  endsWithNewline_ = endsWithNewline;
  line_ = lines_.empty() ? 0 : std::min(std::max<std::size_t>(line_, 1), lines_.size());
  column_ = 1;
  settleMove();
  unmarkBlock();
  readOnly_ = !file_.writable();
  changed_ = false;
  ++revision_;
  history_.markSaved();
  changesFromFile();
  return true;
}

void Document::recover(std::string_view text, std::size_t line, std::size_t column,
                       const std::optional<std::optional<FileStore::Identity>>& startedFrom) {
  bool endsWithNewline = true;
  LineStore lines = LineStore::fromText(std::string(text), endsWithNewline);
  forgetCursorWalk();
  noteChange(0, lines_.size());
  lines_ = std::move(lines);
  endsWithNewline_ = endsWithNewline;
  history_.startUnsaved();
  unmarkBlock();
  if (lines_.empty()) {
    line_ = 0;
    column_ = 1;
  } else {
    // A record's cursor far past the text (a column of 2,000,000,000) would
    // have the next key fill the line with that many blanks.
    setCursor(std::max<std::size_t>(line, 1), column);
  }
  if (startedFrom) file_.madeFrom(*startedFrom);
  touch();
}

void Document::followBlock(const LineMove& move, std::size_t size) {
  if (!hasBlock()) return;
  // The block's ends are 1-based and either may be the first mark.
  const bool inOrder = blockFirst_ <= blockLast_;
  auto lines = move.block(blockFirst() - 1, blockLast() - 1);
  if (!lines || lines->second >= size) {
    unmarkBlock();
    return;
  }
  blockFirst_ = (inOrder ? lines->first : lines->second) + 1;
  blockLast_ = (inOrder ? lines->second : lines->first) + 1;
}

bool Document::restore(const std::optional<TextPosition>& position) {
  if (!position) return false;
  line_ = position->line;
  column_ = position->column;
  blockFirst_ = position->blockFirst;
  blockLast_ = position->blockLast;
  blockFirstColumn_ = position->blockFirstColumn;
  blockLastColumn_ = position->blockLastColumn;
  columnBlock_ = position->columnBlock;
  changed_ = !history_.atSavedState();
  ++revision_;
  return true;
}
