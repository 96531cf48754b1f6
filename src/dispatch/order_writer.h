#pragma once
#include <cstdint>

#include "run/program.h"

// One run at a time per order: takes the lock on the order for the whole run, or stops the
// run at its start (IoError) when another run holds it. CloseOrderFiles lets it go.
void LockOrder(Program& p);
// "$tmp$.ord" that this run did not make may be the only complete copy of an order an
// earlier run wrote, or the file of another run working in this folder: while it is there,
// the run stops at its start (IoError) and touches nothing.
void RefuseForeignTemp(Program& p);
// Creates the files the send will write ("$tmp$.ord" for an existing order, a temporary
// file beside a new one) before the session, so that what would stop the send stops the run
// before the player has done any work. OpenOutput claims them itself when that was not done.
void ClaimOutput(Program& p);
void OpenOutput(Program& p);
void WriteHeading(Program& p, int turns, bool several);
void WriteSendCommand(Program& p, std::uint16_t group_no, int planet);
[[noreturn]] void FinishOutput(Program& p);
// Closes the order writer's files, as the exits need it; erases TempOrderFile while
// TempInUse is set and a new order's temporary file that was not put in place (each only
// while it is still the file this run made), then lets the order's lock go. What it could
// not erase, or left as somebody else's, goes into NotErased. Never throws.
void CloseOrderFiles(Program& p);
