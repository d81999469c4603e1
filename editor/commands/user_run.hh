// A command that starts a run of the user's (a playback, a macro, REPEAT,
// ALL): its registry row names `userRun<"NAME", handler>`, so that the
// outermost run is kept as the last one, with its count or its pattern,
// and the counter knows where it stood as the run began (UserRuns).
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "editor/commands/command_registry.hh"
#include "editor/core/editor.hh"
#include "host/result_codes.hh"

template <std::size_t N>
struct CommandName {
  char text[N];
  constexpr CommandName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

inline bool everyForm(std::string_view) { return true; }

// `isRun`: the forms of the command that run (RECORD /p, not RECORD /s).
template <CommandName name, CommandHandler* handler, bool (*isRun)(std::string_view) = everyForm>
int userRun(Editor& editor, Frame& frame, std::string_view argument) {
  if (!isRun(argument)) return handler(editor, frame, argument);
  UserRuns::Scope run(editor.runs(), std::string(name.text) + " " + std::string(argument), frame.state().counter);
  const int code = handler(editor, frame, argument);
  // A query point answered n skips the rest of the repetition: of the whole run, outside a REPEAT.
  return code == result::skipped && run.outermost() ? result::ok : code;
}
