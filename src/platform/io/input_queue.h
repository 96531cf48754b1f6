#pragma once
// Keys and button presses that came in before the program asked, read by the rules of the
// backends that take real events (the window and the page); only how events arrive and how
// a poll waits differ between them.
//
// A key is waiting only when it is at the head. A press at the head is shown held to one
// button query, at the point where it happened, and stays held while its button is; the
// first query after its release lets it go and takes it off. So a quick click that is over
// before the program looks is not lost, two clicks never merge into one, and a key typed
// after a press is read after it. A key read passes over (drops) the presses before its key.
#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/io/pc_keys.h"

struct InputQueue {
  struct Input {
    bool press;        // a button press, else a key
    std::uint8_t key;  // the CP866 code of a key
    int x, y;          // where the press happened
    unsigned button;   // the button's bit
    bool released;     // the button of the press went up again
  };
  std::deque<Input> input;
  bool head_shown = false;       // the press at the head was shown held to a button query
  bool hold_position = false;    // x and y keep telling that press's point until the next query
  int x = 0, y = 0;              // the pointer as the queries report it
  int mouse_x = 0, mouse_y = 0;  // where the mouse is now
  int idle_waits = 0;            // waits of at most a frame since something last happened

  void Clear();                     // a screen opened: nothing typed or clicked before it counts
  void PushKey(std::uint8_t code);  // kept while fewer keys than a keyboard buffer holds wait
  // Typed text, UTF-8: one key a character; a character CP866 lacks types nothing.
  void PushText(std::string_view utf8);
  void PushPcKey(const PcKey& key);  // an extended key comes as 0 and then its code
  void PushPress(unsigned bit, int px, int py);
  void Release(unsigned bits);   // marks the queued presses of these buttons let go
  void MouseAt(int px, int py);  // the mouse moved there
  // A query answers at once: a key, a press not yet shown held, or one let go. (Only a press
  // shown held waits for an event, its release.)
  bool Waiting() const;
  bool KeyFirst() const;  // a key is at the head
  // Takes the input up to the first key and gives it; false when no key is queued (then the
  // queue is empty).
  bool TakeKey(std::uint8_t& key);
  // A button query: whether a button is down, and whether the poll may wait when nothing
  // else happened (not when the answer changes the queue).
  struct Button {
    bool down;
    bool may_wait;
  };
  Button ButtonQuery();
};
