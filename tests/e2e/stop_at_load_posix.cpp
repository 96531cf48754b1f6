// Loaded into the program with LD_PRELOAD: its initializer sends the process the stop signal
// that VELTAMIR_STOP_AT_LOAD names, while the libraries are being set up, before the
// program's own initializers and main run.
#include <signal.h>

#include <cstdlib>

namespace {

[[gnu::constructor]] void StopAtLoad() {
  if (const char* sig = std::getenv("VELTAMIR_STOP_AT_LOAD")) raise(std::atoi(sig));
}

}  // namespace
