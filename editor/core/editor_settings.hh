// EditorSettings: what holds for every instance of the process alike: the
// parameters RING, MACROFAST, TQPATH, RECORDMODULE and RECORDOLDER, which
// SET changes and the program's options start.
#pragma once

#include <string>

#include "host/recorder_module.hh"

struct EditorSettings {
  bool ring = true;
  std::string tqPath = "TQPATH";
  std::string moduleName = kRecorderModuleName;
  // A macro of quoted commands only runs them without the interpreter.
  bool macroFast = true;
  // What a start of recording does with a macro document that holds an
  // earlier recording: APPEND after it, ASK the user, ERASE it, KEEP it
  // under another name, CANCEL. Empty until set: ASK where a person can
  // answer (the terminal), APPEND elsewhere.
  std::string recordOlder;
  // A dry run (tarq --run --dry-run) shows what would change and writes no
  // file: SAVE and the MACROS verbs that change files refuse.
  bool dryRun = false;
};
