/*
 * Holds the table of the editor's commands and answers lookups in it, by exact name or by likeness
 * to a mistyped one. rows() writes the table out, commandRows() sorts it once on first use and
 * keeps it, and findCommand() and nearestCommands() both work from that one copy. findCommand()
 * adds a hash index of pointers into the table, so the rows must stay where they are once it is
 * built. Names are stored in upper case: findCommand() expects them so, while nearestCommands()
 * converts what it is given.
 */
#include "editor/commands/command_registry.hh"

#include <algorithm>
#include <climits>
#include <string>
#include <unordered_map>
#include <utility>

#include "editor/commands/asking_runs.hh"
#include "editor/commands/basic_commands.hh"
#include "editor/commands/block_commands.hh"
#include "editor/commands/case_command.hh"
#include "editor/commands/column_commands.hh"
#include "editor/commands/counter_command.hh"
#include "editor/commands/help_command.hh"
#include "editor/commands/line_commands.hh"
#include "editor/commands/macros_command.hh"
#include "editor/commands/number_command.hh"
#include "editor/commands/playback_command.hh"
#include "editor/commands/repeat_commands.hh"
#include "editor/commands/search_commands.hh"
#include "editor/commands/sort_command.hh"
#include "editor/commands/step_command.hh"
#include "editor/commands/undo_commands.hh"
#include "editor/commands/user_run.hh"
#include "editor/macros/extract_command.hh"
#include "editor/macros/macro_commands.hh"
#include "editor/text/strings.hh"

