#include "editor/commands/command_interpreter.hh"

#include <climits>

#include <new>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <memory>

#include "editor/commands/block_commands.hh"
#include "editor/commands/case_command.hh"
#include "editor/commands/column_commands.hh"
#include "editor/commands/number_command.hh"
#include "editor/commands/sort_command.hh"
#include "editor/commands/command_confinement.hh"
#include "editor/commands/command_line.hh"
#include "editor/commands/document_command.hh"
#include "editor/commands/line_commands.hh"
#include "editor/commands/counter_command.hh"
#include "editor/commands/help_command.hh"
#include "editor/commands/macros_command.hh"
#include "editor/core/editor.hh"
#include "editor/macros/macro_commands.hh"
#include "editor/macros/extract_command.hh"
#include "editor/commands/parameters.hh"
#include "editor/commands/playback_command.hh"
#include "editor/commands/repeat_commands.hh"
#include "editor/commands/undo_commands.hh"
#include "editor/commands/search_commands.hh"
#include "editor/text/utf8.hh"
#include "host/instrumentation.hh"

namespace {

using text::equalIgnoreCase;
using text::upper;
using text::words;

// Everything a command needs: the editor, the instance, and its argument.
struct Context {
  Editor& editor;
  Frame& frame;
  std::string_view argument;

