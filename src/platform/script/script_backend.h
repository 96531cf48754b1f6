#pragma once
// Script mode: input comes from a script of events (key, text, click, shift, snap) instead
// of a person; the screen is drawn into the same framebuffer and can be saved as PNG.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/io/input.h"
#include "platform/raster/graphics.h"

struct ScriptEvent {
  enum Type { kKey, kClick, kShiftDown, kShiftUp, kSnap } type = kKey;
  std::uint8_t key = 0;  // kKey: CP866 code (an extended key is two events: 0, scan code)
  int x = 0, y = 0;      // kClick
  std::string file;      // kSnap
  int line = 0;          // line of the script, for messages
};

// Parses the UTF-8 script text; false with ERROR ("line N: ...") when a line is not understood.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);

class ScriptBackend : public Keyboard, public Pointer, public Display {
 public:
  ScriptBackend(Graphics& gfx, std::vector<ScriptEvent> events);
  // Appends events (tests feed a run piece by piece).
  void Add(const std::vector<ScriptEvent>& events);
  // The --screenshot file, written when the screen is closed (also after the script ended).
  void SetScreenshot(std::string file) { screenshot_ = std::move(file); }

  bool KeyPressed() override;
  std::uint8_t ReadKey() override;  // throws ScriptEnded when nothing is left
  bool ShiftHeld() override;
  void Reset() override;
  void Show() override;
  void Hide() override;
  int X() override;
  int Y() override;
  bool AnyButton() override;
  void Open() override;
  void Close() override;
  void CheckClosed() override;

  bool Opened() const { return open_; }
  int CursorLevel() const { return cursor_level_; }  // shows minus hides, for tests
  std::size_t EventsLeft() const { return events_.size() - next_; }

 private:
  void Poll(bool something_happened);  // applies shift/snap at the head; counts idle polls
  Graphics& gfx_;
  std::vector<ScriptEvent> events_;
  std::size_t next_ = 0;
  bool shift_ = false;
  bool open_ = false;
  int cursor_level_ = 0;
  int x_ = 0, y_ = 0;
  bool click_seen_ = false;  // the head click was shown held to one button query
  long idle_polls_ = 0;
  std::string screenshot_;
};
