// One-key questions: OneKeyPrompt, a question answered by one key, and
// Questions, what the terminal asks that way.
#pragma once

#include <functional>
#include <string_view>

#include "editor/core/prompts.hh"
#include "editor/terminal/key_input.hh"

// OneKeyPrompt: a question answered by one key (bind this key, recover or
// discard, overwrite or read again). The read's quiet ticks and a resize
// are no answer: the question stays until a key, a click or a terminal key
// arrives, or until the editor has to end.
class OneKeyPrompt {
public:
  // `read` waits at most a tick for the next input (none on a quiet tick);
  // `draw` shows the screen with the question; `ending` is true once the
  // editor must leave, and the wait then answers Escape.
  OneKeyPrompt(std::function<Input()> read, std::function<void()> draw, std::function<bool()> ending);

  // The first input that is an answer; the screen is drawn before the wait
  // and again after each resize.
  Input ask() const;
  // Waits for one of the letters `choices` (lower case; typed in either
  // case) or Escape, passing over every other answer: the letter, or 0 for Escape.
  char askLetter(std::string_view choices) const;

  static bool isEscape(const Input& input);
  // The character key typed, lower case, or 0 for any other answer.
  static char letter(const Input& input);

private:
  std::function<Input()> read_;
  std::function<void()> draw_;
  std::function<bool()> ending_;
};

class Document;

class Editor;
class MessageLine;
class StopKey;

// Questions: what the terminal asks about the user's files with a one-key
// answer: leaving or closing a document with unsaved changes, saving over a
// file that changed on disk, and saving under a name another file already
// has; and the one-key questions commands ask (KEYREAD).
class Questions {
public:
  Questions(Editor& editor, const OneKeyPrompt& oneKey, MessageLine& message, StopKey& stopKey)
      : editor_(editor), oneKey_(oneKey), message_(message), stopKey_(stopKey) {}

  // True when the editor may end: nothing is unsaved, the user dropped the
  // changes, or saved them all.
  bool confirmExit();
  enum class Closing { save, drop, keep };
  // F3 or Close document on a document with unsaved changes.
  Closing askAboutClosing(const Document& document);
  // Asked from inside a save (Ctrl-C is a key while it waits).
  Prompts::DiskConflict askAboutConflict(const Document& document, FileStore::Write why);
  // The question on the message line until one of the letters (lower
  // case) or Escape is typed: the letter, or 0 for Escape.
  char askLetter(std::string_view question, std::string_view choices);

private:
  Editor& editor_;
  const OneKeyPrompt& oneKey_;
  MessageLine& message_;
  StopKey& stopKey_;
};