  // The current document, held so that it outlives the command even if the
  // command (or a module it calls) closes it.
  std::shared_ptr<Document> document() const { return editor.currentDocument(frame); }
  int fail(int code, std::string text) const {
    editor.message(std::move(text));
    return code;
  }
};

using Command = int (*)(const Context&);

// Runs `edit` on the current document when there is one and it may change.
template <typename Edit>
int edit(const Context& context, std::string_view what, Edit&& change) {
  return onCurrentDocument(context.editor, context.frame, what, Touches::text, [&](Document& document) {
    change(document);
    return result::ok;
  });
}

template <typename Move>
int move(const Context& context, std::string_view what, Move&& change) {
  return onCurrentDocument(context.editor, context.frame, what, Touches::cursor, [&](Document& document) {
    change(document);
    return result::ok;
  });
}

// GODOC [NOACT] DOCNUM n and GOVIEW [NOACT] VIEWNUM n.
struct GoArguments {
  bool noact = false;
  long long number = 0;
};

// The recorder sends one of these for every line it writes, so the words
// are taken one by one rather than collected.
std::optional<GoArguments> parseGo(std::string_view argument, std::string_view keyword) {
  GoArguments parsed;
  std::string_view word = text::nextWord(argument);
  if (equalIgnoreCase(word, "NOACT")) {
    parsed.noact = true;
    word = text::nextWord(argument);
  }
  if (!equalIgnoreCase(word, keyword)) return std::nullopt;
  auto number = text::parseNumber(text::nextWord(argument), LLONG_MIN, LLONG_MAX);
  if (!number || !text::nextWord(argument).empty()) return std::nullopt;
  parsed.number = *number;
  return parsed;
}

int goDocument(const Context& context) {
  auto parsed = parseGo(context.argument, "DOCNUM");
  if (!parsed) return context.fail(result::malformed, "GODOC: expected [NOACT] DOCNUM number");
  if (parsed->number <= 0 || parsed->number > INT_MAX || !context.editor.document(static_cast<int>(parsed->number)))
    return context.fail(result::gone, "GODOC: no document " + std::to_string(parsed->number) + " is open");
  int number = static_cast<int>(parsed->number);
  if (parsed->noact)
    context.frame.setCurrentDocument(number);
  else
    context.editor.showInFocus(context.frame, number);
  return result::ok;
}

int goView(const Context& context) {
  auto parsed = parseGo(context.argument, "VIEWNUM");
  if (!parsed) return context.fail(result::malformed, "GOVIEW: expected [NOACT] VIEWNUM number");
  if (parsed->number <= 0 || parsed->number > INT_MAX || !context.frame.view(static_cast<int>(parsed->number)))
    return context.fail(result::gone, "GOVIEW: there is no view " + std::to_string(parsed->number));
  int number = static_cast<int>(parsed->number);
  if (parsed->noact)
    context.frame.setCurrentView(number);
  else
    context.frame.focus(number);
  return result::ok;
}

int set(const Context& context) {
  CommandLineView assignment = CommandLineView::parse(context.argument);
  if (assignment.name.empty()) return context.fail(result::malformed, "SET: expected a parameter name and value");
  return assignParameter(context.editor, context.frame, assignment.name, assignment.argument);
}

int quitDocument(const Context& context, bool keepWork) {
  auto document = context.document();
  if (!document) return context.fail(result::noDocument, "QUIT: no document is current");
  if (keepWork && document->changed())
    return context.fail(result::unsaved, "QUIT: document " + std::to_string(document->number()) +
                                             " has unsaved changes; SAVE it, or QQUIT to drop them");
  context.editor.closeDocument(document->number());
  return result::ok;
}

int quit(const Context& context) { return quitDocument(context, true); }
int quitDroppingChanges(const Context& context) { return quitDocument(context, false); }

int top(const Context& context) {
  return move(context, "TOP", [](Document& document) { document.top(); });
}

int bottom(const Context& context) {
  return move(context, "BOTTOM", [](Document& document) { document.bottom(); });
}

int splitJoin(const Context& context) {
  return edit(context, "SPLITJOIN", [](Document& document) { document.splitJoin(); });
}

int block(const Context& context) { return blockCommand(context.editor, context.frame, context.argument); }

int insert(const Context& context) {
  return edit(context, "INSERT", [&](Document& document) { document.insertLineAfter(context.argument); });
}

int mult(const Context& context) {
  for (std::string_view piece : text::multPieces(context.argument))
    if (int code = runCommandLine(context.editor, context.frame, piece); code != result::ok) return code;
  return result::ok;
}

int primitive(const Context& context) {
  CommandLineView named = CommandLineView::parse(context.argument);
  if (named.name.empty()) return context.fail(result::malformed, "PRIMITIVE: expected a primitive name");
  return runPrimitive(context.editor, context.frame, named.name, named.argument);
}

int lineRead(const Context& context) {
  CommandLine parsed = CommandLine::parse(context.argument);
  auto limit = text::parseNumber(parsed.name, 1, INT_MAX);
  if (!limit) return context.fail(result::malformed, "LINEREAD: expected a length and the initial text");
  auto& state = context.frame.state();
  auto answer = context.editor.prompts().readLine(context.frame, parsed.argument, static_cast<std::size_t>(*limit));
  if (!answer) {
    context.editor.message("LINEREAD: no answer for the prompt \"" + state.lineReadTitle + "\" \"" +
                           state.lineReadPrompt + "\"; taken as ESC");
    answer = LineReadAnswer{std::nullopt, false};
  }
  std::string line = answer->text.value_or(parsed.argument);
  line.resize(utf8::offsetOf(line, static_cast<std::size_t>(*limit)));
  state.lastKey = answer->enter ? "ENTER" : "ESC";
  state.lastLine = line;
  return result::ok;
}

int showMessage(const Context& context) {
  context.editor.message(std::string(context.argument));
  return result::ok;
}

int openFile(const Context& context) {
  std::string_view name = context.argument;
  constexpr std::string_view kAsIs = " /asis";
  if (name.size() >= kAsIs.size() && equalIgnoreCase(name.substr(name.size() - kAsIs.size()), kAsIs))
    name.remove_suffix(kAsIs.size());
  else
    name = text::trim(name);
  if (name.empty()) return context.fail(result::cannotOpen, "tq: expected a file name");
  return context.editor.openDocument(context.frame, std::string(name));
}

int runText(const Context& context) { return runCommandLine(context.editor, context.frame, context.argument); }

// SAVE [/force]: /force writes even over a file changed on disk since it was
// read, or over another file that has the name the document was given.
int save(const Context& context) {
  context.editor.journal().closeSteps();
  std::string_view option = text::trim(context.argument);
  bool force = equalIgnoreCase(option, "/force");
  if (!force && !option.empty()) return context.fail(result::malformed, "SAVE: expected nothing or /force");
  auto document = context.document();
  if (!document) return context.fail(result::noDocument, "SAVE: no document is current");
  std::string error;
  Document::SaveResult saved = document->save(error, force);
  if (saved == Document::SaveResult::changedOnDisk || saved == Document::SaveResult::nameTaken) {
    Prompts::DiskConflict answer = context.editor.prompts().askAboutConflict(context.frame, *document, saved);
    // Another file is not this document's to read again.
    if (saved == Document::SaveResult::nameTaken && answer == Prompts::DiskConflict::reload)
      answer = Prompts::DiskConflict::cancel;
    switch (answer) {
      case Prompts::DiskConflict::overwrite: saved = document->save(error, true); break;
      case Prompts::DiskConflict::reload:
        if (!document->reload(error)) return context.fail(result::cannotOpen, "SAVE: " + error);
        context.editor.message("SAVE: " + document->name() + " was read again from disk; UNDO brings back your text");
        return result::ok;
      case Prompts::DiskConflict::cancel:
        return context.fail(result::changedOnDisk, "SAVE: " + error + "; nothing was written (SAVE /force overwrites it)");
    }
  }
  if (saved != Document::SaveResult::ok) return context.fail(result::cannotSave, "SAVE: " + error);
  std::size_t lines = document->lineCount();
  context.editor.message("Saved " + document->name() + ", " + std::to_string(lines) +
                         (lines == 1 ? " line" : " lines"));
  return result::ok;
}

int record(const Context& context) { return recordCommand(context.editor, context.frame, context.argument); }

int undo(const Context& context) { return undoCommand(context.editor, context.frame, context.argument); }
int redo(const Context& context) { return redoCommand(context.editor, context.frame, context.argument); }
int repeat(const Context& context) { return repeatCommand(context.editor, context.frame, context.argument); }
int all(const Context& context) { return allCommand(context.editor, context.frame, context.argument); }

int counter(const Context& context) { return counterCommand(context.editor, context.frame, context.argument); }

int help(const Context& context) { return helpCommand(context.editor, context.frame, context.argument); }

int macros(const Context& context) { return macrosCommand(context.editor, context.frame, context.argument); }

int runMacro(const Context& context) { return macro::runMacroCommand(context.editor, context.frame, context.argument); }

int locate(const Context& context) { return locateCommand(context.editor, context.frame, context.argument); }
int change(const Context& context) { return changeCommand(context.editor, context.frame, context.argument); }
int enteredLine(const Context& context) {
  return macro::commandLineCommand(context.editor, context.frame, context.argument);
}
int extract(const Context& context) { return macro::extractCommand(context.editor, context.frame, context.argument); }
int word(const Context& context) { return wordCommand(context.editor, context.frame, context.argument); }
int deleteWord(const Context& context) { return deleteWordCommand(context.editor, context.frame, context.argument); }
int deleteLine(const Context& context) { return deleteLineCommand(context.editor, context.frame, context.argument); }
int duplicate(const Context& context) { return duplicateCommand(context.editor, context.frame, context.argument); }
int join(const Context& context) { return joinCommand(context.editor, context.frame, context.argument); }
int goTo(const Context& context) { return gotoCommand(context.editor, context.frame, context.argument); }

int sort(const Context& context) { return sortCommand(context.editor, context.frame, context.argument); }
int changeCase(const Context& context) { return caseCommand(context.editor, context.frame, context.argument); }
int column(const Context& context) { return columnCommand(context.editor, context.frame, context.argument); }
int align(const Context& context) { return alignCommand(context.editor, context.frame, context.argument); }
int pad(const Context& context) { return padCommand(context.editor, context.frame, context.argument); }
int number(const Context& context) { return numberCommand(context.editor, context.frame, context.argument); }

int closeInstance(const Context& context) {
  context.editor.closeInstance(context.frame.handle());
  return result::ok;
}

// Hashed: a name is found with one comparison, not a walk down a tree of them.
const std::unordered_map<std::string_view, Command>& commands() {
  static const std::unordered_map<std::string_view, Command> table = {
      {"BLOCK", block},   {"BOTTOM", bottom},   {"CLOSE", closeInstance}, {"GODOC", goDocument},
      {"GOVIEW", goView}, {"INSERT", insert},   {"LINEREAD", lineRead},   {"MSG", showMessage},
      {"MULT", mult},     {"PRIMITIVE", primitive}, {"QQUIT", quitDroppingChanges}, {"QUIT", quit},
      {"RECORD", record}, {"SAVE", save},       {"SET", set},             {"SPLITJOIN", splitJoin},
      {"TOP", top},       {"TQ", openFile},     {"TQI", runText},
      {"MACRO", runMacro},
      {"UNDO", undo},     {"REDO", redo},       {"REPEAT", repeat},
      {"ALL", all},
      {"LOCATE", locate}, {"CHANGE", change},   {"COMMANDLINE", enteredLine}, {"EXTRACT", extract},
      {"WORD", word},     {"DELETEWORD", deleteWord}, {"DELETELINE", deleteLine}, {"DUPLICATE", duplicate},
      {"JOIN", join},     {"GOTO", goTo},
      {"COUNTER", counter},
      {"HELP", help},
      {"MACROS", macros},
      {"SORT", sort},
      {"CASE", changeCase},
      {"COLUMN", column}, {"ALIGN", align}, {"PAD", pad},
      {"NUMBER", number},
  };
  return table;
}

// Primitives: the functions of keys, also reachable as "PRIMITIVE name".
struct Primitive {
  enum class Kind { mode, move, edit } kind;
  std::function<void(Editor&, Frame&, Document*, const std::string&)> run;
};

const std::unordered_map<std::string_view, Primitive>& primitives() {
  using Kind = Primitive::Kind;
  auto onDocument = [](Kind kind, void (*action)(Document&)) {
    return Primitive{kind, [action](Editor&, Frame&, Document* document, const std::string&) { action(*document); }};
  };
  static const std::unordered_map<std::string_view, Primitive> table = {
      {"beginelement", onDocument(Kind::move, [](Document& d) { d.top(); })},
      {"beginline", onDocument(Kind::move, [](Document& d) { d.beginLine(); })},
      {"cursordown", onDocument(Kind::move, [](Document& d) { d.cursorDown(); })},
      {"cursorleft", onDocument(Kind::move, [](Document& d) { d.cursorLeft(); })},
      {"cursorright", onDocument(Kind::move, [](Document& d) { d.cursorRight(); })},
      {"cursorup", onDocument(Kind::move, [](Document& d) { d.cursorUp(); })},
      {"deletechar", onDocument(Kind::edit, [](Document& d) { d.deleteChar(); })},
      {"endelement", onDocument(Kind::move, [](Document& d) { d.goLine(d.lineCount()); })},
      {"endline", onDocument(Kind::move, [](Document& d) { d.endLine(); })},
      {"insertchar", {Kind::edit, [](Editor&, Frame&, Document* d, const std::string& t) { d->insertText(t); }}},
      {"newline", onDocument(Kind::edit, [](Document& d) { d.newline(); })},
      // The Tab key: a tab character, or blanks to the next tab stop with SET TABKEY SPACES.
      {"nexttab",
       {Kind::edit, [](Editor&, Frame& f, Document* d, const std::string&) { d->insertTab(f.state().tabBlanks); }}},
      // A key whose function could not be recorded replays as nothing.
      {"novalue", {Kind::mode, [](Editor&, Frame&, Document*, const std::string&) {}}},
      {"pagedown", onDocument(Kind::move, [](Document& d) { d.page(1); })},
      {"pageup", onDocument(Kind::move, [](Document& d) { d.page(-1); })},
      {"previoustab", onDocument(Kind::move, [](Document& d) { d.previousTab(); })},
      {"replacechar", {Kind::edit, [](Editor&, Frame&, Document* d, const std::string& t) { d->replaceText(t); }}},
      {"rubout", onDocument(Kind::edit, [](Document& d) { d.rubout(); })},
      // A click's place comes as "line column"; without one there is nowhere to go.
      {"setcursor", {Kind::move, [](Editor&, Frame&, Document* d, const std::string& t) {
         auto place = text::words(t);
         auto line = place.size() == 2 ? text::parseNumber(place[0], 1, LLONG_MAX) : std::nullopt;
         auto column = place.size() == 2 ? text::parseNumber(place[1], 1, LLONG_MAX) : std::nullopt;
         if (line && column)
           d->setCursor(static_cast<std::size_t>(*line), static_cast<std::size_t>(*column));
       }}},
      {"togglecommand",
       {Kind::mode,
        [](Editor&, Frame& f, Document*, const std::string&) { f.state().commandLine = !f.state().commandLine; }}},
      {"toggleinsert",
       {Kind::mode, [](Editor&, Frame& f, Document*, const std::string&) { f.state().inserting = !f.state().inserting; }}},
      {"toggleprefix",
       {Kind::mode, [](Editor&, Frame& f, Document*, const std::string&) { f.state().prefix = !f.state().prefix; }}},
      {"truncate", onDocument(Kind::edit, [](Document& d) { d.truncate(); })},
  };
  return table;
}

// Longer than every command and primitive name.
constexpr std::size_t kNameBuffer = 16;

}  // namespace

