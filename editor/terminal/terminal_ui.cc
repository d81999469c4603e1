// The terminal editor: TerminalUi composes the terminal's pieces (input,
// the screen, the menus, the prompts and questions) and runs the loop that
// reads an input, hands it to the piece or the editor it is for, and draws
// the screen again.
#include "editor/terminal/terminal_ui.hh"

#include <curses.h>

#include <string>
#include <vector>

#include "editor/core/editor.hh"
#include "editor/terminal/command_line_input.hh"
#include "editor/terminal/document_label.hh"
#include "editor/terminal/document_moves.hh"
#include "editor/terminal/find_prompts.hh"
#include "editor/terminal/key_actions.hh"
#include "editor/terminal/line_prompt.hh"
#include "editor/terminal/macros_menu.hh"
#include "editor/terminal/menu_bar.hh"
#include "editor/terminal/messages.hh"
#include "editor/terminal/questions.hh"
#include "editor/terminal/recorder_menu.hh"
#include "editor/terminal/recovery_offer.hh"
#include "editor/terminal/screen_painter.hh"
#include "editor/terminal/step_prompt.hh"
#include "editor/terminal/terminal_help.hh"
#include "editor/terminal/terminal_input.hh"
#include "editor/terminal/terminal_instance.hh"
#include "editor/terminal/terminal_menus.hh"
#include "editor/terminal/text_area.hh"
#include "editor/text/strings.hh"

namespace {

class TerminalUi {
public:
  TerminalUi(Editor& editor, InstanceHandle handle, NameList macroNames, RecoveryJournal* journal);
  ~TerminalUi();
  TerminalUi(const TerminalUi&) = delete;
  TerminalUi& operator=(const TerminalUi&) = delete;

  int run();

private:
  // Until the user leaves or the editor must end.
  void loop();
  // Nonzero when a signal, the terminal's end or lack of memory ends the
  // editor: its exit status.
  int abruptEnd() const;
  void handle(const Input& input);
  // Enter in a list the editor made (the macros) runs what the cursor's line names.
  bool enterOnList(Frame& frame, const Input& input);
  // F3 as bound by default: on a document with unsaved changes it asks
  // first, as leaving does. False when the key is not that.
  bool closeOnKey(Frame& frame, const Input& input);
  // An editor key: what the command it runs says is headed by the key's
  // name, as the user pressed it, not by the command's.
  void pressKey(Frame& frame, const Input& input);
  // Closes the current document, asking first when it has unsaved changes;
  // what the answer runs is entered, so a recording holds it as it would F3.
  void closeDocument();
  void click(Frame& frame, int row, int column);
  // Called from inside a long run: the screen as it is now, the progress on the message line.
  void showProgress(const std::string& text);
  void drawNow();
  // A query point's e: the user edits as usual, in the middle of the run,
  // until A-Q goes on with it; what would leave the run's document or the
  // editor waits until the run is over.
  void editByHand(std::string_view note);

