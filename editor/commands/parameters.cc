#include "editor/commands/parameters.hh"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "editor/commands/command_confinement.hh"
#include "editor/commands/command_interpreter.hh"
#include "editor/commands/command_line.hh"
#include "editor/core/editor.hh"
#include "editor/text/strings.hh"

namespace {

using text::upper;

std::string onOff(bool on) { return on ? "ON" : "OFF"; }

std::optional<bool> parseOnOff(std::string_view value) {
  std::string_view word = text::trim(value);
  if (text::equalIgnoreCase(word, "ON")) return true;
  if (text::equalIgnoreCase(word, "OFF")) return false;
  return std::nullopt;
}

// "key.097", "action.310": the key code after the prefix, any padding.
std::optional<Key> keyAfter(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() || !text::equalIgnoreCase(name.substr(0, prefix.size()), prefix)) return std::nullopt;
  auto code = text::parseNumber(name.substr(prefix.size()), 0, 0x7FFFFFFF);
  if (!code) return std::nullopt;
  return Key(static_cast<std::int32_t>(*code));
}

std::string viewList(const Frame& frame) {
  std::string list;
  for (const View& view : frame.views()) list += text::concat({list.empty() ? "" : " ", std::to_string(view.number)});
  return list;
}

int setName(Editor& editor, Frame& frame, std::string_view value) {
  auto document = editor.currentDocument(frame);
  if (!document) {
    editor.message("SET NAME: no document is current");
    return result::noDocument;
  }
  std::string name(value);
  std::error_code code;
  if (text::trim(name).empty() || std::filesystem::is_directory(name, code)) {
    editor.message("SET NAME: \"" + name + "\" is not a file name");
    return result::badName;
  }
  if (auto other = editor.documentNamed(name); other && other != document) {
    editor.message("SET NAME: document " + std::to_string(other->number()) + " already has the name " + name);
    return result::gone;
  }
  document->rename(name);
  return result::ok;
}

int setFlag(Editor& editor, std::string_view what, std::string_view value, auto&& apply) {
  auto on = parseOnOff(value);
  if (!on) {
    editor.message("SET " + std::string(what) + ": expected ON or OFF");
    return result::malformed;
  }
  return apply(*on);
}

}  // namespace

std::optional<std::string> queryParameter(Editor& editor, Frame& frame, std::string_view name) {
  const Frame::State& state = frame.state();
  // Asked for every recorded key, so looked at before the names below (no
  // name below has either prefix).
  // The command-line key's text is the command line it is running; recorded
  // as COMMANDLINE so a macro stops where a playback does. A RECORD command is
  // answered as it stands, which the recorder leaves out of the macro.
  auto entered = keyAfter(name, "action.");
  if (!entered) entered = keyAfter(name, "key.");
  if (entered && entered->code() == keycode::commandLine) {
    // Trailing blanks are part of what the line does (INSERT keeps them).
    std::string_view line = state.processingCommand;
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
    if (line.empty() || (line.size() >= 7 && text::equalIgnoreCase(line.substr(0, 7), "RECORD "))) return std::string(line);
    return "COMMANDLINE " + std::string(line);
  }
  if (auto typed = keyAfter(name, "key.")) {
    // The long-character code has no text of its own: it is the key being processed.
    if (typed->code() == keycode::longCharacter) return state.processingCharacter;
    return frame.keys().keyText(*typed);
  }
  if (auto bound = keyAfter(name, "action.")) return frame.keys().actionText(*bound);
  auto document = editor.currentDocument(frame);
  std::string key = upper(name);
  if (key == "DOCNUM") return std::to_string(document ? document->number() : 0);
  if (key == "VIEWNUM") return std::to_string(frame.currentView().number);
  if (key == "VIEWLIST") return viewList(frame);
  if (key == "NAME") return document ? document->name() : "";
  if (key == "CONTENT") return document ? document->content() : "";
  if (key == "LINE") return std::to_string(document ? document->line() : 0);
  if (key == "COLUMN") return std::to_string(document ? document->column() : 0);
  if (key == "LINES") return std::to_string(document ? document->lineCount() : 0);
  if (key == "READONLY") return onOff(document && document->readOnly());
  if (key == "CHANGED") return onOff(document && document->changed());
  if (key == "WINDOW") return document && !document->visible() ? "MIN" : "VISIBLE";
  if (key == "RING") return onOff(editor.settings().ring);
  if (key == "MACROFAST") return onOff(editor.settings().macroFast);
  if (key == "TQPATH") return editor.settings().tqPath;
  if (key == "RECORDMODULE") return editor.settings().moduleName;
  if (key == "RECORDOLDER") return editor.settings().recordOlder;
  // Whether a file of that name is there: the recorder keeps an earlier
  // recording under a name no file has yet.
  if (key.starts_with("EXISTS.")) {
    std::error_code code;
    return onOff(std::filesystem::exists(std::string(name.substr(7)), code));
  }
  if (key == "WINDOWSHOW") return state.windowShow;
  if (key == "INSERTING") return onOff(state.inserting);
  if (key == "TABKEY") return state.tabBlanks ? "SPACES" : "TAB";
  if (key == "LASTKEY") return state.lastKey;
  if (key == "LASTLINE") return state.lastLine;
  if (key == "LINEREAD.TITLE") return state.lineReadTitle;
  if (key == "LINEREAD.PROMPT") return state.lineReadPrompt;
  if (key.starts_with("MENUACTIVE.")) {
    auto item = MenuItems::find(key.substr(11));
    if (!item) return std::nullopt;
    return onOff(frame.currentView().menu.active(*item));
  }
  return std::nullopt;
}

