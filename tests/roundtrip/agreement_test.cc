// The recorder's promise, tested at random: whatever the user does while
// recording, the live document, a playback of the recording on a copy of the
// start document and the saved macro run on a third copy in a fresh tarq end
// the same (text, current line, cursor, block), and the macro runs without
// an interpreter error. Start documents and recordings are drawn from the
// key table, typed text and the command lines below, with some actions done
// before the recording starts (on every copy alike). A divergence is shrunk
// to a short list of actions and printed as a session script.
//
// ctest runs a fixed set of seeds; bench/agreement.sh runs many new ones
// (TARQ_AGREEMENT_SEEDS="FIRST COUNT", TARQ_AGREEMENT_LENGTHS="12 30").
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"
#include "editor/keys/key.hh"
#include "editor/session/session_script.hh"
#include "tests/editor/workspace.hh"
#include "tests/roundtrip/replay_exceptions.hh"

namespace fs = std::filesystem;

namespace {

// Keys that replay differently by design, as docs/keys.md ("What differs by
// design") lists them with the reasons; the test never presses them.
const std::set<std::string> kByDesign = [] {
  std::set<std::string> keys = kKeysThatReplayDifferently;
  keys.insert({
      "C-G",  // asks for the line again
      "F1",   // opens the help document, another document
      "F3",   // QUIT closes the document compared
  });
  return keys;
}();

// Command lines a user types (or a prompt builds), one a line.
const std::vector<std::string> kCommandLines = {
    "GOTO 1",
    "GOTO 3",
    "SET INSERTING OFF",
    "SET INSERTING ON",
    "UNDO",
    "REDO",
    "LOCATE /a/ WRAP",
    "CHANGE /b/xy/ * ALL",
    "INSERT new line  ",
    "TOP",
    "BOTTOM",
    "BLOCK MARK CHAR",
    "BLOCK UNMARK",
    "BLOCK COPY",
    "BLOCK PASTE",
    "SPLITJOIN",
    "DELETELINE",
    "PRIMITIVE CURSORLEFT",
    "PRIMITIVE REPLACECHAR 'a'",
    "PRIMITIVE INSERTCHAR 'b c'",
    "MOVE DOWN 2",
    "JOIN BLOCK SEPARATOR /, /",
    "SORT ITEMS SEPARATOR BLANK U",
    "ALIGN /a/ ALL TIGHT",
    // Runs that ask: with nobody to answer they do every place, and are
    // recorded with the answers given, which playback and macro replay.
    "ALL /a/ ASK PRIMITIVE INSERTCHAR 'x'",
    "REPEAT 2 ASK PRIMITIVE INSERTCHAR 'q'",
    "REPEAT BLOCK ASK CHANGE /b/B/",
    "QUERY",
};

// What typing draws from: ASCII, quotes and ";" (which the macro must keep
// as typed), a tab, and characters of two, three and four UTF-8 bytes.
const std::vector<std::string> kCharacters = {"a", "b", "z", " ", "'", "\"", ";", "\t", "é", "€", "😀"};
const std::vector<std::string> kWords = {"one", "a b", "", "  two", "\tthree", "éa", "x😀y", "bab"};

struct Trial {
  std::vector<std::string> start;     // the start document's lines
  std::vector<std::string> before;    // session lines run before the recording starts
  std::vector<std::string> recorded;  // session lines run while it records
  // Live only, before all that: an earlier recording the macro document
  // still holds (its typing undone, unrecorded, after it), or a macro file
  // saved earlier, and what the start does with it ("set RECORDOLDER ERASE"
  // or KEEP); empty: none.
  std::vector<std::string> earlier;
  // After the recording: a start pushes it down the recent recordings (an
  // empty recording, halted at once) and a cycle makes it the current one
  // again, so its playback and its macro are the ones it came back with.
  bool throughTheRing = false;
};

const std::vector<std::string> kThroughTheRing = {"set RECORDOLDER PUSH", "command RECORD /s", "command RECORD /h",
                                                  "command RECORD /cycle"};

const std::vector<std::string> kEarlierRecordings[] = {
    {"command RECORD /s", "type old", "command RECORD /h", "command UNDO"},
    {"file macros/record1.tq", "command RECORD /s", "command RECORD /h"},
};

std::vector<std::string> pressableKeys() {
  std::vector<std::string> names;
  for (const Key& key : Key::specialKeys())
    if (!kByDesign.count(key.name())) names.push_back(key.name());
  return names;
}

class Generator {
public:
  explicit Generator(unsigned seed) : random_(seed) {}

