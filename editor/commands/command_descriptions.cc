/*
 * Holds the help wording of the editor's commands as a fixed table and looks an entry up by
 * command name. The table is built on the first call of commandDescriptions and only read
 * afterwards; describeCommand walks that same table and hands back a copy of the entry it finds.
 * Nothing here runs a command or checks an argument, so a change in what a handler accepts has to
 * be carried into the forms by hand. The rows in command_registry.cc hold forms and wording of
 * their own, which do not follow an edit made here.
 */
#include "editor/commands/command_descriptions.hh"

#include "editor/text/strings.hh"

// Gives the table by reference, in the order written below, which is not quite alphabetical:
// COUNTER stands before CHANGE and GOVIEW before GOTO. A caller that needs sorted names has to
// sort a copy. The reference stays good until the program's statics are destroyed, since the
// vector is const and never grows.
const std::vector<CommandDescription>& commandDescriptions() {
  // The views point at string literals, which last as long as the program, so an entry must not be
  // given a view of a temporary string. Adjacent literals are joined with nothing between them: in
  // the split texts each piece but the last ends in its own blank, and a comma forgotten between
  // two forms would make one form of them without a compile error. A backslash meant for the
  // reader is doubled, or the \n in CHANGE's text would become a real line break.
  static const std::vector<CommandDescription> table = {
      {"ALIGN", {"ALIGN /text/ [REGEX] [ANYCASE]"},
       "lines up the block's lines on their first match of the text, with blanks before it"},
      {"ALL", {"ALL /pattern/ command", "ALL NOT /pattern/ command"},
       "runs a command line on each line that matches the pattern (NOT: that does not), one undo step"},
      {"BLOCK",
       {"BLOCK MARK [ELEMENT|LINE|CHAR|COLUMN]", "BLOCK EXTEND LEFT|RIGHT|UP|DOWN|HOME|END", "BLOCK COPY",
        "BLOCK CUT", "BLOCK PASTE [ABOVE]", "BLOCK FILL c", "BLOCK INSERT text", "BLOCK UNMARK", "BLOCK DELETE"},
       "marks a line, character or column block (COLUMN: a rectangle, Alt-B), extends it, copies or cuts it to the "
       "clipboard, pastes (ABOVE: before the current line; Alt-P), fills a column block or puts text in before it "
       "on each line, forgets, deletes"},
      {"BOTTOM", {"BOTTOM"}, "goes to the last line"},
      {"CASE", {"CASE UPPER|LOWER|TITLE [WORD|BLOCK|LINE]"},
       "upper, lower or title case of the block, else of the word at the cursor (Alt-C, Alt-L, Alt-T)"},
      {"CLOSE", {"CLOSE"}, "closes the editor instance"},
      {"COLUMN", {"COLUMN n"}, "goes to column n of the current line"},
      {"COUNTER",
       {"COUNTER", "COUNTER SET start [step [width]] [DOWN]", "COUNTER START n", "COUNTER STEP n",
        "COUNTER FORMAT text", "COUNTER RESET"},
       "inserts the counter and adds its step (F11); SET sets it up in one go (DOWN counts down); START, STEP, "
       "FORMAT ({} or {:03}) and RESET one part"},
      {"CHANGE", {"CHANGE /old/new/ [N|*] [BLOCK|ALL] [REGEX] [ANYCASE]"},
       "replaces text or a pattern on the line, in the block or everywhere; says how many changed; with REGEX the "
       "new text may hold $1, \\n (a line break), \\U \\L ... \\E (upper, lower case)"},
      {"COMMANDLINE", {"COMMANDLINE text"}, "runs text as the command line does (how recordings hold a command line)"},
      {"DELETELINE", {"DELETELINE"}, "deletes the current line"},
      {"DELETEWORD", {"DELETEWORD LEFT|RIGHT"}, "deletes the word before the cursor / up to the next word"},
      {"DUPLICATE", {"DUPLICATE"}, "adds a copy of the current line after it"},
      {"EXTRACT", {"EXTRACT [stem.]"}, "in a macro: sets its variables to the document's state (line, column, text...)"},
      {"GODOC", {"GODOC [NOACT] DOCNUM n"}, "makes document n current"},
      {"GOVIEW", {"GOVIEW [NOACT] VIEWNUM n"}, "makes view n current"},
      {"GOTO", {"GOTO [n]", "GOTO n:column"}, "goes to line n, or to a column of it (without n it asks)"},
      {"HELP", {"HELP"}, "opens this help: every key, command and menu item"},
      {"INSERT", {"INSERT text"}, "adds text as a new line after the current one"},
      {"JOIN", {"JOIN"}, "adds the next line to the end of the current one"},
      {"LINEREAD", {"LINEREAD n text"}, "asks for a line of at most n characters (LASTKEY, LASTLINE)"},
      {"LOCATE", {"LOCATE /text/ [REGEX] [ANYCASE] [BACK] [WRAP]"},
       "goes to the next occurrence of a text or pattern; 4 when there is none"},
      {"MACRO", {"MACRO name"},
       "runs a saved macro from the macro search path (the whole argument is its name); outside a trusted folder "
       "its commands are confined (6)"},
      {"MACROS",
       {"MACROS [LIST]", "MACROS RUN name", "MACROS BIND key name", "MACROS RENAME old new", "MACROS DELETE name"},
       "lists the saved macros (Macros menu); runs, binds to a key (kept in profile.tq), renames or deletes one"},
      {"MSG", {"MSG text"}, "shows text on the message line"},
      {"MULT", {"MULT ;command;command..."}, "runs several command lines, stopping at the first that fails"},
      {"NUMBER", {"NUMBER [+n|-n]"},
       "adds n (1 when not given) to the number at or after the cursor, keeping leading zeros (Alt-+, Alt--)"},
      {"PAD", {"PAD width [RIGHT]"},
       "pads the block's lines (or the current line) with blanks to the width; RIGHT right-aligns them in it"},
      {"PRIMITIVE", {"PRIMITIVE name [operand]"}, "runs one primitive (the function of a key)"},
      {"QQUIT", {"QQUIT"}, "closes the current document, dropping its changes"},
      {"QUIT", {"QUIT"}, "closes the current document; refused while it has unsaved changes"},
      {"RECORD",
       {"RECORD /s", "RECORD /h", "RECORD /c", "RECORD /p [n|*]", "RECORD /r", "RECORD /d", "RECORD /inverse"},
       "the recorder: start, halt, continue, play back (n times, or * to the end), rename, erase, toggle"},
      {"REDO", {"REDO"}, "does again what UNDO took back"},
      {"REPEAT", {"REPEAT n command", "REPEAT * command", "REPEAT BLOCK command"},
       "runs a command line n times, to the end (until there is nothing more to do), or on each line of the block"},
      {"SAVE", {"SAVE", "SAVE /force"},
       "writes the current document to its file; /force even over a file changed on disk, or another file its new name names"},
      {"SET", {"SET name value"}, "sets a parameter (RING, INSERTING, MACROFAST, RECORDOLDER, action.NNN, ...)"},
      {"SORT", {"SORT [DESCENDING] [ANYCASE] [NUMERIC] [UNIQUE] [FIELD n [SEPARATOR c]] [COLUMNS first-last]"},
       "sorts the block's lines, or the whole document's; UNIQUE drops repeated lines"},
      {"SPLITJOIN", {"SPLITJOIN"}, "splits the line at the cursor, or joins the next line"},
      {"TOP", {"TOP"}, "goes to the first line"},
      {"TQ", {"TQ file [/asis]"}, "opens a file"},
      {"TQI", {"TQI command"}, "runs text as a command line"},
      {"UNDO", {"UNDO"}, "takes back the last step"},
      {"WORD", {"WORD LEFT|RIGHT"}, "moves to the start of the word before / after the cursor"},
  };
  return table;
}

// Finds the entry for a whole name in any case: "goto" and "GoTo" both give GOTO's. The entry is
// returned by value, so the caller owns its vector of forms, at the cost of copying it, while the
// views inside still point at the literals.
std::optional<CommandDescription> describeCommand(std::string_view name) {
  // The walk goes in table order, so the first of two entries with one name would win.
  for (const CommandDescription& entry : commandDescriptions())
    if (text::equalIgnoreCase(entry.name, name)) return entry;
  // This is also the answer for an empty name, as no entry has one; callers must test the optional
  // before they read it.
  return std::nullopt;
}
