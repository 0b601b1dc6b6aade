// Planted in the host layer: a call up into the system layer's options.
#include "system/options.h"

namespace ranfold::host {
void planted_host_up() { setinverse(true); }
}  // namespace ranfold::host
