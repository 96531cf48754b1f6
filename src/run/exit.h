#pragma once
// The single exit of the program. ErrorExit(code) throws; RunProgram (app/driver.cpp) catches
// it once and runs the exit steps (leave graphics, close files, erase the temporary order,
// print the message of the code); the process then ends with code 0. Tests catch it and
// look at the code.

// The numbered messages of the exit. The numbers are the ones players and the tests know.
enum Message : int {
  kMessageTrouble = 0,  // "Случилося штойта": a table header or a planet that should be there
  kMessageNoSizeLine = 1,
  kMessageNoPlanets = 2,
  kMessageNoUnidentified = 3,
  kMessageNoGroups = 4,
  kMessageGivenUp = 5,
  kMessageNotAnOrder = 6,
  kMessageAllVisited = 7,
  kMessageOtherVersion = 8,
  kMessageOtherGame = 9,
  kMessageOtherTurn = 10,
  kMessageOtherRace = 11,
  kMessageNoFlightTarget = 101,  // the debugging line: a flight goes to a name no planet has
  kMessageOnlyGalaxyPlus = 200,
  kMessageNotAlt = 201,
  kMessageOrderWritten = 255,  // the normal end: the order is in place
};

struct ExitRequest {
  Message code;
};

// The main menu's quit (and Esc): leave graphics, close what is open, no message, exit 0.
struct QuitRequest {};

[[noreturn]] inline void ErrorExit(Message code) {
  throw ExitRequest{code};
}
