// The option globals that the whole viewer reads; set by the command line and
// changed later only by the key commands, the page decoder and the container
// reader.
#include "system/options.h"

namespace ranfold {

char fn[host::MAXPATH] = "";
Bool revbitord = FALSE;
Bool inverse = FALSE;
Bool skipline = FALSE;
Bool skipdef = FALSE;
Word displaybad = 3;
Word dispbaddef = 3;
Bool silence = FALSE;
Bool showinfo = FALSE;
Word maxpagelen = 0;
Word maxscanline = 0;

}  // namespace ranfold
