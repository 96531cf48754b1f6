#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/name_lines.h"

namespace {

using Lines = std::vector<std::string>;

TEST(NameLines, FitTheWidthAndKeepTheFileNameWhole) {
  const std::string x30(30, 'x');
  const struct {
    std::string name;
    Lines lines;
  } cases[] = {
      // Label and name on one line while they fit, 22 characters at most.
      {"veltam.ord", {"In: veltam.ord"}},
      {"eighteen-chars.ord", {"In: eighteen-chars.ord"}},
      {"nineteen-chars1.ord", {"In:", "nineteen-chars1.ord"}},
      // The folder on a line of its own, then the file.
      {"/tmp/turn.ord", {"In: /tmp/turn.ord"}},
      {"/home/ivan/turn12.ord", {"In:", "/home/ivan/", "turn12.ord"}},
      // A folder of two lines breaks after a separator when the rest fits a line...
      {"/home/ivan/games/galaxy/plus/t.ord", {"In:", "/home/ivan/games/", "galaxy/plus/", "t.ord"}},
      // ... and where the line is full when it would not.
      {"/a/" + x30 + "/t.ord", {"In:", "/a/" + x30.substr(0, 19), x30.substr(19) + "/", "t.ord"}},
      // A longer one keeps its start and its end from a separator, "..." between.
      {"/home/ivan/" + x30 + "/games/galaxy/plus/t.ord",
       {"In:", "/home/ivan/xxxxxxxx...", "/games/galaxy/plus/", "t.ord"}},
      // The file's own name is never shortened: it takes the lines it needs.
      {"/g/" + x30 + "-" + x30 + ".ord",
       {"In:", "/g/", x30.substr(0, 22), x30.substr(22) + "-" + x30.substr(0, 13),
        x30.substr(13) + ".ord"}},
      {x30 + ".ord", {"In:", x30.substr(0, 22), x30.substr(22) + ".ord"}},
      // It breaks at a blank in the second half of a line, the blank being the break.
      {"/g/turn 12 of the long game.ord", {"In:", "/g/", "turn 12 of the long", "game.ord"}},
      {"/g/a " + x30 + ".ord", {"In:", "/g/", "a " + x30.substr(0, 20), x30.substr(20) + ".ord"}},
      {"/", {"In: /"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Lines lines = NameLines("In: ", c.name, 22);
    EXPECT_EQ(lines, c.lines);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 22u) << line;
  }
}

}  // namespace
