// What the fuzz targets share: a scratch folder to run in (with a macro
// folder and its profile), the recorder module kept resident for the whole
// process, and small readers that turn fuzz bytes into editor actions.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/core/editor.hh"

namespace fuzz {

// The macro folder's record file of a home document.
std::string macroFile(int homeDocnum);

// A session-script line the user could type, drawn from the fuzz bytes:
// keystrokes, keys, menu items, recorder commands and document commands.
// Never one that writes a file outside the scratch folder.
std::string userLine(FuzzedDataProvider& data);

// A RECORD parameter: a known option (any case, with trailing text) or bytes.
std::string recorderParameter(FuzzedDataProvider& data);

// The editor one input runs in, made once the world is prepared and reset
// for the input: instance 1 selected, with TQPATH naming the scratch macro
// folder's variable.
class InputEditor {
public:
  InputEditor();
  InputEditor(const InputEditor&) = delete;
  InputEditor& operator=(const InputEditor&) = delete;
  Editor& editor() { return editor_; }

private:
  struct FreshWorld {
    FreshWorld();
  } world_;  // first: the editor is made in the world of this input
  Editor editor_;
};

// Runs one session-script line, ignoring the script errors a fuzzed line may
// earn (they are the reader's clear answer, not a fault).
void runScriptLine(Editor& editor, std::string_view line);

// Lines that must not run: they would write files, change the process
// environment, leave the scratch folder or read devices that never end.
bool unsafeLine(std::string_view line);

}  // namespace fuzz
