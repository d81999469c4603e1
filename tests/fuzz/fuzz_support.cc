#include "tests/fuzz/fuzz_support.hh"

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "editor/commands/standard_commands.hh"
#include "editor/session/session_script.hh"
#include "host/instrumentation.hh"
#include "host/module_loader.hh"
#include "host/recorder_module.hh"

namespace fs = std::filesystem;

namespace fuzz {

namespace {

constexpr char kMacroVariable[] = "TARQ_FUZZ_MACROS";

constexpr std::array kOptions = {"/s", "/h", "/c", "/p", "/r", "/d", "/inverse", "/S", "/INVERSE", "/P"};

// Keys whose functions stay inside the editor (no SAVE).
constexpr std::array kKeys = {"Backspace", "Tab",    "BackTab",  "Enter",      "Escape", "PadEnter", "PageUp",
                              "PageDown",  "End",    "Home",     "Left",       "Up",     "Right",    "Down",
                              "Insert",    "Delete", "C-PageUp", "C-PageDown", "Click",  "F1",       "F3",
                              "F4",        "F5",     "F6",       "F7",         "F8",     "C-Escape", "Prefix",
                              "C-Home",    "C-End",  "C-Delete"};

constexpr std::array kMenuItems = {"TK_RECSTART", "TK_RECHALT",   "TK_RECPLAY",
                                   "TK_RECCONT",  "TK_RECRENAME", "TK_RECDELETE"};

// Document commands a user gives while recording, including closing the
// macro document by hand and going to documents that are not there.
constexpr std::array kCommands = {"GODOC DOCNUM 1",
                                  "GODOC DOCNUM 2",
                                  "GODOC DOCNUM 3",
                                  "GODOC NOACT DOCNUM 2",
                                  "QUIT",
                                  "QQUIT",
                                  "TOP",
                                  "BOTTOM",
                                  "SPLITJOIN",
                                  "SET READONLY OFF",
                                  "SET READONLY ON",
                                  "SET INSERTING OFF",
                                  "SET RING OFF",
                                  "BLOCK MARK",
                                  "BLOCK DELETE",
                                  "INSERT line",
                                  "SET NAME other.txt",
                                  "GOVIEW VIEWNUM 2",
                                  "MULT ;TOP;BOTTOM",
                                  "tqi RECORD /h"};

constexpr std::array kCharacters = {"a", "b", " ", "\"", "'", ";", "*", "/", "é", "€", "😀", "x"};

constexpr std::array kDocuments = {"home.txt", "other.txt", "third.txt"};

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

template <typename Array>
std::string pick(FuzzedDataProvider& data, const Array& choices) {
  return choices[data.ConsumeIntegralInRange<std::size_t>(0, choices.size() - 1)];
}

fs::path& scratch() {
  static fs::path path;
  return path;
}

// Once per process: makes and enters the scratch folder, points TQPATH at
// its macro folder and loads the recorder module so that it stays loaded.
// libFuzzer keeps the coverage counters of every module it has seen, so an
// instrumented module must never leave the process.
void prepareWorld() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  std::string pattern = (fs::temp_directory_path() / "tarq-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  scratch() = pattern;
  fs::create_directories(scratch() / "macros");
  std::ofstream(scratch() / "macros" / "profile.tq") << "/* profile */\n";
  for (const char* name : kDocuments) std::ofstream(scratch() / name) << "first line\nsecond line\n";
  fs::current_path(scratch());
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(scratch(), ignored);
  });
  static host::ModuleHandle resident = host::ModuleHandle::load(kRecorderModuleName);
}

// A fresh editor state for each input: fault rules and the transcript off,
// TQPATH reset, the previous input's macro files gone.
void resetWorld() {
  host::faults().clear();
  // TARQ_FUZZ_TRACE=1 writes every host-interface call to standard error,
  // to see what a finding's input did.
  host::transcript().setStream(std::getenv("TARQ_FUZZ_TRACE") ? &std::cerr : nullptr);
  setenv(kMacroVariable, "macros", 1);
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(scratch() / "macros", ignored))
    if (entry.path().filename() != "profile.tq") fs::remove_all(entry.path(), ignored);
}

}  // namespace

std::string macroFile(int homeDocnum) { return "macros/record" + std::to_string(homeDocnum) + ".tq"; }

std::string recorderParameter(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return pick(data, kOptions);
    case 1:
      return pick(data, kOptions) + data.ConsumeRandomLengthString(8);
    case 2:
      return data.ConsumeRandomLengthString(16);
    default:
      return pick(data, kOptions);
  }
}

std::string userLine(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange(0, 11)) {
    case 0:
    case 1:
      return "type " + pick(data, kCharacters);
    case 2:
      return "type " + data.ConsumeRandomLengthString(6);
    case 3:
      return "key " + pick(data, kKeys);
    case 4:
      return "menu " + pick(data, kMenuItems);
    case 5:
    case 6:
      return "command RECORD " + recorderParameter(data);
    case 7:
      return "command " + pick(data, kCommands);
    case 8:
      return "open " + pick(data, kDocuments);
    case 9:
      return "answer " + data.ConsumeRandomLengthString(12);
    case 10:
      return "set INSERTING " + std::string(data.ConsumeBool() ? "ON" : "OFF");
    default:
      return "view new";
  }
}

bool unsafeLine(std::string_view line) {
  std::string text = lowered(line);
  for (std::string_view word : {"save", "print", "f2", "env", "/dev", "/proc", "/sys", "fail", ".."})
    if (text.find(word) != std::string::npos) return true;
  // A long run of digits is a key count or line count that only costs time.
  int digits = 0;
  for (char c : text) {
    digits = std::isdigit(static_cast<unsigned char>(c)) ? digits + 1 : 0;
    if (digits > 4) return true;
  }
  return false;
}

InputEditor::FreshWorld::FreshWorld() {
  prepareWorld();
  resetWorld();
}

InputEditor::InputEditor() : editor_(standardCommands()) {
  editor_.instance(1);
  editor_.select(1);
  runScriptLine(editor_, std::string("set TQPATH ") + kMacroVariable);
}

void runScriptLine(Editor& editor, std::string_view line) {
  if (unsafeLine(line)) return;
  static std::ostringstream discarded;
  SessionScript script(editor, discarded);
  try {
    script.runLine(line);
  } catch (const SessionScript::Error&) {
  }
  discarded.str({});
}

}  // namespace fuzz
