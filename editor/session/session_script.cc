/*
 * Replays an editing session from text: each script line is split into an action word and its
 * argument, and a chain of comparisons turns it into a call on the editor or one of the helpers
 * here. Every failure is an exception; `run` catches the first, reports it with its line number
 * and stops, so what earlier lines did stays done. Most actions go to the selected instance, which
 * `frame` asks the editor for at each use. The lines share little else: the editor's own state,
 * and the result of the last command, kept until `show result` prints it.
 */
#include "editor/session/session_script.hh"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>

#include "editor/commands/command_line.hh"
#include "editor/core/editor.hh"
#include "editor/text/strings.hh"
#include "editor/text/utf8.hh"
#include "host/instrumentation.hh"

namespace {

using text::equalIgnoreCase;
using text::words;

std::string yesNo(bool on) { return on ? "yes" : "no"; }

// One line with no line end, used alike for `show doc`, `show docs` and `show state`. The block
// part appears only when the document has a block.
std::string describe(const Document& document) {
  std::string line = "doc " + std::to_string(document.number()) + " \"" + text::visible(document.name()) + "\" lines " +
                     std::to_string(document.lineCount()) + " line " + std::to_string(document.line()) + " column " +
                     std::to_string(document.column()) + " changed " + yesNo(document.changed()) + " readonly " +
                     yesNo(document.readOnly()) + " window " + (document.visible() ? "VISIBLE" : "MIN");
  if (document.hasBlock()) line += " block " + document.blockExtent();
  return line;
}

// The limit of 1000000 keeps the cast to int from losing anything. `what` only names the value in
// the error, such as "click line".
int positiveNumber(std::string_view word, std::string_view what) {
  auto number = text::parseNumber(word, 1, 1000000);
  if (!number)
    throw SessionScript::Error(std::string(what) + " must be a positive number, not \"" + std::string(word) + "\"");
  return static_cast<int>(*number);
}

// A key name, or a single character of any length (its text travels with it).
std::pair<Key, std::string> keyNamed(std::string_view name) {
  // The count means something only when the bytes are valid UTF-8, so both are tested. An empty
  // name has no characters and goes on to the lookup by name.
  bool valid = false;
  auto characters = utf8::characters(name, &valid);
  if (valid && characters.size() == 1) return {Key::forCharacter(name), std::string(name)};
  auto key = Key::fromName(name);
  if (!key) throw SessionScript::Error("unknown key \"" + std::string(name) + "\" (see docs/keys.md)");
  return {*key, key->characterText()};
}

}  // namespace

// Both are kept as references, so the editor and the stream must outlive the script.
SessionScript::SessionScript(Editor& editor, std::ostream& out) : editor_(editor), out_(out) {}

bool SessionScript::run(std::istream& in, std::string_view scriptName, std::ostream& errors) {
  std::string line;
  // Blank lines and comments count too, so the number in an error is the line's place in the
  // script.
  for (int number = 1; std::getline(in, line); ++number) {
    // getline takes away only the newline; in a script with CRLF line ends the carriage return
    // would otherwise become part of the argument, and `type` would press it as a key.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    try {
      runLine(line);
    } catch (const std::exception& error) {
      // What earlier lines printed comes out before the error when both streams lead to the same
      // place.
      out_.flush();
      errors << text::visible(scriptName) << ":" << number << ": " << text::visible(error.what()) << "\n";
      return false;
    }
  }
  return true;
}

// Not to be cached across actions: a line may select another instance or close this one.
Frame& SessionScript::frame() {
  Frame* selected = editor_.current();
  if (!selected) throw Error("no editor instance is selected (use: instance N)");
  return *selected;
}

