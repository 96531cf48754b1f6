#pragma once
// The window: an SDL2 window showing the 640 x 480 framebuffer scaled to the window's size
// (screen_scale.h) between black bars, at least 640 x 480, full screen on request; keys from
// SDL text input (UTF-8 turned into CP866) and key events, Shift from the modifier state, the
// pointer from the mouse in screen pixels. A waiting dialog sleeps in SDL until the next
// event; a stop signal pushes one (platform/stop_signal.h). SDL is loaded when the window
// opens, and its types stay in the .cpp files of this folder.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/io/input.h"
#include "platform/io/input_queue.h"
#include "platform/raster/graphics.h"

class SdlBackend : public Keyboard, public Pointer, public Display {
 public:
  // SCALE 0 takes the largest factor that fits the desktop, at most 3; a larger SCALE than
  // fits is cut to that, with a line on stderr. FULLSCREEN starts the window full screen
  // (Alt+Enter toggles it). SCREENSHOT, when not empty, is the PNG file
  // written when the screen is closed. Nothing talks to SDL before Open.
  SdlBackend(Graphics& gfx, int scale, bool fullscreen, std::string screenshot);
  // LOST ends the run when the connection to the display breaks under an open window, where
  // the system would otherwise end the process at once: it cleans up and leaves the process
  // itself, never returning.
  void SetDisplayLost(void (*lost)()) { display_lost_ = lost; }
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Input polls present the screen when it changed; one that found nothing to do waits for the
  // next event (IdleWait). Closing the window, or a stop signal, throws WindowClosed; a window
  // that SDL can no longer draw, DisplayLost.
  bool KeyPressed() override;
  std::uint8_t ReadKey() override;
  bool ShiftHeld() override;
  void Reset() override;
  void Show() override;
  void Hide() override;
  int X() override;
  int Y() override;
  bool AnyButton() override;
  // Opens the window; throws NoDisplay when none can be opened (no display, or no SDL).
  void Open() override;
  // Writes the screenshot and closes the window; harmless when not open.
  void Close() override;
  // The window's title: the program's name, then CP866 shown as UTF-8; now, or when the
  // window opens.
  void SetTitle(const std::string& cp866) override;
  // Takes the pending events: a close of the window, or a stop signal, throws WindowClosed.
  void CheckClosed() override;
  // How many times the picture was put on the screen since the backend was made.
  std::uint64_t FramesPresented() const { return frames_; }

  struct Window;  // the SDL handles, in sdl_backend.cpp

 private:
  // Takes the pending SDL events and presents when due; true when any came or it presented.
  bool Pump();
  // Draws and shows the framebuffer when it changed. A window that SDL keeps failing to draw
  // (a few frames in a row) throws DisplayLost with SDL's reason.
  void Present(bool force);
  void PresentFailed();
  static constexpr int kFailedPresentsToGiveUp = 3;
  bool PictureDue() const;  // the window does not show the picture yet
  // A poll that did nothing waits, unless queued input waits for another query (an earlier
  // poll took in its events): until the next frame is due when a picture is to be shown;
  // else at most a frame for the first few polls after something happened (input came or a
  // frame was shown), and then until the next event (a stop signal wakes it too). So a
  // dialog polling in a loop sleeps in between, without waking while nothing happens, and a
  // dialog's one-off poll right after input costs no more than a frame.
  void IdleWait();
  void SetFullscreen(bool on);
  void KeepMinimumSize(int w, int h);  // the window was resized to W x H
  // The screen pixel under a mouse event's window point; false on a bar or outside.
  bool ToScreen(int x, int y, int& sx, int& sy) const;

  Graphics& gfx_;
  int scale_;
  bool fullscreen_;
  std::string screenshot_;
  std::string title_;  // what the window shows, CP866
  std::unique_ptr<Window> win_;
  InputQueue queue_;      // keys and presses in the order they arrived
  int cursor_level_ = 0;  // shows minus hides; the cursor is visible above 0
  std::uint64_t shown_changes_ = ~std::uint64_t{0};  // ChangeCount of the picture on screen
  bool redraw_ = true;                               // the window needs drawing anyway
  std::uint32_t next_present_ms_ = 0;                // SDL's ticks when the next frame may be shown
  std::uint64_t frames_ = 0;
  int failed_presents_ = 0;  // in a row
  void (*display_lost_)() = nullptr;
};
