#include "editor/terminal/terminal_input.hh"

Input TerminalInput::readTicking() {
  Input input = screen_.read();
  if (input.kind == Input::Kind::none) quietTick_();
  return input;
}

int TerminalInput::endStatus() const {
  if (int signal = NotedSignals::received()) return 128 + signal;
  return screen_.gone() ? 1 : 0;
}
