// The rules of platform/io/input.h, as one table of cases run against every backend: the same
// input (written as a script) must give the same answers to the same queries, whether it
// comes from a script or as events of a window (SDL's dummy video driver here). A new
// backend gets these checks by adding one row to kBackends.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/encoding/cp866.h"
#include "platform/io/input.h"
#include "platform/script/script_backend.h"
#include "platform/sdl/sdl_backend.h"
#include "support/environment.h"
#include "window/sdl_ticks.h"

namespace {

// One backend with its input given, as the queries see it.
struct Backend {
  virtual ~Backend() = default;
  virtual Keyboard& keyboard() = 0;
  virtual Pointer& pointer() = 0;
};

std::vector<ScriptEvent> Parse(const std::string& script) {
  std::vector<ScriptEvent> events;
  std::string error;
  EXPECT_TRUE(ParseScript(script, events, error)) << error;
  return events;
}

struct ScriptInput : Backend {
  Graphics gfx;
  ScriptBackend b;
  explicit ScriptInput(const std::string& script) : b(gfx, Parse(script)) { b.Open(); }
  Keyboard& keyboard() override { return b; }
  Pointer& pointer() override { return b; }
};

// The keys that type no text, as the window gets them.
SDL_Keycode KeyOf(const std::string& name) {
  if (name == "Enter") return SDLK_RETURN;
  if (name == "Esc") return SDLK_ESCAPE;
  if (name == "Backspace") return SDLK_BACKSPACE;
  if (name == "F1") return SDLK_F1;
  if (name == "Delete") return SDLK_DELETE;
  ADD_FAILURE() << "no SDL key for " << name;
  return SDLK_UNKNOWN;
}

void Push(SDL_Event e) {
  SDL_PushEvent(&e);
}

// The script's lines as the events a window gets for them: a character as text input, a
// named key as a key event, a click as a press and a release, Shift as the modifier state.
void PushScript(const std::string& script) {
  std::istringstream lines(script);
  std::string line;
  while (std::getline(lines, line)) {
    SDL_Event e{};
    if (line.rfind("key ", 0) == 0) {
      const std::string key = line.substr(4);
      if (key.size() == 1 || (key.size() == 2 && (key[0] & 0x80))) {
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", key.c_str());
      } else {
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = KeyOf(key);
      }
      Push(e);
    } else if (line.rfind("click ", 0) == 0) {
      int x = 0, y = 0;
      std::sscanf(line.c_str(), "click %d %d", &x, &y);
      for (bool down : {true, false}) {
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        Push(e);
      }
    } else if (line == "shift down") {
      SDL_SetModState(KMOD_LSHIFT);
    } else if (line == "shift up") {
      SDL_SetModState(KMOD_NONE);
    } else if (line == "end") {
      // A window's input ends when the player closes it.
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_CLOSE;
      Push(e);
    } else if (!line.empty()) {
      ADD_FAILURE() << "no window events for " << line;
    }
  }
}

struct WindowInput : Backend {
  Graphics gfx;
  SdlBackend b{gfx, 1, false, ""};
  std::unique_ptr<Ticks> ticks;  // gone before the window
  explicit WindowInput(const std::string& script) {
    SetEnv("SDL_VIDEODRIVER", "dummy");
    b.Open();
    ticks = std::make_unique<Ticks>();
    // What the window's opening sent is taken in before the case's input comes.
    b.KeyPressed();
    SDL_SetModState(KMOD_NONE);
    PushScript(script);
  }
  ~WindowInput() override {
    ticks.reset();
    SDL_SetModState(KMOD_NONE);
    b.Close();
  }
  Keyboard& keyboard() override { return b; }
  Pointer& pointer() override { return b; }
};

// A script's "end" line is its end: nothing more comes.
std::string WithoutEnd(const std::string& script) {
  std::istringstream lines(script);
  std::string line, kept;
  while (std::getline(lines, line))
    if (line != "end") kept += line + "\n";
  return kept;
}

struct BackendKind {
  const char* name;
  std::unique_ptr<Backend> (*make)(const std::string& script);
};

const BackendKind kBackends[] = {
    {"script",
     [](const std::string& s) -> std::unique_ptr<Backend> {
       return std::make_unique<ScriptInput>(WithoutEnd(s));
     }},
    {"window",
     [](const std::string& s) -> std::unique_ptr<Backend> {
       return std::make_unique<WindowInput>(s);
     }},
};

// The queries and what each must answer, one word each: K1/K0 a key is waiting or not, RN
// the key read is N, B1/B0 a button is held or not, XN/YN the pointer's position, S1/S0
// Shift, E the query after the input ended throws (ReadKey).
struct ContractCase {
  const char* rule;
  const char* input;  // script lines; "end" ends the input
  const char* queries;
};

const ContractCase kCases[] = {
    {"a key waits until it is read", "key a\n", "K1 K1 R97 K0"},
    {"a Cyrillic letter reads as its CP866 code", "key з\n", "R167"},
    {"an extended key reads as 0 and then its scan code", "key F1\n", "K1 R0 K1 R59 K0"},
    {"keys come in their order", "key a\nkey Enter\nkey b\n", "R97 R13 R98 K0"},
    {"a click is held to one button query at its point, then let go", "click 100 200\n",
     "B1 X100 Y200 B0 B0 K0"},
    {"two quick clicks are shown one by one", "click 10 20\nclick 600 400\n",
     "B1 X10 Y20 B0 B1 X600 Y400 B0"},
    {"a click before a key is shown before the key waits", "click 5 6\nkey a\n",
     "K0 B1 K0 B0 K1 R97"},
    {"a key before a click waits first and hides the click", "key a\nclick 5 6\n",
     "B0 K1 R97 B1 X5 Y6 B0"},
    {"a key read passes over the clicks before its key", "click 1 2\nclick 3 4\nkey b\n",
     "R98 B0 K0"},
    {"Shift is held from its line on", "shift down\nkey a\n", "S1 R97 S1"},
    {"Shift let go", "shift down\nshift up\n", "S0"},
    // (A closed window ends the run at once, before the keys typed ahead.)
    {"a key read after the input ended ends the run", "end\n", "E"},
};

void RunQueries(Backend& b, const std::string& queries, const std::string& where) {
  std::istringstream words(queries);
  std::string q;
  while (words >> q) {
    const int want = q.size() > 1 ? std::stoi(q.substr(1)) : 0;
    const std::string at = where + ", query " + q;
    switch (q[0]) {
      case 'K':
        EXPECT_EQ(b.keyboard().KeyPressed(), want != 0) << at;
        break;
      case 'R':
        EXPECT_EQ(b.keyboard().ReadKey(), want) << at;
        break;
      case 'B':
        EXPECT_EQ(b.pointer().AnyButton(), want != 0) << at;
        break;
      case 'X':
        EXPECT_EQ(b.pointer().X(), want) << at;
        break;
      case 'Y':
        EXPECT_EQ(b.pointer().Y(), want) << at;
        break;
      case 'S':
        EXPECT_EQ(b.keyboard().ShiftHeld(), want != 0) << at;
        break;
      case 'E': {
        bool ended = false;
        try {
          b.keyboard().ReadKey();
        } catch (const ScriptEnded&) {
          ended = true;
        } catch (const WindowClosed&) {
          ended = true;
        }
        EXPECT_TRUE(ended) << at;
        break;
      }
      default:
        ADD_FAILURE() << "no such query: " << at;
    }
  }
}

TEST(InputContract, EveryBackendAnswersAlike) {
  for (const BackendKind& kind : kBackends) {
    for (const ContractCase& c : kCases) {
      const std::string where = std::string(kind.name) + ": " + c.rule;
      try {
        const std::unique_ptr<Backend> b = kind.make(c.input);
        RunQueries(*b, c.queries, where);
      } catch (const ScriptEnded&) {
        ADD_FAILURE() << where << ": the script ended";
      } catch (const WindowClosed&) {
        ADD_FAILURE() << where << ": the window was closed";
      }
    }
  }
}

}  // namespace
