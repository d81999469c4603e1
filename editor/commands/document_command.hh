// DocumentCommand: how a command that works on the current document starts
// — with a document to work on, and for an edit one that may change — so
// every command family refuses the same way with the same messages.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// Lines first, first + 1, ... become `texts` where they differ from them:
// one undo region from the first changed line to the last, and no edit at
// all (the document stays unchanged) when none differs. False then.
inline bool replaceChangedLines(Document& document, std::size_t first, std::vector<std::string> texts) {
  const auto& lines = document.lines();
  auto same = [&](std::size_t i) { return texts[i] == lines[first - 1 + i]; };
  std::size_t begin = 0;
  std::size_t end = std::min(texts.size(), lines.size() - first + 1);
  while (begin < end && same(begin)) ++begin;
  while (end > begin && same(end - 1)) --end;
  if (begin == end) return false;
  texts.resize(end);
  texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(begin));
  document.replaceLines(first + begin, std::move(texts));
  return true;
}
