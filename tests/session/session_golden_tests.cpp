// Whole session screens compared with reference pictures in tests/data/golden. On a
// difference the screen is written as <name>-ACTUAL.png beside the reference;
// VELTAMIR_UPDATE_GOLDEN=1 writes the references anew (look at each before committing).
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>

#include "session/browser.h"
#include "session/main_menu.h"
#include "session/source_groups.h"
#include "session/statistics.h"
#include "session_fixture.h"

namespace {

bool ReadPngRgb(const std::string& file, std::vector<std::uint8_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  if (image.width != kScreenWidth || image.height != kScreenHeight) {
    png_image_free(&image);
    return false;
  }
  rgb.assign(PNG_IMAGE_SIZE(image), 0);
  return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

void ExpectGolden(const Graphics& g, const std::string& name) {
  const std::string base = std::string(VELTAMIR_TEST_DATA) + "/golden/" + name;
  if (const char* update = std::getenv("VELTAMIR_UPDATE_GOLDEN"); update && *update == '1') {
    SavePng(g, base + ".png");
    return;
  }
  std::vector<std::uint8_t> want;
  const bool have = ReadPngRgb(base + ".png", want);
  long differ = 0;
  if (have) {
    for (std::size_t i = 0; i < g.Pixels().size(); ++i) {
      const Rgb8 c = g.ShownColor(g.Pixels()[i]);
      differ += c.r != want[3 * i] || c.g != want[3 * i + 1] || c.b != want[3 * i + 2];
    }
  }
  if (!have || differ > 0) {
    SavePng(g, base + "-ACTUAL.png");
    ADD_FAILURE() << name << ": "
                  << (have ? std::to_string(differ) + " pixels differ" : "no reference")
                  << "; the screen is in " << base << "-ACTUAL.png";
  }
}

// The small galaxy of the other tests with 250 more planets of every kind, the same on
// every run, and the title and statistics on the screen.
struct GoldenRig : SessionRig {
  GoldenRig()
      : SessionRig({{1, "10", "Drone", "Home", "20.00", "1.00"},
                    {2, "14", "Probe", "Colony", "12.50", "1.00"},
                    {3, "7", "Scout", "#3", "9.00", "2.00"},
                    {4, "3", "Trio", "Home", "20.00", "1.00"}}) {
    Galaxy& g = p.galaxy;
    unsigned seed = 866;
    auto next = [&] {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) & 0x7FFF;
    };
    const int kinds[] = {150, 151, 30, 31, 32, 120, 20, 21, 22, 80, 80, 80, 80, 40, 71, 73};
    for (int i = 7; i <= 256; ++i) {
      g.PlanetTable[i] = PlanetRecord{next() % 1000 / 10.0, next() % 1000 / 10.0,
                                      static_cast<std::uint8_t>(kinds[next() % 16]), ""};
    }
    g.PlanetCount = 256;
    g.MapShiftX = 12.5;
    g.MapShiftY = -8.0;
    p.traffic = Traffic{{0, 3, 12, 0, 104}, 57, 0};
    StartScreen(p);
    p.session.ScreenMode = 3;
    DrawStatistics(p);
    DrawTitle(p);
  }
};

TEST(SessionGolden, BrowserWithOneGroupChosen) {
  GoldenRig r;
  r.Script("key R\nkey Backspace\nkey Backspace\ntext 6\nkey Enter\nkey D\nkey C\n");
  ASSERT_TRUE(StopsForInput([&] { SelectSourceGroups(r.p); }));
  ExpectGolden(r.gfx, "session-browser");
}

TEST(SessionGolden, ChoiceByNumberAskingForShips) {
  GoldenRig r;
  r.Script("text 3\nkey Enter\n");
  ASSERT_TRUE(StopsForInput([&] { EnterGroupsByNumber(r.p); }));
  ExpectGolden(r.gfx, "session-by-number");
}

TEST(SessionGolden, MenuWithThreeGroupsAndOneMarked) {
  GoldenRig r;
  r.Script("key D\nkey C\nkey D\nkey C\nkey D\nkey Esc\nkey 2\n");
  bool waiting = false;
  try {
    SelectSourceGroups(r.p);
    RunMainMenu(r.p);
  } catch (const ScriptEnded&) {
    waiting = true;
  }
  ASSERT_TRUE(waiting);
  ASSERT_EQ(r.p.session.SourceCount, 3);
  ASSERT_EQ(r.p.session.MarkedGroup, 2);
  ExpectGolden(r.gfx, "session-menu");
}

}  // namespace
