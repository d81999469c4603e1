// MacroCounter: the number the COUNTER command inserts and then steps, so
// that each playback of a recording and each run of a saved macro inserts
// the next one. Start, step and format are the user's to set.
#pragma once

#include <optional>
#include <string>

class MacroCounter {
public:
  // The current value as the format writes it, the value then stepped;
  // nullopt (nothing changes) when the step would leave the range of numbers.
  std::optional<std::string> take();
  std::string peek() const;
  long long value() const { return value_; }

  void setStart(long long start) { start_ = value_ = start; }
  void setStep(long long step) { step_ = step; }
  void reset() { value_ = start_; }
  // A format with one field for the number ("{}", "{:03}", "Item {}."):
  // false and the reason when it formats no number or does not parse.
  bool setFormat(std::string format, std::string& error);

private:
  long long start_ = 1;
  long long value_ = 1;
  long long step_ = 1;
  std::string format_ = "{}";
};
