// The macro writer: every record notice becomes macro-language text in the
// macro document, through editor commands that the macro controller runs.
// Typed characters go into one open character line; a whole line (an
// action, a primitive, a comment) or the halt closes it.
//
// The macro is a program the editor runs later, so nothing that comes from
// outside (a typed character, an action or binding text) may change what a
// line does: double quotes are doubled inside the double-quoted strings, a
// ";" never reaches the "MULT" command, and comment delimiters inside a
// binding text are broken up.
#include "macro/macro_writer.hh"

#include <algorithm>
#include <string>

#include "host/editor_interface.hh"
#include "host/key_codes.hh"
#include "host/message_ids.hh"
#include "host/rexx_strings.hh"

namespace {

// A character line is closed and a new one started past this many
// characters, so that no line outgrows what the macro interpreter reads as
// one clause.
constexpr std::size_t kMaxCharacterLine = 4000;

// An action text past this many characters is built up in a variable over
// several lines, for the same reason: the interpreter refuses a clause past
// 100,000 characters, and a piece at most doubles when quoted. Each piece
// copies what was built so far, so pieces are as long as fits.
constexpr std::size_t kMaxActionPiece = 40'000;
const IString kActionVariable = "tqiAction";

const IString kCloseLine = ";primitive insertchar ';primitive insertchar \"";
const IString kStartLineTail = " ;PRIMITIVE ENDLINE ;PRIMITIVE RUBOUT";

// Shared by every key handler of the module.
IString& characterCommand() {
  static IString command = "INSERTCHAR ";
  return command;
}

// The character command follows the insert mode both ways.
void followInsertMode(const IString& inserting) {
  if (inserting == "OFF") characterCommand() = "REPLACECHAR ";
  if (inserting == "ON") characterCommand() = "INSERTCHAR ";
}

IString decimal(std::int32_t value) { return IString(value); }

IString paddedCode(std::int32_t code) {
  std::string digits = std::to_string(code);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return IString(std::move(digits));
}

// A line break inside a text the editor reports would split one macro
// clause over two lines of the file; it is written as a blank.
char onOneLine(char c) { return c == '\n' || c == '\r' ? ' ' : c; }

// Inside a double-quoted string of the macro language, on one line.
IString quoted(const IString& text) {
  std::string flat(text.view());
  std::transform(flat.begin(), flat.end(), flat.begin(), onOneLine);
  return IString(rexx::insideQuotes(flat, '"'));
}

// A binding text may neither end the comment nor open a nested one.
IString commentSafe(const IString& text) {
  std::string out;
  for (char c : text.view()) {
    if ((c == '/' && !out.empty() && out.back() == '*') || (c == '*' && !out.empty() && out.back() == '/')) out += ' ';
    out += onOneLine(c);
  }
  return IString(std::move(out));
}

// A well-formed UTF-8 character of two bytes.
bool isCharacter(const IString& bytes) {
  auto lead = static_cast<unsigned char>(bytes.charAt(1));
  auto trail = static_cast<unsigned char>(bytes.charAt(2));
  return bytes.length() == 2 && lead >= 0xC2 && lead <= 0xDF && trail >= 0x80 && trail <= 0xBF;
}

IString characterOfCode(std::int32_t code) {
  auto value = static_cast<std::uint32_t>(code);
  std::string bytes{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
  return IString(std::move(bytes));
}

IString parameter(const IString& name) {
  TARQValue value;
  return value.query(name);
}

}  // namespace

void MacroWriter::send(const IString& command, const IString& text) {
  rc_ = controller_ ? controller_->writeIt(command, text) : 0;
}

void MacroWriter::writeLine(const IString& line) {
  if (lineClosed_ == 0) send("MULT", kCloseLine);
  send("INSERT", line);
  lineClosed_ = 1;
}

// A bound action or a command line the user ran can be of any length; the
// command the macro sends is the same.
void MacroWriter::writeAction(const IString& action) {
  std::string_view text = action.view();
  if (text.size() <= kMaxActionPiece) {
    writeLine("\"tqi " + quoted(action) + "\"");
    return;
  }
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = std::min(at + kMaxActionPiece, text.size());
    // Each line holds whole characters.
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    IString piece = "\"" + quoted(IString(std::string(text.substr(at, end - at)))) + "\"";
    writeLine(kActionVariable + (at == 0 ? " = " : " = " + kActionVariable + " || ") + piece);
    at = end;
  }
  writeLine("\"tqi \"" + kActionVariable);
}

