// A page has no stop signals: the player leaves it by closing the tab, which ends everything
// at once, and the files live in the page's memory until the run is over.
#include "platform/os/stop_signal.h"

void CatchStopSignals() {}

bool StopSignalled() {
  return false;
}

void SetStopWake(void (*)()) {}