namespace {

using confinement_rules::allowed;
using confinement_rules::droppingChanges;
using confinement_rules::listingMacros;
using confinement_rules::reading;
using confinement_rules::readingDocument;
using confinement_rules::saving;

using arguments::anyOrder;
using arguments::checked;
using arguments::delimited;
using arguments::keyword;
using arguments::Names;
using arguments::none;
using arguments::number;
using arguments::oneOf;
using arguments::optional;
using arguments::rest;
using arguments::separator;
using arguments::signedNumber;
using arguments::star;
using arguments::Syntax;
using arguments::unlisted;
using arguments::word;

// With kMost, the bounds for numbers that have no limit of their own beyond what a long long
// holds. Rows that need a positive count use 1 to kMost; COUNTER's start and step take the whole
// range, negative values included.
constexpr long long kLeast = LLONG_MIN;
constexpr long long kMost = LLONG_MAX;
// The search options LOCATE, CHANGE and ALIGN share.
const arguments::Element regex = keyword({"REGEX", "R"});
// SORT takes this element too, in its first form, so a change to its spellings reaches four
// commands. The ITEMS form of SORT writes out its own keyword instead and has to be changed
// separately.
const arguments::Element anyCase = keyword({"ANYCASE", "I"});
// SORT's separator character and its columns.
const arguments::Element sortSeparator = checked(word("c"), isSortSeparator);

// Name, the forms it is written in (its arguments: parsing, HELP and Tab
// follow them), what it does (for HELP), the confinement rule, the handler.
std::vector<CommandRow> rows() {
  // The order here is free, since commandRows() sorts by name, but each name must be upper case
  // and appear once. An empty form, as the first one of COUNTER, JOIN and SAVE, stands for the
  // command written without an argument. The handler's signature decides how it is called: one
  // taking a string_view gets the argument as written, one taking arguments::Parsed gets it read
  // by the forms in the same row, so for the latter a changed form also changes what the handler
  // receives. The text given to userRun repeats the row's name, so a renamed command needs both
  // changed.
  return {
      {"ALIGN",
       Syntax{{{delimited("/text/", 1), anyOrder({regex, anyCase, optional({keyword("COLUMN"), number("n", 1, kMost)}),
                                                  keyword("TIGHT"), keyword("ALL")})}}},
       "lines up the block's lines (ALL: every line; ALL /pattern/: the matching ones) on their first match of the "
       "text, with blanks before it; COLUMN n: the match at column n (no block: the current line); TIGHT: the blanks "
       "before the match made one first",
       allowed, alignCommand},
      // Each line's command line is judged as it runs, as REPEAT's are.
      {"ALL",
       Syntax{
           {{delimited("/pattern/", 1), rest("command", Names::command)}},
           {{keyword("NOT"), delimited("/pattern/", 1), rest("command", Names::command)}},
           {{optional({keyword("NOT")}), delimited("/pattern/", 1), keyword("ASK"), rest("command", Names::command)}}},
       "runs a command line on each line that matches the pattern (NOT: that does not), one undo step; ASK: shows "
       "each changed line and asks y (keep), n (take it back), ! (the rest without asking), q or Escape (stop)",
       allowed, userRun<"ALL", allCommand>},
      {"BLOCK",
       Syntax{{{keyword("MARK"),
                optional({oneOf({keyword("ELEMENT"), keyword("LINE"), keyword("CHAR"), keyword("COLUMN")})})}},
              {{keyword("EXTEND"), oneOf({keyword("LEFT"), keyword("RIGHT"), keyword("UP"), keyword("DOWN"),
                                          keyword("HOME"), keyword("END")})}},
              {{keyword("COPY")}},
              {{keyword("CUT")}},
              {{keyword("PASTE"), optional({keyword({"ABOVE"}, {"BEFORE"})})}},
              {{keyword("FILL"), rest("c")}},
              {{keyword("INSERT"), rest("text")}},
              {{keyword("UNMARK")}},
              {{keyword("DELETE")}}},
       "marks a line, character or column block (COLUMN: a rectangle, Alt-B), extends it, copies or cuts it to the "
       "clipboard, pastes (ABOVE: before the current line; Alt-P), fills a column block or puts text in before it "
       "on each line, forgets, deletes",
       allowed, blockCommand},
      {"BOTTOM", none(), "goes to the last line", allowed, bottomCommand},
      {"CASE",
       Syntax{{{oneOf({keyword("UPPER"), keyword("LOWER"), keyword("TITLE")}),
                optional({oneOf({keyword("WORD"), keyword("BLOCK"), keyword("LINE")})})}}},
       "upper, lower or title case of the block, else of the word at the cursor (Alt-C, Alt-L, Alt-T)", allowed,
       caseCommand},
      {"CHANGE",
       Syntax{{{delimited("/old/new/", 2), anyOrder({oneOf({number("N", 1, kMost), star()}), keyword({"BLOCK", "B"}),
                                                     keyword({"ALL", "A"}), regex, anyCase})}}},
       "replaces text or a pattern on the line, in the block or everywhere; says how many changed; with REGEX the "
       "new text may hold $1, \\n (a line break), \\U \\L ... \\E (upper, lower case)",
       allowed, changeCommand},
      {"CLOSE", none(), "closes the editor instance", allowed, closeCommand},
      {"COLUMN", Syntax{{{number("n", 1, kMost)}}}, "goes to column n of the current line", allowed, columnCommand},
      {"COMMANDLINE", Syntax{{{rest("text", Names::command)}}},
       "runs text as the command line does (how recordings hold a command line)", allowed, macro::commandLineCommand},
      {"COPYCHAR", Syntax{{{oneOf({keyword("ABOVE"), keyword("BELOW")})}}},
       "types the character above (below) the cursor (Alt-Y, Ctrl-E); 4 when there is none", allowed,
       copyCharacterCommand},
      {"COUNTER",
       Syntax{{},
              {{keyword("SHOW")}},
              {{keyword("SET"), number("start", kLeast, kMost),
                optional({number("step", kLeast, kMost), optional({number("width", 1, 64)})}),
                optional({keyword("DOWN")})}},
              {{keyword("START"), number("n", kLeast, kMost)}},
              {{keyword("STEP"), number("n", kLeast, kMost)}},
              {{keyword("FORMAT"), rest("text")}},
              {{keyword("RESET")}}},
       "inserts the counter and adds its step (F11); SHOW inserts it without stepping (Alt-N); SET sets it up in one "
       "go (DOWN counts down); START, STEP, FORMAT ({} or {:03}) one part; RESET goes back to the value the "
       "playback, macro or REPEAT running began with (outside one: to START)",
       allowed, counterCommand},
      {"DELETELINE", none(), "deletes the current line", allowed, deleteLineCommand},
      {"DELETEWORD", Syntax{{{oneOf({keyword("LEFT"), keyword("RIGHT")})}}},
       "deletes the word before the cursor / up to the next word", allowed, deleteWordCommand},
      {"DUPLICATE", none(), "adds a copy of the current line after it", allowed, duplicateCommand},
      {"EXTRACT", Syntax{{{optional({word("stem.")})}}},
       "in a macro: sets its variables to the document's state (line, column, text...)", readingDocument,
       macro::extractCommand},
      {"GODOC", Syntax{{{optional({keyword("NOACT")}), keyword("DOCNUM"), number("n", kLeast, kMost)}}},
       "makes document n current", allowed, goDocumentCommand},
      {"GOTO", Syntax{{{optional({word("n")})}}, {{word("n:column")}}},
       "goes to line n, or to a column of it (without n it asks)", allowed, gotoCommand},
      {"GOVIEW", Syntax{{{optional({keyword("NOACT")}), keyword("VIEWNUM"), number("n", kLeast, kMost)}}},
       "makes view n current", allowed, goViewCommand},
      {"HELP", none(), "opens this help: every key, command and menu item", allowed, helpCommand},
      {"INSERT", Syntax{{{rest("text")}}}, "adds text as a new line after the current one", allowed, insertCommand},
      {"JOIN", Syntax{{}, {{keyword("BLOCK"), optional({keyword("SEPARATOR"), separator("/text/|word")})}}},
       "adds the next line to the end of the current one (Alt-J); BLOCK: every line of the block into one, with the "
       "separator (a blank unless named; // for none) between them (Alt-G)",
       allowed, joinCommand},
      {"KEYREAD", Syntax{{{word("letters"), rest("question")}}},
       "asks a question answered by one of the letters or Escape (LASTKEY: the letter, ESC, or NONE when nobody "
       "can answer)",
       allowed, keyReadCommand},
      {"LINEREAD", Syntax{{{number("n", 1, INT_MAX), rest("text")}}},
       "asks for a line of at most n characters (LASTKEY, LASTLINE)", allowed, lineReadCommand},
      {"LOCATE", Syntax{{{delimited("/text/", 1), anyOrder({regex, anyCase, keyword("BACK"), keyword("WRAP")})}}},
       "goes to the next occurrence of a text or pattern; 4 when there is none", allowed, locateCommand},
      {"MACRO", Syntax{{{rest("name", Names::macro)}}},
       "runs a saved macro from the macro search path (the whole argument is its name); outside a trusted folder "
       "its commands are confined (6)",
       allowed, userRun<"MACRO", macro::runMacroCommand>},
      {"MACROS",
       Syntax{{{optional({keyword("LIST")})}},
              {{keyword("RUN"), rest("name", Names::macro)}},
              {{keyword("BIND"), word("key"), rest("name", Names::macro)}},
              {{keyword("RENAME"), word("old", Names::macro), word("new")}},
              {{keyword("DELETE"), rest("name", Names::macro)}}},
       "lists the saved macros (Macros menu); runs, binds to a key (kept in profile.tq), renames or deletes one",
       listingMacros, userRun<"MACROS", macrosCommand, runsMacro>},
      {"MOVE", Syntax{{{oneOf({keyword("UP"), keyword("DOWN")}), optional({number("n", 1, kMost)})}}},
       "moves the current line, or the block the cursor is in, n lines up or down (Alt-Up, "
       "Alt-Down); the cursor and the block go with them",
       allowed, moveCommand},
      {"MSG", Syntax{{{rest("text")}}}, "shows text on the message line", allowed, messageCommand},
      {"MULT", Syntax{{{rest(";command;command...")}}}, "runs several command lines, stopping at the first that fails",
       allowed, multCommand},
      {"NUMBER", Syntax{{{optional({signedNumber("+n|-n", kLeast, kMost)})}}},
       "adds n (1 when not given) to the number at or after the cursor, or in each line of a column block, "
       "keeping leading zeros (Alt-+, Alt--)",
       allowed, numberCommand},
      {"PAD", Syntax{{{number("width", 1, kMost), optional({keyword("RIGHT")})}}},
       "pads the block's lines (or the current line; in a column block, its columns) with blanks to the width; "
       "RIGHT right-aligns them in it",
       allowed, padCommand},
      {"PRIMITIVE", Syntax{{{word("name"), optional({rest("operand")})}}}, "runs one primitive (the function of a key)",
       allowed, primitiveCommand},
      {"QQUIT", none(), "closes the current document, dropping its changes", droppingChanges,
       quitDroppingChangesCommand},
      {"QUERY", none(),
       "a query point (A-Q): a playback or macro run shows the document there and asks: Space or y go on, n skip the "
       "rest of this repetition, q stop, e edit by hand and A-Q to go on; live, and where nobody answers, it goes on",
       allowed, queryCommand},
      {"QUIT", none(), "closes the current document; refused while it has unsaved changes", allowed, quitCommand},
      {"RECORD",
       Syntax{
           {{keyword("/s"), optional({rest("name", Names::macro)})}},
           {{keyword("/a"), optional({rest("name", Names::macro)})}},
           {{keyword("/h")}},
           {{keyword("/c")}},
           {{keyword("/p"), optional({oneOf({word("n"), star()})})}},
           {{keyword("/older"), optional({word("n")})}},
           {{keyword("/cycle")}},
           {{keyword("/swap")}},
           {{keyword("/name"), optional({word("n"), optional({rest("name", Names::macro)})})}},
           {{keyword("/bind"), optional({word("n"), optional({word("key"), optional({rest("name", Names::macro)})})})}},
           {{keyword("/r")}},
           {{keyword("/d")}},
           {{keyword("/inverse")}}},
       "the recorder: start (into the macro name: Record into...; /a: after the lines it has, without asking), halt, "
       "continue, play back (n times, or * to the "
       "end), play earlier recording n (pushed down by a start), make earlier recording 1 the current one (the "
       "current one goes last; /swap: they change places), save recording n (0: the current one) as the macro name "
       "or bind a key to it, rename, erase, toggle",
       allowed, userRun<"RECORD", recordCommand, playsBack>},
      {"REDO", none(), "does again what UNDO took back", allowed, redoCommand},
      {"REPEAT",
       Syntax{{{number("n", 1, kMost), rest("command", Names::command)}},
              {{star(), rest("command", Names::command)}},
              {{keyword("BLOCK"), rest("command", Names::command)}},
              {{oneOf({number("n", 1, kMost), star(), keyword("BLOCK")}), keyword("ASK"),
                rest("command", Names::command)}}},
       "runs a command line n times, to the end (until there is nothing more to do), or on each line of the block; "
       "ASK: asks after each place, as ALL ... ASK does",
       allowed, userRun<"REPEAT", repeatCommand>},
      {"SAVE", Syntax{{}, {{keyword("/force")}}},
       "writes the current document to its file; /force even over a file changed on disk, or another file its new name "
       "names",
       saving, saveCommand},
      {"SET", Syntax{{{word("name", Names::parameter), rest("value", Names::parameterValue)}}},
       "sets a parameter (RING, INSERTING, MACROFAST, RECORDOLDER, action.NNN, ...)", allowed, setCommand},
      {"SORT",
       Syntax{{{anyOrder(
                  {keyword({"DESCENDING", "D"}), anyCase, keyword({"NUMERIC", "N"}), keyword({"UNIQUE", "U"}),
                   optional({keyword("FIELD"), number("n", 1, kMost), optional({keyword("SEPARATOR"), sortSeparator})}),
                   optional({keyword("COLUMNS"), checked(word("first-last"), isSortColumns)}),
                   unlisted(keyword({"ASCENDING", "A"})), unlisted(optional({keyword("SEPARATOR"), sortSeparator}))})}},
              {{keyword("ITEMS"),
                anyOrder({optional({keyword("SEPARATOR"), separator("/text/|word")}), keyword({"D"}, {"DESCENDING"}),
                          keyword({"I"}, {"ANYCASE"}), keyword({"N"}, {"NUMERIC"}), keyword({"U"}, {"UNIQUE"}),
                          unlisted(keyword({"ASCENDING", "A"}))})}}},
       "sorts the block's lines, or the whole document's; UNIQUE drops repeated lines; ITEMS: the items of the "
       "current line (of each line of the block), separated by commas unless named",
       allowed, sortCommand},
      {"SPLITJOIN", none(), "splits the line at the cursor, or joins the next line", allowed, splitJoinCommand},
      {"STEP", Syntax{{{keyword("MACRO"), rest("name", Names::macro)}}, {{keyword("PLAYBACK")}}},
       "runs a macro, or plays the recording back, a step at a time: before each command (each replayed key) the "
       "terminal asks: Space or y runs it, n skips it, e edits the command first, ! runs the rest, q stops (what ran "
       "stays); one undo step; refused where nobody can answer",
       allowed, userRun<"STEP", stepCommand>},
      {"TOP", none(), "goes to the first line", allowed, topCommand},
      {"TQ", Syntax{{{rest("file", Names::file), optional({keyword("/asis")})}}}, "opens a file", reading,
       openFileCommand},
      {"TQI", Syntax{{{rest("command", Names::command)}}}, "runs text as a command line", allowed, runTextCommand},
      {"UNDO", none(), "takes back the last step", allowed, undoCommand},
      {"WORD", Syntax{{{oneOf({keyword("LEFT"), keyword("RIGHT")})}}},
       "moves to the start of the word before / after the cursor", allowed, wordCommand},
  };
}

}  // namespace

