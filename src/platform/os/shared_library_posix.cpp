/*
 * Wraps dlopen and dlsym, turning a failed open into a null handle with a message.
 */
#include <dlfcn.h>

#include "platform/os/shared_library.h"

SharedLibrary OpenSharedLibrary(const char* file) {
  SharedLibrary l;
  // RTLD_NOW resolves the library's symbols here, so a missing one fails the open, not a later
  // call.
  l.handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!l.handle) {
    const char* e = dlerror();
    l.error = e ? e : std::string(file) + ": cannot be opened";
  }
  return l;
}

void* FindInLibrary(const SharedLibrary& library, const char* name) {
  return library.handle ? dlsym(library.handle, name) : nullptr;
}
