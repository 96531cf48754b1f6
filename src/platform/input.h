#pragma once
// Keyboard, pointer and display services. A backend (SDL window or script) implements all
// three; it presents the framebuffer at its input polls when the picture has changed.
#include <cstdint>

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
  virtual int X() = 0;  // position in 640 x 480 screen pixels
  virtual int Y() = 0;
  virtual bool AnyButton() = 0;  // left, right or middle button held
};

class Display {
 public:
  virtual ~Display() = default;
  virtual void Open() = 0;   // enter graphics mode; throws when no screen can be opened
  virtual void Close() = 0;  // back to the text screen; harmless when not open
  // Throws WindowClosed when the player closed the window or a stop signal came, as the
  // next input poll would; the order writer asks just before it puts the order in place.
  virtual void CheckClosed() {}
};
