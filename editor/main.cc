// tarq: the host editor. Opens files, runs session scripts, and writes the
// transcript of host-interface calls when asked to.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/batch/batch_run.hh"
#include "editor/commands/repeat_commands.hh"
#include "editor/core/editor.hh"
#include "editor/commands/command_interpreter.hh"
#include "editor/commands/standard_commands.hh"
#include "host/instrumentation.hh"
#include "host/message_module.hh"
#include "host/module_loader.hh"
#include "editor/macros/interpreter_thread.hh"
#include "editor/session/command_line_recovery.hh"
#include "editor/session/session_script.hh"
#include "editor/terminal/stop_key.hh"
#include "editor/terminal/terminal_ui.hh"
#include "editor/core/user_macro_folder.hh"
#include "editor/text/held_signals.hh"
#include "editor/text/recovery_journal.hh"
#include "editor/text/strings.hh"

namespace {

constexpr char kUsage[] =
    "usage: tarq [OPTION...] [FILE...]\n"
    "Opens each FILE. On a terminal the editor is interactive; otherwise (or\n"
    "with --session) it runs session-script lines from standard input or SCRIPT.\n"
    "\n"
    "  --session SCRIPT     run the session script SCRIPT ('-': standard input)\n"
    "  --run MACRO          apply the saved macro MACRO to each FILE without a\n"
    "                       terminal, saving each file it changes ('-' as a FILE:\n"
    "                       names from standard input, one a line)\n"
    "  --jobs N             with --run: N files at a time (default: one per core)\n"
    "  --dry-run            with --run: print a unified diff per file, save nothing\n"
    "  --repeat N|*         with --run: run the macro N times in each file, or with\n"
    "                       * until it has nothing more to do (as REPEAT does)\n"
    "  --recover [FILE...]  put back the unsaved work an editor that ended abruptly\n"
    "                       kept for each FILE; with no FILE, list what is kept\n"
    "  --save               with --recover FILE: save the work put back (without a\n"
    "                       terminal, the work is otherwise left kept)\n"
    "  --force              with --recover FILE --save: save even over a file\n"
    "                       rewritten after the work began (refused without)\n"
    "  --as NEWFILE RECORD  with --recover: put the work a RECORD listed by\n"
    "                       tarq --recover holds into the new file NEWFILE\n"
    "  --trace FILE         write every host-interface call to FILE\n"
    "  --fail RULE          add a fault rule (see docs/session-scripts.md)\n"
    "  --module-name NAME   load the recorder module NAME instead of DIZUZERE\n"
    "  --messages           print every message text as number<TAB>text\n"
    "  --help               show this help\n"
    "  --version            show the version\n"
    "\n"
    "Macros and the recorder's macro files are in the folders that $TQPATH lists\n"
    "(':' between them); unset, it is $XDG_CONFIG_HOME/tarq or ~/.config/tarq.\n";

struct Options {
  std::string session;
  std::string trace;
  std::vector<std::string> faultRules;
  std::string moduleName;
  std::vector<std::string> files;
  bool messages = false;
  std::string run;
  unsigned jobs = 0;
  bool dryRun = false;
  std::string repeat;
  bool recover = false;
  bool saveRecovered = false;
  bool forceRecovered = false;
  std::string recoverAs;
};

int printMessages() {
  try {
    host::ModuleHandle module = host::ModuleHandle::load(kMessageModuleName);
    auto text = reinterpret_cast<TarqMessageTextFunction>(module.symbol(kMessageTextSymbol));
    if (!text) {
      std::cerr << "tarq: " << module.path() << " has no " << kMessageTextSymbol << "\n";
      return 1;
    }
    for (std::uint32_t number = 0; number <= 0xFFFF; ++number)
      if (const char* message = text(number)) std::cout << number << '\t' << message << '\n';
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "tarq: " << error.what() << "\n";
    return 1;
  }
}

// Nonzero: exit at once with that code minus one (0 stays "go on").
int parse(int argc, char** argv, Options& options) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        std::cerr << "tarq: " << arg << " needs a value\n" << kUsage;
        return false;
      }
      into = args[++i];
      return true;
    };
    if (arg == "--help") {
      std::cout << kUsage;
      return 1;
    } else if (arg == "--version") {
      std::cout << "tarq " << TARQ_VERSION << "\n";
      return 1;
    } else if (arg == "--messages") {
      options.messages = true;
    } else if (arg == "--run") {
      if (!value(options.run)) return 3;
    } else if (arg == "--recover") {
      options.recover = true;
    } else if (arg == "--save") {
      options.saveRecovered = true;
    } else if (arg == "--force") {
      options.forceRecovered = true;
    } else if (arg == "--as") {
      if (!value(options.recoverAs)) return 3;
    } else if (arg == "--dry-run") {
      options.dryRun = true;
    } else if (arg == "--repeat") {
      if (!value(options.repeat)) return 3;
      if (!isRepeatCount(options.repeat)) {
        std::cerr << "tarq: --repeat takes a count (1 or more) or *, not " << options.repeat << "\n";
        return 3;
      }
    } else if (arg == "--jobs") {
      std::string jobs;
      if (!value(jobs)) return 3;
      char* end = nullptr;
      unsigned long count = std::strtoul(jobs.c_str(), &end, 10);
      if (jobs.empty() || *end || count < 1 || count > 4096 || jobs[0] == '-') {
        std::cerr << "tarq: --jobs takes a number from 1 to 4096, not " << jobs << "\n";
        return 3;
      }
      options.jobs = static_cast<unsigned>(count);
    } else if (arg == "--session") {
      if (!value(options.session)) return 3;
    } else if (arg == "--trace") {
      if (!value(options.trace)) return 3;
    } else if (arg == "--module-name") {
      if (!value(options.moduleName)) return 3;
    } else if (arg == "--fail") {
      std::string rule;
      if (!value(rule)) return 3;
      options.faultRules.push_back(rule);
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      std::cerr << "tarq: unknown option " << arg << "\n" << kUsage;
      return 3;
    } else {
      options.files.push_back(arg);
    }
  }
  return 0;
}

