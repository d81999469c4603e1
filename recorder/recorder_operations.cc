// The operations the recorder commands drive: start, halt, continue, play
// back, erase and rename.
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

// A name typed without an extension is meant as a macro: it gets ".tq", so
// that the saved file runs as MACRO NAME. A name that ends in a separator
// is no file name and is left for the editor to refuse.
IString asMacroName(const IString& typed) {
  std::string_view name = typed.view();
  std::string_view last = name.substr(name.find_last_of(kDirectorySeparator) + 1);
  if (last.empty() || last.find('.') != std::string_view::npos) return typed;
  return typed + ".tq";
}

enum class OlderLines { erase, keep, cancel };

// What the editor's RECORDOLDER setting says, or, when it says ASK, what
// the user answers at the prompt (E or K; Escape or anything else cancels).
OlderLines olderLinesChoice(IDynamicLinkLibrary* library) {
  TARQValue setting;
  IString choice = setting.query("RECORDOLDER");
  if (choice.empty() || choice == "ASK") {
    TarqCommand("SET LINEREAD.TITLE " + messageText(library, message::earlierRecordingFound));
    TarqCommand("SET LINEREAD.PROMPT " + messageText(library, message::eraseOrKeep));
    TarqCommand("LINEREAD 1 ");
    TARQValue lastKey;
    TARQValue lastLine;
    if (lastKey.query("LASTKEY") != "ENTER") return OlderLines::cancel;
    IString answer = lastLine.query("LASTLINE");
    choice = answer.isEqualIgnoreCase("E") ? IString("ERASE") : answer.isEqualIgnoreCase("K") ? IString("KEEP") : IString();
  }
  if (choice == "ERASE") return OlderLines::erase;
  if (choice == "KEEP") return OlderLines::keep;
  return OlderLines::cancel;
}

}  // namespace

// The macro must hold exactly what a playback holds, and nothing recorded
// earlier goes without the user's word: an earlier recording that the
// macro document still holds (unsaved, or a file saved before) is erased
// or kept under another name; false when the start is cancelled, which
// leaves the recorder halted with the earlier recording as it was.
bool TARQKeyHandler::settleOlderLines() {
  OlderLines choice = olderLinesChoice(errorHandler.library);
  if (choice == OlderLines::keep) {
    IString kept = controller->keepUnderFreeName();
    if (!kept.empty()) {
      // The default name again; a file of it still holds the lines just kept.
      controller->closeIt();
      controller->openIt();
      if (controller->olderLines() > 0) controller->eraseIt();
      showPlain(message::earlierKept, kept);
      return controller->isOpen == 1;
    }
    choice = OlderLines::cancel;
  }
  if (choice == OlderLines::erase) {
    controller->eraseIt();
    showPlain(message::earlierErased, controller->getName());
    return true;
  }
  if (recording) detachParts();
  recording = 0;
  controller->setReadonly(0);
  showPlain(message::notStarted, controller->getName());
  return false;
}

int TARQKeyHandler::startRecording() {
  rc = 0;
  if (controller) {
    // A refused QUIT keeps the same document, so a character line still
    // open in it is closed first; the reopen below cannot tell it is there.
    if (controller->isOpen == 1 && lineClosed == 0) writeValue(0, 1);
    if (controller->isOpen == 1) controller->closeIt();
    const int opened = controller->openIt();
    // A freshly opened document has no open character line, even when the
    // last one was lost with its document.
    if (controller->isOpen == 1) lineClosed = 1;
    if (controller->isOpen == 1 && controller->olderLines() > 0 && !settleOlderLines())
      return errorHandler.returnCode(rc);
    rc = opened;
  }
  queue.emptyQ();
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
