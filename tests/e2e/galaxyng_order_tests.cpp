// The built program sending drones with a GalaxyNG order whose own commands use ships: the
// drones it adds are only the ships the server leaves at the planet, timed at the speed the
// order leaves the group with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/disk.h"
#include "support/run_program.h"

namespace {

// A GalaxyNG game of side 100 with Home at (50, 50), 2.20 colonists in store; planets 2 to 9
// unidentified, 10.5 to 17.5 away; planet 10, 27 away. GROUPS are the own groups table's rows.
std::string Report(const std::string& groups) {
  std::string text =
      "         Veltari Report for Galaxy PLUS Ord Turn 7\n"
      "                Galaxy PLUS version 1.0-NG-GPLUS-Emulator\n"
      "\n"
      "                Size: 200  Planets: 10  Players: 2\n"
      "\n"
      "\t\tStatus of Players\n"
      "\n"
      "N           D    W    S    C     P       I     #   R   \n"
      "Veltari   1.00 1.00 1.00 1.00 1000.00 1000.00 1 -     \n"
      "Belteix   1.00 1.00 1.00 1.00 1000.00 1000.00 0 War   \n"
      "\n"
      "\t\tYour Ship Types\n"
      "\n"
      "N         D  A   W    S    C    M   \n"
      "Drone   1.00 0 0.00 0.00 0.00 1.00 \n"
      "Colony  1.00 0 0.00 0.00 1.00 2.00 \n"
      "\n"
      "\t\tYour Planets\n"
      "\n"
      "#     X     Y       N        S       P       I      R       P       $    M     C      L\n"
      "  1 50.00 50.00 Home 1000.00 1000.00 1000.00 10.00 Drone 0.00 0.00 2.20 1000.00 \n"
      "\n"
      "\t\tUnidentified Planets\n"
      "\n"
      "#      X      Y   \n";
  for (int n = 2; n <= 9; ++n)
    text += "  " + std::to_string(n) + " " + std::to_string(58 + n) + ".50  50.00 \n";
  text +=
      " 10  77.00  50.00 \n"
      "\n"
      "\t\tYour Groups\n"
      "\n"
      "G    #     T       D    W    S    C   T    Q      D         F       R     P     M   L     "
      "S\n" +
      groups + "\n";
  return text;
}

// Runs the first candidate with all its free ships over 2 turns; gives the order's lines
// that send drones.
std::vector<std::string> Sends(const std::string& report, const std::string& commands) {
  ScratchDir work;
  work.Put("t.rep", report);
  std::string script = "key D\nkey Esc\nkey p\nkey Enter\n";
  for (int i = 0; i < 20; ++i) script += "key n\n";
  work.Put("s.txt", script + "key Esc\n");
  work.Put("my.ord", "#GALAXY Ord Veltari pw 8\n" + commands + "#END\n");
  const RunResult r = RunVeltamir({"--script", "s.txt", "t.rep", "my.ord"}, work.Dir());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> sends;
  const std::string order = work.Get("my.ord");
  for (std::size_t at = 0; at < order.size();) {
    const std::size_t end = order.find('\n', at);
    std::string line = order.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("S ", 0) == 0) sends.push_back(line);
    at = end == std::string::npos ? order.size() : end + 1;
  }
  return sends;
}

TEST(GalaxyNGOrder, DronesAreOnlyTheShipsTheOrderLeaves) {
  const std::string drones =
      "  1 10 Drone 1.00 0.00 0.00 0.00 - 0.00 Home - - 20.00 1.00 - In_Orbit \n"
      "  2 10 Drone 1.00 0.00 0.00 0.00 - 0.00 Home - - 20.00 1.00 Wing In_Orbit \n"
      "  3 10 Drone 1.00 0.00 0.00 0.00 - 0.00 Home - - 20.00 1.00 - In_Orbit \n";
  struct Case {
    const char* commands;
    std::vector<std::string> sends;
  } cases[] = {
      // Group 1 intercepts, group 2 flies with its fleet: group 3 gives what b leaves.
      {"i 1 #10\ns Wing #10\nb 3 4\n",
       {"S 3 #9 1", "S 3 #8 1", "S 3 #7 1", "S 3 #6 1", "S 3 #5 1", "S 3 #4 1"}},
      // Four ships of group 1 join the fleet; the other six are drones.
      {"j 1 Wing 4\ns Wing #10\n",
       {"S 1 #9 1", "S 1 #8 1", "S 1 #7 1", "S 1 #6 1", "S 1 #5 1", "S 1 #4 1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Sends(Report(drones), c.commands), c.sends) << c.commands;
}

TEST(GalaxyNGOrder, ALoadedGroupsDronesAreTimedAtItsLowerSpeed) {
  // Ten colony ships of speed 14 reach planet 10 in 2 turns; loaded with the 2.20 colonists
  // (0.22 a ship) they make 12.61 and need 3.
  const std::string colonies =
      "  1 10 Colony 1.40 0.00 0.00 1.00 - 0.00 Home - - 14.00 2.00 - In_Orbit \n";
  const std::vector<std::string> empty = Sends(Report(colonies), "p #1 Drive\n");
  EXPECT_EQ(empty.size(), 9u);
  EXPECT_NE(std::find(empty.begin(), empty.end(), "S 1 #10 1"), empty.end());
  const std::vector<std::string> loaded = Sends(Report(colonies), "l 1 COL\n");
  EXPECT_EQ(loaded.size(), 8u);
  EXPECT_EQ(std::find(loaded.begin(), loaded.end(), "S 1 #10 1"), loaded.end());
}

}  // namespace
