#include <cstdlib>

#include "support/environment.h"

void SetEnv(const std::string& name, const std::string& value) {
  _putenv_s(name.c_str(), value.c_str());
}

// An empty value removes the variable.
void UnsetEnv(const std::string& name) {
  _putenv_s(name.c_str(), "");
}
