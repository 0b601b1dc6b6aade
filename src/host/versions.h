// The outside libraries of this build and their versions, one line each, for
// a program's --version: those of the host itself, and those a presentation
// registers as it is linked in.
#pragma once
#include <string>
#include <vector>

namespace ranfold::host {

std::vector<std::string> library_versions();
// A line that a part of the program gives when asked (the window's, whose
// SDL may be in a module that is loaded only then).
void add_library_versions(std::string (*line)());

}  // namespace ranfold::host
