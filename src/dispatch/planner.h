#pragma once
#include "app/program.h"

[[noreturn]] void RunDispatch(Program& p);
void SendDrones(Program& p, int group_index, int turns);
