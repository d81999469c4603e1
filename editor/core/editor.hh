// Editor: the host editor of one process. It holds the ring of open
// documents and the editor instances with their views, runs commands and
// keystrokes in an instance (which is then the current one, for the calls
// the recorder module makes without naming an instance), and is what the
// host interface forwards to. What commands and front ends share beside
// that (prompts, progress reports, help sections, the clipboard, the undo
// journal, the confinement, the settings) lives in small classes of its
// own that the editor holds and hands out.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/action_journal.hh"
#include "editor/core/command_set.hh"
#include "editor/core/confinement.hh"
#include "editor/core/editor_settings.hh"
#include "editor/core/entered_commands.hh"
#include "editor/core/frame.hh"
#include "editor/core/help_sections.hh"
#include "editor/core/key_primitives.hh"
#include "editor/core/progress_reports.hh"
#include "editor/core/prompts.hh"
#include "editor/core/replay.hh"
#include "editor/core/stepping.hh"
#include "editor/core/user_runs.hh"
#include "editor/keys/key.hh"
#include "editor/model/clipboard.hh"
#include "editor/model/document.hh"
#include "host/editor_interface.hh"
#include "host/module_loader.hh"
#include "host/recorder_module.hh"

class Editor final : public host::EditorServices {
public:
  // Commands, key functions and parameters go to `commands`, which outlives the editor.
  explicit Editor(CommandSet& commands);
  CommandSet& commands() { return commands_; }
  ~Editor() override;
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // Instances, each with its views. `instance` creates the instance when it does not exist.
  Frame& instance(InstanceHandle handle);
  Frame* findInstance(InstanceHandle handle);
  std::vector<InstanceHandle> instanceHandles() const;
  // Makes the unload call and closes; deferred while the instance is busy.
  void closeInstance(InstanceHandle handle);
  // The instance a call without an instance acts on: the one whose work is
  // running, else the one the user selected last.
  Frame* current();
  void select(InstanceHandle handle) { selected_ = handle; }

  // Documents.
  const std::vector<std::shared_ptr<Document>>& documents() const { return documents_; }
  std::shared_ptr<Document> document(int number) const;
  std::shared_ptr<Document> documentNamed(std::string_view name) const;
  // The document commands of the instance act on (null when none).
  std::shared_ptr<Document> currentDocument(Frame& frame) const;
  // Opens the file (or makes it current when open) in the focused view; 0, or negative with a message.
  int openDocument(Frame& frame, const std::string& name);
  // A new unnamed document in the focused view.
  Document& newDocument(Frame& frame);
  void closeDocument(int number);
  // The focused view shows the document (or the view that shows it gets the focus).
  void showInFocus(Frame& frame, int number);

  // What the user does in an instance, each one action.
  int runCommand(Frame& frame, std::string_view line);
  // Delivers the keystroke to the instance's client window.
  void pressKey(Frame& frame, Key key, std::string_view characterText);
  // A command line the user ran from the command line or a prompt: delivered
  // as the command-line key, so that a recorder queues it and records its
  // text as one action. A playback stops at one that fails. Gives its result.
  int enterCommand(Frame& frame, std::string_view line);
  // A mouse click at a place of the document: the Click key, its event
  // carrying the line and column, so a playback clicks the same place.
  void pressClick(Frame& frame, std::size_t line, std::size_t column);
  // Selects a menu item in the focused view; false and a message when it is inactive.
  bool selectMenu(Frame& frame, std::size_t item);
  // RECORD: loads the module on first use and makes the instance's load call first.
  int runRecorder(Frame& frame, std::string_view parameters);
  bool moduleLoaded() const { return entry_ != nullptr; }
  // The message line: what the actions report, kept until a front end takes it.
  void message(std::string text) { messages_.push_back(std::move(text)); }
  std::vector<std::string> takeMessages();
  std::size_t messageCount() const { return messages_.size(); }
  // The newest message given after the first `count`, taken off the line
  // (a command that fails inside another gives its reason to that one's message).
  std::optional<std::string> takeNewestMessageAfter(std::size_t count) {
    if (messages_.size() <= count) return std::nullopt;
    std::string newest = std::move(messages_.back());
    messages_.pop_back();
    return newest;
  }

