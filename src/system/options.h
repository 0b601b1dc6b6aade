// The options the whole viewer reads: the fax file name and the settings of
// the command line, which the key commands may change later.
#pragma once
#include "host/file.h"
#include "host/types.h"

namespace ranfold {

// The fax file name: the first argument as typed, with the default
// extension, and once the file is open the name as it was found. The host
// has no DOS path limit, so it holds a full Linux path.
extern char fn[host::MAXPATH];
extern Bool revbitord;
extern Bool inverse;
extern Bool skipline;
extern Bool skipdef;
extern Word displaybad;
extern Word dispbaddef;
extern Bool silence;
extern Bool showinfo;
extern Word maxpagelen;
extern Word maxscanline;

}  // namespace ranfold
