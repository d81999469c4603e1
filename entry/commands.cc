/*
 * Wraps each recorder operation in the steps the editor needs around it. Recording, halting, ring,
 * rename and erase commands first go through prologue, which makes the home document and the
 * user's view current, while playbacks only call keepHome. After the operation each command calls
 * sayNewHome; rename and erase then return 0, the others turn the recorder's rc into 0 or 1. The
 * menu items are switched through updateMenus, which visits the listed views and comes back.
 */
#include "entry/commands.hh"

#include "host/recorder_module.hh"
#include "host/result_codes.hh"
#include "recorder/key_handler.hh"

namespace recorder_commands {

namespace {

const IString kOn = " ON";
const IString kOff = " OFF";

IString queryParameter(InstanceHandle instance, const char* name) {
  char buffer[kValueBufferSize];
  return IString(EditQueryParameter(instance, 0, name, buffer));
}

// The view number is read before GODOC changes the current document, so that GOVIEW can return to
// the view in use when the command came.
void prologue(TARQKeyHandler* recorder, InstanceHandle instance) {
  IString view = queryParameter(instance, "VIEWNUM");
  recorder->keepHome();
  TarqCommand("GODOC DOCNUM " + recorder->homeDocnum);
  TarqCommand("GOVIEW VIEWNUM " + view);
}

int rcTest(const TARQKeyHandler* recorder) { return recorder->rc != 0 ? 1 : 0; }

// While recording, only Halt and Rename are on.
void setRecordingMenus() { updateMenus(kOff, kOn, kOff, kOff, kOn, kOff); }

// Everything but Halt is on, except that Play also needs a queue that is not empty.
void setHaltedMenus(const TARQKeyHandler* recorder) {
  updateMenus(kOn, kOff, recorder->queue.empty ? kOff : kOn, kOn, kOn, kOn);
}

// The menu of a recorder that has never recorded: only Start.
void setFirstMenus() { updateMenus(kOn, kOff, kOff, kOff, kOff, kOff); }

}  // namespace

void updateMenus(const IString& start, const IString& halt, const IString& play, const IString& cont,
                 const IString& rename, const IString& erase) {
  TARQValue currentView;
  // Remembered because the loop below moves through the views; the last GOVIEW goes back to this
  // one.
  currentView.query("VIEWNUM");
  TARQValue viewList;
  viewList.query("VIEWLIST");
  for (IString views = viewList.value(); !views.isWhiteSpace(); views = views.removeFirstWord()) {
    TarqCommand("GOVIEW NOACT VIEWNUM " + views.firstWord());
    // The order must match kRecorderMenuItems, whose size bounds the loop: a further item there
    // needs a further pointer here. The leading blank in " ON" and " OFF" separates the value from
    // the item name.
    const IString* states[] = {&start, &halt, &play, &cont, &rename, &erase};
    for (std::size_t item = 0; item < kRecorderMenuItems.size(); ++item)
      TarqCommand(IString("SET MENUACTIVE.") + kRecorderMenuItems[item] + *states[item]);
  }
  TarqCommand("GOVIEW NOACT VIEWNUM " + currentView.value());
}

// Start and continue differ only in the operation they run.
int recordingCommand(TARQKeyHandler* recorder, InstanceHandle instance, WindowHandle client,
                     int (TARQKeyHandler::*operation)()) {
  if (!recorder) return 1;
  prologue(recorder, instance);
  // The menu changes before the operation runs; start puts it right afterwards if the start was
  // cancelled.
  setRecordingMenus();
  recorder->refreshClientWindow(client);
  (recorder->*operation)();
  recorder->sayNewHome();
  return rcTest(recorder);
}

int start(TARQKeyHandler* recorder, InstanceHandle instance, WindowHandle client) {
  int result = recordingCommand(recorder, instance, client, &TARQKeyHandler::startRecording);
  // A cancelled start leaves the menu as the recorder still is.
  if (recorder && recorder->rc == recorder_result::startCancelled && !recorder->recording) {
    if (recorder->started)
      setHaltedMenus(recorder);
    else
      setFirstMenus();
  }
  return result;
}

int continueRecording(TARQKeyHandler* recorder, InstanceHandle instance, WindowHandle client) {
  return recordingCommand(recorder, instance, client, &TARQKeyHandler::continueRecording);
}

int halt(TARQKeyHandler* recorder, InstanceHandle instance) {
  if (!recorder) return 1;
  prologue(recorder, instance);
  // The menu is set before haltRecording, so Play follows the queue as it stands at this moment.
  setHaltedMenus(recorder);
  recorder->haltRecording();
  recorder->sayNewHome();
  return rcTest(recorder);
}

namespace {

template <typename Operation>
int playing(TARQKeyHandler* recorder, WindowHandle client, Operation operation) {
  if (!recorder) return 1;
  recorder->keepHome();
  recorder->refreshClientWindow(client);
  // Taken before the operation, since the playback itself may clear the flag and only the change
  // from recording to halted needs new menus.
  const bool wasRecording = recorder->recording != 0;
  operation();
  // A playback halts a running recording first: the menu says so.
  if (wasRecording && !recorder->recording) setHaltedMenus(recorder);
  recorder->sayNewHome();
  return rcTest(recorder);
}

}  // namespace

int play(TARQKeyHandler* recorder, WindowHandle client) {
  return playing(recorder, client, [recorder] { recorder->playback(); });
}

int playEarlier(TARQKeyHandler* recorder, WindowHandle client, const IString& which) {
  // Capturing which by reference holds because playing runs the operation before it returns.
  return playing(recorder, client, [recorder, &which] { recorder->playEarlier(which); });
}

// Only name and bind read the operand; cycle and swap ignore it.
int recentRecordings(TARQKeyHandler* recorder, InstanceHandle instance, RingOperation operation,
                     const IString& operand) {
  if (!recorder) return 1;
  prologue(recorder, instance);
  switch (operation) {
    case RingOperation::cycle:
      recorder->cycleRecordings();
      break;
    case RingOperation::swap:
      recorder->swapRecordings();
      break;
    case RingOperation::name:
      recorder->nameRecording(operand);
      break;
    case RingOperation::bind:
      recorder->bindRecording(operand);
      break;
  }
  // A halted recorder may have another current recording now: Play back follows it.
  if (!recorder->recording) setHaltedMenus(recorder);
  recorder->sayNewHome();
  return rcTest(recorder);
}

int rename(TARQKeyHandler* recorder, InstanceHandle instance) {
  if (!recorder) return 1;
  prologue(recorder, instance);
  recorder->renameOutput();
  recorder->sayNewHome();
  return 0;
}

int erase(TARQKeyHandler* recorder, InstanceHandle instance) {
  if (!recorder) return 1;
  prologue(recorder, instance);
  recorder->eraseOutput();
  recorder->sayNewHome();
  return 0;
}

// Toggles the recorder. recording is tested first, so a running recorder is halted; one that has
// started before continues, and a fresh one starts. A null slot and an empty slot both give 1.
int inverse(void** slot, InstanceHandle instance, WindowHandle client) {
  auto* recorder = slot ? static_cast<TARQKeyHandler*>(*slot) : nullptr;
  if (!recorder) return 1;
  if (recorder->recording) return halt(recorder, instance);
  if (recorder->started) return continueRecording(recorder, instance, client);
  return start(recorder, instance, client);
}

}  // namespace recorder_commands
