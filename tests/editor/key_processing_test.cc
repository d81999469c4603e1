// Keystrokes reach the document through the client window, and every key
// is reported with a record notification whose codes say how to record it.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"
#include "editor/text/utf8.hh"

namespace {

struct Noticed {
  std::int32_t keyCode;
  std::int32_t secondCode;
  std::string keyText;  // "key." of the key code, read during the notification
  friend bool operator==(const Noticed&, const Noticed&) = default;
};

// Sees the record notifications before the window procedure, as the recorder does.
class NoticeCollector : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() != event_id::record) return false;
    const auto* notice = reinterpret_cast<const RecordNotice*>(event.parameter1());
    char buffer[kValueBufferSize];
    std::string name = "key." + std::to_string(notice->keyCode);
    notices.push_back({notice->keyCode, notice->secondCode, EditQueryParameter(0, 0, name.c_str(), buffer)});
    clientDuringNotice = EditQueryClient(0);
    return true;
  }
  std::vector<Noticed> notices;
  WindowHandle clientDuringNotice = 0;
};

class KeyProcessing : public ::testing::Test {
protected:
  void SetUp() override {
    frame_ = &editor_.instance(1);
    editor_.select(1);
    editor_.newDocument(*frame_);
    ASSERT_EQ(editor_.runCommand(*frame_, "INSERT start"), 0);
    collector_.attachTo(IWindow::findWindow(frame_->windowHandle()));
  }
  void type(std::string_view text) {
    for (const std::string& character : utf8::characters(text))
      editor_.pressKey(*frame_, Key::forCharacter(character), character);
  }
  std::string content() { return editor_.currentDocument(*frame_)->content(); }

  Editor editor_{standardCommands()};
  Frame* frame_ = nullptr;
  NoticeCollector collector_;
};

TEST_F(KeyProcessing, CharactersOfEveryLengthAreTypedAndReported) {
  type("aé😀");
  EXPECT_EQ(content(), "startaé😀");
  const std::int32_t wide = 0xC3 | 0xA9 << 8;
  std::vector<Noticed> expected = {{97, 97, "a"}, {wide, wide, "é"}, {256, 256, "😀"}};
  EXPECT_EQ(collector_.notices, expected);
  EXPECT_EQ(collector_.clientDuringNotice, frame_->windowHandle());
  // Outside a keystroke the long-character code has no text.
  EXPECT_EQ(editor_.parameter(1, "key.256"), "");
}

TEST_F(KeyProcessing, SpecialKeysRunTheirPrimitiveAndReportThemselves) {
  editor_.pressKey(*frame_, Key(keycode::backspace), "");
  editor_.pressKey(*frame_, Key(314), "");  // Left
  editor_.pressKey(*frame_, Key(keycode::pageUp), "");
  EXPECT_EQ(content(), "star");
  EXPECT_EQ(editor_.currentDocument(*frame_)->column(), 4u);
  std::vector<Noticed> expected = {{304, 304, "rubout"}, {314, 314, "cursorleft"}, {310, 310, "PageUp"}};
  EXPECT_EQ(collector_.notices, expected);
}

TEST_F(KeyProcessing, BoundKeysReportTheirBinding) {
  Key f2(325), x('x'), right(316);
  frame_->keys().bindAction(f2, "INSERT from F2");
  frame_->keys().bindToKey(x, Key(keycode::backspace));
  frame_->keys().bindToKey(right, Key('q'));
  editor_.pressKey(*frame_, f2, "");
  editor_.pressKey(*frame_, x, "x");     // does Backspace's rubout
  editor_.pressKey(*frame_, right, "");  // types q
  EXPECT_EQ(content(), "from Fq");
  EXPECT_EQ(editor_.parameter(1, "action.325"), "INSERT from F2");
  std::vector<Noticed> expected = {{325, 0, "INSERT from F2"}, {304, 'x', "rubout"}, {'q', 316, "q"}};
  EXPECT_EQ(collector_.notices, expected);
}

TEST_F(KeyProcessing, InsertModeOffReplaces) {
  editor_.runCommand(*frame_, "PRIMITIVE BEGINLINE");
  editor_.pressKey(*frame_, Key(keycode::insert), "");
  EXPECT_EQ(editor_.parameter(1, "INSERTING"), "OFF");
  type("ST");
  EXPECT_EQ(content(), "STart");
}

TEST_F(KeyProcessing, ClosingFromInsideADeliveryWaitsForItsEnd) {
  frame_->keys().bindAction(Key(331), "CLOSE");
  WindowHandle window = frame_->windowHandle();
  editor_.pressKey(*frame_, Key(331), "");
  // The notification after the action still found the instance and its window.
  ASSERT_EQ(collector_.notices.size(), 1u);
  EXPECT_EQ(collector_.clientDuringNotice, window);
  EXPECT_FALSE(IWindow::exists(window));
  EXPECT_EQ(editor_.findInstance(1), nullptr);
  EXPECT_EQ(EditQueryClient(1), 0u);
}

// A refused key changed nothing, so no recorder is told of it.
TEST_F(KeyProcessing, ReadOnlyDocumentsRefuseTypingAndTheKeyIsNotReported) {
  ASSERT_EQ(editor_.runCommand(*frame_, "SET READONLY ON"), 0);
  type("z");
  EXPECT_EQ(content(), "start");
  EXPECT_EQ(collector_.notices.size(), 0u);
  auto messages = editor_.takeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("read-only"), std::string::npos);
}

}  // namespace
