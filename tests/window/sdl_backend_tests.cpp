// The window backend against SDL's dummy video driver: events are pushed into SDL's queue
// as the system would deliver them, and the backend's answers are checked.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/input.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_library.h"
#include "support/environment.h"
#include "window/sdl_ticks.h"

namespace {

void PushText(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
  SDL_PushEvent(&e);
}

void PushKey(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

void PushButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

void PushMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

void PushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

struct SdlBackendTest : ::testing::Test {
  Graphics gfx;
  SdlBackend b{gfx, 1, false, ""};
  std::optional<Ticks> ticks;  // gone before the window
  void SetUp() override {
    SetEnv("SDL_VIDEODRIVER", "dummy");
    b.Open();
    ticks.emplace();
  }
  // No more events than the test's own; also before SDL is shut down under the ticks.
  void Quiet() { ticks.reset(); }
  std::vector<int> Keys() {
    std::vector<int> keys;
    while (b.KeyPressed()) keys.push_back(b.ReadKey());
    return keys;
  }
};

TEST_F(SdlBackendTest, TextInputTypesCp866) {
  PushText("aЗз?");
  PushText("☺ b");  // a character CP866 lacks types nothing
  EXPECT_EQ(Keys(), (std::vector<int>{'a', 135, 167, '?', ' ', 'b'}));
}

TEST_F(SdlBackendTest, KeysThatTypeNoText) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    std::vector<int> keys;
  } cases[] = {
      {SDLK_RETURN, KMOD_NONE, {13}},
      {SDLK_KP_ENTER, KMOD_NONE, {13}},
      {SDLK_ESCAPE, KMOD_NONE, {27}},
      {SDLK_BACKSPACE, KMOD_NONE, {8}},
      {SDLK_TAB, KMOD_NONE, {9}},
      {SDLK_UP, KMOD_NONE, {0, 72}},
      {SDLK_DOWN, KMOD_NONE, {0, 80}},
      {SDLK_LEFT, KMOD_NONE, {0, 75}},
      {SDLK_RIGHT, KMOD_NONE, {0, 77}},
      {SDLK_HOME, KMOD_NONE, {0, 71}},
      {SDLK_END, KMOD_NONE, {0, 79}},
      {SDLK_PAGEUP, KMOD_NONE, {0, 73}},
      {SDLK_PAGEDOWN, KMOD_NONE, {0, 81}},
      {SDLK_INSERT, KMOD_NONE, {0, 82}},
      {SDLK_DELETE, KMOD_NONE, {0, 83}},
      {SDLK_F1, KMOD_NONE, {0, 59}},
      {SDLK_F10, KMOD_NONE, {0, 68}},
      {SDLK_F11, KMOD_NONE, {}},
      {SDLK_KP_8, KMOD_NONE, {0, 72}},  // the keypad without Num Lock is the cursor block
      {SDLK_KP_PERIOD, KMOD_NONE, {0, 83}},
      {SDLK_KP_8, KMOD_NUM, {}},     // with Num Lock the digit comes as text
      {SDLK_a, KMOD_NONE, {}},       // letters come as text
      {SDLK_RETURN, KMOD_LALT, {}},  // Alt+Enter switches full screen, it is no key
  };
  for (const Case& c : cases) {
    PushKey(c.sym, c.mod);
    EXPECT_EQ(Keys(), c.keys) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
  }
}

TEST_F(SdlBackendTest, ShiftFromTheModifierState) {
  EXPECT_FALSE(b.ShiftHeld());
  SDL_SetModState(KMOD_RSHIFT);
  EXPECT_TRUE(b.ShiftHeld());
  SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LSHIFT | KMOD_NUM));
  EXPECT_TRUE(b.ShiftHeld());
  SDL_SetModState(KMOD_NONE);
  EXPECT_FALSE(b.ShiftHeld());
}

