// The command set of the program: the command interpreter, the parameters,
// and the user's profile run in every new instance.
#pragma once

#include "editor/core/command_set.hh"

// One per process; it keeps no state of its own.
CommandSet& standardCommands();
