// DocumentMoves: going from document to document and from view to view
// (Ctrl-N, Ctrl-P, Ctrl-O, Ctrl-W and the menus' entries for them). The
// moves run as GODOC and GOVIEW command lines.
#pragma once

#include "editor/terminal/terminal_instance.hh"

class MessageLine;

class DocumentMoves {
public:
  DocumentMoves(TerminalInstance instance, MessageLine& message) : instance_(instance), message_(message) {}

  // The document `step` places on in the editor's list, round at its ends.
  void switchDocument(int step);
  void otherView();
  // A second view of the focused view's document, which takes the focus.
  void splitView();

private:
  TerminalInstance instance_;
  MessageLine& message_;
};
