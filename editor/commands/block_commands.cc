#include "editor/commands/block_commands.hh"

#include <functional>
#include <optional>

#include "editor/commands/document_command.hh"
#include "editor/text/strings.hh"
#include "editor/text/utf8.hh"

namespace {

using text::equalIgnoreCase;

int done() { return result::ok; }

int noBlock(Editor& editor, std::string_view what) {
  editor.message(std::string(what) + ": no block is marked");
  return result::gone;
}

// The cursor moves a character block extends by.
std::function<void(Document&)> extension(std::string_view direction) {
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
    if (equalIgnoreCase(direction, named.name)) return named.move;
  return nullptr;
}

int mark(Editor& editor, Frame& frame, const std::vector<std::string_view>& parts) {
  bool characters = parts.size() == 2 && equalIgnoreCase(parts[1], "CHAR");
  if (parts.size() == 2 && equalIgnoreCase(parts[1], "COLUMN"))
    return onCurrentDocument(editor, frame, "BLOCK MARK", Touches::cursor, [](Document& document) {
      document.markColumns();
      return done();
    });
  bool lines = parts.size() == 1 ||
               (parts.size() == 2 && (equalIgnoreCase(parts[1], "ELEMENT") || equalIgnoreCase(parts[1], "LINE")));
  if (!characters && !lines) {
    editor.message("BLOCK MARK: expected LINE, ELEMENT, CHAR or COLUMN");
    return result::malformed;
  }
  return onCurrentDocument(editor, frame, "BLOCK MARK", Touches::cursor, [&](Document& document) {
    characters ? document.markCharacters() : document.markBlock();
    return done();
  });
}

int extend(Editor& editor, Frame& frame, const std::vector<std::string_view>& parts) {
  auto move = parts.size() == 2 ? extension(parts[1]) : nullptr;
  if (!move) {
    editor.message("BLOCK EXTEND: expected LEFT, RIGHT, UP, DOWN, HOME or END");
    return result::malformed;
  }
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
  return onCurrentDocument(editor, frame, what, andDelete ? Touches::text : Touches::cursor, [&](Document& document) {
    if (!document.hasBlock()) return noBlock(editor, what);
    editor.clipboard() = document.copyBlock();
    if (andDelete) document.deleteBlock();
    return done();
  });
}

// FILL c and INSERT text: each line of a column block.
int onColumns(Editor& editor, Frame& frame, std::string_view what, std::string_view text, bool fill) {
  if (fill && utf8::length(text) != 1) {
    editor.message(std::string(what) + ": expected one character to fill the block with");
    return result::malformed;
  }
  if (!fill && text.empty()) {
    editor.message(std::string(what) + ": expected the text to put in");
    return result::malformed;
  }
  return onCurrentDocument(editor, frame, what, Touches::text, [&](Document& document) {
    if (!document.columnBlock()) {
      editor.message(std::string(what) + ": no column block is marked (BLOCK MARK COLUMN, Alt-B)");
      return result::gone;
    }
    fill ? document.fillColumns(text) : document.insertBeforeColumns(text);
    return done();
  });
}

}  // namespace

int blockCommand(Editor& editor, Frame& frame, std::string_view argument) {
  auto parts = text::words(argument);
  std::string_view action = parts.empty() ? std::string_view() : parts[0];
  auto alone = [&](const char* name) { return parts.size() == 1 && equalIgnoreCase(action, name); };
  if (equalIgnoreCase(action, "MARK")) return mark(editor, frame, parts);
  if (equalIgnoreCase(action, "FILL") || equalIgnoreCase(action, "INSERT")) {
    // The text is what follows the word and one blank, blanks in it kept.
    std::string_view rest = argument.substr(static_cast<std::size_t>(action.data() + action.size() - argument.data()));
    if (!rest.empty()) rest.remove_prefix(1);
    bool fill = equalIgnoreCase(action, "FILL");
    return onColumns(editor, frame, fill ? "BLOCK FILL" : "BLOCK INSERT", rest, fill);
  }
  if (equalIgnoreCase(action, "EXTEND")) return extend(editor, frame, parts);
  if (alone("UNMARK"))
    return onCurrentDocument(editor, frame, "BLOCK UNMARK", Touches::cursor, [](Document& document) {
      document.unmarkBlock();
      return done();
    });
  if (alone("DELETE"))
    return onCurrentDocument(editor, frame, "BLOCK DELETE", Touches::text, [&](Document& document) {
      if (!document.hasBlock()) return noBlock(editor, "BLOCK DELETE");
      document.deleteBlock();
      return done();
    });
  if (alone("COPY")) return copy(editor, frame, "BLOCK COPY", false);
  if (alone("CUT")) return copy(editor, frame, "BLOCK CUT", true);
  bool above = parts.size() == 2 && (equalIgnoreCase(parts[1], "ABOVE") || equalIgnoreCase(parts[1], "BEFORE"));
  if (equalIgnoreCase(action, "PASTE") && (parts.size() == 1 || above))
    return onCurrentDocument(editor, frame, "BLOCK PASTE", Touches::text, [&](Document& document) {
      if (editor.clipboard().empty()) {
        editor.message("BLOCK PASTE: the clipboard is empty");
        return result::gone;
      }
      above ? document.pasteAbove(editor.clipboard()) : document.paste(editor.clipboard());
      return done();
    });
  editor.message(
      "BLOCK: expected MARK [LINE|CHAR|COLUMN], EXTEND direction, COPY, CUT, PASTE [ABOVE], FILL c, INSERT text, "
      "DELETE or UNMARK");
  return result::malformed;
}