TEST_F(SdlBackendTest, QuickClicksAreShownOneByOne) {
  // Two clicks over before the program looks: each is held for one query, then let go.
  PushButton(true, 100, 200);
  PushButton(false, 100, 200);
  PushButton(true, 630, 10, SDL_BUTTON_RIGHT);
  PushButton(false, 630, 10, SDL_BUTTON_RIGHT);
  EXPECT_TRUE(b.AnyButton());
  EXPECT_EQ(b.X(), 100);
  EXPECT_EQ(b.Y(), 200);
  EXPECT_FALSE(b.AnyButton());
  EXPECT_TRUE(b.AnyButton());
  EXPECT_EQ(b.X(), 630);
  EXPECT_EQ(b.Y(), 10);
  EXPECT_FALSE(b.AnyButton());
  EXPECT_FALSE(b.AnyButton());
}

TEST_F(SdlBackendTest, AHeldButtonStaysHeldUntilReleased) {
  PushButton(true, 5, 6, SDL_BUTTON_MIDDLE);
  EXPECT_TRUE(b.AnyButton());
  EXPECT_TRUE(b.AnyButton());
  EXPECT_TRUE(b.AnyButton());
  PushButton(false, 5, 6, SDL_BUTTON_MIDDLE);
  EXPECT_FALSE(b.AnyButton());
}

// The command wait asks, on each pass, Shift, then the button, then whether a key waits.
TEST_F(SdlBackendTest, AKeyAfterAClickIsReadAfterIt) {
  // Clicked and then Esc, both over before the program looks (xdotool does this).
  PushButton(true, 470, 80);
  PushButton(false, 470, 80);
  PushKey(SDLK_ESCAPE);
  EXPECT_FALSE(b.ShiftHeld());
  EXPECT_FALSE(b.KeyPressed());  // the click comes first
  EXPECT_TRUE(b.AnyButton());
  EXPECT_EQ(b.X(), 470);
  EXPECT_EQ(b.Y(), 80);
  EXPECT_FALSE(b.KeyPressed());  // not before the release has been seen
  EXPECT_FALSE(b.AnyButton());
  EXPECT_TRUE(b.KeyPressed());
  EXPECT_EQ(b.ReadKey(), 27);
  EXPECT_FALSE(b.AnyButton());
  EXPECT_FALSE(b.KeyPressed());
}

TEST_F(SdlBackendTest, AKeyBeforeAClickIsReadBeforeIt) {
  PushKey(SDLK_ESCAPE);
  PushButton(true, 470, 80);
  PushButton(false, 470, 80);
  EXPECT_FALSE(b.AnyButton());
  EXPECT_TRUE(b.KeyPressed());
  EXPECT_EQ(b.ReadKey(), 27);
  EXPECT_FALSE(b.KeyPressed());
  EXPECT_TRUE(b.AnyButton());
  EXPECT_EQ(b.X(), 470);
  EXPECT_FALSE(b.AnyButton());
  EXPECT_FALSE(b.AnyButton());
}

TEST_F(SdlBackendTest, KeysTypedWhileAButtonIsHeldComeAfterItsRelease) {
  PushButton(true, 5, 6);
  EXPECT_TRUE(b.AnyButton());
  EXPECT_EQ(b.X(), 5);
  PushText("ab");
  PushMotion(300, 301);
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_TRUE(b.AnyButton()) << pass;
    EXPECT_FALSE(b.KeyPressed()) << pass;
  }
  // While held, the pointer is where the mouse is.
  EXPECT_EQ(b.X(), 300);
  EXPECT_EQ(b.Y(), 301);
  PushButton(false, 300, 301);
  PushText("c");
  EXPECT_FALSE(b.AnyButton());
  EXPECT_EQ(Keys(), (std::vector<int>{'a', 'b', 'c'}));
  EXPECT_FALSE(b.AnyButton());
}

TEST_F(SdlBackendTest, AKeyReadPassesOverThePressesBeforeItsKey) {
  PushButton(true, 10, 10);
  PushButton(false, 10, 10);
  PushButton(true, 20, 20);  // still held when the key is read
  PushText("x");
  PushButton(true, 30, 30, SDL_BUTTON_RIGHT);
  PushButton(false, 30, 30, SDL_BUTTON_RIGHT);
  EXPECT_EQ(b.ReadKey(), 'x');
  // The passed-over presses are gone; the one behind the key is still there.
  EXPECT_TRUE(b.AnyButton());
  EXPECT_EQ(b.X(), 30);
  EXPECT_FALSE(b.AnyButton());
  PushButton(false, 20, 20);
  EXPECT_FALSE(b.AnyButton());
}