void SessionScript::runLine(std::string_view line) {
  // A `#` starts a comment only as the first thing on the line after blanks; later on it belongs
  // to the argument. The test for empty comes first because front() needs a character.
  if (text::trim(line).empty() || text::trim(line).front() == '#') return;
  CommandLine parsed = CommandLine::parse(line);
  // Only the action word is folded to upper case, for the comparisons below; the argument keeps
  // its case.
  std::string action = text::upper(parsed.name);
  std::string_view argument = parsed.argument;
  if (action == "OPEN") {
    if (text::trim(argument).empty()) throw Error("open: expected a file name");
    lastResult_ = editor_.runCommand(frame(), "tq " + std::string(argument) + " /asis");
  } else if (action == "TYPE") {
    bool valid = false;
    auto characters = utf8::characters(argument, &valid);
    if (!valid) throw Error("type: the text is not valid UTF-8");
    // The whole text was checked above, so a line with bad UTF-8 types nothing instead of stopping
    // halfway.
    for (const std::string& character : characters) editor_.pressKey(frame(), Key::forCharacter(character), character);
  } else if (action == "KEY") {
    auto parts = words(argument);
    if (parts.empty() || parts.size() > 2) throw Error("key: expected a key name and an optional count");
    pressKey(parts[0], parts.size() == 2 ? positiveNumber(parts[1], "key count") : 1);
  } else if (action == "CLICK") {
    auto parts = words(argument);
    if (parts.size() != 2) throw Error("click: expected a line and a column");
    editor_.pressClick(frame(), static_cast<std::size_t>(positiveNumber(parts[0], "click line")),
                       static_cast<std::size_t>(positiveNumber(parts[1], "click column")));
  } else if (action == "COMMAND") {
    lastResult_ = editor_.runCommand(frame(), argument);
  } else if (action == "CMDLINE") {
    // As typed on the terminal's command line (or accepted in its find prompt) and ended with Enter.
    lastResult_ = editor_.enterCommand(frame(), argument);
  } else if (action == "MACRO") {
    if (text::trim(argument).empty()) throw Error("macro: expected a macro name or path");
    lastResult_ = editor_.runCommand(frame(), "MACRO " + std::string(argument));
  } else if (action == "MENU") {
    // The whole trimmed argument is the item's name, so it may hold spaces.
    auto item = MenuItems::find(text::trim(argument));
    if (!item) throw Error("menu: unknown item \"" + std::string(argument) + "\"");
    editor_.selectMenu(frame(), *item);
  } else if (action == "ANSWER") {
    answer(argument);
  } else if (action == "BIND") {
    bind(argument);
  } else if (action == "SET") {
    // Parsed only to check that there is a name; the editor gets the argument whole, as written.
    CommandLine assignment = CommandLine::parse(argument);
    if (assignment.name.empty()) throw Error("set: expected a parameter name and value");
    lastResult_ = editor_.runCommand(frame(), "SET " + std::string(argument));
  } else if (action == "ENV") {
    CommandLine assignment = CommandLine::parse(argument);
    // setenv refuses an empty name or one with `=`, and its result is not looked at below, so both
    // are caught here.
    if (assignment.name.empty() || assignment.name.find('=') != std::string::npos)
      throw Error("env: expected a variable name and value");
    // The 1 replaces a value that is already set. This changes the whole process, so it lasts
    // beyond the script and reaches child processes started later.
    setenv(assignment.name.c_str(), assignment.argument.c_str(), 1);
  } else if (action == "INSTANCE") {
    // Does not ask for `frame`, so it works when no instance is selected.
    auto parts = words(argument);
    if (parts.size() != 1) throw Error("instance: expected an instance number");
    auto handle = static_cast<InstanceHandle>(positiveNumber(parts[0], "instance"));
    editor_.instance(handle);
    editor_.select(handle);
  } else if (action == "VIEW") {
    std::string_view which = text::trim(argument);
    if (equalIgnoreCase(which, "new")) {
      Frame& selected = frame();
      // The new view shows the document of the view that has the focus now, and then takes the
      // focus itself.
      int document = selected.focusedView().document;
      selected.focus(selected.addView(document).number);
    } else {
      int number = positiveNumber(which, "view");
      if (!frame().view(number))
        throw Error("view: instance " + std::to_string(frame().handle()) + " has no view " + std::to_string(number));
      frame().focus(number);
    }
  } else if (action == "CLOSE") {
    editor_.closeInstance(frame().handle());
  } else if (action == "SAVE") {
    lastResult_ = editor_.runCommand(frame(), "SAVE");
  } else if (action == "FAIL") {
    std::string error;
    if (!host::faults().addRule(argument, &error)) throw Error("fail: " + error);
  } else if (action == "ECHO") {
    out_ << argument << "\n";
  } else if (action == "SHOW") {
    show(argument);
  } else {
    throw Error("unknown session line \"" + parsed.name + "\"");
  }
}

void SessionScript::pressKey(std::string_view name, int count) {
  // Looked up once before the loop, so an unknown name presses nothing. The instance is asked for
  // again at each press, as a press may change which one is selected.
  auto [key, text] = keyNamed(name);
  for (int i = 0; i < count; ++i) editor_.pressKey(frame(), key, text);
}

void SessionScript::bind(std::string_view argument) {
  CommandLine parsed = CommandLine::parse(argument);
  if (parsed.name.empty() || text::trim(parsed.argument).empty())
    throw Error("bind: expected a key and an action text or =OTHERKEY");
  Key key = keyNamed(parsed.name).first;
  std::string_view binding = parsed.argument;
  // `=F5` binds to the key F5, and `==` to the key `=`. A lone `=`, or anything with a space such
  // as `=a b`, is action text.
  if (binding.size() > 1 && binding.front() == '=' && binding.find(' ') == std::string_view::npos)
    frame().keys().bindToKey(key, keyNamed(binding.substr(1)).first);
  else
    frame().keys().bindAction(key, std::string(binding));
}

