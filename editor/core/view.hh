// View: one window onto a document inside an editor instance, with the
// recorder's six menu items and their active flags.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/recorder_module.hh"

// The command line that plays the recording back once.
inline constexpr std::string_view kPlaybackCommand = "RECORD /p";

class MenuItems {
public:
  static constexpr std::size_t kCount = kRecorderMenuItems.size();
  // Names in the order the items are listed; command ids follow the order.
  static constexpr std::array<std::string_view, kCount> kNames = kRecorderMenuItems;
  // What a user reads: the items' labels in the Recorder menu.
  static constexpr std::array<std::string_view, kCount> kLabels = {
      "Start recording", "Halt recording", "Play back", "Continue recording", "Rename macro", "Erase macro"};
  // The recorder command each item runs.
  static constexpr std::array<std::string_view, kCount> kCommands = {"RECORD /s", "RECORD /h", kPlaybackCommand,
                                                                     "RECORD /c", "RECORD /r", "RECORD /d"};
  // The editor's own item beside Play back (not the recorder's): it asks for
  // a count and runs RECORD /p with it.
  static constexpr std::string_view kPlayTimesLabel = "Play back N times...";
  // The editor's beside Start recording: a start into a macro the user names.
  static constexpr std::string_view kRecordIntoLabel = "Record into...";
  // Also the editor's: the recording once on each line of the block, or on
  // each line that matches a pattern the user is asked for.
  static constexpr std::string_view kPlayBlockLabel = "Play back on block lines";
  static constexpr std::string_view kPlayMatchingLabel = "Play back on matching lines...";
  // The same three runs asking at each place whether to keep what it did.
  static constexpr std::string_view kPlayTimesAskingLabel = "Play back N times, asking...";
  static constexpr std::string_view kPlayBlockAskingLabel = "Play back on block lines, asking";
  static constexpr std::string_view kPlayMatchingAskingLabel = "Play back on matching lines, asking...";
  // And the recordings a start pushed down: the recorder asks which to play.
  static constexpr std::string_view kPlayEarlierLabel = "Play earlier recording...";
  static constexpr std::string_view kPlayEarlierCommand = "RECORD /older";
  // The recent recordings: which is the current one, and saving any as a
  // macro or binding it to a key (the recorder asks which, and the rest).
  static constexpr std::string_view kCycleLabel = "Cycle recordings";
  static constexpr std::string_view kCycleCommand = "RECORD /cycle";
  static constexpr std::string_view kSwapLabel = "Swap last two recordings";
  static constexpr std::string_view kSwapCommand = "RECORD /swap";
  static constexpr std::string_view kNameRecordingLabel = "Name recording...";
  static constexpr std::string_view kNameRecordingCommand = "RECORD /name";
  static constexpr std::string_view kBindRecordingLabel = "Bind recording to key...";
  static constexpr std::string_view kBindRecordingCommand = "RECORD /bind";
  static constexpr std::uint32_t kFirstCommandId = 7001;

  // Index of the item with this name (case-insensitive).
  static std::optional<std::size_t> find(std::string_view name);
  static std::uint32_t commandId(std::size_t index) { return kFirstCommandId + static_cast<std::uint32_t>(index); }
  static std::optional<std::size_t> fromCommandId(std::uint32_t id);

  bool active(std::size_t index) const { return active_[index]; }
  void setActive(std::size_t index, bool on) { active_[index] = on; }

private:
  // Before any recording only starting one makes sense.
  std::array<bool, kCount> active_ = {true, false, false, false, false, false};
};

struct View {
  int number = 0;
  int document = 0;  // 0: the view shows no document
  MenuItems menu;
  // The documents it showed before, the latest last (a few: where closing
  // the one it shows goes back to).
  std::vector<int> shownBefore;

  // It shows `number` now, in place of the one it showed.
  void show(int number) {
    if (document == number) return;
    std::erase(shownBefore, number);
    if (document) shownBefore.push_back(document);
    if (shownBefore.size() > kShownBeforeKept) shownBefore.erase(shownBefore.begin());
    document = number;
  }
  static constexpr std::size_t kShownBeforeKept = 32;
};
