#pragma once
// The signals that ask a program to stop (SIGINT, SIGTERM, SIGHUP) are taken like the
// closing of the window: the handler only notes them, and the backends act on the note at
// their next input poll, so that a signal never cuts a file short. A backend that sleeps
// until its next event registers a wake, which makes that poll come at once. SIGPIPE is
// ignored: a console that was closed loses its text, the program goes on.

// Installs the handlers; once, at the start of main.
void CatchStopSignals();
// A stop signal has arrived.
bool StopSignalled();
// WAKE is called, on a thread of the stop signals' own, whenever a stop signal arrives,
// until another wake or nullptr is set. Once this returns, the wake it replaced is not
// running and is not called again. The thread is started when a wake is first needed.
void SetStopWake(void (*wake)());
