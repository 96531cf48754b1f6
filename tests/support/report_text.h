#pragma once
// Report texts the tests build, laid out as the game writes its reports: rows of the own
// groups table, the smallest report the group readers accept and the whole report of a
// small game. Texts are UTF-8 where the test runs the program, CP866 where it fills the
// Program itself; the builders copy names as given.
#include <string>
#include <vector>

// One row of the own groups table: the columns the program reads; the others are filled in
// as a report has them.
struct TestGroup {
  int no;
  std::string ships;
  std::string type;
  std::string location;  // a planet name or "#" and a number
  std::string speed;
  std::string mass;
  std::string state = "In_Orbit";
  std::string distance = "-";  // what is left of a flight; "-" at a planet
  std::string no_text = "";    // the number column when it is to be no number ("x")
};

// G's row, without a line end.
std::string GroupRow(const TestGroup& g);
// The rows of GROUPS, each ended by a line end.
std::string GroupRows(const std::vector<TestGroup>& groups);

// The own planets' table with one planet, Home, then the own groups table with ROWS; AFTER
// follows them, the empty line that ends the table first. The planet is only the title the
// group readers look for: the tests put their galaxy into the Program.
std::string GroupsReport(const std::string& rows, const std::string& after = "\n\t\tYour Fleets\n");

// The names a small game's report is written with.
struct GameNames {
  std::string race = "Veltari";
  std::string game = "Test";
  std::string enemy = "Belteix";  // the race at war
  std::string home = "Home";      // own planet 1
  std::string colony = "Colony";  // own planet 2
  std::string enemy_planet = "Enemy";
  std::string waste = "10";        // the uninhabited planet
  std::string produced = "Drone";  // what the planets build
};

// The small game with Cyrillic race, planet and ship-type names (UTF-8 here; the tests turn
// the report into the encoding they need): own planets Земля and Колонияпервая, Вражина of
// the race at war.
inline const GameNames kCyrillicGame = {.race = "Ящерицы",
                                        .game = "Тест",
                                        .enemy = "Бельтейцы",
                                        .home = "Земля",
                                        .colony = "Колонияпервая",
                                        .enemy_planet = "Вражина",
                                        .waste = "Пустошь",
                                        .produced = "Дрон"};

// The report of turn 7 of a galaxy of size 100 with two own planets (1 at 20,20 and 2 at
// 60,60), planet 6 of the race at war (at 10,90), six unidentified planets all in reach (3,
// 4, 5, 7, 8, 9) and planet 10 uninhabited; ROWS are the own groups table's (GroupRows).
std::string SmallGameReport(const GameNames& names, const std::string& rows);
