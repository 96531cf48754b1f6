/*
 * Creates a real FIFO for the tests and leaves it out of the list when mkfifo fails; the device is
 * listed unconditionally.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "support/nonregular_files.h"

std::vector<NonRegularFile> MakeNonRegularFiles(const std::string& dir) {
  std::vector<NonRegularFile> made;
  if (mkfifo((dir + "/fifo.rep").c_str(), 0644) == 0) made.push_back({"fifo.rep", "a FIFO"});
  made.push_back({"/dev/zero", "a device"});
  return made;
}

std::string UnreadableOpenFile() {
  return access("/proc/self/mem", R_OK) == 0 ? "/proc/self/mem" : "";
}
