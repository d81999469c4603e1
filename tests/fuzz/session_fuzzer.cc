// Fuzzes the session-script reader and the editor's command interpreter:
// the input is split into lines; a line starting with '!' is an editor
// command line, any other is a session-script line. Script errors are the
// reader's answer; anything else that escapes, crashes or trips a sanitizer
// is a finding.
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/core/editor.hh"
#include "tests/fuzz/fuzz_support.hh"

namespace {

constexpr std::size_t kMaxLines = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(bytes), size);
  fuzz::InputEditor fresh;
  Editor& editor = fresh.editor();
  std::size_t lines = 0;
  while (!input.empty() && lines++ < kMaxLines) {
    std::size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
    if (fuzz::unsafeLine(line)) continue;
    if (!line.empty() && line.front() == '!') {
      if (Frame* frame = editor.current()) editor.runCommand(*frame, line.substr(1));
    } else {
      fuzz::runScriptLine(editor, line);
    }
  }
  return 0;
}
