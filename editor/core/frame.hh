// Frame: one editor instance. It owns the client window (whose procedure is
// the editor's key and command processing), its views, key bindings, modes,
// the one-line prompt's state and the slot the recorder module keeps for it.
// Which view has the keyboard focus and which view and document commands
// act on are kept apart: "NOACT" commands move only the latter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/macro_counter.hh"
#include "editor/core/search_state.hh"
#include "editor/core/view.hh"
#include "editor/keys/key_table.hh"
#include "host/editor_interface.hh"
#include "host/window_services.hh"

class Frame {
public:
  Frame(InstanceHandle handle, IWindow::Procedure procedure);
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  InstanceHandle handle() const { return handle_; }
  const IWindow& window() const { return *window_; }
  WindowHandle windowHandle() const { return window_->handle(); }

  const std::vector<View>& views() const { return views_; }
  View* view(int number);
  View& addView(int document);
  View& focusedView() { return *view(focused_); }
  View& currentView() { return *view(currentView_); }
  // The focused view becomes the command context too.
  void focus(int viewNumber);
  // Only the command context moves; the focus stays.
  void setCurrentView(int viewNumber);
  int currentDocument() const { return currentDocument_; }
  void setCurrentDocument(int number) { currentDocument_ = number; }
  // A view showing this document, preferring the focused one; null if none.
  View* viewShowing(int document);
  // The recorder module's calls move the command context for their own
  // work (its writes leave the macro document current); the user's next
  // action starts again from the focused view. A context the user moved
  // with NOACT commands of their own is kept.
  void noteModuleMovedContext() { moduleMovedContext_ = true; }
  void giveBackUserContext();

  KeyTable& keys() { return keys_; }
  const KeyTable& keys() const { return keys_; }

  // Modes and the prompt, read and set by commands and parameters.
  struct State {
    bool inserting = true;
    bool prefix = false;
    bool commandLine = false;
    std::string windowShow = "DEFAULT";
    std::string lineReadTitle;
    std::string lineReadPrompt;
    std::string lastKey;
    std::string lastLine;
    // The text of the character key being processed, for "key.256".
    std::string processingCharacter;
    // The command line the command-line key being processed runs, for "action.1000".
    std::string processingCommand;
    std::uint32_t processingNumber = 0;  // its number (EnteredCommands), while the text is set
    SearchState search;
    // SET TABKEY SPACES: the Tab key types blanks up to the next tab stop.
    bool tabBlanks = false;
    // What COUNTER inserts next.
    MacroCounter counter;
    // The lines (1-based) of a document shown highlighted while a run asks about them.
    struct Asked {
      int document = 0;
      std::size_t first = 0;
      std::size_t last = 0;
    } asked;
  };
  State& state() { return state_; }
  const State& state() const { return state_; }

  // The recorder module's per-instance data; valid once the load call was made.
  void** moduleSlot() { return &moduleSlot_; }
  bool moduleLoaded() const { return moduleLoaded_; }
  void setModuleLoaded() { moduleLoaded_ = true; }

  // Lifetime: commands and deliveries for the instance count as busy; a
  // close asked for meanwhile is carried out when the last one ends.
  int busy() const { return busy_; }
  void enter() { ++busy_; }
  void leave() { --busy_; }
  bool closePending() const { return closePending_; }
  void requestClose() { closePending_ = true; }
  bool closing() const { return closing_; }
  void setClosing() { closing_ = true; }

private:
  InstanceHandle handle_;
  std::unique_ptr<IWindow> window_;
  std::vector<View> views_;
  int nextView_ = 1;
  int focused_ = 0;
  int currentView_ = 0;
  int currentDocument_ = 0;
  bool moduleMovedContext_ = false;
  KeyTable keys_;
  State state_;
  void* moduleSlot_ = nullptr;
  bool moduleLoaded_ = false;
  int busy_ = 0;
  bool closePending_ = false;
  bool closing_ = false;
};
