/*
 * Carries out the terminal's own keys, mostly by passing each to the piece that does the work:
 * menu bar, document moves, find prompts or the exit question. Undo, redo and the repeats go in as
 * entered command lines. The message document is the one thing with state here: its number is kept
 * from one call to the next, so that the old one can be replaced.
 */
#include "editor/terminal/key_actions.hh"

#include <curses.h>

#include "editor/core/editor.hh"
#include "editor/terminal/document_moves.hh"
#include "editor/terminal/find_prompts.hh"
#include "editor/terminal/menu_bar.hh"
#include "editor/terminal/messages.hh"

void KeyActions::openMenu() { pieces_.menuBar.open(kFileMenu); }
void KeyActions::fileMenu() { pieces_.menuBar.open(kFileMenu); }
void KeyActions::recorderMenu() { pieces_.menuBar.open(kRecorderMenu); }
void KeyActions::documentsMenu() { pieces_.menuBar.open(kDocumentsMenu); }
void KeyActions::viewMenu() { pieces_.menuBar.open(kViewMenu); }
void KeyActions::macrosMenu() { pieces_.menuBar.open(kMacrosMenu); }
void KeyActions::editMenu() { pieces_.menuBar.open(kEditMenu); }
void KeyActions::exit() { pieces_.askExit(); }
void KeyActions::nextDocument() { pieces_.moves.switchDocument(1); }
void KeyActions::previousDocument() { pieces_.moves.switchDocument(-1); }
void KeyActions::splitView() { pieces_.moves.splitView(); }
void KeyActions::otherView() { pieces_.moves.otherView(); }
// Entered as command lines, so that a recording holds them.
void KeyActions::undo() { pieces_.instance.enter("UNDO"); }
void KeyActions::redo() { pieces_.instance.enter("REDO"); }
// Draws nothing by itself: it marks the physical screen as unknown, so the next refresh clears the
// terminal and paints every cell.
void KeyActions::redraw() { clearok(curscr, TRUE); }
// A line being typed empties itself before the key gets here.
void KeyActions::clearLine() { pieces_.message.show("Ctrl-U has no function outside a prompt"); }
void KeyActions::find() { pieces_.find.find(); }
void KeyActions::findNext() { pieces_.find.findNext(); }
void KeyActions::replace() { pieces_.find.replace(); }
void KeyActions::goToLine() { pieces_.find.goToLine(); }

// The session's messages in a read-only document, in place of the one Ctrl-T made before.
void KeyActions::showMessages() {
  Frame* current = pieces_.instance.frame();
  if (!current) return;
  Editor& editor = pieces_.instance.editor();
  // The earlier document is looked up by number, as it may have been closed since. It is closed
  // here only while still read-only and unchanged; otherwise it stays open beside the new one.
  if (auto before = editor.document(messagesDocument_); before && before->readOnly() && !before->changed())
    editor.closeDocument(messagesDocument_);
  Document& made = editor.newDocument(*current);
  made.setGenerated(pieces_.message.log().lines(COLS - 1));
  made.setReadOnly(true);
  made.moveTo(made.lineCount(), 1);  // the newest in sight
  messagesDocument_ = made.number();
}

void KeyActions::repeatCommandLine() {
  repeatLine(pieces_.instance.editor().lastCommandLine(), "no command line has been entered yet");
}

void KeyActions::repeatRun() {
  repeatLine(pieces_.instance.editor().runs().last(),
             "nothing has run yet to run again (a playback, a macro, REPEAT or ALL)");
}

// Shared by both repeat keys: an empty line means there is nothing to repeat, and the caller's own
// wording says so.
void KeyActions::repeatLine(const std::string& line, std::string_view none) {
  if (line.empty()) {
    pieces_.message.show(std::string(none));
    return;
  }
  pieces_.instance.enter(line);
}
