// tarq: the host editor. Opens files, runs session scripts, and writes the
// transcript of host-interface calls when asked to.
#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/batch/batch_run.hh"
#include "editor/commands/command_interpreter.hh"
#include "editor/commands/repeat_commands.hh"
#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"
#include "editor/core/user_macro_folder.hh"
#include "editor/macros/interpreter_thread.hh"
#include "editor/macros/macro_library.hh"
#include "editor/recovery/recovery_journal.hh"
#include "editor/session/command_line_recovery.hh"
#include "editor/session/session_script.hh"
#include "editor/signals/held_signals.hh"
#include "editor/terminal/stop_key.hh"
#include "editor/terminal/terminal_ui.hh"
#include "editor/text/strings.hh"
#include "host/instrumentation.hh"
#include "host/message_module.hh"
#include "host/module_loader.hh"

namespace {

// Every option: its name, the value it takes (empty: none) and its help.
// The help text and what getopt_long accepts come from these rows alone.
struct OptionRow {
  // Written without the dashes. take() compares this text exactly, so a new row needs a branch
  // there too: take() answers 0 for a name it has no branch for, and the option is accepted
  // without effect.
  const char* name;
  // The help shows this word; parse() looks only at whether it is empty, which decides between
  // no_argument and required_argument.
  const char* value;
  // May hold line breaks; usage() indents the lines after the first, so the text here carries no
  // blanks of its own for that.
  const char* help;
  const char* after = "";  // what follows among the files, in the help only
};
constexpr OptionRow kOptionRows[] = {
    {"session", "SCRIPT", "run the session script SCRIPT ('-': standard input)"},
    {"run", "MACRO",
     "apply the saved macro MACRO to each FILE without a\nterminal, saving each file it changes ('-' as a FILE:\n"
     "names from standard input, one a line)"},
    {"jobs", "N", "with --run: N files at a time (default: one per core)"},
    {"dry-run", "", "with --run: print a unified diff per file, save nothing"},
    {"repeat", "N|*",
     "with --run: run the macro N times in each file, or with\n* until it has nothing more to do (as REPEAT does)"},
    {"recover", "",
     "put back the unsaved work an editor that ended abruptly\nkept for each FILE; with no FILE, list what is kept",
     "[FILE...]"},
    {"save", "", "with --recover FILE: save the work put back (without a\nterminal, the work is otherwise left kept)"},
    {"force", "",
     "with --recover FILE --save: save even over a file\nrewritten after the work began (refused without)"},
    {"as", "NEWFILE", "with --recover: put the work a RECORD listed by\ntarq --recover holds into the new file NEWFILE",
     "RECORD"},
    {"trace", "FILE", "write every host-interface call to FILE"},
    {"fail", "RULE", "add a fault rule (see docs/session-scripts.md)"},
    {"module-name", "NAME", "load the recorder module NAME instead of DIZUZERE"},
    {"messages", "", "print every message text as number<TAB>text"},
    {"help", "", "show this help"},
    {"version", "", "show the version"},
};

std::string usage() {
  std::string text =
      "usage: tarq [OPTION...] [--] [FILE...]\n"
      "Opens each FILE. On a terminal the editor is interactive; otherwise (or\n"
      "with --session) it runs session-script lines from standard input or SCRIPT.\n"
      "An option's value follows it (--run tidy) or an equals sign (--run=tidy);\n"
      "'--' ends the options, so a FILE may begin with '-'.\n\n";
  for (const OptionRow& row : kOptionRows) {
    std::string head = std::string("  --") + row.name + (*row.value ? std::string(" ") + row.value : "") +
                       (*row.after ? std::string(" ") + row.after : "");
    // Help texts start at column 24. A head of 23 characters or more still gets one blank after
    // it: "  --jobs N" is 10 long and grows to 23, one of 30 would grow to 31.
    head.resize(std::max<std::size_t>(head.size() + 1, 23), ' ');
    std::string help = row.help;
    // Each further help line gets 23 blanks in front. The step of 24 passes the line break and the
    // blanks just put in: a break at byte 50 puts them at 51 to 73, and the search goes on from
    // 74.
    for (std::size_t at = 0; (at = help.find('\n', at)) != std::string::npos; at += 24) help.insert(at + 1, 23, ' ');
    text += head + help + "\n";
  }
  return text +
         "\nMacros and the recorder's macro files are in the folders that $TQPATH lists\n"
         "(':' between them); unset, it is $XDG_CONFIG_HOME/tarq or ~/.config/tarq.\n";
}

// Filled by take(), one option at a time, and read by main(). An empty string or a zero means the
// option was not given. Given twice, an option's last value holds, except for --fail, whose rules
// add up.
struct Options {
  std::string session;
  std::string trace;
  std::vector<std::string> faultRules;
  std::string moduleName;
  std::vector<std::string> files;
  bool messages = false;
  std::string run;
  // take() refuses 0, so 0 here can only mean that --jobs was not given.
  unsigned jobs = 0;
  bool dryRun = false;
  // Kept as text, since it may be * as well as a count.
  std::string repeat;
  bool recover = false;
  bool saveRecovered = false;
  bool forceRecovered = false;
  std::string recoverAs;
};

// Returns the process's exit code: 0 when the texts were printed, 1 when the module cannot be
// loaded or lacks the function.
int printMessages() {
  try {
    // Stays in scope for the whole loop, as `text` is a function inside this module.
    host::ModuleHandle module = host::ModuleHandle::load(kMessageModuleName);
    auto text = reinterpret_cast<TarqMessageTextFunction>(module.symbol(kMessageTextSymbol));
    if (!text) {
      std::cerr << "tarq: " << module.path() << " has no " << kMessageTextSymbol << "\n";
      return 1;
    }
    // The counter is wider than 16 bits on purpose: a 16-bit one would wrap from 0xFFFF to 0 and
    // the loop would not end. Numbers with a null text are left out.
    for (std::uint32_t number = 0; number <= 0xFFFF; ++number)
      if (const char* message = text(number)) std::cout << number << '\t' << message << '\n';
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "tarq: " << error.what() << "\n";
    return 1;
  }
}

// What one option says, its value given (empty for the options without one).
// Nonzero: exit at once with that code minus one.
int take(const std::string& name, const std::string& value, Options& options) {
  auto refuse = [](const std::string& why) {
    std::cerr << "tarq: " << why << "\n";
    return 3;
  };
  if (name == "help") {
    // Acts as soon as it is met, so what follows is not looked at: `--help --nonsense` shows the
    // help and exits with 0, while `--nonsense --help` is refused.
    std::cout << usage();
    return 1;
  }
  if (name == "version") {
    std::cout << "tarq " << TARQ_VERSION << "\n";
    return 1;
  }
  if (name == "messages")
    options.messages = true;
  else if (name == "run")
    options.run = value;
  else if (name == "recover")
    options.recover = true;
  else if (name == "save")
    options.saveRecovered = true;
  else if (name == "force")
    options.forceRecovered = true;
  else if (name == "as")
    options.recoverAs = value;
  else if (name == "dry-run")
    options.dryRun = true;
  else if (name == "session")
    options.session = value;
  else if (name == "trace")
    options.trace = value;
  else if (name == "module-name")
    options.moduleName = value;
  else if (name == "fail")
    options.faultRules.push_back(value);
  else if (name == "repeat") {
    if (!isRepeatCount(value)) return refuse("--repeat takes a count (1 or more) or *, not " + value);
    options.repeat = value;
  } else if (name == "jobs") {
    char* end = nullptr;
    unsigned long count = std::strtoul(value.c_str(), &end, 10);
    // A nonzero *end means something follows the digits, as in "4x". A number too big for strtoul
    // comes back as ULONG_MAX and fails the upper bound. The minus sign needs its own test because
    // strtoul takes one and wraps the result into an unsigned value.
    if (value.empty() || *end || count < 1 || count > 4096 || value[0] == '-')
      return refuse("--jobs takes a number from 1 to 4096, not " + value);
    options.jobs = static_cast<unsigned>(count);
  }
  return 0;
}

// GNU getopt_long: options anywhere among the files, `--opt value` or
// `--opt=value`, an unambiguous start of a name, and `--` before files
// that begin with '-'.
int parse(int argc, char** argv, Options& options) {
  // Kept in the order of kOptionRows, so the index getopt_long reports is also the row's index.
  // With a null flag and a 0 as the last field, every recognised option comes back as 0 and only
  // that index tells them apart.
  std::vector<option> longOptions;
  for (const OptionRow& row : kOptionRows)
    longOptions.push_back({row.name, *row.value ? required_argument : no_argument, nullptr, 0});
  // getopt_long finds the end of the array by this row of zeros.
  longOptions.push_back({nullptr, 0, nullptr, 0});
  opterr = 0;  // its messages are said here, in the help's words
  optind = 1;
  while (true) {
    int index = -1;
    // No short options are accepted. The leading colon makes a missing value come back as ':'
    // instead of '?', so it gets its own message.
    int got = getopt_long(argc, argv, ":", longOptions.data(), &index);
    if (got == -1) break;
    const char* given = argv[optind - 1];
    if (got == ':') {
      std::cerr << "tarq: " << given << " needs a value\n" << usage();
      return 3;
    }
    if (got != 0 || index < 0) {
      std::string word = given;
      std::size_t equals = word.find('=');
      // An unknown name and a value given to an option without one both come back as '?', so they
      // are told apart here. For `--help=yes`, equals is 6 and the 4 characters from 2 on match
      // the row "help". Testing for "--" first ensures equals is at least 2, so equals - 2 cannot
      // wrap.
      bool takesNone = equals != std::string::npos && word.starts_with("--") &&
                       std::any_of(std::begin(kOptionRows), std::end(kOptionRows), [&](const OptionRow& row) {
                         return !*row.value && word.compare(2, equals - 2, row.name) == 0;
                       });
      if (takesNone)
        std::cerr << "tarq: " << word.substr(0, equals) << " takes no value\n" << usage();
      else
        std::cerr << "tarq: unknown option " << given << "\n" << usage();
      return 3;
    }
    // Passes the row's full name, not the word typed: `--dry` reaches take() as "dry-run". optarg
    // is null for an option without a value.
    if (int stop = take(kOptionRows[index].name, optarg ? optarg : "", options)) return stop;
  }
  // By now getopt_long has moved the files behind the options, so whatever is left from optind on
  // is a file.
  for (int i = optind; i < argc; ++i) options.files.emplace_back(argv[i]);
  return 0;
}

// Switches the transcript off again before its file goes.
struct TraceGuard {
  std::ofstream file;
  // A destructor's body runs before the members are destroyed, so the transcript lets go of the
  // stream while it is still open.
  ~TraceGuard() { host::transcript().setStream(nullptr); }
};

}  // namespace

