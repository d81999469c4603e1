// TARQKeyHandler: the recorder of one editor instance. Attached to the
// editor's client window it is at once keyboard, command and record-
// notification handler: it queues keystrokes and menu commands for playback
// and turns every record notification into macro text. It also holds the
// recorder's state and the operations the recorder commands drive.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "document/error_handler.hh"
#include "document/macro_controller.hh"
#include "host/istring.hh"
#include "host/resource_library.hh"
#include "host/window_services.hh"
#include "macro/primitive_table.hh"
#include "recorder/message_queue.hh"

// The file a name typed for a macro means: ".tq" added where it has no extension.
IString asMacroName(const IString& typed);

// Sees event 4110 and hands it to record, and the editor's refusal of a
// key to refused; any other event passes on.
class TARQRecordHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;
  virtual bool record(IEvent& event);
  virtual bool refused(IEvent& event);
};

class TARQKeyHandler : public IKeyboardHandler, public TARQRecordHandler, public ICommandHandler {
public:
  static constexpr int kDefaultCapacity = 100;

  TARQKeyHandler(IDynamicLinkLibrary* library, WindowHandle clientHandle, IString homeDocnum,
                 TARQMacroController* controller, int capacity, std::int32_t propagate);
  TARQKeyHandler(IDynamicLinkLibrary* library, WindowHandle clientHandle, IString homeDocnum, int capacity,
                 std::int32_t propagate);
  TARQKeyHandler(IDynamicLinkLibrary* library, WindowHandle clientHandle, IString homeDocnum,
                 TARQMacroController* controller, std::int32_t propagate);
  TARQKeyHandler(IDynamicLinkLibrary* library, WindowHandle clientHandle, IString homeDocnum, std::int32_t propagate);
  ~TARQKeyHandler() override;

  // Capture, called by the windowing layer while attached.
  bool key(IKeyboardEvent& event) override;
  bool command(ICommandEvent& event) override;
  bool record(IEvent& event) override;
  // The editor refused the last keystroke: it changed nothing and is not
  // written, so the queue takes it back and a playback does not type it.
  bool refused(IEvent& event) override;

  // Recorder operations; each leaves its outcome in rc.
  int startRecording();
  int haltRecording();
  int continueRecording();
  int playback();
  int eraseOutput();
  int renameOutput();
  // Plays back the earlier recording `which` (1: the newest one pushed
  // down); empty: asks which, listing them.
  int playEarlier(const IString& which);
  // The recent recordings: the current one (the queue and the macro
  // document) and the earlier ones. Cycle makes earlier recording 1 the
  // current one and puts the current one last; swap exchanges the two.
  int cycleRecordings();
  int swapRecordings();
  // Saves recording N (0: the current one) as the macro NAME ("N NAME";
  // what is missing is asked for); bind also binds KEY to it ("N KEY
  // [NAME]"; the name it was saved as serves when none is given).
  int nameRecording(const IString& operand);
  int bindRecording(const IString& operand);

  // The macro writer: turns one record notice into macro text (halt 0), or
  // closes the open character line (halt 1).
  int writeValue(unsigned long notice, int halt);

  // When the home document is gone, the document the user is in (never the
  // macro document) becomes the home; sayNewHome then says so, once, after
  // the command's own messages, so that the terminal's line shows it.
  void keepHome();
  void sayNewHome();

  int initPrim();
  IString getPrim(int code) const;

  // Points clientWindow at the object for the handle: the windowing layer's
  // own when it has one, else a wrapper of ours (replacing an earlier one).
  void refreshClientWindow(WindowHandle handle);
  bool ownsClientWindow() const { return ownedWindow_ && ownedWindow_.get() == clientWindow; }

