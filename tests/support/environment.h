#pragma once
// The test process's environment, which the programs it starts inherit.
#include <string>

void SetEnv(const std::string& name, const std::string& value);
void UnsetEnv(const std::string& name);
