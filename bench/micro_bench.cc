// Microbenchmarks of the paths a keystroke takes while recording and during
// playback, on the real editor and windowing layer, and of the recovery
// hand-over a key pays once a second. Each measures one step;
// growth that would make a later iteration dearer than an earlier one (a
// growing document or message list) is cleared with the clock stopped.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "bench/bench_session.hh"
#include "editor/recovery/recovery_journal.hh"
#include "host/key_codes.hh"
#include "host/message_module.hh"
#include "host/recorder_module.hh"
#include "recorder/key_handler.hh"

extern "C" std::int32_t LScompCall(std::uint32_t instance, std::uint16_t callType, std::int32_t reserved,
                                   const char* parameters, void** slot);

namespace {

// The message texts, loaded for as long as a benchmark runs.
struct Messages {
  Messages() { library.loadModule(); }
  ~Messages() { library.unloadModule(); }
  IDynamicLinkLibrary library{kMessageModuleName};
};

// A recorder with its macro controller on the real editor, recording into
// notes.txt as the module's own would.
struct Recording {
  Recording() { recorder.startRecording(); }
  void eraseMacro() {
    controller.eraseIt();
    recorder.lineClosed = 1;
  }
  // Clears a document without recording the clearing.
  void clear(int document) {
    session.command("GODOC NOACT DOCNUM " + std::to_string(document));
    for (const char* line : {"TOP", "BLOCK MARK ELEMENT", "BOTTOM", "BLOCK MARK ELEMENT", "BLOCK DELETE"})
      session.command(line);
    session.command("GODOC DOCNUM " + std::to_string(document));
  }

