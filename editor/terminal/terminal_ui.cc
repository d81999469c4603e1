// The terminal editor's loop. One file past 500 lines because TerminalUi
// still does most of what the terminal does itself: reading input, drawing,
// the menus, the prompts and questions. The pieces with a duty of their own
// are already apart (key_input, one_key_prompt, line_editor, layout,
// display_line, message_log, search_prompt, goto_prompt); drawing, the
// menus and the Macros dialogs are to follow them out.
#include "editor/terminal/terminal_ui.hh"

#include <curses.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/terminal/command_history.hh"
#include "editor/terminal/curses_screen.hh"
#include "editor/terminal/exit_signals.hh"
#include "editor/terminal/display_line.hh"
#include "editor/core/editor.hh"
#include "editor/terminal/layout.hh"
#include "editor/terminal/line_editor.hh"
#include "editor/terminal/message_log.hh"
#include "editor/terminal/one_key_prompt.hh"
#include "editor/terminal/goto_prompt.hh"
#include "editor/terminal/search_prompt.hh"
#include "editor/terminal/stop_key.hh"
#include "editor/text/recovery_journal.hh"
#include "editor/text/strings.hh"
#include "editor/terminal/terminal_help.hh"

namespace {

constexpr std::int32_t kEscape = keycode::escape;
constexpr std::int32_t kUp = 315;
constexpr std::int32_t kDown = 317;
constexpr std::int32_t kLeft = 314;
constexpr std::int32_t kRight = 316;

struct MenuEntry {
  std::string label;
  std::string shortcut;  // shown at the right
  char hotKey = 0;       // selects the entry while its menu is open
  bool enabled = true;
  std::function<void()> run;
};

struct Menu {
  std::string title;
  std::vector<MenuEntry> entries;
};

// The help section of the menus: each menu, the key that opens it, and each
// entry with the letter that selects it and its shortcut.
std::vector<std::string> menuHelp(const std::vector<Menu>& menus) {
  constexpr UiAction kOpens[] = {UiAction::fileMenu, UiAction::recorderMenu, UiAction::documentsMenu,
                                 UiAction::viewMenu, UiAction::macrosMenu};
  std::vector<std::string> lines = {"Menus (F10 opens them; a letter selects an entry)"};
  for (std::size_t i = 0; i < menus.size(); ++i) {
    std::string title = menus[i].title + " menu";
    for (const TerminalKey& key : terminalKeys())
      if (i < std::size(kOpens) && key.input.kind == Input::Kind::action && key.input.action == kOpens[i])
        title += " (" + key.name + ")";
    lines.push_back("  " + title);
    for (const MenuEntry& entry : menus[i].entries) {
      bool sameAsLetter = entry.shortcut.size() == 1 && std::tolower(static_cast<unsigned char>(entry.shortcut[0])) == entry.hotKey;
      std::string shortcut = entry.shortcut.empty() || sameAsLetter ? "" : "  (" + entry.shortcut + ")";
      lines.push_back("    " + std::string(1, entry.hotKey ? entry.hotKey : ' ') + "  " + entry.label + shortcut);
    }
    if (menus[i].title == "Documents") lines.push_back("    1-9  the open document of that number");
  }
  return lines;
}

constexpr char kRecorderKeys[MenuItems::kCount] = {'s', 'h', 'p', 'c', 'r', 'e'};
constexpr std::size_t kPlayItem = 2;
constexpr std::size_t kRenameItem = 4;
constexpr std::size_t kEraseItem = 5;

// Rename asks for the new name first, erase whether to erase.
std::string recorderLabel(std::size_t item) {
  return std::string(MenuItems::kLabels[item]) + (item == kRenameItem || item == kEraseItem ? "..." : "");
}

bool isKey(const Input& input, std::int32_t code) { return input.kind == Input::Kind::key && input.key.code() == code; }

std::string documentLabel(const Document& document) {
  if (!document.name().empty()) return document.name();
  // A document the editor wrote (the help, the list of macros) goes by its title line.
  if (document.readOnly() && !document.changed() && !document.lines().empty() && !document.lines().front().empty())
    return document.lines().front().substr(0, 40);
  return "(unnamed " + std::to_string(document.number()) + ")";
}

// Draws text clipped to the cells [0, width) of the row, starting at cell `column`.
void putText(int row, int column, std::string_view text, int width) {
  int cell = column;
  for (const DisplayPiece& piece : displayPieces(text)) {
    if (cell + piece.width > width) break;
    mvaddstr(row, cell, piece.text.c_str());
    cell += piece.width;
  }
}

class TerminalUi {
public:
  TerminalUi(Editor& editor, InstanceHandle handle, std::vector<std::string> commandNames, RecoveryJournal* journal)
      : editor_(editor), handle_(handle), commandNames_(std::move(commandNames)), journal_(journal) {
    editor_.prompts().setLineReader([this](Frame& frame, std::string_view initial, std::size_t limit) {
      return readLine(frame, initial, limit);
    });
    editor_.prompts().setConflictAsker(
        [this](Frame&, const Document& document, FileStore::Write why) { return askAboutConflict(document, why); });
    editor_.progress().setReporter([this](const std::string& text) { showProgress(text); });
    // The help says what this terminal binds: its keys and its menus as drawn.
    editor_.helpSections().set(terminalKeyHelp());
    editor_.helpSections().set(menuHelp(menus(false)));
  }
  ~TerminalUi() {
    editor_.prompts().setLineReader(nullptr);
    editor_.prompts().setConflictAsker(nullptr);
    editor_.progress().setReporter(nullptr);
  }
  TerminalUi(const TerminalUi&) = delete;
  TerminalUi& operator=(const TerminalUi&) = delete;

