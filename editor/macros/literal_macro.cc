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
    bool assigning = false;   // that clause is an assignment of the variable, not a command
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (c == '\n' || c == ';') {
        if (!clauseFits()) return std::nullopt;
        if (clauseOpen && !assigning) endClause(found.back());
        assigning = false;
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
      } else if (!clauseOpen && text_.substr(at_).starts_with(kAssignment)) {
        // An action too long for one clause, built up in the variable over lines.
        if (commentOverLines_ || !readAssignment()) return std::nullopt;
        clauseOpen = true;
        assigning = true;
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
    if (clauseOpen && !assigning) endClause(found.back());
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
      if (followedByVariable()) {
        // Abutted, the two are one string: the variable's value, or its own
        // name in capitals while it has none.
        at_ += kVariable.size();
        value.append(variable_ ? std::string_view(*variable_) : kUnsetValue);
      }
      return !followedByWord();
    }
  }

  // `tqiAction = "..."` or `tqiAction = tqiAction || "..."`, as the recorder
  // writes them, each piece appended where it is read: building the value
  // costs its length, not its length times the pieces.
  bool readAssignment() {
    at_ += kAssignment.size();
    const bool appends = text_.substr(at_).starts_with(kAppend);
    if (appends) at_ += kAppend.size();
    if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) return false;
    std::string piece;
    if (!readLiteral(piece)) return false;
    if (!appends) {
      variable_ = std::move(piece);
    } else {
      if (!variable_) variable_ = std::string(kUnsetValue);
      variable_->append(piece);
    }
    return true;
  }

  // The variable's name right after a string, ending there.
  bool followedByVariable() const {
    if (!text_.substr(at_).starts_with(kVariable)) return false;
    const std::size_t after = at_ + kVariable.size();
    if (after >= text_.size()) return true;
    const char c = text_[after];
    return c == ' ' || c == ';' || c == '\n' || (c == '/' && after + 1 < text_.size() && text_[after + 1] == '*');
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
  std::size_t clauseStart_ = 0;          // where the open clause's string begins
  std::size_t spanStart_ = 0;            // where the text after the last clause end begins
  bool commentOverLines_ = false;        // in that text
  std::optional<std::string> variable_;  // the action variable's value, once assigned

  static constexpr std::string_view kVariable = "tqiAction";
  static constexpr std::string_view kAssignment = "tqiAction = ";
  static constexpr std::string_view kAppend = "tqiAction || ";
  static constexpr std::string_view kUnsetValue = "TQIACTION";
};

}  // namespace

std::optional<std::vector<LiteralCommand>> literalCommands(std::string_view source) {
  return Reader(source).commands();
}

}  // namespace editor
