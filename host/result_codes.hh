// The result codes of editor commands and operations, as the editor gives
// them and as the recorder reads them back from the commands it runs. 0
// done; negative for malformed or failed commands; positive for refusals
// that leave everything as it was (docs/session-scripts.md lists them).
#pragma once

namespace result {
inline constexpr int ok = 0;
inline constexpr int gone = 1;           // GODOC/GOVIEW of a document or view that is not there; SET NAME taken
inline constexpr int unsaved = 2;        // QUIT of a document with unsaved changes
inline constexpr int readOnly = 3;       // an edit of a read-only document
inline constexpr int notFound = 4;       // LOCATE or CHANGE found nothing
inline constexpr int changedOnDisk = 5;  // SAVE of a file changed on disk since it was read (SAVE /force writes it)
inline constexpr int refused = 6;        // a command a macro nobody trusted may not give (docs/macros.md)
inline constexpr int malformed = -1;     // unknown command or parameter, bad arguments
inline constexpr int cannotOpen = -2;    // tq of a file that cannot be a document
inline constexpr int cannotSave = -3;    // SAVE that failed
inline constexpr int noDocument = -4;    // a command that needs a document when none is current
inline constexpr int badName = -5;       // SET NAME with an invalid name
inline constexpr int stopped = -6;       // a macro, playback or REPEAT the user stopped (Ctrl-C)
inline constexpr int outOfMemory = -7;   // an action that ran out of memory, taken back
inline constexpr int tooComplex = -8;    // LOCATE or CHANGE whose pattern hit the matcher's limit: no answer
// A query point answered n: the playback or macro ends there, and the
// REPEAT or run around it goes on with its next repetition (a success).
inline constexpr int skipped = -10;
}  // namespace result

// The recorder's own codes, which it shows in its numbered messages, as
// "(REC -7) Nothing has been recorded to play back". They have the numbers
// of result::outOfMemory and result::tooComplex; both uses are what users
// already read (in the recorder's messages, and in the results a macro or a
// session script sees), so neither is renumbered. A message that reports an
// editor result, as "(REC -7) Writing to the macro document failed", says
// by its text which of the two it is.
namespace recorder_result {
inline constexpr int nothingRecorded = -7;  // playback with nothing recorded
inline constexpr int notRecording = -8;     // halt without a recording
inline constexpr int startCancelled = -9;   // a start the user (or RECORDOLDER CANCEL) cancelled
inline constexpr int notSaved = -10;        // a recording that could not be named (saved as a macro) or bound
}  // namespace recorder_result
