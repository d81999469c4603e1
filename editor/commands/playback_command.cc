#include "editor/commands/playback_command.hh"

#include <string>

#include "editor/commands/repeat_commands.hh"
#include "editor/core/editor.hh"
#include "editor/text/strings.hh"
#include "host/result_codes.hh"

namespace {

bool isPlayback(std::string_view option) { return text::equalIgnoreCase(option, "/p"); }

}  // namespace

bool playsBack(std::string_view argument) {
  auto parts = text::words(argument);
  return !parts.empty() && (isPlayback(parts[0]) || text::equalIgnoreCase(parts[0], "/older"));
}

// The module reads only the option and would drop anything after it, so a
// count it cannot use is taken here rather than lost without a word.
int recordCommand(Editor& editor, Frame& frame, std::string_view argument) {
  auto parts = text::words(argument);
  if (parts.size() < 2 || !isPlayback(parts[0])) return editor.runRecorder(frame, argument);
  if (parts.size() > 2 || !isRepeatCount(parts[1])) {
    editor.message("RECORD /p: expected nothing, a count (1 or more) or * after /p");
    return result::malformed;
  }
  return repeatCommand(editor, frame, std::string(parts[1]) + " RECORD /p");
}
