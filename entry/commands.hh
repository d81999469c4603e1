// The recorder commands: each tests its recorder, brings the home document,
// the user's view, the six recorder menu items and the client window object
// into shape, and runs one recorder operation. Results are 0 or 1.
#pragma once

#include <cstdint>

#include "host/editor_interface.hh"
#include "host/event.hh"
#include "host/istring.hh"
#include "host/resource_library.hh"

class TARQKeyHandler;

namespace recorder_commands {

int start(TARQKeyHandler* recorder, InstanceHandle instance, WindowHandle client);
int continueRecording(TARQKeyHandler* recorder, InstanceHandle instance, WindowHandle client);
int halt(TARQKeyHandler* recorder, InstanceHandle instance);
int play(TARQKeyHandler* recorder, WindowHandle client);
// Plays back an earlier recording (`which`: its number; empty: the recorder asks).
int playEarlier(TARQKeyHandler* recorder, WindowHandle client, const IString& which);
// The recent recordings: cycle, swap, name or bind one (the operand as the
// recorder reads it: "N NAME", "N KEY [NAME]").
enum class RingOperation { cycle, swap, name, bind };
int recentRecordings(TARQKeyHandler* recorder, InstanceHandle instance, RingOperation operation,
                     const IString& operand);
int rename(TARQKeyHandler* recorder, InstanceHandle instance);
int erase(TARQKeyHandler* recorder, InstanceHandle instance);
int inverse(void** slot, InstanceHandle instance, WindowHandle client);

// Sets the six items, each text " ON" or " OFF", in every view listed.
void updateMenus(const IString& start, const IString& halt, const IString& play, const IString& cont,
                 const IString& rename, const IString& erase);

}  // namespace recorder_commands

// Builds the recorder and its macro controller for an instance and stores
// the recorder in the slot: 0 when stored, 1 after the creation message.
int createRecorder(void** slot, InstanceHandle instance, WindowHandle client, IDynamicLinkLibrary* library);
