// The confinement of macros nobody trusted, at the command layer. Every
// command source goes through it: runCommandParts asks the command's rule
// before any command runs, whoever sent it (a macro's interpreter, a saved
// macro's literal commands run without the interpreter, a playback, the
// recorder module's host calls, a key's bound command), and assignParameter
// asks the parameter's rule for SET and the host's parameter calls alike. A
// macro is confined while Editor::confinement() is active; the macro
// commands enter it for every run of a macro that is not trusted.
//
// Such a macro edits and moves in any document, searches, uses blocks and
// the clipboard, opens files to read within the folders of the documents it
// was given and its own, and runs other macros (confined too).
// It writes no file but a SAVE of a document that was open when it started,
// under the name it had then and outside the user's own folders and the
// trusted ones; it renames, deletes and binds nothing, and changes no
// setting that decides which macros run or which module loads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "editor/commands/required_function.hh"

class Editor;
class Frame;

// A command's or a parameter's rule: why the confined macro may not give
// it now (`argument` is the command's argument, or the value SET gives),
// or nullopt when it may. Every command row and every parameter SET can
// change names one (command_registry.cc, parameters.cc).
using ConfinementRule = std::optional<std::string>(Editor& editor, Frame& frame, std::string_view argument);

// The rules the rows name.
namespace confinement_rules {
std::optional<std::string> allowed(Editor& editor, Frame& frame, std::string_view argument);
// TQ: only a file within the folders the macro may read (Confinement::mayRead).
std::optional<std::string> reading(Editor& editor, Frame& frame, std::string_view argument);
// EXTRACT: only of a document whose file lies there (or that has none).
std::optional<std::string> readingDocument(Editor& editor, Frame& frame, std::string_view argument);
// SAVE: only a document open when the macro started, under the name it had
// then, and outside the user's own folders and the trusted ones.
std::optional<std::string> saving(Editor& editor, Frame& frame, std::string_view argument);
// QQUIT: not the unsaved changes of a document it was given.
std::optional<std::string> droppingChanges(Editor& editor, Frame& frame, std::string_view argument);
// MACROS: list and run, not bind, rename or delete.
std::optional<std::string> listingMacros(Editor& editor, Frame& frame, std::string_view argument);
// SET NAME, TQPATH, RECORDMODULE, action.NNN: never.
std::optional<std::string> renaming(Editor& editor, Frame& frame, std::string_view value);
std::optional<std::string> macroPath(Editor& editor, Frame& frame, std::string_view value);
std::optional<std::string> moduleChoice(Editor& editor, Frame& frame, std::string_view value);
std::optional<std::string> keyBinding(Editor& editor, Frame& frame, std::string_view value);
// SET READONLY: not OFF for a document it was given.
std::optional<std::string> readOnlyFlag(Editor& editor, Frame& frame, std::string_view value);
}  // namespace confinement_rules

// What `rule` answers while a confinement is active; nullopt when none is.
std::optional<std::string> whyConfined(Editor& editor, Frame& frame, const Required<ConfinementRule>& rule,
                                       std::string_view argument);
// The same for the command `name` (upper case) by its row's rule; a name
// no row has is refused.
std::optional<std::string> whyConfined(Editor& editor, Frame& frame, std::string_view name, std::string_view argument);
// Shows "WHAT: refused to a macro nobody trusted: RULE" and gives result::refused.
int refuseConfined(Editor& editor, std::string_view what, const std::string& rule);
