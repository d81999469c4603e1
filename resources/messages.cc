// The recorder's message texts, by number (host/message_ids.hh names the
// numbers). Texts that the recorder puts into files or commands (the header
// line, the default name, the comment) are part of the macro format.
#include <cstdint>

#include "host/message_ids.hh"
#include "host/message_module.hh"

namespace {

// Maps a message number to fixed English text for callers outside this module. The table and its
// row type are private to the file, so the exported function at the end is the one way in. A call
// carries a number, walks the rows from the top and hands back a pointer to the matching row's
// literal, or null. Nothing is allocated or changed, so calls need no set order.
struct Message {
  message::Id number;
  // A string literal, owned by the module: callers must not free it, and the pointer holds only
  // while the module stays loaded.
  const char* text;
};

// Rows are found by number, so their order is free, but a second row with the same number would
// never be reached. The recorder joins many texts to names and counts without adding blanks, so
// leading and trailing blanks matter: 3, " keys" and ": abc" give "3 keys: abc". The letters in
// the eraseOrKeep text must match the KEYREAD AEKP call and the key tests in olderLinesChoice.
constexpr Message kMessages[] = {
    {message::renameMacroFile, "Rename macro file"},
    {message::newMacroFileName, "New name of the macro file:"},
    {message::macroHeaderLine, "/* Keystroke macro recorded by tarq */"},
    {message::defaultMacroName, "/record"},
    {message::prefix, "REC "},
    {message::nameRefused, "The editor refused the new macro file name"},
    {message::recordingGoesInto, "The new recording goes into "},
    {message::cannotMakeCurrent, "The macro document could not be made current"},
    {message::writeFailed, "Writing to the macro document failed"},
    {message::cannotOpen, "The macro file could not be opened"},
    {message::renameFailed, "Renaming the macro file failed"},
    {message::nothingRecorded, "Nothing has been recorded to play back"},
    {message::outOfMemory, "Recorder out of memory: the recorder or a keystroke could not be kept"},
    {message::earlierRecordingFound, "An earlier recording is in "},
    // One screen line: the question's first sentence goes on the line above.
    {message::eraseOrKeep,
     "A: add the new one after it, E: erase it, K: keep it under another name, P: push down, Esc: cancel"},
    {message::earlierPushedDown,
     "The earlier recording is earlier recording 1 now (Recorder > Play earlier recording..., Name recording... "
     "saves it as a macro); recording into "},
    {message::playWhichEarlier, "Which one? "},
    {message::playEarlierTitle, "Play earlier recording"},
    {message::noEarlierRecording, "No such earlier recording; the earlier recordings at hand: "},
    {message::madeCurrent, "The current recording (F12 plays it) is now "},
    {message::earlierOnes, "; the earlier ones: "},
    {message::macroNameTaken, "Nothing was written: a file or an open document has that name already: "},
    {message::macroNotWritten, "The macro could not be written: "},
    {message::recordingSaved, "The recording is saved as the macro "},
    {message::recordingsTitle, "Recent recordings"},
    {message::macroNameFor, "Name of its macro: "},
    {message::keyFor, "Key to bind it to (as F1 names keys, say F8): "},
    {message::keysCounted, " keys"},
    {message::oneKeyCounted, " key"},
    {message::oldestSaved, "The oldest earlier recording went off the list, saved as the macro "},
    {message::currentRecording, "the current one"},
    {message::earlierErased, "The earlier recording was erased; recording into "},
    {message::earlierKept, "The earlier recording was kept as "},
    {message::notStarted, "Start cancelled, nothing changed; the earlier recording stays in "},
    {message::followsEarlier, "the new recording follows the earlier one in "},
    {message::newHome, "The recording's document was closed; the recording now belongs to "},
    {message::documentClosed, "The macro document has been closed"},
    {message::noRecording,
     "No recording is running: start one first (Start recording in the Recorder menu, or RECORD /s)"},
    {message::notRecordable, "key without recordable function: "},
    {message::unknownOption, "Unknown recorder option; use /s /h /c /p /r /d or /inverse"},
};

}  // namespace

// C linkage keeps the symbol name unmangled, so a lookup by name can find it, and default
// visibility exports it even in a build that hides symbols.
extern "C" __attribute__((visibility("default"))) const char* tarqMessageText(std::uint32_t number) {
  for (const Message& message : kMessages)
    if (message.number == number) return message.text;
  // An unknown number gives null rather than an empty text, so test the result before building a
  // string from it.
  return nullptr;
}
