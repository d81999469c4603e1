#include "editor/macros/literal_macro.hh"

#include <algorithm>

namespace editor {
namespace {

// The interpreter refuses a clause past 100,000 characters, comments
// counted (a comment alone is a clause); a clause well short of that is
// left to it, so its refusal stays its own.
constexpr std::size_t kLongestClause = 50'000;

// Reads the source left to right. Only what the interpreter is sure to read
// as the recognised form is accepted: a blank is a space (no tabs), a comment
// holds no comment opener (nesting), and no control character appears but
// the line end between clauses and the tab inside a string.
class Reader {
public:
  explicit Reader(std::string_view source) : text_(source) {}

  std::optional<std::vector<LiteralCommand>> commands() {
    std::vector<LiteralCommand> found;
    bool clauseOpen = false;  // a literal was read and its clause has not ended
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (c == '\n' || c == ';') {
        if (!clauseFits()) return std::nullopt;
        if (clauseOpen) endClause(found.back());
        if (c == '\n') ++line_;
        ++at_;
        clauseOpen = false;
        commentOverLines_ = false;
        spanStart_ = at_;
      } else if (c == ' ') {
        ++at_;
      } else if (c == '/' && next() == '*') {
        int startLine = line_;
        if (!skipComment()) return std::nullopt;
        // A clause is reported as one line of text, and the line the
        // interpreter gives a clause after a comment over lines is not
        // always the line its string is on.
        if (line_ != startLine) {
          if (clauseOpen) return std::nullopt;
          commentOverLines_ = true;
        }
      } else if ((c == '"' || c == '\'') && !clauseOpen) {
        if (commentOverLines_) return std::nullopt;
        LiteralCommand command{{}, line_, {}};
        clauseStart_ = at_;
        if (!readLiteral(command.text)) return std::nullopt;
        found.push_back(std::move(command));
        clauseOpen = true;
      } else {
        return std::nullopt;
      }
    }
    if (!clauseFits()) return std::nullopt;
    if (clauseOpen) endClause(found.back());
    return found;
  }

private:
  // What the clause ending here spans since the last one ended.
  bool clauseFits() const { return at_ - spanStart_ <= kLongestClause; }
  void endClause(LiteralCommand& command) const { command.source = text_.substr(clauseStart_, at_ - clauseStart_); }

  char next() const { return at_ + 1 < text_.size() ? text_[at_ + 1] : '\0'; }

  bool skipComment() {
    at_ += 2;
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (c == '*' && next() == '/') {
        at_ += 2;
        return true;
      }
      if (c == '/' && next() == '*') return false;
      if (c == '\n')
        ++line_;
      else if (isControl(c))
        return false;
      ++at_;
    }
    return false;  // never closed
  }

  // A string on one line; its quote doubled stands for itself. Taken a
  // stretch between quotes at a time.
  bool readLiteral(std::string& value) {
    const char quote = text_[at_];
    ++at_;
    for (;;) {
      std::size_t end = text_.find(quote, at_);
      if (end == std::string_view::npos) return false;  // never closed
      std::string_view stretch = text_.substr(at_, end - at_);
      if (std::any_of(stretch.begin(), stretch.end(), [](char c) { return isControl(c) && c != '\t'; })) return false;
      value.append(stretch);
      at_ = end + 1;
      if (at_ < text_.size() && text_[at_] == quote) {
        value.push_back(quote);
        ++at_;
        continue;
      }
      return !followedByWord();
    }
  }

  // "41"x is a hexadecimal string, "f"(...) a call: not a lone literal.
  bool followedByWord() const {
    if (at_ >= text_.size()) return false;
    char c = text_[at_];
    bool commentOpens = c == '/' && next() == '*';
    return c != ' ' && c != ';' && c != '\n' && !commentOpens;
  }

  static bool isControl(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  std::size_t clauseStart_ = 0;    // where the open clause's string begins
  std::size_t spanStart_ = 0;      // where the text after the last clause end begins
  bool commentOverLines_ = false;  // in that text
};

}  // namespace

std::optional<std::vector<LiteralCommand>> literalCommands(std::string_view source) {
  return Reader(source).commands();
}

}  // namespace editor
