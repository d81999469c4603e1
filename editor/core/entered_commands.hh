// EnteredCommands: the command lines the command-line key carries, by
// number (the key event's second parameter, from 1). A recording keeps
// only the key and its number, so a text keeps its number for the life of
// the editor and the table holds each distinct command line once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class EnteredCommands {
public:
  // The line's number, given it when the line is new.
  std::uint32_t numberOf(std::string_view line);
  // The line a number stands for; nullptr for a number never given.
  const std::string* line(std::uint32_t number) const;
  // A run that asked as it went, entered as `number`, did what `done`
  // (the same run with the answers given) does: a playback of the number
  // runs that, and the text entered again gets a number of its own, so
  // that each entry keeps its own answers.
  void answered(std::uint32_t number, std::string_view done);
  // What the key of `number` runs: its line, or what the run it entered did.
  const std::string* toRun(std::uint32_t number) const;
  // The line the user entered last, by its number; "" before the first.
  void noteEntered(std::uint32_t number) { last_ = number; }
  std::string lastEntered() const {
    const std::string* entered = line(last_);
    return entered ? *entered : std::string();
  }

private:
  std::vector<std::string> lines_;
  std::map<std::string, std::uint32_t, std::less<>> numbers_;
  std::map<std::uint32_t, std::uint32_t> answered_;
  std::uint32_t last_ = 0;
};
