// The messages of the group checks, in the choice by number and in the browser: each one
// shows whole, inside the screen.
#include <gtest/gtest.h>

#include <string>

#include "session/browser.h"
#include "session/source_groups.h"
#include "session_fixture.h"

namespace {

// Candidates of the browser: 1, then 8.
const std::vector<TestGroup> kGroups = {
    {1, "10", "Drone", "Home", "20.00", "1.00"},
    {2, "1", "Lone", "Home", "20.00", "1.00"},
    {3, "7", "Rock", "Home", "0.00", "1.00"},
    {4, "8", "Flyer", "Home", "20.00", "1.00", "In_Space"},
    {5, "9", "Smith", "Home", "20.00", "1.00", "Upgrade"},
    {6, "9", "Brawl", "Home", "20.00", "1.00", "In_Battle"},
    {7, "0", "Empty", "Home", "20.00", "1.00"},
    {8, "12", "Scout", "Home", "20.00", "1.00"},
};

// True when TEXT shows whole on line Y in COLOR, starting in the panel's cleared part (x 452
// to 460) and ending inside the screen.
bool ShowsWholeMessage(const Graphics& g, int y, int color, const char* utf8) {
  const std::string text = Cp866(utf8);
  for (int x = 452; x <= 460; ++x)
    if (ShowsText(g, x, y, color, text)) return x + 8 * static_cast<int>(text.size()) <= 640;
  return false;
}

TEST(CheckMessages, EveryMessageShowsWholeInsideTheScreen) {
  struct Case {
    const char* name;
    bool browser;        // else the choice by number
    const char* script;  // ends where the program waits on the message
    int y, color;
    const char* text;
  };
  // In the browser "U" opens the group field with the candidate's number, one digit here.
  const Case cases[] = {
      {"one ship", false, "text 2\nkey Enter\n", 70, 6, "В группе один корабель!"},
      {"speed 0", false, "text 3\nkey Enter\n", 70, 6, "Группа нелетуча!"},
      {"flying", false, "text 4\nkey Enter\n", 70, 6, "Группа летит."},
      {"flying: the question", false, "text 4\nkey Enter\n", 80, 6, "Пофик? (y/...)"},
      {"upgrading", false, "text 5\nkey Enter\n", 70, 6, "Группа упградится."},
      {"in battle", false, "text 6\nkey Enter\n", 70, 6, "Группа не на орбите."},
      {"no ships", false, "text 7\nkey Enter\n", 70, 6, "Проверьте приказ!"},
      {"chosen before", false, "text 1\nkey Enter\nkey Enter\nkey y\ntext 1\nkey Enter\n", 70, 6,
       "Эта группа ужо выбрана!"},
      {"unknown", false, "text 99\nkey Enter\n", 70, 5, "Инвалидная группа!"},
      {"typed: one ship", true, "key U\nkey Backspace\ntext 2\nkey Enter\n", 200, 6,
       "В группе один корабель!"},
      {"typed: speed 0", true, "key U\nkey Backspace\ntext 3\nkey Enter\n", 200, 6,
       "Группа нелетуча!"},
      {"typed: flying", true, "key U\nkey Backspace\ntext 4\nkey Enter\n", 210, 6,
       "Пофик? (y/...)"},
      {"typed: chosen before", true, "key D\nkey U\nkey Backspace\ntext 1\nkey Enter\n", 200, 6,
       "Эта группа ужо выбрана!"},
      {"shown group chosen again", true, "key D\nkey D\n", 200, 5, "Эта группа ужо выбрана!"},
      {"typed: unknown", true, "key U\nkey Backspace\ntext 99\nkey Enter\n", 200, 5,
       "Инвалидная группа!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig r{kGroups};
    r.Script(c.script);
    ASSERT_TRUE(StopsForInput([&] {
      if (c.browser)
        SelectSourceGroups(r.p);
      else
        EnterGroupsByNumber(r.p);
    }));
    EXPECT_TRUE(ShowsWholeMessage(r.gfx, c.y, c.color, c.text));
  }
}

}  // namespace