  Trial trial(std::size_t actions) {
    Trial t;
    for (std::size_t n = pick(5); n > 0; --n) t.start.push_back(kWords[pick(kWords.size())]);
    // No undo or redo before: the redo list then holds nothing of the earlier
    // recording's, which only the live copy made.
    for (std::size_t n = pick(4); n > 0; --n) {
      std::string line = action();
      if (line != "cmdline UNDO" && line != "cmdline REDO") t.before.push_back(line);
    }
    for (std::size_t n = 0; n < actions; ++n) t.recorded.push_back(pick(12) == 0 ? refusedTyping() : action());
    if (pick(4) == 0) {
      t.earlier = kEarlierRecordings[pick(2)];
      t.earlier.insert(t.earlier.begin(), pick(2) ? "set RECORDOLDER ERASE" : "set RECORDOLDER KEEP");
    }
    t.throughTheRing = pick(3) == 0;
    return t;
  }

private:
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

  std::string action() {
    static const std::vector<std::string> keys = pressableKeys();
    std::size_t kind = pick(20);
    if (kind < 7) {
      std::string text;
      for (std::size_t n = 1 + pick(3); n > 0; --n) text += kCharacters[pick(kCharacters.size())];
      return "type " + text;
    }
    if (kind < 16) return "key " + keys[pick(keys.size())];
    return "cmdline " + kCommandLines[pick(kCommandLines.size())];
  }

  // Typing the editor refuses: into the live document made read-only, or
  // into the macro document, which is read-only while it records.
  std::string refusedTyping() {
    return std::string(pick(2) ? "into-readonly " : "into-macro ") + kCharacters[pick(kCharacters.size())];
  }

