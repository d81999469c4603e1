#include "editor/core/document_names.hh"

#include "editor/text/document.hh"

std::string documentCalled(const Document& document) {
  if (!document.name().empty()) return document.name();
  if (document.readOnly() && !document.changed() && !document.lines().empty() && !document.lines().front().empty())
    return std::string(document.lines().front().substr(0, 40));
  return "(unnamed " + std::to_string(document.number()) + ")";
}

std::string readOnlyRefusal(const Document& document) {
  return documentCalled(document) + " is read-only: it cannot be written";
}
