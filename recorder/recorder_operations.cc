// The operations the recorder commands drive: start, halt, continue, play
// back, erase and rename.
#include <utility>

#include "host/editor_interface.hh"
#include "host/message_ids.hh"
#include "host/path_search.hh"
#include "host/result_codes.hh"
#include "recorder/key_handler.hh"

namespace {

// Clears a flag however the scope is left, so that a failed replay cannot
// leave every later recorder command ignored.
class ScopedFlag {
public:
  explicit ScopedFlag(int& flag) : flag_(flag) { flag_ = 1; }
  ~ScopedFlag() { flag_ = 0; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
  int& flag_;
};

enum class OlderLines { append, erase, keep, pushDown, cancel };

// What the editor's RECORDOLDER setting says, or, when it says ASK, what
// the user answers with one key (A, E, K or Escape). Where nobody can
// answer, or the editor has no such setting, the new recording follows the
// earlier one.
OlderLines olderLinesChoice(IDynamicLinkLibrary* library, const IString& macroName) {
  TARQValue setting;
  IString choice = setting.query("RECORDOLDER");
  if (choice == "ASK") {
    TarqCommand("KEYREAD AEKP " + messageText(library, message::earlierRecordingFound) + macroName + ". " +
                messageText(library, message::eraseOrKeep));
    TARQValue lastKey;
    const IString& key = lastKey.query("LASTKEY");
    if (key == "ESC") return OlderLines::cancel;
    choice = key == "E"   ? IString("ERASE")
             : key == "K" ? IString("KEEP")
             : key == "P" ? IString("PUSH")
                          : IString("APPEND");
  }
  if (choice == "ERASE") return OlderLines::erase;
  if (choice == "KEEP") return OlderLines::keep;
  if (choice == "PUSH") return OlderLines::pushDown;
  if (choice == "CANCEL") return OlderLines::cancel;
  return OlderLines::append;
}

}  // namespace

// A name typed without an extension is meant as a macro: it gets ".tq", so
// that the saved file runs as MACRO NAME. A name that ends in a separator
// is no file name and is left for the editor to refuse.
IString asMacroName(const IString& typed) {
  std::string_view name = typed.view();
  std::string_view last = name.substr(name.find_last_of(kDirectorySeparator) + 1);
  if (last.empty() || last.find('.') != std::string_view::npos) return typed;
  return typed + ".tq";
}

// An earlier recording in the macro document (unsaved lines of the last
// start, or a file saved before) is added to, erased or kept under another
// name, as the user or RECORDOLDER says; false when the start is
// cancelled, which leaves the recorder as it was.
bool TARQKeyHandler::settleOlderLines(bool wasOpen, const IString& earlierName, bool append) {
  const IString name = controller->getName();
  OlderLines choice = append ? OlderLines::append : olderLinesChoice(errorHandler.library, controller->shortName(name));
  if (choice == OlderLines::append) {
    showPlain(message::followsEarlier, name);
    return true;
  }
  // Only a queue recorded into these very lines goes down with them; the
  // lines of a macro saved on another day are kept as K keeps them.
  if (choice == OlderLines::pushDown && queue.empty == 0 && queueMacro_ == controller->fileName) {
    pushDown(recordingAt(0));
    controller->eraseIt();
    showPlain(message::earlierPushedDown, controller->shortName(name));
    return true;
  }
  if (choice == OlderLines::keep || choice == OlderLines::pushDown) {
    const IString macroFile = controller->fileName;
    IString kept = controller->keepUnderFreeName();
    if (!kept.empty()) {
      // The same name again (the default, or the macro named); a file of it
      // still holds the lines just kept.
      controller->closeIt();
      if (!earlierName.empty()) controller->useName(macroFile);
      controller->openIt();
      if (controller->olderLines() > 0) controller->eraseIt();
      showPlain(message::earlierKept, kept);
      return controller->isOpen == 1;
    }
    choice = OlderLines::cancel;
  }
  if (choice == OlderLines::erase) {
    controller->eraseIt();
    showPlain(message::earlierErased, name);
    return true;
  }
  cancelStart(wasOpen, earlierName);
  return false;
}

// A running recording goes on into the same macro document, read-only as
// the open left it; a halted one finds its document writable again; a
// macro document the start opened goes again under the name it had (one
// the open changed, as a foreign file given the header line, stays open,
// writable). The queue was not touched.
void TARQKeyHandler::cancelStart(bool wasOpen, const IString& earlierName) {
  const IString name = controller->getName();
  if (!earlierName.empty()) {
    // The named macro goes; the macro file of before is the macro document again.
    controller->closeIt();
    if (wasOpen) {
      controller->useName(earlierName);
      controller->openIt();
    }
  } else if (!wasOpen) {
    controller->closeKeepingName();
  }
  if (recording == 0) controller->setReadonly(0);
  rc = recorder_result::startCancelled;
  showPlain(message::notStarted, name);
}

int TARQKeyHandler::startRecording() {
  rc = 0;
  const IString into = std::exchange(recordInto, IString());
  const bool append = std::exchange(appendInto, false);
  if (controller) {
    const bool wasOpen = controller->isOpen == 1;
    const IString earlierName = into.empty() ? IString() : controller->getName();
    // A refused QUIT keeps the same document, so a character line still
    // open in it is closed first; the reopen below cannot tell it is there.
    if (wasOpen && lineClosed == 0) writeValue(0, 1);
    bool quitRefused = false;
    if (wasOpen) {
      controller->closeIt();
      quitRefused = controller->isOpen == 1;
    }
    // A macro document whose QUIT was refused stays open beside the named one.
    if (!into.empty()) controller->useName(asMacroName(into));
    const int opened = controller->openIt();
    // A freshly opened document has no open character line, even when the
    // last one was lost with its document.
    if (controller->isOpen == 1) lineClosed = 1;
    if (controller->isOpen == 1 && controller->olderLines() > 0) {
      if (!settleOlderLines(wasOpen, earlierName, append)) return errorHandler.returnCode(rc);
    } else if (quitRefused && into.empty()) {
      // The unsaved macro document stays open, and the recording goes on in it.
      showPlain(message::recordingGoesInto, controller->getName());
    }
    rc = opened;
  }
  queue.emptyQ();
  lastKeyAt_ = 0;
  currentSavedAs_ = IString();
  // The controller's own field: asking the editor would add calls to every start.
  queueMacro_ = controller ? controller->fileName : IString();
  TarqCommand("GODOC DOCNUM " + homeDocnum);
  attachParts();
  recording = 1;
  started = 1;
  return errorHandler.returnCode(rc);
}

int TARQKeyHandler::haltRecording() {
  rc = 0;
  if (recording == 0) {
    goHome();
    return errorHandler.returnCode(recorder_result::notRecording, message::noRecording);
  }
  detachParts();
  if (controller) {
    if (lineClosed == 0) writeValue(0, 1);
    controller->setReadonly(0);
  }
  recording = 0;
  return errorHandler.returnCode(rc);
}

int TARQKeyHandler::continueRecording() {
  rc = 0;
  currentSavedAs_ = IString();
  attachParts();
  if (controller) controller->setReadonly(1);
  recording = 1;
  TarqCommand("GODOC DOCNUM " + homeDocnum);
  return errorHandler.returnCode(rc);
}

int TARQKeyHandler::playback() {
  rc = 0;
  if (recording == 1) haltRecording();
  if (queue.empty == 0) {
    ScopedFlag replaying(playingBack);
    queue.send(clientWindow);
  } else {
    goHome();
    errorHandler.returnCode(recorder_result::nothingRecorded, message::nothingRecorded);
  }
  return errorHandler.returnCode(rc);
}

int TARQKeyHandler::playEarlier(const IString& which) {
  rc = 0;
  IString answer = which;
  if (answer.empty() && !earlier.empty()) {
    auto typed = askLine(message::playEarlierTitle,
                         messageText(errorHandler.library, message::playWhichEarlier) + earlierList(), 4, IString("1"));
    if (!typed) return errorHandler.returnCode(rc);
    answer = *typed;
  }
  auto number = recordingNumber(answer, false);
  if (!number) return errorHandler.returnCode(rc);
  if (recording == 1) haltRecording();
  // A copy: the replayed keys may start a recording that pushes the list.
  TARQMessageQueue replay = earlier[*number - 1].queue;
  ScopedFlag replaying(playingBack);
  replay.send(clientWindow);
  return errorHandler.returnCode(rc);
}

int TARQKeyHandler::eraseOutput() {
  rc = 0;
  if (controller) {
    rc = controller->eraseIt();
    // The erase took any open character line with it.
    lineClosed = 1;
  }
  return errorHandler.returnCode(rc);
}

int TARQKeyHandler::renameOutput() {
  rc = 0;
  if (!controller) return errorHandler.returnCode(rc);
  IString currentName = controller->getName();
  if (currentName.empty()) return errorHandler.returnCode(rc);
  IDynamicLinkLibrary* library = errorHandler.library;
  TarqCommand("SET LINEREAD.TITLE " + messageText(library, message::renameMacroFile));
  TarqCommand("SET LINEREAD.PROMPT " + messageText(library, message::newMacroFileName));
  // A file in the macro folder is offered by its own name: Enter keeps it,
  // and a name typed instead goes into the same folder.
  TarqCommand("LINEREAD 256 " + controller->shortName(currentName));
  TARQValue lastKey;
  if (lastKey.query("LASTKEY") == "ENTER") {
    TARQValue lastLine;
    if (!lastLine.query("LASTLINE").empty()) rc = controller->renameIt(asMacroName(lastLine.value()));
  }
  return errorHandler.returnCode(rc);
}
