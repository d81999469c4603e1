/*
 * Finds where the focused document or view stands in its list, steps on from there round the ends,
 * and runs the move as a command line that names its target by number. A move with no frame or
 * nothing to list stops early. Splitting works on the frame directly and runs no command line.
 */
#include "editor/terminal/document_moves.hh"

#include "editor/core/editor.hh"
#include "editor/terminal/messages.hh"

void DocumentMoves::switchDocument(int step) {
  Frame* current = instance_.frame();
  const auto& documents = instance_.editor().documents();
  if (!current || documents.empty()) {
    message_.show("no document is open");
    return;
  }
  auto count = static_cast<int>(documents.size());
  int at = 0;
  for (int i = 0; i < count; ++i)
    if (documents[static_cast<std::size_t>(i)]->number() == current->focusedView().document) at = i;
  // The added count keeps a backward step in range: of 3 documents, -1 from index 0 gives -1, then
  // 2.
  int next = ((at + step) % count + count) % count;
  instance_.run("GODOC DOCNUM " + std::to_string(documents[static_cast<std::size_t>(next)]->number()));
}

void DocumentMoves::otherView() {
  Frame* current = instance_.frame();
  if (!current) return;
  const auto& views = current->views();
  if (views.size() < 2) {
    message_.show("there is only one view (Ctrl-W splits the window)");
    return;
  }
  std::size_t at = 0;
  for (std::size_t i = 0; i < views.size(); ++i)
    if (views[i].number == current->focusedView().number) at = i;
  instance_.run("GOVIEW VIEWNUM " + std::to_string(views[(at + 1) % views.size()].number));
}

void DocumentMoves::splitView() {
  if (Frame* current = instance_.frame()) current->focus(current->addView(current->focusedView().document).number);
}
