// tarq-perf: the scaling run and the tarq half of the side-by-side run.
//
//   tarq-perf columns             prints the heading of the figures line.
//   tarq-perf run N [TEXT-FILE]   records N keystrokes of the mix through the
//       real editor and recorder module, halts, plays them back into a fresh
//       document, saves the macro and runs it with MACRO into another (and,
//       with SET MACROFAST OFF, into a third), and
//       prints one line of figures (see kColumns); the played-back text goes
//       to TEXT-FILE when given. Exit 1 when the played-back text or the
//       macro's differs from the recorded one.
//   tarq-perf memory N            records N keystrokes and prints where the
//       heap recording added goes (queue, each document's lines and undo
//       history, the rest).
//   tarq-perf undo N              runs long runs over a document of N
//       numbered lines (a playback to the end, a macro's loop adding N
//       lines, ALL /5/ MACRO deleting a line, REPEAT BLOCK JOIN) and prints
//       what each one's undo history holds after it, in bytes a line.
//   tarq-perf vim-script N SCRIPT TEXT-FILE TIME-FILE
//       writes a script for the other editor that puts the same N keystrokes
//       in register q, times their replay and writes the text and the time.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/bench_session.hh"
#include "recorder/message_queue.hh"

namespace {

constexpr const char* kColumns =
    "# N  record_ns_per_key  replay_ns_per_key  queue_bytes_per_event  macro_bytes_per_key  macro_run_ns_per_key"
    "  record_heap_bytes_per_key  interpreted_macro_run_ns_per_key  same_text";

using Clock = std::chrono::steady_clock;

double nanosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

std::size_t heapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Heap the recorder's queue takes for the events these strokes deliver.
double queueBytesPerEvent(const std::vector<mix::Stroke>& strokes, WindowHandle window) {
  std::size_t before = heapInUse();
  TARQMessageQueue queue(100);
  for (const mix::Stroke& stroke : strokes) {
    Key key = BenchSession::keyOf(stroke);
    std::uint32_t bytes = key.isCharacter() ? static_cast<unsigned char>(key.characterText()[0]) : 0;
    queue.addToQ(IKeyboardEvent::make(window, key.code(), bytes));
  }
  std::size_t after = heapInUse();
  return static_cast<double>(after - before) / static_cast<double>(strokes.size());
}

int run(std::size_t count, const char* textFile) {
  std::vector<mix::Stroke> strokes = mix::Generator().strokes(count);
  BenchSession session;
  // As the terminal does: a long playback or macro run then pays for its progress reports.
  std::size_t reports = 0;
  session.editor().progress().setReporter([&reports](const std::string&) { ++reports; });
  int recorded = session.currentDocument();
  session.command("RECORD /s");

  // Everything recording keeps: the queue, the macro text and both documents' undo steps.
  std::size_t heapBefore = heapInUse();
  auto start = Clock::now();
  for (const mix::Stroke& stroke : strokes) session.press(stroke);
  double recordNs = nanosecondsSince(start);
  std::size_t heapAfter = heapInUse();

  session.command("RECORD /h");
  session.command("tq fresh.txt /asis");
  int fresh = session.currentDocument();
  start = Clock::now();
  session.command("RECORD /p");
  double replayNs = nanosecondsSince(start);

  std::size_t macroBytes = 0;
  std::string macroName;
  for (const auto& document : session.editor().documents())
    if (document->name().starts_with("macros/")) {
      macroBytes += session.text(document->number()).size();
      macroName = document->name();
    }
  if (macroName.empty()) throw std::runtime_error("the recording left no macro document");

  // The saved macro, run as a user would run it.
  session.command("tq " + macroName + " /asis");
  session.command("SAVE");
  auto timedRun = [&](const std::string& into, int& document) {
    session.command("tq " + into + " /asis");
    document = session.currentDocument();
    auto began = Clock::now();
    session.command("MACRO " + macroName);
    return nanosecondsSince(began);
  };
  int ran = 0, interpreted = 0;
  double macroNs = timedRun("macro-run.txt", ran);
  // The same macro with the interpreter, as SET MACROFAST OFF runs it.
  session.command("SET MACROFAST OFF");
  double interpretedNs = timedRun("interpreted-run.txt", interpreted);
  session.command("SET MACROFAST ON");

  std::string played = session.text(fresh);
  std::string typed = session.text(recorded);
  bool same = played == typed && session.text(ran) == typed && session.text(interpreted) == typed && !played.empty();
  if (textFile) std::ofstream(textFile, std::ios::binary) << played;

  double queueBytes = queueBytesPerEvent(strokes, session.frame().windowHandle());
  double n = static_cast<double>(count);
  std::printf("%zu %.1f %.1f %.2f %.2f %.1f %.2f %.1f %s\n", count, recordNs / n, replayNs / n, queueBytes,
              static_cast<double>(macroBytes) / n, macroNs / n, static_cast<double>(heapAfter - heapBefore) / n,
              interpretedNs / n, same ? "yes" : "no");
  return same ? 0 : 1;
}

// Heap a document's lines take: the line list and the blocks of lines too
// long to be held inside the string itself.
struct LineHeap {
  std::size_t text = 0, list = 0, blocks = 0;
};

LineHeap lineHeap(const LineStore& lines) {
  LineHeap heap;
  heap.list = lines.listBytes();
  for (std::string_view line : lines) heap.text += line.size();
  lines.forEachBlock([&heap](const void* block) { heap.blocks += malloc_usable_size(const_cast<void*>(block)); });
  return heap;
}

// Where the heap that recording N keys adds goes: the queue, each
// document's lines and undo history, and the rest (the allocator's own
// bookkeeping and what the editor and module keep besides).
int memory(std::size_t count) {
  std::vector<mix::Stroke> strokes = mix::Generator().strokes(count);
  BenchSession session;
  session.command("RECORD /s");
  std::size_t heapBefore = heapInUse();
  for (const mix::Stroke& stroke : strokes) session.press(stroke);
  std::size_t heapAfter = heapInUse();
  double n = static_cast<double>(count);
  double queue = queueBytesPerEvent(strokes, session.frame().windowHandle());
  double all = static_cast<double>(heapAfter - heapBefore) / n;
  double rest = all - queue;
  std::printf("recording %zu keys: heap added %.2f B/key; queue %.2f B/key (per event)\n", count, all, queue);
  for (const auto& document : session.editor().documents()) {
    LineHeap heap = lineHeap(document->lines());
    const UndoHistory& history = document->history();
    std::size_t undo = history.footprint();
    std::printf("  %s (%zu lines, %zu undo steps): ", document->name().c_str(), document->lineCount(),
                history.undoCount());
    std::printf("text %.2f, line list %.2f, line blocks %.2f, undo history %.2f B/key\n",
                static_cast<double>(heap.text) / n, static_cast<double>(heap.list) / n,
                static_cast<double>(heap.blocks) / n, static_cast<double>(undo) / n);
    rest -= static_cast<double>(heap.list + heap.blocks + undo) / n;
  }
  std::printf("  the rest (allocator bookkeeping, everything else): %.2f B/key\n", rest);
  return 0;
}

// What the undo history holds after a long run: one step, whose size
// follows what the run changed.
int undoAfterRuns(std::size_t count) {
  struct Run {
    const char* name;
    std::vector<std::string> commands;
  };
  const std::string lines = std::to_string(count);
  const Run runs[] = {
      {"playback to the end (each line edited)", {"RECORD /s", "keys", "RECORD /h", "REPEAT * RECORD /p"}},
      {"a macro's loop (N lines added)", {"MACRO loop"}},
      {"ALL /5/ MACRO deleteline (lines deleted)", {"ALL /5/ MACRO deleteline"}},
      {"REPEAT BLOCK JOIN over every line", {"TOP", "BLOCK MARK", "BOTTOM", "BLOCK MARK", "REPEAT BLOCK JOIN"}},
  };
  for (const Run& run : runs) {
    BenchSession session;
    {
      std::ofstream file("numbers.txt");
      for (std::size_t i = 1; i <= count; ++i) file << i << '\n';
    }
    std::ofstream("macros/loop.tq") << "do i = 1 to " << lines << "\n  \"INSERT added\" i\nend\n";
    std::ofstream("macros/deleteline.tq") << "'DELETELINE'\n";
    session.command("tq numbers.txt /asis");
    auto document = session.editor().currentDocument(session.frame());
    for (const std::string& command : run.commands) {
      if (command != "keys") {
        session.command(command);
        continue;
      }
      // The recording: End, x, Down.
      session.editor().pressKey(session.frame(), *Key::fromName("End"), {});
      session.editor().pressKey(session.frame(), Key('x'), "x");
      session.editor().pressKey(session.frame(), *Key::fromName("Down"), {});
    }
    const UndoHistory& history = document->history();
    std::printf("%s, %zu lines: %zu undo step(s), %.1f MB, %.1f B a line\n", run.name, count, history.undoCount(),
                static_cast<double>(history.footprint()) / 1e6,
                static_cast<double>(history.footprint()) / static_cast<double>(count));
  }
  return 0;
}

// The keys as the other editor names them inside a double-quoted string.
std::string vimKeys(const mix::Stroke& stroke) {
  using mix::Kind;
  switch (stroke.kind) {
    case Kind::character:
      return std::string(1, stroke.character);
    case Kind::space:
      return " ";
    case Kind::enter:
      return "\\<CR>";
    case Kind::left:
      return "\\<Left>";
    case Kind::right:
      return "\\<Right>";
    case Kind::home:
      return "\\<Home>";
    case Kind::end:
    case Kind::action:
      return "\\<End>";
    case Kind::backspace:
      return "\\<BS>";
  }
  return "";
}

int vimScript(std::size_t count, const char* scriptFile, const char* textFile, const char* timeFile) {
  std::ofstream script(scriptFile);
  script << "set nocompatible backspace=indent,eol,start\n"
         << "let s:keys = ['i']\n";
  std::vector<mix::Stroke> strokes = mix::Generator().strokes(count);
  // In pieces, so that no script line grows with N.
  constexpr std::size_t kPerLine = 1000;
  for (std::size_t at = 0; at < strokes.size(); at += kPerLine) {
    script << "call add(s:keys, \"";
    for (std::size_t i = at; i < strokes.size() && i < at + kPerLine; ++i) script << vimKeys(strokes[i]);
    script << "\")\n";
  }
  script << "call add(s:keys, \"\\<Esc>\")\n"
         << "call setreg('q', join(s:keys, ''))\n"
         << "unlet s:keys\n"
         << "let s:start = reltime()\n"
         << "normal! @q\n"
         << "let s:seconds = reltimefloat(reltime(s:start))\n"
         << "call writefile([printf('%.9f', s:seconds)], '" << timeFile << "')\n"
         << "write! " << textFile << "\n"
         << "qall!\n";
  return script ? 0 : 2;
}

std::size_t countArgument(const char* text) {
  char* end = nullptr;
  unsigned long long value = std::strtoull(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value == 0 || value > 100'000'000ULL)
    throw std::invalid_argument(std::string("N must be a keystroke count from 1 to 100000000, not \"") + text + "\"");
  return static_cast<std::size_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "columns" && argc == 2) return std::puts(kColumns) < 0 ? 2 : 0;
    if (mode == "run" && (argc == 3 || argc == 4)) return run(countArgument(argv[2]), argc == 4 ? argv[3] : nullptr);
    if (mode == "memory" && argc == 3) return memory(countArgument(argv[2]));
    if (mode == "undo" && argc == 3) return undoAfterRuns(countArgument(argv[2]));
    if (mode == "vim-script" && argc == 6) return vimScript(countArgument(argv[2]), argv[3], argv[4], argv[5]);
    std::cerr << "usage: tarq-perf columns\n"
                 "       tarq-perf run N [TEXT-FILE]\n"
                 "       tarq-perf memory N\n"
                 "       tarq-perf undo N\n"
                 "       tarq-perf vim-script N SCRIPT TEXT-FILE TIME-FILE\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "tarq-perf: " << error.what() << "\n";
    return 2;
  }
}