  BenchSession session;
  Messages messages;
  IString home = IString(std::to_string(session.currentDocument()));
  TARQMacroController controller{&messages.library, home, 0};
  TARQKeyHandler recorder{&messages.library, session.frame().windowHandle(), home, &controller, 0};
};

// Times `capture` once per iteration, emptying the recorder's queue (off the
// clock) every 2^20 events so memory stays bounded.
template <typename Capture>
void captureLoop(benchmark::State& state, TARQKeyHandler& recorder, Capture capture) {
  std::size_t queued = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(capture());
    if (++queued == (1u << 20)) {
      state.PauseTiming();
      recorder.queue.emptyQ();
      queued = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}

// Capture alone: the keyboard handler's dispatch and the queue add.
void BM_CaptureHandlerAndQueue(benchmark::State& state) {
  Messages messages;
  auto window = IWindow::create([](const IEvent&) { return true; });
  TARQKeyHandler recorder(&messages.library, window->handle(), "1", 0);
  recorder.startRecording();
  IKeyboardHandler& keyboard = recorder;
  IKeyboardEvent event = IKeyboardEvent::make(window->handle(), 'a', 'a');
  captureLoop(state, recorder, [&] { return keyboard.dispatchHandlerEvent(event); });
}
BENCHMARK(BM_CaptureHandlerAndQueue);

// Capture as the windowing layer does it: delivery to the window, the
// recorder's three handler parts, then the window's procedure.
void BM_CaptureThroughWindow(benchmark::State& state) {
  Messages messages;
  auto window = IWindow::create([](const IEvent&) { return true; });
  TARQKeyHandler recorder(&messages.library, window->handle(), "1", 0);
  recorder.startRecording();
  IKeyboardEvent event = IKeyboardEvent::make(window->handle(), 'a', 'a');
  captureLoop(state, recorder, [&] { return window->deliver(event); });
}
BENCHMARK(BM_CaptureThroughWindow);

// One record notice into macro text, with the editor commands writeIt sends.
void BM_NoticeTypedCharacter(benchmark::State& state) {
  Recording recording;
  RecordNotice notice{'a', 'a'};
  for (auto _ : state) recording.recorder.writeValue(reinterpret_cast<unsigned long>(&notice), 0);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NoticeTypedCharacter);

void noticeAsLine(benchmark::State& state, RecordNotice notice) {
  Recording recording;
  std::size_t lines = 0;
  for (auto _ : state) {
    recording.recorder.writeValue(reinterpret_cast<unsigned long>(&notice), 0);
    if (++lines == 4096) {
      state.PauseTiming();
      recording.eraseMacro();
      lines = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_NoticePrimitiveLine(benchmark::State& state) { noticeAsLine(state, {keycode::left, keycode::left}); }
BENCHMARK(BM_NoticePrimitiveLine);

// F8 is bound to an action text, so its notice carries 0 as second code.
void BM_NoticeActionLine(benchmark::State& state) { noticeAsLine(state, {keycode::f8, 0}); }
BENCHMARK(BM_NoticeActionLine);

// A typed character end to end: the key through the windowing layer, the
// editor's key handling, the record notice and the macro text. Every 80
// characters an Enter, uncounted, keeps the typed line short.
void typeCharacters(benchmark::State& state, bool recording) {
  Recording session;
  if (!recording) session.recorder.haltRecording();
  Frame& frame = session.session.frame();
  Editor& editor = session.session.editor();
  Key a('a');
  Key enter = *Key::fromName("Enter");
  int column = 0;
  for (auto _ : state) {
    editor.pressKey(frame, a, "a");
    if (++column == 80) {
      state.PauseTiming();
      editor.pressKey(frame, enter, "");
      column = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_TypedCharacterRecorded(benchmark::State& state) { typeCharacters(state, true); }
BENCHMARK(BM_TypedCharacterRecorded);

// The same keystroke with no recorder attached: what the editor costs alone.
void BM_TypedCharacterNotRecorded(benchmark::State& state) { typeCharacters(state, false); }
BENCHMARK(BM_TypedCharacterNotRecorded);

// Playback: the recorded mix delivered again through the windowing layer
// and the editor's key handling; the time is per event.
void BM_PlaybackPerEvent(benchmark::State& state) {
  constexpr std::size_t kEvents = 1024;
  Recording recording;
  int typedInto = recording.session.currentDocument();
  for (const mix::Stroke& stroke : mix::Generator().strokes(kEvents)) recording.session.press(stroke);
  recording.recorder.haltRecording();
  recording.clear(typedInto);
  for (auto _ : state) {
    recording.recorder.playback();
    state.PauseTiming();
    recording.clear(typedInto);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kEvents));
  state.counters["per_event"] = benchmark::Counter(
      static_cast<double>(kEvents), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlaybackPerEvent);

void BM_GetPrim(benchmark::State& state) {
  Recording recording;
  constexpr std::array<int, 6> kCodes = {keycode::left, 'a', keycode::insert, keycode::f8, 500, keycode::ctrlDelete};
  std::size_t at = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(recording.recorder.getPrim(kCodes[at]));
    at = (at + 1) % kCodes.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetPrim);

// The entry function's command call: option matching, then the option.
// An unknown option is matched against every option before it is refused.
void entryCall(benchmark::State& state, std::initializer_list<const char*> options) {
  BenchSession session;
  Frame& frame = session.frame();
  void** slot = frame.moduleSlot();
  if (LScompCall(frame.handle(), call_type::load, 0, "", slot) != 0 ||
      LScompCall(frame.handle(), call_type::command, 0, "/s", slot) != 0) {
    state.SkipWithError("the recorder could not be started");
    return;
  }
  std::size_t calls = 0;
  for (auto _ : state) {
    for (const char* option : options) LScompCall(frame.handle(), call_type::command, 0, option, slot);
    if (++calls == 1024) {
      state.PauseTiming();
      session.editor().takeMessages();
      calls = 0;
      state.ResumeTiming();
    }
  }
  LScompCall(frame.handle(), call_type::unload, 0, "", slot);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(options.size()));
}

void BM_EntryUnknownOption(benchmark::State& state) { entryCall(state, {"/zz"}); }
BENCHMARK(BM_EntryUnknownOption);

// Halt and continue in turn: each goes through the prologue, the menus and its operation.
void BM_EntryHaltContinue(benchmark::State& state) { entryCall(state, {"/h", "/c"}); }
BENCHMARK(BM_EntryHaltContinue);

// One changed line handed over to the recovery journal with a document of
// MB megabytes open (lines of 80 characters, its record made before): what
// the input path pays, which should not grow with the document. The writer
// thread's own work is waited for with the clock stopped.
void BM_RecoveryHandOver(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarq-handover-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path root = pattern;
  {
    std::ofstream out(root / "big.txt", std::ios::binary);
    const std::string line = std::string(80, 'a') + "\n";
    for (std::int64_t n = state.range(0) * 1000000 / 81; n > 0; --n) out << line;
  }
  std::string error;
  auto opened = Document::open(1, (root / "big.txt").string(), error);
  {
    auto document = std::make_shared<Document>(std::move(*opened));
    RecoveryJournal journal{RecoveryFolder(root / "recovery")};
    RecoveryJournal::Documents documents{document};
    document->insertText("x");
    journal.update(documents, std::nullopt);
    auto now = RecoveryJournal::Clock::time_point{};
    std::size_t line = 1;
    for (auto _ : state) {
      state.PauseTiming();
      document->goLine(line = line * 7919 % document->lineCount() + 1);
      document->insertText("x");
      now += RecoveryJournal::kInterval;
      state.ResumeTiming();
      journal.update(documents, now);
      state.PauseTiming();
      journal.wait();
      state.ResumeTiming();
    }
  }
  std::filesystem::remove_all(root);
}
// Each hand-over is synced by the writer: a few hundred are enough.
BENCHMARK(BM_RecoveryHandOver)->Arg(1)->Arg(100)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
