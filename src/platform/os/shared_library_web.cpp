// The browser build links every library in: there is nothing to open.
#include "platform/os/shared_library.h"

SharedLibrary OpenSharedLibrary(const char* file) {
  SharedLibrary l;
  l.error = std::string(file) + ": no shared libraries in the browser";
  return l;
}

void* FindInLibrary(const SharedLibrary&, const char*) {
  return nullptr;
}