// Gives one string for each form, in the order the row lists them, so the order within a Syntax is
// also the order shown. The strings are built anew on each call and belong to the caller.
std::vector<std::string> CommandRow::forms() const {
  std::vector<std::string> shown;
  for (const arguments::Form& form : syntax.forms()) shown.push_back(arguments::formText(name, form));
  return shown;
}

// The table is built on the first call and not changed afterwards, so references, row pointers and
// name views taken from it stay good while the program runs. rows() reads the shared elements
// above, which are objects of namespace scope; a first call from another file's static initialiser
// could come before they are set up.
const std::vector<CommandRow>& commandRows() {
  static const std::vector<CommandRow> table = [] {
    std::vector<CommandRow> sorted = rows();
    // Plain byte order, where a name comes before the longer ones it begins: MACRO before MACROS,
    // TQ before TQI. Equal names would have no fixed order among themselves, as std::sort is not
    // stable.
    std::sort(sorted.begin(), sorted.end(), [](const CommandRow& a, const CommandRow& b) { return a.name < b.name; });
    return sorted;
  }();
  return table;
}

// The match is exact: "TOP" finds its row, while "top", "TO" and an empty name give nullptr. The
// pointer leads into the table of commandRows(), so the caller must not delete it and may keep it.
const CommandRow* findCommand(std::string_view name) {
  // Hashed: a name is found with one comparison, not a walk down a tree of them.
  static const std::unordered_map<std::string_view, const CommandRow*> byName = [] {
    std::unordered_map<std::string_view, const CommandRow*> index;
    // The loop variable has to be a reference, because its address is stored; a copy would leave
    // each pointer dangling after its turn. The keys are views as well, of the names the rows
    // hold. Were a name listed twice, emplace would keep the first row met and ignore the other.
    for (const CommandRow& row : commandRows()) index.emplace(row.name, &row);
    return index;
  }();
  auto found = byName.find(name);
  return found == byName.end() ? nullptr : found->second;
}

