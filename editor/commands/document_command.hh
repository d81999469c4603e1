// DocumentCommand: how a command that works on the current document starts
// — with a document to work on, and for an edit one that may change — so
// every command family refuses the same way with the same messages.
#pragma once

#include <string>
#include <string_view>

#include "editor/core/document_names.hh"
#include "editor/core/editor.hh"
#include "host/result_codes.hh"

enum class Touches { cursor, text };

// Runs `work(Document&)` (which gives a result code) on the current
// document; a message and a refusal when there is none, or when `touches`
// is text and the document is read-only.
template <typename Work>
int onCurrentDocument(Editor& editor, Frame& frame, std::string_view what, Touches touches, Work&& work) {
  auto document = editor.currentDocument(frame);
  if (!document) {
    editor.message(std::string(what) + ": no document is current");
    return result::noDocument;
  }
  if (touches == Touches::text && document->readOnly()) {
    editor.message(readOnlyRefusal(*document));
    return result::readOnly;
  }
  return work(*document);
}
