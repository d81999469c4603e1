/*
 * Lists, runs, binds, renames and deletes the macros found along the search path. The command
 * entry point builds a library object from the settings, takes the first word as a verb and hands
 * the remaining text to one helper per verb. Helpers report through the editor's message and
 * return a result code, so a refusal ends the command at once. The listing goes into a generated
 * document that also carries a command for each macro's line, and those commands come back through
 * the same entry point as RUN.
 */
#include "editor/commands/macros_command.hh"

#include <filesystem>
#include <map>

#include "editor/commands/generated_document.hh"
#include "editor/core/editor.hh"
#include "editor/keys/key.hh"
#include "editor/macros/macro_commands.hh"
#include "editor/macros/macro_library.hh"
#include "editor/text/strings.hh"
#include "host/result_codes.hh"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTitle = "Macros along the macro search path (F3 closes this list)";

// Width counts bytes. Longer text is kept whole, and the extra blank still separates it from what
// follows.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text + " ";
}

// Returns the code it was given, so that a caller can show the message and leave in one statement.
int refuse(Editor& editor, std::string text, int code = result::malformed) {
  editor.message("MACROS: " + std::move(text));
  return code;
}

int listMacros(Editor& editor, Frame& frame, const macro::MacroLibrary& library) {
  std::vector<std::string> lines = {std::string(kTitle), ""};
  std::string folders;
  for (const fs::path& folder : library.folders())
    folders += text::concat({folders.empty() ? "" : ":", folder.string()});
  lines.push_back("Search path: " + (folders.empty() ? std::string("(none)") : folders));
  lines.emplace_back();
  auto macros = library.list();
  // Four is the least width of the name column; a longer name widens it for every row.
  std::size_t width = 4;
  for (const auto& entry : macros) width = std::max(width, entry.name.size());
  // A comment that several macros share (every recording opens with the
  // same header) tells them apart no better than none: their first line does.
  std::map<std::string, int> said;
  for (const auto& entry : macros) ++said[entry.summary];
  std::map<std::size_t, std::string> runs;  // line of the list: the macro Enter runs there
  for (const auto& entry : macros) {
    // The count includes the entry itself, so 1 means the summary is its own. With two macros
    // summarised "Recorded" and one "Sort", the first two show their first line and the third
    // shows "Sort". A shared summary still appears when there is no first line to put in its
    // place.
    bool shared = entry.summary.empty() || said[entry.summary] > 1;
    std::string about = shared && !entry.firstCode.empty() ? "first line: " + entry.firstCode : entry.summary;
    std::string size = std::to_string(entry.lines) + (entry.lines == 1 ? " line" : " lines");
    lines.push_back(padded(entry.name, width) + " " + entry.folder.string() + "  " + size +
                    (about.empty() ? "" : "  " + about));
    // Taken after the push, the size is the 1-based number of the line just added: four lines come
    // before the macros, so the first macro is keyed 5. Reading it before the push would tie each
    // command to the line above.
    runs[lines.size()] = "MACROS RUN " + entry.name;
  }
  if (macros.empty()) lines.push_back("No macros yet: a recording is saved as one (F2 in its document).");
  lines.emplace_back();
  lines.push_back("Enter on a macro's line runs it; MACROS RUN name, MACROS BIND key name, MACROS RENAME old new,");
  lines.push_back("MACROS DELETE name");
  openGeneratedDocument(editor, frame, std::move(lines)).setLineCommands(std::move(runs));
  return result::ok;
}

// A macro open as a document would be written back under its old name by
// the next save, or keep edits the file no longer matches: it must go first.
bool openInEditor(Editor& editor, const fs::path& file) {
  for (const auto& document : editor.documents()) {
    // With an error code, a path that can't be compared, such as a document's file that does not
    // exist, counts as no match instead of throwing. Comparing files rather than names also
    // catches one file reached by two spellings.
    std::error_code code;
    if (!document->name().empty() && fs::equivalent(document->name(), file, code)) return true;
  }
  return false;
}