  Editor& editor_;
  TerminalInstance instance_;
  TerminalInput input_;
  MessageLine message_;
  // Every question answered by one key waits for that key, never for a tick.
  OneKeyPrompt oneKey_{[this] { return input_.readTicking(); }, [this] { drawNow(); },
                       [this] { return abruptEnd() != 0; }};
  RecoveryOffer recovery_;
  CommandLineInput commandLine_;
  TextArea textArea_{editor_};
  ScreenPainter painter_{instance_, textArea_, message_, commandLine_.line()};
  LinePrompt prompt_;
  FindPrompts find_{instance_, prompt_, message_};
  Questions questions_{editor_, oneKey_, message_, input_.stopKey()};
  StepPrompt steps_{editor_, oneKey_, prompt_, painter_, message_, input_.stopKey()};
  DocumentMoves moves_{instance_, message_};
  RecorderMenu recorderMenu_{instance_, prompt_, oneKey_, input_.stopKey(), message_};
  MacrosMenu macrosMenu_{instance_, prompt_, oneKey_, input_.stopKey(), message_};
  TerminalMenus menus_{instance_,
                       recorderMenu_,
                       macrosMenu_,
                       moves_,
                       prompt_,
                       [this] { exitAsked_ = true; },
                       [this] { closeDocument(); }};
  MenuBar menuBar_{input_, [this] { painter_.draw(); }, [this] { return menus_.all(); }};
  // The handlers of the terminal's own keys.
  KeyActions actions_{{instance_, message_, menuBar_, moves_, find_, [this] { exitAsked_ = true; }}};
  bool exitAsked_ = false;
  bool outOfMemory_ = false;
};

TerminalUi::TerminalUi(Editor& editor, InstanceHandle handle, NameList macroNames, RecoveryJournal* journal)
    : editor_(editor),
      instance_(editor, handle),
      input_([this] { recovery_.keep(false); }),
      recovery_(editor, journal, oneKey_, message_),
      commandLine_(editor, message_, macroNames),
      prompt_(editor_, input_, painter_, message_, std::move(macroNames)) {
  editor_.prompts().setLineReader([this](Frame& frame, std::string_view initial, std::size_t limit) {
    return prompt_.readLine(frame, initial, limit);
  });
  editor_.prompts().setKeyReader([this](Frame&, std::string_view question, std::string_view choices) {
    return std::optional<char>(questions_.askLetter(question, choices));
  });
  editor_.prompts().setConflictAsker([this](Frame&, const Document& document, FileStore::Write why) {
    return questions_.askAboutConflict(document, why);
  });
  editor_.prompts().setHandEditor([this](Frame&, std::string_view note) { editByHand(note); });
  editor_.progress().setReporter([this](const std::string& text) { showProgress(text); });
  // The help says what this terminal binds: its keys and its menus as drawn.
  editor_.helpSections().set(terminalKeyHelp());
  editor_.helpSections().set(menuHelp(menus_.all(false)));
}

TerminalUi::~TerminalUi() {
  editor_.prompts().setLineReader(nullptr);
  editor_.prompts().setKeyReader(nullptr);
  editor_.prompts().setConflictAsker(nullptr);
  editor_.prompts().setHandEditor(nullptr);
  editor_.progress().setReporter(nullptr);
}

int TerminalUi::run() {
  editor_.select(instance_.handle());
  try {
    recovery_.offerForNewDocuments();
    loop();
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
  }
  // The work not saved stays for recovery when the end was not the user's.
  if (int status = abruptEnd()) {
    recovery_.keep(true);
    return status;
  }
  recovery_.clear();
  if (instance_.frame()) editor_.closeInstance(instance_.handle());
  editor_.takeMessages();
  return 0;
}

void TerminalUi::loop() {
  bool redraw = true;
  while (!abruptEnd()) {
    message_.collect(editor_);
    if (!instance_.frame()) {
      // A command closed the instance: leave, or go on in a fresh one.
      if (questions_.confirmExit()) break;
      editor_.instance(instance_.handle());
      editor_.select(instance_.handle());
      continue;
    }
    if (redraw) drawNow();
    editor_.helpSections().setWidth(static_cast<std::size_t>(std::max(COLS - 1, 0)));
    Input input = input_.read();
    if (input.kind == Input::Kind::none) {
      // A quiet tick of the read's timeout: only the recovery journal has
      // work, and the screen is redrawn only when it has something to say.
      std::string shown = message_.text();
      recovery_.keep(false);
      redraw = message_.text() != shown;
      continue;
    }
    redraw = true;
    // A message stays until the user's next key.
    if (input.kind != Input::Kind::resize) message_.clear();
    RecorderMenu::Before before = recorderMenu_.before();
    {
      StopKey::Run running(input_.stopKey());
      handle(input);
    }
    recorderMenu_.sayWhereTheMacroGoes(before);
    recovery_.offerForNewDocuments();
    message_.endRun();
    if (exitAsked_) {
      exitAsked_ = false;
      if (!abruptEnd() && questions_.confirmExit()) break;
    }
    recovery_.keep(false);
  }
}

int TerminalUi::abruptEnd() const {
  if (int status = input_.endStatus()) return status;
  return outOfMemory_ ? 1 : 0;
}

void TerminalUi::handle(const Input& input) {
  Frame* current = instance_.frame();
  if (!current) return;
  switch (input.kind) {
    case Input::Kind::none:
    case Input::Kind::resize:
      return;
    case Input::Kind::unknown:
      message_.show(input.name + " has no function");
      return;
    case Input::Kind::click:
      click(*current, input.row, input.column);
      return;
    case Input::Kind::action:
      if (current->state().commandLine && commandLine_.applyAction(input)) return;
      (actions_.*input.action)();
      return;
    case Input::Kind::key:
      if (current->state().commandLine)
        commandLine_.handleKey(*current, input);
      else if (!enterOnList(*current, input) && !closeOnKey(*current, input))
        pressKey(*current, input);
      return;
  }
}

bool TerminalUi::enterOnList(Frame& current, const Input& input) {
  if (!input.isEnter()) return false;
  auto document = editor_.currentDocument(current);
  if (!document || document->lineCommands().empty()) return false;
  auto command = document->lineCommands().find(document->line());
  if (command == document->lineCommands().end()) {
    message_.show("Enter runs the macro named on the cursor's line; this line names none");
    return true;
  }
  // The macro is for the text the list was asked for from, not for the list.
  std::string line = command->second;
  instance_.run("QUIT");
  instance_.run(line);
  return true;
}

void TerminalUi::pressKey(Frame& current, const Input& input) {
  const KeyBinding& bound = current.keys().binding(input.key);
  std::string command = bound.kind == KeyBinding::Kind::action ? bound.action
                        : bound.kind == KeyBinding::Kind::own  ? input.key.defaultCommand()
                                                               : std::string();
  std::size_t before = editor_.messageCount();
  editor_.pressKey(current, input.key, input.text);
  if (command.empty() || input.key.isCharacter() || editor_.messageCount() == before) return;
  rewordCommandMessages(editor_, before, command, terminalKeyName(input.key));
}

bool TerminalUi::closeOnKey(Frame& current, const Input& input) {
  if (!input.isKey(keycode::f3)) return false;
  const KeyBinding& bound = current.keys().binding(input.key);
  bool closes = bound.kind == KeyBinding::Kind::own ||
                (bound.kind == KeyBinding::Kind::action && text::equalIgnoreCase(text::trim(bound.action), "QUIT"));
  auto document = editor_.currentDocument(current);
  if (!closes || !document || !document->changed()) return false;
  closeDocument();
  return true;
}

void TerminalUi::closeDocument() {
  Frame* current = instance_.frame();
  if (!current) return;
  auto document = editor_.currentDocument(*current);
  if (!document || !document->changed()) {
    instance_.run("QUIT");
    return;
  }
  switch (questions_.askAboutClosing(*document)) {
    case Questions::Closing::save:
      instance_.enter("SAVE");
      // A save that failed or was cancelled says why; the document stays.
      if (!document->changed()) instance_.enter("QUIT");
      break;
    case Questions::Closing::drop: {
      std::string name = documentLabel(*document);
      instance_.enter("QQUIT");
      message_.collect(editor_);
      if (message_.empty()) message_.show("Closed " + name + " and dropped its changes");
      break;
    }
    case Questions::Closing::keep:
      break;
  }
}

// A click on a pane's text places the cursor there (the pane's view gets
// the focus first); clicks elsewhere do nothing.
void TerminalUi::click(Frame& current, int row, int column) {
  auto place = textArea_.placeAt(row, column);
  if (!place) return;
  current.focus(place->view);
  editor_.pressClick(current, place->line, place->column);
}

void TerminalUi::showProgress(const std::string& text) {
  message_.showProgress(text);
  drawNow();
}

void TerminalUi::editByHand(std::string_view note) {
  // The terminal's own keys that edit or look, and leave the run where it is.
  auto editing = [](const Input& input) {
    for (UiAction kept : {&KeyActions::undo, &KeyActions::redo, &KeyActions::find, &KeyActions::findNext,
                          &KeyActions::replace, &KeyActions::goToLine, &KeyActions::redraw, &KeyActions::clearLine})
      if (input.isAction(kept)) return true;
    return false;
  };
  message_.show(std::string(note));
  while (!abruptEnd() && instance_.frame()) {
    message_.collect(editor_);
    if (message_.empty()) message_.show(std::string(note));
    drawNow();
    Input input = input_.read();
    if (input.kind == Input::Kind::none) continue;
    if (input.isKey(keycode::altQ) && !instance_.frame()->state().commandLine) break;
    message_.clear();
    if (input.kind == Input::Kind::action && !editing(input) &&
        !(instance_.frame()->state().commandLine && commandLine_.applyAction(input))) {
      message_.show("the run waits at its query point: A-Q goes on with it first");
      continue;
    }
    handle(input);
  }
  message_.clear();
}

void TerminalUi::drawNow() {
  painter_.draw();
  doupdate();
}

}  // namespace

int runTerminalEditor(Editor& editor, InstanceHandle instance, NameList macroNames, RecoveryJournal* journal) {
  TerminalUi ui(editor, instance, std::move(macroNames), journal);
  return ui.run();
}
