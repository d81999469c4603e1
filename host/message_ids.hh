// The numbers of the recorder's message texts, each named by what its text
// says. The texts themselves are in the message module (resources/); the
// recorder asks for them by these numbers, and the texts that it puts into
// files or commands (the header line, the default name, the comment) are
// part of the macro format.
#pragma once

#include <cstdint>

namespace message {
enum Id : std::uint32_t {
  renameMacroFile = 4608,        // the rename prompt's title
  newMacroFileName = 4609,       // the rename prompt's text
  macroHeaderLine = 4610,        // the first line of every macro file
  defaultMacroName = 4611,       // the macro file's name when none was given
  earlierPushedDown = 4612,      // followed by the name the pushed-down recording's macro is kept under
  playWhichEarlier = 4613,       // the earlier-recording prompt's text, followed by the list
  noEarlierRecording = 4614,     // no earlier recording is at hand, or none of the number given
  playEarlierTitle = 4615,       // the earlier-recording prompt's title
  madeCurrent = 4616,            // followed by the description of the recording that is the current one now
  macroNameTaken = 4617,         // a recording is not saved over a file or document; followed by its name
  macroNotWritten = 4618,        // a recording's macro could not be written; followed by its name
  recordingSaved = 4619,         // followed by the name of the macro a recording was saved as
  recordingsTitle = 4620,        // the title of the prompts that name or bind a recording
  macroNameFor = 4621,           // the prompt for the name of a recording's macro
  keyFor = 4622,                 // the prompt for the key a recording is bound to
  keysCounted = 4623,            // after a number: how many keys a recording holds
  prefix = 4624,                 // begins every numbered message: "(" prefix code ") " text
  nameRefused = 4625,            // the editor refused the new macro file name
  recordingGoesInto = 4626,      // followed by the macro file's name
  cannotMakeCurrent = 4627,      // the macro document could not be made current
  writeFailed = 4628,            // a write into the macro document failed
  cannotOpen = 4629,             // the macro file could not be opened
  renameFailed = 4630,           // renaming the macro file failed
  nothingRecorded = 4631,        // playback with nothing recorded
  outOfMemory = 4632,            // the recorder, or a keystroke, could not be kept
  earlierRecordingFound = 4633,  // the start question's beginning, followed by the macro file's name
  eraseOrKeep = 4634,            // the start question's answers: add, erase, keep or cancel
  earlierErased = 4635,          // followed by the macro file's name
  earlierKept = 4636,            // followed by the name the earlier recording was kept under
  notStarted = 4637,             // a cancelled start; followed by the macro file's name
  followsEarlier = 4638,         // followed by the macro file's name
  newHome = 4639,                // the recording's document was closed; followed by the one it now belongs to
  documentClosed = 4640,         // the macro document is gone
  noRecording = 4641,            // halt without a recording, or a command before the first start
  notRecordable = 4642,          // opens the comment for a key without a recordable function
  unknownOption = 4643,          // a recorder command parameter that is none of the options
  currentRecording = 4644,       // the current recording in the list of recordings
  earlierOnes = 4645,            // after madeCurrent's description, before the list of the earlier recordings
  oneKeyCounted = 4646,          // after the number 1: a recording of one key
  oldestSaved = 4647,  // the oldest earlier recording went off the list; followed by the macro it was saved as
};
}  // namespace message