int bindMacro(Editor& editor, Frame& frame, const macro::MacroLibrary& library, std::string_view rest) {
  std::string_view keyName = text::nextWord(rest);
  std::string_view name = text::trim(rest);
  if (keyName.empty() || name.empty()) return refuse(editor, "BIND takes a key and a macro name (MACROS BIND F8 name)");
  auto key = Key::fromName(keyName);
  if (!key) return refuse(editor, "no key is named " + std::string(keyName) + " (F1 lists the keys)");
  if (key->isCharacter()) return refuse(editor, key->name() + " types a character and cannot run a macro");
  if (!library.find(name))
    return refuse(editor, "no macro " + std::string(name) + " along the macro search path", result::cannotOpen);
  // The same text is saved and then run, so the kept binding and the live one can't differ. Saving
  // comes first: if it fails, the key keeps its present function in this session.
  std::string command = "SET action." + std::to_string(key->code()) + " MACRO " + std::string(name);
  std::string error;
  if (!library.saveBinding(key->code(), command, error))
    return refuse(editor, error + "; " + key->name() + " was not bound", result::cannotSave);
  int bound = editor.runCommand(frame, command);
  if (bound != result::ok) return bound;
  editor.message(key->name() + " runs the macro " + std::string(name) + " (kept in " + library.profilePath()->string() +
                 ")");
  return result::ok;
}

int renameMacro(Editor& editor, const macro::MacroLibrary& library, std::string_view rest) {
  std::string_view from = text::nextWord(rest);
  std::string_view to = text::trim(rest);
  if (from.empty() || to.empty()) return refuse(editor, "RENAME takes the old and the new name");
  // An unknown name passes this check, and the rename below then reports the error in the
  // library's words.
  if (auto file = library.find(from); file && openInEditor(editor, *file))
    return refuse(editor, file->string() + " is open in the editor; close it first", result::gone);
  std::string error;
  if (!library.rename(from, to, error)) return refuse(editor, error, result::cannotOpen);
  editor.message("the macro " + std::string(from) + " is now " + std::string(to));
  return result::ok;
}

int deleteMacro(Editor& editor, const macro::MacroLibrary& library, std::string_view name) {
  if (name.empty()) return refuse(editor, "DELETE takes the name of a macro");
  if (auto file = library.find(name); file && openInEditor(editor, *file))
    return refuse(editor, file->string() + " is open in the editor; close it first", result::gone);
  std::string error;
  if (!library.remove(name, error)) return refuse(editor, error, result::cannotOpen);
  editor.message("the macro " + std::string(name) + " is deleted");
  return result::ok;
}

}  // namespace

// Only the verb is compared, in any case, so a bare RUN counts too, although the command itself
// refuses it.
bool runsMacro(std::string_view argument) { return text::equalIgnoreCase(text::nextWord(argument), "RUN"); }

int macrosCommand(Editor& editor, Frame& frame, std::string_view argument) {
  // Built anew on each call, so a changed path setting holds from the next command on.
  macro::MacroLibrary library(macro::searchPath(editor.settings().tqPath));
  std::string_view rest = argument;
  std::string_view verb = text::nextWord(rest);
  if (verb.empty() || text::equalIgnoreCase(verb, "LIST")) {
    if (!text::trim(rest).empty()) return refuse(editor, "LIST takes no argument");
    return listMacros(editor, frame, library);
  }
  if (text::equalIgnoreCase(verb, "RUN")) {
    if (text::trim(rest).empty()) return refuse(editor, "RUN takes the name of a macro");
    return macro::runMacroCommand(editor, frame, rest);
  }
  // Tested before any of the three is dispatched, so a dry run also leaves the live key binding
  // alone. LIST and RUN have returned by now, and an unknown verb goes on to the last refusal.
  const bool changesFiles = text::equalIgnoreCase(verb, "BIND") || text::equalIgnoreCase(verb, "RENAME") ||
                            text::equalIgnoreCase(verb, "DELETE");
  if (changesFiles && editor.settings().dryRun)
    return refuse(editor, std::string(verb) + " changes files, and nothing is written in a dry run", result::refused);
  if (text::equalIgnoreCase(verb, "BIND")) return bindMacro(editor, frame, library, rest);
  if (text::equalIgnoreCase(verb, "RENAME")) return renameMacro(editor, library, rest);
  if (text::equalIgnoreCase(verb, "DELETE")) return deleteMacro(editor, library, text::trim(rest));
  return refuse(editor, "expected LIST, RUN, BIND, RENAME or DELETE, not " + std::string(verb));
}
