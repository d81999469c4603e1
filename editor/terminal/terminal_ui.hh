// The interactive editor on a character terminal: `tarq FILE...` run on a
// terminal. Keys go to the instance's client window exactly as a session
// script's do (so recording sees the same keystrokes); the menu bar, the
// command line, the one-line prompt and the message line are drawn around
// the document windows.
#pragma once

#include <string>
#include <vector>

#include "editor/terminal/completion.hh"
#include "host/editor_interface.hh"

class Editor;
class RecoveryJournal;

// Runs until the user leaves (asking first about unsaved changes), then
// closes the instance, which makes the recorder's unload call. Throws
// std::runtime_error when the terminal cannot be used. With a `journal`, unsaved work
// is kept for recovery; SIGTERM, SIGHUP, the terminal's end and lack of
// memory then end the editor at once (the work kept), answering 128 plus
// the signal's number, or 1. `macroNames` lists the saved macros, for Tab
// in the prompts that ask for one.
int runTerminalEditor(Editor& editor, InstanceHandle instance, NameList macroNames = {},
                      RecoveryJournal* journal = nullptr);
