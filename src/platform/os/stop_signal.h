#pragma once
// The signals that ask a program to stop (SIGINT, SIGTERM, SIGHUP) are taken like the
// closing of the window: the handler only notes them, and the backends act on the note at
// their next input poll, so that a signal never cuts a file short. SIGPIPE is ignored: a
// console that was closed loses its text, the program goes on.

// Installs the handlers; once, at the start of main.
void CatchStopSignals();
// A stop signal has arrived.
bool StopSignalled();
