/*
 * Builds report texts by joining fixed titles and column headers with rows made from the caller's
 * values. GroupsReport and SmallGameReport share the headers and PlanetRow, and take their group
 * rows as finished text, normally from GroupRows, so a test can pass altered rows or none.
 */
#include "support/report_text.h"

#include <cstddef>

namespace {

const char kPlanetsHeader[] =
    "#     X     Y       N        S       P       I      R       P       $    M     C      L\n";
const char kGroupsHeader[] =
    "G    #     T       D    W    S    C   T    Q      D         F       R     P     M   L     S\n";

// TEXT with blanks after it up to WIDTH characters (UTF-8 letters count as one).
std::string LeftAligned(const std::string& text, std::size_t width) {
  // UTF-8 continuation bytes (10xxxxxx) are not counted: "Земля" has 10 bytes but 5 letters, so
  // width 7 adds two blanks. Longer text is never cut; it pushes the later columns right.
  std::size_t letters = 0;
  for (unsigned char c : text) letters += (c & 0xC0) != 0x80;
  return letters < width ? text + std::string(width - letters, ' ') : text;
}

std::string RightAligned(const std::string& text, std::size_t width) {
  // Counts bytes, which is enough for the numbers it is given: "300.00" gets one blank at width 7.
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// A row of a table of inhabited planets: SIZE is also the planet's population, industry and
// capacity.
std::string PlanetRow(int no, const std::string& x, const std::string& y, const std::string& name,
                      const std::string& size, const std::string& produced) {
  // Padded for the three middle columns; the last column takes the size unpadded. Planet 1 at
  // 20,20 named Home starts "  1 20.00 20.00 Home    1000.00".
  const std::string s = RightAligned(size, 7);
  return RightAligned(std::to_string(no), 3) + " " + x + " " + y + " " + LeftAligned(name, 7) +
         " " + s + " " + s + " " + s + " 10.00 " + produced + " 0.00 0.00 0.00 " + size + "\n";
}

}  // namespace

std::string GroupRow(const TestGroup& g) {
  // A no_text that is not empty wins over the number.
  const std::string no = g.no_text.empty() ? std::to_string(g.no) : g.no_text;
  // Values stand in the header's order with no padding to its widths. Group 3 of 5 Drone at Home,
  // speed 20.00 and mass 10.00, ends "Home - - 20.00 10.00 - In_Orbit".
  return "  " + no + " " + g.ships + " " + g.type + " 1.00 0.00 0.00 0.00 -   0.00 " + g.location +
         " - " + g.distance + " " + g.speed + " " + g.mass + " - " + g.state;
}

std::string GroupRows(const std::vector<TestGroup>& groups) {
  std::string rows;
  // No groups give an empty string, which leaves a table with only its header.
  for (const TestGroup& g : groups) rows += GroupRow(g) + "\n";
  return rows;
}

std::string GroupsReport(const std::string& rows, const std::string& after) {
  return "\t\tYour Planets\n\n" + std::string(kPlanetsHeader) +
         PlanetRow(1, "10.00", "10.00", "Home", "1000.00", "Drone") + "\n\t\tYour Groups\n\n" +
         kGroupsHeader + rows + after;
}

std::string SmallGameReport(const GameNames& n, const std::string& rows) {
  std::string text = "         " + n.race + " Report for Galaxy PLUS " + n.game +
                     " Turn 7\n"
                     "                Galaxy PLUS version 1.0\n"
                     "\n"
                     "                Size: 100  Planets: 10  Players: 2\n"
                     "\n"
                     "\t\tYour vote:\n" +
                     n.race +
                     "\n"
                     "\n"
                     "\t\tStatus of Players\n"
                     "\n"
                     "N           D    W    S    C     P       I     #   R\n" +
                     LeftAligned(n.race, 9) + " 2.00 1.00 1.00 1.00 8196.86 7645.47 2 -\n" +
                     LeftAligned(n.enemy, 9) + " 2.11 2.19 1.00 1.00 5763.13 1428.06 1 War\n";
  // The planet numbers of all the sections together run from 1 to 10, matching "Planets: 10"
  // above; a planet added or moved must keep both in step.
  text += "\n\t\tYour Planets\n\n" + std::string(kPlanetsHeader) +
          PlanetRow(1, "20.00", "20.00", n.home, "1000.00", n.produced) +
          PlanetRow(2, "60.00", "60.00", n.colony, "300.00", n.produced);
  text += "\n\t\t" + n.enemy + " Planets\n\n" + kPlanetsHeader +
          PlanetRow(6, "10.00", "90.00", n.enemy_planet, "500.00", n.produced);
  text +=
      "\n"
      "\t\tUnidentified Planets\n"
      "\n"
      "#      X      Y\n"
      "  3  25.00  20.00\n"
      "  4  20.00  35.00\n"
      "  5  60.00  75.00\n"
      "  7  40.00  40.00\n"
      "  8  90.00  90.00\n"
      "  9  22.00  21.00\n"
      "\n"
      "\t\tUninhabited Planets\n"
      "\n"
      "#      X      Y    N     S     R    $    M\n"
      " 10  80.00  20.00 " +
      LeftAligned(n.waste, 5) + " 0      0    0    0\n";
  // The last line end makes the empty line that closes the table.
  return text + "\n\t\tYour Groups\n\n" + kGroupsHeader + rows + "\n";
}
