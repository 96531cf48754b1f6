#include "session/browser.h"

void SelectSourceGroups(Program&) {}
void BrowseCandidates(Program&) {}
