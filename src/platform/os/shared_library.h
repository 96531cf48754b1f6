#pragma once
// A shared library the program opens itself, only when a run needs it (SDL for the window,
// uchardet for an encoding in doubt), so that other runs never load it.
// Only the Linux build loads libraries so; the Windows build links them in.
#include <string>

struct SharedLibrary {
  void* handle = nullptr;  // null when the library could not be opened
  std::string error;       // why not, as the system says it
};

// Opens FILE (a library's name as the system's loader finds it), for good: the program keeps
// what it opens until it ends.
SharedLibrary OpenSharedLibrary(const char* file);

// The address of the function NAME in LIBRARY, or null when it lacks it (or is not open).
void* FindInLibrary(const SharedLibrary& library, const char* name);
