#pragma once
// Keyboard, pointer and display services. A backend (SDL window or script) implements all
// three.
//
// The contract between the dialogs and a backend:
// - Every query (KeyPressed, ShiftHeld, X, Y, AnyButton, ReadKey) is a poll: it takes in
//   what arrived since the last one (window events, or the script's lines up to the next
//   key or click) and presents the framebuffer when the picture has changed, so a dialog
//   that draws and then polls is seen at once.
// - The dialogs wait by polling in a loop (WaitCommand polls the shift, the buttons and
//   the keys, again and again). A poll that finds nothing to do (no input came, no picture
//   was shown) may therefore block until something arrives, so that a waiting dialog sleeps
//   instead of spinning a core; its answer is the same as without the wait. The first few
//   such polls after something happened wait at most a frame, so that a poll a dialog makes
//   once (after a key: is the second half of an extended key there?) comes back soon. A
//   dialog that goes on polling waits without a time bound: nothing on the screen moves by
//   time while a dialog waits, and everything it waits for (a key, a press, a release, Shift)
//   comes as an event. The window then waits in SDL for the next event, or only until the
//   next frame is due when a changed picture is still to be shown; a stop signal wakes the
//   wait at once. ReadKey waits until a key comes. (The script backend never blocks and
//   counts the idle polls instead.)
// - Keys and presses come in the order they happened: a press that arrived before a key is
//   shown (AnyButton true, then false once let go) before KeyPressed sees the key; ReadKey
//   passes over presses that came before its key.
// - Any query may throw instead of answering: WindowClosed when the player closed the
//   window or a stop signal came, ScriptEnded when a script has nothing more to give while
//   the program waits for input (a script that would only be polled for ever ends the same
//   way). Both unwind to the driver, which ends the run as the main menu's quit does
//   (ScriptEnded with exit code 3). Open throws NoDisplay when no screen can be opened, and
//   any query DisplayLost when the window fails under the program. All four are below.
#include <cstdint>
#include <string>

// The ways input can end instead of answering (see the contract above).
// The script of a script-mode run ended while the program waited for input (exit code 3).
struct ScriptEnded {};

// The player closed the window, or a stop signal came: the program ends as the main menu's
// quit does.
struct WindowClosed {};

// No graphics screen could be opened (no display): one line on stderr, exit code 4.
struct NoDisplay {
  std::string message;
};

// The window failed under the program (SDL can no longer show the picture): the run ends as
// closing the window does, with MESSAGE on stderr.
struct DisplayLost {
  std::string message;
};

// The codes of the keys that the dialogs look for (pc_keys.h names them for the script format).
inline constexpr std::uint8_t kKeyBackspace = 8;
inline constexpr std::uint8_t kKeyEnter = 13;
inline constexpr std::uint8_t kKeyEsc = 27;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual bool KeyPressed() = 0;  // a key is waiting
  // Reads one key, waiting for it. An extended key reads as 0 and then its scan code.
  virtual std::uint8_t ReadKey() = 0;
  virtual bool ShiftHeld() = 0;  // either Shift key is held
};

class Pointer {
 public:
  virtual ~Pointer() = default;
  virtual void Reset() = 0;
  virtual void Show() = 0;  // shows and hides nest: each Hide is matched by a Show
  virtual void Hide() = 0;
  // Position in 640 x 480 screen pixels, always on the screen: a window's mouse beside the
  // picture (on a black bar) is at the nearest edge.
  virtual int X() = 0;
  virtual int Y() = 0;
  // Left, right or middle button held. A press beside the picture is outside the screen and
  // is no press at all.
  virtual bool AnyButton() = 0;
};

class Display {
 public:
  virtual ~Display() = default;
  virtual void Open() = 0;   // enter graphics mode; throws when no screen can be opened
  virtual void Close() = 0;  // back to the text screen; harmless when not open
  // Throws WindowClosed when the player closed the window or a stop signal came, as the
  // next input poll would; the order writer asks just before it puts the order in place.
  virtual void CheckClosed() {}
  // What the screen shows (CP866: the game, turn and race), for a window's title; the
  // backends without a title ignore it.
  virtual void SetTitle(const std::string& /*cp866*/) {}
};
