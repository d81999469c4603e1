// RecorderMenu: the Recorder menu (Alt-R): the recorder's six items, each
// active as the recorder says, with the editor's own play-back items beside
// Play back; and what the terminal says as a recording starts (where its
// macro goes) or its macro gets a new name.
#pragma once

#include <map>
#include <set>
#include <string>

#include "editor/terminal/terminal_instance.hh"
#include "editor/terminal/terminal_menus.hh"

class LinePrompt;
class MessageLine;
class OneKeyPrompt;
class StopKey;

class RecorderMenu {
public:
  RecorderMenu(TerminalInstance instance, LinePrompt& prompt, const OneKeyPrompt& oneKey, StopKey& stopKey,
               MessageLine& message)
      : instance_(instance), prompt_(prompt), oneKey_(oneKey), stopKey_(stopKey), message_(message) {}

  Menu menu();
  bool recording() const;
  bool started() const;

  // Taken before an input is handled, so that after it a recording that
  // started then can say where its macro goes.
  struct Before {
    bool recording = false;
    std::set<int> readOnly;  // the documents that were read-only
  };
  Before before() const;
  void sayWhereTheMacroGoes(const Before& before);

private:
  void select(std::size_t item, bool active);
  // After Rename macro: the macro document under its new name, so that F2
  // saves it (while recording the keys stay in the recorded document).
  void showRenamedMacro(const std::map<int, std::string>& namesBefore);
  // Erase macro empties the macro document: only when the user says so.
  bool confirmErase();
  void sayErased();
  // `asking`: REPEAT n ASK, keeping each playback only when the user says so.
  void playBackTimes(bool asking);
  void recordInto();
  std::map<int, std::string> documentNames() const;

  TerminalInstance instance_;
  LinePrompt& prompt_;
  const OneKeyPrompt& oneKey_;
  StopKey& stopKey_;
  MessageLine& message_;
};
