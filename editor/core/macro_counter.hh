// MacroCounter: the number the COUNTER command inserts and then steps, so
// that each playback of a recording and each run of a saved macro inserts
// the next one. Start, step and format are the user's to set.
#pragma once

#include <optional>
#include <string>

class MacroCounter {
public:
  // The current value as the format writes it, the value then stepped;
  // nullopt (nothing changes, `why` says why) when the step would leave the
  // range of numbers or the format cannot write the value.
  std::optional<std::string> take(std::string* why = nullptr);
  // The current value as the format writes it, not stepped (COUNTER SHOW).
  std::optional<std::string> current(std::string* why = nullptr) const;
  long long value() const { return value_; }

  // A new start is a new set-up: a run that began before it resets to it.
  void setStart(long long start) {
    start_ = value_ = start;
    runStart_.reset();
  }
  void setStep(long long step) { step_ = step; }
  // While a run of the user's (a playback, a macro, REPEAT, ALL) goes on,
  // back to the value it began with, so that each run numbers from its own
  // start; otherwise back to the start.
  void reset() { value_ = runStart_.value_or(start_); }
  void beginRun() { runStart_ = value_; }
  void endRun() { runStart_.reset(); }
  // A format with one field for the number ("{}", "{:03}", "Item {}."):
  // false and the reason when it formats no number, does not parse, takes
  // a width or precision from the number itself or asks for one wider than
  // kMaxWidth.
  static constexpr long long kMaxWidth = 256;
  bool setFormat(std::string format, std::string& error);

private:
  long long start_ = 1;
  long long value_ = 1;
  long long step_ = 1;
  std::optional<long long> runStart_;
  std::string format_ = "{}";
};
