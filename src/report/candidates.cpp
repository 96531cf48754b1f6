#include "report/candidates.h"

bool NextCandidateGroup(Program&) {
  return false;
}
