#include "editor/commands/command_interpreter.hh"

#include <climits>
#include <functional>
#include <new>
#include <unordered_map>

#include "editor/commands/command_confinement.hh"
#include "editor/commands/command_line.hh"
#include "editor/commands/command_registry.hh"
#include "editor/commands/document_command.hh"
#include "editor/core/document_names.hh"
#include "editor/core/editor.hh"
#include "editor/text/strings.hh"
#include "host/instrumentation.hh"

namespace {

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
      {"setcursor",
       {Kind::move,
        [](Editor&, Frame&, Document* d, const std::string& t) {
          auto place = text::words(t);
          auto line = place.size() == 2 ? text::parseNumber(place[0], 1, LLONG_MAX) : std::nullopt;
          auto column = place.size() == 2 ? text::parseNumber(place[1], 1, LLONG_MAX) : std::nullopt;
          if (line && column) d->setCursor(static_cast<std::size_t>(*line), static_cast<std::size_t>(*column));
        }}},
      {"togglecommand",
       {Kind::mode,
        [](Editor&, Frame& f, Document*, const std::string&) { f.state().commandLine = !f.state().commandLine; }}},
      {"toggleinsert",
       {Kind::mode,
        [](Editor&, Frame& f, Document*, const std::string&) { f.state().inserting = !f.state().inserting; }}},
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
  for (const CommandRow& row : commandRows()) names.emplace_back(row.name);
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
  const CommandRow* command = folded ? findCommand(*folded) : nullptr;
  if (!command) {
    std::string message = "unknown command: " + std::string(name);
    auto near = nearestCommands(name);
    for (std::size_t i = 0; i < near.size(); ++i)
      message += (i == 0 ? "; did you mean " : i + 1 == near.size() ? " or " : ", ") + std::string(near[i]);
    editor.message(message + (near.empty() ? "" : "?"));
    return result::malformed;
  }
  // Every command passes here, from whatever source: a confined macro's
  // are judged before they run.
  if (auto rule = whyConfined(editor, frame, command->rule, argument)) return refuseConfined(editor, *folded, *rule);
  return command->run(editor, frame, command->syntax, argument);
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
  if (!document && primitive.kind == Primitive::Kind::edit)
    document = editor.document(editor.newDocument(frame).number());
  if (!document) {
    editor.message("PRIMITIVE " + std::string(key) + ": no document is current");
    return result::noDocument;
  }
  if (primitive.kind == Primitive::Kind::edit && document->readOnly()) {
    editor.message(readOnlyRefusal(*document));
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
  return onCurrentDocument(editor, frame, "set text", Touches::text, [&](Document& document) {
    document.setText(text);
    return result::ok;
  });
}
