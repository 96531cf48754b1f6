#pragma once
// The page's screen: the 640 x 480 framebuffer drawn into the page's canvas (web/page.js
// scales it to fit, sharp at whole multiples), keys and mouse events from the page in the
// window's terms: a key types its character (CP866) or is a PC key by name, Shift from the
// page's modifier state, the pointer in screen pixels. A waiting dialog gives the browser
// back its thread until the page's next event (the page suspends the program where the
// browser has JSPI; elsewhere emscripten's Asyncify returns). The page's half of
// the contract is web/page.js; its JavaScript is the only code that touches the page.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/io/input.h"
#include "platform/io/input_queue.h"
#include "platform/raster/graphics.h"

class WebBackend : public Keyboard, public Pointer, public Display {
 public:
  // As the window's backend takes them; SCALE and FULLSCREEN are the page's business (the
  // canvas fills what the page gives it). SCREENSHOT, when not empty, is the PNG file
  // written when the screen is closed.
  WebBackend(Graphics& gfx, int scale, bool fullscreen, std::string screenshot);
  // The page's connection cannot break under the program: nothing to watch.
  void SetDisplayLost(void (*)()) {}

  // Input polls present the screen when it changed; one that found nothing to do waits for
  // the page's next event (IdleWait). The page's stop button throws WindowClosed.
  bool KeyPressed() override;
  std::uint8_t ReadKey() override;
  bool ShiftHeld() override;
  void Reset() override;
  void Show() override;
  void Hide() override;
  int X() override;
  int Y() override;
  bool AnyButton() override;
  void Open() override;
  void Close() override;
  void SetTitle(const std::string& cp866) override;
  void CheckClosed() override;

 private:
  bool Pump();  // takes the page's events and presents when due; true when anything happened
  void Present(bool force);
  bool PictureDue() const;
  // As the window's: a poll that did nothing waits, at most a frame for the first few polls
  // after something happened, then until the page's next event.
  void IdleWait();

  Graphics& gfx_;
  std::string screenshot_;
  bool open_ = false;
  InputQueue queue_;  // keys and presses in the order they came
  int cursor_level_ = 0;
  std::uint64_t shown_changes_ = ~std::uint64_t{0};
  double next_present_ms_ = 0;
  std::vector<std::uint32_t> rgba_;  // the picture as the canvas takes it
};
