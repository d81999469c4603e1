// MacrosMenu: the Macros menu (Alt-A): list, run, bind, rename and delete
// the user's macros. Each entry asks for a macro's name and runs a MACROS, STEP,
// REPEAT or ALL command line with it; Bind asks for the key itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "editor/terminal/terminal_instance.hh"
#include "editor/terminal/terminal_menus.hh"

class LinePrompt;
class MessageLine;
class OneKeyPrompt;
class StopKey;

class MacrosMenu {
public:
  MacrosMenu(TerminalInstance instance, LinePrompt& prompt, const OneKeyPrompt& oneKey, StopKey& stopKey,
             MessageLine& message)
      : instance_(instance), prompt_(prompt), oneKey_(oneKey), stopKey_(stopKey), message_(message) {}

  Menu menu();

private:
  // A name, or nullopt when the user gave none.
  std::optional<std::string> askMacroName(const std::string& question, std::string_view offered = {});
  // Step through macro...: STEP MACRO with the name asked for.
  void stepThroughMacro();
  void bindMacro();
  void renameMacro();
  void deleteMacro();

  TerminalInstance instance_;
  LinePrompt& prompt_;
  const OneKeyPrompt& oneKey_;
  StopKey& stopKey_;
  MessageLine& message_;
};