void MacroWriter::startCharacterLine(const IString& lineStart) {
  if (lineStart.includes(";")) {
    // "MULT" would split the line start at the ";".
    send("INSERT", lineStart);
    send("PRIMITIVE", "ENDLINE");
  } else {
    send("MULT", ";insert " + lineStart + kStartLineTail);
  }
  lineClosed_ = 0;
  openLineLength_ = lineStart.length();
}

void MacroWriter::typeCharacter(const IString& operand) {
  send("PRIMITIVE", characterCommand() + operand);
  openLineLength_ += operand.length();
}

// Types `text` (already quoted for the macro) into the open character line,
// or starts a line with it.
void MacroWriter::writeTypedCharacter(const IString& operand, const IString& lineText) {
  if (lineClosed_ == 0 && openLineLength_ > kMaxCharacterLine) {
    send("MULT", kCloseLine);
    lineClosed_ = 1;
  }
  if (lineClosed_ == 0) {
    typeCharacter(operand);
    return;
  }
  // The mode the characters are typed in, however it was set: before the
  // recording, by the Insert key or by SET INSERTING. Only a whole line,
  // which closes this one, can change it before the next line starts.
  followInsertMode(parameter("INSERTING"));
  startCharacterLine("\"PRIMITIVE  " + characterCommand() + "'" + lineText);
}

int MacroWriter::writeValue(unsigned long notice, int halt) {
  rc_ = 0;
  if (halt) {
    send("MULT", kCloseLine);
    if (rc_ >= 0) lineClosed_ = 1;
    return rc_;
  }
  if (notice == 0) return rc_;
  const auto& recordNotice = *reinterpret_cast<const RecordNotice*>(notice);
  const std::int32_t code = recordNotice.keyCode;
  const std::int32_t second = recordNotice.secondCode;
  const IString digits = decimal(code);

  if (second == 0) {
    IString action = parameter("action." + digits);
    if (!action.leftChars(7).isEqualIgnoreCase("RECORD ")) writeAction(action);
    return rc_;
  }

  IString name = primitives_.nameOf(code);
  if (second != code) {
    if (name != "toggleinsert" && !name.isWhiteSpace()) writeLine("\"primitive " + name + "\"");
    return rc_;
  }

  if (name == kNoValue) {
    IString binding = parameter("key." + digits);
    writeLine("/* " + messageText(library_, message::notRecordable) + commentSafe(binding) + " */");
    return rc_;
  }
  if (!name.empty()) {
    if (name == "toggleinsert") followInsertMode(parameter("INSERTING"));
    writeLine("\"primitive " + name + "\"");
    return rc_;
  }

  if (code < keycode::firstWide) {
    IString padded = paddedCode(code);
    if (padded == "032") {
      writeTypedCharacter("' '", " ");
      return rc_;
    }
    IString text = quoted(parameter("key." + padded));
    // A text that would read as a quoted operand is quoted, so it is typed as it stands.
    bool readsQuoted = text.length() >= 2 && text.charAt(1) == '\'' && text.charAt(text.length()) == '\'';
    writeTypedCharacter(readsQuoted ? "'" + text + "'" : text, text);
    return rc_;
  }

  IString character = characterOfCode(code);
  if (isCharacter(character)) writeTypedCharacter("'" + character + "'", character);
  return rc_;
}
