// SearchState: what an editor instance remembers of its last search, for the
// find-next key, the terminal's highlight and macros that ask (EXTRACT).
#pragma once

#include <cstddef>
#include <string>

struct SearchState {
  std::string lastLocate;  // the last LOCATE command line, as find-next runs it again
  bool found = false;      // whether the last LOCATE or CHANGE found something
  // Where the last LOCATE's match is: document (0: none), 1-based line and
  // column, length in characters.
  int document = 0;
  std::size_t line = 0;
  std::size_t column = 0;
  std::size_t length = 0;
  // Where the last find that found something put the cursor (a failed
  // find or a CHANGE keeps it), with the bytes from there to the end of
  // the line: a find from there, or from where text put in or taken out
  // before the match moved it to, looks past that match; from anywhere
  // else it includes a match at the cursor.
  struct Place {
    int document = 0;
    std::size_t line = 0;
    std::size_t column = 0;
    std::size_t tail = 0;
  } leftAt;
};
