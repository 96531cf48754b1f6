#pragma once
#include "run/program.h"

// The menu loop after the first choice of source groups. Ends in the send phase or in the
// quit, never by returning.
[[noreturn]] void RunMainMenu(Program& p);
// Draws the menu with the groups' reach discs and leader lines; clears the mark.
void DrawMainMenu(Program& p);

// The command actions.
void AskMaxTurns(Program& p);  // sets MaxTurns; ErrorExit 5 for an answer of 0
void RemoveMarkedGroup(Program& p);
void AddGroups(Program& p);
void MarkGroupLine(Program& p, int line);
[[noreturn]] void LeaveProgram(Graphics& g);