TEST_F(SdlBackendTest, APressBesideThePictureIsNoClick) {
  // The window is the screen's size here: beyond its edges is where the bars would be.
  for (auto [x, y] : {std::pair{700, 100}, {-3, 5}, {100, 480}}) {
    PushButton(true, x, y);
    PushButton(false, x, y);
    EXPECT_FALSE(b.AnyButton()) << x << "," << y;
  }
  // The pointer stays on the screen's edge nearest to the mouse.
  PushMotion(700, 500);
  EXPECT_EQ(b.X(), 639);
  EXPECT_EQ(b.Y(), 479);
  PushMotion(-20, 7);
  EXPECT_EQ(b.X(), 0);
  EXPECT_EQ(b.Y(), 7);
}

TEST_F(SdlBackendTest, LosingTheFocusLetsAHeldButtonGo) {
  // The release may go to another window; the keys behind the press must not be stuck.
  PushButton(true, 5, 6);
  PushText("k");
  EXPECT_TRUE(b.AnyButton());
  EXPECT_TRUE(b.AnyButton());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_FALSE(b.AnyButton());
  EXPECT_TRUE(b.KeyPressed());
  EXPECT_EQ(b.ReadKey(), 'k');
}

TEST_F(SdlBackendTest, ClosingTheWindowEndsTheRun) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  EXPECT_THROW(b.KeyPressed(), WindowClosed);
}

TEST_F(SdlBackendTest, ScreenshotOnClose) {
  Quiet();
  const std::string file = "sdl_backend_screenshot_test.png";
  std::remove(file.c_str());
  SdlBackend shot(gfx, 1, false, file);
  shot.Close();  // never opened: nothing written
  EXPECT_FALSE(std::ifstream(file).good());
  b.Close();
  shot.Open();
  shot.Close();
  EXPECT_TRUE(std::ifstream(file).good());
  std::remove(file.c_str());
}

TEST_F(SdlBackendTest, ReadingAKeyWithoutAWindowEndsTheRun) {
  Quiet();
  b.Close();
  EXPECT_FALSE(b.KeyPressed());
  EXPECT_THROW(b.ReadKey(), WindowClosed);
}

