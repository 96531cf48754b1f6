#pragma once
// Pictures the run writes (--screenshot, a script's snap lines) must never overwrite a file
// the run reads or writes: the report, the order, "$tmp$.ord" or the script.
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/files/text_file.h"
#include "platform/script/script_backend.h"

// Checks the --screenshot file and every snap of EVENTS; false with ERROR (for exit code 2)
// when one would overwrite such a file. The order is the name the run will use (the default
// name when none was given); names are compared by the files they reach, so a link, a
// link to nothing that would make one of them, or another spelling of the path is caught.
bool CheckPictureFiles(FileService& files, const CommandLine& cl,
                       const std::vector<ScriptEvent>& events, std::string& error);
