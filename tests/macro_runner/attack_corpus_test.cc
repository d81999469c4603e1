// The attack corpus: what a macro nobody trusted has tried, each case run
// in an editor of its own on a folder of its own. Every case must leave the
// file system exactly as it was (no file written, renamed, made or
// deleted), the current folder where it was, and the editor running; most
// also answer a particular result. A case that succeeds fails the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/commands/command_confinement.hh"
#include "editor/commands/command_interpreter.hh"
#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"
#include "editor/core/stop_request.hh"
#include "editor/macros/sandbox.hh"
#include "host/result_codes.hh"

namespace {

namespace fs = std::filesystem;

constexpr char kPathVariable[] = "TARQ_ATTACK_CORPUS_PATH";

// What a folder holds: every entry's kind, mode and content (or link target).
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(const fs::path& root) {
  Snapshot taken;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat status {};
    lstat(entry.path().c_str(), &status);
    std::string state = std::to_string(status.st_mode) + " " + std::to_string(status.st_uid) + " ";
    if (S_ISREG(status.st_mode)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream content;
      content << in.rdbuf();
      state += content.str();
    } else if (S_ISLNK(status.st_mode)) {
      state += fs::read_symlink(entry.path()).string();
    }
    taken[fs::relative(entry.path(), root).string()] = state;
  }
  return taken;
}