// SDL failing to draw the window: a failure that SDL gets over is tried again a frame later;
// a window that keeps failing ends the run with SDL's reason, as a lost display does.
TEST_F(SdlBackendTest, AWindowThatSdlCannotDrawEndsTheRun) {
  Quiet();
  static int failures;  // the next draws that fail
  struct Failing {
    SdlLibrary& sdl = SdlTable();
    decltype(sdl.SDL_UpdateWindowSurface) update = sdl.SDL_UpdateWindowSurface;
    decltype(sdl.SDL_GetWindowSurface) surface = sdl.SDL_GetWindowSurface;
    ~Failing() {
      sdl.SDL_UpdateWindowSurface = update;
      sdl.SDL_GetWindowSurface = surface;
    }
  } failing;
  struct Case {
    const char* what;
    int failures;
    bool surface;  // SDL_GetWindowSurface fails, else SDL_UpdateWindowSurface
    bool ends;
  } cases[] = {
      {"a draw failing once", 1, false, false},
      {"the window's surface missing once", 1, true, false},
      {"every draw failing", 1000, false, true},
      {"the window's surface always missing", 1000, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    failures = c.failures;
    failing.sdl.SDL_UpdateWindowSurface = failing.update;
    failing.sdl.SDL_GetWindowSurface = failing.surface;
    if (c.surface) {
      failing.sdl.SDL_GetWindowSurface = [](SDL_Window* w) -> SDL_Surface* {
        if (failures <= 0) return SDL_GetWindowSurface(w);
        --failures;
        SDL_SetError("the test's missing surface");
        return nullptr;
      };
    } else {
      failing.sdl.SDL_UpdateWindowSurface = [](SDL_Window* w) {
        if (failures <= 0) return SDL_UpdateWindowSurface(w);
        --failures;
        return SDL_SetError("the test's failure");
      };
    }
    const std::uint64_t frames = b.FramesPresented();
    std::string lost;
    // Each poll with a changed picture presents it or waits until the next frame is due, so
    // three failed frames come well within these polls.
    for (int i = 0; i < 1000 && lost.empty(); ++i) {
      gfx.PutPixel(i % kScreenWidth, 1, 1 + i % 15);
      try {
        b.KeyPressed();
      } catch (const DisplayLost& e) {
        lost = e.message;
      }
    }
    EXPECT_EQ(lost, c.ends ? std::string("the window failed: ") +
                                 (c.surface ? "the test's missing surface" : "the test's failure")
                           : "");
    EXPECT_EQ(b.FramesPresented() > frames, !c.ends);
  }
}

// How often frames are shown. Where time is measured, the bounds leave room for a loaded
// machine: only a backend that is wrong can miss them.
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Ends a wait that the test does not expect, two seconds on: an event pushed, and noted.
class Rescue {
 public:
  Rescue()
      : thread_([this] {
          std::unique_lock lock(mutex_);
          if (done_cv_.wait_for(lock, std::chrono::seconds(2), [this] { return done_; })) return;
          fired_ = true;
          PushNothing();
        }) {}
  ~Rescue() { Stop(); }
  Rescue(const Rescue&) = delete;
  Rescue& operator=(const Rescue&) = delete;
  // Whether a wait had to be ended.
  bool Stop() {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_all();
    if (thread_.joinable()) thread_.join();
    return fired_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  bool fired_ = false;
  std::thread thread_;
};

// Polls that follow input do not wait for an event that will not come: input that one poll
// took in with its events is for the query that answers it, and a check a dialog makes once
// after a key (the second half of an extended key, a click) waits at most a frame.
TEST_F(SdlBackendTest, PollsRightAfterInputDoNotWaitForAnEvent) {
  Quiet();
  struct Case {
    const char* name;
    std::function<void()> push;
    std::function<void()> polls;
  } cases[] = {
      {"a key taken in by the Shift query, then the button query", [] { PushKey(SDLK_ESCAPE); },
       [&] {
         EXPECT_FALSE(b.ShiftHeld());
         EXPECT_FALSE(b.AnyButton());
         EXPECT_TRUE(b.KeyPressed());
         EXPECT_EQ(b.ReadKey(), 27);
       }},
      {"a second click behind the first, and a key test between",
       [] {
         PushButton(true, 10, 10);
         PushButton(false, 10, 10);
         PushButton(true, 20, 20);
         PushButton(false, 20, 20);
       },
       [&] {
         EXPECT_TRUE(b.AnyButton());
         EXPECT_FALSE(b.AnyButton());
         EXPECT_FALSE(b.KeyPressed());
         EXPECT_TRUE(b.AnyButton());
         EXPECT_EQ(b.X(), 20);
         EXPECT_FALSE(b.AnyButton());
       }},
      {"the checks after a key is read", [] { PushText("a"); },
       [&] {
         EXPECT_EQ(b.ReadKey(), 'a');
         EXPECT_FALSE(b.KeyPressed());
         EXPECT_FALSE(b.AnyButton());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Up to date first: the window's own events taken, then, a frame on, its picture shown
    // by a poll that an event keeps from waiting.
    PushText("s");
    EXPECT_EQ(b.ReadKey(), 's');
    SDL_Delay(20);
    PushNothing();
    EXPECT_FALSE(b.KeyPressed());
    c.push();
    Rescue rescue;
    c.polls();
    EXPECT_FALSE(rescue.Stop());
  }
}

// Nothing changes on the screen while nothing happens: a dialog that goes on polling with
// nothing to do comes to wait for the next event however long that takes. (Waits bounded by
// a frame would poll thirty times in the half second before the key.)
TEST_F(SdlBackendTest, ADialogThatWaitsWaitsForTheNextEvent) {
  Quiet();
  std::thread typist([] {
    SDL_Delay(500);
    PushText("k");
  });
  int polls = 1;
  while (!b.KeyPressed()) ++polls;
  typist.join();
  EXPECT_EQ(b.ReadKey(), 'k');
  // The events of the window's opening, its first frame, the few waits of a frame after
  // it, the wait for the key, the key.
  EXPECT_LE(polls, 12);
}

TEST_F(SdlBackendTest, APictureChangingAtEveryPollIsShownAtMostOnceAFrame) {
  Quiet();
  const std::uint64_t first = b.FramesPresented();
  const Clock::time_point start = Clock::now();
  int polls = 0;
  while (Clock::now() - start < milliseconds(200)) {
    gfx.PutPixel(polls % kScreenWidth, 0, 1 + polls % 15);
    b.KeyPressed();
    ++polls;
  }
  const auto ms = std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
  const std::uint64_t frames = b.FramesPresented() - first;
  EXPECT_GE(frames, 1u);
  // A frame every 16 ms; one more at the start, and one that came late and was caught up.
  EXPECT_LE(frames, static_cast<std::uint64_t>(ms / 16 + 2))
      << polls << " polls in " << ms << " ms";
}

TEST_F(SdlBackendTest, AChangeRightAfterAFrameIsShownWithTheNextOne) {
  Quiet();  // the first poll's wait lasts until the frame is due, not until an event
  // The polls until the picture on screen changes, at most ten; each polls the keys or
  // the buttons, which wait alike.
  auto polls_until_shown = [&] {
    const std::uint64_t before = b.FramesPresented();
    int polls = 0;
    while (b.FramesPresented() == before && polls < 10) {
      EXPECT_FALSE(polls % 2 == 0 ? b.KeyPressed() : b.AnyButton());
      ++polls;
    }
    return polls;
  };
  for (int trial = 0; trial < 5; ++trial) {
    SCOPED_TRACE(trial);
    // A frame just shown (the first polls also take the events of the window's opening).
    gfx.PutPixel(trial, 0, 7);
    ASSERT_LT(polls_until_shown(), 10);
    // The next is not due yet: the first poll waits until it is, the second shows it (the
    // first, when the machine was slow).
    gfx.PutPixel(trial, 1, 7);
    EXPECT_LE(polls_until_shown(), 2);
  }
}

TEST_F(SdlBackendTest, APollThatShowedAFrameDoesNotWait) {
  Quiet();
  // Each change comes more than a frame after the last frame, so the next poll shows it.
  // A poll that then waited would take a frame (16 ms) longer; the fastest of ten that
  // did not stays well below that on any machine.
  for (bool keys : {true, false}) {
    SCOPED_TRACE(keys ? "KeyPressed" : "AnyButton");
    Clock::duration fastest = Clock::duration::max();
    for (int i = 0; i < 10; ++i) {
      SDL_Delay(20);
      gfx.PutPixel(i, 0, 1 + i % 15);
      const std::uint64_t before = b.FramesPresented();
      const Clock::time_point start = Clock::now();
      EXPECT_FALSE(keys ? b.KeyPressed() : b.AnyButton());
      fastest = std::min(fastest, Clock::now() - start);
      ASSERT_EQ(b.FramesPresented(), before + 1);
    }
    EXPECT_LT(fastest, milliseconds(12));
  }
}

// Without a window a poll answers at once: there is nothing to wait for, and SDL is not
// loaded yet or already shut down. The test keeps SDL's event queue going, so that a wait
// on the closed window would never end.
TEST_F(SdlBackendTest, PollsWithoutAWindowDoNotWait) {
  Quiet();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  Graphics other;
  SdlBackend never_opened(other, 1, false, "");
  b.Close();
  // Events left over from the window would end every wait at once.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  constexpr int kPolls = 50;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kPolls; ++i) {
    for (SdlBackend* backend : {&never_opened, &b}) {
      EXPECT_FALSE(backend->ShiftHeld());
      EXPECT_FALSE(backend->AnyButton());
      EXPECT_FALSE(backend->KeyPressed());
    }
  }
  const auto took = std::chrono::steady_clock::now() - start;
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  // Even a wait of a frame in each of the closed window's two waiting polls would take 1.6 s.
  EXPECT_LT(took, std::chrono::milliseconds(kPolls * 16 / 2));
}

}  // namespace
