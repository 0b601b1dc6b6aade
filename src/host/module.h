// Parts of a program kept in modules of their own and loaded only by the
// runs that need them, so that the libraries they bring are not loaded,
// bound and initialised by every run.
#pragma once
#include <string>

namespace ranfold::host {

// The function `symbol` of the module `name`, looked for beside the program
// file and then in ../lib/ranfold/plugins from there (as installed). The module stays
// loaded. Null, with the loader's reason, when it cannot be had.
void* module_function(const char* name, const char* symbol, std::string& problem);

// A setting of the environment that a module reads when it is loaded, given
// unless the user gave it already.
void module_setting(const char* name, const char* value);

}  // namespace ranfold::host
