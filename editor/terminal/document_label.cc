/*
 * Passes on the name that documentCalled gives the document, unchanged.
 */
#include "editor/terminal/document_label.hh"

#include "editor/core/document_names.hh"

std::string documentLabel(const Document& document) { return documentCalled(document); }
