// KeyActions: what the terminal's own keys do. Each member is the handler
// of one or more rows of the key table (editor/terminal/key_input.cc); a
// row names it as `&KeyActions::find`, and the pieces that give a key a
// meaning of their own (Ctrl-R in the find prompt, Ctrl-U in a line, F10 in
// the menus) compare an input's action with the same name.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "editor/terminal/terminal_instance.hh"

class DocumentMoves;
class FindPrompts;
class MenuBar;
class MessageLine;

class KeyActions {
public:
  // The pieces the handlers work with; `askExit` asks the loop to leave
  // (it asks first about unsaved changes).
  struct Pieces {
    TerminalInstance instance;
    MessageLine& message;
    MenuBar& menuBar;
    DocumentMoves& moves;
    FindPrompts& find;
    std::function<void()> askExit;
  };
  explicit KeyActions(Pieces pieces) : pieces_(std::move(pieces)) {}

  void openMenu();
  void fileMenu();
  void recorderMenu();
  void documentsMenu();
  void viewMenu();
  void macrosMenu();
  void editMenu();
  void exit();
  void nextDocument();
  void previousDocument();
  void splitView();
  void otherView();
  void undo();
  void redo();
  void redraw();
  void clearLine();
  void find();
  void findNext();
  void replace();
  void goToLine();
  void showMessages();
  void repeatCommandLine();
  void repeatRun();

private:
  // Entered as a command line, so that a recording holds what was repeated.
  void repeatLine(const std::string& line, std::string_view none);

  Pieces pieces_;
  int messagesDocument_ = 0;  // the document Ctrl-T made last
};
