// Faults the fuzzers and the fault sweep found, each kept as the case that
// showed it, named after what broke.
#include <gtest/gtest.h>

#include "host/message_ids.hh"
#include "recorder/key_handler.hh"
#include "tests/module/scripted_editor.hh"

namespace {

class Finding : public ::testing::Test {
protected:
  void SetUp() override {
    editor.parameters["DOCNUM"] = std::string("2");  // a literal assigned: GCC 12 -O3 warns (-Wrestrict)
    controller.openIt();
    editor.log.clear();
  }

  void notice(int code, int second) {
    RecordNotice made{code, second};
    recorder.writeValue(reinterpret_cast<unsigned long>(&made), 0);
  }
  std::vector<std::string> writes() const { return editor.writes(); }

  LoadedMessages messages;
  ScriptedEditor editor;
  TARQMacroController controller{&messages.library, "1", 0};
  TARQKeyHandler recorder{&messages.library, editor.client->handle(), "1", &controller, 0};
};

// A text the editor reports with a line break in it (a key's text, an
// action, a binding) split one macro clause over two lines of the file, so
// the macro no longer parsed.
TEST_F(Finding, LineBreakInAReportedTextSplitTheMacroLine) {
  struct Case {
    const char* name;
    const char* parameter;
    const char* text;
    std::pair<int, int> code;
    const char* write;
  };
  const std::string comment = messages.text(message::notRecordable);
  const Case cases[] = {
      {"typed text",
       "key.097",
       "x\ny",
       {97, 97},
       "call MULT ;insert \"PRIMITIVE  INSERTCHAR 'x y ;PRIMITIVE ENDLINE ;PRIMITIVE RUBOUT"},
      {"action text", "action.500", "MSG a\r\nb", {500, 0}, "call INSERT \"tqi MSG a  b\""},
      {"binding text", "key.324", "MSG */\nx", {324, 324}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor.log.clear();
    recorder.lineClosed = 1;
    editor.parameters[c.parameter] = c.text;
    notice(c.code.first, c.code.second);
    auto written = writes();
    ASSERT_FALSE(written.empty());
    for (const auto& line : written) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    if (c.write) {
      EXPECT_EQ(written.front(), c.write);
    }
  }
  EXPECT_EQ(writes().back(), "call INSERT /* " + comment + "MSG * / x */");
}

}  // namespace

namespace {

// After the macro document was lost (closed by hand: the go-to answers 1,
// or fails) or could not be opened, the next start extended the already
// extended default name again: record2.tq2.tq.
TEST(FindingController, ALostOrUnopenedMacroDocumentMadeTheNextNameGrow) {
  struct Case {
    const char* name;
    std::string failing;
    int answer;
  };
  const Case cases[] = {
      {"closed by hand", "GODOC NOACT", 1}, {"go-to failed", "GODOC NOACT", -1}, {"tq refused", "tq ", -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedMessages messages;
    ScriptedEditor editor;
    TARQMacroController controller(&messages.library, "2", 0);
    const std::string expected = "call tq " + controller.fileName.str() + "2.tq /asis";
    editor.result = [&](const std::string& line) { return line.rfind(c.failing, 0) == 0 ? c.answer : 0; };
    controller.openIt();
    controller.writeIt("INSERT", "x");
    editor.result = nullptr;
    EXPECT_EQ(controller.isOpen, 0);
    controller.openIt();
    EXPECT_EQ(controller.isOpen, 1);
    for (const auto& opened : editor.entries("call tq")) EXPECT_EQ(opened, expected);
  }
}

}  // namespace
