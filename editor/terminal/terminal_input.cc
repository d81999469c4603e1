#include "editor/terminal/terminal_input.hh"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <term.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <utility>

#include "editor/signals/signals.hh"

namespace {

// Line drawing and UTF-8 text need a UTF-8 character type; the program's
// other locale categories stay "C".
void useUtf8() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The key code curses gives to the terminal's sequence for a capability
// such as "kHOM5" (Ctrl-Home); -1 when the terminal has none.
int codeOf(const char* capability) {
  char* sequence = tigetstr(capability);
  if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) return -1;
  int code = key_defined(sequence);
  return code > 0 ? code : -1;
}

// The code for the xterm-style sequence of a modified key (which terminals
// inside tmux and most emulators send whatever TERM says): the terminal's
// own code when its description knows the sequence, else `code`, taught to
// curses here.
int ensureKey(const char* sequence, int code) {
  int known = key_defined(sequence);
  if (known > 0) return known;
  if (known == 0) define_key(sequence, code);
  return code;
}

// Keys curses has no constant for get codes above its own.
int ownCode(int capabilityCode, const char* sequence, int spare) {
  return capabilityCode >= 0 ? capabilityCode : ensureKey(sequence, KEY_MAX + 1 + spare);
}

}  // namespace

CursesScreen::CursesScreen() {
  useUtf8();
  screen_ = newterm(nullptr, stdout, stdin);
  if (!screen_) throw std::runtime_error("the terminal cannot be used (is TERM set?)");
  set_term(screen_);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  // Escape is a key of its own here (the command line): wait only briefly
  // for the rest of a key sequence.
  set_escdelay(25);
  timeout(kTickMilliseconds);
  modified_ = {codeOf("kHOM5"), codeOf("kEND5"), codeOf("kDC5"), codeOf("kPRV5"), codeOf("kNXT5"),
               codeOf("kLFT5"), codeOf("kRIT5"), codeOf("kDC3"), codeOf("kUP3"),  codeOf("kDN3")};
  modified_.ctrlHome = ownCode(modified_.ctrlHome, "\033[1;5H", 3);
  modified_.ctrlEnd = ownCode(modified_.ctrlEnd, "\033[1;5F", 4);
  modified_.ctrlDelete = ownCode(modified_.ctrlDelete, "\033[3;5~", 5);
  modified_.ctrlPageUp = ownCode(modified_.ctrlPageUp, "\033[5;5~", 6);
  modified_.ctrlPageDown = ownCode(modified_.ctrlPageDown, "\033[6;5~", 7);
  modified_.ctrlLeft = ownCode(modified_.ctrlLeft, "\033[1;5D", 0);
  modified_.ctrlRight = ownCode(modified_.ctrlRight, "\033[1;5C", 1);
  modified_.altDelete = ownCode(modified_.altDelete, "\033[3;3~", 2);
  modified_.altUp = ownCode(modified_.altUp, "\033[1;3A", 8);
  modified_.altDown = ownCode(modified_.altDown, "\033[1;3B", 9);
  for (auto [sequence, code] : {std::pair{"\033[1;2D", KEY_SLEFT},
                                {"\033[1;2C", KEY_SRIGHT},
                                {"\033[1;2A", KEY_SR},
                                {"\033[1;2B", KEY_SF},
                                {"\033[1;2H", KEY_SHOME},
                                {"\033[1;2F", KEY_SEND}})
    ensureKey(sequence, code);
  // A click places the cursor; reported as the button goes down.
  mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED, nullptr);
  mouseinterval(0);
}

CursesScreen::~CursesScreen() {
  endwin();
  delscreen(screen_);
}

// A read that fails while the terminal reports input or a hang-up found
// end of input or an error (EIO): with SIGHUP ignored nothing else tells
// that the terminal is gone. A few in a row, as a key that arrives just
// after a timed-out wait also looks like that once.
void CursesScreen::noteFailedRead() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (::poll(&input, 1, 0) == 1 && (input.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)))
    gone_ = ++failedReads_ >= 3;
  else
    failedReads_ = 0;
}

Input CursesScreen::read() {
  if (gone_ || NotedSignals::received()) return translateKey(false, 27, modified_);
  wint_t character = 0;
  int status = get_wch(&character);
  if (status == ERR) {
    noteFailedRead();
    return {};
  }
  failedReads_ = 0;
  if (status == OK && character == 27) {
    // Alt-X arrives as Escape and X at once.
    nodelay(stdscr, TRUE);
    wint_t next = 0;
    int following = get_wch(&next);
    timeout(kTickMilliseconds);
    if (following == OK && next != 27) return translateAlt(next);
    if (following == OK) unget_wch(static_cast<wchar_t>(next));
    if (following == KEY_CODE_YES) {
      // Alt-Backspace comes as Escape and the terminal's Backspace key.
      if (auto alt = translateAltKeyCode(static_cast<int>(next))) return *alt;
      ungetch(static_cast<int>(next));
    }
  }
  if (status == KEY_CODE_YES && character == KEY_MOUSE) {
    MEVENT event{};
    if (getmouse(&event) == OK && (event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)))
      return Input::ofClick(event.y, event.x);
    return {};
  }
  return translateKey(status == KEY_CODE_YES, static_cast<std::uint32_t>(character), modified_);
}

Input TerminalInput::readTicking() {
  Input input = screen_.read();
  if (input.kind == Input::Kind::none) quietTick_();
  return input;
}

int TerminalInput::endStatus() const {
  if (int signal = NotedSignals::received()) return 128 + signal;
  return screen_.gone() ? 1 : 0;
}
