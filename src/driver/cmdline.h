// The parts of the command line that its files share with each other and
// with their tests: the option tables and the search for a fax's name.
#pragma once
#include <string>

#include "host/types.h"

namespace ranfold {

// What an option word of the DOS form did.
enum class Taken { NO, YES, ENDS };  // not an option; applied; applied, the scan ends

// The word after "/" or "-", cut and upper-cased: the viewer's `analyze`
// first (its words end the scan), then the option table.
Taken dosoption(const char* word, Bool (*analyze)(const char*));

// What a long option ("--name", "--name=value", "--name value") asked for.
enum class Long { APPLIED, BAD, HELP, VERSION };
// argv[*i] begins with "--"; a value given as the next argument moves *i on.
Long longoption(int argc, char** argv, int* i, Bool (*analyze)(const char*));

// A name that does not exist, with the first extension of a fax file that
// makes it one that does (`fn` has room for host::MAXPATH characters).
bool withextension(const char* arg, char* fn);
// The extensions of the fax files the viewer reads, in the order a name
// without one is tried with them; '#' stands for any digit.
bool faxextension(const char* ext);
// The name of an existing file that a name which does not exist is most
// likely a slip of, "" when none is close: the same directory, letters
// compared without regard to case, the extension of a fax file optional.
std::string nearmiss(const char* typed);

}  // namespace ranfold