// Switches the transcript off again before its file goes.
struct TraceGuard {
  std::ofstream file;
  ~TraceGuard() { host::transcript().setStream(nullptr); }
};

}  // namespace

int main(int argc, char** argv) {
  ignoreFileSizeSignal();
  Options options;
  if (int stop = parse(argc, argv, options)) return stop - 1;
  if (options.messages) return printMessages();

  for (const std::string& rule : options.faultRules) {
    std::string error;
    if (!host::faults().addRule(rule, &error)) {
      std::cerr << "tarq: --fail " << rule << ": " << error << "\n";
      return 2;
    }
  }
  if (options.run.empty() && (options.dryRun || options.jobs || !options.repeat.empty())) {
    std::cerr << "tarq: --jobs, --dry-run and --repeat go with --run\n" << kUsage;
    return 2;
  }
  if (!options.run.empty())
    return runBatch({options.run, options.files, options.jobs, options.dryRun, "TQPATH", options.repeat}, std::cin,
                    std::cout, std::cerr,
                    isatty(STDERR_FILENO));

  TraceGuard trace;
  if (!options.trace.empty()) {
    trace.file.open(options.trace, std::ios::trunc);
    if (!trace.file) {
      std::cerr << "tarq: cannot write the trace file " << options.trace << "\n";
      return 2;
    }
    host::transcript().setStream(&trace.file);
  }

  std::ifstream scriptFile;
  std::istream* script = &std::cin;
  std::string scriptName = "<stdin>";
  if (!options.session.empty() && options.session != "-") {
    scriptFile.open(options.session);
    if (!scriptFile) {
      std::cerr << "tarq: cannot read the session script " << options.session << "\n";
      return 2;
    }
    script = &scriptFile;
    scriptName = options.session;
  }

  std::optional<RecoveryFolder> recoveryFolder;
  if (auto path = RecoveryFolder::defaultPath()) recoveryFolder.emplace(*path);
  if ((options.saveRecovered || !options.recoverAs.empty()) && !options.recover) {
    std::cerr << "tarq: --save and --as go with --recover\n" << kUsage;
    return 2;
  }
  if (options.forceRecovered && !options.saveRecovered) {
    std::cerr << "tarq: --force goes with --recover FILE --save\n" << kUsage;
    return 2;
  }
  if (!options.recoverAs.empty()) {
    if (options.files.size() != 1) {
      std::cerr << "tarq: --recover --as NEWFILE takes one RECORD (tarq --recover lists them)\n";
      return 2;
    }
    return recovery::restoreInto(recoveryFolder, options.recoverAs, options.files[0], std::cerr);
  }
  if (options.recover && options.files.empty()) return recovery::list(recoveryFolder, std::cout);
  RecoveryJournal journal(recoveryFolder);

  // One interpreter thread for every macro run, made at the first (a thread
  // of its own per run costs milliseconds).
  editor::InterpreterThread::Reuse interpreter;
  Editor editor{standardCommands()};
  if (!options.moduleName.empty()) editor.settings().moduleName = options.moduleName;
  // Before the first instance runs its profile.
  if (auto folder = UserMacroFolder::find()) folder->offerAsSearchPath(editor.settings().tqPath);
  Frame& first = [&editor]() -> Frame& {
    // Ctrl-C while the profile runs stops it as it stops any macro, before
    // the terminal editor takes the key over.
    StopKey startup(STDIN_FILENO);
    return editor.instance(1);
  }();
  editor.select(1);
  SessionScript session(editor, std::cout);
  for (const std::string& file : options.files) {
    if (editor.runCommand(first, "tq " + file + " /asis") < 0) {
      for (const std::string& message : editor.takeMessages())
        std::cerr << "tarq: " << text::visible(message) << "\n";
      return 2;
    }
  }
  // On a terminal without a script the user edits interactively.
  bool interactive = options.session.empty() && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  recovery::FileRecovery recovered(recoveryFolder,
                                   {options.recover, options.saveRecovered, options.forceRecovered, interactive});
  if (!recovered.offer(editor, journal, std::cerr)) return 2;
  if (interactive) {
    try {
      return runTerminalEditor(editor, first.handle(), commandNames(), &journal);
    } catch (const std::runtime_error& error) {
      std::cerr << "tarq: " << error.what() << "\n";
      return 2;
    }
  }
  bool ran = session.run(*script, scriptName, std::cerr);
  // A script that ends has done with its documents; work put back from an
  // earlier editor stays kept unless it was saved.
  journal.clear();
  recovered.finish(std::cerr);
  return ran ? 0 : 1;
}
