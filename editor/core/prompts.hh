// Prompts: how a command asks the user something. Answers a session script
// queued come first; else the front end that registered a reader (the
// terminal's prompt line) or a conflict asker asks; with nobody to ask a
// line read gets no answer and a save conflict is cancelled. The editor
// holds one, so commands and front ends meet here rather than in Editor.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "editor/files/file_store.hh"

class Document;
class Frame;

// The user's answer to the next one-line prompt.
struct LineReadAnswer {
  std::optional<std::string> text;  // nullopt keeps the prompt's initial text
  bool enter = true;                // false: ended with ESC
};

class Prompts {
public:
  void queueAnswer(LineReadAnswer answer) { answers_.push_back(std::move(answer)); }
  // Asks the user when no answer is queued (the terminal's prompt); nullopt: nobody asks.
  using LineReader = std::function<std::optional<LineReadAnswer>(Frame&, std::string_view initial, std::size_t limit)>;
  void setLineReader(LineReader reader) { lineReader_ = std::move(reader); }
  // The next queued answer, else the reader's; nullopt when neither answers.
  std::optional<LineReadAnswer> readLine(Frame& frame, std::string_view initial, std::size_t limit);

  // A question answered by one of the letters `choices` (lower case) or
  // Escape: a queued answer's first character (ESC ends it as Escape), else
  // the front end's key reader. The letter, 0 for Escape, nullopt when
  // nobody answers.
  using KeyReader = std::function<std::optional<char>(Frame&, std::string_view question, std::string_view choices)>;
  void setKeyReader(KeyReader reader) { keyReader_ = std::move(reader); }
  std::optional<char> readKey(Frame& frame, std::string_view question, std::string_view choices);
  // Whether a person is there to answer: a front end asks (a script's
  // queued answers are for the questions it asks for itself).
  bool personAsks() const { return keyReader_ != nullptr; }

  // What SAVE does when the file changed on disk since it was read, or
  // (`why` nameTaken) the document's new name is another existing file: the
  // terminal asks the user; with nobody to ask SAVE refuses (cancel).
  enum class DiskConflict { cancel, overwrite, reload };
  using ConflictAsker = std::function<DiskConflict(Frame&, const Document&, FileStore::Write why)>;
  void setConflictAsker(ConflictAsker asker) { conflictAsker_ = std::move(asker); }
  DiskConflict askAboutConflict(Frame& frame, const Document& document, FileStore::Write why) {
    return conflictAsker_ ? conflictAsker_(frame, document, why) : DiskConflict::cancel;
  }

private:
  std::deque<LineReadAnswer> answers_;
  LineReader lineReader_;
  KeyReader keyReader_;
  ConflictAsker conflictAsker_;
};