  int run();
  // Until the user leaves or the editor must end.
  void loop();

private:
  Frame* frame() { return editor_.findInstance(handle_); }
  void collectMessages();
  void handle(const Input& input);
  bool recording();
  std::set<int> readOnlyDocuments() const;
  void sayWhereTheMacroGoes(const std::set<int>& readOnlyBefore);
  void handleCommandLine(Frame& frame, const Input& input);
  bool enterOnList(Frame& frame, const Input& input);
  void handleAction(UiAction action);
  void click(Frame& frame, int row, int column);
  bool confirmExit();
  // Recovery: records left by an editor that ended abruptly, offered for
  // each document when it is first seen; the journal kept up to date.
  void offerRecovery();
  void offerRecovery(Document& document, const RecoveryRecord& record);
  void keepForRecovery(bool now);
  // Nonzero when a signal, the terminal's end or lack of memory ends the
  // editor: its exit status.
  int abruptEnd() const;
  // The next input; a quiet tick keeps the recovery journal up to date.
  Input readKeeping();
  Prompts::DiskConflict askAboutConflict(const Document& document, FileStore::Write why);
  std::optional<LineReadAnswer> readLine(Frame& frame, std::string_view initial, std::size_t limit);
  // The one-line prompt with this label; the answer's text, or nullopt for Escape.
  std::optional<std::string> ask(const std::string& label, std::string_view initial = {},
                                 std::size_t limit = LineEditor::kNoLimit);
  // The line the user types after the label, and whether Enter (not Escape)
  // ended it. With `pattern`, Ctrl-R in the prompt switches it between a
  // text and a pattern, and the label says which.
  LineReadAnswer prompt(const std::string& label, std::string_view initial, std::size_t limit,
                        bool* pattern = nullptr);
  // Find and replace: the prompts' answers run as entered command lines.
  void find();
  void findNext();
  void replace();
  // Go to line: the answer runs as the entered command line GOTO n.
  void goToLine();
  void enter(const std::string& line);
  void playBackTimes();
  void runOnMatchingLines(const std::string& commandLine, const std::string& what);
  std::optional<std::string> askMacroName(const std::string& question);
  void bindMacro();
  void renameMacro();
  void deleteMacro();
  std::map<int, std::string> documentNames() const;
  // After Rename macro: the macro document under its new name, so that F2
  // saves it (while recording the keys stay in the recorded document).
  void showRenamedMacro(const std::map<int, std::string>& namesBefore);
  // Erase macro empties the macro document: only when the user says so.
  bool confirmErase();
  void showProgress(const std::string& text);
  // The session's messages in a read-only document, in place of the one shown before.
  void showMessages();
  void switchDocument(int step);
  void otherView();
  void runCommand(const std::string& line);

  // Drawing.
  void draw();
  std::vector<Pane> panes(Frame& frame) const;
  void drawPane(Frame& frame, const Pane& pane);
  std::string statusText(Frame& frame, const Pane& pane) const;
  void drawMenuBar(int open = -1);
  void drawBottom(Frame* frame);
  void drawLineInput(int row, const std::string& label, const LineEditor& line);

  // Menus; without the documents: only the Documents menu's fixed entries.
  std::vector<Menu> menus(bool withDocuments = true);
  Menu editMenu();
  void openMenu(std::size_t which);
  void drawDropDown(const std::vector<Menu>& all, std::size_t which, std::size_t selected);

