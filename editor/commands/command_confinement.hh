// The confinement of macros nobody trusted, at the command layer. Every
// command source goes through it: runCommandParts asks whyConfined before
// any command runs, whoever sent it (a macro's interpreter, a saved macro's
// literal commands run without the interpreter, a playback, the recorder
// module's host calls, a key's bound command), and assignParameter asks
// whyParameterConfined for SET and the host's parameter calls alike. A
// macro is confined while Editor::confinement() is active; the macro
// commands enter it for every run of a macro that is not trusted.
//
// Such a macro edits and moves in any document, searches, uses blocks and
// the clipboard, opens files to read and runs other macros (confined too).
// It writes no file but a SAVE of a document that was open when it started,
// under the name it had then and outside the user's own folders and the
// trusted ones; it renames, deletes and binds nothing, and changes no
// setting that decides which macros run or which module loads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class Editor;
class Frame;

// Why the command `name` (upper case) may not run now; nullopt when it may
// or when no confinement is active.
std::optional<std::string> whyConfined(Editor& editor, Frame& frame, std::string_view name,
                                       std::string_view argument);
// The same for setting the parameter `name` (upper case) to `value`.
std::optional<std::string> whyParameterConfined(Editor& editor, Frame& frame, std::string_view name,
                                                std::string_view value);
// Shows "WHAT: refused to a macro nobody trusted: RULE" and gives result::refused.
int refuseConfined(Editor& editor, std::string_view what, const std::string& rule);
