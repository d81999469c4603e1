// The recent recordings of a session: the current one (the queue and the
// macro document) and the ones a start pushed down, newest first. The user
// makes an earlier one the current one (cycle, swap), and saves any of them
// as a macro of a name of the user's or binds one to a key.
#include <utility>

#include "host/editor_interface.hh"
#include "host/message_ids.hh"
#include "host/result_codes.hh"
#include "recorder/key_handler.hh"

namespace {

// The text without the blanks around it; none when nothing else is there.
std::optional<IString> trimmed(const IString& text) {
  std::string_view view = text.view();
  const std::size_t begin = view.find_first_not_of(' ');
  if (begin == std::string_view::npos) return std::nullopt;
  return IString(view.substr(begin, view.find_last_not_of(' ') + 1 - begin));
}

// "2 greet" gives "2" and "greet"; a missing part is empty.
std::pair<IString, IString> firstAndRest(const IString& operand) {
  return {operand.firstWord(), trimmed(operand.removeFirstWord()).value_or(IString())};
}

// What the recording typed first, as its macro has it, so that recordings
// of as many keys can be told apart in a list: ": text".
IString typedPreview(const std::vector<IString>& lines) {
  constexpr std::size_t kShown = 16;
  for (const IString& line : lines) {
    std::string_view text = line.view();
    const std::size_t command = text.find("CHAR '");
    if (command == std::string_view::npos) continue;
    const std::size_t begin = command + 6;
    const std::size_t end = text.rfind('\'');
    if (end <= begin) continue;
    std::string_view typed = text.substr(begin, end - begin);
    return IString(": ") + IString(typed.substr(0, kShown)) + (typed.size() > kShown ? "..." : "");
  }
  return IString();
}

}  // namespace

IString TARQKeyHandler::describe(const EarlierRecording& recording) const {
  if (!recording.macroFile.empty())
    return controller ? controller->shortName(recording.macroFile) : recording.macroFile;
  const std::size_t keys = recording.queue.numberOfElements();
  return IString(static_cast<long long>(keys)) +
         messageText(errorHandler.library, keys == 1 ? message::oneKeyCounted : message::keysCounted) +
         typedPreview(recording.lines);
}

IString TARQKeyHandler::earlierList() const {
  IString list;
  for (std::size_t i = 0; i < earlier.size(); ++i)
    list += IString(i == 0 ? "" : ", ") + IString(static_cast<long long>(i + 1)) + ": " + describe(earlier[i]);
  return list;
}

std::optional<IString> TARQKeyHandler::askLine(std::uint32_t title, const IString& prompt, int width,
                                               const IString& offered) {
  TarqCommand("SET LINEREAD.TITLE " + messageText(errorHandler.library, title));
  TarqCommand("SET LINEREAD.PROMPT " + prompt);
  TarqCommand("LINEREAD " + IString(width) + " " + offered);
  TARQValue lastKey;
  if (lastKey.query("LASTKEY") != "ENTER") return std::nullopt;
  TARQValue lastLine;
  return trimmed(lastLine.query("LASTLINE"));
}

std::optional<std::size_t> TARQKeyHandler::recordingNumber(const IString& which, bool withCurrent) {
  std::size_t number = 0;
  bool digits = !which.empty();
  for (char c : which.view()) {
    if (c < '0' || c > '9' || number > earlier.size()) {
      digits = false;
      break;
    }
    number = number * 10 + static_cast<std::size_t>(c - '0');
  }
  if (digits && number <= earlier.size() && (number > 0 || withCurrent)) return number;
  IString list = withCurrent ? listWithCurrent() : earlierList();
  showPlain(message::noEarlierRecording, list.empty() ? IString("none") : list);
  return std::nullopt;
}

TARQKeyHandler::EarlierRecording TARQKeyHandler::recordingAt(std::size_t n) {
  if (n > 0) return earlier[n - 1];
  if (recording == 1) haltRecording();
  return {queue, currentLines(), currentSavedAs_};
}

std::vector<IString> TARQKeyHandler::currentLines() {
  if (!controller) return {};
  if (!controller->stillOpen()) {
    // A macro document the user closed was saved first: its file holds the
    // lines, when it is the file the queue was recorded into.
    if (queue.empty != 0) return {};
    controller->openIt();
    // Opened again for a halted recording: writable, as the halt left it.
    controller->setReadonly(0);
    if (controller->isOpen == 0 || controller->fileName != queueMacro_) return {};
  }
  return controller->recordedLines();
}

void TARQKeyHandler::pushDown(EarlierRecording recording) {
  earlier.push_front(std::move(recording));
  if (earlier.size() <= kEarlierKept) return;
  // The oldest goes off the list; one never named is saved first, and one
  // that cannot be saved stays (the message said why).
  if (earlier.back().macroFile.empty() && saveUnderFreeName(earlier.back()).empty()) return;
  earlier.pop_back();
}

IString TARQKeyHandler::saveUnderFreeName(const EarlierRecording& recording) {
  if (!controller) return IString();
  const IString stem = "record" + homeDocnum + "-";
  for (int n = 1; n <= kFreeNameTries; ++n) {
    const IString candidate = stem + IString(n) + ".tq";
    TARQValue exists;
    if (exists.query("EXISTS." + controller->inDefaultDirectory(candidate)) != "OFF") continue;
    const IString saved = controller->saveAsNewMacro(candidate, recording.lines);
    if (!saved.empty()) showPlain(message::oldestSaved, controller->shortName(saved));
    return saved;
  }
  showPlain(message::macroNameTaken, stem + IString(kFreeNameTries) + ".tq");
  return IString();
}

