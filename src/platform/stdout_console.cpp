/*
 * Console output ends here: the text is dropped, nothing is printed.
 */
#include "platform/stdout_console.h"

void StdoutConsole::Write(const std::string&) {}
void StdoutConsole::Flush() {}
