/*
 * Opens a shared library from one of two directories derived from the program's path and looks up
 * one symbol in it.
 */
#include "host/module.h"

#include <dlfcn.h>

#include <cstdlib>

#include <string>

#include "host/file.h"

namespace ranfold::host {

void* module_function(const char* name, const char* symbol, std::string& problem) {
  std::string self = program_path();
  // The slash stays: /a/bin/prog gives /a/bin/.
  std::string dir = self.substr(0, self.rfind('/') + 1);
  void* handle = nullptr;
  for (const std::string& where : {dir, dir + "../lib/ranfold/plugins/"}) {
    handle = ::dlopen((where + name).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) break;
    const char* why = ::dlerror();
    // The first failure's reason is kept, even when the second place then loads.
    if (problem.empty() && why != nullptr) problem = why;
  }
  if (handle == nullptr) return nullptr;
  void* f = ::dlsym(handle, symbol);
  if (f == nullptr) {
    const char* why = ::dlerror();
    problem = why != nullptr ? why : std::string(symbol) + " is not in " + name;
  }
  return f;
}

// The 0 leaves an existing value, even an empty one, in place.
void module_setting(const char* name, const char* value) { ::setenv(name, value, 0); }

}  // namespace ranfold::host
