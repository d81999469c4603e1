// The parameter rows and the readers and setters they name. One file past
// 500 lines because it is one table: a row, what it reads and how it is set
// are read together, and most of the length is the rows' own words.
#include "editor/commands/parameters.hh"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>
#include <type_traits>
#include <unordered_map>

#include "editor/commands/command_interpreter.hh"
#include "editor/core/editor.hh"
#include "editor/text/strings.hh"

namespace {

using Request = ParameterRequest;
using Value = std::optional<std::string>;
using text::upper;

std::string onOff(bool on) { return on ? "ON" : "OFF"; }
std::string tabKeyText(bool blanks) { return blanks ? "SPACES" : "TAB"; }

const std::vector<std::string_view> kOnOff = {"ON", "OFF"};

// "097" of "key.097", "310" of "action.310": the key code, any padding.
std::optional<Key> keyCode(std::string_view member) {
  // The upper bound is the largest 32-bit signed value, so the cast below loses nothing.
  auto code = text::parseNumber(member, 0, 0x7FFFFFFF);
  if (!code) return std::nullopt;
  return Key(static_cast<std::int32_t>(*code));
}

// The command-line key's text is the command line it is running; recorded
// as COMMANDLINE so a macro stops where a playback does. A RECORD command is
// answered as it stands, which the recorder leaves out of the macro.
std::string commandLineText(const Frame::State& state) {
  // Trailing blanks are part of what the line does (INSERT keeps them).
  std::string_view line = state.processingCommand;
  line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
  if (line.empty() || (line.size() >= 7 && text::equalIgnoreCase(line.substr(0, 7), "RECORD ")))
    return std::string(line);
  return "COMMANDLINE " + std::string(line);
}

Value keyText(const Request& request) {
  auto key = keyCode(request.member);
  if (!key) return std::nullopt;
  if (key->code() == keycode::commandLine) return commandLineText(request.frame.state());
  // The long-character code has no text of its own: it is the key being processed.
  if (key->code() == keycode::longCharacter) return request.frame.state().processingCharacter;
  return request.frame.keys().keyText(*key);
}

Value actionText(const Request& request) {
  auto key = keyCode(request.member);
  if (!key) return std::nullopt;
  // As in keyText, the command-line key answers with the line being run and not with what the key
  // table holds.
  if (key->code() == keycode::commandLine) return commandLineText(request.frame.state());
  return request.frame.keys().actionText(*key);
}

// Nobody asks where no person can answer: there a start adds to an earlier recording.
Value recordOlder(const Request& request) {
  const std::string& set = request.editor.settings().recordOlder;
  if (!set.empty()) return set;
  return request.editor.prompts().personAsks() ? "ASK" : "APPEND";
}

std::string documentList(const Editor& editor) {
  std::string list;
  for (const auto& document : editor.documents())
    list += text::concat({list.empty() ? "" : " ", std::to_string(document->number())});
  return list;
}

std::string viewList(const Frame& frame) {
  std::string list;
  for (const View& view : frame.views()) list += text::concat({list.empty() ? "" : " ", std::to_string(view.number)});
  return list;
}

// What the current document says, or `none` without one.
template <typename Read>
std::string ofDocument(const Request& request, std::string none, Read&& read) {
  auto document = request.document();
  return document ? read(*document) : none;
}

// A number of the current document, 0 without one.
template <typename Read>
std::string numberOfDocument(const Request& request, Read&& read) {
  auto document = request.document();
  return std::to_string(document ? read(*document) : 0);
}

template <typename Member>
struct MemberOwner;
// Matches the type of a pointer to member and gives the class it belongs to, so the address of
// EditorSettings::ring yields EditorSettings. The template above has no body, so other types do
// not compile.
template <typename Type, typename Owner>
struct MemberOwner<Type Owner::*> {
  using type = Owner;
};

// Where a parameter kept in the editor's settings or the instance's state is.
template <auto field>
auto& place(const Request& request) {
  using Owner = typename MemberOwner<decltype(field)>::type;
  // The choice is made at compile time because the field belongs to one of the two classes and the
  // other branch would not compile. The result is a reference, so the setters below write through
  // it into the setting itself.
  if constexpr (std::is_same_v<Owner, EditorSettings>)
    return request.editor.settings().*field;
  else
    return request.frame.state().*field;
}

// What a parameter kept in the settings or the instance's state reads
// before anything sets it: what a fresh one holds.
template <auto field>
std::string defaultOf() {
  using Owner = typename MemberOwner<decltype(field)>::type;
  // One kept instance: a local one draws GCC 12's false maybe-uninitialized at -O3.
  static const Owner fresh{};
  if constexpr (std::is_same_v<std::remove_cvref_t<decltype(fresh.*field)>, bool>)
    return onOff(fresh.*field);
  else
    return fresh.*field;
}

template <auto field>
Value flagOf(const Request& request) {
  return onOff(place<field>(request));
}

template <auto field>
Value textOf(const Request& request) {
  return place<field>(request);
}

// Also answers for names that are no parameter at all, for rows without a setter and for an
// ACTION. member that is no key code.
int notSettable(const Request& request) {
  request.editor.message("SET: " + std::string(request.name) + " is not a parameter that can be set");
  return result::malformed;
}

// ON or OFF (the row's values), then `apply(bool)`, which gives the result.
template <typename Apply>
int setFlag(const Request& request, Apply&& apply) {
  auto word = request.choice();
  if (!word) return request.failChoice();
  return apply(*word == "ON");
}

// `apply(Document&)` on the current document.
template <typename Apply>
int setOfDocument(const Request& request, Apply&& apply) {
  auto document = request.document();
  if (!document) return request.fail(result::noDocument, "no document is current");
  apply(*document);
  return result::ok;
}

// A word (no blanks around it), then `apply(std::string)`.
template <typename Apply>
int setWord(const Request& request, Apply&& apply) {
  // An empty value is refused, so a parameter set this way, such as TQPATH, cannot be emptied with
  // SET.
  std::string word(text::trim(request.value));
  if (word.empty()) return request.fail(result::malformed, "expected a value");
  return apply(std::move(word));
}

template <auto field>
int setFlagOf(const Request& request) {
  return setFlag(request, [&](bool on) {
    place<field>(request) = on;
    return result::ok;
  });
}

template <auto field>
int setWordOf(const Request& request) {
  return setWord(request, [&](std::string word) {
    place<field>(request) = std::move(word);
    return result::ok;
  });
}

// Any text, blanks and all.
template <auto field>
int setTextOf(const Request& request) {
  // Unlike setWord this takes an empty value too, which clears the text.
  place<field>(request) = std::string(request.value);
  return result::ok;
}

int setReadOnly(const Request& request) {
  return setFlag(request, [&](bool on) { return setOfDocument(request, [&](Document& d) { d.setReadOnly(on); }); });
}

int setWindow(const Request& request) {
  auto state = request.choice();
  if (!state) return request.failChoice();
  return setOfDocument(request, [&](Document& d) { d.setVisible(*state == "VISIBLE"); });
}

int setRecordOlder(const Request& request) {
  auto choice = request.choice();
  if (!choice) return request.failChoice();
  request.editor.settings().recordOlder = *choice;
  return result::ok;
}

int setTabKey(const Request& request) {
  auto kind = request.choice();
  if (!kind) return request.failChoice();
  request.frame.state().tabBlanks = *kind == "SPACES";
  return result::ok;
}

int setContent(const Request& request) { return setCurrentLine(request.editor, request.frame, request.value); }

int setName(const Request& request) {
  auto document = request.document();
  if (!document) return request.fail(result::noDocument, "no document is current");
  std::string name(request.value);
  std::error_code code;
  if (text::trim(name).empty() || std::filesystem::is_directory(name, code))
    return request.fail(result::badName, "\"" + name + "\" is not a file name");
  // The comparison with document lets a document be given the name it already has.
  if (auto other = request.editor.documentNamed(name); other && other != document)
    return request.fail(result::gone, "document " + std::to_string(other->number()) + " already has the name " + name);
  document->rename(name);
  return result::ok;
}

int setMenuActive(const Request& request) {
  auto item = MenuItems::find(request.member);
  if (!item) {
    request.editor.message("SET: unknown menu item " + std::string(request.member));
    return result::malformed;
  }
  return setFlag(request, [&](bool on) {
    request.frame.currentView().menu.setActive(*item, on);
    return result::ok;
  });
}

int setAction(const Request& request) {
  auto key = keyCode(request.member);
  if (!key) return notSettable(request);
  // A blank value resets the key instead of binding it to an empty command; other values are bound
  // as given, blanks included.
  if (text::trim(request.value).empty())
    request.frame.keys().reset(*key);
  else
    request.frame.keys().bindAction(*key, std::string(request.value));
  return result::ok;
}

int setRecordModule(const Request& request) {
  return setWord(request, [&](std::string word) {
    Editor& editor = request.editor;
    // The name is fixed once the module is loaded, since changing it then would only make the
    // setting differ from the module in use.
    if (editor.moduleLoaded())
      return request.fail(result::gone, "the module " + editor.settings().moduleName + " is loaded already");
    editor.settings().moduleName = std::move(word);
    return result::ok;
  });
}

using confinement_rules::allowed;
using confinement_rules::keyBinding;
using confinement_rules::macroPath;
using confinement_rules::moduleChoice;
using confinement_rules::readOnlyFlag;
using confinement_rules::renaming;

using Settings = EditorSettings;
using State = Frame::State;

// The row of a flag kept in the settings or the instance's state, which
// any macro may set.
template <auto field>
ParameterRow flagRow(std::string_view name, std::string_view what) {
  return {.name = name,
          .what = what,
          .query = flagOf<field>,
          .values = kOnOff,
          .byDefault = defaultOf<field>(),
          .set = {{setFlagOf<field>, allowed}}};
}

// One row per parameter (the fields: parameters.hh); where SET can change
// it, `.set = {{how, rule}}`, with what it takes when it has no values.
std::vector<ParameterRow> rows() {
  return {
      {.name = "DOCNUM",
       .what = "the current document's number (0: none); GODOC changes it",
       .query = [](const Request& r) -> Value { return numberOfDocument(r, [](Document& d) { return d.number(); }); }},
      {.name = "VIEWNUM",
       .what = "the current view's number; GOVIEW changes it",
       .query = [](const Request& r) -> Value { return std::to_string(r.frame.currentView().number); }},
      {.name = "VIEWLIST",
       .what = "the instance's view numbers, separated by blanks",
       .query = [](const Request& r) -> Value { return viewList(r.frame); }},
      {.name = "NAME",
       .what = "the current document's file name as given",
       .query = [](const Request& r) -> Value { return ofDocument(r, "", [](Document& d) { return d.name(); }); },
       .set = {{setName, renaming, "name"}}},
      {.name = "CONTENT",
       .what = "the current line (\"\" when there is none); SET replaces it",
       .query = [](const Request& r) -> Value { return ofDocument(r, "", [](Document& d) { return d.content(); }); },
       .set = {{setContent, allowed, "text"}}},
      {.name = "LINE",
       .what = "the cursor's line",
       .query = [](const Request& r) -> Value { return numberOfDocument(r, [](Document& d) { return d.line(); }); }},
      {.name = "COLUMN",
       .what = "the cursor's column",
       .query = [](const Request& r) -> Value { return numberOfDocument(r, [](Document& d) { return d.column(); }); }},
      {.name = "LINES",
       .what = "the number of lines of the current document",
       .query = [](const Request& r) -> Value {
         return numberOfDocument(r, [](Document& d) { return d.lineCount(); });
       }},
      {.name = "READONLY",
       .what = "ON when the current document may not be changed",
       .query = [](const Request& r) -> Value {
         return ofDocument(r, "OFF", [](Document& d) { return onOff(d.readOnly()); });
       },
       .values = kOnOff,
       .byDefault = "OFF",
       .set = {{setReadOnly, readOnlyFlag}}},
      {.name = "CHANGED",
       .what = "ON when the current document has changes that are not saved",
       .query = [](const Request& r) -> Value {
         return ofDocument(r, "OFF", [](Document& d) { return onOff(d.changed()); });
       },
       .values = kOnOff,
       .byDefault = "OFF"},
      {.name = "WINDOW",
       .what = "whether the current document's window is shown or minimised",
       .query = [](const Request& r) -> Value {
         return ofDocument(r, "VISIBLE", [](Document& d) { return d.visible() ? "VISIBLE" : "MIN"; });
       },
       .values = {"MIN", "VISIBLE"},
       .byDefault = "VISIBLE",
       .set = {{setWindow, allowed}}},
      flagRow<&Settings::ring>("RING",
                               "ON: the documents share the views; OFF: every document has a window of its own"),
      flagRow<&Settings::macroFast>(
          "MACROFAST", "ON: a macro made only of quoted commands and comments runs them without the interpreter"),
      {.name = "TQPATH",
       .what = "the environment variable naming the folders macros are found in",
       .query = textOf<&Settings::tqPath>,
       .byDefault = defaultOf<&Settings::tqPath>(),
       .set = {{setWordOf<&Settings::tqPath>, macroPath, "word"}}},
      {.name = "RECORDMODULE",
       .what = "the recorder module's name; SET changes it until the module is loaded",
       .query = textOf<&Settings::moduleName>,
       .byDefault = defaultOf<&Settings::moduleName>(),
       .set = {{setRecordModule, moduleChoice, "name"}}},
      {.name = "RECORDOLDER",
       .what = "what starting a recording does with an earlier one; until set ASK where a person answers, else APPEND",
       .query = recordOlder,
       .values = {"ASK", "APPEND", "ERASE", "KEEP", "PUSH", "CANCEL"},
       .set = {{setRecordOlder, allowed}}},
      {.name = "DOCLIST",
       .what = "the numbers of the open documents, separated by blanks",
       .query = [](const Request& r) -> Value { return documentList(r.editor); }},
      // Whether document n is open: the recorder's home may have been closed.
      {.name = "DOCOPEN.",
       .member = "n",
       .what = "ON when document n is open",
       .query = [](const Request& r) -> Value {
         auto number = text::parseNumber(r.member, 1, INT_MAX);
         return onOff(number && r.editor.document(static_cast<int>(*number)) != nullptr);
       },
       .values = kOnOff},
      // Whether a file of that name is there: the recorder keeps an earlier
      // recording under a name no file has yet.
      {.name = "EXISTS.",
       .member = "path",
       .what = "ON when a file (or folder) of that name is there",
       .query = [](const Request& r) -> Value {
         std::error_code code;
         return onOff(std::filesystem::exists(std::string(r.member), code));
       },
       .values = kOnOff},
      {.name = "WINDOWSHOW",
       .what = "how the instance's window is shown, for the recorder",
       .query = textOf<&State::windowShow>,
       .byDefault = defaultOf<&State::windowShow>(),
       .set = {{setWordOf<&State::windowShow>, allowed, "word"}}},
      flagRow<&State::inserting>("INSERTING", "ON while typing inserts, OFF while it replaces (the Insert key)"),
      {.name = "TABKEY",
       .what = "TAB: the Tab key types a tab character; SPACES: blanks up to the next tab stop",
       .query = [](const Request& r) -> Value { return tabKeyText(r.frame.state().tabBlanks); },
       .values = {"TAB", "SPACES"},
       .byDefault = tabKeyText(State{}.tabBlanks),
       .set = {{setTabKey, allowed}}},
      {.name = "LASTKEY", .what = "how the last LINEREAD or KEYREAD ended", .query = textOf<&State::lastKey>},
      {.name = "LASTLINE", .what = "the text the last LINEREAD ended with", .query = textOf<&State::lastLine>},
      {.name = "LINEREAD.TITLE",
       .what = "the title of LINEREAD's prompt",
       .query = textOf<&State::lineReadTitle>,
       .set = {{setTextOf<&State::lineReadTitle>, allowed, "text"}}},
      {.name = "LINEREAD.PROMPT",
       .what = "the text before LINEREAD's answer",
       .query = textOf<&State::lineReadPrompt>,
       .set = {{setTextOf<&State::lineReadPrompt>, allowed, "text"}}},
      {.name = "MENUACTIVE.",
       .member = "item",
       .what = "ON when the recorder menu's item (TK_RECSTART, ...) is active in the current view",
       .query = [](const Request& r) -> Value {
         auto item = MenuItems::find(r.member);
         if (!item) return std::nullopt;
         return onOff(r.frame.currentView().menu.active(*item));
       },
       .values = kOnOff,
       .set = {{setMenuActive, allowed}}},
      {.name = "KEY.",
       .member = "NNN",
       .what = "what the key with code NNN does, as the recorder writes it (docs/keys.md)",
       .query = keyText},
      {.name = "ACTION.",
       .member = "NNN",
       .what = "the command line bound to the key with code NNN (\"\" if none); SET with none unbinds it",
       .query = actionText,
       .set = {{setAction, keyBinding, "command"}}},
  };
}

// Longer than every parameter's name that is not a family's.
constexpr std::size_t kNameBuffer = 32;

// A null row means nothing was found. member is a piece of the name asked for, so it lasts only as
// long as that name's text.
struct Found {
  const ParameterRow* row = nullptr;
  std::string_view member;
};

Found findParameter(std::string_view name) {
  struct Index {
    std::unordered_map<std::string_view, const ParameterRow*> named;
    std::vector<const ParameterRow*> families;
  };
  // Built once, on the first lookup. It keeps pointers into the table of parameterRows, which is a
  // static constant and so never moves its rows.
  static const Index index = [] {
    Index built;
    for (const ParameterRow& row : parameterRows()) {
      if (row.name.ends_with('.'))
        built.families.push_back(&row);
      else
        built.named.emplace(row.name, &row);
    }
    return built;
  }();
  // A family is named by what comes up to the first dot. key.NNN is asked
  // for every recorded key, so families are looked at first.
  if (std::size_t dot = name.find('.'); dot != std::string_view::npos) {
    // The cut is at the first dot: exists.notes.txt asks the family EXISTS. for the member
    // notes.txt. LINEREAD.TITLE matches no family here and goes on to the lookup by its full name.
    std::string_view head = name.substr(0, dot + 1);
    for (const ParameterRow* family : index.families)
      if (text::equalIgnoreCase(family->name, head)) return {family, name.substr(dot + 1)};
  }
  char buffer[kNameBuffer];
  // Folding into a buffer on the stack spares the lookup a string of its own; when upperInto gives
  // nothing, the name is taken as unknown.
  auto folded = text::upperInto(name, buffer);
  auto found = folded ? index.named.find(*folded) : index.named.end();
  if (found == index.named.end()) return {};
  return {found->second, {}};
}

}  // namespace

