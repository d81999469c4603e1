// Fuzzes the macro writer inside the real editor: while recording, record
// notices with any codes arrive and the editor answers the "key.",
// "action." and "INSERTING" parameters with any text. Invariant: after the
// halt every line of the macro document is a comment or one well-formed
// string of the macro language, and the macro file parses and runs to its
// end in the REXX interpreter.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "editor/core/editor.hh"
#include "editor/macros/macro_runner.hh"
#include "host/window_services.hh"
#include "tests/fuzz/fuzz_support.hh"

namespace {

// Caps the notices one input can send, so a long input ends in bounded time; the sending loop also
// stops once the bytes run out.
constexpr int kMaxNotices = 64;

// Ready-made answers that random bytes would seldom form: lone and doubled quotes, comment openers
// and closers, command text, UTF-8 characters and, in the last entry, a line break. The empty
// first entry is still an answer, since the optional returned for it holds a string.
constexpr std::array kAnswers = {"",  "a",         "\"",       "'x'", "''",       "*/",    "/*",     "/* */",
                                 ";", "RECORD /h", "record x", "ON",  "OFF",      "=Left", "a;b\"c", "\\",
                                 "'", "\"\"",      "é",        "€",   "tqi QUIT", "*",     "/",      "x\ny"};

// Compares only the length of the prefix, so "KEY.Left" starts with "key." while the shorter "key"
// does not. The casts to unsigned char matter because std::tolower is undefined for negative char
// values, which UTF-8 bytes can be.
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// The real editor, except that the parameters the writer reads answer what
// the fuzz bytes say.
class AnsweringEditor final : public host::EditorServices {
public:
  // Construction puts this object in the host's editor place and destruction puts the wrapped
  // editor back, so the swap lasts exactly as long as the scope. Both references must outlive the
  // object.
  AnsweringEditor(Editor& editor, FuzzedDataProvider& data) : editor_(editor), data_(data) { host::attachEditor(this); }
  ~AnsweringEditor() override { host::attachEditor(&editor_); }
  AnsweringEditor(const AnsweringEditor&) = delete;
  AnsweringEditor& operator=(const AnsweringEditor&) = delete;