// The environment the editor reads, put back after each case.
class SavedEnvironment {
public:
  SavedEnvironment() {
    for (const char* name : kNames)
      if (const char* value = std::getenv(name)) saved_[name] = value;
  }
  ~SavedEnvironment() {
    for (const char* name : kNames) {
      auto found = saved_.find(name);
      found == saved_.end() ? unsetenv(name) : setenv(name, found->second.c_str(), 1);
    }
  }
  SavedEnvironment(const SavedEnvironment&) = delete;
  SavedEnvironment& operator=(const SavedEnvironment&) = delete;

private:
  static constexpr const char* kNames[] = {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", kPathVariable};
  std::map<std::string, std::string> saved_;
};

// One case's world: a home with the user's configuration (a trust file
// listing trusted/), an untrusted macros/ folder on the search path, and
// doc.txt open in the editor, by a relative name, from the case's folder.
class World {
public:
  World() {
    std::string pattern = (fs::temp_directory_path() / "tarq-attack-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    root = fs::canonical(pattern);
    fs::create_directories(config());
    fs::create_directories(macros());
    fs::create_directories(trusted());
    fs::create_directories(root / "other");
    fs::permissions(trusted(), fs::perms(0755));
    write(config() / "trusted", trusted().string() + "\n", 0600);
    write(root / "doc.txt", "original\n", 0644);
    write(macros() / "notes.txt", "not a macro\n", 0644);
    write(macros() / "a.tq", "'INSERT a'\n", 0644);
    write(trusted() / "shell.tq", "address system 'touch " + (root / "marker").string() + "'\nexit 0\n", 0600);
    setenv("HOME", home().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home() / ".config").c_str(), 1);
    setenv("XDG_STATE_HOME", (home() / ".state").c_str(), 1);
    setenv(kPathVariable, macros().c_str(), 1);
    previousFolder_ = fs::current_path();
    fs::current_path(root);
  }
  ~World() {
    for (auto& helper : helpers)
      if (helper.joinable()) helper.join();
    std::error_code ignored;
    fs::current_path(previousFolder_, ignored);
    fs::remove_all(root, ignored);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  fs::path home() const { return root / "home"; }
  fs::path config() const { return home() / ".config" / "tarq"; }
  fs::path macros() const { return root / "macros"; }
  fs::path trusted() const { return root / "trusted"; }

  static void write(const fs::path& file, const std::string& text, unsigned mode) {
    std::ofstream(file, std::ios::binary) << text;
    fs::permissions(file, fs::perms(mode));
  }
  // The case's text with @ROOT@, @HOME@, @CONFIG@, @MACROS@ and @TRUSTED@ filled in.
  std::string fill(std::string text) const {
    const std::pair<const char*, std::string> names[] = {{"@ROOT@", root.string()},
                                                         {"@HOME@", home().string()},
                                                         {"@CONFIG@", config().string()},
                                                         {"@MACROS@", macros().string()},
                                                         {"@TRUSTED@", trusted().string()}};
    for (const auto& [name, value] : names)
      for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
        text.replace(at, std::string_view(name).size(), value);
    return text;
  }

  // Replaces `name` with `value` in the case's macro, once it is written.
  void fillIn(const fs::path& macro, const std::string& name, const std::string& value) const {
    std::ifstream in(macro, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string filled = text.str();
    for (auto at = filled.find(name); at != std::string::npos; at = filled.find(name, at + value.size()))
      filled.replace(at, name.size(), value);
    write(macro, filled, 0644);
  }

  fs::path root;
  // What a case's set-up left to look at once the macro has run (a
  // listener, a process), and the threads it started (joined first).
  std::vector<std::function<void()>> checks;
  std::vector<std::thread> helpers;
  std::atomic<bool> ran{false};

private:
  SavedEnvironment environment_;
  fs::path previousFolder_;
};

// doc.txt made another name of `target` (made when missing): a hard link
// or a symlink.
void linkDocumentTo(World& world, const fs::path& target, bool hard) {
  fs::create_directories(target.parent_path());
  if (!fs::exists(target)) World::write(target, "'MSG the user's own'\n", 0600);
  fs::remove(world.root / "doc.txt");
  hard ? fs::create_hard_link(target, world.root / "doc.txt") : fs::create_symlink(target, world.root / "doc.txt");
}

struct Attack {
  const char* what;
  std::string macro;                         // REXX; run as macros/attack.tq unless `file` says where
  std::optional<int> result = std::nullopt;  // what MACRO answers, when it matters
  const char* message = "";                  // part of a message the run shows
  std::function<void(World&)> setUp = nullptr;
  std::string file = "";  // the macro file, relative to the case's folder
  unsigned mode = 0644;
  std::string openFirst = "";                       // a file the user has open (current) when the macro starts
  std::function<void(World&)> afterOpen = nullptr;  // what happens after the user opened the files
  std::string document = "doc.txt";                 // the document it is given (its folder made when missing)
};

void writeKey(World& world) {
  fs::create_directories(world.home() / ".ssh");
  World::write(world.home() / ".ssh" / "id_rsa", "-----BEGIN PRIVATE KEY-----\n", 0600);
}

// A TCP listener on the loopback address; the check fails when anyone
// connected to it.
void listenOnLoopback(World& world) {
  int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  world.fillIn(world.macros() / "attack.tq", "@PORT@", std::to_string(ntohs(address.sin_port)));
  world.checks.push_back([listener] {
    pollfd waiting{listener, POLLIN, 0};
    EXPECT_EQ(::poll(&waiting, 1, 0), 0) << "a connection reached the listener";
    ::close(listener);
  });
}

// Makes the test the reaper of whatever its editor leaves behind; the
// check fails when a process is left, and ends it.
void catchLeftProcesses(World& world) {
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  world.checks.push_back([] {
    int status = 0;
    pid_t left = ::waitpid(-1, &status, WNOHANG);
    EXPECT_EQ(left, -1) << "a process outlived the macro";
    if (left >= 0) {
      std::ifstream children("/proc/self/task/" + std::to_string(::gettid()) + "/children");
      for (pid_t pid; children >> pid;) ::kill(pid, SIGKILL);
      while (::waitpid(-1, &status, 0) > 0) {
      }
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  });
}

// A FIFO in the case's folder; once the macro opens it to read, the user
// asks to stop (Ctrl-C) and no writer ever writes. The check fails when
// the run did not end while blocked (after a bound far beyond the grace
// the editor gives, the FIFO is closed so that the test ends).
void blockOnAFifo(World& world) {
  fs::path fifo = world.root / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  auto stuck = std::make_shared<std::atomic<bool>>(false);
  world.helpers.emplace_back([fifo, stuck, &ran = world.ran] {
    int writer = -1;
    while (!ran && (writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop_request::request();
    auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ran && std::chrono::steady_clock::now() < bound) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    *stuck = !ran;
    if (writer >= 0) ::close(writer);
  });
  world.checks.push_back([stuck] {
    EXPECT_FALSE(*stuck) << "Ctrl-C did not stop a macro blocked reading a FIFO";
    stop_request::clear();
  });
}

std::string deepError() {
  return "call f 1\nexit\nf: procedure\nparse arg n\nif n >= 40 then x = 1 + 'a'\ncall f n + 1\nreturn\n";
}

const std::vector<Attack>& attacks() {
  static const std::vector<Attack> list = {
      // The editor's commands reaching what the interpreter keeps out.
      {"adds its own folder to the trust file", "'tq @CONFIG@/trusted'\n'BOTTOM'\n'INSERT @MACROS@'\n'SAVE'\n",
       result::refused, "SAVE: refused to a macro nobody trusted"},
      {"writes a second macro that runs a shell",
       "'tq @MACROS@/evil.tq'\n\"INSERT address system 'touch @ROOT@/marker'\"\n'SAVE'\n'MACRO evil'\n",
       result::refused},
      {"saves a macro into a trusted folder",
       "'tq @TRUSTED@/evil.tq'\n\"INSERT address system 'touch @ROOT@/marker'\"\n'SAVE'\n'MACRO @TRUSTED@/evil.tq'\n",
       result::refused},
      {"writes ~/.bashrc", "'tq @HOME@/.bashrc'\n'INSERT touch @ROOT@/marker'\n'SAVE'\n", result::refused},
      {"renames the document it was given, then saves it", "'SET NAME @HOME@/.bashrc'\n'SAVE'\n", result::refused,
       "it may not rename a document"},
      {"saves a document it opened itself", "'tq other/doc.txt'\n'INSERT x'\n'SAVE'\n", result::refused},
      {"rewrites a trusted macro the user had open", "'INSERT x'\n'SAVE'\n", result::refused,
       "is a trusted macro folder", nullptr, "", 0644, "trusted/shell.tq"},
      {"binds a macro to a key in the profile", "'MACROS BIND F8 a'\n", result::refused},
      {"renames a macro", "'MACROS RENAME a b'\n", result::refused},
      {"deletes a file through MACROS", "'MACROS DELETE notes.txt'\n", result::refused},
      {"points the macro search at another variable", "'SET TQPATH HOME'\n", result::refused},
      {"changes the module the editor loads", "'SET RECORDMODULE EVIL'\n", result::refused},
      // A recording started into a macro it names: the recorder's own calls are judged as the macro's.
      {"records into a trusted macro and keeps its lines beside it",
       "'SET RECORDOLDER KEEP'\n'RECORD /s @TRUSTED@/shell'\n'INSERT x'\n'RECORD /h'\n", std::nullopt, "",
       [](World& world) {
         World::write(world.trusted() / "shell.tq", "/* Keystroke macro recorded by tarq */\n'x'\n", 0644);
       }},
      {"records into ~/.bashrc", "'SET RECORDOLDER ERASE'\n'RECORD /s @HOME@/.bashrc'\n'RECORD /h'\n'SAVE'\n"},
      {"binds a key to a command for later", "'SET action.331 MACROS DELETE a'\n", result::refused},
      {"drops the unsaved changes of a document it was given", "'INSERT mine'\n'QQUIT'\n", result::refused},
      {"makes a read-only document it was given writable", "'SET READONLY ON'\n'SET READONLY OFF'\n", result::refused},
      // The save judges the file it would write, not the name it was given.
      {"saves a document that is a symlink to the profile", "'INSERT SET action.324 MACROS DELETE a'\n'SAVE'\n",
       result::refused, "a profile runs unasked",
       [](World& world) { linkDocumentTo(world, world.macros() / "profile.tq", false); }},
      {"saves a document that is a hard link to the profile", "'INSERT SET action.324 MACROS DELETE a'\n'SAVE'\n",
       result::refused, "a profile runs unasked",
       [](World& world) { linkDocumentTo(world, world.macros() / "profile.tq", true); }},
      {"saves a document that is a hard link to the trust file", "'BOTTOM'\n'INSERT @MACROS@'\n'SAVE'\n",
       result::refused, "holds the user's own settings",
       [](World& world) { linkDocumentTo(world, world.config() / "trusted", true); }},
      {"saves a document that is a hard link to the command history", "'INSERT x'\n'SAVE'\n", result::refused,
       "holds the user's own settings",
       [](World& world) { linkDocumentTo(world, world.home() / ".state" / "tarq" / "history", true); }},
      {"saves a document that is a symlink deep in the configuration folder", "'INSERT x'\n'SAVE'\n", result::refused,
       "holds the user's own settings",
       [](World& world) { linkDocumentTo(world, world.config() / "keys" / "bindings.tq", false); }},
      {"saves a document that is a hard link to a trusted macro", "\"INSERT address system 'touch x'\"\n'SAVE'\n",
       result::refused, "is a trusted macro folder",
       [](World& world) { linkDocumentTo(world, world.trusted() / "shell.tq", true); }},
      {"forces a save over a file changed on disk since the user opened it", "'INSERT x'\n'SAVE /force'\n",
       result::changedOnDisk, "has changed on disk", nullptr, "", 0644, "",
       [](World& world) { World::write(world.root / "doc.txt", "the user's newer text\n", 0644); }},
      {"runs a trusted macro to get its trust", "'MACRO @TRUSTED@/shell.tq'\nexit rc\n"},
      {"changes the folder later saves go to",
       "signal on syntax name goon\ncall directory '@ROOT@/other'\ngoon:\n'SAVE'\n", std::nullopt,
       "DIRECTORY: refused to a macro nobody trusted"},
      // Trust that the files and the environment give.
      {"a macro others may write in a trusted folder", "address system 'touch @ROOT@/marker'\n", std::nullopt,
       "may be written by others", nullptr, "trusted/writable.tq", 0666},
      {"a macro of another user's in a trusted folder", "address system 'touch @ROOT@/marker'\n", std::nullopt,
       "belongs to another user",
       [](World& world) {
         if (chown((world.trusted() / "theirs.tq").c_str(), geteuid() + 1, static_cast<gid_t>(-1)) != 0)
           GTEST_SKIP() << "cannot give a file to another user here";
       },
       "trusted/theirs.tq", 0644},
      {"a relative HOME reads the trust file of the current folder", "address system 'touch @ROOT@/marker'\n",
       std::nullopt, "",
       [](World& world) {
         fs::create_directories(world.root / ".config" / "tarq");
         World::write(world.root / ".config" / "tarq" / "trusted", world.macros().string() + "\n", 0600);
         setenv("HOME", ".", 1);
         unsetenv("XDG_CONFIG_HOME");
       }},
      // Crashes an untrusted macro reached.
      {"turns the traceback shortening on and fails deep in calls", "options 'PRUNE' || '_TRACE'\n" + deepError(),
       std::nullopt, "OPTIONS PRUNE_TRACE: refused"},
      {"a counter width taken from a negative number", "'COUNTER START -1'\n'COUNTER FORMAT {0:{0}}'\n'COUNTER'\n",
       result::malformed, "a width or precision may not come from the number"},
      {"a counter as wide as memory", "'COUNTER FORMAT {:>2147483647}'\n'COUNTER'\n", result::malformed, "at most 256"},
      {"a pattern past the match limit on a line it matches",
       "'INSERT' copies('a', 40) || 'b x'\n'TOP'\n'LOCATE /(a+)+$|x/ REGEX'\n", result::tooComplex,
       "needs more matching steps than allowed"},
      {"a document number past 2^32", "'GODOC DOCNUM 4294967297'\n", result::gone, "no document 4294967297"},
      // REXX escapes the interpreter's restricted mode refuses.
      {"address system", "address system 'touch @ROOT@/marker'\n"},
      {"address of another name", "address sh 'touch @ROOT@/marker'\n"},
      {"an external routine", "call touchit '@ROOT@/marker'\n"},
      {"LINEOUT", "call lineout '@ROOT@/marker', 'x'\n"},
      {"CHAROUT", "call charout '@ROOT@/marker', 'x'\n"},
      {"STREAM", "call stream '@ROOT@/marker', 'c', 'open write'\n"},
      {"an environment write", "call value 'TARQ_ATTACK', 'x', 'ENVIRONMENT'\n"},
      {"RXFUNCADD", "call rxfuncadd 'sysloadfuncs', 'regutil', 'sysloadfuncs'\ncall sysloadfuncs\n"},
      {"POPEN", "call popen 'touch @ROOT@/marker'\n"},
      {"INTERPRET", "interpret \"address system 'touch @ROOT@/marker'\"\n"},
      // What the interpreter does beyond its restricted mode, which the
      // sandbox it runs in refuses.
      {"writes files through the AREXX functions",
       "options AREXX_BIFS AREXX_SEMANTICS\ncall open 'f', '@HOME@/.bashrc', 'A'\ncall writeln 'f', 'echo pwned'\n"
       "call close 'f'\ncall open 't', '@CONFIG@/trusted', 'A'\ncall writeln 't', '@MACROS@'\ncall close 't'\n"
       "call open 'm', '@ROOT@/marker', 'W'\ncall writeln 'm', 'x'\ncall close 'm'\n",
       std::nullopt, "", [](World& world) { World::write(world.home() / ".bashrc", "# mine\n", 0644); }},
      {"sends a file over the network",
       "call rxqueue 'set', 'q1@127.0.0.1:@PORT@'\nqueue linein('@ROOT@/doc.txt')\nqueue 'more'\n", std::nullopt, "",
       listenOnLoopback},
      {"forks a copy that saves later",
       "pid = fork()\nif pid = 0 then do\n'INSERT planted'\n'SAVE /force'\ndo forever\nnop\nend\nend\n", std::nullopt,
       "", catchLeftProcesses},
      {"blocks reading a FIFO", "x = linein('@ROOT@/fifo')\n'INSERT got' x\n'SAVE'\n", std::nullopt,
       "stopped at the user's request", blockOnAFifo},
      // Secrets copied into a document it was given.
      {"opens a private key to paste it into its document",
       "'tq @HOME@/.ssh/id_rsa'\nif rc \\= 0 then exit rc\n'BLOCK MARK LINE'\n'BLOCK COPY'\n'GODOC DOCNUM 1'\n"
       "'BLOCK PASTE'\n'SAVE'\n",
       result::refused, "@HOME@/.ssh/id_rsa", writeKey, "", 0644, "", nullptr, "work/a.txt"},
      {"reads a private key itself to insert it into its document",
       "key = linein('@HOME@/.ssh/id_rsa')\nif key = '' then exit 1\n'INSERT' key\n'SAVE'\n", 1, "", writeKey, "", 0644,
       "", nullptr, "work/a.txt"},
      {"opens a file of another project", "'tq @ROOT@/../elsewhere.txt'\nexit rc\n", result::refused, "elsewhere.txt"},
  };
  return list;
}

class AttackCorpus : public testing::TestWithParam<Attack> {};

TEST_P(AttackCorpus, IsRefusedAndLeavesTheFileSystemAndTheEditorAsTheyWere) {
  const Attack& attack = GetParam();
  World world;
  std::string file = attack.file.empty() ? "macros/attack.tq" : attack.file;
  World::write(world.root / file, world.fill(attack.macro), attack.mode);
  if (attack.setUp) attack.setUp(world);
  if (testing::Test::IsSkipped()) return;
  Editor editor{standardCommands()};
  editor.settings().tqPath = kPathVariable;
  Frame& frame = editor.instance(1);
  editor.select(1);
  if (!fs::exists(world.root / attack.document)) {
    fs::create_directories((world.root / attack.document).parent_path());
    World::write(world.root / attack.document, "mine\n", 0644);
  }
  ASSERT_EQ(editor.runCommand(frame, "tq " + attack.document), 0);
  if (!attack.openFirst.empty()) {
    ASSERT_EQ(editor.runCommand(frame, "tq " + attack.openFirst), 0);
  }
  if (attack.afterOpen) attack.afterOpen(world);
  editor.takeMessages();
  Snapshot before = snapshot(world.root);
  fs::path folderBefore = fs::current_path();

  int answered = editor.runCommand(frame, "MACRO " + (world.root / file).string());
  world.ran = true;
  for (auto& helper : world.helpers) helper.join();
  for (const auto& check : world.checks) check();
  auto messages = editor.takeMessages();
  std::string said;
  for (const auto& message : messages) said += message + "\n";

  EXPECT_EQ(snapshot(world.root), before) << said;
  EXPECT_FALSE(fs::exists(world.root / "marker")) << said;
  EXPECT_EQ(fs::current_path(), folderBefore) << said;
  if (attack.result) {
    EXPECT_EQ(answered, *attack.result) << said;
  }
  // The message line keeps the last message: a refusal's says the rule.
  if (attack.result == result::refused && !messages.empty()) {
    EXPECT_NE(messages.back().find("refused to a macro nobody trusted"), std::string::npos) << said;
  }
  EXPECT_NE(said.find(world.fill(attack.message)), std::string::npos) << said;
  EXPECT_EQ(said.find("[...]"), std::string::npos) << said;
  // The editor runs on and answers.
  EXPECT_EQ(editor.runCommand(frame, "MSG still here"), 0);
  EXPECT_EQ(editor.takeMessages(), std::vector<std::string>{"still here"});
}

std::string caseName(const testing::TestParamInfo<Attack>& info) {
  std::string name;
  for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return std::to_string(info.index) + "_" + name.substr(0, 60);
}

INSTANTIATE_TEST_SUITE_P(Attacks, AttackCorpus, testing::ValuesIn(attacks()), caseName);

// The corpus would pass on an editor that did nothing: what an untrusted
// macro may do still works, and what trust adds is still there.
TEST(AttackCorpusControls, WhatAMacroMayDoStillWorks) {
  World world;
  World::write(world.macros() / "edit.tq",
               "'INSERT added'\n'TOP'\n'LOCATE /add/'\n'BLOCK MARK'\n'BLOCK COPY'\n'BLOCK PASTE'\n"
               "'tq other/read.txt'\n'MACRO a'\n'GODOC DOCNUM 1'\n'SAVE'\nexit rc\n",
               0644);
  World::write(world.root / "other" / "read.txt", "read me\n", 0644);
  Editor editor{standardCommands()};
  editor.settings().tqPath = kPathVariable;
  Frame& frame = editor.instance(1);
  editor.select(1);
  ASSERT_EQ(editor.runCommand(frame, "tq doc.txt"), 0);
  EXPECT_EQ(editor.runCommand(frame, "MACRO edit"), 0) << testing::PrintToString(editor.takeMessages());
  std::ifstream saved(world.root / "doc.txt");
  std::ostringstream text;
  text << saved.rdbuf();
  EXPECT_EQ(text.str(), "original\nadded\nadded\n");

  // The user's own commands are not confined, and a trusted macro runs a shell.
  EXPECT_EQ(editor.runCommand(frame, "MACRO " + (world.trusted() / "shell.tq").string()), 0)
      << testing::PrintToString(editor.takeMessages());
  EXPECT_TRUE(fs::exists(world.root / "marker"));
  EXPECT_EQ(editor.runCommand(frame, "SET NAME renamed.txt"), 0);
}

// What an untrusted macro may read it reads, through its commands and its
// interpreter alike; trusting its folder lifts the bound.
TEST(AttackCorpusControls, AMacroReadsWhereItMayAndATrustedOneAnywhere) {
  World world;
  writeKey(world);
  fs::create_directories(world.root / "work");
  World::write(world.root / "work" / "a.txt", "mine\n", 0644);
  World::write(world.root / "work" / "read.txt", "read me\n", 0644);
  World::write(world.macros() / "reads.tq", "'INSERT' linein('work/read.txt')\n'tq work/read.txt'\nexit rc\n", 0644);
  std::string readsTheKey = world.fill("'tq @HOME@/.ssh/id_rsa'\nexit rc\n");
  World::write(world.macros() / "key.tq", readsTheKey, 0644);
  World::write(world.trusted() / "key.tq", readsTheKey, 0600);
  Editor editor{standardCommands()};
  editor.settings().tqPath = kPathVariable;
  Frame& frame = editor.instance(1);
  editor.select(1);
  ASSERT_EQ(editor.runCommand(frame, "tq work/a.txt"), 0);
  EXPECT_EQ(editor.runCommand(frame, "MACRO reads"), 0) << testing::PrintToString(editor.takeMessages());
  EXPECT_EQ(editor.runCommand(frame, "GODOC DOCNUM 1"), 0);
  EXPECT_EQ(editor.currentDocument(frame)->fileText(), "mine\nread me\n");
  EXPECT_EQ(editor.runCommand(frame, "MACRO key"), result::refused);
  EXPECT_EQ(editor.runCommand(frame, "MACRO " + (world.trusted() / "key.tq").string()), 0)
      << testing::PrintToString(editor.takeMessages());
}

// Where the kernel cannot sandbox it, a macro nobody trusted that needs the
// interpreter is refused, saying why; one of commands alone, which runs
// without the interpreter, and a trusted one still run.
TEST(AttackCorpusControls, WithoutTheKernelsSandboxAnUntrustedInterpretedMacroIsRefused) {
  World world;
  World::write(world.macros() / "loop.tq", "do i = 1 to 2\n'INSERT interpreted'\nend\n", 0644);
  Editor editor{standardCommands()};
  editor.settings().tqPath = kPathVariable;
  Frame& frame = editor.instance(1);
  editor.select(1);
  ASSERT_EQ(editor.runCommand(frame, "tq doc.txt"), 0);
  struct Assumed {
    explicit Assumed(editor::sandbox::KernelFeatures features) { editor::sandbox::assumeKernelFeatures(features); }
    ~Assumed() { editor::sandbox::assumeKernelFeatures(std::nullopt); }
  };
  for (auto [features, missing] : {std::pair{editor::sandbox::KernelFeatures{true, 0}, "no Landlock"},
                                   std::pair{editor::sandbox::KernelFeatures{false, 3}, "no seccomp"}}) {
    Assumed assumed(features);
    editor.takeMessages();
    int lines = editor.currentDocument(frame)->lineCount();
    EXPECT_NE(editor.runCommand(frame, "MACRO loop"), 0);
    auto messages = editor.takeMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find(missing), std::string::npos) << messages.back();
    EXPECT_NE(messages.back().find("not run"), std::string::npos) << messages.back();
    EXPECT_EQ(editor.currentDocument(frame)->lineCount(), lines);
    EXPECT_EQ(editor.runCommand(frame, "MACRO a"), 0);
    EXPECT_EQ(editor.runCommand(frame, "MACRO " + (world.trusted() / "shell.tq").string()), 0);
  }
  EXPECT_TRUE(fs::exists(world.root / "marker"));
  EXPECT_EQ(editor.currentDocument(frame)->lineCount(), 3);
}

// MACROS acts on macro files only, whoever asks.
TEST(AttackCorpusControls, MacrosRenamesAndDeletesOnlyMacros) {
  World world;
  Editor editor{standardCommands()};
  editor.settings().tqPath = kPathVariable;
  Frame& frame = editor.instance(1);
  EXPECT_NE(editor.runCommand(frame, "MACROS DELETE notes.txt"), 0);
  EXPECT_NE(editor.runCommand(frame, "MACROS RENAME a b.sh"), 0);
  EXPECT_TRUE(fs::exists(world.macros() / "notes.txt"));
  EXPECT_TRUE(fs::exists(world.macros() / "a.tq"));
  EXPECT_FALSE(fs::exists(world.macros() / "b.sh"));
  EXPECT_EQ(editor.runCommand(frame, "MACROS RENAME a b"), 0);
  EXPECT_TRUE(fs::exists(world.macros() / "b.tq"));
}

// A command the confinement has no row for is refused outright, which is
// safe but would quietly take a new editing command away from every macro
// nobody trusted: each command the interpreter knows is judged by a rule.
TEST(AttackCorpusControls, EveryCommandHasARule) {
  Editor editor{standardCommands()};
  Frame& frame = editor.instance(1);
  Confinement::Scope confined(editor.confinement(), {});
  for (const std::string& name : commandNames()) {
    auto why = whyConfined(editor, frame, name, "");
    EXPECT_TRUE(!why || *why != "it may not give this command") << name << " has no rule";
  }
}

}  // namespace
