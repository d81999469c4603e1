/*
 * Turns the command's argument into a checked stem, takes a snapshot of the frame's current
 * document and state as name and text pairs, and hands them to the running macro in one call. A
 * bad stem ends the command before any variable is set. Both failures leave a message and return
 * the same code.
 */
#include "editor/macros/extract_command.hh"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "editor/core/editor.hh"
#include "editor/macros/macro_variables.hh"
#include "editor/text/strings.hh"
#include "host/result_codes.hh"

namespace macro {
namespace {

// A REXX stem: a letter, '_', '!' or '?' first, then those or digits, ending in one dot.
bool isStem(std::string_view stem) {
  // Refusing a lone dot here keeps body[0] below within the text.
  if (stem.size() < 2 || stem.back() != '.') return false;
  auto symbol = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '!' || c == '?'; };
  std::string_view body = stem.substr(0, stem.size() - 1);
  // An inner dot fails the test: "A.B." is refused, as is "1A." for its leading digit.
  return !std::isdigit(static_cast<unsigned char>(body[0])) && std::all_of(body.begin(), body.end(), symbol);
}

std::string flag(bool on) { return on ? "1" : "0"; }

}  // namespace

int extractCommand(Editor& editor, Frame& frame, std::string_view argument) {
  // REXX holds symbols in capitals, so "pos." must become "POS." for the macro to find its
  // variables.
  std::string stem = text::upper(text::trim(argument));
  if (stem.empty()) stem = "TARQ.";
  if (!isStem(stem)) {
    editor.message("EXTRACT: \"" + std::string(text::trim(argument)) + "\" is not a stem such as TARQ.");
    return result::malformed;
  }
  auto document = editor.currentDocument(frame);
  const SearchState& search = frame.state().search;
  // Without a document the numbers and flags about it are 0 and its texts empty; INSERTING and
  // FOUND come from the frame and still hold.
  std::vector<std::pair<std::string, std::string>> values = {
      {"DOCNUM", std::to_string(document ? document->number() : 0)},
      {"NAME", document ? document->name() : ""},
      {"LINES", std::to_string(document ? document->lineCount() : 0)},
      {"LINE", std::to_string(document ? document->line() : 0)},
      {"COLUMN", std::to_string(document ? document->column() : 0)},
      {"CONTENT", document ? document->content() : ""},
      {"CHANGED", flag(document && document->changed())},
      {"READONLY", flag(document && document->readOnly())},
      {"BLOCKFIRST", std::to_string(document && document->hasBlock() ? document->blockFirst() : 0)},
      {"BLOCKLAST", std::to_string(document && document->hasBlock() ? document->blockLast() : 0)},
      {"INSERTING", flag(frame.state().inserting)},
      {"FOUND", flag(search.found)},
  };
  // With the default stem, LINE becomes TARQ.LINE.
  for (auto& [name, value] : values) name = stem + name;
  std::string error;
  if (!editor::setMacroVariables(values, error)) {
    editor.message("EXTRACT: " + error);
    return result::malformed;
  }
  return result::ok;
}

}  // namespace macro
