/*
 * Opens a list the editor wrote itself, after closing an earlier document with the same first
 * line.
 */
#include "editor/commands/generated_document.hh"

#include "editor/core/editor.hh"

Document& openGeneratedDocument(Editor& editor, Frame& frame, std::vector<std::string> lines) {
  // Only a document nobody can have changed qualifies: unnamed and read-only.
  for (const auto& document : editor.documents())
    if (!lines.empty() && document->name().empty() && document->readOnly() && !document->lines().empty() &&
        document->lines().front() == lines.front()) {
      // The loop ends after this, because closing may change the list being walked.
      editor.closeDocument(document->number());
      break;
    }
  Document& made = editor.newDocument(frame);
  made.setGenerated(std::move(lines));
  made.setReadOnly(true);
  return made;
}
