/*
 * Names a document by its file name, else by the shortened first line of an unchanged read-only
 * one, else by its number.
 */
#include "editor/core/document_names.hh"

#include "editor/model/document.hh"

std::string documentCalled(const Document& document) {
  if (!document.name().empty()) return document.name();
  if (document.readOnly() && !document.changed() && !document.lines().empty() && !document.lines().front().empty()) {
    // A made document's title line, without its note in brackets, whole words only.
    std::string_view title = document.lines().front();
    // Without " (" find gives npos, which keeps the whole line.
    title = title.substr(0, title.find(" ("));
    if (title.size() > 40) {
      // A blank at index 40 counts too, so a word ending just before it keeps all 40 bytes.
      std::size_t blank = title.rfind(' ', 40);
      title = title.substr(0, blank == std::string_view::npos || blank == 0 ? 40 : blank);
    }
    return std::string(title);
  }
  return "(unnamed " + std::to_string(document.number()) + ")";
}

std::string readOnlyRefusal(const Document& document) {
  return documentCalled(document) + " is read-only: it cannot be written";
}
