// Capture through the real windowing layer, and the primitive table.
#include "recorder/key_handler.hh"

#include <gtest/gtest.h>

#include "host/message_ids.hh"
#include "tests/module/scripted_editor.hh"

namespace {

// Fixture for a recorder attached to the scripted editor's client window and already recording.
// Members are destroyed in reverse order, so the recorder goes first, while the controller and the
// window it was given still exist. Keep that order when adding members.
class Capture : public ::testing::Test {
protected:
  // DOCNUM must be set before openIt, which takes the macro document's number from it. The log is
  // cleared last, so a test sees just the commands its own events cause.
  void SetUp() override {
    editor.parameters["DOCNUM"] = "2";
    controller.openIt();
    recorder.startRecording();
    editor.log.clear();
  }
  LoadedMessages messages;
  ScriptedEditor editor;
  TARQMacroController controller{&messages.library, "7", 0};
  TARQKeyHandler recorder{&messages.library, editor.client->handle(), "7", &controller, 0};
  WindowHandle handle() const { return editor.client->handle(); }
};

// Four events go in and two are queued: the key and the menu command. The accelerator and the
// command of the other kind add nothing to the queue, yet they are passed on like the rest.
TEST_F(Capture, KeysAndMenuCommandsAreQueuedAndPassedOn) {
  editor.client->deliver(IKeyboardEvent::make(handle(), 'a', 'a'));
  editor.client->deliver(ICommandEvent::make(handle(), 9, ICommandEvent::menu));
  editor.client->deliver(ICommandEvent::make(handle(), 9, ICommandEvent::accelerator));
  editor.client->deliver(ICommandEvent::make(handle(), 9, ICommandEvent::other));
  EXPECT_EQ(recorder.queue.numberOfElements(), 2u);
  EXPECT_EQ(editor.delivered.size(), 4u) << "every event reaches the editor";
}

// With no key waiting, a record notice is written to the macro at once: code 314 is looked up in
// the primitive table, gives cursorleft and becomes an INSERT. The second event carries the same
// notice under another id, so it is the id alone that decides what is consumed.
TEST_F(Capture, RecordNotificationsAreConsumedAndOtherEventsPassOn) {
  RecordNotice notice{314, 314};
  editor.client->deliver(IEvent(handle(), event_id::record, reinterpret_cast<EventParameter>(&notice)));
  editor.client->deliver(IEvent(handle(), 4112, reinterpret_cast<EventParameter>(&notice)));
  ASSERT_EQ(editor.delivered.size(), 1u);
  EXPECT_EQ(editor.delivered[0].eventId(), 4112u);
  EXPECT_EQ(editor.entries("call INSERT"), (std::vector<std::string>{"call INSERT \"primitive cursorleft\""}));
  EXPECT_EQ(recorder.queue.numberOfElements(), 0u);
}

// A key the editor refused changed nothing: the queue takes it back, and
// only it (a menu command queued after it, or a key whose notice came, stays).
TEST_F(Capture, AKeyTheEditorRefusedIsTakenBackFromTheQueue) {
  RecordNotice notice{'a', 'a'};
  // The event carries just the address of the notice, so the notice has to stay alive while the
  // event is delivered.
  auto noticed = [&] {
    editor.client->deliver(IEvent(handle(), event_id::record, reinterpret_cast<EventParameter>(&notice)));
  };
  auto refused = [&] { editor.client->deliver(IEvent(handle(), event_id::refused)); };
  editor.client->deliver(IKeyboardEvent::make(handle(), 'a', 'a'));
  noticed();
  // The 'a' had its notice and stays. The 'q' makes two entries, and the refusal brings the queue
  // back to one.
  editor.client->deliver(IKeyboardEvent::make(handle(), 'q', 'q'));
  refused();
  EXPECT_EQ(recorder.queue.numberOfElements(), 1u);
  refused();
  EXPECT_EQ(recorder.queue.numberOfElements(), 1u) << "a refusal with no key waiting takes nothing back";
  // One entry is left, the key makes two and the menu command three. The refusal looks at the last
  // entry only, finds a command there and removes nothing.
  editor.client->deliver(IKeyboardEvent::make(handle(), 'q', 'q'));
  editor.client->deliver(ICommandEvent::make(handle(), 9, ICommandEvent::menu));
  refused();
  EXPECT_EQ(recorder.queue.numberOfElements(), 3u) << "the key is no longer the last event";
  for (const IEvent& event : editor.delivered)
    EXPECT_NE(event.eventId(), event_id::refused) << "the refusal is the recorder's";
  // While recording is halted a key is not queued, so its refusal has nothing to take back. After
  // the restart the three earlier entries are gone as well.
  recorder.haltRecording();
  editor.client->deliver(IKeyboardEvent::make(handle(), 'a', 'a'));
  refused();
  recorder.startRecording();
  EXPECT_TRUE(recorder.queue.empty);
}

TEST_F(Capture, ARefusedKeystrokeShowsTheMessageInTheHomeDocumentAndStillReachesTheEditor) {
  // The rule hits the first add to the queue and no later one, which is why 'b' below is queued
  // without the rule being cleared.
  ASSERT_TRUE(host::faults().addRule("point 1 fail sequence-add"));
  editor.client->deliver(IKeyboardEvent::make(handle(), 'a', 'a'));
  EXPECT_EQ(editor.delivered.size(), 1u);
  // The whole log is compared: the go-to of home document 7 must come before the message, or the
  // message would appear in another document.
  EXPECT_EQ(editor.log,
            (std::vector<std::string>{"call GODOC DOCNUM 7", "call MSG " + messages.text(message::outOfMemory)}));
  editor.client->deliver(IKeyboardEvent::make(handle(), 'b', 'b'));
  EXPECT_EQ(recorder.queue.numberOfElements(), 1u);
}

// A second recorder on the same window is destroyed while still recording, without a halt first.
// Its destructor has to detach it, or the next key would be dispatched to a dead object. The
// fixture's own recorder still gets that key.
TEST_F(Capture, ADestroyedRecorderIsNeverCalledAgain) {
  auto attached = std::make_unique<TARQKeyHandler>(&messages.library, handle(), "7", 0);
  attached->startRecording();
  attached.reset();
  editor.client->deliver(IKeyboardEvent::make(handle(), 'a', 'a'));
  EXPECT_EQ(recorder.queue.numberOfElements(), 1u);
}

// The base handler answers false from both calls, which means not handled, so the event goes on to
// the next handler. Consuming the notice is left to the derived recorder.
TEST(RecordHandler, ThePlainHandlerLetsTheNotificationPass) {
  TARQRecordHandler handler;
  IEvent notification(1, event_id::record);
  EXPECT_FALSE(handler.dispatchHandlerEvent(notification));
  EXPECT_FALSE(handler.record(notification));
}

TEST(ClientWindow, TheRecorderOwnsOnlyTheWrapperItMade) {
  LoadedMessages messages;
  ScriptedEditor editor;
  // The layer already has an object for this handle, so the recorder borrows it and must not
  // delete it.
  TARQKeyHandler held(&messages.library, editor.client->handle(), "1", 0);
  EXPECT_EQ(held.clientWindow, editor.client.get());
  EXPECT_FALSE(held.ownsClientWindow());

  // A window the layer holds no object for gets a wrapper of the recorder's own.
  TARQKeyHandler wrapped(&messages.library, IWindow::objectWindowHandle(), "1", 0);
  EXPECT_TRUE(wrapped.ownsClientWindow());
  ASSERT_NE(wrapped.clientWindow, nullptr);
  EXPECT_EQ(wrapped.clientWindow->handle(), IWindow::objectWindowHandle());
  // Refreshing to a window that has an object gives up the recorder's own wrapper and borrows
  // again, so the ownership flag has to change together with the pointer.
  wrapped.refreshClientWindow(editor.client->handle());
  EXPECT_FALSE(wrapped.ownsClientWindow());
  EXPECT_EQ(wrapped.clientWindow, editor.client.get());

  TARQKeyHandler none(&messages.library, 0xFFFFFFF0u, "1", 0);
  EXPECT_EQ(none.clientWindow, nullptr) << "no window, no object";
}

// When no wrapper could be made the recorder kept the address of the one
// it had just destroyed.
TEST(ClientWindow, AWrapperThatCannotBeMadeLeavesNoWindowObject) {
  LoadedMessages messages;
  ScriptedEditor editor;
  const WindowHandle unheld = IWindow::objectWindowHandle();
  TARQKeyHandler recorder(&messages.library, unheld, "1", 0);
  // Both ways of failing, an error answer and an exception, must end alike: null pointer, no
  // ownership, and nothing thrown out of refreshClientWindow.
  for (const char* rule : {"point 1 fail wrapWindow", "point 1 throw wrapWindow"}) {
    SCOPED_TRACE(rule);
    ASSERT_TRUE(recorder.ownsClientWindow());
    ASSERT_TRUE(host::faults().addRule(rule));
    EXPECT_NO_THROW(recorder.refreshClientWindow(unheld));
    EXPECT_EQ(recorder.clientWindow, nullptr);
    EXPECT_FALSE(recorder.ownsClientWindow());
    // With the rule gone the refresh makes a wrapper again, so the next round starts from an owned
    // one, as the assertion at its top demands.
    host::faults().clear();
    recorder.refreshClientWindow(unheld);
  }
}

TEST(PrimitiveTable, HoldsTheThirtyThreeRows) {
  LoadedMessages messages;
  ScriptedEditor editor;
  TARQMacroController controller(&messages.library, "1", 0);
  TARQKeyHandler recorder(&messages.library, editor.client->handle(), "1", &controller, 0);
  EXPECT_EQ(recorder.primTable.numberOfElements(), 33u);
  EXPECT_EQ(recorder.primTable.lowestCode(), 304);
  EXPECT_EQ(recorder.primTable.highestCode(), 623);
  // NOVALUE marks a code that has a row but no primitive, while an empty string means there is no
  // row at all. The codes have gaps: 332 and 619 lie between the lowest and the highest code and
  // still have no row. Two codes may share a name, as 307 and 309 do.
  const std::pair<int, const char*> lookups[] = {
      {314, "cursorleft"},
      {318, "toggleinsert"},
      {310, "NOVALUE"},
      {331, "NOVALUE"},
      {307, "newline"},
      {309, "newline"},
      {308, "togglecommand"},
      {376, "togglecommand"},
      {623, "truncate"},
      {303, ""},
      {332, ""},
      {619, ""},
      {97, ""},
      {0, ""},
      {-314, ""},
  };
  for (auto [code, name] : lookups) EXPECT_EQ(recorder.getPrim(code), name) << code;
  int novalue = 0;
  for (int code = 304; code <= 331; ++code) novalue += recorder.getPrim(code) == "NOVALUE";
  EXPECT_EQ(novalue, 13);

  // The table is filled only for a recorder that has a controller. Without one every lookup falls
  // through to the empty string.
  TARQKeyHandler withoutController(&messages.library, editor.client->handle(), "1", 100, 0);
  EXPECT_TRUE(withoutController.primTable.isEmpty());
  EXPECT_EQ(withoutController.getPrim(314), "");
  // On an empty table these read past the end of the map.
  EXPECT_EQ(withoutController.primTable.lowestCode(), std::nullopt);
  EXPECT_EQ(withoutController.primTable.highestCode(), std::nullopt);
}

TEST(PrimitiveTable, AFailureWhileFillingKeepsTheRowsAddedBefore) {
  LoadedMessages messages;
  ScriptedEditor editor;
  // The rule must be in place before the recorder is constructed, because the constructor fills
  // the table. The eleventh add throws, so ten rows remain: 313 is the last one present and 314
  // the first one missing. The exception does not leave the constructor.
  ASSERT_TRUE(host::faults().addRule("point 11 throw primitive-add"));
  TARQMacroController controller(&messages.library, "1", 0);
  TARQKeyHandler recorder(&messages.library, editor.client->handle(), "1", &controller, 0);
  EXPECT_EQ(recorder.primTable.numberOfElements(), 10u);
  EXPECT_EQ(recorder.getPrim(313), "beginline");
  EXPECT_EQ(recorder.getPrim(314), "");
  EXPECT_EQ(recorder.initPrim(), 1) << "a second fill adds the rest";
}

}  // namespace
