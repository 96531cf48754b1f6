/*
 * Turns the command line of a campaign into a filled CampaignOptions. Each known option overwrites
 * one field as getopt_long meets it, and a field whose option is absent keeps what the caller put
 * there. The paths are settled only after the loop: the program's is made absolute, and an empty
 * work folder gets a generated name, though the folder itself is not created here.
 */
#include "support/campaign.h"

#include <getopt.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

bool ParseCampaignOptions(int argc, char** argv, const char* name, const char* usage,
                          CampaignOptions& o) {
  static option longs[] = {{"exe", required_argument, nullptr, 'e'},
                           {"gen", required_argument, nullptr, 'g'},
                           {"runs", required_argument, nullptr, 'n'},
                           {"seed", required_argument, nullptr, 's'},
                           {"jobs", required_argument, nullptr, 'j'},
                           {"work", required_argument, nullptr, 'w'},
                           {nullptr, 0, nullptr, 0}};
  for (int c; (c = getopt_long(argc, argv, "", longs, nullptr)) != -1;) {
    switch (c) {
      case 'e':
        o.exe = optarg;
        break;
      case 'g':
        o.gen = optarg;
        break;
      case 'n':
        o.runs = std::atol(optarg);
        break;
      case 's':
        o.seed = static_cast<unsigned>(std::atol(optarg));
        break;
      case 'j':
        o.jobs = std::atoi(optarg);
        break;
      case 'w':
        o.work = optarg;
        break;
      default:
        std::fprintf(stderr, "usage: %s\n", usage);
        return false;
    }
  }
  namespace fs = std::filesystem;
  // Resolved against the folder current now, so a later change of folder does not matter; an empty
  // name stays empty.
  if (!o.exe.empty()) o.exe = fs::absolute(o.exe).string();
  // The process id and a random number: wine hands out the same few ids again and again.
  if (o.work.empty())
    o.work = (fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()) +
                                           "-" + std::to_string(std::random_device()() % 100000)))
                 .string();
  return true;
}
