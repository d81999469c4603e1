#include "editor/macros/macro_commands.hh"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "editor/core/editor.hh"
#include "editor/core/run_progress.hh"
#include "editor/core/stop_request.hh"
#include "editor/core/user_macro_folder.hh"
#include "editor/macros/literal_macro.hh"
#include "editor/macros/macro_library.hh"
#include "editor/macros/macro_runner.hh"
#include "editor/macros/macro_trust.hh"
#include "editor/text/strings.hh"
#include "host/result_codes.hh"

namespace macro {
namespace {

// A macro that runs itself would otherwise recurse until the stack runs
// out; real macros nest a few levels at most.
constexpr int kMaxNesting = 32;
// Not per thread: the commands of a macro run on its interpreter thread
// while the thread that started it waits, and nested macros run there too.
int nesting = 0;
// A recorded character line: PRIMITIVE INSERTCHAR or REPLACECHAR as the
// macro's own command (not inside a command line it runs).
bool typesText(std::string_view line) {
  auto word = [&line] {
    line = text::trim(line);
    std::string_view first = line.substr(0, line.find(' '));
    line.remove_prefix(first.size());
    return first;
  };
  if (!text::equalIgnoreCase(word(), "PRIMITIVE")) return false;
  std::string_view primitive = word();
  return text::equalIgnoreCase(primitive, "INSERTCHAR") || text::equalIgnoreCase(primitive, "REPLACECHAR");
}

// Per running macro, innermost last: the result of a COMMANDLINE that failed in it.
std::vector<std::optional<int>> abandoned;

class NestingLevel {
public:
  NestingLevel() { ++nesting; }
  ~NestingLevel() { --nesting; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;
};

// Read at each run, so that a change to the trust file counts at the next
// one. A macro run while a confined one runs is confined too, whatever its
// folder.
editor::MacroTrust trustFor(Editor& editor, const editor::MacroFile& macro) {
  if (editor.confinement().active()) return editor::MacroTrust::restricted;
  std::vector<std::string> problems;
  auto trusted = TrustedFolders::readUsers(problems);
  std::string why;
  auto trust = trusted.trustFor(macro, &why);
  if (!why.empty()) problems.push_back(macro.name() + ": " + why);
  for (const auto& problem : problems) editor.message(problem);
  return trust;
}

// The documents open now, by number, with their names.
std::map<int, std::string> openDocuments(const Editor& editor) {
  std::map<int, std::string> open;
  for (const auto& document : editor.documents()) open.emplace(document->number(), document->name());
  return open;
}

// A macro the user runs, or the profile: the user's own settings, taken only
// from a file and folder of the user's that nobody else may write, which
// binds keys and sets parameters as the user (its REXX stays restricted
// unless its folder is trusted).
enum class Source { macro, profile };

// Every `from` in `text` made `to`.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty() || from == to) return;
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// A macro found, opened, judged and read: what a run of many repetitions
// (REPEAT, ALL, REPEAT BLOCK, a batch file) holds, so that it runs the
// same macro at each without looking for it again.
struct Resolved {
  std::string path;    // the file the interpreter reads
  std::string shown;   // the macro's own file, when `path` is a copy
  std::string stem;    // its name as messages say it: "macro NAME: ..."
  std::string folder;  // the folder of `shown`, where a confined run may read
  editor::MacroFile file;
  editor::MacroTrust trust;
  // Its text (when it could be read) and, when it is commands alone, those
  // commands (viewing the text).
  bool read = false;
  std::string text;
  std::optional<std::vector<editor::LiteralCommand>> commands;
};

// Opens and judges the macro; null (with a message) when it cannot run.
// `forcedTrust`: the caller's judgement (a copy of unsaved text). On the
// heap from the start: its commands view its text.
std::shared_ptr<const Resolved> resolve(Editor& editor, const std::string& path, Source source,
                                        std::optional<editor::MacroTrust> forcedTrust, const std::string& shownAs) {
  const std::string& shown = shownAs.empty() ? path : shownAs;
  auto file = editor::MacroFile::open(path);
  if (auto* why = std::get_if<std::string>(&file)) {
    editor.message(shown + ": " + *why);
    return nullptr;
  }
  auto& macroFile = std::get<editor::MacroFile>(file);
  if (source == Source::profile) {
    if (auto why = whyNotAProfile(macroFile)) {
      editor.message(std::string(kProfileName) + " skipped: " + *why);
      return nullptr;
    }
  }
  editor::MacroTrust trust = forcedTrust ? *forcedTrust : trustFor(editor, macroFile);
  auto resolved =
      std::make_shared<Resolved>(Resolved{path,
                                          shown,
                                          std::filesystem::path(shown).stem().string(),
                                          std::filesystem::path(shown).lexically_normal().parent_path().string(),
                                          std::move(macroFile),
                                          trust,
                                          false,
                                          {},
                                          std::nullopt});
  // What cannot be read here is left to the interpreter to report.
  if (auto text = resolved->file.text()) {
    resolved->read = true;
    resolved->text = std::move(*text);
    resolved->commands = editor::literalCommands(resolved->text);
  }
  return resolved;
}

// The names a confined macro's run resolved so far; null while no run holds its macros.
Confinement::ResolvedNames* heldNames = nullptr;

// Runs a resolved macro once, every command in `frame`.
int execute(Editor& editor, Frame& frame, const Resolved& macro, Source source = Source::macro) {
  const std::string& path = macro.path;
  const std::string& shown = macro.shown;
  if (nesting >= kMaxNesting) {
    editor.message(shown + ": macros nested more than " + std::to_string(kMaxNesting) + " deep; not run");
    return result::malformed;
  }
  NestingLevel level;
  abandoned.emplace_back();
  struct Leave {
    ~Leave() { abandoned.pop_back(); }
  } leave;
  // A long macro says how many of its commands have run (the interpreter
  // does not tell which line a command comes from without a trace).
  RunProgress progress = editor.progress().start("macro", macro.stem, "command", 0);
  long long commands = 0;
  // Each command runs as the user's would. A command may close the instance;
  // the rest of the macro then has nothing to act on.
  // Stepped through (STEP MACRO): the user answers before each of its
  // commands, wherever they come from (the interpreter, its sandbox).
  const bool stepped = editor.stepping().claimMacro(macro.read ? macro.text : std::string());
  auto sink = [&editor, &progress, &commands, stepped, handle = frame.handle(),
               depth = abandoned.size()](std::string_view line) {
    progress.step(++commands);
    if (std::optional<int> stopped = abandoned[depth - 1]) return *stopped;
    Frame* alive = editor.findInstance(handle);
    if (!alive) return result::gone;
    std::string edited;
    if (stepped) {
      StepAnswer answer =
          editor.stepping().before(*alive, std::string(line), editor::MacroRunner::lineOfServedCommand());
      if (answer.kind == StepAnswer::Kind::skip) return result::ok;
      if (answer.kind == StepAnswer::Kind::stop) {
        // Ends the macro however it runs, as Ctrl-C does; STEP says why.
        stop_request::request();
        return result::stopped;
      }
      edited = std::move(answer.edited);
    }
    std::string_view command = edited.empty() ? line : std::string_view(edited);
    auto own = editor.journal().replayedCommand(typesText(command));
    return editor.runCommand(*alive, command);
  };
  // A macro run while a confined one runs is confined too, whatever its folder.
  const editor::MacroTrust trust = editor.confinement().active() ? editor::MacroTrust::restricted : macro.trust;
  // Every command the macro gives, by whatever path it reaches the
  // commands, is judged by the confinement while it runs.
  std::optional<Confinement::Scope> confined;
  if (trust != editor::MacroTrust::trusted && (source == Source::macro || editor.confinement().active()))
    confined.emplace(editor.confinement(), openDocuments(editor), macro.folder, heldNames);
  // A macro read here and found to be more than commands goes to the
  // interpreter at once; one that could not be read is left to report why.
  editor::MacroRunner runner(editor.settings().macroFast && !macro.read);
  // Commands alone run here without the interpreter, so without its sandbox.
  const bool commandsAlone = macro.commands && editor.settings().macroFast;
  // Its interpreter runs where it can read no more than its commands may.
  if (confined && !commandsAlone) runner.sandboxIn({editor.confinement().readableFolders(), {}});
  // A macro busy without commands (a long loop) still says it runs.
  auto idle = [&progress, &commands] { progress.idle(commands); };
  editor::MacroOutcome outcome = commandsAlone ? runner.runCommands(macro.file, *macro.commands, sink)
                                               : runner.runMacro(macro.file, sink, trust, idle);
  replaceAll(outcome.output, path, shown);
  replaceAll(outcome.error, path, shown);
  // What the macro said goes to the message line, a line at a time.
  std::string_view said = outcome.output;
  while (!said.empty()) {
    auto end = said.find('\n');
    editor.message(std::string(said.substr(0, end)));
    said.remove_prefix(end == std::string_view::npos ? said.size() : end + 1);
  }
  if (outcome.ok) return outcome.result;
  // The user stopped it at a step: STEP says so, not the halt it made.
  if (stepped && editor.stepping().stopped()) return result::stopped;
  // A query point answered n or q (or a run the user stopped) said so itself.
  if (outcome.errorIsCommand && (outcome.failedRc == result::skipped || outcome.failedRc == result::stopped))
    return outcome.failedRc;
  // The message line keeps the last message: for a refused command it says
  // which rule, not only the result.
  const auto& refusal = editor.confinement().firstRefusal();
  if (confined && outcome.errorIsCommand && outcome.failedRc == result::refused && refusal)
    editor.message(text::concat(
        {shown, outcome.line > 0 ? ":" : "", outcome.line > 0 ? std::to_string(outcome.line) : "", ": ", *refusal}));
  else
    editor.message(outcome.error);
  // Told apart from a failure: the normal end of a macro applied to the end.
  if (outcome.failedRc == result::notFound)
    editor.message("macro " + macro.stem +
                   ": ran out (a find or change found nothing, result 4); REPEAT and --run count that as done");
  if (outcome.failedRc != 0) return outcome.failedRc;
  return outcome.result < 0 ? outcome.result : result::cannotOpen;
}

// The text of a document in a private file of its own while it lives, for
// the interpreter, which reads macros from files.
class UnsavedCopy {
public:
  static std::optional<UnsavedCopy> of(const Document& document) {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/tarq-unsaved-XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return std::nullopt;
    UnsavedCopy copy(pattern);
    std::string text = document.fileText();
    std::string_view rest = text;
    while (!rest.empty()) {
      ssize_t written = ::write(fd, rest.data(), rest.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(written));
    }
    ::close(fd);
    if (!rest.empty()) return std::nullopt;
    return copy;
  }
  UnsavedCopy(UnsavedCopy&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  UnsavedCopy& operator=(UnsavedCopy&&) = delete;
  ~UnsavedCopy() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }

private:
  explicit UnsavedCopy(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

bool sameFile(const std::string& one, const std::string& other) {
  std::error_code code;
  return std::filesystem::equivalent(one, other, code) && !code;
}

// The open document of the macro file `path` when it has unsaved changes.
std::shared_ptr<Document> unsavedDocumentOf(Editor& editor, const std::string& path) {
  for (const auto& document : editor.documents())
    if (document->changed() && !document->name().empty() && sameFile(document->name(), path)) return document;
  return nullptr;
}

// An open document that would be the macro `wanted` once saved: a new
// recording's macro document, which is no file yet.
std::shared_ptr<Document> unsavedNewMacro(Editor& editor, std::string_view wanted) {
  auto file = macroFileName(wanted);
  if (!file) return nullptr;
  for (const auto& document : editor.documents()) {
    std::error_code code;
    std::filesystem::path name(document->name());
    if (name.filename() == *file && !std::filesystem::exists(name, code)) return document;
  }
  return nullptr;
}

// Where MACRO looked, as the user knows it: their macro folder when they
// set no search path, else the folders the variable lists.
std::string whereLooked(Editor& editor, const std::string& list) {
  const std::string& variable = editor.settings().tqPath;
  auto folder = UserMacroFolder::find();
  if (folder && list == folder->path()) return "in your macro folder " + list;
  return "in the folders " + variable + " lists (" + (list.empty() ? "none" : list) + ")";
}

int notFound(Editor& editor, std::string_view wanted, const std::string& list) {
  std::string name(wanted);
  if (wanted.find('/') != std::string_view::npos) {
    editor.message("MACRO " + name + ": no readable file of that name");
  } else if (auto document = unsavedNewMacro(editor, wanted)) {
    std::filesystem::path folder = std::filesystem::path(document->name()).parent_path();
    editor.message("MACRO " + name + ": the recording is open in document " + std::to_string(document->number()) +
                   " but not saved yet: save it there (F2) and it goes to " +
                   (folder.empty() ? std::string("the current folder") : folder.string()));
  } else {
    editor.message("MACRO " + name + ": not found " + whereLooked(editor, list));
  }
  return result::cannotOpen;
}

int run(Editor& editor, Frame& frame, const std::string& path, Source source = Source::macro,
        std::optional<editor::MacroTrust> forcedTrust = std::nullopt, const std::string& shownAs = {}) {
  auto macro = resolve(editor, path, source, forcedTrust, shownAs);
  return macro ? execute(editor, frame, *macro, source) : result::cannotOpen;
}

// The macros the user's current run holds, by the name asked for and the
// variable naming the folders looked in; null while no run holds any.
using HeldByName = std::map<std::pair<std::string, std::string>, std::shared_ptr<const Resolved>>;
HeldByName* held = nullptr;

// `name`: the macro asked for and the variable naming the folders it is looked for in.
int runAsFound(Editor& editor, Frame& frame, const std::pair<std::string, std::string>& name, const std::string& list) {
  const std::string_view wanted = name.first;
  auto path = editor::MacroRunner::findMacro(wanted, list);
  if (!path) return notFound(editor, wanted, list);
  // The macro the user is editing is the one they mean: its text as it
  // stands in the editor. Unsaved text is nobody's trusted file, so it
  // runs restricted whatever its folder; it is never held, as the text may
  // change from one repetition to the next.
  if (auto document = unsavedDocumentOf(editor, *path)) {
    auto copy = UnsavedCopy::of(*document);
    if (!copy) {
      editor.message("MACRO " + std::string(wanted) + ": cannot keep the unsaved text of document " +
                     std::to_string(document->number()) + " for the interpreter; save it and run it again");
      return result::cannotOpen;
    }
    // Said once for each text, not at every repetition of a REPEAT.
    static std::pair<int, std::uint64_t> said;
    if (std::exchange(said, {document->number(), document->revision()}) != said)
      editor.message("MACRO " + std::string(wanted) + ": runs the unsaved text of document " +
                     std::to_string(document->number()) + " (F2 there saves it)");
    return run(editor, frame, copy->path(), Source::macro, editor::MacroTrust::restricted, *path);
  }
  auto macro = resolve(editor, *path, Source::macro, std::nullopt, {});
  if (!macro) return result::cannotOpen;
  if (held) held->emplace(name, macro);
  return execute(editor, frame, *macro);
}

}  // namespace

// The search path in which the run found no profile (a batch run starts a
// fresh editor for each file, and each looks for one); null while no run
// holds its macros.
std::optional<std::string>* heldNoProfileIn = nullptr;

struct HeldMacros::Held {
  HeldByName macros;
  Confinement::ResolvedNames names;
  std::optional<std::string> noProfileIn;
};

HeldMacros::HeldMacros() {
  if (held) return;  // an outer run holds them already
  own_ = std::make_unique<Held>();
  held = &own_->macros;
  heldNames = &own_->names;
  heldNoProfileIn = &own_->noProfileIn;
}

HeldMacros::~HeldMacros() {
  if (!own_) return;
  held = nullptr;
  heldNames = nullptr;
  heldNoProfileIn = nullptr;
}

int runMacroCommand(Editor& editor, Frame& frame, std::string_view name) {
  std::string_view wanted = text::trim(name);
  if (wanted.empty()) {
    editor.message("MACRO: expected the name of a macro");
    return result::malformed;
  }
  // Held by the variable that names the folders: they are looked up once too.
  auto key = std::pair(std::string(wanted), editor.settings().tqPath);
  if (held) {
    auto found = held->find(key);
    if (found != held->end()) return execute(editor, frame, *found->second);
  }
  return runAsFound(editor, frame, key, searchPath(editor.settings().tqPath));
}

int commandLineCommand(Editor& editor, Frame& frame, std::string_view line) {
  int code = editor.runCommand(frame, line);
  if (code != result::ok && !abandoned.empty() && !abandoned.back()) abandoned.back() = code;
  return code;
}

void abandonRunning(int code, bool everyMacro) {
  for (auto level = abandoned.rbegin(); level != abandoned.rend(); ++level) {
    if (!*level) *level = code;
    if (!everyMacro) return;
  }
}

// A profile runs unasked whenever an instance starts, so it is taken only
// from a folder nobody else could have put it in; a relative entry such as
// "." would run whatever profile the current folder holds.
void runProfile(Editor& editor, Frame& frame) {
  std::string folders = searchPath(editor.settings().tqPath);
  if (heldNoProfileIn && *heldNoProfileIn == folders) return;
  std::string_view list = folders;
  bool skipped = false;
  while (!list.empty()) {
    auto separator = list.find(':');
    std::string folder(list.substr(0, separator));
    list.remove_prefix(separator == std::string_view::npos ? list.size() : separator + 1);
    if (folder.empty()) continue;
    auto path = editor::MacroRunner::findMacro(kProfileName, folder);
    if (!path) continue;
    if (auto why = whyNotAProfileFolder(folder)) {
      editor.message(std::string(kProfileName) + " skipped: " + *why);
      skipped = true;
      continue;
    }
    run(editor, frame, *path, Source::profile);
    return;
  }
  // None anywhere: the run's later editors need not look again.
  if (heldNoProfileIn && !skipped) *heldNoProfileIn = folders;
}

}  // namespace macro