  Editor& editor_;
  InstanceHandle handle_;
  ExitSignals exitSignals_;  // before the screen: curses then leaves SIGTERM to us
  CursesScreen screen_;
  StopKey stopKey_{STDIN_FILENO};
  // Every question answered by one key waits for that key, never for a tick.
  OneKeyPrompt oneKey_{[this] { return readKeeping(); },
                       [this] {
                         draw();
                         doupdate();
                       },
                       [this] { return abruptEnd() != 0; }};
  std::string message_;
  MessageLog messageLog_;  // what message_ showed, for Ctrl-T
  int messagesDocument_ = 0;  // the document Ctrl-T made last
  LineEditor commandLine_;
  std::vector<std::string> commandNames_;
  CommandHistory history_{CommandHistory::defaultFile()};
  std::map<int, std::size_t> firstLines_;  // per pane: the document line shown at its top
  std::map<int, std::size_t> leftColumns_; // per pane: the first column shown of its lines
  std::vector<Pane> drawnPanes_;           // where the panes were drawn last, for clicks
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  bool exitAsked_ = false;
  std::string lastFind_;  // offered again by the find and replace prompts
  std::string lastReplacement_;  // offered again by the replace prompt
  bool replacePattern_ = false;  // the replace prompt's Ctrl-R: a pattern, not a text
  std::set<int> lookedAt_;  // documents whose recovery records were looked for
  std::string progressText_;  // the last progress report of the run going on
  RecoveryJournal* journal_;  // null: nothing is kept for recovery
  bool outOfMemory_ = false;
};

int TerminalUi::run() {
  editor_.select(handle_);
  try {
    offerRecovery();
    loop();
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
  }
  // The work not saved stays for recovery when the end was not the user's.
  if (int status = abruptEnd()) {
    keepForRecovery(true);
    return status;
  }
  if (journal_) journal_->clear();
  if (frame()) editor_.closeInstance(handle_);
  editor_.takeMessages();
  return 0;
}

void TerminalUi::loop() {
  bool redraw = true;
  while (!abruptEnd()) {
    collectMessages();
    if (!frame()) {
      // A command closed the instance: leave, or go on in a fresh one.
      if (confirmExit()) break;
      editor_.instance(handle_);
      editor_.select(handle_);
      continue;
    }
    if (redraw) {
      draw();
      doupdate();
    }
    Input input = screen_.read();
    if (input.kind == Input::Kind::none) {
      // A quiet tick of the read's timeout: only the recovery journal has
      // work, and the screen is redrawn only when it has something to say.
      std::string shown = message_;
      keepForRecovery(false);
      redraw = message_ != shown;
      continue;
    }
    redraw = true;
    // A message stays until the user's next key.
    if (input.kind != Input::Kind::resize) message_.clear();
    bool wasRecording = recording();
    std::set<int> readOnlyBefore = readOnlyDocuments();
    {
      StopKey::Run running(stopKey_);
      handle(input);
    }
    if (!wasRecording && recording()) sayWhereTheMacroGoes(readOnlyBefore);
    offerRecovery();
    // The run is over: its last progress report is no news any more.
    if (!progressText_.empty() && message_ == progressText_) message_.clear();
    progressText_.clear();
    if (exitAsked_) {
      exitAsked_ = false;
      if (!abruptEnd() && confirmExit()) break;
    }
    keepForRecovery(false);
  }
}

int TerminalUi::abruptEnd() const {
  if (int signal = ExitSignals::received()) return 128 + signal;
  return screen_.gone() || outOfMemory_ ? 1 : 0;
}

Input TerminalUi::readKeeping() {
  Input input = screen_.read();
  if (input.kind == Input::Kind::none) keepForRecovery(false);
  return input;
}

void TerminalUi::keepForRecovery(bool now) {
  if (!journal_) return;
  std::string failure = journal_->update(editor_.documents(),
                                         now ? std::nullopt : std::optional(RecoveryJournal::Clock::now()));
  if (!failure.empty()) message_ = failure;
}

// Each document is looked at once, when it is first seen: the files named
// at the start, and every file opened later from inside the editor.
void TerminalUi::offerRecovery() {
  std::optional<std::filesystem::path> folder = RecoveryFolder::defaultPath();
  std::vector<std::shared_ptr<Document>> documents = editor_.documents();
  for (const auto& document : documents) {
    if (!lookedAt_.insert(document->number()).second) continue;
    if (!journal_ || !folder || document->name().empty() || document->readOnly() || document->changed()) continue;
    if (auto record = RecoveryFolder(*folder).leftFor(document->name())) offerRecovery(*document, *record);
  }
}

void TerminalUi::offerRecovery(Document& document, const RecoveryRecord& record) {
  // Escape keeps the work for later (tarq --recover) and shows the file as on disk.
  message_ = document.name() + " has unsaved work from an editor that ended. R: recover it, D: discard it, "
             "Escape: open as on disk";
  char answer = oneKey_.askLetter("rd");
  message_.clear();
  if (answer == 'd') std::filesystem::remove(record.path);
  if (answer != 'r') return;
  document.recover(record.text, record.line, record.column);
  // The old record goes once this editor's own holds the text.
  keepForRecovery(true);
  if (message_.find("not kept for recovery") == std::string::npos) std::filesystem::remove(record.path);
  message_ = "Recovered " + document.name() + " (not saved until you save it)";
}

void TerminalUi::collectMessages() {
  for (std::string& text : editor_.takeMessages()) message_ = std::move(text);
}

bool TerminalUi::recording() {
  Frame* current = frame();
  return current && current->focusedView().menu.active(1);  // Halt is active only while recording
}

std::set<int> TerminalUi::readOnlyDocuments() const {
  std::set<int> numbers;
  for (const auto& document : editor_.documents())
    if (document->readOnly()) numbers.insert(document->number());
  return numbers;
}

// A recording that starts (or continues) makes its macro document
// read-only: the one that just became so is where the macro goes. The
// recorder's own messages, a failure to open it among them, come first.
void TerminalUi::sayWhereTheMacroGoes(const std::set<int>& readOnlyBefore) {
  collectMessages();
  if (!message_.empty()) return;
  for (const auto& document : editor_.documents()) {
    if (!document->readOnly() || readOnlyBefore.count(document->number()) || document->name().empty()) continue;
    std::error_code ignored;
    std::string where = std::filesystem::absolute(document->name(), ignored).lexically_normal().string();
    message_ = "Recording into " + where + " (not saved until you save it)";
    return;
  }
}

void TerminalUi::runCommand(const std::string& line) {
  if (Frame* current = frame()) editor_.runCommand(*current, line);
}

void TerminalUi::handle(const Input& input) {
  Frame* current = frame();
  if (!current) return;
  switch (input.kind) {
    case Input::Kind::none:
    case Input::Kind::resize:
      return;
    case Input::Kind::unknown:
      message_ = input.name + " has no function";
      return;
    case Input::Kind::click:
      click(*current, input.row, input.column);
      return;
    case Input::Kind::action:
      if (current->state().commandLine && commandLine_.apply(input)) return;
      handleAction(input.action);
      return;
    case Input::Kind::key:
      if (current->state().commandLine)
        handleCommandLine(*current, input);
      else if (!enterOnList(*current, input))
        editor_.pressKey(*current, input.key, input.text);
      return;
  }
}

// Enter in a list the editor made (the macros) runs what the cursor's line names.
bool TerminalUi::enterOnList(Frame& current, const Input& input) {
  if (!isKey(input, keycode::enter) && !isKey(input, 309)) return false;
  auto document = editor_.currentDocument(current);
  if (!document || document->lineCommands().empty()) return false;
  auto command = document->lineCommands().find(document->line());
  if (command == document->lineCommands().end()) {
    message_ = "Enter runs the macro named on the cursor's line; this line names none";
    return true;
  }
  // The macro is for the text the list was asked for from, not for the list.
  std::string line = command->second;
  runCommand("QUIT");
  runCommand(line);
  return true;
}

void TerminalUi::handleCommandLine(Frame& current, const Input& input) {
  if (isKey(input, keycode::enter) || isKey(input, 309)) {
    std::string line = commandLine_.text();
    commandLine_.clear();
    std::string error;
    if (!history_.add(line, error)) message_ = error;
    editor_.enterCommand(current, line);
  } else if (isKey(input, kUp) || isKey(input, kDown)) {
    auto shown = isKey(input, kUp) ? history_.older(commandLine_.text()) : history_.newer();
    if (shown) commandLine_.setText(*shown);
  } else if (isKey(input, 305)) {
    if (auto completed = completeCommand(commandLine_.text(), commandNames_)) commandLine_.setText(*completed);
  } else if (isKey(input, kEscape)) {
    // Escape is the togglecommand key: it goes to the editor, which switches back.
    editor_.pressKey(current, input.key, input.text);
  } else if (!commandLine_.apply(input)) {
    message_ = input.key.name() + " does nothing in the command line; Escape goes back to the text";
  }
}

// A click on a pane's text places the cursor there (the pane's view gets
// the focus first); clicks elsewhere do nothing.
void TerminalUi::click(Frame& current, int row, int column) {
  for (const Pane& pane : drawnPanes_) {
    if (pane.hidden || pane.view == 0 || row < pane.top || row >= pane.top + pane.rows) continue;
    auto document = editor_.document(pane.document);
    if (!document) return;
    std::size_t line = firstLines_[pane.view] + static_cast<std::size_t>(row - pane.top);
    if (line > document->lineCount()) return;
    current.focus(pane.view);
    std::size_t left = leftColumns_[pane.view];
    auto pieces = visiblePieces(document->lines()[line - 1], left, COLS);
    editor_.pressClick(current, line, left - 1 + columnAtCell(pieces, column));
    return;
  }
}

void TerminalUi::handleAction(UiAction action) {
  switch (action) {
    case UiAction::openMenu: openMenu(0); break;
    case UiAction::fileMenu: openMenu(0); break;
    case UiAction::recorderMenu: openMenu(1); break;
    case UiAction::documentsMenu: openMenu(2); break;
    case UiAction::viewMenu: openMenu(3); break;
    case UiAction::macrosMenu: openMenu(4); break;
    case UiAction::exit: exitAsked_ = true; break;
    case UiAction::nextDocument: switchDocument(1); break;
    case UiAction::previousDocument: switchDocument(-1); break;
    case UiAction::splitView:
      if (Frame* current = frame()) current->focus(current->addView(current->focusedView().document).number);
      break;
    case UiAction::otherView: otherView(); break;
    // Entered as command lines, so that a recording holds them.
    case UiAction::undo: enter("UNDO"); break;
    case UiAction::redo: enter("REDO"); break;
    case UiAction::redraw: clearok(curscr, TRUE); break;
    case UiAction::clearLine: message_ = "Ctrl-U has no function outside a prompt"; break;
    case UiAction::find: find(); break;
    case UiAction::findNext: findNext(); break;
    case UiAction::replace: replace(); break;
    case UiAction::goToLine: goToLine(); break;
    case UiAction::showMessages: showMessages(); break;
  }
}

void TerminalUi::switchDocument(int step) {
  Frame* current = frame();
  const auto& documents = editor_.documents();
  if (!current || documents.empty()) {
    message_ = "no document is open";
    return;
  }
  auto count = static_cast<int>(documents.size());
  int at = 0;
  for (int i = 0; i < count; ++i)
    if (documents[static_cast<std::size_t>(i)]->number() == current->focusedView().document) at = i;
  int next = ((at + step) % count + count) % count;
  runCommand("GODOC DOCNUM " + std::to_string(documents[static_cast<std::size_t>(next)]->number()));
}

void TerminalUi::otherView() {
  Frame* current = frame();
  if (!current) return;
  const auto& views = current->views();
  if (views.size() < 2) {
    message_ = "there is only one view (Ctrl-W splits the window)";
    return;
  }
  std::size_t at = 0;
  for (std::size_t i = 0; i < views.size(); ++i)
    if (views[i].number == current->focusedView().number) at = i;
  runCommand("GOVIEW VIEWNUM " + std::to_string(views[(at + 1) % views.size()].number));
}

bool TerminalUi::confirmExit() {
  std::string unsaved;
  for (const auto& document : editor_.documents())
    if (document->changed()) unsaved += (unsaved.empty() ? "" : ", ") + documentLabel(*document);
  if (unsaved.empty()) return true;
  message_ = "Exit? S: save all, D: drop changes, Escape: go back. Unsaved: " + unsaved;
  char answer = oneKey_.askLetter("sd");
  if (answer == 'd') return true;
  if (answer != 's') {
    message_.clear();
    return false;
  }
  for (const auto& document : editor_.documents()) {
    std::string error;
    if (document->changed() && document->save(error) != Document::SaveResult::ok) {
      message_ = "SAVE: " + error + "; nothing more was saved, the editor goes on";
      return false;
    }
  }
  return true;
}

Prompts::DiskConflict TerminalUi::askAboutConflict(const Document& document, FileStore::Write why) {
  StopKey::Pause asking(stopKey_);
  const bool nameTaken = why == FileStore::Write::nameTaken;
  message_ = nameTaken ? documentLabel(document) + " is another file that already exists. O: overwrite it, Escape: cancel"
                       : documentLabel(document) + " changed on disk. O: overwrite it, R: read it again, Escape: cancel";
  char answer = oneKey_.askLetter(nameTaken ? "o" : "or");
  message_.clear();
  if (answer == 'o') return Prompts::DiskConflict::overwrite;
  if (answer == 'r') return Prompts::DiskConflict::reload;
  return Prompts::DiskConflict::cancel;
}

std::optional<LineReadAnswer> TerminalUi::readLine(Frame& asking, std::string_view initial, std::size_t limit) {
  StopKey::Pause prompting(stopKey_);
  const Frame::State& state = asking.state();
  std::string label = state.lineReadTitle;
  if (!state.lineReadPrompt.empty()) label += (label.empty() ? "" : " - ") + state.lineReadPrompt;
  return prompt(label, initial, limit);
}

std::optional<std::string> TerminalUi::ask(const std::string& label, std::string_view initial, std::size_t limit) {
  LineReadAnswer answer = prompt(label, initial, limit);
  if (!answer.enter) return std::nullopt;
  return answer.text;
}

LineReadAnswer TerminalUi::prompt(const std::string& label, std::string_view initial, std::size_t limit,
                                  bool* pattern) {
  LineEditor line(initial, limit);
  while (true) {
    collectMessages();
    draw();
    std::string mode = !pattern ? "" : *pattern ? "[pattern; Ctrl-R: text] " : "[text; Ctrl-R: pattern] ";
    drawLineInput(LINES - 1, label + " " + mode, line);
    doupdate();
    Input input = screen_.read();
    if (isKey(input, keycode::enter) || isKey(input, 309) || isKey(input, kEscape)) {
      message_.clear();
      return LineReadAnswer{line.text(), !isKey(input, kEscape)};
    }
    if (pattern && input.kind == Input::Kind::action && input.action == UiAction::replace)
      *pattern = !*pattern;
    else
      line.apply(input);
  }
}

void TerminalUi::enter(const std::string& line) {
  if (Frame* current = frame()) editor_.enterCommand(*current, line);
}

void TerminalUi::find() {
  auto text = ask("Find (Enter finds, F9 finds the next, Escape cancels):", lastFind_);
  if (!text || text->empty()) return;
  lastFind_ = *text;
  auto line = findCommand(*text);
  if (!line) {
    message_ = "Find: the text uses every punctuation character; it cannot be looked for";
    return;
  }
  enter(*line);
}

void TerminalUi::findNext() {
  Frame* current = frame();
  if (!current) return;
  const std::string& last = current->state().search.lastLocate;
  if (last.empty()) {
    message_ = "nothing was looked for yet: Ctrl-F finds";
    return;
  }
  enter(last);
}

void TerminalUi::replace() {
  Frame* current = frame();
  if (!current) return;
  LineReadAnswer old = prompt("Replace (Escape cancels):", lastFind_, LineEditor::kNoLimit, &replacePattern_);
  if (!old.enter || !old.text || old.text->empty()) return;
  lastFind_ = *old.text;
  std::string with = replacePattern_ ? " ($1 a group, \\n a line break, \\U...\\E upper case)" : "";
  auto replacement = ask("Replace \"" + *old.text + "\" with" + with + ":", lastReplacement_);
  if (!replacement) return;
  lastReplacement_ = *replacement;
  auto document = editor_.currentDocument(*current);
  auto line = replaceCommand(*old.text, *replacement, document && document->hasBlock(), replacePattern_);
  if (!line) {
    message_ = "Replace: the texts use every punctuation character; they cannot be replaced";
    return;
  }
  enter(*line);
}

void TerminalUi::goToLine() {
  Frame* current = frame();
  if (!current) return;
  auto document = editor_.currentDocument(*current);
  std::string range = document ? " (1 to " + std::to_string(document->lineCount()) + ")" : "";
  auto answer = ask("Go to line" + range + " or line:column, Escape cancels:", "", 24);
  if (!answer || text::trim(*answer).empty()) return;
  auto line = goToCommand(*answer);
  if (!line) {
    message_ = "Go to line: \"" + *answer + "\" is not a line number or line:column";
    return;
  }
  enter(*line);
}

// A count or "*" for RECORD /p; the command says what is wrong with anything else.
void TerminalUi::playBackTimes() {
  auto answer = ask("Play back how many times? (a number, or * to the end of the document)", "", 12);
  if (!answer || text::trim(*answer).empty()) return;
  runCommand("RECORD /p " + std::string(text::trim(*answer)));
}

// The ALL command line that runs `commandLine` on each line matching
// `pattern` (with `inverse`, on each line that does not), with a delimiter
// the pattern does not hold; nullopt when it holds every one there is.
static std::optional<std::string> allCommandLine(std::string_view pattern, bool inverse, std::string_view commandLine) {
  for (char delimiter : std::string_view("/|,#!%;:@~")) {
    if (pattern.find(delimiter) != std::string_view::npos) continue;
    return std::string("ALL ") + (inverse ? "NOT " : "") + delimiter + std::string(pattern) + delimiter + " " +
           std::string(commandLine);
  }
  return std::nullopt;
}

// A pattern for ALL; "NOT " before it takes the lines that do not match.
void TerminalUi::runOnMatchingLines(const std::string& commandLine, const std::string& what) {
  auto answer = ask(what + " on each line that matches which pattern? (NOT first: each line that does not)", "", 200);
  if (!answer || text::trim(*answer).empty()) return;
  std::string_view pattern = text::trim(*answer);
  const bool inverse = pattern.size() > 4 && text::equalIgnoreCase(pattern.substr(0, 4), "NOT ");
  if (inverse) pattern = text::trim(pattern.substr(4));
  auto line = allCommandLine(pattern, inverse, commandLine);
  if (!line) {
    message_ = "that pattern holds every delimiter; use ALL on the command line";
    return;
  }
  runCommand(*line);
}

// The macros menu's prompts: a name, or nullopt when the user gave none.
std::optional<std::string> TerminalUi::askMacroName(const std::string& question) {
  auto answer = ask(question + " (List macros shows them)", "", 200);
  if (!answer) return std::nullopt;
  std::string name(text::trim(*answer));
  if (name.empty()) return std::nullopt;
  return name;
}

// The key is pressed, not named: what the user presses is what gets bound.
void TerminalUi::bindMacro() {
  auto name = askMacroName("Bind which macro to a key?");
  if (!name) return;
  message_ = "Press the key that is to run " + *name + " (Escape: cancel)";
  Input input = [this] {
    StopKey::Pause asking(stopKey_);  // Ctrl-C too is a key to bind
    return oneKey_.ask();
  }();
  message_.clear();
  if (OneKeyPrompt::isEscape(input)) {
    message_ = "nothing was bound";
    return;
  }
  if (input.kind != Input::Kind::key) {
    // Menus, find, switching documents: keys of the terminal, not of the editor.
    std::string key = input.kind == Input::Kind::unknown ? input.name : "That key";
    message_ = key + " belongs to the terminal and cannot run a macro; nothing was bound";
    return;
  }
  runCommand("MACROS BIND #" + std::to_string(input.key.code()) + " " + *name);
}

void TerminalUi::renameMacro() {
  auto from = askMacroName("Rename which macro?");
  if (!from) return;
  auto answer = ask("New name for " + *from + ":", "", 200);
  if (!answer || text::trim(*answer).empty()) return;
  runCommand("MACROS RENAME " + *from + " " + std::string(text::trim(*answer)));
}

std::map<int, std::string> TerminalUi::documentNames() const {
  std::map<int, std::string> names;
  for (const auto& document : editor_.documents()) names[document->number()] = document->name();
  return names;
}

void TerminalUi::showRenamedMacro(const std::map<int, std::string>& namesBefore) {
  collectMessages();
  if (!message_.empty()) return;  // the recorder's failure says more
  for (const auto& document : editor_.documents()) {
    auto before = namesBefore.find(document->number());
    if (before == namesBefore.end() || before->second == document->name()) continue;
    if (recording()) {
      message_ = "The macro is now " + document->name() + " (saved when you save it: halt, Ctrl-N to it, F2)";
      return;
    }
    runCommand("GODOC DOCNUM " + std::to_string(document->number()));
    message_ = "The macro is now " + document->name() + ": F2 saves it";
    return;
  }
}

bool TerminalUi::confirmErase() {
  StopKey::Pause asking(stopKey_);
  message_ = "Erase every recorded line of the macro (its header stays)? Y: erase, any other key: keep them";
  bool erase = OneKeyPrompt::letter(oneKey_.ask()) == 'y';
  message_ = erase ? "" : "nothing was erased";
  return erase;
}

void TerminalUi::deleteMacro() {
  auto name = askMacroName("Delete which macro?");
  if (!name) return;
  auto answer = ask("Delete the macro " + *name + " for good? (y: yes)", "", 3);
  if (!answer || !text::equalIgnoreCase(text::trim(*answer), "y")) {
    message_ = "nothing was deleted";
    return;
  }
  runCommand("MACROS DELETE " + *name);
}

void TerminalUi::showMessages() {
  Frame* current = frame();
  if (!current) return;
  if (auto before = editor_.document(messagesDocument_); before && before->readOnly() && !before->changed())
    editor_.closeDocument(messagesDocument_);
  Document& made = editor_.newDocument(*current);
  made.setGenerated(messageLog_.lines(COLS - 1));
  made.setReadOnly(true);
  made.moveTo(made.lineCount(), 1);  // the newest in sight
  messagesDocument_ = made.number();
}

// Called from inside a long run: the screen as it is now, the progress on the message line.
void TerminalUi::showProgress(const std::string& text) {
  message_ = progressText_ = text;
  draw();
  doupdate();
}

// ---- drawing ----

std::vector<Pane> TerminalUi::panes(Frame& current) const {
  std::vector<Pane> result;
  for (const View& view : current.views())
    result.push_back({view.number, view.document, false, view.number == current.focusedView().number});
  if (editor_.settings().ring) return result;
  // Without the ring every document has a window of its own.
  for (const auto& document : editor_.documents()) {
    if (current.viewShowing(document->number())) continue;
    result.push_back({0, document->number(), !document->visible(), false});
  }
  return result;
}

void TerminalUi::draw() {
  erase();
  Frame* current = frame();
  if (LINES < 5 || COLS < 20) {
    mvaddnstr(0, 0, "tarq: the terminal is too small", COLS);
    cursorRow_ = cursorColumn_ = 0;
    move(0, 0);
    wnoutrefresh(stdscr);
    return;
  }
  drawMenuBar();
  if (current) {
    auto all = panes(*current);
    arrange(all, 1, LINES - 3);
    for (const Pane& pane : all)
      if (!pane.hidden) drawPane(*current, pane);
    drawnPanes_ = all;
  }
  drawBottom(current);
  move(cursorRow_, cursorColumn_);
  wnoutrefresh(stdscr);
}

void TerminalUi::drawPane(Frame& current, const Pane& pane) {
  auto document = editor_.document(pane.document);
  int key = pane.view ? pane.view : -pane.document;
  if (document && pane.rows > 0) {
    std::size_t line = std::max<std::size_t>(document->line(), 1);
    auto rows = static_cast<std::size_t>(pane.rows);
    std::size_t& first = firstLines_[key];
    if (first < 1) first = line > rows ? line - rows + 1 : 1;
    if (line < first) first = line;
    if (line >= first + rows) first = line - rows + 1;
    // Every line of the pane starts at the same column; only what fits is laid out.
    const auto& lines = document->lines();
    std::string_view cursorLine = document->line() ? std::string_view(lines[document->line() - 1]) : std::string_view();
    std::size_t leftColumn = firstShownColumn(cursorLine, document->column(), COLS);
    leftColumns_[key] = leftColumn;
    // The last find's match, while the cursor is still on it.
    const SearchState& search = current.state().search;
    bool onMatch = search.found && search.document == document->number() && search.line == document->line() &&
                   search.column == document->column();
    for (std::size_t r = 0; r < rows && first + r <= lines.size(); ++r) {
      int row = pane.top + static_cast<int>(r);
      int cell = 0;
      std::size_t column = leftColumn;
      bool matchRow = onMatch && first + r == search.line;
      for (const DisplayPiece& piece : visiblePieces(lines[first + r - 1], leftColumn, COLS)) {
        if (cell + piece.width > COLS) break;
        bool matched = matchRow && column >= search.column && column < search.column + search.length;
        // The block and the last find's match show in reverse video.
        attr_t look = (piece.escaped ? A_BOLD | A_UNDERLINE : A_NORMAL) |
                      (matched || document->inBlock(first + r, column) ? A_REVERSE : A_NORMAL);
        attron(look);
        mvaddstr(row, cell, piece.text.c_str());
        attroff(look);
        cell += piece.width;
        ++column;
      }
      // A column block shows past the end of a short line too, as blanks.
      for (; document->columnBlock() && cell < COLS && column <= document->blockRight(); ++column, ++cell)
        if (document->inBlock(first + r, column)) {
          attron(A_REVERSE);
          mvaddch(row, cell, ' ');
          attroff(A_REVERSE);
        }
    }
    if (pane.focused) {
      cursorRow_ = pane.top + static_cast<int>(line - first);
      cursorColumn_ = std::min(cellFrom(cursorLine, leftColumn, document->column()), COLS - 1);
    }
  } else if (pane.focused) {
    cursorRow_ = pane.top;
    cursorColumn_ = 0;
  }
  int statusRow = pane.top + pane.rows;
  attron(pane.focused ? A_REVERSE : A_UNDERLINE);
  mvhline(statusRow, 0, ' ', COLS);
  putText(statusRow, 0, statusText(current, pane), COLS);
  attroff(pane.focused ? A_REVERSE : A_UNDERLINE);
}

std::string TerminalUi::statusText(Frame& current, const Pane& pane) const {
  auto document = editor_.document(pane.document);
  std::string text = " " + (document ? documentLabel(*document) : std::string("(no document)"));
  if (document && pane.collapsed) return text + "  (minimised)";
  if (document) {
    text += "  " + std::to_string(document->line()) + ":" + std::to_string(document->column());
    if (document->changed()) text += "  changed";
    if (document->readOnly()) text += "  read-only";
    if (document->hasBlock()) text += "  block " + document->blockExtent();
  }
  if (pane.view == 0) return text + "  (window)";
  text += current.state().inserting ? "  INS" : "  REP";
  const View* view = current.view(pane.view);
  if (view && view->menu.active(1)) text += "  REC";
  if (current.views().size() > 1) text += "  view " + std::to_string(pane.view);
  return text;
}

void TerminalUi::drawMenuBar(int open) {
  attron(A_REVERSE);
  mvhline(0, 0, ' ', COLS);
  int column = 1;
  // The titles of the menus themselves, so a menu added there shows here.
  const std::vector<Menu> all = menus(false);
  for (int i = 0; i < static_cast<int>(all.size()); ++i) {
    const std::string& title = all[static_cast<std::size_t>(i)].title;
    if (i == open) attroff(A_REVERSE);
    mvaddstr(0, column, title.c_str());
    if (i == open) attron(A_REVERSE);
    column += static_cast<int>(title.size()) + 2;
  }
  std::string hint = "F10: menu ";
  if (column + static_cast<int>(hint.size()) < COLS) mvaddstr(0, COLS - static_cast<int>(hint.size()), hint.c_str());
  attroff(A_REVERSE);
}

void TerminalUi::drawBottom(Frame* current) {
  int hintRow = LINES - 2;
  bool commandLine = current && current->state().commandLine;
  // A message too long for its line takes the hint's line too (not the command line's).
  auto rows = messageRows(message_, COLS, commandLine ? 1 : 2);
  if (commandLine) {
    drawLineInput(hintRow, "Command: ", commandLine_);
  } else if (rows.size() > 1) {
    putText(hintRow, 0, rows.front(), COLS);
  } else {
    attron(A_DIM);
    putText(hintRow, 0,
            "F1 help  F2 save  F3 close  Esc command  F10 menu  Ctrl-F find  F9 next  Ctrl-R replace  Ctrl-Q exit",
            COLS);
    attroff(A_DIM);
  }
  // Progress reports come many a second; only the rest is kept.
  if (message_ != progressText_) messageLog_.add(message_);
  putText(LINES - 1, 0, rows.back(), COLS);
}

void TerminalUi::drawLineInput(int row, const std::string& label, const LineEditor& line) {
  move(row, 0);
  clrtoeol();
  attron(A_BOLD);
  putText(row, 0, label, COLS);
  attroff(A_BOLD);
  int start = std::min(static_cast<int>(displayPieces(label).size()), COLS - 1);
  int width = COLS - start;
  auto pieces = displayPieces(line.text());
  int cursor = cursorCell(pieces, line.cursor() + 1);
  int left = scrollFor(cursor, width);
  int cell = 0;
  for (const DisplayPiece& piece : pieces) {
    if (cell >= left && cell - left + piece.width <= width) mvaddstr(row, start + cell - left, piece.text.c_str());
    cell += piece.width;
  }
  cursorRow_ = row;
  cursorColumn_ = std::min(start + cursor - left, COLS - 1);
  move(cursorRow_, cursorColumn_);
}

// ---- menus ----

std::vector<Menu> TerminalUi::menus(bool withDocuments) {
  std::vector<Menu> all;
  Frame* current = frame();
  all.push_back({"File",
                 {{"Save", "F2", 's', true, [this] { runCommand("SAVE"); }},
                  {"Close document", "F3", 'c', true, [this] { runCommand("QUIT"); }},
                  {"Command line", "Esc", 'l', true, [this] { runCommand("PRIMITIVE TOGGLECOMMAND"); }},
                  {"Undo", "Ctrl-Z", 'u', true, [this] { enter("UNDO"); }},
                  {"Redo", "Ctrl-Y", 'r', true, [this] { enter("REDO"); }},
                  {"Exit", "Ctrl-Q", 'x', true, [this] { exitAsked_ = true; }}}});
  Menu recorder{"Recorder", {}};
  for (std::size_t i = 0; i < MenuItems::kCount; ++i) {
    bool active = current && current->focusedView().menu.active(i);
    recorder.entries.push_back({recorderLabel(i), std::string(1, static_cast<char>(kRecorderKeys[i] - 32)),
                                kRecorderKeys[i], active, [this, i, active] {
                                  // However the item was reached (a quick Escape and letter
                                  // read as Alt with it among them), erasing asks first.
                                  if (i == kEraseItem && active && !confirmErase()) return;
                                  auto namesBefore = documentNames();
                                  if (Frame* now = frame()) editor_.selectMenu(*now, i);
                                  if (i == kRenameItem) showRenamedMacro(namesBefore);
                                }});
    // The editor's own item sits beside the recorder's Play back and follows its state.
    if (i != kPlayItem) continue;
    recorder.entries.push_back({std::string(MenuItems::kPlayTimesLabel), "N", 'n', active, [this] { playBackTimes(); }});
    recorder.entries.push_back({std::string(MenuItems::kPlayBlockLabel), "B", 'b', active,
                                [this] { runCommand("REPEAT BLOCK RECORD /p"); }});
    recorder.entries.push_back({std::string(MenuItems::kPlayMatchingLabel), "M", 'm', active,
                                [this] { runOnMatchingLines("RECORD /p", "Play back"); }});
  }
  all.push_back(std::move(recorder));
  Menu documents{"Documents",
                 {{"Next document", "Ctrl-N", 'n', true, [this] { switchDocument(1); }},
                  {"Previous document", "Ctrl-P", 'p', true, [this] { switchDocument(-1); }}}};
  for (const auto& document : editor_.documents()) {
    if (!withDocuments) break;
    int number = document->number();
    bool shown = current && current->focusedView().document == number;
    documents.entries.push_back({(shown ? "> " : "  ") + std::to_string(number) + " " + documentLabel(*document),
                                 document->changed() ? "changed" : "", number < 10 ? static_cast<char>('0' + number) : '\0',
                                 true, [this, number] { runCommand("GODOC DOCNUM " + std::to_string(number)); }});
  }
  all.push_back(std::move(documents));
  bool ring = editor_.settings().ring;
  all.push_back({"View",
                 {{"Split view", "Ctrl-W", 's', true, [this] { handleAction(UiAction::splitView); }},
                  {"Other view", "Ctrl-O", 'o', current && current->views().size() > 1, [this] { otherView(); }},
                  {ring ? "Ring off: a window per document" : "Ring on: documents share the views", "", 'r', true,
                   [this, ring] { runCommand(ring ? "SET RING OFF" : "SET RING ON"); }}}});
  all.push_back({"Macros",
                 {{"List macros", "", 'l', true, [this] { runCommand("MACROS"); }},
                  {"Run macro...", "", 'r', true,
                   [this] {
                     if (auto name = askMacroName("Run which macro?")) runCommand("MACROS RUN " + *name);
                   }},
                  {"Run macro on block lines...", "", 'k', true,
                   [this] {
                     if (auto name = askMacroName("Run which macro on each line of the block?"))
                       runCommand("REPEAT BLOCK MACRO " + *name);
                   }},
                  {"Run macro on matching lines...", "", 'm', true,
                   [this] {
                     if (auto name = askMacroName("Run which macro on matching lines?"))
                       runOnMatchingLines("MACRO " + *name, "Run " + *name);
                   }},
                  {"Bind macro to key...", "", 'b', true, [this] { bindMacro(); }},
                  {"Rename macro...", "", 'n', true, [this] { renameMacro(); }},
                  {"Delete macro...", "", 'd', true, [this] { deleteMacro(); }}}});
  all.push_back(editMenu());
  return all;
}

// What the Edit menu's items run is entered as a command line, so a recording holds it.
Menu TerminalUi::editMenu() {
  auto asked = [this](std::string question, std::string command) {
    return [this, question, command] {
      if (auto answer = ask(question + " (Escape cancels):", "", 200)) enter(command + " " + *answer);
    };
  };
  return {"Edit",
          {{"Sort lines...", "", 's', true,
            asked("Sort: Enter for A to Z, or DESCENDING NUMERIC UNIQUE FIELD n ...", "SORT")},
           {"Upper case", "Alt-C", 'u', true, [this] { enter("CASE UPPER"); }},
           {"Lower case", "Alt-L", 'l', true, [this] { enter("CASE LOWER"); }},
           {"Title case", "Alt-T", 't', true, [this] { enter("CASE TITLE"); }},
           {"Go to column...", "", 'g', true, asked("Go to column", "COLUMN")},
           {"Align block on...", "", 'a', true,
            [this] {
              auto text = ask("Align the block's lines on which text? (Escape cancels):", "", 200);
              if (!text || text->empty()) return;
              if (auto line = delimitedCommand("ALIGN", *text)) enter(*line);
            }},
           {"Pad to width...", "", 'p', true, asked("Pad the lines to which width? (add RIGHT to right-align)", "PAD")},
           {"Counter set-up...", "", 'c', true,
            asked("Counter: start [step [width]] [DOWN], then F11 inserts it", "COUNTER SET")},
           {"Paste above", "Alt-P", 'b', true, [this] { enter("BLOCK PASTE ABOVE"); }}}};
}

void TerminalUi::openMenu(std::size_t which) {
  std::size_t selected = 0;
  curs_set(0);
  while (true) {
    std::vector<Menu> all = menus();
    which %= all.size();
    if (selected >= all[which].entries.size()) selected = 0;
    draw();
    drawDropDown(all, which, selected);
    doupdate();
    Input input = screen_.read();
    const MenuEntry* chosen = nullptr;
    std::size_t count = all[which].entries.size();
    if (isKey(input, kLeft)) which = (which + all.size() - 1) % all.size(), selected = 0;
    else if (isKey(input, kRight)) which = (which + 1) % all.size(), selected = 0;
    else if (isKey(input, kUp)) selected = (selected + count - 1) % count;
    else if (isKey(input, kDown)) selected = (selected + 1) % count;
    else if (isKey(input, keycode::enter) || isKey(input, 309)) chosen = &all[which].entries[selected];
    else if (isKey(input, kEscape) || (input.kind == Input::Kind::action && input.action == UiAction::openMenu)) break;
    else if (input.kind == Input::Kind::key && input.text.size() == 1) {
      char typed = static_cast<char>(std::tolower(static_cast<unsigned char>(input.text[0])));
      for (const MenuEntry& entry : all[which].entries)
        if (entry.hotKey == typed) chosen = &entry;
    }
    if (chosen) {
      curs_set(1);
      // Inactive recorder items still go to the editor, which refuses them with a message.
      chosen->run();
      return;
    }
  }
  curs_set(1);
}

void TerminalUi::drawDropDown(const std::vector<Menu>& all, std::size_t which, std::size_t selected) {
  drawMenuBar(static_cast<int>(which));
  int column = 1;
  for (std::size_t i = 0; i < which; ++i) column += static_cast<int>(all[i].title.size()) + 2;
  const Menu& menu = all[which];
  std::size_t labelWidth = 0;
  std::size_t shortcutWidth = 0;
  for (const MenuEntry& entry : menu.entries) {
    labelWidth = std::max(labelWidth, entry.label.size());
    shortcutWidth = std::max(shortcutWidth, entry.shortcut.size());
  }
  int width = static_cast<int>(labelWidth + shortcutWidth) + 6;
  column = std::max(0, std::min(column - 1, COLS - width));
  int rows = std::min(static_cast<int>(menu.entries.size()), LINES - 4);
  for (int r = 0; r < rows; ++r) {
    const MenuEntry& entry = menu.entries[static_cast<std::size_t>(r)];
    std::string text = " " + entry.label + std::string(labelWidth - entry.label.size() + 3, ' ') + entry.shortcut +
                       std::string(shortcutWidth - entry.shortcut.size() + 1, ' ');
    attr_t look = (static_cast<std::size_t>(r) == selected ? A_REVERSE : A_NORMAL) | (entry.enabled ? A_NORMAL : A_DIM);
    attron(look);
    mvaddch(r + 1, column, '|');
    putText(r + 1, column + 1, text, COLS);
    mvaddch(r + 1, column + width - 1, '|');
    attroff(look);
  }
  mvhline(rows + 1, column, '-', width);
}

}  // namespace

int runTerminalEditor(Editor& editor, InstanceHandle instance, std::vector<std::string> commandNames,
                      RecoveryJournal* journal) {
  TerminalUi ui(editor, instance, std::move(commandNames), journal);
  return ui.run();
}
