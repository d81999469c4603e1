// How the editor's messages name a document: as the user sees it on the
// status line (its file's name; a document the editor made, the help or the
// messages, by its first line), never by its number alone.
#pragma once

#include <string>

class Document;

std::string documentCalled(const Document& document);
// Why an edit of `document` is refused, in the user's words.
std::string readOnlyRefusal(const Document& document);