std::string ParameterRequest::key() const { return upper(name); }

std::shared_ptr<Document> ParameterRequest::document() const { return editor.currentDocument(frame); }

int ParameterRequest::fail(int code, const std::string& text) const {
  editor.message("SET " + key() + ": " + text);
  return code;
}

std::optional<std::string> ParameterRequest::choice() const {
  std::string word = upper(text::trim(value));
  if (std::find(values.begin(), values.end(), word) == values.end()) return std::nullopt;
  return word;
}

int ParameterRequest::failChoice() const {
  std::string expected = "expected";
  for (std::size_t i = 0; i < values.size(); ++i)
    expected += text::concat({i == 0 ? " " : i + 1 == values.size() ? " or " : ", ", values[i]});
  return fail(result::malformed, expected);
}

std::string ParameterRow::shownName() const { return text::concat({name, member}); }

// The table is built on the first call and then kept, since findParameter holds on to the
// addresses of its rows.
const std::vector<ParameterRow>& parameterRows() {
  static const std::vector<ParameterRow> table = rows();
  return table;
}

std::optional<std::string> queryParameter(Editor& editor, Frame& frame, std::string_view name) {
  Found found = findParameter(name);
  if (!found.row) return std::nullopt;
  // The row may give no value either, as KEY. does for a member that is no number.
  return found.row->query(Request{editor, frame, name, found.member, {}});
}

int assignParameter(Editor& editor, Frame& frame, std::string_view name, std::string_view value) {
  Found found = findParameter(name);
  Request request{editor, frame, name, found.member, value};
  if (!found.row || !found.row->set) return notSettable(request);
  request.values = found.row->values;
  const ParameterSetting& setting = *found.row->set;
  if (auto rule = whyConfined(editor, frame, setting.rule, value))
    return refuseConfined(editor, "SET " + request.key(), *rule);
  return setting.assign(request);
}
