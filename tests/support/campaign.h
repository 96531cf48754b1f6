#pragma once
// The options of the whole-program campaigns of tests/random: the program, the report
// generator, how many runs, the seed, parallel jobs and the work folder.
#include <string>

struct CampaignOptions {
  std::string exe, gen, work;
  long runs = 1000;
  unsigned seed = 1;
  int jobs = 0;
};

// Reads --exe, --gen, --runs, --seed, --jobs and --work into O (the defaults it holds stay
// for the others). The program's name is made absolute; the work folder defaults to NAME and
// the process id under the temporary directory. False, with USAGE on stderr, for anything
// else.
bool ParseCampaignOptions(int argc, char** argv, const char* name, const char* usage,
                          CampaignOptions& o);