std::vector<std::string> commandNames() {
  std::vector<std::string> names;
  for (const auto& [name, command] : commands()) names.emplace_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

int runCommandLine(Editor& editor, Frame& frame, std::string_view line) {
  // Where a test makes a command run out of memory.
  if (host::faults().active() && host::faults().point("allocate in command") != host::PointAction::none)
    throw std::bad_alloc();
  CommandLineView parsed = CommandLineView::parse(line);
  if (parsed.name.empty()) {
    editor.journal().noteCommand();
    return result::ok;
  }
  return runCommandParts(editor, frame, parsed.name, parsed.argument);
}

int runCommandParts(Editor& editor, Frame& frame, std::string_view name, std::string_view argument) {
  editor.journal().noteCommand();
  char buffer[kNameBuffer];
  auto folded = text::upperInto(name, buffer);
  const auto& table = commands();
  auto found = folded ? table.find(*folded) : table.end();
  if (found == table.end()) {
    editor.message("unknown command: " + std::string(name));
    return result::malformed;
  }
  // Every command passes here, from whatever source: a confined macro's
  // are judged before they run.
  if (auto rule = whyConfined(editor, frame, *folded, argument)) return refuseConfined(editor, *folded, *rule);
  return found->second(Context{editor, frame, argument});
}

namespace {

// The primitives by number, for callers that find one once and run it often
// (a key's function); what runPrimitive must know of each beside its function.
struct NumberedPrimitive {
  std::string_view name;
  const Primitive* primitive;
  bool typing;        // the typed keys' insert and replace
  bool verticalMove;  // moves that may find no line to go to
};

const std::vector<NumberedPrimitive>& numberedPrimitives() {
  static const std::vector<NumberedPrimitive> list = [] {
    std::vector<NumberedPrimitive> numbered;
    for (const auto& [name, primitive] : primitives())
      numbered.push_back({name, &primitive, name == "insertchar" || name == "replacechar",
                          name == "cursorup" || name == "cursordown" || name == "pageup" || name == "pagedown"});
    return numbered;
  }();
  return list;
}

int runNumbered(Editor& editor, Frame& frame, const NumberedPrimitive& numbered, std::string_view operand,
                bool literal) {
  const std::string_view key = numbered.name;
  const Primitive& primitive = *numbered.primitive;
  std::string text = literal ? std::string(operand) : text::operandText(operand);
  // A typed key (not the PRIMITIVE command) may join the typing before it in one undo step.
  if (literal && numbered.typing)
    editor.journal().noteTyped(text);
  else
    editor.journal().noteCommand();
  if (primitive.kind == Primitive::Kind::mode) {
    primitive.run(editor, frame, nullptr, text);
    return result::ok;
  }
  auto document = editor.currentDocument(frame);
  // Typing into a view that shows nothing starts a new document, so no keystroke is lost.
  if (!document && primitive.kind == Primitive::Kind::edit) document = editor.document(editor.newDocument(frame).number());
  if (!document) {
    editor.message("PRIMITIVE " + std::string(key) + ": no document is current");
    return result::noDocument;
  }
  if (primitive.kind == Primitive::Kind::edit && document->readOnly()) {
    editor.message("PRIMITIVE " + std::string(key) + ": document " + std::to_string(document->number()) + " is read-only");
    return result::readOnly;
  }
  std::size_t lineBefore = document->line();
  // Inside a playback or a macro run, a text typed by one command (a
  // macro's character line) is undone a word at a time, as the keys it was
  // recorded from: a word and the blanks after it are a step.
  if (numbered.typing && !literal && editor.journal().typingClause() && text.find(' ') != std::string::npos) {
    for (std::size_t start = 0, end = 0; start < text.size(); start = end) {
      end = start + 1;
      while (end < text.size() && !(text[end - 1] == ' ' && text[end] != ' ')) ++end;
      if (start > 0) editor.journal().breakStep();
      primitive.run(editor, frame, document.get(), text.substr(start, end - start));
    }
  } else {
    primitive.run(editor, frame, document.get(), text);
  }
  // REPEAT * ends where a move up or down finds no line to go to.
  if (numbered.verticalMove && document->line() == lineBefore) editor.journal().noteBlockedMove();
  return result::ok;
}

}  // namespace

std::optional<std::size_t> primitiveNumber(std::string_view name) {
  static const std::unordered_map<std::string_view, std::size_t> numbers = [] {
    std::unordered_map<std::string_view, std::size_t> index;
    const auto& list = numberedPrimitives();
    for (std::size_t i = 0; i < list.size(); ++i) index.emplace(list[i].name, i);
    return index;
  }();
  char buffer[kNameBuffer];
  auto folded = text::lowerInto(name, buffer);
  auto found = folded ? numbers.find(*folded) : numbers.end();
  if (found == numbers.end()) return std::nullopt;
  return found->second;
}

int runPrimitiveNumber(Editor& editor, Frame& frame, std::size_t number, std::string_view operand, bool literal) {
  return runNumbered(editor, frame, numberedPrimitives().at(number), operand, literal);
}

int runPrimitive(Editor& editor, Frame& frame, std::string_view name, std::string_view operand, bool literal) {
  auto number = primitiveNumber(name);
  if (!number) {
    editor.message("PRIMITIVE: unknown primitive " + std::string(name));
    return result::malformed;
  }
  return runPrimitiveNumber(editor, frame, *number, operand, literal);
}

int setCurrentLine(Editor& editor, Frame& frame, std::string_view text) {
  editor.journal().noteCommand();
  return edit(Context{editor, frame, text}, "set text", [&](Document& document) { document.setText(text); });
}
