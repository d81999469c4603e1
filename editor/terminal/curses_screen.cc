#include "editor/terminal/curses_screen.hh"

#include <curses.h>
#include <langinfo.h>
#include <term.h>

#include <clocale>
#include <cstdio>
#include <cstring>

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
  modified_ = {codeOf("kHOM5"), codeOf("kEND5"), codeOf("kDC5"), codeOf("kPRV5"), codeOf("kNXT5")};
}

CursesScreen::~CursesScreen() {
  endwin();
  delscreen(screen_);
}

Input CursesScreen::read() {
  wint_t character = 0;
  int status = get_wch(&character);
  if (status == ERR) return {};
  if (status == OK && character == 27) {
    // Alt-X arrives as Escape and X at once.
    nodelay(stdscr, TRUE);
    wint_t next = 0;
    int following = get_wch(&next);
    nodelay(stdscr, FALSE);
    if (following == OK && next != 27) return translateAlt(next);
    if (following == OK) unget_wch(static_cast<wchar_t>(next));
    if (following == KEY_CODE_YES) ungetch(static_cast<int>(next));
  }
  return translateKey(status == KEY_CODE_YES, static_cast<std::uint32_t>(character), modified_);
}
