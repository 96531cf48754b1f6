#pragma once
// One whole run of the program on files held in memory, with an empty script: the
// reading phases, and the graphics phase up to its first wait for the player.
#include <string>

#include "app/driver.h"
#include "support/rig.h"

inline int RunOnce(const std::string& report, const std::string* order) {
  Rig r;
  r.files.files["r.rep"] = report;
  if (order) r.files.files["o.ord"] = *order;
  return RunProgram(r.p, "r.rep", order ? "o.ord" : "");
}
