#include "editor/commands/basic_commands.hh"

#include <cctype>
#include <climits>
#include <optional>
#include <string>

#include "editor/commands/command_interpreter.hh"
#include "editor/commands/command_line.hh"
#include "editor/commands/document_command.hh"
#include "editor/commands/parameters.hh"
#include "editor/core/document_names.hh"
#include "editor/core/editor.hh"
#include "editor/text/strings.hh"
#include "editor/text/utf8.hh"

namespace {

using text::equalIgnoreCase;

// Posts the text and gives the code back, so a refusal fits in a single return statement.
int fail(Editor& editor, int code, std::string text) {
  editor.message(std::move(text));
  return code;
}

// Runs `edit` on the current document when there is one and it may change.
template <typename Edit>
int edit(Editor& editor, Frame& frame, std::string_view what, Edit&& change) {
  // Touches::text announces a change of content; a callback that only moves the cursor belongs in
  // move().
  return onCurrentDocument(editor, frame, what, Touches::text, [&](Document& document) {
    change(document);
    return result::ok;
  });
}

// Counterpart of edit() for callbacks that leave the text alone. One that changed text here would
// be announced as a mere cursor move.
template <typename Move>
int move(Editor& editor, Frame& frame, std::string_view what, Move&& change) {
  return onCurrentDocument(editor, frame, what, Touches::cursor, [&](Document& document) {
    change(document);
    return result::ok;
  });
}

// GODOC [NOACT] DOCNUM n and GOVIEW [NOACT] VIEWNUM n.
struct GoArguments {
  // Makes the target current without bringing it into focus.
  bool noact = false;
  // Wider than an int, so that a number out of range still parses and the caller can name it in
  // its message.
  long long number = 0;
};

std::optional<GoArguments> parseGo(const arguments::Parsed& argument) {
  if (!argument) return std::nullopt;
  return GoArguments{argument.has("NOACT"), argument.number("n")};
}

int quitDocument(Editor& editor, Frame& frame, bool keepWork) {
  auto document = editor.currentDocument(frame);
  if (!document) return fail(editor, result::noDocument, "QUIT: no document is current");
  if (keepWork && document->changed())
    return fail(editor, result::unsaved,
                "QUIT: " + documentCalled(*document) + " has unsaved changes; SAVE it, or QQUIT to drop them");
  editor.closeDocument(document->number());
  return result::ok;
}

}  // namespace

int goDocumentCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  auto parsed = parseGo(argument);
  if (!parsed) return fail(editor, result::malformed, "GODOC: expected [NOACT] DOCNUM number");
  if (parsed->number <= 0 || parsed->number > INT_MAX || !editor.document(static_cast<int>(parsed->number)))
    return fail(editor, result::gone, "GODOC: no document " + std::to_string(parsed->number) + " is open");
  int number = static_cast<int>(parsed->number);
  if (parsed->noact)
    frame.setCurrentDocument(number);
  else
    editor.showInFocus(frame, number);
  return result::ok;
}

int goViewCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  auto parsed = parseGo(argument);
  if (!parsed) return fail(editor, result::malformed, "GOVIEW: expected [NOACT] VIEWNUM number");
  if (parsed->number <= 0 || parsed->number > INT_MAX || !frame.view(static_cast<int>(parsed->number)))
    return fail(editor, result::gone, "GOVIEW: there is no view " + std::to_string(parsed->number));
  int number = static_cast<int>(parsed->number);
  if (parsed->noact)
    frame.setCurrentView(number);
  else
    frame.focus(number);
  return result::ok;
}

int setCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  if (!argument) return fail(editor, result::malformed, "SET: expected a parameter name and value");
  return assignParameter(editor, frame, argument.word("name"), argument.word("value"));
}

int quitCommand(Editor& editor, Frame& frame, std::string_view) { return quitDocument(editor, frame, true); }
int quitDroppingChangesCommand(Editor& editor, Frame& frame, std::string_view) {
  return quitDocument(editor, frame, false);
}

int topCommand(Editor& editor, Frame& frame, std::string_view) {
  return move(editor, frame, "TOP", [](Document& document) { document.top(); });
}

int bottomCommand(Editor& editor, Frame& frame, std::string_view) {
  return move(editor, frame, "BOTTOM", [](Document& document) { document.bottom(); });
}

int splitJoinCommand(Editor& editor, Frame& frame, std::string_view) {
  return edit(editor, frame, "SPLITJOIN", [](Document& document) { document.splitJoin(); });
}

int insertCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  return edit(editor, frame, "INSERT", [&](Document& document) { document.insertLineAfter(argument.word("text")); });
}

int multCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  for (std::string_view piece : text::multPieces(argument.word(";command;command...")))
    if (int code = runCommandLine(editor, frame, piece); code != result::ok) return code;
  return result::ok;
}