  TARQErrorHandler errorHandler;
  TARQMessageQueue queue;
  PrimitiveTable primTable;
  IString homeDocnum;
  IWindow* clientWindow;
  int rc;
  int recording;
  int lineClosed;
  int started;
  int playingBack;
  TARQMacroController* controller;
  // The macro the next start records into (RECORD /s NAME); empty: the
  // default macro file. The start takes it.
  IString recordInto;
  // The next start adds the new recording after the lines its macro has,
  // without asking (RECORD /a NAME). The start takes it.
  bool appendInto = false;

  // The recordings a start pushed down (P, or RECORDOLDER PUSH), newest
  // first: the queue to play back and the lines of its macro, kept here
  // until the user names one (then macroFile is the file it was saved as).
  struct EarlierRecording {
    TARQMessageQueue queue;
    std::vector<IString> lines;
    IString macroFile;
  };
  static constexpr std::size_t kEarlierKept = 8;
  // How many free names record<doc>-N.tq the oldest recording is offered
  // when it goes off the list.
  static constexpr int kFreeNameTries = 999;
  std::deque<EarlierRecording> earlier;

private:
  TARQKeyHandler(IDynamicLinkLibrary* library, WindowHandle clientHandle, IString homeDocnum,
                 TARQMacroController* controller, int capacity, std::int32_t propagate, bool fillTable);
  bool queueEvent(const IEvent& event);
  void attachParts();
  void detachParts();
  void goHome();
  void showPlain(std::uint32_t msgId, const IString& suffix = IString());
  // `earlierName`: for a start into a named macro, the macro file open
  // before it, which a cancel opens again; empty for a start into the
  // default file.
  // `append`: the start was asked to add to them, and nobody is asked.
  bool settleOlderLines(bool wasOpen, const IString& earlierName, bool append);
  void cancelStart(bool wasOpen, const IString& earlierName);
  // The list the earlier-recording messages show: "1: name, 2: 3 keys".
  IString earlierList() const;
  IString describe(const EarlierRecording& recording) const;
  // A one-line prompt; the line the user ended it with Enter, or none.
  // The earlier list with the current recording (0) first, and the
  // question for which recording that shows it.
  IString listWithCurrent() const;
  IString whichPrompt() const;
  std::optional<IString> askLine(std::uint32_t title, const IString& prompt, int width, const IString& offered);
  // The number typed for recording `which`, 1 up to `last` (0 too where
  // `withCurrent`); none, with the list shown, for anything else.
  std::optional<std::size_t> recordingNumber(const IString& which, bool withCurrent);
  // The recording a name or a bind is for: the number given, or the one the
  // user answers; none when the user cancels (rc stays) or the number is
  // not there (rc says so).
  std::optional<std::size_t> chosenRecording(IString which);
  // Recording n as it stands (0: the current one, its lines read from the
  // macro document).
  EarlierRecording recordingAt(std::size_t n);
  std::vector<IString> currentLines();
  void pushDown(EarlierRecording recording);
  // Saved as the first free record<doc>-N.tq in the macro folder: that
  // file, or empty (with the message why).
  IString saveUnderFreeName(const EarlierRecording& recording);
  // The recording becomes the current one: its queue plays back, its lines
  // are the macro document's.
  void makeCurrent(EarlierRecording recording);
  int exchangeCurrent(bool toTheEnd);
  // Recording n saved as a macro (asked for when `name` is empty): its file, or none.
  std::optional<IString> saveRecording(std::size_t n, IString name);

  // How many events the queue held once the last keystroke was queued; 0
  // after its record notice came (or none was queued).
  std::size_t lastKeyAt_ = 0;
  // The macro file the queue's recording went into, so that only its own
  // lines are pushed down with it.
  IString queueMacro_;
  // The macro the current recording was saved as (Name recording...), which
  // it keeps when it goes down the list; empty once it changes.
  IString currentSavedAs_;
  // What sayNewHome shows; empty when the home did not change.
  IString newHomeNote_;
  // The macro writer's: how long the open character line is.
  std::size_t openLineLength_ = 0;

  // Declared last so that it is destroyed first.
  std::unique_ptr<IWindow> ownedWindow_;
};
