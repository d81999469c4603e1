/*
 * Tries three labels in turn: the name, the start of the first line if read-only and unchanged,
 * then the number.
 */
#include "editor/terminal/document_label.hh"

#include "editor/text/document.hh"

std::string documentLabel(const Document& document) {
  if (!document.name().empty()) return document.name();
  if (document.readOnly() && !document.changed() && !document.lines().empty() && !document.lines().front().empty())
    return std::string(document.lines().front().substr(0, 40));
  return "(unnamed " + std::to_string(document.number()) + ")";
}
