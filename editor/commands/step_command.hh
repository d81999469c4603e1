// STEP: a run the user goes through a step at a time. STEP MACRO name runs
// the macro (saved, or the unsaved text of its open document, as MACRO
// finds it) asking before each command it sends the editor; STEP PLAYBACK
// plays the recording back asking before each replayed key. The terminal
// asks (Stepping); where nobody can answer (a session, a batch run) STEP
// refuses rather than guess.
#pragma once

#include <string>
#include <string_view>

class Editor;
class Frame;
class IEvent;

int stepCommand(Editor& editor, Frame& frame, std::string_view argument);

// A replayed key or menu event in the user's words ("the key a",
// "Backspace", "the command line LOCATE /x/"); empty for any other event.
std::string describeReplayedEvent(const Editor& editor, const IEvent& event);