int primitiveCommand(Editor& editor, Frame& frame, std::string_view argument) {
  CommandLineView named = CommandLineView::parse(argument);
  if (named.name.empty()) return fail(editor, result::malformed, "PRIMITIVE: expected a primitive name");
  // Goes to runPrimitive and not to runCommandLine, so the name is taken as a primitive's.
  return runPrimitive(editor, frame, named.name, named.argument);
}

int lineReadCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  if (!argument) return fail(editor, result::malformed, "LINEREAD: expected a length and the initial text");
  auto limit = static_cast<std::size_t>(argument.number("n"));
  const std::string initial(argument.word("text"));
  auto& state = frame.state();
  auto answer = editor.prompts().readLine(frame, initial, limit);
  if (!answer) {
    editor.message("LINEREAD: no answer for the prompt \"" + state.lineReadTitle + "\" \"" + state.lineReadPrompt +
                   "\"; taken as ESC");
    answer = LineReadAnswer{std::nullopt, false};
  }
  std::string line = answer->text.value_or(initial);
  line.resize(utf8::offsetOf(line, limit));
  state.lastKey = answer->enter ? "ENTER" : "ESC";
  state.lastLine = line;
  return result::ok;
}

int keyReadCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  std::string_view letters = argument.word("letters");
  std::string_view question = argument.word("question");
  std::string choices;
  for (char c : letters)
    if (std::isalpha(static_cast<unsigned char>(c)))
      choices += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!argument || choices.size() != letters.size() || question.empty())
    return fail(editor, result::malformed, "KEYREAD: expected the answering letters and the question");
  auto answer = editor.prompts().readKey(frame, question, choices);
  std::string& lastKey = frame.state().lastKey;
  if (!answer)
    lastKey = "NONE";
  else if (*answer == 0)
    lastKey = "ESC";
  else
    lastKey = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(*answer))));
  return result::ok;
}

int messageCommand(Editor& editor, Frame&, const arguments::Parsed& argument) {
  editor.message(std::string(argument.word("text")));
  return result::ok;
}

std::string_view openedFileName(std::string_view argument) {
  std::string_view name = argument;
  constexpr std::string_view kAsIs = " /asis";
  if (name.size() >= kAsIs.size() && equalIgnoreCase(name.substr(name.size() - kAsIs.size()), kAsIs))
    name.remove_suffix(kAsIs.size());
  else
    name = text::trim(name);
  return name;
}

int openFileCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  // The name may hold blanks: the rest of the line is the name, less a /asis at its end.
  std::string_view name = openedFileName(argument.word("file"));
  if (name.empty()) return fail(editor, result::cannotOpen, "tq: expected a file name");
  return editor.openDocument(frame, std::string(name));
}

int runTextCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  return runCommandLine(editor, frame, argument.word("command"));
}

// SAVE [/force]: /force writes even over a file changed on disk since it was
// read, or over another file that has the name the document was given.
int saveCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  editor.journal().closeSteps();
  bool force = argument.has("/force");
  if (!argument) return fail(editor, result::malformed, "SAVE: expected nothing or /force");
  auto document = editor.currentDocument(frame);
  if (!document) return fail(editor, result::noDocument, "SAVE: no document is current");
  // The macro goes on as it would in the real run, so the diff shows what that run saves.
  if (editor.settings().dryRun) {
    editor.message("SAVE: " + document->name() + " not written (a dry run)");
    return result::ok;
  }
  std::string error;
  // A macro nobody trusted gets from /force no more than a plain save: a
  // file changed on disk is the user's to overwrite (the question asks).
  Document::SaveResult saved = document->save(error, force && !editor.confinement().active());
  if (saved == Document::SaveResult::changedOnDisk || saved == Document::SaveResult::nameTaken) {
    Prompts::DiskConflict answer = editor.prompts().askAboutConflict(frame, *document, saved);
    // Another file is not this document's to read again.
    if (saved == Document::SaveResult::nameTaken && answer == Prompts::DiskConflict::reload)
      answer = Prompts::DiskConflict::cancel;
    switch (answer) {
      case Prompts::DiskConflict::overwrite:
        saved = document->save(error, true);
        break;
      case Prompts::DiskConflict::reload:
        if (!document->reload(error)) return fail(editor, result::cannotOpen, "SAVE: " + error);
        editor.message("SAVE: " + document->name() + " was read again from disk; UNDO brings back your text");
        return result::ok;
      case Prompts::DiskConflict::cancel:
        return fail(editor, result::changedOnDisk,
                    "SAVE: " + error + "; nothing was written (SAVE /force overwrites it)");
    }
  }
  if (saved != Document::SaveResult::ok) return fail(editor, result::cannotSave, "SAVE: " + error);
  std::size_t lines = document->lineCount();
  editor.message("Saved " + document->name() + ", " + std::to_string(lines) + (lines == 1 ? " line" : " lines"));
  return result::ok;
}

int closeCommand(Editor& editor, Frame& frame, std::string_view) {
  // The frame's handle picks the instance, whichever document is current.
  editor.closeInstance(frame.handle());
  return result::ok;
}
