// The parameters an instance answers for and the ones SET changes: what
// each reads, what each accepts, what it refuses with which message, and
// which a macro nobody trusted may not set.
#include "editor/commands/parameters.hh"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"
#include "host/result_codes.hh"

namespace {

// A fresh editor with its instance 1, built anew wherever a test changes settings, so that nothing
// set by one row reaches the next. The editor is declared before the frame because the frame
// refers into it and members are initialised in the order of their declaration.
struct Instance {
  Editor editor{standardCommands()};
  Frame& frame = editor.instance(1);

  // Without a document only the editor and its frame exist, which is what the rows expecting
  // noDocument need.
  explicit Instance(bool withDocument = true) {
    if (!withDocument) return;
    editor.newDocument(frame);
    EXPECT_EQ(assignParameter(editor, frame, "CONTENT", "first line"), result::ok);
    // Empties the message list, so a test can compare the messages of its own call exactly.
    editor.takeMessages();
  }
};

TEST(Parameters, SetTakesWhatEachParameterAcceptsAndReadsItBack) {
  struct Case {
    const char* name;
    const char* value;
    const char* read;  // the name to read it back by
    const char* expected;
  };
  // The names differ in case between setting and reading, as case must not matter. Keywords are
  // trimmed and read back in upper case: " on " gives ON. Free values keep their case: " user "
  // becomes user, while the title of LINEREAD keeps even its outer blanks.
  const Case kCases[] = {
      {"content", "new text", "CONTENT", "new text"},
      {"NAME", "other.txt", "name", "other.txt"},
      {"readonly", " on ", "READONLY", "ON"},
      {"WINDOW", "min", "WINDOW", "MIN"},
      {"RING", "OFF", "ring", "OFF"},
      {"MacroFast", "off", "MACROFAST", "OFF"},
      {"INSERTING", "OFF", "INSERTING", "OFF"},
      {"RECORDOLDER", "keep", "RECORDOLDER", "KEEP"},
      {"TABKEY", "spaces", "TABKEY", "SPACES"},
      {"menuactive.tk_rechalt", "ON", "MENUACTIVE.TK_RECHALT", "ON"},
      {"WINDOWSHOW", " user ", "WINDOWSHOW", "user"},
      {"TQPATH", "MY_MACROS", "tqpath", "MY_MACROS"},
      {"RECORDMODULE", "OTHER", "RECORDMODULE", "OTHER"},
      {"lineread.title", " The title ", "LINEREAD.TITLE", " The title "},
      {"LINEREAD.PROMPT", "Name:", "lineread.prompt", "Name:"},
      {"action.331", "MSG F8 was pressed", "ACTION.331", "MSG F8 was pressed"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.value);
    Instance instance;
    EXPECT_EQ(assignParameter(instance.editor, instance.frame, c.name, c.value), result::ok);
    EXPECT_EQ(instance.editor.takeMessages(), std::vector<std::string>{});
    EXPECT_EQ(queryParameter(instance.editor, instance.frame, c.read), std::optional<std::string>(c.expected));
  }
}

TEST(Parameters, SetRefusesWithAMessageAndChangesNothing) {
  struct Case {
    bool withDocument;
    const char* name;
    const char* value;
    int result;
    const char* message;
  };
  // The refusals differ in their code: a value that does not fit or a name that cannot be set is
  // malformed, a parameter of a document without one is noDocument, and a blank file name is
  // badName. DOCNUM and EXISTS./ can be read but not set. ON is a good value for READONLY, so only
  // the missing document explains that refusal.
  const Case kCases[] = {
      {true, "READONLY", "yes", result::malformed, "SET READONLY: expected ON or OFF"},
      {false, "readonly", "ON", result::noDocument, "SET READONLY: no document is current"},
      {true, "WINDOW", "HIDDEN", result::malformed, "SET WINDOW: expected MIN or VISIBLE"},
      {false, "WINDOW", "MIN", result::noDocument, "SET WINDOW: no document is current"},
      {true, "ring", "SOMETIMES", result::malformed, "SET RING: expected ON or OFF"},
      {true, "RECORDOLDER", "LATER", result::malformed,
       "SET RECORDOLDER: expected ASK, APPEND, ERASE, KEEP, PUSH or CANCEL"},
      {true, "TABKEY", "4", result::malformed, "SET TABKEY: expected TAB or SPACES"},
      {true, "MENUACTIVE.tk_nothing", "ON", result::malformed, "SET: unknown menu item tk_nothing"},
      {true, "menuactive.tk_rechalt", "1", result::malformed, "SET MENUACTIVE.TK_RECHALT: expected ON or OFF"},
      {true, "WINDOWSHOW", "  ", result::malformed, "SET WINDOWSHOW: expected a value"},
      {true, "tqpath", "", result::malformed, "SET TQPATH: expected a value"},
      {false, "NAME", "x.txt", result::noDocument, "SET NAME: no document is current"},
      {true, "NAME", " ", result::badName, "SET NAME: \" \" is not a file name"},
      {true, "DOCNUM", "4", result::malformed, "SET: DOCNUM is not a parameter that can be set"},
      {true, "action.x", "MSG x", result::malformed, "SET: action.x is not a parameter that can be set"},
      {true, "key.97", "b", result::malformed, "SET: key.97 is not a parameter that can be set"},
      {true, "EXISTS./", "OFF", result::malformed, "SET: EXISTS./ is not a parameter that can be set"},
      {true, "LINEREAD.OTHER", "x", result::malformed, "SET: LINEREAD.OTHER is not a parameter that can be set"},
      {true, "NOSUCH", "x", result::malformed, "SET: NOSUCH is not a parameter that can be set"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.value);
    Instance instance(c.withDocument);
    // For a name that cannot be read this is empty, and the comparison at the end then expects it
    // to be empty still.
    auto before = queryParameter(instance.editor, instance.frame, c.name);
    EXPECT_EQ(assignParameter(instance.editor, instance.frame, c.name, c.value), c.result);
    // Exactly one message is expected, so a second one fails the row as well.
    EXPECT_EQ(instance.editor.takeMessages(), std::vector<std::string>{c.message});
    EXPECT_EQ(queryParameter(instance.editor, instance.frame, c.name), before);
  }
}

// Each row says what it holds and, where SET changes it, what SET takes:
// HELP shows both.
TEST(Parameters, EachRowSaysWhatItHoldsAndWhatSetTakes) {
  for (const ParameterRow& row : parameterRows()) {
    EXPECT_FALSE(row.what.empty()) << row.name;
    // Holds both ways: a name ending in a dot must name its member, and a name without the dot
    // must not have one.
    EXPECT_EQ(row.name.ends_with('.'), !row.member.empty()) << row.name << ": only a family names its member";
    // Rows without a setter are read-only and need not say what SET takes. For the others either a
    // list of values or a description is enough.
    if (row.set) {
      EXPECT_FALSE(row.values.empty() && row.set->takes.empty()) << row.name;
    }
  }
}

// The default a row declares is what a fresh instance and a new document read.
TEST(Parameters, ADeclaredDefaultIsWhatAFreshInstanceReads) {
  Editor editor(standardCommands());
  Frame& frame = editor.instance(1);
  editor.newDocument(frame);
  for (const ParameterRow& row : parameterRows()) {
    // A row that declares no default is passed over. The loop only reads, so one editor serves all
    // rows.
    if (!row.byDefault.empty()) {
      EXPECT_EQ(queryParameter(editor, frame, row.name), row.byDefault) << row.name;
    }
  }
}

// SET takes each of the values a row declares, in any case, and reads it back.
TEST(Parameters, SetTakesEachDeclaredValue) {
  for (const ParameterRow& row : parameterRows()) {
    if (!row.set) continue;
    for (std::string_view value : row.values) {
      // The bare name of a family stands for no single parameter, so MENUACTIVE. is given a
      // member. Another family that declares values would need one here too.
      std::string name = std::string(row.name) + (row.name == "MENUACTIVE." ? "TK_RECHALT" : "");
      SCOPED_TRACE(name + " " + std::string(value));
      Instance instance;
      std::string lower(value);
      // The cast to unsigned char matters because tolower is undefined for a negative char.
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_EQ(assignParameter(instance.editor, instance.frame, name, lower), result::ok);
      EXPECT_EQ(instance.editor.takeMessages(), std::vector<std::string>{});
      // Set in lower case, the value must come back in the spelling the row declares.
      EXPECT_EQ(queryParameter(instance.editor, instance.frame, name), std::string(value));
    }
  }
}

TEST(Parameters, QueriesAnswerTheInstanceAndItsDocument) {
  struct Case {
    const char* name;
    std::optional<std::string> expected;
  };
  // An unknown name has no answer at all, which is not the same as an empty one: LASTKEY reads as
  // an empty string before any question, NOSUCH as nothing. DOCOPEN.x is answered OFF although x
  // is no number, while action.x has no answer. What follows the dot of EXISTS is a path, so
  // "exists./" asks for the root folder.
  const Case kCases[] = {
      {"DOCNUM", "1"},
      {"viewnum", "1"},
      {"VIEWLIST", "1"},
      {"LINE", "1"},
      {"COLUMN", "1"},
      {"LINES", "1"},
      {"CHANGED", "ON"},
      {"LASTKEY", ""},
      {"exists./", "ON"},
      {"EXISTS./no such file here", "OFF"},
      {"DOCLIST", "1"},
      {"docopen.1", "ON"},
      {"DOCOPEN.2", "OFF"},
      {"DOCOPEN.x", "OFF"},
      {"RECORDOLDER", "APPEND"},
      {"MENUACTIVE.TK_RECSTART", "ON"},
      {"menuactive.tk_recplay", "OFF"},
      {"MENUACTIVE.TK_NOTHING", std::nullopt},
      {"key.", std::nullopt},
      {"action.x", std::nullopt},
      {"LINEREAD.OTHER", std::nullopt},
      {"NOSUCH", std::nullopt},
  };
  Instance instance;
  for (const Case& c : kCases) EXPECT_EQ(queryParameter(instance.editor, instance.frame, c.name), c.expected) << c.name;
}

// Until SET says otherwise, a start asks where a front end can ask a person
// and adds to the earlier recording elsewhere; what SET says holds for both.
TEST(Parameters, RecordOlderAsksOnlyWhereAPersonCanAnswer) {
  Instance instance;
  Prompts& prompts = instance.editor.prompts();
  auto recordOlder = [&] { return queryParameter(instance.editor, instance.frame, "RECORDOLDER"); };
  // A queued answer alone must not change the default, or a script would be asked in a person's
  // place.
  prompts.queueAnswer({"E"});
  EXPECT_EQ(recordOlder(), "APPEND") << "a script's queued answer is no person";
  // That a key reader is set is what turns the default to ASK; the letter it would return does not
  // matter here.
  prompts.setKeyReader([](Frame&, std::string_view, std::string_view) { return std::optional<char>('a'); });
  EXPECT_EQ(recordOlder(), "ASK");
  // The reader is still in place, so APPEND now shows that an explicit setting wins over the
  // default.
  EXPECT_EQ(assignParameter(instance.editor, instance.frame, "RECORDOLDER", "append"), result::ok);
  EXPECT_EQ(recordOlder(), "APPEND");
}

// A one-key question: a queued answer first (its first letter, ESC as
// Escape, any other letter no answer but Escape), then the front end, else NONE.
TEST(Parameters, KeyReadSetsLastKeyToTheAnswer) {
  Instance instance;
  Editor& editor = instance.editor;
  // Asks with the choices A, E and K, then reads the answer from LASTKEY. The command itself
  // succeeds whatever the answer, even when there is none.
  auto ask = [&] {
    EXPECT_EQ(editor.runCommand(instance.frame, "KEYREAD AEK Which one?"), result::ok);
    return queryParameter(editor, instance.frame, "LASTKEY");
  };
  // Nothing is queued and no reader is set, so the answer is NONE. Each queued answer below serves
  // one question.
  EXPECT_EQ(ask(), "NONE");
  editor.prompts().queueAnswer({"kept"});
  EXPECT_EQ(ask(), "K");
  editor.prompts().queueAnswer({"x"});
  EXPECT_EQ(ask(), "ESC");
  // The false marks the answer as Escape, so its letter does not count although A is a choice.
  editor.prompts().queueAnswer({"a", false});
  EXPECT_EQ(ask(), "ESC");
  std::string asked;
  // Reached only because the queue is empty again. The reader gets the question without the
  // choices, and the choices in lower case; its 'e' is stored as E.
  editor.prompts().setKeyReader([&](Frame&, std::string_view question, std::string_view choices) {
    asked = std::string(question) + " [" + std::string(choices) + "]";
    return std::optional<char>('e');
  });
  EXPECT_EQ(ask(), "E");
  EXPECT_EQ(asked, "Which one? [aek]");
  // Both are refused before anything is asked: the choices may only be letters, and a question
  // must follow them.
  EXPECT_EQ(editor.runCommand(instance.frame, "KEYREAD A1 Which?"), result::malformed);
  EXPECT_EQ(editor.runCommand(instance.frame, "KEYREAD AEK"), result::malformed);
}

// A macro nobody trusted may set what edits and views, never what decides
// which macros run or which module loads, nor make a document it was given
// writable.
TEST(Parameters, AConfinedMacroMayNotSetWhatWouldGiveItMore) {
  struct Case {
    const char* name;
    const char* value;
    const char* refusal;  // empty: allowed
  };
  // action.x is malformed for an ordinary SET, but here the refusal comes first and covers the
  // whole family. READONLY depends on the value: " off" is refused despite its blank and lower
  // case, as it would make the document writable, while ON only takes something away and is
  // allowed.
  const Case kCases[] = {
      {"name", "other.txt", "SET NAME: refused to a macro nobody trusted: it may not rename a document"},
      {"TQPATH", "HOME", "SET TQPATH: refused to a macro nobody trusted: it may not change where macros are found"},
      {"RecordModule", "EVIL",
       "SET RECORDMODULE: refused to a macro nobody trusted: it may not change which module the editor loads"},
      {"action.331", "MACROS DELETE a",
       "SET ACTION.331: refused to a macro nobody trusted: it may not bind a key (the key would later run the command "
       "as the user's own)"},
      {"action.x", "",
       "SET ACTION.X: refused to a macro nobody trusted: it may not bind a key (the key would later "
       "run the command as the user's own)"},
      {"READONLY", " off",
       "SET READONLY: refused to a macro nobody trusted: it may not make a document that was open when it started "
       "writable"},
      {"READONLY", "ON", ""},
      {"RING", "OFF", ""},
      {"CONTENT", "edited", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.value);
    Instance instance;
    // The confinement lasts as long as this object, to the end of the loop body. It comes after
    // the instance, whose own setup therefore runs unconfined.
    Confinement::Scope confined(instance.editor.confinement(), {{1, ""}});
    // Reading stays possible under confinement, so the value can be compared before and after the
    // refused call.
    auto before = queryParameter(instance.editor, instance.frame, c.name);
    int code = assignParameter(instance.editor, instance.frame, c.name, c.value);
    // An empty refusal marks an allowed row, which must succeed without a message and skips the
    // checks for a refused one.
    if (*c.refusal == '\0') {
      EXPECT_EQ(code, result::ok);
      EXPECT_EQ(instance.editor.takeMessages(), std::vector<std::string>{});
      continue;
    }
    EXPECT_EQ(code, result::refused);
    EXPECT_EQ(instance.editor.takeMessages(), std::vector<std::string>{c.refusal});
    EXPECT_EQ(queryParameter(instance.editor, instance.frame, c.name), before);
  }
}

}  // namespace