  // host::EditorServices: the recorder module's calls, in the current instance.
  int command(std::string_view commandLine) override;
  int call(std::string_view command, std::string_view parameter) override;
  int setText(std::string_view text) override;
  WindowHandle clientWindow(InstanceHandle instance) override;
  std::optional<std::string> parameter(InstanceHandle instance, std::string_view name) override;
  int setParameter(std::string_view name, std::string_view value) override;

  // What commands and front ends share, one class each.
  // Process-wide settings.
  EditorSettings& settings() { return settings_; }
  // Where undo steps begin and end (UNDO, REDO, REPEAT).
  ActionJournal& journal() { return journal_; }
  // What BLOCK COPY and CUT put aside and BLOCK PASTE inserts: one for the process.
  Clipboard& clipboard() { return clipboard_; }
  // Set while a macro nobody trusted runs: what its commands may do.
  Confinement& confinement() { return confinement_; }
  // How commands ask the user (a session's queued answers, else the terminal).
  Prompts& prompts() { return prompts_; }
  // Where long runs report how far they have got.
  ProgressReports& progress() { return progress_; }
  // What a front end adds to HELP.
  HelpSections& helpSections() { return helpSections_; }
  // The runs the user starts: the last one, and the one going on.
  UserRuns& runs() { return runs_; }
  // The last command line the user entered (enterCommand); empty before the first.
  std::string lastCommandLine() const { return enteredCommands_.lastEntered(); }
  // The command line the command-line key's event numbers; nullptr for none.
  const std::string* enteredLine(std::uint32_t number) const { return enteredCommands_.line(number); }
  // A run the user steps through (STEP), and who asks at each step.
  Stepping& stepping() { return stepping_; }

private:
  // Marks the instance busy and current for as long as it lives.
  class Scope;
  // Like findInstance, but a closing instance answers too: its parameters
  // and client window stay readable until its unload call returns.
  Frame* answeringInstance(InstanceHandle handle);
  // Runs one action of the user in its scope. Running out of memory in it
  // does not end the editor: what it changed is undone and the user told.
  // `what` and `subject` name the action for the out-of-memory message
  // (put together only then: a macro runs a command line per command).
  template <typename Work>
  int userAction(Frame& frame, std::string_view what, std::string_view subject, const Work& work);
  bool onEvent(InstanceHandle handle, const IEvent& event);
  void onKey(Frame& frame, const IKeyboardEvent& event);
  // Gives the function's result.
  int keyFunction(Frame& frame, Key key, const std::string& text);
  // The command-line key: runs the command its event names.
  void onCommandKey(Frame& frame, const IKeyboardEvent& event);
  void finishClose(Frame& frame);
  int callModule(Frame& frame, std::uint16_t type, std::string_view parameters);

  CommandSet& commands_;
  host::ModuleHandle module_;
  LScompCallFunction entry_ = nullptr;
  EditorSettings settings_;
  std::vector<std::shared_ptr<Document>> documents_;
  ActionJournal journal_{documents_};
  int nextDocument_ = 1;
  std::map<InstanceHandle, std::shared_ptr<Frame>> frames_;
  std::vector<Frame*> running_;  // innermost last
  InstanceHandle selected_ = 0;
  std::vector<std::string> messages_;
  EnteredCommands enteredCommands_;
  int enteredResult_ = 0;  // what the command-line key's command gave
  Replay replay_;
  Clipboard clipboard_;
  Confinement confinement_;
  Prompts prompts_;
  ProgressReports progress_;
  HelpSections helpSections_;
  UserRuns runs_;
  Stepping stepping_;
  KeyPrimitives keyPrimitives_{commands_};
};