int main(int argc, char** argv) {
  ignoreFileSizeSignal();
  Options options;
  // The codes are one higher than the exit codes so that 0 can mean "go on": help and version give
  // 1 and exit with 0, a refused option gives 3 and exits with 2.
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
    std::cerr << "tarq: --jobs, --dry-run and --repeat go with --run\n" << usage();
    return 2;
  }
  // The batch returns from here with the fault rules already added, but before the trace, the
  // script and the recovery folder are set up; the options for those have no effect with --run.
  if (!options.run.empty())
    return runBatch({options.run, options.files, options.jobs, options.dryRun, "TQPATH", options.repeat}, std::cin,
                    std::cout, std::cerr, isatty(STDERR_FILENO));

  // Declared before the editor and so destroyed after it: host calls made while the editor is torn
  // down still reach the trace.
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
  // "-" reads standard input just as no --session does, but only an absent --session lets the
  // terminal editor start further down.
  if (!options.session.empty() && options.session != "-") {
    scriptFile.open(options.session);
    if (!scriptFile) {
      std::cerr << "tarq: cannot read the session script " << options.session << "\n";
      return 2;
    }
    script = &scriptFile;
    scriptName = options.session;
  }

  // Stays empty when there is no default path; the recovery code below is handed the optional
  // itself.
  std::optional<RecoveryFolder> recoveryFolder;
  if (auto path = RecoveryFolder::defaultPath()) recoveryFolder.emplace(*path);
  if ((options.saveRecovered || !options.recoverAs.empty()) && !options.recover) {
    std::cerr << "tarq: --save and --as go with --recover\n" << usage();
    return 2;
  }
  // --save without --recover has been refused just above, so past this test --force implies both.
  if (options.forceRecovered && !options.saveRecovered) {
    std::cerr << "tarq: --force goes with --recover FILE --save\n" << usage();
    return 2;
  }
  // The single argument here names a kept record, not a file to open, and the run ends without an
  // editor being made.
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
  // The lambda is there for its scope: `startup` is destroyed as soon as the first instance is
  // made, not at the end of main().
  Frame& first = [&editor]() -> Frame& {
    // Ctrl-C while the profile runs stops it as it stops any macro, before
    // the terminal editor takes the key over.
    StopKey startup(STDIN_FILENO);
    return editor.instance(1);
  }();
  editor.select(1);
  SessionScript session(editor, std::cout);
  for (const std::string& file : options.files) {
    // A negative result is a failure. The first file that cannot be opened ends the run, and those
    // after it are not tried.
    if (editor.runCommand(first, "tq " + file + " /asis") < 0) {
      for (const std::string& message : editor.takeMessages()) std::cerr << "tarq: " << text::visible(message) << "\n";
      return 2;
    }
  }
  // On a terminal without a script the user edits interactively.
  bool interactive = options.session.empty() && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  // Comes after the files are opened and before any editing or script line, so both start from the
  // text with the kept work put back.
  recovery::FileRecovery recovered(recoveryFolder,
                                   {options.recover, options.saveRecovered, options.forceRecovered, interactive});
  if (!recovered.offer(editor, journal, std::cerr)) return 2;
  if (interactive) {
    try {
      // Each call lists the macros anew from the search path as it is then.
      auto macroNames = [&editor] {
        std::vector<std::string> names;
        for (const auto& entry : macro::MacroLibrary(macro::searchPath(editor.settings().tqPath)).list())
          names.push_back(entry.name);
        return names;
      };
      // An interactive run ends here, so the journal's clearing and recovered.finish() below
      // belong to script runs alone.
      return runTerminalEditor(editor, first.handle(), macroNames, &journal);
    } catch (const std::runtime_error& error) {
      std::cerr << "tarq: " << error.what() << "\n";
      return 2;
    }
  }
  // Kept rather than returned at once, since the two steps below are due whether the script
  // succeeded or not.
  bool ran = session.run(*script, scriptName, std::cerr);
  // A script that ends has done with its documents; work put back from an
  // earlier editor stays kept unless it was saved.
  journal.clear();
  recovered.finish(std::cerr);
  // 1 stands for a script that failed; the refusals and failed openings above exit with 2.
  return ran ? 0 : 1;
}