void SessionScript::answer(std::string_view argument) {
  LineReadAnswer answer;
  std::string_view rest = argument;
  auto parts = words(argument);
  // Only the last word can be the ending key: `yes ENTER` gives the text `yes` ended with Enter.
  // Without such a word `enter` keeps its default.
  if (!parts.empty() && (equalIgnoreCase(parts.back(), "ENTER") || equalIgnoreCase(parts.back(), "ESC"))) {
    answer.enter = equalIgnoreCase(parts.back(), "ENTER");
    // The pointer difference is the offset of the last word, which holds only while `words`
    // returns views into `argument` and not copies.
    rest = rest.substr(0, static_cast<std::size_t>(parts.back().data() - rest.data()));
    // Just the one separating space goes; further spaces before the key belong to the answer.
    if (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  }
  // A pair of quotes sets an empty text explicitly; with nothing before the key, `text` is left as
  // LineReadAnswer starts it.
  if (rest == "\"\"")
    answer.text = "";
  else if (!rest.empty())
    answer.text = std::string(rest);
  editor_.prompts().queueAnswer(std::move(answer));
}

void SessionScript::show(std::string_view argument) {
  CommandLine what = CommandLine::parse(argument);
  std::string kind = text::upper(what.name);
  if (kind == "DOC") {
    showDocument(text::trim(what.argument));
  } else if (kind == "DOCS") {
    for (const auto& document : editor_.documents()) out_ << describe(*document) << "\n";
  } else if (kind == "MESSAGES") {
    // A message may hold what a macro said or a file's name: shown as text.
    for (const std::string& message : editor_.takeMessages()) out_ << text::visible(message) << "\n";
  } else if (kind == "MENUS") {
    showMenus();
  } else if (kind == "RECORDER") {
    showRecorderMenu();
  } else if (kind == "STATE") {
    showState();
  } else if (kind == "RESULT") {
    // The last result of open, command, cmdline, macro, set or save, and 0 before any of them;
    // keys, clicks and menu items leave it alone.
    out_ << "result " << lastResult_ << "\n";
  } else if (kind == "PARAM") {
    std::string name(text::trim(what.argument));
    auto value = editor_.parameter(frame().handle(), name);
    if (!value) throw Error("show param: unknown parameter \"" + name + "\"");
    out_ << name << "=" << *value << "\n";
  } else {
    throw Error("show: expected doc, docs, messages, menus, recorder, state, result or param");
  }
}

void SessionScript::showDocument(std::string_view which) {
  // Nothing means the current document, a number is tried as a document number, and the rest is a
  // name. A document whose name is a plain number is therefore reached by its number only.
  std::shared_ptr<Document> document;
  if (which.empty())
    document = editor_.currentDocument(frame());
  else if (auto number = text::parseNumber(which, INT_MIN, INT_MAX))
    document = editor_.document(static_cast<int>(*number));
  else
    document = editor_.documentNamed(which);
  if (!document)
    throw Error(which.empty() ? std::string("show doc: no document is current")
                              : "show doc: no open document \"" + std::string(which) + "\"");
  out_ << describe(*document) << "\n";
  const auto& lines = document->lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    char number[24];
    std::snprintf(number, sizeof number, "%4zu", i + 1);
    out_ << (i + 1 == document->line() ? '>' : ' ') << number << " |" << text::visible(lines[i], true) << "|\n";
  }
}

// Covers every instance, so it needs none selected; then no line carries the "(selected)" mark.
void SessionScript::showState() {
  for (InstanceHandle handle : editor_.instanceHandles()) {
    Frame& shown = *editor_.findInstance(handle);
    const Frame::State& state = shown.state();
    std::string views;
    for (const View& view : shown.views()) views += text::concat({" ", std::to_string(view.number)});
    out_ << "instance " << handle << (editor_.current() == &shown ? " (selected)" : "") << ": views" << views
         << "; focus view " << shown.focusedView().number << "; current view " << shown.currentView().number
         << "; current doc " << shown.currentDocument() << "\n";
    out_ << "  inserting " << (state.inserting ? "ON" : "OFF") << "; prefix " << (state.prefix ? "ON" : "OFF")
         << "; command line " << (state.commandLine ? "ON" : "OFF") << "; windowshow " << state.windowShow
         << "; lastkey \"" << text::visible(state.lastKey) << "\"; lastline \"" << text::visible(state.lastLine)
         << "\"\n";
    for (const View& view : shown.views()) out_ << "  view " << view.number << ": doc " << view.document << "\n";
  }
  for (const auto& document : editor_.documents()) out_ << describe(*document) << "\n";
}

void SessionScript::showMenus() {
  for (const View& view : frame().views()) {
    out_ << "view " << view.number << ":";
    // The same index serves the name and the view's menu state, so the two must keep one order.
    for (std::size_t i = 0; i < MenuItems::kCount; ++i)
      out_ << " " << MenuItems::kNames[i] << " " << (view.menu.active(i) ? "ON" : "OFF");
    out_ << "\n";
  }
}

// The focused view's Recorder menu as the terminal labels it.
void SessionScript::showRecorderMenu() {
  const View& view = frame().focusedView();
  std::string active;
  std::string greyed;
  for (std::size_t i = 0; i < MenuItems::kCount; ++i) {
    // A reference to whichever list the item belongs to, so the line below appends to it in place,
    // with a comma only between items.
    std::string& list = view.menu.active(i) ? active : greyed;
    list += (list.empty() ? "" : ", ") + std::string(MenuItems::kLabels[i]);
  }
  out_ << "Recorder menu: " << (active.empty() ? "nothing" : active) << (greyed.empty() ? "" : "; greyed: " + greyed)
       << "\n";
}