  int command(std::string_view line) override { return editor_.command(line); }
  int call(std::string_view command, std::string_view parameter) override { return editor_.call(command, parameter); }
  int setText(std::string_view text) override { return editor_.setText(text); }
  WindowHandle clientWindow(InstanceHandle instance) override { return editor_.clientWindow(instance); }
  int setParameter(std::string_view name, std::string_view value) override { return editor_.setParameter(name, value); }
  std::optional<std::string> parameter(InstanceHandle instance, std::string_view name) override {
    bool fuzzed = startsWithIgnoreCase(name, "key.") || startsWithIgnoreCase(name, "action.") ||
                  startsWithIgnoreCase(name, "INSERTING");
    // With the fuzz bytes used up the real editor answers again, because an exhausted provider
    // would otherwise keep giving the same lowest choices. The bytes come from the same provider
    // that shapes the notices, so each question asked also shifts the notices that follow.
    if (!fuzzed || data_.remaining_bytes() == 0) return editor_.parameter(instance, name);
    if (data_.ConsumeBool()) return kAnswers[data_.ConsumeIntegralInRange<std::size_t>(0, kAnswers.size() - 1)];
    return data_.ConsumeRandomLengthString(48);
  }

private:
  Editor& editor_;
  FuzzedDataProvider& data_;
};

// Mixes narrow ranges with a full 32-bit draw, since a uniform draw would almost never hit the
// small codes. Case 3 can give negative codes; the default range 0 to 700 straddles the 291/292
// border and takes in the whole table, whose largest entry is 623.
std::int32_t keyCode(FuzzedDataProvider& data) {
  constexpr std::array kPrimitiveCodes = {304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314,
                                          315, 316, 317, 318, 319, 320, 321, 322, 323, 324, 325,
                                          326, 327, 328, 329, 330, 331, 376, 465, 618, 620, 623};
  switch (data.ConsumeIntegralInRange(0, 4)) {
    case 0:
      return data.ConsumeIntegralInRange(0, 291);
    case 1:
      return kPrimitiveCodes[data.ConsumeIntegralInRange<std::size_t>(0, kPrimitiveCodes.size() - 1)];
    case 2:
      return data.ConsumeIntegralInRange(292, 0xFFFF);
    case 3:
      return data.ConsumeIntegral<std::int32_t>();
    default:
      return data.ConsumeIntegralInRange(0, 700);
  }
}

// Two of the four draws reach the default, so about half the notices carry the same code twice;
// the others carry a zero or an independently drawn second code.
RecordNotice notice(FuzzedDataProvider& data) {
  RecordNotice made{keyCode(data), 0};
  switch (data.ConsumeIntegralInRange(0, 3)) {
    case 0:
      made.secondCode = 0;
      break;
    case 1:
      made.secondCode = keyCode(data);
      break;
    default:
      made.secondCode = made.keyCode;
      break;
  }
  return made;
}

// The line with every byte that is not printable ASCII as \xNN.
std::string printable(std::string_view line) {
  std::string out;
  for (unsigned char c : line) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      // Room for backslash, x, two hex digits and the closing NUL: a line feed becomes \x0A.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out;
}

bool isComment(std::string_view line) {
  if (line.size() < 4 || line.substr(0, 2) != "/*" || line.substr(line.size() - 2) != "*/") return false;
  std::string_view inside = line.substr(2, line.size() - 4);
  return inside.find("*/") == std::string_view::npos && inside.find("/*") == std::string_view::npos;
}

// One double-quoted string whose inner quotes are all doubled.
bool isOneString(std::string_view line) {
  if (line.size() < 2 || line.front() != '"' || line.back() != '"') return false;
  for (std::size_t i = 1; i + 1 < line.size(); ++i) {
    if (line[i] != '"') continue;
    // A quote inside must be followed by another one that is not the closing quote. For three
    // quotes in a row i is 1 and i + 2 equals the size, so the line is refused; four in a row pass
    // as a string holding one quote.
    if (i + 2 >= line.size() || line[i + 1] != '"') return false;
    ++i;
  }
  return true;
}

// Aborts on the first broken rule, which is how libFuzzer learns of a finding and keeps the input;
// the offending text goes to standard error first. Line breaks are tested before the form, because
// isComment alone would accept a comment with a break inside it, and the file written below would
// then split it in two.
void checkMacro(const Document& macro) {
  for (std::string_view line : macro.lines()) {
    if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) {
      std::fprintf(stderr, "macro line holds a line break: [%s]\n", printable(line).c_str());
      std::abort();
    }
    if (!isComment(line) && !isOneString(line)) {
      std::fprintf(stderr, "malformed macro line: [%s]\n", printable(line).c_str());
      for (std::string_view each : macro.lines()) std::fprintf(stderr, "| %s\n", printable(each).c_str());
      std::abort();
    }
  }
  // Relative to the scratch folder that InputEditor's construction has made the current directory.
  const std::string path = "macros/fuzzed-check.tq";
  {
    // The inner block closes and flushes the stream before the runner opens the same path.
    std::ofstream file(path, std::ios::trunc);
    for (std::string_view line : macro.lines()) file << line << '\n';
  }
  // The callback answers 0 to whatever it is given and never touches the editor, so this tests
  // that the macro parses and runs, not what its commands do.
  editor::MacroOutcome outcome = editor::MacroRunner().runMacroFile(path, [](std::string_view) { return 0; });
  if (!outcome.ok) {
    std::fprintf(stderr, "macro does not run: %s\n", outcome.error.c_str());
    for (std::string_view line : macro.lines()) std::fprintf(stderr, "| %s\n", printable(line).c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  fuzz::InputEditor input;
  Editor& editor = input.editor();
  fuzz::runScriptLine(editor, "open home.txt");
  fuzz::runScriptLine(editor, "command RECORD /s");
  Frame& frame = *editor.findInstance(1);
  IWindow* window = IWindow::findWindow(frame.windowHandle());
  {
    AnsweringEditor answering(editor, data);
    for (int sent = 0; sent < kMaxNotices && data.remaining_bytes() > 0; ++sent) {
      RecordNotice made = notice(data);
      // The event carries only the address of the local notice, so the notice must stay alive
      // until deliver returns.
      IEvent event(frame.windowHandle(), event_id::record, reinterpret_cast<EventParameter>(&made));
      if (window) window->deliver(event);
    }
  }
  // Sent after the scope above has closed, so the halt runs with the real editor attached again.
  fuzz::runScriptLine(editor, "command RECORD /h");
  // The name for home document 1 is "macros/record1.tq". When no such document is open there is
  // nothing to check and the input simply passes.
  if (auto macro = editor.documentNamed(fuzz::macroFile(1))) checkMacro(*macro);
  return 0;
}