namespace {

// Letters left out, added or changed, and two side by side swapped, each one step.
std::size_t stepsBetween(std::string_view a, std::string_view b) {
  // d[i][j] is the fewest steps that turn the first i letters of a into the first j letters of b.
  // The extra row and column stand for the empty beginning, so the loops can look back without
  // special cases. Time and space grow with the product of both lengths, which the length limit in
  // nearestCommands() keeps small.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  // Turning i letters into none takes i removals; the first row below is the same for j letters
  // added to nothing.
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // The cheapest of three ways to get here: leave out a's letter, add b's letter, or pair the
      // two, which costs nothing when they are equal and one step when they differ. All three
      // cells are already filled, since the loops go up in both i and j.
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Two neighbours swapped count as one step, not two changes. For "SROT" and "SORT" at i = 3,
      // j = 3, the O and R cross over, so the cell becomes d[1][1] + 1 = 1 and the final T adds
      // nothing. The tests for i > 1 and j > 1 come first because the indices are unsigned and i -
      // 2 would wrap round.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

}  // namespace

// Compares the name with every row and keeps those close enough, so an exact name would come back
// too, at 0 steps. The result may be empty, when nothing is near or `most` is 0. The views in it
// point at the table's names, not at the upper-case copy made here, and so outlive the call.
std::vector<std::string_view> nearestCommands(std::string_view name, std::size_t most) {
  // A name far longer than any command is near none; it is not compared.
  if (name.empty() || name.size() > 32) return {};
  // stepsBetween() and starts_with() compare letters as they are, so without this a lower-case
  // name would differ from a row in every letter.
  std::string typed = text::upper(name);
  std::vector<std::pair<std::size_t, std::string_view>> near;
  for (const CommandRow& row : commandRows()) {
    std::size_t steps = stepsBetween(typed, row.name);
    // A single letter is too little to count as a beginning: "S" would otherwise suggest every
    // command that starts with it.
    bool begins = typed.size() >= 2 && row.name.starts_with(typed);
    // Two steps in a short name would let in words with little in common: "TIP" is one step from
    // TOP but only two from TQ and TQI. This local name hides the confinement rule `allowed` that
    // the rows use.
    std::size_t allowed = typed.size() <= 3 ? 1 : 2;
    // A beginning counts as at most one step however much is still to be typed: "COMM" is seven
    // letters short of COMMANDLINE yet gets 1. As both limits are at least 1, it is thus sure to
    // be kept. An exact name keeps its 0.
    if (begins) steps = std::min<std::size_t>(steps, 1);
    if (steps <= allowed) near.emplace_back(steps, row.name);
  }
  // Only the steps are compared, and the stable sort leaves equal ones in the table's order by
  // name. For "SROT", SORT (1 step) moves ahead of SET (2 steps); for "RE", all at 1, the order
  // stays RECORD, REDO, REPEAT.
  std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string_view> names;
  // The cut comes after sorting, so `most` drops the farthest names and not simply those late in
  // the alphabet.
  for (std::size_t i = 0; i < near.size() && i < most; ++i) names.push_back(near[i].second);
  return names;
}