void TARQKeyHandler::makeCurrent(EarlierRecording recording) {
  queue = recording.queue;
  lastKeyAt_ = 0;
  currentSavedAs_ = recording.macroFile;
  if (!controller) return;
  controller->replaceLines(recording.lines);
  // The recorder is halted here: a document the replace had to open again
  // is writable, as a halt leaves it.
  controller->setReadonly(0);
  // Its lines are the macro document's now, closed, and its queue goes with them.
  lineClosed = 1;
  queueMacro_ = controller->fileName;
}

int TARQKeyHandler::exchangeCurrent(bool toTheEnd) {
  rc = 0;
  if (earlier.empty()) {
    recordingNumber(IString("1"), false);
    return errorHandler.returnCode(rc);
  }
  EarlierRecording current = recordingAt(0);
  EarlierRecording next = std::move(earlier.front());
  earlier.pop_front();
  // Nothing recorded is nothing to keep.
  if (current.queue.empty == 0 || !current.lines.empty()) {
    if (toTheEnd)
      earlier.push_back(std::move(current));
    else
      earlier.push_front(std::move(current));
  }
  const IString shown = describe(next);
  makeCurrent(std::move(next));
  goHome();
  IDynamicLinkLibrary* library = errorHandler.library;
  TarqCall("MSG", messageText(library, message::madeCurrent) + shown + messageText(library, message::earlierOnes) +
                      (earlier.empty() ? IString("none") : earlierList()));
  return errorHandler.returnCode(rc);
}

int TARQKeyHandler::cycleRecordings() { return exchangeCurrent(true); }

int TARQKeyHandler::swapRecordings() { return exchangeCurrent(false); }

std::optional<IString> TARQKeyHandler::saveRecording(std::size_t n, IString name) {
  if (!controller) return std::nullopt;
  EarlierRecording chosen = recordingAt(n);
  if (chosen.queue.empty != 0 && chosen.lines.empty()) {
    goHome();
    errorHandler.returnCode(recorder_result::nothingRecorded, message::nothingRecorded);
    return std::nullopt;
  }
  if (name.empty()) {
    auto typed =
        askLine(message::recordingsTitle, messageText(errorHandler.library, message::macroNameFor), 256, IString());
    if (!typed) return std::nullopt;
    name = *typed;
  }
  const IString file = asMacroName(name);
  // Saved as this very macro already: nothing to write again.
  if (!chosen.macroFile.empty() && controller->shortName(chosen.macroFile) == controller->shortName(file))
    return chosen.macroFile;
  IString saved = controller->saveAsNewMacro(file, chosen.lines);
  if (saved.empty()) return std::nullopt;
  if (n == 0)
    currentSavedAs_ = saved;
  else
    earlier[n - 1].macroFile = saved;
  return saved;
}

std::optional<std::size_t> TARQKeyHandler::chosenRecording(IString which) {
  if (which.empty()) {
    // The answer offered is one the list holds: with no earlier recording, the current one.
    auto typed = askLine(message::recordingsTitle, whichPrompt(), 4, IString(earlier.empty() ? "0" : "1"));
    if (!typed) return std::nullopt;
    which = *typed;
  }
  auto number = recordingNumber(which, true);
  if (!number) rc = recorder_result::notSaved;
  return number;
}

int TARQKeyHandler::nameRecording(const IString& operand) {
  rc = 0;
  auto [which, name] = firstAndRest(operand);
  auto number = chosenRecording(which);
  if (!number) return errorHandler.returnCode(rc);
  auto saved = saveRecording(*number, name);
  if (!saved) {
    rc = recorder_result::notSaved;
    return errorHandler.returnCode(rc);
  }
  showPlain(message::recordingSaved, controller->shortName(*saved));
  return errorHandler.returnCode(rc);
}

int TARQKeyHandler::bindRecording(const IString& operand) {
  rc = 0;
  auto [which, rest] = firstAndRest(operand);
  auto [key, name] = firstAndRest(rest);
  auto number = chosenRecording(which);
  if (!number) return errorHandler.returnCode(rc);
  if (key.empty()) {
    auto typed = askLine(message::recordingsTitle, messageText(errorHandler.library, message::keyFor), 24, IString());
    if (!typed) return errorHandler.returnCode(rc);
    key = typed->firstWord();
  }
  const IString savedAs = *number == 0 ? currentSavedAs_ : earlier[*number - 1].macroFile;
  auto saved = name.empty() && !savedAs.empty() ? std::optional<IString>(savedAs) : saveRecording(*number, name);
  if (!saved) {
    rc = recorder_result::notSaved;
    return errorHandler.returnCode(rc);
  }
  // The Macros menu's binding: the key runs MACRO NAME, kept in the profile.
  IString macro = controller->shortName(*saved);
  if (macro.view().ends_with(".tq")) macro = IString(macro.view().substr(0, macro.length() - 3));
  goHome();
  if (TarqCommand("MACROS BIND " + key + " " + macro) != result::ok) rc = recorder_result::notSaved;
  return errorHandler.returnCode(rc);
}

IString TARQKeyHandler::listWithCurrent() const {
  IString list = earlierList();
  return "0: " + messageText(errorHandler.library, message::currentRecording) + (list.empty() ? "" : ", ") + list;
}

IString TARQKeyHandler::whichPrompt() const {
  return messageText(errorHandler.library, message::playWhichEarlier) + listWithCurrent();
}
