// DocumentLabel: what the terminal calls a document on its status line, in
// the Documents menu and in its questions.
#pragma once

#include <string>

class Document;

// Its file name; a document the editor wrote (the help, the list of macros)
// goes by its title line; any other by its number.
std::string documentLabel(const Document& document);
