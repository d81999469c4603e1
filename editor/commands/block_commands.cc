#include "editor/commands/block_commands.hh"

#include <functional>
#include <optional>

#include "editor/commands/document_command.hh"
#include "editor/text/strings.hh"
#include "editor/text/utf8.hh"

namespace {

int done() { return result::ok; }

// Gives the actions that need a block the same words and code. It is called from inside their
// callbacks, because only there is the document at hand.
int noBlock(Editor& editor, std::string_view what) {
  editor.message(std::string(what) + ": no block is marked");
  return result::gone;
}

// The cursor moves a character block extends by.
std::function<void(Document&)> extension(const arguments::Parsed& argument) {
  struct Named {
    const char* name;
    void (*move)(Document&);
  };
  static const Named kMoves[] = {
      {"LEFT", [](Document& d) { d.cursorLeft(); }}, {"RIGHT", [](Document& d) { d.cursorRight(); }},
      {"UP", [](Document& d) { d.cursorUp(); }},     {"DOWN", [](Document& d) { d.cursorDown(); }},
      {"HOME", [](Document& d) { d.beginLine(); }},  {"END", [](Document& d) { d.endLine(); }},
  };
  for (const Named& named : kMoves)
    if (argument.has(named.name)) return named.move;
  return nullptr;
}

int mark(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  bool characters = argument.has("CHAR");
  if (argument.has("COLUMN"))
    return onCurrentDocument(editor, frame, "BLOCK MARK", Touches::cursor, [](Document& document) {
      document.markColumns();
      return done();
    });
  return onCurrentDocument(editor, frame, "BLOCK MARK", Touches::cursor, [&](Document& document) {
    characters ? document.markCharacters() : document.markBlock();
    return done();
  });
}

int extend(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  auto move = extension(argument);
  return onCurrentDocument(editor, frame, "BLOCK EXTEND", Touches::cursor, [&](Document& document) {
    // A column block grows from its moving corner, Alt-B's rectangle by Shift and the arrows.
    if (document.atColumnCorner()) {
      move(document);
      document.markColumns();
      return done();
    }
    // Extending goes on from the block's moving end; anywhere else a new
    // block starts where the cursor stands.
    if (!document.atBlockEnd()) {
      document.unmarkBlock();
      document.markCharacters();
    }
    move(document);
    document.markCharacters();
    return done();
  });
}

int copy(Editor& editor, Frame& frame, std::string_view what, bool andDelete) {
  // COPY asks only for cursor access, so it doesn't need a document that may change. CUT asks for
  // text access at the outset, so a refusal comes before the clipboard is touched.
  return onCurrentDocument(editor, frame, what, andDelete ? Touches::text : Touches::cursor, [&](Document& document) {
    if (!document.hasBlock()) return noBlock(editor, what);
    // Must come before deleteBlock, which takes away the text being copied. Without a block the
    // clipboard keeps what it held.
    editor.clipboard() = document.copyBlock();
    if (andDelete) document.deleteBlock();
    return done();
  });
}

// FILL c and INSERT text: each line of a column block.
int onColumns(Editor& editor, Frame& frame, std::string_view what, std::string_view text, bool fill) {
  // Characters are counted, not bytes, so "é" is accepted and "ab" is not; a blank counts as a
  // character as well.
  if (fill && utf8::length(text) != 1) {
    editor.message(std::string(what) + ": expected one character to fill the block with");
    return result::malformed;
  }
  if (!fill && text.empty()) {
    editor.message(std::string(what) + ": expected the text to put in");
    return result::malformed;
  }
  return onCurrentDocument(editor, frame, what, Touches::text, [&](Document& document) {
    // A line or character block isn't enough here, since both actions need a left and a right
    // edge.
    if (!document.columnBlock()) {
      editor.message(std::string(what) + ": no column block is marked (BLOCK MARK COLUMN, Alt-B)");
      return result::gone;
    }
    fill ? document.fillColumns(text) : document.insertBeforeColumns(text);
    return done();
  });
}

// The forms in the row's order.
enum Form : std::size_t { markForm, extendForm, copyForm, cutForm, pasteForm, fillForm, insertForm, unmarkForm };

int refuse(Editor& editor, const arguments::Parsed& argument) {
  if (argument.began() == markForm)
    editor.message("BLOCK MARK: expected LINE, ELEMENT, CHAR or COLUMN");
  else if (argument.began() == extendForm)
    editor.message("BLOCK EXTEND: expected LEFT, RIGHT, UP, DOWN, HOME or END");
  else
    editor.message(
        "BLOCK: expected MARK [LINE|CHAR|COLUMN], EXTEND direction, COPY, CUT, PASTE [ABOVE], FILL c, INSERT text, "
        "DELETE or UNMARK");
  return result::malformed;
}

}  // namespace

int blockCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  if (!argument) return refuse(editor, argument);
  switch (argument.form()) {
    case markForm:
      return mark(editor, frame, argument);
    case extendForm:
      return extend(editor, frame, argument);
    case copyForm:
      return copy(editor, frame, "BLOCK COPY", false);
    case cutForm:
      return copy(editor, frame, "BLOCK CUT", true);
    case pasteForm:
      return onCurrentDocument(editor, frame, "BLOCK PASTE", Touches::text, [&](Document& document) {
        if (editor.clipboard().empty()) {
          editor.message("BLOCK PASTE: the clipboard is empty");
          return result::gone;
        }
        argument.has("ABOVE") ? document.pasteAbove(editor.clipboard()) : document.paste(editor.clipboard());
        return done();
      });
    case fillForm:
      return onColumns(editor, frame, "BLOCK FILL", argument.word("c"), true);
    case insertForm:
      return onColumns(editor, frame, "BLOCK INSERT", argument.word("text"), false);
    case unmarkForm:
      return onCurrentDocument(editor, frame, "BLOCK UNMARK", Touches::cursor, [](Document& document) {
        document.unmarkBlock();
        return done();
      });
    default:
      return onCurrentDocument(editor, frame, "BLOCK DELETE", Touches::text, [&](Document& document) {
        if (!document.hasBlock()) return noBlock(editor, "BLOCK DELETE");
        document.deleteBlock();
        return done();
      });
  }
}
