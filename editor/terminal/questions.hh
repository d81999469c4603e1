// Questions: what the terminal asks about the user's files with a one-key
// answer: leaving or closing a document with unsaved changes, saving over a
// file that changed on disk, and saving under a name another file already
// has; and the one-key questions commands ask (KEYREAD).
#pragma once

#include <string_view>

#include "editor/core/prompts.hh"

class Document;

class Editor;
class MessageLine;
class OneKeyPrompt;
class StopKey;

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
