/*
 * Feeds parsed script events to the rig's input and loads test data unchanged. Both throw on
 * failure, so no test carries on with a bad script or missing data.
 */
#include "support/rig.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "run/exit.h"

void Rig::Script(std::string_view text) {
  std::vector<ScriptEvent> events;
  std::string error;
  if (!ParseScript(std::string(text), events, error)) throw std::runtime_error(error);
  input.Add(events);
}

std::string ReadTestData(const std::string& name) {
  std::ifstream in(std::string(VELTAMIR_TEST_DATA) + "/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("missing test data " + name);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
