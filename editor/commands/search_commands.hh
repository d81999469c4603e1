// The search commands: LOCATE finds text or a pattern from the cursor on,
// CHANGE replaces it in the current line, the block or the whole document
// (forms in docs/session-scripts.md). Both answer result::notFound, with a
// message, when they find nothing, so that REPEAT and macros stop there.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/commands/arguments.hh"
#include "editor/core/search_state.hh"
#include "editor/model/document.hh"
#include "editor/text/search.hh"

class Editor;
class Frame;

int locateCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
int changeCommand(Editor& editor, Frame& frame, std::string_view argument);

// "/text/ [REGEX] [ANYCASE]" compiled; nullopt with `error` empty when the
// argument has another form, or with the pattern's error. A word after the
// text that is no search option goes to `other` with the rest of the line
// (from which it may take its own words); false from it: another form.
std::optional<Search> compileDelimitedSearch(
    std::string_view argument, std::string& error,
    const std::function<bool(std::string_view word, std::string_view& rest)>& other = {});

// The text after a SEPARATOR: between a punctuation delimiter and its next
// occurrence ("/, /"; "//" for none), else one word (",", TAB, BLANK for
// the invisible ones); and the rest of the line after it.
struct SeparatorText {
  std::string text;
  std::string_view rest;
};
std::optional<SeparatorText> separatorText(std::string_view argument);

// Whether the cursor stands on the match the last find went to (which a
// find, and a REPEAT of it, then goes past).
bool onLastFoundMatch(const SearchState& state, const Document& document);