int assignParameter(Editor& editor, Frame& frame, std::string_view name, std::string_view value) {
  Frame::State& state = frame.state();
  std::string key = upper(name);
  if (auto rule = whyParameterConfined(editor, frame, key, value)) return refuseConfined(editor, "SET " + key, *rule);
  auto document = editor.currentDocument(frame);
  auto needDocument = [&](auto&& apply) {
    if (!document) {
      editor.message("SET " + key + ": no document is current");
      return result::noDocument;
    }
    return apply(*document);
  };
  if (key == "NAME") return setName(editor, frame, value);
  if (key == "CONTENT") return setCurrentLine(editor, frame, value);
  if (key == "READONLY")
    return setFlag(editor, key, value, [&](bool on) {
      return needDocument([&](Document& d) {
        d.setReadOnly(on);
        return result::ok;
      });
    });
  if (key == "WINDOW") {
    std::string state = upper(text::trim(value));
    if (state != "MIN" && state != "VISIBLE") {
      editor.message("SET WINDOW: expected MIN or VISIBLE");
      return result::malformed;
    }
    return needDocument([&](Document& d) {
      d.setVisible(state == "VISIBLE");
      return result::ok;
    });
  }
  if (key == "RING")
    return setFlag(editor, key, value, [&](bool on) {
      editor.settings().ring = on;
      return result::ok;
    });
  if (key == "MACROFAST")
    return setFlag(editor, key, value, [&](bool on) {
      editor.settings().macroFast = on;
      return result::ok;
    });
  if (key == "INSERTING")
    return setFlag(editor, key, value, [&](bool on) {
      state.inserting = on;
      return result::ok;
    });
  if (key == "RECORDOLDER") {
    std::string choice = upper(text::trim(value));
    if (choice != "ASK" && choice != "ERASE" && choice != "KEEP" && choice != "CANCEL") {
      editor.message("SET RECORDOLDER: expected ASK, ERASE, KEEP or CANCEL");
      return result::malformed;
    }
    editor.settings().recordOlder = choice;
    return result::ok;
  }
  if (key == "TABKEY") {
    std::string kind = upper(text::trim(value));
    if (kind != "TAB" && kind != "SPACES") {
      editor.message("SET TABKEY: expected TAB or SPACES");
      return result::malformed;
    }
    state.tabBlanks = kind == "SPACES";
    return result::ok;
  }
  if (key.starts_with("MENUACTIVE.")) {
    auto item = MenuItems::find(key.substr(11));
    if (!item) {
      editor.message("SET: unknown menu item " + std::string(name.substr(11)));
      return result::malformed;
    }
    return setFlag(editor, key, value, [&](bool on) {
      frame.currentView().menu.setActive(*item, on);
      return result::ok;
    });
  }
  if (key == "WINDOWSHOW" || key == "TQPATH" || key == "RECORDMODULE") {
    std::string word(text::trim(value));
    if (word.empty()) {
      editor.message("SET " + key + ": expected a value");
      return result::malformed;
    }
    if (key == "RECORDMODULE" && editor.moduleLoaded()) {
      editor.message("SET RECORDMODULE: the module " + editor.settings().moduleName + " is loaded already");
      return result::gone;
    }
    (key == "WINDOWSHOW" ? state.windowShow : key == "TQPATH" ? editor.settings().tqPath : editor.settings().moduleName) =
        word;
    return result::ok;
  }
  if (key == "LINEREAD.TITLE") {
    state.lineReadTitle = std::string(value);
    return result::ok;
  }
  if (key == "LINEREAD.PROMPT") {
    state.lineReadPrompt = std::string(value);
    return result::ok;
  }
  if (auto bound = keyAfter(name, "action.")) {
    if (text::trim(value).empty())
      frame.keys().reset(*bound);
    else
      frame.keys().bindAction(*bound, std::string(value));
    return result::ok;
  }
  editor.message("SET: " + std::string(name) + " is not a parameter that can be set");
  return result::malformed;
}