  std::mt19937 random_;
};

// The session lines one action of a trial stands for: a refused typing is
// three (go there or make it read-only, type, and back), none recorded
// but the typing.
std::vector<std::string> sessionLines(const std::string& action) {
  auto typed = [&](std::size_t prefix) { return "type " + action.substr(prefix); };
  if (action.starts_with("into-readonly ")) return {"command SET READONLY ON", typed(14), "command SET READONLY OFF"};
  if (action.starts_with("into-macro "))
    return {"command tq macros/record1.tq /asis", typed(11), "command tq live.txt /asis"};
  return {action};
}

// The session script that does what the trial does, for a person to run.
std::string asSession(const Trial& t) {
  std::string out = "# live.txt holds:";
  for (const std::string& line : t.start) out += "\n#   |" + line + "|";
  out += "\nopen live.txt\n";
  for (const std::string& line : t.earlier)
    out += line.starts_with("file ") ? "# " + line.substr(5) + " holds a recording saved earlier\n" : line + "\n";
  for (const std::string& line : t.before) out += line + "\n";
  out += "command RECORD /s\n";
  for (const std::string& action : t.recorded)
    for (const std::string& line : sessionLines(action)) out += line + "\n";
  out += "command RECORD /h\n";
  if (t.throughTheRing)
    for (const std::string& line : kThroughTheRing) out += line + "\n";
  return out;
}

struct Outcome {
  std::string live, playback, macro;
  int playbackResult = 0;
  int macroResult = 0;
  std::string macroRun;  // the fresh tarq's output, for the report
};

// "show doc NAME" without its first words (number and name).
std::string documentState(SessionScript& script, std::ostringstream& out, const std::string& name) {
  out.str("");
  script.runLine("show doc " + name);
  std::string text = out.str();
  std::size_t quote = text.find('"', text.find('"') + 1);
  return quote == std::string::npos ? text : text.substr(quote + 2);
}

int lastResult(SessionScript& script, std::ostringstream& out) {
  out.str("");
  script.runLine("show result");
  return std::atoi(out.str().c_str() + 7);
}

// The section of the fresh tarq's output after "==NAME" up to the next marker.
std::string section(const std::string& output, const std::string& name) {
  std::size_t start = output.find("==" + name + "\n");
  if (start == std::string::npos) return "";
  start += name.size() + 3;
  std::size_t end = output.find("\n==", start);
  return output.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

std::string withoutNumberAndName(const std::string& shown) {
  std::size_t quote = shown.find('"', shown.find('"') + 1);
  return quote == std::string::npos ? shown : shown.substr(quote + 2);
}

void runLines(SessionScript& script, const std::vector<std::string>& actions) {
  for (const std::string& action : actions)
    for (const std::string& line : sessionLines(action)) script.runLine(line);
}

// Runs a trial in a folder of its own and says how the three copies ended.
Outcome run(const Trial& t) {
  test_workspace::Workspace workspace;
  for (const char* copy : {"live.txt", "playback.txt", "macro.txt"}) {
    std::ofstream file(copy);
    for (const std::string& line : t.start) file << line << "\n";
  }
  Outcome outcome;
  {
    Editor editor{standardCommands()};
    editor.instance(1);
    editor.select(1);
    std::ostringstream out;
    SessionScript script(editor, out);
    script.runLine("set TQPATH TARQ_RECORDER_MACROS");
    script.runLine("open live.txt");
    for (const std::string& line : t.earlier) {
      if (line.starts_with("file "))
        std::ofstream(line.substr(5)) << "/* Keystroke macro recorded by tarq */\n\"PRIMITIVE  INSERTCHAR 'old'\"\n";
      else
        script.runLine(line);
    }
    runLines(script, t.before);
    const Clipboard clipboard = editor.clipboard();
    script.runLine("command RECORD /s");
    runLines(script, t.recorded);
    script.runLine("command RECORD /h");
    outcome.live = documentState(script, out, "live.txt");
    if (t.throughTheRing)
      for (const std::string& line : kThroughTheRing) script.runLine(line);

    script.runLine("command tq macros/record1.tq /asis");
    script.runLine("save");
    // The playback starts where the live recording started: insert mode on,
    // the clipboard as it was, the same actions before it.
    script.runLine("open playback.txt");
    script.runLine("set INSERTING ON");
    editor.clipboard() = clipboard;
    runLines(script, t.before);
    script.runLine("command RECORD /p");
    outcome.playbackResult = lastResult(script, out);
    outcome.playback = documentState(script, out, "playback.txt");
  }

  std::ofstream replay("replay.session");
  replay << "set TQPATH TARQ_RECORDER_MACROS\nopen macro.txt\n";
  for (const std::string& line : t.before) replay << line << "\n";
  replay << "macro macros/record1.tq\necho ==result\nshow result\necho ==macro\nshow doc macro.txt\n"
            "echo ==messages\nshow messages\n";
  replay.close();
  std::string command = "env -u TARQ_MODULE_PATH '" TARQ_PROGRAM "' --session replay.session >replay.out 2>&1";
  int status = std::system(command.c_str());
  std::ifstream in("replay.out");
  outcome.macroRun.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    outcome.macroResult = -1000;
    return outcome;
  }
  outcome.macroResult = std::atoi(section(outcome.macroRun, "result").c_str() + 7);
  outcome.macro = withoutNumberAndName(section(outcome.macroRun, "macro"));
  return outcome;
}

// What is wrong with the outcome, or nothing. A command line that fails
// (LOCATE finding nothing) ends a playback and a macro where the live
// session goes on (docs/keys.md): then the live document is not compared,
// but playback and macro must still agree and stop with the same result.
std::optional<std::string> divergence(const Outcome& o) {
  if (o.macroResult == -1000) return "the fresh tarq failed";
  if (o.macroResult != o.playbackResult)
    return "the macro ended with result " + std::to_string(o.macroResult) + ", the playback with " +
           std::to_string(o.playbackResult);
  if (o.playback != o.macro) return "the macro did not make the played-back document";
  if (o.playbackResult == 0 && o.live != o.playback) return "the playback did not make the live document";
  return std::nullopt;
}

// Drops actions (and start lines) while the trial still diverges: halves,
// then quarters, down to single ones.
Trial shrink(Trial t) {
  auto fails = [](const Trial& candidate) { return divergence(run(candidate)).has_value(); };
  for (std::vector<std::string>* list : {&t.recorded, &t.before, &t.start}) {
    for (std::size_t chunk = std::max<std::size_t>(1, list->size() / 2); chunk > 0; chunk /= 2) {
      for (std::size_t i = 0; i + chunk <= list->size();) {
        std::vector<std::string> kept = *list;
        list->erase(list->begin() + static_cast<std::ptrdiff_t>(i),
                    list->begin() + static_cast<std::ptrdiff_t>(i + chunk));
        if (fails(t)) continue;
        *list = std::move(kept);
        i += chunk;
      }
    }
  }
  return t;
}

std::string report(const Trial& t) {
  Outcome o = run(t);
  std::optional<std::string> what = divergence(o);
  return (what ? *what : std::string("no divergence")) + "\n--- live:\n" + o.live + "--- playback (result " +
         std::to_string(o.playbackResult) + "):\n" + o.playback + "--- macro run:\n" + o.macroRun +
         "--- as a session:\n" + asSession(t);
}

// Seeds and lengths: fixed for ctest, others from the environment.
std::pair<unsigned, unsigned> seeds() {
  unsigned first = 1, count = 12;
  if (const char* given = std::getenv("TARQ_AGREEMENT_SEEDS")) std::istringstream(given) >> first >> count;
  return {first, count};
}

std::vector<std::size_t> lengths() {
  std::vector<std::size_t> found;
  if (const char* given = std::getenv("TARQ_AGREEMENT_LENGTHS")) {
    std::istringstream in(given);
    for (std::size_t n; in >> n;) found.push_back(n);
  }
  return found.empty() ? std::vector<std::size_t>{12, 30} : found;
}

TEST(Agreement, RandomRecordingsDoTheSameLivePlayedBackAndAsTheMacro) {
  auto [first, count] = seeds();
  int diverged = 0;
  for (std::size_t length : lengths()) {
    for (unsigned seed = first; seed < first + count; ++seed) {
      Trial t = Generator(seed * 7919u + static_cast<unsigned>(length)).trial(length);
      if (!divergence(run(t))) continue;
      ++diverged;
      ADD_FAILURE() << "seed " << seed << ", " << length << " actions: " << report(shrink(t));
      if (diverged >= 3) return;  // a few shrunk cases say enough
    }
  }
}

// Each kind of divergence the random runs found, kept as a fixed case.
TEST(Agreement, TheDivergencesFoundStayMended) {
  struct Case {
    const char* name;
    Trial trial;
  };
  const Case cases[] = {
      {"replace mode set before the recording", {{"yyyy"}, {"key Insert"}, {"type ab"}, {}}},
      {"replace mode set by a command line", {{"yyyy"}, {}, {"cmdline SET INSERTING OFF", "type ab"}, {}}},
      {"trailing blanks of a command line", {{"one"}, {}, {"cmdline INSERT x   "}, {}}},
      {"a read-only document refuses typing", {{"one"}, {}, {"type r", "cmdline SET READONLY ON", "type q"}, {}}},
      {"typing refused in a document made read-only unrecorded",
       {{"one"}, {}, {"type r", "into-readonly q", "type s"}, {}}},
      {"typing refused in the macro document", {{"one"}, {}, {"type r", "into-macro q", "key Left", "type s"}, {}}},
      {"undo takes back the last key's step only",
       {{"one", "two"}, {}, {"type ab", "key Left", "type c", "cmdline UNDO", "type d"}, {}}},
      {"undo and redo a word at a time",
       {{""}, {}, {"type ab cd", "cmdline UNDO", "type X", "cmdline UNDO", "cmdline REDO"}, {}}},
      {"undo after a refused key", {{""}, {}, {"type €", "key C-C", "type a", "cmdline UNDO"}, {}}},
      {"undo of typing that replaced a character by itself",
       {{"zz", "éa"}, {}, {"key Insert", "type €", "cmdline DELETELINE", "type a'", "cmdline UNDO"}, {}}},
      {"undo of a character replaced by itself alone", {{"😀"}, {"key Insert"}, {"type 😀", "cmdline UNDO"}, {}}},
      {"redo of typing that ends by replacing a character by itself",
       {{"ab"}, {"key Insert"}, {"type Xb", "cmdline UNDO", "cmdline REDO"}, {}}},
      {"an undo with nothing of the recording's own stops playback and macro alike",
       {{"x"}, {"type a"}, {"cmdline UNDO", "type b"}, {}}},
      {"a start over an earlier recording not yet saved",
       {{"one"},
        {},
        {"type new"},
        {"set RECORDOLDER ERASE", "command RECORD /s", "type old", "command RECORD /h", "command UNDO"}}},
      {"a start over a macro file saved earlier",
       {{"one"}, {}, {"type new"}, {"set RECORDOLDER KEEP", "file macros/record1.tq"}}},
      {"a recording pushed down and made current again",
       {{"one", "two"}, {}, {"type a'b", "key Down", "cmdline INSERT x;y  ", "type é"}, {}, true}},
      {"undo after typing refused in a document made read-only",
       {{}, {}, {"type \"'", "into-readonly \t", "type 😀z", "cmdline UNDO"}, {}}},
      {"undo after typing refused in the macro document",
       {{}, {}, {"type ;é", "into-macro z", "type z€", "cmdline UNDO"}, {}}},
      {"typing before a start over a macro file, and an undo inside the recording",
       {{},
        {"type a;"},
        {"type a'", "cmdline UNDO"},
        {"set RECORDOLDER ERASE", "file macros/record1.tq", "command RECORD /s", "command RECORD /h"},
        true}},
      {"undo of a run that asks, on one line and on another line than the cursor's",
       {{"éa"}, {}, {"cmdline INSERT new line  ", "cmdline ALL /a/ ASK PRIMITIVE INSERTCHAR 'x'", "cmdline UNDO"}, {}}},
      {"undo of a run that asks, begun on another line",
       {{"one", "a b"}, {}, {"cmdline ALL /a/ ASK PRIMITIVE INSERTCHAR 'x'", "cmdline UNDO"}, {}}},
      {"a recording that types, deletes the line and undoes its own typing",
       {{}, {}, {"type '", "key C-K", "type zé", "cmdline UNDO"}, {}, true}},
      {"a save inside a recording after a run that asks, and a line deleted",
       {{}, {}, {"cmdline REPEAT 2 ASK PRIMITIVE INSERTCHAR 'q'", "cmdline DELETELINE", "key F2"}, {}, true}},
      {"a recording that empties the document, through the ring",
       {{}, {}, {"type z ", "cmdline DELETELINE"}, {}, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = run(c.trial);
    EXPECT_EQ(divergence(o), std::nullopt) << report(c.trial);
  }
}

}  // namespace
