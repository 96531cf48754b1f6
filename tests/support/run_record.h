#pragma once
// A record of every run of the program that a test makes, for comparing the builds of two
// systems: with VELTAMIR_RECORD_RUNS set to a folder, each run writes one file there, named
// after the test, its arguments and the run's number among those, holding the arguments,
// the exit code, standard output and error, and every regular file of the working folder
// after the run. The scratch folders' names are written as <scratch>, so that records of
// two systems can be compared byte for byte.
#include <string>
#include <vector>

#include "support/run_program.h"

void RecordRun(const std::vector<std::string>& args, const std::string& work_dir,
               const RunResult& result);
